// 3D loci and symbols floated onto a plane TIN.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "draw_support.h"
#include "standin/document/kinds/SymbolData.h"

using namespace contourtest;
using namespace drawtest;

namespace {

// z = 100x + y over 0..10000 by 0..10000: up to about a million.
int32_t Plane(int32_t x, int32_t y) { return 100 * x + y; }

// Square takes the Jittered sample of Plane, clamps every point into 0..10000 and recomputes its
// z, because clamping moves x or y off the height it was sampled with. It then adds the four
// corners, so the hull is exactly the square and every point inside lies under some triangle.
std::vector<CoordPt3> Square() {
    std::vector<CoordPt3> pts = Jittered(6, 6, 2000, 400, 29, Plane);
    for (CoordPt3& p : pts) {
        p.x = std::min(10000, std::max(0, p.x));
        p.y = std::min(10000, std::max(0, p.y));
        p.z = Plane(p.x, p.y);
    }
    // Corners are given z 0 here and rebuilt on the next line with Plane's height, so (10000,
    // 10000) gets 1010000.
    for (CoordPt3 c : {CoordPt3(0, 0, 0), CoordPt3(10000, 0, 0), CoordPt3(0, 10000, 0), CoordPt3(10000, 10000, 0)})
        pts.push_back(CoordPt3(c.x, c.y, Plane(c.x, c.y)));
    return pts;
}

class DrawFloat : public DrawTest {
protected:
    // The locus is created with KT_CreateLocus3D in whatever layer is current, so callers pick the
    // layer first with UseLayer.
    ObjectHandle Locus(int32_t x, int32_t y, int32_t z) {
        CoordPt3 p(x, y, z);
        return KT_CreateLocus3D(cbp, &p);
    }
    // A symbol whose plan box is l..r by b..t and whose 3D box runs zLow..zHigh.
    ObjectHandle Symbol(int32_t l, int32_t t, int32_t r, int32_t b, int32_t zLow, int32_t zHigh) {
        // Created in the current layer; the plan box is set directly on the object and the
        // elevations through SymbolData.
        ObjectHandle h = host.Doc().CreateInCurrentLayer(kObjSymbol);
        standin::Object* o = host.Doc().Obj(h);
        o->rect = CoordRect(l, t, r, b);
        o->Edit<standin::SymbolData>().zLow = zLow;
        o->Edit<standin::SymbolData>().zHigh = zHigh;
        return h;
    }
    // Finds the layer or adds it, then makes it current, so later Locus and Symbol calls land in
    // it.
    ObjectHandle UseLayer(const char* name) {
        ObjectHandle layer = host.Doc().FindLayer(name);
        if (!layer) layer = host.Doc().AddLayer(name);
        host.Doc().SetCurrentLayer(layer);
        return layer;
    }
};

}  // namespace

TEST_F(DrawFloat, LociTakeTheTerrainElevation) {
    Tin tin(Square());
    ASSERT_TRUE(tin.Built());
    UseLayer("TIN-3D");
    // Vertex 7 of the list ordered by z gives a locus placed exactly on a TIN vertex, which must
    // take that vertex's z with no rounding.
    const TTINVtx* v = tin->fTINVtxListByZ->At(7);
    struct Case {
        int32_t x, y, z;
        bool moves;
    } cases[] = {
        {1234, 5678, 0, true},         {9999, 1, -50, true},     {5000, 10000, 3, true},  // on the hull edge
        {v->x, v->y, 12, true},        {-5, 5000, 42, false},    {20000, 20000, 7, false},
    };
    std::vector<ObjectHandle> loci;
    for (const Case& c : cases) loci.push_back(Locus(c.x, c.y, c.z));
    // With false, DoFloatLayer works on the layer named after the TIN's 3D layer rather than the
    // current one, so the current layer is moved away from TIN-3D first.
    host.Doc().SetCurrentLayer(startLayer);
    bool moved = false;
    ASSERT_EQ(DoFloatLayer(env, tin.get(), false, &moved), 0);
    EXPECT_TRUE(moved);
    std::vector<ObjectHandle> registered;
    for (size_t i = 0; i < loci.size(); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        // Floating changes only z; x and y must come back exactly as given, for moved and unmoved
        // cases alike.
        const CoordPt3& p = O(loci[i]).pts3[0];
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
        if (!c.moves) {
            EXPECT_EQ(p.z, c.z);
            continue;
        }
        registered.push_back(loci[i]);
        // The terrain is the plane itself, so a floated z may differ from Plane only by rounding,
        // for example (1234, 5678) should land within 1 of 129078.
        EXPECT_LE(std::abs(p.z - Plane(c.x, c.y)), 1);
    }
    EXPECT_EQ(O(loci[3]).pts3[0].z, v->z);  // exactly a vertex's elevation
    // Each moved locus was registered before it moved.
    EXPECT_EQ(RegisteredBoth(), registered);
    // Each undo entry for a locus must hold the elevation from before the float, so locus 0's
    // snapshot keeps z 0 though it now sits near 129078.
    for (const standin::UndoEntry& e : host.UndoHistory().back().entries) {
        for (size_t i = 0; i < loci.size(); ++i) {
            if (e.handle == loci[i]) {
                EXPECT_EQ(e.snapshot[0].pts3[0].z, cases[i].z);
            }
        }
    }
}

