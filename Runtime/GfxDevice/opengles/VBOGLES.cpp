/*
 * Draws stored meshes and streamed geometry through the fixed-function array calls of OpenGL ES
 * 1.1. Both buffer classes turn a base address, a stride and a channel mask into channel pointers
 * with RebaseChannels, and pass them to SetupVertexArraysGLES, which switches and points the
 * client arrays before the draw call. s_EnabledArrays mirrors what GL has enabled, so a change of
 * the bound vertex array object must swap or restore that mask as well. A GLESVBO draws nothing
 * until UpdateVertexData has run, and needs Recreate after its context is lost. A DynamicGLESVBO
 * is driven in the order GetChunk, fill, ReleaseChunk, DrawChunk.
 */
#include "Runtime/GfxDevice/opengles/VBOGLES.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/VBOGLESShared.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstring>

using namespace vbogles;

namespace
{
// Must match the real enable state of the bound vertex array object: a wrong bit makes SetArray
// skip a switch that GL still needs.
uint32_t s_EnabledArrays = 0;

// The values double as bit numbers in s_EnabledArrays. Position, colour and texture unit 0
// together give 1 + 2 + 8 = 11; unit 7 is bit 10.
enum
{
    kArrayPosition = 0,
    kArrayColor = 1,
    kArrayNormal = 2,
    kArrayTexCoord0 = 3,
};

// Units 2..7 only when the device has more than two.
int FedUnitCount()
{
    int units = GetDeviceCaps().textureUnitLimit;
    // ES 1.1 guarantees two texture units, so 2 is the floor. A limit of 4 gives 4, and a limit of
    // 16 is cut to 8.
    return units > 2 ? std::min(units, 8) : 2;
}

// Compares against the cached mask but does not update it; the caller records the new state once
// it has switched its arrays.
void SetArray(int array, bool on)
{
    const uint32_t bit = 1u << array;
    const bool enabled = (s_EnabledArrays & bit) != 0;
    if (on == enabled)
        return;
    GLenum kind = GL_TEXTURE_COORD_ARRAY;
    if (array == kArrayPosition)
        kind = GL_VERTEX_ARRAY;
    else if (array == kArrayColor)
        kind = GL_COLOR_ARRAY;
    else if (array == kArrayNormal)
        kind = GL_NORMAL_ARRAY;
    else
        GL().ClientActiveTexture(GL_TEXTURE0 + GLenum(array - kArrayTexCoord0));
    if (on)
        GL().EnableClientState(kind);
    else
        GL().DisableClientState(kind);
}

// GL ties each pointer to the buffer bound to GL_ARRAY_BUFFER at the time of the call. The right
// buffer, or 0 for client memory, must therefore be bound before this runs.
void PointArray(int array, int channel, int components, const ChannelPointers& pointers)
{
    const GLsizei stride = GLsizei(pointers.stride);
    const void* data = pointers.channel[channel];
    switch (array)
    {
    case kArrayPosition:
        GL().VertexPointer(3, GL_FLOAT, stride, data);
        break;
    case kArrayColor:
        GL().ColorPointer(4, GL_UNSIGNED_BYTE, stride, data);
        break;
    case kArrayNormal:
        GL().NormalPointer(GL_FLOAT, stride, data);
        break;
    default:
        // SetArray selects the unit only when it really switches the array, so the unit is
        // selected again here; otherwise the pointer could land on another unit.
        GL().ClientActiveTexture(GL_TEXTURE0 + GLenum(array - kArrayTexCoord0));
        GL().TexCoordPointer(components, channel == 2 ? GL_UNSIGNED_BYTE : GL_FLOAT, stride, data);
        break;
    }
}

void CountUpload(size_t bytes)
{
    if (GfxDevice* device = GetGfxDevicePtr())
    {
        FrameStats& stats = device->GetFrameStats();
        ++stats.vertexBufferUploads;
        stats.vertexUploadBytes += int(bytes);
    }
}
} // namespace

