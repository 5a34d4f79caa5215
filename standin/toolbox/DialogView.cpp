// The port of dialog windows: the pen, origin and colours, the drawing calls
// of the toolbox layer, pictures, and the record of what each view drew.
#include "standin/toolbox/DialogView.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>

#include "host/HostClasses.h"
#include "host/KTEmul.h"
#include "standin/toolbox/DialogDriver.h"
#include "standin/toolbox/Memory.h"
#include "standin/toolbox/ToolboxHost.h"
#include "standin/toolbox/Transcript.h"

using standin::DialogDriver;
using standin::ToolboxHost;
using standin::ViewDrawing;
using standin::ViewDrawOp;

namespace {

// Dereferences the current host without checking for one. Calls that may run with no host
// (CaptureMove, the region calls, LoadIcon) test ToolboxHost::Current() themselves before reaching
// H() or D().
ToolboxHost& H() { return *ToolboxHost::Current(); }
DialogDriver& D() { return H().Dialogs(); }

// The port of the call, or a fault naming it.
DialogWindowRec* PortFor(const char* call) {
    // The port is only a pointer the driver holds. Live confirms it is still one of the windows
    // the driver made, so a port whose window has been disposed gives a fault and nullptr.
    DialogWindowRec* w = D().port;
    if (!D().Live(w)) {
        H().Fault(std::string(call) + " with no dialog window to draw in");
        return nullptr;
    }
    return w;
}

// Makes the record on first use through map operator[]. For item 0 the box spans every item's box
// plus a 10-pixel margin, anchored at 0,0. For example, items reaching right 200 and bottom 150
// give top 0, left 0, bottom 160, right 210.
ViewDrawing& RecordOf(DialogWindowRec* w, int16_t item) {
    ViewDrawing& d = D().drawings[{w->state.id, item}];
    d.dialog = w->state.id;
    d.item = item;
    if (item == 0) {
        int16_t right = 0, bottom = 0;
        for (const auto& it : w->state.items) {
            right = std::max(right, it.box.right);
            bottom = std::max(bottom, it.box.bottom);
        }
        d.box = Rect{0, 0, static_cast<int16_t>(bottom + 10), static_cast<int16_t>(right + 10)};
    } else if (const standin::DialogItemState* it = w->Item(item)) {
        d.box = it->box;
    }
    return d;
}

// A drawing op in the dialog's coordinates, with the pen and colours of now.
void Record(DialogWindowRec* w, ViewDrawOp::Kind kind, int32_t h1, int32_t v1, int32_t h2, int32_t v2,
            int16_t picture = 0) {
    // Subtracting the origin turns port coordinates into dialog coordinates. With the origin
    // PlaceViewOrigin sets for a view boxed at left 20, top 30 (v -30, h -20), a local point h 5,
    // v 5 is recorded at h 25, v 35.
    const standin::PortState& p = w->port;
    ViewDrawOp op;
    op.kind = kind;
    op.h1 = h1 - p.origin.h;
    op.v1 = v1 - p.origin.v;
    op.h2 = h2 - p.origin.h;
    op.v2 = v2 - p.origin.v;
    op.penSize = p.pen.size;
    op.pattern = p.pen.pattern;
    op.fore = p.fore;
    op.back = p.back;
    op.picture = picture;
    // The op goes to the item the port is drawing for (portItem), whatever item its coordinates
    // fall in.
    RecordOf(w, D().portItem).ops.push_back(op);
}

// A picture's own drawing, scaled from its frame into r: after the
// 10-byte head (size, frame), one-byte codes with 16-bit fields, low byte
// first: 0x20 a line (v, h to v, h), 0x30 a framed rectangle and 0x50 a
// framed oval (top, left, bottom, right); 0x00 is nothing, 0xFF ends it. A
// code it does not know, or one cut short, ends it too.
void DrawPictureOps(DialogWindowRec* w, const uint8_t* p, size_t n, const Rect& r) {
    // Reads a signed 16-bit field, low byte first. The caller has checked the block holds at least
    // the 10-byte head read just below.
    auto field = [p](size_t at) { return static_cast<int16_t>(p[at] | p[at + 1] << 8); };
    const int32_t top = field(2), left = field(4), bottom = field(6), right = field(8);
    // An empty or inverted frame gives no scale, so only the Picture op the caller recorded
    // remains.
    if (bottom <= top || right <= left) return;
    // For example, a frame 100 wide drawn into a rectangle 50 wide gives sx 0.5. A field of 33
    // then maps to r.left + lround(16.5), which is r.left + 17.
    const double sx = double(r.right - r.left) / (right - left), sy = double(r.bottom - r.top) / (bottom - top);
    auto h = [&](int16_t x) { return r.left + static_cast<int32_t>(std::lround((x - left) * sx)); };
    auto v = [&](int16_t y) { return r.top + static_cast<int32_t>(std::lround((y - top) * sy)); };
    // Each code after 0x00 takes one byte plus four fields (8 bytes). The at + 8 > n test below
    // stops before a field would run past the block.
    for (size_t at = 10; at < n;) {
        const uint8_t code = p[at++];
        if (code == 0x00) continue;
        if ((code != 0x20 && code != 0x30 && code != 0x50) || at + 8 > n) return;
        // The fields come as v, h, v, h, so the op is given h(b), v(a), h(d), v(c).
        const int16_t a = field(at), b = field(at + 2), c = field(at + 4), d = field(at + 6);
        at += 8;
        const ViewDrawOp::Kind kind = code == 0x20   ? ViewDrawOp::Line
                                      : code == 0x30 ? ViewDrawOp::FrameRect
                                                     : ViewDrawOp::OutlineOval;
        Record(w, kind, h(b), v(a), h(d), v(c));
    }
}

// Shared by the rectangle and oval calls. With a live port, a null rectangle is dropped without a
// fault.
void RecordRect(const Rect* r, ViewDrawOp::Kind kind, const char* call) {
    DialogWindowRec* w = PortFor(call);
    if (!w || !r) return;
    Record(w, kind, r->left, r->top, r->right, r->bottom);
}

// Sets the port to `w` drawing into `item`'s record, and back when it goes.
class PortScope {
public:
    // Saves the driver's port, item and the window's origin. The origin is saved because
    // PlaceViewOrigin overwrites it for the view being drawn or clicked.
    PortScope(DialogWindowRec* w, int16_t item)
        : fPort(D().port), fItem(D().portItem), fOrigin(D().Live(w) ? w->port.origin : Point{0, 0}), fWindow(w) {
        D().port = w;
        D().portItem = item;
    }
    ~PortScope() {
        // Drawing may dispose of either window, so each is checked with Live before it is
        // restored. A dead earlier port becomes nullptr.
        if (D().Live(fWindow)) fWindow->port.origin = fOrigin;
        D().port = D().Live(fPort) ? fPort : nullptr;
        D().portItem = fItem;
    }
    PortScope(const PortScope&) = delete;
    PortScope& operator=(const PortScope&) = delete;

private:
    DialogWindowRec* fPort;
    int16_t fItem;
    Point fOrigin;
    DialogWindowRec* fWindow;
};

// Any colour not listed, black included, comes out as black.
const char* ColorOf(int32_t color) {
    switch (color) {
        case kColorWhite: return "#ffffff";
        case kColorYellow: return "#ffff00";
        case kColorMagenta: return "#ff00ff";
        case kColorRed: return "#ff0000";
        case kColorCyan: return "#00ffff";
        case kColorGreen: return "#00ff00";
        case kColorBlue: return "#0000ff";
        default: return "#000000";
    }
}

// Every row 0xFF: WriteViewSvg draws it in the foreground colour.
bool Solid(const Pattern& p) {
    for (uint8_t b : p.bytes)
        if (b != 0xFF) return false;
    return true;
}

// Every row 0: WriteViewSvg draws it in the background colour.
bool Empty(const Pattern& p) {
    for (uint8_t b : p.bytes)
        if (b != 0) return false;
    return true;
}

// ---- region capture: lines outline the region being captured.
bool CaptureMove(int16_t h, int16_t v) {
    // While capturing, only the capture location moves, not any port's pen. True tells the caller
    // to skip its normal drawing.
    if (!ToolboxHost::Current() || !D().capturing) return false;
    D().captureLoc = Point{v, h};
    return true;
}

bool CaptureLine(int16_t h, int16_t v) {
    if (!ToolboxHost::Current() || !D().capturing) return false;
    std::vector<Point>& c = D().capture;
    const Point from = D().captureLoc;
    // The start point is added only when the outline does not already end there, so chained
    // DrawLineTo calls store each corner once. For example, move to 0,0 and draw lines to 10,0 and
    // 10,10 to get three points.
    if (c.empty() || c.back().h != from.h || c.back().v != from.v) c.push_back(from);
    c.push_back(Point{v, h});
    D().captureLoc = Point{v, h};
    return true;
}
// The view whose Draw is running, so that one asking for its own box to be
// redrawn while it draws is not drawn again inside itself.
const TDlgView* gViewDrawing = nullptr;

class ViewBeingDrawn {
public:
    // Restores the earlier view on exit, so a DrawView nested inside another view's Draw unwinds
    // to the outer view.
    explicit ViewBeingDrawn(const TDlgView* v) : fBefore(gViewDrawing) { gViewDrawing = v; }
    ~ViewBeingDrawn() { gViewDrawing = fBefore; }
    ViewBeingDrawn(const ViewBeingDrawn&) = delete;
    ViewBeingDrawn& operator=(const ViewBeingDrawn&) = delete;

private:
    const TDlgView* fBefore;
};

}  // namespace

