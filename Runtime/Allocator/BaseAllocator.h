// The interface every allocator of the memory manager implements, with the
// statistics they share.
//
// Requested bytes are what callers asked for; overhead is bookkeeping
// (headers, registry tables); reserved is memory held in reserve (a stack
// allocator's block). Subclasses keep the counters through RegisterAllocation
// and RegisterDeallocation, under their own lock where they have one.
#pragma once

#include <cstddef>
#include <cstdint>

class BaseAllocator
{
public:
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator() {}

    virtual void* Allocate(size_t size, size_t align) = 0;
    virtual void* Reallocate(void* p, size_t size, size_t align);
    virtual void Deallocate(void* p) = 0;
    // True when p was handed out by this allocator and is still live.
    virtual bool Contains(const void* p) = 0;
    virtual bool IsValid() const { return true; }
    virtual size_t GetRequestedBytes() const { return m_RequestedBytes; }
    virtual size_t GetUsedBytesWithOverhead() const { return m_RequestedBytes + m_OverheadBytes; }
    virtual size_t GetReservedBytes() const { return m_ReservedBytes; }
    virtual size_t GetPeakRequestedBytes() const { return m_PeakRequestedBytes; }
    // Per power-of-two size class: counts[j] for sizes 2^j .. 2^(j+1)-1.
    virtual void GetFreeBlockCounts(int* counts, int n) const {}
    virtual void GetUsedBlockCounts(int* counts, int n) const {}
    virtual size_t GetPtrSize(const void* p) const { return 0; }
    virtual void* GetAllocationHeader(const void* p) const { return nullptr; }
    virtual bool IsGlobal() const { return true; }
    virtual const char* GetName() const { return m_Name; }

    int GetIdentifier() const { return m_Identifier; }
    size_t GetOverheadBytes() const { return m_OverheadBytes; }
    int GetLiveAllocationCount() const { return m_LiveAllocations; }

protected:
    void RegisterAllocation(size_t size, size_t overhead);
    void RegisterDeallocation(size_t size, size_t overhead);

    const char* m_Name;
    int m_Identifier;
    size_t m_RequestedBytes;
    size_t m_ReservedBytes;
    size_t m_OverheadBytes;
    size_t m_PeakRequestedBytes;
    int m_LiveAllocations;
};
