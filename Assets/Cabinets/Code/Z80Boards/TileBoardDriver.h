// TileBoardDriver: what the Z80 tile-board drivers share.
//
// One Z80 with 64 KB of address space (ROM below 0xE000), a counter/timer whose
// channels raise the interrupts, input ports, the TileBoardVideo fed from video
// RAM and a palette RAM. A title derives from this, supplies its ports, its
// memory-write hook and its sound capture, and is driven by its entry points.
//
// The title's drivers follow the CabinetDriver shape and add the core's three
// bus operations; the core's Dispose and the driver's Dispose are one.
#pragma once

#include "Assets/Cabinets/Code/Drivers/CabinetDriver.h"
#include "Assets/Cabinets/Code/Common/PlayedSoundList.h"
#include "Assets/Cabinets/Code/Drivers/RgbPairTable.h"
#include "Assets/Cabinets/Code/Z80Boards/TileBoardCtc.h"
#include "Assets/Cabinets/Code/Z80Boards/TileBoardVideo.h"
#include "Assets/Cabinets/Code/Z80/Z80Core.h"

#include <cstdint>

class TitleUploadBuffer;

class TileBoardDriver : public CabinetDriver, public Z80Core
{
public:
    static constexpr uint16_t kWritableBoundary = 0xE000;
    static constexpr uint16_t kSpriteList = 0xE800;
    static constexpr uint16_t kTileMap = 0xF000;

    TileBoardDriver() = default;

    // Releases the video buffers and the Z80 memory; safe when called twice.
    void Dispose() override;
    // Builds this frame's RunList from the counter/timer, empties the played
    // sounds and runs the Z80 over it. Nothing before Initialize succeeded.
    void RunForOneFrame() override;

    // Copies `length` bytes of Z80 memory from `address`; only the bytes whose
    // address lies in 0x0000-0xFFFF are copied (the others are left as they
    // are), and a negative length copies nothing.
    void ReadMemBlock(uint8_t* destination, int address, int length) const;

    // Draws the frame and uploads it mirrored left to right: output pixel
    // (i, k) is palette[frame[i][511 - k]]. Only the overlap of the picture
    // (512 columns, `pictureRows` rows) and the texture is converted, and
    // nothing beyond the buffer: rows that do not fit in it are neither
    // converted nor uploaded.
    void RenderTo(TitleUploadBuffer& buffer, uint32_t texture, int width, int height, int pictureRows);

    TileBoardCtc ctc;
    TileBoardVideo video;
    uint32_t inputWord = 0; // byte 0 = bits 0-7 ... byte 3 = bits 24-31; 1 = pressed
    PlayedSoundList playedSounds;

protected:
    // The palette's pixel pairs, rebuilt when the palette changes.
    RgbPairTable<64> colourPairs;

    // Dispose, then the core (writes below 0xE000 dropped, core reset), the
    // counter/timer and the video; 1 on success, 0 when an allocation fails.
    int InitializeBoard(int tileXor);
    // A palette RAM write: entry (address >> 1) & 63 becomes the 9-bit colour
    // value | ((address & 1) << 8), red bits 6-8, green 0-2, blue 3-5.
    void WritePalette(uint16_t address, uint8_t value);
    // Input byte `index` of the input word, inverted (the ports are active low).
    uint8_t InputByte(int index) const { return static_cast<uint8_t>(~(inputWord >> (8 * index))); }
};

// A 3-bit colour component widened to 8 bits.
inline uint8_t ExpandColour3(int x)
{
    return static_cast<uint8_t>((x << 5) | (x << 2) | (x >> 1));
}
