// The host's polygon seen as a path, the conversion of a picked object to a
// path, turning a shape that cannot keep its kind, the pointer's pixel and
// the view's scale in the drawing file.
#include <gtest/gtest.h>

#include <cmath>

#include "frame/Geometry.h"
#include "host/HostClasses.h"
#include "standin/runner/DrawingIO.h"
#include "tests/standin/kt_support.h"

namespace {

class PolygonPaths : public kttest::HostTest {};

TEST_F(PolygonPaths, CyclicIndexesAndLengths) {
    // A 3-4-5 triangle: sides 30, 40 and the closing 50.
    ObjectHandle tri = Poly({CoordPt(0, 0), CoordPt(30, 0), CoordPt(30, 40)}, true);
    TVLPolygon p(cbp, tri);
    // CyclicIndex wraps 1-based vertex indices. With three vertices, 0 becomes 3, -1 becomes 2 and
    // 4 becomes 1, and VertexAt wraps the same way.
    EXPECT_EQ(p.CyclicIndex(0), 3);
    EXPECT_EQ(p.CyclicIndex(-1), 2);
    EXPECT_EQ(p.CyclicIndex(4), 1);
    EXPECT_EQ(p.VertexAt(-1), CoordPt(30, 0));
    // Closed, the length is 30 + 40 + 50 = 120. Opened, the closing side of 50 drops out, leaving
    // 70.
    EXPECT_DOUBLE_EQ(p.GetPolyLength(), 120);
    KT_SetPolyShapeClose(cbp, tri, false);
    EXPECT_DOUBLE_EQ(p.GetPolyLength(), 70);
}

TEST_F(PolygonPaths, NearestSegmentProjectionAndLengthFromStart) {
    ObjectHandle sq = Poly({CoordPt(0, 0), CoordPt(100, 0), CoordPt(100, 100), CoordPt(0, 100)}, true);
    TVLPolygon p(cbp, sq);
    // The result is the 1-based index of the nearest side's start vertex.
    EXPECT_EQ(p.NearestSegStart(CoordPt(50, -5)), 1);
    EXPECT_EQ(p.NearestSegStart(CoordPt(105, 50)), 2);
    EXPECT_EQ(p.NearestSegStart(CoordPt(-3, 40)), 4);  // the closing side
    EXPECT_EQ(p.NearestSegStart(CoordPt(100, 0)), 1);   // a corner: the lower index
    // Side 2 runs up from (100, 0) to (100, 100), so (3, 4) projects to 4. Side 3 runs in -x, so
    // (3, 4) projects to -3.
    EXPECT_DOUBLE_EQ(p.ScalarProjection(XCoordPt(3, 4), 2), 4);
    EXPECT_DOUBLE_EQ(p.ScalarProjection(XCoordPt(3, 4), 3), -3);
    // Sides 1 and 2 give 200, plus 40 from (100, 100) to the foot (60, 100).
    EXPECT_DOUBLE_EQ(p.PathLengthFromStart(CoordPt(60, 103)), 240);  // foot (60, 100) on side 3
    // The foot is (0, 30) on side 4, so the length is 300 plus the 70 down from (0, 100).
    EXPECT_DOUBLE_EQ(p.PathLengthFromStart(CoordPt(-2, 30)), 370);

    // Rotate(3) makes the old vertex 3 the first, so the old vertex 2 becomes the last. Lengths
    // are then measured from (100, 100), giving 40.
    ASSERT_TRUE(p.Rotate(3));
    EXPECT_EQ(p.VertexAt(1), CoordPt(100, 100));
    EXPECT_EQ(p.VertexAt(4), CoordPt(100, 0));
    EXPECT_DOUBLE_EQ(p.PathLengthFromStart(CoordPt(60, 103)), 40);

    ObjectHandle open = Poly({CoordPt(0, 0), CoordPt(10, 0), CoordPt(10, 10)}, false);
    TVLPolygon q(cbp, open);
    // An open shape refuses to rotate and keeps its vertex order.
    EXPECT_FALSE(q.Rotate(2));
    EXPECT_EQ(q.VertexAt(1), CoordPt(0, 0));
    EXPECT_EQ(q.NearestSegStart(CoordPt(0, 10)), 1);  // no closing side: a tie of sides 1 and 2
}

TEST(LineProjection, SignedLengthAlongTheLine) {
    // The direction is (30, 40), whose unit vector is (0.6, 0.8). So (3, 4) gives 5, (-6, -8)
    // gives -10, and the perpendicular (4, -3) gives 0.
    TLine l(CoordPt(0, 0), CoordPt(30, 40));
    EXPECT_DOUBLE_EQ(l.ScalarProjection(XCoordPt(3, 4)), 5);
    EXPECT_DOUBLE_EQ(l.ScalarProjection(XCoordPt(-6, -8)), -10);
    EXPECT_DOUBLE_EQ(l.ScalarProjection(XCoordPt(4, -3)), 0);
    // A zero-length line gives 0 rather than dividing by zero.
    EXPECT_DOUBLE_EQ(TLine(CoordPt(1, 1), CoordPt(1, 1)).ScalarProjection(XCoordPt(1, 0)), 0);
}

TEST_F(PolygonPaths, ObjectsToPaths) {
    ObjectHandle line = Line(0, 0, 10, 0);
    ObjectHandle poly = Poly({CoordPt(0, 0), CoordPt(10, 0), CoordPt(10, 10)}, true);
    // Shapes that are already paths come back under their own handle.
    EXPECT_EQ(ConvertObjToPolygon(cbp, line, 1), line);
    EXPECT_EQ(ConvertObjToPolygon(cbp, poly, 1), poly);
    ObjectHandle rect = Rect(0, 50, 80, 0);
    // The rectangle is 80 wide and 50 high, so the new path's perimeter is 260. The original
    // rectangle is left in place.
    ObjectHandle path = ConvertObjToPolygon(cbp, rect, 1);
    ASSERT_NE(path, rect);
    EXPECT_EQ(KT_GetObjectType(cbp, path), kObjPolygon);
    EXPECT_EQ(KT_GetObjectType(cbp, rect), kObjRect);  // kept
    EXPECT_DOUBLE_EQ(TVLPolygon(cbp, path).GetPolyLength(), 260);
    CoordPt at(5, 5);
    ObjectHandle locus = KT_CreateLocus(cbp, &at);
    EXPECT_EQ(ConvertObjToPolygon(cbp, locus, 1), locus);  // no outline: itself
}

TEST_F(PolygonPaths, ATurnedRectangleBecomesAPolygonUnderANewHandle) {
    // The rectangles before and after r check that the replacement keeps r's place in the layer.
    ObjectHandle before = Rect(-50, 10, -40, 0);
    ObjectHandle r = Rect(0, 100, 100, 0);
    ObjectHandle after = Rect(200, 10, 210, 0);
    KT_SetPenPat(cbp, r, 3);
    KT_SelectObject(cbp, r, 1);
    ObjectHandle hole = Poly({CoordPt(10, 10), CoordPt(20, 10), CoordPt(20, 20)}, true);
    KT_AttachAuxObject(cbp, hole, r);
    ObjectHandle old = r;
    CoordPt origin(0, 0);
    // A 30-degree turn cannot stay an axis-aligned rectangle. The object is replaced by a polygon,
    // and r is updated through the pointer to the new handle. Selection, pen pattern and the
    // attached hole all carry over.
    KT_RotateObject(cbp, &r, &origin, 30);
    ASSERT_NE(r, old);
    EXPECT_FALSE(host.Doc().Alive(old));
    EXPECT_EQ(KT_GetObjectType(cbp, r), kObjPolygon);
    EXPECT_TRUE(KT_IsSelected(cbp, r));
    EXPECT_EQ(KT_GetPenPat(cbp, r), 3);
    EXPECT_EQ(host.Doc().AuxObjects(r), std::vector<ObjectHandle>{hole});
    std::vector<ObjectHandle> order = host.Doc().Members(host.Doc().CurrentLayer());
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], before);
    EXPECT_EQ(order[1], r);
    EXPECT_EQ(order[2], after);
    // A quarter turn keeps the kind and the handle.
    ObjectHandle q = after;
    KT_RotateObject(cbp, &q, &origin, 90);
    EXPECT_EQ(q, after);
    EXPECT_EQ(KT_GetObjectType(cbp, q), kObjRect);
}

