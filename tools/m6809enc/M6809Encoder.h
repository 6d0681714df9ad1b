// A small 6809 encoder: builds 64 KB program images for the 6809 boards'
// home-made ROMs and for the core's tests.
//
//   m6809enc::Assembler a;
//   a.Org(0xE000);
//   m6809enc::Label start = a.NewLabel("start"), loop = a.NewLabel("loop");
//   a.Bind(start);
//   a.Op("LDS", Imm(0x0400));
//   a.Op("LDX", Imm(0x0100));
//   a.Bind(loop);
//   a.Op("CLR", Ind(idx::PostInc(IndexReg::X)));
//   a.Op("CMPX", Imm(0x0200));
//   a.Branch("BNE", loop);
//   a.SetVector(Vector::Reset, start);
//   if (!a.Link()) { /* a.Errors() says why */ }
//   a.WriteImage("prog.bin");
//
// Mnemonics are the published ones (case does not matter). The operand's kind
// selects the addressing mode: Imm, Dir, Ext, Ind (indexed, built with the
// idx:: functions). Immediate mode on STA, STB, STX, STD, STU, STY and STS
// gives the core's undocumented immediate-mode stores. Labels may be used
// before they are bound; Link resolves them and reports undefined labels and
// branches out of range. Errors are collected, never thrown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace m6809enc
{

struct Label
{
    int id = -1;
};

enum class IndexReg : uint8_t { X = 0, Y = 1, U = 2, S = 3 };

// Register codes of TFR and EXG.
enum class TfrReg : uint8_t { D = 0, X = 1, Y = 2, U = 3, S = 4, PC = 5, A = 8, B = 9, CC = 10, DP = 11 };

// Register bits of PSHS/PULS (PSHU/PULU: kStackOther is S).
constexpr uint8_t kStackCC = 0x01, kStackA = 0x02, kStackB = 0x04, kStackDP = 0x08, kStackX = 0x10, kStackY = 0x20,
                  kStackOther = 0x40, kStackPC = 0x80;

// The vectors at the top of the image.
enum class Vector : uint16_t { Swi3 = 0xFFF2, Swi2 = 0xFFF4, Firq = 0xFFF6, Irq = 0xFFF8, Swi = 0xFFFA, Nmi = 0xFFFC,
                               Reset = 0xFFFE };

// An indexed postbyte and the offset bytes that follow it.
struct Indexed
{
    uint8_t postbyte = 0x84;
    int offsetBytes = 0;  // 0, 1 or 2
    int32_t offset = 0;   // the offset or address the bytes hold
    Label target;         // when set: the offset bytes come from this label
    bool pcRelative = false; // with target: store target - (address past the offset)
};

namespace idx
{
// n,R in the shortest form: ,R for 0, five bits, eight bits or sixteen bits.
Indexed Offset(IndexReg r, int offset);
Indexed Offset5(IndexReg r, int offset);  // -16..15, never indirect
Indexed Offset8(IndexReg r, int offset);  // -128..127
Indexed Offset16(IndexReg r, int offset);
Indexed Zero(IndexReg r);     // ,R
Indexed PostInc(IndexReg r);  // ,R+
Indexed PostInc2(IndexReg r); // ,R++
Indexed PreDec(IndexReg r);   // ,-R
Indexed PreDec2(IndexReg r);  // ,--R
Indexed AccA(IndexReg r);     // A,R
Indexed AccB(IndexReg r);     // B,R
Indexed AccD(IndexReg r);     // D,R
Indexed Pcr8(int offset);     // n,PCR with the offset given
Indexed Pcr16(int offset);
Indexed Pcr(Label target);    // label,PCR (16-bit offset)
Indexed Extended(uint16_t address); // [n]
Indexed Extended(Label target);     // [label]
Indexed Absolute(uint16_t address); // form 15 without indirection: address n
// Any form (0-15) by number, for the forms without a notation (7, 10, 14);
// offset bytes as the form needs them.
Indexed Form(int form, IndexReg r, int offset = 0);
// The indirect variant. A five-bit offset, which has none, becomes eight bits.
Indexed Indirect(Indexed i);
} // namespace idx

struct Operand
{
    enum class Kind { Immediate, Direct, Indexed, Extended };
    Kind kind = Kind::Immediate;
    int32_t value = 0;
    Label label; // Immediate (16-bit) and Extended may name a label
    Indexed index;
};

Operand Imm(int32_t value);
Operand Imm(Label label);
Operand Dir(uint8_t address);
Operand Ext(uint16_t address);
Operand Ext(Label label);
Operand Ind(const Indexed& index);

class Assembler
{
public:
    // The image starts filled with fill (0xFF, as an erased ROM).
    explicit Assembler(uint8_t fill = 0xFF);

    void Org(uint16_t address);
    uint16_t Here() const { return pc; }

    Label NewLabel(const std::string& name = std::string());
    void Bind(Label label);            // at the current address
    void BindAt(Label label, uint16_t address);
    // The address of a bound label; -1 if it is not bound.
    int32_t AddressOf(Label label) const;

    void Byte(uint8_t value);
    void Bytes(const std::vector<uint8_t>& values);
    void Word(uint16_t value);         // high byte first
    void Word(Label label);

    // Inherent instructions (NOP, RTS, INCA, SWI2, ...).
    void Op(const std::string& mnemonic);
    // Instructions with an operand; the operand's kind selects the mode.
    void Op(const std::string& mnemonic, const Operand& operand);
    // Short (BRA, BSR, ...) and long (LBRA, LBSR, LBNE, ...) branches.
    void Branch(const std::string& mnemonic, Label target);
    void Branch(const std::string& mnemonic, uint16_t target);
    void Tfr(TfrReg from, TfrReg to);
    void Exg(TfrReg first, TfrReg second);

    void SetVector(Vector v, Label target);
    void SetVector(Vector v, uint16_t target);

    // Resolves every label use. False when something could not be encoded or
    // resolved; Errors() lists what.
    bool Link();
    const std::vector<std::string>& Errors() const { return errors; }

    const std::vector<uint8_t>& Image() const { return image; }
    // Writes the 65,536-byte image. False when the file cannot be written.
    bool WriteImage(const std::string& path) const;

private:
    enum class FixKind { Abs16, Rel8, Rel16 };
    struct Fixup
    {
        uint16_t at;    // first byte to patch
        uint16_t base;  // address the relative offset counts from
        FixKind kind;
        int label;
        std::string where;
    };
    struct LabelInfo
    {
        std::string name;
        int32_t address = -1;
    };

    void Emit(uint8_t b);
    void EmitOpcode(uint16_t opcode); // one byte, or prefix and byte
    void EmitIndexed(const Indexed& i);
    void AddFixup(FixKind kind, Label label, uint16_t at, uint16_t base, const std::string& where);
    void Error(const std::string& text);
    bool ValidLabel(Label label, const std::string& where);

    std::vector<uint8_t> image;
    uint16_t pc = 0;
    std::vector<LabelInfo> labels;
    std::vector<Fixup> fixups;
    std::vector<std::string> errors;
};

} // namespace m6809enc
