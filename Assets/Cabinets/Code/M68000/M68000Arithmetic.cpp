// Compares, quick and address arithmetic, ADDX, and the immediate and
// two-operand arithmetic and logic: CMP, CMPA, CMPI, CMPM, ADDQ, SUBQ, ADDA,
// SUBA, ADDX Dy,Dx, ORI, ANDI, SUBI, ADDI, EORI, OR, AND, SUB, ADD, EOR, NEG
// and NOT.
//
// Each handler works at one size. Memory forms read and write back at one
// masked address; the register-destination forms accept all eight modes at
// every size (mode 1 reads the low bits of the address register).
#include "Assets/Cabinets/Code/M68000/M68000Core.h"
#include "Assets/Cabinets/Code/M68000/M68000Internal.h"

using namespace m68k;

namespace
{
enum Op
{
    kOr,
    kAnd,
    kEor,
    kAdd,
    kSub,
};

// d OP s at size S with the operation's flags: the logic group clears V and C
// and keeps X; ADD and SUB copy C into X.
template <int O, int S> inline uint32_t Apply(M68000Core& c, uint32_t d, uint32_t s)
{
    if constexpr (O == kAdd)
    {
        uint32_t r = AddFlags<S>(c, d, s, 0);
        c.flagX = c.flagC;
        return r;
    }
    else if constexpr (O == kSub)
    {
        uint32_t r = SubFlags<S>(c, d, s, 0);
        c.flagX = c.flagC;
        return r;
    }
    else
    {
        uint32_t r = (O == kOr ? d | s : O == kAnd ? d & s : d ^ s) & kMask<S>;
        SetLogic<S>(c, r);
        return r;
    }
}

constexpr int LongCharge(int S) { return S == 4 ? 2 : 0; }

// Immediate operand of a size: the low byte of its word for .B.
template <int S> inline uint32_t FetchImmediate(M68000Core& c)
{
    if constexpr (S == 4)
        return FetchLong(c);
    else
        return FetchWord(c) & kMask<S>;
}

// ---- compares ----

template <int S> void Cmp(M68000Core& c)
{
    uint32_t s = ReadEa<S>(c, SrcMode(c), SrcReg(c));
    SubFlags<S>(c, D(c, HighReg(c)), s, 0);
}

void CmpaWord(M68000Core& c)
{
    uint32_t s = SignExtend16(c.ReadEa16(SrcMode(c), SrcReg(c)));
    SubFlags<4>(c, A(c, HighReg(c)), s, 0);
}

void CmpaLong(M68000Core& c)
{
    uint32_t s = c.ReadEa32(SrcMode(c), SrcReg(c));
    SubFlags<4>(c, A(c, HighReg(c)), s, 0);
}

template <int S> void Cmpi(M68000Core& c)
{
    uint32_t imm = FetchImmediate<S>(c);
    uint32_t d = ReadEa<S>(c, SrcMode(c), SrcReg(c));
    SubFlags<S>(c, d, imm, 0);
}

// CMPM (Ay)+,(Ax)+. The byte form advances Ay before it reads (Ax); the word
// and long forms read both operands first.
template <int S> void Cmpm(M68000Core& c)
{
    int ay = SrcReg(c), ax = HighReg(c);
    uint32_t s, d;
    if constexpr (S == 1)
    {
        s = c.Load8(A(c, ay));
        A(c, ay) += ay == 7 ? 2 : 1;
        d = c.Load8(A(c, ax));
        A(c, ax) += ax == 7 ? 2 : 1;
    }
    else
    {
        s = ReadBus<S>(c, A(c, ay));
        d = ReadBus<S>(c, A(c, ax));
        A(c, ax) += S;
        A(c, ay) += S;
    }
    SubFlags<S>(c, d, s, 0);
}

// ---- quick and address arithmetic ----

inline uint32_t QuickValue(const M68000Core& c)
{
    uint32_t q = (c.opcode >> 9) & 7;
    return q ? q : 8;
}

template <int O, int S> void QuickToMemory(M68000Core& c)
{
    uint32_t address = MaskedEa(c, SrcMode(c), SrcReg(c), S);
    uint32_t d = ReadBus<S>(c, address);
    WriteBus<S>(c, address, Apply<O, S>(c, d, QuickValue(c)));
}

template <int O, int S> void QuickToD(M68000Core& c)
{
    int reg = SrcReg(c);
    StoreD<S>(c, reg, Apply<O, S>(c, D(c, reg), QuickValue(c)));
}

// To an address register: all 32 bits, no flags.
template <int O> void QuickToA(M68000Core& c)
{
    uint32_t& an = A(c, SrcReg(c));
    an = O == kAdd ? an + QuickValue(c) : an - QuickValue(c);
}

template <int O> void AddressWord(M68000Core& c)
{
    uint32_t s = SignExtend16(c.ReadEa16(SrcMode(c), SrcReg(c)));
    uint32_t& an = A(c, HighReg(c));
    an = O == kAdd ? an + s : an - s;
    Charge(c, 4);
}

template <int O> void AddressLong(M68000Core& c)
{
    uint32_t s = c.ReadEa32(SrcMode(c), SrcReg(c));
    uint32_t& an = A(c, HighReg(c));
    an = O == kAdd ? an + s : an - s;
    Charge(c, 2);
}

// ADDX Dy,Dx; Z comes from this result alone.
template <int S> void Addx(M68000Core& c)
{
    int dx = HighReg(c);
    uint32_t r = AddFlags<S>(c, D(c, dx), D(c, SrcReg(c)), static_cast<uint32_t>(c.flagX));
    c.flagX = c.flagC;
    StoreD<S>(c, dx, r);
    Charge(c, LongCharge(S));
}

// ---- immediate and two-operand arithmetic and logic ----

template <int O, int S> void ImmediateToMemory(M68000Core& c)
{
    uint32_t imm = FetchImmediate<S>(c);
    uint32_t address = MaskedEa(c, SrcMode(c), SrcReg(c), S);
    uint32_t d = ReadBus<S>(c, address);
    WriteBus<S>(c, address, Apply<O, S>(c, d, imm));
}

template <int O, int S> void ImmediateToD(M68000Core& c)
{
    uint32_t imm = FetchImmediate<S>(c);
    int reg = SrcReg(c);
    StoreD<S>(c, reg, Apply<O, S>(c, D(c, reg), imm));
    Charge(c, LongCharge(S));
}

// OR, AND, SUB, ADD, EOR Dx,<ea>: memory - Dx for SUB.
template <int O, int S> void DataToMemory(M68000Core& c)
{
    uint32_t address = MaskedEa(c, SrcMode(c), SrcReg(c), S);
    uint32_t d = ReadBus<S>(c, address);
    WriteBus<S>(c, address, Apply<O, S>(c, d, D(c, HighReg(c))));
}

// OR, AND, SUB, ADD <ea>,Dx
template <int O, int S> void EaToData(M68000Core& c)
{
    uint32_t s = ReadEa<S>(c, SrcMode(c), SrcReg(c));
    int dx = HighReg(c);
    StoreD<S>(c, dx, Apply<O, S>(c, D(c, dx), s));
    Charge(c, LongCharge(S));
}

// EOR Dx,Dy
template <int S> void EorToD(M68000Core& c)
{
    int dy = SrcReg(c);
    StoreD<S>(c, dy, Apply<kEor, S>(c, D(c, dy), D(c, HighReg(c))));
    Charge(c, LongCharge(S));
}

// NEG: 0 - operand; V only for the value that is its own negation.
template <int S> inline uint32_t Negate(M68000Core& c, uint32_t v) { return Apply<kSub, S>(c, 0, v); }

template <int S> inline uint32_t Complement(M68000Core& c, uint32_t v)
{
    uint32_t r = ~v & kMask<S>;
    SetLogic<S>(c, r);
    return r;
}

template <int S> void NegMemory(M68000Core& c)
{
    uint32_t address = MaskedEa(c, SrcMode(c), SrcReg(c), S);
    WriteBus<S>(c, address, Negate<S>(c, ReadBus<S>(c, address)));
}
template <int S> void NegD(M68000Core& c)
{
    int reg = SrcReg(c);
    StoreD<S>(c, reg, Negate<S>(c, D(c, reg)));
    Charge(c, LongCharge(S));
}
template <int S> void NotMemory(M68000Core& c)
{
    uint32_t address = MaskedEa(c, SrcMode(c), SrcReg(c), S);
    WriteBus<S>(c, address, Complement<S>(c, ReadBus<S>(c, address)));
}
template <int S> void NotD(M68000Core& c)
{
    int reg = SrcReg(c);
    StoreD<S>(c, reg, Complement<S>(c, D(c, reg)));
    Charge(c, LongCharge(S));
}

// Size field value (0, 1, 2 at bits 7-6) of a size in bytes.
template <int S> constexpr uint32_t kSizeBits = S == 1 ? 0x00 : S == 2 ? 0x40 : 0x80;

template <typename F> inline void ForSizes(F&& f)
{
    f.template operator()<1>();
    f.template operator()<2>();
    f.template operator()<4>();
}
} // namespace

