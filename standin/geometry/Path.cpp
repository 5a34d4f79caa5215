#include "standin/geometry/Path.h"

#include <algorithm>
#include <cmath>

#include "geometry/CoordMath.h"

namespace standin {

namespace {

const double kTwoPi = 2 * kPi;
const double kEps = 1e-9;         // fractions along a part
const double kSamePoint = 1e-6;   // drawing units
const double kShortest = 0.5;     // a piece shorter than this would round away
const double kChordError = 0.25;  // drawing units, elliptical arcs as chords

double Cross(const XCoordPt& a, const XCoordPt& b) { return a.x * b.y - a.y * b.x; }
double Dist(const XCoordPt& a, const XCoordPt& b) { return (a - b).Length(); }
XCoordPt ToX(const CoordPt& p) { return XCoordPt(p.x, p.y); }
XCoordPt Dir(double t) { return XCoordPt(std::cos(t), std::sin(t)); }

// Fraction along an arc part of the ellipse angle t, or -1 when outside.
double ArcFraction(const PathPart& a, double t) {
    double span = std::fabs(a.dt);
    if (span <= 0) return -1;
    double d = (a.dt >= 0 ? t - a.t0 : a.t0 - t);
    d = std::fmod(d, kTwoPi);
    if (d < 0) d += kTwoPi;
    double u = d / span;
    if (u <= 1 + kEps) return std::min(u, 1.0);
    if ((kTwoPi - d) / span <= kEps) return 0;  // just before the start
    return -1;
}

double EllipseAngle(const PathPart& a, const XCoordPt& p) {
    return std::atan2((p.y - a.c.y) / a.ry, (p.x - a.c.x) / a.rx);
}

bool SameEllipse(const PathPart& p, const PathPart& q) {
    return Dist(p.c, q.c) < kSamePoint && std::fabs(p.rx - q.rx) < kSamePoint && std::fabs(p.ry - q.ry) < kSamePoint;
}

// Fraction along part p of a point known to lie on its line or ellipse.
double FractionOf(const PathPart& p, const XCoordPt& pt) {
    if (p.kind == PathPart::Arc) return ArcFraction(p, EllipseAngle(p, pt));
    XCoordPt r = p.b - p.a;
    double u = DotProduct(pt - p.a, r) / DotProduct(r, r);
    return (u >= -kEps && u <= 1 + kEps) ? std::clamp(u, 0.0, 1.0) : -1;
}

// Line parameters (along a -> b, unbounded) where it meets q's whole ellipse.
std::vector<double> LineEllipse(const XCoordPt& a, const XCoordPt& b, const PathPart& q) {
    double x0 = (a.x - q.c.x) / q.rx, y0 = (a.y - q.c.y) / q.ry;
    double dx = (b.x - a.x) / q.rx, dy = (b.y - a.y) / q.ry;
    double A = dx * dx + dy * dy, B = 2 * (x0 * dx + y0 * dy), C = x0 * x0 + y0 * y0 - 1;
    std::vector<double> out;
    if (A <= 0) return out;
    double disc = B * B - 4 * A * C;
    if (disc < -kEps * B * B) return out;
    if (disc <= 0) {
        out.push_back(-B / (2 * A));  // touching
        return out;
    }
    double sq = std::sqrt(disc);
    // The stable form of the two roots.
    double qq = -0.5 * (B + (B >= 0 ? sq : -sq));
    out.push_back(qq / A);
    if (qq != 0) out.push_back(C / qq);
    return out;
}

void SegmentSegment(const PathPart& p, const PathPart& q, std::vector<double>& us) {
    XCoordPt r = p.b - p.a, s = q.b - q.a, ca = q.a - p.a;
    double denom = Cross(r, s);
    double rl = r.Length(), sl = s.Length();
    if (rl <= 0 || sl <= 0) return;
    if (std::fabs(denom) <= kEps * rl * sl) {
        if (std::fabs(Cross(ca, r)) / rl > kSamePoint) return;  // parallel, apart
        for (const XCoordPt& e : {q.a, q.b}) {
            double u = FractionOf(p, e);
            if (u >= 0) us.push_back(u);
        }
        return;
    }
    double u = Cross(ca, s) / denom, v = Cross(ca, r) / denom;
    if (u >= -kEps && u <= 1 + kEps && v >= -kEps && v <= 1 + kEps) us.push_back(std::clamp(u, 0.0, 1.0));
}

void SegmentArc(const PathPart& seg, const PathPart& arc, bool segIsClicked, std::vector<double>& us) {
    for (double l : LineEllipse(seg.a, seg.b, arc)) {
        if (l < -kEps || l > 1 + kEps) continue;
        l = std::clamp(l, 0.0, 1.0);
        XCoordPt pt = seg.At(l);
        double onArc = ArcFraction(arc, EllipseAngle(arc, pt));
        if (onArc < 0) continue;
        us.push_back(segIsClicked ? l : onArc);
    }
}

void ArcArc(const PathPart& p, const PathPart& q, std::vector<double>& us) {
    if (SameEllipse(p, q)) {
        for (double qu : {0.0, 1.0}) {
            double u = ArcFraction(p, q.t0 + qu * q.dt);
            if (u >= 0) us.push_back(u);
        }
        return;
    }
    std::vector<XCoordPt> pts;
    if (p.Circular() && q.Circular()) {
        double d = Dist(p.c, q.c), r1 = p.rx, r2 = q.rx;
        if (d <= 0 || d > r1 + r2 + kSamePoint || d < std::fabs(r1 - r2) - kSamePoint) return;
        double along = (d * d + r1 * r1 - r2 * r2) / (2 * d);
        double h = std::sqrt(std::max(0.0, r1 * r1 - along * along));
        XCoordPt e = (q.c - p.c) * (1 / d), n(-e.y, e.x);
        XCoordPt m = p.c + e * along;
        pts.push_back(m + n * h);
        if (h > 0) pts.push_back(m - n * h);
    } else {
        // No closed form worth having: walk p and bisect each sign change of
        // q's ellipse equation. Touching without crossing is not found.
        auto f = [&](double t) {
            double x = (p.c.x + p.rx * std::cos(t) - q.c.x) / q.rx;
            double y = (p.c.y + p.ry * std::sin(t) - q.c.y) / q.ry;
            return x * x + y * y - 1;
        };
        int n = std::max(16, static_cast<int>(std::ceil(std::fabs(p.dt) / (kPi / 360))));
        double tPrev = p.t0, fPrev = f(tPrev);
        for (int i = 1; i <= n; ++i) {
            double t = p.t0 + p.dt * i / n, ft = f(t);
            if (fPrev == 0) pts.push_back(p.At(static_cast<double>(i - 1) / n));
            if ((fPrev < 0 && ft > 0) || (fPrev > 0 && ft < 0)) {
                double lo = tPrev, hi = t, flo = fPrev;
                for (int k = 0; k < 200 && lo != hi; ++k) {
                    double mid = 0.5 * (lo + hi), fm = f(mid);
                    if (mid == lo || mid == hi) break;
                    if ((fm < 0) == (flo < 0)) { lo = mid; flo = fm; } else { hi = mid; }
                }
                double t1 = 0.5 * (lo + hi);
                pts.push_back(p.c + XCoordPt(p.rx * std::cos(t1), p.ry * std::sin(t1)));
            }
            if (i == n && ft == 0) pts.push_back(p.At(1));
            tPrev = t;
            fPrev = ft;
        }
    }
    for (const XCoordPt& pt : pts) {
        if (ArcFraction(q, EllipseAngle(q, pt)) < 0) continue;
        double u = ArcFraction(p, EllipseAngle(p, pt));
        if (u >= 0) us.push_back(u);
    }
}

// Fractions along p where q meets it.
std::vector<double> Meet(const PathPart& p, const PathPart& q) {
    std::vector<double> us;
    if (p.kind == PathPart::Segment && q.kind == PathPart::Segment) SegmentSegment(p, q, us);
    else if (p.kind == PathPart::Segment) SegmentArc(p, q, true, us);
    else if (q.kind == PathPart::Segment) SegmentArc(q, p, false, us);
    else ArcArc(p, q, us);
    return us;
}

double PartLength(const PathPart& p, double u0, double u1) {
    if (p.kind == PathPart::Segment) return Dist(p.a, p.b) * (u1 - u0);
    if (p.Circular()) return p.rx * std::fabs(p.dt) * (u1 - u0);
    const int n = 64;
    double len = 0;
    XCoordPt prev = p.At(u0);
    for (int i = 1; i <= n; ++i) {
        XCoordPt cur = p.At(u0 + (u1 - u0) * i / n);
        len += Dist(prev, cur);
        prev = cur;
    }
    return len;
}

// ------------------------------------------------------------ outlines

struct Fillet {
    bool on = false;
    double t = 0;  // tangent length wanted, then granted
    double theta = 0;
    XCoordPt e1{0, 0}, e2{0, 0};  // unit vectors to the previous and next vertex
    bool left = false;            // the outline turns ccw here
};

// A vertex of type 2 is a point the outline passes through: the arc through
// it and its two neighbours. An open outline's ends are plain corners.
const int16_t kVertexThrough = kVertexCubic;

bool Through(const std::vector<Vertex>& w, size_t j, bool closed) {
    return w[j].type == kVertexThrough && (closed || (j != 0 && j + 1 != w.size()));
}

// The circular arc from a through m to b; two segments when they lie on a line.
void ArcThrough(Path& path, const XCoordPt& a, const XCoordPt& m, const XCoordPt& b) {
    const double d = 2 * (a.x * (m.y - b.y) + m.x * (b.y - a.y) + b.x * (a.y - m.y));
    const double scale = std::max({Dist(a, m), Dist(m, b), Dist(a, b), 1.0});
    if (std::abs(d) <= 1e-9 * scale * scale) {
        if (Dist(a, m) > kSamePoint) path.parts.push_back(PathPart::Line(a, m));
        if (Dist(m, b) > kSamePoint) path.parts.push_back(PathPart::Line(m, b));
        return;
    }
    const double a2 = a.x * a.x + a.y * a.y, m2 = m.x * m.x + m.y * m.y, b2 = b.x * b.x + b.y * b.y;
    const XCoordPt c((a2 * (m.y - b.y) + m2 * (b.y - a.y) + b2 * (a.y - m.y)) / d,
                     (a2 * (b.x - m.x) + m2 * (a.x - b.x) + b2 * (m.x - a.x)) / d);
    const double r = Dist(c, a);
    const double t0 = std::atan2(a.y - c.y, a.x - c.x);
    auto ccw = [&](const XCoordPt& p) {  // the angle from a to p, counter-clockwise, in [0, 2 pi)
        double t = std::atan2(p.y - c.y, p.x - c.x) - t0;
        while (t < 0) t += 2 * kPi;
        return t;
    };
    const double tm = ccw(m), tb = ccw(b);
    path.parts.push_back(PathPart::Ellipse(c, r, r, t0, tm < tb ? tb : tb - 2 * kPi));
}

}  // namespace

namespace {

// One quadratic span, in as many segments as keep it within a quarter unit
// of the curve (the chord's error falls with the square of the count).
void AddQuad(Path& path, const XCoordPt& a, const XCoordPt& c, const XCoordPt& b) {
    const double bulge = Dist(a + b, c * 2) / 4;
    const int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(bulge / 0.25))), 1, 256);
    QuadSpan span;
    span.first = path.parts.size();
    span.ctrl = c;
    span.end = b;
    XCoordPt prev = a;
    for (int i = 1; i <= n; ++i) {
        const double u = static_cast<double>(i) / n, v = 1 - u;
        XCoordPt cur = i == n ? b : a * (v * v) + c * (2 * u * v) + b * (u * u);
        if (Dist(prev, cur) > kSamePoint) path.parts.push_back(PathPart::Line(prev, cur));
        prev = cur;
    }
    span.count = path.parts.size() - span.first;
    if (span.count) path.quads.push_back(span);
}

