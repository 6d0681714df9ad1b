/*
 * Implements a fixed-function rendering device on top of OpenGL ES 1.1. Setters compare each
 * request with a CPU copy of the GL state and send only differences, so the copies must match GL
 * or hold values no request can equal. InvalidateState restores that condition after outside code
 * or a new context has disturbed GL. Capabilities are filled before the device is built, because
 * construction already reads the texture unit limit. Immediate-mode vertices gather in m_Immediate
 * and are drawn by ImmediateEnd, while surfaces, texture uploads and readback go to helper
 * functions that mostly receive the device itself.
 */
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "External/shaderlab/Library/program.h"
#include "External/shaderlab/Library/texenv.h"
#include "Runtime/GfxDevice/opengles/GLESCaps.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESPrivate.h"
#include "Runtime/GfxDevice/opengles/RenderTextureGLES.h"
#include "Runtime/GfxDevice/opengles/TexturesGLES.h"
#include "Runtime/GfxDevice/opengles/VBOGLES.h"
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
GLESShellHooks s_ShellHooks;

// Marks a table entry with no ES 1.1 equivalent. Lookup returns the same value for codes outside a
// table, so callers need one test for both cases.
constexpr GLenum kUnsupported = 0xFFFFFFFFu;

// Blend factors by code; ES 1.1 lacks some source and destination factors.
const GLenum kSourceFactors[kBlendCount] = {GL_ZERO,
                                            GL_ONE,
                                            GL_DST_COLOR,
                                            kUnsupported,
                                            GL_ONE_MINUS_DST_COLOR,
                                            GL_SRC_ALPHA,
                                            kUnsupported,
                                            GL_DST_ALPHA,
                                            GL_ONE_MINUS_DST_ALPHA,
                                            GL_SRC_ALPHA_SATURATE,
                                            GL_ONE_MINUS_SRC_ALPHA};
// Source and destination need separate tables because a factor can be legal on one side only. Code
// 2 is GL_DST_COLOR as a source but unsupported as a destination, and code 3 is GL_SRC_COLOR the
// other way round.
const GLenum kDestinationFactors[kBlendCount] = {GL_ZERO,
                                                 GL_ONE,
                                                 kUnsupported,
                                                 GL_SRC_COLOR,
                                                 kUnsupported,
                                                 GL_SRC_ALPHA,
                                                 GL_ONE_MINUS_SRC_COLOR,
                                                 GL_DST_ALPHA,
                                                 GL_ONE_MINUS_DST_ALPHA,
                                                 kUnsupported,
                                                 GL_ONE_MINUS_SRC_ALPHA};
// Depth and alpha testing check for kFuncDisabled themselves and switch the test off, so the entry
// for that code matters only to the stencil path, which passes the looked-up function on.
const GLenum kCompareFunctions[kFuncCount] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                              GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
// The last two codes repeat GL_INCR and GL_DECR, which clamp at the ends of the stencil range: in
// an 8-bit buffer, incrementing 255 leaves 255.
const GLenum kStencilOperations[kStencilOpCount] = {GL_KEEP, GL_ZERO,   GL_REPLACE, GL_INCR,
                                                    GL_DECR, GL_INVERT, GL_INCR,    GL_DECR};

// Accepts any int, including negative codes, and never reads outside the table as long as count is
// its real length.
GLenum Lookup(const GLenum* table, int count, int code)
{
    return code >= 0 && code < count ? table[code] : kUnsupported;
}

// The value starts at -1 because a rejected query leaves the variable untouched. A negative result
// therefore means no answer and yields the fallback, while 0 counts as a real answer.
int GetIntegerOr(GLenum name, int fallback)
{
    GLint value = -1;
    GL().GetIntegerv(name, &value);
    return value >= 0 ? value : fallback;
}

// Exact comparison is intended: this only decides whether a value must be sent again. A NaN
// component never compares equal, so such a colour is resent each time.
bool SameColor(const float* a, const float* b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

// The extension may be named while its entry points (found through the
// process-wide loader) refuse this context: Mesa's ES-CM 1.1 context answers
// GL_INVALID_OPERATION to binding any vertex array object. One is made and
// bound once to see.
bool ProbeVertexArrayObjects()
{
    if (GL().GenVertexArraysOES == nullptr || GL().BindVertexArrayOES == nullptr ||
        GL().DeleteVertexArraysOES == nullptr)
        return false;
    // GL keeps errors until they are read. Older ones are drained first so that the check at the
    // end sees only errors raised by the probe.
    while (GL().GetError() != GL_NO_ERROR)
    {
    }
    GLuint array = 0;
    GL().GenVertexArraysOES(1, &array);
    GL().BindVertexArrayOES(array);
    // Unbinding before deletion leaves the default vertex array current, whatever the outcome of
    // the probe.
    GL().BindVertexArrayOES(0);
    GL().DeleteVertexArraysOES(1, &array);
    bool usable = array != 0;
    // A single error of any kind marks the feature unusable. The loop reads on until the queue is
    // empty, so later error checks do not pick up leftovers from here.
    while (GL().GetError() != GL_NO_ERROR)
        usable = false;
    return usable;
}
} // namespace

void SetGLESShellHooks(const GLESShellHooks& hooks)
{
    s_ShellHooks = hooks;
}

const GLESShellHooks& GetGLESShellHooks()
{
    return s_ShellHooks;
}

// The renderer type is checked before the cast, so callers get null when no device exists or when
// another kind of device is active.
GfxDeviceGLES* GetGLESDevicePtr()
{
    GfxDevice* device = GetGfxDevicePtr();
    return device != nullptr && device->GetRenderer() == kGfxRendererOpenGLES
               ? static_cast<GfxDeviceGLES*>(device)
               : nullptr;
}

