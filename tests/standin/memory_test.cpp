// The host's memory part on its own: blocks, allocations and scripted
// failures, without a drawing or a plug-in.
#include <gtest/gtest.h>

#include <cstring>

#include "standin/Memory.h"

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
