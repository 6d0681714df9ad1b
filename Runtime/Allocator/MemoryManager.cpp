/*
 * Routes labelled allocations to six allocators and reports failures the caller did not accept. A
 * label indexes a table filled in by the constructor; temporary labels go to the calling thread's
 * stack allocator, or to the default allocator while the thread has none. Frees and resizes try
 * the label's allocator first and then search by ownership, so a block's label need not lead to
 * its owner. A failure report is built in temporary memory or in a static fallback buffer, with a
 * per-thread flag that stops it from nesting.
 */
#include "Runtime/Allocator/MemoryManager.h"

#include "Runtime/Allocator/DuzadDefaultAllocator.h"
#include "Runtime/Allocator/IphoneNewLabelAllocator.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/TLSAllocator.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
typedef DuzadDefaultAllocator<LowLevelAllocator> DefaultAllocator;
typedef TLSAllocator<StackAllocator> TempAllocator;

// Rounds up to a multiple of 16: 1 gives 16, 16 stays 16 and 17 gives 32. Each piece taken from
// the static buffer thus starts on a 16-byte boundary.
constexpr size_t Round16(size_t n)
{
    return (n + 15) & ~size_t(15);
}

// Room for the manager and its six allocators, each rounded to 16 bytes.
constexpr size_t kStaticBufferSize = Round16(sizeof(MemoryManager)) + Round16(sizeof(TempAllocator)) +
                                     4 * Round16(sizeof(DefaultAllocator)) +
                                     Round16(sizeof(IphoneNewLabelAllocator));

alignas(16) unsigned char s_StaticBuffer[kStaticBufferSize];
size_t s_StaticBufferUsed = 0;
MemoryManager* s_MemoryManager = nullptr;

void* AllocateFromStaticBuffer(size_t size)
{
    const size_t rounded = Round16(size);
    if (s_StaticBufferUsed + rounded > kStaticBufferSize)
        return nullptr;
    void* p = s_StaticBuffer + s_StaticBufferUsed;
    s_StaticBufferUsed += rounded;
    return p;
}

template <class T, class... Args>
T* MakeStatic(Args... args)
{
    void* storage = AllocateFromStaticBuffer(sizeof(T));
    return storage != nullptr ? new (storage) T(args...) : nullptr;
}

// Set while the calling thread writes an out-of-memory report.
thread_local bool t_InOutOfMemoryReport = false;

// Holds the report when its own buffer cannot be had; one thread at a time.
Mutex* ReportFallbackLock()
{
    alignas(Mutex) static unsigned char storage[sizeof(Mutex)];
    // Placement new keeps the mutex off the heap, and since nothing destroys it, it stays usable
    // during program exit. The static pointer is initialised once even if several threads arrive
    // together.
    static Mutex* mutex = new (storage) Mutex();
    return mutex;
}
char s_ReportFallback[MemoryManager::kReportReserve];

void Append(char* buffer, size_t capacity, size_t& used, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void Append(char* buffer, size_t capacity, size_t& used, const char* format, ...)
{
    if (used + 1 >= capacity)
        return;
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf answers the length it wanted, not what it wrote, so the count is cut to fit. With
    // capacity 100 and 90 used, a 25-character text writes 9 characters and used becomes 99,
    // leaving the last byte for the terminator; further calls then do nothing.
    const int written = std::vsnprintf(buffer + used, capacity - used, format, arguments);
    va_end(arguments);
    if (written > 0)
        used += size_t(written) < capacity - used ? size_t(written) : capacity - used - 1;
}
} // namespace

MemoryManager& GetMemoryManager()
{
    // The pointer is set only after the constructor returns, so the constructor must not call back
    // into GetMemoryManager, even through an allocation. The check takes no lock: the first call
    // must be over before a second thread calls.
    if (s_MemoryManager == nullptr)
        s_MemoryManager = MakeStatic<MemoryManager>();
    return *s_MemoryManager;
}

