// The program's global operator new and delete, routed through the memory
// manager under label "NewDelete". They never throw: a failed allocation is
// reported and null is returned (the code is built with -fcheck-new, so no
// object is constructed into null). Size 0 asks for 4 bytes so that every
// call returns a distinct pointer.
// The nothrow forms are in NewDeleteNothrow.cpp.
#include "Runtime/Allocator/MemoryManager.h"

#include <new>

namespace
{
inline void* NewWithLabel(std::size_t size, std::size_t align, const char* file)
{
    return GetMemoryManager().Allocate(size == 0 ? 4 : size, align < 16 ? 16 : align, kMemNewDelete, 0, file, 0);
}
} // namespace

void* operator new(std::size_t size)
{
    return NewWithLabel(size, 16, "Overloaded New");
}

void* operator new[](std::size_t size)
{
    return NewWithLabel(size, 16, "Overloaded New[]");
}

void* operator new(std::size_t size, std::align_val_t align)
{
    return NewWithLabel(size, std::size_t(align), "Overloaded New");
}

void* operator new[](std::size_t size, std::align_val_t align)
{
    return NewWithLabel(size, std::size_t(align), "Overloaded New[]");
}

void operator delete(void* p) noexcept
{
    GetMemoryManager().Deallocate(p, kMemNewDelete);
}

void operator delete[](void* p) noexcept
{
    GetMemoryManager().Deallocate(p, kMemNewDelete);
}

void operator delete(void* p, std::size_t) noexcept
{
    GetMemoryManager().Deallocate(p, kMemNewDelete);
}

void operator delete[](void* p, std::size_t) noexcept
{
    GetMemoryManager().Deallocate(p, kMemNewDelete);
}

void operator delete(void* p, std::align_val_t) noexcept
{
    GetMemoryManager().Deallocate(p, kMemNewDelete);
}

void operator delete[](void* p, std::align_val_t) noexcept
{
    GetMemoryManager().Deallocate(p, kMemNewDelete);
}

void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    GetMemoryManager().Deallocate(p, kMemNewDelete);
}

void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    GetMemoryManager().Deallocate(p, kMemNewDelete);
}
