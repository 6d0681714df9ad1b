// The encoder's words against hand-checked patterns of the instruction set.
#include <gtest/gtest.h>

#include "tools/tms34010enc/Tms34010Encoder.h"

using namespace tms34010enc;
using namespace tms34010enc::regs;

namespace
{
// Checks the encoder at three stages: single instructions read back as words, label references
// patched by resolve(), and the finished ROM image. Each Case pairs an emit function with the
// words it must leave, and the first test runs it on a new Encoder and reads the result through
// Words. Addresses count bits, so one 16-bit word advances them by 16.
struct Case
{
    const char* name;
    void (*emit)(Encoder&);
    std::vector<uint16_t> words;
};

// Collects the words from `from` up to, but not including, here(), the next free address.
// Comparing the whole vector therefore also catches an instruction that emits too many or too few
// words.
std::vector<uint16_t> Words(Encoder& e, uint32_t from)
{
    std::vector<uint16_t> out;
    for (uint32_t a = from; a < e.here(); a += 16)
        out.push_back(e.word_at(a));
    return out;
}
} // namespace

TEST(Tms34010Encoder, InstructionWordsMatchTheirPatterns)
{
    // Register operands sit at bit 5 (source) and bit 0 (destination), with bit 4 choosing file B:
    // SUB B3,B4 is 0x4400 + 0x60 + 0x10 + 4 = 0x4474. MOVE between files keeps the source's file
    // in bit 4 and sets 0x0200 instead. Some constants are stored transformed: SRA 3 as 32 - 3 =
    // 29, BTST 5 as 31 - 5 = 26.
    const Case cases[] = {
        {"NOP", [](Encoder& e) { e.nop(); }, {0x0300}},
        {"JREQ -7", [](Encoder& e) { e.jr_short_disp(EQ, -7); }, {0xCAF9}},
        {"ADD A1,A2", [](Encoder& e) { e.add(A1, A2); }, {0x4022}},
        {"SUB B3,B4", [](Encoder& e) { e.sub(B3, B4); }, {0x4474}},
        {"ADD SP,B1 takes the file of B1", [](Encoder& e) { e.add(SP, B1); }, {0x41F1}},
        {"MOVE A5,B3 sets M", [](Encoder& e) { e.move(A5, B3); }, {0x4EA3}},
        {"MOVE A5,A3", [](Encoder& e) { e.move(A5, A3); }, {0x4CA3}},
        {"MOVI IW", [](Encoder& e) { e.movi_w(-2, A0); }, {0x09C0, 0xFFFE}},
        {"MOVI IL low half first", [](Encoder& e) { e.movi_l(0x12345678, B0); }, {0x09F0, 0x5678, 0x1234}},
        {"SUBI IW complemented", [](Encoder& e) { e.subi_w(5, A1); }, {0x0BE1, 0xFFFA}},
        {"ANDI IL complemented", [](Encoder& e) { e.andi(0x0000FFFF, A2); }, {0x0B82, 0x0000, 0xFFFF}},
        {"ADDK 32 stores 0", [](Encoder& e) { e.addk(32, A3); }, {0x1003}},
        {"SRA 3 stores 29", [](Encoder& e) { e.sra_k(3, A0); }, {0x2BA0}},
        {"BTST 5 stores 26", [](Encoder& e) { e.btst_k(5, A0); }, {0x1F40}},
        {"DSJS backward 1", [](Encoder& e) { e.dsjs(A1, true, 1); }, {0x3C21}},
        {"MMTM SP", [](Encoder& e) { e.mmtm(SP, {0}); }, {0x098F, 0x8000}},
        {"MMFM SP", [](Encoder& e) { e.mmfm(SP, {0}); }, {0x09AF, 0x0001}},
        {"SETF 16,0,1", [](Encoder& e) { e.setf(16, false, 1); }, {0x0750}},
        {"MOVE *A1+,*A2+,1", [](Encoder& e) { e.move_postinc_postinc(A1, A2, 1); }, {0x9A22}},
        {"MOVE *A1(8),*A2(-8),0", [](Encoder& e) { e.move_offset_offset(A1, 8, A2, -8, 0); }, {0xB822, 0x0008, 0xFFF8}},
        {"CALLA", [](Encoder& e) { e.calla(0xFFC01000u); }, {0x0D5F, 0x1000, 0xFFC0}},
        {"PIXBLT B,XY", [](Encoder& e) { e.pixblt(PixbltForm::BXY); }, {0x0FA0}},
        {"FILL XY", [](Encoder& e) { e.fill_xy(); }, {0x0FE0}},
        {"RETS 2", [](Encoder& e) { e.rets(2); }, {0x0962}},
    };
    for (const Case& c : cases)
    {
        // A new encoder per case restarts at kRomStart and keeps one case's error out of the next.
        Encoder e;
        c.emit(e);
        EXPECT_EQ(Words(e, Encoder::kRomStart), c.words) << c.name;
        EXPECT_TRUE(e.error().empty()) << c.name << ": " << e.error();
    }
}

