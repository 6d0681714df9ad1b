/*
 * Tests the allocators one by one: the registry of owned addresses, the default allocator over the
 * low-level heap, the allocator behind new and the stack allocator with its overflow. The tests
 * fill blocks with a byte pattern, move or resize them, then check contents, ownership and
 * statistics. SetLowLevelHeapFailing is a global switch, so it is turned off again right after the
 * call that should fail. The stack tests also use the memory manager's shared overflow allocator
 * and compare its counts with a value taken beforehand.
 */
#include "tests/support/engine/ConsoleCapture.h"

#include "Runtime/Allocator/DuzadDefaultAllocator.h"
#include "Runtime/Allocator/IphoneNewLabelAllocator.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/PointerRegistry.h"
#include "Runtime/Allocator/StackAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
typedef DuzadDefaultAllocator<LowLevelAllocator> DefaultAllocator;

bool IsAligned(const void* p, size_t align)
{
    return reinterpret_cast<uintptr_t>(p) % align == 0;
}

// Byte i is seed + 7 * i modulo 256, for example 3, 10, 17 for seed 3. Since 7 is odd, the pattern
// repeats only after 256 bytes, so contents moved to a slightly wrong place are noticed.
void Fill(void* p, size_t n, uint8_t seed)
{
    for (size_t i = 0; i < n; ++i)
        static_cast<uint8_t*>(p)[i] = uint8_t(seed + i * 7);
}

// Must use the same formula as Fill. The length may be shorter than what was filled, which is how
// a resized block is checked for its kept part.
bool Holds(const void* p, size_t n, uint8_t seed)
{
    for (size_t i = 0; i < n; ++i)
        if (static_cast<const uint8_t*>(p)[i] != uint8_t(seed + i * 7))
            return false;
    return true;
}
} // namespace

TEST(PointerRegistry, BitsAreExactAndTablesComeAndGo)
{
    PointerRegistry registry;
    size_t overhead = 0;
    alignas(16) static char area[1 << 16];
    ASSERT_TRUE(registry.Set(area, overhead));
    // Set adds the bytes of any tables it creates to the counter, and Clear subtracts those it
    // frees; the counter must come back to 0.
    const size_t oneLeaf = overhead;
    EXPECT_GT(oneLeaf, 0u);
    EXPECT_TRUE(registry.Test(area));
    EXPECT_FALSE(registry.Test(area + 4)) << "neighbouring 4-byte addresses have their own bits";
    ASSERT_TRUE(registry.Set(area + 4, overhead));
    ASSERT_TRUE(registry.Set(area + 60000, overhead));
    // Clearing one bit must not take away the table, because its neighbour at area + 4 is still
    // set.
    registry.Clear(area, overhead);
    EXPECT_FALSE(registry.Test(area));
    EXPECT_TRUE(registry.Test(area + 4));
    registry.Clear(area + 4, overhead);
    registry.Clear(area + 60000, overhead);
    registry.Clear(area + 60000, overhead); // clearing twice changes nothing
    EXPECT_EQ(overhead, 0u) << "every table was freed";
    // An address of 2^50 lies beyond what the registry covers. Set refuses it and Test answers
    // false.
    EXPECT_FALSE(registry.Set(reinterpret_cast<void*>(uintptr_t(1) << 50), overhead));
    EXPECT_FALSE(registry.Test(reinterpret_cast<void*>(uintptr_t(1) << 50)));

    // The registry is empty at this point, so Set needs new tables and cannot succeed without the
    // heap.
    SetLowLevelHeapFailing(true);
    EXPECT_FALSE(registry.Set(area, overhead));
    SetLowLevelHeapFailing(false);
    EXPECT_EQ(overhead, 0u) << "a failed set leaves no tables behind";
}

