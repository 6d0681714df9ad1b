// The 6809 core: construction, reset, the execute loop, dispatch, interrupt
// lines and the register interface. The opcode methods live in
// M6809Page1.cpp and M6809Prefixed.cpp.
#include "Assets/Cabinets/Code/M6809/M6809Core.h"
#include "Assets/Cabinets/Code/M6809/M6809Operands.h"

namespace
{
// Base cycles of the page-1 opcodes, without the extra cycles of the indexed
// postbyte and of stacked registers. The illegal opcodes cost 2 (0x01: 6);
// the prefixes charge their whole instruction themselves.
constexpr uint8_t kBaseCycles[256] = {
    6, 6, 2, 6, 6, 2, 6, 6, 6, 6, 6, 2, 6, 6, 3, 6,  // 0x00
    0, 0, 2, 4, 2, 2, 5, 9, 2, 2, 3, 2, 3, 2, 8, 6,  // 0x10
    3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,  // 0x20
    4, 4, 4, 4, 5, 5, 5, 5, 2, 5, 3, 6, 20, 11, 2, 19, // 0x30
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 0x40
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 0x50
    6, 2, 2, 6, 6, 2, 6, 6, 6, 6, 6, 2, 6, 6, 3, 6,  // 0x60
    7, 2, 2, 7, 7, 2, 7, 7, 7, 7, 7, 2, 7, 7, 4, 7,  // 0x70
    2, 2, 2, 4, 2, 2, 2, 2, 2, 2, 2, 2, 4, 7, 3, 2,  // 0x80
    4, 4, 4, 6, 4, 4, 4, 4, 4, 4, 4, 4, 6, 7, 5, 5,  // 0x90
    4, 4, 4, 6, 4, 4, 4, 4, 4, 4, 4, 4, 6, 7, 5, 5,  // 0xA0
    5, 5, 5, 7, 5, 5, 5, 5, 5, 5, 5, 5, 7, 8, 6, 6,  // 0xB0
    2, 2, 2, 4, 2, 2, 2, 2, 2, 2, 2, 2, 3, 2, 3, 2,  // 0xC0
    4, 4, 4, 6, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5,  // 0xD0
    4, 4, 4, 6, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5,  // 0xE0
    5, 5, 5, 7, 5, 5, 5, 5, 5, 5, 5, 5, 6, 6, 6, 6,  // 0xF0
};
} // namespace

// Only binds the bus. PC stays 0 and both flag tables stay all zero until Init runs, so Init must
// come before the first Execute.
M6809Core::M6809Core(M6809Bus& bus_) : bus(bus_) {}

M6809Core::~M6809Core() = default;

// The flag tables are filled here and not in Reset, so later restarts can call Reset alone, but
// the first start must go through Init.
void M6809Core::Init()
{
    PC = D = S = U = X = Y = 0;
    DP = CC = lineStates = 0;
    // Both tables are indexed by the result, not the operand. An increment overflows only when
    // 0x7F becomes 0x80, so entry 0x80 holds N and V. A decrement overflows only when 0x80 becomes
    // 0x7F, so entry 0x7F holds V alone. Carry is absent because INC and DEC leave it unchanged on
    // the 6809.
    for (int r = 0; r < 256; ++r)
    {
        incrementFlags[r] = static_cast<uint8_t>(r == 0 ? kZ : r == 0x80 ? (kN | kV) : r > 0x80 ? kN : 0);
        decrementFlags[r] = static_cast<uint8_t>(r == 0 ? kZ : r == 0x7F ? kV : r >= 0x80 ? kN : 0);
    }
    Reset();
}

void M6809Core::Exit() {}

// Line levels are forgotten too: if the board still holds a line asserted, its next SetLine with a
// non-zero state counts as a new rising edge. IRQ and FIRQ start masked, while an NMI would be
// entered even before the program has loaded S.
void M6809Core::Reset()
{
    PC = D = S = U = X = Y = 0;
    DP = lineStates = 0;
    CC = kI | kF;
    PC = bus.Read16(0xFFFE);
    remainingCycles = 0;
    pendingCycles = 0;
}