TEST(Tms34010Encoder, LabelsResolveForwardAndBackward)
{
    Encoder e;
    e.label("top");           // 0xFFC00000
    e.jr_short(EQ, "top");    // next 0xFFC00010: -1 word
    e.jr_long(UC, "end");     // 0xFFC00010, next 0xFFC00030
    e.dsj(A1, "top");         // 0xFFC00030, next 0xFFC00050: -5 words
    e.callr("end");           // 0xFFC00050, next 0xFFC00070
    e.label("end");           // 0xFFC00070
    e.calla("top");
    // "end" is used before it is defined, so its displacements are known only after resolve(). The
    // assertion stops the test before unresolved words are compared.
    ASSERT_TRUE(e.resolve()) << e.error();
    EXPECT_EQ(e.word_at(0xFFC00000u), 0xCAFF);
    EXPECT_EQ(e.word_at(0xFFC00010u), 0xC000);
    // Displacements count words from the following instruction: (0xFFC00070 - 0xFFC00030) / 16 =
    // 4.
    EXPECT_EQ(e.word_at(0xFFC00020u), 0x0004);
    EXPECT_EQ(e.word_at(0xFFC00030u), 0x0D81);
    EXPECT_EQ(e.word_at(0xFFC00040u), 0xFFFB);
    EXPECT_EQ(e.word_at(0xFFC00050u), 0x0D3F);
    EXPECT_EQ(e.word_at(0xFFC00060u), 0x0000);
    EXPECT_EQ(e.word_at(0xFFC00080u), 0x0000);
    EXPECT_EQ(e.word_at(0xFFC00090u), 0xFFC0);
}

TEST(Tms34010Encoder, ReportsWhatItCannotEncode)
{
    {
        Encoder e;
        e.jr_short(UC, "far");
        // Puts the target 0xFFF0 bits, or 4095 words, past the next instruction, beyond the signed
        // 8-bit displacement's limit of 127.
        e.org(0xFFC10000u);
        e.label("far");
        EXPECT_FALSE(e.resolve());
        EXPECT_NE(e.error().find("out of range"), std::string::npos);
    }
    {
        Encoder e;
        e.callr("nowhere");
        EXPECT_FALSE(e.resolve());
        EXPECT_NE(e.error().find("undefined"), std::string::npos);
    }
    {
        Encoder e;
        e.add(A1, B2);
        // Mixed register files are reported on emission, without resolve().
        EXPECT_FALSE(e.error().empty());
    }
}

TEST(Tms34010Encoder, ImagePlacesWordsAndResetVector)
{
    Encoder e;
    e.org(0xFFC00100u);
    e.word(0xBEEF);
    // The argument is the entry address, which the image stores in its last four bytes as the
    // reset vector.
    std::vector<uint8_t> image = e.image(0xFFC00100u);
    ASSERT_EQ(image.size(), 512u * 1024u);
    EXPECT_EQ(image[0x20], 0xEF); // byte (0xFFC00100 - 0xFFC00000) / 8
    EXPECT_EQ(image[0x21], 0xBE);
    EXPECT_EQ(image[0x7FFFC], 0x00); // vector at 0xFFFFFFE0, low half first
    EXPECT_EQ(image[0x7FFFD], 0x01);
    EXPECT_EQ(image[0x7FFFE], 0xC0);
    EXPECT_EQ(image[0x7FFFF], 0xFF);
}
