// The peer Delaunay triangulation for the TIN benchmark, from a library
// found at configure time: the same points, inserted as a range (the
// library sorts them spatially itself).
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <vector>

#include "bench/tin_peer.h"

namespace bench {

size_t PeerTriangulate(const std::vector<CoordPt3>& pts) {
    typedef CGAL::Exact_predicates_inexact_constructions_kernel K;
    typedef CGAL::Delaunay_triangulation_2<K> DT;
    std::vector<K::Point_2> in;
    in.reserve(pts.size());
    for (const CoordPt3& p : pts) in.emplace_back(p.x, p.y);
    DT dt;
    dt.insert(in.begin(), in.end());
    return dt.number_of_faces();
}

}  // namespace bench
