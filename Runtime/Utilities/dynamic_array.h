// The engine's growable array of trivially copyable elements.
//
// Storage is allocated under a memory label (16-byte aligned, through
// ReallocWithLabel) or borrowed: wrapping someone else's storage sets bit 31 of
// the capacity; borrowed storage is never freed by the array, and the first
// growth copies the elements into storage of the array's own.
//
// Growth never throws: when memory cannot be had (the memory manager reports
// it), reserve returns false and the array is left as it was; push_back then
// drops the value.
#pragma once

#include "Runtime/Allocator/MemoryManager.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

template <class T>
class dynamic_array
{
    static_assert(std::is_trivially_copyable<T>::value, "elements are moved with memcpy");

public:
    typedef T value_type;
    typedef T* iterator;
    typedef const T* const_iterator;

    explicit dynamic_array(MemoryLabel label = kMemDynamicArray)
        : m_Data(nullptr), m_Label(label), m_Size(0), m_Capacity(0)
    {
    }
    // Wraps borrowed storage holding size elements with room for capacity.
    dynamic_array(T* borrowed, uint32_t size, uint32_t capacity, MemoryLabel label = kMemDynamicArray)
        : m_Data(borrowed), m_Label(label), m_Size(size), m_Capacity((capacity & kCapacityMask) | kBorrowedBit)
    {
    }
    dynamic_array(const dynamic_array& other) : dynamic_array(other.m_Label) { assign(other.begin(), other.end()); }
    dynamic_array(dynamic_array&& other) noexcept
        : m_Data(other.m_Data), m_Label(other.m_Label), m_Size(other.m_Size), m_Capacity(other.m_Capacity)
    {
        other.m_Data = nullptr;
        other.m_Size = 0;
        other.m_Capacity = 0;
    }
    dynamic_array& operator=(const dynamic_array& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    dynamic_array& operator=(dynamic_array&& other) noexcept
    {
        if (this != &other)
        {
            clear_dealloc();
            m_Data = other.m_Data;
            m_Label = other.m_Label;
            m_Size = other.m_Size;
            m_Capacity = other.m_Capacity;
            other.m_Data = nullptr;
            other.m_Size = 0;
            other.m_Capacity = 0;
        }
        return *this;
    }
    ~dynamic_array()
    {
        if (owns_data() && m_Data != nullptr)
            FreeWithLabel(m_Data, m_Label);
    }

    uint32_t size() const { return m_Size; }
    uint32_t capacity() const { return m_Capacity & kCapacityMask; }
    bool empty() const { return m_Size == 0; }
    bool owns_data() const { return (m_Capacity & kBorrowedBit) == 0; }
    MemoryLabel label() const { return m_Label; }

    T* data() { return m_Data; }
    const T* data() const { return m_Data; }
    T* begin() { return m_Data; }
    T* end() { return m_Data + m_Size; }
    const T* begin() const { return m_Data; }
    const T* end() const { return m_Data + m_Size; }
    T& operator[](uint32_t i) { return m_Data[i]; }
    const T& operator[](uint32_t i) const { return m_Data[i]; }
    T& back() { return m_Data[m_Size - 1]; }
    const T& back() const { return m_Data[m_Size - 1]; }

    // Makes room for n elements. False (array unchanged) when memory is short.
    bool reserve(uint32_t n)
    {
        if (n <= capacity())
            return true;
        if (n > kCapacityMask || size_t(n) > SIZE_MAX / sizeof(T))
            return false;
        if (!owns_data())
        {
            T* owned = static_cast<T*>(MallocAlignedWithLabel(size_t(n) * sizeof(T), 16, m_Label, 0, __FILE__, __LINE__));
            if (owned == nullptr)
                return false;
            if (m_Size != 0)
                std::memcpy(static_cast<void*>(owned), m_Data, size_t(m_Size) * sizeof(T));
            m_Data = owned;
            m_Capacity = n;
            return true;
        }
        T* grown = static_cast<T*>(ReallocWithLabel(m_Data, size_t(n) * sizeof(T), 16, m_Label, 0, __FILE__, __LINE__));
        if (grown == nullptr)
            return false;
        m_Data = grown;
        m_Capacity = n;
        return true;
    }

    // Size becomes n; new elements are not initialised. With doubleOnGrow a
    // growth below twice the capacity doubles it.
    bool resize_no_init(uint32_t n, bool doubleOnGrow = false)
    {
        if (n > capacity())
        {
            const uint32_t twice = capacity() * 2;
            if (!reserve(doubleOnGrow && n < twice ? twice : n))
                return false;
        }
        m_Size = n;
        return true;
    }

    bool resize_initialized(uint32_t n, const T& value = T())
    {
        const uint32_t old = m_Size;
        if (!resize_no_init(n))
            return false;
        for (uint32_t i = old; i < n; ++i)
            m_Data[i] = value;
        return true;
    }

    void push_back(const T& value)
    {
        if (m_Size == capacity())
        {
            // value may live in this array: copy it before the storage moves.
            const T copy = value;
            if (!reserve(capacity() == 0 ? 1 : capacity() * 2))
                return;
            m_Data[m_Size++] = copy;
            return;
        }
        m_Data[m_Size++] = value;
    }

    void pop_back() { --m_Size; }
    void clear() { m_Size = 0; }

    bool assign(const T* first, const T* last)
    {
        const uint32_t count = uint32_t(last - first);
        if (!resize_no_init(count))
            return false;
        if (count != 0)
            std::memmove(static_cast<void*>(m_Data), first, size_t(count) * sizeof(T));
        return true;
    }

    // Frees owned storage; the array is empty with no storage afterwards.
    void clear_dealloc()
    {
        if (owns_data() && m_Data != nullptr)
            FreeWithLabel(m_Data, m_Label);
        m_Data = nullptr;
        m_Size = 0;
        m_Capacity = 0;
    }

    static constexpr uint32_t kBorrowedBit = 0x80000000u;
    static constexpr uint32_t kCapacityMask = 0x7FFFFFFFu;

private:
    T* m_Data;
    MemoryLabel m_Label;
    uint32_t m_Size;
    uint32_t m_Capacity;
};
