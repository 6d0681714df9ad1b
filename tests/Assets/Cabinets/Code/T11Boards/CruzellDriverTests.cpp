// The Cruzell entry points: loaders, controls, high scores, memory access,
// the processor set-up and the render with its clipping and transparency.
#include "Assets/Cabinets/Code/T11Boards/CruzellDriver.h"
#include "Assets/Cabinets/Code/T11Boards/CruzellEntryPoints.h"
#include "Assets/Cabinets/Code/T11/T11Core.h"
#include "Assets/Cabinets/Code/Drivers/TitleUpload.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Tests the Cruzell entry points through the fixture, which creates a board and hooks the title
// upload so that a render's pixels land in an Upload the test can inspect. Tests load blank
// images, poke RAM or call the control functions, then look at the driver's state directly or
// through the memory entry points. The order is Initialize, loaders, InitializeCPU, frames,
// render. The driver is one shared instance, so each test has to leave it disposed for the next.
struct Upload
{
    // Lets a test tell a render that uploaded nothing from one that uploaded the same picture
    // again.
    int calls = 0;
    int width = 0, height = 0;
    UploadFormat format = UploadFormat::RGB;
    std::vector<uint8_t> pixels;
};

// The user pointer is the Upload given with the hook. The pixels are copied, so a test can read
// them after the render has returned. At 512 by 512 with four bytes a pixel that is 1048576 bytes.
void Capture(void* user, uint32_t, int width, int height, UploadFormat format, const uint8_t* pixels)
{
    auto* u = static_cast<Upload*>(user);
    ++u->calls;
    u->width = width;
    u->height = height;
    u->format = format;
    u->pixels.assign(pixels, pixels + static_cast<size_t>(width) * height * BytesPerPixel(format));
}

class CruzellDriverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(Cruzell_Initialize(512, 512), 1);
        SetTitleFrameCaptureHook(Capture, &upload);
    }
    void TearDown() override
    {
        // The hook points at this fixture's upload member, so it is removed before the fixture
        // goes away.
        SetTitleFrameCaptureHook(nullptr, nullptr);
        Cruzell_Dispose();
    }
    // Empty graphics and a processor that spins on one branch.
    void LoadBlankSet()
    {
        // The sizes are the exact lengths the loaders demand, and the vectors start out as zeros.
        std::vector<uint8_t> alpha(16384), playfield(524288), mob(1048576), paged(393216), fixed(0x8000);
        // Offset 0x18 is address 0x8018, as the fixed ROM begins at 0x8000. The low byte comes
        // first, so the word is 0x01FF: a branch by -1 word from 0x801A, back to 0x8018.
        fixed[0x18] = 0xFF; // BR . at 0x8018
        fixed[0x19] = 0x01;
        // A failed ASSERT here leaves only this helper; the calling test carries on.
        ASSERT_EQ(Cruzell_LoadAlphaRom(alpha.data(), 16384), 1);
        ASSERT_EQ(Cruzell_LoadPlayfieldRom(playfield.data(), 524288), 1);
        ASSERT_EQ(Cruzell_LoadMobRom(mob.data(), 1048576), 1);
        ASSERT_EQ(Cruzell_LoadFixedCPU(fixed.data(), 0x8000), 1);
        ASSERT_EQ(Cruzell_LoadPagedRom(paged.data(), 393216), 1);
        ASSERT_EQ(Cruzell_InitializeCPU(), 1);
    }
    T11Core& Core() { return *CruzellInstance().core; }
    // The address and the one after it must lie in RAM: bytes outside are not copied, and b has no
    // starting value.
    uint16_t RamWord(int address)
    {
        uint8_t b[2];
        Cruzell_ReadMemBlock(b, address, 2);
        return static_cast<uint16_t>(b[0] | (b[1] << 8));
    }
    void PokeWord(int address, uint16_t w)
    {
        Cruzell_WriteMem8(w & 0xFF, address);
        Cruzell_WriteMem8(w >> 8, address + 1);
    }

    Upload upload;
};
} // namespace