MemoryManager::MemoryManager() : m_AllocatorCount(0)
{
    TempAllocator* temp = MakeStatic<TempAllocator>(static_cast<StackAllocator*>(nullptr), "ALLOC_TEMP_THREAD");
    BaseAllocator* defaultAllocator = MakeStatic<DefaultAllocator>("ALLOC_DEFAULT");
    BaseAllocator* newDelete = MakeStatic<IphoneNewLabelAllocator>("IOS new_delete");
    BaseAllocator* gameObject = MakeStatic<DefaultAllocator>("ALLOC_GAMEOBJECT");
    BaseAllocator* gfx = MakeStatic<DefaultAllocator>("ALLOC_GFX");
    BaseAllocator* profiler = MakeStatic<DefaultAllocator>("ALLOC_PROFILER");

    m_TempAllocator = temp;
    BaseAllocator* const ordered[] = {temp, defaultAllocator, newDelete, gameObject, gfx, profiler};
    for (BaseAllocator* allocator : ordered)
        m_Allocators[m_AllocatorCount++] = allocator;
    for (int i = m_AllocatorCount; i < 16; ++i)
        m_Allocators[i] = nullptr;

    for (int label = 0; label < kMemLabelCount; ++label)
    {
        BaseAllocator* allocator = defaultAllocator;
        switch (label)
        {
        case kMemNewDelete:
            allocator = newDelete;
            break;
        case kMemDynamicGeometry:
        case kMemVertexData:
        case kMemImmediateGeometry:
        case kMemGeometry:
        case kMemBatchedGeometry:
        case kMemTexture:
            allocator = gfx;
            break;
        case kMemBaseObject:
            allocator = gameObject;
            break;
        case kMemProfiler:
        case kMemMemoryProfiler:
        case kMemMemoryProfilerString:
            allocator = profiler;
            break;
        default:
            // Base labels not listed above stay with the default allocator. The separator and the
            // temporary labels get temp: kMemTexture goes to gfx, while its temporary counterpart,
            // 74 higher, goes to temp.
            if (label >= kMemLabelSeperator)
                allocator = temp;
            break;
        }
        m_LabelAllocators[label] = allocator;
    }
}

BaseAllocator* MemoryManager::GetAllocator(MemoryLabel label)
{
    if (label >= 0 && label < kMemLabelCount)
    {
        BaseAllocator* allocator = m_LabelAllocators[label];
        if (allocator != m_TempAllocator)
            return allocator;
        // Temporary memory on a thread without a stack allocator comes from
        // the default allocator.
        if (m_TempAllocator->GetReservedBytes() != 0)
            return m_TempAllocator;
        return m_LabelAllocators[kMemDefault];
    }
    // No custom allocators are registered in this system.
    return nullptr;
}

void* MemoryManager::Allocate(size_t size, size_t align, MemoryLabel label, int options, const char* file, int line)
{
    if (size == 0)
        return nullptr;
    BaseAllocator* allocator = GetAllocator(label);
    void* p = allocator != nullptr ? allocator->Allocate(size, align) : nullptr;
    if (p == nullptr && !(options & kAllocateOptionReturnNullIfOutOfMemory))
        OutOfMemoryError(size, align, label, line, file);
    return p;
}

void* MemoryManager::Reallocate(void* p, size_t size, size_t align, MemoryLabel label, int options, const char* file,
                                int line)
{
    BaseAllocator* allocator = GetAllocator(label);
    // Only the owner knows the bookkeeping in front of p, so when the label's allocator does not
    // hold it, the owner found by search does the resize instead.
    if (p != nullptr && (allocator == nullptr || !allocator->Contains(p)))
    {
        allocator = FindAllocatorContaining(p);
        if (allocator == nullptr)
        {
            // Memory from the C heap that came here by mistake: the C heap
            // resizes it, so the caller's block is neither lost nor leaked.
            ReportNotOwned(p);
            return std::realloc(p, size);
        }
    }
    void* result = nullptr;
    // A null p goes straight to the label's allocator. Size 0 skips the call: the result is null
    // without a report, and p is not freed.
    if (allocator != nullptr && size != 0)
        result = allocator->Reallocate(p, size, align);
    if (result == nullptr && size != 0 && !(options & kAllocateOptionReturnNullIfOutOfMemory))
        OutOfMemoryError(size, align, label, line, file);
    return result;
}

