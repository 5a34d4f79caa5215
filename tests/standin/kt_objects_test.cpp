// Objects through the host's callbacks: creation, vertices, bounds, moves,
// the member and auxiliary trees, duplicates, data objects, selection.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "host/KTEmul.h"
#include "kt_support.h"
#include "standin/document/kinds/Kind.h"
#include "standin/document/kinds/SymbolData.h"

using namespace standin;
using namespace kttest;

namespace {

using KtObjects = HostTest;

const int32_t kTag = ('D' << 24) | ('T' << 16) | ('M' << 8) | '0';

}  // namespace

TEST_F(KtObjects, CreatedObjectsGoSelectedIntoTheCurrentLayer) {
    ObjectHandle other = KT_CreateLayer(cbp, PS(P("Other")), 1.0);
    ASSERT_NE(other, 0u);
    KT_SetCurrentLayer(cbp, other);
    CoordRect r(0, 10, 10, 0);
    CoordPt p(1, 2);
    CoordPt3 p3(1, 2, 3);
    struct Case {
        ObjectHandle h;
        int16_t type;
    } cases[] = {
        {KT_CreateLine(cbp, &p, &p), kObjLine},
        {KT_CreateRectangle(cbp, &r), kObjRect},
        {KT_CreateRoundRect(cbp, &r, 2, 2), kObjRoundRect},
        {KT_CreateOval(cbp, &r), kObjOval},
        {KT_CreateArc(cbp, &r, 0, 90), kObjArc},
        {KT_CreateQArc(cbp, &r, 2), kObjQuarterArc},
        {KT_CreatePolyshape(cbp), kObjPolygon},
        {KT_CreatePolygon(cbp), kObjPolygon},
        {KT_CreateLocus(cbp, &p), kObjLocus},
        {KT_CreateLocus3D(cbp, &p3), kObjLocus3D},
        {KT_Create3DPoly(cbp), kObjPoly3D},
        {KT_CreateGroup(cbp), kObjGroup},
        {KT_CreateTextBlock(cbp, PS(P("Hi")), &p), kObjText},
    };
    std::vector<ObjectHandle> members = host.Doc().Members(other);
    ASSERT_EQ(members.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(members[i], cases[i].h);
        EXPECT_EQ(KT_GetObjectType(cbp, cases[i].h), cases[i].type) << i;
        EXPECT_TRUE(KT_IsSelected(cbp, cases[i].h)) << i;
        EXPECT_EQ(KT_ParentObject(cbp, cases[i].h), other);
    }
    EXPECT_EQ(KT_NumSelectedObjects(cbp), static_cast<int32_t>(std::size(cases)));
    EXPECT_EQ(host.Transcript().faults, 0u);
}

// With the switch set, the nth creation call gives 0 and leaves the drawing
// as it was; the others make their object, and the count covers them all.
TEST_F(KtObjects, TheNthCreationFails) {
    CoordRect r(0, 10, 10, 0);
    CoordPt p(1, 2);
    CoordPt3 p3(1, 2, 3);
    ObjectHandle original = Line(0, 0, 5, 5);
    std::function<ObjectHandle()> calls[] = {
        [&] { return KT_CreateLine(cbp, &p, &p); },
        [&] { return KT_CreateRectangle(cbp, &r); },
        [&] { return KT_CreateRoundRect(cbp, &r, 2, 2); },
        [&] { return KT_CreateOval(cbp, &r); },
        [&] { return KT_CreateArc(cbp, &r, 0, 90); },
        [&] { return KT_CreateQArc(cbp, &r, 2); },
        [&] { return KT_CreatePolyshape(cbp); },
        [&] { return KT_CreatePolygon(cbp); },
        [&] { return KT_CreateLocus(cbp, &p); },
        [&] { return KT_CreateLocus3D(cbp, &p3); },
        [&] { return KT_Create3DPoly(cbp); },
        [&] { return KT_CreateGroup(cbp); },
        [&] { return KT_CreateTextBlock(cbp, PS(P("Hi")), &p); },
        [&] { return KT_DuplicateObject(cbp, original); },
        [&] { return KT_CreateLayer(cbp, PS(P("Other")), 1.0); },
    };
    const int n = static_cast<int>(std::size(calls));
    for (int fail = 1; fail <= n; ++fail) {
        SCOPED_TRACE(fail);
        std::vector<ObjectHandle> made;
        uint64_t askedBefore = host.Doc().CreationsAsked();
        size_t countBefore = host.Doc().ObjectCount();
        host.Doc().FailNthCreation(fail);
        for (int i = 1; i <= n; ++i) {
            size_t before = host.Doc().ObjectCount();
            ObjectHandle h = calls[i - 1]();
            EXPECT_EQ(h == 0, i == fail) << i;
            EXPECT_EQ(host.Doc().ObjectCount() == before, i == fail) << i;
            if (h) made.push_back(h);
        }
        EXPECT_EQ(host.Doc().CreationsAsked() - askedBefore, static_cast<uint64_t>(n));
        for (ObjectHandle h : made) KT_DeleteObject(cbp, h);
        EXPECT_EQ(host.Doc().ObjectCount(), countBefore);
    }
    // Off again: nothing fails.
    host.Doc().FailNthCreation(0);
    for (auto& call : calls) {
        ObjectHandle h = call();
        EXPECT_NE(h, 0u);
        KT_DeleteObject(cbp, h);
    }
    EXPECT_EQ(host.Transcript().faults, 0u);
}

