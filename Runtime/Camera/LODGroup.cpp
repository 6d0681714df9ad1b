/*
 * Chooses which detail levels of each group a camera shows and how far they are faded into one
 * another. Groups keep their data in one global table of parallel arrays; a registered group holds
 * its index there, and its renderers' scene entries hold the same index plus a mask of the levels
 * they belong to. SelectLODLevels fills the table's masks and fades for one camera, and LODFadeFor
 * reads them for a renderer. InitializeClass must create the table before a group can register,
 * and whatever changes an index has to update the group and its scene entries together.
 */
#include "Runtime/Camera/LODGroup.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/DuzadScene.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Owned by InitializeClass and CleanupClass. It is null outside that span, so the group methods
// check it.
LODGroupTable* g_LODGroupTable = nullptr;

void TransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<LODGroup*>(receiver)->OnTransformChanged(int(data.data));
}

// A renderer without a scene entry is skipped; LODMembership can work out its index and mask from
// the group's lists instead.
void SetSceneLOD(Renderer* renderer, int index, uint32_t mask)
{
    if (renderer->GetSceneHandle() == kInvalidSceneHandle)
        return;
    if (Duzad::Scene* scene = GetScene())
        scene->SetRendererLOD(renderer->GetSceneHandle(), index, mask);
}

float ClampFade(float value, float low, float high)
{
    return value < low ? low : (value > high ? high : value);
}
} // namespace

LODGroupTable* GetLODGroupTablePtr()
{
    return g_LODGroupTable;
}

LODGroupTable::LODGroupTable() : lodBias(1.0f), maximumLODLevel(0)
{
    // Index 0: the dummy entry of disabled groups, never shown.
    m_Masks.push_back(0);
    m_Fades.push_back(0.0f);
    m_Records.push_back(LODGroupEntry());
}

// The new mask is 0, so the group shows nothing until the next SelectLODLevels. Apart from the
// group pointer, the record is filled by RefreshLODGroupEntry.
int LODGroupTable::AddGroup(LODGroup* group)
{
    m_Masks.push_back(0);
    m_Fades.push_back(0.0f);
    LODGroupEntry entry;
    entry.group = group;
    m_Records.push_back(entry);
    return int(m_Records.size()) - 1;
}

// Fills the gap with the last entry, so indices are not stable: removing 2 from a table of 0 to 4
// moves entry 4 to index 2, and that group is told at once. Index 0 is refused because it is the
// shared dummy.
void LODGroupTable::RemoveGroup(int index)
{
    if (index <= 0 || index >= int(m_Records.size()))
        return;
    const int last = int(m_Records.size()) - 1;
    if (index != last)
    {
        m_Masks[size_t(index)] = m_Masks[size_t(last)];
        m_Fades[size_t(index)] = m_Fades[size_t(last)];
        m_Records[size_t(index)] = m_Records[size_t(last)];
        if (LODGroup* moved = m_Records[size_t(index)].group)
            moved->SetTableIndexInternal(index);
    }
    m_Masks.pop_back();
    m_Fades.pop_back();
    m_Records.pop_back();
}

