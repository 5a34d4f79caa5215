#include "standin/runner/Svg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>
#include <sstream>

#include "geometry/CoordMath.h"
#include "standin/document/SvgCanvas.h"
#include "standin/document/kinds/Kind.h"
#include "standin/document/kinds/LayerData.h"
#include "standin/runner/DrawingIO.h"
#include "standin/runner/IsoSvg.h"
#include "standin/toolbox/DecimalText.h"

namespace standin {

namespace {

const char kOverlayInk[] = "#2060e0";

class SvgWriter : public SvgCanvas {
public:
    SvgWriter(const Host& host, std::ostream& os, const SvgOptions& opt) : SvgCanvas(host.Doc(), os), fOpt(opt) {}

    Extent Framed() const {
        if (fOpt.alsoFramedHoldsAll) return fOpt.alsoFramed;
        Extent box = DrawingExtent();
        if (fOpt.alsoFramed.any) box.Add(fOpt.alsoFramed);
        return box;
    }

    void Write() {
        Extent box = Framed();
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
        fFrame = box;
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
        WriteMarkersAndHatches();
        if (fOpt.overlay) WritePreviews();

        // Counted only as far as the threshold: a walk of every object
        // costs a cache miss each in a drawing of millions.
        size_t loci = 0;
        for (ObjectHandle l : fHost.Layers())
            for (ObjectHandle m = fHost.Obj(l)->firstMember; m && loci <= kLociAsDotsFrom; m = fHost.Obj(m)->next)
                if (const Object& o = *fHost.Obj(m); KindOf(o).Has(kPointLike)) loci += o.verts.size() + o.pts3.size();
        lociAsDots = loci > kLociAsDotsFrom;
        joinPaths = fHost.ObjectCount() >= kPathsJoinedFrom;

        int n = 0;
        for (ObjectHandle l : fHost.Layers()) {
            const Object& layer = *fHost.Obj(l);
            fOut << "<g id=\"layer-";
            fOut.Int(++n) << "\" data-name=\"";
            fOut.Text(layer.name) << "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"";
            fOut.Num(StrokeWidth(Object().lineWeight)) << "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
            if (!layer.visible) fOut << " display=\"none\"";
            fOut << ">\n";
            const bool outlined = fOpt.overlay && layer.visible;
            for (ObjectHandle m = layer.firstMember; m; m = fHost.Obj(m)->next) {
                const Object& o = *fHost.Obj(m);
                WriteObject(o, 1);
                if (outlined) NoteSelected(o);
                fOut.MaybeFlush();
            }
            fOut << "</g>\n";
        }
        if (labelsLeftOut > 0) {
            fOut << "<text id=\"labels-left-out\" x=\"";
            fOut.Num(box.l + 8 * fUnitsPerPixel) << "\" y=\"";
            fOut.Num(-box.b - 8 * fUnitsPerPixel) << "\" font-family=\"sans-serif\" font-size=\"";
            fOut.Num(11 * fUnitsPerPixel) << "\" fill=\"#808080\">";
            fOut.Int(static_cast<int64_t>(labelsLeftOut)) << " text(s) left out where they covered another</text>\n";
        }
        if (symbolsBoxed > 0) {
            fOut << "<text id=\"symbols-boxed\" x=\"";
            fOut.Num(box.l + 8 * fUnitsPerPixel) << "\" y=\"";
            fOut.Num(-box.b - 22 * fUnitsPerPixel) << "\" font-family=\"sans-serif\" font-size=\"";
            fOut.Num(11 * fUnitsPerPixel) << "\" fill=\"#808080\">";
            fOut.Int(static_cast<int64_t>(symbolsBoxed)) << " symbol(s) drawn as their box: symbols within symbols past what one picture shows</text>\n";
        }
        if (fOpt.overlay) WriteOverlay();
        WriteSheet();
        fOut << "</svg>\n";
        fOut.Flush();
    }

private:
    SvgOptions fOpt;
    Extent fFrame;  // the picture's frame, margins included

