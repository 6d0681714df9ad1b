// Data movement: MOVE, MOVEA, MOVEQ, MOVEP, LEA, CLR, TST, and the MOVE fast
// paths that report reads from the board's window.
//
// Memory destinations are written without reading them first; the source is
// always evaluated before the destination address.
#include "Assets/Cabinets/Code/M68000/M68000Core.h"
#include "Assets/Cabinets/Code/M68000/M68000Internal.h"

using namespace m68k;

namespace
{
// The source's extension words come before the destination's in the instruction stream, so ReadEa
// has to run first; swapped, each operand would decode the other's words. In MOVE.W (A0)+,(A0)+
// the destination likewise starts from the A0 that the source has already stepped.
template <int S> void MoveToMemory(M68000Core& c)
{
    uint32_t v = ReadEa<S>(c, SrcMode(c), SrcReg(c));
    uint32_t address = MaskedEa(c, DstMode(c), HighReg(c), S);
    WriteBus<S>(c, address, v);
    SetLogic<S>(c, v);
}

template <int S> void MoveToD(M68000Core& c)
{
    uint32_t v = ReadEa<S>(c, SrcMode(c), SrcReg(c));
    StoreD<S>(c, HighReg(c), v);
    SetLogic<S>(c, v);
}

// Neither MOVEA form sets flags. The word form fills the whole register: 0x8000 is loaded as
// 0xFFFF8000.
void MoveaWord(M68000Core& c) { A(c, HighReg(c)) = SignExtend16(c.ReadEa16(SrcMode(c), SrcReg(c))); }
void MoveaLong(M68000Core& c) { A(c, HighReg(c)) = c.ReadEa32(SrcMode(c), SrcReg(c)); }

void Moveq(M68000Core& c)
{
    // The low opcode byte is the operand: 0x70FF loads D0 with 0xFFFFFFFF and sets N.
    uint32_t v = SignExtend8(c.opcode);
    D(c, HighReg(c)) = v;
    SetLogic<4>(c, v);
}

// Stores the computed address itself: no operand is read, no bus mask is applied here, and the
// flags keep their values.
void Lea(M68000Core& c) { A(c, HighReg(c)) = c.EffectiveAddress(SrcMode(c), SrcReg(c), 4); }

template <int S> void ClrMemory(M68000Core& c)
{
    WriteBus<S>(c, MaskedEa(c, SrcMode(c), SrcReg(c), S), 0);
    c.flagZ = 1;
    c.flagN = c.flagV = c.flagC = 0;
}

template <int S> void ClrD(M68000Core& c)
{
    StoreD<S>(c, SrcReg(c), 0);
    c.flagZ = 1;
    c.flagN = c.flagV = c.flagC = 0;
}

template <int S> void Tst(M68000Core& c) { SetLogic<S>(c, ReadEa<S>(c, SrcMode(c), SrcReg(c))); }

// MOVEP: bytes of Dn at every other address, most significant first.
void Movep(M68000Core& c)
{
    // Opcode bit 6 picks long over word and bit 7 picks register to memory. For a long Dn of
    // 0x12345678 the shifts are 24, 16, 8 and 0, which puts 0x12, 0x34, 0x56 and 0x78 at address,
    // +2, +4 and +6. No flags change.
    uint32_t address = A(c, SrcReg(c)) + SignExtend16(FetchWord(c));
    uint32_t& dn = D(c, HighReg(c));
    int count = (c.opcode & 0x40) ? 4 : 2;
    if (c.opcode & 0x80)
    {
        for (int i = 0; i < count; ++i)
        {
            int shift = 8 * (count - 1 - i);
            c.Store8((address + 2 * i) & c.addressMask(), (dn >> shift) & 0xFF);
        }
    }
    else
    {
        uint32_t v = 0;
        for (int i = 0; i < count; ++i)
            v = (v << 8) | c.Load8(address + 2 * i);
        // A word load yields at most 0xFFFF, so it can be merged under the untouched upper half of
        // Dn.
        dn = count == 4 ? v : (dn & 0xFFFF0000u) | v;
    }
}

// Reports an unmasked read address that lies in the 32 KB window.
inline void Report(M68000Core& c, uint32_t address)
{
    uint32_t base = c.windowBase();
    // Both ends are inclusive, and only the address passed in is tested, not the operand's other
    // bytes.
    if (address >= base && address <= base + 0x7FFF)
    {
        ++c.busEvents;
        c.WindowAccess(address);
    }
}

// MOVE.W (An),D0
void FastMoveWordIndirectToD0(M68000Core& c)
{
    uint32_t address = A(c, SrcReg(c));
    uint32_t v = c.Load16(address);
    StoreD<2>(c, 0, v);
    SetLogic<2>(c, v);
    // Runs last, so WindowAccess finds D0 and the flags already updated.
    Report(c, address);
}

// MOVE.B (A0),D0 and MOVE.B (A1),D0
void FastMoveByteIndirectToD0(M68000Core& c)
{
    uint32_t address = A(c, SrcReg(c));
    uint32_t v = c.Load8(address);
    StoreD<1>(c, 0, v);
    SetLogic<1>(c, v);
    Report(c, address);
}

// MOVE.W (A0),(A1): reports before its read.
void FastMoveWordA0ToA1(M68000Core& c)
{
    uint32_t from = A(c, 0);
    Report(c, from);
    uint32_t v = c.Load16(from);
    c.Store16(A(c, 1) & c.addressMask(), v);
    SetLogic<2>(c, v);
}

// MOVE.L (A0),Dn: each half of the long is tested against the window by itself.
void FastMoveLongA0ToD(M68000Core& c)
{
    uint32_t address = A(c, 0);
    uint32_t v = c.Load32(address);
    D(c, HighReg(c)) = v;
    SetLogic<4>(c, v);
    // A long at windowBase - 2 misses the first test and hits the second, giving one event; one
    // wholly inside gives two.
    Report(c, address);
    Report(c, address + 2);
}

// MOVE.W (xxx).L,Dn
void FastMoveWordAbsLongToD(M68000Core& c)
{
    uint32_t address = FetchLong(c);
    uint32_t v = c.Load16(address);
    StoreD<2>(c, HighReg(c), v);
    SetLogic<2>(c, v);
}

// MOVE.W (A1),(A2)
void FastMoveWordA1ToA2(M68000Core& c)
{
    uint32_t v = c.Load16(A(c, 1));
    c.Store16(A(c, 2) & c.addressMask(), v);
    SetLogic<2>(c, v);
}

// MOVE.W (d8,A0,Xn),D0
void FastMoveWordIndexedA0ToD0(M68000Core& c)
{
    uint32_t address = c.EffectiveAddress(6, 0, 2);
    uint32_t v = c.Load16(address);
    StoreD<2>(c, 0, v);
    SetLogic<2>(c, v);
}
} // namespace

