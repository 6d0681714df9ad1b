// Pia6821: a bank of MC6821 peripheral interface adapters (PIAs).
//
// The class keeps the registers and line states of `count` PIAs and does the
// chip's register reads and writes and its control-line edges. Everything that
// touches the outside world goes through the abstract hooks, which the board
// overrides: what the port pins read, what a port write does, where an IRQ
// output goes and what a CA2/CB2 output change means. A board derives from its
// processor bus first and from Pia6821 second, and calls Read and Write with a
// PIA number and a register number (0 port A or DDRA, 1 CRA, 2 port B or DDRB,
// 3 CRB) from its memory map.
//
// Usage: Init(2) in the board's initialisation, Dispose in its dispose. Between
// the two every call assumes a PIA number below the count; before Init (or
// after Dispose) every call is ignored and reads give 0.
//
// Control register bits (CRA; CRB the same for side B): bit 0 enables IRQA1
// onto IRQA; bit 1 selects the active CA1 edge (1 rising); bit 2 selects the
// register at offset 0 (1 output register, 0 direction register); bits 3-5
// control CA2: bit 5 = 0 makes it an input (bit 4 active edge, 1 rising; bit 3
// enables IRQA2 onto IRQA), bit 5 = 1 an output (bit 4 = 1: CA2 follows bit 3;
// bit 4 = 0: handshake, bit 3 = 1 pulse on a port read, bit 3 = 0 low until an
// active CA1 edge).
#pragma once

#include <cstdint>

// The state of one PIA; the layout is fixed (20 bytes, one byte a field).
struct PiaRecord
{
    uint8_t portAInput; // pins of port A as last read through the hook
    uint8_t ca1;        // CA1 input level
    uint8_t ca2;        // CA2 level while it is an input
    uint8_t ora;
    uint8_t ca2Output;  // level driven on CA2 while it is an output
    uint8_t ddra;
    uint8_t cra;        // bits 0-5 only
    uint8_t irqA1;      // flag of an active CA1 edge (read as CRA bit 7)
    uint8_t irqA2;      // flag of an active CA2 edge (read as CRA bit 6)
    uint8_t irqAOutput;
    uint8_t portBInput;
    uint8_t cb1;
    uint8_t cb2;
    uint8_t orb;
    uint8_t cb2Output;
    uint8_t ddrb;
    uint8_t crb;
    uint8_t irqB1;
    uint8_t irqB2;
    uint8_t irqBOutput;
};

static_assert(sizeof(PiaRecord) == 20, "a PIA record is 20 bytes");

class Pia6821
{
public:
    Pia6821() = default;
    Pia6821(const Pia6821&) = delete;
    Pia6821& operator=(const Pia6821&) = delete;
    virtual ~Pia6821();

    // Allocates `count` records (releasing earlier ones): every byte 0, then
    // port A input, CA1 and CA2 0xFF. 0 when count is below 1 or the
    // allocation fails (no records then), else 1.
    virtual int Init(int count);
    // Releases the records; 0.
    virtual int Dispose();
    // Register 0-3 of the PIA; a register above 3 reads 0.
    virtual uint8_t Read(int pia, int reg);
    // Register 0-3 of the PIA; a register above 3 is ignored.
    virtual void Write(int pia, int reg, uint8_t value);
    virtual uint8_t CA2Output(int pia);
    virtual uint8_t CB2Output(int pia);
    // Input levels; any non-zero level counts as 1. The 0xFF that Init puts
    // into CA1 and CA2 counts as 1, so a first set to 0 is a falling edge.
    virtual void SetCA1(int pia, int level);
    virtual void SetCA2(int pia, int level);
    virtual void SetCB1(int pia, int level);
    virtual void SetCB2(int pia, int level);

    // Board hooks.
    virtual uint8_t ReadPortAPins(int pia) = 0;
    virtual uint8_t ReadPortBPins(int pia) = 0;
    // `masked` is the value AND the direction register; `written` the byte the
    // processor wrote.
    virtual void PortAWritten(int pia, uint8_t masked, uint8_t written) = 0;
    virtual void PortBWritten(int pia, uint8_t masked, uint8_t written) = 0;
    virtual void CA2OutputChanged(int pia, int level) = 0;
    virtual void CB2OutputChanged(int pia, int level) = 0;
    virtual void IrqAOutputChanged(int pia, int level) = 0;
    virtual void IrqBOutputChanged(int pia, int level) = 0;

    // IRQA = IRQA1 and CRA bit 0, or IRQA2 and CRA bit 3 (IRQB likewise);
    // calls the hook of each output whose level changes.
    virtual void UpdateInterrupts(int pia);

    // The records (null before Init); for the boards' tests and diagnostics.
    const PiaRecord* Record(int pia) const { return records != nullptr ? &records[pia] : nullptr; }
    int Count() const { return count; }

private:
    PiaRecord* Get(int pia);
    void Release();
    void DriveCA2(int pia, PiaRecord& r, uint8_t level);
    void DriveCB2(int pia, PiaRecord& r, uint8_t level);

    PiaRecord* records = nullptr;
    int count = 0;
};
