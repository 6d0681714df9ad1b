#include "Assets/Cabinets/Code/Z80Boards/FrothbarDriver.h"

#include "Assets/Cabinets/Code/Drivers/ScoreDigits.h"
#include "Assets/Cabinets/Code/Z80Boards/Z80MemoryBlock.h"

#include <cstring>

int FrothbarDriver::Initialize()
{
    inputWord = 0;
    previousInput = 0;
    std::memset(mailbox, 0, sizeof mailbox);
    lastMailbox = 0;
    std::memset(slots, 0, sizeof slots);
    return InitializeBoard(0);
}

void FrothbarDriver::UpdateControls(int, uint32_t bits)
{
    inputWord = bits & ~1u;
    if ((bits & 1) && !(previousInput & 1))
        inputWord |= 1;
    previousInput = bits;
}

uint8_t FrothbarDriver::PortIn(uint8_t port)
{
    switch (port)
    {
    case 0: return InputByte(0);
    case 1: return InputByte(1);
    case 3: return 0xFB;
    case 7:
    {
        const uint8_t v = lastMailbox;
        lastMailbox = 0;
        return v;
    }
    case 28: case 29: case 30: case 31: return mailbox[port - 28];
    default: return 0xFF;
    }
}

void FrothbarDriver::PortOut(uint8_t port, uint8_t value)
{
    if (port >= 0xF0 && port <= 0xF3)
        ctc.Write(port - 0xF0, value);
    else if (port >= 28 && port <= 31)
        SoundCommand(port, value);
}

void FrothbarDriver::SoundCommand(int port, uint8_t v)
{
    mailbox[port - 28] = v;
    lastMailbox = v;
    if (port == 28)
        return;
    int channel = port - 29;
    int kind = 3;
    switch (v)
    {
    case 46: case 34: case 35: case 36: case 11: case 12:
        kind = 4;
        channel = 3;
        break;
    case 2:
        playedSounds.Add(10, slots[3]);
        return;
    default:
        if (v < 7)
            return;
        break;
    }
    // The slot's earlier sound is stopped before it takes the new one.
    if (slots[channel] >= 7)
        playedSounds.Add(10, slots[channel]);
    slots[channel] = v;
    playedSounds.Add(kind, v);
}

void FrothbarDriver::MemoryWrite(uint16_t address, uint8_t value)
{
    if (address >= 0xF800)
        WritePalette(address, value);
}

int FrothbarDriver::InitTiles(const uint8_t* data, int length)
{
    return video.LoadTiles(data, length, kTileBytes);
}

int FrothbarDriver::InitSprites(const uint8_t* data, int length)
{
    return video.LoadSprites(data, length, kSpriteBytes);
}

int FrothbarDriver::InitProgram(const uint8_t* data, int length)
{
    return LoadZ80Program(memory, data, length, kProgramBytes);
}

void FrothbarDriver::SkipStartup()
{
    if (memory == nullptr)
        return;
    for (int i = 0; i < 14; ++i)
        RunForOneFrame();
    // Blank the power-on test texts, then let the attract mode settle.
    std::memset(memory + 0x006B, 0x20, 31);
    std::memset(memory + 0x3CB4, 0x20, 57);
    memory[0x3CC9] = 0;
    memory[0x3CDA] = 0;
    for (int i = 0; i < 126; ++i)
        RunForOneFrame();
}

void FrothbarDriver::AddCoin(int slot)
{
    if (slot > 0)
        return;
    UpdateControls(slot, 1);
    RunForOneFrame();
}

void FrothbarDriver::PressStart(int player)
{
    if (player > 0)
        return;
    UpdateControls(player, 4);
    RunForOneFrame();
    RunForOneFrame();
}

void FrothbarDriver::GetHighScoreTable(uint8_t* table) const
{
    if (table == nullptr || memory == nullptr)
        return;
    for (int i = 0; i < kHighScoreRecords; ++i)
    {
        const uint8_t* record = memory + kHighScores + 6 * i;
        uint8_t* out = table + 7 * i;
        WriteLittleEndian32(out, DecodeBcd(record + 3, 3));
        std::memcpy(out + 4, record, 3);
    }
}

void FrothbarDriver::SetHighScoreTable(const uint8_t* table)
{
    if (table == nullptr || memory == nullptr)
        return;
    for (int i = 0; i < kHighScoreRecords; ++i)
    {
        const uint8_t* in = table + 7 * i;
        uint8_t* record = memory + kHighScores + 6 * i;
        // The board keeps six digits.
        EncodeBcd(ReadLittleEndian32(in), record + 3, 3);
        std::memcpy(record, in + 4, 3);
    }
}
