// Multiply, divide, decimal add and register exchange: MULU, MULS, DIVU, DIVS,
// ABCD Dy,Dx, EXG, SWAP, EXT.W and EXT.L.
//
// The multiplies and divides take a fixed number of cycles whatever their
// operands, and a zero divisor takes no exception: it changes nothing.
#include "Assets/Cabinets/Code/M68000/M68000Core.h"
#include "Assets/Cabinets/Code/M68000/M68000Internal.h"

using namespace m68k;

namespace
{
void Mulu(M68000Core& c)
{
    uint32_t s = c.ReadEa16(SrcMode(c), SrcReg(c));
    uint32_t& dn = D(c, HighReg(c));
    dn = s * (dn & 0xFFFF);
    SetLogic<4>(c, dn);
    Charge(c, 36);
}

void Muls(M68000Core& c)
{
    int32_t s = static_cast<int16_t>(c.ReadEa16(SrcMode(c), SrcReg(c)));
    uint32_t& dn = D(c, HighReg(c));
    dn = static_cast<uint32_t>(s * static_cast<int16_t>(dn & 0xFFFF));
    SetLogic<4>(c, dn);
    Charge(c, 38);
}

// On overflow V is set and C cleared, while Dn, N and Z keep their values.
void Divu(M68000Core& c)
{
    uint32_t s = c.ReadEa16(SrcMode(c), SrcReg(c));
    Charge(c, 104);
    if (s == 0)
        return;
    uint32_t& dn = D(c, HighReg(c));
    uint32_t q = dn / s;
    uint32_t r = dn % s;
    c.flagC = 0;
    if (q > 0xFFFF)
    {
        c.flagV = 1;
        return;
    }
    dn = (r << 16) | q;
    c.flagV = 0;
    c.flagN = (q & 0x8000) != 0;
    c.flagZ = q == 0;
}

// Computed in 64 bits, so no pair (0x80000000 / -1 included) can trap the host.
void Divs(M68000Core& c)
{
    int64_t s = static_cast<int16_t>(c.ReadEa16(SrcMode(c), SrcReg(c)));
    Charge(c, 118);
    if (s == 0)
        return;
    uint32_t& dn = D(c, HighReg(c));
    int64_t dividend = static_cast<int32_t>(dn);
    int64_t q = dividend / s; // truncates toward zero
    int64_t r = dividend % s; // takes the dividend's sign
    c.flagC = 0;
    if (q < -32768 || q > 32767)
    {
        c.flagV = 1;
        return;
    }
    uint32_t q16 = static_cast<uint32_t>(q) & 0xFFFF;
    dn = ((static_cast<uint32_t>(r) & 0xFFFF) << 16) | q16;
    c.flagV = 0;
    c.flagN = (q16 & 0x8000) != 0;
    c.flagZ = q16 == 0;
}

// Z is only ever cleared, so a chain of ABCDs leaves it set only while every
// byte is 0; N and V are left alone.
void Abcd(M68000Core& c)
{
    uint32_t& dx = D(c, HighReg(c));
    uint32_t a = dx & 0xFF, b = D(c, SrcReg(c)) & 0xFF;
    uint32_t x = static_cast<uint32_t>(c.flagX);
    uint32_t t = a + b + x;
    if ((a & 0x0F) + (b & 0x0F) + x >= 10)
        t += 6;
    if (t > 0x9F)
    {
        t -= 0xA0;
        c.flagC = c.flagX = 1;
    }
    else
    {
        c.flagC = c.flagX = 0;
    }
    t &= 0xFF;
    dx = (dx & 0xFFFFFF00u) | t;
    if (t != 0)
        c.flagZ = 0;
    Charge(c, 2);
}

inline void Exchange(M68000Core& c, int a, int b)
{
    uint32_t t = c.regs[a];
    c.regs[a] = c.regs[b];
    c.regs[b] = t;
    Charge(c, 2);
}
void ExgData(M68000Core& c) { Exchange(c, HighReg(c), SrcReg(c)); }
void ExgAddress(M68000Core& c) { Exchange(c, 8 + HighReg(c), 8 + SrcReg(c)); }
void ExgDataAddress(M68000Core& c) { Exchange(c, HighReg(c), 8 + SrcReg(c)); }

void Swap(M68000Core& c)
{
    uint32_t& dn = D(c, SrcReg(c));
    dn = (dn << 16) | (dn >> 16);
    SetLogic<4>(c, dn);
}

void ExtWord(M68000Core& c)
{
    uint32_t& dn = D(c, SrcReg(c));
    uint32_t v = SignExtend8(dn) & 0xFFFF;
    StoreD<2>(c, SrcReg(c), v);
    SetLogic<2>(c, v);
}

void ExtLong(M68000Core& c)
{
    uint32_t& dn = D(c, SrcReg(c));
    dn = SignExtend16(dn);
    SetLogic<4>(c, dn);
}
} // namespace

namespace m68k
{
void RegisterSwapExt(M68000Core& c)
{
    Pattern(c, Swap, 0x4840, 0xFFF8);
    Pattern(c, ExtWord, 0x4880, 0xFFF8);
    Pattern(c, ExtLong, 0x48C0, 0xFFF8);
}

void RegisterMulDiv(M68000Core& c)
{
    Pattern(c, Mulu, 0xC0C0, 0xF1C0);
    Pattern(c, Muls, 0xC1C0, 0xF1C0);
    Pattern(c, Divu, 0x80C0, 0xF1C0);
    Pattern(c, Divs, 0x81C0, 0xF1C0);
}

void RegisterExg(M68000Core& c)
{
    Pattern(c, ExgData, 0xC140, 0xF1F8);
    Pattern(c, ExgAddress, 0xC148, 0xF1F8);
    Pattern(c, ExgDataAddress, 0xC188, 0xF1F8);
}

void RegisterAbcd(M68000Core& c) { Pattern(c, Abcd, 0xC100, 0xF1F8); }
} // namespace m68k
