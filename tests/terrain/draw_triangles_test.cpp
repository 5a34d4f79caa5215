// Triangle slopes and their drawing, the hull outline and the centred text.
#include <algorithm>
#include <cmath>

#include "draw_support.h"
#include "standin/document/kinds/TextData.h"

using namespace contourtest;
using namespace drawtest;

namespace {

// A flat square at 500 inside a ring of varied heights.
std::vector<CoordPt3> Mixed() {
    // The flat square's triangles are exactly horizontal at 500, while the ring sets the hull to
    // -1000..2000 on both axes, which the bounds test below relies on.
    return {{0, 0, 500},      {1000, 0, 500},    {1000, 1000, 500}, {0, 1000, 500},     {-1000, 500, 0},
            {500, -1000, 100}, {2000, 500, 2000}, {500, 2000, 900},  {-900, -900, 300}, {1900, 1900, 1500},
            {1900, -900, 800}, {-900, 1900, 50}};
}

using DrawTriangles = DrawTest;

// Prepare sets which triangle sets are drawn and whether each set is put into a group.
void Prepare(Tin& tin, bool d2, bool d3, bool groups) {
    tin->fDraw2DTri = d2;
    tin->fDraw3DTri = d3;
    tin->fParams.groupObjects = groups;
}

}  // namespace

// How far the slope of a triangle of the plane can stray because the point
// of the middle elevation on the long edge is truncated to whole units: a
// shift of up to sqrt 2 of that point turns the horizontal line through the
// middle corner and moves the high corner's distance from it. Negative when
// the triangle is too thin for the bound to say anything.
double SlopeTolerance(const TTINTriangle* t, double gradient) {
    // The corners are sorted by z so v[0] is lowest, v[1] the middle and v[2] highest.
    const TTINVtx* v[3] = {t->fVtxs[0], t->fVtxs[1], t->fVtxs[2]};
    std::sort(v, v + 3, [](const TTINVtx* a, const TTINVtx* b) { return a->z < b->z; });
    // When two corners share a z, that edge is itself the level line and no interpolated point is
    // truncated, so only a tiny tolerance is returned.
    if (v[0]->z == v[1]->z || v[1]->z == v[2]->z) return 1e-6;
    // u is the fraction along the long edge v0 to v2 where the height equals the middle corner's;
    // q is that point.
    double u = static_cast<double>(v[1]->z - v[0]->z) / (v[2]->z - v[0]->z);
    double qx = v[0]->x + (v[2]->x - v[0]->x) * u, qy = v[0]->y + (v[2]->y - v[0]->y) * u;
    // qm is the length of the level line from q to the middle corner, hm the distance from the
    // middle corner to the high one.
    double qm = std::hypot(qx - v[1]->x, qy - v[1]->y);
    double hm = std::hypot(static_cast<double>(v[2]->x - v[1]->x), static_cast<double>(v[2]->y - v[1]->y));
    // run is how far the high corner lies from the level line on the plane: its rise over v[1]
    // divided by the gradient.
    double run = (v[2]->z - v[1]->z) / gradient;
    // A level line of 3 units or less can turn too far under a shift of sqrt 2 for the bound to
    // hold.
    if (qm <= 3) return -1;
    // dr bounds how far run can change when q moves by up to sqrt 2: the shift itself plus its
    // lever along hm over a line of length qm.
    double dr = std::sqrt(2.0) * (1 + hm / (qm - std::sqrt(2.0)));
    if (run - dr <= 0) return -1;
    // The slope is atan(rise / run); its change when run grows by dr is at most g / (1 + g^2)
    // times dr / (run - dr) radians, here turned into degrees.
    return gradient / (1 + gradient * gradient) * dr / (run - dr) * 180 / M_PI + 1e-6;
}

