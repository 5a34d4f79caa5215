// The drawing's 3D polygons and 3D loci as an isometric wireframe, beside
// the plan picture, so a model can be judged by eye: a point (x, y, z)
// goes to ((x - y) cos 30°, (x + y) sin 30° + z), up the page.
#pragma once

#include <iosfwd>
#include <string>

#include "standin/Host.h"

namespace standin {

// Whether a visible layer holds a 3D polygon or 3D locus, at any depth.
bool HasIsoContent(const Host& host);
void WriteIsoSvg(const Host& host, std::ostream& out, int longSide = 1200);

// Where the picture puts a 3D point, before y is turned to grow downwards.
struct IsoPt {
    double x, y;
};
IsoPt IsoProject(const CoordPt3& p);

}  // namespace standin
