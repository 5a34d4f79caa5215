// The stand-in host: one drawing, the plug-ins loaded into it, the scripted
// user and the record of what the user was shown.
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
#include "standin/Drawing.h"
#include "standin/Resources.h"

namespace standin {
class Host;
}

struct CallBackBlock {
    standin::Host* host;
    uint32_t serial;
};

namespace standin {

class PlugIn;
class DialogDriver;

// ---------------------------------------------------------------- memory

struct Block {
    uint8_t* data = nullptr;
    int32_t size = 0;
    char state = 0;
};

// ---------------------------------------------------------------- user input

struct ModeEvent {
    int32_t group = 0;
    int32_t value = 0;
};

// A drag: the anchor, the pointer at each step, and mode events that
// arrive before a given step (index into steps).
struct DragScript {
    CoordPt anchor{0, 0};
    std::vector<CoordPt> steps;
    std::vector<std::pair<size_t, ModeEvent>> modeEvents;
    int32_t ticks = 60;  // how long the drag lasts (TickCount advances over its steps)
};

// ---------------------------------------------------------------- what the user saw

struct Seen {
    enum Kind { NoteAlert, StopAlert, Confirm, Help, DataBar, Dialog, Message, Beep, Cursor, MenuCommand, Fault };
    Kind kind;
    int16_t list = 0;
    int16_t index = 0;
    std::string text;
};

struct DataBarField {
    int16_t kind = 0;
    std::string label;
    std::string value;
};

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

    static Host* Current();  // the host that plug-ins are talking to

    // ---- handles and memory blocks
    ObjectHandle NewHandleId();
    Object* Obj(ObjectHandle h);  // nullptr when h names no live object
    const Object* Obj(ObjectHandle h) const;
    Block* Blk(Handle h);
    Handle NewBlock(int32_t size);
    bool ResizeBlock(Handle h, int32_t size);  // always moves the block
    void FreeBlock(Handle h);
    int16_t memError = 0;

    // Plug-in memory through InternalAlloc / InternalFree.
    void* Alloc(uint32_t size);
    void Free(void* p);
    size_t LiveAllocations() const { return fLive.size(); }
    size_t LiveHandles() const;  // blocks not owned by data objects
    // The nth allocation from now (1 = the next one) gives no memory;
    // 0 turns failures off. Counts InternalAlloc and new handle blocks.
    void FailNthAllocation(int n) { fFailCountdown = n; }
    bool NextAllocationFails();
    // Allocations asked for so far, failed ones included (what
    // FailNthAllocation counts), for stepping a failure through every one.
    uint64_t AllocationsAsked() const { return fAllocationsAsked; }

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
    CoordRect Bounds(ObjectHandle h) const;  // BoundsOf, or all zero for an object without extent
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

    // What new objects take from the drawing when a plug-in asks for its defaults.
    struct Defaults {
        int16_t arrowStyle = 1;
        int16_t arrowSize = 2;
        bool operator==(const Defaults& o) const { return arrowStyle == o.arrowStyle && arrowSize == o.arrowSize; }
        bool operator!=(const Defaults& o) const { return !(*this == o); }
    };
    Defaults defaults;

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

    // ---- the scripted user
    std::deque<bool> confirms;     // answers to KT_Confirm, in order (empty: "no")
    std::deque<DragScript> drags;  // one per KT_Interactive2DDraw
    std::set<int16_t> keysDown;    // key codes held (kOptionKey is 58)
    int32_t modifierFlags = 0;
    CoordPt pointer{0, 0};         // the drawing point under the pointer
    int32_t hitTolerance = 2;      // drawing units for KT_TrackTool
    int32_t ticks = 0;
    int32_t freeMemory = 64 << 20;  // what FreeMem and MeasurePurgeableSpace report
    DialogDriver& Dialogs();       // scripted dialog answers

    // ---- what the user saw
    std::vector<Seen> seen;
    std::string helpLine;
    DataBarField dataBar[7];  // fields 1-6
    std::vector<int16_t> cursors;
    void Show(Seen::Kind kind, int16_t list, int16_t index, const std::string& text);
    void Fault(const std::string& what);  // a plug-in broke a host rule
    size_t faults = 0;

    // ---- mode bar of the tool being used
    struct ModeGroup {
        bool radio = true;
        int16_t value = 1;
        int16_t count = 1;
        bool enabled = true;
        std::vector<int16_t> icons;
    };
    std::vector<ModeGroup> modeBar;

    // ---- interaction state inside a call
    CoordPt lastCoords{0, 0};  // KT_GetCoords after a drag
    std::vector<std::pair<CoordPt, CoordPt>> dragFeedback;  // anchor/current per step drawn
    // Shapes a plug-in drew as feedback (KT_DrawCoordLine, ...Rect, ...Arc).
    struct Drawn {
        enum Kind { Line, Rect, Arc };
        Kind kind = Line;
        CoordPt a{0, 0}, b{0, 0};
        CoordRect r{0, 0, 0, 0};
        double start = 0, sweep = 0;
    };
    std::vector<Drawn> drawn;
    bool callBackInval = true;  // whether changes made through callbacks redraw the window

    // ---- plug-ins
    PlugIn* Load(const std::string& path);  // nullptr with loadError set
    std::string loadError;
    PlugIn* Calling() const { return fCalling; }
    CallBackBlock* EnterCall(PlugIn* p);
    void LeaveCall();
    bool CheckBlock(CallBackBlock* cbp);  // a stale block is recorded as a fault

    // The resources of the plug-in being called (empty when none).
    const Resources& CurrentResources() const;

private:
    std::vector<std::unique_ptr<Object>> fObjects;  // by handle id
    std::unordered_map<uint32_t, Block> fBlocks;
    std::unordered_map<void*, uint32_t> fLive;
    uint32_t fNextId = 1;
    size_t fObjectCount = 0;
    int fFailCountdown = 0;
    uint64_t fAllocationsAsked = 0;
    ObjectHandle fHeader = 0;
    ObjectHandle fCurrentLayer = 0;
    std::vector<std::string> fClasses;
    std::vector<UndoAction> fUndo;
    bool fActionOpen = false;
    std::vector<std::unique_ptr<PlugIn>> fPlugIns;
    PlugIn* fCalling = nullptr;
    CallBackBlock fBlocksForCalls[2];
    uint32_t fCallSerial = 0;
    int fCallDepth = 0;
    std::unique_ptr<DialogDriver> fDialogs;

    // A zeroed block of size bytes, counted as an allocation; false (and
    // memError set) when there is none.
    bool MakeBlock(int32_t size, Block* out);
    void Snapshot(ObjectHandle h, std::vector<Object>& out) const;
    void Restore(const UndoEntry& e);
};

Host& HostOf(CallBackBlock* cbp);

}  // namespace standin
