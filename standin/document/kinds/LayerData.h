// The own data of layers and of layer links.
#pragma once

#include <cstdint>

#include "host/KTWalls.h"
#include "standin/document/Drawing.h"

namespace standin {

// A layer: its scale, projection and the 3D view it is seen in, the
// identity for plan.
struct LayerData {
    static const char kTag;  // Layer.cpp
    double scale = 1.0;
    int16_t projection = 0;
    TransformMatrix viewMatrix = IdentityViewMatrix();
    static TransformMatrix IdentityViewMatrix() {
        return TransformMatrix{{{1 << 30, 0, 0}, {0, 1 << 30, 0}, {0, 0, 1 << 30}}, CoordPt3(0, 0, 0)};
    }
};

// A layer link (its layer named as a symbol names its definition): how far
// the linked view is moved in 3D.
struct LayerLinkData {
    static const char kTag;  // LayerRef.cpp
    CoordPt3 offset3{0, 0, 0};
};

}  // namespace standin
