// Records: a record names its format by its definition and may hold bytes
// (its handle also names a block); kept and saved, not drawn.
#include "standin/document/kinds/Kind.h"

namespace standin {

constexpr Kind kRecordKind = Kind(kObjRecord, "record", kNotDrawn | kHasBlock | kNamesDefinition);
const KindRegistration kRecordRegistered(kRecordKind);

}  // namespace standin
