// GfxDeviceGLES: the OpenGL ES 1.1 back end of GfxDevice (renderer code 7),
// made when no ES 2.0 context could be had or when the player asks for
// ES 1.1.
//
// Everything draws through the fixed-function pipeline: texture stages
// become glTexEnv combiners decoded from the shader language's combiner
// words, texture-coordinate generation is done with texture matrices over
// positions or normals fed as texture coordinates (VBOGLES), lighting,
// material and fog map to their GL 1.x calls, and GPU programs are refused.
// A shadow copy of the GL state keeps repeated settings from reaching GL
// (-1, -1.0 or -1000.0 marks a value to be sent again).
//
// The capability step (FillDeviceCapsGLES) runs with the context current;
// CreateGfxDeviceGLES does it and then constructs the device. Presenting
// and the multisample resolve go through functions the shell installs
// (SetGLESShellHooks): this library sits below the shell.
//
// Main thread only, with the device's context current.
#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GLESViewShadow.h"
#include "Runtime/GfxDevice/opengles/ImmediateGLESShared.h"

#include <cstdint>
#include <vector>

class DynamicGLESVBO;

// What the ES 1.1 device asks of the application shell.
struct GLESShellHooks
{
    void (*presentMainSurface)() = nullptr;
    // Resolves the shell's multisample buffer into framebuffer with the
    // given attachments; false when it did not.
    bool (*resolveMultisampleInto)(unsigned framebuffer, unsigned colorTexture, unsigned colorRenderbuffer,
                                   unsigned depthTexture, unsigned depthRenderbuffer) = nullptr;
};
void SetGLESShellHooks(const GLESShellHooks& hooks);
const GLESShellHooks& GetGLESShellHooks();

// Fills caps for the current ES 1.1 context.
void FillDeviceCapsGLES(DeviceCaps& caps);
// FillDeviceCapsGLES into the global caps, then the device.
GfxDevice* CreateGfxDeviceGLES();

// The combine mode of a stage of combiners the ES 1.1 device made (the
// SetTextureCombinerStage function it installs). False for a null handle,
// a stage out of range, and words the fixed-function units cannot do (a
// three-argument operation other than interpolate): the pass then cannot
// run on this device.
bool SetTextureCombinerStageGLES(TextureCombiners* combiners, int stage, uint32_t colorWord,
                                 uint32_t alphaWord, const ShaderLab::VectorVal& constantColor,
                                 int textureName, int matrixName);

class GfxDeviceGLES : public GfxDevice
{
public:
    GfxDeviceGLES();
    ~GfxDeviceGLES() override;

    void InvalidateState() override;
    void InvalidateTextureCombinerCache() override;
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
    // Read back from GL (GL_MODELVIEW_MATRIX).
    void GetWorldViewMatrix(Matrix4x4f& outMatrix) const override;
    const float* GetWorldMatrix() const override { return m_World.GetPtr(); }
    const float* GetViewMatrix() const override { return m_View.GetPtr(); }
    const float* GetProjectionMatrix() const override { return m_Projection.GetPtr(); }
    const float* GetDeviceProjectionMatrix() const override { return m_Projection.GetPtr(); }
    void SetNormalizationBackface(int mode, bool backface) override;
    void SetFFLighting(bool on, bool separateSpecular, int colorMaterial) override;
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                     const float emissive[4], float shininess) override;
    void SetColor(const float color[4]) override;
    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int* values) const override;
    void SetScissorRect(int x, int y, int width, int height) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_Shadow.scissorEnabled == 1; }
    void GetScissorRect(int values[4]) const override;

    TextureCombiners* CreateTextureCombiners(int count, const ShaderLab::TextureBinding* texEnvs,
                                             const ShaderLab::PropertySheet* props,
                                             bool hasVertexColorOrLighting, bool usesAddSpecular) override;
    void DeleteTextureCombiners(TextureCombiners*& combiners) override;
    void SetTextureCombiners(TextureCombiners* combiners, const ShaderLab::PropertySheet* props) override;
    void SetTexture(int unit, TextureID texture, int dimension) override;
    void SetTextureParams(TextureID texture, int dimension, int filter, int wrap, int anisoLevel,
                          bool hasMipMap, int colorSpace) override;
    void SetTextureBias(int unit, float bias) override;
    void SetTextureTransform(int unit, int dimension, int texGen, bool identity,
                             const float matrix[16]) override;
    void SetMaterialProperties(const MaterialPropertyBlock&) override {}
    void SetShaders(ShaderLab::SubProgram* vertex, ShaderLab::SubProgram* fragment,
                    const ShaderLab::PropertySheet* props) override;
    bool IsShaderActive() const override { return false; }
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

    void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize, int width,
                         int height, int format, int mipCount, uint32_t uploadFlags, int skipMipLevels,
                         int lightmapFormat, int colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x,
                                int y, int width, int height, int format, int colorSpace) override;
    void UploadTextureCube(TextureID, const uint8_t*, int, int, int, int, int, uint32_t, int) override;
    void UploadTexture3D(TextureID, const uint8_t*, int, int, int, int, int, int, uint32_t) override;
    void DeleteTexture(TextureID texture) override;

    void BeginFrame() override {}
    void EndFrame() override {}
    bool IsProgrammable() const override { return false; }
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
    bool AnyTexGenNeedsPosition(int ignored) const override { return m_TexGenPositionMask != 0; }
    bool AnyTexGenNeedsNormal() const override { return m_TexGenNormalMask != 0; }

    void RecreateAfterContextLoss() override;
    int GetDefaultRenderTextureFormat() const override;
    int GetDefaultHDRRenderTextureFormat() const override { return GetDefaultRenderTextureFormat(); }

    // The shell's main framebuffer under its current name.
    void SetDefaultFramebuffer(unsigned framebuffer);
    // Generates the render-target framebuffer name when there is none and
    // render textures are supported.
    void EnsureFramebuffer();
    unsigned GetFramebufferName() const { return m_Framebuffer; }

    // Shadow state, for the tests.
    TextureID GetUnitTexture(int unit) const { return m_Units[unit].texture; }
    bool IsUnitEnabled(int unit) const { return m_Units[unit].enabled; }
    int GetAlphaTestFunction() const { return m_AlphaFunc; }
    bool IsBlendEnabled() const { return m_BlendEnabled == 1; }

    enum
    {
        kMaxUnits = 8,
        kMaxLights = 8,
        kImmediateVertexBytes = 92,
        kImmediateFlushVertices = 252,
        kImmediateQuadCount = 256,
    };

