// Status-register, supervisor and control instructions: ORI/ANDI/EORI to CCR
// and SR, MOVE to and from SR, CCR and USP, MOVES, RESET, NOP, STOP, RTE, RTD,
// RTS, TRAPV, RTR, LINK, UNLK, MOVEM, PEA and TAS.
//
// No privilege is checked: every one of them runs the same in user state.
// RESET, TRAPV, RTR and TAS are reduced to no operation, STOP does not stop,
// and RTE pops the six-byte frame on the 68010 as on the 68000.
#include <initializer_list>

#include "Assets/Cabinets/Code/M68000/M68000Core.h"
#include "Assets/Cabinets/Code/M68000/M68000Internal.h"

using namespace m68k;

namespace
{
// The immediate forms change S and the mask without exchanging the stacks or
// taking interrupts the new mask allows; only MOVE to SR and RTE do that.
void OriToCcr(M68000Core& c)
{
    uint16_t s = c.ComposeSr();
    c.LoadSr(static_cast<uint16_t>(s | (FetchWord(c) & 0xFF)));
    Charge(c, 8);
}
void OriToSr(M68000Core& c)
{
    uint16_t s = c.ComposeSr();
    c.LoadSr(static_cast<uint16_t>(s | FetchWord(c)));
    Charge(c, 8);
}
void AndiToCcr(M68000Core& c)
{
    uint16_t s = c.ComposeSr();
    uint16_t i = FetchWord(c);
    c.LoadSr(static_cast<uint16_t>((s & 0xFF00) | (s & i & 0xFF)));
    Charge(c, 8);
}
void AndiToSr(M68000Core& c)
{
    uint16_t s = c.ComposeSr();
    c.LoadSr(static_cast<uint16_t>(s & FetchWord(c)));
    Charge(c, 8);
}
void EoriToCcr(M68000Core& c)
{
    uint16_t s = c.ComposeSr();
    c.LoadSr(static_cast<uint16_t>(s ^ (FetchWord(c) & 0xFF)));
    Charge(c, 8);
}
void EoriToSr(M68000Core& c)
{
    uint16_t s = c.ComposeSr();
    c.LoadSr(static_cast<uint16_t>(s ^ FetchWord(c)));
    Charge(c, 8);
}

void MoveToSr(M68000Core& c)
{
    uint16_t old = c.ComposeSr();
    uint16_t v = static_cast<uint16_t>(c.ReadEa16(SrcMode(c), SrcReg(c)));
    c.LoadSr(v);
    c.SwapStacks(old);
    Charge(c, 8);
    c.CheckInterrupts();
}

void MoveToCcr(M68000Core& c)
{
    uint32_t v = c.ReadEa16(SrcMode(c), SrcReg(c));
    uint16_t s = c.ComposeSr();
    c.LoadSr(static_cast<uint16_t>((s & 0xFF00) | (v & 0xFF)));
    Charge(c, 8);
}

void MoveFromSrToD(M68000Core& c) { StoreD<2>(c, SrcReg(c), c.ComposeSr()); }

void MoveFromSrToMemory(M68000Core& c)
{
    uint16_t s = c.ComposeSr();
    c.Store16(MaskedEa(c, SrcMode(c), SrcReg(c), 2), s);
}

void MoveToUsp(M68000Core& c)
{
    c.usp = A(c, SrcReg(c));
    Charge(c, 2);
}
void MoveFromUsp(M68000Core& c)
{
    A(c, SrcReg(c)) = c.usp;
    Charge(c, 2);
}

// MOVES (68010): accepted and ignored; no extension word is consumed.
void Moves(M68000Core&) {}

// RESET, NOP, TRAPV and RTR: nothing beyond the fetch.
void NoOperation(M68000Core&) {}

void Stop(M68000Core& c) { c.LoadSr(FetchWord(c)); }

void Rte(M68000Core& c)
{
    uint16_t old = c.ComposeSr();
    c.LoadSr(c.Load16(SP(c)));
    SP(c) += 2;
    c.pc = c.Load32(SP(c));
    SP(c) += 4;
    c.SwapStacks(old);
    Charge(c, 4);
    c.CheckInterrupts();
}

void Rtd(M68000Core& c)
{
    uint32_t disp = SignExtend16(FetchWord(c));
    c.pc = c.Load32(SP(c));
    SP(c) += 4 + disp;
}

void Rts(M68000Core& c)
{
    c.pc = c.Load32(SP(c));
    SP(c) += 4;
    Charge(c, 4);
}

void Link(M68000Core& c)
{
    uint32_t& an = A(c, SrcReg(c));
    uint32_t v = an;
    SP(c) -= 4;
    c.Store32(SP(c) & c.addressMask(), v);
    an = SP(c);
    SP(c) += SignExtend16(FetchWord(c));
}

void Unlk(M68000Core& c)
{
    uint32_t& an = A(c, SrcReg(c));
    SP(c) = an;
    uint32_t v = c.Load32(SP(c));
    SP(c) += 4;
    an = v;
}

// Registers to memory, control modes: mask bit 0 = D0 ... bit 15 = A7.
template <int S> void MovemToMemory(M68000Core& c)
{
    uint32_t mask = FetchWord(c);
    uint32_t address = MaskedEa(c, SrcMode(c), SrcReg(c), 4);
    for (int i = 0; i < 16; ++i)
    {
        if (!(mask & (1u << i)))
            continue;
        WriteBus<S>(c, address & c.addressMask(), c.regs[i]);
        address += S;
    }
}

// Registers to -(An): mask bit 0 = A7 ... bit 15 = D0, stored downwards. An
// itself is stored with its value from before the instruction.
template <int S> void MovemToPredecrement(M68000Core& c)
{
    uint32_t mask = FetchWord(c);
    uint32_t& an = A(c, SrcReg(c));
    uint32_t address = an;
    for (int i = 0; i < 16; ++i)
    {
        if (!(mask & (1u << i)))
            continue;
        address -= S;
        WriteBus<S>(c, address & c.addressMask(), c.regs[15 - i]);
    }
    an = address;
}

template <int S> inline uint32_t MovemLoad(M68000Core& c, uint32_t address)
{
    if constexpr (S == 2)
        return SignExtend16(c.Load16(address));
    else
        return c.Load32(address);
}

template <int S> void MovemToRegisters(M68000Core& c)
{
    uint32_t mask = FetchWord(c);
    Charge(c, 4);
    uint32_t address = c.EffectiveAddress(SrcMode(c), SrcReg(c), 4);
    for (int i = 0; i < 16; ++i)
    {
        if (!(mask & (1u << i)))
            continue;
        c.regs[i] = MovemLoad<S>(c, address);
        address += S;
    }
}

// (An)+ to registers: An ends at the final address even when it was loaded.
template <int S> void MovemFromPostincrement(M68000Core& c)
{
    uint32_t mask = FetchWord(c);
    Charge(c, 4);
    int reg = SrcReg(c);
    uint32_t address = A(c, reg);
    for (int i = 0; i < 16; ++i)
    {
        if (!(mask & (1u << i)))
            continue;
        c.regs[i] = MovemLoad<S>(c, address);
        address += S;
    }
    A(c, reg) = address;
}

void Pea(M68000Core& c)
{
    uint32_t a = c.EffectiveAddress(SrcMode(c), SrcReg(c), 4);
    SP(c) -= 4;
    c.Store32(SP(c) & c.addressMask(), a);
}

// TAS does nothing, but steps over the operand's extension words so that they
// are not run as instructions.
void Tas(M68000Core& c)
{
    int mode = SrcMode(c);
    if (mode == 5 || mode == 6 || (mode == 7 && SrcReg(c) == 0))
        c.pc += 2;
    else if (mode == 7 && SrcReg(c) == 1)
        c.pc += 4;
}
} // namespace

