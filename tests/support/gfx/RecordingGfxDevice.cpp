/*
 * Stands in for a graphics device without drawing anything: a call becomes a line of text, handed
 * to Record, that tests can look up afterwards. The buffers it creates log through the same
 * device, so their calls and the device's own fall into one sequence. Beside the log it keeps only
 * what callers read back, such as matrices, viewport, scissor, fog and the contents of released
 * chunks. Surfaces, combiners and programs are small heap objects that exist to be told apart from
 * null. The plain getters leave no line in the log.
 */
#include "tests/support/gfx/RecordingGfxDevice.h"

#include "External/shaderlab/Library/program.h"
#include "Runtime/GfxDevice/GpuProgram.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace
{
// Arguments as text: numbers as they print, float arrays as [a b c],
// pointers only as null or set (their values change from run to run).
void Append(std::ostringstream& out, bool value)
{
    out << (value ? "true" : "false");
}
void Append(std::ostringstream& out, int value)
{
    out << value;
}
void Append(std::ostringstream& out, unsigned value)
{
    out << value;
}
void Append(std::ostringstream& out, float value)
{
    out << value;
}
void Append(std::ostringstream& out, const void* value)
{
    out << (value != nullptr ? "set" : "null");
}

// Bundles an array with its length so that Call can take it as one argument. It copies nothing;
// the array only has to last until Call returns.
struct Floats
{
    const float* values;
    int count;
};
void Append(std::ostringstream& out, Floats floats)
{
    out << '[';
    // A null array prints as zeros of the stated length, so a null colour of four floats reads [0
    // 0 0 0], the same as transparent black.
    for (int i = 0; i < floats.count; ++i)
        out << (i != 0 ? " " : "") << (floats.values != nullptr ? floats.values[i] : 0.0f);
    out << ']';
}

// Builds the text of one call, choosing an Append overload by the type of each argument.
// Call("SetViewport", 0, 0, 64, 32) gives "SetViewport(0, 0, 64, 32)", and a true argument prints
// as true, not 1. Tests match on this text, so a change to the spacing or the order of arguments
// changes what they must look for.
template <class... Args>
std::string Call(const char* name, Args... args)
{
    std::ostringstream out;
    out << name << '(';
    // The fold below runs from left to right, which keeps the arguments in order; first suppresses
    // the separator before the first one.
    bool first = true;
    ((out << (first ? "" : ", "), Append(out, args), first = false), ...);
    out << ')';
    return out.str();
}
} // namespace

// Each surface and combiner set made here is a distinct non-null object.
struct RenderSurfaceBase
{
    int width = 0;
    int height = 0;
};

struct TextureCombiners
{
    int count = 0;
};

// Lends scratch memory in place of a real vertex buffer. The pointers handed out stay good until
// the next successful GetChunk, which refills both vectors.
bool RecordingDynamicVBO::GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode,
                                   void** outVertices, void** outIndices)
{
    // Logged ahead of the check below, so a refused request shows up in the log as well.
    m_Device.Record(Call("GetChunk", unsigned(channelMask), unsigned(maxVertices), unsigned(maxIndices), renderMode));
    // One chunk may be out at a time; until ReleaseChunk is called, further requests fail and
    // leave the output pointers alone.
    if (m_LendedChunk)
        return false;
    uint32_t stride = 0;
    // The stride is the sum of the sizes of the channels whose bits are set. If channels 0 and 1
    // took 12 and 4 bytes, mask 3 would give 16, and 10 vertices would get 160 bytes of scratch.
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if ((channelMask & (1u << channel)) != 0)
            stride += uint32_t(GetChannelByteSize(channel));
    }
    m_LastChunkShaderChannelMask = channelMask;
    m_LastChunkStride = stride;
    m_RenderMode = renderMode;
    // Zeroing on every request keeps data of an earlier chunk from showing up in vertices the
    // caller did not write.
    m_VertexScratch.assign(size_t(maxVertices) * stride, 0);
    m_IndexScratch.assign(maxIndices, 0);
    *outVertices = m_VertexScratch.data();
    // A caller without indices may pass null for outIndices; one that asks for zero indices gets a
    // null pointer back.
    if (outIndices != nullptr)
        *outIndices = maxIndices != 0 ? m_IndexScratch.data() : nullptr;
    m_LendedChunk = true;
    return true;
}

