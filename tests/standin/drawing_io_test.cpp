// Drawing files: every kind of object survives save and load with all its
// fields, structure and order; hand-written files mean what the format
// says; malformed files are refused with a message naming the place.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "standin/document/kinds/ArcData.h"
#include "standin/document/kinds/DataObjectData.h"
#include "standin/document/kinds/Kind.h"
#include "standin/document/kinds/LayerData.h"
#include "standin/document/kinds/QuarterArcData.h"
#include "standin/document/kinds/RoundRectData.h"
#include "standin/document/kinds/SymbolData.h"
#include "standin/document/kinds/Symbols.h"
#include "standin/document/kinds/TextData.h"
#include "standin/runner/DrawingIO.h"
#include "standin/runner/OutputFiles.h"

using namespace standin;

namespace {

// Assumes o names a live object in h's document, since the pointer Doc().Obj returns is
// dereferenced without a check; every caller below passes a handle it has just created or read
// back from the document.
Object& Obj(Host& h, ObjectHandle o) { return *h.Doc().Obj(o); }

// Creates a free object of the given type and appends it to container, so it becomes the
// container's last member. The order of Make calls therefore fixes member order, which the
// round-trip comparison checks position by position.
ObjectHandle Make(Host& host, int16_t type, ObjectHandle container) {
    ObjectHandle h = host.Doc().NewObject(type);
    host.Doc().Append(h, container);
    return h;
}

// A drawing that holds every kind of object the stand-in keeps, each with
// fields away from their defaults, nested in every way the host allows.
void BuildEveryKind(Host& host) {
    // The fresh host's units save as unitsPerInch 1, scale 1 and a mark of a single double-quote
    // character, as the layout test below shows. All three are changed here, so the units line
    // must be written out in full.
    host.Doc().units.perInch = 254;
    host.Doc().units.scale = 0.1;
    host.Doc().units.mark = "mm";
    // AddClass returns the class's id. The second name holds double quotes, so the class list must
    // escape them. Objects keep only the id, and the comparison matches classes by name.
    int32_t walls = host.Doc().AddClass("Walls");
    int32_t notes = host.Doc().AddClass("Notes \"quoted\"");
    // In a fresh host the current layer is the starting layer. It is reused and renamed here
    // rather than replaced. The round-trip test then expects exactly two layers in the copy, so
    // loading must replace the copy's own starting layer.
    ObjectHandle first = host.Doc().CurrentLayer();
    Obj(host, first).name = "Ground";

    // CreateInCurrentLayer puts the line into the layer that is current now, the first one. Every
    // later object in this layer goes through Make with that layer named explicitly.
    ObjectHandle line = host.Doc().CreateInCurrentLayer(kObjLine);
    // The second point holds the two ends of the 32-bit coordinate range. INT32_MIN is spelled
    // -2147483647 - 1 because the literal 2147483648 does not fit an int, so writing -2147483648
    // would negate a wider type.
    Obj(host, line).verts = {Vertex{CoordPt(-5, 7)}, Vertex{CoordPt(2147483647, -2147483647 - 1)}};
    Obj(host, line).penPat = 5;
    Obj(host, line).lineWeight = 14;
    // Going by the hand-written test, the file lists these four colour indices with fillFore first
    // and penFore third.
    Obj(host, line).color = ObjectColor{1, 2, 3, 4};
    Obj(host, line).classId = walls;

    ObjectHandle rect = Make(host, kObjRect, first);
    // The rect is given a fill, and the object is locked, so both fields differ from the defaults.
    Obj(host, rect).rect = CoordRect(0, 50, 100, 0);
    Obj(host, rect).fillPat = 2;
    Obj(host, rect).locked = true;

    // A hidden oval. Visibility is compared on every object, so losing it on load would show here.
    ObjectHandle oval = Make(host, kObjOval, first);
    Obj(host, oval).rect = CoordRect(10, 30, 40, 10);
    Obj(host, oval).visible = false;

    ObjectHandle poly = Make(host, kObjPolygon, first);
    // The second vertex carries a vertex type and a radius, and the third another vertex type with
    // radius 0. These come out of the file as the four-number form of a point, [x, y, vertex type,
    // radius].
    Obj(host, poly).verts = {Vertex{CoordPt(0, 0)}, Vertex{CoordPt(10, 0), kVertexArc, 3}, Vertex{CoordPt(10, 10), kVertexBezier, 0}};
    Obj(host, poly).closed = true;
    // A hole, as an auxiliary object of the polygon.
    ObjectHandle hole = host.Doc().NewObject(kObjPolygon);
    // The hole is never appended to a container. AttachAux makes it an auxiliary object of the
    // polygon, and the comparison walks auxiliary objects separately from members.
    Obj(host, hole).verts = {Vertex{CoordPt(2, 2)}, Vertex{CoordPt(3, 2)}, Vertex{CoordPt(3, 3)}};
    host.Doc().AttachAux(hole, poly);

    ObjectHandle arc = Make(host, kObjArc, first);
    Obj(host, arc).rect = CoordRect(-10, 10, 10, -10);
    Obj(host, arc).Edit<ArcData>().startAngle = 0.1;  // not exact in binary: must come back bit for bit
    // More digits are given than a double holds, so the stored value is the nearest double, and
    // the writer must print enough digits to get that same double back.
    Obj(host, arc).Edit<ArcData>().sweepAngle = -123.456789012345678;

    ObjectHandle variant = Make(host, kObjPolyVariant, first);
    // A short two-point object, so that this kind is also present in the sample the round-trip
    // test counts.
    Obj(host, variant).verts = {Vertex{CoordPt(1, 1)}, Vertex{CoordPt(2, 3)}};

    ObjectHandle locus3 = Make(host, kObjLocus3D, first);
    // One 3D point with a negative z, read back through the 3D point path.
    Obj(host, locus3).pts3 = {CoordPt3(1, 2, -3)};

    ObjectHandle text = Make(host, kObjText, first);
    // The text mixes characters that JSON must escape (carriage return, quotes, backslash, a
    // control byte) with markup characters and two-byte UTF-8 letters. The whole string must come
    // back byte for byte.
    Obj(host, text).Edit<TextData>().text = "Two\rlines \"quoted\" \\ <tag> & \xC3\xA9t\xC3\xA9 \x01";
    Obj(host, text).rect = CoordRect(0, 100, 60, 80);
    Obj(host, text).classId = notes;

    // The outer group is selected, and it holds a group that holds a quarter arc, followed by a
    // round rect. That gives two levels of nesting, and a member list that mixes a group with a
    // plain object.
    ObjectHandle group = Make(host, kObjGroup, first);
    Obj(host, group).selected = true;
    ObjectHandle inner = Make(host, kObjGroup, group);
    ObjectHandle qarc = Make(host, kObjQuarterArc, inner);
    Obj(host, qarc).rect = CoordRect(0, 5, 5, 0);
    // The quadrant is moved off its default, through the kind's own data.
    Obj(host, qarc).Edit<QuarterArcData>().quadrant = 3;
    ObjectHandle rrect = Make(host, kObjRoundRect, group);
    Obj(host, rrect).rect = CoordRect(0, 20, 30, 0);
    // The two diameters differ, so writing them in swapped order would fail the comparison.
    Obj(host, rrect).Edit<RoundRectData>().xDiam = 4;
    Obj(host, rrect).Edit<RoundRectData>().yDiam = 6;

    // A one-vertex locus that is also selected, to keep the selected flag exercised on a plain
    // object as well as on a group.
    ObjectHandle locus = Make(host, kObjLocus, first);
    Obj(host, locus).verts = {Vertex{CoordPt(9, 9)}};
    Obj(host, locus).selected = true;

    ObjectHandle pline = Make(host, kObjPolyline, first);
    // A polyline whose last vertex uses the cubic vertex type with radius 0.
    Obj(host, pline).verts = {Vertex{CoordPt(0, 0)}, Vertex{CoordPt(5, 5)}, Vertex{CoordPt(10, 0), kVertexCubic, 0}};

    ObjectHandle poly3 = Make(host, kObjPoly3D, first);
    // A closed 3D polygon, so the closed flag is kept for 3D points as well as for 2D vertices.
    Obj(host, poly3).pts3 = {CoordPt3(0, 0, 1), CoordPt3(10, 0, 2), CoordPt3(10, 10, 3)};
    Obj(host, poly3).closed = true;

    ObjectHandle wall = Make(host, kObjWall, first);
    Obj(host, wall).verts = {Vertex{CoordPt(0, -20)}, Vertex{CoordPt(100, -20)}};
    // A record object, given a name and hung on the wall as an auxiliary object. The wall later
    // gets a second auxiliary object, a data object, so its aux list has two entries in a fixed
    // order.
    ObjectHandle record = host.Doc().NewObject(kObjRecord);
    Obj(host, record).name = "Door record";
    host.Doc().AttachAux(record, wall);

    ObjectHandle light = Make(host, kObjLight, first);
    // A light positioned by one 3D point.
    Obj(host, light).pts3 = {CoordPt3(5, 5, 300)};

    ObjectHandle ref = Make(host, kObjLayerRef, first);
    // The layer reference names the second layer by its string. That layer is created only further
    // down.
    Obj(host, ref).name = "Upper";

    // A second layer, current, scaled and projected, with a symbol whose
    // definition is a header member listed after it.
    ObjectHandle upper = host.Doc().AddLayer("Upper", 50);
    // Projection is set through the layer's own data, and the layer is hidden.
    Obj(host, upper).Edit<LayerData>().projection = 3;
    Obj(host, upper).visible = false;
    // The second layer becomes current. The comparison maps the current layer through the handle
    // map, so a loader that always made the first layer current would fail.
    host.Doc().SetCurrentLayer(upper);
    ObjectHandle symbol = Make(host, kObjSymbol, upper);
    // The box set here is overwritten by Settle at the end, which takes symbol boxes from their
    // definition.
    Obj(host, symbol).rect = CoordRect(0, 10, 10, 0);
    Obj(host, symbol).Edit<SymbolData>().zLow = -5;
    Obj(host, symbol).Edit<SymbolData>().zHigh = 40;
    ObjectHandle style = Make(host, kObjTextStyle, upper);
    Obj(host, style).name = "Heading";
    // The definition is created after the symbol that uses it, as a member of the header. The
    // loader therefore has to resolve the reference forward, to an object it has not yet read.
    ObjectHandle def = Make(host, kObjSymbolDef, host.Doc().Header());
    Obj(host, def).name = "Chair";
    // The definition holds one line of its own, so its members are compared too.
    ObjectHandle defLine = Make(host, kObjLine, def);
    Obj(host, defLine).verts = {Vertex{CoordPt(0, 0)}, Vertex{CoordPt(1, 1)}};
    Obj(host, symbol).Edit<SymbolData>().definition = def;
    // A second symbol uses the same definition. Both must point to the one loaded definition, not
    // to two copies.
    ObjectHandle symbol2 = Make(host, kObjSymbol, upper);
    Obj(host, symbol2).Edit<SymbolData>().definition = def;

    // Data objects on the header: one with a printable tag and bytes of
    // every value, one whose tag is not four letters, one that is nothing
    // but the host's header.
    ObjectHandle dtm = host.NewDataObject(0x44544D30, 300);
    Block* b = host.Memory().Blk(dtm);
    // The uint8_t cast keeps i * 7 modulo 256; for example, i = 37 gives 259, which becomes 3.
    // Because 7 and 256 share no factor, the first 256 values of i cover every byte value once.
    for (int i = 0; i < 300; ++i) b->data[i] = static_cast<uint8_t>(i * 7);
    // A non-zero block state, which must survive save and load along with the bytes.
    b->state = 0x40;
    host.Doc().AttachAux(dtm, host.Doc().Header());
    // A data object whose tag is a plain number rather than four printable characters, so the tag
    // must be written as a number.
    ObjectHandle odd = host.NewDataObject(0x00010203, 23);
    host.Doc().AttachAux(odd, host.Doc().Header());
    // A block of exactly the header size, with no bytes past it. It hangs on the wall rather than
    // on the header.
    ObjectHandle plain = host.NewDataObject(0x53755061, kDataObjectHeaderSize);
    host.Doc().AttachAux(plain, wall);
    // Symbols take their boxes from their definition, as the host keeps them.
    Settle(host.Doc(), host.Doc().Header());
}

// Two drawings hold the same objects in the same places with the same
// fields; handles may differ.
class SameDrawing {
public:
    // Holds references to both hosts, so both must outlive the checker. Check fills fMap and fRefs
    // as it walks, so each SameDrawing is meant for one Check call.
    SameDrawing(Host& a, Host& b) : fA(a), fB(b) {}

