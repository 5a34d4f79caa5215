// Forkjoint, the wall extend-or-trim tool: with the walls to join to
// selected, a click on another wall brings its centre line and faces, at the
// end nearer the meeting point, to the best meeting point on the selection.
#include <cmath>
#include <new>

#include "kit/walljoin/WallJoin.h"
#include "frame/Dialogs.h"
#include "frame/Entry.h"
#include "host/KTEmul.h"
#include "host/KTESDK.h"

using walljoin::CrossLines;
using walljoin::IsWall;
using walljoin::TAlong;

namespace {

const int16_t kStrings = 11000;
enum { kNoteSelectWalls = 1, kHelpLine = 2 };

const double kNoHit = -1.0;
const int16_t kLines[3] = {kWallCentre, kWallFace1, kWallFace2};

// 0 at the line's middle, 0.5 at either end, more beyond.
double Score(const TXLine& line, const XCoordPt& p) { return std::fabs(TAlong(line, p) - 0.5); }

// Which side of the line p lies on: > 0 left, < 0 right, 0 on it.
double SideOf(const TXLine& line, const XCoordPt& p) {
    XCoordPt v = line.Vector(), w = p - line.fStart;
    return v.x * w.y - v.y * w.x;
}

// Borders included, with a rounding error's slack: the box of an upright or
// level segment has no width, and a crossing computed on it lies a hair off.
bool PointInSegmentBox(const XCoordPt& p, const TXLine& s) {
    double size = std::fmax(std::fmax(std::fabs(s.fStart.x), std::fabs(s.fEnd.x)),
                            std::fmax(std::fabs(s.fStart.y), std::fabs(s.fEnd.y)));
    double slack = 1e-9 * (1 + size);
    return std::fmin(s.fStart.x, s.fEnd.x) - slack <= p.x && p.x <= std::fmax(s.fStart.x, s.fEnd.x) + slack &&
           std::fmin(s.fStart.y, s.fEnd.y) - slack <= p.y && p.y <= std::fmax(s.fStart.y, s.fEnd.y) + slack;
}

// Takes the candidate when there is no hit yet or it scores better; ties
// keep the earlier one.
bool Offer(const XCoordPt& x, double score, double* best, XCoordPt* bestHit) {
    if (*best != kNoHit && *best <= score) return false;
    *best = score;
    *bestHit = x;
    return true;
}

// For a wall running alongside `line`: its edge (the line through its
// faces' ends) at the end nearer the middle of `line`, and that end's score.
TXLine NearerEdge(const Wall& other, const TXLine& line, double* score) {
    const TXLine& centre = other.fLines[kWallCentre];
    double s1 = Score(line, centre.fStart), s2 = Score(line, centre.fEnd);
    bool atStart = s2 > s1;
    const TXLine& f1 = other.fLines[kWallFace1];
    const TXLine& f2 = other.fLines[kWallFace2];
    if (score) *score = atStart ? s1 : s2;
    return atStart ? TXLine(f1.fStart, f2.fStart) : TXLine(f1.fEnd, f2.fEnd);
}

// The best meeting point of `line` with the other wall: a crossing inside
// one of its lines' boxes, or for a wall running alongside, the crossing
// with its edge nearer the middle of `line`.
bool ScoreWallHits(CallBackBlock* cbp, const Wall& other, const TXLine& line, double* best, XCoordPt* bestHit) {
    const TXLine& centre = other.fLines[kWallCentre];
    if (centre.Length() == 0) return false;
    XCoordPt x;
    if (!CrossLines(cbp, line, centre, &x)) {
        double score = 0;
        TXLine edge = NearerEdge(other, line, &score);
        // A wall of no width has a point for an edge: no crossing to take.
        if (!CrossLines(cbp, line, edge, &x)) return false;
        return Offer(x, score, best, bestHit);
    }
    bool improved = false;
    for (int16_t k : kLines)
        if (CrossLines(cbp, line, other.fLines[k], &x) && PointInSegmentBox(x, other.fLines[k]))
            improved = Offer(x, Score(line, x), best, bestHit) || improved;
    return improved;
}

struct InGroupEnv {
    Boolean found;
    ObjectHandle handle;
};

void _CountWalls(ObjectHandle h, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    Boolean* found = static_cast<Boolean*>(env);
    if (!*found && IsWall(cbp, h)) *found = true;
}

void _InGroup(ObjectHandle h, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    InGroupEnv* e = static_cast<InGroupEnv*>(env);
    if (h == e->handle) e->found = true;
}

void _FindIntPts(ObjectHandle h, CallBackBlock* cbp, void* env);

class TWallJoinTool : public frame::TExternTool {
public:
    explicit TWallJoinTool(CallBackBlock* cbp) {
        fCBP = cbp;
        for (XCoordPt& x : fBestHit) x = XCoordPt(0, 0);
        GetIndexedString(fHelp, kStrings, kHelpLine);
    }

