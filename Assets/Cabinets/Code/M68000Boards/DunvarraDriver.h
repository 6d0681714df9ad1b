// DunvarraDriver: the Dunvarra title, held through a handle.
//
// It owns the board's 68010 (DunvarraCpu, with the sound latch), the 16 MB
// memory image, the 336 x 240 frame of 5-6-5 colours, the alphanumeric and
// tile graphics (one byte a pixel, 64 bytes a character or tile) and the four
// layers, built by the graphics loaders. The layers draw when the picture is
// asked for; Render then expands the frame to RGB for the upload. The variant
// number given with the program changes two details: variant 2 keeps the
// bottom-right box of the picture and has some alphanumeric graphics cleared
// at start-up.
#pragma once

#include <cstdint>

#include "Assets/Cabinets/Code/Drivers/CabinetDriver.h"

class DunvarraCpu;
class TitleUploadBuffer;
class UploadRowCache;
namespace dunvarra
{
class AlphaLayer;
class ObjectLayer;
class PlayfieldCopyLayer;
class PlayfieldLayer;
} // namespace dunvarra

class DunvarraDriver : public CabinetDriver
{
public:
    static constexpr uint32_t kTileGraphicsSize = 0xC0000;
    static constexpr uint32_t kAlphaGraphicsSize = 0x8000;

    DunvarraDriver() = default;
    ~DunvarraDriver() override;
    DunvarraDriver(const DunvarraDriver&) = delete;
    DunvarraDriver& operator=(const DunvarraDriver&) = delete;

    int Initialize() override;
    void Dispose() override;
    void RunForOneFrame() override;
    // Input byte of player 0-3 = NOT bits; other players are ignored.
    void UpdateControls(int player, uint32_t bits) override;

    // Loaders: 1, or 0 with nothing changed for null data, a wrong length or a
    // driver that is not initialised (or, for the graphics, layers that cannot
    // be allocated).
    int InitializeMobRom(const uint8_t* data, int length);   // at most kTileGraphicsSize
    int InitializeAnRom(const uint8_t* data, int length);    // at most kAlphaGraphicsSize
    int InitializeFixedCPU(const uint8_t* data, int length, int variant); // exactly 0x60000
    int InitializeEEROM(const uint8_t* data, int length);    // exactly 4096
    void SkipStartup();
    // Coin slot 0-3 counts on the sound board's coin counter (slot XOR 3).
    void AddCoin(int slot);
    void PressStart(int player);
    void CopyPlayedSounds(int32_t* destination, int maximum);
    void GetHighScoreTable(uint8_t* table) const;
    void SetHighScoreTable(const uint8_t* table);
    int ReadMem8(int address) const;
    // Copies only the part that lies inside the 16 MB image.
    void ReadMemBlock(uint8_t* destination, int address, int length) const;

    // Draws the layers into the frame, then writes the overlap of the 336 x 240
    // picture with the texture into `buffer` and uploads it.
    void Render(TitleUploadBuffer& buffer, uint32_t texture, int width, int height);
    // The layers into the frame, without the upload.
    void DrawFrame();

    DunvarraCpu* processor = nullptr;
    uint8_t* memory = nullptr;
    uint16_t* frame = nullptr; // 336 x 240
    uint8_t* alphaGraphics = nullptr;
    uint8_t* tileGraphics = nullptr;
    int variant = 0;
    dunvarra::PlayfieldLayer* playfield = nullptr;
    dunvarra::PlayfieldCopyLayer* playfieldCopy = nullptr;
    dunvarra::ObjectLayer* objects = nullptr;
    dunvarra::AlphaLayer* alphanumerics = nullptr;

private:
    void ReleaseTileLayers();

    // The rows the upload buffer got, so an unchanged row is not converted
    // again while the buffer still holds it.
    UploadRowCache* uploadCache = nullptr;
};
