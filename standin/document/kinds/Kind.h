// Object kinds: what the host knows about each kind of drawing object (its
// outline, how it moves and turns, how it is drawn, its place in the tree),
// one unit per kind in this folder, found by type code through KindOf.
// Adding a kind is adding its unit, which registers the kind and with it
// the drawing-file fields the kind lists (KindRegistration).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "standin/document/Drawing.h"
#include "standin/document/Trim.h"
#include "standin/document/kinds/Fields.h"

struct TVariableBlock;

namespace standin {

class Document;
class SvgCanvas;

// A box of real coordinates that may hold nothing yet: the one extent type
// of bounds, hit handles and the picture's frame.
struct Extent {
    bool any = false;
    double l = 0, b = 0, r = 0, t = 0;
    void Add(const XCoordPt& p);
    void Add(const Extent& e);
    void Add(const PathPart& p);  // its ends and every axis point an arc passes over
    // Whole coordinates, clamped to the coordinate range; false when empty.
    bool ToRect(CoordRect& out) const;
};

// What the host's code asks of a kind without naming it.
enum KindTrait : uint32_t {
    kHoldsMembers = 1u << 0,     // has a member list the host walks (layers, groups, definitions, the header)
    kAcceptsMembers = 1u << 1,   // a plug-in may put objects into it
    kHitThroughMembers = 1u << 2,  // hit, cut and walked into by its members (groups)
    kHostPlaced = 1u << 3,       // only the host places it: never moved into a container, attached or copied
    kClosedByNature = 1u << 4,   // a closed outline whatever its flag (rectangles, ovals)
    kFillsBox = 1u << 5,         // its box is filled when it has a fill (text, symbols)
    kClosable = 1u << 6,         // the closed flag decides (polyshapes, 3D polygons)
    kPolyshape = 1u << 7,        // 2D polygon or polyline: vertices with types and radii
    kThreeD = 1u << 8,           // its points are 3D points
    kNotDrawn = 1u << 9,         // not part of the picture
    kBoxed = 1u << 10,           // its geometry is its box, which stands somewhere even when flat
    kToPolygon = 1u << 11,       // has polygon corners for KT_ConvertToPolygon
    kTwoEnds = 1u << 12,         // its first two points are its ends: handles stand there when selected, not round its box
    kHasBlock = 1u << 13,        // its handle also names a memory block
    kPointLike = 1u << 14,       // a point that marks a place, never an outline (loci)
    kNamesDefinition = 1u << 15, // names another object by its definition (symbols, records, layer links)
    kSelectableMembers = 1u << 16,  // its members are picked and selected on their own (a wall's symbols)
    kLooseBlock = 1u << 17,      // the toolbox's block calls copy and free it as a block of its own
    kBlockWithoutBytes = 1u << 18,  // read from a file without bytes it still gets its block (data objects)
    kArrowHeads = 1u << 19,      // its ends carry arrowheads (lines, arcs)
    kPolygonAsItIs = 1u << 20,   // already a polygon: converting it gives it back unchanged
    kToolPath = 1u << 21,        // a tool walks along it as it is, with no polygon made (lines, polygons)
    kWalkedWithWalls = 1u << 22, // the walk of selected symbols and walls gives it
    kPointsExtent = 1u << 23,    // its plan extent is its 3D points', no path built (3D polygons: straight edges)
};

// A turn about c by degrees counter-clockwise; quarter turns are exact so
// boxes stay on whole coordinates.
struct Turn {
    Turn(const XCoordPt& centre, double degrees);
    XCoordPt c;
    double degrees, cs, sn;
    bool quarter;
    int turns;  // quarter turns, 0..3, when quarter
    XCoordPt Rot(double x, double y) const;
    CoordRect RotBox(const CoordRect& r) const;
    CoordRect CircleAbout(const XCoordPt& centre, double r) const;
};

struct Kind {
    int16_t type = kObjNone;
    const char* name = nullptr;  // in drawing files; nullptr: written as its code
    uint32_t traits = 0;
    // The plan outline; empty when the kind has none (points only, or nothing).
    Path (*outline)(const Object&) = nullptr;
    // Moves its own geometry (not its members).
    void (*move)(Object&, int32_t dx, int32_t dy, int32_t dz) = nullptr;
    // Turns its own geometry; may change the object into a polygon.
    void (*rotate)(Object&, const Turn&) = nullptr;
    // Draws it; false when it drew nothing, so its points or box stand in.
    bool (*svg)(SvgCanvas&, const Object&, int depth) = nullptr;
    // The height range it stands over; false when it has none of its own.
    bool (*zRange)(const Object&, int32_t& low, int32_t& high) = nullptr;
    // What trimming leaves of it: line, arc, polyline or its own type; none when it is not trimmed.
    int16_t trimmedInto = kObjNone;
    // The drawing-file fields it uses, beyond the attributes every object has.
    const FieldSpec* const* fields = nullptr;
    size_t fieldCount = 0;
    // Seen as an arc of an ellipse: the ellipse's box, start and sweep in
    // degrees; false for kinds that are not arcs.
    bool (*asArc)(const Object&, CoordRect& box, double& start, double& sweep) = nullptr;
    // Brings what it derives from other objects up to date (a symbol's box
    // from its definition, a wall's members from the wall); see Settle.
    void (*settle)(Document&, Object&) = nullptr;
    // What of it is under p (KT_TrackTool's part codes); nullptr: its outline decides.
    int16_t (*hit)(const Document&, const Object&, const XCoordPt& p, double tol) = nullptr;
    // Given new ends (kTwoEnds); nullptr: they become its first two points.
    void (*setEnds)(Document&, Object&, const CoordPt& start, const CoordPt& end) = nullptr;
    // What a polyshape becomes when a vertex bends, and when it holds plain
    // corners only again (a polygon holds corners only); none: it stays.
    int16_t curvedInto = kObjNone;
    int16_t cornersInto = kObjNone;
    // The type its definition must be (kNamesDefinition); none: any.
    int16_t definitionType = kObjNone;
    // Its object variables (KT_GetObjectVariable, KT_SetObjectVariable):
    // each gives what is wrong with the request, empty when the variable
    // was read or set; nullptr: it offers none.
    std::string (*getVariable)(const Object&, int16_t variable, TVariableBlock& value) = nullptr;
    std::string (*setVariable)(Object&, int16_t variable, const TVariableBlock& value) = nullptr;
    // The record plug-ins read through its handle, made from its data (texts,
    // style records); chars and charsBlock are its characters' own block, as
    // recordChars makes it, and that block's handle. nullptr: none is made.
    std::vector<uint8_t> (*record)(const Object&, const std::string& chars, Handle charsBlock) = nullptr;
    // The characters its record names, as their block holds them; nullptr:
    // the record names no characters.
    std::string (*recordChars)(const Object&) = nullptr;
    // Sets what a drawing file's object of the kind assumes until its own
    // fields say otherwise, once its type is read; nullptr: as made.
    void (*readStart)(Object&) = nullptr;

