// Helpers of the Landform tests: sites of 3D loci on a known plane, the
// drawing's terrain data object, and what the error report showed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "standin/callbacks/Host.h"
#include "standin/document/kinds/DataObjectData.h"
#include "terrain/commands/TerrainDialogs.h"
#include "terrain/store/DTMStore.h"

namespace landform {

// A plane with whole slopes: a TIN of its points gives back exactly the
// plane's elevation at any whole point inside its hull.
inline int32_t PlaneZ(int32_t x, int32_t y) { return 1000 + 2 * x + y; }

inline ObjectHandle AddObject(standin::Host& host, ObjectHandle layer, int16_t type) {
    ObjectHandle h = host.Doc().NewObject(type);
    host.Doc().Append(h, layer);
    return h;
}

inline ObjectHandle AddLocus3D(standin::Host& host, ObjectHandle layer, int32_t x, int32_t y, int32_t z) {
    ObjectHandle h = AddObject(host, layer, kObjLocus3D);
    host.Doc().Obj(h)->pts3 = {CoordPt3(x, y, z)};
    return h;
}

// n by n 3D loci on the plane, `step` apart, from (x0, y0).
inline void AddGrid(standin::Host& host, ObjectHandle layer, int32_t x0, int32_t y0, int n, int32_t step) {
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int32_t x = x0 + i * step, y = y0 + j * step;
            AddLocus3D(host, layer, x, y, PlaneZ(x, y));
        }
}

inline ObjectHandle AddPoly3D(standin::Host& host, ObjectHandle layer, const std::vector<CoordPt3>& pts, bool closed) {
    ObjectHandle h = AddObject(host, layer, kObjPoly3D);
    host.Doc().Obj(h)->pts3 = pts;
    host.Doc().Obj(h)->closed = closed;
    return h;
}

// The drawing's terrain data object, 0 when it has none.
inline ObjectHandle DTMObject(standin::Host& host) {
    for (ObjectHandle h : host.Doc().AuxObjects(host.Doc().Header()))
        if (host.Doc().Obj(h)->Data<standin::DataObjectData>().tag == kDTMTag) return h;
    return 0;
}

// Its bytes; empty when there is no object.
inline std::vector<uint8_t> DTMBytes(standin::Host& host) {
    ObjectHandle h = DTMObject(host);
    if (!h) return {};
    const standin::Block* b = host.Memory().Blk(h);
    return std::vector<uint8_t>(b->data, b->data + b->size);
}

inline int32_t BigEndian32(const std::vector<uint8_t>& b, size_t at) {
    if (b.size() < at + 4) return -1;
    return static_cast<int32_t>(uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 |
                                b[at + 3]);
}

// The number of TINs the data object holds, -1 without one.
inline int32_t StoredTINs(standin::Host& host) { return BigEndian32(DTMBytes(host), 26); }

// Stored TIN names, in order.
inline std::vector<std::string> StoredNames(standin::Host& host) {
    std::vector<uint8_t> b = DTMBytes(host);
    std::vector<std::string> out;
    const int32_t n = BigEndian32(b, 26);
    for (int32_t i = 0; i < n && b.size() >= size_t(30 + 22 * (i + 1)); ++i) {
        const uint8_t* name = b.data() + 30 + 22 * i;
        out.emplace_back(reinterpret_cast<const char*>(name + 1), name[0] > 21 ? 21 : name[0]);
    }
    return out;
}

// Objects of the class named `className` anywhere in the drawing, group
// members included.
inline int CountClass(const standin::Host& host, const std::string& className) {
    const int32_t id = host.Doc().ClassId(className);
    if (id < 0) return 0;
    int n = 0;
    std::function<void(ObjectHandle)> walk = [&](ObjectHandle c) {
        for (ObjectHandle h : host.Doc().Members(c)) {
            const standin::Object* o = host.Doc().Obj(h);
            if (o->classId == id) ++n;
            if (o->IsContainer()) walk(h);
        }
    };
    for (ObjectHandle layer : host.Doc().Layers()) walk(layer);
    return n;
}

inline int CountSeen(const standin::Host& host, standin::Seen::Kind kind) {
    int n = 0;
    for (const standin::Seen& s : host.Transcript().seen) n += s.kind == kind;
    return n;
}

// The report of a status as the user reads it: the title is the class's
// string of list 11102 (unusable units have their own); the detail names
// class and location in decimal.
inline std::string ReportTitle(const standin::Resources& res, int32_t status) {
    if (status == kErrDTMBadUnits) return res.String(kLandStrings, kBadUnitsTitle);
    return res.String(kStatusTitles, static_cast<int16_t>(status >> 16));
}
inline std::string ReportDetail(const standin::Resources& res, int32_t status) {
    const int16_t location = static_cast<int16_t>(status & 0xFFFF);
    if (location == 0) return "";
    return res.String(kLandStrings, 5) + std::to_string(status >> 16) + ", " + std::to_string(location);
}

}  // namespace landform
