// Operand evaluation, the instruction handlers and the opcode table.
//
// Every instruction word is dispatched through one table entry. Instructions
// with a destination have a memory form (destination modes 1-7) and a register
// form (mode 0) that works on the register directly. Results reach memory in
// one of two ways: MOV, MOVB, CLR, CLRB, SXT and MFPS write through
// WriteWord/WriteByte (board registers, ROM protection); every other
// read-modify-write instruction translates its destination once and works on
// the memory image in place, bypassing both. Destination operands that are
// only read (CMP, BIT, TST) are read in place as well.
#include "Assets/Cabinets/Code/T11/T11Core.h"
#include "Assets/Cabinets/Code/T11/T11CoreInline.h"

#include <new>

namespace
{
using t11::FetchWord;
using t11::LoadWord;
using t11::MirrorWord;
using t11::Pop;
using t11::Push;
using t11::StoreWord;

// One entry for each 16-bit instruction word, so a lookup by such a word stays inside the table.
constexpr int kTableSize = 0x10000;
constexpr uint16_t kSoundStatus = 0x1C00;
// Compared with R7 after the operand has been evaluated, so it is the address just past the
// instruction's last word, not the address of the TST itself.
constexpr uint16_t kVideoTestEnd = 0x8156;

// Constants for the operand width. kSign is the most negative value and kSign - 1 the largest
// positive one (0x80 and 0x7F for bytes); INC, DEC, ADC, SBC and NEG test against these for
// overflow. kStep is the autoincrement step for R0-R5; R6 moves by 2 even for bytes, to stay word
// aligned.
template <bool Byte>
struct Width
{
    static constexpr uint32_t kMask = Byte ? 0xFFu : 0xFFFFu;
    static constexpr uint32_t kSign = Byte ? 0x80u : 0x8000u;
    static constexpr uint32_t kStep = Byte ? 1u : 2u;
};

// The last cast goes through uint16_t so that the result stays within 16 bits: 0x80 becomes
// 0xFF80, not 0xFFFFFF80. Registers are held in 32-bit slots and the handlers rely on the upper
// half being zero.
inline uint32_t Sext8(uint32_t v) { return static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(v & 0xFF))); }

// Looks at the operand's width only, so a byte instruction may pass a whole word: 0x1200 as a byte
// gives Z = 1 and N = 0. C and V are left to the caller.
template <bool Byte>
inline void SetNZ(T11Core& c, uint32_t v)
{
    c.flagN = (v & Width<Byte>::kSign) != 0;
    c.flagZ = (v & Width<Byte>::kMask) == 0;
}

// Writes a register result; a byte keeps the register's high byte. A new R6 or
// R7 re-derives its mirror.
template <bool Byte>
inline void WriteRegister(T11Core& c, int reg, uint32_t v)
{
    // A byte result of 0x56 written to a register holding 0x1234 leaves 0x1256.
    if (Byte)
        c.r[reg] = (c.r[reg] & 0xFF00) | (v & 0xFF);
    else
        c.r[reg] = v & 0xFFFF;
    // R6 and R7 each have a host-side mirror (spHost, pcHost). If the register changed without it,
    // stack accesses or instruction fetches would carry on at the old place.
    if (reg == 6)
        c.DeriveSp();
    else if (reg == 7)
        c.DerivePc();
}

// For MOVB and MFPS, which replace the whole register instead of keeping its high byte: 0x80 gives
// 0xFF80, 0x7F gives 0x007F.
inline void WriteRegisterSigned(T11Core& c, int reg, uint32_t byte)
{
    WriteRegister<false>(c, reg, Sext8(byte));
}

// Goes through ReadByte/ReadWord, so source operands take the core's normal read path, while
// destinations are read in place.
template <bool Byte>
inline uint32_t ReadOperand(T11Core& c, uint16_t address)
{
    return Byte ? c.ReadByte(address) : c.ReadWord(address);
}

// The location at spHost + X. While it stays in the mirror's page it is read
// through the mirror (so a stale stack page stays in use); beyond the page it
// is translated as (R6 + X) mod 0x10000 through the page table.
template <bool Byte>
inline uint8_t* StackIndexed(T11Core& c, uint16_t x)
{
    const int base = c.spHost.address;
    // X is signed and the sum is kept as a plain int, so leaving the page at either end shows up
    // in the comparison below. With the base at 0x0002 and X = 0xFFFC, ea is -2 and its page
    // number -1, which differs from page 0; the address then wraps to 0xFFFE in the fallback.
    const int ea = base + static_cast<int16_t>(x);
    const uint32_t keep = Byte ? 0x1FFF : 0x1FFE;
    // Pages are 8 KB, hence the shift by 13 and the 0x1FFF offset mask. From 0x3FFE, X = 4 gives
    // 0x4002, which moves from page 1 to page 2 and so needs a new translation. For words the mask
    // also drops bit 0.
    if ((ea >> 13) == (base >> 13))
        return c.spHost.block + (static_cast<uint32_t>(ea) & keep);
    const uint16_t a = static_cast<uint16_t>(c.r[6] + x);
    return c.HostAt(Byte ? a : static_cast<uint16_t>(a & 0xFFFE));
}

// ---------------------------------------------------------------- sources

