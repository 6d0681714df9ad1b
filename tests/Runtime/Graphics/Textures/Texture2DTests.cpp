// Texture and Texture2D on the recording device: pixel allocation, uploads
// (power-of-two and padded), sampler settings, the global anisotropy and mip
// skip, mip rebuilding, device restore, the script operations and the read
// transfer's checks.
#include "tests/Runtime/Graphics/Textures/TextureTestSupport.h"

#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cstring>
#include <iterator>
#include <thread>

namespace texturetest
{
namespace
{
// Both texts are compared with what the code logs, so a changed message has to be changed here
// too.
const char* const kOutOfRange = "Texture has out of range widht / height";
const char* const kInvalidFormat = "TextureFormat is invalid!";

TEST_F(TextureTest, AllocatePixelsChecksSizeAndFormat)
{
    Texture2D* texture = Make<Texture2D>();
    {
        LogCapture log;
        // A side of 10000 is still allowed and 10001 is not, as the rows below show. At 4 bytes a
        // pixel this is 400,000,000 bytes, which fits an int.
        ASSERT_TRUE(texture->AllocatePixels(10000, 10000, kTexFormatRGBA32, 0, 1));
        EXPECT_TRUE(log.Messages().empty());
        EXPECT_EQ(texture->GetCompleteImageSize(), 400000000);
    }
    ASSERT_TRUE(texture->AllocatePixels(4, 4, kTexFormatRGB24, 0, 1));
    // Kept to show that a refused call neither frees nor replaces the buffer: the checks have to
    // come before the old pixels are touched.
    uint8_t* before = texture->GetRawImageData();
    struct Row
    {
        int width, height, format, imageCount;
        const char* message; // null: refused without a message
    };
    // The Float128 row has valid sides and a valid format, but at 16 bytes a pixel one image takes
    // 1,600,000,000 bytes and two exceed the int limit of 2,147,483,647. That case and an image
    // count of 0 are refused silently.
    const Row rows[] = {
        {10001, 4, 4, 1, kOutOfRange}, {4, -1, 4, 1, kOutOfRange}, {-1, 4, 4, 1, kOutOfRange},
        {4, 10001, 4, 1, kOutOfRange}, {4, 4, 0, 1, kInvalidFormat}, {4, 4, 21, 1, kInvalidFormat},
        {4, 4, 41, 1, kInvalidFormat}, {10000, 10000, kTexFormatFloat128, 2, nullptr},
        {4, 4, 4, 0, nullptr},
    };
    for (const Row& row : rows)
    {
        // A new capture for each row starts the counts at zero, so a message from an earlier row
        // cannot satisfy a later one.
        LogCapture log;
        EXPECT_FALSE(texture->AllocatePixels(row.width, row.height, row.format, 0, row.imageCount))
            << row.width << " x " << row.height << " format " << row.format;
        if (row.message != nullptr)
            EXPECT_EQ(log.Count(row.message), 1) << row.message;
        else
            EXPECT_TRUE(log.Messages().empty());
        EXPECT_EQ(texture->GetRawImageData(), before) << "the old pixels stay";
        EXPECT_EQ(texture->GetDataWidth(), 4);
    }
}

TEST_F(TextureTest, AllocatePixelsStoresTheNewContent)
{
    Texture2D* texture = Make<Texture2D>();
    ASSERT_TRUE(texture->AllocatePixels(16, 4, kTexFormatARGB32, kAllocateMipMaps, 1));
    EXPECT_TRUE(texture->HasMipLevels());
    EXPECT_EQ(texture->GetCompleteImageSize(), int(MipChainSize(16, 4, kTexFormatARGB32)));
    // The chain is 16 x 4, 8 x 2, 4 x 1, 2 x 1, 1 x 1. A side that has reached 1 stays there until
    // the other one does too.
    EXPECT_EQ(texture->DataMipCount(), 5);
    EXPECT_TRUE(texture->IsPowerOfTwo());
    EXPECT_EQ(texture->DimensionCode(), 2);
    EXPECT_FLOAT_EQ(texture->GetTexelSizeX(), 1.0f / 16);

    // An empty texture is accepted. Its texel size has to avoid dividing 1 by the side.
    ASSERT_TRUE(texture->AllocatePixels(0, 0, kTexFormatRGB24, 0, 1));
    EXPECT_EQ(texture->GetTexelSizeX(), 1.0f) << "a side of 0 keeps texel size 1";
    EXPECT_EQ(texture->GetGLWidth(), 0);
}

TEST_F(TextureTest, NonPowerOfTwoUploadsAScaledAndAPaddedCopy)
{
    // Each side is raised to the next power of two, 100 to 128 and 50 to 64. The texel size
    // follows these device sides and not the 100 x 50 of the data.
    Texture2D* texture = MakeFilled(100, 50, kTexFormatRGB24);
    EXPECT_EQ(texture->GetGLWidth(), 128);
    EXPECT_EQ(texture->GetGLHeight(), 64);
    EXPECT_FLOAT_EQ(texture->GetTexelSizeX(), 1.0f / 128);
    EXPECT_FLOAT_EQ(texture->GetTexelSizeY(), 1.0f / 64);
    EXPECT_FALSE(texture->IsPowerOfTwo());
    // The padded device texture comes into being with the upload. Until then the id falls back to
    // the main texture.
    EXPECT_EQ(texture->PixelExactTextureID(), texture->GetTextureID()) << "no padded texture before the upload";

    texture->SendPixelsToDevice(false);
    // The order is fixed: the copy stretched to 128 x 64 goes to the main texture first, then the
    // padded copy to its own texture.
    ASSERT_EQ(device.uploads.size(), 2u);
    const Upload& scaled = device.uploads[0];
    const Upload& padded = device.uploads[1];
    EXPECT_EQ(scaled.texture, texture->GetTextureID());
    EXPECT_EQ(padded.texture, texture->GetPaddedTextureID());
    for (const Upload* upload : {&scaled, &padded})
    {
        EXPECT_EQ(upload->width, 128);
        EXPECT_EQ(upload->height, 64);
        EXPECT_EQ(upload->format, kTexFormatRGB24);
        EXPECT_EQ(upload->bytes.size(), 128u * 64 * 3);
        // Flag 1 marks a first upload. The second SendPixelsToDevice at the end of this test
        // records 0 for both textures.
        EXPECT_EQ(upload->flags, 1u);
    }
    EXPECT_EQ(texture->PixelExactTextureID(), texture->GetPaddedTextureID());
    // The padded copy is a device texture of its own, so the sampler settings have to be sent for
    // it as well.
    EXPECT_EQ(CallsStartingWith("SetTextureParams(").size(), 2u);

    // The padded copy: the content at the top left, the last column and row repeated.
    const uint8_t* source = texture->GetRawImageData();
    // The two pictures have different row lengths, 100 pixels in the source and 128 in the padded
    // copy, so each needs its own address calculation.
    const auto sourcePixel = [&](int x, int y) { return source + (size_t(y) * 100 + size_t(x)) * 3; };
    const auto paddedPixel = [&](int x, int y) { return padded.bytes.data() + (size_t(y) * 128 + size_t(x)) * 3; };
    EXPECT_EQ(std::memcmp(paddedPixel(10, 20), sourcePixel(10, 20), 3), 0);
    // Column 127 lies past the content and takes column 99, the last real one. In the same way row
    // 63 takes row 49, and a point outside on both axes, such as (120, 60), takes the corner pixel
    // (99, 49).
    EXPECT_EQ(std::memcmp(paddedPixel(127, 3), sourcePixel(99, 3), 3), 0);
    EXPECT_EQ(std::memcmp(paddedPixel(5, 63), sourcePixel(5, 49), 3), 0);
    EXPECT_EQ(std::memcmp(paddedPixel(120, 60), sourcePixel(99, 49), 3), 0);
    // The scaled copy keeps the corners.
    EXPECT_EQ(std::memcmp(scaled.bytes.data(), sourcePixel(0, 0), 3), 0);

    device.uploads.clear();
    texture->SendPixelsToDevice(false);
    ASSERT_EQ(device.uploads.size(), 2u);
    EXPECT_EQ(device.uploads[0].flags, 0u) << "already uploaded";
    EXPECT_EQ(device.uploads[1].flags, 0u);
}

TEST_F(TextureTest, PowerOfTwoUploadsItsOwnPixelsOnce)
{
    Texture2D* texture = MakeFilled(8, 4, kTexFormatARGB32, kAllocateMipMaps);
    device.ClearCalls();
    texture->SendPixelsToDevice(false);
    ASSERT_EQ(device.uploads.size(), 1u);
    // The levels are 8 x 4, 4 x 2, 2 x 1 and 1 x 1, all sent in one upload.
    EXPECT_EQ(device.uploads[0].mipCount, 4);
    EXPECT_EQ(device.uploads[0].bytes.size(), size_t(texture->GetCompleteImageSize()));
    EXPECT_EQ(device.uploads[0].bytes[5], texture->GetRawImageData()[5]);
    EXPECT_EQ(texture->PixelExactTextureID(), texture->GetTextureID());
    // After the id come the dimension code, filter mode, wrap mode, anisotropy, whether there are
    // mip levels, and the colour space.
    EXPECT_EQ(CallsStartingWith("SetTextureParams(")[0],
              "SetTextureParams(" + std::to_string(texture->GetTextureID()) + ", 2, 1, 0, 1, true, 0)");

    LogCapture log;
    Texture2D* empty = Make<Texture2D>();
    // A texture that never had pixels is reported and nothing is sent.
    empty->SendPixelsToDevice(false);
    EXPECT_EQ(log.Count("No Texture memory available to upload"), 1);
}

TEST_F(TextureTest, SettersPushOnlyOnChange)
{
    Texture2D* texture = MakeFilled(4, 4, kTexFormatRGB24);
    device.ClearCalls();
    // These three values are what a new texture already has, so none of the calls may reach the
    // device.
    texture->SetFilterMode(kTexFilterBilinear);
    texture->SetWrapMode(kTexWrapRepeat);
    texture->SetColorSpaceTag(0);
    EXPECT_EQ(device.CountCalls("SetTextureParams("), 0);
    // Each of the three calls changes one value and so pushes once. The last push still carries
    // colour space 0, although the tag is now 1.
    texture->SetFilterMode(kTexFilterNearest);
    texture->SetWrapMode(kTexWrapClamp);
    texture->SetColorSpaceTag(1);
    EXPECT_EQ(device.CountCalls("SetTextureParams("), 3);
    EXPECT_EQ(device.Calls().back(), "SetTextureParams(" + std::to_string(texture->GetTextureID()) + ", 2, 0, 1, 1, false, 0)")
        << "colour space only passed on in linear rendering";
}

TEST_F(TextureTest, AnisotropyModeSetsTheLimitsAndRepushesEveryTexture)
{
    Texture2D* bilinear = MakeFilled(4, 4, kTexFormatRGB24);
    Texture2D* point = MakeFilled(4, 4, kTexFormatRGB24);
    // Writing through GetSettingsForWriting changes the stored value without telling the device.
    // The new filter and anisotropy take effect with the push that SetAnisotropyMode makes.
    point->GetSettingsForWriting().m_FilterMode = kTexFilterNearest;
    Texture2D* strong = MakeFilled(4, 4, kTexFormatRGB24);
    strong->GetSettingsForWriting().m_Aniso = 12;
    // The anisotropy argument of the texture's last SetTextureParams call.
    const auto anisoOf = [&](Texture2D* texture) {
        // The comma after the id keeps the prefix for texture 1 from also matching texture 12.
        const std::string prefix = "SetTextureParams(" + std::to_string(texture->GetTextureID()) + ",";
        // Searching from the end finds the newest push. If the texture has had none since
        // ClearCalls, the result is -1, which no expected value equals.
        for (auto it = device.Calls().rbegin(); it != device.Calls().rend(); ++it)
        {
            if (it->rfind(prefix, 0) != 0)
                continue;
            size_t start = it->find('(') + 1;
            // Skips four separators. In "SetTextureParams(7, 2, 1, 0, 9, true, 0)" start moves
            // from 7 to 2, 1, 0 and then 9, where stoi reads up to the next comma.
            for (int field = 0; field < 4; ++field)
                start = it->find(", ", start) + 2;
            return std::stoi(it->substr(start));
        }
        return -1;
    };
    device.ClearCalls();
    // Mode 2 raises the default anisotropy of 1 to 9 but leaves the higher 12 alone, and point
    // filtering stays at 1. Mode 0 brings even the 12 down to 1, and mode 1 goes back to the
    // texture's own value.
    Texture::SetAnisotropyMode(2);
    EXPECT_EQ(anisoOf(bilinear), 9);
    EXPECT_EQ(anisoOf(point), 1);
    EXPECT_EQ(anisoOf(strong), 12);
    device.ClearCalls();
    Texture::SetAnisotropyMode(2);
    EXPECT_EQ(device.CountCalls("SetTextureParams("), 0) << "unchanged mode";
    Texture::SetAnisotropyMode(0);
    EXPECT_EQ(anisoOf(strong), 1);
    Texture::SetAnisotropyMode(1);
    EXPECT_EQ(anisoOf(strong), 12);
    int minAniso = 0, maxAniso = 0;
    TextureSettings::GetAnisotropyRange(minAniso, maxAniso);
    EXPECT_EQ(minAniso, 1);
    EXPECT_EQ(maxAniso, 16);

    LogCapture log;
    // Values outside 1 to 16 are logged but still stored, so a caller cannot count on the setter
    // to clamp them.
    TextureSettings::SetAnisotropyRange(0, 17);
    EXPECT_EQ(log.Count("gUserMinAniso < 1"), 1);
    EXPECT_EQ(log.Count("gUserMaxAniso > 16"), 1);
    TextureSettings::GetAnisotropyRange(minAniso, maxAniso);
    EXPECT_EQ(maxAniso, 17) << "kept";
}

TEST_F(TextureTest, MipSkipReloadsReadableTexturesButNotDiscardedOnes)
{
    Texture2D* readable = MakeFilled(4, 4, kTexFormatRGB24);
    readable->SendPixelsToDevice(false);
    Texture2D* unreadable = MakeFilled(4, 4, kTexFormatRGB24, kAllocateMipMaps);
    // The second argument gives up the pixels once they are uploaded. From then on the device
    // holds the only copy, and a later Apply has nothing to send.
    ASSERT_TRUE(unreadable->Apply(true, true));
    EXPECT_TRUE(unreadable->IsUploaded()) << "the device texture stays";
    EXPECT_EQ(unreadable->GetRawImageData(), nullptr);
    EXPECT_EQ(unreadable->GetCompleteImageSize(), 0);
    EXPECT_FALSE(unreadable->Apply(false, false)) << "no longer readable";

    device.uploads.clear();
    device.ClearCalls();
    // The reload deletes the device texture and uploads it again from memory, which is why the
    // flag is 1 as on a first upload. The unreadable texture has to be passed over: deleting it
    // would lose a picture that cannot be sent again.
    Texture::SetTopMipSkip(1, true);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].texture, readable->GetTextureID());
    EXPECT_EQ(device.uploads[0].skip, 1);
    EXPECT_EQ(device.uploads[0].flags, 1u) << "forced";
    EXPECT_EQ(device.CountCalls("DeleteTexture(" + std::to_string(readable->GetTextureID()) + ")"), 1);
    EXPECT_EQ(GetTextureMipSkip(), 1);

