// The host's polygon class seen as a path (walked by the tools that repeat
// or measure along it), and the conversion of a picked object to a path.
#include <algorithm>
#include <cmath>

#include "geometry/CoordMath.h"
#include "host/HostClasses.h"
#include "host/KTESDK.h"
#include "standin/callbacks/kt_internal.h"
#include "standin/document/kinds/Kind.h"

namespace {

// Returns null when there is no host, the handle is not live, or the object is not a polyshape.
// Every read-only path method starts here.
const standin::Object* PolyObject(CallBackBlock* cbp, ObjectHandle h) {
    standin::Host* host = standin::kt::Enter(cbp);
    if (!host) return nullptr;
    const standin::Object* o = standin::kt::Live(*host, h, "TVLPolygon");
    if (!o || !standin::KindOf(*o).Has(standin::kPolyshape)) return nullptr;
    return o;
}

XCoordPt X(const CoordPt& p) { return XCoordPt(p.x, p.y); }

// Distance from p to segment a-b, and how far along it p's foot lies.
double SegmentDistance(const XCoordPt& p, const XCoordPt& a, const XCoordPt& b, double* along) {
    XCoordPt d = b - a;
    double len2 = DotProduct(d, d);
    // t is the foot's fraction along a-b, clamped to 0..1; a zero-length segment uses t = 0, its
    // start. For example, a=(0,0), b=(10,0), p=(15,3) gives t=1.5 clamped to 1, along 10, and a
    // distance of about 5.83.
    double t = len2 > 0 ? DotProduct(p - a, d) / len2 : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    if (along) *along = t * std::sqrt(len2);
    return (p - (a + d * t)).Length();
}

}  // namespace

int32_t TVLPolygon::CountVertices() const {
    const standin::Object* o = PolyObject(fCBP, fHandle);
    return o ? static_cast<int32_t>(o->verts.size()) : 0;
}

Boolean TVLPolygon::IsClosed() const {
    const standin::Object* o = PolyObject(fCBP, fHandle);
    return o && o->closed;
}

// Wraps a 1-based index into 1..n; int64 keeps i-1 from overflowing at the int32 minimum. With
// n=4: i=0 gives 4, i=5 gives 1, and i=-3 gives 1.
int32_t TVLPolygon::CyclicIndex(int32_t i) const {
    int64_t n = CountVertices();
    if (n == 0) return 0;
    int64_t k = ((static_cast<int64_t>(i) - 1) % n + n) % n;
    return static_cast<int32_t>(k + 1);
}

CoordPt TVLPolygon::VertexAt(int32_t i) const {
    const standin::Object* o = PolyObject(fCBP, fHandle);
    // An object that is not a polyshape, or has no vertices, yields the origin.
    if (!o || o->verts.empty()) return CoordPt(0, 0);
    return o->verts[static_cast<size_t>(CyclicIndex(i)) - 1].p;
}

// Returns the 1-based index of the vertex that starts the nearest segment, or 0 with fewer than
// two vertices. On a tie the earliest segment wins.
int32_t TVLPolygon::NearestSegStart(const CoordPt& p) const {
    const standin::Object* o = PolyObject(fCBP, fHandle);
    if (!o) return 0;
    const auto& v = o->verts;
    int32_t n = static_cast<int32_t>(v.size());
    int32_t segs = o->closed ? n : n - 1;
    if (n < 2) return 0;
    int32_t best = 0;
    double bestD = 0;
    // On a closed shape, segment n runs from v[n-1] back to v[0] through i % n.
    for (int32_t i = 1; i <= segs; ++i) {
        double d = SegmentDistance(X(p), X(v[i - 1].p), X(v[i % n].p), nullptr);
        if (best == 0 || d < bestD) {
            best = i;
            bestD = d;
        }
    }
    return best;
}

double TVLPolygon::ScalarProjection(const XCoordPt& v, int32_t i) const {
    if (CountVertices() < 2) return 0;
    // VertexAt wraps, so on the last index this side runs from the last vertex to the first, even
    // on an open path. A zero-length side yields 0.
    XCoordPt d = X(VertexAt(i + 1)) - X(VertexAt(i));
    double len = d.Length();
    return len > 0 ? DotProduct(v, d) / len : 0;
}

