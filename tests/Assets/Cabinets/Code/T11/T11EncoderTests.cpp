// The PDP-11 encoder: instruction words, extension words, labels and errors.
#include "tools/t11enc/T11Encoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>
#include <unistd.h>

using namespace t11enc;

namespace
{
// Runs body on a fresh encoder based at 0x8000 and joins the image's bytes low first, so 06 10
// reads back as 0x1006 (010006). Word 0 is address 0x8000. The Finish check is an EXPECT because
// googletest's ASSERT macros cannot be used in a function that returns a value.
std::vector<uint16_t> Words(const std::function<void(T11Encoder&)>& body, size_t count)
{
    T11Encoder e;
    e.Fixed(0x8000);
    body(e);
    EXPECT_TRUE(e.Finish()) << e.Error();
    const std::vector<uint8_t> rom = e.FixedImage();
    std::vector<uint16_t> out;
    for (size_t i = 0; i < count; ++i)
        out.push_back(static_cast<uint16_t>(rom[2 * i] | rom[2 * i + 1] << 8));
    return out;
}
} // namespace

TEST(T11Encoder, InstructionWordsAndExtensions)
{
    struct Row
    {
        const char* name;
        std::function<void(T11Encoder&)> body;
        std::vector<uint16_t> words;
    };
    // Instruction words are octal so that each operand shows as a mode digit and a register digit:
    // 010006 is MOV (01), R0 (00), SP (06). Relative operands count from the address after their
    // own extension word: INC at 0x8000 has its extension at 0x8002, so 0x8010 - 0x8004 gives
    // 0x000C.
    const Row rows[] = {
        {"MOV R0,SP", [](T11Encoder& e) { e.Mov(R(0), R(SP)); }, {010006}},
        {"TST @#a", [](T11Encoder& e) { e.Tst(Abs(0x8156)); }, {005737, 0x8156}},
        {"BISB @#0x1C00,R2", [](T11Encoder& e) { e.Bisb(Abs(0x1C00), R(2)); }, {0153702, 0x1C00}},
        {"MOV #1,-(SP)", [](T11Encoder& e) { e.Mov(Imm(1), PreDec(SP)); }, {012746, 1}},
        {"MOV X(R1),@Y(R2): source extension first", [](T11Encoder& e) { e.Mov(Idx(4, 1), IdxDef(-2, 2)); },
         {016172, 4, 0xFFFE}},
        {"MOVB (R3)+,@-(R4)", [](T11Encoder& e) { e.Movb(PostInc(3), PreDecDef(4)); }, {0112354}},
        {"ADD @(R5)+,(R0)", [](T11Encoder& e) { e.Add(PostIncDef(5), Def(0)); }, {063510}},
        {"SUB R1,PC", [](T11Encoder& e) { e.Sub(R(1), R(PC)); }, {0160107}},
        {"CMPB, BIT, BIC, BIS", [](T11Encoder& e) { e.Cmpb(R(1), R(2)); e.Bit(R(1), R(2)); e.Bic(R(1), R(2)); e.Bis(R(1), R(2)); },
         {0120102, 030102, 040102, 050102}},
        {"XOR R3,(R4)", [](T11Encoder& e) { e.Xor(3, Def(4)); }, {074314}},
        {"single operands", [](T11Encoder& e) { e.Clr(R(0)); e.Comb(R(1)); e.Neg(Def(2)); e.Asl(PostInc(3)); e.Swab(R(4)); e.Sxt(R(5)); },
         {005000, 0105101, 005412, 006323, 000304, 006705}},
        {"MTPS #0, MFPS R1", [](T11Encoder& e) { e.Mtps(Imm(0)); e.Mfps(R(1)); }, {0106427, 0, 0106701}},
        {"JSR PC,@#a; RTS R5; JMP (R2)", [](T11Encoder& e) { e.Jsr(PC, Abs(0x9000)); e.Rts(5); e.Jmp(Def(2)); },
         {004737, 0x9000, 000205, 000112}},
        {"relative operand", [](T11Encoder& e) { e.Inc(Rel(0x8010)); }, {005267, 0x000C}},
        {"relative deferred to a label", [](T11Encoder& e) { e.Clr(RelDef("p")); e.Label("p"); e.Word(0x0400); },
         {005077, 0x0000, 0x0400}},
        {"immediate label", [](T11Encoder& e) { e.Mov(Imm("x"), R(0)); e.Label("x"); }, {012700, 0x8004}},
        {"condition codes", [](T11Encoder& e) { e.Nop(); e.Clc(); e.Sen(); e.SetCc(0xF); e.Rti(); },
         {000240, 000241, 000270, 000277, 000002}},
    };
    // The length of the expected list decides how many words are read back.
    for (const Row& r : rows)
        EXPECT_EQ(Words(r.body, r.words.size()), r.words) << r.name;
}

