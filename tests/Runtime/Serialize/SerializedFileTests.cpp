/*
 * Tests how serialized files are opened and read, using file images built in memory. A test bends
 * a few fields of a description, BuildSerializedFile turns it into bytes, and MemoryFile opens
 * those bytes through a reader. The outcome is then compared with the object and external tables,
 * the objects read and the messages that a LogCapture collected. A capture sees only what is
 * logged during its life, so where it is created decides which calls are counted. Objects that
 * ReadObject hands out belong to the test, which destroys them.
 */
#include "tests/support/engine/LogCapture.h"
#include "tests/support/engine/PersistentFixture.h"

#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferFlags.h"

#include <functional>

namespace
{
// Version and platform refusals log this line as well as their own message, so those tests count
// both. Damaged headers put the reason into the same sentence instead, after the file name.
const char* const kCorrupted = "Failed to read file 'test.assets' because it is corrupted.";

// A serialized file read from memory, as files inside downloaded archives are.
struct MemoryFile
{
    // bytes is declared before block and so is initialized first; with the two members swapped,
    // block would take the address of a vector that does not exist yet.
    explicit MemoryFile(std::vector<uint8_t> data) : bytes(std::move(data)), block(bytes.data()) {}
    // The file gets the address of the pointer, not the buffer itself, so block has to stay in
    // place beside the file for as long as the file may read.
    bool Open(uint32_t options = 0) { return file.OpenMemory("test.assets", &block, bytes.size(), 0, options); }

