// GfxDevice: the one abstraction every part of the engine draws through.
//
// Exactly one device exists at a time. The application shell's device
// factory makes it for the GL context it obtained (2: OpenGL ES 2.0,
// renderer code 8; 1: OpenGL ES 1.1, renderer code 7), InitializeGfxDevice
// makes it current, and rendering code reaches it through GetGfxDevice.
// The device owns the cached GL state, the render-state objects, the built-in
// shader parameter values, the transform matrices, the list of live vertex
// buffers, the dynamic vertex buffer and the frame statistics.
//
// The virtual operations keep their declared order. "Base" comments say
// what this class does itself; the others are each back end's. The batching
// and skinning operations have their base behaviour in GfxDeviceBatching.cpp
// (one static batch, one dynamic batch and one skinning list at a time,
// process-wide).
//
// All calls on the main thread, except CreateTextureID (any thread).
#pragma once

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "External/shaderlab/Library/ShaderValues.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/LinkedList.h"

#include <map>
#include <string>

namespace ShaderLab
{
class PropertySheet;
class SubProgram;
class TextureBinding;
} // namespace ShaderLab

class GpuProgram;
class ImageBuffer;
class ShaderErrorList;
class MaterialPropertyBlock;
class RenderTexture;
struct RenderSurfaceBase;
struct TextureCombiners;
struct SkinMeshJob;
class SkinTarget;

enum GfxRendererCode
{
    kGfxRendererOpenGLES = 7,
    kGfxRendererOpenGLES20 = 8,
};

// Which built-in matrix uniforms the current GPU program has: one entry per
// state matrix, location -1 when the program does not use it.
struct BuiltinMatrixBinding
{
    int location = -1;
    short rows = 0;
    short columns = 0;
};

struct BuiltinMatrixBindings
{
    BuiltinMatrixBinding entries[kStateMatrixCount];
};

// Flags of the resource reload after a lost context, run in the order 4, 2, 1.
enum GfxReloadFlags
{
    kReloadRenderTextures = 1,
    kReloadShaders = 2,
    kReloadTextures = 4,
    kReloadAll = 7,
};

// What the resource reload asks of the textures, shaders and render
// textures: each hook is installed by the code that owns those objects;
// a null hook does nothing.
struct GfxResourceReloadHooks
{
    void (*reuploadAllTextures)() = nullptr;          // flag 4: every texture uploads itself again
    void (*rebuildAllShaderPrograms)() = nullptr;     // flag 2: every shader rebuilds its programs
    void (*releaseAllRenderTextures)() = nullptr;     // flag 1: surfaces made again on next use
};
void SetGfxResourceReloadHooks(const GfxResourceReloadHooks& hooks);

class GfxDevice
{
public:
    GfxDevice();
    // Empties the live-buffer list without destroying the buffers.
    virtual ~GfxDevice();
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    virtual void InvalidateState() = 0;
    // Base: stores the value; nothing reads it.
    virtual void SetOption(int option) { m_Option = option; }
    virtual void InvalidateTextureCombinerCache() = 0;
    // flags: kGfxClearColor, kGfxClearDepth, kGfxClearStencil.
    virtual void Clear(unsigned flags, const float color[4], float depth, int stencil) = 0;
    virtual void SetInvertProjectionMatrix(bool enable) = 0;
    virtual bool GetInvertProjectionMatrix() const = 0;

    // Base: one object per distinct description, kept for the device's life.
    virtual DeviceBlendState* CreateBlendState(const BlendDesc& desc);
    virtual DeviceDepthState* CreateDepthState(const DepthDesc& desc);
    virtual DeviceStencilState* CreateStencilState(const StencilDesc& desc);
    virtual DeviceRasterState* CreateRasterState(const RasterDesc& desc);

    // Base: resolves the alpha reference against props, then SetBlendState.
    virtual void SetBlendStateFromProperty(const DeviceBlendState* state, const ShaderLab::FloatVal& alphaRef,
                                           const ShaderLab::PropertySheet* props);
    virtual void SetBlendState(const DeviceBlendState* state, float alphaRef) = 0;
    virtual void SetRasterState(const DeviceRasterState* state) = 0;
    virtual void SetDepthState(const DeviceDepthState* state) = 0;
    virtual void SetStencilState(const DeviceStencilState* state, int stencilRef) = 0;
    virtual void SetSRGBWrite(bool enable) = 0;
    virtual bool GetSRGBWrite() = 0;
    virtual void SetUserBackfaceMode(bool enable) = 0;

