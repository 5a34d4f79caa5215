/*
 * Asks the system font engine for each character's native TrueType outline and turns it into
 * closed polyshapes in drawing coordinates. Request opens a memory context with the port's font,
 * asks once, records the advances and releases the context, so GetGlyphSize and
 * GetGlyphOutlineData each open their own. ConvertGlyphContours walks the returned contour headers
 * and curve records, mapping every 16.16 point through the scale and the pen. OutlineTextRun sets
 * the port's font, style and size, then for each character sizes, fetches, converts and frees the
 * outline, and moves the pen by its advance.
 */
#include "generators/glyphtrace/GlyphOutline.h"

#include <cmath>
#include <cstdlib>

namespace glyphtrace {
namespace {

// Little-endian reads: byte 0 is the low byte.
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
// A 16.16 value stored as the fraction word followed by the signed integer word.
FIXED ReadFixed(const uint8_t* p) {
    FIXED f;
    f.fract = Read16(p);
    f.value = static_cast<int16_t>(Read16(p + 2));
    return f;
}

// A context with the port's font selected; the font comes back so that it
// is deleted with the context after the one request.
HDC CreateGlyphDC(int16_t angle, HFONT* font) {
    *font = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return nullptr;
    LOGFONTA lf;
    HFONT described = GetPortFontDescription(&lf);
    // Only the description filled into lf is used; the font handle returned with it is deleted at
    // once.
    if (described) DeleteObject(described);
    // A positive height asks GDI to match the cell height rather than the character height.
    lf.lfHeight = std::labs(lf.lfHeight);
    // Escapement and orientation are in tenths of a degree, so 90 would become 900.
    lf.lfEscapement = lf.lfOrientation = angle * 10;
    *font = CreateFontIndirectA(&lf);
    if (*font) SelectObject(dc, *font);
    return dc;
}

void ReleaseGlyphDC(HDC dc, HFONT font) {
    DeleteDC(dc);
    if (font) DeleteObject(font);
}

// One request of the glyph's outline; the advances are set when it gave
// more than nothing (or, with no buffer, whatever it gave).
int32_t Request(GlyphRecord* g, void* buffer, int32_t size) {
    HFONT font;
    // Angle 0: the outline comes back unturned.
    HDC dc = CreateGlyphDC(0, &font);
    if (!dc) return 0;
    MAT2 m;
    SetIdentityMatrix(&m);
    GLYPHMETRICS gm = {};
    // With no buffer the size passed is 0, so the call returns the bytes the outline needs instead
    // of writing it.
    DWORD n = GetGlyphOutlineA(dc, g->fCode, GGO_NATIVE, &gm, buffer ? static_cast<DWORD>(size) : 0, buffer, &m);
    // GDI_ERROR becomes -1, so callers can treat 0 or less as no outline.
    const int32_t result = n == GDI_ERROR ? -1 : static_cast<int32_t>(n);
    if (!buffer || result > 0) {
        g->fAdvanceX = gm.gmCellIncX;
        // Negated so that the advance counts upward, as the outline's y does.
        g->fAdvanceY = static_cast<int16_t>(-gm.gmCellIncY);
    }
    ReleaseGlyphDC(dc, font);
    return result;
}

// False, adding nothing, when the point is not a coordinate.
bool AddCorner(CallBackBlock* cbp, ObjectHandle poly, const XCoordPt& p, int16_t type = kVertexCorner) {
    CoordPt c;
    if (!RoundCoordPt(p, &c)) return false;
    KT_AddVertex(cbp, poly, &c, type, 0);
    return true;
}

void Mark(bool* flag) {
    if (flag) *flag = true;
}

}  // namespace

bool TrueTypeEnabled() {
    RASTERIZER_STATUS s = {};
    // False as well when the caps cannot be read.
    if (!GetRasterizerCaps(&s, sizeof s)) return false;
    return s.wFlags > 2;
}

int16_t PortSize(double points) {
    // Also catches NaN, which fails every comparison.
    if (!(points > 0)) return 0;
    if (points >= kLargestPortSize) return kLargestPortSize;
    // Example: 0.3 points rounds to 0 and is raised to 1; 3000 points was already held at 2048.
    return static_cast<int16_t>(std::max<int32_t>(kSmallestPortSize, Round(points)));
}

FIXED DoubleToFixed(double v) {
    // Example: -0.5 gives f = -32768, so fract 0x8000 and value -1 from the sign-extending shift;
    // -1 + 0x8000 / 65536 is -0.5 again.
    const int32_t f = static_cast<int32_t>(v * 65536);
    FIXED out;
    out.fract = static_cast<uint16_t>(f & 0xFFFF);
    out.value = static_cast<int16_t>(f >> 16);
    return out;
}

void SetIdentityMatrix(MAT2* m) {
    m->eM11 = m->eM22 = DoubleToFixed(1.0);
    m->eM12 = m->eM21 = DoubleToFixed(0.0);
}

XCoordPt FixedToDrawing(FIXED x, FIXED y, double scale, const CoordPt& pen) {
    const double fx = x.value + x.fract / 65536.0, fy = y.value + y.fract / 65536.0;
    return XCoordPt(fx * scale + pen.x, fy * scale + pen.y);
}

int32_t GetGlyphSize(GlyphRecord* g) { return Request(g, nullptr, 0); }

int32_t GetGlyphOutlineData(GlyphRecord* g, void* buffer, int32_t size) {
    if (!buffer) return 0;
    // A failed request (-1) is reported as 0.
    return std::max(0, Request(g, buffer, size));
}

bool ConvertGlyphContours(CallBackBlock* cbp, const uint8_t* buffer, size_t bytes, double scale, const CoordPt& pen,
                          ObjectHandle group, bool* outOfRange) {
    if (!group || !buffer) return true;
    size_t h = 0;
    // h never passes bytes, since each record is checked to fit before h moves past it, so the
    // unsigned subtraction cannot wrap.
    while (bytes - h >= 16) {
        const uint32_t cb = Read32(buffer + h);
        if (cb < 16 || cb > bytes - h) return true;  // no size, or past the end: nothing more can be trusted
        const uint8_t* header = buffer + h;
        h += cb;
        // Records of other types are stepped over whole by their own size.
        if (Read32(header + 4) != TT_POLYGON_TYPE) continue;
        ObjectHandle poly = KT_CreatePolyshape(cbp);
        // A contour left out would leave a letter unlike the text's.
        if (!poly) return false;
        // The contour's start point comes first, as a plain corner.
        bool fits = AddCorner(cbp, poly, FixedToDrawing(ReadFixed(header + 8), ReadFixed(header + 12), scale, pen));
        const uint8_t* end = header + cb;
        const uint8_t* c = header + 16;
        while (fits && end - c >= 4) {
            const WORD type = Read16(c), n = Read16(c + 2);
            // Each curve record is a type word, a count word and n points of two 16.16 values
            // each.
            const size_t record = 4 + 8 * static_cast<size_t>(n);
            // A record running past the contour ends it; what was added so far is still closed and
            // kept.
            if (record > static_cast<size_t>(end - c)) break;
            // P(k) is the k-th point of the current record, counted from 1.
            auto P = [&](int k) { return FixedToDrawing(ReadFixed(c + 4 + 8 * (k - 1)), ReadFixed(c + 8 + 8 * (k - 1)), scale, pen); };
            if (type == TT_PRIM_LINE) {
                for (int k = 1; fits && k <= n; ++k) fits = AddCorner(cbp, poly, P(k));
            } else if (type == TT_PRIM_QSPLINE && n == 1) {
                // A spline record of one point becomes a straight corner.
                fits = AddCorner(cbp, poly, P(1));
            } else if (type == TT_PRIM_QSPLINE && n >= 2) {
                // Between two consecutive control points lies an implied on-curve point at their
                // midpoint, and the last point is the on-curve end. For n = 3: P1 as control,
                // mid(P1, P2) as corner, P2 as control, P3 as corner.
                for (int k = 1; fits && k <= n - 2; ++k) {
                    const XCoordPt a = P(k), b = P(k + 1);
                    fits = AddCorner(cbp, poly, a, kVertexBezier) &&
                           AddCorner(cbp, poly, XCoordPt((a.x + b.x) / 2, (a.y + b.y) / 2));
                }
                fits = fits && AddCorner(cbp, poly, P(n - 1), kVertexBezier) && AddCorner(cbp, poly, P(n));
            }
            // Record types other than these add nothing but are still stepped over.
            c += record;
        }
        // A vertex out of range drops only this contour; contours already added stay in the group.
        if (!fits) {
            KT_DeleteObject(cbp, poly);
            Mark(outOfRange);
            return false;
        }
        KT_SetPolyShapeClose(cbp, poly, 1);
        KT_AddObjectToContainer(cbp, poly, group);
    }
    return true;
}

bool OutlineTextRun(CallBackBlock* cbp, const uint8_t* chars, int32_t count, int32_t first, int32_t last, int32_t size,
                    int16_t font, uint8_t style, CoordPt* pen, ObjectHandle group, bool* noMemory,
                    bool* outOfRange) {
    if (!group) return false;
    SetTextFont(font);
    SetTextStyle(style);
    const double points = CoordsToWorldInches(cbp, size) * 72;
    const int16_t port = PortSize(points);
    // A size of no points, or NaN, lays nothing.
    if (port == 0) return false;
    SetTextSize(port);
    // From the size asked for, so that rounding it does not shrink the letters.
    const double scale = size / static_cast<double>(port) * kEngineUnitsPerPoint;
    // Only last is clipped to the characters; first is taken as given.
    if (last >= count) last = count - 1;
    for (int32_t i = first; i <= last;) {
        uint32_t code = chars[i];
        // A lead byte followed by a byte still inside the range joins it into one 16-bit code,
        // lead byte high.
        if (IsDBCSLeadByte(chars[i]) && i + 1 <= last) {
            code = (code << 8) | chars[i + 1];
            i += 2;
        } else {
            i += 1;  // a lead byte with nothing after it is a character of its own
        }
        GlyphRecord g = {code, 0, 0};
        const int32_t n = GetGlyphSize(&g);
        if (n > 0) {
            uint8_t* buffer = new uint8_t[static_cast<size_t>(n)];
            if (!buffer) {
                // A letter left out would leave an outline unlike the text.
                Mark(noMemory);
                return false;
            }
            const int32_t m = GetGlyphOutlineData(&g, buffer, n);
            bool far = false;
            // No outline data, or a carriage return (code 13), counts as whole: nothing is drawn
            // but the pen still moves.
            const bool whole = m <= 0 || code == 13 ||
                               ConvertGlyphContours(cbp, buffer, static_cast<size_t>(m), scale, *pen, group, &far);
            delete[] buffer;
            if (!whole) {
                // False without far means a polyshape could not be made, which is reported as no
                // memory.
                Mark(far ? outOfRange : noMemory);
                return false;
            }
        }
        // A character with no outline and no advance leaves the pen where it is.
        if (n > 0 || g.fAdvanceX || g.fAdvanceY) {
            int32_t dx, dy;
            // Advances are scaled like the outline; rounding or adding past the coordinate range
            // stops the run.
            if (!RoundCoord(g.fAdvanceX * scale, &dx) || !RoundCoord(g.fAdvanceY * scale, &dy) ||
                !AddCoord(pen->x, dx, &pen->x) || !AddCoord(pen->y, dy, &pen->y)) {
                Mark(outOfRange);
                return false;
            }
        }
    }
    return true;
}

}  // namespace glyphtrace
