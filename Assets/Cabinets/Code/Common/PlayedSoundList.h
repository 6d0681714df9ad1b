// PlayedSoundList: the sound events one emulated frame produced.
//
// A board records every sound command its program issues as one 32-bit entry,
// (kind << 16) | (code & 0xFFFF); free entries hold -1. The title driver clears
// the list before each frame and hands the entries to the scripts afterwards,
// which play recorded samples for them. When all 64 entries are taken, further
// events of that frame are dropped.
#pragma once

#include <cstdint>

class PlayedSoundList
{
public:
    static constexpr int kCapacity = 64;
    static constexpr int32_t kFree = -1;

    PlayedSoundList() { Clear(); }

    // Marks every entry free.
    void Clear()
    {
        for (int32_t& e : entries)
            e = kFree;
    }

    // Stores the event in the first free entry; drops it when none is free.
    void Add(int32_t kind, int32_t code)
    {
        for (int32_t& e : entries)
        {
            if (e == kFree)
            {
                e = static_cast<int32_t>((static_cast<uint32_t>(kind) << 16) | (static_cast<uint32_t>(code) & 0xFFFFu));
                return;
            }
        }
    }

    // Number of entries in use, counted up to the first free one.
    int Count() const
    {
        int n = 0;
        while (n < kCapacity && entries[n] != kFree)
            ++n;
        return n;
    }

    int32_t entries[kCapacity];
};

static_assert(sizeof(PlayedSoundList) == 64 * 4, "PlayedSoundList is 64 signed 32-bit entries");
