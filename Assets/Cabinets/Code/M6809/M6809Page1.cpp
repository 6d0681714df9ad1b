// The page-1 opcode methods of M6809Core and the helpers they share with the
// prefixed pages: branches, stack frames, register transfers and the
// undocumented immediate-mode stores.
#include "Assets/Cabinets/Code/M6809/M6809Core.h"
#include "Assets/Cabinets/Code/M6809/M6809Operands.h"

// Branch conditions by the low digit of the branch opcode.
bool M6809Core::Condition(uint8_t code) const
{
    // Each flag becomes a bool, so the cases can compare N with V directly although the two sit at
    // different bit positions in CC.
    const bool c = CC & kC, z = CC & kZ, v = CC & kV, n = CC & kN;
    // The mask lets a caller pass a full branch opcode or just its low digit: 0x27 and 0x7 both
    // select the Z test.
    switch (code & 0x0F)
    {
    case 0x0: return true;
    case 0x1: return false;
    // Unsigned "higher" after a compare: C clear means no borrow, and Z clear rules out equality.
    case 0x2: return !c && !z;
    case 0x3: return c || z;
    case 0x4: return !c;
    case 0x5: return c;
    case 0x6: return !z;
    case 0x7: return z;
    case 0x8: return !v;
    case 0x9: return v;
    case 0xA: return !n;
    case 0xB: return n;
    // Signed "greater or equal". V tells that the sign in N is inverted by overflow, so N alone is
    // not enough: 0x80 - 0x01 leaves 0x7F with N = 0 and V = 1, and N != V correctly reports -128
    // as less than 1.
    case 0xC: return n == v;
    case 0xD: return n != v;
    case 0xE: return !z && n == v;
    default: return z || n != v;
    }
}

// The offset is read whether the branch is taken or not; same cost both ways.
void M6809Core::Branch(uint8_t code)
{
    // The cast sign-extends the byte, and the fetch leaves PC on the next instruction, which is
    // the base of the jump. With the opcode at 0x1000 and offset 0xFE, PC is 0x1002 and the branch
    // lands on itself at 0x1000.
    int8_t offset = static_cast<int8_t>(Fetch8());
    if (Condition(code))
        PC = static_cast<uint16_t>(PC + offset);
}

// A taken long conditional branch costs one cycle more.
void M6809Core::LongBranch(uint8_t code)
{
    // No sign extension is needed at 16 bits: the sum is cut to 16 bits, so an offset of 0xFFFC
    // moves PC back by 4.
    uint16_t offset = Fetch16();
    if (Condition(code))
    {
        remainingCycles -= 1;
        PC = static_cast<uint16_t>(PC + offset);
    }
}

// Mask bits from 7 down to 0: PC, the other stack pointer, Y, X, DP, B, A, CC;
// one extra cycle per byte.
void M6809Core::PushRegisters(uint16_t& sp, uint16_t other, uint8_t mask)
{
    // The pointer drops before the write, so sp always rests on the last byte pushed. sp is a
    // reference to the live S or U, and the subtraction wraps from 0x0000 to 0xFFFE.
    auto push16 = [&](uint16_t v) {
        sp = static_cast<uint16_t>(sp - 2);
        bus.Write16(sp, v);
        remainingCycles -= 2;
    };
    auto push8 = [&](uint8_t v) {
        sp = static_cast<uint16_t>(sp - 1);
        bus.Write8(sp, v);
        remainingCycles -= 1;
    };
    // The caller fetches the mask before this runs, so the PC stacked here already points past the
    // postbyte. A mask of 0xFF stacks 12 bytes and costs 12 extra cycles; a mask of 0 does
    // nothing.
    if (mask & 0x80) push16(PC);
    if (mask & 0x40) push16(other);
    if (mask & 0x20) push16(Y);
    if (mask & 0x10) push16(X);
    if (mask & 0x08) push8(DP);
    // B goes down before A, which leaves A at the lower address, the high-byte position of D. Rti
    // relies on that layout when it reads D as one 16-bit value.
    if (mask & 0x04) push8(B());
    if (mask & 0x02) push8(A());
    if (mask & 0x01) push8(CC);
}

// Mask bits from 0 up to 7; a pulled CC is acted on after the last register.
void M6809Core::PullRegisters(uint16_t& sp, uint16_t& other, uint8_t mask)
{
    // Mirror of push16: read first, then raise the pointer, so a push followed by a pull with the
    // same mask leaves sp where it began.
    auto pull16 = [&]() {
        uint16_t v = bus.Read16(sp);
        sp = static_cast<uint16_t>(sp + 2);
        remainingCycles -= 2;
        return v;
    };
    auto pull8 = [&]() {
        uint8_t v = bus.Read8(sp);
        sp = static_cast<uint16_t>(sp + 1);
        remainingCycles -= 1;
        return v;
    };
    // The order is the exact reverse of PushRegisters, since the last byte pushed is the first one
    // out. Changing one list without the other would swap registers.
    if (mask & 0x01) CC = pull8();
    if (mask & 0x02) SetA(pull8());
    if (mask & 0x04) SetB(pull8());
    if (mask & 0x08) DP = pull8();
    if (mask & 0x10) X = pull16();
    if (mask & 0x20) Y = pull16();
    // other is a reference here, unlike in PushRegisters, because this bit loads the second stack
    // pointer: U for Puls, S for Pulu.
    if (mask & 0x40) other = pull16();
    // Pulling PC makes the instruction double as a return, so no separate Rts is needed after it.
    if (mask & 0x80) PC = pull16();
    // Waits until sp and PC are final. Checking right after CC was pulled would act on the new
    // flags while the other registers still held their old values.
    if (mask & 0x01)
        CheckInterrupts();
}

