// Static and dynamic batching, the skinning list and the batch queue on the
// recording device, with made-up meshes: index joining, world-space vertices
// in the dynamic chunk, the statistics, and the refusals (no chunk, a full
// static scratch, a mesh larger than its chunk).
#include "tests/support/gfx/RecordingGfxDevice.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/GfxDevice/BatchRendering.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// File-wide because the callback gets no user pointer. Tests search it for part of a message.
std::string s_Log;
void RecordLog(const char* message, const char*, int)
{
    s_Log += message;
    s_Log += "\n";
}

// The recording device, with texture-coordinate generation that can be
// switched on.
class BatchDevice : public RecordingGfxDevice
{
public:
    bool AnyTexGenNeedsPosition(int) const override { return texGenNeedsPosition; }
    // Off by default, since a true answer makes the batch queue draw at once instead of queueing.
    bool texGenNeedsPosition = false;
};

// A vertex buffer that keeps what DrawWithIndices is given.
class IndexRecordingVBO : public VBO
{
public:
    void Draw(const VertexChannelBindings&, uint32_t, uint32_t, int, uint32_t, uint32_t, uint32_t, uint32_t,
              uint32_t) override
    {
    }
    void DrawWithIndices(const VertexChannelBindings&, const uint16_t* indices, uint32_t indexCount,
                         int topology, uint32_t triangleCount, uint32_t rangeBegin, uint32_t rangeEnd,
                         uint32_t vertexCount, uint32_t missingChannels, uint32_t channelMask) override
    {
        // The indices are copied because the pointer leads into the device's scratch, which the
        // next batch overwrites.
        drawn.assign(indices, indices + indexCount);
        this->topology = topology;
        this->triangleCount = triangleCount;
        range[0] = rangeBegin;
        range[1] = rangeEnd;
        this->vertexCount = vertexCount;
        this->missingChannels = missingChannels;
        this->channelMask = channelMask;
        ++draws;
    }
    void UpdateVertexData(const VertexBufferData&) override {}
    void UpdateIndexData(const IndexBufferData&) override {}
    bool IsVertexBufferLost(uint32_t) const override { return false; }

    std::vector<uint16_t> drawn;
    // No drawing passes -1, so it shows that nothing was drawn yet; 0 is a triangle list and 1 a
    // strip in the checks below.
    int topology = -1;
    uint32_t triangleCount = 0, range[2] = {0, 0}, vertexCount = 0, missingChannels = 0, channelMask = 0;
    int draws = 0;
};

// Logs each draw as name:submesh@x, where x is the world matrix translation at that moment, so
// "a:0@1" is submesh 0 of a, drawn at x = 1. The log is held by reference and must outlive the
// renderer.
class TestRenderer : public BaseRenderer
{
public:
    explicit TestRenderer(uint8_t type, std::vector<std::string>& log, const char* name)
        : BaseRenderer(type), m_Log(log), m_Name(name)
    {
    }
    void Render(int subMeshIndex, const void*) override
    {
        // Read from the current device and not from an argument, so the entry also proves that the
        // queue set the matrix before calling Render. Element 12 is row 0, column 3 in
        // column-major order; the cast to int suits the whole-number translations used in the
        // tests.
        const float* world = GetGfxDevice().GetWorldMatrix();
        m_Log.push_back(m_Name + ":" + std::to_string(subMeshIndex) + "@" + std::to_string(int(world[12])));
    }
    void RefreshGeometry() override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 1; }
    int GetMaterialInstanceID(int) const override { return 0; }

private:
    std::vector<std::string>& m_Log;
    std::string m_Name;
};

Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m(Matrix4x4f::kIdentity);
    m.Get(0, 3) = x;
    m.Get(1, 3) = y;
    m.Get(2, 3) = z;
    return m;
}

class BatchingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetDeviceCaps().ResetToDefaults();
        // The device is also made the global one, because the renderers reach it through
        // GetGfxDevice.
        SetGfxDevice(&device);
        s_Log.clear();
        SetLogCallback(RecordLog, false);
    }
    void TearDown() override
    {
        SetLogCallback(nullptr, false);
        // The device is a member and dies after TearDown, so the global pointer has to let go of
        // it first.
        SetGfxDevice(nullptr);
        GetDeviceCaps().ResetToDefaults();
    }
    BatchDevice device;
    VertexChannelBindings channels;
};
} // namespace