namespace standin {

// Keeps the recorded order of the ops of that kind.
std::vector<ViewDrawOp> ViewDrawing::Ops(ViewDrawOp::Kind kind) const {
    std::vector<ViewDrawOp> out;
    for (const ViewDrawOp& op : ops)
        if (op.kind == kind) out.push_back(op);
    return out;
}

const ViewDrawing* DialogDriver::Drawing(int16_t dialog, int16_t item) const {
    auto it = drawings.find({dialog, item});
    return it == drawings.end() ? nullptr : &it->second;
}

// fSetting picks the local zero point: 3 is the box's bottom-left, 2 its centre, and any other
// value its top-left. The origin is that point negated. For example, box top 10, left 20, bottom
// 50, right 60 with setting 2 gives v -30, h -40.
void PlaceViewOrigin(const TDlgView* view) {
    if (!view || !D().Live(view->fWindow)) return;
    const Rect& b = view->fBox;
    Point o;
    switch (view->fSetting) {
        case 3: o = Point{static_cast<int16_t>(-b.bottom), static_cast<int16_t>(-b.left)}; break;
        case 2:
            o = Point{static_cast<int16_t>(-(b.top + b.bottom) / 2), static_cast<int16_t>(-(b.left + b.right) / 2)};
            break;
        default: o = Point{static_cast<int16_t>(-b.top), static_cast<int16_t>(-b.left)}; break;
    }
    view->fWindow->port.origin = o;
}

// A view whose window the driver does not know draws with no port set, so its drawing calls fault
// through PortFor. Otherwise the record is cleared to hold only this drawing and its redraw count
// goes up. The PortScope comes before PlaceViewOrigin so it saves the window's earlier origin.
void DrawView(TDlgView* view) {
    ViewBeingDrawn drawing(view);
    DialogWindowRec* w = view->fWindow;
    if (!D().Live(w)) {
        view->Draw();
        return;
    }
    PortScope scope(w, view->fItem);
    ViewDrawing& d = RecordOf(w, view->fItem);
    d.ops.clear();
    ++d.redraws;
    PlaceViewOrigin(view);
    view->Draw();
}

// Sets up the port as DrawView does, so drawing done during the mouse-down goes to the view's
// record. It neither clears the ops nor counts a redraw.
void ClickView(TDlgView* view, Point where) {
    DialogWindowRec* w = view->fWindow;
    if (!D().Live(w)) {
        view->DoMouseDown(where);
        return;
    }
    PortScope scope(w, view->fItem);
    RecordOf(w, view->fItem);
    PlaceViewOrigin(view);
    view->DoMouseDown(where);
}

// Draws into item 0's record with the window's origin left as it is, since no view origin is
// placed.
void DrawDialogExtras(TDialog* dialog) {
    DialogWindowRec* w = dialog->fWindow;
    if (!D().Live(w)) {
        dialog->DrawExtras();
        return;
    }
    PortScope scope(w, 0);
    RecordOf(w, 0).ops.clear();
    dialog->DrawExtras();
}

// For example, name "shot", dialog 12202 and item 5 give "shot-dialog-12202-item-5.svg".
std::string ViewSvgName(const std::string& name, const ViewDrawing& drawing) {
    return name + "-dialog-" + std::to_string(drawing.dialog) + "-item-" + std::to_string(drawing.item) + ".svg";
}

// The view box covers the record's box and every op's end points, plus a 4-unit margin, and the
// image is twice that size. A box of left 0, top 0, right 100, bottom 50 gives viewBox -4 -4 108
// 58 at 216 by 116.
void WriteViewSvg(const ViewDrawing& d, std::ostream& out) {
    int32_t left = d.box.left, top = d.box.top, right = d.box.right, bottom = d.box.bottom;
    for (const ViewDrawOp& op : d.ops) {
        left = std::min({left, op.h1, op.h2});
        right = std::max({right, op.h1, op.h2});
        top = std::min({top, op.v1, op.v2});
        bottom = std::max({bottom, op.v1, op.v2});
    }
    left -= 4;
    top -= 4;
    right += 4;
    bottom += 4;
    const int32_t w = right - left, h = bottom - top;
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w * 2 << "\" height=\"" << h * 2
        << "\" viewBox=\"" << left << ' ' << top << ' ' << w << ' ' << h << "\">\n";
    out << "<title>dialog " << d.dialog << " item " << d.item << "</title>\n";
    out << "<rect x=\"" << left << "\" y=\"" << top << "\" width=\"" << w << "\" height=\"" << h
        << "\" fill=\"#ffffff\"/>\n";
    out << "<rect x=\"" << d.box.left << "\" y=\"" << d.box.top << "\" width=\"" << d.box.right - d.box.left
        << "\" height=\"" << d.box.bottom - d.box.top << "\" fill=\"none\" stroke=\"#c0c0ff\" stroke-width=\"0.5\""
        << " stroke-dasharray=\"2 2\"/>\n";
    for (const ViewDrawOp& op : d.ops) {
        // A pen pattern of mixed bits reads as grey; the pen hangs below and
        // right of its path, so a 1-pixel line runs along pixel centres.
        const std::string ink = Empty(op.pattern) ? ColorOf(op.back)
                                : Solid(op.pattern) ? ColorOf(op.fore)
                                                    : std::string("#808080");
        // The pen size's h is its width and its v its height. Strokes use the larger of the two.
        const double pw = op.penSize.h, ph = op.penSize.v;
        switch (op.kind) {
            case ViewDrawOp::Line:
                out << "<line x1=\"" << op.h1 + pw / 2 << "\" y1=\"" << op.v1 + ph / 2 << "\" x2=\"" << op.h2 + pw / 2
                    << "\" y2=\"" << op.v2 + ph / 2 << "\" stroke=\"" << ink << "\" stroke-width=\""
                    << std::max(pw, ph) << "\" stroke-linecap=\"square\"/>\n";
                break;
            // Inset by half the pen so the stroke stays inside the rectangle. For example, 0 to 10
            // with a 1-pixel pen gives x 0.5 and width 9.
            case ViewDrawOp::FrameRect:
                out << "<rect x=\"" << op.h1 + pw / 2 << "\" y=\"" << op.v1 + ph / 2 << "\" width=\""
                    << std::max(0.0, op.h2 - op.h1 - pw) << "\" height=\"" << std::max(0.0, op.v2 - op.v1 - ph)
                    << "\" fill=\"none\" stroke=\"" << ink << "\" stroke-width=\"" << std::max(pw, ph) << "\"/>\n";
                break;
            // Fills with the background colour whatever the pen.
            case ViewDrawOp::EraseRect:
                out << "<rect x=\"" << op.h1 << "\" y=\"" << op.v1 << "\" width=\"" << op.h2 - op.h1
                    << "\" height=\"" << op.v2 - op.v1 << "\" fill=\"" << ColorOf(op.back) << "\"/>\n";
                break;
            // A white difference blend flips what lies under the rectangle.
            case ViewDrawOp::InvertRect:
                out << "<rect x=\"" << op.h1 << "\" y=\"" << op.v1 << "\" width=\"" << op.h2 - op.h1
                    << "\" height=\"" << op.v2 - op.v1 << "\" fill=\"#ffffff\" style=\"mix-blend-mode:difference\"/>\n";
                break;
            case ViewDrawOp::Picture:
                // Its frame, faint: what it draws follows it as lines and shapes.
                out << "<rect x=\"" << op.h1 << "\" y=\"" << op.v1 << "\" width=\"" << op.h2 - op.h1
                    << "\" height=\"" << op.v2 - op.v1 << "\" fill=\"none\" stroke=\"#d0d0d0\" stroke-width=\"0.5\">"
                    << "<title>picture " << op.picture << "</title></rect>\n";
                break;
            case ViewDrawOp::OutlineOval:
            case ViewDrawOp::FillOval: {
                const bool fill = op.kind == ViewDrawOp::FillOval;
                // Outlines are inset by half the pen, as frames are; fills keep the full
                // rectangle.
                const double inset = fill ? 0 : std::max(pw, ph) / 2;
                out << "<ellipse cx=\"" << (op.h1 + op.h2) / 2.0 << "\" cy=\"" << (op.v1 + op.v2) / 2.0 << "\" rx=\""
                    << std::max(0.0, (op.h2 - op.h1) / 2.0 - inset) << "\" ry=\""
                    << std::max(0.0, (op.v2 - op.v1) / 2.0 - inset) << "\" ";
                if (fill) out << "fill=\"" << ink << "\"/>\n";
                else out << "fill=\"none\" stroke=\"" << ink << "\" stroke-width=\"" << std::max(pw, ph) << "\"/>\n";
                break;
            }
            case ViewDrawOp::Icon: {
                // Each set bit a cell of the rectangle, 32 a side.
                const double cw = (op.h2 - op.h1) / 32.0, ch = (op.v2 - op.v1) / 32.0;
                out << "<g fill=\"" << ColorOf(op.fore) << "\">";
                // Rows of 4 bytes, high bit first. An icon that is not exactly 128 bytes draws an
                // empty group.
                for (int r = 0; r < 32 && op.icon.size() == 128; ++r)
                    for (int c = 0; c < 32; ++c)
                        if ((op.icon[static_cast<size_t>(r * 4 + c / 8)] >> (7 - c % 8)) & 1)
                            out << "<rect x=\"" << op.h1 + c * cw << "\" y=\"" << op.v1 + r * ch << "\" width=\"" << cw
                                << "\" height=\"" << ch << "\"/>";
                out << "</g>\n";
                break;
            }
        }
    }
    out << "</svg>\n";
}

}  // namespace standin

