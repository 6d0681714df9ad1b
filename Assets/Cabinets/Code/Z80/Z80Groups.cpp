// Z80Core: the prefixed groups (CB, ED, and DD/FD with their ED and CB forms).
#include "Assets/Cabinets/Code/Z80/Z80Core.h"
#include "Assets/Cabinets/Code/Z80/Z80CoreInline.h"

// ---------------------------------------------------------------------------
// CB group: rotates, shifts and bit operations on r or (HL). Every code is
// defined, SLL (0x30-0x37) included. A write to (HL) goes through WriteByte,
// so the board sees it even below the writable boundary.

void Z80Core::ExecuteCB()
{
    ExecuteCBOperation(Fetch());
}

// One CB operation with its fields as constants, so the register accessors and
// the shift select fold away.
template <int kOp>
inline void Z80Core::CBOperation()
{
    constexpr int x = kOp >> 6;
    constexpr int y = (kOp >> 3) & 7;
    constexpr int z = kOp & 7;
    uint8_t v = GetReg(z);
    if constexpr (z == 6 && x == 0)
        HoldState();
    if constexpr (x == 0)
        SetReg(z, Shift(y, v));
    else if constexpr (x == 1)
        BitTest(y, v);
    else if constexpr (x == 2)
        SetReg(z, static_cast<uint8_t>(v & ~(1 << y)));
    else
        SetReg(z, static_cast<uint8_t>(v | (1 << y)));
    if constexpr (z != 6)
        cycleCount -= 8;
    else
        cycleCount -= (x == 1) ? 12 : 15;
}

#define Z80_CB_CASE(o) \
    case (o): CBOperation<(o)>(); break;
#define Z80_CB_ROW8(b) \
    Z80_CB_CASE((b) + 0) Z80_CB_CASE((b) + 1) Z80_CB_CASE((b) + 2) Z80_CB_CASE((b) + 3) \
    Z80_CB_CASE((b) + 4) Z80_CB_CASE((b) + 5) Z80_CB_CASE((b) + 6) Z80_CB_CASE((b) + 7)
#define Z80_CB_ROW64(b) \
    Z80_CB_ROW8((b) + 0) Z80_CB_ROW8((b) + 8) Z80_CB_ROW8((b) + 16) Z80_CB_ROW8((b) + 24) \
    Z80_CB_ROW8((b) + 32) Z80_CB_ROW8((b) + 40) Z80_CB_ROW8((b) + 48) Z80_CB_ROW8((b) + 56)

void Z80Core::ExecuteCBOperation(uint8_t op)
{
    switch (op)
    {
        Z80_CB_ROW64(0)
        Z80_CB_ROW64(64)
        Z80_CB_ROW64(128)
        Z80_CB_ROW64(192)
    }
}

#undef Z80_CB_CASE
#undef Z80_CB_ROW8
#undef Z80_CB_ROW64

// ---------------------------------------------------------------------------
// ED group. Undefined second bytes consume both bytes and change nothing (the
// core has no mirrors of NEG, RETN or IM). They cost the 8 cycles hardware
// charges for such a pair: were they free, a run of them (memory full of 0xED)
// would never use up a slice's budget and Z80Execute would never return.

void Z80Core::ExecuteED()
{
    ExecuteEDOperation(Fetch());
}