Boolean TVLPolygon::Rotate(int32_t i) {
    standin::Host* host = standin::kt::Enter(fCBP);
    if (!host) return false;
    standin::Object* o = standin::kt::Live(*host, fHandle, "TVLPolygon::Rotate");
    // Only closed shapes with vertices can be rotated. The straight-side length of a closed shape
    // does not change, so the kept length is left as it is.
    if (!o || !standin::KindOf(*o).Has(standin::kPolyshape) || !o->closed || o->verts.empty()) return false;
    int32_t k = CyclicIndex(i);
    // Vertex i becomes the first. For example, with five vertices, i=3 gives the order 3,4,5,1,2.
    std::rotate(o->verts.begin(), o->verts.begin() + (k - 1), o->verts.end());
    return true;
}

double TVLPolygon::PathLengthFromStart(const CoordPt& p) const {
    const standin::Object* o = PolyObject(fCBP, fHandle);
    int32_t seg = NearestSegStart(p);
    if (!o || seg == 0) return 0;
    const auto& v = o->verts;
    size_t n = v.size();
    double length = 0;
    // Sums the full straight sides before the nearest segment; the foot's distance along that
    // segment is then added.
    for (int32_t i = 1; i < seg; ++i) length += (X(v[i % n].p) - X(v[i - 1].p)).Length();
    double along = 0;
    SegmentDistance(X(p), X(v[seg - 1].p), X(v[seg % n].p), &along);
    return length + along;
}

double TVLPolygon::GetPolyLength() const {
    // fLengthKept is set by KT_AddVertex and cleared by MakeRegular.
    if (fLengthKept) return fLength;
    const standin::Object* o = PolyObject(fCBP, fHandle);
    if (!o) return 0;
    const auto& v = o->verts;
    size_t n = v.size();
    if (n < 2) return 0;
    double length = 0;
    for (size_t i = 1; i < n; ++i) length += (X(v[i].p) - X(v[i - 1].p)).Length();
    if (o->closed) length += (X(v[0].p) - X(v[n - 1].p)).Length();
    return length;
}

ObjectHandle ConvertObjToPolygon(CallBackBlock* cbp, ObjectHandle h, int16_t flag) {
    if (!h) return 0;
    int16_t type = KT_GetObjectType(cbp, h);
    // A tool path is returned unchanged. Non-convertible kinds and a failed conversion also return
    // h, so getting h back does not mean conversion happened.
    if (standin::KindOf(type).Has(standin::kToolPath)) return h;
    standin::Host* host = standin::kt::Enter(cbp);
    if (!host) return h;
    const standin::Object* o = standin::kt::Live(*host, h, __func__);
    if (!o || !standin::KindOf(*o).Has(standin::kToPolygon)) return h;
    ObjectHandle polygon = KT_ConvertToPolygon(cbp, h, flag != 0);
    return polygon ? polygon : h;
}

// ---------------------------------------------------------------- a path built vertex by vertex

// The new side, and on a closed shape the closing side it replaces, change
// the kept length; the first call measures what is already there.
Boolean TVLPolygon::KT_AddVertex(const CoordPt& p, int16_t vertexType, int32_t radius) {
    // The count, closedness and end vertices are read before the host adds the vertex, since all
    // of them change afterwards.
    double before = GetPolyLength();
    const int32_t n = CountVertices();
    const bool closed = IsClosed();
    const CoordPt first = VertexAt(1), last = VertexAt(n);
    if (!::KT_AddVertex(fCBP, fHandle, &p, vertexType, radius)) return 0;
    if (n > 0) {
        before += (X(p) - X(last)).Length();
        // The old closing side is replaced by two sides through p. For a closed 10x10 square of
        // length 40 ending at (0,10), adding (-5,5) gives 40 + 7.07 + 7.07 - 10 = 44.14.
        if (closed) before += (X(first) - X(p)).Length() - (X(first) - X(last)).Length();
    }
    fLength = before;
    // A failed add returns above, leaving the kept length as it was.
    fLengthKept = 1;
    return 1;
}
