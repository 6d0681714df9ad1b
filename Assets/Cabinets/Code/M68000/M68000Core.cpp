// The 68000 core's state, bus slots, run loop, reset, interrupts and stacks.
#include "Assets/Cabinets/Code/M68000/M68000Core.h"

#include <cstring>
#include <new>

namespace
{
// Big-endian: bytes 00 FF 12 34 give 0x00FF1234. The casts come before the shifts because a first
// byte of 0x80 or more would otherwise reach an int's sign bit.
uint32_t Be32(const uint8_t* p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}
} // namespace

M68000Core::M68000Core()
    : pc(0), cycles(0), memory(nullptr), usp(0), ssp(0), opcodeTable(nullptr), savedCycles(0), deferredLevel(0),
      opcode(0), stackRegIndex(15), lineState(0), frameCyclesLeft(0), lastMusicCode(0)
{
}

M68000Core::~M68000Core()
{
    delete[] opcodeTable;
    opcodeTable = nullptr;
}

void M68000Core::WindowAccess(uint32_t) {}

void M68000Core::SetLine(uint8_t state) { lineState = state; }

uint32_t M68000Core::BusRead32(uint32_t address)
{
    address &= addressMask();
    cycles -= 8;
    return Be32(memory + address);
}

uint16_t M68000Core::BusRead16(uint32_t address)
{
    address &= addressMask();
    cycles -= 4;
    return static_cast<uint16_t>((memory[address] << 8) | memory[address + 1]);
}

uint8_t M68000Core::BusRead8(uint32_t address)
{
    address &= addressMask();
    cycles -= 4;
    return memory[address];
}

void M68000Core::CheckAddress(uint32_t) {}

// Answering 0 drops the write; on a 1 the write slot stores the value in memory itself.
int M68000Core::BusWriteOther(uint32_t, uint32_t) { return 0; }

namespace
{
// The store rule shared by the three write slots: the address is already masked.
inline bool Writable(M68000Core& c, uint32_t address, uint32_t value)
{
    // Only the first byte's address is tested, and BusWriteOther is asked only when both map
    // ranges miss. Unlike the read slots, the write slots charge no cycles.
    if (address >= c.memoryMap[M68000Core::kMapDirectWriteFrom])
        return true;
    if (address >= c.memoryMap[M68000Core::kMapRamFirst] && address <= c.memoryMap[M68000Core::kMapRamLast])
        return true;
    return c.BusWriteOther(address, value) == 1;
}
} // namespace

void M68000Core::BusWrite8(uint32_t address, uint32_t value)
{
    if (Writable(*this, address, value))
        memory[address] = static_cast<uint8_t>(value);
}

void M68000Core::BusWrite16(uint32_t address, uint32_t value)
{
    if (Writable(*this, address, value))
    {
        memory[address] = static_cast<uint8_t>(value >> 8);
        memory[address + 1] = static_cast<uint8_t>(value);
    }
}

void M68000Core::BusWrite32(uint32_t address, uint32_t value)
{
    if (Writable(*this, address, value))
    {
        memory[address] = static_cast<uint8_t>(value >> 24);
        memory[address + 1] = static_cast<uint8_t>(value >> 16);
        memory[address + 2] = static_cast<uint8_t>(value >> 8);
        memory[address + 3] = static_cast<uint8_t>(value);
    }
}

// On 1 Run returns; on another answer it goes on with the next instruction.
int M68000Core::EndOfSlice() { return 1; }

void M68000Core::Reset()
{
    std::memset(regs, 0, sizeof regs);
    std::memset(pendingIrq, 0, sizeof pendingIrq);
    // The reset vectors come straight from the image, not through the bus slots.
    if (memory)
    {
        pc = Be32(memory + 4);
        regs[15] = Be32(memory);
    }
    else
    {
        pc = 0;
    }
    cycles = -15;
    usp = ssp = regs[15];
    // Supervisor state with interrupt mask 7, so CheckInterrupts takes nothing until the mask is
    // lowered. The separate flags are set to agree with the low five bits.
    sr = 0xFFFF;
    flagC = flagN = flagV = flagZ = flagX = 1;
}