// One transfer of LDI/LDD, CPI/CPD, INI/IND or OUTI/OUTD (bits 1-0 of the
// second byte select the kind, bit 3 the direction). Sets the flags the kind
// sets on every transfer; the block-move flags are set by the caller.
void Z80Core::BlockStep(uint8_t op)
{
    uint16_t step = (op & 0x08) ? 0xFFFF : 1;
    switch (op & 3)
    {
    case 0:
    {
        uint16_t de = GetPair(1);
        WriteByte(de, memory[workHL]);
        workHL = static_cast<uint16_t>(workHL + step);
        SetPair(1, static_cast<uint16_t>(de + step));
        SetPair(0, static_cast<uint16_t>(GetPair(0) - 1));
        break;
    }
    case 1:
    {
        uint8_t v = memory[workHL];
        int32_t r = workA - v;
        flags.signValue = static_cast<uint8_t>(r);
        flags.zeroValue = static_cast<uint16_t>(r & 0xFF);
        flags.halfNegBits = static_cast<uint8_t>(((workA ^ v ^ r) & 0x10) | 0x02);
        workHL = static_cast<uint16_t>(workHL + step);
        uint16_t bc = static_cast<uint16_t>(GetPair(0) - 1);
        SetPair(0, bc);
        flags.overflowValue = bc != 0 ? 128 : 0;
        break;
    }
    case 2:
        WriteByte(workHL, ReadPort(workC));
        workHL = static_cast<uint16_t>(workHL + step);
        --workB;
        flags.halfNegBits |= 0x02;
        flags.zeroValue = workB;
        break;
    default:
        // The byte goes out before B counts down; the port is C alone.
        WritePort(workC, memory[workHL]);
        workHL = static_cast<uint16_t>(workHL + step);
        --workB;
        flags.halfNegBits |= 0x02;
        flags.zeroValue = workB;
        break;
    }
}

void Z80Core::ExecuteEDOperation(uint8_t op)
{
    switch (op)
    {
#define Z80_IN_R_C(r) \
    case 0x40 + ((r) << 3): \
    { \
        uint8_t v = ReadPort(workC); \
        SetReg(r, v); \
        flags.halfNegBits = 0x01; \
        flags.parityValue = flags.signValue = v; \
        flags.zeroValue = v; \
        cycleCount -= 12; \
        break; \
    }
#define Z80_OUT_C_R(r) \
    case 0x41 + ((r) << 3): WritePort(workC, GetReg(r)); cycleCount -= 12; break;
        Z80_IN_R_C(0) Z80_IN_R_C(1) Z80_IN_R_C(2) Z80_IN_R_C(3) Z80_IN_R_C(4) Z80_IN_R_C(5) Z80_IN_R_C(7)
        Z80_OUT_C_R(0) Z80_OUT_C_R(1) Z80_OUT_C_R(2) Z80_OUT_C_R(3) Z80_OUT_C_R(4) Z80_OUT_C_R(5) Z80_OUT_C_R(7)

#define Z80_ED_PAIR(p) \
    case 0x42 + ((p) << 4): workHL = Sbc16(workHL, GetPair(p)); cycleCount -= 15; break; \
    case 0x4A + ((p) << 4): workHL = Adc16(workHL, GetPair(p)); cycleCount -= 15; break; \
    case 0x43 + ((p) << 4): WriteWord(FetchWord(), GetPair(p)); cycleCount -= 20; break; \
    case 0x4B + ((p) << 4): SetPair(p, ReadWord(FetchWord())); cycleCount -= 20; break;
        Z80_ED_PAIR(0) Z80_ED_PAIR(1) Z80_ED_PAIR(2) Z80_ED_PAIR(3)

    case 0x44: // NEG: 0 - A by the subtract rule
    {
        uint8_t v = workA;
        workA = 0;
        Sub8(v, 0, true);
        cycleCount -= 8;
        break;
    }
    case 0x45: // RETN
    case 0x4D: // RETI: interruptEnable stays as the program left it
        pcPointer = Pop();
        cycleCount -= 11;
        break;
    case 0x46:
        interruptMode = 0;
        cycleCount -= 8;
        break;
    case 0x56:
        interruptMode = 1;
        cycleCount -= 8;
        break;
    case 0x5E:
        interruptMode = 2;
        cycleCount -= 8;
        break;
    case 0x47: // LD I,A
        I = workA;
        cycleCount -= 9;
        break;
    case 0x4F: // LD R,A: only bit 7 is kept
        R = workA & 0x80;
        cycleCount -= 9;
        break;
    case 0x57: // LD A,I
    case 0x5F: // LD A,R: the low 7 bits follow the remaining cycle budget
    {
        uint8_t v = (op == 0x57) ? I : static_cast<uint8_t>(R | (cycleCount & 0x7F));
        workA = v;
        flags.halfNegBits = 0;
        flags.signValue = v;
        flags.zeroValue = v;
        flags.overflowValue = (interruptEnable & 1) << 7;
        cycleCount -= 9;
        break;
    }
    case 0x67: // RRD
    case 0x6F: // RLD
    {
        // The write comes before A changes, so the board sees A unchanged.
        uint8_t m = memory[workHL];
        uint8_t nm;
        uint8_t na;
        if (op == 0x67)
        {
            nm = static_cast<uint8_t>(((workA & 0x0F) << 4) | (m >> 4));
            na = static_cast<uint8_t>((workA & 0xF0) | (m & 0x0F));
        }
        else
        {
            nm = static_cast<uint8_t>((m << 4) | (workA & 0x0F));
            na = static_cast<uint8_t>((workA & 0xF0) | (m >> 4));
        }
        WriteByte(workHL, nm);
        workA = na;
        flags.halfNegBits = 0x01;
        flags.parityValue = flags.signValue = workA;
        flags.zeroValue = workA;
        cycleCount -= 18;
        break;
    }

    case 0xA0: // LDI
    case 0xA8: // LDD
        BlockStep(op);
        flags.halfNegBits = 0;
        flags.overflowValue = GetPair(0) != 0 ? 128 : 0;
        cycleCount -= 16;
        break;
    case 0xA1: // CPI
    case 0xA9: // CPD
    case 0xA2: // INI
    case 0xAA: // IND
    case 0xA3: // OUTI
    case 0xAB: // OUTD
        BlockStep(op);
        cycleCount -= 16;
        break;

    case 0xB0: // LDIR
    case 0xB1: // CPIR
    case 0xB2: // INIR
    case 0xB3: // OTIR
    case 0xB9: // CPDR
    case 0xBA: // INDR
    case 0xBB: // OTDR
        // The repeats loop inside this dispatch and test the budget between
        // transfers: when it runs out, PC goes back to the 0xED byte so the
        // instruction resumes there, and the slice ends at once (the loop of
        // Z80Execute sees the negative counter). The board sees the flags of
        // the instruction's start on every transfer.
        HoldState();
        for (;;)
        {
            BlockStep(op);
            bool done;
            switch (op & 3)
            {
            case 0: done = GetPair(0) == 0; break;
            case 1: done = GetPair(0) == 0 || flags.zeroValue == 0; break;
            default: done = workB == 0; break;
            }
            if (done)
                break;
            cycleCount -= 21;
            if (cycleCount < 0)
            {
                pcPointer = static_cast<uint16_t>(pcPointer - 2);
                return;
            }
        }
        if ((op & 3) == 0)
        {
            flags.halfNegBits = 0;
            flags.overflowValue = 0;
        }
        cycleCount -= 16;
        break;

    case 0xB8: // LDDR: the whole block in one step, never suspended
        HoldState();
        do
            BlockStep(op);
        while (GetPair(0) != 0);
        flags.halfNegBits = 0;
        flags.overflowValue = 0;
        cycleCount -= 16;
        break;

    default:
        cycleCount -= 8;
        break;
    }
}

