// PlumoraBoard: the Plumora 6809 board, the processor's bus, its two PIAs and
// its NibbleBlitter.
//
// Memory map (reads / writes):
//   0x0000-0x8FFF  ROM overlay while the overlay bit is 1, else RAM / RAM
//   0x9000-0xBFFF  RAM (video RAM from 0x0000, column-ordered, see BitmapVideo)
//   0xC000-0xCFFF  I/O
//   0xD000-0xFFFF  fixed ROM / ignored
//   above          0xFF / ignored
// I/O reads, in this order: (address AND 0xC00) = 0xC00 CMOS byte address AND
// 0x3FF; (address AND 0xF0F) = 0xB00 video counter AND 0xFC; (address AND
// 0xF00) = 0x800 the PIAs (PIA number = address bit 3, register = address AND
// 3); else 0xFF. Writes: 0xC000-0xC00F palette registers; then by bits 8-11:
// 8 the PIAs, 9 overlay bit = value AND 1, 10 blitter registers (a blit's cost
// is taken from the processor's running slice), 12-15 CMOS.
//
// PIA wiring: PIA 0 port A reads control word bits 0-7 while the player select
// (PIA 0's CB2 output) is 0 and bits 8-15 while it is 1; PIA 1 port A bits
// 16-23; both port B read 0; PIA 1 port B writes are sound commands; IRQ
// outputs drive the processor's IRQ line as on the Orbalon board, and so do
// the per-line PIA 1 inputs.
//
// The CMOS keeps one nibble a byte; its high four bits read as 1.
#pragma once

#include "M6809Bus.h"
#include "Pia6821.h"
#include "PlayedSoundList.h"

#include <cstdint>

class M6809Core;
class NibbleBlitter;

class PlumoraBoard : public M6809Bus, public Pia6821
{
public:
    static constexpr uint32_t kRamBytes = 0xC000;
    static constexpr uint32_t kOverlayBytes = 0x9000;
    static constexpr uint32_t kRomBytes = 0x3000;
    static constexpr uint32_t kCmosBytes = 1024;

    PlumoraBoard() = default;
    ~PlumoraBoard() override;

    using Pia6821::Init;
    // Allocates RAM, ROM overlay, fixed ROM and CMOS (all cleared), the
    // blitter and two PIAs; clears the overlay bit, the registers, the player
    // select, the sound latch, the last sound (-1) and the control word.
    // Releases the earlier ones first. 1, or 0 with nothing allocated.
    virtual int Init();
    // Releases memories, blitter and PIAs; 0.
    int Dispose() override;
    bool Ready() const { return ram != nullptr; }

    uint8_t Read8(uint32_t address) override;
    uint16_t Read16(uint32_t address) override;
    void Write8(uint32_t address, uint8_t value) override;
    void Write16(uint32_t address, uint16_t value) override;

    uint8_t ReadPortAPins(int pia) override;
    uint8_t ReadPortBPins(int pia) override;
    void PortAWritten(int pia, uint8_t masked, uint8_t written) override;
    void PortBWritten(int pia, uint8_t masked, uint8_t written) override;
    void CA2OutputChanged(int pia, int level) override;
    void CB2OutputChanged(int pia, int level) override;
    void IrqAOutputChanged(int pia, int level) override;
    void IrqBOutputChanged(int pia, int level) override;

    virtual uint8_t IoRead(uint16_t address);
    virtual void IoWrite(uint16_t address, uint8_t value);

    // A byte written to the sound port, masked by DDRB. Decoded only while
    // the latch holds 0xFF: a command equal to the last one is dropped (and
    // the latch stays 0xFF); any other becomes the last and reports (16, 0)
    // then (3, c). Otherwise the latch becomes value OR 0xC0.
    void SoundCommand(uint8_t value);

    // Starts scan line `line`: the video counter and the PIA 1 inputs.
    void StartLine(int line);

    uint8_t* ram = nullptr;
    uint8_t* overlay = nullptr;
    uint8_t* rom = nullptr;
    uint8_t* cmos = nullptr;
    NibbleBlitter* blitter = nullptr;
    uint8_t overlayBit = 0;
    uint8_t palette[16] = {};
    uint8_t videoCounter = 0;
    uint8_t playerSelect = 0;
    uint8_t soundLatch = 0;
    int32_t lastSound = -1;
    uint32_t controlWord = 0;
    PlayedSoundList playedSounds;
    M6809Core* processor = nullptr; // set by the driver; not owned

private:
    void Release();
};
