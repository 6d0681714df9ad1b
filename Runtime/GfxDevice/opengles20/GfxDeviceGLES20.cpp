/*
 * Keeps a shadow copy of the render state and sends GL calls mainly where a request differs from
 * it. Blend, depth, stencil and raster setters reach GL at once, while material, fog, colour and
 * matrices are stored until BeforeDrawCall turns them into built-in shader values. That method
 * then either takes the fixed-function program or applies the GLSL program chosen by SetShaders,
 * and uploads matrices and per-draw properties. InvalidateState fills the shadow with values that
 * force fresh calls, and must run whenever GL state may have changed behind it. Surface, upload
 * and readback work is forwarded to helper functions.
 */
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"

#include "External/shaderlab/Library/PassRenderState.h"
#include "External/shaderlab/Library/texenv.h"
#include "Runtime/GfxDevice/opengles/GLESCaps.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/MatrixGLESShared.h"
#include "Runtime/GfxDevice/opengles/TextureCombinersGLESShared.h"
#include "Runtime/GfxDevice/opengles/TexturesGLESShared.h"
#include "External/shaderlab/Library/program.h"
#include "Runtime/GfxDevice/opengles20/GpuProgramsGLES20.h"
#include "Runtime/GfxDevice/opengles20/RenderTextureGLES20.h"
#include "Runtime/GfxDevice/opengles20/TexturesGLES20.h"
#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#ifndef GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT 0x84FF
#endif

namespace
{
// Optional callbacks of the host shell. Code here tests each pointer before calling it, so a shell
// may leave either one empty.
GLES20ShellHooks s_ShellHooks;

// The position in the table is the blend code stored in BlendDesc, so reordering entries changes
// how existing states blend. Code 5 gives GL_SRC_ALPHA and code 10 gives GL_ONE_MINUS_SRC_ALPHA,
// the usual transparency pair.
const GLenum kBlendFactors[kBlendCount] = {GL_ZERO,
                                           GL_ONE,
                                           GL_DST_COLOR,
                                           GL_SRC_COLOR,
                                           GL_ONE_MINUS_DST_COLOR,
                                           GL_SRC_ALPHA,
                                           GL_ONE_MINUS_SRC_COLOR,
                                           GL_DST_ALPHA,
                                           GL_ONE_MINUS_DST_ALPHA,
                                           GL_SRC_ALPHA_SATURATE,
                                           GL_ONE_MINUS_SRC_ALPHA};
// Indexed by blend operation code. The last two entries need GL_EXT_blend_minmax, which is why
// SetBlendState sends equations only when caps.hasBlendEquations is set.
const GLenum kBlendOps[kBlendOpCount] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN_EXT,
                                         GL_MAX_EXT};

// A code outside the table yields GL_ONE, so a bad value cannot read past the array.
GLenum BlendFactor(int code)
{
    return code >= 0 && code < kBlendCount ? kBlendFactors[code] : GL_ONE;
}

GLenum BlendOperation(int code)
{
    return code >= 0 && code < kBlendOpCount ? kBlendOps[code] : GL_FUNC_ADD;
}

// Writes through the globally installed device and does nothing while there is none.
void SetVector(int index, float x, float y, float z, float w)
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->GetBuiltinParamValues().GetVectorParam(index) = Vector4f(x, y, z, w);
}

// A query that GL rejects leaves value untouched, so starting at -1 makes it return the fallback.
// Zero counts as a real answer.
int GetIntegerOr(GLenum name, int fallback)
{
    GLint value = -1;
    GL().GetIntegerv(name, &value);
    return value >= 0 ? value : fallback;
}
} // namespace

void SetGLES20ShellHooks(const GLES20ShellHooks& hooks)
{
    s_ShellHooks = hooks;
}

const GLES20ShellHooks& GetGLES20ShellHooks()
{
    return s_ShellHooks;
}

// The renderer check is what makes the static_cast valid: with another backend, or before a device
// exists, callers get null and must handle it.
GfxDeviceGLES20* GetGLES20DevicePtr()
{
    GfxDevice* device = GetGfxDevicePtr();
    return device != nullptr && device->GetRenderer() == kGfxRendererOpenGLES20
               ? static_cast<GfxDeviceGLES20*>(device)
               : nullptr;
}

// Needs a current GL context, because nearly every value comes from a GL query or an extension
// test. Extension knowledge is dropped first so that the answers belong to this context and not to
// an earlier one.
void FillDeviceCapsGLES20(DeviceCaps& caps)
{
    ForgetGLExtensions();
    FillDeviceCapsIdentification(caps);
    caps.shaderLevel = 30;
    caps.hasPixelLitPaths = true;
    caps.deviceLightLimit = 4;
    caps.supportsAnisotropy = HasGLExtension("GL_EXT_texture_filter_anisotropic");
    caps.anisotropyLimit = 1;
    if (caps.supportsAnisotropy)
    {
        // Starts at 1 so that a failed query still leaves a usable limit. The result is truncated
        // to an integer and kept at 1 or more.
        GLfloat limit = 1.0f;
        GL().GetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &limit);
        caps.anisotropyLimit = std::max(1, int(limit));
    }
    // The clamp keeps the count within the eight units a FixedFunctionKey can describe: a GPU
    // reporting 32 units is used as 8, and one reporting 0 as 1.
    int units = std::clamp(GetIntegerOr(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 8), 1, 8);
    caps.samplerUnitLimit = units;
    caps.texCoordSetLimit = units;
    caps.textureUnitLimit = units;
    caps.textureSizeLimit = GetIntegerOr(GL_MAX_TEXTURE_SIZE, caps.textureSizeLimit);
    caps.cubemapSizeLimit = GetIntegerOr(GL_MAX_CUBE_MAP_TEXTURE_SIZE, caps.cubemapSizeLimit);
    caps.maxRenderTextureSize = GetIntegerOr(GL_MAX_RENDERBUFFER_SIZE, caps.maxRenderTextureSize);

    caps.supportsMipBias = HasGLExtension("GL_EXT_texture_lod_bias");
    caps.supportsMaxMipLevel = HasGLExtension("GL_APPLE_texture_max_level");
    caps.hasMultisampleRT = HasGLExtension("GL_APPLE_framebuffer_multisample");
    caps.hasColorBlendFactors = true;
    caps.supportsSeparateAlphaBlend = true;
    caps.hasBlendEquations = HasGLExtension("GL_EXT_blend_minmax");
    caps.decoderFlag = false;
    caps.hasRenderTextureMips = false;
    FillTextureFormatCapsGLES20(caps);
    caps.hasCubemaps = true;
    caps.has3DTextures = false;
    // Level 1 is the ES 2.0 baseline, where textures with sides that are not powers of two work
    // only with clamped wrapping and without mipmaps. Either extension raises it to 2.
    caps.npotSupport =
        HasGLExtension("GL_OES_texture_npot") || HasGLExtension("GL_ARB_texture_non_power_of_two") ? 2 : 1;
    caps.hasSRGB = false;
    caps.hasRenderTextures = true;
    caps.supportsCubeRenderTargets = true;

    // All formats start unsupported, and the lines below switch single ones on. A format set
    // before this loop would be lost.
    for (bool& flag : caps.supportsRenderTextureFormat)
        flag = false;
    caps.supportsRenderTextureFormat[0] = true;
    caps.supportsRenderTextureFormat[7] = true;
    caps.supportsRenderTextureFormat[9] = true;
    // The three probe results land in format slots 4, 5 and 6. Starting them at false keeps a
    // format unsupported when the probe leaves its entry alone.
    bool probed[3] = {false, false, false};
    ProbeRenderTextureFormatsGLES20(probed);
    for (int i = 0; i < 3; ++i)
        caps.supportsRenderTextureFormat[4 + i] = probed[i];

    caps.hasPackedDepthStencil = HasGLExtension("GL_OES_packed_depth_stencil");
    caps.hasDepthTexture = HasGLExtension("GL_OES_depth_texture") || HasGLExtension("GL_GOOGLE_depth_texture");
    // Must follow the hasDepthTexture assignment, as format 1 is offered only when depth textures
    // exist.
    caps.supportsRenderTextureFormat[1] = caps.hasDepthTexture;
    caps.hasDepthStencilTexture = caps.hasPackedDepthStencil && caps.hasDepthTexture;
    caps.hasDepthFormat3Texture = false;
    caps.supportsTwoSidedStencil = caps.hasPackedDepthStencil;
    caps.extraUnitLighting = false;
    caps.meshDataFlag = false;
    caps.hasGLSL = true;
    caps.hasDepth24 = HasGLExtension("GL_OES_depth24");
    // Both tests are needed: a driver may list an extension whose entry point was not loaded, and
    // calling a null pointer would crash. Mapped buffers follow the same rule.
    caps.hasVertexArrayObjects = HasGLExtension("GL_OES_vertex_array_object") && GL().GenVertexArraysOES != nullptr;
    caps.hasMapBuffer = HasGLExtension("GL_OES_mapbuffer") && GL().MapBufferOES != nullptr;
    FillRendererFlags(caps);
    caps.opaqueBackbufferClear = false;
    caps.dynamicInClientMemory = true;
    caps.forceWindowed = false;
    caps.noSeparateDepthSurface = false;
    caps.maxVertexAttribs = 16;
    caps.maxVertexAttribs = GetIntegerOr(GL_MAX_VERTEX_ATTRIBS, 16);
}

