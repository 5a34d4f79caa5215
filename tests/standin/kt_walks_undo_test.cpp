// Walks over a snapshot of handles, and undo that gives back the drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>

#include "host/KTEmul.h"
#include "kt_support.h"
#include "standin/document/kinds/ArcData.h"
#include "standin/document/kinds/DataObjectData.h"
#include "standin/document/kinds/LayerData.h"
#include "standin/document/kinds/QuarterArcData.h"
#include "standin/document/kinds/RoundRectData.h"
#include "standin/document/kinds/SymbolData.h"
#include "standin/document/kinds/TextData.h"

using namespace standin;
using namespace kttest;

namespace {

using KtWalks = HostTest;
using KtUndo = HostTest;

// Environment for Visitor: it records each handle handed over, deletes the mapped object when a
// key is visited, counts visits to objects no longer alive, and makes a locus when createOnVisit
// is reached.
struct Visit {
    Host* host;
    std::vector<ObjectHandle> seen;
    std::map<ObjectHandle, ObjectHandle> deleteOnVisit;  // visiting key deletes value
    // Must stay 0 for a walk that skips deleted objects.
    size_t deadVisits = 0;
    ObjectHandle createOnVisit = 0;
};

void Visitor(ObjectHandle h, CallBackBlock* cbp, void* env) {
    Visit* v = static_cast<Visit*>(env);
    // This is checked before this callback deletes anything, so it reflects only what the walk
    // handed over.
    if (!v->host->Doc().Alive(h)) ++v->deadVisits;
    v->seen.push_back(h);
    auto it = v->deleteOnVisit.find(h);
    if (it != v->deleteOnVisit.end()) KT_DeleteObject(cbp, it->second);
    if (h == v->createOnVisit) {
        CoordPt a(0, 0);
        // The locus goes into the current layer, and NewObjectsAreNotVisited counts it among that
        // layer's members.
        KT_CreateLocus(cbp, &a);
    }
}

}  // namespace

// Objects start out selected, so deselecting a and sym leaves them out of the selected walks; b
// lies in a second layer, so walks cover both layers in order.
TEST_F(KtWalks, OptionsChooseTheObjects) {
    ObjectHandle a = Line(0, 0, 1, 0);
    ObjectHandle g = KT_CreateGroup(cbp);
    ObjectHandle m1 = Line(0, 0, 2, 0), m2 = Line(0, 0, 3, 0);
    KT_AddObjectToContainer(cbp, m1, g);
    KT_AddObjectToContainer(cbp, m2, g);
    ObjectHandle sym = host.Doc().CreateInCurrentLayer(kObjSymbol);
    ObjectHandle wall = host.Doc().CreateInCurrentLayer(kObjWall);
    ObjectHandle upper = KT_CreateLayer(cbp, PS(P("Upper")), 1.0);
    KT_SetCurrentLayer(cbp, upper);
    ObjectHandle b = Line(0, 0, 4, 0);
    KT_SelectObject(cbp, a, 0);
    KT_SelectObject(cbp, sym, 0);

    struct Case {
        int16_t options;
        std::vector<ObjectHandle> want;
    } cases[] = {
        {kEachSelected, {g, wall, b}},
        {kEachSelected | kEachIntoGroups, {g, m1, m2, wall, b}},
        {kEachAllObjects, {a, g, sym, wall, b}},
        {kEachAllObjects | kEachIntoGroups, {a, g, m1, m2, sym, wall, b}},
        {kEachSelectedSymbolsAndWalls, {wall}},
    };
    for (const Case& c : cases) {
        Visit v{&host, {}, {}, 0, 0};
        KT_ForEachObject(cbp, c.options, Visitor, &v);
        EXPECT_EQ(v.seen, c.want) << c.options;
    }
    // Selected again, sym joins the walk ahead of the wall, in layer order.
    KT_SelectObject(cbp, sym, 1);
    Visit v{&host, {}, {}, 0, 0};
    KT_ForEachObject(cbp, kEachSelectedSymbolsAndWalls, Visitor, &v);
    EXPECT_EQ(v.seen, (std::vector<ObjectHandle>{sym, wall}));
    EXPECT_EQ(host.Transcript().faults, 0u);
    // An options value of 1 counts as one fault.
    KT_ForEachObject(cbp, 1, Visitor, &v);
    ExpectFaults(1);
}