    device.uploads.clear();
    // Neither call may upload: the first repeats the current skip, and the second changes it but
    // passes false for the reload.
    Texture::SetTopMipSkip(1, true);
    Texture::SetTopMipSkip(2, false);
    EXPECT_TRUE(device.uploads.empty()) << "unchanged, then without reload";
    // Again one upload, since only the readable texture still has pixels to restore from.
    Texture::RestoreAllDeviceTextures();
    EXPECT_EQ(device.uploads.size(), 1u);
}

TEST_F(TextureTest, RegenerateMipLevelsAveragesEachLevel)
{
    Texture2D* texture = Make<Texture2D>();
    ASSERT_TRUE(texture->AllocatePixels(2, 2, kTexFormatAlpha8, kAllocateMipMaps, 1));
    const uint8_t level0[4] = {0, 100, 100, 200};
    std::memcpy(texture->GetRawImageData(), level0, 4);
    texture->RegenerateMipsAndSend();
    // Level 1 is a single pixel right behind the four bytes of level 0, with the average (0 + 100
    // + 100 + 200) / 4 = 100.
    EXPECT_EQ(texture->GetRawImageData()[4], 100);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].mipCount, 2);

    Texture2D* compressed = Make<Texture2D>();
    ASSERT_TRUE(compressed->AllocatePixels(8, 8, kTexFormatPVRTC4RGB, kAllocateMipMaps, 1));
    LogCapture log;
    // Averaging works on single pixels, which block-compressed data does not offer, so the call
    // reports this instead of touching the data.
    compressed->RegenerateMipLevels();
    EXPECT_EQ(log.Count("Rebuilding mipmaps of compressed textures is not supported"), 1);
}

