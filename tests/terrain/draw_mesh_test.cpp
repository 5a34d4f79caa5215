// The grid mesh and slope arrows on a plane, a level TIN and refused steps.
#include <algorithm>
#include <cmath>

#include "draw_support.h"

using namespace contourtest;
using namespace drawtest;

namespace {

// z = 3x - 2y + 5000 over the rectangle 0..30000 by 0..300: with a step of
// 100 the grid has 301 columns and 4 rows.
int32_t Plane(int32_t x, int32_t y) { return 3 * x - 2 * y + 5000; }

// Strip places points every 1000 along both long edges y = 0 and y = 300, plus one interior point
// per inner column, jittered from a fixed-seed generator so each run builds the same TIN. The edge
// points make the hull the full rectangle, so every grid node has a terrain height.
std::vector<CoordPt3> Strip(const std::function<int32_t(int32_t, int32_t)>& z) {
    std::vector<CoordPt3> pts;
    std::mt19937 rng(17);
    std::uniform_int_distribution<int32_t> jx(-300, 300), jy(20, 280);
    for (int32_t x = 0; x <= 30000; x += 1000) {
        pts.push_back(CoordPt3(x, 0, z(x, 0)));
        pts.push_back(CoordPt3(x, 300, z(x, 300)));
        if (x > 0 && x < 30000) {
            int32_t px = x + jx(rng), py = jy(rng);
            pts.push_back(CoordPt3(px, py, z(px, py)));
        }
    }
    return pts;
}

class DrawMesh : public DrawTest {
protected:
    // Copies the drawing switches into the TIN's parameters; the step defaults to 100, the spacing
    // the grid sizes in these tests assume.
    void Setup(Tin& tin, bool mesh, bool lines, bool arrows, bool groups, int32_t step = 100) {
        TINParams& p = tin->fParams;
        p.draw3DMesh = mesh;
        p.meshAsLines = lines;
        p.drawSlopeArrows = arrows;
        p.groupObjects = groups;
        p.gridStep = step;
    }
};

}  // namespace

TEST_F(DrawMesh, CellsLieOnThePlaneBeyondTwoHundredColumns) {
    Tin tin(Strip(Plane));
    ASSERT_TRUE(tin.Built());
    Setup(tin, true, false, false, false);
    ASSERT_EQ(MakeGridMeshAndSlopeArrows(env, tin.get()), 0);
    EXPECT_EQ(KT_GetCurrentLayer(cbp), startLayer);
    // A cell is made at each node (x, y) and reaches back to (x - 100, y - 100), so neither the
    // first row nor the first column makes one: 3 rows by 300 columns gives 900.
    std::vector<ObjectHandle> cells = Members(Layer("TIN-3D"), kObjPoly3D);
    ASSERT_EQ(cells.size(), 3u * 300u);  // the first row makes none
    int32_t maxX = 0;
    for (ObjectHandle h : cells) {
        const standin::Object& o = O(h);
        ASSERT_EQ(o.pts3.size(), 4u);
        EXPECT_TRUE(o.closed);
        EXPECT_EQ(o.fillPat, 1);
        EXPECT_EQ(o.lineWeight, 15);
        EXPECT_EQ(o.color.penFore, 216);
        EXPECT_EQ(o.classId, Class(kDTMClassMesh));
        // pts3[1] is the node; the checks below fix the other corners relative to it and leave
        // their z to the plane check.
        const CoordPt3& c = o.pts3[1];  // (x, y); then (x, y - s), (x - s, y - s), (x - s, y)
        EXPECT_EQ(o.pts3[0], CoordPt3(c.x - 100, c.y, o.pts3[0].z));
        EXPECT_EQ(o.pts3[2], CoordPt3(c.x, c.y - 100, o.pts3[2].z));
        EXPECT_EQ(o.pts3[3], CoordPt3(c.x - 100, c.y - 100, o.pts3[3].z));
        for (const CoordPt3& q : o.pts3) EXPECT_LE(std::abs(q.z - Plane(q.x, q.y)), 1) << q.x << "," << q.y;
        maxX = std::max(maxX, c.x);
    }
    // The largest node x reaching 30000 shows the walk runs through the last of the 301 columns.
    EXPECT_EQ(maxX, 30000);
    // Without grouping, each cell is registered by itself, in the order it was made.
    EXPECT_EQ(RegisteredAfter(), cells);
}

