// Massprops driven through its main in the stand-in host, its results read
// back from the dialog and checked against closed forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "drafting/massprops/PropertiesDialog.h"
#include "standin/callbacks/Host.h"
#include "standin/callbacks/PlugIn.h"
#include "standin/document/kinds/ArcData.h"
#include "standin/document/kinds/QuarterArcData.h"
#include "standin/document/kinds/RoundRectData.h"
#include "standin/document/kinds/TextData.h"
#include "tests/support/menu_fixture.h"

using namespace standin;

namespace {

const double kPi = 3.141592653589793;

struct Expected {
    double area, cx, cy, ix, iy;
    double perimeter = -1;  // -1: not checked
};

// What the dialog showed, in drawing units.
struct Shown {
    double area = 0, perimeter = 0, cx = 0, cy = 0, ix = 0, iy = 0, rx = 0, ry = 0;
    double lx = 0, ly = 0, lrx = 0, lry = 0;
    bool locusRowsHidden = false;
};

// Relative to the larger of the two, so values near zero compare absolutely.
::testing::AssertionResult Near(const char* what, double got, double want, double rel) {
    const double tol = rel * std::max(1.0, std::fabs(want));
    if (std::fabs(got - want) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << ": got " << got << ", want " << want << " (within " << tol << ")";
}

void ExpectShown(const Shown& s, const Expected& e, double rel) {
    EXPECT_TRUE(Near("area", s.area, e.area, rel));
    EXPECT_TRUE(Near("centroid x", s.cx, e.cx, rel));
    EXPECT_TRUE(Near("centroid y", s.cy, e.cy, rel));
    EXPECT_TRUE(Near("Ix", s.ix, e.ix, rel));
    EXPECT_TRUE(Near("Iy", s.iy, e.iy, rel));
    EXPECT_TRUE(Near("radius of gyration x", s.rx, std::sqrt(e.ix / e.area), rel));
    EXPECT_TRUE(Near("radius of gyration y", s.ry, std::sqrt(e.iy / e.area), rel));
    if (e.perimeter >= 0) {
        EXPECT_TRUE(Near("perimeter", s.perimeter, e.perimeter, rel));
    }
}

Vertex V(int64_t x, int64_t y) { return Vertex{CoordPt(static_cast<int32_t>(x), static_cast<int32_t>(y))}; }

class MasspropsTest : public kttest::MenuFixture {
public:
    using kttest::MenuFixture::host;  // the case tables draw from outside

    MasspropsTest() : MenuFixture("Massprops") {}

    void SetUp() override {
        MenuFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(p->UserData(), nullptr);
        const int16_t initial = kSavedCurves;
        host.Variables().Set(55, &initial);
    }

    // ---- shapes, selected, in the current layer
    ObjectHandle Make(int16_t type) {
        ObjectHandle h = host.Doc().CreateInCurrentLayer(type);
        host.Doc().Obj(h)->selected = true;
        return h;
    }
    // A closed polygon or polyline; with an owner, a hole of it in no layer.
    ObjectHandle Closed(int16_t type, std::vector<Vertex> verts, ObjectHandle owner = 0) {
        ObjectHandle h = owner ? host.Doc().NewObject(type) : Make(type);
        host.Doc().Obj(h)->verts = std::move(verts);
        host.Doc().Obj(h)->closed = true;
        if (owner) host.Doc().AttachAux(h, owner);
        return h;
    }
    ObjectHandle Polygon(std::vector<Vertex> verts) { return Closed(kObjPolygon, std::move(verts)); }
    ObjectHandle Polyline(std::vector<Vertex> verts) { return Closed(kObjPolyline, std::move(verts)); }
    ObjectHandle Hole(ObjectHandle owner, std::vector<Vertex> verts) { return Closed(kObjPolyline, std::move(verts), owner); }
    ObjectHandle Boxed(int16_t type, int64_t l, int64_t b, int64_t r, int64_t t) {
        ObjectHandle h = Make(type);
        host.Doc().Obj(h)->rect = CoordRect(static_cast<int32_t>(l), static_cast<int32_t>(t), static_cast<int32_t>(r),
                                      static_cast<int32_t>(b));
        return h;
    }
    ObjectHandle Arc(int64_t cx, int64_t cy, int64_t r, double start, double sweep) {
        ObjectHandle h = Boxed(kObjArc, cx - r, cy - r, cx + r, cy + r);
        host.Doc().Obj(h)->Edit<ArcData>().startAngle = start;
        host.Doc().Obj(h)->Edit<ArcData>().sweepAngle = sweep;
        return h;
    }
    // The quarter of quadrant 1 of the ellipse centred on (cx, cy).
    ObjectHandle QuarterArc(int64_t cx, int64_t cy, int64_t a, int64_t b) {
        ObjectHandle h = Boxed(kObjQuarterArc, cx, cy, cx + a, cy + b);
        host.Doc().Obj(h)->Edit<QuarterArcData>().quadrant = 1;
        return h;
    }
    static std::vector<Vertex> Box(int64_t l, int64_t b, int64_t r, int64_t t) { return {V(l, b), V(r, b), V(r, t), V(l, t)}; }
    ObjectHandle Locus(int64_t x, int64_t y) {
        ObjectHandle h = Make(kObjLocus);
        host.Doc().Obj(h)->verts = {V(x, y)};
        return h;
    }

    // ---- running
    // Runs the command, answering its dialog with OK (box 16 ticked first
    // when asked) or Cancel.
    int32_t Run(bool confirm = true, bool tick = false) {
        host.Dialogs().In(kResultsDialog);
        if (tick) host.Dialogs().Click(kItemPlaceLocus);
        if (confirm) host.Dialogs().Confirm();
        else host.Dialogs().Cancel();
        return p->RunMenu(0);
    }
    // Runs it and reads the dialog; the drawing must be as it was.
    Shown Measure() {
        const size_t objects = host.Doc().ObjectCount();
        const size_t dialogs = host.Dialogs().history.size();
        EXPECT_EQ(Run(), 1);
        EXPECT_EQ(host.Doc().ObjectCount(), objects);  // the temporary polygons are gone
        Shown s;
        if (host.Dialogs().history.size() != dialogs + 1) {
            ADD_FAILURE() << "no results dialog";
            return s;
        }
        const DialogSnapshot& d = *host.Dialogs().Last(kResultsDialog);
        auto num = [&](int16_t item) { return std::strtod(d.Text(item).c_str(), nullptr); };
        s.area = num(kItemArea);
        s.perimeter = num(kItemPerimeter);
        s.cx = num(kItemCentroidX);
        s.cy = num(kItemCentroidY);
        s.ix = num(kItemCentroidalX);
        s.iy = num(kItemCentroidalY);
        s.rx = num(kItemGyrationX);
        s.ry = num(kItemGyrationY);
        s.lx = num(kItemLocusX);
        s.ly = num(kItemLocusY);
        s.lrx = num(kItemLocusGyrationX);
        s.lry = num(kItemLocusGyrationY);
        s.locusRowsHidden = true;
        for (int16_t item : {7, 8, 14, 15, 23, 24, 25, 26}) s.locusRowsHidden = s.locusRowsHidden && d.Hidden(item);
        EXPECT_EQ(d.helpView, kItemHelp);
        EXPECT_EQ(d.Value(kItemPlaceLocus), 0);
        return s;
    }
    void Clear() {
        for (ObjectHandle h : host.Doc().Members(host.Doc().CurrentLayer())) host.Doc().DeleteTree(h);
    }

    std::vector<int16_t> Alerts() const {
        return kttest::NoteAlertIndexes(host, 11000);
    }

    static constexpr int16_t kSavedCurves = 3;
};

// ------------------------------------------------------------ closed forms

struct ShapeCase {
    const char* name;
    // Draws the shape with its reference corner at (dx, dy).
    void (*draw)(MasspropsTest&, int64_t dx, int64_t dy);
    Expected at;  // with the reference corner at the origin
};

using MasspropsShapes = MasspropsTest;

std::vector<Vertex> Moved(std::vector<Vertex> v, int64_t dx, int64_t dy) {
    for (Vertex& x : v) x.p = CoordPt(static_cast<int32_t>(x.p.x + dx), static_cast<int32_t>(x.p.y + dy));
    return v;
}

const double kR100 = 100, kQ = 300, kQd = 4 * kQ / (3 * kPi);

const ShapeCase kShapes[] = {
    {"rectangle 200 x 100", [](MasspropsTest& t, int64_t dx, int64_t dy) {
         t.Boxed(kObjRect, dx, dy, dx + 200, dy + 100); },
     {20000, 100, 50, 200.0 * 1e6 / 12, 100.0 * 8e6 / 12, 600}},
    {"square 100, counter-clockwise", [](MasspropsTest& t, int64_t dx, int64_t dy) {
         t.Polygon(Moved({V(0, 0), V(100, 0), V(100, 100), V(0, 100)}, dx, dy)); },
     {10000, 50, 50, 1e8 / 12, 1e8 / 12, 400}},
    {"square 100, clockwise", [](MasspropsTest& t, int64_t dx, int64_t dy) {
         t.Polygon(Moved({V(0, 0), V(0, 100), V(100, 100), V(100, 0)}, dx, dy)); },
     {10000, 50, 50, 1e8 / 12, 1e8 / 12, 400}},
    // Base b = 300 on the x axis, apex over a = 100 at height h = 200:
    // Ix = b h^3 / 36, Iy = b h (b^2 - a b + a^2) / 36.
    {"triangle", [](MasspropsTest& t, int64_t dx, int64_t dy) {
         t.Polygon(Moved({V(0, 0), V(300, 0), V(100, 200)}, dx, dy)); },
     {30000, 400.0 / 3, 200.0 / 3, 300.0 * 8e6 / 36, 300.0 * 200 * (90000 - 30000 + 10000) / 36,
      300 + std::sqrt(200.0 * 200 + 200 * 200) + std::sqrt(100.0 * 100 + 200 * 200)}},
    // Legs 150 up the y axis and 100 along the x axis, both 10 thick.
    {"L 150 x 100 x 10", [](MasspropsTest& t, int64_t dx, int64_t dy) {
         t.Polygon(
             Moved({V(0, 0), V(100, 0), V(100, 10), V(10, 10), V(10, 150), V(0, 150)}, dx, dy)); },
     {2400, 23.75, 48.75, 5576250, 2026250, 500}},
    {"I 200 x 300, flanges 20, web 10", [](MasspropsTest& t, int64_t dx, int64_t dy) {
         t.Polygon(Moved({V(0, 0), V(200, 0), V(200, 20), V(105, 20), V(105, 280),
                                                         V(200, 280), V(200, 300), V(0, 300), V(0, 280), V(95, 280),
                                                         V(95, 20), V(0, 20)},
                                                        dx, dy)); },
     {10600, 100, 150, (200.0 * 27e6 - 190.0 * 260 * 260 * 260) / 12, (2 * 20 * 8e6 + 260.0 * 1000) / 12}},
    {"hollow 200 x 300, wall 20", [](MasspropsTest& t, int64_t dx, int64_t dy) {
         auto& s = t;
         ObjectHandle h = s.Polyline(Moved(MasspropsTest::Box(0, 0, 200, 300), dx, dy));
         s.Hole(h, Moved(MasspropsTest::Box(20, 20, 180, 280), dx, dy)); },
     {18400, 100, 150, (200.0 * 27e6 - 160.0 * 260 * 260 * 260) / 12, (300.0 * 8e6 - 260.0 * 160 * 160 * 160) / 12,
      1000}},
    // The square less a 20 x 20 hole: each part moved to the shared centroid.
    {"square 100 with a hole at 60..80", [](MasspropsTest& t, int64_t dx, int64_t dy) {
         auto& s = t;
         ObjectHandle h = s.Polyline(Moved(MasspropsTest::Box(0, 0, 100, 100), dx, dy));
         s.Hole(h, Moved(MasspropsTest::Box(60, 60, 80, 80), dx, dy)); },
     {9600, 472000.0 / 9600, 472000.0 / 9600,
      1e8 / 12 + 1e4 * std::pow(50 - 472000.0 / 9600, 2) - (160000.0 / 12 + 400 * std::pow(70 - 472000.0 / 9600, 2)),
      1e8 / 12 + 1e4 * std::pow(50 - 472000.0 / 9600, 2) - (160000.0 / 12 + 400 * std::pow(70 - 472000.0 / 9600, 2)),
      400}},
    {"circle r 100 (oval)", [](MasspropsTest& t, int64_t dx, int64_t dy) {
         t.Boxed(kObjOval, dx - 100, dy - 100, dx + 100, dy + 100); },
     {kPi * kR100 * kR100, 0, 0, kPi * std::pow(kR100, 4) / 4, kPi * std::pow(kR100, 4) / 4, 2 * kPi * kR100}},
    {"circle r 100 (arc of 360 degrees)", [](MasspropsTest& t, int64_t dx, int64_t dy) {
         t.Arc(dx, dy, 100, 30, 360); },
     {kPi * kR100 * kR100, 0, 0, kPi * std::pow(kR100, 4) / 4, kPi * std::pow(kR100, 4) / 4, 2 * kPi * kR100}},
    {"oval 200 x 100", [](MasspropsTest& t, int64_t dx, int64_t dy) {
         t.Boxed(kObjOval, dx, dy, dx + 200, dy + 100); },
     {5000 * kPi, 100, 50, kPi * 100 * 125000 / 4, kPi * 1e6 * 50 / 4}},
    {"quarter circle r 300 at (1000, 1000)", [](MasspropsTest& t, int64_t dx, int64_t dy) {
         t.QuarterArc(dx + 1000, dy + 1000, 300, 300); },
     {kPi * kQ * kQ / 4, 1000 + kQd, 1000 + kQd, kPi * std::pow(kQ, 4) / 16 - kPi * kQ * kQ / 4 * kQd * kQd,
      kPi * std::pow(kQ, 4) / 16 - kPi * kQ * kQ / 4 * kQd * kQd, kPi * kQ / 2 + 2 * kQ}},
};

TEST_F(MasspropsShapes, EachShapeMatchesItsClosedFormNearAndFarFromTheOrigin) {
    const std::pair<int64_t, int64_t> offsets[] = {{0, 0}, {1000000, 1000000}, {-3000000, 10000000}};
    for (const ShapeCase& c : kShapes)
        for (const auto& [dx, dy] : offsets) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(dx) + ", " + std::to_string(dy));
            Clear();
            c.draw(*this, dx, dy);
            Expected e = c.at;
            e.cx += static_cast<double>(dx);
            e.cy += static_cast<double>(dy);
            Shown s = Measure();
            ExpectShown(s, e, 1e-9);
            EXPECT_TRUE(s.locusRowsHidden);
        }
    EXPECT_TRUE(Alerts().empty());
}

