// Pickstyle driven through its main in the stand-in host: pick-up and
// put-down of each attribute, selections, locks, records, the type-69
// object, walls, document defaults, the modifier switch and the dialog.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "drafting/pickstyle/AttributeDialog.h"
#include "drafting/pickstyle/Eyedropper.h"
#include "host/KTESDK.h"
#include "standin/callbacks/BlockObjects.h"
#include "standin/callbacks/Host.h"
#include "standin/callbacks/PlugIn.h"
#include "standin/document/kinds/ArcData.h"
#include "standin/document/kinds/SymbolData.h"
#include "standin/document/kinds/Symbols.h"
#include "standin/document/kinds/WallData.h"
#include "tests/support/tool_fixture.h"

using namespace standin;
using namespace pickstyle;

namespace {

class PickstyleTest : public kttest::ToolFixture {
protected:
    // The base fixture loads the tool by this name.
    PickstyleTest() : ToolFixture("Pickstyle") {}

    // The tool's held attributes, mask and mode-independent state live in its user data, read and
    // written here directly.
    EyedropperState& S() { return *static_cast<EyedropperState*>(tool->UserData()); }

    // Unselected, so a put-down on it reaches this object alone unless a test selects it.
    ObjectHandle Rect(CoordRect r) {
        ObjectHandle h = host.Doc().CreateInCurrentLayer(kObjRect);
        host.Doc().Obj(h)->rect = r;
        host.Doc().Obj(h)->selected = false;
        return h;
    }
    ObjectHandle Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        ObjectHandle h = host.Doc().CreateInCurrentLayer(kObjLine);
        Object& o = *host.Doc().Obj(h);
        o.verts = {Vertex{CoordPt(x0, y0)}, Vertex{CoordPt(x1, y1)}};
        o.selected = false;
        return h;
    }
    // The red heavy hatched rectangle of class "Walls" at (0, 0)-(100, 100).
    ObjectHandle Source() {
        ObjectHandle h = Rect(CoordRect(0, 100, 100, 0));
        Object& o = *host.Doc().Obj(h);
        o.penPat = 3;
        o.fillPat = 5;
        o.lineWeight = 20;
        o.color = ObjectColor{35, 0, 215, 255};
        // The class is added to the document, and the source holds its id.
        o.classId = host.Doc().AddClass("Walls");
        return h;
    }
    // The bytes become the format's block. Their size is what a held record is later compared
    // against.
    ObjectHandle Format(std::vector<uint8_t> bytes, ObjectHandle drawing = 0) {
        // Formats go into the given drawing, or into the header when none is given.
        ObjectHandle f = NewBlockObject(host, kObjRecordFormat, bytes);
        host.Doc().Append(f, drawing ? drawing : host.Doc().Header());
        return f;
    }
    ObjectHandle Record(ObjectHandle owner, ObjectHandle format, std::vector<uint8_t> bytes) {
        ObjectHandle r = NewBlockObject(host, kObjRecord, bytes);
        // The record is tied to its format through the SymbolData definition field and is attached
        // to the owner as an auxiliary object.
        host.Doc().Obj(r)->Edit<SymbolData>().definition = format;
        host.Doc().AttachAux(r, owner);
        return r;
    }
    // A format of 0 matches records of every format.
    std::vector<ObjectHandle> RecordsOf(ObjectHandle owner, ObjectHandle format = 0) {
        std::vector<ObjectHandle> out;
        for (ObjectHandle a : host.Doc().AuxObjects(owner))
            if (host.Doc().Obj(a)->type == kObjRecord && (!format || host.Doc().Obj(a)->Data<SymbolData>().definition == format)) out.push_back(a);
        return out;
    }
    std::vector<uint8_t> Bytes(ObjectHandle h) {
        const Block* b = host.Memory().Blk(h);
        // An object without a block gives an empty list.
        return b ? std::vector<uint8_t>(b->data, b->data + b->size) : std::vector<uint8_t>();
    }

