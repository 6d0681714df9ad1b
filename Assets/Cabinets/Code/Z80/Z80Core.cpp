// Z80Core: life cycle, the frame loop over a RunList, interrupt acceptance and
// the unprefixed instructions.
#include "Assets/Cabinets/Code/Z80/Z80Core.h"

#include <cstring>
#include <new>

#include "Assets/Cabinets/Code/Z80/Z80CoreInline.h"

Z80Core::Z80Core() = default;

// The image is released by Dispose, which every board calls first.
Z80Core::~Z80Core() = default;

bool Z80Core::Init(uint16_t boundary)
{
    writableBoundary = boundary;
    Dispose();
    memory = new (std::nothrow) uint8_t[0x10000];
    if (memory == nullptr)
        return false;
    std::memset(memory, 0, 0x10000);
    Reset();
    return true;
}

void Z80Core::Dispose()
{
    delete[] memory;
    memory = nullptr;
}

void Z80Core::Reset()
{
    PC = 0;
    IX = 0xFFFF;
    savedCycles = 0;
    for (int n = 0; n < 256; ++n)
    {
        int bits = 0;
        for (int b = n; b != 0; b >>= 1)
            bits += b & 1;
        parityTable[n] = (bits & 1) ? 0x00 : 0x04;
    }
}

void Z80Core::BeginRun()
{
    workA = A;
    workB = B;
    workC = C;
    workHL = HL;
    pcPointer = PC;
    flags.Split(F);
    instructionPc = PC;
    stateHeld = false;
    running = true;
}

void Z80Core::ServiceSliceEnd(uint16_t vector)
{
    bool enabled = (interruptEnable & 1) != 0;
    uint16_t target;
    switch (interruptMode)
    {
    case 0:
        if ((vector & 0xC7) != 0xC7 || !enabled)
            return;
        target = vector & 0x38;
        break;
    case 1:
        if (!enabled)
            return;
        target = 0x0038;
        break;
    case 2:
        if (vector == 0)
            return;
        target = ReadWord(vector);
        if (!enabled)
            return;
        break;
    default:
        return;
    }
    // Accepting costs no cycles and leaves interruptEnable to the program.
    RefreshCanonical();
    Push(pcPointer);
    pcPointer = target;
}

void Z80Core::Z80Execute(const RunList& list)
{
    BeginRun();
    cycleCount = savedCycles;
    runIndex = 0;
    while (runIndex < RunList::kCapacity)
    {
        int32_t slice = list.words[runIndex];
        if (slice == 0)
            break;
        ++runIndex;
        cycleCount = static_cast<int32_t>(static_cast<int64_t>(cycleCount) + slice);
        // The budget is tested only before an instruction; the last one of a
        // slice overshoots and the overshoot is charged to the next slice.
        if (cycleCount >= 0)
            ExecuteInstructions<true>();
        uint16_t vector = 0;
        if (runIndex < RunList::kCapacity)
            vector = static_cast<uint16_t>(list.words[runIndex]);
        ++runIndex;
        ServiceSliceEnd(vector);
    }
    RefreshCanonical();
    running = false;
    savedCycles = cycleCount;
}

int Z80Core::StepInstruction()
{
    BeginRun();
    cycleCount = 0;
    do
    {
        prefixFallback = false;
        ExecuteInstructions<false>();
    } while (prefixFallback);
    RefreshCanonical();
    running = false;
    return -cycleCount;
}

// Decimal adjust, with x the accumulator widened so the carry out shows.
void Z80Core::Daa()
{
    int a = workA;
    int x = a;
    bool n = (flags.halfNegBits & 0x02) != 0;
    bool h = (flags.halfNegBits & 0x10) != 0;
    bool c = CarrySet();
    bool lowAbove9 = (a & 0x0F) > 9;
    bool newH;
    if (n)
    {
        if (lowAbove9 || h)
            x -= 6;
        if (a > 0x99 || c)
            x -= 0x60;
        newH = h && (a & 0x0F) < 6;
        if (a > 0x99)
            flags.carryValue = 0x100;
    }
    else
    {
        if (lowAbove9 || h)
            x += 6;
        if (x > 0x9F || c)
            x += 0x60;
        newH = lowAbove9;
        if (x > 0xFF)
            flags.carryValue = 0x100;
    }
    workA = static_cast<uint8_t>(x);
    flags.parityValue = flags.signValue = workA;
    flags.zeroValue = workA;
    flags.halfNegBits = static_cast<uint8_t>((newH ? 0x10 : 0) | (n ? 0x02 : 0) | 0x01);
}