// The value of a source operand. Byte operands deliver the byte, except the
// stack modes 0, 1, 2 and 4 and the immediate mode, which deliver the whole
// word (the handler uses its low byte).
template <bool Byte>
uint32_t Source(T11Core& c, uint32_t field)
{
    // Only the low six bits of field count, so callers pass opcode >> 6 for the source position or
    // the opcode itself for the destination position. The call has side effects (register steps,
    // fetched index words), so a handler must make it exactly once, and before Destination,
    // because the source's extension word comes first in the instruction stream.
    const int reg = field & 7;
    const int mode = (field >> 3) & 7;
    constexpr uint32_t step = Width<Byte>::kStep;
    if (reg < 6)
    {
        // A reference, so the autoincrement and autodecrement cases below update the register
        // itself.
        uint32_t& rn = c.r[reg];
        switch (mode)
        {
        case 0:
            return Byte ? (rn & 0xFF) : rn;
        case 1:
            return ReadOperand<Byte>(c, static_cast<uint16_t>(rn));
        case 2:
        {
            // The address is saved before the step because the read must use the old value. With
            // R1 = 0x1000, a byte read leaves 0x1001 and a word read 0x1002.
            const uint16_t a = static_cast<uint16_t>(rn);
            rn = (rn + step) & 0xFFFF;
            return ReadOperand<Byte>(c, a);
        }
        case 3:
        {
            // The register points at a pointer, which is a word whatever the operand width, so the
            // step is 2 for byte instructions too. Mode 5 below steps back by 2 for the same
            // reason.
            const uint16_t a = c.ReadWord(static_cast<uint16_t>(rn));
            rn = (rn + 2) & 0xFFFF;
            return ReadOperand<Byte>(c, a);
        }
        case 4:
            rn = (rn - step) & 0xFFFF;
            return ReadOperand<Byte>(c, static_cast<uint16_t>(rn));
        case 5:
            rn = (rn - 2) & 0xFFFF;
            return ReadOperand<Byte>(c, c.ReadWord(static_cast<uint16_t>(rn)));
        case 6:
        {
            const uint16_t x = FetchWord(c);
            return ReadOperand<Byte>(c, static_cast<uint16_t>(rn + x));
        }
        default:
        {
            const uint16_t x = FetchWord(c);
            return ReadOperand<Byte>(c, c.ReadWord(static_cast<uint16_t>(rn + x)));
        }
        }
    }
    if (reg == 6)
    {
        switch (mode)
        {
        case 0:
            return c.r[6];
        case 1:
            // The top of the stack is read through the mirror and not through ReadWord, so this
            // path has none of the effects ReadWord may have on board addresses.
            return LoadWord(MirrorWord(c.spHost));
        case 2:
            return Pop(c);
        case 3:
            // Pop yields the pointer and steps R6 by 2; the operand itself then takes the normal
            // read path.
            return ReadOperand<Byte>(c, Pop(c));
        case 4:
            c.r[6] = (c.r[6] - 2) & 0xFFFF;
            // Must come before the load: MirrorWord would otherwise give the word at the old stack
            // position.
            c.DeriveSp();
            return LoadWord(MirrorWord(c.spHost));
        case 5:
            c.r[6] = (c.r[6] - 2) & 0xFFFF;
            c.DeriveSp();
            return ReadOperand<Byte>(c, LoadWord(MirrorWord(c.spHost)));
        case 6:
        {
            const uint16_t x = FetchWord(c);
            const uint8_t* p = StackIndexed<Byte>(c, x);
            return Byte ? *p : LoadWord(p);
        }
        default:
        {
            const uint16_t x = FetchWord(c);
            // The pointer is fetched as a word even for a byte instruction; the width applies only
            // to the operand it points to.
            return ReadOperand<Byte>(c, LoadWord(StackIndexed<false>(c, x)));
        }
        }
    }
    switch (mode)
    {
    case 0:
        return Byte ? (c.r[7] & 0xFF) : c.r[7];
    case 1:
        return ReadOperand<Byte>(c, static_cast<uint16_t>(c.r[7]));
    case 2:
        // The immediate is a full word in the instruction stream even for byte instructions.
        // Handlers that need a clean byte mask it themselves.
        return FetchWord(c);
    case 3:
        return ReadOperand<Byte>(c, FetchWord(c));
    case 4:
        // R7 steps back without pcHost: fetching continues where it was.
        c.r[7] = (c.r[7] - step) & 0xFFFF;
        return ReadOperand<Byte>(c, static_cast<uint16_t>(c.r[7]));
    case 5:
        c.r[7] = (c.r[7] - 2) & 0xFFFF;
        return ReadOperand<Byte>(c, c.ReadWord(static_cast<uint16_t>(c.r[7])));
    case 6:
    {
        // The index word is fetched in a statement of its own because the address is based on R7
        // after that word, and C++ does not fix the order in which the operands of + are
        // evaluated. With the index word at 0x1002 and X = 0x10, the operand is at 0x1014.
        const uint16_t x = FetchWord(c);
        return ReadOperand<Byte>(c, static_cast<uint16_t>(c.r[7] + x));
    }
    default:
    {
        const uint16_t x = FetchWord(c);
        return ReadOperand<Byte>(c, c.ReadWord(static_cast<uint16_t>(c.r[7] + x)));
    }
    }
}

// ---------------------------------------------------------------- destinations

// The address of a destination operand. Mode 0 (reached from JSR only) gives
// the register's value. Immediate mode on R7 addresses like absolute mode.
template <bool Byte>
uint16_t Destination(T11Core& c, uint32_t field)
{
    // Works out where the operand is without reading it, so the caller chooses between in-place
    // access and WriteWord/WriteByte. Pointers in the deferred modes are read here. Like Source it
    // steps registers and fetches words, so a read-modify-write handler must call it once and
    // reuse the result.
    const int reg = field & 7;
    const int mode = (field >> 3) & 7;
    constexpr uint32_t step = Width<Byte>::kStep;
    if (reg < 6)
    {
        uint32_t& rn = c.r[reg];
        switch (mode)
        {
        case 0:
        case 1:
            return static_cast<uint16_t>(rn);
        case 2:
        {
            // The caller receives the address from before the step, although the register has
            // already moved when the operand is accessed.
            const uint16_t a = static_cast<uint16_t>(rn);
            rn = (rn + step) & 0xFFFF;
            return a;
        }
        case 3:
        {
            const uint16_t a = c.ReadWord(static_cast<uint16_t>(rn));
            rn = (rn + 2) & 0xFFFF;
            return a;
        }
        case 4:
            rn = (rn - step) & 0xFFFF;
            return static_cast<uint16_t>(rn);
        case 5:
            rn = (rn - 2) & 0xFFFF;
            return c.ReadWord(static_cast<uint16_t>(rn));
        case 6:
        {
            const uint16_t x = FetchWord(c);
            return static_cast<uint16_t>(rn + x);
        }
        default:
        {
            const uint16_t x = FetchWord(c);
            return c.ReadWord(static_cast<uint16_t>(rn + x));
        }
        }
    }
    if (reg == 6)
    {
        switch (mode)
        {
        case 0:
        case 1:
            return static_cast<uint16_t>(c.r[6]);
        case 2:
        {
            const uint16_t a = static_cast<uint16_t>(c.r[6]);
            // The step is 2 for byte instructions as well, matching Pop in Source.
            c.r[6] = (c.r[6] + 2) & 0xFFFF;
            c.DeriveSp();
            return a;
        }
        case 3:
            // The popped word is the operand's address, and R6 has already moved past it.
            return Pop(c);
        case 4:
            c.r[6] = (c.r[6] - 2) & 0xFFFF;
            c.DeriveSp();
            return static_cast<uint16_t>(c.r[6]);
        case 5:
            c.r[6] = (c.r[6] - 2) & 0xFFFF;
            c.DeriveSp();
            return LoadWord(MirrorWord(c.spHost));
        case 6:
        {
            const uint16_t x = FetchWord(c);
            // Built from R6 itself and later translated like any other address, unlike the source
            // side, where StackIndexed prefers the mirror's page.
            return static_cast<uint16_t>(c.r[6] + x);
        }
        default:
        {
            const uint16_t x = FetchWord(c);
            return c.ReadWord(static_cast<uint16_t>(c.r[6] + x));
        }
        }
    }
    switch (mode)
    {
    case 0:
    case 1:
        return static_cast<uint16_t>(c.r[7]);
    case 2:
    case 3:
        return FetchWord(c);
    case 4:
        c.r[7] = (c.r[7] - step) & 0xFFFF;
        return static_cast<uint16_t>(c.r[7]);
    case 5:
        c.r[7] = (c.r[7] - 2) & 0xFFFF;
        return c.ReadWord(static_cast<uint16_t>(c.r[7]));
    case 6:
    {
        // As in Source, the fetch has to come first, since R7 must already be past the index word
        // when it is added.
        const uint16_t x = FetchWord(c);
        return static_cast<uint16_t>(c.r[7] + x);
    }
    default:
    {
        const uint16_t x = FetchWord(c);
        return c.ReadWord(static_cast<uint16_t>(c.r[7] + x));
    }
    }
}

