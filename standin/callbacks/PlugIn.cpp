/*
 * Wraps one loaded plug-in library and makes every call into it. Each call goes through the
 * registry: EnterCall makes the host current and hands out a callback block, the entry point runs
 * with the plug-in's user-data word, and LeaveCall ends the call. CheckDetached then prunes the
 * objects the plug-in left outside containers. The convenience methods set up the host state a
 * user action would bring (undo action, pointer, tool bar) before calling.
 */
#include "standin/callbacks/PlugIn.h"

#include <dlfcn.h>

#include "standin/callbacks/Host.h"

namespace standin {

PlugIn::PlugIn(Host& host, std::string name, std::string path, void* lib, void* entry, Resources res, int32_t kind)
    : fHost(host), fName(std::move(name)), fPath(std::move(path)), fLib(lib), fEntry(entry), fKind(kind),
      fRes(std::move(res)) {}

PlugIn::~PlugIn() {
    if (fLib) dlclose(fLib);
}

int32_t PlugIn::CallMenu(int32_t action, int16_t item) {
    if (fKind == kPlugInKindTool) {
        fHost.Fault(fName + " is a tool; it has no menu-command entry");
        return 0;
    }
    MenuMessage msg{};
    msg.fItem = item;
    CallBackBlock* cbp = fHost.PlugIns().EnterCall(this);
    // The address of fUserData is passed, so the plug-in can keep its state there from one call to
    // the next.
    int32_t r = reinterpret_cast<MenuMain>(fEntry)(action, &msg, &fUserData, cbp);
    fHost.PlugIns().LeaveCall();
    CheckDetached(action);
    return r;
}

int32_t PlugIn::CallTool(int32_t action, intptr_t msg1, intptr_t msg2) {
    if (fKind == kPlugInKindMenu) {
        fHost.Fault(fName + " is a menu command; it has no tool entry");
        return 0;
    }
    CallBackBlock* cbp = fHost.PlugIns().EnterCall(this);
    int32_t r = reinterpret_cast<ToolMain>(fEntry)(action, msg1, msg2, &fUserData, cbp);
    fHost.PlugIns().LeaveCall();
    CheckDetached(action);
    return r;
}

int32_t PlugIn::RunMenu(int16_t item) {
    fHost.BeginUserAction(fName);
    return CallMenu(kMenuActionRun, item);
}

int32_t PlugIn::Choose() {
    fHost.ToolBar().Clear();
    return CallTool(kToolDoSetup);
}

int32_t PlugIn::PutAway() {
    int32_t r = CallTool(kToolDoSetDown);
    fHost.ToolBar().Clear();
    return r;
}

int32_t PlugIn::Click(const CoordPt& p) {
    fHost.BeginUserAction(fName);
    fHost.User().pointer = p;
    // msg1 carries the address of this local copy, which lives only until the call returns.
    CoordPt clicked = p;
    Point screen = fHost.Doc().PixelOf(p);
    // The pixel point is packed with the vertical in the low 16 bits and the horizontal in the
    // high 16: v 10, h 3 gives 0x0003000A.
    intptr_t word = static_cast<intptr_t>(static_cast<uint16_t>(screen.v)) |
                    (static_cast<intptr_t>(static_cast<uint16_t>(screen.h)) << 16);
    return CallTool(kToolDoInterface, reinterpret_cast<intptr_t>(&clicked), word);
}

int32_t PlugIn::Pick(const CoordPt& p) {
    fHost.User().pointer = p;
    int32_t cursor = CallTool(kToolDoPick);
    // The tool's answer is narrowed to 16 bits and recorded as a cursor in the transcript.
    fHost.Transcript().cursors.push_back(static_cast<int16_t>(cursor));
    return cursor;
}

int32_t PlugIn::ModeEvent(int32_t group, int32_t value) { return CallTool(kToolDoModeEvent, group, value); }

void PlugIn::NoteDetached(ObjectHandle h) {
    if (h) fDetached.push_back(h);
}

void PlugIn::CheckDetached(int32_t action) {
    if (fDetached.empty()) return;
    std::vector<ObjectHandle> still;
    for (ObjectHandle h : fDetached) {
        const Object* o = fHost.Doc().Obj(h);
        // Kept only while the object still exists and has no parent; deleted or placed objects
        // drop out.
        if (o && !o->parent) still.push_back(h);
    }
    // Menu commands and tools are both released by action 2.
    if (action == kToolFree) {
        // At release, each object still loose is a fault, and the list is emptied.
        for (ObjectHandle h : still)
            fHost.Fault(fName + " was released with object #" + std::to_string(h) +
                        " it made still in no container: place it or delete it");
        still.clear();
    }
    fDetached.swap(still);
}

}  // namespace standin