// Works on distance times k, so that the stored distances, world size divided by relative screen
// height, hold for any field of view. At 60 degrees k is 2 * tan(30), about 1.155. The returned
// array has one mask per table index; the next call overwrites it, and adding a group may move it.
const uint8_t* LODGroupTable::SelectLODLevels(const LODSelectionCamera& camera)
{
    float k = camera.isOrthographic
                  ? 2.0f * camera.orthoSize
                  : 2.0f * std::tan(camera.fieldOfView * 0.5f * (2.0f * float(M_PI) / 360.0f));
    // A bias of 2 halves the measured distance, so each level lasts twice as far.
    if (lodBias != 0.0f)
        k /= lodBias;
    const int m = maximumLODLevel;
    // Levels finer than maximumLODLevel are passed over: a close group starts at level m. The
    // guard also keeps the shift within range.
    const uint32_t startBit = m >= 8 ? 0u : (1u << m);
    for (size_t j = 1; j < m_Records.size(); ++j)
    {
        const LODGroupEntry& entry = m_Records[j];
        uint8_t mask = 0;
        float fade = 0.0f;
        float measure; // squared screen distance (perspective) or the factor (orthographic)
        if (!camera.isOrthographic)
        {
            const Vector3f d = entry.worldReferencePoint - camera.position;
            measure = Dot(d, d) * k * k;
            // cullDistanceSqr is the square of the largest level distance, so beyond it no level
            // could match and the loop is not needed.
            if (measure > entry.cullDistanceSqr)
            {
                m_Masks[j] = 0;
                m_Fades[j] = 0.0f;
                continue;
            }
        }
        else
        {
            measure = k;
        }
        uint32_t bit = startBit;
        for (int i = m; i < entry.lodCount && i < kMaxLODs; ++i, bit <<= 1)
        {
            const float distance = entry.distances[i];
            const bool inside = camera.isOrthographic ? measure < distance : measure < distance * distance;
            if (!inside)
                continue;
            // What is left before this level ends. The square root is taken only once a level has
            // been found.
            const float r = distance - (camera.isOrthographic ? measure : std::sqrt(measure));
            if (entry.fadeDistance != 0.0f && entry.fadeDistance > r)
            {
                // Close to the switch both this level and the next are shown. With a level
                // distance of 5, a measure of 4.5 and a fade distance of 2, r is 0.5 and the fade
                // 0.25; LODFadeFor gives this level 0.25 and the next 0.75.
                mask = uint8_t(bit | (bit << 1));
                fade = r / entry.fadeDistance;
            }
            else
            {
                mask = uint8_t(bit);
                fade = 1.0f;
            }
            break;
        }
        m_Masks[j] = mask;
        m_Fades[j] = fade;
    }
    return m_Masks.data();
}

// Returns 0.999 for a renderer without levels, for an index outside the table, and when the
// renderer belongs to all the levels shown, as it then has nothing to fade against. Other results
// are clamped to 0 to 0.999.
float LODGroupTable::LODFadeFor(int index, uint32_t rendererMask) const
{
    if (rendererMask == 0 || index < 0 || index >= int(m_Masks.size()))
        return 0.999f;
    const uint32_t shown = m_Masks[size_t(index)];
    if ((shown & ~rendererMask) == 0)
        return 0.999f;
    // The finer of the shown levels is the lowest bit.
    const uint32_t finer = shown & (~shown + 1u);
    const float fade = m_Fades[size_t(index)];
    if ((rendererMask & finer) != 0)
        return ClampFade(fade, 0.0f, 0.999f);
    return ClampFade(1.0f - fade, 0.0f, 0.999f);
}

// m_TableIndex has three states: -1 is not registered, 0 is registered but disabled, and above 0
// is the group's own table entry.
LODGroup::LODGroup(MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode), m_LocalReferencePoint(0, 0, 0), m_Size(1.0f),
      m_ScreenRelativeTransitionHeight(0.0f), m_TableIndex(-1), m_Enabled(true)
{
}

LODGroup::~LODGroup()
{
    Unregister();
}

void LODGroup::RegisterClass()
{
    EnsureBaseRegistered(Component::kClassID);
    Object::RegisterClass(kClassID, Component::kClassID, "LODGroup", sizeof(LODGroup),
                          ProduceObject<LODGroup>, false);
}

void LODGroup::InitializeClass()
{
    if (g_LODGroupTable == nullptr)
        g_LODGroupTable = new LODGroupTable();
    RegisterMessageCallback(kClassID, EngineMessages::kOnTransformChanged, TransformChangedMessage,
                            kMessageParameterInt);
}

void LODGroup::CleanupClass()
{
    delete g_LODGroupTable;
    g_LODGroupTable = nullptr;
}

IMPLEMENT_OBJECT_SERIALIZE(LODGroup)

void LODGroup::Reset()
{
    Component::Reset();
    m_LocalReferencePoint = Vector3f(0, 0, 0);
    m_ScreenRelativeTransitionHeight = 0.0f;
    m_Size = 1.0f;
    m_LODs.clear();
}

// Appends to the list, so three default levels result only when it is empty, as after Reset.
void LODGroup::ResetDefaultLOD()
{
    const float heights[] = {0.6f, 0.3f, 0.1f};
    for (float height : heights)
    {
        LOD lod;
        lod.screenRelativeHeight = height;
        m_LODs.push_back(lod);
    }
}