    // The order matters. Tree walks both whole trees first and so maps every object. Only after
    // that are the current layer and the symbol references resolved through the map, because a
    // definition may sit after the symbols that use it.
    void Check() {
        EXPECT_EQ(fA.Doc().units.perInch, fB.Doc().units.perInch);
        EXPECT_EQ(fA.Doc().units.scale, fB.Doc().units.scale);
        EXPECT_EQ(fA.Doc().units.mark, fB.Doc().units.mark);
        Tree(fA.Doc().Header(), fB.Doc().Header(), "header");
        // ASSERT_TRUE in a void function returns from Check on failure, so the reference checks
        // below are skipped when the current layer was never reached.
        ASSERT_TRUE(fMap.count(fA.Doc().CurrentLayer()));
        EXPECT_EQ(fMap[fA.Doc().CurrentLayer()], fB.Doc().CurrentLayer());
        // Each pair is a symbol in A and its counterpart in B. The definition A points to must map
        // to the one B points to.
        for (auto& [a, b] : fRefs) {
            ASSERT_TRUE(fMap.count(fA.Doc().Obj(a)->Data<SymbolData>().definition));
            EXPECT_EQ(fMap[fA.Doc().Obj(a)->Data<SymbolData>().definition], fB.Doc().Obj(b)->Data<SymbolData>().definition);
        }
    }

private:
    Host& fA;
    Host& fB;
    // Maps each handle in A to the handle at the same place in B. It is filled by Tree as it
    // visits objects.
    std::map<ObjectHandle, ObjectHandle> fMap;
    // Pairs of objects whose definition field was set, collected during the walk and checked at
    // the end.
    std::vector<std::pair<ObjectHandle, ObjectHandle>> fRefs;

    // Compares every field of every object, whether or not its kind uses that field. A field
    // dropped on either side therefore shows up even on kinds that ignore it. Then it recurses
    // into members, and after them into auxiliary objects, in order.
    void Tree(ObjectHandle ha, ObjectHandle hb, const std::string& where) {
        fMap[ha] = hb;
        const Object& a = *fA.Doc().Obj(ha);
        const Object& b = *fB.Doc().Obj(hb);
        // Each failure names the path of the object, for example "header/member 1/member 4".
        SCOPED_TRACE(where);
        EXPECT_EQ(a.type, b.type);
        EXPECT_EQ(a.penPat, b.penPat);
        EXPECT_EQ(a.fillPat, b.fillPat);
        EXPECT_EQ(a.lineWeight, b.lineWeight);
        // The colour is compared byte by byte, so the comparison does not depend on ObjectColor
        // having an equality operator.
        EXPECT_EQ(0, std::memcmp(&a.color, &b.color, sizeof a.color));
        // Classes are matched by name, since the loader may give them different ids.
        EXPECT_EQ(fA.Doc().ClassName(a.classId), fB.Doc().ClassName(b.classId));
        EXPECT_EQ(a.locked, b.locked);
        EXPECT_EQ(a.visible, b.visible);
        EXPECT_EQ(a.selected, b.selected);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.verts, b.verts);
        EXPECT_EQ(a.closed, b.closed);
        EXPECT_EQ(a.pts3, b.pts3);
        EXPECT_EQ(a.rect, b.rect);
        // The angles are compared bit for bit rather than with ==. That is stricter: it tells 0.0
        // from -0.0, and any rounding at all in the text form fails.
        EXPECT_EQ(0, std::memcmp(&a.Data<ArcData>().startAngle, &b.Data<ArcData>().startAngle, sizeof(double)));
        EXPECT_EQ(0, std::memcmp(&a.Data<ArcData>().sweepAngle, &b.Data<ArcData>().sweepAngle, sizeof(double)));
        EXPECT_EQ(a.Data<RoundRectData>().xDiam, b.Data<RoundRectData>().xDiam);
        EXPECT_EQ(a.Data<RoundRectData>().yDiam, b.Data<RoundRectData>().yDiam);
        EXPECT_EQ(a.Data<QuarterArcData>().quadrant, b.Data<QuarterArcData>().quadrant);
        EXPECT_EQ(a.Data<TextData>().text, b.Data<TextData>().text);
        EXPECT_EQ(a.Data<SymbolData>().zLow, b.Data<SymbolData>().zLow);
        EXPECT_EQ(a.Data<SymbolData>().zHigh, b.Data<SymbolData>().zHigh);
        EXPECT_EQ(a.Data<LayerData>().scale, b.Data<LayerData>().scale);
        EXPECT_EQ(a.Data<LayerData>().projection, b.Data<LayerData>().projection);
        EXPECT_EQ(a.Data<DataObjectData>().tag, b.Data<DataObjectData>().tag);
        // A non-null definition marks this pair for the reference check, which waits until the
        // whole tree is mapped.
        if (a.Data<SymbolData>().definition) fRefs.emplace_back(ha, hb);
        Block* ba = fA.Memory().Blk(ha);
        Block* bb = fB.Memory().Blk(hb);
        // Either both objects have a block or neither has. An ASSERT failure here ends only this
        // call of Tree, so the members of this object are then not compared.
        ASSERT_EQ(ba != nullptr, bb != nullptr);
        if (ba) {
            EXPECT_EQ(ba->state, bb->state);
            // The sizes must match before memcmp, so that memcmp reads only within both blocks.
            ASSERT_EQ(ba->size, bb->size);
            EXPECT_EQ(0, std::memcmp(ba->data, bb->data, static_cast<size_t>(ba->size)));
        }
        auto ma = fA.Doc().Members(ha), mb = fB.Doc().Members(hb);
        ASSERT_EQ(ma.size(), mb.size());
        // Members are compared by position, so any reordering on load fails here.
        for (size_t i = 0; i < ma.size(); ++i) Tree(ma[i], mb[i], where + "/member " + std::to_string(i));
        auto xa = fA.Doc().AuxObjects(ha), xb = fB.Doc().AuxObjects(hb);
        ASSERT_EQ(xa.size(), xb.size());
        for (size_t i = 0; i < xa.size(); ++i) Tree(xa[i], xb[i], where + "/aux " + std::to_string(i));
    }
};

// Returns the number of objects under h, counting h itself, and tallies each object's type into
// kinds. It recurses into both members and auxiliary objects, so objects hung on other objects are
// counted too.
size_t CountKinds(const Host& host, ObjectHandle h, std::map<int16_t, int>& kinds) {
    size_t n = 1;
    ++kinds[host.Doc().Obj(h)->type];
    for (ObjectHandle m : host.Doc().Members(h)) n += CountKinds(host, m, kinds);
    for (ObjectHandle a : host.Doc().AuxObjects(h)) n += CountKinds(host, a, kinds);
    return n;
}

}  // namespace