// Case generators: each case gets its operand codes as constants, so the
// register accessors fold away.
#define Z80_ROW8(M, base) M(base + 0) M(base + 1) M(base + 2) M(base + 3) M(base + 4) M(base + 5) M(base + 6) M(base + 7)
#define Z80_ROW64(M, base) \
    Z80_ROW8(M, base) Z80_ROW8(M, base + 8) Z80_ROW8(M, base + 16) Z80_ROW8(M, base + 24) \
    Z80_ROW8(M, base + 32) Z80_ROW8(M, base + 40) Z80_ROW8(M, base + 48) Z80_ROW8(M, base + 56)
#define Z80_EACH8(M) M(0) M(1) M(2) M(3) M(4) M(5) M(6) M(7)
#define Z80_EACH4(M) M(0) M(1) M(2) M(3)

template <bool kWholeSlice>
void Z80Core::ExecuteInstructions()
{
    // One loop around the dispatch, so an instruction costs no call. The
    // program counter and the cycle count live in locals, which the compiler
    // keeps in registers: the members are written at each instruction's
    // start (so a board operation sees the count as the instruction began,
    // as before) and around the prefixed groups, which work on the members.
    uint16_t pc = pcPointer;
    int32_t cycles = cycleCount;
    const auto fetchWord = [this, &pc]() {
        const uint16_t lo = memory[pc++];
        const uint16_t hi = memory[pc++];
        return static_cast<uint16_t>(lo | (hi << 8));
    };
    do
    {
        instructionPc = pc;
        stateHeld = false;
        cycleCount = cycles;
        uint8_t op = memory[pc++];
        switch (op)
        {
        case 0x00: // NOP
            cycles -= 4;
            break;

#define Z80_LD_RR_NN(p) \
        case 0x01 + ((p) << 4): SetPair(p, fetchWord()); cycles -= 10; break;
            Z80_EACH4(Z80_LD_RR_NN)
#define Z80_INC_RR(p) \
        case 0x03 + ((p) << 4): SetPair(p, static_cast<uint16_t>(GetPair(p) + 1)); cycles -= 6; break;
            Z80_EACH4(Z80_INC_RR)
#define Z80_DEC_RR(p) \
        case 0x0B + ((p) << 4): SetPair(p, static_cast<uint16_t>(GetPair(p) - 1)); cycles -= 6; break;
            Z80_EACH4(Z80_DEC_RR)
#define Z80_ADD_HL(p) \
        case 0x09 + ((p) << 4): workHL = Add16(workHL, GetPair(p)); cycles -= 11; break;
            Z80_EACH4(Z80_ADD_HL)
#define Z80_INC_R(r) \
        case 0x04 + ((r) << 3): \
            if ((r) == 6) \
                HoldState(); \
            SetReg(r, Inc8(GetReg(r))); \
            cycles -= (r) == 6 ? 11 : 4; \
            break;
            Z80_EACH8(Z80_INC_R)
#define Z80_DEC_R(r) \
        case 0x05 + ((r) << 3): \
            if ((r) == 6) \
                HoldState(); \
            SetReg(r, Dec8(GetReg(r))); \
            cycles -= (r) == 6 ? 11 : 4; \
            break;
            Z80_EACH8(Z80_DEC_R)
#define Z80_LD_R_N(r) \
        case 0x06 + ((r) << 3): SetReg(r, memory[pc++]); cycles -= (r) == 6 ? 10 : 7; break;
            Z80_EACH8(Z80_LD_R_N)

        case 0x02: // LD (BC),A
            WriteByte(GetPair(0), workA);
            cycles -= 7;
            break;
        case 0x12: // LD (DE),A
            WriteByte(GetPair(1), workA);
            cycles -= 7;
            break;
        case 0x0A: // LD A,(BC)
            workA = memory[GetPair(0)];
            cycles -= 7;
            break;
        case 0x1A: // LD A,(DE)
            workA = memory[GetPair(1)];
            cycles -= 7;
            break;
        case 0x22: // LD (nn),HL
            WriteWord(fetchWord(), workHL);
            cycles -= 16;
            break;
        case 0x2A: // LD HL,(nn)
            workHL = ReadWord(fetchWord());
            cycles -= 16;
            break;
        case 0x32: // LD (nn),A
            WriteByte(fetchWord(), workA);
            cycles -= 13;
            break;
        case 0x3A: // LD A,(nn)
            workA = memory[fetchWord()];
            cycles -= 13;
            break;

        case 0x07: // RLCA
        {
            int out = workA >> 7;
            workA = static_cast<uint8_t>((workA << 1) | out);
            flags.carryValue = out << 8;
            flags.halfNegBits &= 1;
            cycles -= 4;
            break;
        }
        case 0x0F: // RRCA
        {
            int out = workA & 1;
            workA = static_cast<uint8_t>((workA >> 1) | (out << 7));
            flags.carryValue = out << 8;
            flags.halfNegBits &= 1;
            cycles -= 4;
            break;
        }
        case 0x17: // RLA
        {
            int out = workA >> 7;
            workA = static_cast<uint8_t>((workA << 1) | (CarrySet() ? 1 : 0));
            flags.carryValue = out << 8;
            flags.halfNegBits &= 1;
            cycles -= 4;
            break;
        }
        case 0x1F: // RRA
        {
            int out = workA & 1;
            workA = static_cast<uint8_t>((workA >> 1) | (CarrySet() ? 0x80 : 0));
            flags.carryValue = out << 8;
            flags.halfNegBits &= 1;
            cycles -= 4;
            break;
        }

        case 0x08: // EX AF,AF'
        {
            uint8_t a = workA;
            workA = altA;
            altA = a;
            Z80Flags f = flags;
            flags = altFlags;
            altFlags = f;
            cycles -= 4;
            break;
        }

        case 0x10: // DJNZ e
        {
            int8_t e = static_cast<int8_t>(memory[pc++]);
            --workB;
            if (workB != 0)
            {
                pc = static_cast<uint16_t>(pc + e);
                cycles -= 13;
            }
            else
                cycles -= 8;
            break;
        }
        case 0x18: // JR e
        {
            int8_t e = static_cast<int8_t>(memory[pc++]);
            pc = static_cast<uint16_t>(pc + e);
            cycles -= 12;
            // A jump to itself repeats, reading and changing nothing, until
            // the budget is spent (interrupts come only at slice ends): the
            // turns left are charged at once, leaving the count where the
            // last turn would.
            if (kWholeSlice && e == -2 && cycles >= 0)
                cycles = cycles % 12 - 12;
            break;
        }
#define Z80_JR_CC(cc) \
        case 0x20 + ((cc) << 3): \
        { \
            int8_t e = static_cast<int8_t>(memory[pc++]); \
            if (Condition(cc)) \
            { \
                pc = static_cast<uint16_t>(pc + e); \
                cycles -= 12; \
            } \
            else \
                cycles -= 7; \
            break; \
        }
            Z80_EACH4(Z80_JR_CC)

        case 0x27: // DAA
            Daa();
            cycles -= 4;
            break;
        case 0x2F: // CPL
            workA = static_cast<uint8_t>(~workA);
            flags.halfNegBits = static_cast<uint8_t>((flags.halfNegBits & 1) | 0x12);
            cycles -= 4;
            break;
        case 0x37: // SCF
            flags.carryValue = 0x100;
            flags.halfNegBits &= 1;
            cycles -= 4;
            break;
        case 0x3F: // CCF: H takes the old carry
            flags.halfNegBits = static_cast<uint8_t>((((flags.carryValue >> 8) & 1) << 4) | (flags.halfNegBits & 1));
            flags.carryValue = ~flags.carryValue;
            cycles -= 4;
            break;

        // LD r,r'. 0x76 is not a halt here: it calls the routine at 0x0066, which
        // the programs keep where the published processor would wait.
#define Z80_LD_R_R(o) \
        case (o): \
            if ((o) == 0x76) \
            { \
                Push(pc); \
                pc = 0x0066; \
                cycles -= 11; \
            } \
            else \
            { \
                SetReg(((o) >> 3) & 7, GetReg((o) & 7)); \
                cycles -= ((((o) >> 3) & 7) == 6 || ((o) & 7) == 6) ? 7 : 4; \
            } \
            break;
            Z80_ROW64(Z80_LD_R_R, 0x40)

#define Z80_ALU_R(o) \
        case (o): Alu8(((o) >> 3) & 7, GetReg((o) & 7)); cycles -= ((o) & 7) == 6 ? 7 : 4; break;
            Z80_ROW64(Z80_ALU_R, 0x80)
#define Z80_ALU_N(k) \
        case 0xC6 + ((k) << 3): Alu8(k, memory[pc++]); cycles -= 7; break;
            Z80_EACH8(Z80_ALU_N)

#define Z80_RET_CC(cc) \
        case 0xC0 + ((cc) << 3): \
            if (Condition(cc)) \
            { \
                pc = Pop(); \
                cycles -= 11; \
            } \
            else \
                cycles -= 5; \
            break;
            Z80_EACH8(Z80_RET_CC)
#define Z80_JP_CC(cc) \
        case 0xC2 + ((cc) << 3): \
        { \
            uint16_t nn = fetchWord(); \
            if (Condition(cc)) \
                pc = nn; \
            cycles -= 10; \
            break; \
        }
            Z80_EACH8(Z80_JP_CC)
#define Z80_CALL_CC(cc) \
        case 0xC4 + ((cc) << 3): \
        { \
            uint16_t nn = fetchWord(); \
            if (Condition(cc)) \
            { \
                Push(pc); \
                pc = nn; \
                cycles -= 17; \
            } \
            else \
                cycles -= 10; \
            break; \
        }
            Z80_EACH8(Z80_CALL_CC)
#define Z80_RST(n) \
        case 0xC7 + ((n) << 3): Push(pc); pc = (n) << 3; cycles -= 11; break;
            Z80_EACH8(Z80_RST)

        case 0xC1: // POP BC
            SetPair(0, Pop());
            cycles -= 10;
            break;
        case 0xD1: // POP DE
            SetPair(1, Pop());
            cycles -= 10;
            break;
        case 0xE1: // POP HL
            workHL = Pop();
            cycles -= 10;
            break;
        case 0xF1: // POP AF: parityValue survives the split
        {
            uint16_t v = Pop();
            workA = static_cast<uint8_t>(v >> 8);
            flags.Split(static_cast<uint8_t>(v));
            cycles -= 10;
            break;
        }
        case 0xC5: // PUSH BC
            Push(GetPair(0));
            cycles -= 11;
            break;
        case 0xD5: // PUSH DE
            Push(GetPair(1));
            cycles -= 11;
            break;
        case 0xE5: // PUSH HL
            Push(workHL);
            cycles -= 11;
            break;
        case 0xF5: // PUSH AF
            Push(static_cast<uint16_t>((workA << 8) | flags.Compose(parityTable)));
            cycles -= 11;
            break;

        case 0xC3: // JP nn
            pc = fetchWord();
            cycles -= 10;
            break;
        case 0xC9: // RET
            pc = Pop();
            cycles -= 10;
            break;
        case 0xCD: // CALL nn
        {
            uint16_t nn = fetchWord();
            Push(pc);
            pc = nn;
            cycles -= 17;
            break;
        }
        case 0xD3: // OUT (n),A: the port is n alone
            WritePort(memory[pc++], workA);
            cycles -= 11;
            break;
        case 0xDB: // IN A,(n)
            workA = ReadPort(memory[pc++]);
            cycles -= 11;
            break;
        case 0xD9: // EXX
        {
            uint8_t t = workB;
            workB = altB;
            altB = t;
            t = workC;
            workC = altC;
            altC = t;
            t = D;
            D = altD;
            altD = t;
            t = E;
            E = altE;
            altE = t;
            uint16_t w = workHL;
            workHL = altHL;
            altHL = w;
            cycles -= 4;
            break;
        }
        case 0xE3: // EX (SP),HL: L is written first, then H
        {
            uint16_t v = ReadWord(SP);
            WriteWord(SP, workHL);
            workHL = v;
            cycles -= 19;
            break;
        }
        case 0xE9: // JP (HL)
            pc = workHL;
            cycles -= 4;
            break;
        case 0xEB: // EX DE,HL
        {
            uint16_t de = GetPair(1);
            SetPair(1, workHL);
            workHL = de;
            cycles -= 4;
            break;
        }
        case 0xF3: // DI
            interruptEnable &= static_cast<uint8_t>(~1);
            cycles -= 4;
            break;
        case 0xFB: // EI, at once
            interruptEnable |= 1;
            cycles -= 4;
            break;
        case 0xF9: // LD SP,HL
            SP = workHL;
            cycles -= 6;
            break;

        case 0xCB:
            pcPointer = pc;
            ExecuteCB();
            pc = pcPointer;
            cycles = cycleCount;
            break;
        case 0xED:
            pcPointer = pc;
            ExecuteED();
            pc = pcPointer;
            cycles = cycleCount;
            break;
        case 0xDD:
            pcPointer = pc;
            ExecuteIndexed(IX);
            pc = pcPointer;
            cycles = cycleCount;
            break;
        case 0xFD:
            pcPointer = pc;
            ExecuteIndexed(IY);
            pc = pcPointer;
            cycles = cycleCount;
            break;
        }
    } while (kWholeSlice && cycles >= 0);
    pcPointer = pc;
    cycleCount = cycles;
}
