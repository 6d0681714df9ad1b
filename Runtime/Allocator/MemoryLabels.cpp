/*
 * Maps a label to its name by expanding the label list twice around the separator, in enum order,
 * so that the label is the index.
 */
#include "Runtime/Allocator/MemoryLabels.h"

namespace
{
const char* const kLabelNames[kMemLabelCount] = {
#define DUZAD_MEMORY_LABEL(name) #name,
#include "Runtime/Allocator/MemoryLabelList.h"
#undef DUZAD_MEMORY_LABEL
    "MemLabelSeperator",
#define DUZAD_MEMORY_LABEL(name) #name "Temp",
#include "Runtime/Allocator/MemoryLabelList.h"
#undef DUZAD_MEMORY_LABEL
};
} // namespace

const char* GetMemoryLabelName(MemoryLabel label)
{
    if (label < 0 || label >= kMemLabelCount)
        return "Custom";
    return kLabelNames[label];
}
