#include "standin/geometry/OffsetGeometry.h"
#include "standin/geometry/OffsetBands.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>

#include "geometry/CoordMath.h"
#include "standin/geometry/HugePages.h"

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

// q less its nearest point on the segment ab; `t` (when asked) says where
// that point lies, 0 at a, 1 at b.
P FromSegment(P q, P a, P b, double* t = nullptr) {
    const P ab = b - a;
    const double len2 = Dot(ab, ab);
    const double at = len2 > 0 ? std::clamp(Dot(q - a, ab) / len2, 0.0, 1.0) : 0.0;
    if (t) *t = at;
    return q - (a + at * ab);
}

// v made n long, every element `value`, its fresh memory asked for huge
// pages first: a long outline's tables take a few page faults, not
// thousands.
template <class T>
void Fresh(std::vector<T>& v, size_t n, const T& value = T()) {
    v.reserve(n);
    AdviseHugePages(v.data(), n * sizeof(T));
    v.assign(n, value);
}

// Vertices read where they lie.
struct Verts {
    const Vertex* data = nullptr;
    size_t count = 0;
    size_t size() const { return count; }
    const Vertex& operator[](size_t i) const { return data[i]; }
};

// Consecutive repeats dropped, and a closing repeat of the first point.
std::vector<Vertex> Distinct(Verts verts, bool closed) {
    std::vector<Vertex> v;
    v.reserve(verts.size());
    for (size_t i = 0; i < verts.size(); ++i)
        if (v.empty() || !(v.back().p == verts[i].p)) v.push_back(verts[i]);
    if (closed && v.size() > 1 && v.front().p == v.back().p) v.pop_back();
    return v;
}

