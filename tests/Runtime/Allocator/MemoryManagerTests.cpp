/*
 * Tests the memory manager: how labels map to names and allocators, how a pointer finds its owner
 * when the label is wrong, and what is written when memory runs out. Temporary labels depend on
 * the calling thread, so those tests run on a fresh thread and pair ThreadInitialize with
 * ThreadCleanup. Reports are read through ConsoleCapture, and heap failure is switched on for a
 * scope only. Where shared allocators are counted, the tests compare with a value read beforehand.
 */
#include "tests/support/engine/ConsoleCapture.h"

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Runs body on a fresh thread, which starts without a stack allocator.
template <class F>
void OnFreshThread(F body)
{
    // Joining before returning lets the body capture the caller's locals by reference.
    std::thread(body).join();
}

// Splits at line feeds and keeps empty lines. Text after the last line feed is dropped: "a\nb"
// gives only "a".
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start))
    {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Heap failure switched on for the scope.
struct FailingHeap
{
    // The destructor turns the heap back on even when a failed assertion leaves the scope early.
    FailingHeap() { SetLowLevelHeapFailing(true); }
    ~FailingHeap() { SetLowLevelHeapFailing(false); }
};

// Serves both the lookup by index and the out-of-memory report, which must list the allocators in
// this same order.
const char* const kAllocatorOrder[] = {"ALLOC_TEMP_THREAD", "ALLOC_DEFAULT", "IOS new_delete",
                                       "ALLOC_GAMEOBJECT",  "ALLOC_GFX",     "ALLOC_PROFILER"};
} // namespace

TEST(MemoryLabels, NamesFollowTheFixedTable)
{
    struct Row
    {
        MemoryLabel label;
        const char* name;
    };
    // A temporary label is its ordinary label plus 74: 0 gives 74 and 72 gives 146. Label 73
    // separates the two halves, and numbers outside the table, negative ones included, are named
    // "Custom".
    const Row rows[] = {{0, "Default"},         {2, "NewDelete"},          {11, "Texture"},
                        {34, "TempOverflow"},   {72, "PS3RSXBuffers"},     {73, "MemLabelSeperator"},
                        {74, "DefaultTemp"},    {113, "MemoryProfilerStringTemp"},
                        {146, "PS3RSXBuffersTemp"}, {147, "Custom"},       {200, "Custom"},
                        {-1, "Custom"}};
    for (const Row& row : rows)
        EXPECT_STREQ(GetMemoryLabelName(row.label), row.name) << "label " << row.label;
}