// Needs a current GL context, since limits and extensions are queried from it. The extension
// information is dropped first so that the HasGLExtension answers below belong to this context and
// not to an earlier one.
void FillDeviceCapsGLES(DeviceCaps& caps)
{
    ForgetGLExtensions();
    FillDeviceCapsIdentification(caps);
    caps.shaderLevel = 6;
    caps.deviceLightLimit = 8;
    caps.supportsAnisotropy = HasGLExtension("GL_EXT_texture_filter_anisotropic");
    caps.anisotropyLimit = 1;
    if (caps.supportsAnisotropy)
    {
        // The limit starts at 1 so that a failed query still gives a usable value. The float is
        // truncated and kept at 1 or more: 16.0 becomes 16 and 0.5 becomes 1.
        GLfloat limit = 1.0f;
        GL().GetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &limit);
        caps.anisotropyLimit = std::max(1, int(limit));
    }
    caps.samplerUnitLimit = 0;
    caps.texCoordSetLimit = 2;
    // Falls back to two units when the query gives nothing and never reports more than eight: a
    // driver answering 16 is recorded as 8. UnitLimit later narrows this further to the size of
    // m_Units.
    caps.textureUnitLimit = std::clamp(GetIntegerOr(GL_MAX_TEXTURE_UNITS, 2), 1, 8);
    caps.textureSizeLimit = GetIntegerOr(GL_MAX_TEXTURE_SIZE, 1024);
    caps.cubemapSizeLimit = 0;
    caps.maxRenderTextureSize = GetIntegerOr(GL_MAX_RENDERBUFFER_SIZE_OES, 1024);
    caps.supportsMipBias = HasGLExtension("GL_EXT_texture_lod_bias");
    caps.supportsMaxMipLevel = HasGLExtension("GL_APPLE_texture_max_level");
    caps.hasFixedFunction = true;
    caps.hasPixelLitPaths = false;
    caps.hasMultisampleRT = false;
    caps.hasColorBlendFactors = true;
    caps.supportsSeparateAlphaBlend = false;
    FillTextureFormatCapsGLES(caps);

    // Format 0 is declared supported without a probe, and GetDefaultRenderTextureFormat relies on
    // that when it falls back to 0. Codes 4 to 6 take the three probe results in order.
    caps.supportsRenderTextureFormat[0] = true;
    bool probed[3] = {false, false, false};
    ProbeRenderTextureFormatsGLES(probed);
    for (int i = 0; i < 3; ++i)
        caps.supportsRenderTextureFormat[4 + i] = probed[i];
    for (int code : {1, 2, 3, 8, 10})
        caps.supportsRenderTextureFormat[code] = false;

    // These two must agree with the upload methods: UploadTextureCube and UploadTexture3D only log
    // an error.
    caps.hasCubemaps = false;
    caps.has3DTextures = false;
    // The levels are 2 for full support of sizes that are not powers of two, 1 for the limited
    // extensions and 0 for none. The full extensions are tested first so that a driver naming both
    // kinds gets 2.
    if (HasGLExtension("GL_OES_texture_npot") || HasGLExtension("GL_ARB_texture_non_power_of_two"))
        caps.npotSupport = 2;
    else if (HasGLExtension("GL_APPLE_texture_2D_limited_npot") || HasGLExtension("GL_IMG_texture_npot"))
        caps.npotSupport = 1;
    else
        caps.npotSupport = 0;
    caps.hasRenderTextures = true;
    caps.supportsCubeRenderTargets = false;
    caps.hasPackedDepthStencil = false;
    caps.hasDepthTexture = false;
    caps.hasDepthStencilTexture = false;
    caps.hasDepthFormat3Texture = false;
    caps.supportsTwoSidedStencil = false;
    caps.extraUnitLighting = false;
    caps.meshDataFlag = false;
    caps.hasGLSL = false;
    // The probe runs only if the extension is named, because the && stops at the first false
    // operand. Both must hold before vertex array objects are used.
    caps.hasVertexArrayObjects = HasGLExtension("GL_OES_vertex_array_object") && ProbeVertexArrayObjects();
    caps.hasDepth24 = HasGLExtension("GL_OES_depth24");
    FillRendererFlags(caps);
}

// The capabilities must be filled first: the constructor calls InvalidateState, which asks
// UnitLimit how many texture units to reset. The caller receives a newly allocated device.
GfxDevice* CreateGfxDeviceGLES()
{
    FillDeviceCapsGLES(GetDeviceCaps());
    return new GfxDeviceGLES();
}

// ---------------------------------------------------------------------------

void GfxDeviceGLES::UnitState::Reset()
{
    // The -1 and -1000 values lie outside what a real setting uses, so the next comparison sees a
    // difference and sends the state.
    colorCombiner = -1;
    alphaCombiner = -1;
    texGen = 0;
    matrix = Matrix4x4f(Matrix4x4f::kIdentity);
    identityMatrix = true;
    // The CPU matrix is known to be identity here, but nothing has been loaded into GL. Leaving
    // this false keeps the two facts apart.
    identityLoaded = false;
    texture = -1;
    enabled = false;
    bias = -1000.0f;
    needsPosition = false;
    needsNormal = false;
}

GfxDeviceGLES::GfxDeviceGLES()
{
    // The index table is built once and reused by every immediate quad draw, since ES 1.1 has no
    // quad primitive and each quad has to be drawn as triangles.
    BuildQuadIndicesGLES20(m_QuadIndices, kImmediateQuadCount);
    SetTextureCombinerStageFunction(&SetTextureCombinerStageGLES);
    PrintConsole("Creating OpenGLES1.x graphics device\n");
    ResetFrameStats();
    m_Renderer = kGfxRendererOpenGLES;
    m_UsesOpenGLTextureCoords = true;
    m_UsesHalfTexelOffset = false;
    // Comes last so that the device starts from known state. If the GL functions are not loaded
    // yet, only the CPU side is reset.
    InvalidateState();
}

GfxDeviceGLES::~GfxDeviceGLES()
{
    ResetRenderSurfaceStateGLES();
    // m_DynamicVBO may alias the buffer owned through m_DynamicBuffer. Clearing the alias before
    // the delete ensures that no second pointer to freed memory remains.
    if (m_DynamicVBO == m_DynamicBuffer)
        m_DynamicVBO = nullptr;
    delete m_DynamicBuffer;
    m_DynamicBuffer = nullptr;
}

// Bounds every loop that indexes m_Units by the reported limit. The result is at least 1 and at
// most kMaxUnits, even if the capabilities hold a larger number.
int GfxDeviceGLES::UnitLimit() const
{
    return std::clamp(GetDeviceCaps().textureUnitLimit, 1, int(kMaxUnits));
}

