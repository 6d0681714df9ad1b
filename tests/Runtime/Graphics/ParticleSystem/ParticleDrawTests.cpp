/*
 * Draws particles into a recording graphics device and checks the chunks, draw calls and vertices
 * that come out. The fixture starts the engine's class system and job scheduler, installs the
 * device and creates one particle system, whose arrays the tests fill directly instead of
 * simulating. Vertices written through the jobs are compared with a direct call of the same
 * builder. The free functions at the end lend a shared recording device to other test units.
 */
#include "tests/support/gfx/RecordingGfxDevice.h"

#include "Classes/RegisterAllClasses.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemDraw.h"
#include "Runtime/Threads/JobScheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Owns the recording device as a member, so the global device pointer is valid only between SetUp
// and TearDown.
class ParticleDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Object::CleanupAllClasses();
        RegisterAllClasses();
        // Added by hand after the engine's own list and before InitializeAllClasses, so the class
        // takes part in initialization and can be produced below.
        RegisterClassCallbacks(ParticleSystem::kClassID, ParticleSystem::RegisterClass, nullptr, nullptr);
        Object::InitializeAllClasses();
        InitializeEngineMessages();
        Object::CallInitializeClassCallbacks();
        BuildEngineMessageTables();
        RegisterDefaultTagsAndLayers();
        CreateJobScheduler();
        SetGfxDevice(&device);
        GameObject* go = CreateGameObject("ps", "Transform", nullptr);
        system = static_cast<ParticleSystem*>(
            ProduceComponentAndAttach(*go, ParticleSystem::kClassID, nullptr, nullptr));
    }
    void TearDown() override
    {
        // Detached first, since the device dies with the fixture and the global pointer would
        // outlive it.
        SetGfxDevice(nullptr);
        std::vector<Object*> objects;
        // The pointers are gathered before any deletion, so the search is not running while
        // objects disappear. Objects have to go before their classes are cleaned up.
        Object::FindAllDerivedObjectPointers(GameObject::kClassID, objects);
        for (Object* object : objects)
            DeleteGameObjectAndComponents(*static_cast<GameObject*>(object));
        GameObject::ClearActiveLists();
        Object::CleanupAllClasses();
        DestroyJobScheduler();
    }

    // Varies position, rotation, size and colour by index, so that a particle written to the wrong
    // place shows up in a byte comparison. Particle 57, for example, sits at (7, 0.1, -6).
    void Fill(uint32_t n)
    {
        ParticleArrays& p = system->particles;
        p.Resize(n);
        for (uint32_t i = 0; i < n; ++i)
        {
            p.position[i] = Vector3f(float(i % 50), float(i / 50) * 0.1f, -5.0f - float(i % 7));
            p.velocity[i] = Vector3f(0, 1, 0);
            p.moduleVelocity[i] = Vector3f(0, 0, 0);
            p.rotation[i] = 0.01f * float(i);
            p.spinSpeed[i] = 0.0f;
            p.size[i] = 0.5f + 0.001f * float(i % 100);
            p.color[i] = ColorRGBA(uint8_t(i), 255, 0, 255);
            p.randomValue[i] = 0.5f;
            p.lifetime[i] = p.initialLifetime[i] = 1.0f;
        }
    }

    RecordingGfxDevice device;
    ParticleSystem* system = nullptr;
};
} // namespace

TEST_F(ParticleDrawTest, BillboardChunksJobsAndTheirVertices)
{
    Fill(6000);
    ParticleRenderParams params;
    params.viewWidth = 100.0f;
    VertexChannelBindings channels;
    DrawParticles(*system, params, system->particles, channels);

    const std::vector<RecordedChunk>& chunks = device.GetRecordingDynamicVBO()->Chunks();
    ASSERT_EQ(chunks.size(), 2u);
    // Four vertices of 52 bytes per particle; 6000 particles split into 5333 and the remaining
    // 667.
    EXPECT_EQ(chunks[0].vertices.size(), 4u * 5333u * 52u);
    EXPECT_EQ(chunks[1].vertices.size(), 4u * 667u * 52u);
    EXPECT_EQ(chunks[0].channelMask, 47u);
    EXPECT_EQ(chunks[0].stride, 52u);
    // Channel mask, vertex count, index count and primitive mode: 4 x 5333 = 21332 vertices and no
    // indices.
    EXPECT_EQ(device.CountCalls("GetChunk(47, 21332, 0, 2)"), 1);

    const dynamic_array<ParticleRange> first = SplitBillboardJobs(5333);
    ASSERT_EQ(first.size(), 6u);
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(first[j].count, 1024u);
    // Five full jobs cover 5 x 1024 = 5120 particles and the sixth takes the 213 left over.
    EXPECT_EQ(first[5].first, 5120u);
    EXPECT_EQ(first[5].count, 213u);
    EXPECT_TRUE(SplitBillboardJobs(667).empty()) << "built inline";
    EXPECT_TRUE(SplitBillboardJobs(1535).empty());
    // The smallest count that is split: 1024 + 512.
    EXPECT_EQ(SplitBillboardJobs(1536).size(), 2u);

    // The jobs wrote the same vertices as one inline pass.
    ParticleRenderData data;
    system->PrepareRenderData(data);
    std::vector<ParticleVertex> inline_(4 * 6000);
    BuildBillboardVertices(params, system->particles, data, 0, 6000, inline_.data());
    // A byte comparison without tolerance, so even a rounding difference between the two paths
    // fails.
    EXPECT_EQ(std::memcmp(chunks[0].vertices.data(), inline_.data(), chunks[0].vertices.size()), 0);
    // The second chunk starts at particle 5333, which is vertex 4 x 5333 of the single pass.
    EXPECT_EQ(std::memcmp(chunks[1].vertices.data(), inline_.data() + 4 * 5333, chunks[1].vertices.size()), 0);
}

