// Plan areas and cut and fill volumes: one triangle against closed forms in
// every branch, whole TINs of known volume, random TINs against the hull and
// an independent clipping of each triangle, and the command with its text,
// placement and undo.
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "terrain/commands/AreaVolume.h"
#include "terrain/draw/TINDraw.h"
#include "tests/terrain/TinTestSupport.h"
#include "tests/terrain/landmgr_fixture.h"
#include "standin/document/kinds/TextData.h"

using namespace landtest;
using tintest::I128;

namespace {

// ---------------------------------------------------------------- one triangle

struct TriangleCase {
    const char* name;
    CoordPt3 c[3];
    int32_t datum;
    double cut;
    double fill;
};

// The triangle (0,0) (12,0) (0,12) has area 72 and mean height 20 with the
// elevations 10, 20, 30. Expected values are worked by hand: a whole prism is
// area x mean height over (or under) the datum; a crossing one cuts a tip at
// the corner alone on its side, whose plan triangle has integer corners here
// and whose volume is its area x the corner's height over the datum / 3;
// the other side is that tip minus area x (mean - datum).
const TriangleCase kTriangleCases[] = {
    {"all above", {{0, 0, 10}, {12, 0, 20}, {0, 12, 30}}, 0, 1440, 0},
    {"lowest on the datum counts as above", {{0, 0, 10}, {12, 0, 20}, {0, 12, 30}}, 10, 720, 0},
    {"all below", {{0, 0, 10}, {12, 0, 20}, {0, 12, 30}}, 40, 0, 1440},
    {"highest on the datum counts as below", {{0, 0, 10}, {12, 0, 20}, {0, 12, 30}}, 30, 0, 720},
    // tip (0,12) (0,9) (6,6): area 9, height 5
    {"crossing above the middle", {{0, 0, 10}, {12, 0, 20}, {0, 12, 30}}, 25, 15, 375},
    // tip (0,0) (6,0) (0,3): area 9, depth 5
    {"crossing below the middle", {{0, 0, 10}, {12, 0, 20}, {0, 12, 30}}, 15, 375, 15},
    // tip (0,0) (12,0) (0,6): area 36, depth 10; the mean is on the datum
    {"middle on the datum", {{0, 0, 10}, {12, 0, 20}, {0, 12, 30}}, 20, 120, 120},
    // the same corners in another order give the same volumes
    {"corners in another order", {{0, 12, 30}, {0, 0, 10}, {12, 0, 20}}, 25, 15, 375},
    // two low corners: tip (0,12) (0,6) (6,6), area 18, height 15; mean 20
    {"two corners low", {{0, 0, 10}, {12, 0, 10}, {0, 12, 40}}, 25, 90, 450},
    // two high corners: tip (0,0) (0,6) (6,0), area 18, depth 15; mean 30
    {"two corners high", {{0, 0, 10}, {12, 0, 40}, {0, 12, 40}}, 25, 450, 90},
    {"flat on the datum", {{0, 0, 5}, {12, 0, 5}, {0, 12, 5}}, 5, 0, 0},
    {"negative elevations", {{0, 0, -30}, {12, 0, -20}, {0, 12, -10}}, -5, 0, 1080},
    // collinear corners: no area, no volume, and no NaN
    {"collinear", {{0, 0, 0}, {5, 5, 100}, {10, 10, 50}}, 20, 0, 0},
    {"repeated corner", {{7, 7, 0}, {7, 7, 100}, {10, 3, 50}}, 20, 0, 0},
    // a sliver: twice the area is |2e6 * 0 - 1 * 1e6| = 1e6
    {"sliver", {{0, 0, 100}, {2000000, 1, 100}, {1000000, 0, 100}}, 0, 5e7, 0},
    // tip (0,0) (1e6,0) (1e6,0.5): area 2.5e5, depth 50; the mean is on the datum
    {"sliver crossing", {{0, 0, 0}, {2000000, 1, 100}, {1000000, 0, 50}}, 50, 12.5e6 / 3, 12.5e6 / 3},
};

class OneTriangle : public ::testing::TestWithParam<TriangleCase> {};

TEST_P(OneTriangle, CutAndFillMatchTheClosedForm) {
    const TriangleCase& c = GetParam();
    double cut = -1, fill = -1;
    EXPECT_EQ(0, GetCutFillOfCorners(c.c, c.datum, &cut, &fill));
    EXPECT_NEAR(c.cut, cut, 1e-9 * (1 + c.cut));
    EXPECT_NEAR(c.fill, fill, 1e-9 * (1 + c.fill));
    EXPECT_FALSE(std::isnan(cut) || std::isnan(fill));
}

INSTANTIATE_TEST_SUITE_P(Branches, OneTriangle, ::testing::ValuesIn(kTriangleCases),
                         [](const ::testing::TestParamInfo<TriangleCase>& info) {
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

TEST(TriangleArea, IsExactForSliversCollinearAndFullRangeCorners) {
    struct Case {
        TXYPair p[3];
        I128 twice;
    };
    const I128 span = (static_cast<I128>(1) << 32) - 1;
    const Case cases[] = {
        {{{0, 0}, {12, 0}, {0, 12}}, 144},
        {{{0, 0}, {0, 12}, {12, 0}}, 144},  // either turn
        {{{0, 0}, {5, 5}, {10, 10}}, 0},
        {{{3, 3}, {3, 3}, {3, 3}}, 0},
        {{{0, 0}, {2000000, 1}, {1000000, 0}}, 1000000},
        {{{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MIN}, {INT32_MIN, INT32_MAX}}, span * span},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(TwiceAreaOfTriangle(c.p[0], c.p[1], c.p[2]) == c.twice);
        double area = -1;
        CalcAreaOfTriangle(c.p[0], c.p[1], c.p[2], &area);
        EXPECT_EQ(static_cast<double>(c.twice) / 2, area);
    }
}

// ---------------------------------------------------------------- whole TINs

tintest::TINPtr Build(const std::vector<CoordPt3>& pts) {
    int32_t status = -1;
    tintest::TINPtr tin = tintest::BuildFromPoints(pts, &status);
    EXPECT_EQ(0, status) << std::hex << status;
    return tin;
}

std::vector<CoordPt3> Grid(int32_t lo, int32_t hi, int32_t step, int32_t (*z)(int32_t, int32_t)) {
    std::vector<CoordPt3> pts;
    for (int32_t y = lo; y <= hi; y += step)
        for (int32_t x = lo; x <= hi; x += step) pts.push_back(CoordPt3(x, y, z(x, y)));
    return pts;
}

TEST(TINVolumes, FlatTINIsAreaTimesHeight) {
    tintest::TINPtr tin = Build(Grid(0, 100, 25, [](int32_t, int32_t) { return 10; }));
    struct Case {
        int32_t datum;
        double cut, fill;
    } cases[] = {{0, 100000, 0}, {20, 0, 100000}, {10, 0, 0}, {-5, 150000, 0}};
    for (const Case& c : cases) {
        TAreaVolumeSums sums;
        SumAreaAndVolume(tin.get(), c.datum, &sums);
        EXPECT_EQ(10000.0, sums.Area());
        EXPECT_EQ(c.cut, sums.Cut()) << c.datum;
        EXPECT_EQ(c.fill, sums.Fill()) << c.datum;
    }
}

TEST(TINVolumes, TiltedPlaneSplitsEvenlyAtItsMiddle) {
    // z = x over [0, 100]^2: the datum 50 runs through the middle of the
    // triangles between x = 40 and x = 60; each side holds 100 * 50^2 / 2.
    tintest::TINPtr tin = Build(Grid(0, 100, 20, [](int32_t x, int32_t) { return x; }));
    TAreaVolumeSums sums;
    SumAreaAndVolume(tin.get(), 50, &sums);
    EXPECT_EQ(10000.0, sums.Area());
    EXPECT_NEAR(125000.0, sums.Cut(), 1e-7);
    EXPECT_NEAR(125000.0, sums.Fill(), 1e-7);
    EXPECT_TRUE(sums.sixNet == 0);
}

// The part of a planar triangle above (sign +1) or below (-1) the datum,
// clipped as a polygon and summed as a fan: an independent way to the
// volumes, in long double.
long double ClippedVolume(const CoordPt3 c[3], int32_t datum, int sign) {
    struct P {
        long double x, y, h;  // h: height over the datum on the kept side
    };
    std::vector<P> in, out;
    for (int i = 0; i < 3; ++i) in.push_back(P{(long double)c[i].x, (long double)c[i].y, sign * ((long double)c[i].z - datum)});
    for (size_t i = 0; i < in.size(); ++i) {
        const P& a = in[i];
        const P& b = in[(i + 1) % in.size()];
        if (a.h >= 0) out.push_back(a);
        if ((a.h > 0 && b.h < 0) || (a.h < 0 && b.h > 0)) {
            long double t = a.h / (a.h - b.h);
            out.push_back(P{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), 0});
        }
    }
    long double v = 0;
    for (size_t i = 1; i + 1 < out.size(); ++i) {
        const P &a = out[0], &b = out[i], &d = out[i + 1];
        long double area = std::fabs((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x)) / 2;
        v += area * (a.h + b.h + d.h) / 3;
    }
    return v;
}

struct RandomCase {
    uint32_t seed;
    int points;
    int32_t span;   // plan coordinates in [-span, span]
    int32_t relief; // elevations in [-relief, relief]
};

class RandomTINs : public ::testing::TestWithParam<RandomCase> {};

TEST_P(RandomTINs, AreaIsTheHullsAndVolumesAddUp) {
    const RandomCase& rc = GetParam();
    std::mt19937 rng(rc.seed);
    std::uniform_int_distribution<int32_t> xy(-rc.span, rc.span), z(-rc.relief, rc.relief);
    std::vector<CoordPt3> pts;
    std::vector<tintest::Pt> plan;
    for (int i = 0; i < rc.points; ++i) {
        pts.push_back(CoordPt3(xy(rng), xy(rng), z(rng)));
        plan.push_back(tintest::Pt{pts.back().x, pts.back().y});
    }
    tintest::TINPtr tin = Build(pts);
    size_t boundary;
    I128 hull2;
    tintest::HullOf(plan, &boundary, &hull2);

    for (int32_t datum : {-rc.relief - 1, -rc.relief / 3, 0, rc.relief / 2, rc.relief + 1}) {
        SCOPED_TRACE(datum);
        TAreaVolumeSums sums;
        SumAreaAndVolume(tin.get(), datum, &sums);
        EXPECT_TRUE(sums.twiceArea == hull2) << "plan area is not the hull's";

        // cut - fill is the sum of area x (mean z - datum): six times it in
        // integers, exactly, and the doubles to within their rounding.
        I128 sixNet = 0;
        long double cut = 0, fill = 0;
        for (const TTINTriangle* t : tintest::Triangles(tin.get())) {
            CoordPt3 c[3];
            for (int k = 0; k < 3; ++k) c[k] = CoordPt3(t->fVtxs[k]->x, t->fVtxs[k]->y, t->fVtxs[k]->z);
            I128 a2 = tintest::Cross(c[0].x, c[0].y, c[1].x, c[1].y, c[2].x, c[2].y);
            if (a2 < 0) a2 = -a2;
            sixNet += a2 * (static_cast<I128>(c[0].z) + c[1].z + c[2].z - 3 * static_cast<I128>(datum));
            cut += ClippedVolume(c, datum, +1);
            fill += ClippedVolume(c, datum, -1);
        }
        EXPECT_TRUE(sums.sixNet == sixNet);
        const double scale = sums.Cut() + sums.Fill() + 1;
        EXPECT_NEAR(static_cast<double>(sixNet) / 6, sums.Cut() - sums.Fill(), 1e-13 * scale);
        EXPECT_NEAR(static_cast<double>(cut), sums.Cut(), 1e-9 * scale);
        EXPECT_NEAR(static_cast<double>(fill), sums.Fill(), 1e-9 * scale);
        EXPECT_GE(sums.Cut(), 0);
        EXPECT_GE(sums.Fill(), 0);
        if (datum < -rc.relief) {
            EXPECT_EQ(0, sums.Fill());
        }
        if (datum > rc.relief) {
            EXPECT_EQ(0, sums.Cut());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomTINs,
                         ::testing::Values(RandomCase{1, 40, 1000, 500}, RandomCase{2, 200, 100000, 5000},
                                           RandomCase{3, 500, 20000000, 3000000},
                                           RandomCase{4, 60, 1000000000, 1000000000}, RandomCase{5, 3, 50, 50}));

// ---------------------------------------------------------------- the command

class AreaCommand : public LandTest {
protected:
    // A square pyramid: corners at 50, apex 1050, over a 10,000 square.
    TTIN* Pyramid() {
        host.Doc().units.perInch = 1000;
        host.Doc().units.mark = "m";
        ObjectHandle layer = MakeLayer("Mound");
        UseLayer(layer);
        Locus(0, 0, 50);
        Locus(10000, 0, 50);
        Locus(10000, 10000, 50);
        Locus(0, 10000, 50);
        Locus(5000, 5000, 1050);
        host.Dialogs().In(kDlgNewTIN).Confirm();
        EXPECT_EQ(0, Create());
        return tins.GetTINByName(PStr("Mound"), false);
    }

    // Runs the command, answering the result dialog; its text comes back.
    std::string Run(bool place, int32_t* flag, int32_t* status) {
        std::string shown;
        standin::DialogDriver& d = host.Dialogs().In(kDlgDisplayStr);
        d.Check([&](const standin::DialogSnapshot& s) {
            shown = s.Text(2);
            EXPECT_EQ(0, s.Value(3)) << "the check box starts off";
        });
        if (place) d.Click(3);
        d.Confirm();
        host.BeginUserAction("area");
        *status = LandCmd::AreaAndVolume(Ctx(), flag);
        return shown;
    }

    std::vector<ObjectHandle> Texts(const std::string& layer) const {
        std::vector<ObjectHandle> out;
        for (ObjectHandle h : host.Doc().Members(LayerNamed(layer)))
            if (host.Doc().Obj(h)->type == kObjText) out.push_back(h);
        return out;
    }
};

TEST_F(AreaCommand, PyramidTextShowsAreaAndVolumesInDrawingUnits) {
    TTIN* tin = Pyramid();
    ASSERT_NE(nullptr, tin);
    struct Case {
        int32_t datum;
        const char* text;
    } cases[] = {
        // area 1e8 / 1000^2; cut 50 x 1e8 + 1e8 x 1000 / 3 over 1000^3
        {0, "Area: 100.00m squared.\nCut, fill: 38.33, 0.00m cubed."},
        // above 550 a pyramid of half the size: 2.5e7 x 500 / 3; the fill is
        // that minus (1e8 x 50 + 1e8 x 1000 / 3 - 550 x 1e8)
        {550, "Area: 100.00m squared.\nCut, fill: 4.17, 20.83m cubed."},
    };
    for (const Case& c : cases) {
        tin->fParams.cutFillDatum = c.datum;
        int32_t flag = -1, status = -1;
        EXPECT_EQ(c.text, Run(false, &flag, &status));
        EXPECT_EQ(0, status);
        EXPECT_EQ(1, flag) << "nothing placed";
    }
}

TEST_F(AreaCommand, CutAndFillTINShowsItsVolumesTheOtherWayRound) {
    Str255 plain, swapped;
    const uint8_t mark[] = {1, '"'};
    MakeAreaVolumeText(12.5, 3, 7, true, mark, plain);
    MakeAreaVolumeText(12.5, 3, 7, false, mark, swapped);
    EXPECT_EQ("Area: 12.50\" squared.\nCut, fill: 3.00, 7.00\" cubed.", FromPStr(plain));
    EXPECT_EQ("Area: 12.50\" squared.\nCut, fill: 7.00, 3.00\" cubed.", FromPStr(swapped));
}

TEST_F(AreaCommand, PlacingTheTextIsOneUndoableChange) {
    TTIN* tin = Pyramid();
    ASSERT_NE(nullptr, tin);
    const std::string layer2D = FromPStr(tin->fParams.layerName2D);
    const size_t before = Texts(layer2D).size();
    int32_t flag = -1, status = -1;
    const std::string text = Run(true, &flag, &status);
    EXPECT_EQ(0, status);
    EXPECT_EQ(0, flag);

    std::vector<ObjectHandle> texts = Texts(layer2D);
    ASSERT_EQ(before + 1, texts.size());
    const standin::Object* o = host.Doc().Obj(texts.back());
    EXPECT_EQ(text, o->Data<standin::TextData>().text);
    EXPECT_EQ(ClassId(kDTMClassText), o->classId);

    const standin::UndoAction& action = host.UndoHistory().back();
    EXPECT_EQ(kUndoSwap, action.method);
    ASSERT_EQ(1u, action.entries.size());
    EXPECT_EQ(standin::UndoEntry::After, action.entries[0].kind);
    EXPECT_EQ(texts.back(), action.entries[0].handle);
    EXPECT_TRUE(host.Undo());
    EXPECT_FALSE(host.Doc().Alive(texts.back()));
}

TEST_F(AreaCommand, LeavingTheBoxOffChangesNothing) {
    TTIN* tin = Pyramid();
    ASSERT_NE(nullptr, tin);
    const std::string before = Fingerprint();
    int32_t flag = -1, status = -1;
    Run(false, &flag, &status);
    EXPECT_EQ(0, status);
    EXPECT_EQ(1, flag);
    EXPECT_EQ(before, Fingerprint());
    EXPECT_EQ(0, host.UndoHistory().back().method) << "no undo declared for nothing";
}

TEST_F(AreaCommand, TINRecalculatedOnEveryUseIsTriangulatedForTheCommandOnly) {
    TTIN* tin = Pyramid();
    ASSERT_NE(nullptr, tin);
    int32_t flag = -1, status = -1;
    const std::string built = Run(false, &flag, &status);
    // As it is after a load: parameters only.
    tin->fParams.alwaysRecalc = 1;
    tin->DeleteVtxHullAndTriLists();
    EXPECT_EQ(built, Run(false, &flag, &status));
    EXPECT_EQ(0, status);
    EXPECT_EQ(nullptr, tin->fTINTriangleList);
    EXPECT_EQ(nullptr, tin->fTINVtxListByZ);
}

TEST_F(AreaCommand, LowMemoryIsReportedBeforeTheDialog) {
    TTIN* tin = Pyramid();
    ASSERT_NE(nullptr, tin);
    int32_t flag = -1;
    host.BeginUserAction("area");
    int32_t status;
    {
        TTerrainHooksScope hooks(nullptr, [](void*) { return false; }, nullptr);
        status = LandCmd::AreaAndVolume(Ctx(), &flag);
    }
    EXPECT_EQ(kAreaNoMemoryToShow, status);
    EXPECT_EQ(1, flag);
    EXPECT_EQ(0, Shown(kDlgDisplayStr));
}

}  // namespace
