// Textures in serialized files: declared in a text description from a
// picture file, loaded back through the persistent manager (on the main
// thread and on the loading thread with the main thread's upload), and
// refused data that leaves the rest of the file loadable.
#include "tests/support/gfx/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "tests/support/image/PngTestSupport.h"
#include "tests/support/engine/LogCapture.h"
#include "tests/support/engine/PersistentFixture.h"
#include "tools/playerdata/PlayerDataWriter.h"
#include "tools/playerdata/TextDescription.h"

#include <png.h>

#include <cstring>
#include <fstream>
#include <thread>

namespace
{
// The fixture holds a recording device but does not install it, so a test that wants uploads calls
// SetGfxDevice(&device) itself. Without one, a loaded texture keeps its pixels in memory, where
// the test can read them.
class TextureFileTest : public PersistentTest
{
protected:
    void TearDown() override
    {
        // The base tears down while the device is still installed. The global pointer is cleared
        // afterwards, before the device member it refers to is destroyed with the fixture.
        PersistentTest::TearDown();
        SetGfxDevice(nullptr);
    }
    void WritePicture(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::ofstream out(PathOf(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    bool Build(const std::string& text, std::string& error)
    {
        // The description is passed as a string. The path beside it is the one that error messages
        // quote and that picture names are resolved against, which is why pictures are written
        // into the same folder.
        return BuildPlayerDataFromText(text, PathOf("description.txt"), folder, error);
    }
    RecordingGfxDevice device;
};

// Format 3 is compared with kTexFormatRGB24 after loading, and the filter and wrap modes differ
// from each other, so swapped settings would show.
const std::string kPictureTexture = R"(
file pictures.assets
object 1 Texture2D
  m_Name "stripes"
  m_TextureFormat 3
  m_MipMap true
  m_IsReadable false
  m_TextureSettings { m_FilterMode 2 m_WrapMode 1 }
  "image data" file "stripes.png"
)";

TEST_F(TextureFileTest, DescriptionTakesATextureFromAPicture)
{
    // 4 x 2 RGBA: top row red, bottom row blue (alpha dropped by format 3).
    const std::vector<uint8_t> red = {255, 0, 0, 9, 255, 0, 0, 9, 255, 0, 0, 9, 255, 0, 0, 9};
    const std::vector<uint8_t> blue = {0, 0, 255, 9, 0, 0, 255, 9, 0, 0, 255, 9, 0, 0, 255, 9};
    WritePicture("stripes.png", imagetest::MakePng(4, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8, {red, blue}));
    std::string error;
    ASSERT_TRUE(Build(kPictureTexture, error)) << error;

    // The restart stands between building and loading, so the texture has to come from the written
    // file and not from objects left over by the build.
    RestartManager();
    LogCapture log;
    Texture2D* texture = Load<Texture2D>("pictures.assets", 1);
    ASSERT_NE(texture, nullptr);
    // The message after << is evaluated when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(log.Messages().empty()) << log.Messages().front();
    EXPECT_STREQ(texture->GetName(), "stripes");
    EXPECT_EQ(texture->GetDataWidth(), 4);
    EXPECT_EQ(texture->GetDataHeight(), 2);
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);
    EXPECT_TRUE(texture->HasMipLevels());
    EXPECT_EQ(texture->GetCompleteImageSize(), int(MipChainSize(4, 2, kTexFormatRGB24)));
    EXPECT_FALSE(texture->IsReadable());
    EXPECT_EQ(texture->GetSettings().m_FilterMode, 2);
    EXPECT_EQ(texture->GetSettings().m_WrapMode, 1);
    // Level 0 has 4 x 3 = 12 bytes a row and two rows, so the upper row begins at byte 12 and
    // level 1 at byte 24. The picture's rows run from the top and the texture's from the bottom,
    // hence blue comes first.
    const uint8_t* p = texture->GetRawImageData();
    ASSERT_NE(p, nullptr) << "no device: nothing uploaded, nothing released";
    EXPECT_EQ(std::vector<uint8_t>(p, p + 3), (std::vector<uint8_t>{0, 0, 255})) << "row 0 is the bottom";
    EXPECT_EQ(std::vector<uint8_t>(p + 12, p + 15), (std::vector<uint8_t>{255, 0, 0}));
    const uint8_t* level1 = p + 24;
    // Red and blue each average one 255 with one 0, so they must be equal whichever way the half
    // is rounded.
    EXPECT_EQ(level1[0], level1[2]) << "2 x 1: the two rows averaged";
}

TEST_F(TextureFileTest, DescriptionFileValuesReportTheirFaults)
{
    WritePicture("junk.png", {1, 2, 3});
    struct Case
    {
        std::string text;
        const char* part;
    };
    // The last case pairs a wrong format with a file that is no picture either, and the format
    // fault is the one expected. The first case names a file that is not written at all.
    const Case cases[] = {
        {"file a.assets\nobject 1 Texture2D\n  m_TextureFormat 3\n  \"image data\" file \"missing.png\"\n",
         "cannot read the file"},
        {"file a.assets\nobject 1 Texture2D\n  m_TextureFormat 3\n  \"image data\" file \"/etc/passwd\"\n",
         "relative to the description"},
        {"file a.assets\nobject 1 Texture2D\n  m_TextureFormat 3\n  \"image data\" file \"junk.png\"\n",
         "neither a PNG nor a JPEG"},
        {"file a.assets\nobject 1 Texture2D\n  m_TextureFormat 10\n  \"image data\" file \"junk.png\"\n",
         "needs m_TextureFormat"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        std::string error;
        EXPECT_FALSE(Build(c.text, error)) << c.part;
        // A message must hold both the fault and the description's name with a colon, so that its
        // reader can find the place in the text.
        EXPECT_NE(error.find(c.part), std::string::npos) << error;
        EXPECT_NE(error.find("description.txt:"), std::string::npos) << error;
        RestartManager();
    }
}

// The offset of an object's bytes in a file.
int64_t ObjectStart(const std::string& path, int pathID)
{
    // A file that cannot be opened and a path id that is not in it both give -1. The caller has to
    // check for this before using the result as an offset.
    SerializedFile file;
    if (!file.OpenFile(path, nullptr, 7168, 2, 0, 0))
        return -1;
    for (const ObjectEntry& entry : file.GetObjects())
        if (entry.pathID == pathID)
            return entry.byteStart;
    return -1;
}

TEST_F(TextureFileTest, RefusedTextureDataLeavesTheRestOfTheFileLoadable)
{
    {
        PlayerDataWriter writer("textures.assets");
        for (int pathID : {1, 2})
        {
            Texture2D* texture = writer.Create<Texture2D>(pathID);
            ASSERT_TRUE(texture->AllocatePixels(4, 4, kTexFormatARGB32, 0, 1));
            // 4 x 4 pixels of 4 bytes make 64 bytes. Each texture is filled with its own path id,
            // so the last byte read back tells which texture's data arrived.
            std::memset(texture->GetRawImageData(), pathID, 64);
        }
        ASSERT_TRUE(writer.WriteTo(PathOf("textures.assets")));
    }
    // Texture 1: format 99 (empty name: the format is 16 bytes in).
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(PathOf("textures.assets"), bytes));
    const int64_t start = ObjectStart(PathOf("textures.assets"), 1);
    ASSERT_GE(start, 0);
    const int32_t bad = 99;
    // Four bytes are replaced in place and the file keeps its length, so the object table still
    // holds and texture 2's bytes are untouched.
    std::memcpy(&bytes[size_t(start) + 16], &bad, 4);
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), int(bytes.size()), PathOf("textures.assets")));

    RestartManager();
    LogCapture log;
    // Refusal leaves an object without pixels, not a null pointer, and logs once. The second load
    // then shows that reading the bad object did not disturb its neighbour.
    Texture2D* refused = Load<Texture2D>("textures.assets", 1);
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->GetRawImageData(), nullptr);
    EXPECT_EQ(log.CountContaining("holds invalid image data"), 1);
    Texture2D* good = Load<Texture2D>("textures.assets", 2);
    ASSERT_NE(good, nullptr);
    ASSERT_NE(good->GetRawImageData(), nullptr);
    EXPECT_EQ(good->GetRawImageData()[63], 2);
}