// Works in two halves. The first fills the cached values with impossible ones, so that the next
// setter call is sent whatever GL holds. The second puts GL into a known default state and records
// it. It also resets the matrices and deletes the dynamic buffer, so callers must set up their
// transforms again and drop any reference from GetDynamicVBO.
void GfxDeviceGLES::InvalidateState()
{
    m_FogParams.mode = -1;
    m_FogParams.color = ColorRGBAf(-1.0f, -1.0f, -1.0f, -1.0f);
    m_FogParams.start = m_FogParams.end = m_FogParams.density = -1.0f;

    m_Lighting = -1;
    m_ColorMaterial = -1;
    Forget(m_MatAmbient);
    Forget(m_MatDiffuse);
    Forget(m_MatSpecular);
    Forget(m_MatEmission);
    m_MatShininess = -1.0f;
    Forget(m_Ambient);
    Forget(m_Color);
    m_Shadow.scissorEnabled = -1;
    m_DepthFunc = m_DepthWrite = -1;
    m_Shadow.cullMode = -1;
    m_Shadow.polygonOffset[0] = m_Shadow.polygonOffset[1] = -1000.0f;
    m_ColorMask = -1;
    m_BlendEnabled = -1;
    for (int& f : m_BlendFunc)
        f = -1;
    m_AlphaFunc = -1;
    m_AlphaValue = -1.0f;
    m_NormalizationMode = -1;
    m_StencilRef = -1;
    // The state setters return early when given the same pointer again. Without clearing these, a
    // state object set before the reset would be taken as still applied.
    m_CurrentBlend = nullptr;
    m_CurrentDepth = nullptr;
    m_CurrentStencil = nullptr;
    m_CurrentRaster = nullptr;
    for (int light = 0; light < kMaxLights; ++light)
    {
        m_LightEnabled[light] = false;
        m_LightQuadratic[light] = -1.0f;
        m_LightSpotAngle[light] = -1000.0f;
    }

    // A null entry point means that the GL functions are not loaded. The CPU values above are then
    // already invalid, so the first real setter calls will send everything.
    if (GL().Disable == nullptr)
        return; // no context yet
    const int units = UnitLimit();
    // Disabling a texture target affects only the active unit, so each unit is selected in turn.
    // Unit 0 is selected again afterwards, and m_ActiveUnit must record that.
    for (int unit = 0; unit < units; ++unit)
    {
        GL().ActiveTexture(GL_TEXTURE0 + GLenum(unit));
        GL().Disable(GL_TEXTURE_2D);
        m_Units[unit].Reset();
    }
    GL().ActiveTexture(GL_TEXTURE0);
    m_ActiveUnit = 0;
    m_TexGenPositionMask = m_TexGenNormalMask = 0;
    for (int light = 0; light < kMaxLights; ++light)
        GL().Disable(GL_LIGHT0 + GLenum(light));
    GL().Disable(GL_LIGHTING);
    GL().Hint(GL_FOG_HINT, GL_NICEST);
    GL().LightModelf(GL_LIGHT_MODEL_TWO_SIDE, 0.0f);
    m_UserBackface = m_TransformBackface = false;
    // Both flags were assigned directly above, bypassing their setters, so the winding has to be
    // sent explicitly.
    ApplyFrontFace();

    if (m_DynamicVBO == m_DynamicBuffer)
        m_DynamicVBO = nullptr;
    delete m_DynamicBuffer;
    m_DynamicBuffer = nullptr;
    InvalidateTextureCombinerCache();

    m_World.SetIdentity();
    m_View.SetIdentity();
    m_Projection.SetIdentity();
    GL().MatrixMode(GL_PROJECTION);
    GL().LoadIdentity();
    // Modelview is left as the current matrix mode. LoadModelView and SetViewMatrix load without
    // selecting a mode and depend on this.
    GL().MatrixMode(GL_MODELVIEW);
    GL().LoadIdentity();
    std::fill(std::begin(m_Shadow.viewport), std::end(m_Shadow.viewport), 0);
    std::fill(std::begin(m_Shadow.scissor), std::end(m_Shadow.scissor), 0);
    ResetVertexArraysGLES();

    // Fog is really switched off here, so the cache can hold the true values instead of the
    // impossible ones set at the top. Start, end and colour stay unknown and are sent at the next
    // EnableFog.
    GL().Fogf(GL_FOG_DENSITY, 0.0f);
    GL().Disable(GL_FOG);
    m_FogParams.mode = kFogDisabled;
    m_FogParams.density = 0.0f;
}

// Forgets which combiners and property sheet were applied last, so the next use cannot be skipped
// as a repeat.
void GfxDeviceGLES::InvalidateTextureCombinerCache()
{
    m_LastCombiners = nullptr;
    m_LastSheet = nullptr;
}

// Creates the framebuffer object on first need. Zero means not created yet, which is also how
// RecreateAfterContextLoss gets a fresh one made in the new context.
void GfxDeviceGLES::EnsureFramebuffer()
{
    if (m_Framebuffer == 0 && GetDeviceCaps().hasRenderTextures)
        GL().GenFramebuffers(1, &m_Framebuffer);
}

void GfxDeviceGLES::SetDefaultFramebuffer(unsigned framebuffer)
{
    SetDefaultFramebufferGLES(framebuffer);
}

