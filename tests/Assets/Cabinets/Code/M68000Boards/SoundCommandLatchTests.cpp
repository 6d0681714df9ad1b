// The sound-command latch: command transcripts, status reads, the reset line,
// coin counters and the copy-out, with and without an owner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Assets/Cabinets/Code/M68000Boards/SoundCommandLatch.h"

namespace
{
// An owner that records what the latch asks of it, with the status byte the
// reply would hand to the main program.
class RecordingOwner : public SoundLatchOwner
{
public:
    // The status is read inside the callback, before push_back runs. Flag changes made by that
    // read are therefore logged ahead of the reply, which is why each expected "reply" entry
    // follows a "full 0".
    void SoundReply() override { calls.push_back("reply " + std::to_string(latch->StatusRead())); }
    void SetSoundFullFlag(int level) override { calls.push_back("full " + std::to_string(level)); }
    // Must point at the latch before the first reply, since SoundReply reads through it. The latch
    // takes its owner at construction, so this can only be filled in afterwards.
    SoundCommandLatch* latch = nullptr;
    std::vector<std::string> calls;
};

// An entry of -1 is an unused slot and is skipped, so a row that plays nothing compares equal to
// an empty list.
std::vector<int32_t> Events(const SoundLatchStub& stub)
{
    std::vector<int32_t> out;
    for (int32_t e : stub.playedSounds.entries)
        if (e != -1)
            out.push_back(e);
    return out;
}

// The kind sits above bit 16 and the code below it: Ev(3, 61) is 3 * 65536 + 61 = 196669.
constexpr int32_t Ev(int kind, int code) { return (kind << 16) | code; }

TEST(SoundCommandLatch, CommandTranscripts)
{
    struct Row
    {
        const char* what;
        std::vector<uint8_t> commands;
        std::vector<int32_t> events;
    } rows[] = {
        {"61 then 65 ends the loop; a second 65 ends nothing", {61, 65, 65}, {Ev(3, 61), Ev(13, 61)}},
        {"59 loops but 65 cannot end it", {59, 65}, {Ev(3, 59)}},
        {"66 loops but 65 cannot end it", {66, 65}, {Ev(3, 66)}},
        {"a later loop replaces the pending one", {62, 64, 65}, {Ev(3, 62), Ev(3, 64), Ev(13, 64)}},
        {"60 plays without touching the pending loop", {63, 60, 65}, {Ev(3, 63), Ev(3, 60), Ev(13, 63)}},
        {"queries 3 and 7 play nothing", {3, 7}, {}},
        {"plain commands play", {0, 2, 4, 58, 67, 255}, {Ev(3, 0), Ev(3, 2), Ev(3, 4), Ev(3, 58), Ev(3, 67), Ev(3, 255)}},
    };
    for (const Row& r : rows)
    {
        // A new stub and latch for each row, because a loop left pending by one row would be ended
        // by the next row's 65.
        SoundLatchStub stub;
        SoundCommandLatch latch(stub, nullptr);
        for (uint8_t c : r.commands)
            latch.CommandWrite(c);
        EXPECT_EQ(Events(stub), r.events) << r.what;
    }
}

TEST(SoundCommandLatch, StatusFollowsTheLastCommand)
{
    SoundLatchStub stub;
    SoundCommandLatch latch(stub, nullptr);
    EXPECT_EQ(latch.StatusRead(), 0xFF) << "no command since construction";
    latch.CommandWrite(20);
    EXPECT_EQ(latch.StatusRead(), 0xAA);
    latch.CommandWrite(7);
    EXPECT_EQ(latch.StatusRead(), 0x00);

    // The amount comes first, then the counter, and each counter takes two bits of the status.
    // Counter 1 at 3 and counter 0 at 1 give (3 << 2) | 1 = 0x0D.
    for (int i = 0; i < 3; ++i)
        latch.AddCoin(1, 1);
    latch.AddCoin(1, 0);
    latch.CommandWrite(3);
    EXPECT_EQ(latch.StatusRead(), 0x0D) << "counter 1 saturates at 3 beside counter 0";
    EXPECT_EQ(latch.StatusRead(), 0x00) << "reading the coins clears them";
    // Five coins are held at 3, which in the top two bits is 3 << 6 = 0xC0. The two calls after it
    // must leave that value alone.
    latch.AddCoin(5, 3);
    latch.AddCoin(1, 4); // no such counter
    latch.AddCoin(1, -1);
    EXPECT_EQ(latch.coinCounters, 0xC0);

    latch.ResetLineWrite(1);
    EXPECT_EQ(latch.StatusRead(), 0xFF) << "after a reset, until a command";
    latch.CommandWrite(5);
    EXPECT_EQ(latch.StatusRead(), 0xAA);
}

TEST(SoundCommandLatch, OwnerHearsRepliesAndTheSoundFullFlag)
{
    SoundLatchStub stub;
    RecordingOwner owner;
    SoundCommandLatch latch(stub, &owner);
    owner.latch = &latch;

    // Two coins in counter 3 read back as 2 << 6 = 128. The first reply's status read clears them,
    // so the second command 3 answers 0.
    latch.AddCoin(2, 3);
    latch.CommandWrite(3);
    latch.CommandWrite(3);
    latch.CommandWrite(7);
    latch.CommandWrite(12); // no reply
    latch.ResetLineWrite(0); // the level it already has: nothing
    // Only changes of level count: the repeated 1 adds nothing to the log.
    latch.ResetLineWrite(1);
    latch.ResetLineWrite(1);
    latch.ResetLineWrite(0);
    const std::vector<std::string> expected = {
        "full 0", "reply 128", // coin counter 3 = 2, once
        "full 0", "reply 0",   // then cleared
        "full 0", "reply 0",   // command 7
        "full 1", "full 0", "reply 255", // reset: flag set, then the reply's status read clears it
    };
    EXPECT_EQ(owner.calls, expected);
    EXPECT_EQ(Events(stub), std::vector<int32_t>({Ev(3, 12)}));
}

TEST(SoundCommandLatch, CopyOutAndClear)
{
    SoundLatchStub stub;
    SoundCommandLatch latch(stub, nullptr);
    // Codes 100 to 169 each add one plain event, so the 64 that fit end at code 163.
    for (int c = 0; c < 70; ++c)
        latch.CommandWrite(static_cast<uint8_t>(c + 100));
    int32_t out[100];
    // The 7 is no event the latch can produce here, so out[64] still holding it shows where the
    // copy stopped.
    std::fill(std::begin(out), std::end(out), 7);
    latch.CopyOutAndClear(out, 100);
    EXPECT_EQ(out[0], Ev(3, 100));
    EXPECT_EQ(out[63], Ev(3, 163)) << "the 65th event and later were dropped";
    EXPECT_EQ(out[64], 7) << "at most 64 entries are copied";
    EXPECT_EQ(stub.playedSounds.Count(), 0);

    latch.CommandWrite(1);
    latch.CopyOutAndClear(out, 0);
    EXPECT_EQ(out[0], Ev(3, 100)) << "a maximum of 0 copies nothing";
    EXPECT_EQ(stub.playedSounds.Count(), 0) << "but the list is cleared";
}
} // namespace