    // The object's bounds and those of the members it draws beside them
    // (the symbols standing in a wall, whose swings reach past its faces).
    void AddDrawn(const Object& o, Extent& box) const {
        CoordRect r;
        if (!o.visible || KindOf(o).Has(kNotDrawn) || !BoundsOf(fHost, o, r)) return;
        box.Add(XCoordPt(r.left, r.bottom));
        box.Add(XCoordPt(r.right, r.top));
        if (!KindOf(o).Has(kHoldsMembers))
            for (ObjectHandle m = o.firstMember; m; m = fHost.Obj(m)->next) AddDrawn(*fHost.Obj(m), box);
    }

    Extent DrawingExtent() const {
        Extent box;
        for (ObjectHandle l : fHost.Layers()) {
            const Object& layer = *fHost.Obj(l);
            if (!layer.visible) continue;
            for (ObjectHandle m = layer.firstMember; m; m = fHost.Obj(m)->next) {
                const Object& o = *fHost.Obj(m);
                AddDrawn(o, box);
            }
        }
        if (fOpt.overlay)
            for (const ToolResult& t : fOpt.results)
                for (const Drawn& d : t.shapes) {
                    box.Add(XCoordPt(d.kind == Drawn::Line ? d.a.x : d.r.left, d.kind == Drawn::Line ? d.a.y : d.r.top));
                    box.Add(XCoordPt(d.kind == Drawn::Line ? d.b.x : d.r.right, d.kind == Drawn::Line ? d.b.y : d.r.bottom));
                }
        if (fHost.sheet.shown) box.Add(XCoordPt(fHost.sheet.userOrigin.x, fHost.sheet.userOrigin.y));
        if (fHost.sheet.shown)
            for (double ratio : SheetRatios()) {
                Extent page = PageExtent(ratio), window = WindowExtent(ratio);
                box.Add(page);
                box.Add(window);
            }
        return box;
    }

    // ---- what the tools showed and what is left selected, thin and blue,
    // in drawing units like everything else. The previews go beneath the
    // drawing and dashed: where a tool made what it showed, the result is
    // what is seen, and where it made something else, both are.
    void WritePreviews() {
        if (std::none_of(fOpt.results.begin(), fOpt.results.end(), [](const ToolResult& r) { return !r.shapes.empty(); }))
            return;
        fOut << "<g id=\"tool-previews\" fill=\"none\" stroke=\"" << kOverlayInk << "\" stroke-width=\"";
        fOut.Num(fUnitsPerPixel) << "\" stroke-dasharray=\"";
        fOut.Num(5 * fUnitsPerPixel) << ' ';
        fOut.Num(3 * fUnitsPerPixel) << "\">\n";
        for (const ToolResult& r : fOpt.results) {
            if (r.shapes.empty()) continue;
            fOut << " <g class=\"tool-use\" data-name=\"";
            fOut.Text(r.tool) << "\">\n";
            for (const Drawn& d : r.shapes) Shape(d);
            fOut << " </g>\n";
        }
        fOut << "</g>\n";
    }

    // The data bar's texts and the selection, over the drawing.
    void WriteOverlay() {
        fOut << "<g id=\"tool-results\" fill=\"none\" stroke=\"" << kOverlayInk << "\" stroke-width=\"";
        fOut.Num(fUnitsPerPixel) << "\">\n";
        std::vector<Extent> texts, objects;
        if (std::any_of(fOpt.results.begin(), fOpt.results.end(), [](const ToolResult& r) { return !r.dataBar.empty(); }))
            objects = ObjectBoxes();
        for (const ToolResult& r : fOpt.results) {
            if (r.dataBar.empty()) continue;
            fOut << " <g class=\"tool-use\" data-name=\"";
            fOut.Text(r.tool) << "\">\n";
            DataBarText(r, texts, objects);
            fOut << " </g>\n";
        }
        for (const Object* o : fSelected) SelectedBox(*o);
        fOut << "</g>\n";
    }