// GL applies the colour and depth write masks to clears, so they are opened first and the caches
// updated. The stored blend and depth states are then forgotten, because their masks may no longer
// be in force and must be applied again by the next setter call.
void GfxDeviceGLES::Clear(unsigned flags, const float color[4], float depth, int stencil)
{
    GLbitfield bits = 0;
    // A target without colour skips the colour clear but still has its depth and stencil cleared
    // if asked.
    if ((flags & kGfxClearColor) != 0 && IsActiveTargetColorGLES())
    {
        if (m_ColorMask != kColorWriteAll)
        {
            GL().ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            m_ColorMask = kColorWriteAll;
            m_CurrentBlend = nullptr;
        }
        GL().ClearColor(color[0], color[1], color[2], color[3]);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if ((flags & kGfxClearDepth) != 0)
    {
        if (m_DepthWrite != 1)
        {
            GL().DepthMask(GL_TRUE);
            m_DepthWrite = 1;
        }
        m_CurrentDepth = nullptr;
        GL().ClearDepthf(depth);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if ((flags & kGfxClearStencil) != 0)
    {
        GL().ClearStencil(stencil);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    if (bits != 0)
        GL().Clear(bits);
}

// Applies write mask, blending and alpha test. A repeated state is recognised by its pointer
// together with the alpha reference, so the contents behind a current pointer must not change.
// Code that alters the colour mask elsewhere has to set m_CurrentBlend to null, as Clear and
// SetRenderTargets do.
void GfxDeviceGLES::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    if (state == m_CurrentBlend && alphaRef == m_AlphaValue)
        return;
    m_CurrentBlend = state;
    if (state == nullptr)
        return;
    const BlendDesc& desc = state->sourceState;
    const DeviceCaps& caps = GetDeviceCaps();

    // Without a colour target the mask is forced to 0. The result thus depends on the bound target
    // as well as on the state object.
    const int mask = IsActiveTargetColorGLES() ? desc.renderTargetWriteMask : 0;
    if (mask != m_ColorMask)
    {
        GL().ColorMask((mask & kColorWriteR) != 0, (mask & kColorWriteG) != 0, (mask & kColorWriteB) != 0,
                       (mask & kColorWriteA) != 0);
        m_ColorMask = mask;
    }

    const GLenum src = Lookup(kSourceFactors, kBlendCount, desc.srcBlend);
    const GLenum dst = Lookup(kDestinationFactors, kBlendCount, desc.dstBlend);
    const GLenum srcA = Lookup(kSourceFactors, kBlendCount, desc.srcBlendAlpha);
    const GLenum dstA = Lookup(kDestinationFactors, kBlendCount, desc.dstBlendAlpha);
    bool supported = true;
    if (dst == kUnsupported)
    {
        ErrorString("Blend mode not supported by OpenGLES! Check destination factor");
        supported = false;
    }
    if (src == kUnsupported)
    {
        ErrorString("Blend mode not supported by OpenGLES! Check source factor");
        supported = false;
    }
    // One and zero for both colour and alpha simply replace the target, so blending is turned off.
    // An unsupported colour factor also ends here: the error is logged and the geometry is drawn
    // opaque.
    const bool opaque = desc.srcBlend == kBlendOne && desc.dstBlend == kBlendZero &&
                        desc.srcBlendAlpha == kBlendOne && desc.dstBlendAlpha == kBlendZero;
    if (!supported || opaque)
    {
        if (m_BlendEnabled != 0)
        {
            GL().Disable(GL_BLEND);
            m_BlendEnabled = 0;
        }
    }
    else
    {
        // The alpha factors take part in the comparison only. The call itself passes the two
        // colour factors, which GL then uses for alpha as well.
        if (m_BlendFunc[0] != int(src) || m_BlendFunc[1] != int(dst) || m_BlendFunc[2] != int(srcA) ||
            m_BlendFunc[3] != int(dstA))
        {
            GL().BlendFunc(src, dst);
            m_BlendFunc[0] = int(src);
            m_BlendFunc[1] = int(dst);
            m_BlendFunc[2] = int(srcA);
            m_BlendFunc[3] = int(dstA);
        }
        if (m_BlendEnabled != 1)
        {
            GL().Enable(GL_BLEND);
            m_BlendEnabled = 1;
        }
    }

    int alphaTest = desc.alphaTest;
    // On PowerVR a greater-than test with a reference of 0.01 or less is dropped. For example, a
    // reference of 0.005 disables the test, while 0.5 keeps it. The replaced code is what gets
    // cached.
    if (caps.isPowerVR && alphaTest == kFuncGreater && alphaRef <= 0.01f)
        alphaTest = kFuncDisabled;
    if (alphaTest != m_AlphaFunc || alphaRef != m_AlphaValue)
    {
        const GLenum function = Lookup(kCompareFunctions, kFuncCount, alphaTest);
        if (alphaTest == kFuncDisabled || function == kUnsupported)
            GL().Disable(GL_ALPHA_TEST);
        else
        {
            GL().AlphaFunc(function, alphaRef);
            GL().Enable(GL_ALPHA_TEST);
        }
        m_AlphaFunc = alphaTest;
    }
    // Must follow the comparison above, which still needs the previous reference to detect a
    // change.
    m_AlphaValue = alphaRef;
}

// Unlike the blend and depth setters, this has no early return for a repeated pointer: every
// non-null state is handed to m_Shadow.
void GfxDeviceGLES::SetRasterState(const DeviceRasterState* state)
{
    m_CurrentRaster = state;
    if (state == nullptr)
        return;
    m_Shadow.ApplyRaster(state->sourceState);
}

// The pointer check skips a repeated state object. The two checks below then skip single GL calls
// when different objects share a function or write flag.
void GfxDeviceGLES::SetDepthState(const DeviceDepthState* state)
{
    if (state == m_CurrentDepth)
        return;
    m_CurrentDepth = state;
    if (state == nullptr)
        return;
    const int function = state->sourceState.depthFunc;
    if (function != m_DepthFunc)
    {
        const GLenum gl = Lookup(kCompareFunctions, kFuncCount, function);
        if (function == kFuncDisabled || gl == kUnsupported)
            GL().Disable(GL_DEPTH_TEST);
        else
        {
            GL().DepthFunc(gl);
            GL().Enable(GL_DEPTH_TEST);
        }
        m_DepthFunc = function;
    }
    const int write = state->sourceState.depthWrite ? 1 : 0;
    if (write != m_DepthWrite)
    {
        GL().DepthMask(write != 0 ? GL_TRUE : GL_FALSE);
        m_DepthWrite = write;
    }
}

// The stencil fields are not cached one by one: any change of state object or reference sends the
// whole set, even if the test is disabled.
void GfxDeviceGLES::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    if (state == m_CurrentStencil && stencilRef == m_StencilRef)
        return;
    m_CurrentStencil = state;
    m_StencilRef = stencilRef;
    if (state == nullptr)
        return;
    const StencilDesc& desc = state->sourceState;
    if (desc.stencilEnable)
        GL().Enable(GL_STENCIL_TEST);
    else
        GL().Disable(GL_STENCIL_TEST);
    // An operation code outside the table becomes GL_KEEP, which leaves the buffer unchanged. An
    // unknown comparison similarly becomes GL_ALWAYS below.
    auto op = [](int code)
    {
        const GLenum gl = Lookup(kStencilOperations, kStencilOpCount, code);
        return gl == kUnsupported ? GLenum(GL_KEEP) : gl;
    };
    GLenum function = Lookup(kCompareFunctions, kFuncCount, desc.stencilFuncFront);
    if (function == kUnsupported)
        function = GL_ALWAYS;
    // Only the front settings: ES 1.1 has no separate back-face stencil.
    GL().StencilFunc(function, stencilRef, desc.readMask);
    GL().StencilOp(op(desc.stencilFailOpFront), op(desc.depthFailOpFront), op(desc.stencilPassOpFront));
    GL().StencilMask(desc.writeMask);
}

// Each flag stands for one reversal of the winding, so two cancel out. Equal flags give GL_CW and
// different ones GL_CCW. Any code changing either flag must call this afterwards.
void GfxDeviceGLES::ApplyFrontFace()
{
    GL().FrontFace(m_UserBackface == m_TransformBackface ? GL_CW : GL_CCW);
}

void GfxDeviceGLES::SetUserBackfaceMode(bool enable)
{
    if (enable == m_UserBackface)
        return;
    m_UserBackface = enable;
    ApplyFrontFace();
}

// GL ES 1.1 has a single modelview matrix, so world and view are combined here, with the world
// transform applied to a vertex first. The current matrix mode must be modelview.
void GfxDeviceGLES::LoadModelView()
{
    Matrix4x4f worldView;
    Multiply(m_View, m_World, worldView);
    GL().LoadMatrixf(worldView.GetPtr());
}

void GfxDeviceGLES::SetWorldMatrix(const float matrix[16])
{
    std::memcpy(m_World.GetPtr(), matrix, sizeof(float) * 16);
    LoadModelView();
}

// Also resets the world matrix to identity, so the view has to be set before the world matrix of
// an object. Loading the view alone is then equal to the full product.
void GfxDeviceGLES::SetViewMatrix(const float matrix[16])
{
    std::memcpy(m_View.GetPtr(), matrix, sizeof(float) * 16);
    m_World.SetIdentity();
    GL().LoadMatrixf(m_View.GetPtr());
}

void GfxDeviceGLES::SetProjectionMatrix(const Matrix4x4f& matrix, bool /*orthographic*/)
{
    m_Projection = matrix;
    GL().MatrixMode(GL_PROJECTION);
    GL().LoadMatrixf(matrix.GetPtr());
    // Restores the mode that the world and view setters take for granted. Without it, their next
    // load would overwrite the projection.
    GL().MatrixMode(GL_MODELVIEW);
}

void GfxDeviceGLES::GetWorldViewMatrix(Matrix4x4f& outMatrix) const
{
    // Reads the matrix back from GL, so it reflects what was last loaded there and not a product
    // of the members.
    GL().GetFloatv(GL_MODELVIEW_MATRIX, outMatrix.GetPtr());
}

// The two GL switches are kept exclusive. Rescaling corrects normals for a uniform scale only,
// whereas full normalization handles any scale and is the choice for every other mode value.
void GfxDeviceGLES::SetNormalizationBackface(int mode, bool backface)
{
    if (mode != m_NormalizationMode)
    {
        if (mode == kNormalizationDisabled)
        {
            GL().Disable(GL_NORMALIZE);
            GL().Disable(GL_RESCALE_NORMAL);
        }
        else if (mode == kNormalizationScale)
        {
            GL().Disable(GL_NORMALIZE);
            GL().Enable(GL_RESCALE_NORMAL);
        }
        else
        {
            GL().Enable(GL_NORMALIZE);
            GL().Disable(GL_RESCALE_NORMAL);
        }
        m_NormalizationMode = mode;
    }
    if (backface != m_TransformBackface)
    {
        m_TransformBackface = backface;
        ApplyFrontFace();
    }
}

// Colour material makes the vertex colour replace the ambient and diffuse material. Code 0 turns
// it off. Any other code turns it on, and codes other than 2 log an error as well.
void GfxDeviceGLES::SetFFLighting(bool on, bool, int colorMaterial)
{
    const int lighting = on ? 1 : 0;
    if (lighting != m_Lighting)
    {
        if (on)
            GL().Enable(GL_LIGHTING);
        else
            GL().Disable(GL_LIGHTING);
        m_Lighting = lighting;
    }
    if (colorMaterial != 0 && colorMaterial != 2)
        ErrorString("Unsupported color material mode (only AmbientAndDiffuse is supported by OpenGLES)!");
    const int tracking = colorMaterial != 0 ? 1 : 0;
    if (tracking != m_ColorMaterial)
    {
        if (tracking != 0)
            GL().Enable(GL_COLOR_MATERIAL);
        else
            GL().Disable(GL_COLOR_MATERIAL);
        m_ColorMaterial = tracking;
    }
    if (tracking == 0)
    {
        // While colour material was on, the vertex colours overwrote them.
        Forget(m_MatAmbient);
        Forget(m_MatDiffuse);
    }
}

void GfxDeviceGLES::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                const float emissive[4], float shininess)
{
    // Compares and stores the colour after its alpha has been settled, so the cache holds exactly
    // what GL received. Only diffuse keeps its own alpha, since GL takes the alpha of a lit vertex
    // from the diffuse material.
    auto send = [](GLenum name, float* cache, const float* value, bool ownAlpha)
    {
        const float color[4] = {value[0], value[1], value[2], ownAlpha ? value[3] : 1.0f};
        if (SameColor(cache, color))
            return;
        GL().Materialfv(GL_FRONT_AND_BACK, name, color);
        std::memcpy(cache, color, sizeof(color));
    };
    send(GL_AMBIENT, m_MatAmbient, ambient, false);
    send(GL_DIFFUSE, m_MatDiffuse, diffuse, true);
    send(GL_SPECULAR, m_MatSpecular, specular, false);
    send(GL_EMISSION, m_MatEmission, emissive, false);
    if (shininess != m_MatShininess)
    {
        // Maps a shininess of 0 to 1 onto GL's range of 0 to 128: 0.5 is sent as 64 and 2.0 is
        // clamped to 128. The cache keeps the unscaled input, which is what the next call is
        // compared with.
        GL().Materialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(shininess, 0.0f, 1.0f) * 128.0f);
        m_MatShininess = shininess;
    }
    // Colour material overwrites what it tracks at every vertex.
    if (m_ColorMaterial == 1)
    {
        Forget(m_MatAmbient);
        Forget(m_MatDiffuse);
    }
}

