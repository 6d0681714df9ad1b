// RecordingGfxDevice: a graphics device that draws nothing and records every
// back-end call with its arguments, in order, as text ("SetViewport(0, 0,
// 64, 64)"). Its vertex buffers record their draws on the device; its dynamic
// buffer keeps every released chunk (vertex bytes and indices) for tests to
// inspect. The base class's own behaviour (state caching, statistics,
// texture IDs, the property-resolving operations) runs unchanged.
//
// GPU programs are fakes: CreateGpuProgram gives none for an empty text, a
// program marked not supported for a text starting with "unsupported", and
// a supported one for any other text. DestroySubProgram frees the record.
#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"

#include <cstdint>
#include <string>
#include <vector>

// Declared ahead because the two buffer classes below hold a reference to the device, while the
// device's own class names RecordingDynamicVBO. Both buffers are built from that reference and
// keep it, so the device has to outlive any use of them.
class RecordingGfxDevice;

// One released chunk. The byte vector has no element type, so a test finds vertex n at offset n *
// stride: with a stride of 24, vertex 2 starts at byte 48, and 4 vertices make 96 bytes.
struct RecordedChunk
{
    uint32_t channelMask = 0;
    int renderMode = 0;
    uint32_t stride = 0;
    std::vector<uint8_t> vertices; // actual vertices * stride bytes
    std::vector<uint16_t> indices;
};

// A chunk goes through GetChunk, which hands out memory for the maximum counts, then ReleaseChunk
// with the counts really written, then DrawChunk, which names no chunk and so depends on the calls
// before it.
class RecordingDynamicVBO : public DynamicVBO
{
public:
    explicit RecordingDynamicVBO(RecordingGfxDevice& device) : m_Device(device) {}
    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode,
                  void** outVertices, void** outIndices) override;
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const VertexChannelBindings& channels, int triangleCount) override;
    void Recreate() override;

    // Refers to the live list, not a copy. A later release may reallocate it, so a test should not
    // hold a reference to one chunk across further releases.
    const std::vector<RecordedChunk>& Chunks() const { return m_Chunks; }

private:
    RecordingGfxDevice& m_Device;
    // Kept apart from m_Chunks because the final sizes are not known when the memory is handed
    // out; they arrive only with ReleaseChunk.
    std::vector<uint8_t> m_VertexScratch;
    std::vector<uint16_t> m_IndexScratch;
    // ReleaseChunk is not told the render mode, so the one given to GetChunk has to be remembered
    // until the chunk is recorded.
    int m_RenderMode = 0;
    std::vector<RecordedChunk> m_Chunks;
};

// A static buffer that keeps a flag for "has data" instead of real storage, so a test can make it
// report a loss at will and watch whether the code under test fills it again.
class RecordingVBO : public VBO
{
public:
    explicit RecordingVBO(RecordingGfxDevice& device) : m_Device(device) {}
    void Draw(const VertexChannelBindings& channels, uint32_t firstIndexByte, uint32_t indexCount, int topology,
              uint32_t triangleCount, uint32_t firstVertex, uint32_t vertexCount, uint32_t missingChannels,
              uint32_t channelMask) override;
    void Recreate() override;
    // Recorded as "VBO::UpdateVertexData(<channels with data>, <vertex
    // count>)" and "VBO::UpdateIndexData(<index count>)"; the last records
    // are kept.
    void UpdateVertexData(const VertexBufferData& data) override;
    void UpdateIndexData(const IndexBufferData& data) override;
    // True until vertex data was written, and after LoseData.
    bool IsVertexBufferLost(uint32_t channelMask) const override { return !m_HasVertexData; }

    // Clears only the flag. The last vertex and index records stay readable, and
    // IsVertexBufferLost then answers true for every channel mask.
    void LoseData() { m_HasVertexData = false; }
    // Default-constructed until the first update, so check the recorded calls before reading
    // meaning into its fields.
    const VertexBufferData& LastVertexData() const { return m_LastVertexData; }
    const IndexBufferData& LastIndexData() const { return m_LastIndexData; }

private:
    RecordingGfxDevice& m_Device;
    VertexBufferData m_LastVertexData;
    IndexBufferData m_LastIndexData;
    // Starts false, so a new buffer counts as lost and a caller that checks for loss sees that it
    // needs a first upload.
    bool m_HasVertexData = false;
};

// State reaches tests in two ways: as text in the call list, and through getters backed by the
// members at the end of the class. Several queries return a constant instead and do not follow
// their setters, so for those the call list is the only evidence of what was set.
class RecordingGfxDevice : public GfxDevice
{
public:
    // renderer: the code to report (8: ES 2.0, 7: ES 1.1).
    explicit RecordingGfxDevice(int renderer = kGfxRendererOpenGLES20);
    ~RecordingGfxDevice() override;

    // A live reference: ClearCalls empties it and later calls extend it. Copy the list to compare
    // two moments.
    const std::vector<std::string>& Calls() const { return m_Calls; }
    // Drops the text only; matrices, viewport, scissor and recorded chunks are untouched. Call it
    // after a test's setup so that CountCalls sees just what follows. Include the opening
    // parenthesis in a prefix, since "SetTexture" would also match a call starting with
    // "SetTextureParams(".
    void ClearCalls() { m_Calls.clear(); }
    // How many recorded calls start with prefix (e.g. "SetBlendState(").
    int CountCalls(const std::string& prefix) const;
    // Public so that the buffers can append to the same list as the device, which keeps draws and
    // state changes in one order.
    void Record(const std::string& call) { m_Calls.push_back(call); }
    // The base helpers, reachable from tests.
    using GfxDevice::RegisterVBO;
    // Returns the concrete type, which gives a test access to Chunks(); GetDynamicVBO returns the
    // base class.
    RecordingDynamicVBO* GetRecordingDynamicVBO() { return m_Dynamic; }