// Curves the host turns into polygons, to within its chords.
TEST_F(MasspropsShapes, ConvertedCurvesMatchTheirClosedFormsToTheChords) {
    const double r = 1000;
    Arc(5000, 3000, 1000, 0, 180);  // the upper half
    ExpectShown(Measure(), {kPi * r * r / 2, 5000, 3000 + 4 * r / (3 * kPi), (kPi / 8 - 8 / (9 * kPi)) * std::pow(r, 4),
                            kPi * std::pow(r, 4) / 8},
                1e-3);

    Clear();
    const double w = 3000, h = 2000, cr = 500;
    ObjectHandle rr = Boxed(kObjRoundRect, 0, 0, 3000, 2000);
    host.Doc().Obj(rr)->Edit<RoundRectData>().xDiam = host.Doc().Obj(rr)->Edit<RoundRectData>().yDiam = 1000;
    // The rectangle less four corner pieces of (1 - pi/4) r^2, each with its
    // centroid 2r / 3(4 - pi) out from the arc's centre along each axis.
    const double corner = (1 - kPi / 4) * cr * cr;
    const double k = 2 * cr / (3 * (4 - kPi));
    // A corner piece's own moment about the axis through its arc's centre,
    // found as the square less the quarter disc.
    const double pieceAboutCentre = std::pow(cr, 4) / 3 - kPi * std::pow(cr, 4) / 16;
    auto lessCorners = [&](double full, double half) {
        const double toCentre = half - cr;  // from the rectangle's centre to a corner arc's centre
        const double pieceOwn = pieceAboutCentre - corner * k * k;
        return full - 4 * (pieceOwn + corner * std::pow(toCentre + k, 2));
    };
    ExpectShown(Measure(), {w * h - (4 - kPi) * cr * cr, 1500, 1000, lessCorners(w * h * h * h / 12, h / 2),
                            lessCorners(h * w * w * w / 12, w / 2)},
                1e-3);

    Clear();
    const double a = 3000, b = 2000, quarter = kPi * a * b / 4;
    QuarterArc(10000, 20000, 3000, 2000);
    const double gx = 4 * a / (3 * kPi), gy = 4 * b / (3 * kPi);
    ExpectShown(Measure(), {quarter, 10000 + gx, 20000 + gy, kPi * a * b * b * b / 16 - quarter * gy * gy,
                            kPi * a * a * a * b / 16 - quarter * gx * gx},
                1e-3);
    EXPECT_TRUE(Alerts().empty());
}

