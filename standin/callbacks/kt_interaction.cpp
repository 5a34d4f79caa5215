// The host's callbacks for the user in front of it: scripted drags, the
// object under the pointer, the tool's mode bar, the help line, the data
// display bar, alerts and confirmations.
#include <cmath>
#include <cstdio>

#include "geometry/CoordMath.h"
#include "host/KTESDK.h"
#include "standin/callbacks/PlugIn.h"
#include "standin/callbacks/kt_internal.h"
#include "standin/toolbox/DecimalText.h"

using standin::Host;
using standin::Seen;
namespace kt = standin::kt;

namespace {


// A mode-bar control the scripted user used during a drag.
void DeliverModeEvent(Host& host, const standin::ModeEvent& ev) {
    standin::PlugIn* tool = host.PlugIns().Calling();
    if (!tool) return;
    switch (host.ToolBar().UseMode(*tool, ev)) {
        case standin::ToolBar::NoGroup:
            host.Fault("scripted mode event for group " + std::to_string(ev.group) + ", which the tool did not add");
            break;
        case standin::ToolBar::NoChoice:
            host.Fault("scripted mode event: group " + std::to_string(ev.group) + " has no choice " +
                       std::to_string(ev.value));
            break;
        default: break;
    }
}

bool ValidGroup(Host& host, int16_t group, const char* fn) {
    if (group < 1 || static_cast<size_t>(group) > host.ToolBar().modeBar.size()) {
        host.Fault(std::string(fn) + ": no mode group " + std::to_string(group));
        return false;
    }
    return true;
}

bool ValidField(Host& host, int16_t field, const char* fn) {
    if (field < 1 || field > 6) {
        host.Fault(std::string(fn) + ": no data bar field " + std::to_string(field));
        return false;
    }
    return true;
}

// Host quantities: 1 x, 2 y, 3 dx, 4 dy from the drag's anchor, 5 the
// distance, 6 its angle in degrees.
std::string HostQuantity(const Host& host, int16_t kind) {
    const standin::ScriptedUser& user = host.User();
    CoordPt p = user.pointer;
    CoordPt a = user.Dragging() ? user.DragAnchor() : p;
    double dx = static_cast<double>(p.x) - a.x, dy = static_cast<double>(p.y) - a.y;
    switch (kind) {
        case 1: return kt::DimString(host, p.x);
        case 2: return kt::DimString(host, p.y);
        case 3: return kt::DimString(host, dx);
        case 4: return kt::DimString(host, dy);
        case 5: return kt::DimString(host, std::sqrt(dx * dx + dy * dy));
        case 6: {
            double deg = (dx == 0 && dy == 0) ? 0 : std::atan2(dy, dx) * 180 / kPi;
            if (deg < 0) deg += 360;
            return standin::DecimalText(deg, 2, false) + "\xC2\xB0";
        }
        default: return "";
    }
}

// Shows the bar: host quantities take their values now; the record holds
// "label value" of each field in use, separated by " | ".
void ShowDataBar(Host& host) {
    std::string text;
    for (int16_t i = 1; i <= 6; ++i) {
        standin::DataBarField& f = host.ToolBar().dataBar[i];
        if (f.kind == 0) continue;
        if (f.kind <= 6) f.value = HostQuantity(host, f.kind);
        if (!text.empty()) text += " | ";
        text += f.label + " " + f.value;
    }
    host.Transcript().Show(Seen::DataBar, 0, 0, text);
}

// Whether the bar shows a quantity the host keeps up to date as the pointer moves.
bool ShowsHostQuantities(Host& host) {
    for (int16_t i = 1; i <= 6; ++i) {
        const int16_t k = host.ToolBar().dataBar[i].kind;
        if (k >= 1 && k <= 6) return true;
    }
    return false;
}

void Alert(Host& host, Seen::Kind kind, int16_t list, int16_t index, const char* fn) {
    const standin::Resources& res = host.PlugIns().CurrentResources();
    host.Transcript().Show(kind, list, index, host.Dialogs().WithAlertTexts(res.String(list, index)));
    if (!res.HasString(list, index))
        host.Fault(std::string(fn) + ": string " + std::to_string(list) + "/" + std::to_string(index) + " is missing");
}

}  // namespace

namespace standin {
namespace kt {

std::string DimString(const Host& host, double coords) {
    double v = coords / (host.Doc().units.perInch ? host.Doc().units.perInch : 1);
    return DecimalText(v, 3, true) + host.Doc().units.mark;
}

}  // namespace kt
}  // namespace standin

