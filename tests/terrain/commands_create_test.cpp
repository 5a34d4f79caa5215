// Creating TINs through the new-TIN dialog: plain TINs from a data layer,
// cut-and-fill TINs from two TINs, the default contour interval, and the
// refusals that keep a TIN from being lost or drawn among its points.
#include <cstdlib>
#include <set>

#include "terrain/draw/TINDraw.h"
#include "tests/terrain/landmgr_fixture.h"

using namespace landtest;

namespace {

int32_t Plane(int32_t x, int32_t y) { return 2 * x + 3 * y + 500; }

const int16_t kRadioPlain = 7, kRadioCutFill = 8, kOuterPopUp = 15, kInnerPopUp = 17;

class TINCreateTest : public LandTest {
protected:
    std::vector<CoordPt3> Vertices(const TTIN* tin) const {
        std::vector<CoordPt3> out;
        for (int32_t i = 0; tin->fTINVtxListByZ && i < tin->fTINVtxListByZ->Count(); ++i) {
            const TTINVtx* v = tin->fTINVtxListByZ->At(i);
            out.push_back(CoordPt3(v->x, v->y, v->z));
        }
        return out;
    }
    int32_t Triangles(const TTIN* tin) const { return tin->fTINTriangleList ? tin->fTINTriangleList->Count() : 0; }
};

TEST_F(TINCreateTest, PlainTINFromTheDataLayerIsBuiltDrawnAndShown) {
    ObjectHandle ground = DataLayer("Ground", 0, 0, 1000, 1000, 250, Plane);
    const std::string before = Fingerprint();
    host.Dialogs().In(kDlgNewTIN).Check([](const standin::DialogSnapshot& d) {
        EXPECT_EQ("Ground", d.Text(14));
        EXPECT_EQ("Ground-2D", d.Text(3));
        EXPECT_EQ("Ground-3D", d.Text(4));
        EXPECT_EQ(1, d.Value(kRadioPlain));
        EXPECT_EQ(0, d.Value(kRadioCutFill));
        // Fewer than two TINs: nothing to choose bases from.
        EXPECT_TRUE(d.Hidden(kOuterPopUp));
        EXPECT_TRUE(d.Hidden(kInnerPopUp));
    }).Confirm();
    ASSERT_EQ(0, Create());

    TTIN* tin = tins.GetTINByNum(1);
    ASSERT_NE(nullptr, tin);
    EXPECT_EQ(1, tins.GetNumOfTINs());
    EXPECT_EQ("Ground", FromPStr(tin->fParams.tinName));
    EXPECT_EQ("Ground-2D", FromPStr(tin->fParams.layerName2D));
    EXPECT_EQ("Ground-3D", FromPStr(tin->fParams.layerName3D));
    EXPECT_EQ(1, tin->fParams.isPlainTIN);
    EXPECT_EQ(nullptr, tin->fInnerTIN);
    EXPECT_EQ(nullptr, tin->fOuterTIN);
    // The range of the points, a tenth of it as the interval.
    EXPECT_EQ(500, tin->fParams.contourFrom);
    EXPECT_EQ(5500, tin->fParams.contourTo);
    EXPECT_EQ(500, tin->fParams.contourInterval);

    std::vector<CoordPt3> vtxs = Vertices(tin);
    ASSERT_EQ(25u, vtxs.size());
    for (const CoordPt3& v : vtxs) {
        EXPECT_EQ(0, v.x % 250);
        EXPECT_EQ(0, v.y % 250);
        EXPECT_EQ(Plane(v.x, v.y), v.z);
    }
    // A 5 x 5 grid in general position gives 2 * 4 * 4 triangles.
    EXPECT_EQ(32, Triangles(tin));

    // The defaults draw 2D contours and 3D triangles, nothing else.
    EXPECT_EQ(32, CountClass("Ground-3D", 6));
    EXPECT_GT(CountClass("Ground-2D", 1) + CountClass("Ground-2D", 2), 0);
    for (int entry : {3, 4, 5, 8, 11, 12})
        EXPECT_EQ(0, CountClass("Ground-2D", entry) + CountClass("Ground-3D", entry)) << entry;
    for (ObjectHandle h : host.Doc().Members(LayerNamed("Ground-3D"))) {
        if (host.Doc().Obj(h)->classId != ClassId(10)) continue;
        for (ObjectHandle t : host.Doc().Members(h))
            for (const CoordPt3& q : host.Doc().Obj(t)->pts3) EXPECT_EQ(Plane(q.x, q.y), q.z);
    }
    // The data layer itself gets nothing.
    for (int entry = 1; entry <= 12; ++entry) EXPECT_EQ(0, CountClass(ground, entry)) << entry;

    // Shown: the data layer current, only it and the 2D layer visible.
    EXPECT_EQ(ground, host.Doc().CurrentLayer());
    for (ObjectHandle layer : host.Doc().Layers()) {
        const std::string name = host.Doc().Obj(layer)->name;
        EXPECT_EQ(name == "Ground" || name == "Ground-2D", host.Doc().Obj(layer)->visible) << name;
    }
    bool layerOptions = false;
    for (const standin::Seen& s : host.Transcript().seen)
        if (s.kind == standin::Seen::MenuCommand && s.text == "Layer Options") layerOptions = true;
    EXPECT_TRUE(layerOptions);

    ASSERT_TRUE(host.Undo());
    EXPECT_EQ(before, Fingerprint());
}

TEST_F(TINCreateTest, CutAndFillTINIsTheInnerTINMinusTheOuterTIN) {
    TTIN* site = PlainTIN("Site", 0, 0, 1000, 1000, 100, Plane);
    TTIN* pad = PlainTIN("Pad", 250, 250, 750, 750, 125, [](int32_t, int32_t) { return 4000; });
    ASSERT_TRUE(site && pad);
    UseLayer(MakeLayer("Earthworks"));
    const std::string before = Fingerprint();

    // Too few points on the layer: the dialog starts in cut-and-fill mode
    // with the first TIN as the outer base and the second as the inner one.
    host.Dialogs().In(kDlgNewTIN).Check([](const standin::DialogSnapshot& d) {
        EXPECT_EQ(1, d.Value(kRadioCutFill));
        EXPECT_EQ((std::vector<std::string>{"Site", "Pad"}), d.Item(kOuterPopUp)->entries);
        EXPECT_EQ((std::vector<std::string>{"Site", "Pad"}), d.Item(kInnerPopUp)->entries);
        EXPECT_EQ("Site", d.ChoiceText(kOuterPopUp));
        EXPECT_EQ("Pad", d.ChoiceText(kInnerPopUp));
    }).Confirm();
    ASSERT_EQ(0, Create());

    TTIN* diff = tins.GetTINByName(PStr("Earthworks"), false);
    ASSERT_NE(nullptr, diff);
    EXPECT_EQ(0, diff->fParams.isPlainTIN);
    EXPECT_EQ(pad, diff->fInnerTIN);
    EXPECT_EQ(site, diff->fOuterTIN);

    // The pad's 25 points and the site's 25 points inside the pad, one
    // place (500, 500) being in both.
    std::vector<CoordPt3> vtxs = Vertices(diff);
    EXPECT_EQ(49u, vtxs.size());
    for (const CoordPt3& v : vtxs) {
        EXPECT_TRUE(v.x >= 250 && v.x <= 750 && v.y >= 250 && v.y <= 750) << v.x << "," << v.y;
        EXPECT_LE(std::abs(v.z - (4000 - Plane(v.x, v.y))), 1) << v.x << "," << v.y;
    }
    // Anywhere over the pad the surface is the plane 3500 - 2x - 3y.
    for (int32_t y = 260; y < 750; y += 61)
        for (int32_t x = 270; x < 750; x += 53) {
            int32_t z = 0;
            ASSERT_TRUE(diff->GetElevAtXY(TXYPair{x, y}, &z)) << x << "," << y;
            EXPECT_LE(std::abs(z - (3500 - 2 * x - 3 * y)), 1) << x << "," << y;
        }
    // Contoured over the difference of the two ranges.
    EXPECT_EQ(4000 - 5500, diff->fParams.contourFrom);
    EXPECT_EQ(4000 - 500, diff->fParams.contourTo);
    EXPECT_EQ(500, diff->fParams.contourInterval);
    EXPECT_GT(CountClass("Earthworks-3D", 6), 0);

    ASSERT_TRUE(host.Undo());
    EXPECT_EQ(before, Fingerprint());
}

TEST_F(TINCreateTest, APlainTINBesideTwoTINsKeepsNoBasesWhateverThePopUpsShow) {
    TTIN* site = PlainTIN("Site", 0, 0, 1000, 1000, 100, Plane);
    TTIN* pad = PlainTIN("Pad", 250, 250, 750, 750, 125, [](int32_t, int32_t) { return 4000; });
    ASSERT_TRUE(site && pad);
    auto hill = [](int32_t x, int32_t) { return 100 + x / 10; };
    struct Case {
        const char* layer;
        std::function<void(standin::DialogDriver&)> script;
    } cases[] = {
        {"Plain", [](standin::DialogDriver& d) { d.In(kDlgNewTIN).Confirm(); }},
        {"Chosen",
         [](standin::DialogDriver& d) { d.In(kDlgNewTIN).Choose(kOuterPopUp, 2).Choose(kInnerPopUp, 1).Confirm(); }},
        {"Back",
         [](standin::DialogDriver& d) {
             d.In(kDlgNewTIN).Click(kRadioCutFill).Choose(kInnerPopUp, 1).Click(kRadioPlain).Confirm();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        DataLayer(c.layer, 0, 0, 1000, 1000, 250, hill);
        c.script(host.Dialogs());
        ASSERT_EQ(0, Create());
        TTIN* tin = tins.GetTINByName(PStr(c.layer), false);
        ASSERT_NE(nullptr, tin);
        EXPECT_EQ(1, tin->fParams.isPlainTIN);
        EXPECT_EQ(nullptr, tin->fInnerTIN);
        EXPECT_EQ(nullptr, tin->fOuterTIN);
        // Built from its own points, not as a difference of the other TINs.
        ASSERT_EQ(25, tin->fTINVtxListByZ->Count());
        for (int32_t i = 0; i < 25; ++i) {
            const TTINVtx* v = tin->fTINVtxListByZ->At(i);
            EXPECT_EQ(hill(v->x, v->y), v->z);
        }
    }
}

TEST_F(TINCreateTest, OneSelectedClosedPolygonOnTheDataLayerBoundsTheLoci) {
    struct Case {
        const char* name;
        int boundaries;  // selected closed polygons drawn on the data layer
        bool closed;
        int32_t vertices;
    } cases[] = {
        {"one", 1, true, 9},   // the loci of 0..500 both ways, edges included
        {"two", 2, true, 25},  // two: no boundary
        {"open", 1, false, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectHandle layer = DataLayer(c.name, 0, 0, 1000, 1000, 250, Plane);
        KT_DeselectAll(cbp);
        for (int k = 0; k < c.boundaries; ++k) {
            ObjectHandle p = KT_CreatePolyshape(cbp);
            for (CoordPt q : {CoordPt(0, 0), CoordPt(500, 0), CoordPt(500, 500 + k), CoordPt(0, 500)})
                KT_AddVertex(cbp, p, &q, kVertexCorner, 0);
            KT_SetPolyShapeClose(cbp, p, c.closed);
        }
        host.Dialogs().In(kDlgNewTIN).Confirm();
        ASSERT_EQ(0, Create());
        TTIN* tin = tins.GetTINByName(PStr(c.name), false);
        ASSERT_NE(nullptr, tin);
        EXPECT_EQ(c.vertices, tin->fTINVtxListByZ->Count());
        EXPECT_EQ(25u + c.boundaries, host.Doc().Members(layer).size());
    }
}

TEST_F(TINCreateTest, DefaultIntervalIsATenthOfTheRangeOrTheUnitBelowOne) {
    struct Case {
        int32_t low, high, unitsPerInch, interval;
    } cases[] = {
        {0, 5, 4, 4}, {0, 9, 1, 1},      {0, 10, 4, 1},    {0, 39, 4, 3},
        {7, 7, 4, 4}, {0, 1000, 4, 100}, {-20, -12, 3, 3}, {-20, 0, 3, 2},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.high - c.low);
        host.Doc().units.perInch = c.unitsPerInch;
        std::string name = "Range" + std::to_string(++n);
        UseLayer(MakeLayer(name));
        Locus(0, 0, c.low);
        Locus(1000, 0, c.high);
        Locus(0, 1000, c.low + (c.high - c.low) / 2);
        host.Dialogs().In(kDlgNewTIN).Confirm();
        ASSERT_EQ(0, Create());
        TTIN* tin = tins.GetTINByName(PStr(name), false);
        ASSERT_NE(nullptr, tin);
        EXPECT_EQ(c.interval, tin->fParams.contourInterval);
        EXPECT_EQ(c.low, tin->fParams.contourFrom);
        EXPECT_EQ(c.high, tin->fParams.contourTo);
    }
}

TEST_F(TINCreateTest, DefaultIntervalOfACutAndFillTINBelowTenIsTheUnit) {
    host.Doc().units.perInch = 3;
    PlainTIN("Site", 0, 0, 1000, 1000, 100, [](int32_t, int32_t) { return 100; });
    // Three to eight above the flat site.
    PlainTIN("Bump", 250, 250, 750, 750, 125, [](int32_t x, int32_t) { return 103 + (x - 250) / 100; });
    UseLayer(MakeLayer("Fill"));
    host.Dialogs().In(kDlgNewTIN).Confirm();
    ASSERT_EQ(0, Create());
    TTIN* diff = tins.GetTINByName(PStr("Fill"), false);
    ASSERT_NE(nullptr, diff);
    EXPECT_EQ(3, diff->fParams.contourFrom);
    EXPECT_EQ(8, diff->fParams.contourTo);
    EXPECT_EQ(3, diff->fParams.contourInterval);
}

TEST_F(TINCreateTest, ADataLayerNameThatCannotNameATINIsRefusedBeforeAnything) {
    struct Case {
        std::string name;
        int32_t status;
    } cases[] = {
        {std::string(21, 'a'), 0},
        {std::string(22, 'b'), kLandLayerNameTooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.size());
        DataLayer(c.name, 0, 0, 500, 500, 250, Plane);
        const int shown = Shown(kDlgNewTIN);
        // The layer's name leaves no room for the suffixes: names of their own.
        if (!c.status) host.Dialogs().In(kDlgNewTIN).Type(3, "Long-2D").Type(4, "Long-3D").Confirm();
        ASSERT_EQ(c.status, Create());
        EXPECT_EQ(shown + (c.status ? 0 : 1), Shown(kDlgNewTIN));
        TTIN* own = nullptr;
        LandCmd::GetTINOfCurrentLayer(Ctx(), &own);
        EXPECT_EQ(c.status == 0, own != nullptr);
    }
    EXPECT_EQ(1, tins.GetNumOfTINs());
    // Reported as its own class, with a title that says what to do.
    host.Dialogs().In(kDlgMsg).Confirm();
    ReportTINStatus(cbp, kLandLayerNameTooLong);
    EXPECT_EQ(res.String(kStatusTitles, 0x14), LastMessage());
    EXPECT_NE(std::string::npos, LastMessage().find("21 characters"));
}

TEST_F(TINCreateTest, ATINLayerThatCannotBeMadeFailsInsteadOfDrawingOnTheDataLayer) {
    // A layer of scale 0 gives no scale to make the TIN's layers with.
    ObjectHandle data = MakeLayer("Flat", 0.0);
    UseLayer(data);
    Grid(0, 0, 500, 500, 250, Plane);
    host.Dialogs().In(kDlgNewTIN).Confirm();
    EXPECT_EQ(kLandNoTINLayer, Create());
    EXPECT_EQ(1, TINStatusClass(kLandNoTINLayer));
    EXPECT_EQ(0, tins.GetNumOfTINs());
    EXPECT_EQ(0u, LayerNamed("Flat-2D") + LayerNamed("Flat-3D"));
    EXPECT_EQ(9u, host.Doc().Members(data).size());
    for (ObjectHandle h : host.Doc().Members(data)) EXPECT_EQ(kObjLocus3D, host.Doc().Obj(h)->type);
}

// Fails the first plug-in allocation after the TIN's last drawing step: the
// node that appends the TIN to the list.
int32_t FloatThenFailNextAllocation(const TTINDrawEnv& env, TTIN* tin, bool useCurrentLayer, bool* moved) {
    int32_t status = DefaultTINDrawOps().floatLayer(env, tin, useCurrentLayer, moved);
    standin::Host::Current()->Memory().FailNthAllocation(1);
    return status;
}

TEST_F(TINCreateTest, ATINThatCannotBeListedIsAMemoryFailure) {
    PlainTIN("First", 0, 0, 500, 500, 250, Plane);
    DataLayer("Second", 0, 0, 500, 500, 250, Plane);
    const std::string before = Fingerprint();
    draw.floatLayer = FloatThenFailNextAllocation;
    host.Dialogs().In(kDlgNewTIN).Confirm();
    const int32_t status = Create();
    host.Memory().FailNthAllocation(0);
    EXPECT_EQ(kLandListAppend, status);
    EXPECT_EQ(1, TINStatusClass(status));
    EXPECT_EQ(1, tins.GetNumOfTINs());
    EXPECT_EQ(nullptr, tins.GetTINByName(PStr("Second"), false));
    // Nothing of it stays drawn.
    EXPECT_EQ(before, Fingerprint());
}

// A create that fails at any allocation (the host's or the engine's) leaves
// neither a TIN nor a part of one; so does one whose TINs cannot be stored.
TEST_F(TINCreateTest, ACreateThatFailsLeavesNothingOfTheTIN) {
    DataLayer("Ground", 0, 0, 750, 750, 250, Plane);
    const std::string before = Fingerprint();
    auto run = [&](int32_t (*save)(void*)) {
        host.Dialogs().In(kDlgNewTIN).Confirm();
        host.BeginUserAction("create");
        TLandContext ctx = Ctx();
        ctx.saveTINs = save;
        return LandCmd::CreateTINorDiffTIN(ctx);
    };
    const uint64_t hostBase = host.Memory().AllocationsAsked();
    const uint64_t engineBase = TerrainMem::AllocationCount();
    ASSERT_EQ(0, run(nullptr));
    const int hostTotal = static_cast<int>(host.Memory().AllocationsAsked() - hostBase);
    const int engineTotal = static_cast<int>(TerrainMem::AllocationCount() - engineBase);
    const std::string after = Fingerprint();
    ASSERT_TRUE(host.Undo());
    ASSERT_EQ(0, LandCmd::DeleteTIN(Ctx(), tins.GetTINByNum(1)));
    ASSERT_EQ(before, Fingerprint());
    int failed = 0;
    for (int engine = 0; engine < 3; ++engine)
        for (int n = 1; n <= (engine == 0 ? hostTotal : engine == 1 ? engineTotal : 1); ++n) {
            SCOPED_TRACE(std::to_string(engine) + ": allocation " + std::to_string(n));
            if (engine == 1) TerrainMem::FailNthAllocation(n);
            else if (engine == 0) host.Memory().FailNthAllocation(n);
            int32_t (*cannotStore)(void*) = [](void*) { return int32_t(kErrDTMNoMemTIN); };
            const int32_t status = run(engine == 2 ? cannotStore : nullptr);
            TerrainMem::FailNthAllocation(0);
            host.Memory().FailNthAllocation(0);
            if (status == 0) {
                EXPECT_EQ(after, Fingerprint());
                ASSERT_TRUE(host.Undo());
                ASSERT_EQ(0, LandCmd::DeleteTIN(Ctx(), tins.GetTINByNum(1)));
                continue;
            }
            ++failed;
            host.Dialogs().steps.clear();
            EXPECT_EQ(before, Fingerprint());
            EXPECT_EQ(0, tins.GetNumOfTINs());
        }
    EXPECT_GT(failed, 0);
}

// Every part the view options can draw, labels, hull, mesh and arrows
// included: each object creation of the create failing in turn leaves the
// drawing as before and no TIN, and the command says why.
TEST_F(TINCreateTest, ACreateWhoseObjectsCannotBeMadeLeavesNothingOfTheTIN) {
    DataLayer("Ground", 0, 0, 750, 750, 250, [](int32_t x, int32_t y) { return x * y / 200; });
    const std::string before = Fingerprint();
    auto run = [&] {
        host.Dialogs().In(kDlgNewTIN).Click(6);
        // Labels, hull, arrows, 2D triangles, mesh as cells, 3D contours; every 250.
        host.Dialogs().In(kDlgTINViewOptions).Click(4).Click(5).Click(6).Click(8).Click(20).Click(28).Type(22, "250").Confirm();
        host.Dialogs().In(kDlgNewTIN).Confirm();
        return Create();
    };
    const uint64_t base = host.Doc().CreationsAsked();
    ASSERT_EQ(0, run());
    const int total = static_cast<int>(host.Doc().CreationsAsked() - base);
    const std::string after = Fingerprint();
    for (int entry : {1, 2, 3, 5, 6, 7, 8, 10, 11, 12})
        ASSERT_GT(CountClass("Ground-2D", entry) + CountClass("Ground-3D", entry), 0) << entry;
    ASSERT_TRUE(host.Undo());
    ASSERT_EQ(0, LandCmd::DeleteTIN(Ctx(), tins.GetTINByNum(1)));
    int failed = 0;
    for (int n = 1; n <= total; ++n) {
        SCOPED_TRACE("creation " + std::to_string(n) + " of " + std::to_string(total));
        host.Doc().FailNthCreation(n);
        const int32_t status = run();
        host.Doc().FailNthCreation(0);
        host.Dialogs().steps.clear();
        if (status == 0) {
            // A creation the command could do without: the whole TIN, drawn.
            EXPECT_EQ(after, Fingerprint());
            ASSERT_TRUE(host.Undo());
            ASSERT_EQ(0, LandCmd::DeleteTIN(Ctx(), tins.GetTINByNum(1)));
            continue;
        }
        ++failed;
        EXPECT_TRUE(status == kErrDrawNoObject || status == kLandNoTINLayer) << std::hex << status;
        EXPECT_EQ(before, Fingerprint());
        EXPECT_EQ(0, tins.GetNumOfTINs());
    }
    EXPECT_GT(failed, total / 2);
}

// The TIN's own build makes its contour map, so the table's maker is not
// needed; the table's deleter is told, and the TIN frees the map whatever
// the deleter does.
int gMapsMade = 0, gMapsDeleted = 0;

TEST_F(TINCreateTest, TheBuildMakesTheContourMapAndTheTINOwnsIt) {
    gMapsMade = gMapsDeleted = 0;
    EXPECT_EQ(nullptr, draw.makeContourMap);
    draw.makeContourMap = [](TTIN*) -> int32_t { return ++gMapsMade, 0; };
    draw.deleteContourMap = [](TTIN*) { ++gMapsDeleted; };
    TTIN* tin = PlainTIN("Ground", 0, 0, 1000, 1000, 250, Plane);
    ASSERT_NE(nullptr, tin);
    EXPECT_NE(nullptr, tin->fContourMap);
    EXPECT_GT(CountClass("Ground-2D", kDTMClassMinor2D) + CountClass("Ground-2D", kDTMClassMajor2D), 0);
    const int32_t status = TINCmd::DeleteTINObjects(Ctx(), tin, true);
    EXPECT_EQ(0, status);
    EXPECT_EQ(0, gMapsMade);
    EXPECT_EQ(1, gMapsDeleted);
    EXPECT_EQ(nullptr, tin->fContourMap);
}

TEST_F(TINCreateTest, SlopeArrowsAndColouredTrianglesFollowOneRuleEverywhere) {
    // Arrows asked for in the new-TIN dialog are drawn at once, no key held.
    DataLayer("Slope", 0, 0, 1000, 1000, 250, Plane);
    host.Dialogs().In(kDlgNewTIN).Click(6);
    host.Dialogs().In(kDlgTINViewOptions).Click(6).Type(22, "250").Confirm();
    host.Dialogs().In(kDlgNewTIN).Confirm();
    ASSERT_EQ(0, Create());
    EXPECT_TRUE(host.User().keysDown.empty());
    EXPECT_GT(CountClass("Slope-2D", 12), 0);
    EXPECT_EQ(0, CountClass("Slope-3D", 11));

    // Triangles coloured by slope without outlines are 2D triangles: a
    // rebuild replaces them instead of leaving the old ones behind.
    DataLayer("Tinted", 0, 0, 1000, 1000, 250, [](int32_t x, int32_t y) { return x * y / 500; });
    host.Dialogs().In(kDlgNewTIN).Click(6);
    host.Dialogs().In(kDlgTINViewOptions).Click(18).Confirm();
    host.Dialogs().In(kDlgNewTIN).Confirm();
    ASSERT_EQ(0, Create());
    TTIN* tin = tins.GetTINByName(PStr("Tinted"), false);
    ASSERT_NE(nullptr, tin);
    const int32_t triangles = tin->fTINTriangleList->Count();
    EXPECT_EQ(triangles, CountClass("Tinted-2D", 5));
    host.BeginUserAction("rebuild");
    ASSERT_EQ(0, TINCmd::ChangeTIN(Ctx(), tin));
    EXPECT_EQ(triangles, CountClass("Tinted-2D", 5));
    std::function<void(ObjectHandle)> weights = [&](ObjectHandle c) {
        for (ObjectHandle h : host.Doc().Members(c)) {
            if (host.Doc().Obj(h)->classId == ClassId(5)) {
                EXPECT_EQ(0, host.Doc().Obj(h)->lineWeight);
            }
            if (host.Doc().Obj(h)->type == kObjGroup) weights(h);
        }
    };
    weights(LayerNamed("Tinted-2D"));
}

TEST_F(TINCreateTest, CancellingTheDialogLeavesTheDrawingAsItWas) {
    DataLayer("Ground", 0, 0, 1000, 1000, 250, Plane);
    const std::string before = Fingerprint();
    const size_t layers = host.Doc().Layers().size();
    host.Dialogs().In(kDlgNewTIN).Type(3, "Other-2D").Cancel();
    EXPECT_EQ(kLandCancel, Create());
    EXPECT_EQ(0, tins.GetNumOfTINs());
    EXPECT_EQ(before, Fingerprint());
    EXPECT_EQ(layers, host.Doc().Layers().size());
}

}  // namespace
