// Status values of the terrain modeller: class in the high 16 bits, the
// failing site in the low 16 bits, 0 for success.
#pragma once

#include <cstdint>

typedef int32_t TINStatus;

constexpr TINStatus MakeTINStatus(int32_t cls, int32_t location) { return (cls << 16) | (location & 0xFFFF); }
constexpr int32_t TINStatusClass(TINStatus s) { return static_cast<int16_t>(static_cast<uint32_t>(s) >> 16); }
constexpr int32_t TINStatusLocation(TINStatus s) { return static_cast<int16_t>(s & 0xFFFF); }

// The values in one place, so that a new one is chosen against the others
// (a few stay beside their only users: the entry, the load, the area and
// the elevation commands). A test keeps every value to one site.
enum : TINStatus {
    kTINOk = 0,

    // class 0: a record or object of the terrain data cannot be made or listed
    kErrDTMListSlot = 1,  // an empty or foreign entry met while numbering
    kErrDTMNoObject = 1,  // the data object cannot be made

    // class 1: memory
    kErrDTMResize = 0x10002,
    kErrDTMBlockSize = 0x10003,
    kErrDTMSetState = 0x10005,
    kErrDTMGetState = 0x10006,
    kErrNoMemHullList = 0x10008,
    kErrNoMemTriList = 0x10009,
    kLandNoMemChooser = 0x1000A,
    kErrDTMNoMemTIN = 0x1000C,
    kErrMemLowInsert = 0x1000D,
    kErrDrawTriMemLow = 0x1000E,      // before a triangle polygon
    kErrDrawContMemLow = 0x1000F,     // before a contour polyline
    kLandNoMemNewTIN = 0x10013,
    kLandNoMemFloatChooser = 0x10015,
    kErrContourMemLow = 0x10017,      // free memory too low before a contour level
    kErrNoMemFanTriangle = 0x10018,   // a fan triangle of the hull
    kErrNoMemVtxIndex = 0x10019,      // growing the plan-position index
    kErrNoMemWorkList = 0x1001A,      // a work list of the build
    kErrNoMemVtxList = 0x1001B,       // growing the vertex list
    kErrNoMemSource = 0x1001D,        // keeping the points gathered from the drawing
    kErrNoMemBrkln = 0x1001E,         // a breakline, its vertex list or the breakline list
    kErrNoMemContour = 0x10020,       // a contour polyline, its points or the working arrays
    kErrNoMemGrid = 0x10021,          // the grid's row memory or a line's points
    kLandNoMemVtxTriMgr = 0x10040,
    kLandListAppend = 0x10041,        // the new TIN cannot be added to the TIN list
    kLandNoTINLayer = 0x10042,        // a TIN's 2D or 3D layer cannot be found or made
    kLandNoMemRedraw = 0x10043,       // the old parts listed or the old model kept while a TIN is redrawn
    kErrDrawNoObject = 0x10044,       // the host could not make a drawn part (polygon, line, text or group)
    kErrDTMNoMemImage = 0x10050,      // the save's image cannot be allocated
    kErrDTMNoMemRead = 0x10051,       // the reader's work arrays cannot be allocated

    // class 3: memory ran low while drawing, after some objects were drawn
    kErrDrawContMemAfter = 0x30001,   // after a contour polyline
    kErrDrawTriMemAfter = 0x30002,    // after a triangle polygon

    // class 4: a dialog cannot be made; no drawing header to save on
    kLandNewTINDlgInit = 0x40001,
    kLandNoMemNewTINDlg = 0x40002,
    kLandChooserInit = 0x40003,
    kLandFloatChooserInit = 0x40004,
    kLandNoMemSettingsDlg = 0x40005,
    kLandSettingsDlgInit = 0x40006,
    kLandNoMemViewDlg = 0x40007,
    kLandViewDlgInit = 0x40008,
    kLandNoMemEditElevsDlg = 0x40009,
    kLandEditElevsDlgInit = 0x4000A,
    kLandNoMemFilterDlg = 0x4000B,     // the filter's dialog, its pop-up or its layer list
    kLandFilterDlgInit = 0x4000C,
    kErrDTMSaveNoHeader = 0x40065,

    // class 5: the user cancelled (never reported); class 7: no TIN
    kLandCancel = 0x50000,
    kLandNoTIN = 0x70000,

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
    kErrDTMVtxIndex = 0x9003B,      // the vertex index by number cannot be made
    kErrDTMTriIndex = 0x9003C,      // the triangle index by number cannot be made
    kErrNoVtxArrayObj = 0x9003D,
    kErrVtxArrayInit = 0x9003E,
    kErrBrkTooManySteps = 0x9003F,  // a breakline segment did not close within its bound
    kErrGridStep = 0x90040,         // the grid step is 0 or less

    // class 0xC: reading or finding the terrain data; 0xD: its version
    kErrDTMNoHeader = 0xC0002,
    kErrDTMAppendTIN = 0xC0003,
    kErrDTMBrkAppend = 0xC0005,
    kErrDTMBrkNoPos = 0xC0007,
    kErrDTMDeleteNoHeader = 0xC0008,  // no drawing header to delete the terrain data from
    kErrDTMTruncated = 0xC0009,       // the block ends before its content does
    kErrDTMBadCount = 0xC000A,        // a count is negative or needs more bytes than are left
    kErrDTMBadReal = 0xC000B,         // a stored real is not a finite number
    kErrDTMBadLength = 0xC000C,       // a stored length lies outside the coordinate range
    kErrDTMBadParam = 0xC000D,        // contour interval, major spacing or grid step not positive
    kErrDTMBadUnits = 0xC000E,        // the drawing's units give no usable scale
    kErrDTMUnstorable = 0xC0010,      // a parameter real is not finite, so it cannot be stored
    kErrDTMTooBig = 0xC0011,          // the image would pass the largest block size
    kErrDTMTrailing = 0xC0012,        // bytes follow the last TIN record: the counts are off
    kErrDTMVersion = 0xD0000,

    // class 0xE: contour tracing
    kErrContourNoHighTri = 0xE0001,   // a vertex has no high triangle
    kErrContourEmptySlot = 0xE0003,   // an empty slot in the vertex list
    kErrContourNoLookFrom = 0xE0004,  // a thread step has no look-from index
    kErrContourInterval = 0xE0007,    // the contour interval is 0 or less
    kErrContourMajorEvery = 0xE0008,  // the major spacing is 0 or less

    // class 0xF and up: one value each
    kErrTooFewVertices = 0xF0000,
    kLandLayerIsTINs = 0x100000,
    kLandBaseAlwaysRecalc = 0x110000,
    kLandNothingToBuild = 0x130000,
    kLandLayerNameTooLong = 0x140000,  // the data layer's name cannot name a TIN
    kLandGridTooFine = 0x150000,       // the mesh and arrows were left out: too many grid lines
};
