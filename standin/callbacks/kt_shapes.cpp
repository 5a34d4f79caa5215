// The host's callbacks that make objects and read or change their
// geometry: creation, end points, arcs, vertices (1-based), 3D points,
// bounds, moves and conversion to polygons.
#include <algorithm>
#include <cmath>

#include "geometry/CoordMath.h"
#include "host/KTESDK.h"
#include "standin/callbacks/kt_internal.h"
#include "standin/document/kinds/ArcData.h"
#include "standin/document/kinds/LayerData.h"
#include "standin/document/kinds/QuarterArcData.h"
#include "standin/document/kinds/RoundRectData.h"
#include "standin/document/kinds/Symbols.h"
#include "standin/document/kinds/TextData.h"
#include "standin/document/kinds/WallData.h"
#include "standin/document/kinds/Walls.h"

using standin::Host;
using standin::Object;
using standin::Vertex;
namespace kt = standin::kt;

namespace {

CoordRect Ordered(const CoordRect& r) {
    return CoordRect(std::min(r.left, r.right), std::max(r.top, r.bottom), std::max(r.left, r.right),
                     std::min(r.top, r.bottom));
}

const double kTextPoints = 12;     // the size new text blocks are made for
const double kPointsPerInch = 72;  // on the printed page

bool Need(Host& host, const void* p, const char* fn) {
    if (!p) host.Fault(std::string(fn) + ": a required address is 0");
    return p != nullptr;
}

bool Is3D(const Object& o) { return standin::KindOf(o).Has(standin::kThreeD); }
bool Closable(const Object& o) { return standin::KindOf(o).Has(standin::kClosable); }
// Its vertices are 3D points (3D polygons; a 3D locus has one point, no vertices).
bool Is3DPolygon(const Object& o) { return Is3D(o) && Closable(o); }

// The 1-based index names a vertex of an object with n of them.
bool ValidIndex(Host& host, int32_t index, size_t n, const char* fn) {
    if (index < 1 || static_cast<size_t>(index) > n) {
        host.Fault(std::string(fn) + ": vertex index " + std::to_string(index) + " out of 1.." + std::to_string(n));
        return false;
    }
    return true;
}

bool ValidVertexType(Host& host, int16_t type, const char* fn) {
    if (type < kVertexCorner || type > kVertexContour) {
        host.Fault(std::string(fn) + ": unknown vertex type " + std::to_string(type));
        return false;
    }
    return true;
}

bool Polyshape(Host& host, const Object& o, const char* fn) {
    return kt::Is(host, o, fn, "a polygon or polyline", standin::kPolyshape);
}

// The first curve vertex may change its kind (a polygon holds corners only).
void NoteVertexType(Object& o, int16_t type) {
    if (type == kVertexCorner) return;
    if (const int16_t t = standin::KindOf(o).curvedInto; t != kObjNone) o.type = t;
}

// 0 when the test switch fails this creation. It takes the drawing's
// default attributes.
ObjectHandle Create(Host& host, int16_t type) {
    if (host.Doc().NextCreationFails()) return 0;
    ObjectHandle h = host.Doc().CreateInCurrentLayer(type);
    host.Doc().defaults.ApplyTo(*host.Doc().Obj(h));
    return h;
}

ObjectHandle CreateBoxed(Host& host, int16_t type, const CoordRect* r, const char* fn) {
    if (!Need(host, r, fn)) return 0;
    ObjectHandle h = Create(host, type);
    if (h) host.Doc().Obj(h)->rect = Ordered(*r);
    return h;
}

}  // namespace