    // The objects of visible layers left selected (a wall's symbols apart),
    // in drawing order, noted on the walk that draws them: the overlay does
    // not walk a drawing of millions again.
    std::vector<const Object*> fSelected;
    void NoteSelected(const Object& o) {
        if (o.selected) fSelected.push_back(&o);
        if (KindOf(o).Has(kSelectableMembers))
            for (ObjectHandle w = o.firstMember; w; w = fHost.Obj(w)->next)
                if (fHost.Obj(w)->selected) fSelected.push_back(fHost.Obj(w));
    }

    // The boxes of the visible top-level objects, a wall's and each of the
    // symbols standing in it apart, for the data bar's texts to keep off;
    // none in a drawing too large to search them for every text.
    std::vector<Extent> ObjectBoxes() const {
        std::vector<Extent> out;
        if (fHost.ObjectCount() > kObjectsAvoidedUpTo) return out;
        auto add = [&](const Object& o) {
            CoordRect r;
            if (!o.visible || KindOf(o).Has(kNotDrawn) || !BoundsOf(fHost, o, r)) return;
            Extent e;
            e.Add(XCoordPt(r.left, r.bottom));
            e.Add(XCoordPt(r.right, r.top));
            out.push_back(e);
        };
        for (ObjectHandle l : fHost.Layers()) {
            if (!fHost.Obj(l)->visible) continue;
            for (ObjectHandle m = fHost.Obj(l)->firstMember; m; m = fHost.Obj(m)->next) {
                const Object& o = *fHost.Obj(m);
                add(o);
                if (KindOf(o).Has(kSelectableMembers))
                    for (ObjectHandle w = o.firstMember; w; w = fHost.Obj(w)->next) add(*fHost.Obj(w));
            }
        }
        return out;
    }
    static constexpr size_t kObjectsAvoidedUpTo = 20000;
    static constexpr int kLinesOut = 4;