    // Base: SetWorldMatrix(matrix), then SetNormalizationBackface(type AND 6,
    // bit 3 of type).
    virtual void SetWorldMatrixAndType(const float matrix[16], int transformType);
    virtual void SetWorldMatrix(const float matrix[16]) = 0;
    // Also resets the world matrix to the identity.
    virtual void SetViewMatrix(const float matrix[16]) = 0;
    // orthographic: the matrix is an orthographic projection (the camera's
    // flag, or a pixel or unit projection); the OpenGL ES devices load the
    // matrix either way.
    virtual void SetProjectionMatrix(const Matrix4x4f& matrix, bool orthographic = false) = 0;
    // view * world.
    virtual void GetWorldViewMatrix(Matrix4x4f& outMatrix) const = 0;
    virtual const float* GetWorldMatrix() const = 0;
    virtual const float* GetViewMatrix() const = 0;
    virtual const float* GetProjectionMatrix() const = 0;
    virtual const float* GetDeviceProjectionMatrix() const = 0;
    // Base: duzad_Scale = (0, 0, 0, invScale).
    virtual void SetInverseScale(float invScale);
    virtual void SetNormalizationBackface(int mode, bool backface) = 0;
    // colorMaterial: 0 none, 1 emission, 2 ambient and diffuse.
    virtual void SetFFLighting(bool on, bool separateSpecular, int colorMaterial) = 0;
    // Base: resolves the five values, then SetMaterial.
    virtual void SetMaterialFromProperties(const ShaderLab::VectorVal& ambient, const ShaderLab::VectorVal& diffuse,
                                           const ShaderLab::VectorVal& specular,
                                           const ShaderLab::VectorVal& emissive, const ShaderLab::FloatVal& shininess,
                                           const ShaderLab::PropertySheet* props);
    virtual void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                             const float emissive[4], float shininess) = 0;
    // Base: resolves the colour, then SetColor.
    virtual void SetColorFromProperty(const ShaderLab::VectorVal& color, const ShaderLab::PropertySheet* props);
    virtual void SetColor(const float color[4]) = 0;
    virtual void SetViewport(int x, int y, int width, int height) = 0;
    virtual void GetViewport(int* values) const = 0;
    virtual void SetScissorRect(int x, int y, int width, int height) = 0;
    virtual void DisableScissor() = 0;
    virtual bool IsScissorEnabled() const = 0;
    virtual void GetScissorRect(int values[4]) const = 0;

    // Null: the pass cannot run.
    virtual TextureCombiners* CreateTextureCombiners(int count, const ShaderLab::TextureBinding* texEnvs,
                                                     const ShaderLab::PropertySheet* props,
                                                     bool hasVertexColorOrLighting, bool usesAddSpecular) = 0;
    // Frees the combiners and clears the reference.
    virtual void DeleteTextureCombiners(TextureCombiners*& combiners) = 0;
    virtual void SetTextureCombiners(TextureCombiners* combiners, const ShaderLab::PropertySheet* props) = 0;
    virtual void SetTexture(int unit, TextureID texture, int dimension) = 0;
    virtual void SetTextureParams(TextureID texture, int dimension, int filter, int wrap, int anisoLevel,
                                  bool hasMipMap, int colorSpace) = 0;
    virtual void SetTextureBias(int unit, float bias) = 0;
    virtual void SetTextureTransform(int unit, int dimension, int texGen, bool identity, const float matrix[16]) = 0;
    virtual void SetMaterialProperties(const MaterialPropertyBlock& block) = 0;
    // The program for text owned by its sub-program record, or null when
    // the device cannot run it; problems go to errors (may be null).
    virtual GpuProgram* CreateGpuProgram(ShaderLab::SubProgram& owner, const std::string& text,
                                         ShaderErrorList* errors);
    // Null programs select the fixed-function path.
    virtual void SetShaders(ShaderLab::SubProgram* vertex, ShaderLab::SubProgram* fragment,
                            const ShaderLab::PropertySheet* props) = 0;
    virtual bool IsShaderActive() const = 0;
    virtual void DestroySubProgram(ShaderLab::SubProgram* subprogram) = 0;
    virtual void DisableLights(int startLight) = 0;
    virtual void SetLight(int light, const DeviceLightDesc& desc) = 0;
    virtual void SetAmbient(const float ambient[4]) = 0;
    // Base: builds FogParams from the resolved values, then EnableFog.
    virtual void EnableFogFromProperties(int fogMode, const ShaderLab::FloatVal& fogStart,
                                         const ShaderLab::FloatVal& fogEnd, const ShaderLab::FloatVal& fogDensity,
                                         const ShaderLab::VectorVal& fogColor, const ShaderLab::PropertySheet* props);
    virtual void EnableFog(const FogParams& fog) = 0;
    virtual void DisableFog() = 0;

    // The device links every buffer it makes into its live list.
    virtual VBO* CreateVBO() = 0;
    // Unlinks and destroys it.
    virtual void DeleteVBO(VBO* vbo) = 0;
    // Made on first use, one per device.
    virtual DynamicVBO& GetDynamicVBO() = 0;

    // Base: makes room for jobCount jobs; the list is in progress.
    virtual void BeginSkinning(int jobCount);
    // Base: with a target, asks it for the output memory (false, job
    // released, when it refuses); records the job, runs its skinning, tells
    // the target, releases the job; true.
    virtual bool SkinMesh(const SkinMeshJob& job, SkinTarget* target);
    // Base: empties the list.
    virtual void EndSkinning();
    // Base: opens the static batch (the index scratch is allocated once).
    virtual void BeginStaticBatching(const VertexChannelBindings& channels, bool strip);
    // Base: adds a mesh's vertex range and its indices (indexData plus
    // firstIndexByte), joining strips with degenerate triangles. False, with
    // an error, when the indices would not fit the scratch.
    virtual bool StaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount, const uint16_t* indexData,
                                 uint32_t firstIndexByte, uint32_t indexCount);
    // Base: draws the collected indices from vbo in world space and adds the
    // batch to the statistics; the last three values go to the buffer's
    // DrawWithIndices.
    virtual void EndStaticBatching(VBO& vbo, const float world[16], int transformType, uint32_t triangleCount,
                                   uint32_t missingChannels, uint32_t channelMask);
    // Base: opens the dynamic batch on a chunk of the dynamic buffer; false
    // (with an error) when the buffer gives no chunk: the caller then draws
    // the meshes one by one.
    virtual bool BeginDynamicBatching(const VertexChannelBindings& channels, uint32_t channelMask,
                                      uint32_t vertexCapacity, uint32_t indexCapacity, bool strip);
    // Base: writes the mesh's vertices in world space and its indices into
    // the chunk; nothing without a chunk or when the mesh does not fit.
    virtual void DynamicBatchMesh(const Matrix4x4f& world, const VertexBufferData& vertices, uint32_t firstVertex,
                                  uint32_t vertexCount, const uint16_t* indexData, uint32_t firstIndexByte,
                                  uint32_t indexCount);
    // Base: releases and draws the chunk with the identity world matrix and
    // adds the batch to the statistics; triangleCount goes to DrawChunk.
    virtual void EndDynamicBatching(int transformType, int triangleCount);

    // flags: bit 0 cubemap, bit 1 mipmaps, bit 2 sRGB.
    virtual RenderSurfaceBase* CreateRenderColorSurface(TextureID texture, int width, int height, int format,
                                                        unsigned flags) = 0;
    virtual RenderSurfaceBase* CreateRenderDepthSurface(TextureID texture, int width, int height, int depthFormat,
                                                        unsigned flags) = 0;
    virtual void DestroyRenderSurface(RenderSurfaceBase*& surface) = 0;
    virtual void SetRenderTargets(int count, RenderSurfaceBase** colorSurfaces, RenderSurfaceBase* depthSurface,
                                  int mipLevel) = 0;
    // Base: SetRenderTargets with the first four arguments.
    virtual void SetRenderTargetsOnFace(int count, RenderSurfaceBase** colorSurfaces,
                                        RenderSurfaceBase* depthSurface, int mipLevel, int face);
    // Base: nothing.
    virtual void NotifySurfaceReuse(RenderSurfaceBase* surface) {}
    virtual RenderSurfaceBase* GetActiveRenderColorSurface() = 0;
    virtual RenderSurfaceBase* GetActiveRenderDepthSurface() = 0;
    // Base: both sides at most DeviceCaps::maxRenderTextureSize.
    virtual bool IsRenderTargetSizeSupported(int width, int height, int format, int depthFormat);
    // Base: nothing.
    virtual void SetSurfaceHint(RenderSurfaceBase* surface, int hint, int value) {}

    // Base: the next value of a process-wide counter (first 1, never reused).
    virtual TextureID CreateTextureID();
    // Base: nothing.
    virtual void FreeTextureID(TextureID texture) {}
    virtual void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize, int width,
                                 int height, int format, int mipCount, uint32_t uploadFlags, int skipMipLevels,
                                 int lightmapFormat, int colorSpace) = 0;
    virtual void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x,
                                        int y, int width, int height, int format, int colorSpace) = 0;
    virtual void UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size,
                                   int format, int mipCount, uint32_t uploadFlags, int colorSpace) = 0;
    virtual void UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height,
                                 int depth, int format, int mipCount, uint32_t uploadFlags) = 0;
    virtual void DeleteTexture(TextureID texture) = 0;

    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual bool IsProgrammable() const = 0;
    virtual void PresentFrame() = 0;
    virtual bool IsValidState() = 0;
    // Base: true.
    virtual bool HandleInvalidState() { return true; }
    virtual void FinishRendering() = 0;
    // Base: 0.
    virtual int GetFenceAfterSubmit() { return 0; }
    // Base: 0.
    virtual int GetCurrentFence() { return 0; }
    // Base: nothing.
    virtual void WaitOnFence(int fence) {}

    virtual void ImmediateVertex(float x, float y, float z) = 0;
    virtual void ImmediateNormal(float x, float y, float z) = 0;
    virtual void ImmediateColor(float r, float g, float b, float a) = 0;
    virtual void ImmediateTexCoordAll(float x, float y, float z) = 0;
    virtual void ImmediateTexCoord(int unit, float x, float y, float z) = 0;
    virtual void ImmediateBegin(int type) = 0;
    virtual void ImmediateEnd() = 0;

    // RGBA, 8 bits per channel.
    virtual bool ReadPixels(int x, int y, int width, int height, uint8_t* destination) = 0;
    virtual bool ReadbackImage(ImageBuffer& image, int left, int bottom, int width, int height, int destX,
                               int destY) = 0;
    virtual void GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int x, int y,
                                       int width, int height) = 0;
    virtual void BeforeDrawCall(bool immediateMode) = 0;
    virtual bool TexGenNeedsPosition(int unit) const = 0;
    virtual bool TexGenNeedsNormal(int unit) const = 0;
    virtual bool AnyTexGenNeedsPosition(int ignored) const = 0;
    virtual bool AnyTexGenNeedsNormal() const = 0;

    // Base: clears the counters of the current statistics.
    virtual void ResetFrameStats();
    // Base: marks timing active and stores the time since start-up.
    virtual void BeginFrameTiming();
    // Base: clears the mark and adds the elapsed seconds to the total.
    virtual void EndFrameTiming();
    // Base: current statistics into the saved ones (the counters, the total
    // timed seconds and the int after it).
    virtual void SaveFrameStats();
    // Base: the saved statistics back.
    virtual void RestoreFrameStats();

    virtual void RecreateAfterContextLoss() = 0;
    // Base: 0; replaces the requested render-texture format 7.
    virtual int GetDefaultRenderTextureFormat() const { return 0; }
    // Base: 2; replaces the requested render-texture format 9.
    virtual int GetDefaultHDRRenderTextureFormat() const { return 2; }

    // Non-virtual accessors.
    BuiltinValueStore& GetBuiltinParamValues() { return m_BuiltinParamValues; }
    const FogParams& GetFogParams() const { return m_FogParams; }
    FrameStats& GetFrameStats() { return m_Stats; }
    const FrameStats& GetSavedFrameStats() const { return m_SavedStats; }
    int GetRenderer() const { return m_Renderer; }
    RenderTexture* GetActiveRenderTexture() const { return m_ActiveRenderTexture; }
    void SetActiveRenderTexture(RenderTexture* texture) { m_ActiveRenderTexture = texture; }
    bool UsesOpenGLTextureCoords() const { return m_UsesOpenGLTextureCoords; }
    bool UsesHalfTexelOffset() const { return m_UsesHalfTexelOffset; }
    int GetOption() const { return m_Option; }
    const List<VBO>& GetLiveVBOs() const { return m_VertexBufferList; }
    const BuiltinMatrixBindings& GetEmptyMatrixBindings() const { return m_EmptyMatrixBindings; }
    const BuiltinMatrixBindings* GetMatrixBindings(int index) const { return m_MatrixBindings[index]; }

