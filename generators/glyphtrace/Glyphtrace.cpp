// Glyphtrace: each selected text becomes a group of closed polyshapes
// tracing its letters, laid line by line and run by run, turned like the
// text; one undo brings the texts back. Every outline is made before any
// text is replaced, so that when memory runs out the made ones are taken
// back and the drawing stays as it was.
#include <algorithm>
#include <cmath>

#include "frame/Dialogs.h"
#include "frame/Entry.h"
#include "generators/glyphtrace/GlyphOutline.h"
#include "generators/glyphtrace/TextRecord.h"
#include "host/KTESDK.h"
#include "host/KTEmul.h"

using namespace glyphtrace;

namespace {

const int16_t kStrings = 11000;
enum {
    kNothingConverted = 1,
    kSomeFailed = 2,
    kHelpBefore = 3,
    kHelpAfter = 4,
    kNoMemory = 5,
    kOutOfRange = 6,
    kTooLong = 7,
};

// Why a text's outline was not made.
enum Stop { kStopNone, kStopFailed, kStopNoMemory, kStopOutOfRange, kStopTooLong };
const int16_t kOutlineCursor = 17000;

// A made outline waiting to replace its text.
struct MadeOutline {
    ObjectHandle fText;
    ObjectHandle fGroup;
};

struct OutlineTally {
    Boolean fConverted;
    Boolean fFailed;
    Boolean fNoMemory;
    Boolean fOutOfRange;  // a text left as it was: its outline would leave the coordinates
    Boolean fTooLong;     // a text left as it was: more characters than its record can count
    Handle fMade;  // MadeOutline entries
    int32_t fCount;
};

struct LineMetrics {
    int32_t ascent;
    int32_t height;
};

// Ascent and line height in drawing coordinates of a font at a size; the
// port is left as it was found.
LineMetrics GetLineMetrics(CallBackBlock* cbp, int16_t font, uint8_t style, int32_t size) {
    GrafPtr port;
    GetCurrentPort(&port);
    SetTextFont(font);
    SetTextStyle(style);
    const double points = KT_CoordLengthToPageLength(cbp, size) * 72;
    const int16_t asked = PortSize(points);
    LineMetrics out = {0, 0};
    if (asked > 0) {
        SetTextSize(asked);
        FontMetrics m = {};
        GetFontMetrics(&m);
        // The metrics are of the size asked for; scale them to the size wanted.
        const double k = points / asked;
        // Past the range, the largest coordinate: the pen then leaves the
        // range where it moves by it, and the text is refused.
        if (!RoundCoord(KT_PageLengthToCoordLength(cbp, (m.ascent + m.descent + m.leading) * k / 72), &out.height))
            out.height = INT32_MAX;
        if (!RoundCoord(KT_PageLengthToCoordLength(cbp, m.ascent * k / 72), &out.ascent)) out.ascent = INT32_MAX;
    }
    SetCurrentPort(port);
    return out;
}

// False, with *stop set, when memory ran out or a letter left the range.
bool OutlineTextSpan(CallBackBlock* cbp, const TextRecord& t, int32_t first, int32_t last, int32_t size, int16_t font,
                     uint8_t style, CoordPt* pen, ObjectHandle group, Stop* stop) {
    Str255 help;
    GetIndexedString(help, kStrings, kHelpBefore);
    KT_SetHelpString(cbp, help);
    bool noMemory = false, outOfRange = false;
    OutlineTextRun(cbp, t.fChars, t.fCount, first, last, size, font, style, pen, group, &noMemory, &outOfRange);
    GetIndexedString(help, kStrings, kHelpAfter);
    KT_SetHelpString(cbp, help);
    if (noMemory) *stop = kStopNoMemory;
    else if (outOfRange) *stop = kStopOutOfRange;
    return !noMemory && !outOfRange;
}

// The pen moved down by `by`; false, with *stop set, past the range.
bool PenDown(CoordPt* pen, int32_t by, Stop* stop) {
    if (AddCoord(pen->y, -static_cast<int64_t>(by), &pen->y)) return true;
    *stop = kStopOutOfRange;
    return false;
}

// The height of the line from start to end: the largest of the runs in it.
int32_t GetLineHeight(CallBackBlock* cbp, const TextRecord& t, int32_t start, int32_t end) {
    if (!t.fStyled) return 0;
    int32_t height = 0;
    for (int32_t r = 0; r < t.fRuns; ++r) {
        const int32_t s = t.RunStart(r), next = r < t.fRuns - 1 ? t.RunStart(r + 1) : t.fCount;
        const bool counts = (s >= start && s < end) || (s < start && next > start) || start == end;
        if (!counts) continue;
        const StyleEntry e = t.RunStyle(r);
        const LineMetrics m = GetLineMetrics(cbp, e.fFont, e.fStyle, e.fSize);
        int32_t value;
        if (t.fLines == 1 || t.First(2) >= end) value = m.ascent;
        else if (t.fSpacing == 0) value = t.fAdvance;
        else if (!RoundCoord(t.fSpacing / 2.0 * m.height, &value)) value = INT32_MAX;
        height = std::max(height, value);
    }
    return height;
}

// One value per line, in a handle (the count first); 0 when memory fails.
Handle GetLineHeights(CallBackBlock* cbp, const TextRecord& t) {
    Handle h = NewHandleBlock(4);
    if (!h) return 0;
    int32_t count = 0;
    for (int32_t l = 1; l <= t.fLines; ++l) {
        const int32_t value = l < t.fLines ? GetLineHeight(cbp, t, t.First(l), t.First(l + 1))
                                           : GetLineHeight(cbp, t, t.First(l), t.fCount - 1);
        SetHandleSize(h, 4 * (count + 2));
        if (GetMemoryError() != 0) {
            FreeHandleBlock(h);
            return 0;
        }
        int32_t* values = static_cast<int32_t*>(HandleData(h));
        values[++count] = value;
        values[0] = count;
    }
    return h;
}

int32_t LineHeightAt(Handle heights, int32_t line) { return static_cast<const int32_t*>(HandleData(heights))[line]; }

// The layouts: false, with *stop set, when memory ran out or the text
// leaves the range.
bool UniformLayout(CallBackBlock* cbp, const TextRecord& t, CoordPt* pen, int32_t left, ObjectHandle group,
                   Stop* stop) {
    const LineMetrics m = GetLineMetrics(cbp, t.fFont, t.fStyle, t.fSize);
    if (!PenDown(pen, m.ascent, stop)) return false;
    for (int32_t l = 1; l <= t.fLines; ++l) {
        if (!OutlineTextSpan(cbp, t, t.First(l), t.Last(l), t.fSize, t.fFont, t.fStyle, pen, group, stop))
            return false;
        if (l < t.fLines) {
            int32_t advance;
            if (!RoundCoord(t.fSpacing / 2.0 * m.height, &advance) || !PenDown(pen, advance, stop)) {
                *stop = kStopOutOfRange;
                return false;
            }
            pen->x = left;
        }
    }
    return true;
}

bool StyledLayout(CallBackBlock* cbp, const TextRecord& t, CoordPt* pen, int32_t left, ObjectHandle group,
                  Stop* stop) {
    Handle heights = GetLineHeights(cbp, t);
    if (!heights) {
        *stop = kStopNoMemory;
        return false;
    }
    if (!PenDown(pen, LineHeightAt(heights, 1), stop)) {
        FreeHandleBlock(heights);
        return false;
    }
    int32_t r = 0, l = 1;
    while (r < t.fRuns && l <= t.fLines) {
        const StyleEntry e = t.RunStyle(r);
        const bool lastRun = r == t.fRuns - 1;
        const int32_t a = std::max(t.RunStart(r), t.First(l));
        int32_t b;
        if (l < t.fLines) b = lastRun ? t.Last(l) : std::min(t.RunStart(r + 1) - 1, t.Last(l));
        else b = lastRun ? t.fCount - 1 : t.RunStart(r + 1) - 1;
        if (!OutlineTextSpan(cbp, t, a, b, e.fSize, e.fFont, e.fStyle, pen, group, stop)) {
            FreeHandleBlock(heights);
            return false;
        }
        bool nextLine = false;
        if (!lastRun && l < t.fLines) {
            const int32_t runEnd = t.RunStart(r + 1) - 1;
            if (runEnd > t.Last(l)) {
                nextLine = true;
            } else if (runEnd == t.Last(l)) {
                nextLine = true;
                ++r;
            } else {
                ++r;
            }
        } else if (!lastRun) {
            ++r;
        } else {
            if (l == t.fLines) break;
            nextLine = true;
        }
        if (nextLine) {
            pen->x = left;
            if (l < t.fLines && !PenDown(pen, LineHeightAt(heights, l + 1), stop)) {
                FreeHandleBlock(heights);
                return false;
            }
            ++l;
        }
    }
    FreeHandleBlock(heights);
    return true;
}

// The centre of the text's bounds, summed in 64 bits.
CoordPt TextCentre(const TextRecord& t) {
    return CoordPt(MidCoord(t.fBounds.left, t.fBounds.right), MidCoord(t.fBounds.top, t.fBounds.bottom));
}

// The group turned by `degrees` about `centre` stays inside the range: every
// point of it lies within its bounds' farthest corner of the centre.
bool TurnFits(CallBackBlock* cbp, ObjectHandle group, const CoordPt& centre, double degrees) {
    if (degrees == 0) return true;
    CoordRect r;
    KT_GetObjectBounds(cbp, group, &r);
    double reach = 0;
    for (int32_t x : {r.left, r.right})
        for (int32_t y : {r.top, r.bottom})
            reach = std::max(reach, std::hypot(static_cast<double>(x) - centre.x, static_cast<double>(y) - centre.y));
    return FitsCoord(centre.x - reach) && FitsCoord(centre.x + reach) && FitsCoord(centre.y - reach) &&
           FitsCoord(centre.y + reach);
}

// The text's record comes back for the turn; *stop says why no outline was
// made.
ObjectHandle OutlineTextObject(ObjectHandle text, CallBackBlock* cbp, TextRecord& t, Stop* stop) {
    *stop = kStopFailed;
    if (!ReadTextRecord(cbp, text, &t)) {
        if (t.fTooLong) *stop = kStopTooLong;
        return 0;
    }
    const CoordPt c = TextCentre(t);
    int32_t left, top;
    if (!AddCoord(c.x, -static_cast<int64_t>(t.fWidth / 2), &left) ||
        !AddCoord(c.y, static_cast<int64_t>(t.fHeight / 2), &top)) {
        *stop = kStopOutOfRange;
        return 0;
    }
    ObjectHandle group = KT_CreateGroup(cbp);
    if (!group) {
        *stop = kStopNoMemory;
        return 0;
    }
    if (CursHandle cursor = LoadCursor(kOutlineCursor)) SetCursorShape(*cursor);
    CoordPt pen(left, top);
    const bool laid = t.fStyled ? StyledLayout(cbp, t, &pen, left, group, stop)
                                : UniformLayout(cbp, t, &pen, left, group, stop);
    if (laid) {
        ObjectHandle first = KT_FirstMemberObj(cbp, group);
        if (first && KT_GetObjectType(cbp, first) != 0) {
            if (TurnFits(cbp, group, c, t.fAngle)) return group;
            *stop = kStopOutOfRange;
        } else {
            *stop = kStopFailed;
        }
    }
    KT_DeleteObject(cbp, group);
    return 0;
}

}  // namespace