namespace m68k
{
void RegisterSrImmediates(M68000Core& c)
{
    Single(c, OriToCcr, 0x003C);
    Single(c, OriToSr, 0x007C);
    Single(c, AndiToCcr, 0x023C);
    Single(c, AndiToSr, 0x027C);
    Single(c, EoriToCcr, 0x0A3C);
    Single(c, EoriToSr, 0x0A7C);
}

void RegisterMoves(M68000Core& c) { Pattern(c, Moves, 0x0E00, 0xFF00); }

void RegisterSrMoves(M68000Core& c)
{
    Pattern(c, MoveToSr, 0x46C0, 0xFFC0);
    MemoryModes(c, MoveFromSrToMemory, 0x40C0, 0xFFC0);
    Pattern(c, MoveFromSrToD, 0x40C0, 0xFFF8);
}

void RegisterPea(M68000Core& c) { MemoryModes(c, Pea, 0x4840, 0xFFC0); }

void RegisterControl(M68000Core& c)
{
    Single(c, NoOperation, 0x4E70); // RESET
    Single(c, NoOperation, 0x4E71); // NOP
    Single(c, Stop, 0x4E72);
    Single(c, Rte, 0x4E73);
    Single(c, Rtd, 0x4E74);
    Single(c, Rts, 0x4E75);
    Single(c, NoOperation, 0x4E76); // TRAPV
    Single(c, NoOperation, 0x4E77); // RTR
}

void RegisterMovem(M68000Core& c)
{
    for (uint32_t base : {0x4890u, 0x48A8u, 0x48B0u, 0x48B8u})
        Pattern(c, MovemToMemory<2>, base, 0xFFF8);
    Pattern(c, MovemToPredecrement<2>, 0x48A0, 0xFFF8);
    for (uint32_t base : {0x48D0u, 0x48E8u, 0x48F0u, 0x48F8u})
        Pattern(c, MovemToMemory<4>, base, 0xFFF8);
    Pattern(c, MovemToPredecrement<4>, 0x48E0, 0xFFF8);
    for (uint32_t base : {0x4C90u, 0x4CA8u, 0x4CB0u, 0x4CB8u})
        Pattern(c, MovemToRegisters<2>, base, 0xFFF8);
    Pattern(c, MovemFromPostincrement<2>, 0x4C98, 0xFFF8);
    for (uint32_t base : {0x4CD0u, 0x4CE8u, 0x4CF0u, 0x4CF8u})
        Pattern(c, MovemToRegisters<4>, base, 0xFFF8);
    Pattern(c, MovemFromPostincrement<4>, 0x4CD8, 0xFFF8);
}

void RegisterLinkUnlk(M68000Core& c)
{
    Pattern(c, Link, 0x4E50, 0xFFF8);
    Pattern(c, Unlk, 0x4E58, 0xFFF8);
}

void RegisterUspMoves(M68000Core& c)
{
    Pattern(c, MoveToUsp, 0x4E60, 0xFFF8);
    Pattern(c, MoveFromUsp, 0x4E68, 0xFFF8);
}

void RegisterMoveToCcr(M68000Core& c) { Pattern(c, MoveToCcr, 0x44C0, 0xFFC0); }

void RegisterTas(M68000Core& c) { c.RegisterHandler(Tas, 0x4AC0, 0xFFC0, 0x4AFC, 0xFFFF); }
} // namespace m68k