    // A unit writes its kind as a chain of named slots,
    //   Kind(kObjLine, "line", kToPolygon).Outline(TwoPointOutline).Fields(kFields)
    // so an entry says which slot each function fills and a slot added
    // later leaves every other unit's entry as it was.
    constexpr Kind() = default;
    constexpr Kind(int16_t code, const char* fileName, uint32_t kindTraits = 0)
        : type(code), name(fileName), traits(kindTraits) {}
    constexpr Kind& Outline(Path (*f)(const Object&)) { outline = f; return *this; }
    constexpr Kind& Moves(void (*f)(Object&, int32_t, int32_t, int32_t)) { move = f; return *this; }
    constexpr Kind& Rotates(void (*f)(Object&, const Turn&)) { rotate = f; return *this; }
    constexpr Kind& Draws(bool (*f)(SvgCanvas&, const Object&, int)) { svg = f; return *this; }
    constexpr Kind& ZRange(bool (*f)(const Object&, int32_t&, int32_t&)) { zRange = f; return *this; }
    constexpr Kind& TrimmedInto(int16_t code) { trimmedInto = code; return *this; }
    // The count is the list's own length.
    template <size_t N>
    constexpr Kind& Fields(const FieldSpec* const (&list)[N]) {
        fields = list;
        fieldCount = N;
        return *this;
    }
    constexpr Kind& AsArc(bool (*f)(const Object&, CoordRect&, double&, double&)) { asArc = f; return *this; }
    constexpr Kind& Settles(void (*f)(Document&, Object&)) { settle = f; return *this; }
    constexpr Kind& Hit(int16_t (*f)(const Document&, const Object&, const XCoordPt&, double)) { hit = f; return *this; }
    constexpr Kind& SetsEnds(void (*f)(Document&, Object&, const CoordPt&, const CoordPt&)) { setEnds = f; return *this; }
    constexpr Kind& CurvedInto(int16_t code) { curvedInto = code; return *this; }
    constexpr Kind& CornersInto(int16_t code) { cornersInto = code; return *this; }
    constexpr Kind& DefinitionType(int16_t code) { definitionType = code; return *this; }
    constexpr Kind& Variables(std::string (*get)(const Object&, int16_t, TVariableBlock&),
                              std::string (*set)(Object&, int16_t, const TVariableBlock&)) {
        getVariable = get;
        setVariable = set;
        return *this;
    }
    constexpr Kind& ReadStart(void (*f)(Object&)) { readStart = f; return *this; }
    constexpr Kind& MadeRecord(std::vector<uint8_t> (*f)(const Object&, const std::string&, Handle),
                               std::string (*chars)(const Object&) = nullptr) {
        record = f;
        recordChars = chars;
        return *this;
    }

