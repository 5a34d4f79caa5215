// Layers: the drawing's top-level containers, each with a scale and projection.
#include "standin/kinds/Kind.h"

namespace standin {

const Kind kLayerKind = {kObjLayer, "layer", kHoldsMembers | kAcceptsMembers | kHostPlaced};

}  // namespace standin