// ------------------------------------------------------------ shoelace

// A, centroid and centroidal moments by the shoelace sums, worked relative
// to the first vertex so the test's own digits survive.
Expected Shoelace(const std::vector<Vertex>& v) {
    const double ox = v[0].p.x, oy = v[0].p.y;
    double a = 0, sx = 0, sy = 0, ix = 0, iy = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        const Vertex& p = v[i];
        const Vertex& q = v[(i + 1) % v.size()];
        const double x0 = p.p.x - ox, y0 = p.p.y - oy, x1 = q.p.x - ox, y1 = q.p.y - oy;
        const double c = x0 * y1 - x1 * y0;
        a += c / 2;
        sx += (x0 + x1) * c;
        sy += (y0 + y1) * c;
        ix += (y0 * y0 + y0 * y1 + y1 * y1) * c / 12;
        iy += (x0 * x0 + x0 * x1 + x1 * x1) * c / 12;
    }
    const double cx = sx / (6 * a), cy = sy / (6 * a);
    return {std::fabs(a), ox + cx, oy + cy, std::fabs(ix - a * cy * cy), std::fabs(iy - a * cx * cx)};
}

TEST_F(MasspropsTest, RandomSimplePolygonsAgreeWithTheShoelaceSums) {
    std::mt19937 rng(2201);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int n = 0; n < 40; ++n) {
        Clear();
        // Star-shaped about its centre, so simple; every other one clockwise.
        const int count = 3 + static_cast<int>(unit(rng) * 30);
        const int64_t cx = static_cast<int64_t>((unit(rng) - 0.5) * 4e6), cy = static_cast<int64_t>((unit(rng) - 0.5) * 4e6);
        std::vector<double> angles;
        for (int i = 0; i < count; ++i) angles.push_back(unit(rng) * 2 * kPi);
        std::sort(angles.begin(), angles.end());
        std::vector<Vertex> verts;
        for (double t : angles) {
            const double radius = 200 + unit(rng) * 5000;
            verts.push_back(V(cx + std::llround(radius * std::cos(t)), cy + std::llround(radius * std::sin(t))));
        }
        if (n % 2) std::reverse(verts.begin(), verts.end());
        Expected e = Shoelace(verts);
        if (!(e.area > 1)) continue;  // a sliver of nearly equal angles
        SCOPED_TRACE("polygon " + std::to_string(n) + " of " + std::to_string(count));
        Polygon(verts);
        ExpectShown(Measure(), e, 1e-9);
    }
}

