/*
 * Counts three timers down by slices of processor cycles and turns their expiries into status bits
 * and pending flags. Write stores the mode and the start value, Advance does the counting and
 * hands each expiry to Expire, and Read serves the two-step acknowledge. A timer starts only when
 * its low byte is written while control bit 6 or 7 is set, so its control register comes first.
 */
#include "Assets/Cabinets/Code/M68000Boards/HoopstrelTimers.h"

void HoopstrelTimers::WriteControl(int t, uint8_t v)
{
    Timer& tm = timers[t];
    tm.control = v;
    tm.singleShot = (v & 0x38) == 0x20;
    tm.times10 = (v & 0x02) != 0;
    tm.dual8 = (v & 0x04) != 0;
    if (v & 0x40)
        status |= StatusBit(t);
    if (t == 0 && (v & 0x01))
    {
        // Control register 1 bit 0 holds the whole chip in reset.
        status = 0;
        for (Timer& x : timers)
        {
            x.running = false;
            x.counter = x.latch;
            x.low = x.lowLatch;
            x.high = x.highLatch;
        }
    }
}

void HoopstrelTimers::Write(int reg, uint8_t v)
{
    // A write between the status read and the counter read cancels the acknowledge.
    for (bool& f : statusRead)
        f = false;
    switch (reg)
    {
    case 0:
        // Register 1 chooses the target beforehand: an odd value there sends this write to timer
        // 0, an even one to timer 2.
        WriteControl(registerSelect == 1 ? 0 : 2, v);
        break;
    case 1:
        WriteControl(1, v);
        registerSelect = (v & 1) ? 1 : 2;
        break;
    case 2:
    case 4:
    case 6:
    {
        Timer& tm = timers[reg / 2 - 1];
        tm.high = tm.highLatch = v;
        tm.counter = tm.latch = v << 8;
        break;
    }
    case 3:
    case 5:
    case 7:
    {
        const int t = reg / 2 - 1;
        Timer& tm = timers[t];
        // The high byte must already be in the counter: 0x01 and then 0x2C gives 256 + 44 = 300,
        // or 3000 with times10.
        int32_t n = v + tm.counter;
        if (tm.times10)
            n *= 10;
        tm.counter = tm.latch = n;
        tm.low = tm.lowLatch = v;
        status &= static_cast<uint8_t>(~(StatusBit(t) | 0x70));
        if (tm.control & 0xC0)
            tm.running = true;
        break;
    }
    default:
        break;
    }
}

uint8_t HoopstrelTimers::Read(int reg)
{
    switch (reg)
    {
    case 1:
        // Status 0x82 marks timer 1; a read of register 4 then clears both bits and leaves 0.
        for (int t = 0; t < 3; ++t)
            if (status & (1 << t))
                statusRead[t] = true;
        return status;
    case 2:
    case 4:
    case 6:
    {
        // The status read followed by the counter read acknowledges the timer.
        const int t = reg / 2 - 1;
        if (statusRead[t])
            status &= static_cast<uint8_t>(~StatusBit(t));
        return 0;
    }
    default:
        return 0;
    }
}

void HoopstrelTimers::Expire(int t)
{
    Timer& tm = timers[t];
    if (tm.control & 0x40)
    {
        tm.pending = true;
        status |= StatusBit(t);
    }
    if (tm.singleShot)
        tm.running = false;
}

void HoopstrelTimers::Advance(int32_t e)
{
    for (int t = 0; t < 3; ++t)
    {
        Timer& tm = timers[t];
        if (!tm.running)
            continue;
        if (!tm.dual8)
        {
            tm.counter -= e;
            if (tm.counter <= 0)
            {
                // Adding the latch, not assigning it, keeps the overshoot: a counter at 20 less a
                // slice of 50 is -30, and a latch of 300 makes it 270.
                tm.counter += tm.latch;
                Expire(t);
            }
            continue;
        }
        tm.low -= e;
        if (tm.low > 0)
            continue;
        tm.low = tm.lowLatch;
        // With low 5, high 2 and slices of 5, the first slice takes high to 1 and the second
        // expires the timer.
        if (--tm.high > 0)
            continue;
        tm.high = tm.highLatch;
        tm.low = tm.lowLatch;
        Expire(t);
    }
}
