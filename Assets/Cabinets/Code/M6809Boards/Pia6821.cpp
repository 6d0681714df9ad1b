/*
 * Emulates the registers, control lines and interrupt outputs of a row of PIAs, one record each.
 * Read and Write act for the processor and the Set functions for devices that move an input line;
 * they update the record and tell the board through its hooks. Active edges set flags, a port read
 * clears them, and UpdateInterrupts derives the IRQ outputs from flags and enable bits. The sides
 * differ in handshake: side A strobes CA2 on a port read, side B strobes CB2 on a port write.
 */
#include "Assets/Cabinets/Code/M6809Boards/Pia6821.h"

#include <cstring>
#include <new>

namespace
{
// CRx bits.
constexpr uint8_t kIrq1Enable = 0x01;
constexpr uint8_t kC1Rising = 0x02;
constexpr uint8_t kDataRegister = 0x04;
constexpr uint8_t kC2Bit3 = 0x08;
constexpr uint8_t kC2Bit4 = 0x10;
constexpr uint8_t kC2Output = 0x20;

// Bits 5-4 = 10: CA2/CB2 is a handshake output.
bool Handshake(uint8_t cr) { return (cr & (kC2Output | kC2Bit4)) == kC2Output; }
// Bits 5-3 = 100: handshake output restored by the C1 edge.
bool RestoredByC1(uint8_t cr) { return (cr & (kC2Output | kC2Bit4 | kC2Bit3)) == kC2Output; }

uint8_t Level(int level) { return level != 0 ? 1 : 0; }
}

Pia6821::~Pia6821()
{
    delete[] records;
}

int Pia6821::Init(int count_)
{
    Release();
    if (count_ < 1)
        return 0;
    records = new (std::nothrow) PiaRecord[count_];
    if (records == nullptr)
        return 0;
    std::memset(records, 0, sizeof(PiaRecord) * static_cast<size_t>(count_));
    // CB1 and CB2 stay 0, so on side B a first level of 1 is a rising edge.
    for (int i = 0; i < count_; ++i)
        records[i].portAInput = records[i].ca1 = records[i].ca2 = 0xFF;
    count = count_;
    return 1;
}

int Pia6821::Dispose()
{
    Release();
    return 0;
}

// Not virtual: a board that overrides Dispose must not lose its own state when
// the PIAs are set up again.
void Pia6821::Release()
{
    delete[] records;
    records = nullptr;
    count = 0;
}

PiaRecord* Pia6821::Get(int pia)
{
    return pia >= 0 && pia < count ? &records[pia] : nullptr;
}

void Pia6821::DriveCA2(int pia, PiaRecord& r, uint8_t level)
{
    // The level is stored before the hook runs, so a hook that asks CA2Output gets the new one.
    r.ca2Output = level;
    CA2OutputChanged(pia, level);
}

void Pia6821::DriveCB2(int pia, PiaRecord& r, uint8_t level)
{
    r.cb2Output = level;
    CB2OutputChanged(pia, level);
}