extern "C" {

// ---------------------------------------------------------------- creation

ObjectHandle KT_CreateLine(CallBackBlock* cbp, const CoordPt* start, const CoordPt* end) {
    KT_HOST(cbp, 0);
    if (!Need(host, start, __func__) || !Need(host, end, __func__)) return 0;
    ObjectHandle h = Create(host, kObjLine);
    if (h) host.Doc().Obj(h)->verts = {Vertex{*start}, Vertex{*end}};
    return h;
}

ObjectHandle KT_CreateRectangle(CallBackBlock* cbp, const CoordRect* r) {
    KT_HOST(cbp, 0);
    return CreateBoxed(host, kObjRect, r, __func__);
}

ObjectHandle KT_CreateRoundRect(CallBackBlock* cbp, const CoordRect* r, int32_t xDiam, int32_t yDiam) {
    KT_HOST(cbp, 0);
    ObjectHandle h = CreateBoxed(host, kObjRoundRect, r, __func__);
    if (h) {
        host.Doc().Obj(h)->Edit<standin::RoundRectData>().xDiam = std::abs(xDiam);
        host.Doc().Obj(h)->Edit<standin::RoundRectData>().yDiam = std::abs(yDiam);
    }
    return h;
}

ObjectHandle KT_CreateOval(CallBackBlock* cbp, const CoordRect* r) {
    KT_HOST(cbp, 0);
    return CreateBoxed(host, kObjOval, r, __func__);
}

ObjectHandle KT_CreateArc(CallBackBlock* cbp, const CoordRect* r, double startAngle, double sweepAngle) {
    KT_HOST(cbp, 0);
    if (!std::isfinite(startAngle) || !std::isfinite(sweepAngle)) {
        host.Fault("KT_CreateArc: an angle is not a number");
        return 0;
    }
    ObjectHandle h = CreateBoxed(host, kObjArc, r, __func__);
    if (h) {
        host.Doc().Obj(h)->Edit<standin::ArcData>().startAngle = startAngle;
        host.Doc().Obj(h)->Edit<standin::ArcData>().sweepAngle = sweepAngle;
    }
    return h;
}

ObjectHandle KT_CreateQArc(CallBackBlock* cbp, const CoordRect* r, int16_t quadrant) {
    KT_HOST(cbp, 0);
    if (quadrant < 1 || quadrant > 4) {
        host.Fault("KT_CreateQArc: the quadrant is not 1 to 4");
        return 0;
    }
    ObjectHandle h = CreateBoxed(host, kObjQuarterArc, r, __func__);
    if (h) host.Doc().Obj(h)->Edit<standin::QuarterArcData>().quadrant = quadrant;
    return h;
}

// Empty; a polygon until its first curve vertex makes it a polyline.
ObjectHandle KT_CreatePolyshape(CallBackBlock* cbp) {
    KT_HOST(cbp, 0);
    return Create(host, kObjPolygon);
}

ObjectHandle KT_CreatePolygon(CallBackBlock* cbp) {
    KT_HOST(cbp, 0);
    return Create(host, kObjPolygon);
}

ObjectHandle KT_CreateLocus(CallBackBlock* cbp, const CoordPt* p) {
    KT_HOST(cbp, 0);
    if (!Need(host, p, __func__)) return 0;
    ObjectHandle h = Create(host, kObjLocus);
    if (h) host.Doc().Obj(h)->verts = {Vertex{*p}};
    return h;
}

ObjectHandle KT_CreateLocus3D(CallBackBlock* cbp, const CoordPt3* p) {
    KT_HOST(cbp, 0);
    if (!Need(host, p, __func__)) return 0;
    ObjectHandle h = Create(host, kObjLocus3D);
    if (h) host.Doc().Obj(h)->pts3 = {*p};
    return h;
}

ObjectHandle KT_Create3DPoly(CallBackBlock* cbp) {
    KT_HOST(cbp, 0);
    return Create(host, kObjPoly3D);
}

ObjectHandle KT_CreateGroup(CallBackBlock* cbp) {
    KT_HOST(cbp, 0);
    return Create(host, kObjGroup);
}

// The block is sized from 12-point type on paper, so in the drawing it is
// as large as the current layer's scale makes it: a line per carriage
// return, each character six tenths of the line height wide.
ObjectHandle KT_CreateTextBlock(CallBackBlock* cbp, ConstStringPtr text, const CoordPt* topLeft) {
    KT_HOST(cbp, 0);
    if (!Need(host, text, __func__) || !Need(host, topLeft, __func__)) return 0;
    std::string s = kt::FromPStr(text);
    size_t lines = 1, longest = 0, run = 0;
    for (char c : s) {
        if (c == '\r' || c == '\n') {
            ++lines;
            run = 0;
        } else {
            longest = std::max(longest, ++run);
        }
    }
    const Object* layer = host.Doc().Obj(host.Doc().CurrentLayer());
    double layerScale = layer ? layer->Data<standin::LayerData>().scale : 1.0;
    double lineHeight = kTextPoints / kPointsPerInch * host.Doc().units.perInch * host.Doc().units.scale * layerScale;
    // A block that would reach beyond the coordinates is not made.
    int32_t height, width;
    CoordRect box(topLeft->x, topLeft->y, 0, 0);
    if (!RoundCoord(lineHeight * lines, &height) || !RoundCoord(lineHeight * 0.6 * longest, &width) ||
        !AddCoord(topLeft->x, std::max(1, width), &box.right) || !AddCoord(topLeft->y, -std::max(1, height), &box.bottom))
        return 0;
    ObjectHandle h = Create(host, kObjText);
    if (!h) return 0;
    Object* o = host.Doc().Obj(h);
    o->Edit<standin::TextData>().text = s;
    o->rect = box;
    return h;
}

// ---------------------------------------------------------------- lines, rectangles, arcs

void KT_GetEndPoints(CallBackBlock* cbp, ObjectHandle h, CoordPt* start, CoordPt* end) {
    KT_HOST(cbp, );
    if (start) *start = CoordPt(0, 0);
    if (end) *end = CoordPt(0, 0);
    auto twoEnds = [](const Object& o) { return standin::KindOf(o).Has(standin::kTwoEnds) && o.verts.size() >= 2; };
    const Object* o = kt::Reads(host, h, __func__, "a line or wall", twoEnds);
    if (!o) return;
    if (start) *start = o->verts[0].p;
    if (end) *end = o->verts[1].p;
}

void KT_SetEndPoints(CallBackBlock* cbp, ObjectHandle h, const CoordPt* start, const CoordPt* end) {
    KT_HOST(cbp, );
    KT_OBJ(o, h, );
    if (!Need(host, start, __func__) || !Need(host, end, __func__)) return;
    if (!kt::Is(host, *o, __func__, "a line or wall", standin::kTwoEnds)) return;
    if (const auto setEnds = standin::KindOf(*o).setEnds) setEnds(host.Doc(), *o, *start, *end);
    else o->verts = {Vertex{*start}, Vertex{*end}};
}

// Arcs as they were made; a quarter arc as the quarter of the ellipse
// centred on the corner of its box; an oval as a full turn. A quarter arc
// whose ellipse's box leaves the coordinates gets the all-zero box and
// angles: no ellipse a plug-in could be given.
void KT_GetArcInfo(CallBackBlock* cbp, ObjectHandle h, CoordRect* r, double* startAngle, double* sweepAngle) {
    KT_HOST(cbp, );
    auto asArc = [](const Object& o) { return standin::KindOf(o).asArc != nullptr; };
    const Object* o = kt::Reads(host, h, __func__, "an arc", asArc);
    if (!o) return;
    CoordRect box;
    double start = 0, sweep = 0;
    const standin::Kind& kind = standin::KindOf(*o);
    if (!kind.asArc(*o, box, start, sweep)) {
        box = CoordRect(0, 0, 0, 0);
        start = sweep = 0;
    }
    if (r) *r = box;
    if (startAngle) *startAngle = start;
    if (sweepAngle) *sweepAngle = sweep;
}

void KT_GetRRectDiameters(CallBackBlock* cbp, ObjectHandle h, int32_t* xDiam, int32_t* yDiam) {
    KT_HOST(cbp, );
    const Object* o = kt::Reads(host, h, __func__, "a rounded rectangle", kObjRoundRect);
    if (!o) return;
    if (xDiam) *xDiam = o->Data<standin::RoundRectData>().xDiam;
    if (yDiam) *yDiam = o->Data<standin::RoundRectData>().yDiam;
}

int16_t KT_GetQArcQuadrant(CallBackBlock* cbp, ObjectHandle h) {
    KT_HOST(cbp, 0);
    const Object* o = kt::Reads(host, h, __func__, "a quarter arc", kObjQuarterArc);
    if (!o) return 0;
    return o->Data<standin::QuarterArcData>().quadrant;
}

// ---------------------------------------------------------------- vertices, 1-based

int32_t KT_CountVertices(CallBackBlock* cbp, ObjectHandle h) {
    KT_HOST(cbp, 0);
    KT_READ(o, h, 0);
    return static_cast<int32_t>(Is3D(*o) ? o->pts3.size() : o->verts.size());
}

Boolean KT_AddVertex(CallBackBlock* cbp, ObjectHandle h, const CoordPt* p, int16_t vertexType, int32_t radius) {
    KT_HOST(cbp, 0);
    KT_OBJ(o, h, 0);
    if (!Need(host, p, __func__) || !Polyshape(host, *o, __func__) || !ValidVertexType(host, vertexType, __func__))
        return 0;
    o->verts.push_back(Vertex{*p, vertexType, radius});
    NoteVertexType(*o, vertexType);
    return 1;
}

// The new vertex takes index beforeIndex (1..n+1); later ones move up.
Boolean KT_InsertVertex(CallBackBlock* cbp, ObjectHandle h, const CoordPt* p, int32_t beforeIndex, int16_t vertexType,
                        int32_t radius) {
    KT_HOST(cbp, 0);
    KT_OBJ(o, h, 0);
    if (!Need(host, p, __func__) || !Polyshape(host, *o, __func__) || !ValidVertexType(host, vertexType, __func__) ||
        !ValidIndex(host, beforeIndex, o->verts.size() + 1, __func__))
        return 0;
    o->verts.insert(o->verts.begin() + (beforeIndex - 1), Vertex{*p, vertexType, radius});
    NoteVertexType(*o, vertexType);
    return 1;
}

// 3D polygons give their plan points as corners.
void KT_GetVertex(CallBackBlock* cbp, ObjectHandle h, int32_t index, CoordPt* p, int16_t* vertexType, int32_t* radius) {
    KT_HOST(cbp, );
    if (p) *p = CoordPt(0, 0);
    if (vertexType) *vertexType = kVertexCorner;
    if (radius) *radius = 0;
    KT_READ(o, h, );
    if (Is3D(*o)) {
        if (!ValidIndex(host, index, o->pts3.size(), __func__)) return;
        const CoordPt3& q = o->pts3[static_cast<size_t>(index) - 1];
        if (p) *p = CoordPt(q.x, q.y);
        return;
    }
    if (!ValidIndex(host, index, o->verts.size(), __func__)) return;
    const Vertex& v = o->verts[static_cast<size_t>(index) - 1];
    if (p) *p = v.p;
    if (vertexType) *vertexType = v.type;
    if (radius) *radius = v.radius;
}

void KT_SetVertex(CallBackBlock* cbp, ObjectHandle h, int32_t index, const CoordPt* p, int16_t vertexType, int32_t radius) {
    KT_HOST(cbp, );
    KT_OBJ(o, h, );
    if (!Need(host, p, __func__) || !Polyshape(host, *o, __func__) || !ValidVertexType(host, vertexType, __func__) ||
        !ValidIndex(host, index, o->verts.size(), __func__))
        return;
    o->verts[static_cast<size_t>(index) - 1] = Vertex{*p, vertexType, radius};
    NoteVertexType(*o, vertexType);
}

void KT_DeleteVertex(CallBackBlock* cbp, ObjectHandle h, int32_t index) {
    KT_HOST(cbp, );
    KT_OBJ(o, h, );
    if (Is3DPolygon(*o)) {
        if (ValidIndex(host, index, o->pts3.size(), __func__)) o->pts3.erase(o->pts3.begin() + (index - 1));
        return;
    }
    if (!Polyshape(host, *o, __func__) || !ValidIndex(host, index, o->verts.size(), __func__)) return;
    o->verts.erase(o->verts.begin() + (index - 1));
}

// Rectangles, ovals and rounded rectangles are closed by nature.
Boolean KT_GetPolyShapeClose(CallBackBlock* cbp, ObjectHandle h) {
    KT_HOST(cbp, 0);
    KT_READ(o, h, 0);
    if (Closable(*o)) return o->closed;
    return standin::KindOf(*o).Has(standin::kClosedByNature);
}

void KT_SetPolyShapeClose(CallBackBlock* cbp, ObjectHandle h, Boolean closed) {
    KT_HOST(cbp, );
    Object* o = kt::Takes(host, h, __func__, "a polygon, polyline or 3D polygon", standin::kClosable);
    if (!o) return;
    o->closed = closed != 0;
}

// Repeated consecutive vertices go, and on a closed shape a last vertex
// that repeats the first.
void KT_MakePolyshapeValid(CallBackBlock* cbp, ObjectHandle h) {
    KT_HOST(cbp, );
    KT_OBJ(o, h, );
    if (Is3DPolygon(*o)) {
        auto& v = o->pts3;
        v.erase(std::unique(v.begin(), v.end()), v.end());
        if (o->closed && v.size() > 1 && v.front() == v.back()) v.pop_back();
        return;
    }
    if (!Polyshape(host, *o, __func__)) return;
    auto& v = o->verts;
    v.erase(std::unique(v.begin(), v.end(), [](const Vertex& a, const Vertex& b) { return a.p == b.p; }), v.end());
    if (o->closed && v.size() > 1 && v.front().p == v.back().p) v.pop_back();
}

// keepOriginal: a new polygon beside the object (none for an auxiliary
// object), unselected; otherwise the object itself becomes the polygon.
// A polygon is already one and comes back as it is.
ObjectHandle KT_ConvertToPolygon(CallBackBlock* cbp, ObjectHandle h, Boolean keepOriginal) {
    KT_HOST(cbp, 0);
    KT_OBJ(o, h, 0);
    if (standin::KindOf(*o).Has(standin::kPolygonAsItIs)) return h;
    std::vector<Vertex> verts;
    bool closed = o->closed;
    // A polyline of plain corners becomes its own polygon without a copy of
    // its vertices: a long one is converted at the cost of one pass.
    const bool inPlace = !keepOriginal && standin::KindOf(*o).Has(standin::kToPolygon) && standin::MakePlainCorners(*o);
    if (!inPlace && !kt::PolygonVertices(*o, verts, closed)) return 0;

    Object* target = o;
    ObjectHandle result = h;
    if (keepOriginal) {
        result = host.Doc().NewObject(kObjPolygon);
        target = host.Doc().Obj(result);
        o = host.Doc().Obj(h);  // the object table may have grown
        target->penPat = o->penPat;
        target->fillPat = o->fillPat;
        target->lineWeight = o->lineWeight;
        target->color = o->color;
        target->classId = o->classId;
        if (o->parent && !o->isAux) {
            ObjectHandle next = o->next;
            if (next) host.Doc().InsertBefore(result, next);
            else host.Doc().Append(result, o->parent);
        } else if (standin::PlugIn* caller = host.PlugIns().Calling()) {
            caller->NoteDetached(result);
        }
    }
    target->type = kObjPolygon;
    target->arrows = standin::ArrowHeads();  // a polygon has no ends
    if (!inPlace) target->verts = std::move(verts);
    target->closed = closed;
    target->pts3.clear();
    return result;
}

// ---------------------------------------------------------------- 3D

void KT_GetLocus3DPosition(CallBackBlock* cbp, ObjectHandle h, CoordPt3* p) {
    KT_HOST(cbp, );
    if (p) *p = CoordPt3(0, 0, 0);
    auto placed = [](const Object& o) { return o.type == kObjLocus3D && !o.pts3.empty(); };
    const Object* o = kt::Reads(host, h, __func__, "a 3D locus", placed);
    if (!o) return;
    if (p) *p = o->pts3[0];
}

void KT_SetLocus3DPosition(CallBackBlock* cbp, ObjectHandle h, const CoordPt3* p) {
    KT_HOST(cbp, );
    KT_OBJ(o, h, );
    if (!Need(host, p, __func__)) return;
    if (!kt::Is(host, *o, __func__, "a 3D locus", kObjLocus3D)) return;
    o->pts3 = {*p};
}

Boolean KT_Add3DVertex(CallBackBlock* cbp, ObjectHandle h, const CoordPt3* p) {
    KT_HOST(cbp, 0);
    KT_OBJ(o, h, 0);
    if (!Need(host, p, __func__)) return 0;
    if (!kt::Is(host, *o, __func__, "a 3D polygon", kObjPoly3D)) return 0;
    // Room for a triangle's corners at once: plug-ins add millions of them.
    if (o->pts3.empty()) o->pts3.reserve(3);
    o->pts3.push_back(*p);
    return 1;
}

void KT_Get3DVertex(CallBackBlock* cbp, ObjectHandle h, int32_t index, CoordPt3* p) {
    KT_HOST(cbp, );
    if (p) *p = CoordPt3(0, 0, 0);
    const Object* o = kt::Reads(host, h, __func__, "a 3D object", standin::kThreeD);
    if (!o) return;
    if (ValidIndex(host, index, o->pts3.size(), __func__) && p) *p = o->pts3[static_cast<size_t>(index) - 1];
}

void KT_Set3DVertex(CallBackBlock* cbp, ObjectHandle h, int32_t index, const CoordPt3* p) {
    KT_HOST(cbp, );
    KT_OBJ(o, h, );
    if (!Need(host, p, __func__)) return;
    if (!kt::Is(host, *o, __func__, "a 3D object", standin::kThreeD)) return;
    if (ValidIndex(host, index, o->pts3.size(), __func__)) o->pts3[static_cast<size_t>(index) - 1] = *p;
}

// Two opposite corners, like a rectangle's top-left then bottom-right:
// (left, top, highest z) and (right, bottom, lowest z). Objects without
// height lie at z 0.
void KT_GetObjectCube(CallBackBlock* cbp, ObjectHandle h, CoordPt3* first, CoordPt3* second) {
    KT_HOST(cbp, );
    if (first) *first = CoordPt3(0, 0, 0);
    if (second) *second = CoordPt3(0, 0, 0);
    KT_READ(o, h, );
    CoordRect r;
    if (!standin::BoundsOf(kt::ReadDoc(host), *o, r)) return;
    int32_t zLow = 0, zHigh = 0;
    if (!standin::KindOf(*o).zRange(*o, zLow, zHigh)) zLow = zHigh = 0;
    if (first) *first = CoordPt3(r.left, r.top, zHigh);
    if (second) *second = CoordPt3(r.right, r.bottom, zLow);
}

// ---------------------------------------------------------------- bounds and moves

// The exact box of the geometry; all zero for an object without any.
void KT_GetObjectBounds(CallBackBlock* cbp, ObjectHandle h, CoordRect* bounds) {
    KT_HOST(cbp, );
    if (!Need(host, bounds, __func__)) return;
    *bounds = CoordRect(0, 0, 0, 0);
    KT_READ(o, h, );
    CoordRect r;
    if (standin::BoundsOf(kt::ReadDoc(host), *o, r)) *bounds = r;
}

void KT_MoveObject(CallBackBlock* cbp, ObjectHandle h, int32_t dx, int32_t dy) {
    KT_HOST(cbp, );
    KT_OBJ(o, h, );
    if (!kt::MoveStaysInside(host, *o, dx, dy, __func__)) return;
    kt::MoveTree(host, h, dx, dy, 0);
}

// 3D loci, 3D polygons and symbols take dz; other objects move in plan.
void KT_MoveObject3D(CallBackBlock* cbp, ObjectHandle h, int32_t dx, int32_t dy, int32_t dz) {
    KT_HOST(cbp, );
    KT_OBJ(o, h, );
    if (!kt::MoveStaysInside(host, *o, dx, dy, __func__)) return;
    kt::MoveTree(host, h, dx, dy, dz);
}

}  // extern "C"