// One locus is outside the hull, the symbol's centre (20050, 450) is outside, and the locus inside
// the hull sits in a group; none of them may move.
TEST_F(DrawFloat, NothingInsideMeansNothingMoved) {
    Tin tin(Square());
    ASSERT_TRUE(tin.Built());
    UseLayer("TIN-3D");
    ObjectHandle l = Locus(-100, -100, 5);
    ObjectHandle s = Symbol(20000, 500, 20100, 400, 0, 50);
    ObjectHandle g = KT_CreateGroup(cbp);
    ObjectHandle inGroup = Locus(500, 500, 0);
    KT_AddObjectToContainer(cbp, inGroup, g);
    // Starting at true shows that DoFloatLayer writes false when nothing moves, rather than
    // leaving the flag alone.
    bool moved = true;
    ASSERT_EQ(DoFloatLayer(env, tin.get(), true, &moved), 0);
    EXPECT_FALSE(moved);
    EXPECT_EQ(O(l).pts3[0].z, 5);
    EXPECT_EQ(O(s).Data<standin::SymbolData>().zLow, 0);
    EXPECT_EQ(O(inGroup).pts3[0].z, 0);  // members of groups are not floated
    EXPECT_TRUE(RegisteredBoth().empty());
}

TEST_F(DrawFloat, SymbolsRestTheirBaseOnTheTerrainUnderTheirCentre) {
    Tin tin(Square());
    ASSERT_TRUE(tin.Built());
    UseLayer("TIN-3D");
    // there = 100 * 3050 + 4025 = 309025, the terrain height under the centre of the first, second
    // and fourth boxes.
    int32_t there = Plane(3050, 4025);
    struct Case {
        int32_t l, t, r, b, zLow, zHigh;
        bool moves;
    } cases[] = {
        {3000, 4050, 3100, 4000, 0, 300, true},                  // centre (3050, 4025)
        {3000, 4050, 3100, 4000, there, there + 10, true},       // already resting: moved by 0
        {-300, 4050, -100, 4000, 0, 300, false},                 // centre outside
        {3000, 4050, 3100, 4000, -2147483000, -2147482000, false},  // the rise does not fit 32 bits
    };
    std::vector<ObjectHandle> symbols;
    for (const Case& c : cases) symbols.push_back(Symbol(c.l, c.t, c.r, c.b, c.zLow, c.zHigh));
    host.Doc().SetCurrentLayer(startLayer);
    for (size_t i = 0; i < symbols.size(); ++i) {
        SCOPED_TRACE(i);
        bool moved = false;
        // One at a time, so that each case tells whether it counts as moved.
        ObjectHandle layer = UseLayer(("Case" + std::to_string(i)).c_str());
        KT_AddObjectToContainer(cbp, symbols[i], layer);
        ASSERT_EQ(DoFloatLayer(env, tin.get(), true, &moved), 0);
        EXPECT_EQ(moved, cases[i].moves);
        const standin::Object& o = O(symbols[i]);
        // A moved symbol's zLow is within 1 of 309025; one that stays keeps zLow exactly. The last
        // case stays because lifting zLow from -2147483000 by more than 2.1 billion would overflow
        // a 32-bit value.
        int32_t want = cases[i].moves ? there : cases[i].zLow;
        EXPECT_LE(std::abs(o.Data<standin::SymbolData>().zLow - want), cases[i].moves ? 1 : 0);
        // The symbol is shifted as a whole: zHigh - zLow stays 300 or 10, and the plan box never
        // changes.
        EXPECT_EQ(o.Data<standin::SymbolData>().zHigh - o.Data<standin::SymbolData>().zLow, cases[i].zHigh - cases[i].zLow);
        EXPECT_EQ(o.rect, CoordRect(cases[i].l, cases[i].t, cases[i].r, cases[i].b));
    }
}

TEST_F(DrawFloat, CurrentLayerOrTheTINsThreeDLayer) {
    Tin tin(Square());
    ASSERT_TRUE(tin.Built());
    UseLayer("TIN-3D");
    ObjectHandle in3D = Locus(100, 100, 0);
    UseLayer("Other");
    ObjectHandle inOther = Locus(200, 200, 0);
    bool moved = false;
    // With true only the current layer, Other, is floated: the locus in TIN-3D keeps z 0 and the
    // one in Other goes to about Plane(200, 200) = 20200.
    ASSERT_EQ(DoFloatLayer(env, tin.get(), true, &moved), 0);
    EXPECT_TRUE(moved);
    EXPECT_EQ(O(in3D).pts3[0].z, 0);
    EXPECT_LE(std::abs(O(inOther).pts3[0].z - Plane(200, 200)), 1);

    // Without a layer of the TIN's 3D name nothing is done.
    Tin other(Square());
    ASSERT_TRUE(other.Built());
    // A length-prefixed name of five letters that no layer has; floating the second TIN's 3D layer
    // then finds nothing, and moved, left true by the first call, is reset to false.
    const uint8_t name[] = {5, 'N', 'o', 'n', 'e', '3'};
    std::memcpy(other->fParams.layerName3D, name, sizeof name);
    ASSERT_EQ(DoFloatLayer(env, other.get(), false, &moved), 0);
    EXPECT_FALSE(moved);
}
