// Operand access and flag arithmetic shared by the opcode methods of
// M6809Core. Private to this folder: only the core's own sources include it.
//
// Bus traffic follows the real processor's external behaviour where the
// boards can see it: every instruction byte is one Read8 at PC, 16-bit
// operands of the direct and extended modes are two Read8 calls (the second
// at address + 1 without wrapping), indexed 16-bit operands are one Read16,
// and stores, CLR, JMP and JSR in the direct and extended modes read their
// target before they write or jump.
#pragma once

#include "Assets/Cabinets/Code/M6809/M6809Core.h"

inline uint8_t M6809Core::Fetch8()
{
    uint8_t v = bus.Read8(PC);
    PC = static_cast<uint16_t>(PC + 1);
    return v;
}

inline uint16_t M6809Core::Fetch16()
{
    uint16_t hi = Fetch8();
    return static_cast<uint16_t>((hi << 8) | Fetch8());
}

template <M6809Core::Mode M> inline uint16_t M6809Core::Address()
{
    static_assert(M != Mode::Immediate, "immediate operands have no address");
    if constexpr (M == Mode::Direct)
        return static_cast<uint16_t>((DP << 8) | Fetch8());
    else if constexpr (M == Mode::Extended)
        return Fetch16();
    else
    {
        uint16_t ea;
        IndexedAddress(ea);
        return ea;
    }
}

template <M6809Core::Mode M> inline uint8_t M6809Core::Operand8()
{
    if constexpr (M == Mode::Immediate)
        return Fetch8();
    else
        return bus.Read8(Address<M>());
}

template <M6809Core::Mode M> inline uint16_t M6809Core::Operand16()
{
    if constexpr (M == Mode::Immediate)
        return Fetch16();
    else if constexpr (M == Mode::Indexed)
        return bus.Read16(Address<M>());
    else
    {
        // The low byte's address is not wrapped: 0xFFFF reads it at 0x10000.
        uint32_t ea = Address<M>();
        uint16_t hi = bus.Read8(ea);
        return static_cast<uint16_t>((hi << 8) | bus.Read8(ea + 1));
    }
}

// The read of the target that direct and extended stores, CLR, JMP and JSR
// make before they write or jump; the value is discarded.
template <M6809Core::Mode M> inline void M6809Core::DummyRead8(uint16_t address, int reads)
{
    if constexpr (M == Mode::Direct || M == Mode::Extended)
    {
        for (int i = 0; i < reads; ++i)
            bus.Read8(static_cast<uint32_t>(address) + i);
    }
}

template <M6809Core::Mode M> inline void M6809Core::Store8(uint8_t value)
{
    uint16_t ea = Address<M>();
    DummyRead8<M>(ea);
    Logic8(value);
    bus.Write8(ea, value);
}

// reg is read after the address is formed, so STX ,X++ stores the new X.
// STX and STY read both target bytes in the direct mode (directReads = 2).
template <M6809Core::Mode M> inline void M6809Core::Store16(const uint16_t& reg, int directReads)
{
    uint16_t ea = Address<M>();
    DummyRead8<M>(ea, M == Mode::Direct ? directReads : 1);
    uint16_t value = reg;
    Logic16(value);
    bus.Write16(ea, value);
}

template <M6809Core::Mode M, uint8_t (M6809Core::*Op)(uint8_t)> inline void M6809Core::Modify()
{
    uint16_t ea = Address<M>();
    uint8_t result = (this->*Op)(bus.Read8(ea));
    bus.Write8(ea, result);
}

inline void M6809Core::SetNZ8(uint8_t v)
{
    CC = static_cast<uint8_t>((CC & ~(kN | kZ)) | ((v & 0x80) ? kN : 0) | (v ? 0 : kZ));
}

inline void M6809Core::SetNZ16(uint16_t v)
{
    CC = static_cast<uint8_t>((CC & ~(kN | kZ)) | ((v & 0x8000) ? kN : 0) | (v ? 0 : kZ));
}

// Loads, stores, logic and TST: N and Z of the value, V cleared.
inline uint8_t M6809Core::Logic8(uint8_t v)
{
    SetNZ8(v);
    CC &= ~kV;
    return v;
}

inline uint16_t M6809Core::Logic16(uint16_t v)
{
    SetNZ16(v);
    CC &= ~kV;
    return v;
}

inline void M6809Core::Clear8()
{
    CC = static_cast<uint8_t>((CC & ~(kN | kV | kC)) | kZ);
}

