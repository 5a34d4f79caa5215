// What measuring tools ask of the host: a polygon wrapper that keeps its
// length as vertices are added, screen lengths at the view's zoom, angles
// as text.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "host/HostClasses.h"
#include "host/KTDocument.h"
#include "host/KTViews.h"
#include "tests/standin/kt_support.h"

namespace {

using kttest::HostTest;

class MeasuringTest : public HostTest {};

double Sides(const std::vector<CoordPt>& pts, bool closed) {
    double sum = 0;
    for (size_t i = 1; i < pts.size(); ++i) sum += std::hypot(double(pts[i].x) - pts[i - 1].x, double(pts[i].y) - pts[i - 1].y);
    if (closed && pts.size() > 1)
        sum += std::hypot(double(pts.front().x) - pts.back().x, double(pts.front().y) - pts.back().y);
    return sum;
}

// The kept length matches a fresh measure of the shape at every step, on
// a path that starts empty and on one that already had corners, open and
// closed.
TEST_F(MeasuringTest, AddVertexKeepsThePathLength) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> coord(-100000, 100000);
    for (bool closed : {false, true}) {
        ObjectHandle h = Poly({CoordPt(0, 0), CoordPt(3, 4)}, closed);
        std::vector<CoordPt> pts = {CoordPt(0, 0), CoordPt(3, 4)};
        TVLPolygon path(cbp, h);
        for (int i = 0; i < 200; ++i) {
            CoordPt p(coord(rng), coord(rng));
            ASSERT_TRUE(path.KT_AddVertex(p, kVertexCorner, 0));
            pts.push_back(p);
            ASSERT_NEAR(path.GetPolyLength(), Sides(pts, closed), 1e-6 * Sides(pts, closed)) << i;
        }
        EXPECT_EQ(KT_CountVertices(cbp, h), 202);
        EXPECT_NEAR(path.GetPolyLength(), TVLPolygon(cbp, h).GetPolyLength(), 1e-6 * Sides(pts, closed));
    }
    ObjectHandle empty = KT_CreatePolyshape(cbp);
    TVLPolygon path(cbp, empty);
    ASSERT_TRUE(path.KT_AddVertex(CoordPt(10, 10), kVertexCorner, 0));
    EXPECT_EQ(path.GetPolyLength(), 0);
    ASSERT_TRUE(path.KT_AddVertex(CoordPt(40, 50), kVertexCorner, 0));
    EXPECT_EQ(path.GetPolyLength(), 50);
}

// An object that is no polyshape takes no vertex and keeps no length.
TEST_F(MeasuringTest, AddVertexRefusesWhatIsNoPolyshape) {
    ObjectHandle line = Line(0, 0, 10, 0);
    TVLPolygon path(cbp, line);
    EXPECT_FALSE(path.KT_AddVertex(CoordPt(5, 5), kVertexCorner, 0));
    EXPECT_FALSE(path.fLengthKept);
    ExpectFaults(1);
}

TEST_F(MeasuringTest, PixelLengthsFollowTheViewsZoom) {
    EXPECT_EQ(KT_PixelLengthToCoordLength(cbp, 5), 5);
    host.Doc().view.SetUnitsPerPixel(2.5);
    EXPECT_EQ(KT_PixelLengthToCoordLength(cbp, 5), 12.5);
    host.Doc().view.SetUnitsPerPixel(0.25);
    EXPECT_EQ(KT_PixelLengthToCoordLength(cbp, 5), 1.25);
}

TEST_F(MeasuringTest, AnglesAsTextHaveFourDecimalsAndTheDegreeSign) {
    const struct {
        double degrees;
        const char* text;
    } rows[] = {{90, "90.0000\xC2\xB0"},          {63.43494882292201, "63.4349\xC2\xB0"},
                {116.56505117707799, "116.5651\xC2\xB0"}, {-0.00001, "0.0000\xC2\xB0"},
                {-45.5, "-45.5000\xC2\xB0"},      {359.99996, "360.0000\xC2\xB0"}};
    for (const auto& r : rows) {
        Str255 out;
        KT_AngleToString(cbp, r.degrees, out);
        EXPECT_EQ(FromPStr(out), r.text) << r.degrees;
    }
}

TEST_F(MeasuringTest, AnAngleThatIsNoNumberIsAFault) {
    Str255 out;
    KT_AngleToString(cbp, std::nan(""), out);
    EXPECT_EQ(FromPStr(out), "0.0000\xC2\xB0");
    ExpectFaults(1);
}

}  // namespace
