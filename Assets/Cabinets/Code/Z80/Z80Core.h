// Z80Core: the Z80 interpreter that the Z80 boards derive from.
//
// The core owns a flat 64 KB memory image, the register file and a lazily
// evaluated flag state. It runs one emulated frame per Z80Execute call over a
// RunList (time slices, each followed by an optional maskable interrupt).
// Everything that is not plain memory belongs to the board: the core reads
// memory directly, but hands every memory write and every port access to the
// board's PortIn, PortOut and MemoryWrite.
//
//   class MyBoard : public Z80Core { ...PortIn, PortOut, MemoryWrite... };
//   board.Init(0xE000);          // 64 KB of zeros, PC 0; false when out of memory
//   copy the ROM into board.memory;
//   board.Z80Execute(list);      // once per frame
//   board.Dispose();             // the destructor does not release memory
//
// Deliberate differences from the published processor: opcode 0x76 calls
// 0x0066 instead of halting, EI acts at once, interrupts are taken only at
// slice ends, R is not counted, flag bits 5 and 3 are always 0, and the
// prefixed groups keep their own documented departures (see the .cpp files).
#pragma once

#include <cstdint>

#include "Assets/Cabinets/Code/Common/RunList.h"

// One set of the six flag sources. While the core runs, F is not held as a
// byte: instructions store the values the flags derive from, and the byte is
// composed only when it is needed.
//   S   = bit 7 of signValue
//   Z   = zeroValue is 0
//   H,N = bits 4 and 1 of halfNegBits; bit 0 selects parity for P/V
//   P/V = parityTable[parityValue] when selected, else the overflow test on
//         overflowValue (bit 2 of (overflowValue + 128) >> 6)
//   C   = bit 8 of carryValue
struct Z80Flags
{
    uint8_t signValue = 0;
    uint8_t parityValue = 0;
    uint8_t halfNegBits = 0;
    uint16_t zeroValue = 0;
    int32_t carryValue = 0;
    int32_t overflowValue = 0;

    // P/V as 0x04 or 0.
    uint8_t ParityOverflow(const uint8_t* parityTable) const
    {
        if (halfNegBits & 1)
            return parityTable[parityValue];
        return static_cast<uint8_t>(((overflowValue + 128) >> 6) & 0x04);
    }

    uint8_t Compose(const uint8_t* parityTable) const
    {
        return static_cast<uint8_t>((signValue & 0x80) | (zeroValue == 0 ? 0x40 : 0) | (halfNegBits & 0x12) |
                                    ParityOverflow(parityTable) | ((carryValue >> 8) & 1));
    }

    // parityValue is left as it is; the parity selector is cleared.
    void Split(uint8_t f)
    {
        signValue = f;
        halfNegBits = f & 0x12;
        overflowValue = (f & 0x04) << 5;
        zeroValue = (f & 0x40) ? 0 : 1;
        carryValue = f << 8;
    }
};

class Z80Core
{
public:
    Z80Core();
    virtual ~Z80Core();

    Z80Core(const Z80Core&) = delete;
    Z80Core& operator=(const Z80Core&) = delete;

    // Stores the boundary, allocates and zeroes the 64 KB image and resets the
    // core (through the virtual table, so a board's Reset runs). A second call
    // releases the earlier image first. Returns false, with memory null, when
    // the image cannot be allocated.
    virtual bool Init(uint16_t boundary);
    // Releases the image. Nothing else is reset.
    virtual void Dispose();
    // PC 0, IX 0xFFFF, savedCycles 0, parity table filled; the rest is kept.
    virtual void Reset();
    // Runs one frame over the list.
    virtual void Z80Execute(const RunList& list);

    // The board's operations.
    virtual uint8_t PortIn(uint8_t port) = 0;
    virtual void PortOut(uint8_t port, uint8_t value) = 0;
    virtual void MemoryWrite(uint16_t address, uint8_t value) = 0;

    // Executes exactly one instruction (its DD or FD prefix included) from the
    // canonical registers with the cycle counter starting at 0, and no slice
    // end. Returns the cycles charged. A DD or FD followed by another of them
    // is a step of its own (4 cycles), as on hardware. A repeating block instruction that does
    // not finish ends the step with PC on its 0xED byte. For test runners.
    int StepInstruction();

    // Every program write: MemoryWrite first, always; then the store, only at
    // or above writableBoundary.
    void WriteByte(uint16_t address, uint8_t value)
    {
        PublishState();
        StoreByte(address, value);
    }
    uint8_t ReadPort(uint16_t port)
    {
        PublishState();
        return PortIn(static_cast<uint8_t>(port & 0xFF));
    }
    void WritePort(uint16_t port, uint8_t value)
    {
        PublishState();
        PortOut(static_cast<uint8_t>(port & 0xFF), value);
    }

    // The main flag set as a byte, and back.
    uint8_t ComposeFlags() const { return flags.Compose(parityTable); }
    void SplitFlags(uint8_t f) { flags.Split(f); }

