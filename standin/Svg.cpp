#include "standin/Svg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "frame/Geometry.h"
#include "standin/DecimalText.h"
#include "standin/DrawingIO.h"
#include "standin/TextSupport.h"
#include "standin/Trim.h"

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

// Pattern 0 is none, 1 the background colour, 2 the foreground colour;
// the bit patterns above are shown as an even mix of the two.
bool PatternColor(int16_t pat, uint8_t fore, uint8_t back, std::string& out) {
    if (pat == 0) return false;
    Rgb f = PaletteColor(fore), b = PaletteColor(back);
    if (pat == 1) out = Hex(b);
    else if (pat == 2) out = Hex(f);
    else out = Hex(Rgb{static_cast<uint8_t>((f.r + b.r) / 2), static_cast<uint8_t>((f.g + b.g) / 2),
                       static_cast<uint8_t>((f.b + b.b) / 2)});
    return true;
}

class Out : public ChunkedOut {
public:
    explicit Out(std::ostream& os) : ChunkedOut(os) {}
    Out& operator<<(const char* s) {
        fBuf += s;
        return *this;
    }
    Out& operator<<(const std::string& s) {
        fBuf += s;
        return *this;
    }
    Out& operator<<(char c) {
        fBuf += c;
        return *this;
    }
    Out& Int(int64_t v) {
        AppendInt(v);
        return *this;
    }
    // Up to three decimals, no trailing zeros: enough for a plan view.
    Out& Num(double v) {
        AppendDecimal(fBuf, v, 3, true);
        return *this;
    }
    // XML text: the five special characters escaped, control characters
    // that XML cannot carry dropped, bytes that are not UTF-8 read as Latin-1.
    Out& Text(const std::string& s) {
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
};

struct Box {
    bool any = false;
    double l = 0, b = 0, r = 0, t = 0;
    void Add(double x, double y) {
        if (!any) {
            l = r = x;
            b = t = y;
            any = true;
            return;
        }
        l = std::min(l, x);
        r = std::max(r, x);
        b = std::min(b, y);
        t = std::max(t, y);
    }
};

class SvgWriter {
public:
    SvgWriter(const Host& host, std::ostream& os, const SvgOptions& opt) : fHost(host), fOut(os), fOpt(opt) {}

    void Write() {
        Box box = Extent();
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
        fOut << "</svg>\n";
        fOut.Flush();
    }

private:
    const Host& fHost;
    Out fOut;
    SvgOptions fOpt;
    double fUnitsPerPixel = 1;

    Box Extent() const {
        Box box;
        for (ObjectHandle l : fHost.Layers()) {
            const Object& layer = *fHost.Obj(l);
            if (!layer.visible) continue;
            for (ObjectHandle m = layer.firstMember; m; m = fHost.Obj(m)->next) {
                const Object& o = *fHost.Obj(m);
                if (!o.visible || !Drawn(o)) continue;
                CoordRect r = fHost.Bounds(m);
                if (o.IsContainer() && r.IsZero() && !o.firstMember) continue;
                box.Add(r.left, r.bottom);
                box.Add(r.right, r.top);
            }
        }
        return box;
    }

    static bool Drawn(const Object& o) {
        switch (o.type) {
            case kObjLayerRef:
            case kObjRecord:
            case kObjTextStyle:
            case kObjDataObject:
            case kObjSymbolDef:
            case kObjDrawingHeader:
            case kObjNone: return false;
            default: return true;
        }
    }

    // Line weights in mils: the usual 7 mils is one pixel of the picture,
    // and no line is thinner than three quarters of one.
    double StrokeWidth(int16_t mils) const { return std::max(0.75, mils / 7.0) * fUnitsPerPixel; }

    void Indent(int depth) {
        for (int i = 0; i < depth; ++i) fOut << ' ';
    }

    // Attributes that differ from the layer's defaults.
    void Style(const Object& o, bool fillable) {
        std::string c;
        if (!PatternColor(o.penPat, o.color.penFore, o.color.penBack, c)) fOut << " stroke=\"none\"";
        else if (c != "#000000") fOut << " stroke=\"" << c << '"';
        if (o.lineWeight != Object().lineWeight) {
            fOut << " stroke-width=\"";
            fOut.Num(StrokeWidth(o.lineWeight)) << '"';
        }
        if (fillable && PatternColor(o.fillPat, o.color.fillFore, o.color.fillBack, c)) fOut << " fill=\"" << c << '"';
        ClassAttr(o);
    }

    void ClassAttr(const Object& o) {
        if (o.classId != 0) {
            fOut << " data-class=\"";
            fOut.Text(fHost.ClassName(o.classId)) << '"';
        }
    }

    void Pt(double x, double y) {
        fOut.Num(x) << ' ';
        fOut.Num(-y);
    }

