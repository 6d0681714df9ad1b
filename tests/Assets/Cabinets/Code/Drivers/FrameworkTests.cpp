// Played-sound copy-out, row copies, indexed-row expansion, the upload buffer, its row cache, the passes' own
// pictures and the upload seam.
#include "Assets/Cabinets/Code/Drivers/CopyRows.h"
#include "Assets/Cabinets/Code/Drivers/PassPicture.h"
#include "Assets/Cabinets/Code/Drivers/RgbPairTable.h"
#include "tests/Assets/Cabinets/Code/Support/FailingAllocator.h"
#include "Assets/Cabinets/Code/Drivers/PlayedSounds.h"
#include "Assets/Cabinets/Code/Drivers/TitleUpload.h"
#include "Assets/Cabinets/Code/Drivers/UploadBuffer.h"
#include "Assets/Cabinets/Code/Drivers/UploadRowCache.h"
#include "Assets/Cabinets/Code/Drivers/WordRows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

TEST(PlayedSounds, FullListDropsTheSixtyFifthEventAndPacksTheCode)
{
    PlayedSoundList list;
    list.Add(3, 0x12345);
    EXPECT_EQ(list.entries[0], 0x00032345) << "only the low 16 bits of the code are kept";
    // Entry 0 is already taken, so event i lands in entry i and the last one, i = 64, is the 65th.
    for (int i = 1; i < 65; ++i)
        list.Add(1, i);
    std::vector<int32_t> out(100, 77);
    CopyPlayedSounds(list, out.data(), 100);
    EXPECT_EQ(out[63], (1 << 16) | 63) << "the 64th event is kept";
    EXPECT_EQ(out[64], 77) << "a maximum of 100 copies 64 entries, the 65th event was dropped";
}

TEST(PlayedSounds, CopyOutCountsFollowTheMaximum)
{
    PlayedSoundList list;
    for (int i = 0; i < 10; ++i)
        list.Add(2, i);
    struct Row { int maximum; int copied; };
    const Row rows[] = {{0, 0}, {-1, 0}, {-1000, 0}, {1, 1}, {5, 5}, {64, 64}, {100, 64}};
    for (const Row& r : rows)
    {
        std::vector<int32_t> out(128, 77);
        CopyPlayedSounds(list, out.data(), r.maximum);
        int copied = 0;
        // 77 marks untouched output. An event of kind 2 packs to at least 131072 and a free entry
        // is -1, so the first 77 shows where the copy stopped.
        while (copied < 128 && out[copied] != 77)
            ++copied;
        EXPECT_EQ(copied, r.copied) << "maximum " << r.maximum;
        if (r.copied > 10)
        {
            EXPECT_EQ(out[10], -1) << "free entries are copied as -1";
        }
    }
    CopyPlayedSounds(list, nullptr, 10); // no destination: nothing happens

    int32_t two[2];
    // Only two of the ten events fit in the destination, yet the whole list is freed: the other
    // eight are gone after this call.
    CopyAndClearPlayedSounds(list, two, 2);
    EXPECT_EQ(two[1], (2 << 16) | 1);
    EXPECT_EQ(list.Count(), 0) << "copy out and clear frees the list";
}

TEST(CopyRows, HonoursBothStridesAndIgnoresEmptyCopies)
{
    const uint8_t src[12] = {1, 2, 3, 9, 4, 5, 6, 9, 7, 8, 9, 9}; // 3 rows of 3 bytes, stride 4
    uint8_t dst[15];
    std::fill(std::begin(dst), std::end(dst), 0xEE);
    // The destination stride of 5 leaves two 0xEE bytes after each row, and the source stride of 4
    // skips the fourth byte of each row. Mixing up the strides would shift the second row already.
    CopyRows(dst, 5, src, 4, 3, 3);
    const uint8_t expected[15] = {1, 2, 3, 0xEE, 0xEE, 4, 5, 6, 0xEE, 0xEE, 7, 8, 9, 0xEE, 0xEE};
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(dst[i], expected[i]) << "byte " << i;

    std::fill(std::begin(dst), std::end(dst), 0xEE);
    CopyRows(dst, 5, src, 4, 3, 0);
    CopyRows(dst, 5, src, 4, 3, -2);
    CopyRows(dst, 5, src, 4, 0, 3);
    for (uint8_t b : dst)
        EXPECT_EQ(b, 0xEE) << "no rows or no bytes copy nothing";
}

