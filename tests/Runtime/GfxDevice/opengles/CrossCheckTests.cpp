// The ES 1.1 device's fixed-function pipeline against the ES 2.0 device's
// generated shaders: each pass of the table is drawn into the kit's 64 x 64
// main surface first on an ES 1.1 context through GfxDeviceGLES, then on an
// ES 2.0 context through GfxDeviceGLES20 (one context of each kind, one
// after the other, in this process), with the same device calls. On every
// flat region of both pictures (pixels whose neighbours differ from them by
// little) the two agree within 2 per colour channel; Mesa's ES 1.1 is itself
// drawn with shaders of its own, so exact equality is not expected. A
// failing pass writes <pass>-es1.png, <pass>-es2.png and <pass>-diff.png
// into build/test-output.
#include "tests/support/gfx/HeadlessGLContext.h"
#include "tests/support/gfx/PixelHelpers.h"
#include "tests/support/gfx/CrossCheckDevices.h"

#include "External/shaderlab/Library/texenv.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Combiner words (A source/operand, operation, B source/operand, scale).
const uint32_t kReplaceTexture = 0x01010000u;
const uint32_t kReplaceTextureAlpha = 0x01050004u;
const uint32_t kModulate = 0x01010103u;
const uint32_t kModulateAlpha = 0x01050107u;
// Differs from kModulate only in the top byte, the scale: 2 doubles the product.
const uint32_t kModulateDouble = 0x02010103u;
const uint32_t kAdd = 0x01010203u;
const uint32_t kLerpByConstantAlpha = 0x01018603u; // texture, primary, by the constant's alpha
const uint32_t kDot3 = 0x01010603u;
const uint32_t kDot3Alpha = 0x01010602u;

// What a pass sets beyond the common frame.
struct PassCase
{
    const char* name;
    int stages = 1; // 0: the primary colour only
    uint32_t colorWord = kReplaceTexture;
    uint32_t alphaWord = kReplaceTextureAlpha;
    ShaderLab::VectorVal constant = ShaderLab::VectorVal(0, 0, 0, 0);
    // Runs after DrawPass has set its defaults, so it needs to set only what differs, and nothing
    // has to be undone for the next pass.
    std::function<void(GfxDevice&)> state; // lights, fog, blend (may be empty)
};

// 0.2 x 255 = 51 in a byte, the value the last check of the test compares with; change both
// together.
const float kClear[4] = {0.2f, 0.2f, 0.2f, 1.0f};

// Colour and alpha get the same factors, because the ES 1.1 blend function has no separate pair
// for alpha.
BlendDesc Blend(int src, int dst, int alphaTest = kFuncDisabled)
{
    BlendDesc desc;
    desc.srcBlend = desc.srcBlendAlpha = src;
    desc.dstBlend = desc.dstBlendAlpha = dst;
    desc.alphaTest = alphaTest;
    return desc;
}

void Material(GfxDevice& device)
{
    const float ambient[4] = {0.3f, 0.3f, 0.3f, 1.0f};
    const float diffuse[4] = {0.8f, 0.6f, 0.4f, 1.0f};
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // The third argument 0 keeps colour material off, so the lit colour comes from these materials
    // and not from the quad's vertex colour.
    device.SetFFLighting(true, false, 0);
    device.SetMaterial(ambient, diffuse, black, black, 0.0f);
    const float sceneAmbient[4] = {0.2f, 0.2f, 0.25f, 1.0f};
    device.SetAmbient(sceneAmbient);
}

