// The general-purpose allocator ("ALLOC_DEFAULT", "ALLOC_GAMEOBJECT",
// "ALLOC_GFX", "ALLOC_PROFILER").
//
// Each block P is preceded by an 8-byte header H = P - 8:
//   H+0 (16 bits): bit 0 = alignment offset stored, bits 1-15 = size bits 0-14
//   H+2 (16 bits): size bits 15-30 (sizes up to 2^31 - 1; larger requests fail)
//   H+4 (16 bits): low 16 bits of the allocator's identifier
//   H+6 (16 bits): bits 0-3 log2 of the alignment, bits 4-11 the tag 0xDF
//   H-2 (16 bits): the alignment offset, only when bit 0 of H+0 is set
// Ownership is a PointerRegistry bit per live block, so Contains never reads
// foreign memory. Statistics and registry are guarded by a recursive Mutex;
// the C heap is called outside it.
#pragma once

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/PointerRegistry.h"
#include "Runtime/Threads/Mutex.h"

template <class LLAllocator>
class DuzadDefaultAllocator : public BaseAllocator
{
public:
    explicit DuzadDefaultAllocator(const char* name) : BaseAllocator(name) {}

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* p, size_t size, size_t align) override;
    void Deallocate(void* p) override;
    bool Contains(const void* p) override;
    size_t GetPtrSize(const void* p) const override;
    void* GetAllocationHeader(const void* p) const override { return const_cast<void*>(p); }

    static constexpr size_t kHeaderSize = 8;
    static constexpr uint16_t kTag = 0xDF;
    static constexpr size_t kMaxSize = 0x7FFFFFFF;

private:
    struct BlockInfo
    {
        size_t size;
        size_t offset;
        size_t align;
    };
    static BlockInfo ReadHeader(const void* p);
    // Writes the header of the block whose low-level memory starts at block.
    void* PlaceBlock(char* block, size_t size, size_t align);
    bool Register(const void* p, size_t size, size_t align);
    void Unregister(const void* p, size_t size, size_t align);

    PointerRegistry m_Registry;
    Mutex m_Mutex;
};

extern template class DuzadDefaultAllocator<LowLevelAllocator>;