TEST_F(TextureTest, CompressedNonPowerOfTwoPadsWholeBlocks)
{
    Texture2D* texture = Make<Texture2D>();
    // DXT1 stores 4 x 4 pixels in 8 bytes. A width of 6 needs two blocks, and so does the padded
    // width of 8, so both blocks of the padded copy come from the source and no block has to be
    // repeated.
    ASSERT_TRUE(texture->AllocatePixels(6, 4, kTexFormatDXT1, 0, 1));
    std::memset(texture->GetRawImageData(), 0xAB, size_t(texture->GetCompleteImageSize()));
    texture->SendPixelsToDevice(false);
    ASSERT_EQ(device.uploads.size(), 2u);
    EXPECT_EQ(device.uploads[0].format, kTexFormatRGBA32) << "scaled copies of compressed formats are RGBA32";
    const Upload& padded = device.uploads[1];
    EXPECT_EQ(padded.format, kTexFormatDXT1);
    ASSERT_EQ(padded.bytes.size(), 16u) << "8 x 4: two blocks";
    EXPECT_EQ(padded.bytes[0], 0xAB);
    EXPECT_EQ(padded.bytes[15], 0xAB) << "6 wide covers both blocks";
}

TEST_F(TextureTest, ScriptCreateAndApply)
{
    LogCapture log;
    // Creation with an invalid format returns null, so this case leaves no texture to clean up.
    EXPECT_EQ(CreateScriptTexture2D(0, 4, 41, false, false, kMemTexture), nullptr);
    EXPECT_EQ(log.Count(kInvalidFormat), 1);
    Texture2D* texture = CreateScriptTexture2D(16, 8, kTexFormatARGB32, true, false, kMemTexture);
    ASSERT_NE(texture, nullptr);
    // This texture does not come from Make, so its id is added to m_Owned by hand.
    m_Owned.push_back(texture->GetInstanceID());
    EXPECT_EQ(texture->GetColorSpace(), 1) << "not linear: sRGB";
    ASSERT_EQ(device.uploads.size(), 1u) << "uploaded at once";
    // 16 x 8 halves to 8 x 4, 4 x 2, 2 x 1 and 1 x 1, which makes five levels.
    EXPECT_EQ(device.uploads[0].mipCount, 5);

    device.uploads.clear();
    // With both arguments false the pixels are sent once more and kept, so the texture can still
    // be edited and applied again.
    ASSERT_TRUE(texture->Apply(false, false));
    EXPECT_EQ(device.uploads.size(), 1u);
    EXPECT_TRUE(texture->IsReadable());
}