// Control points between corners: a quadratic B-spline with a corner implied
// between two control points. An open outline's ends are corners whatever
// their type.
Path QuadPolyPath(const std::vector<Vertex>& w, bool closed) {
    Path path;
    path.closed = closed;
    const size_t n = w.size();
    auto P = [&](size_t i) { return ToX(w[i % n].p); };
    auto control = [&](size_t i) { return w[i % n].type == kVertexBezier; };
    size_t s = 0;
    XCoordPt start = P(0);
    if (closed) {
        while (s < n && control(s)) ++s;
        if (s == n) start = (P(n - 1) + P(0)) * 0.5;  // all control points
        else start = P(s);
    }
    XCoordPt cur = start, ctl(0, 0);
    bool pending = false;
    auto toCorner = [&](const XCoordPt& q) {
        if (pending) AddQuad(path, cur, ctl, q);
        else if (Dist(cur, q) > kSamePoint) path.parts.push_back(PathPart::Line(cur, q));
        cur = q;
        pending = false;
    };
    const size_t steps = closed ? n : n - 1;
    for (size_t k = 1; k <= steps; ++k) {
        const size_t i = (s == n ? k - 1 : s + k);
        const bool atStart = closed && (s == n ? k == n + 1 : i % n == s);
        if (atStart || (!closed && k == steps) || !control(i)) {
            toCorner(P(i));
            continue;
        }
        if (pending) {
            XCoordPt m = (ctl + P(i)) * 0.5;
            AddQuad(path, cur, ctl, m);
            cur = m;
        }
        ctl = P(i);
        pending = true;
    }
    if (closed) toCorner(start);
    return path;
}

}  // namespace