extern "C" {

// ---------------------------------------------------------------- drags

// Plays the next scripted drag: before each step the mode events due,
// then the pointer moves and the plug-in draws. Without a script the
// gesture is a click where the pointer is.
void KT_Interactive2DDraw(CallBackBlock* cbp, int16_t, int32_t, Interactive2DProc proc, void* env) {
    KT_HOST(cbp, );
    standin::ScriptedUser& user = host.User();
    if (user.Dragging()) {
        host.Fault("KT_Interactive2DDraw inside a drag");
        return;
    }
    standin::DragScript d;
    if (!user.drags.empty()) {
        d = user.drags.front();
        user.drags.pop_front();
    } else {
        d.anchor = user.pointer;
        d.ticks = 0;
    }
    user.BeginDrag(d.anchor);
    size_t n = d.steps.size();
    int32_t t0 = host.User().ticks;
    auto deliverDue = [&](size_t step) {
        for (const auto& [at, ev] : d.modeEvents)
            if (at == step || (step == n && at > n)) DeliverModeEvent(host, ev);
    };
    for (size_t i = 0; i < n; ++i) {
        deliverDue(i);
        host.User().pointer = d.steps[i];
        host.User().lastCoords = d.steps[i];
        host.User().ticks = standin::TicksAfter(t0, static_cast<int64_t>(d.ticks) * static_cast<int64_t>(i + 1) /
                                                        static_cast<int64_t>(n));
        host.Transcript().BeginDragStep();
        host.Transcript().dragFeedback.emplace_back(d.anchor, d.steps[i]);
        // The plug-in gets copies: the script stays as written.
        CoordPt anchor = d.anchor, current = d.steps[i];
        host.Transcript().dragStep = host.Transcript().dragFeedback.size();
        if (proc) proc(&anchor, &current, cbp, env);
        // The host redraws its own quantities as the pointer moves.
        if (ShowsHostQuantities(host)) ShowDataBar(host);
        host.Transcript().dragStep = 0;
    }
    deliverDue(n);
    host.User().pointer = host.User().lastCoords = n ? d.steps.back() : d.anchor;
    host.User().ticks = standin::TicksAfter(t0, d.ticks);
    user.EndDrag();
}

// Where the pointer is: the click, or the end of the last drag.
void KT_GetCoords(CallBackBlock* cbp, CoordPt* p, Point* pixel) {
    KT_HOST(cbp, );
    CoordPt at = host.User().pointer;
    if (p) *p = at;
    if (pixel) *pixel = host.Doc().PixelOf(at);
}

// The topmost object under the pointer and the part hit: 0 nothing,
// 1 a selection handle of a selected object, 2 its outline, 3 the inside
// of a filled closed shape or of a symbol's box.
void KT_TrackTool(CallBackBlock* cbp, ObjectHandle* h, int16_t* part, int32_t* extra) {
    KT_HOST(cbp, );
    kt::Hit hit = kt::HitTest(host, host.User().pointer, host.User().hitTolerance);
    if (h) *h = hit.handle;
    if (part) *part = hit.part;
    if (extra) *extra = 0;
}

// ---------------------------------------------------------------- the mode bar

void KT_AddRadioMode(CallBackBlock* cbp, int16_t initial, int16_t count, const int16_t* iconIds) {
    KT_HOST(cbp, );
    if (count < 1) {
        host.Fault("KT_AddRadioMode: a group without buttons");
        return;
    }
    standin::ModeGroup g;
    g.radio = true;
    g.count = count;
    g.value = initial;
    if (initial < 1 || initial > count) {
        host.Fault("KT_AddRadioMode: the initial choice is not one of the buttons");
        g.value = 1;
    }
    if (iconIds) g.icons.assign(iconIds, iconIds + count);
    host.ToolBar().modeBar.push_back(g);
}

void KT_AddButtonMode(CallBackBlock* cbp, int16_t iconId) {
    KT_HOST(cbp, );
    standin::ModeGroup g;
    g.radio = false;
    g.value = 0;
    g.count = 1;
    g.icons = {iconId};
    host.ToolBar().modeBar.push_back(g);
}

// A push button has no value: 0.
int16_t KT_GetModeValue(CallBackBlock* cbp, int16_t group) {
    KT_HOST(cbp, 0);
    if (!ValidGroup(host, group, __func__)) return 0;
    return host.ToolBar().modeBar[static_cast<size_t>(group) - 1].value;
}

void KT_SetModeValue(CallBackBlock* cbp, int16_t group, int16_t value) {
    KT_HOST(cbp, );
    if (!ValidGroup(host, group, __func__)) return;
    standin::ModeGroup& g = host.ToolBar().modeBar[static_cast<size_t>(group) - 1];
    if (!g.radio || value < 1 || value > g.count) {
        host.Fault("KT_SetModeValue: " + std::to_string(value) + " is not a choice of group " + std::to_string(group));
        return;
    }
    g.value = value;
}

void KT_EnableMode(CallBackBlock* cbp, int16_t group, Boolean enable) {
    KT_HOST(cbp, );
    if (ValidGroup(host, group, __func__)) host.ToolBar().modeBar[static_cast<size_t>(group) - 1].enabled = enable != 0;
}

void KT_SetHelpString(CallBackBlock* cbp, ConstStringPtr text) {
    KT_HOST(cbp, );
    host.ToolBar().helpLine = kt::FromPStr(text);
    host.Transcript().Show(Seen::Help, 0, 0, host.ToolBar().helpLine);
}

int32_t KT_GetModifierFlags(CallBackBlock* cbp) {
    KT_HOST(cbp, 0);
    return host.User().modifierFlags;
}

// ---------------------------------------------------------------- the data display bar

void KT_ClearDataDisplayBar(CallBackBlock* cbp) {
    KT_HOST(cbp, );
    for (int i = 1; i <= 6; ++i) host.ToolBar().dataBar[i] = standin::DataBarField{};
}

// Kind 0 empty, 1-6 host quantities, 65 a value the plug-in sets.
void KT_SetDataDisplayBarField(CallBackBlock* cbp, int16_t field, int16_t kind, ConstStringPtr label) {
    KT_HOST(cbp, );
    if (!ValidField(host, field, __func__)) return;
    if (kind < 0 || (kind > 6 && kind != 65)) {
        host.Fault("KT_SetDataDisplayBarField: unknown kind " + std::to_string(kind));
        return;
    }
    host.ToolBar().dataBar[field] = standin::DataBarField{kind, kt::FromPStr(label), ""};
}

void KT_SetDimUserBarValue(CallBackBlock* cbp, int16_t field, int32_t length) {
    KT_HOST(cbp, );
    if (ValidField(host, field, __func__)) host.ToolBar().dataBar[field].value = kt::DimString(host, length);
}

void KT_SetFloatUserBarValue(CallBackBlock* cbp, int16_t field, double value, int16_t decimals) {
    KT_HOST(cbp, );
    if (!ValidField(host, field, __func__)) return;
    host.ToolBar().dataBar[field].value = standin::DecimalText(value, decimals, false);
}

void KT_SetTextUserBarValue(CallBackBlock* cbp, int16_t field, ConstStringPtr text) {
    KT_HOST(cbp, );
    if (ValidField(host, field, __func__)) host.ToolBar().dataBar[field].value = kt::FromPStr(text);
}

void KT_DrawDataDisplayBar(CallBackBlock* cbp) {
    KT_HOST(cbp, );
    ShowDataBar(host);
}

// ---------------------------------------------------------------- alerts

void KT_PostNoteAlert(CallBackBlock* cbp, int16_t list, int16_t index) {
    KT_HOST(cbp, );
    Alert(host, Seen::NoteAlert, list, index, __func__);
}

void KT_PostStopAlert(CallBackBlock* cbp, int16_t list, int16_t index) {
    KT_HOST(cbp, );
    Alert(host, Seen::StopAlert, list, index, __func__);
}

// The scripted user's next answer; with none left the host answers no
// and records the missing answer as a session problem (the script's, not
// the plug-in's).
Boolean KT_Confirm(CallBackBlock* cbp, int16_t list, int16_t index, int32_t) {
    KT_HOST(cbp, 0);
    size_t at = host.Transcript().seen.size();
    Alert(host, Seen::Confirm, list, index, __func__);
    bool yes = false;
    if (!host.User().NextConfirm(yes)) {
        host.Transcript().Problem("confirmation " + std::to_string(list) + "/" + std::to_string(index) +
                                  " was left unanswered: the script has no more confirmation answers; answered no");
        return 0;
    }
    host.Transcript().seen[at].answer = yes ? 1 : 0;
    return yes;
}

}  // extern "C"