// Takes the chunk back and stores a copy of what was written, so tests can inspect it after the
// scratch memory is reused. The layout comes from the preceding GetChunk.
void RecordingDynamicVBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    m_Device.Record(Call("ReleaseChunk", unsigned(actualVertices), unsigned(actualIndices)));
    m_LendedChunk = false;
    // These keep the counts as the caller gave them, while the stored copy below is cut to the
    // scratch size.
    m_LastChunkVertices = actualVertices;
    m_LastChunkIndices = actualIndices;
    RecordedChunk chunk;
    chunk.channelMask = m_LastChunkShaderChannelMask;
    chunk.renderMode = m_RenderMode;
    chunk.stride = m_LastChunkStride;
    // Fewer vertices than requested is the normal case: 4 used out of 10 at stride 16 copies 64
    // bytes. The minimum keeps the copy inside the buffer when the count is larger than the
    // request.
    const size_t vertexBytes = std::min(m_VertexScratch.size(), size_t(actualVertices) * m_LastChunkStride);
    chunk.vertices.assign(m_VertexScratch.begin(), m_VertexScratch.begin() + vertexBytes);
    const size_t indexCount = std::min(m_IndexScratch.size(), size_t(actualIndices));
    chunk.indices.assign(m_IndexScratch.begin(), m_IndexScratch.begin() + indexCount);
    m_Chunks.push_back(std::move(chunk));
}

// Logs the channel map and triangle count only; the geometry itself is in the chunk stored by
// ReleaseChunk.
void RecordingDynamicVBO::DrawChunk(const VertexChannelBindings& channels, int triangleCount)
{
    m_Device.Record(Call("DrawChunk", unsigned(channels.GetSourceMap()), triangleCount));
}

void RecordingDynamicVBO::Recreate()
{
    m_Device.Record("DynamicVBO::Recreate()");
}

void RecordingVBO::Draw(const VertexChannelBindings& channels, uint32_t firstIndexByte, uint32_t indexCount,
                        int topology, uint32_t triangleCount, uint32_t firstVertex, uint32_t vertexCount,
                        uint32_t missingChannels, uint32_t channelMask)
{
    m_Device.Record(Call("VBO::Draw", unsigned(channels.GetSourceMap()), unsigned(firstIndexByte),
                         unsigned(indexCount), topology, unsigned(triangleCount), unsigned(firstVertex),
                         unsigned(vertexCount), unsigned(missingChannels), unsigned(channelMask)));
}

void RecordingVBO::Recreate()
{
    m_Device.Record("VBO::Recreate()");
}

void RecordingVBO::UpdateVertexData(const VertexBufferData& data)
{
    // Collects a bit for each channel that has data, so the log shows which ones were supplied:
    // data in channels 0 and 2 alone logs 5.
    unsigned channels = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        if (data.channels[channel].data != nullptr)
            channels |= 1u << channel;
    m_Device.Record(Call("VBO::UpdateVertexData", channels, unsigned(data.vertexCount)));
    m_LastVertexData = data;
    m_HasVertexData = true;
}

void RecordingVBO::UpdateIndexData(const IndexBufferData& data)
{
    m_Device.Record(Call("VBO::UpdateIndexData", unsigned(data.count)));
    m_LastIndexData = data;
}

// Starts with identity matrices, so GetWorldViewMatrix has a defined result before any matrix is
// set.
RecordingGfxDevice::RecordingGfxDevice(int renderer)
{
    m_Renderer = renderer;
    m_UsesOpenGLTextureCoords = true;
    m_UsesHalfTexelOffset = false;
    m_World.SetIdentity();
    m_View.SetIdentity();
    m_Projection.SetIdentity();
}

RecordingGfxDevice::~RecordingGfxDevice()
{
    // The device owns its dynamic buffer. It is made on demand, so this may be null, which delete
    // accepts.
    delete m_Dynamic;
}

// Counts the logged calls that begin with prefix. "SetTexture" also matches SetTextureParams and
// SetTextureBias; "SetTexture(" with the bracket matches that one call alone. An empty prefix
// counts the whole log.
int RecordingGfxDevice::CountCalls(const std::string& prefix) const
{
    int count = 0;
    for (const std::string& call : m_Calls)
    {
        if (call.compare(0, prefix.size(), prefix) == 0)
            ++count;
    }
    return count;
}