// In-place location of a destination; words ignore bit 0.
template <bool Byte>
inline uint8_t* InPlace(T11Core& c, uint16_t address)
{
    return c.HostAt(Byte ? address : static_cast<uint16_t>(address & 0xFFFE));
}

// The value comes back zero-extended, which is the cut-to-width form the operations below expect
// of dst.
template <bool Byte>
inline uint32_t LoadAt(const uint8_t* p)
{
    return Byte ? *p : LoadWord(p);
}

template <bool Byte>
inline void StoreAt(uint8_t* p, uint32_t v)
{
    if (Byte)
        *p = static_cast<uint8_t>(v);
    else
        StoreWord(p, static_cast<uint16_t>(v));
}

// ---------------------------------------------------------------- operations
// Each takes the operands (already cut to the width), sets the flags and
// returns the result cut to the width.

using BinaryOp = uint32_t (*)(T11Core&, uint32_t src, uint32_t dst);
using UnaryOp = uint32_t (*)(T11Core&, uint32_t dst);

// Both operands fit in 16 bits, so bit 16 of the 32-bit sum is the carry. V means that operands of
// equal sign gave a result of the other sign: 0x7FFF + 1 = 0x8000 sets N and V but not C, while
// 0xFFFF + 1 = 0 sets Z and C but not V.
uint32_t OpAdd(T11Core& c, uint32_t s, uint32_t d)
{
    const uint32_t sum = d + s;
    const uint32_t res = sum & 0xFFFF;
    SetNZ<false>(c, res);
    c.flagV = ((~(s ^ d) & (s ^ res)) & 0x8000) != 0;
    c.flagC = (sum >> 16) & 1;
    return res;
}

// Computes destination minus source; C is the borrow. 0x8000 - 1 = 0x7FFF sets V without C, and 0
// - 1 = 0xFFFF sets C and N without V.
uint32_t OpSub(T11Core& c, uint32_t s, uint32_t d)
{
    const uint32_t res = (d - s) & 0xFFFF;
    SetNZ<false>(c, res);
    c.flagV = (((s ^ d) & (d ^ res)) & 0x8000) != 0;
    c.flagC = d < s;
    return res;
}

// The operand order is the reverse of SUB: source minus destination. A byte compare of 1 with 2
// gives 0xFF, so N and C are set. Swapping the order would invert the ordered branches that follow
// a CMP.
template <bool Byte>
uint32_t OpCmp(T11Core& c, uint32_t s, uint32_t d)
{
    const uint32_t res = (s - d) & Width<Byte>::kMask;
    SetNZ<Byte>(c, res);
    c.flagV = (((s ^ d) & (s ^ res)) & Width<Byte>::kSign) != 0;
    c.flagC = s < d;
    return res;
}

// C is not touched, here or in BIC, BIS and XOR, so a carry survives these instructions.
template <bool Byte>
uint32_t OpBit(T11Core& c, uint32_t s, uint32_t d)
{
    const uint32_t res = s & d;
    SetNZ<Byte>(c, res);
    c.flagV = 0;
    return res;
}

template <bool Byte>
uint32_t OpBic(T11Core& c, uint32_t s, uint32_t d)
{
    // ~s sets all the bits above the operand width; d has none there, and the mask keeps the
    // result within the width. For bytes, d = 0xFF and s = 0x0F leave 0xF0.
    const uint32_t res = d & ~s & Width<Byte>::kMask;
    SetNZ<Byte>(c, res);
    c.flagV = 0;
    return res;
}

template <bool Byte>
uint32_t OpBis(T11Core& c, uint32_t s, uint32_t d)
{
    const uint32_t res = (d | s) & Width<Byte>::kMask;
    SetNZ<Byte>(c, res);
    c.flagV = 0;
    return res;
}

uint32_t OpXor(T11Core& c, uint32_t s, uint32_t d)
{
    const uint32_t res = (d ^ s) & 0xFFFF;
    SetNZ<false>(c, res);
    c.flagV = 0;
    return res;
}

template <bool Byte>
uint32_t OpCom(T11Core& c, uint32_t d)
{
    const uint32_t res = ~d & Width<Byte>::kMask;
    SetNZ<Byte>(c, res);
    c.flagV = 0;
    // COM sets C whatever the operand was.
    c.flagC = 1;
    return res;
}

// Leaves C alone, as OpDec does, so a loop counter can be stepped between the parts of a
// multi-word addition. V marks the step from the largest positive value to the most negative, 0x7F
// to 0x80 for bytes.
template <bool Byte>
uint32_t OpInc(T11Core& c, uint32_t d)
{
    const uint32_t res = (d + 1) & Width<Byte>::kMask;
    SetNZ<Byte>(c, res);
    c.flagV = d == Width<Byte>::kSign - 1;
    return res;
}