void MemoryManager::Deallocate(void* p, MemoryLabel label)
{
    if (p == nullptr)
        return;
    BaseAllocator* allocator = GetAllocator(label);
    // Asking Contains first covers a temporary block allocated before ThreadInitialize and freed
    // after it: the label now leads to the stack allocator, but the default allocator owns the
    // block, and the search finds it.
    if (allocator != nullptr && allocator->Contains(p))
        allocator->Deallocate(p);
    else
        Deallocate(p);
}

void MemoryManager::Deallocate(void* p)
{
    if (p == nullptr)
        return;
    BaseAllocator* allocator = FindAllocatorContaining(p);
    if (allocator != nullptr)
    {
        allocator->Deallocate(p);
        return;
    }
    // Not ours: it can only have come from the C heap, which frees it.
    ReportNotOwned(p);
    std::free(p);
}

BaseAllocator* MemoryManager::FindAllocatorContaining(const void* p)
{
    for (int i = 0; i < m_AllocatorCount; ++i)
        if (m_Allocators[i] != nullptr && m_Allocators[i]->Contains(p))
            return m_Allocators[i];
    return nullptr;
}

void MemoryManager::ReportNotOwned(const void* p)
{
    char text[96];
    std::snprintf(text, sizeof text, "pointer not owned by any allocator: %p", p);
    LogMessage(text, 0, __FILE__, __LINE__, kLogModeFatal, 0, 0);
}

void MemoryManager::ThreadInitialize(size_t blockSize)
{
    TempAllocator* temp = static_cast<TempAllocator*>(m_TempAllocator);
    // Reserved bytes other than 0 mean that this thread already has its stack, so a second call
    // changes nothing and its blockSize is ignored.
    if (temp->GetReservedBytes() != 0)
        return;
    StackAllocator* stack = new StackAllocator(blockSize, "ALLOC_TEMP_THREAD");
    if (stack == nullptr)
        return;
    temp->SetThreadAllocator(stack);
}

void MemoryManager::ThreadCleanup()
{
    TempAllocator* temp = static_cast<TempAllocator*>(m_TempAllocator);
    StackAllocator* stack = temp->GetThreadAllocator();
    if (stack == nullptr)
        return;
    // Detached before the delete, so that temporary labels used meanwhile go to the default
    // allocator and not to a stack being destroyed.
    temp->SetThreadAllocator(nullptr);
    delete stack;
}

void MemoryManager::FrameMaintenance()
{
    // The thread's temporary memory is only looked at; nothing changes.
    (void)m_TempAllocator->GetRequestedBytes();
}

void MemoryManager::AppendMemoryOverview(char* buffer, size_t capacity, size_t& used, MemoryLabel label)
{
    Append(buffer, capacity, used, "Memory overview\n\n");
    BaseAllocator* served = GetAllocator(label);
    for (int i = 0; i < m_AllocatorCount; ++i)
    {
        BaseAllocator* allocator = m_Allocators[i];
        if (allocator == nullptr)
            continue;
        Append(buffer, capacity, used, "\n[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", allocator->GetName(),
               allocator->GetRequestedBytes(), allocator->GetPeakRequestedBytes(), allocator->GetReservedBytes());
        if (allocator != served)
            continue;
        // Zeroed because the base class versions of the two calls write nothing; such an allocator
        // gets the heading without rows.
        int freeCounts[30] = {};
        int usedCounts[30] = {};
        allocator->GetFreeBlockCounts(freeCounts, 30);
        allocator->GetUsedBlockCounts(usedCounts, 30);
        Append(buffer, capacity, used, "%-15s|%10s|%10s|\n", "Size", "Num Used", "Num Free");
        // For j = 4 the row covers 1 << 4 = 16 to (2 << 4) - 1 = 31 bytes. Classes with no blocks
        // are left out.
        for (int j = 0; j < 29; ++j)
            if (usedCounts[j] != 0 || freeCounts[j] != 0)
                Append(buffer, capacity, used, "%7u-%-7u|%10u|%10u|\n", 1u << j, (2u << j) - 1, unsigned(usedCounts[j]),
                       unsigned(freeCounts[j]));
    }
}