// Works in two stages: the bindings decide the arrays first, then texture-coordinate generation
// may override single units. The first stage has to finish and store its mask before the second
// one starts.
void SetupVertexArraysGLES(const VertexChannelBindings& bindings, const ChannelPointers& pointers,
                           uint32_t missingChannels, uint32_t presentChannels)
{
    uint32_t wanted = 0;
    auto feed = [&](int target, int array)
    {
        const int source = bindings.sourceForTarget[target];
        // An array is fed only if its target is bound (source not negative), the source is not
        // listed as missing, and the buffer really holds it. Anything else is switched off, so GL
        // never reads through a stale pointer for it.
        const bool on =
            source >= 0 && (missingChannels & (1u << source)) == 0 && (presentChannels & (1u << source)) != 0;
        SetArray(array, on);
        if (on)
        {
            PointArray(array, source, kChannelComponents[source], pointers);
            wanted |= 1u << array;
        }
    };
    feed(kTargetVertex, kArrayPosition);
    feed(kTargetColor, kArrayColor);
    feed(kTargetNormal, kArrayNormal);
    const int units = FedUnitCount();
    for (int unit = 0; unit < units; ++unit)
        feed(kTargetTexCoord0 + unit, kArrayTexCoord0 + unit);
    // Stored only now because each array is visited once above and compared with the state before
    // this call. The generation stage below then starts from the new state.
    s_EnabledArrays = wanted;

    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    const uint32_t sources = bindings.GetSourceMap();
    // Pass 0 feeds positions (channel 0) and pass 1 normals (channel 1). A unit that asks for both
    // ends up with normals, since the later pointer replaces the earlier one.
    for (int pass = 0; pass < 2; ++pass)
    {
        const int channel = pass == 0 ? 0 : 1;
        const bool any = pass == 0 ? device->AnyTexGenNeedsPosition(0) : device->AnyTexGenNeedsNormal();
        if (!any || (sources & (1u << channel)) == 0 || (presentChannels & (1u << channel)) == 0)
            continue;
        for (int unit = 0; unit < units; ++unit)
        {
            const bool needs =
                pass == 0 ? device->TexGenNeedsPosition(unit) : device->TexGenNeedsNormal(unit);
            if (!needs)
                continue;
            const int array = kArrayTexCoord0 + unit;
            SetArray(array, true);
            // Replaces the unit's ordinary coordinates, if the first stage fed any, with the three
            // floats of the position or normal.
            PointArray(array, channel, 3, pointers);
            s_EnabledArrays |= 1u << array;
        }
    }
}

void ResetVertexArraysGLES()
{
    if (GL().DisableClientState == nullptr)
        return;
    // Object 0 is bound first so that the disables below act on the default arrays and not on the
    // recorded state of some mesh's vertex array object.
    if (GetDeviceCaps().hasVertexArrayObjects && GL().BindVertexArrayOES != nullptr)
        GL().BindVertexArrayOES(0);
    GL().DisableClientState(GL_VERTEX_ARRAY);
    GL().DisableClientState(GL_COLOR_ARRAY);
    GL().DisableClientState(GL_NORMAL_ARRAY);
    // Disables without asking the cache, which makes this the way back to a known state when the
    // mask may no longer match GL.
    const int units = std::clamp(GetDeviceCaps().textureUnitLimit, 1, 8);
    for (int unit = 0; unit < units; ++unit)
    {
        GL().ClientActiveTexture(GL_TEXTURE0 + GLenum(unit));
        GL().DisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    GL().ClientActiveTexture(GL_TEXTURE0);
    s_EnabledArrays = 0;
}

uint32_t GetEnabledVertexArraysGLES()
{
    return s_EnabledArrays;
}

// ---------------------------------------------------------------------------
// GLESVBO

GLESVBO::~GLESVBO()
{
    ReleaseBuffers();
}

// Deletes the GL objects where the entry point exists, and forgets the names in either case. Needs
// the context that created them; Recreate clears the map directly for that reason.
void GLESVBO::ClearVertexArrayCache()
{
    if (GL().DeleteVertexArraysOES != nullptr)
        for (auto& entry : m_VertexArrays)
            GL().DeleteVertexArraysOES(1, &entry.second);
    m_VertexArrays.clear();
}

// Expects m_Buffer to be a live name. BufferData replaces the whole store, so the size may differ
// from the previous upload.
void GLESVBO::Upload()
{
    GL().BindBuffer(GL_ARRAY_BUFFER, m_Buffer);
    GL().BufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_Client.size()), m_Client.data(), GL_STATIC_DRAW);
    GL().BindBuffer(GL_ARRAY_BUFFER, 0);
    CountUpload(m_Client.size());
}