template <bool Byte>
uint32_t OpDec(T11Core& c, uint32_t d)
{
    const uint32_t res = (d - 1) & Width<Byte>::kMask;
    SetNZ<Byte>(c, res);
    // The one overflowing operand is the most negative value: byte 0x80 becomes 0x7F.
    c.flagV = d == Width<Byte>::kSign;
    return res;
}

// Zero is the only operand that clears C. The most negative value is its own negation, so byte
// 0x80 stays 0x80 and sets V.
template <bool Byte>
uint32_t OpNeg(T11Core& c, uint32_t d)
{
    const uint32_t res = (0u - d) & Width<Byte>::kMask;
    SetNZ<Byte>(c, res);
    c.flagV = res == Width<Byte>::kSign;
    c.flagC = res != 0;
    return res;
}

template <bool Byte>
uint32_t OpAdc(T11Core& c, uint32_t d)
{
    // The old carry is saved because flagC is rewritten below. It is added as a number, so flagC
    // must hold 0 or 1. With C = 1, word 0xFFFF becomes 0 with Z and C set, and 0x7FFF becomes
    // 0x8000 with V set.
    const uint32_t carry = static_cast<uint32_t>(c.flagC);
    const uint32_t res = (d + carry) & Width<Byte>::kMask;
    SetNZ<Byte>(c, res);
    c.flagV = carry && d == Width<Byte>::kSign - 1;
    c.flagC = carry && d == Width<Byte>::kMask;
    return res;
}

// V is set whenever the operand was the most negative value, as the processor
// handbook defines it (it does not look at C); C is the borrow out.
template <bool Byte>
uint32_t OpSbc(T11Core& c, uint32_t d)
{
    const uint32_t carry = static_cast<uint32_t>(c.flagC);
    const uint32_t res = (d - carry) & Width<Byte>::kMask;
    SetNZ<Byte>(c, res);
    c.flagV = d == Width<Byte>::kSign;
    // A borrow arises only when 1 is taken from 0: with C = 1, a zero word becomes 0xFFFF and C
    // stays set, so the borrow passes on to the next higher word.
    c.flagC = carry && d == 0;
    return res;
}

// Common flag rule of the four shifts and rotates. V is N xor C of the new values, so it has to be
// computed last. The rotates need the old C, so they must form their result before calling this.
template <bool Byte>
inline uint32_t ShiftFlags(T11Core& c, uint32_t res, uint32_t carryOut)
{
    SetNZ<Byte>(c, res);
    c.flagC = static_cast<int32_t>(carryOut);
    c.flagV = c.flagN ^ c.flagC;
    return res;
}

template <bool Byte>
uint32_t OpRor(T11Core& c, uint32_t d)
{
    // The old C enters at the top and bit 0 leaves into C. Byte 0x01 with C = 1 gives 0x80 with N
    // and C set, and V clear.
    const uint32_t res = (d >> 1) | (c.flagC ? Width<Byte>::kSign : 0);
    return ShiftFlags<Byte>(c, res, d & 1);
}

template <bool Byte>
uint32_t OpRol(T11Core& c, uint32_t d)
{
    // The old C enters at bit 0, and the mask removes the bit shifted out at the top, which is
    // passed on as the carry. Word 0x8000 with C = 0 gives 0 with Z, C and V set.
    const uint32_t res = ((d << 1) | static_cast<uint32_t>(c.flagC)) & Width<Byte>::kMask;
    return ShiftFlags<Byte>(c, res, (d & Width<Byte>::kSign) != 0);
}

template <bool Byte>
uint32_t OpAsr(T11Core& c, uint32_t d)
{
    // The sign bit is copied back, so this halves a signed value: byte 0x81 gives 0xC0 with C = 1.
    const uint32_t res = (d >> 1) | (d & Width<Byte>::kSign);
    return ShiftFlags<Byte>(c, res, d & 1);
}

template <bool Byte>
uint32_t OpAsl(T11Core& c, uint32_t d)
{
    // V reports a change of sign: byte 0x40 becomes 0x80 with C = 0, N = 1 and so V = 1.
    const uint32_t res = (d << 1) & Width<Byte>::kMask;
    return ShiftFlags<Byte>(c, res, (d & Width<Byte>::kSign) != 0);
}

uint32_t OpSwab(T11Core& c, uint32_t d)
{
    // N and Z describe the low byte of the swapped result, not the word. 0x0080 becomes 0x8000,
    // whose low byte is 0, so Z is set and N is clear.
    const uint32_t res = ((d >> 8) | (d << 8)) & 0xFFFF;
    c.flagN = (res & 0x80) != 0;
    c.flagZ = (res & 0xFF) == 0;
    c.flagV = 0;
    c.flagC = 0;
    return res;
}

template <bool Byte>
uint32_t OpTst(T11Core& c, uint32_t d)
{
    SetNZ<Byte>(c, d);
    c.flagV = 0;
    c.flagC = 0;
    return d;
}

// ---------------------------------------------------------------- handler shapes

inline int DstReg(const T11Core& c) { return c.opcode & 7; }
// Bits 6-8 hold the register of JSR, XOR and SOB. In two-operand instructions the same bits belong
// to the source field.
inline int MidReg(const T11Core& c) { return (c.opcode >> 6) & 7; }

// Evaluates the source, then the destination, then loads, computes and stores through one host
// pointer. The pointer is reused because a second Destination call would step the register or
// fetch an extension word again. The source is masked because byte sources in some modes arrive as
// whole words.
template <bool Byte, BinaryOp Op>
void DoubleMemory(T11Core& c)
{
    const uint32_t src = Source<Byte>(c, c.opcode >> 6) & Width<Byte>::kMask;
    uint8_t* p = InPlace<Byte>(c, Destination<Byte>(c, c.opcode));
    StoreAt<Byte>(p, Op(c, src, LoadAt<Byte>(p)));
}

template <bool Byte, BinaryOp Op>
void DoubleRegister(T11Core& c)
{
    // The source is evaluated before the destination register is read, so a step made by the
    // source is seen. For ADD (R1)+,R1 with R1 = 0x1000 and the word 5 there, R1 becomes 0x1002
    // and then 0x1007.
    const uint32_t src = Source<Byte>(c, c.opcode >> 6) & Width<Byte>::kMask;
    const int reg = DstReg(c);
    WriteRegister<Byte>(c, reg, Op(c, src, c.r[reg] & Width<Byte>::kMask));
}

