// The project's named quality levels and the index of the current one. The
// current level sets texture filtering and resolution limits and the
// level-of-detail bias and limit, and holds the values that lighting,
// shadows, particles, skinning and the display read. The user's choice is the
// preference "DuzadGraphicsQuality".
//
// Global manager, ClassID 47, manager-table slot 13.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFlags.h"

#include <string>
#include <vector>

// One quality level.
struct QualitySetting
{
    std::string name;
    int pixelLightCount = 0;
    int shadows = 0;
    int shadowResolution = 0;
    int shadowProjection = 0;
    int shadowCascades = 1;
    float shadowDistance = 0.0f;
    int blendWeights = 1;
    int textureQuality = 0;
    int anisotropicTextures = 0;
    int antiAliasing = 0;
    bool softParticles = false;
    bool softVegetation = false;
    int vSyncCount = 0;
    float lodBias = 1.0f;
    int maximumLODLevel = 0;

    static const char* GetTypeString() { return "QualitySetting"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        const uint32_t plain = kMetaPlainValue;
        transfer.Transfer(name, "name", plain);
        transfer.Transfer(pixelLightCount, "pixelLightCount", plain);
        transfer.Transfer(shadows, "shadows", plain);
        transfer.Transfer(shadowResolution, "shadowResolution", plain);
        transfer.Transfer(shadowProjection, "shadowProjection", plain);
        transfer.Transfer(shadowCascades, "shadowCascades", plain);
        transfer.Transfer(shadowDistance, "shadowDistance", plain);
        transfer.Transfer(blendWeights, "blendWeights", plain);
        transfer.Transfer(textureQuality, "textureQuality", plain);
        transfer.Transfer(anisotropicTextures, "anisotropicTextures", plain);
        transfer.Transfer(antiAliasing, "antiAliasing", plain);
        transfer.Transfer(softParticles, "softParticles", plain);
        transfer.Transfer(softVegetation, "softVegetation", plain | kMetaHidden);
        transfer.Align();
        transfer.Transfer(vSyncCount, "vSyncCount", plain);
        transfer.Transfer(lodBias, "lodBias", plain);
        transfer.Transfer(maximumLODLevel, "maximumLODLevel", plain);
    }

    // Brings every value into its range.
    void Clamp();
};

class QualitySettings : public GlobalGameManager
{
public:
    enum { kClassID = 47 };
    enum { kDefaultLevelCount = 6, kDefaultCurrentLevel = 3 };

    QualitySettings(MemoryLabel label, ObjectCreationMode mode);
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static const char* GetTypeString() { return "QualitySettings"; }

    // The six default levels, "Good" current.
    void Reset() override;
    // One "Good" level when there is none; every level and the current
    // index into range.
    void CheckConsistency() override;
    // Selects the level of the stored preference and applies it.
    void AfterLoad(int mode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void WriteBinary(BinaryWriteTransfer& transfer) override;
    void ReadBinary(BinaryReadTransfer& transfer) override;
    void RemapReferences(PPtrRemapTransfer& transfer) override;
    void BuildTypeTree(TypeTreeTransfer& transfer) override;

    // Applies the current level to the textures and the level-of-detail
    // manager. previousLevel and expensiveChanges are accepted for callers
    // that switch levels; every caller passes -1 and false.
    void ApplySettings(int previousLevel, bool expensiveChanges);

    int GetCurrentIndex() const { return m_CurrentQuality; }
    int GetLevelCount() const { return int(m_QualitySettings.size()); }
    const QualitySetting& GetCurrent() const { return m_QualitySettings[size_t(m_CurrentQuality)]; }
    const std::vector<QualitySetting>& GetLevels() const { return m_QualitySettings; }
    float GetShadowDistance() const { return GetCurrent().shadowDistance; }
    int GetStrippedMaximumLODLevel() const { return m_StrippedMaximumLODLevel; }

    // The default level index (0..5).
    static QualitySetting DefaultLevel(int index);

    int m_CurrentQuality;
    std::vector<QualitySetting> m_QualitySettings;
    int m_StrippedMaximumLODLevel;
};

template <class TransferFunction>
void QualitySettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(5);
    transfer.Transfer(m_CurrentQuality, "m_CurrentQuality", kMetaPlainValue);
    transfer.Transfer(m_QualitySettings, "m_QualitySettings", kMetaPlainValue);
    transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
}

// Slot 13 of the manager table; GetQualitySettings expects it to exist.
QualitySettings& GetQualitySettings();
QualitySettings* GetQualitySettingsPtr();