void RecordingGfxDevice::InvalidateState()
{
    Record("InvalidateState()");
}

void RecordingGfxDevice::InvalidateTextureCombinerCache()
{
    Record("InvalidateTextureCombinerCache()");
}

void RecordingGfxDevice::Clear(unsigned flags, const float color[4], float depth, int stencil)
{
    Record(Call("Clear", flags, Floats{color, 4}, depth, stencil));
}

void RecordingGfxDevice::SetInvertProjectionMatrix(bool enable)
{
    Record(Call("SetInvertProjectionMatrix", enable));
}

// The log tells only whether a state object was passed, not which one or what it holds; the
// raster, depth and stencil setters do the same.
void RecordingGfxDevice::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    Record(Call("SetBlendState", static_cast<const void*>(state), alphaRef));
}

void RecordingGfxDevice::SetRasterState(const DeviceRasterState* state)
{
    Record(Call("SetRasterState", static_cast<const void*>(state)));
}

void RecordingGfxDevice::SetDepthState(const DeviceDepthState* state)
{
    Record(Call("SetDepthState", static_cast<const void*>(state)));
}

void RecordingGfxDevice::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    Record(Call("SetStencilState", static_cast<const void*>(state), stencilRef));
}

void RecordingGfxDevice::SetSRGBWrite(bool enable)
{
    Record(Call("SetSRGBWrite", enable));
}

void RecordingGfxDevice::SetUserBackfaceMode(bool enable)
{
    Record(Call("SetUserBackfaceMode", enable));
}

void RecordingGfxDevice::SetWorldMatrix(const float matrix[16])
{
    std::memcpy(m_World.GetPtr(), matrix, sizeof(float) * 16);
    Record(Call("SetWorldMatrix", Floats{matrix, 16}));
}

void RecordingGfxDevice::SetViewMatrix(const float matrix[16])
{
    std::memcpy(m_View.GetPtr(), matrix, sizeof(float) * 16);
    // A new view drops the world matrix, so callers must set the view first and the world after
    // it; the other way round, the world matrix is lost.
    m_World.SetIdentity();
    Record(Call("SetViewMatrix", Floats{matrix, 16}));
}

void RecordingGfxDevice::SetProjectionMatrix(const Matrix4x4f& matrix, bool orthographic)
{
    m_Projection = matrix;
    m_ProjectionOrthographic = orthographic;
    Record(Call("SetProjectionMatrix", Floats{matrix.GetPtr(), 16}, orthographic));
}

void RecordingGfxDevice::GetWorldViewMatrix(Matrix4x4f& outMatrix) const
{
    // The product is view times world, so the world matrix applies to a vertex first. Straight
    // after SetViewMatrix it equals the view.
    outMatrix = m_View;
    outMatrix *= m_World;
}

void RecordingGfxDevice::SetNormalizationBackface(int mode, bool backface)
{
    Record(Call("SetNormalizationBackface", mode, backface));
}

void RecordingGfxDevice::SetFFLighting(bool on, bool separateSpecular, int colorMaterial)
{
    Record(Call("SetFFLighting", on, separateSpecular, colorMaterial));
}

void RecordingGfxDevice::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                     const float emissive[4], float shininess)
{
    Record(Call("SetMaterial", Floats{ambient, 4}, Floats{diffuse, 4}, Floats{specular, 4}, Floats{emissive, 4},
                shininess));
}

void RecordingGfxDevice::SetColor(const float color[4])
{
    Record(Call("SetColor", Floats{color, 4}));
}

void RecordingGfxDevice::SetViewport(int x, int y, int width, int height)
{
    m_Viewport[0] = x;
    m_Viewport[1] = y;
    m_Viewport[2] = width;
    m_Viewport[3] = height;
    Record(Call("SetViewport", x, y, width, height));
}

// Copies four ints in the order x, y, width, height; values must have room for them.
void RecordingGfxDevice::GetViewport(int* values) const
{
    std::memcpy(values, m_Viewport, sizeof(m_Viewport));
}

void RecordingGfxDevice::SetScissorRect(int x, int y, int width, int height)
{
    m_Scissor[0] = x;
    m_Scissor[1] = y;
    m_Scissor[2] = width;
    m_Scissor[3] = height;
    m_ScissorEnabled = true;
    Record(Call("SetScissorRect", x, y, width, height));
}