uint8_t Pia6821::Read(int pia, int reg)
{
    PiaRecord* p = Get(pia);
    if (p == nullptr)
        return 0;
    PiaRecord& r = *p;
    switch (reg)
    {
    case 0:
    {
        if ((r.cra & kDataRegister) == 0)
            return r.ddra;
        const uint8_t pins = ReadPortAPins(pia);
        r.portAInput = pins;
        r.irqA1 = r.irqA2 = 0;
        UpdateInterrupts(pia);
        // Output bits come from the output register, input bits from the pins: DDRA 0xF0, output
        // 0xA5 and pins 0x3C read 0xAC.
        const uint8_t result = static_cast<uint8_t>((pins & ~r.ddra) | (r.ora & r.ddra));
        if (Handshake(r.cra))
        {
            if (r.ca2Output == 1)
                DriveCA2(pia, r, 0);
            if ((r.cra & kC2Bit3) != 0 && r.ca2Output == 0)
                DriveCA2(pia, r, 1); // pulse: back high within the same read
        }
        return result;
    }
    case 2:
    {
        if ((r.crb & kDataRegister) == 0)
            return r.ddrb;
        const uint8_t pins = ReadPortBPins(pia);
        r.portBInput = pins;
        // The CB1 edge itself does not raise CB2; this read does, so the test has to come before
        // the flag is cleared below.
        if (r.irqB1 != 0 && RestoredByC1(r.crb) && r.cb2Output == 0)
            DriveCB2(pia, r, 1);
        const uint8_t result = static_cast<uint8_t>((r.orb & r.ddrb) | (pins & ~r.ddrb));
        r.irqB1 = r.irqB2 = 0;
        UpdateInterrupts(pia);
        return result;
    }
    case 1:
    case 3:
    {
        const bool a = reg == 1;
        const uint8_t cr = a ? r.cra : r.crb;
        uint8_t result = cr;
        // The flags are kept apart from the control byte and merged in on reading: 0x04 with a C1
        // flag pending reads 0x84. Reading them here does not clear them.
        if ((a ? r.irqA1 : r.irqB1) != 0)
            result |= 0x80;
        if ((a ? r.irqA2 : r.irqB2) != 0 && (cr & kC2Output) == 0)
            result |= 0x40;
        return result;
    }
    default:
        return 0;
    }
}

void Pia6821::Write(int pia, int reg, uint8_t value)
{
    PiaRecord* p = Get(pia);
    if (p == nullptr)
        return;
    PiaRecord& r = *p;
    switch (reg)
    {
    case 0:
        if ((r.cra & kDataRegister) != 0)
        {
            r.ora = value;
            PortAWritten(pia, static_cast<uint8_t>(value & r.ddra), value);
        }
        else if (value != r.ddra)
        {
            // A new direction exposes other bits of the output register, so the hook is told: with
            // 0xFF stored, DDRA going from 0 to 0x0F passes on 0x0F. Rewriting the same directions
            // is silent, while an output write calls the hook even for an unchanged value.
            r.ddra = value;
            PortAWritten(pia, static_cast<uint8_t>(r.ora & value), value);
        }
        break;
    case 2:
        if ((r.crb & kDataRegister) != 0)
        {
            r.orb = value;
            PortBWritten(pia, static_cast<uint8_t>(r.ddrb & value), value);
            // The data goes out before CB2 falls, so a device strobed by CB2 finds the new byte in
            // place.
            if (Handshake(r.crb))
            {
                if (r.cb2Output == 1)
                    DriveCB2(pia, r, 0);
                if ((r.crb & kC2Bit3) != 0 && r.cb2Output == 0)
                    DriveCB2(pia, r, 1);
            }
        }
        else if (value != r.ddrb)
        {
            r.ddrb = value;
            PortBWritten(pia, static_cast<uint8_t>(r.orb & value), value);
        }
        break;
    case 1:
    case 3:
    {
        const bool a = reg == 1;
        uint8_t& cr = a ? r.cra : r.crb;
        if ((value & kC2Output) != 0)
        {
            // Handshake mode starts high; otherwise bit 3 is the level. Control values 0x20 and
            // 0x38 give 1, 0x30 gives 0.
            const uint8_t level = (value & kC2Bit4) == 0 ? 1 : ((value & kC2Bit3) != 0 ? 1 : 0);
            // Turning an input into an output calls the hook even when the stored level is equal,
            // since the line was not driven until now.
            const bool wasInput = (cr & kC2Output) == 0;
            uint8_t& output = a ? r.ca2Output : r.cb2Output;
            const bool changed = wasInput || output != level;
            output = level;
            if (changed)
            {
                if (a)
                    CA2OutputChanged(pia, level);
                else
                    CB2OutputChanged(pia, level);
            }
        }
        // Bits 6 and 7 of a write are the read-only flags; a control write
        // leaves the flags as they are.
        cr = static_cast<uint8_t>(value & 0x3F);
        // A new enable bit acts on flags already set: CRA going from 0x04 to 0x05 with a CA1 flag
        // pending raises IRQA at once.
        UpdateInterrupts(pia);
        break;
    }
    default:
        break;
    }
}