TEST(PrimitiveCountTest, StripsAndLists)
{
    struct Case
    {
        int count;
        bool strip;
        int triangles;
    };
    // A strip of n indices gives n - 2 triangles, so 10 gives 8, and fewer than 3 gives none. A
    // list gives n / 3 rounded down, so 7 gives 2.
    for (const Case& c : {Case{10, true, 8}, Case{12, false, 4}, Case{3, true, 1}, Case{2, true, 0},
                          Case{0, false, 0}, Case{7, false, 2}})
        EXPECT_EQ(PrimitiveCount(c.count, c.strip), c.triangles) << c.count << " " << c.strip;
    // 0xC000 is 49152, the scratch size that the refusal test fills to the last index.
    EXPECT_EQ(GetStaticBatchIndexLimit(), 0xC000);
}

TEST_F(BatchingTest, StaticStripsJoinWithDegenerateTriangles)
{
    // a..g = 10..16; the second mesh's indices start 8 bytes into its data.
    const uint16_t first[4] = {10, 11, 12, 13};
    // The 99s are filler in front of the real indices: 8 bytes are four 16-bit values. A 99 in the
    // drawn list would mean the byte offset was ignored.
    const uint16_t second[7] = {99, 99, 99, 99, 14, 15, 16};
    IndexRecordingVBO vbo;
    device.BeginStaticBatching(channels, true);
    EXPECT_TRUE(device.StaticBatchMesh(10, 4, first, 0, 4));
    EXPECT_TRUE(device.StaticBatchMesh(14, 3, second, 8, 3));
    const Matrix4x4f world = Translation(3, 0, 0);
    device.EndStaticBatching(vbo, world.GetPtr(), 0, 7, 4, 0x0B);
    // The first strip goes in as it is. The last index 13 and the coming first index 14 are then
    // repeated to bridge the gap with empty triangles, and the odd strip 14, 15, 16 is padded with
    // another 16. The second strip thus starts at position 6, and an even start keeps its winding.
    EXPECT_EQ(vbo.drawn, (std::vector<uint16_t>{10, 11, 12, 13, 13, 14, 14, 15, 16, 16}));
    EXPECT_EQ(vbo.topology, 1);
    EXPECT_EQ(vbo.range[0], 10u);
    // The end is exclusive: the second mesh starts at vertex 14 and has 3 vertices.
    EXPECT_EQ(vbo.range[1], 17u);
    EXPECT_EQ(vbo.vertexCount, 7u);
    // This is the count handed to EndStaticBatching, passed on unchanged. The statistics below
    // count for themselves: 10 joined indices as a strip make 8 triangles, the empty ones
    // included.
    EXPECT_EQ(vbo.triangleCount, 7u);
    EXPECT_EQ(vbo.missingChannels, 4u);
    EXPECT_EQ(vbo.channelMask, 0x0Bu);
    EXPECT_FLOAT_EQ(device.GetWorldMatrix()[12], 3.0f);
    // Held by reference, so the checks after the second batch see the updated counters.
    const FrameStats& stats = device.GetFrameStats();
    EXPECT_EQ(stats.batches, 1);
    EXPECT_EQ(stats.batchedDrawCalls, 2);
    EXPECT_EQ(stats.batchedTriangles, 8);
    EXPECT_EQ(stats.batchedVertices, 7);

    // A list batch copies the indices as they are; the scratch is reused.
    const uint16_t list[6] = {0, 1, 2, 2, 1, 3};
    device.BeginStaticBatching(channels, false);
    EXPECT_TRUE(device.StaticBatchMesh(0, 4, list, 0, 6));
    EXPECT_TRUE(device.StaticBatchMesh(0, 4, list, 0, 3));
    device.EndStaticBatching(vbo, world.GetPtr(), 0, 3, 0, 0);
    EXPECT_EQ(vbo.drawn, (std::vector<uint16_t>{0, 1, 2, 2, 1, 3, 0, 1, 2}));
    EXPECT_EQ(vbo.topology, 0);
    EXPECT_EQ(stats.batches, 2);
    // The list batch has 6 + 3 = 9 indices, which adds 3 triangles.
    EXPECT_EQ(stats.batchedTriangles, 8 + 3);
}

