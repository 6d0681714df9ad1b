/*
 * Places scratch allocations one after another in a block, or in memory from the memory manager
 * when the block has no room, and links them through their headers into one chain that starts at
 * m_Top. Allocate pushes onto the chain and Deallocate pops from it, so whatever moves an
 * allocation, as Reallocate does, must keep the previousTop link above it correct.
 */
#include "Runtime/Allocator/StackAllocator.h"

#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/Log.h"

#include <cstring>

namespace
{
uintptr_t AlignUp(uintptr_t value, size_t align)
{
    // The mask needs a power of two: AlignUp(40, 16) is 55 with its low four bits cleared, 48.
    return (value + (align - 1)) & ~uintptr_t(align - 1);
}

size_t HeaderArea(size_t align)
{
    return AlignUp(sizeof(StackAllocator::Header), align);
}

// Sizes are kept in 31 bits of the header word.
const size_t kMaxStackSize = 0x7FFFFFFF;
} // namespace

// m_Block is declared before m_BlockSize, so it is set when the size is chosen. If the block could
// not be had the size is 0, InBlock is false for any pointer and requests go to overflow.
StackAllocator::StackAllocator(size_t blockSize, const char* name)
    : BaseAllocator(name), m_Block(static_cast<char*>(LowLevelAllocator::Malloc(blockSize))),
      m_BlockSize(m_Block != nullptr ? blockSize : 0), m_Top(nullptr)
{
    m_ReservedBytes = m_BlockSize;
}

StackAllocator::~StackAllocator()
{
    LowLevelAllocator::Free(m_Block);
}

void* StackAllocator::Allocate(size_t size, size_t align)
{
    if (size > kMaxStackSize || align == 0 || (align & (align - 1)) != 0)
        return nullptr;
    const uintptr_t currentEnd =
        m_Top != nullptr ? reinterpret_cast<uintptr_t>(m_Top) + SizeOf(m_Top) : reinterpret_cast<uintptr_t>(m_Block);
    const uintptr_t a = AlignUp(currentEnd, align);
    const size_t h = HeaderArea(align);
    const size_t total = AlignUp(size + h, align);
    const uintptr_t blockStart = reinterpret_cast<uintptr_t>(m_Block);
    const uintptr_t blockEnd = blockStart + m_BlockSize;

    char* start;
    // The last comparison is strict, so a request that would exactly fill the block overflows.
    // Otherwise a size of 0 could put p at blockEnd, where InBlock would take it for overflow
    // memory.
    if (m_Block != nullptr && a >= blockStart && a < blockEnd && total < blockEnd - a)
        start = reinterpret_cast<char*>(a);
    else
    {
        start = static_cast<char*>(GetMemoryManager().Allocate(total, align, kMemTempOverflow, 0, __FILE__, __LINE__));
        if (start == nullptr)
            return nullptr;
    }
    char* p = start + h;
    Header* header = HeaderOf(p);
    // The shift leaves bit 0 clear, meaning not freed: size 100 is stored as 200.
    header->sizeAndFreed = uint32_t(size << 1);
    header->previousTop = m_Top;
    header->start = start;
    m_Top = p;
    RegisterAllocation(size, sizeof(Header));
    return p;
}

void StackAllocator::Deallocate(void* p)
{
    if (p == nullptr)
        return;
    char* current = static_cast<char*>(p);
    // An allocation marked earlier has already left the byte counts.
    if (!IsFreed(current))
        RegisterDeallocation(SizeOf(current), sizeof(Header));
    if (current != m_Top)
    {
        HeaderOf(current)->sizeAndFreed |= 1;
        return;
    }
    // Pop the top and every freed allocation right below it.
    while (current != nullptr && current == m_Top)
    {
        // The header of an overflow allocation lies inside the memory released below, so the link
        // is read first.
        Header* header = HeaderOf(current);
        m_Top = header->previousTop;
        if (!InBlock(current))
            GetMemoryManager().Deallocate(header->start, kMemTempOverflow);
        current = (m_Top != nullptr && IsFreed(m_Top)) ? m_Top : nullptr;
    }
}