TEST(MemoryManager, LabelsMapToTheirAllocators)
{
    MemoryManager& manager = GetMemoryManager();
    // Stops here if the count is wrong, because the loop below asks for six allocators by index.
    ASSERT_EQ(manager.GetAllocatorCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(manager.GetAllocatorAt(i)->GetName(), kAllocatorOrder[i]) << "index " << i;

    struct Row
    {
        MemoryLabel label;
        const char* allocator;
    };
    // Neighbouring labels can differ: 9 and 11 go to the graphics allocator, but 10 between them
    // goes to the default one.
    const Row rows[] = {{0, "ALLOC_DEFAULT"},   {1, "ALLOC_DEFAULT"},    {2, "IOS new_delete"},
                        {5, "ALLOC_GFX"},       {9, "ALLOC_GFX"},        {10, "ALLOC_DEFAULT"},
                        {11, "ALLOC_GFX"},      {29, "ALLOC_GAMEOBJECT"}, {37, "ALLOC_PROFILER"},
                        {39, "ALLOC_PROFILER"}, {40, "ALLOC_DEFAULT"},   {72, "ALLOC_DEFAULT"}};
    for (const Row& row : rows)
        EXPECT_STREQ(manager.GetAllocator(row.label)->GetName(), row.allocator) << "label " << row.label;
    // Numbers past the last named label, 146, have no allocator, so callers of GetAllocator must
    // expect null.
    EXPECT_EQ(manager.GetAllocator(147), nullptr);
    EXPECT_EQ(manager.GetAllocator(150), nullptr);

    // A fresh thread shows all three states of the temporary labels: served by the default
    // allocator before ThreadInitialize, by the thread's stack after it, and by the default again
    // after ThreadCleanup.
    OnFreshThread([&] {
        EXPECT_STREQ(manager.GetAllocator(kMemDefaultTemp)->GetName(), "ALLOC_DEFAULT")
            << "no stack allocator yet";
        manager.ThreadInitialize(MemoryManager::kThreadTempSize);
        EXPECT_STREQ(manager.GetAllocator(kMemDefaultTemp)->GetName(), "ALLOC_TEMP_THREAD");
        EXPECT_STREQ(manager.GetAllocator(146)->GetName(), "ALLOC_TEMP_THREAD");
        manager.ThreadCleanup();
        EXPECT_STREQ(manager.GetAllocator(kMemDefaultTemp)->GetName(), "ALLOC_DEFAULT");
    });
}

TEST(MemoryManager, GlobalNewOfZeroBytesIsDistinctAndAligned)
{
    MemoryManager& manager = GetMemoryManager();
    // C++ requires a distinct non-null pointer even for zero bytes.
    void* a = ::operator new(0);
    void* b = ::operator new[](0);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
    BaseAllocator* newDelete = manager.GetAllocator(kMemNewDelete);
    EXPECT_TRUE(newDelete->Contains(a));
    // A request for zero bytes is served as one of 4, which is what makes a real block with its
    // own address possible.
    EXPECT_EQ(newDelete->GetPtrSize(a), 4u);
    ::operator delete(a);
    ::operator delete[](b);
    EXPECT_FALSE(newDelete->Contains(a));

    struct alignas(64) Wide
    {
        char bytes[64];
    };
    // An alignment of 64 is above the usual one for new, so this goes through the operator new and
    // delete forms that take an alignment.
    Wide* wide = new Wide;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % 64, 0u);
    delete wide;
}

TEST(MemoryManager, FreeingUnderAnotherLabelFindsTheOwner)
{
    MemoryManager& manager = GetMemoryManager();
    BaseAllocator* defaultAllocator = manager.GetAllocator(kMemDefault);
    const int live = defaultAllocator->GetLiveAllocationCount();
    void* p = MallocWithLabel(64, kMemDefault, __FILE__, __LINE__);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(manager.FindAllocatorContaining(p), defaultAllocator);
    // The label names an allocator that does not own the block; the manager must look for the real
    // owner instead of trusting the label.
    manager.Deallocate(p, kMemNewDelete);
    EXPECT_FALSE(defaultAllocator->Contains(p));
    EXPECT_EQ(defaultAllocator->GetLiveAllocationCount(), live);

    // Reallocating under another label also goes to the owner.
    void* q = MallocWithLabel(16, kMemTexture, __FILE__, __LINE__);
    // 15 characters and the terminating zero make 16 bytes, so the block is full and can be
    // compared as a string after the resize.
    std::memcpy(q, "texture bytes!!", 16);
    // The block stays with the texture label's allocator although the call names the default
    // label, so it is freed under the texture label below.
    void* r = ReallocWithLabel(q, 4096, 16, kMemDefault, 0, __FILE__, __LINE__);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(manager.GetAllocator(kMemTexture)->Contains(r));
    EXPECT_STREQ(static_cast<char*>(r), "texture bytes!!");
    FreeWithLabel(r, kMemTexture);
    // Unlike the global new, a zero-byte request to the manager gives null.
    EXPECT_EQ(manager.Allocate(0, 16, kMemDefault), nullptr);
}