// An object deleted by an earlier callback is skipped, never handed over.
TEST_F(KtWalks, DeletedObjectsAreSkipped) {
    ObjectHandle a = Line(0, 0, 1, 0), b = Line(0, 0, 2, 0), c = Line(0, 0, 3, 0), d = Line(0, 0, 4, 0);
    // Visiting a deletes c before c is reached, and visiting b deletes a, which was already handed
    // over; the walk goes a, b, d.
    Visit v{&host, {}, {{a, c}, {b, a}}, 0, 0};  // b deletes one already visited
    KT_ForEachObject(cbp, kEachAllObjects, Visitor, &v);
    EXPECT_EQ(v.seen, (std::vector<ObjectHandle>{a, b, d}));
    EXPECT_EQ(v.deadVisits, 0u);

    // Deleting a group takes its members out of the walk as well.
    ObjectHandle g = KT_CreateGroup(cbp);
    ObjectHandle m1 = Line(0, 0, 5, 0), m2 = Line(0, 0, 6, 0);
    KT_AddObjectToContainer(cbp, m1, g);
    KT_AddObjectToContainer(cbp, m2, g);
    // a and c are already gone, and visiting b deletes g, so g, m1 and m2 are never handed over.
    Visit w{&host, {}, {{b, g}}, 0, 0};
    KT_ForEachObject(cbp, kEachAllObjects | kEachIntoGroups, Visitor, &w);
    EXPECT_EQ(w.seen, (std::vector<ObjectHandle>{b, d}));
    EXPECT_EQ(w.deadVisits, 0u);
    EXPECT_EQ(host.Transcript().faults, 0u);
}

// Objects made during the walk are not part of it.
TEST_F(KtWalks, NewObjectsAreNotVisited) {
    ObjectHandle a = Line(0, 0, 1, 0), b = Line(0, 0, 2, 0);
    // Both lines start selected, and visiting a makes a locus that the walk does not reach,
    // although the layer then holds three objects.
    Visit v{&host, {}, {}, 0, a};
    KT_ForEachObject(cbp, kEachSelected, Visitor, &v);
    EXPECT_EQ(v.seen, (std::vector<ObjectHandle>{a, b}));
    EXPECT_EQ(host.Doc().Members(host.Doc().CurrentLayer()).size(), 3u);
}

namespace {
// Visiting deleteAt deletes victim.
struct LayerVisit {
    std::vector<ObjectHandle> seen;
    ObjectHandle deleteAt = 0, victim = 0;
};
void LayerVisitor(ObjectHandle layer, CallBackBlock* cbp, void* env) {
    LayerVisit* v = static_cast<LayerVisit*>(env);
    v->seen.push_back(layer);
    if (layer == v->deleteAt) KT_DeleteObject(cbp, v->victim);
}
}  // namespace

TEST_F(KtWalks, LayersInOrderSkippingDeletedOnes) {
    ObjectHandle first = KT_GetCurrentLayer(cbp);
    ObjectHandle second = KT_CreateLayer(cbp, PS(P("Second")), 1.0);
    ObjectHandle third = KT_CreateLayer(cbp, PS(P("Third")), 1.0);
    // Visiting the first layer deletes the second, so the walk goes first, third.
    LayerVisit v{{}, first, second};
    KT_ForEachLayer(cbp, LayerVisitor, &v);
    EXPECT_EQ(v.seen, (std::vector<ObjectHandle>{first, third}));
    EXPECT_EQ(host.Transcript().faults, 0u);
}

// ---------------------------------------------------------------- undo

