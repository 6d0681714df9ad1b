// Fuzz input as the loader's cache holds a file in memory: split into small
// blocks (the last one padded), so that every read that crosses a block
// boundary goes through the cached reader's block switch.
#pragma once

#include "Runtime/Serialize/FileCache.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzzsupport
{
class SplitBlocks
{
public:
    static constexpr size_t kBlockSize = 16;

    SplitBlocks(const uint8_t* data, size_t size) : m_Size(size)
    {
        for (size_t at = 0; at < size; at += kBlockSize)
        {
            m_Storage.emplace_back(data + at, data + std::min(size, at + kBlockSize));
            m_Storage.back().resize(kBlockSize);
        }
        for (std::vector<uint8_t>& block : m_Storage)
            m_Blocks.push_back(block.data());
    }

    // A reader over the blocks; it must not outlive this object.
    MemoryCacherReadBlocks MakeReader() { return MemoryCacherReadBlocks(m_Blocks.data(), m_Size, kBlockSize); }
    size_t Size() const { return m_Size; }

private:
    size_t m_Size;
    std::vector<std::vector<uint8_t>> m_Storage;
    std::vector<uint8_t*> m_Blocks;
};
} // namespace fuzzsupport
