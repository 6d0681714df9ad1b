// Operand access by addressing mode: values for the three sizes and addresses.
//
// Extension words are read from pc through BusRead16/BusRead32, so the bus
// charges them; the two index modes charge 2 more. Mode 7 with register 5-7
// has no operand: the value and the address are 0 and nothing is consumed.
#include "Assets/Cabinets/Code/M68000/M68000Core.h"
#include "Assets/Cabinets/Code/M68000/M68000Internal.h"

using namespace m68k;

namespace
{
// Base + signed 8-bit displacement + index, from a brief extension word.
inline uint32_t Indexed(M68000Core& c, uint32_t base, uint32_t ext)
{
    uint32_t index = c.regs[ext >> 12];
    if (!(ext & 0x0800))
        index = SignExtend16(index);
    return base + SignExtend8(ext) + index;
}

// Step of (An)+ and -(An): the operand size, but 2 for bytes on A7 so the
// stack pointer stays even.
inline uint32_t Step(int reg, int size) { return (size == 1 && reg == 7) ? 2u : static_cast<uint32_t>(size); }
} // namespace

uint32_t M68000Core::EffectiveAddress(int mode, int reg, int size)
{
    switch (mode)
    {
    case 2:
        return regs[8 + reg];
    case 3:
    {
        uint32_t a = regs[8 + reg];
        regs[8 + reg] = a + Step(reg, size);
        return a;
    }
    case 4:
        regs[8 + reg] -= Step(reg, size);
        return regs[8 + reg];
    case 5:
    {
        uint32_t d = SignExtend16(FetchAt16(pc));
        pc += 2;
        return regs[8 + reg] + d;
    }
    case 6:
    {
        uint32_t ext = FetchAt16(pc);
        pc += 2;
        cycles -= 2;
        return Indexed(*this, regs[8 + reg], ext);
    }
    case 7:
        switch (reg)
        {
        case 0:
        {
            uint32_t a = SignExtend16(FetchAt16(pc));
            pc += 2;
            return a;
        }
        case 1:
        {
            uint32_t a = FetchAt32(pc);
            pc += 4;
            return a;
        }
        case 2:
        {
            uint32_t base = pc;
            uint32_t d = SignExtend16(FetchAt16(pc));
            pc += 2;
            return base + d;
        }
        case 3:
        {
            uint32_t base = pc;
            uint32_t ext = FetchAt16(pc);
            pc += 2;
            cycles -= 2;
            return Indexed(*this, base, ext);
        }
        default:
            return 0;
        }
    default:
        return 0;
    }
}

uint32_t M68000Core::ReadEa8(int mode, int reg)
{
    switch (mode)
    {
    case 0:
        return regs[reg] & 0xFF;
    case 1:
        return regs[8 + reg] & 0xFF;
    case 7:
        if (reg == 4)
        {
            // The whole extension word; callers use its low byte.
            uint32_t w = FetchAt16(pc);
            pc += 2;
            return w;
        }
        if (reg > 4)
            return 0;
        [[fallthrough]];
    default:
        return Load8(EffectiveAddress(mode, reg, 1));
    }
}

uint32_t M68000Core::ReadEa16(int mode, int reg)
{
    switch (mode)
    {
    case 0:
        return regs[reg] & 0xFFFF;
    case 1:
        return regs[8 + reg] & 0xFFFF;
    case 2:
        return Load16(regs[8 + reg]);
    case 3:
    {
        uint32_t a = regs[8 + reg];
        regs[8 + reg] = a + 2;
        return Load16(a);
    }
    case 7:
        if (reg == 4)
        {
            uint32_t w = FetchAt16(pc);
            pc += 2;
            return w;
        }
        if (reg > 4)
            return 0;
        [[fallthrough]];
    default:
        return Load16(EffectiveAddress(mode, reg, 2));
    }
}

uint32_t M68000Core::ReadEa32(int mode, int reg)
{
    switch (mode)
    {
    case 0:
        return regs[reg];
    case 1:
        return regs[8 + reg];
    case 2:
        return Load32(regs[8 + reg]);
    case 3:
    {
        uint32_t a = regs[8 + reg];
        regs[8 + reg] = a + 4;
        return Load32(a);
    }
    case 7:
        if (reg == 4)
        {
            uint32_t v = FetchAt32(pc);
            pc += 4;
            return v;
        }
        if (reg > 4)
            return 0;
        [[fallthrough]];
    default:
        return Load32(EffectiveAddress(mode, reg, 4));
    }
}
