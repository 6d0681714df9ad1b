/*
 * Wraps the C heap so that the pointer handed out lies 16 bytes past the real block, and checks
 * the failing switch before each allocation or resize. Free ignores the switch, so memory can
 * still be given back.
 */
#include "Runtime/Allocator/LowLevelAllocator.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
std::atomic<bool> s_Failing{false};

void* Finish(void* block, size_t n)
{
    if (block == nullptr)
        return nullptr;
    *static_cast<uint32_t*>(block) = uint32_t(n);
    return static_cast<char*>(block) + LowLevelAllocator::kPrefix;
}
} // namespace

void SetLowLevelHeapFailing(bool failing)
{
    s_Failing.store(failing);
}

bool IsLowLevelHeapFailing()
{
    return s_Failing.load(std::memory_order_relaxed);
}

void* LowLevelAllocator::Malloc(size_t n)
{
    if (IsLowLevelHeapFailing() || n > SIZE_MAX - kPrefix)
        return nullptr;
    return Finish(std::malloc(n + kPrefix), n);
}

void* LowLevelAllocator::Calloc(size_t count, size_t size)
{
    // The division keeps count * size + 16 from overflowing; size 0 is tested first to avoid
    // dividing by zero.
    if (IsLowLevelHeapFailing() || (size != 0 && count > (SIZE_MAX - kPrefix) / size))
        return nullptr;
    return Finish(std::calloc(1, count * size + kPrefix), count * size);
}

void* LowLevelAllocator::Realloc(void* p, size_t n)
{
    if (IsLowLevelHeapFailing() || n > SIZE_MAX - kPrefix)
        return nullptr;
    void* block = p != nullptr ? static_cast<char*>(p) - kPrefix : nullptr;
    // A null block makes realloc act as malloc.
    return Finish(std::realloc(block, n + kPrefix), n);
}

void LowLevelAllocator::Free(void* p)
{
    if (p != nullptr)
        std::free(static_cast<char*>(p) - kPrefix);
}
