// The configuration tables: the two titles' records field by field, the
// square flag, the register names and the record handed to the core.
#include <string>

#include <gtest/gtest.h>

#include "Assets/Cabinets/Code/TMS34010/TMS34010Core.h"
#include "Assets/Cabinets/Code/TMS34010Boards/TmsBoardConfig.h"

namespace
{
// Checks the board configuration records that SetBoardType and SetTitle fill in, then the record
// ToCore derives from them for the core. Make builds a configuration, and Get looks its fields up
// by name so that one table of Field rows can cover both main titles. Further tests sample other
// type and title pairs, the square frame override and the conversion. Idle lists are read by index
// and end with a zero entry.
struct Field
{
    const char* name;
    uint32_t stakewell;
    uint32_t blastmere;
};

// Maps a field name to its value through a chain of string comparisons. Signed members are cast to
// uint32_t so that every field fits the same table columns. A field added to a Field table also
// needs a line here.
uint32_t Get(const tmsboard::BoardConfig& c, const std::string& n)
{
    if (n == "boardType") return uint32_t(c.boardType);
    if (n == "title") return uint32_t(c.title);
    if (n == "romStart") return c.romStart;
    if (n == "romEnd") return c.romEnd;
    if (n == "extraCodeStart") return c.extraCodeStart;
    if (n == "ramStart") return c.ramStart;
    if (n == "ramEnd") return c.ramEnd;
    if (n == "colourRamStart") return c.colourRamStart;
    if (n == "colourRamEnd") return c.colourRamEnd;
    if (n == "dmaStart") return c.dmaStart;
    if (n == "dmaEnd") return c.dmaEnd;
    if (n == "dmaControlAddress") return c.dmaControlAddress;
    if (n == "dmaMirrorMask") return c.dmaMirrorMask;
    if (n == "dmaMirrorBit") return c.dmaMirrorBit;
    if (n == "inputAddress") return c.inputAddress;
    if (n == "inputEnd") return c.inputEnd;
    if (n == "switchAddress") return c.switchAddress;
    if (n == "soundAddress") return c.soundAddress;
    if (n == "specialAddress") return c.specialAddress;
    if (n == "extraAddress") return c.extraAddress;
    if (n == "auxAddress1") return c.auxAddress1;
    if (n == "auxAddress2") return c.auxAddress2;
    if (n == "imageStart") return c.imageStart;
    if (n == "imageEnd") return c.imageEnd;
    if (n == "imageMirrors") return c.imageMirrors;
    if (n == "frameWidth") return uint32_t(c.frameWidth);
    if (n == "frameHeight") return uint32_t(c.frameHeight);
    if (n == "idleAddress") return c.idleAddress;
    if (n == "pixelMask") return c.pixelMask;
    if (n == "clockRate") return c.clockRate;
    if (n == "cyclesPerLine") return uint32_t(c.cyclesPerLine);
    if (n == "registerCount") return uint32_t(c.registerCount);
    // Returning 0 alone would let a misspelt name pass wherever the expected value is 0, such as
    // romEnd, so the failure is recorded explicitly. It is non-fatal, and the remaining rows still
    // run.
    ADD_FAILURE() << "no field " << n;
    return 0;
}

// Sets the square flag before either setter runs, so it is already in place when they choose the
// frame size, then applies the board type followed by the title. Lengths are not set here; the
// test that needs them assigns them itself.
tmsboard::BoardConfig Make(int type, int title, bool square = false)
{
    tmsboard::BoardConfig c;
    c.square = square ? 1 : 0;
    c.SetBoardType(type);
    c.SetTitle(title);
    return c;
}
} // namespace

