// The process-wide memory manager. Every allocation states a MemoryLabel; the
// manager picks the allocator that serves it and turns a failure into an
// out-of-memory report (console and log, mode 0x8011) unless the caller set
// options bit 0 (failure accepted). Nothing throws and nothing is retried.
//
// The six allocators, in search order: 0 "ALLOC_TEMP_THREAD" (the calling
// thread's stack allocator), 1 "ALLOC_DEFAULT", 2 "IOS new_delete" (global new
// and delete), 3 "ALLOC_GAMEOBJECT", 4 "ALLOC_GFX", 5 "ALLOC_PROFILER". They
// and the manager live in a static buffer and are never destroyed. The tables
// are written once during static initialisation and only read afterwards, so
// the manager takes no lock; each allocator guards its own state.
//
// A pointer that no allocator owns is never handed to the C heap: freeing or
// resizing it is reported ("pointer not owned by any allocator") and it is
// left alone.
#pragma once

#include "Runtime/Allocator/MemoryLabels.h"

#include <cstddef>
#include <string>

class BaseAllocator;
class StackAllocator;

enum AllocateOptions
{
    kAllocateOptionNone = 0,
    kAllocateOptionReturnNullIfOutOfMemory = 1,
};

class MemoryManager
{
public:
    MemoryManager();

    // The allocator that serves label; null for 147 and unserved custom labels.
    BaseAllocator* GetAllocator(MemoryLabel label);
    // Size 0 gives null without a report.
    void* Allocate(size_t size, size_t align, MemoryLabel label, int options = 0, const char* file = nullptr,
                   int line = 0);
    void* Reallocate(void* p, size_t size, size_t align, MemoryLabel label, int options = 0,
                     const char* file = nullptr, int line = 0);
    // Frees through the label's allocator when it owns p, else through the
    // one that does (found by search).
    void Deallocate(void* p, MemoryLabel label);
    void Deallocate(void* p);
    BaseAllocator* FindAllocatorContaining(const void* p);

    // Gives the calling thread a stack allocator of blockSize bytes unless it
    // has one; ThreadCleanup destroys it again.
    void ThreadInitialize(size_t blockSize);
    void ThreadCleanup();
    void FrameMaintenance();

    // Appends the overview of every allocator, with the block-count table of
    // the allocator that serves label.
    void GetMemoryOverview(std::string& text, MemoryLabel label);

    int GetAllocatorCount() const { return m_AllocatorCount; }
    BaseAllocator* GetAllocatorAt(int index) const { return m_Allocators[index]; }

    static constexpr size_t kMainThreadTempSize = 262144;
    static constexpr size_t kThreadTempSize = 131072;
    static constexpr size_t kReportReserve = 30720;

private:
    void OutOfMemoryError(size_t size, size_t align, MemoryLabel label, int line, const char* file);
    // The overview into a fixed buffer: appends at used, never beyond capacity.
    void AppendMemoryOverview(char* buffer, size_t capacity, size_t& used, MemoryLabel label);
    void ReportNotOwned(const void* p);

    BaseAllocator* m_TempAllocator;
    BaseAllocator* m_Allocators[16];
    int m_AllocatorCount;
    BaseAllocator* m_LabelAllocators[kMemLabelCount];
};

MemoryManager& GetMemoryManager();

void* MallocWithLabel(size_t size, MemoryLabel label, const char* file, int line);
void* MallocAlignedWithLabel(size_t size, size_t align, MemoryLabel label, int options, const char* file, int line);
void* ReallocWithLabel(void* p, size_t size, size_t align, MemoryLabel label, int options, const char* file,
                       int line);
void FreeWithLabel(void* p, MemoryLabel label);
void FreeWithLabel(void* p, MemoryLabel label, const char* file, int line);

#define DUZAD_MALLOC(label, size) MallocWithLabel((size), (label), __FILE__, __LINE__)
#define DUZAD_FREE(label, p) FreeWithLabel((p), (label))