// Vertex indexes run from 1; a polygon turns into a polyline at its first curve vertex.
TEST_F(KtObjects, VerticesAreNumberedFromOne) {
    ObjectHandle h = KT_CreatePolyshape(cbp);
    CoordPt a(0, 0), b(10, 0), c(10, 10), d(5, 20);
    KT_AddVertex(cbp, h, &a, kVertexCorner, 0);
    KT_AddVertex(cbp, h, &b, kVertexCorner, 0);
    KT_InsertVertex(cbp, h, &c, 1, kVertexCorner, 0);  // becomes the first
    EXPECT_EQ(KT_CountVertices(cbp, h), 3);
    EXPECT_EQ(KT_GetObjectType(cbp, h), kObjPolygon);
    CoordPt got;
    int16_t type;
    int32_t radius;
    KT_GetVertex(cbp, h, 1, &got, &type, &radius);
    EXPECT_EQ(got, c);
    KT_GetVertex(cbp, h, 3, &got, &type, &radius);
    EXPECT_EQ(got, b);

    KT_InsertVertex(cbp, h, &d, 4, kVertexArc, 7);  // n + 1 appends
    EXPECT_EQ(KT_GetObjectType(cbp, h), kObjPolyline);
    KT_GetVertex(cbp, h, 4, &got, &type, &radius);
    EXPECT_EQ(got, d);
    EXPECT_EQ(type, kVertexArc);
    EXPECT_EQ(radius, 7);

    KT_DeleteVertex(cbp, h, 1);
    KT_GetVertex(cbp, h, 1, &got, &type, &radius);
    EXPECT_EQ(got, a);
    EXPECT_EQ(host.Transcript().faults, 0u);

    KT_GetVertex(cbp, h, 0, &got, &type, &radius);  // no vertex 0
    KT_GetVertex(cbp, h, 4, &got, &type, &radius);  // three left
    ExpectFaults(2);
}

TEST_F(KtObjects, ThreeDVerticesAndCube) {
    ObjectHandle h = KT_Create3DPoly(cbp);
    CoordPt3 pts[] = {{0, 0, 5}, {10, 0, -3}, {10, 20, 9}};
    for (const CoordPt3& p : pts) KT_Add3DVertex(cbp, h, &p);
    EXPECT_EQ(KT_CountVertices(cbp, h), 3);
    CoordPt3 got;
    KT_Get3DVertex(cbp, h, 2, &got);
    EXPECT_EQ(got, pts[1]);
    CoordPt3 moved(11, 1, 4);
    KT_Set3DVertex(cbp, h, 2, &moved);
    KT_Get3DVertex(cbp, h, 2, &got);
    EXPECT_EQ(got, moved);
    EXPECT_EQ(Str(Bounds(h)), LTRB(0, 20, 11, 0));  // plan box
    CoordPt3 first, second;
    KT_GetObjectCube(cbp, h, &first, &second);
    EXPECT_EQ(first, CoordPt3(0, 20, 9));
    EXPECT_EQ(second, CoordPt3(11, 0, 4));
    EXPECT_EQ(host.Transcript().faults, 0u);
}

// Independent truths: an arc's box runs through its ends and the axis
// points it passes; sin 45 x 100 = 70.71.
TEST_F(KtObjects, BoundsOfArcsAreTheirExtent) {
    CoordRect circle(-100, 100, 100, -100);
    struct Case {
        double start, sweep;
        std::string want;
    } cases[] = {
        {0, 90, LTRB(0, 100, 100, 0)},
        {45, 90, LTRB(-71, 100, 71, 71)},
        {0, -90, LTRB(0, 0, 100, -100)},      // clockwise
        {315, 90, LTRB(71, 71, 100, -71)},    // across 0 degrees
        {-45, 90, LTRB(71, 71, 100, -71)},    // the same arc named from below 0
        {90, 180, LTRB(-100, 100, 0, -100)},
        {10, 360, LTRB(-100, 100, 100, -100)},
    };
    for (const Case& c : cases) {
        ObjectHandle h = KT_CreateArc(cbp, &circle, c.start, c.sweep);
        EXPECT_EQ(Str(Bounds(h)), c.want) << c.start << " " << c.sweep;
    }
    // An elliptical arc: radii 50 and 20 about (50, 20).
    CoordRect ellipse(0, 40, 100, 0);
    EXPECT_EQ(Str(Bounds(KT_CreateArc(cbp, &ellipse, 0, 90))), LTRB(50, 40, 100, 20));
    // Quarter arcs fill their box.
    CoordRect q(0, 30, 40, 0);
    for (int16_t quadrant = 1; quadrant <= 4; ++quadrant)
        EXPECT_EQ(Str(Bounds(KT_CreateQArc(cbp, &q, quadrant))), LTRB(0, 30, 40, 0)) << quadrant;
    EXPECT_EQ(host.Transcript().faults, 0u);
}

TEST_F(KtObjects, BoundsOfOtherKinds) {
    // A rounded corner keeps the outline off the vertex: at (100, 0) the edges
    // meet at 45 degrees, so a radius 10 leaves 10 / tan(22.5) from the
    // corner; the arc's far side is at 100 - 24.14 + 10 = 85.86.
    ObjectHandle tri = KT_CreatePolyshape(cbp);
    CoordPt a(0, 0), b(100, 0), c(0, 100);
    KT_AddVertex(cbp, tri, &a, kVertexCorner, 0);
    KT_AddVertex(cbp, tri, &b, kVertexArc, 10);
    KT_AddVertex(cbp, tri, &c, kVertexCorner, 0);
    KT_SetPolyShapeClose(cbp, tri, 1);
    EXPECT_EQ(Str(Bounds(tri)), LTRB(0, 100, 86, 0));

    ObjectHandle line = Line(30, -5, -10, 40);
    EXPECT_EQ(Str(Bounds(line)), LTRB(-10, 40, 30, -5));

    ObjectHandle group = KT_CreateGroup(cbp);
    KT_AddObjectToContainer(cbp, line, group);
    ObjectHandle rect = Rect(50, 60, 70, 55);
    KT_AddObjectToContainer(cbp, rect, group);
    EXPECT_EQ(Str(Bounds(group)), LTRB(-10, 60, 70, -5));
    EXPECT_EQ(Str(Bounds(KT_CreateGroup(cbp))), LTRB(0, 0, 0, 0));  // nothing in it

    // An empty group has no extent: it adds nothing to its container's box,
    // the same whichever way the box is asked for.
    ObjectHandle outer = KT_CreateGroup(cbp), empty = KT_CreateGroup(cbp);
    ObjectHandle far = Rect(100, 120, 110, 105);
    KT_AddObjectToContainer(cbp, empty, outer);
    KT_AddObjectToContainer(cbp, far, outer);
    EXPECT_EQ(Str(Bounds(outer)), LTRB(100, 120, 110, 105));
    EXPECT_EQ(Str(host.Doc().Bounds(outer)), Str(Bounds(outer)));
    CoordRect none;
    EXPECT_FALSE(BoundsOf(host.Doc(), *host.Doc().Obj(empty), none));

    CoordPt3 p3(7, -8, 100);
    EXPECT_EQ(Str(Bounds(KT_CreateLocus3D(cbp, &p3))), LTRB(7, -8, 7, -8));

    // A rectangle given with its sides swapped is stored in order.
    CoordRect swapped(10, 0, 0, 10);
    EXPECT_EQ(Str(Bounds(KT_CreateRectangle(cbp, &swapped))), LTRB(0, 10, 10, 0));
    EXPECT_EQ(host.Transcript().faults, 0u);
}