TEST_F(CruzellDriverTest, LoadersTakeOnlyTheirExactLengths)
{
    const struct
    {
        const char* name;
        int (*load)(const uint8_t*, int);
        int size;
        // True only for the fixed ROM, where a short image is padded instead of refused.
        bool shorterAccepted;
    } loaders[] = {
        {"alpha", Cruzell_LoadAlphaRom, 16384, false},
        {"playfield", Cruzell_LoadPlayfieldRom, 524288, false},
        {"mob", Cruzell_LoadMobRom, 1048576, false},
        {"paged", Cruzell_LoadPagedRom, 393216, false},
        {"fixed", Cruzell_LoadFixedCPU, 32768, true},
    };
    // One byte more than the largest image, so even the size + 1 calls have that many bytes behind
    // them.
    std::vector<uint8_t> data(1048577, 0x5A);
    for (const auto& l : loaders)
    {
        EXPECT_EQ(l.load(nullptr, l.size), 0) << l.name;
        EXPECT_EQ(l.load(data.data(), l.size + 1), 0) << l.name;
        EXPECT_EQ(l.load(data.data(), l.size - 1), l.shorterAccepted ? 1 : 0) << l.name;
        EXPECT_EQ(l.load(data.data(), 0), 0) << l.name;
        EXPECT_EQ(l.load(data.data(), -1), 0) << l.name;
        // Comes last, so that each ROM ends up holding 0x5A for the checks after the loop.
        EXPECT_EQ(l.load(data.data(), l.size), 1) << l.name;
    }
    // A refused image leaves the earlier one in place.
    std::vector<uint8_t> other(393216, 0x11);
    EXPECT_EQ(Cruzell_LoadPagedRom(other.data(), 1000), 0);
    EXPECT_EQ(Core().bankStore[1000], 0x5A);
    // A short fixed image is followed by zeros.
    EXPECT_EQ(Cruzell_LoadFixedCPU(other.data(), 4), 1);
    // Byte 3 is the last one of the four-byte image. Byte 4 held 0x5A from the full load, so a
    // zero there shows that the rest was cleared.
    EXPECT_EQ(Core().fixedRom[3], 0x11);
    EXPECT_EQ(Core().fixedRom[4], 0);

    Cruzell_Dispose();
    EXPECT_EQ(Cruzell_LoadAlphaRom(data.data(), 16384), 0) << "no board after Dispose";
    EXPECT_EQ(Cruzell_InitializeCPU(), 0);
    ASSERT_EQ(Cruzell_Initialize(512, 512), 1);
}

TEST_F(CruzellDriverTest, InitializeCpuClearsRamButTheInputWord)
{
    LoadBlankSet();
    // A non-zero value in each byte makes both the clearing and the one word left alone visible.
    for (int a = 0; a < 0x2000; ++a)
        Cruzell_WriteMem8(0xA5, a);
    CruzellInstance().alphaRam[100] = 1;
    CruzellInstance().playfieldRam[16383] = 1;
    Cruzell_AddCoin(0);
    EXPECT_EQ(CruzellInstance().io->coinCounter, 1);
    ASSERT_EQ(Cruzell_InitializeCPU(), 1);
    std::vector<uint8_t> ram(0x2000);
    Cruzell_ReadMemBlock(ram.data(), 0, 0x2000);
    for (int a = 0; a < 0x2000; ++a)
        ASSERT_EQ(ram[a], (a == 0x1800 || a == 0x1801) ? 0xA5 : 0) << std::hex << a;
    EXPECT_EQ(CruzellInstance().alphaRam[100], 0);
    EXPECT_EQ(CruzellInstance().playfieldRam[16383], 0);
    EXPECT_EQ(CruzellInstance().io->coinCounter, 0);
    EXPECT_EQ(CruzellInstance().io->configuration[0], 7);
    EXPECT_EQ(CruzellInstance().io->configuration[1], 0);
    EXPECT_EQ(Core().r[7], 0x8018u);

    // The counter was just reset to 0, so 30 coins show that it stops at 25.
    for (int i = 0; i < 30; ++i)
        Cruzell_AddCoin(0);
    EXPECT_EQ(CruzellInstance().io->coinCounter, 25);
}

