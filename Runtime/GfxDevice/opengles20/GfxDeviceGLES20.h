// GfxDeviceGLES20: the OpenGL ES 2.0 back end of GfxDevice (renderer code 8).
//
// It keeps a shadow copy of the GL state so that repeated settings never
// reach GL (a value of -1, -1.0 or -1000.0 marks a value to be sent again),
// writes lights, material, fog and the fixed-function colour into the
// built-in shader values, and forwards vertex buffers (VBOGLES20), render
// surfaces (RenderTextureGLES20) and texture upload (TexturesGLES20) to
// their own units. "!!GLES" texts become GlslGpuProgramGLES20 programs;
// SetShaders selects one and BeforeDrawCall applies it with its uniforms and
// the built-in state matrices it declares. Draws without a GLSL program are
// drawn with programs generated from the fixed-function state
// (FixedFunctionShaderGenerator), cached process-wide by key and shared
// between programs stage by stage; the caches only grow and are emptied when
// the context is lost.
//
// The capability step (FillDeviceCapsGLES20) runs before construction with
// the context current; CreateGfxDeviceGLES20 does both. Presenting and the
// shell's multisample questions go through functions the application shell
// installs (SetGLES20ShellHooks): this library sits below the shell.
//
// Main thread only, with the device's context current.
#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/GfxDevice/opengles/GLESViewShadow.h"
#include "Runtime/GfxDevice/opengles/ImmediateGLESShared.h"
#include "Runtime/GfxDevice/opengles20/FixedFunctionShaderGenerator.h"

#include <cstdint>
#include <vector>

class DynamicGLES2VBO;
class ProgramUniformTable;

// What the device asks of the application shell.
struct GLES20ShellHooks
{
    void (*presentMainSurface)() = nullptr;
    // True when the shell renders through its own multisample framebuffer
    // and framebuffer is not one of the shell's.
    bool (*isOffscreenMultisampleFramebuffer)(unsigned framebuffer) = nullptr;
    // Resolves the shell's multisample buffer into framebuffer with the
    // given attachments; false when it did not.
    bool (*resolveMultisampleInto)(unsigned framebuffer, unsigned colorTexture, unsigned colorRenderbuffer,
                                   unsigned depthTexture, unsigned depthRenderbuffer) = nullptr;
};
void SetGLES20ShellHooks(const GLES20ShellHooks& hooks);
const GLES20ShellHooks& GetGLES20ShellHooks();

// Fills caps for the current ES 2.0 context (identification, limits,
// extensions, texture and render-texture formats).
void FillDeviceCapsGLES20(DeviceCaps& caps);
// FillDeviceCapsGLES20 into the global caps, then the device.
GfxDevice* CreateGfxDeviceGLES20();

// Gives stage of combiners made by the ES 2.0 device its colour and alpha
// combiner words and its constant colour (resolved from the sheet when the
// combiners are set). A stage not given words replaces colour and alpha
// with the texture's. False for a null handle or a stage out of range. The
// device installs it as the SetTextureCombinerStage function.
bool SetTextureCombinerStageGLES20(TextureCombiners* combiners, int stage, uint32_t colorWord, uint32_t alphaWord,
                                   const ShaderLab::VectorVal& constantColor, int textureName, int matrixName);

// The fixed-function emulation caches (shared by every ES 2.0 device of the
// process): how many programs, vertex shaders and fragment shaders they hold.
struct FixedFunctionCacheSizes
{
    size_t programs = 0;
    size_t vertexShaders = 0;
    size_t fragmentShaders = 0;
};
FixedFunctionCacheSizes GetFixedFunctionCacheSizesGLES20();
// Deletes every cached emulation program and shader and empties the caches.
void ClearFixedFunctionCachesGLES20();

class GfxDeviceGLES20 : public GfxDevice
{
public:
    GfxDeviceGLES20();
    ~GfxDeviceGLES20() override;