TEST_F(TextureTest, ReadTransferRestoresTheTexture)
{
    Texture2D* original = MakeFilled(5, 3, kTexFormatRGB24);
    original->SetName("stripes");
    original->GetSettingsForWriting().m_WrapMode = kTexWrapClamp;
    dynamic_array<uint8_t> bytes;
    WriteObjectToBytes(*original, bytes, 0);

    Texture2D* copy = Make<Texture2D>();
    ReadObjectFromBytes(*copy, bytes, 0);
    EXPECT_STREQ(copy->GetName(), "stripes");
    EXPECT_EQ(copy->GetDataWidth(), 5);
    // The device width is not among the transferred fields, so 8 has to be worked out from the
    // width of 5 while reading. The same goes for the power-of-two answer.
    EXPECT_EQ(copy->GetGLWidth(), 8);
    EXPECT_FALSE(copy->IsPowerOfTwo());
    EXPECT_EQ(copy->GetSettings().m_WrapMode, kTexWrapClamp);
    ASSERT_NE(copy->GetRawImageData(), nullptr);
    // 5 * 3 pixels of 3 bytes are 45 bytes, with no padding at the row ends.
    EXPECT_EQ(std::memcmp(copy->GetRawImageData(), original->GetRawImageData(), 45), 0);
}

