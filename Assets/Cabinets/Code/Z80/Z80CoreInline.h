// Operand access and the flag rules of Z80Core, shared by the instruction
// groups. Private to the core's own sources.
#pragma once

#include "Assets/Cabinets/Code/Z80/Z80Core.h"

inline uint16_t Z80Core::FetchWord()
{
    uint16_t lo = Fetch();
    uint16_t hi = Fetch();
    return static_cast<uint16_t>(lo | (hi << 8));
}

// Both bytes wrap within the image: a word at 0xFFFF takes its high byte from 0.
inline uint16_t Z80Core::ReadWord(uint16_t address) const
{
    return static_cast<uint16_t>(memory[address] | (memory[static_cast<uint16_t>(address + 1)] << 8));
}

// Low byte first, at the lower address. Nothing the board sees changes
// between the two bytes, so the state is published once.
inline void Z80Core::WriteWord(uint16_t address, uint16_t value)
{
    PublishState();
    StoreByte(address, static_cast<uint8_t>(value));
    StoreByte(static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value >> 8));
}

inline void Z80Core::Push(uint16_t value)
{
    uint16_t s = static_cast<uint16_t>(SP - 2);
    WriteWord(s, value);
    SP = s;
}

inline uint16_t Z80Core::Pop()
{
    uint16_t v = ReadWord(SP);
    SP = static_cast<uint16_t>(SP + 2);
    return v;
}

inline uint8_t Z80Core::GetReg(int code)
{
    switch (code)
    {
    case 0: return workB;
    case 1: return workC;
    case 2: return D;
    case 3: return E;
    case 4: return static_cast<uint8_t>(workHL >> 8);
    case 5: return static_cast<uint8_t>(workHL);
    case 6: return memory[workHL];
    default: return workA;
    }
}

inline void Z80Core::SetReg(int code, uint8_t v)
{
    switch (code)
    {
    case 0: workB = v; break;
    case 1: workC = v; break;
    case 2: D = v; break;
    case 3: E = v; break;
    case 4: workHL = static_cast<uint16_t>((workHL & 0x00FF) | (v << 8)); break;
    case 5: workHL = static_cast<uint16_t>((workHL & 0xFF00) | v); break;
    case 6: WriteByte(workHL, v); break;
    default: workA = v; break;
    }
}

inline uint16_t Z80Core::GetPair(int code) const
{
    switch (code)
    {
    case 0: return static_cast<uint16_t>((workB << 8) | workC);
    case 1: return static_cast<uint16_t>((D << 8) | E);
    case 2: return workHL;
    default: return SP;
    }
}

inline void Z80Core::SetPair(int code, uint16_t v)
{
    switch (code)
    {
    case 0: workB = static_cast<uint8_t>(v >> 8); workC = static_cast<uint8_t>(v); break;
    case 1: D = static_cast<uint8_t>(v >> 8); E = static_cast<uint8_t>(v); break;
    case 2: workHL = v; break;
    default: SP = v; break;
    }
}

// Each test reads only the source it needs.
inline bool Z80Core::Condition(int code) const
{
    switch (code)
    {
    case 0: return flags.zeroValue != 0;
    case 1: return flags.zeroValue == 0;
    case 2: return !CarrySet();
    case 3: return CarrySet();
    case 4: return flags.ParityOverflow(parityTable) == 0;
    case 5: return flags.ParityOverflow(parityTable) != 0;
    case 6: return (flags.signValue & 0x80) == 0;
    default: return (flags.signValue & 0x80) != 0;
    }
}

// r = a + b (+ c); the exclusive or of operands and result carries the carry
// into bit 7 (and bit 4 for H) and the carry out in bit 8.
inline void Z80Core::Add8(uint8_t b, int carry)
{
    int32_t a = workA;
    int32_t r = a + b + carry;
    int32_t x = a ^ b ^ r;
    flags.overflowValue = x;
    flags.halfNegBits = static_cast<uint8_t>(x & 0x10);
    flags.carryValue = r;
    flags.signValue = static_cast<uint8_t>(r);
    flags.zeroValue = static_cast<uint16_t>(r & 0xFF);
    workA = static_cast<uint8_t>(r);
}

// r = a - b (- c) as a signed value; negative exactly when there is a borrow.
inline void Z80Core::Sub8(uint8_t b, int carry, bool store)
{
    int32_t a = workA;
    int32_t r = a - b - carry;
    int32_t x = a ^ b ^ r;
    flags.overflowValue = x;
    flags.halfNegBits = static_cast<uint8_t>((x & 0x10) | 0x02);
    flags.carryValue = r;
    flags.signValue = static_cast<uint8_t>(r);
    flags.zeroValue = static_cast<uint16_t>(r & 0xFF);
    if (store)
        workA = static_cast<uint8_t>(r);
}

inline void Z80Core::And8(uint8_t b)
{
    workA &= b;
    flags.parityValue = flags.signValue = workA;
    flags.zeroValue = workA;
    flags.carryValue = 0;
    flags.halfNegBits = 0x11;
}