    CoordPt Centre(ObjectHandle h) {
        CoordRect r = host.Doc().Bounds(h);
        return CoordPt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // The mode is switched only when needed before the click.
    void PickUp(ObjectHandle h) {
        if (host.ToolBar().modeBar[0].value != kPickUpChoice) Mode(kModeGroup, kPickUpChoice);
        tool->Click(OnOutline(h));
    }
    void PutDown(ObjectHandle h) {
        if (host.ToolBar().modeBar[0].value != kPutDownChoice) Mode(kModeGroup, kPutDownChoice);
        tool->Click(OnOutline(h));
    }
    // A point on the object's outline (a line's middle, a box's left side).
    CoordPt OnOutline(ObjectHandle h) {
        const Object& o = *host.Doc().Obj(h);
        if (o.type == kObjLine) return CoordPt((o.verts[0].p.x + o.verts[1].p.x) / 2, (o.verts[0].p.y + o.verts[1].p.y) / 2);
        CoordRect r = host.Doc().Bounds(h);
        return CoordPt(r.left, (r.top + r.bottom) / 2);
    }
    // Writes the mask directly, bypassing the dialog.
    void SetMask(uint16_t mask) { S().fMask = mask; }
};

// ---------------------------------------------------------------- first use

TEST_F(PickstyleTest, FirstSetupHoldsTheDefaultsInPickUpModeAndAPutDownAppliesThem) {
    // Before any pick-up, the tool holds the mask's defaults, is in pick-up mode, and holds the
    // document's defaults.
    EXPECT_EQ(S().fMask, kInitialMask);
    EXPECT_EQ(host.ToolBar().modeBar.at(0).value, kPickUpChoice);
    EXPECT_EQ(host.ToolBar().helpLine, tool->Res().String(kHelpList, kHelpPickUp));
    EXPECT_EQ(S().fLineWeight, host.Doc().defaults.lineWeight);
    EXPECT_EQ(S().fPenPattern, host.Doc().defaults.penPat);

    ObjectHandle line = Line(0, 0, 100, 0);
    Object& o = *host.Doc().Obj(line);
    o.lineWeight = 40;
    o.penPat = 7;
    o.color = ObjectColor{10, 20, 30, 40};
    // A put-down with nothing picked up applies those held defaults over the line's own values.
    PutDown(line);
    EXPECT_EQ(o.lineWeight, host.Doc().defaults.lineWeight);
    EXPECT_EQ(o.penPat, host.Doc().defaults.penPat);
    EXPECT_EQ(o.color.penFore, host.Doc().defaults.color.penFore);
    EXPECT_EQ(o.color.fillBack, host.Doc().defaults.color.fillBack);
    EXPECT_EQ(host.ToolBar().helpLine, tool->Res().String(kHelpList, kHelpPutDown));
}

TEST_F(PickstyleTest, ASecondSetupKeepsTheHeldSetAndTheMode) {
    ObjectHandle src = Source();
    PickUp(src);
    Mode(kModeGroup, kPutDownChoice);
    // PutAway and Choose again must keep both the held weight and the put-down mode.
    tool->PutAway();
    tool->Choose();
    EXPECT_EQ(S().fLineWeight, 20);
    EXPECT_EQ(host.ToolBar().modeBar.at(0).value, kPutDownChoice);
    EXPECT_EQ(host.ToolBar().helpLine, tool->Res().String(kHelpList, kHelpPutDown));
}

// ---------------------------------------------------------------- one attribute at a time

TEST_F(PickstyleTest, EachMaskBitPutsDownOnlyItsAttribute) {
    struct Row {
        uint16_t bit;
        const char* what;
    };
    // One row per single-bit mask, each checked against all eight attributes at once.
    const Row rows[] = {{kAttrPenFore, "pen fore"},   {kAttrPenBack, "pen back"},  {kAttrPenPattern, "pen pattern"},
                        {kAttrFillFore, "fill fore"}, {kAttrFillBack, "fill back"}, {kAttrFillPattern, "fill pattern"},
                        {kAttrLineWeight, "weight"},  {kAttrClass, "class"}};
    ObjectHandle src = Source();
    PickUp(src);  // taken whatever the mask
    const Object& s = *host.Doc().Obj(src);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ObjectHandle line = Line(0, 300, 100, 300);
        // Copied by value, because the object is changed in place by the put-down.
        const Object before = *host.Doc().Obj(line);
        SetMask(row.bit);
        PutDown(line);
        const Object& after = *host.Doc().Obj(line);
        EXPECT_EQ(after.penPat, row.bit == kAttrPenPattern ? s.penPat : before.penPat);
        EXPECT_EQ(after.fillPat, row.bit == kAttrFillPattern ? s.fillPat : before.fillPat);
        EXPECT_EQ(after.lineWeight, row.bit == kAttrLineWeight ? s.lineWeight : before.lineWeight);
        EXPECT_EQ(after.color.penFore, row.bit == kAttrPenFore ? s.color.penFore : before.color.penFore);
        EXPECT_EQ(after.color.penBack, row.bit == kAttrPenBack ? s.color.penBack : before.color.penBack);
        EXPECT_EQ(after.color.fillFore, row.bit == kAttrFillFore ? s.color.fillFore : before.color.fillFore);
        EXPECT_EQ(after.color.fillBack, row.bit == kAttrFillBack ? s.color.fillBack : before.color.fillBack);
        EXPECT_EQ(after.classId, row.bit == kAttrClass ? s.classId : before.classId);
        // None of these bits touches the arrowheads.
        EXPECT_TRUE(after.arrows == before.arrows);
        // Each row gets a fresh line, so one row's put-down cannot carry into the next.
        host.Doc().DeleteTree(line);
    }
}

