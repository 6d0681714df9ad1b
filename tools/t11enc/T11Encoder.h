// T11Encoder: a small PDP-11 instruction encoder for T-11 program images.
//
// Programs are written as C++ calls, one per instruction, with labels for
// branch and jump targets; Finish() resolves the labels and the images are
// then taken as bytes (the fixed ROM seen at 0x8000-0xFFFF, and 8 KB banks
// assembled for their window at 0x4000 or 0x6000).
//
//   T11Encoder e;
//   e.Fixed(0x8018);
//   e.Label("loop");
//   e.Mov(Imm(0x1234), R(0));          // mov #0x1234, r0
//   e.Inc(Abs(0x1700));                // inc @#0x1700
//   e.Br("loop");
//   if (!e.Finish()) puts(e.Error().c_str());
//   std::vector<uint8_t> rom = e.FixedImage();
//
// Operands cover the eight addressing modes on any register (R0-R5, SP, PC);
// their extension words follow the instruction word, the source's first.
// Errors (unknown or duplicate labels, branches out of reach, code past the
// end of its image, bad register numbers) are collected: the first one is kept
// in Error() and Finish() returns false.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace t11enc
{
constexpr int SP = 6;
constexpr int PC = 7;

struct Operand
{
    int mode = 0;
    int reg = 0;
    bool hasExtension = false;
    uint16_t extension = 0;
    // Set when the extension word comes from a label: its value (immediate,
    // absolute), or its distance from the word after the extension (relative).
    std::string label;
    bool pcRelative = false;
    // Relative operands given by address rather than label.
    bool relativeAddress = false;
};

Operand R(int n);                       // Rn
Operand Def(int n);                     // (Rn)
Operand PostInc(int n);                 // (Rn)+
Operand PostIncDef(int n);              // @(Rn)+
Operand PreDec(int n);                  // -(Rn)
Operand PreDecDef(int n);               // @-(Rn)
Operand Idx(int x, int n);              // X(Rn)
Operand IdxDef(int x, int n);           // @X(Rn)
Operand Imm(int value);                 // #value     (PC mode 2)
Operand Imm(const std::string& label);  // #label
Operand Abs(int address);               // @#address  (PC mode 3)
Operand Abs(const std::string& label);  // @#label
Operand Rel(int address);               // address    (PC mode 6)
Operand Rel(const std::string& label);  // label
Operand RelDef(int address);            // @address   (PC mode 7)
Operand RelDef(const std::string& label);

class T11Encoder
{
public:
    // Selects the image code goes to and the address to continue at: the
    // fixed ROM (0x8000-0xFFFF), or bank `bank` (0-63) seen at `window`
    // (0x4000 or 0x6000).
    void Fixed(uint16_t address);
    void Bank(int bank, uint16_t window, uint16_t address);
    void Org(uint16_t address);
    uint16_t Here() const { return here_; }

    void Label(const std::string& name);
    void Word(uint16_t value);
    // The address of a label (valid after Finish, or once it is defined).
    bool LabelAddress(const std::string& name, uint16_t* address) const;

    // Double-operand group.
    void Mov(const Operand& s, const Operand& d) { Double(0x1000, s, d); }
    void Movb(const Operand& s, const Operand& d) { Double(0x9000, s, d); }
    void Cmp(const Operand& s, const Operand& d) { Double(0x2000, s, d); }
    void Cmpb(const Operand& s, const Operand& d) { Double(0xA000, s, d); }
    void Bit(const Operand& s, const Operand& d) { Double(0x3000, s, d); }
    void Bitb(const Operand& s, const Operand& d) { Double(0xB000, s, d); }
    void Bic(const Operand& s, const Operand& d) { Double(0x4000, s, d); }
    void Bicb(const Operand& s, const Operand& d) { Double(0xC000, s, d); }
    void Bis(const Operand& s, const Operand& d) { Double(0x5000, s, d); }
    void Bisb(const Operand& s, const Operand& d) { Double(0xD000, s, d); }
    void Add(const Operand& s, const Operand& d) { Double(0x6000, s, d); }
    void Sub(const Operand& s, const Operand& d) { Double(0xE000, s, d); }
    void Xor(int reg, const Operand& d);

    // Single-operand group.
    void Clr(const Operand& d) { Single(0x0A00, d); }
    void Clrb(const Operand& d) { Single(0x8A00, d); }
    void Com(const Operand& d) { Single(0x0A40, d); }
    void Comb(const Operand& d) { Single(0x8A40, d); }
    void Inc(const Operand& d) { Single(0x0A80, d); }
    void Incb(const Operand& d) { Single(0x8A80, d); }
    void Dec(const Operand& d) { Single(0x0AC0, d); }
    void Decb(const Operand& d) { Single(0x8AC0, d); }
    void Neg(const Operand& d) { Single(0x0B00, d); }
    void Negb(const Operand& d) { Single(0x8B00, d); }
    void Adc(const Operand& d) { Single(0x0B40, d); }
    void Adcb(const Operand& d) { Single(0x8B40, d); }
    void Sbc(const Operand& d) { Single(0x0B80, d); }
    void Sbcb(const Operand& d) { Single(0x8B80, d); }
    void Tst(const Operand& d) { Single(0x0BC0, d); }
    void Tstb(const Operand& d) { Single(0x8BC0, d); }
    void Ror(const Operand& d) { Single(0x0C00, d); }
    void Rorb(const Operand& d) { Single(0x8C00, d); }
    void Rol(const Operand& d) { Single(0x0C40, d); }
    void Rolb(const Operand& d) { Single(0x8C40, d); }
    void Asr(const Operand& d) { Single(0x0C80, d); }
    void Asrb(const Operand& d) { Single(0x8C80, d); }
    void Asl(const Operand& d) { Single(0x0CC0, d); }
    void Aslb(const Operand& d) { Single(0x8CC0, d); }
    void Swab(const Operand& d) { Single(0x00C0, d); }
    void Sxt(const Operand& d) { Single(0x0DC0, d); }
    void Mtps(const Operand& s) { Single(0x8D00, s); }
    void Mfps(const Operand& d) { Single(0x8DC0, d); }
    void Jmp(const Operand& d) { Single(0x0040, d); }

    // Control transfers.
    void Jsr(int reg, const Operand& d);
    void Rts(int reg);
    void Sob(int reg, const std::string& label);
    void Br(const std::string& l) { Branch(0x0100, l); }
    void Bne(const std::string& l) { Branch(0x0200, l); }
    void Beq(const std::string& l) { Branch(0x0300, l); }
    void Bge(const std::string& l) { Branch(0x0400, l); }
    void Blt(const std::string& l) { Branch(0x0500, l); }
    void Bgt(const std::string& l) { Branch(0x0600, l); }
    void Ble(const std::string& l) { Branch(0x0700, l); }
    void Bpl(const std::string& l) { Branch(0x8000, l); }
    void Bmi(const std::string& l) { Branch(0x8100, l); }
    void Bhi(const std::string& l) { Branch(0x8200, l); }
    void Blos(const std::string& l) { Branch(0x8300, l); }
    void Bvc(const std::string& l) { Branch(0x8400, l); }
    void Bvs(const std::string& l) { Branch(0x8500, l); }
    void Bcc(const std::string& l) { Branch(0x8600, l); }
    void Bcs(const std::string& l) { Branch(0x8700, l); }
    void Rti() { Word(0x0002); }

    // Condition-code operations: bits 0-3 select C, V, Z, N.
    void ClearCc(int bits) { Word(static_cast<uint16_t>(0x00A0 | (bits & 0xF))); }
    void SetCc(int bits) { Word(static_cast<uint16_t>(0x00B0 | (bits & 0xF))); }
    void Clc() { ClearCc(1); }
    void Clv() { ClearCc(2); }
    void Clz() { ClearCc(4); }
    void Cln() { ClearCc(8); }
    void Sec() { SetCc(1); }
    void Sev() { SetCc(2); }
    void Sez() { SetCc(4); }
    void Sen() { SetCc(8); }
    void Nop() { Word(0x00A0); }

    // Resolves every label reference; false (with Error()) on the first fault.
    bool Finish();
    const std::string& Error() const { return error_; }

    // The fixed ROM, 32 KB for 0x8000-0xFFFF; bytes never written are 0.
    std::vector<uint8_t> FixedImage() const;
    // One 8 KB bank; bytes never written are 0.
    std::vector<uint8_t> BankImage(int bank) const;
    // Writes bytes to a file; false with Error() when it cannot.
    bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

private:
    enum class FixupKind { Value, Relative, Branch, Sob };
    struct Fixup
    {
        int section;
        uint16_t address; // emulated address of the word to patch
        uint16_t instruction; // address of the instruction word (branches, SOB)
        FixupKind kind;
        std::string label;
    };
    struct Section
    {
        uint16_t base;
        std::vector<uint8_t> bytes;
    };

    void Double(uint16_t base, const Operand& s, const Operand& d);
    void Single(uint16_t base, const Operand& d);
    void Branch(uint16_t base, const std::string& label);
    void Extension(const Operand& o);
    void Put(uint16_t value);
    bool Patch(int section, uint16_t address, uint16_t value, uint16_t mask);
    int Field(const Operand& o);
    void Fail(const std::string& message);

    std::map<int, Section> sections_; // -1: fixed ROM, 0-63: banks
    int section_ = -1;
    uint16_t here_ = 0x8000;
    std::map<std::string, uint16_t> labels_;
    std::vector<Fixup> fixups_;
    std::string error_;
};
} // namespace t11enc