    // A path's parts as SVG path data; arcs stay exact elliptical arcs.
    void PathData(const Path& path, bool pieCentre, const XCoordPt& centre) {
        bool first = true;
        XCoordPt at(0, 0);
        if (pieCentre) {
            fOut << 'M';
            Pt(centre.x, centre.y);
            first = false;
            at = centre;
        }
        for (const PathPart& p : path.parts) {
            if (first || std::fabs(p.a.x - at.x) > 1e-6 || std::fabs(p.a.y - at.y) > 1e-6) {
                fOut << (first ? "M" : (pieCentre ? "L" : "M"));
                Pt(p.a.x, p.a.y);
                first = false;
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

    void Marker(const std::vector<XCoordPt>& pts, const Object& o, int depth) {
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

    std::vector<XCoordPt> PointsOf(const Object& o) {
        std::vector<XCoordPt> pts;
        for (const Vertex& v : o.verts) pts.push_back(XCoordPt(v.p.x, v.p.y));
        for (const CoordPt3& q : o.pts3) pts.push_back(XCoordPt(q.x, q.y));
        return pts;
    }

    void WriteText(const Object& o, int depth) {
        std::vector<std::string> lines(1);
        for (char c : o.text) {
            if (c == '\r' || c == '\n') lines.emplace_back();
            else lines.back() += c;
        }
        double l = std::min(o.rect.left, o.rect.right), t = std::max(o.rect.top, o.rect.bottom);
        double height = std::fabs(static_cast<double>(o.rect.top) - o.rect.bottom);
        double width = std::fabs(static_cast<double>(o.rect.right) - o.rect.left);
        size_t longest = 0;
        for (const std::string& line : lines) longest = std::max(longest, line.size());
        // The lines fill the block: its height shared among them, and the
        // longest no wider than the block at six tenths of the size a character.
        double size = height > 0 ? height / lines.size() : 12 * fUnitsPerPixel;
        if (width > 0 && longest > 0) size = std::min(size, width / (0.6 * longest));
        std::string c;
        if (!PatternColor(o.penPat == 0 ? 2 : o.penPat, o.color.penFore, o.color.penBack, c)) c = "#000000";
        Indent(depth);
        fOut << "<text x=\"";
        fOut.Num(l) << "\" y=\"";
        fOut.Num(-(t - size * 0.8)) << "\" font-family=\"sans-serif\" font-size=\"";
        fOut.Num(size) << "\" stroke=\"none\" fill=\"" << c << '"';
        ClassAttr(o);
        fOut << '>';
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines.size() == 1) {
                fOut.Text(lines[i]);
                break;
            }
            fOut << "<tspan x=\"";
            fOut.Num(l) << "\" y=\"";
            fOut.Num(-(t - size * (0.8 + static_cast<double>(i)))) << "\">";
            fOut.Text(lines[i]) << "</tspan>";
        }
        fOut << "</text>\n";
    }

    void WriteObject(const Object& o, int depth) {
        if (!o.visible || !Drawn(o)) return;
        switch (o.type) {
            case kObjGroup: {
                Indent(depth);
                fOut << "<g";
                ClassAttr(o);
                fOut << ">\n";
                for (ObjectHandle m = o.firstMember; m; m = fHost.Obj(m)->next) WriteObject(*fHost.Obj(m), depth + 1);
                Indent(depth);
                fOut << "</g>\n";
                return;
            }
            case kObjLine:
                if (o.verts.size() == 2 && o.verts[0].p != o.verts[1].p) {
                    Indent(depth);
                    fOut << "<line x1=\"";
                    fOut.Int(o.verts[0].p.x) << "\" y1=\"";
                    fOut.Int(-static_cast<int64_t>(o.verts[0].p.y)) << "\" x2=\"";
                    fOut.Int(o.verts[1].p.x) << "\" y2=\"";
                    fOut.Int(-static_cast<int64_t>(o.verts[1].p.y)) << '"';
                    Style(o, false);
                    fOut << "/>\n";
                    return;
                }
                break;
            case kObjRect: {
                int64_t l = std::min(o.rect.left, o.rect.right), r = std::max(o.rect.left, o.rect.right);
                int64_t b = std::min(o.rect.top, o.rect.bottom), t = std::max(o.rect.top, o.rect.bottom);
                Indent(depth);
                fOut << "<rect x=\"";
                fOut.Int(l) << "\" y=\"";
                fOut.Int(-t) << "\" width=\"";
                fOut.Int(r - l) << "\" height=\"";
                fOut.Int(t - b) << '"';
                Style(o, true);
                fOut << "/>\n";
                return;
            }
            case kObjOval: {
                double cx = (o.rect.left + static_cast<double>(o.rect.right)) / 2;
                double cy = (o.rect.top + static_cast<double>(o.rect.bottom)) / 2;
                Indent(depth);
                fOut << "<ellipse cx=\"";
                fOut.Num(cx) << "\" cy=\"";
                fOut.Num(-cy) << "\" rx=\"";
                fOut.Num(std::fabs(o.rect.right - static_cast<double>(o.rect.left)) / 2) << "\" ry=\"";
                fOut.Num(std::fabs(o.rect.top - static_cast<double>(o.rect.bottom)) / 2) << '"';
                Style(o, true);
                fOut << "/>\n";
                return;
            }
            case kObjText: WriteText(o, depth); return;
            case kObjSymbol: {
                // A symbol is shown by its box and the definition's name.
                Indent(depth);
                fOut << "<g";
                ClassAttr(o);
                fOut << "><rect x=\"";
                int64_t l = std::min(o.rect.left, o.rect.right), r = std::max(o.rect.left, o.rect.right);
                int64_t b = std::min(o.rect.top, o.rect.bottom), t = std::max(o.rect.top, o.rect.bottom);
                fOut.Int(l) << "\" y=\"";
                fOut.Int(-t) << "\" width=\"";
                fOut.Int(r - l) << "\" height=\"";
                fOut.Int(t - b) << "\" stroke-dasharray=\"";
                fOut.Num(4 * fUnitsPerPixel) << '"';
                Style(o, true);
                fOut << "/>";
                const Object* def = fHost.Obj(o.definition);
                std::string name = def ? def->name : o.name;
                if (!name.empty()) {
                    fOut << "<text x=\"";
                    fOut.Num(static_cast<double>(l)) << "\" y=\"";
                    fOut.Num(-static_cast<double>(b)) << "\" font-family=\"sans-serif\" font-size=\"";
                    fOut.Num(10 * fUnitsPerPixel) << "\" stroke=\"none\" fill=\"#000000\">";
                    fOut.Text(name) << "</text>";
                }
                fOut << "</g>\n";
                return;
            }
            case kObjQuarterArc: {
                PathPart e = QuarterArcPart(o);
                if (e.rx > 0 && e.ry > 0) {
                    Path p;
                    p.parts.push_back(e);
                    WritePath(o, p, o.fillPat != 0, e.c, depth);
                    return;
                }
                break;
            }
            case kObjPoly3D: {
                Object plan;
                plan.type = kObjPolyline;
                plan.closed = o.closed;
                for (const CoordPt3& q : o.pts3) plan.verts.push_back(Vertex{CoordPt(q.x, q.y)});
                Path p = PathOf(plan);
                if (!p.Empty()) {
                    WritePath(o, p, false, XCoordPt(0, 0), depth);
                    return;
                }
                break;
            }
            case kObjWall: {
                // The centre line, then what stands in the wall.
                Object line;
                line.type = kObjLine;
                line.verts = o.verts;
                if (line.verts.size() > 2) line.verts.resize(2);
                Path p = PathOf(line);
                if (!p.Empty()) WritePath(o, p, false, XCoordPt(0, 0), depth);
                else if (!o.verts.empty()) Marker(PointsOf(o), o, depth);
                for (ObjectHandle m = o.firstMember; m; m = fHost.Obj(m)->next) WriteObject(*fHost.Obj(m), depth);
                return;
            }
            default: {
                Path p = PathOf(o);
                if (!p.Empty()) {
                    XCoordPt c((o.rect.left + static_cast<double>(o.rect.right)) / 2,
                               (o.rect.top + static_cast<double>(o.rect.bottom)) / 2);
                    WritePath(o, p, o.type == kObjArc && o.fillPat != 0, c, depth);
                    return;
                }
                break;
            }
        }
        // No outline: the object's points as markers, else its box.
        std::vector<XCoordPt> pts = PointsOf(o);
        if (!pts.empty()) {
            Marker(pts, o, depth);
        } else if (!o.rect.IsZero()) {
            Object box = o;
            box.type = kObjRect;
            WriteObject(box, depth);
        }
    }

    static bool Polyshape(int16_t type) {
        return type == kObjPolygon || type == kObjPolyVariant || type == kObjPolyline;
    }

    void WritePath(const Object& o, const Path& p, bool pie, const XCoordPt& centre, int depth) {
        Indent(depth);
        fOut << "<path d=\"";
        PathData(p, pie, centre);
        // A polyshape's holes are polyshapes attached to it: part of its outline.
        bool holes = false;
        if (Polyshape(o.type))
            for (ObjectHandle a = o.firstAux; a; a = fHost.Obj(a)->next) {
                const Object& h = *fHost.Obj(a);
                if (!Polyshape(h.type)) continue;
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
};

}  // namespace

void WriteSvg(const Host& host, std::ostream& out, const SvgOptions& options) {
    SvgWriter(host, out, options).Write();
}

bool WriteSvgFile(const Host& host, const std::string& path, std::string& error, const SvgOptions& options) {
    return WriteFileAtomically(path, [&](std::ostream& os) { WriteSvg(host, os, options); }, error);
}

}  // namespace standin
