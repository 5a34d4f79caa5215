// The host's growable cell array and its linked and sorted lists. Their
// memory comes from the plug-in allocator, so the host accounts for it and
// scripted allocation failures reach the lists.
#include <cstring>

#include "host/HostClasses.h"
#include "standin/toolbox/PlugInMemory.h"

namespace {

using standin::PlugInAlloc;
using standin::PlugInFree;

// The cell count and capacity are int16_t, so 32767 is the most cells the array can hold.
const int16_t kMaxCells = 32767;

}  // namespace

// ---------------------------------------------------------------- TArrayHandler

TArrayHandler::TArrayHandler(int16_t cellSize)
    : fCellSize(cellSize > 0 ? cellSize : 1), fCount(0), fCapacity(0), fCells(nullptr) {}

// The cells came from PlugInAlloc, so they go back through PlugInFree.
TArrayHandler::~TArrayHandler() { PlugInFree(fCells); }

// Copies fCellSize bytes from cell onto the end, or zeroes the new cell when cell is null. It
// returns false at kMaxCells or when growing fails, and in either case the array is left as it
// was.
Boolean TArrayHandler::AppendCellAndData(const void* cell) {
    if (fCount == kMaxCells) return false;
    if (fCount == fCapacity) {
        // Doubling keeps appends cheap; the cap keeps the count in 16 bits.
        int32_t capacity = fCapacity ? fCapacity * 2 : 8;
        // The capacity grows 8, 16, 32 … 16384; the next step, 32768, is cut to 32767 so the
        // int16_t fields can hold it.
        if (capacity > kMaxCells) capacity = kMaxCells;
        auto* cells = static_cast<uint8_t*>(PlugInAlloc(static_cast<size_t>(capacity) * static_cast<size_t>(fCellSize)));
        // On failure the old cells, count and capacity stay untouched.
        if (!cells) return false;
        if (fCount) std::memcpy(cells, fCells, static_cast<size_t>(fCount) * static_cast<size_t>(fCellSize));
        PlugInFree(fCells);
        fCells = cells;
        fCapacity = static_cast<int16_t>(capacity);
    }
    uint8_t* dest = fCells + static_cast<size_t>(fCount) * static_cast<size_t>(fCellSize);
    if (cell) std::memcpy(dest, cell, static_cast<size_t>(fCellSize));
    else std::memset(dest, 0, static_cast<size_t>(fCellSize));
    ++fCount;
    return true;
}

// Returns null for any index outside 0..fCount-1. The pointer only holds until an append that
// grows the array, because growing moves the cells.
void* TArrayHandler::GetCellPtr(int16_t index) {
    if (index < 0 || index >= fCount) return nullptr;
    return fCells + static_cast<size_t>(index) * static_cast<size_t>(fCellSize);
}

void TArrayHandler::DeleteCells(int16_t count, int16_t first) {
    if (first < 0 || first >= fCount || count <= 0) return;
    // The count is cut to the cells that exist: deleting 5 from index 8 of 10 removes only cells 8
    // and 9. The tail is shifted down and the capacity is kept.
    if (count > fCount - first) count = static_cast<int16_t>(fCount - first);
    const size_t cell = static_cast<size_t>(fCellSize);
    std::memmove(fCells + static_cast<size_t>(first) * cell, fCells + static_cast<size_t>(first + count) * cell,
                 static_cast<size_t>(fCount - first - count) * cell);
    fCount = static_cast<int16_t>(fCount - count);
}

// ---------------------------------------------------------------- TLinkedList

TLinkedList::~TLinkedList() {}

// Sets up an empty list and allocates one spare node ahead of time, so the first Link needs no
// allocation. It returns false when that allocation fails.
Boolean TLinkedList::ILinkedList() {
    fHead = fTail = fCurrent = nullptr;
    if (!fSpare) fSpare = static_cast<TLinkNode*>(PlugInAlloc(sizeof(TLinkNode)));
    return fSpare != nullptr;
}

// Frees every node and the spare node, but not the data the nodes point to.
void TLinkedList::Free() {
    for (TLinkNode* n = fHead; n;) {
        TLinkNode* next = n->fNext;
        PlugInFree(n);
        n = next;
    }
    PlugInFree(fSpare);
    fHead = fTail = fCurrent = fSpare = nullptr;
}

