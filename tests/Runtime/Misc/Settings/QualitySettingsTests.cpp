/*
 * Checks how QualitySettings builds, repairs and applies its list of quality levels. Most tests
 * set raw members on a source object, and LoadWith sends them through a stored file, so that the
 * checks see what loading made of them. Loading clamps the values, picks the current level, where
 * a stored preference beats the stored index, and applies that level. The effects are read from
 * the lists in the fixture's recording services, which grow with each call and have to be cleared
 * where a test wants only later calls.
 */
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "tests/Runtime/Misc/Settings/SettingsFixture.h"

namespace
{
// Uses EXPECT rather than ASSERT, so one run reports all fields that differ. It covers the 16
// fields that the type tree test counts; a new field needs a line here too, or a difference in it
// goes unnoticed.
void ExpectSameLevel(const QualitySetting& a, const QualitySetting& b)
{
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.pixelLightCount, b.pixelLightCount);
    EXPECT_EQ(a.shadows, b.shadows);
    EXPECT_EQ(a.shadowResolution, b.shadowResolution);
    EXPECT_EQ(a.shadowProjection, b.shadowProjection);
    EXPECT_EQ(a.shadowCascades, b.shadowCascades);
    EXPECT_FLOAT_EQ(a.shadowDistance, b.shadowDistance);
    EXPECT_EQ(a.blendWeights, b.blendWeights);
    EXPECT_EQ(a.textureQuality, b.textureQuality);
    EXPECT_EQ(a.anisotropicTextures, b.anisotropicTextures);
    EXPECT_EQ(a.antiAliasing, b.antiAliasing);
    EXPECT_EQ(a.softParticles, b.softParticles);
    EXPECT_EQ(a.softVegetation, b.softVegetation);
    EXPECT_EQ(a.vSyncCount, b.vSyncCount);
    EXPECT_FLOAT_EQ(a.lodBias, b.lodBias);
    EXPECT_EQ(a.maximumLODLevel, b.maximumLODLevel);
}
} // namespace

class QualitySettingsTest : public SettingsTest
{
protected:
    // A stored manager with these levels and current index, loaded from a
    // file of its own.
    QualitySettings* LoadWith(const std::vector<QualitySetting>& levels, int current, int stripped = 0)
    {
        // The members are set directly, so values out of range reach the file unchanged and are
        // first corrected when the returned object loads. The source is a separate object and
        // keeps its raw values.
        QualitySettings* source = Make<QualitySettings>();
        source->m_QualitySettings = levels;
        source->m_CurrentQuality = current;
        source->m_StrippedMaximumLODLevel = stripped;
        return LoadFromBytes<QualitySettings>(BytesOf(*source), "level" + std::to_string(m_Files++));
    }

private:
    // Numbers the files within one test, so that several LoadWith calls do not share a name. The
    // fixture is created anew for each test, so counting starts at 0 again.
    int m_Files = 0;
};

TEST_F(QualitySettingsTest, ResetMakesSixDefaultLevelsWithGoodCurrent)
{
    QualitySettings* q = Make<QualitySettings>();
    // A newly produced object has no levels; the defaults come from Reset, which Make does not
    // call.
    EXPECT_EQ(q->GetLevelCount(), 0) << "before Reset";
    q->Reset();
    ASSERT_EQ(q->GetLevelCount(), 6);
    const char* names[] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(q->GetLevels()[size_t(i)].name, names[i]);
    EXPECT_EQ(q->GetCurrent().name, "Good");
    EXPECT_FLOAT_EQ(q->GetShadowDistance(), 40.0f);
    EXPECT_EQ(q->GetLevels()[5].shadowCascades, 4);
    EXPECT_FLOAT_EQ(q->GetLevels()[0].lodBias, 0.3f);
}

