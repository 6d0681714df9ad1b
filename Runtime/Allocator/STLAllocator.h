// A standard-library allocator that takes 16-byte aligned storage under a
// memory label, for engine containers that want their memory accounted.
//
//   std::vector<int, stl_allocator<int>> v(stl_allocator<int>(kMemSTL));
//
// A failed allocation is reported by the memory manager; the container then
// sees std::bad_alloc, as the standard allocator contract asks.
#pragma once

#include "Runtime/Allocator/MemoryManager.h"

#include <cstddef>
#include <new>

template <class T>
class stl_allocator
{
public:
    typedef T value_type;
    typedef T* pointer;
    typedef const T* const_pointer;
    typedef T& reference;
    typedef const T& const_reference;
    typedef std::size_t size_type;
    typedef std::ptrdiff_t difference_type;
    template <class U>
    struct rebind
    {
        typedef stl_allocator<U> other;
    };

    explicit stl_allocator(MemoryLabel label = kMemSTL) noexcept : m_Label(label) {}
    template <class U>
    stl_allocator(const stl_allocator<U>& other) noexcept : m_Label(other.GetLabel())
    {
    }

    T* allocate(std::size_t n)
    {
        void* p = MallocAlignedWithLabel(n * sizeof(T), 16, m_Label, 0, __FILE__, __LINE__);
        if (p == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) noexcept { FreeWithLabel(p, m_Label); }

    MemoryLabel GetLabel() const noexcept { return m_Label; }
    size_type max_size() const noexcept { return size_type(0x7FFFFFFF) / sizeof(T); }

    // For containers written before allocator_traits (sparsehash).
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(static_cast<Args&&>(args)...);
    }
    template <class U>
    void destroy(U* p)
    {
        p->~U();
    }

    template <class U>
    bool operator==(const stl_allocator<U>& other) const noexcept
    {
        return m_Label == other.GetLabel();
    }
    template <class U>
    bool operator!=(const stl_allocator<U>& other) const noexcept
    {
        return m_Label != other.GetLabel();
    }

private:
    MemoryLabel m_Label;
};
