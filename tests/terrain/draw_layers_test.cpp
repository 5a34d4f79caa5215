// The drawing calls when a TIN's 2D or 3D layer can be neither found nor
// made: they fail (or, without a status, draw nothing) and never fall back
// to the layer they were called from.
#include <functional>
#include <string>

#include "draw_support.h"

using namespace contourtest;
using namespace drawtest;

namespace {

std::vector<CoordPt3> Slope() {
    std::vector<CoordPt3> pts;
    for (int32_t x = 0; x <= 4000; x += 1000)
        for (int32_t y = 0; y <= 4000; y += 1000) pts.push_back(CoordPt3(x + (y % 3), y, x + 2 * y));
    return pts;
}

class DrawLayers : public DrawTest {
protected:
    // Objects in every layer, group members included (a TIN layer made
    // before the other one failed stays, empty).
    size_t ObjectCount() {
        size_t n = 0;
        std::function<void(ObjectHandle)> walk = [&](ObjectHandle c) {
            for (ObjectHandle h : host.Doc().Members(c)) {
                ++n;
                if (O(h).IsContainer()) walk(h);
            }
        };
        for (ObjectHandle layer : host.Doc().Layers()) walk(layer);
        return n;
    }
};

struct Case {
    const char* name;
    bool noScale;    // the reference layer has no scale: no layer can be made
    bool no3DName;   // the 3D layer's name is empty: only the 3D layer cannot be made
    int32_t status;  // of the call; 0 for those without a status
    std::function<int32_t(const TTINDrawEnv&, TTIN*)> draw;
};

}  // namespace

TEST_F(DrawLayers, NoTINLayerDrawsNothingAnywhere) {
    auto triangles = [](bool d2, bool d3) {
        return [d2, d3](const TTINDrawEnv& env, TTIN* tin) {
            tin->fDraw2DTri = d2;
            tin->fDraw3DTri = d3;
            return MakeGroupAndPolysForTriangles(env, tin);
        };
    };
    auto contours = [](bool d2, bool d3) {
        return [d2, d3](const TTINDrawEnv& env, TTIN* tin) {
            return MakeGroupAndPolysForContourPolylines(env, tin, 0, d2, d3, d2, true);
        };
    };
    auto grid = [](bool mesh, bool arrows) {
        return [mesh, arrows](const TTINDrawEnv& env, TTIN* tin) {
            tin->fParams.draw3DMesh = mesh;
            tin->fParams.drawSlopeArrows = arrows;
            tin->fParams.gridStep = 500;
            return MakeGridMeshAndSlopeArrows(env, tin);
        };
    };
    auto hull = [](const TTINDrawEnv& env, TTIN* tin) {
        MakeOnePolyConvexHull(env, tin);
        return 0;
    };
    auto text = [](const TTINDrawEnv& env, TTIN* tin) {
        CreateTextObject(env, tin, reinterpret_cast<const uint8_t*>("\x04" "Note"));
        return 0;
    };
    const Case cases[] = {
        {"2D triangles", true, false, kLandNoTINLayer, triangles(true, false)},
        {"3D triangles", true, false, kLandNoTINLayer, triangles(false, true)},
        {"2D and 3D triangles, 3D missing", false, true, kLandNoTINLayer, triangles(true, true)},
        {"2D contours", true, false, kLandNoTINLayer, contours(true, false)},
        {"3D contours", true, false, kLandNoTINLayer, contours(false, true)},
        {"2D and 3D contours, 3D missing", false, true, kLandNoTINLayer, contours(true, true)},
        {"mesh", true, false, kLandNoTINLayer, grid(true, false)},
        {"arrows", true, false, kLandNoTINLayer, grid(false, true)},
        {"arrows and mesh, 3D missing", false, true, kLandNoTINLayer, grid(true, true)},
        {"hull", true, false, 0, hull},
        {"text", true, false, 0, text},
    };
    EXPECT_EQ(1, TINStatusClass(kLandNoTINLayer));
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tin tin(Slope());
        ASSERT_TRUE(tin.Built());
        ASSERT_EQ(tin.Contour(0, 500, 0, 20000), 0);
        ASSERT_GT(tin->fContourMap->Count(), 0);
        // Layers of their own: those an earlier case made would be found.
        ++n;
        ToPStr("T" + std::to_string(n) + "-2D", tin->fParams.layerName2D, 21);
        ToPStr("T" + std::to_string(n) + "-3D", tin->fParams.layerName3D, 21);
        const uint8_t name3D = tin->fParams.layerName3D[0];
        ObjectHandle reference = startLayer;
        if (c.noScale) {
            reference = host.Doc().AddLayer(std::string("Flat ") + c.name, 0.0);
            KT_SetCurrentLayer(cbp, reference);
        }
        if (c.no3DName) tin->fParams.layerName3D[0] = 0;
        const size_t before = ObjectCount(), registered = RegisteredAfter().size();
        EXPECT_EQ(c.draw(env, tin.get()), c.status);
        EXPECT_EQ(ObjectCount(), before);
        EXPECT_EQ(KT_GetCurrentLayer(cbp), reference);
        EXPECT_EQ(RegisteredAfter().size(), registered);
        // Where the TIN can have its layers, the same call draws.
        KT_SetCurrentLayer(cbp, startLayer);
        tin->fParams.layerName3D[0] = name3D;
        EXPECT_EQ(c.draw(env, tin.get()), 0);
        EXPECT_GT(ObjectCount(), before);
    }
}
