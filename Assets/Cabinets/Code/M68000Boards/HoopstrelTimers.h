// HoopstrelTimers: the MC6840 programmable timer of the Hoopstrel board.
//
// Three timers, each counting processor cycles either as one 16-bit counter
// or as two 8-bit counters (the low one clocking the high one), reloaded from
// their latches when they run out. A timer whose control register has bit 6
// set flags an interrupt on expiry; the board raises level 2 for every timer
// whose pending flag it finds set after a slice. The board passes time in
// whole slices (Advance), so expiries are as exact as one slice.
//
// Registers, as the board's addresses 0xA0000-0xA000F decode them, two bus
// addresses a register (Register = (address - 0xA0000) >> 1):
//   0  write: control register 1 or 3 (register select)     read: 0
//   1  write: control register 2                             read: status
//   2, 4, 6  write: most significant byte of timer 0, 1, 2   read: 0, and
//            clears that timer's status bit after a status read flagged it
//   3, 5, 7  write: least significant byte of timer 0, 1, 2  read: 0
#pragma once

#include <cstdint>

class HoopstrelTimers
{
public:
    struct Timer
    {
        uint8_t control = 0;
        int32_t counter = 0, latch = 0;         // 16-bit mode
        int32_t low = 0, lowLatch = 0;          // dual 8-bit mode
        int32_t high = 0, highLatch = 0;
        bool running = false, pending = false, singleShot = false, dual8 = false, times10 = false;
    };

    // (1 << t) | 0x80: what timer t sets in the status register.
    static constexpr uint8_t StatusBit(int t) { return static_cast<uint8_t>((1 << t) | 0x80); }

    void Write(int reg, uint8_t value);
    uint8_t Read(int reg);
    // Counts e cycles off every running timer.
    void Advance(int32_t e);

    Timer timers[3];
    uint8_t status = 0;
    int registerSelect = 2; // 1: register 0 writes control register 1, 2: control register 3
    bool statusRead[3] = {};

private:
    void WriteControl(int t, uint8_t v);
    void Expire(int t);
};
