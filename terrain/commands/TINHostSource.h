// Gathering a plain TIN's source from the drawing: the 3D polygons and 3D
// loci directly on its data layer, and the selected boundary polygon.
// Not yet part of the engine library: it needs the host library to link.
#pragma once

#include "host/HostTypes.h"
#include "terrain/engine/TIN.h"

// Owns the points a TTINSource points into.
class TTINHostSource {
public:
    // Walks the data layer's own members in drawing order (not into groups):
    // every 3D polygon (type 25), then every 3D locus (type 9). 0, or a
    // class-1 status when the gathered points cannot be kept.
    int32_t Gather(CallBackBlock* cbp, ObjectHandle dataLayer);
    // The one selected closed polygon (type 5) directly on the layer; 0 when
    // there is none or more than one. Its bounding rectangle limits the loci.
    static ObjectHandle SelectedBoundary(CallBackBlock* cbp, ObjectHandle dataLayer);
    void SetBoundary(CallBackBlock* cbp, ObjectHandle boundary);
    const TTINSource& Source() const { return fSource; }

private:
    TArr<CoordPt3> fPolyPts;
    TArr<int32_t> fPolyStart;
    TArr<uint8_t> fPolyClosed;
    TArr<TTINSourcePoly> fPolys;
    TArr<CoordPt3> fLoci;
    TTINSource fSource;
};
