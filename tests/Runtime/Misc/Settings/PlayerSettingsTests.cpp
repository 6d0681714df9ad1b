/*
 * Checks how PlayerSettings is stored, defaulted and queried. The layout test fills an object
 * through SetEveryField, serializes it with the fixture's BytesOf, compares values at fixed byte
 * offsets through At, then loads the bytes back and expects the same bytes again. The other tests
 * cover the values of a new object, clamping on load, the two query methods, the type tree and the
 * registered field renames. The order of assignments in SetEveryField matches the order of the
 * stored fields, so the offsets and the type tree indices can be counted from it.
 */
#include "Runtime/Misc/PlayerSettings.h"
#include "tests/support/engine/LogRecorder.h"
#include "Runtime/Serialize/SerializationNameRegistry.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "tests/Runtime/Misc/Settings/SettingsFixture.h"

#include <cstring>

namespace
{
// Copies the bytes out with memcpy, so the offset need not be aligned for T. There is no range
// check: offset + sizeof(T) must not exceed bytes.size().
template <class T>
T At(const std::vector<uint8_t>& bytes, size_t offset)
{
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Every field off its default, with distinct values where the type allows.
void SetEveryField(PlayerSettings& s)
{
    s.AndroidProfiler = true;
    s.defaultScreenOrientation = 3;
    s.targetDevice = 7;
    s.targetPlatform = 8;
    s.targetResolution = 9;
    s.accelerometerFrequency = 30;
    s.companyName = "ab";
    s.productName = "xyz";
    s.m_ReservedString = "r";
    s.defaultScreenWidth = 11;
    s.defaultScreenHeight = 12;
    s.defaultScreenWidthWeb = 13;
    s.defaultScreenHeightWeb = 14;
    // Both numbers must lie in the range that loading keeps, at most 2 for the path and 1 for the
    // colour space. A larger one would be clamped on load, and the byte comparison after the round
    // trip would fail.
    s.m_RenderingPath = 2;
    s.m_ActiveColorSpace = 1;
    s.m_MTRendering = false;
    s.iosShowActivityIndicatorOnLoading = 17;
    s.androidShowActivityIndicatorOnLoading = 18;
    s.displayResolutionDialog = 19;
    s.allowedAutorotateToPortrait = false;
    s.allowedAutorotateToPortraitUpsideDown = false;
    s.allowedAutorotateToLandscapeRight = false;
    s.allowedAutorotateToLandscapeLeft = false;
    s.useOSAutorotation = false;
    s.use32BitDisplayBuffer = true;
    s.use24BitDepthBuffer = true;
    s.defaultIsFullScreen = true;
    s.runInBackground = true;
    s.captureSingleScreen = true;
    s.overrideIPodMusic = true;
    s.usePlayerLog = false;
    s.m_ReservedFlag = true;
    s.xboxSkinOnGPU = false;
    s.xboxEnableAvatar = true;
    s.xboxEnableKinect = true;
    s.xboxEnableKinectAutoTracking = true;
    s.xboxEnableSpeech = true;
    // From here the integers 38, 39, 41 and 45 equal the field's position in the stored order,
    // which makes a shifted field easy to recognise in a failure message.
    s.wiiHio2Usage = 38;
    s.wiiLoadingScreenRectPlacement = 39;
    s.wiiLoadingScreenBackground = ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f);
    s.wiiLoadingScreenPeriod = 41;
    s.wiiLoadingScreenFileName = "file";
    s.wiiLoadingScreenRect = PlayerSettingsRect{1.0f, 2.0f, 3.0f, 4.0f};
    s.m_SupportedAspectRatios = AspectRatios{false, false, false, false, false};
    s.debugUnloadMode = 45;
}
} // namespace

