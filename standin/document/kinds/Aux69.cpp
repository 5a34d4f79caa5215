// Auxiliary objects of type 69: a handle that also names a block of bytes,
// which the toolbox's block calls copy and free as a block of its own.
#include "standin/document/kinds/Kind.h"

namespace standin {

constexpr Kind kAux69Kind = Kind(kObjAux69, "aux69", kNotDrawn | kHasBlock | kLooseBlock);
const KindRegistration kAux69Registered(kAux69Kind);

}  // namespace standin
