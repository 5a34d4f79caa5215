// The host's callbacks for the user in front of it: scripted drags, the
// object under the pointer, the tool's mode bar, the help line, the data
// display bar, alerts and confirmations.
#include <cmath>
#include <cstdio>

#include "frame/Geometry.h"
#include "host/KTESDK.h"
#include "standin/DecimalText.h"
#include "standin/PlugIn.h"
#include "standin/kt_internal.h"

using standin::Host;
using standin::Seen;
namespace kt = standin::kt;

namespace {


// The drag in progress, for the data bar's host quantities.
struct DragState {
    Host* host = nullptr;
    CoordPt anchor{0, 0};
};
DragState gDrag;

// A mode-bar control the scripted user used: a radio group takes the
// value, then the tool hears of it. Grey controls cannot be used.
void DeliverModeEvent(Host& host, const standin::ModeEvent& ev) {
    if (ev.group < 1 || static_cast<size_t>(ev.group) > host.modeBar.size()) {
        host.Fault("scripted mode event for group " + std::to_string(ev.group) + ", which the tool did not add");
        return;
    }
    Host::ModeGroup& g = host.modeBar[static_cast<size_t>(ev.group) - 1];
    if (!g.enabled) return;
    if (g.radio) g.value = static_cast<int16_t>(ev.value);
    if (standin::PlugIn* p = host.Calling()) p->CallTool(kToolDoModeEvent, ev.group, ev.value);
}

bool ValidGroup(Host& host, int16_t group, const char* fn) {
    if (group < 1 || static_cast<size_t>(group) > host.modeBar.size()) {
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
    CoordPt p = host.pointer;
    CoordPt a = gDrag.host == &host ? gDrag.anchor : p;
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

void Alert(Host& host, Seen::Kind kind, int16_t list, int16_t index, const char* fn) {
    const standin::Resources& res = host.CurrentResources();
    host.Show(kind, list, index, res.String(list, index));
    if (!res.HasString(list, index))
        host.Fault(std::string(fn) + ": string " + std::to_string(list) + "/" + std::to_string(index) + " is missing");
}

}  // namespace

namespace standin {
namespace kt {

std::string DimString(const Host& host, double coords) {
    double v = coords / (host.unitsPerInch ? host.unitsPerInch : 1);
    return DecimalText(v, 3, true) + host.unitMark;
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
    if (gDrag.host) {
        host.Fault("KT_Interactive2DDraw inside a drag");
        return;
    }
    standin::DragScript d;
    if (!host.drags.empty()) {
        d = host.drags.front();
        host.drags.pop_front();
    } else {
        d.anchor = host.pointer;
        d.ticks = 0;
    }
    gDrag.host = &host;
    gDrag.anchor = d.anchor;
    size_t n = d.steps.size();
    int32_t t0 = host.ticks;
    auto deliverDue = [&](size_t step) {
        for (const auto& [at, ev] : d.modeEvents)
            if (at == step || (step == n && at > n)) DeliverModeEvent(host, ev);
    };
    for (size_t i = 0; i < n; ++i) {
        deliverDue(i);
        host.pointer = d.steps[i];
        host.lastCoords = d.steps[i];
        host.ticks = t0 + static_cast<int32_t>(static_cast<int64_t>(d.ticks) * static_cast<int64_t>(i + 1) /
                                               static_cast<int64_t>(n));
        host.dragFeedback.emplace_back(d.anchor, d.steps[i]);
        // The plug-in gets copies: the script stays as written.
        CoordPt anchor = d.anchor, current = d.steps[i];
        if (proc) proc(&anchor, &current, cbp, env);
    }
    deliverDue(n);
    host.pointer = host.lastCoords = n ? d.steps.back() : d.anchor;
    host.ticks = t0 + d.ticks;
    gDrag = DragState{};
}

// Where the pointer is: the click, or the end of the last drag.
void KT_GetCoords(CallBackBlock* cbp, CoordPt* p) {
    KT_HOST(cbp, );
    if (p) *p = host.pointer;
}

// The topmost object under the pointer and the part hit: 0 nothing,
// 1 a selection handle of a selected object, 2 its outline, 3 the inside
// of a filled closed shape.
void KT_TrackTool(CallBackBlock* cbp, ObjectHandle* h, int16_t* part, int32_t* extra) {
    KT_HOST(cbp, );
    kt::Hit hit = kt::HitTest(host, host.pointer, host.hitTolerance);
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
    Host::ModeGroup g;
    g.radio = true;
    g.count = count;
    g.value = initial;
    if (initial < 1 || initial > count) {
        host.Fault("KT_AddRadioMode: the initial choice is not one of the buttons");
        g.value = 1;
    }
    if (iconIds) g.icons.assign(iconIds, iconIds + count);
    host.modeBar.push_back(g);
}

void KT_AddButtonMode(CallBackBlock* cbp, int16_t iconId) {
    KT_HOST(cbp, );
    Host::ModeGroup g;
    g.radio = false;
    g.value = 0;
    g.count = 1;
    g.icons = {iconId};
    host.modeBar.push_back(g);
}

// A push button has no value: 0.
int16_t KT_GetModeValue(CallBackBlock* cbp, int16_t group) {
    KT_HOST(cbp, 0);
    if (!ValidGroup(host, group, __func__)) return 0;
    return host.modeBar[static_cast<size_t>(group) - 1].value;
}

void KT_SetModeValue(CallBackBlock* cbp, int16_t group, int16_t value) {
    KT_HOST(cbp, );
    if (!ValidGroup(host, group, __func__)) return;
    Host::ModeGroup& g = host.modeBar[static_cast<size_t>(group) - 1];
    if (!g.radio || value < 1 || value > g.count) {
        host.Fault("KT_SetModeValue: " + std::to_string(value) + " is not a choice of group " + std::to_string(group));
        return;
    }
    g.value = value;
}

void KT_EnableMode(CallBackBlock* cbp, int16_t group, Boolean enable) {
    KT_HOST(cbp, );
    if (ValidGroup(host, group, __func__)) host.modeBar[static_cast<size_t>(group) - 1].enabled = enable != 0;
}

void KT_SetHelpString(CallBackBlock* cbp, ConstStringPtr text) {
    KT_HOST(cbp, );
    host.helpLine = kt::FromPStr(text);
    host.Show(Seen::Help, 0, 0, host.helpLine);
}

int32_t KT_GetModifierFlags(CallBackBlock* cbp) {
    KT_HOST(cbp, 0);
    return host.modifierFlags;
}

// ---------------------------------------------------------------- the data display bar

void KT_ClearDataDisplayBar(CallBackBlock* cbp) {
    KT_HOST(cbp, );
    for (int i = 1; i <= 6; ++i) host.dataBar[i] = standin::DataBarField{};
}

// Kind 0 empty, 1-6 host quantities, 65 a value the plug-in sets.
void KT_SetDataDisplayBarField(CallBackBlock* cbp, int16_t field, int16_t kind, ConstStringPtr label) {
    KT_HOST(cbp, );
    if (!ValidField(host, field, __func__)) return;
    if (kind < 0 || (kind > 6 && kind != 65)) {
        host.Fault("KT_SetDataDisplayBarField: unknown kind " + std::to_string(kind));
        return;
    }
    host.dataBar[field] = standin::DataBarField{kind, kt::FromPStr(label), ""};
}

void KT_SetDimUserBarValue(CallBackBlock* cbp, int16_t field, int32_t length) {
    KT_HOST(cbp, );
    if (ValidField(host, field, __func__)) host.dataBar[field].value = kt::DimString(host, length);
}

void KT_SetFloatUserBarValue(CallBackBlock* cbp, int16_t field, double value, int16_t decimals) {
    KT_HOST(cbp, );
    if (!ValidField(host, field, __func__)) return;
    host.dataBar[field].value = standin::DecimalText(value, decimals, false);
}

void KT_SetTextUserBarValue(CallBackBlock* cbp, int16_t field, ConstStringPtr text) {
    KT_HOST(cbp, );
    if (ValidField(host, field, __func__)) host.dataBar[field].value = kt::FromPStr(text);
}

// Shows the bar: host quantities take their values now; the record holds
// "label value" of each field in use, separated by " | ".
void KT_DrawDataDisplayBar(CallBackBlock* cbp) {
    KT_HOST(cbp, );
    std::string text;
    for (int16_t i = 1; i <= 6; ++i) {
        standin::DataBarField& f = host.dataBar[i];
        if (f.kind == 0) continue;
        if (f.kind <= 6) f.value = HostQuantity(host, f.kind);
        if (!text.empty()) text += " | ";
        text += f.label + " " + f.value;
    }
    host.Show(Seen::DataBar, 0, 0, text);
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
// and records the missing answer as a fault.
Boolean KT_Confirm(CallBackBlock* cbp, int16_t list, int16_t index, int32_t) {
    KT_HOST(cbp, 0);
    Alert(host, Seen::Confirm, list, index, __func__);
    if (host.confirms.empty()) {
        host.Fault("KT_Confirm with no scripted answer");
        return 0;
    }
    bool yes = host.confirms.front();
    host.confirms.pop_front();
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
    Host::Drawn d;
    d.kind = Host::Drawn::Line;
    d.a = *a;
    d.b = *b;
    host.drawn.push_back(d);
}

void KT_DrawCoordRect(CallBackBlock* cbp, const CoordRect* r) {
    KT_HOST(cbp, );
    if (!r) {
        host.Fault("KT_DrawCoordRect: a required address is 0");
        return;
    }
    Host::Drawn d;
    d.kind = Host::Drawn::Rect;
    d.r = *r;
    host.drawn.push_back(d);
}

void KT_DrawCoordArc(CallBackBlock* cbp, const CoordRect* r, double startAngle, double sweepAngle) {
    KT_HOST(cbp, );
    if (!r) {
        host.Fault("KT_DrawCoordArc: a required address is 0");
        return;
    }
    Host::Drawn d;
    d.kind = Host::Drawn::Arc;
    d.r = *r;
    d.start = startAngle;
    d.sweep = sweepAngle;
    host.drawn.push_back(d);
}

void KT_SetCallBackInval(CallBackBlock* cbp, Boolean inval) {
    KT_HOST(cbp, );
    host.callBackInval = inval != 0;
}

Boolean KT_GetCallBackInval(CallBackBlock* cbp) {
    KT_HOST(cbp, 0);
    return host.callBackInval;
}

}  // extern "C"
