/*
 * Puts a game board around the 68000 core: a banked read window, sound and status registers,
 * scroll and EEPROM bytes, and the timing of a frame. The vblank, EEPROM and sound flags are
 * fields that get copied into a status word in the memory image when they change. RunFrame sets
 * the first cycle budget and calls Execute; EndOfSlice steps from active display to blanking to
 * done, returning 0 to go on and 1 to stop. A sound reply cuts in with a delay slice of its own.
 */
#include "Assets/Cabinets/Code/M68000Boards/DunvarraBoard.h"

#include <cstring>

namespace
{
using Config = DunvarraBoardConfig;

// Unsigned subtraction lets one comparison test both ends: an address below the window wraps to a
// huge value and fails.
inline bool InWindow(uint32_t a) { return a - Config::kWindow < Config::kWindowSize; }
} // namespace

DunvarraCpu::DunvarraCpu() : latch(soundLatch, this) {}

int DunvarraCpu::Attach(uint8_t* image)
{
    uint32_t map[kMapWords] = {};
    map[kMapWindowBase] = Config::kWindow;
    map[kMapRamFirst] = Config::kRamFirst;
    map[kMapRamLast] = Config::kRamLast;
    map[kMapDirectWriteFrom] = Config::kDirectWriteFrom;
    map[kMapAddressMask] = Config::kAddressMask;
    // Below the banked window the bus reads plain memory: instructions and
    // data there are read directly. From the video RAM up every write is
    // stored as it is, so those writes are stored directly.
    directFetchEnd = Config::kWindow;
    directReadEnd = Config::kWindow;
    directWriteFrom = Config::kDirectWriteFrom;
    directWriteEnd = Config::kMemorySize;
    return Init(map, image);
}

uint8_t DunvarraCpu::WindowByte(uint32_t a) const
{
    const uint32_t o = a - Config::kWindow;
    // Each bank shifts the view by 8 KB, and the mask wraps it within the 32 KB store: bank 3 with
    // offset 0x2100 gives 0x8100, which reads byte 0x0100.
    return memory[Config::kBankStore + ((bank * 0x2000 + o) & 0x7FFF)];
}

uint32_t DunvarraCpu::BusRead32(uint32_t address)
{
    const uint32_t a = address & Config::kAddressMask;
    if (!InWindow(a) && !InWindow((a + 3) & Config::kAddressMask))
        return M68000Core::BusRead32(address);
    cycles -= 8;
    uint32_t v = 0;
    for (uint32_t i = 0; i < 4; ++i)
    {
        const uint32_t b = (a + i) & Config::kAddressMask;
        // Chosen byte by byte, since a long that straddles a window edge takes some bytes from the
        // bank store and the rest from plain memory.
        v = (v << 8) | (InWindow(b) ? WindowByte(b) : memory[b]);
    }
    return v;
}

uint16_t DunvarraCpu::BusRead16(uint32_t address)
{
    const uint32_t a = address & Config::kAddressMask;
    if (!InWindow(a) && !InWindow((a + 1) & Config::kAddressMask))
        return M68000Core::BusRead16(address);
    cycles -= 4;
    const uint32_t b = (a + 1) & Config::kAddressMask;
    return static_cast<uint16_t>(((InWindow(a) ? WindowByte(a) : memory[a]) << 8) |
                                 (InWindow(b) ? WindowByte(b) : memory[b]));
}

uint8_t DunvarraCpu::BusRead8(uint32_t address)
{
    const uint32_t a = address & Config::kAddressMask;
    if (!InWindow(a))
        return M68000Core::BusRead8(address);
    cycles -= 4;
    return WindowByte(a);
}

int DunvarraCpu::BusWriteOther(uint32_t address, uint32_t value)
{
    // The address alone selects the bank, through bits 14-13; the value is dropped and nothing is
    // stored. Address bits of 0x6000 select bank 3, which the next window read uses.
    if (InWindow(address))
        bank = (address >> 13) & 3;
    else if (address == Config::kSoundCommand)
        latch.CommandWrite(static_cast<uint8_t>(value));
    else if (address == Config::kSoundReset)
        latch.ResetLineWrite(static_cast<int>(value & 1));
    return 0;
}

void DunvarraCpu::WriteStatusWord()
{
    if (memory == nullptr)
        return;
    uint8_t& high = memory[Config::kStatusWord];
    uint8_t& low = memory[Config::kStatusWord + 1];
    // Bits 0x40 and 0x08 are active low, and 0x20 in the low byte is active high; the other bits
    // are kept. In blanking with eepromStatus 0, a high byte of 0xFF becomes 0xBF.
    high = static_cast<uint8_t>((high & ~0x48) | (vblank ? 0 : 0x40) | (eepromStatus ? 0 : 0x08));
    low = static_cast<uint8_t>((low & ~0x20) | (soundFull ? 0x20 : 0));
}