TEST_F(DrawMesh, ArrowsPointDownTheGradientHalfAStepLong) {
    Tin tin(Strip(Plane));
    ASSERT_TRUE(tin.Built());
    Setup(tin, false, false, true, false);
    ASSERT_EQ(MakeGridMeshAndSlopeArrows(env, tin.get()), 0);
    // With the mesh off and arrows on, no TIN-3D layer is made at all.
    EXPECT_FALSE(Layer("TIN-3D"));
    std::vector<ObjectHandle> arrows = Members(Layer("TIN-2D"), kObjLine);
    ASSERT_EQ(arrows.size(), 900u);
    int16_t style, size;
    KT_GetDefaultArrowHeads(cbp, &style, &size);
    // The plane rises along (3, -2), so downhill is (-3, 2) and its angle is atan2(2, -3), about
    // 146 degrees.
    const double down = std::atan2(2.0, -3.0);  // minus the gradient (3, -2)
    for (ObjectHandle h : arrows) {
        const standin::Object& o = O(h);
        CoordPt a = o.verts[0].p, b = o.verts[1].p;
        int32_t dx = b.x - a.x, dy = b.y - a.y;
        EXPECT_NEAR(std::atan2(dy, dx), down, 0.02);
        // Half a step of 100: the longer component of the arrow is 50, here the x part, since 3
        // outweighs 2.
        EXPECT_EQ(std::max(std::abs(dx), std::abs(dy)), 50);
        // Centred on its cell: the cell centres lie at odd multiples of 50.
        int32_t mx = a.x + b.x, my = a.y + b.y;
        EXPECT_LE(std::abs((mx % 200 + 200) % 200 - 100), 2) << mx;
        EXPECT_LE(std::abs((my % 200 + 200) % 200 - 100), 2) << my;
        Boolean atStart, atEnd;
        int16_t s1, s2;
        // Only the end carries a head, in the default style and at size 4.
        KT_GetArrowHeads(cbp, h, &atStart, &atEnd, &s1, &s2);
        EXPECT_FALSE(atStart);
        EXPECT_TRUE(atEnd);
        EXPECT_EQ(s1, style);
        EXPECT_EQ(s2, 4);
        EXPECT_EQ(o.color.penFore, 216);
        EXPECT_EQ(o.lineWeight, 15);
        EXPECT_EQ(o.classId, Class(kDTMClassArrows));
    }
    EXPECT_EQ(RegisteredAfter(), arrows);
}

TEST_F(DrawMesh, LevelTINGivesCellsButNoArrows) {
    // Every point at 777 makes a level TIN: cells are still drawn, all at 777, but no slope means
    // no arrow, as in the level case of GridSlopeArrow below.
    Tin tin(Strip([](int32_t, int32_t) { return 777; }));
    ASSERT_TRUE(tin.Built());
    Setup(tin, true, false, true, false);
    ASSERT_EQ(MakeGridMeshAndSlopeArrows(env, tin.get()), 0);
    std::vector<ObjectHandle> cells = Members(Layer("TIN-3D"), kObjPoly3D);
    EXPECT_EQ(cells.size(), 900u);
    for (ObjectHandle h : cells)
        for (const CoordPt3& q : O(h).pts3) EXPECT_EQ(q.z, 777);
    EXPECT_TRUE(Members(Layer("TIN-2D"), kObjLine).empty());
}

TEST_F(DrawMesh, LinesAlongRowsThenColumns) {
    Tin tin(Strip(Plane));
    ASSERT_TRUE(tin.Built());
    Setup(tin, true, true, false, false);
    ASSERT_EQ(MakeGridMeshAndSlopeArrows(env, tin.get()), 0);
    std::vector<ObjectHandle> lines = Members(Layer("TIN-3D"), kObjPoly3D);
    // Lines come first along the 4 rows, each through all 301 nodes, then down the 301 columns,
    // each through 4 nodes.
    ASSERT_EQ(lines.size(), 4u + 301u);
    for (size_t i = 0; i < lines.size(); ++i) {
        const standin::Object& o = O(lines[i]);
        bool row = i < 4;
        ASSERT_EQ(o.pts3.size(), row ? 301u : 4u);
        EXPECT_FALSE(o.closed);
        EXPECT_EQ(o.classId, Class(kDTMClassMesh));
        EXPECT_EQ(o.color.penFore, 216);
        for (size_t k = 0; k < o.pts3.size(); ++k) {
            const CoordPt3& q = o.pts3[k];
            // The k-th point of row i is (100k, 100i); the k-th point of column i - 4 is (100(i -
            // 4), 100k).
            EXPECT_EQ(row ? q.x : q.y, static_cast<int32_t>(k) * 100);
            EXPECT_EQ(row ? q.y : q.x, static_cast<int32_t>(row ? i : i - 4) * 100);
            EXPECT_LE(std::abs(q.z - Plane(q.x, q.y)), 1);
        }
    }
}