TEST(MemoryManager, ForeignPointersAreReportedAndHandedToTheCHeap)
{
    ConsoleCapture console;
    MemoryManager& manager = GetMemoryManager();
    // Blocks this large come from their own mapping, so the C heap's count of
    // mapped bytes shows whether a block was freed. (A sanitizer's heap does
    // not keep that count; the leak checker sees a lost block there instead.)
    const size_t kLarge = size_t(4) << 20;
    // Other blocks may already be mapped, so later readings are compared with this one.
    const size_t mappedBefore = mallinfo2().hblkhd;
    char* foreign = static_cast<char*>(std::malloc(kLarge));
    ASSERT_NE(foreign, nullptr);
    const bool countsMappings = mallinfo2().hblkhd >= mappedBefore + kLarge;
    std::memset(foreign, 0x5a, kLarge);

    // The old pointer is no longer valid after this call, and the resize alone must write one
    // report.
    char* grown = static_cast<char*>(manager.Reallocate(foreign, 2 * kLarge, 16, kMemDefault));
    ASSERT_NE(grown, nullptr) << "resized by the C heap, not lost";
    EXPECT_EQ(console.Count("pointer not owned by any allocator"), 1);
    EXPECT_EQ(grown[0], 0x5a);
    // The last byte of the old size shows that the whole block was carried over, not just its
    // beginning.
    EXPECT_EQ(grown[kLarge - 1], 0x5a) << "the contents move with the block";
    EXPECT_EQ(manager.FindAllocatorContaining(grown), nullptr) << "still the C heap's";

    manager.Deallocate(grown, kMemDefault);
    EXPECT_EQ(console.Count("pointer not owned by any allocator"), 2);
    if (countsMappings)
        EXPECT_LT(mallinfo2().hblkhd, mappedBefore + kLarge) << "freed, not leaked";

    void* small = std::malloc(32);
    manager.Deallocate(small);
    EXPECT_EQ(console.Count("pointer not owned by any allocator"), 3) << "the label-free form as well";
    EXPECT_EQ(manager.Reallocate(nullptr, 0, 16, kMemDefault), nullptr);
}

TEST(MemoryManager, OutOfMemoryReportNamesLabelAndAllocators)
{
    OnFreshThread([] {
        MemoryManager& manager = GetMemoryManager();
        // The stack allocator is set up before the heap fails, so the report can get its temporary
        // memory from it.
        manager.ThreadInitialize(MemoryManager::kMainThreadTempSize);
        ConsoleCapture console;
        {
            FailingHeap failing;
            EXPECT_EQ(MallocAlignedWithLabel(100, 16, kMemTexture, 0, "Texture.cpp", 77), nullptr);
        }
        const std::vector<std::string> lines = Lines(console.Text());
        // Guards the fixed indexes used below.
        ASSERT_GE(lines.size(), 20u);
        EXPECT_EQ(lines[0], "Could not allocate memory: System out of memory!");
        EXPECT_EQ(lines[1], "Trying to allocate: 100B with 16 alignment. MemoryLabel: Texture");
        EXPECT_EQ(lines[2], "Allocation happend at: Line:77 in Texture.cpp");
        EXPECT_EQ(lines[3], "Memory overview");
        // The printed copy comes first; the logged copy repeats it.
        size_t line = 4;
        int headings = 0;
        // The position only moves forward, so the allocators must appear in the listed order as
        // well as be present.
        for (const char* name : kAllocatorOrder)
        {
            // Searching backwards from position 0 can match only at the start of the line, so this
            // skips lines that do not begin an allocator entry.
            while (line < lines.size() && lines[line].rfind("[ ", 0) != 0)
            {
                headings += lines[line].find("Num Used") != std::string::npos;
                ++line;
            }
            ASSERT_LT(line, lines.size());
            EXPECT_EQ(lines[line].rfind(std::string("[ ") + name + " ] used: ", 0), 0u) << lines[line];
            // The texture label is served by this allocator, so the table of block sizes must
            // follow its entry.
            if (std::string(name) == "ALLOC_GFX")
            {
                EXPECT_EQ(lines[line + 1], "Size           |  Num Used|  Num Free|");
            }
            ++line;
        }
        // The walk ends at the last allocator of the first copy, so it sees one table; the count
        // over the whole text below sees both copies.
        EXPECT_EQ(headings, 1) << "only the serving allocator gets the table";
        EXPECT_EQ(console.Count("Size           |  Num Used|  Num Free|"), 2) << "printed and logged";

        console.Clear();
        // Label 200 has no allocator, so the call fails and reports although the heap works, and
        // no allocator gets a table.
        EXPECT_EQ(manager.Allocate(100, 16, 200, 0, "Custom.cpp", 5), nullptr);
        EXPECT_EQ(console.Count("MemoryLabel: Custom\n"), 2);
        EXPECT_EQ(console.Count("Num Used"), 0);

        console.Clear();
        {
            FailingHeap failing;
            // With this option the caller handles the null itself and nothing may be written, for
            // a failing heap as for an oversized request.
            EXPECT_EQ(manager.Allocate(100, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory), nullptr);
        }
        EXPECT_EQ(manager.Allocate(size_t(1) << 31, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory),
                  nullptr)
            << "sizes above 2^31 - 1 are refused";
        EXPECT_EQ(console.Text(), "");
        manager.ThreadCleanup();
    });
}

