/*
 * Checks how the engine's array, block pool and STL allocator obtain, grow and return memory.
 * Sizes, capacities and pointer identity show when storage is reused or replaced, and the byte
 * counts of the labelled allocators show that it is charged and given back. Failure paths are
 * reached by making the low-level heap fail for a few calls; that switch is global, so it is
 * turned off before anything else must allocate.
 */
#include "tests/support/engine/ConsoleCapture.h"

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Utilities/MemoryPool.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

TEST(DynamicArray, GrowthRules)
{
    dynamic_array<int> a(kMemDefault);
    a.reserve(4);
    EXPECT_EQ(a.capacity(), 4u);
    // Growth takes the larger of twice the capacity and the size asked for: 5 is below 2 * 4, so
    // 8; 9 is above 8, so 9; and later 17 is above 2 * 8, so 17.
    a.resize_no_init(5, true);
    EXPECT_EQ(a.capacity(), 8u) << "doubling below twice the capacity";
    dynamic_array<int> other(kMemDefault);
    other.reserve(4);
    other.resize_no_init(9, true);
    EXPECT_EQ(other.capacity(), 9u) << "beyond twice: exactly what was asked";
    EXPECT_EQ(other.size(), 9u);
    other.resize_no_init(3);
    EXPECT_EQ(other.capacity(), 9u) << "shrinking keeps the storage";
    a.resize_no_init(17, true);
    EXPECT_EQ(a.capacity(), 17u);

    dynamic_array<int> b(kMemDefault);
    // An empty array starts at capacity 1 and doubles only when full: the fifth push finds 4 of 4
    // used and goes to 8, the ninth goes to 16.
    const uint32_t expected[] = {1, 2, 4, 4, 8, 8, 8, 8, 16};
    for (int i = 0; i < 9; ++i)
    {
        b.push_back(i * 3);
        EXPECT_EQ(b.capacity(), expected[i]) << "after push " << i;
    }
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(b[uint32_t(i)], i * 3);
    b.push_back(b[0]); // a value from the array itself while it grows
    EXPECT_EQ(b.back(), 0);

    const int values[] = {7, 8, 9};
    b.assign(values, values + 3);
    EXPECT_EQ(b.size(), 3u);
    EXPECT_EQ(b[2], 9);
    dynamic_array<int> copy(b);
    EXPECT_EQ(copy.size(), 3u);
    EXPECT_NE(copy.data(), b.data());
    b.clear_dealloc();
    EXPECT_EQ(b.data(), nullptr);
    EXPECT_EQ(b.capacity(), 0u);
}

TEST(DynamicArray, StorageIsAccountedUnderItsLabel)
{
    BaseAllocator* gfx = GetMemoryManager().GetAllocator(kMemTexture);
    // Others may hold memory under this label, so the test compares against this starting count
    // and not against zero.
    const size_t before = gfx->GetRequestedBytes();
    {
        dynamic_array<uint8_t> pixels(kMemTexture);
        pixels.resize_no_init(1000);
        EXPECT_TRUE(gfx->Contains(pixels.data()));
        EXPECT_EQ(gfx->GetRequestedBytes(), before + 1000);
    }
    EXPECT_EQ(gfx->GetRequestedBytes(), before) << "the destructor frees owned storage";

    ConsoleCapture console;
    dynamic_array<int> a(kMemDefault);
    // One element fills the capacity of 1, so the next push has to allocate and meets the failing
    // heap.
    a.push_back(1);
    SetLowLevelHeapFailing(true);
    EXPECT_FALSE(a.reserve(1000));
    a.push_back(2); // needs to grow: dropped
    SetLowLevelHeapFailing(false);
    EXPECT_EQ(a.size(), 1u) << "a failed growth leaves the array as it was";
    EXPECT_EQ(a[0], 1);
    EXPECT_EQ(a.capacity(), 1u);
    a.push_back(3);
    EXPECT_EQ(a[1], 3);
    EXPECT_GE(console.Count("Could not allocate memory"), 1);
}