void DunvarraCpu::Reset()
{
    M68000Core::Reset();
    deferredLevel = 0;
    eepromStatus = 0;
    vblank = false;
    soundFull = 0;
    WriteStatusWord();
}

void DunvarraCpu::RaiseVblankInterrupt() { RaiseInterrupt(4); }

void DunvarraCpu::SoundReply()
{
    if (memory != nullptr)
        memory[Config::kSoundReplyByte] = latch.StatusRead();
    // A reply already on its way carries the interrupt for this one too.
    if (deferredLevel == 0)
        ScheduleInterrupt(Config::kSoundReplyDelay, 6);
}

int DunvarraCpu::SoundFullFlag() const { return soundFull; }

void DunvarraCpu::SetSoundFullFlag(int level)
{
    soundFull = level != 0;
    WriteStatusWord();
}

int DunvarraCpu::EepromStatus() const { return eepromStatus; }

void DunvarraCpu::SetEepromStatus(int level)
{
    eepromStatus = level != 0;
    WriteStatusWord();
}

void DunvarraCpu::WriteScrollByte(uint8_t value) { memory[Config::kScrollByte] = value; }
uint8_t DunvarraCpu::ReadScrollByte() const { return memory[Config::kScrollByte]; }

void DunvarraCpu::WriteHorizontalScroll(uint16_t value)
{
    // High byte first, the 68000's word order. All 16 bits are kept here, and the reader cuts them
    // to nine: 0x0345 reads back as 0x145.
    memory[Config::kHorizontalScroll] = static_cast<uint8_t>(value >> 8);
    memory[Config::kHorizontalScroll + 1] = static_cast<uint8_t>(value);
}

uint16_t DunvarraCpu::HorizontalScroll() const
{
    return static_cast<uint16_t>(((memory[Config::kHorizontalScroll] << 8) | memory[Config::kHorizontalScroll + 1]) &
                                 0x1FF);
}

void DunvarraCpu::WriteVerticalScroll(uint16_t value)
{
    memory[Config::kVerticalScroll] = static_cast<uint8_t>(value >> 8);
    memory[Config::kVerticalScroll + 1] = static_cast<uint8_t>(value);
}

uint16_t DunvarraCpu::VerticalScroll() const
{
    return static_cast<uint16_t>(((memory[Config::kVerticalScroll] << 8) | memory[Config::kVerticalScroll + 1]) & 0x1FF);
}

void DunvarraCpu::ClearEeprom() { std::memset(memory + Config::kEeprom, 0, Config::kEepromSize); }

void DunvarraCpu::Idle() {}

void DunvarraCpu::SaveOrRestoreEeprom()
{
    // The first call takes the backup; later calls, with the flag set, copy it back over the
    // EEPROM.
    if (!eepromBackedUp)
    {
        std::memcpy(eepromBackup, memory + Config::kEeprom, Config::kEepromSize);
        eepromBackedUp = true;
        return;
    }
    std::memcpy(memory + Config::kEeprom, eepromBackup, Config::kEepromSize);
}

void DunvarraCpu::LoadEeprom(const uint8_t* data) { std::memcpy(memory + Config::kEeprom, data, Config::kEepromSize); }

void DunvarraCpu::EraseEeprom() { std::memset(memory + Config::kEeprom, 0xFF, Config::kEepromSize); }

int DunvarraCpu::EndOfSlice()
{
    if (deferredLevel != 0)
    {
        // The sound reply's delay is over: raise its level and go on with the
        // cycles that were set aside.
        const int level = deferredLevel;
        // Cleared before the interrupt is raised, so that a reply arriving from then on can
        // schedule its own.
        deferredLevel = 0;
        cycles = savedCycles;
        RaiseInterrupt(level);
        // With cycles left the interrupted phase goes on; if they were used up as well, the phase
        // change below follows at once.
        if (cycles >= 0)
            return 0;
    }
    switch (phase)
    {
    case Phase::Active:
        phase = Phase::Blank;
        // The flag and status word change before the interrupt, so its handler reads the blanking
        // state.
        vblank = true;
        WriteStatusWord();
        RaiseVblankInterrupt();
        // Added rather than assigned, so an overrun is paid back: -6 plus a budget of 1000 leaves
        // 994.
        cycles += vblankCycles;
        return 0;
    case Phase::Blank:
        vblank = false;
        WriteStatusWord();
        phase = Phase::Done;
        return 1;
    case Phase::Done:
    default:
        return 1;
    }
}

void DunvarraCpu::RunFrame()
{
    if (opcodeTable == nullptr || memory == nullptr)
        return;
    phase = Phase::Active;
    if (deferredLevel != 0)
    {
        // A reply raised between frames: its delay runs first, then the frame.
        savedCycles = activeCycles;
        if (cycles < 1)
            cycles = 1;
    }
    else
    {
        // Assigned, so any overrun from the previous frame's blanking is dropped.
        cycles = activeCycles;
    }
    Execute();
}