// Stands in for a texture environment and keeps each notification in order, so a test can check
// both the values and how many arrived.
class RecordingBinding : public TextureEnvironmentLink
{
public:
    // Packs both factors into one float so that a single comparison covers them: 0.5 and 0.25 give
    // 50.25. Swapped factors would give 25.5.
    void TextureUVScaleChanged(float x, float y) override { scales.push_back(x * 100 + y); }
    void TextureMipBiasChanged(float bias) override { biases.push_back(bias); }
    std::vector<float> scales;
    std::vector<float> biases;
};

TEST_F(TextureTest, TextureEnvironmentsHearOfChangesUntilTheTextureGoes)
{
    Texture2D* texture = MakeFilled(4, 4, kTexFormatRGB24);
    RecordingBinding first, second;
    texture->AddTextureEnvironment(first);
    texture->AddTextureEnvironment(second);
    // Setting the bias through the settings tells nobody. PushSamplerSettings is what reaches both
    // links, just as SetUVScale needs BroadcastUVScale after it.
    texture->GetSettingsForWriting().m_MipBias = -0.5f;
    texture->PushSamplerSettings();
    EXPECT_EQ(first.biases, std::vector<float>{-0.5f});
    EXPECT_EQ(second.biases, std::vector<float>{-0.5f});
    texture->SetUVScale(0.5f, 0.25f);
    texture->BroadcastUVScale();
    EXPECT_EQ(first.scales, std::vector<float>{50.25f});
    // The links are locals that outlive the texture. Its destruction has to take their nodes out
    // of the list, or they would go on pointing into freed memory.
    Object::DestroyObject(texture);
    EXPECT_FALSE(first.m_TextureNode.IsInList()) << "unlinked with the texture";
    EXPECT_FALSE(second.m_TextureNode.IsInList());
}

