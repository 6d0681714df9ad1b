// A lost context: the kit's context is given up and made again through the
// shell's back end (every GL name is gone), then the device re-creates its
// buffers, the textures upload themselves again through the reload hooks
// and render textures are released to be made again on next use.
#include "tests/support/gfx/GLES20TestSupport.h"

#include "Runtime/GfxDevice/opengles20/RenderTextureGLES20.h"
#include "Runtime/Graphics/RenderTexture.h"

#include <vector>

namespace
{
TextureID s_Texture = 0;
GfxDevice* s_Device = nullptr;
const std::vector<uint8_t> kTexel = {12, 34, 56, 78};

void UploadTestTexture()
{
    std::vector<uint8_t> data;
    for (int i = 0; i < 16; ++i)
        data.insert(data.end(), kTexel.begin(), kTexel.end());
    s_Device->UploadTexture2D(s_Texture, kTexDim2D, data.data(), int(data.size()), 4, 4, 4, 1, 0, 0, 0, 0);
}

int s_RenderTexturesReleased = 0;
void ReleaseRenderTextures()
{
    ++s_RenderTexturesReleased;
    RenderTexture::DestroyAllSurfaces();
}
} // namespace

TEST_F(GLES20DeviceTest, ContextLossRestoresBuffersTexturesAndState)
{
    UseColorProgram();
    s_Device = device;
    s_Texture = device->CreateTextureID();
    UploadTestTexture();
    GfxResourceReloadHooks hooks;
    hooks.reuploadAllTextures = &UploadTestTexture;
    hooks.releaseAllRenderTextures = &ReleaseRenderTextures;
    SetGfxResourceReloadHooks(hooks);

    VBO* vbo = device->CreateVBO();
    const float positions[4][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    const uint8_t colors[4][4] = {{0, 200, 100, 255}, {0, 200, 100, 255}, {0, 200, 100, 255}, {0, 200, 100, 255}};
    const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
    VertexBufferData data;
    data.channels[0].data = const_cast<float*>(&positions[0][0]);
    data.channels[2].data = const_cast<uint8_t*>(&colors[0][0]);
    data.vertexCount = 4;
    vbo->UpdateVertexData(data);
    IndexBufferData index;
    index.indices = quad;
    index.count = 6;
    vbo->UpdateIndexData(index);

    DepthDesc depth;
    depth.depthFunc = kFuncLess;
    const DeviceDepthState* less = device->CreateDepthState(depth);
    device->SetDepthState(less);
    VertexChannelBindings bindings;
    bindings.Bind(1, 0);
    bindings.Bind(2, 2);
    // A draw without a GLSL program fills the fixed-function caches.
    vbo->Draw(bindings, 0, 6, 0, 2, 0, 4, 0, 0x05);
    EXPECT_EQ(GetFixedFunctionCacheSizesGLES20().programs, 1u);

    // The context goes and a new one is made through the shell.
    ASSERT_TRUE(Context().Create(2)) << Context().LastError();
    ForgetColorProgram();
    SetDefaultFramebufferGLES20(Context().GetDefaultFramebuffer());
    Context().BindMainSurface();
    device->RecreateAfterContextLoss();
    EXPECT_EQ(s_RenderTexturesReleased, 1);
    EXPECT_FALSE(vbo->IsVertexBufferLost(1));
    const FixedFunctionCacheSizes emptied = GetFixedFunctionCacheSizesGLES20();
    EXPECT_EQ(emptied.programs + emptied.vertexShaders + emptied.fragmentShaders, 0u);

    Counting().ResetCounts();
    device->SetDepthState(less);
    EXPECT_EQ(Calls("glDepthFunc"), 1) << "the same depth state reaches the new context";

    std::vector<int> texel = TexturePixel(unsigned(s_Texture), 0, 2, 2);
    EXPECT_EQ(texel, (std::vector<int>{12, 34, 56, 78})) << "the texture uploaded itself again";

    UseColorProgram();
    device->SetViewport(0, 0, 64, 64);
    DepthDesc always;
    always.depthFunc = kFuncAlways;
    device->SetDepthState(device->CreateDepthState(always));
    const float black[4] = {0, 0, 0, 1};
    device->Clear(kGfxClearAll, black, 1, 0);
    vbo->Draw(bindings, 0, 6, 0, 2, 0, 4, 0, 0x05);
    EXPECT_TRUE(RegionHasColor(Context().ReadBack(), 0, 0, 64, 64, 0, 200, 100, 255, 1)) << "buffers re-created";
    EXPECT_EQ(GetFixedFunctionCacheSizesGLES20().programs, 1u) << "the program was generated again";

    device->DeleteVBO(vbo);
    SetGfxResourceReloadHooks(GfxResourceReloadHooks());
}