TEST_F(CruzellDriverTest, ControlsWriteActiveLowBitsWheelAndPedal)
{
    LoadBlankSet();
    PokeWord(0x1800, 0x3500);
    // Bits 4, 5 and 8 lie outside the mask 0xCF. NOT 0x13F, masked, leaves 0xC0: the four pressed
    // low bits read 0, the idle bits 6 and 7 read 1.
    Cruzell_UpdateControls(0, 0x0F | 0x30 | 0x100);
    // Bits outside 0xCF stay; bits 0-3, 6 and 7 read NOT bits.
    EXPECT_EQ(RamWord(0x1800), 0x3500 | 0xC0);
    // NOT 0xC5 is 0x3A in the low byte, and the mask cuts that to 0x0A.
    Cruzell_UpdateControls(0, 0xC5);
    EXPECT_EQ(RamWord(0x1800), 0x3500 | 0x0A);

    // The channel values fit 254 * (1 - amount), cut to a whole number and held to 0-255. An
    // amount of 0.25 gives 190.5 and so 190, 2.0 gives -254 and so 0, and -1.0 gives 508 and so
    // 255.
    const struct
    {
        float amount;
        int channel;
    } pedals[] = {{0.5f, 127}, {0.0f, 254}, {1.0f, 0}, {0.25f, 190}, {2.0f, 0}, {-1.0f, 255}};
    Core().WriteWord(0x1482, 0); // the game selects channel 1
    for (const auto& p : pedals)
    {
        Cruzell_UpdatePedal(0, p.amount);
        Cruzell_UpdateControls(0, 0);
        EXPECT_EQ(Core().adcValue[1], p.channel) << p.amount;
        EXPECT_EQ(RamWord(0x1400) & 0xFF, p.channel) << "the analog result register reads it";
    }

    Cruzell_UpdateWheel(0, 0x1234);
    Cruzell_UpdateControls(0, 0);
    EXPECT_EQ(CruzellInstance().io->steeringHigh, 0x12);
    // The low 16 bits are 0x8000, or -32768, whose high byte is 0x80.
    Cruzell_UpdateWheel(0, 0x18000); // used as a signed 16-bit number
    Cruzell_UpdateControls(0, 0);
    EXPECT_EQ(CruzellInstance().io->steeringHigh, 0x80);
}

TEST_F(CruzellDriverTest, HighScoreTableMapsRecordBytesAndRunsNinetyFrames)
{
    LoadBlankSet();
    uint8_t table[CruzellDriver::kHighScoreBytes];
    // Index 174, the last one looked up below, holds 175, so the bytes compared there are non-zero
    // and differ from each other.
    for (int i = 0; i < CruzellDriver::kHighScoreBytes; ++i)
        table[i] = static_cast<uint8_t>(i + 1);
    Cruzell_SetHighScoreTable(table);
    // The bytes of a record are scattered over RAM. Bytes 0 and 1 sit side by side and step by 2
    // per record (0x0F5C + 24 * 2 = 0x0F8C), while byte 6 steps by 1 (0x0FC4 + 24 = 0x0FDC). Byte
    // 3 has no place in this list.
    const struct
    {
        int record, byte, address;
    } places[] = {{0, 0, 0x0F5C}, {0, 1, 0x0F5D}, {0, 2, 0x0F42}, {0, 4, 0x0F90},
                  {0, 5, 0x0FAA}, {0, 6, 0x0FC4}, {24, 0, 0x0F8C}, {24, 6, 0x0FDC}};
    for (const auto& p : places)
    {
        uint8_t b = 0;
        Cruzell_ReadMemBlock(&b, p.address, 1);
        EXPECT_EQ(b, table[p.record * 7 + p.byte]) << "record " << p.record << " byte " << p.byte;
    }
    uint8_t back[CruzellDriver::kHighScoreBytes];
    // With 0xEE in place first, a zero in byte 3 of a record must have been written by the call.
    std::memset(back, 0xEE, sizeof back);
    Cruzell_GetHighScoreTable(back);
    for (int i = 0; i < CruzellDriver::kHighScoreBytes; ++i)
        EXPECT_EQ(back[i], i % 7 == 3 ? 0 : table[i]) << i;
    EXPECT_EQ(CruzellInstance().wheel, -59) << "the wheel keeps the last value of the sweep";
    // The sweep 30 ... -59 added to the steering total, which nothing read.
    int total = 0;
    // The sum is 4095 - 5400 = -1305, and its low byte is 0xE7.
    for (int n = 90; n >= 1; --n)
        total += n - 60;
    EXPECT_EQ(CruzellInstance().io->steeringTotal, total & 0xFF);
}