// ---------------------------------------------------------------------------
// DD and FD: one implementation, with the index register as its parameter.
// A second byte without an indexed form is handed back to the fetch loop at no
// cost, so the unprefixed instruction runs unchanged and keeps its cycle count.
// A second byte that is itself DD or FD is handed back too, so in a run of
// prefixes only the last one counts, but each earlier prefix costs the 4 cycles
// hardware charges for it: were it free, memory full of 0xDD or 0xFD would
// never use up a slice's budget and Z80Execute would never return.

namespace
{
inline uint8_t High(uint16_t v) { return static_cast<uint8_t>(v >> 8); }
inline uint8_t Low(uint16_t v) { return static_cast<uint8_t>(v); }
inline void SetHigh(uint16_t& r, uint8_t v) { r = static_cast<uint16_t>((r & 0x00FF) | (v << 8)); }
inline void SetLow(uint16_t& r, uint8_t v) { r = static_cast<uint16_t>((r & 0xFF00) | v); }
} // namespace

void Z80Core::ExecuteIndexed(uint16_t& index)
{
    // Operand codes of the register forms: B C D E, then the index halves
    // where the plain instruction has H and L, and A.
    auto get = [&](int code) -> uint8_t {
        if (code == 4)
            return High(index);
        if (code == 5)
            return Low(index);
        return GetReg(code);
    };
    auto set = [&](int code, uint8_t v) {
        if (code == 4)
            SetHigh(index, v);
        else if (code == 5)
            SetLow(index, v);
        else
            SetReg(code, v);
    };
    auto displaced = [&]() { return static_cast<uint16_t>(index + static_cast<int8_t>(Fetch())); };

    uint8_t op = Fetch();
    switch (op)
    {
    case 0x09: index = Add16(index, GetPair(0)); cycleCount -= 15; break;
    case 0x19: index = Add16(index, GetPair(1)); cycleCount -= 15; break;
    case 0x29: index = Add16(index, index); cycleCount -= 15; break;
    case 0x39: index = Add16(index, SP); cycleCount -= 15; break;
    case 0x21: index = FetchWord(); cycleCount -= 14; break;
    case 0x22: WriteWord(FetchWord(), index); cycleCount -= 20; break;
    case 0x2A: index = ReadWord(FetchWord()); cycleCount -= 20; break;
    case 0x23: ++index; cycleCount -= 10; break;
    case 0x2B: --index; cycleCount -= 10; break;
    case 0x24: SetHigh(index, Inc8(High(index))); cycleCount -= 8; break;
    case 0x25: SetHigh(index, Dec8(High(index))); cycleCount -= 8; break;
    case 0x2C: SetLow(index, Inc8(Low(index))); cycleCount -= 8; break;
    case 0x2D: SetLow(index, Dec8(Low(index))); cycleCount -= 8; break;
    case 0x26: SetHigh(index, Fetch()); cycleCount -= 11; break;
    case 0x2E: SetLow(index, Fetch()); cycleCount -= 11; break;
    case 0x34:
    {
        uint16_t a = displaced();
        HoldState();
        WriteByte(a, Inc8(memory[a]));
        cycleCount -= 23;
        break;
    }
    case 0x35:
    {
        uint16_t a = displaced();
        HoldState();
        WriteByte(a, Dec8(memory[a]));
        cycleCount -= 23;
        break;
    }
    case 0x36: // d comes before n
    {
        uint16_t a = displaced();
        WriteByte(a, Fetch());
        cycleCount -= 19;
        break;
    }

    // LD r,IXH / LD r,IXL / LD IXH,r / LD IXL,r
    case 0x44: case 0x4C: case 0x54: case 0x5C: case 0x7C:
    case 0x45: case 0x4D: case 0x55: case 0x5D: case 0x7D:
    case 0x60: case 0x61: case 0x62: case 0x63: case 0x64: case 0x65: case 0x67:
    case 0x68: case 0x69: case 0x6A: case 0x6B: case 0x6C: case 0x6D: case 0x6F:
        set((op >> 3) & 7, get(op & 7));
        cycleCount -= 8;
        break;

    // LD r,(IX+d) and LD (IX+d),r: here H and L are the halves of HL.
    case 0x46: case 0x4E: case 0x56: case 0x5E: case 0x66: case 0x6E: case 0x7E:
        SetReg((op >> 3) & 7, memory[displaced()]);
        cycleCount -= 19;
        break;
    case 0x70: case 0x71: case 0x72: case 0x73: case 0x74: case 0x75: case 0x77:
        WriteByte(displaced(), GetReg(op & 7));
        cycleCount -= 19;
        break;

    case 0x84: case 0x8C: case 0x94: case 0x9C: case 0xA4: case 0xAC: case 0xB4: case 0xBC:
        Alu8((op >> 3) & 7, High(index));
        cycleCount -= 8;
        break;
    case 0x85: case 0x8D: case 0x95: case 0x9D: case 0xA5: case 0xAD: case 0xB5: case 0xBD:
        Alu8((op >> 3) & 7, Low(index));
        cycleCount -= 8;
        break;
    case 0x86: case 0x8E: case 0x96: case 0x9E: case 0xA6: case 0xAE: case 0xB6: case 0xBE:
        Alu8((op >> 3) & 7, memory[displaced()]);
        cycleCount -= 19;
        break;

    case 0xE1: index = Pop(); cycleCount -= 14; break;
    case 0xE3: // EX (SP),IX: the register is loaded, then its old value written
    {
        uint16_t old = index;
        index = ReadWord(SP);
        WriteWord(SP, old);
        cycleCount -= 23;
        break;
    }
    case 0xE5: Push(index); cycleCount -= 15; break;
    case 0xE9: pcPointer = index; cycleCount -= 8; break;
    case 0xEB: // EX DE,IX; HL is left alone
    {
        uint16_t de = GetPair(1);
        SetPair(1, index);
        index = de;
        cycleCount -= 8;
        break;
    }
    case 0xF9: SP = index; cycleCount -= 10; break;

    case 0xCB: ExecuteIndexedCB(index); break;
    case 0xED: ExecuteIndexedED(index); break;

    case 0xDD:
    case 0xFD:
        // A prefix of its own: StepInstruction stops after it.
        pcPointer = static_cast<uint16_t>(pcPointer - 1);
        cycleCount -= 4;
        break;

    default:
        pcPointer = static_cast<uint16_t>(pcPointer - 1);
        prefixFallback = true;
        break;
    }
}

