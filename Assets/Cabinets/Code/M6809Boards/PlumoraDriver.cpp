#include "PlumoraDriver.h"

#include "M6809Core.h"

#include <cstring>
#include <new>

namespace
{
// The driver's factory CMOS: every nibble 0.
constexpr uint8_t kFactoryCmosByte = 0xF0;
}

PlumoraDriver::~PlumoraDriver()
{
    Dispose();
}

int PlumoraDriver::Initialize()
{
    Dispose();
    frame = new (std::nothrow) uint8_t[BitmapVideo::kFrameBytes];
    if (frame == nullptr)
        return 0;
    std::memset(frame, 0, BitmapVideo::kFrameBytes);
    BitmapVideo::BuildColourTable(colours);
    return 1;
}

void PlumoraDriver::Dispose()
{
    delete[] frame;
    frame = nullptr;
    if (processor != nullptr)
    {
        processor->Exit();
        delete processor;
        processor = nullptr;
    }
    board.processor = nullptr;
    board.Dispose();
}

int PlumoraDriver::InitializeMem()
{
    if (board.Init() == 0)
        return 0;
    std::memset(board.cmos, kFactoryCmosByte, PlumoraBoard::kCmosBytes);
    return 1;
}

int PlumoraDriver::InitializeBaseRom(const uint8_t* data, int length)
{
    if (data == nullptr || !board.Ready() || length < 1 || static_cast<uint32_t>(length) > PlumoraBoard::kRomBytes)
        return 0;
    std::memcpy(board.rom, data, static_cast<size_t>(length));
    return 1;
}

int PlumoraDriver::InitializeBankRom(const uint8_t* data, int length)
{
    if (data == nullptr || !board.Ready() || length < 1 ||
        static_cast<uint32_t>(length) > PlumoraBoard::kOverlayBytes)
        return 0;
    std::memcpy(board.overlay, data, static_cast<size_t>(length));
    return 1;
}

int PlumoraDriver::InitializeCPU()
{
    if (!board.Ready())
        return 0;
    if (processor != nullptr)
    {
        board.processor = nullptr;
        processor->Exit();
        delete processor;
    }
    processor = new (std::nothrow) M6809Core(board);
    if (processor == nullptr)
        return 0;
    board.processor = processor;
    processor->Init();
    return 1;
}

int PlumoraDriver::SkipStartup()
{
    if (processor == nullptr || !board.Ready())
        return 0;
    int reached = 0;
    for (long step = 0; step < kSkipStartupStepLimit; ++step)
    {
        processor->Execute(1);
        uint16_t pc = 0;
        processor->GetRegister(M6809Core::kRegPC, pc);
        if (pc == kIdleLoop)
        {
            reached = 1;
            break;
        }
    }
    for (int k = 48; k < 208; k += 2)
    {
        board.cmos[k] = 0xF0;
        board.cmos[k + 1] = 0xFA;
    }
    return reached;
}

void PlumoraDriver::RunForOneFrame()
{
    if (processor == nullptr || !board.Ready())
        return;
    board.playedSounds.Clear();
    for (int line = 0; line < BitmapVideo::kFrameLines; ++line)
    {
        board.StartLine(line);
        processor->Execute(kCyclesPerLine);
        if ((line & 7) == 7)
            for (int l = line - 7; l <= line; ++l)
                RenderLine(l);
    }
}

void PlumoraDriver::UpdateControls(int, uint32_t bits)
{
    board.controlWord = bits;
}

void PlumoraDriver::RenderLine(int line)
{
    // Always from RAM, whatever the overlay bit.
    if (frame != nullptr)
        BitmapVideo::RenderLine(board.ram, board.palette, frame, line);
    uint8_t* ram = board.ram;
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
    board.controlWord = player == 0 ? 0x2020 : 0x1010;
    RunForOneFrame();
}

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

uint8_t PlumoraDriver::ReadMem8(int address)
{
    if (address < 0 || address > 0xFFFF)
        return 0xFF;
    return board.Read8(static_cast<uint32_t>(address));
}

void PlumoraDriver::Render(TitleUploadBuffer& buffer, uint32_t texture, int width, int height)
{
    if (frame == nullptr)
        return;
    BitmapVideo::Upload(colours, frame, 9, 1, 239, BitmapVideo::kFrameWidth, buffer, texture, width, height);
}
