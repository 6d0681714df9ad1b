/*
 * Keeps the list of quality levels usable and passes the current level on to the engine. Levels
 * come from loaded data or from a built-in table; CheckConsistency then forces each value and the
 * current index into range. AfterLoad lets the user's stored preference replace the project's
 * index and calls ApplySettings, which hands texture and level-of-detail limits to the settings
 * services. The other values are not pushed anywhere here; readers take them from the current
 * level.
 */
#include "Runtime/Misc/QualitySettings.h"

#include "Runtime/Misc/SettingsServices.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <algorithm>

namespace
{
// The user's choice is stored under this key, so changing the text would lose choices already
// saved.
const char* const kQualityPreference = "DuzadGraphicsQuality";

// One table row in plain types. The rows are filled by position, so the order of these members
// must match the columns.
struct DefaultLevelRow
{
    const char* name;
    int pixelLights, shadows, shadowResolution, shadowProjection, cascades;
    float shadowDistance;
    int blendWeights, textureQuality, anisotropic, antiAliasing;
    bool softParticles, softVegetation;
    int vSync;
    float lodBias;
    int maximumLOD;
};

// In the "Good" row, for example, 2 pixel lights, shadows 2, resolution 1, projection 1 and 2
// cascades reach a distance of 40. A row too many does not compile; a row too few does, but leaves
// a null name that DefaultLevel cannot copy.
const DefaultLevelRow kDefaultLevels[QualitySettings::kDefaultLevelCount] = {
    {"Fastest", 0, 0, 0, 1, 1, 15.0f, 1, 1, 0, 0, false, false, 0, 0.3f, 0},
    {"Fast", 0, 0, 0, 1, 1, 20.0f, 2, 0, 0, 0, false, false, 0, 0.4f, 0},
    {"Simple", 1, 1, 0, 1, 1, 20.0f, 2, 0, 1, 0, false, false, 0, 0.7f, 0},
    {"Good", 2, 2, 1, 1, 2, 40.0f, 2, 0, 1, 0, false, true, 1, 1.0f, 0},
    {"Beautiful", 3, 2, 2, 1, 2, 70.0f, 4, 0, 2, 2, true, true, 1, 1.5f, 0},
    {"Fantastic", 4, 2, 2, 1, 4, 150.0f, 4, 0, 2, 2, true, true, 1, 2.0f, 0},
};

// 1, 2 or 4: below 1 is 1, above 4 is 4, 3 is 2.
int ClampToOneTwoFour(int value)
{
    if (value < 1)
        return 1;
    if (value > 4)
        return 4;
    return value == 3 ? 2 : value;
}

// Rounds down to 0, 2, 4 or 8 samples: 1 gives 0, 3 gives 2, 6 gives 4 and 16 gives 8.
int ClampAntiAliasing(int value)
{
    if (value <= 1)
        return 0;
    if (value <= 3)
        return 2;
    if (value <= 7)
        return 4;
    return 8;
}
} // namespace

void QualitySetting::Clamp()
{
    // Only a lower limit; a large count is kept.
    pixelLightCount = std::max(pixelLightCount, 0);
    shadows = std::clamp(shadows, 0, 2);
    shadowResolution = std::clamp(shadowResolution, 0, 3);
    shadowProjection = std::clamp(shadowProjection, 0, 1);
    shadowCascades = ClampToOneTwoFour(shadowCascades);
    antiAliasing = ClampAntiAliasing(antiAliasing);
    // Written so that NaN ends at 0 as well.
    if (!(shadowDistance >= 0.0f))
        shadowDistance = 0.0f;
    blendWeights = ClampToOneTwoFour(blendWeights);
    textureQuality = std::clamp(textureQuality, 0, 3);
    anisotropicTextures = std::clamp(anisotropicTextures, 0, 3);
    vSyncCount = std::clamp(vSyncCount, 0, 2);
    // The negated test sends NaN to 0 here too, which std::max or std::clamp would not promise.
    if (!(lodBias > 0.0f))
        lodBias = 0.0f;
    maximumLODLevel = std::clamp(maximumLODLevel, 0, 7);
}

// The list starts empty, so index 0 points at nothing yet; GetCurrent must wait until levels have
// been loaded or made.
QualitySettings::QualitySettings(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_CurrentQuality(0), m_StrippedMaximumLODLevel(0)
{
}

void QualitySettings::RegisterClass()
{
    if (!IsClassRegistered(GlobalGameManager::kClassID))
        GlobalGameManager::RegisterClass();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, "QualitySettings", sizeof(QualitySettings),
                          ProduceObject<QualitySettings>, false);
}

