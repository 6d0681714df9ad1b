// Fixed-size blocks carved from larger "bubbles" of memory.
//
// Freed blocks go to the head of a free list and are reused first; a new
// bubble's blocks are chained in address order. Callers pass sizeof their node
// as the block size (at least 4; smaller sizes are raised to 4). Internally a
// block is at least pointer-sized, since a free block holds the link to the
// next one. A pool belongs to one thread at a time.
#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>

class MemoryPool
{
public:
    // threadCheck and name are accepted for the callers' sake and not used.
    MemoryPool(bool threadCheck, const char* name, int blockSize, int bubbleSize, MemoryLabel label);
    ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    // A block of at least size bytes (at most the block size), or null.
    void* Allocate(size_t size);
    void* Allocate() { return Allocate(size_t(m_BlockSize)); }
    void Deallocate(void* block);
    // Frees every bubble; every block handed out becomes invalid.
    void DeallocateAll();

    int GetBlockSize() const { return m_BlockSize; }
    int GetBlocksPerBubble() const { return m_BlocksPerBubble; }
    int GetBubbleCount() const { return int(m_Bubbles.size()); }

private:
    bool AddBubble();

    int m_BlockSize;
    int m_BubbleSize;
    int m_BlocksPerBubble;
    size_t m_Stride; // bytes between blocks
    dynamic_array<void*> m_Bubbles;
    void* m_FreeList;
    bool m_MayGrow;
    MemoryLabel m_Label;
};
