// The host's linked and sorted lists, the frame's iterator over them, the
// growable cell array and the streams.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "frame/Lists.h"
#include "host/HostClasses.h"
#include "standin/callbacks/Host.h"
#include "tests/support/host_fixture.h"

using standin::Host;

namespace {

// Fixture for the list, array and stream tests; every test runs on the host fixture's memory, so a
// test can compare the live allocation count with the one taken at SetUp to show that everything
// it allocated was released.
class ListTest : public kttest::HostFixture {
protected:
    size_t liveAtStart = 0;
    // Each element holds its own index, so the int a node's data points at tells which element of
    // this array was stored.
    int values[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

    // Taken before the test body, so allocations made while the fixture itself was built are not
    // counted against the test.
    void SetUp() override { liveAtStart = host.Memory().LiveAllocations(); }

    // The data pointers from the head, as indexes into `values`.
    std::vector<int> Contents(TLinkedList& list) {
        std::vector<int> out;
        for (TLinkNode* n = list.fHead; n; n = n->fNext) out.push_back(*static_cast<int*>(n->fData));
        return out;
    }
    // The same walk backwards, so both link directions are checked.
    std::vector<int> Backwards(TLinkedList& list) {
        std::vector<int> out;
        // Inserting at the front while walking from the tail rebuilds head-to-tail order, so a
        // result equal to Contents shows the fPrev links agree with the fNext links.
        for (TLinkNode* n = list.fTail; n; n = n->fPrev) out.insert(out.begin(), *static_cast<int*>(n->fData));
        return out;
    }
    // -1 stands for nothing current; no element of values holds it.
    int Current(TLinkedList& list) { return list.Get() ? *static_cast<int*>(list.Get()) : -1; }

    void Append(TLinkedList& list, std::initializer_list<int> which) {
        for (int i : which) {
            // Moving to the end before each insert makes every value land after the tail, whatever
            // node an earlier step left current.
            list.ToEnd();
            ASSERT_TRUE(list.InsertAfter(&values[i]));
        }
    }
};

// ---------------------------------------------------------------- linked list

TEST_F(ListTest, FreshListIsEmptyWithNothingCurrent) {
    // Checked both before and after ILinkedList: a list never initialised must still report empty
    // with nothing current.
    auto* list = new TLinkedList;
    EXPECT_TRUE(list->Empty());
    EXPECT_EQ(list->Get(), nullptr);
    ASSERT_TRUE(list->ILinkedList());
    EXPECT_TRUE(list->Empty());
    EXPECT_EQ(list->Get(), nullptr);
    EXPECT_EQ(list->Count(), 0);
    EXPECT_FALSE(list->Next());
    EXPECT_FALSE(list->Previous());
    list->Remove();  // nothing to remove
    // On an empty list every position is out of range, so SetPos reports -1.
    EXPECT_EQ(list->SetPos(0), -1);
    list->Free();
    delete list;
    // ILinkedList allocates (the failure test shows it can fail), so an unchanged count shows Free
    // returned that memory too.
    EXPECT_EQ(host.Memory().LiveAllocations(), liveAtStart);
}

TEST_F(ListTest, AppendInsertAndRemoveKeepBothLinkDirections) {
    TLinkedList list;
    ASSERT_TRUE(list.ILinkedList());
    Append(list, {1, 2, 3});
    EXPECT_EQ(Contents(list), (std::vector<int>{1, 2, 3}));
    // InsertAfter makes the new node current, so after the appends the last one added is current.
    EXPECT_EQ(Current(list), 3);

    list.ToStart();
    ASSERT_TRUE(list.InsertBefore(&values[0]));  // new head
    EXPECT_EQ(Current(list), 0);
    // SetPos returns the position it reached; position 2 of 0,1,2,3 is the node holding 2.
    ASSERT_EQ(list.SetPos(2), 2);
    ASSERT_TRUE(list.InsertAfter(&values[7]));   // between 2 and 3
    // InsertAfter left the new 7 current, so this insert lands between 2 and 7.
    ASSERT_TRUE(list.InsertBefore(&values[6]));  // before the 7 just made current
    EXPECT_EQ(Contents(list), (std::vector<int>{0, 1, 2, 6, 7, 3}));
    EXPECT_EQ(Backwards(list), Contents(list));

    struct Case {
        int32_t pos;
        int removed;
        int currentAfter;
        std::vector<int> rest;
    };
    // Each case runs on the list the previous case left. The first removes 6 at position 3 in
    // 0,1,2,6,7,3; the last removes the tail 3, leaving nothing current, which Current shows as
    // -1.
    const Case cases[] = {
        {3, 6, 7, {0, 1, 2, 7, 3}},  // middle: the next one becomes current
        {0, 0, 1, {1, 2, 7, 3}},     // head
        {3, 3, -1, {1, 2, 7}},       // tail: nothing after it
    };
    for (const Case& c : cases) {
        ASSERT_EQ(list.SetPos(c.pos), c.pos);
        EXPECT_EQ(Current(list), c.removed);
        list.Remove();
        EXPECT_EQ(Current(list), c.currentAfter);
        EXPECT_EQ(Contents(list), c.rest);
        EXPECT_EQ(Backwards(list), c.rest);
    }
    list.Free();
    EXPECT_TRUE(list.Empty());
    // Free removes every node, and the allocation count returns to where it started.
    EXPECT_EQ(host.Memory().LiveAllocations(), liveAtStart);
}

TEST_F(ListTest, StepsStopAtTheEndsWithoutLosingTheCurrentNode) {
    TLinkedList list;
    ASSERT_TRUE(list.ILinkedList());
    Append(list, {4, 5, 6});
    list.ToStart();
    EXPECT_FALSE(list.Previous());
    EXPECT_EQ(Current(list), 4);
    EXPECT_TRUE(list.Next());
    EXPECT_TRUE(list.Next());
    EXPECT_EQ(Current(list), 6);
    EXPECT_FALSE(list.Next());
    EXPECT_EQ(Current(list), 6);
    EXPECT_TRUE(list.Previous());
    EXPECT_EQ(Current(list), 5);
    // A position past the end leaves nothing current.
    EXPECT_EQ(list.SetPos(3), -1);
    EXPECT_EQ(list.Get(), nullptr);
    // A negative position is also refused and leaves nothing current, which sets up the prepend
    // below.
    EXPECT_EQ(list.SetPos(-1), -1);
    // With nothing current, InsertAfter appends and InsertBefore prepends.
    ASSERT_TRUE(list.InsertAfter(&values[9]));
    // InsertAfter made 9 current, so nothing is current again before InsertBefore runs.
    list.SetPos(-1);
    ASSERT_TRUE(list.InsertBefore(&values[8]));
    // 9 was appended after 6 and 8 was prepended before 4.
    EXPECT_EQ(Contents(list), (std::vector<int>{8, 4, 5, 6, 9}));
    list.Free();
}

TEST_F(ListTest, AllocationFailuresReachTheList) {
    auto* list = new TLinkedList;
    // The first allocation asked for after this fails, so ILinkedList fails at its own allocation;
    // Free and delete must still cope with the half-made list.
    host.Memory().FailNthAllocation(1);
    EXPECT_FALSE(list->ILinkedList());
    list->Free();
    delete list;

    TLinkedList kept;
    ASSERT_TRUE(kept.ILinkedList());
    // No allocation is asked for here, so the failure scripted next falls on the InsertAfter
    // below.
    Append(kept, {1});  // takes the node kept from ILinkedList
    host.Memory().FailNthAllocation(1);
    kept.ToEnd();
    EXPECT_FALSE(kept.InsertAfter(&values[2]));
    // With 1 still current after the failed insert, InsertBefore puts 2 ahead of it, giving 2,1.
    EXPECT_TRUE(kept.InsertBefore(&values[2]));  // the failure was used up
    EXPECT_EQ(Contents(kept), (std::vector<int>{2, 1}));
    kept.Free();
    EXPECT_EQ(host.Memory().LiveAllocations(), liveAtStart);
}

// ---------------------------------------------------------------- the frame's iterator

TEST_F(ListTest, IteratorOnAnEmptyList) {
    TLinkedList list;
    ASSERT_TRUE(list.ILinkedList());
    // The iterator keeps its own position, apart from the list's current node.
    TLinkedListIter it(&list);
    EXPECT_FALSE(it.More());  // before First: none
    EXPECT_EQ(it.Next(), nullptr);
    EXPECT_EQ(it.First(), nullptr);
    EXPECT_FALSE(it.More());
    list.Free();
}

TEST_F(ListTest, IteratorWalksEveryNodeAndStaysAtNonePastTheEnd) {
    TLinkedList list;
    ASSERT_TRUE(list.ILinkedList());
    Append(list, {3, 1, 4});
    list.SetPos(1);
    TLinkedListIter it(&list);
    std::vector<int> seen;
    // First gives the first datum, More tells whether the iterator stands on a node, and Next
    // moves on and returns the datum or null.
    for (void* p = it.First(); it.More(); p = it.Next()) seen.push_back(*static_cast<int*>(p));
    EXPECT_EQ(seen, (std::vector<int>{3, 1, 4}));
    EXPECT_FALSE(it.More());
    EXPECT_EQ(it.Next(), nullptr);
    EXPECT_EQ(it.Next(), nullptr);
    EXPECT_FALSE(it.More());
    // SetPos(1) made 1 current before the walk, and iterating did not change it.
    EXPECT_EQ(Current(list), 1);  // the list's own position did not move
    // The last Next that lands on none returns 0 and leaves More false.
    EXPECT_EQ(*static_cast<int*>(it.First()), 3);
    it.Next();
    it.Next();
    EXPECT_EQ(it.Next(), nullptr);
    EXPECT_FALSE(it.More());
    list.Free();
}

// ---------------------------------------------------------------- sorted list

struct Key {
    int value;
    // Records arrival order, so keys with equal value can be told apart after sorting.
    int serial;
};

class TKeyList : public TSortedList {
public:
    // Counts calls so a test can show that Insert made no comparisons.
    int compares = 0;
    int16_t Compare(void* a, void* b) override {
        ++compares;
        int x = static_cast<Key*>(a)->value, y = static_cast<Key*>(b)->value;
        // Orders by value alone; serial is ignored, so keys with the same value compare equal.
        return x < y ? kCompareBefore : x == y ? kCompareEqual : kCompareAfter;
    }
};

// Walks with the frame's iterator rather than the node fields, so the iterator is exercised on a
// sorted list as well.
std::vector<std::pair<int, int>> Keys(TLinkedList& list) {
    std::vector<std::pair<int, int>> out;
    TLinkedListIter it(&list);
    for (void* p = it.First(); it.More(); p = it.Next())
        out.emplace_back(static_cast<Key*>(p)->value, static_cast<Key*>(p)->serial);
    return out;
}

TEST_F(ListTest, SortedInsertKeepsCompareOrderAndEqualsInArrivalOrder) {
    // The three keys with value 5 arrive as serials 0, 3 and 6 and come out in that order, so an
    // equal key goes after those already in the list.
    Key keys[] = {{5, 0}, {1, 1}, {3, 2}, {5, 3}, {0, 4}, {9, 5}, {5, 6}};
    auto* list = new TKeyList;
    ASSERT_TRUE(list->ISortedList());
    EXPECT_TRUE(list->fOrdered);
    for (Key& k : keys) {
        ASSERT_TRUE(list->Insert(&k));
        EXPECT_EQ(list->Get(), &k);  // the new element is current
    }
    EXPECT_EQ(Keys(*list),
              (std::vector<std::pair<int, int>>{{0, 4}, {1, 1}, {3, 2}, {5, 0}, {5, 3}, {5, 6}, {9, 5}}));
    list->Free();
    delete list;
    EXPECT_EQ(host.Memory().LiveAllocations(), liveAtStart);
}

TEST_F(ListTest, SortedFindMakesTheFirstNotSmallerElementCurrent) {
    Key keys[] = {{10, 0}, {20, 1}, {20, 2}, {30, 3}};
    TKeyList list;
    ASSERT_TRUE(list.ISortedList());
    Key probe{0, -1};
    EXPECT_FALSE(list.Find(&probe));  // empty: nothing current
    EXPECT_EQ(list.Get(), nullptr);
    for (Key& k : keys) list.Insert(&k);
    struct Case {
        int value;
        bool found;
        int serial;
    };
    // 20 finds the first of the two 20s, serial 1; 15 is absent and lands on that same 20, the
    // first not smaller; 5 lands on 10; 31 is larger than all, yet the 30 is left current.
    for (Case c : {Case{20, true, 1}, Case{15, false, 1}, Case{5, false, 0}, Case{30, true, 3},
                   Case{31, false, 3}}) {
        probe.value = c.value;
        EXPECT_EQ(list.Find(&probe), c.found) << c.value;
        ASSERT_NE(list.Get(), nullptr);
        EXPECT_EQ(static_cast<Key*>(list.Get())->serial, c.serial) << c.value;
    }
    list.Free();
}

TEST_F(ListTest, WithTheOrderingFlagClearInsertPutsFirst) {
    Key keys[] = {{1, 0}, {2, 1}, {3, 2}};
    TKeyList list;
    ASSERT_TRUE(list.ISortedList());
    // With the flag clear, each Insert puts the new key at the head without calling Compare, so
    // the order is reversed and compares stays 0.
    list.fOrdered = false;
    for (Key& k : keys) list.Insert(&k);
    EXPECT_EQ(Keys(list), (std::vector<std::pair<int, int>>{{3, 2}, {2, 1}, {1, 0}}));
    EXPECT_EQ(list.compares, 0);
    list.Free();
}

// ---------------------------------------------------------------- cell array

TEST_F(ListTest, ArrayCellsAppendGetAndDelete) {
    struct Cell {
        int32_t a;
        int16_t b;
    };
    // The cell size is in bytes and includes any padding sizeof adds after b.
    auto* array = new TArrayHandler(static_cast<int16_t>(sizeof(Cell)));
    for (int i = 0; i < 20; ++i) {
        Cell c{i * 10, static_cast<int16_t>(-i)};
        ASSERT_TRUE(array->Append(&c));
    }
    EXPECT_EQ(array->NumItems(), 20);
    EXPECT_EQ(static_cast<Cell*>(array->Get(13))->a, 130);
    EXPECT_EQ(static_cast<Cell*>(array->Get(13))->b, -13);
    EXPECT_EQ(array->Get(20), nullptr);
    EXPECT_EQ(array->Get(-1), nullptr);

    // Three cells from index 5 go, so cell 4 still holds 40 and cell 5 now holds old cell 8, value
    // 80.
    array->DeleteCells(3, 5);  // cells 5, 6, 7
    EXPECT_EQ(array->NumItems(), 17);
    EXPECT_EQ(static_cast<Cell*>(array->Get(4))->a, 40);
    EXPECT_EQ(static_cast<Cell*>(array->Get(5))->a, 80);
    // A hundred cells from index 15 asks for more than the two that remain, so only those two go:
    // 17 becomes 15.
    array->DeleteCells(100, 15);  // clipped to the end
    EXPECT_EQ(array->NumItems(), 15);
    // Index 15 equals the count, so there is no cell to delete.
    array->DeleteCells(1, 15);  // past the end: nothing
    EXPECT_EQ(array->NumItems(), 15);
    // Old cells 5 to 7 were removed, so the last cell is old cell 17, holding 170.
    EXPECT_EQ(static_cast<Cell*>(array->Get(14))->a, 170);
    delete array;
    EXPECT_EQ(host.Memory().LiveAllocations(), liveAtStart);
}

TEST_F(ListTest, ArrayAppendFailsWithoutMemoryAndKeepsItsCells) {
    TArrayHandler array(4);
    int32_t v = 1;
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(array.Append(&v));
    // After the scripted failure, the eight cells and their count must be as they were.
    host.Memory().FailNthAllocation(1);  // the ninth cell needs a bigger block
    v = 2;
    EXPECT_FALSE(array.Append(&v));
    EXPECT_EQ(array.NumItems(), 8);
    // Only one allocation was scripted to fail, so the same append succeeds when tried again.
    EXPECT_TRUE(array.Append(&v));
    EXPECT_EQ(*static_cast<int32_t*>(array.Get(8)), 2);
    EXPECT_EQ(*static_cast<int32_t*>(array.Get(7)), 1);
}

// ---------------------------------------------------------------- streams

TEST_F(ListTest, MemoryStreamReadsWhatWasWritten) {
    auto* s = new TStream;
    const char text[] = "0123456789";
    // After writing, the position stands at the end of the ten bytes.
    ASSERT_TRUE(s->WriteBytes(text, 10));
    EXPECT_EQ(s->GetSize(), 10);
    EXPECT_TRUE(s->AtEnd());
    s->ToStart();
    char buf[8] = {};
    EXPECT_EQ(s->ReadBytes(buf, 3), 3);
    EXPECT_EQ(std::string(buf, 3), "012");
    EXPECT_TRUE(s->SkipBytes(4));
    EXPECT_EQ(s->GetPos(), 7);
    // From position 7, going back two bytes leaves positions 5 to 9 to read.
    EXPECT_TRUE(s->UnReadBytes(2));
    EXPECT_EQ(s->ReadBytes(buf, 8), 5);  // only five remain
    EXPECT_EQ(std::string(buf, 5), "56789");
    EXPECT_TRUE(s->AtEnd());
    EXPECT_FALSE(s->SkipBytes(1));
    // From position 10, going back eleven bytes would pass the start.
    EXPECT_FALSE(s->UnReadBytes(11));
    EXPECT_FALSE(s->SetPos(-1));
    // Shrinking to four bytes pulls the position, which stood at 10, back to the new end.
    EXPECT_TRUE(s->SetSize(4));
    EXPECT_EQ(s->GetPos(), 4);
    s->ToStart();
    EXPECT_EQ(s->ReadBytes(buf, 8), 4);
    EXPECT_EQ(std::string(buf, 4), "0123");
    s->Free();
    delete s;
    EXPECT_EQ(host.Memory().LiveAllocations(), liveAtStart);
}

TEST_F(ListTest, FileStreamReadsTheWholeFile) {
    // The process id in the name keeps concurrent runs from sharing one file.
    std::string path = ::testing::TempDir() + "velmora_stream_" + std::to_string(::getpid()) + ".txt";
    std::string contents;
    for (int i = 0; i < 1000; ++i) contents += "row " + std::to_string(i) + "\n";  // several read chunks
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(contents.data(), 1, contents.size(), f);
        std::fclose(f);
    }
    // A path written with the other separator names the same file.
    std::string other = path;
    // Turns every forward slash into a backslash.
    for (char& c : other)
        if (c == '/') c = '\\';
    for (const std::string& p : {path, other}) {
        auto* s = new TFileStream;
        // An fFile of 0 means no file is open; it is checked again after Close.
        EXPECT_EQ(s->fFile, 0);
        Str255 name;
        ASSERT_LE(p.size(), 255u);
        // Str255 holds at most 255 characters, which the check above ensures.
        ToPStr(p, name);
        // Open returns 0 when the file opens.
        ASSERT_EQ(s->Open(name, 0), 0);
        EXPECT_NE(s->fFile, 0);
        ASSERT_EQ(s->GetSize(), static_cast<int32_t>(contents.size()));
        std::string back(contents.size(), '\0');
        EXPECT_EQ(s->ReadBytes(&back[0], static_cast<int32_t>(back.size())), static_cast<int32_t>(back.size()));
        EXPECT_EQ(back, contents);
        s->Close();
        EXPECT_EQ(s->fFile, 0);
        s->Free();
        delete s;
    }
    // The file is removed here, so the name with .none added below is surely absent too.
    std::remove(path.c_str());

    TFileStream missing;
    Str255 name;
    ToPStr(path + ".none", name);
    // A failed Open leaves fFile at 0, and Free must still release what the stream holds.
    EXPECT_EQ(missing.Open(name, 0), kFileNotFound);
    EXPECT_EQ(missing.fFile, 0);
    missing.Free();
    EXPECT_EQ(host.Memory().LiveAllocations(), liveAtStart);
}

}  // namespace