TEST_F(PickstyleTest, AClassTheDrawingLacksIsMade) {
    ObjectHandle src = Source();
    PickUp(src);
    // Picked up, then the class list starts again without it (another drawing's classes).
    std::memcpy(S().fClassName, "\x05Roofs", 6);
    ObjectHandle line = Line(0, 300, 100, 300);
    SetMask(kAttrClass);
    PutDown(line);
    ASSERT_GE(host.Doc().ClassId("Roofs"), 0);
    EXPECT_EQ(host.Doc().Obj(line)->classId, host.Doc().ClassId("Roofs"));
}

TEST_F(PickstyleTest, MarkersArePickedUpWithAllThreeValuesAndBothEnds) {
    ObjectHandle src = Line(0, 0, 100, 0);
    // Both ends, style 2, and the values 30 and 45.
    host.Doc().Obj(src)->arrows = ArrowHeads{true, true, 2, 30, 45};
    PickUp(src);
    ObjectHandle a = Line(0, 300, 100, 300);
    ObjectHandle b = Line(0, 500, 100, 500);
    host.Doc().Obj(b)->arrows = ArrowHeads{false, true, 1, 4, 9};
    SetMask(kAttrArrowHeads);
    PutDown(a);
    // kAttrArrowHeads takes both end flags, the style and the last value, and leaves the fourth
    // field as the target's (0 here).
    EXPECT_TRUE(host.Doc().Obj(a)->arrows == (ArrowHeads{true, true, 2, 0, 45}));
    SetMask(kAttrMarkerValue2);
    PutDown(b);
    // kAttrMarkerValue2 takes only the fourth field: b's {false, true, 1, 4, 9} becomes {false,
    // true, 1, 30, 9}.
    EXPECT_TRUE(host.Doc().Obj(b)->arrows == (ArrowHeads{false, true, 1, 30, 9}));
    // Arcs carry them too.
    ObjectHandle arc = host.Doc().CreateInCurrentLayer(kObjArc);
    Object& o = *host.Doc().Obj(arc);
    // A half circle from 0 to 180 degrees on a 200-wide box. The click at (200, 1000) is its start
    // point on the right.
    o.rect = CoordRect(0, 1100, 200, 900);
    o.Edit<ArcData>().startAngle = 0;
    o.Edit<ArcData>().sweepAngle = 180;
    o.selected = false;
    SetMask(kAttrArrowHeads | kAttrMarkerValue2);
    Mode(kModeGroup, kPutDownChoice);
    tool->Click(CoordPt(200, 1000));
    EXPECT_TRUE(host.Doc().Obj(arc)->arrows == (ArrowHeads{true, true, 2, 30, 45}));
}

// ---------------------------------------------------------------- selections, locks, undo