TEST_F(KtObjects, MovesCarryMembersAuxObjectsAndHeights) {
    ObjectHandle group = KT_CreateGroup(cbp);
    ObjectHandle line = Line(0, 0, 10, 0);
    CoordPt3 p3(1, 2, 3);
    ObjectHandle locus3 = KT_CreateLocus3D(cbp, &p3);
    KT_AddObjectToContainer(cbp, line, group);
    KT_AddObjectToContainer(cbp, locus3, group);
    ObjectHandle outer = Poly({CoordPt(0, 0), CoordPt(100, 0), CoordPt(100, 100)}, true);
    ObjectHandle hole = Poly({CoordPt(10, 10), CoordPt(20, 10), CoordPt(20, 20)}, true);
    KT_AttachAuxObject(cbp, hole, outer);

    KT_MoveObject(cbp, group, 5, -5);
    CoordPt s, e;
    KT_GetEndPoints(cbp, line, &s, &e);
    EXPECT_EQ(s, CoordPt(5, -5));
    EXPECT_EQ(e, CoordPt(15, -5));
    CoordPt3 got;
    KT_GetLocus3DPosition(cbp, locus3, &got);
    EXPECT_EQ(got, CoordPt3(6, -3, 3));  // a plan move keeps the height

    KT_MoveObject3D(cbp, group, 0, 0, 10);
    KT_GetLocus3DPosition(cbp, locus3, &got);
    EXPECT_EQ(got, CoordPt3(6, -3, 13));
    KT_GetEndPoints(cbp, line, &s, &e);
    EXPECT_EQ(s, CoordPt(5, -5));

    KT_MoveObject(cbp, outer, 1, 2);
    EXPECT_EQ(Str(Bounds(hole)), LTRB(11, 22, 21, 12));

    ObjectHandle symbol = host.Doc().CreateInCurrentLayer(kObjSymbol);
    host.Doc().Obj(symbol)->rect = CoordRect(0, 10, 10, 0);
    host.Doc().Obj(symbol)->Edit<SymbolData>().zLow = 0;
    host.Doc().Obj(symbol)->Edit<SymbolData>().zHigh = 30;
    KT_MoveObject3D(cbp, symbol, 1, 1, -5);
    CoordPt3 top, base;
    KT_GetObjectCube(cbp, symbol, &top, &base);
    EXPECT_EQ(top, CoordPt3(1, 11, 25));
    EXPECT_EQ(base, CoordPt3(11, 1, -5));
    EXPECT_EQ(host.Transcript().faults, 0u);
}

TEST_F(KtObjects, MemberAndAuxiliaryWalks) {
    ObjectHandle group = KT_CreateGroup(cbp);
    ObjectHandle a = Line(0, 0, 1, 1), b = Line(0, 0, 2, 2), c = Line(0, 0, 3, 3);
    for (ObjectHandle h : {a, b, c}) KT_AddObjectToContainer(cbp, h, group);
    EXPECT_EQ(KT_FirstMemberObj(cbp, group), a);
    EXPECT_EQ(KT_LastMemberObj(cbp, group), c);
    EXPECT_EQ(KT_NextObject(cbp, a), b);
    EXPECT_EQ(KT_NextObject(cbp, c), 0u);
    EXPECT_EQ(KT_PrevObject(cbp, b), a);
    EXPECT_EQ(KT_PrevObject(cbp, a), 0u);
    EXPECT_EQ(KT_ParentObject(cbp, b), group);
    KT_InsertObjectBefore(cbp, c, a);
    EXPECT_EQ(host.Doc().Members(group), (std::vector<ObjectHandle>{c, a, b}));

    // Auxiliary objects: first of a type, walked with NextObject.
    ObjectHandle owner = Rect(0, 10, 10, 0);
    ObjectHandle hole1 = KT_CreatePolyshape(cbp);
    KT_SetPolyShapeClose(cbp, hole1, 1);
    CoordPt v(1, 1);
    KT_AddVertex(cbp, hole1, &v, kVertexArc, 1);  // now a polyline
    ObjectHandle hole2 = KT_DuplicateObject(cbp, hole1);
    ObjectHandle data = KT_NewDataObject(cbp, owner, kTag, 30);
    KT_AttachAuxObject(cbp, hole1, owner);
    KT_AttachAuxObject(cbp, hole2, owner);
    EXPECT_EQ(KT_FirstAuxObject(cbp, owner), data);
    EXPECT_EQ(KT_NextObject(cbp, data), hole1);
    EXPECT_EQ(KT_FindAuxObject(cbp, owner, kObjPolyline), hole1);
    // Taking each first one away walks them all (what a plug-in moving holes relies on).
    KT_DeleteAuxObject(cbp, hole1, owner);
    EXPECT_EQ(KT_FindAuxObject(cbp, owner, kObjPolyline), hole2);
    KT_RemoveAuxObject(cbp, hole2, owner);
    EXPECT_EQ(KT_FindAuxObject(cbp, owner, kObjPolyline), 0u);
    EXPECT_TRUE(host.Doc().Alive(hole2));
    EXPECT_EQ(KT_ParentObject(cbp, hole2), 0u);
    EXPECT_EQ(host.Transcript().faults, 0u);

    KT_RemoveAuxObject(cbp, data, group);  // not that owner's
    KT_AddObjectToContainer(cbp, group, c);  // a line holds nothing
    KT_AddObjectToContainer(cbp, group, group);
    ExpectFaults(3);
}

