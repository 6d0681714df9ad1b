// Random program images: whatever the words, frames run to their end, the
// registers stay 16 bits wide and every access stays inside the record
// (checked by the sanitizer build).
#include "tests/Assets/Cabinets/Code/Support/RandomImageRunner.h"
#include "tests/Assets/Cabinets/Code/T11/T11TestRig.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

// Fills the record's memory with random bytes, resets the board and runs frames over whatever the
// words decode to. Both tests build on T11Rig, and after a frame they expect the slice counter at
// zero and the budget back at the slice length. The first test drives the core itself and also
// checks the registers and the stack mirror. The second hands the same steps, as a target object,
// to CheckFramesEnd. The reset has to follow the filling, so that the frames start from the new
// image.
TEST(T11RandomImages, HundredFramesRunCleanly)
{
    for (uint32_t seed : {1u, 2u, 3u})
    {
        SCOPED_TRACE(seed);
        T11Rig rig;
        ASSERT_TRUE(rig.ready);
        T11Core& c = *rig.core;
        std::mt19937 rng(seed);
        // Takes the low byte of one draw per memory byte, so the order of the fills below is part
        // of what a seed reproduces.
        auto fill = [&](uint8_t* p, size_t n) {
            for (size_t i = 0; i < n; ++i)
                p[i] = static_cast<uint8_t>(rng());
        };
        fill(c.fixedRom, sizeof c.fixedRom);
        fill(c.bankStore, 48 * T11Core::kPageSize);
        fill(c.ram, sizeof c.ram);
        fill(rig.videoA, T11Core::kVideoBufferSize);
        fill(rig.videoB, T11Core::kVideoBufferSize);
        c.ResetBoard();
        for (int frame = 0; frame < 100; ++frame)
        {
            rig.port.playedSounds.Clear();
            c.SetInputBits(static_cast<uint16_t>(rng()), 0xCF);
            c.SetAnalog(1, static_cast<int>(rng() & 0xFF));
            c.SendControlInput(static_cast<int32_t>(rng() & 0xFFFF));
            c.RunFrame();
            ASSERT_EQ(c.sliceCount, 0);
            ASSERT_EQ(c.budget, c.sliceLength);
            for (int i = 0; i < 8; ++i)
                ASSERT_LE(c.r[i], 0xFFFFu) << "R" << i;
            ASSERT_EQ(c.spHost.address, c.r[6]) << "the stack mirror follows R6";
        }
        // Each seed has its own rig and the call list is not cleared between frames, so one
        // control value a frame makes 100, not 300.
        EXPECT_EQ(rig.port.calls.OfKind("control").size(), 100u);
    }
}

namespace
{
// The whole record's memory from one image: the fixed ROM, the bank store, RAM
// and both video buffers each take the image's bytes from its start.
class T11FrameTarget : public RandomImageTarget
{
public:
    bool Load(const uint8_t* image, size_t size, uint64_t seed) override
    {
        // A new rig for each image drops the registers and memory the last one left.
        rig = std::make_unique<T11Rig>();
        if (!rig->ready)
            return false;
        T11Core& c = *rig->core;
        auto fill = [&](uint8_t* p, size_t n) {
            for (size_t i = 0; i < n; ++i)
                p[i] = image[i % size];
        };
        fill(c.fixedRom, sizeof c.fixedRom);
        fill(c.bankStore, 48 * T11Core::kPageSize);
        fill(c.ram, sizeof c.ram);
        fill(rig->videoA, T11Core::kVideoBufferSize);
        fill(rig->videoB, T11Core::kVideoBufferSize);
        c.ResetBoard();
        // Seeded again on each load, so an image and its seed give the same input series.
        inputs = RandomBytes(seed);
        return true;
    }
    void RunFrame(int) override
    {
        T11Core& c = *rig->core;
        rig->port.playedSounds.Clear();
        c.SetInputBits(static_cast<uint16_t>(inputs.Next()), 0xCF);
        c.RunFrame();
    }
    std::string CheckInvariants() override
    {
        const T11Core& c = *rig->core;
        if (c.sliceCount != 0 || c.budget != c.sliceLength)
            return "the frame did not run its slices to their end";
        return "";
    }

    std::unique_ptr<T11Rig> rig;
    RandomBytes inputs{0};
};
} // namespace

TEST(T11RandomImages, EveryFrameOfConstantAndRandomImagesEnds)
{
    T11FrameTarget target;
    EXPECT_EQ(CheckFramesEnd(target, 0x10000, {11, 12, 13, 14}, 3), "");
}