protected:
    // Links a buffer the back end made into the live list.
    void RegisterVBO(VBO* vbo);
    // The device-independent first step of RecreateAfterContextLoss: every
    // live VBO makes its GL objects again, then the dynamic buffer.
    void RecreateSharedBuffers();
    // The resource reload: flag 4 textures, 2 shaders, 1 render textures
    // (the back buffer becomes the active target), in that order.
    void ReloadResources(int flags);

    BuiltinValueStore m_BuiltinParamValues;
    FogParams m_FogParams;
    FrameStats m_Stats;
    FrameStats m_SavedStats;
    int m_Renderer = 0;
    RenderTexture* m_ActiveRenderTexture = nullptr;
    const BuiltinMatrixBindings* m_MatrixBindings[3];
    BuiltinMatrixBindings m_EmptyMatrixBindings;
    bool m_UsesOpenGLTextureCoords = false;
    bool m_UsesHalfTexelOffset = false;
    int m_Option = 0;
    List<VBO> m_VertexBufferList;
    // Set by the back end's GetDynamicVBO; owned by the back end.
    DynamicVBO* m_DynamicVBO = nullptr;

private:
    std::map<BlendDesc, DeviceBlendState> m_CachedBlendStates;
    std::map<DepthDesc, DeviceDepthState> m_CachedDepthStates;
    std::map<StencilDesc, DeviceStencilState> m_CachedStencilStates;
    std::map<RasterDesc, DeviceRasterState> m_CachedRasterStates;
};