// ------------------------------------------------------------ the locus

TEST_F(MasspropsTest, MomentsAboutALocusAreMovedFromTheCentroid) {
    const double b = 200, h = 100;
    Boxed(kObjRect, 0, 0, 200, 100);
    ObjectHandle corner = Locus(0, 0);
    Shown s = Measure();
    EXPECT_FALSE(s.locusRowsHidden);
    EXPECT_TRUE(Near("Ix about the corner", s.lx, b * h * h * h / 3, 1e-9));
    EXPECT_TRUE(Near("Iy about the corner", s.ly, h * b * b * b / 3, 1e-9));
    EXPECT_TRUE(Near("radius x", s.lrx, std::sqrt(h * h / 3), 1e-9));
    EXPECT_TRUE(Near("radius y", s.lry, std::sqrt(b * b / 3), 1e-9));

    // At the centroid, the centroidal values; the locus may come first too.
    host.Doc().DeleteTree(corner);
    ObjectHandle rect = host.Doc().Members(host.Doc().CurrentLayer()).at(0);
    host.Doc().Unlink(rect);
    Locus(100, 50);
    host.Doc().Append(rect, host.Doc().CurrentLayer());
    s = Measure();
    EXPECT_TRUE(Near("Ix about the centroid locus", s.lx, b * h * h * h / 12, 1e-9));
    EXPECT_TRUE(Near("Iy about the centroid locus", s.ly, h * b * b * b / 12, 1e-9));
    EXPECT_TRUE(Near("same as centroidal x", s.lx, s.ix, 1e-9));
    EXPECT_TRUE(Near("same as centroidal y", s.ly, s.iy, 1e-9));
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(MasspropsTest, ValuesAreInDrawingUnitsAndTheCentroidFromTheUserOrigin) {
    host.Doc().units.perInch = 100;
    Polygon({V(1000, 500), V(1100, 500), V(1100, 600), V(1000, 600)});
    Shown s = Measure();
    EXPECT_TRUE(Near("area", s.area, 1, 1e-9));
    EXPECT_TRUE(Near("Ix", s.ix, 1.0 / 12, 1e-9));
    EXPECT_TRUE(Near("Iy", s.iy, 1.0 / 12, 1e-9));
    EXPECT_TRUE(Near("perimeter", s.perimeter, 4, 1e-9));
    EXPECT_TRUE(Near("x", s.cx, 10.5, 1e-9));
    EXPECT_TRUE(Near("y", s.cy, 5.5, 1e-9));

    host.Doc().sheet.userOrigin = CoordPt(1000, 500);
    s = Measure();
    EXPECT_TRUE(Near("x from the user origin", s.cx, 0.5, 1e-9));
    EXPECT_TRUE(Near("y from the user origin", s.cy, 0.5, 1e-9));
    EXPECT_TRUE(Near("area", s.area, 1, 1e-9));

    // The placed locus stands at the absolute centroid.
    EXPECT_EQ(Run(true, true), 0);
    const Object& locus = *host.Doc().Obj(host.Doc().Members(host.Doc().CurrentLayer()).back());
    ASSERT_EQ(locus.type, kObjLocus);
    EXPECT_EQ(locus.verts.at(0).p, CoordPt(1050, 550));
}

TEST_F(MasspropsTest, TheCheckBoxPlacesOneLocusAfterOKThatOneUndoRemoves) {
    Polygon({V(0, 0), V(300, 0), V(100, 200)});
    ObjectHandle other = host.Doc().AddLayer("Other");
    host.Doc().SetCurrentLayer(other);
    const size_t objects = host.Doc().ObjectCount();

    EXPECT_EQ(Run(false, true), 1);  // cancelled with the box ticked
    EXPECT_EQ(host.Doc().ObjectCount(), objects);
    EXPECT_TRUE(host.Doc().Members(other).empty());

    EXPECT_EQ(Run(true, true), 0);
    ASSERT_EQ(host.Doc().Members(other).size(), 1u);
    const Object& locus = *host.Doc().Obj(host.Doc().Members(other)[0]);
    EXPECT_EQ(locus.type, kObjLocus);
    EXPECT_EQ(locus.verts.at(0).p, CoordPt(133, 67));  // (133.33, 66.67) to whole coordinates
    EXPECT_EQ(host.Doc().ObjectCount(), objects + 1);

    EXPECT_TRUE(host.Undo());
    EXPECT_TRUE(host.Doc().Members(other).empty());
    EXPECT_EQ(host.Doc().ObjectCount(), objects);
    EXPECT_EQ(host.Variables().Value(55), kSavedCurves);
}

// A thin triangle (base 3000, height 2, apex over 1000) about a locus on
// its first corner: about the base b h^3 / 12, about the upright through
// the corner h b (b^2 + a b + a^2) / 12. Its centroid lies 2/3 above the
// base, a fraction no double holds beside a coordinate of 2e9: far away
// the distance to the locus is worked from whole coordinates first.
TEST_F(MasspropsTest, MomentsAboutAFarLocusKeepTheirDigits) {
    const double b = 3000, h = 2, a = 1000;
    const int64_t far = 2000000000;
    for (const auto& [x, y] : {std::pair<int64_t, int64_t>{0, 0}, {far, far}, {-far, far - 7}}) {
        SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
        Clear();
        Polygon({V(x, y), V(x + 3000, y), V(x + 1000, y + 2)});
        Locus(x, y);
        Shown s = Measure();
        EXPECT_TRUE(Near("Ix about the locus", s.lx, b * h * h * h / 12, 1e-10));
        EXPECT_TRUE(Near("Iy about the locus", s.ly, h * b * (b * b + a * b + a * a) / 12, 1e-10));
    }
    EXPECT_TRUE(Alerts().empty());
}

// A quarter disc near an edge of the range, its whole circle past the edge:
// measured from its own box as the quarter it is, in each quadrant.
TEST_F(MasspropsTest, AQuarterDiscWhoseCircleWouldLeaveTheRangeIsMeasured) {
    const int64_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
    const double r = 1000, d = 4 * r / (3 * kPi);
    struct Case {
        int16_t quadrant;
        int64_t cx, cy;  // the centre, a corner of the quarter's box
        int sx, sy;      // toward the quarter
    };
    const Case cases[] = {
        {1, kMin + 500, kMin + 500, 1, 1},
        {2, kMax - 500, kMin + 500, -1, 1},
        {3, kMax - 500, kMax - 500, -1, -1},
        {4, kMin + 500, kMax - 500, 1, -1},
        {1, 0, 0, 1, 1},
    };
    const double area = kPi * r * r / 4, about = kPi * r * r * r * r / 16 - area * d * d;
    for (const Case& c : cases) {
        SCOPED_TRACE("quadrant " + std::to_string(c.quadrant) + " at " + std::to_string(c.cx) + ", " +
                     std::to_string(c.cy));
        Clear();
        const int64_t x1 = c.cx + c.sx * 1000, y1 = c.cy + c.sy * 1000;
        ObjectHandle q =
            Boxed(kObjQuarterArc, std::min(c.cx, x1), std::min(c.cy, y1), std::max(c.cx, x1), std::max(c.cy, y1));
        host.Doc().Obj(q)->Edit<QuarterArcData>().quadrant = c.quadrant;
        Shown s = Measure();
        ExpectShown(s, {area, static_cast<double>(c.cx) + c.sx * d, static_cast<double>(c.cy) + c.sy * d, about, about,
                        kPi * r / 2 + 2 * r}, 1e-9);
    }
    EXPECT_TRUE(Alerts().empty());
}

// ------------------------------------------------------------ refusals

struct RefusalCase {
    const char* name;
    void (*draw)(MasspropsTest&);
    int16_t alert;
};

using MasspropsRefusals = MasspropsTest;

const RefusalCase kRefusals[] = {
    {"nothing selected", [](MasspropsTest&) {}, 2},
    {"three objects", [](MasspropsTest& t) {
         auto& s = t;
         s.Polygon({V(0, 0), V(10, 0), V(0, 10)});
         s.Locus(1, 1);
         s.Locus(2, 2); }, 1},
    {"two shapes, neither a locus", [](MasspropsTest& t) {
         auto& s = t;
         s.Polygon({V(0, 0), V(10, 0), V(0, 10)});
         s.Polygon({V(20, 0), V(30, 0), V(20, 10)}); }, 1},
    {"text", [](MasspropsTest& t) {
         ObjectHandle h = t.Make(kObjText);
         t.host.Doc().Obj(h)->Edit<TextData>().text = "label";
         t.host.Doc().Obj(h)->rect = CoordRect(0, 10, 40, 0); }, 3},
    {"a locus alone", [](MasspropsTest& t) { t.Locus(5, 5); }, 3},
    {"collinear polygon", [](MasspropsTest& t) {
         t.Polygon({V(0, 0), V(50, 50), V(100, 100)}); }, 4},
    {"holed polyline without an outline", [](MasspropsTest& t) {
         auto& s = t;
         s.Hole(s.Polyline({}), MasspropsTest::Box(1, 1, 2, 2)); }, 3},
};

TEST_F(MasspropsRefusals, EachRefusalShowsItsAlertAndLeavesTheDrawingAndTheSettingAlone) {
    for (const RefusalCase& c : kRefusals) {
        SCOPED_TRACE(c.name);
        Clear();
        host.Transcript().seen.clear();
        host.Variables().sets.clear();
        c.draw(*this);
        const size_t objects = host.Doc().ObjectCount(), dialogs = host.Dialogs().history.size();
        EXPECT_EQ(p->RunMenu(0), 1);
        EXPECT_EQ(Alerts(), std::vector<int16_t>{c.alert});
        EXPECT_EQ(host.Doc().ObjectCount(), objects);
        EXPECT_EQ(host.Dialogs().history.size(), dialogs);
        EXPECT_EQ(host.Variables().Value(55), kSavedCurves);
        // Curves are converted under 128 whenever the command got as far as reading the setting.
        ASSERT_FALSE(host.Variables().sets.empty());
        EXPECT_EQ(host.Variables().sets.front().second, 128);
    }
}

// Holes that cannot be measured are passed over; the outline still counts.
TEST_F(MasspropsTest, HolesWithoutAnAreaAreLeftOut) {
    ObjectHandle h = Polyline(Box(0, 0, 100, 100));
    Hole(h, {V(10, 10), V(20, 20), V(30, 30)});  // collinear
    Hole(h, {});                                  // nothing to convert
    Hole(h, Box(40, 40, 60, 60));
    ExpectShown(Measure(), {9600, 50, 50, (1e8 - 160000.0) / 12, (1e8 - 160000.0) / 12, 400}, 1e-9);
    EXPECT_EQ(host.Doc().AuxObjects(h).size(), 3u);  // the user's polyline keeps its holes
    EXPECT_TRUE(Alerts().empty());
}

// Every allocation of a run on a polyline with two holes failing in turn:
// no crash, nothing left allocated or in the drawing, and the run shows the
// clean run's results or tells the user it could not measure.
TEST_F(MasspropsTest, HoledPolylineWhicheverAllocationFails) {
    ObjectHandle h = Polyline(Box(0, 0, 100, 100));
    Hole(h, Box(10, 10, 30, 30));
    Hole(h, Box(60, 60, 80, 80));
    const Shown clean = Measure();
    const size_t kept = host.Memory().LiveAllocations(), objects = host.Doc().ObjectCount();
    bool refused = false;
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        host.Transcript().seen.clear();
        const size_t dialogs = host.Dialogs().history.size();
        const uint64_t asked = host.Memory().AllocationsAsked();
        host.Memory().FailNthAllocation(n);
        host.Dialogs().In(kResultsDialog).Confirm();
        EXPECT_EQ(p->RunMenu(0), 1);
        host.Memory().FailNthAllocation(0);
        host.Dialogs().steps.clear();  // what a run that never showed the dialog left
        EXPECT_EQ(host.Memory().LiveAllocations(), kept);
        EXPECT_EQ(host.Doc().ObjectCount(), objects);
        EXPECT_EQ(host.Doc().AuxObjects(h).size(), 2u);
        EXPECT_EQ(host.Variables().Value(55), kSavedCurves);
        if (host.Dialogs().history.size() == dialogs) {
            EXPECT_FALSE(Alerts().empty()) << "refused without a word";
            refused = true;
        } else {
            const DialogSnapshot& d = *host.Dialogs().Last(kResultsDialog);
            auto num = [&](int16_t item) { return std::strtod(d.Text(item).c_str(), nullptr); };
            EXPECT_EQ(num(kItemArea), clean.area);
            EXPECT_EQ(num(kItemCentroidalX), clean.ix);
            EXPECT_EQ(num(kItemCentroidalY), clean.iy);
        }
        if (host.Memory().AllocationsAsked() - asked < static_cast<uint64_t>(n)) break;  // none failed
    }
    EXPECT_TRUE(refused);
}

