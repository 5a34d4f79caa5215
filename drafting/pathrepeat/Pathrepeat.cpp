// Pathrepeat, copies along a path: the user selects objects, clicks a line
// or shape (or draws a path with clicks) and drags; the copies land along
// the path at a spacing or in a given number, from an offset, optionally
// turned to the path, and one undo removes them.
#include <cstdlib>
#include <new>

#include "kit/duplicate/Duplicate.h"
#include "kit/pointer/Pointer.h"
#include "drafting/pathrepeat/PathDialog.h"
#include "drafting/pathrepeat/PathParams.h"
#include "drafting/pathrepeat/PathWalk.h"
#include "frame/Dialogs.h"
#include "frame/Entry.h"
#include "frame/Geometry.h"
#include "host/KTEmul.h"
#include "host/KTESDK.h"

using namespace pathrepeat;

namespace {

const int16_t kModeIcons[] = {11000, 11001};
const int16_t kDialogIcon = 11002;
const int32_t kCursorDraw = 17000, kCursorPick = 17001;
const int32_t kNothingSelected = 2;
// A second click this soon (ticks) is a double click.
const int32_t kDoubleClickTicks = 30;
// A click this close (pixels) to the first point ends a drawn path.
const int16_t kClosePixels = 5;

void LoadDupParams(CallBackBlock* cbp, const DupPathPrefs& s, DupPathParams& p) {
    p = DupPathParams();
    p.fByDistance = s.fByDistance;
    p.fSpacingByMouse = s.fSpacingByMouse;
    p.fCount = s.fCount;
    p.fOffset = s.fOffset;
    p.fOffsetByMouse = s.fOffsetByMouse;
    p.fRotate = s.fRotate;
    if (!WorldInchesToCoords(cbp, s.fSpacingInches, &p.fSpacing)) p.fSpacing = 0;
}

void SaveDupParams(CallBackBlock* cbp, const DupPathParams& p, DupPathPrefs& s) {
    s.fByDistance = p.fByDistance;
    s.fSpacingByMouse = p.fSpacingByMouse;
    s.fCount = p.fCount;
    s.fOffset = p.fOffset;
    s.fOffsetByMouse = p.fOffsetByMouse;
    s.fRotate = p.fRotate;
    s.fSpacingInches = CoordsToWorldInches(cbp, p.fSpacing);
}

// ---------------------------------------------------------------- the selection

void CountSelected(ObjectHandle, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    ++*static_cast<int32_t*>(env);
}

void GetSelectionData(ObjectHandle obj, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    DupPathParams& p = *static_cast<DupPathParams*>(env);
    DupObjectSet& set = p.fObjSet;
    if (set.fNumObjs >= set.fCapacity) return;
    CoordRect r;
    KT_GetObjectBounds(cbp, obj, &r);
    if (!p.fHasBounds) p.fBounds = r;
    else p.fBounds.Union(r);
    p.fHasBounds = true;
    set.fObjs[set.fNumObjs++] = obj;
}

// Every selected object; false (the user told) when memory ran out.
bool CollectSelection(CallBackBlock* cbp, DupPathParams& p) {
    int32_t n = 0;
    KT_ForEachObject(cbp, kEachSelected, CountSelected, &n);
    if (n < 1) return true;
    p.fObjSet.fObjs = new ObjectHandle[static_cast<size_t>(n)];
    if (!p.fObjSet.fObjs) {
        KT_PostNoteAlert(cbp, kAlertList, kAlertNoMemory);
        return false;
    }
    p.fObjSet.fCapacity = n;
    KT_ForEachObject(cbp, kEachSelected, GetSelectionData, &p);
    // One symbol lands by its insertion point, anything else by its middle.
    ObjectHandle first = KT_FirstSelectedObject(cbp);
    if (p.fObjSet.fNumObjs == 1 && first && KT_GetObjectType(cbp, first) == kObjSymbol) {
        TransformMatrix m;
        KT_GetEntityMatrix(cbp, first, &m);
        p.fObjSet.fRefPt = CoordPt(m.origin.x, m.origin.y);
    } else {
        p.fObjSet.fRefPt = p.fBounds.Center();
    }
    return true;
}

// ---------------------------------------------------------------- drags

void Preview(CallBackBlock* cbp, DupPathParams& p) {
    if (p.fOffsetOutside) return;
    double quarterWidth = (static_cast<double>(p.fBounds.right) - p.fBounds.left) / 4;
    int32_t count = WalkCount(p);
    if (std::abs(static_cast<double>(p.fSpacing)) > quarterWidth || count >= 1)
        DupAlongPath(cbp, p.fPath, &p.fSpacing, count, p.fOffset, p.fRotate, kWalkPreview, p, nullptr);
}

// The typed spacing keeps its size and takes the drag's direction. By
// number a spacing of 0 still has to carry the direction: the count gives
// the step later. A dragged spacing longer than a coordinate places
// nothing, as a count's step that long does.
void SpacingFromDrag(DupPathParams& p, double proj) {
    if (p.fSpacingByMouse) {
        if (!TruncCoord(proj, &p.fSpacing)) p.fSpacing = 0;
    } else if (p.fSpacing == 0 && WalkCount(p) >= 1 && proj != 0) p.fSpacing = proj < 0 ? -1 : 1;
    else if ((proj < 0 && p.fSpacing > 0) || (proj > 0 && p.fSpacing < 0)) p.fSpacing = -p.fSpacing;
}

// b - a exactly: points more than half the range apart do not wrap.
XCoordPt Between(const CoordPt& a, const CoordPt& b) { return static_cast<XCoordPt>(b) - static_cast<XCoordPt>(a); }

void GetDupOnLineParams(CallBackBlock* cbp, const CoordPt& anchor, const CoordPt& current, DupPathParams& p) {
    TLine line(cbp, p.fPath);
    SpacingFromDrag(p, line.ScalarProjection(Between(anchor, current)));
    if (p.fOffsetByMouse) p.fOffsetOutside = !TruncCoord(line.ScalarProjection(Between(line.Start(), anchor)), &p.fOffset);
}

void GetDupOnPolyParams(CallBackBlock* cbp, const CoordPt& anchor, const CoordPt& current, DupPathParams& p) {
    TVLPolygon poly(cbp, p.fPath);
    int32_t i = poly.NearestSegStart(anchor);
    SpacingFromDrag(p, poly.ScalarProjection(Between(anchor, current), i));
    // The walk round a closed outline starts on the side clicked.
    if (poly.IsClosed()) poly.Rotate(poly.NearestSegStart(anchor));
    if (p.fOffsetByMouse)
        p.fOffsetOutside = !TruncCoord(anchor == poly.VertexAt(1) ? 0 : poly.PathLengthFromStart(anchor), &p.fOffset);
}

void I2DGetDupOnPathParams(const CoordPt* anchor, const CoordPt* current, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    DupPathParams& p = *static_cast<DupPathParams*>(env);
    int16_t type = KT_GetObjectType(cbp, p.fPath);
    if (type == kObjLine) GetDupOnLineParams(cbp, *anchor, *current, p);
    else if (type == kObjPolygon) GetDupOnPolyParams(cbp, *anchor, *current, p);
    Preview(cbp, p);
}

void I2DDupOnSeg(const CoordPt* anchor, const CoordPt* current, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    DupPathParams& p = *static_cast<DupPathParams*>(env);
    if (*anchor == *current) return;
    int32_t count = WalkCount(p);
    int32_t step = p.fSpacing;
    // A step past the range previews the first copy only.
    if (count >= 2 && !RoundCoord(XCoordPt(Diff64(current->x, anchor->x), Diff64(current->y, anchor->y)).Length() / (count - 1), &step)) step = INT32_MAX;
    PreviewAlongSegment(cbp, *anchor, *current, step, count, p.fOffset, p);
    KT_DrawCoordLine(cbp, anchor, current);
}

void I2DDupOnDrawPoly(const CoordPt* anchor, const CoordPt* current, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    DupPathParams& p = *static_cast<DupPathParams*>(env);
    if (*anchor == *current || KT_GetObjectType(cbp, p.fPath) != kObjPolygon) return;
    int32_t n = KT_CountVertices(cbp, p.fPath);
    KT_SetVertex(cbp, p.fPath, n, current, kVertexCorner, 0);
    CoordPt prev;
    KT_GetVertex(cbp, p.fPath, 1, &prev, nullptr, nullptr);
    for (int32_t i = 2; i <= n; ++i) {
        CoordPt v;
        KT_GetVertex(cbp, p.fPath, i, &v, nullptr, nullptr);
        KT_DrawCoordLine(cbp, &prev, &v);
        prev = v;
    }
    DupAlongPath(cbp, p.fPath, &p.fSpacing, WalkCount(p), p.fOffset, p.fRotate, kWalkPreview, p, nullptr);
}

// ---------------------------------------------------------------- paths

// False when the click changed nothing because memory ran out.
bool DupOnObjectPath(CallBackBlock* cbp, ObjectHandle picked, DupPathParams& p) {
    if (!picked) return true;
    ObjectHandle path = ConvertObjToPolygon(cbp, picked, 1);
    int16_t type = KT_GetObjectType(cbp, path);
    bool temporary = path != picked;
    if (type != kObjLine && type != kObjPolygon) {
        if (temporary) KT_DeleteObject(cbp, path);
        KT_PostNoteAlert(cbp, kAlertList, kAlertNoPath);
        return true;
    }
    // A closed outline is renumbered to start at the side clicked: that is
    // done on a copy, so the picked polygon keeps its vertex order.
    if (!temporary && type == kObjPolygon && KT_GetPolyShapeClose(cbp, path)) {
        path = KT_DuplicateObject(cbp, picked);
        if (!path) {
            KT_PostNoteAlert(cbp, kAlertList, kAlertNoMemory);
            return false;
        }
        temporary = true;
    }
    p.fPath = path;
    KT_Interactive2DDraw(cbp, 0, 0, I2DGetDupOnPathParams, &p);
    bool ok = PlaceCopies(cbp, p);
    if (temporary) KT_DeleteObject(cbp, path);
    p.fPath = 0;
    p.fSpacing = std::abs(p.fSpacing);
    return ok;
}

bool AddCorner(CallBackBlock* cbp, ObjectHandle path, const CoordPt& at) {
    return KT_AddVertex(cbp, path, &at, kVertexCorner, 0);
}

bool DupOnDrawnPath(CallBackBlock* cbp, DupPathParams& p) {
    p.fPath = 0;
    if (p.fByDistance && p.fSpacing == 0) {
        RunDupPathDialog(cbp, p);
        if (p.fSpacing == 0) KT_PostNoteAlert(cbp, kAlertList, kAlertBadSpacing);
        return true;
    }
    SetHelpFromIndString(cbp, kHelpList, 4);
    CoordPt p1, p2;
    Point s1, s2;
    KT_GetCoords(cbp, &p1, &s1);
    int32_t t = TickCount();
    KT_Interactive2DDraw(cbp, 0, 8, I2DDupOnSeg, &p);
    KT_GetCoords(cbp, &p2, &s2);
    if (WrapSub(TickCount(), t) <= kDoubleClickTicks) return true;  // a double click draws nothing

    ObjectHandle path = KT_CreatePolyshape(cbp);
    bool ok = path != 0;
    if (ok) {
        KT_SetVisibility(cbp, path, 0);
        KT_SelectObject(cbp, path, 0);
        ok = AddCorner(cbp, path, p1) && AddCorner(cbp, path, p2);
    }
    p.fPath = path;
    CoordPt last = p2;
    while (ok) {
        t = TickCount();
        if (!AddCorner(cbp, path, last)) {
            ok = false;
            break;
        }
        KT_Interactive2DDraw(cbp, 0, 8, I2DDupOnDrawPoly, &p);
        CoordPt p3;
        Point s3;
        KT_GetCoords(cbp, &p3, &s3);
        int32_t n = KT_CountVertices(cbp, path);
        KT_SetVertex(cbp, path, n, &p3, kVertexCorner, 0);
        last = p3;
        bool quick = WrapSub(TickCount(), t) < kDoubleClickTicks;
        bool atFirst = std::abs(s1.h - s3.h) < kClosePixels && std::abs(s1.v - s3.v) < kClosePixels;
        if (quick || atFirst) break;
    }
    if (ok) {
        // A double click repeats the last point: it adds no side.
        int32_t n = KT_CountVertices(cbp, path);
        CoordPt a, b;
        KT_GetVertex(cbp, path, n, &a, nullptr, nullptr);
        KT_GetVertex(cbp, path, n - 1, &b, nullptr, nullptr);
        if (n > 2 && a == b) KT_DeleteVertex(cbp, path, n);
        ok = PlaceCopies(cbp, p);
    } else {
        KT_PostNoteAlert(cbp, kAlertList, kAlertNoMemory);
    }
    if (path) KT_DeleteObject(cbp, path);
    p.fPath = 0;
    return ok;
}

bool DupOnPickedPath(CallBackBlock* cbp, ObjectHandle picked, DupPathParams& p) {
    if (KT_GetModeValue(cbp, 1) == kDrawMode) return DupOnDrawnPath(cbp, p);
    return DupOnObjectPath(cbp, picked, p);
}

int32_t Click(CallBackBlock* cbp, DupPathPrefs& prefs) {
    DupPathParams p;
    LoadDupParams(cbp, prefs, p);
    int32_t result = 0;
    bool done = false;
    if (KT_NumSelectedObjects(cbp) < 1) {
        KT_PostNoteAlert(cbp, kAlertList, kAlertNothingSelected);
        result = kNothingSelected;
    } else {
        duplicate::SetupDupDataBar(cbp);
        KT_EnableMode(cbp, 1, 0);
        KT_EnableMode(cbp, 2, 0);
        if (CollectSelection(cbp, p)) {
            KT_SetCallBackInval(cbp, 1);
            if (KT_GetModeValue(cbp, 1) == kPickMode) {
                ObjectHandle picked = pointer::ObjectUnderPointer(cbp);
                KT_SetUndoMethod(cbp, kUndoSwap);
                if (picked) done = DupOnPickedPath(cbp, picked, p);
                else {
                    KT_PostNoteAlert(cbp, kAlertList, kAlertNoPath);
                    done = true;
                }
            } else {
                KT_SetUndoMethod(cbp, kUndoSwap);
                done = DupOnDrawnPath(cbp, p);
            }
        }
        KT_EnableMode(cbp, 1, 1);
        KT_EnableMode(cbp, 2, 1);
    }
    SaveDupParams(cbp, p, prefs);
    // The originals step back for their copies (not when the click was
    // taken back for want of memory: then nothing changes).
    if (done) {
        for (int32_t i = 0; i < p.fObjSet.fNumObjs; ++i) {
            KT_AddBothSwapObject(cbp, p.fObjSet.fObjs[i]);
            KT_SelectObject(cbp, p.fObjSet.fObjs[i], 0);
        }
    }
    delete[] p.fObjSet.fObjs;
    return result;
}

void SetupDupModes(CallBackBlock* cbp, const DupPathPrefs& prefs) {
    SetHelpFromIndString(cbp, kHelpList, prefs.fPickPath ? 7 : 4);
    KT_AddRadioMode(cbp, prefs.fPickPath ? kPickMode : kDrawMode, 2, kModeIcons);
    KT_AddButtonMode(cbp, kDialogIcon);
}

// `prefs` is 0 when memory ran out at Initialize.
void DupModeEvent(CallBackBlock* cbp, DupPathPrefs* prefs, int32_t group, int32_t value) {
    if (group == 1) {
        if (value == kPickMode) {
            SetHelpFromIndString(cbp, kHelpList, 5);
            if (prefs) prefs->fPickPath = true;
            SetHelpFromIndString(cbp, kHelpList, 7);
        } else if (value == kDrawMode) {
            if (prefs) prefs->fPickPath = false;
            SetHelpFromIndString(cbp, kHelpList, 4);
        }
    } else if (group == 2 && prefs) {
        DupPathParams p;
        LoadDupParams(cbp, *prefs, p);
        if (RunDupPathDialog(cbp, p)) SaveDupParams(cbp, p, *prefs);
    }
}

struct Pathrepeat : frame::Tool<DupPathPrefs> {
    static void Initialize(const Call& c) {
        if (!c.State()) c.Keep(new (std::nothrow) DupPathPrefs);
    }
    static void Free(const Call& c) {
        delete c.State();
        c.Keep(nullptr);
    }
    static void DoSetup(const Call& c) {
        if (DupPathPrefs* prefs = c.State()) SetupDupModes(c.cbp, *prefs);
    }
    static int32_t DoPick(const Call& c) {
        // Without a state there is no mode bar to read: the host's cursor.
        if (!c.State()) return 0;
        return KT_GetModeValue(c.cbp, 1) == kPickMode ? kCursorPick : kCursorDraw;
    }
    static int32_t DoInterface(const Call& c, CoordPt*, intptr_t) { return c.State() ? Click(c.cbp, *c.State()) : 0; }
    static void DoModeEvent(const Call& c, int32_t group, int32_t value) { DupModeEvent(c.cbp, c.State(), group, value); }
};

}  // namespace

PLUGIN_TOOL_MAIN(PathrepeatMain);
int32_t PathrepeatMain(int32_t action, intptr_t msg1, intptr_t msg2, void** userData, CallBackBlock* cbp) {
    return frame::ToolMain<Pathrepeat>(action, msg1, msg2, userData, cbp);
}
