// Record formats: objects whose handle also names a block of bytes, like
// data objects. A format stands at the drawing header's level, and its
// block is as long as a record of it; the records name it by their
// definition.
#include "standin/document/kinds/Kind.h"

namespace standin {

constexpr Kind kRecordFormatKind = Kind(kObjRecordFormat, "recordFormat", kNotDrawn | kHasBlock);
const KindRegistration kRecordFormatRegistered(kRecordFormatKind);

}  // namespace standin