    std::vector<uint8_t> bytes;
    uint8_t* block;
    // Declared last and so destroyed first, while the buffer it was opened on still exists.
    SerializedFile file;
};

// Two time managers and one external entry.
SerializedFileDescription TwoObjects()
{
    SerializedFileDescription d;
    // Path IDs 1 and 3 leave a gap at 2 for tests that need a missing entry, and the different
    // time steps, 0.02 and 0.05, tell which of the two objects was read.
    d.objects.push_back(MakeRecord(1, TimeManager::kClassID, TimeManagerBytes(0.02f)));
    d.objects.push_back(MakeRecord(3, TimeManager::kClassID, TimeManagerBytes(0.05f)));
    FileIdentifier external;
    external.pathName = "other.assets";
    external.type = 3;
    // The four bytes of each word differ, so a wrong swap shows: 0x01020304 would come back as
    // 0x04030201. Words 1 and 2 keep their defaults.
    external.guid[0] = 0x01020304;
    external.guid[3] = 0xA0B0C0D0;
    external.extra = "extra";
    d.externals.push_back(external);
    return d;
}

// The absolute start of the last object, for entries placed relative to the
// limit.
int32_t LastObjectStart(const SerializedFileDescription& d)
{
    // Builds and opens the description as it stands, so it must still be valid and hold at least
    // one object when this is called; callers change the size only afterwards.
    MemoryFile probe(BuildSerializedFile(d));
    // An EXPECT, because the ASSERT macros return without a value and can't be used in a function
    // that returns one.
    EXPECT_TRUE(probe.Open());
    return probe.file.GetObjects().back().byteStart;
}

class SerializedFileTest : public PersistentTest
{
};

TEST_F(SerializedFileTest, RefusesBadHeadersAndMetadata)
{
    struct Case
    {
        const char* name;
        // A function rather than finished bytes: it runs inside the loop, so a failure in a helper
        // such as LastObjectStart is reported under the name of its case.
        std::function<std::vector<uint8_t>()> make;
        bool accepted;
        const char* message; // empty: no report at all; else a part of the one report
    };
    const Case cases[] = {
        {"19-byte reader", [] { auto b = BuildSerializedFile(TwoObjects()); b.resize(19); return b; }, false,
         "': it is 19 bytes long, shorter than the 20-byte header."},
        {"metadata size -1", [] { auto d = TwoObjects(); d.metadataSize = -1; return BuildSerializedFile(d); },
         false, "': its header is damaged (metadata size -1)."},
        {"version 1", [] { auto d = TwoObjects(); d.version = 1; return BuildSerializedFile(d); }, false,
         "': its header is damaged (format version 1)."},
        {"version 10", [] { auto d = TwoObjects(); d.version = 10; return BuildSerializedFile(d); }, false,
         "': its header is damaged (format version 10)."},
        {"endianness byte 2", [] { auto d = TwoObjects(); d.endianness = 2; return BuildSerializedFile(d); }, false,
         "': its header is damaged (byte order 2)."},
        {"metadata beyond the file",
         [] {
             auto d = TwoObjects();
             // The image is built twice, once to learn its length and once with the field
             // replaced. A metadata size equal to the whole length can't fit, because the header
             // takes up part of the file too.
             d.metadataSize = int32_t(BuildSerializedFile(d).size());
             return BuildSerializedFile(d);
         },
         false, "': its header is damaged (metadata size "},
        {"negative metadata size", [] { auto d = TwoObjects(); d.metadataSize = -5; return BuildSerializedFile(d); },
         false, "': its header is damaged (metadata size "},
        {"file size beyond the reader",
         [] {
             auto d = TwoObjects();
             // One byte more than the reader holds, the smallest size that is too large.
             d.fileSize = int32_t(BuildSerializedFile(d).size()) + 1;
             return BuildSerializedFile(d);
         },
         false, "': it is shorter than its header says ("},
        {"data offset above the file size",
         [] {
             auto d = TwoObjects();
             // One past the end is refused; the next case shows that an offset equal to the file
             // size is still allowed.
             d.dataOffset = int32_t(BuildSerializedFile(d).size()) + 1;
             return BuildSerializedFile(d);
         },
         false, "': its header is damaged (data offset "},
        {"data offset at the file size, empty objects",
         [] {
             SerializedFileDescription d;
             d.objects.push_back(MakeRecord(1, TimeManager::kClassID, {}));
             // The object has no bytes, so it starts and ends exactly at the end of the file and
             // nothing of it lies outside.
             d.dataOffset = int32_t(BuildSerializedFile(d).size());
             return BuildSerializedFile(d);
         },
         true, ""},
        {"entry ending 1 byte past the limit",
         [] {
             auto d = TwoObjects();
             // The limit is the end of the file. With a file of 500 bytes and a last object
             // starting at 480, a size of 20 ends at 500 and is accepted, while the 21 set here
             // ends at 501 and is refused.
             d.objects.back().byteSize = int32_t(BuildSerializedFile(d).size()) - LastObjectStart(d) + 1;
             return BuildSerializedFile(d);
         },
         false, kCorrupted},
        {"entry ending exactly at the limit",
         [] {
             auto d = TwoObjects();
             // Same sum without the extra byte: an end equal to the limit is inside, so a check
             // that refused equality would fail here.
             d.objects.back().byteSize = int32_t(BuildSerializedFile(d).size()) - LastObjectStart(d);
             return BuildSerializedFile(d);
         },
         true, ""},
        {"negative byte size", [] { auto d = TwoObjects(); d.objects[0].byteSize = -1; return BuildSerializedFile(d); },
         false, kCorrupted},
        {"negative start", [] { auto d = TwoObjects(); d.objects[0].byteStart = -400; return BuildSerializedFile(d); },
         false, kCorrupted},
        {"object count 0x7FFFFFFF",
         [] { auto d = TwoObjects(); d.objectCount = 0x7FFFFFFF; return BuildSerializedFile(d); }, false, kCorrupted},
        {"external count 0x7FFFFFFF",
         [] { auto d = TwoObjects(); d.externalCount = 0x7FFFFFFF; return BuildSerializedFile(d); }, false, kCorrupted},
        {"metadata ending inside the external count",
         [] {
             // The external count takes four bytes. With only two of them inside the metadata the
             // open must fail, not complete the number from bytes that lie beyond it.
             SerializedFileDescription d;
             // version string (8) + platform, type trees, long IDs, object
             // count (16) + 2 bytes of the external count
             d.metadataSize = 8 + 16 + 2;
             return BuildSerializedFile(d);
         },
         false, kCorrupted},
        {"empty metadata",
         [] {
             SerializedFileDescription d;
             // Not even the version string fits, so the first read from the metadata already
             // fails.
             d.metadataSize = 0;
             return BuildSerializedFile(d);
         },
         false, kCorrupted},
        {"no objects, any version string",
         [] {
             SerializedFileDescription d;
             // The engine version matters only for files that contain objects, so any text passes
             // here; the test below covers the same field with objects present.
             d.engineVersion = "not a version";
             return BuildSerializedFile(d);
         },
         true, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Created before the image is built, so a report from a probe inside a builder would be
        // counted against the case as well.
        LogCapture log;
        MemoryFile file(c.make());
        EXPECT_EQ(file.Open(), c.accepted);
        // The streamed front() below is evaluated only when the expectation fails, which is
        // exactly when there is a message to show.
        if (*c.message == 0)
            EXPECT_TRUE(log.Messages().empty()) << log.Messages().front();
        else
        {
            // One report, naming the file and what is wrong with it.
            EXPECT_EQ(log.Messages().size(), 1u);
            // Here a failure can also mean that nothing was logged, so the list is tested before
            // front() is used.
            EXPECT_EQ(log.CountContaining(c.message), 1) << (log.Messages().empty() ? "" : log.Messages().front());
            EXPECT_EQ(log.CountContaining("Failed to read file 'test.assets'"), 1);
        }
    }
}

TEST_F(SerializedFileTest, ChecksTheEngineVersionOfFilesWithObjects)
{
    struct Case
    {
        const char* version;
        bool accepted;
    };
    // A version passes if it equals the engine's own, or if the text after its first newline is
    // exactly 1, whatever stands before it. So x alone is refused but x, newline, 1 is accepted,
    // while a 2 in that place or another newline after the 1 is refused.
    for (const Case& c : {Case{"3.5.6f4", true}, Case{"x\n1", true}, Case{"3.5.6f4\n1", true}, Case{"x", false},
                          Case{"3.5.6f4\n2", false}, Case{"3.5.6f4\n1\n", false}, Case{"", false}})
    {
        SCOPED_TRACE(c.version);
        SerializedFileDescription d = TwoObjects();
        d.engineVersion = c.version;
        LogCapture log;
        MemoryFile file(BuildSerializedFile(d));
        EXPECT_EQ(file.Open(), c.accepted);
        const std::string message = std::string("Invalid serialized file version. File: \"test.assets\". Expected "
                                                "version: 3.5.6f4. Actual version: ") +
                                    c.version + ".";
        // A refusal logs two messages, the specific one and the general one; an accepted file logs
        // neither.
        EXPECT_EQ(log.Count(message), c.accepted ? 0 : 1);
        EXPECT_EQ(log.Count(kCorrupted), c.accepted ? 0 : 1);

        // The built-in resources are never version-checked.
        MemoryFile builtin(BuildSerializedFile(d));
        // The bytes are the same as above, so the option alone turns a refusal into success. It is
        // opened after the counts were taken and can't disturb them.
        EXPECT_TRUE(builtin.Open(kTransferBuiltinResources));
    }
}

TEST_F(SerializedFileTest, RefusesAnotherTargetPlatform)
{
    SerializedFileDescription d = TwoObjects();
    // A description whose platform is left alone reports 9 in the test below, so 8 stands for
    // another target.
    d.targetPlatform = 8;
    LogCapture log;
    MemoryFile file(BuildSerializedFile(d));
    EXPECT_FALSE(file.Open());
    EXPECT_EQ(log.Count("The file can not be loaded because it was created for another build target that is not "
                        "compatible with this platform.\nPlease make sure to build asset bundles using the build "
                        "target platform that it is used by.\nFile's Build target is: 8\n"),
              1);
    EXPECT_EQ(log.Count(kCorrupted), 1);
}

// Every layout: the tables come back as written, and objects read.
TEST_F(SerializedFileTest, ReadsEveryVersionAndByteOrder)
{
    struct Case
    {
        int version;
        uint8_t endianness;
    };
    // The versions cover each step the expectations branch on: external type and GUID from 5, the
    // extra string from 6, the engine version from 7 and the target platform from 8. Versions 6
    // and 9 are also built with the other byte order.
    for (const Case& c : {Case{0, 0}, Case{2, 0}, Case{5, 0}, Case{6, 0}, Case{7, 0}, Case{8, 0}, Case{9, 0},
                          Case{9, 1}, Case{6, 1}})
    {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " endianness " << int(c.endianness));
        SerializedFileDescription d = TwoObjects();
        d.version = c.version;
        d.endianness = c.endianness;
        d.trailing = "trailing";
        MemoryFile file(BuildSerializedFile(d));
        // Versions before 7 carry no engine version; read them as built-in
        // resources, which are not version-checked.
        ASSERT_TRUE(file.Open(c.version >= 7 ? 0u : uint32_t(kTransferBuiltinResources)));
        EXPECT_EQ(file.file.IsBigEndian(), c.endianness == 1);
        // Files below version 8 report -2 in place of a platform.
        EXPECT_EQ(file.file.GetTargetPlatform(), c.version >= 8 ? 9 : -2);
        ASSERT_EQ(file.file.GetObjects().size(), 2u);
        EXPECT_EQ(file.file.GetObjects()[1].pathID, 3);
        // The length of one time manager's data; the size mismatch test relies on the same 12
        // bytes.
        EXPECT_EQ(file.file.GetObjects()[1].byteSize, 12);
        EXPECT_EQ(file.file.GetClassID(3), TimeManager::kClassID);
        EXPECT_EQ(file.file.GetHighestPathID(), 3);
        ASSERT_EQ(file.file.GetExternalCount(), 1u);
        const FileIdentifier& external = file.file.GetExternal(0);
        EXPECT_EQ(external.pathName, "other.assets");
        EXPECT_EQ(external.type, c.version >= 5 ? 3 : 0);
        EXPECT_EQ(external.guid[0], c.version >= 5 ? 0x01020304u : 0u) << "each GUID word swapped alone";
        EXPECT_EQ(external.guid[3], c.version >= 5 ? 0xA0B0C0D0u : 0u);
        EXPECT_EQ(external.extra, c.version >= 6 ? "extra" : "");

        // Created after the open, so that only messages from reading objects are counted.
        LogCapture log;
        Object* object = nullptr;
        file.file.ReadObject(3, 0, kCreateObjectDefault, true, object, nullptr);
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(object->IsPersistent());
        TimeManager* time = static_cast<TimeManager*>(object);
        if (c.endianness == 0)
        {
            EXPECT_FLOAT_EQ(time->GetFixedDeltaTime(), 0.05f);
            EXPECT_TRUE(log.Messages().empty());
        }
        else
        {
            // The file stores 0.05 for this object. Getting 0.02 shows that the object was
            // produced but kept its initial value instead of taking swapped bytes.
            EXPECT_FLOAT_EQ(time->GetFixedDeltaTime(), 0.02f) << "big-endian data is not read";
            Object* second = nullptr;
            // A second read from the same file, so that the single message counted below covers
            // two reads.
            file.file.ReadObject(1, 0, kCreateObjectDefault, true, second, nullptr);
            EXPECT_NE(second, nullptr);
            EXPECT_EQ(log.Messages().size(), 1u) << "said once per file";
            Object::DestroyObject(second);
        }
        EXPECT_EQ(object->GetHideFlags(), c.version >= 7 ? 0 : 15) << "built-in resources carry every hide flag";
        Object::DestroyObject(object);
    }
}

TEST_F(SerializedFileTest, KeepsTheLowWordOfLongPathIDs)
{
    SerializedFileDescription d = TwoObjects();
    d.longPathIDs = true;
    // The low 32 bits are 5 and the high word is 1, so the entry is listed, found and read as 5.
    // It still sorts after path ID 1.
    d.objects[1].pathID = 0x100000005LL;
    MemoryFile file(BuildSerializedFile(d));
    ASSERT_TRUE(file.Open());
    EXPECT_TRUE(file.file.HasLongPathIDs());
    EXPECT_EQ(file.file.GetObjects()[1].pathID, 5);
    EXPECT_TRUE(file.file.IsAvailable(5));
    Object* object = nullptr;
    file.file.ReadObject(5, 0, kCreateObjectDefault, false, object, nullptr);
    ASSERT_NE(object, nullptr);
    EXPECT_FLOAT_EQ(static_cast<TimeManager*>(object)->GetFixedDeltaTime(), 0.05f);
    Object::DestroyObject(object);
}

TEST_F(SerializedFileTest, DeletedEntriesAreNeitherListedNorRead)
{
    SerializedFileDescription d = TwoObjects();
    d.objects[0].isDeleted = 1;
    d.objects.push_back(MakeRecord(4, 999, {})); // a class this program lacks
    MemoryFile file(BuildSerializedFile(d));
    ASSERT_TRUE(file.Open());
    std::vector<int32_t> loadable;
    file.file.ListLoadableObjects(loadable);
    // Entry 1 is deleted and the class of entry 4 can't be produced, which leaves 3.
    EXPECT_EQ(loadable, std::vector<int32_t>{3});
    EXPECT_FALSE(file.file.IsAvailable(1));
    EXPECT_FALSE(file.file.IsAvailable(2)) << "no such entry";
    Object* object = nullptr;
    file.file.ReadObject(1, 0, kCreateObjectDefault, true, object, nullptr);
    EXPECT_EQ(object, nullptr);

    LogCapture log;
    // Unlike the deleted entry, this one is live and its class is looked up, so the failed read
    // leaves a message.
    file.file.ReadObject(4, 0, kCreateObjectDefault, true, object, nullptr);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(log.Count("Could not produce class with ID 999"), 1);

    // Marking: an existing entry becomes deleted, a missing one is inserted
    // deleted, in order.
    EXPECT_TRUE(file.file.MarkDeleted(3));
    // The result tells whether the entry was there before, not whether the call worked: 2 is
    // missing, yet it is in the table afterwards.
    EXPECT_FALSE(file.file.MarkDeleted(2));
    EXPECT_TRUE(file.file.IsTableChanged());
    std::vector<int32_t> order;
    for (const ObjectEntry& entry : file.file.GetObjects())
        order.push_back(entry.pathID);
    // The new entry 2 goes between 1 and 3 rather than at the end, so the table stays sorted by
    // path ID.
    EXPECT_EQ(order, (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_FALSE(file.file.IsAvailable(3));
}

TEST_F(SerializedFileTest, ReportsObjectsThatReadAnotherSize)
{
    struct Case
    {
        int classID;
        size_t size;
        const char* prefix;
        const char* suffix;
    };
    // A script component reads fewer bytes than 64, however many its class
    // reads.
    const Case cases[] = {
        {TimeManager::kClassID, 16,
         "Mismatched serialization in the builtin class 'TimeManager'. (Read 12 bytes but expected 16 bytes)", ""},
        {114, 64, "A script behaviour has a different serialization layout when loading. (Read ",
         " bytes but expected 64 bytes)\nDid you #ifdef DUZAD_EDITOR a section of your serialized properties in any "
         "of your scripts?"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.classID);
        SerializedFileDescription d;
        // Zeros past the time manager's fields: a script component's
        // references read as null.
        std::vector<uint8_t> bytes = TimeManagerBytes(0.04f);
        if (c.classID == 114)
            bytes.assign(c.size, 0);
        // Grows the time manager's 12 bytes to 16 with zeros; the script component's bytes already
        // have the full size and stay as they are.
        bytes.resize(c.size);
        d.objects.push_back(MakeRecord(1, c.classID, bytes));
        MemoryFile file(BuildSerializedFile(d));
        ASSERT_TRUE(file.Open());
        LogCapture log;
        Object* object = nullptr;
        // Starts as true so that the check below proves the read wrote false, and did not just
        // leave the variable alone.
        bool changed = true;
        file.file.ReadObject(1, 0, kCreateObjectDefault, true, object, &changed);
        ASSERT_NE(object, nullptr) << "the object is kept";
        EXPECT_FALSE(changed);
        ASSERT_EQ(log.Messages().size(), 1u) << log.Messages().front();
        const std::string& message = log.Messages().front();
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(message.rfind(c.prefix, 0), 0u) << message;
        // Tests for a suffix: in a message of 100 characters, a suffix of 40 must have its last
        // match at 60.
        EXPECT_EQ(message.size() - message.rfind(c.suffix), std::string(c.suffix).size()) << message;
        Object::DestroyObject(object);
    }
}

TEST_F(SerializedFileTest, ExternalEntriesNeverMove)
{
    SerializedFile file;
    ASSERT_TRUE(file.Init(0)) << "a file without a reader opens at once";
    EXPECT_EQ(file.GetOptions(), uint32_t(kTransferFromMemoryFile));
    FileIdentifier entry;
    entry.pathName = "first";
    file.AddExternal(entry);
    // References from GetExternal must stay valid while entries are added, so the address is kept
    // and compared after the table has grown.
    const FileIdentifier* first = &file.GetExternal(0);
    // Three thousand entries are enough to make a plain vector reallocate many times, which would
    // move the first entry.
    for (int i = 1; i < 3000; ++i)
    {
        entry.pathName = "file" + std::to_string(i);
        file.AddExternal(entry);
    }
    // The address is compared as well as the name, because a moved entry could still leave
    // readable old text behind.
    EXPECT_EQ(&file.GetExternal(0), first);
    EXPECT_EQ(first->pathName, "first");
    EXPECT_EQ(file.GetExternal(2999).pathName, "file2999");
}
} // namespace