// ------------------------------------------------------------ small shapes

// Area, centroid and centroidal moments from the exact sums over the edges
// (twice the area, six times the first moments, twelve times the second
// moments about the origin), in 128-bit integers; only the last step, to
// the centroid, is in long double.
Expected ExactSums(const std::vector<Vertex>& v) {
    __int128 a2 = 0, sx6 = 0, sy6 = 0, ix12 = 0, iy12 = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        const __int128 x0 = v[i].p.x, y0 = v[i].p.y;
        const __int128 x1 = v[(i + 1) % v.size()].p.x, y1 = v[(i + 1) % v.size()].p.y;
        const __int128 c = x0 * y1 - x1 * y0;
        a2 += c;
        sx6 += (x0 + x1) * c;
        sy6 += (y0 + y1) * c;
        ix12 += (y0 * y0 + y0 * y1 + y1 * y1) * c;
        iy12 += (x0 * x0 + x0 * x1 + x1 * x1) * c;
    }
    const long double a = static_cast<long double>(a2) / 2;
    const long double cx = static_cast<long double>(sx6) / (3 * static_cast<long double>(a2));
    const long double cy = static_cast<long double>(sy6) / (3 * static_cast<long double>(a2));
    const long double ix = static_cast<long double>(ix12) / 12 - a * cy * cy;
    const long double iy = static_cast<long double>(iy12) / 12 - a * cx * cx;
    return {static_cast<double>(std::fabs(a)), static_cast<double>(cx), static_cast<double>(cy),
            static_cast<double>(std::fabs(ix)), static_cast<double>(std::fabs(iy))};
}