// Capabilities are filled before construction, so device methods can rely on GetDeviceCaps() from
// their first call. The caller receives ownership of the device.
GfxDevice* CreateGfxDeviceGLES20()
{
    FillDeviceCapsGLES20(GetDeviceCaps());
    return new GfxDeviceGLES20();
}

// ---------------------------------------------------------------------------

static_assert(int(TextureCombinerStagesGLES::kMaxStages) == int(GfxDeviceGLES20::kMaxUnits),
              "a combiner stage for every texture unit");

// The constructor registers this function as the combiner stage callback. The handle is really a
// TextureCombinerStagesGLES made by CreateTextureCombiners, and a null handle gives false.
bool SetTextureCombinerStageGLES20(TextureCombiners* handle, int stage, uint32_t colorWord, uint32_t alphaWord,
                                   const ShaderLab::VectorVal& constantColor, int textureName, int matrixName)
{
    TextureCombinerStagesGLES* combiners = reinterpret_cast<TextureCombinerStagesGLES*>(handle);
    return combiners != nullptr &&
           combiners->SetStage(stage, colorWord, alphaWord, constantColor, textureName, matrixName);
}

// Puts a unit into a state that real requests will not match, so the next texture or bias is taken
// as new. It does not touch the device's two texture-generation masks: a caller has to clear them
// or run UpdateTexGenMasks afterwards, as InvalidateState and DeleteTexture do.
void GfxDeviceGLES20::UnitState::Reset()
{
    texture = -1;
    dimension = 0;
    colorCombiner = -1;
    alphaCombiner = -1;
    for (float& c : color)
        c = -1.0f;
    texGen = -1;
    matrix = Matrix4x4f(Matrix4x4f::kIdentity);
    identityMatrix = true;
    needsPosition = false;
    needsNormal = false;
    bias = 1000000.0f;
}

GfxDeviceGLES20::GfxDeviceGLES20()
{
    BuildQuadIndicesGLES20(m_QuadIndices, kImmediateQuadCount);
    SetTextureCombinerStageFunction(&SetTextureCombinerStageGLES20);
    PrintConsole("Creating OpenGLES2.0 graphics device\n");
    ResetFrameStats();
    // GetGLES20DevicePtr compares this value before casting, so it has to be set for the device to
    // be found as an ES 2.0 one.
    m_Renderer = kGfxRendererOpenGLES20;
    InvalidateState();
    m_UsesOpenGLTextureCoords = true;
    m_UsesHalfTexelOffset = false;
    m_CurrentBlend = nullptr;
    m_CurrentDepth = nullptr;
    m_CurrentStencil = nullptr;
    m_CurrentRaster = nullptr;
}

GfxDeviceGLES20::~GfxDeviceGLES20()
{
    ResetRenderSurfaceStateGLES20();
    delete m_DynamicBuffer;
    m_DynamicBuffer = nullptr;
    // An alias of m_DynamicBuffer, set in GetDynamicVBO. It is cleared and not deleted, since the
    // object has just been freed.
    m_DynamicVBO = nullptr;
    if (m_QuadElementBuffer != 0 && GL().DeleteBuffers != nullptr)
        GL().DeleteBuffers(1, &m_QuadElementBuffer);
}

