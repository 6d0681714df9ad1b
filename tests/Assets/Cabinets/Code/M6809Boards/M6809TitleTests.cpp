// Both titles end to end through their entry points on the build's home-made
// ROMs: loaders, start-up, the frames after it, the sound lines the ROM
// sources list, the uploaded picture against the reviewed golden images, and
// the entry points' refusals and buffer bounds.
#include "Assets/Cabinets/Code/M6809Boards/M6809BoardEntryPoints.h"
#include "tests/Assets/Cabinets/Code/Support/TitleImages.h"
#include "Assets/Cabinets/Code/Drivers/TitleUpload.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Returns the whole file as bytes. A file that can't be opened gives an empty vector and no error,
// so a wrong path shows up later, in the caller's checks.
std::vector<uint8_t> ReadFile(const std::string& path)
{
    // Binary mode keeps the bytes exact; text mode would translate line endings on Windows.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The "frame N: ..." lines listed in a ROM source's header comment.
std::vector<std::string> ListedSounds(const std::string& source)
{
    // An unopened source yields an empty list here, which the golden image test rejects before
    // comparing.
    std::ifstream in(source);
    std::vector<std::string> lines;
    const std::string prefix = "//   frame ";
    // The prefix must match exactly, spaces included. Dropping the first five characters, the
    // slashes and three spaces, leaves text starting "frame N:", the form RunTitle builds, so the
    // two lists compare directly.
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, prefix.size(), prefix) == 0)
            lines.push_back(line.substr(5));
    return lines;
}

// One title's entry points as plain function pointers, so the same test code drives both. The
// constants below fill it by position, and several members share a signature: swapping baseRom and
// bankRom, for example, would still compile.
struct Title
{
    const char* name;
    const char* source;
    int (*initialize)(int, int);
    int (*dispose)();
    int (*initializeMem)();
    int (*baseRom)(const uint8_t*, int);
    int (*bankRom)(const uint8_t*, int);
    int (*initializeCpu)();
    int (*skipStartup)();
    void (*run)();
    void (*sounds)(int32_t*, int);
    void (*render)(int, int, int);
    uint8_t (*readMem8)(int);
};

const Title kOrbalon = {"orbalon", "OrbalonRom.cpp", Orbalon_Initialize, Orbalon_Dispose, Orbalon_InitializeMem,
                        Orbalon_InitializeBaseRom, Orbalon_InitializeBankRom, Orbalon_InitializeCPU,
                        Orbalon_SkipStartup, Orbalon_RunForOneFrame, Orbalon_GetPlayedSounds, Orbalon_Render,
                        Orbalon_ReadMem8};
const Title kPlumora = {"plumora", "PlumoraRom.cpp", Plumora_Initialize, Plumora_Dispose, Plumora_InitializeMem,
                        Plumora_InitializeBaseRom, Plumora_InitializeBankRom, Plumora_InitializeCPU,
                        Plumora_SkipStartup, Plumora_RunForOneFrame, Plumora_GetPlayedSounds, Plumora_Render,
                        Plumora_ReadMem8};

// For example, role "base" of orbalon gives HOMEMADE_ROM_DIR/orbalon/base.bin.
std::string RomPath(const Title& t, const char* role)
{
    return std::string(HOMEMADE_ROM_DIR) + "/" + t.name + "/" + role + ".bin";
}