TEST_F(PolygonPaths, ThePointersPixelFollowsTheView) {
    host.Doc().view.centre = CoordPt(1000, 500);
    host.Doc().view.SetUnitsPerPixel(4);
    host.User().pointer = CoordPt(1040, 300);
    CoordPt at;
    Point px;
    KT_GetCoords(cbp, &at, &px);
    EXPECT_EQ(at, CoordPt(1040, 300));
    // The centre is mid-window on the default 800 by 600 screen.
    EXPECT_EQ(px.h, 400 + 10);
    // 200 units below the centre at 4 units per pixel is 50 pixels, since screen v grows downward.
    EXPECT_EQ(px.v, 300 + 50);  // below the centre: down the screen
}

}  // namespace

namespace {

TEST(ViewScale, KeptInTheDrawingFile) {
    standin::Host a;
    a.Doc().view.centre = CoordPt(10, -20);
    a.Doc().view.SetUnitsPerPixel(2.5);
    std::string text = standin::SaveDrawingToString(a);
    // The scale is written into the saved text and read back with the centre.
    EXPECT_NE(text.find("\"unitsPerPixel\": 2.5"), std::string::npos) << text;
    standin::Host b;
    std::string error;
    ASSERT_TRUE(standin::LoadDrawing(b, text, "test", error)) << error;
    EXPECT_EQ(b.Doc().view.centre, CoordPt(10, -20));
    EXPECT_EQ(b.Doc().view.UnitsPerPixel(), 2.5);
    // The default is not written.
    standin::Host c;
    EXPECT_EQ(standin::SaveDrawingToString(c).find("view"), std::string::npos);
    // A scale of 0 is refused.
    std::string bad = text;
    // The saved 2.5 is swapped for 0, and loading must then fail.
    bad.replace(bad.find("2.5"), 3, "0");
    standin::Host d;
    EXPECT_FALSE(standin::LoadDrawing(d, bad, "test", error));
}

}  // namespace