    // The data bar's text beside the click: above or below it, to its right
    // or left, a line or more further out (up to kLinesOut), wherever it lies
    // inside the frame, covers no earlier text and the fewest objects (the
    // nearest such place, above and to the right first); further out only
    // to keep off the earlier texts. It is slid into the frame where neither
    // side has room, and made smaller where the frame is narrower than the
    // text. Its width is reckoned at 0.6 of the font size a character.
    void DataBarText(const ToolResult& r, std::vector<Extent>& texts, const std::vector<Extent>& objects) {
        const double gap = 6 * fUnitsPerPixel;
        double size = 12 * fUnitsPerPixel;
        size_t chars = 0;
        for (unsigned char c : r.dataBar) chars += (c & 0xC0) != 0x80;
        const double room = fFrame.r - fFrame.l - 2 * gap;
        if (chars > 0 && 0.6 * size * static_cast<double>(chars) > room)
            size = std::max(room, 0.0) / (0.6 * static_cast<double>(chars));
        const double width = 0.6 * size * static_cast<double>(chars);
        // From the baseline: descenders a fifth of the size below, capitals 0.8 above.
        const double lowest = fFrame.b + 0.2 * size, highest = fFrame.t - 0.8 * size;
        // A side without room is taken only where the other has none either.
        const bool rightFits = r.at.x + gap + width <= fFrame.r, leftFits = r.at.x - gap - width >= fFrame.l;
        auto overlaps = [](const Extent& a, const Extent& b) { return a.l < b.r && b.l < a.r && a.b < b.t && b.b < a.t; };
        Extent best;
        bool bestLeftward = false;
        size_t bestCovered = SIZE_MAX;
        for (int lines = 0; lines < 50 && bestCovered > 0; ++lines) {
            bool inside = false;
            for (int below = 0; below < 2; ++below) {
                const double base = below ? r.at.y - gap - 0.8 * size - 1.25 * size * lines
                                          : r.at.y + gap + 1.25 * size * lines;
                if (base < lowest || base > highest) continue;
                inside = true;
                for (int leftward = 0; leftward < 2; ++leftward) {
                    if (leftward ? !leftFits && rightFits : !rightFits && leftFits) continue;
                    Extent box;
                    box.any = true;
                    box.l = leftward ? r.at.x - gap - width : r.at.x + gap;
                    box.l = std::max(fFrame.l + gap, std::min(box.l, fFrame.r - gap - width));
                    box.r = box.l + width;
                    box.b = base - 0.2 * size;
                    box.t = base + 0.8 * size;
                    if (std::any_of(texts.begin(), texts.end(), [&](const Extent& e) { return overlaps(e, box); }))
                        continue;
                    // Past a few lines out, only a place free of the other texts.
                    const size_t covered =
                        lines > kLinesOut ? objects.size() + 1
                                          : static_cast<size_t>(std::count_if(objects.begin(), objects.end(), [&](const Extent& e) {
                                                return overlaps(e, box);
                                            }));
                    if (covered < bestCovered) {
                        best = box;
                        bestLeftward = leftward;
                        bestCovered = covered;
                    }
                }
            }
            if (!inside && lines > 0) break;
        }
        if (!best.any) {
            // Nowhere free of the other texts: beside the click, inside the frame.
            best.any = true;
            best.l = std::max(fFrame.l + gap, std::min(r.at.x + gap, fFrame.r - gap - width));
            best.r = best.l + width;
            const double base = std::max(lowest, std::min(r.at.y + gap, highest));
            best.b = base - 0.2 * size;
            best.t = base + 0.8 * size;
            bestLeftward = false;
        }
        texts.push_back(best);
        fOut << "  <text x=\"";
        fOut.Num(bestLeftward ? best.r : best.l) << "\" y=\"";
        fOut.Num(-(best.b + 0.2 * size)) << "\"";
        if (bestLeftward) fOut << " text-anchor=\"end\"";
        fOut << " font-family=\"sans-serif\" font-size=\"";
        fOut.Num(size) << "\" stroke=\"none\" fill=\"" << kOverlayInk << "\">";
        fOut.Text(r.dataBar) << "</text>\n";
    }

    void Shape(const Drawn& d) {
        fOut << "  <path d=\"";
        if (d.kind == Drawn::Line) {
            fOut << 'M';
            Pt(d.a.x, d.a.y);
            fOut << 'L';
            Pt(d.b.x, d.b.y);
        } else if (d.kind == Drawn::Rect) {
            fOut << 'M';
            Pt(d.r.left, d.r.top);
            fOut << 'H';
            fOut.Num(d.r.right) << 'V';
            fOut.Num(-double(d.r.bottom)) << 'H';
            fOut.Num(d.r.left) << 'Z';
        } else {
            // Angles in degrees counter-clockwise from east, as the host draws them.
            double cx = (double(d.r.left) + d.r.right) / 2, cy = (double(d.r.top) + d.r.bottom) / 2;
            double rx = std::fabs(double(d.r.right) - d.r.left) / 2, ry = std::fabs(double(d.r.top) - d.r.bottom) / 2;
            double sweep = std::clamp(d.sweep, -359.999, 359.999);
            double a0 = d.start * kPi / 180, a1 = (d.start + sweep) * kPi / 180;
            fOut << 'M';
            Pt(cx + rx * std::cos(a0), cy + ry * std::sin(a0));
            fOut << 'A';
            fOut.Num(rx) << ' ';
            fOut.Num(ry) << " 0 " << (std::fabs(sweep) > 180 ? '1' : '0') << ' ' << (sweep > 0 ? '0' : '1') << ' ';
            Pt(cx + rx * std::cos(a1), cy + ry * std::sin(a1));
        }
        fOut << "\"/>\n";
    }