TEST_F(DrawMesh, GroupedOnePerLayerRegisteredOnce) {
    Tin tin(Strip(Plane));
    ASSERT_TRUE(tin.Built());
    Setup(tin, true, false, true, true);
    ASSERT_EQ(MakeGridMeshAndSlopeArrows(env, tin.get()), 0);
    std::vector<ObjectHandle> arrowGroup = Members(Layer("TIN-2D"), kObjGroup);
    std::vector<ObjectHandle> meshGroup = Members(Layer("TIN-3D"), kObjGroup);
    ASSERT_EQ(arrowGroup.size(), 1u);
    ASSERT_EQ(meshGroup.size(), 1u);
    EXPECT_EQ(host.Doc().Members(arrowGroup[0]).size(), 900u);
    EXPECT_EQ(host.Doc().Members(meshGroup[0]).size(), 900u);
    EXPECT_EQ(O(arrowGroup[0]).classId, Class(kDTMClassGroups));
    // With grouping, each layer gets one group holding all 900 items, and only the two groups are
    // registered, the arrow group first.
    EXPECT_EQ(RegisteredAfter(), (std::vector<ObjectHandle>{arrowGroup[0], meshGroup[0]}));
}

TEST_F(DrawMesh, StepOfZeroOrLessIsRefusedBeforeAnythingIsMade) {
    Tin tin(Strip(Plane));
    ASSERT_TRUE(tin.Built());
    for (int32_t step : {0, -100}) {
        SCOPED_TRACE(step);
        Setup(tin, true, false, true, true, step);
        // The step is checked before any layer or object is made, so the document's object count
        // must not change.
        size_t objects = host.Doc().ObjectCount();
        EXPECT_EQ(MakeGridMeshAndSlopeArrows(env, tin.get()), kErrGridStep);
        EXPECT_EQ(host.Doc().ObjectCount(), objects);
        // WalkGridMesh refuses the same steps even with a sink whose callbacks are all null, so
        // none of them is reached.
        EXPECT_EQ(WalkGridMesh(tin.get(), step, true, true, true, TGridMeshSink{nullptr, nullptr, nullptr, nullptr}),
                  kErrGridStep);
    }
}

// The node is (1000, 1000) with step 100, so the cell runs back to (900, 900) and its centre is
// (950, 950); each arrow spans 25 either side of the centre along the downhill direction.
TEST(GridSlopeArrow, DownhillHalfAStepFromTheCellCentre) {
    struct Case {
        int32_t zLeft, z, zUp, zUpLeft;
        CoordPt start, end;
        bool any;
    } cases[] = {
        // Falling toward +x: the arrow runs along +x through the cell centre (950, 950).
        {20, 10, 10, 20, CoordPt(925, 950), CoordPt(975, 950), true},
        // Falling toward +y.
        {10, 10, 20, 20, CoordPt(950, 925), CoordPt(950, 975), true},
        // Falling toward -x and -y equally.
        {10, 20, 10, 0, CoordPt(975, 975), CoordPt(925, 925), true},
        {5, 5, 5, 5, CoordPt(0, 0), CoordPt(0, 0), false},
    };
    for (const Case& c : cases) {
        CoordPt s(0, 0), e(0, 0);
        // The return tells whether any arrow exists; for the level cell s and e are not compared.
        EXPECT_EQ(GridSlopeArrow(1000, 1000, 100, c.zLeft, c.z, c.zUp, c.zUpLeft, &s, &e), c.any);
        if (!c.any) continue;
        EXPECT_EQ(s, c.start);
        EXPECT_EQ(e, c.end);
    }
}