std::vector<PassCase> Cases()
{
    std::vector<PassCase> cases;
    cases.push_back({"unlit_texture"});
    {
        PassCase c{"texture_times_primary_double"};
        c.colorWord = kModulateDouble;
        c.alphaWord = kModulateAlpha;
        cases.push_back(c);
    }
    {
        PassCase c{"add"};
        c.colorWord = kAdd;
        cases.push_back(c);
    }
    {
        PassCase c{"lerp_by_constant"};
        c.colorWord = kLerpByConstantAlpha;
        c.constant = ShaderLab::VectorVal(0, 0, 0, 0.25f);
        cases.push_back(c);
    }
    {
        PassCase c{"dot3"};
        c.colorWord = kDot3;
        c.alphaWord = kDot3Alpha;
        cases.push_back(c);
    }
    {
        PassCase c{"directional_vertex_light"};
        c.stages = 0;
        c.state = [](GfxDevice& device)
        {
            Material(device);
            DeviceLightDesc light;
            light.type = 1;
            // The quad's normal is (0, 0, 1) and the way back to the light is (-0.6, 0, 0.8), so
            // the diffuse factor is 0.8 over the whole quad and the picture stays flat.
            light.position = Vector4f(0.6f, 0.0f, -0.8f, 0.0f); // the direction it shines in
            light.color = Vector4f(1.0f, 0.9f, 0.8f, 1.0f);
            device.SetLight(0, light);
            // Switches off the lights from index 1 on, so that no light of an earlier pass adds to
            // this one.
            device.DisableLights(1);
        };
        cases.push_back(c);
    }
    {
        PassCase c{"two_point_lights"};
        c.colorWord = kModulate;
        c.alphaWord = kModulateAlpha;
        c.state = [](GfxDevice& device)
        {
            Material(device);
            DeviceLightDesc a;
            a.type = 2;
            // The quad lies at z = -10, so this light is 2 units in front of it and the second one
            // 1 unit. Lighting is worked out at the four corners and interpolated between them.
            a.position = Vector4f(0.3f, 0.1f, -8.0f, 1.0f);
            a.color = Vector4f(0.9f, 0.5f, 0.3f, 1.0f);
            a.quadraticAttenuation = 0.1f;
            DeviceLightDesc b = a;
            b.position = Vector4f(-0.4f, -0.2f, -9.0f, 1.0f);
            b.color = Vector4f(0.2f, 0.4f, 0.9f, 1.0f);
            b.quadraticAttenuation = 0.3f;
            device.SetLight(0, a);
            device.SetLight(1, b);
            device.DisableLights(2);
        };
        cases.push_back(c);
    }
    const struct
    {
        const char* name;
        int mode;
    } fogs[] = {{"fog_linear", kFogLinear}, {"fog_exp", kFogExp}, {"fog_exp2", kFogExp2}};
    for (const auto& f : fogs)
    {
        PassCase c{f.name};
        c.colorWord = kModulate;
        c.alphaWord = kModulateAlpha;
        // The lambda runs after Cases has returned, when fogs and f no longer exist, so it holds
        // its own copy of the mode.
        const int mode = f.mode;
        c.state = [mode](GfxDevice& device)
        {
            FogParams fog;
            fog.mode = mode;
            fog.color = ColorRGBAf(0.9f, 0.1f, 0.1f, 1.0f);
            // At the quad's depth of 10 the linear factor is (16 - 10) / (16 - 4) = 0.5. With
            // density 0.08 exp gives e^-0.8, about 0.45, and exp2 gives e^-0.64, about 0.53, so
            // the three modes give different pictures.
            fog.start = 4.0f;
            fog.end = 16.0f;
            fog.density = 0.08f;
            device.EnableFog(fog);
        };
        cases.push_back(c);
    }
    {
        // The texture's alphas are 60, 200, 255 and 100; only 200 and 255 are above half (127.5),
        // so two quarters keep the clear colour.
        PassCase c{"alpha_test_greater_half"};
        c.state = [](GfxDevice& device)
        { device.SetBlendState(device.CreateBlendState(Blend(kBlendOne, kBlendZero, kFuncGreater)), 0.5f); };
        cases.push_back(c);
    }
    {
        // Adds to the clear colour: the opaque texel (50, 70, 220) times the primary (0.5, 0.75,
        // 1) is about (25, 53, 220), and 51 more gives about (76, 104, 255), blue being clamped.
        PassCase c{"additive_blend"};
        c.colorWord = kModulate;
        c.alphaWord = kModulateAlpha;
        c.state = [](GfxDevice& device)
        { device.SetBlendState(device.CreateBlendState(Blend(kBlendOne, kBlendOne)), 0.0f); };
        cases.push_back(c);
    }
    return cases;
}