TEST(TmsBoardConfig, TheTwoTitlesRecordsFieldByField)
{
    // The columns are name, board type 0 with title 0, then board type 1 with title 1. The DMA
    // range agrees with registerCount: 0x1A800A0 - 0x1A80000 is 0xA0 bits, which is ten 16-bit
    // registers.
    const Field fields[] = {
        {"boardType", 0, 1},
        {"title", 0, 1},
        {"romStart", 0xFFC00000u, 0xFFC00000u},
        {"romEnd", 0, 0},
        {"extraCodeStart", 0, 0},
        {"ramStart", 0x1000000u, 0x1000000u},
        {"ramEnd", 0x1100000u, 0x1100000u},
        {"colourRamStart", 0x1800000u, 0x1800000u},
        {"colourRamEnd", 0x1880000u, 0x1880000u},
        {"dmaStart", 0x1A80000u, 0x1A80000u},
        {"dmaEnd", 0x1A800A0u, 0x1A800A0u},
        {"dmaControlAddress", 0x1A80000u, 0x1A80000u},
        {"dmaMirrorMask", 0, 0},
        {"dmaMirrorBit", 0, 0},
        {"inputAddress", 0x1C00000u, 0x1C00000u},
        {"inputEnd", 0x1C00F00u, 0x1C00F00u},
        {"switchAddress", 0x1C00030u, 0x1C00030u},
        {"soundAddress", 0x1E00000u, 0x1E00000u},
        {"specialAddress", 0x1F00000u, 0x1F00000u},
        {"extraAddress", 0x1C00060u, 0x1C00060u},
        {"auxAddress1", 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"auxAddress2", 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"imageStart", 0x2000000u, 0x2000000u},
        {"imageEnd", 0x6000000u, 0x6000000u},
        {"imageMirrors", 0, 0},
        {"frameWidth", 512, 400},
        {"frameHeight", 400, 256},
        {"idleAddress", 0xFFDE33E0u, 0xFFC0C970u},
        {"pixelMask", 0x1FFF, 0xCF3F},
        {"clockRate", 6000000, 18750000},
        {"cyclesPerLine", 240, 361},
        {"registerCount", 10, 10},
    };
    const tmsboard::BoardConfig s = Make(0, 0), b = Make(1, 1);
    for (const Field& f : fields)
    {
        EXPECT_EQ(Get(s, f.name), f.stakewell) << "Stakewell " << f.name;
        EXPECT_EQ(Get(b, f.name), f.blastmere) << "Blastmere " << f.name;
    }

    // A null list is possible, as title 6 shows, so this must stop the test before the list is
    // indexed.
    ASSERT_NE(s.idleList, nullptr);
    EXPECT_EQ(s.idleList[0], 0xFFC15320u);
    // The zero terminator directly after the single address marks the end of the list.
    EXPECT_EQ(s.idleList[1], 0u);
    const uint32_t blastmereIdle[] = {0xFFC070A0u, 0xFFC07260u, 0xFFC07370u, 0xFFC874E0u, 0xFFC875C0u,
                                      0xFFC9A870u, 0xFFCA2020u, 0xFFCA2B70u, 0xFFCA2C50u, 0xFFD00D80u,
                                      0xFFD118F0u, 0xFFD119D0u, 0xFFD2D660u, 0xFFD2DF20u, 0xFFD40C20u,
                                      0xFFD43890u, 0xFFD53FC0u, 0xFFD8A370u, 0xFFD8C8D0u, 0xFFDE3C00u};
    ASSERT_NE(b.idleList, nullptr);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(b.idleList[i], blastmereIdle[i]) << "Blastmere idle address " << i;
    // Twenty addresses fill indexes 0 to 19, so the terminator belongs at index 20.
    EXPECT_EQ(b.idleList[20], 0u);

    // The position in this array is the register's index, so a swapped pair fails even when all
    // the names are present. EXPECT_STREQ compares the text, not the pointers.
    const char* first[] = {"CONTROL", "OFFSET", "SRC_LOW", "SRC_HIGH", "DST_X", "DST_Y", "WIDTH", "HEIGHT",
                           "PALETTE", "COLOUR"};
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_STREQ(s.registerNames[i], first[i]);
        EXPECT_STREQ(b.registerNames[i], first[i]);
    }
}

