// Private helpers of the 68000 instruction handlers: size traits, operand
// access by size, flag rules, condition tests, and the registration functions
// that the table builder calls in order.
#pragma once

#include <cstdint>

#include "Assets/Cabinets/Code/M68000/M68000Core.h"

namespace m68k
{
template <int S> constexpr uint32_t kMask = S == 1 ? 0xFFu : S == 2 ? 0xFFFFu : 0xFFFFFFFFu;
template <int S> constexpr uint32_t kMsb = S == 1 ? 0x80u : S == 2 ? 0x8000u : 0x80000000u;
template <int S> constexpr int kBits = S * 8;

inline int SrcMode(const M68000Core& c) { return (c.opcode >> 3) & 7; }
inline int SrcReg(const M68000Core& c) { return c.opcode & 7; }
inline int HighReg(const M68000Core& c) { return (c.opcode >> 9) & 7; }
inline int DstMode(const M68000Core& c) { return (c.opcode >> 6) & 7; }

inline uint32_t& A(M68000Core& c, int n) { return c.regs[8 + n]; }
inline uint32_t& D(M68000Core& c, int n) { return c.regs[n]; }
inline uint32_t& SP(M68000Core& c) { return c.regs[15]; }

inline void Charge(M68000Core& c, int n) { c.cycles -= n; }

inline uint16_t FetchWord(M68000Core& c)
{
    const uint16_t w = c.FetchAt16(c.pc);
    c.pc += 2;
    return w;
}
inline uint32_t FetchLong(M68000Core& c)
{
    const uint32_t v = c.FetchAt32(c.pc);
    c.pc += 4;
    return v;
}

inline uint32_t SignExtend8(uint32_t v) { return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(v))); }
inline uint32_t SignExtend16(uint32_t v) { return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(v))); }

template <int S> inline uint32_t ReadEa(M68000Core& c, int mode, int reg)
{
    if constexpr (S == 1)
        return c.ReadEa8(mode, reg);
    else if constexpr (S == 2)
        return c.ReadEa16(mode, reg);
    else
        return c.ReadEa32(mode, reg);
}

template <int S> inline uint32_t ReadBus(M68000Core& c, uint32_t address)
{
    if constexpr (S == 1)
        return c.Load8(address);
    else if constexpr (S == 2)
        return c.Load16(address);
    else
        return c.Load32(address);
}

// The address must already be masked.
template <int S> inline void WriteBus(M68000Core& c, uint32_t address, uint32_t value)
{
    if constexpr (S == 1)
        c.Store8(address, value);
    else if constexpr (S == 2)
        c.Store16(address, value);
    else
        c.Store32(address, value);
}

// Destination address of a memory operand, masked for the write slots.
inline uint32_t MaskedEa(M68000Core& c, int mode, int reg, int size)
{
    return c.EffectiveAddress(mode, reg, size) & c.addressMask();
}

// Replaces the low S bytes of a data register.
template <int S> inline void StoreD(M68000Core& c, int reg, uint32_t value)
{
    if constexpr (S == 4)
        c.regs[reg] = value;
    else
        c.regs[reg] = (c.regs[reg] & ~kMask<S>) | (value & kMask<S>);
}

template <int S> inline void SetNZ(M68000Core& c, uint32_t r)
{
    c.flagN = (r & kMsb<S>) != 0;
    c.flagZ = (r & kMask<S>) == 0;
}

// N and Z from the result, V and C cleared, X kept: MOVE and the logic group.
template <int S> inline void SetLogic(M68000Core& c, uint32_t r)
{
    SetNZ<S>(c, r);
    c.flagV = 0;
    c.flagC = 0;
}

// d + s + x at size S with the add flags (X untouched); returns the masked sum.
template <int S> inline uint32_t AddFlags(M68000Core& c, uint32_t d, uint32_t s, uint32_t x)
{
    d &= kMask<S>;
    s &= kMask<S>;
    uint64_t wide = static_cast<uint64_t>(d) + s + x;
    uint32_t r = static_cast<uint32_t>(wide) & kMask<S>;
    c.flagC = static_cast<int32_t>((wide >> kBits<S>) & 1);
    c.flagV = ((d ^ r) & (s ^ r) & kMsb<S>) != 0;
    SetNZ<S>(c, r);
    return r;
}

// d - s - x at size S with the subtract flags (X untouched).
template <int S> inline uint32_t SubFlags(M68000Core& c, uint32_t d, uint32_t s, uint32_t x)
{
    d &= kMask<S>;
    s &= kMask<S>;
    uint32_t r = (d - s - x) & kMask<S>;
    c.flagC = static_cast<uint64_t>(s) + x > d;
    c.flagV = ((d ^ s) & (d ^ r) & kMsb<S>) != 0;
    SetNZ<S>(c, r);
    return r;
}