// The corners of a circle of radius r, n of them, on whole coordinates.
std::vector<Vertex> TracedCircle(int64_t cx, int64_t cy, double r, int n) {
    std::vector<Vertex> v;
    for (int i = 0; i < n; ++i) {
        const Vertex p = V(cx + std::llround(r * std::cos(2 * kPi * i / n)), cy + std::llround(r * std::sin(2 * kPi * i / n)));
        if (v.empty() || !(v.back().p == p.p)) v.push_back(p);
    }
    if (v.size() > 1 && v.front().p == v.back().p) v.pop_back();
    return v;
}

// Small polygons on whole coordinates, where a split point of the fan lands
// within half a unit of a corner, against the exact sums.
TEST_F(MasspropsTest, SmallPolygonsOnWholeCoordinatesAgreeWithTheExactSums) {
    struct Case {
        const char* name;
        std::vector<Vertex> verts;
    };
    std::vector<Case> cases = {
        {"triangle (0,0) (-12,9) (-10,8)", {V(0, 0), V(-12, 9), V(-10, 8)}},
        {"the same far out", {V(700001, -3), V(699989, 6), V(699991, 5)}},
        {"sliver triangle", {V(0, 0), V(7, 1), V(13, 2)}},
        {"traced circle of radius 100", TracedCircle(0, 0, 100, 688)},
        {"traced circle of radius 10", TracedCircle(3, -7, 10, 60)},
    };
    // Random star-shaped polygons of radius about 10, on whole coordinates.
    std::mt19937 rng(4301);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int n = 0; n < 30; ++n) {
        const int count = 3 + static_cast<int>(unit(rng) * 9);
        std::vector<double> angles;
        for (int i = 0; i < count; ++i) angles.push_back(unit(rng) * 2 * kPi);
        std::sort(angles.begin(), angles.end());
        std::vector<Vertex> verts;
        for (double t : angles) {
            const double radius = 3 + unit(rng) * 9;
            const Vertex p = V(std::llround(radius * std::cos(t)), std::llround(radius * std::sin(t)));
            if (verts.empty() || !(verts.back().p == p.p)) verts.push_back(p);
        }
        if (n % 2) std::reverse(verts.begin(), verts.end());
        cases.push_back({"random", verts});
    }
    for (const Case& c : cases) {
        const Expected e = ExactSums(c.verts);
        if (!(e.area > 0)) continue;  // all on one line
        SCOPED_TRACE(c.name);
        Clear();
        Polygon(c.verts);
        const Shown s = Measure();
        // The shown values carry ten significant digits.
        EXPECT_TRUE(Near("area", s.area, e.area, 1e-9));
        EXPECT_TRUE(Near("Ix", s.ix, e.ix, 1e-8));
        EXPECT_TRUE(Near("Iy", s.iy, e.iy, 1e-8));
        EXPECT_NEAR(s.cx, e.cx, 1e-8 * std::max(1.0, std::fabs(e.cx)));
        EXPECT_NEAR(s.cy, e.cy, 1e-8 * std::max(1.0, std::fabs(e.cy)));
        EXPECT_TRUE(Near("radius of gyration y", s.ry, std::sqrt(e.iy / e.area), 1e-8));
    }
    EXPECT_TRUE(Alerts().empty());
}

