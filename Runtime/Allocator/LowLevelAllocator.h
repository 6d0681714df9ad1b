// The system heap with a 16-byte prefix that records the block's length.
//
// SetLowLevelHeapFailing(true) makes every call fail as an exhausted heap
// would, so that out-of-memory paths can be tested without exhausting memory.
#pragma once

#include <cstddef>

struct LowLevelAllocator
{
    static const size_t kPrefix = 16;
    static void* Malloc(size_t n);
    static void* Calloc(size_t count, size_t size);
    static void* Realloc(void* p, size_t n);
    static void Free(void* p);
};

void SetLowLevelHeapFailing(bool failing);
bool IsLowLevelHeapFailing();
