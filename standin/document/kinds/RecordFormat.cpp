// Record formats and auxiliary objects of type 69: objects whose handle
// also names a block of bytes, like data objects. A format stands at the
// drawing header's level, and its block is as long as a record of it; the
// records name it by their definition.
#include "standin/document/kinds/Kind.h"

namespace standin {

// Registered in Kinds.cpp.
extern constexpr Kind kRecordFormatKind = Kind(kObjRecordFormat, "recordFormat", kNotDrawn | kHasBlock);
extern constexpr Kind kAux69Kind = Kind(kObjAux69, "aux69", kNotDrawn | kHasBlock);

}  // namespace standin