TEST(TriangleSlopes, PlaneSlopeIsTheAngleOfItsGradient) {
    struct Case {
        int32_t a, b;
    } cases[] = {{1, -2}, {3, 0}, {0, 1}, {-1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << "x + " << c.b << "y");
        // Each case is a plane a x + b y + 100000; its slope in degrees is atan(hypot(a, b)), for
        // example 71.565 for 3x.
        auto plane = [&](int32_t x, int32_t y) { return c.a * x + c.b * y + 100000; };
        std::vector<CoordPt3> pts = Jittered(12, 12, 100000, 20000, 21, plane);
        // The far corners lie outside the jittered sample so every sampled point is inside the
        // hull.
        for (CoordPt3 q : {CoordPt3(-80000, -80000, 0), CoordPt3(1180000, -80000, 0), CoordPt3(-80000, 1180000, 0),
                           CoordPt3(1180000, 1180000, 0)})
            pts.push_back(CoordPt3(q.x, q.y, plane(q.x, q.y)));
        Tin tin(pts);
        ASSERT_TRUE(tin.Built());
        double gradient = std::hypot(c.a, c.b);
        double want = std::atan(gradient) * 180.0 / M_PI;
        ASSERT_EQ(AssignTriSlopes(tin->fTINVtxTriMgr), 0);
        int32_t n = tin->fTINTriangleList->Count(), close = 0, checked = 0;
        for (int32_t i = 0; i < n; ++i) {
            TTINTriangle* t = tin->fTINTriangleList->At(i);
            double slope = tin->fTINTriangleList->Slope(t);
            // CalcSlope must give exactly the value AssignTriSlopes stored for the triangle.
            EXPECT_EQ(CalcSlope(t), slope);
            double tol = SlopeTolerance(t, gradient);
            // Triangles too thin for the bound are skipped, but at least 95 percent must be
            // checked and 90 percent must lie within 0.01 degree.
            if (tol < 0) continue;
            ++checked;
            EXPECT_NEAR(slope, want, tol) << "triangle " << i;
            close += std::fabs(slope - want) <= 0.01;
        }
        EXPECT_GE(checked, n * 95 / 100);
        EXPECT_GE(close, n * 9 / 10);
        // With nearly every triangle at the plane's slope, both terciles must equal it within 0.01
        // degree.
        EXPECT_NEAR(tin->fTINVtxTriMgr->fLowTercileSlope, want, 0.01);
        EXPECT_NEAR(tin->fTINVtxTriMgr->fHighTercileSlope, want, 0.01);
    }
}

TEST(TriangleSlopes, HandTriangles) {
    // Slope 45 degrees three ways: two low corners, two high corners, and a
    // middle corner that needs the interpolated point on the long edge.
    struct Case {
        std::vector<CoordPt3> pts;
        double want;
    } cases[] = {
        {{{0, 0, 0}, {100, 0, 0}, {0, 100, 100}}, 45.0},
        {{{0, 0, 0}, {100, 0, 100}, {0, 100, 100}}, std::atan(std::sqrt(2.0)) * 180 / M_PI},
        {{{0, 0, 0}, {100, 0, 50}, {0, 100, 100}}, std::atan(std::hypot(0.5, 1.0)) * 180 / M_PI},
        {{{0, 0, 7}, {100, 0, 7}, {0, 100, 7}}, 0.0},
    };
    for (const Case& c : cases) {
        Tin tin(c.pts);
        ASSERT_TRUE(tin.Built());
        ASSERT_EQ(tin->fTINTriangleList->Count(), 1);
        EXPECT_NEAR(CalcSlope(tin->fTINTriangleList->At(0)), c.want, 1e-9);
    }
}