TEST(TmsBoardConfig, OtherBoardTypesAndTitleSettings)
{
    // One expected result for a board type and title pair. The rows below are brace-initialised by
    // position, so their values must follow this member order.
    struct Row
    {
        int type, title;
        uint32_t romStart, inputAddress, imageEnd, imageMirrors, extraCodeStart, soundAddress, dmaControl, mirrorBit;
        int registers;
        uint32_t firstIdle;
    };
    // Types 2 and 3 each appear with two titles, which separates board settings from title
    // settings. The sound address and mirror bit agree between rows of the same type, while the
    // input address, image end and first idle address change with the title.
    const Row rows[] = {
        {2, 2, 0xFF800000u, 0x1C00000u, 0x6000000u, 0, 0, 0x1D01030u, 0x1A80010u, 0, 16, 0xFFC9AD00u},
        {3, 3, 0xFF800000u, 0x1600000u, 0x8000000u, 2, 0, 0x1680000u, 0x1A80010u, 0x80000u, 16, 0xFF80EA60u},
        {3, 4, 0xFF800000u, 0x187FF80u, 0xB000000u, 4, 0xFFB0E000u, 0x1680000u, 0x1A80010u, 0x80000u, 16, 0xFF927700u},
        {2, 5, 0xFF800000u, 0x1860000u, 0xA000000u, 4, 0xFFC54000u, 0x1D01030u, 0x1A80010u, 0, 16, 0xFF8D86B0u},
    };
    for (const Row& r : rows)
    {
        const tmsboard::BoardConfig c = Make(r.type, r.title);
        // Adds the type and title to any failure in this iteration, since the expectations below
        // carry no row label of their own.
        SCOPED_TRACE("board type " + std::to_string(r.type) + ", title " + std::to_string(r.title));
        EXPECT_EQ(c.romStart, r.romStart);
        EXPECT_EQ(c.inputAddress, r.inputAddress);
        EXPECT_EQ(c.imageEnd, r.imageEnd);
        EXPECT_EQ(c.imageMirrors, r.imageMirrors);
        EXPECT_EQ(c.extraCodeStart, r.extraCodeStart);
        EXPECT_EQ(c.soundAddress, r.soundAddress);
        EXPECT_EQ(c.dmaControlAddress, r.dmaControl);
        EXPECT_EQ(c.dmaMirrorBit, r.mirrorBit);
        EXPECT_EQ(c.registerCount, r.registers);
        // These boards have sixteen registers and a different order: slot 0 is OFFSET, where types
        // 0 and 1 have CONTROL, and the last name is at index 15.
        EXPECT_STREQ(c.registerNames[0], "OFFSET");
        EXPECT_STREQ(c.registerNames[15], "CONFIG");
        EXPECT_EQ(c.idleList[0], r.firstIdle);
        // 6250000 is the unmultiplied clock; three times that is the 18750000 expected for title
        // 1.
        EXPECT_EQ(c.clockRate, 6250000u) << "only title setting 1 triples the clock";
    }
    // Title 6 has no idle list; board types above 3 set only the shared fields.
    EXPECT_EQ(Make(0, 6).idleList, nullptr);
    // With type 7 and title 9, the DMA start and auxiliary addresses are still filled in, while
    // the frame width and ROM start stay 0.
    tmsboard::BoardConfig c = Make(7, 9);
    EXPECT_EQ(c.dmaStart, 0x1A80000u);
    EXPECT_EQ(c.auxAddress1, 0xFFFFFFFFu);
    EXPECT_EQ(c.frameWidth, 0);
    EXPECT_EQ(c.romStart, 0u);
}

TEST(TmsBoardConfig, SquareGivesA512By512FrameOnEveryBoard)
{
    // Each type is paired with the title of the same number, covering types 0 to 3.
    for (int type = 0; type < 4; ++type)
    {
        const tmsboard::BoardConfig c = Make(type, type, true);
        EXPECT_EQ(c.frameWidth, 512) << type;
        EXPECT_EQ(c.frameHeight, 512) << type;
    }
    // The control case: without the flag, type 1 goes back to its own width of 400.
    EXPECT_EQ(Make(1, 1).frameWidth, 400);
}

TEST(TmsBoardConfig, TheCoresRecordCarriesEveryField)
{
    tmsboard::BoardConfig b = Make(1, 1);
    // The three lengths are assigned by hand before ToCore, because the record takes them from
    // these members.
    b.romLength = 0x80000;
    b.imageLength = 0x300000;
    b.cmosLength = 16384;
    // One entry is enough, as only the table's address is checked.
    const uint16_t table[1] = {0};
    // The leading :: selects the core's global BoardConfig rather than the tmsboard type of the
    // same name.
    const ::BoardConfig c = b.ToCore(table);
    EXPECT_EQ(c.kind, 1);
    EXPECT_EQ(c.variant, 1);
    EXPECT_EQ(c.rom_start, 0xFFC00000u);
    EXPECT_EQ(c.rom_length, 0x80000u);
    EXPECT_EQ(c.image_rom_length, 0x300000u);
    EXPECT_EQ(c.colorram_end, 0x1880000u);
    EXPECT_EQ(c.dma_control, 0x1A80000u);
    EXPECT_EQ(c.input_start, 0x1C00000u);
    // Some fields change name on the way: switchAddress becomes input_extra, specialAddress
    // becomes control_register and pixelMask becomes renderer_mask.
    EXPECT_EQ(c.input_extra, 0x1C00030u);
    EXPECT_EQ(c.sound_register, 0x1E00000u);
    EXPECT_EQ(c.control_register, 0x1F00000u);
    EXPECT_EQ(c.screen_width, 400);
    EXPECT_EQ(c.screen_height, 256);
    EXPECT_EQ(c.cycles_per_line, 361);
    EXPECT_EQ(c.idle_loop_address, 0xFFC0C970u);
    EXPECT_EQ(c.budget_read_list[0], 0xFFC070A0u);
    EXPECT_EQ(c.budget_read_list[19], 0xFFDE3C00u);
    // The terminator has to be carried over with the twenty addresses, so the core's list needs at
    // least 21 slots.
    EXPECT_EQ(c.budget_read_list[20], 0u);
    EXPECT_EQ(c.clock_rate, 18750000u);
    EXPECT_EQ(c.renderer_mask, 0xCF3Fu);
    // Compares addresses, so the core's record refers to the caller's table instead of a copy, and
    // the table must outlive its use through that record.
    EXPECT_EQ(c.color_table, table);
    EXPECT_EQ(c.cmos_length, 16384u);
}
