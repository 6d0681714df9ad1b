/*
 * Drives a ParticleSystemRenderer attached beside a particle system and checks its defaults, its
 * cached mesh and the chunks it requests. The fixture starts the engine classes and job scheduler
 * and installs a recording device through three functions defined in another test unit. Tests fill
 * the particle arrays by hand, call Render and look for recorded calls by their text. Recorded
 * counts add up over a test, so a later expectation includes the draws before it.
 */
#include "Classes/RegisterAllClasses.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Threads/JobScheduler.h"

#include <gtest/gtest.h>

#include <vector>

// Declared outside the unnamed namespace, since inside it they would have internal linkage and not
// match the definitions in ParticleDrawTests.cpp. The signatures have to be kept the same in both
// places.
void InstallRecordingDevice();
void RemoveRecordingDevice();
int CountRecordedCalls(const char* prefix);

namespace
{
// Holds no device itself; every test gets a fresh recording through the install and remove pair.
class ParticleRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Object::CleanupAllClasses();
        RegisterAllClasses();
        RegisterClassCallbacks(ParticleSystem::kClassID, ParticleSystem::RegisterClass, nullptr, nullptr);
        // The renderer class is registered by hand like the system's, before InitializeAllClasses,
        // so that the tests can produce it as a component.
        RegisterClassCallbacks(ParticleSystemRenderer::kClassID, ParticleSystemRenderer::RegisterClass, nullptr,
                               nullptr);
        Object::InitializeAllClasses();
        InitializeEngineMessages();
        Object::CallInitializeClassCallbacks();
        BuildEngineMessageTables();
        RegisterDefaultTagsAndLayers();
        CreateJobScheduler();
        InstallRecordingDevice();
        GameObject* go = CreateGameObject("ps", "Transform", nullptr);
        system = static_cast<ParticleSystem*>(
            ProduceComponentAndAttach(*go, ParticleSystem::kClassID, nullptr, nullptr));
        // With emission off, the particle counts and therefore the expected chunk sizes depend on
        // Fill alone.
        system->emission.enabled = false;
    }
    void TearDown() override
    {
        // The device goes first and the scheduler last, with the objects and then their classes
        // removed in between.
        RemoveRecordingDevice();
        std::vector<Object*> objects;
        Object::FindAllDerivedObjectPointers(GameObject::kClassID, objects);
        for (Object* object : objects)
            DeleteGameObjectAndComponents(*static_cast<GameObject*>(object));
        GameObject::ClearActiveLists();
        Object::CleanupAllClasses();
        DestroyJobScheduler();
    }
    // Puts identical resting particles one unit apart along X. A life of 10 s keeps them alive
    // through the short frame that one test runs.
    void Fill(uint32_t n)
    {
        ParticleArrays& p = system->particles;
        p.Resize(n);
        for (uint32_t i = 0; i < n; ++i)
        {
            p.position[i] = Vector3f(float(i), 0.0f, -5.0f);
            p.velocity[i] = p.moduleVelocity[i] = Vector3f(0, 0, 0);
            p.rotation[i] = p.spinSpeed[i] = 0.0f;
            p.size[i] = 1.0f;
            p.color[i] = ColorRGBA(255, 255, 255, 255);
            p.randomValue[i] = 0.5f;
            p.lifetime[i] = p.initialLifetime[i] = 10.0f;
        }
    }
    ParticleSystem* system = nullptr;
};
} // namespace

TEST_F(ParticleRendererTest, RendererDefaultsBoundsAndDrawing)
{
    GameObject& go = system->GetGameObject();
    auto* renderer = static_cast<ParticleSystemRenderer*>(
        ProduceComponentAndAttach(go, ParticleSystemRenderer::kClassID, nullptr, nullptr));
    ASSERT_NE(renderer, nullptr);
    renderer->Reset();
    EXPECT_EQ(renderer->m_RenderMode, 0);
    EXPECT_EQ(renderer->m_SortMode, 0);
    EXPECT_EQ(renderer->m_MaxParticleSize, 0.5f);
    EXPECT_EQ(renderer->m_LengthScale, 2.0f);
    EXPECT_EQ(renderer->GetSortBias(), 0.0f);
    // A negative size cap is raised to 0 by CheckConsistency, not replaced by the default.
    renderer->m_MaxParticleSize = -1.0f;
    renderer->CheckConsistency();
    EXPECT_EQ(renderer->m_MaxParticleSize, 0.0f);
    // Restored so that the drawing below does not run with a cap of zero.
    renderer->m_MaxParticleSize = 0.5f;

    // The system's frame hands its box to the renderer, and its sort mode back.
    renderer->m_SortMode = 3;
    system->Play();
    Fill(3);
    // One full frame: the simulation computes the box, then finishing the frame exchanges box and
    // sort mode with the renderer.
    ParticleSystem::UpdateAllWithDeltaTime(0.02f);
    EXPECT_EQ(system->state.sortMode, 3);
    const AABB& bounds = renderer->GetParticleBounds();
    // Compared with the system's own box instead of fixed numbers, so this checks the hand-over
    // and not the bounds formula.
    EXPECT_TRUE(CompareApproximately(bounds.GetMin(), system->state.boundsMin));
    EXPECT_TRUE(CompareApproximately(bounds.GetMax(), system->state.boundsMax));

    // Mode 4 turns the rotation axes on; without a mesh nothing is drawn.
    renderer->m_RenderMode = 4;
    VertexChannelBindings channels;
    renderer->Render(0, &channels);
    EXPECT_TRUE(system->particles.hasRotationAxes);
    EXPECT_EQ(CountRecordedCalls("GetChunk("), 0);
    renderer->m_RenderMode = 0;
    renderer->Render(0, &channels);
    // Three billboards of 4 vertices make 12, without indices. Mode 4 requested no chunk before,
    // so this is the first.
    EXPECT_EQ(CountRecordedCalls("GetChunk(47, 12, 0, 2)"), 1);
}

