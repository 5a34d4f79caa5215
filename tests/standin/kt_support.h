// A host with a callback block open for calling the host's functions
// directly, and small builders for drawing objects.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/KTESDK.h"
#include "standin/callbacks/Host.h"
#include "tests/support/host_fixture.h"

namespace kttest {

// The length-prefixed form of s, held in a string (PS gives its address).
inline std::string P(const char* s) {
    std::string p(256, '\0');
    ToPStr(s, reinterpret_cast<StringPtr>(&p[0]));
    p.resize(1 + static_cast<uint8_t>(p[0]));
    return p;
}
inline ConstStringPtr PS(const std::string& p) { return reinterpret_cast<ConstStringPtr>(p.c_str()); }

class HostTest : public HostFixture {
protected:
    CallBackBlock* cbp = nullptr;

    void SetUp() override { cbp = host.PlugIns().EnterCall(nullptr); }
    void TearDown() override { host.PlugIns().LeaveCall(); }

    ObjectHandle Rect(int32_t l, int32_t t, int32_t r, int32_t b, int16_t fill = 0) {
        CoordRect rc(l, t, r, b);
        ObjectHandle h = KT_CreateRectangle(cbp, &rc);
        KT_SetFillPat(cbp, h, fill);
        return h;
    }
    ObjectHandle Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        CoordPt a(x0, y0), b(x1, y1);
        return KT_CreateLine(cbp, &a, &b);
    }
    ObjectHandle Poly(std::initializer_list<CoordPt> pts, bool closed, int16_t fill = 0) {
        ObjectHandle h = KT_CreatePolyshape(cbp);
        for (const CoordPt& p : pts) KT_AddVertex(cbp, h, &p, kVertexCorner, 0);
        KT_SetPolyShapeClose(cbp, h, closed);
        KT_SetFillPat(cbp, h, fill);
        return h;
    }
    CoordRect Bounds(ObjectHandle h) {
        CoordRect r(-1, -1, -1, -1);
        KT_GetObjectBounds(cbp, h, &r);
        return r;
    }
};

// Rectangles compared as text, so a mismatch prints every side.
inline std::string Str(const CoordRect& r) {
    return "l " + std::to_string(r.left) + " t " + std::to_string(r.top) + " r " + std::to_string(r.right) + " b " +
           std::to_string(r.bottom);
}
inline std::string LTRB(int32_t l, int32_t t, int32_t r, int32_t b) { return Str(CoordRect(l, t, r, b)); }

}  // namespace kttest