TEST(MemoryManager, FailureWhileReportingEnds)
{
    OnFreshThread([] {
        // No stack allocator: the report's own buffer comes from the failing
        // heap too.
        ConsoleCapture console;
        {
            FailingHeap failing;
            EXPECT_EQ(MallocAlignedWithLabel(100, 16, kMemTexture, 0, "Texture.cpp", 77), nullptr);
        }
        // The report's own failed allocation adds one short note instead of starting another full
        // report, which could otherwise go on without end.
        EXPECT_EQ(console.Count("(while reporting an earlier failure)"), 1);
        EXPECT_EQ(console.Count("MemoryLabel: Texture\n"), 2) << "the full report is still written";
        void* after = MallocWithLabel(8, kMemDefault, __FILE__, __LINE__);
        EXPECT_NE(after, nullptr) << "allocation works again once the heap does";
        FreeWithLabel(after, kMemDefault);
    });
}

TEST(MemoryManager, TempThreadLineShowsTheCallingThread)
{
    OnFreshThread([] {
        MemoryManager& manager = GetMemoryManager();
        manager.ThreadInitialize(MemoryManager::kMainThreadTempSize);
        void* p = MallocWithLabel(1000, kMemDefaultTemp, __FILE__, __LINE__);
        std::string overview;
        manager.GetMemoryOverview(overview, kMemDefault);
        // Exactly 1000 bytes are in use and the peak still reads 0B. The reserved 262144 bytes are
        // the size given to ThreadInitialize.
        EXPECT_NE(overview.find("\n[ ALLOC_TEMP_THREAD ] used: 1000B | peak: 0B | reserved: 262144B \n"),
                  std::string::npos)
            << overview;
        // Runs while p is still allocated, so it must leave a live temporary block in place until
        // it is freed on the next line.
        manager.FrameMaintenance();
        FreeWithLabel(p, kMemDefaultTemp);
        manager.ThreadCleanup();
    });
}

TEST(MemoryManager, RunThreadsHaveTheirOwnStackAllocator)
{
    Thread thread;
    // Lives in the test's own stack frame and is filled by the other thread, so it may be read
    // only after WaitForExit.
    struct Seen
    {
        size_t reserved = 0;
        bool tempFromStack = false;
    } seen;
    thread.Run(
        [](void* data) -> int32_t {
            Seen* s = static_cast<Seen*>(data);
            // The thread function never calls ThreadInitialize; a thread started through Run must
            // already have its stack allocator here.
            BaseAllocator* temp = GetMemoryManager().GetAllocator(kMemDefaultTemp);
            s->reserved = temp->GetReservedBytes();
            void* p = MallocWithLabel(64, kMemDefaultTemp, __FILE__, __LINE__);
            // Asks for the owner by address, which shows that the block really came from the stack
            // and did not overflow elsewhere.
            s->tempFromStack = GetMemoryManager().FindAllocatorContaining(p) == temp;
            FreeWithLabel(p, kMemDefaultTemp);
            return 0;
        },
        &seen, 0, -1);
    thread.WaitForExit(false);
    EXPECT_EQ(seen.reserved, MemoryManager::kThreadTempSize);
    EXPECT_TRUE(seen.tempFromStack);
}
