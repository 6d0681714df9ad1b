/*
 * Turns 10-byte values into parity-protected records in the memory image and back. The record
 * functions check the index before passing an address to Encode or Decode, and the settings
 * functions build on WriteRecord, with the settings block as the source.
 */
#include "Assets/Cabinets/Code/M68000Boards/EepromRecordCodec.h"

#include <cstring>
#include <initializer_list>

#include "Assets/Cabinets/Code/M68000/M68000Core.h"

namespace EepromRecordCodec
{
namespace
{
// The cell of each data byte.
constexpr int kDataCell[kDataBytes] = {3, 5, 6, 7, 9, 10, 11, 12, 13, 14};

// Cell 14 lands on byte 29, the last of the record.
inline uint8_t& Cell(uint8_t* record, int n) { return record[2 * n + 1]; }
inline uint8_t Cell(const uint8_t* record, int n) { return record[2 * n + 1]; }

uint8_t XorOf(const uint8_t* data, std::initializer_list<int> bytes)
{
    uint8_t v = 0;
    for (int b : bytes)
        v ^= data[b];
    return v;
}
} // namespace

void Encode(uint8_t* record, const uint8_t* data)
{
    for (int i = 0; i < kDataBytes; ++i)
        Cell(record, kDataCell[i]) = data[i];
    // Each parity covers the data whose cell number contains its bit: p1 takes cells 3, 5, 7, 9,
    // 11 and 13, so these lists must change together with kDataCell.
    const uint8_t p1 = XorOf(data, {0, 1, 3, 4, 6, 8});
    const uint8_t p2 = XorOf(data, {0, 2, 3, 5, 6, 9});
    const uint8_t p4 = XorOf(data, {1, 2, 3, 7, 8, 9});
    const uint8_t p8 = XorOf(data, {4, 5, 6, 7, 8, 9});
    Cell(record, 1) = p1;
    Cell(record, 2) = p2;
    Cell(record, 4) = p4;
    Cell(record, 8) = p8;
    uint8_t all = static_cast<uint8_t>(p1 ^ p2 ^ p4 ^ p8);
    for (int i = 0; i < kDataBytes; ++i)
        all ^= data[i];
    // All 15 cells then XOR to 0xFF; all-zero data gives 0xFF here.
    Cell(record, 0) = static_cast<uint8_t>(~all);
}

void Decode(const uint8_t* record, uint8_t* data)
{
    for (int i = 0; i < kDataBytes; ++i)
        data[i] = Cell(record, kDataCell[i]);
}

void ReadRecord(const uint8_t* memory, int k, uint8_t* data)
{
    // 4096 / 30 gives records 0 to 135.
    if (k < 0 || k >= kRecordCount)
    {
        std::memset(data, 0, kDataBytes);
        return;
    }
    Decode(memory + kEepromBase + static_cast<uint32_t>(k) * kRecordBytes, data);
}

void WriteRecord(uint8_t* memory, int k, const uint8_t* data)
{
    if (k < 0 || k >= kRecordCount)
        return;
    Encode(memory + kEepromBase + static_cast<uint32_t>(k) * kRecordBytes, data);
}

void RefreshSettings(uint8_t* memory)
{
    WriteRecord(memory, 0, memory + kSettingsBlock);
    WriteRecord(memory, 1, memory + kSettingsBlock + kDataBytes);
}

void WriteSettingsWord(M68000Core& core, int offset, uint16_t value)
{
    if (offset < 0 || offset > kSettingsBytes - 2)
        return;
    // Store first: the refresh encodes from memory.
    core.Write16(kSettingsBlock + static_cast<uint32_t>(offset), value);
    RefreshSettings(core.memory);
}
} // namespace EepromRecordCodec