// The scripts' order: initialise, load, start up, then ten frames rendered
// into a width x height texture; returns the sound lines.
std::vector<std::string> RunTitle(const Title& t, int width, int height, LastUpload& upload)
{
    // The hook holds a raw pointer to the caller's upload, so it is set before the first render
    // and cleared again before returning.
    SetTitleFrameCaptureHook(CaptureLastUpload, &upload);
    // Checks in this function use EXPECT because ASSERT needs a function returning void; a failed
    // step is reported and the run goes on.
    EXPECT_EQ(t.initialize(width, height), 1) << t.name;
    EXPECT_EQ(t.initializeMem(), 1) << t.name;
    const std::vector<uint8_t> base = ReadFile(RomPath(t, "base"));
    const std::vector<uint8_t> bank = ReadFile(RomPath(t, "bank"));
    EXPECT_EQ(t.baseRom(base.data(), static_cast<int>(base.size())), 1) << t.name;
    EXPECT_EQ(t.bankRom(bank.data(), static_cast<int>(bank.size())), 1) << t.name;
    EXPECT_EQ(t.initializeCpu(), 1) << t.name;
    EXPECT_EQ(t.skipStartup(), 1) << t.name << ": the program reaches its idle loop";
    std::vector<std::string> lines;
    for (int frame = 1; frame <= 10; ++frame)
    {
        t.run();
        int32_t events[64];
        // The list ends at -1. The loop below also stops at 64, so a full buffer without the
        // terminator is not overrun.
        t.sounds(events, 64);
        std::string line;
        // Each event packs two numbers, upper and lower 16 bits: 0x00030001 prints as " (3,1)".
        for (int e = 0; e < 64 && events[e] != -1; ++e)
            line += " (" + std::to_string(events[e] >> 16) + "," + std::to_string(events[e] & 0xFFFF) + ")";
        // Silent frames add no line, so a ROM source lists just the frames that play something.
        if (!line.empty())
            lines.push_back("frame " + std::to_string(frame) + ":" + line);
        t.render(1, width, height);
    }
    SetTitleFrameCaptureHook(nullptr, nullptr);
    return lines;
}
}

TEST(M6809Titles, PicturesEqualTheGoldenImagesAndSoundsTheRomSources)
{
    for (const Title* t : {&kOrbalon, &kPlumora})
    {
        const std::vector<std::string> listed = ListedSounds(std::string(ROM_SOURCE_DIR) + "/" + t->name + "/" + t->source);
        // Without this check, a missing source file and a run without sounds would compare equal.
        ASSERT_FALSE(listed.empty()) << t->name;
        LastUpload upload;
        EXPECT_EQ(RunTitle(*t, 512, 256, upload), listed) << t->name;
        // One upload for each of the ten rendered frames.
        EXPECT_EQ(upload.calls, 10);
        int w = 0, h = 0;
        const std::vector<uint8_t> golden = ReadPng(std::string(GOLDEN_DIR) + "/" + t->name + ".png", UploadFormat::RGB, w, h);
        ASSERT_EQ(w, 512) << t->name;
        ASSERT_EQ(h, 256) << t->name;
        ASSERT_EQ(upload.width, 512);
        ASSERT_EQ(upload.height, 256);
        EXPECT_TRUE(upload.pixels == golden) << t->name << ": the upload differs from the golden image";

        // Dispose and Initialize again give the same run.
        EXPECT_EQ(t->dispose(), 0);
        // A separate capture keeps the first run's picture for the comparison.
        LastUpload again;
        EXPECT_EQ(RunTitle(*t, 512, 256, again), listed) << t->name;
        EXPECT_TRUE(again.pixels == upload.pixels) << t->name;
        t->dispose();
    }
}