    // A dashed box a few pixels outside the object's bounds.
    void SelectedBox(const Object& o) {
        CoordRect r;
        if (!o.selected || !o.visible || KindOf(o).Has(kNotDrawn) || !BoundsOf(fHost, o, r)) return;
        double g = 3 * fUnitsPerPixel;
        fOut << " <rect class=\"selected\" x=\"";
        fOut.Num(r.left - g) << "\" y=\"";
        fOut.Num(-double(r.top) - g) << "\" width=\"";
        fOut.Num(double(r.right) - r.left + 2 * g) << "\" height=\"";
        fOut.Num(double(r.top) - r.bottom + 2 * g) << "\" stroke-dasharray=\"";
        fOut.Num(4 * fUnitsPerPixel) << ' ';
        fOut.Num(3 * fUnitsPerPixel) << "\"";
        if (o.name.size()) {
            fOut << " data-name=\"";
            fOut.Text(o.name) << '"';
        }
        fOut << "/>\n";
    }

    // ---- the sheet: the page, the window and the user origin, in
    // current-layer coordinates; layers of another scale see the page and
    // the window scaled by their scale over the current layer's.
    double CurrentScale() const {
        const Object* l = fHost.Obj(fHost.CurrentLayer());
        return l && l->Data<LayerData>().scale > 0 ? l->Data<LayerData>().scale : 1.0;
    }

    // Layers of scales far apart (1e-300 and 1e300) would give a page beyond
    // what a picture's numbers hold: it is left out.
    std::vector<double> SheetRatios() const {
        std::vector<double> out;
        double s = CurrentScale();
        auto drawable = [](const Extent& e) {
            const double kFar = 1e300;
            return std::fabs(e.l) <= kFar && std::fabs(e.r) <= kFar && std::fabs(e.b) <= kFar && std::fabs(e.t) <= kFar;
        };
        auto add = [&](double r) {
            if (std::find(out.begin(), out.end(), r) == out.end() && drawable(PageExtent(r)) && drawable(WindowExtent(r)))
                out.push_back(r);
        };
        add(1.0);
        for (ObjectHandle l : fHost.Layers())
            add(fHost.Obj(l)->Data<LayerData>().scale > 0 ? fHost.Obj(l)->Data<LayerData>().scale / s : 1.0);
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
        double upp = fHost.view.UnitsPerPixel();
        double hw = fHost.view.ScreenWidth() / 2.0 * upp, hh = fHost.view.ScreenHeight() / 2.0 * upp;
        Extent e;
        e.Add(XCoordPt((fHost.view.centre.x - hw) * ratio, (fHost.view.centre.y - hh) * ratio));
        e.Add(XCoordPt((fHost.view.centre.x + hw) * ratio, (fHost.view.centre.y + hh) * ratio));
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
        if (!fHost.sheet.shown) return;
        fOut << "<g id=\"sheet\" fill=\"none\" stroke-width=\"";
        fOut.Num(fUnitsPerPixel) << "\">\n";
        for (double ratio : SheetRatios()) {
            SheetRect("page", PageExtent(ratio), ratio == 1.0 ? "#808080" : "#b8b8b8", false);
            SheetRect("window", WindowExtent(ratio), ratio == 1.0 ? "#3050c0" : "#90a0e0", true);
        }
        // The user origin: a cross 12 pixels wide.
        double a = 6 * fUnitsPerPixel;
        fOut << "<path class=\"origin\" stroke=\"#c03030\" d=\"M";
        Pt(fHost.sheet.userOrigin.x - a, fHost.sheet.userOrigin.y);
        fOut << "H";
        fOut.Num(fHost.sheet.userOrigin.x + a) << "M";
        Pt(fHost.sheet.userOrigin.x, fHost.sheet.userOrigin.y - a);
        fOut << "V";
        fOut.Num(-(fHost.sheet.userOrigin.y + a)) << "\"/>\n";
        fOut << "</g>\n";
    }

