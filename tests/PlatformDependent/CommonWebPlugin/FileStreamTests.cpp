// The two payload decoders and the directory reader, fed directly.
#include "tests/PlatformDependent/CommonWebPlugin/StreamTestSupport.h"

#include "PlatformDependent/CommonWebPlugin/FileStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <lzma.h>

using namespace streamtest;

namespace
{
// GetError() is compared with these texts as a whole, so any change of wording in the stream
// classes fails the tests below.
const char kDirectoryError[] = "Invalid Duzad Web File (Can't read Directory).";
const char kDecompressionError[] = "Invalid Duzad Web File (Decompression Failure).";

// An LZMA payload as the archive writer makes it: 13-byte header with the size.
std::vector<uint8_t> LzmaPayload(const std::vector<uint8_t>& data)
{
    // One file, no level ends and levelsNeeded 0 describe the smallest archive that still carries
    // a directory. Version and level ends keep the defaults of the description.
    ArchiveDescription description;
    description.compressed = true;
    description.levelsNeeded = 0;
    description.lzmaPreset = 0;
    description.files.push_back({"x", data});
    std::vector<uint8_t> archive;
    ArchiveLayout layout;
    // EXPECT rather than ASSERT, because the fatal form returns without a value and so compiles
    // only in functions returning void.
    EXPECT_TRUE(WriteStreamedArchive(description, archive, &layout, nullptr));
    // Everything before layout.headerSize is the archive header, which the decoders never see.
    // What is left begins with the 13-byte LZMA header.
    return std::vector<uint8_t>(archive.begin() + long(layout.headerSize), archive.end());
}

// Reads the decoded bytes back out of the blocks.
std::vector<uint8_t> ReadBack(const FileStream& stream, size_t start, size_t size)
{
    std::vector<uint8_t> out(size);
    for (size_t i = 0; i < size; ++i)
    {
        const size_t at = start + i;
        // Division picks the block and the remainder picks the byte in it. With the 102400-byte
        // blocks that the table in BlockCountIsTotalOverBlockSizePlusOne implies, position 102405
        // is byte 5 of block 1.
        out[i] = stream.GetBlocks()[at / kStreamBlockSize][at % kStreamBlockSize];
    }
    return out;
}

TEST(CompressedFileStream, DecodesInAnyPiecesIntoBlocks)
{
    // Large enough that the decoded data crosses block boundaries: 300016 bytes fill two blocks of
    // 102400 and part of a third.
    const std::vector<uint8_t> data = NoiseBytes(300000, 9);
    const std::vector<uint8_t> payload = LzmaPayload(data);
    // The decoded data is the directory, then the file at offset 16.
    for (size_t piece : {size_t(13), size_t(1000), size_t(131072), payload.size()})
    {
        CompressedFileStreamMemory stream;
        // The last piece is cut to what remains. A piece of 13 bytes makes the first Feed hold the
        // LZMA header and nothing else, while payload.size() hands over everything in one call.
        for (size_t at = 0; at < payload.size(); at += piece)
            stream.Feed(payload.data() + at, std::min(piece, payload.size() - at));
        SCOPED_TRACE(piece);
        ASSERT_FALSE(stream.HasError()) << stream.GetError();
        EXPECT_EQ(stream.GetKind(), FileStream::kCompressedMemory);
        // A directory with one entry named "x" takes 4 + 2 + 4 + 4 = 14 bytes, and the file
        // follows at 16, so the total is 300016.
        EXPECT_EQ(stream.GetTotalSize(), 16 + data.size());
        EXPECT_EQ(stream.GetProcessedSize(), stream.GetTotalSize());
        EXPECT_TRUE(stream.HasAllData());
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing the contents of both
        // vectors.
        EXPECT_TRUE(ReadBack(stream, 16, data.size()) == data);
        stream.Finish();
    }
}

// The first Feed has to bring the whole LZMA header. Fewer than 13 bytes, even none, are an error
// at once and not a reason to wait for the next piece, so a caller must collect 13 bytes before it
// starts feeding.
TEST(CompressedFileStream, ShortLzmaHeaderReportsWhatItGot)
{
    const std::vector<uint8_t> payload = LzmaPayload(NoiseBytes(100, 1));
    for (size_t got : {size_t(0), size_t(5), size_t(12)})
    {
        CompressedFileStreamMemory stream;
        stream.Feed(payload.data(), got);
        EXPECT_EQ(stream.GetError(), "Invalid Duzad Web File (LZMA header to short, got " + std::to_string(got) +
                                         ", needed 13).");
    }
}

TEST(CompressedFileStream, RefusedLzmaHeaders)
{
    const std::vector<uint8_t> good = LzmaPayload(NoiseBytes(100, 1));
    {
        // Properties byte above 224 cannot be decoded.
        std::vector<uint8_t> bad = good;
        // The properties byte packs three numbers as (pb * 5 + lp) * 9 + lc. With the maxima 4, 4
        // and 8 this gives 224, so 0xE1, which is 225, is the first value that has no meaning.
        bad[0] = 0xE1;
        CompressedFileStreamMemory stream;
        stream.Feed(bad.data(), bad.size());
        char expected[128];
        // The message lists the properties byte and the four dictionary size bytes as hex. Only
        // the first was changed, so the others are taken from the vector instead of being written
        // out.
        std::snprintf(expected, sizeof(expected),
                      "Invalid Duzad Web File (Couldn't Decode LZMA Header, Error %d, props: e1%02x%02x%02x%02x)",
                      int(LZMA_OPTIONS_ERROR), bad[1], bad[2], bad[3], bad[4]);
        EXPECT_EQ(stream.GetError(), expected);
    }
    {
        // A size above 1 GiB, and the "unknown" size of the encoder, are refused.
        for (uint32_t size : {uint32_t((1u << 30) + 1), 0xFFFFFFFFu})
        {
            std::vector<uint8_t> bad = good;
            // The size field starts at byte 5, low byte first. 1 GiB + 1 is 0x40000001 and is
            // stored as 01 00 00 40.
            for (int i = 0; i < 4; ++i)
                bad[5 + size_t(i)] = uint8_t(size >> (8 * i));
            CompressedFileStreamMemory stream;
            stream.Feed(bad.data(), bad.size());
            EXPECT_EQ(stream.GetError(), kDecompressionError) << size;
        }
    }
    {
        // Garbage after a valid header is a decoder error.
        std::vector<uint8_t> bad = good;
        // Starting at 13 leaves properties, dictionary size and decoded size intact, so the header
        // is accepted and the failure comes from the compressed data.
        for (size_t i = 13; i < bad.size(); ++i)
            bad[i] = 0xFF;
        CompressedFileStreamMemory stream;
        stream.Feed(bad.data(), bad.size());
        EXPECT_EQ(stream.GetError(), kDecompressionError);
    }
}

// A payload that stops early raises no error, because more bytes could still come. Only the
// processed size staying below the total from the LZMA header shows the gap, so callers have to
// ask HasAllData() as well as HasError().
TEST(CompressedFileStream, CutPayloadIsNotComplete)
{
    const std::vector<uint8_t> payload = LzmaPayload(NoiseBytes(5000, 2));
    CompressedFileStreamMemory stream;
    stream.Feed(payload.data(), payload.size() - 100);
    EXPECT_FALSE(stream.HasError());
    EXPECT_LT(stream.GetProcessedSize(), stream.GetTotalSize());
    EXPECT_FALSE(stream.HasAllData());
}

TEST(FileStreamBlocks, BlockCountIsTotalOverBlockSizePlusOne)
{
    const struct
    {
        size_t total;
        // The count is total / 102400 + 1 in whole numbers. 102399 gives 0 + 1, while 102400 gives
        // 1 + 1, so an exact multiple has one block more than its bytes need.
        size_t blocks;
    } cases[] = {{1, 1}, {102399, 1}, {102400, 2}, {204800, 3}, {204801, 3}};
    for (const auto& c : cases)
    {
        UncompressedFileStream stored(c.total);
        const std::vector<uint8_t> data = NoiseBytes(c.total, 4);
        stored.Feed(data.data(), data.size());
        EXPECT_EQ(stored.GetBlockCount(), c.blocks) << "stored " << c.total;
        EXPECT_TRUE(stored.HasAllData());

        // LZMA data that decodes to exactly c.total bytes.
        lzma_options_lzma options;
        lzma_lzma_preset(&options, 0);
        lzma_stream encoder = LZMA_STREAM_INIT;
        ASSERT_EQ(lzma_alone_encoder(&encoder, &options), LZMA_OK);
        // The single lzma_code call below must reach the end of the stream, so the buffer leaves
        // room for the header, the end marker and noise that does not shrink.
        std::vector<uint8_t> encoded(c.total + 65536);
        encoder.next_in = data.data();
        encoder.avail_in = data.size();
        encoder.next_out = encoded.data();
        encoder.avail_out = encoded.size();
        ASSERT_EQ(lzma_code(&encoder, LZMA_FINISH), LZMA_STREAM_END);
        // avail_out is the room left over, so the difference is the number of bytes written.
        encoded.resize(encoded.size() - encoder.avail_out);
        // The eight size bytes are then overwritten, because lzma_alone_encoder fills them with
        // 0xFF for an unknown size. 102400 is 0x19000 and becomes 00 90 01 followed by five zeros.
        lzma_end(&encoder);
        for (int i = 0; i < 8; ++i)
            encoded[5 + size_t(i)] = uint8_t(uint64_t(c.total) >> (8 * i));
        CompressedFileStreamMemory compressed;
        compressed.Feed(encoded.data(), encoded.size());
        EXPECT_EQ(compressed.GetBlockCount(), c.blocks) << "compressed " << c.total;
        EXPECT_TRUE(compressed.HasAllData()) << compressed.GetError();
        // Here the data was encoded without a directory in front, so reading starts at 0 and not
        // at 16.
        EXPECT_TRUE(ReadBack(compressed, 0, c.total) == data);
    }
}

TEST(UncompressedFileStream, SurplusIsDroppedWithAnError)
{
    UncompressedFileStream stream(1000);
    const std::vector<uint8_t> data = NoiseBytes(1500, 5);
    stream.Feed(data.data(), 600);
    stream.Feed(data.data() + 600, 900); // would make 1500 of 1000
    // The piece that does not fit is dropped whole: 600 + 900 exceeds 1000, and not even the 400
    // bytes that had room are taken.
    EXPECT_EQ(stream.GetProcessedSize(), 600u);
    EXPECT_FALSE(stream.HasAllData());
    stream.Feed(data.data() + 600, 400);
    EXPECT_EQ(stream.GetProcessedSize(), 1000u);
    EXPECT_FALSE(stream.HasAllData()) << "the dropped bytes still count against the download";
}

// A stored stream holding exactly the given directory and total size.
std::vector<uint8_t> Directory(const std::vector<std::tuple<std::string, int64_t, int64_t>>& entries)
{
    std::vector<uint8_t> out;
    // Each number is 32 bits, high byte first, and names end with a NUL. PutInt32 keeps the low 32
    // bits of its argument, so a negative offset such as -8 is written as FF FF FF F8.
    PutInt32(out, int64_t(entries.size()));
    for (const auto& [name, offset, size] : entries)
    {
        PutString(out, name);
        PutInt32(out, offset);
        PutInt32(out, size);
    }
    return out;
}

TEST(FileStreamDirectory, ListsEntriesWhoseBytesAreComplete)
{
    const size_t total = 4000;
    // The files touch without gaps: a covers 100 to 300, b 300 to 1300 and c 1300 to 4000. The
    // directory itself takes 4 + 3 * 10 = 34 bytes, so it ends before the first file.
    std::vector<uint8_t> data = Directory({{"a", 100, 200}, {"b", 300, 1000}, {"c", 1300, 2700}});
    data.resize(total, 0x55);
    UncompressedFileStream stream(total);
    stream.Feed(data.data(), 1300);
    // With 1300 bytes present, b is just complete and c is not. An entry whose bytes are still
    // missing is left out of the list without making the directory invalid.
    ASSERT_EQ(stream.ParseDirectory(stream.GetBlocks()[0], 1300), FileStream::kDirectoryRead);
    ASSERT_EQ(stream.GetFiles().size(), 2u);
    EXPECT_EQ(stream.GetFiles()[1].name, "b");
    EXPECT_EQ(stream.GetFiles()[1].start, 300);
    EXPECT_EQ(stream.GetFiles()[1].end, 1300);
    // The entry refers to the block table of the stream itself, so it is of use only while the
    // stream exists.
    EXPECT_EQ(stream.GetFiles()[1].blocks, stream.GetBlocks());
    stream.Feed(data.data() + 1300, total - 1300);
    ASSERT_EQ(stream.ParseDirectory(stream.GetBlocks()[0], total), FileStream::kDirectoryRead);
    // Parsing again gives 3 entries and not 2 + 3, so the directory can be read repeatedly as data
    // arrives.
    EXPECT_EQ(stream.GetFiles().size(), 3u);
    EXPECT_FALSE(stream.HasError());
}

TEST(FileStreamDirectory, RefusedDirectories)
{
    const size_t total = 4000;
    const struct
    {
        const char* what;
        std::vector<uint8_t> directory;
        // 3 stops inside the four count bytes, and 7 after three letters of the name. 12 stops
        // inside the size, since count, name and offset of "a" end at 10.
        size_t given; // bytes handed to ParseDirectory (0: all of the directory)
        FileStream::DirectoryResult expected;
    } cases[] = {
        {"negative count", Directory({}), 0, FileStream::kDirectoryInvalid},
        {"cut inside the count", Directory({{"a", 10, 10}}), 3, FileStream::kDirectoryShort},
        {"cut inside a name", Directory({{"abcdef", 10, 10}}), 7, FileStream::kDirectoryShort},
        {"cut inside a size", Directory({{"a", 10, 10}}), 12, FileStream::kDirectoryShort},
        {"negative offset", Directory({{"a", -8, 10}}), 0, FileStream::kDirectoryInvalid},
        {"negative size", Directory({{"a", 8, -1}}), 0, FileStream::kDirectoryInvalid},
        {"end overflows", Directory({{"a", INT32_MAX - 4, 16}}), 0, FileStream::kDirectoryInvalid},
        {"end past the total", Directory({{"a", 8, 10}, {"b", 3000, 1001}}), 0, FileStream::kDirectoryInvalid},
    };
    for (const auto& c : cases)
    {
        std::vector<uint8_t> data = c.directory;
        // Directory() takes its count from the number of entries and so cannot write a negative
        // one. These four bytes are -2.
        if (std::string(c.what) == "negative count")
            data = {0xFF, 0xFF, 0xFF, 0xFE};
        // The stream always gets its full 4000 bytes, so a short result can come only from the
        // length given to ParseDirectory.
        data.resize(total, 0);
        UncompressedFileStream stream(total);
        stream.Feed(data.data(), data.size());
        const size_t given = c.given != 0 ? c.given : c.directory.size();
        EXPECT_EQ(stream.ParseDirectory(stream.GetBlocks()[0], given), c.expected) << c.what;
        EXPECT_EQ(stream.GetError(), kDirectoryError) << c.what;
        // One bad entry empties the whole list. In the last row "a" is valid, but "b" ends at 3000
        // + 1001 = 4001 of 4000, and "a" is not listed either.
        EXPECT_TRUE(stream.GetFiles().empty()) << c.what;
    }
}
} // namespace
