// The stand-in host: one drawing, and the parts around it, each reached
// through its own accessor so that a callback or a test takes only the
// part it needs: the memory, the scripted user, the transcript of what
// the user saw, the tool bar and the plug-in registry.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/HostTypes.h"
#include "standin/DialogDriver.h"
#include "standin/Drawing.h"
#include "standin/Memory.h"
#include "standin/PlugInRegistry.h"
#include "standin/Resources.h"
#include "standin/ScriptedUser.h"
#include "standin/ToolBar.h"
#include "standin/Transcript.h"

namespace standin {
class Host;
}

struct CallBackBlock {
    standin::Host* host;
    uint32_t serial;
};

namespace standin {

// ---------------------------------------------------------------- undo

struct UndoEntry {
    enum Kind { After, Before, Both };
    Kind kind;
    ObjectHandle handle;
    // For Before and Both: the object as it was at registration, with its
    // members and auxiliary objects (handles kept), and where it stood.
    std::vector<Object> snapshot;  // preorder: the object, then its subtree
    std::vector<std::pair<ObjectHandle, std::vector<uint8_t>>> blocks;  // data objects' bytes
    ObjectHandle parent = 0;
    bool isAux = false;
    ObjectHandle prevSibling = 0;
};

struct UndoAction {
    int16_t method = 0;
    std::string label;
    std::vector<UndoEntry> entries;
};

// ---------------------------------------------------------------- the host

class Host {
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
    standin::Memory& Memory() { return fMemory; }
    standin::ScriptedUser& User() { return fUser; }
    standin::Transcript& Transcript() { return fTranscript; }
    standin::ToolBar& ToolBar() { return fToolBar; }
    standin::PlugInRegistry& PlugIns() { return fPlugIns; }
    DialogDriver& Dialogs() { return *fDialogs; }  // dialogs being run and those closed
    const standin::ScriptedUser& User() const { return fUser; }
    const standin::Transcript& Transcript() const { return fTranscript; }
    void Fault(const std::string& what) { fTranscript.Fault(what); }  // a plug-in broke a host rule

    // ---- handles
    ObjectHandle NewHandleId();
    Object* Obj(ObjectHandle h);  // nullptr when h names no live object
    const Object* Obj(ObjectHandle h) const;

    // ---- drawing
    ObjectHandle Header() const { return fHeader; }
    ObjectHandle CurrentLayer() const { return fCurrentLayer; }
    void SetCurrentLayer(ObjectHandle layer) { fCurrentLayer = layer; }
    ObjectHandle NewObject(int16_t type);  // in no container
    // A data object whose handle also names its memory block (size bytes,
    // the host's header first); 0 when memory ran out. In no container.
    ObjectHandle NewDataObject(int32_t tag, int32_t size);
    ObjectHandle CreateInCurrentLayer(int16_t type);  // appended to the current layer, selected
    ObjectHandle AddLayer(const std::string& name, double scale = 1.0);
    ObjectHandle FindLayer(const std::string& name) const;
    std::vector<ObjectHandle> Layers() const;
    std::vector<ObjectHandle> Members(ObjectHandle container) const;
    std::vector<ObjectHandle> AuxObjects(ObjectHandle owner) const;
    void Append(ObjectHandle h, ObjectHandle container);   // unlinks first
    void InsertBefore(ObjectHandle h, ObjectHandle before);
    void AttachAux(ObjectHandle aux, ObjectHandle owner);
    void Unlink(ObjectHandle h);
    void DeleteTree(ObjectHandle h);  // the object, its members and aux objects
    ObjectHandle CloneTree(ObjectHandle h);  // deep copy in no container
    CoordRect Bounds(ObjectHandle h) const;
    bool Alive(ObjectHandle h) const { return Obj(h) != nullptr; }
    size_t ObjectCount() const { return fObjectCount; }

    // Classes: id 0 is "None".
    int32_t AddClass(const std::string& name);
    int32_t ClassId(const std::string& name) const;  // -1 when unknown
    std::string ClassName(int32_t id) const;
    const std::vector<std::string>& Classes() const { return fClasses; }

    // What KT_GetHostInfo reports: the full product (kind 1), version 7.0.
    int16_t productKind = 1;
    int16_t majorVersion = 7;
    int16_t minorVersion = 0;

    // Units: coordinates per inch = unitsPerInch * scale.
    int32_t unitsPerInch = 1;
    double unitsScale = 1.0;
    std::string unitMark = "\"";

    // ---- selection
    std::vector<ObjectHandle> Selected() const;  // in drawing order, top level of each layer
    void DeselectAll();

    // ---- undo
    void BeginUserAction(const std::string& label);
    void SetUndoMethod(int16_t method);
    void Register(UndoEntry::Kind kind, ObjectHandle h);
    const std::vector<UndoAction>& UndoHistory() const { return fUndo; }
    // Undoes the last user action that declared an undo method; false when none.
    bool Undo();

private:
    friend class PlugInRegistry;
    void MakeCurrent();

    std::vector<std::unique_ptr<Object>> fObjects;  // by handle id
    uint32_t fNextId = 1;
    size_t fObjectCount = 0;
    ObjectHandle fHeader = 0;
    ObjectHandle fCurrentLayer = 0;
    std::vector<std::string> fClasses;
    std::vector<UndoAction> fUndo;
    bool fActionOpen = false;
    standin::Memory fMemory;
    standin::ScriptedUser fUser;
    standin::Transcript fTranscript;
    standin::ToolBar fToolBar;
    std::unique_ptr<DialogDriver> fDialogs;
    standin::PlugInRegistry fPlugIns;  // last: plug-ins go before the rest
    void Snapshot(ObjectHandle h, std::vector<Object>& out) const;
    void Restore(const UndoEntry& e);
};

Host& HostOf(CallBackBlock* cbp);

}  // namespace standin