// Forgets everything believed about GL. Fields that setters compare get values outside their valid
// range, mostly -1, so the next request reaches GL even if it repeats the last one. Matrices fall
// back to identity and textures, shaders and immediate vertices are dropped, so callers must set
// up the whole drawing state again afterwards.
void GfxDeviceGLES20::InvalidateState()
{
    m_FogParams.mode = -1;
    m_FogParams.color = ColorRGBAf(-1.0f, -1.0f, -1.0f, -1.0f);
    m_FogParams.start = m_FogParams.end = m_FogParams.density = -1.0f;

    m_Lighting = false;
    m_SeparateSpecular = false;
    m_AlphaValue = -1.0f;
    m_DepthFunc = m_DepthWrite = m_BlendEnabled = -1;
    for (int& f : m_BlendFunc)
        f = -1;
    m_BlendEquation[0] = m_BlendEquation[1] = -1;
    m_AlphaFunc = -1;
    m_Shadow.cullMode = -1;
    m_NormalizationMode = -1;
    m_Shadow.scissorEnabled = -1;
    for (int i = 0; i < 4; ++i)
        m_MatDiffuse[i] = m_MatAmbient[i] = m_MatSpecular[i] = m_MatEmission[i] = m_Color[i] = -1.0f;
    m_MatShininess = -1.0f;
    m_ColorMaterial = -1;
    m_Shadow.polygonOffset[0] = m_Shadow.polygonOffset[1] = -1000.0f;
    m_ColorMask = -1;
    m_StencilRef = -1;
    m_ActiveUnit = -1;
    for (UnitState& unit : m_Units)
        unit.Reset();
    m_ActiveTextureCount = 0;
    m_World.SetIdentity();
    m_View.SetIdentity();
    m_Projection.SetIdentity();
    m_DeviceProjection.SetIdentity();
    m_WorldView.SetIdentity();
    // All three dirty bits: 1 for world, 2 for view, 4 for projection.
    m_MatrixDirty = 7;
    m_TexGenPositionMask = m_TexGenNormalMask = 0;
    m_LightCount = 0;
    // Type 1 is the one SetLight treats as directional.
    for (int& type : m_LightTypes)
        type = 1;
    m_TransformFlip = m_UserFlip = false;
    // GL must be told the winding here because the flip setters call ApplyFrontFace only on a
    // change. Clockwise is what that method picks when both flips are equal, as they are now. The
    // pointer test skips the call while GL entry points are not loaded.
    if (GL().FrontFace != nullptr)
        GL().FrontFace(GL_CW);
    m_CurrentProgram = -1;
    ForgetCurrentProgramGLES20();
    m_HasVertexColor = true;
    std::fill(std::begin(m_Shadow.viewport), std::end(m_Shadow.viewport), 0);
    std::fill(std::begin(m_Shadow.scissor), std::end(m_Shadow.scissor), 0);
    m_CurrentSubProgram = nullptr;
    m_CurrentSheet = nullptr;
    m_Immediate.vertices.clear();
    m_Immediate.current = {};
    ResetVertexAttributesGLES20();
    // After a lost context the same state objects must reach GL again.
    m_CurrentBlend = nullptr;
    m_CurrentDepth = nullptr;
    m_CurrentStencil = nullptr;
    m_CurrentRaster = nullptr;

    // BeforeDrawCall writes the material vectors only while lighting is on and the fog vectors
    // only while fog is on. These defaults give shaders defined values to read until then.
    BuiltinValueStore& values = m_BuiltinParamValues;
    for (int index : {int(kShaderVecFFMatEmission), int(kShaderVecFFMatAmbient), int(kShaderVecFFMatDiffuse),
                      int(kShaderVecFFMatSpecular), int(kShaderVecFFMatShininess)})
        values.GetVectorParam(index) = Vector4f(1, 1, 1, 1);
    values.GetVectorParam(kShaderVecFFAlphaTestRef) = Vector4f();
    values.GetVectorParam(kShaderVecFFFogColor) = Vector4f();
    values.GetVectorParam(kShaderVecFFFogParams) = Vector4f();
    values.GetVectorParam(kShaderVecFFColor) = Vector4f(1, 1, 1, 1);
    for (int unit = 0; unit < kMaxUnits; ++unit)
        values.GetVectorParam(kShaderVecFFTextureEnvColor0 + unit) = Vector4f();
}

// Creates the shared framebuffer object on first need; 0 means not created yet.
// RecreateAfterContextLoss resets the name to 0, so the next surface call makes a new one.
void GfxDeviceGLES20::EnsureFramebuffer()
{
    if (m_Framebuffer == 0 && GetDeviceCaps().hasRenderTextures)
        GL().GenFramebuffers(1, &m_Framebuffer);
}

void GfxDeviceGLES20::SetDefaultFramebuffer(unsigned framebuffer)
{
    SetDefaultFramebufferGLES20(framebuffer);
}

