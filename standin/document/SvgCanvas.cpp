// The kinds' drawing vocabulary: palette colours, styles, paths and markers.
#include "standin/document/SvgCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string_view>

#include "geometry/CoordMath.h"
#include "standin/document/kinds/Fields.h"
#include "standin/toolbox/DecimalText.h"

namespace standin {

Rgb PaletteColor(uint8_t i) {
    if (i == 255) return Rgb{0, 0, 0};
    if (i < 215) {
        int r = 5 - i / 36, g = 5 - (i / 6) % 6, b = 5 - i % 6;
        return Rgb{static_cast<uint8_t>(r * 51), static_cast<uint8_t>(g * 51), static_cast<uint8_t>(b * 51)};
    }
    static const uint8_t kRamp[10] = {0xEE, 0xDD, 0xBB, 0xAA, 0x88, 0x77, 0x55, 0x44, 0x22, 0x11};
    int k = (i - 215) / 10;
    uint8_t v = kRamp[(i - 215) % 10];
    switch (k) {
        case 0: return Rgb{v, 0, 0};
        case 1: return Rgb{0, v, 0};
        case 2: return Rgb{0, 0, v};
        default: return Rgb{v, v, v};
    }
}

namespace {

// "#rrggbb", asked for every object drawn: no formatted printing.
std::string Hex(Rgb c) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out(7, '#');
    const uint8_t v[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i) {
        out[static_cast<size_t>(1 + 2 * i)] = kDigits[v[i] >> 4];
        out[static_cast<size_t>(2 + 2 * i)] = kDigits[v[i] & 15];
    }
    return out;
}

}  // namespace

bool PatternColor(int16_t pat, uint8_t fore, uint8_t back, std::string& out) {
    if (pat == 0) return false;
    Rgb f = PaletteColor(fore), b = PaletteColor(back);
    if (pat == 1) out = Hex(b);
    else if (pat == 2 || pat < 0) out = Hex(f);  // negative: a dashed pen
    else out = Hex(Rgb{static_cast<uint8_t>((f.r + b.r) / 2), static_cast<uint8_t>((f.g + b.g) / 2),
                       static_cast<uint8_t>((f.b + b.b) / 2)});
    return true;
}

// ---------------------------------------------------------------- the canvas

SvgOut& SvgOut::Num(double v) {
    AppendDecimal(fBuf, v, 3, true);
    return *this;
}

SvgOut& SvgOut::Text(const std::string& s) {
    AppendText(fBuf, s);
    return *this;
}

void SvgOut::AppendText(std::string& out, const std::string& s) {
    bool utf8 = ValidUtf8(s);
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // U+FFFE and U+FFFF are not characters XML can carry either.
        if (utf8 && c == 0xEF && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(s[i + 2]) & 0xFE) == 0xBE) {
            i += 2;
            continue;
        }
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default:
                if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') break;
                if (c >= 0x80 && !utf8) {
                    out += static_cast<char>(0xC0 | (c >> 6));
                    out += static_cast<char>(0x80 | (c & 0x3F));
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
}

void SvgOut::MaybeFlush() {
    if (fBuf.size() < kChunk) return;
    FlushAllBut(fRunEnd == Written() ? fRunTail.size() : 0);
}