namespace {

// Every object reachable from the header, with all its fields, where it
// stands, and the bytes of data objects.
std::string Dump(Host& host) {
    std::ostringstream os;
    // std::function lets the lambda call itself for members and aux objects.
    std::function<void(ObjectHandle, int)> dump = [&](ObjectHandle h, int depth) {
        const Object& o = *host.Doc().Obj(h);
        // Every kind's fields are printed for every object, so a change to any of them makes two
        // dumps differ.
        os << std::string(depth * 2, ' ') << h << " t" << o.type << " parent " << o.parent << (o.isAux ? " aux" : "")
           << " pen " << o.penPat << " fill " << o.fillPat << " w " << o.lineWeight << " c "
           << int(o.color.fillFore) << "/" << int(o.color.fillBack) << "/" << int(o.color.penFore) << "/"
           << int(o.color.penBack) << " class " << o.classId << " lock " << o.locked << " vis " << o.visible
           << " sel " << o.selected << " name '" << o.name << "' closed " << o.closed << " rect " << Str(o.rect)
           << " angles " << o.Data<ArcData>().startAngle << "," << o.Data<ArcData>().sweepAngle << " diam " << o.Data<RoundRectData>().xDiam << "," << o.Data<RoundRectData>().yDiam << " q "
           << o.Data<QuarterArcData>().quadrant << " text '" << o.Data<TextData>().text << "' z " << o.Data<SymbolData>().zLow << "," << o.Data<SymbolData>().zHigh << " def " << o.Data<SymbolData>().definition
           << " scale " << o.Data<LayerData>().scale << " proj " << o.Data<LayerData>().projection << " tag " << o.Data<DataObjectData>().tag << " v";
        for (const Vertex& v : o.verts) os << " " << v.p.x << "," << v.p.y << ":" << v.type << ":" << v.radius;
        os << " p3";
        for (const CoordPt3& p : o.pts3) os << " " << p.x << "," << p.y << "," << p.z;
        // Only objects that own a memory block print their bytes, so the data object's payload is
        // compared byte by byte.
        if (Block* b = host.Memory().Blk(h)) {
            os << " bytes";
            for (int32_t i = 0; i < b->size; ++i) os << " " << int(b->data[i]);
        }
        os << "\n";
        // Members come before aux objects, each indented one step deeper, so order within a
        // container also counts.
        for (ObjectHandle m : host.Doc().Members(h)) dump(m, depth + 1);
        for (ObjectHandle a : host.Doc().AuxObjects(h)) dump(a, depth + 1);
    };
    dump(host.Doc().Header(), 0);
    // The current layer and object count make a difference show even where the tree prints the
    // same.
    os << "current " << host.Doc().CurrentLayer() << " count " << host.Doc().ObjectCount() << "\n";
    return os.str();
}

}  // namespace

// The drawing is built in a "build" action, then an "edit" action is opened, so Undo in each test
// takes back only what that test did.
class KtUndoDrawing : public HostTest {
protected:
    ObjectHandle group = 0, member = 0, poly = 0, hole = 0, data = 0, loose = 0;
    void SetUp() override {
        HostTest::SetUp();
        host.BeginUserAction("build");
        group = KT_CreateGroup(cbp);
        member = Line(0, 0, 10, 10);
        KT_AddObjectToContainer(cbp, member, group);
        poly = Poly({CoordPt(0, 0), CoordPt(50, 0), CoordPt(50, 50)}, true, 3);
        hole = Poly({CoordPt(10, 5), CoordPt(20, 5), CoordPt(20, 15)}, true);
        KT_AttachAuxObject(cbp, hole, poly);
        data = KT_NewDataObject(cbp, poly, 0x53755016, 30);
        // Eight known bytes after the data header give Dump a payload to compare.
        std::memcpy(static_cast<uint8_t*>(HandleData(data)) + kDataObjectHeaderSize, "settings", 8);
        loose = Rect(100, 200, 300, 100);
        host.BeginUserAction("edit");
    }
};

TEST_F(KtUndoDrawing, UndoOfCreationRemovesTheNewObjects) {
    std::string before = Dump(host);
    KT_SetUndoMethod(cbp, kUndoSwap);
    ObjectHandle g = KT_CreateGroup(cbp);
    ObjectHandle l = Line(1, 2, 3, 4);
    KT_AddObjectToContainer(cbp, l, g);
    // Only the group is registered; the dump after Undo shows its member line goes with it.
    KT_AddAfterSwapObject(cbp, g);
    CoordRect r(0, 1, 1, 0);
    KT_AddAfterSwapObject(cbp, KT_CreateOval(cbp, &r));
    KT_AddAfterSwapObject(cbp, KT_NewDataObject(cbp, KT_GetDrawingHeader(cbp), 1, 22));
    EXPECT_NE(Dump(host), before);
    EXPECT_TRUE(host.Undo());
    EXPECT_EQ(Dump(host), before);
    EXPECT_EQ(host.Transcript().faults, 0u);
}

TEST_F(KtUndoDrawing, UndoOfDeletionBringsBackTreesAndData) {
    std::string before = Dump(host);
    KT_SetUndoMethod(cbp, kUndoSwap);
    // Registration comes before the deletion, since registering an object no longer alive is a
    // fault.
    KT_AddBeforeSwapObject(cbp, poly);
    KT_DeleteObject(cbp, poly);
    KT_AddBeforeSwapObject(cbp, group);
    KT_DeleteObject(cbp, group);
    // Deleting poly took its aux hole, and deleting the group took its member.
    EXPECT_FALSE(host.Doc().Alive(hole));
    EXPECT_FALSE(host.Doc().Alive(member));
    EXPECT_TRUE(host.Undo());
    EXPECT_EQ(Dump(host), before);
    EXPECT_EQ(host.Transcript().faults, 0u);
}

