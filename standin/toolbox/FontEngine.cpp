// Outlines come from FreeType unhinted and unscaled, then scaled in double,
// so they do not change between FreeType releases.
#include "standin/toolbox/FontEngine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstring>
#include <memory>

#include "host/KTEmul.h"
#include "standin/toolbox/TextSupport.h"
#include "standin/toolbox/ToolboxHost.h"

// A logical font as CreateFontIndirectA received it, plus the FreeType face chosen for it. The
// face sits in the engine's cache, so DeleteObject frees this object but leaves the face open.
struct FontEngineObject {
    LOGFONTA lf;
    FT_Face face;
};
// A context holds at most one selected font. It is nullptr until SelectObject runs, and
// DeleteObject sets it back to nullptr when that font goes.
struct FontEngineDC {
    FontEngineObject* font = nullptr;
};
// The port's text settings. The defaults are font 1, plain style and 12 points; ResetFontEngine
// restores them on the drawing port.
struct GrafPort {
    int16_t font = 1;
    int16_t style = 0;
    int16_t size = 12;
};

namespace standin {
namespace {

const char* const kFontDir = "/usr/share/fonts/truetype/dejavu/";

struct Family {
    const char* face;
    const char* file;
    const char* italic;  // the suffix of its slanted faces
};
const Family kFamilies[] = {
    {"DejaVu Sans", "DejaVuSans", "Oblique"},
    {"DejaVu Serif", "DejaVuSerif", "Italic"},
    {"DejaVu Sans Mono", "DejaVuSansMono", "Oblique"},
};

// Font 2 is Serif and 3 is Sans Mono; 1 and every other number fall back to Sans.
const Family& FamilyOf(int16_t font) { return kFamilies[font == 2 ? 1 : font == 3 ? 2 : 0]; }

// The engine's whole state. dcs and fonts record the handles made here, so the handle calls can
// refuse a pointer they never gave out. current is the port the text calls change: the drawing
// port until SetCurrentPort names another.
struct Engine {
    FontEngineHooks hooks;
    std::set<FontEngineDC*> dcs;
    std::set<FontEngineObject*> fonts;
    FT_Library library = nullptr;
    std::map<std::string, FT_Face> faces;  // each file opened once
    GrafPort drawingPort;
    GrafPtr current = &drawingPort;
};

Engine& E() {
    static Engine* engine = new Engine;  // lives as long as the process, as the faces do
    return *engine;
}

// With no host current, the failure goes unreported.
void Complain(const std::string& what) {
    if (ToolboxHost* h = ToolboxHost::Current()) h->Fault(what);
}

// nullptr when the file cannot be had; the fault names the package to
// install, unless quiet.
FT_Face FaceOf(int16_t font, int style, bool quiet = false) {
    // The cache is keyed by file path, so fonts that resolve to one file share a face. A face that
    // fails to open is not cached, so the next call tries again. quiet only silences the
    // complaint; the result is the same.
    Engine& e = E();
    std::string package;
    const std::string path = FontFile(font, style, &package);
    auto it = e.faces.find(path);
    if (it != e.faces.end()) return it->second;
    // FreeType starts on the first cache miss. A failed start leaves library null, so a later call
    // retries it.
    if (!e.library && FT_Init_FreeType(&e.library) != 0) {
        e.library = nullptr;
        if (!quiet) Complain("the font engine (FreeType) could not start");
        return nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(e.library, path.c_str(), 0, &face) != 0) {
        if (!quiet) Complain("font file " + path + " cannot be read: install " + package);
        return nullptr;
    }
    e.faces[path] = face;
    return face;
}

// lfFaceName is compared with the three family names; when none matches, font 1 is used. A weight
// of 600 or more sets style bit 1, and any nonzero lfItalic sets bit 2. For example, "DejaVu
// Serif" at weight 700, italic, gives font 2, style 3.
FT_Face FaceOf(const LOGFONTA& lf) {
    int16_t font = 1;
    for (int16_t i = 0; i < 3; ++i)
        if (std::strncmp(lf.lfFaceName, kFamilies[i].face, sizeof lf.lfFaceName) == 0) font = static_cast<int16_t>(i + 1);
    return FaceOf(font, (lf.lfWeight >= 600 ? 1 : 0) | (lf.lfItalic ? 2 : 0));
}

// Windows-1252's bytes 0x80-0x9F; 0 where the code page has no character.
const uint16_t kHigh1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// Codes above 0xFF give 0, which GetGlyphOutlineA treats as having no glyph.
uint32_t UnicodeOf(UINT code) { return code > 0xFF ? 0 : Windows1252ToUnicode(static_cast<uint8_t>(code)); }

// Pixels per em by the engine's rule: a positive height is the cell
// (ascent plus descent of the face's Windows metrics), a negative one the em.
double PixelsPerEm(const LOGFONTA& lf, FT_Face face) {
    // A negative height is the em itself: -16 gives 16 pixels per em.
    if (lf.lfHeight < 0) return -static_cast<double>(lf.lfHeight);
    const double height = lf.lfHeight ? lf.lfHeight : 12;
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const double cell = os2 ? static_cast<double>(os2->usWinAscent) + os2->usWinDescent : face->ascender - face->descender;
    // Example: height 20, a cell of 2400 units and 2048 units per em give 20*2048/2400 ≈ 17.07
    // pixels per em. A height of 0 counts as 12. Without an OS/2 table the cell is ascender minus
    // the negative descender. A cell of zero or less returns the height unchanged.
    return cell > 0 ? height * face->units_per_EM / cell : height;
}

// Builds GGO_NATIVE outline bytes, little-endian. Each contour is a 16-byte header followed by
// records; a record is a 16-bit type and a 16-bit point count, then 8 bytes a point as two FIXED
// values. ok turns false when a coordinate does not fit FIXED.
class NativeWriter {
public:
    explicit NativeWriter(double scale) : fScale(scale) {}
    bool ok = true;
    std::vector<uint8_t> bytes;

