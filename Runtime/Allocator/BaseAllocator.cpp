/*
 * Numbers the allocators and keeps their shared statistics. A subclass must give
 * RegisterDeallocation the same size and overhead it registered, or the unsigned totals drift and
 * can wrap.
 */
#include "Runtime/Allocator/BaseAllocator.h"

#include <atomic>

namespace
{
// Allocator identifiers start at 16 (the manager's six get 16 to 21).
std::atomic<int> s_NextIdentifier{16};
} // namespace

BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name), m_Identifier(s_NextIdentifier.fetch_add(1)), m_RequestedBytes(0), m_ReservedBytes(0),
      m_OverheadBytes(0), m_PeakRequestedBytes(0), m_LiveAllocations(0)
{
}

void* BaseAllocator::Reallocate(void* p, size_t size, size_t align)
{
    return nullptr;
}

void BaseAllocator::RegisterAllocation(size_t size, size_t overhead)
{
    m_RequestedBytes += size;
    m_OverheadBytes += overhead;
    // RegisterDeallocation leaves the peak alone, and the peak follows requested bytes, without
    // overhead.
    if (m_RequestedBytes > m_PeakRequestedBytes)
        m_PeakRequestedBytes = m_RequestedBytes;
    ++m_LiveAllocations;
}

void BaseAllocator::RegisterDeallocation(size_t size, size_t overhead)
{
    m_RequestedBytes -= size;
    m_OverheadBytes -= overhead;
    --m_LiveAllocations;
}
