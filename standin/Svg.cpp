#include "standin/Svg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>

#include "frame/Geometry.h"
#include "standin/DecimalText.h"
#include "standin/DrawingIO.h"
#include "standin/SvgCanvas.h"
#include "standin/kinds/Kind.h"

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

namespace {

class SvgWriter : public SvgCanvas {
public:
    SvgWriter(const Host& host, std::ostream& os, const SvgOptions& opt) : SvgCanvas(host, os), fOpt(opt) {}

    void Write() {
        Extent box = DrawingExtent();
        double w = box.r - box.l, h = box.t - box.b;
        double side = std::max(w, h);
        if (!box.any || side <= 0) {
            // Nothing, or a single point: a small square around it.
            double cx = box.any ? box.l : 0, cy = box.any ? box.b : 0;
            box.l = cx - 10;
            box.r = cx + 10;
            box.b = cy - 10;
            box.t = cy + 10;
            side = 20;
        }
        double margin = side * 0.05;
        box.l -= margin;
        box.r += margin;
        box.b -= margin;
        box.t += margin;
        w = box.r - box.l;
        h = box.t - box.b;
        double longSide = std::max(fOpt.longSide, 16);
        fUnitsPerPixel = std::max(w, h) / longSide;
        double pw = std::max(1.0, std::round(w / fUnitsPerPixel)), ph = std::max(1.0, std::round(h / fUnitsPerPixel));

        fOut << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
        fOut.Num(pw) << "\" height=\"";
        fOut.Num(ph) << "\" viewBox=\"";
        // The drawing's y grows upwards: every y is written negated.
        fOut.Num(box.l) << ' ';
        fOut.Num(-box.t) << ' ';
        fOut.Num(w) << ' ';
        fOut.Num(h) << "\">\n";
        fOut << "<rect id=\"page\" x=\"";
        fOut.Num(box.l) << "\" y=\"";
        fOut.Num(-box.t) << "\" width=\"";
        fOut.Num(w) << "\" height=\"";
        fOut.Num(h) << "\" fill=\"#ffffff\" stroke=\"#c0c0c0\" stroke-width=\"";
        fOut.Num(fUnitsPerPixel) << "\"/>\n";
        WriteArrowMarkers();

        int n = 0;
        for (ObjectHandle l : fHost.Layers()) {
            const Object& layer = *fHost.Obj(l);
            fOut << "<g id=\"layer-";
            fOut.Int(++n) << "\" data-name=\"";
            fOut.Text(layer.name) << "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"";
            fOut.Num(StrokeWidth(Object().lineWeight)) << "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
            if (!layer.visible) fOut << " display=\"none\"";
            fOut << ">\n";
            for (ObjectHandle m = layer.firstMember; m; m = fHost.Obj(m)->next) {
                WriteObject(*fHost.Obj(m), 1);
                fOut.MaybeFlush();
            }
            fOut << "</g>\n";
        }
        WriteSheet();
        fOut << "</svg>\n";
        fOut.Flush();
    }

private:
    SvgOptions fOpt;

    Extent DrawingExtent() const {
        Extent box;
        for (ObjectHandle l : fHost.Layers()) {
            const Object& layer = *fHost.Obj(l);
            if (!layer.visible) continue;
            for (ObjectHandle m = layer.firstMember; m; m = fHost.Obj(m)->next) {
                const Object& o = *fHost.Obj(m);
                CoordRect r;
                if (!o.visible || KindOf(o).Has(kNotDrawn) || !BoundsOf(fHost, o, r)) continue;
                box.Add(XCoordPt(r.left, r.bottom));
                box.Add(XCoordPt(r.right, r.top));
            }
        }
        if (fHost.sheetShown) box.Add(XCoordPt(fHost.userOrigin.x, fHost.userOrigin.y));
        if (fHost.sheetShown)
            for (double ratio : SheetRatios()) {
                Extent page = PageExtent(ratio), window = WindowExtent(ratio);
                box.Add(page);
                box.Add(window);
            }
        return box;
    }

    // ---- the sheet: the page, the window and the user origin, in
    // current-layer coordinates; layers of another scale see the page and
    // the window scaled by their scale over the current layer's.
    double CurrentScale() const {
        const Object* l = fHost.Obj(fHost.CurrentLayer());
        return l && l->scale > 0 ? l->scale : 1.0;
    }

    std::vector<double> SheetRatios() const {
        std::vector<double> out{1.0};
        double s = CurrentScale();
        for (ObjectHandle l : fHost.Layers()) {
            double r = fHost.Obj(l)->scale > 0 ? fHost.Obj(l)->scale / s : 1.0;
            if (std::find(out.begin(), out.end(), r) == out.end()) out.push_back(r);
        }
        return out;
    }

    Extent PageExtent(double ratio) const {
        CoordRect p = fHost.PageBounds();
        double k = CurrentScale() * ratio;
        Extent e;
        e.Add(XCoordPt(p.left * k, p.bottom * k));
        e.Add(XCoordPt(p.right * k, p.top * k));
        return e;
    }

    Extent WindowExtent(double ratio) const {
        double upp = fHost.viewUnitsPerPixel > 0 ? fHost.viewUnitsPerPixel : 1;
        double hw = fHost.screenWidth / 2.0 * upp, hh = fHost.screenHeight / 2.0 * upp;
        Extent e;
        e.Add(XCoordPt((fHost.viewCentre.x - hw) * ratio, (fHost.viewCentre.y - hh) * ratio));
        e.Add(XCoordPt((fHost.viewCentre.x + hw) * ratio, (fHost.viewCentre.y + hh) * ratio));
        return e;
    }

