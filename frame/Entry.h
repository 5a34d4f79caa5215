// The two entry protocols. A plug-in defines its `main` with PLUGIN_MENU_MAIN
// or PLUGIN_TOOL_MAIN and forwards to one of the templates below, so that it
// writes only its own actions.
#pragma once

#include <cstdint>

#include "host/HostTypes.h"

#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

// `main` is the host's name for the entry; the asm label keeps the compiler
// from treating it as a program's main. The kind mark beside it lets the
// host refuse a menu command named as a tool, and the reverse, at load.
#define PLUGIN_MENU_MAIN(fn)                                                                            \
    PLUGIN_EXPORT const int32_t velmora_plugin_kind = kPlugInKindMenu;                                 \
    PLUGIN_EXPORT int32_t fn(int32_t action, MenuMessage* message, void** userData, CallBackBlock* cbp) \
        __asm__("main")
#define PLUGIN_TOOL_MAIN(fn)                                                                                   \
    PLUGIN_EXPORT const int32_t velmora_plugin_kind = kPlugInKindTool;                                        \
    PLUGIN_EXPORT int32_t fn(int32_t action, intptr_t msg1, intptr_t msg2, void** userData, CallBackBlock* cbp) \
        __asm__("main")

namespace frame {

// What the object forms do with the user-data word besides making the object
// on the first action and deleting it on the last; or-ed together.
enum EntryOptions : uint32_t {
    kKeepWordOnDispose = 0,
    // Dispose (a tool's free) sets the word back to 0.
    kClearOnDispose = 1u << 0,
    // A later call that finds the word 0 makes the object again, so that one
    // failed allocation does not leave the plug-in dead for the session; a
    // menu command's run that still has none is refused (1).
    kRemakeOnAnyCall = 1u << 1,
};

// What a handler of the Menu and Tool forms is given: the callback block of the call
// in progress and the user-data word, read as the plug-in's state S (void
// when the word holds nothing, or a plain value).
template <class S>
struct Call {
    CallBackBlock* cbp;
    void** word;

    S* State() const { return static_cast<S*>(*word); }
    void Keep(S* state) const { *word = state; }
};

template <>
struct Call<void> {
    CallBackBlock* cbp;
    void** word;

    intptr_t Value() const { return reinterpret_cast<intptr_t>(*word); }
    void KeepValue(intptr_t value) const { *word = reinterpret_cast<void*>(value); }
};

// ---------------------------------------------------------------- menu commands

// State object form: T(CallBackBlock*) stores fCBP; T::SetCallBackBlock;
// T::Run(MenuMessage*) gives main's result. `options` are EntryOptions.
template <class T>
int32_t MenuObjectMain(int32_t action, MenuMessage* message, void** userData, CallBackBlock* cbp, uint32_t options) {
    if ((options & kRemakeOnAnyCall) && !*userData && action == kMenuActionRun) *userData = new T(cbp);
    if (action != kMenuActionCreate && *userData) static_cast<T*>(*userData)->SetCallBackBlock(cbp);
    int32_t result = 0;
    switch (action) {
        case kMenuActionCreate:
            *userData = new T(cbp);
            break;
        case kMenuActionDispose:
            if (*userData) {
                delete static_cast<T*>(*userData);
                if (options & kClearOnDispose) *userData = nullptr;
            }
            break;
        case kMenuActionRun:
            if (*userData) result = static_cast<T*>(*userData)->Run(message);
            else if (options & kRemakeOnAnyCall) result = 1;
            break;
        default:
            break;
    }
    return result;
}

// The handlers of a menu command with a state record, a plain value or
// nothing in its word; each takes the Call of the action in progress.
template <class S>
struct Menu {
    using State = S;
    using Call = frame::Call<S>;
    static void Create(const Call&) {}
    static void Dispose(const Call&) {}
    static int32_t Run(const Call&, MenuMessage*) { return 0; }
};

// A menu command that owns its record: made at create (0 when the host has
// no memory, which Run must allow for), freed and cleared at dispose.
template <class S>
struct OwningMenu : Menu<S> {
    using Call = frame::Call<S>;
    static void Create(const Call& c) { c.Keep(new S); }
    static void Dispose(const Call& c) {
        delete c.State();
        c.Keep(nullptr);
    }
};

// State record, plain value and no-state forms: H derives from Menu<S> and
// hides the static actions it handles.
template <class H>
int32_t MenuMain(int32_t action, MenuMessage* message, void** userData, CallBackBlock* cbp) {
    const typename H::Call call{cbp, userData};
    int32_t result = 0;
    switch (action) {
        case kMenuActionCreate: H::Create(call); break;
        case kMenuActionDispose: H::Dispose(call); break;
        case kMenuActionRun: result = H::Run(call, message); break;
        default: break;
    }
    return result;
}

// ---------------------------------------------------------------- tools

// The handlers of a tool with a state record, a plain value or nothing in its
// word, with the defaults for the actions it has nothing to do in; each takes
// the Call of the action in progress.
template <class S>
struct Tool {
    using State = S;
    using Call = frame::Call<S>;
    static const int32_t kLastAction = 8;
    static void Initialize(const Call&) {}
    static void Free(const Call&) {}
    static void DoSetup(const Call&) {}
    static void DoSetDown(const Call&) {}
    static int32_t DoPick(const Call&) { return 0; }
    static int32_t DoInterface(const Call&, CoordPt*, intptr_t) { return 0; }
    static void DoModeEvent(const Call&, int32_t, int32_t) {}
    static void DoDoubleClick(const Call&) {}
};

// State record, plain value and no-state forms: H derives from Tool<S> and
// hides the static actions it handles.
template <class H>
int32_t ToolMain(int32_t action, intptr_t msg1, intptr_t msg2, void** userData, CallBackBlock* cbp) {
    if (action < 1 || action > H::kLastAction) return 0;
    const typename H::Call call{cbp, userData};
    int32_t result = 0;
    switch (action) {
        case kToolInitialize: H::Initialize(call); break;
        case kToolFree: H::Free(call); break;
        case kToolDoSetup: H::DoSetup(call); break;
        case kToolDoSetDown: H::DoSetDown(call); break;
        case kToolDoPick: result = H::DoPick(call); break;
        case kToolDoInterface: result = H::DoInterface(call, reinterpret_cast<CoordPt*>(msg1), msg2); break;
        case kToolDoModeEvent: H::DoModeEvent(call, static_cast<int32_t>(msg1), static_cast<int32_t>(msg2)); break;
        case kToolDoDoubleClick: H::DoDoubleClick(call); break;
        default: break;
    }
    return result;
}

// The tool class: a plain class whose methods carry the actions.
class TExternTool {
public:
    CallBackBlock* fCBP = nullptr;

