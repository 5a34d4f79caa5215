// Symbol definitions: the objects a symbol stands for; drawn only where placed.
#include "standin/kinds/Kind.h"

namespace standin {

// Registered in Kinds.cpp.
extern const Kind kSymbolDefKind = {kObjSymbolDef, "symbolDefinition", kHoldsMembers | kAcceptsMembers | kNotDrawn};

}  // namespace standin
