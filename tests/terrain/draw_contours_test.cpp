// Contour polylines drawn through the host: layers, classes, pens, weights,
// groups, labels, vertex types, undo registration and low memory.
#include <cmath>
#include <functional>
#include <limits>

#include "draw_support.h"
#include "standin/document/kinds/TextData.h"

using namespace contourtest;
using namespace drawtest;

namespace {

// Builds small TINs from sampled plane and cone surfaces, contours them, and checks what
// MakeGroupAndPolysForContourPolylines puts in the host document: 2D shapes on TIN-2D and 3D
// polygons on TIN-3D with their classes, pens, weights and closure, optional groups, labels at the
// ends of open major contours, vertex types, and the objects registered afterwards. CheckLabels
// walks the 2D layer in the order the contour map lists its polylines, expecting each shape
// followed by its labels. MakeSmoothedContourVertices and LimitBendOffset are also tested
// directly. The low-memory cases check the returned status, how many shapes remain and that the
// starting layer is current again.
std::vector<CoordPt3> PlanePoints() {
    // The plane z = 2x + y. The four corners of the 10000 square are added at their plane heights,
    // so the hull reaches the whole square.
    auto plane = [](int32_t x, int32_t y) { return 2 * x + y; };
    std::vector<CoordPt3> pts = Sample(120, 3, 5000, 5000, 5000, false, plane);
    // `c` is a copy, so its z is set before it is pushed.
    for (CoordPt3 c : {CoordPt3(0, 0, 0), CoordPt3(10000, 0, 0), CoordPt3(0, 10000, 0), CoordPt3(10000, 10000, 0)}) {
        c.z = plane(c.x, c.y);
        pts.push_back(c);
    }
    return pts;
}

std::vector<CoordPt3> ConePoints() {
    // A cone peaking at 10000 at the origin and falling one unit per unit of distance. The apex is
    // added itself so that the top height is in the TIN.
    auto cone = [](int32_t x, int32_t y) { return 10000 - static_cast<int32_t>(std::lround(std::hypot(x, y))); };
    std::vector<CoordPt3> pts = Sample(300, 9, 0, 0, 10000, true, cone);
    pts.push_back(CoordPt3(0, 0, 10000));
    return pts;
}

// Formats a value as the host formats dimensions; label texts are compared against this.
std::string Dim(CallBackBlock* cbp, int32_t v) {
    Str255 s;
    KT_CoordToDimString(cbp, v, s);
    return FromPStr(s);
}

class DrawContours : public DrawTest {
protected:
    // Counts of open major contour ends that got a label, and of ends the predicate kept from
    // getting one.
    struct Ends {
        int labelled = 0, leftOut = 0;
    };
    // The 2D layer's members against the map, in order: each contour's
    // shape, then for an open major one a label centred on each end (of
    // `height` when given) but for the ends `leftOut` names.
    Ends CheckLabels(const TTINContourMap* map, const std::function<bool(const TXYPair&)>& leftOut, int32_t height = 0) {
        // Each contour adds its shape and up to two labels, so the member index `at` runs ahead of
        // the map index and is checked against the member count before every read.
        const std::vector<ObjectHandle> members = host.Doc().Members(Layer("TIN-2D"));
        Ends ends;
        size_t at = 0;
        for (int32_t i = 0; i < map->Count(); ++i) {
            SCOPED_TRACE(i);
            const TTINContourPolyline* p = map->At(i);
            EXPECT_LT(at, members.size());
            if (at >= members.size()) return ends;
            EXPECT_NE(O(members[at++]).type, kObjText);
            // Minor and closed contours get no labels, so only their shape is consumed.
            if (!p->IsMajor() || p->GetClosedFlag()) continue;
            // End 0 comes first and then the last point, the order in which the labels follow in
            // the layer.
            for (int32_t end : {0, p->Count() - 1}) {
                if (leftOut(p->XY(end))) {
                    ++ends.leftOut;
                    continue;
                }
                ++ends.labelled;
                EXPECT_LT(at, members.size());
                if (at >= members.size()) return ends;
                const standin::Object& t = O(members[at]);
                EXPECT_EQ(t.type, kObjText);
                EXPECT_EQ(t.Data<standin::TextData>().text, Dim(cbp, p->GetElevation()));
                EXPECT_EQ(t.classId, Class(kDTMClassLabels));
                const CoordRect b = host.Doc().Bounds(members[at]);
                // The box's centre must be within one unit of the end. The sum is taken in 64 bits
                // because coordinates near the range's edge would overflow int32.
                EXPECT_LE(std::abs((int64_t{b.left} + b.right) / 2 - p->XY(end).x), 1);
                EXPECT_LE(std::abs((int64_t{b.top} + b.bottom) / 2 - p->XY(end).y), 1);
                if (height) {
                    // Top minus bottom is the height here, as it is for the probe in the edge
                    // test.
                    EXPECT_EQ(int64_t{b.top} - b.bottom, height);
                }
                ++at;
            }
        }
        // The layer holds nothing beyond the expected shapes and labels.
        EXPECT_EQ(at, members.size());
        return ends;
    }
};

}  // namespace