void GLESVBO::UpdateVertexData(const VertexBufferData& data)
{
    const int stride = InterleavedVertexSize(data);
    const size_t size = size_t(stride) * size_t(data.vertexCount);
    // The client copy is reallocated only when the byte size changes; an update of the same size
    // reuses the memory.
    if (size != m_Client.size())
        m_Client.assign(size, 0);
    InterleaveVertices(data, m_Client.data());
    m_Stride = uint32_t(stride);
    m_VertexCount = data.vertexCount;
    // The mask is rebuilt from the channels that have data in this update, so a channel dropped
    // since the last one is no longer offered to draws.
    m_ChannelMask = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        if (data.channels[channel].data != nullptr)
            m_ChannelMask |= 1u << channel;
    m_EverWritten = true;
    if (m_UsageMode != 1)
    {
        if (m_Buffer == 0)
            GL().GenBuffers(1, &m_Buffer);
        if (m_Buffer != 0)
            Upload();
    }
    // A vertex array object records offsets and stride, and both may have changed with the new
    // data. Keeping the cache would draw with the old layout.
    ClearVertexArrayCache();
}

void GLESVBO::UpdateIndexData(const IndexBufferData& data)
{
    const uint16_t* source = static_cast<const uint16_t*>(data.indices);
    // Only 16-bit indices are copied. Any other width, or a null source, leaves an empty list, and
    // Draw then rejects every range that is not empty.
    const size_t count = source != nullptr && data.bytesPerIndex == 2 ? data.count : 0;
    m_Indices.assign(source, source + count);
    // No GL index buffer on ES 1.1: nothing is uploaded.
    m_HasIndices = source != nullptr;
}

bool GLESVBO::IsVertexBufferLost(uint32_t) const
{
    return !m_EverWritten || NeedsReupload();
}

