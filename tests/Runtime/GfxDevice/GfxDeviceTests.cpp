// The device interface's own behaviour, driven through the recording device:
// state objects, transform and property-resolving operations, texture IDs,
// render-target questions, statistics, the live-buffer list and the context
// loss order; and the table-driven facts of the capability step and the
// built-in parameter names.
#include "tests/support/gfx/RecordingGfxDevice.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GLESCaps.h"

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Fixture with a fresh recording device for each test. The capability record is shared by the
// whole process, so tests that change it rely on the resets. The device member is constructed
// before SetUp runs, which makes the reset in TearDown the one that the next test's device
// constructor sees.
class GfxDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override { GetDeviceCaps().ResetToDefaults(); }
    void TearDown() override { GetDeviceCaps().ResetToDefaults(); }
    RecordingGfxDevice device;
};

// The reload hooks of the context-loss test capture nothing, so they write their order here. It
// outlives a test and is cleared before use.
std::vector<std::string> s_ReloadOrder;
} // namespace

// The facts the rest of the renderer leans on, in one table test.
TEST_F(GfxDeviceTest, CapabilityAndNameTableFacts)
{
    // For 240 the power of two is 256: 256 - 240 = 16 beats 240 / 16 = 15. For 512 the gap is 0,
    // so 512 / 16 = 32 wins.
    EXPECT_EQ(EstimateVideoMemoryMB(240), 16);
    EXPECT_EQ(EstimateVideoMemoryMB(512), 32);

    DepthDesc a;
    a.depthWrite = false;
    a.depthFunc = kFuncLess;
    DepthDesc b = a;
    // States are compared by address: two separate but equal descriptions must give the same
    // object.
    EXPECT_EQ(device.CreateDepthState(a), device.CreateDepthState(b));

    // A property ID is the table index with a bit for its kind, and two spellings of one parameter
    // share an entry. Here both names lead to vector 14.
    EXPECT_EQ(GetBuiltinPropertyID("glstate_light2_attenuation"), int(14u | kBuiltinVectorBit));
    EXPECT_EQ(GetBuiltinPropertyID("duzad_LightAtten2"), int(14u | kBuiltinVectorBit));
    EXPECT_EQ(GetBuiltinPropertyID("_World2Shadow"), int(2u | kBuiltinMatrixBit));
    EXPECT_EQ(GetBuiltinPropertyID("duzad_World2Shadow"), int(2u | kBuiltinMatrixBit));
    // State matrices have a table of their own, which property IDs do not cover: the name is found
    // at 2 there, yet it has no built-in ID.
    EXPECT_EQ(FindStateMatrix("_Object2World"), 2);
    EXPECT_EQ(FindBuiltinMatrix("_Object2World"), -1);
    EXPECT_EQ(GetBuiltinPropertyID("_Object2World"), -1);
    // Lookups are case-sensitive: "_time" misses in every table, while "_Time" is vector 48.
    EXPECT_EQ(GetBuiltinPropertyID("_time"), -1);
    EXPECT_EQ(FindStateMatrix("_time"), -1);
    EXPECT_EQ(FindBuiltinTexture("_time"), -1);
    EXPECT_EQ(FindBuiltinVector("_Time"), 48);
}

TEST(VideoMemoryEstimateTest, PowerOfTwoCeilingRule)
{
    // m, expected: max(m / 16, min(c - m, c / 4)), c the power of two >= m.
    const int rows[][2] = {{240, 16}, {512, 32}, {256, 16}, {1000, 62}, {1024, 64}, {3000, 1024}, {1, 0}, {0, 0}};
    // For 3000 the power of two is 4096: min(1096, 1024) = 1024 beats 187. For 1000 it is 1024:
    // the gap of 24 loses to 1000 / 16 = 62.
    for (const auto& row : rows)
        EXPECT_EQ(EstimateVideoMemoryMB(row[0]), row[1]) << row[0] << " MB";
}

