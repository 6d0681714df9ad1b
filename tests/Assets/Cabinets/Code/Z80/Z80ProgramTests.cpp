// Whole programs, assembled from programs/*.asm at build time, run frame by
// frame over a RunList.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assets/Cabinets/Code/Common/RunList.h"
#include "tests/Assets/Cabinets/Code/Z80/Z80TestBoard.h"

namespace
{
// A file that cannot be opened yields an empty vector and no exception, because the stream
// iterator is at its end from the start. Callers therefore check for an empty image first.
std::vector<uint8_t> LoadProgram(const char* name)
{
    std::ifstream in(std::string(Z80_PROGRAM_DIR) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ProgramBoard : public Z80TestBoard
{
public:
    // Replaces the queued port values of the base class with a fixed 0x5C, and takes no register
    // snapshot.
    uint8_t PortIn(uint8_t port) override
    {
        calls.Record("portIn", port, 0x5C, cycleCount);
        return 0x5C;
    }
};
} // namespace

TEST(Z80Program, BaseProgramLeavesItsResultsAndPortWrites)
{
    std::vector<uint8_t> image = LoadProgram("base_program.bin");
    ASSERT_FALSE(image.empty()) << "base_program.bin was not assembled";
    // The image must end below 0xE000, where the program leaves its results, or the copy itself
    // could fill bytes that are checked later.
    ASSERT_LT(image.size(), 0xE000u);

    ProgramBoard board;
    ASSERT_TRUE(board.Init(0xE000));
    std::copy(image.begin(), image.end(), board.memory);
    board.Reset();
    const RunList frame{14914, 0xCA, 29829, 0xCA, 0};
    for (int i = 0; i < 3; ++i)
        board.Z80Execute(frame);

    const uint8_t expected[16] = {0x80, 0x94, 0x42, 0x37, 0x07, 0x01, 0x01, 0x78,
                                  0x00, 0x10, 0xAB, 0xCD, 0x5A, 0x01, 0x66, 5};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(board.memory[0xE000 + i], expected[i]) << "result byte " << i;

    std::vector<Call> outs = board.calls.OfKind("portOut");
    // The second write carries 0x5C, the value PortIn hands out, and the log must hold exactly one
    // port read.
    std::vector<Call> want = {{"portOut", 0x40, 0x11, -1}, {"portOut", 0x42, 0x5C, -1}};
    CallRecorder got;
    got.calls = outs;
    EXPECT_EQ(got.Diff(want), "");
    EXPECT_EQ(board.calls.OfKind("portIn").size(), 1u);
    // Six interrupts were accepted; the sixth, at the end of the last slice,
    // leaves the next frame to start inside the routine.
    EXPECT_EQ(board.PC, 0x0038);
    // Accepting an interrupt pushes a two-byte return address, so SP stood at 0xF000 before the
    // last one.
    EXPECT_EQ(board.SP, 0xEFFE);
}

TEST(Z80Program, PrefixedProgramReportsPass)
{
    std::vector<uint8_t> image = LoadProgram("prefixed_program.bin");
    ASSERT_FALSE(image.empty()) << "prefixed_program.bin was not assembled";
    ASSERT_LT(image.size(), 0xE000u);

    ProgramBoard board;
    ASSERT_TRUE(board.Init(0xE000));
    std::copy(image.begin(), image.end(), board.memory);
    board.Reset();
    const RunList frame{14914, 0, 29829, 0, 0};
    for (int i = 0; i < 2; ++i)
        board.Z80Execute(frame);

    std::string text;
    // The program reports through two ports: 0x02 carries the number of a failed check, 0x01 one
    // character of the verdict. Characters are joined in the order written, and writes to other
    // ports are ignored.
    for (const Call& c : board.calls.OfKind("portOut"))
    {
        if (c.address == 0x02)
            ADD_FAILURE() << "check " << c.value << " failed";
        else if (c.address == 0x01)
            text += static_cast<char>(c.value);
    }
    EXPECT_EQ(text, "PASS");
    EXPECT_EQ(board.memory[0xE000], 0xFF) << "the last check reached";
}