void SvgOut::JoinPath(uint64_t start) {
    const uint64_t end = Written();
    const bool follows = start == fRunEnd;
    fRunEnd = UINT64_MAX;
    if (start < end - fBuf.size()) return;  // flushed on the way: more than one path
    const size_t at = fBuf.size() - static_cast<size_t>(end - start);
    const std::string_view t(fBuf.data() + at, fBuf.size() - at);
    const size_t indent = t.find_first_not_of(' ');
    static const std::string_view kOpen = "<path d=\"M", kClose = "/>\n";
    if (indent == std::string_view::npos || t.compare(indent, kOpen.size(), kOpen) != 0) return;
    const size_t data = indent + kOpen.size() - 1, quote = t.find('"', data);
    if (quote == std::string_view::npos || t.size() < quote + kClose.size() ||
        t.compare(t.size() - kClose.size(), kClose.size(), kClose) != 0)
        return;
    const std::string_view tail = t.substr(quote);
    // One element, and one whose subpaths would draw alike joined: no fill
    // (overlaps would fill once), no arrowheads (they mark a path's ends).
    if (tail.find('\n') != tail.size() - 1 || tail.find('<') != std::string_view::npos ||
        tail.find(" fill") != std::string_view::npos || tail.find(" marker-") != std::string_view::npos)
        return;
    // The path before must still be in the buffer to take more data.
    if (follows && at >= fRunTail.size() && indent == fRunIndent && tail == fRunTail && fRunCount < kJoinedPathsMax) {
        // The data moves back over the tail before it, which then follows it.
        const size_t to = at - fRunTail.size(), length = quote - data;
        std::memmove(&fBuf[to], &fBuf[at + data], length);
        fBuf.resize(to + length);
        fBuf += fRunTail;
        ++fRunCount;
    } else {
        fRunTail.assign(tail);
        fRunIndent = indent;
        fRunCount = 1;
    }
    fRunEnd = Written();
}

// Line weights in mils: the usual 7 mils is one pixel of the picture,
// and no line is thinner than three quarters of one.
double SvgCanvas::StrokeWidth(int16_t mils) const { return std::max(0.75, mils / 7.0) * fUnitsPerPixel; }

void SvgCanvas::Indent(int depth) {
    for (int i = 0; i < depth; ++i) fOut << ' ';
}

bool SvgCanvas::PenColor(const Object& o, std::string& out) const {
    return PatternColor(o.penPat, o.color.penFore, o.color.penBack, out);
}

void SvgCanvas::Style(const Object& o, bool fillable) {
    std::string c;
    if (!PenColor(o, c)) fOut << " stroke=\"none\"";
    else if (c != "#000000") fOut << " stroke=\"" << c << '"';
    if (o.penPat < 0) {
        fOut << " stroke-dasharray=\"";
        fOut.Num(6 * fUnitsPerPixel) << ' ';
        fOut.Num(4 * fUnitsPerPixel) << '"';
    }
    if (o.lineWeight != FreshObject().lineWeight) {
        fOut << " stroke-width=\"";
        fOut.Num(StrokeWidth(o.lineWeight)) << '"';
    }
    if (fillable) Fill(o);
    ClassAttr(o);
}

// Fills let what lies under them show: a solid fill at half strength, a
// bit pattern as a hatch of its foreground colour over a tint of its
// background (the defaults, white over black, read as a light grey hatch
// as the host's half-tone does, not white on white).
void SvgCanvas::Fill(const Object& o) {
    std::string c;
    if (!PatternColor(o.fillPat, o.color.fillFore, o.color.fillBack, c)) return;
    if (o.fillPat <= 2) {
        fOut << " fill=\"" << c << "\" fill-opacity=\"" << kFillOpacity << '"';
        return;
    }
    fOut << " fill=\"url(#" << HatchId(o) << ")\"";
}

std::string SvgCanvas::HatchId(const Object& o) {
    std::string fore, back;
    PatternColor(2, o.color.fillFore, o.color.fillBack, fore);
    PatternColor(1, o.color.fillFore, o.color.fillBack, back);
    return "hatch-" + fore.substr(1) + "-" + back.substr(1);
}

void SvgCanvas::ClassAttr(const Object& o) {
    if (o.classId == 0) return;
    const std::vector<std::string>& classes = fHost.Classes();
    if (o.classId < 0 || static_cast<size_t>(o.classId) >= classes.size()) {
        fOut << " data-class=\"\"";
        return;
    }
    // Escaped once per class: a terrain's millions of triangles share a few.
    if (fClassAttrs.size() < classes.size()) fClassAttrs.resize(classes.size());
    std::string& attr = fClassAttrs[static_cast<size_t>(o.classId)];
    if (attr.empty()) {
        attr = " data-class=\"";
        SvgOut::AppendText(attr, classes[static_cast<size_t>(o.classId)]);
        attr += '"';
    }
    fOut << attr;
}