TEST(TextureIDTest, EightThreadsGetDistinctConsecutiveIDs)
{
    RecordingGfxDevice device;
    // Nothing in this program makes an ID before: the first one handed out is 1.
    const TextureID first = device.CreateTextureID();
    EXPECT_EQ(first, 1);
    const int perThread = 500;
    // The outer vector gets its full size before a thread starts and each thread appends only to
    // its own element, so the lists need no lock. What the threads contend for is the making of
    // IDs.
    std::vector<std::vector<TextureID>> made(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&device, &made, t] {
            for (int i = 0; i < perThread; ++i)
                made[t].push_back(device.CreateTextureID());
        });
    for (std::thread& thread : threads)
        thread.join();
    // The set drops duplicates, so 4000 entries between 2 and 4001 prove that no ID was repeated
    // and none was skipped.
    std::set<TextureID> all;
    for (const auto& ids : made)
        all.insert(ids.begin(), ids.end());
    EXPECT_EQ(all.size(), size_t(8 * perThread)) << "an ID was handed out twice";
    EXPECT_EQ(*all.begin(), first + 1);
    EXPECT_EQ(*all.rbegin(), first + 8 * perThread);
    // The counter is process-wide and never reused: a second device goes on.
    RecordingGfxDevice other;
    // With first at 1 and 4000 IDs made by the threads, the other device must get 4002.
    EXPECT_EQ(other.CreateTextureID(), first + 8 * perThread + 1);
}

