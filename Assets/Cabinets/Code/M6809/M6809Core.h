// M6809Core: an interpreter of the 6809 processor for the 6809 boards.
//
// Usage: construct it with the board's bus, call Init once the program is in
// the board's memory (it resets through the vector at 0xFFFE), then run it in
// slices with Execute(cycles). The board raises and clears interrupt lines
// with SetLine, also from inside a bus operation while Execute runs.
//
// Behaviour worth knowing:
// - Execute counts cycles down and always runs at least one instruction;
//   the overrun of the last instruction is dropped, not carried.
// - Interrupts are not sampled between instructions. They are entered at once
//   by SetLine (rising edge) and after every instruction that writes CC from
//   data (ANDCC, ORCC, TFR/EXG to CC, PULS/PULU with CC, RTI). The cycles of an
//   entry are charged at the start of the next Execute.
// - SYNC and CWAI do not wait; they report through Message and go on. CWAI
//   consumes its immediate byte but leaves CC alone.
// - Flags the published processor leaves undefined are left unchanged.
//
// The core allocates nothing, logs nothing and raises nothing. Every opcode
// has its own virtual method (one shared by the illegal opcodes), called from
// a switch over the opcode byte.
#pragma once

#include "Assets/Cabinets/Code/M6809/M6809Bus.h"

#include <cstdint>

class M6809Core
{
public:
    // CC bits.
    static constexpr uint8_t kE = 0x80; // entire state stacked
    static constexpr uint8_t kF = 0x40; // FIRQ mask
    static constexpr uint8_t kH = 0x20; // half carry
    static constexpr uint8_t kI = 0x10; // IRQ mask
    static constexpr uint8_t kN = 0x08;
    static constexpr uint8_t kZ = 0x04;
    static constexpr uint8_t kV = 0x02;
    static constexpr uint8_t kC = 0x01;

    // Register numbers of GetRegister and SetRegister.
    enum Register { kRegPC = 0, kRegA, kRegB, kRegX, kRegY, kRegS, kRegU, kRegCC, kRegDP };
    // Interrupt lines of SetLine.
    enum Line { kLineIRQ = 0, kLineFIRQ = 1, kLineNMI = 2 };

    explicit M6809Core(M6809Bus& bus);

