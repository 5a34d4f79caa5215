#include "terrain/commands/TINHostSource.h"

#include "host/KTESDK.h"

namespace {
const int32_t kFirst3DVertex = 1;  // the host counts polygon vertices from 1
}  // namespace

int32_t TTINHostSource::Gather(CallBackBlock* cbp, ObjectHandle dataLayer) {
    fPolyPts.Clear();
    fPolyStart.Clear();
    fPolyClosed.Clear();
    fPolys.Clear();
    fLoci.Clear();
    if (dataLayer) {
        int32_t loci = 0;
        for (ObjectHandle h = KT_FirstMemberObj(cbp, dataLayer); h; h = KT_NextObject(cbp, h)) {
            const int16_t type = KT_GetObjectType(cbp, h);
            if (type == kObjLocus3D) ++loci;
            if (type != kObjPoly3D) continue;
            int32_t n = KT_CountVertices(cbp, h);
            if (!fPolyStart.Push(fPolyPts.Count()) || !fPolyClosed.Push(KT_GetPolyShapeClose(cbp, h) ? 1 : 0))
                return kErrNoMemSource;
            for (int32_t l = 0; l < n; ++l) {
                CoordPt3 p(0, 0, 0);
                KT_Get3DVertex(cbp, h, kFirst3DVertex + l, &p);
                if (!fPolyPts.Push(p)) return kErrNoMemSource;
            }
            ShowBusyCursor();
        }
        // The loci in one block sized once: a million points grown step by
        // step are copied, and faulted in, several times over.
        if (!fLoci.Reserve(loci)) return kErrNoMemSource;
        for (ObjectHandle h = KT_FirstMemberObj(cbp, dataLayer); h; h = KT_NextObject(cbp, h)) {
            if (KT_GetObjectType(cbp, h) != kObjLocus3D) continue;
            CoordPt3 p(0, 0, 0);
            KT_GetLocus3DPosition(cbp, h, &p);
            if (!fLoci.Push(p)) return kErrNoMemSource;
            ShowBusyCursor();
        }
    }
    // The polygons point into one block, fixed once it stops growing.
    if (!fPolys.Reserve(fPolyStart.Count())) return kErrNoMemSource;
    for (int32_t i = 0; i < fPolyStart.Count(); ++i) {
        int32_t end = i + 1 < fPolyStart.Count() ? fPolyStart[i + 1] : fPolyPts.Count();
        TTINSourcePoly poly{fPolyPts.Data() + fPolyStart[i], end - fPolyStart[i], fPolyClosed[i] != 0};
        if (!fPolys.Push(poly)) return kErrNoMemSource;
    }
    fSource.polys = fPolys.Data();
    fSource.polyCount = fPolys.Count();
    fSource.loci = fLoci.Data();
    fSource.lociCount = fLoci.Count();
    return 0;
}

ObjectHandle TTINHostSource::SelectedBoundary(CallBackBlock* cbp, ObjectHandle dataLayer) {
    ObjectHandle found = 0;
    if (!dataLayer) return 0;
    for (ObjectHandle h = KT_FirstMemberObj(cbp, dataLayer); h; h = KT_NextObject(cbp, h)) {
        ShowBusyCursor();
        if (!KT_IsSelected(cbp, h) || KT_GetObjectType(cbp, h) != kObjPolygon || !KT_GetPolyShapeClose(cbp, h) ||
            KT_ParentObject(cbp, h) != dataLayer)
            continue;
        if (found) return 0;  // two or more: no boundary
        found = h;
    }
    return found;
}

void TTINHostSource::SetBoundary(CallBackBlock* cbp, ObjectHandle boundary) {
    fSource.hasBoundary = boundary != 0;
    if (boundary) KT_GetObjectBounds(cbp, boundary, &fSource.boundary);
}
