// Massprops, a menu command that shows the section properties of the one
// selected plane shape: area, perimeter, centroid, second moments and radii
// of gyration, and with a locus selected beside it the moments about that
// locus. It can place a locus at the centroid, undone in one step.
#include "drafting/massprops/PropertiesDialog.h"
#include "drafting/massprops/Section.h"
#include "frame/Dialogs.h"
#include "frame/Entry.h"
#include "frame/Geometry.h"

namespace {

// Curves are turned into polygons while this holds kCurvesAsPolygons.
const int16_t kCurveVariable = 55;
const int16_t kCurvesAsPolygons = 128;

// A locus at p in the current layer, registered for undo; false when none was made.
bool PlaceCentroidLocus(CallBackBlock* cbp, const CoordPt& p) {
    ObjectHandle locus = KT_CreateLocus(cbp, &p);
    if (!locus) return false;
    KT_AddObjectToContainer(cbp, locus, KT_GetCurrentLayer(cbp));
    KT_AddAfterSwapObject(cbp, locus);
    return true;
}

}  // namespace

// The KT_ForEachObject walk that collects the two selected objects: the
// first into pair[0], the last into pair[1]. The host gets it by pointer, so
// it is not exported.
static void GetObjs(ObjectHandle h, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    if (!h || !env) return;
    ObjectHandle* pair = static_cast<ObjectHandle*>(env);
    if (!pair[0]) pair[0] = h;
    else pair[1] = h;
}

namespace {

class TEngProperties {
public:
    explicit TEngProperties(CallBackBlock* cbp) : fCBP(cbp) {}
    void SetCallBackBlock(CallBackBlock* cbp) { fCBP = cbp; }

    // main's result: 0 only when a centroid locus was placed.
    int32_t Run(MenuMessage*) { return Measure() ? 0 : 1; }

private:
    bool Measure();
    bool SelectShape(ObjectHandle& shape);
    bool MakePolygonShape(ObjectHandle& shape);
    bool ComputeProperties(ObjectHandle shape, SectionProperties& r);
    bool QuarterArcProperties(ObjectHandle arc, SectionProperties& r);
    bool ShowResults(const SectionProperties& r);

