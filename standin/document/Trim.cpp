/*
 * Builds the outlines of rounded rectangles and quarter arcs, and trims a clicked object by
 * cutting its outline with the other objects' outlines.
 */
#include "standin/document/Trim.h"

#include <algorithm>

#include "geometry/CoordMath.h"
#include "standin/document/kinds/Kind.h"
#include "standin/document/kinds/QuarterArcData.h"
#include "standin/document/kinds/RoundRectData.h"

namespace standin {

Path RoundRectPath(const Object& o) {
    return RoundedBoxPath(o.rect, o.Data<RoundRectData>().xDiam, o.Data<RoundRectData>().yDiam);
}

PathPart QuarterArcPart(const Object& o) {
    const CoordRect& r = o.rect;
    double l = std::min(r.left, r.right), rt = std::max(r.left, r.right);
    double b = std::min(r.top, r.bottom), t = std::max(r.top, r.bottom);
    // A quadrant outside 1 to 4 is drawn as quadrant 1.
    int q = (o.Data<QuarterArcData>().quadrant >= 1 && o.Data<QuarterArcData>().quadrant <= 4) ? o.Data<QuarterArcData>().quadrant : 1;
    // The centre is the box corner opposite the arc: quadrant 1 takes the left-bottom corner,
    // quadrant 3 the right-top.
    XCoordPt c(q == 1 || q == 4 ? l : rt, q == 1 || q == 2 ? b : t);
    // Each quadrant starts a quarter turn later: quadrant 3 starts at pi and sweeps a quarter
    // turn.
    return PathPart::Ellipse(c, rt - l, t - b, (q - 1) * kPi / 2, kPi / 2);
}

TrimResult Trim(const Object& clicked, const std::vector<const Object*>& cutters, const CoordPt& click) {
    Path path = PathOf(clicked);
    if (path.Empty()) return TrimResult();
    std::vector<Path> cutPaths;
    for (const Object* c : cutters)
        if (c && c != &clicked && (c->handle == 0 || c->handle != clicked.handle)) cutPaths.push_back(PathOf(*c));
    return TrimPath(path, KindOf(clicked).trimmedInto, clicked.rect, cutPaths, click);
}

}  // namespace standin