// ---------------------------------------------------------------- toolbox calls

extern "C" {

// Outside a dialog's drawing: the drawing's feedback pen.
void GetPenRecord(PenRecord* pen) {
    // With no live port, the pen is the default pen carrying the feedback pattern. Its size stays
    // the default, not feedbackPenSize.
    if (!D().Live(D().port)) {
        if (pen) {
            *pen = standin::PortState().pen;
            pen->pattern = H().Transcript().feedbackPen;
        }
        return;
    }
    DialogWindowRec* w = PortFor("GetPenRecord");
    if (w && pen) *pen = w->port.pen;
}

// Unlike SetPenSize and SetPenPattern, this has no branch for drawing outside a dialog, so with no
// port PortFor raises a fault.
void SetPenRecord(const PenRecord* pen) {
    DialogWindowRec* w = PortFor("SetPenRecord");
    if (w && pen) w->port.pen = *pen;
}

// Only the pen's location survives the reset to the default pen.
void ResetPen(void) {
    DialogWindowRec* w = PortFor("ResetPen");
    if (!w) return;
    const Point loc = w->port.pen.loc;
    w->port.pen = standin::PortState().pen;
    w->port.pen.loc = loc;
}

// Outside a dialog's drawing it is the size of the drawing's feedback pen.
void SetPenSize(int16_t width, int16_t height) {
    if (!D().Live(D().port)) {
        // Point holds v first, so this stores v = height and h = width.
        H().Transcript().feedbackPenSize = Point{height, width};
        return;
    }
    if (DialogWindowRec* w = PortFor("SetPenSize")) w->port.pen.size = Point{height, width};
}

// Outside a dialog's drawing the pen is the drawing's feedback pen.
void SetPenPattern(const Pattern* pattern) {
    if (!D().Live(D().port)) {
        if (pattern) H().Transcript().feedbackPen = *pattern;
        return;
    }
    DialogWindowRec* w = PortFor("SetPenPattern");
    if (w && pattern) w->port.pen.pattern = *pattern;
}

void GetDrawingGlobals(DrawingGlobals* g) {
    if (!g) return;
    // Even rows take the first byte and odd rows the second, repeated over 8 rows.
    auto fill = [](Pattern& p, uint8_t even, uint8_t odd) {
        for (int i = 0; i < 8; ++i) p.bytes[i] = i % 2 ? odd : even;
    };
    fill(g->white, 0x00, 0x00);
    fill(g->black, 0xFF, 0xFF);
    fill(g->gray, 0xAA, 0x55);
    fill(g->ltGray, 0x88, 0x22);
    fill(g->dkGray, 0x77, 0xDD);
}

// A capture takes the move first, even when no dialog port is set.
void MovePenTo(int16_t h, int16_t v) {
    if (CaptureMove(h, v)) return;
    if (DialogWindowRec* w = PortFor("MovePenTo")) w->port.pen.loc = Point{v, h};
}

void MovePenBy(int16_t dh, int16_t dv) {
    // While capturing, the step is taken from the capture location, and no port's pen moves.
    if (D().capturing) {
        const Point l = D().captureLoc;
        CaptureMove(static_cast<int16_t>(l.h + dh), static_cast<int16_t>(l.v + dv));
        return;
    }
    if (DialogWindowRec* w = PortFor("MovePenBy")) {
        Point& l = w->port.pen.loc;
        l = Point{static_cast<int16_t>(l.v + dv), static_cast<int16_t>(l.h + dh)};
    }
}

// Records from the pen's location to the target in port coordinates, then moves the pen there so
// the next call continues from the end.
void DrawLineTo(int16_t h, int16_t v) {
    if (CaptureLine(h, v)) return;
    DialogWindowRec* w = PortFor("DrawLineTo");
    if (!w) return;
    Point& l = w->port.pen.loc;
    Record(w, ViewDrawOp::Line, l.h, l.v, h, v);
    l = Point{v, h};
}

void DrawLineBy(int16_t dh, int16_t dv) {
    if (D().capturing) {
        const Point l = D().captureLoc;
        CaptureLine(static_cast<int16_t>(l.h + dh), static_cast<int16_t>(l.v + dv));
        return;
    }
    DialogWindowRec* w = PortFor("DrawLineBy");
    if (!w) return;
    const Point l = w->port.pen.loc;
    // Goes through DrawLineTo, so one line is recorded and the pen ends at its end.
    DrawLineTo(static_cast<int16_t>(l.h + dh), static_cast<int16_t>(l.v + dv));
}

void FrameRectArea(const Rect* r) { RecordRect(r, ViewDrawOp::FrameRect, "FrameRectArea"); }
void EraseRectArea(const Rect* r) { RecordRect(r, ViewDrawOp::EraseRect, "EraseRectArea"); }
void InvertRectArea(const Rect* r) { RecordRect(r, ViewDrawOp::InvertRect, "InvertRectArea"); }

// Negative deltas grow the rectangle. For example, 0..10 inset by 6 gives left 6, right 4, which
// becomes all zeros below. The int16 casts wrap on overflow.
void InsetRectBy(Rect* r, int16_t dh, int16_t dv) {
    if (!r) return;
    r->left = static_cast<int16_t>(r->left + dh);
    r->right = static_cast<int16_t>(r->right - dh);
    r->top = static_cast<int16_t>(r->top + dv);
    r->bottom = static_cast<int16_t>(r->bottom - dv);
    // A rectangle inset past nothing is empty.
    if (r->left >= r->right || r->top >= r->bottom) *r = Rect{0, 0, 0, 0};
}

// Record subtracts this origin. A PortScope around a view's drawing puts the earlier origin back
// afterwards.
void SetPortOrigin(int16_t h, int16_t v) {
    if (DialogWindowRec* w = PortFor("SetPortOrigin")) w->port.origin = Point{v, h};
}

void SetForegroundColor(int32_t color) {
    if (DialogWindowRec* w = PortFor("SetForegroundColor")) w->port.fore = color;
}

void SetBackgroundColor(int32_t color) {
    if (DialogWindowRec* w = PortFor("SetBackgroundColor")) w->port.back = color;
}

// Fetched from the caller's "PICT" resources.
Handle LoadPicture(int16_t id) { return FetchTypedResource("PICT", id); }

void DrawPictureInRect(Handle picture, const Rect* r) {
    DialogWindowRec* w = PortFor("DrawPictureInRect");
    if (!w || !r) return;
    const void* data = HandleData(picture);
    // DrawPictureOps reads the 10-byte head before it checks anything else.
    if (!data || HandleBlockSize(picture) < 10) {
        H().Fault("DrawPictureInRect with a handle that holds no picture");
        return;
    }
    // The Picture op carries the block's resourceId. The picture's own lines and shapes follow it
    // as separate ops in the same record.
    Record(w, ViewDrawOp::Picture, r->left, r->top, r->right, r->bottom, H().Memory().Blk(picture)->resourceId);
    DrawPictureOps(w, static_cast<const uint8_t*>(data), static_cast<size_t>(HandleBlockSize(picture)), *r);
}

}  // extern "C"

