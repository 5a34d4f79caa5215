// A loaded plug-in library: its entry point, its user-data word and its
// resources. Calls go through the host so that each one gets a fresh
// callback block and is recorded as one user action.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/HostTypes.h"
#include "standin/toolbox/Resources.h"

namespace standin {

class Host;

typedef int32_t (*MenuMain)(int32_t action, MenuMessage* message, void** userData, CallBackBlock* cbp);
typedef int32_t (*ToolMain)(int32_t action, intptr_t msg1, intptr_t msg2, void** userData, CallBackBlock* cbp);

class PlugIn {
public:
    // `kind` is kPlugInKindMenu or kPlugInKindTool as the library declares
    // it; 0 (an entry made in place) takes calls in either form.
    PlugIn(Host& host, std::string name, std::string path, void* lib, void* entry, Resources res, int32_t kind = 0);
    ~PlugIn();
    PlugIn(const PlugIn&) = delete;
    PlugIn& operator=(const PlugIn&) = delete;

    const std::string& Name() const { return fName; }
    const std::string& Path() const { return fPath; }  // the library's file
    const Resources& Res() const { return fRes; }
    int32_t Kind() const { return fKind; }
    void* UserData() const { return fUserData; }
    void SetUserData(void* p) { fUserData = p; }

    // The menu-command form; a call in the form the library does not have is
    // a fault, not made.
    int32_t CallMenu(int32_t action, int16_t item = 0);
    // The tool form; for DoInterface msg1 is the address of the clicked point.
    int32_t CallTool(int32_t action, intptr_t msg1 = 0, intptr_t msg2 = 0);

    // Conveniences that play what the host does for one user action.
    int32_t RunMenu(int16_t item);               // action 3 as one undoable user action
    int32_t Choose();                            // tool chosen: a fresh tool bar, then DoSetup
    int32_t PutAway();                           // tool put away: DoSetDown, then its bars go
    int32_t Click(const CoordPt& p);             // tool: DoInterface at p
    int32_t Pick(const CoordPt& p);              // tool: DoPick with the pointer at p
    int32_t ModeEvent(int32_t group, int32_t value);

    // An object the plug-in made outside every container (a duplicate, a
    // copy): it must be placed or deleted by the time the plug-in is
    // released (action 2), or that is a fault.
    void NoteDetached(ObjectHandle h);

private:
    // After each call: objects placed or deleted since are forgotten; at
    // release those still in no container are faults.
    void CheckDetached(int32_t action);
    std::vector<ObjectHandle> fDetached;

    Host& fHost;
    std::string fName;
    std::string fPath;
    void* fLib;
    void* fEntry;
    int32_t fKind;
    Resources fRes;
    void* fUserData = nullptr;
};

}  // namespace standin
