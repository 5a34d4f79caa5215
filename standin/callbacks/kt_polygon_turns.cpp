// The host's polygon class: how far an outline turns, which tells the way
// it runs round.
#include <cmath>
#include <vector>

#include "geometry/CoordMath.h"
#include "host/HostClasses.h"
#include "standin/callbacks/kt_internal.h"
#include "standin/document/kinds/Kind.h"

double TVLPolygon::TurnsThroughDeg() const {
    standin::Host* host = standin::kt::Enter(fCBP);
    if (!host) return 0;
    const standin::Object* o = standin::kt::Live(*host, fHandle, "TVLPolygon::TurnsThroughDeg");
    if (!o || !standin::KindOf(*o).Has(standin::kPolyshape)) return 0;

    // Repeated points make no side, so they make no turn either.
    std::vector<CoordPt> p;
    p.reserve(o->verts.size());
    for (const standin::Vertex& v : o->verts)
        if (p.empty() || p.back() != v.p) p.push_back(v.p);
    while (p.size() > 1 && p.back() == p.front()) p.pop_back();
    const size_t n = p.size();
    if (n < 3) return 0;

    double turns = 0;
    for (size_t i = 0; i < n; ++i) {
        const XCoordPt in = static_cast<XCoordPt>(p[i]) - static_cast<XCoordPt>(p[(i + n - 1) % n]);
        const XCoordPt out = static_cast<XCoordPt>(p[(i + 1) % n]) - static_cast<XCoordPt>(p[i]);
        turns += std::atan2(in.x * out.y - in.y * out.x, DotProduct(in, out));
    }
    return turns * 180 / kPi;
}
