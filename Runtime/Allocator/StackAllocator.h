// A bump allocator over one block: each thread's scratch memory.
//
// Allocations stack up from the block start; freeing the top pops it, and
// freeing anything else only marks it, to be reclaimed once everything above
// it is gone. A request that does not fit goes to the memory manager under
// "TempOverflow"; while such an allocation is live every later one goes there
// too, so the outside allocations are always the upper part of the chain.
//
// Each allocation P has a header just below it: a 32-bit word (bit 0 freed,
// bits 1-31 the size), the previous top, and the start of the memory the
// allocation occupies. The header area is align_up(sizeof header, align).
// Used by its own thread only; no lock.
#pragma once

#include "Runtime/Allocator/BaseAllocator.h"

class StackAllocator : public BaseAllocator
{
public:
    StackAllocator(size_t blockSize, const char* name);
    ~StackAllocator() override;

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* p, size_t size, size_t align) override;
    void Deallocate(void* p) override;
    bool Contains(const void* p) override;
    size_t GetPtrSize(const void* p) const override;

    const char* GetBlock() const { return m_Block; }
    const void* GetTop() const { return m_Top; }
    bool InBlock(const void* p) const
    {
        const char* c = static_cast<const char*>(p);
        return c >= m_Block && c < m_Block + m_BlockSize;
    }

    struct Header
    {
        uint32_t sizeAndFreed;
        char* previousTop;
        char* start;
    };

private:
    static Header* HeaderOf(const void* p)
    {
        return reinterpret_cast<Header*>(const_cast<char*>(static_cast<const char*>(p)) - sizeof(Header));
    }
    static size_t SizeOf(const void* p) { return HeaderOf(p)->sizeAndFreed >> 1; }
    static bool IsFreed(const void* p) { return HeaderOf(p)->sizeAndFreed & 1; }

    char* m_Block;
    size_t m_BlockSize;
    char* m_Top;
};
