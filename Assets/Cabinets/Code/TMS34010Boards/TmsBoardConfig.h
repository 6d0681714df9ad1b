// The configuration of a TMS34010 board: its memory map, timing and picture
// size, filled in two steps (by board type, then by title setting) and turned
// into the record the core copies at initialisation.
//
//   tmsboard::BoardConfig config;         // board type 4, title 6, no regions
//   config.SetBoardType(0);
//   config.SetTitle(0);
//   config.romLength = ...;               // the loaders set the three lengths
//   core->initialize(config.ToCore(), program, images, cmos);
//
// Addresses are bit addresses. Board types 0 and 1 and title settings 0 and 1
// are the ones the titles use; the other rows are configuration only.
#pragma once

#include <cstdint>

struct BoardConfig; // the core's copy (TMS34010Core.h)

namespace tmsboard
{
constexpr int kIdleListCapacity = 20;

struct BoardConfig
{
    int32_t boardType = 4;
    int32_t title = 6;
    uint32_t romStart = 0;
    uint32_t romEnd = 0; // 0: the end of the address space
    uint32_t extraCodeStart = 0;
    uint32_t romLength = 0;
    uint32_t ramStart = 0;
    uint32_t ramEnd = 0;
    uint32_t colourRamStart = 0;
    uint32_t colourRamEnd = 0;
    uint32_t dmaStart = 0;
    uint32_t dmaEnd = 0;
    uint32_t dmaControlAddress = 0;
    uint32_t dmaMirrorMask = 0;
    uint32_t dmaMirrorBit = 0;
    uint32_t inputAddress = 0;
    uint32_t inputEnd = 0;
    uint32_t switchAddress = 0;
    uint32_t soundAddress = 0;
    uint32_t specialAddress = 0;
    uint32_t extraAddress = 0;
    uint32_t auxAddress1 = 0;
    uint32_t auxAddress2 = 0;
    uint32_t imageStart = 0;
    uint32_t imageEnd = 0;
    uint32_t imageMirrors = 0;
    uint32_t imageLength = 0;
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
    uint32_t idleAddress = 0;
    uint32_t pixelMask = 0;
    uint32_t clockRate = 0;
    int32_t cyclesPerLine = 0;
    uint32_t cmosLength = 0;
    // Zero-terminated; null when the title has no idle-loop skips.
    const uint32_t* idleList = nullptr;
    // The blitter's register names in register order, and how many.
    const char* const* registerNames = nullptr;
    int registerCount = 0;
    // When set, SetTitle makes the frame 512 x 512.
    uint8_t square = 0;

    // Sets the board type's regions, timing and picture; types above 3 set
    // only the fields every type shares.
    void SetBoardType(int32_t type);
    // Sets the title setting's program and image regions, input ports and
    // idle addresses; settings above 6 change nothing else.
    void SetTitle(int32_t setting);
    // The core's record of this configuration. `colourTable` is carried for
    // the board; the core does not read it.
    ::BoardConfig ToCore(const uint16_t* colourTable = nullptr) const;
};
} // namespace tmsboard
