// A stand-in host with the terrain classes added and an undoable action
// open, and lookups of what the drawing made.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contour_support.h"
#include "host/KTESDK.h"
#include "standin/callbacks/Host.h"
#include "terrain/draw/TINDraw.h"
#include "tests/support/host_fixture.h"

namespace drawtest {

inline const uint8_t* ClassName(int i) {
    static const char* const kNames[kDTMClassCount] = {"\x06" "Cont2D", "\x06" "Majr2D", "\x06" "Cont3D", "\x06" "Majr3D",
                                                       "\x05" "Tri2D",  "\x05" "Tri3D",  "\x06" "Labels", "\x04" "Hull",
                                                       "\x04" "Text",   "\x06" "Groups", "\x04" "Mesh",   "\x06" "Arrows"};
    return reinterpret_cast<const uint8_t*>(kNames[i]);
}

class DrawTest : public kttest::HostFixture {
protected:
    CallBackBlock* cbp = nullptr;
    TTINDrawEnv env{};
    ObjectHandle startLayer = 0;

    void SetUp() override {
        cbp = host.PlugIns().EnterCall(nullptr);
        env.cbp = cbp;
        const uint8_t* names[kDTMClassCount];
        for (int i = 0; i < kDTMClassCount; ++i) names[i] = ClassName(i);
        AddTerrainClasses(&env, names);
        KT_SetUndoMethod(cbp, kUndoSwap);
        startLayer = KT_GetCurrentLayer(cbp);
    }
    void TearDown() override { host.PlugIns().LeaveCall(); }

    ObjectHandle Layer(const char* name) { return host.Doc().FindLayer(name); }
    const standin::Object& O(ObjectHandle h) { return *host.Doc().Obj(h); }
    int32_t Class(int entry) const { return env.classIds[entry]; }

    // Members of a container of one type.
    std::vector<ObjectHandle> Members(ObjectHandle container, int16_t type) {
        std::vector<ObjectHandle> out;
        for (ObjectHandle h : host.Doc().Members(container))
            if (host.Doc().Obj(h)->type == type) out.push_back(h);
        return out;
    }
    // Polygons and polylines (a curve vertex turns a polygon into a polyline).
    std::vector<ObjectHandle> Shapes2D(ObjectHandle container) {
        std::vector<ObjectHandle> out;
        for (ObjectHandle h : host.Doc().Members(container)) {
            int16_t t = host.Doc().Obj(h)->type;
            if (t == kObjPolygon || t == kObjPolyline) out.push_back(h);
        }
        return out;
    }
    // Objects registered as new in the open action, in order.
    std::vector<ObjectHandle> RegisteredAfter() {
        std::vector<ObjectHandle> out;
        if (host.UndoHistory().empty()) return out;
        for (const standin::UndoEntry& e : host.UndoHistory().back().entries)
            if (e.kind == standin::UndoEntry::After) out.push_back(e.handle);
        return out;
    }
    std::vector<ObjectHandle> RegisteredBoth() {
        std::vector<ObjectHandle> out;
        if (host.UndoHistory().empty()) return out;
        for (const standin::UndoEntry& e : host.UndoHistory().back().entries)
            if (e.kind == standin::UndoEntry::Both) out.push_back(e.handle);
        return out;
    }
};

// Memory that runs low after the given number of checks (the engine's hook).
struct MemoryBudget {
    int checks;
    static bool Enough(void* env) { return --static_cast<MemoryBudget*>(env)->checks >= 0; }
};

}  // namespace drawtest
