// The drawing header: holds the layers and the drawing's own auxiliary objects.
#include "standin/document/kinds/Kind.h"

namespace standin {

// Not written to drawing files as an object: the file is the header.
constexpr Kind kDrawingHeaderKind = Kind(kObjDrawingHeader, nullptr, kHoldsMembers | kHostPlaced | kNotDrawn);
const KindRegistration kDrawingHeaderRegistered(kDrawingHeaderKind);

}  // namespace standin