void RecordingGfxDevice::DisableScissor()
{
    // Only the flag changes: GetScissorRect goes on returning the last rectangle set.
    m_ScissorEnabled = false;
    Record("DisableScissor()");
}

void RecordingGfxDevice::GetScissorRect(int values[4]) const
{
    std::memcpy(values, m_Scissor, sizeof(m_Scissor));
}

// The bindings and properties are neither read nor logged; count alone is kept in the new object.
// The caller gives the object back through DeleteTextureCombiners.
TextureCombiners* RecordingGfxDevice::CreateTextureCombiners(int count, const ShaderLab::TextureBinding* texEnvs,
                                                             const ShaderLab::PropertySheet* props,
                                                             bool hasVertexColorOrLighting, bool usesAddSpecular)
{
    Record(Call("CreateTextureCombiners", count, hasVertexColorOrLighting, usesAddSpecular));
    TextureCombiners* combiners = new TextureCombiners();
    combiners->count = count;
    return combiners;
}

void RecordingGfxDevice::DeleteTextureCombiners(TextureCombiners*& combiners)
{
    // Logged before the delete, while the pointer still tells whether there was an object. The
    // caller's own pointer is then cleared, and a second call with it logs null and frees nothing.
    Record(Call("DeleteTextureCombiners", static_cast<const void*>(combiners)));
    delete combiners;
    combiners = nullptr;
}

void RecordingGfxDevice::SetTextureCombiners(TextureCombiners* combiners, const ShaderLab::PropertySheet* props)
{
    Record(Call("SetTextureCombiners", static_cast<const void*>(combiners)));
}

void RecordingGfxDevice::SetTexture(int unit, TextureID texture, int dimension)
{
    Record(Call("SetTexture", unit, texture, dimension));
}

void RecordingGfxDevice::SetTextureParams(TextureID texture, int dimension, int filter, int wrap, int anisoLevel,
                                          bool hasMipMap, int colorSpace)
{
    Record(Call("SetTextureParams", texture, dimension, filter, wrap, anisoLevel, hasMipMap, colorSpace));
}

void RecordingGfxDevice::SetTextureBias(int unit, float bias)
{
    Record(Call("SetTextureBias", unit, bias));
}

void RecordingGfxDevice::SetTextureTransform(int unit, int dimension, int texGen, bool identity,
                                             const float matrix[16])
{
    // Sixteen floats are read from matrix even when identity is true, unless the pointer is null.
    Record(Call("SetTextureTransform", unit, dimension, texGen, identity, Floats{matrix, 16}));
}

void RecordingGfxDevice::SetMaterialProperties(const MaterialPropertyBlock& block)
{
    Record("SetMaterialProperties()");
}

void RecordingGfxDevice::SetShaders(ShaderLab::SubProgram* vertex, ShaderLab::SubProgram* fragment,
                                    const ShaderLab::PropertySheet* props)
{
    Record(Call("SetShaders", static_cast<const void*>(vertex), static_cast<const void*>(fragment)));
}

namespace
{
// A program with nothing to run; it exists so that the supported flag can be chosen at
// construction.
class RecordingGpuProgram : public GpuProgram
{
public:
    explicit RecordingGpuProgram(bool supported) { m_NotSupported = !supported; }
};
} // namespace

// The program text steers the result, which lets a test choose the outcome: empty text gives null,
// text that starts with "unsupported" gives a program marked as not supported, and other text
// gives a supported one. The attempt is logged in each case, and errors is not written to. The
// device keeps no pointer to the program.
GpuProgram* RecordingGfxDevice::CreateGpuProgram(ShaderLab::SubProgram& owner, const std::string& text,
                                                 ShaderErrorList* errors)
{
    Record("CreateGpuProgram(" + text + ")");
    if (text.empty())
        return nullptr;
    // Searching backwards from position 0 can match only at the start, so "unsupported a" counts
    // and "a unsupported" does not.
    return new RecordingGpuProgram(text.rfind("unsupported", 0) != 0);
}

// Takes ownership of the subprogram and frees it; the pointer must not be used afterwards.
void RecordingGfxDevice::DestroySubProgram(ShaderLab::SubProgram* subprogram)
{
    Record(Call("DestroySubProgram", static_cast<const void*>(subprogram)));
    delete subprogram;
}

