// Every attribute a plug-in sets through the host is part of the drawing:
// it survives saving and loading, goes with a duplicate, and undo gives
// back what was there before.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kt_support.h"
#include "standin/runner/DrawingIO.h"

using namespace standin;
using namespace kttest;

namespace {

using KtAttributes = HostTest;

std::string Pt(const CoordPt& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// Each entry tests one attribute: make builds an object with it at its default, set changes it,
// and get renders it as text, so the before, after, loaded, copied and undone states all compare
// with a single string equality.
struct Attribute {
    const char* name;
    std::function<ObjectHandle(HostTest&, CallBackBlock*)> make;  // an object with the attribute at its default
    std::function<void(CallBackBlock*, ObjectHandle)> set;        // sets a value other than the default
    std::function<std::string(CallBackBlock*, ObjectHandle)> get;
};

// Where an object stands in the drawing: its layer's position, then its own.
std::pair<size_t, size_t> Place(const Host& host, ObjectHandle h) {
    // Layers are searched in drawing order; a handle that is a layer itself comes back with
    // SIZE_MAX as its member index, which At reads as the layer.
    std::vector<ObjectHandle> layers = host.Doc().Layers();
    for (size_t l = 0; l < layers.size(); ++l) {
        if (layers[l] == h) return {l, SIZE_MAX};
        std::vector<ObjectHandle> members = host.Doc().Members(layers[l]);
        for (size_t i = 0; i < members.size(); ++i)
            if (members[i] == h) return {l, i};
    }
    // Not found gives SIZE_MAX twice, so At's vector::at throws std::out_of_range instead of
    // picking some other object.
    return {SIZE_MAX, SIZE_MAX};
}

// The inverse of Place, applied to another Host: the object is found by its position in the
// drawing, not by its handle.
ObjectHandle At(const Host& host, std::pair<size_t, size_t> place) {
    ObjectHandle layer = host.Doc().Layers().at(place.first);
    return place.second == SIZE_MAX ? layer : host.Doc().Members(layer).at(place.second);
}

// line and poly are shared makers; the other entries build what they need inline.
std::vector<Attribute> Attributes() {
    auto line = [](HostTest&, CallBackBlock* cbp) {
        CoordPt a(0, 0), b(10, 5);
        return KT_CreateLine(cbp, &a, &b);
    };
    auto poly = [](HostTest&, CallBackBlock* cbp) {
        ObjectHandle h = KT_CreatePolyshape(cbp);
        // Three corner vertices with radius 0, so the vertex entry's arc with radius 3 at vertex 2
        // differs in both type and radius.
        for (CoordPt p : {CoordPt(0, 0), CoordPt(10, 0), CoordPt(10, 10)}) KT_AddVertex(cbp, h, &p, kVertexCorner, 0);
        return h;
    };
    return {
        {"name", line, [](CallBackBlock* cbp, ObjectHandle h) { KT_SetObjectName(cbp, h, PS(P("Kerb"))); },
         [](CallBackBlock* cbp, ObjectHandle h) {
             Str255 s;
             KT_GetObjectName(cbp, h, s);
             // s[0] is read as the length and the characters start at s + 1.
             return std::string(reinterpret_cast<char*>(s + 1), s[0]);
         }},
        {"pen", line, [](CallBackBlock* cbp, ObjectHandle h) { KT_SetPenPat(cbp, h, 7); },
         [](CallBackBlock* cbp, ObjectHandle h) { return std::to_string(KT_GetPenPat(cbp, h)); }},
        {"fill", poly, [](CallBackBlock* cbp, ObjectHandle h) { KT_SetFillPat(cbp, h, 3); },
         [](CallBackBlock* cbp, ObjectHandle h) { return std::to_string(KT_GetFillPat(cbp, h)); }},
        {"weight", line, [](CallBackBlock* cbp, ObjectHandle h) { KT_SetLineWeight(cbp, h, 30); },
         [](CallBackBlock* cbp, ObjectHandle h) { return std::to_string(KT_GetLineWeight(cbp, h)); }},
        {"colour", line, [](CallBackBlock* cbp, ObjectHandle h) { KT_SetColor(cbp, h, ObjectColor{1, 2, 3, 4}); },
         [](CallBackBlock* cbp, ObjectHandle h) {
             ObjectColor c{};
             KT_GetColor(cbp, h, &c);
             // All four colour fields go into the text, so a change to any one of them shows.
             return std::to_string(c.fillFore) + " " + std::to_string(c.fillBack) + " " + std::to_string(c.penFore) +
                    " " + std::to_string(c.penBack);
         }},
        {"class",
         [](HostTest&, CallBackBlock* cbp) {
             // The class has to exist before set can look up its id by name.
             KT_AddClass(cbp, PS(P("Kerbs")));
             CoordPt a(0, 0), b(10, 5);
             return KT_CreateLine(cbp, &a, &b);
         },
         [](CallBackBlock* cbp, ObjectHandle h) { KT_SetObjectClass(cbp, h, KT_ClassNameToID(cbp, PS(P("Kerbs")))); },
         [](CallBackBlock* cbp, ObjectHandle h) {
             Str255 s;
             KT_ClassIDToName(cbp, KT_GetObjectClass(cbp, h), s);
             return std::string(reinterpret_cast<char*>(s + 1), s[0]);
         }},
        {"visibility", line, [](CallBackBlock* cbp, ObjectHandle h) { KT_SetVisibility(cbp, h, 0); },
         [](CallBackBlock* cbp, ObjectHandle h) { return std::to_string(KT_IsVisible(cbp, h)); }},
        {"arrowheads", line, [](CallBackBlock* cbp, ObjectHandle h) { KT_SetArrowHeads(cbp, h, 1, 0, 3, 6); },
         [](CallBackBlock* cbp, ObjectHandle h) {
             // Sentinels that no real result takes, so an output the call leaves unwritten cannot
             // pass for a value.
             Boolean s = 9, e = 9;
             int16_t style = -1, size = -1;
             KT_GetArrowHeads(cbp, h, &s, &e, &style, &size);
             return std::to_string(s) + " " + std::to_string(e) + " " + std::to_string(style) + " " + std::to_string(size);
         }},
        {"end points", line,
         [](CallBackBlock* cbp, ObjectHandle h) {
             // Both ends move off (0,0)-(10,5), one coordinate of each negative, so a dropped sign
             // would show.
             CoordPt a(-3, 4), b(7, -8);
             KT_SetEndPoints(cbp, h, &a, &b);
         },
         [](CallBackBlock* cbp, ObjectHandle h) {
             CoordPt a, b;
             KT_GetEndPoints(cbp, h, &a, &b);
             return Pt(a) + " " + Pt(b);
         }},
        {"vertex", poly,
         [](CallBackBlock* cbp, ObjectHandle h) {
             CoordPt p(4, 9);
             // Vertices are counted from 1, as the getter's loop shows, so 2 is the middle one of
             // the three.
             KT_SetVertex(cbp, h, 2, &p, kVertexArc, 3);
         },
         [](CallBackBlock* cbp, ObjectHandle h) {
             // The object type leads the text because a vertex change can change it; the second
             // test shows a Bezier vertex turning a polygon into a polyline.
             std::string s = std::to_string(KT_GetObjectType(cbp, h));
             for (int32_t i = 1; i <= KT_CountVertices(cbp, h); ++i) {
                 CoordPt p;
                 int16_t type = 0;
                 int32_t radius = 0;
                 KT_GetVertex(cbp, h, i, &p, &type, &radius);
                 s += " " + Pt(p) + "/" + std::to_string(type) + "/" + std::to_string(radius);
             }
             return s;
         }},
        {"closed", poly, [](CallBackBlock* cbp, ObjectHandle h) { KT_SetPolyShapeClose(cbp, h, 1); },
         [](CallBackBlock* cbp, ObjectHandle h) { return std::to_string(KT_GetPolyShapeClose(cbp, h)); }},
        {"3D position",
         [](HostTest&, CallBackBlock* cbp) {
             CoordPt3 p(1, 2, 3);
             return KT_CreateLocus3D(cbp, &p);
         },
         [](CallBackBlock* cbp, ObjectHandle h) {
             CoordPt3 p(-5, 6, 70);
             KT_SetLocus3DPosition(cbp, h, &p);
         },
         [](CallBackBlock* cbp, ObjectHandle h) {
             CoordPt3 p;
             KT_GetLocus3DPosition(cbp, h, &p);
             return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
         }},
        {"3D vertex",
         [](HostTest&, CallBackBlock* cbp) {
             ObjectHandle h = KT_Create3DPoly(cbp);
             for (CoordPt3 p : {CoordPt3(0, 0, 0), CoordPt3(10, 0, 1), CoordPt3(0, 10, 2)}) KT_Add3DVertex(cbp, h, &p);
             return h;
         },
         [](CallBackBlock* cbp, ObjectHandle h) {
             CoordPt3 p(3, 3, 33);
             // Index 3 is the last of the three vertices that make added.
             KT_Set3DVertex(cbp, h, 3, &p);
         },
         [](CallBackBlock* cbp, ObjectHandle h) {
             CoordPt3 p;
             KT_Get3DVertex(cbp, h, 3, &p);
             return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
         }},
        {"projection", [](HostTest&, CallBackBlock* cbp) { return KT_CreateLayer(cbp, PS(P("Upper")), 2.0); },
         [](CallBackBlock* cbp, ObjectHandle h) { KT_SetProjection(cbp, h, 4); },
         [](CallBackBlock* cbp, ObjectHandle h) { return std::to_string(KT_GetProjection(cbp, h)); }},
    };
}

}  // namespace

TEST_F(KtAttributes, EverySetAttributeIsSavedLoadedDuplicatedAndUndone) {
    // Each attribute gets its own Host, so nothing set for one case can leak into the next.
    for (const Attribute& a : Attributes()) {
        SCOPED_TRACE(a.name);
        Host fresh;
        CallBackBlock* c = fresh.PlugIns().EnterCall(nullptr);
        ObjectHandle h = a.make(*this, c);
        // A zero handle means the maker failed, and every later check would be meaningless.
        ASSERT_NE(h, 0u);
        // Captured before the user action begins, so it is the value Undo must give back.
        std::string before = a.get(c, h);

        // h is registered for a swap undo before set changes it.
        fresh.BeginUserAction(a.name);
        KT_SetUndoMethod(c, kUndoSwap);
        KT_AddBothSwapObject(c, h);
        a.set(c, h);
        std::string after = a.get(c, h);
        // If set changed nothing, the save, duplicate and undo checks would pass trivially.
        EXPECT_NE(after, before);

        // Saved and read back.
        Host loaded;
        std::string error;
        // The drawing goes through its saved text into a second Host, so only what the file holds
        // can reach it.
        ASSERT_TRUE(LoadDrawing(loaded, SaveDrawingToString(fresh), "saved", error)) << error;
        CallBackBlock* lc = loaded.PlugIns().EnterCall(nullptr);
        // Place is taken in fresh and At applied to loaded, so the object is matched by position.
        EXPECT_EQ(a.get(lc, At(loaded, Place(fresh, h))), after);
        loaded.PlugIns().LeaveCall();
        c = fresh.PlugIns().EnterCall(nullptr);

        // Duplicated (layers are not).
        if (fresh.Doc().Obj(h)->type != kObjLayer) {
            ObjectHandle copy = KT_DuplicateObject(c, h);
            ASSERT_NE(copy, 0u);
            EXPECT_EQ(a.get(c, copy), after);
            // The copy is removed before the undo, so only h's own change is undone.
            KT_DeleteObject(c, copy);
        }

        // Undone.
        ASSERT_TRUE(fresh.Undo());
        EXPECT_EQ(a.get(c, h), before);
        fresh.PlugIns().LeaveCall();
        // None of the callbacks above may have been refused.
        EXPECT_EQ(fresh.Transcript().faults, 0u);
    }
}

// This test uses the fixture's host and cbp, unlike the test above.
TEST_F(KtAttributes, SetEndPointsAndSetVertexCheckTheirArguments) {
    ObjectHandle line = Line(0, 0, 10, 0);
    ObjectHandle poly = Poly({CoordPt(0, 0), CoordPt(10, 0), CoordPt(10, 10)}, false);
    ObjectHandle rect = Rect(0, 10, 10, 0);
    CoordPt p(5, 5), q(6, 6);
    struct Case {
        const char* what;
        std::function<void()> call;
    } cases[] = {
        {"end points of a polygon", [&] { KT_SetEndPoints(cbp, poly, &p, &q); }},
        {"end points of a rectangle", [&] { KT_SetEndPoints(cbp, rect, &p, &q); }},
        {"end points without the end", [&] { KT_SetEndPoints(cbp, line, &p, nullptr); }},
        {"vertex 0", [&] { KT_SetVertex(cbp, poly, 0, &p, kVertexCorner, 0); }},
        {"vertex past the last", [&] { KT_SetVertex(cbp, poly, 4, &p, kVertexCorner, 0); }},
        {"vertex of a line", [&] { KT_SetVertex(cbp, line, 1, &p, kVertexCorner, 0); }},
        {"vertex of unknown type", [&] { KT_SetVertex(cbp, poly, 1, &p, 99, 0); }},
        {"vertex without a point", [&] { KT_SetVertex(cbp, poly, 1, nullptr, kVertexCorner, 0); }},
    };
    // A baseline of the whole drawing: every refused call must leave the saved text byte for byte
    // the same.
    std::string drawing = SaveDrawingToString(host);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counted per case, so each bad call must add exactly one fault, not zero or two.
        size_t faults = host.Transcript().faults;
        c.call();
        EXPECT_EQ(host.Transcript().faults, faults + 1);
        EXPECT_EQ(SaveDrawingToString(host), drawing);  // nothing changed
    }
    // Reset so that the last check counts only faults from the valid calls below.
    host.Transcript().faults = 0;

    // A curve vertex makes the polygon a polyline; a line's ends change its box.
    KT_SetVertex(cbp, poly, 2, &p, kVertexBezier, 0);
    EXPECT_EQ(KT_GetObjectType(cbp, poly), kObjPolyline);
    KT_SetEndPoints(cbp, line, &q, &p);
    // The line now runs from q (6,6) to p (5,5), so its box has left 5, top 6, right 6 and bottom
    // 5, top being the larger y as in Rect(0, 10, 10, 0).
    EXPECT_EQ(Str(Bounds(line)), LTRB(5, 6, 6, 5));
    EXPECT_EQ(host.Transcript().faults, 0u);
}
