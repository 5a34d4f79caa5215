// Insetter, the offset tool: a click beside the first selected object makes
// its offset on that side at the set distance (distance mode), or a drag
// makes it where the pointer is let go (drag mode); with "all objects" every
// selected object is offset by the same signed distance. The host's shape
// members do the geometry; the tool works on copies of the selection, so
// ovals and polylines can be turned into polygons first, and makes the click
// one undo step.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "drafting/insetter/OffsetDialog.h"
#include "drafting/insetter/OffsetJob.h"
#include "frame/Dialogs.h"
#include "frame/Entry.h"
#include "frame/Geometry.h"
#include "host/KTEmul.h"
#include "host/KTESDK.h"

using namespace insetter;

namespace {

const int16_t kModeIcons[6] = {11000, 11001, 0, 0, 0, 0};
const int16_t kSettingsIcon = 11002;
const int32_t kToolCursor = 17000;
const int16_t kCreatingCursor = 17002;
const int32_t kNothingSelected = 2;
const int16_t kDragMode = 11;  // the drag's second word: a pointer move is a step

// ---------------------------------------------------------------- working copies

// Copy vertex types after a polyline copy was made a polygon: the corners
// of the source stay corners, the points its curves became are control
// points, so the offset follows the curves again. Vertex 1 of the copy is
// vertex 1 of the source.
void RemarkVertexTypes(CallBackBlock* cbp, ObjectHandle source, ObjectHandle copy) {
    const int32_t n = KT_CountVertices(cbp, source);
    const int32_t m = KT_CountVertices(cbp, copy);
    if (n < 1 || m < 1) return;
    CoordPt prev, sp, cp;
    int16_t type, ctype;
    int32_t radius, cradius;
    KT_GetVertex(cbp, source, 1, &prev, &type, &radius);
    int32_t k = 1;
    for (int32_t j = 2; j <= n && k < m; ++j) {
        KT_GetVertex(cbp, source, j, &sp, &type, &radius);
        if (type == kVertexCorner && sp != prev) {
            KT_GetVertex(cbp, copy, ++k, &cp, &ctype, &cradius);
            while (cp != sp && k < m) {
                KT_SetVertex(cbp, copy, k, &cp, kVertexBezier, cradius);
                KT_GetVertex(cbp, copy, ++k, &cp, &ctype, &cradius);
            }
            // Mostly a corner already: left as it is, no call.
            if (ctype != kVertexCorner) KT_SetVertex(cbp, copy, k, &cp, kVertexCorner, cradius);
        }
        prev = sp;
    }
    for (int32_t i = k + 1; i < m; ++i) {
        KT_GetVertex(cbp, copy, i, &cp, &ctype, &cradius);
        KT_SetVertex(cbp, copy, i, &cp, kVertexBezier, cradius);
    }
}

void FEO_GetOffsetObjects(ObjectHandle h, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    TOffsetJob& job = *static_cast<TOffsetJob*>(env);
    if (job.fFailed) return;
    ObjectHandle copy = KT_DuplicateObject(cbp, h);
    if (!copy) {
        job.fFailed = true;
        return;
    }
    const int16_t type = KT_GetObjectType(cbp, copy);
    // A flat oval has no outline to become: it stays as it is, and the click
    // makes nothing and says so.
    if ((type == kObjOval || type == kObjPolyline) && KT_ConvertToPolygon(cbp, copy, false))
        TVLPolygon(cbp, copy).RemoveDuplicateVertices();
    KT_AddBothSwapObject(cbp, h);
    if (type == kObjPolyline) RemarkVertexTypes(cbp, h, copy);
    // Only the first object is offset unless all are: the others stay selected.
    KT_SelectObject(cbp, h, job.Count() > 0 && !job.AllObjects());
    if (!job.Push(copy, type, h)) KT_DeleteObject(cbp, copy);
}

// ---------------------------------------------------------------- side and distance

// Signed distance of pt from item 0 in document coordinates; 0 when its
// type has no rule.
double SignedDistance(CallBackBlock* cbp, ObjectHandle h, const CoordPt& pt) {
    switch (KT_GetObjectType(cbp, h)) {
        case kObjLine: return TLine(cbp, h).Offset(pt);
        case kObjRect:
        case kObjRoundRect: {
            CoordRect bounds;
            KT_GetObjectBounds(cbp, h, &bounds);
            return TVLRect(bounds).Offset(pt);
        }
        case kObjOval: SoundBeep(1); return 0;
        case kObjPolygon:
        case kObjPolyVariant: return TVLPolygon(cbp, h).Offset(pt);
        case kObjArc: {
            TVLArc arc(cbp, h);
            return arc.RadiiEqual() ? arc.Offset(pt) : 0;
        }
        case kObjPolyline: return TVLPolyline(cbp, h).Offset(pt);
        default: return 0;
    }
}

void OffsetFromPoint(CallBackBlock* cbp, const CoordPt& pt, TOffsetJob& job) {
    if (job.Count() < 1) return;
    const double d = SignedDistance(cbp, job.Get(0).fObject, pt);
    if (KT_GetModeValue(cbp, kModeGroup) == 1 && d != 0) job.SetDistance(d / std::fabs(d) * std::fabs(job.Distance()));
    else job.SetDistance(CoordsToWorldInches(cbp, d));
}

// ---------------------------------------------------------------- offsetting

// A polygon or polyline offset drawn as feedback: a region that came apart
// is a group of its parts.
void DrawParts(CallBackBlock* cbp, ObjectHandle made) {
    if (KT_GetObjectType(cbp, made) != kObjGroup) {
        TVLPolygon(cbp, made).DrawCoordPoly();
        return;
    }
    for (ObjectHandle part = KT_FirstMemberObj(cbp, made); part; part = KT_NextObject(cbp, part))
        TVLPolygon(cbp, part).DrawCoordPoly();
}

// An offset made into the drawing and the undo step: a group of the parts a
// region came apart into is dissolved, each part an object of its own with
// the source's attributes. The number of objects it became.
int32_t Register(CallBackBlock* cbp, ObjectHandle copy, ObjectHandle made) {
    if (KT_GetObjectType(cbp, made) != kObjGroup) {
        KT_AddAfterSwapObject(cbp, made);
        return 1;
    }
    int32_t parts = 0;
    for (ObjectHandle part = KT_FirstMemberObj(cbp, made); part; part = KT_FirstMemberObj(cbp, made)) {
        KT_InsertObjectBefore(cbp, part, made);
        CopyAttributes(cbp, copy, part);
        KT_SelectObject(cbp, part, true);
        KT_AddAfterSwapObject(cbp, part);
        ++parts;
    }
    KT_DeleteObject(cbp, made);
    return parts;
}

// The item's offset by d, drawn as feedback when previewing; 0 for none.
ObjectHandle OffsetItemObject(CallBackBlock* cbp, ObjectHandle copy, int32_t d, bool preview) {
    const bool draw = preview && d != 0;
    ObjectHandle made = 0;
    switch (KT_GetObjectType(cbp, copy)) {
        case kObjLine:
            made = TLine(cbp, copy).OffsetLine(cbp, copy, d);
            if (made && draw) {
                TLine l(cbp, made);
                KT_DrawCoordLine(cbp, &l.fStart, &l.fEnd);
            }
            break;
        case kObjRect: {
            CoordRect bounds;
            KT_GetObjectBounds(cbp, copy, &bounds);
            made = TVLRect(bounds).OffsetRec(cbp, d);
            if (made && draw) {
                KT_GetObjectBounds(cbp, made, &bounds);
                KT_DrawCoordRect(cbp, &bounds);
            }
            break;
        }
        case kObjPolygon:
        case kObjPolyVariant:
            made = TVLPolygon(cbp, copy).OffsetPoly(d);
            if (made && draw) DrawParts(cbp, made);
            break;
        case kObjArc: {
            TVLArc arc(cbp, copy);
            if (!arc.RadiiEqual()) break;
            made = arc.OffsetArc(d);
            if (made && draw) {
                TVLArc drawn(cbp, made);
                KT_DrawCoordArc(cbp, &drawn.fFrame, drawn.fStartAngle, drawn.fSweepAngle);
            }
            break;
        }
        case kObjRoundRect: {
            CoordRect bounds;
            int32_t xd = 0, yd = 0;
            KT_GetObjectBounds(cbp, copy, &bounds);
            KT_GetRRectDiameters(cbp, copy, &xd, &yd);
            made = TVLRRect(bounds, xd, yd).OffsetRRect(cbp, d);
            if (made && draw) {
                KT_GetObjectBounds(cbp, made, &bounds);
                KT_GetRRectDiameters(cbp, made, &xd, &yd);
                TVLRRect(bounds, xd, yd).DrawCoordRRect(cbp);
            }
            break;
        }
        case kObjPolyline:
            made = TVLPolyline(cbp, copy).OffsetPoly(d);
            if (made && draw) DrawParts(cbp, made);
            break;
        default: break;
    }
    return made;
}

// Whether the item's type has an offset rule at all; one without is left
// alone, as the help says.
bool HasOffsetRule(CallBackBlock* cbp, ObjectHandle copy) {
    switch (KT_GetObjectType(cbp, copy)) {
        case kObjLine:
        case kObjRect:
        case kObjPolygon:
        case kObjPolyVariant:
        case kObjRoundRect:
        case kObjPolyline: return true;
        case kObjArc: return TVLArc(cbp, copy).RadiiEqual();
        default: return false;
    }
}

// Whether the object's box grown by d every way reaches past the range: an
// offset the host would not make for that, not for memory or an inset.
bool GrownPastTheRange(CallBackBlock* cbp, ObjectHandle h, int32_t d) {
    CoordRect b;
    KT_GetObjectBounds(cbp, h, &b);
    const int64_t by = d < 0 ? -static_cast<int64_t>(d) : d;
    return std::min(b.left, b.right) - by < INT32_MIN || std::max(b.left, b.right) + by > INT32_MAX ||
           std::min(b.top, b.bottom) - by < INT32_MIN || std::max(b.top, b.bottom) + by > INT32_MAX;
}

// The number of objects made (previews are not counted), or -1 when an
// offset with a rule could not be made: then nothing made is kept, since a
// part of the set would leave a drawing the user asked for neither way.
// `apart` tells whether an offset came apart into several objects, `past`
// whether one not made would have reached past the range.
int32_t OffsetJobObjects(CallBackBlock* cbp, TOffsetJob& job, bool* apart = nullptr, bool* past = nullptr) {
    int32_t d;
    if (!WorldInchesToCoords(cbp, job.Distance(), &d)) return 0;
    const bool preview = job.Preview();
    bool failed = false;
    for (int16_t i = 0; i < job.Count(); ++i) {
        const OffsetItem item = job.Get(i);
        if (!preview) {
            if (CursHandle cursor = LoadCursor(kCreatingCursor)) SetCursorShape(*cursor);
        }
        ObjectHandle made = OffsetItemObject(cbp, item.fObject, d, preview);
        if (made) {
            if (preview) {
                KT_DeleteObject(cbp, made);
            } else {
                if (item.fType == kObjOval && KT_GetObjectType(cbp, made) == kObjPolygon) {
                    // The oval inscribed in its offset outline's bounds.
                    CoordRect bounds;
                    KT_GetObjectBounds(cbp, made, &bounds);
                    KT_DeleteObject(cbp, made);
                    made = KT_CreateOval(cbp, &bounds);
                }
                if (made) {
                    CopyAttributes(cbp, item.fObject, made);
                    job.SetMade(i, made);
                } else {
                    failed = true;
                }
            }
        } else if (!preview && HasOffsetRule(cbp, item.fObject)) {
            failed = true;
            if (past && GrownPastTheRange(cbp, item.fObject, d)) *past = true;
        }
        if (failed || !job.AllObjects() || preview) break;
    }
    if (preview) return 0;
    // Into the undo step only once the whole set is made.
    int32_t count = 0;
    for (int16_t i = 0; i < job.Count(); ++i) {
        const ObjectHandle made = job.Get(i).fMade;
        if (!made) continue;
        if (failed) {
            KT_DeleteObject(cbp, made);
        } else {
            const int32_t parts = Register(cbp, job.Get(i).fObject, made);
            if (parts > 1 && apart) *apart = true;
            count += parts;
        }
        job.SetMade(i, 0);
    }
    return failed ? -1 : count;
}

// Every source was selected when the click came.
void ReselectSources(CallBackBlock* cbp, const TOffsetJob& job) {
    for (int16_t i = 0; i < job.Count(); ++i) KT_SelectObject(cbp, job.Get(i).fSource, true);
}

void I2DDoOffset(const CoordPt*, const CoordPt* current, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    TOffsetJob& job = *static_cast<TOffsetJob*>(env);
    OffsetFromPoint(cbp, *current, job);
    OffsetJobObjects(cbp, job);
}

int32_t Click(CallBackBlock* cbp, OffsetSettings& settings, const CoordPt& click) {
    const int32_t selected = KT_NumSelectedObjects(cbp);
    if (selected == 0) {
        KT_PostNoteAlert(cbp, kAlertList, kAlertNothingSelected);
        return kNothingSelected;
    }
    KT_SetUndoMethod(cbp, kUndoSwap);
    KT_SetCallBackInval(cbp, 1);
    TOffsetJob job;
    if (!job.Init(cbp, selected, settings)) {
        KT_PostNoteAlert(cbp, kAlertList, kAlertNoMemory);
        return 0;
    }
    KT_ForEachObject(cbp, 0, FEO_GetOffsetObjects, &job);
    if (job.fFailed) {
        ReselectSources(cbp, job);
        KT_PostNoteAlert(cbp, kAlertList, kAlertNoMemory);
        return 0;
    }

    const bool drag = job.Preview();
    if (drag) KT_Interactive2DDraw(cbp, 0, kDragMode, I2DDoOffset, &job);
    else OffsetFromPoint(cbp, click, job);
    job.SetPreview(false);
    // A click or a drag ending on the object or within half a coordinate
    // of it, or a zero distance never replaced by a drag step, would stack
    // a copy on the source. A distance beyond the coordinates makes
    // nothing, without a word.
    int32_t made = 0, coords = 0;
    bool apart = false, past = false;
    if (WorldInchesToCoords(cbp, job.Distance(), &coords) && coords == 0)
        KT_PostNoteAlert(cbp, kAlertList, kAlertZeroDistance);
    else
        made = OffsetJobObjects(cbp, job, &apart, &past);
    job.SetPreview(drag);
    if (made < 0) {
        ReselectSources(cbp, job);
        KT_PostStopAlert(cbp, kAlertList, past ? kAlertPastTheRange : kAlertNotMade);
        return 0;
    }
    // A click that made nothing leaves the selection as it found it.
    if (made == 0) ReselectSources(cbp, job);
    if (apart) KT_PostNoteAlert(cbp, kAlertList, kAlertCameApart);
    return 0;
}

void SetModeHelp(CallBackBlock* cbp, bool dragMode) {
    SetHelpFromIndString(cbp, kHelpList, dragMode ? kHelpDragMode : kHelpDistanceMode);
}

struct Insetter : frame::Tool<OffsetSettings> {
    static void Initialize(const Call& c) { c.Keep(new OffsetSettings); }  // 0 when memory ran out

