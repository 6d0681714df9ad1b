// The prefix methods (0x10, 0x11) and the page-2 and page-3 opcode methods
// of M6809Core. A prefix method charges the whole instruction's cycles.
#include "Assets/Cabinets/Code/M6809/M6809Core.h"
#include "Assets/Cabinets/Code/M6809/M6809Operands.h"

// The byte after the 0x10 prefix selects the instruction, and the cost comes off remainingCycles
// once its method has run. The numbers already include the prefix: LDY immediate is 4, one more
// than the 3 of the unprefixed LDX immediate. Each case, default included, must set cost, which
// starts uninitialised.
void M6809Core::Page2()
{
    int cost;
    switch (Fetch8())
    {
    case 0x21: Lbrn(); cost = 5; break;
    case 0x22: Lbhi(); cost = 5; break;
    case 0x23: Lbls(); cost = 5; break;
    case 0x24: Lbcc(); cost = 5; break;
    case 0x25: Lbcs(); cost = 5; break;
    case 0x26: Lbne(); cost = 5; break;
    case 0x27: Lbeq(); cost = 5; break;
    case 0x28: Lbvc(); cost = 5; break;
    case 0x29: Lbvs(); cost = 5; break;
    case 0x2A: Lbpl(); cost = 5; break;
    case 0x2B: Lbmi(); cost = 5; break;
    case 0x2C: Lbge(); cost = 5; break;
    case 0x2D: Lblt(); cost = 5; break;
    case 0x2E: Lbgt(); cost = 5; break;
    case 0x2F: Lble(); cost = 5; break;
    case 0x3F: Swi2(); cost = 20; break;
    case 0x83: CmpdImmediate(); cost = 5; break;
    case 0x8C: CmpyImmediate(); cost = 5; break;
    case 0x8E: LdyImmediate(); cost = 4; break;
    case 0x8F: StyImmediate(); cost = 4; break;
    case 0x93: CmpdDirect(); cost = 7; break;
    case 0x9C: CmpyDirect(); cost = 7; break;
    case 0x9E: LdyDirect(); cost = 6; break;
    case 0x9F: StyDirect(); cost = 6; break;
    case 0xA3: CmpdIndexed(); cost = 7; break;
    case 0xAC: CmpyIndexed(); cost = 7; break;
    case 0xAE: LdyIndexed(); cost = 6; break;
    case 0xAF: StyIndexed(); cost = 6; break;
    case 0xB3: CmpdExtended(); cost = 8; break;
    case 0xBC: CmpyExtended(); cost = 8; break;
    case 0xBE: LdyExtended(); cost = 7; break;
    case 0xBF: StyExtended(); cost = 7; break;
    case 0xCE: LdsImmediate(); cost = 4; break;
    case 0xCF: StsImmediate(); cost = 4; break;
    case 0xDE: LdsDirect(); cost = 6; break;
    case 0xDF: StsDirect(); cost = 6; break;
    case 0xEE: LdsIndexed(); cost = 6; break;
    case 0xEF: StsIndexed(); cost = 6; break;
    case 0xFE: LdsExtended(); cost = 7; break;
    case 0xFF: StsExtended(); cost = 7; break;
    default:
        Illegal();
        cost = 2;
        break;
    }
    remainingCycles -= cost;
}

// Behind 0x11 the bytes 0x83 and 0x8C mean CMPU and CMPS, where behind 0x10 they mean CMPD and
// CMPY. Costs match Page2 mode for mode: 5 immediate, 7 direct or indexed, 8 extended.
void M6809Core::Page3()
{
    int cost;
    switch (Fetch8())
    {
    case 0x3F: Swi3(); cost = 20; break;
    case 0x83: CmpuImmediate(); cost = 5; break;
    case 0x8C: CmpsImmediate(); cost = 5; break;
    case 0x93: CmpuDirect(); cost = 7; break;
    case 0x9C: CmpsDirect(); cost = 7; break;
    case 0xA3: CmpuIndexed(); cost = 7; break;
    case 0xAC: CmpsIndexed(); cost = 7; break;
    case 0xB3: CmpuExtended(); cost = 8; break;
    case 0xBC: CmpsExtended(); cost = 8; break;
    default:
        Illegal();
        cost = 2;
        break;
    }
    remainingCycles -= cost;
}

// The long branches pass the low four bits of their opcode byte as the condition, so 0x27 gives
// 0x7 for LBEQ. LBRN never branches but still goes through LongBranch, because its 16-bit offset
// has to be stepped over.
void M6809Core::Lbrn() { LongBranch(0x1); }

void M6809Core::Lbhi() { LongBranch(0x2); }

void M6809Core::Lbls() { LongBranch(0x3); }

void M6809Core::Lbcc() { LongBranch(0x4); }

void M6809Core::Lbcs() { LongBranch(0x5); }

void M6809Core::Lbne() { LongBranch(0x6); }

void M6809Core::Lbeq() { LongBranch(0x7); }

void M6809Core::Lbvc() { LongBranch(0x8); }

void M6809Core::Lbvs() { LongBranch(0x9); }

void M6809Core::Lbpl() { LongBranch(0xA); }

void M6809Core::Lbmi() { LongBranch(0xB); }

void M6809Core::Lbge() { LongBranch(0xC); }

