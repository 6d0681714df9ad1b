// RunList: the schedule of one emulated frame for a Z80 board.
//
// A sequence of signed 32-bit words read in order by the core and never
// written by it. Word 2k is the length of slice k in cycles (0 in that
// position ends the list); word 2k + 1 is the interrupt vector presented at the
// end of slice k, of which the core uses the low 16 bits. Boards build it in a
// zeroed array of 32 words every frame, or keep a fixed one.
//
//   RunList list;                 // all words 0: an empty schedule
//   list.Add(14914, 0xCA);
//   list.Add(29829, 0xCA);        // the terminating 0 is already there
//
// The core never reads past the last word: a list that fills every word is
// taken to end there.
#pragma once

#include <cstdint>
#include <initializer_list>

class RunList
{
public:
    static constexpr int kCapacity = 32;

    RunList() { Clear(); }

    // Builds a list from its words (cycles, vector, cycles, vector, ..., 0).
    // Words beyond the capacity are dropped.
    RunList(std::initializer_list<int32_t> list)
    {
        Clear();
        int i = 0;
        for (int32_t w : list)
        {
            if (i == kCapacity)
                break;
            words[i++] = w;
        }
    }

    // Zeroes every word, which leaves an empty schedule.
    void Clear()
    {
        for (int32_t& w : words)
            w = 0;
    }

    // Appends one slice (cycles, vector) in place of the terminating 0. A slice
    // of 0 cycles would end the list and is refused, as is one that leaves no
    // room for the terminator. Returns whether the slice was stored.
    bool Add(int32_t cycles, int32_t vector)
    {
        if (cycles == 0)
            return false;
        for (int i = 0; i + 2 < kCapacity; i += 2)
        {
            if (words[i] == 0)
            {
                words[i] = cycles;
                words[i + 1] = vector;
                return true;
            }
        }
        return false;
    }

    int32_t words[kCapacity];
};

static_assert(sizeof(RunList) == 32 * 4, "RunList is 32 signed 32-bit words");
