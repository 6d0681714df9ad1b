/*
 * Drives the board for the title: it loads the overlay, runs past startup, presses inputs by
 * setting the control word and running frames, and converts high scores between CMOS nibbles and
 * packed bytes.
 */
#include "Assets/Cabinets/Code/M6809Boards/PlumoraDriver.h"

#include <cstring>

int PlumoraDriver::InitializeBankRom(const uint8_t* data, int length)
{
    return LoadImage(board.overlay, PlumoraBoard::kOverlayBytes, data, length);
}

int PlumoraDriver::SkipStartup()
{
    if (processor == nullptr || !board.Ready())
        return 0;
    const int reached = RunToIdleLoop(kIdleLoop);
    // Written after the run, so these values replace whatever startup stored there, even if the
    // idle loop was not reached.
    for (int k = 48; k < 208; k += 2)
    {
        board.cmos[k] = 0xF0;
        board.cmos[k + 1] = 0xFA;
    }
    return reached;
}

void PlumoraDriver::RenderLine(int line)
{
    // Always from RAM, whatever the overlay bit.
    if (frame != nullptr)
        BitmapVideo::RenderLine(board.ram, board.palette, frame, line);
    uint8_t* ram = board.ram;
    // This clears the emulated RAM itself, after the line is drawn, so the current line still
    // shows the old pixels.
    if (ram[0xA011] == 7 && ram[0xA012] == 63 && ram[0xA013] == 5)
        for (int column = 0x1C; column <= 0x7A; ++column)
            std::memset(ram + column * 256 + 0xBD, 0, 7);
}

void PlumoraDriver::AddCoin(int slot)
{
    if (slot != 0 && slot != 1)
        return;
    board.controlWord = 0x100000;
    for (int f = 0; f < 10; ++f)
        RunForOneFrame();
}

void PlumoraDriver::PressStart(int player)
{
    if (player != 0 && player != 1)
        return;
    // The same bit is set in both low bytes, so port A shows it whichever way the player select
    // stands.
    board.controlWord = player == 0 ? 0x2020 : 0x1010;
    RunForOneFrame();
}

// Scores sit in 14-byte groups from 358, whose bytes 6-7 are skipped. Index 9 gives i = 0, j = 3
// and so 380, passing over 378-379. The last 20 indexes map to 318-357, below the groups.
int PlumoraDriver::HighScorePair(int index)
{
    if (index < 3)
        return 358 + 2 * index;
    if (index < 6)
        return 366 + 2 * (index - 3);
    if (index < 240)
    {
        const int i = (index - 6) / 6, j = (index - 6) % 6;
        return j < 3 ? 372 + 14 * i + 2 * j : 380 + 14 * i + 2 * (j - 3);
    }
    return 318 + 2 * (index - 240);
}

void PlumoraDriver::GetHighScoreTable(uint8_t* table) const
{
    if (table == nullptr || !board.Ready())
        return;
    for (int e = 0; e < kHighScoreBytes; ++e)
    {
        const int k = HighScorePair(e);
        // The cast drops the stored high ones: 0xF5 and 0xFA pack to 0x5A.
        table[e] = static_cast<uint8_t>((board.cmos[k] << 4) | (board.cmos[k + 1] & 0x0F));
    }
}

void PlumoraDriver::SetHighScoreTable(const uint8_t* table)
{
    if (table == nullptr || !board.Ready())
        return;
    for (int e = 0; e < kHighScoreBytes; ++e)
    {
        const int k = HighScorePair(e);
        board.cmos[k] = static_cast<uint8_t>(0xF0 | (table[e] >> 4));
        board.cmos[k + 1] = static_cast<uint8_t>(0xF0 | (table[e] & 0x0F));
    }
}

void PlumoraDriver::Render(TitleUploadBuffer& buffer, uint32_t texture, int width, int height)
{
    if (frame == nullptr)
        return;
    BitmapVideo::Upload(colours, frame, 9, 1, 239, BitmapVideo::kFrameWidth, buffer, texture, width, height);
}
