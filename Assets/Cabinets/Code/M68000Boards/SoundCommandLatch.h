// SoundCommandLatch: the board side of the 68000 boards' sound latch.
//
// The sound processor of these boards is not emulated. The processor core
// holds a SoundLatchStub whose PlayedSoundList collects the frame's sound
// events; this class works on that stub and stands in for the sound board
// behind the latch: it turns the commands the main program writes into sound
// events, answers the main program's status reads as the sound board would,
// counts coins for the sound board's coin inputs and tells its owner (the
// board's processor) when the sound board would reply or come out of reset.
//
// Hoopstrel uses only the stub's list (its events come from the core's title
// hook); Dunvarra uses all of this with its processor as the owner.
#pragma once

#include <cstdint>

#include "Assets/Cabinets/Code/M68000/SoundLatchStub.h"

// What the latch asks of the processor that owns it.
class SoundLatchOwner
{
public:
    // The sound board answers: store its status byte for the main program and
    // arrange the main program's sound interrupt.
    virtual void SoundReply() = 0;
    // Level of the flag that tells the main program a command is waiting.
    virtual void SetSoundFullFlag(int level) = 0;

protected:
    ~SoundLatchOwner() = default;
};

class SoundCommandLatch
{
public:
    static constexpr uint16_t kNoCommand = 0xFFFF;

    // The stub must outlive the latch; owner may be null.
    SoundCommandLatch(SoundLatchStub& stub, SoundLatchOwner* owner);
    virtual ~SoundCommandLatch() = default;

    // What the main program reads back from the sound board.
    virtual uint8_t StatusRead();

    void CommandWrite(uint8_t command);
    void ResetLineWrite(int level);
    // Counter n (0-3) of the coin byte grows by amount, saturating at 3.
    void AddCoin(int amount, int counter);
    // Copies min(maximum, 64) entries, then clears the list.
    void CopyOutAndClear(int32_t* destination, int maximum);

    PlayedSoundList& playedSounds() { return stub.playedSounds; }

    SoundLatchStub& stub;
    SoundLatchOwner* owner;
    uint8_t pendingLoop = 0;   // last looping command (59, 61-64, 66), or 0
    int resetLine = 0;         // last level written to the reset line
    uint8_t coinCounters = 0;  // four 2-bit counters, counter n in bits 2n-2n+1
    uint16_t lastCommand = kNoCommand;
};
