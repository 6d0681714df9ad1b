// The home-made ROM sets' title lettering: a title's name as a bitmap of
// large capitals, each letter a 5 x 7 glyph scaled up, for the builders that
// put the name on their attract picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace romsets
{
// The name's pixels, row by row: width() x height() cells, 1 where a letter
// is inked. Each letter takes a cell of (5 + 1) x scale columns (a scaled
// glyph and a scaled blank column) and 7 x scale rows; characters without a
// glyph stay blank.
class TitleLettering
{
public:
    TitleLettering(const std::string& name, int scale) : scale(scale), columns(int(name.size()) * 6 * scale)
    {
        pixels.assign(size_t(columns) * size_t(height()), 0);
        for (size_t k = 0; k < name.size(); ++k)
        {
            const uint8_t* rows = Glyph(name[k]);
            if (rows == nullptr)
                continue;
            for (int r = 0; r < 7; ++r)
                for (int c = 0; c < 5; ++c)
                    if (rows[r] & (0x10 >> c))
                        for (int dy = 0; dy < scale; ++dy)
                            for (int dx = 0; dx < scale; ++dx)
                                pixels[size_t(r * scale + dy) * size_t(columns) +
                                       size_t(int(k) * 6 * scale + c * scale + dx)] = 1;
        }
    }

    int width() const { return columns; }
    int height() const { return 7 * scale; }
    bool At(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < columns && y < height() &&
               pixels[size_t(y) * size_t(columns) + size_t(x)] != 0;
    }

private:
    // Rows top to bottom, bit 4 the leftmost column.
    static const uint8_t* Glyph(char ch)
    {
        struct Entry
        {
            char ch;
            uint8_t rows[7];
        };
        static const Entry kGlyphs[] = {
            {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
            {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
            {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
            {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
            {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
            {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
            {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
            {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
            {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
            {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
            {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
            {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
            {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
            {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
            {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
            {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
            {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
            {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
            {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
            {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
            {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
            {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
        };
        for (const Entry& e : kGlyphs)
            if (e.ch == ch)
                return e.rows;
        return nullptr;
    }

    int scale;
    int columns;
    std::vector<uint8_t> pixels;
};
} // namespace romsets