// A copy is deep: members and auxiliary objects (with data bytes) are new
// objects, and the copy stands in no container until placed.
TEST_F(KtObjects, DuplicateCopiesAuxObjects) {
    ObjectHandle outer = Poly({CoordPt(0, 0), CoordPt(100, 0), CoordPt(100, 100)}, true, 2);
    ObjectHandle hole = Poly({CoordPt(60, 10), CoordPt(90, 10), CoordPt(90, 40)}, true);
    KT_AttachAuxObject(cbp, hole, outer);
    ObjectHandle data = KT_NewDataObject(cbp, outer, kTag, 26);
    std::memcpy(static_cast<uint8_t*>(HandleData(data)) + kDataObjectHeaderSize, "abcd", 4);
    ObjectColor red{1, 2, 3, 4};
    KT_SetColor(cbp, outer, red);
    size_t layerCount = host.Doc().Members(host.Doc().CurrentLayer()).size();

    ObjectHandle copy = KT_DuplicateObject(cbp, outer);
    ASSERT_NE(copy, 0u);
    EXPECT_NE(copy, outer);
    EXPECT_EQ(KT_ParentObject(cbp, copy), 0u);
    EXPECT_EQ(host.Doc().Members(host.Doc().CurrentLayer()).size(), layerCount);
    EXPECT_EQ(KT_GetObjectType(cbp, copy), kObjPolygon);
    EXPECT_EQ(KT_GetFillPat(cbp, copy), 2);
    ObjectColor got;
    KT_GetColor(cbp, copy, &got);
    EXPECT_EQ(std::memcmp(&got, &red, sizeof red), 0);
    EXPECT_EQ(Str(Bounds(copy)), Str(Bounds(outer)));

    ObjectHandle copyHole = KT_FindAuxObject(cbp, copy, kObjPolygon);
    ASSERT_NE(copyHole, 0u);
    EXPECT_NE(copyHole, hole);
    EXPECT_EQ(Str(Bounds(copyHole)), LTRB(60, 40, 90, 10));
    ObjectHandle copyData = KT_FindDataObject(cbp, copy, kTag);
    ASSERT_NE(copyData, 0u);
    EXPECT_NE(copyData, data);
    ASSERT_EQ(HandleBlockSize(copyData), 26);
    EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(HandleData(copyData)) + kDataObjectHeaderSize, "abcd", 4), 0);
    // Independent of the original.
    static_cast<uint8_t*>(HandleData(copyData))[kDataObjectHeaderSize] = 'z';
    EXPECT_EQ(static_cast<uint8_t*>(HandleData(data))[kDataObjectHeaderSize], 'a');
    KT_MoveObject(cbp, copy, 1000, 0);
    EXPECT_EQ(Str(Bounds(hole)), LTRB(60, 40, 90, 10));

    // Placed, it joins the drawing.
    KT_InsertObjectBefore(cbp, copy, outer);
    EXPECT_EQ(KT_NextObject(cbp, copy), outer);
    EXPECT_EQ(host.Transcript().faults, 0u);
}

TEST_F(KtObjects, DataObjectsCarryTheHostHeader) {
    ObjectHandle header = KT_GetDrawingHeader(cbp);
    ObjectHandle d = KT_NewDataObject(cbp, header, kTag, 40);
    ASSERT_NE(d, 0u);
    EXPECT_EQ(KT_GetObjectType(cbp, d), kObjDataObject);
    EXPECT_EQ(KT_ParentObject(cbp, d), header);
    ASSERT_EQ(HandleBlockSize(d), 40);
    const uint8_t* bytes = static_cast<const uint8_t*>(HandleData(d));
    EXPECT_EQ(std::memcmp(bytes, "DTM0", 4), 0);  // the tag, readable as text
    for (int i = kDataObjectHeaderSize; i < 40; ++i) EXPECT_EQ(bytes[i], 0) << i;

    ObjectHandle other = KT_NewDataObject(cbp, header, kTag + 1, 22);
    EXPECT_EQ(KT_FindDataObject(cbp, header, kTag), d);
    EXPECT_EQ(KT_FindDataObject(cbp, header, kTag + 1), other);
    EXPECT_EQ(KT_FindDataObject(cbp, header, kTag + 2), 0u);

    // The plug-in's record after the header survives a resize of the block.
    std::memcpy(static_cast<uint8_t*>(HandleData(d)) + kDataObjectHeaderSize, "record", 6);
    SetHandleSize(d, 100);
    EXPECT_EQ(KT_FindDataObject(cbp, header, kTag), d);
    EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(HandleData(d)) + kDataObjectHeaderSize, "record", 6), 0);

    // Made without an owner it is found only once attached.
    ObjectHandle loose = KT_NewDataObject(cbp, 0, kTag + 3, 30);
    EXPECT_EQ(KT_ParentObject(cbp, loose), 0u);
    EXPECT_EQ(KT_FindDataObject(cbp, header, kTag + 3), 0u);
    KT_AttachAuxObject(cbp, loose, header);
    EXPECT_EQ(KT_FindDataObject(cbp, header, kTag + 3), loose);

    KT_DeleteAuxObject(cbp, d, header);
    EXPECT_EQ(KT_FindDataObject(cbp, header, kTag), 0u);
    EXPECT_EQ(HandleData(d), nullptr);
    EXPECT_EQ(host.Transcript().faults, 0u);
    EXPECT_EQ(host.Memory().LiveHandles(), 0u);  // data blocks are not loose handles

    host.Memory().FailNthAllocation(1);
    EXPECT_EQ(KT_NewDataObject(cbp, header, kTag, 22), 0u);
    EXPECT_EQ(host.Transcript().faults, 0u);
    EXPECT_EQ(KT_NewDataObject(cbp, header, kTag, 21), 0u);  // smaller than the header
    ExpectFaults(1);
}