inline void Z80Core::Xor8(uint8_t b)
{
    workA ^= b;
    flags.parityValue = flags.signValue = workA;
    flags.zeroValue = workA;
    flags.carryValue = 0;
    flags.halfNegBits = 0x01;
}

inline void Z80Core::Or8(uint8_t b)
{
    workA |= b;
    flags.parityValue = flags.signValue = workA;
    flags.zeroValue = workA;
    flags.carryValue = 0;
    flags.halfNegBits = 0x01;
}

inline void Z80Core::Alu8(int operation, uint8_t b)
{
    switch (operation)
    {
    case 0: Add8(b, 0); break;
    case 1: Add8(b, CarrySet() ? 1 : 0); break;
    case 2: Sub8(b, 0, true); break;
    case 3: Sub8(b, CarrySet() ? 1 : 0, true); break;
    case 4: And8(b); break;
    case 5: Xor8(b); break;
    case 6: Or8(b); break;
    default: Sub8(b, 0, false); break;
    }
}

inline uint8_t Z80Core::Inc8(uint8_t t)
{
    int32_t r = t + 1;
    int32_t x = t ^ r;
    flags.overflowValue = x;
    flags.halfNegBits = static_cast<uint8_t>(x & 0x10);
    flags.signValue = static_cast<uint8_t>(r);
    flags.zeroValue = static_cast<uint16_t>(r & 0xFF);
    return static_cast<uint8_t>(r);
}

inline uint8_t Z80Core::Dec8(uint8_t t)
{
    int32_t r = t - 1;
    int32_t x = t ^ r;
    flags.overflowValue = x;
    flags.halfNegBits = static_cast<uint8_t>((x & 0x10) | 0x02);
    flags.signValue = static_cast<uint8_t>(r);
    flags.zeroValue = static_cast<uint16_t>(r & 0xFF);
    return static_cast<uint8_t>(r);
}

// ADD HL,rr: H from the carry out of bit 11, C from bit 16; S, Z and P/V kept.
inline uint16_t Z80Core::Add16(uint16_t a, uint16_t b)
{
    int32_t r = a + b;
    flags.halfNegBits =
        static_cast<uint8_t>((((a >> 8) ^ (b >> 8) ^ (r >> 8)) & 0x10) | (flags.halfNegBits & 1));
    flags.carryValue = r >> 8;
    return static_cast<uint16_t>(r);
}

// ADC HL,rr and SBC HL,rr: the 8-bit rules applied to the high byte of the
// exclusive or, which holds the carries into and out of bit 15.
inline uint16_t Z80Core::Adc16(uint16_t h, uint16_t v)
{
    int32_t r = h + v + (CarrySet() ? 1 : 0);
    int32_t x = (h ^ v ^ r) >> 8;
    flags.overflowValue = x;
    flags.halfNegBits = static_cast<uint8_t>(x & 0x10);
    flags.carryValue = r >> 8;
    flags.signValue = static_cast<uint8_t>(r >> 8);
    flags.zeroValue = static_cast<uint16_t>(r);
    return static_cast<uint16_t>(r);
}

inline uint16_t Z80Core::Sbc16(uint16_t h, uint16_t v)
{
    int32_t r = h - v - (CarrySet() ? 1 : 0);
    int32_t x = (h ^ v ^ r) >> 8;
    flags.overflowValue = x;
    flags.halfNegBits = static_cast<uint8_t>((x & 0x10) | 0x02);
    flags.carryValue = r >> 8;
    flags.signValue = static_cast<uint8_t>(r >> 8);
    flags.zeroValue = static_cast<uint16_t>(r);
    return static_cast<uint16_t>(r);
}

// The rotates and shifts of the CB group: the bit shifted out goes to C, and
// S, Z and P/V (parity) come from the result.
inline uint8_t Z80Core::Shift(int operation, uint8_t v)
{
    int out;
    int r;
    int oldC = CarrySet() ? 1 : 0;
    switch (operation)
    {
    case 0: out = v >> 7; r = (v << 1) | out; break;          // RLC
    case 1: out = v & 1; r = (v >> 1) | (out << 7); break;    // RRC
    case 2: out = v >> 7; r = (v << 1) | oldC; break;         // RL
    case 3: out = v & 1; r = (v >> 1) | (oldC << 7); break;   // RR
    case 4: out = v >> 7; r = v << 1; break;                  // SLA
    case 5: out = v & 1; r = (v >> 1) | (v & 0x80); break;    // SRA
    case 6: out = v >> 7; r = (v << 1) | 1; break;            // SLL
    default: out = v & 1; r = v >> 1; break;                  // SRL
    }
    uint8_t result = static_cast<uint8_t>(r);
    flags.carryValue = out << 8;
    flags.halfNegBits = 0x01;
    flags.parityValue = flags.signValue = result;
    flags.zeroValue = result;
    return result;
}

// BIT: Z from the bit, H = 1, N = 0; S, P/V and C keep their values.
inline void Z80Core::BitTest(int bit, uint8_t v)
{
    flags.zeroValue = static_cast<uint16_t>(v & (1 << bit));
    flags.halfNegBits = static_cast<uint8_t>((flags.halfNegBits & 1) | 0x10);
}