namespace m68k
{
// Lets the title hook for MOVE.B (xxx).L,D7 run the template above, which has internal linkage.
void MoveByteToDn(M68000Core& c) { MoveToD<1>(c); }

void RegisterClr(M68000Core& c)
{
    MemoryModes(c, ClrMemory<1>, 0x4200, 0xFFC0);
    MemoryModes(c, ClrMemory<2>, 0x4240, 0xFFC0);
    MemoryModes(c, ClrMemory<4>, 0x4280, 0xFFC0);
    Pattern(c, ClrD<1>, 0x4200, 0xFFF8);
    Pattern(c, ClrD<2>, 0x4240, 0xFFF8);
    Pattern(c, ClrD<4>, 0x4280, 0xFFF8);
}

void RegisterMoveq(M68000Core& c) { Pattern(c, Moveq, 0x7000, 0xF100); }

void RegisterTst(M68000Core& c)
{
    Pattern(c, Tst<1>, 0x4A00, 0xFFC0);
    Pattern(c, Tst<2>, 0x4A40, 0xFFC0);
    Pattern(c, Tst<4>, 0x4A80, 0xFFC0);
    Single(c, Tst<1>, 0x4A39);
}

// Bits 7 and 6 stay free in the mask, so all four forms share one handler, which tests them
// itself.
void RegisterMovep(M68000Core& c) { Pattern(c, Movep, 0x0108, 0xF138); }

void RegisterMoveByte(M68000Core& c)
{
    c.RegisterHandler(MoveToMemory<1>, 0x1000, 0xF000, 0x0000, 0x01C0);
    Pattern(c, MoveToD<1>, 0x1000, 0xF1C0);
}

void RegisterMoveWord(M68000Core& c)
{
    // The last two arguments shut out destinations whose bits 8-7 are zero, that is Dn and An,
    // which the two patterns below take.
    c.RegisterHandler(MoveToMemory<2>, 0x3000, 0xF000, 0x0000, 0x0180);
    Pattern(c, MoveToD<2>, 0x3000, 0xF1C0);
    Pattern(c, MoveaWord, 0x3040, 0xF1C0);
}

void RegisterMoveLong(M68000Core& c)
{
    c.RegisterHandler(MoveToMemory<4>, 0x2000, 0xF000, 0x0000, 0x0180);
    Pattern(c, MoveToD<4>, 0x2000, 0xF1C0);
    Pattern(c, MoveaLong, 0x2040, 0xF1C0);
}

void RegisterLea(M68000Core& c) { Pattern(c, Lea, 0x41C0, 0xF1C0); }

void RegisterMoveWordD0ToAbsLong(M68000Core& c) { Single(c, MoveToMemory<2>, 0x33C0); }

// Has to run after the general MOVE registrations, which cover these same opcodes and would
// otherwise overwrite the entries. Only the listed forms are taken: MOVE.W (A0),D1 is 0x3210 and
// stays with MoveToD<2>.
void RegisterFastMoves(M68000Core& c)
{
    Pattern(c, FastMoveLongA0ToD, 0x2010, 0xF1FF);
    Single(c, FastMoveByteIndirectToD0, 0x1010);
    Single(c, FastMoveByteIndirectToD0, 0x1011);
    Pattern(c, FastMoveWordAbsLongToD, 0x3039, 0xF1FF);
    Single(c, FastMoveWordA1ToA2, 0x3491);
    Single(c, FastMoveWordIndexedA0ToD0, 0x3030);
    Pattern(c, FastMoveWordIndirectToD0, 0x3010, 0xFFF8);
    Single(c, FastMoveWordA0ToA1, 0x3290);
}
} // namespace m68k