// glClear obeys the colour and depth write masks, so each is opened before its buffer is cleared.
// The shadow values are updated with them, and the matching state pointer is dropped so that the
// next draw state restores its own mask.
void GfxDeviceGLES20::Clear(unsigned flags, const float color[4], float depth, int stencil)
{
    GLbitfield bits = 0;
    if ((flags & kGfxClearColor) != 0 && IsActiveTargetColor())
    {
        if (m_ColorMask != kColorWriteAll)
        {
            GL().ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            m_ColorMask = kColorWriteAll;
            // Without this, SetBlendState would return early for the same state object and a
            // partial colour mask would stay fully open.
            m_CurrentBlend = nullptr;
        }
        float alpha = color[3];
        // A null active colour surface means the default framebuffer, the only target for which
        // this capability forces an opaque alpha.
        if (GetDeviceCaps().opaqueBackbufferClear && GetActiveColorSurfaceGLES20() == nullptr)
            alpha = 1.0f;
        GL().ClearColor(color[0], color[1], color[2], alpha);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if ((flags & kGfxClearDepth) != 0)
    {
        GL().DepthMask(GL_TRUE);
        m_DepthWrite = 1;
        // The same state object must pass the early return in SetDepthState again, otherwise a
        // state without depth writes would keep writing.
        m_CurrentDepth = nullptr;
        GL().ClearDepthf(depth);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if ((flags & kGfxClearStencil) != 0)
    {
        GL().ClearStencil(stencil);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    GL().Clear(bits);
}

// Filters twice: first by object identity, then value by value against the shadow. The identity
// test relies on state objects not being changed after creation. The alpha reference takes part
// because it arrives separately, so one object can come with different references. A null state
// leaves GL as it is, but makes the next real state go through in full.
void GfxDeviceGLES20::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    if (state == m_CurrentBlend && alphaRef == m_AlphaValue)
        return;
    m_CurrentBlend = state;
    if (state == nullptr)
        return;
    const BlendDesc& desc = state->sourceState;
    const DeviceCaps& caps = GetDeviceCaps();
    GLenum src = BlendFactor(desc.srcBlend), dst = BlendFactor(desc.dstBlend);
    GLenum srcA = BlendFactor(desc.srcBlendAlpha), dstA = BlendFactor(desc.dstBlendAlpha);
    // One and zero for both colour and alpha just store the source, so blending can be off. If
    // alpha alone uses other factors, it stays on.
    bool blending = !(src == GL_ONE && dst == GL_ZERO && srcA == GL_ONE && dstA == GL_ZERO);

    // Without a colour target the mask becomes 0. The result therefore depends on the bound
    // target, and SetRenderTargets drops m_CurrentBlend when the target changes.
    int mask = IsActiveTargetColor() ? desc.renderTargetWriteMask : 0;
    // On GPUs with this flag, a partial mask combined with blending is widened to all channels on
    // an offscreen multisampled framebuffer. Only the shell can recognise such a framebuffer, so
    // without its hook the mask stays as requested.
    if (caps.needsColorMaskWorkaround && mask != 0 && mask != kColorWriteAll && blending &&
        s_ShellHooks.isOffscreenMultisampleFramebuffer != nullptr)
    {
        GLint bound = 0;
        GL().GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        if (s_ShellHooks.isOffscreenMultisampleFramebuffer(unsigned(bound)))
            mask = kColorWriteAll;
    }
    if (mask != m_ColorMask)
    {
        GL().ColorMask((mask & kColorWriteR) != 0, (mask & kColorWriteG) != 0, (mask & kColorWriteB) != 0,
                       (mask & kColorWriteA) != 0);
        m_ColorMask = mask;
    }
    if (blending)
    {
        if (m_BlendFunc[0] != int(src) || m_BlendFunc[1] != int(dst) || m_BlendFunc[2] != int(srcA) ||
            m_BlendFunc[3] != int(dstA))
        {
            GL().BlendFuncSeparate(src, dst, srcA, dstA);
            m_BlendFunc[0] = int(src);
            m_BlendFunc[1] = int(dst);
            m_BlendFunc[2] = int(srcA);
            m_BlendFunc[3] = int(dstA);
        }
        if (caps.hasBlendEquations)
        {
            GLenum op = BlendOperation(desc.blendOp), opA = BlendOperation(desc.blendOpAlpha);
            if (m_BlendEquation[0] != int(op) || m_BlendEquation[1] != int(opA))
            {
                GL().BlendEquationSeparate(op, opA);
                m_BlendEquation[0] = int(op);
                m_BlendEquation[1] = int(opA);
            }
        }
        if (m_BlendEnabled != 1)
        {
            GL().Enable(GL_BLEND);
            m_BlendEnabled = 1;
        }
    }
    else if (m_BlendEnabled != 0)
    {
        // Factors and equations keep their shadow values while blending is off. Switching back to
        // the same ones later costs a single Enable.
        GL().Disable(GL_BLEND);
        m_BlendEnabled = 0;
    }
    // Discarding fragments is costly on these tile-based GPUs. A "greater" test against a
    // reference of 0.01 or less rejects almost nothing, so it is dropped, while one against 0.5
    // stays.
    int alphaTest = desc.alphaTest;
    if (caps.isPowerVROrAdreno && alphaTest == kFuncGreater && alphaRef <= 0.01f)
        alphaTest = kFuncDisabled;
    // ES 2.0 has no fixed alpha test, so nothing is sent to GL. The test has to happen in the
    // fragment shader, and BeforeDrawCall hands it the reference value.
    m_AlphaFunc = alphaTest;
    m_AlphaValue = alphaRef;
}

void GfxDeviceGLES20::SetDepthState(const DeviceDepthState* state)
{
    if (state == m_CurrentDepth)
        return;
    m_CurrentDepth = state;
    if (state == nullptr)
        return;
    if (int(state->depthFunc) != m_DepthFunc)
    {
        // GL_NEVER serves as the marker for no depth test, so fragments pass instead of all being
        // rejected. With the test disabled GL also writes no depth, whatever the depth mask says.
        if (state->depthFunc == GL_NEVER)
            GL().Disable(GL_DEPTH_TEST);
        else
        {
            GL().DepthFunc(state->depthFunc);
            GL().Enable(GL_DEPTH_TEST);
        }
        m_DepthFunc = int(state->depthFunc);
    }
    int write = state->sourceState.depthWrite ? 1 : 0;
    // Compared separately from the function because Clear may have turned depth writes on since
    // the last state.
    if (write != m_DepthWrite)
    {
        GL().DepthMask(write != 0 ? GL_TRUE : GL_FALSE);
        m_DepthWrite = write;
    }
}

// Unlike blend and depth there is no shadow per field: any change of object or reference sends the
// complete stencil setup again.
void GfxDeviceGLES20::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    if (state == m_CurrentStencil && stencilRef == m_StencilRef)
        return;
    m_CurrentStencil = state;
    if (state == nullptr)
        return;
    const StencilDesc& desc = state->sourceState;
    if (desc.stencilEnable)
        GL().Enable(GL_STENCIL_TEST);
    else
        GL().Disable(GL_STENCIL_TEST);
    if (GetDeviceCaps().supportsTwoSidedStencil)
    {
        GL().StencilFuncSeparate(GL_FRONT, state->stencilFuncFront, stencilRef, desc.readMask);
        GL().StencilOpSeparate(GL_FRONT, state->stencilFailOpFront, state->depthFailOpFront,
                               state->depthPassOpFront);
        GL().StencilFuncSeparate(GL_BACK, state->stencilFuncBack, stencilRef, desc.readMask);
        GL().StencilOpSeparate(GL_BACK, state->stencilFailOpBack, state->depthFailOpBack, state->depthPassOpBack);
    }
    else
    {
        // Without two-sided support the front-face settings apply to both faces and the back-face
        // ones are ignored.
        GL().StencilFunc(state->stencilFuncFront, stencilRef, desc.readMask);
        GL().StencilOp(state->stencilFailOpFront, state->depthFailOpFront, state->depthPassOpFront);
    }
    GL().StencilMask(desc.writeMask);
    m_StencilRef = stencilRef;
}

// Has no early return for a repeated object; each non-null state goes to m_Shadow, which holds the
// raster values that InvalidateState resets.
void GfxDeviceGLES20::SetRasterState(const DeviceRasterState* state)
{
    m_CurrentRaster = state;
    if (state == nullptr)
        return;
    m_Shadow.ApplyRaster(state->sourceState);
}

// The two flips cancel each other. A mirrored transform alone gives counter-clockwise; with the
// user flip also on, the winding returns to clockwise.
void GfxDeviceGLES20::ApplyFrontFace()
{
    GL().FrontFace(m_TransformFlip == m_UserFlip ? GL_CW : GL_CCW);
}

// The mode is only recorded. The front face is sent again only when the transform's handedness
// changes.
void GfxDeviceGLES20::SetNormalizationBackface(int mode, bool backface)
{
    m_NormalizationMode = mode;
    if (backface != m_TransformFlip)
    {
        m_TransformFlip = backface;
        ApplyFrontFace();
    }
}

void GfxDeviceGLES20::SetUserBackfaceMode(bool enable)
{
    if (enable != m_UserFlip)
    {
        m_UserFlip = enable;
        ApplyFrontFace();
    }
}

void GfxDeviceGLES20::SetWorldMatrix(const float matrix[16])
{
    std::memcpy(m_World.GetPtr(), matrix, sizeof(float) * 16);
    m_MatrixDirty |= 1;
}

// Setting the view also resets the world matrix to identity, so callers must set the view first
// and the world matrix after it.
void GfxDeviceGLES20::SetViewMatrix(const float matrix[16])
{
    std::memcpy(m_View.GetPtr(), matrix, sizeof(float) * 16);
    m_MatrixDirty |= 2;
    m_World.SetIdentity();
    m_MatrixDirty |= 1;
}

// The device projection is an unmodified copy, as the matrix is already used in GL's own
// clip-space convention.
void GfxDeviceGLES20::SetProjectionMatrix(const Matrix4x4f& matrix, bool /*orthographic*/)
{
    m_Projection = matrix;
    m_DeviceProjection = matrix;
    m_MatrixDirty |= 4;
}

// Recomputes the cached product only if the world or view bit is set. Bit 4 for the projection is
// left alone: a mask of 7 becomes 4.
void GfxDeviceGLES20::UpdateWorldViewMatrix() const
{
    if ((m_MatrixDirty & 3) != 0)
    {
        Multiply(m_View, m_World, m_WorldView);
        m_MatrixDirty &= ~3;
    }
}

void GfxDeviceGLES20::GetWorldViewMatrix(Matrix4x4f& outMatrix) const
{
    UpdateWorldViewMatrix();
    outMatrix = m_WorldView;
}

void GfxDeviceGLES20::SetFFLighting(bool on, bool separateSpecular, int colorMaterial)
{
    m_Lighting = on;
    m_SeparateSpecular = separateSpecular;
    m_ColorMaterial = colorMaterial;
}

// Only diffuse keeps its own alpha; the other three colours get alpha 1. Shininess is clamped to
// 0..1 and scaled to an exponent of 0..128, so 0.5 becomes 64. The values reach shaders in
// BeforeDrawCall, and only while lighting is on.
void GfxDeviceGLES20::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                  const float emissive[4], float shininess)
{
    for (int i = 0; i < 4; ++i)
    {
        m_MatAmbient[i] = i < 3 ? ambient[i] : 1.0f;
        m_MatDiffuse[i] = diffuse[i];
        m_MatSpecular[i] = i < 3 ? specular[i] : 1.0f;
        m_MatEmission[i] = i < 3 ? emissive[i] : 1.0f;
    }
    m_MatShininess = std::clamp(shininess, 0.0f, 1.0f) * 128.0f;
}