TEST_F(KtUndoDrawing, UndoOfChangesRestoresTheObjects) {
    std::string before = Dump(host);
    KT_SetUndoMethod(cbp, kUndoSwap);
    KT_AddBothSwapObject(cbp, poly);
    KT_MoveObject(cbp, poly, 7, 8);  // the hole moves too
    CoordPt v(0, 60);
    KT_AddVertex(cbp, poly, &v, kVertexArc, 4);
    ObjectColor c{9, 9, 9, 9};
    KT_SetColor(cbp, poly, c);
    // These bytes belong to the data object hung on poly and are changed without registering them;
    // the dump after Undo shows they come back.
    std::memcpy(static_cast<uint8_t*>(HandleData(data)) + kDataObjectHeaderSize, "changed!", 8);
    KT_AddBothSwapObject(cbp, group);
    ObjectHandle extra = Line(5, 5, 6, 6);
    KT_AddObjectToContainer(cbp, extra, group);
    // extra was made after the group was registered, so it is registered as made, and Undo removes
    // it.
    KT_AddAfterSwapObject(cbp, extra);
    KT_SetObjectName(cbp, group, PS(P("renamed")));
    EXPECT_NE(Dump(host), before);
    EXPECT_TRUE(host.Undo());
    EXPECT_EQ(Dump(host), before);
    EXPECT_EQ(host.Transcript().faults, 0u);
}

// One action that creates, deletes and changes, the way a trim does.
TEST_F(KtUndoDrawing, UndoOfAMixedAction) {
    std::string before = Dump(host);
    KT_SetUndoMethod(cbp, kUndoSwap);
    ObjectHandle piece = KT_DuplicateObject(cbp, poly);
    // The duplicate is placed ahead of poly and registered as made; poly itself is registered
    // before it goes.
    KT_InsertObjectBefore(cbp, piece, poly);
    KT_AddAfterSwapObject(cbp, piece);
    KT_AddBothSwapObject(cbp, loose);
    KT_SetFillPat(cbp, loose, 5);
    // Dump prints the selection, so Undo must bring it back too.
    KT_SelectObject(cbp, loose, 0);
    KT_AddBeforeSwapObject(cbp, poly);
    KT_DeleteObject(cbp, poly);
    EXPECT_TRUE(host.Undo());
    EXPECT_EQ(Dump(host), before);
    EXPECT_EQ(host.Transcript().faults, 0u);
}

TEST_F(KtUndo, RegistrationNeedsAMethodAndALiveObject) {
    host.BeginUserAction("x");
    ObjectHandle l = Line(0, 0, 1, 1);
    // Registering before any undo method is declared counts one fault.
    KT_AddAfterSwapObject(cbp, l);  // no method declared yet
    EXPECT_EQ(host.Transcript().faults, 1u);
    KT_SetUndoMethod(cbp, kUndoSwap);
    // A zero handle is passed over without a fault.
    KT_AddAfterSwapObject(cbp, 0);  // a creation that failed: nothing to register
    EXPECT_EQ(host.Transcript().faults, 1u);
    KT_DeleteObject(cbp, l);
    // l is already deleted, so this is the second fault.
    KT_AddBeforeSwapObject(cbp, l);
    ExpectFaults(2);
    ASSERT_FALSE(host.UndoHistory().empty());
    // The faults leave the record with the swap method in place.
    EXPECT_EQ(host.UndoHistory().back().method, kUndoSwap);
}

// A tool may declare its method before a drag and again once it has grouped
// what the drag made: one record. Another method in the same action is a
// fault.
TEST_F(KtUndo, SameMethodDeclaredAgainIsOneRecordAnotherIsAFault) {
    host.BeginUserAction("row");
    KT_SetUndoMethod(cbp, kUndoSwap);
    ObjectHandle l = Line(0, 0, 1, 1);
    KT_SetUndoMethod(cbp, kUndoSwap);
    KT_AddAfterSwapObject(cbp, l);
    EXPECT_EQ(host.Transcript().faults, 0u);
    const size_t records = host.UndoHistory().size();
    // Declaring the same method twice kept one record, holding the one registered line.
    ASSERT_EQ(host.UndoHistory().back().entries.size(), 1u);

    // A second method in the same action faults and adds no record.
    KT_SetUndoMethod(cbp, kUndoEditSelection);
    EXPECT_EQ(host.Transcript().faults, 1u);
    ExpectFaults(1);
    EXPECT_EQ(host.UndoHistory().size(), records);
}