Path PolyPath(std::vector<Vertex> w, bool closed) {
    Path path;
    path.closed = closed;
    // Repeated points carry no edge (the first of a run stays).
    w.erase(std::unique(w.begin(), w.end(), [](const Vertex& a, const Vertex& b) { return a.p == b.p; }), w.end());
    if (closed && w.size() > 1 && w.front().p == w.back().p) w.pop_back();
    size_t n = w.size();
    if (n < 2) return path;
    if (std::any_of(w.begin(), w.end(), [](const Vertex& v) { return v.type == kVertexBezier; }))
        return QuadPolyPath(w, closed);
    // A closed outline starts on a vertex it does not pass through by an arc.
    if (closed) {
        auto first = std::find_if(w.begin(), w.end(), [](const Vertex& v) { return v.type != kVertexThrough; });
        if (first != w.end()) std::rotate(w.begin(), first, w.end());
    }

    auto P = [&](size_t i) { return ToX(w[i % n].p); };
    std::vector<Fillet> f(n);
    for (size_t i = 0; i < n; ++i) {
        if (w[i].type != kVertexArc || w[i].radius < 0) continue;
        if (!closed && (i == 0 || i == n - 1)) continue;
        XCoordPt prev = P(i + n - 1), cur = P(i), next = P(i + 1);
        XCoordPt e1 = (prev - cur).Normal(), e2 = (next - cur).Normal();
        double theta = std::acos(std::clamp(DotProduct(e1, e2), -1.0, 1.0));
        if (theta < 1e-9 || theta > kPi - 1e-9) continue;  // reversal or straight on
        f[i].on = true;
        f[i].theta = theta;
        // Radius 0: the widest arc the edges hold, touching the shorter one at its far end.
        f[i].t = w[i].radius > 0 ? w[i].radius / std::tan(theta / 2) : std::min(Dist(prev, cur), Dist(next, cur));
        f[i].e1 = e1;
        f[i].e2 = e2;
        f[i].left = Cross(cur - prev, next - cur) > 0;
    }
    // Corners that want more of an edge than it has shrink in proportion.
    size_t edges = closed ? n : n - 1;
    path.parts.reserve(edges);
    std::vector<double> scale(n, 1.0);
    for (size_t i = 0; i < edges; ++i) {
        size_t j = (i + 1) % n;
        double want = (f[i].on ? f[i].t : 0) + (f[j].on ? f[j].t : 0);
        double len = Dist(P(i), P(j));
        if (want > len && want > 0) {
            double k = len / want;
            scale[i] = std::min(scale[i], k);
            scale[j] = std::min(scale[j], k);
        }
    }
    for (size_t i = 0; i < n; ++i) f[i].t *= scale[i];

    auto inPoint = [&](size_t i) { return f[i].on ? P(i) + f[i].e1 * f[i].t : P(i); };
    auto outPoint = [&](size_t i) { return f[i].on ? P(i) + f[i].e2 * f[i].t : P(i); };
    for (size_t i = 0; i < edges; ++i) {
        size_t j = (i + 1) % n;
        if (Through(w, j, closed) && i + 1 < edges) {
            // The arc through this vertex takes both of its edges.
            j = (j + 1) % n;
            ArcThrough(path, outPoint(i), P(i + 1), inPoint(j));
            ++i;
        } else {
            XCoordPt s = outPoint(i), e = inPoint(j);
            if (Dist(s, e) > kSamePoint) path.parts.push_back(PathPart::Line(s, e));
        }
        if (f[j].on && f[j].t > kSamePoint) {
            double half = f[j].theta / 2;
            double r = f[j].t * std::tan(half);
            XCoordPt c = P(j) + (f[j].e1 + f[j].e2).Normal() * (r / std::sin(half));
            XCoordPt t1 = inPoint(j);
            double a0 = std::atan2(t1.y - c.y, t1.x - c.x);
            double sweep = (kPi - f[j].theta) * (f[j].left ? 1 : -1);
            path.parts.push_back(PathPart::Ellipse(c, r, r, a0, sweep));
        }
    }
    return path;
}

