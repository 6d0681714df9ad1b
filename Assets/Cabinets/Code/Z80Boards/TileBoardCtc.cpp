#include "Assets/Cabinets/Code/Z80Boards/TileBoardCtc.h"

#include <cstring>

namespace
{
// Slice lengths in units of 325 cycles, and the channel each slice belongs to.
constexpr int kSliceUnits[8] = {17, 83, 17, 98, 20, 95, 115, 35};
constexpr int kSliceChannel[8] = {0, 1, 2, 1, 2, 1, 1, 3};
}

void TileBoardCtc::Clear()
{
    std::memset(control, 0, sizeof control);
    vector = 0;
}

void TileBoardCtc::Write(int channel, uint8_t value)
{
    if (channel < 0 || channel > 3)
        return;
    if (control[channel] & 0x04)
    {
        // A time constant follows a control word with bit 2; the boards do not
        // need the count, only the end of the "constant follows" state.
        control[channel] &= 0xF9;
        return;
    }
    if ((value & 1) == 0)
    {
        if (channel == 0)
            vector = value & 0xF8;
        return;
    }
    control[channel] = value;
}

void TileBoardCtc::BuildRunList(int32_t* list) const
{
    std::memset(list, 0, kRunListWords * sizeof(int32_t));
    int32_t sum = 0;
    int n = 0;
    for (int i = 0; i < 8; ++i)
    {
        sum += kSliceUnits[i] * kCyclesPerUnit;
        list[n] = sum;
        const uint8_t c = control[kSliceChannel[i]];
        if ((c & 0x80) && !(c & 0x02))
        {
            list[n + 1] = vector + 2 * kSliceChannel[i];
            list[n + 2] = 0;
            sum = 0;
            n += 2;
        }
    }
    list[n] = sum + kFrameTail;
    list[n + 1] = 0;
}