// ---------------------------------------------------------------- regions, shapes in rectangles, icons

extern "C" {

// Half-open: a point at h == right or v == bottom is outside. A null rectangle contains nothing.
Boolean PointInRect(Point p, const Rect* r) {
    return r && p.h >= r->left && p.h < r->right && p.v >= r->top && p.v < r->bottom;
}

// A zero-size block whose handle keys an empty outline. EndRegionCapture, PointInRegion and
// DisposeRegion accept only handles registered here.
RgnHandle NewRegion(void) {
    ToolboxHost* host = ToolboxHost::Current();
    if (!host) return 0;
    Handle h = host->Memory().NewBlock(0);
    if (h) D().regions[h];
    return h;
}

void BeginRegionCapture(void) {
    if (!ToolboxHost::Current()) return;
    // A second Begin raises a fault but still restarts the capture, dropping the points gathered
    // so far.
    if (D().capturing) H().Fault("BeginRegionCapture while a region is being captured");
    D().capturing = true;
    D().capture.clear();
}

// The capture ends and is cleared even for an unknown handle, so its outline goes nowhere.
void EndRegionCapture(RgnHandle region) {
    if (!ToolboxHost::Current()) return;
    if (!D().capturing) {
        H().Fault("EndRegionCapture with no region being captured");
        return;
    }
    D().capturing = false;
    auto it = D().regions.find(region);
    if (it == D().regions.end()) H().Fault("EndRegionCapture with a handle NewRegion did not give");
    else it->second = D().capture;
    D().capture.clear();
}

Boolean PointInRegion(Point p, RgnHandle region) {
    if (!ToolboxHost::Current()) return false;
    auto it = D().regions.find(region);
    if (it == D().regions.end()) {
        H().Fault("PointInRegion with a handle NewRegion did not give");
        return false;
    }
    // Even-odd over the outline, at the pixel's centre.
    const std::vector<Point>& poly = it->second;
    // Tests the pixel's centre. With the outline 0,0 / 10,0 / 10,10 / 0,10, point 9,9 (tested at
    // 9.5) is inside and h 10 (10.5) is outside. An empty outline runs no loop and contains
    // nothing.
    const double x = p.h + 0.5, y = p.v + 0.5;
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const double xi = poly[i].h, yi = poly[i].v, xj = poly[j].h, yj = poly[j].v;
        // Horizontal edges fail the first test, so the division never sees yj == yi.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

// A null handle is ignored without a fault. The entry is erased before its block is freed.
void DisposeRegion(RgnHandle region) {
    if (!ToolboxHost::Current() || !region) return;
    auto it = D().regions.find(region);
    if (it == D().regions.end()) {
        H().Fault("DisposeRegion with a handle NewRegion did not give");
        return;
    }
    D().regions.erase(it);
    H().Memory().FreeBlock(region);
}

void OutlineShapeIn(const Rect* r) { RecordRect(r, ViewDrawOp::OutlineOval, "OutlineShapeIn"); }
void FillShapeIn(const Rect* r) { RecordRect(r, ViewDrawOp::FillOval, "FillShapeIn"); }

// Copies the icon's bytes into a new block marked as a resource with its id. An unknown id returns
// 0 with nothing recorded.
Handle LoadIcon(int16_t id) {
    ToolboxHost* host = ToolboxHost::Current();
    if (!host) return 0;
    const std::vector<uint8_t>* bytes = standin::CallerResources().Icon(id);
    if (!bytes) return 0;
    Handle h = host->Memory().NewBlock(static_cast<int32_t>(bytes->size()));
    if (!h) return 0;
    standin::Block* b = host->Memory().Blk(h);
    std::memcpy(b->data, bytes->data(), bytes->size());
    b->resource = true;
    b->resourceId = id;
    return h;
}

// Reads 128 bytes from icon. Record has just pushed the Icon op, so back() is that op, and the
// bitmap is attached to it.
void PlotIconPtr(const Rect* r, const void* icon) {
    DialogWindowRec* w = PortFor("PlotIconPtr");
    if (!w || !r || !icon) return;
    Record(w, ViewDrawOp::Icon, r->left, r->top, r->right, r->bottom);
    ViewDrawOp& op = RecordOf(w, D().portItem).ops.back();
    const uint8_t* bytes = static_cast<const uint8_t*>(icon);
    op.icon.assign(bytes, bytes + 128);
}

}  // extern "C"

// ---------------------------------------------------------------- ovals and redraws

extern "C" {

void FrameOvalArea(const Rect* r) { RecordRect(r, ViewDrawOp::OutlineOval, "FrameOvalArea"); }
void PaintOvalArea(const Rect* r) { RecordRect(r, ViewDrawOp::FillOval, "PaintOvalArea"); }

// Redrawn at once: a view that asks while it draws is finishing that very
// drawing, and a window not yet shown draws everything when it is.
void InvalidateRectArea(const Rect* r) {
    // The rectangle is taken into dialog coordinates the way Record does it. For example, origin v
    // -30, h -20 turns 0,0,10,10 into top 30, left 20, bottom 40, right 30. Boxes that only touch
    // its edge are not redrawn.
    DialogWindowRec* w = PortFor("InvalidateRectArea");
    if (!w || !r || !w->shown || !w->dialog || !w->dialog->fViews) return;
    const Point o = w->port.origin;
    const int32_t top = r->top - o.v, left = r->left - o.h, bottom = r->bottom - o.v, right = r->right - o.h;
    // Views are gathered before any is drawn, so no drawing runs while the view array is being
    // walked.
    std::vector<TDlgView*> views;
    TArrayHandler* cells = w->dialog->fViews;
    for (int16_t i = 0; i < cells->NumItems(); ++i) {
        TDlgView* v = nullptr;
        // Cells hold view pointers as raw bytes, copied out with memcpy.
        std::memcpy(&v, cells->GetCellPtr(i), sizeof v);
        // Skips empty cells, views of other windows and the view whose Draw is running.
        if (!v || v->fWindow != w || v == gViewDrawing) continue;
        const Rect& b = v->fBox;
        if (b.left < right && left < b.right && b.top < bottom && top < b.bottom) views.push_back(v);
    }
    for (TDlgView* v : views) standin::DrawView(v);
}

}  // extern "C"