// A symbol definition's icon as files write it: 32 rows, a diagonal set.
std::string IconSample() {
    // Builds a JSON list of 32 strings of 32 characters. Row r has '#' at column r and '.'
    // elsewhere, so the first row starts with '#' and the last ends with it.
    std::string out = "[";
    for (int r = 0; r < 32; ++r) {
        std::string row(32, '.');
        row[static_cast<size_t>(r)] = '#';
        // Only rows after the first get a leading comma, so the list has no trailing separator.
        out += (r ? ", \"" : "\"") + row + "\"";
    }
    return out + "]";
}

TEST(DrawingFile, EveryKindSurvivesSaveLoadSave) {
    Host original;
    BuildEveryKind(original);
    std::map<int16_t, int> kinds;
    CountKinds(original, original.Doc().Header(), kinds);
    // Each of these 23 types must occur at least once in BuildEveryKind's drawing, so the round
    // trip below covers every kind. A kind added without a sample object fails here.
    for (int16_t t : {kObjLine, kObjRect, kObjOval, kObjPolygon, kObjArc, kObjPolyVariant, kObjLocus3D, kObjText,
                      kObjGroup, kObjQuarterArc, kObjRoundRect, kObjSymbol, kObjSymbolDef, kObjLocus, kObjPolyline,
                      kObjPoly3D, kObjLayerRef, kObjLayer, kObjRecord, kObjWall, kObjTextStyle, kObjLight,
                      kObjDataObject})
        EXPECT_GT(kinds[t], 0) << "the sample lacks type " << t;

    // The first save is the reference. The copy must match the original field by field, and saving
    // the copy must give the same text again, which also requires the writer's output to be
    // deterministic.
    std::string first = SaveDrawingToString(original);
    Host copy;
    std::string error;
    ASSERT_TRUE(LoadDrawing(copy, first, "every.json", error)) << error;
    SameDrawing(original, copy).Check();
    EXPECT_EQ(SaveDrawingToString(copy), first);
    // The starting layer of the fresh host was replaced, not kept beside.
    EXPECT_EQ(copy.Doc().Layers().size(), 2u);
    // The object count is equal, so the loader added nothing beyond what the file describes.
    EXPECT_EQ(copy.Doc().ObjectCount(), original.Doc().ObjectCount());
}

// Loading the same text a second time must leave exactly what one load leaves. The object count,
// the class list and the saved text would all grow if the first load's objects or classes were
// kept.
TEST(DrawingFile, LoadingTwiceIntoOneHostReplacesTheDrawing) {
    Host original;
    BuildEveryKind(original);
    std::string text = SaveDrawingToString(original);
    Host host;
    std::string error;
    ASSERT_TRUE(LoadDrawing(host, text, "a.json", error)) << error;
    size_t count = host.Doc().ObjectCount();
    ASSERT_TRUE(LoadDrawing(host, text, "a.json", error)) << error;
    EXPECT_EQ(host.Doc().ObjectCount(), count);
    // Classes are compared with the original rather than with the first load, so a class list that
    // doubled on the second load fails.
    EXPECT_EQ(host.Doc().Classes().size(), original.Doc().Classes().size());
    EXPECT_EQ(SaveDrawingToString(host), text);
}

// Only the points of a fresh line differ from the defaults, so its object line holds nothing but
// type and points. The expected text also fixes the indentation, the spacing, and one object per
// line.
TEST(DrawingFile, DefaultsAreLeftOutAndTheLayoutIsOneObjectPerLine) {
    Host host;
    ObjectHandle h = host.Doc().CreateInCurrentLayer(kObjLine);
    Obj(host, h).verts = {Vertex{CoordPt(0, 0)}, Vertex{CoordPt(10, -5)}};
    // Setting selected to false keeps it at its default, so no "selected" key may appear.
    Obj(host, h).selected = false;
    EXPECT_EQ(SaveDrawingToString(host),
              "{\n"
              "  \"format\": \"velmora-drawing\",\n"
              "  \"version\": 1,\n"
              "  \"units\": {\"unitsPerInch\": 1, \"scale\": 1, \"mark\": \"\\\"\"},\n"
              "  \"classes\": [],\n"
              "  \"currentLayer\": \"Layer-1\",\n"
              "  \"layers\": [\n"
              "    {\"type\": \"layer\", \"name\": \"Layer-1\", \"members\": [\n"
              "      {\"type\": \"line\", \"points\": [[0, 0], [10, -5]]}\n"
              "    ]}\n"
              "  ]\n"
              "}\n");
}

// A file written by hand may leave out the format and version keys. It may give currentLayer as a
// position in the list, mix a symbol definition in among the layers, and refer to the definition
// by an id that appears only later.
TEST(DrawingFile, HandWrittenDrawingMeansWhatTheFormatSays) {
    const char* text = R"({
  "units": {"unitsPerInch": 72, "scale": 2.5, "mark": "pt"},
  "classes": ["Walls", "Doors"],
  "currentLayer": 1,
  "layers": [
    {"name": "Base", "members": [
      {"type": "rect", "rect": [1, 2, 30, 40], "class": "Doors", "fill": 2, "color": [35, 0, 215, 0]},
      {"type": "polyline", "points": [[0, 0], [5, 0, 3, 2]], "closed": true, "selected": true},
      {"type": "symbol", "definition": 7}
    ]},
    {"type": "layer", "name": "Top", "scale": 100, "projection": 2},
    {"type": "symbolDefinition", "id": 7, "name": "Tree"}
  ],
  "aux": [
    {"type": "data", "tag": "DTM0", "base64": "AAEC/w=="},
    {"type": "data", "tag": 258, "hex": "0aFF"},
    {"type": "data", "tag": "SuPo"}
  ]
})";
    Host host;
    std::string error;
    ASSERT_TRUE(LoadDrawing(host, text, "hand.json", error)) << error;
    EXPECT_EQ(host.Doc().units.perInch, 72);
    EXPECT_EQ(host.Doc().units.scale, 2.5);
    EXPECT_EQ(host.Doc().units.mark, "pt");
    auto layers = host.Doc().Layers();
    // Only the two layer entries become layers. The symbol definition in the list does not count,
    // even though the current-layer position 1 is read against the list as written.
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(host.Doc().CurrentLayer(), layers[1]);  // position 1 of the list
    EXPECT_EQ(Obj(host, layers[1]).name, "Top");
    EXPECT_EQ(Obj(host, layers[1]).Data<LayerData>().scale, 100);
    EXPECT_EQ(Obj(host, layers[1]).Data<LayerData>().projection, 2);

    auto base = host.Doc().Members(layers[0]);
    ASSERT_EQ(base.size(), 3u);
    const Object& r = Obj(host, base[0]);
    EXPECT_EQ(r.type, kObjRect);
    // The file's rect [1, 2, 30, 40] reads as left, bottom, right, top.
    EXPECT_EQ(r.rect.left, 1);
    EXPECT_EQ(r.rect.bottom, 2);
    EXPECT_EQ(r.rect.right, 30);
    EXPECT_EQ(r.rect.top, 40);
    EXPECT_EQ(host.Doc().ClassName(r.classId), "Doors");
    EXPECT_EQ(r.fillPat, 2);
    // The colour list [35, 0, 215, 0] gives fillFore from its first entry and penFore from its
    // third.
    EXPECT_EQ(r.color.fillFore, 35);
    EXPECT_EQ(r.color.penFore, 215);
    EXPECT_EQ(r.penPat, 2);      // left out: the default
    EXPECT_EQ(r.lineWeight, 7);  // left out: the default
    // A key left out takes its default, here not selected.
    EXPECT_FALSE(r.selected);

    const Object& p = Obj(host, base[1]);
    EXPECT_EQ(p.type, kObjPolyline);
    ASSERT_EQ(p.verts.size(), 2u);
    // The file point [5, 0, 3, 2] reads as x 5, y 0, vertex type 3 and radius 2. Vertex type 3 in
    // the file is kVertexArc.
    EXPECT_EQ(p.verts[1], (Vertex{CoordPt(5, 0), kVertexArc, 2}));
    EXPECT_TRUE(p.closed);
    EXPECT_TRUE(p.selected);

    auto header = host.Doc().Members(host.Doc().Header());
    // The header's members are the two layers followed by the symbol definition, in the order the
    // list gave them.
    ASSERT_EQ(header.size(), 3u);
    EXPECT_EQ(Obj(host, header[2]).type, kObjSymbolDef);
    // The symbol's definition 7 resolves to that header member, though the symbol was read first.
    EXPECT_EQ(Obj(host, base[2]).Data<SymbolData>().definition, header[2]);

    auto aux = host.Doc().AuxObjects(host.Doc().Header());
    ASSERT_EQ(aux.size(), 3u);
    // A four-character tag packs into 32 bits with the first character in the top byte.
    EXPECT_EQ(Obj(host, aux[0]).Data<DataObjectData>().tag, ('D' << 24) | ('T' << 16) | ('M' << 8) | '0');
    Block* b = host.Memory().Blk(aux[0]);
    ASSERT_NE(b, nullptr);
    // The block holds only the four decoded bytes, not a header plus bytes.
    ASSERT_EQ(b->size, 4);
    EXPECT_EQ(std::vector<uint8_t>(b->data, b->data + 4), (std::vector<uint8_t>{0x00, 0x01, 0x02, 0xFF}));
    // A numeric tag is kept as given, and the hex text mixes upper- and lowercase digits.
    EXPECT_EQ(Obj(host, aux[1]).Data<DataObjectData>().tag, 258);
    b = host.Memory().Blk(aux[1]);
    ASSERT_EQ(b->size, 2);
    EXPECT_EQ(b->data[0], 0x0A);
    EXPECT_EQ(b->data[1], 0xFF);
    // No bytes given: the host's fresh header, which starts with the tag.
    b = host.Memory().Blk(aux[2]);
    ASSERT_EQ(b->size, kDataObjectHeaderSize);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b->data), 4), "SuPo");
}

