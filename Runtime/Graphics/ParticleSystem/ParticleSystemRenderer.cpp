/*
 * Draws a particle system together with its sub-emitters. Render looks up the system on the same
 * game object, fills a ParticleRenderParams from its own settings and the system's run state, and
 * then draws system by system or, for sort mode 1 when sub-emitters add particles, from one merged
 * and sorted array. Drawing, counting and copying go through the same recursive walk, so they
 * agree on which systems take part. Mesh mode uses a cached mesh and index list that
 * UpdateMeshCache has to rebuild whenever m_Mesh changes.
 */
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemDraw.h"
#include "Runtime/Graphics/ParticleSystem/ParticleRendererLink.h"
#include "Runtime/Math/Quaternion.h"

#include <cmath>
#include <vector>

ParticleSystemRenderer::ParticleSystemRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(label, mode, 4), m_Indices(kMemParticles)
{
    // The serialized fields have no initializers in the class, so without this call they would
    // hold indeterminate values until loaded.
    ResetFields();
}

ParticleSystemRenderer::~ParticleSystemRenderer()
{
    m_Indices.clear_dealloc();
}

void ParticleSystemRenderer::RegisterClass()
{
    if (!Object::IsClassRegistered(kClassID))
        Object::RegisterClass(kClassID, Renderer::kClassID, "ParticleSystemRenderer", sizeof(ParticleSystemRenderer),
                              ProduceObject<ParticleSystemRenderer>, false);
}

template <class TransferFunction>
void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    Renderer::Transfer(transfer);
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_LengthScale, "m_LengthScale");
    transfer.Transfer(m_SortingFudge, "m_SortingFudge");
    transfer.Transfer(m_SortMode, "m_SortMode");
    transfer.Transfer(m_Mesh, "m_Mesh");
}

IMPLEMENT_OBJECT_SERIALIZE(ParticleSystemRenderer)

void ParticleSystemRenderer::ResetFields()
{
    m_RenderMode = kBillboard;
    m_SortMode = 0;
    m_MaxParticleSize = 0.5f;
    m_CameraVelocityScale = 0.0f;
    m_VelocityScale = 0.0f;
    m_LengthScale = 2.0f;
    m_SortingFudge = 0.0f;
    m_Mesh = PPtr<Mesh>();
    m_ParticleBounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
}

void ParticleSystemRenderer::Reset()
{
    Renderer::Reset();
    ResetFields();
}

// The cached mesh and its indices are not transferred, so they are rebuilt here once m_Mesh has
// been read.
void ParticleSystemRenderer::AfterLoad(int mode)
{
    Renderer::AfterLoad(mode);
    UpdateMeshCache();
}

void ParticleSystemRenderer::CheckConsistency()
{
    Renderer::CheckConsistency();
    // A negative size becomes 0. NaN does too, because fmax returns the operand that is a number.
    m_MaxParticleSize = std::fmax(m_MaxParticleSize, 0.0f);
}

void ParticleSystemRenderer::SetMesh(Mesh* mesh)
{
    m_Mesh = PPtr<Mesh>(mesh);
    UpdateMeshCache();
}

// Clears the cache before resolving, so a null mesh or one that cannot be turned into a triangle
// list leaves neither pointer nor indices behind. A non-null m_CachedMesh therefore means that
// m_Indices was built from that mesh.
void ParticleSystemRenderer::UpdateMeshCache()
{
    m_CachedMesh = nullptr;
    m_Indices.clear();
    Mesh* mesh = m_Mesh.Resolve();
    if (mesh == nullptr)
        return;
    if (BuildParticleMeshIndices(*mesh, m_Indices))
        m_CachedMesh = mesh;
    else
        m_Indices.clear();
}

void ParticleSystemRenderer::SetParticleBounds(const AABB& worldBounds)
{
    m_ParticleBounds = worldBounds;
    UpdateManagerState(true);
}

void ParticleSystemRenderer::RefreshLocalBounds()
{
    // The stored world box moved back by the transform's position and
    // rotation: the centre by the inverse transform, the extents by the
    // absolute rotation.
    const Matrix4x4f toLocal = GetWorldToLocalNoScale(*this);
    const Vector3f centre = toLocal.MultiplyPoint3(m_ParticleBounds.m_Center);
    const Vector3f& e = m_ParticleBounds.m_Extent;
    Vector3f extent;
    // Absolute values keep the box from shrinking or turning negative under rotation. For a
    // quarter turn about z with rows (0, 1, 0), (-1, 0, 0), (0, 0, 1), extents (3, 1, 2) become
    // (1, 3, 2); with signs kept, y would be -3.
    for (int r = 0; r < 3; ++r)
        extent[r] = std::fabs(toLocal.Get(r, 0)) * e.x + std::fabs(toLocal.Get(r, 1)) * e.y +
                    std::fabs(toLocal.Get(r, 2)) * e.z;
    m_CachedGeometry.localAABB = AABB(centre, extent);
}

// With a system present the renderer is marked as having content and its bounds as changed each
// frame, since the particles move. Without one it withdraws the manager state that
// SetParticleBounds turned on.
void ParticleSystemRenderer::PerFrameRefresh()
{
    GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->QueryComponentExactClass(ParticleSystem::kClassID) != nullptr)
    {
        SetHasContent(true);
        BoundsChanged();
    }
    else
    {
        UpdateManagerState(false);
    }
    Renderer::PerFrameRefresh();
}

