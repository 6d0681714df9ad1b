/*
 * Owns the array of last drawn tile words. Create drops the old array before checking the new
 * size, so a failed call leaves the cache empty.
 */
#include "Assets/Cabinets/Code/Drivers/TileCache.h"

#include <cstddef>
#include <new>

TileCache::~TileCache()
{
    Release();
}

bool TileCache::Create(int columns_, int rows_)
{
    Release();
    if (columns_ < 1 || rows_ < 1)
        return false;
    const long long count = static_cast<long long>(columns_) * rows_;
    if (count > 0x7FFFFFFF)
        return false;
    entries = new (std::nothrow) uint16_t[static_cast<size_t>(count)];
    if (entries == nullptr)
        return false;
    cellCount = static_cast<int>(count);
    columns = columns_;
    rows = rows_;
    // Fill loops over cellCount, which must therefore be set before this call.
    Fill(kNeverDrawn);
    return true;
}

void TileCache::Release()
{
    delete[] entries;
    entries = nullptr;
    cellCount = columns = rows = 0;
}

void TileCache::Fill(uint16_t word)
{
    for (int i = 0; i < cellCount; ++i)
        entries[i] = word;
}