void GfxDeviceGLES::SetColor(const float color[4])
{
    if (!SameColor(m_Color, color))
    {
        GL().Color4f(color[0], color[1], color[2], color[3]);
        std::memcpy(m_Color, color, sizeof(m_Color));
    }
    // Runs even when the GL colour was unchanged, because the immediate-mode colour is separate
    // state that ImmediateColor may have altered in between.
    ImmediateColor(color[0], color[1], color[2], color[3]);
}

void GfxDeviceGLES::SetViewport(int x, int y, int width, int height)
{
    m_Shadow.SetViewport(x, y, width, height);
}

void GfxDeviceGLES::GetViewport(int* values) const
{
    m_Shadow.GetViewport(values);
}

void GfxDeviceGLES::SetScissorRect(int x, int y, int width, int height)
{
    m_Shadow.SetScissorRect(x, y, width, height);
}

void GfxDeviceGLES::DisableScissor()
{
    m_Shadow.DisableScissor();
}

void GfxDeviceGLES::GetScissorRect(int values[4]) const
{
    m_Shadow.GetScissorRect(values);
}

// A null pair is the normal call on this device and passes silently. Any real program is refused
// with an error.
void GfxDeviceGLES::SetShaders(ShaderLab::SubProgram* vertex, ShaderLab::SubProgram* fragment,
                               const ShaderLab::PropertySheet*)
{
    if (vertex != nullptr || fragment != nullptr)
        ErrorString("Shaders are not supported by OpenGLES!");
}

