// Drawing inside dialogs: each dialog window's port (pen, origin, colours)
// and the record of what was drawn, kept per view so a test can read a
// view's drawing after each redraw and the session program can write it as
// a small SVG picture.
//
// Every Draw of a view starts its record afresh; what the view draws while
// it handles a click is added to it. Drawing outside any view (DrawExtras,
// Prep) goes to the dialog's own record, item 0. Coordinates in a record are
// the dialog's (origin at its top-left, vertical downward), whatever the
// port's origin was when the drawing was made.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "host/KTPort.h"

class TDialog;
class TDlgView;
struct DialogWindowRec;

namespace standin {

struct ViewDrawOp {
    enum Kind { Line, FrameRect, EraseRect, InvertRect, Picture,
        // ovals inscribed in the rectangle, and icons
        OutlineOval, FillOval, Icon };
    Kind kind = Line;
    // Line: from (h1, v1) to (h2, v2); rectangles, ovals (their boxes) and
    // pictures: left h1, top v1, right h2, bottom v2.
    int32_t h1 = 0, v1 = 0, h2 = 0, v2 = 0;
    Point penSize{1, 1};
    Pattern pattern{};
    int32_t fore = kColorBlack;
    int32_t back = kColorWhite;
    int16_t picture = 0;  // Picture: the resource id
    std::vector<uint8_t> icon;  // Icon: its 128 bytes
};

struct ViewDrawing {
    int16_t dialog = 0;
    int16_t item = 0;  // 0: the dialog's own drawing
    Rect box{0, 0, 0, 0};  // the item's box (the whole dialog for item 0)
    int redraws = 0;       // Draw calls so far
    std::vector<ViewDrawOp> ops;

    // Lines, rectangles and pictures of one kind, in drawing order.
    std::vector<ViewDrawOp> Ops(ViewDrawOp::Kind kind) const;
};

// The pen, origin and colours of a dialog window's port.
struct PortState {
    PenRecord pen{{0, 0}, {1, 1}, 8, {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}, 0};
    Point origin{0, 0};  // the local coordinates of the window's top-left
    int32_t fore = kColorBlack;
    int32_t back = kColorWhite;
};

// The host calls a view's Draw and DoMouseDown through these: the view's
// window becomes the port, its origin is placed as the view's setting asks
// (3 lower-left, 2 centre, else top-left) and its drawing is recorded.
void DrawView(TDlgView* view);
void ClickView(TDlgView* view, Point where);
// The dialog's DrawExtras, recorded as the dialog's own drawing.
void DrawDialogExtras(TDialog* dialog);
// Puts the port's origin where `view`'s setting asks.
void PlaceViewOrigin(const TDlgView* view);

// The drawing as a small SVG picture of the item's box and whatever was
// drawn around it.
void WriteViewSvg(const ViewDrawing& drawing, std::ostream& out);
// NAME-dialog-ID-item-N.svg
std::string ViewSvgName(const std::string& name, const ViewDrawing& drawing);

}  // namespace standin