TEST_F(ParticleDrawTest, SizeCapSheetFramesAndMeshChunkSizes)
{
    // A huge particle 10 units away, near plane 1, view 2 wide at the near
    // plane (20 wide at the particle): at most half of that.
    Fill(1);
    system->particles.size[0] = 1000.0f;
    system->particles.rotation[0] = 0.0f;
    system->particles.position[0] = Vector3f(0, 0, -10);
    ParticleRenderParams params;
    params.viewWidth = 2.0f;
    params.nearClip = 1.0f;
    params.maxParticleSize = 0.5f;
    ParticleRenderData data;
    system->PrepareRenderData(data);
    ParticleVertex quad[4];
    BuildBillboardVertices(params, system->particles, data, 0, 1, quad);
    // The view is 2 x 10 / 1 = 20 wide at the particle, and half of it is 10, far below the size
    // of 1000. Corners 0 and 1 span the width, 0 and 3 the height.
    EXPECT_NEAR(quad[1].position.x - quad[0].position.x, 10.0f, 1e-4f);
    EXPECT_NEAR(quad[0].position.y - quad[3].position.y, 10.0f, 1e-4f);
    EXPECT_EQ(quad[0].position.z, -10.0f);

    // 0.5 of 8 tiles is tile 4: column 0 of the second row. Rows count from the top while t0 is
    // measured from the bottom, so t0 is 1 - 2/2 = 0. The next tile is column 1, hence 0.25.
    const SheetTile tile = ComputeSheetTile(4, 2, 0.5f);
    EXPECT_EQ(tile.u0, 0.0f);
    EXPECT_EQ(tile.t0, 0.0f);
    EXPECT_EQ(tile.blend, 0.0f);
    EXPECT_EQ(tile.nextU0, 0.25f);
    const SheetTile mid = ComputeSheetTile(4, 4, 0.625f); // sheet position 10
    // Tile 10 of a 4 x 4 sheet is column 2, row 2: u0 = 2/4 and t0 = 1 - 3/4.
    EXPECT_EQ(mid.u0, 0.5f);
    EXPECT_EQ(mid.t0, 0.25f);

    struct Case
    {
        // The index-bound rows follow 32000 / indices, rounded down, less one: 32000 / 36 gives
        // 888, so 887. Too many vertices also give 0, as does an empty mesh, whose counts cannot
        // serve as divisors.
        uint32_t vertices, indices, perChunk;
    } cases[] = {{12, 36, 887}, {4, 6, 5332}, {40000, 36, 0}, {100, 16001, 0}, {100, 16000, 1}, {0, 3, 0}, {3, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(MeshParticlesPerChunk(c.vertices, c.indices), c.perChunk) << c.vertices << " " << c.indices;

    // Mode 4 without a mesh draws nothing.
    params.renderMode = 4;
    DrawParticles(*system, params, system->particles, VertexChannelBindings());
    // The argument is a prefix, so this counts chunk requests of any size; the direct builder call
    // above made none.
    EXPECT_EQ(device.CountCalls("GetChunk("), 0);
}

// For the renderer's tests, whose unit cannot include the device's headers
// beside the transform's.
RecordingGfxDevice* s_SharedDevice = nullptr;
// One pointer holds the device, so each install has to be paired with RemoveRecordingDevice before
// the next.
void InstallRecordingDevice()
{
    s_SharedDevice = new RecordingGfxDevice();
    SetGfxDevice(s_SharedDevice);
}
// Clears the global pointer before deleting, so it never refers to a freed device.
void RemoveRecordingDevice()
{
    SetGfxDevice(nullptr);
    delete s_SharedDevice;
    s_SharedDevice = nullptr;
}
// Needs an installed device, as the pointer is used without a check. Counts accumulate from the
// installation onwards.
int CountRecordedCalls(const char* prefix)
{
    return s_SharedDevice->CountCalls(prefix);
}