TEST_F(QualitySettingsTest, ReadWithoutLevelsGetsOneGoodLevel)
{
    // An empty list is replaced by one level equal to default level 3, the one named "Good". The
    // stored index 2 would point past that single level and becomes 0.
    QualitySettings* q = LoadWith({}, 2);
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(q->GetLevelCount(), 1);
    EXPECT_EQ(q->GetCurrentIndex(), 0);
    ExpectSameLevel(q->GetCurrent(), QualitySettings::DefaultLevel(3));
}

TEST_F(QualitySettingsTest, LevelValuesAreClampedOnLoad)
{
    struct Case
    {
        int cascades, blendWeights, antiAliasing;
        int expectedCascades, expectedBlendWeights, expectedAntiAliasing;
    };
    // Values that are not allowed go down to the next allowed one: cascades and blend weights to
    // 1, 2 or 4 (3 gives 2, 9 gives 4), anti-aliasing to 0, 2, 4 or 8 (5 gives 4, 1 gives 0).
    // Below the smallest the result is the smallest, so 0 cascades become 1.
    const Case cases[] = {
        {3, 3, 5, 2, 2, 4}, {0, 0, 16, 1, 1, 8}, {9, 7, 1, 4, 4, 0}, {2, 2, 3, 2, 2, 2}, {4, 4, 8, 4, 4, 8},
    };
    std::vector<QualitySetting> levels;
    for (const Case& c : cases)
    {
        QualitySetting level = QualitySettings::DefaultLevel(0);
        level.shadowCascades = c.cascades;
        level.blendWeights = c.blendWeights;
        level.antiAliasing = c.antiAliasing;
        levels.push_back(level);
    }
    // The remaining ranges on the first level.
    levels[0].pixelLightCount = -2;
    levels[0].shadows = 3;
    levels[0].shadowResolution = 4;
    levels[0].shadowProjection = -1;
    levels[0].shadowDistance = -5.0f;
    levels[0].textureQuality = 4;
    levels[0].anisotropicTextures = -1;
    levels[0].vSyncCount = 3;
    levels[0].lodBias = -0.5f;
    levels[0].maximumLODLevel = 8;

    // Index 9 with five levels is clamped to the last one, 4.
    QualitySettings* q = LoadWith(levels, 9);
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(q->GetLevelCount(), int(std::size(cases)));
    EXPECT_EQ(q->GetCurrentIndex(), 4);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_EQ(q->GetLevels()[i].shadowCascades, cases[i].expectedCascades) << i;
        EXPECT_EQ(q->GetLevels()[i].blendWeights, cases[i].expectedBlendWeights) << i;
        EXPECT_EQ(q->GetLevels()[i].antiAliasing, cases[i].expectedAntiAliasing) << i;
    }
    const QualitySetting& first = q->GetLevels()[0];
    EXPECT_EQ(first.pixelLightCount, 0);
    EXPECT_EQ(first.shadows, 2);
    EXPECT_EQ(first.shadowResolution, 3);
    EXPECT_EQ(first.shadowProjection, 0);
    EXPECT_FLOAT_EQ(first.shadowDistance, 0.0f);
    EXPECT_EQ(first.textureQuality, 3);
    EXPECT_EQ(first.anisotropicTextures, 0);
    EXPECT_EQ(first.vSyncCount, 2);
    EXPECT_FLOAT_EQ(first.lodBias, 0.0f);
    EXPECT_EQ(first.maximumLODLevel, 7);
}

TEST_F(QualitySettingsTest, PreferenceSelectsTheLevel)
{
    std::vector<QualitySetting> four;
    for (int i = 0; i < 4; ++i)
        four.push_back(QualitySettings::DefaultLevel(i));
    struct Case
    {
        std::optional<int> preference;
        int expected;
    };
    // The preference is clamped to the four levels: 9 gives 3 and -1 gives 0. Without a preference
    // the stored index 2 stands.
    const Case cases[] = {{9, 3}, {-1, 0}, {1, 1}, {std::nullopt, 2}};
    for (const Case& c : cases)
    {
        // The map outlives each pass. Without clearing it the last case would still find the 1 of
        // the case before. The entry has to be in place before LoadWith, because the level is
        // chosen during loading.
        services.preferences.clear();
        if (c.preference)
            services.preferences["DuzadGraphicsQuality"] = *c.preference;
        QualitySettings* q = LoadWith(four, 2);
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->GetCurrentIndex(), c.expected) << c.preference.value_or(-100);
    }
}