// The operation runs for its flags and its result is dropped, so memory is not written. Register
// steps in the destination field still take effect.
template <bool Byte, BinaryOp Op>
void CompareMemory(T11Core& c)
{
    const uint32_t src = Source<Byte>(c, c.opcode >> 6) & Width<Byte>::kMask;
    Op(c, src, LoadAt<Byte>(InPlace<Byte>(c, Destination<Byte>(c, c.opcode))));
}

template <bool Byte, BinaryOp Op>
void CompareRegister(T11Core& c)
{
    const uint32_t src = Source<Byte>(c, c.opcode >> 6) & Width<Byte>::kMask;
    Op(c, src, c.r[DstReg(c)] & Width<Byte>::kMask);
}

template <bool Byte, UnaryOp Op>
void SingleMemory(T11Core& c)
{
    uint8_t* p = InPlace<Byte>(c, Destination<Byte>(c, c.opcode));
    StoreAt<Byte>(p, Op(c, LoadAt<Byte>(p)));
}

template <bool Byte, UnaryOp Op>
void SingleRegister(T11Core& c)
{
    const int reg = DstReg(c);
    WriteRegister<Byte>(c, reg, Op(c, c.r[reg] & Width<Byte>::kMask));
}

// ---------------------------------------------------------------- moves

void MovMemory(T11Core& c)
{
    // MOV leaves C alone, so a carry can be carried across moves to a later ADC or SBC.
    const uint32_t src = Source<false>(c, c.opcode >> 6);
    const uint16_t a = Destination<false>(c, c.opcode);
    SetNZ<false>(c, src);
    c.flagV = 0;
    c.WriteWord(a, static_cast<uint16_t>(src));
}

void MovRegister(T11Core& c)
{
    const uint32_t src = Source<false>(c, c.opcode >> 6);
    SetNZ<false>(c, src);
    c.flagV = 0;
    // With R7 as the destination this is a jump, since WriteRegister re-derives the fetch mirror.
    WriteRegister<false>(c, DstReg(c), src);
}

// Same effect as MovRegister with R6, with the register test already settled by the table entry.
void MovToSp(T11Core& c)
{
    const uint32_t src = Source<false>(c, c.opcode >> 6);
    SetNZ<false>(c, src);
    c.flagV = 0;
    c.r[6] = src & 0xFFFF;
    c.DeriveSp();
}

// WriteByte gets the source as delivered: for the immediate and stack modes
// the whole word, of which memory keeps the low byte and the board registers
// see all 16 bits.
void MovbMemory(T11Core& c)
{
    const uint32_t src = Source<true>(c, c.opcode >> 6);
    const uint16_t a = Destination<true>(c, c.opcode);
    SetNZ<true>(c, src);
    c.flagV = 0;
    c.WriteByte(a, static_cast<uint16_t>(src));
}

void MovbRegister(T11Core& c)
{
    const uint32_t src = Source<true>(c, c.opcode >> 6);
    // The flags look at the low byte only, and WriteRegisterSigned extends that same byte. An
    // immediate of 0x0180 therefore sets N and loads 0xFF80.
    SetNZ<true>(c, src);
    c.flagV = 0;
    WriteRegisterSigned(c, DstReg(c), src);
}

template <bool Byte>
void ClrMemory(T11Core& c)
{
    // The operand is written without being read first, unlike the in-place single-operand
    // instructions.
    const uint16_t a = Destination<Byte>(c, c.opcode);
    c.flagN = 0;
    c.flagZ = 1;
    c.flagV = 0;
    c.flagC = 0;
    if (Byte)
        c.WriteByte(a, 0);
    else
        c.WriteWord(a, 0);
}

template <bool Byte>
void ClrRegister(T11Core& c)
{
    c.flagN = 0;
    c.flagZ = 1;
    c.flagV = 0;
    c.flagC = 0;
    // CLRB keeps the high byte: 0x1234 becomes 0x1200, and Z is still set because it describes the
    // byte.
    WriteRegister<Byte>(c, DstReg(c), 0);
}

// N is the input and stays as it is, and so does C; the word becomes a copy of the sign, 0xFFFF or
// 0. Following a test of a low word, this fills the high word of a 32-bit value.
inline uint32_t SxtValue(T11Core& c)
{
    c.flagZ = !c.flagN;
    c.flagV = 0;
    return c.flagN ? 0xFFFF : 0;
}

void SxtMemory(T11Core& c)
{
    const uint16_t a = Destination<false>(c, c.opcode);
    c.WriteWord(a, static_cast<uint16_t>(SxtValue(c)));
}

void SxtRegister(T11Core& c) { WriteRegister<false>(c, DstReg(c), SxtValue(c)); }

inline uint32_t MfpsValue(T11Core& c)
{
    // The status is folded before the flags are changed, so the stored byte holds the flags as
    // they were before this instruction.
    const uint32_t v = c.FoldPsw() & 0xFF;
    c.flagN = (v & 0x80) != 0;
    c.flagZ = v == 0;
    c.flagV = 0;
    return v;
}

void MfpsMemory(T11Core& c)
{
    const uint32_t v = MfpsValue(c);
    c.WriteByte(Destination<true>(c, c.opcode), static_cast<uint16_t>(v));
}

void MfpsRegister(T11Core& c) { WriteRegisterSigned(c, DstReg(c), MfpsValue(c)); }

// The operand is a source although it sits in the destination bits, so the opcode goes in
// unshifted and Source does the reading. The mask is needed because the immediate and some stack
// modes return a whole word.
void MtpsMemory(T11Core& c) { c.SetPsw(static_cast<uint16_t>(Source<true>(c, c.opcode) & 0xFF)); }

void MtpsRegister(T11Core& c) { c.SetPsw(static_cast<uint16_t>(c.r[DstReg(c)] & 0xFF)); }

template <bool Byte>
void TstMemory(T11Core& c)
{
    // Evaluating the operand first moves R7 past any extension words, which the comparison below
    // depends on. R0 is likewise taken after any step the operand made to it.
    OpTst<Byte>(c, LoadAt<Byte>(InPlace<Byte>(c, Destination<Byte>(c, c.opcode))));
    // The program's video page switch: a TST whose words end at 0x8156
    // selects the page named by R0.
    if (!Byte && c.r[7] == kVideoTestEnd)
        c.SelectVideoPage(static_cast<int32_t>(c.r[0]));
}

