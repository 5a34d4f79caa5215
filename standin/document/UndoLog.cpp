#include "standin/document/UndoLog.h"

namespace standin {

void UndoLog::BeginUserAction(const std::string& label) {
    fActionOpen = true;
    fUndo.push_back(UndoAction{0, label, {}});
}

void UndoLog::SetUndoMethod(int16_t method) {
    if (!fActionOpen) BeginUserAction("");
    const int16_t declared = fUndo.back().method;
    // The same method declared again (before a drag and again after it) is
    // one record; another method would leave the record meaning two things.
    if (declared == method) return;
    if (declared != 0) fFault("undo method declared twice in one user action");
    fUndo.back().method = method;
    // Editing the selection: the host keeps what the edit may change.
    if (method == kUndoEditSelection)
        for (ObjectHandle h : fDoc.SelectedAndHoldingWalls()) Register(UndoEntry::Both, h);
}

void UndoLog::Snapshot(ObjectHandle h, std::vector<Object>& out) const {
    const Object* o = fDoc.Obj(h);
    if (!o) return;
    out.push_back(*o);
    for (ObjectHandle m = o->firstMember; m; m = fDoc.Obj(m)->next) Snapshot(m, out);
    for (ObjectHandle a = o->firstAux; a; a = fDoc.Obj(a)->next) Snapshot(a, out);
}

void UndoLog::Register(UndoEntry::Kind kind, ObjectHandle h) {
    if (!fActionOpen || fUndo.empty() || fUndo.back().method == 0) {
        fFault("undo registration without an undo method declared in this user action");
        if (!fActionOpen) BeginUserAction("");
    }
    const Object* o = fDoc.Obj(h);
    if (!o) {
        fFault("undo registration of a handle that names no object");
        return;
    }
    UndoEntry e;
    e.kind = kind;
    e.handle = h;
    if (kind != UndoEntry::After) {
        Snapshot(h, e.snapshot);
        e.parent = o->parent;
        e.isAux = o->isAux;
        e.prevSibling = o->prev;
        for (const Object& s : e.snapshot) {
            std::vector<uint8_t> bytes;
            char state = 0;
            if (fBlocks.BlockBytes(s.handle, bytes, state)) e.blocks.emplace_back(s.handle, std::move(bytes));
        }
    }
    fUndo.back().entries.push_back(std::move(e));
}

void UndoLog::Restore(const UndoEntry& e) {
    // Remove whatever stands under these handles now, then put the snapshot back.
    for (const Object& s : e.snapshot)
        if (fDoc.Obj(s.handle) && s.handle == e.handle) fDoc.DeleteTree(s.handle);
    for (const Object& s : e.snapshot) fDoc.PutObject(s);
    for (const auto& [h, bytes] : e.blocks) fBlocks.PutBlock(h, bytes, 0);
    Object* o = fDoc.Obj(e.handle);
    if (!o) return;
    ObjectHandle parent = e.parent;
    o->parent = o->prev = o->next = 0;
    if (parent && fDoc.Obj(parent)) {
        const Object* prev = fDoc.Obj(e.prevSibling);
        ObjectHandle after = e.prevSibling && prev && prev->parent == parent ? e.prevSibling : 0;
        fDoc.LinkAfter(e.handle, parent, e.isAux, after);
    }
}

bool UndoLog::Undo() {
    // An action that registered nothing (a drag that made nothing) is no
    // step for the user to undo.
    while (!fUndo.empty() && (fUndo.back().method == 0 || fUndo.back().entries.empty())) fUndo.pop_back();
    if (fUndo.empty()) return false;
    UndoAction a = std::move(fUndo.back());
    fUndo.pop_back();
    fActionOpen = false;
    for (auto it = a.entries.rbegin(); it != a.entries.rend(); ++it) {
        if (it->kind == UndoEntry::After) fDoc.DeleteTree(it->handle);
        else Restore(*it);
    }
    return true;
}

}  // namespace standin