// The cost of an interrupt entry made before the call comes out of this budget and is part of the
// result. With cycles 10 and 19 pending, the count starts at -9; one NOP brings it to -11, the
// loop ends and 21 is returned.
int32_t M6809Core::Execute(int32_t cycles)
{
    remainingCycles = cycles - pendingCycles;
    // Cleared before the loop, so an interrupt entered while instructions run leaves its cost here
    // for the next call.
    pendingCycles = 0;
    do
    {
        uint8_t opcode = Fetch8();
        Dispatch(opcode);
        // Charged after the instruction, on top of what its method or the bus has already taken
        // from remainingCycles. The opcode is kept in a local because the instruction, or an
        // interrupt it lets in, may have moved PC.
        remainingCycles -= kBaseCycles[opcode];
    } while (remainingCycles > 0);
    return cycles - remainingCycles;
}

// The cases cover all 256 byte values, so there is no default. Timing stays outside: a new or
// moved case also needs its entry in kBaseCycles.
void M6809Core::Dispatch(uint8_t opcode)
{
    switch (opcode)
    {
    case 0x00: NegDirect(); break;
    // These 28 bytes have no page-1 instruction. The shared method is not passed the opcode.
    case 0x01: case 0x02: case 0x05: case 0x0B: case 0x14: case 0x15: case 0x18:
    case 0x1B: case 0x38: case 0x3E: case 0x41: case 0x42: case 0x45: case 0x4B:
    case 0x4E: case 0x51: case 0x52: case 0x55: case 0x5B: case 0x5E: case 0x61:
    case 0x62: case 0x65: case 0x6B: case 0x71: case 0x72: case 0x75: case 0x7B:
        Illegal();
        break;
    case 0x03: ComDirect(); break;
    case 0x04: LsrDirect(); break;
    case 0x06: RorDirect(); break;
    case 0x07: AsrDirect(); break;
    case 0x08: AslDirect(); break;
    case 0x09: RolDirect(); break;
    case 0x0A: DecDirect(); break;
    case 0x0C: IncDirect(); break;
    case 0x0D: TstDirect(); break;
    case 0x0E: JmpDirect(); break;
    case 0x0F: ClrDirect(); break;
    // The second opcode byte is left to Page2 and Page3. Their table entries are 0, so any cycle
    // they fail to charge would make the instruction run for free.
    case 0x10: Page2(); break;
    case 0x11: Page3(); break;
    case 0x12: break; // NOP
    case 0x13: Sync(); break;
    case 0x16: Lbra(); break;
    case 0x17: Lbsr(); break;
    case 0x19: Daa(); break;
    case 0x1A: Orcc(); break;
    case 0x1C: Andcc(); break;
    case 0x1D: Sex(); break;
    case 0x1E: Exg(); break;
    case 0x1F: Tfr(); break;
    // The branches come in pairs: each odd code tests the opposite of the even code before it, as
    // with 0x26 (not equal) and 0x27 (equal).
    case 0x20: Bra(); break;
    case 0x21: Brn(); break;
    case 0x22: Bhi(); break;
    case 0x23: Bls(); break;
    case 0x24: Bcc(); break;
    case 0x25: Bcs(); break;
    case 0x26: Bne(); break;
    case 0x27: Beq(); break;
    case 0x28: Bvc(); break;
    case 0x29: Bvs(); break;
    case 0x2A: Bpl(); break;
    case 0x2B: Bmi(); break;
    case 0x2C: Bge(); break;
    case 0x2D: Blt(); break;
    case 0x2E: Bgt(); break;
    case 0x2F: Ble(); break;
    case 0x30: Leax(); break;
    case 0x31: Leay(); break;
    case 0x32: Leas(); break;
    case 0x33: Leau(); break;
    case 0x34: Pshs(); break;
    case 0x35: Puls(); break;
    case 0x36: Pshu(); break;
    case 0x37: Pulu(); break;
    case 0x39: Rts(); break;
    case 0x3A: Abx(); break;
    case 0x3B: Rti(); break;
    case 0x3C: Cwai(); break;
    case 0x3D: Mul(); break;
    case 0x3F: Swi(); break;
    // In the read-modify-write rows the low digit picks the operation and the high digit the
    // operand: 0 direct, 4 A, 5 B, 6 indexed, 7 extended. So 0x4A decrements A and 0x7A a byte at
    // an extended address.
    case 0x40: Nega(); break;
    case 0x43: Coma(); break;
    case 0x44: Lsra(); break;
    case 0x46: Rora(); break;
    case 0x47: Asra(); break;
    case 0x48: Asla(); break;
    case 0x49: Rola(); break;
    case 0x4A: Deca(); break;
    case 0x4C: Inca(); break;
    case 0x4D: Tsta(); break;
    case 0x4F: Clra(); break;
    case 0x50: Negb(); break;
    case 0x53: Comb(); break;
    case 0x54: Lsrb(); break;
    case 0x56: Rorb(); break;
    case 0x57: Asrb(); break;
    case 0x58: Aslb(); break;
    case 0x59: Rolb(); break;
    case 0x5A: Decb(); break;
    case 0x5C: Incb(); break;
    case 0x5D: Tstb(); break;
    case 0x5F: Clrb(); break;
    case 0x60: NegIndexed(); break;
    case 0x63: ComIndexed(); break;
    case 0x64: LsrIndexed(); break;
    case 0x66: RorIndexed(); break;
    case 0x67: AsrIndexed(); break;
    case 0x68: AslIndexed(); break;
    case 0x69: RolIndexed(); break;
    case 0x6A: DecIndexed(); break;
    case 0x6C: IncIndexed(); break;
    case 0x6D: TstIndexed(); break;
    case 0x6E: JmpIndexed(); break;
    case 0x6F: ClrIndexed(); break;
    case 0x70: NegExtended(); break;
    case 0x73: ComExtended(); break;
    case 0x74: LsrExtended(); break;
    case 0x76: RorExtended(); break;
    case 0x77: AsrExtended(); break;
    case 0x78: AslExtended(); break;
    case 0x79: RolExtended(); break;
    case 0x7A: DecExtended(); break;
    case 0x7C: IncExtended(); break;
    case 0x7D: TstExtended(); break;
    case 0x7E: JmpExtended(); break;
    case 0x7F: ClrExtended(); break;
    // From here up bit 6 picks the register group, bits 5-4 the mode (immediate, direct, indexed,
    // extended) and the low digit the operation. 0xE6 has bit 6 set, mode 2 and digit 6, hence
    // LdbIndexed.
    case 0x80: SubaImmediate(); break;
    case 0x81: CmpaImmediate(); break;
    case 0x82: SbcaImmediate(); break;
    case 0x83: SubdImmediate(); break;
    case 0x84: AndaImmediate(); break;
    case 0x85: BitaImmediate(); break;
    case 0x86: LdaImmediate(); break;
    // The published instruction set has no immediate store, yet 0x87, 0x8F, 0xC7, 0xCD and 0xCF
    // get methods of their own here instead of going to Illegal.
    case 0x87: StaImmediate(); break;
    case 0x88: EoraImmediate(); break;
    case 0x89: AdcaImmediate(); break;
    case 0x8A: OraImmediate(); break;
    case 0x8B: AddaImmediate(); break;
    case 0x8C: CmpxImmediate(); break;
    // Breaks the column pattern: the immediate slot of JSR holds the relative call BSR.
    case 0x8D: Bsr(); break;
    case 0x8E: LdxImmediate(); break;
    case 0x8F: StxImmediate(); break;
    case 0x90: SubaDirect(); break;
    case 0x91: CmpaDirect(); break;
    case 0x92: SbcaDirect(); break;
    case 0x93: SubdDirect(); break;
    case 0x94: AndaDirect(); break;
    case 0x95: BitaDirect(); break;
    case 0x96: LdaDirect(); break;
    case 0x97: StaDirect(); break;
    case 0x98: EoraDirect(); break;
    case 0x99: AdcaDirect(); break;
    case 0x9A: OraDirect(); break;
    case 0x9B: AddaDirect(); break;
    case 0x9C: CmpxDirect(); break;
    case 0x9D: JsrDirect(); break;
    case 0x9E: LdxDirect(); break;
    case 0x9F: StxDirect(); break;
    case 0xA0: SubaIndexed(); break;
    case 0xA1: CmpaIndexed(); break;
    case 0xA2: SbcaIndexed(); break;
    case 0xA3: SubdIndexed(); break;
    case 0xA4: AndaIndexed(); break;
    case 0xA5: BitaIndexed(); break;
    case 0xA6: LdaIndexed(); break;
    case 0xA7: StaIndexed(); break;
    case 0xA8: EoraIndexed(); break;
    case 0xA9: AdcaIndexed(); break;
    case 0xAA: OraIndexed(); break;
    case 0xAB: AddaIndexed(); break;
    case 0xAC: CmpxIndexed(); break;
    case 0xAD: JsrIndexed(); break;
    case 0xAE: LdxIndexed(); break;
    case 0xAF: StxIndexed(); break;
    case 0xB0: SubaExtended(); break;
    case 0xB1: CmpaExtended(); break;
    case 0xB2: SbcaExtended(); break;
    case 0xB3: SubdExtended(); break;
    case 0xB4: AndaExtended(); break;
    case 0xB5: BitaExtended(); break;
    case 0xB6: LdaExtended(); break;
    case 0xB7: StaExtended(); break;
    case 0xB8: EoraExtended(); break;
    case 0xB9: AdcaExtended(); break;
    case 0xBA: OraExtended(); break;
    case 0xBB: AddaExtended(); break;
    case 0xBC: CmpxExtended(); break;
    case 0xBD: JsrExtended(); break;
    case 0xBE: LdxExtended(); break;
    case 0xBF: StxExtended(); break;
    case 0xC0: SubbImmediate(); break;
    case 0xC1: CmpbImmediate(); break;
    case 0xC2: SbcbImmediate(); break;
    case 0xC3: AdddImmediate(); break;
    case 0xC4: AndbImmediate(); break;
    case 0xC5: BitbImmediate(); break;
    case 0xC6: LdbImmediate(); break;
    case 0xC7: StbImmediate(); break;
    case 0xC8: EorbImmediate(); break;
    case 0xC9: AdcbImmediate(); break;
    case 0xCA: OrbImmediate(); break;
    case 0xCB: AddbImmediate(); break;
    case 0xCC: LddImmediate(); break;
    case 0xCD: StdImmediate(); break;
    case 0xCE: LduImmediate(); break;
    case 0xCF: StuImmediate(); break;
    case 0xD0: SubbDirect(); break;
    case 0xD1: CmpbDirect(); break;
    case 0xD2: SbcbDirect(); break;
    case 0xD3: AdddDirect(); break;
    case 0xD4: AndbDirect(); break;
    case 0xD5: BitbDirect(); break;
    case 0xD6: LdbDirect(); break;
    case 0xD7: StbDirect(); break;
    case 0xD8: EorbDirect(); break;
    case 0xD9: AdcbDirect(); break;
    case 0xDA: OrbDirect(); break;
    case 0xDB: AddbDirect(); break;
    case 0xDC: LddDirect(); break;
    case 0xDD: StdDirect(); break;
    case 0xDE: LduDirect(); break;
    case 0xDF: StuDirect(); break;
    case 0xE0: SubbIndexed(); break;
    case 0xE1: CmpbIndexed(); break;
    case 0xE2: SbcbIndexed(); break;
    case 0xE3: AdddIndexed(); break;
    case 0xE4: AndbIndexed(); break;
    case 0xE5: BitbIndexed(); break;
    case 0xE6: LdbIndexed(); break;
    case 0xE7: StbIndexed(); break;
    case 0xE8: EorbIndexed(); break;
    case 0xE9: AdcbIndexed(); break;
    case 0xEA: OrbIndexed(); break;
    case 0xEB: AddbIndexed(); break;
    case 0xEC: LddIndexed(); break;
    case 0xED: StdIndexed(); break;
    case 0xEE: LduIndexed(); break;
    case 0xEF: StuIndexed(); break;
    case 0xF0: SubbExtended(); break;
    case 0xF1: CmpbExtended(); break;
    case 0xF2: SbcbExtended(); break;
    case 0xF3: AdddExtended(); break;
    case 0xF4: AndbExtended(); break;
    case 0xF5: BitbExtended(); break;
    case 0xF6: LdbExtended(); break;
    case 0xF7: StbExtended(); break;
    case 0xF8: EorbExtended(); break;
    case 0xF9: AdcbExtended(); break;
    case 0xFA: OrbExtended(); break;
    case 0xFB: AddbExtended(); break;
    case 0xFC: LddExtended(); break;
    case 0xFD: StdExtended(); break;
    case 0xFE: LduExtended(); break;
    case 0xFF: StuExtended(); break;
    }
}