void RecordingGfxDevice::DisableLights(int startLight)
{
    Record(Call("DisableLights", startLight));
}

void RecordingGfxDevice::SetLight(int light, const DeviceLightDesc& desc)
{
    // Reads four consecutive floats from position.x and from color.x, so both members must keep
    // their four components next to each other.
    Record(Call("SetLight", light, Floats{&desc.position.x, 4}, Floats{&desc.color.x, 4}, desc.type));
}

void RecordingGfxDevice::SetAmbient(const float ambient[4])
{
    Record(Call("SetAmbient", Floats{ambient, 4}));
}

void RecordingGfxDevice::EnableFog(const FogParams& fog)
{
    m_FogParams = fog;
    const float color[4] = {fog.color.r, fog.color.g, fog.color.b, fog.color.a};
    Record(Call("EnableFog", fog.mode, Floats{color, 4}, fog.start, fog.end, fog.density));
}

void RecordingGfxDevice::DisableFog()
{
    // The colour, range and density of the last EnableFog stay in place; only the mode says that
    // fog is off.
    m_FogParams.mode = kFogDisabled;
    Record("DisableFog()");
}

VBO* RecordingGfxDevice::CreateVBO()
{
    Record("CreateVBO()");
    VBO* vbo = new RecordingVBO(*this);
    // Registration puts the buffer on the list that DeleteVBO takes it off again.
    RegisterVBO(vbo);
    return vbo;
}

void RecordingGfxDevice::DeleteVBO(VBO* vbo)
{
    Record("DeleteVBO()");
    if (vbo == nullptr)
        return;
    // Unlinked before it is freed, so the list is not left pointing at a dead buffer. A null
    // buffer is logged above but has no node to remove.
    vbo->GetListNode().RemoveFromList();
    delete vbo;
}

// Creates the buffer on the first call and returns the same one from then on. m_DynamicVBO is set
// to it as well, so both pointers name one object, which the destructor frees once through
// m_Dynamic.
DynamicVBO& RecordingGfxDevice::GetDynamicVBO()
{
    if (m_Dynamic == nullptr)
    {
        m_Dynamic = new RecordingDynamicVBO(*this);
        m_DynamicVBO = m_Dynamic;
    }
    return *m_Dynamic;
}

// Makes a new object on every call, so two surfaces with equal arguments still differ by address.
// It belongs to the caller until DestroyRenderSurface.
RenderSurfaceBase* RecordingGfxDevice::CreateRenderColorSurface(TextureID texture, int width, int height, int format,
                                                                unsigned flags)
{
    Record(Call("CreateRenderColorSurface", texture, width, height, format, flags));
    RenderSurfaceBase* surface = new RenderSurfaceBase();
    surface->width = width;
    surface->height = height;
    return surface;
}

RenderSurfaceBase* RecordingGfxDevice::CreateRenderDepthSurface(TextureID texture, int width, int height,
                                                                int depthFormat, unsigned flags)
{
    Record(Call("CreateRenderDepthSurface", texture, width, height, depthFormat, flags));
    RenderSurfaceBase* surface = new RenderSurfaceBase();
    surface->width = width;
    surface->height = height;
    return surface;
}

// Frees the surface and clears the caller's pointer through the reference; other copies of the
// pointer are left dangling.
void RecordingGfxDevice::DestroyRenderSurface(RenderSurfaceBase*& surface)
{
    Record(Call("DestroyRenderSurface", static_cast<const void*>(surface)));
    delete surface;
    surface = nullptr;
}

void RecordingGfxDevice::SetRenderTargets(int count, RenderSurfaceBase** colorSurfaces,
                                          RenderSurfaceBase* depthSurface, int mipLevel)
{
    // Only the first colour surface appears in the log; further ones show through count alone. The
    // test of the array and count keeps a depth-only call with a null array from being
    // dereferenced.
    Record(Call("SetRenderTargets", count,
                static_cast<const void*>(colorSurfaces != nullptr && count > 0 ? colorSurfaces[0] : nullptr),
                static_cast<const void*>(depthSurface), mipLevel));
}

