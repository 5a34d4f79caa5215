// The 3D polygon filter: which vertices stay (closed forms and a property
// on random polygons), and the command: its dialog, the layer it puts the
// copies on, what it copies, what it leaves alone, and its undo.
#include <random>
#include <string>
#include <vector>

#include "terrain/commands/Filter3DPolys.h"
#include "tests/terrain/landmgr_fixture.h"

using namespace landtest;

namespace {

typedef Int128 I128;

std::vector<int32_t> Kept(const std::vector<CoordPt3>& v, bool closed, int32_t tolerance) {
    TArr<int32_t> kept;
    EXPECT_TRUE(FilterKeptVertices(v.data(), static_cast<int32_t>(v.size()), closed, tolerance, &kept));
    return std::vector<int32_t>(kept.Data(), kept.Data() + kept.Count());
}

// ---------------------------------------------------------------- which vertices stay

struct KeepCase {
    const char* name;
    std::vector<CoordPt3> v;
    bool closed;
    int32_t tolerance;
    std::vector<int32_t> kept;
};

const KeepCase kKeepCases[] = {
    {"two vertices", {{0, 0, 1}, {10, 0, 2}}, false, 5, {0, 1}},
    {"one vertex", {{0, 0, 1}}, false, 5, {}},
    {"one plan position", {{3, 4, 1}, {3, 4, 2}, {3, 4, 3}}, false, 5, {}},
    {"straight open keeps its ends", {{0, 0, 0}, {10, 10, 5}, {20, 20, 9}, {35, 35, 2}, {50, 50, 7}}, false, 1, {0, 4}},
    // the closing run from the first vertex back to it has no line: the
    // vertices are measured from the first vertex, and the last one stays
    {"straight closed", {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}}, true, 1, {0, 3}},
    {"square closed keeps every corner", {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}}, true, 10, {0, 1, 2, 3}},
    {"square open", {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}}, false, 10, {0, 1, 2, 3}},
    // (50, 10) is exactly 10 from y = 0: dropped; (50, 11) is beyond: kept
    {"exactly at the tolerance is dropped", {{0, 0, 0}, {50, 10, 0}, {100, 0, 0}}, false, 10, {0, 2}},
    {"just beyond the tolerance is kept", {{0, 0, 0}, {50, 11, 0}, {100, 0, 0}}, false, 10, {0, 1, 2}},
    // (0, 5) lies exactly 40 / 10 = 4 from the line through (0, 0) and (8, 6)
    {"slanted line at the tolerance", {{0, 0, 0}, {0, 5, 0}, {8, 6, 0}}, false, 4, {0, 2}},
    {"slanted line beyond", {{0, 0, 0}, {0, 5, 0}, {8, 6, 0}}, false, 3, {0, 1, 2}},
    // out and back: the run from the anchor to the current vertex has no
    // line, and the far end is 100 away from both
    {"out and back", {{0, 0, 0}, {0, 100, 0}, {0, 0, 0}}, false, 10, {0, 1, 2}},
    {"out and back along x", {{5, 5, 0}, {105, 5, 0}, {5, 5, 0}, {5, 6, 0}}, false, 10, {0, 1, 3}},
    // a bump in the middle of a straight run keeps the vertices around it
    {"bump",
     {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 40, 0}, {40, 0, 0}, {50, 0, 0}, {60, 0, 0}},
     false,
     5,
     {0, 2, 3, 4, 6}},
};

class FilterKeeps : public ::testing::TestWithParam<KeepCase> {};

TEST_P(FilterKeeps, TheVerticesTheClosedFormSays) {
    const KeepCase& c = GetParam();
    EXPECT_EQ(c.kept, Kept(c.v, c.closed, c.tolerance));
}