// Looks down the negative z axis: with planes 1 and 100, z = -1 maps to -1 and z = -100 to 1. The
// planes must differ, since their distance is a divisor.
Matrix4x4f Ortho(float extent, float nearPlane, float farPlane)
{
    Matrix4x4f m(Matrix4x4f::kIdentity);
    m.Get(0, 0) = 1.0f / extent;
    m.Get(1, 1) = 1.0f / extent;
    m.Get(2, 2) = -2.0f / (farPlane - nearPlane);
    m.Get(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return m;
}

// A 2 x 2 texture of four colours with four alphas (nearest, clamped).
TextureID MakeTexture(GfxDevice& device)
{
    const uint8_t pixels[16] = {230, 40, 30, 60, 40, 200, 60, 200, 50, 70, 220, 255, 240, 240, 200, 100};
    const TextureID texture = device.CreateTextureID();
    device.UploadTexture2D(texture, kTexDim2D, pixels, 16, 2, 2, 4, 1, 0, 0, 0, 0);
    device.SetTextureParams(texture, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false, 0);
    return texture;
}

RGBAImage DrawPass(GfxDevice& device, HeadlessGLContext& context, const PassCase& pass)
{
    context.BindMainSurface();
    // The surface was bound past the device, so the device's remembered state is dropped first;
    // otherwise a set call equal to the remembered one would not reach GL.
    device.InvalidateState();
    device.SetViewport(0, 0, context.GetWidth(), context.GetHeight());
    RasterDesc noCull;
    noCull.cullMode = kCullOff;
    device.SetRasterState(device.CreateRasterState(noCull));
    device.SetDepthState(device.CreateDepthState(DepthDesc()));
    device.SetBlendState(device.CreateBlendState(BlendDesc()), 0.0f);
    device.Clear(kGfxClearColor | kGfxClearDepth, kClear, 1.0f, 0);
    device.SetProjectionMatrix(Ortho(0.25f, 1.0f, 100.0f));
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    device.SetViewMatrix(identity);
    device.SetFFLighting(false, false, 0);
    device.DisableLights(0);
    device.DisableFog();

    const TextureID texture = MakeTexture(device);
    ShaderLab::TextureBinding binding;
    binding.texture = texture;
    binding.texDim = kTexDim2D;
    binding.flags = 1;
    TextureCombiners* combiners = device.CreateTextureCombiners(pass.stages, &binding, nullptr, true, false);
    EXPECT_NE(combiners, nullptr);
    if (pass.stages > 0)
        EXPECT_TRUE(SetTextureCombinerStage(combiners, 0, pass.colorWord, pass.alphaWord, pass.constant));
    if (pass.state)
        pass.state(device);
    device.SetTextureCombiners(combiners, nullptr);

    Matrix4x4f world(Matrix4x4f::kIdentity);
    world.Get(2, 3) = -10.0f;
    // Comes after SetViewMatrix, which resets the world matrix. The quad ends up 10 units in front
    // of the eye, between the planes at 1 and 100.
    device.SetWorldMatrix(world.GetPtr());
    device.ImmediateBegin(kPrimitiveQuads);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners)
    {
        device.ImmediateColor(0.5f, 0.75f, 1.0f, 0.8f);
        device.ImmediateNormal(0.0f, 0.0f, 1.0f);
        // Corners of -1 and 1 become texture coordinates 0 and 1 and positions of -0.25 and 0.25,
        // just the extent given to Ortho, so the quad fills the surface.
        device.ImmediateTexCoordAll((c[0] + 1.0f) * 0.5f, (c[1] + 1.0f) * 0.5f, 0.0f);
        device.ImmediateVertex(c[0] * 0.25f, c[1] * 0.25f, 0.0f);
    }
    device.ImmediateEnd();
    RGBAImage image = context.ReadBack();
    device.DeleteTextureCombiners(combiners);
    device.DeleteTexture(texture);
    // GL keeps an error until it is read, so this one check covers the whole pass, deletions
    // included.
    EXPECT_EQ(GL().GetError(), GLenum(GL_NO_ERROR)) << pass.name;
    return image;
}
} // namespace

TEST(FixedFunctionCrossCheck, ES11PassesMatchTheES20EmulationOnFlatRegions)
{
    HeadlessGLContext& context = HeadlessGLContext::Shared();
    const std::vector<PassCase> cases = Cases();
    std::vector<RGBAImage> es1;

    // A device that cannot be had ends the test here. The loop below indexes both vectors with the
    // same i and needs them complete and in the order of cases.
    ASSERT_TRUE(DrawOnDevice(1, [&](GfxDevice& device) {
        for (const PassCase& pass : cases)
            es1.push_back(DrawPass(device, context, pass));
    }));
    std::vector<RGBAImage> es2;
    ASSERT_TRUE(DrawOnDevice(2, [&](GfxDevice& device) {
        for (const PassCase& pass : cases)
            es2.push_back(DrawPass(device, context, pass));
    }));

    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(DevicesAgreeOnFlatRegions(es1[i], es2[i], 2, cases[i].name));
        // The pass drew something: the opaque texel's quarter is not the
        // clear colour.
        const uint8_t* p = es1[i].At(16, 48);
        EXPECT_FALSE(p[0] == 51 && p[1] == 51 && p[2] == 51) << cases[i].name << " drew nothing";
    }
}