TEST_F(PickstyleTest, APutDownOnASelectedObjectGoesToTheWholeSelectionAsOneUndo) {
    ObjectHandle src = Source();
    PickUp(src);
    ObjectHandle a = Rect(CoordRect(200, 100, 300, 0)), b = Rect(CoordRect(400, 100, 500, 0)),
                 c = Rect(CoordRect(600, 100, 700, 0)), unselected = Rect(CoordRect(800, 100, 900, 0));
    for (ObjectHandle h : {a, b, c}) host.Doc().Obj(h)->selected = true;
    // A locked object inside the selection is skipped with one alert. The rest of the selection
    // still changes.
    host.Doc().Obj(c)->locked = true;
    PutDown(a);
    EXPECT_EQ(host.Doc().Obj(a)->lineWeight, 20);
    EXPECT_EQ(host.Doc().Obj(b)->fillPat, 5);
    EXPECT_EQ(host.Doc().Obj(c)->lineWeight, 7);
    EXPECT_EQ(host.Doc().Obj(unselected)->lineWeight, 7);
    EXPECT_EQ(NoteAlerts(kAlertList), std::vector<int16_t>{kAlertLockedSkipped});
    ASSERT_FALSE(host.UndoHistory().empty());
    // The whole selection's change is recorded as a single swap action with three entries, undone
    // in one step.
    EXPECT_EQ(host.UndoHistory().back().method, kUndoSwap);
    EXPECT_EQ(host.UndoHistory().back().entries.size(), 3u);
    ASSERT_TRUE(host.Undo());
    EXPECT_EQ(host.Doc().Obj(a)->lineWeight, 7);
    EXPECT_EQ(host.Doc().Obj(b)->fillPat, 0);

    // A put-down on an unselected object reaches that object only, even while other objects are
    // selected.
    PutDown(unselected);
    EXPECT_EQ(host.Doc().Obj(unselected)->lineWeight, 20);
    EXPECT_EQ(host.Doc().Obj(a)->lineWeight, 7);
}

TEST_F(PickstyleTest, AClickOnNothingTellsWhichModeFoundNothing) {
    tool->Click(CoordPt(5000, 5000));
    Mode(kModeGroup, kPutDownChoice);
    tool->Click(CoordPt(5000, 5000));
    // Each mode raises its own alert when the click hits nothing, and no undo entry is recorded.
    EXPECT_EQ(NoteAlerts(kAlertList), (std::vector<int16_t>{kAlertNothingToPickUp, kAlertNothingToPutDown}));
    EXPECT_TRUE(host.UndoHistory().empty() || host.UndoHistory().back().entries.empty());
}

// ---------------------------------------------------------------- records