TEST_F(QualitySettingsTest, ApplySettingsHandsTheCurrentLevelToTheHooks)
{
    std::vector<QualitySetting> levels = {QualitySettings::DefaultLevel(0), QualitySettings::DefaultLevel(4)};
    levels[1].anisotropicTextures = 2;
    levels[1].textureQuality = 1;
    levels[1].lodBias = 1.25f;
    levels[1].maximumLODLevel = 1;
    QualitySettings* q = LoadWith(levels, 1);
    ASSERT_NE(q, nullptr);
    // Loading applied the level once.
    EXPECT_EQ(services.anisoLimits, std::vector<int>{2});
    EXPECT_EQ(services.textureLimits, std::vector<int>{1});
    EXPECT_EQ(services.lodBiases, std::vector<float>{1.25f});
    EXPECT_EQ(services.maximumLODLevels, std::vector<int>{1});

    services.lodManager = false;
    // The level is applied a second time, so the anisotropic list grows to 2, while the LOD bias
    // list stays at 1 because the manager is reported missing.
    q->ApplySettings(-1, false);
    EXPECT_EQ(services.anisoLimits.size(), 2u);
    EXPECT_EQ(services.lodBiases.size(), 1u) << "no LOD manager, nothing to set";
}

TEST_F(QualitySettingsTest, StrippedMaximumLODLevelRaisesOnlyWhileTheWorldRuns)
{
    QualitySettings* q = LoadWith({QualitySettings::DefaultLevel(3)}, 0, 2);
    ASSERT_NE(q, nullptr);
    // Loading has already recorded a value, since the services report a running world by default.
    // Dropping it leaves just the two calls below.
    services.maximumLODLevels.clear();
    services.worldRunning = false;
    q->ApplySettings(-1, false);
    services.worldRunning = true;
    q->ApplySettings(-1, false);
    // The level's own maximum is 0. It is passed on unchanged while the world is stopped, and
    // raised to the stripped value 2 once the world runs.
    EXPECT_EQ(services.maximumLODLevels, (std::vector<int>{0, 2}));
}

TEST_F(QualitySettingsTest, TypeTreeVersionsAndMetaFlags)
{
    QualitySettings* q = Make<QualitySettings>();
    TypeTree tree;
    BuildObjectTypeTree(*q, tree);
    EXPECT_EQ(tree.m_Version, 5);
    ASSERT_EQ(tree.m_Children.size(), 3u);
    const TypeTree& current = tree.m_Children.front();
    EXPECT_EQ(current.m_Name, "m_CurrentQuality");
    // The mask limits the comparison to the low twelve bits, so flags above them may change
    // without failing the test.
    EXPECT_EQ(current.m_MetaFlag & 0xFFF, uint32_t(kMetaPlainValue));
    const TypeTree& list = *std::next(tree.m_Children.begin());
    // "vector" -> "Array" -> ("size", "data")
    const TypeTree& data = *std::next(list.m_Children.front().m_Children.begin());
    EXPECT_EQ(data.m_Type, "QualitySetting");
    EXPECT_EQ(data.m_Version, 2);
    ASSERT_EQ(data.m_Children.size(), 16u);
    for (const TypeTree& field : data.m_Children)
    {
        // softVegetation alone carries one more low bit than the other 15 fields.
        const uint32_t expected = field.m_Name == "softVegetation" ? 0x801u : 0x800u;
        EXPECT_EQ(field.m_MetaFlag & 0xFFF, expected) << field.m_Name;
    }
}
