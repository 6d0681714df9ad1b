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
// 16-23; both port B read 0; the rest as on every BitmapBoard.
//
// The CMOS keeps one nibble a byte; its high four bits read as 1.
#pragma once

#include "Assets/Cabinets/Code/M6809Boards/BitmapBoard.h"

#include <cstdint>

class NibbleBlitter;

class PlumoraBoard : public BitmapBoard
{
public:
    static constexpr uint32_t kOverlayBytes = 0x9000;
    static constexpr uint32_t kCmosBytes = 1024;

    PlumoraBoard() : BitmapBoard(kCmosBytes) {}
    ~PlumoraBoard() override;

    // Allocates RAM, ROM overlay, fixed ROM and CMOS (all cleared), the
    // blitter and two PIAs; clears the overlay bit, the registers, the player
    // select, the sound latch, the last sound (-1) and the control word.
    // Releases the earlier ones first. 1, or 0 with nothing allocated.
    int Init() override;

    uint8_t Read8(uint32_t address) override;
    uint16_t Read16(uint32_t address) override;
    void Write8(uint32_t address, uint8_t value) override;

    uint8_t ReadPortAPins(int pia) override;
    uint8_t ReadPortBPins(int pia) override;
    void CB2OutputChanged(int pia, int level) override;

    uint8_t IoRead(uint16_t address) override;
    void IoWrite(uint16_t address, uint8_t value) override;

    // A byte written to the sound port, masked by DDRB. Decoded only while
    // the latch holds 0xFF: a command equal to the last one is dropped (and
    // the latch stays 0xFF); any other becomes the last and reports (16, 0)
    // then (3, c). Otherwise the latch becomes value OR 0xC0.
    void SoundCommand(uint8_t value) override;

    uint8_t* overlay = nullptr;
    NibbleBlitter* blitter = nullptr;
    uint8_t overlayBit = 0;
    uint8_t playerSelect = 0;
    int32_t lastSound = -1;

protected:
    void ReleaseMemories() override;
};
