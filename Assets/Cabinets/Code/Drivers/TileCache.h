// TileCache: the tile word last drawn into each cell of a tile layer, so a
// render redraws only the cells whose word changed. 0xFFFF marks a cell that
// was never drawn.
#pragma once

#include <cstdint>

class TileCache
{
public:
    static constexpr uint16_t kNeverDrawn = 0xFFFF;

    TileCache() = default;
    ~TileCache();
    TileCache(const TileCache&) = delete;
    TileCache& operator=(const TileCache&) = delete;

    // Allocates columns x rows entries, all never drawn; false when the
    // allocation fails or the size is not positive (the cache is then empty).
    bool Create(int columns, int rows);
    void Release();
    // Sets every entry to `word`.
    void Fill(uint16_t word);

    uint16_t* entries = nullptr;
    int cellCount = 0;
    int columns = 0;
    int rows = 0;
};