// A data object's handle is its block's, so it has one whatever the file
// says; a record or a format has one only when the file gives bytes.
TEST(DrawingFile, OnlyDataObjectsGetABlockWithoutBytes) {
    // Five auxiliary objects on the header: a data object without bytes, a record and a record
    // format without bytes, and a record and a record format that do give bytes.
    const char* text = R"({
  "format": "velmora-drawing", "version": 1,
  "layers": [{"name": "Base"}],
  "aux": [
    {"type": "data", "tag": "SuPo"},
    {"type": "record"},
    {"type": "recordFormat"},
    {"type": "record", "hex": "0102"},
    {"type": "recordFormat", "hex": "030405"}
  ]
})";
    Host host;
    std::string error;
    ASSERT_TRUE(LoadDrawing(host, text, "blocks.json", error)) << error;
    auto aux = host.Doc().AuxObjects(host.Doc().Header());
    ASSERT_EQ(aux.size(), 5u);
    // The data object gets a block of header size. The record and format without bytes get none.
    // Hex text of 4 and 6 digits gives blocks of 2 and 3 bytes.
    const int32_t sizes[] = {kDataObjectHeaderSize, -1, -1, 2, 3};  // -1: no block
    for (size_t i = 0; i < aux.size(); ++i) {
        const Block* b = host.Memory().Blk(aux[i]);
        // A missing block is recorded as -1, so one comparison covers both an absent block and a
        // wrong size.
        EXPECT_EQ(b ? b->size : -1, sizes[i]) << i;
    }
}

TEST(DrawingFile, StringsThatAreNotUtf8SurviveAsHex) {
    Host host;
    ObjectHandle h = host.Doc().CreateInCurrentLayer(kObjText);
    // The length argument is needed because a C string would stop at the NUL. The six bytes are c,
    // a, f, 0xE9, 0 and x.
    Obj(host, h).Edit<TextData>().text = std::string("caf\xE9\0x", 6);  // a Latin-1 byte and a NUL
    std::string text = SaveDrawingToString(host);
    // Text that is not valid UTF-8 is written as an object holding hex, two lowercase digits per
    // byte: 63 61 66 e9 00 78 for the six bytes above.
    EXPECT_NE(text.find("{\"hex\": \"636166e90078\"}"), std::string::npos) << text;
    Host back;
    std::string error;
    ASSERT_TRUE(LoadDrawing(back, text, "hex.json", error)) << error;
    EXPECT_EQ(Obj(back, back.Doc().Members(back.Doc().CurrentLayer())[0]).Data<TextData>().text, std::string("caf\xE9\0x", 6));
}

TEST(DrawingFile, Base64MatchesKnownEncodings) {
    // The examples of the base64 standard.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"}};
    // Each pair is checked both ways, encoding the plain text and decoding the coded form back to
    // it. The empty case covers zero-length input in both directions.
    for (auto& [plain, coded] : cases) {
        EXPECT_EQ(Base64Encode(reinterpret_cast<const uint8_t*>(plain), std::strlen(plain)), coded);
        std::string back;
        EXPECT_TRUE(Base64Decode(coded, back));
        EXPECT_EQ(back, plain);
    }
    std::string out;
    // Each of these must be refused: a length that is not a multiple of four, three padding
    // characters, a character outside the alphabet, padding followed by more text, and padding at
    // the start.
    for (const char* bad : {"Zg=", "Z===", "Zm9v!A==", "Zg==Zg==", "=Zg="}) EXPECT_FALSE(Base64Decode(bad, out)) << bad;
}

// A block of megabytes is written in pieces: still one base64 text, the
// encoding of the whole block, and read back byte for byte.
TEST(DrawingFile, ALargeBlockIsOneBase64TextAndReadsBack) {
    Host host;
    // A little over 2 MiB, so the writer must hand the block over in more than one piece.
    const int32_t size = 2 * 1024 * 1024 + 1;  // several pieces, and no whole number of three-byte groups
    ObjectHandle dtm = host.NewDataObject(0x44544D30, size);
    Block* b = host.Memory().Blk(dtm);
    // A fixed seed makes the bytes the same on every run. Each value of rng() is cut to its low
    // byte.
    std::mt19937 rng(5);
    for (int32_t i = 0; i < size; ++i) b->data[i] = static_cast<uint8_t>(rng());
    host.Doc().AttachAux(dtm, host.Doc().Header());
    const std::string text = SaveDrawingToString(host);
    // The encoding of the whole block must appear as one quoted JSON string, so writing in pieces
    // must not split or re-pad the text.
    EXPECT_NE(text.find("\"" + Base64Encode(b->data, static_cast<size_t>(size)) + "\""), std::string::npos);

    Host copy;
    std::string error;
    ASSERT_TRUE(LoadDrawing(copy, text, "large.json", error)) << error;
    std::vector<ObjectHandle> aux = copy.Doc().AuxObjects(copy.Doc().Header());
    ASSERT_EQ(aux.size(), 1u);
    const Block* back = copy.Memory().Blk(aux[0]);
    ASSERT_TRUE(back);
    // The size must match before the memcmp, so that the comparison stays within both blocks.
    ASSERT_EQ(back->size, size);
    EXPECT_EQ(std::memcmp(back->data, b->data, static_cast<size_t>(size)), 0);
}

