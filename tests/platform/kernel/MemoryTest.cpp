/*
 * Exercises zero filling, counted locks, memory limits and resizing of memory blocks reached
 * through handles, then the two owner types built on them. A test locks a block to get its
 * address, and unlocks it before resizing it. The number of live blocks outlasts a single test, so
 * it is compared with a starting value.
 */
#include "platform/kernel/Memory.h"
#include "platform/kernel/GlobalBlock.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zentavio::platform {
namespace {

TEST(Memory, ZeroInitBlocksStartAsZeroAndKeepTheirSize)
{
    const MemoryHandle block = globalAlloc(memZeroInit | memMoveable, 100'000);
    ASSERT_NE(block, 0u);
    EXPECT_EQ(globalSize(block), 100'000u);
    const auto* data = static_cast<const unsigned char*>(globalLock(block));
    ASSERT_NE(data, nullptr);
    for (int i = 0; i < 100'000; ++i)
        ASSERT_EQ(data[i], 0);
    // False means that no lock is left, and 0 from the free below means success.
    EXPECT_FALSE(globalUnlock(block));
    EXPECT_EQ(globalFree(block), 0u);
    EXPECT_EQ(globalLock(block), nullptr) << "a freed handle is no longer a block";
}

TEST(Memory, LocksAreCounted)
{
    const MemoryHandle block = globalAlloc(memMoveable, 16);
    void* first = globalLock(block);
    EXPECT_EQ(globalLock(block), first);
    EXPECT_EQ(globalLockCount(block), 2u);
    // The return value tells whether the block is still locked: true while one lock remains, false
    // once the count reaches zero.
    EXPECT_TRUE(globalUnlock(block));
    EXPECT_FALSE(globalUnlock(block));
    EXPECT_FALSE(globalUnlock(block)) << "unlocking an unlocked block changes nothing";
    globalFree(block);
}

TEST(Memory, AllocationBeyondTheAvailableMemoryFailsAtOnce)
{
    ScopedMemoryLimit limit(1'000'000);
    EXPECT_EQ(globalAlloc(memZeroInit, 1'000'001), 0u);
    const MemoryHandle fits = globalAlloc(memZeroInit, 600'000);
    ASSERT_NE(fits, 0u);
    // What is taken is no longer available.
    EXPECT_EQ(globalAlloc(memZeroInit, 600'000), 0u);
    // 600,000 of the 1,000,000 bytes are taken, so at most 400,000 may be reported; a lower figure
    // is accepted too.
    EXPECT_LE(globalCompact(0), 400'000u);
    globalFree(fits);
    EXPECT_NE(globalCompact(0), 0u);
}

TEST(Memory, FailedGrowthKeepsTheOldBlock)
{
    ScopedMemoryLimit limit(1'000);
    const MemoryHandle block = globalAlloc(memZeroInit, 100);
    std::memset(globalLock(block), 7, 100);
    globalUnlock(block);
    // A failed resize returns 0 but leaves the old handle valid, so the result must not overwrite
    // the only copy of the handle.
    EXPECT_EQ(globalReAlloc(block, 10'000, 0), 0u);
    EXPECT_EQ(globalSize(block), 100u);
    EXPECT_EQ(static_cast<unsigned char*>(globalLock(block))[99], 7);
    globalUnlock(block);
    EXPECT_EQ(globalReAlloc(block, 40, 0), block);
    EXPECT_EQ(globalSize(block), 40u);
    globalFree(block);
}

TEST(Memory, ResizingKeepsTheContentAcrossSmallAndLargeBlocks)
{
    // Sizes on both sides of where blocks get pages of their own.
    const std::uint64_t sizes[] = {1000, 3 << 20, 5 << 20, (2 << 20) + 100, (2 << 20) + 4000, 600'000, 4 << 20, 10};
    MemoryHandle block = globalAlloc(memZeroInit, 100);
    std::memset(globalLock(block), 0x5A, 100);
    globalUnlock(block);
    std::uint64_t filled = 100;
    for (std::uint64_t size : sizes) {
        // The handle stays the same, but the address is fetched again after each resize. Going
        // from 2 MiB + 100 to 2 MiB + 4000 stays within one 4 KiB page that earlier held 0x5A, so
        // the regained bytes must be cleared.
        ASSERT_EQ(globalReAlloc(block, size, memZeroInit), block) << size;
        auto* data = static_cast<unsigned char*>(globalLock(block));
        for (std::uint64_t i = 0; i < size; ++i)
            ASSERT_EQ(data[i], i < std::min(filled, size) ? 0x5A : 0) << "byte " << i << " at size " << size;
        // Filled whole, so that what a later growth brings back must be zero again.
        std::memset(data, 0x5A, static_cast<std::size_t>(size));
        globalUnlock(block);
        filled = size;
    }
    globalFree(block);
}

TEST(Memory, LargeBlocksStartAsZero)
{
    const MemoryHandle block = globalAlloc(memZeroInit, 8 << 20);
    const auto* data = static_cast<const unsigned char*>(globalLock(block));
    // A step of 4093 is just below 4096, so each 4 KiB page is sampled, at an offset that shifts
    // by three bytes.
    for (std::uint64_t i = 0; i < (8 << 20); i += 4093)
        ASSERT_EQ(data[i], 0);
    globalUnlock(block);
    globalFree(block);
}

TEST(Memory, MachineReportsSomeAvailableMemory)
{
    EXPECT_GT(availableMemory(), 1u << 20);
}

TEST(GlobalBlock, OwnersFreeTheirBlockAndUndoTheirLockOnce)
{
    const std::uint64_t blocks = liveBlockCount();
    MemoryHandle handle = 0;
    {
        GlobalBlock block(memMoveable, 64);
        ASSERT_TRUE(block);
        handle = block.handle();
        {
            GlobalLock outer(handle);
            GlobalLock inner(handle);
            EXPECT_EQ(inner.address(), outer.address());
            EXPECT_EQ(globalLockCount(handle), 2u);
            GlobalLock moved(std::move(inner));
            EXPECT_FALSE(inner) << "the lock went with the move";
            EXPECT_EQ(globalLockCount(handle), 2u);
        }
        // Two locks were undone by three objects: outer and moved released one each, and the
        // emptied inner released none.
        EXPECT_EQ(globalLockCount(handle), 0u);
        GlobalBlock taken(std::move(block));
        EXPECT_FALSE(block);
        EXPECT_EQ(taken.handle(), handle);
        EXPECT_EQ(liveBlockCount(), blocks + 1);
    }
    EXPECT_EQ(liveBlockCount(), blocks);
    EXPECT_EQ(globalLock(handle), nullptr) << "freed once, by the last owner";
}

TEST(GlobalBlock, AnAllocationThatFailsLeavesEmptyOwners)
{
    const std::uint64_t blocks = liveBlockCount();
    {
        ScopedMemoryLimit limit(1'000);
        GlobalBlock block(memMoveable, 10'000);
        EXPECT_FALSE(block);
        // An empty block's handle gives an empty lock with a null address, and destroying both
        // leaves the live count unchanged.
        GlobalLock lock(block.handle());
        EXPECT_FALSE(lock);
        EXPECT_EQ(lock.as<std::uint8_t>(), nullptr);
    }
    EXPECT_EQ(liveBlockCount(), blocks);
}

} // namespace
} // namespace zentavio::platform