// Ovals of odd extents keep their half units; a quarter disc's outline is
// its arc and its two radii.
TEST_F(MasspropsTest, OvalsOfOddExtentsAreMeasuredWithTheirHalfUnits) {
    struct Case {
        int64_t w, h;
    };
    for (const Case c : {Case{201, 101}, Case{3, 5}, Case{1, 1}}) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        Clear();
        Boxed(kObjOval, 10, 20, 10 + c.w, 20 + c.h);
        const double a = c.w / 2.0, b = c.h / 2.0;
        ExpectShown(Measure(), {kPi * a * b, 10 + a, 20 + b, kPi * a * b * b * b / 4, kPi * a * a * a * b / 4}, 1e-9);
    }
    EXPECT_TRUE(Alerts().empty());
}

// A polygon's holes are cut out, as a polyline's are: a 1 m square with a
// 0.5 m square hole at 1000 coordinates a metre.
TEST_F(MasspropsTest, APolygonsHolesAreCutOut) {
    host.Doc().units.perInch = 1000;
    for (int16_t holeType : {kObjPolygon, kObjPolyline}) {
        SCOPED_TRACE(holeType);
        Clear();
        ObjectHandle h = Polygon(Box(0, 0, 1000, 1000));
        Closed(holeType, Box(250, 250, 750, 750), h);
        // Both squares centred on (0.5, 0.5): the moments subtract.
        ExpectShown(Measure(), {0.75, 0.5, 0.5, (1 - 0.0625) / 12, (1 - 0.0625) / 12, 4}, 1e-9);
        EXPECT_EQ(host.Doc().AuxObjects(h).size(), 1u);
    }
    EXPECT_TRUE(Alerts().empty());
}