// Shared end of Draw and DrawWithIndices. The indices are read from client memory during the call,
// so the pointer has to stay valid until it returns.
void GLESVBO::DrawInternal(const VertexChannelBindings& channels, const uint16_t* indices,
                           uint32_t indexCount, int topology, uint32_t triangleCount, uint32_t vertexCount,
                           uint32_t missingChannels)
{
    // Covers a mesh that was never filled and one whose client copy was dropped by ReleaseBuffers,
    // where the stride is still set but there are no vertices.
    if (m_Stride == 0 || m_Client.empty())
        return;
    const bool client = m_Buffer == 0;
    GfxDevice* device = GetGfxDevicePtr();
    const bool texGenFeeds =
        device != nullptr && (device->AnyTexGenNeedsPosition(0) || device->AnyTexGenNeedsNormal());
    // The cache key is only the set of source channels. With a direct binding that set also fixes
    // which array reads which channel. Remapped bindings and generated coordinates are not part of
    // the key, so they take the uncached path.
    const bool useVAO = !client && GetDeviceCaps().hasVertexArrayObjects &&
                        GL().GenVertexArraysOES != nullptr && !texGenFeeds && IsDirectBinding(channels);
    const uint32_t savedEnabled = s_EnabledArrays;
    bool setUp = true;
    if (useVAO)
    {
        const uint32_t key = channels.GetSourceMap();
        auto found = m_VertexArrays.find(key);
        if (found != m_VertexArrays.end())
        {
            GL().BindVertexArrayOES(found->second);
            setUp = false;
        }
        else
        {
            GL().BindVertexArrayOES(0);
            unsigned vao = 0;
            GL().GenVertexArraysOES(1, &vao);
            m_VertexArrays[key] = vao;
            // A new vertex array object starts with every array disabled. Without the zero,
            // SetArray would take arrays enabled on the default object as enabled here too.
            s_EnabledArrays = 0;
            GL().BindVertexArrayOES(vao);
        }
    }
    // The GL_ARRAY_BUFFER binding is not part of a vertex array object, so it is set on both
    // paths. For client vertices m_Buffer is 0, and GL then takes the pointers as addresses.
    GL().BindBuffer(GL_ARRAY_BUFFER, m_Buffer);
    if (setUp)
    {
        // With a GL buffer bound, the pointers are byte offsets from the start of the buffer,
        // hence the null base.
        const uint8_t* base = client ? m_Client.data() : nullptr;
        SetupVertexArraysGLES(channels, RebaseChannels(m_ChannelMask, base, m_Stride), missingChannels,
                              m_ChannelMask);
    }
    BeforeDraw();
    // Taken after array setup and the pre-draw step, so their cost stays out of the measured draw
    // time.
    const int64_t start = NowTicks();
    GL().DrawElements(topology != 0 ? GL_TRIANGLE_STRIP : GL_TRIANGLES, GLsizei(indexCount),
                      GL_UNSIGNED_SHORT, indices);
    GLES_CHECK_AFTER_DRAW();
    // A strip of n indices forms n - 2 triangles and a list forms n / 3: 12 indices count as 10 or
    // 4.
    const int primitives = topology != 0 ? int(indexCount) - 2 : int(indexCount) / 3;
    AddDrawStatistics(int(triangleCount), int(vertexCount), primitives, NowTicks() - start);
    if (useVAO)
    {
        // Back on the default object, the mask has to describe that object's arrays again, which
        // this draw did not touch.
        GL().BindVertexArrayOES(0);
        s_EnabledArrays = savedEnabled;
    }
    GL().BindBuffer(GL_ARRAY_BUFFER, 0);
}

void GLESVBO::Draw(const VertexChannelBindings& channels, uint32_t firstIndexByte, uint32_t indexCount,
                   int topology, uint32_t triangleCount, uint32_t, uint32_t vertexCount,
                   uint32_t missingChannels, uint32_t)
{
    if (!m_HasIndices)
        return;
    // The indices must lie inside the copy taken at the last update.
    if (firstIndexByte % 2 != 0 || size_t(firstIndexByte) / 2 + size_t(indexCount) > m_Indices.size())
    {
        ErrorString("Mesh draw: the index range lies outside the mesh's indices; nothing drawn");
        return;
    }
    // The offset comes in bytes and is halved to index units: byte 12 with 6 indices reads entries
    // 6 to 11, so the mesh needs at least 12.
    DrawInternal(channels, m_Indices.data() + firstIndexByte / 2, indexCount, topology, triangleCount,
                 vertexCount, missingChannels);
}

void GLESVBO::DrawWithIndices(const VertexChannelBindings& channels, const uint16_t* indices,
                              uint32_t indexCount, int topology, uint32_t triangleCount, uint32_t, uint32_t,
                              uint32_t vertexCount, uint32_t missingChannels, uint32_t)
{
    if (indices == nullptr)
        return;
    DrawInternal(channels, indices, indexCount, topology, triangleCount, vertexCount, missingChannels);
}

// Hands out pointers into the client copy, not into GL memory. They hold until the copy is resized
// or released, and edits reach the GL buffer only at UnmapVertices.
bool GLESVBO::MapVertices(ChannelPointers& out)
{
    GL().BindBuffer(GL_ARRAY_BUFFER, m_Buffer);
    out = RebaseChannels(m_ChannelMask, m_Client.data(), m_Stride);
    m_Mapped = true;
    return true;
}

