// Bit operations: BTST, BCHG, BCLR and BSET with the bit number in a data
// register or in an immediate word, on a data register (bit number modulo 32)
// or on a byte in memory (modulo 8). Only Z changes: it is set when the tested
// bit was 0.
#include "Assets/Cabinets/Code/M68000/M68000Core.h"
#include "Assets/Cabinets/Code/M68000/M68000Internal.h"

using namespace m68k;

namespace
{
enum BitOp
{
    kTest = 0,
    kChange = 1,
    kClear = 2,
    kSet = 3,
}; // the operation field, bits 7-6

constexpr int kRegisterCharge[4] = {2, 4, 6, 4};

template <int Op> inline uint32_t Modify(uint32_t value, uint32_t bitMask)
{
    if constexpr (Op == kChange)
        return value ^ bitMask;
    else if constexpr (Op == kClear)
        return value & ~bitMask;
    else
        return value | bitMask;
}

// The static forms read their bit-number word before anything else.
template <bool Static> inline uint32_t BitNumber(M68000Core& c)
{
    if constexpr (Static)
        return FetchWord(c);
    else
        return D(c, HighReg(c));
}

template <int Op, bool Static> void BitOnRegister(M68000Core& c)
{
    uint32_t bitMask = 1u << (BitNumber<Static>(c) & 31);
    uint32_t& dn = D(c, SrcReg(c));
    c.flagZ = (dn & bitMask) == 0;
    if constexpr (Op != kTest)
        dn = Modify<Op>(dn, bitMask);
    Charge(c, kRegisterCharge[Op]);
}

// The byte is written back even when it does not change.
template <int Op, bool Static> void BitOnMemory(M68000Core& c)
{
    uint32_t bitMask = 1u << (BitNumber<Static>(c) & 7);
    if constexpr (Op == kTest)
    {
        // BTST Dn,#data tests the low byte of the immediate word, which must be
        // consumed rather than run as the next instruction.
        if (SrcMode(c) == 7 && SrcReg(c) == 4)
        {
            c.flagZ = (FetchWord(c) & bitMask) == 0;
            return;
        }
    }
    uint32_t address = MaskedEa(c, SrcMode(c), SrcReg(c), 1);
    uint32_t value = c.Load8(address);
    c.flagZ = (value & bitMask) == 0;
    if constexpr (Op != kTest)
        c.Store8(address, Modify<Op>(value, bitMask));
}

template <bool Static> void RegisterBits(M68000Core& c, uint32_t base, uint32_t memoryMask, uint32_t registerMask)
{
    ForEach<4>([&]<int Op>() { MemoryModes(c, BitOnMemory<Op, Static>, base + 0x40 * Op, memoryMask); });
    ForEach<4>([&]<int Op>() { Pattern(c, BitOnRegister<Op, Static>, base + 0x40 * Op, registerMask); });
}
} // namespace

namespace m68k
{
void RegisterDynamicBits(M68000Core& c) { RegisterBits<false>(c, 0x0100, 0xF1C0, 0xF1F8); }

void RegisterStaticBits(M68000Core& c) { RegisterBits<true>(c, 0x0800, 0xFFC0, 0xFFF8); }
} // namespace m68k