    // Clears every register and line, builds the flag tables, then Reset.
    virtual void Init();
    // Nothing to release; the drivers call it before they destroy the core.
    virtual void Exit();
    // Registers and lines cleared, CC = I|F, PC from the vector at 0xFFFE,
    // remaining and pending cycles cleared.
    virtual void Reset();
    // Runs instructions until the budget is spent; returns the cycles used,
    // including the pending cycles of an interrupt entered before the call.
    virtual int32_t Execute(int32_t cycles);
    // Sets line 0 (IRQ), 1 (FIRQ) or 2 (NMI) to 0 or 1 (any non-zero state
    // counts as 1). Only a change of level acts; a rising edge enters the
    // interrupt at once when it is due. Other line numbers are ignored.
    virtual void SetLine(int line, int state);
    // Lengthens the running instruction by n cycles (for a bus operation).
    virtual void ConsumeCycles(int32_t n);
    // 16-bit registers whole, 8-bit ones zero-extended; numbers outside 0-8
    // leave value untouched.
    virtual void GetRegister(int number, uint16_t& value);
    // A, B, CC and DP take the low byte; numbers outside 0-8 change nothing.
    virtual void SetRegister(int number, uint16_t value);
    virtual ~M6809Core();
    // Diagnostic hook for illegal opcodes, SYNC and CWAI; discards the text.
    virtual void Message(const char* text);
    // Enters FIRQ or IRQ when its line is asserted and not masked.
    virtual void CheckInterrupts();
    // Evaluates the indexed postbyte at PC (and its offset bytes), applies
    // auto-increment/decrement, charges the form's extra cycles.
    virtual void IndexedAddress(uint16_t& address);

protected:
    // One method per opcode, in opcode order.
    virtual void NegDirect(); // 0x00
    virtual void Illegal(); // 0x01
    virtual void ComDirect(); // 0x03
    virtual void LsrDirect(); // 0x04
    virtual void RorDirect(); // 0x06
    virtual void AsrDirect(); // 0x07
    virtual void AslDirect(); // 0x08
    virtual void RolDirect(); // 0x09
    virtual void DecDirect(); // 0x0A
    virtual void IncDirect(); // 0x0C
    virtual void TstDirect(); // 0x0D
    virtual void JmpDirect(); // 0x0E
    virtual void ClrDirect(); // 0x0F
    virtual void Page2(); // 0x10
    virtual void Page3(); // 0x11
    virtual void Nop(); // 0x12
    virtual void Sync(); // 0x13
    virtual void Lbra(); // 0x16
    virtual void Lbsr(); // 0x17
    virtual void Daa(); // 0x19
    virtual void Orcc(); // 0x1A
    virtual void Andcc(); // 0x1C
    virtual void Sex(); // 0x1D
    virtual void Exg(); // 0x1E
    virtual void Tfr(); // 0x1F
    virtual void Bra(); // 0x20
    virtual void Brn(); // 0x21
    virtual void Bhi(); // 0x22
    virtual void Bls(); // 0x23
    virtual void Bcc(); // 0x24
    virtual void Bcs(); // 0x25
    virtual void Bne(); // 0x26
    virtual void Beq(); // 0x27
    virtual void Bvc(); // 0x28
    virtual void Bvs(); // 0x29
    virtual void Bpl(); // 0x2A
    virtual void Bmi(); // 0x2B
    virtual void Bge(); // 0x2C
    virtual void Blt(); // 0x2D
    virtual void Bgt(); // 0x2E
    virtual void Ble(); // 0x2F
    virtual void Leax(); // 0x30
    virtual void Leay(); // 0x31
    virtual void Leas(); // 0x32
    virtual void Leau(); // 0x33
    virtual void Pshs(); // 0x34
    virtual void Puls(); // 0x35
    virtual void Pshu(); // 0x36
    virtual void Pulu(); // 0x37
    virtual void Rts(); // 0x39
    virtual void Abx(); // 0x3A
    virtual void Rti(); // 0x3B
    virtual void Cwai(); // 0x3C
    virtual void Mul(); // 0x3D
    virtual void Swi(); // 0x3F
    virtual void Nega(); // 0x40
    virtual void Coma(); // 0x43
    virtual void Lsra(); // 0x44
    virtual void Rora(); // 0x46
    virtual void Asra(); // 0x47
    virtual void Asla(); // 0x48
    virtual void Rola(); // 0x49
    virtual void Deca(); // 0x4A
    virtual void Inca(); // 0x4C
    virtual void Tsta(); // 0x4D
    virtual void Clra(); // 0x4F
    virtual void Negb(); // 0x50
    virtual void Comb(); // 0x53
    virtual void Lsrb(); // 0x54
    virtual void Rorb(); // 0x56
    virtual void Asrb(); // 0x57
    virtual void Aslb(); // 0x58
    virtual void Rolb(); // 0x59
    virtual void Decb(); // 0x5A
    virtual void Incb(); // 0x5C
    virtual void Tstb(); // 0x5D
    virtual void Clrb(); // 0x5F
    virtual void NegIndexed(); // 0x60
    virtual void ComIndexed(); // 0x63
    virtual void LsrIndexed(); // 0x64
    virtual void RorIndexed(); // 0x66
    virtual void AsrIndexed(); // 0x67
    virtual void AslIndexed(); // 0x68
    virtual void RolIndexed(); // 0x69
    virtual void DecIndexed(); // 0x6A
    virtual void IncIndexed(); // 0x6C
    virtual void TstIndexed(); // 0x6D
    virtual void JmpIndexed(); // 0x6E
    virtual void ClrIndexed(); // 0x6F
    virtual void NegExtended(); // 0x70
    virtual void ComExtended(); // 0x73
    virtual void LsrExtended(); // 0x74
    virtual void RorExtended(); // 0x76
    virtual void AsrExtended(); // 0x77
    virtual void AslExtended(); // 0x78
    virtual void RolExtended(); // 0x79
    virtual void DecExtended(); // 0x7A
    virtual void IncExtended(); // 0x7C
    virtual void TstExtended(); // 0x7D
    virtual void JmpExtended(); // 0x7E
    virtual void ClrExtended(); // 0x7F
    virtual void SubaImmediate(); // 0x80
    virtual void CmpaImmediate(); // 0x81
    virtual void SbcaImmediate(); // 0x82
    virtual void SubdImmediate(); // 0x83
    virtual void AndaImmediate(); // 0x84
    virtual void BitaImmediate(); // 0x85
    virtual void LdaImmediate(); // 0x86
    virtual void StaImmediate(); // 0x87
    virtual void EoraImmediate(); // 0x88
    virtual void AdcaImmediate(); // 0x89
    virtual void OraImmediate(); // 0x8A
    virtual void AddaImmediate(); // 0x8B
    virtual void CmpxImmediate(); // 0x8C
    virtual void Bsr(); // 0x8D
    virtual void LdxImmediate(); // 0x8E
    virtual void StxImmediate(); // 0x8F
    virtual void SubaDirect(); // 0x90
    virtual void CmpaDirect(); // 0x91
    virtual void SbcaDirect(); // 0x92
    virtual void SubdDirect(); // 0x93
    virtual void AndaDirect(); // 0x94
    virtual void BitaDirect(); // 0x95
    virtual void LdaDirect(); // 0x96
    virtual void StaDirect(); // 0x97
    virtual void EoraDirect(); // 0x98
    virtual void AdcaDirect(); // 0x99
    virtual void OraDirect(); // 0x9A
    virtual void AddaDirect(); // 0x9B
    virtual void CmpxDirect(); // 0x9C
    virtual void JsrDirect(); // 0x9D
    virtual void LdxDirect(); // 0x9E
    virtual void StxDirect(); // 0x9F
    virtual void SubaIndexed(); // 0xA0
    virtual void CmpaIndexed(); // 0xA1
    virtual void SbcaIndexed(); // 0xA2
    virtual void SubdIndexed(); // 0xA3
    virtual void AndaIndexed(); // 0xA4
    virtual void BitaIndexed(); // 0xA5
    virtual void LdaIndexed(); // 0xA6
    virtual void StaIndexed(); // 0xA7
    virtual void EoraIndexed(); // 0xA8
    virtual void AdcaIndexed(); // 0xA9
    virtual void OraIndexed(); // 0xAA
    virtual void AddaIndexed(); // 0xAB
    virtual void CmpxIndexed(); // 0xAC
    virtual void JsrIndexed(); // 0xAD
    virtual void LdxIndexed(); // 0xAE
    virtual void StxIndexed(); // 0xAF
    virtual void SubaExtended(); // 0xB0
    virtual void CmpaExtended(); // 0xB1
    virtual void SbcaExtended(); // 0xB2
    virtual void SubdExtended(); // 0xB3
    virtual void AndaExtended(); // 0xB4
    virtual void BitaExtended(); // 0xB5
    virtual void LdaExtended(); // 0xB6
    virtual void StaExtended(); // 0xB7
    virtual void EoraExtended(); // 0xB8
    virtual void AdcaExtended(); // 0xB9
    virtual void OraExtended(); // 0xBA
    virtual void AddaExtended(); // 0xBB
    virtual void CmpxExtended(); // 0xBC
    virtual void JsrExtended(); // 0xBD
    virtual void LdxExtended(); // 0xBE
    virtual void StxExtended(); // 0xBF
    virtual void SubbImmediate(); // 0xC0
    virtual void CmpbImmediate(); // 0xC1
    virtual void SbcbImmediate(); // 0xC2
    virtual void AdddImmediate(); // 0xC3
    virtual void AndbImmediate(); // 0xC4
    virtual void BitbImmediate(); // 0xC5
    virtual void LdbImmediate(); // 0xC6
    virtual void StbImmediate(); // 0xC7
    virtual void EorbImmediate(); // 0xC8
    virtual void AdcbImmediate(); // 0xC9
    virtual void OrbImmediate(); // 0xCA
    virtual void AddbImmediate(); // 0xCB
    virtual void LddImmediate(); // 0xCC
    virtual void StdImmediate(); // 0xCD
    virtual void LduImmediate(); // 0xCE
    virtual void StuImmediate(); // 0xCF
    virtual void SubbDirect(); // 0xD0
    virtual void CmpbDirect(); // 0xD1
    virtual void SbcbDirect(); // 0xD2
    virtual void AdddDirect(); // 0xD3
    virtual void AndbDirect(); // 0xD4
    virtual void BitbDirect(); // 0xD5
    virtual void LdbDirect(); // 0xD6
    virtual void StbDirect(); // 0xD7
    virtual void EorbDirect(); // 0xD8
    virtual void AdcbDirect(); // 0xD9
    virtual void OrbDirect(); // 0xDA
    virtual void AddbDirect(); // 0xDB
    virtual void LddDirect(); // 0xDC
    virtual void StdDirect(); // 0xDD
    virtual void LduDirect(); // 0xDE
    virtual void StuDirect(); // 0xDF
    virtual void SubbIndexed(); // 0xE0
    virtual void CmpbIndexed(); // 0xE1
    virtual void SbcbIndexed(); // 0xE2
    virtual void AdddIndexed(); // 0xE3
    virtual void AndbIndexed(); // 0xE4
    virtual void BitbIndexed(); // 0xE5
    virtual void LdbIndexed(); // 0xE6
    virtual void StbIndexed(); // 0xE7
    virtual void EorbIndexed(); // 0xE8
    virtual void AdcbIndexed(); // 0xE9
    virtual void OrbIndexed(); // 0xEA
    virtual void AddbIndexed(); // 0xEB
    virtual void LddIndexed(); // 0xEC
    virtual void StdIndexed(); // 0xED
    virtual void LduIndexed(); // 0xEE
    virtual void StuIndexed(); // 0xEF
    virtual void SubbExtended(); // 0xF0
    virtual void CmpbExtended(); // 0xF1
    virtual void SbcbExtended(); // 0xF2
    virtual void AdddExtended(); // 0xF3
    virtual void AndbExtended(); // 0xF4
    virtual void BitbExtended(); // 0xF5
    virtual void LdbExtended(); // 0xF6
    virtual void StbExtended(); // 0xF7
    virtual void EorbExtended(); // 0xF8
    virtual void AdcbExtended(); // 0xF9
    virtual void OrbExtended(); // 0xFA
    virtual void AddbExtended(); // 0xFB
    virtual void LddExtended(); // 0xFC
    virtual void StdExtended(); // 0xFD
    virtual void LduExtended(); // 0xFE
    virtual void StuExtended(); // 0xFF
    // page 2 (0x10 prefix)
    virtual void Lbrn(); // 0x10 0x21
    virtual void Lbhi(); // 0x10 0x22
    virtual void Lbls(); // 0x10 0x23
    virtual void Lbcc(); // 0x10 0x24
    virtual void Lbcs(); // 0x10 0x25
    virtual void Lbne(); // 0x10 0x26
    virtual void Lbeq(); // 0x10 0x27
    virtual void Lbvc(); // 0x10 0x28
    virtual void Lbvs(); // 0x10 0x29
    virtual void Lbpl(); // 0x10 0x2A
    virtual void Lbmi(); // 0x10 0x2B
    virtual void Lbge(); // 0x10 0x2C
    virtual void Lblt(); // 0x10 0x2D
    virtual void Lbgt(); // 0x10 0x2E
    virtual void Lble(); // 0x10 0x2F
    virtual void Swi2(); // 0x10 0x3F
    virtual void CmpdImmediate(); // 0x10 0x83
    virtual void CmpyImmediate(); // 0x10 0x8C
    virtual void LdyImmediate(); // 0x10 0x8E
    virtual void StyImmediate(); // 0x10 0x8F
    virtual void CmpdDirect(); // 0x10 0x93
    virtual void CmpyDirect(); // 0x10 0x9C
    virtual void LdyDirect(); // 0x10 0x9E
    virtual void StyDirect(); // 0x10 0x9F
    virtual void CmpdIndexed(); // 0x10 0xA3
    virtual void CmpyIndexed(); // 0x10 0xAC
    virtual void LdyIndexed(); // 0x10 0xAE
    virtual void StyIndexed(); // 0x10 0xAF
    virtual void CmpdExtended(); // 0x10 0xB3
    virtual void CmpyExtended(); // 0x10 0xBC
    virtual void LdyExtended(); // 0x10 0xBE
    virtual void StyExtended(); // 0x10 0xBF
    virtual void LdsImmediate(); // 0x10 0xCE
    virtual void StsImmediate(); // 0x10 0xCF
    virtual void LdsDirect(); // 0x10 0xDE
    virtual void StsDirect(); // 0x10 0xDF
    virtual void LdsIndexed(); // 0x10 0xEE
    virtual void StsIndexed(); // 0x10 0xEF
    virtual void LdsExtended(); // 0x10 0xFE
    virtual void StsExtended(); // 0x10 0xFF
    // page 3 (0x11 prefix)
    virtual void Swi3(); // 0x11 0x3F
    virtual void CmpuImmediate(); // 0x11 0x83
    virtual void CmpsImmediate(); // 0x11 0x8C
    virtual void CmpuDirect(); // 0x11 0x93
    virtual void CmpsDirect(); // 0x11 0x9C
    virtual void CmpuIndexed(); // 0x11 0xA3
    virtual void CmpsIndexed(); // 0x11 0xAC
    virtual void CmpuExtended(); // 0x11 0xB3
    virtual void CmpsExtended(); // 0x11 0xBC

public:
    // Registers; A is the high and B the low byte of D.
    uint16_t PC = 0;
    uint16_t D = 0;
    uint8_t DP = 0;
    uint16_t S = 0;
    uint16_t U = 0;
    uint16_t X = 0;
    uint16_t Y = 0;
    uint8_t CC = 0;
    uint8_t lineStates = 0;      // bit 0 IRQ, bit 1 FIRQ, bit 2 NMI
    int32_t remainingCycles = 0; // left in the running Execute slice
    int32_t pendingCycles = 0;   // of the last interrupt entry, charged next slice

