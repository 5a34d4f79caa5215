// Layers: the drawing's top-level containers, each with a scale and projection.
#include "standin/kinds/Kind.h"

namespace standin {

// Registered in Kinds.cpp.
extern const Kind kLayerKind = {kObjLayer, "layer", kHoldsMembers | kAcceptsMembers | kHostPlaced};

}  // namespace standin
