// The Cruzell board around the processor: the board registers the program
// writes, the sound port, the inputs, and the slice and frame timing with the
// per-slice records the renderer reads.
#include "Assets/Cabinets/Code/T11/T11Core.h"
#include "Assets/Cabinets/Code/T11/T11CoreInline.h"

#include <cstring>
#include <new>

using t11::LoadWord;
using t11::StoreWord;

namespace
{
constexpr uint16_t kAnalogResult = 0x1400;
constexpr uint16_t kLevel2Mute = 0x15C0;
constexpr uint16_t kLevel1Mute = 0x15E0;
constexpr uint16_t kBankWordAddressA = 0x1700;
constexpr uint16_t kBankWordAddressB = 0x1780;
constexpr uint16_t kInputWord = 0x1800;
constexpr uint16_t kSoundStatus = 0x1C00;
constexpr int kSnapshotEntrySize = 8;

void RecordBankWords(T11Core& c, int entry)
{
    if (entry < 0 || entry >= T11Core::kBankWordEntries)
        return;
    c.bankWordA[entry] = LoadWord(c.ram + kBankWordAddressA);
    c.bankWordB[entry] = LoadWord(c.ram + kBankWordAddressB);
}

void ClearParser(T11SoundPort& port)
{
    for (int32_t& p : port.parser)
        p = 0;
}
} // namespace

// The snapshot size comes from the row and entry counts, so they must be set before this call; 6
// rows of 256 entries take 12,288 bytes. With either count at 0 or less it succeeds without
// snapshots. The port stays attached even when the allocation fails.
bool T11Core::AttachSoundPort(T11SoundPort* port)
{
    if (!port)
        return false;
    soundPort = port;
    delete[] snapshots;
    snapshots = nullptr;
    snapshotBytes = 0;
    if (snapshotRows <= 0 || snapshotEntries <= 0)
        return true;
    const size_t bytes = static_cast<size_t>(snapshotRows) * static_cast<size_t>(snapshotEntries) * kSnapshotEntrySize;
    snapshots = new (std::nothrow) uint8_t[bytes];
    if (!snapshots)
        return false;
    snapshotBytes = bytes;
    return true;
}

void T11Core::ResetBoard()
{
    Reset();
    if (soundPort)
    {
        soundPort->board = this;
        ClearParser(*soundPort);
    }
}

// Only bits in the mask change. With the word at 0x80FF, mask 0x0003 and bits 0x0001, the result
// is 0x80FE: bit 0 is pressed, bit 1 released.
void T11Core::SetInputBits(uint16_t bits, uint16_t mask)
{
    const uint16_t word = LoadWord(ram + kInputWord);
    StoreWord(ram + kInputWord, static_cast<uint16_t>((word & ~mask) | (mask & ~bits)));
}

void T11Core::SetAnalog(int channel, int value)
{
    if (channel < 0 || channel > 2)
        return;
    adcValue[channel] = static_cast<uint8_t>(value);
    // An unselected channel's value waits in adcValue until the program selects that channel
    // through 0x1480-0x1484.
    if (channel == adcSelect)
        ram[kAnalogResult] = static_cast<uint8_t>(value);
}

void T11Core::SendControlInput(int32_t value)
{
    if (soundPort)
        soundPort->ControlInput(value);
}

bool T11Core::WriteIo(uint16_t address, uint16_t value)
{
    switch (address)
    {
    // Reads of this address return the analog result held in RAM. Returning true keeps the caller
    // from overwriting it with the bank value.
    case 0x1400:
        SelectLowBank(value);
        return true;
    case 0x1402:
        SelectHighBank(value);
        return true;
    case 0x1480:
    case 0x1482:
    case 0x1484:
        adcSelect = (address - 0x1480) / 2;
        ram[kAnalogResult] = adcValue[adcSelect];
        return true;
    case 0x15A0:
        if (soundPort)
        {
            soundPort->command = T11SoundPort::kIdle;
            ram[kSoundStatus] = 0xFF;
            const uint16_t word = LoadWord(ram + kInputWord);
            // Bit 15 is kept, bit 5 is cleared and the other bits are set, so 0x8123 becomes
            // 0xFFDF.
            StoreWord(ram + kInputWord, static_cast<uint16_t>((word & 0x8000) | 0x7FDF));
            ClearParser(*soundPort);
        }
        return true;
    case 0x1600:
        // The enable bits are tested when a slice or frame ends; an interrupt disabled at that
        // moment is not requested later.
        irqEnable = value;
        return true;
    case 0x1680:
        if (soundPort)
            soundPort->Command(static_cast<uint8_t>(value));
        return true;
    case kInputWord:
        return true;
    default:
        // 0x15C0, 0x15E0, 0x1700, 0x1780, 0x1C00 and every undecoded address
        // (odd addresses included) are plain RAM.
        return false;
    }
}

// After a frame end sliceRow is 1, so the next six slice ends record bank entries 1-6 and, with 6
// rows configured, copy rows 1-5. The seventh writes entry 8 and copies row 0 for the new frame.
// Bank words are recorded before SnapshotRow because that call advances sliceRow.
int T11Core::EndSlice()
{
    budget = sliceLength;
    ++sliceCount;
    if (sliceCount < kSlicesPerFrame)
    {
        RecordBankWords(*this, sliceRow);
        SnapshotRow();
        return 0;
    }
    sliceCount = 0;
    RecordBankWords(*this, kBankWordEntries - 1);
    LatchFrame();
    sliceRow = 0;
    SnapshotRow();
    // SnapshotRow has just moved sliceRow to 1, so this fills entry 1, which the next slice end
    // overwrites.
    RecordBankWords(*this, sliceRow);
    return 1;
}

void T11Core::LatchFrame()
{
    frameBankA = LoadWord(ram + kBankWordAddressA);
    frameBankB = LoadWord(ram + kBankWordAddressB);
    // Moves the low four bits of the bank word to bits 10-13: 5 becomes 0x1400.
    frameBankBitsA = static_cast<uint16_t>((frameBankA << 10) & 0x3C00);
    frameBankBitsB = static_cast<uint16_t>((frameBankB << 10) & 0x3C00);
    // Level 1 is requested before SnapshotRow requests level 2. If the level 1 vector's PSW has a
    // priority below 2, level 2 nests on top and its handler runs first.
    if (ram[kLevel1Mute] == 0 && (irqEnable & 8))
        RequestInterrupt(1);
}

void T11Core::SnapshotRow()
{
    if (snapshots && snapshotSource && sliceRow >= 0 && sliceRow < snapshotRows && snapshotEntries > 0)
    {
        const size_t rowBytes = static_cast<size_t>(snapshotEntries) * kSnapshotEntrySize;
        const size_t offset = static_cast<size_t>(sliceRow) * rowBytes;
        if (offset + rowBytes <= snapshotBytes)
            std::memcpy(snapshots + offset, snapshotSource, rowBytes);
    }
    // Advances even when nothing was copied, because EndSlice also uses sliceRow to index the bank
    // words.
    ++sliceRow;
    if (ram[kLevel2Mute] == 0 && (irqEnable & 4))
        RequestInterrupt(2);
}
