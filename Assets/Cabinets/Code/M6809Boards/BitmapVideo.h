// The bit-mapped video shared by the 6809 boards.
//
// Video RAM is ordered by column: the byte at column x 256 + line holds two
// pixels of that line, the high nibble on the left. Each nibble selects one of
// the 16 palette registers, and each register holds a colour byte BBGGGRRR
// that the colour table turns into RGB when the picture is uploaded. The
// board's palette frame keeps the colour bytes, 308 per line, 256 lines.
#pragma once

#include <cstdint>

class TitleUploadBuffer;

namespace BitmapVideo
{
constexpr int kColumns = 154;    // video RAM columns, two pixels each
constexpr int kFrameWidth = 308; // bytes per palette-frame line
constexpr int kFrameLines = 256;
constexpr int kFrameBytes = kFrameWidth * kFrameLines;

// The 256 colours of the colour bytes: red level = k AND 7, green level =
// (k >> 3) AND 7, blue level = k >> 6.
struct ColourTable
{
    uint8_t rgb[256][3];
};
void BuildColourTable(ColourTable& table);

// Draws line `line` (0-255) of the palette frame from video RAM through the
// palette registers.
void RenderLine(const uint8_t* ram, const uint8_t palette[16], uint8_t* frame, int line);

// Converts palette-frame lines firstLine + (row - firstRow) into upload rows
// firstRow..lastRow, `columns` pixels each, at (row x width + column) x 3 of
// the buffer, only where the picture overlaps a width x height texture and the
// buffer; then uploads the whole rows that fit. Rows and columns outside the
// picture keep their earlier contents.
void Upload(const ColourTable& colours, const uint8_t* frame, int firstLine, int firstRow, int lastRow, int columns,
            TitleUploadBuffer& buffer, uint32_t texture, int width, int height);
}