    void SetCallBackBlock(CallBackBlock* cbp) { fCBP = cbp; }
    Boolean Initialize(CallBackBlock* cbp) { fCBP = cbp; return true; }
    void Free() {}
    void DoSetup() {}
    void DoSetDown() {}
    int32_t DoPick() { return 0; }
    int32_t DoInterface(CoordPt*, Point) { return 0; }
    void DoModeEvent(long, long) {}
    void DoDoubleClick() {}
};

inline Point PointFromWord(intptr_t w) {
    Point p;
    p.v = static_cast<int16_t>(w & 0xFFFF);
    p.h = static_cast<int16_t>((w >> 16) & 0xFFFF);
    return p;
}

// Tool object form: T derives from TExternTool; `make` constructs it from the
// block (returning 0 when memory ran out). `options` are EntryOptions.
template <class T, class Make>
int32_t ToolObjectMain(int32_t action, intptr_t msg1, intptr_t msg2, void** userData, CallBackBlock* cbp, Make make,
                       uint32_t options, int32_t lastAction = 8) {
    if ((options & kRemakeOnAnyCall) && !*userData && action > kToolFree && action <= lastAction) *userData = make(cbp);
    T* tool = static_cast<T*>(*userData);
    if (action != kToolInitialize && tool) tool->SetCallBackBlock(cbp);
    if (action < 1 || action > lastAction) return 0;
    int32_t result = 0;
    switch (action) {
        case kToolInitialize: *userData = make(cbp); break;
        case kToolFree:
            if (tool) {
                tool->Free();
                delete tool;
                if (options & kClearOnDispose) *userData = nullptr;
            }
            break;
        default:
            if (!tool) break;
            switch (action) {
                case kToolDoSetup: tool->DoSetup(); break;
                case kToolDoSetDown: tool->DoSetDown(); break;
                case kToolDoPick: result = tool->DoPick(); break;
                case kToolDoInterface: result = tool->DoInterface(reinterpret_cast<CoordPt*>(msg1), PointFromWord(msg2)); break;
                case kToolDoModeEvent: tool->DoModeEvent(static_cast<long>(msg1), static_cast<long>(msg2)); break;
                case kToolDoDoubleClick: tool->DoDoubleClick(); break;
                default: break;
            }
    }
    return result;
}

}  // namespace frame