TEST_F(SettingsTest, PlayerSettingsLayoutAndRoundTrip)
{
    PlayerSettings* written = Make<PlayerSettings>();
    ASSERT_NE(written, nullptr);
    SetEveryField(*written);
    const std::vector<uint8_t> bytes = BytesOf(*written);

    // Field 2 after the padding of field 1.
    EXPECT_EQ(At<int>(bytes, 4), 3);
    // Strings: "ab" ends at 30 -> 32, "xyz" at 39 -> 40, "r" at 45 -> 48;
    // six ints to 72, then m_MTRendering and padding to the next multiple
    // of 4.
    EXPECT_EQ(At<uint8_t>(bytes, 72), 0u);
    // The bool at 72 takes one byte and three bytes of padding, so the next int starts at 76.
    // Fields 18 and 19 follow at 80 and 84, which puts the first bool of the next run at 88.
    EXPECT_EQ(At<int>(bytes, 76), 17);
    // Fields 20 to 26 at 88..94, one padding byte, 27 to 37 at 96..106,
    // one padding byte, field 38.
    EXPECT_EQ(At<uint8_t>(bytes, 94), 1u) << "use24BitDepthBuffer";
    // Seven bools fill 88 to 94, so one zero byte brings the next run to 96.
    EXPECT_EQ(At<uint8_t>(bytes, 95), 0u) << "padding";
    EXPECT_EQ(At<uint8_t>(bytes, 96), 1u) << "defaultIsFullScreen";
    EXPECT_EQ(At<uint8_t>(bytes, 106), 1u) << "xboxEnableSpeech";
    EXPECT_EQ(At<int>(bytes, 108), 38);
    // 38, 39, the colour, 41, "file", the rectangle, five bools + padding,
    // debugUnloadMode last.
    ASSERT_EQ(bytes.size(), size_t(108 + 4 + 4 + 16 + 4 + 8 + 16 + 8 + 4));
    // The sizes above add up to 172, so the last int is at 168. The string "file" takes 8 of them:
    // a length of 4 bytes and 4 characters, with no padding needed.
    EXPECT_EQ(At<int>(bytes, bytes.size() - 4), 45);

    PlayerSettings* read = LoadFromBytes<PlayerSettings>(bytes);
    ASSERT_NE(read, nullptr);
    // Writing the loaded object again compares all stored fields at once; the checks below name a
    // few members so that a mistake made alike in reading and writing still shows.
    EXPECT_EQ(BytesOf(*read), bytes);
    EXPECT_EQ(read->productName, "xyz");
    EXPECT_FLOAT_EQ(read->wiiLoadingScreenBackground.b, 0.3f);
    EXPECT_FLOAT_EQ(read->wiiLoadingScreenRect.height, 4.0f);
    EXPECT_FALSE(read->m_SupportedAspectRatios.others);
}

TEST_F(SettingsTest, PlayerSettingsDefaults)
{
    PlayerSettings* s = Make<PlayerSettings>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->targetDevice, 2);
    EXPECT_EQ(s->accelerometerFrequency, 60);
    EXPECT_EQ(s->defaultScreenWidth, 1024);
    EXPECT_EQ(s->defaultScreenHeightWeb, 600);
    EXPECT_EQ(s->m_RenderingPath, 1);
    EXPECT_EQ(s->iosShowActivityIndicatorOnLoading, -1);
    EXPECT_TRUE(s->usePlayerLog);
    EXPECT_TRUE(s->xboxSkinOnGPU);
    EXPECT_EQ(s->wiiHio2Usage, -1);
    EXPECT_EQ(s->wiiLoadingScreenPeriod, 1000);
    EXPECT_FLOAT_EQ(s->wiiLoadingScreenBackground.a, 1.0f);
    EXPECT_TRUE(s->m_SupportedAspectRatios.ratio16x9);
}

TEST_F(SettingsTest, PlayerSettingsClampsRenderingPathAndColorSpaceOnLoad)
{
    struct Case
    {
        int renderingPath, colorSpace, expectedPath, expectedSpace;
    };
    // Too large goes to the upper bound (5 to 2, 3 to 1), negative goes to 0, and a value in range
    // stays as it is.
    const Case cases[] = {{5, 3, 2, 1}, {-1, -4, 0, 0}, {1, 1, 1, 1}};
    int fileNumber = 0;
    for (const Case& c : cases)
    {
        PlayerSettings* source = Make<PlayerSettings>();
        source->m_RenderingPath = c.renderingPath;
        source->m_ActiveColorSpace = c.colorSpace;
        // Each case is written to a file of its own, level0 to level2, so no load meets the object
        // of an earlier case.
        PlayerSettings* read =
            LoadFromBytes<PlayerSettings>(BytesOf(*source), "level" + std::to_string(fileNumber++));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->m_RenderingPath, c.expectedPath) << c.renderingPath;
        EXPECT_EQ(read->m_ActiveColorSpace, c.expectedSpace) << c.colorSpace;
    }
}