TEST_F(CruzellDriverTest, MemoryAccessStaysInsideRam)
{
    LoadBlankSet();
    // Fills the last 16 bytes of RAM with 0xF0 to 0xFF.
    for (int a = 0x1FF0; a < 0x2000; ++a)
        Cruzell_WriteMem8(a & 0xFF, a);
    Cruzell_WriteMem8(0x77, 0x2000);
    Cruzell_WriteMem8(0x77, -1);
    std::vector<uint8_t> dst(64, 0xEE);
    // Only 16 of the 64 bytes exist. The copy stops at the end of RAM and the other 48 keep their
    // 0xEE.
    Cruzell_ReadMemBlock(dst.data(), 0x1FF0, 64);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(dst[i], i < 16 ? 0xF0 + i : 0xEE) << i;
    std::vector<uint8_t> neg(4, 0xEE);
    Cruzell_ReadMemBlock(neg.data(), 0x10, -4);
    EXPECT_EQ(neg, std::vector<uint8_t>(4, 0xEE)) << "a negative length copies nothing";
    Cruzell_WriteMem8(0x42, 0);
    // Addresses -2 and -1 are skipped, not closed up, so address 0 still lands at index 2.
    Cruzell_ReadMemBlock(neg.data(), -2, 4);
    EXPECT_EQ(neg[0], 0xEE);
    EXPECT_EQ(neg[2], 0x42);
    // There is nothing to compare: the call has to return without writing through the null
    // pointer.
    Cruzell_ReadMemBlock(nullptr, 0, 4);
}

TEST_F(CruzellDriverTest, SkipStartupBlanksTheMessageAndRunsFrames)
{
    LoadBlankSet();
    Cruzell_SkipStartup();
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(Core().bankStore[0x500F + i], 0x20);
    // The 18 blanks cover 0x500F to 0x5020. The byte after them keeps the zero of the blank image.
    EXPECT_EQ(Core().bankStore[0x5021], 0);
    EXPECT_EQ(Core().r[7], 0x8018u) << "spinning on its branch";
}

TEST_F(CruzellDriverTest, RenderUploadsRgbaWithTransparentColourZeroAboveThePlayfield)
{
    LoadBlankSet();
    PokeWord(0x1100, 0xF00F); // playfield entry 32
    PokeWord(0x1080, 0x0F0F); // alpha entry 0
    Cruzell_RunForOneFrame();
    Cruzell_Render(7, 0, 512, 512);
    ASSERT_EQ(upload.calls, 1);
    ASSERT_EQ(upload.format, UploadFormat::RGBA);
    ASSERT_EQ(upload.width, 512);
    ASSERT_EQ(upload.height, 512);
    // The colour table is copied before the mapper refreshes it: the first
    // render shows the colours of the render before (none).
    EXPECT_EQ(upload.pixels[0], 0);
    EXPECT_EQ(upload.pixels[3], 255) << "layer 0 is opaque";
    Cruzell_Render(7, 0, 512, 512);
    EXPECT_EQ(upload.pixels[0], 240) << "entry 32, now refreshed";
    // The alpha byte of column 384 in the top row.
    EXPECT_EQ(upload.pixels[384 * 4 + 3], 0) << "outside the picture the buffer is clear";

    // Rendered twice, because the first pass still uses the colours from before.
    Cruzell_Render(7, 2, 512, 512);
    Cruzell_Render(7, 2, 512, 512);
    EXPECT_EQ(upload.pixels[3], 0) << "blank alphanumerics show what lies beneath";
    EXPECT_EQ(upload.pixels[1], 240) << "entry 0 keeps its colour";
    Cruzell_Render(7, 1, 512, 512);
    EXPECT_EQ(upload.pixels[3], 0);
    // Two renders of layer 0, two of layer 2 and one of layer 1.
    EXPECT_EQ(upload.calls, 5);

    Cruzell_Render(7, 3, 512, 512);
    Cruzell_Render(7, -1, 512, 512);
    EXPECT_EQ(upload.calls, 5) << "no layer above 2";
}

