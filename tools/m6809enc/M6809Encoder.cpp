/*
 * Turns mnemonics and operands into 6809 machine code inside a 64 KB image. The idx functions and
 * the operand builders only describe an operand; Assembler looks the mnemonic up in the opcode
 * tables and emits bytes at pc. A use of a label emits placeholder bytes and records a fixup,
 * which Link patches once the labels are bound, so Link has to run after the last Bind and before
 * the image is used. Errors gather in one list, and a single one makes Link return false.
 */
#include "tools/m6809enc/M6809Encoder.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace m6809enc
{
namespace
{
// Opcodes above 0xFF carry their prefix in the high byte (0x10xx, 0x11xx).
constexpr int kNone = -1;

// One row per mnemonic, with the complete opcode for each addressing mode, or kNone where the
// instruction lacks that mode.
struct ModeTable
{
    const char* mnemonic;
    int immediate, direct, indexed, extended;
    // Width of the immediate operand. Rows without an immediate opcode hold 0, which is never used
    // because Op stops at kNone first.
    int immediateBytes; // 1 or 2
};

// The memory-operand instructions, by mode.
constexpr ModeTable kModes[] = {
    {"NEG", kNone, 0x00, 0x60, 0x70, 0},   {"COM", kNone, 0x03, 0x63, 0x73, 0},
    {"LSR", kNone, 0x04, 0x64, 0x74, 0},   {"ROR", kNone, 0x06, 0x66, 0x76, 0},
    {"ASR", kNone, 0x07, 0x67, 0x77, 0},   {"ASL", kNone, 0x08, 0x68, 0x78, 0},
    {"LSL", kNone, 0x08, 0x68, 0x78, 0},   {"ROL", kNone, 0x09, 0x69, 0x79, 0},
    {"DEC", kNone, 0x0A, 0x6A, 0x7A, 0},   {"INC", kNone, 0x0C, 0x6C, 0x7C, 0},
    {"TST", kNone, 0x0D, 0x6D, 0x7D, 0},   {"JMP", kNone, 0x0E, 0x6E, 0x7E, 0},
    {"CLR", kNone, 0x0F, 0x6F, 0x7F, 0},
    {"ORCC", 0x1A, kNone, kNone, kNone, 1}, {"ANDCC", 0x1C, kNone, kNone, kNone, 1},
    {"CWAI", 0x3C, kNone, kNone, kNone, 1}, {"PSHS", 0x34, kNone, kNone, kNone, 1},
    {"PULS", 0x35, kNone, kNone, kNone, 1}, {"PSHU", 0x36, kNone, kNone, kNone, 1},
    {"PULU", 0x37, kNone, kNone, kNone, 1}, {"EXG", 0x1E, kNone, kNone, kNone, 1},
    {"TFR", 0x1F, kNone, kNone, kNone, 1},
    {"LEAX", kNone, kNone, 0x30, kNone, 0}, {"LEAY", kNone, kNone, 0x31, kNone, 0},
    {"LEAS", kNone, kNone, 0x32, kNone, 0}, {"LEAU", kNone, kNone, 0x33, kNone, 0},
    {"SUBA", 0x80, 0x90, 0xA0, 0xB0, 1},   {"CMPA", 0x81, 0x91, 0xA1, 0xB1, 1},
    {"SBCA", 0x82, 0x92, 0xA2, 0xB2, 1},   {"SUBD", 0x83, 0x93, 0xA3, 0xB3, 2},
    {"ANDA", 0x84, 0x94, 0xA4, 0xB4, 1},   {"BITA", 0x85, 0x95, 0xA5, 0xB5, 1},
    {"LDA", 0x86, 0x96, 0xA6, 0xB6, 1},    {"STA", 0x87, 0x97, 0xA7, 0xB7, 1},
    {"EORA", 0x88, 0x98, 0xA8, 0xB8, 1},   {"ADCA", 0x89, 0x99, 0xA9, 0xB9, 1},
    {"ORA", 0x8A, 0x9A, 0xAA, 0xBA, 1},    {"ADDA", 0x8B, 0x9B, 0xAB, 0xBB, 1},
    {"CMPX", 0x8C, 0x9C, 0xAC, 0xBC, 2},   {"JSR", kNone, 0x9D, 0xAD, 0xBD, 0},
    {"LDX", 0x8E, 0x9E, 0xAE, 0xBE, 2},    {"STX", 0x8F, 0x9F, 0xAF, 0xBF, 2},
    {"SUBB", 0xC0, 0xD0, 0xE0, 0xF0, 1},   {"CMPB", 0xC1, 0xD1, 0xE1, 0xF1, 1},
    {"SBCB", 0xC2, 0xD2, 0xE2, 0xF2, 1},   {"ADDD", 0xC3, 0xD3, 0xE3, 0xF3, 2},
    {"ANDB", 0xC4, 0xD4, 0xE4, 0xF4, 1},   {"BITB", 0xC5, 0xD5, 0xE5, 0xF5, 1},
    {"LDB", 0xC6, 0xD6, 0xE6, 0xF6, 1},    {"STB", 0xC7, 0xD7, 0xE7, 0xF7, 1},
    {"EORB", 0xC8, 0xD8, 0xE8, 0xF8, 1},   {"ADCB", 0xC9, 0xD9, 0xE9, 0xF9, 1},
    {"ORB", 0xCA, 0xDA, 0xEA, 0xFA, 1},    {"ADDB", 0xCB, 0xDB, 0xEB, 0xFB, 1},
    {"LDD", 0xCC, 0xDC, 0xEC, 0xFC, 2},    {"STD", 0xCD, 0xDD, 0xED, 0xFD, 2},
    {"LDU", 0xCE, 0xDE, 0xEE, 0xFE, 2},    {"STU", 0xCF, 0xDF, 0xEF, 0xFF, 2},
    {"CMPD", 0x1083, 0x1093, 0x10A3, 0x10B3, 2}, {"CMPY", 0x108C, 0x109C, 0x10AC, 0x10BC, 2},
    {"LDY", 0x108E, 0x109E, 0x10AE, 0x10BE, 2},  {"STY", 0x108F, 0x109F, 0x10AF, 0x10BF, 2},
    {"LDS", 0x10CE, 0x10DE, 0x10EE, 0x10FE, 2},  {"STS", 0x10CF, 0x10DF, 0x10EF, 0x10FF, 2},
    {"CMPU", 0x1183, 0x1193, 0x11A3, 0x11B3, 2}, {"CMPS", 0x118C, 0x119C, 0x11AC, 0x11BC, 2},
};

// Row of the inherent table and of both branch tables. The field is called mnemonic as in
// ModeTable because Find relies on that name.
struct Simple
{
    const char* mnemonic;
    int opcode;
};

// Aliases are separate rows with the same opcode: ASLA and LSLA both give 0x48.
constexpr Simple kInherent[] = {
    {"NEGA", 0x40}, {"COMA", 0x43}, {"LSRA", 0x44}, {"RORA", 0x46}, {"ASRA", 0x47}, {"ASLA", 0x48},
    {"LSLA", 0x48}, {"ROLA", 0x49}, {"DECA", 0x4A}, {"INCA", 0x4C}, {"TSTA", 0x4D}, {"CLRA", 0x4F},
    {"NEGB", 0x50}, {"COMB", 0x53}, {"LSRB", 0x54}, {"RORB", 0x56}, {"ASRB", 0x57}, {"ASLB", 0x58},
    {"LSLB", 0x58}, {"ROLB", 0x59}, {"DECB", 0x5A}, {"INCB", 0x5C}, {"TSTB", 0x5D}, {"CLRB", 0x5F},
    {"NOP", 0x12},  {"SYNC", 0x13}, {"DAA", 0x19},  {"SEX", 0x1D},  {"RTS", 0x39},  {"ABX", 0x3A},
    {"RTI", 0x3B},  {"MUL", 0x3D},  {"SWI", 0x3F},  {"SWI2", 0x103F}, {"SWI3", 0x113F},
};

// Branches: short ones take an 8-bit offset, the others a 16-bit one.
constexpr Simple kShortBranches[] = {
    {"BRA", 0x20}, {"BRN", 0x21}, {"BHI", 0x22}, {"BLS", 0x23}, {"BCC", 0x24}, {"BHS", 0x24},
    {"BCS", 0x25}, {"BLO", 0x25}, {"BNE", 0x26}, {"BEQ", 0x27}, {"BVC", 0x28}, {"BVS", 0x29},
    {"BPL", 0x2A}, {"BMI", 0x2B}, {"BGE", 0x2C}, {"BLT", 0x2D}, {"BGT", 0x2E}, {"BLE", 0x2F},
    {"BSR", 0x8D},
};

// LBRA and LBSR have one-byte opcodes and the rest carry the 0x10 prefix, so LBRA takes three
// bytes in all and LBNE four.
constexpr Simple kLongBranches[] = {
    {"LBRA", 0x16},   {"LBSR", 0x17},   {"LBRN", 0x1021}, {"LBHI", 0x1022}, {"LBLS", 0x1023},
    {"LBCC", 0x1024}, {"LBHS", 0x1024}, {"LBCS", 0x1025}, {"LBLO", 0x1025}, {"LBNE", 0x1026},
    {"LBEQ", 0x1027}, {"LBVC", 0x1028}, {"LBVS", 0x1029}, {"LBPL", 0x102A}, {"LBMI", 0x102B},
    {"LBGE", 0x102C}, {"LBLT", 0x102D}, {"LBGT", 0x102E}, {"LBLE", 0x102F},
};

std::string Upper(const std::string& s)
{
    std::string u = s;
    // The unsigned char parameter matters: std::toupper is undefined for negative values other
    // than EOF, which a plain char could hold.
    std::transform(u.begin(), u.end(), u.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return u;
}

// Scans for an exact match, so callers pass the name through Upper first. The result points into
// the constant table, or is null when the mnemonic is not there.
template <typename T, size_t N> const T* Find(const T (&table)[N], const std::string& mnemonic)
{
    for (const T& entry : table)
        if (mnemonic == entry.mnemonic)
            return &entry;
    return nullptr;
}

// The register number sits in bits 5 and 6 of the postbyte: S, which is 3, gives 0x60.
uint8_t RegBits(IndexReg r) { return static_cast<uint8_t>(static_cast<uint8_t>(r) << 5); }

// Leaves target unset and pcRelative false, so the offset bytes are taken from offset unless the
// caller sets a label afterwards.
Indexed Make(uint8_t postbyte, int offsetBytes = 0, int32_t offset = 0)
{
    Indexed i;
    i.postbyte = postbyte;
    i.offsetBytes = offsetBytes;
    i.offset = offset;
    return i;
}

// Bytes that follow the postbyte for each form (bit 7 set).
constexpr int kFormOffsetBytes[16] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 1, 2, 0, 2};
} // namespace

namespace idx
{
// Picks the form by range. With X, 5 fits in the postbyte 0x05, 100 becomes 0x88 0x64, and 300
// becomes 0x89 0x01 0x2C.
Indexed Offset(IndexReg r, int offset)
{
    if (offset == 0)
        return Zero(r);
    if (offset >= -16 && offset <= 15)
        return Offset5(r, offset);
    if (offset >= -128 && offset <= 127)
        return Offset8(r, offset);
    return Offset16(r, offset);
}
// The offset lives in the low five bits and bit 7 stays clear, which marks this form. For Y and -3
// the bits are 0x1D and the postbyte is 0x3D. The mask drops higher bits, so the caller has to
// keep to the range.
Indexed Offset5(IndexReg r, int offset) { return Make(static_cast<uint8_t>(RegBits(r) | (offset & 0x1F))); }
// The range is checked later, in EmitIndexed, where an error can be recorded.
Indexed Offset8(IndexReg r, int offset) { return Make(static_cast<uint8_t>(0x88 | RegBits(r)), 1, offset); }
Indexed Offset16(IndexReg r, int offset) { return Make(static_cast<uint8_t>(0x89 | RegBits(r)), 2, offset); }
Indexed Zero(IndexReg r) { return Make(static_cast<uint8_t>(0x84 | RegBits(r))); }
Indexed PostInc(IndexReg r) { return Make(static_cast<uint8_t>(0x80 | RegBits(r))); }
Indexed PostInc2(IndexReg r) { return Make(static_cast<uint8_t>(0x81 | RegBits(r))); }
Indexed PreDec(IndexReg r) { return Make(static_cast<uint8_t>(0x82 | RegBits(r))); }
Indexed PreDec2(IndexReg r) { return Make(static_cast<uint8_t>(0x83 | RegBits(r))); }
Indexed AccB(IndexReg r) { return Make(static_cast<uint8_t>(0x85 | RegBits(r))); }
Indexed AccA(IndexReg r) { return Make(static_cast<uint8_t>(0x86 | RegBits(r))); }
Indexed AccD(IndexReg r) { return Make(static_cast<uint8_t>(0x8B | RegBits(r))); }
Indexed Pcr8(int offset) { return Make(0x8C, 1, offset); }
Indexed Pcr16(int offset) { return Make(0x8D, 2, offset); }
// Uses the 16-bit form for every target, because the distance is not known before Link. The offset
// stays 0 until the Rel16 fixup replaces it.
Indexed Pcr(Label target)
{
    Indexed i = Make(0x8D, 2);
    i.target = target;
    i.pcRelative = true;
    return i;
}
// 0x9F is form 15 with the indirect bit 0x10 set; Absolute is the same form without that bit.
Indexed Extended(uint16_t address) { return Make(0x9F, 2, address); }
Indexed Extended(Label target)
{
    Indexed i = Make(0x9F, 2);
    i.target = target;
    return i;
}
Indexed Absolute(uint16_t address) { return Make(0x8F, 2, address); }
// Only the low four bits of form count. An offset given for a form without offset bytes is not
// emitted.
Indexed Form(int form, IndexReg r, int offset)
{
    form &= 0x0F;
    return Make(static_cast<uint8_t>(0x80 | RegBits(r) | form), kFormOffsetBytes[form], offset);
}
// Sets bit 4, the indirect flag. In the five-bit form that bit belongs to the offset, so such an
// operand is rebuilt as an eight-bit one first.
Indexed Indirect(Indexed i)
{
    if (!(i.postbyte & 0x80))
    {
        int offset = i.postbyte & 0x1F;
        // Sign-extends the five bits: 0x1D is 29, and 29 - 32 gives -3.
        if (offset & 0x10)
            offset -= 0x20;
        i = Offset8(static_cast<IndexReg>((i.postbyte >> 5) & 3), offset);
    }
    i.postbyte |= 0x10;
    return i;
}
} // namespace idx

Operand Imm(int32_t value)
{
    Operand o;
    o.kind = Operand::Kind::Immediate;
    o.value = value;
    return o;
}
// The 0 is a placeholder that Link overwrites. Op reports an error if the instruction's immediate
// is only 8 bits wide.
Operand Imm(Label label)
{
    Operand o = Imm(0);
    o.label = label;
    return o;
}
Operand Dir(uint8_t address)
{
    Operand o;
    o.kind = Operand::Kind::Direct;
    o.value = address;
    return o;
}
Operand Ext(uint16_t address)
{
    Operand o;
    o.kind = Operand::Kind::Extended;
    o.value = address;
    return o;
}
Operand Ext(Label label)
{
    Operand o = Ext(0);
    o.label = label;
    return o;
}
Operand Ind(const Indexed& index)
{
    Operand o;
    o.kind = Operand::Kind::Indexed;
    o.index = index;
    return o;
}

// With 0x10000 bytes, every value of the 16-bit pc is a valid index into the image.
Assembler::Assembler(uint8_t fill) : image(0x10000, fill) {}

// Moves pc without writing, so skipped bytes keep the fill value, and code emitted over an earlier
// range replaces it.
void Assembler::Org(uint16_t address) { pc = address; }

// The id is the index into labels, so entries must not be removed or reordered. An address of -1
// means not bound yet. Unnamed labels are called after the count so far, the first being L0.
Label Assembler::NewLabel(const std::string& name)
{
    labels.push_back(LabelInfo{name.empty() ? "L" + std::to_string(labels.size()) : name, -1});
    return Label{static_cast<int>(labels.size() - 1)};
}

// Catches a default-made Label, whose id is -1, before it is used as an index. The text in where
// tells the reader of the error which use failed.
bool Assembler::ValidLabel(Label label, const std::string& where)
{
    if (label.id >= 0 && label.id < static_cast<int>(labels.size()))
        return true;
    Error(where + ": label not created by this assembler");
    return false;
}

void Assembler::Bind(Label label) { BindAt(label, pc); }

void Assembler::BindAt(Label label, uint16_t address)
{
    if (!ValidLabel(label, "bind"))
        return;
    LabelInfo& info = labels[label.id];
    // A second bind still replaces the address, but the recorded error makes Link return false.
    if (info.address >= 0)
        Error("label '" + info.name + "' bound twice");
    info.address = address;
}

// Gives -1 for an unknown label as well as for an unbound one, and records no error.
int32_t Assembler::AddressOf(Label label) const
{
    if (label.id < 0 || label.id >= static_cast<int>(labels.size()))
        return -1;
    return labels[label.id].address;
}

// The assembler's output passes through here before Link. After 0xFFFF pc wraps to 0, so writing
// the Reset vector stays within the image.
void Assembler::Emit(uint8_t b)
{
    image[pc] = b;
    pc = static_cast<uint16_t>(pc + 1);
}

// Splits a prefixed opcode: 0x108E is emitted as 0x10 0x8E, while 0x8E is a single byte.
void Assembler::EmitOpcode(uint16_t opcode)
{
    if (opcode > 0xFF)
        Emit(static_cast<uint8_t>(opcode >> 8));
    Emit(static_cast<uint8_t>(opcode));
}

void Assembler::Byte(uint8_t value) { Emit(value); }

void Assembler::Bytes(const std::vector<uint8_t>& values)
{
    for (uint8_t v : values)
        Emit(v);
}

void Assembler::Word(uint16_t value)
{
    Emit(static_cast<uint8_t>(value >> 8));
    Emit(static_cast<uint8_t>(value));
}

void Assembler::Word(Label label)
{
    // The fixup takes the current pc as the place to patch, so it has to be recorded before Word
    // moves pc on.
    AddFixup(FixKind::Abs16, label, pc, 0, "word");
    Word(0);
}

void Assembler::Error(const std::string& text) { errors.push_back(text); }

// A use of an invalid label is reported and dropped here, which lets Link index labels with no
// check of its own.
void Assembler::AddFixup(FixKind kind, Label label, uint16_t at, uint16_t base, const std::string& where)
{
    if (ValidLabel(label, where))
        fixups.push_back(Fixup{at, base, kind, label.id, where});
}

void Assembler::EmitIndexed(const Indexed& i)
{
    Emit(i.postbyte);
    const uint16_t at = pc;
    // The offset is the last part of the instruction, so this is the value PC has when the 6809
    // adds a PC-relative offset.
    const uint16_t end = static_cast<uint16_t>(pc + i.offsetBytes);
    if (i.target.id >= 0)
    {
        if (i.offsetBytes != 2)
            Error("indexed label operand needs a 16-bit offset");
        AddFixup(i.pcRelative ? FixKind::Rel16 : FixKind::Abs16, i.target, at, end, "indexed operand");
    }
    if (i.offsetBytes == 1)
    {
        // The byte is emitted even when out of range, so the addresses that follow do not shift
        // and later errors stay meaningful.
        if (i.offset < -128 || i.offset > 127)
            Error("8-bit indexed offset out of range: " + std::to_string(i.offset));
        Emit(static_cast<uint8_t>(i.offset));
    }
    else if (i.offsetBytes == 2)
        Word(static_cast<uint16_t>(i.offset));
}

// An unknown mnemonic records an error and emits nothing.
void Assembler::Op(const std::string& mnemonic)
{
    const std::string m = Upper(mnemonic);
    if (const Simple* s = Find(kInherent, m))
        EmitOpcode(static_cast<uint16_t>(s->opcode));
    else
        Error("'" + mnemonic + "' is not an inherent instruction");
}

// Finds the row by mnemonic and the opcode by operand kind, then emits opcode and operand. When
// either lookup fails, an error is recorded and no byte is emitted.
void Assembler::Op(const std::string& mnemonic, const Operand& operand)
{
    const std::string m = Upper(mnemonic);
    const ModeTable* t = Find(kModes, m);
    if (!t)
    {
        Error("'" + mnemonic + "' takes no operand of this kind");
        return;
    }
    int opcode = kNone;
    const char* modeName = "";
    switch (operand.kind)
    {
    case Operand::Kind::Immediate: opcode = t->immediate; modeName = "immediate"; break;
    case Operand::Kind::Direct: opcode = t->direct; modeName = "direct"; break;
    case Operand::Kind::Indexed: opcode = t->indexed; modeName = "indexed"; break;
    case Operand::Kind::Extended: opcode = t->extended; modeName = "extended"; break;
    }
    if (opcode == kNone)
    {
        Error("'" + mnemonic + "' has no " + modeName + " mode");
        return;
    }
    EmitOpcode(static_cast<uint16_t>(opcode));
    switch (operand.kind)
    {
    case Operand::Kind::Immediate:
        if (t->immediateBytes == 1)
        {
            if (operand.label.id >= 0)
                Error("'" + mnemonic + "': an 8-bit immediate cannot hold a label");
            // Accepts signed and unsigned notation alike: -1 and 255 both give 0xFF.
            if (operand.value < -128 || operand.value > 255)
                Error("'" + mnemonic + "': immediate value out of range: " + std::to_string(operand.value));
            Emit(static_cast<uint8_t>(operand.value));
        }
        else
        {
            // Recorded while pc is at the operand's first byte; the Word below then fills the two
            // bytes with the placeholder.
            if (operand.label.id >= 0)
                AddFixup(FixKind::Abs16, operand.label, pc, 0, m);
            if (operand.value < -32768 || operand.value > 65535)
                Error("'" + mnemonic + "': immediate value out of range: " + std::to_string(operand.value));
            Word(static_cast<uint16_t>(operand.value));
        }
        break;
    // Only the low half of the address is encoded. The processor takes the high half from its DP
    // register, which the program has to set.
    case Operand::Kind::Direct: Emit(static_cast<uint8_t>(operand.value)); break;
    case Operand::Kind::Extended:
        if (operand.label.id >= 0)
            AddFixup(FixKind::Abs16, operand.label, pc, 0, m);
        Word(static_cast<uint16_t>(operand.value));
        break;
    case Operand::Kind::Indexed: EmitIndexed(operand.index); break;
    }
}

// The mnemonic alone decides the offset's size. A short branch is never widened, so a distant
// target makes Link report an error.
void Assembler::Branch(const std::string& mnemonic, Label target)
{
    const std::string m = Upper(mnemonic);
    if (const Simple* s = Find(kShortBranches, m))
    {
        EmitOpcode(static_cast<uint16_t>(s->opcode));
        // Offsets count from the byte after the instruction, here one past the operand. A BNE at
        // 0xE00C has its operand at 0xE00D and base 0xE00E, so a target of 0xE007 gives -7, stored
        // as 0xF9.
        AddFixup(FixKind::Rel8, target, pc, static_cast<uint16_t>(pc + 1), m);
        Emit(0);
    }
    else if (const Simple* l = Find(kLongBranches, m))
    {
        EmitOpcode(static_cast<uint16_t>(l->opcode));
        AddFixup(FixKind::Rel16, target, pc, static_cast<uint16_t>(pc + 2), m);
        Word(0);
    }
    else
        Error("'" + mnemonic + "' is not a branch");
}

void Assembler::Branch(const std::string& mnemonic, uint16_t target)
{
    // Each call makes a label already bound to the number, so numeric targets share the fixup path
    // and its range check.
    Label l = NewLabel(Upper(mnemonic) + " target");
    BindAt(l, target);
    Branch(mnemonic, l);
}

void Assembler::Tfr(TfrReg from, TfrReg to)
{
    // Source in the high four bits, destination in the low four: A to DP is 0x8B.
    Op("TFR", Imm((static_cast<int>(from) << 4) | static_cast<int>(to)));
}

void Assembler::Exg(TfrReg first, TfrReg second)
{
    Op("EXG", Imm((static_cast<int>(first) << 4) | static_cast<int>(second)));
}

// Writes the vector at its fixed address and puts pc back, so it can be called in the middle of a
// program. The label may still be unbound, since Link fills in the address.
void Assembler::SetVector(Vector v, Label target)
{
    uint16_t saved = pc;
    pc = static_cast<uint16_t>(v);
    Word(target);
    pc = saved;
}

void Assembler::SetVector(Vector v, uint16_t target)
{
    uint16_t saved = pc;
    pc = static_cast<uint16_t>(v);
    Word(target);
    pc = saved;
}

// Patches the placeholders from the bound addresses. It goes on after an error, so one call
// reports every unresolved use. Earlier errors are never cleared, so once one is recorded each
// later call returns false too.
bool Assembler::Link()
{
    for (const Fixup& f : fixups)
    {
        const LabelInfo& info = labels[f.label];
        if (info.address < 0)
        {
            Error(f.where + ": undefined label '" + info.name + "'");
            continue;
        }
        // The second byte wraps from 0xFFFF to 0, as Emit does when it writes the placeholder.
        const uint32_t at2 = (f.at + 1u) & 0xFFFF;
        switch (f.kind)
        {
        case FixKind::Abs16:
            image[f.at] = static_cast<uint8_t>(info.address >> 8);
            image[at2] = static_cast<uint8_t>(info.address);
            break;
        case FixKind::Rel16:
        {
            // Unsigned 16-bit subtraction gives the two's complement offset: from base 0xE100 to
            // 0xE000 it is 0xFF00, or -256.
            uint16_t offset = static_cast<uint16_t>(info.address - f.base);
            image[f.at] = static_cast<uint8_t>(offset >> 8);
            image[at2] = static_cast<uint8_t>(offset);
            break;
        }
        case FixKind::Rel8:
        {
            // The distance within the 16-bit address space, as the core adds it.
            int32_t distance = static_cast<int16_t>(static_cast<uint16_t>(info.address - f.base));
            // The limits are those of a signed byte: 127 passes and 128 is an error.
            if (distance < -128 || distance > 127)
                Error(f.where + ": branch to '" + info.name + "' out of range (" + std::to_string(distance) + ")");
            image[f.at] = static_cast<uint8_t>(distance);
            break;
        }
        }
    }
    // Resolved uses are dropped, so a later Link patches only what was added since.
    fixups.clear();
    return errors.empty();
}

// Writes the image as it stands, so Link has to come first or label uses still hold placeholders.
bool Assembler::WriteImage(const std::string& path) const
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(image.data(), 1, image.size(), f) == image.size();
    // fclose stands first in the expression so that it runs even after a short write.
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

} // namespace m6809enc