namespace {

// One refused file: a name for the trace, the file text, and the exact message LoadDrawing must
// report for it.
struct BadDrawing {
    const char* name;
    const char* text;
    const char* message;  // the whole message
};

// Each value in trouble sits on a line of its own, so the line number in
// the message is checked against the text itself.
const BadDrawing kBadDrawings[] = {
    {"not JSON", "{\n  \"layers\": [\n    {\"name\": \"A\",}\n  ]\n}",
     "bad.json:3:18: syntax error while parsing object key - unexpected '}'; expected string literal"},
    {"cut short", "{\n  \"layers\": [\n",
     "bad.json:3:1: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
    {"not an object", "[1, 2]", "bad.json:1:1: a drawing is a JSON object"},
    {"unknown key at the top", "{\n  \"layer\": []\n}", "bad.json:2:9: /layer: unknown key \"layer\" in a drawing"},
    {"unknown key in an object",
     "{\"layers\": [{\"members\": [\n  {\"type\": \"line\", \"colour\": [1, 2, 3, 4]}\n]}]}",
     "bad.json:2:27: /layers/0/members/0/colour: unknown key \"colour\" in an object"},
    {"key twice", "{\"layers\": [{\"members\": [\n  {\"type\": \"line\", \"type\": \"rect\"}\n]}]}",
     "bad.json:2:25: /layers/0/members/0/type: \"type\" appears twice"},
    {"unknown type", "{\"layers\": [{\"members\": [\n  {\"type\": \"lin\"}\n]}]}",
     "bad.json:2:16: /layers/0/members/0/type: unknown object type \"lin\""},
    {"no type", "{\"layers\": [{\"members\": [\n  {\"points\": [[0, 0]]}\n]}]}",
     "bad.json:2:22: /layers/0/members/0: an object needs a \"type\""},
    {"point of three numbers", "{\"layers\": [{\"members\": [\n  {\"type\": \"line\", \"points\": [[0, 0], [1, 2, 3]]}\n]}]}",
     "bad.json:2:48: /layers/0/members/0/points/1: a point is [x, y] or [x, y, vertex type, radius]"},
    {"coordinate too large", "{\"layers\": [{\"members\": [\n  {\"type\": \"locus\", \"points\": [[2147483648, 0]]}\n]}]}",
     "bad.json:2:47: /layers/0/members/0/points/0/0: a coordinate must lie between -2147483648 and 2147483647"},
    {"coordinate not whole", "{\"layers\": [{\"members\": [\n  {\"type\": \"locus\", \"points\": [[1.5, 0]]}\n]}]}",
     "bad.json:2:40: /layers/0/members/0/points/0/0: a coordinate must be a whole number"},
    {"colour index out of range", "{\"layers\": [{\"members\": [\n  {\"type\": \"rect\", \"color\": [0, 256, 0, 0]}\n]}]}",
     "bad.json:2:42: /layers/0/members/0/color/1: a colour index must lie between 0 and 255"},
    {"rect of three", "{\"layers\": [{\"members\": [\n  {\"type\": \"rect\", \"rect\": [0, 0, 1]}\n]}]}",
     "bad.json:2:36: /layers/0/members/0/rect: rect is [left, bottom, right, top]"},
    // A list of 3D points is read without a DOM while it is well formed;
    // whatever it holds, the message is the one any value gets.
    {"3D point of two numbers", "{\"layers\": [{\"members\": [\n  {\"type\": \"locus3D\", \"points3\": [[1, 2, 3], [4, 5]]}\n]}]}",
     "bad.json:2:52: /layers/0/members/0/points3/1: a 3D point is [x, y, z]"},
    {"3D point of four numbers", "{\"layers\": [{\"members\": [\n  {\"type\": \"locus3D\", \"points3\": [[1, 2, 3, 4]]}\n]}]}",
     "bad.json:2:47: /layers/0/members/0/points3/0: a 3D point is [x, y, z]"},
    {"3D coordinate too large", "{\"layers\": [{\"members\": [\n  {\"type\": \"locus3D\", \"points3\": [[7, 8, 9], [1, 2147483648, 3]]}\n]}]}",
     "bad.json:2:64: /layers/0/members/0/points3/1/1: a coordinate must lie between -2147483648 and 2147483647"},
    {"3D coordinate below the range", "{\"layers\": [{\"members\": [\n  {\"type\": \"locus3D\", \"points3\": [[1, 2, -2147483649]]}\n]}]}",
     "bad.json:2:54: /layers/0/members/0/points3/0/2: a coordinate must lie between -2147483648 and 2147483647"},
    {"3D coordinate not whole", "{\"layers\": [{\"members\": [\n  {\"type\": \"locus3D\", \"points3\": [[1, 2, 3.5]]}\n]}]}",
     "bad.json:2:46: /layers/0/members/0/points3/0/2: a coordinate must be a whole number"},
    {"3D points not in lists", "{\"layers\": [{\"members\": [\n  {\"type\": \"locus3D\", \"points3\": [1, 2, 3]}\n]}]}",
     "bad.json:2:42: /layers/0/members/0/points3/0: a 3D point is [x, y, z]"},
    {"3D point an object", "{\"layers\": [{\"members\": [\n  {\"type\": \"locus3D\", \"points3\": [[1, 2, 3], {\"x\": 1}]}\n]}]}",
     "bad.json:2:54: /layers/0/members/0/points3/1: a 3D point is [x, y, z]"},
    {"3D coordinate a list", "{\"layers\": [{\"members\": [\n  {\"type\": \"polygon3D\", \"points3\": [[0, 0, 0], [[1], 2, 3]]}\n]}]}",
     "bad.json:2:59: /layers/0/members/0/points3/1/0: a coordinate must be a whole number"},
    {"3D coordinate null", "{\"layers\": [{\"members\": [\n  {\"type\": \"locus3D\", \"points3\": [[1, null, 3]]}\n]}]}",
     "bad.json:2:47: /layers/0/members/0/points3/0/1: a coordinate must be a whole number"},
    {"points3 not a list", "{\"layers\": [{\"members\": [\n  {\"type\": \"locus3D\", \"points3\": 5}\n]}]}",
     "bad.json:2:34: /layers/0/members/0/points3: points3 must be a list of [x, y, z]"},
    {"class not listed", "{\"classes\": [\"Walls\"], \"layers\": [{\"members\": [\n  {\"type\": \"line\", \"class\": \"Wall\"}\n]}]}",
     "bad.json:2:34: /layers/0/members/0/class: class \"Wall\" is not in the drawing's classes"},
    {"class listed twice", "{\"classes\": [\n\"A\", \"A\"], \"layers\": [{}]}",
     "bad.json:2:9: /classes/1: class \"A\" is listed twice"},
    {"definition missing", "{\"layers\": [{\"members\": [\n  {\"type\": \"symbol\", \"definition\": 4}\n]}]}",
     "bad.json:2:36: /layers/0/members/0/definition: no object has id 4"},
    {"id twice", "{\"layers\": [{\"members\": [{\"type\": \"group\", \"id\": 1},\n  {\"type\": \"group\", \"id\": 1}\n]}]}",
     "bad.json:2:27: /layers/0/members/1/id: id 1 is used twice"},
    {"bad base64", "{\"layers\": [{}], \"aux\": [\n  {\"type\": \"data\", \"tag\": \"ABCD\", \"base64\": \"AB$=\"}\n]}",
     "bad.json:2:50: /aux/0/base64: not valid base64"},
    {"bytes on a line", "{\"layers\": [{\"members\": [\n  {\"type\": \"line\", \"hex\": \"00\"}\n]}]}",
     "bad.json:2:31: /layers/0/members/0: only data objects hold bytes"},
    {"tag of three letters", "{\"layers\": [{}], \"aux\": [\n  {\"type\": \"data\", \"tag\": \"DTM\"}\n]}",
     "bad.json:2:31: /aux/0/tag: a tag is four characters or a number"},
    {"no layer", "{\n  \"layers\": [{\"type\": \"symbolDefinition\"}]\n}\n",
     "bad.json:2:42: /layers: a drawing needs at least one layer"},
    // Places kept while reading and put into words only at the end.
    {"default class not listed", "{\"defaults\": {\n  \"class\": \"Wall\"}, \"layers\": [{}]}",
     "bad.json:2:18: /defaults/class: class \"Wall\" is not in the drawing's classes"},
    {"editing no definition", "{\"layers\": [{}],\n  \"editing\": 7}",
     "bad.json:2:14: /editing: no symbol definition has id 7"},
    {"active symbol unknown", "{\"layers\": [{}],\n  \"activeSymbol\": \"Door\"}",
     "bad.json:2:24: /activeSymbol: no symbol definition is \"Door\""},
    {"current layer unknown", "{\"layers\": [{\"name\": \"A\"}],\n  \"currentLayer\": \"B\"}",
     "bad.json:2:21: /currentLayer: no layer is named \"B\""},
    {"current layer not a layer", "{\"layers\": [{\"name\": \"A\"}, {\"type\": \"symbolDefinition\"}],\n  \"currentLayer\": 1}",
     "bad.json:2:19: /currentLayer: layers has no layer at position 1"},
    {"other format", "{\n  \"format\": \"velmora-session\", \"layers\": [{}]}",
     "bad.json:2:29: /format: format must be \"velmora-drawing\""},
    {"later version", "{\n  \"version\": 2, \"layers\": [{}]}", "bad.json:2:14: /version: version must be 1"},
    {"members not a list", "{\"layers\": [{\"members\":\n  {\"type\": \"line\"}}]}",
     "bad.json:2:18: /layers/0/members: members must be a list of objects"},
    {"a number among objects", "{\"layers\": [{\"members\": [\n  3]}]}",
     "bad.json:2:3: /layers/0/members/0: expected an object here"},
    {"unknown units key", "{\"units\": {\"perInch\": 3},\n  \"layers\": [{}]}",
     "bad.json:1:24: /units/perInch: unknown key \"perInch\" in units"},
    {"units scale zero", "{\"units\": {\"scale\": 0},\n  \"layers\": [{}]}",
     "bad.json:1:22: /units/scale: scale must be a number above 0"},
    {"angle not a number", "{\"layers\": [{\"members\": [\n  {\"type\": \"arc\", \"rect\": [0, 0, 10, 10], \"sweepAngle\": null}\n]}]}",
     "bad.json:2:60: /layers/0/members/0/sweepAngle: sweepAngle must be a number"},
    {"number past the double range", "{\"layers\": [{\"members\": [\n  {\"type\": \"arc\", \"startAngle\": -1e999}\n]}]}",
     "bad.json:2:38: the number -1e999 is too large (beyond about 1.8e308)"},
    // Where JSON parsers part ways: past 64 bits, lone surrogates, UTF-8
    // that encodes a surrogate, text after the drawing.
    {"integer past 64 bits", "{\"layers\": [{\"members\": [\n  {\"type\": \"locus\", \"points\": [[18446744073709551616, 0]]}\n]}]}",
     "bad.json:2:57: /layers/0/members/0/points/0/0: a coordinate must be a whole number"},
    {"lone low surrogate", "{\"layers\": [{\"name\": \"\\udc00\"}]}",
     "bad.json:1:28: syntax error while parsing value - invalid string: surrogate U+DC00..U+DFFF must follow "
     "U+D800..U+DBFF; last read: '\"\\udc00'"},
    {"lone high surrogate", "{\"layers\": [{\"name\": \"\\ud800\"}]}",
     "bad.json:1:29: syntax error while parsing value - invalid string: surrogate U+D800..U+DBFF must be followed by "
     "U+DC00..U+DFFF; last read: '\"\\ud800\"'"},
    {"surrogate in UTF-8", "{\"layers\": [{\"name\": \"\xed\xa0\x80\"}]}",
     "bad.json:1:24: syntax error while parsing value - invalid string: ill-formed UTF-8 byte; last read: '\"\xed\xa0'"},
    {"text after the drawing", "{\"layers\": [{}]} x",
     "bad.json:1:18: syntax error while parsing value - invalid literal; last read: '\"layers\": [{}]} x'; expected end of input"},
};

}  // namespace

// Each bad file is loaded into a host that already holds a drawing with one locus. Refusal must
// report the exact message, with the file name, line and column, and must leave the saved text and
// the object count just as they were before.
TEST(DrawingFile, MalformedFilesAreRefusedWithThePlace) {
    for (const BadDrawing& bad : kBadDrawings) {
        SCOPED_TRACE(bad.name);
        Host host;
        // The kept locus makes the host differ from a fresh one, so a failed load that reset the
        // host would change the saved text.
        ObjectHandle keep = host.Doc().CreateInCurrentLayer(kObjLocus);
        Obj(host, keep).verts = {Vertex{CoordPt(1, 1)}};
        std::string before = SaveDrawingToString(host);
        size_t objects = host.Doc().ObjectCount();
        std::string error;
        EXPECT_FALSE(LoadDrawing(host, bad.text, "bad.json", error));
        EXPECT_EQ(error, bad.message);
        // Nothing of the refused file stays behind.
        EXPECT_EQ(SaveDrawingToString(host), before);
        EXPECT_EQ(host.Doc().ObjectCount(), objects);
    }
}

// What JSON allows reads as JSON means it, at the edges where parsers
// differ: minus zero, escaped NUL, surrogate pairs, a byte order mark,
// white space after the drawing, a number below the smallest double.
TEST(DrawingFile, WellFormedEdgesReadAsJsonMeansThem) {
    // One well-formed input, with the layer name, locus point and arc start angle it must read as.
    struct Case {
        const char* name;
        std::string text;
        std::string layerName;
        CoordPt at;
        double angle;
    };
    // Builds a drawing with one layer holding a locus at (x, 7) and an arc with the given start
    // angle. The pieces are pasted in as raw JSON text, so each case controls the exact spelling.
    auto drawing = [](const std::string& name, const std::string& x, const std::string& angle) {
        return "{\"layers\": [{\"name\": \"" + name + "\", \"members\": [{\"type\": \"locus\", \"points\": [[" + x +
               ", 7]]}, {\"type\": \"arc\", \"rect\": [0, 0, 10, 10], \"startAngle\": " + angle + "}]}]}";
    };
    // The minus-zero case is checked with ==, which treats -0.0 and 0.0 as equal. It therefore
    // shows that -0 is read as a number without error, not which sign the angle keeps. 1e-400 is
    // below the smallest double and must read as 0, and 1E2 as 100.
    const Case cases[] = {
        {"minus zero", drawing("A", "-0", "-0.0"), "A", CoordPt(0, 7), 0.0},
        {"escaped NUL", drawing("a\\u0000b", "3", "1"), std::string("a\0b", 3), CoordPt(3, 7), 1.0},
        {"surrogate pair", drawing("\\ud83d\\ude00", "3", "1"), "\xf0\x9f\x98\x80", CoordPt(3, 7), 1.0},
        {"byte order mark", "\xef\xbb\xbf" + drawing("A", "3", "1"), "A", CoordPt(3, 7), 1.0},
        {"white space after", drawing("A", "3", "1") + " \n\t\r ", "A", CoordPt(3, 7), 1.0},
        {"below the smallest double", drawing("A", "-2147483648", "1e-400"), "A", CoordPt(INT32_MIN, 7), 0.0},
        {"largest whole", drawing("A", "2147483647", "1E2"), "A", CoordPt(INT32_MAX, 7), 100.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host host;
        std::string error;
        ASSERT_TRUE(LoadDrawing(host, c.text, "edge.json", error)) << error;
        const std::vector<ObjectHandle> layers = host.Doc().Layers();
        ASSERT_EQ(layers.size(), 1u);
        EXPECT_EQ(Obj(host, layers[0]).name, c.layerName);
        const std::vector<ObjectHandle> members = host.Doc().Members(layers[0]);
        ASSERT_EQ(members.size(), 2u);
        // The locus has exactly one vertex, and the arc is the second member, so the angle is read
        // from the right object.
        ASSERT_EQ(Obj(host, members[0]).verts.size(), 1u);
        EXPECT_EQ(Obj(host, members[0]).verts[0].p, c.at);
        EXPECT_EQ(Obj(host, members[1]).Data<ArcData>().startAngle, c.angle);
    }
}

// 3D points read as written: the extremes of a coordinate, negative and
// zero, an empty list, many points, and an object read after each.
TEST(DrawingFile, ThreeDimensionalPointsReadAsWritten) {
    // 1000 points, with x from -3000 to 3993, y from 0 to -999 and z up to 998001. All of these
    // fit a 32-bit coordinate.
    std::string many;
    std::vector<CoordPt3> manyPoints;
    for (int32_t i = 0; i < 1000; ++i) {
        manyPoints.push_back(CoordPt3(i * 7 - 3000, -i, i * i));
        many += std::string(i ? ", " : "") + "[" + std::to_string(i * 7 - 3000) + ", " + std::to_string(-i) + ", " +
                std::to_string(i * i) + "]";
    }
    // The second object gives points3 before its type, so the 3D points must be read before the
    // kind is known. The last object is a plain 2D locus, and it must still read correctly after
    // the 3D lists.
    const std::string text =
        "{\"layers\": [{\"members\": [\n"
        "  {\"type\": \"locus3D\", \"points3\": [[-2147483648, 2147483647, 0]], \"weight\": 14},\n"
        "  {\"points3\": [[1, 2, 3], [4, 5, 6], [7, 8, -9]], \"type\": \"polygon3D\", \"closed\": true},\n"
        "  {\"type\": \"locus3D\", \"points3\": []},\n"
        "  {\"type\": \"polygon3D\", \"points3\": [" + many + "]},\n"
        "  {\"type\": \"locus\", \"points\": [[5, 6]]}\n"
        "]}]}";
    Host host;
    std::string error;
    ASSERT_TRUE(LoadDrawing(host, text, "points.json", error)) << error;
    const std::vector<ObjectHandle> members = host.Doc().Members(host.Doc().Layers().at(0));
    ASSERT_EQ(members.size(), 5u);
    // Copies an object's 3D points into a vector so they can be compared with plain lists.
    auto points = [&](size_t i) {
        const auto& p = Obj(host, members[i]).pts3;
        return std::vector<CoordPt3>(p.begin(), p.end());
    };
    // Compares 3D points coordinate by coordinate, without relying on an equality operator for
    // CoordPt3.
    auto same = [](const std::vector<CoordPt3>& a, const std::vector<CoordPt3>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const CoordPt3& p, const CoordPt3& q) {
                   return p.x == q.x && p.y == q.y && p.z == q.z;
               });
    };
    EXPECT_TRUE(same(points(0), {CoordPt3(INT32_MIN, INT32_MAX, 0)}));
    EXPECT_EQ(Obj(host, members[0]).lineWeight, 14);
    EXPECT_TRUE(same(points(1), {CoordPt3(1, 2, 3), CoordPt3(4, 5, 6), CoordPt3(7, 8, -9)}));
    // "polygon3D" in the file reads as kObjPoly3D.
    EXPECT_EQ(Obj(host, members[1]).type, kObjPoly3D);
    EXPECT_TRUE(Obj(host, members[1]).closed);
    EXPECT_TRUE(points(2).empty());
    EXPECT_TRUE(same(points(3), manyPoints));
    ASSERT_EQ(Obj(host, members[4]).verts.size(), 1u);
    EXPECT_EQ(Obj(host, members[4]).verts[0].p, CoordPt(5, 6));
}