TEST(TriangleSlopes, TercilesAreTheSlopesAtAThirdAndTwoThirds) {
    Tin tin(Sample(200, 4, 0, 0, 5000, true, [](int32_t x, int32_t y) { return (x * 7 + y * 3) % 900 + x / 10; }));
    ASSERT_TRUE(tin.Built());
    ASSERT_EQ(AssignTriSlopes(tin->fTINVtxTriMgr), 0);
    std::vector<double> s;
    for (int32_t i = 0; i < tin->fTINTriangleList->Count(); ++i) s.push_back(tin->fTINTriangleList->Slope(tin->fTINTriangleList->At(i)));
    std::sort(s.begin(), s.end());
    size_t n = s.size();
    // The terciles are the sorted slopes at indexes n / 3 and 2n / 3, and the steepest is the last
    // one.
    EXPECT_EQ(tin->fTINVtxTriMgr->fLowTercileSlope, s[n / 3]);
    EXPECT_EQ(tin->fTINVtxTriMgr->fHighTercileSlope, s[2 * n / 3]);
    EXPECT_EQ(tin->fTINVtxTriMgr->fSteepestSlope, s.back());
}

TEST_F(DrawTriangles, TwoAndThreeDPolygonsOnTheirLayersRegisteredOneByOne) {
    Tin tin(Mixed());
    ASSERT_TRUE(tin.Built());
    Prepare(tin, true, true, false);
    tin->fParams.draw2DTriangles = 1;
    // The current layer before the call is restored afterwards, checked next.
    ASSERT_EQ(MakeGroupAndPolysForTriangles(env, tin.get()), 0);
    EXPECT_EQ(KT_GetCurrentLayer(cbp), startLayer);
    const TTINTriangleList* list = tin->fTINTriangleList;
    std::vector<ObjectHandle> two = Members(Layer("TIN-2D"), kObjPolygon);
    std::vector<ObjectHandle> three = Members(Layer("TIN-3D"), kObjPoly3D);
    // Each layer gets one polygon per triangle, in the triangle list's order, so index i of both
    // lists matches triangle i.
    ASSERT_EQ(static_cast<int32_t>(two.size()), list->Count());
    ASSERT_EQ(static_cast<int32_t>(three.size()), list->Count());
    for (int32_t i = 0; i < list->Count(); ++i) {
        SCOPED_TRACE(i);
        const TTINTriangle* t = list->At(i);
        const standin::Object& a = O(two[i]);
        const standin::Object& b = O(three[i]);
        EXPECT_EQ(a.classId, Class(kDTMClass2DTri));
        EXPECT_EQ(b.classId, Class(kDTMClass3DTri));
        EXPECT_TRUE(a.closed);
        EXPECT_TRUE(b.closed);
        EXPECT_EQ(a.lineWeight, 15);
        EXPECT_EQ(a.fillPat, 1);
        ASSERT_EQ(a.verts.size(), 3u);
        ASSERT_EQ(b.pts3.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            // 2D corners are the vertices' plan points; 3D corners add each vertex's z.
            EXPECT_EQ(a.verts[k].p, t->fVtxs[k]->GetXY());
            EXPECT_EQ(b.pts3[k], CoordPt3(t->fVtxs[k]->x, t->fVtxs[k]->y, t->fVtxs[k]->z));
        }
    }
    std::vector<ObjectHandle> want = two;
    want.insert(want.end(), three.begin(), three.end());
    // Ungrouped, every 2D polygon is registered, then every 3D one.
    EXPECT_EQ(RegisteredAfter(), want);
}

TEST_F(DrawTriangles, TwoDLineWeightFollowsDrawTwoDTriangles) {
    Tin tin(Mixed());
    ASSERT_TRUE(tin.Built());
    Prepare(tin, true, false, true);
    for (uint8_t on : {0, 1}) {
        tin->fParams.draw2DTriangles = on;
        ASSERT_EQ(MakeGroupAndPolysForTriangles(env, tin.get()), 0);
        // Each pass adds another group to TIN-2D, so back() is the group this pass made; off gives
        // weight 0 and on gives 15.
        ObjectHandle g = Members(Layer("TIN-2D"), kObjGroup).back();
        for (ObjectHandle h : Members(g, kObjPolygon)) EXPECT_EQ(O(h).lineWeight, on ? 15 : 0);
    }
    EXPECT_FALSE(Layer("TIN-3D"));
}