void MemoryManager::GetMemoryOverview(std::string& text, MemoryLabel label)
{
    // Text beyond 4095 characters is cut off. The string grows after the figures are read, so its
    // own memory does not show in them.
    char buffer[4096];
    size_t used = 0;
    AppendMemoryOverview(buffer, sizeof buffer, used, label);
    text.append(buffer, used);
}

void MemoryManager::OutOfMemoryError(size_t size, size_t align, MemoryLabel label, int line, const char* file)
{
    if (file == nullptr)
        file = "";
    // The Allocate call below reports its own failure through this method. That nested call prints
    // the short text and returns, Allocate gives null, and the outer call goes on with the
    // fallback buffer.
    if (t_InOutOfMemoryReport)
    {
        // Building the report failed as well: a short report that needs no
        // memory, then give up on this one.
        static const char kNested[] = "Could not allocate memory: System out of memory!\n"
                                      "(while reporting an earlier failure)\n";
        PrintConsole("%s", kNested);
        return;
    }
    t_InOutOfMemoryReport = true;

    // The report's own storage is temporary memory, so on a thread with a
    // stack allocator it does not touch the exhausted heap.
    char* buffer = static_cast<char*>(Allocate(kReportReserve, 16, kMemMemoryProfilerStringTemp, 0, __FILE__, __LINE__));
    const bool fallback = buffer == nullptr;
    if (fallback)
    {
        // The lock is held until the report has been printed and logged, because all threads share
        // this buffer.
        ReportFallbackLock()->Lock();
        buffer = s_ReportFallback;
    }

    size_t used = 0;
    Append(buffer, kReportReserve, used, "Could not allocate memory: System out of memory!\n");
    Append(buffer, kReportReserve, used, "Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n", size,
           int(align), GetMemoryLabelName(label));
    Append(buffer, kReportReserve, used, "Allocation happend at: Line:%d in %s\n", line, file);
    AppendMemoryOverview(buffer, kReportReserve, used, label);
    // Append keeps used at or below kReportReserve - 1, so the terminator fits.
    buffer[used] = '\0';

    PrintConsole("%s", buffer);
    LogMessage(buffer, 0, __FILE__, __LINE__, kLogModeFatal, 0, 0);

    if (fallback)
        ReportFallbackLock()->Unlock();
    else
        Deallocate(buffer, kMemMemoryProfilerStringTemp);
    // Cleared last, so that a failure while printing, logging or freeing still takes the short
    // path.
    t_InOutOfMemoryReport = false;
}

void* MallocWithLabel(size_t size, MemoryLabel label, const char* file, int line)
{
    return GetMemoryManager().Allocate(size, 16, label, 0, file, line);
}

void* MallocAlignedWithLabel(size_t size, size_t align, MemoryLabel label, int options, const char* file, int line)
{
    return GetMemoryManager().Allocate(size, align, label, options, file, line);
}

void* ReallocWithLabel(void* p, size_t size, size_t align, MemoryLabel label, int options, const char* file, int line)
{
    return GetMemoryManager().Reallocate(p, size, align, label, options, file, line);
}

// Accepts null. A label that does not lead to the owner costs a search, but the block is still
// freed by its owner.
void FreeWithLabel(void* p, MemoryLabel label)
{
    GetMemoryManager().Deallocate(p, label);
}

void FreeWithLabel(void* p, MemoryLabel label, const char* file, int line)
{
    GetMemoryManager().Deallocate(p, label);
}