private:
    struct UnitState
    {
        int colorCombiner = -1;
        int alphaCombiner = -1;
        int texGen = 0;
        Matrix4x4f matrix = Matrix4x4f(Matrix4x4f::kIdentity);
        bool identityMatrix = true;
        bool identityLoaded = false;
        TextureID texture = -1;
        bool enabled = false;
        float bias = -1000.0f;
        bool needsPosition = false;
        bool needsNormal = false;
        void Reset();
    };
    using ImmediateVertexData = ImmediateVertexGLES<2>;
    static_assert(sizeof(ImmediateVertexData) == kImmediateVertexBytes, "immediate vertices are 92 bytes");

    void ActivateUnit(int unit);
    void DisableUnit(int unit);
    void UpdateTexGenMasks(int unit);
    void ApplyFrontFace();
    void ApplyCombinerWords(int unit, uint32_t colorWord, uint32_t alphaWord);
    void LoadModelView();
    int UnitLimit() const;

    unsigned m_Framebuffer = 0;
    UnitState m_Units[kMaxUnits];
    unsigned m_TexGenPositionMask = 0;
    unsigned m_TexGenNormalMask = 0;
    int m_ActiveUnit = -1;

    bool m_LightEnabled[kMaxLights] = {};
    float m_LightQuadratic[kMaxLights];
    float m_LightSpotAngle[kMaxLights];
    int m_Lighting = -1;
    int m_ColorMaterial = -1;
    float m_MatAmbient[4], m_MatDiffuse[4], m_MatSpecular[4], m_MatEmission[4];
    float m_MatShininess = -1.0f;
    float m_Ambient[4];
    float m_Color[4];
    GLESViewShadow m_Shadow;

    int m_DepthFunc = -1;
    int m_DepthWrite = -1;
    int m_ColorMask = -1;
    int m_BlendEnabled = -1;
    int m_BlendFunc[4] = {-1, -1, -1, -1};
    int m_AlphaFunc = -1;
    float m_AlphaValue = -1.0f;
    int m_NormalizationMode = -1;
    bool m_UserBackface = false;
    bool m_TransformBackface = false;

    const DeviceBlendState* m_CurrentBlend = nullptr;
    const DeviceDepthState* m_CurrentDepth = nullptr;
    const DeviceStencilState* m_CurrentStencil = nullptr;
    const DeviceRasterState* m_CurrentRaster = nullptr;
    int m_StencilRef = -1;

    Matrix4x4f m_World, m_View, m_Projection;

    const TextureCombiners* m_LastCombiners = nullptr;
    const ShaderLab::PropertySheet* m_LastSheet = nullptr;

    ImmediateVerticesGLES<2> m_Immediate;
    std::vector<uint16_t> m_QuadIndices;

    DynamicGLESVBO* m_DynamicBuffer = nullptr;
};

// The current device when it is the ES 1.1 one, else null.
GfxDeviceGLES* GetGLESDevicePtr();