    static void Free(const Call& c) {
        delete c.State();
        c.Keep(nullptr);
    }

    static void DoSetup(const Call& c) {
        KT_AddRadioMode(c.cbp, 1, 2, kModeIcons);
        const bool drag = c.State() && c.State()->fDragMode;
        KT_SetModeValue(c.cbp, kModeGroup, drag ? 2 : 1);
        SetModeHelp(c.cbp, drag);
        KT_AddButtonMode(c.cbp, kSettingsIcon);
    }

    static int32_t DoPick(const Call&) { return kToolCursor; }

    static int32_t DoInterface(const Call& c, CoordPt* click, intptr_t) {
        OffsetSettings* s = c.State();
        if (!s) {
            // The state could not be made when the tool was loaded.
            KT_PostNoteAlert(c.cbp, kAlertList, kAlertNoMemory);
            return 0;
        }
        return Click(c.cbp, *s, *click);
    }

    static void DoModeEvent(const Call& c, int32_t group, int32_t value) {
        OffsetSettings* s = c.State();
        if (group == kModeGroup && (value == 1 || value == 2)) {
            SetModeHelp(c.cbp, value == 2);
            if (s) s->fDragMode = value == 2;
        } else if (group == kSettingsGroup && s) {
            DoOffsetDialog(c.cbp, *s);
        }
    }
};

}  // namespace

