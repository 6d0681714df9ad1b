/*
 * Finds, sets and clears the bit of an address by walking five inner tables down to a bitmap leaf.
 * Set and Clear both start with Test, so setting an address twice or clearing an unset one changes
 * no count. Past that point they record the tables they cross in path, because the counts along it
 * must change together: a table's count is the number of registered addresses below it. Clear
 * relies on this to free empty tables from the leaf upward.
 */
#include "Runtime/Allocator/PointerRegistry.h"

#include "Runtime/Allocator/LowLevelAllocator.h"

#include <cstdlib>

namespace
{
// Each shift equals the next one plus that level's bits, so both arrays change together: 13 + 5 =
// 18, 18 + 7 = 25, and at the top 40 + 8 = 48, the limit in InRange. The lowest 13 bits belong to
// the leaf.
const int kShift[PointerRegistry::kInnerLevels] = {40, 32, 25, 18, 13};
const int kBits[PointerRegistry::kInnerLevels] = {8, 8, 7, 7, 5};
const int kLeafWords = 64;

// An inner table is a count word followed by its child pointers; a leaf is a
// count word followed by 64 bit words.
size_t InnerSlots(int level)
{
    return size_t(1) << kBits[level];
}

size_t Index(uintptr_t address, int level)
{
    return (address >> kShift[level]) & (InnerSlots(level) - 1);
}

bool InRange(uintptr_t address)
{
    return (address >> 48) == 0;
}

uintptr_t& Count(void** table)
{
    // The count takes slot 0, which is why child lookups add 1 to the index.
    return *reinterpret_cast<uintptr_t*>(&table[0]);
}

uint32_t& LeafCount(uint32_t* leaf)
{
    return leaf[0];
}

} // namespace

void* PointerRegistry::NewTable(int level) const
{
    // FreeTable tests the same flag, so m_SystemHeap must not change while tables exist.
    if (m_SystemHeap)
        return std::calloc(1, TableBytes(level));
    return LowLevelAllocator::Calloc(1, TableBytes(level));
}

void PointerRegistry::FreeTable(void* table) const
{
    if (m_SystemHeap)
        std::free(table);
    else
        LowLevelAllocator::Free(table);
}

void PointerRegistry::FreeTree(void** table, int level) const
{
    if (table == nullptr)
        return;
    // Children of the last inner level are leaves. They hold bits, not pointers, so they are freed
    // without descending.
    if (level < kInnerLevels - 1)
        for (size_t i = 0; i < InnerSlots(level); ++i)
            FreeTree(static_cast<void**>(table[1 + i]), level + 1);
    else
        for (size_t i = 0; i < InnerSlots(level); ++i)
            FreeTable(table[1 + i]);
    FreeTable(table);
}

size_t PointerRegistry::TableBytes(int level)
{
    // With 8-byte pointers the root takes 8 * 257 = 2056 bytes; a leaf takes 4 * 65 = 260.
    if (level < kInnerLevels)
        return sizeof(void*) * (1 + InnerSlots(level));
    return sizeof(uint32_t) * (1 + kLeafWords);
}

PointerRegistry::~PointerRegistry()
{
    FreeTree(m_Root, 0);
}

bool PointerRegistry::Test(const void* p) const
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(p);
    if (!InRange(address))
        return false;
    void** table = m_Root;
    for (int level = 0; level < kInnerLevels; ++level)
    {
        if (table == nullptr)
            return false;
        table = static_cast<void**>(table[1 + Index(address, level)]);
    }
    const uint32_t* leaf = reinterpret_cast<const uint32_t*>(table);
    if (leaf == nullptr)
        return false;
    // Address 0x1234 gives word 36 and bit 13. The two lowest bits are dropped, so 0x1234 to
    // 0x1237 share that bit.
    return (leaf[1 + ((address >> 7) & 63)] >> ((address >> 2) & 31)) & 1u;
}

bool PointerRegistry::Set(const void* p, size_t& overhead)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(p);
    if (!InRange(address) || Test(p))
        return InRange(address);

    // Make the missing tables first, so a failure leaves counts untouched.
    void** path[kInnerLevels];
    void** table = m_Root;
    if (table == nullptr)
    {
        table = static_cast<void**>(NewTable(0));
        if (table == nullptr)
            return false;
        m_Root = table;
        overhead += TableBytes(0);
    }
    for (int level = 0; level < kInnerLevels; ++level)
    {
        path[level] = table;
        void*& slot = table[1 + Index(address, level)];
        if (slot == nullptr)
        {
            slot = NewTable(level + 1);
            if (slot == nullptr)
            {
                // Tables with a count of 0 were made on the way down and hold
                // nothing: drop them again.
                for (int up = level; up >= 0 && Count(path[up]) == 0; --up)
                {
                    FreeTable(path[up]);
                    overhead -= TableBytes(up);
                    if (up > 0)
                        path[up - 1][1 + Index(address, up - 1)] = nullptr;
                    else
                        m_Root = nullptr;
                }
                return false;
            }
            overhead += TableBytes(level + 1);
        }
        table = static_cast<void**>(slot);
    }
    uint32_t* leaf = reinterpret_cast<uint32_t*>(table);
    leaf[1 + ((address >> 7) & 63)] |= 1u << ((address >> 2) & 31);
    ++LeafCount(leaf);
    for (int level = 0; level < kInnerLevels; ++level)
        ++Count(path[level]);
    return true;
}

void PointerRegistry::Clear(const void* p, size_t& overhead)
{
    if (!Test(p))
        return;
    const uintptr_t address = reinterpret_cast<uintptr_t>(p);
    void** path[kInnerLevels];
    void** table = m_Root;
    for (int level = 0; level < kInnerLevels; ++level)
    {
        path[level] = table;
        table = static_cast<void**>(table[1 + Index(address, level)]);
    }
    uint32_t* leaf = reinterpret_cast<uint32_t*>(table);
    leaf[1 + ((address >> 7) & 63)] &= ~(1u << ((address >> 2) & 31));
    bool freeChild = --LeafCount(leaf) == 0;
    if (freeChild)
    {
        FreeTable(leaf);
        overhead -= TableBytes(kInnerLevels);
    }
    for (int level = kInnerLevels - 1; level >= 0; --level)
    {
        // A freed child must leave its parent's slot, or a later walk would follow it. The count
        // drops at every level even when no child was freed, since one address fewer lies below.
        if (freeChild)
            path[level][1 + Index(address, level)] = nullptr;
        freeChild = --Count(path[level]) == 0;
        if (freeChild)
        {
            FreeTable(path[level]);
            overhead -= TableBytes(level);
        }
    }
    if (freeChild)
        m_Root = nullptr;
}
