// A bare TMS34010 board for the board tests: a core built from the board
// configuration of Stakewell or Blastmere around a program that only loops,
// with direct access to video RAM, colour RAM and the blitter registers.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Assets/Cabinets/Code/TMS34010/TMS34010Core.h"
#include "Assets/Cabinets/Code/TMS34010Boards/TmsBoardConfig.h"
#include "Assets/Cabinets/Code/TMS34010Boards/TmsVideo.h"
#include "tools/tms34010enc/Tms34010Encoder.h"

namespace tmsboardtest
{
inline tmsboard::BoardConfig Config(int boardType, int title)
{
    tmsboard::BoardConfig c;
    c.SetBoardType(boardType);
    c.SetTitle(title);
    return c;
}

struct Board
{
    std::unique_ptr<TMS34010Core> core = std::make_unique<TMS34010Core>();
    std::vector<uint8_t> program;
    std::vector<uint8_t> image;
    std::vector<uint16_t> frame;

    // Builds the core; `image` is the image ROM as loaded (converted by the
    // core on board type 1).
    void Start(tmsboard::BoardConfig config, std::vector<uint8_t> image_ = {})
    {
        tms34010enc::Encoder e;
        e.label("start");
        e.jr_short(tms34010enc::UC, "start");
        program = e.image(e.address_of("start"));
        ASSERT_TRUE(e.error().empty()) << e.error();
        image = std::move(image_);
        config.romLength = static_cast<uint32_t>(program.size());
        config.imageLength = static_cast<uint32_t>(image.size());
        ASSERT_EQ(core->initialize(config.ToCore(tmsboard::ColourTable()), program.data(),
                                   image.empty() ? nullptr : image.data(), nullptr),
                  1);
        frame.assign(static_cast<size_t>(config.frameWidth) * config.frameHeight, 0xABCD);
        core->frame_buffer = frame.data();
        core->frame_pitch = config.frameWidth;
        static const int kPositions[3] = {11, 5, 0};
        static const int kWidths[3] = {5, 6, 5};
        tmsboard::BuildColourTable(kPositions, kWidths);
    }

    uint8_t* Pixels() { return core->store_address(0); }
    uint8_t* Banks() { return core->store_address(tmsboard::kBankPlaneBitAddress); }
    uint8_t& Pixel(int row, int col) { return Pixels()[row * 512 + col]; }
    uint8_t& Bank(int row, int col) { return Banks()[row * 512 + col]; }
    void SetColour(uint32_t word, uint16_t value)
    {
        uint8_t* p = core->host_address(core->board.colorram_start + 16u * word);
        p[0] = static_cast<uint8_t>(value);
        p[1] = static_cast<uint8_t>(value >> 8);
    }
    uint8_t* Registers() { return core->store_address(core->board.dma_base); }
    uint16_t Reg(int n) { return static_cast<uint16_t>(Registers()[2 * n] | (Registers()[2 * n + 1] << 8)); }
    void SetReg(int n, uint32_t v)
    {
        Registers()[2 * n] = static_cast<uint8_t>(v);
        Registers()[2 * n + 1] = static_cast<uint8_t>(v >> 8);
    }
    uint16_t Frame(int row, int col) const { return frame[static_cast<size_t>(row) * core->frame_pitch + col]; }
};
} // namespace tmsboardtest
