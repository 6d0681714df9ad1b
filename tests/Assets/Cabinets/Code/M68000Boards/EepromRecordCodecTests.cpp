// The EEPROM record codec: cell layout, parity cells, decoding without
// checks, untouched even bytes, and the settings refresh through the core.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Assets/Cabinets/Code/M68000Boards/EepromRecordCodec.h"
#include "Assets/Cabinets/Code/M68000/M68000Core.h"

namespace
{
namespace codec = EepromRecordCodec;

// A record is 15 cells in the odd bytes of 30. Data bytes 1-10 go to cells 3, 5-7 and 9-14, and
// parity takes cells 0, 1, 2, 4 and 8. In the second row the data XORs to 11 and 12^13^14^15 is 0,
// so cell 0 is NOT 11 = 244.
TEST(EepromRecordCodec, EncodesDataAndParityCells)
{
    struct Row
    {
        uint8_t data[10];
        uint8_t cells[15];
    } rows[] = {
        {{0}, {0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // cell 1 = 1^2^4^5^7^9, cell 2 = 1^3^4^6^7^10, cell 4 = 2^3^4^8^9^10,
        // cell 8 = 5^6^7^8^9^10, cell 0 = NOT(cells 1, 2, 4, 8 and all data)
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {244, 12, 13, 1, 14, 2, 3, 4, 15, 5, 6, 7, 8, 9, 10}},
        {{0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0x00, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Row& r : rows)
    {
        uint8_t record[30];
        // The nonzero fill makes a stray write to an even byte show up below.
        std::memset(record, 0x5A, sizeof record);
        codec::Encode(record, r.data);
        for (int n = 0; n < 15; ++n)
        {
            EXPECT_EQ(record[2 * n + 1], r.cells[n]) << "cell " << n << " of data starting " << int(r.data[0]);
            EXPECT_EQ(record[2 * n], 0x5A) << "even byte " << 2 * n << " is never written";
        }
        uint8_t back[10];
        codec::Decode(record, back);
        EXPECT_EQ(std::memcmp(back, r.data, 10), 0);
    }
}

TEST(EepromRecordCodec, DecodingIgnoresWrongParity)
{
    const uint8_t data[10] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    uint8_t record[30] = {};
    codec::Encode(record, data);
    // Damages all five parity cells and no data cell, so getting the data back shows that Decode
    // neither rejects nor corrects.
    for (int cell : {0, 1, 2, 4, 8})
        record[2 * cell + 1] ^= 0x33;
    uint8_t back[10];
    codec::Decode(record, back);
    EXPECT_EQ(std::memcmp(back, data, 10), 0);
}

TEST(EepromRecordCodec, RecordsAndSettingsInTheMemoryImage)
{
    // Indexed by 68000 address and zeroed, which the checks for 0 further down rely on.
    std::unique_ptr<uint8_t[]> memory(new uint8_t[0x1000000 + 4]());
    M68000Core core;
    uint32_t map[M68000Core::kMapWords] = {};
    map[M68000Core::kMapAddressMask] = 0xFFFFFF;
    map[M68000Core::kMapDirectWriteFrom] = 0x900000;
    ASSERT_EQ(core.Init(map, memory.get()), 1);

    const uint8_t data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    codec::WriteRecord(memory.get(), 33, data);
    EXPECT_EQ(memory[0x802000 + 30 * 33 + 1], 244) << "record 33 starts 990 bytes into the EEPROM";
    uint8_t back[10];
    codec::ReadRecord(memory.get(), 33, back);
    EXPECT_EQ(std::memcmp(back, data, 10), 0);
    codec::WriteRecord(memory.get(), codec::kRecordCount, data); // past the EEPROM: nothing
    EXPECT_EQ(memory[0x803000], 0);

    // Offsets count bytes from 0x904DCA, high byte first. Offset 12 is byte 12 - 10 = 2 of record
    // 1, and the later write at offset 10 must leave it in place.
    codec::WriteSettingsWord(core, 12, 0x4070);
    codec::WriteSettingsWord(core, 10, 0x00FF);
    EXPECT_EQ(memory[0x904DCA + 12], 0x40);
    EXPECT_EQ(memory[0x904DCA + 13], 0x70);
    codec::ReadRecord(memory.get(), 1, back);
    const uint8_t second[10] = {0x00, 0xFF, 0x40, 0x70, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(back, second, 10), 0) << "settings bytes 10-19 are record 1";
    // Zeroed memory would also decode to zeros, so this alone doesn't show that record 0 was
    // written. Its cell 0 does: all-zero data encodes there as 0xFF.
    codec::ReadRecord(memory.get(), 0, back);
    const uint8_t zeros[10] = {};
    EXPECT_EQ(std::memcmp(back, zeros, 10), 0);
    EXPECT_EQ(memory[0x802000 + 1], 0xFF) << "record 0 was encoded too";
}
} // namespace
