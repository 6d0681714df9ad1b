// The Orbalon board and driver: memory map and banking, I/O decoding, the
// sound latch, the per-line PIA inputs and IRQ wiring, the line renderer with
// its RAM clears, the colour table, high scores, start-up skipping, loaders
// and rendering into small textures.
#include "Assets/Cabinets/Code/M6809/M6809Core.h"
#include "tools/m6809enc/M6809Encoder.h"
#include "Assets/Cabinets/Code/M6809Boards/OrbalonDriver.h"
#include "Assets/Cabinets/Code/Drivers/TitleUpload.h"
#include "Assets/Cabinets/Code/Drivers/UploadBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Events = std::vector<int32_t>;

Events Played(const PlayedSoundList& list)
{
    return Events(list.entries, list.entries + list.Count());
}

int32_t E(int kind, int code) { return (kind << 16) | code; }

// A driver with memory set up and no processor.
class OrbalonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(driver.Initialize(), 1);
        ASSERT_EQ(driver.InitializeMem(), 1);
    }

    // Loads a program assembled at 0xD000 (reset vector to its first byte).
    void LoadProgram(m6809enc::Assembler& a)
    {
        ASSERT_TRUE(a.Link());
        ASSERT_EQ(driver.InitializeBaseRom(a.Image().data() + 0xD000, 0x3000), 1);
        ASSERT_EQ(driver.InitializeCPU(), 1);
    }

    OrbalonDriver driver;
    OrbalonBoard& board = driver.board;
};

// A program whose reset vector is an endless loop at 0xD000.
void EndlessLoop(m6809enc::Assembler& a)
{
    m6809enc::Label loop = a.NewLabel("loop");
    a.Org(0xD000);
    a.Bind(loop);
    a.Branch("BRA", loop);
    a.SetVector(m6809enc::Vector::Reset, loop);
}
}

TEST_F(OrbalonTest, SoundLatchDecodesOnlyFromIdle)
{
    // Each row writes its value to the sound port and expects the events and
    // the latch after it; rows run in order on one board.
    struct Row
    {
        uint8_t value;
        Events events;
        uint8_t latch;
        const char* what;
    };
    const Row rows[] = {
        {0x01, {}, 0xC1, "the latch starts at 0: nothing is decoded until the port was idle"},
        {0x3F, {}, 0xFF, "idle value"},
        {0x01, {E(3, 1)}, 0xC1, "from idle: play, and 1 becomes the looping sound"},
        {0x3F, {}, 0xFF, "not decoded: the latch was 0xC1"},
        {0x02, {E(10, 1), E(3, 2)}, 0xC2, "stops the looping sound first"},
        {0xFF, {}, 0xFF, ""},
        {44, {E(16, 0)}, 0xEC, "44 stops everything and forgets the looping sound"},
        {0xFF, {}, 0xFF, ""},
        {0x05, {E(3, 5)}, 0xC5, ""},
        {0x3F, {}, 0xFF, ""},
        {48, {E(10, 5), E(10, 41), E(10, 48), E(10, 49), E(3, 48)}, 0xF0, "48 stops 5 and the 41/48/49 group"},
        {0x3F, {}, 0xFF, ""},
        {0x87, {E(3, 7)}, 0xC7, "no looping sound after 48; the high bits are dropped"},
    };
    for (const Row& r : rows)
    {
        board.playedSounds.Clear();
        board.SoundCommand(r.value);
        EXPECT_EQ(Played(board.playedSounds), r.events) << "value " << int(r.value) << ": " << r.what;
        EXPECT_EQ(board.soundLatch, r.latch) << "value " << int(r.value);
    }
}

TEST_F(OrbalonTest, SoundPortIsPia1PortBMaskedByDdrb)
{
    board.Write8(0xCC03, 0x00);
    board.Write8(0xCC02, 0x3F); // DDRB: the hook reports ORB AND 0x3F = 0
    board.Write8(0xCC03, 0x04);
    EXPECT_EQ(board.soundLatch, 0xC0);
    board.Write8(0xCC02, 0x3F);
    board.Write8(0xCC02, 0xC9); // masked to 0x09
    EXPECT_EQ(Played(board.playedSounds), Events{E(3, 9)});
    board.Write8(0xCC06, 0x3F); // PIA 0 port B: no sound
    EXPECT_EQ(board.soundLatch, 0xC9);
}

