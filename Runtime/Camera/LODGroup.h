// Level-of-detail groups: a LODGroup lists up to eight levels, each a
// screen-relative height threshold and the renderers drawn at that level.
// The one global LODGroupTable keeps a compact record per enabled group and,
// for every camera, computes which levels of each group are shown and how
// far a cross-fade between two neighbouring levels has gone. Scene culling
// drops renderers whose levels are hidden; the culler asks for the fade.
//
// LODGroup: ClassID 205, base Component. Index 0 of the table is a
// permanent dummy (mask 0), which is where disabled groups point, so their
// renderers are never shown. Main thread only.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <cstdint>
#include <vector>

class Renderer;
class LODGroup;

struct LODRenderer
{
    PPtr<Renderer> renderer;

    static const char* GetTypeString() { return "LODRenderer"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(renderer, "renderer");
    }
};

struct LOD
{
    float screenRelativeHeight = 0.0f;
    std::vector<LODRenderer> renderers;

    static const char* GetTypeString() { return "LOD"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(screenRelativeHeight, "screenRelativeHeight");
        transfer.Transfer(renderers, "renderers");
    }
};

struct LODGroupEntry
{
    Vector3f worldReferencePoint = Vector3f(0, 0, 0);
    float cullDistanceSqr = 0.0f;
    float distances[8] = {};
    int lodCount = 0;
    float fadeDistance = 0.0f;
    LODGroup* group = nullptr;
};

// What level selection needs of a camera.
struct LODSelectionCamera
{
    Vector3f position = Vector3f(0, 0, 0);
    float fieldOfView = 60.0f; // degrees
    float orthoSize = 5.0f;
    bool isOrthographic = false;
};

class LODGroupTable
{
public:
    enum
    {
        kMaxLODs = 8
    };

    LODGroupTable();

    // Appends a zeroed record; the new group index.
    int AddGroup(LODGroup* group);
    // Moves the last record into index (its group and renderers follow) and
    // shrinks the table by one.
    void RemoveGroup(int index);
    LODGroupEntry& GetEntry(int index) { return m_Records[size_t(index)]; }
    const LODGroupEntry& GetEntry(int index) const { return m_Records[size_t(index)]; }
    int GetGroupCount() const { return int(m_Records.size()); }

    // The shown-level masks of every group index for the camera (index 0
    // always 0); valid until the next call.
    const uint8_t* SelectLODLevels(const LODSelectionCamera& camera);
    const uint8_t* GetMasks() const { return m_Masks.data(); }
    float GetFade(int index) const { return m_Fades[size_t(index)]; }
    // The fade of a renderer of levels rendererMask in group index, from the
    // last selection; 0.999 when it is not fading.
    float LODFadeFor(int index, uint32_t rendererMask) const;

    float lodBias;
    uint8_t maximumLODLevel;

private:
    std::vector<uint8_t> m_Masks;
    std::vector<float> m_Fades;
    std::vector<LODGroupEntry> m_Records;
};

// The table, made when the class is initialised; null before and after.
LODGroupTable* GetLODGroupTablePtr();

class LODGroup : public Component
{
public:
    enum
    {
        kClassID = 205
    };

    LODGroup(MemoryLabel label, ObjectCreationMode mode);
    ~LODGroup() override;
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();
    DECLARE_OBJECT_SERIALIZE(LODGroup)

    void Reset() override;
    // Three empty levels at heights 0.6, 0.3 and 0.1: what a group added
    // to a game object starts with.
    void ResetDefaultLOD();
    void ResetToContext() override { ResetDefaultLOD(); }
    void CheckConsistency() override;
    void AfterLoad(int mode) override;
    void Deactivate(int operation) override;
    void OnTransformChanged(int mask);

    void Register();
    void Unregister();
    // Recomputes the group's table record from its transform and levels.
    void RefreshLODGroupEntry();
    // The group's index in the table: -1 unregistered, 0 registered while
    // disabled.
    int GetTableIndex() const { return m_TableIndex; }
    void SetTableIndexInternal(int index);
    // The group's index and the mask of the levels that list renderer.
    void LODMembership(const Renderer* renderer, int& index, uint32_t& mask) const;
    void RemoveRendererFromGroup(Renderer* renderer);
    const std::vector<Renderer*>& GetRegisteredRenderers() const { return m_Registered; }

    std::vector<LOD>& GetLODs() { return m_LODs; }
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);

    Vector3f m_LocalReferencePoint;
    float m_Size;
    float m_ScreenRelativeTransitionHeight;

private:
    std::vector<LOD> m_LODs;
    int m_TableIndex;
    bool m_Enabled;
    std::vector<Renderer*> m_Registered;
};

template <class TransferFunction> void LODGroup::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    transfer.Transfer(m_LocalReferencePoint, "m_LocalReferencePoint");
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_ScreenRelativeTransitionHeight, "m_ScreenRelativeTransitionHeight");
    transfer.Transfer(m_LODs, "m_LODs");
    transfer.Transfer(m_Enabled, "m_Enabled", kMetaHidden);
    transfer.Align();
}
