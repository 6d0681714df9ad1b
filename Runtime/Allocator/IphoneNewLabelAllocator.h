// The allocator behind global new and delete ("IOS new_delete").
//
// Blocks come from the C heap with a 16-byte prefix holding the requested size
// and the distance back to the start of the heap block, and every live block
// is recorded in a PointerRegistry. So Contains never touches memory this
// allocator did not hand out, and GetPtrSize answers the requested size.
// Alignments above 16 are honoured by over-allocating. Keeps no statistics.
#pragma once

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/PointerRegistry.h"
#include "Runtime/Threads/Mutex.h"

class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    explicit IphoneNewLabelAllocator(const char* name) : BaseAllocator(name), m_Registry(true) {}

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* p, size_t size, size_t align) override;
    void Deallocate(void* p) override;
    bool Contains(const void* p) override;
    size_t GetPtrSize(const void* p) const override;
    // The registry's tables, the only bookkeeping this allocator has.
    size_t GetRegistryBytes() const { return m_RegistryBytes; }

private:
    PointerRegistry m_Registry;
    size_t m_RegistryBytes = 0;
    Mutex m_Mutex;
};