void GfxDeviceGLES20::SetColor(const float color[4])
{
    std::memcpy(m_Color, color, sizeof(m_Color));
    // Immediate-mode vertices carry their own current colour, so it has to follow the device
    // colour.
    ImmediateColor(color[0], color[1], color[2], color[3]);
}

void GfxDeviceGLES20::SetViewport(int x, int y, int width, int height)
{
    m_Shadow.SetViewport(x, y, width, height);
}

void GfxDeviceGLES20::GetViewport(int* values) const
{
    m_Shadow.GetViewport(values);
}

void GfxDeviceGLES20::SetScissorRect(int x, int y, int width, int height)
{
    m_Shadow.SetScissorRect(x, y, width, height);
}

void GfxDeviceGLES20::DisableScissor()
{
    m_Shadow.DisableScissor();
}

void GfxDeviceGLES20::GetScissorRect(int values[4]) const
{
    m_Shadow.GetScissorRect(values);
}

TextureCombiners* GfxDeviceGLES20::CreateTextureCombiners(int count, const ShaderLab::TextureBinding* texEnvs,
                                                          const ShaderLab::PropertySheet*, bool, bool)
{
    // Three vertex attributes stay reserved beside one per stage. With 8 attributes, 4 stages fit
    // (4 + 3 is below 8) and 5 do not; with 16, kMaxUnits is the tighter limit. Null means the
    // pass cannot be drawn this way.
    if (count < 0 || count + 3 >= GetDeviceCaps().maxVertexAttribs || count > kMaxUnits)
        return nullptr;
    return reinterpret_cast<TextureCombiners*>(TextureCombinerStagesGLES::Create(count, texEnvs));
}

// Deletes through the real type, since the public handle type is only a disguise for it, and
// clears the caller's pointer.
void GfxDeviceGLES20::DeleteTextureCombiners(TextureCombiners*& combiners)
{
    delete reinterpret_cast<TextureCombinerStagesGLES*>(combiners);
    combiners = nullptr;
}

// Binds the textures of a fixed-function pass and stores combiner words and constant colours per
// unit for the next draw. Stages beyond the device's unit limit are ignored, and a null handle
// changes nothing.
void GfxDeviceGLES20::SetTextureCombiners(TextureCombiners* handle, const ShaderLab::PropertySheet* props)
{
    TextureCombinerStagesGLES* combiners = reinterpret_cast<TextureCombinerStagesGLES*>(handle);
    if (combiners == nullptr)
        return;
    int limit = GetDeviceCaps().textureUnitLimit;
    int count = std::min(combiners->count, limit);
    // SetTexture skips a redundant bind only for units below this count, so it is set before the
    // stages are applied.
    m_ActiveTextureCount = count;
    for (int i = 0; i < count; ++i)
    {
        // The texture comes from this sheet: the combiners are shared by
        // every material drawing the pass.
        if (combiners->textureName[i] != -1)
            ShaderLab::TextureBinding::PrepareForStage(combiners->textureName[i], combiners->matrixName[i], props,
                                                       combiners->stages[i]);
        ShaderLab::TextureBinding::Apply(i, combiners->stages[i]);
        UnitState& unit = m_Units[i];
        unit.colorCombiner = int(combiners->colorCombiner[i]);
        unit.alphaCombiner = int(combiners->alphaCombiner[i]);
        combiners->constantColor[i].Evaluate(props, unit.color);
    }
    m_ActiveTextureCount = count;
    // Units the pass does not use must stop asking for positions or normals. If the last pass used
    // three units and this one uses one, bits 1 and 2 are cleared here.
    for (int unit = count; unit < limit && unit < kMaxUnits; ++unit)
    {
        m_TexGenPositionMask &= ~(1u << unit);
        m_TexGenNormalMask &= ~(1u << unit);
    }
    // A null subprogram is what sends BeforeDrawCall down the fixed-function path.
    m_CurrentSubProgram = nullptr;
    if (m_ActiveUnit != 0)
    {
        GL().ActiveTexture(GL_TEXTURE0);
        m_ActiveUnit = 0;
    }
}

// Copies the unit's two flags into the device-wide masks, where unit 2 is bit value 4. The unit
// must already be range-checked by the caller.
void GfxDeviceGLES20::UpdateTexGenMasks(int unit)
{
    unsigned bit = 1u << unit;
    m_TexGenPositionMask = (m_TexGenPositionMask & ~bit) | (m_Units[unit].needsPosition ? bit : 0u);
    m_TexGenNormalMask = (m_TexGenNormalMask & ~bit) | (m_Units[unit].needsNormal ? bit : 0u);
}

void GfxDeviceGLES20::SetTexture(int unit, TextureID texture, int dimension)
{
    if (unit < 0 || unit >= kMaxUnits)
        return;
    // The unit is activated even if the bind below is skipped, because callers such as
    // SetTextureParams go on to change the texture on the active unit.
    if (unit != m_ActiveUnit)
    {
        GL().ActiveTexture(GL_TEXTURE0 + unit);
        m_ActiveUnit = unit;
    }
    UnitState& state = m_Units[unit];
    if (unit < m_ActiveTextureCount && state.texture == texture)
        return;
    if (dimension == kTexDim2D)
        GL().BindTexture(GL_TEXTURE_2D, GLuint(texture));
    else if (dimension == kTexDimCube)
        GL().BindTexture(GL_TEXTURE_CUBE_MAP, GLuint(texture));
    // The count only grows here; SetTextureCombiners is what lowers it.
    if (m_ActiveTextureCount < unit + 1)
        m_ActiveTextureCount = unit + 1;
    state.texture = texture;
    state.dimension = dimension;
    // A unit that was reset has no generation mode yet; binding a texture gives it mode 0.
    if (state.texGen == -1)
        state.texGen = 0;
    UpdateTexGenMasks(unit);
}

