// EepromRecordCodec: the protected records Dunvarra keeps in its EEPROM.
//
// The EEPROM sits on the odd bytes of the 68010's bus, so one cell is every
// second byte of memory. The game stores each 10-byte value as a record of 15
// cells: the data bytes at fixed cells, four parity cells (each the XOR of a
// fixed subset of the data) and cell 0, the inverted XOR of the other parity
// cells and all the data. A record takes 30 bytes of memory; its even bytes
// are never written. Decoding copies the data cells and checks nothing.
#pragma once

#include <cstdint>

class M68000Core;

namespace EepromRecordCodec
{
constexpr uint32_t kEepromBase = 0x802000;
constexpr uint32_t kEepromSize = 0x1000;
constexpr int kRecordBytes = 30;
constexpr int kDataBytes = 10;
constexpr uint32_t kSettingsBlock = 0x904DCA; // 20 bytes, records 0 and 1
constexpr int kSettingsBytes = 20;
constexpr int kRecordCount = static_cast<int>(kEepromSize) / kRecordBytes;

// Writes the 15 cells of a record from 10 data bytes.
void Encode(uint8_t* record, const uint8_t* data);
// Copies the 10 data cells of a record.
void Decode(const uint8_t* record, uint8_t* data);

// Record k of the EEPROM in a 16 MB memory image; k outside the EEPROM does
// nothing (and reads as zeros).
void ReadRecord(const uint8_t* memory, int k, uint8_t* data);
void WriteRecord(uint8_t* memory, int k, const uint8_t* data);

// Encodes records 0 and 1 from the settings block.
void RefreshSettings(uint8_t* memory);
// Writes a 16-bit settings word through the processor (big-endian, at the
// settings block + offset), then refreshes records 0 and 1.
void WriteSettingsWord(M68000Core& core, int offset, uint16_t value);
} // namespace EepromRecordCodec