// TFR/EXG register codes: 0 D, 1 X, 2 Y, 3 U, 4 S, 5 PC, 8 A, 9 B, 10 CC,
// 11 DP. Codes that name no register read 0xFFFF. PC is already past the
// postbyte.
uint16_t M6809Core::TransferValue(uint8_t code) const
{
    // The 8-bit registers come back zero-extended. Exg and Tfr replace the value with 0xFFFF when
    // the two codes differ in size, so that zero high byte never reaches a 16-bit register.
    switch (code)
    {
    case 0x0: return D;
    case 0x1: return X;
    case 0x2: return Y;
    case 0x3: return U;
    case 0x4: return S;
    case 0x5: return PC;
    case 0x8: return A();
    case 0x9: return B();
    case 0xA: return CC;
    case 0xB: return DP;
    default: return 0xFFFF;
    }
}

// 8-bit registers take the low byte; codes that name no register are not
// written. Returns true when CC was written.
bool M6809Core::TransferWrite(uint8_t code, uint16_t value)
{
    switch (code)
    {
    case 0x0: D = value; break;
    case 0x1: X = value; break;
    case 0x2: Y = value; break;
    case 0x3: U = value; break;
    case 0x4: S = value; break;
    case 0x5: PC = value; break;
    case 0x8: SetA(static_cast<uint8_t>(value)); break;
    case 0x9: SetB(static_cast<uint8_t>(value)); break;
    case 0xA: CC = static_cast<uint8_t>(value); return true;
    case 0xB: DP = static_cast<uint8_t>(value); break;
    default: break;
    }
    return false;
}

// 0x87 and 0xC7: the operand byte is an address in page 0, whatever DP holds.
void M6809Core::StoreZeroPage(uint8_t value)
{
    // Flags come from the stored value as in a normal store: N and Z follow it, V is cleared and C
    // is kept.
    Logic8(value);
    uint8_t address = Fetch8();
    // The byte alone is the address, so operand 0x40 writes to 0x0040 even when DP is 0x20. Unlike
    // Store8 in the direct mode, there is no read of the target first.
    bus.Write8(address, value);
}

// 0x8F, 0xCD, 0xCF and their page-2 kin: the two operand bytes are the
// address the register is stored at.
void M6809Core::StoreAbsolute16(uint16_t value)
{
    // Differs from Store16 in the extended mode only on the bus: the target is not read before the
    // write.
    Logic16(value);
    uint16_t address = Fetch16();
    bus.Write16(address, value);
}

// Modify forms the address once and uses it for both the read and the write back, so the operand
// byte is fetched a single time. Negating 0x80 gives 0x80 again with V and C set; only 0x00 leaves
// C clear.
void M6809Core::NegDirect() { Modify<Mode::Direct, &M6809Core::Neg8>(); }

// Shared by the 28 illegal page-1 opcodes and the gaps of pages 2 and 3.
void M6809Core::Illegal() { Message("Illegal instruction"); }
// C ends up set for every operand, and V cleared.
void M6809Core::ComDirect() { Modify<Mode::Direct, &M6809Core::Com8>(); }
// Bit 0 falls into C and a zero enters at the top, so N always ends clear: 0x01 becomes 0x00 with
// C and Z set. V is left alone.
void M6809Core::LsrDirect() { Modify<Mode::Direct, &M6809Core::Lsr8>(); }
// The old carry enters bit 7 while bit 0 becomes the new carry, which lets a shift run across
// several bytes from the high one down. 0x01 with C set gives 0x80 with C still set.
void M6809Core::RorDirect() { Modify<Mode::Direct, &M6809Core::Ror8>(); }
// Bit 7 is kept, so a signed value halves with its sign: 0x81 becomes 0xC0 with C set.
void M6809Core::AsrDirect() { Modify<Mode::Direct, &M6809Core::Asr8>(); }
// V is set when bits 7 and 6 of the operand differ, that is when doubling changes the sign: 0x40
// becomes 0x80 with V set and C clear.
void M6809Core::AslDirect() { Modify<Mode::Direct, &M6809Core::Asl8>(); }
// The old carry enters bit 0 and bit 7 becomes the new one, so a multi-byte shift runs from the
// low byte up. 0x80 with C clear gives 0x00 with C, Z and V set.
void M6809Core::RolDirect() { Modify<Mode::Direct, &M6809Core::Rol8>(); }
// C is not touched, so a loop can count with this while a multi-byte sum carries through C. The
// flag table is indexed by the result, not by the operand.
void M6809Core::DecDirect() { Modify<Mode::Direct, &M6809Core::Dec8>(); }
void M6809Core::IncDirect() { Modify<Mode::Direct, &M6809Core::Inc8>(); }
// Reads the operand and sets flags but never writes back, so it does not go through Modify. C is
// kept.
void M6809Core::TstDirect() { Logic8(Operand8<Mode::Direct>()); }
// The address itself becomes PC; the byte read from the target is thrown away and is fetched again
// as the next opcode.
void M6809Core::JmpDirect() { uint16_t ea = Address<Mode::Direct>(); DummyRead8<Mode::Direct>(ea); PC = ea; }
// Clear8 also clears C, which storing a zero with Store8 would not do.
void M6809Core::ClrDirect() { uint16_t ea = Address<Mode::Direct>(); DummyRead8<Mode::Direct>(ea); Clear8(); bus.Write8(ea, 0); }