// The new level is recorded before any mask is tested. A masked request therefore stays in
// lineStates and is taken once CC unmasks it, provided the board has not released the line by
// then.
void M6809Core::SetLine(int line, int state)
{
    // The line number becomes a shift count below, so it must be 0 to 2.
    if (line < kLineIRQ || line > kLineNMI)
        return;
    const uint8_t bit = static_cast<uint8_t>(1u << line);
    const bool asserted = state != 0;
    // Repeating the current level does nothing, which also makes the XOR below a plain set or
    // clear.
    if (((lineStates & bit) != 0) == asserted)
        return;
    lineStates ^= bit;
    if (!asserted)
        return;
    if (line == kLineNMI)
    {
        // Not maskable and taken on every rising edge, also before S is set.
        CC |= kE;
        // E is set before the push and the masks after it. The stacked CC thus tells RTI to pull
        // the whole frame and brings back the masks of the interrupted program.
        PushEntireState();
        pendingCycles = 18;
        CC |= kI | kF;
        PC = bus.Read16(0xFFFC);
        // CheckInterrupts is not needed on this path, since both masks have just been set.
        return;
    }
    CheckInterrupts();
}

// Enters at most one interrupt per call, FIRQ first when both are due. The test is on the level,
// not the edge: a line still asserted when RTI restores an unmasked CC is entered again.
void M6809Core::CheckInterrupts()
{
    if ((lineStates & (1u << kLineFIRQ)) && !(CC & kF))
    {
        // E is cleared so that RTI pulls only the short frame of CC and PC. From S = 0x8000, PC
        // lands at 0x7FFE and CC at 0x7FFD.
        CC &= ~kE;
        PushS16(PC);
        S = static_cast<uint16_t>(S - 1);
        bus.Write8(S, CC);
        pendingCycles = 10;
        CC |= kI | kF;
        PC = bus.Read16(0xFFF6);
        return;
    }
    if ((lineStates & (1u << kLineIRQ)) && !(CC & kI))
    {
        CC |= kE;
        PushEntireState();
        pendingCycles = 19;
        // F is left as it was, so a FIRQ can still interrupt an IRQ handler.
        CC |= kI;
        PC = bus.Read16(0xFFF8);
    }
}