    void Contour(const FT_Vector* pts, const char* tags, int first, int last) {
        const int n = last - first + 1;
        if (n <= 0) return;
        // Indices wrap modulo n, so s + k can run past the end and come back to the contour's
        // early points. Any tag that is not conic, a cubic one included, counts as on the curve.
        auto on = [&](int i) { return FT_CURVE_TAG(tags[first + (i % n)]) != FT_CURVE_TAG_CONIC; };
        auto at = [&](int i) {
            const FT_Vector& v = pts[first + (i % n)];
            return std::pair<double, double>(v.x * fScale, v.y * fScale);
        };
        int s = 0;
        while (s < n && !on(s)) ++s;
        std::pair<double, double> start;
        if (s == n) {  // no point on the curve: it starts between the last and the first
            auto a = at(n - 1), b = at(0);
            start = {(a.first + b.first) / 2, (a.second + b.second) / 2};
        } else {
            start = at(s);
        }
        // Header layout: total size at +0 (filled in last), type at +4, start point at +8.
        const size_t header = bytes.size();
        bytes.resize(header + 16);
        Put32(header + 4, TT_POLYGON_TYPE);
        PutPoint(header + 8, start);
        // No record can begin at offset 0, because every record comes after a 16-byte header, so 0
        // can mean none.
        size_t record = 0;  // the open record's offset, 0 for none
        WORD type = 0;
        // A run of the same kind extends the open record, so consecutive lines share one record,
        // and so do consecutive off-curve points.
        auto open = [&](WORD t) {
            if (record && type == t) return;
            record = bytes.size();
            type = t;
            bytes.resize(record + 4);
            Put16(record, t);
            Put16(record + 2, 0);
        };
        auto add = [&](const std::pair<double, double>& p) {
            const size_t at = bytes.size();
            bytes.resize(at + 8);
            PutPoint(at, p);
            Put16(record + 2, static_cast<uint16_t>(Get16(record + 2) + 1));
        };
        // Example: n = 5, s = 2 gives count 4 and i = 3, 4, 5, 6, which are points 3, 4, 0, 1. The
        // start is not revisited. With no point on the curve, all n points are walked from index
        // 0.
        const int count = s == n ? n : n - 1;
        for (int k = 1; k <= count; ++k) {
            const int i = s == n ? k - 1 : s + k;
            if (on(i)) {
                // An on-curve point after off-curve ones is the spline's end point. After it, the
                // next on-curve point opens a fresh line record.
                if (record && type == TT_PRIM_QSPLINE) {
                    add(at(i));
                    record = 0;  // a spline ends on its point on the curve
                } else {
                    open(TT_PRIM_LINE);
                    add(at(i));
                }
            } else {
                open(TT_PRIM_QSPLINE);
                add(at(i));
            }
        }
        // A contour that ends on the curve closes without a record of its own. A spline still open
        // needs its end point, which is the start.
        if (record && type == TT_PRIM_QSPLINE) add(start);  // the closing spline ends where the contour began
        // The size covers the header and every record after it.
        Put32(header, static_cast<uint32_t>(bytes.size() - header));
    }

private:
    double fScale;
    void Put16(size_t at, uint16_t v) {
        bytes[at] = static_cast<uint8_t>(v);
        bytes[at + 1] = static_cast<uint8_t>(v >> 8);
    }
    uint16_t Get16(size_t at) const { return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8)); }
    void Put32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    // FIXED: the fraction in the low half, the whole part in the high half.
    void PutFixed(size_t at, double v) {
        // Example: 1.5 becomes 98304, that is 0x00018000. A value of 32768 or more in magnitude,
        // or NaN, fails the range test. It sets ok to false and leaves that slot zero.
        const double f = std::round(v * 65536);
        if (!(f >= INT32_MIN && f <= INT32_MAX)) {
            ok = false;
            return;
        }
        Put32(at, static_cast<uint32_t>(static_cast<int32_t>(f)));
    }
    void PutPoint(size_t at, const std::pair<double, double>& p) {
        PutFixed(at, p.first);
        PutFixed(at + 4, p.second);
    }
};

}  // namespace