Path RectPath(const CoordRect& r) {
    double l = std::min(r.left, r.right), rt = std::max(r.left, r.right);
    double b = std::min(r.top, r.bottom), t = std::max(r.top, r.bottom);
    Path path;
    path.closed = true;
    XCoordPt c[4] = {XCoordPt(rt, t), XCoordPt(l, t), XCoordPt(l, b), XCoordPt(rt, b)};
    for (int i = 0; i < 4; ++i)
        if (Dist(c[i], c[(i + 1) % 4]) > 0) path.parts.push_back(PathPart::Line(c[i], c[(i + 1) % 4]));
    return path;
}

Path RoundedBoxPath(const CoordRect& r, double xDiam, double yDiam) {
    double l = std::min(r.left, r.right), rt = std::max(r.left, r.right);
    double b = std::min(r.top, r.bottom), t = std::max(r.top, r.bottom);
    double rx = std::clamp(std::fabs(xDiam) / 2.0, 0.0, (rt - l) / 2);
    double ry = std::clamp(std::fabs(yDiam) / 2.0, 0.0, (t - b) / 2);
    if (rx <= 0 || ry <= 0) return RectPath(r);
    Path path;
    path.closed = true;
    // Counter-clockwise from the top edge's right end; each edge then the
    // corner after it.
    struct Side { XCoordPt a, b, c; double a0; };
    Side sides[4] = {
        {XCoordPt(rt - rx, t), XCoordPt(l + rx, t), XCoordPt(l + rx, t - ry), kPi / 2},
        {XCoordPt(l, t - ry), XCoordPt(l, b + ry), XCoordPt(l + rx, b + ry), kPi},
        {XCoordPt(l + rx, b), XCoordPt(rt - rx, b), XCoordPt(rt - rx, b + ry), 3 * kPi / 2},
        {XCoordPt(rt, b + ry), XCoordPt(rt, t - ry), XCoordPt(rt - rx, t - ry), 0},
    };
    for (const Side& s : sides) {
        if (Dist(s.a, s.b) > kSamePoint) path.parts.push_back(PathPart::Line(s.a, s.b));
        path.parts.push_back(PathPart::Ellipse(s.c, rx, ry, s.a0, kPi / 2));
    }
    return path;
}

