/*
 * Finds layers by name with the host's own text comparison and makes a missing one at a reference
 * layer's scale. A LayerSearch carries the wanted name and the result through the host's layer
 * walk. The TIN helpers only pick which name from the TIN's parameters to look up.
 */
#include "terrain/draw/TINLayers.h"

#include "host/KTESDK.h"
#include "host/KTEmul.h"
#include "terrain/engine/TerrainStrings.h"

namespace {

// Search state passed to FindLayerProc through the walk's void pointer; found stays 0 until a
// layer matches.
struct LayerSearch {
    ObjectHandle found;
    uint8_t name[22];
};

void FindLayerProc(ObjectHandle layer, CallBackBlock* cbp, void* env) {
    LayerSearch* s = static_cast<LayerSearch*>(env);
    // Once a layer is found, later layers are skipped, so the first layer in walk order with the
    // name wins.
    if (!layer || !s || s->found) return;
    Str255 name;
    KT_GetObjectName(cbp, layer, name);
    if (CompareText(name, s->name) == 0) s->found = layer;
}

const uint8_t kNoSuffix[1] = {0};

}  // namespace

ObjectHandle FindLayerByName(CallBackBlock* cbp, const uint8_t* name) {
    LayerSearch s;
    s.found = 0;
    // The name is held in 22 bytes for the search, the same size FindOrCreateLayer builds its full
    // name in.
    PStrCopy(name, s.name, 22);
    KT_ForEachLayer(cbp, FindLayerProc, &s);
    return s.found;
}

ObjectHandle FindOrCreateLayer(CallBackBlock* cbp, const uint8_t* name, const uint8_t* suffix, ObjectHandle reference) {
    uint8_t full[22];
    PStrCopy(name, full, 22);
    PStrAppend(full, suffix, 22);
    ObjectHandle layer = FindLayerByName(cbp, full);
    // A layer is made only with a reference layer whose scale is not 0; otherwise the result stays
    // 0.
    if (!layer && reference) {
        double scale = KT_GetLayerScale(cbp, reference);
        if (scale != 0.0) layer = KT_CreateLayer(cbp, full, scale);
    }
    return layer;
}

ObjectHandle FindOrCreateTINLayer(CallBackBlock* cbp, ConstStringPtr name, ObjectHandle reference) {
    return FindOrCreateLayer(cbp, name, kNoSuffix, reference);
}

ObjectHandle TINDataLayer(CallBackBlock* cbp, const TTIN* tin) { return FindLayerByName(cbp, tin->fParams.tinName); }

ObjectHandle TINLayer2D(CallBackBlock* cbp, const TTIN* tin, ObjectHandle reference) {
    return FindOrCreateTINLayer(cbp, tin->fParams.layerName2D, reference);
}

ObjectHandle TINLayer3D(CallBackBlock* cbp, const TTIN* tin, ObjectHandle reference) {
    return FindOrCreateTINLayer(cbp, tin->fParams.layerName3D, reference);
}

// Either field becomes 0 when its layer is gone, and the drawing calls test for that.
void FindTINLayers(CallBackBlock* cbp, TTIN* tin) {
    tin->fLayer2D = FindLayerByName(cbp, tin->fParams.layerName2D);
    tin->fLayer3D = FindLayerByName(cbp, tin->fParams.layerName3D);
}