TEST_F(BatchingTest, StaticBatchRefusesAMeshPastTheScratch)
{
    std::vector<uint16_t> big(49151, 1);
    IndexRecordingVBO vbo;
    device.BeginStaticBatching(channels, true);
    // An odd strip is padded: 49151 + 1 fills the scratch exactly.
    EXPECT_TRUE(device.StaticBatchMesh(0, 2, big.data(), 0, 49151));
    EXPECT_TRUE(s_Log.empty()) << s_Log;
    const uint16_t small[3] = {0, 1, 2};
    // The scratch has no room left, so even three indices are refused, with a message and a false
    // result.
    EXPECT_FALSE(device.StaticBatchMesh(0, 3, small, 0, 3));
    EXPECT_NE(s_Log.find("Static batch is full (49152 indices)"), std::string::npos) << s_Log;
    const Matrix4x4f world(Matrix4x4f::kIdentity);
    device.EndStaticBatching(vbo, world.GetPtr(), 0, 0, 0, 0);
    // The refused mesh leaves no trace: neither its indices, nor its 3 vertices, nor a draw call
    // are counted.
    EXPECT_EQ(vbo.drawn.size(), 49152u);
    EXPECT_EQ(vbo.vertexCount, 2u);
    EXPECT_EQ(device.GetFrameStats().batchedDrawCalls, 1);

    // A list that is one index too long for an empty scratch.
    std::vector<uint16_t> tooLong(49153, 0);
    device.BeginStaticBatching(channels, false);
    EXPECT_FALSE(device.StaticBatchMesh(0, 1, tooLong.data(), 0, 49153));
    device.EndStaticBatching(vbo, world.GetPtr(), 0, 0, 0, 0);
    // The buffer still held the 49152 indices of the batch before, so finding it empty shows that
    // an empty batch also reaches DrawWithIndices, with no indices.
    EXPECT_TRUE(vbo.drawn.empty());
}