PathPart EllipseOf(const CoordRect& r, double startDeg, double sweepDeg) {
    XCoordPt c((r.left + static_cast<double>(r.right)) / 2, (r.top + static_cast<double>(r.bottom)) / 2);
    return PathPart::Ellipse(c, std::fabs(r.right - static_cast<double>(r.left)) / 2,
                             std::fabs(r.top - static_cast<double>(r.bottom)) / 2, startDeg * kPi / 180,
                             sweepDeg * kPi / 180);
}

namespace {

// ------------------------------------------------------------ pieces

struct Span {
    size_t part;
    double u0, u1;
};

// The stretch of `path` from s0 to s1 (s0 <= s1), as part spans.
void SpansBetween(const Path& path, double s0, double s1, std::vector<Span>& out) {
    size_t n = path.parts.size();
    for (size_t i = 0; i < n; ++i) {
        double lo = std::max(s0, static_cast<double>(i)), hi = std::min(s1, static_cast<double>(i + 1));
        if (hi - lo > 1e-12) out.push_back({i, lo - i, hi - i});
    }
}

double SpansLength(const Path& path, const std::vector<Span>& spans) {
    double len = 0;
    for (const Span& s : spans) len += PartLength(path.parts[s.part], s.u0, s.u1);
    return len;
}

CoordPt Rounded(const XCoordPt& p) { return CoordPt(Round(p.x), Round(p.y)); }

// A circular arc short enough to be a rounded corner of a polyshape: the
// vertex where its end tangents meet, with its radius. Near the edge of the
// range that vertex or the radius may be no coordinate: the arc is then
// drawn in short straight pieces instead, which stay on it.
bool CornerVertex(const PathPart& p, const Span& s, Vertex* v) {
    if (!p.Circular()) return false;
    double sweep = std::fabs(p.dt) * (s.u1 - s.u0);
    if (!(sweep > 1e-9 && sweep < kPi * 0.99)) return false;
    double ta = p.t0 + p.dt * s.u0, tb = p.t0 + p.dt * s.u1;
    double half = std::fabs(tb - ta) / 2;
    Vertex corner;
    if (!RoundCoord(p.rx, &corner.radius) || corner.radius <= 0 ||
        !RoundCoordPt(p.c + Dir((ta + tb) / 2) * (p.rx / std::cos(half)), &corner.p))
        return false;
    corner.type = kVertexArc;
    if (v) *v = corner;
    return true;
}
bool AsCorner(const PathPart& p, const Span& s) { return CornerVertex(p, s, nullptr); }

// The direction the part runs in at fraction u.
XCoordPt Heading(const PathPart& p, double u) {
    if (p.kind == PathPart::Segment) return (p.b - p.a).Normal();
    const double t = p.t0 + p.dt * u;
    return (XCoordPt(-p.rx * std::sin(t), p.ry * std::cos(t)) * p.dt).Normal();
}

// The outline runs on without a kink from p (at u1) into q (at u0).
bool Smooth(const PathPart& p, double u1, const PathPart& q, double u0) {
    const XCoordPt a = Heading(p, u1), b = Heading(q, u0);
    return std::fabs(Cross(a, b)) < 1e-6 && DotProduct(a, b) > 0;
}

void PushVertex(std::vector<Vertex>& out, const Vertex& v) {
    if (!out.empty() && out.back().p == v.p) {
        // The same point twice: keep one, a plain corner when either was.
        if (v.type == kVertexCorner) out.back() = v;
        return;
    }
    out.push_back(v);
}

std::vector<Vertex> PolyVertices(const Path& path, const std::vector<Span>& spans) {
    std::vector<Vertex> out;
    Vertex start;
    start.p = Rounded(path.parts[spans.front().part].At(spans.front().u0));
    out.push_back(start);
    for (size_t k = 0; k < spans.size(); ++k) {
        const Span& s = spans[k];
        const PathPart& p = path.parts[s.part];
        Vertex cv;
        bool corner = CornerVertex(p, s, &cv);
        if (corner) {
            PushVertex(out, cv);
        } else if (p.kind == PathPart::Arc) {
            double sweep = std::fabs(p.dt) * (s.u1 - s.u0);
            double r = std::max(p.rx, p.ry);
            double step = r > kChordError ? 2 * std::acos(1 - kChordError / r) : kPi;
            step = std::clamp(step, kPi / 360, kPi / 8);
            int m = std::max(1, static_cast<int>(std::ceil(sweep / step)));
            for (int j = 1; j < m; ++j) {
                Vertex v;
                v.p = Rounded(p.At(s.u0 + (s.u1 - s.u0) * j / m));
                PushVertex(out, v);
            }
        }
        // The end point is a vertex of its own unless a rounded corner
        // meets a straight edge or another rounded corner there, running on
        // along it: where two scallops of a cloud meet at a kink, the point
        // stays, or the two corners would share an edge neither runs along.
        bool last = k + 1 == spans.size();
        const PathPart* next = last ? nullptr : &path.parts[spans[k + 1].part];
        bool nextCorner = !last && AsCorner(*next, spans[k + 1]);
        bool nextSegment = !last && next->kind == PathPart::Segment;
        bool implied = ((corner && (nextCorner || nextSegment)) || (p.kind == PathPart::Segment && nextCorner)) &&
                       Smooth(p, s.u1, *next, spans[k + 1].u0);
        if (last || !implied) {
            Vertex v;
            v.p = Rounded(p.At(s.u1));
            PushVertex(out, v);
        }
    }
    if (!out.empty()) {
        out.front().type = kVertexCorner, out.front().radius = 0;
        out.back().type = kVertexCorner, out.back().radius = 0;
    }
    return out;
}

TrimPiece MakePiece(int16_t into, const CoordRect& ellipse, const Path& path, const std::vector<Span>& spans) {
    TrimPiece piece;
    if (spans.empty() || SpansLength(path, spans) < kShortest) return piece;
    switch (into) {
        case kObjLine: {
            piece.type = kObjLine;
            Vertex a, b;
            a.p = Rounded(path.parts[spans.front().part].At(spans.front().u0));
            b.p = Rounded(path.parts[spans.back().part].At(spans.back().u1));
            piece.verts = {a, b};
            break;
        }
        case kObjArc: {
            // One ellipse throughout: the spans follow on from each other.
            piece.type = kObjArc;
            piece.rect = ellipse;
            const PathPart& p = path.parts[spans.front().part];
            double start = (p.t0 + p.dt * spans.front().u0) * 180 / kPi;
            double sweep = 0;
            for (const Span& s : spans) sweep += path.parts[s.part].dt * (s.u1 - s.u0);
            start = std::fmod(start, 360.0);
            if (start < 0) start += 360;
            piece.startAngle = start;
            piece.sweepAngle = sweep * 180 / kPi;
            break;
        }
        case kObjNone: break;
        default:  // a polyshape: its corners, rounded ones kept
            piece.type = into;
            piece.verts = PolyVertices(path, spans);
            if (piece.verts.size() < 2) piece = TrimPiece();
            break;
    }
    return piece;
}

}  // namespace

