// Helpers of the terrain data object tests: hex bytes, TINs made by hand or
// built from points, and a TIN's structure by positions for comparing a TIN
// with what was read back.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "terrain/engine/TINBuilder.h"
#include "terrain/store/DTMStore.h"

namespace dtmtest {

// Formats n bytes as uppercase two-digit hex joined by single spaces, with no leading or trailing
// space; {0x0A, 0xFF} gives "0A FF". buf holds at most " XX" plus the terminator.
inline std::string Hex(const uint8_t* p, size_t n) {
    std::string s;
    char buf[4];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", p[i]);
        s += buf;
    }
    return s;
}

// Reads two characters at a time as one hex byte and skips single spaces, so it reverses Hex. The
// loop needs two characters left, so a lone last character is dropped; "0A F" gives {0x0A}.
inline std::vector<uint8_t> FromHex(const std::string& s) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < s.size();) {
        if (s[i] == ' ') {
            ++i;
            continue;
        }
        out.push_back(static_cast<uint8_t>(std::stoi(s.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return out;
}

inline void PName(uint8_t dst[22], const char* s) {
    // Zeroing all 22 bytes first leaves every byte past what ToPStr writes at zero, so two names
    // made from the same text are equal byte for byte.
    std::memset(dst, 0, 22);
    ToPStr(s, dst, 21);
}

// Gives TINPtr a plain delete, so a TIN made by NewTIN, HandTIN or Build is freed when the test's
// pointer goes out of scope.
struct TINDeleter {
    void operator()(TTIN* t) const { delete t; }
};
typedef std::unique_ptr<TTIN, TINDeleter> TINPtr;

// Owns what a read returned.
struct TINSet {
    // Filled by Read through DTMReadBlock. The destructor hands the whole array to DTMFreeTINs, so
    // a TIN taken out with operator[] must not be deleted on its own.
    TArr<TTIN*> tins;
    ~TINSet() { DTMFreeTINs(&tins); }
    TTIN* operator[](int32_t i) const { return tins[i]; }
    int32_t Count() const { return tins.Count(); }
};

// Makes a plain TIN with its name padded by PName and the fixed strings "-2D" and "-3D", each led
// by its length byte 3, then creates its vertex and triangle manager. The vertex, hull, triangle
// and breakline lists stay unset for the caller to fill.
inline TINPtr NewTIN(const char* name, int32_t unitsFactor = 1) {
    uint8_t n[22];
    PName(n, name);
    static const uint8_t s2[] = {3, '-', '2', 'D'};
    static const uint8_t s3[] = {3, '-', '3', 'D'};
    TTIN* tin = new TTIN;
    tin->InitVars(n, s2, s3, unitsFactor);
    tin->fParams.isPlainTIN = 1;
    tin->CreateVtxTriMgr();
    return TINPtr(tin);
}

// Three vertices (z 1, 2, 3), one triangle, all three on the hull; the
// triangle is clockwise and every vertex keeps it as its high triangle.
inline TINPtr HandTIN(const char* name = "Site") {
    TINPtr tin = NewTIN(name);
    // HandTIN allocates the four lists itself because NewTIN leaves them unset; ShapeOf reads an
    // unset list as empty.
    tin->fTINVtxListByZ = new TTINVtxListByZ;
    tin->fConvexHullVtxList = new TConvexHullList;
    tin->fTINTriangleList = new TTINTriangleList;
    tin->fBrklnList = new TBrklnList;
    TTINVtx* a = tin->fTINVtxListByZ->NewVtx(0, 0, 1);
    TTINVtx* b = tin->fTINVtxListByZ->NewVtx(0, 8, 2);
    TTINVtx* c = tin->fTINVtxListByZ->NewVtx(4, 0, 3);
    for (TTINVtx* v : {a, b, c}) tin->fTINVtxListByZ->Insert(v);
    for (TTINVtx* v : {a, b, c}) tin->fConvexHullVtxList->Append(v);
    TTINTriangle* t = tin->fTINTriangleList->NewTri();
    TTINVtx* vs[3] = {a, b, c};
    t->SetVtxs(vs);
    // Each toward its highest neighbour: a and c look back to c and b, b forward to c.
    a->SetHighest(t, -1);
    b->SetHighest(t, 1);
    c->SetHighest(t, -1);
    return tin;
}

// Each polygon is passed as a pointer into polys with its size, and it is closed only when closed
// has a true entry at its index. With two polygons and closed = {true}, the first is closed and
// the second open. src points into loci and sp, so they must outlive the call. A non-zero status
// is reported but does not stop the test, so the returned TIN may still be used or be null.
inline TINPtr Build(const std::vector<CoordPt3>& loci, const std::vector<std::vector<CoordPt3>>& polys = {},
                    const std::vector<bool>& closed = {}) {
    std::vector<TTINSourcePoly> sp;
    for (size_t i = 0; i < polys.size(); ++i)
        sp.push_back(TTINSourcePoly{polys[i].data(), static_cast<int32_t>(polys[i].size()),
                                    i < closed.size() && closed[i]});
    TTINSource src;
    src.loci = loci.data();
    src.lociCount = static_cast<int32_t>(loci.size());
    src.polys = sp.data();
    src.polyCount = static_cast<int32_t>(sp.size());
    int32_t status = 0;
    TTINBuildOptions opt;
    TINPtr tin(BuildPlainTIN(src, opt, &status));
    EXPECT_EQ(status, 0);
    return tin;
}

// Pseudo-random points on a grid, no two at one plan position.
inline std::vector<CoordPt3> Scatter(int n, uint32_t seed, int extent = 100000) {
    std::vector<CoordPt3> pts;
    std::vector<uint64_t> seen;
    uint32_t s = seed;
    // Steps a 32-bit linear congruential generator that wraps mod 2^32 and drops the low 8 bits,
    // whose periods are short. The same seed always gives the same points.
    auto next = [&]() {
        s = s * 1664525u + 1013904223u;
        return s >> 8;
    };
    while (static_cast<int>(pts.size()) < n) {
        int32_t x = static_cast<int32_t>(next() % extent), y = static_cast<int32_t>(next() % extent);
        // Packs x into the high half and y into the low half, so each plan position has exactly
        // one key.
        uint64_t key = static_cast<uint64_t>(x) << 32 | static_cast<uint32_t>(y);
        bool dup = false;
        for (uint64_t k : seen) dup = dup || k == key;
        if (dup) continue;
        seen.push_back(key);
        // z lies in [-100, 399], and x and y lie in [0, extent).
        pts.push_back(CoordPt3(x, y, static_cast<int32_t>(next() % 500) - 100));
    }
    return pts;
}

// A TIN's structure with every link written as a position in its list.
struct Shape {
    std::vector<std::array<int32_t, 3>> xyz;
    std::vector<int32_t> high, dir;
    std::vector<int32_t> hull;
    std::vector<std::array<int32_t, 3>> triV, triN;
    std::vector<std::array<int32_t, 3>> brkFlags;  // closed, level, elevation
    std::vector<std::vector<int32_t>> brkV;
};

// Lists vertices in by-z order and triangles in list order, then writes every link as a position
// in those lists. Two TINs held at different addresses therefore compare equal when their links
// match position for position.
inline Shape ShapeOf(const TTIN* tin) {
    Shape s;
    std::vector<const TTINVtx*> vs;
    if (tin->fTINVtxListByZ) {
        TVtxSeqIter it(tin->fTINVtxListByZ->Seq());
        for (const TTINVtx* v = it.Next(); v; v = it.Next()) vs.push_back(v);
    }
    std::vector<const TTINTriangle*> ts;
    if (tin->fTINTriangleList)
        for (int32_t i = 0; i < tin->fTINTriangleList->Count(); ++i) ts.push_back(tin->fTINTriangleList->At(i));
    auto vpos = [&](const TTINVtx* v) -> int32_t {
        for (size_t i = 0; i < vs.size(); ++i)
            if (vs[i] == v) return static_cast<int32_t>(i);
        // A null vertex becomes -1, and one that is not in the by-z list becomes -2, so a dangling
        // link shows as a difference rather than a match.
        return v ? -2 : -1;
    };
    auto tpos = [&](const TTINTriangle* t) -> int32_t {
        if (!t) return -1;
        for (size_t i = 0; i < ts.size(); ++i)
            if (ts[i] == t) return static_cast<int32_t>(i);
        return -2;
    };
    for (const TTINVtx* v : vs) {
        s.xyz.push_back({v->x, v->y, v->z});
        s.high.push_back(tpos(v->fHighestTri));
        s.dir.push_back(v->fHighestDir);
    }
    if (tin->fConvexHullVtxList)
        for (int32_t i = 0; i < tin->fConvexHullVtxList->Count(); ++i)
            s.hull.push_back(vpos(tin->fConvexHullVtxList->At(i)));
    for (const TTINTriangle* t : ts) {
        s.triV.push_back({vpos(t->fVtxs[0]), vpos(t->fVtxs[1]), vpos(t->fVtxs[2])});
        s.triN.push_back({tpos(t->fNeighbors[0]), tpos(t->fNeighbors[1]), tpos(t->fNeighbors[2])});
    }
    if (tin->fBrklnList)
        for (int32_t i = 0; i < tin->fBrklnList->Count(); ++i) {
            const TBrkln* b = tin->fBrklnList->At(i);
            s.brkFlags.push_back({b->GetClosed(), b->GetLevel(), b->GetElevation()});
            std::vector<int32_t> e;
            for (int32_t k = 0; k < b->GetVtxList().Count(); ++k) e.push_back(vpos(b->GetVtxList()[k]));
            s.brkV.push_back(e);
        }
    return s;
}

// Compares part by part, so a failure names which part differs: coordinates, high triangles,
// directions, hull, triangle vertices, neighbours or breaklines.
inline void ExpectSameShape(const TTIN* a, const TTIN* b) {
    Shape x = ShapeOf(a), y = ShapeOf(b);
    EXPECT_EQ(x.xyz, y.xyz);
    EXPECT_EQ(x.high, y.high);
    EXPECT_EQ(x.dir, y.dir);
    EXPECT_EQ(x.hull, y.hull);
    EXPECT_EQ(x.triV, y.triV);
    EXPECT_EQ(x.triN, y.triN);
    EXPECT_EQ(x.brkFlags, y.brkFlags);
    EXPECT_EQ(x.brkV, y.brkV);
}

// A non-zero status from DTMBuildImage is reported, but the image bytes are still copied out and
// returned.
inline std::vector<uint8_t> Image(TTIN* const* tins, int32_t n, const TDTMUnits& u = TDTMUnits()) {
    TDTMImage img;
    int32_t status = DTMBuildImage(tins, n, u, &img);
    EXPECT_EQ(status, 0);
    return std::vector<uint8_t>(img.Data(), img.Data() + img.Size());
}

inline std::vector<uint8_t> Image(std::initializer_list<TTIN*> tins, const TDTMUnits& u = TDTMUnits()) {
    std::vector<TTIN*> v(tins);
    return Image(v.data(), static_cast<int32_t>(v.size()), u);
}

// Returns DTMReadBlock's status. rep may be null, and u defaults to TDTMUnits().
inline int32_t Read(const std::vector<uint8_t>& block, TINSet* out, TDTMReadReport* rep = nullptr,
                    const TDTMUnits& u = TDTMUnits()) {
    return DTMReadBlock(block.data(), block.size(), u, &out->tins, rep);
}

// Big-endian fields patched into a block.
inline void Put32(std::vector<uint8_t>& b, size_t at, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<uint8_t>(u >> (24 - 8 * i));
}
inline void Put16(std::vector<uint8_t>& b, size_t at, int16_t v) {
    b.at(at) = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
    // The cast to uint8_t keeps only the low byte of v.
    b.at(at + 1) = static_cast<uint8_t>(v);
}
inline int32_t Get32(const std::vector<uint8_t>& b, size_t at) {
    uint32_t u = 0;
    // Reverses Put32: four bytes, most significant first, read back as a signed value.
    for (int i = 0; i < 4; ++i) u = u << 8 | b.at(at + i);
    return static_cast<int32_t>(u);
}

// Where the sections of the single TIN of a one-TIN block start (version 3
// parameters), from the layout tables.
struct OneTINLayout {
    size_t record = 22 + 4 + 4 + 22;  // 52
    size_t params = 52 + 14;
    size_t vCount = 52 + 14 + 799;  // 865
    int32_t v = 0, h = 0, t = 0;
    size_t Vtx(int32_t i) const { return vCount + 4 + 40 * static_cast<size_t>(i); }
    size_t hCount() const { return Vtx(v); }
    size_t Hull(int32_t i) const { return hCount() + 4 + 4 * static_cast<size_t>(i); }
    size_t tCount() const { return Hull(h); }
    size_t Tri(int32_t j) const { return tCount() + 4 + 28 * static_cast<size_t>(j); }
    size_t bCount() const { return Tri(t); }
};

inline OneTINLayout LayoutOf(const std::vector<uint8_t>& block) {
    OneTINLayout l;
    // The counts are read in this order because each count's position depends on every count
    // before it.
    l.v = Get32(block, l.vCount);
    l.h = Get32(block, l.hCount());
    l.t = Get32(block, l.tCount());
    return l;
}

}  // namespace dtmtest