    uint8_t A() const { return static_cast<uint8_t>(D >> 8); }
    uint8_t B() const { return static_cast<uint8_t>(D); }
    void SetA(uint8_t v) { D = static_cast<uint16_t>((D & 0x00FF) | (v << 8)); }
    void SetB(uint8_t v) { D = static_cast<uint16_t>((D & 0xFF00) | v); }

protected:
    M6809Bus& bus;
    uint8_t incrementFlags[256] = {}; // N, Z, V of an 8-bit increment, by result
    uint8_t decrementFlags[256] = {}; // N, Z, V of an 8-bit decrement, by result

private:
    enum class Mode { Immediate, Direct, Indexed, Extended };

    void Dispatch(uint8_t opcode);
    uint8_t Fetch8();
    uint16_t Fetch16();
    template <Mode M> uint16_t Address();
    template <Mode M> uint8_t Operand8();
    template <Mode M> uint16_t Operand16();
    template <Mode M> void DummyRead8(uint16_t address, int reads = 1);
    template <Mode M> void Store8(uint8_t value);
    template <Mode M> void Store16(const uint16_t& reg, int directReads);
    template <Mode M, uint8_t (M6809Core::*Op)(uint8_t)> void Modify();
    void StoreZeroPage(uint8_t value);
    void StoreAbsolute16(uint16_t value);