TEST(M6809Titles, PixelsFollowTheProgramsAndThePaletteRule)
{
    // Where each pixel comes from is worked out from the ROM programs.
    struct Row
    {
        const Title* title;
        int x, y;
        std::vector<int> rgb;
        const char* what;
    };
    // Texture row y shows frame line y + 8. The colours follow from the palette byte: bits 0-2
    // give red, 3-5 green and 6-7 blue. 0x5A has red 2, green 3 and blue 1, hence 81, 118, 95;
    // 0xFD has red 5, green 7 and blue 3, hence 174, 255, 255.
    const Row rows[] = {
        {&kOrbalon, 0, 0, {255, 0, 0}, "bar 1 (palette 1 = 0x07), frame line 8"},
        {&kOrbalon, 299, 183, {81, 118, 95}, "bar 8 (palette 8 = 0x5A), line 191"},
        {&kOrbalon, 0, 184, {137, 137, 0}, "band: palette 9 = 0x24, line 192"},
        {&kOrbalon, 1, 184, {174, 255, 255},
         "band: palette 15 = 0xFD, the count of frame 509 (line 192 is drawn before frame 510's interrupt)"},
        {&kOrbalon, 300, 10, {0, 0, 0}, "columns from 300 stay as cleared"},
        {&kPlumora, 10, 0, {0, 0, 0}, "row 0 is never written"},
        {&kPlumora, 10, 1, {255, 0, 0}, "row 1 is frame line 9"},
        {&kPlumora, 45, 40, {137, 137, 160}, "the filled rectangle (0xDD: palette 13 = 0xA4)"},
        {&kPlumora, 307, 200, {174, 174, 95}, "band, right pixel of column 153: palette 14 = 0x6D"},
        {&kPlumora, 281, 9, {137, 137, 0}, "the box in colour 9 (0x24), blitted by frame 9's interrupt"},
    };
    LastUpload orbalon, plumora;
    RunTitle(kOrbalon, 512, 256, orbalon);
    Orbalon_Dispose();
    RunTitle(kPlumora, 512, 256, plumora);
    Plumora_Dispose();
    for (const Row& r : rows)
    {
        // The title is told apart by address, so rows must point at the two constants themselves,
        // not at copies.
        const LastUpload& u = r.title == &kOrbalon ? orbalon : plumora;
        // Three bytes per pixel, rows packed without padding: x 307, y 200 at width 512 starts at
        // byte (200 * 512 + 307) * 3 = 308121.
        const uint8_t* p = &u.pixels[(static_cast<size_t>(r.y) * u.width + r.x) * 3];
        EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), r.rgb) << r.title->name << " " << r.x << "," << r.y << ": " << r.what;
    }
}

TEST(M6809Titles, EntryPointsRefuseBadImagesAndStayInsideSmallBuffers)
{
    // As long as the largest size passed below, so each length claimed with this pointer is really
    // backed by memory.
    const std::vector<uint8_t> image(0x10001, 0);
    for (const Title* t : {&kOrbalon, &kPlumora})
    {
        // The entry points take no handle, so state is shared between tests; this starts from a
        // disposed driver whatever ran before.
        t->dispose();
        ASSERT_EQ(t->initialize(256, 128), 1);
        EXPECT_EQ(t->baseRom(image.data(), 0x3000), 0) << t->name << ": before InitializeMem";
        EXPECT_EQ(t->bankRom(image.data(), 0x100), 0) << t->name << ": before InitializeMem";
        EXPECT_EQ(t->readMem8(0x1000), 0xFF) << t->name << ": no memory yet";
        ASSERT_EQ(t->initializeMem(), 1);
        EXPECT_EQ(t->baseRom(image.data(), 0x3001), 0) << t->name;
        EXPECT_EQ(t->baseRom(nullptr, 0x3000), 0) << t->name;
        t->dispose();
    }
    // Memory is set up here without Initialize, so the bank size checks run with no picture buffer
    // requested.
    EXPECT_EQ(Orbalon_InitializeMem(), 1);
    EXPECT_EQ(Orbalon_InitializeBankRom(image.data(), 0x10001), 0);
    EXPECT_EQ(Plumora_InitializeMem(), 1);
    EXPECT_EQ(Plumora_InitializeBankRom(image.data(), 0x9001), 0);
    Orbalon_Dispose();
    Plumora_Dispose();

    // A 256 x 128 texture: the corner of the picture, inside the buffer.
    for (const Title* t : {&kOrbalon, &kPlumora})
    {
        LastUpload full, small;
        RunTitle(*t, 512, 256, full);
        t->dispose();
        RunTitle(*t, 256, 128, small);
        ASSERT_EQ(small.width, 256);
        ASSERT_EQ(small.height, 128);
        // The same pixel has a different offset in each buffer because the row lengths differ: x
        // 10, y 3 is byte 2334 in the small one and 4638 in the full one.
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 256; ++x)
                ASSERT_EQ(std::memcmp(&small.pixels[(y * 256 + x) * 3], &full.pixels[(y * 512 + x) * 3], 3), 0)
                    << t->name << " pixel " << x << "," << y;
        // RunTitle has already cleared the hook, so this call is made for its memory accesses and
        // its picture is not compared.
        t->render(1, 512, 256); // more than Initialize allocated: only the rows that fit
        t->dispose();
    }
}