// GL changes sampling on the bound texture, so the texture is first bound to unit 0. Going through
// SetTexture keeps the shadow right, but whatever unit 0 held before is replaced.
void GfxDeviceGLES20::SetTextureParams(TextureID texture, int dimension, int filter, int wrap, int anisoLevel,
                                       bool hasMipMap, int)
{
    SetTexture(0, texture, dimension);
    SetTextureSamplingGLES(dimension == kTexDimCube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, filter, wrap, anisoLevel,
                           hasMipMap);
}

void GfxDeviceGLES20::SetTextureBias(int unit, float bias)
{
    if (unit >= 0 && unit < kMaxUnits && m_Units[unit].bias != bias)
        m_Units[unit].bias = bias;
}

void GfxDeviceGLES20::SetTextureTransform(int unit, int, int texGen, bool identity, const float matrix[16])
{
    if (unit < 0 || unit >= kMaxUnits)
        return;
    UnitState& state = m_Units[unit];
    // Object and eye-linear coordinates are derived from the vertex position, the sphere and cube
    // modes from the normal. The flags feed the masks that tell which vertex data the pass needs.
    state.needsPosition = texGen == kTexGenObject || texGen == kTexGenEyeLinear;
    state.needsNormal = texGen == kTexGenSphereMap || texGen == kTexGenCubeReflect || texGen == kTexGenCubeNormal;
    state.texGen = texGen;
    if (identity || matrix == nullptr)
        state.matrix.SetIdentity();
    else
        std::memcpy(state.matrix.GetPtr(), matrix, sizeof(float) * 16);
    state.identityMatrix = identity;
    UpdateTexGenMasks(unit);
}

GpuProgram* GfxDeviceGLES20::CreateGpuProgram(ShaderLab::SubProgram& owner, const std::string& text,
                                              ShaderErrorList* errors)
{
    // Text starting with this six-character tag is GLSL and is passed on without the tag. Anything
    // else is left to the base class.
    if (text.compare(0, 6, "!!GLES") == 0)
        return new GlslGpuProgramGLES20(owner, text.substr(6));
    return GfxDevice::CreateGpuProgram(owner, text, errors);
}

void GfxDeviceGLES20::DestroySubProgram(ShaderLab::SubProgram* subprogram)
{
    // Must come before the delete, or the next BeforeDrawCall would use a freed subprogram.
    if (subprogram == m_CurrentSubProgram)
        m_CurrentSubProgram = nullptr;
    delete subprogram;
}

void GfxDeviceGLES20::SetShaders(ShaderLab::SubProgram* vertex, ShaderLab::SubProgram*,
                                 const ShaderLab::PropertySheet* props)
{
    // A GLSL program holds both stages: the vertex record carries it. Any
    // other program (or none) takes the fixed-function path.
    m_CurrentSubProgram = nullptr;
    if (vertex != nullptr)
    {
        const GpuProgram* program = vertex->GetGpuProgram();
        if (program != nullptr && program->GetKind() == kGpuProgramKindGLSL && program->IsSupported())
            m_CurrentSubProgram = vertex;
    }
    // Only the pointer is kept and it is read at draw time, so the sheet must stay alive until the
    // draw is done.
    m_CurrentSheet = props;
}

// The argument is the number of lights in use. Slots from there up to 3 get a black colour and a
// harmless direction, so a shader that sums all four adds nothing for them. With two lights, slots
// 2 and 3 are cleared.
void GfxDeviceGLES20::DisableLights(int startLight)
{
    m_LightCount = std::min(startLight, GetDeviceCaps().deviceLightLimit);
    for (int light = std::max(m_LightCount, 0); light < 4; ++light)
    {
        SetVector(kShaderVecLightColor0 + light, 0, 0, 0, 0);
        SetVector(kShaderVecLightPosition0 + light, 0, 0, 1, 0);
    }
}

// Stores the light in view space using the current view matrix, so the view must be set before the
// lights. Changing the view later does not update lights already stored.
void GfxDeviceGLES20::SetLight(int light, const DeviceLightDesc& desc)
{
    if (light < 0 || light > 3)
        return;
    m_LightTypes[light] = desc.type;
    // Applies only the rotation part of the view matrix. Point positions get the translation added
    // separately; directions must not have it.
    auto rotate = [&](const Vector4f& v) {
        return Vector4f(m_View.Get(0, 0) * v.x + m_View.Get(0, 1) * v.y + m_View.Get(0, 2) * v.z,
                        m_View.Get(1, 0) * v.x + m_View.Get(1, 1) * v.y + m_View.Get(1, 2) * v.z,
                        m_View.Get(2, 0) * v.x + m_View.Get(2, 1) * v.y + m_View.Get(2, 2) * v.z, 0.0f);
    };
    BuiltinValueStore& values = m_BuiltinParamValues;
    if (desc.spotAngle > 0.0f)
    {
        Vector4f d = rotate(desc.spotDirection);
        // Negated so that the vector points back towards the light.
        values.GetVectorParam(kShaderVecLightSpotDirection0 + light) = Vector4f(-d.x, -d.y, -d.z, 0);
    }
    else
        values.GetVectorParam(kShaderVecLightSpotDirection0 + light) = Vector4f(0, 0, 1, 0);
    // For a directional light, position holds the direction. It is negated and stored with w = 0,
    // whereas other lights get a real position with w = 1, which lets a shader tell the two apart.
    if (desc.type == 1)
    {
        Vector4f p = rotate(desc.position);
        values.GetVectorParam(kShaderVecLightPosition0 + light) = Vector4f(-p.x, -p.y, -p.z, 0);
    }
    else
    {
        Vector4f p = rotate(desc.position);
        values.GetVectorParam(kShaderVecLightPosition0 + light) =
            Vector4f(p.x + m_View.Get(0, 3), p.y + m_View.Get(1, 3), p.z + m_View.Get(2, 3), 1);
    }
    values.GetVectorParam(kShaderVecLightColor0 + light) = desc.color;
    // Defaults for lights without a cone: -1 is the lowest possible cosine, so no direction falls
    // outside.
    Vector4f atten(-1, 1, desc.quadraticAttenuation, 0);
    if (desc.spotAngle > 0.0f)
    {
        // x becomes the cosine at the cone's edge, and y scales the rise to full strength at half
        // that angle. For a 60 degree spot the edge is cos 30 = 0.866 and cos 15 is 0.966, so the
        // difference of 0.1 gives y of about 10.
        float a = desc.spotAngle / 360.0f * 2.0f * 3.1415927f;
        float cosHalf = std::cos(a / 2.0f);
        float difference = std::cos(a / 4.0f) - cosHalf;
        atten.x = cosHalf;
        // For a tiny angle both cosines can round to the same value, and the test avoids dividing
        // by zero.
        atten.y = difference != 0.0f ? 1.0f / difference : 1.0f;
    }
    values.GetVectorParam(kShaderVecLightAtten0 + light) = atten;
}

void GfxDeviceGLES20::SetAmbient(const float ambient[4])
{
    m_BuiltinParamValues.GetVectorParam(kShaderVecLightModelAmbient) =
        Vector4f(ambient[0], ambient[1], ambient[2], ambient[3]);
}

void GfxDeviceGLES20::EnableFog(const FogParams& fog)
{
    m_FogParams = fog;
}

