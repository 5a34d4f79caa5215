// The drawing header: holds the layers and the drawing's own auxiliary objects.
#include "standin/document/kinds/Kind.h"

namespace standin {

// Not written to drawing files as an object: the file is the header.
// Registered in Kinds.cpp.
extern constexpr Kind kDrawingHeaderKind = Kind(kObjDrawingHeader, nullptr, kHoldsMembers | kHostPlaced | kNotDrawn);

}  // namespace standin
