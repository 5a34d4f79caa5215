// Beamshape's sections: the dimensions of one size (ShapeRecord) and the
// closed outline of each kind, rounded fillets as arc vertices, built about
// the origin and then moved onto the view centre.
#pragma once

#include <cstdint>

#include "host/HostTypes.h"

enum ShapeKind : int16_t {
    kShapeWideFlange = 1,   // I-shape with parallel flanges
    kShapeChannel = 2,
    kShapeTaperedI = 3,     // I-shape with sloped inner flange faces
    kShapeAngle = 4,
    kShapeTee = 5,
};
const int16_t kShapeKinds = 5;

// One size of a kind, in table units, and the drawing coordinates per table unit.
struct ShapeRecord {
    int16_t fKind = 0;
    double fDepth = 0;            // overall depth; an angle's vertical leg
    double fWidth = 0;            // flange width; an angle's horizontal leg
    double fLegThickness = 0;     // an angle's legs
    double fWebThickness = 0;
    double fFlangeThickness = 0;
    double fScale = 0;
};

struct ShapeVertex {
    CoordPt p;
    int16_t type;    // kVertexCorner or kVertexArc
    int32_t radius;  // of an arc vertex
};

const int16_t kMaxShapeVertices = 12;

// The outline of `s` about the origin into `out`, its vertex count in
// `count`. False for a kind outside 1 to 5, or when a coordinate or radius,
// or a coordinate once moved by `centre`, would not fit 32 bits.
bool ShapeOutline(const ShapeRecord& s, const CoordPt& centre, ShapeVertex* out, int16_t& count);

// A dimension the section uses is negative, or a corner radius made from
// them comes out negative: no section to draw, though its corners may not
// cross (a negative thickness turns a leg inside out).
bool OutlineHasNegativeLength(const ShapeRecord& s, const ShapeVertex* v, int16_t count);

// The outline's corners, taken in order as a closed polygon, cross or touch
// themselves: a row whose thicknesses do not fit its depth and width.
bool OutlineCrossesItself(const ShapeVertex* v, int16_t count);

// The builders of each kind: one closed polyshape centred on the view
// centre, registered for undo. False when the host made no shape (or the
// record cannot be drawn), and then nothing is left in the drawing.
bool DrawIShape(CallBackBlock* cbp, const ShapeRecord* s);
bool DrawChannelShape(CallBackBlock* cbp, const ShapeRecord* s);
bool DrawTaperedIShape(CallBackBlock* cbp, const ShapeRecord* s);
bool DrawAngleShape(CallBackBlock* cbp, const ShapeRecord* s);
bool DrawTeeShape(CallBackBlock* cbp, const ShapeRecord* s);
// The builder of s->fKind; false for any other kind.
bool DrawShape(CallBackBlock* cbp, const ShapeRecord* s);