TEST_F(TextureFileTest, ThreadedLoadsUploadOnTheMainThreadWhenIntegrated)
{
    {
        PlayerDataWriter writer("level.assets");
        Texture2D* texture = writer.Create<Texture2D>(1);
        ASSERT_TRUE(texture->AllocatePixels(8, 8, kTexFormatRGB24, 0, 1));
        // 8 x 8 pixels of 3 bytes are 192 bytes.
        std::memset(texture->GetRawImageData(), 5, 192);
        texture->SetIsReadable(false);
        ASSERT_TRUE(writer.WriteTo(PathOf("level.assets")));
    }
    RestartManager();
    // The device is installed after the file is written, so the counts below cover the loaded
    // texture alone.
    SetGfxDevice(&device);
    std::vector<int> localIDs, ids;
    std::thread loader(
        [&] { EXPECT_EQ(manager->LoadFileObjectsThreaded("level.assets", localIDs, ids, -1, false, nullptr), 0); });
    // Joining before anything is checked means that the id lists and the device's call list are
    // read with no other thread at work.
    loader.join();
    EXPECT_EQ(device.CountCalls("UploadTexture2D("), 0) << "nothing uploads on the loading thread";
    // What the preload manager's integration does first through its hook.
    Texture2D::DrainPendingUploads();
    // The drain performs the waiting upload. Integration afterwards must not add a second one, so
    // the same count is checked on both sides of it.
    EXPECT_EQ(device.CountCalls("UploadTexture2D("), 1);
    manager->IntegrateAllThreadedObjects();
    EXPECT_EQ(device.CountCalls("UploadTexture2D("), 1) << "the after-load finds it uploaded";
    ASSERT_EQ(ids.size(), 1u);
    Texture2D* texture = dynamic_pptr_cast<Texture2D>(Object::IDToPointer(ids[0]));
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->IsUploaded());
    EXPECT_EQ(texture->GetRawImageData(), nullptr) << "not readable: released after the upload";

    // A new texture quality reloads it from its file.
    device.ClearCalls();
    // The pixels were released after the first upload, so a reload has no copy in memory to send
    // and must go back to the file.
    Texture::SetTopMipSkip(1, true);
    EXPECT_EQ(device.CountCalls("UploadTexture2D("), 1) << "read again from the file and uploaded";
    // The mip skip is global and outlives this fixture, so it is put back to 0 for later tests.
    Texture::SetTopMipSkip(0, false);
}
} // namespace
