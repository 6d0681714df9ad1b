// One skinned mesh's frame on the ES 2.0 device, headless on llvmpipe: the
// 10,000 vertices (position, normal, one UV set; two bones per vertex)
// skinned on the CPU and handed to the vertex buffer the mesh is drawn
// from, the two ways a skinned renderer can: into client memory and then
// written into a static buffer (UpdateVertexData, one glBufferSubData of
// the whole copy), or straight into a streamed buffer mapped for the
// frame (usage mode 1, rotating over three GL buffers). Each frame ends
// with one draw of the buffer and glFinish, so the GL's own copy is
// counted.
#include "tests/support/gfx/GLES20TestSupport.h"

#include "Runtime/Filters/Mesh/MeshSkinning.h"
#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/SkinningKernels.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <new>
#include <random>
#include <vector>

namespace
{
constexpr int kFrameVertices = 10000;
constexpr int kFrameBones = 32;
constexpr int kFrameStride = 12 + 12 + 8;

class FrameDevice : public GLES20DeviceTest
{
public:
    void TestBody() override {}
    bool Start()
    {
        if (!HeadlessGLContext::Shared().IsCreated() && !HeadlessGLContext::Shared().Create(2))
            return false;
        SetUp();
        return device != nullptr;
    }
    void Stop() { TearDown(); }
    GfxDeviceGLES20& Device() { return *device; }
    void UseProgram() { UseColorProgram(); }
};

void BM_SkinnedMeshFrame(benchmark::State& state)
{
    const bool streamed = state.range(0) != 0;
    FrameDevice frame;
    if (!frame.Start())
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::uniform_int_distribution<int> bone(0, kFrameBones - 1);
    std::vector<unsigned char> input(size_t(kFrameStride) * kFrameVertices), output(input.size());
    for (size_t i = 0; i + 4 <= input.size(); i += 4)
    {
        const float f = u(rng);
        std::memcpy(&input[i], &f, 4);
    }
    std::vector<TwoBoneInfluence> skin(kFrameVertices);
    for (TwoBoneInfluence& t : skin)
        t = {{0.5f, 0.5f}, {bone(rng), bone(rng)}};
    Matrix4x4f* bones =
        static_cast<Matrix4x4f*>(::operator new[](sizeof(Matrix4x4f) * kFrameBones, std::align_val_t(64)));
    for (int b = 0; b < kFrameBones; ++b)
        bones[b].SetIdentity();

    SkinRecord record;
    ClearSkinRecord(record);
    record.bonesPerVertex = 2;
    record.skinData = skin.data();
    record.boneCount = kFrameBones;
    record.inVertices = input.data();
    record.outVertices = output.data();
    record.inStride = record.outStride = kFrameStride;
    record.normalOffset = 12;
    record.skinNormals = true;
    record.copyOffset = 24;
    record.copySize = 8;
    record.vertexCount = kFrameVertices;
    record.boneMatrices = bones;

    VertexBufferData data;
    data.channels[0].data = output.data();
    data.channels[1].data = output.data() + 12;
    data.channels[3].data = output.data() + 24;
    for (int c : {0, 1, 3})
        data.channels[c].stride = kFrameStride;
    data.vertexCount = kFrameVertices;
    std::vector<uint16_t> indices;
    for (uint16_t i = 0; i + 2 < kFrameVertices; i += 3)
        indices.insert(indices.end(), {i, uint16_t(i + 1), uint16_t(i + 2)});
    IndexBufferData index;
    index.indices = indices.data();
    index.count = uint32_t(indices.size());

    GfxDeviceGLES20& device = frame.Device();
    VBO* vbo = device.CreateVBO();
    if (streamed)
    {
        vbo->SetUsageMode(VBO::kUsageStreamed);
        vbo->MarkStreamed();
    }
    vbo->UpdateVertexData(data);
    vbo->UpdateIndexData(index);
    VertexChannelBindings bindings;
    bindings.Bind(1, 0);
    frame.UseProgram();

    for (auto _ : state)
    {
        bones[0].m_Data[12] += 0.001f; // the bones move every frame
        if (streamed)
        {
            ChannelPointers mapped;
            if (!vbo->MapVertices(mapped))
            {
                state.SkipWithError("the streamed buffer does not map");
                break;
            }
            record.outVertices = const_cast<uint8_t*>(mapped.channel[0]);
            SkinMeshOnCPU(record);
            vbo->UnmapVertices();
        }
        else
        {
            record.outVertices = output.data();
            SkinMeshOnCPU(record);
            vbo->UpdateVertexData(data);
        }
        vbo->Draw(bindings, 0, index.count, 0, index.count / 3, 0, kFrameVertices, 0, 0x0b);
        GL().Finish();
    }
    state.counters["frames/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
    device.DeleteVBO(vbo);
    ::operator delete[](bones, std::align_val_t(64));
    frame.Stop();
}
} // namespace

// Argument: 0 skinned into client memory and written into a static buffer,
// 1 skinned into a mapped streamed buffer.
BENCHMARK(BM_SkinnedMeshFrame)->ArgName("streamed")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