TEST_F(CruzellDriverTest, RenderClipsToTheTextureAndTheBuffer)
{
    // The fixture's board has a 512 by 512 buffer, so a smaller one replaces it before the images
    // are loaded.
    Cruzell_Dispose();
    ASSERT_EQ(Cruzell_Initialize(256, 256), 1);
    LoadBlankSet();
    Cruzell_RunForOneFrame();
    Cruzell_Render(1, 0, 256, 256);
    ASSERT_EQ(upload.calls, 1);
    EXPECT_EQ(upload.height, 256);
    // Asked for more than Initialize allocated: only the rows that fit.
    Cruzell_Render(1, 0, 512, 512);
    // The buffer holds 256 * 256 * 4 = 262144 bytes. A row of 512 pixels takes 2048, so 128 rows
    // fit.
    ASSERT_EQ(upload.calls, 2);
    EXPECT_EQ(upload.width, 512);
    EXPECT_EQ(upload.height, 128);
    // A width of zero ends without an upload, so the count stays at 2.
    Cruzell_Render(1, 0, 0, 512);
    EXPECT_EQ(upload.calls, 2);
}

TEST_F(CruzellDriverTest, ChangingOnlyTheBankBitsRedrawsEveryPlayfieldCell)
{
    LoadBlankSet();
    Cruzell_RunForOneFrame();
    Cruzell_Render(1, 0, 512, 512);
    // Nothing has changed since the render before, so no cell is drawn again.
    Cruzell_Render(1, 0, 512, 512);
    EXPECT_EQ(CruzellInstance().playfield->cellsRedrawn, 0);
    // Same scroll (bits 6-15), new bank bits in the X register.
    PokeWord(0x1700, 0x0003);
    // No frame runs between the poke and the render, so the latch is called by hand.
    Core().LatchFrame();
    Cruzell_Render(1, 0, 512, 512);
    EXPECT_EQ(CruzellInstance().playfield->cellsRedrawn, 49 * 65);
    // Layer 1 has its own cell cache. It must notice the new bank bits itself, although layer 0
    // has already been redrawn.
    Cruzell_Render(1, 1, 512, 512);
    EXPECT_EQ(CruzellInstance().mask->cellsRedrawn, 49 * 65);
    // Drawing layer 1 did not make the cells of layer 0 stale.
    Cruzell_Render(1, 0, 512, 512);
    EXPECT_EQ(CruzellInstance().playfield->cellsRedrawn, 0);
}

TEST(CruzellLifecycle, RepeatedInitializeAndDisposeGiveAWorkingDriver)
{
    ASSERT_EQ(Cruzell_Initialize(512, 512), 1);
    ASSERT_EQ(Cruzell_Initialize(512, 512), 1); // without Dispose: the earlier buffers go
    EXPECT_EQ(Cruzell_InitializeCPU(), 1);
    EXPECT_EQ(Cruzell_Dispose(), 0);
    EXPECT_EQ(Cruzell_Dispose(), 0);
    // Without a board the frame and the render have to return quietly.
    Cruzell_RunForOneFrame();
    Cruzell_Render(1, 0, 512, 512);
    // Ones serve as a mark: a call that copies nothing leaves them standing.
    int32_t sounds[4] = {1, 1, 1, 1};
    Cruzell_GetPlayedSounds(sounds, 4);
    EXPECT_EQ(sounds[0], 1) << "no board, nothing copied";
    ASSERT_EQ(Cruzell_Initialize(512, 512), 1);
    EXPECT_EQ(Cruzell_InitializeCPU(), 1);
    Cruzell_RunForOneFrame();
    Cruzell_GetPlayedSounds(sounds, 4);
    // With a board the call does write the array, and -1 replaces the mark.
    EXPECT_EQ(sounds[0], -1);
    Cruzell_Dispose();
}
