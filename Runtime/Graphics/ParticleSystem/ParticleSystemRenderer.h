// Draws the particle system on its game object, and that system's
// sub-emitters without a renderer of their own, as billboards or mesh
// copies. Like the particle system it is built but not in the engine's
// class list.
#pragma once

#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/ParticleSystem/ParticleArrays.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Utilities/dynamic_array.h"

class Mesh;
class ParticleSystem;
struct ParticleRenderParams;

class ParticleSystemRenderer : public Renderer
{
public:
    enum { kClassID = 199 };
    enum RenderMode
    {
        kBillboard = 0,
        kStretchedBillboard = 1,
        kHorizontalBillboard = 2,
        kVerticalBillboard = 3,
        kMesh = 4,
    };

    ParticleSystemRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~ParticleSystemRenderer() override;
    int GetClassID() const override { return kClassID; }
    // The engine's class list does not call this.
    static void RegisterClass();
    DECLARE_OBJECT_SERIALIZE(ParticleSystemRenderer)

    void AfterLoad(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Render(int subMeshIndex, const void* channels) override;
    float GetSortBias() const override { return m_SortingFudge; }
    void RefreshLocalBounds() override;
    void PerFrameRefresh() override;

    // The world box of the particles, from the system's frame; puts the
    // renderer on the update list.
    void SetParticleBounds(const AABB& worldBounds);
    const AABB& GetParticleBounds() const { return m_ParticleBounds; }
    // The mesh of mode 4 and its indices, kept only for a mesh of one sub-mesh.
    void UpdateMeshCache();
    void SetMesh(Mesh* mesh);
    const Mesh* GetCachedMesh() const { return m_CachedMesh; }
    const dynamic_array<uint16_t>& GetCachedIndices() const { return m_Indices; }

    int32_t m_RenderMode;
    int32_t m_SortMode;
    float m_MaxParticleSize;
    float m_CameraVelocityScale;
    float m_VelocityScale;
    float m_LengthScale;
    float m_SortingFudge;
    PPtr<Mesh> m_Mesh;

private:
    void ResetFields();
    Mesh* m_CachedMesh = nullptr;
    dynamic_array<uint16_t> m_Indices;
    AABB m_ParticleBounds;
};

namespace ParticleDrawing
{
// Draws system's particles, then each distinct sub-emitter without its own
// renderer (force draws system even when it has one).
void DrawSystemAndSubEmitters(ParticleSystem& system, const ParticleRenderParams& params, const void* channels,
                              bool force);
uint32_t CountRenderedParticles(ParticleSystem& system, bool force);
// Copies the particles of that walk into out from atIndex on; returns the
// next free index.
uint32_t CopyRenderedParticles(ParticleSystem& system, bool force, ParticleArrays& out, uint32_t atIndex);
// The system's own renderer, or null.
ParticleSystemRenderer* FindRenderer(ParticleSystem& system);
} // namespace ParticleDrawing
