// T11SoundPort: the sound board as the T-11 program sees it.
//
// The program writes command bytes to 0x1680 and reads a status byte at 0x1C00;
// the title driver feeds the board its steering value once per frame. This base
// does nothing with any of them; the title's sound board derives from it,
// replaces the three operations and records the sounds the commands name in
// `playedSounds`, which the driver reads out after every frame.
#pragma once

#include "Assets/Cabinets/Code/Common/PlayedSoundList.h"

#include <cstdint>

struct T11Core;

class T11SoundPort
{
public:
    static constexpr int32_t kIdle = 0xFFFF;

    T11SoundPort() = default;
    T11SoundPort(const T11SoundPort&) = delete;
    T11SoundPort& operator=(const T11SoundPort&) = delete;

    // One command byte written by the program to 0x1680.
    virtual void Command(uint8_t byte) {}
    // The status byte the program reads at 0x1C00.
    virtual uint8_t ReadStatus() { return 0; }
    // The steering value the driver passes each frame.
    virtual void ControlInput(int32_t value) {}

    virtual ~T11SoundPort() = default;

    int32_t command = kIdle;       // command in progress; kIdle when none
    T11Core* board = nullptr;      // set by T11Core::ResetBoard, not owned
    int32_t parser[4] = {0, 0, 0, 0}; // command parsing state, cleared by board and sound resets
    PlayedSoundList playedSounds;  // sound events of the current frame
};
