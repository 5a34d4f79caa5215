// Symbols as the host places them: an instance shows its definition's
// geometry mirrored, turned and moved to its insertion point.
#pragma once

#include <string>
#include <vector>

#include "standin/document/kinds/Kind.h"
#include "standin/document/kinds/SymbolData.h"

namespace standin {

class Document;

// An instance's map from its definition's plane to the drawing: mirrored
// across the local x axis when flagged, turned by the angle, moved to at.
struct Placement {
    explicit Placement(const Object& symbol);
    explicit Placement(const SymbolData& data);
    XCoordPt at;
    double cs = 1, sn = 0;
    bool mirror = false;
    bool quarter = true;  // the angle is a whole number of quarter turns
    int turns = 0;        // those quarter turns, 0..3
    double degrees = 0;
    XCoordPt Map(const XCoordPt& p) const;
    // Arcs stay arcs where the map keeps their axes upright; others become chords.
    void Map(const PathPart& part, std::vector<PathPart>& out) const;
};

// The definition's geometry in its own plane: outlines of its members (of
// groups within it too) and the points of members that have no outline.
void DefinitionGeometry(const Document& doc, ObjectHandle def, std::vector<Path>& paths, std::vector<XCoordPt>& points);
// The box of the definition's geometry; false when it has none.
bool DefinitionExtent(const Document& doc, ObjectHandle def, Extent& e);
// The box of the instance's placed geometry; false when its definition has none.
bool PlacedExtent(const Document& doc, const Object& symbol, Extent& e);
bool PlacedExtent(const Document& doc, const SymbolData& placed, Extent& e);
// Whether an instance so placed keeps its placed box within the coordinate
// range (a box that would be clamped is not where the definition stands);
// true when the definition has no geometry.
bool PlacementFits(const Document& doc, const SymbolData& placed);

// The first symbol definition so named under root, in drawing order; 0 for
// none or an empty name.
ObjectHandle FirstDefinitionNamed(const Document& doc, ObjectHandle root, const std::string& name);

// An instance draws its definition, which may hold instances in turn; a
// definition reached again through its own members would be drawn without
// end, so such cycles are refused where they would be made.
//
// The first instance under root, in drawing order of the definitions, whose
// definition leads back to the definition holding it; 0 when there is none.
ObjectHandle FirstSymbolInCycle(const Document& doc, ObjectHandle root);
// Whether putting tree (or its copy) into container would close such a
// cycle, or would bring an instance of a definition already in one into
// the drawing.
bool ClosesSymbolCycle(const Document& doc, ObjectHandle tree, ObjectHandle container);
// The same for a new instance of definition put into container.
bool PlacingClosesSymbolCycle(const Document& doc, ObjectHandle definition, ObjectHandle container);
// How deeply writers follow instances within instances at most: a second
// guard behind the refusals above.
constexpr int kMaxSymbolNesting = 64;

// Keeps what follows from other objects up to date, for h and everything in
// it: a symbol's box from its definition, a wall's faces and members.
void Settle(Document& doc, ObjectHandle h);
// Every object under root, a drawing just read: an instance read without an
// insertion point gets the one that lands its definition's box on its own
// box. Returns the first instance whose insertion point (a wall member's:
// its place along the wall) or placed box would leave the coordinate range
// (the rest then unsettled), 0 when all fit.
ObjectHandle SettleDrawing(Document& doc, ObjectHandle root);

}  // namespace standin