void ParticleSystemRenderer::Render(int subMeshIndex, const void* channelsPointer)
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || channelsPointer == nullptr)
        return;
    // The lookup matches the exact class, which is what makes the static_cast valid.
    auto* system = static_cast<ParticleSystem*>(go->QueryComponentExactClass(ParticleSystem::kClassID));
    if (system == nullptr || system->particles.Count() == 0)
        return;
    // Has to come before the merge below, which copies hasRotationAxes from this system.
    if (m_RenderMode == kMesh)
        system->EnableRotationAxes(true);

    ParticleRenderParams params;
    FillViewAndCameraParams(params);
    // Particles simulated in world space need no transform and keep the identity set by default.
    if (system->settings.simulateInLocalSpace)
        params.particleToWorld = system->state.localToWorld;
    params.renderMode = m_RenderMode;
    params.mesh = m_CachedMesh;
    params.meshIndices = m_Indices.empty() ? nullptr : m_Indices.begin();
    params.meshIndexCount = m_Indices.size();
    params.tilesX = system->state.tilesX;
    params.tilesY = system->state.tilesY;
    params.maxParticleSize = m_MaxParticleSize;
    params.cameraVelocityScale = m_CameraVelocityScale;
    params.lengthScale = m_LengthScale;
    params.velocityScale = m_VelocityScale;
    const VertexChannelBindings& channels = *static_cast<const VertexChannelBindings*>(channelsPointer);

    if (m_SortMode == 1)
    {
        // View times particle-to-world takes a stored particle position straight to view space,
        // where the sort can compare depths.
        Matrix4x4f depth = params.view;
        depth *= params.particleToWorld;
        const uint32_t total = ParticleDrawing::CountRenderedParticles(*system, true);
        // Sorting each system separately would not order particles of different systems against
        // each other, so they are merged as soon as a sub-emitter contributes any. With 100 own
        // particles and 50 from sub-emitters, total is 150 and this branch runs; with 100 alone,
        // the system's arrays are sorted in place.
        if (total > system->particles.Count())
        {
            ParticleArrays combined;
            combined.hasRotationAxes = system->particles.hasRotationAxes;
            std::vector<uint8_t> block(size_t(ParticleArrays::kMaxBytesPerParticle) * total);
            // The arrays point into block, which must stay alive and unresized until DrawParticles
            // returns. The flag for rotation axes is set before the mapping.
            combined.MapOnto(block.data(), total);
            ParticleDrawing::CopyRenderedParticles(*system, true, combined, 0);
            ParticleSystem::SortParticles(depth, combined, 1);
            DrawParticles(*system, params, combined, channels);
            return;
        }
        ParticleSystem::SortParticles(depth, system->particles, 1);
    }
    // Force is needed because this system has a renderer, namely this one, and the walk would
    // otherwise stop at once.
    ParticleDrawing::DrawSystemAndSubEmitters(*system, params, channelsPointer, true);
}

// Returns false and leaves both outputs untouched when the system has no renderer, so the caller
// must supply its own defaults.
bool GetParticleRendererModes(ParticleSystem& system, int& sortMode, int& renderMode)
{
    ParticleSystemRenderer* renderer = ParticleDrawing::FindRenderer(system);
    if (renderer == nullptr)
        return false;
    sortMode = renderer->m_SortMode;
    renderMode = renderer->m_RenderMode;
    return true;
}

bool HasOwnParticleRenderer(ParticleSystem& system)
{
    return ParticleDrawing::FindRenderer(system) != nullptr;
}

void SetParticleRendererBounds(ParticleSystem& system, const AABB& worldBounds)
{
    if (ParticleSystemRenderer* renderer = ParticleDrawing::FindRenderer(system))
        renderer->SetParticleBounds(worldBounds);
}

namespace ParticleDrawing
{
ParticleSystemRenderer* FindRenderer(ParticleSystem& system)
{
    GameObject* go = system.GetGameObjectPtr();
    return go != nullptr ? static_cast<ParticleSystemRenderer*>(
                               go->QueryComponentExactClass(ParticleSystemRenderer::kClassID))
                         : nullptr;
}

namespace
{
// Visits a system before its sub-emitters. Force applies to the root alone: a sub-emitter with its
// own renderer is skipped along with everything below it. Depths 0 to 8 are visited, nine levels
// at most. Duplicates are removed among one system's three slots, not across the whole tree.
template <class Visit>
void Walk(ParticleSystem& system, bool force, int depth, Visit&& visit)
{
    // Sub-emitter chains are short; the depth bound ends a cycle of systems.
    if (depth > 8 || (!force && FindRenderer(system) != nullptr))
        return;
    visit(system);
    ParticleSystem* emitters[3];
    system.subEmitters.GetEmitters(emitters);
    SubEmitterModule::RemoveDuplicates(emitters);
    for (ParticleSystem* emitter : emitters)
        if (emitter != nullptr)
            Walk(*emitter, false, depth + 1, visit);
}
} // namespace

void DrawSystemAndSubEmitters(ParticleSystem& system, const ParticleRenderParams& params, const void* channels,
                              bool force)
{
    const VertexChannelBindings& bindings = *static_cast<const VertexChannelBindings*>(channels);
    Walk(system, force, 0, [&](ParticleSystem& s) { DrawParticles(s, params, s.particles, bindings); });
}

uint32_t CountRenderedParticles(ParticleSystem& system, bool force)
{
    uint32_t total = 0;
    Walk(system, force, 0, [&](ParticleSystem& s) { total += s.particles.Count(); });
    return total;
}

// Out must have room for atIndex plus the result of CountRenderedParticles with the same force
// value. Systems of 100, 30 and 20 particles copied from index 0 land at 0, 100 and 130, and 150
// is returned.
uint32_t CopyRenderedParticles(ParticleSystem& system, bool force, ParticleArrays& out, uint32_t atIndex)
{
    Walk(system, force, 0, [&](ParticleSystem& s) {
        out.CopyFrom(s.particles, atIndex);
        atIndex += s.particles.Count();
    });
    return atIndex;
}
} // namespace ParticleDrawing