void LODGroup::CheckConsistency()
{
    Component::CheckConsistency();
    // Each level takes one bit in the masks and one slot in the entry's distances, so extra levels
    // are cut off.
    if (m_LODs.size() > size_t(LODGroupTable::kMaxLODs))
        m_LODs.resize(size_t(LODGroupTable::kMaxLODs));
}

void LODGroup::AfterLoad(int mode)
{
    Component::AfterLoad(mode);
    // Loading may have changed the level lists. Unregister works from m_Registered and so still
    // releases the renderers taken under the old lists.
    Unregister();
    if (IsGameObjectActive())
        Register();
}

void LODGroup::Deactivate(int operation)
{
    Component::Deactivate(operation);
    Unregister();
}

void LODGroup::SetEnabled(bool enabled)
{
    if (m_Enabled == enabled)
        return;
    m_Enabled = enabled;
    // An unregistered group just keeps the flag for its next Register. A registered one has to
    // move between the dummy entry and an entry of its own, and its renderers must follow.
    if (m_TableIndex != -1)
    {
        Unregister();
        Register();
    }
}

// Called by RemoveGroup when this group's entry has moved. The scene entries store the index too,
// so each is rewritten with its level mask unchanged.
void LODGroup::SetTableIndexInternal(int index)
{
    m_TableIndex = index;
    for (Renderer* renderer : m_Registered)
    {
        if (renderer->GetSceneHandle() == kInvalidSceneHandle)
            continue;
        if (Duzad::Scene* scene = GetScene())
        {
            const SceneEntry& entry = scene->GetEntry(renderer->GetSceneHandle());
            scene->SetRendererLOD(renderer->GetSceneHandle(), index, entry.lodMask);
        }
    }
}

void LODGroup::Register()
{
    LODGroupTable* table = g_LODGroupTable;
    if (table == nullptr || m_TableIndex != -1)
        return;
    if (m_Enabled)
    {
        // The index must be set first, since RefreshLODGroupEntry uses it to find the record.
        m_TableIndex = table->AddGroup(this);
        RefreshLODGroupEntry();
    }
    else
    {
        // Renderers of a disabled group still get their level bits, but with the dummy index,
        // whose mask stays 0.
        m_TableIndex = 0;
    }
    for (size_t i = 0; i < m_LODs.size() && i < size_t(LODGroupTable::kMaxLODs); ++i)
    {
        for (const LODRenderer& listed : m_LODs[i].renderers)
        {
            Renderer* renderer = listed.renderer.Resolve();
            if (renderer == nullptr)
                continue;
            LODGroup* owner = renderer->GetLODGroup();
            // The first group to register a renderer keeps it. It enters m_Registered once,
            // however many levels list it, so Unregister releases it once.
            if (owner == nullptr)
            {
                renderer->SetLODGroup(this);
                SetSceneLOD(renderer, m_TableIndex, 1u << i);
                m_Registered.push_back(renderer);
            }
            else if (owner == this)
            {
                // Listed in several levels: the entry gains this level's bit.
                uint32_t mask = 0;
                if (renderer->GetSceneHandle() != kInvalidSceneHandle && GetScene() != nullptr)
                    mask = GetScene()->GetEntry(renderer->GetSceneHandle()).lodMask;
                SetSceneLOD(renderer, m_TableIndex, mask | (1u << i));
            }
            else
            {
                char message[512];
                std::snprintf(message, sizeof(message),
                              "Renderer '%s' is registered with more than one LODGroup ('%s' and '%s').",
                              renderer->GetName(), GetName(), owner->GetName());
                LogMessage(message, 0, "Runtime/Camera/LODGroup", 0, kLogModeWarning,
                           renderer->GetInstanceID(), 0);
            }
        }
    }
}

void LODGroup::Unregister()
{
    if (m_TableIndex == -1)
        return;
    for (Renderer* renderer : m_Registered)
    {
        renderer->SetLODGroup(nullptr);
        // Index 0 with mask 0 means no group at all, unlike a disabled group, which keeps the
        // level bits.
        SetSceneLOD(renderer, 0, 0);
    }
    m_Registered.clear();
    // The dummy entry is shared and stays. The table may already be gone when a group is destroyed
    // late.
    if (m_TableIndex != 0 && g_LODGroupTable != nullptr)
        g_LODGroupTable->RemoveGroup(m_TableIndex);
    m_TableIndex = -1;
}