void GLESVBO::UnmapVertices()
{
    m_Mapped = false;
    // Cached vertex array objects stay usable here: buffer name, stride and offsets are the same,
    // only the contents are new.
    if (m_Buffer != 0)
    {
        GL().BindBuffer(GL_ARRAY_BUFFER, m_Buffer);
        GL().BufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_Client.size()), m_Client.data(), GL_STATIC_DRAW);
    }
    GL().BindBuffer(GL_ARRAY_BUFFER, 0);
}

void GLESVBO::Recreate()
{
    // The old names died with the context.
    m_Buffer = 0;
    // Cleared without deleting, because in the new context the same numbers could belong to other
    // objects.
    m_VertexArrays.clear();
    if (m_UsageMode != 1 && !m_Client.empty())
    {
        GL().GenBuffers(1, &m_Buffer);
        if (m_Buffer != 0)
            Upload();
    }
}

// Does nothing when the GL entry points are not loaded. Afterwards there is no client copy left,
// so Recreate cannot restore the mesh; it takes another UpdateVertexData.
void GLESVBO::ReleaseBuffers()
{
    if (GL().DeleteBuffers == nullptr)
        return;
    ClearVertexArrayCache();
    if (m_Buffer != 0)
        GL().DeleteBuffers(1, &m_Buffer);
    m_Buffer = 0;
    m_Client.clear();
    m_Client.shrink_to_fit();
}

// ---------------------------------------------------------------------------
// DynamicGLESVBO

