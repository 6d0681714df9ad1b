// OrbalonBoard: the Orbalon 6809 board, the processor's bus and its two PIAs.
//
// Memory map (reads / writes):
//   0x0000-0xBFFF  RAM (video RAM from 0x0000, column-ordered, see BitmapVideo)
//   0xC000-0xCFFF  I/O while the bank register is 0; while it is n > 0 reads
//                  show bank n of the bank store, writes still reach the I/O
//   0xD000-0xDFFF  fixed ROM / bank register = value AND 0x0F
//   0xE000-0xFFFF  fixed ROM / ignored
//   above          0xFF / ignored
// I/O, decoded in this order: 0xC000-0xC00F palette registers (write only);
// 0xC010-0xC01F sixteen registers nothing reads; 0xC3FF ignored; (address AND
// 0xF00) = 0x400 CMOS byte address AND 0xFF; (address AND 0xC00) = 0xC00 the
// PIAs (address bit 2 = 0: PIA 1, = 1: PIA 0; register = address AND 3);
// (address AND 0xC00) = 0x800 video counter AND 0xFC (read only).
//
// PIA wiring: port A pins read control word bits 0-7 (PIA 0) and 8-15 (PIA 1),
// PIA 0 port B bits 16-23, PIA 1 port B 0; the rest as on every BitmapBoard.
//
// The CMOS keeps one nibble a byte; its high four bits read as 1.
#pragma once

#include "Assets/Cabinets/Code/M6809Boards/BitmapBoard.h"

#include <cstdint>

class OrbalonBoard : public BitmapBoard
{
public:
    static constexpr uint32_t kBankStoreBytes = 0x10000;
    static constexpr uint32_t kCmosBytes = 256;

    OrbalonBoard() : BitmapBoard(kCmosBytes) {}
    ~OrbalonBoard() override;

    // Allocates RAM, fixed ROM, bank store and CMOS (all cleared) and two
    // PIAs; clears the registers, the sound latch, the looping sound (-1) and
    // the control word. Releases the earlier memories first. 1, or 0 with
    // nothing allocated.
    int Init() override;

    uint8_t Read8(uint32_t address) override;
    uint16_t Read16(uint32_t address) override;
    void Write8(uint32_t address, uint8_t value) override;

    uint8_t ReadPortAPins(int pia) override;
    uint8_t ReadPortBPins(int pia) override;
    void CB2OutputChanged(int pia, int level) override;

    uint8_t IoRead(uint16_t address) override;
    void IoWrite(uint16_t address, uint8_t value) override;

    // A byte written to the sound port, already masked by DDRB. It is decoded
    // only while the latch holds 0xFF (the port was idle); the latch then
    // becomes value OR 0xC0. Command 44 stops everything (16, 0); 41, 48 and
    // 49 stop the looping sound and the three of them (kind 10) before they
    // play (3, c); any other command stops the looping sound, plays and
    // becomes the looping sound.
    void SoundCommand(uint8_t value) override;

    uint8_t* bankStore = nullptr;
    uint8_t bankRegister = 0;
    uint8_t furtherRegisters[16] = {};
    int32_t loopingSound = -1;

protected:
    void ReleaseMemories() override;
};