// Without groups or labels, TIN-2D and TIN-3D each get one object per contour, in map order. The
// class follows major or minor, the 2D pen is 210 and the 3D pen 216, the weight is 30 for majors
// and 15 for minors, and the 3D points carry the contour's elevation.
TEST_F(DrawContours, TwoAndThreeDOnTheirLayersWithClassesPensAndWeights) {
    Tin tin(PlanePoints());
    ASSERT_TRUE(tin.Built());
    ASSERT_EQ(tin.Contour(0, 2000, 0, 30000, 3), 0);
    const TTINContourMap* map = tin->fContourMap;
    ASSERT_GT(map->Count(), 5);
    ASSERT_EQ(MakeGroupAndPolysForContourPolylines(env, tin.get(), 0, true, true, false, false), 0);
    // Drawing lands on TIN-2D and TIN-3D, yet afterwards the starting layer must be current again.
    EXPECT_EQ(KT_GetCurrentLayer(cbp), startLayer);

    std::vector<ObjectHandle> two = Shapes2D(Layer("TIN-2D"));
    std::vector<ObjectHandle> three = Members(Layer("TIN-3D"), kObjPoly3D);
    ASSERT_EQ(static_cast<int32_t>(two.size()), map->Count());
    ASSERT_EQ(static_cast<int32_t>(three.size()), map->Count());
    bool anyMajor = false, anyMinor = false;
    for (int32_t i = 0; i < map->Count(); ++i) {
        SCOPED_TRACE(i);
        const TTINContourPolyline* p = map->At(i);
        bool major = p->IsMajor();
        (major ? anyMajor : anyMinor) = true;
        const standin::Object& o2 = O(two[i]);
        const standin::Object& o3 = O(three[i]);
        EXPECT_EQ(o2.classId, Class(major ? kDTMClassMajor2D : kDTMClassMinor2D));
        EXPECT_EQ(o3.classId, Class(major ? kDTMClassMajor3D : kDTMClassMinor3D));
        EXPECT_EQ(o2.color.penFore, 210);
        EXPECT_EQ(o3.color.penFore, 216);
        for (const standin::Object* o : {&o2, &o3}) {
            EXPECT_EQ(o->lineWeight, major ? 30 : 15);
            EXPECT_EQ(o->penPat, 2);
            EXPECT_EQ(o->fillPat, 0);
            EXPECT_EQ(o->closed, p->GetClosedFlag() != 0);
        }
        ASSERT_EQ(static_cast<int32_t>(o2.verts.size()), p->Count());
        ASSERT_EQ(static_cast<int32_t>(o3.pts3.size()), p->Count());
        for (int32_t k = 0; k < p->Count(); ++k) {
            EXPECT_EQ(o2.verts[k].p, CoordPt(p->XY(k).x, p->XY(k).y));
            EXPECT_EQ(o2.verts[k].type, kVertexCorner);
            EXPECT_EQ(o3.pts3[k], CoordPt3(p->XY(k).x, p->XY(k).y, p->GetElevation()));
        }
    }
    EXPECT_TRUE(anyMajor && anyMinor);
    // Without groups every contour is registered on its own.
    std::vector<ObjectHandle> want = two;
    want.insert(want.end(), three.begin(), three.end());
    // All the 2D objects come before all the 3D ones in the registration.
    EXPECT_EQ(RegisteredAfter(), want);
}

