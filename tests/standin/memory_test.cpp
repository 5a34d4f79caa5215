// The host's memory part on its own: blocks, allocations and scripted
// failures, without a drawing or a plug-in.
#include <gtest/gtest.h>

#include <cstring>

#include "standin/toolbox/Memory.h"

using standin::Block;
using standin::Memory;

namespace {

struct Ids {
    uint32_t next = 100;
};

}  // namespace

TEST(HostMemory, BlocksAreZeroedMovedOnResizeAndKeepTheirBytes) {
    Ids ids;
    Memory m([&] { return ids.next++; });
    Handle h = m.NewBlock(4);
    ASSERT_EQ(h, 100u);
    Block* b = m.Blk(h);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->size, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b->data[i], 0) << i;
    std::memcpy(b->data, "abcd", 4);
    const uint8_t* before = b->data;
    ASSERT_TRUE(m.ResizeBlock(h, 6));
    EXPECT_NE(m.Blk(h)->data, before);  // a pointer kept across a resize is stale
    EXPECT_EQ(std::memcmp(m.Blk(h)->data, "abcd\0\0", 6), 0);
    ASSERT_TRUE(m.ResizeBlock(h, 2));
    EXPECT_EQ(std::memcmp(m.Blk(h)->data, "ab", 2), 0);
    EXPECT_EQ(m.memError, 0);

    EXPECT_FALSE(m.ResizeBlock(999, 1));
    EXPECT_EQ(m.memError, -109);
    EXPECT_TRUE(m.FreeBlock(h));
    EXPECT_FALSE(m.FreeBlock(h));
    EXPECT_EQ(m.Blk(h), nullptr);
}

TEST(HostMemory, DataObjectsBlocksAreNotThePlugInsHandles) {
    Ids ids;
    Memory m([&] { return ids.next++; });
    Handle mine = m.NewBlock(8);
    Block b;
    ASSERT_TRUE(m.MakeBlock(16, &b));
    m.PutObjectBlock(42, b);
    EXPECT_EQ(m.LiveHandles(), 1u);
    ASSERT_NE(m.Blk(42), nullptr);
    EXPECT_TRUE(m.Blk(42)->object);
    EXPECT_TRUE(m.FreeBlock(mine));
    EXPECT_EQ(m.LiveHandles(), 0u);
}

// The nth allocation asked for fails, whether a block or InternalAlloc
// memory, and only that one.
TEST(HostMemory, TheNthAllocationFails) {
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        Ids ids;
        Memory m([&] { return ids.next++; });
        m.FailNthAllocation(n);
        void* p1 = m.Alloc(10);
        Handle h2 = m.NewBlock(10);
        void* p3 = m.Alloc(0);
        Handle h4 = m.NewBlock(0);
        EXPECT_EQ(p1 == nullptr, n == 1);
        EXPECT_EQ(h2 == 0, n == 2);
        EXPECT_EQ(p3 == nullptr, n == 3);
        EXPECT_EQ(h4 == 0, n == 4);
        EXPECT_EQ(m.memError, n == 4 ? -108 : 0);
        EXPECT_EQ(m.AllocationsAsked(), 4u);
        EXPECT_EQ(m.LiveAllocations(), n == 1 || n == 3 ? 1u : 2u);
        EXPECT_TRUE(m.Free(p1));
        EXPECT_TRUE(m.Free(p3));
        EXPECT_EQ(m.LiveAllocations(), 0u);
    }
}

TEST(HostMemory, FreeingForeignMemoryIsRefused) {
    Memory m([] { return 1u; });
    int local = 0;
    EXPECT_FALSE(m.Free(&local));
    EXPECT_TRUE(m.Free(nullptr));
}

// A write just outside what was handed out is found when the memory is
// released or moved, and by the check of what is still held; memory used
// only inside its bounds is never reported.
TEST(HostMemory, AWriteOutsideABlockIsFoundAtReleaseAndByTheGuardCheck) {
    if (standin::kGuardsPoisoned) GTEST_SKIP() << "AddressSanitizer stops the write itself";
    enum How { Free, Resize, StillHeld };
    struct Case {
        const char* name;
        bool handle;    // a memory block, else InternalAlloc memory
        int32_t size;
        int32_t at;     // the byte written, from the start of the data
        How how;
        const char* damage;  // "" when nothing may be reported
    } cases[] = {
        {"allocation, one past its end, freed", false, 8, 8, Free, "written 1 byte(s) past its end"},
        {"empty allocation, one past its end", false, 0, 0, Free, "written 1 byte(s) past its end"},
        {"allocation, inside, held", false, 8, 7, StillHeld, ""},
        {"block, one past its end, freed", true, 5, 5, Free, "written 1 byte(s) past its end"},
        {"block, three past its end, resized", true, 5, 7, Resize, "written 3 byte(s) past its end"},
        {"block, one before its start, held", true, 5, -1, StillHeld, "written 1 byte(s) before its start"},
        {"block, one past its end, held", true, 4, 4, StillHeld, "written 1 byte(s) past its end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ids ids;
        Memory m([&] { return ids.next++; });
        std::string told;
        m.onDamage = [&](const std::string& what) { told += what; };
        Handle h = c.handle ? m.NewBlock(c.size) : 0;
        void* p = c.handle ? nullptr : m.Alloc(static_cast<uint32_t>(c.size));
        uint8_t* data = c.handle ? m.Blk(h)->data : static_cast<uint8_t*>(p);
        data[c.at] = 0x5A;
        std::string found = m.CheckGuards();
        if (c.how == Free) {
            EXPECT_TRUE(c.handle ? m.FreeBlock(h) : m.Free(p));
        } else if (c.how == Resize) {
            EXPECT_TRUE(m.ResizeBlock(h, c.size * 2));
            EXPECT_EQ(m.CheckGuards(), "");  // the moved block starts with whole guards
        } else {
            EXPECT_EQ(told, "");
            told = found;
        }
        if (*c.damage) {
            EXPECT_NE(found.find(c.damage), std::string::npos) << found;
            EXPECT_NE(told.find(c.damage), std::string::npos) << told;
            EXPECT_NE(told.find(std::to_string(c.size) + " byte(s)"), std::string::npos) << told;
        } else {
            EXPECT_EQ(found, "");
            EXPECT_EQ(told, "");
        }
    }
}
