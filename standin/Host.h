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
#include "standin/Document.h"
#include "standin/Drawing.h"
#include "standin/UndoLog.h"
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

// ---------------------------------------------------------------- the host

// The drawing is the host's document; the host owns the memory blocks
// that data objects' handles also name.
class Host : private DataBlocks, public Document {
public:
    Host();
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    static Host* Current();  // the host that plug-ins are talking to

    // ---- memory blocks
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

    // ---- drawing: see Document
    // A data object whose handle also names its memory block (size bytes,
    // the host's header first); 0 when memory ran out. In no container.
    ObjectHandle NewDataObject(int32_t tag, int32_t size);

    // What KT_GetHostInfo reports: the full product (kind 1), version 7.0.
    int16_t productKind = 1;
    int16_t majorVersion = 7;
    int16_t minorVersion = 0;

    // ---- undo
    void BeginUserAction(const std::string& label) { fUndoLog.BeginUserAction(label); }
    void SetUndoMethod(int16_t method) { fUndoLog.SetUndoMethod(method); }
    void Register(UndoEntry::Kind kind, ObjectHandle h) { fUndoLog.Register(kind, h); }
    const std::vector<UndoAction>& UndoHistory() const { return fUndoLog.History(); }
    // Undoes the last user action that declared an undo method; false when none.
    bool Undo() { return fUndoLog.Undo(); }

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
    std::unordered_map<uint32_t, Block> fBlocks;
    std::unordered_map<void*, uint32_t> fLive;
    int fFailCountdown = 0;
    uint64_t fAllocationsAsked = 0;
    UndoLog fUndoLog;
    std::vector<std::unique_ptr<PlugIn>> fPlugIns;
    PlugIn* fCalling = nullptr;
    CallBackBlock fBlocksForCalls[2];
    uint32_t fCallSerial = 0;
    int fCallDepth = 0;
    std::unique_ptr<DialogDriver> fDialogs;

    // A zeroed block of size bytes, counted as an allocation; false (and
    // memError set) when there is none.
    bool MakeBlock(int32_t size, Block* out);
    bool BlockBytes(ObjectHandle h, std::vector<uint8_t>& bytes, char& state) const override;
    void PutBlock(ObjectHandle h, const std::vector<uint8_t>& bytes, char state) override;
    void DropBlock(ObjectHandle h) override;
};

Host& HostOf(CallBackBlock* cbp);

}  // namespace standin
