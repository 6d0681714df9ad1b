// Memory labels: what an allocation is for. Every allocation states one.
//
// 0..72 are the base labels, 73 separates them from the temporary labels
// 74..146 (base label k + 74, short-lived memory from the calling thread's
// stack allocator), 147 is the count and names no memory, and values above it
// are custom labels that only registered custom allocators serve.
#pragma once

#include <cstdint>

typedef int32_t MemoryLabel;

enum MemoryLabelBase : int32_t
{
#define DUZAD_MEMORY_LABEL(name) kMem##name,
#include "Runtime/Allocator/MemoryLabelList.h"
#undef DUZAD_MEMORY_LABEL
    kMemBaseLabelCount,
    kMemLabelSeperator = kMemBaseLabelCount,
    kMemFirstTempLabel,
};

enum MemoryLabelTemp : int32_t
{
    kMemTempPrevious = kMemFirstTempLabel - 1,
#define DUZAD_MEMORY_LABEL(name) kMem##name##Temp,
#include "Runtime/Allocator/MemoryLabelList.h"
#undef DUZAD_MEMORY_LABEL
    kMemLabelCount,
};

static_assert(kMemBaseLabelCount == 73 && kMemLabelSeperator == 73, "73 base labels");
static_assert(kMemDefaultTemp == 74 && kMemLabelCount == 147, "147 labels");
static_assert(kMemTempOverflow == 34 && kMemMemoryProfilerStringTemp == 113, "fixed label numbers");

inline bool IsTempLabel(MemoryLabel label)
{
    return label > kMemLabelSeperator && label < kMemLabelCount;
}

// The label's name; "Custom" above 146 (and for negative values).
const char* GetMemoryLabelName(MemoryLabel label);
