/*
 * Turns column-ordered video RAM into lines of colour bytes, and those into RGB rows for a
 * texture. RenderLine applies the palette registers when a line is drawn, so later palette changes
 * do not affect it; Upload applies the fixed colour table afterwards.
 */
#include "Assets/Cabinets/Code/M6809Boards/BitmapVideo.h"

#include "Assets/Cabinets/Code/Drivers/TitleUpload.h"
#include "Assets/Cabinets/Code/Drivers/UploadBuffer.h"

#include <cstddef>

namespace BitmapVideo
{
void BuildColourTable(ColourTable& table)
{
    static constexpr uint8_t kRedGreen[8] = {0, 38, 81, 118, 137, 174, 217, 255};
    static constexpr uint8_t kBlue[4] = {0, 95, 160, 255};
    for (int k = 0; k < 256; ++k)
    {
        // For k = 0x8A the indices are red 2, green 1 and blue 2, giving 81, 38, 160.
        table.rgb[k][0] = kRedGreen[k & 7];
        table.rgb[k][1] = kRedGreen[(k >> 3) & 7];
        table.rgb[k][2] = kBlue[k >> 6];
    }
}

void RenderLine(const uint8_t* ram, const uint8_t palette[16], uint8_t* frame, int line)
{
    uint8_t* out = frame + line * kFrameWidth;
    const uint8_t* in = ram + line;
    for (int c = 0; c < kColumns; ++c, in += 256, out += 2)
    {
        const uint8_t b = *in;
        out[0] = palette[b >> 4];
        out[1] = palette[b & 0x0F];
    }
}

void Upload(const ColourTable& colours, const uint8_t* frame, int firstLine, int firstRow, int lastRow, int columns,
            TitleUploadBuffer& buffer, uint32_t texture, int width, int height)
{
    const int rows = buffer.RowsThatFit(width, height);
    if (rows < 1)
        return;
    // Clips to the last row that fits; firstRow is not clipped and must not be negative.
    const int end = lastRow < rows - 1 ? lastRow : rows - 1;
    const int n = columns < width ? columns : width;
    for (int row = firstRow; row <= end; ++row)
    {
        const uint8_t* in = frame + (firstLine + row - firstRow) * kFrameWidth;
        uint8_t* out = buffer.data + static_cast<size_t>(row) * static_cast<size_t>(width) * 3;
        for (int x = 0; x < n; ++x, out += 3)
        {
            const uint8_t* c = colours.rgb[in[x]];
            out[0] = c[0];
            out[1] = c[1];
            out[2] = c[2];
        }
    }
    UploadTitleFrame(texture, width, rows, UploadFormat::RGB, buffer.data);
}
}