TEST_F(KtObjects, MakePolyshapeValidDropsRepeats) {
    struct Case {
        std::vector<CoordPt> in;
        bool closed;
        std::vector<CoordPt> want;
    } cases[] = {
        {{{0, 0}, {0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 0}}, true, {{0, 0}, {10, 0}, {10, 10}}},
        {{{0, 0}, {10, 0}, {10, 10}, {0, 0}}, false, {{0, 0}, {10, 0}, {10, 10}, {0, 0}}},
        {{{5, 5}, {5, 5}, {5, 5}}, true, {{5, 5}}},
        {{{0, 0}, {1, 0}, {0, 0}, {1, 0}}, false, {{0, 0}, {1, 0}, {0, 0}, {1, 0}}},
    };
    for (const Case& c : cases) {
        ObjectHandle h = KT_CreatePolyshape(cbp);
        for (const CoordPt& p : c.in) KT_AddVertex(cbp, h, &p, kVertexCorner, 0);
        KT_SetPolyShapeClose(cbp, h, c.closed);
        KT_MakePolyshapeValid(cbp, h);
        ASSERT_EQ(KT_CountVertices(cbp, h), static_cast<int32_t>(c.want.size()));
        for (size_t i = 0; i < c.want.size(); ++i) {
            CoordPt p;
            KT_GetVertex(cbp, h, static_cast<int32_t>(i + 1), &p, nullptr, nullptr);
            EXPECT_EQ(p, c.want[i]) << i;
        }
    }
    EXPECT_EQ(host.Transcript().faults, 0u);
}

TEST_F(KtObjects, ConvertToPolygon) {
    // In place: a rectangle becomes its four corners, closed.
    ObjectHandle r = Rect(0, 10, 20, 0);
    EXPECT_EQ(KT_ConvertToPolygon(cbp, r, 0), r);
    EXPECT_EQ(KT_GetObjectType(cbp, r), kObjPolygon);
    EXPECT_EQ(KT_CountVertices(cbp, r), 4);
    EXPECT_TRUE(KT_GetPolyShapeClose(cbp, r));
    EXPECT_EQ(Str(Bounds(r)), LTRB(0, 10, 20, 0));

    // Kept original: a new unselected polygon right after it; every vertex
    // of the circle's polygon lies within a unit of radius 1000.
    CoordRect box(-1000, 1000, 1000, -1000);
    ObjectHandle oval = KT_CreateOval(cbp, &box);
    KT_SetLineWeight(cbp, oval, 33);
    ObjectHandle poly = KT_ConvertToPolygon(cbp, oval, 1);
    ASSERT_NE(poly, 0u);
    EXPECT_NE(poly, oval);
    EXPECT_EQ(KT_GetObjectType(cbp, oval), kObjOval);
    EXPECT_EQ(KT_NextObject(cbp, oval), poly);
    EXPECT_FALSE(KT_IsSelected(cbp, poly));
    EXPECT_EQ(KT_GetLineWeight(cbp, poly), 33);
    int32_t n = KT_CountVertices(cbp, poly);
    EXPECT_GT(n, 100);
    for (int32_t i = 1; i <= n; ++i) {
        CoordPt p;
        KT_GetVertex(cbp, poly, i, &p, nullptr, nullptr);
        EXPECT_NEAR(std::hypot(p.x, p.y), 1000.0, 1.0) << i;
    }
    EXPECT_EQ(Str(Bounds(poly)), LTRB(-1000, 1000, 1000, -1000));

    // A polygon is one already; a text is not convertible.
    ObjectHandle tri = Poly({CoordPt(0, 0), CoordPt(5, 0), CoordPt(0, 5)}, true);
    EXPECT_EQ(KT_ConvertToPolygon(cbp, tri, 1), tri);
    CoordPt at(0, 0);
    EXPECT_EQ(KT_ConvertToPolygon(cbp, KT_CreateTextBlock(cbp, PS(P("x")), &at), 1), 0u);

    // A polyline's rounded corner becomes corners on the arc.
    ObjectHandle pl = KT_CreatePolyshape(cbp);
    CoordPt a(0, 0), b(100, 0), c(100, 100);
    KT_AddVertex(cbp, pl, &a, kVertexCorner, 0);
    KT_AddVertex(cbp, pl, &b, kVertexArc, 50);
    KT_AddVertex(cbp, pl, &c, kVertexCorner, 0);
    ObjectHandle flat = KT_ConvertToPolygon(cbp, pl, 0);
    EXPECT_EQ(KT_GetObjectType(cbp, flat), kObjPolygon);
    EXPECT_FALSE(KT_GetPolyShapeClose(cbp, flat));
    n = KT_CountVertices(cbp, flat);
    EXPECT_GT(n, 5);
    for (int32_t i = 1; i <= n; ++i) {
        CoordPt p;
        int16_t type;
        KT_GetVertex(cbp, flat, i, &p, &type, nullptr);
        EXPECT_EQ(type, kVertexCorner);
        // On the fillet (centre (50, 50), radius 50) or on the straight parts.
        bool onArc = p.x >= 50 && p.y <= 50 && std::fabs(std::hypot(p.x - 50, p.y - 50) - 50) <= 1;
        EXPECT_TRUE(onArc || p.y == 0 || p.x == 100) << p.x << "," << p.y;
    }
    EXPECT_EQ(host.Transcript().faults, 0u);
}