TEST(DefaultAllocator, HeaderSizesAlignmentAndOwnership)
{
    DefaultAllocator allocator("TEST_DEFAULT");
    const size_t overheadBefore = allocator.GetOverheadBytes();
    void* p = allocator.Allocate(10, 16);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(IsAligned(p, 16));
    EXPECT_EQ(allocator.GetPtrSize(p), 10u);
    EXPECT_TRUE(allocator.Contains(p));
    // The two bytes just before the block hold a tag: the low four bits are the alignment as a
    // power of two, 16 giving 4, and the next eight bits are the marker 0xDF.
    uint16_t tagWord;
    std::memcpy(&tagWord, static_cast<char*>(p) - 2, 2);
    EXPECT_EQ((tagWord >> 4) & 0xFF, 0xDF);
    EXPECT_EQ(tagWord & 0xF, 4) << "log2 of the alignment";
    EXPECT_EQ(allocator.GetRequestedBytes(), 10u);
    allocator.Deallocate(p);
    EXPECT_FALSE(allocator.Contains(p));
    EXPECT_EQ(allocator.GetOverheadBytes(), overheadBefore);
    EXPECT_EQ(allocator.GetRequestedBytes(), 0u);
    // The peak keeps its highest value after the block is freed.
    EXPECT_EQ(allocator.GetPeakRequestedBytes(), 10u);

    // The sizes include both sides of 0x8000, where a size no longer fits 15 bits, and blocks much
    // smaller than their alignment.
    const size_t sizes[] = {1, 3, 0x7FFF, 0x8000, 40000, 1 << 20};
    const size_t aligns[] = {1, 2, 4, 8, 16, 32, 256, 4096};
    for (size_t size : sizes)
        for (size_t align : aligns)
        {
            void* q = allocator.Allocate(size, align);
            ASSERT_NE(q, nullptr);
            EXPECT_TRUE(IsAligned(q, align)) << size << " @" << align;
            EXPECT_EQ(allocator.GetPtrSize(q), size) << size << " @" << align;
            Fill(q, size, uint8_t(size));
            EXPECT_TRUE(Holds(q, size, uint8_t(size)));
            allocator.Deallocate(q);
        }
    EXPECT_EQ(allocator.GetOverheadBytes(), overheadBefore);
    EXPECT_EQ(allocator.GetLiveAllocationCount(), 0);
    EXPECT_EQ(allocator.Allocate(0, 16), nullptr);
    // 2^31 is one more than the largest signed 32-bit value and is refused, as is a size of zero.
    EXPECT_EQ(allocator.Allocate(size_t(1) << 31, 16), nullptr);
}

TEST(DefaultAllocator, ReallocateKeepsContentsAndSurvivesHeapFailure)
{
    DefaultAllocator allocator("TEST_DEFAULT");
    char* p = static_cast<char*>(allocator.Allocate(100, 16));
    Fill(p, 100, 3);
    // Size and alignment grow together, so the contents must end up at the new aligned address,
    // wherever the header moves to.
    char* q = static_cast<char*>(allocator.Reallocate(p, 50000, 64));
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(IsAligned(q, 64));
    EXPECT_TRUE(Holds(q, 100, 3));
    EXPECT_EQ(allocator.GetPtrSize(q), 50000u);
    // The new size replaces the old one in the count; it is not 50100.
    EXPECT_EQ(allocator.GetRequestedBytes(), 50000u);

    SetLowLevelHeapFailing(true);
    // A failed resize returns null but leaves the old block with its owner, so q must still be
    // used and freed.
    EXPECT_EQ(allocator.Reallocate(q, 1 << 20, 64), nullptr);
    SetLowLevelHeapFailing(false);
    EXPECT_TRUE(allocator.Contains(q)) << "the old block is still owned";
    EXPECT_TRUE(Holds(q, 100, 3));
    EXPECT_EQ(allocator.GetRequestedBytes(), 50000u);
    EXPECT_EQ(allocator.GetLiveAllocationCount(), 1);

    // Shrinking keeps as many leading bytes as the new size holds, here 20.
    char* r = static_cast<char*>(allocator.Reallocate(q, 20, 16));
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(Holds(r, 20, 3));
    allocator.Deallocate(r);
    EXPECT_EQ(allocator.GetLiveAllocationCount(), 0);
    EXPECT_EQ(allocator.GetOverheadBytes(), 0u);
}

TEST(NewLabelAllocator, OwnsOnlyWhatItHandedOut)
{
    IphoneNewLabelAllocator allocator("TEST_NEW");
    void* p = allocator.Allocate(40, 16);
    void* wide = allocator.Allocate(40, 128);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(wide, nullptr);
    EXPECT_TRUE(IsAligned(p, 16));
    EXPECT_TRUE(IsAligned(wide, 128));
    EXPECT_EQ(allocator.GetPtrSize(p), 40u);
    EXPECT_TRUE(allocator.Contains(p));
    EXPECT_FALSE(allocator.Contains(static_cast<char*>(p) + 16)) << "interior pointer";
    int local = 0;
    EXPECT_FALSE(allocator.Contains(&local));
    Fill(p, 40, 9);
    // The resize ends the life of p; from here on q is the block to free.
    void* q = allocator.Reallocate(p, 4000, 16);
    EXPECT_TRUE(Holds(q, 40, 9));
    allocator.Deallocate(q);
    allocator.Deallocate(wide);
    // The freed pointer serves only as an address to look up and is not read through.
    EXPECT_FALSE(allocator.Contains(q));
    EXPECT_EQ(allocator.GetRegistryBytes(), 0u);
    EXPECT_EQ(allocator.GetRequestedBytes(), 0u) << "no statistics";
}

// Gives each test its own empty stack of 262144 bytes. The overflow allocator is shared with the
// rest of the process.
class StackAllocatorTest : public ::testing::Test
{
protected:
    StackAllocatorTest() : stack(262144, "TEST_STACK") {}
    BaseAllocator* Default() { return GetMemoryManager().GetAllocator(kMemTempOverflow); }
    StackAllocator stack;
};

