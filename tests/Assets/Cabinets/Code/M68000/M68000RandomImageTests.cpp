// Random memory images run as programs, with interrupts raised between
// slices, so that any opcode sequence, operand and address is exercised under
// the sanitizers. Each seed runs twice and must give the same state.
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "Assets/Cabinets/Code/M68000/M68000Core.h"
#include "tests/Assets/Cabinets/Code/Support/RandomImageRunner.h"

namespace
{
constexpr uint32_t kMask = 0xFFFF;

// A board with a narrow writable map: RAM at 0x4000-0x7FFF, everything from
// 0xC000 up, and a BusWriteOther that accepts every other write to odd
// addresses, so all three paths of the store rule are taken.
class RandomBoard final : public M68000Core
{
public:
    int BusWriteOther(uint32_t address, uint32_t) override { return address & 1; }
    int EndOfSlice() override { return 1; }
};

class RandomTarget final : public RandomImageTarget
{
public:
    bool Load(const uint8_t* bytes, size_t size, uint64_t seed) override
    {
        core = std::make_unique<RandomBoard>();
        std::memset(image, 0, sizeof image);
        std::memcpy(image, bytes, size < sizeof image ? size : sizeof image);
        uint32_t map[M68000Core::kMapWords] = {};
        map[M68000Core::kMapAddressMask] = kMask;
        map[M68000Core::kMapRamFirst] = 0x4000;
        map[M68000Core::kMapRamLast] = 0x7FFF;
        map[M68000Core::kMapDirectWriteFrom] = 0xC000;
        map[M68000Core::kMapWindowBase] = 0x8000;
        if (core->Init(map, image) != 1)
            return false;
        if (seed & 1)
            core->ApplyTitleHooks(3);
        core->Reset();
        return true;
    }

    void RunFrame(int frame) override
    {
        core->frameCyclesLeft = frame & 1;
        core->cycles = 3000;
        core->Execute();
        core->RaiseInterrupt(1 + frame % 7);
        core->CheckInterrupts();
    }

    std::string CheckInvariants() override
    {
        for (int32_t f : {core->flagC, core->flagN, core->flagV, core->flagZ, core->flagX})
            if (f != 0 && f != 1)
                return "a flag word holds something other than 0 or 1";
        if (core->stackRegIndex != 15)
            return "the stack register index moved";
        if (core->pendingIrq[0] != 0)
            return "interrupt level 0 was latched";
        for (int level = 1; level < 8; ++level)
            if (core->pendingIrq[level] > 1)
                return "pendingIrq holds a bad entry";
        return "";
    }

    uint64_t Digest() override
    {
        uint64_t d = DigestBytes(core->regs, sizeof core->regs);
        uint16_t sr = core->ComposeSr();
        d = DigestBytes(&sr, sizeof sr, d);
        d = DigestBytes(&core->pc, sizeof core->pc, d);
        d = DigestBytes(&core->usp, sizeof core->usp, d);
        d = DigestBytes(&core->ssp, sizeof core->ssp, d);
        d = DigestBytes(&core->cycles, sizeof core->cycles, d);
        return DigestBytes(image, sizeof image, d);
    }

    std::unique_ptr<RandomBoard> core;
    uint8_t image[kMask + 1 + 4];
};

TEST(M68000RandomImages, RunCleanAndRepeatably)
{
    auto target = std::make_unique<RandomTarget>();
    EXPECT_EQ(RunRandomImages(*target, kMask + 1, {1, 2, 3, 4, 5, 6, 7, 8}, 30), "");
}

TEST(M68000RandomImages, EveryFrameOfConstantAndRandomImagesEnds)
{
    auto target = std::make_unique<RandomTarget>();
    EXPECT_EQ(CheckFramesEnd(*target, kMask + 1, {21, 22, 23, 24}, 5), "");
}
} // namespace