// Polylines whose vertices bend nothing become polygons of their own
// points: repeats (a closing one too) dropped, every corner plain; a
// single point stays a point.
TEST_F(KtObjects, ConvertToPolygonKeepsAStraightPolylinesOwnCorners) {
    struct V {
        int32_t x, y;
        int16_t type;
        int32_t radius;
    };
    struct Case {
        std::vector<V> in;
        bool closed;
        std::vector<CoordPt> want;
    } cases[] = {
        {{{0, 0, kVertexCorner, 0}, {10, 0, kVertexCorner, 0}, {10, 0, kVertexCorner, 0}, {10, 7, kVertexContour, 5},
          {0, 0, kVertexCorner, 0}},
         true,
         {CoordPt(0, 0), CoordPt(10, 0), CoordPt(10, 7)}},
        // Open: the end back on the start is an edge, not a repeat.
        {{{0, 0, kVertexCorner, 0}, {10, 0, kVertexContour, 3}, {0, 0, kVertexCorner, 0}},
         false,
         {CoordPt(0, 0), CoordPt(10, 0), CoordPt(0, 0)}},
        {{{-3, 4, kVertexCorner, 0}, {-3, 4, kVertexCorner, 0}, {-3, 4, kVertexContour, 0}}, true, {CoordPt(-3, 4)}},
    };
    for (const Case& c : cases) {
        ObjectHandle pl = KT_CreatePolyshape(cbp);
        for (const V& v : c.in) {
            CoordPt p(v.x, v.y);
            KT_AddVertex(cbp, pl, &p, v.type, v.radius);
        }
        KT_SetPolyShapeClose(cbp, pl, c.closed);
        ASSERT_EQ(KT_ConvertToPolygon(cbp, pl, 0), pl);
        EXPECT_EQ(KT_GetObjectType(cbp, pl), kObjPolygon);
        EXPECT_EQ(KT_GetPolyShapeClose(cbp, pl), static_cast<Boolean>(c.closed));
        ASSERT_EQ(KT_CountVertices(cbp, pl), static_cast<int32_t>(c.want.size()));
        for (size_t i = 0; i < c.want.size(); ++i) {
            CoordPt p;
            int16_t type = -1;
            int32_t radius = -1;
            KT_GetVertex(cbp, pl, static_cast<int32_t>(i + 1), &p, &type, &radius);
            EXPECT_EQ(p, c.want[i]) << i;
            EXPECT_EQ(type, kVertexCorner) << i;
            EXPECT_EQ(radius, 0) << i;
        }
    }
    EXPECT_EQ(host.Transcript().faults, 0u);
}

TEST_F(KtObjects, SelectionAndGrouping) {
    ObjectHandle a = Rect(0, 10, 10, 0), b = Line(20, 20, 30, 40), c = Rect(-5, 0, 0, -5);
    KT_DeselectAll(cbp);
    EXPECT_EQ(KT_NumSelectedObjects(cbp), 0);
    EXPECT_EQ(KT_FirstSelectedObject(cbp), 0u);
    EXPECT_EQ(KT_GroupSelection(cbp), 0u);
    CoordRect bounds;
    KT_GetSelectionBounds(cbp, &bounds);
    EXPECT_EQ(Str(bounds), LTRB(0, 0, 0, 0));

    KT_SelectObject(cbp, c, 1);
    KT_SelectObject(cbp, b, 1);
    EXPECT_EQ(KT_NumSelectedObjects(cbp), 2);
    EXPECT_EQ(KT_FirstSelectedObject(cbp), b);  // drawing order
    KT_GetSelectionBounds(cbp, &bounds);
    EXPECT_EQ(Str(bounds), LTRB(-5, 40, 30, -5));

    ObjectHandle g = KT_GroupSelection(cbp);
    ASSERT_NE(g, 0u);
    EXPECT_EQ(host.Doc().Members(g), (std::vector<ObjectHandle>{b, c}));
    EXPECT_EQ(host.Doc().Members(host.Doc().CurrentLayer()), (std::vector<ObjectHandle>{a, g}));
    EXPECT_EQ(host.Doc().Selected(), std::vector<ObjectHandle>{g});
    EXPECT_EQ(host.Transcript().faults, 0u);
}

TEST_F(KtObjects, LayersClassesAndNames) {
    ObjectHandle first = KT_GetCurrentLayer(cbp);
    ObjectHandle upper = KT_CreateLayer(cbp, PS(P("Upper")), 48.0);
    ASSERT_NE(upper, 0u);
    EXPECT_EQ(KT_GetCurrentLayer(cbp), first);  // making a layer does not switch to it
    EXPECT_EQ(KT_CreateLayer(cbp, PS(P("Upper")), 1.0), 0u);  // the name is taken
    EXPECT_EQ(KT_GetLayerScale(cbp, upper), 48.0);
    KT_SetCurrentLayer(cbp, upper);
    ObjectHandle l = Line(0, 0, 1, 1);
    EXPECT_EQ(KT_GetLayerScale(cbp, l), 48.0);  // the layer it lies in
    Str255 name;
    KT_GetObjectName(cbp, upper, name);
    EXPECT_EQ(FromPStr(name), "Upper");
    KT_SetObjectName(cbp, l, PS(P("edge")));
    KT_GetObjectName(cbp, l, name);
    EXPECT_EQ(FromPStr(name), "edge");
    KT_SetProjection(cbp, upper, 6);
    EXPECT_EQ(KT_GetProjection(cbp, upper), 6);

    int32_t id = KT_AddClass(cbp, PS(P("Contours")));
    EXPECT_GT(id, 0);
    EXPECT_EQ(KT_AddClass(cbp, PS(P("Contours"))), id);
    EXPECT_EQ(KT_ClassNameToID(cbp, PS(P("Contours"))), id);
    EXPECT_EQ(KT_ClassNameToID(cbp, PS(P("Nothing"))), -1);
    KT_ClassIDToName(cbp, id, name);
    EXPECT_EQ(FromPStr(name), "Contours");
    KT_SetObjectClass(cbp, l, id);
    EXPECT_EQ(KT_GetObjectClass(cbp, l), id);
    EXPECT_EQ(host.Transcript().faults, 0u);
    KT_SetObjectClass(cbp, l, 999);
    KT_SetCurrentLayer(cbp, l);
    ExpectFaults(2);
    EXPECT_EQ(KT_GetCurrentLayer(cbp), upper);
}