    void InvalidateState() override;
    void InvalidateTextureCombinerCache() override;
    void Clear(unsigned flags, const float color[4], float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool enable) override;
    // Constant, whatever SetInvertProjectionMatrix was given, so code that reads the setting back
    // sees it as off.
    bool GetInvertProjectionMatrix() const override { return false; }
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() override { return false; }
    void SetUserBackfaceMode(bool enable) override;
    void SetWorldMatrix(const float matrix[16]) override;
    void SetViewMatrix(const float matrix[16]) override;
    // The default argument is chosen by the static type of the call, so it has to stay equal to
    // the base class's default.
    void SetProjectionMatrix(const Matrix4x4f& matrix, bool orthographic = false) override;
    // Fills the caller's matrix rather than returning a pointer as the getters below do, because
    // only the separate world and view matrices are stored.
    void GetWorldViewMatrix(Matrix4x4f& outMatrix) const override;
    // Points into the member, so the contents change when the world matrix is next set. Copy the
    // 16 floats to compare before and after.
    const float* GetWorldMatrix() const override { return m_World.GetPtr(); }
    const float* GetViewMatrix() const override { return m_View.GetPtr(); }
    const float* GetProjectionMatrix() const override { return m_Projection.GetPtr(); }
    // The flag of the last SetProjectionMatrix.
    bool IsProjectionOrthographic() const { return m_ProjectionOrthographic; }
    // The same matrix as GetProjectionMatrix: this device applies no conversion between the
    // projection it is given and the one it reports.
    const float* GetDeviceProjectionMatrix() const override { return m_Projection.GetPtr(); }
    void SetNormalizationBackface(int mode, bool backface) override;
    void SetFFLighting(bool on, bool separateSpecular, int colorMaterial) override;
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4], const float emissive[4],
                     float shininess) override;
    void SetColor(const float color[4]) override;
    void SetViewport(int x, int y, int width, int height) override;
    // The array's size is not part of the type; the stored viewport has four ints, so pass room
    // for four.
    void GetViewport(int* values) const override;
    void SetScissorRect(int x, int y, int width, int height) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    void GetScissorRect(int values[4]) const override;
    TextureCombiners* CreateTextureCombiners(int count, const ShaderLab::TextureBinding* texEnvs,
                                             const ShaderLab::PropertySheet* props, bool hasVertexColorOrLighting,
                                             bool usesAddSpecular) override;
    // Takes the pointer by reference, which lets the call change the caller's own variable as well
    // as the object.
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
    // Stays false even after SetShaders, so code that branches on it takes the path for no active
    // shader.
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
    // Null regardless of SetRenderTargets. Code under test that asks for the active surfaces must
    // cope with having none.
    RenderSurfaceBase* GetActiveRenderColorSurface() override { return nullptr; }
    RenderSurfaceBase* GetActiveRenderDepthSurface() override { return nullptr; }
    void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize, int width, int height,
                         int format, int mipCount, uint32_t uploadFlags, int skipMipLevels, int lightmapFormat,
                         int colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x, int y,
                                int width, int height, int format, int colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size,
                           int format, int mipCount, uint32_t uploadFlags, int colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int depth,
                         int format, int mipCount, uint32_t uploadFlags) override;
    void DeleteTexture(TextureID texture) override;
    void BeginFrame() override;
    void EndFrame() override;
    // Follows the renderer code given to the constructor: 8 makes the device programmable, 7 makes
    // it fixed-function, which lets one class exercise both paths.
    bool IsProgrammable() const override { return m_Renderer == kGfxRendererOpenGLES20; }
    void PresentFrame() override;
    // Never reports a lost context. Tests reach the recovery code by calling
    // RecreateAfterContextLoss, or LoseData on a single buffer.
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
    // With all four texture-generation queries false, a caller that adds vertex channels for
    // generated coordinates has no reason to add positions or normals.
    bool TexGenNeedsPosition(int unit) const override { return false; }
    bool TexGenNeedsNormal(int unit) const override { return false; }
    bool AnyTexGenNeedsPosition(int ignored) const override { return false; }
    bool AnyTexGenNeedsNormal() const override { return false; }
    // The device-independent part, then the full resource reload.
    void RecreateAfterContextLoss() override;

private:
    // In call order, with nothing merged or dropped until ClearCalls, so an index in the list can
    // show that one call came before another.
    std::vector<std::string> m_Calls;
    // The three matrices are stored because their getters return pointers, which need memory that
    // lives as long as the device.
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
    bool m_ProjectionOrthographic = false;
    int m_Viewport[4] = {0, 0, 0, 0};
    int m_Scissor[4] = {0, 0, 0, 0};
    // Separate from the rectangle, so whether scissoring is on can be told without giving a
    // special meaning to an empty rectangle.
    bool m_ScissorEnabled = false;
    // Held as the concrete type so that GetRecordingDynamicVBO needs no cast. It is null until
    // assigned.
    RecordingDynamicVBO* m_Dynamic = nullptr;
};