// With groups, each layer holds exactly one group, in the groups class, holding all n contours,
// and only the two groups are registered. The cone's contours are closed rings around the apex.
TEST_F(DrawContours, GroupsOnePerLayerRegisteredAsWholes) {
    Tin tin(ConePoints());
    ASSERT_TRUE(tin.Built());
    ASSERT_EQ(tin.Contour(0, 1000, 0, 10000), 0);
    int32_t n = tin->fContourMap->Count();
    ASSERT_EQ(MakeGroupAndPolysForContourPolylines(env, tin.get(), 0, true, true, true, true), 0);
    std::vector<ObjectHandle> groups;
    for (const char* name : {"TIN-2D", "TIN-3D"}) {
        SCOPED_TRACE(name);
        std::vector<ObjectHandle> g = Members(Layer(name), kObjGroup);
        ASSERT_EQ(g.size(), 1u);
        EXPECT_EQ(host.Doc().Members(Layer(name)).size(), 1u);
        EXPECT_EQ(O(g[0]).classId, Class(kDTMClassGroups));
        groups.push_back(g[0]);
    }
    EXPECT_EQ(static_cast<int32_t>(Shapes2D(groups[0]).size()), n);
    EXPECT_EQ(static_cast<int32_t>(Members(groups[1], kObjPoly3D).size()), n);
    EXPECT_TRUE(Members(groups[0], kObjText).empty());  // closed rings get no labels
    EXPECT_EQ(RegisteredAfter(), groups);
}

// Only the 2D layer is drawn, with labels. The predicate leaves no end out, so every open major
// end must have a centred label, and the whole 2D layer, shapes and labels, is registered in layer
// order.
TEST_F(DrawContours, LabelsCentredAtBothEndsOfOpenMajorContoursOnly) {
    Tin tin(PlanePoints());
    ASSERT_TRUE(tin.Built());
    ASSERT_EQ(tin.Contour(0, 2000, 0, 30000, 3), 0);
    ASSERT_EQ(MakeGroupAndPolysForContourPolylines(env, tin.get(), 0, true, false, true, false), 0);
    EXPECT_GT(CheckLabels(tin->fContourMap, [](const TXYPair&) { return false; }).labelled, 0);
    EXPECT_EQ(RegisteredAfter(), host.Doc().Members(Layer("TIN-2D")));
}