void GfxDeviceGLES::DestroySubProgram(ShaderLab::SubProgram* subprogram)
{
    delete subprogram;
}

// Turns off every light from startLight up, touching only those recorded as enabled. A negative
// start counts as 0, and with a limit of 8 a start of 2 covers lights 2 to 7.
void GfxDeviceGLES::DisableLights(int startLight)
{
    static const float kBlack[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const int limit = std::min(GetDeviceCaps().deviceLightLimit, int(kMaxLights));
    for (int light = std::max(startLight, 0); light < limit; ++light)
    {
        if (!m_LightEnabled[light])
            continue;
        GL().Lightfv(GL_LIGHT0 + GLenum(light), GL_DIFFUSE, kBlack);
        GL().Disable(GL_LIGHT0 + GLenum(light));
        m_LightEnabled[light] = false;
    }
}

void GfxDeviceGLES::SetLight(int light, const DeviceLightDesc& desc)
{
    if (light < 0 || light >= kMaxLights)
        return;
    const GLenum name = GL_LIGHT0 + GLenum(light);
    if (!m_LightEnabled[light])
    {
        GL().Enable(name);
        m_LightEnabled[light] = true;
    }
    const Vector4f& p = desc.position;
    // A directional light's position field holds its direction; GL wants
    // the direction towards the light.
    const float position[4] = {p.w != 0.0f ? p.x : -p.x, p.w != 0.0f ? p.y : -p.y, p.w != 0.0f ? p.z : -p.z,
                               p.w};
    // GL transforms positions and spot directions by the modelview matrix current at the time of
    // the call. They are therefore sent every time without a cache, and the matrix must already be
    // the one in whose space the light is given.
    GL().Lightfv(name, GL_POSITION, position);
    if (desc.spotAngle != -1.0f)
    {
        const float direction[4] = {desc.spotDirection.x, desc.spotDirection.y, desc.spotDirection.z, 0.0f};
        GL().Lightfv(name, GL_SPOT_DIRECTION, direction);
    }
    const float color[4] = {desc.color.x, desc.color.y, desc.color.z, desc.color.w};
    static const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    GL().Lightfv(name, GL_DIFFUSE, color);
    GL().Lightfv(name, GL_SPECULAR, color);
    // Ambient light comes only from SetAmbient, so each light's own ambient part is set to black.
    GL().Lightfv(name, GL_AMBIENT, kBlack);
    if (desc.quadraticAttenuation != m_LightQuadratic[light])
    {
        GL().Lightf(name, GL_CONSTANT_ATTENUATION, 1.0f);
        GL().Lightf(name, GL_QUADRATIC_ATTENUATION, desc.quadraticAttenuation);
        m_LightQuadratic[light] = desc.quadraticAttenuation;
    }
    if (desc.spotAngle != m_LightSpotAngle[light])
    {
        // An angle of -1 means the light is not a spot, and GL's special cutoff of 180 degrees
        // lets it shine in all directions.
        if (desc.spotAngle == -1.0f)
            GL().Lightf(name, GL_SPOT_CUTOFF, 180.0f);
        else
        {
            // The angle is the full cone while GL wants half of it. An angle of 60 gives a cutoff
            // of 30 and an exponent of 18 - 6 = 12, so wider cones get a softer falloff towards
            // the edge.
            GL().Lightf(name, GL_SPOT_CUTOFF, desc.spotAngle * 0.5f);
            GL().Lightf(name, GL_SPOT_EXPONENT, 18.0f - desc.spotAngle * 0.1f);
        }
        m_LightSpotAngle[light] = desc.spotAngle;
    }
}

void GfxDeviceGLES::SetAmbient(const float ambient[4])
{
    if (SameColor(m_Ambient, ambient))
        return;
    GL().LightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    std::memcpy(m_Ambient, ambient, sizeof(m_Ambient));
}

// Each parameter is compared by itself, so animating one value costs one GL call. GL_FOG is
// enabled only on a mode change, which works because DisableFog records kFogDisabled as the mode.
void GfxDeviceGLES::EnableFog(const FogParams& fog)
{
    if (fog.mode != m_FogParams.mode)
    {
        const GLenum mode = fog.mode == kFogExp ? GL_EXP : fog.mode == kFogExp2 ? GL_EXP2 : GL_LINEAR;
        // The fixed-point entry point takes the mode as the plain enum value, without the scaling
        // by 65536 that numeric parameters need.
        GL().Fogx(GL_FOG_MODE, GLfixed(mode));
        GL().Enable(GL_FOG);
        m_FogParams.mode = fog.mode;
    }
    if (fog.start != m_FogParams.start)
    {
        GL().Fogf(GL_FOG_START, fog.start);
        m_FogParams.start = fog.start;
    }
    if (fog.end != m_FogParams.end)
    {
        GL().Fogf(GL_FOG_END, fog.end);
        m_FogParams.end = fog.end;
    }
    if (fog.density != m_FogParams.density)
    {
        GL().Fogf(GL_FOG_DENSITY, fog.density);
        m_FogParams.density = fog.density;
    }
    const ColorRGBAf& c = fog.color;
    const ColorRGBAf& cached = m_FogParams.color;
    if (c.r != cached.r || c.g != cached.g || c.b != cached.b || c.a != cached.a)
    {
        const float color[4] = {c.r, c.g, c.b, c.a};
        GL().Fogfv(GL_FOG_COLOR, color);
        m_FogParams.color = c;
    }
}

void GfxDeviceGLES::DisableFog()
{
    if (m_FogParams.mode == kFogDisabled)
        return;
    GL().Fogf(GL_FOG_DENSITY, 0.0f);
    GL().Disable(GL_FOG);
    m_FogParams.mode = kFogDisabled;
    // The cached density has to match the 0 just sent, otherwise EnableFog with the earlier
    // density would be skipped as unchanged.
    m_FogParams.density = 0.0f;
}

VBO* GfxDeviceGLES::CreateVBO()
{
    GLESVBO* vbo = new GLESVBO();
    RegisterVBO(vbo);
    return vbo;
}

void GfxDeviceGLES::DeleteVBO(VBO* vbo)
{
    if (vbo == nullptr)
        return;
    // The object leaves the device's list before it is freed, so a later walk over the registered
    // buffers cannot reach it.
    vbo->GetListNode().RemoveFromList();
    delete vbo;
}

// Creates the buffer on first use and keeps ownership. The reference stays valid only until the
// next InvalidateState, which deletes the buffer, so fetch it anew instead of storing it.
DynamicVBO& GfxDeviceGLES::GetDynamicVBO()
{
    if (m_DynamicBuffer == nullptr)
    {
        m_DynamicBuffer = new DynamicGLESVBO();
        m_DynamicVBO = m_DynamicBuffer;
    }
    return *m_DynamicBuffer;
}

RenderSurfaceBase* GfxDeviceGLES::CreateRenderColorSurface(TextureID texture, int width, int height,
                                                           int format, unsigned flags)
{
    EnsureFramebuffer();
    return AsSurfaceHandle(
        CreateRenderColorSurfaceGLES(*this, unsigned(texture), width, height, format, flags));
}

RenderSurfaceBase* GfxDeviceGLES::CreateRenderDepthSurface(TextureID texture, int width, int height,
                                                           int depthFormat, unsigned)
{
    EnsureFramebuffer();
    return AsSurfaceHandle(
        CreateRenderDepthSurfaceGLES(*this, unsigned(texture), width, height, depthFormat));
}

// Takes the pointer by reference and nulls it, so the caller keeps no dangling handle; a null
// surface is ignored. The full invalidation afterwards also resets matrices and the dynamic
// buffer, so drawing state must be set again.
void GfxDeviceGLES::DestroyRenderSurface(RenderSurfaceBase*& surface)
{
    if (surface == nullptr)
        return;
    EnsureFramebuffer();
    DestroyRenderSurfaceGLES(*this, AsTargetSurface(surface));
    surface = nullptr;
    InvalidateState();
}

void GfxDeviceGLES::SetRenderTargets(int, RenderSurfaceBase** colorSurfaces, RenderSurfaceBase* depthSurface,
                                     int mipLevel)
{
    EnsureFramebuffer();
    // Only the first colour surface is used, and the count is ignored. A null array means that no
    // colour surface is passed on.
    TargetSurface* color = colorSurfaces != nullptr ? AsTargetSurface(colorSurfaces[0]) : nullptr;
    // The colour mask depends on the target: the blend state goes again.
    if (SetRenderTargetsGLES(*this, color, AsTargetSurface(depthSurface), mipLevel))
        m_CurrentBlend = nullptr;
}

RenderSurfaceBase* GfxDeviceGLES::GetActiveRenderColorSurface()
{
    return AsSurfaceHandle(GetActiveColorSurfaceGLES());
}

RenderSurfaceBase* GfxDeviceGLES::GetActiveRenderDepthSurface()
{
    return AsSurfaceHandle(GetActiveDepthSurfaceGLES());
}

void GfxDeviceGLES::GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int x, int y,
                                          int width, int height)
{
    EnsureFramebuffer();
    GrabIntoRenderTextureGLES(*this, AsTargetSurface(color), AsTargetSurface(depth), x, y, width, height);
}

