#include "Runtime/BaseClasses/DynamicBitSet.h"

#include <cstring>
#include <new>

DynamicBitSet::DynamicBitSet(const DynamicBitSet& other) : m_Words(nullptr), m_Size(0)
{
    *this = other;
}

DynamicBitSet& DynamicBitSet::operator=(const DynamicBitSet& other)
{
    if (this == &other)
        return *this;
    Resize(0);
    Resize(other.m_Size);
    if (m_Words != nullptr)
        std::memcpy(m_Words, other.m_Words, WordCount() * sizeof(uint32_t));
    return *this;
}

void DynamicBitSet::Resize(size_t n, bool fill)
{
    if (n == 0)
    {
        delete[] m_Words;
        m_Words = nullptr;
        m_Size = 0;
        return;
    }
    const size_t oldWords = WordCount();
    const size_t newWords = (n + 31) / 32;
    uint32_t* words = new (std::nothrow) uint32_t[newWords];
    if (words == nullptr)
        return; // the global operators have reported; keep the old bits
    std::memset(words, 0, newWords * sizeof(uint32_t));
    if (m_Words != nullptr)
        std::memcpy(words, m_Words, (oldWords < newWords ? oldWords : newWords) * sizeof(uint32_t));
    delete[] m_Words;
    m_Words = words;

    // The new bits, from the old size up to the end of the last word.
    const size_t old = m_Size < n ? m_Size : n;
    for (size_t i = old; i < newWords * 32; ++i)
    {
        if (fill)
            Set(i);
        else
            Clear(i);
    }
    m_Size = n;
    // Bits beyond n stay 0.
    if (n % 32 != 0)
        m_Words[newWords - 1] &= (1u << (n % 32)) - 1u;
}
