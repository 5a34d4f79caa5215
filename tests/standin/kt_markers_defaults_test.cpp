// The host support of attribute copying: colours as RGB, markers on lines
// and arcs, the document's defaults, record formats and records, type-69
// blocks and a second drawing; kept in drawing files and undone.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "host/KTEmul.h"
#include "host/KTESDK.h"
#include "standin/callbacks/BlockObjects.h"
#include "standin/runner/DrawingIO.h"
#include "standin/runner/Svg.h"
#include "standin/document/kinds/ArcData.h"
#include "standin/document/kinds/SymbolData.h"
#include "tests/standin/kt_support.h"

using namespace standin;
using namespace kttest;

namespace {

using KtMarkers = HostTest;

// Copies the raw bytes of the block a handle names, or gives an empty vector when the memory
// manager has no block for that handle.
std::vector<uint8_t> BytesOf(Host& host, ObjectHandle h) {
    const Block* b = host.Memory().Blk(h);
    return b ? std::vector<uint8_t>(b->data, b->data + b->size) : std::vector<uint8_t>();
}

// Index to RGB and back must return every one of the 256 palette indexes unchanged; colours that
// are off the palette map to the closest index.
TEST_F(KtMarkers, PaletteColoursGoToRgbAndBackExactlyAndOthersToTheNearest) {
    // The loop runs over the whole 8-bit index range, so the cast to uint8_t never wraps.
    for (int i = 0; i < 256; ++i) {
        RGBColor c;
        KT_ColorIndexToRGB(cbp, static_cast<uint8_t>(i), &c);
        EXPECT_EQ(KT_RGBToColorIndex(cbp, &c), i);
    }
    // The documented palette: 0 white, 35 pure red, 255 black, 16-bit components.
    RGBColor c;
    KT_ColorIndexToRGB(cbp, 0, &c);
    EXPECT_TRUE(c.red == 0xFFFF && c.green == 0xFFFF && c.blue == 0xFFFF);
    KT_ColorIndexToRGB(cbp, 35, &c);
    EXPECT_TRUE(c.red == 0xFFFF && c.green == 0 && c.blue == 0);
    KT_ColorIndexToRGB(cbp, 255, &c);
    EXPECT_TRUE(c.red == 0 && c.green == 0 && c.blue == 0);
    // Each component of nearlyRed is only a few steps off pure red's 0xFFFF, 0, 0, so the nearest
    // palette entry is index 35.
    const RGBColor nearlyRed{0xFE00, 0x0400, 0x0200}, darkGrey{0x1200, 0x1100, 0x1000};
    EXPECT_EQ(KT_RGBToColorIndex(cbp, &nearlyRed), 35);
    EXPECT_EQ(KT_RGBToColorIndex(cbp, &darkGrey), 254);  // the last grey, 0x11
}

// KT_SetMarker takes style, size, a third value, then the start and end flags; here 2, 30, 45,
// start only.
TEST_F(KtMarkers, MarkersBelongToLinesAndArcsAndHandleZeroIsTheDefault) {
    ObjectHandle line = Line(0, 0, 10, 0);
    KT_SetMarker(cbp, line, 2, 30, 45, true, false);
    int16_t v1, v2, v3;
    Boolean s, e;
    KT_GetMarker(cbp, line, &v1, &v2, &v3, &s, &e);
    EXPECT_EQ(v1, 2);
    EXPECT_EQ(v2, 30);
    EXPECT_EQ(v3, 45);
    EXPECT_TRUE(s && !e);
    // The arrowhead calls read and write the same fields; value 3 stays.
    int16_t style, size;
    // Style and size read back through the arrowhead call are the 2 and 30 set as marker values.
    KT_GetArrowHeads(cbp, line, &s, &e, &style, &size);
    EXPECT_EQ(style, 2);
    EXPECT_EQ(size, 30);
    // The arrowhead setter replaces the two flags, the style and the size, but leaves the fifth
    // field, so 45 survives.
    KT_SetArrowHeads(cbp, line, false, true, 1, 4);
    EXPECT_TRUE(host.Doc().Obj(line)->arrows == (ArrowHeads{false, true, 1, 4, 45}));

    CoordRect box(0, 10, 10, 0);
    // An arc takes a marker just as a line does.
    ObjectHandle arc = KT_CreateArc(cbp, &box, 0, 90);
    KT_SetMarker(cbp, arc, 1, 5, 0, false, true);
    EXPECT_TRUE(host.Doc().Obj(arc)->arrows == (ArrowHeads{false, true, 1, 5, 0}));

    // Handle 0 names no object; marker calls on it write the document's defaults, which the
    // default arrowhead getter then reports.
    KT_SetMarker(cbp, 0, 3, 8, 12, true, true);
    KT_GetDefaultArrowHeads(cbp, &style, &size);
    EXPECT_EQ(style, 3);
    EXPECT_EQ(size, 8);
    KT_GetMarker(cbp, 0, &v1, &v2, &v3, &s, &e);
    EXPECT_TRUE(v3 == 12 && s && e);

    // A rectangle takes no marker: its arrows stay default-constructed and the call records one
    // fault.
    ObjectHandle rect = Rect(0, 10, 10, 0);
    KT_SetMarker(cbp, rect, 1, 1, 1, true, true);
    EXPECT_TRUE(host.Doc().Obj(rect)->arrows == ArrowHeads());
    ExpectFaults(1);
}

// Each default set here before the line exists must show up on the new line, except wall
// thickness, which is only read back.
TEST_F(KtMarkers, NewObjectsTakeTheDefaults) {
    const int32_t walls = host.Doc().AddClass("Walls");
    KT_SetDefaultPenPat(cbp, 6);
    KT_SetDefaultFillPat(cbp, 4);
    KT_SetDefaultLineWeight(cbp, 25);
    // The test reads the first field of ObjectColor as fillFore and the fourth as penBack.
    KT_SetDefaultColors(cbp, ObjectColor{1, 2, 3, 4});
    KT_SetDefaultClass(cbp, walls);
    KT_SetDefaultWallThickness(cbp, 150);
    ObjectHandle h = Line(0, 0, 10, 0);
    const Object& o = *host.Doc().Obj(h);
    EXPECT_EQ(o.penPat, 6);
    EXPECT_EQ(o.fillPat, 4);
    EXPECT_EQ(o.lineWeight, 25);
    EXPECT_EQ(o.color.penBack, 4);
    EXPECT_EQ(o.classId, walls);
    EXPECT_EQ(KT_GetDefaultWallThickness(cbp), 150);
    ObjectColor c;
    KT_GetDefaultColors(cbp, &c);
    EXPECT_EQ(c.fillFore, 1);
    // An id the drawing lacks and a negative thickness are refused.
    KT_SetDefaultClass(cbp, 99);
    KT_SetDefaultWallThickness(cbp, -1);
    EXPECT_EQ(KT_GetDefaultClass(cbp), walls);
    EXPECT_EQ(KT_GetDefaultWallThickness(cbp), 150);
    ExpectFaults(2);
}

// A type-69 block that is attached to an owner is copied as a new object of the same type with
// parent 0. The copy has the same bytes and a 3-byte size. The detached copy can be freed; the
// attached original cannot.
TEST_F(KtMarkers, Type69BlocksCopyDetachedAndFreeOnlyWhenDetached) {
    ObjectHandle owner = Rect(0, 10, 10, 0);
    ObjectHandle aux = NewBlockObject(host, kObjAux69, {1, 2, 3});
    KT_AttachAuxObject(cbp, aux, owner);
    ObjectHandle copy = CopyHandleBlock(aux);
    ASSERT_NE(copy, 0u);
    EXPECT_EQ(host.Doc().Obj(copy)->type, kObjAux69);
    EXPECT_EQ(host.Doc().Obj(copy)->parent, 0u);
    EXPECT_EQ(BytesOf(host, copy), BytesOf(host, aux));
    EXPECT_EQ(HandleBlockSize(copy), 3);
    FreeHandleBlock(copy);
    EXPECT_FALSE(host.Doc().Alive(copy));
    FreeHandleBlock(aux);  // attached: refused
    EXPECT_TRUE(host.Doc().Alive(aux));
    ExpectFaults(1);
}

// Other objects whose handle names a block are the drawing's: the toolbox
// copies their bytes into a plain block and refuses to free them.
TEST_F(KtMarkers, OtherBlockObjectsAreNotCopiedOrFreedAsObjects) {
    for (int16_t type : {kObjRecord, kObjRecordFormat}) {
        SCOPED_TRACE(type);
        // Faults are counted per pass, so each type must add exactly one fault, the refused free
        // of o; freeing the plain copy adds none.
        const size_t faults = host.Transcript().faults;
        ObjectHandle o = NewBlockObject(host, type, {4, 5, 6});
        ObjectHandle copy = CopyHandleBlock(o);
        ASSERT_NE(copy, 0u);
        // The copy is only a block, so the document has no object for it.
        EXPECT_EQ(host.Doc().Obj(copy), nullptr);
        EXPECT_EQ(HandleBlockSize(copy), 3);
        EXPECT_EQ(std::memcmp(HandleData(copy), HandleData(o), 3), 0);
        FreeHandleBlock(copy);
        FreeHandleBlock(o);  // detached, yet the drawing's
        EXPECT_TRUE(host.Doc().Alive(o));
        EXPECT_EQ(host.Transcript().faults, faults + 1);
    }
    // Two types, one refused free each.
    ExpectFaults(2);
}

TEST_F(KtMarkers, ARecordsFormatIsItsDefinitionAndItsBlockSizeTheFormatsSize) {
    // The format is put under the drawing header so that it belongs to the drawing, as a record
    // format does after a load.
    ObjectHandle format = NewBlockObject(host, kObjRecordFormat, std::vector<uint8_t>(12));
    host.Doc().Append(format, host.Doc().Header());
    ObjectHandle record = NewBlockObject(host, kObjRecord, std::vector<uint8_t>(12, 7));
    // The record stores its format in the definition field of its SymbolData.
    host.Doc().Obj(record)->Edit<SymbolData>().definition = format;
    ObjectHandle owner = Rect(0, 10, 10, 0);
    KT_AttachAuxObject(cbp, record, owner);
    EXPECT_EQ(KT_GetDefinition(cbp, record), format);
    EXPECT_EQ(HandleBlockSize(KT_GetDefinition(cbp, record)), 12);
    // A duplicate keeps pointing at the same format object rather than a copy of it, and carries
    // the record's 12 bytes of value 7.
    ObjectHandle dup = KT_DuplicateObject(cbp, record);
    EXPECT_EQ(KT_GetDefinition(cbp, dup), format);
    EXPECT_EQ(BytesOf(host, dup), BytesOf(host, record));
    KT_DeleteObject(cbp, dup);
}

// Making another drawing active swaps in its layers, selection and header. The new drawing starts
// with one layer and nothing selected. Switching back restores the first drawing's selection.
TEST_F(KtMarkers, ASecondDrawingMadeActiveIsWhatCallsSee) {
    ObjectHandle first = KT_GetDrawingHeader(cbp);
    ObjectHandle mine = Line(0, 0, 10, 0);
    ObjectHandle second = host.Doc().NewDrawing();
    host.Doc().MakeDrawingActive(second);
    EXPECT_EQ(KT_GetDrawingHeader(cbp), second);
    EXPECT_EQ(host.Doc().Layers().size(), 1u);
    EXPECT_TRUE(host.Doc().Selected().empty());
    ObjectHandle theirs = Line(0, 0, 10, 0);
    // New objects land in the active drawing's current layer.
    EXPECT_EQ(host.Doc().Obj(theirs)->parent, host.Doc().CurrentLayer());
    host.Doc().MakeDrawingActive(first);
    EXPECT_EQ(KT_GetDrawingHeader(cbp), first);
    EXPECT_EQ(host.Doc().Selected(), std::vector<ObjectHandle>{mine});
}

// Builds a drawing directly through Document, saves it as text and loads it into a fresh host. The
// loaded drawing must match the saved one in its defaults, arrows, record and format links, aux
// blocks and bytes.
TEST(DrawingFileMarkers, DefaultsMarkersFormatsRecordsAndType69ObjectsAreKept) {
    Host host;
    ObjectHandle line = host.Doc().CreateInCurrentLayer(kObjLine);
    host.Doc().Obj(line)->verts = {Vertex{CoordPt(0, 0)}, Vertex{CoordPt(50, 0)}};
    host.Doc().Obj(line)->arrows = ArrowHeads{true, true, 2, 30, 45};
    ObjectHandle arc = host.Doc().CreateInCurrentLayer(kObjArc);
    host.Doc().Obj(arc)->rect = CoordRect(0, 100, 100, 0);
    host.Doc().Obj(arc)->Edit<ArcData>().sweepAngle = 90;
    host.Doc().Obj(arc)->arrows = ArrowHeads{false, true, 1, 6, 0};
    ObjectHandle format = NewBlockObject(host, kObjRecordFormat, {0, 0, 0});
    host.Doc().Obj(format)->name = "Door";
    host.Doc().Append(format, host.Doc().Header());
    ObjectHandle record = NewBlockObject(host, kObjRecord, {1, 2, 3});
    host.Doc().Obj(record)->Edit<SymbolData>().definition = format;
    host.Doc().AttachAux(record, line);
    host.Doc().AttachAux(NewBlockObject(host, kObjAux69, {9, 9}), arc);
    host.Doc().AddClass("Walls");
    // The default class refers to a class the drawing lists; a default naming an unlisted class
    // makes the load fail.
    host.Doc().defaults.classId = 1;
    host.Doc().defaults.lineWeight = 20;
    host.Doc().defaults.color = ObjectColor{35, 0, 215, 255};
    host.Doc().defaults.markerValue3 = 5;
    host.Doc().defaults.markerAtEnd = true;
    host.Doc().defaults.wallThickness = 120;

    const std::string text = SaveDrawingToString(host);
    Host back;
    std::string error;
    ASSERT_TRUE(LoadDrawing(back, text, "kept.json", error)) << error;
    EXPECT_TRUE(back.Doc().defaults == host.Doc().defaults);
    // Saving the loaded drawing must give the same text byte for byte, so the load dropped nothing
    // and reordered nothing.
    EXPECT_EQ(SaveDrawingToString(back), text);
    std::vector<ObjectHandle> members = back.Doc().Members(back.Doc().CurrentLayer());
    // Only the line and the arc are layer members: the format hangs under the header, and the
    // record and the type-69 block under their owners.
    ASSERT_EQ(members.size(), 2u);
    EXPECT_TRUE(back.Doc().Obj(members[0])->arrows == (ArrowHeads{true, true, 2, 30, 45}));
    EXPECT_TRUE(back.Doc().Obj(members[1])->arrows == (ArrowHeads{false, true, 1, 6, 0}));
    ObjectHandle r = back.Doc().AuxObjects(members[0]).at(0);
    ASSERT_EQ(back.Doc().Obj(r)->type, kObjRecord);
    ObjectHandle f = back.Doc().Obj(r)->Data<SymbolData>().definition;
    ASSERT_TRUE(back.Doc().Alive(f));
    EXPECT_EQ(back.Doc().Obj(f)->type, kObjRecordFormat);
    EXPECT_EQ(back.Doc().Obj(f)->parent, back.Doc().Header());
    EXPECT_EQ(BytesOf(back, r), (std::vector<uint8_t>{1, 2, 3}));
    // The format was saved with three zero bytes, so only its size is checked.
    EXPECT_EQ(BytesOf(back, f).size(), 3u);
    EXPECT_EQ(BytesOf(back, back.Doc().AuxObjects(members[1]).at(0)), (std::vector<uint8_t>{9, 9}));

    // The arc's arrowhead is drawn at its end.
    std::ostringstream svg;
    // The SVG marker ids carry style and size: the arc's 1-6 marker sits at its end and the line's
    // 2-30 marker at its start.
    WriteSvg(host, svg);
    EXPECT_NE(svg.str().find("marker-end=\"url(#arrow-1-6-"), std::string::npos);
    EXPECT_NE(svg.str().find("marker-start=\"url(#arrow-2-30-"), std::string::npos);

    // A default class the drawing does not list is refused.
    EXPECT_FALSE(LoadDrawing(back, "{\"defaults\": {\"class\": \"Roofs\"}, \"layers\": [{}]}", "bad.json", error));
    EXPECT_NE(error.find("Roofs"), std::string::npos);
}

TEST_F(KtMarkers, UndoPutsMarkersBack) {
    ObjectHandle line = Line(0, 0, 10, 0);
    // The line is registered for a swap undo before its marker changes, so undoing restores the
    // default arrows it had before.
    host.BeginUserAction("test");
    KT_SetUndoMethod(cbp, kUndoSwap);
    KT_AddBothSwapObject(cbp, line);
    KT_SetMarker(cbp, line, 2, 3, 4, true, true);
    ASSERT_TRUE(host.Undo());
    EXPECT_TRUE(host.Doc().Obj(line)->arrows == ArrowHeads());
}

}  // namespace