void M6809Core::Nop() {}

// SYNC does not wait for an interrupt.
void M6809Core::Sync() { Message("SYNC opcode is not implemented."); }

// The offset counts from the byte after the operand, so the fetch must finish before PC is used.
void M6809Core::Lbra()
{
    uint16_t offset = Fetch16();
    PC = static_cast<uint16_t>(PC + offset);
}

void M6809Core::Lbsr()
{
    uint16_t offset = Fetch16();
    // Pushed after the operand is fetched and before the offset is added, so the stack holds the
    // return address. With the opcode at 0x2000 and offset 0x0100, it pushes 0x2003 and continues
    // at 0x2103.
    PushS16(PC);
    PC = static_cast<uint16_t>(PC + offset);
}

// Turns the binary sum of two packed BCD bytes back into BCD, using the H and C left by Add8. 0x19
// + 0x28 gives 0x41 with H set; adding 0x06 makes 0x47.
void M6809Core::Daa()
{
    const uint8_t a = A();
    const uint8_t low = a & 0x0F;
    const uint8_t high = a >> 4;
    uint8_t correction = 0;
    if (low > 9 || (CC & kH))
        correction |= 0x06;
    // The last test covers a high digit of 9 that the low correction pushes to 10: for 0x9A both
    // corrections apply, and 0x9A + 0x66 = 0x100 leaves A at 0x00 with C set.
    if (high > 9 || (CC & kC) || (high == 9 && low > 9))
        correction |= 0x60;
    const uint16_t r = static_cast<uint16_t>(a + correction);
    SetA(Logic8(static_cast<uint8_t>(r)));
    // C is only ever set here, never cleared, so a carry from the addition before survives into
    // the next digit pair. Logic8 has not touched it.
    if (r & 0x100)
        CC |= kC;
}

void M6809Core::Orcc()
{
    // The mask byte is fetched before the interrupt check, so PC already points at the next
    // instruction when the new CC is acted on.
    CC |= Fetch8();
    CheckInterrupts();
}

// Bits that are 0 in the mask are cleared. Clearing an interrupt mask bit is why the check has to
// follow.
void M6809Core::Andcc()
{
    CC &= Fetch8();
    CheckInterrupts();
}

void M6809Core::Sex()
{
    // The signed cast copies bit 7 of B through all of A: B = 0x80 gives D = 0xFF80 with N set. V
    // and C are kept.
    D = static_cast<uint16_t>(static_cast<int8_t>(B()));
    SetNZ16(D);
}

void M6809Core::Exg()
{
    const uint8_t post = Fetch8();
    const uint8_t first = post >> 4;
    const uint8_t second = post & 0x0F;
    // Both values are read before either register is written; otherwise the first write would
    // destroy the value the second one needs.
    uint16_t firstValue = TransferValue(first);
    uint16_t secondValue = TransferValue(second);
    // Bit 3 of a code separates the 8-bit registers from the 16-bit ones. For a mixed pair both
    // sides receive all ones: exchanging A with X leaves A = 0xFF and X = 0xFFFF.
    if ((first ^ second) & 0x08)
        firstValue = secondValue = 0xFFFF;
    bool ccWritten = TransferWrite(first, secondValue);
    // The |= operator always evaluates its right side, so the second register is written even when
    // the first was CC. A short-circuiting || would skip that write.
    ccWritten |= TransferWrite(second, firstValue);
    if (ccWritten)
        CheckInterrupts();
}

void M6809Core::Tfr()
{
    const uint8_t post = Fetch8();
    const uint8_t source = post >> 4;
    const uint8_t destination = post & 0x0F;
    uint16_t value = TransferValue(source);
    // Same size rule as in Exg, but only the destination changes: a transfer from D to A leaves
    // 0xFF in A, not the high byte of D.
    if ((source ^ destination) & 0x08)
        value = 0xFFFF;
    // When PC is the destination this is a jump, and no check follows; only a write to CC calls
    // for one.
    if (TransferWrite(destination, value))
        CheckInterrupts();
}

void M6809Core::Bra() { Branch(0x0); }

// Never taken, yet Branch still consumes the offset byte, so it acts as a two-byte no-op.
void M6809Core::Brn() { Branch(0x1); }

void M6809Core::Bhi() { Branch(0x2); }

void M6809Core::Bls() { Branch(0x3); }

// After a compare this is the unsigned "higher or same", because Sub8 and Sub16 set C on a borrow.
void M6809Core::Bcc() { Branch(0x4); }

void M6809Core::Bcs() { Branch(0x5); }

void M6809Core::Bne() { Branch(0x6); }

void M6809Core::Beq() { Branch(0x7); }

void M6809Core::Bvc() { Branch(0x8); }

void M6809Core::Bvs() { Branch(0x9); }

void M6809Core::Bpl() { Branch(0xA); }

void M6809Core::Bmi() { Branch(0xB); }

// Signed counterpart of Bcc: it relies on N and V from the last compare or subtraction.
void M6809Core::Bge() { Branch(0xC); }

void M6809Core::Blt() { Branch(0xD); }

void M6809Core::Bgt() { Branch(0xE); }

void M6809Core::Ble() { Branch(0xF); }

