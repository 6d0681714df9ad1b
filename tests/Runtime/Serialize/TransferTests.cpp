// The binary transfers: golden bytes of each kind of value, a write-read-
// write round trip over every kind, references in file and memory streams,
// counts the data cannot hold, resource images and the byte-buffer
// utilities.
#include "tests/Runtime/Serialize/SerializeTestClasses.h"

#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"

#include "tests/support/engine/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace
{
typedef std::vector<uint8_t> Bytes;

// A rejected count in a memory stream logs exactly this text, which the tests count to see that
// each read reports once.
const std::string kMemoryBounds =
    "The file 'MemoryStream' is corrupted! Remove it and launch duzad again!\n[Position out of bounds!]";

// Writes whatever visit does with a fresh write transfer; the bytes.
template <class Visit>
Bytes WriteWith(uint32_t flags, Visit visit)
{
    // Declared before the writer that fills it, so it outlives the writer. It is copied out only
    // after FinishWriting has succeeded or recorded a failure.
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer;
    transfer.SetFlags(flags);
    transfer.GetCachedWriter().BeginWrite(writer);
    visit(transfer);
    EXPECT_TRUE(transfer.GetCachedWriter().FinishWriting());
    return Bytes(bytes.begin(), bytes.end());
}

// Reads bytes with visit; the offset reached.
template <class Visit>
size_t ReadWith(const Bytes& input, uint32_t flags, Visit visit)
{
    dynamic_array<uint8_t> bytes;
    bytes.assign(input.data(), input.data() + input.size());
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer;
    transfer.SetFlags(flags);
    // The whole input is given as the readable range, so a count is judged against the bytes left
    // in it. EndRead's offset lets a test see how much was consumed.
    transfer.GetCachedReader().BeginRead(reader, 0, bytes.size());
    visit(transfer);
    return transfer.GetCachedReader().EndRead();
}

Bytes ToBytes(const dynamic_array<uint8_t>& bytes)
{
    return Bytes(bytes.begin(), bytes.end());
}

TEST(BinaryTransfer, GoldenBytesOfSmallValues)
{
    // Each bool takes one byte and no padding of its own; the two zeros at the end come from the
    // explicit Align.
    bool first = true, second = false;
    EXPECT_EQ(WriteWith(0, [&](auto& t) { t.Transfer(first, "a"); t.Transfer(second, "b"); t.Align(); }),
              Bytes({1, 0, 0, 0}));

    // A string is a 32-bit count, the characters, then padding to four bytes: 4 + 3 + 1 = 8 for
    // "abc". An empty one is just its count, since offset 4 is already aligned.
    std::string abc = "abc", empty;
    EXPECT_EQ(WriteWith(0, [&](auto& t) { t.Transfer(abc, "s"); }), Bytes({3, 0, 0, 0, 'a', 'b', 'c', 0}));
    EXPECT_EQ(WriteWith(0, [&](auto& t) { t.Transfer(empty, "s"); }), Bytes({0, 0, 0, 0}));

    // 4 bytes of count and 5 of data make 9, padded to 12. The single short below ends at 6 and
    // stays there, so a field after such an array starts unaligned unless Align is called.
    std::vector<UInt8> five = {1, 2, 3, 4, 5};
    EXPECT_EQ(WriteWith(0, [&](auto& t) { t.Transfer(five, "v"); }),
              Bytes({5, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0}))
        << "byte arrays are padded";
    std::vector<SInt16> shorts = {-1};
    EXPECT_EQ(WriteWith(0, [&](auto& t) { t.Transfer(shorts, "v"); }), Bytes({1, 0, 0, 0, 0xFF, 0xFF}))
        << "other arrays are not";

    Vector3f v(1.0f, 2.0f, 3.0f);
    const Bytes vector = WriteWith(0, [&](auto& t) { t.Transfer(v, "v"); });
    ASSERT_EQ(vector.size(), 12u);
    float xyz[3];
    std::memcpy(xyz, vector.data(), 12);
    EXPECT_EQ(xyz[0], 1.0f);
    EXPECT_EQ(xyz[2], 3.0f);

    // The header writes the count and the data call writes the bytes and their padding, so the two
    // must be called in this order with the same count.
    UInt8 payload[3] = {7, 8, 9};
    SInt32 count = 3;
    EXPECT_EQ(WriteWith(0, [&](auto& t) { t.TransferTypelessDataHeader(count, "d"); t.TransferTypelessData(count, payload); }),
              Bytes({3, 0, 0, 0, 7, 8, 9, 0}));
}

TEST(BinaryTransfer, AnEmptyTypelessBlockReadsItsCountOnly)
{
    // Starts at -1 so that the 0 checked below can only come from the data. The trailing 0xAA must
    // stay unread.
    SInt32 count = -1;
    const size_t end = ReadWith(Bytes({0, 0, 0, 0, 0xAA}), 0, [&](auto& t) {
        t.TransferTypelessDataHeader(count, "d");
        t.TransferTypelessData(count, nullptr);
    });
    EXPECT_EQ(count, 0);
    EXPECT_EQ(end, 4u) << "neither data nor alignment follows";

    // With a null destination the two data bytes and their two padding bytes are still passed
    // over: 4 + 2 + 2 puts the next field at offset 8, and reading it ends at 9.
    UInt8 skipped = 0;
    const size_t skip = ReadWith(Bytes({2, 0, 0, 0, 1, 2, 0, 0, 0x42}), 0, [&](auto& t) {
        t.TransferTypelessDataHeader(count, "d");
        t.TransferTypelessData(count, nullptr); // skipped
        t.Transfer(skipped, "after");
    });
    EXPECT_EQ(skip, 9u);
    EXPECT_EQ(skipped, 0x42);
}

class TransferObjectTest : public SerializeTest
{
};

// Gives the fields values that differ from one another, so that a swapped or skipped field shows
// up in the bytes. The reference ID need not belong to a live object, because the transfers do not
// resolve it.
void FillEverything(EverythingObject& o, int referenceID)
{
    o.m_Float = 1.5f;
    o.m_Int = -7;
    o.m_Unsigned = 0xDEADBEEF;
    o.m_SInt32 = -100000;
    o.m_UInt32 = 42;
    o.m_Bool = true;
    o.m_Byte = 200;
    o.m_Char = 'q';
    o.m_Short = -2;
    o.m_UShort = 65000;
    o.m_Double = 3.25;
    o.m_Vector2 = Vector2f(1, 2);
    o.m_Vector3 = Vector3f(3, 4, 5);
    o.m_Vector4 = Vector4f(6, 7, 8, 9);
    o.m_Rotation = Quaternionf(0.1f, 0.2f, 0.3f, 0.9f);
    o.m_Color = ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f);
    o.m_Bounds = AABB(Vector3f(1, 1, 1), Vector3f(2, 3, 4));
    o.m_Text = "hello";
    o.m_Name = "named";
    // The lengths matter: three raw bytes and five typeless ones need padding, and the empty word
    // between two others checks that a zero count does not shift what follows.
    o.m_Numbers = {1, 2, 3};
    o.m_Words = {"a", "", "xyz"};
    const UInt8 raw[] = {9, 8, 7};
    o.m_Bytes.assign(raw, raw + 3);
    const Vector3f points[] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    o.m_Points.assign(points, points + 2);
    o.m_Curve.m_Curve.push_back(Keyframe{0.0f, 1.0f, 0.5f, -0.5f});
    o.m_Curve.m_Curve.push_back(Keyframe{1.0f, 2.0f, 0.0f, 0.0f});
    o.m_Curve.m_PreInfinity = AnimationCurve::kRepeat;
    o.m_Curve.m_PostInfinity = AnimationCurve::kPingPong;
    o.m_Typeless = {0xA, 0xB, 0xC, 0xD, 0xE};
    o.m_Reference = PPtr<Object>::FromInstanceID(referenceID);
    o.m_Cached.SetInstanceID(referenceID);
    // The second, null reference checks that null survives inside an array too.
    o.m_References = {PPtr<Object>::FromInstanceID(referenceID), PPtr<Object>()};
}

