/*
 * Hands out fixed-size blocks from a free list whose links are stored in the free blocks
 * themselves. Allocate pops the head and calls AddBubble when the list is empty; Deallocate pushes
 * a block back. Bubbles go back to the memory manager only through DeallocateAll, which the
 * destructor also runs.
 */
#include "Runtime/Utilities/MemoryPool.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/Log.h"

#include <cstdio>
#include <cstring>

namespace
{
void* NextOf(void* block)
{
    void* next;
    std::memcpy(&next, block, sizeof next);
    return next;
}

void SetNext(void* block, void* next)
{
    std::memcpy(block, &next, sizeof next);
}
} // namespace

MemoryPool::MemoryPool(bool threadCheck, const char* name, int blockSize, int bubbleSize, MemoryLabel label)
    : m_BlockSize(blockSize < 4 ? 4 : blockSize), m_BubbleSize(bubbleSize), m_BlocksPerBubble(0), m_Stride(0),
      m_Bubbles(label), m_FreeList(nullptr), m_MayGrow(true), m_Label(label)
{
    // Keep every block pointer-aligned and large enough for the free-list link.
    m_Stride = (size_t(m_BlockSize) + sizeof(void*) - 1) & ~(sizeof(void*) - 1);
    // Only whole blocks count: with 8-byte pointers, block size 20 gives stride 24, and a
    // 4096-byte bubble holds 170 blocks. A bubble smaller than one stride gives 0, and Allocate
    // then returns null.
    m_BlocksPerBubble = bubbleSize > 0 ? int(size_t(bubbleSize) / m_Stride) : 0;
}

MemoryPool::~MemoryPool()
{
    DeallocateAll();
    m_Bubbles.clear_dealloc();
}

void* MemoryPool::Allocate(size_t size)
{
    if (size > size_t(m_BlockSize))
    {
        char text[128];
        std::snprintf(text, sizeof text, "requested larger amount than block size! requested: %d, blocksize: %d",
                      int(size), m_BlockSize);
        ErrorString(text);
        return nullptr;
    }
    if (m_FreeList == nullptr)
        AddBubble();
    if (m_FreeList == nullptr)
        return nullptr;
    void* block = m_FreeList;
    m_FreeList = NextOf(block);
    return block;
}

void MemoryPool::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    // The link overwrites the first bytes of the block. The block must come from this pool and not
    // be free already, or the list would be corrupted.
    SetNext(block, m_FreeList);
    m_FreeList = block;
}

void MemoryPool::DeallocateAll()
{
    for (void* bubble : m_Bubbles)
        FreeWithLabel(bubble, m_Label);
    m_Bubbles.clear();
    m_FreeList = nullptr;
}

bool MemoryPool::AddBubble()
{
    if (!m_MayGrow || m_BlocksPerBubble == 0)
        return false;
    char* bubble = static_cast<char*>(MallocAlignedWithLabel(size_t(m_BubbleSize), 16, m_Label, 0, __FILE__, __LINE__));
    const uint32_t before = m_Bubbles.size();
    if (bubble != nullptr)
        m_Bubbles.push_back(bubble);
    // An unchanged size means the array could not record the bubble. It is freed here, since
    // DeallocateAll would never find it.
    if (bubble == nullptr || m_Bubbles.size() == before)
    {
        if (bubble != nullptr)
            FreeWithLabel(bubble, m_Label);
        ErrorString("out of memory!");
        return false;
    }
    for (int i = 0; i < m_BlocksPerBubble - 1; ++i)
        SetNext(bubble + size_t(i) * m_Stride, bubble + size_t(i + 1) * m_Stride);
    // The last block links to the previous free list, so three blocks of stride 24 chain as 0, 24,
    // 48, then the old head.
    SetNext(bubble + size_t(m_BlocksPerBubble - 1) * m_Stride, m_FreeList);
    m_FreeList = bubble;
    return true;
}
