// Viewsync driven through its main: every layer ends with the current
// layer's view matrix and projection.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/KTESDK.h"
#include "standin/callbacks/Host.h"
#include "standin/callbacks/PlugIn.h"
#include "standin/document/kinds/LayerData.h"
#include "tests/support/menu_fixture.h"

using namespace standin;

namespace {

// Each seed fills the matrix with its own numbers, entry [i][j] being seed*1000 + i*10 + j, so
// seed 2 gives 2000 through 2022 with origin (2, -2, 4), and matrices from two seeds differ in
// every entry.
TransformMatrix Matrix(int32_t seed) {
    TransformMatrix m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m.mat[i][j] = seed * 1000 + i * 10 + j;
    m.origin = CoordPt3(seed, -seed, 2 * seed);
    return m;
}

// memcmp compares the whole object byte by byte, so the two matrices must match in every byte of
// the struct, not only in the fields a comparison operator would look at.
bool SameBytes(const TransformMatrix& a, const TransformMatrix& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Each test makes and disposes the command itself.
class ViewsyncTest : public kttest::MenuFixture {
protected:
    ViewsyncTest() : MenuFixture("Viewsync", false) {}
};

TEST_F(ViewsyncTest, EveryLayerTakesTheCurrentLayersViewAndProjection) {
    // Layer 1 becomes current, so its matrix, Matrix(2), and its projection 6 are what every layer
    // must end with; layer 0 starts with projection 1 so that a change to it shows.
    const int16_t projections[3] = {1, 6, 6};
    ObjectHandle layers[3];
    for (int i = 0; i < 3; ++i) {
        layers[i] = host.Doc().AddLayer("L" + std::to_string(i));
        host.Doc().Obj(layers[i])->Edit<LayerData>().viewMatrix = Matrix(i + 1);
        host.Doc().Obj(layers[i])->Edit<LayerData>().projection = projections[i];
    }
    // Hiding layer 2 checks that a hidden layer is synced as well.
    host.Doc().Obj(layers[2])->visible = false;
    host.Doc().SetCurrentLayer(layers[1]);
    // The centre is set here so the later check can show the command leaves the view centre alone.
    host.Doc().view.centre = CoordPt(120, -45);

    ASSERT_EQ(p->CallMenu(kMenuActionCreate), 0);
    ASSERT_NE(p->UserData(), nullptr);
    EXPECT_EQ(p->RunMenu(0), 1);
    for (ObjectHandle l : layers) {
        EXPECT_TRUE(SameBytes(host.Doc().Obj(l)->Data<LayerData>().viewMatrix, Matrix(2)));
        EXPECT_EQ(host.Doc().Obj(l)->Data<LayerData>().projection, 6);
    }
    EXPECT_EQ(host.Doc().view.centre, CoordPt(120, -45));
    for (const UndoAction& a : host.UndoHistory()) EXPECT_EQ(a.method, 0) << "no undo is declared";

    EXPECT_EQ(p->CallMenu(kMenuActionDispose), 0);
    EXPECT_EQ(p->UserData(), nullptr);
    // Dispose must free everything the create allocated.
    EXPECT_EQ(host.Memory().LiveAllocations(), 0u);
}

TEST_F(ViewsyncTest, TheRecordIsMadeOnAnyCallAndARunWithoutMemoryIsRefused) {
    ObjectHandle a = host.Doc().AddLayer("A"), b = host.Doc().AddLayer("B");
    host.Doc().SetCurrentLayer(a);
    host.Doc().Obj(a)->Edit<LayerData>().viewMatrix = Matrix(4);
    // Run before any create: the record is made then.
    EXPECT_EQ(p->CallMenu(kMenuActionRun), 1);
    EXPECT_TRUE(SameBytes(host.Doc().Obj(b)->Data<LayerData>().viewMatrix, Matrix(4)));
    EXPECT_EQ(p->CallMenu(kMenuActionDispose), 0);
    EXPECT_EQ(host.Memory().LiveAllocations(), 0u);

    // B is put back to the identity so a refused run shows as B still holding the identity rather
    // than Matrix(4).
    host.Doc().Obj(b)->Edit<LayerData>().viewMatrix = LayerData::IdentityViewMatrix();
    // The first allocation, the record the run would make, fails.
    host.Memory().FailNthAllocation(1);
    EXPECT_EQ(p->CallMenu(kMenuActionRun), 1) << "refused, not reported as carried out";
    EXPECT_EQ(p->UserData(), nullptr);
    EXPECT_TRUE(SameBytes(host.Doc().Obj(b)->Data<LayerData>().viewMatrix, LayerData::IdentityViewMatrix()));
}

}  // namespace