TEST(ExpandRowToWords, MatchesPixelByPixelAtEveryLengthAndTouchesNothingBeyond)
{
    uint32_t words[256];
    // The multiplier is odd, so the 256 words all differ modulo 2^32 and a pixel looked up with
    // the wrong index cannot pass by chance.
    for (int i = 0; i < 256; ++i)
        words[i] = 0x9E3779B9u * static_cast<uint32_t>(i + 1);
    std::vector<uint8_t> indices(64);
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<uint8_t>((i * 37 + 11) ^ (i >> 2));
    // Force both ends of the table into the row. The input starts at index 1, so these are pixels
    // 2 and 8; with 9 columns, pixel 8 is the single one left after a full step of eight.
    indices[3] = 0;
    indices[9] = 255;
    // Lengths around the eight-pixel step, from an odd offset of both rows.
    for (int columns : {0, 1, 7, 8, 9, 15, 16, 17, 31, 33})
    {
        // The longest row ends at byte 3 + 4 * 33 = 135 of 168, so there are guard bytes on both
        // sides at every length.
        std::vector<uint8_t> out(4 * 40 + 8, 0xA5);
        ExpandRowToWords(out.data() + 3, indices.data() + 1, columns, words);
        for (int k = 0; k < columns; ++k)
        {
            uint32_t pixel;
            // Pixels start at byte 3 and are not aligned for a 32-bit read, hence the memcpy.
            std::memcpy(&pixel, out.data() + 3 + 4 * k, 4);
            EXPECT_EQ(pixel, words[indices[1 + k]]) << "pixel " << k << " of " << columns;
        }
        for (size_t b = 0; b < out.size(); ++b)
        {
            if (b < 3 || b >= 3 + 4 * static_cast<size_t>(columns))
                EXPECT_EQ(out[b], 0xA5) << "byte " << b << " outside a row of " << columns << " was written";
        }
    }
}

// Both row conversions of the pair table give each pixel its colour's three
// bytes, at every length around their steps, and write nothing beyond the row;
// a changed palette is picked up.
TEST(RgbPairTable, RowsMatchThePaletteAtEveryLengthAndTouchNothingBeyond)
{
    auto table = std::make_unique<RgbPairTable<256>>();
    uint8_t palette[256][3];
    std::vector<uint8_t> indices(64);
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<uint8_t>((i * 37 + 11) ^ (i >> 2));
    indices[3] = 0;
    indices[9] = 255;
    // The same table object serves both palettes, so the second round fails if Update leaves
    // entries of the first one behind.
    for (int version = 0; version < 2; ++version)
    {
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c)
                palette[i][c] = static_cast<uint8_t>(i * 7 + c * 61 + 1 + version * 13);
        table->Update(palette);
        for (int columns : {0, 1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 33})
        {
            for (bool bytes : {false, true})
            {
                std::vector<uint8_t> out(3 * 40 + 8, 0xA5);
                const uint8_t* in = indices.data() + 1;
                // The byte conversion reads the indices straight from memory, while the other one
                // asks a callable for the index of pixel k. Both must give the same row.
                if (bytes)
                    table->ConvertByteRow(out.data() + 3, in, columns);
                else
                    table->ConvertRow(out.data() + 3, columns, [in](int k) { return in[k]; });
                const char* what = bytes ? "byte rows" : "indexed rows";
                for (int k = 0; k < columns; ++k)
                    EXPECT_EQ(std::memcmp(out.data() + 3 + 3 * k, palette[in[k]], 3), 0)
                        << what << ", pixel " << k << " of " << columns << ", palette " << version;
                for (size_t b = 0; b < out.size(); ++b)
                {
                    if (b < 3 || b >= 3 + 3 * static_cast<size_t>(columns))
                        EXPECT_EQ(out[b], 0xA5) << what << ": byte " << b << " outside a row of " << columns;
                }
            }
        }
    }
}