    void SheetRect(const char* id, const Extent& e, const char* stroke, bool dashed) {
        fOut << "<rect class=\"" << id << "\" x=\"";
        fOut.Num(e.l) << "\" y=\"";
        fOut.Num(-e.t) << "\" width=\"";
        fOut.Num(e.r - e.l) << "\" height=\"";
        fOut.Num(e.t - e.b) << "\" stroke=\"" << stroke << "\"";
        if (dashed) {
            fOut << " stroke-dasharray=\"";
            fOut.Num(6 * fUnitsPerPixel) << ' ';
            fOut.Num(4 * fUnitsPerPixel) << "\"";
        }
        fOut << "/>\n";
    }

    void WriteSheet() {
        if (!fHost.sheetShown) return;
        fOut << "<g id=\"sheet\" fill=\"none\" stroke-width=\"";
        fOut.Num(fUnitsPerPixel) << "\">\n";
        for (double ratio : SheetRatios()) {
            SheetRect("page", PageExtent(ratio), ratio == 1.0 ? "#808080" : "#b8b8b8", false);
            SheetRect("window", WindowExtent(ratio), ratio == 1.0 ? "#3050c0" : "#90a0e0", true);
        }
        // The user origin: a cross 12 pixels wide.
        double a = 6 * fUnitsPerPixel;
        fOut << "<path class=\"origin\" stroke=\"#c03030\" d=\"M";
        Pt(fHost.userOrigin.x - a, fHost.userOrigin.y);
        fOut << "H";
        fOut.Num(fHost.userOrigin.x + a) << "M";
        Pt(fHost.userOrigin.x, fHost.userOrigin.y - a);
        fOut << "V";
        fOut.Num(-(fHost.userOrigin.y + a)) << "\"/>\n";
        fOut << "</g>\n";
    }

    // One marker per style, size, colour and end that the drawing's lines use.
    void WriteArrowMarkers() {
        struct Wanted {
            ArrowHeads a;
            std::string color;
            bool atStart;
        };
        std::map<std::string, Wanted> wanted;
        std::vector<ObjectHandle> stack;
        for (ObjectHandle l : fHost.Layers()) stack.push_back(l);
        while (!stack.empty()) {
            const Object& o = *fHost.Obj(stack.back());
            stack.pop_back();
            for (ObjectHandle m = o.firstMember; m; m = fHost.Obj(m)->next) stack.push_back(m);
            std::string c;
            if (!o.arrows.Any() || !PenColor(o, c)) continue;
            if (o.arrows.atStart) wanted.emplace(ArrowMarker(o, true), Wanted{o.arrows, c, true});
            if (o.arrows.atEnd) wanted.emplace(ArrowMarker(o, false), Wanted{o.arrows, c, false});
        }
        if (wanted.empty()) return;
        fOut << "<defs>\n";
        for (const auto& [id, w] : wanted) {
            // Drawn in a 10 by 10 box, the tip at the line's end.
            double length = ArrowLength(w.a);
            bool open = w.a.style == 2;
            fOut << "<marker id=\"" << id << "\" viewBox=\"0 0 10 10\" refX=\"" << (w.atStart ? "0" : "10")
                 << "\" refY=\"5\" markerUnits=\"userSpaceOnUse\" markerWidth=\"";
            fOut.Num(length) << "\" markerHeight=\"";
            fOut.Num(length) << "\" orient=\"auto\"><path d=\"" << (w.atStart ? "M10 0L0 5L10 10" : "M0 0L10 5L0 10")
                             << (open ? "\" fill=\"none\" stroke=\"" : "Z\" stroke=\"none\" fill=\"") << w.color
                             << "\"/></marker>\n";
        }
        fOut << "</defs>\n";
    }

    // An arrowhead's length on the picture: a few pixels a step of its size.
    double ArrowLength(const ArrowHeads& a) const { return (4 + 2 * std::max<int16_t>(a.size, 1)) * fUnitsPerPixel; }

};

}  // namespace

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
    if (o.lineWeight != Object().lineWeight) {
        fOut << " stroke-width=\"";
        fOut.Num(StrokeWidth(o.lineWeight)) << '"';
    }
    if (fillable && PatternColor(o.fillPat, o.color.fillFore, o.color.fillBack, c)) fOut << " fill=\"" << c << '"';
    ClassAttr(o);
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

void SvgCanvas::Crosses(const std::vector<XCoordPt>& pts, const Object& o, int depth) {
    double s = 4 * fUnitsPerPixel;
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

// Small enough that thousands of survey points stay points, not a pattern.
void SvgCanvas::Dots(const std::vector<XCoordPt>& pts, const Object& o, int depth) {
    std::string c;
    bool pen = PenColor(o, c);
    for (const XCoordPt& p : pts) {
        Indent(depth);
        fOut << "<circle cx=\"";
        fOut.Num(p.x) << "\" cy=\"";
        fOut.Num(-p.y) << "\" r=\"";
        fOut.Num(0.75 * fUnitsPerPixel) << "\" stroke=\"none\" fill=\"" << (pen ? c : std::string("none")) << '"';
        ClassAttr(o);
        fOut << "/>\n";
    }
}

void SvgCanvas::WriteObject(const Object& o, int depth) {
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
    Style(o, p.closed || pie);
    fOut << "/>\n";
}

bool SvgOutline(SvgCanvas& c, const Object& o, int depth) {
    Path p = PathOf(o);
    if (p.Empty()) return false;
    c.WritePath(o, p, false, XCoordPt(0, 0), depth);
    return true;
}

void WriteSvg(const Host& host, std::ostream& out, const SvgOptions& options) {
    SvgWriter(host, out, options).Write();
}

bool WriteSvgFile(const Host& host, const std::string& path, std::string& error, const SvgOptions& options) {
    return WriteFileAtomically(path, [&](std::ostream& os) { WriteSvg(host, os, options); }, error);
}

}  // namespace standin