TEST_F(GfxDeviceTest, StateObjectsAreOnePerDescription)
{
    // Depth codes 0 and 1 are both GL_NEVER (testing off); the rest map in order.
    const unsigned expected[] = {GL_NEVER, GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                 GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    for (int code = 0; code < kFuncCount; ++code)
    {
        DepthDesc desc;
        desc.depthFunc = code;
        EXPECT_EQ(device.CreateDepthState(desc)->depthFunc, expected[code]) << "code " << code;
    }
    DepthDesc writeOn, writeOff;
    // A difference in the write flag alone is enough for a separate state object.
    writeOff.depthWrite = false;
    EXPECT_NE(device.CreateDepthState(writeOn), device.CreateDepthState(writeOff));

    // The reserved blend byte takes part in the identity.
    BlendDesc blend;
    BlendDesc reserved = blend;
    reserved.reserved = 1;
    EXPECT_EQ(device.CreateBlendState(blend), device.CreateBlendState(BlendDesc()));
    EXPECT_NE(device.CreateBlendState(blend), device.CreateBlendState(reserved));
    // The state keeps the description it was made from, the reserved byte included.
    EXPECT_EQ(device.CreateBlendState(reserved)->sourceState.reserved, 1);

    StencilDesc stencil;
    // Only one back-face function and one front-face operation are changed, so the GL_ALWAYS
    // expected for the front function below shows that the two faces are translated apart.
    stencil.stencilFuncBack = kFuncEqual;
    stencil.stencilPassOpFront = kStencilOpIncrWrap;
    StencilDesc other = stencil;
    // The read mask alone also makes a different state.
    other.readMask = 0x0f;
    const DeviceStencilState* s = device.CreateStencilState(stencil);
    EXPECT_EQ(s, device.CreateStencilState(stencil));
    EXPECT_NE(s, device.CreateStencilState(other));
    EXPECT_EQ(s->stencilFuncBack, unsigned(GL_EQUAL));
    EXPECT_EQ(s->stencilFuncFront, unsigned(GL_ALWAYS));
    // The description's pass operation arrives in the state as depthPassOpFront, already turned
    // into its GL value.
    EXPECT_EQ(s->depthPassOpFront, unsigned(GL_INCR_WRAP));

    RasterDesc raster;
    RasterDesc biased = raster;
    biased.slopeScaledDepthBias = 1.0f;
    EXPECT_EQ(device.CreateRasterState(raster), device.CreateRasterState(RasterDesc()));
    EXPECT_NE(device.CreateRasterState(raster), device.CreateRasterState(biased));
}

TEST_F(GfxDeviceTest, WorldMatrixTypeSplitsIntoNormalizationAndBackface)
{
    const float m[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
    // Each row is type, normalization, backface. The rows fit normalization = type & 6 and
    // backface = bit 8: type 10 is 8 + 2 and gives (2, true), while type 1 has neither part and
    // gives (0, false).
    const int rows[][3] = {{0, 0, 0}, {2, 2, 0}, {4, 4, 0}, {6, 6, 0}, {8, 0, 1}, {10, 2, 1}, {12, 4, 1}, {1, 0, 0}};
    for (const auto& row : rows)
    {
        device.ClearCalls();
        device.SetWorldMatrixAndType(m, row[0]);
        // The count is asserted, not just expected, because the next checks index into the list.
        ASSERT_EQ(device.Calls().size(), 2u);
        // rfind with position 0 can match only at the start, which makes this a prefix test on the
        // first four matrix elements.
        EXPECT_EQ(device.Calls()[0].rfind("SetWorldMatrix([2 0 0 0", 0), 0u) << device.Calls()[0];
        EXPECT_EQ(device.Calls()[1], "SetNormalizationBackface(" + std::to_string(row[1]) + ", " +
                                         (row[2] ? "true" : "false") + ")")
            << "type " << row[0];
    }

    // The inverse scale is stored in w of the scale vector, and the other three components stay
    // zero.
    device.SetInverseScale(0.5f);
    const Vector4f& scale = device.GetBuiltinParamValues().GetVectorParam(kShaderVecScale);
    EXPECT_EQ(scale.x, 0.0f);
    EXPECT_EQ(scale.y, 0.0f);
    EXPECT_EQ(scale.z, 0.0f);
    EXPECT_EQ(scale.w, 0.5f);
}

TEST_F(GfxDeviceTest, PropertyResolvingOperationsCallThePlainOnes)
{
    // The values passed are constants and the last argument is null throughout, so the plain calls
    // must carry exactly the numbers written here.
    const DeviceBlendState* blend = device.CreateBlendState(BlendDesc());
    device.SetBlendStateFromProperty(blend, ShaderLab::FloatVal(0.25f), nullptr);
    device.SetColorFromProperty(ShaderLab::VectorVal(1, 0.5f, 0, 1), nullptr);
    device.SetMaterialFromProperties(ShaderLab::VectorVal(0.1f, 0.1f, 0.1f, 1), ShaderLab::VectorVal(1, 1, 1, 1),
                                     ShaderLab::VectorVal(0, 0, 0, 1), ShaderLab::VectorVal(0.5f, 0, 0, 1),
                                     ShaderLab::FloatVal(0.7f), nullptr);
    // The argument order differs from the plain call: here the colour comes last, but the recorded
    // EnableFog has it straight after the mode, ahead of 1, 100 and 0.02.
    device.EnableFogFromProperties(kFogExp2, ShaderLab::FloatVal(1), ShaderLab::FloatVal(100),
                                   ShaderLab::FloatVal(0.02f), ShaderLab::VectorVal(0.5f, 0.6f, 0.7f, 1), nullptr);
    const std::vector<std::string> expected = {
        "SetBlendState(set, 0.25)",
        "SetColor([1 0.5 0 1])",
        "SetMaterial([0.1 0.1 0.1 1], [1 1 1 1], [0 0 0 1], [0.5 0 0 1], 0.7)",
        "EnableFog(3, [0.5 0.6 0.7 1], 1, 100, 0.02)",
    };
    EXPECT_EQ(device.Calls(), expected);
    // The fog mode must also be readable from the device afterwards, besides being passed on.
    EXPECT_EQ(device.GetFogParams().mode, kFogExp2);
}

TEST_F(GfxDeviceTest, RenderTargetQuestionsAndDefaults)
{
    GetDeviceCaps().maxRenderTextureSize = 1024;
    // The limit is inclusive and holds for each side: 1024 by 1024 fits, and a single side of 1025
    // is refused.
    EXPECT_TRUE(device.IsRenderTargetSizeSupported(1024, 1024, 0, 0));
    EXPECT_FALSE(device.IsRenderTargetSizeSupported(2048, 2048, 0, 0));
    EXPECT_FALSE(device.IsRenderTargetSizeSupported(1024, 1025, 0, 0));
    // Creation halves both sides until they fit, never below 4.
    int width = 2048, height = 2048;
    // The loop repeats the halving in the test itself, with the device only answering whether a
    // size fits. From 2048 one pass gives 1024, which is accepted.
    while (!device.IsRenderTargetSizeSupported(width, height, 0, 0) && width > 4 && height > 4)
    {
        width = std::max(width / 2, 4);
        height = std::max(height / 2, 4);
    }
    EXPECT_EQ(width, 1024);

    RenderSurfaceBase* color = device.CreateRenderColorSurface(1, 8, 8, 0, 0);
    RenderSurfaceBase* depth = device.CreateRenderDepthSurface(1, 8, 8, 1, 0);
    // Clearing here keeps anything recorded while the surfaces were made out of the count of two
    // below.
    device.ClearCalls();
    // The last argument, 5, must leave no trace: both forms have to record the same call.
    device.SetRenderTargetsOnFace(1, &color, depth, 2, 5);
    device.SetRenderTargets(1, &color, depth, 2);
    ASSERT_EQ(device.Calls().size(), 2u);
    EXPECT_EQ(device.Calls()[0], device.Calls()[1]);
    // DestroyRenderSurface also sets the caller's pointer to null, which the check on color relies
    // on.
    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depth);
    EXPECT_EQ(color, nullptr);

    EXPECT_EQ(device.GetDefaultRenderTextureFormat(), 0);
    EXPECT_EQ(device.GetDefaultHDRRenderTextureFormat(), 2);
    EXPECT_TRUE(device.HandleInvalidState());
    EXPECT_EQ(device.GetFenceAfterSubmit(), 0);
    EXPECT_EQ(device.GetCurrentFence(), 0);
    device.SetOption(7);
    EXPECT_EQ(device.GetOption(), 7);
}

TEST_F(GfxDeviceTest, ConstructionFillsTheBaseFields)
{
    EXPECT_EQ(device.GetRenderer(), kGfxRendererOpenGLES20);
    EXPECT_TRUE(device.UsesOpenGLTextureCoords());
    EXPECT_FALSE(device.UsesHalfTexelOffset());
    EXPECT_EQ(device.GetActiveRenderTexture(), nullptr);
    // A slot with nothing bound points to the shared empty bindings, not to null, so a reader can
    // follow the pointer without a test.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(device.GetMatrixBindings(i), &device.GetEmptyMatrixBindings());
    for (const BuiltinMatrixBinding& entry : device.GetEmptyMatrixBindings().entries)
    {
        // GL ignores a uniform upload to location -1, so an empty entry stands for no upload.
        EXPECT_EQ(entry.location, -1);
        EXPECT_EQ(entry.rows, 0);
        EXPECT_EQ(entry.columns, 0);
    }
    BuiltinValueStore& values = device.GetBuiltinParamValues();
    for (int i = 0; i < kBuiltinVectorCount; ++i)
    {
        const Vector4f& v = values.GetVectorParam(i);
        // The four vectors from kShaderVecLightPosition0 on start as (1, 0, 0, 0); the others
        // start as all zeros.
        const float x = (i >= kShaderVecLightPosition0 && i < kShaderVecLightPosition0 + 4) ? 1.0f : 0.0f;
        EXPECT_EQ(v.x, x) << GetBuiltinVectorName(i);
        EXPECT_EQ(v.y + v.z + v.w, 0.0f) << GetBuiltinVectorName(i);
    }
    for (int i = 0; i < kBuiltinMatrixCount; ++i)
        for (int e = 0; e < 16; ++e)
            EXPECT_EQ(values.GetMatrixParam(i)[e], 0.0f);
    for (int i = 0; i < kBuiltinTextureCount; ++i)
        EXPECT_EQ(values.GetTextureParam(i).GetTextureID(), 0);
    const FrameStats& stats = device.GetFrameStats();
    EXPECT_EQ(stats.screenWidth, 64);
    EXPECT_EQ(stats.screenHeight, 64);
    EXPECT_EQ(stats.screenAntiAliasing, 0);
    EXPECT_EQ(stats.screenBytes, 49152);
    EXPECT_TRUE(device.GetLiveVBOs().empty());
}

TEST_F(GfxDeviceTest, FrameStatisticsResetSaveAndRestoreTheNamedFields)
{
    // This is a reference to the device's live statistics, so the checks after the reset and the
    // restore see the changes without fetching it again.
    FrameStats& stats = device.GetFrameStats();
    stats.drawCalls = 5;
    stats.triangles = 100;
    stats.drawTime = 1234;
    stats.unusedCounters[4] = 9;
    stats.clearTime = 77;
    stats.screenWidth = 320;
    stats.renderTextureBytes = 4096;
    stats.totalTimedSeconds = 2.5f;
    stats.extraInt = 3;
    // The fields set above fall into two groups: counters, times and the extras are copied, while
    // the screen size and render-texture memory keep the values they had in the saved record.
    device.SaveFrameStats();
    const FrameStats& saved = device.GetSavedFrameStats();
    EXPECT_EQ(saved.drawCalls, 5);
    EXPECT_EQ(saved.drawTime, 1234);
    EXPECT_EQ(saved.unusedCounters[4], 9);
    EXPECT_EQ(saved.clearTime, 77);
    EXPECT_EQ(saved.totalTimedSeconds, 2.5f);
    EXPECT_EQ(saved.extraInt, 3);
    EXPECT_EQ(saved.screenWidth, 64) << "screen fields are not copied";
    EXPECT_EQ(saved.renderTextureBytes, 0) << "render-texture memory is not copied";

    // Reset covers less than save does: totalTimedSeconds is saved but survives a reset, so 2.5 is
    // still there afterwards.
    device.ResetFrameStats();
    EXPECT_EQ(stats.drawCalls, 0);
    EXPECT_EQ(stats.triangles, 0);
    EXPECT_EQ(stats.drawTime, 0);
    EXPECT_EQ(stats.unusedCounters[4], 0);
    EXPECT_EQ(stats.clearTime, 0);
    EXPECT_EQ(stats.screenWidth, 320) << "reset stops at the screen width";
    EXPECT_EQ(stats.renderTextureBytes, 4096);
    EXPECT_EQ(stats.totalTimedSeconds, 2.5f);

    // Both fields are moved away from their saved values first. Restoring brings the seconds back
    // from 0 to 2.5 but leaves the width at 100, not the 64 in the saved record.
    stats.screenWidth = 100;
    stats.totalTimedSeconds = 0.0f;
    device.RestoreFrameStats();
    EXPECT_EQ(stats.drawCalls, 5);
    EXPECT_EQ(stats.totalTimedSeconds, 2.5f);
    EXPECT_EQ(stats.screenWidth, 100);

    stats.totalTimedSeconds = 0.0f;
    device.BeginFrameTiming();
    EXPECT_TRUE(stats.timingActive);
    // The sleep is 20 ms; the lower bound of 15 ms leaves room for a coarse clock, and the upper
    // bound allows for a busy machine while catching a wrong unit, such as 20 read as seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    device.EndFrameTiming();
    EXPECT_FALSE(stats.timingActive);
    EXPECT_GE(stats.totalTimedSeconds, 0.015f);
    EXPECT_LT(stats.totalTimedSeconds, 5.0f);
}

TEST_F(GfxDeviceTest, LiveBufferListAndContextLossOrder)
{
    VBO* first = device.CreateVBO();
    VBO* second = device.CreateVBO();
    // The dynamic buffer is created so that the recreate step has one to handle. It is not linked
    // into the live list, which is why the count below is 2 and not 3.
    device.GetDynamicVBO();
    int linked = 0;
    for (const ListNode<VBO>* node = device.GetLiveVBOs().begin(); node != device.GetLiveVBOs().end();
         node = node->GetNext())
        ++linked;
    EXPECT_EQ(linked, 2);

    GfxResourceReloadHooks hooks;
    hooks.reuploadAllTextures = [] { s_ReloadOrder.push_back("textures"); };
    hooks.rebuildAllShaderPrograms = [] { s_ReloadOrder.push_back("shaders"); };
    hooks.releaseAllRenderTextures = [] { s_ReloadOrder.push_back("render textures"); };
    SetGfxResourceReloadHooks(hooks);
    s_ReloadOrder.clear();
    // The address serves only as a non-null marker for an active target. No RenderTexture lives
    // there, so it must never be followed.
    device.SetActiveRenderTexture(reinterpret_cast<RenderTexture*>(&device));
    device.ClearCalls();
    device.RecreateAfterContextLoss();
    // The device comes back first, then each buffer in the live list, here two, and the dynamic
    // buffer last.
    const std::vector<std::string> calls = {"RecreateAfterContextLoss()", "VBO::Recreate()", "VBO::Recreate()",
                                            "DynamicVBO::Recreate()"};
    EXPECT_EQ(device.Calls(), calls);
    EXPECT_EQ(s_ReloadOrder, (std::vector<std::string>{"textures", "shaders", "render textures"}));
    EXPECT_EQ(device.GetActiveRenderTexture(), nullptr) << "the back buffer becomes the target";
    // The hooks are not owned by the device and would stay installed after this test, so empty
    // ones replace them.
    SetGfxResourceReloadHooks(GfxResourceReloadHooks());

    device.DeleteVBO(first);
    // With the first buffer unlinked, the second one's node must be at the front of the list.
    EXPECT_EQ(device.GetLiveVBOs().begin(), &second->GetListNode());

    // A device going away unlinks its buffers without destroying them.
    RecordingVBO* kept = nullptr;
    {
        RecordingGfxDevice shortLived;
        // The pointer is kept outside the block because the buffer outlives its device; the test
        // then has to delete it itself.
        kept = static_cast<RecordingVBO*>(shortLived.CreateVBO());
        EXPECT_TRUE(kept->GetListNode().IsInList());
    }
    // If the node were still linked here, it would refer to a list that went away with the device,
    // and the delete below would work on it.
    EXPECT_FALSE(kept->GetListNode().IsInList());
    delete kept;
    device.DeleteVBO(second);
}

TEST_F(GfxDeviceTest, DynamicChunksAreKept)
{
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    // Mask 0x9 has bits 0 and 3 set, for position and first UV, with room for 4 vertices and 6
    // indices. The assert stops the test before anything is written through null pointers.
    ASSERT_TRUE(vbo.GetChunk(0x9, 4, 6, kDrawIndexedTriangles, &vertices, &indices));
    float* v = static_cast<float*>(vertices); // position (12) + first UV (8): 20 bytes
    for (int i = 0; i < 4 * 5; ++i)
        v[i] = float(i);
    uint16_t* idx = static_cast<uint16_t*>(indices);
    const uint16_t quad[6] = {0, 1, 2, 2, 3, 0};
    std::copy(quad, quad + 6, idx);
    // Fewer vertices are released than were reserved: 3 of 4, so 3 * 20 = 60 bytes are kept, while
    // all 6 indices stay.
    vbo.ReleaseChunk(3, 6);
    VertexChannelBindings bindings;
    bindings.Bind(1, 0);
    bindings.Bind(4, 3);
    vbo.DrawChunk(bindings, 2);
    const auto& chunks = device.GetRecordingDynamicVBO()->Chunks();
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].stride, 20u);
    EXPECT_EQ(chunks[0].vertices.size(), 60u) << "only the vertices released";
    EXPECT_EQ(chunks[0].indices, std::vector<uint16_t>(quad, quad + 6));
    // The 9 recorded for the draw is the same mask the chunk was requested with.
    EXPECT_EQ(device.Calls().back(), "DrawChunk(9, 2)");
}