// A label's block, made at the contour's end, runs down from it; near the
// bottom edge of the range the host will not make it there, though centred
// on the end it may fit. With the terrain's bottom edge `margin` above the
// lowest coordinate, every label is centred on its end while it fits; on the
// edge itself the labels of ends there are left out, the contours drawn.
TEST_F(DrawContours, LabelsAtTheRangesEdgeAreCentredOrLeftOut) {
    host.Doc().units.perInch = 720;  // labels many units high
    // The height of a one-line label, as the host makes it.
    Str255 probeText;
    ToPStr("0", probeText);
    const CoordPt origin(0, 0);
    // A probe block at the origin gives h, the host's label height; it is deleted so it is not
    // counted among any layer's members.
    ObjectHandle probe = KT_CreateTextBlock(cbp, probeText, &origin);
    ASSERT_NE(probe, 0u);
    const int32_t h = host.Doc().Bounds(probe).top - host.Doc().Bounds(probe).bottom;
    KT_DeleteObject(cbp, probe);
    // At least 3, so the margin h - 1 is a real margin, distinct from both h and 0.
    ASSERT_GE(h, 3);
    // Held as int64 so that kLowest + margin is formed without overflow and is narrowed only once
    // it is in range.
    const int64_t kLowest = std::numeric_limits<int32_t>::min();
    struct Case {
        const char* name;
        int32_t margin;
        bool labelsOnTheEdge;
    } cases[] = {
        {"a label's height above the edge", h, true},
        {"a unit less: made centred", h - 1, true},
        {"on the edge: its labels left out", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty 2D layer, because CheckLabels expects the layer to hold
        // only this case's output.
        if (ObjectHandle old = Layer("TIN-2D"))
            for (ObjectHandle m : host.Doc().Members(old)) host.Doc().DeleteTree(m);
        const int32_t bottom = static_cast<int32_t>(kLowest + c.margin);
        std::vector<CoordPt3> pts = PlanePoints();
        // Only y is shifted; PlanePoints' lowest y is 0, so the bottom edge of the samples lies at
        // `bottom`.
        for (CoordPt3& p : pts) p.y += bottom;  // the plane's heights kept
        Tin tin(pts);
        ASSERT_TRUE(tin.Built());
        ASSERT_EQ(tin.Contour(0, 2000, 0, 30000, 3), 0);
        ASSERT_EQ(MakeGroupAndPolysForContourPolylines(env, tin.get(), 0, true, false, true, false), 0);
        int onTheEdge = 0;
        const Ends ends = CheckLabels(
            tin->fContourMap,
            [&](const TXYPair& e) {
                // Only ends lying exactly on the bottom edge are counted. With labelsOnTheEdge
                // those ends must still get a label; otherwise each one must be left out.
                if (e.y != bottom) return false;
                ++onTheEdge;
                return !c.labelsOnTheEdge;
            },
            h);
        // At least one end must reach the edge, or the case would test nothing.
        EXPECT_GT(onTheEdge, 0);
        EXPECT_EQ(ends.leftOut, c.labelsOnTheEdge ? 0 : onTheEdge);
    }
}

// The plane's highest point is 2 * 10000 + 10000 = 30000, so no contour is found; the call must
// then add no object, register nothing and keep the layer.
TEST_F(DrawContours, NoContoursMakeNothingAndLeaveTheLayerAlone) {
    Tin tin(PlanePoints());
    ASSERT_TRUE(tin.Built());
    ASSERT_EQ(tin.Contour(0, 1000, 50000, 60000), 0);  // above the terrain
    ASSERT_EQ(tin->fContourMap->Count(), 0);
    size_t objects = host.Doc().ObjectCount();
    ASSERT_EQ(MakeGroupAndPolysForContourPolylines(env, tin.get(), 0, true, true, true, true), 0);
    EXPECT_EQ(host.Doc().ObjectCount(), objects);
    EXPECT_EQ(KT_GetCurrentLayer(cbp), startLayer);
    EXPECT_TRUE(RegisteredAfter().empty());
}

// Type 0 is drawn as corners, 2 as cubic and 3 as arc vertices, while 7 and -1 fall back to
// corners.
TEST_F(DrawContours, VertexTypesZeroToThreeAsGivenOthersAsCorners) {
    Tin tin(ConePoints());
    ASSERT_TRUE(tin.Built());
    ASSERT_EQ(tin.Contour(0, 2000, 0, 10000), 0);
    struct Case {
        int16_t given, drawn;
    } cases[] = {{0, kVertexCorner}, {2, kVertexCubic}, {3, kVertexArc}, {7, kVertexCorner}, {-1, kVertexCorner}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        ASSERT_EQ(MakeGroupAndPolysForContourPolylines(env, tin.get(), c.given, true, false, false, true), 0);
        // The layer keeps the groups of earlier passes, so the last group is taken to be this
        // pass's.
        ObjectHandle g = Members(Layer("TIN-2D"), kObjGroup).back();
        for (ObjectHandle h : Shapes2D(g))
            for (const standin::Vertex& v : O(h).verts) EXPECT_EQ(v.type, c.drawn);
    }
}

// Vertex type 4 asks for the code's own smoothing. Corner vertices sit on the polyline's ends, and
// each inner point becomes either one corner on it or a pair of control points mirrored about it.
// The vertex count is therefore the point count plus the number of bends.
TEST_F(DrawContours, OwnSmoothingPutsControlPairsAroundEveryBend) {
    Tin tin(PlanePoints());
    ASSERT_TRUE(tin.Built());
    ASSERT_EQ(tin.Contour(0, 2000, 0, 30000, 3), 0);
    const TTINContourMap* map = tin->fContourMap;
    ASSERT_EQ(MakeGroupAndPolysForContourPolylines(env, tin.get(), 4, true, false, false, false), 0);
    std::vector<ObjectHandle> shapes = Shapes2D(Layer("TIN-2D"));
    ASSERT_EQ(static_cast<int32_t>(shapes.size()), map->Count());
    // The spacing used by the smoothing must have been found positive here.
    EXPECT_GT(tin->fLeastContourSpacing, 0);
    for (int32_t i = 0; i < map->Count(); ++i) {
        SCOPED_TRACE(i);
        const TTINContourPolyline* p = map->At(i);
        const auto& v = O(shapes[i]).verts;
        // Every contour of the plane is open, so the end checks below apply to each one.
        ASSERT_FALSE(p->GetClosedFlag());
        ASSERT_GE(v.size(), 2u);
        // Corner ends on the polyline's ends; inside, corners where the line
        // runs straight on and control pairs mirrored about each bend.
        EXPECT_EQ(v.front().type, kVertexCorner);
        EXPECT_EQ(v.front().p, CoordPt(p->XY(0).x, p->XY(0).y));
        EXPECT_EQ(v.back().type, kVertexCorner);
        EXPECT_EQ(v.back().p, CoordPt(p->XY(p->Count() - 1).x, p->XY(p->Count() - 1).y));
        size_t at = 1;
        for (int32_t k = 1; k + 1 < p->Count(); ++k) {
            CoordPt b(p->XY(k).x, p->XY(k).y);
            ASSERT_LT(at, v.size() - 1);
            if (v[at].type == kVertexCorner) {
                EXPECT_EQ(v[at].p, b);
                ++at;
                continue;
            }
            ASSERT_EQ(v[at + 1].type, kVertexBezier);
            // For a pair mirrored about the bend, the sum of the pair is twice the bend point; 2
            // units allow for rounding.
            EXPECT_LE(std::abs(v[at].p.x + v[at + 1].p.x - 2 * b.x), 2);
            EXPECT_LE(std::abs(v[at].p.y + v[at + 1].p.y - 2 * b.y), 2);
            at += 2;
        }
        // Every vertex up to the closing corner has been consumed.
        EXPECT_EQ(at, v.size() - 1);
    }
}

// Three points give a built TIN whose contour spacing, with fLeastContourSpacing zeroed, sets no
// limit; the smoothing is then checked on hand-made lines.
TEST(ContourSmoothing, StraightRunKeepsItsCornerAndASquareBecomesEightControlPoints) {
    Tin tin({{0, 0, 0}, {100, 0, 10}, {0, 100, 20}});  // no vertex lies on the polylines
    ASSERT_TRUE(tin.Built());
    tin->fLeastContourSpacing = 0;
    TContourSpacing spacing(tin.get());
    ASSERT_TRUE(spacing.Init());
    TArr<TContourVertex> out;

    TTINContourPolyline line;
    ASSERT_TRUE(line.ITINContourPolyline(5, false));
    // Three collinear points on x = 0: there is no bend, so all three come back as corners (type
    // 0) on the points.
    for (TXYPair p : {TXYPair{0, 0}, TXYPair{0, 10}, TXYPair{0, 30}}) line.AddXY(p);
    ASSERT_TRUE(MakeSmoothedContourVertices(line, &spacing, &out));
    ASSERT_EQ(out.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(out[i].type, 0);
        EXPECT_EQ(out[i].p, CoordPt(line.XY(i).x, line.XY(i).y));
    }

    // Without a spacing the offset is a third of the shorter side: 10.
    TTINContourPolyline square;
    ASSERT_TRUE(square.ITINContourPolyline(5, false));
    // A closed square with sides of 30: each of its four corners yields one pair of type 1 points,
    // eight in all.
    for (TXYPair p : {TXYPair{1000, 1000}, TXYPair{1000, 1030}, TXYPair{1030, 1030}, TXYPair{1030, 1000}}) square.AddXY(p);
    square.SetClosedFlag(1);
    ASSERT_TRUE(MakeSmoothedContourVertices(square, &spacing, &out));
    ASSERT_EQ(out.Count(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i].type, 1);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        // The pair of corner P(k + 1): mirror first, then the point ahead on
        // the bisector, each at distance 10.
        const TXYPair& c = square.XY((k + 1) % 4);
        const CoordPt& m = out[2 * k].p;
        const CoordPt& p = out[2 * k + 1].p;
        EXPECT_EQ(m.x + p.x, 2 * c.x);
        EXPECT_EQ(m.y + p.y, 2 * c.y);
        // 1.5 allows for rounding both coordinates of a diagonal offset of 10, about 7.07 each.
        EXPECT_NEAR(std::hypot(p.x - c.x, p.y - c.y), 10.0, 1.5);
        // The bisector of a right turn points diagonally, away from the inside.
        EXPECT_LE(std::abs(std::abs(p.x - c.x) - std::abs(p.y - c.y)), 1);
        double cx = 1015, cy = 1015;
        EXPECT_GT(std::hypot(p.x - cx, p.y - cy), std::hypot(c.x - cx, c.y - cy));
    }
}