// LEAX and LEAY set Z only; LEAS and LEAU no flags. The load overwrites an
// auto-increment of the same register, so LEAX ,X+ leaves X as it was.
void M6809Core::Leax()
{
    uint16_t ea;
    IndexedAddress(ea);
    X = ea;
    CC = static_cast<uint8_t>((CC & ~kZ) | (X ? 0 : kZ));
}

// With Z set from the result, a step such as LEAY -1,Y can serve directly as a loop counter.
void M6809Core::Leay()
{
    uint16_t ea;
    IndexedAddress(ea);
    Y = ea;
    CC = static_cast<uint8_t>((CC & ~kZ) | (Y ? 0 : kZ));
}

// Because no flags change, stack space can be released between a compare and the branch that
// depends on it.
void M6809Core::Leas()
{
    uint16_t ea;
    IndexedAddress(ea);
    S = ea;
}

void M6809Core::Leau()
{
    uint16_t ea;
    IndexedAddress(ea);
    U = ea;
}

// PushRegisters takes S by reference and U by value, so the mask's bit 6 stacks U and only S
// moves.
void M6809Core::Pshs() { PushRegisters(S, U, Fetch8()); }

void M6809Core::Puls() { PullRegisters(S, U, Fetch8()); }

// The roles are swapped against Pshs: U is the pointer that moves and bit 6 stacks S.
void M6809Core::Pshu() { PushRegisters(U, S, Fetch8()); }

void M6809Core::Pulu() { PullRegisters(U, S, Fetch8()); }

// Undoes PushS16: reads the address at S, then raises S by 2. Flags are not touched.
void M6809Core::Rts()
{
    PC = bus.Read16(S);
    S = static_cast<uint16_t>(S + 2);
}

// B is added as an unsigned value, so 0xFF moves X up by 255 rather than down by 1. The sum wraps
// at 16 bits and no flag changes.
void M6809Core::Abx() { X = static_cast<uint16_t>(X + B()); }

void M6809Core::Rti()
{
    CC = bus.Read8(S);
    S = static_cast<uint16_t>(S + 1);
    // The E bit of the CC just pulled, not of the CC before, tells which frame is on the stack:
    // the entire state, or only CC and PC.
    if (CC & kE)
    {
        D = bus.Read16(S);
        S = static_cast<uint16_t>(S + 2);
        DP = bus.Read8(S);
        S = static_cast<uint16_t>(S + 1);
        X = bus.Read16(S);
        S = static_cast<uint16_t>(S + 2);
        Y = bus.Read16(S);
        S = static_cast<uint16_t>(S + 2);
        U = bus.Read16(S);
        S = static_cast<uint16_t>(S + 2);
        // Nine more bytes were pulled (A, B, DP, X, Y and U), one cycle for each.
        remainingCycles -= 9;
    }
    PC = bus.Read16(S);
    S = static_cast<uint16_t>(S + 2);
    // Comes last so that PC and S already hold the restored state when the pulled interrupt masks
    // take effect.
    CheckInterrupts();
}

// CWAI neither waits nor changes CC; its mask byte is consumed so that it is
// not run as an opcode.
void M6809Core::Cwai()
{
    Fetch8();
    Message("CWAI opcode is not implemented.");
}

void M6809Core::Mul()
{
    D = static_cast<uint16_t>(A() * B());
    // C is a copy of bit 7 of the low byte, for rounding the high byte with ADCA #0: 0x10 * 0x08 =
    // 0x0080 sets C, and A goes from 0 to 1. N and V are kept.
    CC = static_cast<uint8_t>((CC & ~(kZ | kC)) | (D ? 0 : kZ) | ((D & 0x80) ? kC : 0));
}