TEST(BuiltinTablesTest, EveryNameFindsItsOwnIndexAndTheTablesRebuild)
{
    // The round trip also shows that names are unique within a table: if two entries shared one, a
    // lookup could return only one index and the other entry would fail.
    for (int i = 0; i < kStateMatrixCount; ++i)
        EXPECT_EQ(FindStateMatrix(GetStateMatrixName(i)), i);
    for (int i = 0; i < kBuiltinVectorCount; ++i)
        EXPECT_EQ(FindBuiltinVector(GetBuiltinVectorName(i)), i) << GetBuiltinVectorName(i);
    for (int i = 0; i < kBuiltinMatrixCount; ++i)
        EXPECT_EQ(FindBuiltinMatrix(GetBuiltinMatrixName(i)), i);
    // Textures go through the property ID, so the index and the texture bit are checked together.
    for (int i = 0; i < kBuiltinTextureCount; ++i)
        EXPECT_EQ(GetBuiltinPropertyID(GetBuiltinTextureName(i)), int(unsigned(i) | kBuiltinTextureBit));

    // Each row gives the index expected in the three tables, with -1 for a miss. A number must be
    // spelled as the table has it: "duzad_World2Shadow0" is matrix 2, but "duzad_LightColor" and
    // "duzad_LightColor00" match nothing.
    const struct
    {
        const char* name;
        int vector, matrix, texture;
    } rows[] = {
        {"glstate_light0_diffuse", 0, -1, -1},   {"glstate_light3_position", 7, -1, -1},
        {"duzad_World2Shadow0", -1, 2, -1},      {"duzad_World2Shadow3", -1, 5, -1},
        {"_glesFogParams", 95, -1, -1},          {"_glesFrontMaterial.shininess", 92, -1, -1},
        {"duzad_RandomRotation16", -1, -1, 13},  {"white_TexelSize", 63, -1, -1},
        {"", -1, -1, -1},                        {"duzad_LightColor", -1, -1, -1},
        {"duzad_LightColor00", -1, -1, -1},      {"White", -1, -1, -1},
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ(FindBuiltinVector(row.name), row.vector) << row.name;
        EXPECT_EQ(FindBuiltinMatrix(row.name), row.matrix) << row.name;
        EXPECT_EQ(FindBuiltinTexture(row.name), row.texture) << row.name;
    }
    // A null name is a plain miss, as the empty name is above.
    EXPECT_EQ(FindBuiltinVector(nullptr), -1);
    EXPECT_TRUE(IsBuiltinPropertyID(GetBuiltinPropertyID("white")));
    // A bare 5 carries none of the kind bits, so it does not count as a built-in ID.
    EXPECT_FALSE(IsBuiltinPropertyID(5));

    // Releasing the tables must not end their use: the next lookup has to find the same index
    // again.
    ReleaseBuiltinTables();
    EXPECT_EQ(FindBuiltinVector("_Time"), 48) << "a lookup builds the tables again";
}
