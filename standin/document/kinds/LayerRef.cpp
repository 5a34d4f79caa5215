// Layer links: a layer shown elsewhere, named as a symbol names its
// definition and moved in 3D by its offset; not drawn themselves.
#include "standin/document/kinds/Kind.h"
#include "standin/document/kinds/LayerData.h"

namespace standin {

const char LayerLinkData::kTag = 0;

namespace {

// A layer link's 3D offset: "offset3": [x, y, z].
void WriteOffset3(FieldOut& out, const Object& o) {
    if (o.Data<LayerLinkData>().offset3 == FreshObject().Data<LayerLinkData>().offset3) return;
    out.Key("offset3");
    out.Ints({o.Data<LayerLinkData>().offset3.x, o.Data<LayerLinkData>().offset3.y, o.Data<LayerLinkData>().offset3.z});
}

void ReadOffset3(const Json& v, Object& o, FieldIn&) {
    auto r = Ints(v, 3, "offset3 is [x, y, z]");
    o.Edit<LayerLinkData>().offset3 = CoordPt3(r[0], r[1], r[2]);
}

// Moving a layer link moves the view it shows.
void MoveOffset(Object& o, int32_t dx, int32_t dy, int32_t dz) {
    o.Edit<LayerLinkData>().offset3 = CoordPt3(WrapAdd(o.Data<LayerLinkData>().offset3.x, dx), WrapAdd(o.Data<LayerLinkData>().offset3.y, dy), WrapAdd(o.Data<LayerLinkData>().offset3.z, dz));
}

}  // namespace

// Registered in Kinds.cpp.
extern const FieldSpec kOffset3Field = {"offset3", WriteOffset3, ReadOffset3, false};

namespace {
const FieldSpec* const kFields[] = {&kOffset3Field};
}

constexpr Kind kLayerRefKind = Kind(kObjLayerRef, "layerRef", kNotDrawn | kNamesDefinition)
    .Moves(MoveOffset).Fields(kFields).DefinitionType(kObjLayer);
const KindRegistration kLayerRefRegistered(kLayerRefKind);

}  // namespace standin