void M6809Core::Swi()
{
    // Set before the state is stacked, so that Rti finds E in the saved CC and restores every
    // register.
    CC |= kE;
    PushEntireState();
    // Masked only after the push, so the stacked CC keeps the caller's interrupt masks and Rti
    // brings them back.
    CC |= kI | kF;
    PC = bus.Read16(0xFFFA);
}
// The accumulator forms run the same flag helpers as the memory forms but make no bus access of
// their own.
void M6809Core::Nega() { SetA(Neg8(A())); }
void M6809Core::Coma() { SetA(Com8(A())); }
void M6809Core::Lsra() { SetA(Lsr8(A())); }
void M6809Core::Rora() { SetA(Ror8(A())); }
void M6809Core::Asra() { SetA(Asr8(A())); }
void M6809Core::Asla() { SetA(Asl8(A())); }
void M6809Core::Rola() { SetA(Rol8(A())); }
void M6809Core::Deca() { SetA(Dec8(A())); }
void M6809Core::Inca() { SetA(Inc8(A())); }
void M6809Core::Tsta() { Logic8(A()); }
void M6809Core::Clra() { SetA(0); Clear8(); }
void M6809Core::Negb() { SetB(Neg8(B())); }
void M6809Core::Comb() { SetB(Com8(B())); }
void M6809Core::Lsrb() { SetB(Lsr8(B())); }
void M6809Core::Rorb() { SetB(Ror8(B())); }
void M6809Core::Asrb() { SetB(Asr8(B())); }
void M6809Core::Aslb() { SetB(Asl8(B())); }
void M6809Core::Rolb() { SetB(Rol8(B())); }
void M6809Core::Decb() { SetB(Dec8(B())); }
void M6809Core::Incb() { SetB(Inc8(B())); }
void M6809Core::Tstb() { Logic8(B()); }
void M6809Core::Clrb() { SetB(0); Clear8(); }
// Indexed modes can change their index register while the address is formed, so it matters that
// Modify forms it only once.
void M6809Core::NegIndexed() { Modify<Mode::Indexed, &M6809Core::Neg8>(); }
void M6809Core::ComIndexed() { Modify<Mode::Indexed, &M6809Core::Com8>(); }
void M6809Core::LsrIndexed() { Modify<Mode::Indexed, &M6809Core::Lsr8>(); }
void M6809Core::RorIndexed() { Modify<Mode::Indexed, &M6809Core::Ror8>(); }
void M6809Core::AsrIndexed() { Modify<Mode::Indexed, &M6809Core::Asr8>(); }
void M6809Core::AslIndexed() { Modify<Mode::Indexed, &M6809Core::Asl8>(); }
void M6809Core::RolIndexed() { Modify<Mode::Indexed, &M6809Core::Rol8>(); }
void M6809Core::DecIndexed() { Modify<Mode::Indexed, &M6809Core::Dec8>(); }
void M6809Core::IncIndexed() { Modify<Mode::Indexed, &M6809Core::Inc8>(); }
void M6809Core::TstIndexed() { Logic8(Operand8<Mode::Indexed>()); }
// DummyRead8 is empty for the indexed mode, so PC changes without a read of the target.
void M6809Core::JmpIndexed() { uint16_t ea = Address<Mode::Indexed>(); DummyRead8<Mode::Indexed>(ea); PC = ea; }
// Here too the dummy read compiles to nothing, and the target sees only the write.
void M6809Core::ClrIndexed() { uint16_t ea = Address<Mode::Indexed>(); DummyRead8<Mode::Indexed>(ea); Clear8(); bus.Write8(ea, 0); }
void M6809Core::NegExtended() { Modify<Mode::Extended, &M6809Core::Neg8>(); }
void M6809Core::ComExtended() { Modify<Mode::Extended, &M6809Core::Com8>(); }
void M6809Core::LsrExtended() { Modify<Mode::Extended, &M6809Core::Lsr8>(); }
void M6809Core::RorExtended() { Modify<Mode::Extended, &M6809Core::Ror8>(); }
void M6809Core::AsrExtended() { Modify<Mode::Extended, &M6809Core::Asr8>(); }
void M6809Core::AslExtended() { Modify<Mode::Extended, &M6809Core::Asl8>(); }
void M6809Core::RolExtended() { Modify<Mode::Extended, &M6809Core::Rol8>(); }
void M6809Core::DecExtended() { Modify<Mode::Extended, &M6809Core::Dec8>(); }
void M6809Core::IncExtended() { Modify<Mode::Extended, &M6809Core::Inc8>(); }
void M6809Core::TstExtended() { Logic8(Operand8<Mode::Extended>()); }
void M6809Core::JmpExtended() { uint16_t ea = Address<Mode::Extended>(); DummyRead8<Mode::Extended>(ea); PC = ea; }
void M6809Core::ClrExtended() { uint16_t ea = Address<Mode::Extended>(); DummyRead8<Mode::Extended>(ea); Clear8(); bus.Write8(ea, 0); }
// The operand goes into a local first, which fixes the bus access ahead of the register read; the
// order of evaluation of function arguments is not defined. Sub8 leaves H alone.
void M6809Core::SubaImmediate() { uint8_t m = Operand8<Mode::Immediate>(); SetA(Sub8(A(), m, 0)); }
// Compares run the full subtraction and drop the result. A = 0x10 against 0x20 sets C and N, and A
// stays 0x10.
void M6809Core::CmpaImmediate() { uint8_t m = Operand8<Mode::Immediate>(); Sub8(A(), m, 0); }
// CC & kC is 0 or 1, the borrow of the previous byte, and is read before Sub8 rewrites CC. 0x00 -
// 0x00 with C set gives 0xFF and passes the borrow on.
void M6809Core::SbcaImmediate() { uint8_t m = Operand8<Mode::Immediate>(); SetA(Sub8(A(), m, CC & kC)); }
void M6809Core::SubdImmediate() { uint16_t m = Operand16<Mode::Immediate>(); D = Sub16(D, m); }
// C survives the logic operations, so they can sit between the steps of a multi-byte sum.
void M6809Core::AndaImmediate() { uint8_t m = Operand8<Mode::Immediate>(); SetA(Logic8(A() & m)); }
void M6809Core::BitaImmediate() { uint8_t m = Operand8<Mode::Immediate>(); Logic8(A() & m); }
void M6809Core::LdaImmediate() { uint8_t m = Operand8<Mode::Immediate>(); SetA(Logic8(m)); }
void M6809Core::StaImmediate() { StoreZeroPage(A()); }
void M6809Core::EoraImmediate() { uint8_t m = Operand8<Mode::Immediate>(); SetA(Logic8(A() ^ m)); }
// Takes the carry from the byte below and sets H for a following Daa.
void M6809Core::AdcaImmediate() { uint8_t m = Operand8<Mode::Immediate>(); SetA(Add8(A(), m, CC & kC)); }
void M6809Core::OraImmediate() { uint8_t m = Operand8<Mode::Immediate>(); SetA(Logic8(A() | m)); }
// 0x7F + 0x01 gives 0x80 with N, V and H set and C clear: signed overflow without an unsigned
// carry.
void M6809Core::AddaImmediate() { uint8_t m = Operand8<Mode::Immediate>(); SetA(Add8(A(), m, 0)); }
void M6809Core::CmpxImmediate() { uint16_t m = Operand16<Mode::Immediate>(); Sub16(X, m); }

