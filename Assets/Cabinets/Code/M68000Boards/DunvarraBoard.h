// DunvarraCpu: the Dunvarra board as its 68010 sees it.
//
// A 16 MB address space over a memory image the driver owns. The program ROM
// (0x60000 bytes) sits at 0; 0x030000-0x037FFF holds a copy of the 32 KB at
// 0x038000, and 0x038000-0x03FFFF is a banked window onto that copy: a write
// anywhere in the window selects bank b from address bits 13-14 and stores
// nothing; a read of 0x038000 + o returns byte (b x 0x2000 + o) AND 0x7FFF of
// the copy. RAM is 0x800000-0x802FFF (the EEPROM at 0x802000) and everything
// from 0x900000 up. Writes elsewhere are dropped, except the sound command at
// 0x803170 and the sound reset line at 0x80312E, which go to the sound latch.
//
// The board keeps its status word at 0x803008 up to date in memory: bit 14 is
// NOT vertical blank, bit 11 NOT the EEPROM-status level, and bit 5 of byte
// 0x803009 the sound-full flag. A frame is 101,433 active cycles, then the
// vertical blank raises level 4 and 17,900 more cycles run. A sound reply
// stores the sound board's status at 0x80300F and raises level 6 after 1,000
// cycles, with the rest of the slice set aside until then.
#pragma once

#include <cstdint>

#include "Assets/Cabinets/Code/M68000/M68000Core.h"
#include "Assets/Cabinets/Code/M68000Boards/SoundCommandLatch.h"

struct DunvarraBoardConfig
{
    static constexpr uint32_t kClockHz = 7160000;
    static constexpr int32_t kActiveCycles = 101433;
    static constexpr int32_t kVblankCycles = 17900;
    static constexpr int32_t kSoundReplyDelay = 1000;
    static constexpr uint32_t kProgramSize = 0x60000;
    static constexpr uint32_t kBankStore = 0x030000;
    static constexpr uint32_t kWindow = 0x038000;
    static constexpr uint32_t kWindowSize = 0x8000;
    static constexpr uint32_t kRamFirst = 0x800000;
    static constexpr uint32_t kRamLast = 0x802FFF;
    static constexpr uint32_t kDirectWriteFrom = 0x900000;
    static constexpr uint32_t kEeprom = 0x802000;
    static constexpr uint32_t kEepromSize = 0x1000;
    static constexpr uint32_t kPlayerInputs = 0x803001; // + 2 x player, active low
    static constexpr uint32_t kStatusWord = 0x803008;
    static constexpr uint32_t kSoundReplyByte = 0x80300F;
    static constexpr uint32_t kSoundReset = 0x80312E;
    static constexpr uint32_t kSoundCommand = 0x803170;
    static constexpr uint32_t kPlayfieldRam = 0x900000;
    static constexpr uint32_t kObjectCodes = 0x902000;
    static constexpr uint32_t kObjectHorizontal = 0x902800;
    static constexpr uint32_t kObjectVertical = 0x903000;
    static constexpr uint32_t kObjectLinks = 0x903800;
    static constexpr uint32_t kHighScores = 0x904DE8;
    static constexpr int kHighScoreBytes = 200;
    static constexpr uint32_t kAlphaRam = 0x905000;
    static constexpr uint32_t kVerticalScroll = 0x905F6E;
    static constexpr uint32_t kScrollByte = 0x905F70;
    static constexpr uint32_t kObjectStartList = 0x905F80;
    static constexpr uint32_t kPaletteRam = 0x910000;
    static constexpr uint32_t kHorizontalScroll = 0x930000;
    static constexpr uint32_t kAddressMask = 0xFFFFFF;
    static constexpr uint32_t kMemorySize = kAddressMask + 1;
};

class DunvarraCpu : public M68000Core, public SoundLatchOwner
{
public:
    using Config = DunvarraBoardConfig;

    DunvarraCpu();

    // Initialises the core over `image` (Config::kMemorySize + 4 bytes) with
    // the board's memory map. 1, or 0 when the opcode table cannot be built.
    int Attach(uint8_t* image);

    uint32_t BusRead32(uint32_t address) override;
    uint16_t BusRead16(uint32_t address) override;
    uint8_t BusRead8(uint32_t address) override;
    int BusWriteOther(uint32_t address, uint32_t value) override;
    int EndOfSlice() override;
    // The processor reset, which also clears the EEPROM-status level, the
    // vertical-blank flag and the sound-full flag.
    void Reset() override;

    // The board's own operations.
    virtual void RaiseVblankInterrupt();
    void SoundReply() override;
    virtual int SoundFullFlag() const;
    void SetSoundFullFlag(int level) override;
    virtual int EepromStatus() const;
    virtual void SetEepromStatus(int level);
    virtual void WriteScrollByte(uint8_t value);
    virtual uint8_t ReadScrollByte() const;
    virtual void WriteHorizontalScroll(uint16_t value);
    virtual uint16_t HorizontalScroll() const;
    virtual void WriteVerticalScroll(uint16_t value);
    virtual uint16_t VerticalScroll() const;
    virtual void ClearEeprom();
    virtual void Idle();
    // The first call keeps a backup of the EEPROM area, later calls put it back.
    virtual void SaveOrRestoreEeprom();
    virtual void LoadEeprom(const uint8_t* data);
    // An erased EEPROM reads all ones.
    virtual void EraseEeprom();

    // One frame: the active part, then the vertical blank.
    void RunFrame();
    // The window's bank; the reset of the driver's start-up puts it at 0.
    void SetWindowBank(int b) { bank = static_cast<uint32_t>(b) & 3; }

    SoundCommandLatch latch;
    // The cycles of a frame's active part and of its vertical blank; tools
    // that want less work per frame (the fuzz target) lower them.
    int32_t activeCycles = Config::kActiveCycles;
    int32_t vblankCycles = Config::kVblankCycles;
    uint32_t bank = 0;
    bool vblank = false;
    int eepromStatus = 0;
    int soundFull = 0;
    bool eepromBackedUp = false;
    uint8_t eepromBackup[Config::kEepromSize] = {};

private:
    enum class Phase
    {
        Active,
        Blank,
        Done
    };
    uint8_t WindowByte(uint32_t address) const;
    void WriteStatusWord();
    Phase phase = Phase::Done;
};