// Needs an entry of its own, so it does nothing for unregistered or disabled groups; Register
// calls it when they get one.
void LODGroup::RefreshLODGroupEntry()
{
    LODGroupTable* table = g_LODGroupTable;
    if (table == nullptr || m_TableIndex <= 0 || m_TableIndex >= table->GetGroupCount())
        return;
    LODGroupEntry& entry = table->GetEntry(m_TableIndex);
    float worldSize = m_Size;
    Transform* transform = GetTransformPtr();
    if (transform != nullptr)
    {
        entry.worldReferencePoint = transform->TransformPoint(m_LocalReferencePoint);
        const Vector3f scale = transform->GetWorldScaleLossy();
        // The largest axis counts, without its sign: size 2 at scale (1, -3, 2) gives a world size
        // of 6.
        worldSize = m_Size * std::max(std::fabs(scale.x), std::max(std::fabs(scale.y), std::fabs(scale.z)));
    }
    else
    {
        entry.worldReferencePoint = m_LocalReferencePoint;
    }
    const int count = std::min(int(m_LODs.size()), int(LODGroupTable::kMaxLODs));
    float largest = 0.0f;
    for (int i = 0; i < LODGroupTable::kMaxLODs; ++i)
    {
        // With a world size of 6, heights 0.6, 0.3 and 0.1 give distances 10, 20 and 60, and a
        // squared cull distance of 3600. Unused slots are 0.
        entry.distances[i] = i < count ? worldSize / m_LODs[size_t(i)].screenRelativeHeight : 0.0f;
        if (i < count)
            largest = std::max(largest, entry.distances[i]);
    }
    entry.lodCount = count;
    entry.cullDistanceSqr = largest * largest;
    entry.fadeDistance = 0.0f;
    if (m_ScreenRelativeTransitionHeight > 1e-5f && count > 0)
    {
        const float h0 = m_LODs[0].screenRelativeHeight;
        // The distance over which the height on screen falls from h0 by the transition height: for
        // world size 6, h0 0.6 and transition 0.1 it is 12 - 10 = 2. The same length then serves
        // every level.
        entry.fadeDistance = worldSize / (h0 - m_ScreenRelativeTransitionHeight) - worldSize / h0;
    }
}

void LODGroup::OnTransformChanged(int mask)
{
    if (m_TableIndex <= 0 || g_LODGroupTable == nullptr)
        return;
    // Level distances depend on scale, so a scale change rebuilds the whole entry. Moving or
    // turning affects just the reference point.
    if ((mask & kScaleChanged) != 0)
    {
        RefreshLODGroupEntry();
        return;
    }
    if (Transform* transform = GetTransformPtr())
        g_LODGroupTable->GetEntry(m_TableIndex).worldReferencePoint =
            transform->TransformPoint(m_LocalReferencePoint);
}

// Reads the group's own lists, not the scene, and compares instance IDs without resolving the
// references. A renderer listed in levels 0 and 2 gets mask 5; an empty slot, ID 0, never matches.
void LODGroup::LODMembership(const Renderer* renderer, int& index, uint32_t& mask) const
{
    index = m_TableIndex < 0 ? 0 : m_TableIndex;
    mask = 0;
    for (size_t i = 0; i < m_LODs.size() && i < size_t(LODGroupTable::kMaxLODs); ++i)
        for (const LODRenderer& listed : m_LODs[i].renderers)
            if (listed.renderer.GetInstanceID() != 0 &&
                listed.renderer.GetInstanceID() == renderer->GetInstanceID())
                mask |= 1u << i;
}

// m_Registered holds plain pointers that Unregister follows, so a renderer must be taken out
// before it is destroyed. Its own group pointer and scene entry are left alone. The order of the
// list has no meaning, so the last element fills the gap.
void LODGroup::RemoveRendererFromGroup(Renderer* renderer)
{
    auto it = std::find(m_Registered.begin(), m_Registered.end(), renderer);
    if (it == m_Registered.end())
        return;
    *it = m_Registered.back();
    m_Registered.pop_back();
}
