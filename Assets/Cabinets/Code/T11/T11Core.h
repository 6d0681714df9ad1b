// T11Core: the T-11 processor (PDP-11 instruction set) of the Cruzell board,
// together with the board's whole memory image, its registers and the
// per-frame records the renderer reads.
//
// Driving it (the title driver's sequence):
//   T11Core* core = new (std::nothrow) T11Core;      // check for null
//   if (!T11BuildOpcodeTable(*core)) ...              // fails when storage runs out
//   core->Reset();
//   ... set the configuration fields, allocate and zero videoA / videoB (16 KB each)
//   if (!core->AttachSoundPort(port)) ...             // allocates the snapshot rows
//   ... load fixedRom and bankStore, then
//   core->ResetBoard();
//   per frame: port->playedSounds.Clear(); SetInputBits / SendControlInput /
//              SetAnalog; RunFrame().
//
// Timing is counted in instructions: every instruction costs one unit of
// `budget`; a slice is `sliceLength` instructions and a frame is seven slices.
// The board requests interrupt level 2 at every slice end and level 1 at the
// frame end; requests are taken between instructions, subject to the PSW
// priority.
//
// Memory is eight 8 KB pages. `pageTable[p]` is the 8 KB block that page p
// shows. R7 and R6 have host-side mirrors (`pcHost`, `spHost`) so that fetches
// and stack traffic skip the page table; a mirror keeps the block it was
// derived from while it stays inside that page (a bank switch under running
// code takes effect at the next control transfer) and is derived again from
// the page table when a step carries it into another page.
//
// Not modelled: traps of any kind (BPT, IOT, EMT, TRAP, reserved words, odd
// addresses and bus errors do nothing), HALT and WAIT (no-operations), cycle
// timing, multiply/divide, floating point and memory management.
#pragma once

#include "Assets/Cabinets/Code/T11/T11SoundPort.h"

#include <cstddef>
#include <cstdint>

struct T11Core;

// An instruction handler; `opcodeTable` holds one per instruction word.
using T11Handler = void (*)(T11Core&);

// Host view of R6 or R7: the 8 KB block it was derived from and the emulated
// address it currently stands for. Word accesses through it ignore bit 0.
struct T11Mirror
{
    uint8_t* block = nullptr;
    uint16_t address = 0;
};

struct T11Core
{
    static constexpr int kPageSize = 0x2000;
    static constexpr int kPages = 8;
    static constexpr int kBanks = 64;
    static constexpr int kVideoBufferSize = 0x4000;
    static constexpr int kSlicesPerFrame = 7;
    static constexpr int kBankWordEntries = 9;

    T11Core();
    ~T11Core();
    T11Core(const T11Core&) = delete;
    T11Core& operator=(const T11Core&) = delete;

    // ---- memory access (all addresses 16-bit) ----

    // Reading 0x8000 + one of `pageSelectValues` selects that video page first;
    // then the word at (address & ~1) is read through the page table.
    uint16_t ReadWord(uint16_t address);
    uint8_t ReadByte(uint16_t address) const;
    // Below 0x1400: RAM. 0x1400-0x1FFF: board registers through WriteIo, then
    // RAM when the register is a stored one. 0x2000-0x3FFF: the video page.
    // From 0x4000: dropped (ROM). WriteByte hands the decoder 16 bits.
    void WriteWord(uint16_t address, uint16_t value);
    void WriteByte(uint16_t address, uint16_t value);
    // Host location of an emulated address through the current page table.
    uint8_t* HostAt(uint16_t address) const { return pageTable[address >> 13] + (address & (kPageSize - 1)); }

    // 128, 192 and 224 (the configured values) show the first 8 KB of videoA,
    // the first 8 KB of videoB and the second 8 KB of videoB at 0x2000.
    void SelectVideoPage(int32_t value);
    void SelectLowBank(uint16_t value);  // page 2: bank value >> bankShift
    void SelectHighBank(uint16_t value); // page 3: likewise, banks 48-63 show 32-47

    // ---- execution ----

    // One instruction; 1 when it ended the frame, else 0.
    int Step();
    void RunFrame();
    void RequestInterrupt(int level);
    void CheckInterrupts();
    void SetPsw(uint16_t value);
    // Folds the four flag words into the low bits of `psw` and returns it.
    uint16_t FoldPsw();
    void Reset();