void SvgCanvas::Pt(double x, double y) {
    fOut.Num(x) << ' ';
    fOut.Num(-y);
}

std::string SvgCanvas::ArrowMarker(const Object& o, bool atStart) {
    std::string c;
    PenColor(o, c);
    return "arrow-" + std::to_string(o.arrows.style) + "-" + std::to_string(o.arrows.size) + "-" +
           (c.empty() ? std::string("none") : c.substr(1)) + (atStart ? "-start" : "-end");
}

void SvgCanvas::ArrowMarkers(const Object& o) {
    std::string pen;
    if (!o.arrows.Any() || !PenColor(o, pen)) return;
    if (o.arrows.atStart) fOut << " marker-start=\"url(#" << ArrowMarker(o, true) << ")\"";
    if (o.arrows.atEnd) fOut << " marker-end=\"url(#" << ArrowMarker(o, false) << ")\"";
}

void SvgCanvas::MarkersAlong(const Object& o, const Path& p, int depth) {
    std::string pen;
    if (!o.arrows.Any() || !PenColor(o, pen) || p.Empty()) return;
    Indent(depth);
    fOut << "<path d=\"";
    PathData(p, false, XCoordPt(0, 0));
    fOut << "\" fill=\"none\" stroke=\"none\"";
    ArrowMarkers(o);
    fOut << "/>\n";
}

// A path's parts as SVG path data; arcs stay exact elliptical arcs.
void SvgCanvas::PathData(const Path& path, bool pieCentre, const XCoordPt& centre) {
    bool first = true;
    XCoordPt at(0, 0);
    if (pieCentre) {
        fOut << 'M';
        Pt(centre.x, centre.y);
        first = false;
        at = centre;
    }
    size_t quad = 0;
    for (size_t i = 0; i < path.parts.size(); ++i) {
        const PathPart& p = path.parts[i];
        if (first || std::fabs(p.a.x - at.x) > 1e-6 || std::fabs(p.a.y - at.y) > 1e-6) {
            fOut << (first ? "M" : (pieCentre ? "L" : "M"));
            Pt(p.a.x, p.a.y);
            first = false;
        }
        if (quad < path.quads.size() && path.quads[quad].first == i) {
            // A flattened quadratic span is drawn as the curve itself.
            const QuadSpan& q = path.quads[quad++];
            fOut << 'Q';
            Pt(q.ctrl.x, q.ctrl.y);
            fOut << ' ';
            Pt(q.end.x, q.end.y);
            i += q.count - 1;
            at = q.end;
            continue;
        }
        if (p.kind == PathPart::Segment) {
            fOut << 'L';
            Pt(p.b.x, p.b.y);
        } else {
            // A turn of a full circle or more is split, as SVG cannot draw
            // an arc whose ends meet.
            double dt = std::clamp(p.dt, -2 * kPi, 2 * kPi);
            int pieces = std::fabs(dt) > kPi ? 2 : 1;
            for (int k = 1; k <= pieces; ++k) {
                double t = p.t0 + dt * k / pieces;
                double x = p.c.x + p.rx * std::cos(t), y = p.c.y + p.ry * std::sin(t);
                fOut << 'A';
                fOut.Num(p.rx) << ' ';
                fOut.Num(p.ry) << " 0 0 " << (dt > 0 ? '0' : '1') << ' ';
                Pt(x, y);
            }
        }
        at = p.b;
    }
    if (path.closed || pieCentre) fOut << 'Z';
}