TEST_F(SettingsTest, PlayerSettingsAutoRotation)
{
    PlayerSettings* s = Make<PlayerSettings>();
    s->allowedAutorotateToPortraitUpsideDown = false;
    s->allowedAutorotateToLandscapeLeft = false;
    // Recording starts before the valid queries, so the count of 0 below covers all four of them.
    LogRecorder log;
    EXPECT_TRUE(s->GetAutoRotationAllowed(0));
    EXPECT_FALSE(s->GetAutoRotationAllowed(1));
    EXPECT_TRUE(s->GetAutoRotationAllowed(2));
    EXPECT_FALSE(s->GetAutoRotationAllowed(3));
    EXPECT_EQ(log.Count("orientation out of range"), 0);
    // 4 and -1 lie just outside 0 to 3. Each is refused with false and logs one message, hence the
    // count of 2.
    EXPECT_FALSE(s->GetAutoRotationAllowed(4));
    EXPECT_FALSE(s->GetAutoRotationAllowed(-1));
    EXPECT_EQ(log.Count("orientation out of range"), 2);
}

TEST_F(SettingsTest, PlayerSettingsColorSpaceNeedsLinearSupport)
{
    PlayerSettings* s = Make<PlayerSettings>();
    s->m_ActiveColorSpace = 1;
    services.linear = false;
    // The stored value is still 1 here; the answer drops to 0 because the services report no
    // linear support. Support is asked for on each call, so switching the flag changes the next
    // answer without a reload.
    EXPECT_EQ(s->GetDesiredColorSpace(), 0);
    services.linear = true;
    EXPECT_EQ(s->GetDesiredColorSpace(), 1);
}

TEST_F(SettingsTest, PlayerSettingsTypeTree)
{
    PlayerSettings* s = Make<PlayerSettings>();
    TypeTree tree;
    BuildObjectTypeTree(*s, tree);
    EXPECT_EQ(tree.m_Version, 2);
    ASSERT_EQ(tree.m_Children.size(), 45u);
    // Steps through the children from the front with std::advance, so the container needs no index
    // operator. The index must be below the 45 asserted above.
    auto child = [&](size_t index) -> const TypeTree& {
        auto it = tree.m_Children.begin();
        std::advance(it, index);
        return *it;
    };
    EXPECT_EQ(child(0).m_Name, "AndroidProfiler");
    EXPECT_NE(child(0).m_MetaFlag & kMetaAligned, 0u);
    // The stored name differs from the member name overrideIPodMusic. Index 29 is the thirtieth
    // assignment in SetEveryField.
    EXPECT_EQ(child(29).m_Name, "Override IPod Music");
    EXPECT_EQ(child(39).m_Type, "ColorRGBA");
    EXPECT_EQ(child(42).m_Type, "Rectf");
    EXPECT_EQ(child(43).m_Type, "AspectRatios");
    EXPECT_EQ(child(43).m_Children.size(), 5u);
    EXPECT_EQ(child(44).m_Name, "debugUnloadMode");
}

TEST_F(SettingsTest, PlayerSettingsRegistersTheOldWebScreenSizeNames)
{
    // Registered by the class's initialise callback (no objects alive: the
    // callbacks of every class run and clean up here).
    Object::CallInitializeClassCallbacks();
    // The lookup goes by class name and current field name and yields the set of old names that
    // are accepted for it.
    const std::set<std::string>* widths = GetFieldRenames("PlayerSettings", "defaultScreenWidthWeb");
    ASSERT_NE(widths, nullptr);
    EXPECT_EQ(widths->count("defaultWebScreenWidth"), 1u);
    const std::set<std::string>* heights = GetFieldRenames("PlayerSettings", "defaultScreenHeightWeb");
    ASSERT_NE(heights, nullptr);
    EXPECT_EQ(heights->count("defaultWebScreenHeight"), 1u);
    Object::CallCleanupClassCallbacks();
}