TEST_F(TransferObjectTest, WriteReadWriteOfEveryKindGivesIdenticalBytes)
{
    EverythingObject* source = Make<EverythingObject>();
    FillEverything(*source, 1234);
    dynamic_array<uint8_t> first;
    WriteObjectToBytes(*source, first, 0);

    EverythingObject* copy = Make<EverythingObject>();
    // The copy starts with two keys of its own, so the read has to replace them; appending would
    // leave four. Their values 5 and 6 differ from the source's 1 and 2.
    copy->m_Curve.m_Curve.push_back(Keyframe{0.0f, 5.0f, 0.0f, 0.0f});
    copy->m_Curve.m_Curve.push_back(Keyframe{1.0f, 6.0f, 0.0f, 0.0f});
    copy->m_Curve.Evaluate(0.5f); // fills the evaluation cache
    ASSERT_TRUE(copy->m_Curve.IsCacheValid());
    ReadObjectFromBytes(*copy, first, 0);
    dynamic_array<uint8_t> second;
    WriteObjectToBytes(*copy, second, 0);
    // Comparing the bytes covers every transferred field at once, but a field mangled the same way
    // in both directions could still pass, so values are also checked one by one below.
    EXPECT_EQ(ToBytes(first), ToBytes(second));

    EXPECT_EQ(copy->m_Unsigned, 0xDEADBEEF);
    EXPECT_EQ(copy->m_Char, 'q');
    EXPECT_EQ(copy->m_Double, 3.25);
    EXPECT_EQ(copy->m_Rotation.w, 0.9f);
    EXPECT_EQ(copy->m_Bounds.m_Extent.z, 4.0f);
    EXPECT_EQ(copy->m_Text, "hello");
    EXPECT_STREQ(copy->m_Name.c_str(), "named");
    EXPECT_EQ(copy->m_Words, source->m_Words);
    EXPECT_EQ(ToBytes(copy->m_Bytes), Bytes({9, 8, 7}));
    ASSERT_EQ(copy->m_Points.size(), 2u);
    EXPECT_EQ(copy->m_Points[1].y, 1.0f);
    ASSERT_EQ(copy->m_Curve.m_Curve.size(), 2u);
    EXPECT_EQ(copy->m_Curve.m_Curve[0], (Keyframe{0.0f, 1.0f, 0.5f, -0.5f}));
    EXPECT_EQ(copy->m_Curve.m_PostInfinity, AnimationCurve::kPingPong);
    EXPECT_FALSE(copy->m_Curve.IsCacheValid()) << "reading a curve invalidates its cache";
    EXPECT_EQ(copy->m_Typeless, source->m_Typeless);
    EXPECT_EQ(copy->m_Reference.GetInstanceID(), 1234);
    // The low bit marks a word that still holds an instance ID: 1234 | 1 is 1235. A resolved word
    // is the plain object address, whose low bit is clear because of alignment.
    EXPECT_EQ(copy->m_Cached.GetWord(), uintptr_t(1234 | 1)) << "read unresolved";
    EXPECT_EQ(copy->m_References[0].GetInstanceID(), 1234);
}