    void InvalidateState() override;
    void InvalidateTextureCombinerCache() override {}
    void Clear(unsigned flags, const float color[4], float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool) override {}
    bool GetInvertProjectionMatrix() const override { return false; }

    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool) override {}
    bool GetSRGBWrite() override { return false; }
    void SetUserBackfaceMode(bool enable) override;

    void SetWorldMatrix(const float matrix[16]) override;
    void SetViewMatrix(const float matrix[16]) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix, bool orthographic = false) override;
    void GetWorldViewMatrix(Matrix4x4f& outMatrix) const override;
    const float* GetWorldMatrix() const override { return m_World.GetPtr(); }
    const float* GetViewMatrix() const override { return m_View.GetPtr(); }
    const float* GetProjectionMatrix() const override { return m_Projection.GetPtr(); }
    const float* GetDeviceProjectionMatrix() const override { return m_DeviceProjection.GetPtr(); }
    void SetNormalizationBackface(int mode, bool backface) override;
    void SetFFLighting(bool on, bool separateSpecular, int colorMaterial) override;
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4], const float emissive[4],
                     float shininess) override;
    void SetColor(const float color[4]) override;
    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int* values) const override;
    void SetScissorRect(int x, int y, int width, int height) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_Shadow.scissorEnabled == 1; }
    void GetScissorRect(int values[4]) const override;

    TextureCombiners* CreateTextureCombiners(int count, const ShaderLab::TextureBinding* texEnvs,
                                             const ShaderLab::PropertySheet* props, bool hasVertexColorOrLighting,
                                             bool usesAddSpecular) override;
    void DeleteTextureCombiners(TextureCombiners*& combiners) override;
    void SetTextureCombiners(TextureCombiners* combiners, const ShaderLab::PropertySheet* props) override;
    void SetTexture(int unit, TextureID texture, int dimension) override;
    void SetTextureParams(TextureID texture, int dimension, int filter, int wrap, int anisoLevel, bool hasMipMap,
                          int colorSpace) override;
    void SetTextureBias(int unit, float bias) override;
    void SetTextureTransform(int unit, int dimension, int texGen, bool identity, const float matrix[16]) override;
    void SetMaterialProperties(const MaterialPropertyBlock& block) override;
    GpuProgram* CreateGpuProgram(ShaderLab::SubProgram& owner, const std::string& text,
                                 ShaderErrorList* errors) override;
    void SetShaders(ShaderLab::SubProgram* vertex, ShaderLab::SubProgram* fragment,
                    const ShaderLab::PropertySheet* props) override;
    bool IsShaderActive() const override { return m_CurrentSubProgram != nullptr; }
    void DestroySubProgram(ShaderLab::SubProgram* subprogram) override;
    void DisableLights(int startLight) override;
    void SetLight(int light, const DeviceLightDesc& desc) override;
    void SetAmbient(const float ambient[4]) override;
    void EnableFog(const FogParams& fog) override;
    void DisableFog() override;

    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    DynamicVBO& GetDynamicVBO() override;

    RenderSurfaceBase* CreateRenderColorSurface(TextureID texture, int width, int height, int format,
                                                unsigned flags) override;
    RenderSurfaceBase* CreateRenderDepthSurface(TextureID texture, int width, int height, int depthFormat,
                                                unsigned flags) override;
    void DestroyRenderSurface(RenderSurfaceBase*& surface) override;
    void SetRenderTargets(int count, RenderSurfaceBase** colorSurfaces, RenderSurfaceBase* depthSurface,
                          int mipLevel) override;
    RenderSurfaceBase* GetActiveRenderColorSurface() override;
    RenderSurfaceBase* GetActiveRenderDepthSurface() override;

    void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize, int width, int height,
                         int format, int mipCount, uint32_t uploadFlags, int skipMipLevels, int lightmapFormat,
                         int colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x, int y,
                                int width, int height, int format, int colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size,
                           int format, int mipCount, uint32_t uploadFlags, int colorSpace) override;
    void UploadTexture3D(TextureID, const uint8_t*, int, int, int, int, int, int, uint32_t) override;
    void DeleteTexture(TextureID texture) override;

    void BeginFrame() override {}
    void EndFrame() override {}
    bool IsProgrammable() const override { return true; }
    void PresentFrame() override;
    bool IsValidState() override { return true; }
    void FinishRendering() override;

    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(int type) override;
    void ImmediateEnd() override;

    bool ReadPixels(int x, int y, int width, int height, uint8_t* destination) override;
    bool ReadbackImage(ImageBuffer& image, int left, int bottom, int width, int height, int destX,
                       int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int x, int y, int width,
                               int height) override;
    void BeforeDrawCall(bool immediateMode) override;
    bool TexGenNeedsPosition(int unit) const override;
    bool TexGenNeedsNormal(int unit) const override;
    bool AnyTexGenNeedsPosition(int ignored) const override;
    bool AnyTexGenNeedsNormal() const override;

    void RecreateAfterContextLoss() override;
    int GetDefaultRenderTextureFormat() const override;
    int GetDefaultHDRRenderTextureFormat() const override;

    // The shell's main framebuffer under its current name (the shell makes
    // it again under a new name on resize and orientation changes).
    void SetDefaultFramebuffer(unsigned framebuffer);
    // Generates the render-target framebuffer name when there is none and
    // render textures are supported.
    void EnsureFramebuffer();
    // Set by the vertex buffers before each draw; immediate draws set it
    // (their vertices always carry a colour).
    void SetHasVertexColor(bool has) { m_HasVertexColor = has; }

    // Shadow state, for the tests and the vertex buffers.
    int GetAlphaTestFunction() const { return m_AlphaFunc; }
    float GetAlphaReference() const { return m_AlphaValue; }
    int GetActiveTextureCount() const { return m_ActiveTextureCount; }
    TextureID GetUnitTexture(int unit) const { return m_Units[unit].texture; }
    unsigned GetFramebufferName() const { return m_Framebuffer; }
    bool GetHasVertexColor() const { return m_HasVertexColor; }
    // The emulation key of the current fixed-function state (what the next
    // draw without a GLSL program is generated from).
    FixedFunctionKey BuildFixedFunctionKey() const;
    // Entries waiting for the next draw.
    const MaterialPropertyBlock& GetPendingProperties() const { return m_PendingProperties; }

    enum
    {
        kMaxUnits = 8,
        kImmediateVertexBytes = 124,
        kImmediateQuadCount = 2048,
        kImmediateQuadBufferBytes = 0x3000,
    };