// ------------------------------------------------------------ public

PathPart PathPart::Line(const XCoordPt& a, const XCoordPt& b) {
    PathPart p;
    p.kind = Segment;
    p.a = a;
    p.b = b;
    return p;
}

PathPart PathPart::Ellipse(const XCoordPt& c, double rx, double ry, double t0, double dt) {
    PathPart p;
    p.kind = Arc;
    p.c = c;
    p.rx = rx;
    p.ry = ry;
    p.t0 = t0;
    p.dt = dt;
    p.a = p.At(0);
    p.b = p.At(1);
    return p;
}

XCoordPt PathPart::At(double u) const {
    if (kind == Segment) return a + (b - a) * u;
    double t = t0 + dt * u;
    return c + XCoordPt(rx * std::cos(t), ry * std::sin(t));
}

XCoordPt Path::At(double s) const {
    if (parts.empty()) return XCoordPt(0, 0);
    double i = std::clamp(std::floor(s), 0.0, End() - 1);
    return parts[static_cast<size_t>(i)].At(s - i);
}

std::vector<CutPoint> CutPoints(const Path& path, const std::vector<Path>& cutters) {
    std::vector<CutPoint> cuts;
    for (size_t i = 0; i < path.parts.size(); ++i) {
        for (const Path& c : cutters) {
            for (const PathPart& q : c.parts) {
                for (double u : Meet(path.parts[i], q)) {
                    double s = i + u;
                    if (path.closed && s >= path.End()) s = 0;
                    cuts.push_back({s, path.At(s)});
                }
            }
        }
    }
    std::sort(cuts.begin(), cuts.end(), [](const CutPoint& a, const CutPoint& b) { return a.s < b.s; });
    std::vector<CutPoint> merged;
    for (const CutPoint& c : cuts)
        if (merged.empty() || Dist(merged.back().p, c.p) > kSamePoint) merged.push_back(c);
    if (path.closed && merged.size() > 1 && Dist(merged.front().p, merged.back().p) <= kSamePoint) merged.pop_back();
    return merged;
}