// 5000 nested groups must be refused with a message naming the depth, rather than read by
// recursion that deep.
TEST(DrawingFile, DeepNestingIsRefusedNotRecursedInto) {
    std::string text = "{\"layers\": [{\"members\": [";
    for (int i = 0; i < 5000; ++i) text += "{\"type\": \"group\", \"members\": [";
    for (int i = 0; i < 5000; ++i) text += "]}";
    text += "]}]}";
    Host host;
    std::string error;
    EXPECT_FALSE(LoadDrawing(host, text, "deep.json", error));
    EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
}

// A sweep of many turns is the whole ellipse, and its box is found at once.
TEST(DrawingFile, AnArcOfAnyFiniteSweepHasTheEllipsesBox) {
    // Sweeps of many turns, in either direction, and of exactly one or two turns, all with a huge
    // start angle. Each must give the full ellipse box.
    for (const char* sweep : {"1e300", "-1e300", "720", "360"}) {
        SCOPED_TRACE(sweep);
        std::string text = "{\"layers\": [{\"members\": [{\"type\": \"arc\", \"rect\": [-20, -10, 20, 10], "
                           "\"startAngle\": 1e300, \"sweepAngle\": " + std::string(sweep) + "}]}]}";
        Host host;
        std::string error;
        ASSERT_TRUE(LoadDrawing(host, text, "arc.json", error)) << error;
        CoordRect r = host.Doc().Bounds(host.Doc().Members(host.Doc().Layers().front()).front());
        // The file's rect [-20, -10, 20, 10] is left, bottom, right, top. The expected CoordRect
        // lists left, top, right, bottom, so it is the same box.
        EXPECT_EQ(r, CoordRect(-20, 10, 20, -10));
    }
}

// Works in a fresh directory from mkdtemp, which replaces the XXXXXX in place, so the template
// must be a writable array.
TEST(DrawingFile, FilesAreWrittenWholeOrNotAtAll) {
    char dirTemplate[] = "/tmp/velmora-io-XXXXXX";
    ASSERT_NE(::mkdtemp(dirTemplate), nullptr);
    std::string dir = dirTemplate;
    Host host;
    host.Doc().CreateInCurrentLayer(kObjLocus);
    std::string error;
    ASSERT_TRUE(SaveDrawingFile(host, dir + "/a.json", error)) << error;
    Host back;
    ASSERT_TRUE(LoadDrawingFile(back, dir + "/a.json", error)) << error;
    // Loading the file written from host and saving again gives the same text, so the file holds
    // the whole drawing.
    EXPECT_EQ(SaveDrawingToString(back), SaveDrawingToString(host));
    // No temporary file is left beside it.
    std::string listing;
    ASSERT_TRUE(ReadFile(dir + "/a.json", listing, error));
    // The temporary name tried here is the saved file's name with a leading dot and a .tmp suffix
    // followed by the process id. After a successful save that name must not exist.
    EXPECT_NE(::access((dir + "/.a.json.tmp" + std::to_string(::getpid())).c_str(), F_OK), 0);

    EXPECT_FALSE(SaveDrawingFile(host, dir + "/no/such/folder/b.json", error));
    // rfind with position 0 returning 0 means the message starts with the path and "cannot be
    // written". The rest of the message is left free.
    EXPECT_EQ(error.rfind(dir + "/no/such/folder/b.json: cannot be written", 0), 0u) << error;

    EXPECT_FALSE(LoadDrawingFile(back, dir + "/missing.json", error));
    // The message for a missing file ends with the system's error text in parentheses.
    EXPECT_EQ(error, dir + "/missing.json: cannot be read (No such file or directory)");
    std::remove((dir + "/a.json").c_str());
    ::rmdir(dir.c_str());
}

