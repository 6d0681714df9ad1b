// Copying a board's PlayedSoundList out to the scripts.
#pragma once

#include "Assets/Cabinets/Code/Common/PlayedSoundList.h"

#include <cstdint>
#include <cstring>

// Copies min(maximum, 64) entries from the first; a maximum below 1 or a null
// destination copies nothing.
inline void CopyPlayedSounds(const PlayedSoundList& list, int32_t* destination, int maximum)
{
    if (destination == nullptr || maximum < 1)
        return;
    const int n = maximum < PlayedSoundList::kCapacity ? maximum : PlayedSoundList::kCapacity;
    std::memcpy(destination, list.entries, static_cast<size_t>(n) * sizeof(int32_t));
}

// As CopyPlayedSounds, then frees every entry (boards that keep collecting
// events between frames hand them over this way).
inline void CopyAndClearPlayedSounds(PlayedSoundList& list, int32_t* destination, int maximum)
{
    CopyPlayedSounds(list, destination, maximum);
    list.Clear();
}
