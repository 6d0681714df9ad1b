// The 6809 core over images of random bytes, with the interrupt lines toggled
// at random between slices. Run under the sanitizers this shows that no byte
// sequence makes the core misbehave; the checks below hold for any program.
#include "tests/Assets/Cabinets/Code/Support/FailingAllocator.h"
#include "tests/Assets/Cabinets/Code/M6809/M6809TestBus.h"
#include "tests/Assets/Cabinets/Code/Support/RandomImageRunner.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>

namespace
{
class M6809RandomTarget : public RandomImageTarget
{
public:
    bool Load(const uint8_t* image, size_t size, uint64_t seed) override
    {
        bus.memory.assign(image, image + size);
        bus.recording = false;
        bus.highestAddress = 0;
        core.reset(new (std::nothrow) TestCore(bus));
        if (!core)
            return false;
        core->Init();
        lines = RandomBytes(seed * 0x9E3779B97F4A7C15ull + 1);
        broken.clear();
        return true;
    }

    void RunFrame(int frame) override
    {
        // Nothing the core does while running may allocate.
        FailingAllocator::FailAfter(0);
        for (int slice = 0; slice < 256 && broken.empty(); ++slice)
        {
            uint64_t r = lines.Next();
            if ((r & 0x0F) == 0)
                core->SetLine(static_cast<int>((r >> 4) % 3), static_cast<int>((r >> 8) & 1));
            const int32_t used = core->Execute(65);
            // The last instruction starts with at least one cycle left (or
            // right after the pending cycles) and costs at most 20.
            if (used < 65 || used > 64 + 20 + 20)
                broken = "Execute(65) reported " + std::to_string(used) + " cycles";
            const int32_t p = core->pendingCycles;
            if (p != 0 && p != 10 && p != 18 && p != 19)
                broken = "pending cycles " + std::to_string(p);
        }
        if (FailingAllocator::RefusedCount() != 0)
            broken = "the core allocated while running";
        FailingAllocator::Reset();
        if (bus.highestAddress > 0x10000)
            broken = "bus address " + std::to_string(bus.highestAddress) + " above 0x10000";
    }

    std::string CheckInvariants() override { return broken; }

    uint64_t Digest() override
    {
        const uint16_t regs[] = {core->PC, core->D, core->DP, core->S, core->U, core->X, core->Y, core->CC,
                                 core->lineStates};
        uint64_t d = DigestBytes(regs, sizeof regs);
        return DigestBytes(bus.memory.data(), bus.memory.size(), d);
    }

private:
    RecordingBus bus;
    std::unique_ptr<TestCore> core;
    RandomBytes lines{0};
    std::string broken;
};
} // namespace

TEST(M6809RandomImages, RunCleanAndDeterministically)
{
    M6809RandomTarget target;
    EXPECT_EQ(RunRandomImages(target, 0x10000, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 20), "");
}

TEST(M6809RandomImages, EveryFrameOfConstantAndRandomImagesEnds)
{
    M6809RandomTarget target;
    EXPECT_EQ(CheckFramesEnd(target, 0x10000, {21, 22, 23, 24}, 3), "");
}
