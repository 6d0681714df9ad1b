// TileBoardCtc: the counter/timer of the Z80 tile boards, as far as the boards
// use it: which channels raise an interrupt, and with which vector.
//
// Each frame the board turns the channel state into the frame's RunList: eight
// slices of fixed length, each owned by one channel. After a slice whose
// channel is enabled the entry is closed with that channel's interrupt value
// (vector + 2 x channel); a disabled slice carries its cycles into the next
// entry. The list ends with the remaining cycles + 10,400 and no interrupt,
// then a terminating 0.
#pragma once

#include <cstdint>

struct TileBoardCtc
{
    static constexpr int kRunListWords = 32;
    static constexpr int kCyclesPerUnit = 325;
    static constexpr int kFrameTail = 10400;

    // Clears every control byte and the vector: all channels disabled.
    void Clear();
    // A write to the channel's port (0xF0 + channel).
    void Write(int channel, uint8_t value);
    // Fills `list` (32 words) with the frame's (cycles, interrupt value) pairs.
    void BuildRunList(int32_t* list) const;

    uint8_t control[4] = {};
    uint8_t vector = 0;
};