TEST_F(OrbalonTest, BankWindowShowsBankStoreWhileWritesStillReachTheIo)
{
    for (uint32_t i = 0; i < OrbalonBoard::kBankStoreBytes; ++i)
        board.bankStore[i] = static_cast<uint8_t>(i ^ (i >> 8));
    board.Write8(0xD123, 0x05);
    EXPECT_EQ(board.bankRegister, 5);
    EXPECT_EQ(board.Read8(0xC000), board.bankStore[0x4000]);
    EXPECT_EQ(board.Read8(0xCFFF), board.bankStore[0x4FFF]);
    board.Write8(0xC003, 0x5A);
    EXPECT_EQ(board.palette[3], 0x5A) << "writes under the window reach the palette";
    board.Write8(0xDFFF, 0xFF);
    EXPECT_EQ(board.Read8(0xC000), board.bankStore[0xE000]) << "the bank register keeps four bits: bank 15";
    board.Write8(0xD000, 0x10);
    EXPECT_EQ(board.bankRegister, 0);
    EXPECT_EQ(board.Read8(0xC000), 0xFF) << "bank 0: the I/O page, palette registers read 0xFF";
}

TEST_F(OrbalonTest, MemoryMapAndIoDecoding)
{
    board.rom[0] = 0x12;
    board.rom[0x2FFF] = 0x34;
    board.cmos[0x21] = 0x05;
    board.videoCounter = 0x83;
    board.Write8(0xC7FF, 0x11); // (address AND 0xC00) = 0x400 but not (AND 0xF00) = 0x400: nothing
    board.Write8(0xCC05, 0x00); // PIA 0 CRA: direction register
    board.Write8(0xCC04, 0x7E); // PIA 0 DDRA

    struct Row
    {
        uint32_t address;
        uint8_t value;
        const char* what;
    };
    const Row rows[] = {
        {0xD000, 0x12, "fixed ROM"},
        {0xFFFF, 0x34, "fixed ROM end"},
        {0x10000, 0xFF, "above the 16-bit space"},
        {0xC00F, 0xFF, "palette registers are write-only"},
        {0xC01A, 0xFF, "the further registers read 0xFF"},
        {0xC3FF, 0xFF, "0xC3FF"},
        {0xC421, 0xF5, "CMOS: the nibble with the high bits read as 1"},
        {0xC821, 0x80, "video counter AND 0xFC"},
        {0xCBFF, 0x80, "the counter answers across (address AND 0xC00) = 0x800"},
        {0xCC04, 0x7E, "address bit 2 set: PIA 0"},
        {0xCC00, 0x00, "address bit 2 clear: PIA 1"},
        {0xCFFC, 0x7E, "PIAs repeat over the page"},
        {0xC100, 0xFF, "nothing decoded"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(board.Read8(r.address), r.value) << std::hex << r.address << ": " << r.what;

    board.Write8(0xC4FE, 0x03);
    EXPECT_EQ(board.cmos[0xFE] & 0x0F, 0x03);
    board.Write8(0xE000, 0x99);
    board.Write8(0x10000, 0x99);
    EXPECT_EQ(board.rom[0x1000], 0) << "ROM writes are ignored";
    EXPECT_EQ(board.bankRegister, 0) << "0xE000 is not the bank register";
    board.Write16(0xBFFF, 0x1207); // RAM, then palette register 0
    EXPECT_EQ(board.ram[0xBFFF], 0x12);
    EXPECT_EQ(board.palette[0], 0x07);
    board.ram[0x1234] = 0xAB;
    board.ram[0x1235] = 0xCD;
    EXPECT_EQ(board.Read16(0x1234), 0xABCD);
    EXPECT_EQ(board.Read16(0xFFFF), 0x34FF) << "the low byte above 0xFFFF reads 0xFF";

    // ReadMem8 is a bus read with its side effects: a port read clears the
    // PIA's flag.
    board.Write8(0xCC01, 0x07);
    board.SetCA1(1, 0);
    board.SetCA1(1, 1);
    EXPECT_EQ(driver.ReadMem8(0xCC01), 0x87);
    driver.ReadMem8(0xCC00);
    EXPECT_EQ(driver.ReadMem8(0xCC01), 0x07);

    // A video counter read on line 130 gives 128.
    board.StartLine(130);
    EXPECT_EQ(driver.ReadMem8(0xC800), 128);
    EXPECT_EQ(driver.ReadMem8(-1), 0xFF);
    EXPECT_EQ(driver.ReadMem8(0x10000), 0xFF);
}

TEST_F(OrbalonTest, ControlWordReachesThePortPins)
{
    driver.UpdateControls(3, 0x00ABCDEF);
    board.Write8(0xCC05, 0x04);
    board.Write8(0xCC07, 0x04);
    board.Write8(0xCC01, 0x04);
    board.Write8(0xCC03, 0x04);
    EXPECT_EQ(board.Read8(0xCC04), 0xEF) << "PIA 0 port A: bits 0-7";
    EXPECT_EQ(board.Read8(0xCC00), 0xCD) << "PIA 1 port A: bits 8-15";
    EXPECT_EQ(board.Read8(0xCC06), 0xAB) << "PIA 0 port B: bits 16-23";
    EXPECT_EQ(board.Read8(0xCC02), 0x00) << "PIA 1 port B: nothing";
}

TEST_F(OrbalonTest, ScanLinesDrivePia1AndIrqOutputsSetTheLineEachOnItsOwn)
{
    m6809enc::Assembler a;
    EndlessLoop(a);
    LoadProgram(a);
    M6809Core& cpu = *driver.processor;

    struct Row
    {
        int line;
        uint8_t cb1, ca1;
    };
    for (const Row& r : {Row{0, 0, 0}, Row{31, 0, 0}, Row{32, 1, 0}, Row{63, 1, 0}, Row{64, 0, 0}, Row{239, 1, 0},
                         Row{240, 1, 1}, Row{255, 1, 1}})
    {
        board.StartLine(r.line);
        EXPECT_EQ(board.Record(1)->cb1, r.cb1) << "line " << r.line;
        EXPECT_EQ(board.Record(1)->ca1, r.ca1) << "line " << r.line;
    }

    // PIA 1 CA1 raises IRQ at line 240; a PIA 0 output falling afterwards
    // drops the line although PIA 1 still asserts its output.
    board.Write8(0xCC01, 0x07);
    board.Read8(0xCC00); // clears the flag the falling CA1 of line 0 set under CRA = 0
    board.Write8(0xCC07, 0x07); // PIA 0 CRB: CB1 rising
    board.StartLine(0);
    board.SetCB1(0, 0);
    board.SetCB1(0, 1);
    EXPECT_EQ(cpu.lineStates & 1, 1);
    board.Read8(0xCC06); // clears PIA 0's flag
    EXPECT_EQ(cpu.lineStates & 1, 0);
    board.StartLine(240);
    EXPECT_EQ(cpu.lineStates & 1, 1);
    board.SetCB1(0, 0);
    board.SetCB1(0, 1);
    board.Read8(0xCC06);
    EXPECT_EQ(cpu.lineStates & 1, 0) << "the outputs are not combined";
    EXPECT_EQ(board.Record(1)->irqAOutput, 1);
}

TEST_F(OrbalonTest, LineRendererUsesThePaletteAndClearsItsRamBytes)
{
    for (int i = 0; i < 16; ++i)
        board.palette[i] = static_cast<uint8_t>(0x10 + i);
    for (int c = 0; c < 154; ++c)
        board.ram[c * 256 + 77] = static_cast<uint8_t>(c);
    struct Clear
    {
        uint16_t address;
        uint8_t value;
        bool cleared;
    };
    const Clear clears[] = {
        {0x6141, 0x0F, true},  {0x6142, 0xF0, false}, {0x6143, 0x0F, true},  {0x6144, 0xFF, false},
        {0x6145, 0x0F, true},  {0x6241, 0xF0, true},  {0x6242, 0x0F, true},  {0x6243, 0xFF, true},
        {0x6244, 0xF0, true},  {0x6245, 0xF0, false}, {0x6246, 0x0F, false}, {0x6140, 0x0F, false},
    };
    for (const Clear& c : clears)
        board.ram[c.address] = c.value;
    driver.RenderLine(77);
    const uint8_t* line = driver.frame + 77 * 308;
    EXPECT_EQ(line[0], 0x10);
    EXPECT_EQ(line[1], 0x10);
    EXPECT_EQ(line[2 * 0x5A], 0x15) << "column 0x5A: pixels 5 and 0xA";
    EXPECT_EQ(line[2 * 0x5A + 1], 0x1A);
    EXPECT_EQ(line[307], 0x10 + (153 & 15));
    for (const Clear& c : clears)
        EXPECT_EQ(board.ram[c.address], c.cleared ? 0 : c.value) << std::hex << c.address << " holding " << int(c.value);
}

TEST_F(OrbalonTest, ColourTableLevels)
{
    struct Row
    {
        uint8_t colour;
        uint8_t r, g, b;
    };
    for (const Row& row : {Row{0x07, 255, 0, 0}, Row{0x38, 0, 255, 0}, Row{0xC0, 0, 0, 255}, Row{0x5A, 81, 118, 95},
                           Row{0x00, 0, 0, 0}, Row{0x8C, 137, 38, 160}})
    {
        const uint8_t* c = driver.colours.rgb[row.colour];
        EXPECT_EQ(std::vector<int>(c, c + 3), (std::vector<int>{row.r, row.g, row.b})) << int(row.colour);
    }
}

TEST_F(OrbalonTest, HighScoreTableGoesToCmosAndResetsTheRamCopy)
{
    uint8_t table[96];
    for (int i = 0; i < 96; ++i)
        table[i] = static_cast<uint8_t>(i);
    for (int i = 0; i < 12 * 8; ++i)
        board.ram[0xB260 + i] = 0x77;
    driver.SetHighScoreTable(table);
    EXPECT_EQ(board.cmos[28], 0xF0) << "byte before the table";
    EXPECT_EQ(board.cmos[29], 0);
    EXPECT_EQ(board.cmos[124], 95);
    EXPECT_EQ(board.cmos[125], 0xF0) << "byte after the table";
    const uint8_t entry[12] = {0, 0, 0, 0, 0, 0, 2, 0x20, 2, 0x20, 2, 0x20};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(std::vector<uint8_t>(board.ram + 0xB260 + 12 * k, board.ram + 0xB26C + 12 * k),
                  std::vector<uint8_t>(entry, entry + 12))
            << "RAM entry " << k;
    uint8_t out[96] = {};
    driver.GetHighScoreTable(out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 96), std::vector<uint8_t>(table, table + 96)) << "as stored";
    EXPECT_EQ(driver.ReadMem8(0xC41D), 0xF0) << "the bus shows the high bits as 1";
}

TEST_F(OrbalonTest, LoadersRefuseBadImagesAndChangeNothing)
{
    const std::vector<uint8_t> image(0x10001, 0x5A);
    OrbalonDriver fresh;
    ASSERT_EQ(fresh.Initialize(), 1);
    struct Row
    {
        int result;
        const char* what;
    };
    const Row rows[] = {
        {fresh.InitializeBaseRom(image.data(), 0x3000), "base before InitializeMem"},
        {fresh.InitializeBankRom(image.data(), 0x10000), "bank before InitializeMem"},
        {fresh.InitializeCPU(), "processor before InitializeMem"},
        {driver.InitializeBaseRom(image.data(), 0x3001), "base of 0x3001 bytes"},
        {driver.InitializeBaseRom(nullptr, 0x3000), "null base"},
        {driver.InitializeBaseRom(image.data(), 0), "empty base"},
        {driver.InitializeBankRom(image.data(), 0x10001), "bank of 0x10001 bytes"},
        {driver.InitializeBankRom(image.data(), -1), "negative length"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.result, 0) << r.what;
    for (uint32_t i = 0; i < OrbalonBoard::kRomBytes; ++i)
        ASSERT_EQ(board.rom[i], 0) << i;
    for (uint32_t i = 0; i < OrbalonBoard::kBankStoreBytes; ++i)
        ASSERT_EQ(board.bankStore[i], 0) << i;

    EXPECT_EQ(driver.InitializeBaseRom(image.data(), 0x10), 1) << "a shorter image fills the start";
    EXPECT_EQ(board.rom[0x0F], 0x5A);
    EXPECT_EQ(board.rom[0x10], 0);
    EXPECT_EQ(driver.InitializeBankRom(image.data(), 0x10000), 1);
    EXPECT_EQ(board.bankStore[0xFFFF], 0x5A);

    fresh.RunForOneFrame(); // no processor: nothing happens
    EXPECT_EQ(fresh.SkipStartup(), 0);
}

TEST_F(OrbalonTest, SkipStartupGivesUpAfterItsBoundButFinishesItsSteps)
{
    m6809enc::Assembler a;
    EndlessLoop(a);
    LoadProgram(a);
    for (uint32_t i = 0; i < 0x3000; ++i)
        board.bankStore[i] = 0xEE;
    EXPECT_EQ(driver.SkipStartup(), 0) << "the program never reaches 0xD76C";
    struct Row
    {
        uint16_t offset;
        uint8_t value;
    };
    for (const Row& r : {Row{0x1501, 0xEE}, Row{0x1502, 0x20}, Row{0x1509, 0x20}, Row{0x150A, 0xEE},
                         Row{0x2F46, 0x20}, Row{0x2F6A, 0x20}, Row{0x2F6B, 0xEE}, Row{0x0942, 0x00},
                         Row{0x099B, 0x00}, Row{0x099C, 0xEE}, Row{0x0A77, 0xEE}, Row{0x0A7E, 0xEE},
                         Row{0x0A85, 0xEE}, Row{0x0A95, 0x00}, Row{0x0C60, 0x00}, Row{0x0C61, 0xEE}})
        EXPECT_EQ(board.bankStore[r.offset], r.value) << std::hex << r.offset;
    int patched = 0;
    for (uint32_t i = 0; i < 0x3000; ++i)
        patched += board.bankStore[i] != 0xEE;
    EXPECT_EQ(patched, 8 + 8 + 16 + 37 + 90 + 218 + 6 + 6 + 16 + 80);
}

TEST_F(OrbalonTest, FrameRunsTheProcessorSixtyFiveCyclesALineAndDrawsEveryEighthLine)
{
    // The IRQ handler stores the video counter at each vertical blank and
    // counts; the main loop counts its passes (each 5 + 3 cycles) in X.
    m6809enc::Assembler a;
    using namespace m6809enc;
    Label reset = a.NewLabel(), loop = a.NewLabel(), irq = a.NewLabel();
    a.Org(0xD000);
    a.Bind(reset);
    a.Op("LDS", Imm(0xBF00));
    a.Op("LDA", Imm(0x07));
    a.Op("STA", Ext(0xCC01));
    a.Op("LDA", Ext(0xCC00)); // the falling CA1 of line 0 set the flag under CRA = 0
    a.Op("LDX", Imm(0));
    a.Op("ANDCC", Imm(0xEF));
    a.Bind(loop);
    a.Op("LEAX", Ind(idx::Offset(IndexReg::X, 1)));
    a.Branch("BRA", loop);
    a.Bind(irq);
    a.Op("LDA", Ext(0xCC00));
    a.Op("LDA", Ext(0xC800));
    a.Op("STA", Ext(0xA000));
    a.Op("INC", Ext(0xA001));
    a.Op("RTI");
    a.SetVector(Vector::Reset, reset);
    a.SetVector(Vector::Irq, irq);
    LoadProgram(a);
    board.ram[0x0005] = 0x12; // column 0, line 5
    board.palette[1] = 0x44;
    board.palette[2] = 0x55;
    driver.RunForOneFrame();
    EXPECT_EQ(board.ram[0xA001], 1) << "one vertical blank a frame";
    EXPECT_EQ(board.ram[0xA000], 240);
    EXPECT_EQ(driver.frame[5 * 308], 0x44);
    EXPECT_EQ(driver.frame[5 * 308 + 1], 0x55);
    driver.RunForOneFrame();
    EXPECT_EQ(board.ram[0xA001], 2);
    // Each line grants 65 cycles and runs whole instructions (the last one's
    // overrun is not carried), so the loop of 8 cycles a pass runs between
    // 65 / 8 and 72 / 8 passes a line, less the interrupt's time.
    const int passes = driver.processor->X;
    EXPECT_GT(passes, 2 * 256 * 65 / 8 - 40);
    EXPECT_LE(passes, 2 * 256 * 72 / 8);
}

TEST(OrbalonRender, PictureWindowGoesIntoTheOverlapOfTextureAndBuffer)
{
    OrbalonDriver driver;
    ASSERT_EQ(driver.Initialize(), 1);
    for (int line = 0; line < 256; ++line)
        for (int x = 0; x < 308; ++x)
            driver.frame[line * 308 + x] = static_cast<uint8_t>(line == 8 ? 0x07 : line == 247 ? 0x38 : x >= 300 ? 0xC0 : 0x3F);

    struct Capture
    {
        int calls = 0, width = 0, height = 0;
        std::vector<uint8_t> pixels;
    } capture;
    SetTitleFrameCaptureHook(
        [](void* user, uint32_t, int w, int h, UploadFormat, const uint8_t* p) {
            auto* c = static_cast<Capture*>(user);
            ++c->calls;
            c->width = w;
            c->height = h;
            c->pixels.assign(p, p + static_cast<size_t>(w) * h * 3);
        },
        &capture);

    TitleUploadBuffer buffer;
    ASSERT_TRUE(buffer.Allocate(512, 256, 3, true));
    driver.Render(buffer, 1, 512, 256);
    auto pixel = [&](int x, int y) {
        const uint8_t* p = &capture.pixels[(static_cast<size_t>(y) * capture.width + x) * 3];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{255, 0, 0})) << "row 0 is frame line 8";
    EXPECT_EQ(pixel(299, 239), (std::vector<int>{0, 255, 0})) << "row 239 is frame line 247";
    EXPECT_EQ(pixel(100, 100), (std::vector<int>{255, 255, 0}));
    EXPECT_EQ(pixel(300, 100), (std::vector<int>{0, 0, 0})) << "columns from 300 are not converted";
    EXPECT_EQ(pixel(10, 240), (std::vector<int>{0, 0, 0})) << "rows from 240 are not converted";

    // A texture smaller than the picture, and a render asking for more than
    // the buffer holds, stay inside the buffer (checked by the sanitizers).
    ASSERT_TRUE(buffer.Allocate(256, 128, 3, true));
    driver.Render(buffer, 1, 256, 128);
    EXPECT_EQ(capture.width, 256);
    EXPECT_EQ(capture.height, 128);
    EXPECT_EQ(pixel(255, 127), (std::vector<int>{255, 255, 0}));
    driver.Render(buffer, 1, 512, 256);
    EXPECT_EQ(capture.height, 64) << "only the rows of 512 pixels that fit in 256 x 128 x 3 bytes";
    const int calls = capture.calls;
    driver.Render(buffer, 1, 0, 256);
    EXPECT_EQ(capture.calls, calls) << "nothing to upload";
    SetTitleFrameCaptureHook(nullptr, nullptr);
}