// The host gets it by pointer, so it is not exported.
static void OutlineSelectedText(ObjectHandle h, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    OutlineTally* tally = static_cast<OutlineTally*>(env);
    if (tally->fNoMemory || KT_GetObjectType(cbp, h) != kObjText) return;
    TextRecord t;
    Stop stop = kStopNone;
    ObjectHandle group = OutlineTextObject(h, cbp, t, &stop);
    if (!group) {
        if (stop == kStopNoMemory) tally->fNoMemory = true;
        else if (stop == kStopOutOfRange) tally->fOutOfRange = true;
        else if (stop == kStopTooLong) tally->fTooLong = true;
        else tally->fFailed = true;
        return;
    }
    const CoordPt centre = TextCentre(t);
    KT_RotateObject(cbp, &group, &centre, t.fAngle);
    SetHandleSize(tally->fMade, static_cast<int32_t>(sizeof(MadeOutline)) * (tally->fCount + 1));
    if (GetMemoryError() != 0) {
        KT_DeleteObject(cbp, group);
        tally->fNoMemory = true;
        return;
    }
    static_cast<MadeOutline*>(HandleData(tally->fMade))[tally->fCount++] = MadeOutline{h, group};
}

namespace {

// Only the run action does anything; the user-data word is never touched.
struct Glyphtrace : frame::Menu<void> {
    static int32_t Run(const Call& c, MenuMessage*) {
        CallBackBlock* const cbp = c.cbp;
        if (!TrueTypeEnabled()) {
            KT_PostNoteAlert(cbp, kStrings, kSomeFailed);
            return 0;
        }
        OutlineTally tally = {false, false, false, false, false, NewHandleBlock(0), 0};
        if (!tally.fMade) {
            KT_PostNoteAlert(cbp, kStrings, kNoMemory);
            return 0;
        }
        KT_SetUndoMethod(cbp, kUndoSwap);
        KT_ForEachObject(cbp, 0, OutlineSelectedText, &tally);
        const MadeOutline* made = static_cast<const MadeOutline*>(HandleData(tally.fMade));
        for (int32_t i = 0; i < tally.fCount; ++i) {
            if (tally.fNoMemory) {
                KT_DeleteObject(cbp, made[i].fGroup);
                continue;
            }
            KT_AddBeforeSwapObject(cbp, made[i].fText);
            KT_AddAfterSwapObject(cbp, made[i].fGroup);
            KT_DeleteObject(cbp, made[i].fText);
            tally.fConverted = true;
        }
        FreeHandleBlock(tally.fMade);
        if (tally.fNoMemory) KT_PostStopAlert(cbp, kStrings, kNoMemory);
        else if (tally.fTooLong) KT_PostNoteAlert(cbp, kStrings, kTooLong);
        else if (tally.fOutOfRange) KT_PostNoteAlert(cbp, kStrings, kOutOfRange);
        else if (!tally.fConverted) KT_PostNoteAlert(cbp, kStrings, kNothingConverted);
        else if (tally.fFailed) KT_PostNoteAlert(cbp, kStrings, kSomeFailed);
        return 0;
    }
};

}  // namespace

PLUGIN_MENU_MAIN(GlyphtraceMain);
int32_t GlyphtraceMain(int32_t action, MenuMessage* message, void** userData, CallBackBlock* cbp) {
    return frame::MenuMain<Glyphtrace>(action, message, userData, cbp);
}
