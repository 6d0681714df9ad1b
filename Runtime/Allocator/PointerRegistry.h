// A radix bitmap of live block addresses: one bit per 4-byte address, in
// tables that are created on first use and freed when their count of
// registered pointers drops to zero. It answers "did we hand out this
// pointer?" without reading the memory the pointer points at.
//
// Levels over the address: bits 47-40 (256 entries), 39-32 (256), 31-25 (128),
// 24-18 (128), 17-13 (32), and a leaf of 64 words (bits 12-7) of 32 bits
// (bits 6-2). Addresses from bit 48 up are not representable. Tables come
// zeroed from LowLevelAllocator. Not thread safe: the owner locks.
#pragma once

#include <cstddef>
#include <cstdint>

class PointerRegistry
{
public:
    // systemHeap: take tables straight from the C heap instead of
    // LowLevelAllocator, so the failure switch of the latter leaves this
    // registry working (the global new and delete allocator uses that).
    explicit PointerRegistry(bool systemHeap = false) : m_Root(nullptr), m_SystemHeap(systemHeap) {}
    ~PointerRegistry();
    PointerRegistry(const PointerRegistry&) = delete;
    PointerRegistry& operator=(const PointerRegistry&) = delete;

    // Sets p's bit; false when a table could not be made or p is out of
    // range. overhead grows by the size of every table created.
    bool Set(const void* p, size_t& overhead);
    // Clears p's bit (nothing when unset); overhead shrinks by freed tables.
    void Clear(const void* p, size_t& overhead);
    bool Test(const void* p) const;

    static const int kInnerLevels = 5;
    static size_t TableBytes(int level);

private:
    void* NewTable(int level) const;
    void FreeTable(void* table) const;
    void FreeTree(void** table, int level) const;

    void** m_Root;
    bool m_SystemHeap;
};