// V is the carry into the top bit XOR the carry out of it, both read from the
// full-width result: bit 7 of a^m^r is the carry in, bit 8 of r the carry out.
inline uint8_t M6809Core::Add8(uint8_t a, uint8_t m, uint8_t carry)
{
    uint32_t r = static_cast<uint32_t>(a) + m + carry;
    uint32_t x = a ^ m ^ r;
    CC = static_cast<uint8_t>((CC & ~(kH | kV | kC)) | ((x & 0x10) ? kH : 0) | (((x ^ (r >> 1)) & 0x80) ? kV : 0) |
                              ((r & 0x100) ? kC : 0));
    SetNZ8(static_cast<uint8_t>(r));
    return static_cast<uint8_t>(r);
}

inline uint8_t M6809Core::Sub8(uint8_t a, uint8_t m, uint8_t borrow)
{
    uint32_t r = static_cast<uint32_t>(a) - m - borrow;
    uint32_t x = a ^ m ^ r;
    CC = static_cast<uint8_t>((CC & ~(kV | kC)) | (((x ^ (r >> 1)) & 0x80) ? kV : 0) | ((r & 0x100) ? kC : 0));
    SetNZ8(static_cast<uint8_t>(r));
    return static_cast<uint8_t>(r);
}

inline uint16_t M6809Core::Add16(uint16_t a, uint16_t m)
{
    uint32_t r = static_cast<uint32_t>(a) + m;
    uint32_t x = a ^ m ^ r;
    CC = static_cast<uint8_t>((CC & ~(kV | kC)) | (((x ^ (r >> 1)) & 0x8000) ? kV : 0) | ((r & 0x10000) ? kC : 0));
    SetNZ16(static_cast<uint16_t>(r));
    return static_cast<uint16_t>(r);
}

inline uint16_t M6809Core::Sub16(uint16_t a, uint16_t m)
{
    uint32_t r = static_cast<uint32_t>(a) - m;
    uint32_t x = a ^ m ^ r;
    CC = static_cast<uint8_t>((CC & ~(kV | kC)) | (((x ^ (r >> 1)) & 0x8000) ? kV : 0) | ((r & 0x10000) ? kC : 0));
    SetNZ16(static_cast<uint16_t>(r));
    return static_cast<uint16_t>(r);
}

inline uint8_t M6809Core::Neg8(uint8_t v)
{
    uint8_t r = static_cast<uint8_t>(-v);
    CC = static_cast<uint8_t>((CC & ~(kV | kC)) | (v == 0x80 ? kV : 0) | (v != 0 ? kC : 0));
    SetNZ8(r);
    return r;
}

inline uint8_t M6809Core::Com8(uint8_t v)
{
    uint8_t r = static_cast<uint8_t>(~v);
    CC = static_cast<uint8_t>((CC & ~kV) | kC);
    SetNZ8(r);
    return r;
}

inline uint8_t M6809Core::Lsr8(uint8_t v)
{
    uint8_t r = static_cast<uint8_t>(v >> 1);
    CC = static_cast<uint8_t>((CC & ~kC) | (v & 1));
    SetNZ8(r);
    return r;
}

inline uint8_t M6809Core::Ror8(uint8_t v)
{
    uint8_t r = static_cast<uint8_t>((v >> 1) | ((CC & kC) << 7));
    CC = static_cast<uint8_t>((CC & ~kC) | (v & 1));
    SetNZ8(r);
    return r;
}

inline uint8_t M6809Core::Asr8(uint8_t v)
{
    uint8_t r = static_cast<uint8_t>((v >> 1) | (v & 0x80));
    CC = static_cast<uint8_t>((CC & ~kC) | (v & 1));
    SetNZ8(r);
    return r;
}

inline uint8_t M6809Core::Asl8(uint8_t v)
{
    uint8_t r = static_cast<uint8_t>(v << 1);
    CC = static_cast<uint8_t>((CC & ~(kV | kC)) | ((v & 0x80) ? kC : 0) | (((v ^ (v << 1)) & 0x80) ? kV : 0));
    SetNZ8(r);
    return r;
}

inline uint8_t M6809Core::Rol8(uint8_t v)
{
    uint8_t r = static_cast<uint8_t>((v << 1) | (CC & kC));
    CC = static_cast<uint8_t>((CC & ~(kV | kC)) | ((v & 0x80) ? kC : 0) | (((v ^ (v << 1)) & 0x80) ? kV : 0));
    SetNZ8(r);
    return r;
}

inline uint8_t M6809Core::Dec8(uint8_t v)
{
    uint8_t r = static_cast<uint8_t>(v - 1);
    CC = static_cast<uint8_t>((CC & ~(kN | kZ | kV)) | decrementFlags[r]);
    return r;
}

inline uint8_t M6809Core::Inc8(uint8_t v)
{
    uint8_t r = static_cast<uint8_t>(v + 1);
    CC = static_cast<uint8_t>((CC & ~(kN | kZ | kV)) | incrementFlags[r]);
    return r;
}

inline void M6809Core::PushS16(uint16_t v)
{
    S = static_cast<uint16_t>(S - 2);
    bus.Write16(S, v);
}
