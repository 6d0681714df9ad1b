// The ES 2.0 device on Mesa's llvmpipe: its capabilities, the shadowed
// state (GL calls counted through the kit's table), clears and draws read
// back from the main surface, immediate mode and the vertex buffers.
#include "tests/support/gfx/GLES20TestSupport.h"

#include "Runtime/GfxDevice/opengles/GLESCaps.h"
#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"

#include <cstring>
#include <set>

namespace
{
// Interleaved vertex of 16 bytes, three floats and then four colour bytes. The chunk tests cast
// the device's memory for channel mask 0x05 to this struct, so its field order and size must match
// what that mask lays out.
struct PositionColorVertex
{
    float x, y, z;
    uint8_t r, g, b, a;
};

// The second argument of each Bind is the mesh channel, the same index the tests fill in
// VertexBufferData. Channels 0 and 2 together make the mask 0x05 passed to GetChunk and Draw.
VertexChannelBindings PositionColorBindings()
{
    VertexChannelBindings bindings;
    bindings.Bind(1, 0); // position
    bindings.Bind(2, 2); // colour
    return bindings;
}
} // namespace

TEST_F(GLES20DeviceTest, CapabilitiesOfMesaES2)
{
    EXPECT_NE(consoleAtCreation.find("Creating OpenGLES2.0 graphics device\n"), std::string::npos);
    EXPECT_NE(consoleAtCreation.find("Renderer: "), std::string::npos);
    EXPECT_NE(consoleAtCreation.find("Vendor:   "), std::string::npos);
    EXPECT_NE(consoleAtCreation.find("Version:  "), std::string::npos);
    const DeviceCaps& caps = GetDeviceCaps();
    EXPECT_EQ(device->GetRenderer(), kGfxRendererOpenGLES20);
    EXPECT_EQ(caps.npotSupport, 2);
    EXPECT_TRUE(caps.hasVertexArrayObjects);
    EXPECT_TRUE(caps.hasMapBuffer);
    EXPECT_FALSE(caps.supportsTextureFormat[37]);
    EXPECT_FALSE(caps.hasMultisampleRT);
    EXPECT_TRUE(caps.hasRenderTextures);
    EXPECT_EQ(caps.shaderLevel, 30);
    EXPECT_EQ(caps.deviceLightLimit, 4);
    EXPECT_GE(caps.textureUnitLimit, 1);
    EXPECT_LE(caps.textureUnitLimit, 8);
    EXPECT_GE(caps.maxVertexAttribs, 11);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[0]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[4]) << "RGB565 textures are framebuffer-complete on llvmpipe";
    EXPECT_TRUE(caps.supportsRenderTextureFormat[7]);
    EXPECT_TRUE(device->UsesOpenGLTextureCoords());
}