// A file is read where the system holds it: what it gives, faults and their
// places included, is what the same text gives in memory, up to its last
// byte (a file of exactly one page ending inside a number; an empty file).
TEST(DrawingFile, AFileReadsAsItsTextDoes) {
    // Each case is written to a file and also loaded from memory under the same path. Success, the
    // error text and the saved result must all match.
    char dirTemplate[] = "/tmp/velmora-io-XXXXXX";
    ASSERT_NE(::mkdtemp(dirTemplate), nullptr);
    const std::string dir = dirTemplate, path = dir + "/d.json";
    std::string good = "{\"layers\": [{\"type\": \"layer\", \"name\": \"A\", \"members\": [\n"
                       "  {\"type\": \"locus3D\", \"points3\": [[1, 2, 3]]}]}]}";
    std::string page = "{\"layers\": [{\"type\": \"layer\", \"name\": \"A\", \"members\": [\n"
                       "  {\"type\": \"locus3D\", \"points3\": [[1, 2, ";
    // Spaces pad the text to exactly 4096 bytes, with a final '7', so the file ends one page in,
    // inside an unfinished number.
    page += std::string(4096 - page.size() - 1, ' ') + "7";
    ASSERT_EQ(page.size(), 4096u);
    struct Case {
        const char* what;
        std::string text;
        bool endsEarly;  // the input ends inside the drawing
    } cases[] = {
        {"a drawing", good, false},
        {"one page ending in a number", page, true},
        {"no newline after a broken end", good.substr(0, good.size() - 1), true},
        {"empty", "", false},
    };
    // Every case reuses the one path, and "wb" truncates it, so no case sees bytes left over from
    // an earlier one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(c.text.data(), 1, c.text.size(), f), c.text.size());
        std::fclose(f);
        Host fromFile, fromText;
        std::string fileError, textError;
        const bool fileRead = LoadDrawingFile(fromFile, path, fileError);
        const bool textRead = LoadDrawing(fromText, c.text, path, textError);
        EXPECT_EQ(fileRead, textRead);
        EXPECT_EQ(fileError, textError);
        if (fileRead) {
            EXPECT_EQ(SaveDrawingToString(fromFile), SaveDrawingToString(fromText));
        }
        if (c.endsEarly) {
            // Told on the second line, just past its last byte.
            const size_t column = c.text.size() - c.text.find('\n');
            EXPECT_EQ(fileError.rfind(path + ":2:" + std::to_string(column) + ":", 0), 0u) << fileError;
        } else if (!c.text.empty()) {
            EXPECT_TRUE(fileRead) << fileError;
        }
    }
    std::remove(path.c_str());
    ::rmdir(dir.c_str());
}

// A run that dies while its outputs are being written (a crash, an abort,
// being killed) leaves no temporary beside them.
TEST(DrawingFile, ARunThatDiesMidWriteLeavesNoTemporary) {
    // Each signal runs in its own child and its own directory. Writing past a file-size limit is
    // among the ways a run can die.
    for (int sig : {SIGSEGV, SIGABRT, SIGTERM, SIGXFSZ}) {
        SCOPED_TRACE(sig);
        char dirTemplate[] = "/tmp/velmora-crash-XXXXXX";
        ASSERT_NE(::mkdtemp(dirTemplate), nullptr);
        const std::string dir = dirTemplate;
        // The child adds one output that finishes, and one that flushes part of its text and then
        // raises the signal while writing. _exit(0) is reached only if the signal did not end the
        // child.
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            OutputFiles files;
            std::string error;
            files.Add(dir + "/done.json", [](std::ostream& out) { out << "{}"; }, error);
            files.Add(dir + "/dying.svg", [sig](std::ostream& out) {
                out << "<svg>" << std::flush;
                std::raise(sig);
            }, error);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // A child that exited normally with status 0 means the signal did not stop it, and the
        // test would prove nothing.
        EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child was not stopped";
        std::vector<std::string> left;
        if (DIR* d = ::opendir(dir.c_str())) {
            while (dirent* e = ::readdir(d))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") left.push_back(e->d_name);
            ::closedir(d);
        }
        // The directory must be empty. So, going by this check, not even the finished done.json
        // may stay, let alone a temporary. The << part runs only when the expectation fails, when
        // left is non-empty, so left.front() is safe there.
        EXPECT_TRUE(left.empty()) << left.front();
        for (const std::string& f : left) std::remove((dir + "/" + f).c_str());
        ::rmdir(dir.c_str());
    }
}

// Pieces of every size a writer hands over (single characters, short runs,
// runs longer than any buffer, a megabyte) reach the file whole and in order.
TEST(DrawingFile, AnOutputHoldsEveryPieceInOrder) {
    char dirTemplate[] = "/tmp/velmora-pieces-XXXXXX";
    ASSERT_NE(::mkdtemp(dirTemplate), nullptr);
    const std::string path = std::string(dirTemplate) + "/out.txt";
    std::string expected;
    uint32_t seed = 7;
    // Each character comes from a linear congruential step on seed, with unsigned arithmetic
    // wrapping modulo 2^32, reduced modulo 26 to a lowercase letter. The pieces are reproducible.
    auto piece = [&](size_t n) {
        std::string p(n, ' ');
        for (char& c : p) c = static_cast<char>('a' + (seed = seed * 1664525u + 1013904223u) % 26);
        return p;
    };
    std::vector<std::string> pieces;
    // The sizes straddle 65536 on both sides and include an empty piece, a megabyte and several
    // single characters, so buffer edges and pieces larger than any buffer are both crossed.
    for (size_t n : {size_t(1), size_t(3), size_t(65535), size_t(1), size_t(65536), size_t(65537), size_t(0),
                     size_t(70000), size_t(2), size_t(1) << 20, size_t(5), size_t(131072), size_t(9)}) {
        pieces.push_back(piece(n));
        expected += pieces.back();
    }
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, [&](std::ostream& out) {
        for (size_t i = 0; i < pieces.size(); ++i) {
            // Single characters go through put and longer pieces through write, so both stream
            // paths feed the same file.
            if (pieces[i].size() == 1) out.put(pieces[i][0]);
            else out.write(pieces[i].data(), static_cast<std::streamsize>(pieces[i].size()));
        }
    }, error)) << error;
    std::ifstream in(path, std::ios::binary);
    const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got.size(), expected.size());
    // Comparing with == inside EXPECT_TRUE keeps a failure from printing both multi-megabyte
    // strings.
    EXPECT_TRUE(got == expected);
    std::remove(path.c_str());
    ::rmdir(dirTemplate);
}

// Each key once is a valid object; each key twice is refused, however many
// keys an object may have.
TEST(DrawingFile, EveryObjectKeyGivenTwiceIsRefused) {
    // A valid value for each object key, spelled as it would stand in a file.
    const std::map<std::string, std::string> sample = {
        {"type", "\"line\""}, {"id", "1"}, {"name", "\"n\""}, {"class", "\"None\""}, {"points", "[]"},
        {"closed", "true"}, {"points3", "[]"}, {"rect", "[0, 0, 1, 1]"}, {"startAngle", "0"}, {"sweepAngle", "0"},
        {"diameters", "[0, 0]"}, {"quadrant", "1"}, {"text", "\"t\""}, {"z", "[0, 0]"}, {"definition", "1"},
        {"scale", "1"}, {"projection", "0"}, {"tag", "\"ABCD\""}, {"pen", "1"}, {"fill", "1"}, {"weight", "1"},
        {"color", "[0, 0, 0, 0]"}, {"arrowHeads", "[false, true, 1, 2]"}, {"locked", "false"}, {"visible", "true"},
        {"selected", "false"}, {"blockState", "0"}, {"base64", "\"\""}, {"hex", "\"\""}, {"aux", "[]"},
        {"members", "[]"}, {"at", "[0, 0]"}, {"angle", "0"}, {"mirror", "false"},
        {"width", "0"}, {"faces", "[[[0, 0], [0, 0]], [[0, 0], [0, 0]]]"}, {"offset", "0"}, {"side", "0"}, {"flip", "0"},
        {"height", "0"},
        {"font", "[1, 0, 10, 0, 2]"}, {"styles", "{}"},
        {"definitionKind", "1"}, {"icon", IconSample()}, {"light", "{}"},
        {"viewMatrix", "[[1, 0, 0], [0, 1, 0], [0, 0, 1]]"}, {"offset3", "[0, 0, 0]"}};
    // ObjectKeyNames gives every key an object may have. Any key added to it without a sample here
    // fails the ASSERT below.
    std::vector<std::string> keys = ObjectKeyNames();
    for (const std::string& k : keys) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(sample.count(k)) << "give the new key a sample value";
        Host host;
        std::string error;
        std::string field = "\"" + k + "\": " + sample.at(k);
        // The same key and value appear twice in one object, so only the duplicate itself can be
        // the reason for refusal.
        std::string text = "{\"layers\": [{\"members\": [{" + field + ", " + field + "}]}]}";
        EXPECT_FALSE(LoadDrawing(host, text, "twice.json", error));
        EXPECT_NE(error.find("\"" + k + "\" appears twice"), std::string::npos) << error;
    }
}