bool StackAllocator::Contains(const void* p)
{
    if (m_Top == nullptr)
        return false;
    if (InBlock(p))
        return true;
    // Overflow memory matches by exact pointer, whereas any address inside the block counts as
    // contained.
    for (const char* n = m_Top; n != nullptr && !InBlock(n); n = HeaderOf(n)->previousTop)
        if (n == p)
            return true;
    return false;
}

size_t StackAllocator::GetPtrSize(const void* p) const
{
    return SizeOf(p);
}

void* StackAllocator::Reallocate(void* p, size_t size, size_t align)
{
    if (p == nullptr)
        return Allocate(size, align);
    if (size > kMaxStackSize || align == 0 || (align & (align - 1)) != 0)
        return nullptr;
    char* current = static_cast<char*>(p);
    const size_t oldSize = SizeOf(current);
    const uintptr_t address = reinterpret_cast<uintptr_t>(current);
    const uintptr_t blockEnd = reinterpret_cast<uintptr_t>(m_Block) + m_BlockSize;

    if (InBlock(current))
    {
        const uintptr_t oldEnd = AlignUp(address + oldSize, align);
        // Resizing in place needs the top. With address 992, oldSize 40, align 16 and blockEnd
        // 2000, oldEnd is 1040 and sizes below 40 + 960 = 1000 fit.
        if (current == m_Top && (address & (align - 1)) == 0 && oldEnd <= blockEnd &&
            size < oldSize + (blockEnd - oldEnd))
        {
            HeaderOf(current)->sizeAndFreed = uint32_t(size << 1);
            RegisterDeallocation(oldSize, sizeof(Header));
            RegisterAllocation(size, sizeof(Header));
            return current;
        }
        void* moved = Allocate(size, align);
        if (moved == nullptr)
            return nullptr;
        std::memcpy(moved, current, oldSize < size ? oldSize : size);
        // The copy is now the top, so this marks the old space, which is reclaimed when the copy
        // is popped.
        Deallocate(current);
        return moved;
    }

    // Outside the block: resize the overflow memory and rebuild the header.
    Header* header = HeaderOf(current);
    char* oldStart = header->start;
    // The data keeps its distance h from the start, so h must suit the new alignment: an h of 32
    // serves 16 but not 64, which takes the copying path.
    const size_t h = size_t(current - oldStart);
    if ((h & (align - 1)) != 0 || h < sizeof(Header))
    {
        void* moved = Allocate(size, align);
        if (moved == nullptr)
            return nullptr;
        std::memcpy(moved, current, oldSize < size ? oldSize : size);
        Deallocate(current);
        return moved;
    }
    const size_t total = AlignUp(size + h, align);
    char* start = static_cast<char*>(
        GetMemoryManager().Reallocate(oldStart, total, align, kMemTempOverflow, 0, __FILE__, __LINE__));
    if (start == nullptr)
        return nullptr;
    char* moved = start + h;
    Header* movedHeader = HeaderOf(moved); // the previous-top link moved with the data
    movedHeader->sizeAndFreed = uint32_t(size << 1);
    movedHeader->start = start;
    if (current == m_Top)
        m_Top = moved;
    else if (moved != current)
    {
        // The allocation above still links to the old address.
        bool relinked = false;
        for (char* n = m_Top; n != nullptr && !InBlock(n); n = HeaderOf(n)->previousTop)
        {
            if (HeaderOf(n)->previousTop == current)
            {
                HeaderOf(n)->previousTop = moved;
                relinked = true;
                break;
            }
        }
        if (!relinked)
            LogMessage("Allocation no found in temp allocation list", 0, __FILE__, __LINE__, kLogModeFatal, 0, 0);
    }
    RegisterDeallocation(oldSize, sizeof(Header));
    RegisterAllocation(size, sizeof(Header));
    return moved;
}
