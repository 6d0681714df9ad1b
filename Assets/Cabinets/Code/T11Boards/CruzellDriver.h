// CruzellDriver: the Cruzell cabinet, a T-11 board with an I/O board in place
// of its sound processor, rendered as three stacked layers.
//
// Sequence (the entry points in CruzellEntryPoints.h follow it): Initialize;
// the five ROM loaders; InitializeCPU (builds the layers, resets the board,
// clears its RAM); SkipStartup; then per frame UpdateControls, RunForOneFrame,
// the played sounds and one RenderTo for each of layers 0 (playfield), 1
// (motion objects over the mask) and 2 (alphanumerics).
#pragma once

#include "Assets/Cabinets/Code/Drivers/CabinetDriver.h"
#include "Assets/Cabinets/Code/Drivers/PassPicture.h"
#include "Assets/Cabinets/Code/T11Boards/CruzellIoBoard.h"
#include "Assets/Cabinets/Code/T11Boards/CruzellLayers.h"

#include <cstdint>

struct T11Core;
class TitleUploadBuffer;

class CruzellDriver : public CabinetDriver
{
public:
    static constexpr int kHighScoreBytes = 175; // 25 records of 7 bytes
    static constexpr uint16_t kInputMask = 0xCF;

    CruzellDriver() = default;
    ~CruzellDriver() override;

    int Initialize() override;
    void Dispose() override;
    void RunForOneFrame() override;
    // The input word takes NOT bits under the mask (the game reads it active
    // low); the wheel goes to the I/O board and the pedal to analog channel 1.
    void UpdateControls(int port, uint32_t bits) override;

    // Loaders: 1, or 0 with nothing changed for null data, a length other
    // than the image's (at most 32 KB for the fixed image), a driver that is
    // not initialised or an allocation failure.
    int LoadAlphaRom(const uint8_t* data, int length);
    int LoadPlayfieldRom(const uint8_t* data, int length);
    int LoadMobRom(const uint8_t* data, int length);
    int LoadFixedCpu(const uint8_t* data, int length);
    int LoadPagedRom(const uint8_t* data, int length);
    int InitializeCpu();
    void SkipStartup();

    void UpdatePedal(float amount) { pedal = amount * 254.0f; }
    void UpdateWheel(int value) { wheel = static_cast<int16_t>(value); }
    void AddCoin();

    void GetHighScoreTable(uint8_t* table) const;
    void SetHighScoreTable(const uint8_t* table);
    // T-11 RAM 0x0000-0x1FFF only; bytes outside it are left alone.
    void ReadMemBlock(uint8_t* destination, int address, int length) const;
    void WriteMem8(int value, int address);

    // Draws `layer` (0-2) and uploads it as RGBA; the picture (384 x 512)
    // lands at the top left of the width x height upload, clipped to it and
    // to the buffer. A layer outside 0-2 does nothing at all.
    void RenderTo(TitleUploadBuffer& buffer, uint32_t texture, int layer, int width, int height);

    T11Core* core = nullptr;
    CruzellIoBoard* io = nullptr;
    uint8_t* alphaRam = nullptr;     // 16 KB, the board's first video buffer
    uint8_t* playfieldRam = nullptr; // 16 KB, the second
    uint8_t* frame = nullptr;        // 384 x 512 palette indices
    uint8_t* alphaGraphics = nullptr;
    uint8_t* playfieldGraphics = nullptr;
    uint8_t* mobGraphics = nullptr;
    cruzell::CruzellPlayfieldLayer* playfield = nullptr;
    cruzell::CruzellMaskLayer* mask = nullptr;
    cruzell::CruzellAlphaLayer* alpha = nullptr;
    cruzell::CruzellMobLayer* mob = nullptr;

    uint8_t colourTable[256 * 4] = {};  // written by the layers' mappers
    uint8_t paletteFrame[256 * 4] = {}; // the colours of the render in progress
    int32_t lastBankX = -1, lastBankY = -1;
    PassPicture layerPictures[3]; // each layer's converted picture, uploaded from there
    float pedal = 0.0f;
    int16_t wheel = 0;

private:
    void ReleaseLayers();
    bool BuildLayers();
    void InvalidateTileLayers();
};
