// The OpenGL ES 1.1 device on Mesa's ES-CM 1.1 context: capabilities, the
// shadow state (what reaches GL and what does not), matrices, lights,
// combiners, immediate mode, the dynamic buffer, render surfaces and
// uploads, read back from GL itself.
#include "tests/support/gfx/GLESTestSupport.h"

#include "External/shaderlab/Library/texenv.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GLESCaps.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/RenderTextureGLES.h"
#include "Runtime/GfxDevice/opengles/TexturesGLES.h"
#include "Runtime/GfxDevice/opengles/VBOGLES.h"

#include <cmath>
#include <cstring>

namespace
{
// Registers the ES 1.1 context at static initialization, before the tests run. googletest takes
// ownership of the environment, so the pointer is kept only to give the initializer a home and
// must not be deleted.
const auto* kGL = ::testing::AddGlobalTestEnvironment(new HeadlessGLEnvironment(1));

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

const uint32_t kReplaceTexture = 0x01010000u;
const uint32_t kReplaceTextureAlpha = 0x01050004u;
// texture * constant (source 2)
const uint32_t kModulateConstant = 0x01010102u;

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Sets no matrices and no colour: the corners at -1 and 1 fill the viewport only while model-view
// and projection are identity, and an untextured quad takes whatever SetColor left. Texture
// coordinates run from 0 to 1 across the quad.
void DrawFullQuad(GfxDevice& device)
{
    device.ImmediateBegin(kPrimitiveQuads);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners)
    {
        device.ImmediateTexCoordAll((c[0] + 1) * 0.5f, (c[1] + 1) * 0.5f, 0.0f);
        device.ImmediateNormal(0, 0, 1);
        device.ImmediateVertex(c[0], c[1], 0.0f);
    }
    device.ImmediateEnd();
}

// Combiners of one stage over texture, a white 1 x 1 picture uploaded here.
TextureCombiners* OneWhiteTextureCombiners(GfxDevice& device, TextureID texture)
{
    // White leaves the other factor of a product unchanged, so texture times constant gives the
    // constant. The caller creates the texture name and deletes both it and the returned
    // combiners.
    const uint8_t pixel[4] = {255, 255, 255, 255};
    device.UploadTexture2D(texture, kTexDim2D, pixel, 4, 1, 1, 4, 1, 0, 0, 0, 0);
    ShaderLab::TextureBinding binding;
    binding.texture = texture;
    binding.texDim = kTexDim2D;
    binding.flags = 1;
    return device.CreateTextureCombiners(1, &binding, nullptr, false, false);
}
} // namespace

TEST_F(GLESDeviceTest, CreationLineAndCapabilitiesOfMesaES11)
{
    EXPECT_TRUE(Contains(consoleAtCreation, "Creating OpenGLES1.x graphics device\n")) << consoleAtCreation;
    EXPECT_TRUE(Contains(consoleAtCreation, "Renderer: ")) << consoleAtCreation;
    EXPECT_EQ(device->GetRenderer(), int(kGfxRendererOpenGLES));
    EXPECT_FALSE(device->IsProgrammable());
    const DeviceCaps& caps = GetDeviceCaps();
    EXPECT_EQ(caps.shaderLevel, 6);
    EXPECT_EQ(caps.deviceLightLimit, 8);
    EXPECT_EQ(caps.samplerUnitLimit, 0);
    EXPECT_EQ(caps.texCoordSetLimit, 2);
    GLint units = 0;
    GL().GetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    // The device reports at least 1 and at most 8 units whatever GL says: 0 would become 1 and 16
    // would become 8. The combiner test below sizes its array by this upper bound.
    EXPECT_EQ(caps.textureUnitLimit, std::min(std::max(int(units), 1), 8));
    GLint size = 0;
    GL().GetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    EXPECT_EQ(caps.textureSizeLimit, size);
    EXPECT_EQ(caps.npotSupport, 2);
    EXPECT_FALSE(caps.hasPixelLitPaths);
    EXPECT_FALSE(caps.hasCubemaps);
    EXPECT_FALSE(caps.supportsCubeRenderTargets);
    EXPECT_FALSE(caps.supportsSeparateAlphaBlend);
    EXPECT_TRUE(caps.hasColorBlendFactors);
    EXPECT_TRUE(caps.hasRenderTextures);
    // The index is the render-texture format; 1 is a depth format, which this context does not
    // offer, so a test that needs it sets the flag by hand.
    EXPECT_TRUE(caps.supportsRenderTextureFormat[0]);
    EXPECT_FALSE(caps.supportsRenderTextureFormat[1]);
    EXPECT_FALSE(caps.supportsRenderTextureFormat[3]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[4]) << "RGB565 completes on llvmpipe";
}

TEST_F(GLESDeviceTest, NpotSupportFollowsTheExtensions)
{
    struct Case
    {
        const char* extensions;
        int npot;
        bool bgra;
    };
    // Full support counts as 2, the limited kind as 1 and none as 0. The name ending in _extra
    // begins with a known extension, so it shows that whole names are compared and not prefixes.
    const Case cases[] = {
        {"GL_OES_texture_npot GL_EXT_texture_format_BGRA8888", 2, true},
        {"GL_ARB_texture_non_power_of_two", 2, false},
        {"GL_APPLE_texture_2D_limited_npot", 1, false},
        {"GL_IMG_texture_npot", 1, false},
        {"GL_OES_texture_npot_extra", 0, false},
        {"", 0, false},
    };
    for (const Case& c : cases)
    {
        Counting().InjectString(GL_EXTENSIONS, c.extensions);
        // Each round fills the same global capabilities again from the injected list; the capture
        // only keeps the printed lines out of the test's output.
        Captured([&] { FillDeviceCapsGLES(GetDeviceCaps()); });
        EXPECT_EQ(GetDeviceCaps().npotSupport, c.npot) << c.extensions;
        EXPECT_EQ(GetDeviceCaps().supportsTextureFormat[37], c.bgra) << c.extensions;
    }
    // The injected list goes first and the remembered extensions after it, so the next lookup
    // reads the context's own string again.
    Counting().ClearInjectedStrings();
    ForgetGLExtensions();
}