// `out` starts at -1, so a call that never wrote it would fail every row. In the first row, 10 is
// 30 / 3 from the shorter of e and f; in the third, the 4 beside the -1 does not limit the result,
// which is 5.
TEST(ContourSmoothing, LimitBendOffset) {
    struct Case {
        double a, b, c, d, e, f, g, h, want;
    } cases[] = {
        {0, 0, 0, 0, 30, 60, 1, 3, 10},   // no spacing: a third of the shorter segment
        {6, 9, 6, 9, 30, 60, 1, 3, 6},    // the smaller spacing limits it
        {-1, 4, 5, 5, 30, 60, 1, 3, 5},   // non-positive spacings are ignored
        {5, 5, 5, 5, 0, 60, 1, 3, 0},     // a zero segment gives 0
    };
    for (const Case& c : cases) {
        double out = -1;
        LimitBendOffset(c.a, c.b, c.c, c.d, c.e, c.f, c.g, c.h, &out);
        EXPECT_DOUBLE_EQ(out, c.want);
    }
}

// With the first terrain allocation failing, the call returns kErrNoMemContour and no 2D shape
// exists afterwards; the failure ends with the scope, before the checks.
TEST_F(DrawContours, SmoothingWithoutMemoryForSpacingsStopsBeforeAnyContour) {
    Tin tin(PlanePoints());
    ASSERT_TRUE(tin.Built());
    ASSERT_EQ(tin.Contour(0, 2000, 0, 30000, 3), 0);
    {
        TerrainMem::FailureScope fail(1);
        EXPECT_EQ(MakeGroupAndPolysForContourPolylines(env, tin.get(), 4, true, false, false, false), kErrNoMemContour);
    }
    // TIN-2D may not exist at all, so either state passes.
    EXPECT_TRUE(!Layer("TIN-2D") || Shapes2D(Layer("TIN-2D")).empty());
    EXPECT_EQ(KT_GetCurrentLayer(cbp), startLayer);
}

