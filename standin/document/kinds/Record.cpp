// Records: a record names its format by its definition and may hold bytes
// (its handle also names a block); kept and saved, not drawn.
#include "standin/document/kinds/Kind.h"

namespace standin {

// Registered in Kinds.cpp.
extern constexpr Kind kRecordKind = Kind(kObjRecord, "record", kNotDrawn | kHasBlock | kNamesDefinition);

}  // namespace standin