// Using an object after deleting it, or an old callback block, is recorded.
TEST_F(KtObjects, StaleHandlesAndBlocksAreFaults) {
    ObjectHandle h = Line(0, 0, 1, 1);
    KT_DeleteObject(cbp, h);
    EXPECT_EQ(host.Transcript().faults, 0u);
    EXPECT_EQ(KT_GetObjectType(cbp, h), kObjNone);
    EXPECT_EQ(host.Transcript().faults, 1u);
    EXPECT_EQ(KT_GetObjectType(cbp, 0), kObjNone);  // 0 is "none", not a fault
    EXPECT_EQ(host.Transcript().faults, 1u);

    CallBackBlock* old = cbp;
    host.PlugIns().LeaveCall();
    cbp = host.PlugIns().EnterCall(nullptr);
    KT_GetCurrentLayer(old);
    ExpectFaults(2);
    KT_GetCurrentLayer(cbp);
    EXPECT_EQ(host.Transcript().faults, 2u);
}

// Quarter turns keep shapes exact; other angles keep circles as circles and
// turn rectangles into polygons whose corners are worked out by hand.
TEST_F(KtObjects, RotateObject) {
    CoordPt origin(0, 0);
    ObjectHandle r = Rect(10, 20, 40, 0);
    KT_RotateObject(cbp, &r, &origin, 90);
    EXPECT_EQ(KT_GetObjectType(cbp, r), kObjRect);
    EXPECT_EQ(Str(Bounds(r)), LTRB(-20, 40, 0, 10));

    CoordRect rr(0, 10, 40, 0);
    ObjectHandle round = KT_CreateRoundRect(cbp, &rr, 8, 4);
    KT_RotateObject(cbp, &round, &origin, -90);
    int32_t xd, yd;
    KT_GetRRectDiameters(cbp, round, &xd, &yd);
    EXPECT_EQ(xd, 4);
    EXPECT_EQ(yd, 8);
    EXPECT_EQ(Str(Bounds(round)), LTRB(0, 0, 10, -40));

    // 45 degrees: the square (0,0)-(100,100) stands on a corner.
    ObjectHandle sq = Rect(0, 100, 100, 0);
    KT_RotateObject(cbp, &sq, &origin, 45);
    EXPECT_EQ(KT_GetObjectType(cbp, sq), kObjPolygon);
    ASSERT_EQ(KT_CountVertices(cbp, sq), 4);
    std::vector<CoordPt> want = {{0, 141}, {-71, 71}, {0, 0}, {71, 71}};  // 100 x sqrt 2 = 141.42
    for (int32_t i = 1; i <= 4; ++i) {
        CoordPt p;
        KT_GetVertex(cbp, sq, i, &p, nullptr, nullptr);
        EXPECT_NE(std::find(want.begin(), want.end(), p), want.end()) << p.x << "," << p.y;
    }

    // A circular arc keeps its kind; its start turns and its centre moves.
    CoordRect circle(90, 10, 110, -10);  // radius 10 about (100, 0)
    ObjectHandle arc = KT_CreateArc(cbp, &circle, 0, 90);
    KT_RotateObject(cbp, &arc, &origin, 30);
    CoordRect box;
    double start, sweep;
    KT_GetArcInfo(cbp, arc, &box, &start, &sweep);
    EXPECT_EQ(KT_GetObjectType(cbp, arc), kObjArc);
    EXPECT_EQ(Str(box), LTRB(77, 60, 97, 40));  // centre (86.60, 50)
    EXPECT_DOUBLE_EQ(start, 30);
    EXPECT_DOUBLE_EQ(sweep, 90);

    // A quarter arc's quadrant follows a quarter turn.
    CoordRect q(0, 10, 10, 0);
    ObjectHandle qa = KT_CreateQArc(cbp, &q, 1);
    KT_RotateObject(cbp, &qa, &origin, 180);
    EXPECT_EQ(KT_GetQArcQuadrant(cbp, qa), 3);
    EXPECT_EQ(Str(Bounds(qa)), LTRB(-10, 0, 0, -10));

    // Groups turn their members and polygons their holes.
    ObjectHandle g = KT_CreateGroup(cbp);
    ObjectHandle l = Line(10, 0, 20, 0);
    KT_AddObjectToContainer(cbp, l, g);
    ObjectHandle outer = Poly({CoordPt(0, 0), CoordPt(50, 0), CoordPt(50, 50)}, true);
    ObjectHandle hole = Poly({CoordPt(30, 5), CoordPt(40, 5), CoordPt(40, 15)}, true);
    KT_AttachAuxObject(cbp, hole, outer);
    KT_AddObjectToContainer(cbp, outer, g);
    CoordPt pivot(10, 0);
    KT_RotateObject(cbp, &g, &pivot, 90);
    CoordPt s, e;
    KT_GetEndPoints(cbp, l, &s, &e);
    EXPECT_EQ(s, CoordPt(10, 0));
    EXPECT_EQ(e, CoordPt(10, 10));
    EXPECT_EQ(Str(Bounds(hole)), LTRB(-5, 30, 5, 20));
    EXPECT_EQ(host.Transcript().faults, 0u);
}

TEST_F(KtObjects, LineLineIntersect) {
    struct Case {
        XCoordPt a1, a2, b1, b2;
        bool parallel, onBoth;
        XCoordPt at;
    } cases[] = {
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, false, true, {5, 5}},
        {{0, 0}, {1, 1}, {0, 10}, {1, 9}, false, false, {5, 5}},    // beyond both segments
        {{0, 0}, {10, 0}, {0, 5}, {10, 5}, true, false, {0, 0}},
        {{0, 0}, {10, 0}, {20, 0}, {30, 0}, true, false, {0, 0}},   // on one line
        {{0, 0}, {0, 10}, {-5, 3}, {5, 3}, false, true, {0, 3}},
        {{0, 0}, {4, 2}, {4, 2}, {6, -2}, false, true, {4, 2}},     // meeting at an end
    };
    for (const Case& c : cases) {
        Boolean parallel = 2, onBoth = 2;
        XCoordPt at(-1, -1);
        KT_LineLineIntersect(cbp, &c.a1, &c.a2, &c.b1, &c.b2, &parallel, &onBoth, &at);
        EXPECT_EQ(parallel != 0, c.parallel) << c.a2.x;
        if (c.parallel) continue;
        EXPECT_EQ(onBoth != 0, c.onBoth) << c.a2.x;
        EXPECT_NEAR(at.x, c.at.x, 1e-9);
        EXPECT_NEAR(at.y, c.at.y, 1e-9);
    }
}

