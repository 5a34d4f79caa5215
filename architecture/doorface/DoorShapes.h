// The door elevations as shapes, free of the host: each style's rectangles,
// lines, arcs and knob worked out from the box and the settings, handed one
// at a time to a sink. Sums run in 64 bits, so no box or setting overflows
// them; whether a shape fits the drawing's coordinates is the sink's to judge.
#pragma once

#include <cmath>
#include <cstdint>

namespace doorface {

enum DoorStyle : int32_t { kFlushDoor = 1, kRaisedPanel = 2, kArchedDoor = 3, kGlazedDoor = 4 };

// What the settings dialog sets, as it opens every time.
struct DoorSettings {
    int32_t stile = 0;       // flush door: the stile's width at the sides and the top
    int32_t archInset = 0;   // arched door: from the outer arch to the inner one
    int32_t panelInset = 0;  // raised panel: from the door's edge to the panel
    int32_t paneFrame = 0;   // glazed door: the frame round each pane
    int16_t rows = 2;        // glazed door: panes down
    int16_t columns = 2;     // glazed door: panes across
};

// Rows and columns the dialog takes: more would be millions of objects.
const int16_t kMaxPaneCount = 100;

// The dragged box: left <= right, bottom <= top.
struct DoorBox {
    int64_t left, top, right, bottom;
};

// The box with corners (x1, y1) and (x2, y2), whichever way they were dragged.
inline DoorBox BoxOf(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    return DoorBox{x1 < x2 ? x1 : x2, y1 > y2 ? y1 : y2, x1 < x2 ? x2 : x1, y1 > y2 ? y2 : y1};
}

// Arcs are the upper half of their ellipse.
const double kArcStart = 0;
const double kArcSweep = 180;

struct DoorShape {
    enum Kind { Rect, Line, Arc, Oval };
    Kind kind;
    // Rect, Oval: left, top, right, bottom; Arc: the same of its whole
    // ellipse's box; Line: x1, y1, x2, y2.
    int64_t a, b, c, d;
};

namespace detail {

inline DoorShape Shape(DoorShape::Kind k, int64_t a, int64_t b, int64_t c, int64_t d) { return DoorShape{k, a, b, c, d}; }
inline int64_t Trunc(double v) { return static_cast<int64_t>(std::trunc(v)); }

}  // namespace detail

// Hands the door's shapes to sink (a callable taking a DoorShape and giving
// false to stop), in drawing order. A box without width or height has no
// door, nor has a style other than the four. An inset (stile, panel, inner
// arch, pane frame) that would turn its part inside out is left out with
// the lines that go with it. False when the sink stopped.
template <class Sink>
bool DrawDoor(int32_t style, const DoorBox& box, const DoorSettings& s, Sink&& sink) {
    using detail::Shape;
    const int64_t l = box.left, t = box.top, r = box.right, bt = box.bottom;
    const int64_t w = r - l, h = t - bt;
    if (w <= 0 || h <= 0) return true;
    switch (style) {
        case kFlushDoor: {
            // Stiles at the sides and the top; the knob sits on the left
            // stile's line, k wide, e above the bottom.
            // Stiles wider than half the door, or deeper than it, are left
            // out and the knob sits on the door's edge.
            const bool stiles = 2 * static_cast<int64_t>(s.stile) <= w && s.stile <= h;
            const int64_t W = stiles ? s.stile : 0;
            const double e = bt + h / 2.22, k = h / 26.66;
            if (!sink(Shape(DoorShape::Rect, l, t, r, bt))) return false;
            if (stiles && !(sink(Shape(DoorShape::Rect, l + W, t - W, r - W, bt)) &&
                            sink(Shape(DoorShape::Line, l, t, l + W, t - W)) &&
                            sink(Shape(DoorShape::Line, r, t, r - W, t - W))))
                return false;
            return sink(Shape(DoorShape::Oval, l + W, detail::Trunc(e + k),
                              detail::Trunc(static_cast<double>(l + W) + k), detail::Trunc(e)));
        }
        case kRaisedPanel: {
            const int64_t P = s.panelInset;
            if (!sink(Shape(DoorShape::Rect, l, t, r, bt))) return false;
            if (2 * P > w || 2 * P > h) return true;  // no room for the panel
            if (!(sink(Shape(DoorShape::Rect, l + P, t - P, r - P, bt + P)) &&
                  sink(Shape(DoorShape::Line, l + P, t - P, l, t)) && sink(Shape(DoorShape::Line, r - P, bt + P, r, bt)) &&
                  sink(Shape(DoorShape::Line, l + P, bt + P, l, bt)) && sink(Shape(DoorShape::Line, r - P, t - P, r, t))))
                return false;
            if (w < h) return true;
            const int64_t x = l + w / 2 + P;
            return sink(Shape(DoorShape::Line, x, t - P, x, bt + P));
        }
        case kArchedDoor: {
            // The arch's ellipse has the door's bottom edge as its axis.
            // An inner arch wider than the door's half or above its height is left out.
            const bool inner = 2 * static_cast<int64_t>(s.archInset) <= w && s.archInset <= h;
            const int64_t A = inner ? s.archInset : 0, frameBottom = 2 * bt - t, cx = l + w / 2;
            return sink(Shape(DoorShape::Arc, l, t, r, frameBottom)) &&
                   (!inner || sink(Shape(DoorShape::Arc, l + A, t - A, r - A, frameBottom + A))) &&
                   sink(Shape(DoorShape::Line, l, bt, r, bt)) && sink(Shape(DoorShape::Line, cx, bt, cx, t - A));
        }
        case kGlazedDoor: {
            // Each pane framed F wide: 2F between neighbours, none round the
            // outside of the grid.
            const int64_t F = s.paneFrame, C = s.columns, R = s.rows;
            const int64_t pw = C > 0 ? (w - (C - 1) * 2 * F) / C : w;
            const int64_t ph = R > 0 ? (h - (R - 1) * 2 * F) / R : h;
            if (pw <= 0 || ph <= 0) return true;  // the frames leave no glass
            const bool framed = 2 * F <= pw && 2 * F <= ph;  // else the frame would turn the pane inside out
            for (int64_t i = 0; i < R; ++i)
                for (int64_t j = 0; j < C; ++j) {
                    const int64_t pl = l + j * (2 * F + pw), pt = t - i * (2 * F + ph);
                    if (!sink(Shape(DoorShape::Rect, pl, pt, pl + pw, pt - ph)) ||
                        (framed && !sink(Shape(DoorShape::Rect, pl + F, pt - F, pl + pw - F, pt - ph + F))))
                        return false;
                }
            return true;
        }
        default: return true;
    }
}

}  // namespace doorface