// The budget allows a given number of memory checks: none gives kErrDrawContMemLow with nothing
// drawn, and one or three give kErrDrawContMemAfter with 1 or 2 new shapes.
TEST_F(DrawContours, LowMemoryStopsWithItsStatusAndRestoresTheLayer) {
    Tin tin(ConePoints());
    ASSERT_TRUE(tin.Built());
    ASSERT_EQ(tin.Contour(0, 1000, 0, 10000), 0);
    struct Case {
        int checks;
        int32_t status;
        size_t made;
    } cases[] = {{0, kErrDrawContMemLow, 0}, {1, kErrDrawContMemAfter, 1}, {3, kErrDrawContMemAfter, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.checks);
        MemoryBudget budget{c.checks};
        // Shapes from earlier cases stay, so only the increase is compared; before TIN-2D exists,
        // the starting layer is counted instead.
        size_t before = Shapes2D(Layer("TIN-2D") ? Layer("TIN-2D") : startLayer).size();
        {
            // The hooks are scoped so that the budget applies only to this call.
            TTerrainHooksScope hooks(nullptr, MemoryBudget::Enough, &budget);
            EXPECT_EQ(MakeGroupAndPolysForContourPolylines(env, tin.get(), 0, true, true, false, false), c.status);
        }
        EXPECT_EQ(Shapes2D(Layer("TIN-2D")).size() - before, c.made);
        EXPECT_EQ(KT_GetCurrentLayer(cbp), startLayer);
    }
}