TEST_F(PickstyleTest, ASymbolsRecordsAreHeldAloneAndReplaceTheTargetsOwn) {
    // Two formats of 4 and 2 bytes, each with one record on the symbol.
    ObjectHandle door = Format({0, 0, 0, 0}), window = Format({0, 0});
    ObjectHandle def = host.Doc().NewObject(kObjSymbolDef);
    host.Doc().Append(def, host.Doc().Header());
    ObjectHandle shape = host.Doc().NewObject(kObjRect);
    host.Doc().Obj(shape)->rect = CoordRect(0, 100, 100, 0);
    host.Doc().Append(shape, def);
    ObjectHandle symbol = host.Doc().CreateInCurrentLayer(kObjSymbol);
    host.Doc().Obj(symbol)->Edit<SymbolData>().definition = def;
    host.Doc().Obj(symbol)->selected = false;
    Record(symbol, door, {1, 2, 3, 4});
    Record(symbol, window, {5, 6});
    Settle(host.Doc(), symbol);

    PickUp(symbol);
    // Picking up a symbol holds its records and sets the mask to records alone.
    EXPECT_EQ(S().fMask, kAttrRecords);
    ObjectHandle target = Rect(CoordRect(300, 100, 400, 0));
    host.Doc().Obj(target)->lineWeight = 33;
    PutDown(target);
    // The second put-down replaces the target's records instead of adding to them, so one record
    // per format remains.
    PutDown(target);
    ASSERT_EQ(RecordsOf(target, door).size(), 1u);
    ASSERT_EQ(RecordsOf(target, window).size(), 1u);
    EXPECT_EQ(Bytes(RecordsOf(target, door)[0]), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(host.Doc().Obj(target)->lineWeight, 33);  // records only

    // A format that changed size since is skipped.
    host.Memory().ResizeBlock(window, 8);
    ObjectHandle other = Rect(CoordRect(500, 100, 600, 0));
    PutDown(other);
    EXPECT_EQ(RecordsOf(other, door).size(), 1u);
    EXPECT_TRUE(RecordsOf(other, window).empty());
}

TEST_F(PickstyleTest, ContainersWithoutRecordsAndOtherKindsGiveNothing) {
    ObjectHandle group = host.Doc().CreateInCurrentLayer(kObjGroup);
    host.Doc().Obj(group)->selected = false;
    ObjectHandle member = Rect(CoordRect(0, 100, 100, 0));
    host.Doc().Append(member, group);
    // A kind the tool takes nothing from, found by its point.
    ObjectHandle odd = host.Doc().CreateInCurrentLayer(76);
    host.Doc().Obj(odd)->verts = {Vertex{CoordPt(3000, 3000)}};
    host.Doc().Obj(odd)->selected = false;
    const uint16_t mask = S().fMask;
    const int16_t weight = S().fLineWeight;
    Mode(kModeGroup, kPickUpChoice);
    tool->Click(CoordPt(0, 50));
    tool->Click(CoordPt(3000, 3000));
    EXPECT_EQ(S().fMask, mask);
    EXPECT_EQ(S().fLineWeight, weight);
    EXPECT_EQ(NoteAlerts(kAlertList), (std::vector<int16_t>{kAlertNoRecords, kAlertNoAttributes}));
}

TEST_F(PickstyleTest, RecordsFromAnotherDrawingAreToldOnceAndTheRestIsPutDown) {
    ObjectHandle format = Format({0, 0});
    ObjectHandle src = Source();
    Record(src, format, {7, 7});
    SetMask(kInitialMask | kAttrRecords);
    PickUp(src);
    // The held record's format belongs to the first drawing. After the switch, the three-object
    // put-down shows one alert in all and still applies the other attributes.
    ObjectHandle second = host.Doc().NewDrawing();
    host.Doc().MakeDrawingActive(second);
    std::vector<ObjectHandle> targets;
    for (int i = 0; i < 3; ++i) {
        ObjectHandle t = Rect(CoordRect(200 * i, 100, 200 * i + 100, 0));
        host.Doc().Obj(t)->selected = true;
        targets.push_back(t);
    }
    PutDown(targets[1]);
    EXPECT_EQ(NoteAlerts(kAlertList), std::vector<int16_t>{kAlertOtherDrawing});
    for (ObjectHandle t : targets) {
        EXPECT_TRUE(RecordsOf(t).empty());
        EXPECT_EQ(host.Doc().Obj(t)->lineWeight, 20);
    }
}

TEST_F(PickstyleTest, ARecordAfterManyOtherAuxiliaryObjectsIsHeld) {
    ObjectHandle format = Format({0});
    ObjectHandle src = Source();
    // Twenty-five other auxiliary data objects come before the record in the source's list, so the
    // record must still be found after them.
    for (int i = 0; i < 25; ++i) host.Doc().AttachAux(host.NewDataObject(0x4A756E6B, kDataObjectHeaderSize), src);
    Record(src, format, {42});
    SetMask(kInitialMask | kAttrRecords);
    PickUp(src);
    ASSERT_NE(S().fRecords[0].fRecord, 0u);
    EXPECT_EQ(Bytes(S().fRecords[0].fRecord), std::vector<uint8_t>{42});
    // The held format size is the one-byte size of its format.
    EXPECT_EQ(S().fRecords[0].fFormatSize, 1);
}

TEST_F(PickstyleTest, APutDownThatRunsOutOfMemoryChangesNothingAndSaysSo) {
    ObjectHandle format = Format({0});
    ObjectHandle src = Source();
    Record(src, format, {5});
    host.Doc().AttachAux(NewBlockObject(host, kObjAux69, {6}), src);
    SetMask(kInitialMask | kAttrRecords);
    PickUp(src);
    std::vector<ObjectHandle> targets;
    for (int i = 0; i < 3; ++i) {
        ObjectHandle t = Rect(CoordRect(200 + 200 * i, 100, 300 + 200 * i, 0));
        host.Doc().Obj(t)->selected = true;
        targets.push_back(t);
    }
    // Three targets, a record copy each: the first, second and third copy failing in turn.
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        // The seen list is cleared so each run's alerts are counted alone.
        host.Transcript().seen.clear();
        host.Doc().FailNthCreation(n);
        PutDown(targets[0]);
        // Failure injection is turned off before the checks, so it cannot affect later creations.
        host.Doc().FailNthCreation(0);
        for (ObjectHandle t : targets) {
            EXPECT_TRUE(RecordsOf(t).empty());
            EXPECT_EQ(host.Doc().Obj(t)->lineWeight, 7);
            EXPECT_TRUE(host.Doc().AuxObjects(t).empty());
        }
        EXPECT_EQ(NoteAlerts(kAlertList), std::vector<int16_t>{kAlertNoMemory});
    }
    PutDown(targets[0]);
    for (ObjectHandle t : targets) {
        EXPECT_EQ(RecordsOf(t, format).size(), 1u);
        // With creation working, each target gets the record and the type-69 copy.
        EXPECT_EQ(host.Doc().AuxObjects(t).size(), 2u);
    }
}

