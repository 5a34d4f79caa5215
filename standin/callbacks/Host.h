// The stand-in host: one drawing (the document), and the parts around it,
// each reached through its own accessor so that a callback or a test takes
// only the part it needs: the document, the memory, the scripted user, the
// transcript of what the user saw, the tool bar, the plug-in registry and
// the undo log.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/HostTypes.h"
#include "standin/callbacks/PlugInRegistry.h"
#include "standin/callbacks/ProgramVariables.h"
#include "standin/callbacks/ToolBar.h"
#include "standin/document/Document.h"
#include "standin/document/DrawingChanges.h"
#include "standin/document/Drawing.h"
#include "standin/document/UndoLog.h"
#include "standin/toolbox/DialogDriver.h"
#include "standin/toolbox/Memory.h"
#include "standin/toolbox/Resources.h"
#include "standin/toolbox/ScriptedUser.h"
#include "standin/toolbox/ToolboxHost.h"
#include "standin/toolbox/Transcript.h"

namespace standin {
class Host;
}

struct CallBackBlock {
    standin::Host* host;
    uint32_t serial;
};

namespace standin {

// ---------------------------------------------------------------- the host

// The host keeps one document, the drawing; the host's memory keeps the
// blocks that data objects' handles also name.
class Host final : private DataBlocks, private ToolboxHost {
public:
    Host();
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The host that plug-ins are talking to. The toolbox calls (memory,
    // keys, ticks, dialogs) carry no callback block, so they can reach the
    // host only this way; it is the host of the call being made.
    static Host* Current();

    // ---- the parts
    Document& Doc() { return fDoc; }  // the drawing
    const Document& Doc() const { return fDoc; }
    standin::Memory& Memory() override { return fMemory; }
    standin::ScriptedUser& User() override { return fUser; }
    standin::Transcript& Transcript() override { return fTranscript; }
    standin::ToolBar& ToolBar() { return fToolBar; }
    standin::PlugInRegistry& PlugIns() { return fPlugIns; }
    standin::ProgramVariables& Variables() { return fVariables; }
    const standin::ProgramVariables& Variables() const { return fVariables; }
    DialogDriver& Dialogs() override { return *fDialogs; }  // dialogs being run and those closed
    const standin::Memory& Memory() const { return fMemory; }
    const standin::ScriptedUser& User() const { return fUser; }
    const standin::Transcript& Transcript() const { return fTranscript; }
    void Fault(const std::string& what) override { fTranscript.Fault(what); }  // a plug-in broke a host rule

    // A data object whose handle also names its memory block (size bytes,
    // the host's header first); 0 when memory ran out. In no container.
    ObjectHandle NewDataObject(int32_t tag, int32_t size);

    // What KT_GetHostInfo reports: the full product (kind 1), version 7.0.
    int16_t productKind = 1;
    int16_t majorVersion = 7;
    int16_t minorVersion = 0;

    // The system's version, as the "sysv" attribute reports it (hex digits:
    // 0x0810 is 8.1.0).
    int32_t systemVersion = 0x0810;

    // ---- undo
    void BeginUserAction(const std::string& label) { fUndoLog.BeginUserAction(label); }
    void SetUndoMethod(int16_t method) { fUndoLog.SetUndoMethod(method); }
    void Register(UndoEntry::Kind kind, ObjectHandle h) { fUndoLog.Register(kind, h); }
    const std::vector<UndoAction>& UndoHistory() const { return fUndoLog.History(); }
    // Undoes the last user action that declared an undo method; false when none.
    bool Undo() { return fUndoLog.Undo(); }

private:
    friend class PlugInRegistry;
    void MakeCurrent();

    bool BlockBytes(ObjectHandle h, std::vector<uint8_t>& bytes, char& state) const override;
    void PutBlock(ObjectHandle h, const std::vector<uint8_t>& bytes, char state) override;
    void DropBlock(ObjectHandle h) override;

    // What the toolbox calls reach (ToolboxHost).
    uint32_t NewId() override { return Doc().NewHandleId(); }
    const Resources& CallerResources() override { return fPlugIns.CurrentResources(); }
    ToolboxUnits Units() const override { return {Doc().units.perInch, Doc().units.scale, Doc().units.mark}; }
    bool FreeObjectHandle(Handle h) override;
    bool CopyObjectHandle(Handle h, Handle& copy) override;
    void RefreshBlock(Handle h) override;
    std::function<void(std::vector<std::string>&)> WatchDrawing() const override { return StepChanges(Doc()); }

    Document fDoc;  // first: the rest may reach it until they go
    standin::Memory fMemory;
    UndoLog fUndoLog;
    standin::ScriptedUser fUser;
    standin::Transcript fTranscript;
    standin::ToolBar fToolBar;
    standin::ProgramVariables fVariables;
    std::unique_ptr<DialogDriver> fDialogs;
    standin::PlugInRegistry fPlugIns;  // last: plug-ins go before the rest
};

Host& HostOf(CallBackBlock* cbp);

}  // namespace standin
