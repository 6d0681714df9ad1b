// Shifts and rotates of opcode line 0xE: ASL, ASR, LSL, LSR, ROL, ROR, ROXL
// and ROXR on a data register (byte, word, long; immediate count 1-8 or a
// register count modulo 64) and on a word in memory (by one bit).
//
// Every result is computed in one step for any count 0-63. Operands are held
// in 64 bits, so no host shift ever reaches the width of its operand.
#include "Assets/Cabinets/Code/M68000/M68000Core.h"
#include "Assets/Cabinets/Code/M68000/M68000Internal.h"

using namespace m68k;

namespace
{
enum ShiftOp
{
    kArithmetic = 0,
    kLogical = 1,
    kRotateExtend = 2,
    kRotate = 3,
}; // bits 4-3 of the register forms, bits 10-9 of the memory forms

// The immediate count field: 0 means 8.
constexpr uint32_t kImmediateCount[8] = {8, 1, 2, 3, 4, 5, 6, 7};

// Shifts the S-byte operand v by n (0-63) and sets X, N, Z, V, C.
template <int Op, bool Left, int S> inline uint32_t Shift(M68000Core& c, uint32_t v, uint32_t n)
{
    constexpr uint32_t bits = kBits<S>;
    constexpr uint64_t mask = kMask<S>;
    const uint64_t value = v & mask;
    uint64_t r;
    c.flagV = 0;
    if (n == 0)
    {
        c.flagC = Op == kRotateExtend ? c.flagX : 0;
        SetNZ<S>(c, static_cast<uint32_t>(value));
        return static_cast<uint32_t>(value);
    }
    if constexpr (Op == kArithmetic || Op == kLogical)
    {
        if constexpr (Left)
        {
            r = (value << n) & mask; // n <= 63, so the 64-bit shift is defined
            c.flagC = n <= bits ? static_cast<int32_t>((value >> (bits - n)) & 1) : 0;
            if constexpr (Op == kArithmetic)
            {
                // V: the most significant bit changed at some step, that is the
                // top n + 1 bits were not all equal (any set bit when n >= bits).
                if (n >= bits)
                    c.flagV = value != 0;
                else
                {
                    uint64_t top = value >> (bits - 1 - n);
                    uint64_t ones = (uint64_t{1} << (n + 1)) - 1;
                    c.flagV = top != 0 && top != ones;
                }
            }
        }
        else if constexpr (Op == kArithmetic)
        {
            bool negative = (value >> (bits - 1)) & 1;
            if (n >= bits)
            {
                r = negative ? mask : 0;
                c.flagC = negative;
            }
            else
            {
                uint64_t extended = negative ? (value | ~mask) : value;
                r = (extended >> n) & mask;
                c.flagC = static_cast<int32_t>((value >> (n - 1)) & 1);
            }
        }
        else
        {
            r = n >= bits ? 0 : value >> n;
            c.flagC = n <= bits ? static_cast<int32_t>((value >> (n - 1)) & 1) : 0;
        }
        c.flagX = c.flagC;
    }
    else if constexpr (Op == kRotate)
    {
        uint32_t k = n % bits;
        if (k == 0)
            r = value;
        else if constexpr (Left)
            r = ((value << k) | (value >> (bits - k))) & mask;
        else
            r = ((value >> k) | (value << (bits - k))) & mask;
        c.flagC = Left ? static_cast<int32_t>(r & 1) : static_cast<int32_t>((r >> (bits - 1)) & 1);
    }
    else
    {
        // Rotate the (bits + 1)-bit quantity X:operand.
        constexpr uint32_t width = bits + 1;
        constexpr uint64_t wideMask = (uint64_t{1} << width) - 1;
        uint64_t q = (static_cast<uint64_t>(c.flagX) << bits) | value;
        uint32_t k = n % width;
        if (k != 0)
        {
            if constexpr (Left)
                q = ((q << k) | (q >> (width - k))) & wideMask;
            else
                q = ((q >> k) | (q << (width - k))) & wideMask;
        }
        r = q & mask;
        c.flagX = c.flagC = static_cast<int32_t>((q >> bits) & 1);
    }
    SetNZ<S>(c, static_cast<uint32_t>(r));
    return static_cast<uint32_t>(r);
}

template <int Op, bool Left, int S, bool RegisterCount> void ShiftRegister(M68000Core& c)
{
    uint32_t field = HighReg(c);
    uint32_t n = RegisterCount ? (D(c, field) & 63) : kImmediateCount[field];
    Charge(c, static_cast<int>((S == 4 ? 4 : 2) + 2 * n));
    int reg = SrcReg(c);
    StoreD<S>(c, reg, Shift<Op, Left, S>(c, D(c, reg), n));
}

// One read and one write at the same masked address.
template <int Op, bool Left> void ShiftMemory(M68000Core& c)
{
    uint32_t address = MaskedEa(c, SrcMode(c), SrcReg(c), 2);
    uint32_t v = c.Load16(address);
    c.Store16(address, Shift<Op, Left, 2>(c, v, 1));
}

template <int S> constexpr uint32_t kSizeBits = S == 1 ? 0x00 : S == 2 ? 0x40 : 0x80;
} // namespace

namespace m68k
{
void RegisterShifts(M68000Core& c)
{
    ForEach<4>([&]<int Op>() {
        ForEach<2>([&]<int Dir>() {
            constexpr bool left = Dir == 1;
            auto sized = [&]<int S>() {
                uint32_t base = 0xE000 + Dir * 0x100 + kSizeBits<S> + Op * 0x08;
                Pattern(c, ShiftRegister<Op, left, S, false>, base, 0xF1F8);
                Pattern(c, ShiftRegister<Op, left, S, true>, base + 0x20, 0xF1F8);
            };
            sized.template operator()<1>();
            sized.template operator()<2>();
            sized.template operator()<4>();
            Pattern(c, ShiftMemory<Op, left>, 0xE0C0 + Op * 0x200 + Dir * 0x100, 0xFFC0);
        });
    });
}
} // namespace m68k