// Records held from an earlier pick-up stay held when their box is turned
// off; a put-down then carries the rest, the type-69 object among them, on
// one target and on a selection, and leaves no copy behind.
TEST_F(PickstyleTest, HeldRecordsWithTheirBoxOffStayOutOfAPutDown) {
    ObjectHandle format = Format({0});
    ObjectHandle src = Source();
    Record(src, format, {5});
    host.Doc().AttachAux(NewBlockObject(host, kObjAux69, {6, 7}), src);
    SetMask(kInitialMask | kAttrRecords);
    PickUp(src);
    ASSERT_NE(S().fRecords[0].fRecord, 0u);
    // The records box is turned off in the dialog, and Mode(kDialogGroup, 1) opens it. The mask
    // loses the bit, but the held record stays.
    host.Dialogs().In(kAttributeDialog).Click(kItemRecords).Confirm();
    Mode(kDialogGroup, 1);
    ASSERT_EQ(S().fMask, kInitialMask);

    ObjectHandle single = Rect(CoordRect(200, 100, 300, 0));
    std::vector<ObjectHandle> selection;
    for (int i = 0; i < 2; ++i) {
        selection.push_back(Rect(CoordRect(400 + 200 * i, 100, 500 + 200 * i, 0)));
        host.Doc().Obj(selection.back())->selected = true;
    }
    // Counts taken before both put-downs. Afterwards, only the three attached copies may be new,
    // and the live handle count must be back where it was.
    const size_t objects = host.Doc().ObjectCount(), handles = host.Memory().LiveHandles();
    PutDown(single);
    PutDown(selection[0]);
    EXPECT_TRUE(NoteAlerts(kAlertList).empty());
    for (ObjectHandle t : {single, selection[0], selection[1]}) {
        EXPECT_EQ(host.Doc().Obj(t)->lineWeight, 20);
        EXPECT_TRUE(RecordsOf(t).empty());
        const std::vector<ObjectHandle> aux = host.Doc().AuxObjects(t);
        ASSERT_EQ(aux.size(), 1u);
        EXPECT_EQ(Bytes(aux[0]), (std::vector<uint8_t>{6, 7}));
    }
    // The three type-69 copies attached, nothing more.
    EXPECT_EQ(host.Doc().ObjectCount(), objects + 3);
    EXPECT_EQ(host.Memory().LiveHandles(), handles);
    // The held record survives the put-downs for a later pick-up or put-down with the box on.
    EXPECT_NE(S().fRecords[0].fRecord, 0u);
}

// ---------------------------------------------------------------- the type-69 object and walls