// ---------------------------------------------------------------- the job

namespace insetter {

bool TOffsetJob::Init(CallBackBlock* cbp, int32_t capacity, const OffsetSettings& settings) {
    fCBP = cbp;
    fSettings = settings;
    // More than a 16-bit count holds: the first 32767 (truncating could
    // wrap to nothing or below).
    fCapacity = static_cast<int16_t>(capacity > INT16_MAX ? INT16_MAX : capacity);
    fCount = 0;
    const int32_t n = fCapacity > 0 ? fCapacity : 0;
    fItems = new OffsetItem[n > 0 ? n : 1];
    return fCapacity > 0 && fItems;
}

TOffsetJob::~TOffsetJob() {
    for (int16_t i = 0; i < fCount; ++i)
        if (fItems[i].fObject) KT_DeleteObject(fCBP, fItems[i].fObject);
    delete[] fItems;
}

bool TOffsetJob::Push(ObjectHandle object, int16_t type, ObjectHandle source) {
    if (fCount >= fCapacity) return false;
    fItems[fCount] = OffsetItem();
    fItems[fCount].fObject = object;
    fItems[fCount].fType = type;
    fItems[fCount].fSource = source;
    ++fCount;
    return true;
}

void TOffsetJob::SetMade(int16_t index, ObjectHandle made) {
    if (index >= 0 && index < fCount) fItems[index].fMade = made;
}

OffsetItem TOffsetJob::Get(int16_t index) const { return index >= 0 && index < fCount ? fItems[index] : OffsetItem(); }

}  // namespace insetter

PLUGIN_TOOL_MAIN(InsetterMain);
int32_t InsetterMain(int32_t action, intptr_t msg1, intptr_t msg2, void** userData, CallBackBlock* cbp) {
    return frame::ToolMain<Insetter>(action, msg1, msg2, userData, cbp);
}