    // ---- board frame ----

    // Takes the sound port (not owned) and allocates the snapshot rows; false
    // without a port or when the allocation fails.
    bool AttachSoundPort(T11SoundPort* port);
    void ResetBoard();
    // Inputs are active low: a set bit in `bits` clears the input bit.
    void SetInputBits(uint16_t bits, uint16_t mask);
    void SetAnalog(int channel, int value);
    void SendControlInput(int32_t value);
    // The board register decoder for 0x1400-0x1FFF; false when the caller
    // must store the value in RAM.
    bool WriteIo(uint16_t address, uint16_t value);
    int EndSlice();
    void LatchFrame();
    void SnapshotRow();

    // ---- mirrors ----
    void DerivePc() { pcHost.address = static_cast<uint16_t>(r[7]); pcHost.block = pageTable[r[7] >> 13]; }
    void DeriveSp() { spHost.address = static_cast<uint16_t>(r[6]); spHost.block = pageTable[r[6] >> 13]; }

    // ---- state ----

    int32_t adcSelect = 0;            // analog channel selected by the program (0-2)
    uint8_t adcValue[3] = {0, 0, 0};  // the three analog inputs
    uint32_t opcode = 0;              // the instruction word being executed
    int32_t flagC = 0, flagZ = 0, flagN = 0, flagV = 0; // each 0 or 1
    int32_t budget = 0;               // instructions left in the slice
    T11Mirror pcHost;                 // mirror of R7: the next instruction word
    T11Mirror spHost;                 // mirror of R6: the top of the stack
    T11Handler* opcodeTable = nullptr; // 65,536 entries, owned
    uint32_t r[8] = {0, 0, 0, 0, 0, 0, 0, 0}; // R0-R7, 16-bit values
    uint32_t irqEnable = 0;           // bit 2 enables level 2, bit 3 level 1
    T11SoundPort* soundPort = nullptr; // not owned
    int32_t pending[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int32_t sliceRow = 0;             // snapshot row / bank word entry written next
    int32_t bankStoreKb = 0;          // kilobytes of banked ROM the loader copies (384)

    uint8_t fixedRom[0x8000];         // 0x8000-0xFFFF
    uint8_t ram[0x2000];              // 0x0000-0x1FFF; board registers at 0x1400-0x1FFF
    uint8_t bankStore[kBanks * kPageSize]; // 64 banks of 8 KB; banks 48-63 stay zero

    uint8_t* videoA = nullptr;        // 16 KB each, owned by the title driver
    uint8_t* videoB = nullptr;

    int32_t bankWordA[kBankWordEntries] = {}; // RAM word 0x1700 at slice ends
    int32_t bankWordB[kBankWordEntries] = {}; // RAM word 0x1780 at slice ends
    uint16_t frameBankA = 0, frameBankB = 0;  // the two bank words at frame start
    uint16_t frameBankBitsA = 0, frameBankBitsB = 0; // (word << 10) & 0x3C00

    // Configuration, set by the title driver before the program runs.
    int32_t pageSelectValues[3] = {0, 0, 0}; // 128, 192, 224
    int32_t resetPc = 0;              // 0x8018
    int32_t sliceLength = 0;          // 2000
    const uint8_t* snapshotSource = nullptr; // videoA + 0x1800
    int32_t snapshotRows = 0;         // 6
    int32_t snapshotEntries = 0;      // 256 entries of 8 bytes per row
    uint8_t* snapshots = nullptr;     // snapshotRows x snapshotEntries x 8 bytes, owned
    int32_t bankShift = 0;            // 10

    int32_t sliceCount = 0;           // slices ended in this frame (0-6)
    uint8_t* pageTable[kPages] = {};  // the 8 KB block each page shows
    uint16_t psw = 0;

    // Bytes allocated for `snapshots`, so a later change of the row
    // configuration cannot make SnapshotRow copy past them.
    size_t snapshotBytes = 0;
    // Shown in place of a video page whose buffer is not allocated yet.
    uint8_t unmappedPage[kPageSize];
};

// Allocates `opcodeTable` and fills it; false when the storage is not available.
bool T11BuildOpcodeTable(T11Core& core);