void M6809Core::Bsr()
{
    int8_t offset = static_cast<int8_t>(Fetch8());
    // The return address is the byte after the offset: with the opcode at 0x1000 and offset 0x10,
    // it pushes 0x1002 and jumps to 0x1012.
    PushS16(PC);
    PC = static_cast<uint16_t>(PC + offset);
}
void M6809Core::LdxImmediate() { uint16_t m = Operand16<Mode::Immediate>(); X = Logic16(m); }
void M6809Core::StxImmediate() { StoreAbsolute16(X); }
void M6809Core::SubaDirect() { uint8_t m = Operand8<Mode::Direct>(); SetA(Sub8(A(), m, 0)); }
void M6809Core::CmpaDirect() { uint8_t m = Operand8<Mode::Direct>(); Sub8(A(), m, 0); }
void M6809Core::SbcaDirect() { uint8_t m = Operand8<Mode::Direct>(); SetA(Sub8(A(), m, CC & kC)); }
void M6809Core::SubdDirect() { uint16_t m = Operand16<Mode::Direct>(); D = Sub16(D, m); }
void M6809Core::AndaDirect() { uint8_t m = Operand8<Mode::Direct>(); SetA(Logic8(A() & m)); }
void M6809Core::BitaDirect() { uint8_t m = Operand8<Mode::Direct>(); Logic8(A() & m); }
void M6809Core::LdaDirect() { uint8_t m = Operand8<Mode::Direct>(); SetA(Logic8(m)); }
void M6809Core::StaDirect() { Store8<Mode::Direct>(A()); }
void M6809Core::EoraDirect() { uint8_t m = Operand8<Mode::Direct>(); SetA(Logic8(A() ^ m)); }
void M6809Core::AdcaDirect() { uint8_t m = Operand8<Mode::Direct>(); SetA(Add8(A(), m, CC & kC)); }
void M6809Core::OraDirect() { uint8_t m = Operand8<Mode::Direct>(); SetA(Logic8(A() | m)); }
void M6809Core::AddaDirect() { uint8_t m = Operand8<Mode::Direct>(); SetA(Add8(A(), m, 0)); }
void M6809Core::CmpxDirect() { uint16_t m = Operand16<Mode::Direct>(); Sub16(X, m); }
// The target is worked out first, so the PC pushed is past the operand byte and Rts returns to the
// next instruction.
void M6809Core::JsrDirect() { uint16_t ea = Address<Mode::Direct>(); DummyRead8<Mode::Direct>(ea); PushS16(PC); PC = ea; }
void M6809Core::LdxDirect() { uint16_t m = Operand16<Mode::Direct>(); X = Logic16(m); }
void M6809Core::StxDirect() { Store16<Mode::Direct>(X, 2); }
void M6809Core::SubaIndexed() { uint8_t m = Operand8<Mode::Indexed>(); SetA(Sub8(A(), m, 0)); }
void M6809Core::CmpaIndexed() { uint8_t m = Operand8<Mode::Indexed>(); Sub8(A(), m, 0); }
void M6809Core::SbcaIndexed() { uint8_t m = Operand8<Mode::Indexed>(); SetA(Sub8(A(), m, CC & kC)); }
void M6809Core::SubdIndexed() { uint16_t m = Operand16<Mode::Indexed>(); D = Sub16(D, m); }
void M6809Core::AndaIndexed() { uint8_t m = Operand8<Mode::Indexed>(); SetA(Logic8(A() & m)); }
void M6809Core::BitaIndexed() { uint8_t m = Operand8<Mode::Indexed>(); Logic8(A() & m); }
void M6809Core::LdaIndexed() { uint8_t m = Operand8<Mode::Indexed>(); SetA(Logic8(m)); }
void M6809Core::StaIndexed() { Store8<Mode::Indexed>(A()); }
void M6809Core::EoraIndexed() { uint8_t m = Operand8<Mode::Indexed>(); SetA(Logic8(A() ^ m)); }
void M6809Core::AdcaIndexed() { uint8_t m = Operand8<Mode::Indexed>(); SetA(Add8(A(), m, CC & kC)); }
void M6809Core::OraIndexed() { uint8_t m = Operand8<Mode::Indexed>(); SetA(Logic8(A() | m)); }
void M6809Core::AddaIndexed() { uint8_t m = Operand8<Mode::Indexed>(); SetA(Add8(A(), m, 0)); }
// The operand is read before X, so with auto-increment the comparison uses the X that has already
// moved: CMPX ,X++ compares X + 2 with the word at the old X.
void M6809Core::CmpxIndexed() { uint16_t m = Operand16<Mode::Indexed>(); Sub16(X, m); }
// The address is formed before the push, so a target taken through S sees the stack as it was
// before the return address went on.
void M6809Core::JsrIndexed() { uint16_t ea = Address<Mode::Indexed>(); DummyRead8<Mode::Indexed>(ea); PushS16(PC); PC = ea; }
// The load comes after any auto-increment of X and replaces it: LDX ,X++ leaves the loaded word in
// X.
void M6809Core::LdxIndexed() { uint16_t m = Operand16<Mode::Indexed>(); X = Logic16(m); }
// The count of 2 has no effect here, as Store16 uses it for the direct mode only and the indexed
// mode makes no dummy reads.
void M6809Core::StxIndexed() { Store16<Mode::Indexed>(X, 2); }
void M6809Core::SubaExtended() { uint8_t m = Operand8<Mode::Extended>(); SetA(Sub8(A(), m, 0)); }
void M6809Core::CmpaExtended() { uint8_t m = Operand8<Mode::Extended>(); Sub8(A(), m, 0); }
void M6809Core::SbcaExtended() { uint8_t m = Operand8<Mode::Extended>(); SetA(Sub8(A(), m, CC & kC)); }
void M6809Core::SubdExtended() { uint16_t m = Operand16<Mode::Extended>(); D = Sub16(D, m); }
void M6809Core::AndaExtended() { uint8_t m = Operand8<Mode::Extended>(); SetA(Logic8(A() & m)); }
void M6809Core::BitaExtended() { uint8_t m = Operand8<Mode::Extended>(); Logic8(A() & m); }
void M6809Core::LdaExtended() { uint8_t m = Operand8<Mode::Extended>(); SetA(Logic8(m)); }
void M6809Core::StaExtended() { Store8<Mode::Extended>(A()); }
void M6809Core::EoraExtended() { uint8_t m = Operand8<Mode::Extended>(); SetA(Logic8(A() ^ m)); }
void M6809Core::AdcaExtended() { uint8_t m = Operand8<Mode::Extended>(); SetA(Add8(A(), m, CC & kC)); }
void M6809Core::OraExtended() { uint8_t m = Operand8<Mode::Extended>(); SetA(Logic8(A() | m)); }
void M6809Core::AddaExtended() { uint8_t m = Operand8<Mode::Extended>(); SetA(Add8(A(), m, 0)); }
void M6809Core::CmpxExtended() { uint16_t m = Operand16<Mode::Extended>(); Sub16(X, m); }
void M6809Core::JsrExtended() { uint16_t ea = Address<Mode::Extended>(); DummyRead8<Mode::Extended>(ea); PushS16(PC); PC = ea; }
void M6809Core::LdxExtended() { uint16_t m = Operand16<Mode::Extended>(); X = Logic16(m); }
// In the extended mode Store16 makes one dummy read whatever count is passed.
void M6809Core::StxExtended() { Store16<Mode::Extended>(X, 2); }
void M6809Core::SubbImmediate() { uint8_t m = Operand8<Mode::Immediate>(); SetB(Sub8(B(), m, 0)); }
void M6809Core::CmpbImmediate() { uint8_t m = Operand8<Mode::Immediate>(); Sub8(B(), m, 0); }
void M6809Core::SbcbImmediate() { uint8_t m = Operand8<Mode::Immediate>(); SetB(Sub8(B(), m, CC & kC)); }
// C is the carry out of bit 15: 0xFFFF + 0x0001 gives 0x0000 with Z and C set and V clear. H is
// not touched by 16-bit sums.
void M6809Core::AdddImmediate() { uint16_t m = Operand16<Mode::Immediate>(); D = Add16(D, m); }
void M6809Core::AndbImmediate() { uint8_t m = Operand8<Mode::Immediate>(); SetB(Logic8(B() & m)); }
void M6809Core::BitbImmediate() { uint8_t m = Operand8<Mode::Immediate>(); Logic8(B() & m); }
void M6809Core::LdbImmediate() { uint8_t m = Operand8<Mode::Immediate>(); SetB(Logic8(m)); }
void M6809Core::StbImmediate() { StoreZeroPage(B()); }
void M6809Core::EorbImmediate() { uint8_t m = Operand8<Mode::Immediate>(); SetB(Logic8(B() ^ m)); }
void M6809Core::AdcbImmediate() { uint8_t m = Operand8<Mode::Immediate>(); SetB(Add8(B(), m, CC & kC)); }
void M6809Core::OrbImmediate() { uint8_t m = Operand8<Mode::Immediate>(); SetB(Logic8(B() | m)); }
void M6809Core::AddbImmediate() { uint8_t m = Operand8<Mode::Immediate>(); SetB(Add8(B(), m, 0)); }
void M6809Core::LddImmediate() { uint16_t m = Operand16<Mode::Immediate>(); D = Logic16(m); }
void M6809Core::StdImmediate() { StoreAbsolute16(D); }
void M6809Core::LduImmediate() { uint16_t m = Operand16<Mode::Immediate>(); U = Logic16(m); }
void M6809Core::StuImmediate() { StoreAbsolute16(U); }
void M6809Core::SubbDirect() { uint8_t m = Operand8<Mode::Direct>(); SetB(Sub8(B(), m, 0)); }
void M6809Core::CmpbDirect() { uint8_t m = Operand8<Mode::Direct>(); Sub8(B(), m, 0); }
void M6809Core::SbcbDirect() { uint8_t m = Operand8<Mode::Direct>(); SetB(Sub8(B(), m, CC & kC)); }
void M6809Core::AdddDirect() { uint16_t m = Operand16<Mode::Direct>(); D = Add16(D, m); }
void M6809Core::AndbDirect() { uint8_t m = Operand8<Mode::Direct>(); SetB(Logic8(B() & m)); }
void M6809Core::BitbDirect() { uint8_t m = Operand8<Mode::Direct>(); Logic8(B() & m); }
void M6809Core::LdbDirect() { uint8_t m = Operand8<Mode::Direct>(); SetB(Logic8(m)); }
void M6809Core::StbDirect() { Store8<Mode::Direct>(B()); }
void M6809Core::EorbDirect() { uint8_t m = Operand8<Mode::Direct>(); SetB(Logic8(B() ^ m)); }
void M6809Core::AdcbDirect() { uint8_t m = Operand8<Mode::Direct>(); SetB(Add8(B(), m, CC & kC)); }
void M6809Core::OrbDirect() { uint8_t m = Operand8<Mode::Direct>(); SetB(Logic8(B() | m)); }
void M6809Core::AddbDirect() { uint8_t m = Operand8<Mode::Direct>(); SetB(Add8(B(), m, 0)); }
void M6809Core::LddDirect() { uint16_t m = Operand16<Mode::Direct>(); D = Logic16(m); }
// One dummy read at the first target byte, although two bytes are written; Stx reads both in this
// mode.
void M6809Core::StdDirect() { Store16<Mode::Direct>(D, 1); }
void M6809Core::LduDirect() { uint16_t m = Operand16<Mode::Direct>(); U = Logic16(m); }
void M6809Core::StuDirect() { Store16<Mode::Direct>(U, 1); }
void M6809Core::SubbIndexed() { uint8_t m = Operand8<Mode::Indexed>(); SetB(Sub8(B(), m, 0)); }
void M6809Core::CmpbIndexed() { uint8_t m = Operand8<Mode::Indexed>(); Sub8(B(), m, 0); }
void M6809Core::SbcbIndexed() { uint8_t m = Operand8<Mode::Indexed>(); SetB(Sub8(B(), m, CC & kC)); }
void M6809Core::AdddIndexed() { uint16_t m = Operand16<Mode::Indexed>(); D = Add16(D, m); }
void M6809Core::AndbIndexed() { uint8_t m = Operand8<Mode::Indexed>(); SetB(Logic8(B() & m)); }
void M6809Core::BitbIndexed() { uint8_t m = Operand8<Mode::Indexed>(); Logic8(B() & m); }
void M6809Core::LdbIndexed() { uint8_t m = Operand8<Mode::Indexed>(); SetB(Logic8(m)); }
void M6809Core::StbIndexed() { Store8<Mode::Indexed>(B()); }
void M6809Core::EorbIndexed() { uint8_t m = Operand8<Mode::Indexed>(); SetB(Logic8(B() ^ m)); }
void M6809Core::AdcbIndexed() { uint8_t m = Operand8<Mode::Indexed>(); SetB(Add8(B(), m, CC & kC)); }
void M6809Core::OrbIndexed() { uint8_t m = Operand8<Mode::Indexed>(); SetB(Logic8(B() | m)); }
void M6809Core::AddbIndexed() { uint8_t m = Operand8<Mode::Indexed>(); SetB(Add8(B(), m, 0)); }
void M6809Core::LddIndexed() { uint16_t m = Operand16<Mode::Indexed>(); D = Logic16(m); }
void M6809Core::StdIndexed() { Store16<Mode::Indexed>(D, 1); }
// As with LDX, a loaded U replaces any auto-increment made while the address was formed.
void M6809Core::LduIndexed() { uint16_t m = Operand16<Mode::Indexed>(); U = Logic16(m); }
// Store16 takes U by reference and reads it after the address is formed, so STU ,U++ writes the
// new U at the old address.
void M6809Core::StuIndexed() { Store16<Mode::Indexed>(U, 1); }
void M6809Core::SubbExtended() { uint8_t m = Operand8<Mode::Extended>(); SetB(Sub8(B(), m, 0)); }
void M6809Core::CmpbExtended() { uint8_t m = Operand8<Mode::Extended>(); Sub8(B(), m, 0); }
void M6809Core::SbcbExtended() { uint8_t m = Operand8<Mode::Extended>(); SetB(Sub8(B(), m, CC & kC)); }
void M6809Core::AdddExtended() { uint16_t m = Operand16<Mode::Extended>(); D = Add16(D, m); }
void M6809Core::AndbExtended() { uint8_t m = Operand8<Mode::Extended>(); SetB(Logic8(B() & m)); }
void M6809Core::BitbExtended() { uint8_t m = Operand8<Mode::Extended>(); Logic8(B() & m); }
void M6809Core::LdbExtended() { uint8_t m = Operand8<Mode::Extended>(); SetB(Logic8(m)); }
void M6809Core::StbExtended() { Store8<Mode::Extended>(B()); }
void M6809Core::EorbExtended() { uint8_t m = Operand8<Mode::Extended>(); SetB(Logic8(B() ^ m)); }
void M6809Core::AdcbExtended() { uint8_t m = Operand8<Mode::Extended>(); SetB(Add8(B(), m, CC & kC)); }
void M6809Core::OrbExtended() { uint8_t m = Operand8<Mode::Extended>(); SetB(Logic8(B() | m)); }
void M6809Core::AddbExtended() { uint8_t m = Operand8<Mode::Extended>(); SetB(Add8(B(), m, 0)); }
void M6809Core::LddExtended() { uint16_t m = Operand16<Mode::Extended>(); D = Logic16(m); }
void M6809Core::StdExtended() { Store16<Mode::Extended>(D, 1); }
void M6809Core::LduExtended() { uint16_t m = Operand16<Mode::Extended>(); U = Logic16(m); }
void M6809Core::StuExtended() { Store16<Mode::Extended>(U, 1); }