// Values far below or above one are shown with ten significant digits.
TEST_F(MasspropsTest, ValuesKeepTenSignificantDigitsAtAnyScale) {
    struct Case {
        int32_t unitsPerInch;
        int64_t side;
    };
    for (const Case c : {Case{1000000000, 100}, Case{1000, 25}, Case{1, 123457}}) {
        SCOPED_TRACE(std::to_string(c.unitsPerInch) + " per unit, side " + std::to_string(c.side));
        Clear();
        host.Doc().units.perInch = c.unitsPerInch;
        Polygon(Box(0, 0, c.side, c.side));
        EXPECT_EQ(Run(), 1);
        const DialogSnapshot& d = *host.Dialogs().Last(kResultsDialog);
        const double u = c.unitsPerInch, side = static_cast<double>(c.side) / u;
        const struct {
            int16_t item;
            double want;
        } shown[] = {{kItemArea, side * side}, {kItemPerimeter, 4 * side}, {kItemCentroidalX, std::pow(side, 4) / 12}};
        for (const auto& v : shown) {
            const std::string text = d.Text(v.item);
            EXPECT_TRUE(Near(text.c_str(), std::strtod(text.c_str(), nullptr) / v.want, 1, 1e-9));
            size_t digits = 0;
            for (char ch : text.substr(0, text.find('e'))) digits += ch >= '0' && ch <= '9';
            EXPECT_LE(digits, 10u) << text;
        }
    }
}

// Shapes whose box is wider than 2^31 coordinates, within the range.
TEST_F(MasspropsTest, CirclesAndQuarterDiscsWiderThanHalfTheRange) {
    const double r = 2147483647;
    Boxed(kObjOval, -2147483647, -2147483647, 2147483647, 2147483647);
    ExpectShown(Measure(), {kPi * r * r, 0, 0, kPi * std::pow(r, 4) / 4, kPi * std::pow(r, 4) / 4, 2 * kPi * r}, 1e-9);
    Clear();
    Arc(0, 0, 1500000000, 0, 360);
    const double c = 1500000000;
    ExpectShown(Measure(), {kPi * c * c, 0, 0, kPi * std::pow(c, 4) / 4, kPi * std::pow(c, 4) / 4, 2 * kPi * c}, 1e-9);
    Clear();
    const double q = 1200000000, d = 4 * q / (3 * kPi);
    QuarterArc(-100, 0, 1200000000, 1200000000);
    ExpectShown(Measure(), {kPi * q * q / 4, -100 + d, d, kPi * std::pow(q, 4) / 16 - kPi * q * q / 4 * d * d,
                            kPi * std::pow(q, 4) / 16 - kPi * q * q / 4 * d * d, kPi * q / 2 + 2 * q},
                1e-9);
    EXPECT_TRUE(Alerts().empty());
}

}  // namespace