TEST_F(PickstyleTest, TheTargetsType69ObjectIsReplacedByACopy) {
    ObjectHandle src = Source();
    ObjectHandle aux = NewBlockObject(host, kObjAux69, {9, 8, 7, 6, 5});
    host.Doc().AttachAux(aux, src);
    PickUp(src);
    ObjectHandle target = Rect(CoordRect(300, 100, 400, 0));
    ObjectHandle old = NewBlockObject(host, kObjAux69, {1});
    host.Doc().AttachAux(old, target);
    SetMask(kAttrAux69);
    PutDown(target);
    // The target's own type-69 object is deleted, and a fresh copy with the source's bytes takes
    // its place.
    EXPECT_FALSE(host.Doc().Alive(old));
    std::vector<ObjectHandle> auxes = host.Doc().AuxObjects(target);
    ASSERT_EQ(auxes.size(), 1u);
    EXPECT_NE(auxes[0], aux);
    EXPECT_EQ(Bytes(auxes[0]), Bytes(aux));
    // Undo brings back the old object's one byte.
    ASSERT_TRUE(host.Undo());
    EXPECT_EQ(Bytes(host.Doc().AuxObjects(target).at(0)), std::vector<uint8_t>{1});
}

TEST_F(PickstyleTest, AWallsWidthBecomesTheDefaultThicknessNotTheTargets) {
    ObjectHandle wall = host.Doc().CreateInCurrentLayer(kObjWall);
    host.Doc().Obj(wall)->verts = {Vertex{CoordPt(0, 0)}, Vertex{CoordPt(1000, 0)}};
    host.Doc().Obj(wall)->Edit<WallData>().width = 120;
    host.Doc().Obj(wall)->selected = false;
    // The wall's width is set and then settled before the click can find it.
    Settle(host.Doc(), wall);
    Mode(kModeGroup, kPickUpChoice);
    tool->Click(CoordPt(500, 0));
    EXPECT_EQ(S().fWallThickness, 120);
    ObjectHandle other = host.Doc().CreateInCurrentLayer(kObjWall);
    host.Doc().Obj(other)->verts = {Vertex{CoordPt(0, 1000)}, Vertex{CoordPt(1000, 1000)}};
    host.Doc().Obj(other)->Edit<WallData>().width = 50;
    host.Doc().Obj(other)->selected = false;
    Settle(host.Doc(), other);
    SetMask(kAttrWallThickness);
    Mode(kModeGroup, kPutDownChoice);
    tool->Click(CoordPt(500, 1000));
    // A put-down of wall thickness changes the document default and leaves the clicked wall's own
    // width at 50.
    EXPECT_EQ(host.Doc().defaults.wallThickness, 120);
    EXPECT_EQ(host.Doc().Obj(other)->Data<WallData>().width, 50);
}

TEST_F(PickstyleTest, SetDefaultsMakesAPickUpChangeTheMaskedDefaultsWithoutUndo) {
    ObjectHandle src = Source();
    // With kAttrSetDefaults, a pick-up also writes the masked attributes into the document's
    // defaults.
    SetMask(kAttrLineWeight | kAttrFillPattern | kAttrClass | kAttrSetDefaults);
    PickUp(src);
    EXPECT_EQ(host.Doc().defaults.lineWeight, 20);
    EXPECT_EQ(host.Doc().defaults.fillPat, 5);
    EXPECT_EQ(host.Doc().defaults.classId, host.Doc().ClassId("Walls"));
    // Pen pattern and pen colour are outside the mask, so they keep their defaults of 2 and 255,
    // not the source's values.
    EXPECT_EQ(host.Doc().defaults.penPat, 2);
    EXPECT_EQ(host.Doc().defaults.color.penFore, 255);
    // Changing the defaults records no undo action.
    for (const UndoAction& a : host.UndoHistory()) EXPECT_EQ(a.method, 0);
}

// ---------------------------------------------------------------- modifier, dialog, free

TEST_F(PickstyleTest, TheModifierFlipsTheModeAndBack) {
    ObjectHandle line = Line(0, 0, 100, 0);
    EXPECT_EQ(tool->Pick(CoordPt(50, 0)), 17000);
    // While the modifier is held, the tool is in put-down mode. The first Pick after the switch
    // still returns the previous mode's value.
    host.User().modifierFlags = 1;
    EXPECT_EQ(tool->Pick(CoordPt(50, 0)), 17000);  // the cursor of the mode before the switch
    EXPECT_EQ(host.ToolBar().modeBar[0].value, kPutDownChoice);
    EXPECT_EQ(tool->Pick(CoordPt(5000, 0)), 17004);
    // Releasing the modifier switches back to pick-up.
    host.User().modifierFlags = 0;
    EXPECT_EQ(tool->Pick(CoordPt(50, 0)), 17003);
    EXPECT_EQ(host.ToolBar().modeBar[0].value, kPickUpChoice);
    EXPECT_EQ(tool->Pick(CoordPt(5000, 0)), 17001);
    (void)line;
}