void GfxDeviceGLES20::DisableFog()
{
    // After InvalidateState the mode is -1, so this also turns the unknown state into a definite
    // "disabled".
    if (m_FogParams.mode != kFogDisabled)
    {
        m_FogParams.mode = kFogDisabled;
        m_FogParams.density = 0.0f;
    }
}

VBO* GfxDeviceGLES20::CreateVBO()
{
    GLES2VBO* vbo = new GLES2VBO();
    // Puts the buffer in the device's list of vertex buffers; DeleteVBO takes it out again.
    RegisterVBO(vbo);
    return vbo;
}

void GfxDeviceGLES20::DeleteVBO(VBO* vbo)
{
    if (vbo == nullptr)
        return;
    // The list node is part of the buffer object, so it must be unlinked while the object still
    // exists. Otherwise the list would keep a pointer to freed memory.
    vbo->GetListNode().RemoveFromList();
    delete vbo;
}

// Created on first use and owned by the device. Both members point to the same object, which the
// destructor deletes once.
DynamicVBO& GfxDeviceGLES20::GetDynamicVBO()
{
    if (m_DynamicBuffer == nullptr)
    {
        m_DynamicBuffer = new DynamicGLES2VBO();
        m_DynamicVBO = m_DynamicBuffer;
    }
    return *m_DynamicBuffer;
}

RenderSurfaceBase* GfxDeviceGLES20::CreateRenderColorSurface(TextureID texture, int width, int height, int format,
                                                             unsigned flags)
{
    EnsureFramebuffer();
    return AsSurfaceHandle(CreateRenderColorSurfaceGLES20(*this, unsigned(texture), width, height, format, flags));
}

RenderSurfaceBase* GfxDeviceGLES20::CreateRenderDepthSurface(TextureID texture, int width, int height,
                                                             int depthFormat, unsigned)
{
    EnsureFramebuffer();
    return AsSurfaceHandle(CreateRenderDepthSurfaceGLES20(*this, unsigned(texture), width, height, depthFormat));
}

// Clears the caller's handle and then forgets all shadow state, as destroying GL objects can
// change what is bound. Matrices, textures and render states must therefore be set again before
// the next draw.
void GfxDeviceGLES20::DestroyRenderSurface(RenderSurfaceBase*& surface)
{
    if (surface == nullptr)
        return;
    DestroyRenderSurfaceGLES20(*this, AsTargetSurface(surface));
    surface = nullptr;
    InvalidateState();
}

void GfxDeviceGLES20::SetRenderTargets(int, RenderSurfaceBase** colorSurfaces, RenderSurfaceBase* depthSurface,
                                       int mipLevel)
{
    EnsureFramebuffer();
    // Only the first colour surface is used; the count is ignored. A null array means there is no
    // colour target.
    TargetSurface* color = colorSurfaces != nullptr ? AsTargetSurface(colorSurfaces[0]) : nullptr;
    // The colour mask depends on whether a colour target is active, so after a switch the same
    // blend state has to be evaluated again.
    if (SetRenderTargetsGLES20(*this, color, AsTargetSurface(depthSurface), mipLevel))
        m_CurrentBlend = nullptr;
}

RenderSurfaceBase* GfxDeviceGLES20::GetActiveRenderColorSurface()
{
    return AsSurfaceHandle(GetActiveColorSurfaceGLES20());
}

RenderSurfaceBase* GfxDeviceGLES20::GetActiveRenderDepthSurface()
{
    return AsSurfaceHandle(GetActiveDepthSurfaceGLES20());
}

void GfxDeviceGLES20::GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int x, int y,
                                            int width, int height)
{
    EnsureFramebuffer();
    GrabIntoRenderTextureGLES20(*this, AsTargetSurface(color), AsTargetSurface(depth), x, y, width, height);
}

int GfxDeviceGLES20::GetDefaultRenderTextureFormat() const
{
    // The range check comes before the table lookup because the current format may be negative.
    // Anything unknown or unsupported falls back to format 0.
    int format = GetCurrentRenderTargetFormat();
    return format >= 0 && format < kRenderTextureFormatCodeCount && GetDeviceCaps().supportsRenderTextureFormat[format]
               ? format
               : 0;
}

int GfxDeviceGLES20::GetDefaultHDRRenderTextureFormat() const
{
    return GetDefaultRenderTextureFormat();
}

void GfxDeviceGLES20::UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize, int width,
                                      int height, int format, int mipCount, uint32_t, int skipMipLevels, int, int)
{
    UploadTexture2DGLES20(*this, texture, dimension, data, dataSize, width, height, format, mipCount, skipMipLevels);
}

void GfxDeviceGLES20::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel,
                                             int x, int y, int width, int height, int format, int)
{
    UploadTextureSubData2DGLES20(*this, texture, data, dataSize, mipLevel, x, y, width, height, format);
}

void GfxDeviceGLES20::UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize,
                                        int size, int format, int mipCount, uint32_t, int)
{
    UploadTextureCubeGLES20(*this, texture, data, dataSize, faceDataSize, size, format, mipCount);
}

void GfxDeviceGLES20::UploadTexture3D(TextureID, const uint8_t*, int, int, int, int, int, int, uint32_t)
{
    ErrorString("3D textures are not supported by OpenGLES!");
}

// GL may hand out a deleted name again. If a unit still remembered it, SetTexture would take a new
// texture with that name for already bound and skip the bind, so every unit holding it is reset.
void GfxDeviceGLES20::DeleteTexture(TextureID texture)
{
    GLuint name = GLuint(texture);
    GL().DeleteTextures(1, &name);
    int limit = std::min(GetDeviceCaps().textureUnitLimit, int(kMaxUnits));
    for (int unit = 0; unit < limit; ++unit)
        if (m_Units[unit].texture == texture)
        {
            m_Units[unit].Reset();
            UpdateTexGenMasks(unit);
        }
}

void GfxDeviceGLES20::PresentFrame()
{
    // Presenting belongs to the shell, and without its hook the frame is simply not shown from
    // here.
    if (s_ShellHooks.presentMainSurface != nullptr)
        s_ShellHooks.presentMainSurface();
}

void GfxDeviceGLES20::FinishRendering()
{
    GL().Finish();
}

bool GfxDeviceGLES20::ReadPixels(int x, int y, int width, int height, uint8_t* destination)
{
    // Rows are written without padding, so the destination needs width * height * 4 bytes: 16384
    // for a 64 by 64 area.
    GL().PixelStorei(GL_PACK_ALIGNMENT, 1);
    GL().ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, destination);
    return true;
}

bool GfxDeviceGLES20::ReadbackImage(ImageBuffer& image, int left, int bottom, int width, int height, int destX,
                                    int destY)
{
    return ReadbackImageGLES20(image, left, bottom, width, height, destX, destY);
}