extern "C" {

// ---------------------------------------------------------------- feedback drawing

void KT_DrawCoordLine(CallBackBlock* cbp, const CoordPt* a, const CoordPt* b) {
    KT_HOST(cbp, );
    if (!a || !b) {
        host.Fault("KT_DrawCoordLine: a required address is 0");
        return;
    }
    standin::Drawn d;
    d.kind = standin::Drawn::Line;
    d.a = *a;
    d.b = *b;
    host.Transcript().Draw(d);
}

void KT_DrawCoordRect(CallBackBlock* cbp, const CoordRect* r) {
    KT_HOST(cbp, );
    if (!r) {
        host.Fault("KT_DrawCoordRect: a required address is 0");
        return;
    }
    standin::Drawn d;
    d.kind = standin::Drawn::Rect;
    d.r = *r;
    host.Transcript().Draw(d);
}

void KT_DrawCoordArc(CallBackBlock* cbp, const CoordRect* r, double startAngle, double sweepAngle) {
    KT_HOST(cbp, );
    if (!r) {
        host.Fault("KT_DrawCoordArc: a required address is 0");
        return;
    }
    standin::Drawn d;
    d.kind = standin::Drawn::Arc;
    d.r = *r;
    d.start = startAngle;
    d.sweep = sweepAngle;
    host.Transcript().Draw(d);
}

void KT_SetCallBackInval(CallBackBlock* cbp, Boolean inval) {
    KT_HOST(cbp, );
    host.Transcript().callBackInval = inval != 0;
}

Boolean KT_GetCallBackInval(CallBackBlock* cbp) {
    KT_HOST(cbp, 0);
    return host.Transcript().callBackInval;
}

}  // extern "C"