TEST_F(TextureTest, TypeTreeListsTheFieldsInOrderWithTheirMetaFlags)
{
    Texture2D* texture = Make<Texture2D>();
    TypeTree tree;
    BuildObjectTypeTree(*texture, tree);
    EXPECT_EQ(tree.m_Type, "Texture2D");
    struct Row
    {
        const char* name;
        const char* type;
        uint32_t meta; // without the alignment bits
    };
    // The rows are in transfer order. The byte offsets used by the damaged-data test rest on the
    // same order, so a field added or moved here shifts those too.
    const Row rows[] = {
        {"m_Name", "string", 0},          {"m_Width", "int", 16},
        {"m_Height", "int", 16},          {"m_CompleteImageSize", "int", 16},
        {"m_TextureFormat", "int", 1},    {"m_MipMap", "bool", 16},
        {"m_IsReadable", "bool", 0},      {"m_ReadAllowed", "bool", 16},
        {"m_ImageCount", "int", 16},      {"m_TextureDimension", "int", 1},
        {"m_TextureSettings", "GLTextureSettings", 0}, {"m_LightmapFormat", "int", 0},
        {"m_ColorSpace", "int", 0},       {"image data", "TypelessData", 0},
    };
    // Has to stop the test on a mismatch, because the loop below indexes rows by the number of
    // children.
    ASSERT_EQ(tree.m_Children.size(), std::size(rows));
    size_t i = 0;
    for (const TypeTree& child : tree.m_Children)
    {
        const Row& row = rows[i++];
        EXPECT_EQ(child.m_Name, row.name);
        EXPECT_EQ(child.m_Type, row.type) << row.name;
        // The two alignment bits are masked out, so the table states only the remaining flags.
        EXPECT_EQ(child.m_MetaFlag & ~uint32_t(kMetaAligned | kMetaChildAligned), row.meta) << row.name;
    }
    // Child 10, counted from 0, is m_TextureSettings.
    const TypeTree& settings = *std::next(tree.m_Children.begin(), 10);
    std::vector<std::string> names;
    for (const TypeTree& child : settings.m_Children)
        names.push_back(child.m_Name);
    EXPECT_EQ(names, (std::vector<std::string>{"m_FilterMode", "m_Aniso", "m_MipBias", "m_WrapMode"}));
}

// Offsets in the bytes of a texture with an empty name.
const size_t kWidthOffset = 4, kCompleteSizeOffset = 12, kFormatOffset = 16, kImageCountOffset = 24;

