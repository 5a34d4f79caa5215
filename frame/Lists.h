// The frame's inline members of the host's lists and cell array, and the
// forward iterator over a linked list.
#pragma once

#include "host/HostClasses.h"

inline void TLinkedList::ToStart() { fCurrent = fHead; }
inline void TLinkedList::ToEnd() { fCurrent = fTail; }
inline Boolean TLinkedList::Empty() const { return fHead == nullptr; }
inline void* TLinkedList::Get() const { return fCurrent ? fCurrent->fData : nullptr; }

inline Boolean TArrayHandler::Append(const void* cell) { return AppendCellAndData(cell); }
inline void* TArrayHandler::Get(int16_t index) { return GetCellPtr(index); }

// Walks a list from its head without moving the list's own current node:
//   for (void* p = it.First(); it.More(); p = it.Next()) ...
class TLinkedListIter {
public:
    explicit TLinkedListIter(TLinkedList* list) : fCurrent(nullptr), fList(list) {}

    void* First() {
        fCurrent = fList ? fList->fHead : nullptr;
        return fCurrent ? fCurrent->fData : nullptr;
    }
    Boolean More() const { return fCurrent != nullptr; }
    void* Next() {
        if (!fCurrent) return nullptr;
        fCurrent = fCurrent->fNext;
        return fCurrent ? fCurrent->fData : nullptr;
    }

private:
    TLinkNode* fCurrent;
    TLinkedList* fList;
};
