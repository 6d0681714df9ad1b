// BitmapBoard: what the 6809 bit-mapped boards have in common.
//
// Both boards put 0xC000 bytes of RAM (video RAM from 0x0000, see
// BitmapVideo) below their I/O page at 0xC000-0xCFFF and 0x3000 bytes of fixed
// ROM at 0xD000-0xFFFF, keep one CMOS nibble a byte, and wire their two PIAs
// the same way apart from the input pins: PIA 1 port B writes are sound
// commands, each IRQ output change sets the processor's IRQ line to that
// output's level (the outputs are not combined), and each scan line drives
// PIA 1 CB1 with bit 5 of the line and CA1 with (line > 239).
//
// The title boards add their own memories, I/O decoding and sound decoding.
#pragma once

#include "Assets/Cabinets/Code/M6809/M6809Bus.h"
#include "Assets/Cabinets/Code/M6809Boards/Pia6821.h"
#include "Assets/Cabinets/Code/Common/PlayedSoundList.h"

#include <cstdint>

class M6809Core;

class BitmapBoard : public M6809Bus, public Pia6821
{
public:
    static constexpr uint32_t kRamBytes = 0xC000;
    static constexpr uint32_t kRomBytes = 0x3000;

    ~BitmapBoard() override;

    using Pia6821::Init;
    // Allocates the board's memories (all cleared) and two PIAs and clears
    // its registers. Releases the earlier memories first. 1, or 0 with
    // nothing allocated.
    virtual int Init() = 0;
    // Releases the memories and the PIAs; 0. The processor is not the board's.
    int Dispose() override;
    bool Ready() const { return ram != nullptr; }

    // RAM below 0xC000 directly, everything else through Write8.
    void Write16(uint32_t address, uint16_t value) override;

    void PortAWritten(int pia, uint8_t masked, uint8_t written) override;
    void PortBWritten(int pia, uint8_t masked, uint8_t written) override;
    void CA2OutputChanged(int pia, int level) override;
    void IrqAOutputChanged(int pia, int level) override;
    void IrqBOutputChanged(int pia, int level) override;

    virtual uint8_t IoRead(uint16_t address) = 0;
    virtual void IoWrite(uint16_t address, uint8_t value) = 0;
    // A byte written to the sound port, already masked by DDRB.
    virtual void SoundCommand(uint8_t value) = 0;

    // Starts scan line `line`: the video counter and the PIA 1 inputs.
    void StartLine(int line);

    uint8_t* ram = nullptr;
    uint8_t* rom = nullptr;
    uint8_t* cmos = nullptr;
    uint8_t palette[16] = {};
    uint8_t videoCounter = 0;
    uint8_t soundLatch = 0;
    uint32_t controlWord = 0;
    PlayedSoundList playedSounds;
    M6809Core* processor = nullptr; // set by the driver; not owned

protected:
    explicit BitmapBoard(uint32_t cmosBytes) : cmosBytes(cmosBytes) {}

    // Allocates RAM, fixed ROM, CMOS and the two PIAs, then clears the
    // memories, the palette, the video counter, the sound latch, the control
    // word and the played sounds. False when an allocation failed; the caller
    // then disposes.
    bool InitCommon();
    // Releases what InitCommon allocated apart from the PIAs; boards with
    // memories of their own release them too and call this.
    virtual void ReleaseMemories();

private:
    const uint32_t cmosBytes;
};
