// Abutter, the wall butt-join tool: press on the part of a wall to keep,
// drag to a second wall and release there. The first wall stops at the
// second wall's face nearer the press; the second runs on to the first
// wall's far face, unless the first meets it in its middle (a T).
#include <new>

#include "kit/walljoin/WallJoin.h"
#include "frame/Dialogs.h"
#include "frame/Entry.h"
#include "host/KTEmul.h"
#include "host/KTESDK.h"

using walljoin::CrossLines;
using walljoin::TAlong;

namespace {

// The pens of the system pattern list the rubber line is drawn with.
const int16_t kBlackPattern = 1;
const int16_t kGreyPattern = 3;

// The crossings, each a line of the first wall against a line of the second.
enum { kCrossings = 9 };
const int16_t kCrossLines[kCrossings][2] = {
    {kWallFace1, kWallFace2}, {kWallFace1, kWallFace1}, {kWallFace2, kWallFace1},
    {kWallFace2, kWallFace2}, {kWallFace1, kWallCentre}, {kWallFace2, kWallCentre},
    {kWallCentre, kWallFace1}, {kWallCentre, kWallFace2}, {kWallCentre, kWallCentre},
};

double Distance(const XCoordPt& a, const XCoordPt& b) { return (a - b).Length(); }

// Ties give b in both.
const XCoordPt& NearerToPick(const XCoordPt& pick, const XCoordPt& a, const XCoordPt& b) {
    return Distance(pick, a) < Distance(pick, b) ? a : b;
}
const XCoordPt& FartherFromPick(const XCoordPt& pick, const XCoordPt& a, const XCoordPt& b) {
    return Distance(pick, b) < Distance(pick, a) ? a : b;
}

void SetPenFromList(int16_t index) {
    Pattern p;
    GetListedPattern(&p, kSystemPatternList, index);
    SetPenPattern(&p);
}

void _DrawLine(const CoordPt* anchor, const CoordPt* current, CallBackBlock* cbp, void*) {
    TCallBackGuard guard(cbp);
    KT_DrawCoordLine(cbp, anchor, current);
}

void _KeepSelected(ObjectHandle h, CallBackBlock* cbp, void*) {
    TCallBackGuard guard(cbp);
    KT_AddBothSwapObject(cbp, h);
}

class TWallButtTool : public frame::TExternTool {
public:
    explicit TWallButtTool(CallBackBlock* cbp) {
        fCBP = cbp;
        for (XCoordPt& x : fCross) x = XCoordPt(0, 0);
    }

    int32_t DoInterface(CoordPt*, Point) {
        KT_SetUndoMethod(fCBP, kUndoSwap);
        PickAndJoinWalls();
        return 0;
    }

private:
    void PickAndJoinWalls() {
        // The press starts from no selection, so that no wall shows handles
        // to refuse it; the selection is registered first for undo to give back.
        KT_ForEachObject(fCBP, kEachSelected, _KeepSelected, nullptr);
        KT_DeselectAll(fCBP);
        ObjectHandle first = walljoin::WallUnderPointer(fCBP);
        if (!first) return;
        KT_GetCoords(fCBP, &fPick1);

        SetPenFromList(kGreyPattern);
        KT_Interactive2DDraw(fCBP, 0, 0, _DrawLine, this);
        SetPenFromList(kBlackPattern);

        ObjectHandle second = walljoin::WallUnderPointer(fCBP);
        KT_GetCoords(fCBP, &fPick2);
        if (!second || second == first) return;

        KT_AddBothSwapObject(fCBP, first);
        KT_AddBothSwapObject(fCBP, second);
        ButtWallEnds(first, second);
        KT_ResetObject(fCBP, first);
        KT_ResetObject(fCBP, second);
    }

    // All nine crossings; false when any pair is parallel (a line of no
    // length included), since a parallel pair leaves its crossing unknown,
    // or when a crossing of near-parallel lines lies beyond the drawing's
    // coordinates, where no wall end can go.
    bool IntersectWallLines(const Wall& first, const Wall& second) {
        bool all = true;
        CoordPt at;
        for (int i = 0; i < kCrossings; ++i)
            if (!CrossLines(fCBP, first.fLines[kCrossLines[i][0]], second.fLines[kCrossLines[i][1]], &fCross[i]) ||
                !RoundCoordPt(fCross[i], &at))
                all = false;
        return all;
    }

    void ButtWallEnds(ObjectHandle firstWall, ObjectHandle secondWall) {
        Wall first, second;
        first.Setup(fCBP, firstWall);
        second.Setup(fCBP, secondWall);
        if (!IntersectWallLines(first, second)) return;

        // The first wall's end beyond the crossing, seen from the press.
        const TXLine& c1 = first.fLines[kWallCentre];
        double tA = TAlong(c1, fCross[8]);
        int16_t end1 = kJoinStart;
        if (tA >= 1) end1 = kJoinEnd;
        else if (tA > 0 && c1.TFromP(fPick1) < tA) end1 = kJoinEnd;

        // The second wall's end nearer the crossing, none when the first
        // wall's whole width meets it inside its length.
        const TXLine& c2 = second.fLines[kWallCentre];
        double tB = TAlong(c2, fCross[8]), t4 = TAlong(c2, fCross[4]), t5 = TAlong(c2, fCross[5]);
        int16_t end2 = kJoinNone;
        if (tB > 1) end2 = kJoinEnd;
        else if (tB < 0) end2 = kJoinStart;
        else if (tB < 0.5) end2 = t4 >= 0 && t5 >= 0 ? kJoinNone : kJoinStart;
        else end2 = t4 <= 1 && t5 <= 1 ? kJoinNone : kJoinEnd;

        XCoordPt pick1 = fPick1, pick2 = fPick2;
        const XCoordPt* ends1[3] = {&NearerToPick(pick1, fCross[6], fCross[7]),
                                    &NearerToPick(pick1, fCross[0], fCross[1]),
                                    &NearerToPick(pick1, fCross[2], fCross[3])};
        walljoin::MoveWallEnd(first, end1, ends1);
        if (end2 == kJoinNone) return;
        const XCoordPt* ends2[3] = {&FartherFromPick(pick2, fCross[4], fCross[5]),
                                    &FartherFromPick(pick2, fCross[1], fCross[2]),
                                    &FartherFromPick(pick2, fCross[3], fCross[0])};
        walljoin::MoveWallEnd(second, end2, ends2);
    }

    XCoordPt fCross[kCrossings];
    CoordPt fPick1{0, 0};
    CoordPt fPick2{0, 0};
};

}  // namespace

PLUGIN_TOOL_MAIN(AbutterMain);
int32_t AbutterMain(int32_t action, intptr_t msg1, intptr_t msg2, void** userData, CallBackBlock* cbp) {
    auto make = [](CallBackBlock* c) { return new (std::nothrow) TWallButtTool(c); };
    return frame::ToolObjectMain<TWallButtTool>(action, msg1, msg2, userData, cbp, make,
                                                frame::kClearOnDispose | frame::kRemakeOnAnyCall);
}
