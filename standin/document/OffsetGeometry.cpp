#include "standin/OffsetGeometry.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>

namespace standin {
namespace offset {

namespace {

struct P {
    double x = 0, y = 0;
};
P operator+(P a, P b) { return P{a.x + b.x, a.y + b.y}; }
P operator-(P a, P b) { return P{a.x - b.x, a.y - b.y}; }
P operator*(double s, P a) { return P{s * a.x, s * a.y}; }
double Dot(P a, P b) { return a.x * b.x + a.y * b.y; }
double Cross(P a, P b) { return a.x * b.y - a.y * b.x; }
double Len(P a) { return std::hypot(a.x, a.y); }
P Of(const CoordPt& c) { return P{static_cast<double>(c.x), static_cast<double>(c.y)}; }
P Left(P unit) { return P{-unit.y, unit.x}; }

// Consecutive repeats dropped, and a closing repeat of the first point.
std::vector<Vertex> Distinct(const std::vector<Vertex>& verts, bool closed) {
    std::vector<Vertex> v;
    v.reserve(verts.size());
    for (const Vertex& x : verts)
        if (v.empty() || !(v.back().p == x.p)) v.push_back(x);
    if (closed && v.size() > 1 && v.front().p == v.back().p) v.pop_back();
    return v;
}

// Twice the signed area: positive counter-clockwise.
double TwiceArea(const std::vector<P>& p) {
    double a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) a += Cross(p[i], p[(i + 1) % n]);
    return a;
}

struct Edge {
    P a, b;         // the moved edge's ends as moved, before trimming
    P dir;          // unit direction of the source edge
    double length;  // of the source edge
    size_t start;   // source vertex index at its start
    size_t end;     // and at its end
};

// Where the moved edges e and f (f after e) meet; `two` when they run back
// on each other and the corner takes both moved end points instead.
P Meet(const Edge& e, const Edge& f, bool& two, P& second) {
    two = false;
    const double c = Cross(e.dir, f.dir);
    if (std::fabs(c) < 1e-12) {
        if (Dot(e.dir, f.dir) > 0) return 0.5 * (e.b + f.a);
        two = true;
        second = f.a;
        return e.b;
    }
    // e.b + t * e.dir lies on f's line.
    const double t = Cross(f.a - e.b, f.dir) / c;
    return e.b + t * e.dir;
}

// The edges from src[i] to src[i + 1] (wrapping round), i below `count`,
// each moved by `left` along its left normal.
std::vector<Edge> MovedEdges(const std::vector<P>& src, size_t count, double left) {
    const size_t n = src.size();
    std::vector<Edge> edges;
    edges.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const size_t j = (i + 1) % n;
        Edge e;
        e.length = Len(src[j] - src[i]);
        e.dir = (1 / e.length) * (src[j] - src[i]);
        const P shift = left * Left(e.dir);
        e.a = src[i] + shift;
        e.b = src[j] + shift;
        e.start = i;
        e.end = j;
        edges.push_back(e);
    }
    return edges;
}

// The corner p of the moved outline standing for the source vertex `from`,
// where the outline turns by `turn` (its sign), the edges moved by `left`:
// its type kept, an arc vertex's radius following the move. False when it
// leaves the coordinates.
bool MovedVertex(P p, const Vertex& from, double turn, double left, Vertex& x) {
    if (!RoundCoord(p.x, &x.p.x) || !RoundCoord(p.y, &x.p.y)) return false;
    x.type = from.type;
    x.radius = from.radius;
    if (from.type == kVertexArc && from.radius != 0) {
        // A left turn's rounding lies on the left: moving left tightens it.
        const double r = turn > 0 ? from.radius - left : turn < 0 ? from.radius + left : from.radius;
        if (!RoundCoord(std::max(0.0, r), &x.radius)) return false;
    }
    return true;
}

// Every vertex lies at least |d| (less a unit for the rounding) from each
// of the source's `count` edges (src[i] to src[i + 1], wrapping round).
bool FarEnough(const std::vector<P>& src, size_t count, double d, const std::vector<Vertex>& result) {
    const size_t n = src.size();
    const double reach = std::fabs(d) - 1.0;  // rounding to coordinates
    if (reach > 0) {
        // The source edges' boxes, grown by the reach, in a grid of about one
        // cell per edge (cells no smaller than the reach), so each corner is
        // measured only against the edges whose boxes hold it.
        double x0 = src[0].x, x1 = x0, y0 = src[0].y, y1 = y0;
        for (const P& p : src) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        x0 -= reach;
        y0 -= reach;
        x1 += reach;
        y1 += reach;
        const double cell = std::max({reach, std::sqrt((x1 - x0) * (y1 - y0) / static_cast<double>(count)), 1.0});
        const size_t gx = static_cast<size_t>((x1 - x0) / cell) + 1, gy = static_cast<size_t>((y1 - y0) / cell) + 1;
        auto col = [&](double x) { return std::min(gx - 1, static_cast<size_t>(std::max(0.0, (x - x0) / cell))); };
        auto row = [&](double y) { return std::min(gy - 1, static_cast<size_t>(std::max(0.0, (y - y0) / cell))); };
        // Edges listed by cell: counted, then placed.
        std::vector<size_t> start(gx * gy + 1, 0), edgesOf;
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<size_t> fill;
            if (pass == 1) {
                for (size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
                edgesOf.resize(start.back());
                fill.assign(start.begin(), start.end() - 1);
            }
            for (size_t i = 0; i < count; ++i) {
                const P a = src[i], b = src[(i + 1) % n];
                const size_t c0 = col(std::min(a.x, b.x) - reach), c1 = col(std::max(a.x, b.x) + reach);
                const size_t r0 = row(std::min(a.y, b.y) - reach), r1 = row(std::max(a.y, b.y) + reach);
                for (size_t r = r0; r <= r1; ++r)
                    for (size_t c = c0; c <= c1; ++c) {
                        if (pass == 0) ++start[r * gx + c + 1];
                        else edgesOf[fill[r * gx + c]++] = i;
                    }
            }
        }
        const double reach2 = reach * reach;
        for (const Vertex& x : result) {
            const P q = Of(x.p);
            if (q.x < x0 || q.x > x1 || q.y < y0 || q.y > y1) continue;
            const size_t c = row(q.y) * gx + col(q.x);
            for (size_t k = start[c]; k < start[c + 1]; ++k) {
                const P a = src[edgesOf[k]], ab = src[(edgesOf[k] + 1) % n] - a;
                const double t = std::clamp(Dot(q - a, ab) / Dot(ab, ab), 0.0, 1.0);
                const P off = q - (a + t * ab);
                if (Dot(off, off) < reach2) return false;
            }
        }
    }
    return true;
}

}  // namespace

