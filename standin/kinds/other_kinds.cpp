// Kinds the host keeps and saves but gives no geometry of their own yet.
#include "standin/kinds/Kind.h"

namespace standin {

// Registered in Kinds.cpp.
extern const Kind kLayerRefKind = {kObjLayerRef, "layerRef", kNotDrawn};
extern const Kind kRecordKind = {kObjRecord, "record", kNotDrawn};
extern const Kind kTextStyleKind = {kObjTextStyle, "textStyle", kNotDrawn};
extern const Kind kLightKind = {kObjLight, "light", 0};

}  // namespace standin
