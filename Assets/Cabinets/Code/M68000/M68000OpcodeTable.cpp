// The opcode table: ordered registrations over 65,536 entries, and the title
// hooks that replace two of them.
//
// A later registration overwrites every entry it applies to, so general forms
// come first and their special cases after them (register-direct forms after
// memory forms, single opcodes after the families that contain them).
#include <new>

#include "Assets/Cabinets/Code/M68000/M68000Core.h"
#include "Assets/Cabinets/Code/M68000/M68000Internal.h"

using namespace m68k;

namespace m68k
{
// Opcodes without an instruction: nothing happens after the fetch.
void DefaultHandler(M68000Core&) {}
} // namespace m68k

bool M68000BuildOpcodeTable(M68000Core& c)
{
    c.opcodeTable = new (std::nothrow) M68000Handler[M68000Core::kTableSize];
    if (!c.opcodeTable)
        return false;
    for (int i = 0; i < M68000Core::kTableSize; ++i)
        c.opcodeTable[i] = DefaultHandler;

    RegisterCmpm(c);
    RegisterNegNot(c);
    RegisterTwoOperand(c);
    RegisterAddaSuba(c);
    RegisterCmp(c);
    RegisterEor(c);
    RegisterJumps(c);
    RegisterClr(c);
    RegisterCmpa(c);
    RegisterMoveq(c);
    RegisterQuick(c);
    RegisterTst(c);
    RegisterImmediates(c);
    RegisterCmpi(c);
    RegisterSrImmediates(c);
    RegisterDynamicBits(c);
    RegisterStaticBits(c);
    RegisterMovep(c);
    RegisterMoves(c);
    RegisterMoveByte(c);
    RegisterMoveWord(c);
    RegisterMoveLong(c);
    RegisterSrMoves(c);
    RegisterLea(c);
    RegisterShortBranches(c);
    RegisterWordBranches(c);
    RegisterScc(c);
    RegisterDbcc(c);
    RegisterShifts(c);
    RegisterPea(c);
    RegisterControl(c);
    RegisterSwapExt(c);
    RegisterMulDiv(c);
    RegisterMovem(c);
    RegisterLinkUnlk(c);
    RegisterExg(c);
    RegisterUspMoves(c);
    RegisterMoveToCcr(c);
    RegisterAbcd(c);
    RegisterAddx(c);
    RegisterTrap(c);
    RegisterTas(c);
    RegisterMoveWordD0ToAbsLong(c);
    RegisterFastMoves(c);
    return true;
}

namespace
{
// BCLR #n,(xxx).L with an idle-loop skip: when the next instruction is one of
// the program's two wait points, the rest of the slice is given up instead of
// being spent re-running the wait loop.
void HookBclrAbsLong(M68000Core& c)
{
    uint32_t bit = FetchWord(c) & 7;
    uint32_t address = MaskedEa(c, 7, 1, 1);
    uint32_t value = c.Load8(address);
    c.flagZ = ((value >> bit) & 1) == 0;
    c.Store8(address, value & ~(1u << bit));
    if (c.pc == 0x3520 || c.pc == 0xC10A)
        c.cycles = -1;
}

bool IsMusicCode(uint32_t v)
{
    return (v >= 0x30 && v <= 0x34) || (v >= 0x01 && v <= 0x03) || v == 0x06 || v == 0x07;
}

// MOVE.B (xxx).L,D7 that also captures the sound command the program hands to
// its sound board at one place. A new music code first stops the music that
// was playing (kind 10 with the remembered code), then starts itself (kind 3).
void HookMoveByteAbsLongToD7(M68000Core& c)
{
    MoveByteToDn(c);
    if (c.pc != 0xBB7A)
        return;
    ++c.busEvents;
    uint32_t v = c.regs[7] & 0xFF;
    if (IsMusicCode(v))
    {
        if (c.lastMusicCode != 0)
            c.soundLatch.playedSounds.Add(10, static_cast<int32_t>(c.lastMusicCode));
        c.lastMusicCode = v;
    }
    c.soundLatch.playedSounds.Add(3, static_cast<int32_t>(v));
}
} // namespace

void M68000Core::ApplyTitleHooks(int titleNumber)
{
    if (titleNumber != 3 || !opcodeTable)
        return;
    opcodeTable[0x08B9] = HookBclrAbsLong;
    opcodeTable[0x1E39] = HookMoveByteAbsLongToD7;
}