// The range check precedes the table access because the current format may be negative or too
// large. Those cases, and formats the device does not support, give 0.
int GfxDeviceGLES::GetDefaultRenderTextureFormat() const
{
    const int format = GetCurrentRenderTargetFormatGLES();
    return format >= 0 && format < kRenderTextureFormatCodeCount &&
                   GetDeviceCaps().supportsRenderTextureFormat[format]
               ? format
               : 0;
}

void GfxDeviceGLES::UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize,
                                    int width, int height, int format, int mipCount, uint32_t,
                                    int skipMipLevels, int, int)
{
    UploadTexture2DGLES(*this, texture, dimension, data, dataSize, width, height, format, mipCount,
                        skipMipLevels);
}

void GfxDeviceGLES::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel,
                                           int x, int y, int width, int height, int format, int)
{
    UploadTextureSubData2DGLES(*this, texture, data, dataSize, mipLevel, x, y, width, height, format);
}

void GfxDeviceGLES::UploadTextureCube(TextureID, const uint8_t*, int, int, int, int, int, uint32_t, int)
{
    ErrorString("Cube textures are not supported by OpenGLES!");
}

void GfxDeviceGLES::UploadTexture3D(TextureID, const uint8_t*, int, int, int, int, int, int, uint32_t)
{
    ErrorString("3D textures are not supported by OpenGLES!");
}