TEST(DynamicArray, BorrowedStorageIsCopiedOnGrowthAndNeverFreed)
{
    int storage[4] = {1, 2, 3, 0};
    {
        // Borrows the local array with 3 elements in use and room for 4. The fourth element fits
        // in place; the fifth forces a move to owned storage of 2 * 4 = 8.
        dynamic_array<int> a(storage, 3, 4, kMemDefault);
        EXPECT_FALSE(a.owns_data());
        EXPECT_EQ(a.capacity(), 4u);
        a.push_back(4);
        EXPECT_EQ(a.data(), storage) << "fits: still borrowed";
        EXPECT_EQ(storage[3], 4);
        a.push_back(5);
        EXPECT_NE(a.data(), storage);
        EXPECT_TRUE(a.owns_data());
        EXPECT_EQ(a.capacity(), 8u);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(a[uint32_t(i)], i + 1);
        // Written after the move, so it must not reach the borrowed array, which is checked after
        // the destructor has run.
        a[0] = 100;
    }
    EXPECT_EQ(storage[0], 1) << "the borrowed storage is left alone";

    dynamic_array<int> b(storage, 2, 4, kMemDefault);
    b.clear_dealloc(); // must not free the borrowed storage (ASan would tell)
    EXPECT_EQ(b.data(), nullptr);
}

TEST(MemoryPool, BlocksComeInAddressOrderAndAreReusedLastFreedFirst)
{
    MemoryPool pool(false, "test pool", 24, 16 * 1024, kMemPoolAlloc);
    EXPECT_EQ(pool.GetBubbleCount(), 0);
    char* first = static_cast<char*>(pool.Allocate(24));
    char* second = static_cast<char*>(pool.Allocate(24));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second - first, 24) << "a new bubble's blocks in address order";
    EXPECT_EQ(pool.GetBubbleCount(), 1);
    pool.Deallocate(first);
    pool.Deallocate(second);
    // A request smaller than the block size still takes a whole block.
    EXPECT_EQ(pool.Allocate(8), second) << "last freed, first reused";
    EXPECT_EQ(pool.Allocate(), first);

    std::set<void*> seen;
    // Two blocks are still out, so with N blocks per bubble the loop takes the N - 2 left in the
    // first bubble and 7 from a second one.
    for (int i = 0; i < pool.GetBlocksPerBubble() + 5; ++i)
        EXPECT_TRUE(seen.insert(pool.Allocate()).second) << "block " << i << " handed out twice";
    EXPECT_EQ(pool.GetBubbleCount(), 2);
    // Releases the bubbles with blocks still handed out, so the pointers in seen dangle from here
    // on. The pool itself can be used again.
    pool.DeallocateAll();
    EXPECT_EQ(pool.GetBubbleCount(), 0);
    EXPECT_NE(pool.Allocate(), nullptr);
}

TEST(MemoryPool, SmallBlocksAndRefusals)
{
    ConsoleCapture console;
    MemoryPool tiny(false, "tiny", 2, 1024, kMemPoolAlloc);
    // A block size of 2 is raised to 4, so a request for 4 bytes fits.
    EXPECT_EQ(tiny.GetBlockSize(), 4);
    EXPECT_NE(tiny.Allocate(4), nullptr);

    MemoryPool four(false, "four", 4, 1024, kMemPoolAlloc);
    EXPECT_EQ(four.Allocate(5), nullptr);
    EXPECT_EQ(console.Count("requested larger amount than block size! requested: 5, blocksize: 4"), 1);

    MemoryPool starved(false, "starved", 16, 4096, kMemPoolAlloc);
    // A pool holds no bubble until its first allocation, so failing the heap after construction
    // still hits that allocation.
    SetLowLevelHeapFailing(true);
    EXPECT_EQ(starved.Allocate(), nullptr);
    SetLowLevelHeapFailing(false);
    EXPECT_EQ(console.Count("\nout of memory!\n \n(Filename:"), 1);
    EXPECT_NE(starved.Allocate(), nullptr) << "the pool grows once memory is back";
}

TEST(StlAllocator, StandardContainersAllocateUnderTheirLabel)
{
    BaseAllocator* gfx = GetMemoryManager().GetAllocator(kMemVertexData);
    const size_t before = gfx->GetRequestedBytes();
    {
        // The label travels inside the allocator object, so it must be given at construction.
        // Resizing from empty allocates exactly 300 floats, and the inner scope frees them before
        // the last check.
        std::vector<float, stl_allocator<float>> vertices{stl_allocator<float>(kMemVertexData)};
        vertices.resize(300);
        EXPECT_TRUE(gfx->Contains(vertices.data()));
        EXPECT_EQ(gfx->GetRequestedBytes(), before + 300 * sizeof(float));
        EXPECT_EQ(vertices.get_allocator().GetLabel(), kMemVertexData);
    }
    EXPECT_EQ(gfx->GetRequestedBytes(), before);
}
