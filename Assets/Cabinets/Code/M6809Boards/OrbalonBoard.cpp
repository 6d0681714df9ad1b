/*
 * Decodes the processor's memory accesses into RAM, fixed ROM, banked ROM and I/O, and gives the
 * PIA hooks their meaning on this board. Accesses to the I/O area go on through IoRead and IoWrite
 * to the PIAs, and a PIA port read comes back through the pin hooks to the control word.
 * SoundCommand turns sound bytes into entries of the played-sounds list. Until Init has provided
 * RAM, byte reads give 0xFF and writes are dropped.
 */
#include "Assets/Cabinets/Code/M6809Boards/OrbalonBoard.h"

#include <cstring>
#include <new>

// Frees the bank store itself, because a virtual ReleaseMemories call made from the base
// destructor would no longer reach this class.
OrbalonBoard::~OrbalonBoard()
{
    delete[] bankStore;
}

void OrbalonBoard::ReleaseMemories()
{
    delete[] bankStore;
    bankStore = nullptr;
    BitmapBoard::ReleaseMemories();
}

int OrbalonBoard::Init()
{
    ReleaseMemories();
    bankStore = new (std::nothrow) uint8_t[kBankStoreBytes];
    if (!InitCommon() || bankStore == nullptr)
    {
        Dispose();
        return 0;
    }
    std::memset(bankStore, 0, kBankStoreBytes);
    bankRegister = 0;
    std::memset(furtherRegisters, 0, sizeof furtherRegisters);
    loopingSound = -1;
    return 1;
}

uint8_t OrbalonBoard::Read8(uint32_t address)
{
    if (address > 0xFFFF || ram == nullptr)
        return 0xFF;
    if (address < 0xC000)
        return ram[address];
    if (address < 0xD000)
    {
        // Bank n starts at (n - 1) x 0x1000, so with 3 in the register 0xC123 reads offset 0x2123.
        // The highest bank, 15, ends at 0xEFFF, inside the store.
        if (bankRegister != 0)
            return bankStore[(bankRegister - 1u) * 0x1000u + (address & 0xFFFu)];
        return IoRead(static_cast<uint16_t>(address));
    }
    return rom[address - 0xD000];
}

uint16_t OrbalonBoard::Read16(uint32_t address)
{
    if (ram != nullptr && address + 1 < 0xC000)
        return static_cast<uint16_t>((ram[address] << 8) | ram[address + 1]);
    if (ram != nullptr && address >= 0xD000 && address + 1 <= 0xFFFF)
        return static_cast<uint16_t>((rom[address - 0xD000] << 8) | rom[address + 1 - 0xD000]);
    // Words that touch 0xC000-0xCFFF or straddle two areas are read bytewise, high byte first; the
    // order counts because a PIA port read clears interrupt flags.
    const uint8_t high = Read8(address);
    return static_cast<uint16_t>((high << 8) | Read8(address + 1));
}

void OrbalonBoard::Write8(uint32_t address, uint8_t value)
{
    if (address > 0xFFFF || ram == nullptr)
        return;
    if (address < 0xC000)
        ram[address] = value;
    else if (address < 0xD000)
        IoWrite(static_cast<uint16_t>(address), value);
    else if (address < 0xE000)
        bankRegister = value & 0x0F;
}

uint8_t OrbalonBoard::IoRead(uint16_t address)
{
    // The palette registers are write-only: their reads fall through to the
    // tests below, none of which matches, and read 0xFF.
    if (address >= 0xC010 && address <= 0xC01F)
        return 0xFF;
    if (address == 0xC3FF)
        return 0xFF;
    if ((address & 0xF00) == 0x400)
        return static_cast<uint8_t>(cmos[address & 0xFF] | 0xF0);
    // 0xCC0E has bit 2 set and 2 in its low two bits, so it reads register 2 of PIA 0.
    if ((address & 0xC00) == 0xC00)
        return Read((address & 4) != 0 ? 0 : 1, address & 3);
    if ((address & 0xC00) == 0x800)
        return static_cast<uint8_t>(videoCounter & 0xFC);
    return 0xFF;
}

void OrbalonBoard::IoWrite(uint16_t address, uint8_t value)
{
    if (address >= 0xC000 && address <= 0xC00F)
        palette[address & 0xF] = value;
    else if (address >= 0xC010 && address <= 0xC01F)
        furtherRegisters[address & 0xF] = value;
    else if (address == 0xC3FF)
        return;
    else if ((address & 0xF00) == 0x400)
        cmos[address & 0xFF] = static_cast<uint8_t>(value | 0xF0);
    else if ((address & 0xC00) == 0xC00)
        Write((address & 4) != 0 ? 0 : 1, address & 3, value);
}

uint8_t OrbalonBoard::ReadPortAPins(int pia)
{
    return static_cast<uint8_t>(pia == 0 ? controlWord : controlWord >> 8);
}

uint8_t OrbalonBoard::ReadPortBPins(int pia)
{
    return pia == 0 ? static_cast<uint8_t>(controlWord >> 16) : 0;
}

void OrbalonBoard::CB2OutputChanged(int, int) {}

void OrbalonBoard::SoundCommand(uint8_t value)
{
    if (soundLatch == 0xFF)
    {
        const int c = value & 0x3F;
        if (c == 44)
        {
            playedSounds.Add(16, 0);
            loopingSound = -1;
        }
        else
        {
            // With 7 looping, command 41 adds (10, 7), (10, 41), (10, 48), (10, 49) and then (3,
            // 41).
            if (loopingSound != -1)
                playedSounds.Add(10, loopingSound);
            if (c == 41 || c == 48 || c == 49)
            {
                playedSounds.Add(10, 41);
                playedSounds.Add(10, 48);
                playedSounds.Add(10, 49);
                loopingSound = -1;
            }
            else
                loopingSound = c;
            playedSounds.Add(3, c);
        }
    }
    // Only a byte whose low six bits are all 1 leaves 0xFF here. After 0x05 the latch holds 0xC5,
    // so the next byte is latched without being decoded.
    soundLatch = static_cast<uint8_t>(value | 0xC0);
}
