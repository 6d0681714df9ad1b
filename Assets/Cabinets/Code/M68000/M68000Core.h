// M68000Core: the interpreting 68000-family processor of the two 68000 boards.
//
// A board derives its processor class from M68000Core, gives it a big-endian
// image of the address space and its 40-word memory-map block through Init,
// overrides the bus slots it needs, and then per time slice:
//
//   core.cycles = budget;        // cycles of this slice
//   core.Execute();              // runs until cycles < 0 and EndOfSlice says stop
//   used = budget - core.cycles; // the overshoot stays in cycles
//   core.RaiseInterrupt(level);  // autovectored levels 1-7, between or inside slices
//
// The image must be at least addressMask + 4 bytes long: a word or long access
// whose masked address lies in the last three bytes reads or writes past it.
//
// Programming model: D0-D7 and A0-A7 in regs (A7 the active stack pointer), a
// 16-bit status word whose condition codes live in five separate 0/1 words
// while instructions run, separate user and supervisor stack pointers and
// six-byte exception frames. The core takes only autovectored interrupts and
// TRAP #n: there is no address, bus, privilege, trace or illegal-instruction
// exception; odd word and long accesses are done byte by byte. Opcodes without
// an instruction reach a default handler that does nothing.
//
// Instructions are dispatched through a flat table of 65,536 handlers indexed
// by the whole opcode word. Everything runs on the caller's thread.
#pragma once

#include <cstdint>

#include "Assets/Cabinets/Code/M68000/SoundLatchStub.h"

class M68000Core;

// One instruction handler: works on the core's state, decoding its fields from
// core.opcode.
using M68000Handler = void (*)(M68000Core&);

class M68000Core
{
public:
    // Words of the memory-map block that the core reads.
    static constexpr int kMapWindowBase = 9;
    static constexpr int kMapRamFirst = 12;
    static constexpr int kMapRamLast = 13;
    static constexpr int kMapDirectWriteFrom = 27;
    static constexpr int kMapAddressMask = 38;
    static constexpr int kMapWords = 40;
    static constexpr int kTableSize = 65536;

    M68000Core();
    M68000Core(const M68000Core&) = delete;
    M68000Core& operator=(const M68000Core&) = delete;

    // Virtual slots, in this order; the boards override the ones they need.
    virtual ~M68000Core();
    // Called by the window-reporting MOVE handlers for reads inside the 32 KB
    // window at windowBase (unmasked address). Does nothing by default.
    virtual void WindowAccess(uint32_t address);
    virtual void SetLine(uint8_t state);
    // Reads mask the address with addressMask and charge 8, 4 and 4 cycles.
    virtual uint32_t BusRead32(uint32_t address);
    virtual uint16_t BusRead16(uint32_t address);
    virtual uint8_t BusRead8(uint32_t address);
    // A board hook; the core never calls it.
    virtual void CheckAddress(uint32_t address);
    // Asked for a write outside the writable windows; 1 lets the value be stored.
    virtual int BusWriteOther(uint32_t address, uint32_t value);
    // Writes take an already masked address and cost no cycles.
    virtual void BusWrite8(uint32_t address, uint32_t value);
    virtual void BusWrite16(uint32_t address, uint32_t value);
    virtual void BusWrite32(uint32_t address, uint32_t value);
    // Asked whenever cycles is below 0 after an instruction; 1 ends Execute.
    virtual int EndOfSlice();
    virtual void Reset();

    // Copies the memory-map block, keeps the image (not owned) and builds the
    // opcode table. Returns 1, or 0 when the table cannot be allocated (the
    // core then stays safe to destroy and Execute returns at once). A second
    // Init releases the earlier table first.
    int Init(const uint32_t* memoryMapBlock, uint8_t* image);

    // Runs at least one instruction, then until the slice ends.
    void Execute();
    // Execute for the next slice of a run in which nothing but the core has
    // touched memory or the core's state since the last Execute or Continue
    // returned (the caller only set cycles): a wait loop the core found
    // repeating in that slice is still known to repeat.
    void Continue();