    CallBackBlock* fCBP;
    ObjectHandle fLocus = 0;      // the reference locus of this run
    ObjectHandle fTempShape = 0;  // a polygon made for this run
};

// The curve setting is put back on every path.
bool TEngProperties::Measure() {
    KT_SetUndoMethod(fCBP, kUndoSwap);
    fLocus = fTempShape = 0;
    int16_t saved = 0;
    const bool haveSaved = KT_GetProgramVariable(fCBP, kCurveVariable, &saved);
    if (haveSaved) KT_SetProgramVariable(fCBP, kCurveVariable, &kCurvesAsPolygons);

    ObjectHandle shape = 0;
    SectionProperties results;
    bool ok = SelectShape(shape) && ComputeProperties(shape, results);

    if (haveSaved) KT_SetProgramVariable(fCBP, kCurveVariable, &saved);
    if (fTempShape) KT_DeleteObject(fCBP, fTempShape);
    fTempShape = 0;
    return ok && ShowResults(results);
}

// One shape, or a shape and a locus as the reference.
bool TEngProperties::SelectShape(ObjectHandle& shape) {
    const int32_t n = KT_NumSelectedObjects(fCBP);
    if (n == 0) {
        KT_PostNoteAlert(fCBP, kAlertList, kAlertNothingSelected);
        return false;
    }
    if (n == 1) {
        shape = KT_FirstSelectedObject(fCBP);
    } else {
        ObjectHandle pair[2] = {0, 0};
        if (n == 2) KT_ForEachObject(fCBP, kEachSelected, GetObjs, pair);
        if (pair[0] && pair[1] && KT_GetObjectType(fCBP, pair[0]) == kObjLocus) {
            fLocus = pair[0];
            shape = pair[1];
        } else if (pair[0] && pair[1] && KT_GetObjectType(fCBP, pair[1]) == kObjLocus) {
            fLocus = pair[1];
            shape = pair[0];
        } else {
            KT_PostNoteAlert(fCBP, kAlertList, kAlertNotOneShape);
            return false;
        }
    }
    switch (KT_GetObjectType(fCBP, shape)) {
        case kObjPolyline:
        case kObjPolygon:
        case kObjOval:
        case kObjQuarterArc: return true;
        case kObjArc: {
            CoordRect box(0, 0, 0, 0);
            double start = 0, sweep = 0;
            KT_GetArcInfo(fCBP, shape, &box, &start, &sweep);
            if (sweep == 360.0 && Diff64(box.right, box.left) == Diff64(box.top, box.bottom)) return true;
            return MakePolygonShape(shape);
        }
        default: return MakePolygonShape(shape);
    }
}

// The shape as a polygon: a new one made for this run, deleted after it.
bool TEngProperties::MakePolygonShape(ObjectHandle& shape) {
    if (KT_GetObjectType(fCBP, shape) == kObjPolygon) return true;
    const ObjectHandle p = KT_ConvertToPolygon(fCBP, shape, 1);
    if (p && p != shape) {
        fTempShape = p;
        shape = p;
    }
    if (p && KT_GetObjectType(fCBP, shape) == kObjPolygon) return true;
    KT_PostNoteAlert(fCBP, kAlertList, kAlertNoPolygon);
    if (fTempShape) KT_DeleteObject(fCBP, fTempShape);
    fTempShape = 0;
    shape = 0;
    return false;
}

bool TEngProperties::ComputeProperties(ObjectHandle shape, SectionProperties& r) {
    const SectionEngine engine(fCBP, fLocus);
    switch (KT_GetObjectType(fCBP, shape)) {
        case kObjOval:
        case kObjArc: engine.OvalProperties(shape, r); return true;
        case kObjPolygon:
            // A polygon may carry holes as a polyline does.
            if (KT_FirstAuxObject(fCBP, shape)) return engine.HoledShapeProperties(shape, r);
            engine.PolygonProperties(shape, r);
            return true;
        case kObjQuarterArc: return QuarterArcProperties(shape, r);
        case kObjPolyline: return engine.HoledShapeProperties(shape, r);
        default: return false;
    }
}

// A quarter is measured from its own box: the corner its arc is centred on
// and its radii. (The box of its whole ellipse may leave the coordinates.)
// An elliptical quarter is measured as a polygon: the converted outline is
// the open arc, and its centre closes it into the quarter of the ellipse,
// which a chord alone would not.
bool TEngProperties::QuarterArcProperties(ObjectHandle arc, SectionProperties& r) {
    CoordRect bounds(0, 0, 0, 0);
    KT_GetObjectBounds(fCBP, arc, &bounds);
    const int16_t quadrant = KT_GetQArcQuadrant(fCBP, arc);
    const CoordPt centre(quadrant == 1 || quadrant == 4 ? bounds.left : bounds.right,
                         quadrant == 1 || quadrant == 2 ? bounds.bottom : bounds.top);
    const SectionEngine engine(fCBP, fLocus);
    const int64_t width = Diff64(bounds.right, bounds.left);
    if (width == Diff64(bounds.top, bounds.bottom)) {
        engine.CircularQuarterProperties(centre, static_cast<double>(width), quadrant, r);
        return true;
    }
    ObjectHandle shape = arc;
    if (!MakePolygonShape(shape)) return false;
    KT_AddVertex(fCBP, shape, &centre, kVertexCorner, 0);
    engine.PolygonProperties(shape, r);
    return true;
}

// True only when a locus was placed at the centroid.
bool TEngProperties::ShowResults(const SectionProperties& r) {
    if (!(r.fArea > 0)) {
        KT_PostNoteAlert(fCBP, kAlertList, kAlertNoArea);
        return false;
    }
    // Without its dialog the run would end with nothing shown at all.
    TEngPropertiesDlg* dialog = new TEngPropertiesDlg;
    if (!dialog) {
        KT_PostNoteAlert(fCBP, kAlertList, kAlertNoMemory);
        return false;
    }
    bool placed = false;
    if (!dialog->IPropertiesDlg(fCBP, r, fLocus != 0)) KT_PostNoteAlert(fCBP, kAlertList, kAlertNoMemory);
    else if (dialog->DoDialog() && dialog->GetDlgChkRadio(kItemPlaceLocus)) {
        // The centroid of a shape lies inside its bounds, so it fits.
        CoordPt at(0, 0);
        placed = RoundCoordPt(r.fCentroid, &at) && PlaceCentroidLocus(fCBP, at);
    }
    dialog->Free();
    delete dialog;
    return placed;
}

}  // namespace

PLUGIN_MENU_MAIN(MasspropsMain);
int32_t MasspropsMain(int32_t action, MenuMessage* message, void** userData, CallBackBlock* cbp) {
    return frame::MenuObjectMain<TEngProperties>(action, message, userData, cbp, frame::kClearOnDispose);
}