// The map is copied, but only the pointer to the image is kept, so the image must outlive its use
// here. Registers are not set: Reset reads its vectors from this image and so has to come after.
int M68000Core::Init(const uint32_t* memoryMapBlock, uint8_t* image)
{
    std::memcpy(memoryMap, memoryMapBlock, sizeof memoryMap);
    memory = image;
    lineState = 0;
    delete[] opcodeTable;
    opcodeTable = nullptr;
    return M68000BuildOpcodeTable(*this) ? 1 : 0;
}

void M68000Core::Execute()
{
    // Whatever was learnt of a loop may no longer hold.
    ++busEvents;
    Run();
}

// SliceStartsHere and LoadSlice use the same word layout, so the three change together. The opcode
// is left out because the next fetch replaces it; Continue stores it behind an end state for
// LoadSlice.
void M68000Core::SaveSlice(uint32_t* w) const
{
    w[0] = pc;
    w[1] = static_cast<uint32_t>(cycles);
    std::memcpy(w + 2, regs, sizeof regs);
    w[18] = usp;
    w[19] = ssp;
    w[20] = sr;
    w[21] = static_cast<uint32_t>(flagC);
    w[22] = static_cast<uint32_t>(flagN);
    w[23] = static_cast<uint32_t>(flagV);
    w[24] = static_cast<uint32_t>(flagZ);
    w[25] = static_cast<uint32_t>(flagX);
}

bool M68000Core::SliceStartsHere(const uint32_t* w) const
{
    return w[0] == pc && w[1] == static_cast<uint32_t>(cycles) && std::memcmp(w + 2, regs, sizeof regs) == 0 &&
           w[18] == usp && w[19] == ssp && w[20] == sr && w[21] == static_cast<uint32_t>(flagC) &&
           w[22] == static_cast<uint32_t>(flagN) && w[23] == static_cast<uint32_t>(flagV) &&
           w[24] == static_cast<uint32_t>(flagZ) && w[25] == static_cast<uint32_t>(flagX);
}

void M68000Core::LoadSlice(const uint32_t* w)
{
    pc = w[0];
    cycles = static_cast<int32_t>(w[1]);
    std::memcpy(regs, w + 2, sizeof regs);
    usp = w[18];
    ssp = w[19];
    sr = static_cast<uint16_t>(w[20]);
    flagC = static_cast<int32_t>(w[21]);
    flagN = static_cast<int32_t>(w[22]);
    flagV = static_cast<int32_t>(w[23]);
    flagZ = static_cast<int32_t>(w[24]);
    flagX = static_cast<int32_t>(w[25]);
    opcode = w[26];
}

// Runs one slice, or loads the end state of a kept slice that began with the same registers, flags
// and cycles. That shortcut relies on busEvents rising for whatever else can influence a slice.
void M68000Core::Continue()
{
    // loopMark was kept as the cycles spent since it: make it a mark in the
    // new slice's count again.
    loopMark += cycles;
    if (!skipRepeatingLoops || !opcodeTable)
    {
        Run();
        return;
    }
    if (busEvents != sliceEvents)
    {
        // Something happened: no remembered slice is known to repeat.
        slicesKept = 0;
        sliceEvents = busEvents;
    }
    for (int i = 0; i < slicesKept; ++i)
    {
        if (!SliceStartsHere(sliceStart[i]))
            continue;
        // Neither Run nor EndOfSlice is called for a slice taken this way.
        LoadSlice(sliceEnd[i]);
        // The loop being watched was not followed through this slice.
        loopPc = 1;
        return;
    }
    uint32_t* start = sliceStart[nextSlice];
    SaveSlice(start);
    Run();
    if (busEvents != sliceEvents)
        return;
    SaveSlice(sliceEnd[nextSlice]);
    sliceEnd[nextSlice][kSliceWords] = opcode;
    nextSlice = (nextSlice + 1) % kSlicesKept;
    if (slicesKept < kSlicesKept)
        ++slicesKept;
}