TEST_F(GLES20DeviceTest, ClearReachesTheMainSurface)
{
    const float color[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    device->Clear(kGfxClearAll, color, 1.0f, 0);
    EXPECT_EQ(Calls("glClear"), 1);
    // The expected bytes are the floats times 255: 0.25 gives 63.75, so 64; 0.5 gives 127.5, so
    // 128; 0.75 gives 191.25, so 191.
    EXPECT_TRUE(RegionHasColor(Context().ReadBack(), 0, 0, 64, 64, 64, 128, 191, 255, 1));
}

TEST_F(GLES20DeviceTest, RepeatedStatesMakeNoGLCalls)
{
    BlendDesc alphaBlend;
    alphaBlend.srcBlend = alphaBlend.srcBlendAlpha = kBlendSrcAlpha;
    alphaBlend.dstBlend = alphaBlend.dstBlendAlpha = kBlendOneMinusSrcAlpha;
    const DeviceBlendState* blend = device->CreateBlendState(alphaBlend);
    device->SetBlendState(blend, 0.5f);
    EXPECT_EQ(Calls("glEnable"), 1);
    // Drops the calls made by the first application, so that the sum below sees only the repeated
    // one.
    Counting().ResetCounts();
    device->SetBlendState(blend, 0.5f);
    int total = 0;
    // Adds up the whole function table rather than one name, so a single GL call of whatever kind
    // during the repeat fails the test.
    for (int i = 0; i < kGLFunctionCount; ++i)
        total += Counting().Count(i);
    EXPECT_EQ(total, 0) << "the same blend state and reference";
    // Another reference applies the state again; the cached GL values still
    // hold, so only the reference changes.
    device->SetBlendState(blend, 0.25f);
    EXPECT_EQ(device->GetAlphaReference(), 0.25f);

    DepthDesc depth;
    depth.depthFunc = kFuncLess;
    const DeviceDepthState* less = device->CreateDepthState(depth);
    device->SetDepthState(less);
    Counting().ResetCounts();
    device->SetDepthState(less);
    EXPECT_EQ(Calls("glDepthFunc"), 0);
    // After an invalidation (a lost context) the same state reaches GL again.
    device->InvalidateState();
    // The state pointer is the same as before, so only the invalidation can have let glDepthFunc
    // through. The counts have run since before the repeat, and the 1 therefore covers both calls.
    device->SetDepthState(less);
    EXPECT_EQ(Calls("glDepthFunc"), 1);
    EXPECT_TRUE(GL().IsEnabled(GL_DEPTH_TEST));
}

TEST_F(GLES20DeviceTest, OpaqueBlendDisablesBlendingButKeepsTheMask)
{
    BlendDesc opaque; // (one, zero, one, zero)
    // Green and blue are left out of the mask. The result is read from GL itself, which shows that
    // turning blending off does not skip the mask.
    opaque.renderTargetWriteMask = kColorWriteR | kColorWriteA;
    device->SetBlendState(device->CreateBlendState(opaque), 0.0f);
    EXPECT_FALSE(GL().IsEnabled(GL_BLEND));
    // Starts as all zeros, so a query that wrote nothing would fail the red and alpha checks.
    GLboolean mask[4] = {0, 0, 0, 0};
    GL().GetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_EQ(mask[0], GL_TRUE);
    EXPECT_EQ(mask[1], GL_FALSE);
    EXPECT_EQ(mask[2], GL_FALSE);
    EXPECT_EQ(mask[3], GL_TRUE);
}

TEST_F(GLES20DeviceTest, DepthDisabledAndNeverSwitchTheTestOff)
{
    for (int code : {kFuncDisabled, kFuncNever})
    {
        DepthDesc on;
        on.depthFunc = kFuncLEqual;
        // Each pass first turns the test on with a real comparison; otherwise the second code
        // would find it already off from the first and prove nothing.
        device->SetDepthState(device->CreateDepthState(on));
        ASSERT_TRUE(GL().IsEnabled(GL_DEPTH_TEST));
        DepthDesc off;
        off.depthFunc = code;
        device->SetDepthState(device->CreateDepthState(off));
        EXPECT_FALSE(GL().IsEnabled(GL_DEPTH_TEST)) << "code " << code;
    }
}

TEST_F(GLES20DeviceTest, AlphaTestWorkaroundFollowsTheRendererString)
{
    struct Case
    {
        const char* renderer;
        bool workaround;
    };
    const Case cases[] = {{"PowerVR SGX 535", true}, {"Adreno (TM) 320", true}, {"Mali-400 MP", false},
                          {"llvmpipe (LLVM 15.0.6, 256 bits)", false}};
    for (const Case& c : cases)
    {
        // Makes the GL table report another renderer. The caps are then reset and filled again
        // from that string, and this must come before the blend state is created and applied.
        Counting().InjectString(GL_RENDERER, c.renderer);
        GetDeviceCaps().ResetToDefaults();
        // Captured is used here only to keep the caps' console lines out of the test output; its
        // result is dropped.
        Captured([&] { FillDeviceCapsGLES20(GetDeviceCaps()); });
        Counting().ClearInjectedStrings();
        BlendDesc greater;
        greater.alphaTest = kFuncGreater;
        const DeviceBlendState* state = device->CreateBlendState(greater);
        // The references 0.005 and 0.02 lie on either side of the workaround's limit. On the first
        // two renderers the small one turns the alpha test off, while on the others it stays at
        // greater.
        device->SetBlendState(state, 0.005f);
        EXPECT_EQ(device->GetAlphaTestFunction(), c.workaround ? int(kFuncDisabled) : int(kFuncGreater)) << c.renderer;
        // Same state object with a new reference: the function has to be worked out again from the
        // reference, not fixed when the state is created.
        device->SetBlendState(state, 0.02f);
        EXPECT_EQ(device->GetAlphaTestFunction(), int(kFuncGreater)) << c.renderer;
    }
}

TEST_F(GLES20DeviceTest, WindingFollowsBothFlipFlags)
{
    // Zero is neither GL_CW nor GL_CCW, so a query that failed to write would be noticed.
    GLint face = 0;
    device->SetNormalizationBackface(0, true);
    GL().GetIntegerv(GL_FRONT_FACE, &face);
    EXPECT_EQ(face, GL_CCW);
    // The first flag stays on. One flag gives GL_CCW and both give GL_CW, so the two cancel out
    // instead of either one deciding alone.
    device->SetUserBackfaceMode(true);
    GL().GetIntegerv(GL_FRONT_FACE, &face);
    EXPECT_EQ(face, GL_CW);
}

TEST_F(GLES20DeviceTest, TextureUnitsAndDeletion)
{
    TextureID texture = device->CreateTextureID();
    device->SetTexture(0, texture, kTexDim2D);
    device->SetTexture(2, texture, kTexDim2D);
    device->SetTexture(5, texture, kTexDim2D);
    // The count is the highest used unit plus one, not the number of bound textures: units 0, 2
    // and 5 give 6.
    EXPECT_EQ(device->GetActiveTextureCount(), 6);
    Counting().ResetCounts();
    device->SetTexture(2, texture, kTexDim2D);
    EXPECT_EQ(Calls("glBindTexture"), 0);
    device->DeleteTexture(texture);
    // Deletion must also clear the shadowed units. If the old id stayed there, the two SetTexture
    // calls below would look like repeats and never reach glBindTexture.
    EXPECT_EQ(device->GetUnitTexture(0), -1);
    EXPECT_EQ(device->GetUnitTexture(2), -1);
    device->SetTexture(0, texture, kTexDim2D);
    device->SetTexture(2, texture, kTexDim2D);
    EXPECT_EQ(Calls("glBindTexture"), 2);
}

TEST_F(GLES20DeviceTest, ImmediateTrianglesFlushAtWholePrimitives)
{
    UseColorProgram();
    device->ImmediateBegin(kPrimitiveTriangles);
    device->ImmediateColor(1, 0, 0, 1);
    for (int i = 0; i < 3000; ++i)
    {
        // The remainder of i by 3 walks the corners (0,0), (1,0), (0,1), so each group of three
        // vertices is one whole triangle.
        device->ImmediateVertex(float(i % 3 == 1), float(i % 3 == 2), 0);
        if (i == 2046)
        {
            // The first multiple of 3 above 2043 went out before this vertex.
            EXPECT_EQ(device->GetFrameStats().drawCalls, 1);
            EXPECT_EQ(device->GetFrameStats().vertices, 2046);
        }
    }
    // Sends what is left after the flush at 2046: 3000 - 2046 = 954 vertices, or 318 triangles, as
    // the second draw call.
    device->ImmediateEnd();
    EXPECT_EQ(Calls("glDrawArrays"), 2);
    EXPECT_EQ(device->GetFrameStats().vertices, 3000);
    EXPECT_EQ(device->GetFrameStats().drawCalls, 2);
}

TEST_F(GLES20DeviceTest, ImmediateQuadDrawsFromTheQuadBuffer)
{
    UseColorProgram();
    const float black[4] = {0, 0, 0, 1};
    device->Clear(kGfxClearColor, black, 1, 0);
    device->ImmediateBegin(kPrimitiveQuads);
    device->ImmediateColor(0, 1, 0, 1);
    device->ImmediateVertex(-1, -1, 0);
    device->ImmediateVertex(1, -1, 0);
    device->ImmediateVertex(1, 1, 0);
    device->ImmediateVertex(-1, 1, 0);
    device->ImmediateEnd();
    // ES 2.0 has no quad primitive, so quads are drawn through indices, unlike the immediate
    // triangles, which use glDrawArrays.
    EXPECT_EQ(Calls("glDrawElements"), 1);
    EXPECT_TRUE(RegionHasColor(Context().ReadBack(), 0, 0, 64, 64, 0, 255, 0, 255, 1));
    // Negative and too-large units are refused.
    std::string log = Captured([&] {
        device->ImmediateTexCoord(-1, 0, 0, 0);
        device->ImmediateTexCoord(8, 0, 0, 0);
    });
    EXPECT_NE(log.find("Invalid unit for texcoord"), std::string::npos);
}

TEST_F(GLES20DeviceTest, DynamicChunkSizes)
{
    // The arguments are the vertex stride and count. 12 * 3 = 36 bytes is raised to the smallest
    // chunk, 1024, and 1025 bytes go up to 2048.
    EXPECT_EQ(DynamicGLES2VBO::ChunkVertexBytes(12, 3), 1024u); // 36 bytes
    EXPECT_EQ(DynamicGLES2VBO::ChunkVertexBytes(1025, 1), 2048u);
    EXPECT_EQ(DynamicGLES2VBO::ChunkVertexBytes(24, 0), 1024u); // room for 8
    // A count of zero is sized as 8 vertices: 200 * 8 = 1600 bytes, rounded up to 2048. With a
    // stride of 24 the same rule gives 192, which stays at 1024.
    EXPECT_EQ(DynamicGLES2VBO::ChunkVertexBytes(200, 0), 2048u);
}

TEST_F(GLES20DeviceTest, QuadChunkDrawsBothQuads)
{
    UseColorProgram();
    const float black[4] = {0, 0, 0, 1};
    device->Clear(kGfxClearColor, black, 1, 0);
    DynamicVBO& dynamic = device->GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    // Asks for 8 vertices with position and colour and no indices, since quads take theirs from
    // the device. The vertex pointer is to be written before ReleaseChunk.
    ASSERT_TRUE(dynamic.GetChunk(0x05, 8, 0, kDrawQuads, &vertices, &indices));
    PositionColorVertex* v = static_cast<PositionColorVertex*>(vertices);
    // Left half red, right half blue.
    const float xs[2][2] = {{-1, 0}, {0, 1}};
    for (int q = 0; q < 2; ++q)
    {
        uint8_t r = q == 0 ? 255 : 0, b = q == 0 ? 0 : 255;
        // The corners go round the quad, bottom left, bottom right, top right, top left, because
        // each run of four vertices becomes two triangles.
        v[q * 4 + 0] = {xs[q][0], -1, 0, r, 0, b, 255};
        v[q * 4 + 1] = {xs[q][1], -1, 0, r, 0, b, 255};
        v[q * 4 + 2] = {xs[q][1], 1, 0, r, 0, b, 255};
        v[q * 4 + 3] = {xs[q][0], 1, 0, r, 0, b, 255};
    }
    // Hands back the number of vertices really written; this comes before DrawChunk, which draws
    // the released chunk.
    dynamic.ReleaseChunk(8, 0);
    // The last argument counts triangles, so two quads are 4.
    dynamic.DrawChunk(PositionColorBindings(), 4);
    RGBAImage image = Context().ReadBack();
    EXPECT_TRUE(RegionHasColor(image, 0, 0, 32, 64, 255, 0, 0, 255, 1));
    EXPECT_TRUE(RegionHasColor(image, 32, 0, 32, 64, 0, 0, 255, 255, 1));
    // The statistics count the 8 vertices, not the 12 indices that two quads need.
    EXPECT_EQ(device->GetFrameStats().vertices, 8);
    EXPECT_TRUE(device->GetHasVertexColor());
}

TEST_F(GLES20DeviceTest, OversizedQuadChunkIsClamped)
{
    UseColorProgram();
    DynamicVBO& dynamic = device->GetDynamicVBO();
    void* vertices = nullptr;
    ASSERT_TRUE(dynamic.GetChunk(0x05, 70000, 0, kDrawQuads, &vertices, nullptr));
    // With all positions at zero every quad has no area, so nothing is drawn and only the clamp,
    // the log and the GL error matter.
    std::memset(vertices, 0, 70000 * sizeof(PositionColorVertex));
    dynamic.ReleaseChunk(70000, 0);
    // 70000 vertices are 17500 quads, hence 35000 triangles.
    std::string log = Captured([&] { dynamic.DrawChunk(PositionColorBindings(), 35000); });
    EXPECT_NE(log.find("65520"), std::string::npos) << log;
    // 65520 is 16380 whole quads, and it stays below the 65536 vertices that 16-bit indices can
    // reach.
    EXPECT_EQ(device->GetFrameStats().vertices, 65520);
    EXPECT_EQ(GL().GetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLES20DeviceTest, MeshBufferDrawsAndSurvivesRecreate)
{
    UseColorProgram();
    VBO* vbo = device->CreateVBO();
    // The argument is a channel mask. Before the first upload even the position channel counts as
    // lost.
    EXPECT_TRUE(vbo->IsVertexBufferLost(1));
    const float positions[4][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    const uint8_t colors[4][4] = {{255, 255, 0, 255}, {255, 255, 0, 255}, {255, 255, 0, 255}, {255, 255, 0, 255}};
    const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
    VertexBufferData data;
    // Here each channel has its own array and no stride is set, whereas the streamed test below
    // points two channels into one interleaved array.
    data.channels[0].data = const_cast<float*>(&positions[0][0]);
    data.channels[2].data = const_cast<uint8_t*>(&colors[0][0]);
    data.vertexCount = 4;
    vbo->UpdateVertexData(data);
    IndexBufferData index;
    index.indices = quad;
    index.count = 6;
    vbo->UpdateIndexData(index);
    EXPECT_FALSE(vbo->IsVertexBufferLost(1));
    EXPECT_EQ(device->GetFrameStats().vertexBufferUploads, 1);
    EXPECT_EQ(device->GetFrameStats().indexBufferUploads, 1);

    // The same size again goes through glBufferSubData.
    Counting().ResetCounts();
    vbo->UpdateVertexData(data);
    EXPECT_EQ(Calls("glBufferSubData"), 1);
    EXPECT_EQ(Calls("glBufferData"), 0);

    // Clears to black before drawing, so a yellow picture left by an earlier pass cannot satisfy
    // the check.
    auto drawAndCheck = [&](const char* what) {
        const float black[4] = {0, 0, 0, 1};
        device->Clear(kGfxClearColor, black, 1, 0);
        vbo->Draw(PositionColorBindings(), 0, 6, 0, 2, 0, 4, 0, 0x05);
        vbo->Draw(PositionColorBindings(), 0, 6, 0, 2, 0, 4, 0, 0x05); // from the vertex array object
        EXPECT_TRUE(RegionHasColor(Context().ReadBack(), 0, 0, 64, 64, 255, 255, 0, 255, 1)) << what;
    };
    drawAndCheck("first upload");
    // What a lost context leaves: the names are gone; Recreate uploads the
    // kept copies (the caller's index array is no longer needed).
    device->RecreateAfterContextLoss();
    UseColorProgram();
    drawAndCheck("after recreate");
    device->DeleteVBO(vbo);
}

// A buffer streamed through the device's buffer interface, as the skinned
// renderer streams: three GL buffer names, one further at each map (mapped
// by glMapBufferOES where the context has it), the picture of what the last
// map wrote, its memory size, and all three names deleted by the release.
TEST_F(GLES20DeviceTest, StreamedBufferOwnsThreeNamesAndReleasesThemAll)
{
    UseColorProgram();
    VBO* vbo = device->CreateVBO();
    vbo->SetUsageMode(VBO::kUsageStreamed);
    vbo->MarkStreamed();
    EXPECT_TRUE(vbo->IsStreamed());
    struct Vertex
    {
        float position[3];
        uint8_t color[4];
    };
    // Black triangles wholly outside the -1 to 1 clip range. If a draw used one of these buffers
    // instead of the last one mapped, the picture would stay black.
    const Vertex offscreen[3] = {{{5, 5, 0}, {0, 0, 0, 255}}, {{6, 5, 0}, {0, 0, 0, 255}}, {{5, 6, 0}, {0, 0, 0, 255}}};
    VertexBufferData data;
    data.channels[0].data = const_cast<float*>(offscreen[0].position);
    data.channels[0].stride = sizeof(Vertex);
    data.channels[2].data = const_cast<uint8_t*>(offscreen[0].color);
    data.channels[2].stride = sizeof(Vertex);
    data.vertexCount = 3;
    Counting().ResetCounts();
    vbo->UpdateVertexData(data);
    const uint16_t triangle[3] = {0, 1, 2};
    IndexBufferData index;
    index.indices = triangle;
    index.count = 3;
    vbo->UpdateIndexData(index);
    // The vertex bytes are counted once, 3 * 16 = 48, although the buffer streams through three GL
    // names; the indices add 6.
    EXPECT_EQ(vbo->GetMemorySize(), int(GLES2VBO::kHeadBytes + 3 * sizeof(Vertex) + sizeof(triangle)));

    std::set<unsigned> names;
    // One triangle larger than the screen. Its long edge runs along x + y = 2 and just touches the
    // corner (1, 1), so the whole target turns green.
    const Vertex cover[3] = {{{-1, -1, 0}, {0, 255, 0, 255}}, {{3, -1, 0}, {0, 255, 0, 255}}, {{-1, 3, 0}, {0, 255, 0, 255}}};
    for (int i = 0; i < 3; ++i)
    {
        ChannelPointers pointers;
        ASSERT_TRUE(vbo->MapVertices(pointers));
        ASSERT_EQ(pointers.stride, sizeof(Vertex));
        // Only the third map writes the covering triangle, so the draw below must read the buffer
        // of the latest map.
        std::memcpy(const_cast<uint8_t*>(pointers.channel[0]), i == 2 ? cover : offscreen, sizeof(cover));
        vbo->UnmapVertices();
        EXPECT_FALSE(vbo->IsMapped());
        // A set drops duplicates, so three entries mean that three different names were current.
        names.insert(static_cast<GLES2VBO*>(vbo)->GetCurrentBuffer());
    }
    EXPECT_EQ(names.size(), 3u) << "three GL buffers, one per map";
    // GL reserves the name 0 for no buffer, so finding it would mean the vertices had no buffer
    // object.
    EXPECT_EQ(names.count(0u), 0u);
    if (GetDeviceCaps().hasMapBuffer)
        EXPECT_EQ(Calls("glMapBufferOES"), 3);

    const float black[4] = {0, 0, 0, 1};
    device->Clear(kGfxClearColor, black, 1, 0);
    vbo->Draw(PositionColorBindings(), 0, 3, 0, 1, 0, 3, 0, 0x05);
    EXPECT_TRUE(RegionHasColor(Context().ReadBack(), 0, 0, 64, 64, 0, 255, 0, 255, 1)) << "the last map's vertices";

    Counting().ResetCounts();
    vbo->ReleaseBuffers();
    // Four calls for four names: each buffer is deleted by a call of its own.
    EXPECT_EQ(Calls("glDeleteBuffers"), 4) << "the three vertex buffers and the index buffer";
    EXPECT_TRUE(vbo->IsVertexBufferLost(0x05));
    device->DeleteVBO(vbo);
}

TEST_F(GLES20DeviceTest, StreamedBufferRotatesThroughThreeBuffersWhenMapped)
{
    UseColorProgram();
    GLES2VBO* vbo = static_cast<GLES2VBO*>(device->CreateVBO());
    vbo->SetUsageMode(1);
    const float positions[3][3] = {{-1, -1, 0}, {3, -1, 0}, {-1, 3, 0}};
    VertexBufferData data;
    data.channels[0].data = const_cast<float*>(&positions[0][0]);
    data.vertexCount = 3;
    vbo->UpdateVertexData(data);
    // One update counts as three uploads here, against one for the plain mesh buffer above,
    // because each buffer in the rotation gets the data.
    EXPECT_EQ(device->GetFrameStats().vertexBufferUploads, 3) << "all three buffers filled";
    EXPECT_TRUE(vbo->VertexArraysUsable());
    std::vector<unsigned> seen;
    for (int i = 0; i < 3; ++i)
    {
        ChannelPointers pointers;
        ASSERT_TRUE(vbo->MapVertices(pointers));
        EXPECT_TRUE(vbo->IsMapped());
        ASSERT_NE(pointers.channel[0], nullptr);
        // Position is the only channel, so the vertices are tightly packed and the 36 bytes of the
        // array can be copied in one go.
        std::memcpy(const_cast<uint8_t*>(pointers.channel[0]), positions, sizeof(positions));
        vbo->UnmapVertices();
        seen.push_back(vbo->GetCurrentBuffer());
    }
    // The index moves on by one at each map and wraps after the third: 1, 2, 0.
    EXPECT_EQ(vbo->GetCurrentBufferIndex(), 0) << "three maps come back to the first buffer";
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_NE(seen[1], seen[2]);
    // A vertex array object records the buffer name behind each attribute, so once mapping changes
    // the current buffer a recorded one would read old vertices.
    EXPECT_FALSE(vbo->VertexArraysUsable());

    // A binding that asks for normals and colours the mesh lacks draws
    // with those attributes off.
    const uint16_t triangle[3] = {0, 1, 2};
    IndexBufferData index;
    index.indices = triangle;
    index.count = 3;
    vbo->UpdateIndexData(index);
    VertexChannelBindings bindings = PositionColorBindings();
    bindings.Bind(3, 1);
    // The last two arguments are channel masks: 0x06 is channels 1 and 2, which the bindings want
    // but the mesh lacks, and 0x01 is the position it has.
    vbo->Draw(bindings, 0, 3, 0, 1, 0, 3, 0x06, 0x01);
    // Only attribute 0 may stay enabled; an enabled attribute without data behind it would make GL
    // read from an invalid source.
    EXPECT_EQ(GetEnabledVertexAttributesGLES20(), 0x01u);
    // Follows the channels the mesh really has, even though the bindings name a colour.
    EXPECT_FALSE(device->GetHasVertexColor());
    EXPECT_EQ(GL().GetError(), GLenum(GL_NO_ERROR));
    device->DeleteVBO(vbo);
}