TEST(TitleUploadBuffer, SizeIsUnsignedAndAThirtyTwoBitOverflowFails)
{
    struct Row { uint32_t w, h, bpp; bool ok; uint32_t size; };
    // 0x8000 * 0x8000 * 4 is exactly 2^32 as well, which would wrap to a size of 0. The width -1
    // becomes 0xFFFFFFFF, and times 6 it is far beyond 32 bits.
    const Row rows[] = {
        {512, 512, 3, true, 512 * 512 * 3},
        {512, 480, 4, true, 512 * 480 * 4},
        {0, 512, 3, true, 0},
        {0x10000, 0x10000, 1, false, 0},                 // exactly 2^32
        {0x8000, 0x8000, 4, false, 0},
        {static_cast<uint32_t>(-1), 2, 3, false, 0},     // a negative width from a script
    };
    for (const Row& r : rows)
    {
        TitleUploadBuffer buffer;
        EXPECT_EQ(buffer.Allocate(r.w, r.h, r.bpp), r.ok) << r.w << "x" << r.h << "x" << r.bpp;
        // An empty picture still gets a non-null pointer with size 0, so a null pointer after
        // Allocate means that it failed.
        EXPECT_EQ(buffer.data != nullptr, r.ok);
        EXPECT_EQ(buffer.size, r.size);
    }
}

TEST(TitleUploadBuffer, FailedAllocationLeavesNoBufferAndRowsThatFitStayInside)
{
    TitleUploadBuffer buffer;
    ASSERT_TRUE(buffer.Allocate(256, 256, 3, true));
    EXPECT_EQ(buffer.data[256 * 256 * 3 - 1], 0) << "a cleared buffer is zero";
    // The buffer holds 256 * 256 * 3 = 196608 bytes. Rows of 512 pixels take 1536 bytes, so 128
    // fit; the result is also capped at the rows asked for, and a width of 0 gives 0 instead of a
    // division by zero.
    EXPECT_EQ(buffer.RowsThatFit(256, 512), 256);
    EXPECT_EQ(buffer.RowsThatFit(512, 512), 128) << "wider rows than allocated: fewer fit";
    EXPECT_EQ(buffer.RowsThatFit(100, 10), 10);
    EXPECT_EQ(buffer.RowsThatFit(0, 10), 0);

    // The result is stored and the allocator reset before the first EXPECT, so the forced failure
    // covers the Allocate call alone.
    FailingAllocator::FailAfter(0);
    const bool ok = buffer.Allocate(16, 16, 3);
    FailingAllocator::Reset();
    EXPECT_FALSE(ok);
    EXPECT_EQ(buffer.data, nullptr) << "the earlier buffer was released first";
    EXPECT_EQ(buffer.RowsThatFit(16, 16), 0);
}

namespace
{
// A pass of a made-up title over a 4 x 4 one-byte buffer: pass 0 writes
// source + key, pass 1 (which keeps what was there) adds source + key to it.
// Returns how many rows it had to convert.
int RunPass(UploadRowCache& cache, TitleUploadBuffer& buffer, int pass, const uint8_t (*source)[4], uint8_t key,
            size_t rowBytes = 4)
{
    // When Begin returns false the cache must not be asked for rows or given any, so both Reuse
    // and Keep below depend on this flag.
    const bool cached = cache.Begin(buffer, pass, 4, rowBytes, 4, &key, 1);
    int converted = 0;
    for (int row = 0; row < 4; ++row)
    {
        uint8_t* out = buffer.data + 4 * row;
        // Reuse has to come before the conversion, since pass 1 builds on what the row holds now.
        // The last argument tells the cache that this earlier content counts as an input too.
        if (cached && cache.Reuse(row, out, source[row], pass == 1))
            continue;
        ++converted;
        for (int x = 0; x < 4; ++x)
            out[x] = static_cast<uint8_t>((pass == 1 ? out[x] : 0) + source[row][x] + key);
        if (cached)
            cache.Keep(row, out, source[row]);
    }
    // End runs even when Begin refused: the buffer was written all the same, and rows remembered
    // from before must not be taken as still being there.
    cache.End(buffer);
    return converted;
}
} // namespace