namespace m68k
{
void RegisterCmpm(M68000Core& c)
{
    ForSizes([&]<int S>() { Pattern(c, Cmpm<S>, 0xB108 + kSizeBits<S>, 0xF1F8); });
}

void RegisterNegNot(M68000Core& c)
{
    ForSizes([&]<int S>() { MemoryModes(c, NegMemory<S>, 0x4400 + kSizeBits<S>, 0xFFC0); });
    ForSizes([&]<int S>() { MemoryModes(c, NotMemory<S>, 0x4600 + kSizeBits<S>, 0xFFC0); });
    ForSizes([&]<int S>() { Pattern(c, NegD<S>, 0x4400 + kSizeBits<S>, 0xFFF8); });
    ForSizes([&]<int S>() { Pattern(c, NotD<S>, 0x4600 + kSizeBits<S>, 0xFFF8); });
}

void RegisterTwoOperand(M68000Core& c)
{
    auto line = [&]<int O>(uint32_t base) {
        ForSizes([&]<int S>() { MemoryModes(c, DataToMemory<O, S>, base + 0x100 + kSizeBits<S>, 0xF1C0); });
        ForSizes([&]<int S>() { Pattern(c, EaToData<O, S>, base + kSizeBits<S>, 0xF1C0); });
    };
    line.template operator()<kOr>(0x8000);
    line.template operator()<kSub>(0x9000);
    line.template operator()<kAnd>(0xC000);
    line.template operator()<kAdd>(0xD000);
}

void RegisterAddaSuba(M68000Core& c)
{
    Pattern(c, AddressWord<kAdd>, 0xD0C0, 0xF1C0);
    Pattern(c, AddressLong<kAdd>, 0xD1C0, 0xF1C0);
    Pattern(c, AddressWord<kSub>, 0x90C0, 0xF1C0);
    Pattern(c, AddressLong<kSub>, 0x91C0, 0xF1C0);
}

void RegisterCmp(M68000Core& c)
{
    ForSizes([&]<int S>() { Pattern(c, Cmp<S>, 0xB000 + kSizeBits<S>, 0xF1C0); });
}

void RegisterEor(M68000Core& c)
{
    ForSizes([&]<int S>() { MemoryModes(c, DataToMemory<kEor, S>, 0xB100 + kSizeBits<S>, 0xF1C0); });
    ForSizes([&]<int S>() { Pattern(c, EorToD<S>, 0xB100 + kSizeBits<S>, 0xF1F8); });
}

void RegisterCmpa(M68000Core& c)
{
    Pattern(c, CmpaWord, 0xB0C0, 0xF1C0);
    Pattern(c, CmpaLong, 0xB1C0, 0xF1C0);
}

void RegisterQuick(M68000Core& c)
{
    auto quick = [&]<int O>(uint32_t base) {
        ForSizes([&]<int S>() { MemoryModes(c, QuickToMemory<O, S>, base + kSizeBits<S>, 0xF1C0); });
        ForSizes([&]<int S>() { Pattern(c, QuickToD<O, S>, base + kSizeBits<S>, 0xF1F8); });
        Pattern(c, QuickToA<O>, base + 0x48, 0xF1F8);
        Pattern(c, QuickToA<O>, base + 0x88, 0xF1F8);
    };
    quick.template operator()<kAdd>(0x5000);
    quick.template operator()<kSub>(0x5100);
}

void RegisterImmediates(M68000Core& c)
{
    auto immediate = [&]<int O>(uint32_t base) {
        ForSizes([&]<int S>() { MemoryModes(c, ImmediateToMemory<O, S>, base + kSizeBits<S>, 0xFFC0); });
        ForSizes([&]<int S>() { Pattern(c, ImmediateToD<O, S>, base + kSizeBits<S>, 0xFFF8); });
    };
    immediate.template operator()<kOr>(0x0000);
    immediate.template operator()<kAnd>(0x0200);
    immediate.template operator()<kSub>(0x0400);
    immediate.template operator()<kAdd>(0x0600);
    immediate.template operator()<kEor>(0x0A00);
}

void RegisterCmpi(M68000Core& c)
{
    ForSizes([&]<int S>() { Pattern(c, Cmpi<S>, 0x0C00 + kSizeBits<S>, 0xFFC0); });
}

void RegisterAddx(M68000Core& c)
{
    ForSizes([&]<int S>() { Pattern(c, Addx<S>, 0xD100 + kSizeBits<S>, 0xF1F8); });
}
} // namespace m68k
