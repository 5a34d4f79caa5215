// Status values of the terrain modeller: class in the high 16 bits, the
// failing site in the low 16 bits, 0 for success.
#pragma once

#include <cstdint>

typedef int32_t TINStatus;

constexpr TINStatus MakeTINStatus(int32_t cls, int32_t location) { return (cls << 16) | (location & 0xFFFF); }
constexpr int32_t TINStatusClass(TINStatus s) { return static_cast<int16_t>(static_cast<uint32_t>(s) >> 16); }
constexpr int32_t TINStatusLocation(TINStatus s) { return static_cast<int16_t>(s & 0xFFFF); }

enum : TINStatus {
    kTINOk = 0,

    // class 1: memory
    kErrNoMemHullList = 0x10008,
    kErrNoMemTriList = 0x10009,
    kErrMemLowInsert = 0x1000D,
    kErrNoMemFanTriangle = 0x10018,   // a fan triangle of the hull
    kErrNoMemVtxIndex = 0x10019,      // growing the plan-position index
    kErrNoMemWorkList = 0x1001A,      // a work list of the build
    kErrNoMemVtxList = 0x1001B,       // growing the vertex list
    kErrNoMemSource = 0x1001D,        // keeping the points gathered from the drawing

    // class 9: a step of the build
    kErrNoVtxListObj = 0x90001,
    kErrVtxListInit = 0x90002,
    kErrCFInnerEntry = 0x90004,
    kErrCFOuterEntry = 0x90005,
    kErrHullNoVtxList = 0x90006,
    kErrHullEmptyVtxList = 0x90007,
    kErrHullAppend = 0x90008,
    kErrHullListInit = 0x90009,
    kErrHullFirst = 0x9000A,
    kErrFanNoHull = 0x9000B,
    kErrFanEmptyHull = 0x9000C,
    kErrFanHullEntry = 0x9000D,
    kErrFanTriListExists = 0x9000E,
    kErrFanTriListInit = 0x9000F,
    kErrFirstNoTriList = 0x90010,
    kErrFirstEmptyTriList = 0x90011,
    kErrHighEmptyTriList = 0x90012,
    kErrNoBrklnList = 0x90013,
    kErrNoContourMap = 0x90014,
    kErrBrkNoHighTri = 0x90016,
    kErrBrkNoNabr = 0x90018,
    kErrBrkNoOpposite = 0x90019,
    kErrBrkNoVtx = 0x9001A,
    kErrBrkSelfNabr = 0x9001C,
    kErrSplitSelfNabrT = 0x9001D,
    kErrSplitSelfNabr1 = 0x9001E,
    kErrSplitSelfNabr2 = 0x9001F,
    kErrBrkWalkNoVtx = 0x90020,
    kErrCFTooFew = 0x90021,
    kErrSplitNoTri = 0x90022,
    kErrInsertNoHull = 0x90023,
    kErrInsertEntry = 0x90024,
    kErrSplitNoMem = 0x90025,
    kErrBrkHighTriNoVtx = 0x90026,
    kErrFirstLinks = 0x90028,
    kErrFlipClockwiseEnd = 0x9002A,
    kErrFlipClockwise = 0x9002B,
    kErrFanClockwise = 0x9002C,
    kErrFanLinks = 0x9002D,
    kErrFirstLinksAfter = 0x9002E,
    kErrFlipLinks = 0x9002F,
    kErrSplitLinks = 0x90030,
    kErrSplitClockwiseT = 0x90031,
    kErrSplitClockwise1 = 0x90032,  // also: the hull has no turn (all on one line)
    kErrFanNoTurn = 0x90032,
    kErrSplitClockwise2 = 0x90033,
    kErrEdgeClockwiseT = 0x90034,
    kErrEdgeClockwise1 = 0x90035,
    kErrEdgeClockwiseN = 0x90036,
    kErrEdgeClockwise3 = 0x90037,
    kErrAssignEmptyTriList = 0x90038,
    kErrKeyArrayInit = 0x9003A,
    kErrNoVtxArrayObj = 0x9003D,
    kErrVtxArrayInit = 0x9003E,
    kErrBrkTooManySteps = 0x9003F,  // a breakline segment did not close within its bound

    // other classes
    kErrTooFewVertices = 0xF0000,
};