double SignedDistance(const std::vector<Vertex>& raw, bool closed, const CoordPt& qc) {
    const std::vector<Vertex> v = Distinct(raw, closed);
    const size_t n = v.size();
    if (n < 2) return 0;
    const size_t edges = closed ? n : n - 1;
    const P q = Of(qc);
    double best = std::numeric_limits<double>::infinity();
    size_t bestEdge = 0;
    double bestT = 0;
    for (size_t i = 0; i < edges; ++i) {
        const P a = Of(v[i].p), b = Of(v[(i + 1) % n].p);
        const P ab = b - a;
        const double t = std::clamp(Dot(q - a, ab) / Dot(ab, ab), 0.0, 1.0);
        const double dist = Len(q - (a + t * ab));
        if (dist < best) {
            best = dist;
            bestEdge = i;
            bestT = t;
        }
    }
    if (best == 0) return 0;
    if (closed) {
        bool inside = false;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const P a = Of(v[j].p), b = Of(v[i].p);
            if ((a.y > q.y) != (b.y > q.y) && q.x < a.x + (q.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
        }
        return inside ? -best : best;
    }
    // Open: the side of the nearest edge; nearest to a vertex between two
    // edges, the side of the corner's bisector, so the wedge beyond a
    // corner is split where the two edges' sides meet.
    auto unit = [&](size_t e) {
        const P d = Of(v[e + 1].p) - Of(v[e].p);
        return (1 / Len(d)) * d;
    };
    P normal = Left(unit(bestEdge));
    P at = Of(v[bestEdge].p);
    if (bestT >= 1 && bestEdge + 1 < edges) {
        normal = normal + Left(unit(bestEdge + 1));
        at = Of(v[bestEdge + 1].p);
    } else if (bestT <= 0 && bestEdge > 0) {
        normal = normal + Left(unit(bestEdge - 1));
    }
    return Dot(q - at, normal) < 0 ? -best : best;
}

bool OffsetVertices(const std::vector<Vertex>& raw, bool closed, double d, std::vector<Vertex>& out) {
    if (closed) {
        // One outline without holes, or none.
        std::vector<OffsetPart> parts;
        if (!OffsetRegion(raw, d, parts) || parts.size() != 1 || !parts[0].holes.empty()) return false;
        out = std::move(parts[0].outline);
        return true;
    }
    if (!std::isfinite(d)) return false;
    const std::vector<Vertex> v = Distinct(raw, closed);
    const size_t n = v.size();
    const size_t minEdges = closed ? 3 : 1;
    if (n < 2 || (closed && n < 3)) return false;

    std::vector<P> src(n);
    for (size_t i = 0; i < n; ++i) src[i] = Of(v[i].p);
    // Edges move along their left normal by `left`: outside is on the right
    // of a counter-clockwise outline.
    double left = d;
    double area = 0;
    if (closed) {
        area = TwiceArea(src);
        if (area == 0) return false;
        if (area > 0) left = -d;
    }

    const size_t count = closed ? n : n - 1;
    std::vector<Edge> edges = MovedEdges(src, count, left);

    // The corner points of the moved edges: corner k opens edge k (for an
    // open shape corner k closes edge k - 1 as well; the last one closes the
    // last edge). Two-point corners stand where moved edges run back on
    // each other.
    struct Corner {
        P p;
        bool two = false;
        P second;
    };
    std::vector<Corner> corners;
    auto build = [&]() {
        const size_t m = edges.size();
        corners.assign(closed ? m : m + 1, Corner());
        if (closed) {
            for (size_t k = 0; k < m; ++k)
                corners[k].p = Meet(edges[(k + m - 1) % m], edges[k], corners[k].two, corners[k].second);
        } else {
            corners[0].p = edges[0].a;
            for (size_t k = 1; k < m; ++k) corners[k].p = Meet(edges[k - 1], edges[k], corners[k].two, corners[k].second);
            corners[m].p = edges[m - 1].b;
        }
    };

    // Drop the edges the move turns round, until none runs backwards. An
    // edge goes first where it overshoots most among its neighbours; edges
    // that are no neighbours go in one pass, as a drop changes only the
    // corners of its neighbours.
    std::vector<double> ratio;
    std::vector<char> drop;
    for (;;) {
        if (edges.size() < minEdges) return false;
        build();
        const size_t m = edges.size();
        ratio.assign(m, 0.0);
        size_t reversed = 0;
        for (size_t k = 0; k < m; ++k) {
            const Corner& s = corners[k];
            const Corner& t = corners[closed ? (k + 1) % m : k + 1];
            const P from = s.two ? s.second : s.p;
            const double along = Dot(t.p - from, edges[k].dir) / edges[k].length;
            if (along < -1e-9) {
                ratio[k] = along;
                ++reversed;
            }
        }
        if (reversed == 0) break;
        if (closed && reversed == m) return false;
        // Worse than a neighbour: the lower ratio, on a tie the lower index.
        auto worse = [&](size_t k, size_t j) { return ratio[k] < ratio[j] || (ratio[k] == ratio[j] && k < j); };
        drop.assign(m, 0);
        for (size_t k = 0; k < m; ++k) {
            if (ratio[k] == 0) continue;
            const bool hasPrev = closed || k > 0, hasNext = closed || k + 1 < m;
            const size_t prev = (k + m - 1) % m, next = (k + 1) % m;
            if ((!hasPrev || prev == k || worse(k, prev)) && (!hasNext || next == k || worse(k, next))) drop[k] = 1;
        }
        size_t kept = 0;
        for (size_t k = 0; k < m; ++k)
            if (!drop[k]) edges[kept++] = edges[k];
        edges.resize(kept);
    }

    // The new vertices, each with the type of the source vertex it stands
    // for: the one that opens its edge (the last one closes an open shape).
    std::vector<Vertex> made;
    std::vector<P> madeP;
    const size_t m = edges.size();
    auto add = [&](P p, const Vertex& from, double turn) {
        Vertex x;
        if (!MovedVertex(p, from, turn, left, x)) return false;
        made.push_back(x);
        madeP.push_back(p);
        return true;
    };
    for (size_t k = 0; k < corners.size(); ++k) {
        const bool last = !closed && k == m;
        const Edge& e = last ? edges[m - 1] : edges[k];
        const Vertex& from = v[last ? e.end : e.start];
        double turn = 0;
        if (closed || (k > 0 && !last)) turn = Cross(edges[(k + m - 1) % m].dir, e.dir);
        if (!add(corners[k].p, from, turn)) return false;
        if (corners[k].two && !add(corners[k].second, from, turn)) return false;
    }

    // Rounding may repeat a point; a closed outline must keep its turn.
    std::vector<Vertex> result = Distinct(made, closed);
    if (result.size() < (closed ? 3u : 2u)) return false;
    // Every corner of an offset lies at least |d| from the whole source;
    // one nearer means parts of the offset ran over each other (a part
    // narrower than the offset closed up), and there is no one shape.
    if (!FarEnough(src, count, d, result)) return false;
    if (closed) {
        std::vector<P> rp(result.size());
        for (size_t i = 0; i < result.size(); ++i) rp[i] = Of(result[i].p);
        const double a = TwiceArea(rp);
        if (a == 0 || (a > 0) != (area > 0)) return false;
    }
    out = std::move(result);
    return true;
}

namespace {

uint64_t Key(const CoordPt& p) {
    return static_cast<uint64_t>(static_cast<uint32_t>(p.x)) << 32 | static_cast<uint32_t>(p.y);
}

// A corner of the moved outline and the source vertex it stands for.
struct KeptCorner {
    Vertex v;
    size_t from;
};

// A ring of the union back as vertices: the corners of the moved outline
// keep their types, points where it crossed itself are plain corners. It
// runs the source's way round, from the corner of the lowest source vertex.
std::vector<Vertex> FromRing(const ClipperLib::Path& ring, const std::unordered_map<uint64_t, KeptCorner>& kept,
                             bool reverse) {
    std::vector<Vertex> out;
    out.reserve(ring.size());
    size_t first = 0, lowest = SIZE_MAX;
    for (const ClipperLib::IntPoint& q : ring) {
        Vertex v;
        v.p = CoordPt(static_cast<int32_t>(q.X), static_cast<int32_t>(q.Y));
        auto it = kept.find(Key(v.p));
        if (it != kept.end()) {
            v = it->second.v;
            if (it->second.from < lowest) lowest = it->second.from, first = out.size();
        }
        out.push_back(v);
    }
    std::rotate(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
    if (reverse) std::reverse(out.begin() + 1, out.end());
    return out;
}

// Wider than a unit on average: twice the area over the perimeter.
bool HasWidth(const ClipperLib::Path& ring) {
    double perimeter = 0;
    for (size_t i = 0, n = ring.size(); i < n; ++i) {
        const ClipperLib::IntPoint &a = ring[i], &b = ring[(i + 1) % n];
        perimeter += std::hypot(static_cast<double>(b.X - a.X), static_cast<double>(b.Y - a.Y));
    }
    return perimeter > 0 && 2 * std::fabs(ClipperLib::Area(ring)) >= perimeter;
}

// The positive-winding region of the ring, as rings with holes.
bool Union(const ClipperLib::Path& ring, bool strictlySimple, ClipperLib::PolyTree& tree) {
    ClipperLib::Clipper clipper;
    clipper.StrictlySimple(strictlySimple);
    tree.Clear();
    return clipper.AddPath(ring, ClipperLib::ptSubject, true) &&
           clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftPositive, ClipperLib::pftPositive);
}

// The union's rings with their nesting: the parent of a hole is the outer
// ring round it, the parent of an island the hole round it (-1 for none).
struct Rings {
    std::vector<ClipperLib::Path> path;
    std::vector<long> parent;
};

// The rings of the tree, parents before their children.
Rings FromTree(const ClipperLib::PolyTree& tree) {
    Rings r;
    std::vector<std::pair<const ClipperLib::PolyNode*, long>> todo;
    for (const ClipperLib::PolyNode* c : tree.Childs) todo.emplace_back(c, -1);
    for (size_t i = 0; i < todo.size(); ++i) {
        const ClipperLib::PolyNode* node = todo[i].first;
        if (node->IsOpen()) continue;
        const long at = static_cast<long>(r.path.size());
        r.path.push_back(node->Contour);
        r.parent.push_back(todo[i].second);
        for (const ClipperLib::PolyNode* c : node->Childs) todo.emplace_back(c, at);
    }
    return r;
}

// Each ring split where it passes through a point twice, into rings that
// touch there: the stretch between the two visits becomes a ring, the rest
// another, until no ring repeats a point. False when no ring repeats one.
bool SplitTouching(std::vector<ClipperLib::Path>& rings) {
    bool split = false;
    std::unordered_map<uint64_t, size_t> last;
    for (size_t r = 0; r < rings.size(); ++r) {
        const ClipperLib::Path a = rings[r];
        const size_t m = a.size();
        // next[k]: where the point at k comes again, m if never.
        std::vector<size_t> next(m, m);
        last.clear();
        last.reserve(m);
        for (size_t k = m; k-- > 0;) {
            const uint64_t key = static_cast<uint64_t>(static_cast<uint32_t>(a[k].X)) << 32 |
                                 static_cast<uint32_t>(a[k].Y);
            auto it = last.find(key);
            if (it != last.end()) next[k] = it->second, it->second = k;
            else last.emplace(key, k);
        }
        // The ring kept is a[lo, hi); what a split leaves goes to the end.
        size_t lo = 0, hi = m;
        for (size_t k = 0; k < hi; ++k) {
            if (next[k] >= hi) continue;
            ClipperLib::Path rest(a.begin() + static_cast<std::ptrdiff_t>(next[k]), a.begin() + static_cast<std::ptrdiff_t>(hi));
            rest.insert(rest.end(), a.begin() + static_cast<std::ptrdiff_t>(lo), a.begin() + static_cast<std::ptrdiff_t>(k));
            rings.push_back(std::move(rest));
            lo = k;
            hi = next[k];
            split = true;
        }
        if (lo != 0 || hi != m) rings[r].assign(a.begin() + static_cast<std::ptrdiff_t>(lo), a.begin() + static_cast<std::ptrdiff_t>(hi));
    }
    return split;
}

// Whether ring `inner` lies inside ring `outer`, judged at its first point
// not on the outer ring (none: the same ring, not inside).
bool Inside(const ClipperLib::Path& inner, const ClipperLib::Path& outer) {
    for (const ClipperLib::IntPoint& q : inner) {
        const int at = ClipperLib::PointInPolygon(q, outer);
        if (at >= 0) return at == 1;
    }
    return false;
}

// The nesting of rings that may touch: each ring's parent is the smallest
// ring round it.
std::vector<long> Nesting(const std::vector<ClipperLib::Path>& rings) {
    struct Box {
        ClipperLib::cInt x0, y0, x1, y1;
    };
    const size_t count = rings.size();
    std::vector<Box> box(count);
    std::vector<double> size(count);
    std::vector<size_t> bySize(count);
    for (size_t i = 0; i < count; ++i) {
        Box b{rings[i][0].X, rings[i][0].Y, rings[i][0].X, rings[i][0].Y};
        for (const ClipperLib::IntPoint& q : rings[i]) {
            b.x0 = std::min(b.x0, q.X);
            b.y0 = std::min(b.y0, q.Y);
            b.x1 = std::max(b.x1, q.X);
            b.y1 = std::max(b.y1, q.Y);
        }
        box[i] = b;
        size[i] = std::fabs(ClipperLib::Area(rings[i]));
        bySize[i] = i;
    }
    std::stable_sort(bySize.begin(), bySize.end(), [&](size_t a, size_t b) { return size[a] < size[b]; });
    std::vector<long> parent(count, -1);
    for (size_t i = 0; i < count; ++i)
        for (size_t j : bySize) {
            if (j == i || size[j] <= size[i]) continue;
            const Box &a = box[i], &b = box[j];
            if (a.x0 < b.x0 || a.y0 < b.y0 || a.x1 > b.x1 || a.y1 > b.y1) continue;
            if (Inside(rings[i], rings[j])) {
                parent[i] = static_cast<long>(j);
                break;
            }
        }
    return parent;
}

}  // namespace

bool OffsetRegion(const std::vector<Vertex>& raw, double d, std::vector<OffsetPart>& out) {
    if (!std::isfinite(d)) return false;
    const std::vector<Vertex> v = Distinct(raw, true);
    const size_t n = v.size();
    if (n < 3) return false;
    std::vector<P> src(n);
    for (size_t i = 0; i < n; ++i) src[i] = Of(v[i].p);
    const double area = TwiceArea(src);
    if (area == 0) return false;
    // Outside is on the right of a counter-clockwise outline.
    const double left = area > 0 ? -d : d;

    const std::vector<Edge> edges = MovedEdges(src, n, left);

    // The moved outline, every corner where its neighbouring moved edges
    // meet (two points where they run back on each other), counter-clockwise
    // for the union; edges the move turns round make loops the union drops.
    ClipperLib::Path ring;
    ring.reserve(n + n / 8);
    std::unordered_map<uint64_t, KeptCorner> kept;
    kept.reserve(n);
    auto add = [&](P p, size_t k, double turn) {
        Vertex x;
        if (!MovedVertex(p, v[k], turn, left, x)) return false;
        if (!ring.empty() && ring.back().X == x.p.x && ring.back().Y == x.p.y) return true;
        ring.emplace_back(x.p.x, x.p.y);
        kept.emplace(Key(x.p), KeptCorner{x, k});
        return true;
    };
    for (size_t k = 0; k < n; ++k) {
        const Edge &e = edges[(k + n - 1) % n], &f = edges[k];
        bool two = false;
        P second;
        const P p = Meet(e, f, two, second);
        const double turn = Cross(e.dir, f.dir);
        if (!add(p, k, turn)) return false;
        if (two && !add(second, k, turn)) return false;
    }
    const bool clockwise = area < 0;
    if (clockwise) std::reverse(ring.begin(), ring.end());

    // Rings that touch themselves are split at the touching points (the
    // strictly simple output). Clipper's pass for that compares every pair
    // of points of a ring, which a long outline cannot afford: there the
    // plain union's rings are split where they pass a point twice, and nested
    // again. The two differ only in where a crossing rounds to.
    const bool longRing = ring.size() > kStrictlySimpleLimit;
    Rings rings;
    {
        ClipperLib::PolyTree tree;
        if (!Union(ring, !longRing, tree)) return false;
        rings = FromTree(tree);
    }
    if (longRing && SplitTouching(rings.path)) rings.parent = Nesting(rings.path);
    std::vector<std::vector<size_t>> childs(rings.path.size());
    std::vector<size_t> outers;
    for (size_t i = 0; i < rings.path.size(); ++i) {
        if (rings.parent[i] < 0) outers.push_back(i);
        else childs[static_cast<size_t>(rings.parent[i])].push_back(i);
    }

    // Outer rings with their holes; islands inside a hole are parts again.
    // Points the outline only passes straight through (where it ran into a
    // closed gap and out again) are dropped.
    auto cleaned = [](const ClipperLib::Path& ring) {
        ClipperLib::Path out;
        ClipperLib::CleanPolygon(ring, out, 0.5);
        return out;
    };
    std::vector<OffsetPart> parts;
    for (size_t i = 0; i < outers.size(); ++i) {
        const ClipperLib::Path outline = cleaned(rings.path[outers[i]]);
        if (outline.size() < 3 || !HasWidth(outline)) continue;
        OffsetPart part;
        part.outline = FromRing(outline, kept, clockwise);
        for (size_t h : childs[outers[i]]) {
            const ClipperLib::Path hole = cleaned(rings.path[h]);
            if (hole.size() >= 3 && HasWidth(hole)) part.holes.push_back(FromRing(hole, kept, clockwise));
            outers.insert(outers.end(), childs[h].begin(), childs[h].end());
        }
        parts.push_back(std::move(part));
    }
    // A part turned inside out (a square shrunk past its middle comes round
    // the same way) is no offset: its corners lie nearer the source than |d|.
    // A few corners of each part are measured against every edge.
    const double reach = std::fabs(d) - 1.0;  // rounding to coordinates
    auto turnedOver = [&](const std::vector<Vertex>& ring) {
        const size_t step = std::max<size_t>(1, ring.size() / 8);
        for (size_t i = 0; i < ring.size(); i += step) {
            const P q = Of(ring[i].p);
            for (size_t e = 0; e < n; ++e) {
                const P a = src[e], ab = src[(e + 1) % n] - a;
                const double t = std::clamp(Dot(q - a, ab) / Dot(ab, ab), 0.0, 1.0);
                if (Len(q - (a + t * ab)) < reach) return true;
            }
        }
        return false;
    };
    parts.erase(std::remove_if(parts.begin(), parts.end(),
                               [&](const OffsetPart& part) { return turnedOver(part.outline); }),
                parts.end());
    if (parts.empty()) return false;
    out = std::move(parts);
    return true;
}

double SignedDistance(const CoordRect& r, const CoordPt& qc) {
    const double l = std::min(r.left, r.right), rt = std::max(r.left, r.right);
    const double b = std::min(r.bottom, r.top), t = std::max(r.bottom, r.top);
    const double x = qc.x, y = qc.y;
    const double dx = std::max({l - x, 0.0, x - rt});
    const double dy = std::max({b - y, 0.0, y - t});
    if (dx > 0 || dy > 0) return std::hypot(dx, dy);
    return -std::min({x - l, rt - x, y - b, t - y});
}

bool OffsetRect(const CoordRect& r, double d, CoordRect& out) {
    if (!std::isfinite(d)) return false;
    const double l = std::min(r.left, r.right) - d, rt = std::max(r.left, r.right) + d;
    const double b = std::min(r.bottom, r.top) - d, t = std::max(r.bottom, r.top) + d;
    CoordRect c;
    if (!RoundCoord(l, &c.left) || !RoundCoord(rt, &c.right) || !RoundCoord(b, &c.bottom) || !RoundCoord(t, &c.top))
        return false;
    if (c.right <= c.left || c.top <= c.bottom) return false;
    out = c;
    return true;
}

}  // namespace offset
}  // namespace standin