    void SetNZ8(uint8_t v);
    void SetNZ16(uint16_t v);
    uint8_t Logic8(uint8_t v);
    uint16_t Logic16(uint16_t v);
    void Clear8();
    uint8_t Add8(uint8_t a, uint8_t m, uint8_t carry);
    uint8_t Sub8(uint8_t a, uint8_t m, uint8_t borrow);
    uint16_t Add16(uint16_t a, uint16_t m);
    uint16_t Sub16(uint16_t a, uint16_t m);
    uint8_t Neg8(uint8_t v);
    uint8_t Com8(uint8_t v);
    uint8_t Lsr8(uint8_t v);
    uint8_t Ror8(uint8_t v);
    uint8_t Asr8(uint8_t v);
    uint8_t Asl8(uint8_t v);
    uint8_t Rol8(uint8_t v);
    uint8_t Dec8(uint8_t v);
    uint8_t Inc8(uint8_t v);

    bool Condition(uint8_t code) const;
    void Branch(uint8_t code);
    void LongBranch(uint8_t code);
    void PushS16(uint16_t v);
    void PushEntireState();
    void PushRegisters(uint16_t& sp, uint16_t other, uint8_t mask);
    void PullRegisters(uint16_t& sp, uint16_t& other, uint8_t mask);
    uint16_t TransferValue(uint8_t code) const;
    bool TransferWrite(uint8_t code, uint16_t value);
};