TEST(DrawingFile, ArrowHeadsAndTheDrawingsDefaultsAreKept) {
    Host host;
    ObjectHandle h = host.Doc().CreateInCurrentLayer(kObjLine);
    Obj(host, h).verts = {Vertex{CoordPt(0, 0)}, Vertex{CoordPt(5, 0)}};
    // The arrowheads and the drawing's arrow defaults are set away from their built-in values.
    Obj(host, h).arrows = ArrowHeads{true, false, 3, 7};
    host.Doc().defaults.arrowStyle = 4;
    host.Doc().defaults.arrowSize = 9;
    std::string text = SaveDrawingToString(host);
    Host back;
    std::string error;
    ASSERT_TRUE(LoadDrawing(back, text, "arrows.json", error)) << error;
    EXPECT_TRUE(back.Doc().Obj(back.Doc().Members(back.Doc().CurrentLayer()).at(0))->arrows == (ArrowHeads{true, false, 3, 7}));
    EXPECT_EQ(back.Doc().defaults.arrowStyle, 4);
    EXPECT_EQ(back.Doc().defaults.arrowSize, 9);
    // Saving what was loaded gives the first text again.
    EXPECT_EQ(SaveDrawingToString(back), text);

    // A line's own key may come before the key that says it is a line.
    ASSERT_TRUE(LoadDrawing(back, "{\"layers\": [{\"members\": [{\"arrowHeads\": [false, true, 2, 5], \"type\": \"line\"}]}]}",
                            "late type.json", error)) << error;
    EXPECT_TRUE(back.Doc().Obj(back.Doc().Members(back.Doc().CurrentLayer()).at(0))->arrows == (ArrowHeads{false, true, 2, 5}));

    // A drawing that does not say has the built-in defaults.
    ASSERT_TRUE(LoadDrawing(back, "{\"layers\": [{}]}", "plain.json", error)) << error;
    // A file without defaults yields the built-in Document::Defaults, and saving such a drawing
    // writes no defaults key.
    EXPECT_TRUE(back.Doc().defaults == Document::Defaults());
    EXPECT_EQ(SaveDrawingToString(back).find("defaults"), std::string::npos);

    // Each bad file and a piece its message must contain: a list of three entries, a number where
    // true or false is needed, an unknown key in the defaults, arrowheads on a kind that lacks
    // them, and a size outside the accepted range.
    const std::pair<const char*, const char*> bad[] = {
        {"{\"layers\": [{\"members\": [{\"type\": \"line\", \"arrowHeads\": [true, false, 1]}]}]}",
         "/layers/0/members/0/arrowHeads: arrowHeads is [at start, at end, style, size]"},
        {"{\"layers\": [{\"members\": [{\"type\": \"line\", \"arrowHeads\": [true, 1, 1, 2]}]}]}",
         "/layers/0/members/0/arrowHeads/1: an arrowhead's presence must be true or false"},
        {"{\"defaults\": {\"arrowColour\": 1}, \"layers\": [{}]}", "/defaults/arrowColour: unknown key"},
        {"{\"layers\": [{\"members\": [{\"type\": \"rect\", \"arrowHeads\": [true, true, 1, 2]}]}]}",
         "/layers/0/members/0/arrowHeads: \"arrowHeads\" is not a field of rect"},
        {"{\"layers\": [{\"members\": [{\"arrowHeads\": [true, true, 1, 99999], \"type\": \"line\"}]}]}",
         "/layers/0/members/0/arrowHeads/3: an arrowhead's style and size are whole numbers"},
    };
    for (const auto& [file, message] : bad) {
        SCOPED_TRACE(file);
        EXPECT_FALSE(LoadDrawing(back, file, "bad.json", error));
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

// Every field a kind lists, read by its unit into an object of that kind,
// is written back as it was given, in a file that loads and saves the same.
TEST(DrawingFile, EachKindsFieldsAreWrittenAsReadThroughItsUnit) {
    // Each value as the writer spells it.
    const std::map<std::string, std::string> sample = {
        {"points", "[[1, 2], [3, 4, 3, 5]]"}, {"closed", "true"}, {"points3", "[[1, 2, 3], [-4, 5, 6]]"},
        {"rect", "[1, 2, 30, 40]"}, {"startAngle", "12.5"}, {"sweepAngle", "-90"}, {"diameters", "[6, 8]"},
        {"quadrant", "3"}, {"text", "\"two\\rlines\""}, {"z", "[-1, 9]"}, {"definition", "1"}, {"scale", "50"},
        {"projection", "2"}, {"tag", "\"DTM1\""}, {"arrowHeads", "[true, false, 3, 7]"},
        {"at", "[1, 2, 3]"}, {"angle", "30.5"}, {"mirror", "true"}, {"width", "12"},
        {"faces", "[[[1, 2], [3, 4]], [[5, 6], [7, 8]]]"}, {"offset", "-40"}, {"side", "1"}, {"flip", "1"},
        {"height", "250"},
        {"font", "[2, 3, 400, -15, 3]"}, {"styles", "{\"entries\": [[1, 0, 400], [3, 2, 250]], \"runs\": [[0, 0], [4, 1]], \"advance\": 500}"},
        {"definitionKind", "2"}, {"icon", IconSample()},
        {"light", "{\"kind\": 1, \"direction\": 0.30000000000000004, \"elevation\": -0.5, \"on\": false, \"shadows\": true, \"brightness\": 0.75, \"color\": [1, 0.5, 0]}"},
        {"viewMatrix", "[[0, 1, 0], [-1, 0, 0], [0, 0, 1], [10, -20, 30]]"}, {"offset3", "[1, -2, 3]"}};
    // Collects the ids a field refers to instead of resolving them, since no file is being read
    // and nothing has an id.
    struct Refs : FieldIn {
        std::vector<int64_t> ids;
        void Refer(int64_t id) override { ids.push_back(id); }
    };
    const std::vector<const FieldSpec*>& all = ObjectFields();
    int kindsWithFields = 0;
    // Every type from 0 to 999 is tried. A type is skipped when KindOf answers with a kind of
    // another type or one without fields.
    for (int16_t type = 0; type < 1000; ++type) {
        const Kind& kind = KindOf(type);
        if (kind.type != type || kind.fieldCount == 0) continue;
        ++kindsWithFields;
        for (size_t i = 0; i < kind.fieldCount; ++i) {
            const FieldSpec* field = kind.fields[i];
            SCOPED_TRACE(std::string(kind.name) + " " + field->key);
            // Each field a kind lists must also be among the drawing-file fields, the same
            // pointer.
            EXPECT_NE(std::find(all.begin(), all.end(), field), all.end()) << "a field a kind lists is a drawing-file field";
            ASSERT_TRUE(sample.count(field->key)) << "give the new field a sample value";
            Host host;
            ObjectHandle h;
            // Kinds with a block are tested on a data object hung on the header. Host-placed kinds
            // use the current layer itself, and all other kinds use a new object in that layer.
            if (kind.Has(kHasBlock)) {
                h = host.NewDataObject(0, kDataObjectHeaderSize);
                host.Doc().AttachAux(h, host.Doc().Header());
            } else {
                h = kind.Has(kHostPlaced) ? host.Doc().CurrentLayer() : host.Doc().CreateInCurrentLayer(type);
            }
            Refs refs;
            // The sample is parsed and read by the field's own read function straight into the
            // object, bypassing the file loader.
            field->read(nlohmann::json::parse(sample.at(field->key)), Obj(host, h), refs);
            // A field that refers to another object records id 1 instead of resolving it. A real
            // definition is then made on the header and assigned, so the save has something to
            // write.
            if (!refs.ids.empty()) {  // a reference: to an object the file numbers
                ASSERT_EQ(refs.ids, std::vector<int64_t>{1});
                ObjectHandle def = host.Doc().NewObject(kObjSymbolDef);
                host.Doc().Append(def, host.Doc().Header());
                Obj(host, h).Edit<SymbolData>().definition = def;
            }
            std::string text = SaveDrawingToString(host);
            // The saved text must hold the key followed by the sample exactly as spelled, so the
            // field's writer mirrors its reader.
            EXPECT_NE(text.find("\"" + std::string(field->key) + "\": " + sample.at(field->key)), std::string::npos)
                << text;
            Host back;
            std::string error;
            ASSERT_TRUE(LoadDrawing(back, text, "fields.json", error)) << error;
            EXPECT_EQ(SaveDrawingToString(back), text);
        }
    }
    // At least eleven kinds must have fields, so a registry that went empty would fail here rather
    // than pass with no checks.
    EXPECT_GT(kindsWithFields, 10);
}

// What the runner writes it must read: a drawing whose symbol was placed
// past the coordinates by hand (the calls refuse that) saves, but does not
// load again, and the check says where.
// The kinds are read once: a kind registered after that would be missed,
// so it stops the program rather than go unseen.
TEST(KindTableDeathTest, AKindRegisteredAfterTheKindsAreReadStopsTheProgram) {
    // This first call to KindOf makes the kinds be read.
    ASSERT_EQ(KindOf(kObjLine).type, kObjLine);
    // A kind of type 999, defined here and registered only after the kinds have been read.
    static constexpr Kind kLate = Kind(999, "late");
    // EXPECT_DEATH runs the registration in a child process, which must die with a message
    // containing "registered after".
    EXPECT_DEATH(KindRegistration late(kLate), "registered after");
}

TEST(DrawingFile, ADrawingThatWouldNotLoadAgainIsTold) {
    Host host;
    std::string error;
    // The definition's oval reaches 10 units right of the symbol's position. The symbol sits at x
    // 2147483637, ten below INT32_MAX, so its right edge lands exactly on the top of the range.
    ASSERT_TRUE(LoadDrawing(host, R"({"layers": [{"type": "symbolDefinition", "id": 1, "name": "Tree", "members": [
        {"type": "oval", "rect": [-10, -10, 10, 10]}]},
        {"members": [{"type": "symbol", "definition": 1, "at": [2147483637, 0]}]}]})", "edge.json", error))
        << error;
    // At this position the drawing still reloads.
    EXPECT_TRUE(DrawingReloads(host, error)) << error;
    ObjectHandle s = host.Doc().Members(host.Doc().CurrentLayer()).front();
    // Moving the symbol to x INT32_MAX by hand puts the oval's right edge 10 past the range.
    host.Doc().Obj(s)->Edit<SymbolData>().at.x = INT32_MAX;
    // Such a drawing still saves, but DrawingReloads says it would not load again, naming the
    // symbol and its definition.
    EXPECT_FALSE(DrawingReloads(host, error));
    EXPECT_NE(error.find("this symbol of \"Tree\" would be placed outside the coordinate range"), std::string::npos)
        << error;
}