FontEngineHooks& FontHooks() { return E().hooks; }

void ResetFontEngine() {
    Engine& e = E();
    e.hooks = FontEngineHooks();
    e.drawingPort = GrafPort();
    e.current = &e.drawingPort;
}

size_t LiveFontEngineDCs() { return E().dcs.size(); }
size_t LiveFontEngineFonts() { return E().fonts.size(); }

// Example: font 2 in style 3 gives DejaVuSerif-BoldItalic.ttf in package fonts-dejavu-extra. Bold
// alone gives DejaVuSerif-Bold.ttf from fonts-dejavu-core. Any italic face names the extra
// package.
std::string FontFile(int16_t font, int style, std::string* package) {
    const Family& f = FamilyOf(font);
    std::string name = f.file;
    const bool bold = (style & 1) != 0, italic = (style & 2) != 0;
    if (bold || italic) name += std::string("-") + (bold ? "Bold" : "") + (italic ? f.italic : "");
    if (package) *package = italic ? "fonts-dejavu-extra" : "fonts-dejavu-core";
    return kFontDir + name + ".ttf";
}

const char* FontFaceName(int16_t font) { return FamilyOf(font).face; }

// Bytes outside 0x80-0x9F are the code point of the same value.
uint32_t Windows1252ToUnicode(uint8_t code) { return code >= 0x80 && code < 0xA0 ? kHigh1252[code - 0x80] : code; }

double TextAdvanceEms(const std::string& text, int16_t font, int style) {
    // The whole text is decoded as UTF-8 only when all of it is valid; otherwise every byte is
    // read as Windows-1252.
    const bool utf8 = ValidUtf8(text);
    std::vector<uint32_t> codes;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!utf8 || c < 0x80) {
            codes.push_back(utf8 ? c : Windows1252ToUnicode(c));
            ++i;
            continue;
        }
        // The lead byte gives the continuation count, and 0x3F >> extra keeps its payload bits.
        // Example: C3 A9 gives extra 1, so 0xC3 & 0x1F = 3, then 3 << 6 | 0x29 = 0xE9. A sequence
        // cut short by the end keeps the bits read so far.
        const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
        uint32_t code = c & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < text.size(); ++k) code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        codes.push_back(code);
        i += static_cast<size_t>(extra) + 1;
    }
    FT_Face face = FaceOf(font, style, true);
    // Without a face, or with zero units per em, each code point counts 0.6 em.
    if (!face || face->units_per_EM == 0) return 0.6 * static_cast<double>(codes.size());
    // Each face's advances once: text is measured for every label a picture draws.
    static std::map<std::pair<FT_Face, uint32_t>, double> known;
    double ems = 0;
    for (uint32_t code : codes) {
        // A new entry starts at 0.6 and keeps it when the character has no glyph or its advance
        // cannot be read, so such a character is looked up once only. Example: an advance of 1233
        // units in a 2048-unit em gives about 0.602 em.
        auto [at, fresh] = known.emplace(std::make_pair(face, code), 0.6);
        FT_Fixed advance = 0;
        const FT_UInt glyph = fresh ? FT_Get_Char_Index(face, code) : 0;
        if (fresh && glyph != 0 && FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &advance) == 0)
            at->second = static_cast<double>(advance) / face->units_per_EM;
        ems += at->second;
    }
    return ems;
}

}  // namespace standin