INSTANTIATE_TEST_SUITE_P(Cases, FilterKeeps, ::testing::ValuesIn(kKeepCases),
                         [](const ::testing::TestParamInfo<KeepCase>& info) {
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

// Exact: p within t of the line through a and b, or of a when a = b in plan.
bool Within(const CoordPt3& p, const CoordPt3& a, const CoordPt3& b, int64_t t) {
    const I128 bx = b.x - static_cast<int64_t>(a.x), by = b.y - static_cast<int64_t>(a.y);
    const I128 px = p.x - static_cast<int64_t>(a.x), py = p.y - static_cast<int64_t>(a.y);
    if (bx == 0 && by == 0) return px * px + py * py <= static_cast<I128>(t) * t;
    const I128 cross = bx * py - by * px;
    return cross * cross <= static_cast<I128>(t) * t * (bx * bx + by * by);
}

TEST(FilterProperty, EveryDroppedVertexLiesWithinTheBandOfItsKeptNeighbours) {
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        std::mt19937 rng(seed);
        const int n = 2 + static_cast<int>(rng() % 40);
        const bool closed = seed % 3 == 0;
        // Small steps with repeats, so that runs double back and meet their anchor.
        std::uniform_int_distribution<int32_t> step(-6, 6), zd(-1000, 1000);
        std::vector<CoordPt3> v;
        int32_t x = 0, y = 0;
        for (int i = 0; i < n; ++i) {
            if (rng() % 5) x += step(rng), y += step(rng) / 2;
            v.push_back(CoordPt3(x, y, zd(rng)));
        }
        const int32_t tol = 1 + static_cast<int32_t>(rng() % 6);
        SCOPED_TRACE(testing::Message() << "seed " << seed << " n " << n << (closed ? " closed" : " open"));
        std::vector<int32_t> kept = Kept(v, closed, tol);
        bool onePlace = true;
        for (const CoordPt3& p : v) onePlace = onePlace && p.x == v[0].x && p.y == v[0].y;
        if (onePlace) {
            EXPECT_TRUE(kept.empty());
            continue;
        }
        ASSERT_FALSE(kept.empty());
        EXPECT_EQ(0, kept.front());
        if (!closed) {
            EXPECT_EQ(n - 1, kept.back());
        }
        for (size_t k = 1; k < kept.size(); ++k) ASSERT_LT(kept[k - 1], kept[k]);
        // Each run between kept neighbours (the closing run ends at the first).
        const size_t runs = closed ? kept.size() : kept.size() - 1;
        for (size_t k = 0; k < runs; ++k) {
            const int32_t a = kept[k];
            const int32_t b = k + 1 < kept.size() ? kept[k + 1] : n;
            const CoordPt3& end = b == n ? v[0] : v[b];
            for (int32_t i = a + 1; i < b; ++i)
                EXPECT_TRUE(Within(v[i], v[a], end, tol)) << "vertex " << i << " between " << a << " and " << b;
        }
    }
}

// ---------------------------------------------------------------- the command

class FilterCommand : public LandTest {
protected:
    ObjectHandle survey = 0;
    ObjectHandle thin = 0;

    void SetUp() override {
        LandTest::SetUp();
        survey = MakeLayer("Survey");
        thin = MakeLayer("Thin");
        UseLayer(survey);
    }

    ObjectHandle Poly(const std::vector<CoordPt3>& pts, bool closed = false) {
        ObjectHandle h = KT_Create3DPoly(cbp);
        for (const CoordPt3& p : pts) KT_Add3DVertex(cbp, h, &p);
        KT_SetPolyShapeClose(cbp, h, closed);
        return h;
    }

    // A road centre line: straight runs with a turn, 3 units of wobble.
    std::vector<CoordPt3> Road() {
        std::vector<CoordPt3> pts;
        for (int i = 0; i <= 10; ++i) pts.push_back(CoordPt3(i * 100, (i % 2) * 3, 1000 + i));
        for (int i = 1; i <= 5; ++i) pts.push_back(CoordPt3(1000 + (i % 2) * 3, i * 100, 2000 + i));
        return pts;
    }

    std::vector<ObjectHandle> Polys(ObjectHandle layer) const {
        std::vector<ObjectHandle> out;
        for (ObjectHandle h : host.Doc().Members(layer))
            if (host.Doc().Obj(h)->type == kObjPoly3D) out.push_back(h);
        return out;
    }

    int32_t Run(Boolean* changed) {
        host.BeginUserAction("filter");
        return Filter3DPolys(cbp, changed);
    }
};

TEST_F(FilterCommand, CopiesTheSelectedPolygonsOfTheCurrentLayerThinned) {
    ObjectHandle road = Poly(Road());
    KT_SetLineWeight(cbp, road, 14);
    KT_SetPenPat(cbp, road, 5);
    KT_SetFillPat(cbp, road, 3);
    KT_SetColor(cbp, road, ObjectColor{1, 2, 3, 4});
    const int32_t cls = KT_AddClass(cbp, PStr("Survey lines"));
    KT_SetObjectClass(cbp, road, cls);
    Poly({{0, 0, 5}, {50, 1, 6}, {100, 0, 7}, {100, 100, 8}, {0, 100, 9}}, true);
    ObjectHandle ignored = Poly({{0, 0, 0}, {10, 50, 0}, {20, 0, 0}});
    KT_SelectObject(cbp, ignored, false);
    UseLayer(thin);
    ObjectHandle elsewhere = Poly({{0, 0, 0}, {10, 50, 0}, {20, 0, 0}});  // selected, but not on the current layer
    UseLayer(survey);
    const std::string before = Fingerprint();

    // Entries: Layer-1, Survey, Thin; the last one starts chosen.
    host.Dialogs().In(kDlgFilter3DPolys).Check([](const standin::DialogSnapshot& s) {
        EXPECT_EQ(3, s.Choice(7));
        EXPECT_EQ("Thin", s.ChoiceText(7));
    }).Type(4, "5").Confirm();
    Boolean changed = false;
    EXPECT_EQ(0, Run(&changed));
    EXPECT_TRUE(changed);

    // The sources stay as they were.
    EXPECT_EQ(host.Doc().Obj(road)->pts3, Road());
    EXPECT_EQ(3u, Polys(survey).size());
    std::vector<ObjectHandle> made = Polys(thin);
    ASSERT_EQ(3u, made.size());
    EXPECT_EQ(elsewhere, made[0]);
    // The walk runs last to first: the ring's copy comes first.
    const standin::Object& ringCopy = *host.Doc().Obj(made[1]);
    const standin::Object& roadCopy = *host.Doc().Obj(made[2]);
    EXPECT_EQ((std::vector<CoordPt3>{{0, 0, 5}, {100, 0, 7}, {100, 100, 8}, {0, 100, 9}}), ringCopy.pts3);
    EXPECT_TRUE(ringCopy.closed);
    // The ends and the corner, z as in the source: the wobble of 3 stays
    // inside the band of 5 until the run from the start turns the corner.
    EXPECT_EQ((std::vector<CoordPt3>{{0, 0, 1000}, {1000, 0, 1010}, {1003, 500, 2005}}), roadCopy.pts3);
    EXPECT_FALSE(roadCopy.closed);
    EXPECT_EQ(14, roadCopy.lineWeight);
    EXPECT_EQ(5, roadCopy.penPat);
    EXPECT_EQ(3, roadCopy.fillPat);
    EXPECT_EQ(1, roadCopy.color.fillFore);
    EXPECT_EQ(4, roadCopy.color.penBack);
    EXPECT_EQ(cls, roadCopy.classId);

    // The target is current and shown; the old current stays shown.
    EXPECT_EQ(thin, host.Doc().CurrentLayer());
    EXPECT_TRUE(host.Doc().Obj(thin)->visible);
    EXPECT_TRUE(host.Doc().Obj(survey)->visible);

    // One undo method, each copy registered once, complete.
    const standin::UndoAction& action = host.UndoHistory().back();
    EXPECT_EQ(kUndoSwap, action.method);
    ASSERT_EQ(2u, action.entries.size());
    for (const standin::UndoEntry& e : action.entries) EXPECT_EQ(standin::UndoEntry::After, e.kind);
    EXPECT_EQ(made[1], action.entries[0].handle);
    EXPECT_EQ(made[2], action.entries[1].handle);
    EXPECT_TRUE(host.Undo());
    EXPECT_EQ(before, Fingerprint());
}

TEST_F(FilterCommand, UsesTheChosenLayerEvenWhenNamesRepeatOrRunLong) {
    // Each case adds layers after those already there and picks one of them;
    // a search by name would find the first "Twin" of all.
    struct Case {
        std::vector<std::string> extra;
        size_t pick;  // 1-based among the added layers
    } cases[] = {
        {{"Twin", "Twin"}, 2},
        {{"Twin", "Twin"}, 1},
        {{"A layer with a rather long name"}, 1},
    };
    for (const Case& c : cases) {
        std::vector<ObjectHandle> layers = host.Doc().Layers();
        const size_t entry = layers.size() + c.pick;
        for (const std::string& name : c.extra) layers.push_back(MakeLayer(name));
        UseLayer(survey);
        ObjectHandle source = Poly({{0, 0, 0}, {10, 50, 0}, {20, 0, 0}});
        host.Dialogs().In(kDlgFilter3DPolys).Type(4, "1").Choose(7, static_cast<int16_t>(entry)).Confirm();
        Boolean changed = false;
        EXPECT_EQ(0, Run(&changed));
        EXPECT_TRUE(changed);
        const ObjectHandle chosen = layers[entry - 1];
        EXPECT_EQ(1u, Polys(chosen).size()) << host.Doc().Obj(chosen)->name;
        EXPECT_EQ(chosen, host.Doc().CurrentLayer());
        // Clean up for the next case.
        for (ObjectHandle h : Polys(chosen)) KT_DeleteObject(cbp, h);
        KT_DeleteObject(cbp, source);
    }
}

TEST_F(FilterCommand, ProposesAFourHundredthOfTheSelectionsSmallerSide) {
    Poly({{0, 0, 0}, {4000, 1000, 0}});
    host.Dialogs().In(kDlgFilter3DPolys).Check([](const standin::DialogSnapshot& s) {
        EXPECT_EQ("2", s.Text(4));
        EXPECT_TRUE(s.TextSelected(4));
    }).Cancel();
    Boolean changed = true;
    EXPECT_EQ(0, Run(&changed));
    EXPECT_FALSE(changed);
}

TEST_F(FilterCommand, RefusesBadTolerancesAndAsksBeforeFilteringOntoTheCurrentLayer) {
    Poly({{0, 0, 0}, {10, 50, 0}, {20, 0, 0}});
    const std::string before = Fingerprint();
    standin::DialogDriver& d = host.Dialogs();
    d.In(kDlgFilter3DPolys).Type(4, "wide").Confirm();
    d.In(kDlgMsg).Check([&](const standin::DialogSnapshot& s) { EXPECT_EQ(Problem(6), s.Text(2)); }).Confirm();
    d.In(kDlgFilter3DPolys).Check([](const standin::DialogSnapshot& s) { EXPECT_TRUE(s.TextSelected(4)); });
    d.Type(4, "0").Confirm();
    d.In(kDlgMsg).Check([&](const standin::DialogSnapshot& s) { EXPECT_EQ(Problem(22), s.Text(2)); }).Confirm();
    // Survey, the current layer, is entry 2: No keeps the dialog open.
    d.In(kDlgFilter3DPolys).Type(4, "3").Choose(7, 2).Confirm();
    d.Check([](const standin::DialogSnapshot& s) { EXPECT_TRUE(s.TextSelected(4)); }).Cancel();
    host.User().confirms.push_back(false);
    Boolean changed = true;
    EXPECT_EQ(0, Run(&changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(before, Fingerprint());
    EXPECT_EQ((std::vector<int16_t>{35}), Alerts(standin::Seen::Confirm));

    // Yes: the copy goes onto the current layer.
    d.In(kDlgFilter3DPolys).Type(4, "3").Choose(7, 2).Confirm();
    host.User().confirms.push_back(true);
    EXPECT_EQ(0, Run(&changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(2u, Polys(survey).size());
}

TEST_F(FilterCommand, MakesNothingFromPolygonsTooThinToKeep) {
    // Closed and straight: two vertices would stay. One plan position: none.
    Poly({{0, 0, 0}, {10, 0, 1}, {20, 0, 2}, {30, 0, 3}}, true);
    Poly({{7, 7, 0}, {7, 7, 10}, {7, 7, 20}});
    const ObjectHandle current = host.Doc().CurrentLayer();
    host.Dialogs().In(kDlgFilter3DPolys).Type(4, "1").Confirm();
    Boolean changed = true;
    EXPECT_EQ(0, Run(&changed));
    EXPECT_FALSE(changed);
    EXPECT_TRUE(Polys(thin).empty());
    EXPECT_EQ(current, host.Doc().CurrentLayer());
    EXPECT_EQ(0, host.UndoHistory().back().method);
}

TEST_F(FilterCommand, AnEmptyCurrentLayerAsksNothing) {
    UseLayer(thin);
    Boolean changed = true;
    EXPECT_EQ(1, Run(&changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(0, Shown(kDlgFilter3DPolys));
}

}  // namespace