// Logs the size and layout of the upload but not the pixels, which are not read here. Two uploads
// that differ only in their pixels leave the same line. The other upload methods work alike.
void RecordingGfxDevice::UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize,
                                         int width, int height, int format, int mipCount, uint32_t uploadFlags,
                                         int skipMipLevels, int lightmapFormat, int colorSpace)
{
    Record(Call("UploadTexture2D", texture, dimension, dataSize, width, height, format, mipCount,
                unsigned(uploadFlags), skipMipLevels, lightmapFormat, colorSpace));
}

void RecordingGfxDevice::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel,
                                                int x, int y, int width, int height, int format, int colorSpace)
{
    Record(Call("UploadTextureSubData2D", texture, dataSize, mipLevel, x, y, width, height, format, colorSpace));
}

void RecordingGfxDevice::UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize,
                                           int size, int format, int mipCount, uint32_t uploadFlags, int colorSpace)
{
    Record(Call("UploadTextureCube", texture, dataSize, faceDataSize, size, format, mipCount, unsigned(uploadFlags),
                colorSpace));
}

void RecordingGfxDevice::UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width,
                                         int height, int depth, int format, int mipCount, uint32_t uploadFlags)
{
    Record(Call("UploadTexture3D", texture, dataSize, width, height, depth, format, mipCount, unsigned(uploadFlags)));
}

void RecordingGfxDevice::DeleteTexture(TextureID texture)
{
    Record(Call("DeleteTexture", texture));
}

void RecordingGfxDevice::BeginFrame()
{
    Record("BeginFrame()");
}

void RecordingGfxDevice::EndFrame()
{
    Record("EndFrame()");
}

void RecordingGfxDevice::PresentFrame()
{
    Record("PresentFrame()");
}

void RecordingGfxDevice::FinishRendering()
{
    Record("FinishRendering()");
}

// Immediate vertices and attributes are logged one call at a time and not gathered into geometry,
// so their order in the log is the only record of the shape.
void RecordingGfxDevice::ImmediateVertex(float x, float y, float z)
{
    Record(Call("ImmediateVertex", x, y, z));
}

void RecordingGfxDevice::ImmediateNormal(float x, float y, float z)
{
    Record(Call("ImmediateNormal", x, y, z));
}

void RecordingGfxDevice::ImmediateColor(float r, float g, float b, float a)
{
    Record(Call("ImmediateColor", r, g, b, a));
}

void RecordingGfxDevice::ImmediateTexCoordAll(float x, float y, float z)
{
    Record(Call("ImmediateTexCoordAll", x, y, z));
}

void RecordingGfxDevice::ImmediateTexCoord(int unit, float x, float y, float z)
{
    Record(Call("ImmediateTexCoord", unit, x, y, z));
}

void RecordingGfxDevice::ImmediateBegin(int type)
{
    Record(Call("ImmediateBegin", type));
}

void RecordingGfxDevice::ImmediateEnd()
{
    Record("ImmediateEnd()");
}

// Reports success and hands back transparent black. The destination must hold four bytes per
// pixel: a 2 x 2 read clears 16 bytes. With a null destination or an empty rectangle nothing is
// written, and the result is still true.
bool RecordingGfxDevice::ReadPixels(int x, int y, int width, int height, uint8_t* destination)
{
    Record(Call("ReadPixels", x, y, width, height));
    if (destination != nullptr && width > 0 && height > 0)
        std::memset(destination, 0, size_t(width) * size_t(height) * 4);
    return true;
}

// Always reports failure and leaves image as it was, in contrast to ReadPixels.
bool RecordingGfxDevice::ReadbackImage(ImageBuffer& image, int left, int bottom, int width, int height, int destX,
                                       int destY)
{
    Record(Call("ReadbackImage", left, bottom, width, height, destX, destY));
    return false;
}

// No pixels move; the log shows whether a colour and a depth surface were given, and the
// rectangle.
void RecordingGfxDevice::GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int x, int y,
                                               int width, int height)
{
    Record(Call("GrabIntoRenderTexture", static_cast<const void*>(color), static_cast<const void*>(depth), x, y,
                width, height));
}

void RecordingGfxDevice::BeforeDrawCall(bool immediateMode)
{
    Record(Call("BeforeDrawCall", immediateMode));
}

void RecordingGfxDevice::RecreateAfterContextLoss()
{
    // Logged first, so anything the two calls below record comes after this line.
    Record("RecreateAfterContextLoss()");
    RecreateSharedBuffers();
    ReloadResources(kReloadAll);
}