// Prefix, 0xED, third byte: fourteen forms use the index register in place of
// HL at 4 cycles more than the ED instruction; every other third byte is the
// ED instruction itself, on HL, at its own cost (8 for an undefined one).
void Z80Core::ExecuteIndexedED(uint16_t& index)
{
    auto pair = [&](int code) { return code == 2 ? index : GetPair(code); };
    uint8_t op = Fetch();
    switch (op)
    {
    case 0x42: case 0x52: case 0x62: case 0x72:
        index = Sbc16(index, pair((op >> 4) & 3));
        cycleCount -= 19;
        break;
    case 0x4A: case 0x5A: case 0x6A: case 0x7A:
        index = Adc16(index, pair((op >> 4) & 3));
        cycleCount -= 19;
        break;
    case 0x60:
    case 0x68:
    {
        uint8_t v = ReadPort(workC);
        if (op == 0x60)
            SetHigh(index, v);
        else
            SetLow(index, v);
        flags.halfNegBits = 0x01;
        flags.parityValue = flags.signValue = v;
        flags.zeroValue = v;
        cycleCount -= 16;
        break;
    }
    case 0x61: WritePort(workC, High(index)); cycleCount -= 16; break;
    case 0x69: WritePort(workC, Low(index)); cycleCount -= 16; break;
    case 0x63: WriteWord(FetchWord(), index); cycleCount -= 24; break;
    case 0x6B: index = ReadWord(FetchWord()); cycleCount -= 24; break;
    default: ExecuteEDOperation(op); break;
    }
}