// The default order is by the address of the data: identical pointers compare equal, and otherwise
// the lower address comes first.
int16_t TLinkedList::Compare(void* a, void* b) {
    if (a == b) return kCompareEqual;
    return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b) ? kCompareBefore : kCompareAfter;
}

// Links a new node in front of `before` (0: at the end) and makes it current.
Boolean TLinkedList::Link(void* data, TLinkNode* before) {
    // The spare node is used first, so a Link after ILinkedList or after a Remove needs no
    // allocation.
    TLinkNode* node = fSpare;
    if (node) fSpare = nullptr;
    else node = static_cast<TLinkNode*>(PlugInAlloc(sizeof(TLinkNode)));
    if (!node) return false;
    node->fData = data;
    node->fNext = before;
    // With before null, the node goes after the tail. Otherwise it takes before's predecessor, and
    // a null predecessor makes it the new head.
    node->fPrev = before ? before->fPrev : fTail;
    if (node->fPrev) node->fPrev->fNext = node;
    else fHead = node;
    if (before) before->fPrev = node;
    else fTail = node;
    fCurrent = node;
    return true;
}

// With no current node, before is null, so the data goes at the end.
Boolean TLinkedList::InsertAfter(void* data) { return Link(data, fCurrent ? fCurrent->fNext : nullptr); }

// With no current node, the data goes in front of the head, so it becomes first.
Boolean TLinkedList::InsertBefore(void* data) { return Link(data, fCurrent ? fCurrent : fHead); }

// Unlinks the current node and makes its successor current (null when it was the tail). The node
// is kept as the spare when there is none; otherwise it is freed.
void TLinkedList::Remove() {
    TLinkNode* n = fCurrent;
    if (!n) return;
    if (n->fPrev) n->fPrev->fNext = n->fNext;
    else fHead = n->fNext;
    if (n->fNext) n->fNext->fPrev = n->fPrev;
    else fTail = n->fPrev;
    fCurrent = n->fNext;
    if (!fSpare) fSpare = n;
    else PlugInFree(n);
}

// Walks index steps from the head. It returns index with that node current, or -1 with no current
// node when index is negative or past the end.
int32_t TLinkedList::SetPos(int32_t index) {
    fCurrent = nullptr;
    if (index < 0) return -1;
    TLinkNode* n = fHead;
    for (int32_t i = 0; n && i < index; ++i) n = n->fNext;
    fCurrent = n;
    return n ? index : -1;
}

// Returns false without moving when there is no current node or it is the last node.
Boolean TLinkedList::Next() {
    if (!fCurrent || !fCurrent->fNext) return false;
    fCurrent = fCurrent->fNext;
    return true;
}

// Returns false without moving when there is no current node or it is the first node.
Boolean TLinkedList::Previous() {
    if (!fCurrent || !fCurrent->fPrev) return false;
    fCurrent = fCurrent->fPrev;
    return true;
}

// Walks the whole list on every call.
int32_t TLinkedList::Count() const {
    int32_t count = 0;
    for (TLinkNode* n = fHead; n; n = n->fNext) ++count;
    return count;
}

// ---------------------------------------------------------------- TSortedList

void TSortedList::Free() { TLinkedList::Free(); }

int16_t TSortedList::Compare(void* a, void* b) { return TLinkedList::Compare(a, b); }

Boolean TSortedList::ISortedList() {
    // When fOrdered is false, Insert puts each item at the head.
    fOrdered = true;
    return ILinkedList();
}

Boolean TSortedList::Insert(void* data) {
    if (!fOrdered) return Link(data, fHead);
    TLinkNode* n = fHead;
    while (n && Compare(data, n->fData) != kCompareBefore) n = n->fNext;
    return Link(data, n);
}

Boolean TSortedList::Find(void* data) {
    TLinkNode* n = fHead;
    while (n && Compare(data, n->fData) == kCompareAfter) n = n->fNext;
    fCurrent = n ? n : fTail;
    return fCurrent && Compare(data, fCurrent->fData) == kCompareEqual;
}
