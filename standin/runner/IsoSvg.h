// The drawing's 3D polygons and 3D loci as an isometric wireframe, beside
// the plan picture, so a model can be judged by eye: a point (x, y, z)
// goes to ((x - y) cos 30°, (x + y) sin 30° + k z), up the page, where k,
// the vertical exaggeration, is 1 unless the relief is under a twentieth
// of the plan's extent (a site's terrain): then a round 2, 5 or 10 times
// a power of ten that lifts it to a tenth or more, stated in the picture.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

#include "standin/callbacks/Host.h"

namespace standin {

// Whether a visible layer holds a 3D polygon or 3D locus, at any depth.
bool HasIsoContent(const Host& host);
// From this many locus points on, loci are dots rather than crosses, in the
// plan and in 3D: thousands of survey points read as points.
constexpr size_t kLociAsDotsFrom = 500;
// From this many 3D polygons on (a terrain's triangles), runs of polygons of
// one pen are drawn as one path each, an outline a subpath, and the loci
// standing on their corners (the survey points they were built from) are
// left out: the triangles show them.
constexpr size_t kPolygonsMergedFrom = 500;
void WriteIsoSvg(const Host& host, std::ostream& out, int longSide = 1200);

// Where the picture puts a 3D point, before y is turned to grow downwards.
struct IsoPt {
    double x, y;
};
IsoPt IsoProject(const CoordPt3& p, double exaggeration = 1);
double IsoExaggeration(const Host& host);

}  // namespace standin