// The first arrival at a pc sets a mark, the second saves the registers and flags, and a later one
// that finds them unchanged, with no bus event between, skips whole passes. A loop that still
// changes a register just renews the saved state each time.
void M68000Core::LoopBranch()
{
    if (pc != loopPc || busEvents != loopEvents)
    {
        loopPc = pc;
        loopEvents = busEvents;
        loopMark = cycles;
        loopStage = 0;
        return;
    }
    const int32_t flags[5] = {flagC, flagN, flagV, flagZ, flagX};
    if (loopStage == 1 && sr == loopSr && usp == loopUsp && ssp == loopSsp &&
        std::memcmp(regs, loopRegs, sizeof regs) == 0 && std::memcmp(flags, loopFlags, sizeof flags) == 0)
    {
        // The pass since the mark repeats exactly; take every further pass
        // that ends with cycles still at 0 or more, as the run loop would.
        const int32_t pass = loopMark - cycles;
        // With 95 cycles left and a pass of 20, four passes are taken off and 15 remain; the fifth
        // would end below 0 and is run normally. The test on `pass` also keeps the division from a
        // zero divisor.
        if (pass > 0 && cycles >= pass)
            cycles -= (cycles / pass) * pass;
        loopMark = cycles;
        return;
    }
    std::memcpy(loopRegs, regs, sizeof regs);
    std::memcpy(loopFlags, flags, sizeof flags);
    loopSr = sr;
    loopUsp = usp;
    loopSsp = ssp;
    loopStage = 1;
    loopMark = cycles;
}

void M68000Core::Run()
{
    if (!opcodeTable)
        return;
    for (;;)
    {
        const uint32_t a = pc & addressMask();
        if (a < directFetchEnd)
        {
            cycles -= 4;
            opcode = static_cast<uint32_t>((memory[a] << 8) | memory[a + 1]);
        }
        else
        {
            // A fetch beyond the direct range goes through the bus slot and counts as an event, so
            // loops running there are not skipped.
            ++busEvents;
            opcode = BusRead16(pc);
        }
        // Advanced before the call, so the handler finds pc at its extension words.
        pc += 2;
        opcodeTable[opcode](*this);
        if (cycles >= 0)
            continue;
        if (EndOfSlice() == 1)
        {
            // Turns the mark into cycles spent: mark 100 and cycles -6 give 106. If Continue then
            // starts at 494, the mark becomes 600, still 106 ahead.
            loopMark -= cycles;
            return;
        }
    }
}

// The low five bits of sr go stale while the flags live in their own fields, so they are merged
// here. Each flag must be exactly 0 or 1: sr 0x2700 with C and Z set gives 0x2705.
uint16_t M68000Core::ComposeSr()
{
    sr = static_cast<uint16_t>((sr & 0xFFE0) | flagC | (flagV << 1) | (flagZ << 2) | (flagN << 3) | (flagX << 4));
    return sr;
}

void M68000Core::LoadSr(uint16_t v)
{
    sr = v;
    flagC = v & 1;
    flagV = (v >> 1) & 1;
    flagZ = (v >> 2) & 1;
    flagN = (v >> 3) & 1;
    flagX = (v >> 4) & 1;
}

// Expects sr to hold the new value already. Bit 0x2000 of the old one tells which saved pointer
// regs[15] belongs to; it is reloaded only when the state changes.
void M68000Core::SwapStacks(uint16_t oldSr)
{
    if (oldSr & 0x2000)
    {
        ssp = regs[15];
        if (!(sr & 0x2000))
            regs[15] = usp;
    }
    else
    {
        usp = regs[15];
        if (sr & 0x2000)
            regs[15] = ssp;
    }
}