// What every pass leaves must be what converting every row gives; the counts
// show which rows were copied instead.
TEST(UploadRowCache, CopiesARowOnlyWhenItsSourceKeyAndEarlierContentMatch)
{
    // Every write to `buffer` is repeated on `reference` through `plain`, which converts each row.
    // The two must stay in step, or the comparison in `check` means nothing.
    TitleUploadBuffer buffer, reference;
    ASSERT_TRUE(buffer.Allocate(4, 4, 1, true));
    ASSERT_TRUE(reference.Allocate(4, 4, 1, true));
    UploadRowCache cache(2, 4, 4, 4, 1), plain(2, 4, 0, 4, 1); // `plain` can never be used: no row fits
    uint8_t source[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    uint8_t other[4][4] = {{40, 41, 42, 43}, {44, 45, 46, 47}, {48, 49, 50, 51}, {52, 53, 54, 55}};
    struct Step
    {
        const char* what;
        int pass;
        uint8_t key;
        int converted;
    };
    auto check = [&](const Step& step) {
        EXPECT_EQ(RunPass(cache, buffer, step.pass, source, step.key), step.converted) << step.what;
        RunPass(plain, reference, step.pass, source, step.key);
        EXPECT_EQ(std::memcmp(buffer.data, reference.data, 16), 0) << step.what;
    };
    // The order matters, as each step starts from what the last one left. Row 0 becomes 2, 3, 4, 5
    // in pass 0 and 5, 7, 9, 11 in pass 1; the third step must bring 2, 3, 4, 5 back without
    // converting.
    const Step first[] = {
        {"first pass 0", 0, 1, 4},
        {"first pass 1, over it", 1, 2, 4},
        {"pass 0 again: copied", 0, 1, 0},
        {"pass 1 again: the rows hold what it saw before", 1, 2, 0},
    };
    for (const Step& step : first)
        check(step);
    // `check` captures `source` by reference, so the steps from here on see the changed row 2
    // while the other three rows can still be copied.
    source[2][1] ^= 0x30;
    check({"one source row changed, pass 0", 0, 1, 1});
    check({"and pass 1 sees that row's content changed", 1, 2, 1});
    check({"pass 1 with another key", 1, 3, 4});
    // Each pass keeps its own rows and key: the new key of pass 1 has not made the rows of pass 0
    // stale.
    check({"pass 0 back again: copied over pass 1's newest rows", 0, 1, 0});

    // The source and key of pass 0 stay as they were in `cache`, yet all 4 rows must be converted
    // again because something else wrote the buffer in between.
    UploadRowCache second(2, 4, 4, 4, 1);
    RunPass(second, buffer, 0, other, 9);
    RunPass(plain, reference, 0, other, 9);
    check({"after another cache wrote the buffer", 0, 1, 4});

    RunPass(plain, buffer, 0, other, 7);
    RunPass(plain, reference, 0, other, 7);
    check({"after a writer that could not use its cache", 0, 1, 4});

    // Rows of 8 bytes are more than this cache was built for, so Begin refuses and the pass writes
    // the buffer without recording its rows.
    RunPass(cache, buffer, 0, other, 5, 8);
    RunPass(plain, reference, 0, other, 5);
    check({"after this cache's own pass that could not use it", 0, 1, 4});

    // The failure spans the constructor and the whole pass, and the count is checked only after
    // Reset, so that the test's own allocations are not hit.
    FailingAllocator::FailAfter(0);
    UploadRowCache starved(2, 4, 4, 4, 1);
    const int converted = RunPass(starved, buffer, 0, other, 3);
    FailingAllocator::Reset();
    RunPass(plain, reference, 0, other, 3);
    EXPECT_EQ(converted, 4) << "without memory every row is converted";
    check({"after a cache without memory wrote", 0, 1, 4});

    // A new allocation may come back at the old address, so an equal pointer is no proof of equal
    // content. Both buffers are cleared, which makes pass 1 add to zeros.
    ASSERT_TRUE(buffer.Allocate(4, 4, 1, true));
    ASSERT_TRUE(reference.Allocate(4, 4, 1, true));
    check({"a reallocated buffer", 1, 2, 4});
}

namespace
{
// Holds the arguments of the latest hook call and the number of calls so far.
struct Captured
{
    int calls = 0;
    uint32_t texture = 0;
    int width = 0, height = 0;
    UploadFormat format = UploadFormat::RGB;
    std::vector<uint8_t> pixels;
};

void Capture(void* user, uint32_t texture, int width, int height, UploadFormat format, const uint8_t* pixels)
{
    auto* c = static_cast<Captured*>(user);
    ++c->calls;
    c->texture = texture;
    c->width = width;
    c->height = height;
    c->format = format;
    // The pixels are copied, so the test can compare them after the upload has returned. The width
    // is widened first so that the product is computed in size_t.
    c->pixels.assign(pixels, pixels + static_cast<size_t>(width) * height * BytesPerPixel(format));
}
}

TEST(UploadTitleFrame, WithoutAContextHandsThePictureToTheCaptureHook)
{
    Captured c;
    // The hook outlives this call and points at the local `c`, so it has to be removed before the
    // test ends.
    SetTitleFrameCaptureHook(Capture, &c);
    const uint8_t rgba[2 * 1 * 4] = {1, 2, 3, 4, 5, 6, 7, 8};
    UploadTitleFrame(9, 2, 1, UploadFormat::RGBA, rgba);
    EXPECT_EQ(c.calls, 1);
    EXPECT_EQ(c.texture, 9u);
    EXPECT_EQ(c.format, UploadFormat::RGBA);
    EXPECT_EQ(c.pixels, std::vector<uint8_t>(rgba, rgba + 8));

    UploadTitleFrame(9, 0, 1, UploadFormat::RGB, rgba);
    UploadTitleFrame(9, 1, -1, UploadFormat::RGB, rgba);
    UploadTitleFrame(9, 1, 1, UploadFormat::RGB, nullptr);
    EXPECT_EQ(c.calls, 1) << "empty or missing pictures are not uploaded";

    SetTitleFrameCaptureHook(nullptr, &c);
    // Two RGB pixels need 6 of the 8 bytes, so this is a valid picture and only the missing hook
    // keeps the count at 1.
    UploadTitleFrame(9, 2, 1, UploadFormat::RGB, rgba);
    EXPECT_EQ(c.calls, 1) << "a removed hook is not called";
}

namespace
{
// One render of a 3-row picture 4 pixels wide from 2 source bytes a row:
// pixel x of a row is source byte x + key for x < 2, zero beyond. Returns how
// many rows were converted.
int RenderPicture(PassPicture& picture, const uint8_t (*source)[2], uint8_t key, int rows = 3)
{
    EXPECT_TRUE(picture.Begin(4, rows, 2, &key, 1));
    int converted = 0;
    for (int row = 0; row < rows; ++row)
    {
        if (!picture.Stale(row, source[row]))
            continue;
        ++converted;
        // Only the first 8 of a row's 16 bytes are written. The comparison with Converted
        // therefore also checks that a fresh picture starts out zero.
        for (int x = 0; x < 2; ++x)
        {
            const uint32_t word = source[row][x] + key;
            std::memcpy(picture.Row(row) + 4 * x, &word, 4);
        }
        // Made records the source the row was built from, so it comes after the pixels are
        // written; Stale compares against it in the next render.
        picture.Made(row, source[row]);
    }
    return converted;
}

// What a full conversion of the same sources gives, for comparison.
std::vector<uint8_t> Converted(const uint8_t (*source)[2], uint8_t key, int rows = 3)
{
    std::vector<uint8_t> out(static_cast<size_t>(rows) * 16, 0);
    for (int row = 0; row < rows; ++row)
        for (int x = 0; x < 2; ++x)
        {
            const uint32_t word = source[row][x] + key;
            std::memcpy(&out[static_cast<size_t>(row) * 16 + 4 * x], &word, 4);
        }
    return out;
}

// The size follows the picture's own row count, so a picture with the wrong number of rows fails
// the comparison as well. A row is 4 pixels of 4 bytes.
std::vector<uint8_t> Held(const PassPicture& picture)
{
    return std::vector<uint8_t>(picture.Pixels(), picture.Pixels() + static_cast<size_t>(picture.Rows()) * 16);
}
} // namespace

// After every render the picture must be what converting every row gives;
// the counts show that only rows with a new source, or all rows under a new
// key or size, were converted.
TEST(PassPicture, ConvertsOnlyRowsWhoseSourceOrKeyChanged)
{
    PassPicture picture;
    uint8_t source[4][2] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    struct Step
    {
        int row; // the source row changed before the render, -1 none
        uint8_t key;
        int rows;
        int converted;
    };
    // The steps share one picture and one source, so each count depends on the steps before it. A
    // changed row stays changed: row 1 goes from 3 to 43 in the third step and keeps that value.
    const Step steps[] = {
        {-1, 10, 3, 3}, // first render: every row
        {-1, 10, 3, 0}, // nothing changed
        {1, 10, 3, 1},  // one source row
        {-1, 11, 3, 3}, // another key: every row
        {2, 11, 3, 1},
        {-1, 11, 4, 4}, // another size: a fresh picture
        {3, 11, 4, 1},
    };
    for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i)
    {
        const Step& s = steps[i];
        if (s.row >= 0)
            source[s.row][0] = static_cast<uint8_t>(source[s.row][0] + 40);
        EXPECT_EQ(RenderPicture(picture, source, s.key, s.rows), s.converted) << "step " << i;
        EXPECT_EQ(Held(picture), Converted(source, s.key, s.rows)) << "step " << i;
    }
    // Source, key and size are the same as in the last step, so without this call the next render
    // would convert 0 rows.
    picture.Invalidate();
    EXPECT_EQ(RenderPicture(picture, source, 11, 4), 4) << "an invalidated picture converts every row";
}

TEST(PassPicture, RefusesSizesItCannotHoldAndFailedAllocations)
{
    PassPicture picture;
    const uint8_t key = 0;
    EXPECT_FALSE(picture.Begin(0, 3, 0, &key, 1));
    EXPECT_FALSE(picture.Begin(4, 0, 2, &key, 1));
    // A row of 4 pixels has 16 output bytes, so 17 source bytes are just one too many.
    EXPECT_FALSE(picture.Begin(4, 3, 17, &key, 1)) << "more source bytes than output bytes a row";
    EXPECT_FALSE(picture.Begin(4, 3, 2, nullptr, 1));
    FailingAllocator::FailAfter(0);
    // The same arguments succeed further down, so the lack of memory alone makes this call fail.
    EXPECT_FALSE(picture.Begin(4, 3, 2, &key, 1));
    FailingAllocator::Reset();
    EXPECT_EQ(picture.Pixels(), nullptr);
    EXPECT_TRUE(picture.Begin(4, 3, 2, &key, 1)) << "a later render allocates again";
    const uint8_t row[2] = {1, 2};
    EXPECT_TRUE(picture.Stale(0, row)) << "no row of a fresh picture is made";
}