void GfxDeviceGLES::DeleteTexture(TextureID texture)
{
    const GLuint name = GLuint(texture);
    GL().DeleteTextures(1, &name);
    // Deleting a bound texture makes GL revert that binding to 0, and the name may be handed out
    // again. A unit still caching it could then skip binding the new texture, so matching units
    // are set back to unknown values.
    for (int unit = 0; unit < kMaxUnits; ++unit)
    {
        UnitState& state = m_Units[unit];
        if (state.texture != texture)
            continue;
        state.texture = -1;
        state.colorCombiner = state.alphaCombiner = -1;
        state.matrix.SetIdentity();
        state.identityMatrix = true;
        state.identityLoaded = false;
        state.bias = -1000.0f;
    }
}

// Swapping buffers belongs to the platform shell, not to GL. With no hook installed this does
// nothing.
void GfxDeviceGLES::PresentFrame()
{
    if (s_ShellHooks.presentMainSurface != nullptr)
        s_ShellHooks.presentMainSurface();
}

void GfxDeviceGLES::FinishRendering()
{
    GL().Finish();
}

// ---------------------------------------------------------------------------
// Immediate mode

void GfxDeviceGLES::ImmediateBegin(int type)
{
    m_Immediate.Begin(type);
}

void GfxDeviceGLES::ImmediateNormal(float x, float y, float z)
{
    m_Immediate.Normal(x, y, z);
}

void GfxDeviceGLES::ImmediateColor(float r, float g, float b, float a)
{
    m_Immediate.Color(r, g, b, a);
}

void GfxDeviceGLES::ImmediateTexCoordAll(float x, float y, float z)
{
    m_Immediate.TexCoordAll(kMaxUnits, x, y, z);
}

void GfxDeviceGLES::ImmediateTexCoord(int unit, float x, float y, float z)
{
    if (!m_Immediate.TexCoord(unit, x, y, z))
        ErrorString("Invalid unit for texcoord");
}

void GfxDeviceGLES::ImmediateVertex(float x, float y, float z)
{
    // Splits a long batch: what has gathered is drawn and a new batch of the same type is opened
    // before this vertex is added. The limit of 252 divides by 4, 3 and 2, so separate quads,
    // triangles and lines are never cut in the middle.
    if (m_Immediate.NeedsFlush(size_t(kImmediateFlushVertices)))
    {
        const int type = m_Immediate.type;
        ImmediateEnd();
        ImmediateBegin(type);
    }
    m_Immediate.Vertex3(x, y, z);
}

void GfxDeviceGLES::ImmediateEnd()
{
    // An empty batch returns before any GL state is touched, so begin and end without vertices
    // cost nothing.
    if (m_Immediate.vertices.empty())
        return;
    GLsizei n = GLsizei(m_Immediate.vertices.size());
    // The quad table covers 256 quads; the flush at 252 vertices keeps a
    // draw inside it.
    if (m_Immediate.type == kPrimitiveQuads && n > kImmediateQuadCount * 4)
        n = kImmediateQuadCount * 4;
    // With a buffer bound, GL would read the pointers below as offsets into it. Binding 0 makes
    // them plain addresses in client memory.
    GL().BindBuffer(GL_ARRAY_BUFFER, 0);
    const uint8_t* base = reinterpret_cast<const uint8_t*>(m_Immediate.vertices.data());
    const GLsizei stride = kImmediateVertexBytes;
    GL().EnableClientState(GL_VERTEX_ARRAY);
    // The offsets must match the vertex layout: position at 0, normal at 12, colour bytes at 24,
    // then 8 bytes of coordinates per unit from 28. Unit 1 thus starts at 36. Although
    // ImmediateTexCoord takes three values, two per unit are passed to GL.
    GL().VertexPointer(3, GL_FLOAT, stride, base + 0);
    GL().EnableClientState(GL_NORMAL_ARRAY);
    GL().NormalPointer(GL_FLOAT, stride, base + 12);
    GL().EnableClientState(GL_COLOR_ARRAY);
    GL().ColorPointer(4, GL_UNSIGNED_BYTE, stride, base + 24);
    const int units = UnitLimit();
    for (int unit = 0; unit < units; ++unit)
    {
        GL().ClientActiveTexture(GL_TEXTURE0 + GLenum(unit));
        GL().EnableClientState(GL_TEXTURE_COORD_ARRAY);
        GL().TexCoordPointer(2, GL_FLOAT, stride, base + 28 + 8 * unit);
    }
    BeforeDrawCall(true);
    const int primitives = DrawImmediatePrimitivesGLES(m_Immediate.type, n, m_QuadIndices.data());
    GLES_CHECK_AFTER_DRAW();
    AddDrawStatistics(primitives, n, primitives, 0);
    // The array pointers lead into m_Immediate.vertices, so the arrays are reset before the vector
    // is cleared and refilled.
    ResetVertexArraysGLES();
    m_Immediate.vertices.clear();
}

bool GfxDeviceGLES::ReadPixels(int x, int y, int width, int height, uint8_t* destination)
{
    // An alignment of 1 packs the rows without padding. The destination needs width * height * 4
    // bytes, for example 24 for a 3 by 2 area. GL delivers the bottom row first.
    GL().PixelStorei(GL_PACK_ALIGNMENT, 1);
    GL().ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, destination);
    return true;
}

bool GfxDeviceGLES::ReadbackImage(ImageBuffer& image, int left, int bottom, int width, int height, int destX,
                                  int destY)
{
    return ReadbackImageGLES(image, left, bottom, width, height, destX, destY);
}

// Must run with the new context current. The order matters: extension data, the framebuffer name
// and surface state go first, then the caches, and only then are shared buffers and resources
// rebuilt.
void GfxDeviceGLES::RecreateAfterContextLoss()
{
    // Every GL name of the old context is gone; the shadow state is
    // forgotten before the resources reload so nothing is believed bound.
    ForgetGLExtensions();
    // The name is dropped without a delete call, since it belonged to the lost context and could
    // denote a different object in the new one. EnsureFramebuffer creates another when needed.
    m_Framebuffer = 0;
    ResetRenderSurfaceStateGLES();
    InvalidateState();
    RecreateSharedBuffers();
    ReloadResources(kReloadAll);
    // Reloading binds textures and buffers of its own, so the state is reset once more before
    // normal drawing resumes.
    InvalidateState();
}