TEST_F(BatchingTest, DynamicBatchWritesWorldSpaceVerticesIntoOneChunk)
{
    // Position, normal, colour and first UV (mask 0xF, stride 36).
    const float positions[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const float normals[3][3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    const uint8_t colors[3][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    const float uvs[3][2] = {{0.5f, 0.25f}, {1, 0}, {0, 1}};
    VertexBufferData mesh;
    // The channel pointers are not const, hence the casts. No stride is set, so each channel is a
    // tightly packed array of its own; the interleaved mesh further down sets one.
    mesh.channels[0].data = const_cast<float*>(&positions[0][0]);
    mesh.channels[1].data = const_cast<float*>(&normals[0][0]);
    mesh.channels[2].data = const_cast<uint8_t*>(&colors[0][0]);
    mesh.channels[3].data = const_cast<float*>(&uvs[0][0]);
    const uint16_t indices[3] = {0, 1, 2};

    Matrix4x4f first = Translation(10, 0, 0);
    Matrix4x4f second = Translation(0, 20, 0);
    second.Get(0, 0) = 2.0f; // x doubled
    // A leftover matrix that must not show up anywhere: not in the vertices, and not in the matrix
    // the batch is drawn with.
    device.SetWorldMatrix(Translation(7, 7, 7).GetPtr());
    ASSERT_TRUE(device.BeginDynamicBatching(channels, 0x0F, 16, 16, false));
    device.DynamicBatchMesh(first, mesh, 0, 3, indices, 0, 3);
    device.DynamicBatchMesh(second, mesh, 0, 3, indices, 0, 3);
    device.EndDynamicBatching(0, 2);

    const std::vector<RecordedChunk>& chunks = device.GetRecordingDynamicVBO()->Chunks();
    ASSERT_EQ(chunks.size(), 1u);
    const RecordedChunk& chunk = chunks[0];
    EXPECT_EQ(chunk.renderMode, int(kDrawIndexedTriangles));
    EXPECT_EQ(chunk.stride, 36u);
    // The second mesh's indices 0, 1, 2 are moved by the 3 vertices already in the chunk.
    EXPECT_EQ(chunk.indices, (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
    ASSERT_EQ(chunk.vertices.size(), 6u * 36u);
    // Unpacks one vertex of 36 bytes: position at 0, normal at 12, colour at 24, UV at 28. It
    // copies with memcpy because the chunk is kept as plain bytes.
    auto vertex = [&](int v, float* p, float* n, uint8_t* c, float* uv)
    {
        const uint8_t* base = chunk.vertices.data() + v * 36;
        std::memcpy(p, base, 12);
        std::memcpy(n, base + 12, 12);
        std::memcpy(c, base + 24, 4);
        std::memcpy(uv, base + 28, 8);
    };
    float p[3], n[3], uv[2];
    uint8_t c[4];
    vertex(1, p, n, c, uv);
    // Source vertex 1 at x = 1 plus the translation of 10.
    EXPECT_FLOAT_EQ(p[0], 11.0f);
    EXPECT_FLOAT_EQ(p[1], 0.0f);
    EXPECT_FLOAT_EQ(n[2], 1.0f); // normals take no translation
    EXPECT_EQ(c[0], 5);
    EXPECT_FLOAT_EQ(uv[0], 1.0f);
    vertex(4, p, n, c, uv); // second mesh, vertex 1: (2 * 1, 0 + 20, 0)
    EXPECT_FLOAT_EQ(p[0], 2.0f);
    EXPECT_FLOAT_EQ(p[1], 20.0f);
    // Vertex 3 is vertex 0 of the second mesh. Its UV and colour must arrive unchanged, whatever
    // the matrix does to the position.
    vertex(3, p, n, c, uv);
    EXPECT_FLOAT_EQ(uv[0], 0.5f);
    EXPECT_FLOAT_EQ(uv[1], 0.25f);
    EXPECT_EQ(c[3], 4);

    // Drawn once, in world space already.
    EXPECT_EQ(device.CountCalls("DrawChunk("), 1);
    // Copied now, because chunk refers into the device's list, which the next batch may move.
    const std::vector<uint8_t> separateStreams = chunk.vertices;
    const float* world = device.GetWorldMatrix();
    // The vertices already carry their transforms, so the draw needs the identity; any other
    // matrix would apply a second one.
    EXPECT_FLOAT_EQ(world[12], 0.0f);
    EXPECT_FLOAT_EQ(world[0], 1.0f);
    const FrameStats& stats = device.GetFrameStats();
    EXPECT_EQ(stats.batches, 1);
    EXPECT_EQ(stats.batchedDrawCalls, 2);
    EXPECT_EQ(stats.batchedTriangles, 2);
    EXPECT_EQ(stats.batchedVertices, 6);

    // The same vertices interleaved in one stream (stride 36) give the same
    // chunk.
    std::vector<uint8_t> interleaved(3 * 36);
    for (int i = 0; i < 3; ++i)
    {
        std::memcpy(&interleaved[i * 36], positions[i], 12);
        std::memcpy(&interleaved[i * 36 + 12], normals[i], 12);
        std::memcpy(&interleaved[i * 36 + 24], colors[i], 4);
        std::memcpy(&interleaved[i * 36 + 28], uvs[i], 8);
    }
    VertexBufferData packed;
    const int offsets[4] = {0, 12, 24, 28};
    for (int channel = 0; channel < 4; ++channel)
    {
        // Every channel points into the same buffer at its own offset and steps by the full vertex
        // size.
        packed.channels[channel].data = &interleaved[size_t(offsets[channel])];
        packed.channels[channel].stride = 36;
    }
    ASSERT_TRUE(device.BeginDynamicBatching(channels, 0x0F, 16, 16, false));
    device.DynamicBatchMesh(first, packed, 0, 3, indices, 0, 3);
    device.DynamicBatchMesh(second, packed, 0, 3, indices, 0, 3);
    device.EndDynamicBatching(0, 2);
    // The comparison covers every byte of the chunk, so a stride ignored in one channel would
    // show.
    EXPECT_EQ(device.GetRecordingDynamicVBO()->Chunks().back().vertices, separateStreams);
}

TEST_F(BatchingTest, DynamicStripsJoinAndMoveTheirIndices)
{
    // The positions are all zero because only the indices matter. Six vertices cover the second
    // mesh, which reads vertices 2 to 4.
    const float positions[6][3] = {};
    VertexBufferData mesh;
    mesh.channels[0].data = const_cast<float*>(&positions[0][0]);
    // The second mesh starts at vertex 2 of the source: its indices 2..4
    // become 3..5 after the first mesh's 3 vertices.
    const uint16_t a[3] = {0, 1, 2};
    const uint16_t b[3] = {2, 3, 4};
    const Matrix4x4f world(Matrix4x4f::kIdentity);
    ASSERT_TRUE(device.BeginDynamicBatching(channels, 0x01, 16, 16, true));
    device.DynamicBatchMesh(world, mesh, 0, 3, a, 0, 3);
    // The first vertex argument is 2, so index 2 becomes 2 - 2 + 3 = 3.
    device.DynamicBatchMesh(world, mesh, 2, 3, b, 0, 3);
    device.EndDynamicBatching(0, 4);
    const RecordedChunk& chunk = device.GetRecordingDynamicVBO()->Chunks().back();
    EXPECT_EQ(chunk.renderMode, int(kDrawIndexedTriangleStrip));
    // The first strip of 3 is padded with another 2; then 2 and 3 are repeated as the bridge, 3,
    // 4, 5 follow, and a last 5 pads the second strip. As in the static batch, the second strip
    // starts at the even position 6.
    EXPECT_EQ(chunk.indices, (std::vector<uint16_t>{0, 1, 2, 2, 2, 3, 3, 4, 5, 5}));
}

TEST_F(BatchingTest, DynamicBatchWithoutAChunkWritesAndDrawsNothing)
{
    const float positions[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    VertexBufferData mesh;
    mesh.channels[0].data = const_cast<float*>(&positions[0][0]);
    const uint16_t indices[3] = {0, 1, 2};
    const Matrix4x4f world(Matrix4x4f::kIdentity);
    // Another user holds the chunk: the dynamic buffer refuses a second.
    void* v = nullptr;
    void* i = nullptr;
    // The test itself holds the chunk until it releases it further down, so the batch in between
    // cannot get one.
    ASSERT_TRUE(device.GetDynamicVBO().GetChunk(0x01, 3, 3, 0, &v, &i));
    device.ClearCalls();
    EXPECT_FALSE(device.BeginDynamicBatching(channels, 0x01, 16, 16, false));
    EXPECT_NE(s_Log.find("gave no chunk"), std::string::npos) << s_Log;
    // Adding and ending after a refused begin must do nothing. Releasing a chunk here would give
    // up the one the test still holds.
    device.DynamicBatchMesh(world, mesh, 0, 3, indices, 0, 3);
    device.EndDynamicBatching(0, 1);
    EXPECT_EQ(device.CountCalls("ReleaseChunk("), 0);
    EXPECT_EQ(device.CountCalls("DrawChunk("), 0);
    EXPECT_EQ(device.GetFrameStats().batches, 0);
    // Without this release the next BeginDynamicBatching would be refused as well.
    device.GetDynamicVBO().ReleaseChunk(0, 0);

    // A mesh larger than the chunk is refused; the batch still draws what
    // fits.
    s_Log.clear();
    // Room for 4 vertices and 16 indices: the first mesh takes 3 vertices, and the second would
    // need 6 in total.
    ASSERT_TRUE(device.BeginDynamicBatching(channels, 0x01, 4, 16, false));
    device.DynamicBatchMesh(world, mesh, 0, 3, indices, 0, 3);
    device.DynamicBatchMesh(world, mesh, 0, 3, indices, 0, 3);
    EXPECT_NE(s_Log.find("does not fit"), std::string::npos) << s_Log;
    device.EndDynamicBatching(0, 1);
    const RecordedChunk& chunk = device.GetRecordingDynamicVBO()->Chunks().back();
    EXPECT_EQ(chunk.indices, (std::vector<uint16_t>{0, 1, 2}));
    // Nothing of the refused mesh is counted or left half written in the indices.
    EXPECT_EQ(device.GetFrameStats().batchedVertices, 3);
}

namespace
{
// The job callbacks are plain functions, so they find their counters through the job's userData,
// which must point to one of these.
struct SkinRecord
{
    int runs = 0;
    int releases = 0;
    void* writtenTo = nullptr;
};

void RunJob(SkinMeshJob& job)
{
    SkinRecord& r = *static_cast<SkinRecord*>(job.userData);
    ++r.runs;
    // Shows which memory the job was given to write to.
    r.writtenTo = job.output;
}

void ReleaseJob(SkinMeshJob& job)
{
    ++static_cast<SkinRecord*>(job.userData)->releases;
}

class Target : public SkinTarget
{
public:
    explicit Target(bool accept) : m_Accept(accept) {}
    // Returning null is how a target refuses; the job must then not run.
    void* GetSkinOutput(const SkinMeshJob&) override { return m_Accept ? memory : nullptr; }
    void SkinOutputWritten() override { ++written; }
    float memory[8] = {};
    int written = 0;

private:
    bool m_Accept;
};
} // namespace

TEST_F(BatchingTest, SkinningListRunsAndReleasesJobs)
{
    SkinRecord record;
    SkinMeshJob job;
    job.userData = &record;
    job.run = RunJob;
    job.release = ReleaseJob;
    device.BeginSkinning(3);
    EXPECT_TRUE(GetSkinningJobList().inProgress);

    // Without a target the job always runs.
    EXPECT_TRUE(device.SkinMesh(job, nullptr));
    EXPECT_EQ(record.runs, 1);
    EXPECT_EQ(record.releases, 1);

    Target refusing(false);
    // A refused job is not run but is still released, since its resources would otherwise stay
    // behind. SkinOutputWritten is not called, as nothing was written.
    EXPECT_FALSE(device.SkinMesh(job, &refusing));
    EXPECT_EQ(record.runs, 1);
    EXPECT_EQ(record.releases, 2);
    EXPECT_EQ(refusing.written, 0);

    Target accepting(true);
    EXPECT_TRUE(device.SkinMesh(job, &accepting));
    EXPECT_EQ(record.writtenTo, accepting.memory);
    EXPECT_EQ(accepting.written, 1);
    EXPECT_EQ(record.releases, 3);
    // Three jobs were handed over but only two are listed: the refused one was left out, so the
    // accepted one is at index 1.
    ASSERT_EQ(GetSkinningJobList().jobs.size(), 2u);
    EXPECT_EQ(GetSkinningJobList().jobs[1].target, &accepting);

    device.EndSkinning();
    EXPECT_TRUE(GetSkinningJobList().jobs.empty());
    EXPECT_FALSE(GetSkinningJobList().inProgress);
}

TEST_F(BatchingTest, BatchQueueQueuesMeshRenderersOfOnePass)
{
    std::vector<std::string> drawn;
    TestRenderer meshA(kRendererTypeMesh, drawn, "a");
    TestRenderer meshB(kRendererTypeMesh, drawn, "b");
    TestRenderer particles(4, drawn, "p");
    // Only the addresses of these two serve as pass identities; their values are never read. The
    // passes two and unbatched share an address, so they differ only in whether batching is
    // allowed.
    int passOne = 0, passTwo = 0;
    BatchPass one{&passOne, &channels, true};
    BatchPass two{&passTwo, &channels, true};
    BatchPass unbatched{&passTwo, &channels, false};

    BatchQueue queue;
    // A mesh renderer in a batching pass is only queued, so the log stays empty.
    BatchQueueAdd(queue, meshA, 0, one, Translation(1, 0, 0), 0);
    // A particle renderer draws at once; the mesh entry waits.
    BatchQueueAdd(queue, particles, 0, one, Translation(3, 0, 0), 0);
    // The particles come out first although they were added second: drawing at once does not flush
    // the queue.
    EXPECT_EQ(drawn, (std::vector<std::string>{"p:0@3"}));
    EXPECT_EQ(queue.entries.size(), 1u);
    // Another pass flushes the queued entry first, with its matrix (runs of
    // two or more go to the mesh renderer's batching, tested with it).
    BatchQueueAdd(queue, meshA, 2, two, Translation(4, 0, 0), 0);
    // The queued draw comes out at x = 1, its own matrix, and not at the 3 or 4 of the later
    // calls. The new entry then takes its place in the queue.
    EXPECT_EQ(drawn, (std::vector<std::string>{"p:0@3", "a:0@1"}));
    ASSERT_EQ(queue.entries.size(), 1u);
    // A pass that does not allow batching draws at once (same identity: no
    // flush).
    BatchQueueAdd(queue, meshB, 0, unbatched, Translation(5, 0, 0), 0);
    EXPECT_EQ(drawn.back(), "b:0@5");
    // The entry for submesh 2 is still waiting while b is drawn ahead of it.
    EXPECT_EQ(queue.entries.size(), 1u);
    // Texture coordinates generated from positions: no batching either.
    device.texGenNeedsPosition = true;
    BatchQueueAdd(queue, meshB, 3, two, Translation(6, 0, 0), 0);
    EXPECT_EQ(drawn.back(), "b:3@6");
    device.texGenNeedsPosition = false;

    BatchQueueFlush(queue);
    // The entry was queued at x = 4, and draws at 5 and 6 have happened since, so the flush has to
    // restore the entry's own matrix.
    EXPECT_EQ(drawn.back(), "a:2@4");
    EXPECT_TRUE(queue.entries.empty());
    // The flush also forgets the pass, so the next entry added starts a new one.
    EXPECT_EQ(queue.pass.identity, nullptr);
    const size_t count = drawn.size();
    // Flushing an empty queue draws nothing.
    BatchQueueFlush(queue);
    EXPECT_EQ(drawn.size(), count);
}