// The current device (null before InitializeGfxDevice and after it failed).
GfxDevice& GetGfxDevice();
// Whether the current device can run a program text of this kind.
bool IsProgramSupported(const std::string& text);
GfxDevice* GetGfxDevicePtr();
// The GPU-program factory's getter: an override device when one is set
// (never in the player), else the current device.
GfxDevice& GetRealGfxDevice();
// Replaces the current device (not owned).
void SetGfxDevice(GfxDevice* device);

// The player's steps on the current device. Each does nothing while there is
// no device, which then counts as valid.
void BeginDeviceFrame();
void EndDeviceFrame();
void ResetDeviceFrameStats();
bool IsDeviceStateValid();
void HandleDeviceInvalidState();
void FinishDeviceRendering();
void InvalidateDeviceState();

// The combine mode of one stage of combiners the current device made: the
// colour and alpha combiner words of the shader language's SetTexture stage,
// its constant colour, and the property names of its texture and matrix (-1
// for none) that SetTextureCombiners looks up in each sheet it is given (the
// stage descriptions CreateTextureCombiners is given carry none of these).
// The back end installs what stores them; false when none is installed or
// the stage is out of range.
typedef bool (*TextureCombinerStageFunction)(TextureCombiners* combiners, int stage, uint32_t colorWord,
                                             uint32_t alphaWord, const ShaderLab::VectorVal& constantColor,
                                             int textureName, int matrixName);
void SetTextureCombinerStageFunction(TextureCombinerStageFunction function);
bool SetTextureCombinerStage(TextureCombiners* combiners, int stage, uint32_t colorWord, uint32_t alphaWord,
                             const ShaderLab::VectorVal& constantColor, int textureName = -1, int matrixName = -1);
// Whether a back end installed the stage function (a false answer from an
// installed one refuses the stage's words).
bool HasTextureCombinerStageFunction();

// The inside-vertex-lit-loop flag (process-wide), set by the vertex-lit render
// loop while it draws: the ES 1.1 device then keeps its texture-stage set-up
// between consecutive draws with the same pass and property sheet.
bool IsInsideVertexLitRenderLoop();
void SetInsideVertexLitRenderLoop(bool inside);

// Device start-up over the device the shell's factory made: makes it current
// (even when null), sets the active colour space to the player settings'
// m_ActiveColorSpace when DeviceCaps::hasSRGB, else gamma, and answers
// whether a device exists.
bool InitializeGfxDevice(GfxDevice* device);