// The frame of NMI, IRQ and the SWIs: from S upward CC, A, B, DP, X, Y, U, PC.
void M6809Core::PushEntireState()
{
    // The push order fixes the frame that RTI must pull in reverse. From S = 0x8000 the 12 bytes
    // put PC at 0x7FFE, DP at 0x7FF7, A at 0x7FF5 and CC at 0x7FF4, where S ends. S itself is not
    // saved.
    PushS16(PC);
    PushS16(U);
    PushS16(Y);
    PushS16(X);
    S = static_cast<uint16_t>(S - 1);
    bus.Write8(S, DP);
    PushS16(D);
    S = static_cast<uint16_t>(S - 1);
    // CC is stored as it stands, so the caller sets E beforehand and raises the masks afterwards.
    bus.Write8(S, CC);
}

// Counts only while Execute runs, because Execute overwrites remainingCycles when it starts.
void M6809Core::ConsumeCycles(int32_t n) { remainingCycles -= n; }

void M6809Core::GetRegister(int number, uint16_t& value)
{
    switch (number)
    {
    case kRegPC: value = PC; break;
    case kRegA: value = A(); break;
    case kRegB: value = B(); break;
    case kRegX: value = X; break;
    case kRegY: value = Y; break;
    case kRegS: value = S; break;
    case kRegU: value = U; break;
    case kRegCC: value = CC; break;
    case kRegDP: value = DP; break;
    default: break;
    }
}

