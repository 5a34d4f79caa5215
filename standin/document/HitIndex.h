// The hit test's index of the drawing, kept with the drawing it follows.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "standin/document/Drawing.h"

namespace standin {

class Document;
struct Extent;

// Where the top-level objects of the layers stand, so that a pick looks at
// the few near the point instead of every object: each object's box (its
// members' too, which a pick may find through it) in the cells of a square
// grid, and its place in its layer's drawing order. It follows the drawing
// through the objects the document lists as changed; a change it cannot
// follow cheaply (a symbol definition's contents, the layers themselves)
// makes it start again.
class HitIndex {
public:
    // The objects of layer that may be hit within tol of p, topmost first;
    // false when the grid is no help at that tolerance (look at them all).
    bool Near(const Document& doc, ObjectHandle layer, const XCoordPt& p, double tol, std::vector<ObjectHandle>& out);

private:
    static constexpr int64_t kMostCellsAsked = 64;   // cells a pick looks into
    static constexpr int64_t kMostCellsHeld = 64;    // cells a box goes into; larger ones are kept apart
    static constexpr double kLeastGap = 1e-9;        // orders closer than this start the index again

    struct Entry {
        ObjectHandle layer = 0;
        double pos = 0;
        double l = 0, b = 0, r = 0, t = 0;
        bool large = false;
        int64_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    };
    std::unordered_map<ObjectHandle, Entry> fEntries;
    std::unordered_map<uint64_t, std::vector<ObjectHandle>> fCells;
    std::vector<ObjectHandle> fLarge;
    std::vector<ObjectHandle> fLayers;
    double fCell = 1;
    bool fBuilt = false;

    static uint64_t Key(int64_t x, int64_t y) { return (static_cast<uint64_t>(x) << 32) ^ static_cast<uint32_t>(y); }
    int64_t CellOf(double v) const;

    // The box a pick may find the object in; false for none.
    static bool BoxOf(const Document& doc, const Object& o, Extent& e);

    // The top-level object of a layer that holds h (h itself, or 0 for
    // none); `inDefinition` when h lies in a symbol definition.
    static ObjectHandle TopOf(const Document& doc, ObjectHandle h, bool& inDefinition);

    void Unplace(ObjectHandle h);
    void Place(const Document& doc, const Object& o, ObjectHandle layer, double pos);

    // Every top-level object afresh, the cell as large as a typical box.
    void Build(const Document& doc);

    // The place of top-level h between its neighbours; false when they
    // leave no room or are not known yet.
    bool Reposition(const Document& doc, ObjectHandle h);

    // Catches up with the objects the document lists as changed.
    void Follow(const Document& doc);
};

}  // namespace standin
