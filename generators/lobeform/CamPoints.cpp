/*
 * Keeps CamPoint records as the data of a list sorted by angle. Each edit works on, and moves, the
 * current position. The list owns its points and deletes any it removes or cannot insert.
 */
#include "generators/lobeform/CamPoints.h"

#include "frame/Lists.h"

Boolean TCamPointList::ICamPointList() {
    if (!ISortedList()) return false;
    CamPoint* first = new CamPoint;
    if (!first) return false;
    *first = CamPoint{0.0, 0, 1};
    ToStart();
    if (!InsertBefore(first)) {
        delete first;
        return false;
    }
    return true;
}

void TCamPointList::Free() {
    // The nodes hold bare CamPoint pointers, so each point is deleted before the base list frees
    // its nodes.
    for (TLinkNode* n = fHead; n; n = n->fNext) {
        delete static_cast<CamPoint*>(n->fData);
        n->fData = nullptr;
    }
    TSortedList::Free();
}

int16_t TCamPointList::Compare(void* a, void* b) {
    if (!a) return kCompareBefore;
    if (!b) return kCompareAfter;
    const double x = static_cast<CamPoint*>(a)->fAngle, y = static_cast<CamPoint*>(b)->fAngle;
    if (x < y) return kCompareBefore;
    return x == y ? kCompareEqual : kCompareAfter;
}

double TCamPointList::GetCamAngle() const { return Current() ? Current()->fAngle : 0.0; }
int32_t TCamPointList::GetCamLift() const { return Current() ? Current()->fLift : 0; }
int32_t TCamPointList::GetCamLaw() const { return Current() ? Current()->fLaw : 1; }

void TCamPointList::SetCamLift(int32_t lift) {
    if (Current()) Current()->fLift = lift < 0 ? 0 : lift;
}

void TCamPointList::SetCamLaw(int32_t law) {
    if (Current()) Current()->fLaw = law;
}

Boolean TCamPointList::MoveCamPoint(const double* angle) {
    CamPoint* p = Current();
    if (!p) return false;
    Remove();
    // Only an angle strictly inside (0, 360) keeps the point; it is re-inserted at its sorted
    // place, and false says it moved.
    if (*angle > 0.0 && *angle < 360.0) {
        p->fAngle = *angle;
        if (!Insert(p)) delete p;  // cannot happen: the removed node is kept spare
        return false;
    }
    delete p;
    // Remove left the point after it current: step back to the one before,
    // so the fields shown and the current point agree again.
    if (fCurrent) Previous();
    else ToEnd();
    return true;
}

Boolean TCamPointList::InsertCamPoint() {
    CamPoint* q = Current();
    if (!q) return true;
    CamPoint* added = new CamPoint;
    if (!added) return false;
    added->fLaw = q->fLaw;
    if (Next()) {
        const CamPoint* r = Current();
        // The new point goes halfway between its neighbours: q at 90° with lift 100 and the next
        // at 180° with lift 300 give 135° and lift 200. The lift sum is taken in 64 bits.
        added->fAngle = (q->fAngle + r->fAngle) / 2;
        added->fLift = static_cast<int32_t>((static_cast<int64_t>(q->fLift) + r->fLift) / 2);
    } else {
        ToStart();
        const CamPoint* f = Current();
        // Here q is the last point. The new point goes halfway from q to 360 (270 gives 315), with
        // its lift halfway to the first point's lift; a lone point gets 180°.
        if (f == q) {
            added->fAngle = 180.0;
            added->fLift = q->fLift;
        } else {
            added->fAngle = (q->fAngle + 360.0) / 2;
            added->fLift = static_cast<int32_t>((static_cast<int64_t>(f->fLift) + q->fLift) / 2);
        }
    }
    if (Insert(added)) return true;
    delete added;
    // The walk above moved the current point: put it back on q.
    ToStart();
    while (Current() != q && Next()) {
    }
    return false;
}

double TCamPointList::FindNearestCamPoint(const double* angle) {
    CamPoint key{*angle, 0, 1};
    Find(&key);
    const CamPoint* c = Current();
    if (!c) return 0.0;
    const double k = *angle;
    if (Previous()) {
        const CamPoint* p = Current();
        // The earlier point wins only when strictly nearer: c at 180, p at 90 and an angle of 135
        // keep 180. Next then makes c current again.
        if (c->fAngle - k > k - p->fAngle) return p->fAngle;
        Next();
    }
    return c->fAngle;
}
