// Kinds the host keeps and saves but gives no geometry of their own yet.
#include "standin/kinds/Kind.h"

namespace standin {

// Registered in Kinds.cpp.
extern const Kind kLayerRefKind = {kObjLayerRef, "layerRef", kNotDrawn};
extern const Kind kRecordKind = {kObjRecord, "record", kNotDrawn};
extern const Kind kTextStyleKind = {kObjTextStyle, "textStyle", kNotDrawn};
namespace {
const FieldSpec* const kLightFields[] = {&kPoints3Field};
}
extern const Kind kLightKind = {kObjLight, "light", 0, nullptr, nullptr, nullptr, nullptr, nullptr, kObjNone, kLightFields, 1};

}  // namespace standin