void M6809Core::Lblt() { LongBranch(0xD); }

// The signed counterpart of LBHI. After comparing D = 0x8000 with 0x0001, LBHI branches (32768 is
// above 1) and LBGT does not (-32768 is below 1).
void M6809Core::Lbgt() { LongBranch(0xE); }

void M6809Core::Lble() { LongBranch(0xF); }

// SWI2 and SWI3 leave the interrupt masks alone.
void M6809Core::Swi2()
{
    // E must be set before the push, so that the stacked CC carries it. RTI tests that bit, and
    // with it clear would pull only CC and PC, leaving 9 of the 12 stacked bytes behind.
    CC |= kE;
    PushEntireState();
    // The vector replaces PC only after the push, which has to save the old PC as the return
    // address.
    PC = bus.Read16(0xFFF4);
}
// A compare is a subtraction done for its flags, so nothing is assigned back to D. The other CMP
// methods follow the same pattern.
void M6809Core::CmpdImmediate() { uint16_t m = Operand16<Mode::Immediate>(); Sub16(D, m); }
void M6809Core::CmpyImmediate() { uint16_t m = Operand16<Mode::Immediate>(); Sub16(Y, m); }
void M6809Core::LdyImmediate() { uint16_t m = Operand16<Mode::Immediate>(); Y = Logic16(m); }
// 0x8F and 0xCF are not documented 6809 opcodes. They go through StoreAbsolute16, unlike the other
// stores, which use Store16 with a mode.
void M6809Core::StyImmediate() { StoreAbsolute16(Y); }
void M6809Core::CmpdDirect() { uint16_t m = Operand16<Mode::Direct>(); Sub16(D, m); }
void M6809Core::CmpyDirect() { uint16_t m = Operand16<Mode::Direct>(); Sub16(Y, m); }
void M6809Core::LdyDirect() { uint16_t m = Operand16<Mode::Direct>(); Y = Logic16(m); }
void M6809Core::StyDirect() { Store16<Mode::Direct>(Y, 2); }
void M6809Core::CmpdIndexed() { uint16_t m = Operand16<Mode::Indexed>(); Sub16(D, m); }
// The operand is fetched in a statement of its own because indexed addressing can change the
// register being compared. For CMPY ,Y++ with Y = 0x1000, the word comes from 0x1000 and the
// compare uses Y = 0x1002. Inside one call the order of the two arguments would be unspecified.
void M6809Core::CmpyIndexed() { uint16_t m = Operand16<Mode::Indexed>(); Sub16(Y, m); }
void M6809Core::LdyIndexed() { uint16_t m = Operand16<Mode::Indexed>(); Y = Logic16(m); }
void M6809Core::StyIndexed() { Store16<Mode::Indexed>(Y, 2); }
void M6809Core::CmpdExtended() { uint16_t m = Operand16<Mode::Extended>(); Sub16(D, m); }
void M6809Core::CmpyExtended() { uint16_t m = Operand16<Mode::Extended>(); Sub16(Y, m); }
void M6809Core::LdyExtended() { uint16_t m = Operand16<Mode::Extended>(); Y = Logic16(m); }
void M6809Core::StyExtended() { Store16<Mode::Extended>(Y, 2); }
void M6809Core::LdsImmediate() { uint16_t m = Operand16<Mode::Immediate>(); S = Logic16(m); }
void M6809Core::StsImmediate() { StoreAbsolute16(S); }
void M6809Core::LdsDirect() { uint16_t m = Operand16<Mode::Direct>(); S = Logic16(m); }
void M6809Core::StsDirect() { Store16<Mode::Direct>(S, 1); }
void M6809Core::LdsIndexed() { uint16_t m = Operand16<Mode::Indexed>(); S = Logic16(m); }
void M6809Core::StsIndexed() { Store16<Mode::Indexed>(S, 1); }
void M6809Core::LdsExtended() { uint16_t m = Operand16<Mode::Extended>(); S = Logic16(m); }
void M6809Core::StsExtended() { Store16<Mode::Extended>(S, 1); }

void M6809Core::Swi3()
{
    // The same sequence as SWI2, E first and vector last; only the vector address differs.
    CC |= kE;
    PushEntireState();
    PC = bus.Read16(0xFFF2);
}
void M6809Core::CmpuImmediate() { uint16_t m = Operand16<Mode::Immediate>(); Sub16(U, m); }
void M6809Core::CmpsImmediate() { uint16_t m = Operand16<Mode::Immediate>(); Sub16(S, m); }
void M6809Core::CmpuDirect() { uint16_t m = Operand16<Mode::Direct>(); Sub16(U, m); }
void M6809Core::CmpsDirect() { uint16_t m = Operand16<Mode::Direct>(); Sub16(S, m); }
void M6809Core::CmpuIndexed() { uint16_t m = Operand16<Mode::Indexed>(); Sub16(U, m); }
void M6809Core::CmpsIndexed() { uint16_t m = Operand16<Mode::Indexed>(); Sub16(S, m); }
void M6809Core::CmpuExtended() { uint16_t m = Operand16<Mode::Extended>(); Sub16(U, m); }
void M6809Core::CmpsExtended() { uint16_t m = Operand16<Mode::Extended>(); Sub16(S, m); }