    // One marker per style, size, colour and end that the layers' lines use,
    // then one hatch per pair of fill colours that a bit-pattern fill uses,
    // symbol definitions' objects among them. Both from one walk down from
    // the header, which holds the layers and the definitions: a drawing of
    // millions is walked once. A marker's and a hatch's id say all they
    // draw, so which object asks first makes no difference.
    void WriteMarkersAndHatches() {
        struct Marker {
            ArrowHeads a;
            std::string color;
            bool atStart;
        };
        struct Colours {
            std::string fore, back;
        };
        std::map<std::string, Marker> markers;
        std::map<std::string, Colours> hatches;
        auto look = [&](const Object& o, bool inLayer) {
            std::string pen;
            if (inLayer && o.arrows.Any() && PenColor(o, pen)) {
                if (o.arrows.atStart) markers.emplace(ArrowMarker(o, true), Marker{o.arrows, pen, true});
                if (o.arrows.atEnd) markers.emplace(ArrowMarker(o, false), Marker{o.arrows, pen, false});
            }
            Colours c;
            if (o.fillPat > 2 && PatternColor(2, o.color.fillFore, o.color.fillBack, c.fore) &&
                PatternColor(1, o.color.fillFore, o.color.fillBack, c.back))
                hatches.emplace(HatchId(o), c);
        };
        // Each list is read in its order; only the containers in it wait
        // on the stack, not the million plain objects of a layer.
        struct Held {
            const Object* o;
            bool inLayer;  // a layer, or in one: its lines' markers count
        };
        const Object* header = fHost.Obj(fHost.Header());
        if (!header) return;
        look(*header, false);
        std::vector<Held> stack{{header, false}};
        while (!stack.empty()) {
            const Held at = stack.back();
            stack.pop_back();
            for (ObjectHandle m = at.o->firstMember; m; m = fHost.Obj(m)->next) {
                const Object& o = *fHost.Obj(m);
                const bool inLayer = at.inLayer || (at.o == header && o.type == kObjLayer);
                look(o, inLayer);
                if (o.firstMember) stack.push_back(Held{&o, inLayer});
            }
        }
        if (!markers.empty()) {
            fOut << "<defs>\n";
            for (const auto& [id, w] : markers) {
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
        if (hatches.empty()) return;
        double step = 6 * fUnitsPerPixel;
        fOut << "<defs>\n";
        for (const auto& [id, c] : hatches) {
            fOut << "<pattern id=\"" << id << "\" patternUnits=\"userSpaceOnUse\" width=\"";
            fOut.Num(step) << "\" height=\"";
            fOut.Num(step) << "\" patternTransform=\"rotate(45)\"><rect width=\"";
            fOut.Num(step) << "\" height=\"";
            fOut.Num(step) << "\" fill=\"" << c.back << "\" fill-opacity=\"" << kHatchTint << "\"/><path d=\"M0 0V";
            fOut.Num(step) << "\" stroke=\"" << c.fore << "\" stroke-width=\"";
            fOut.Num(fUnitsPerPixel) << "\"/></pattern>\n";
        }
        fOut << "</defs>\n";
    }

    // An arrowhead's length on the picture: a few pixels a step of its size.
    double ArrowLength(const ArrowHeads& a) const { return (4 + 2 * std::max<int16_t>(a.size, 1)) * fUnitsPerPixel; }

};

}  // namespace

Extent PictureExtent(const Host& host, const SvgOptions& options) {
    std::ostringstream none;
    return SvgWriter(host, none, options).Framed();
}

void WriteSvg(const Host& host, std::ostream& out, const SvgOptions& options) {
    SvgWriter(host, out, options).Write();
}

bool WriteSvgFile(const Host& host, const std::string& path, std::string& error, const SvgOptions& options) {
    return WriteFileAtomically(path, [&](std::ostream& os) { WriteSvg(host, os, options); }, error);
}

}  // namespace standin
