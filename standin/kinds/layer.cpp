// Layers: the drawing's top-level containers, each with a scale and projection.
#include "standin/kinds/Kind.h"

namespace standin {

namespace {

// Writes the key only when the scale differs from a fresh object's, so a default layer's file
// leaves it out; -0 counts as different from 0.
void WriteScale(FieldOut& out, const Object& o) { out.DoubleField("scale", o.scale, FreshObject().scale); }
void ReadScale(const Json& v, Object& o, FieldIn&) { o.scale = Real(v, "scale"); }
void WriteProjection(FieldOut& out, const Object& o) { out.IntField("projection", o.projection, FreshObject().projection); }
void ReadProjection(const Json& v, Object& o, FieldIn&) {
    // The bounds passed to WholeNumber keep the value within int16_t, so the cast cannot change
    // it.
    o.projection = static_cast<int16_t>(WholeNumber(v, INT16_MIN, INT16_MAX, "projection"));
}

}  // namespace

// Registered in Kinds.cpp.
extern const FieldSpec kScaleField = {"scale", WriteScale, ReadScale, true};
// With anyKind set, any object may keep scale and projection, written before the pen.
extern const FieldSpec kProjectionField = {"projection", WriteProjection, ReadProjection, true};

namespace {
// kLayerKind's field count, 2, must match this array's length.
const FieldSpec* const kFields[] = {&kScaleField, &kProjectionField};
}

// Registered in Kinds.cpp.
extern const Kind kLayerKind = {kObjLayer, "layer", kHoldsMembers | kAcceptsMembers | kHostPlaced, nullptr, nullptr,
    nullptr, nullptr, nullptr, kObjNone, kFields, 2};

}  // namespace standin
