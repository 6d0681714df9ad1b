// ParseStreamHeader over headers written by the archive writer and over
// hand-built headers with single fields changed.
#include "tests/PlatformDependent/CommonWebPlugin/StreamTestSupport.h"

#include <gtest/gtest.h>

using namespace streamtest;

namespace
{
// The defaults describe a valid stored archive of version 3 with two levels. A test changes just
// the fields it is about, so the result can be traced to them.
struct HeaderFields
{
    std::string signature = "DuzadRaw";
    int32_t version = 3;
    int32_t levelsNeeded = 1;
    int32_t levelCount = 2;
    int32_t completeFileSize = 5000;
    int64_t headerSizeChange = 0; // added to the real header size
};

std::vector<uint8_t> BuildHeader(const HeaderFields& f)
{
    // The order of the writes is the format. Strings end with a NUL, numbers are 32 bits with the
    // high byte first, and nothing pads the fields.
    std::vector<uint8_t> out;
    PutString(out, f.signature);
    PutInt32(out, f.version);
    PutString(out, "a");
    PutString(out, "bc");
    PutInt32(out, 77);
    // The size is needed before the fields after it are written, so it is added up in advance: 12
    // for the header size, levels needed and level count, 8 for each level, and 4 for each field
    // that depends on the version. The defaults give 22 + 12 + 16 + 4 + 4 = 58. Without std::max a
    // negative count would wrap to a huge size_t.
    const size_t headerSize = out.size() + 12 + 8 * size_t(std::max(f.levelCount, 0)) + (f.version >= 2 ? 4 : 0) +
                              (f.version >= 3 ? 4 : 0);
    PutInt32(out, int64_t(headerSize) + f.headerSizeChange);
    PutInt32(out, f.levelsNeeded);
    PutInt32(out, f.levelCount);
    for (int32_t i = 0; i < f.levelCount; ++i)
    {
        PutInt32(out, 1000 + i);
        PutInt32(out, 100 * (i + 1));
    }
    // Version 1 ends after the level table. Version 2 adds the file size, and version 3 adds one
    // more number after it.
    if (f.version >= 2)
        PutInt32(out, f.completeFileSize);
    if (f.version >= 3)
        PutInt32(out, 0x12345678);
    return out;
}

// Hands the bytes to the parser as a half-open range. Tests that need only the result leave out
// the header, and a local one takes its place.
int Parse(const std::vector<uint8_t>& bytes, DuzadWebStreamHeader* header = nullptr)
{
    DuzadWebStreamHeader local;
    DuzadWebStreamHeader& h = header != nullptr ? *header : local;
    return ParseStreamHeader(h, bytes.data(), bytes.data() + bytes.size());
}

TEST(StreamHeader, WrittenHeadersOfEachVersionAndKindParse)
{
    for (bool compressed : {true, false})
        for (int version : {1, 2, 3})
        {
            ArchiveDescription description = TwoLevelArchive(compressed, version);
            std::vector<uint8_t> archive;
            ArchiveLayout layout;
            std::string error;
            ASSERT_TRUE(WriteStreamedArchive(description, archive, &layout, &error)) << error;
            DuzadWebStreamHeader header;
            // The parser gets the whole archive, so a valid header may be followed by any amount
            // of payload.
            const int result = Parse(archive, &header);
            SCOPED_TRACE(testing::Message() << (compressed ? "DuzadWeb" : "DuzadRaw") << " version " << version);
            ASSERT_EQ(result, kStreamHeaderValid);
            EXPECT_TRUE(header.headerParsed);
            EXPECT_EQ(header.compressed, compressed);
            EXPECT_EQ(header.version, version);
            EXPECT_EQ(header.firstString, "1.0");
            EXPECT_EQ(header.secondString, "3.5.6f4");
            EXPECT_EQ(size_t(header.headerSize), layout.headerSize);
            EXPECT_EQ(header.levelsNeeded, 1);
            // A wrong count has to stop the test here, since the next two lines index the level
            // table.
            ASSERT_EQ(header.levelCount, 2);
            EXPECT_EQ(header.levels[0].completeSize, layout.levelSizes[0]);
            EXPECT_EQ(header.levels[1].completeSize, layout.levelSizes[1]);
            // Fields that a version does not have read as 0, so 0 in a version 1 header means that
            // no file size was given.
            EXPECT_EQ(header.completeFileSize, version >= 2 ? int32_t(archive.size()) : 0);
            EXPECT_EQ(header.trailingValue, version >= 3 ? int32_t(layout.decodedSize) : 0);
            if (!compressed)
            {
                // From version 2 on the payload is the file without its header. Version 1 has no
                // file size, so the completeSize of its last level has to stand for the payload's
                // end.
                EXPECT_EQ(StoredPayloadSize(header), int64_t(layout.decodedSize))
                    << "from the file size, or in version 1 from the last level";
            }
        }
}

TEST(StreamHeader, StoredVersionOneArchiveEndsWithItsLastLevel)
{
    // Its reader takes the payload to end where the last level is complete,
    // so the writer refuses files after it (and archives without levels).
    for (const std::vector<size_t>& levelEnds : {std::vector<size_t>{0, 1}, std::vector<size_t>{}})
    {
        // This description has three files, numbered 0 to 2. Level ends of 0 and 1 leave file 2
        // behind the last level, and an empty list leaves no level to end with.
        ArchiveDescription description = TwoLevelArchive(false, 1);
        // With no levels needed, the empty list cannot be refused for having fewer levels than it
        // needs.
        description.levelsNeeded = 0;
        description.levelEnds = levelEnds;
        std::vector<uint8_t> archive;
        std::string error;
        EXPECT_FALSE(WriteStreamedArchive(description, archive, nullptr, &error)) << levelEnds.size() << " levels";
        EXPECT_EQ(error, "a stored version 1 archive must end with its last level's last file");
        // The same files are accepted as soon as the header carries a file size.
        description.version = 2;
        EXPECT_TRUE(WriteStreamedArchive(description, archive, nullptr, &error)) << error;
    }
}

TEST(StreamHeader, HandBuiltHeaderReadsEveryField)
{
    DuzadWebStreamHeader header;
    ASSERT_EQ(Parse(BuildHeader(HeaderFields()), &header), kStreamHeaderValid);
    EXPECT_EQ(header.signature, "DuzadRaw");
    EXPECT_EQ(header.firstString, "a");
    EXPECT_EQ(header.secondString, "bc");
    EXPECT_EQ(header.storedValue, 77);
    // BuildHeader writes 1000 + i and 100 * (i + 1) for level i, so level 1 holds 1001 and 200.
    // Distinct values in every field make swapped reads show up.
    EXPECT_EQ(header.levels[1].storedValue, 1001);
    EXPECT_EQ(header.levels[1].completeSize, 200);
    EXPECT_EQ(header.completeFileSize, 5000);
    EXPECT_EQ(header.trailingValue, 0x12345678);
}

// A caller parses again as bytes arrive, so a valid header that is only partly there must never be
// called invalid. One such answer would end a good download.
TEST(StreamHeader, EveryCutOfAValidHeaderIsIncomplete)
{
    for (int version : {1, 2, 3})
    {
        HeaderFields fields;
        fields.signature = "DuzadWeb";
        fields.version = version;
        const std::vector<uint8_t> header = BuildHeader(fields);
        // The complete header has to parse first, otherwise the cuts below would prove nothing.
        ASSERT_EQ(Parse(header), kStreamHeaderValid);
        for (size_t cut = 0; cut < header.size(); ++cut)
        {
            // The part is a vector of its own with exactly that many bytes, so the parser's end
            // pointer is also the end of the storage.
            const std::vector<uint8_t> part(header.begin(), header.begin() + cut);
            EXPECT_EQ(Parse(part), kStreamHeaderIncomplete) << "version " << version << " cut at " << cut;
        }
    }
}

TEST(StreamHeader, RefusedHeaders)
{
    struct Case
    {
        const char* what;
        HeaderFields fields;
        int expected;
    };
    // Each row starts from fresh default fields and applies its own change, so rows do not
    // influence one another. BuildHeader then works out the header size anew, which keeps that
    // field right unless headerSizeChange moves it.
    auto with = [](auto change) {
        HeaderFields f;
        change(f);
        return f;
    };
    // Only a header size beyond the bytes at hand is incomplete: 58 + 1 = 59 may still arrive. A
    // size of 57 cannot hold the fields already read, so waiting would not help. A stored archive
    // also needs at least one payload byte, a rule that does not apply to compressed ones.
    const Case cases[] = {
        {"foreign signature", with([](HeaderFields& f) { f.signature = "DuzadZip"; }), kStreamHeaderInvalid},
        {"longer first string", with([](HeaderFields& f) { f.signature = "DuzadWebX"; }), kStreamHeaderInvalid},
        {"level count below levels needed", with([](HeaderFields& f) { f.levelsNeeded = 3; }), kStreamHeaderInvalid},
        {"negative levels needed", with([](HeaderFields& f) { f.levelsNeeded = -1; }), kStreamHeaderInvalid},
        {"no levels at all", with([](HeaderFields& f) { f.levelsNeeded = 0, f.levelCount = 0; }), kStreamHeaderValid},
        // The version 3 header with two levels is 58 bytes long.
        {"stored file as large as its header", with([](HeaderFields& f) { f.completeFileSize = 58; }),
         kStreamHeaderInvalid},
        {"stored file one byte past its header", with([](HeaderFields& f) { f.completeFileSize = 59; }),
         kStreamHeaderValid},
        {"stored file of size 0", with([](HeaderFields& f) { f.completeFileSize = 0; }), kStreamHeaderInvalid},
        {"compressed file of size 0", with([](HeaderFields& f) { f.signature = "DuzadWeb", f.completeFileSize = 0; }),
         kStreamHeaderValid},
        // Version 1 has no file size: the stored payload ends with the last level.
        {"stored version 1", with([](HeaderFields& f) { f.version = 1; }), kStreamHeaderValid},
        {"stored version 1 without levels",
         with([](HeaderFields& f) { f.version = 1, f.levelsNeeded = 0, f.levelCount = 0; }), kStreamHeaderInvalid},
        {"compressed version 1 without levels",
         with([](HeaderFields& f) { f.signature = "DuzadWeb", f.version = 1, f.levelsNeeded = 0, f.levelCount = 0; }),
         kStreamHeaderValid},
        {"header size below its fields", with([](HeaderFields& f) { f.headerSizeChange = -1; }),
         kStreamHeaderInvalid},
        {"negative header size", with([](HeaderFields& f) { f.headerSizeChange = -100000; }), kStreamHeaderInvalid},
        {"header size past the bytes", with([](HeaderFields& f) { f.headerSizeChange = 1; }),
         kStreamHeaderIncomplete},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parse(BuildHeader(c.fields)), c.expected) << c.what;
}

TEST(StreamHeader, HugeLevelCountIsRefusedBeforeAnyTableIsMade)
{
    // Just 31 bytes are written although the header claims 64. The count is refused without
    // waiting for the rest, since 2147483647 levels of 8 bytes cannot fit in 64 bytes. Allocating
    // the table first would ask for many gigabytes.
    std::vector<uint8_t> out;
    PutString(out, "DuzadRaw");
    PutInt32(out, 2);
    PutString(out, "");
    PutString(out, "");
    PutInt32(out, 0);
    PutInt32(out, 64);         // header size
    PutInt32(out, 0);          // levels needed
    PutInt32(out, INT32_MAX);  // level count
    EXPECT_EQ(Parse(out), kStreamHeaderInvalid);
}

TEST(StreamHeader, TextWithoutSignatureIsDecidedAtOnce)
{
    // No NUL anywhere: the first bytes already rule out both signatures.
    const std::string html = "<html><body>not an archive</body></html>";
    // The very first character differs from the D of both signatures, so the parser must not go on
    // looking for a closing NUL.
    EXPECT_EQ(Parse(std::vector<uint8_t>(html.begin(), html.end())), kStreamHeaderInvalid);
    // These five letters begin both signatures, so nothing can be decided yet.
    const std::string prefix = "Duzad";
    EXPECT_EQ(Parse(std::vector<uint8_t>(prefix.begin(), prefix.end())), kStreamHeaderIncomplete);
    // An empty vector may return a null data(), so the parser has to compare begin with end before
    // it reads.
    EXPECT_EQ(Parse(std::vector<uint8_t>()), kStreamHeaderIncomplete);
}
} // namespace
