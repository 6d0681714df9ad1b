// The nothrow forms of the global operators, through the memory manager under
// label "NewDelete" like the others (see NewDelete.cpp).
#include "Runtime/Allocator/MemoryManager.h"

#include <new>

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // The manager's result goes back unchecked, so null reaches the caller as the sign of failure.
    // The function is noexcept: an exception leaving Allocate would end in std::terminate.
    return GetMemoryManager().Allocate(size == 0 ? 4 : size, 16, kMemNewDelete, 0, "Overloaded New", 0);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return GetMemoryManager().Allocate(size == 0 ? 4 : size, 16, kMemNewDelete, 0, "Overloaded New[]", 0);
}

void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    // Smaller alignments are raised to 16: 8 becomes 16, while 64 stays 64.
    const std::size_t a = std::size_t(align) < 16 ? 16 : std::size_t(align);
    return GetMemoryManager().Allocate(size == 0 ? 4 : size, a, kMemNewDelete, 0, "Overloaded New", 0);
}

void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    const std::size_t a = std::size_t(align) < 16 ? 16 : std::size_t(align);
    return GetMemoryManager().Allocate(size == 0 ? 4 : size, a, kMemNewDelete, 0, "Overloaded New[]", 0);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    // A nothrow new expression calls this form when the constructor throws; ordinary delete
    // expressions use the plain forms, so both must release under the same label.
    GetMemoryManager().Deallocate(p, kMemNewDelete);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    GetMemoryManager().Deallocate(p, kMemNewDelete);
}