DynamicGLESVBO::DynamicGLESVBO()
{
    m_Vertices = static_cast<uint8_t*>(MallocAlignedWithLabel(
        kInitialVertexBytes, 32, kMemVertexData, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    // A failed allocation leaves a capacity of 0, so the next GetChunk that needs memory tries to
    // grow the block again.
    m_VertexCapacity = m_Vertices != nullptr ? size_t(kInitialVertexBytes) : 0;
    m_Indices = static_cast<uint8_t*>(MallocAlignedWithLabel(
        kInitialIndexBytes, 4, kMemVertexData, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    m_IndexCapacity = m_Indices != nullptr ? size_t(kInitialIndexBytes) : 0;
}

DynamicGLESVBO::~DynamicGLESVBO()
{
    if (m_Vertices != nullptr)
        FreeWithLabel(m_Vertices, kMemVertexData);
    if (m_Indices != nullptr)
        FreeWithLabel(m_Indices, kMemVertexData);
}

// Lends the same memory for every chunk, so a new chunk overwrites the previous one, which has to
// be drawn first. On failure it returns false and the chunk is not lent.
bool DynamicGLESVBO::GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode,
                              void** outVertices, void** outIndices)
{
    m_LendedChunk = true;
    m_RenderMode = renderMode;
    m_LastChunkShaderChannelMask = channelMask;
    uint32_t stride = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        if (channelMask & (1u << channel))
            stride += uint32_t(GetChannelByteSize(channel));
    m_LastChunkStride = stride;
    // Computed in 64 bits: a stride of 64 with 67,108,864 vertices is 2^32 and would wrap to 0 in
    // 32 bits. For a stride of 20 and 5 vertices the 100 bytes are raised to 104.
    const uint64_t needed = ChunkVertexBytes(stride, maxVertices);
    const uint64_t kLimit = uint64_t(1) << 31;
    if (needed > kLimit || uint64_t(maxIndices) * 2 > kLimit)
    {
        ErrorString("Dynamic vertex buffer: chunk too large for memory");
        m_LendedChunk = false;
        return false;
    }
    if (needed > m_VertexCapacity)
    {
        void* grown = ReallocWithLabel(m_Vertices, size_t(needed), 32, kMemVertexData,
                                       kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
        if (grown == nullptr)
        {
            ErrorString("Dynamic vertex buffer: chunk too large for memory");
            m_LendedChunk = false;
            return false;
        }
        // Pointer and capacity change only after the null check, so they always describe the same
        // block.
        m_Vertices = static_cast<uint8_t*>(grown);
        m_VertexCapacity = size_t(needed);
    }
    if (outVertices != nullptr)
        *outVertices = m_Vertices;
    // Strips without indices and quads need no index memory from the caller, and outIndices is
    // left unwritten in these modes.
    if (maxIndices == 0 || renderMode == kDrawTriangleStrip || renderMode == kDrawQuads)
        return true;
    const size_t indexBytes = size_t(maxIndices) * 2;
    if (indexBytes > m_IndexCapacity)
    {
        void* grown = ReallocWithLabel(m_Indices, indexBytes, 4, kMemVertexData,
                                       kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
        if (grown == nullptr)
        {
            ErrorString("Dynamic vertex buffer: chunk too large for memory");
            m_LendedChunk = false;
            return false;
        }
        m_Indices = static_cast<uint8_t*>(grown);
        m_IndexCapacity = indexBytes;
    }
    if (outIndices != nullptr)
        *outIndices = m_Indices;
    return true;
}

void DynamicGLESVBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    m_LendedChunk = false;
    m_LastChunkVertices = actualVertices;
    m_LastChunkIndices = actualIndices;
    const bool indexed = m_RenderMode == kDrawIndexedTriangles || m_RenderMode == kDrawIndexedTriangleStrip;
    // An empty mask marks the chunk as having nothing to draw, and DrawChunk returns on it. An
    // indexed chunk without indices counts as empty even if it has vertices.
    if (actualVertices == 0 || (indexed && actualIndices == 0))
        m_LastChunkShaderChannelMask = 0;
}

void DynamicGLESVBO::DrawChunk(const VertexChannelBindings& channels, int triangleCount)
{
    if (m_LastChunkShaderChannelMask == 0)
        return;
    uint32_t vertexCount = m_LastChunkVertices;
    // The chunk lives in client memory; with a buffer still bound, GL would take its addresses as
    // offsets into that buffer.
    GL().BindBuffer(GL_ARRAY_BUFFER, 0);
    const ChannelPointers pointers =
        RebaseChannels(m_LastChunkShaderChannelMask, m_Vertices, m_LastChunkStride);
    SetupVertexArraysGLES(channels, pointers, channels.GetSourceMap() & ~m_LastChunkShaderChannelMask,
                          m_LastChunkShaderChannelMask);
    BeforeDraw();
    const int64_t start = NowTicks();
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(m_Indices);
    switch (m_RenderMode)
    {
    case kDrawIndexedTriangles:
        GL().DrawElements(GL_TRIANGLES, GLsizei(m_LastChunkIndices), GL_UNSIGNED_SHORT, indices);
        break;
    case kDrawTriangleStrip:
        GL().DrawArrays(GL_TRIANGLE_STRIP, 0, GLsizei(vertexCount));
        break;
    case kDrawQuads:
        // The quad table covers 65,520 vertices; a longer chunk would read
        // indices past its end.
        if (vertexCount > kMaxQuadVertices)
        {
            ErrorString(
                "Dynamic vertex buffer: a quad chunk holds at most 65520 vertices; the rest is not drawn");
            vertexCount = kMaxQuadVertices;
        }
        // Built on the first quad draw and kept, since the index pattern is the same for every
        // chunk.
        if (m_QuadTable.empty())
            BuildQuadIndicesGLES20(m_QuadTable, kQuadCount);
        // Four vertices become six indices: 8 vertices give (8 / 2) * 3 = 12, and the full 65,520
        // give 98,280, which is 16,380 quads.
        GL().DrawElements(GL_TRIANGLES, GLsizei((vertexCount / 2) * 3), GL_UNSIGNED_SHORT,
                          m_QuadTable.data());
        break;
    case kDrawIndexedTriangleStrip:
        GL().DrawElements(GL_TRIANGLE_STRIP, GLsizei(m_LastChunkIndices), GL_UNSIGNED_SHORT, indices);
        break;
    default:
        break;
    }
    GLES_CHECK_AFTER_DRAW();
    AddDrawStatistics(triangleCount, int(vertexCount), triangleCount, NowTicks() - start);
}