// Text is 12 points on paper; a layer drawn at 1:s makes it s times larger
// in the drawing. With 72 units an inch a point is one unit.
TEST_F(KtObjects, TextBlocksAreSizedForTheLayersScale) {
    host.Doc().units.perInch = 72;
    for (double scale : {1.0, 100.0, 2500.0}) {
        SCOPED_TRACE(scale);
        ObjectHandle layer = KT_CreateLayer(cbp, PS(P(("At " + std::to_string(scale)).c_str())), scale);
        KT_SetCurrentLayer(cbp, layer);
        CoordPt at(0, 0);
        ObjectHandle t = KT_CreateTextBlock(cbp, PS(P("ab\rcd")), &at);
        CoordRect r = Bounds(t);
        EXPECT_EQ(r.top - r.bottom, std::lround(2 * 12 * scale));        // two lines
        EXPECT_EQ(r.right - r.left, std::lround(2 * 0.6 * 12 * scale));  // two characters
    }
    EXPECT_EQ(host.Transcript().faults, 0u);
}

// A call handed an object of a kind it does not take records one fault
// naming the call and what it takes, changes nothing and answers nothing;
// a handle naming no object is the lookup's fault alone.
TEST_F(KtObjects, ObjectsOfAnotherKindAreFaultsNamingWhatTheCallTakes) {
    const ObjectHandle rect = Rect(0, 10, 20, 0);
    const ObjectHandle layer = KT_GetCurrentLayer(cbp);
    CoordPt a(7, 7), b(7, 7);
    CoordRect box(7, 7, 7, 7);
    CoordPt3 p3(7, 7, 7);
    double start = 7, sweep = 7;
    int32_t xd = 7, yd = 7;
    const struct {
        std::function<void()> call;
        const char* fault;
    } cases[] = {
        {[&] { KT_SetCurrentLayer(cbp, rect); }, "KT_SetCurrentLayer: not a layer"},
        {[&] { EXPECT_EQ(KT_GetProjection(cbp, rect), 0); }, "KT_GetProjection: not a layer"},
        {[&] { KT_SetArrowHeads(cbp, rect, true, true, 3, 4); }, "KT_SetArrowHeads: not a line or an arc"},
        {[&] { KT_GetEndPoints(cbp, rect, &a, &b); }, "KT_GetEndPoints: not a line or wall"},
        {[&] { KT_GetArcInfo(cbp, rect, &box, &start, &sweep); }, "KT_GetArcInfo: not an arc"},
        {[&] { KT_GetRRectDiameters(cbp, rect, &xd, &yd); }, "KT_GetRRectDiameters: not a rounded rectangle"},
        {[&] { EXPECT_EQ(KT_GetQArcQuadrant(cbp, rect), 0); }, "KT_GetQArcQuadrant: not a quarter arc"},
        {[&] { KT_SetPolyShapeClose(cbp, rect, false); }, "KT_SetPolyShapeClose: not a polygon, polyline or 3D polygon"},
        {[&] { KT_Get3DVertex(cbp, rect, 1, &p3); }, "KT_Get3DVertex: not a 3D object"},
        {[&] { EXPECT_EQ(KT_PlaceSymbol(cbp, rect, &a, 0, 0), 0u); }, "KT_PlaceSymbol: not a symbol definition"},
        {[&] { KT_RemoveAuxObject(cbp, rect, layer); }, "KT_RemoveAuxObject: not an auxiliary object of that owner"},
    };
    size_t faults = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        c.call();
        ASSERT_EQ(host.Transcript().faults, ++faults);
        EXPECT_EQ(host.Transcript().seen.back().kind, Seen::Fault);
        EXPECT_EQ(host.Transcript().seen.back().text, c.fault);
    }
    EXPECT_EQ(KT_GetCurrentLayer(cbp), layer);
    EXPECT_EQ(KT_GetObjectType(cbp, rect), kObjRect);
    EXPECT_EQ(Str(Bounds(rect)), LTRB(0, 10, 20, 0));
    EXPECT_EQ(KT_ParentObject(cbp, rect), layer);
    // Out-parameters are cleared, not left as they were.
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(p3.z, 0);

    KT_DeleteObject(cbp, rect);
    KT_SetCurrentLayer(cbp, rect);
    ASSERT_EQ(host.Transcript().faults, ++faults);
    EXPECT_EQ(host.Transcript().seen.back().text, "KT_SetCurrentLayer: the handle names no object");
    ExpectFaults(faults);
}

// A layer is found by its name as the drawing holds it now, however it came
// to be named, moved or taken away since the last lookup; of two layers of
// one name, the first.
TEST_F(KtObjects, FindLayerFollowsRenamesRemovalsAndNewLayers) {
    Document& doc = host.Doc();
    const ObjectHandle a = doc.AddLayer("A", 1), b = doc.AddLayer("B", 1);
    EXPECT_EQ(doc.FindLayer("A"), a);
    EXPECT_EQ(doc.FindLayer("B"), b);
    doc.Obj(a)->name = "C";
    EXPECT_EQ(doc.FindLayer("A"), 0u);
    EXPECT_EQ(doc.FindLayer("C"), a);
    const ObjectHandle again = doc.AddLayer("A", 1);
    EXPECT_EQ(doc.FindLayer("A"), again);
    doc.Unlink(again);
    EXPECT_EQ(doc.FindLayer("A"), 0u);
    const ObjectHandle first = doc.AddLayer("D", 1);
    doc.AddLayer("D", 1);
    EXPECT_EQ(doc.FindLayer("D"), first);
    EXPECT_EQ(doc.FindLayer("no such layer"), 0u);
}