    bool Uses(const FieldSpec* field) const;

    bool Has(KindTrait t) const { return (traits & t) != 0; }
};

// A unit registers each kind it defines where it defines it:
//   constexpr Kind kLineKind = Kind(kObjLine, "line").Outline(...);
//   const KindRegistration kLineRegistered(kLineKind);
// The kinds are read at their first use, once the library's units are
// initialised; a registration after that, or two kinds of one type, stops
// the program at start-up.
struct KindRegistration {
    explicit KindRegistration(const Kind& kind);
};

// The kind of a type code; a code no unit describes gets a kind with no
// geometry (points only), drawn by its points if it has any.
const Kind& KindOf(int16_t type);
inline const Kind& KindOf(const Object& o) { return KindOf(o.type); }
// The type code named in drawing files; -1 when no kind has the name.
int KindCodeByName(const std::string& name);
// Every field the kind units define, each once, in the order files have them.
const std::vector<const FieldSpec*>& ObjectFields();

// The exact box of the object's plan geometry (members' union for
// containers); false when it has none, such as an empty group.
bool BoundsOf(const Document& doc, const Object& o, CoordRect& out);

// ---- shared by the kind units

void MovePoints(Object& o, int32_t dx, int32_t dy, int32_t dz);
void MovePointsAndBox(Object& o, int32_t dx, int32_t dy, int32_t dz);
void RotatePoints(Object& o, const Turn& t);
// Turns the box's centre; what is in the box stays upright (text, symbols).
void RotateBoxCentre(Object& o, const Turn& t);
// The upright box moved with its turned centre; false when it would leave the range.
bool TurnedBoxAtCentre(const CoordRect& box, const Turn& t, CoordRect* out);
// Replaces the object by a polygon of its turned outline.
void BecomePolygon(Object& o, const Turn& t);
// Whether its outline encloses an area.
bool ClosedShape(const Object& o);
// The outline flattened into points (arcs within a quarter unit); closed
// tells whether the last point joins the first. False when the kind has no
// outline.
bool Flatten(const Object& o, std::vector<XCoordPt>& pts, bool& closed);
// A polygon's or polyline's flattened outline when every vertex is a plain
// corner: its points, repeats dropped, found without building its path.
// False for any other object, or when fewer than two corners are left.
bool PlainCorners(const Object& o, std::vector<Vertex>& corners);
// Whether o is a polygon or polyline whose vertices bend nowhere and hold
// two points at least: fewer are no outline, and the general way decides
// what stands in for them.
bool HasPlainCorners(const Object& o);
// The same corners made in the object's own vertices, without a copy;
// false, and the object untouched, where PlainCorners gives none.
bool MakePlainCorners(Object& o);
// Whether p lies inside the closed polygon (even-odd rule).
bool InsidePolygon(const std::vector<XCoordPt>& poly, const XCoordPt& p);
// Degrees brought into [0, 360).
double NormalDegrees(double degrees);
// Whole-coordinate corners of flattened points, repeats dropped.
std::vector<Vertex> CornersOf(const std::vector<XCoordPt>& pts, bool closed);
// Its points: 2D vertices, then 3D points in plan.
std::vector<XCoordPt> PointsOf(const Object& o);
bool PointsZRange(const Object& o, int32_t& low, int32_t& high);
// Draws the outline as a path; false when there is none.
bool SvgOutline(SvgCanvas& c, const Object& o, int depth);
// The segment between the first two points (lines, walls' centre lines);
// empty when they are missing or the same.
Path TwoPointOutline(const Object& o);
// The box as four sides (empty when flat both ways).
Path BoxOutline(const Object& o);
// A made record's whole numbers at their offsets, least significant byte
// first as the host's memory holds them.
void PutLittle16(std::vector<uint8_t>& b, size_t at, int32_t v);
void PutLittle32(std::vector<uint8_t>& b, size_t at, int64_t v);

}  // namespace standin