uint8_t Pia6821::CA2Output(int pia)
{
    const PiaRecord* r = Get(pia);
    return r != nullptr ? r->ca2Output : 0;
}

uint8_t Pia6821::CB2Output(int pia)
{
    const PiaRecord* r = Get(pia);
    return r != nullptr ? r->cb2Output : 0;
}

void Pia6821::SetCA1(int pia, int level)
{
    PiaRecord* p = Get(pia);
    if (p == nullptr)
        return;
    PiaRecord& r = *p;
    const uint8_t now = Level(level);
    if (now == Level(r.ca1))
        return;
    const bool rising = now == 1;
    if (rising == ((r.cra & kC1Rising) != 0))
    {
        r.irqA1 = 1;
        UpdateInterrupts(pia);
        if (RestoredByC1(r.cra) && r.ca2Output == 0)
            DriveCA2(pia, r, 1);
    }
    // Stored after inactive edges too, or the next active edge would look like no change.
    r.ca1 = now;
}

void Pia6821::SetCB1(int pia, int level)
{
    PiaRecord* p = Get(pia);
    if (p == nullptr)
        return;
    PiaRecord& r = *p;
    const uint8_t now = Level(level);
    if (now == Level(r.cb1))
        return;
    if ((now == 1) == ((r.crb & kC1Rising) != 0))
    {
        r.irqB1 = 1;
        UpdateInterrupts(pia);
    }
    r.cb1 = now;
}

void Pia6821::SetCA2(int pia, int level)
{
    PiaRecord* p = Get(pia);
    if (p == nullptr)
        return;
    PiaRecord& r = *p;
    const uint8_t now = Level(level);
    // An edge counts only while CA2 is an input, but the level is tracked in output mode too, so
    // after a switch back to input the next call compares with the latest level.
    if ((r.cra & kC2Output) == 0 && now != Level(r.ca2) && (now == 1) == ((r.cra & kC2Bit4) != 0))
    {
        r.irqA2 = 1;
        UpdateInterrupts(pia);
    }
    r.ca2 = now;
}

void Pia6821::SetCB2(int pia, int level)
{
    PiaRecord* p = Get(pia);
    if (p == nullptr)
        return;
    PiaRecord& r = *p;
    const uint8_t now = Level(level);
    if ((r.crb & kC2Output) == 0 && now != Level(r.cb2) && (now == 1) == ((r.crb & kC2Bit4) != 0))
    {
        r.irqB2 = 1;
        UpdateInterrupts(pia);
    }
    r.cb2 = now;
}

void Pia6821::UpdateInterrupts(int pia)
{
    PiaRecord* p = Get(pia);
    if (p == nullptr)
        return;
    PiaRecord& r = *p;
    // Either enabled source holds the output at 1, so clearing one flag while the other is still
    // pending changes nothing and calls no hook.
    const uint8_t a = ((r.irqA1 != 0 && (r.cra & kIrq1Enable) != 0) || (r.irqA2 != 0 && (r.cra & kC2Bit3) != 0)) ? 1 : 0;
    if (a != r.irqAOutput)
    {
        r.irqAOutput = a;
        IrqAOutputChanged(pia, a);
    }
    const uint8_t b = ((r.irqB1 != 0 && (r.crb & kIrq1Enable) != 0) || (r.irqB2 != 0 && (r.crb & kC2Bit3) != 0)) ? 1 : 0;
    if (b != r.irqBOutput)
    {
        r.irqBOutput = b;
        IrqBOutputChanged(pia, b);
    }
}
