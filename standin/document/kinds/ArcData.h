// An arc's own data: where it starts and how far it sweeps on its box's ellipse.
#pragma once

#include "standin/document/Drawing.h"

namespace standin {

struct ArcData {
    static const char kTag;  // Arc.cpp
    double startAngle = 0;   // degrees ccw from +x
    double sweepAngle = 0;
};

}  // namespace standin