TEST_F(DrawTriangles, SlopesWithoutMemoryStopBeforeAnyTriangle) {
    Tin tin(Mixed());
    ASSERT_TRUE(tin.Built());
    Prepare(tin, true, false, false);
    tin->fParams.colorBySlope = 1;
    {
        // Inside this scope terrain memory fails, so slopes cannot be computed and the call stops
        // with kErrDrawTriMemLow before any layer is made.
        TerrainMem::FailureScope fail(1);
        EXPECT_EQ(MakeGroupAndPolysForTriangles(env, tin.get()), kErrDrawTriMemLow);
    }
    EXPECT_FALSE(Layer("TIN-2D"));
    EXPECT_EQ(KT_GetCurrentLayer(cbp), startLayer);
    // With memory the same TIN draws, every triangle keeping its own slope.
    ASSERT_EQ(MakeGroupAndPolysForTriangles(env, tin.get()), 0);
    EXPECT_EQ(static_cast<int32_t>(Members(Layer("TIN-2D"), kObjPolygon).size()), tin->fTINTriangleList->Count());
    for (int32_t i = 0; i < tin->fTINTriangleList->Count(); ++i) {
        const TTINTriangle* t = tin->fTINTriangleList->At(i);
        EXPECT_EQ(tin->fTINTriangleList->Slope(t), CalcSlope(t)) << i;
    }
}

TEST_F(DrawTriangles, ColourBySlopeAgainstTheThreshold) {
    Tin tin(Mixed());
    ASSERT_TRUE(tin.Built());
    Prepare(tin, true, false, false);
    tin->fParams.colorBySlope = 1;
    ASSERT_EQ(AssignTriSlopes(tin->fTINVtxTriMgr), 0);
    // The threshold is the slope of one sloping triangle: that one is not above it.
    std::vector<double> slopes;
    for (int32_t i = 0; i < tin->fTINTriangleList->Count(); ++i)
        if (double s = tin->fTINTriangleList->Slope(tin->fTINTriangleList->At(i)); s > 0) slopes.push_back(s);
    std::sort(slopes.begin(), slopes.end());
    ASSERT_GE(slopes.size(), 3u);
    tin->fParams.slopeThreshold = slopes[slopes.size() / 2];
    ASSERT_EQ(MakeGroupAndPolysForTriangles(env, tin.get()), 0);
    std::vector<ObjectHandle> two = Members(Layer("TIN-2D"), kObjPolygon);
    int flat = 0, steep = 0, gentle = 0;
    for (int32_t i = 0; i < tin->fTINTriangleList->Count(); ++i) {
        SCOPED_TRACE(i);
        const TTINTriangle* t = tin->fTINTriangleList->At(i);
        const standin::Object& o = O(two[i]);
        if (t->IsExactlyHorizontal()) {
            ++flat;
            // Horizontal triangles keep fill pattern 1 whatever the threshold.
            EXPECT_EQ(o.fillPat, 1);
        } else {
            EXPECT_EQ(o.fillPat, 2);
            bool above = tin->fTINTriangleList->Slope(t) > tin->fParams.slopeThreshold;
            (above ? steep : gentle) += 1;
            // Sloping triangles get pattern 2, filled with 216 above the threshold and 210 at or
            // below; the triangle whose slope is the threshold counts as gentle.
            EXPECT_EQ(o.color.fillFore, above ? 216 : 210);
        }
    }
    EXPECT_GT(flat, 0);
    EXPECT_GT(steep, 0);
    EXPECT_GT(gentle, 0);
}

TEST_F(DrawTriangles, AllFlatTINIsNotColoured) {
    Tin tin({{0, 0, 5}, {100, 0, 5}, {100, 100, 5}, {0, 120, 5}, {40, 50, 5}});
    ASSERT_TRUE(tin.Built());
    Prepare(tin, true, false, false);
    tin->fParams.colorBySlope = 1;
    // A threshold of -1 would put every slope above it; all triangles still keep pattern 1, since
    // the whole TIN is flat.
    tin->fParams.slopeThreshold = -1;
    ASSERT_EQ(MakeGroupAndPolysForTriangles(env, tin.get()), 0);
    std::vector<ObjectHandle> two = Members(Layer("TIN-2D"), kObjPolygon);
    ASSERT_EQ(static_cast<int32_t>(two.size()), tin->fTINTriangleList->Count());
    for (ObjectHandle h : two) EXPECT_EQ(O(h).fillPat, 1);
}

