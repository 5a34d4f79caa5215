/*
 * Runs plug-ins loaded from shared libraries. Every handle block and raw allocation is kept in a
 * map, so the host can count what is live, make a chosen allocation fail, and record a fault when
 * unknown memory is freed. Each call into a plug-in passes through EnterCall, which hands out one
 * of two alternating callback blocks with a new serial, and ends with LeaveCall; CheckBlock
 * compares a block against the current serial. Everything shown to the user, and each fault, is
 * appended to seen in order.
 */
#include "standin/Host.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "standin/DialogDriver.h"
#include "standin/PlugIn.h"

namespace standin {

namespace {
// Holds the host most recently made or entered; HostOf uses it when a callback block carries no
// host.
Host* gCurrentHost = nullptr;
}

Host* Host::Current() { return gCurrentHost; }

Host& HostOf(CallBackBlock* cbp) { return cbp && cbp->host ? *cbp->host : *gCurrentHost; }

Host::Host()
    : Document(static_cast<DataBlocks&>(*this)),
      fUndoLog(*this, *this, [this](const std::string& what) { Fault(what); }),
      fDialogs(std::make_unique<DialogDriver>()) {
    gCurrentHost = this;
    // Both call blocks point at this host from the start, with serial 0.
    for (auto& b : fBlocksForCalls) b = CallBackBlock{this, 0};
}

Host::~Host() {
    // Plug-ins go before any memory is freed, so whatever they release while being disposed of is
    // still found in the maps.
    fPlugIns.clear();  // disposes each plug-in's state first
    for (auto& [id, b] : fBlocks) std::free(b.data);
    for (auto& [p, size] : fLive) std::free(p);
    if (gCurrentHost == this) gCurrentHost = nullptr;
}

DialogDriver& Host::Dialogs() { return *fDialogs; }

// ---------------------------------------------------------------- handles and memory

Block* Host::Blk(Handle h) {
    auto it = fBlocks.find(h);
    return it == fBlocks.end() ? nullptr : &it->second;
}

bool Host::NextAllocationFails() {
    ++fAllocationsAsked;
    // The countdown counts asks down: set to 3, the third ask fails and later ones succeed; at 0
    // or below, no ask fails.
    if (fFailCountdown <= 0) return false;
    return --fFailCountdown == 0;
}

bool Host::MakeBlock(int32_t size, Block* out) {
    if (size < 0 || NextAllocationFails()) {
        // memError is -108 whenever an allocation is refused; ResizeBlock sets -109 for a handle
        // it does not know.
        memError = -108;
        return false;
    }
    out->size = size;
    // One spare zeroed byte gives even a size of 0 a real pointer and leaves a 0 after the data.
    out->data = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(size) + 1, 1));
    if (!out->data) {
        memError = -108;
        return false;
    }
    memError = 0;
    return true;
}

Handle Host::NewBlock(int32_t size) {
    Block b;
    if (!MakeBlock(size, &b)) return 0;
    Handle h = NewHandleId();
    fBlocks[h] = b;
    return h;
}

bool Host::ResizeBlock(Handle h, int32_t size) {
    Block* b = Blk(h);
    if (!b || size < 0) {
        memError = b ? -108 : -109;
        return false;
    }
    // Only growth counts as an allocation ask, so shrinking a block never uses up the countdown.
    if (size > b->size && NextAllocationFails()) {
        memError = -108;
        return false;
    }
    // Always move, so that a pointer kept across a resize is caught.
    auto* data = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(size) + 1, 1));
    if (!data) {
        memError = -108;
        return false;
    }
    // Copies the smaller of the old and new sizes; calloc has already zeroed any growth.
    std::memcpy(data, b->data, static_cast<size_t>(std::min(size, b->size)));
    std::free(b->data);
    b->data = data;
    b->size = size;
    memError = 0;
    return true;
}

void Host::FreeBlock(Handle h) {
    auto it = fBlocks.find(h);
    if (it == fBlocks.end()) {
        // Handle 0 is ignored without a fault; any other unknown handle is recorded as one.
        if (h) Fault("FreeHandleBlock of an unknown handle");
        return;
    }
    std::free(it->second.data);
    fBlocks.erase(it);
}

size_t Host::LiveHandles() const {
    size_t n = 0;
    for (auto& [id, b] : fBlocks)
        if (!Obj(id)) ++n;
    return n;
}

void* Host::Alloc(uint32_t size) {
    if (NextAllocationFails()) return nullptr;
    // A request for 0 bytes still gets a distinct pointer that can be recorded and freed.
    void* p = std::malloc(size ? size : 1);
    if (p) fLive[p] = size;
    return p;
}

