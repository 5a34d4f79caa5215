// Layers: the drawing's top-level containers, each with a scale and projection.
#include "standin/document/kinds/Kind.h"

#include <cmath>
#include "standin/document/kinds/LayerData.h"

namespace standin {

// Only the tag's storage is defined here; LayerData.h declares it inside the struct.
const char LayerData::kTag = 0;

namespace {

// The third argument is the scale of a fresh object (LayerData's default, 1.0), so the writer has
// the default value beside the layer's own.
void WriteScale(FieldOut& out, const Object& o) { out.DoubleField("scale", o.Data<LayerData>().scale, FreshObject().Data<LayerData>().scale); }
void ReadScale(const Json& v, Object& o, FieldIn&) { o.Edit<LayerData>().scale = Real(v, "scale"); }
void WriteProjection(FieldOut& out, const Object& o) { out.IntField("projection", o.Data<LayerData>().projection, FreshObject().Data<LayerData>().projection); }
void ReadProjection(const Json& v, Object& o, FieldIn&) {
    // WholeNumber is bounded to the int16_t range, so this narrowing cast keeps the value. Input
    // outside the range is left to WholeNumber to report.
    o.Edit<LayerData>().projection = static_cast<int16_t>(WholeNumber(v, INT16_MIN, INT16_MAX, "projection"));
}

// "viewMatrix": the three rows of the turn as numbers (the 2.30 words over
// 2^30), then [x, y, z] when the origin is not 0.
const double kOne30 = 1073741824.0;

// Exact integer comparison against LayerData's identity (diagonal 1 << 30, origin 0). Any element
// that differs by one unit counts as a real view.
bool IsIdentity(const TransformMatrix& m) {
    const TransformMatrix id = LayerData::IdentityViewMatrix();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (m.mat[i][j] != id.mat[i][j]) return false;
    return m.origin == id.origin;
}

void WriteViewMatrix(FieldOut& out, const Object& o) {
    const TransformMatrix& m = o.Data<LayerData>().viewMatrix;
    // An identity view writes no key at all. ReadViewMatrix starts from the identity, so a layer
    // with no key reads back the same.
    if (IsIdentity(m)) return;
    out.Key("viewMatrix");
    out.Raw("[");
    for (int i = 0; i < 3; ++i) {
        out.Raw(i ? ", [" : "[");
        for (int j = 0; j < 3; ++j) {
            if (j) out.Raw(", ");
            // Each 2.30 word is written as a plain number; for example 1 << 30 gives 1.0 and
            // 536870912 gives 0.5.
            out.Double(m.mat[i][j] / kOne30);
        }
        out.Raw("]");
    }
    // A zero origin is left out, so the array has three elements; otherwise the origin is a
    // fourth. ReadViewMatrix accepts both lengths.
    if (m.origin != CoordPt3(0, 0, 0)) {
        out.Raw(", ");
        out.Ints({m.origin.x, m.origin.y, m.origin.z});
    }
    out.Raw("]");
}

void ReadViewMatrix(const Json& v, Object& o, FieldIn&) {
    const char* what = "viewMatrix is three rows of three numbers from -2 to 2, then [x, y, z] if the origin is not 0";
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) throw JsonBad{"", what};
    // Starts from the identity so the origin stays 0 when only the three rows are given.
    TransformMatrix m = LayerData::IdentityViewMatrix();
    for (size_t i = 0; i < 3; ++i) {
        const Json& row = v[i];
        if (!row.is_array() || row.size() != 3) throw JsonBad{"/" + std::to_string(i), what};
        for (size_t j = 0; j < 3; ++j) {
            const Json& e = row[j];
            // A non-number becomes NaN, and every comparison with NaN is false, so it fails the
            // range check below. For example 0.5 rounds to 536870912, and -2.0 to -2147483648, the
            // lowest value accepted.
            double w = e.is_number() ? std::round(e.get<double>() * kOne30) : NAN;
            if (!(w >= -2147483648.0 && w <= 2147483647.0))
                throw JsonBad{"/" + std::to_string(i) + "/" + std::to_string(j), what};
            m.mat[i][j] = static_cast<int32_t>(w);
        }
    }
    if (v.size() == 4) {
        auto r = Ints(v[3], 3, what);
        m.origin = CoordPt3(r[0], r[1], r[2]);
    }
    // The layer is written only after every row and the origin have passed their checks, so a bad
    // element leaves the layer as it was.
    o.Edit<LayerData>().viewMatrix = m;
}

}  // namespace

// Registered in Kinds.cpp.
extern const FieldSpec kScaleField = {"scale", WriteScale, ReadScale, true};
extern const FieldSpec kProjectionField = {"projection", WriteProjection, ReadProjection, true};
extern const FieldSpec kViewMatrixField = {"viewMatrix", WriteViewMatrix, ReadViewMatrix, false};

namespace {
const FieldSpec* const kFields[] = {&kScaleField, &kProjectionField, &kViewMatrixField};
}

constexpr Kind kLayerKind = Kind(kObjLayer, "layer", kHoldsMembers | kAcceptsMembers | kHostPlaced).Fields(kFields);
const KindRegistration kLayerRegistered(kLayerKind);

}  // namespace standin
