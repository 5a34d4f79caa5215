// What the toolbox calls reach of the host being called. They carry no
// callback block, so the host of the call in progress registers itself here;
// the toolbox sees this much of it and nothing of the drawing's structure.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/HostTypes.h"

namespace standin {

class DialogDriver;
class Memory;
class Resources;
class ScriptedUser;
class Transcript;

// The drawing's units as the dialogs' number fields show them:
// coordinates per inch = perInch * scale.
struct ToolboxUnits {
    int32_t perInch = 1;
    double scale = 1.0;
    std::string mark;
};

class ToolboxHost {
public:
    // The host of the call in progress; nullptr outside any.
    static ToolboxHost* Current();

    virtual standin::Memory& Memory() = 0;
    virtual standin::ScriptedUser& User() = 0;
    virtual standin::Transcript& Transcript() = 0;
    virtual DialogDriver& Dialogs() = 0;
    virtual void Fault(const std::string& what) = 0;  // a plug-in broke a host rule
    // A fresh id from the space handles and objects share.
    virtual uint32_t NewId() = 0;
    // The resources of the plug-in being called (empty outside a call).
    virtual const Resources& CallerResources() = 0;
    virtual ToolboxUnits Units() const = 0;

    // Handles that name drawing objects rather than plain blocks. Each
    // gives false when the handle is a plain block, for the memory calls
    // to handle as one.
    virtual bool FreeObjectHandle(Handle h) = 0;             // freed, or the fault told
    virtual bool CopyObjectHandle(Handle h, Handle& copy) = 0;  // copy: 0 when memory ran out
    // Brings a block the host keeps in step with the drawing up to date
    // before a plug-in reads it.
    virtual void RefreshBlock(Handle h) = 0;
    // Looks at the drawing before a dialog step; the function returned,
    // called after it, adds what the step changed there to out as the log
    // tells it.
    virtual std::function<void(std::vector<std::string>& out)> WatchDrawing() const = 0;

protected:
    ToolboxHost() = default;
    ~ToolboxHost();
    void MakeToolboxCurrent() { sCurrent = this; }

private:
    static ToolboxHost* sCurrent;
};

}  // namespace standin
