/*
 * Runs a tile board a frame at a time and turns its video memory into an RGB texture.
 * RunForOneFrame executes the Z80 on a schedule built from the counter/timer, while palette writes
 * reach the video through WritePalette. RenderTo then reads the tile map and sprite list straight
 * from Z80 memory, so it shows what the last run left there.
 */
#include "Assets/Cabinets/Code/Z80Boards/TileBoardDriver.h"

#include <cstring>

#include "Assets/Cabinets/Code/Drivers/TitleUpload.h"
#include "Assets/Cabinets/Code/Drivers/UploadBuffer.h"
#include "Assets/Cabinets/Code/Z80Boards/Z80MemoryBlock.h"

#include <cstddef>

void TileBoardDriver::Dispose()
{
    video.Dispose();
    // Qualified, because a plain Dispose() would call this override again.
    Z80Core::Dispose();
}

int TileBoardDriver::InitializeBoard(int tileXor)
{
    // A repeated Initialize without Dispose releases the earlier buffers.
    Dispose();
    if (!Init(kWritableBoundary))
        return 0;
    ctc.Clear();
    return video.Initialize(tileXor) ? 1 : 0;
}

void TileBoardDriver::RunForOneFrame()
{
    if (memory == nullptr)
        return;
    RunList list;
    ctc.BuildRunList(list.words);
    // Emptied before the run, so the list must be read before the next frame.
    playedSounds.Clear();
    Z80Execute(list);
}

void TileBoardDriver::WritePalette(uint16_t address, uint8_t value)
{
    // Address 0xFA03 with value 0x47 gives colour 0x147 for entry 1: red 5, green 7, blue 0.
    const int colour = value | ((address & 1) << 8);
    video.SetPaletteEntry((address >> 1) & 63, ExpandColour3((colour >> 6) & 7), ExpandColour3(colour & 7),
                          ExpandColour3((colour >> 3) & 7));
}

void TileBoardDriver::ReadMemBlock(uint8_t* destination, int address, int length) const
{
    ReadZ80MemoryBlock(memory, destination, address, length);
}

void TileBoardDriver::RenderTo(TitleUploadBuffer& buffer, uint32_t texture, int width, int height, int pictureRows)
{
    if (memory == nullptr || video.Frame() == nullptr || buffer.data == nullptr)
        return;
    uint8_t palette[64][3];
    for (int i = 0; i < 64; ++i)
        video.GetPaletteEntry(i, &palette[i][0], &palette[i][1], &palette[i][2]);
    colourPairs.Update(palette);
    video.Render(memory + kTileMap, memory + kSpriteList);

    const int rows = buffer.RowsThatFit(width, height);
    if (rows < 1)
        return;
    const int convertRows = rows < pictureRows ? rows : pictureRows;
    const int columns = width < TileBoardVideo::kFrameSize ? width : TileBoardVideo::kFrameSize;
    const uint8_t* frame = video.Frame();
    for (int i = 0; i < convertRows; ++i)
    {
        // Starts at the row's last pixel and is read backwards, which mirrors the picture.
        const uint8_t* src = frame + i * TileBoardVideo::kFrameSize + (TileBoardVideo::kFrameSize - 1);
        colourPairs.ConvertRow(buffer.data + static_cast<size_t>(i) * width * 3, columns,
                               [src](int k) { return src[-k] & 63; });
    }
    UploadTitleFrame(texture, width, rows, UploadFormat::RGB, buffer.data);
}
