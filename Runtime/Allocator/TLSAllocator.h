// The per-thread front "ALLOC_TEMP_THREAD": forwards to the calling thread's
// stack allocator. Contains and the byte counts answer false or 0 on a thread
// without one; the other operations require one (the memory manager only
// routes here when the thread has one).
#pragma once

#include "Runtime/Allocator/BaseAllocator.h"

template <class Inner>
class TLSAllocator : public BaseAllocator
{
public:
    TLSAllocator(Inner* threadAllocator, const char* name) : BaseAllocator(name) { t_Allocator = threadAllocator; }
    ~TLSAllocator() override { t_Allocator = nullptr; }

    Inner* GetThreadAllocator() const { return t_Allocator; }
    void SetThreadAllocator(Inner* allocator) { t_Allocator = allocator; }

    void* Allocate(size_t size, size_t align) override { return t_Allocator->Allocate(size, align); }
    void* Reallocate(void* p, size_t size, size_t align) override
    {
        return t_Allocator->Reallocate(p, size, align);
    }
    void Deallocate(void* p) override { t_Allocator->Deallocate(p); }
    bool Contains(const void* p) override { return t_Allocator != nullptr && t_Allocator->Contains(p); }
    size_t GetRequestedBytes() const override { return t_Allocator ? t_Allocator->GetRequestedBytes() : 0; }
    size_t GetUsedBytesWithOverhead() const override
    {
        return t_Allocator ? t_Allocator->GetUsedBytesWithOverhead() : 0;
    }
    size_t GetReservedBytes() const override { return t_Allocator ? t_Allocator->GetReservedBytes() : 0; }
    size_t GetPtrSize(const void* p) const override { return t_Allocator->GetPtrSize(p); }
    bool IsGlobal() const override { return false; }

private:
    static thread_local Inner* t_Allocator;
};

template <class Inner>
thread_local Inner* TLSAllocator<Inner>::t_Allocator = nullptr;
