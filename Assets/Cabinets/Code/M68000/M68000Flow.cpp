// Program flow: Bcc, BRA, BSR, DBcc, Scc, JMP, JSR and TRAP.
//
// Every condition has its own handler in each family, so no handler decodes
// the condition field at run time.
#include "Assets/Cabinets/Code/M68000/M68000Core.h"
#include "Assets/Cabinets/Code/M68000/M68000Internal.h"

using namespace m68k;

namespace
{
inline void PushLong(M68000Core& c, uint32_t v)
{
    SP(c) -= 4;
    c.Store32(SP(c) & c.addressMask(), v);
}

// Bcc/BRA with an 8-bit displacement; BSR is condition 1.
template <int Cond> void BranchShort(M68000Core& c)
{
    uint32_t disp = SignExtend8(c.opcode);
    if constexpr (Cond == 1)
    {
        PushLong(c, c.pc);
        c.pc += disp;
    }
    else if (Condition<Cond>(c))
    {
        c.pc += disp;
        Charge(c, 6);
        if ((disp & 0x80000000u) && c.skipRepeatingLoops)
            c.LoopBranch();
    }
}

// Bcc/BRA/BSR with a 16-bit displacement relative to the extension word.
template <int Cond> void BranchWord(M68000Core& c)
{
    uint32_t base = c.pc;
    uint32_t disp = SignExtend16(c.FetchAt16(base));
    Charge(c, 2);
    if constexpr (Cond == 1)
    {
        PushLong(c, base + 2);
        c.pc = base + disp;
    }
    else if (Condition<Cond>(c))
        c.pc = base + disp;
    else
        c.pc = base + 2;
}

template <int Cond> void Dbcc(M68000Core& c)
{
    uint32_t base = c.pc;
    uint32_t disp = SignExtend16(FetchWord(c));
    Charge(c, 2);
    if (Condition<Cond>(c))
    {
        Charge(c, 6);
        return;
    }
    uint32_t& dn = D(c, SrcReg(c));
    uint32_t count = (dn - 1) & 0xFFFF;
    dn = (dn & 0xFFFF0000u) | count;
    if (count != 0xFFFF)
        c.pc = base + disp;
    else
        Charge(c, 6);
}

template <int Cond> void Scc(M68000Core& c)
{
    uint32_t v = Condition<Cond>(c) ? 0xFF : 0x00;
    if (SrcMode(c) == 0)
        StoreD<1>(c, SrcReg(c), v);
    else
        c.Store8(MaskedEa(c, SrcMode(c), SrcReg(c), 1), v);
}

void Jmp(M68000Core& c) { c.pc = c.EffectiveAddress(SrcMode(c), SrcReg(c), 4); }

void Jsr(M68000Core& c)
{
    uint32_t target = c.EffectiveAddress(SrcMode(c), SrcReg(c), 4);
    PushLong(c, c.pc);
    c.pc = target;
}

// JSR (xxx).L: the return address is known before the target is read.
void JsrAbsLong(M68000Core& c)
{
    PushLong(c, c.pc + 4);
    c.pc = c.FetchAt32(c.pc);
}

void Trap(M68000Core& c)
{
    c.PushExceptionFrame();
    c.sr |= 0x2000;
    c.pc = c.Load32(0x80 + 4 * (c.opcode & 0xF));
}
} // namespace

namespace m68k
{
void RegisterJumps(M68000Core& c)
{
    Pattern(c, Jsr, 0x4E80, 0xFFC0);
    Single(c, JsrAbsLong, 0x4EB9);
    Pattern(c, Jmp, 0x4EC0, 0xFFC0);
}

void RegisterShortBranches(M68000Core& c)
{
    ForEach<16>([&]<int Cond>() { Pattern(c, BranchShort<Cond>, 0x6000 + 0x100 * Cond, 0xFF00); });
}

void RegisterWordBranches(M68000Core& c)
{
    ForEach<16>([&]<int Cond>() { Single(c, BranchWord<Cond>, 0x6000 + 0x100 * Cond); });
}

void RegisterScc(M68000Core& c)
{
    // Every mode but 1, which belongs to DBcc.
    ForEach<16>([&]<int Cond>() { c.RegisterHandler(Scc<Cond>, 0x50C0 + 0x100 * Cond, 0xFFC0, 0x0008, 0x0038); });
}

void RegisterDbcc(M68000Core& c)
{
    ForEach<16>([&]<int Cond>() { Pattern(c, Dbcc<Cond>, 0x50C8 + 0x100 * Cond, 0xFFF8); });
}

void RegisterTrap(M68000Core& c) { Pattern(c, Trap, 0x4E40, 0xFFF0); }
} // namespace m68k
