// Kinds the host keeps and saves but gives no geometry of their own yet.
#include "standin/kinds/Kind.h"

namespace standin {

const Kind kLayerRefKind = {kObjLayerRef, "layerRef", kNotDrawn};
const Kind kRecordKind = {kObjRecord, "record", kNotDrawn};
const Kind kTextStyleKind = {kObjTextStyle, "textStyle", kNotDrawn};
const Kind kLightKind = {kObjLight, "light", 0};

}  // namespace standin