TEST_F(ParticleRendererTest, MeshModeNeedsOneSubMeshAndUnrollsStrips)
{
    // Produced without a game object, so TearDown's search for game objects does not find it and
    // the test destroys it at the end.
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    const Vector3f quad[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)};
    ASSERT_TRUE(mesh->SetVertices(quad, 4));
    // The strip holds triangles from corners 0, 1, 3 and 1, 3, 2. As a list they need 6 indices
    // instead of 4.
    const uint16_t strip[4] = {0, 1, 3, 2};
    ASSERT_TRUE(mesh->SetIndices(strip, 4, 0, Mesh::kIndicesSource16Bit | Mesh::kIndicesTriangleStrip));

    auto* renderer = static_cast<ParticleSystemRenderer*>(
        ProduceComponentAndAttach(system->GetGameObject(), ParticleSystemRenderer::kClassID, nullptr, nullptr));
    renderer->m_RenderMode = ParticleSystemRenderer::kMesh;
    renderer->SetMesh(mesh);
    // SetMesh alone has to fill the cache; UpdateMeshCache is not called until the mesh itself
    // changes.
    ASSERT_EQ(renderer->GetCachedMesh(), mesh);
    EXPECT_EQ(renderer->GetCachedIndices().size(), 6u) << "two strip triangles as a list";

    Fill(2);
    VertexChannelBindings channels;
    renderer->Render(0, &channels);
    // Two copies of 4 vertices and 6 indices, drawn as 4 triangles; no UVs draw at (0, 0).
    EXPECT_EQ(CountRecordedCalls("GetChunk(47, 8, 12, 0)"), 1);
    // The release reports the used amounts, which match the request: 2 x 4 vertices and 2 x 6
    // indices.
    EXPECT_EQ(CountRecordedCalls("ReleaseChunk(8, 12)"), 1);

    mesh->SetSubMeshCount(2);
    const uint16_t tri[3] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetIndices(tri, 3, 1, Mesh::kIndicesSource16Bit));
    // The mesh was edited behind the renderer, so the cache is rebuilt explicitly. Two sub-meshes
    // leave both the cached mesh and its indices empty.
    renderer->UpdateMeshCache();
    EXPECT_EQ(renderer->GetCachedMesh(), nullptr);
    EXPECT_TRUE(renderer->GetCachedIndices().empty());
    renderer->Render(0, &channels);
    // Still the one request from the first Render; the second added none.
    EXPECT_EQ(CountRecordedCalls("GetChunk("), 1) << "a mesh with two sub-meshes is not drawn";
    DestroyObjectImmediate(mesh);
}

TEST_F(ParticleRendererTest, DepthSortDrawsSubEmittersInOneSet)
{
    GameObject* other = CreateGameObject("child", "Transform", nullptr);
    auto* child = static_cast<ParticleSystem*>(
        ProduceComponentAndAttach(*other, ParticleSystem::kClassID, nullptr, nullptr));
    child->particles.Resize(3);
    for (uint32_t i = 0; i < 3; ++i)
    {
        // The child's particles lie at depths -20 to -18, well behind the parent's at -5.
        child->particles.position[i] = Vector3f(0, 0, -20.0f + float(i));
        child->particles.velocity[i] = child->particles.moduleVelocity[i] = Vector3f(0, 0, 0);
        child->particles.rotation[i] = child->particles.spinSpeed[i] = 0.0f;
        child->particles.size[i] = 1.0f;
        child->particles.color[i] = ColorRGBA(1, 2, 3, 4);
        child->particles.randomValue[i] = 0.5f;
        child->particles.lifetime[i] = child->particles.initialLifetime[i] = 1.0f;
    }
    system->subEmitters.enabled = true;
    // The same child fills two slots. If it were visited per slot, the unsorted pass would request
    // its 12 vertices twice and the sorted set would hold 8 particles instead of 5.
    system->subEmitters.emitters[SubEmission::kDeath] = child;
    system->subEmitters.emitters[SubEmission::kCollision] = child; // visited once
    Fill(2);
    auto* renderer = static_cast<ParticleSystemRenderer*>(
        ProduceComponentAndAttach(system->GetGameObject(), ParticleSystemRenderer::kClassID, nullptr, nullptr));
    VertexChannelBindings channels;

    renderer->m_SortMode = 0;
    renderer->Render(0, &channels);
    // Without depth sorting each system draws by itself: 2 x 4 vertices for the parent and 3 x 4
    // for the child.
    EXPECT_EQ(CountRecordedCalls("GetChunk(47, 8, 0, 2)"), 1);
    EXPECT_EQ(CountRecordedCalls("GetChunk(47, 12, 0, 2)"), 1);

    renderer->m_SortMode = 1;
    renderer->Render(0, &channels);
    // Sorting by depth needs all particles in one set, as separate draws could not interleave
    // them: (2 + 3) x 4 = 20 vertices.
    EXPECT_EQ(CountRecordedCalls("GetChunk(47, 20, 0, 2)"), 1) << "one depth-sorted set of five";
    // Merging must not move particles between systems; both keep their own counts afterwards.
    EXPECT_EQ(system->particles.Count(), 2u);
    EXPECT_EQ(child->particles.Count(), 3u);
}
