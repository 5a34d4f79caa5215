// The host's polygon class over a polyshape of the drawing.
#include <cmath>

#include "geometry/CoordMath.h"
#include "host/HostClasses.h"
#include "standin/callbacks/kt_internal.h"
#include "standin/document/kinds/Kind.h"

Boolean TVLPolygon::MakeRegular(const CoordPt& centre, int16_t sides, double size, double degrees) {
    KT_HOST(fCBP, false);
    KT_OBJ(o, fHandle, false);
    if (!standin::kt::Is(host, *o, "TVLPolygon::MakeRegular", "a polygon or polyline", standin::kPolyshape)) return false;
    if (sides < 3 || !std::isfinite(size) || size <= 0 || !std::isfinite(degrees)) return false;
    // size is the distance from the centre to each side's midpoint. For example, four sides with
    // size 10 give corners at 14.14 and sides 20 long.
    const double radius = size / std::cos(kPi / sides);  // the corners' distance from the centre
    std::vector<standin::Vertex> verts(static_cast<size_t>(sides));
    for (int16_t i = 0; i < sides; ++i) {
        const double a = degrees * kPi / 180 + 2 * kPi * i / sides;
        // The object is changed only after every corner rounds into range, so a failure leaves it
        // as it was.
        if (!RoundCoord(centre.x + radius * std::cos(a), &verts[i].p.x) ||
            !RoundCoord(centre.y + radius * std::sin(a), &verts[i].p.y))
            return false;
    }
    o->verts = std::move(verts);
    o->closed = true;
    if (const int16_t t = standin::KindOf(*o).cornersInto; t != kObjNone) o->type = t;  // corners only now
    // The kept length no longer matches the new outline.
    fLengthKept = 0;
    return true;
}
