#include "terrain/commands/TINSet.h"

#include <climits>

#include "frame/Lists.h"

#include "terrain/commands/TerrainLayers.h"

int16_t TTINSet::GetNumOfTINs() const {
    if (!fTINList || fTINList->Empty()) return 0;
    int32_t n = 0;
    TLinkedListIter it(fTINList);
    for (void* p = it.First(); it.More(); p = it.Next())
        if (p) ++n;
    return static_cast<int16_t>(n > SHRT_MAX ? SHRT_MAX : n);
}

TTIN* TTINSet::GetTINByNum(int16_t n) const {
    if (n < 1 || !fTINList) return nullptr;
    int16_t k = 0;
    TLinkedListIter it(fTINList);
    for (void* p = it.First(); it.More(); p = it.Next())
        if (p && ++k == n) return static_cast<TTIN*>(p);
    return nullptr;
}

TTIN* TTINSet::GetTINByName(ConstStringPtr name, Boolean alsoLayers) const {
    if (!fTINList) return nullptr;
    TLinkedListIter it(fTINList);
    for (void* p = it.First(); it.More(); p = it.Next()) {
        TTIN* tin = static_cast<TTIN*>(p);
        if (!tin) continue;
        const TINParams& prm = tin->fParams;
        if (PStrEqual(prm.tinName, name)) return tin;
        if (alsoLayers && (PStrEqual(prm.layerName2D, name) || PStrEqual(prm.layerName3D, name))) return tin;
    }
    return nullptr;
}

TTIN* TTINSet::GetTINByIDNum(int32_t id) const {
    if (!fTINList) return nullptr;
    TLinkedListIter it(fTINList);
    for (void* p = it.First(); it.More(); p = it.Next()) {
        TTIN* tin = static_cast<TTIN*>(p);
        if (tin && tin->fIDNum == id) return tin;
    }
    return nullptr;
}

void TTINSet::FreeAll() {
    if (!fTINList) return;
    TLinkedListIter it(fTINList);
    for (void* p = it.First(); it.More(); p = it.Next()) delete static_cast<TTIN*>(p);
    fTINList->Free();
    delete fTINList;
    fTINList = nullptr;
}
