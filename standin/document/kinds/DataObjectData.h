// A data object's own data: the tag the plug-in gave it.
#pragma once

#include <cstdint>

#include "standin/document/Drawing.h"

namespace standin {

struct DataObjectData {
    static const char kTag;  // DataObject.cpp
    int32_t tag = 0;
};

}  // namespace standin
