#include "standin/runner/IsoSvg.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <unordered_set>
#include <vector>

#include "geometry/CoordMath.h"
#include "standin/document/SvgCanvas.h"
#include "standin/document/kinds/Kind.h"
#include "standin/runner/DrawingIO.h"

namespace standin {
namespace {

// What the picture shows: objects of 3D points, each a polygon or a locus.
bool IsIso(const Object& o) { return KindOf(o).Has(kThreeD); }
bool IsLocus(const Object& o) { return KindOf(o).Has(kPointLike); }  // of the 3D objects

// Every visible 3D polygon and locus of the visible layers, groups walked
// into, in drawing order, until `fn` gives false. The member links are
// walked themselves: a layer of millions copied into a list first, for each
// of the picture's passes, cost more than the walk.
template <typename Fn>
void WalkIso(const Host& host, Fn fn) {
    const Document& doc = host.Doc();
    std::vector<ObjectHandle> resume;  // where each group walked into was left
    for (ObjectHandle l : doc.Layers()) {
        const Object& layer = *doc.Obj(l);
        if (!layer.visible) continue;
        ObjectHandle h = layer.firstMember;
        while (h || !resume.empty()) {
            if (!h) {
                h = resume.back();
                resume.pop_back();
                continue;
            }
            const Object& o = *doc.Obj(h);
            h = o.next;
            if (!o.visible) continue;
            if (IsIso(o) && !o.pts3.empty() && !fn(o)) return;
            if (KindOf(o).Has(kHitThroughMembers)) {
                resume.push_back(h);
                h = o.firstMember;
            }
        }
    }
}

template <typename Fn>
void ForEachIso(const Host& host, Fn fn) {
    WalkIso(host, [&](const Object& o) {
        fn(o);
        return true;
    });
}

// A 3D point as a set member: the corners loci are left out on.
struct CornerHash {
    size_t operator()(const CoordPt3& p) const {
        uint64_t h = static_cast<uint32_t>(p.x);
        h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(p.y);
        h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(p.z);
        return static_cast<size_t>(h ^ (h >> 29));
    }
};
struct CornerEqual {
    bool operator()(const CoordPt3& a, const CoordPt3& b) const { return a.x == b.x && a.y == b.y && a.z == b.z; }
};
using Corners = std::unordered_set<CoordPt3, CornerHash, CornerEqual>;

}  // namespace

IsoPt IsoProject(const CoordPt3& p, double exaggeration) {
    const double c = std::cos(kPi / 6), s = std::sin(kPi / 6);
    double x = p.x, y = p.y, z = p.z * exaggeration;
    return IsoPt{(x - y) * c, (x + y) * s + z};
}

bool HasIsoContent(const Host& host) {
    bool any = false;
    WalkIso(host, [&](const Object&) {
        any = true;
        return false;  // one is enough
    });
    return any;
}

double IsoExaggeration(const Host& host) {
    Extent plan;
    double low = 0, high = 0;
    bool any = false;
    ForEachIso(host, [&](const Object& o) {
        for (const CoordPt3& p : o.pts3) {
            plan.Add(XCoordPt(p.x, p.y));
            low = any ? std::min<double>(low, p.z) : p.z;
            high = any ? std::max<double>(high, p.z) : p.z;
            any = true;
        }
    });
    double extent = std::max(plan.r - plan.l, plan.t - plan.b), relief = high - low;
    if (!any || relief <= 0 || relief * 20 >= extent) return 1;
    double want = extent / 10 / relief;
    for (double decade = 1;; decade *= 10)
        for (double k : {2.0, 5.0, 10.0})
            if (k * decade >= want) return k * decade;
}

namespace {

// How the picture draws what it holds: many polygons merged into runs of
// paths, the loci without the points that are polygon corners (`corners`,
// empty when none are left out), thousands of loci as dots.
struct IsoStyle {
    bool merged = false;
    bool dots = false;
    Corners corners;
    bool Shown(const CoordPt3& p) const { return corners.empty() || !corners.count(p); }
};

IsoStyle StyleOf(const Host& host) {
    IsoStyle style;
    size_t loci = 0, polygons = 0;
    ForEachIso(host, [&](const Object& o) {
        if (IsLocus(o)) loci += o.pts3.size();
        else ++polygons;
    });
    style.merged = polygons >= kPolygonsMergedFrom;
    if (style.merged && loci) {
        ForEachIso(host, [&](const Object& o) {
            if (!IsLocus(o)) style.corners.insert(o.pts3.begin(), o.pts3.end());
        });
        loci = 0;
        ForEachIso(host, [&](const Object& o) {
            if (IsLocus(o))
                for (const CoordPt3& p : o.pts3) loci += !style.corners.count(p);
        });
    }
    // Thousands of survey points read as points beside the triangles, not as crosses.
    style.dots = loci > kLociAsDotsFrom;
    return style;
}

// The page round the projected drawing, with a margin: its top left corner,
// size and the drawing units per pixel of a picture `longSide` pixels long.
struct IsoPage {
    double l = 0, t = 0, w = 0, h = 0, upp = 0;
};

IsoPage PageOf(const Host& host, double lift, int longSide) {
    Extent box;
    ForEachIso(host, [&](const Object& o) {
        for (const CoordPt3& p : o.pts3) {
            IsoPt q = IsoProject(p, lift);
            box.Add(XCoordPt(q.x, q.y));
        }
    });
    if (!box.any) box.Add(XCoordPt(0, 0));
    double side = std::max(box.r - box.l, box.t - box.b);
    if (side <= 0) side = 20;
    double margin = side * 0.05;
    IsoPage page;
    page.l = box.l - margin;
    page.t = box.t + margin;
    page.w = box.r - box.l + 2 * margin;
    page.h = box.t - box.b + 2 * margin;
    if (page.w <= 2 * margin) page.w = side + 2 * margin;
    if (page.h <= 2 * margin) page.h = side + 2 * margin;
    page.upp = std::max(page.w, page.h) / std::max(longSide, 16);
    return page;
}

// The document's head, the page and the exaggeration note, and the opening
// of the drawing's group.
void WriteHead(SvgOut& out, const IsoPage& page, double lift) {
    const double l = page.l, t = page.t, w = page.w, h = page.h, upp = page.upp;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
    out.Num(std::max(1.0, std::round(w / upp))) << "\" height=\"";
    out.Num(std::max(1.0, std::round(h / upp))) << "\" viewBox=\"";
    out.Num(l) << ' ';
    out.Num(-t) << ' ';
    out.Num(w) << ' ';
    out.Num(h) << "\">\n";
    out << "<rect id=\"page\" x=\"";
    out.Num(l) << "\" y=\"";
    out.Num(-t) << "\" width=\"";
    out.Num(w) << "\" height=\"";
    out.Num(h) << "\" fill=\"#ffffff\" stroke=\"#c0c0c0\" stroke-width=\"";
    out.Num(upp) << "\"/>\n";
    if (lift != 1) {
        out << "<text id=\"exaggeration\" x=\"";
        out.Num(l + 8 * upp) << "\" y=\"";
        out.Num(-t + 20 * upp) << "\" font-family=\"sans-serif\" font-size=\"";
        out.Num(14 * upp) << "\" fill=\"#404040\">vertical exaggeration \u00d7";
        out.Num(lift) << "</text>\n";
    }
    out << "<g id=\"iso\" fill=\"none\" stroke=\"#000000\" stroke-width=\"";
    out.Num(upp) << "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
}

// A polygon as path data: through its projected points, closed or not.
void WriteOutline(SvgOut& out, const Object& o, double lift) {
    for (size_t i = 0; i < o.pts3.size(); ++i) {
        IsoPt q = IsoProject(o.pts3[i], lift);
        out << (i ? 'L' : 'M');
        out.Num(q.x) << ' ';
        out.Num(-q.y);
    }
    if (o.closed) out << 'Z';
}

// A locus's shown points as path data: a dot each, or a cross 8 pixels wide.
void WriteLocus(SvgOut& out, const Object& o, const IsoStyle& style, double lift, double upp) {
    for (const CoordPt3& p : o.pts3) {
        if (!style.Shown(p)) continue;
        IsoPt q = IsoProject(p, lift);
        if (style.dots) {
            out << 'M';
            out.Num(q.x) << ' ';
            out.Num(-q.y) << "h0";
            continue;
        }
        double s = 4 * upp;
        out << 'M';
        out.Num(q.x - s) << ' ';
        out.Num(-q.y) << 'h';
        out.Num(2 * s) << 'M';
        out.Num(q.x) << ' ';
        out.Num(-q.y - s) << 'v';
        out.Num(2 * s);
    }
}

}  // namespace

void WriteIsoSvg(const Host& host, std::ostream& os, int longSide) {
    const double lift = IsoExaggeration(host);
    const IsoStyle style = StyleOf(host);
    const IsoPage page = PageOf(host, lift, longSide);
    const double upp = page.upp;
    SvgOut out(os);
    WriteHead(out, page, lift);
    // A run of merged polygons of one colour is one path, left open until
    // the colour changes or something else is drawn.
    std::string run;
    auto endRun = [&] {
        if (run.empty()) return;
        out << '"';
        if (run != "#000000") out << " stroke=\"" << run << '"';
        out << "/>\n";
        run.clear();
    };
    ForEachIso(host, [&](const Object& o) {
        std::string colour;
        bool pen = PatternColor(o.penPat, o.color.penFore, o.color.penBack, colour);
        // A wireframe shows every edge: a polygon without a pen is drawn grey.
        if (!pen) colour = "#c0c0c0";
        if (style.merged && !IsLocus(o)) {
            if (run != colour) {
                endRun();
                out << " <path class=\"polygons\" d=\"";
                run = colour;
            }
            WriteOutline(out, o, lift);
            out.MaybeFlush();
            return;
        }
        endRun();
        const bool locus = IsLocus(o);
        if (locus && !std::any_of(o.pts3.begin(), o.pts3.end(), [&](const CoordPt3& p) { return style.Shown(p); }))
            return;
        out << " <path d=\"";
        if (locus) WriteLocus(out, o, style, lift, upp);
        else WriteOutline(out, o, lift);
        out << '"';
        if (colour != "#000000") out << " stroke=\"" << colour << '"';
        if (locus && style.dots) {
            out << " stroke-width=\"";
            out.Num(2 * upp) << '"';
        }
        out << "/>\n";
        out.MaybeFlush();
    });
    endRun();
    out << "</g>\n</svg>\n";
    out.Flush();
}

}  // namespace standin