// Leaves the supervisor bit in sr, ssp and the jump to a vector untouched. The status word ends up
// below the return address.
void M68000Core::PushExceptionFrame()
{
    ++busEvents;
    cycles -= 44;
    if (!(sr & 0x2000))
    {
        usp = regs[15];
        regs[15] = ssp;
    }
    regs[15] -= 4;
    BusWrite32(regs[15] & addressMask(), pc);
    regs[15] -= 2;
    BusWrite16(regs[15] & addressMask(), ComposeSr());
}

void M68000Core::TakeInterrupt(int level)
{
    ++busEvents;
    // A level not above the mask is only noted, for CheckInterrupts to find later.
    if (((sr >> 8) & 7) >= level)
    {
        pendingIrq[level] = 1;
        return;
    }
    // Charge, switch to the supervisor stack, clear the request, push the
    // frame, then raise the mask and fetch the autovector.
    cycles -= 44;
    if (!(sr & 0x2000))
    {
        usp = regs[15];
        regs[15] = ssp;
    }
    pendingIrq[level] = 0;
    regs[15] -= 4;
    BusWrite32(regs[15] & addressMask(), pc);
    regs[15] -= 2;
    BusWrite16(regs[15] & addressMask(), ComposeSr());
    // Comes after the push so that the frame holds the old mask. Level 4 from sr 0x0000 gives
    // 0x2400, and its vector is read from 0x70.
    sr = static_cast<uint16_t>((sr & 0xF8FF) | (level << 8) | 0x2000);
    pc = BusRead32(0x60 + 4 * static_cast<uint32_t>(level));
    ssp = regs[15];
}

void M68000Core::RaiseInterrupt(int level)
{
    // The level indexes pendingIrq and must fit the three mask bits.
    if (level < 1 || level > 7)
        return;
    TakeInterrupt(level);
}

void M68000Core::CheckInterrupts()
{
    ++busEvents;
    int mask = (sr >> 8) & 7;
    if (mask == 7)
        return;
    // Highest level first, and one per call.
    for (int level = 7; level > mask; --level)
    {
        if (!pendingIrq[level])
            continue;
        // Level 1 waits while the board's video frame still has cycles left.
        if (level == 1 && frameCyclesLeft >= 1)
            return;
        TakeInterrupt(level);
        return;
    }
}

// Run reaches EndOfSlice once the delay is used up instead of the remaining count. There is one
// saved count and one level, so a second call replaces both.
void M68000Core::ScheduleInterrupt(int32_t delay, int32_t level)
{
    savedCycles = cycles;
    cycles = delay;
    deferredLevel = level;
}

// Masked here because the write slots, unlike the read slots, expect a masked address.
void M68000Core::Write8(uint32_t address, uint32_t value) { BusWrite8(address & addressMask(), value); }

void M68000Core::Write16(uint32_t address, uint32_t value) { BusWrite16(address & addressMask(), value); }

void M68000Core::RegisterHandler(M68000Handler handler, uint32_t match, uint32_t mask, uint32_t excludeMatch,
                                 uint32_t excludeMask)
{
    // Only opcodes inside the table count: an opcode matches when its bits
    // under the mask are match's, so match must have no bit outside the
    // mask, and the opcodes are match with every combination of the free
    // bits, visited in increasing order.
    const uint32_t tableMask = mask & static_cast<uint32_t>(kTableSize - 1);
    if ((match & ~tableMask) != 0)
        return;
    const uint32_t free = ~mask & static_cast<uint32_t>(kTableSize - 1);
    // Subtracting `free` and masking steps to the next combination: for free bits 101 the values
    // are 000, 001, 100, 101. The end test sits inside the loop because the step after the last
    // one wraps to 0.
    for (uint32_t bits = 0;; bits = (bits - free) & free)
    {
        const uint32_t o = match | bits;
        // A later registration replaces an earlier one, so order matters where patterns overlap.
        // With excludeMask 0, excludeMatch must be nonzero or every opcode is excluded.
        if ((o & excludeMask) != excludeMatch)
            opcodeTable[o] = handler;
        if (bits == free)
            break;
    }
}
