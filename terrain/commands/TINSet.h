// The TINs of the drawing during one command, in stored order. A TIN's
// number is its 1-based position among the list's non-zero entries.
#pragma once

#include <cstdint>

#include "host/HostClasses.h"
#include "host/HostTypes.h"
#include "terrain/engine/TIN.h"

class TTINSet {
public:
    int16_t GetNumOfTINs() const;
    TTIN* GetTINByNum(int16_t n) const;
    TTIN* GetTINByName(ConstStringPtr name, Boolean alsoLayers) const;
    TTIN* GetTINByIDNum(int32_t id) const;
    // Deletes every TIN and the list itself; fTINList becomes 0.
    void FreeAll();

    TLinkedList* fTINList = nullptr;  // of TTIN*; entries may be 0
};