TEST(T11Encoder, BranchesAndSobResolveLabelsBothWays)
{
    const std::vector<uint16_t> words = Words(
        [](T11Encoder& e) {
            e.Label("top");   // 0x8000
            e.Bne("down");    // 0x8000 -> 0x8006: offset 2
            e.Sob(3, "top");  // 0x8002: back 2 words
            e.Br("top");      // 0x8004: offset -3
            e.Label("down");
            e.Bcs("down");    // offset -1
        },
        4);
    // A branch keeps a signed word count in its low byte: -3 is 0375, and with BR's 000400 that
    // gives 000775. SOB keeps a positive six-bit count that is subtracted: 077302 is R3, back 2.
    EXPECT_EQ(words, (std::vector<uint16_t>{0001002, 0077302, 0000775, 0103777}));
}

TEST(T11Encoder, BankImagesUseTheirWindow)
{
    T11Encoder e;
    e.Bank(40, 0x6000, 0x6000);
    e.Label("entry");
    e.Jmp(Abs("entry"));
    // The last word of the window: 0x5FFE - 0x4000 puts it at image offset 0x1FFE.
    e.Bank(2, 0x4000, 0x5FFE);
    e.Word(0xABCD);
    ASSERT_TRUE(e.Finish()) << e.Error();
    const std::vector<uint8_t> b40 = e.BankImage(40);
    ASSERT_EQ(b40.size(), 0x2000u);
    // The jump's extension word, at offset 2, holds the window address of the label and not its
    // image offset, which is 0.
    EXPECT_EQ(b40[2] | b40[3] << 8, 0x6000);
    const std::vector<uint8_t> b2 = e.BankImage(2);
    EXPECT_EQ(b2[0x1FFE] | b2[0x1FFF] << 8, 0xABCD);
    EXPECT_EQ(e.FixedImage().size(), 0x8000u);
    EXPECT_EQ(e.BankImage(7), std::vector<uint8_t>(0x2000, 0)) << "an unused bank is empty";

    // The process id keeps test processes that run at the same time from sharing one file.
    const std::string path = ::testing::TempDir() + "t11enc_bank2-" + std::to_string(getpid()) + ".bin";
    ASSERT_TRUE(e.WriteFile(path, b2)) << e.Error();
    FILE* f = std::fopen(path.c_str(), "rb");
    // An ASSERT, because the calls below need an open stream.
    ASSERT_NE(f, nullptr);
    std::fseek(f, 0, SEEK_END);
    EXPECT_EQ(std::ftell(f), 0x2000);
    std::fclose(f);
    std::remove(path.c_str());
}

TEST(T11Encoder, ErrorsAreReported)
{
    struct Row
    {
        const char* name;
        std::function<void(T11Encoder&)> body;
    };
    // Each row makes one mistake. BR at 0x8000 to 0x8200 needs (0x8200 - 0x8002) / 2 = 255 words,
    // past the limit of 127. MOV #1,R0 at 0xFFFE needs a second word at 0x10000. The last row
    // emits no code, so it shows that a failed WriteFile also makes Finish fail.
    const Row rows[] = {
        {"undefined label", [](T11Encoder& e) { e.Fixed(0x8000); e.Br("nowhere"); }},
        {"duplicate label", [](T11Encoder& e) { e.Fixed(0x8000); e.Label("a"); e.Label("a"); }},
        {"branch out of reach", [](T11Encoder& e) { e.Fixed(0x8000); e.Br("far"); e.Org(0x8200); e.Label("far"); }},
        {"SOB forwards", [](T11Encoder& e) { e.Fixed(0x8000); e.Sob(1, "later"); e.Nop(); e.Label("later"); }},
        {"past the end of the fixed ROM", [](T11Encoder& e) { e.Fixed(0xFFFE); e.Mov(Imm(1), R(0)); }},
        {"below the fixed ROM", [](T11Encoder& e) { e.Fixed(0x1000); e.Nop(); }},
        {"bank window", [](T11Encoder& e) { e.Bank(1, 0x2000, 0x2000); e.Nop(); }},
        {"bank number", [](T11Encoder& e) { e.Bank(64, 0x4000, 0x4000); }},
        {"register number", [](T11Encoder& e) { e.Fixed(0x8000); e.Clr(R(8)); }},
        {"odd address", [](T11Encoder& e) { e.Fixed(0x8001); e.Nop(); }},
        {"unwritable file", [](T11Encoder& e) { e.WriteFile("/nonexistent-dir/x.bin", {1}); }},
    };
    for (const Row& r : rows)
    {
        // A new encoder for each row, since an error raised by a call in the body is still there
        // when Finish runs.
        T11Encoder e;
        r.body(e);
        EXPECT_FALSE(e.Finish()) << r.name;
        EXPECT_FALSE(e.Error().empty()) << r.name;
    }
}
