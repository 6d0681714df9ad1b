// The per-scene list of baked lightmaps and the table of their texture IDs
// that the render loops read by a renderer's lightmap index.
//
// LightmapSettings: level manager, ClassID 157, manager-table slot 21.
// Main thread only.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <type_traits>

#include <vector>

// The light-probe set's name for the reference's type ("PPtr<LightProbes>");
// the class itself is not part of this program yet.
class LightProbes
{
public:
    static const char* GetTypeString() { return "LightProbes"; }
};

struct LightmapData
{
    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_IndirectLightmap;
    // The third lightmap slot: never serialized, empty in this player.
    PPtr<Texture2D> m_ThirdLightmap;

    static const char* GetTypeString() { return "LightmapData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Lightmap, "m_Lightmap");
        transfer.Transfer(m_IndirectLightmap, "m_IndirectLightmap");
    }
};

class LightmapSettings : public LevelGameManager
{
public:
    enum
    {
        kClassID = 157
    };
    // Lightmaps a scene (with its additive loads) can hold.
    static const int kMaxLightmaps = 254;

    LightmapSettings(MemoryLabel label, ObjectCreationMode mode);
    ~LightmapSettings() override;
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    DECLARE_OBJECT_SERIALIZE(LightmapSettings)

    void AfterLoad(int mode) override;

    // Rebuilds the texture-ID table: three IDs per entry (lightmap, indirect,
    // third), 0 for an empty or missing texture.
    void RefreshLightmapIDTable();
    // Appends lightmaps of an additively loaded level, keeping the total at
    // most kMaxLightmaps; the list still grows by the full count so that the
    // appended level's indices stay inside the table (they resolve to none).
    void AddLightmapEntries(const std::vector<LightmapData>& entries);
    // The light-probe set of m_LightProbes, or null.
    Object* ResolveLightProbes() const;

    const std::vector<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    void SetLightmaps(const std::vector<LightmapData>& lightmaps);
    // The table: GetLightmapTableCount entries of three IDs; null before the
    // first refresh.
    const TextureID* GetLightmapIDTable() const { return m_IDTable; }
    int GetLightmapTableCount() const { return m_IDTableCount; }

    int m_LightmapsMode;
    int m_BakedColorSpace;
    bool m_UseDualLightmapsInForward;

private:
    void ReadLightmapsFromResourceImage(BinaryReadTransfer& transfer);

    TextureID* m_IDTable;
    int m_IDTableCount;
    PPtr<LightProbes> m_LightProbes;
    std::vector<LightmapData> m_Lightmaps;
};

template <class TransferFunction> void LightmapSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_LightProbes, "m_LightProbes");
    // A file with a resource image keeps the entries there: "ri_size" and
    // "ri_offset" stand in the object's data, each entry 12 bytes (the
    // instance IDs of the lightmap, the indirect and the third lightmap).
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
    {
        if (transfer.HasResourceImage(kResourceImageNormal))
            ReadLightmapsFromResourceImage(transfer);
        else
            transfer.Transfer(m_Lightmaps, "m_Lightmaps");
    }
    else
    {
        transfer.Transfer(m_Lightmaps, "m_Lightmaps");
    }
    transfer.Transfer(m_LightmapsMode, "m_LightmapsMode");
    transfer.Transfer(m_BakedColorSpace, "m_BakedColorSpace");
    transfer.Transfer(m_UseDualLightmapsInForward, "m_UseDualLightmapsInForward");
    transfer.Align();
}

// The scene's LightmapSettings (slot 21), or null.
LightmapSettings* GetLightmapSettings();
// Over plain objects, for an additive level load: the lightmaps of a
// LightmapSettings (0 for anything else), and the loaded settings' lightmaps
// appended to the current ones (nothing unless both are LightmapSettings and
// differ).
int GetLightmapCount(Object* lightmapSettings);
void AppendLightmaps(Object* current, Object* loaded);