private:
    struct UnitState
    {
        TextureID texture = -1;
        int dimension = 0;
        int colorCombiner = -1;
        int alphaCombiner = -1;
        float color[4] = {-1, -1, -1, -1};
        int texGen = -1;
        Matrix4x4f matrix = Matrix4x4f(Matrix4x4f::kIdentity);
        float bias = 1000000.0f;
        bool identityMatrix = true;
        bool needsPosition = false;
        bool needsNormal = false;
        void Reset();
    };
    using ImmediateVertexData = ImmediateVertexGLES<3>;
    static_assert(sizeof(ImmediateVertexData) == kImmediateVertexBytes, "immediate vertices are 124 bytes");

    void ApplyFrontFace();
    void UpdateTexGenMasks(int unit);
    void UpdateWorldViewMatrix() const;
    void UploadStateMatrices(const ProgramUniformTable& table);
    // glstate_matrix_texture<unit> for the unit's texgen mode (identity for
    // an unknown mode, after its error).
    Matrix4x4f TextureMatrixForDraw(int unit) const;
    // Fixed-function path of BeforeDrawCall: the cached or new emulation
    // program for the current key, applied; its uniform table.
    const ProgramUniformTable* ApplyFixedFunctionProgram();
    void ApplyPendingProperties(ProgramUniformTable& table);

    unsigned m_Framebuffer = 0;
    int m_DepthFunc = -1;
    int m_DepthWrite = -1;
    int m_BlendEnabled = -1;
    int m_BlendFunc[4] = {-1, -1, -1, -1};
    int m_BlendEquation[2] = {-1, -1};
    int m_AlphaFunc = -1;
    float m_AlphaValue = -1.0f;
    bool m_TransformFlip = false;
    bool m_UserFlip = false;
    int m_NormalizationMode = -1;
    bool m_Lighting = false;
    bool m_SeparateSpecular = false;
    int m_ColorMaterial = -1;
    float m_MatDiffuse[4], m_MatAmbient[4], m_MatSpecular[4], m_MatEmission[4];
    float m_MatShininess = -1.0f;
    int m_ColorMask = -1;
    float m_Color[4] = {-1, -1, -1, -1};
    GLESViewShadow m_Shadow;
    UnitState m_Units[kMaxUnits];
    int m_ActiveUnit = -1;
    int m_ActiveTextureCount = 0;
    unsigned m_TexGenPositionMask = 0;
    unsigned m_TexGenNormalMask = 0;
    int m_LightCount = 0;
    int m_LightTypes[kMaxUnits];
    Matrix4x4f m_World, m_View, m_Projection, m_DeviceProjection;
    mutable Matrix4x4f m_WorldView;
    mutable int m_MatrixDirty = 7;
    DynamicGLES2VBO* m_DynamicBuffer = nullptr;
    bool m_HasVertexColor = true;
    ShaderLab::SubProgram* m_CurrentSubProgram = nullptr;
    const ShaderLab::PropertySheet* m_CurrentSheet = nullptr;
    const DeviceBlendState* m_CurrentBlend = nullptr;
    const DeviceDepthState* m_CurrentDepth = nullptr;
    const DeviceStencilState* m_CurrentStencil = nullptr;
    const DeviceRasterState* m_CurrentRaster = nullptr;
    int m_StencilRef = -1;
    int m_CurrentProgram = -1;

    MaterialPropertyBlock m_PendingProperties;

    ImmediateVerticesGLES<3> m_Immediate;
    std::vector<uint16_t> m_QuadIndices;
    unsigned m_QuadElementBuffer = 0;
};

// Compatible view of the current device when it is the ES 2.0 one.
GfxDeviceGLES20* GetGLES20DevicePtr();
