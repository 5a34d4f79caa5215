// The host's trim service: the clicked object cut by the selection, its
// remaining pieces made as new objects beside it. The clicked object itself
// is not touched; the pieces carry default attributes and are not selected,
// so that the caller decides what they inherit.
#include <vector>

#include "host/KTESDK.h"
#include "standin/callbacks/kt_internal.h"
#include "standin/document/Trim.h"
#include "standin/document/kinds/ArcData.h"

namespace standin {
namespace {

// A selected group cuts with its members.
void CollectCutters(const Host& host, ObjectHandle h, ObjectHandle clicked, std::vector<const Object*>& out) {
    const Object* o = host.Doc().Obj(h);
    if (!o || h == clicked) return;
    if (KindOf(*o).Has(kHitThroughMembers)) {
        for (ObjectHandle m : host.Doc().Members(h)) CollectCutters(host, m, clicked, out);
        return;
    }
    out.push_back(o);
}

// The piece as a new object right after `after` in its list, so the
// drawing order is kept.
ObjectHandle MakePieceObject(Host& host, const TrimPiece& piece, ObjectHandle after) {
    if (!piece) return 0;
    ObjectHandle h = host.Doc().NewObject(piece.type);
    Object* o = host.Doc().Obj(h);
    o->verts = piece.verts;
    o->closed = false;
    o->rect = piece.rect;
    o->Edit<ArcData>().startAngle = piece.startAngle;
    o->Edit<ArcData>().sweepAngle = piece.sweepAngle;
    o->selected = false;
    const Object* a = host.Doc().Obj(after);
    if (a->next) host.Doc().InsertBefore(h, a->next);
    else if (a->parent && a->isAux) host.Doc().AttachAux(h, a->parent);
    else if (a->parent) host.Doc().Append(h, a->parent);
    return h;
}

}  // namespace
}  // namespace standin

extern "C" void KT_TrimToSelectedObjects(CallBackBlock* cbp, ObjectHandle h, const CoordPt* click, ObjectHandle* first,
                                         ObjectHandle* second) {
    using namespace standin;
    if (first) *first = 0;
    if (second) *second = 0;
    Host* host = kt::Enter(cbp);
    if (!host) return;
    const Object* clicked = kt::Live(*host, h, "KT_TrimToSelectedObjects");
    if (!clicked || !click) return;

    std::vector<const Object*> cutters;
    for (ObjectHandle s : host->Doc().Selected()) CollectCutters(*host, s, h, cutters);
    TrimResult r = Trim(*clicked, cutters, *click);

    ObjectHandle a = MakePieceObject(*host, r.first, h);
    ObjectHandle b = MakePieceObject(*host, r.second, a ? a : h);
    if (first) *first = a;
    if (second) *second = b;
}