double NearestParameter(const Path& path, const XCoordPt& pt) {
    double best = 0, bestDist = -1;
    auto consider = [&](double s) {
        double d = Dist(path.At(s), pt);
        if (bestDist < 0 || d < bestDist) {
            bestDist = d;
            best = s;
        }
    };
    for (size_t i = 0; i < path.parts.size(); ++i) {
        const PathPart& p = path.parts[i];
        consider(i);
        consider(i + 1.0);
        if (p.kind == PathPart::Segment) {
            XCoordPt r = p.b - p.a;
            double rr = DotProduct(r, r);
            if (rr > 0) consider(i + std::clamp(DotProduct(pt - p.a, r) / rr, 0.0, 1.0));
        } else if (p.Circular()) {
            double u = ArcFraction(p, std::atan2(pt.y - p.c.y, pt.x - p.c.x));
            if (u >= 0) consider(i + u);
        } else {
            // Sample, then narrow down around the best sample.
            int n = std::max(16, static_cast<int>(std::ceil(std::fabs(p.dt) / (kPi / 180))));
            int bestJ = 0;
            double bd = -1;
            for (int j = 0; j <= n; ++j) {
                double d = Dist(p.At(static_cast<double>(j) / n), pt);
                if (bd < 0 || d < bd) { bd = d; bestJ = j; }
            }
            double lo = std::max(0.0, (bestJ - 1.0) / n), hi = std::min(1.0, (bestJ + 1.0) / n);
            for (int k = 0; k < 100; ++k) {
                double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
                if (Dist(p.At(m1), pt) < Dist(p.At(m2), pt)) hi = m2; else lo = m1;
            }
            consider(i + 0.5 * (lo + hi));
        }
    }
    return best;
}

