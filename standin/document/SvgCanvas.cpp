// The kinds' drawing vocabulary: palette colours, styles, paths and markers.
#include "standin/SvgCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "frame/Geometry.h"
#include "standin/DecimalText.h"
#include "standin/kinds/Fields.h"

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

std::string Hex(Rgb c) {
    char b[8];
    std::snprintf(b, sizeof b, "#%02x%02x%02x", c.r, c.g, c.b);
    return b;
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
    bool utf8 = ValidUtf8(s);
    for (unsigned char c : s) {
        switch (c) {
            case '<': fBuf += "&lt;"; break;
            case '>': fBuf += "&gt;"; break;
            case '&': fBuf += "&amp;"; break;
            case '"': fBuf += "&quot;"; break;
            case '\'': fBuf += "&apos;"; break;
            default:
                if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') break;
                if (c >= 0x80 && !utf8) {
                    fBuf += static_cast<char>(0xC0 | (c >> 6));
                    fBuf += static_cast<char>(0x80 | (c & 0x3F));
                } else {
                    fBuf += static_cast<char>(c);
                }
        }
    }
    return *this;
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
// bit pattern as a hatch of its foreground colour over nothing.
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
    std::string c;
    PatternColor(2, o.color.fillFore, o.color.fillBack, c);
    return "hatch-" + c.substr(1);
}

void SvgCanvas::ClassAttr(const Object& o) {
    if (o.classId != 0) {
        fOut << " data-class=\"";
        fOut.Text(fHost.ClassName(o.classId)) << '"';
    }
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

void SvgCanvas::WriteObject(const Object& o, int depth) {
    const Kind& k = KindOf(o);
    if (!o.visible || k.Has(kNotDrawn)) return;
    // Members of a group come through here too: the buffer stays a chunk.
    fOut.MaybeFlush();
    if (k.svg && k.svg(*this, o, depth)) return;
    // No outline: the object's points as markers, else its box.
    std::vector<XCoordPt> pts = PointsOf(o);
    if (!pts.empty()) {
        Crosses(pts, o, depth);
    } else if (!o.rect.IsZero()) {
        Object box = o;
        box.type = kObjRect;
        WriteObject(box, depth);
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

bool SvgCanvas::ClaimLabel(const Extent& box) {
    if (placedDepth > 0) return true;
    const double area = (box.r - box.l) * (box.t - box.b);
    for (const Extent& e : fLabels) {
        const double w = std::min(box.r, e.r) - std::max(box.l, e.l), h = std::min(box.t, e.t) - std::max(box.b, e.b);
        if (w <= 0 || h <= 0) continue;
        // A third of the smaller of the two covered: they would read as one smudge.
        const double smaller = std::min(area, (e.r - e.l) * (e.t - e.b));
        if (w * h > smaller / 3) {
            ++labelsLeftOut;
            return false;
        }
    }
    fLabels.push_back(box);
    return true;
}

bool SvgOutline(SvgCanvas& c, const Object& o, int depth) {
    Path p = PathOf(o);
    if (p.Empty()) return false;
    c.WritePath(o, p, false, XCoordPt(0, 0), depth);
    return true;
}

}  // namespace standin
