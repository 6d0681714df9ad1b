/*
 * Drives RunRandomImages and CheckFramesEnd with two small fake targets whose faults are switched
 * on through public fields. ToyTarget is used for the double run: its digest, load count and
 * invariant result show whether runs are compared and failures are placed at the right seed and
 * frame. HangingTarget misbehaves for one chosen image byte, so the child-process check has to
 * name that image. The tests compare the returned texts, so a change of wording in the runner
 * shows up here.
 */
#include "tests/Assets/Cabinets/Code/Support/RandomImageRunner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <vector>

namespace
{
// A stand-in core: its state is a checksum of the image plus the frames run.
class ToyTarget : public RandomImageTarget
{
public:
    // Sets state afresh from the image but lets loads keep counting. That surviving counter is
    // what leaky mixes into the frames.
    bool Load(const uint8_t* image, size_t size, uint64_t seed) override
    {
        ++loads;
        state = DigestBytes(image, size);
        return !refuseLoad;
    }
    void RunFrame(int frame) override { state = state * 31 + static_cast<uint64_t>(frame) + (leaky ? loads : 0); }
    // framesSeen starts at 0 and is not cleared by Load, so failAt = 3 hits the fourth check,
    // which is frame 3 of run 0. The default -1 never matches here.
    std::string CheckInvariants() override { return failAt == framesSeen++ ? "broken" : ""; }
    uint64_t Digest() override { return state; }

    uint64_t state = 0;
    uint64_t loads = 0;
    bool leaky = false; // state that survives a fresh Load
    bool refuseLoad = false;
    int failAt = -1;
    int framesSeen = 0;
};
} // namespace

TEST(RandomImageRunner, SameSeedSameBytes)
{
    std::vector<uint8_t> a(1000), b(1000), c(1000);
    RandomBytes(7).Fill(a.data(), a.size());
    RandomBytes(7).Fill(b.data(), b.size());
    RandomBytes(8).Fill(c.data(), c.size());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(RandomImageRunner, ReportsStateThatSurvivesAFreshLoad)
{
    ToyTarget sound;
    EXPECT_EQ(RunRandomImages(sound, 256, {1, 2}, 5), "");
    EXPECT_EQ(sound.loads, 4u) << "each seed is loaded twice";

    ToyTarget leaky;
    leaky.leaky = true;
    // Run 0 adds loads = 1 in its frame and run 1 adds 2, so the digests part at frame 0.
    EXPECT_EQ(RunRandomImages(leaky, 256, {1, 2}, 5),
              "seed 1, run 1, frame 0: the state differs from the first run of the same image");
}

TEST(RandomImageRunner, NamesSeedAndFrameOfAFailure)
{
    ToyTarget broken;
    broken.failAt = 3;
    EXPECT_EQ(RunRandomImages(broken, 64, {42}, 10), "seed 42, run 0, frame 3: broken");

    ToyTarget refusing;
    refusing.refuseLoad = true;
    EXPECT_EQ(RunRandomImages(refusing, 64, {5}, 10), "seed 5, run 0, frame 0: the core could not be set up");
}

namespace
{
// A stand-in whose frame never ends for one constant byte, and crashes for
// another.
class HangingTarget : public RandomImageTarget
{
public:
    bool Load(const uint8_t* image, size_t, uint64_t) override
    {
        first = image[0];
        return true;
    }
    void RunFrame(int) override
    {
        // The atomic increment gives the endless loop an observable step; the compiler may assume
        // that a loop without one ends, and drop it.
        if (first == hangOn)
            for (;;)
                spins.fetch_add(1, std::memory_order_relaxed);
        if (first == crashOn)
            std::abort();
    }
    std::string CheckInvariants() override { return first == brokenOn ? "broken" : ""; }

    std::atomic<uint64_t> spins{0};
    // Holds a byte from 0 to 255 after Load, so switches left at -1 match no image. Before Load it
    // equals them all.
    int first = -1;
    int hangOn = -1;
    int crashOn = -1;
    int brokenOn = -1;
};
} // namespace

TEST(RandomImageRunner, NeverHangCheckNamesTheImageThatDidNotEnd)
{
    HangingTarget sound;
    EXPECT_EQ(CheckFramesEnd(sound, 64, {1}, 2, 5), "");

    HangingTarget hangs;
    hangs.hangOn = 0xDD;
    EXPECT_EQ(CheckFramesEnd(hangs, 64, {1}, 2, 1),
              "constant image of byte 221: did not finish within 1 s (a frame that never ends)");

    HangingTarget crashes;
    crashes.crashOn = 3;
    // Only the start of the text is compared, because what follows it depends on the signal.
    EXPECT_EQ(CheckFramesEnd(crashes, 64, {1}, 2, 5).rfind("constant image of byte 3: ended by signal", 0), 0u);

    HangingTarget broken;
    broken.brokenOn = 7;
    EXPECT_EQ(CheckFramesEnd(broken, 64, {1}, 2, 5), "constant image of byte 7: frame 0: broken");
}