TEST_F(StackAllocatorTest, FreedBelowTheTopIsPoppedWithIt)
{
    void* a = stack.Allocate(100, 16);
    void* b = stack.Allocate(200, 16);
    ASSERT_TRUE(stack.InBlock(a));
    ASSERT_TRUE(stack.InBlock(b));
    EXPECT_LT(a, b);
    EXPECT_TRUE(IsAligned(a, 16));
    EXPECT_EQ(stack.GetRequestedBytes(), 300u);
    // The block lies below b, so its space cannot be given back yet, but the requested count drops
    // from 300 to 200 at once.
    stack.Deallocate(a);
    EXPECT_EQ(stack.GetTop(), b) << "A is only marked";
    EXPECT_EQ(stack.GetRequestedBytes(), 200u);
    // Popping continues downwards through blocks already marked as freed, so a goes together with
    // b.
    stack.Deallocate(b);
    EXPECT_EQ(stack.GetTop(), nullptr) << "freeing B pops both";
    EXPECT_EQ(stack.GetRequestedBytes(), 0u);
    EXPECT_EQ(stack.Allocate(100, 16), a) << "the next allocation starts at the block start again";
    EXPECT_EQ(stack.GetReservedBytes(), 262144u);
    EXPECT_EQ(stack.GetPeakRequestedBytes(), 300u);
}

TEST_F(StackAllocatorTest, OverflowGoesToTempOverflowUntilFreed)
{
    EXPECT_STREQ(Default()->GetName(), "ALLOC_DEFAULT");
    // Other code may hold memory in this allocator, so later checks compare with this value rather
    // than with 0.
    const size_t defaultBefore = Default()->GetRequestedBytes();
    void* inside = stack.Allocate(1000, 16);
    void* big = stack.Allocate(262144, 16);
    ASSERT_NE(big, nullptr);
    EXPECT_FALSE(stack.InBlock(big));
    // Strictly greater, because the outside block carries more than the 262144 requested bytes.
    EXPECT_GT(Default()->GetRequestedBytes(), defaultBefore + 262144);
    // Eight bytes would still fit the block, so the position above an outside allocation alone
    // decides this.
    void* small = stack.Allocate(8, 16);
    EXPECT_FALSE(stack.InBlock(small)) << "above an outside allocation everything goes outside";
    EXPECT_TRUE(stack.Contains(big));
    EXPECT_TRUE(stack.Contains(small));
    Fill(big, 262144, 1);

    // Resizing the lower outside allocation relinks the one above it.
    void* bigger = stack.Reallocate(big, 300000, 16);
    ASSERT_NE(bigger, nullptr);
    EXPECT_TRUE(Holds(bigger, 262144, 1));
    EXPECT_TRUE(stack.Contains(bigger));

    // Freed from the top down, after which the top is the block inside the stack again.
    stack.Deallocate(small);
    stack.Deallocate(bigger);
    EXPECT_EQ(stack.GetTop(), inside);
    EXPECT_EQ(Default()->GetRequestedBytes(), defaultBefore) << "overflow memory is returned";
    stack.Deallocate(inside);
}

TEST_F(StackAllocatorTest, ExactFitAndReallocation)
{
    // A request that would fill the rest exactly does not fit.
    const size_t header = (sizeof(StackAllocator::Header) + 15) & ~size_t(15);
    // The header size is rounded up to 16, so header and request together come to exactly 262144
    // bytes, and the stack still sends that outside.
    void* whole = stack.Allocate(262144 - header, 16);
    EXPECT_FALSE(stack.InBlock(whole));
    stack.Deallocate(whole);

    void* top = stack.Allocate(64, 16);
    Fill(top, 64, 5);
    EXPECT_EQ(stack.Reallocate(top, 4096, 16), top) << "the top grows in place";
    EXPECT_EQ(stack.GetPtrSize(top), 4096u);
    EXPECT_EQ(stack.GetRequestedBytes(), 4096u);
    void* above = stack.Allocate(32, 16);
    // Only the top block can grow in place. This one has a block above it, so the contents go to a
    // new block and the old space is merely marked.
    void* moved = stack.Reallocate(top, 8192, 16);
    EXPECT_NE(moved, top) << "not the top any more: moved";
    EXPECT_TRUE(Holds(moved, 64, 5));
    // The old 4096 bytes leave the count when the block moves: 32 + 8192 = 8224.
    EXPECT_EQ(stack.GetRequestedBytes(), 32u + 8192u);
    stack.Deallocate(moved);
    // Freeing this block also pops the marked space below it that the move left behind.
    stack.Deallocate(above);
    EXPECT_EQ(stack.GetTop(), nullptr);
    EXPECT_FALSE(stack.Contains(top)) << "an empty stack owns nothing";
}
