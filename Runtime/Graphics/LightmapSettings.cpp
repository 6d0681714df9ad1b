/*
 * Holds the scene's lightmap list and derives from it a flat table of texture IDs, so that readers
 * of the table need not resolve references. Loading fills the list through Transfer, and AfterLoad
 * then builds the table; SetLightmaps and AddLightmapEntries rebuild it themselves. The IDs are
 * copied at that moment, so a later change to a referenced texture shows only after another
 * RefreshLightmapIDTable. The free functions at the end check the type of plain objects before
 * using them as settings.
 */
#include "Runtime/Graphics/LightmapSettings.h"

#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Utilities/Log.h"

#include <cstdio>
#include <cstring>

LightmapSettings::LightmapSettings(MemoryLabel label, ObjectCreationMode mode)
    : LevelGameManager(label, mode), m_LightmapsMode(1), m_BakedColorSpace(0), m_UseDualLightmapsInForward(false),
      m_IDTable(nullptr), m_IDTableCount(0)
{
}

LightmapSettings::~LightmapSettings()
{
    // The table is owned here as a raw array; the refresh deletes and replaces it as well.
    delete[] m_IDTable;
}

void LightmapSettings::RegisterClass()
{
    EnsureBaseRegistered(LevelGameManager::kClassID);
    Object::RegisterClass(kClassID, LevelGameManager::kClassID, "LightmapSettings", sizeof(LightmapSettings),
                          ProduceObject<LightmapSettings>, false);
}

IMPLEMENT_OBJECT_SERIALIZE(LightmapSettings)

void LightmapSettings::AfterLoad(int mode)
{
    LevelGameManager::AfterLoad(mode);
    RefreshLightmapIDTable();
}

namespace
{
TextureID TextureIDOf(const PPtr<Texture2D>& reference)
{
    Texture2D* texture = reference.Resolve();
    return texture != nullptr ? texture->GetTextureID() : 0;
}
} // namespace

// Frees the old table, so a pointer from GetLightmapIDTable must not be kept across a call. An
// empty list leaves a null table and a count of 0.
void LightmapSettings::RefreshLightmapIDTable()
{
    delete[] m_IDTable;
    m_IDTable = nullptr;
    const int count = int(m_Lightmaps.size());
    if (count > 0)
    {
        // Entry i takes slots 3i to 3i + 2, so entry 2 has slots 6, 7 and 8.
        m_IDTable = new TextureID[size_t(count) * 3]();
        for (int i = 0; i < count; ++i)
        {
            m_IDTable[i * 3 + 0] = TextureIDOf(m_Lightmaps[i].m_Lightmap);
            m_IDTable[i * 3 + 1] = TextureIDOf(m_Lightmaps[i].m_IndirectLightmap);
            m_IDTable[i * 3 + 2] = TextureIDOf(m_Lightmaps[i].m_ThirdLightmap);
        }
    }
    m_IDTableCount = count;
}

void LightmapSettings::ReadLightmapsFromResourceImage(BinaryReadTransfer& transfer)
{
    transfer.ArmResourceImage(kResourceImageNormal);
    uint32_t count = 0;
    const uint8_t* elements = transfer.ReadResourceImageElements(count, 12);
    // Cleared before the null test, so an image without elements leaves an empty list rather than
    // the previous entries.
    m_Lightmaps.clear();
    if (elements == nullptr)
        return;
    m_Lightmaps.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        int32_t ids[3];
        // Copied rather than cast, so the record's bytes need no particular alignment. Record 2
        // starts at byte 24.
        std::memcpy(ids, elements + size_t(i) * 12, sizeof(ids));
        m_Lightmaps[i].m_Lightmap.SetInstanceID(ids[0]);
        m_Lightmaps[i].m_IndirectLightmap.SetInstanceID(ids[1]);
        // The third slot is never filled in this player.
    }
}

void LightmapSettings::SetLightmaps(const std::vector<LightmapData>& lightmaps)
{
    m_Lightmaps = lightmaps;
    RefreshLightmapIDTable();
}

void LightmapSettings::AddLightmapEntries(const std::vector<LightmapData>& entries)
{
    const int current = int(m_Lightmaps.size());
    const int offered = int(entries.size());
    int kept = offered;
    // With 250 lightmaps present and 10 offered, kept becomes 4. The list still grows to 260, and
    // entries 254 to 259 stay empty with IDs of 0. A list already past the limit keeps none of the
    // offered ones.
    if (current + offered > kMaxLightmaps)
    {
        kept = kMaxLightmaps - current;
        if (kept < 0)
            kept = 0;
        char message[320];
        std::snprintf(message, sizeof(message),
                      "Can't append %i lightmaps, since that would exceed the %i lightmaps limit. Appending only %i "
                      "lightmaps. Objects that use lightmaps past that limit won't get proper lightmaps.",
                      offered, kMaxLightmaps, kMaxLightmaps - current);
        LogMessage(message, 0, "Runtime/Graphics/LightmapSettings", 0, kLogModeError, GetInstanceID(), 0);
    }
    m_Lightmaps.resize(size_t(current + offered));
    for (int i = 0; i < kept; ++i)
        m_Lightmaps[size_t(current + i)] = entries[size_t(i)];
    RefreshLightmapIDTable();
}

Object* LightmapSettings::ResolveLightProbes() const
{
    Object* object = ResolveInstanceID(m_LightProbes.GetInstanceID());
    const int classID = Object::ClassIDOfName("LightProbes");
    // A negative class ID, a reference that resolves to nothing and an object of another class all
    // count as having no probes.
    if (object == nullptr || classID < 0 || !Object::DerivesFromClassID(object, classID))
        return nullptr;
    return object;
}

int GetLightmapCount(Object* lightmapSettings)
{
    LightmapSettings* settings = dynamic_pptr_cast<LightmapSettings>(lightmapSettings);
    return settings != nullptr ? int(settings->GetLightmaps().size()) : 0;
}

void AppendLightmaps(Object* current, Object* loaded)
{
    LightmapSettings* into = dynamic_pptr_cast<LightmapSettings>(current);
    LightmapSettings* from = dynamic_pptr_cast<LightmapSettings>(loaded);
    // Comparing the two pointers keeps a settings object from appending its own list to itself.
    if (into != nullptr && from != nullptr && into != from)
        into->AddLightmapEntries(from->GetLightmaps());
}

LightmapSettings* GetLightmapSettings()
{
    Object* manager = GetManagerByIndexOrNull(kLightmapSettings);
    // The slot holds a plain Object, so its class is checked before the static_cast.
    return manager != nullptr && Object::DerivesFromClassID(manager, LightmapSettings::kClassID)
               ? static_cast<LightmapSettings*>(manager)
               : nullptr;
}