void M6809Core::SetRegister(int number, uint16_t value)
{
    switch (number)
    {
    case kRegPC: PC = value; break;
    // Replaces the high byte of D and keeps B: with D = 0x1234, writing 0x01FF to A gives 0xFF34.
    case kRegA: SetA(static_cast<uint8_t>(value)); break;
    case kRegB: SetB(static_cast<uint8_t>(value)); break;
    case kRegX: X = value; break;
    case kRegY: Y = value; break;
    case kRegS: S = value; break;
    case kRegU: U = value; break;
    // Does not call CheckInterrupts, so a waiting interrupt unmasked this way is not entered by
    // this write.
    case kRegCC: CC = static_cast<uint8_t>(value); break;
    case kRegDP: DP = static_cast<uint8_t>(value); break;
    default: break;
    }
}

void M6809Core::Message(const char*) {}

void M6809Core::IndexedAddress(uint16_t& address)
{
    const uint8_t post = Fetch8();
    uint16_t* reg;
    // Bits 6-5 name the base register. A pointer is kept because the auto-increment and
    // auto-decrement forms must change the register itself.
    switch ((post >> 5) & 3)
    {
    case 0: reg = &X; break;
    case 1: reg = &Y; break;
    case 2: reg = &U; break;
    default: reg = &S; break;
    }

    if (!(post & 0x80))
    {
        // Five-bit signed offset, never indirect.
        int offset = post & 0x0F;
        // Bit 4 is the sign here, not the indirect flag. Postbyte 0x3F selects Y with 15 - 16 =
        // -1, so Y = 0x2000 gives 0x1FFF.
        if (post & 0x10)
            offset -= 16;
        address = static_cast<uint16_t>(*reg + offset);
        remainingCycles -= 1;
        return;
    }

    const uint8_t form = post & 0x0F;
    uint16_t ea = 0;
    int extra = 0;
    switch (form)
    {
    // The increments use the old register value and the decrements the new one. With X = 0x3000,
    // form 0 yields 0x3000 and leaves X at 0x3001, while form 3 yields 0x2FFE and leaves X there.
    case 0x0: ea = *reg; *reg = static_cast<uint16_t>(*reg + 1); extra = 2; break;
    case 0x1: ea = *reg; *reg = static_cast<uint16_t>(*reg + 2); extra = 3; break;
    case 0x2: *reg = static_cast<uint16_t>(*reg - 1); ea = *reg; extra = 2; break;
    case 0x3: *reg = static_cast<uint16_t>(*reg - 2); ea = *reg; extra = 3; break;
    case 0x4: ea = *reg; break;
    // Eight-bit offsets are signed, so B = 0xF0 means -16. Sixteen-bit ones need no sign handling,
    // as the sum wraps: 0x1000 + 0xFFFE is 0x0FFE.
    case 0x5: ea = static_cast<uint16_t>(*reg + static_cast<int8_t>(B())); extra = 1; break;
    case 0x6: ea = static_cast<uint16_t>(*reg + static_cast<int8_t>(A())); extra = 1; break;
    case 0x8: ea = static_cast<uint16_t>(*reg + static_cast<int8_t>(Fetch8())); extra = 1; break;
    case 0x9: ea = static_cast<uint16_t>(*reg + Fetch16()); extra = 4; break;
    case 0xB: ea = static_cast<uint16_t>(*reg + D); extra = 4; break;
    case 0xC:
    {
        // The offset is fetched in its own statement so that PC has already moved past it when the
        // sum is formed. An offset of 5 stored at 0x4000 gives 0x4006. In one expression C++ would
        // not fix which side is evaluated first.
        int8_t offset = static_cast<int8_t>(Fetch8());
        ea = static_cast<uint16_t>(PC + offset);
        extra = 1;
        break;
    }
    case 0xD:
    {
        uint16_t offset = Fetch16();
        ea = static_cast<uint16_t>(PC + offset);
        extra = 5;
        break;
    }
    // The operand is the address itself and the register bits are ignored.
    case 0xF: ea = Fetch16(); extra = 5; break;
    default: break; // 7, 10 and 14 have no meaning: address 0, no cost
    }
    remainingCycles -= extra;

    // Bit 4 makes the address computed so far point to the real one. Postbyte 0x94 with X = 0x2000
    // reads the word at 0x2000 and costs 3 extra cycles. Any auto-increment or auto-decrement has
    // already happened, and a form without meaning reads its pointer from address 0.
    if (post & 0x10)
    {
        // The 5 cycles of [n] already include its indirection.
        if (form != 0xF)
            remainingCycles -= 3;
        ea = bus.Read16(ea);
    }
    address = ea;
}
