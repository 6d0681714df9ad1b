/*
 * Serves blocks from the low-level heap with an 8-byte header in front of the caller's pointer,
 * and keeps a registry bit and statistics for live blocks. Allocate asks for spare room, places
 * the header so that the pointer is aligned, then registers it; Deallocate reads the header back
 * to undo the registration and find the start of the heap block. The header is read without the
 * lock, so p must be a live block of this allocator.
 */
#include "Runtime/Allocator/DuzadDefaultAllocator.h"

#include <cstring>

namespace
{
bool IsPowerOfTwo(size_t n)
{
    return n != 0 && (n & (n - 1)) == 0;
}

int Log2(size_t n)
{
    int bits = 0;
    while ((size_t(1) << bits) < n)
        ++bits;
    return bits;
}

// Padding that puts the pointer, 8 bytes past the header, on a multiple of align; it ranges from 0
// to align - 1. With block 0x1010 and align 32, 0x1017 & 31 is 23, so the offset is 31 - 23 = 8
// and the pointer is 0x1020.
size_t AlignmentOffset(const char* block, size_t align)
{
    return (align - 1) - ((reinterpret_cast<uintptr_t>(block) + 7) & (align - 1));
}

uint16_t Load16(const char* at)
{
    uint16_t v;
    std::memcpy(&v, at, 2);
    return v;
}

void Store16(char* at, uint16_t v)
{
    std::memcpy(at, &v, 2);
}
} // namespace

template <class LL>
typename DuzadDefaultAllocator<LL>::BlockInfo DuzadDefaultAllocator<LL>::ReadHeader(const void* p)
{
    const char* h = static_cast<const char*>(p) - kHeaderSize;
    const uint16_t word0 = Load16(h);
    BlockInfo info;
    info.size = (size_t(Load16(h + 2)) << 15) | (word0 >> 1);
    info.align = size_t(1) << (Load16(h + 6) & 0xF);
    info.offset = (word0 & 1) ? Load16(h - 2) : 0;
    return info;
}

template <class LL>
void* DuzadDefaultAllocator<LL>::PlaceBlock(char* block, size_t size, size_t align)
{
    const size_t offset = AlignmentOffset(block, align);
    char* h = block + offset;
    // Size 100000 is 3 * 32768 + 1696: 1696 goes into bits 1-15 here and 3 into the next word, and
    // ReadHeader joins them again.
    Store16(h, uint16_t(((size & 0x7FFF) << 1) | (offset != 0 ? 1 : 0)));
    Store16(h + 2, uint16_t(size >> 15));
    Store16(h + 4, uint16_t(m_Identifier & 0xFFFF));
    Store16(h + 6, uint16_t(Log2(align) | (kTag << 4)));
    // With an 8-aligned block the offset is 0 or at least 8, so these two bytes stay inside the
    // block.
    if (offset != 0)
        Store16(h - 2, uint16_t(offset));
    return h + kHeaderSize;
}

template <class LL>
bool DuzadDefaultAllocator<LL>::Register(const void* p, size_t size, size_t align)
{
    MutexLock lock(m_Mutex);
    size_t overhead = m_OverheadBytes;
    if (!m_Registry.Set(p, overhead))
    {
        m_OverheadBytes = overhead;
        return false;
    }
    m_OverheadBytes = overhead;
    // align + 7 is the 8-byte header plus align - 1 bytes of slack: 23 for an alignment of 16.
    // Unregister must subtract the same sum.
    RegisterAllocation(size, align + 7);
    return true;
}

template <class LL>
void DuzadDefaultAllocator<LL>::Unregister(const void* p, size_t size, size_t align)
{
    MutexLock lock(m_Mutex);
    RegisterDeallocation(size, align + 7);
    size_t overhead = m_OverheadBytes;
    m_Registry.Clear(p, overhead);
    m_OverheadBytes = overhead;
}

template <class LL>
void* DuzadDefaultAllocator<LL>::Allocate(size_t size, size_t align)
{
    // Alignment up to 2^15 fits the header; the offset must fit 16 bits.
    if (size == 0 || size > kMaxSize || !IsPowerOfTwo(align) || align > 0x8000)
        return nullptr;
    char* block = static_cast<char*>(LL::Malloc(size + kHeaderSize + (align - 1)));
    if (block == nullptr)
        return nullptr;
    void* p = PlaceBlock(block, size, align);
    if (!Register(p, size, align))
    {
        LL::Free(block);
        return nullptr;
    }
    return p;
}

template <class LL>
void DuzadDefaultAllocator<LL>::Deallocate(void* p)
{
    if (p == nullptr)
        return;
    const BlockInfo info = ReadHeader(p);
    // Unregister comes before the free: once freed, the address could go to another thread, whose
    // new registry bit a late Clear would wipe.
    Unregister(p, info.size, info.align);
    LL::Free(static_cast<char*>(p) - kHeaderSize - info.offset);
}

template <class LL>
void* DuzadDefaultAllocator<LL>::Reallocate(void* p, size_t size, size_t align)
{
    if (p == nullptr)
        return Allocate(size, align);
    if (size == 0 || size > kMaxSize || !IsPowerOfTwo(align) || align > 0x8000)
        return nullptr;
    const BlockInfo old = ReadHeader(p);
    if (old.align != align)
    {
        // The C heap's realloc keeps the bytes at the old alignment offset,
        // which a block of another alignment may not cover: move by hand.
        void* moved = Allocate(size, align);
        if (moved == nullptr)
            return nullptr;
        std::memcpy(moved, p, old.size < size ? old.size : size);
        Deallocate(p);
        return moved;
    }
    {
        // The registry bit stays set while the C heap works, so a failure
        // leaves the old block owned without having to make tables again.
        MutexLock lock(m_Mutex);
        // Taking the old figures off first keeps this resize from counting both sizes in the peak.
        RegisterDeallocation(old.size, old.align + 7);
    }

    char* oldBlock = static_cast<char*>(p) - kHeaderSize - old.offset;
    char* block = static_cast<char*>(LL::Realloc(oldBlock, size + kHeaderSize + (align - 1)));
    if (block == nullptr)
    {
        MutexLock lock(m_Mutex);
        RegisterAllocation(old.size, old.align + 7);
        return nullptr;
    }
    const size_t offset = AlignmentOffset(block, align);
    // The payload moves before PlaceBlock writes, because when the offset grows the new header
    // lands on bytes of the old payload. The two ranges can overlap, hence memmove.
    if (offset != old.offset)
        std::memmove(block + kHeaderSize + offset, block + kHeaderSize + old.offset, old.size < size ? old.size : size);
    void* moved = PlaceBlock(block, size, align);

    MutexLock lock(m_Mutex);
    if (moved != p)
    {
        size_t overhead = m_OverheadBytes;
        m_Registry.Clear(p, overhead);
        const bool registered = m_Registry.Set(moved, overhead);
        m_OverheadBytes = overhead;
        if (!registered)
        {
            LL::Free(block);
            return nullptr;
        }
    }
    RegisterAllocation(size, align + 7);
    return moved;
}

template <class LL>
bool DuzadDefaultAllocator<LL>::Contains(const void* p)
{
    MutexLock lock(m_Mutex);
    return m_Registry.Test(p);
}

template <class LL>
size_t DuzadDefaultAllocator<LL>::GetPtrSize(const void* p) const
{
    return ReadHeader(p).size;
}

template class DuzadDefaultAllocator<LowLevelAllocator>;
