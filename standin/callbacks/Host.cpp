#include "standin/callbacks/Host.h"

#include <cstdlib>
#include <cstring>

#include "standin/callbacks/BlockObjects.h"
#include "standin/callbacks/PlugIn.h"
#include "standin/callbacks/MadeRecords.h"
#include "standin/toolbox/DialogDriver.h"

namespace standin {

namespace {
// See Host::Current: the toolbox calls have no other way to the host.
Host* gCurrentHost = nullptr;
}

Host* Host::Current() { return gCurrentHost; }

// Falls back to the current host when the block is null or names no host.
Host& HostOf(CallBackBlock* cbp) { return cbp && cbp->host ? *cbp->host : *gCurrentHost; }

Host::Host()
    : fDoc(static_cast<DataBlocks&>(*this)),
      fMemory([this] { return fDoc.NewHandleId(); }),
      fUndoLog(fDoc, *this, [this](const std::string& what) { Fault(what); }),
      fDialogs(std::make_unique<DialogDriver>(fUser.dialogSteps)),
      fPlugIns(*this) {
    MakeCurrent();
    // Set in the body rather than the initialiser list; memory damage is then reported as a
    // transcript fault.
    fMemory.onDamage = [this](const std::string& what) { Fault(what); };
}

Host::~Host() {
    fPlugIns.Clear();  // disposes each plug-in's state first
    // Cleared before the members go: fMemory is destroyed after fTranscript, so a late damage
    // report would otherwise reach a destroyed transcript.
    fMemory.onDamage = nullptr;
    // Another host may have been made current since; it is left current.
    if (gCurrentHost == this) gCurrentHost = nullptr;
}

void Host::MakeCurrent() {
    gCurrentHost = this;
    MakeToolboxCurrent();
}

// ---------------------------------------------------------------- data objects' blocks

bool Host::BlockBytes(ObjectHandle h, std::vector<uint8_t>& bytes, char& state) const {
    const Block* b = fMemory.Blk(h);
    if (!b) return false;
    bytes.assign(b->data, b->data + b->size);
    state = b->state;
    return true;
}

void Host::PutBlock(ObjectHandle h, const std::vector<uint8_t>& bytes, char state) {
    Block nb;
    nb.size = static_cast<int32_t>(bytes.size());
    nb.state = state;
    nb.data = GuardedAlloc(bytes.size());
    if (!bytes.empty()) std::memcpy(nb.data, bytes.data(), bytes.size());
    fMemory.PutObjectBlock(h, nb);
}

void Host::DropBlock(ObjectHandle h) { fMemory.FreeBlock(h); }

// ---------------------------------------------------------------- handles that are objects

bool Host::FreeObjectHandle(Handle h) {
    // An auxiliary object of type 69 out of every list is the plug-in's to free.
    if (IsLooseBlockObject(*this, h)) {
        // An attached auxiliary object is left in place with a fault; a detached one is deleted
        // with everything under it.
        if (Doc().Obj(h)->parent) Fault("FreeHandleBlock of an attached auxiliary object");
        else Doc().DeleteTree(h);
        return true;
    }
    if (Doc().Obj(h)) {
        Fault("FreeHandleBlock of a drawing object's block");
        return true;
    }
    // False: the handle is no drawing object, and the block is left to the caller.
    return false;
}

bool Host::CopyObjectHandle(Handle h, Handle& copy) {
    if (!IsLooseBlockObject(*this, h)) return false;
    copy = CopyBlockObject(*this, h);
    // The copy is noted against the calling plug-in, so it must be placed or deleted before
    // release; NoteDetached ignores 0, so a failed copy is not tracked.
    if (PlugIn* caller = fPlugIns.Calling()) caller->NoteDetached(copy);
    return true;
}

void Host::RefreshBlock(Handle h) { RefreshMadeRecord(*this, h); }

}  // namespace standin