    // The board's request for interrupt level 1-7 (others are ignored).
    void RaiseInterrupt(int level);
    // Takes the highest pending level that the mask now allows.
    void CheckInterrupts();
    void TakeInterrupt(int level);
    // Ends the slice after delay cycles so a board's EndOfSlice can raise level.
    void ScheduleInterrupt(int32_t delay, int32_t level);

    // Board writes of their own: mask, then the write slot.
    void Write8(uint32_t address, uint32_t value);
    void Write16(uint32_t address, uint32_t value);

    // Packs the five flags into sr and returns it.
    uint16_t ComposeSr();
    // Stores v in sr and sets the five flags from its low bits.
    void LoadSr(uint16_t v);
    // Exchanges the stack pointers after sr was replaced.
    void SwapStacks(uint16_t oldSr);
    // Exception entry shared by interrupts and traps: charge 44, switch to the
    // supervisor stack, push pc and the composed status word.
    void PushExceptionFrame();

    // Title number 3 installs the idle-loop skip and the sound-command capture.
    void ApplyTitleHooks(int titleNumber);

    // Operand access by addressing mode and register (see M68000Addressing.cpp).
    uint32_t ReadEa8(int mode, int reg);
    uint32_t ReadEa16(int mode, int reg);
    uint32_t ReadEa32(int mode, int reg);
    uint32_t EffectiveAddress(int mode, int reg, int size);

    // Stores handler in every entry o with (o & mask) == match and
    // (o & excludeMask) != excludeMatch.
    void RegisterHandler(M68000Handler handler, uint32_t match, uint32_t mask, uint32_t excludeMatch,
                         uint32_t excludeMask);

    uint32_t windowBase() const { return memoryMap[kMapWindowBase]; }
    uint32_t addressMask() const { return memoryMap[kMapAddressMask]; }

    uint32_t memoryMap[kMapWords] = {};
    uint32_t regs[16] = {}; // D0-D7, then A0-A7; A7 is the active stack pointer
    uint16_t sr = 0;
    int32_t flagC = 0, flagN = 0, flagV = 0, flagZ = 0, flagX = 0;
    uint32_t pc;
    int32_t cycles;
    uint8_t* memory;
    uint32_t usp, ssp;
    M68000Handler* opcodeTable;
    uint8_t pendingIrq[8] = {};
    int32_t savedCycles, deferredLevel;
    uint32_t opcode;
    uint32_t stackRegIndex;
    uint8_t lineState;
    int32_t frameCyclesLeft;
    uint32_t lastMusicCode;
    SoundLatchStub soundLatch;
    // Instruction and extension words at masked addresses below this one are
    // read straight from memory, at the cycles the bus slots charge (4 a
    // word, 8 a long), instead of through BusRead16 and BusRead32. A board
    // sets it only where its slots read plain memory; 0 sends every fetch
    // through the slots.
    uint32_t directFetchEnd = 0;
    // The same for the data reads of the instructions: every byte of the
    // access below directReadEnd is read from memory at 4 cycles (8 for a
    // long) without the read slots.
    uint32_t directReadEnd = 0;
    // Data writes whose every byte lies in [directWriteFrom, directWriteEnd)
    // are stored straight into memory without the write slots, which a board
    // allows only where its slots would store them as they are.
    uint32_t directWriteFrom = 0, directWriteEnd = 0;
    // With skipRepeatingLoops set, a backward branch that closes a loop whose
    // last pass read only plain memory, wrote nothing, had no other effect
    // and came back to the registers and status it started with takes the
    // cycles of the further passes that fit in the slice at once: the state
    // and the cycles are those the passes would have left. busEvents counts
    // everything that breaks such a pass (writes, reads through the slots,
    // exceptions, interrupt checks, board hooks). With it set, Continue also
    // remembers the last few slices that ran without any such event: a slice
    // that starts from the registers, status and cycles one of them started
    // from, with no event since, ends as that one ended without running. A
    // board sets it only where nothing but the core changes memory during a
    // run of slices and its EndOfSlice just ends the slice.
    bool skipRepeatingLoops = false;
    uint32_t busEvents = 0;
    // Called by the branches after a taken backward branch.
    void LoopBranch();