// Overwrites four bytes in place. The offset is not checked, so it has to leave room for a whole
// int.
void PutInt(dynamic_array<uint8_t>& bytes, size_t offset, int32_t value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
}

TEST_F(TextureTest, ReadTransferRefusesDataThatCannotBeRight)
{
    // The texture must stay unnamed, since any name would move every field behind it and the
    // offsets would hit the wrong bytes.
    Texture2D* original = MakeFilled(4, 4, kTexFormatRGB24);
    dynamic_array<uint8_t> good;
    WriteObjectToBytes(*original, good, 0);
    struct Row
    {
        const char* what;
        size_t offset;
        int32_t value;
    };
    // Every row breaks one field. 4 x 4 RGB24 needs 48 bytes, so 47 is one short, and 0x7FFFFFFF
    // images of 48 bytes overflow an int when multiplied.
    const Row rows[] = {
        {"format 99", kFormatOffset, 99},
        {"short complete size", kCompleteSizeOffset, 47},
        {"width above 10000", kWidthOffset, 10001},
        {"negative width", kWidthOffset, -4},
        {"no images", kImageCountOffset, 0},
        {"image count overflow", kImageCountOffset, 0x7FFFFFFF},
    };
    for (const Row& row : rows)
    {
        // Starts again from the good bytes, so the refusal can be due only to the field changed in
        // this row.
        dynamic_array<uint8_t> bytes(good);
        PutInt(bytes, row.offset, row.value);
        Texture2D* copy = Make<Texture2D>();
        LogCapture log;
        ReadObjectFromBytes(*copy, bytes, 0);
        EXPECT_EQ(copy->GetRawImageData(), nullptr) << row.what;
        EXPECT_EQ(log.CountContaining("holds invalid image data"), 1) << row.what;
        copy->AfterLoad(kDidLoadFromDisk); // logs that nothing can be uploaded, uploads nothing
        EXPECT_FALSE(copy->IsUploaded()) << row.what;
    }
}

TEST_F(TextureTest, ThreadedLoadsQueueForTheMainThread)
{
    Texture2D* small = MakeFilled(64, 64, kTexFormatRGBA32);            // 16 KB
    Texture2D* large = MakeFilled(512, 512, kTexFormatRGBA32);          // 1 MB
    Texture2D* gone = MakeFilled(4, 4, kTexFormatRGBA32);
    // From here on the device notes for each upload whether the queue lock was held at that
    // moment.
    device.checkQueueLock = true;

    // AfterLoadThreaded only puts the texture in the queue. Joining the thread before the checks
    // makes sure that the entry is there when the queue is drained.
    std::thread loader([&] { small->AfterLoadThreaded(); });
    loader.join();
    EXPECT_TRUE(device.uploads.empty()) << "nothing is uploaded on the loading thread";
    Texture2D::DrainPendingUploads();
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_FALSE(device.uploads[0].queueLockedByAnotherThread) << "at most 512 KB: the lock is released first";
    // The ordinary load step still follows a threaded load. It has to notice the upload made by
    // the drain, or the pixels would be sent twice.
    small->AfterLoad(kDidLoadThreaded);
    EXPECT_EQ(device.uploads.size(), 1u) << "already uploaded";

    device.uploads.clear();
    std::thread loader2([&] {
        large->AfterLoadThreaded();
        gone->AfterLoadThreaded();
    });
    loader2.join();
    // Destroyed while its upload is still pending. The drain must then find only the large
    // texture, as an entry left behind would point to a deleted object.
    Object::DestroyObject(gone); // leaves the queue
    Texture2D::DrainPendingUploads();
    ASSERT_EQ(device.uploads.size(), 1u);
    // The size decides how the lock is handled: 512 * 512 * 4 = 1,048,576 bytes is above the limit
    // of 524,288, while the 16,384 bytes of the small texture were below it.
    EXPECT_TRUE(device.uploads[0].queueLockedByAnotherThread) << "above 512 KB the lock stays held";
    // Even after an upload made under the lock, the drain has to leave the queue unlocked, or the
    // next loading thread would wait forever.
    EXPECT_FALSE(Texture2D::IsPendingUploadQueueLocked());
}
} // namespace
} // namespace texturetest
