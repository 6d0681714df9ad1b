// The 6809 encoder: instruction bytes, label fix-ups, errors and the image,
// and a cross-check that the core consumes exactly the bytes the encoder
// writes for every instruction in every mode.
#include "tools/m6809enc/M6809Encoder.h"
#include "tests/Assets/Cabinets/Code/M6809/M6809TestBus.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <unistd.h>

using namespace m6809enc;

namespace
{
// Assembles one fragment at 0x1000 and returns the bytes from there up to Here(). The fragment has
// to run on without a gap: an Org inside it would move Here() and with it the end of the slice. A
// failed link is reported as a test failure, but the bytes are still returned and compared.
std::vector<uint8_t> Encoded(const std::function<void(Assembler&)>& build)
{
    Assembler a;
    a.Org(0x1000);
    build(a);
    EXPECT_TRUE(a.Link()) << (a.Errors().empty() ? "" : a.Errors()[0]);
    return std::vector<uint8_t>(a.Image().begin() + 0x1000, a.Image().begin() + a.Here());
}
} // namespace

TEST(M6809Encoder, InstructionBytes)
{
    struct Case
    {
        const char* name;
        std::function<void(Assembler&)> build;
        std::vector<uint8_t> bytes;
    };
    // Indexed postbytes keep the register in bits 6 and 5 (X 0, Y 0x20, U 0x40, S 0x60) and mark
    // indirection with bit 4. So ,X is 0x84 and [,X] is 0x94, while -1,X packs a 5-bit offset into
    // 0x1F. TFR and EXG put the source in the high nibble and the destination in the low one: PC
    // (5) to X (1) is 0x51. The lower-case "lda" shows that mnemonics are not case sensitive.
    const Case cases[] = {
        {"JMP [0x1234]", [](Assembler& a) { a.Op("JMP", Ind(idx::Extended(0x1234))); }, {0x6E, 0x9F, 0x12, 0x34}},
        {"TFR PC,X", [](Assembler& a) { a.Tfr(TfrReg::PC, TfrReg::X); }, {0x1F, 0x51}},
        {"LDA [,X]", [](Assembler& a) { a.Op("LDA", Ind(idx::Indirect(idx::Zero(IndexReg::X)))); }, {0xA6, 0x94}},
        {"LDA -1,X", [](Assembler& a) { a.Op("lda", Ind(idx::Offset(IndexReg::X, -1))); }, {0xA6, 0x1F}},
        {"PSHS #0xFF", [](Assembler& a) { a.Op("PSHS", Imm(0xFF)); }, {0x34, 0xFF}},
        {"LDY #0x1234", [](Assembler& a) { a.Op("LDY", Imm(0x1234)); }, {0x10, 0x8E, 0x12, 0x34}},
        {"CMPU 0x1234", [](Assembler& a) { a.Op("CMPU", Ext(0x1234)); }, {0x11, 0xB3, 0x12, 0x34}},
        {"STS <0x40", [](Assembler& a) { a.Op("STS", Dir(0x40)); }, {0x10, 0xDF, 0x40}},
        {"STA #0x40 (page-0 store)", [](Assembler& a) { a.Op("STA", Imm(0x40)); }, {0x87, 0x40}},
        {"STX #0x1234 (absolute store)", [](Assembler& a) { a.Op("STX", Imm(0x1234)); }, {0x8F, 0x12, 0x34}},
        {"STY #0x1234", [](Assembler& a) { a.Op("STY", Imm(0x1234)); }, {0x10, 0x8F, 0x12, 0x34}},
        {"SWI3, LSLA, NOP", [](Assembler& a) { a.Op("SWI3"); a.Op("LSLA"); a.Op("NOP"); }, {0x11, 0x3F, 0x48, 0x12}},
        {"EXG D,X", [](Assembler& a) { a.Exg(TfrReg::D, TfrReg::X); }, {0x1E, 0x01}},
        {"LDA ,Y+ / ,U++ / ,-S / ,--X",
         [](Assembler& a) {
             // The low bits select the step: 0 for ,R+, 1 for ,R++, 2 for ,-R and 3 for ,--R. With
             // 0x80 and the register bits, ,Y+ gives 0xA0 and ,-S gives 0xE2.
             a.Op("LDA", Ind(idx::PostInc(IndexReg::Y)));
             a.Op("LDA", Ind(idx::PostInc2(IndexReg::U)));
             a.Op("LDA", Ind(idx::PreDec(IndexReg::S)));
             a.Op("LDA", Ind(idx::PreDec2(IndexReg::X)));
         },
         {0xA6, 0xA0, 0xA6, 0xC1, 0xA6, 0xE2, 0xA6, 0x83}},
        {"offset sizes",
         [](Assembler& a) {
             // Offset picks the shortest form that holds the value. Zero takes the form without an
             // offset, 15 still fits the 5-bit range of -16 to 15, -17 needs one extra byte (0xEF)
             // and 1000 needs two (0x03E8).
             a.Op("LDB", Ind(idx::Offset(IndexReg::X, 0)));
             a.Op("LDB", Ind(idx::Offset(IndexReg::Y, 15)));
             a.Op("LDB", Ind(idx::Offset(IndexReg::U, -17)));
             a.Op("LDB", Ind(idx::Offset(IndexReg::S, 1000)));
         },
         {0xE6, 0x84, 0xE6, 0x2F, 0xE6, 0xC8, 0xEF, 0xE6, 0xE9, 0x03, 0xE8}},
        {"accumulator offsets", [](Assembler& a) {
             // The low nibble names the accumulator: 6 for A, 5 for B and 0xB for D. No offset
             // bytes follow the postbyte.
             a.Op("LDD", Ind(idx::AccA(IndexReg::U)));
             a.Op("LDD", Ind(idx::AccB(IndexReg::X)));
             a.Op("LDD", Ind(idx::AccD(IndexReg::S)));
         },
         {0xEC, 0xC6, 0xEC, 0x85, 0xEC, 0xEB}},
        {"indirect variants",
         [](Assembler& a) {
             // In the 5-bit form bit 4 is the sign of the offset, so it cannot mark indirection as
             // well. The offset 5 therefore moves to a byte of its own after 0xF8.
             a.Op("LDA", Ind(idx::Indirect(idx::Offset5(IndexReg::S, 5)))); // no 5-bit indirect: 8-bit
             a.Op("LDA", Ind(idx::Indirect(idx::PostInc2(IndexReg::Y))));
             a.Op("LDA", Ind(idx::Indirect(idx::Offset16(IndexReg::X, 0x1234))));
             a.Op("LDA", Ind(idx::Indirect(idx::AccD(IndexReg::U))));
             // The offset is encoded as given, counted from the end of the instruction; -2 becomes
             // 0xFE.
             a.Op("LDA", Ind(idx::Indirect(idx::Pcr8(-2))));
         },
         {0xA6, 0xF8, 0x05, 0xA6, 0xB1, 0xA6, 0x99, 0x12, 0x34, 0xA6, 0xDB, 0xA6, 0x9C, 0xFE}},
        {"PC-relative and the forms without notation",
         [](Assembler& a) {
             a.Op("LEAX", Ind(idx::Pcr8(0x10)));
             a.Op("LEAX", Ind(idx::Pcr16(-0x100)));
             // Form takes the low nibble as a raw number, so a test can reach postbytes that have
             // no assembler notation: 7 on X is 0x87 and 10 on Y is 0xAA.
             a.Op("LDA", Ind(idx::Form(7, IndexReg::X)));
             a.Op("LDA", Ind(idx::Form(10, IndexReg::Y)));
             a.Op("LDA", Ind(idx::Indirect(idx::Form(14, IndexReg::X))));
             // This is the postbyte of [n], 0x9F, with the indirect bit left out: 0x8F, still
             // followed by the two address bytes.
             a.Op("LDA", Ind(idx::Absolute(0xBEEF)));
         },
         {0x30, 0x8C, 0x10, 0x30, 0x8D, 0xFF, 0x00, 0xA6, 0x87, 0xA6, 0xAA, 0xA6, 0x9E, 0xA6, 0x8F, 0xBE, 0xEF}},
        {"data bytes and words", [](Assembler& a) { a.Bytes({1, 2}); a.Byte(3); a.Word(0xABCD); }, {1, 2, 3, 0xAB, 0xCD}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Encoded(c.build), c.bytes) << c.name;
}

TEST(M6809Encoder, LabelsAreFixedUpForwardAndBackward)
{
    Assembler a;
    a.Org(0x1000);
    Label back = a.NewLabel("back"), fwd = a.NewLabel("fwd"), far = a.NewLabel("far"), data = a.NewLabel("data");
    a.Bind(back);                     // 0x1000
    // A relative offset counts from the end of the instruction: 0x1019 - 0x1002 = 0x17. The label
    // is unbound at this point, so the byte can be filled in only later.
    a.Branch("BNE", fwd);             // 0x1000: 26 xx, next 0x1002
    // Backward, 0x1000 - 0x1004 = -4, stored as 0xFC.
    a.Branch("BRA", back);            // 0x1002: 20 FC
    // The page 2 prefix makes this four bytes long, so the offset is 0x3000 - 0x1008 = 0x1FF8.
    a.Branch("LBEQ", far);            // 0x1004: 10 27 hi lo, next 0x1008
    // LBSR has no prefix and is three bytes long: 0x1000 - 0x100B = -11, stored as 0xFFF5.
    a.Branch("LBSR", back);           // 0x1008: 17 hi lo, next 0x100B
    // Immediate, extended and indirect operands take the label's address itself, here 0x101B, and
    // not a distance.
    a.Op("LDX", Imm(data));           // 0x100B: 8E hi lo
    a.Op("JSR", Ext(far));            // 0x100E: BD hi lo
    // The PC-relative form is a distance again: 0x101B - 0x1015 = 6. It uses the 16-bit form even
    // though 6 would fit in one byte.
    a.Op("LEAY", Ind(idx::Pcr(data))); // 0x1011: 31 8D hi lo, next 0x1015
    a.Op("LDA", Ind(idx::Extended(data))); // 0x1015: A6 9F hi lo
    a.Bind(fwd);                      // 0x1019
    a.Word(data);                     // 0x1019
    a.Bind(data);                     // 0x101B
    // This leaves a gap behind data; the comparison below stops at 0x101B, and the code at 0x3000
    // is checked by its own byte.
    a.Org(0x3000);
    a.Bind(far);
    a.Op("RTS");
    // A vector accepts a label or a plain address, and both are stored high byte first.
    a.SetVector(Vector::Reset, back);
    a.SetVector(Vector::Irq, 0x4567);
    ASSERT_TRUE(a.Link());
    const std::vector<uint8_t> expected = {0x26, 0x17, 0x20, 0xFC, 0x10, 0x27, 0x1F, 0xF8, 0x17, 0xFF, 0xF5,
                                           0x8E, 0x10, 0x1B, 0xBD, 0x30, 0x00, 0x31, 0x8D, 0x00, 0x06, 0xA6,
                                           0x9F, 0x10, 0x1B, 0x10, 0x1B};
    EXPECT_EQ(std::vector<uint8_t>(a.Image().begin() + 0x1000, a.Image().begin() + 0x101B), expected);
    EXPECT_EQ(a.Image()[0xFFFE], 0x10);
    EXPECT_EQ(a.Image()[0xFFFF], 0x00);
    EXPECT_EQ(a.Image()[0xFFF8], 0x45);
    EXPECT_EQ(a.Image()[0xFFF9], 0x67);
    EXPECT_EQ(a.Image()[0x3000], 0x39);
    EXPECT_EQ(a.AddressOf(data), 0x101B);
}

TEST(M6809Encoder, ReportsWhatItCannotEncode)
{
    // The fragment is a part of the expected message, so wording around it may change without
    // breaking the test.
    struct Case
    {
        const char* name;
        std::function<void(Assembler&)> build;
        const char* fragment;
    };
    const Case cases[] = {
        {"short branch out of range",
         [](Assembler& a) {
             // BRA ends at 0x1002 and the label lies at 0x1100, a distance of 254 where a signed
             // byte reaches 127.
             Label l = a.NewLabel("faraway");
             a.Branch("BRA", l);
             a.Org(0x1100);
             a.Bind(l);
         },
         "out of range"},
        {"undefined label", [](Assembler& a) { a.Op("JMP", Ext(a.NewLabel("nowhere"))); }, "undefined label 'nowhere'"},
        {"unknown mnemonic", [](Assembler& a) { a.Op("FOO"); }, "'FOO'"},
        {"mode the instruction lacks", [](Assembler& a) { a.Op("LEAX", Imm(1)); }, "no immediate mode"},
        {"JSR immediate", [](Assembler& a) { a.Op("JSR", Imm(1)); }, "no immediate mode"},
        {"8-bit immediate too big", [](Assembler& a) { a.Op("LDA", Imm(0x100)); }, "out of range"},
        {"8-bit indexed offset too big", [](Assembler& a) { a.Op("LDA", Ind(idx::Offset8(IndexReg::X, 200))); },
         "out of range"},
        {"not a branch", [](Assembler& a) { a.Branch("LDA", a.NewLabel()); }, "not a branch"},
        {"label bound twice", [](Assembler& a) {
             Label l = a.NewLabel("twice");
             a.Bind(l);
             a.Bind(l);
         },
         "bound twice"},
    };
    for (const Case& c : cases)
    {
        Assembler a;
        a.Org(0x1000);
        // Errors are collected while building or linking and do not stop the assembler; Link then
        // returns false. Just the first message is compared, so a row should cause its intended
        // error before any other.
        c.build(a);
        EXPECT_FALSE(a.Link()) << c.name;
        // This has to be an ASSERT, because the next line reads element 0.
        ASSERT_FALSE(a.Errors().empty()) << c.name;
        EXPECT_NE(a.Errors()[0].find(c.fragment), std::string::npos) << c.name << ": " << a.Errors()[0];
    }

    // A backward short branch of exactly -128 is fine.
    Assembler ok;
    ok.Org(0x1000);
    Label top = ok.NewLabel();
    ok.Bind(top);
    // The branch ends at 0x1080, so reaching 0x1000 takes exactly -128, stored as 0x80.
    ok.Org(0x107E);
    ok.Branch("BRA", top);
    EXPECT_TRUE(ok.Link());
    EXPECT_EQ(ok.Image()[0x107F], 0x80);
}

TEST(M6809Encoder, WritesTheWholeImage)
{
    Assembler a(0x00);
    a.Org(0xE000);
    a.Op("NOP");
    a.SetVector(Vector::Reset, 0xE000);
    ASSERT_TRUE(a.Link());
    // The process id keeps test runs that share a temporary directory from overwriting each
    // other's file.
    const std::string path = testing::TempDir() + "m6809_image-" + std::to_string(getpid()) + ".bin";
    ASSERT_TRUE(a.WriteImage(path));
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function instead of a vector.
    std::vector<uint8_t> back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(back, a.Image());
    EXPECT_EQ(back.size(), 0x10000u);
    std::remove(path.c_str());
    // A directory that does not exist makes the open fail, and this has to come back as false.
    EXPECT_FALSE(a.WriteImage(testing::TempDir() + "no-such-dir/x.bin"));
}

// Every instruction the encoder knows, in every mode it has, runs on the core
// as one legal instruction of exactly the encoded length.
TEST(M6809Encoder, CoreConsumesEveryEncodedInstruction)
{
    // An entry must run on to the address behind it, since check compares PC with Here(); RTS, for
    // example, would fail there.
    const char* inherent[] = {"NEGA", "COMA", "LSRA", "RORA", "ASRA", "ASLA", "ROLA", "DECA", "INCA", "TSTA",
                              "CLRA", "NEGB", "COMB", "LSRB", "RORB", "ASRB", "ASLB", "ROLB", "DECB", "INCB",
                              "TSTB", "CLRB", "NOP",  "DAA",  "SEX",  "ABX",  "MUL"};
    struct Modes
    {
        const char* mnemonic;
        // Read one character at a time by the loop below, which makes one run of each.
        const char* modes; // i immediate, d direct, x indexed, e extended
        // Tells the loop to use a two-byte immediate. A wrong value changes the encoded length or
        // puts the operand out of range.
        bool sixteen;
    };
    // The 0x12 used as an 8-bit immediate also serves as a postbyte: TFR and EXG take it as X,Y,
    // and the stack instructions as A and X. PC is in neither, so execution still falls through.
    const Modes withOperand[] = {
        {"NEG", "dxe", false},  {"COM", "dxe", false},  {"LSR", "dxe", false},  {"ROR", "dxe", false},
        {"ASR", "dxe", false},  {"ASL", "dxe", false},  {"ROL", "dxe", false},  {"DEC", "dxe", false},
        {"INC", "dxe", false},  {"TST", "dxe", false},  {"CLR", "dxe", false},  {"ORCC", "i", false},
        {"ANDCC", "i", false},  {"PSHS", "i", false},   {"PULS", "i", false},   {"PSHU", "i", false},
        {"PULU", "i", false},   {"EXG", "i", false},    {"TFR", "i", false},    {"LEAX", "x", false},
        {"LEAY", "x", false},   {"LEAS", "x", false},   {"LEAU", "x", false},   {"SUBA", "idxe", false},
        {"CMPA", "idxe", false}, {"SBCA", "idxe", false}, {"SUBD", "idxe", true}, {"ANDA", "idxe", false},
        {"BITA", "idxe", false}, {"LDA", "idxe", false},  {"STA", "idxe", false}, {"EORA", "idxe", false},
        {"ADCA", "idxe", false}, {"ORA", "idxe", false},  {"ADDA", "idxe", false}, {"CMPX", "idxe", true},
        {"LDX", "idxe", true},   {"STX", "idxe", true},   {"SUBB", "idxe", false}, {"CMPB", "idxe", false},
        {"SBCB", "idxe", false}, {"ADDD", "idxe", true},  {"ANDB", "idxe", false}, {"BITB", "idxe", false},
        {"LDB", "idxe", false},  {"STB", "idxe", false},  {"EORB", "idxe", false}, {"ADCB", "idxe", false},
        {"ORB", "idxe", false},  {"ADDB", "idxe", false}, {"LDD", "idxe", true},  {"STD", "idxe", true},
        {"LDU", "idxe", true},   {"STU", "idxe", true},   {"CMPD", "idxe", true}, {"CMPY", "idxe", true},
        {"LDY", "idxe", true},   {"STY", "idxe", true},   {"LDS", "idxe", true},  {"STS", "idxe", true},
        {"CMPU", "idxe", true},  {"CMPS", "idxe", true},  {"CWAI", "i", false},
    };
    // Branches whose condition fails with CC 0x50 (N, Z, V and C clear).
    const char* untaken[] = {"BRN", "LBRN", "BLS", "LBLS", "BCS", "LBCS", "BEQ", "LBEQ", "BVS",
                             "LBVS", "BMI", "LBMI", "BLT", "LBLT", "BLE", "LBLE"};
    // Assembles one instruction, gives the image to a new core, runs one step and expects PC at
    // the assembler's Here(). A length on which the two disagree shows up as a wrong PC. The
    // ASSERT leaves just this lambda, so the remaining instructions are still tried.
    auto check = [&](const std::string& name, const std::function<void(Assembler&)>& emit, bool expectMessage) {
        Assembler a(0x00);
        a.Org(0x1000);
        emit(a);
        ASSERT_TRUE(a.Link()) << name;
        CoreFixture f;
        f.bus.memory = a.Image();
        f.core.PC = 0x1000;
        f.core.CC = 0x50;
        // Both stacks, X + 0x10 and the operand addresses 0x0012, 0x0040, 0x0123 and 0x2000 lie
        // away from the code at 0x1000, so pushes and stores do not overwrite the instruction.
        f.core.S = 0x0800;
        f.core.U = 0x0700;
        f.core.X = 0x0300;
        f.Step();
        EXPECT_EQ(f.core.PC, a.Here()) << name;
        EXPECT_EQ(f.core.messages.size(), expectMessage ? 1u : 0u) << name;
    };
    for (const char* m : inherent)
        check(m, [m](Assembler& a) { a.Op(m); }, false);
    for (const Modes& m : withOperand)
    {
        // CWAI consumes its two bytes but also reports one diagnostic, so it is the row that
        // expects a message.
        const bool isCwai = std::string(m.mnemonic) == "CWAI";
        for (const char* mode = m.modes; *mode; ++mode)
        {
            Operand op = *mode == 'i' ? Imm(m.sixteen ? 0x0123 : 0x12)
                         : *mode == 'd' ? Dir(0x40)
                         : *mode == 'x' ? Ind(idx::Offset16(IndexReg::X, 0x10))
                                        : Ext(0x2000);
            check(std::string(m.mnemonic) + " " + *mode, [&](Assembler& a) { a.Op(m.mnemonic, op); }, isCwai);
        }
    }
    // The target is the branch's own address, as Here() is read before anything is emitted. A
    // branch taken by mistake would leave PC at 0x1000 and miss the check.
    for (const char* b : untaken)
        check(b, [b](Assembler& a) { a.Branch(b, a.Here()); }, false);
}