void Host::Free(void* p) {
    if (!p) return;
    auto it = fLive.find(p);
    if (it == fLive.end()) {
        Fault("InternalFree of memory the host did not give");
        return;
    }
    fLive.erase(it);
    std::free(p);
}

// ---------------------------------------------------------------- data objects' blocks

bool Host::BlockBytes(ObjectHandle h, std::vector<uint8_t>& bytes, char& state) const {
    auto it = fBlocks.find(h);
    if (it == fBlocks.end()) return false;
    // Hands back a copy of the bytes and the state, never the block itself.
    bytes.assign(it->second.data, it->second.data + it->second.size);
    state = it->second.state;
    return true;
}

void Host::PutBlock(ObjectHandle h, const std::vector<uint8_t>& bytes, char state) {
    // Whatever block the handle had is freed and replaced.
    DropBlock(h);
    Block nb;
    nb.size = static_cast<int32_t>(bytes.size());
    nb.state = state;
    nb.data = static_cast<uint8_t*>(std::calloc(bytes.size() + 1, 1));
    if (!bytes.empty()) std::memcpy(nb.data, bytes.data(), bytes.size());
    fBlocks[h] = nb;
}

void Host::DropBlock(ObjectHandle h) {
    auto b = fBlocks.find(h);
    if (b == fBlocks.end()) return;
    std::free(b->second.data);
    fBlocks.erase(b);
}

// ---------------------------------------------------------------- what the user saw

void Host::Show(Seen::Kind kind, int16_t list, int16_t index, const std::string& text) {
    seen.push_back(Seen{kind, list, index, text});
}

void Host::Fault(const std::string& what) {
    ++faults;
    seen.push_back(Seen{Seen::Fault, 0, 0, what});
}

// ---------------------------------------------------------------- plug-ins

PlugIn* Host::Load(const std::string& path) {
    loadError.clear();
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        // On any failure, loadError holds the reason, no plug-in is added and an opened library is
        // closed again.
        loadError = path + ": cannot be loaded: " + dlerror();
        return nullptr;
    }
    void* entry = dlsym(lib, "main");
    if (!entry) {
        loadError = path + ": exports no main";
        dlclose(lib);
        return nullptr;
    }
    std::string name = path.substr(path.find_last_of('/') + 1);
    // The plug-in's name is the file name without a trailing .so; for example, /x/Bolt.so gives
    // Bolt.
    if (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0) name.resize(name.size() - 3);
    // The resource file sits beside the library: /x/Bolt.so gives /x/Bolt.rsrc.json.
    std::string rsrcPath = path.substr(0, path.size() - 3) + ".rsrc.json";
    Resources res;
    // A missing resource file leaves Resources empty, but a file that exists and does not load
    // stops the load.
    if (FILE* f = std::fopen(rsrcPath.c_str(), "r")) {
        std::fclose(f);
        if (!res.Load(rsrcPath)) {
            loadError = res.error;
            dlclose(lib);
            return nullptr;
        }
    }
    fPlugIns.push_back(std::make_unique<PlugIn>(*this, name, path, lib, entry, std::move(res)));
    return fPlugIns.back().get();
}

CallBackBlock* Host::EnterCall(PlugIn* p) {
    gCurrentHost = this;
    // A call made from inside another (a mode event during a drag) shares its block.
    if (fCallDepth++ > 0) return &fBlocksForCalls[fCallSerial % 2];
    fCalling = p;
    // Alternate between two blocks so that a plug-in keeping an old one is caught.
    CallBackBlock* b = &fBlocksForCalls[++fCallSerial % 2];
    b->host = this;
    b->serial = fCallSerial;
    return b;
}

void Host::LeaveCall() {
    // Only the outermost LeaveCall clears fCalling; a LeaveCall at depth 0 changes nothing.
    if (fCallDepth > 0 && --fCallDepth == 0) fCalling = nullptr;
}

bool Host::CheckBlock(CallBackBlock* cbp) {
    if (!cbp || cbp->host != this || cbp->serial != fCallSerial) {
        Fault("host called with a callback block that is not the current call's");
        return false;
    }
    return true;
}

const Resources& Host::CurrentResources() const {
    static const Resources none;
    // Resources that fDialogs supplies come ahead of the calling plug-in's; with neither, an empty
    // set is returned.
    if (const Resources* test = fDialogs->TestResources()) return *test;
    return fCalling ? fCalling->Res() : none;
}

}  // namespace standin