    // The instructions' bus accesses: plain memory where the board allows it
    // (above), the slots otherwise. Reads take the unmasked address, writes
    // the masked one, as the slots do.
    uint16_t FetchAt16(uint32_t address)
    {
        const uint32_t a = address & addressMask();
        if (a < directFetchEnd)
        {
            cycles -= 4;
            return static_cast<uint16_t>((memory[a] << 8) | memory[a + 1]);
        }
        ++busEvents;
        return BusRead16(address);
    }
    uint32_t FetchAt32(uint32_t address)
    {
        const uint32_t a = address & addressMask();
        if (a + 3 < directFetchEnd)
        {
            cycles -= 8;
            return LoadBe32(memory + a);
        }
        ++busEvents;
        return BusRead32(address);
    }
    uint32_t Load8(uint32_t address)
    {
        const uint32_t a = address & addressMask();
        if (a < directReadEnd)
        {
            cycles -= 4;
            return memory[a];
        }
        ++busEvents;
        return BusRead8(address);
    }
    uint32_t Load16(uint32_t address)
    {
        const uint32_t a = address & addressMask();
        if (a + 1 < directReadEnd)
        {
            cycles -= 4;
            return static_cast<uint32_t>((memory[a] << 8) | memory[a + 1]);
        }
        ++busEvents;
        return BusRead16(address);
    }
    uint32_t Load32(uint32_t address)
    {
        const uint32_t a = address & addressMask();
        if (a + 3 < directReadEnd)
        {
            cycles -= 8;
            return LoadBe32(memory + a);
        }
        ++busEvents;
        return BusRead32(address);
    }
    void Store8(uint32_t address, uint32_t value)
    {
        ++busEvents;
        if (address - directWriteFrom < directWriteEnd - directWriteFrom)
            memory[address] = static_cast<uint8_t>(value);
        else
            BusWrite8(address, value);
    }
    void Store16(uint32_t address, uint32_t value)
    {
        ++busEvents;
        if (address - directWriteFrom < directWriteEnd - directWriteFrom &&
            address + 1 - directWriteFrom < directWriteEnd - directWriteFrom)
        {
            memory[address] = static_cast<uint8_t>(value >> 8);
            memory[address + 1] = static_cast<uint8_t>(value);
        }
        else
            BusWrite16(address, value);
    }
    void Store32(uint32_t address, uint32_t value)
    {
        ++busEvents;
        if (address - directWriteFrom < directWriteEnd - directWriteFrom &&
            address + 3 - directWriteFrom < directWriteEnd - directWriteFrom)
        {
            memory[address] = static_cast<uint8_t>(value >> 24);
            memory[address + 1] = static_cast<uint8_t>(value >> 16);
            memory[address + 2] = static_cast<uint8_t>(value >> 8);
            memory[address + 3] = static_cast<uint8_t>(value);
        }
        else
            BusWrite32(address, value);
    }

private:
    void Run();

    // A slice as Continue remembers it: pc, cycles, D0-A7, the two stack
    // pointers, sr and the five flags when it started (and when it ended,
    // with the last opcode after them).
    static constexpr int kSliceWords = 26;
    static constexpr int kSlicesKept = 4;
    void SaveSlice(uint32_t* words) const;
    bool SliceStartsHere(const uint32_t* words) const;
    void LoadSlice(const uint32_t* words);
    uint32_t sliceStart[kSlicesKept][kSliceWords] = {};
    uint32_t sliceEnd[kSlicesKept][kSliceWords + 1] = {};
    int slicesKept = 0, nextSlice = 0;
    uint32_t sliceEvents = 0;

    // The loop LoopBranch watches: the branch target, busEvents and cycles
    // when it was last reached, and (stage 1) the state it was reached with.
    uint32_t loopPc = 1;
    uint32_t loopEvents = 0;
    int32_t loopMark = 0;
    int loopStage = 0;
    uint32_t loopRegs[16] = {};
    uint32_t loopUsp = 0, loopSsp = 0;
    uint16_t loopSr = 0;
    int32_t loopFlags[5] = {};

    static uint32_t LoadBe32(const uint8_t* p)
    {
        return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
               (static_cast<uint32_t>(p[2]) << 8) | p[3];
    }
};

// Allocates the core's table, fills it with the default handler and applies the
// instruction registrations in order. Returns false when allocation fails.
bool M68000BuildOpcodeTable(M68000Core& core);
