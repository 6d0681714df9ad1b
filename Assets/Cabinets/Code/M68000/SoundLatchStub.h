// SoundLatchStub: the simplified sound board of the 68000-family boards.
//
// The boards do not emulate their sound processor. The stub holds the command
// latch and flags a board may keep, a status word that reads as idle, and the
// played-sound list that the sound-capture title hook fills and the title
// driver reads out after every frame.
#pragma once

#include <cstdint>

#include "Assets/Cabinets/Code/Common/PlayedSoundList.h"

struct SoundLatchStub
{
    SoundLatchStub() = default;

    uint32_t commandLatch = 0;
    uint32_t flags = 0;
    uint32_t status = 0xFFFF;
    PlayedSoundList playedSounds; // constructed with every entry free
};
