// Data objects: a plug-in's bytes, in a block named by the object's handle.
#include "standin/kinds/Kind.h"

namespace standin {

// Registered in Kinds.cpp.
extern const Kind kDataObjectKind = {kObjDataObject, "data", kNotDrawn | kHasBlock};

}  // namespace standin