IMPLEMENT_OBJECT_SERIALIZE(QualitySettings)

QualitySetting QualitySettings::DefaultLevel(int index)
{
    // An index outside the table gives the nearest row: -1 gives "Fastest" and 9 gives
    // "Fantastic".
    const DefaultLevelRow& row = kDefaultLevels[std::clamp(index, 0, kDefaultLevelCount - 1)];
    QualitySetting level;
    level.name = row.name;
    level.pixelLightCount = row.pixelLights;
    level.shadows = row.shadows;
    level.shadowResolution = row.shadowResolution;
    level.shadowProjection = row.shadowProjection;
    level.shadowCascades = row.cascades;
    level.shadowDistance = row.shadowDistance;
    level.blendWeights = row.blendWeights;
    level.textureQuality = row.textureQuality;
    level.anisotropicTextures = row.anisotropic;
    level.antiAliasing = row.antiAliasing;
    level.softParticles = row.softParticles;
    level.softVegetation = row.softVegetation;
    level.vSyncCount = row.vSync;
    level.lodBias = row.lodBias;
    level.maximumLODLevel = row.maximumLOD;
    return level;
}

void QualitySettings::Reset()
{
    GlobalGameManager::Reset();
    // Without this, a second Reset would append another six levels.
    m_QualitySettings.clear();
    for (int i = 0; i < kDefaultLevelCount; ++i)
        m_QualitySettings.push_back(DefaultLevel(i));
    m_CurrentQuality = kDefaultCurrentLevel;
}

void QualitySettings::CheckConsistency()
{
    GlobalGameManager::CheckConsistency();
    // Must come before the index is clamped: with no levels the upper limit would be -1, below the
    // lower limit, which std::clamp does not allow.
    if (m_QualitySettings.empty())
        m_QualitySettings.push_back(DefaultLevel(kDefaultCurrentLevel));
    for (QualitySetting& level : m_QualitySettings)
        level.Clamp();
    // With three levels, a stored index of 5 becomes 2.
    m_CurrentQuality = std::clamp(m_CurrentQuality, 0, GetLevelCount() - 1);
}

void QualitySettings::AfterLoad(int mode)
{
    GlobalGameManager::AfterLoad(mode);
    // A level list is guaranteed by CheckConsistency, which every loading
    // path runs first; guard anyway so a bare object cannot index nothing.
    if (m_QualitySettings.empty())
        m_QualitySettings.push_back(DefaultLevel(kDefaultCurrentLevel));
    // The project's own index is only the fallback when no preference is stored.
    const int chosen = GetSettingsServices().GetPreferenceInt(kQualityPreference, m_CurrentQuality);
    // The preference is independent of the loaded list and may exceed it: 5 with four levels
    // selects 3.
    m_CurrentQuality = std::clamp(chosen, 0, GetLevelCount() - 1);
    ApplySettings(-1, false);
}

void QualitySettings::ApplySettings(int previousLevel, bool expensiveChanges)
{
    (void)previousLevel;
    (void)expensiveChanges;
    // GetCurrent indexes without a check, so an empty list has to stop here.
    if (m_QualitySettings.empty())
        return;
    const QualitySetting& level = GetCurrent();
    SettingsServices& services = GetSettingsServices();
    services.SetAnisoLimit(level.anisotropicTextures);
    services.SetMasterTextureLimit(level.textureQuality);
    // The texture limits above are set either way; the level-of-detail values need a manager to
    // receive them.
    if (services.HasLODManager())
    {
        services.SetLODBias(level.lodBias);
        int maximumLevel = level.maximumLODLevel;
        // While the world runs, the limit cannot go below the stripped level: a quality level
        // asking for 0 with 2 stripped gives 2. Otherwise the level's own 0 is used.
        if (m_StrippedMaximumLODLevel > maximumLevel && services.IsWorldRunning())
            maximumLevel = m_StrippedMaximumLODLevel;
        services.SetMaximumLODLevel(maximumLevel);
    }
}

QualitySettings* GetQualitySettingsPtr()
{
    // Null when the slot is empty.
    return static_cast<QualitySettings*>(GetManagerByIndexOrNull(kQualitySettings));
}

QualitySettings& GetQualitySettings()
{
    return *static_cast<QualitySettings*>(GetManagerByIndex(kQualitySettings));
}