using standin::E;

extern "C" {

BOOL GetRasterizerCaps(RASTERIZER_STATUS* status, UINT size) {
    // A buffer smaller than the structure fails with 0.
    if (!status || size < sizeof(RASTERIZER_STATUS)) return 0;
    status->nSize = sizeof(RASTERIZER_STATUS);
    // The flags come from the hooks, so a test can report a rasterizer that is missing or
    // disabled.
    status->wFlags = E().hooks.rasterizerFlags;
    status->nLanguageID = 0;
    return 1;
}

HDC CreateCompatibleDC(HDC) {
    // The argument is ignored; every context starts with no font selected.
    HDC dc = new FontEngineDC;
    E().dcs.insert(dc);
    return dc;
}

BOOL DeleteDC(HDC dc) {
    // Only contexts made by CreateCompatibleDC are deleted. An unknown or already deleted handle
    // returns 0 and is left untouched.
    if (!E().dcs.erase(dc)) return 0;
    delete dc;
    return 1;
}

HFONT CreateFontIndirectA(const LOGFONTA* lf) {
    if (!lf) return nullptr;
    FT_Face face = standin::FaceOf(*lf);
    // Returns null when the face file cannot be opened, after the complaint through the host.
    if (!face) return nullptr;
    HFONT f = new FontEngineObject{*lf, face};
    E().fonts.insert(f);
    return f;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    // Both handles must be live. The result is the previous font, which is nullptr for a fresh
    // context, just as a failure is.
    if (!E().dcs.count(dc) || !E().fonts.count(object)) return nullptr;
    HGDIOBJ before = dc->font;
    dc->font = object;
    return before;
}

BOOL DeleteObject(HGDIOBJ object) {
    // Only fonts made here can be deleted; a context goes through DeleteDC.
    if (!E().fonts.erase(object)) return 0;
    // A context still holding it keeps no dangling pointer.
    for (FontEngineDC* dc : E().dcs)
        if (dc->font == object) dc->font = nullptr;
    delete object;
    return 1;
}

DWORD GetGlyphOutlineA(HDC dc, UINT code, UINT format, GLYPHMETRICS* metrics, DWORD size, void* buffer, const MAT2*) {
    standin::Engine& e = E();
    // Only GGO_NATIVE is produced, and the transform matrix is ignored.
    if (!e.dcs.count(dc) || !dc->font || format != GGO_NATIVE) return GDI_ERROR;
    std::vector<uint8_t> bytes;
    GLYPHMETRICS gm;
    std::memset(&gm, 0, sizeof gm);
    auto crafted = e.hooks.crafted.find(code);
    // A crafted outline takes precedence over the face and leaves the metrics all zero.
    if (crafted != e.hooks.crafted.end()) {
        bytes = crafted->second;
    } else {
        const uint32_t unicode = standin::UnicodeOf(code);
        FT_Face face = dc->font->face;
        const FT_UInt index = unicode ? FT_Get_Char_Index(face, unicode) : 0;
        if (!index || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
            return GDI_ERROR;
        // The outline is loaded in font units and unhinted, then scaled by pixels per em over
        // units per em.
        const double scale = standin::PixelsPerEm(dc->font->lf, face) / face->units_per_EM;
        const FT_GlyphSlot g = face->glyph;
        const long advance = std::lround(g->metrics.horiAdvance * scale);
        // The advance is clamped to the 16-bit range of gmCellIncX.
        gm.gmCellIncX = static_cast<int16_t>(std::max(-32768L, std::min(32767L, advance)));
        const FT_Outline& o = g->outline;
        // A glyph with no contours, such as a space, keeps a zero box and origin but gets its
        // advance. The box is the control box, so it includes off-curve points.
        if (o.n_contours > 0) {
            FT_BBox box;
            FT_Outline_Get_CBox(&o, &box);
            gm.gmBlackBoxX = static_cast<UINT>(std::ceil((box.xMax - box.xMin) * scale));
            gm.gmBlackBoxY = static_cast<UINT>(std::ceil((box.yMax - box.yMin) * scale));
            gm.gmptGlyphOrigin.x = static_cast<LONG>(std::floor(box.xMin * scale));
            gm.gmptGlyphOrigin.y = static_cast<LONG>(std::ceil(box.yMax * scale));
        }
        standin::NativeWriter w(scale);
        int first = 0;
        // contours[c] is the index of contour c's last point; the next contour starts just after
        // it.
        for (int c = 0; c < o.n_contours; ++c) {
            w.Contour(o.points, o.tags, first, o.contours[c]);
            first = o.contours[c] + 1;
        }
        // A single coordinate out of FIXED range fails the whole glyph.
        if (!w.ok) return GDI_ERROR;
        bytes.swap(w.bytes);
    }
    // Metrics are written even when only the size is asked for.
    if (metrics) *metrics = gm;
    // A null buffer or a size of 0 asks for the byte count only.
    if (!buffer || size == 0) return static_cast<DWORD>(bytes.size());
    if (size < bytes.size()) return GDI_ERROR;
    if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
    return static_cast<DWORD>(bytes.size());
}

// The set is empty by default, so every byte answers false until a test adds lead bytes.
BOOL IsDBCSLeadByte(BYTE b) { return E().hooks.leadBytes.count(b) ? 1 : 0; }

// ---------------------------------------------------------------- the port's text

void SetTextFont(int16_t font) { E().current->font = font; }
void SetTextStyle(int16_t style) { E().current->style = style; }
void SetTextSize(int16_t points) { E().current->size = points; }
void GetCurrentPort(GrafPtr* port) {
    if (port) *port = E().current;
}
void SetCurrentPort(GrafPtr port) {
    // A null port is ignored, so current is never null.
    if (port) E().current = port;
}

void GetFontMetrics(FontMetrics* m) {
    if (!m) return;
    // The metrics are zeroed first, so a face that cannot be had leaves all of them zero.
    std::memset(m, 0, sizeof *m);
    const GrafPort& p = *E().current;
    FT_Face face = standin::FaceOf(p.font, p.style);
    if (!face) return;
    const double k = static_cast<double>(p.size) / face->units_per_EM;
    auto r = [&](double v) { return static_cast<int16_t>(std::lround(v * k)); };
    m->ascent = r(face->ascender);
    m->descent = r(-face->descender);
    m->widMax = r(face->max_advance_width);
    // Example: size 12 in a 2048-unit em with ascender 1901 gives round(11.14) = 11. Leading is
    // the line height less ascent and descent.
    m->leading = r(face->height - face->ascender + face->descender);
}

HFONT GetPortFontDescription(LOGFONTA* lf) {
    if (!lf) return nullptr;
    const GrafPort& p = *E().current;
    // The zeroing plus a copy of at most size - 1 keeps lfFaceName terminated.
    std::memset(lf, 0, sizeof *lf);
    // A positive lfHeight makes PixelsPerEm treat the point size as the cell, not the em.
    lf->lfHeight = p.size;  // the size as the cell's height
    lf->lfWeight = (p.style & 1) ? 700 : 400;
    lf->lfItalic = (p.style & 2) ? 1 : 0;
    std::strncpy(lf->lfFaceName, standin::FontFaceName(p.font), sizeof lf->lfFaceName - 1);
    // Returns a new font handle, which the caller deletes with DeleteObject, or null when the face
    // cannot be had.
    return CreateFontIndirectA(lf);
}

}  // extern "C"
