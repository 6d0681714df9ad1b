/*
 * Decodes the 6809's bus accesses into overlay, RAM, fixed ROM and I/O, and connects the PIA ports
 * to the control word and the sound commands. Init has to succeed first: it builds the blitter on
 * the base class's RAM and clears the overlay, so the overlay image is loaded after it. Read8 and
 * Write8 then pass 0xC000-0xCFFF to IoRead and IoWrite. A CB2 change on PIA 0 sets the player
 * select that later port A reads use.
 */
#include "Assets/Cabinets/Code/M6809Boards/PlumoraBoard.h"

#include "Assets/Cabinets/Code/M6809/M6809Core.h"
#include "Assets/Cabinets/Code/M6809Boards/NibbleBlitter.h"

#include <cstring>
#include <new>

PlumoraBoard::~PlumoraBoard()
{
    delete blitter;
    delete[] overlay;
}

void PlumoraBoard::ReleaseMemories()
{
    // The blitter goes first because it was built on RAM that the base class releases afterwards.
    // Nulling both pointers keeps a later call or the destructor from deleting them twice.
    delete blitter;
    blitter = nullptr;
    delete[] overlay;
    overlay = nullptr;
    BitmapBoard::ReleaseMemories();
}

int PlumoraBoard::Init()
{
    ReleaseMemories();
    overlay = new (std::nothrow) uint8_t[kOverlayBytes];
    const bool common = InitCommon();
    if (ram != nullptr)
        blitter = new (std::nothrow) NibbleBlitter(*this, ram);
    if (!common || overlay == nullptr || blitter == nullptr)
    {
        Dispose();
        return 0;
    }
    std::memset(overlay, 0, kOverlayBytes);
    overlayBit = 0;
    playerSelect = 0;
    lastSound = -1;
    return 1;
}

uint8_t PlumoraBoard::Read8(uint32_t address)
{
    if (address > 0xFFFF || ram == nullptr)
        return 0xFF;
    if (address < kOverlayBytes)
        return overlayBit != 0 ? overlay[address] : ram[address];
    if (address < 0xC000)
        return ram[address];
    if (address < 0xD000)
        return IoRead(static_cast<uint16_t>(address));
    return rom[address - 0xD000];
}

uint16_t PlumoraBoard::Read16(uint32_t address)
{
    // A word at 0x8FFF spans the overlay's end, so it fails this test and is read bytewise below:
    // the high byte from overlay or RAM, the low byte from RAM at 0x9000.
    if (ram != nullptr && address + 1 < kOverlayBytes)
    {
        const uint8_t* m = overlayBit != 0 ? overlay : ram;
        return static_cast<uint16_t>((m[address] << 8) | m[address + 1]);
    }
    if (ram != nullptr && address >= 0xD000 && address + 1 <= 0xFFFF)
        return static_cast<uint16_t>((rom[address - 0xD000] << 8) | rom[address + 1 - 0xD000]);
    // The local fixes the order, high byte first; the operands of | may be evaluated in either
    // order, which matters when a read reaches I/O.
    const uint8_t high = Read8(address);
    return static_cast<uint16_t>((high << 8) | Read8(address + 1));
}

void PlumoraBoard::Write8(uint32_t address, uint8_t value)
{
    if (address > 0xFFFF || ram == nullptr)
        return;
    if (address < 0xC000)
        ram[address] = value;
    else if (address < 0xD000)
        IoWrite(static_cast<uint16_t>(address), value);
}

uint8_t PlumoraBoard::IoRead(uint16_t address)
{
    if ((address & 0xC00) == 0xC00)
        return static_cast<uint8_t>(cmos[address & 0x3FF] | 0xF0);
    if ((address & 0xF0F) == 0xB00)
        return static_cast<uint8_t>(videoCounter & 0xFC);
    // Bits 4-7 are not decoded. For example, 0xC80C has bit 3 set and low bits 00, so it reads PIA
    // 1, register 0.
    if ((address & 0xF00) == 0x800)
        return Read((address >> 3) & 1, address & 3);
    return 0xFF;
}

void PlumoraBoard::IoWrite(uint16_t address, uint8_t value)
{
    if (address >= 0xC000 && address <= 0xC00F)
    {
        palette[address & 0xF] = value;
        return;
    }
    switch ((address >> 8) & 0xF)
    {
    case 8:
        Write((address >> 3) & 1, address & 3, value);
        break;
    case 9:
        overlayBit = value & 1;
        break;
    case 10:
    {
        const int cost = blitter->WriteRegister(address, value);
        if (cost != 0 && processor != nullptr)
            processor->ConsumeCycles(cost);
        break;
    }
    case 12:
    case 13:
    case 14:
    case 15:
        cmos[address & 0x3FF] = static_cast<uint8_t>(value | 0xF0);
        break;
    default:
        break;
    }
}

uint8_t PlumoraBoard::ReadPortAPins(int pia)
{
    if (pia == 0)
        return static_cast<uint8_t>(playerSelect != 0 ? controlWord >> 8 : controlWord);
    return static_cast<uint8_t>(controlWord >> 16);
}

uint8_t PlumoraBoard::ReadPortBPins(int)
{
    return 0;
}

void PlumoraBoard::CB2OutputChanged(int pia, int level)
{
    if (pia == 0)
        playerSelect = static_cast<uint8_t>(level);
}

// A command is decoded only when the write before it was the idle value
// (0xFF in the latch). A repeat of the last command is not reported again, but
// it is latched like any other command: left idle, the latch would make the
// idle write that follows decode as command 63.
void PlumoraBoard::SoundCommand(uint8_t value)
{
    // With 0xFF latched, writing 0x05 reports command 5 and leaves 0xC5. A 0x06 straight after it
    // is only latched, as 0xC6.
    if (soundLatch == 0xFF)
    {
        const int c = value & 0x3F;
        if (c != lastSound)
        {
            lastSound = c;
            playedSounds.Add(16, 0);
            playedSounds.Add(3, c);
        }
    }
    // Forcing the top two bits makes 0x3F as well as 0xFF count as the idle value.
    soundLatch = static_cast<uint8_t>(value | 0xC0);
}
