/*
 * Answers for a sound board: commands become play and stop events in the stub's list, and status
 * reads get a reply chosen by the last command. ResetLineWrite brings back the no-command reply,
 * AddCoin fills the counters that command 3 reports, and CopyOutAndClear hands the events over.
 * The owner, told of replies and of the full flag, may be null.
 */
#include "Assets/Cabinets/Code/M68000Boards/SoundCommandLatch.h"

#include "Assets/Cabinets/Code/Drivers/PlayedSounds.h"

namespace
{
constexpr int32_t kPlay = 3;
constexpr int32_t kStopLoop = 13;
} // namespace

SoundCommandLatch::SoundCommandLatch(SoundLatchStub& stub_, SoundLatchOwner* owner_) : stub(stub_), owner(owner_)
{
    stub.playedSounds.Clear();
}

uint8_t SoundCommandLatch::StatusRead()
{
    if (owner != nullptr)
        owner->SetSoundFullFlag(0);
    switch (lastCommand)
    {
    case 3:
    {
        // The coin inputs are reported once, then start counting again.
        const uint8_t coins = coinCounters;
        // lastCommand stays 3, so a second read with no new coins returns 0.
        coinCounters = 0;
        return coins;
    }
    case 7:
        return 0;
    case kNoCommand:
        return 0xFF;
    default:
        return 0xAA;
    }
}

void SoundCommandLatch::CommandWrite(uint8_t c)
{
    lastCommand = c;
    if (c == 3 || c == 7)
    {
        // Queries of the sound board: it answers, nothing is played.
        if (owner != nullptr)
            owner->SoundReply();
        return;
    }
    if (c >= 59 && c <= 66)
    {
        switch (c)
        {
        case 60:
            stub.playedSounds.Add(kPlay, c);
            break;
        case 65:
            // Ends the loop that is playing; only four of the loops can be ended.
            if (pendingLoop >= 61 && pendingLoop <= 64)
            {
                // 62 followed by 65 records a stop for 62; clearing pendingLoop then makes a
                // second 65 record nothing.
                stub.playedSounds.Add(kStopLoop, pendingLoop);
                pendingLoop = 0;
            }
            break;
        default: // 59, 61-64, 66 start a loop
            pendingLoop = c;
            stub.playedSounds.Add(kPlay, c);
            break;
        }
        return;
    }
    stub.playedSounds.Add(kPlay, c);
}

void SoundCommandLatch::ResetLineWrite(int level)
{
    // Only a change of level counts, so a line held at 1 resets once.
    if (level == resetLine)
        return;
    resetLine = level;
    if (level != 1)
        return;
    lastCommand = kNoCommand;
    if (owner != nullptr)
    {
        owner->SetSoundFullFlag(1);
        owner->SoundReply();
    }
}

void SoundCommandLatch::AddCoin(int amount, int counter)
{
    if (counter < 0 || counter > 3 || amount < 0)
        return;
    // Four 2-bit counters share the byte. Counter 1 holding 1 plus 5 coins makes 6, limited to 3,
    // so 0x04 becomes 0x0C; without the limit the sum would spill into counter 2.
    const int shift = 2 * counter;
    int n = ((coinCounters >> shift) & 3) + amount;
    if (n > 3)
        n = 3;
    coinCounters = static_cast<uint8_t>((coinCounters & ~(3 << shift)) | (n << shift));
}

void SoundCommandLatch::CopyOutAndClear(int32_t* destination, int maximum)
{
    CopyAndClearPlayedSounds(stub.playedSounds, destination, maximum);
}