TEST_F(GLESDeviceTest, StatesReachGLOnceAndAgainAfterInvalidateAndContextLoss)
{
    BlendDesc additive;
    additive.srcBlend = additive.srcBlendAlpha = kBlendOne;
    additive.dstBlend = additive.dstBlendAlpha = kBlendOne;
    DepthDesc less;
    less.depthFunc = kFuncLess;
    StencilDesc stencil;
    stencil.stencilEnable = true;
    stencil.stencilFuncFront = kFuncEqual;
    RasterDesc raster;
    raster.cullMode = kCullFront;
    const DeviceBlendState* blend = device->CreateBlendState(additive);
    const DeviceDepthState* depth = device->CreateDepthState(less);
    const DeviceStencilState* stencilState = device->CreateStencilState(stencil);
    const DeviceRasterState* rasterState = device->CreateRasterState(raster);
    EXPECT_EQ(device->CreateBlendState(additive), blend) << "one object per description";

    auto setAll = [&]
    {
        device->SetBlendState(blend, 0.0f);
        device->SetDepthState(depth);
        device->SetStencilState(stencilState, 3);
        device->SetRasterState(rasterState);
    };
    struct Entry
    {
        const char* name;
    };
    const Entry reached[] = {{"glBlendFunc"}, {"glDepthFunc"}, {"glStencilFunc"}, {"glCullFace"}};

    Counting().ResetCounts();
    setAll();
    for (const Entry& e : reached)
        EXPECT_EQ(Calls(e.name), 1) << e.name;
    // The counts are not reset here, so a total of still 1 means that the second setAll added no
    // call.
    setAll();
    for (const Entry& e : reached)
        EXPECT_EQ(Calls(e.name), 1) << e.name << ": the same state again stays in the cache";

    // Both events make the device forget what it has sent. The state objects themselves survive
    // them, so the same pointers are set again and each has to reach GL once more.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round == 0 ? "InvalidateState" : "context loss");
        if (round == 0)
            device->InvalidateState();
        else
            Captured([&] { device->RecreateAfterContextLoss(); });
        Counting().ResetCounts();
        setAll();
        for (const Entry& e : reached)
            EXPECT_EQ(Calls(e.name), 1) << e.name;
    }
    EXPECT_TRUE(GL().IsEnabled(GL_BLEND));
    GLint src = 0, dst = 0, cull = 0, depthFunc = 0;
    GL().GetIntegerv(GL_BLEND_SRC, &src);
    GL().GetIntegerv(GL_BLEND_DST, &dst);
    GL().GetIntegerv(GL_CULL_FACE_MODE, &cull);
    GL().GetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    EXPECT_EQ(src, GL_ONE);
    EXPECT_EQ(dst, GL_ONE);
    EXPECT_EQ(cull, GL_FRONT);
    EXPECT_EQ(depthFunc, GL_LESS);
    EXPECT_TRUE(GL().IsEnabled(GL_STENCIL_TEST));
}

TEST_F(GLESDeviceTest, BlendFactorsWithoutES11EquivalentDisableBlending)
{
    struct Case
    {
        int src, dst;
        const char* message; // null: blending on
        bool blending;
    };
    // ES 1.1 takes no source colour as a source factor, and neither destination colour nor
    // saturated source alpha as a destination factor. Those pairs log and draw opaque. One with
    // zero is plain overwriting, so blending is off there without a message.
    const Case cases[] = {
        {kBlendSrcColor, kBlendZero, "Blend mode not supported by OpenGLES! Check source factor", false},
        {kBlendOneMinusSrcColor, kBlendOne, "Blend mode not supported by OpenGLES! Check source factor",
         false},
        {kBlendOne, kBlendDstColor, "Blend mode not supported by OpenGLES! Check destination factor", false},
        {kBlendOne, kBlendSrcAlphaSaturate, "Blend mode not supported by OpenGLES! Check destination factor",
         false},
        {kBlendOne, kBlendOne, nullptr, true},
        {kBlendSrcAlpha, kBlendOneMinusSrcAlpha, nullptr, true},
        {kBlendOne, kBlendZero, nullptr, false},
    };
    for (const Case& c : cases)
    {
        BlendDesc desc;
        desc.srcBlend = desc.srcBlendAlpha = c.src;
        desc.dstBlend = desc.dstBlendAlpha = c.dst;
        const DeviceBlendState* state = device->CreateBlendState(desc);
        // Starts each case from no current state, so that the call below counts as a change and
        // its log belongs to this case alone.
        device->SetBlendState(nullptr, 0.0f);
        const std::string log = Captured([&] { device->SetBlendState(state, 0.0f); });
        SCOPED_TRACE(std::to_string(c.src) + "/" + std::to_string(c.dst));
        if (c.message != nullptr)
            EXPECT_TRUE(Contains(log, c.message)) << log;
        else
            EXPECT_EQ(log, "");
        EXPECT_EQ(bool(GL().IsEnabled(GL_BLEND)), c.blending);
    }
    // Drawn: source colour as the source factor draws opaque.
    BlendDesc srcColor;
    // Were blending on, red over grey would give 1 x 1 + 0.5 for red, clamped, and 0 + 0.5 for
    // green and blue, so about (255, 128, 128). Pure red proves that the quad overwrote the clear
    // colour.
    srcColor.srcBlend = srcColor.srcBlendAlpha = kBlendSrcColor;
    srcColor.dstBlend = srcColor.dstBlendAlpha = kBlendOne;
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    device->Clear(kGfxClearColor, grey, 1.0f, 0);
    Captured([&] { device->SetBlendState(device->CreateBlendState(srcColor), 0.0f); });
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    device->SetColor(red);
    DrawFullQuad(*device);
    EXPECT_TRUE(RegionHasColor(Context().ReadBack(), 8, 8, 48, 48, 255, 0, 0, 255, 1));
}

TEST_F(GLESDeviceTest, PowerVRSkipsAnAlphaTestThatPassesAlmostEverything)
{
    struct Case
    {
        const char* renderer;
        float reference;
        bool enabled;
    };
    // Greater than 0.005 rejects only the 8-bit alphas 0 and 1, since 0.005 x 255 is about 1.3. A
    // PowerVR renderer leaves the test off for that reference but keeps it for 0.5.
    const Case cases[] = {
        {"PowerVR SGX 535", 0.005f, false}, {"PowerVR SGX 535", 0.5f, true}, {"llvmpipe", 0.005f, true}};
    for (const Case& c : cases)
    {
        Counting().InjectString(GL_RENDERER, c.renderer);
        // The renderer string is read while the capabilities are filled, so the injected one can
        // be cleared before the state is set.
        Captured([&] { FillDeviceCapsGLES(GetDeviceCaps()); });
        Counting().ClearInjectedStrings();
        BlendDesc greater;
        greater.alphaTest = kFuncGreater;
        // All three cases share one state object, since equal descriptions do, so null in between
        // makes each set a change.
        device->SetBlendState(nullptr, 0.0f);
        device->SetBlendState(device->CreateBlendState(greater), c.reference);
        EXPECT_EQ(bool(GL().IsEnabled(GL_ALPHA_TEST)), c.enabled) << c.renderer << " " << c.reference;
    }
}