TEST_F(PickstyleTest, TheDialogShowsTheMaskAndKeepsGroupsInStep) {
    auto& d = host.Dialogs();
    // The dialog opens showing the held mask: the six groups checked, records and set-defaults
    // unchecked.
    d.In(kAttributeDialog).Check([](const DialogSnapshot& s) {
        for (int16_t item : {kItemPenAll, kItemFillAll, kItemLineAll, kItemClass, kItemAux69, kItemWallThickness})
            EXPECT_EQ(s.Value(item), 1) << item;
        EXPECT_EQ(s.Value(kItemRecords), 0);
        EXPECT_EQ(s.Value(kItemSetDefaults), 0);
    });
    // Unchecking one member unchecks the group's box and leaves the other members checked.
    // Checking it again rechecks the group.
    d.Click(kItemPenBack).Check([](const DialogSnapshot& s) {
        EXPECT_EQ(s.Value(kItemPenAll), 0);
        EXPECT_EQ(s.Value(kItemPenFore), 1);
    });
    d.Click(kItemPenBack).Check([](const DialogSnapshot& s) { EXPECT_EQ(s.Value(kItemPenAll), 1); });
    // Unchecking a group's box unchecks all its members.
    d.Click(kItemFillAll).Check([](const DialogSnapshot& s) {
        for (int16_t item : {kItemFillFore, kItemFillBack, kItemFillPattern}) EXPECT_EQ(s.Value(item), 0) << item;
    });
    d.Cancel();
    // Cancelling leaves the mask unchanged. The double-click call opens the same dialog.
    tool->CallTool(kToolDoDoubleClick);
    EXPECT_EQ(S().fMask, kInitialMask);
    ASSERT_NE(d.Last(kAttributeDialog), nullptr);
    EXPECT_EQ(d.Last(kAttributeDialog)->outcome, DialogSnapshot::Cancelled);
    const ViewDrawing* framed = d.Drawing(kAttributeDialog, 0);
    ASSERT_NE(framed, nullptr);
    // The dialog's user item is drawn with exactly one framed rectangle.
    EXPECT_EQ(framed->Ops(ViewDrawOp::FrameRect).size(), 1u);

    // Clear all keeps bit 13; the next click opens the dialog instead.
    S().fMask = kInitialMask | kAttrSetDefaults | 0x8000;
    d.In(kAttributeDialog).Click(kItemClearAll).Confirm();
    Mode(kDialogGroup, 1);
    // Clear all keeps the set-defaults bit and 0x8000, and clears every other bit.
    EXPECT_EQ(S().fMask, kAttrSetDefaults | 0x8000);
    d.In(kAttributeDialog).Click(kItemCheckAll).Confirm();
    ObjectHandle line = Line(0, 0, 100, 0);
    tool->Click(OnOutline(line));
    // After check all, the click on the line must leave the mask with every attribute bit, records
    // included, together with the set-defaults bit and 0x8000.
    EXPECT_EQ(S().fMask, kInitialMask | kAttrRecords | kAttrSetDefaults | 0x8000);
}

TEST_F(PickstyleTest, FreeLeavesNoHeldCopyOrBlock) {
    ObjectHandle format = Format({0});
    ObjectHandle src = Source();
    // After the pick-up, the tool holds copies of the record and of the type-69 object.
    Record(src, format, {1});
    host.Doc().AttachAux(NewBlockObject(host, kObjAux69, {3}), src);
    SetMask(kInitialMask | kAttrRecords);
    PickUp(src);
    const size_t objects = host.Doc().ObjectCount();
    ASSERT_NE(S().fAuxCopy, 0u);
    tool->CallTool(kToolFree);
    // Freeing deletes both held copies and clears the tool's user data.
    EXPECT_EQ(host.Doc().ObjectCount(), objects - 2);
    EXPECT_EQ(tool->UserData(), nullptr);
    // The handle is cleared after the tool has freed its data.
    tool = nullptr;
}

}  // namespace