// The sixteen conditions by their 4-bit field.
template <int Cond> inline bool Condition(const M68000Core& c)
{
    if constexpr (Cond == 0) return true;
    else if constexpr (Cond == 1) return false;
    else if constexpr (Cond == 2) return !c.flagC && !c.flagZ;
    else if constexpr (Cond == 3) return c.flagC || c.flagZ;
    else if constexpr (Cond == 4) return !c.flagC;
    else if constexpr (Cond == 5) return c.flagC;
    else if constexpr (Cond == 6) return !c.flagZ;
    else if constexpr (Cond == 7) return c.flagZ;
    else if constexpr (Cond == 8) return !c.flagV;
    else if constexpr (Cond == 9) return c.flagV;
    else if constexpr (Cond == 10) return !c.flagN;
    else if constexpr (Cond == 11) return c.flagN;
    else if constexpr (Cond == 12) return c.flagN == c.flagV;
    else if constexpr (Cond == 13) return c.flagN != c.flagV;
    else if constexpr (Cond == 14) return !c.flagZ && c.flagN == c.flagV;
    else return c.flagZ || c.flagN != c.flagV;
}

// Calls f.template operator()<I>() for I = 0 .. N-1, to register one handler
// per condition or per field value.
template <int N, int I = 0, typename F> inline void ForEach(F&& f)
{
    if constexpr (I < N)
    {
        f.template operator()<I>();
        ForEach<N, I + 1>(f);
    }
}

// Registration shorthands.
constexpr uint32_t kNoExclusion = 0xFFFFFFFFu; // (o & 0) never equals it
inline void Pattern(M68000Core& c, M68000Handler h, uint32_t match, uint32_t mask)
{
    c.RegisterHandler(h, match, mask, kNoExclusion, 0);
}
// Modes 2-7 of the effective-address field.
inline void MemoryModes(M68000Core& c, M68000Handler h, uint32_t match, uint32_t mask)
{
    c.RegisterHandler(h, match, mask, 0, 0x0030);
}
inline void Single(M68000Core& c, M68000Handler h, uint32_t opcode) { c.opcodeTable[opcode & 0xFFFF] = h; }

void DefaultHandler(M68000Core& c);

// Table rows, each registering its handlers; the builder calls them in order.
void RegisterCmpm(M68000Core& c);             // CMPM
void RegisterNegNot(M68000Core& c);           // NEG, NOT
void RegisterTwoOperand(M68000Core& c);       // OR, SUB, AND, ADD
void RegisterAddaSuba(M68000Core& c);         // ADDA, SUBA
void RegisterCmp(M68000Core& c);              // CMP
void RegisterEor(M68000Core& c);              // EOR
void RegisterJumps(M68000Core& c);            // JSR, JMP
void RegisterClr(M68000Core& c);              // CLR
void RegisterCmpa(M68000Core& c);             // CMPA
void RegisterMoveq(M68000Core& c);            // MOVEQ
void RegisterQuick(M68000Core& c);            // ADDQ, SUBQ
void RegisterTst(M68000Core& c);              // TST
void RegisterImmediates(M68000Core& c);       // ORI, ANDI, SUBI, ADDI, EORI
void RegisterCmpi(M68000Core& c);             // CMPI
void RegisterSrImmediates(M68000Core& c);     // ORI/ANDI/EORI to CCR and SR
void RegisterDynamicBits(M68000Core& c);      // BTST/BCHG/BCLR/BSET Dn,<ea>
void RegisterStaticBits(M68000Core& c);       // BTST/BCHG/BCLR/BSET #n,<ea>
void RegisterMovep(M68000Core& c);            // MOVEP
void RegisterMoves(M68000Core& c);            // MOVES
void RegisterMoveByte(M68000Core& c);         // MOVE.B
void RegisterMoveWord(M68000Core& c);         // MOVE.W, MOVEA.W
void RegisterMoveLong(M68000Core& c);         // MOVE.L, MOVEA.L
void RegisterSrMoves(M68000Core& c);          // MOVE to SR, MOVE from SR
void RegisterLea(M68000Core& c);              // LEA
void RegisterShortBranches(M68000Core& c);    // Bcc/BRA/BSR.S
void RegisterWordBranches(M68000Core& c);     // Bcc/BRA/BSR.W
void RegisterScc(M68000Core& c);              // Scc
void RegisterDbcc(M68000Core& c);             // DBcc
void RegisterShifts(M68000Core& c);           // line 0xE
void RegisterPea(M68000Core& c);              // PEA
void RegisterControl(M68000Core& c);          // 0x4E70-0x4E77
void RegisterSwapExt(M68000Core& c);          // SWAP, EXT
void RegisterMulDiv(M68000Core& c);           // MULU, MULS, DIVU, DIVS
void RegisterMovem(M68000Core& c);            // MOVEM
void RegisterLinkUnlk(M68000Core& c);         // LINK, UNLK
void RegisterExg(M68000Core& c);              // EXG
void RegisterUspMoves(M68000Core& c);         // MOVE to/from USP
void RegisterMoveToCcr(M68000Core& c);        // MOVE to CCR
void RegisterAbcd(M68000Core& c);             // ABCD Dy,Dx
void RegisterAddx(M68000Core& c);             // ADDX Dy,Dx
void RegisterTrap(M68000Core& c);             // TRAP
void RegisterTas(M68000Core& c);              // TAS
void RegisterMoveWordD0ToAbsLong(M68000Core& c); // 0x33C0
void RegisterFastMoves(M68000Core& c);        // window-reporting moves

// The generic MOVE.B <ea>,Dn, reused by the sound-capture title hook.
void MoveByteToDn(M68000Core& c);
} // namespace m68k
