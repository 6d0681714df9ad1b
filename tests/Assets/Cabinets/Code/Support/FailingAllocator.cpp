/*
 * Replaces the global operator new and delete and lets a countdown decide when the nothrow forms
 * return null. FailAfter arms the countdown, ShouldFail uses it up one allocation at a time, and
 * Reset disarms it. The throwing forms bypass the countdown.
 */
#include "tests/Assets/Cabinets/Code/Support/FailingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<long> g_remaining{-1}; // -1: never fail
std::atomic<long> g_refused{0};

bool ShouldFail()
{
    long r = g_remaining.load();
    while (r >= 0)
    {
        // Zero is not counted down further, so refusals continue until the countdown is set again.
        if (r == 0)
        {
            ++g_refused;
            return true;
        }
        // If another thread changed the count, the failed exchange reloads r and the loop decides
        // afresh, so no success is handed out twice.
        if (g_remaining.compare_exchange_weak(r, r - 1))
            return false;
    }
    return false;
}

void* Allocate(std::size_t size)
{
    if (ShouldFail())
        return nullptr;
    // malloc(0) may return null, which a caller would take for a refusal.
    return std::malloc(size ? size : 1);
}
} // namespace

namespace FailingAllocator
{
void FailAfter(long successes)
{
    g_refused = 0;
    g_remaining = successes;
}
void Reset() { g_remaining = -1; }
long RefusedCount() { return g_refused.load(); }
} // namespace FailingAllocator

// The nothrow forms allocate with malloc, so the matching deletes must free with
// free; the throwing forms are replaced alike so every pointer has one origin.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}
void* operator new[](std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