// The same, `verts` themselves where nothing repeats (else made in `own`):
// a long outline is not copied for nothing.
Verts Distinct(Verts verts, bool closed, std::vector<Vertex>& own) {
    const size_t n = verts.size();
    bool repeats = closed && n > 1 && verts[0].p == verts[n - 1].p;
    for (size_t i = 1; i < n && !repeats; ++i) repeats = verts[i].p == verts[i - 1].p;
    if (!repeats) return verts;
    own = Distinct(verts, closed);
    return Verts{own.data(), own.size()};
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
Edge MovedEdge(const std::vector<P>& src, size_t i, double left) {
    const size_t j = (i + 1) % src.size();
    Edge e;
    e.length = Len(src[j] - src[i]);
    e.dir = (1 / e.length) * (src[j] - src[i]);
    const P shift = left * Left(e.dir);
    e.a = src[i] + shift;
    e.b = src[j] + shift;
    e.start = i;
    e.end = j;
    return e;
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

// How far the moved edge e runs along itself between its corners, over its
// length: below zero it runs backwards (its corners overshoot each other).
// `before` and `after` are its neighbours; null at an open end.
double Along(const Edge* before, const Edge& e, const Edge* after) {
    bool two = false;
    P second;
    P from = e.a;
    if (before) {
        const P s = Meet(*before, e, two, second);
        from = two ? second : s;
    }
    const P to = after ? Meet(e, *after, two, second) : e.b;
    return Dot(to - from, e.dir) / e.length;
}

// The moved edges src[i] to src[i + 1] (wrapping round when closed), i below
// `count`, that are left once those the move turns round are dropped, in
// order. Left in, a backwards edge makes a loop of the moved outline over
// its neighbours; on a finely drawn curve, where rounding noise turns short
// edges by more than their length over the distance, runs of them make
// fields of loops over loops. Round by round, every edge that runs
// backwards more than both its neighbours goes (on a tie the lower index);
// a drop changes only its neighbours' corners, so only they and theirs are
// looked at again. False when fewer edges than a shape needs are left, or
// every edge of a closed outline runs backwards (it turns inside out).
bool KeptEdges(const std::vector<P>& src, size_t count, bool closed, double left, std::vector<uint32_t>& kept) {
    constexpr uint32_t kNone = UINT32_MAX;
    constexpr double kBackwards = -1e-9;
    const size_t minEdges = closed ? 3 : 1;
    if (count < minEdges || count >= kNone) return false;
    const uint32_t m = static_cast<uint32_t>(count);
    std::vector<uint32_t> prev, next;
    Fresh(prev, m);
    Fresh(next, m);
    std::vector<double> ratio;  // below zero: runs backwards
    Fresh(ratio, m);
    std::vector<char> gone;
    Fresh(gone, m);
    for (uint32_t k = 0; k < m; ++k) {
        prev[k] = k > 0 ? k - 1 : closed ? m - 1 : kNone;
        next[k] = k + 1 < m ? k + 1 : closed ? 0 : kNone;
    }
    auto edge = [&](uint32_t k) { return MovedEdge(src, k, left); };
    auto measure = [&](uint32_t k) {
        const Edge e = edge(k);
        Edge b, a;
        if (prev[k] != kNone) b = edge(prev[k]);
        if (next[k] != kNone) a = edge(next[k]);
        const double along = Along(prev[k] != kNone ? &b : nullptr, e, next[k] != kNone ? &a : nullptr);
        ratio[k] = along < kBackwards ? along : 0.0;
    };
    std::vector<uint32_t> look;  // edges whose standing may have changed
    look.reserve(m);
    AdviseHugePages(look.data(), m * sizeof(uint32_t));
    size_t reversed = 0, alive = m;
    {
        // One pass with the edges made as the walk reaches them.
        Edge b = edge(closed ? m - 1 : 0), e = edge(0);
        for (uint32_t k = 0; k < m; ++k) {
            const bool hasAfter = next[k] != kNone;
            const Edge a = hasAfter ? edge(next[k]) : e;
            const double along = Along(prev[k] != kNone ? &b : nullptr, e, hasAfter ? &a : nullptr);
            if (along < kBackwards) {
                ratio[k] = along;
                look.push_back(k);
                ++reversed;
            }
            b = e;
            e = a;
        }
    }
    // Worse than a neighbour: the lower ratio, on a tie the lower index.
    auto worse = [&](uint32_t k, uint32_t j) { return ratio[k] < ratio[j] || (ratio[k] == ratio[j] && k < j); };
    std::vector<uint32_t> drops, touched;
    std::vector<uint32_t> seen;  // the round an edge was last listed in
    Fresh(seen, m);
    uint32_t round = 0;
    while (reversed > 0) {
        if (closed && reversed == alive) return false;
        ++round;
        drops.clear();
        for (const uint32_t k : look) {
            if (gone[k] || ratio[k] == 0 || seen[k] == round) continue;
            seen[k] = round;
            const uint32_t p = prev[k], q = next[k];
            if ((p == kNone || p == k || worse(k, p)) && (q == kNone || q == k || worse(k, q))) drops.push_back(k);
        }
        touched.clear();
        for (const uint32_t k : drops) {
            const uint32_t p = prev[k], q = next[k];
            if (p != kNone) next[p] = q;
            if (q != kNone) prev[q] = p;
            gone[k] = 1;
            --reversed;
            --alive;
            touched.push_back(p);
            touched.push_back(q);
        }
        if (alive < minEdges) return false;
        ++round;
        look.clear();
        for (const uint32_t j : touched) {
            if (j == kNone || gone[j] || seen[j] == round) continue;
            seen[j] = round;
            const bool was = ratio[j] != 0;
            measure(j);
            reversed = reversed + (ratio[j] != 0) - was;
            look.push_back(j);
            if (prev[j] != kNone) look.push_back(prev[j]);
            if (next[j] != kNone) look.push_back(next[j]);
        }
    }
    kept.clear();
    kept.reserve(alive);
    for (uint32_t k = 0; k < m; ++k)
        if (!gone[k]) kept.push_back(k);
    return true;
}

// The edges src[i] to src[i + 1] (wrapping round), i below `count`, in runs
// of consecutive edges boxed level by level (kFan runs to a box above), so a
// point is measured only against the edges in boxes that come within the
// reach of it. Consecutive edges of an outline lie together, so the boxes
// stay small and a point near the outline opens few of them, however far the
// reach.
class EdgeBoxes {
public:
    EdgeBoxes(const std::vector<P>& src, size_t count, double reach) : src_(src), count_(count), reach_(reach) {
        // A box is skipped only when it lies a unit beyond the reach: the
        // measure of an edge within it cannot round below the reach then.
        far_ = reach + 1.0;
        far2_ = far_ * far_;
        std::vector<Box> level((count + kFan - 1) / kFan);
        for (size_t b = 0; b < level.size(); ++b) {
            Box& box = level[b];
            const size_t end = std::min(count, (b + 1) * kFan);
            box.a = src[b * kFan];
            box.b = src[end % src.size()];
            for (size_t i = b * kFan; i < end; ++i) {
                box.Add(src[i]);
                box.Add(src[(i + 1) % src.size()]);
                box.r = std::max(box.r, SegmentDistance(src[i], box.a, box.b));
            }
        }
        levels_.push_back(std::move(level));
        while (levels_.back().size() > 1) {
            const std::vector<Box>& below = levels_.back();
            std::vector<Box> above((below.size() + kFan - 1) / kFan);
            for (size_t b = 0; b < above.size(); ++b) {
                const size_t first = b * kFan, last = std::min(below.size(), first + kFan) - 1;
                above[b].a = below[first].a;
                above[b].b = below[last].b;
            }
            for (size_t b = 0; b < below.size(); ++b) {
                Box& up = above[b / kFan];
                up.Add(below[b]);
                // The nearest point of a segment to a line lies at an end.
                up.r = std::max(up.r, std::max(SegmentDistance(below[b].a, up.a, up.b), SegmentDistance(below[b].b, up.a, up.b)) +
                                          below[b].r);
            }
            levels_.push_back(std::move(above));
        }
    }

    // Whether q lies nearer than the reach to one of the edges, measured by
    // the squared distance or by the distance itself.
    bool Near(P q, bool squared) const {
        return count_ > 0 && Near(q, squared, levels_.size() - 1, 0);
    }

private:
    static constexpr size_t kFan = 16;

    static double SegmentDistance2(P q, P a, P b) {
        const P off = FromSegment(q, a, b);
        return Dot(off, off);
    }
    static double SegmentDistance(P q, P a, P b) { return std::sqrt(SegmentDistance2(q, a, b)); }

    // The runs' bounding box, and the chord from the run's first point to
    // its last with how far the run strays from it: a curve drawn finely
    // lies close along its chord, far closer than its box.
    struct Box {
        double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
        P a{}, b{};
        double r = 0;
        void Add(P p) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        void Add(const Box& b) {
            x0 = std::min(x0, b.x0);
            y0 = std::min(y0, b.y0);
            x1 = std::max(x1, b.x1);
            y1 = std::max(y1, b.y1);
        }
        double Distance2(P q) const {
            const double dx = std::max({x0 - q.x, 0.0, q.x - x1}), dy = std::max({y0 - q.y, 0.0, q.y - y1});
            return dx * dx + dy * dy;
        }
    };

    bool Near(P q, bool squared, size_t level, size_t b) const {
        const Box& box = levels_[level][b];
        if (box.Distance2(q) > far2_ || SegmentDistance2(q, box.a, box.b) > (far_ + box.r) * (far_ + box.r)) return false;
        if (level > 0) {
            for (size_t c = b * kFan; c < std::min(levels_[level - 1].size(), (b + 1) * kFan); ++c)
                if (Near(q, squared, level - 1, c)) return true;
            return false;
        }
        const size_t n = src_.size();
        for (size_t i = b * kFan; i < std::min(count_, (b + 1) * kFan); ++i) {
            const P off = FromSegment(q, src_[i], src_[(i + 1) % n]);
            if (squared ? Dot(off, off) < reach_ * reach_ : Len(off) < reach_) return true;
        }
        return false;
    }

    const std::vector<P>& src_;
    size_t count_;
    double reach_, far_ = 0, far2_ = 0;
    std::vector<std::vector<Box>> levels_;  // the runs' boxes first, one box last
};

// Every vertex lies at least |d| (less a unit for the rounding) from each
// of the source's `count` edges (src[i] to src[i + 1], wrapping round).
bool FarEnough(const std::vector<P>& src, size_t count, double d, const std::vector<Vertex>& result) {
    const double reach = std::fabs(d) - 1.0;  // rounding to coordinates
    if (reach <= 0) return true;
    const EdgeBoxes grid(src, count, reach);
    for (const Vertex& x : result)
        if (grid.Near(Of(x.p), true)) return false;
    return true;
}

}  // namespace

double SignedDistance(const std::vector<Vertex>& verts, bool closed, const CoordPt& q) {
    return SignedDistance(verts.data(), verts.size(), closed, q);
}

double SignedDistance(const Vertex* verts, size_t count, bool closed, const CoordPt& qc) {
    std::vector<Vertex> own;
    const Verts v = Distinct(Verts{verts, count}, closed, own);
    const size_t n = v.size();
    if (n < 2) return 0;
    const size_t edges = closed ? n : n - 1;
    const P q = Of(qc);
    double best = std::numeric_limits<double>::infinity();
    size_t bestEdge = 0;
    double bestT = 0;
    for (size_t i = 0; i < edges; ++i) {
        double t = 0;
        const double dist = Len(FromSegment(q, Of(v[i].p), Of(v[(i + 1) % n].p), &t));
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

bool OffsetVertices(const std::vector<Vertex>& verts, bool closed, double d, std::vector<Vertex>& out) {
    return OffsetVertices(verts.data(), verts.size(), closed, d, out);
}

bool OffsetVertices(const Vertex* verts, size_t vertexCount, bool closed, double d, std::vector<Vertex>& out) {
    if (closed) {
        // One outline without holes, or none.
        std::vector<OffsetPart> parts;
        if (!OffsetRegion(verts, vertexCount, d, parts) || parts.size() != 1 || !parts[0].holes.empty()) return false;
        out = std::move(parts[0].outline);
        return true;
    }
    if (!std::isfinite(d)) return false;
    std::vector<Vertex> own;
    const Verts v = Distinct(Verts{verts, vertexCount}, closed, own);
    const size_t n = v.size();
    if (n < 2 || (closed && n < 3)) return false;

    std::vector<P> src;
    Fresh(src, n);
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
    std::vector<uint32_t> keptEdges;
    if (!KeptEdges(src, count, closed, left, keptEdges)) return false;
    std::vector<Edge> edges;
    edges.reserve(keptEdges.size());
    for (const uint32_t k : keptEdges) edges.push_back(MovedEdge(src, k, left));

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
    {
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
    std::vector<Vertex> result = Distinct(Verts{made.data(), made.size()}, closed);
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

// The corners of the moved outline by their points, the first one added
// where several share a point: a sorted table, not a node per corner.
class KeptCorners {
public:
    void Reserve(size_t n) {
        corners_.reserve(n);
        byKey_.reserve(n);
        AdviseHugePages(corners_.data(), n * sizeof(KeptCorner));
        AdviseHugePages(byKey_.data(), n * sizeof(byKey_[0]));
    }
    void Add(const KeptCorner& c) {
        byKey_.emplace_back(Key(c.v.p), corners_.size());
        corners_.push_back(c);
    }
    // Call once, after the last Add.
    void Sort() {
        std::sort(byKey_.begin(), byKey_.end());
        byKey_.erase(std::unique(byKey_.begin(), byKey_.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                     byKey_.end());
    }
    const KeptCorner* Find(const CoordPt& p) const {
        const uint64_t key = Key(p);
        auto it = std::lower_bound(byKey_.begin(), byKey_.end(), key, [](const auto& e, uint64_t k) { return e.first < k; });
        return it != byKey_.end() && it->first == key ? &corners_[it->second] : nullptr;
    }

private:
    std::vector<KeptCorner> corners_;
    std::vector<std::pair<uint64_t, size_t>> byKey_;  // by key, then by when added
};

// A ring of the union back as vertices: the corners of the moved outline
// keep their types, points where it crossed itself are plain corners. It
// runs the source's way round, from the corner of the lowest source vertex.
std::vector<Vertex> FromRing(const ClipperLib::Path& ring, const KeptCorners& kept,
                             bool reverse) {
    std::vector<Vertex> out;
    out.reserve(ring.size());
    size_t first = 0, lowest = SIZE_MAX;
    for (const ClipperLib::IntPoint& q : ring) {
        Vertex v;
        v.p = CoordPt(static_cast<int32_t>(q.X), static_cast<int32_t>(q.Y));
        if (const KeptCorner* c = kept.Find(v.p)) {
            v = c->v;
            if (c->from < lowest) lowest = c->from, first = out.size();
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

// The lowest, then leftmost, of two points: where a ring is read from.
bool Lower(const ClipperLib::IntPoint& p, const ClipperLib::IntPoint& q) { return p.Y != q.Y ? p.Y < q.Y : p.X < q.X; }

// Each ring split where it passes through a point twice, into rings that
// touch there, until no ring repeats a point. Each ring is walked from its
// lowest point met once (then the leftmost), so the split does not hang on
// where the ring happened to start; a point met again closes the loop
// walked since it was met. False when no ring repeats a point.
bool SplitTouching(std::vector<ClipperLib::Path>& rings) {
    bool split = false;
    std::vector<ClipperLib::Path> loops;
    ClipperLib::Path stack;
    // Each point of a ring named by the number of its distinct place, found
    // by sorting: the tables are the ring's size, not the largest ring's.
    std::vector<std::pair<uint64_t, size_t>> sorted;
    std::vector<size_t> place, count, onStack, stackPlace;
    constexpr size_t kOff = SIZE_MAX;
    for (ClipperLib::Path& a : rings) {
        const size_t m = a.size();
        sorted.resize(m);
        for (size_t k = 0; k < m; ++k)
            sorted[k] = {static_cast<uint64_t>(static_cast<uint32_t>(a[k].X)) << 32 | static_cast<uint32_t>(a[k].Y), k};
        std::sort(sorted.begin(), sorted.end());
        place.resize(m);
        count.clear();
        for (size_t k = 0; k < m; ++k) {
            if (k == 0 || sorted[k].first != sorted[k - 1].first) count.push_back(0);
            place[sorted[k].second] = count.size() - 1;
            ++count.back();
        }
        if (count.size() == m) continue;  // no point repeats
        size_t first = m;
        for (size_t k = 0; k < m; ++k)
            if (count[place[k]] == 1 &&
                (first == m || Lower(a[k], a[first])))
                first = k;
        if (first == m) continue;  // every point met twice: no place to start from
        split = true;
        stack.clear();
        stack.reserve(m);
        stackPlace.reserve(m);
        stackPlace.clear();
        onStack.assign(count.size(), kOff);
        for (size_t j = 0; j < m; ++j) {
            const size_t k = (first + j) % m;
            const size_t at = onStack[place[k]];
            if (at == kOff) {
                onStack[place[k]] = stack.size();
                stack.push_back(a[k]);
                stackPlace.push_back(place[k]);
                continue;
            }
            for (size_t i = at + 1; i < stack.size(); ++i) onStack[stackPlace[i]] = kOff;
            loops.emplace_back(stack.begin() + static_cast<std::ptrdiff_t>(at), stack.end());
            stack.resize(at + 1);
            stackPlace.resize(at + 1);
        }
        a = stack;
    }
    for (ClipperLib::Path& loop : loops) rings.push_back(std::move(loop));
    return split;
}

// The outline's turns round with a few points of their own: a closed ring,
// positive winding, and its union worked out band by band.
using Ring = ClipperLib::Path;
using Pt = ClipperLib::IntPoint;

struct EdgeKey {
    Pt p, q;
    bool operator==(const EdgeKey& o) const { return p == o.p && q == o.q; }
};
struct EdgeKeyHash {
    size_t operator()(const EdgeKey& k) const {
        uint64_t h = static_cast<uint64_t>(k.p.X) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<uint64_t>(k.p.Y) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
        h ^= static_cast<uint64_t>(k.q.X) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= static_cast<uint64_t>(k.q.Y) + (h << 6) + (h >> 2);
        return static_cast<size_t>(h);
    }
};

// The sign of (a - o) x (b - o), exactly.
int Turn(const Pt& o, const Pt& a, const Pt& b) {
    const __int128 c = static_cast<__int128>(a.X - o.X) * (b.Y - o.Y) - static_cast<__int128>(a.Y - o.Y) * (b.X - o.X);
    return (c > 0) - (c < 0);
}

// Whether the segments pq and uv share a point, exactly.
bool SegmentsMeet(const Pt& p, const Pt& q, const Pt& u, const Pt& v) {
    if (std::max(p.X, q.X) < std::min(u.X, v.X) || std::max(u.X, v.X) < std::min(p.X, q.X) ||
        std::max(p.Y, q.Y) < std::min(u.Y, v.Y) || std::max(u.Y, v.Y) < std::min(p.Y, q.Y))
        return false;
    const int a = Turn(p, q, u), b = Turn(p, q, v), c = Turn(u, v, p), d = Turn(u, v, q);
    if (a * b > 0 || c * d > 0) return false;
    // On one line: the boxes overlap, so they share a stretch or an end.
    return true;
}

// Whether the closed ring is simple: no edge meets another but where
// consecutive edges share their corner, no corner repeats and none turns
// straight back. Edges are checked pairwise, exactly, within the cells of a
// grid about two edges wide; false (not shown simple) where the edges crowd
// the cells too much for that to be cheap.
bool IsSimple(const Ring& ring) {
    const size_t n = ring.size();
    if (n < 3 || n >= UINT32_MAX) return false;
    double length = 0;
    ClipperLib::cInt x0 = ring[0].X, y0 = ring[0].Y;
    for (size_t i = 0; i < n; ++i) {
        const Pt &a = ring[(i + n - 1) % n], &b = ring[i], &c = ring[(i + 1) % n];
        if (b == c) return false;
        // Straight back along itself.
        const double dot = static_cast<double>(b.X - a.X) * static_cast<double>(c.X - b.X) +
                           static_cast<double>(b.Y - a.Y) * static_cast<double>(c.Y - b.Y);
        if (Turn(a, b, c) == 0 && dot < 0) return false;
        length += std::hypot(static_cast<double>(c.X - b.X), static_cast<double>(c.Y - b.Y));
        x0 = std::min(x0, b.X);
        y0 = std::min(y0, b.Y);
    }
    const double cell = std::max(1.0, 2 * length / static_cast<double>(n));
    auto at = [&](ClipperLib::cInt v, ClipperLib::cInt from) {
        return static_cast<uint64_t>(static_cast<double>(v - from) / cell);
    };
    std::vector<std::pair<uint64_t, uint32_t>> inCell;
    inCell.reserve(2 * n);
    AdviseHugePages(inCell.data(), inCell.capacity() * sizeof(inCell[0]));
    const size_t budget = 16 * n;
    for (size_t i = 0; i < n; ++i) {
        const Pt &a = ring[i], &b = ring[(i + 1) % n];
        const uint64_t cx0 = at(std::min(a.X, b.X), x0), cx1 = at(std::max(a.X, b.X), x0);
        const uint64_t cy0 = at(std::min(a.Y, b.Y), y0), cy1 = at(std::max(a.Y, b.Y), y0);
        const double cells = static_cast<double>(cx1 - cx0 + 1) * static_cast<double>(cy1 - cy0 + 1);
        if (cells > static_cast<double>(budget - std::min(budget, inCell.size()))) return false;
        for (uint64_t cx = cx0; cx <= cx1; ++cx)
            for (uint64_t cy = cy0; cy <= cy1; ++cy) inCell.emplace_back(cx << 32 | cy, static_cast<uint32_t>(i));
    }
    std::sort(inCell.begin(), inCell.end());
    size_t tests = 0;
    for (size_t g = 0; g < inCell.size();) {
        size_t e = g + 1;
        while (e < inCell.size() && inCell[e].first == inCell[g].first) ++e;
        for (size_t i = g; i < e; ++i)
            for (size_t j = i + 1; j < e; ++j) {
                const uint32_t u = inCell[i].second, v = inCell[j].second;  // u < v
                if (v == u + 1 || (u == 0 && v == n - 1)) continue;      // they share a corner
                if (++tests > budget) return false;
                if (SegmentsMeet(ring[u], ring[(u + 1) % n], ring[v], ring[(v + 1) % n])) return false;
            }
        g = e;
    }
    return true;
}

// A simple ring without its corners that lie straight on between their
// neighbours, as the union gives it.
Ring WithoutStraightCorners(const Ring& ring) {
    Ring out;
    out.reserve(ring.size());
    for (const Pt& p : ring) {
        while (out.size() >= 2 && Turn(out[out.size() - 2], out.back(), p) == 0) out.pop_back();
        out.push_back(p);
    }
    // Where the ring closes, against its start.
    size_t first = 0;
    for (bool changed = true; changed && out.size() - first >= 3;) {
        changed = false;
        if (Turn(out[out.size() - 2], out.back(), out[first]) == 0) {
            out.pop_back();
            changed = true;
        } else if (Turn(out.back(), out[first], out[first + 1]) == 0) {
            ++first;
            changed = true;
        }
    }
    out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(first));
    return out;
}

// The ring's corners within the rows lo..hi (`in`, in the ring's order),
// with every run of corners beyond those rows replaced by its first and last
// corner joined round a point further out. The run and its stand-in close a
// loop beyond the rows, so the winding within them is unchanged; no edge
// spans the rows, so a run lies on one side of them. The run's ends are kept
// with the corners that go straight on from them (`straight[i]`: the corner
// i makes no turn), which the union merges into the edge that reaches in.
Ring Banded(const Ring& ring, const std::vector<size_t>& in, const std::vector<char>& straight) {
    const size_t m = ring.size();
    Ring out;
    out.reserve(in.size() * 2);
    for (size_t j = 0; j < in.size(); ++j) {
        const size_t i = in[j];
        out.push_back(ring[i]);
        const size_t next = in[(j + 1) % in.size()];
        const size_t run = (next + m - i - 1) % m;  // corners beyond the rows
        if (run == 0) continue;
        auto at = [&](size_t t) -> const Pt& { return ring[(i + 1 + t) % m]; };
        size_t first = 0, back = run - 1;
        out.push_back(at(0));
        while (first + 1 < back && straight[(i + 1 + first) % m]) out.push_back(at(++first));
        if (run == 1) continue;
        while (back > first + 1 && straight[(i + 1 + back) % m]) --back;
        // Round a point beyond both that makes no straight line with their
        // neighbours (the union would merge such edges).
        const Pt &u = at(first), &v = at(back);
        // A run that comes back to the point it left closes on itself:
        // nothing stands in for it (and no point makes a turn with both).
        if (u == v) {
            for (size_t t = back + 1; t < run; ++t) out.push_back(at(t));
            continue;
        }
        const bool above = u.Y > ring[i].Y;
        Pt w(std::max(u.X, v.X) + 1, above ? std::max(u.Y, v.Y) + 1 : std::min(u.Y, v.Y) - 1);
        while (Turn(out[out.size() - 2], u, w) == 0 || Turn(w, v, at(back + 1)) == 0 || Turn(u, w, v) == 0)
            ++w.X;
        out.push_back(w);
        for (size_t t = back; t < run; ++t) out.push_back(at(t));
    }
    return out;
}

// The ring cut into bands of rows, each united with only its own part of
// the outline. Band b holds the rows cut[b] < y <= cut[b + 1]; its reach is
// the rows lo[b] <= y <= hi[b], and rings[b] its union within it.
struct Bands {
    const Ring& ring;
    ClipperLib::cInt tall = 0;              // the tallest edge's rise
    std::vector<size_t> byY;                // the corners by row
    std::vector<char> straight;             // whether corner i makes no turn
    std::vector<ClipperLib::cInt> cut, lo, hi;
    std::vector<std::vector<Ring>> rings;
    size_t count = 0;

    explicit Bands(const Ring& r) : ring(r) {}
    size_t Of(ClipperLib::cInt y) const {
        return static_cast<size_t>(std::lower_bound(cut.begin() + 1, cut.end(), y) - cut.begin() - 1);
    }
    bool Mine(size_t b, ClipperLib::cInt y) const { return y > cut[b] && y <= cut[b + 1]; }
};

// Band b holds the rows cut[b] < y <= cut[b + 1], an even share of the
// corners each but no fewer rows than the tallest edge. False for fewer
// than two bands.
bool CutBands(size_t bands, Bands& bs) {
    const Ring& ring = bs.ring;
    const size_t m = ring.size();
    ClipperLib::cInt y0 = ring[0].Y, y1 = ring[0].Y;
    for (size_t i = 0; i < m; ++i) {
        const Pt &a = ring[i], &b = ring[(i + 1) % m];
        bs.tall = std::max(bs.tall, std::abs(b.Y - a.Y));
        y0 = std::min(y0, a.Y);
        y1 = std::max(y1, a.Y);
    }
    bs.byY.resize(m);
    for (size_t i = 0; i < m; ++i) bs.byY[i] = i;
    std::sort(bs.byY.begin(), bs.byY.end(), [&](size_t a, size_t b) { return ring[a].Y < ring[b].Y; });
    bs.cut.assign(1, y0 - 1);
    for (size_t b = 1; b < bands; ++b) {
        const ClipperLib::cInt y = ring[bs.byY[b * m / bands]].Y;
        if (y - bs.cut.back() > bs.tall && y1 - y > bs.tall) bs.cut.push_back(y);
    }
    bs.cut.push_back(y1);
    bs.count = bs.cut.size() - 1;
    if (bs.count < 2) return false;
    bs.straight.resize(m);
    for (size_t i = 0; i < m; ++i) bs.straight[i] = Turn(ring[(i + m - 1) % m], ring[i], ring[(i + 1) % m]) == 0;
    // The stand-ins beyond a band's reach lie wholly beyond, so within it
    // the winding is the whole ring's.
    bs.lo.resize(bs.count);
    bs.hi.resize(bs.count);
    for (size_t b = 0; b < bs.count; ++b) bs.lo[b] = bs.cut[b] - bs.tall - 1, bs.hi[b] = bs.cut[b + 1] + bs.tall + 1;
    bs.rings.resize(bs.count);
    return true;
}

// Band b united within its reach, the reach grown until the band's edges
// into and out of its rows end within it.
bool Unite(Bands& bs, size_t b) {
    const Ring& ring = bs.ring;
    ClipperLib::cInt &lo = bs.lo[b], &hi = bs.hi[b];
    const ClipperLib::cInt tall = bs.tall;
    for (;;) {
        ClipperLib::Clipper clipper;
        ClipperLib::Paths paths;
        auto from = std::lower_bound(bs.byY.begin(), bs.byY.end(), lo, [&](size_t i, ClipperLib::cInt y) { return ring[i].Y < y; });
        auto to = std::upper_bound(bs.byY.begin(), bs.byY.end(), hi, [&](ClipperLib::cInt y, size_t i) { return y < ring[i].Y; });
        std::vector<size_t> in(from, to);
        std::sort(in.begin(), in.end());
        if (!clipper.AddPath(Banded(ring, in, bs.straight), ClipperLib::ptSubject, true) ||
            !clipper.Execute(ClipperLib::ctUnion, paths, ClipperLib::pftPositive, ClipperLib::pftPositive))
            return false;
        bs.rings[b] = std::move(paths);
        // Each edge into or out of the rows must end strictly within the
        // reach (a rounded crossing with a stand-in may fall on its
        // bound), and so must the edge beyond that end: whether the end
        // stays a corner or is merged away as a straight one hangs on it.
        // Else the reach grows past them, and at least twice as far as it
        // went, so that few unions follow a long run.
        ClipperLib::cInt below = lo, above = hi;
        auto reach = [&](ClipperLib::cInt y) {
            if (y <= lo) below = std::min(below, y - tall - 1);
            else if (y >= hi) above = std::max(above, y + tall + 1);
        };
        for (const Ring& p : bs.rings[b])
            for (size_t i = 0, n = p.size(); i < n; ++i) {
                const Pt &a = p[(i + n - 1) % n], &q = p[i];
                if (bs.Mine(b, a.Y) == bs.Mine(b, q.Y)) continue;
                const bool out = bs.Mine(b, a.Y);
                reach(out ? q.Y : a.Y);
                reach(out ? p[(i + 1) % n].Y : p[(i + n - 2) % n].Y);
            }
        if (below == lo && above == hi) return true;
        if (below < lo) lo = std::min(below, bs.cut[b] - 2 * (bs.cut[b] - lo));
        if (above > hi) hi = std::max(above, bs.cut[b + 1] + 2 * (hi - bs.cut[b + 1]));
    }
}

// Where an edge entering a band's rows from outside leads: a corner of one
// of the band's rings.
struct Entry {
    size_t ring, at;
};
using Entries = std::unordered_map<EdgeKey, Entry, EdgeKeyHash>;

// Per band, the edges that enter its rows from outside, and the number of
// corners of the bands' rings within their own rows. False where two rings
// enter along one edge: the walk has no way to tell them apart, however far
// the bands reach.
bool EntriesOf(const Bands& bs, std::vector<Entries>& entries, size_t& own) {
    entries.resize(bs.count);
    own = 0;
    for (size_t b = 0; b < bs.count; ++b)
        for (size_t r = 0; r < bs.rings[b].size(); ++r) {
            const Ring& p = bs.rings[b][r];
            for (size_t i = 0, n = p.size(); i < n; ++i) {
                const Pt &a = p[(i + n - 1) % n], &q = p[i];
                const bool in = bs.Mine(b, q.Y);
                own += in;
                if (in && !bs.Mine(b, a.Y) && !entries[b].emplace(EdgeKey{a, q}, Entry{r, i}).second) return false;
            }
        }
    return true;
}

// The ring from its lowest point (then leftmost), as the bands found it
// wherever: the passes after take a ring from where it starts.
Ring FromLowest(const Ring& joined) {
    const auto low = std::min_element(joined.begin(), joined.end(), [](const Pt& a, const Pt& c) {
        return a.Y != c.Y ? a.Y < c.Y : a.X < c.X;
    });
    Ring found;
    found.reserve(joined.size());
    found.insert(found.end(), low, joined.end());
    found.insert(found.end(), joined.begin(), low);
    return found;
}

// Each band's own corners, walked round; an edge out of the band's rows
// carries on in the band it enters. False where the bands do not fit,
// with the bands at fault marked in `suspect` where a wider reach may
// mend it.
bool Join(const Bands& bs, std::vector<char>& suspect, std::vector<Ring>& out) {
    const size_t count = bs.count;
    const auto& rings = bs.rings;
    std::vector<Entries> entries;
    size_t own = 0;
    if (!EntriesOf(bs, entries, own)) return false;
    std::vector<std::vector<std::vector<char>>> seen(count);
    for (size_t b = 0; b < count; ++b) {
        seen[b].resize(rings[b].size());
        for (size_t r = 0; r < rings[b].size(); ++r) seen[b][r].assign(rings[b][r].size(), 0);
    }
    std::vector<Ring> result;
    size_t walked = 0;
    Ring joined;  // one buffer for the walks: each ring is then stored at its size
    for (size_t b0 = 0; b0 < count; ++b0)
        for (size_t r0 = 0; r0 < rings[b0].size(); ++r0)
            for (size_t i0 = 0; i0 < rings[b0][r0].size(); ++i0) {
                if (seen[b0][r0][i0] || !bs.Mine(b0, rings[b0][r0][i0].Y)) continue;
                joined.clear();
                size_t b = b0, r = r0, i = i0;
                while (!seen[b][r][i]) {
                    seen[b][r][i] = 1;
                    const Ring& p = rings[b][r];
                    joined.push_back(p[i]);
                    ++walked;
                    const Pt& q = p[(i + 1) % p.size()];
                    if (bs.Mine(b, q.Y)) {
                        i = (i + 1) % p.size();
                        continue;
                    }
                    const size_t nb = bs.Of(q.Y);
                    auto it = entries[nb].find(EdgeKey{p[i], q});
                    if (it == entries[nb].end()) {
                        suspect[b] = suspect[nb] = 1;
                        return false;
                    }
                    b = nb;
                    r = it->second.ring;
                    i = it->second.at;
                }
                if (b != b0 || r != r0 || i != i0) {
                    suspect[b] = suspect[b0] = 1;
                    return false;
                }
                result.push_back(FromLowest(joined));
            }
    if (walked != own) {
        // Corners no walk reached: their bands are at fault.
        for (size_t b = 0; b < count; ++b)
            for (size_t r = 0; r < rings[b].size(); ++r)
                for (size_t i = 0; i < rings[b][r].size(); ++i)
                    if (!seen[b][r][i] && bs.Mine(b, rings[b][r][i].Y)) suspect[b] = 1;
        return false;
    }
    out = std::move(result);
    return true;
}

// The rings of the positive-winding union of `ring`, not strictly simple,
// worked out in `bands` bands of rows, each with only its own part of the
// outline, and joined again along the edges that cross from one band into
// the next. A band holds the corners within its reach, at first its rows and
// the tallest edge either side, so an edge that crosses out of the rows is
// whole in it; beyond the reach the outline is stood in for, and the band's
// union is the whole one's only within the reach. The union merges a
// straight run of corners into one edge, which may end beyond the reach,
// where only edges the band does not hold tell where: the band then reaches
// past that end and is united again. Where two bands still disagree on an
// edge between them, both reach twice as far and are united again, a few
// times; false when they do not fit then, and the caller takes the union in
// one piece.
bool BandedUnion(const Ring& ring, size_t bands, std::vector<Ring>& out) {
    Bands bs(ring);
    if (!CutBands(bands, bs)) return false;
    for (size_t b = 0; b < bs.count; ++b)
        if (!Unite(bs, b)) return false;
    std::vector<char> suspect(bs.count);
    constexpr int kRetries = 3;
    for (int retry = 0;; ++retry) {
        std::fill(suspect.begin(), suspect.end(), 0);
        if (Join(bs, suspect, out)) return true;
        if (retry == kRetries || std::find(suspect.begin(), suspect.end(), 1) == suspect.end()) return false;
        for (size_t b = 0; b < bs.count; ++b) {
            if (!suspect[b]) continue;
            bs.lo[b] = bs.cut[b] - 2 * (bs.cut[b] - bs.lo[b]);
            bs.hi[b] = bs.cut[b + 1] + 2 * (bs.hi[b] - bs.cut[b + 1]);
            if (!Unite(bs, b)) return false;
        }
    }
}

// Items holding rings put in an order that hangs only on the rings: by each
// ring's lowest (then leftmost) point, then corner by corner.
template <class T, class RingOf>
void InRingOrder(std::vector<T>& items, RingOf ringOf) {
    auto lower = [](const CoordPt& a, const CoordPt& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; };
    std::vector<std::pair<CoordPt, size_t>> keys;
    keys.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const std::vector<Vertex>& r = ringOf(items[i]);
        CoordPt low = r.empty() ? CoordPt() : r[0].p;
        for (const Vertex& x : r)
            if (lower(x.p, low)) low = x.p;
        keys.emplace_back(low, i);
    }
    std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        if (!(a.first == b.first)) return lower(a.first, b.first);
        const std::vector<Vertex>&ra = ringOf(items[a.second]), &rb = ringOf(items[b.second]);
        return std::lexicographical_compare(ra.begin(), ra.end(), rb.begin(), rb.end(), [&](const Vertex& u, const Vertex& w) {
            if (!(u.p == w.p)) return lower(u.p, w.p);
            return u.type != w.type ? u.type < w.type : u.radius < w.radius;
        });
    });
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (const auto& k : keys) sorted.push_back(std::move(items[k.second]));
    items = std::move(sorted);
}

// Twice the signed area of a ring, exactly: a ring as wide as the
// coordinates passes 2^64.
__int128 TwiceAreaOf(const Ring& ring) {
    __int128 a = 0;
    for (size_t i = 0, n = ring.size(); i < n; ++i) {
        const Pt &p = ring[i], &q = ring[(i + 1) % n];
        a += static_cast<__int128>(p.X) * q.Y - static_cast<__int128>(p.Y) * q.X;
    }
    return a;
}

// An edge of a ring by where it starts: a long outline has a million of them.
struct RingEdge {
    uint32_t ring, at;
};

const Pt& From(const std::vector<Ring>& rings, const RingEdge& e) { return rings[e.ring][e.at]; }
const Pt& To(const std::vector<Ring>& rings, const RingEdge& e) {
    const Ring& ring = rings[e.ring];
    return ring[e.at + 1 == ring.size() ? 0 : e.at + 1];
}

// The rings' edges that half-unit rows cross, listed by the rows of units
// they span, in slabs of rows: slab s lists listed[start[s]..start[s+1]).
struct Slabs {
    std::vector<RingEdge> edges;
    ClipperLib::cInt y0 = std::numeric_limits<ClipperLib::cInt>::max(), y1 = std::numeric_limits<ClipperLib::cInt>::min();
    size_t count = 0;
    double height = 1;
    std::vector<size_t> start, listed;
    size_t Of(double y) const {
        return std::min(count - 1, static_cast<size_t>(std::max(0.0, (y - static_cast<double>(y0)) / height)));
    }
};

// No edges, and no slabs, where no row crosses the rings.
Slabs SlabsOf(const std::vector<Ring>& rings) {
    Slabs sl;
    size_t corners = 0;
    for (const Ring& ring : rings) corners += ring.size();
    sl.edges.reserve(corners);
    for (size_t r = 0; r < rings.size(); ++r)
        for (size_t i = 0, n = rings[r].size(); i < n; ++i) {
            const Pt &a = rings[r][i], &b = rings[r][(i + 1) % n];
            if (a.Y == b.Y) continue;  // no half-unit row crosses it
            sl.edges.push_back(RingEdge{static_cast<uint32_t>(r), static_cast<uint32_t>(i)});
            sl.y0 = std::min(sl.y0, a.Y);
            sl.y1 = std::max(sl.y1, a.Y);
        }
    if (sl.edges.empty()) return sl;
    sl.count = std::max<size_t>(1, sl.edges.size() / 16);
    sl.height = std::max(1.0, static_cast<double>(sl.y1 - sl.y0) / static_cast<double>(sl.count));
    sl.start.assign(sl.count + 1, 0);
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<size_t> fill;
        if (pass == 1) {
            for (size_t s = 1; s <= sl.count; ++s) sl.start[s] += sl.start[s - 1];
            sl.listed.resize(sl.start.back());
            fill.assign(sl.start.begin(), sl.start.end() - 1);
        }
        for (size_t e = 0; e < sl.edges.size(); ++e) {
            const ClipperLib::cInt ay = From(rings, sl.edges[e]).Y, by = To(rings, sl.edges[e]).Y;
            const double lo = static_cast<double>(std::min(ay, by));
            const double hi = static_cast<double>(std::max(ay, by));
            for (size_t s = sl.Of(lo); s <= sl.Of(hi); ++s) {
                if (pass == 0) ++sl.start[s + 1];
                else sl.listed[fill[s]++] = e;
            }
        }
    }
    return sl;
}

// Where an edge crosses the row y + 1/2, exactly: rings that meet there
// give equal crossings, which rounding must not put in either order.
struct Crossing {
    __int128 num;
    __int128 den;  // > 0
};
Crossing CrossAt(const Pt& a, const Pt& b, ClipperLib::cInt y) {
    const __int128 dy = b.Y - a.Y;
    Crossing c{2 * static_cast<__int128>(a.X) * dy + static_cast<__int128>(2 * (y - a.Y) + 1) * (b.X - a.X), 2 * dy};
    if (c.den < 0) c.num = -c.num, c.den = -c.den;
    return c;
}
bool Before(const Crossing& p, const Crossing& q) { return p.num * q.den < q.num * p.den; }
bool Crosses(const Pt& a, const Pt& b, ClipperLib::cInt y) { return std::min(a.Y, b.Y) <= y && std::max(a.Y, b.Y) > y; }

// Each ring's lowest (then leftmost) corner, kind and size.
struct RingFacts {
    std::vector<Pt> lowest;
    std::vector<__int128> size;
    std::vector<char> outline;
};

RingFacts FactsOf(const std::vector<Ring>& rings) {
    const size_t count = rings.size();
    RingFacts f;
    f.lowest.resize(count);
    f.size.resize(count);
    f.outline.resize(count);
    for (size_t r = 0; r < count; ++r) {
        const __int128 a = TwiceAreaOf(rings[r]);
        f.outline[r] = a > 0;
        f.size[r] = a < 0 ? -a : a;
        if (rings[r].empty()) continue;
        f.lowest[r] = rings[r][0];
        for (const Pt& p : rings[r])
            if (Lower(p, f.lowest[r])) f.lowest[r] = p;
    }
    return f;
}

// The leftmost crossing of the ring with the row y + 1/2; false for none.
bool LeftmostCrossing(const Ring& ring, ClipperLib::cInt y, Crossing& x) {
    bool have = false;
    for (size_t i = 0, n = ring.size(); i < n; ++i) {
        const Pt &a = ring[i], &b = ring[(i + 1) % n];
        if (a.Y == b.Y || !Crosses(a, b, y)) continue;
        const Crossing c = CrossAt(a, b, y);
        if (!have || Before(c, x)) x = c, have = true;
    }
    return have;
}

// Ring r's parent: the smallest ring of the other kind, larger than r, of
// those with an odd number of edges crossing the row y + 1/2 left of x.
// `odd` (all clear, and left so) and `met` are the caller's, kept from ring
// to ring.
long Enclosing(const std::vector<Ring>& rings, const Slabs& sl, const RingFacts& f, size_t r, ClipperLib::cInt y,
               const Crossing& x, std::vector<char>& odd, std::vector<size_t>& met) {
    const size_t s = sl.Of(static_cast<double>(y) + 0.5);
    met.clear();
    for (size_t k = sl.start[s]; k < sl.start[s + 1]; ++k) {
        const RingEdge& e = sl.edges[sl.listed[k]];
        if (e.ring == r || f.outline[e.ring] == f.outline[r] || f.size[e.ring] <= f.size[r]) continue;
        const Pt &a = From(rings, e), &b = To(rings, e);
        if (!Crosses(a, b, y) || !Before(CrossAt(a, b, y), x)) continue;
        if (!odd[e.ring]) met.push_back(e.ring);
        odd[e.ring] ^= 1;
    }
    long best = -1;
    for (size_t m : met) {
        if (odd[m]) {
            const size_t b = static_cast<size_t>(best);
            if (best < 0 || f.size[m] < f.size[b] || (f.size[m] == f.size[b] && Lower(f.lowest[m], f.lowest[b])))
                best = static_cast<long>(m);
        }
        odd[m] = 0;
    }
    return best;
}

// The nesting of a union's rings (outlines counter-clockwise, holes
// clockwise, the filled side on the left of each edge; rings may touch, and
// slivers the rounding made may lie over their neighbours): each hole's
// parent is the outline round it, each outline's parent the hole it stands
// in (-1 for none). Found along a row half a unit above a ring's lowest
// corner, whatever order the rings come in.
std::vector<long> Nesting(const std::vector<Ring>& rings) {
    const size_t count = rings.size();
    const Slabs slabs = SlabsOf(rings);
    std::vector<long> parent(count, -1);
    if (slabs.edges.empty()) return parent;
    const RingFacts facts = FactsOf(rings);
    // The ring's parent is the smallest ring of the other kind round the
    // point just left of the ring, and larger than the ring: the rounding of
    // the union lays sliver rings over their neighbours where mitres
    // overshoot, so the nearest edge, or the nearest ring round the point,
    // may belong to a sliver that cannot hold the ring. A ring holds the
    // point when an odd number of its edges cross the row to its left.
    std::vector<char> odd(count, 0);
    std::vector<size_t> met;
    for (size_t r = 0; r < count; ++r) {
        if (rings[r].size() < 3) continue;
        const ClipperLib::cInt y = facts.lowest[r].Y;
        Crossing x{0, 1};
        if (!LeftmostCrossing(rings[r], y, x)) continue;
        parent[r] = Enclosing(rings, slabs, facts, r, y, x, odd, met);
    }
    return parent;
}

// The moved outline, every corner where its neighbouring moved edges
// meet (two points where they run back on each other), counter-clockwise
// for the union, without the edges the move turns round. `kept` holds its
// corners with the source vertices they stand for.
bool MovedRing(Verts v, const std::vector<P>& src, size_t n, double left, bool clockwise, Ring& ring,
               KeptCorners& kept) {
    std::vector<uint32_t> keptEdges;
    if (!KeptEdges(src, n, true, left, keptEdges)) return false;
    ring.reserve(n + n / 8);
    AdviseHugePages(ring.data(), ring.capacity() * sizeof(ring[0]));
    kept.Reserve(n + n / 8);
    auto add = [&](P p, size_t k, double turn) {
        Vertex x;
        if (!MovedVertex(p, v[k], turn, left, x)) return false;
        if (!ring.empty() && ring.back().X == x.p.x && ring.back().Y == x.p.y) return true;
        ring.emplace_back(x.p.x, x.p.y);
        kept.Add(KeptCorner{x, k});
        return true;
    };
    // Each edge made as the walk reaches it, the one before it kept: a
    // long outline's edges are never all held at once. A corner stands for
    // the source vertex that opens its edge.
    Edge e = MovedEdge(src, keptEdges.back(), left);
    for (const size_t k : keptEdges) {
        const Edge f = MovedEdge(src, k, left);
        bool two = false;
        P second;
        const P p = Meet(e, f, two, second);
        const double turn = Cross(e.dir, f.dir);
        if (!add(p, k, turn)) return false;
        if (two && !add(second, k, turn)) return false;
        e = f;
    }
    kept.Sort();
    if (clockwise) std::reverse(ring.begin(), ring.end());
    return true;
}

// The union of the moved outline, as rings with their nesting. Rings that
// touch themselves are split at the touching points (the strictly simple
// output). Clipper's pass for that compares every pair of points of a ring,
// which a long outline cannot afford: there the plain union's rings are
// split where they pass a point twice, and nested again. The two differ
// only in where a crossing rounds to.
bool UnitedRings(const Ring& ring, bool banded, Rings& rings) {
    const bool longRing = ring.size() > kStrictlySimpleLimit;
    if (IsSimple(ring) && ClipperLib::Area(ring) > 0) {
        // Its own union: nothing crosses, nothing to split or nest.
        rings.path.push_back(WithoutStraightCorners(ring));
        rings.parent.push_back(-1);
    } else if (banded && BandedUnion(ring, ring.size() / kBandCorners, rings.path)) {
        SplitTouching(rings.path);
        rings.parent = Nesting(rings.path);
    } else {
        ClipperLib::PolyTree tree;
        if (!Union(ring, !longRing, tree)) return false;
        rings = FromTree(tree);
        if (longRing && SplitTouching(rings.path)) rings.parent = Nesting(rings.path);
    }
    return true;
}

// Outer rings with their holes; islands inside a hole are parts again.
// Points the outline only passes straight through (where it ran into a
// closed gap and out again) are dropped.
std::vector<OffsetPart> PartsOf(const Rings& rings, const KeptCorners& kept, bool clockwise) {
    std::vector<std::vector<size_t>> childs(rings.path.size());
    std::vector<size_t> outers;
    for (size_t i = 0; i < rings.path.size(); ++i) {
        if (rings.parent[i] < 0) outers.push_back(i);
        else childs[static_cast<size_t>(rings.parent[i])].push_back(i);
    }
    // Cleaned from the ring's lowest (then leftmost) point: what the clean
    // drops hangs on where it starts, which the union leaves to chance.
    auto cleaned = [](ClipperLib::Path ring) {
        std::rotate(ring.begin(), std::min_element(ring.begin(), ring.end(), Lower), ring.end());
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
    return parts;
}

// A part turned inside out (a square shrunk past its middle comes round
// the same way) is no offset: its corners lie nearer the source than |d|.
// A few corners of each part are measured against the edges near them.
void DropTurnedOver(const std::vector<P>& src, size_t n, double d, std::vector<OffsetPart>& parts) {
    const double reach = std::fabs(d) - 1.0;  // rounding to coordinates
    if (reach <= 0) return;
    const EdgeBoxes grid(src, n, reach);
    auto turnedOver = [&](const std::vector<Vertex>& ring) {
        const size_t step = std::max<size_t>(1, ring.size() / 8);
        for (size_t i = 0; i < ring.size(); i += step)
            if (grid.Near(Of(ring[i].p), false)) return true;
        return false;
    };
    parts.erase(std::remove_if(parts.begin(), parts.end(),
                               [&](const OffsetPart& part) { return turnedOver(part.outline); }),
                parts.end());
}

}  // namespace

bool UnionInBands(const ClipperLib::Path& ring, size_t bands, std::vector<ClipperLib::Path>& out) {
    return BandedUnion(ring, bands, out);
}

std::vector<long> NestingOf(const std::vector<ClipperLib::Path>& rings) { return Nesting(rings); }

bool OffsetRegion(const std::vector<Vertex>& verts, double d, std::vector<OffsetPart>& out) {
    return OffsetRegion(verts.data(), verts.size(), d, out);
}

bool OffsetRegion(const Vertex* verts, size_t count, double d, std::vector<OffsetPart>& out) {
    if (!std::isfinite(d)) return false;
    std::vector<Vertex> own;
    const Verts v = Distinct(Verts{verts, count}, true, own);
    const size_t n = v.size();
    if (n < 3) return false;
    std::vector<P> src;
    Fresh(src, n);
    for (size_t i = 0; i < n; ++i) src[i] = Of(v[i].p);
    const double area = TwiceArea(src);
    if (area == 0) return false;
    // Outside is on the right of a counter-clockwise outline.
    const double left = area > 0 ? -d : d;
    const bool clockwise = area < 0;

    Ring ring;
    KeptCorners kept;
    if (!MovedRing(v, src, n, left, clockwise, ring, kept)) return false;
    const bool banded = ring.size() >= kBandedLimit;
    Rings rings;
    if (!UnitedRings(ring, banded, rings)) return false;
    std::vector<OffsetPart> parts = PartsOf(rings, kept, clockwise);
    DropTurnedOver(src, n, d, parts);
    if (parts.empty()) return false;
    if (banded) {
        for (OffsetPart& part : parts)
            InRingOrder(part.holes, [](const std::vector<Vertex>& h) -> const std::vector<Vertex>& { return h; });
        InRingOrder(parts, [](const OffsetPart& p) -> const std::vector<Vertex>& { return p.outline; });
    }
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