TEST_F(GLESDeviceTest, ModelViewIsViewTimesWorldReadBackFromGL)
{
    Matrix4x4f view(Matrix4x4f::kIdentity), world(Matrix4x4f::kIdentity);
    // Chosen so that the order of the product shows: view times world leaves the x translation at
    // 2, while world times view would scale it by 3 to 6.
    view.Get(0, 3) = 2.0f;   // translate x
    view.Get(1, 1) = 2.0f;   // scale y
    world.Get(2, 3) = -5.0f; // translate z
    world.Get(0, 0) = 3.0f;
    device->SetViewMatrix(view.GetPtr());
    device->SetWorldMatrix(world.GetPtr());
    Matrix4x4f readBack;
    device->GetWorldViewMatrix(readBack);
    EXPECT_FLOAT_EQ(readBack.Get(0, 0), 3.0f);
    EXPECT_FLOAT_EQ(readBack.Get(1, 1), 2.0f);
    EXPECT_FLOAT_EQ(readBack.Get(0, 3), 2.0f);
    EXPECT_FLOAT_EQ(readBack.Get(2, 3), -5.0f);
    // A new view resets the world matrix.
    device->SetViewMatrix(view.GetPtr());
    device->GetWorldViewMatrix(readBack);
    EXPECT_FLOAT_EQ(readBack.Get(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(readBack.Get(2, 3), 0.0f);
    EXPECT_FLOAT_EQ(device->GetWorldMatrix()[0], 1.0f);
    GLint mode = 0;
    Matrix4x4f projection(Matrix4x4f::kIdentity);
    projection.Get(3, 2) = -1.0f;
    device->SetProjectionMatrix(projection);
    GL().GetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW) << "projection loaded, model-view selected again";
    float glProjection[16];
    GL().GetFloatv(GL_PROJECTION_MATRIX, glProjection);
    // GL stores matrices by columns, so row 3 of column 2 is element 2 x 4 + 3 = 11.
    EXPECT_FLOAT_EQ(glProjection[11], -1.0f);
}

TEST_F(GLESDeviceTest, SpotAndDirectionalLightsAsGLReadsThem)
{
    device->SetViewMatrix(kIdentity);
    DeviceLightDesc spot;
    spot.position = Vector4f(1, 2, 3, 1);
    spot.spotDirection = Vector4f(0, 0, -1, 0);
    spot.color = Vector4f(1, 0.5f, 0.25f, 1);
    spot.spotAngle = 60.0f;
    spot.quadraticAttenuation = 0.5f;
    device->SetLight(0, spot);
    float value[4] = {0, 0, 0, 0};
    // The description holds the full cone angle and GL wants the half, so 60 becomes 30.
    GL().GetLightfv(GL_LIGHT0, GL_SPOT_CUTOFF, value);
    EXPECT_FLOAT_EQ(value[0], 30.0f);
    GL().GetLightfv(GL_LIGHT0, GL_SPOT_EXPONENT, value);
    EXPECT_FLOAT_EQ(value[0], 12.0f);
    GL().GetLightfv(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, value);
    EXPECT_FLOAT_EQ(value[0], 0.5f);
    // GL keeps light positions in eye space; with the identity view set above they read back as
    // given.
    GL().GetLightfv(GL_LIGHT0, GL_POSITION, value);
    EXPECT_FLOAT_EQ(value[0], 1.0f);
    EXPECT_FLOAT_EQ(value[2], 3.0f);
    EXPECT_FLOAT_EQ(value[3], 1.0f);
    GL().GetLightfv(GL_LIGHT0, GL_AMBIENT, value);
    EXPECT_FLOAT_EQ(value[0] + value[1] + value[2], 0.0f);
    EXPECT_TRUE(GL().IsEnabled(GL_LIGHT0));

    DeviceLightDesc directional;
    // A w of 0 makes it a direction. The description gives the way the light shines and GL wants
    // the way to the light, so the y of -1 comes back as 1.
    directional.position = Vector4f(0, -1, 0, 0); // shining down
    directional.color = Vector4f(1, 1, 1, 1);
    device->SetLight(1, directional);
    GL().GetLightfv(GL_LIGHT1, GL_POSITION, value);
    EXPECT_FLOAT_EQ(value[1], 1.0f) << "towards the light";
    EXPECT_FLOAT_EQ(value[3], 0.0f);
    // 180 is GL's value for a light without a cone; any other cutoff lies between 0 and 90.
    GL().GetLightfv(GL_LIGHT1, GL_SPOT_CUTOFF, value);
    EXPECT_FLOAT_EQ(value[0], 180.0f);

    // Setting the same angle again does not reach GL; lights from 1 go out.
    Counting().ResetCounts();
    device->SetLight(0, spot);
    // Counts the scalar calls only, such as the cutoff; the vector calls go through glLightfv,
    // which has a count of its own.
    EXPECT_EQ(Calls("glLightf"), 0);
    device->DisableLights(1);
    EXPECT_TRUE(GL().IsEnabled(GL_LIGHT0));
    EXPECT_FALSE(GL().IsEnabled(GL_LIGHT1));
}

TEST_F(GLESDeviceTest, ImmediateModeFlushesOnWholePrimitivesAt252)
{
    const float white[4] = {1, 1, 1, 1};
    device->SetColor(white);
    struct Case
    {
        int type;
        int vertices;
        const char* drawCall;
        int draws;
        int firstDrawVertices;
    };
    // 252 divides by 2, 3 and 4, so a full buffer holds whole lines, triangles and quads and no
    // primitive is cut in two. 300 vertices become draws of 252 and 48; exactly 252 must give one
    // draw and no empty second. Quads go through glDrawElements because ES has no quad primitive
    // and needs indices for two triangles each.
    const Case cases[] = {{kPrimitiveTriangles, 300, "glDrawArrays", 2, 252},
                          {kPrimitiveQuads, 300, "glDrawElements", 2, 252},
                          {kPrimitiveTriangles, 252, "glDrawArrays", 1, 252},
                          {kPrimitiveLines, 8, "glDrawArrays", 1, 8}};
    for (const Case& c : cases)
    {
        Counting().ResetCounts();
        device->ResetFrameStats();
        device->ImmediateBegin(c.type);
        int after = 0;
        for (int v = 0; v < c.vertices; ++v)
        {
            device->ImmediateVertex(float(v % 7) * 0.1f - 0.3f, float(v % 5) * 0.1f - 0.2f, 0.0f);
            // Index 252 is the 253rd vertex. By the time it has been taken the first 252 have been
            // drawn, and the vertex itself still waits in the buffer. Cases of 252 or fewer
            // vertices never get here, so after stays 0 and is not checked.
            if (v == c.firstDrawVertices)
                after = device->GetFrameStats().vertices;
        }
        device->ImmediateEnd();
        SCOPED_TRACE(std::to_string(c.type) + " x " + std::to_string(c.vertices));
        EXPECT_EQ(Calls(c.drawCall), c.draws);
        EXPECT_EQ(device->GetFrameStats().drawCalls, c.draws);
        EXPECT_EQ(device->GetFrameStats().vertices, c.vertices);
        if (c.draws == 2)
            EXPECT_EQ(after, c.firstDrawVertices) << "the first draw held the first 252 vertices";
        EXPECT_EQ(GL().GetError(), GLenum(GL_NO_ERROR));
    }
    EXPECT_EQ(GetEnabledVertexArraysGLES(), 0u) << "arrays reset after each draw";
}

TEST_F(GLESDeviceTest, ImmediateTexCoordRejectsUnitsOutsideZeroToSeven)
{
    // 8 is the first unit past the end and 7, below, the last one taken. The empty log there shows
    // that the limit is not one too low.
    for (int unit : {8, -1, 100})
    {
        const std::string log = Captured([&] { device->ImmediateTexCoord(unit, 1, 1, 0); });
        EXPECT_TRUE(Contains(log, "Invalid unit for texcoord")) << unit;
    }
    EXPECT_EQ(Captured([&] { device->ImmediateTexCoord(7, 1, 1, 0); }), "");
}

TEST_F(GLESDeviceTest, SameTextureOnAnEnabledUnitBindsOnce)
{
    const TextureID texture = device->CreateTextureID();
    const uint8_t pixel[4] = {1, 2, 3, 4};
    device->UploadTexture2D(texture, kTexDim2D, pixel, 4, 1, 1, 4, 1, 0, 0, 0, 0);
    // Reset after the upload, so that only the binds of the two set calls are counted.
    Counting().ResetCounts();
    device->SetTexture(1, texture, kTexDim2D);
    device->SetTexture(1, texture, kTexDim2D);
    EXPECT_EQ(Calls("glBindTexture"), 1);
    EXPECT_TRUE(device->IsUnitEnabled(1));
    // Deleting it forgets the unit's texture: the next set binds again.
    device->DeleteTexture(texture);
    Counting().ResetCounts();
    device->SetTexture(1, texture, kTexDim2D);
    EXPECT_EQ(Calls("glBindTexture"), 1);
}

TEST_F(GLESDeviceTest, ColorClearIntoADepthOnlyTargetClearsNoColor)
{
    // The context does not report this format, so the flag is forced; otherwise creating the
    // surfaces could be refused. As the colour surface gets the depth format too, the target has
    // no colour to clear.
    GetDeviceCaps().supportsRenderTextureFormat[1] = true; // a depth render-texture format
    RenderSurfaceBase* color = device->CreateRenderColorSurface(device->CreateTextureID(), 16, 16, 1, 0);
    RenderSurfaceBase* depth = device->CreateRenderDepthSurface(0, 16, 16, 1, 0);
    ASSERT_NE(color, nullptr);
    ASSERT_NE(depth, nullptr);
    device->SetRenderTargets(1, &color, depth, 0);
    Counting().ResetCounts();
    const float red[4] = {1, 0, 0, 1};
    device->Clear(kGfxClearColor | kGfxClearDepth, red, 1.0f, 0);
    // The colour flag is dropped before GL is called, and the depth clear still goes out in a
    // single glClear.
    EXPECT_EQ(Calls("glClearColor"), 0);
    EXPECT_EQ(Calls("glClearDepthf"), 1);
    EXPECT_EQ(Calls("glClear"), 1);
    device->SetRenderTargets(1, nullptr, nullptr, 0);
    Counting().ResetCounts();
    device->Clear(kGfxClearColor, red, 1.0f, 0);
    EXPECT_EQ(Calls("glClearColor"), 1) << "the screen is a colour target";
    EXPECT_TRUE(RegionHasColor(Context().ReadBack(), 0, 0, 64, 64, 255, 0, 0, 255, 0));
    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(depth);
    // DestroyRenderSurface takes the pointer by reference and sets it to null, so the caller is
    // not left with a dangling one.
    EXPECT_EQ(color, nullptr);
}

TEST_F(GLESDeviceTest, RenderTextureDrawsAndGoesBackToTheScreen)
{
    const TextureID texture = device->CreateTextureID();
    RenderSurfaceBase* color = device->CreateRenderColorSurface(texture, 16, 16, 0, 0);
    RenderSurfaceBase* depth = device->CreateRenderDepthSurface(0, 16, 16, 1, 0);
    ASSERT_NE(color, nullptr);
    ASSERT_NE(depth, nullptr);
    device->ResetFrameStats();
    device->SetRenderTargets(1, &color, depth, 0);
    device->SetRenderTargets(1, &color, depth, 0);
    EXPECT_EQ(device->GetFrameStats().renderTargetChanges, 1);
    EXPECT_EQ(GL().CheckFramebufferStatus(GL_FRAMEBUFFER_OES), GLenum(GL_FRAMEBUFFER_COMPLETE_OES));
    const float green[4] = {0, 1, 0, 1};
    device->SetViewport(0, 0, 16, 16);
    device->Clear(kGfxClearColor | kGfxClearDepth, green, 1.0f, 0);
    EXPECT_EQ(Pixel(8, 8), (std::vector<int>{0, 255, 0, 255}));
    // Destroying the active target logs and leaves the screen bound.
    const std::string log = Captured([&] { device->DestroyRenderSurface(color); });
    EXPECT_TRUE(
        Contains(log, "RenderTexture warning: Destroying active render texture. Switching to main context."))
        << log;
    GLint bound = -1;
    GL().GetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    EXPECT_EQ(unsigned(bound), Context().GetDefaultFramebuffer());
    EXPECT_EQ(device->GetActiveRenderColorSurface(), nullptr);
    device->DestroyRenderSurface(depth);
}

TEST_F(GLESDeviceTest, DynamicChunkGrowsToTheExactNeed)
{
    struct Case
    {
        uint32_t stride, vertices;
        uint64_t bytes;
    };
    // The size is stride times count, rounded up to a multiple of 8: 3 x 12 = 36 becomes 40, 2731
    // x 12 = 32772 becomes 32776, and 36000 stays. No vertices still reserve 96 bytes instead of
    // none.
    const Case cases[] = {{12, 3, 40}, {12, 0, 96}, {24, 4, 96}, {12, 2731, 32776}, {12, 3000, 36000}};
    for (const Case& c : cases)
        EXPECT_EQ(DynamicGLESVBO::ChunkVertexBytes(c.stride, c.vertices), c.bytes)
            << c.stride << " x " << c.vertices;

    DynamicGLESVBO& dynamic = static_cast<DynamicGLESVBO&>(device->GetDynamicVBO());
    EXPECT_EQ(dynamic.GetVertexCapacity(), size_t(0x8000));
    EXPECT_EQ(dynamic.GetIndexCapacity(), size_t(8096));
    void* vertices = nullptr;
    void* indices = nullptr;
    // 0x01 asks for the position channel alone, three floats or 12 bytes a vertex.
    ASSERT_TRUE(dynamic.GetChunk(0x01, 3, 0, kDrawTriangleStrip, &vertices, &indices));
    EXPECT_EQ(dynamic.GetVertexCapacity(), size_t(0x8000)) << "36 bytes fit";
    dynamic.ReleaseChunk(0, 0);
    // 2730 vertices of 12 bytes are 32760 and still fit in 0x8000 = 32768; 2731 is the first count
    // that does not. The buffer grows to the rounded need and is not doubled. 5000 indices of two
    // bytes need 10000, more than 8096.
    ASSERT_TRUE(dynamic.GetChunk(0x01, 2731, 5000, kDrawIndexedTriangles, &vertices, &indices));
    EXPECT_EQ(dynamic.GetVertexCapacity(), size_t(32776));
    EXPECT_EQ(dynamic.GetIndexCapacity(), size_t(10000));
    dynamic.ReleaseChunk(0, 0);
}

TEST_F(GLESDeviceTest, QuadChunkBeyondTheTableIsClampedWithALog)
{
    DynamicGLESVBO& dynamic = static_cast<DynamicGLESVBO&>(device->GetDynamicVBO());
    void* vertices = nullptr;
    // More vertices than 16-bit indices can address. The limit of 65520 is 16380 whole quads, so
    // the clamp never cuts a quad.
    const uint32_t count = 70000;
    ASSERT_TRUE(dynamic.GetChunk(0x01, count, 0, kDrawQuads, &vertices, nullptr));
    float* p = static_cast<float*>(vertices);
    for (uint32_t v = 0; v < count; ++v)
    {
        // A quad 0.001 wide covers about 0.03 of a pixel on the 64-pixel surface, so thousands of
        // them cost next to no drawing time.
        p[v * 3 + 0] = (v & 1) ? 0.001f : 0.0f;
        p[v * 3 + 1] = (v & 2) ? 0.001f : 0.0f;
        p[v * 3 + 2] = 0.0f;
    }
    dynamic.ReleaseChunk(count, 0);
    VertexChannelBindings channels;
    channels.Bind(1, 0);
    device->ResetFrameStats();
    Counting().ResetCounts();
    // The second argument counts triangles: four vertices make two, so 70000 vertices are 35000
    // and the 8 vertices further down are 4.
    const std::string log = Captured([&] { dynamic.DrawChunk(channels, int(count / 2)); });
    EXPECT_TRUE(Contains(log, "at most 65520 vertices")) << log;
    EXPECT_EQ(Calls("glDrawElements"), 1);
    EXPECT_EQ(device->GetFrameStats().vertices, 65520);
    EXPECT_EQ(GL().GetError(), GLenum(GL_NO_ERROR));

    // A chunk inside the table draws without a word.
    ASSERT_TRUE(dynamic.GetChunk(0x01, 8, 0, kDrawQuads, &vertices, nullptr));
    dynamic.ReleaseChunk(8, 0);
    EXPECT_EQ(Captured([&] { dynamic.DrawChunk(channels, 4); }), "");
}

TEST_F(GLESDeviceTest, BGRATextureReadsBackInTrueColors)
{
    // B, G, R, A bytes of a (200, 20, 10) pixel, drawn through a replace
    // stage; with and without the BGRA extension (then converted to RGBA).
    for (bool withExtension : {true, false})
    {
        SCOPED_TRACE(withExtension ? "GL_EXT_texture_format_BGRA8888" : "converted");
        if (!withExtension)
        {
            // The round with the extension has to come first, because this one overwrites the
            // global capabilities. Clearing the string afterwards leaves the filled flags as they
            // are, which the check below confirms.
            Counting().InjectString(GL_EXTENSIONS, "GL_OES_texture_npot");
            Captured([&] { FillDeviceCapsGLES(GetDeviceCaps()); });
            Counting().ClearInjectedStrings();
            ForgetGLExtensions();
        }
        EXPECT_EQ(GetDeviceCaps().supportsTextureFormat[37], withExtension);
        const TextureID texture = device->CreateTextureID();
        // Four equal texels, so filtering cannot change the colour. Taken for R, G, B, A the bytes
        // would draw (10, 20, 200), red and blue swapped.
        const uint8_t bgra[16] = {10, 20, 200, 255, 10, 20, 200, 255, 10, 20, 200, 255, 10, 20, 200, 255};
        const std::string log =
            Captured([&] { device->UploadTexture2D(texture, kTexDim2D, bgra, 16, 2, 2, 37, 1, 0, 0, 0, 0); });
        EXPECT_EQ(log, "");
        device->SetTextureParams(texture, kTexDim2D, 0, kTexWrapClamp, 1, false, 0);
        ShaderLab::TextureBinding binding;
        binding.texture = texture;
        binding.texDim = kTexDim2D;
        binding.flags = 1;
        TextureCombiners* combiners = device->CreateTextureCombiners(1, &binding, nullptr, false, false);
        ASSERT_NE(combiners, nullptr);
        ASSERT_TRUE(SetTextureCombinerStage(combiners, 0, kReplaceTexture, kReplaceTextureAlpha,
                                            ShaderLab::VectorVal(0, 0, 0, 0)));
        device->SetTextureCombiners(combiners, nullptr);
        DrawFullQuad(*device);
        EXPECT_TRUE(RegionHasColor(Context().ReadBack(), 4, 4, 56, 56, 200, 20, 10, 255, 0));
        device->DeleteTextureCombiners(combiners);
        device->DeleteTexture(texture);
    }
}

TEST_F(GLESDeviceTest, UploadRefusesShortDataAndUnsupportedDimensions)
{
    const TextureID texture = device->CreateTextureID();
    // Eight bytes are half of what a 2 x 2 picture of four bytes a pixel needs, which is 16. The
    // cube case asks for 1 x 1, which they would cover, so there only the dimension is wrong.
    const uint8_t data[8] = {};
    std::string log =
        Captured([&] { device->UploadTexture2D(texture, kTexDim2D, data, 8, 2, 2, 4, 1, 0, 0, 0, 0); });
    EXPECT_TRUE(Contains(log, "Texture data too short")) << log;
    log = Captured([&] { device->UploadTexture2D(texture, kTexDimCube, data, 8, 1, 1, 4, 1, 0, 0, 0, 0); });
    EXPECT_TRUE(Contains(log, "Incorrect texture dimension! (dimension = 4)")) << log;
    log = Captured([&] { device->UploadTextureCube(texture, data, 8, 4, 1, 4, 1, 0, 0); });
    EXPECT_TRUE(Contains(log, "Cube textures are not supported by OpenGLES!")) << log;
    log = Captured([&] { device->UploadTexture3D(texture, data, 8, 1, 1, 1, 4, 1, 0); });
    EXPECT_TRUE(Contains(log, "3D textures are not supported by OpenGLES!")) << log;
    // Alpha16 uploads its high byte as alpha.
    const uint8_t alpha16[2] = {0x11, 0x80};
    EXPECT_EQ(
        Captured([&] { device->UploadTexture2D(texture, kTexDim2D, alpha16, 2, 1, 1, 9, 1, 0, 0, 0, 0); }),
        "");
    device->DeleteTexture(texture);
}

TEST_F(GLESDeviceTest, CombinersTheFixedFunctionUnitsCannotDoAreRefused)
{
    // The unit limit is capped at 8, so limit + 1 bindings always fit in these nine.
    ShaderLab::TextureBinding bindings[9];
    for (auto& b : bindings)
    {
        b.texDim = kTexDim2D;
        b.flags = 1;
    }
    const int limit = GetDeviceCaps().textureUnitLimit;
    EXPECT_EQ(device->CreateTextureCombiners(limit + 1, bindings, nullptr, false, false), nullptr);
    ShaderLab::TextureBinding cube = bindings[0];
    cube.texDim = kTexDimCube;
    EXPECT_EQ(device->CreateTextureCombiners(1, &cube, nullptr, false, false), nullptr);
    TextureCombiners* combiners = device->CreateTextureCombiners(1, bindings, nullptr, false, false);
    ASSERT_NE(combiners, nullptr);
    struct Case
    {
        uint32_t word;
        bool accepted;
    };
    // The same combiners are set again for each word, and only the return value is checked.
    // Interpolation and dot3 have a GL combine mode in ES 1.1; the other operations have none and
    // must be refused, not approximated.
    const Case cases[] = {{0x01018603u, true},  // interpolate
                          {0x0101A300u, false}, // multiply-add
                          {0x0101E300u, false}, // multiply-subtract
                          {0x0101C300u, false}, // the unsupported code
                          {0x01010603u, true}}; // dot3
    for (const Case& c : cases)
        EXPECT_EQ(SetTextureCombinerStage(combiners, 0, c.word, kReplaceTextureAlpha, ShaderLab::VectorVal()),
                  c.accepted)
            << std::hex << c.word;
    EXPECT_FALSE(
        SetTextureCombinerStage(combiners, 1, kReplaceTexture, kReplaceTextureAlpha, ShaderLab::VectorVal()));
    device->DeleteTextureCombiners(combiners);
    EXPECT_EQ(combiners, nullptr);
}

TEST_F(GLESDeviceTest, CombinerWordsBecomeTexEnvState)
{
    const TextureID texture = device->CreateTextureID();
    TextureCombiners* combiners = OneWhiteTextureCombiners(*device, texture);
    ASSERT_NE(combiners, nullptr);
    // Interpolate texture and primary colour by the constant's alpha, at
    // scale 2; the alpha word a dot product would not send.
    ASSERT_TRUE(SetTextureCombinerStage(combiners, 0, 0x02018603u, 0x04050004u,
                                        ShaderLab::VectorVal(0, 0, 0, 0.25f)));
    // The top byte of each word is its scale, and the two differ: 2 for colour and 4 for alpha, so
    // a swap of the two would show in the values read back.
    device->SetTextureCombiners(combiners, nullptr);
    auto env = [](GLenum name)
    {
        GLint value = 0;
        GL().GetTexEnviv(GL_TEXTURE_ENV, name, &value);
        return value;
    };
    EXPECT_EQ(env(GL_TEXTURE_ENV_MODE), GL_COMBINE);
    EXPECT_EQ(env(GL_COMBINE_RGB), GL_INTERPOLATE);
    EXPECT_EQ(env(GL_SRC0_RGB), GL_TEXTURE);
    EXPECT_EQ(env(GL_SRC1_RGB), GL_PRIMARY_COLOR);
    EXPECT_EQ(env(GL_SRC2_RGB), GL_CONSTANT);
    EXPECT_EQ(env(GL_OPERAND2_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(env(GL_COMBINE_ALPHA), GL_REPLACE);
    EXPECT_EQ(env(GL_OPERAND0_ALPHA), GL_SRC_ALPHA);
    float scale = 0.0f;
    GLint scaleInt = 0;
    GL().GetTexEnviv(GL_TEXTURE_ENV, GL_RGB_SCALE, &scaleInt);
    scale = float(scaleInt);
    EXPECT_EQ(scale, 2.0f);
    GL().GetTexEnviv(GL_TEXTURE_ENV, GL_ALPHA_SCALE, &scaleInt);
    EXPECT_EQ(scaleInt, 4);

    // Dot3: the alpha word is recorded, not sent.
    ASSERT_TRUE(SetTextureCombinerStage(combiners, 0, 0x01010603u, 0x01010202u, ShaderLab::VectorVal()));
    // The combiners were changed in place, so the device could take them for the set it has
    // already sent. Forgetting the cache makes the new words go out.
    device->InvalidateTextureCombinerCache();
    device->SetTextureCombiners(combiners, nullptr);
    EXPECT_EQ(env(GL_COMBINE_RGB), GL_DOT3_RGB);
    // The alpha word asked for an add, so a GL_ADD here would mean that it was sent after all.
    EXPECT_EQ(env(GL_COMBINE_ALPHA), GL_REPLACE) << "the earlier alpha combine stays";
    device->DeleteTextureCombiners(combiners);
    device->DeleteTexture(texture);
}

TEST_F(GLESDeviceTest, InsideTheVertexLitLoopRepeatedCombinersSkipTheirSetUp)
{
    const TextureID texture = device->CreateTextureID();
    TextureCombiners* combiners = OneWhiteTextureCombiners(*device, texture);
    ASSERT_TRUE(SetTextureCombinerStage(combiners, 0, kModulateConstant, kReplaceTextureAlpha,
                                        ShaderLab::VectorVal(0.5f, 0.5f, 0.5f, 1)));
    auto texEnvCalls = [&] { return Calls("glTexEnvi") + Calls("glTexEnvf") + Calls("glTexEnvfv"); };
    device->SetTextureCombiners(combiners, nullptr);
    for (bool inside : {true, false})
    {
        SetInsideVertexLitRenderLoop(inside);
        Counting().ResetCounts();
        device->SetTextureCombiners(combiners, nullptr);
        if (inside)
            EXPECT_EQ(texEnvCalls(), 0) << "the same pass and sheet again";
        else
            EXPECT_EQ(Calls("glTexEnvfv"), 1) << "outside the loop the constant colour goes again";
    }
    // Inside the loop, forgetting the cache sets the stage up again.
    SetInsideVertexLitRenderLoop(true);
    device->InvalidateTextureCombinerCache();
    Counting().ResetCounts();
    device->SetTextureCombiners(combiners, nullptr);
    EXPECT_EQ(Calls("glTexEnvfv"), 1);
    // The flag is set through a free function and does not belong to the fixture's device; left
    // on, it would let later tests skip set-up they count on.
    SetInsideVertexLitRenderLoop(false);
    device->DeleteTextureCombiners(combiners);
    device->DeleteTexture(texture);
}

TEST_F(GLESDeviceTest, RefusalsOfTheFixedFunctionDeviceAreLogged)
{
    // The last argument is the colour material mode: 0 is off, 2 the supported
    // ambient-and-diffuse, and 1 is refused in the log but still switches colour material on.
    std::string log = Captured([&] { device->SetFFLighting(true, false, 1); });
    EXPECT_TRUE(
        Contains(log, "Unsupported color material mode (only AmbientAndDiffuse is supported by OpenGLES)!"))
        << log;
    EXPECT_TRUE(GL().IsEnabled(GL_COLOR_MATERIAL)) << "treated as on";
    EXPECT_EQ(Captured([&] { device->SetFFLighting(true, false, 2); }), "");
    device->SetFFLighting(false, false, 0);
    EXPECT_FALSE(GL().IsEnabled(GL_COLOR_MATERIAL));
    EXPECT_FALSE(GL().IsEnabled(GL_LIGHTING));

    // A made-up pointer that may only be compared with null; there is no object behind it to read.
    ShaderLab::SubProgram* fake = reinterpret_cast<ShaderLab::SubProgram*>(uintptr_t(16));
    log = Captured([&] { device->SetShaders(fake, nullptr, nullptr); });
    EXPECT_TRUE(Contains(log, "Shaders are not supported by OpenGLES!")) << log;
    EXPECT_EQ(Captured([&] { device->SetShaders(nullptr, nullptr, nullptr); }), "");
    EXPECT_FALSE(device->IsShaderActive());

    const TextureID texture = device->CreateTextureID();
    const uint8_t pixel[4] = {255, 255, 255, 255};
    device->UploadTexture2D(texture, kTexDim2D, pixel, 4, 1, 1, 4, 1, 0, 0, 0, 0);
    device->SetTexture(0, texture, kTexDim2D);
    for (int mode : {kTexGenCubeReflect, kTexGenCubeNormal})
    {
        // The mode is only stored here and refused when a draw is prepared, so the capture is
        // around BeforeDrawCall.
        device->SetTextureTransform(0, kTexDim2D, mode, true, nullptr);
        log = Captured([&] { device->BeforeDrawCall(false); });
        EXPECT_TRUE(Contains(log, "TexGen cube modes are not supported by OpenGLES!")) << log;
    }
    // Sphere maps and eye-linear generation feed normals and positions.
    device->SetTextureTransform(0, kTexDim2D, kTexGenSphereMap, true, nullptr);
    // A sphere map is computed from the reflection about the normal, and eye-linear coordinates
    // from the position. Setting a new mode on unit 0 replaces the old one, so the need for
    // normals has to vanish again.
    EXPECT_TRUE(device->AnyTexGenNeedsNormal());
    EXPECT_TRUE(device->TexGenNeedsNormal(0));
    EXPECT_FALSE(device->AnyTexGenNeedsPosition(0));
    device->SetTextureTransform(0, kTexDim2D, kTexGenEyeLinear, true, nullptr);
    EXPECT_TRUE(device->TexGenNeedsPosition(0));
    EXPECT_FALSE(device->AnyTexGenNeedsNormal());
    device->DeleteTexture(texture);
}

TEST_F(GLESDeviceTest, MeshBufferDrawsFromItsGLBufferAndAfterRecreate)
{
    struct Vertex
    {
        float position[3];
        uint8_t color[4];
    };
    const Vertex vertices[4] = {{{-1, -1, 0}, {0, 0, 255, 255}},
                                {{1, -1, 0}, {0, 0, 255, 255}},
                                {{1, 1, 0}, {0, 0, 255, 255}},
                                {{-1, 1, 0}, {0, 0, 255, 255}}};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    VBO* vbo = device->CreateVBO();
    VertexBufferData data;
    // Both channels point into the same array, 0 at the positions and 2 at the colours 12 bytes
    // further on, and step by the whole 16-byte vertex.
    data.channels[0].data = const_cast<float*>(vertices[0].position);
    data.channels[0].stride = sizeof(Vertex);
    data.channels[2].data = const_cast<uint8_t*>(vertices[0].color);
    data.channels[2].stride = sizeof(Vertex);
    data.vertexCount = 4;
    vbo->UpdateVertexData(data);
    IndexBufferData indexData;
    indexData.indices = indices;
    indexData.count = 6;
    vbo->UpdateIndexData(indexData);
    EXPECT_NE(static_cast<GLESVBO*>(vbo)->GetBufferName(), 0u);
    // The mask has one bit for each channel: 0x05 is bits 0 and 2, position and colour.
    EXPECT_FALSE(vbo->IsVertexBufferLost(0x05));
    VertexChannelBindings channels;
    channels.Bind(1, 0);
    channels.Bind(2, 2);
    // No texture stages, so the vertex colour goes to the screen unchanged.
    TextureCombiners* none = device->CreateTextureCombiners(0, nullptr, nullptr, true, false);
    // The test hands over its data once. The second round can draw only if the recreate after the
    // context loss fills a new GL buffer without being given the vertices again.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round == 0 ? "uploaded" : "recreated");
        const float black[4] = {0, 0, 0, 1};
        device->Clear(kGfxClearColor, black, 1, 0);
        device->SetTextureCombiners(none, nullptr);
        vbo->Draw(channels, 0, 6, 0, 2, 0, 4, 0, 0x05);
        EXPECT_TRUE(RegionHasColor(Context().ReadBack(), 4, 4, 56, 56, 0, 0, 255, 255, 0));
        Captured([&] { device->RecreateAfterContextLoss(); });
    }
    // A range past the indices draws nothing.
    Counting().ResetCounts();
    // A start of 4 with a count of 6 runs past the six indices. The draw is dropped whole and
    // logged, not shortened.
    const std::string log = Captured([&] { vbo->Draw(channels, 4, 6, 0, 2, 0, 4, 0, 0x05); });
    EXPECT_EQ(Calls("glDrawElements"), 0);
    EXPECT_TRUE(Contains(log, "outside the mesh's indices")) << log;
    device->DeleteTextureCombiners(none);
    device->DeleteVBO(vbo);
}

// A streamed buffer on ES 1.1 lives in client memory: no GL buffer name is
// made, a map hands out the client copy itself, and the draw reads what the
// map wrote. Its memory size is the interleaved vertices; the release frees
// them.
TEST_F(GLESDeviceTest, StreamedBufferMapsItsClientCopyWithoutAGLBuffer)
{
    struct Vertex
    {
        float position[3];
        uint8_t color[4];
    };
    // Black and outside the view at first, from 5 to 6, so the green quad read back later can come
    // only from what is written through the map.
    Vertex vertices[4] = {{{5, 5, 0}, {0, 0, 0, 255}},
                          {{6, 5, 0}, {0, 0, 0, 255}},
                          {{6, 6, 0}, {0, 0, 0, 255}},
                          {{5, 6, 0}, {0, 0, 0, 255}}};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    VBO* vbo = device->CreateVBO();
    // Both calls come before the first upload, so that no GL buffer is made for the data.
    vbo->SetUsageMode(VBO::kUsageStreamed);
    vbo->MarkStreamed();
    VertexBufferData data;
    data.channels[0].data = vertices[0].position;
    data.channels[0].stride = sizeof(Vertex);
    data.channels[2].data = vertices[0].color;
    data.channels[2].stride = sizeof(Vertex);
    data.vertexCount = 4;
    Counting().ResetCounts();
    vbo->UpdateVertexData(data);
    IndexBufferData indexData;
    indexData.indices = indices;
    indexData.count = 6;
    vbo->UpdateIndexData(indexData);
    EXPECT_EQ(Calls("glGenBuffers"), 0);
    EXPECT_EQ(static_cast<GLESVBO*>(vbo)->GetBufferName(), 0u);
    EXPECT_FALSE(vbo->IsVertexBufferLost(0x05));
    EXPECT_EQ(vbo->GetMemorySize(), int(4 * sizeof(Vertex)));

    ChannelPointers pointers;
    ASSERT_TRUE(vbo->MapVertices(pointers));
    EXPECT_TRUE(vbo->IsMapped());
    ASSERT_EQ(pointers.stride, sizeof(Vertex));
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i)
    {
        // The map gives one start address for each channel and a common stride, so vertex i is i x
        // 16 bytes on in both.
        float* position = reinterpret_cast<float*>(const_cast<uint8_t*>(pointers.channel[0]) + i * sizeof(Vertex));
        position[0] = corners[i][0];
        position[1] = corners[i][1];
        uint8_t* color = const_cast<uint8_t*>(pointers.channel[2]) + i * sizeof(Vertex);
        // Only green is written. Red and blue stay 0 and alpha stays 255 from the upload, so the
        // exact colour checked below also shows that the map keeps the old contents.
        color[1] = 255;
    }
    vbo->UnmapVertices();
    EXPECT_FALSE(vbo->IsMapped());
    EXPECT_EQ(Calls("glBufferData"), 0) << "nothing to upload: the draw reads the client copy";

    VertexChannelBindings channels;
    channels.Bind(1, 0);
    channels.Bind(2, 2);
    TextureCombiners* none = device->CreateTextureCombiners(0, nullptr, nullptr, true, false);
    const float black[4] = {0, 0, 0, 1};
    device->Clear(kGfxClearColor, black, 1, 0);
    device->SetTextureCombiners(none, nullptr);
    vbo->Draw(channels, 0, 6, 0, 2, 0, 4, 0, 0x05);
    EXPECT_TRUE(RegionHasColor(Context().ReadBack(), 4, 4, 56, 56, 0, 255, 0, 255, 0));

    // Comes after the draw and the readback, since the draw reads the client memory that this
    // frees.
    vbo->ReleaseBuffers();
    EXPECT_EQ(vbo->GetMemorySize(), 0);
    device->DeleteTextureCombiners(none);
    device->DeleteVBO(vbo);
}