void SvgCanvas::Crosses(const std::vector<XCoordPt>& pts, const Object& o, int depth, double halfPixels) {
    double s = halfPixels * fUnitsPerPixel;
    Indent(depth);
    fOut << "<path d=\"";
    for (const XCoordPt& p : pts) {
        fOut << 'M';
        Pt(p.x - s, p.y);
        fOut << 'h';
        fOut.Num(2 * s) << 'M';
        Pt(p.x, p.y - s);
        fOut << 'v';
        fOut.Num(-2 * s);
    }
    fOut << '"';
    Style(o, false);
    fOut << "/>\n";
}

void SvgCanvas::Dots(const Object& o, int depth) {
    Indent(depth);
    fOut << "<path d=\"";
    for (const Vertex& v : o.verts) {
        fOut << 'M';
        Pt(v.p.x, v.p.y);
        fOut << "h0";
    }
    for (const CoordPt3& q : o.pts3) {
        fOut << 'M';
        Pt(q.x, q.y);
        fOut << "h0";
    }
    fOut << '"';
    std::string c;
    if (!PenColor(o, c)) fOut << " stroke=\"none\"";
    else if (c != "#000000") fOut << " stroke=\"" << c << '"';
    fOut << " stroke-width=\"";
    fOut.Num(2 * StrokeWidth(o.lineWeight)) << '"';
    ClassAttr(o);
    fOut << "/>\n";
}

void SvgCanvas::WriteObject(const Object& o, int depth) {
    if (!o.visible || KindOf(o).Has(kNotDrawn)) return;
    // Members of a group come through here too: the buffer stays a chunk.
    fOut.MaybeFlush();
    const uint64_t start = fOut.Written();
    DrawObject(o, depth);
    if (joinPaths) fOut.JoinPath(start);
}

void SvgCanvas::DrawObject(const Object& o, int depth) {
    const Kind& k = KindOf(o);
    if (!o.visible || k.Has(kNotDrawn)) return;
    if (k.svg && k.svg(*this, o, depth)) return;
    // No outline: the object's points as markers, else its box.
    std::vector<XCoordPt> pts = PointsOf(o);
    if (!pts.empty()) {
        Crosses(pts, o, depth);
    } else if (!o.rect.IsZero()) {
        Object box = o;
        box.type = kObjRect;
        DrawObject(box, depth);
    }
}

void SvgCanvas::WritePath(const Object& o, const Path& p, bool pie, const XCoordPt& centre, int depth) {
    Indent(depth);
    fOut << "<path d=\"";
    PathData(p, pie, centre);
    // A polyshape's holes are polyshapes attached to it: part of its outline.
    bool holes = false;
    if (KindOf(o).Has(kPolyshape))
        for (ObjectHandle a = o.firstAux; a; a = fHost.Obj(a)->next) {
            const Object& h = *fHost.Obj(a);
            if (!KindOf(h).Has(kPolyshape)) continue;
            Path hp = PathOf(h);
            if (hp.Empty()) continue;
            fOut << ' ';
            PathData(hp, false, centre);
            holes = true;
        }
    fOut << '"';
    if (holes) fOut << " fill-rule=\"evenodd\"";
    // An open polyshape with a fill is filled as if closed, as the host draws it.
    Style(o, p.closed || pie || KindOf(o).Has(kPolyshape));
    fOut << "/>\n";
}