TrimResult TrimPath(const Path& path, int16_t into, const CoordRect& ellipse, const std::vector<Path>& cutters,
                    const CoordPt& click) {
    TrimResult result;
    if (path.Empty()) return result;
    std::vector<CutPoint> cuts = CutPoints(path, cutters);
    if (cuts.empty()) return result;

    double sc = NearestParameter(path, ToX(click));
    const CutPoint* before = nullptr;
    const CutPoint* after = nullptr;
    for (const CutPoint& c : cuts) {
        if (c.s <= sc) before = &c;
        else if (!after) after = &c;
    }

    if (!path.closed) {
        std::vector<Span> spans;
        if (before) {
            SpansBetween(path, 0, before->s, spans);
            result.first = MakePiece(into, ellipse, path, spans);
        }
        spans.clear();
        if (after) {
            SpansBetween(path, after->s, path.End(), spans);
            result.second = MakePiece(into, ellipse, path, spans);
        }
        return result;
    }

    if (cuts.size() < 2) return result;
    if (!before) before = &cuts.back();
    if (!after) after = &cuts.front();
    std::vector<Span> spans;
    if (after->s < before->s) {
        SpansBetween(path, after->s, before->s, spans);
    } else {
        SpansBetween(path, after->s, path.End(), spans);
        SpansBetween(path, 0, before->s, spans);
    }
    result.first = MakePiece(into, ellipse, path, spans);
    return result;
}

}  // namespace standin