TEST_F(DrawTriangles, GroupsOnePerLayerRegisteredOnce) {
    Tin tin(Mixed());
    ASSERT_TRUE(tin.Built());
    Prepare(tin, true, true, true);
    ASSERT_EQ(MakeGroupAndPolysForTriangles(env, tin.get()), 0);
    std::vector<ObjectHandle> groups;
    for (const char* name : {"TIN-2D", "TIN-3D"}) {
        std::vector<ObjectHandle> g = Members(Layer(name), kObjGroup);
        ASSERT_EQ(g.size(), 1u);
        // The group is the only member of each layer, holding one polygon per triangle.
        EXPECT_EQ(host.Doc().Members(Layer(name)).size(), 1u);
        EXPECT_EQ(O(g[0]).classId, Class(kDTMClassGroups));
        EXPECT_EQ(static_cast<int32_t>(host.Doc().Members(g[0]).size()), tin->fTINTriangleList->Count());
        groups.push_back(g[0]);
    }
    EXPECT_EQ(RegisteredAfter(), groups);
}

TEST_F(DrawTriangles, LowMemoryStopsWithItsStatus) {
    Tin tin(Mixed());
    ASSERT_TRUE(tin.Built());
    Prepare(tin, true, true, false);
    struct Case {
        int checks;
        int32_t status;
        size_t made;
    } cases[] = {{0, kErrDrawTriMemLow, 0}, {1, kErrDrawTriMemAfter, 1}, {5, kErrDrawTriMemAfter, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.checks);
        // The layer is found, or made on the first case, only to count polygons; they pile up
        // across cases, so each case compares against the count before it.
        ObjectHandle layer = FindOrCreateLayer(cbp, tin->fParams.layerName2D, reinterpret_cast<const uint8_t*>(""), startLayer);
        size_t before = Members(layer, kObjPolygon).size();
        // Enough decrements the count on each check and reports false once it goes below 0, so 0
        // fails the first check: status kErrDrawTriMemLow and nothing made, while 1 lets one
        // polygon through before kErrDrawTriMemAfter.
        MemoryBudget budget{c.checks};
        {
            // The hooks are in force only inside this block, so counting afterwards is unaffected.
            TTerrainHooksScope hooks(nullptr, MemoryBudget::Enough, &budget);
            EXPECT_EQ(MakeGroupAndPolysForTriangles(env, tin.get()), c.status);
        }
        EXPECT_EQ(Members(layer, kObjPolygon).size() - before, c.made);
        EXPECT_EQ(KT_GetCurrentLayer(cbp), startLayer);
    }
}

TEST_F(DrawTriangles, HullOutline) {
    Tin tin(Mixed());
    ASSERT_TRUE(tin.Built());
    MakeOnePolyConvexHull(env, tin.get());
    EXPECT_EQ(KT_GetCurrentLayer(cbp), startLayer);
    std::vector<ObjectHandle> polys = Members(Layer("TIN-2D"), kObjPolygon);
    ASSERT_EQ(polys.size(), 1u);
    const standin::Object& o = O(polys[0]);
    EXPECT_EQ(o.classId, Class(kDTMClassHull));
    EXPECT_EQ(o.color.penFore, 138);
    EXPECT_EQ(o.fillPat, 0);
    EXPECT_TRUE(o.closed);
    const TConvexHullList* hull = tin->fConvexHullVtxList;
    // The outline has one vertex per hull vertex, in hull order, as a closed, unfilled polygon
    // with pen 138.
    ASSERT_EQ(static_cast<int32_t>(o.verts.size()), hull->Count());
    for (int32_t i = 0; i < hull->Count(); ++i) EXPECT_EQ(o.verts[i].p, hull->At(i)->GetXY());
    EXPECT_EQ(RegisteredAfter(), polys);
}