// Prefix, 0xCB, d, op. Operand field 6 works on (IX+d); 4 and 5 on the index
// halves alone; the other fields are the plain CB instruction on B, C, D, E or
// A, with d dropped and no memory access.
void Z80Core::ExecuteIndexedCB(uint16_t& index)
{
    int8_t d = static_cast<int8_t>(Fetch());
    uint8_t op = Fetch();
    int x = op >> 6;
    int y = (op >> 3) & 7;
    int z = op & 7;
    if (z == 6)
    {
        uint16_t a = static_cast<uint16_t>(index + d);
        uint8_t v = memory[a];
        if (x == 0)
            HoldState();
        switch (x)
        {
        case 0: WriteByte(a, Shift(y, v)); break;
        case 1: BitTest(y, v); break;
        case 2: WriteByte(a, static_cast<uint8_t>(v & ~(1 << y))); break;
        default: WriteByte(a, static_cast<uint8_t>(v | (1 << y))); break;
        }
        cycleCount -= (x == 1) ? 20 : 23;
    }
    else if (z == 4 || z == 5)
    {
        uint8_t v = (z == 4) ? High(index) : Low(index);
        uint8_t r = v;
        switch (x)
        {
        case 0: r = Shift(y, v); break;
        case 1: BitTest(y, v); break;
        case 2: r = static_cast<uint8_t>(v & ~(1 << y)); break;
        default: r = static_cast<uint8_t>(v | (1 << y)); break;
        }
        if (z == 4)
            SetHigh(index, r);
        else
            SetLow(index, r);
        cycleCount -= 12;
    }
    else
        ExecuteCBOperation(op);
}