namespace standin {
namespace kt {

// The object moves to a new handle in its old place: the same spot in its
// container's order, selection and attributes, its auxiliary objects moved
// over. The old handle names nothing afterwards.
ObjectHandle ReplaceByNewHandle(Host& host, ObjectHandle h) {
    ObjectHandle n = host.Doc().NewObject(host.Doc().Obj(h)->type);
    Object* fresh = host.Doc().Obj(n);
    const Object* old = host.Doc().Obj(h);  // the object table may have grown
    *fresh = *old;
    fresh->handle = n;
    fresh->parent = fresh->prev = fresh->next = 0;
    fresh->isAux = false;
    fresh->firstMember = fresh->lastMember = fresh->firstAux = fresh->lastAux = 0;
    if (old->parent) host.Doc().LinkAfter(n, old->parent, old->isAux, old->prev);
    for (ObjectHandle m : host.Doc().Members(h)) host.Doc().Append(m, n);
    for (ObjectHandle a : host.Doc().AuxObjects(h)) {
        host.Doc().Unlink(a);
        host.Doc().AttachAux(a, n);
    }
    host.Doc().DeleteTree(h);
    return n;
}

}  // namespace kt
}  // namespace standin

extern "C" {

// A shape that cannot keep its kind at the angle becomes a polygon under a
// new handle in the old one's place, written back through h, as a host may.
void KT_RotateObject(CallBackBlock* cbp, ObjectHandle* h, const CoordPt* centre, double degrees) {
    KT_HOST(cbp, );
    if (!Need(host, h, __func__) || !Need(host, centre, __func__)) return;
    KT_OBJ(o, *h, );
    if (!std::isfinite(degrees)) {
        host.Fault("KT_RotateObject: the angle is not a number");
        return;
    }
    if (standin::KindOf(*o).Has(standin::kHostPlaced)) {
        host.Fault("KT_RotateObject: layers and the header cannot be turned");
        return;
    }
    const standin::Turn turn(XCoordPt(centre->x, centre->y), degrees);
    if (!kt::TurnStaysInside(host, *o, turn, __func__)) return;
    const int16_t before = o->type;
    kt::RotateTree(host, *h, turn);
    standin::Settle(host.Doc(), *h);
    o = host.Doc().Obj(*h);
    if (o && o->type != before) *h = kt::ReplaceByNewHandle(host, *h);
}

void KT_LineLineIntersect(CallBackBlock* cbp, const XCoordPt* a1, const XCoordPt* a2, const XCoordPt* b1,
                          const XCoordPt* b2, Boolean* parallel, Boolean* onBoth, XCoordPt* at) {
    KT_HOST(cbp, );
    if (parallel) *parallel = 1;
    if (onBoth) *onBoth = 0;
    if (!a1 || !a2 || !b1 || !b2) {
        host.Fault("KT_LineLineIntersect: a required address is 0");
        return;
    }
    XCoordPt r = *a2 - *a1, s = *b2 - *b1, d = *b1 - *a1;
    double denom = r.x * s.y - r.y * s.x;
    // Parallel when the sine of the angle between them vanishes.
    if (denom == 0 || std::fabs(denom) <= 1e-12 * r.Length() * s.Length()) return;
    double u = (d.x * s.y - d.y * s.x) / denom;  // along a
    double v = (d.x * r.y - d.y * r.x) / denom;  // along b
    if (parallel) *parallel = 0;
    if (onBoth) *onBoth = u >= 0 && u <= 1 && v >= 0 && v <= 1;
    if (at) *at = *a1 + r * u;
}

}  // extern "C"