    // Canonical state. A board may read and write these between calls, and
    // sees them as they stood at the start of the current instruction when one
    // of its operations is called from inside Z80Execute.
    uint8_t* memory = nullptr;
    uint16_t writableBoundary = 0;
    uint8_t interruptEnable = 0; // bit 0: maskable interrupts accepted (IFF1)
    uint8_t A = 0, F = 0, B = 0, C = 0, D = 0, E = 0;
    // The alternate set. altF is not used: the alternate flags live in altFlags.
    uint8_t altA = 0, altF = 0, altB = 0, altC = 0, altD = 0, altE = 0;
    uint16_t HL = 0, altHL = 0;
    uint16_t IX = 0, IY = 0, SP = 0, PC = 0;
    uint8_t I = 0; // loaded and read, never used for interrupts
    uint8_t R = 0; // only bit 7 is stored; see LD A,R
    Z80Flags altFlags;
    int32_t interruptMode = 0;
    uint8_t parityTable[256] = {};
    int32_t savedCycles = 0; // overshoot carried between calls (0 or negative)
    int32_t runIndex = 0;

    // Working state of the running call. Inside the instruction loop
    // cycleCount holds the count as the current instruction began.
    int32_t cycleCount = 0;
    uint8_t workA = 0, workB = 0, workC = 0;
    uint16_t workHL = 0;
    // The program counter while running, as a 16-bit index into memory, so
    // every fetch wraps within the image. The instruction loop keeps its own
    // copy and writes it here for the prefixed groups and when it returns.
    uint16_t pcPointer = 0;
    Z80Flags flags;

private:
    void BeginRun();
    // The canonical A, F, B, C, HL and PC are written only when a board
    // operation is called (PublishState) or the run ends (RefreshCanonical);
    // before every instruction only its address is kept (the instruction
    // loop does that itself). Every instruction calls the board before it
    // changes one of those registers or a flag, except those that hold the
    // state first (HoldState), so a board always sees the values of the
    // instruction's start.
    void RefreshCanonical()
    {
        instructionPc = pcPointer;
        stateHeld = false;
        A = workA;
        B = workB;
        C = workC;
        HL = workHL;
        PC = pcPointer;
        F = flags.Compose(parityTable);
    }
    // Inside a run, the canonical registers as they stood at the start of the
    // current instruction.
    void PublishState()
    {
        if (!running || stateHeld)
            return;
        A = workA;
        B = workB;
        C = workC;
        HL = workHL;
        PC = instructionPc;
        F = flags.Compose(parityTable);
    }
    // For the rest of the instruction, board operations see the state as it
    // stands now: called at the start of an instruction that changes
    // registers or flags before it writes memory or reaches a port, or
    // reaches the board more than once with changes between.
    void HoldState()
    {
        PublishState();
        stateHeld = true;
    }
    void ServiceSliceEnd(uint16_t vector);
    // Executes instructions from the current state: while the cycle budget
    // is not spent (kWholeSlice, called with the budget at 0 or more), or
    // exactly one.
    template <bool kWholeSlice>
    void ExecuteInstructions();

    // Prefixed groups.
    void ExecuteCB();
    void ExecuteCBOperation(uint8_t op);
    template <int kOp>
    void CBOperation();
    void ExecuteED();
    void ExecuteEDOperation(uint8_t op);
    void ExecuteIndexed(uint16_t& index);
    void ExecuteIndexedED(uint16_t& index);
    void ExecuteIndexedCB(uint16_t& index);

    // Operand access and flag rules shared by the groups (Z80CoreInline.h).
    uint8_t Fetch() { return memory[pcPointer++]; }
    // WriteByte after the state is published.
    void StoreByte(uint16_t address, uint8_t value)
    {
        MemoryWrite(address, value);
        if (address >= writableBoundary)
            memory[address] = value;
    }
    uint16_t FetchWord();
    uint16_t ReadWord(uint16_t address) const;
    void WriteWord(uint16_t address, uint16_t value);
    void Push(uint16_t value);
    uint16_t Pop();
    uint8_t GetReg(int code);          // B C D E H L (HL) A
    void SetReg(int code, uint8_t v);
    uint16_t GetPair(int code) const;   // BC DE HL SP
    void SetPair(int code, uint16_t v);
    bool Condition(int code) const;     // NZ Z NC C PO PE P M
    bool CarrySet() const { return (flags.carryValue & 0x100) != 0; }

    void Add8(uint8_t b, int carry);
    void Sub8(uint8_t b, int carry, bool store);
    void And8(uint8_t b);
    void Xor8(uint8_t b);
    void Or8(uint8_t b);
    void Alu8(int operation, uint8_t b); // ADD ADC SUB SBC AND XOR OR CP
    uint8_t Inc8(uint8_t t);
    uint8_t Dec8(uint8_t t);
    uint16_t Add16(uint16_t a, uint16_t b);
    uint16_t Adc16(uint16_t h, uint16_t v);
    uint16_t Sbc16(uint16_t h, uint16_t v);
    void Daa();
    uint8_t Shift(int operation, uint8_t v); // RLC RRC RL RR SLA SRA SLL SRL
    void BitTest(int bit, uint8_t v);
    void BlockStep(uint8_t op);              // one transfer of a block instruction

    // Set when a prefix hands its second byte back to the fetch loop, so
    // StepInstruction can run the instruction that follows.
    bool prefixFallback = false;
    // Set while Z80Execute or StepInstruction runs.
    bool running = false;
    bool stateHeld = false;
    // The address of the current instruction's first byte.
    uint16_t instructionPc = 0;
};
