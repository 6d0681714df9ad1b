// HoopstrelDriver: the Hoopstrel title, held through a handle.
//
// It owns the board's processor (HoopstrelCpu), the memory image, the
// graphics (one byte a pixel: 1024 sprites of 32 x 32 from the start, tiles
// of 8 x 8 from 0x100000), the line buffers the video draws into and the
// palette. Each frame first brings the video up to date (palette, changed
// background tiles, sprites), then runs the processor. The picture leaves as
// two RGBA textures, background and foreground, which the cabinet stacks.
// Sound events come from the core's title hook into its SoundLatchStub.
#pragma once

#include <cstdint>

#include "Assets/Cabinets/Code/Drivers/CabinetDriver.h"
#include "Assets/Cabinets/Code/Drivers/PassPicture.h"

class HoopstrelCpu;
class TitleUploadBuffer;
class UploadRowCache;

class HoopstrelDriver : public CabinetDriver
{
public:
    static constexpr uint32_t kGraphicsSize = 0x140000;
    static constexpr uint32_t kTileGraphics = 0x100000;
    static constexpr int kLineBufferRows = 2112;
    static constexpr int kLineBufferWidth = 1280;
    static constexpr int kPictureSize = 512;
    static constexpr int kMapEntries = 1024;

    static constexpr uint32_t kMap = 0x70000;
    static constexpr uint32_t kSpriteList = 0x80008;
    static constexpr uint32_t kPaletteRam = 0x90000;
    static constexpr uint32_t kInputs = 0xD0000;
    static constexpr uint32_t kJoysticks = 0xE0000;
    static constexpr uint32_t kOptions = 0xF0000;

    HoopstrelDriver() = default;
    ~HoopstrelDriver() override;
    HoopstrelDriver(const HoopstrelDriver&) = delete;
    HoopstrelDriver& operator=(const HoopstrelDriver&) = delete;

    int Initialize() override;
    void Dispose() override;
    void RunForOneFrame() override;
    // The port is ignored: one word carries both players' controls.
    void UpdateControls(int port, uint32_t bits) override;

    // At most 0x60000 bytes of program at address 0; 0 for null data, an
    // empty or longer image, or a driver that is not initialised.
    int InitializeRom(const uint8_t* data, int length);
    // At most kGraphicsSize bytes; 0 as for InitializeRom.
    int InitializeGfx(const uint8_t* data, int length);
    void SkipStartup();
    // Coin and start share one input: bit 0 of 0xD0000, then one frame.
    void AddCoin();
    void CopyPlayedSounds(int32_t* destination, int maximum);
    // Memory copies; addresses wrap at 0x100000 as on the board.
    void ReadMemBlock(uint8_t* destination, int address, int length) const;
    void WriteMemBlock(const uint8_t* source, int address, int length);

    // Convert the indexed picture into `buffer` (where it overlaps the
    // texture) and upload width x height, or as many rows as the buffer holds.
    void RenderBackground(TitleUploadBuffer& buffer, uint32_t texture, int width, int height);
    void RenderForeground(TitleUploadBuffer& buffer, uint32_t texture, int width, int height);

    // The video steps of a frame, also used by the tests.
    void RefreshPalette();
    void RedrawBackground();
    void RedrawSprites();

    HoopstrelCpu* processor = nullptr;
    uint8_t* memory = nullptr;
    uint8_t* graphics = nullptr;
    uint8_t (*colourSet)[3] = nullptr; // 512 colours
    uint8_t* lineBuffers = nullptr;    // kLineBufferRows x kLineBufferWidth
    uint8_t* indexed = nullptr;        // kPictureSize x kPictureSize zeros, shown below the 480 lines
    uint8_t palette[256][4] = {};
    int32_t tileCache[kMapEntries] = {}; // map bytes 1 and 3 last drawn, -1: never

private:
    // The indexed line shown on output line `line` of either picture.
    const uint8_t* ShownRow(int line, bool foreground) const;
    // Converts the picture's lines (the foreground whole, the background's
    // colour bytes only) and uploads them.
    void Upload(TitleUploadBuffer& buffer, uint32_t texture, int width, int height, bool foreground);
    // Made by the first upload; null when it could not be allocated, and
    // then every row is converted.
    UploadRowCache* uploadCache = nullptr;
    // The background's own picture, and for each line the foreground
    // conversion its fourth bytes were taken from.
    PassPicture backgroundPicture;
    uint32_t foregroundLineVersion[kPictureSize] = {};
    uint32_t backgroundUnder[kPictureSize] = {};
    // For each line, the pixels [from, to) the foreground converted since
    // the background last took its fourth bytes.
    uint16_t foregroundChangedFrom[kPictureSize] = {};
    uint16_t foregroundChangedTo[kPictureSize] = {};
    // The shared buffer as this driver's last foreground left it.
    uint64_t foregroundStamp = 0;
    const uint8_t* foregroundData = nullptr;
    int foregroundWidth = 0, foregroundRows = 0;
};