TEST_F(TransferObjectTest, ReferencesInMemoryStreamsAreTheInstanceIDAndZero)
{
    PPtr<Object> reference = PPtr<Object>::FromInstanceID(-14);
    const Bytes bytes = WriteWith(0, [&](auto& t) { t.Transfer(reference, "r"); });
    // -14 is 0xFFFFFFF2, stored low byte first. The second four bytes, which hold the path ID in a
    // file stream, are zero here.
    EXPECT_EQ(bytes, Bytes({0xF2, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
    PPtr<Object> back;
    ReadWith(bytes, 0, [&](auto& t) { t.Transfer(back, "r"); });
    EXPECT_EQ(back.GetInstanceID(), -14);

    PPtr<Object> null;
    // In a file stream a null reference is eight zero bytes, file index 0 and path ID 0.
    EXPECT_EQ(WriteWith(kTransferFileReferences, [&](auto& t) { t.Transfer(null, "r"); }), Bytes(8, 0));
}

TEST_F(TransferObjectTest, FileReferencesGoThroughThePersistentManagerAndResolveOnFirstAccess)
{
    FakePersistentManager manager;
    // Path ID 5 of file index 0 stands for instance ID 10002, and Provide lets a load of that ID
    // produce a SmallObject. The transfers reach this manager without being handed it.
    manager.Map(0, 5, 10002);
    manager.Provide(10002, SmallObject::kClassID);

    CachedPPtr<Object> cached;
    ReadWith(Bytes({0, 0, 0, 0, 5, 0, 0, 0}), kTransferFileReferences, [&](auto& t) { t.Transfer(cached, "r"); });
    // 10002 | 1 is 10003: the file pair has been turned into an instance ID, but the object has
    // not been loaded.
    EXPECT_EQ(cached.GetWord(), uintptr_t(10002 | 1));
    EXPECT_TRUE(manager.loads.empty()) << "reading never resolves";

    // Unresolved and resolved forms write the same identifiers.
    const Bytes unresolved = WriteWith(kTransferFileReferences, [&](auto& t) { t.Transfer(cached, "r"); });
    Object* object = cached.Resolve();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetInstanceID(), 10002);
    EXPECT_EQ(cached.GetWord(), reinterpret_cast<uintptr_t>(object));
    // Exactly one load, caused by Resolve; the second write below works from the pointer and must
    // map it back to the same pair.
    EXPECT_EQ(manager.loads, std::vector<int>({10002}));
    const Bytes resolved = WriteWith(kTransferFileReferences, [&](auto& t) { t.Transfer(cached, "r"); });
    EXPECT_EQ(unresolved, Bytes({0, 0, 0, 0, 5, 0, 0, 0}));
    EXPECT_EQ(resolved, unresolved);

    // Path ID 0 is null without asking the manager; an ID nobody provides
    // turns the cached word into null once.
    PPtr<Object> null = PPtr<Object>::FromInstanceID(77);
    ReadWith(Bytes({3, 0, 0, 0, 0, 0, 0, 0}), kTransferFileReferences, [&](auto& t) { t.Transfer(null, "r"); });
    EXPECT_EQ(null.GetInstanceID(), 0);
    CachedPPtr<Object> missing;
    // Nothing was provided for 20000, so the first Resolve asks the manager and fails. Storing
    // null in the word is what keeps the second call from asking again.
    missing.SetInstanceID(20000);
    EXPECT_EQ(missing.Resolve(), nullptr);
    EXPECT_EQ(missing.GetWord(), 0u);
    EXPECT_EQ(missing.Resolve(), nullptr);
    EXPECT_EQ(manager.loads, std::vector<int>({10002, 20000})) << "the failed resolve is not repeated";

    // The test owns the objects that the fake manager created and has to delete them itself.
    for (Object* loaded : manager.loaded)
        DeleteObjectWithLabel(loaded);
}

TEST_F(TransferObjectTest, CountsTheDataCannotHoldLeaveTheFieldEmpty)
{
    struct Case
    {
        const char* what;
        // The raw little-endian count: the first case below is 2147483647, the second is -1, and
        // the third is 13 with only 12 bytes behind it.
        Bytes count;
    };
    const Case cases[] = {
        {"huge", {0xFF, 0xFF, 0xFF, 0x7F}},
        {"negative", {0xFF, 0xFF, 0xFF, 0xFF}},
        {"one more than the bytes left", {13, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        // 16 bytes: the string count, then 12 more.
        Bytes bytes = c.count;
        // The filler is nonzero on purpose. If reading went on after the rejected count, the later
        // fields would pick up 'z' bytes instead of zeros.
        bytes.resize(16, 'z');
        {
            LogCapture log;
            TextObject* object = Make<TextObject>();
            object->m_Text = "old";
            dynamic_array<uint8_t> input;
            input.assign(bytes.data(), bytes.data() + bytes.size());
            ReadObjectFromBytes(*object, input, 0);
            // One message per read, although the fields after the string fail as well.
            EXPECT_EQ(log.Count(kMemoryBounds), 1) << c.what;
            EXPECT_TRUE(object->m_Text.empty()) << c.what;
            // The count must be rejected before any memory is reserved for it; a small capacity
            // shows that no large allocation took place.
            EXPECT_LT(object->m_Text.capacity(), 64u) << c.what;
            EXPECT_EQ(object->m_Data.size(), 0u) << c.what << ": later fields read as zeros";
            EXPECT_EQ(object->m_After, 0) << c.what;
        }
        {
            LogCapture log;
            // Starts with elements so that an empty result proves the field was cleared. For wider
            // elements the count has to be checked in bytes: 13 ints would need 52, with 12 left.
            std::vector<int> numbers = {1, 2};
            dynamic_array<Vector3f> points;
            ReadWith(bytes, 0, [&](auto& t) { t.Transfer(numbers, "n"); });
            ReadWith(bytes, 0, [&](auto& t) { t.Transfer(points, "p"); });
            EXPECT_TRUE(numbers.empty()) << c.what;
            EXPECT_EQ(points.size(), 0u) << c.what;
            SInt32 typeless = -5;
            ReadWith(bytes, 0, [&](auto& t) { t.TransferTypelessDataHeader(typeless, "d"); });
            EXPECT_EQ(typeless, 0) << c.what;
            // Three separate reads, each reporting once: the numbers, the points and the typeless
            // header.
            EXPECT_EQ(log.Count(kMemoryBounds), 3) << c.what;
        }
    }
    // A count that just fits is read.
    std::vector<UInt8> fits;
    // The boundary on the accepting side: a count of 4 with exactly 4 bytes left.
    ReadWith(Bytes({4, 0, 0, 0, 1, 2, 3, 4}), 0, [&](auto& t) { t.Transfer(fits, "v"); });
    EXPECT_EQ(fits, std::vector<UInt8>({1, 2, 3, 4}));
}

// A temporary file that exists as long as this object. Declare it before the ResourceImage that
// opens it, so that the image is destroyed first.
class ImageFile
{
public:
    explicit ImageFile(const Bytes& bytes)
    {
        char name[] = "/tmp/serialize_imageXXXXXX";
        const int fd = mkstemp(name);
        // Copied only after mkstemp, which writes the final name over the X characters.
        m_Path = name;
        if (fd >= 0)
        {
            const ssize_t written = write(fd, bytes.data(), bytes.size());
            (void)written;
            close(fd);
        }
    }
    ~ImageFile() { std::remove(m_Path.c_str()); }
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
};

// Writes each value low byte first whatever the host order: 300 is 0x12C and becomes 2C 01 00 00.
Bytes U32(std::initializer_list<uint32_t> values)
{
    Bytes out;
    for (uint32_t v : values)
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    return out;
}

TEST_F(TransferObjectTest, CurveKeysFromAResourceImageAreBorrowedUntilTheCurveChanges)
{
    // Eight bytes of filler put the keys at offset 8, so a read that ignored the offset would
    // return wrong keys.
    Bytes imageBytes(8, 0);
    const Keyframe keys[2] = {{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
    imageBytes.resize(imageBytes.size() + sizeof(keys));
    std::memcpy(imageBytes.data() + 8, keys, sizeof(keys));
    ImageFile file(imageBytes);
    ResourceImage image(file.Path(), false);

    AnimationCurve curve;
    // The four words are the key count 2, the offset 8 into the image, then the two infinity modes
    // 1 and 0, which come from the stream itself.
    ReadWith(U32({2, 8, 1, 0}), 0, [&](BinaryReadTransfer& t) {
        t.SetResourceImages(nullptr, &image, nullptr);
        t.ArmResourceImage(kResourceImageNormal);
        t.Transfer(curve, "curve");
    });
    ASSERT_EQ(curve.m_Curve.size(), 2u);
    EXPECT_FALSE(curve.m_Curve.owns_data()) << "the keys point into the image";
    EXPECT_EQ(static_cast<const void*>(curve.m_Curve.data()), image.GetData() + 8);
    EXPECT_EQ(curve.m_PreInfinity, 1);
    EXPECT_EQ(curve.m_PostInfinity, 0);
    // The keys run from (0, 0) to (1, 1) with slopes of 1 throughout, so the curve is a straight
    // line and gives 0.5 at 0.5.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.5f);

    // The new key at time 2 sorts last and gets index 2. Growing has to copy the borrowed keys
    // first, since the curve does not own that memory.
    EXPECT_EQ(curve.AddKey(Keyframe{2.0f, 5.0f, 0.0f, 0.0f}), 2);
    EXPECT_TRUE(curve.m_Curve.owns_data()) << "copied before growing";
    EXPECT_EQ(curve.m_Curve[1], keys[1]);
    Keyframe still;
    std::memcpy(&still, image.GetData() + 8 + sizeof(Keyframe), sizeof(Keyframe));
    EXPECT_EQ(still, keys[1]) << "the image is left as it was";
}

TEST_F(TransferObjectTest, ArmedResourceImagesAreReadInPlaceAndCheckedAgainstTheImageSize)
{
    // The image is 24 bytes: the text at 0 to 4, three data bytes at 5 to 7, and one 16-byte key
    // at 8 to 23, ending exactly at the end of the image.
    Bytes imageBytes = {'h', 'e', 'l', 'l', 'o', 1, 2, 3};
    const Keyframe key{1.0f, 2.0f, 3.0f, 4.0f};
    imageBytes.resize(imageBytes.size() + 16);
    std::memcpy(imageBytes.data() + 8, &key, 16);
    ImageFile file(imageBytes);
    ResourceImage image(file.Path(), false);
    ResourceImage streamed("streamed.resS", true);

    // (ri_size, ri_offset) for the string, the bytes and the keys, then m_After.
    Bytes data = U32({5, 0, 3, 5, 1, 8});
    const Bytes after = U32({77});
    data.insert(data.end(), after.begin(), after.end());

    TextObject* object = Make<TextObject>();
    // Selects the image group for the object's fields; m_After still comes from the stream, right
    // behind the three pairs.
    object->armGroup = kResourceImageNormal;
    ReadWith(data, 0, [&](BinaryReadTransfer& t) {
        t.SetResourceImages(nullptr, &image, &streamed);
        object->ReadBinary(t);
    });
    EXPECT_EQ(object->m_Text, "hello");
    ASSERT_EQ(object->m_Data.size(), 3u);
    EXPECT_FALSE(object->m_Data.owns_data()) << "byte arrays refer to the image";
    EXPECT_EQ(object->m_Data.data(), image.GetData() + 5);
    ASSERT_EQ(object->m_Keys.size(), 1u);
    EXPECT_EQ(object->m_Keys[0], key);
    EXPECT_EQ(object->m_After, 77);

    // An offset past the image, a span that wraps, and no image at all.
    struct Case
    {
        const char* what;
        ResourceImage* image;
        Bytes pair;
    };
    // Against 24 bytes: offset 100 starts outside, and 22 + 4 = 26 ends outside. 0xFFFFFFFF + 2 is
    // 1 in 32 bits, so a check of the plain 32-bit sum would let it through.
    const Case cases[] = {
        {"offset past the end", &image, U32({1, 100})},
        {"span past the end", &image, U32({4, 22})},
        {"wrapping span", &image, U32({0xFFFFFFFF, 2})},
        {"no image", nullptr, U32({1, 0})},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        std::string text = "kept?";
        Bytes input = c.pair;
        input.insert(input.end(), after.begin(), after.end());
        SInt32 next = 0;
        ReadWith(input, 0, [&](BinaryReadTransfer& t) {
            t.SetResourceImages(nullptr, c.image, nullptr);
            t.ArmResourceImage(kResourceImageNormal);
            t.Transfer(text, "s");
            // Arming lasts for one field, even one that fails; otherwise the next plain value
            // would be taken for a size and offset pair.
            EXPECT_FALSE(t.IsResourceImageArmed()) << c.what;
            t.Transfer(next, "n");
        });
        EXPECT_EQ(log.Count("Resource image for 'MemoryStream' couldn't be loaded!"), 1) << c.what;
        EXPECT_TRUE(text.empty()) << c.what;
        EXPECT_EQ(next, 77) << c.what << ": the read goes on after the pair";
    }

    // The streamed image: only the place is recorded.
    StreamedResource info{};
    bool found = false, foundUnarmed = true;
    ReadWith(U32({300, 40}), 0, [&](BinaryReadTransfer& t) {
        // The unarmed call must return false without consuming anything: the stream holds a single
        // pair, and the armed call below still has to find 300 and 40.
        foundUnarmed = t.ReadStreamedResourceInfo(info);
        t.SetResourceImages(nullptr, nullptr, &streamed);
        t.ArmResourceImage(kResourceImageStreamed);
        found = t.ReadStreamedResourceInfo(info);
    });
    EXPECT_FALSE(foundUnarmed);
    EXPECT_TRUE(found);
    EXPECT_EQ(info.size, 300u);
    EXPECT_EQ(info.offset, 40u);
    EXPECT_EQ(info.path, "streamed.resS");
}

TEST_F(TransferObjectTest, CopySerializedStateCopiesEveryFieldThenClearsAndAwakens)
{
    EverythingObject* source = Make<EverythingObject>();
    FillEverything(*source, -20);
    EverythingObject* destination = Make<EverythingObject>();
    CopySerializedState(*source, *destination);

    dynamic_array<uint8_t> a, b;
    WriteObjectToBytes(*source, a, 0);
    WriteObjectToBytes(*destination, b, 0);
    EXPECT_EQ(ToBytes(a), ToBytes(b));
    EXPECT_EQ(destination->m_Reference.GetInstanceID(), -20);
    // The clearing hook runs once on the destination and not on the source, and the destination
    // then gets a single AfterLoad with the instantiate mode.
    EXPECT_EQ(destination->clearAfterCopyCalls, 1);
    EXPECT_EQ(destination->afterLoadModes, std::vector<int>({kInstantiateOrCreateFromCode}));
    EXPECT_EQ(source->clearAfterCopyCalls, 0);
}

TEST_F(TransferObjectTest, ReadingPastTheBytesIsReported)
{
    LogCapture log;
    SmallObject* object = Make<SmallObject>();
    dynamic_array<uint8_t> bytes;
    const UInt8 six[] = {0, 0, 0x80, 0x3F, 1, 1}; // a = 1.0, b, c; the rest missing
    // Byte order is low byte first, so 00 00 80 3F is 0x3F800000, which is 1.0 as a float.
    bytes.assign(six, six + 6);
    ReadObjectFromBytes(*object, bytes, 0);
    EXPECT_EQ(object->a, 1.0f);
    EXPECT_TRUE(object->c);
    // Fields past the end read as zero while those before it keep their values, so the object is
    // left partly filled and not rejected.
    EXPECT_EQ(object->d, 0);
    EXPECT_EQ(log.Count("Error while reading serialized data."), 1);

    log.Clear();
    WriteObjectToBytes(*object, bytes, 0);
    // Six bytes were given and six were missing. Writing replaces the old contents of the array,
    // and the full twelve bytes then read back without a message.
    EXPECT_EQ(bytes.size(), 12u);
    ReadObjectFromBytes(*object, bytes, 0);
    EXPECT_TRUE(log.Messages().empty());
}
} // namespace
