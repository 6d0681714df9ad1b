// A bit vector of n bits in 32-bit words: bit i is bit i % 32 of word i / 32.
// The bits beyond n in the last word are always 0.
#pragma once

#include <cstddef>
#include <cstdint>

class DynamicBitSet
{
public:
    DynamicBitSet() : m_Words(nullptr), m_Size(0) {}
    explicit DynamicBitSet(size_t n, bool fill = false) : m_Words(nullptr), m_Size(0) { Resize(n, fill); }
    ~DynamicBitSet() { delete[] m_Words; }
    DynamicBitSet(const DynamicBitSet& other);
    DynamicBitSet& operator=(const DynamicBitSet& other);

    size_t Size() const { return m_Size; }
    bool Test(size_t i) const { return (m_Words[i >> 5] >> (i & 31)) & 1u; }
    void Set(size_t i) { m_Words[i >> 5] |= 1u << (i & 31); }
    void Clear(size_t i) { m_Words[i >> 5] &= ~(1u << (i & 31)); }
    // Resizes to n bits; new bits take fill. Resize(0) frees the words.
    void Resize(size_t n, bool fill = false);

    const uint32_t* Words() const { return m_Words; }
    size_t WordCount() const { return (m_Size + 31) / 32; }

    class BitReference
    {
    public:
        BitReference(DynamicBitSet& set, size_t bit) : m_Set(set), m_Bit(bit) {}
        void Assign(bool value)
        {
            if (value)
                m_Set.Set(m_Bit);
            else
                m_Set.Clear(m_Bit);
        }
        BitReference& operator=(bool value)
        {
            Assign(value);
            return *this;
        }
        operator bool() const { return m_Set.Test(m_Bit); }

    private:
        DynamicBitSet& m_Set;
        size_t m_Bit;
    };
    BitReference operator[](size_t i) { return BitReference(*this, i); }
    bool operator[](size_t i) const { return Test(i); }

private:
    uint32_t* m_Words;
    size_t m_Size;
};
