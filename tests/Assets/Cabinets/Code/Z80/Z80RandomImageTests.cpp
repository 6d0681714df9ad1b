// Random memory images run frame by frame: no byte sequence may make the core
// touch memory outside its image (the sanitizer build checks), change the
// protected region below the boundary, leave the budget out of range or
// depend on uninitialised state.
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "tests/Assets/Cabinets/Code/Support/RandomImageRunner.h"
#include "Assets/Cabinets/Code/Common/RunList.h"
#include "Assets/Cabinets/Code/Z80/Z80Core.h"

namespace
{
class RandomBoard final : public Z80Core
{
public:
    uint8_t PortIn(uint8_t port) override { return static_cast<uint8_t>(ports.Next()); }
    void PortOut(uint8_t, uint8_t value) override { outs = outs * 31 + value; }
    void MemoryWrite(uint16_t address, uint8_t) override { ++writes; }

    RandomBytes ports{0};
    uint64_t outs = 0;
    uint64_t writes = 0;
};

class Z80Target final : public RandomImageTarget
{
public:
    ~Z80Target() override
    {
        if (board)
            board->Dispose();
    }

    // A new board each time: Reset keeps most registers, as on a board that
    // restarts its program, so a fresh start is a fresh core.
    bool Load(const uint8_t* image, size_t size, uint64_t seed) override
    {
        if (board)
            board->Dispose();
        board = std::make_unique<RandomBoard>();
        if (!board->Init(0xE000))
            return false;
        std::memcpy(board->memory, image, size);
        rom.assign(image, image + 0xE000);
        board->ports = RandomBytes(seed);
        board->outs = board->writes = 0;
        board->Reset();
        return true;
    }
    void RunFrame(int) override { board->Z80Execute(RunList{14914, 0xCA, 29829, 0xCA, 0}); }
    std::string CheckInvariants() override
    {
        if (board->savedCycles > -1 || board->savedCycles < -23)
            return "savedCycles " + std::to_string(board->savedCycles) + " is outside -23..-1";
        if (std::memcmp(board->memory, rom.data(), rom.size()) != 0)
            return "memory below the writable boundary changed";
        return "";
    }
    uint64_t Digest() override
    {
        uint64_t d = DigestBytes(board->memory, 0x10000);
        const uint8_t regs[] = {board->A, board->F, board->B, board->C, board->D, board->E, board->altA, board->altB,
                                board->altC, board->altD, board->altE, board->I, board->R, board->interruptEnable};
        d = DigestBytes(regs, sizeof regs, d);
        const uint16_t words[] = {board->HL, board->altHL, board->IX, board->IY, board->SP, board->PC};
        d = DigestBytes(words, sizeof words, d);
        const int64_t rest[] = {board->savedCycles, board->interruptMode,
                                board->altFlags.Compose(board->parityTable), static_cast<int64_t>(board->outs),
                                static_cast<int64_t>(board->writes)};
        return DigestBytes(rest, sizeof rest, d);
    }

    std::unique_ptr<RandomBoard> board;
    std::vector<uint8_t> rom;
};
} // namespace

TEST(Z80RandomImages, HundredFramesPerSeedStaySound)
{
    Z80Target target;
    EXPECT_EQ(RunRandomImages(target, 0x10000, {1, 2, 3, 0x5EED}, 100), "");
}

TEST(Z80RandomImages, EveryFrameOfConstantAndRandomImagesEnds)
{
    Z80Target target;
    EXPECT_EQ(CheckFramesEnd(target, 0x10000, {21, 22, 23, 24}, 5), "");
}

// Memory holding nothing but one prefix: each redundant DD or FD costs 4 and
// each undefined ED pair 8, so a slice of 1,000 cycles ends after 251 prefixes
// or 126 pairs, with the overshoot of the last one carried.
TEST(Z80RandomImages, ImagesOfOnlyPrefixesEndTheirSlice)
{
    struct Row { uint8_t byte; uint16_t pc; int32_t saved; };
    for (const Row& r : {Row{0xDD, 251, -4}, Row{0xFD, 251, -4}, Row{0xED, 252, -8}})
    {
        std::string failure = RunInChildWithDeadline(
            [&]() -> std::string {
                RandomBoard board;
                if (!board.Init(0xE000))
                    return "no memory";
                std::memset(board.memory, r.byte, 0x10000);
                board.Reset();
                board.Z80Execute(RunList{1000, 0, 0});
                std::string out;
                if (board.PC != r.pc)
                    out += "PC " + std::to_string(board.PC) + " ";
                if (board.savedCycles != r.saved)
                    out += "savedCycles " + std::to_string(board.savedCycles);
                board.Dispose();
                return out;
            },
            60);
        EXPECT_EQ(failure, "") << "memory of 0x" << std::hex << int(r.byte);
    }
}