    void DoSetup() { KT_SetHelpString(fCBP, fHelp); }

    int32_t DoInterface(CoordPt*, Point) {
        KT_SetUndoMethod(fCBP, kUndoSwap);
        Boolean found = false;
        KT_ForEachObject(fCBP, kEachSelected, _CountWalls, &found);
        if (!found) {
            KT_PostNoteAlert(fCBP, kStrings, kNoteSelectWalls);
            return 0;
        }
        if (!PickWallToJoin()) return 0;
        KT_AddBothSwapObject(fCBP, fPicked);
        JoinPickedWall(fPicked);
        KT_ResetObject(fCBP, fPicked);
        KT_SelectObject(fCBP, fPicked, 1);
        return 0;
    }

    // The centre line's best meeting point over the selected walls, and the wall that gave it.
    void ScoreCentre(ObjectHandle wall) {
        Wall other;
        other.Setup(fCBP, wall);
        if (ScoreWallHits(fCBP, other, fPickedWall.fLines[kWallCentre], &fBestScore[kWallCentre],
                          &fBestHit[kWallCentre]))
            fBestWall = wall;
    }

private:
    bool PickWallToJoin() {
        ResetScores();
        fPicked = walljoin::WallUnderPointer(fCBP);
        if (!fPicked) return false;
        InGroupEnv env{false, fPicked};
        KT_ForEachObject(fCBP, kEachSelected, _InGroup, &env);
        return !env.found;
    }

    void ResetScores() {
        for (int k = 0; k < 3; ++k) fBestScore[k] = kNoHit;
        fBestWall = 0;
    }

    // The line the joined wall ends on, all three of its lines alike: the
    // face of the wall met on the side the joined wall's kept end lies, or
    // for a wall running alongside, its edge the centre line met.
    TXLine MeetingLine(const Wall& meets, int16_t end) const {
        const TXLine& centre = fPickedWall.fLines[kWallCentre];
        const TXLine& other = meets.fLines[kWallCentre];
        XCoordPt x;
        if (!CrossLines(fCBP, centre, other, &x)) return NearerEdge(meets, centre, nullptr);
        const XCoordPt kept = end == kJoinEnd ? centre.fStart : centre.fEnd;
        const double side = SideOf(other, kept);
        for (int16_t k : {kWallFace1, kWallFace2}) {
            const TXLine& face = meets.fLines[k];
            const XCoordPt middle((face.fStart.x + face.fEnd.x) / 2, (face.fStart.y + face.fEnd.y) / 2);
            if (face.Length() > 0 && SideOf(other, middle) * side > 0) return face;
        }
        // No face on that side (a wall of no width, or the kept end on its
        // centre line): the centre line.
        return other;
    }

    // Once the wall met is chosen, the joined wall's three lines all end on
    // the one line of it facing the joined wall, so the join is square (or
    // along its angle) and the walls do not run into each other.
    void JoinPickedWall(ObjectHandle wall) {
        ResetScores();
        fPickedWall.Setup(fCBP, wall);
        KT_ForEachObject(fCBP, kEachSelected, _FindIntPts, this);
        if (fBestScore[kWallCentre] == kNoHit) return;
        Wall meets;
        meets.Setup(fCBP, fBestWall);

        double t = TAlong(fPickedWall.fLines[kWallCentre], fBestHit[kWallCentre]);
        int16_t end = t >= 0.5 ? kJoinEnd : kJoinStart;
        const TXLine target = MeetingLine(meets, end);
        XCoordPt hits[3];
        const XCoordPt* points[3];
        CoordPt at;
        for (int16_t k : kLines) {
            points[k] = CrossLines(fCBP, fPickedWall.fLines[k], target, &hits[k]) ? &hits[k] : nullptr;
            // A face set at a slant may meet the line beyond the drawing's coordinates: no join.
            if (points[k] && !RoundCoordPt(hits[k], &at)) return;
        }
        walljoin::MoveWallEnd(fPickedWall, end, points);
    }

    Str255 fHelp;
    Wall fPickedWall;
    ObjectHandle fPicked = 0;
    double fBestScore[3] = {kNoHit, kNoHit, kNoHit};
    XCoordPt fBestHit[3];
    ObjectHandle fBestWall = 0;
};

void _FindIntPts(ObjectHandle h, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    if (IsWall(cbp, h)) static_cast<TWallJoinTool*>(env)->ScoreCentre(h);
}

}  // namespace

PLUGIN_TOOL_MAIN(ForkjointMain);
int32_t ForkjointMain(int32_t action, intptr_t msg1, intptr_t msg2, void** userData, CallBackBlock* cbp) {
    auto make = [](CallBackBlock* c) { return new (std::nothrow) TWallJoinTool(c); };
    return frame::ToolObjectMain<TWallJoinTool>(action, msg1, msg2, userData, cbp, make,
                                                frame::kClearOnDispose | frame::kRemakeOnAnyCall);
}