template <bool Byte>
void TstRegister(T11Core& c)
{
    OpTst<Byte>(c, c.r[DstReg(c)] & Width<Byte>::kMask);
}

// TST @#a: the operand is read with ReadWord, so a video page trigger fires.
void TstAbsolute(T11Core& c)
{
    const uint16_t a = FetchWord(c);
    OpTst<false>(c, c.ReadWord(a));
}

// BISB @#a,Rn: reading the sound status at 0x1C00 first refreshes it from
// the sound port.
void BisbAbsoluteToRegister(T11Core& c)
{
    const uint16_t a = FetchWord(c);
    // The refresh has to precede ReadByte below. Without a sound port the stored byte is left as
    // it was.
    if (a == kSoundStatus && c.soundPort)
        c.ram[kSoundStatus] = c.soundPort->ReadStatus();
    const int reg = DstReg(c);
    // The mask removes the register's high byte from the OR so that the flags and result are those
    // of a byte; WriteRegister then keeps the high byte in place.
    const uint32_t res = (c.r[reg] | c.ReadByte(a)) & 0xFF;
    SetNZ<true>(c, res);
    c.flagV = 0;
    WriteRegister<true>(c, reg, res);
}

void XorMemory(T11Core& c)
{
    // The register is read before the destination is evaluated, so XOR R1,(R1)+ uses R1 as it was
    // before the step.
    const uint32_t src = c.r[MidReg(c)];
    uint8_t* p = InPlace<false>(c, Destination<false>(c, c.opcode));
    StoreAt<false>(p, OpXor(c, src, LoadWord(p)));
}

void XorRegister(T11Core& c)
{
    const uint32_t src = c.r[MidReg(c)];
    const int reg = DstReg(c);
    WriteRegister<false>(c, reg, OpXor(c, src, c.r[reg]));
}

// ---------------------------------------------------------------- control

inline void JumpTo(T11Core& c, uint32_t address)
{
    // The mask gives 16-bit wraparound, so callers may pass an unsigned sum or difference that ran
    // past either end. R7 and its mirror have to change together.
    c.r[7] = address & 0xFFFF;
    c.DerivePc();
}

// Condition is the high byte of the branch word, fixed at compile time. N xor V is the true sign
// of a signed comparison even when it overflowed. Comparing 0x8000 with 1 gives 0x7FFF with N = 0
// and V = 1, so BLT is taken; C and Z are clear, so BHI is taken as well, for the unsigned
// reading.
template <int Condition>
inline bool BranchTaken(const T11Core& c)
{
    const int nv = c.flagN ^ c.flagV;
    switch (Condition)
    {
    case 0x01: return true;                      // BR
    case 0x02: return !c.flagZ;                  // BNE
    case 0x03: return c.flagZ;                   // BEQ
    case 0x04: return !nv;                       // BGE
    case 0x05: return nv;                        // BLT
    case 0x06: return !c.flagZ && !nv;           // BGT
    case 0x07: return c.flagZ || nv;             // BLE
    case 0x80: return !c.flagN;                  // BPL
    case 0x81: return c.flagN;                   // BMI
    case 0x82: return !c.flagC && !c.flagZ;      // BHI
    case 0x83: return c.flagC || c.flagZ;        // BLOS
    case 0x84: return !c.flagV;                  // BVC
    case 0x85: return c.flagV;                   // BVS
    case 0x86: return !c.flagC;                  // BCC
    default: return c.flagC;                     // BCS
    }
}

template <int Condition>
void Branch(T11Core& c)
{
    // The low byte is a signed count of words from R7, which is already past the branch word. At
    // 0x1000, the word 0x01FF gives 0x1002 - 2 and so branches to itself.
    if (BranchTaken<Condition>(c))
        JumpTo(c, c.r[7] + 2 * static_cast<int8_t>(c.opcode & 0xFF));
}

// The target is the operand's address, not its contents; bit 0 is dropped to keep R7 even.
void Jmp(T11Core& c) { JumpTo(c, Destination<false>(c, c.opcode) & 0xFFFE); }

void Jsr(T11Core& c)
{
    // The target must be found before the push, as the operand may use the stack or the link
    // register. JSR PC,@(SP)+ takes its target off the stack and then pushes the return address in
    // its place, which is how coroutines swap.
    const uint16_t target = Destination<false>(c, c.opcode) & 0xFFFE;
    const int reg = MidReg(c);
    Push(c, static_cast<uint16_t>(c.r[reg]));
    // For R7 the push has already saved the return address. For another link register, its old
    // value was pushed and the register now receives the return address.
    if (reg != 7)
    {
        c.r[reg] = c.r[7];
        if (reg == 6)
            c.DeriveSp();
    }
    JumpTo(c, target);
}

void Rts(T11Core& c)
{
    const int reg = DstReg(c);
    // Undoes JSR: the link register holds the return address and the stack its earlier value. R7
    // must be loaded first, because the popped word overwrites the register.
    c.r[7] = c.r[reg];
    const uint16_t popped = Pop(c);
    c.r[reg] = popped;
    if (reg == 6)
        c.DeriveSp();
    c.DerivePc();
}

// Counterpart of JSR PC, where the return address itself is on the stack.
void RtsPc(T11Core& c) { JumpTo(c, Pop(c)); }

void Sob(T11Core& c)
{
    const int reg = MidReg(c);
    // No flags change. A count of 0 wraps to 0xFFFF and is taken as nonzero, so such a loop runs
    // 65536 times.
    c.r[reg] = (c.r[reg] - 1) & 0xFFFF;
    if (reg == 6)
        c.DeriveSp();
    if (c.r[reg] != 0)
        JumpTo(c, c.r[7] - 2 * (c.opcode & 0x3F));
    else if (reg == 7)
        c.DerivePc();
}

void Rti(T11Core& c)
{
    // The two pops must stay in this order: the return address lies on top of the saved status
    // word.
    JumpTo(c, Pop(c));
    c.SetPsw(Pop(c));
}

// The low four bits select the flags and may be combined: 0x00A5 clears C and Z and leaves V and
// N.
void ClearConditionCodes(T11Core& c)
{
    if (c.opcode & 1) c.flagC = 0;
    if (c.opcode & 2) c.flagV = 0;
    if (c.opcode & 4) c.flagZ = 0;
    if (c.opcode & 8) c.flagN = 0;
}

