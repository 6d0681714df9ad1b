/*
 * Connects the Tromplex board's ports, sound trigger and palette writes to the shared tile-board
 * driver, and loads its ROM images. Controls, coins and starts all meet in inputWord, which the
 * port reads hand to the game. UpdateControls replaces that word, so a coin or start set before it
 * is lost unless a frame runs in between.
 */
#include "Assets/Cabinets/Code/Z80Boards/TromplexDriver.h"

#include "Assets/Cabinets/Code/Z80Boards/Z80MemoryBlock.h"

#include <cstring>
#include <new>

int TromplexDriver::Initialize()
{
    inputWord = 0;
    // No byte equals -1, so the first triggered code is reported even when it is 0.
    lastSoundCode = -1;
    return InitializeBoard(0x3000);
}

void TromplexDriver::UpdateControls(int, uint32_t bits)
{
    inputWord = bits;
}

uint8_t TromplexDriver::PortIn(uint8_t port)
{
    switch (port)
    {
    case 0: return InputByte(0);
    case 1: return InputByte(1);
    case 2: return InputByte(2);
    case 4: return InputByte(3);
    default: return 0xFF;
    }
}

void TromplexDriver::PortOut(uint8_t port, uint8_t value)
{
    if (port >= 0xF0 && port <= 0xF3)
    {
        ctc.Write(port - 0xF0, value);
        return;
    }
    if (port != 6)
        return;
    if ((value & 0x20) == 0)
    {
        playedSounds.Add(16, 0);
        return;
    }
    const int code = memory[kSoundCode];
    if (code == lastSoundCode)
        return;
    if (code != 0)
        playedSounds.Add(16, code);
    else
        playedSounds.Add(3, 0);
    // Code 0 is remembered too: triggers with 5, 5, 0, 5 report (16, 5), (3, 0), (16, 5). The
    // bit-5-clear path leaves this value alone.
    lastSoundCode = code;
}

void TromplexDriver::MemoryWrite(uint16_t address, uint8_t value)
{
    if (address >= 0xEC00 && address <= 0xEFFF)
        WritePalette(address, value);
}

int TromplexDriver::InitTiles(const uint8_t* data, int length)
{
    if (data == nullptr || length != kTileBytes || video.tileCache == nullptr)
        return 0;
    uint8_t* scratch = new (std::nothrow) uint8_t[kTileBytes];
    if (scratch == nullptr)
        return 0;
    // The decoder expects true pixel bits, and the caller's data is const, so the complement goes
    // into a scratch copy.
    for (int i = 0; i < kTileBytes; ++i)
        scratch[i] = static_cast<uint8_t>(~data[i]);
    video.DecodeTiles(scratch, kTileBytes);
    delete[] scratch;
    return 1;
}

int TromplexDriver::InitSprites(const uint8_t* data, int length)
{
    return video.LoadSprites(data, length, kSpriteBytes);
}

int TromplexDriver::InitProgram(const uint8_t* data, int length)
{
    return LoadZ80Program(memory, data, length, kProgramBytes);
}

void TromplexDriver::SkipStartup()
{
    if (memory == nullptr)
        return;
    for (int i = 0; i < 30; ++i)
        RunForOneFrame();
    // Blank the power-on test texts so attract mode starts at once.
    std::memset(memory + 0x0067, 0x20, 32);
    std::memset(memory + 0xB097, 0x20, 61);
    // These four addresses lie inside the range just blanked (0xB097-0xB0D3), so they must be
    // written after it.
    for (uint16_t a : {0xB0AB, 0xB0AC, 0xB0C0, 0xB0C1})
        memory[a] = 0x2F;
}

void TromplexDriver::AddCoin(int slot)
{
    if (slot >= 0 && slot <= 2)
        inputWord |= 1;
}

void TromplexDriver::PressStart(int player)
{
    // Bit 5 of input bytes 1, 2 and 3, for players 0, 1 and 2. The assignment drops every other
    // input, a pending coin included.
    static const uint32_t kStart[3] = {0x2000, 0x200000, 0x20000000};
    if (player >= 0 && player <= 2)
        inputWord = kStart[player];
}

void TromplexDriver::GetHighScoreTable(uint8_t* table) const
{
    if (table != nullptr && memory != nullptr)
        std::memcpy(table, memory + kHighScores, kHighScoreBytes);
}

void TromplexDriver::SetHighScoreTable(const uint8_t* table)
{
    if (table != nullptr && memory != nullptr)
        std::memcpy(memory + kHighScores, table, kHighScoreBytes);
}
