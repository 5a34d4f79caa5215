// The undo log: user actions, each with the undo method a plug-in declared
// and the objects it registered, kept as they were so that undo can put
// them back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "standin/document/Document.h"

namespace standin {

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

class UndoLog {
public:
    // fault: how a plug-in breaking the undo rules is recorded.
    UndoLog(Document& doc, DataBlocks& blocks, std::function<void(const std::string&)> fault)
        : fDoc(doc), fBlocks(blocks), fFault(std::move(fault)) {}

    void BeginUserAction(const std::string& label);
    void SetUndoMethod(int16_t method);
    void Register(UndoEntry::Kind kind, ObjectHandle h);
    const std::vector<UndoAction>& History() const { return fUndo; }
    // Undoes the last user action that declared an undo method and registered
    // something; false when none.
    bool Undo();

private:
    Document& fDoc;
    DataBlocks& fBlocks;
    std::function<void(const std::string&)> fFault;
    std::vector<UndoAction> fUndo;
    bool fActionOpen = false;

    void Snapshot(ObjectHandle h, std::vector<Object>& out) const;
    void Restore(const UndoEntry& e);
};

}  // namespace standin