namespace {

// Two convex quadrilaterals overlap unless some edge's normal separates
// them; boxes that only touch, to a ten-millionth of their size, do not.
bool LabelsOverlap(const SvgCanvas::LabelBox& a, const SvgCanvas::LabelBox& b) {
    const XCoordPt o = a[0];  // projections near zero keep far-away labels exact
    for (const SvgCanvas::LabelBox* q : {&a, &b})
        for (size_t i = 0; i < 4; ++i) {
            const XCoordPt& p = (*q)[i];
            const XCoordPt& n = (*q)[(i + 1) % 4];
            const double ax = n.y - p.y, ay = p.x - n.x;
            if (ax == 0 && ay == 0) continue;
            double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
            for (int k = 0; k < 2; ++k)
                for (const XCoordPt& c : k == 0 ? a : b) {
                    const double d = ax * (c.x - o.x) + ay * (c.y - o.y);
                    lo[k] = std::min(lo[k], d);
                    hi[k] = std::max(hi[k], d);
                }
            const double tol = 1e-7 * std::max(hi[0] - lo[0], hi[1] - lo[1]);
            if (hi[0] <= lo[1] + tol || hi[1] <= lo[0] + tol) return false;
        }
    return true;
}

double QuadArea(const SvgCanvas::LabelBox& q) {
    double twice = 0;
    for (size_t i = 0; i < 4; ++i) twice += q[i].x * q[(i + 1) % 4].y - q[(i + 1) % 4].x * q[i].y;
    return std::fabs(twice) / 2;
}

}  // namespace

bool SvgCanvas::ClaimLabel(const LabelBox& box) {
    if (placedDepth > 0) return true;
    if (!(QuadArea(box) > 0)) return true;  // draws nothing to pile up
    Extent bounds;
    for (const XCoordPt& c : box) bounds.Add(c);
    // Cells 16 pixels wide; a label reaching over more than a few thousand
    // of them is looked for, and looks, everywhere.
    constexpr int64_t kOwnCellsMax = 4096;
    constexpr uint64_t kEverywhere = UINT64_MAX;
    const double side = 16 * fUnitsPerPixel;
    const int64_t x0 = static_cast<int64_t>(std::floor(bounds.l / side)),
                  x1 = static_cast<int64_t>(std::floor(bounds.r / side)),
                  y0 = static_cast<int64_t>(std::floor(bounds.b / side)),
                  y1 = static_cast<int64_t>(std::floor(bounds.t / side));
    const bool everywhere = (double(x1 - x0) + 1) * (double(y1 - y0) + 1) > kOwnCellsMax;
    auto cell = [](int64_t x, int64_t y) {
        // Two cells sharing a key only share a list: every candidate is tested.
        const uint64_t k = static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(y);
        return k == kEverywhere ? 0 : k;
    };
    const uint64_t query = ++fLabelQueries;
    auto clear = [&](const std::vector<uint32_t>& list) {
        for (uint32_t i : list) {
            Label& l = fLabels[i];
            if (l.seen == query) continue;
            l.seen = query;
            if (l.bounds.l < bounds.r && bounds.l < l.bounds.r && l.bounds.b < bounds.t && bounds.b < l.bounds.t &&
                LabelsOverlap(l.box, box))
                return false;
        }
        return true;
    };
    bool clearOfAll = true;
    if (everywhere) {
        clearOfAll = std::none_of(fLabels.begin(), fLabels.end(), [&](const Label& l) { return LabelsOverlap(l.box, box); });
    } else {
        auto big = fLabelCells.find(kEverywhere);
        clearOfAll = big == fLabelCells.end() || clear(big->second);
        for (int64_t x = x0; clearOfAll && x <= x1; ++x)
            for (int64_t y = y0; clearOfAll && y <= y1; ++y) {
                auto c = fLabelCells.find(cell(x, y));
                if (c != fLabelCells.end()) clearOfAll = clear(c->second);
            }
    }
    if (!clearOfAll) {
        ++labelsLeftOut;
        return false;
    }
    const uint32_t index = static_cast<uint32_t>(fLabels.size());
    fLabels.push_back(Label{box, bounds, query});
    if (everywhere) fLabelCells[kEverywhere].push_back(index);
    else
        for (int64_t x = x0; x <= x1; ++x)
            for (int64_t y = y0; y <= y1; ++y) fLabelCells[cell(x, y)].push_back(index);
    return true;
}

bool SvgOutline(SvgCanvas& c, const Object& o, int depth) {
    Path p = PathOf(o);
    if (p.Empty()) return false;
    c.WritePath(o, p, false, XCoordPt(0, 0), depth);
    return true;
}

}  // namespace standin