// Must run before each draw. It first turns stored state into built-in values, then selects the
// program, and only then uploads uniforms, which GL applies to the program in use. The property
// block is consumed here, so it affects one draw.
void GfxDeviceGLES20::BeforeDrawCall(bool)
{
    UpdateWorldViewMatrix();
    BuiltinValueStore& values = m_BuiltinParamValues;
    if (m_Lighting)
    {
        values.GetVectorParam(kShaderVecFFMatEmission) =
            Vector4f(m_MatEmission[0], m_MatEmission[1], m_MatEmission[2], m_MatEmission[3]);
        values.GetVectorParam(kShaderVecFFMatAmbient) =
            Vector4f(m_MatAmbient[0], m_MatAmbient[1], m_MatAmbient[2], m_MatAmbient[3]);
        values.GetVectorParam(kShaderVecFFMatDiffuse) =
            Vector4f(m_MatDiffuse[0], m_MatDiffuse[1], m_MatDiffuse[2], m_MatDiffuse[3]);
        values.GetVectorParam(kShaderVecFFMatSpecular) =
            Vector4f(m_MatSpecular[0], m_MatSpecular[1], m_MatSpecular[2], m_MatSpecular[3]);
        values.GetVectorParam(kShaderVecFFMatShininess) =
            Vector4f(m_MatShininess, m_MatShininess, m_MatShininess, m_MatShininess);
    }
    // Skips both the disabled mode and the -1 left by InvalidateState.
    if (m_FogParams.mode >= kFogLinear)
    {
        const ColorRGBAf& c = m_FogParams.color;
        values.GetVectorParam(kShaderVecFFFogColor) = Vector4f(c.r, c.g, c.b, c.a);
        float z = 0.0f, w = 0.0f;
        if (m_FogParams.mode == kFogLinear)
        {
            // Linear fog is distance * z + w. With start 10 and end 110, s is 0.01, z is -0.01 and
            // w is 1.1, giving 1 at distance 10 and 0 at 110. A range of almost zero length gives
            // zeros instead of a division by nearly zero.
            float d = m_FogParams.end - m_FogParams.start;
            float s = std::fabs(d) > 0.0001f ? 1.0f / d : 0.0f;
            z = -s;
            w = m_FogParams.end * s;
        }
        // x and y carry the density in two scalings whatever the mode is; z and w stay zero unless
        // fog is linear.
        values.GetVectorParam(kShaderVecFFFogParams) =
            Vector4f(m_FogParams.density * 1.2011224f, m_FogParams.density * 1.442695f, z, w);
    }
    values.GetVectorParam(kShaderVecFFAlphaTestRef) = Vector4f(m_AlphaValue, m_AlphaValue, m_AlphaValue, m_AlphaValue);
    values.GetVectorParam(kShaderVecFFColor) = Vector4f(m_Color[0], m_Color[1], m_Color[2], m_Color[3]);
    for (int unit = 0; unit < m_ActiveTextureCount && unit < kMaxUnits; ++unit)
    {
        const float* c = m_Units[unit].color;
        values.GetVectorParam(kShaderVecFFTextureEnvColor0 + unit) = Vector4f(c[0], c[1], c[2], c[3]);
    }
    if (m_CurrentSubProgram == nullptr)
    {
        // A null table means no program was made ready, so there is nothing to upload to.
        if (const ProgramUniformTable* table = ApplyFixedFunctionProgram())
            UploadStateMatrices(*table);
        // Properties are dropped here without being applied, so that they cannot leak into a later
        // draw that uses a GLSL program.
        m_PendingProperties.Clear();
        return;
    }
    // The cast is valid because SetShaders accepts only supported programs of the GLSL kind.
    auto* program = static_cast<GlslGpuProgramGLES20*>(m_CurrentSubProgram->GetGpuProgram());
    // Has to come first: the variant it returns selects the parameter table whose uniform
    // locations the next steps use.
    const int variant = program->ApplyForDraw(m_CurrentSheet);
    ProgramUniformTable& table = m_CurrentSubProgram->GetParameters(variant);
    UploadStateMatrices(table);
    // Applied after the material's sheet, so a per-draw property overrides the material's value of
    // the same name.
    ApplyPendingProperties(table);
    m_PendingProperties.Clear();
}

// Replaces any block still waiting; blocks are not merged. The copy is held until the next
// BeforeDrawCall.
void GfxDeviceGLES20::SetMaterialProperties(const MaterialPropertyBlock& block)
{
    m_PendingProperties = block;
}

void GfxDeviceGLES20::ApplyPendingProperties(ProgramUniformTable& table)
{
    const std::vector<float>& values = m_PendingProperties.GetValues();
    for (const MaterialPropertyBlock::Entry& entry : m_PendingProperties.GetEntries())
    {
        // Checks that the entry lies fully inside the value array before reading it. A vector at
        // offset 8 needs 12 floats and a matrix there 24; entries that do not fit are skipped.
        const size_t floats = entry.kind == MaterialPropertyBlock::kMatrix ? 16 : 4;
        if (entry.offset < 0 || size_t(entry.offset) + floats > values.size())
            continue;
        const float* v = values.data() + entry.offset;
        if (entry.kind == MaterialPropertyBlock::kVector)
        {
            // Names the current program does not use are skipped, so one block can serve different
            // shaders.
            const ProgramUniformTable::ValueParameter* p = table.FindVectorUniform(entry.name);
            if (p == nullptr)
                continue;
            // The glUniform call must match the declared size, or GL raises an error and keeps the
            // old value. Extra components of the four stored floats are ignored.
            switch (p->columnCount)
            {
            case 1: GL().Uniform1fv(p->location, 1, v); break;
            case 2: GL().Uniform2fv(p->location, 1, v); break;
            case 3: GL().Uniform3fv(p->location, 1, v); break;
            default: GL().Uniform4fv(p->location, 1, v); break;
            }
        }
        else if (entry.kind == MaterialPropertyBlock::kMatrix)
        {
            const ProgramUniformTable::ValueParameter* p = table.FindMatrixUniform(entry.name);
            // The matrix is sent as stored, since ES 2.0 does not accept a transpose flag other
            // than GL_FALSE.
            if (p != nullptr)
                GL().UniformMatrix4fv(p->location, 1, GL_FALSE, v);
        }
    }
}

void GfxDeviceGLES20::RecreateAfterContextLoss()
{
    // Every GL name of the old context is gone. The shadow state is
    // forgotten before the resources reload: a texture the cache still
    // believes bound would otherwise upload into whatever the new context
    // has bound.
    // The emulation programs and shaders go first, before the reload makes
    // any new program or shader that could reuse one of their names.
    ClearFixedFunctionCachesGLES20();
    // The new context may offer other extensions, so the old answers go before the reload can ask
    // for them.
    ForgetGLExtensions();
    // The names are zeroed and not deleted: they belonged to the lost context, and deleting them
    // now could hit new objects with the same numbers.
    m_QuadElementBuffer = 0;
    m_Framebuffer = 0;
    ResetRenderSurfaceStateGLES20();
    InvalidateState();
    RecreateSharedBuffers();
    ReloadResources(kReloadAll);
    // Reloading binds textures and buffers and so leaves the shadow describing the upload work.
    // Forgetting it again makes the first draw afterwards send its complete state.
    InvalidateState();
}