TEST_F(DrawTriangles, TextCentredOnTheHullBounds) {
    Tin tin(Mixed());
    ASSERT_TRUE(tin.Built());
    int32_t mn[2], mx[2], size[2];
    // The hull spans -1000..2000 on both axes, so each size is 3000.
    ASSERT_EQ(GetConvexHullBounds(tin->fTINVtxTriMgr, mn, mx, size), 0);
    EXPECT_EQ(mn[0], -1000);
    EXPECT_EQ(mn[1], -1000);
    EXPECT_EQ(mx[0], 2000);
    EXPECT_EQ(mx[1], 2000);
    EXPECT_EQ(size[0], 3000);
    EXPECT_EQ(size[1], 3000);
    size_t inStart = host.Doc().Members(startLayer).size();
    // The text is a length-prefixed string of 12 characters.
    CreateTextObject(env, tin.get(), reinterpret_cast<const uint8_t*>("\x0c" "Volume 1234\""));
    EXPECT_EQ(host.Doc().Members(startLayer).size(), inStart);  // the hull polygon it measured is gone
    std::vector<ObjectHandle> texts = Members(Layer("TIN-2D"), kObjText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(O(texts[0]).Data<standin::TextData>().text, "Volume 1234\"");
    EXPECT_EQ(O(texts[0]).classId, Class(kDTMClassText));
    CoordRect b = host.Doc().Bounds(texts[0]);
    // The text is centred on the hull bounds: (-1000 + 2000) / 2 = 500 on each axis, within 1 for
    // rounding.
    EXPECT_LE(std::abs((b.left + b.right) / 2 - 500), 1);
    EXPECT_LE(std::abs((b.top + b.bottom) / 2 - 500), 1);
    EXPECT_EQ(RegisteredAfter(), texts);
}

// A hull spanning more than a coordinate counts as the widest, never wrapped
// to a negative width.
TEST_F(DrawTriangles, AHullWiderThanACoordinateCountsAsTheWidest) {
    // The x span is about 4.29 billion, larger than INT32_MAX, so the width cannot be held as a
    // difference of two 32-bit values.
    Tin tin({{INT32_MIN + 10, 0, 0}, {INT32_MAX - 10, 0, 10}, {0, 1000, 20}, {0, -1000, 5}});
    ASSERT_TRUE(tin.Built());
    int32_t mn[2], mx[2], size[2];
    ASSERT_EQ(GetConvexHullBounds(tin->fTINVtxTriMgr, mn, mx, size), 0);
    EXPECT_EQ(mn[0], INT32_MIN + 10);
    EXPECT_EQ(mx[0], INT32_MAX - 10);
    // The width is held at INT32_MAX; the y span, -1000..1000, gives 2000 as usual.
    EXPECT_EQ(size[0], INT32_MAX);
    EXPECT_EQ(size[1], 2000);
}

// A smoothed bend's control points lie either side of its corner at the
// offset given; where either would leave the coordinates, both stay on it.
TEST(ContourBend, ControlPointsStayInsideTheRange) {
    struct Case {
        CoordPt centre;
        bool bends;
    } cases[] = {{{0, 0}, true}, {{INT32_MAX - 200, 0}, true}, {{INT32_MAX - 50, 0}, false},
                 {{INT32_MIN + 50, 0}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.centre.x);
        CoordPt mirror, point;
        // Bearing a quarter turn, no turn: the point 100 along +x, the mirror 100 along -x.
        BendControlPoints(c.centre, kPi / 2, 0, 100, &mirror, &point);
        if (c.bends) {
            EXPECT_EQ(point, CoordPt(c.centre.x + 100, 0));
            EXPECT_EQ(mirror, CoordPt(c.centre.x - 100, 0));
        } else {
            EXPECT_EQ(point, c.centre);
            EXPECT_EQ(mirror, c.centre);
        }
    }
}