void SetConditionCodes(T11Core& c)
{
    if (c.opcode & 1) c.flagC = 1;
    if (c.opcode & 2) c.flagV = 1;
    if (c.opcode & 4) c.flagZ = 1;
    if (c.opcode & 8) c.flagN = 1;
}

// Also the default entry for words that no pattern claims.
void NoOperation(T11Core&) {}

// ---------------------------------------------------------------- table

// Gives every word w with (w & mask) == match the handler, walking only the
// words that match.
void Register(T11Handler* table, uint16_t mask, uint16_t match, T11Handler handler)
{
    // The bits the pattern leaves open. Subtracting free and masking steps sub through the subsets
    // of these bits in ascending order and returns to 0 after the last. For mask 0xF038, free is
    // 0x0FC7 and sub runs 0 to 7, then 0x40, 0x41 and so on. With mask 0xFFFF, free is 0 and the
    // body runs once, which is why the test comes at the end. Match must have no bits outside
    // mask.
    const uint32_t free = ~static_cast<uint32_t>(mask) & 0xFFFF;
    uint32_t sub = 0;
    do
    {
        table[match | sub] = handler;
        sub = (sub - free) & free;
    } while (sub != 0);
}

} // namespace

// Fills a new table and then swaps it in; if allocation fails, core keeps its old table and the
// result is false. Later entries overwrite earlier ones, so the wide patterns must come before the
// narrow ones they contain. The core owns the table, so opcodeTable must be null or come from an
// earlier call.
bool T11BuildOpcodeTable(T11Core& core)
{
    T11Handler* table = new (std::nothrow) T11Handler[kTableSize];
    if (!table)
        return false;
    // new leaves the pointers uninitialised, so this gives each word a callable handler before the
    // patterns are laid over it.
    for (int i = 0; i < kTableSize; ++i)
        table[i] = NoOperation;

    // ADD and SUB: memory forms, register forms, to SP, to PC.
    Register(table, 0xF000, 0x6000, DoubleMemory<false, OpAdd>);
    // The memory pattern covers all 4096 words of its group, mode 0 included. The register
    // patterns that follow take back the 512 words with destination mode 0.
    Register(table, 0xF000, 0xE000, DoubleMemory<false, OpSub>);
    Register(table, 0xF038, 0x6000, DoubleRegister<false, OpAdd>);
    Register(table, 0xF038, 0xE000, DoubleRegister<false, OpSub>);
    // R6 and R7 can share the general register handler because WriteRegister re-derives their
    // mirrors.
    Register(table, 0xF03F, 0x6006, DoubleRegister<false, OpAdd>);
    Register(table, 0xF03F, 0xE006, DoubleRegister<false, OpSub>);
    Register(table, 0xF03F, 0x6007, DoubleRegister<false, OpAdd>);
    Register(table, 0xF03F, 0xE007, DoubleRegister<false, OpSub>);

    // The fifteen branches.
    Register(table, 0xFF00, 0x0100, Branch<0x01>);
    // The template argument equals the high byte of the match value, and the low byte, the offset,
    // is left open. The two must agree, since BranchTaken knows the condition only from the
    // argument.
    Register(table, 0xFF00, 0x0200, Branch<0x02>);
    Register(table, 0xFF00, 0x0300, Branch<0x03>);
    Register(table, 0xFF00, 0x0400, Branch<0x04>);
    Register(table, 0xFF00, 0x0500, Branch<0x05>);
    Register(table, 0xFF00, 0x0600, Branch<0x06>);
    Register(table, 0xFF00, 0x0700, Branch<0x07>);
    Register(table, 0xFF00, 0x8000, Branch<0x80>);
    Register(table, 0xFF00, 0x8100, Branch<0x81>);
    Register(table, 0xFF00, 0x8200, Branch<0x82>);
    Register(table, 0xFF00, 0x8300, Branch<0x83>);
    Register(table, 0xFF00, 0x8400, Branch<0x84>);
    Register(table, 0xFF00, 0x8500, Branch<0x85>);
    Register(table, 0xFF00, 0x8600, Branch<0x86>);
    Register(table, 0xFF00, 0x8700, Branch<0x87>);

    Register(table, 0xFFFF, 0x0003, NoOperation); // BPT

    // BIC, BIS, BIT, CMP: byte memory, word memory, byte register, word register.
    Register(table, 0xF000, 0xC000, DoubleMemory<true, OpBic<true>>);
    // In this group bit 15 selects the byte form, 0xC000 against 0x4000. ADD and SUB do not follow
    // that rule: there bit 15 tells one operation from the other.
    Register(table, 0xF000, 0x4000, DoubleMemory<false, OpBic<false>>);
    Register(table, 0xF038, 0xC000, DoubleRegister<true, OpBic<true>>);
    Register(table, 0xF038, 0x4000, DoubleRegister<false, OpBic<false>>);
    Register(table, 0xF000, 0xD000, DoubleMemory<true, OpBis<true>>);
    Register(table, 0xF000, 0x5000, DoubleMemory<false, OpBis<false>>);
    Register(table, 0xF038, 0xD000, DoubleRegister<true, OpBis<true>>);
    Register(table, 0xF038, 0x5000, DoubleRegister<false, OpBis<false>>);
    Register(table, 0xF000, 0xB000, CompareMemory<true, OpBit<true>>);
    Register(table, 0xF000, 0x3000, CompareMemory<false, OpBit<false>>);
    Register(table, 0xF038, 0xB000, CompareRegister<true, OpBit<true>>);
    Register(table, 0xF038, 0x3000, CompareRegister<false, OpBit<false>>);
    Register(table, 0xF000, 0xA000, CompareMemory<true, OpCmp<true>>);
    Register(table, 0xF000, 0x2000, CompareMemory<false, OpCmp<false>>);
    Register(table, 0xF038, 0xA000, CompareRegister<true, OpCmp<true>>);
    Register(table, 0xF038, 0x2000, CompareRegister<false, OpCmp<false>>);

    // No register form is split off, so mode 0 reaches Jsr too and jumps to the register's value.
    Register(table, 0xFE00, 0x0800, Jsr);

    Register(table, 0xFFF0, 0x00A0, ClearConditionCodes);
    Register(table, 0xFFF0, 0x00B0, SetConditionCodes);

    // CLR ... ASL: byte memory, word memory, byte register, word register.
    struct Family
    {
        // The word form's match value; the loop below adds bit 15 for the byte form.
        uint16_t match;
        T11Handler byteMemory, wordMemory, byteRegister, wordRegister;
    };
    // The columns are positional and the four handlers have the same type, so a swapped pair would
    // still compile. The order must follow the fields of Family.
    const Family singles[] = {
        {0x0A00, ClrMemory<true>, ClrMemory<false>, ClrRegister<true>, ClrRegister<false>},
        {0x0A40, SingleMemory<true, OpCom<true>>, SingleMemory<false, OpCom<false>>, SingleRegister<true, OpCom<true>>,
         SingleRegister<false, OpCom<false>>},
        {0x0A80, SingleMemory<true, OpInc<true>>, SingleMemory<false, OpInc<false>>, SingleRegister<true, OpInc<true>>,
         SingleRegister<false, OpInc<false>>},
        {0x0AC0, SingleMemory<true, OpDec<true>>, SingleMemory<false, OpDec<false>>, SingleRegister<true, OpDec<true>>,
         SingleRegister<false, OpDec<false>>},
        {0x0B00, SingleMemory<true, OpNeg<true>>, SingleMemory<false, OpNeg<false>>, SingleRegister<true, OpNeg<true>>,
         SingleRegister<false, OpNeg<false>>},
        {0x0B40, SingleMemory<true, OpAdc<true>>, SingleMemory<false, OpAdc<false>>, SingleRegister<true, OpAdc<true>>,
         SingleRegister<false, OpAdc<false>>},
        {0x0B80, SingleMemory<true, OpSbc<true>>, SingleMemory<false, OpSbc<false>>, SingleRegister<true, OpSbc<true>>,
         SingleRegister<false, OpSbc<false>>},
        {0x0BC0, TstMemory<true>, TstMemory<false>, TstRegister<true>, TstRegister<false>},
        {0x0C00, SingleMemory<true, OpRor<true>>, SingleMemory<false, OpRor<false>>, SingleRegister<true, OpRor<true>>,
         SingleRegister<false, OpRor<false>>},
        {0x0C40, SingleMemory<true, OpRol<true>>, SingleMemory<false, OpRol<false>>, SingleRegister<true, OpRol<true>>,
         SingleRegister<false, OpRol<false>>},
        {0x0C80, SingleMemory<true, OpAsr<true>>, SingleMemory<false, OpAsr<false>>, SingleRegister<true, OpAsr<true>>,
         SingleRegister<false, OpAsr<false>>},
        {0x0CC0, SingleMemory<true, OpAsl<true>>, SingleMemory<false, OpAsl<false>>, SingleRegister<true, OpAsl<true>>,
         SingleRegister<false, OpAsl<false>>},
    };
    for (const Family& f : singles)
    {
        // Memory patterns first, register patterns after, for the reason given for ADD and SUB.
        // INC at 0x0A80 fills 0x0A80-0x0ABF, and then 0x0A80-0x0A87 go to the register form.
        Register(table, 0xFFC0, static_cast<uint16_t>(0x8000 | f.match), f.byteMemory);
        Register(table, 0xFFC0, f.match, f.wordMemory);
        Register(table, 0xFFF8, static_cast<uint16_t>(0x8000 | f.match), f.byteRegister);
        Register(table, 0xFFF8, f.match, f.wordRegister);
    }
    // SWAB has no byte form; the same word with bit 15 set, 0x80C0, falls among the BPL branches.
    Register(table, 0xFFC0, 0x00C0, SingleMemory<false, OpSwab>);
    Register(table, 0xFFF8, 0x00C0, SingleRegister<false, OpSwab>);
    Register(table, 0xFFC0, 0x0DC0, SxtMemory);
    Register(table, 0xFFF8, 0x0DC0, SxtRegister);

    // EMT and TRAP do nothing.
    Register(table, 0xFFC0, 0x8800, NoOperation);
    Register(table, 0xFFC0, 0x8900, NoOperation);
    Register(table, 0xFFF8, 0x8800, NoOperation);
    Register(table, 0xFFF8, 0x8900, NoOperation);

    // HALT, WAIT, IOT, NOP, RESET, RTI, RTT.
    Register(table, 0xFFFF, 0x0000, NoOperation);
    Register(table, 0xFFFF, 0x0001, NoOperation);
    Register(table, 0xFFFF, 0x0004, NoOperation);
    // Takes this word back from ClearConditionCodes, which would clear nothing for it as its low
    // four bits are 0.
    Register(table, 0xFFFF, 0x00A0, NoOperation);
    Register(table, 0xFFFF, 0x0005, NoOperation);
    Register(table, 0xFFFF, 0x0002, Rti);
    Register(table, 0xFFFF, 0x0006, NoOperation);

    Register(table, 0xFFF8, 0x0080, Rts);
    // Has to follow the RTS pattern, which also covers 0x0087.
    Register(table, 0xFFFF, 0x0087, RtsPc);

    Register(table, 0xFFC0, 0x0040, Jmp);
    Register(table, 0xFFF8, 0x0040, NoOperation); // JMP Rn

    Register(table, 0xFE00, 0x7800, XorMemory);
    Register(table, 0xFE38, 0x7800, XorRegister);

    Register(table, 0xFFC0, 0x8DC0, MfpsMemory);
    Register(table, 0xFFF8, 0x8DC0, MfpsRegister);

    Register(table, 0xF000, 0x9000, MovbMemory);
    Register(table, 0xF000, 0x1000, MovMemory);
    Register(table, 0xF038, 0x9000, MovbRegister);
    Register(table, 0xF038, 0x1000, MovRegister);
    // Must follow the MovRegister entry, whose pattern includes R6 as a destination.
    Register(table, 0xF03F, 0x1006, MovToSp);

    Register(table, 0xFFC0, 0x8D00, MtpsMemory);
    Register(table, 0xFFF8, 0x8D00, MtpsRegister);

    // The low six bits are an offset, not an operand field, so there is no mode 0 to split off.
    Register(table, 0xFE00, 0x7E00, Sob);

    // The two special entries.
    Register(table, 0xFFF8, 0xD7C0, BisbAbsoluteToRegister);
    // A single word inside the TST memory pattern, as the BISB entry lies inside the BIS one; both
    // would be lost if they were registered before those.
    Register(table, 0xFFFF, 0x0BDF, TstAbsolute);

    // The old table goes only once the new one is complete, so a copy of the old pointer held
    // elsewhere is invalid from here on. On the first build a null pointer makes this a no-op.
    delete[] core.opcodeTable;
    core.opcodeTable = table;
    return true;
}
