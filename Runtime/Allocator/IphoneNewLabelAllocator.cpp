/*
 * Serves C heap blocks with a 16-byte prefix directly before the caller's pointer, from which
 * Deallocate and GetPtrSize get the heap address and the size. The registry and its byte count
 * change under the mutex; the prefix is read without it, so p must be a live block of this
 * allocator.
 */
#include "Runtime/Allocator/IphoneNewLabelAllocator.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
const size_t kPrefix = 16;

struct Prefix
{
    uint64_t size;
    uint32_t offset; // from the heap block to the caller's pointer
    uint32_t unused;
};
static_assert(sizeof(Prefix) == kPrefix, "the prefix keeps 16-byte alignment");

Prefix* PrefixOf(const void* p)
{
    return reinterpret_cast<Prefix*>(const_cast<char*>(static_cast<const char*>(p)) - kPrefix);
}
} // namespace

void* IphoneNewLabelAllocator::Allocate(size_t size, size_t align)
{
    if (align < kPrefix)
        align = kPrefix;
    if ((align & (align - 1)) != 0 || align > 0x10000 || size > SIZE_MAX - kPrefix - align)
        return nullptr;
    // At alignment 16 a 16-aligned heap block needs no shift, so no extra room is taken.
    const size_t extra = align > kPrefix ? align : 0;
    char* block = static_cast<char*>(std::malloc(size + kPrefix + extra));
    if (block == nullptr)
        return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(block) + kPrefix;
    // With block 0x1010 and align 64, start is 0x1020, the shift is 64 - 32 = 32 and p is 0x1040;
    // the stored offset is 48.
    char* p = block + kPrefix + ((align - (start & (align - 1))) & (align - 1));
    Prefix* prefix = PrefixOf(p);
    prefix->size = size;
    prefix->offset = uint32_t(p - block);
    prefix->unused = 0;
    {
        MutexLock lock(m_Mutex);
        if (!m_Registry.Set(p, m_RegistryBytes))
        {
            std::free(block);
            return nullptr;
        }
    }
    return p;
}

void* IphoneNewLabelAllocator::Reallocate(void* p, size_t size, size_t align)
{
    if (p == nullptr)
        return Allocate(size, align);
    // The block moves even when it shrinks, and a failed Allocate leaves the old one untouched.
    void* moved = Allocate(size, align);
    if (moved == nullptr)
        return nullptr;
    const size_t old = PrefixOf(p)->size;
    std::memcpy(moved, p, old < size ? old : size);
    Deallocate(p);
    return moved;
}

void IphoneNewLabelAllocator::Deallocate(void* p)
{
    if (p == nullptr)
        return;
    {
        MutexLock lock(m_Mutex);
        m_Registry.Clear(p, m_RegistryBytes);
    }
    std::free(static_cast<char*>(p) - PrefixOf(p)->offset);
}

bool IphoneNewLabelAllocator::Contains(const void* p)
{
    MutexLock lock(m_Mutex);
    return m_Registry.Test(p);
}

size_t IphoneNewLabelAllocator::GetPtrSize(const void* p) const
{
    return size_t(PrefixOf(p)->size);
}
