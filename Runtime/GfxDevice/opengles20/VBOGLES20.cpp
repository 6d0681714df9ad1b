/*
 * Packs mesh channels into one interleaved block, keeps it in GL buffers or client memory, and
 * issues the indexed and strip draws for it. Mesh data goes through InterleaveVertices into a
 * client copy and from there to the GL buffers; a draw rebuilds the channel pointers with
 * RebaseChannels and passes them to SetupVertexAttributesGLES20. Streamed chunks go through
 * GetChunk, ReleaseChunk and DrawChunk in that order and use the same two helpers. All draws share
 * one enabled-attribute mask, so code that toggles arrays or switches vertex array objects must
 * keep that mask in step with GL.
 */
#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/opengles/GLESCaps.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/VBOGLESShared.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Utilities/Log.h"

#include <cstdlib>
#include <cstring>

using namespace vbogles;

namespace
{
// Mirrors the enable state of the vertex array object bound at the moment, normally object 0. GL
// keeps that state per object, so DrawInternal saves, clears and restores this mask around its own
// objects.
uint32_t s_EnabledAttributes = 0;

// Attribute numbers are not channel numbers: colour is channel 2 but attribute 1, and normal is
// channel 1 but attribute 2. Code that shifts a bit by one kind of number must not use the other.
enum
{
    kAttribPosition = 0,
    kAttribColor = 1,
    kAttribNormal = 2,
    kAttribTexCoord0 = 3,
};

// Falls back to 16 when the caps hold no positive limit. With a limit of 8, attributes 3 to 7
// remain for texture coordinates, so units 5 and up are left out.
int AttributeLimit()
{
    int limit = GetDeviceCaps().maxVertexAttribs;
    return limit > 0 ? limit : 16;
}

// Calls GL only when the wanted state differs from the cached mask, and leaves the mask itself
// alone. The caller has to store the new mask afterwards, or the next comparison works on old
// state.
void EnableAttribute(int index, bool on)
{
    uint32_t bit = 1u << index;
    if (on && (s_EnabledAttributes & bit) == 0)
        GL().EnableVertexAttribArray(index);
    else if (!on && (s_EnabledAttributes & bit) != 0)
        GL().DisableVertexAttribArray(index);
}

// The pointer is an address in client memory or a byte offset, depending on whether a buffer is
// bound to GL_ARRAY_BUFFER at this call, so that binding must be set first. Colour bytes are
// normalised, so 255 reaches the shader as 1.0.
void PointAttribute(int index, int channel, const ChannelPointers& pointers)
{
    GLenum type = channel == 2 ? GL_UNSIGNED_BYTE : GL_FLOAT;
    GL().VertexAttribPointer(index, kChannelComponents[channel], type, channel == 2 ? GL_TRUE : GL_FALSE,
                             GLsizei(pointers.stride), pointers.channel[channel]);
}

// Generated coordinates redirect texture-coordinate attributes according to device state that is
// not part of the vertex array key, so DrawInternal does not use cached objects while this is
// true.
bool AnyTexGenFeeds()
{
    GfxDevice* device = GetGfxDevicePtr();
    return device != nullptr && (device->AnyTexGenNeedsPosition(0) || device->AnyTexGenNeedsNormal());
}

// Tells the device whether this draw really reads per-vertex colour: the colour target must be fed
// by channel 2 (mask bit 0x04) and that channel must not be missing.
void NoteVertexColor(const VertexChannelBindings& bindings, uint32_t missingChannels)
{
    if (GfxDeviceGLES20* device = GetGLES20DevicePtr())
    {
        int8_t source = bindings.sourceForTarget[kTargetColor];
        device->SetHasVertexColor(source == 2 && (missingChannels & 0x04) == 0);
    }
}

void CountUpload(bool vertex, size_t bytes)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    FrameStats& stats = device->GetFrameStats();
    if (vertex)
    {
        ++stats.vertexBufferUploads;
        stats.vertexUploadBytes += int(bytes);
    }
    else
    {
        ++stats.indexBufferUploads;
        stats.indexUploadBytes += int(bytes);
    }
}
} // namespace

// Adds up the sizes of the channels that have data. The result is 0 when there are none, and
// DrawInternal refuses to draw with that stride.
int InterleavedVertexSize(const VertexBufferData& data)
{
    int size = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        if (data.channels[channel].data != nullptr)
            size += GetChannelByteSize(channel);
    return size;
}

// Copies channel by channel: each pass writes one channel of every vertex, then moves the offset
// past it. The destination must hold vertexCount times InterleavedVertexSize bytes. For example,
// with a 12-byte position and a 4-byte colour the stride is 16, and the colour of vertex 2 lands
// at byte 2 * 16 + 12 = 44.
int InterleaveVertices(const VertexBufferData& data, uint8_t* destination)
{
    int stride = InterleavedVertexSize(data);
    int offset = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        const uint8_t* source = static_cast<const uint8_t*>(data.channels[channel].data);
        if (source == nullptr)
            continue;
        int size = GetChannelByteSize(channel);
        uint32_t step = data.channels[channel].stride != 0 ? data.channels[channel].stride : uint32_t(size);
        for (uint32_t v = 0; v < data.vertexCount; ++v)
            std::memcpy(destination + size_t(v) * size_t(stride) + size_t(offset), source + size_t(v) * step,
                        size_t(size));
        offset += size;
    }
    return stride;
}

// Must walk the channels in the same order and with the same sizes as InterleaveVertices, or
// attributes read the wrong bytes. The base may be a real address or a buffer offset. With mask
// 0x05, base 32 and a 12-byte position, position is at 32 and colour at 44; channels outside the
// mask get no pointer assigned here.
ChannelPointers RebaseChannels(uint32_t channelMask, const uint8_t* base, uint32_t stride)
{
    ChannelPointers out;
    out.stride = stride;
    uintptr_t offset = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if ((channelMask & (1u << channel)) == 0)
            continue;
        out.channel[channel] = base + offset;
        offset += uintptr_t(GetChannelByteSize(channel));
    }
    return out;
}

// Works in two steps: the plain bindings first, then generated coordinates, which overwrite the
// pointers of the units that need them. The right GL_ARRAY_BUFFER and vertex array object must
// already be bound, since both are captured by the calls made here.
void SetupVertexAttributesGLES20(const VertexChannelBindings& bindings, const ChannelPointers& pointers,
                                 uint32_t missingChannels)
{
    uint32_t wanted = 0;
    auto feed = [&](int target, int attribute) {
        int source = bindings.sourceForTarget[target];
        // An input is fed only if it has a source, the source is neither missing nor null, and the
        // attribute exists on this context. Otherwise the attribute is switched off, so it cannot
        // go on reading through a pointer left by an earlier draw.
        bool on = source >= 0 && (missingChannels & (1u << source)) == 0 && pointers.channel[source] != nullptr &&
                  attribute < AttributeLimit();
        EnableAttribute(attribute, on);
        if (on)
        {
            PointAttribute(attribute, source, pointers);
            wanted |= 1u << attribute;
        }
    };
    feed(kTargetVertex, kAttribPosition);
    feed(kTargetColor, kAttribColor);
    feed(kTargetNormal, kAttribNormal);
    for (int unit = 0; unit < 8; ++unit)
        feed(kTargetTexCoord0 + unit, kAttribTexCoord0 + unit);
    // Stored only after all feeds, because EnableAttribute compares each attribute with the state
    // before this call. The generated-coordinate step below then compares with the new mask and
    // adds its own bits.
    s_EnabledAttributes = wanted;

    // Generated texture coordinates read positions or normals as three
    // floats on their unit's attribute.
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    uint32_t sources = bindings.GetSourceMap();
    // Pass 0 handles positions (channel 0) and pass 1 normals (channel 1). Normals come second, so
    // they win on a unit that asks for both. The channel must also be among the binding's sources.
    for (int pass = 0; pass < 2; ++pass)
    {
        int channel = pass == 0 ? 0 : 1;
        bool any = pass == 0 ? device->AnyTexGenNeedsPosition(0) : device->AnyTexGenNeedsNormal();
        if (!any || (sources & (1u << channel)) == 0 || pointers.channel[channel] == nullptr)
            continue;
        for (int unit = 0; unit < 8; ++unit)
        {
            bool needs = pass == 0 ? device->TexGenNeedsPosition(unit) : device->TexGenNeedsNormal(unit);
            int attribute = kAttribTexCoord0 + unit;
            if (!needs || attribute >= AttributeLimit())
                continue;
            EnableAttribute(attribute, true);
            GL().VertexAttribPointer(attribute, 3, GL_FLOAT, GL_FALSE, GLsizei(pointers.stride),
                                     pointers.channel[channel]);
            s_EnabledAttributes |= 1u << attribute;
        }
    }
}

// Disables without looking at the cache, so it also brings GL and the mask together when the real
// state is unknown. Object 0 is bound first because disabling acts on the bound vertex array
// object. Does nothing while the GL functions are not loaded.
void ResetVertexAttributesGLES20()
{
    if (GL().DisableVertexAttribArray == nullptr)
        return;
    if (GetDeviceCaps().hasVertexArrayObjects && GL().BindVertexArrayOES != nullptr)
        GL().BindVertexArrayOES(0);
    int limit = AttributeLimit();
    for (int attribute = 0; attribute < 3 + 8 && attribute < limit; ++attribute)
        GL().DisableVertexAttribArray(attribute);
    s_EnabledAttributes = 0;
}

uint32_t GetEnabledVertexAttributesGLES20()
{
    return s_EnabledAttributes;
}

// The second quad (q = 1, v = 4) gives 5, 6, 4 and 6, 7, 4. Indices are 16 bits wide, so quadCount
// must not exceed 16384, past which vertex numbers would wrap.
void BuildQuadIndicesGLES20(std::vector<uint16_t>& indices, int quadCount)
{
    indices.resize(size_t(quadCount) * 6);
    for (int q = 0; q < quadCount; ++q)
    {
        uint16_t v = uint16_t(q * 4);
        uint16_t* out = &indices[size_t(q) * 6];
        out[0] = uint16_t(v + 1);
        out[1] = uint16_t(v + 2);
        out[2] = v;
        out[3] = uint16_t(v + 2);
        out[4] = uint16_t(v + 3);
        out[5] = v;
    }
}

void AddDrawStatistics(int triangles, int vertices, int primitives, int64_t drawTicks)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    FrameStats& stats = device->GetFrameStats();
    ++stats.drawCalls;
    stats.triangles += triangles;
    stats.vertices += vertices;
    stats.primitives += primitives;
    stats.drawTime += drawTicks;
}

// ---------------------------------------------------------------------------
// GLES2VBO

GLES2VBO::GLES2VBO() : m_UsageHint(GL_STATIC_DRAW) {}

GLES2VBO::~GLES2VBO()
{
    ReleaseBuffers();
}

// Needed whenever the buffer names, the stride or the channel layout may have changed, since a
// cached object has the old pointers baked in. Leaves object 0 bound.
void GLES2VBO::ClearVertexArrayCaches()
{
    for (auto& cache : m_VertexArrays)
    {
        for (auto& entry : cache)
        {
            if (GL().BindVertexArrayOES != nullptr)
            {
                GL().BindVertexArrayOES(entry.second);
                GL().BindBuffer(GL_ARRAY_BUFFER, 0);
                GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
                GL().BindVertexArrayOES(0);
            }
            if (GL().DeleteVertexArraysOES != nullptr)
                GL().DeleteVertexArraysOES(1, &entry.second);
        }
        cache.clear();
    }
}

// Writes the same client copy into each existing buffer, so whichever becomes current holds valid
// data. BufferData allocates storage and is required for new names or a new size; BufferSubData
// reuses the storage. Each buffer counts as its own upload, so three buffers triple the counted
// bytes.
void GLES2VBO::UploadAll(bool sizeChanged)
{
    for (int i = 0; i < BufferCount(); ++i)
    {
        if (m_Buffers[i] == 0)
            continue;
        GL().BindBuffer(GL_ARRAY_BUFFER, m_Buffers[i]);
        if (sizeChanged)
            GL().BufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_ClientSize), m_Client.data(), m_UsageHint);
        else
            GL().BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(m_ClientSize), m_Client.data());
        CountUpload(true, m_ClientSize);
    }
}

// Rebuilds the client copy, brings the number of GL buffers in line with the usage mode, uploads,
// and drops the cached vertex array objects. The size includes the head: 100 vertices of 24 bytes
// give 2400 + 32 = 2432.
void GLES2VBO::UpdateVertexData(const VertexBufferData& data)
{
    m_UsageHint = m_UsageMode == 1 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    int stride = InterleavedVertexSize(data);
    size_t newSize = size_t(stride) * size_t(data.vertexCount) + kHeadBytes;
    bool sizeChanged = newSize != m_ClientSize;
    m_Client.assign(newSize, 0);
    m_ClientSize = newSize;
    InterleaveVertices(data, m_Client.data() + kHeadBytes);
    m_Stride = uint32_t(stride);
    m_VertexCount = data.vertexCount;
    m_ChannelMask = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        if (data.channels[channel].data != nullptr)
            m_ChannelMask |= 1u << channel;
    m_EverWritten = true;

    if (m_Buffers[0] == 0)
    {
        GL().GenBuffers(BufferCount(), m_Buffers);
        // Fresh names have no storage yet, so even an unchanged size must go through BufferData.
        sizeChanged = true;
    }
    else if (m_UsageMode == 0)
    {
        // Leaving usage mode 1 drops the two extra buffers. DeleteBuffers ignores the name 0, so
        // one of the two may be unset.
        if (m_Buffers[1] != 0 || m_Buffers[2] != 0)
            GL().DeleteBuffers(2, &m_Buffers[1]);
        m_Buffers[1] = m_Buffers[2] = 0;
    }
    else if (m_Buffers[1] == 0 || m_Buffers[2] == 0)
    {
        GL().GenBuffers(2, &m_Buffers[1]);
        sizeChanged = true;
    }
    UploadAll(sizeChanged);
    m_CurrentBuffer = 0;
    GL().BindBuffer(GL_ARRAY_BUFFER, 0);
    ClearVertexArrayCaches();
}

// Keeps a private copy and uploads it. Null indices give an empty buffer, after which Draw rejects
// any request for one or more indices. Cached vertex array objects can stay, because each draw
// binds the element buffer again.
void GLES2VBO::UpdateIndexData(const IndexBufferData& data)
{
    size_t bytes = data.indices != nullptr ? size_t(data.count) * size_t(data.bytesPerIndex) : 0;
    const uint16_t* source = static_cast<const uint16_t*>(data.indices);
    m_Indices.assign(source, source + (bytes / 2));
    if (m_IndexBuffer == 0)
        GL().GenBuffers(1, &m_IndexBuffer);
    GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
    GL().BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(bytes), m_Indices.data(), GL_STATIC_DRAW);
    GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    CountUpload(false, bytes);
    m_IndexSize = bytes;
    m_IndexCount = data.count;
}

bool GLES2VBO::IsVertexBufferLost(uint32_t) const
{
    return !m_EverWritten || m_Buffers[m_CurrentBuffer] == 0;
}

// Common path of both draw calls. It picks a cached vertex array object if allowed, binds the
// element buffer, sets up the attributes unless the object already holds them, draws, and returns
// to object 0. With useElementBuffer false, indices is a client address; otherwise it is a byte
// offset.
void GLES2VBO::DrawInternal(const VertexChannelBindings& channels, const void* indices, uint32_t indexCount,
                            int topology, uint32_t triangleCount, uint32_t vertexCount, uint32_t missingChannels,
                            int cacheIndex, bool useElementBuffer)
{
    unsigned buffer = m_Buffers[m_CurrentBuffer];
    if (buffer == 0 || m_Stride == 0)
        return;
    const DeviceCaps& caps = GetDeviceCaps();
    bool useVAO = cacheIndex >= 0 && m_VAOUsable && caps.hasVertexArrayObjects &&
                  GL().GenVertexArraysOES != nullptr && !AnyTexGenFeeds() && IsDirectBinding(channels);
    uint32_t savedEnabled = s_EnabledAttributes;
    bool setUpArrays = true;
    uint32_t key = channels.GetSourceMap();
    if (useVAO)
    {
        // Each cacheIndex has its own map, keyed by the source mask. A hit skips the attribute
        // setup entirely, as the object remembers pointers and enabled arrays.
        auto found = m_VertexArrays[cacheIndex].find(key);
        if (found != m_VertexArrays[cacheIndex].end())
        {
            GL().BindVertexArrayOES(found->second);
            setUpArrays = false;
        }
        else
        {
            GL().BindVertexArrayOES(0);
            unsigned vao = 0;
            GL().GenVertexArraysOES(1, &vao);
            m_VertexArrays[cacheIndex][key] = vao;
            // A new object starts with every array disabled, so the mask must say the same, or
            // EnableAttribute would skip arrays it believes are already on.
            s_EnabledAttributes = 0;
            GL().BindVertexArrayOES(vao);
        }
    }
    NoteVertexColor(channels, missingChannels);
    // The element buffer binding belongs to the bound vertex array object, so this has to come
    // after the object is bound. Setting it on every draw also keeps cached objects right after
    // the index buffer was replaced.
    GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, useElementBuffer ? m_IndexBuffer : 0);
    if (setUpArrays)
    {
        GL().BindBuffer(GL_ARRAY_BUFFER, buffer);
        // The base is the head size used as an offset into the bound buffer, not an address.
        ChannelPointers pointers =
            RebaseChannels(m_ChannelMask, reinterpret_cast<const uint8_t*>(uintptr_t(kHeadBytes)), m_Stride);
        SetupVertexAttributesGLES20(channels, pointers, missingChannels);
    }
    BeforeDraw();
    int64_t start = NowTicks();
    GL().DrawElements(topology != 0 ? GL_TRIANGLE_STRIP : GL_TRIANGLES, GLsizei(indexCount), GL_UNSIGNED_SHORT,
                      indices);
    GLES_CHECK_AFTER_DRAW();
    int primitives = topology != 0 ? int(indexCount) - 2 : int(indexCount) / 3;
    AddDrawStatistics(int(triangleCount), int(vertexCount), primitives, NowTicks() - start);
    if (useVAO)
    {
        // Later code, such as DrawChunk with its client-memory arrays, expects object 0. The saved
        // mask describes that object, which this draw left untouched.
        GL().BindVertexArrayOES(0);
        s_EnabledAttributes = savedEnabled;
    }
}

void GLES2VBO::Draw(const VertexChannelBindings& channels, uint32_t firstIndexByte, uint32_t indexCount,
                    int topology, uint32_t triangleCount, uint32_t, uint32_t vertexCount, uint32_t missingChannels,
                    uint32_t)
{
    // The whole range must lie inside the index buffer. With 600 bytes, a start at byte 300 allows
    // 150 indices (300 + 300 = 600); 151 would need 602 and nothing is drawn. The sum uses size_t,
    // so the doubling is not done in 32 bits where size_t is wider.
    if (m_IndexBuffer == 0 || size_t(firstIndexByte) + size_t(indexCount) * 2 > m_IndexSize)
        return;
    DrawInternal(channels, reinterpret_cast<const void*>(uintptr_t(firstIndexByte)), indexCount, topology,
                 triangleCount, vertexCount, missingChannels, m_IndexBuffer != 0 ? 0 : 1, true);
}

void GLES2VBO::DrawWithIndices(const VertexChannelBindings& channels, const uint16_t* indices, uint32_t indexCount,
                               int topology, uint32_t triangleCount, uint32_t, uint32_t, uint32_t vertexCount,
                               uint32_t missingChannels, uint32_t)
{
    if (indices == nullptr)
        return;
    DrawInternal(channels, indices, indexCount, topology, triangleCount, vertexCount, missingChannels, 2, false);
}

// Moves to the next buffer, so the CPU does not write into the one drawn from last, and returns
// channel pointers just past the head. The pointers are valid until UnmapVertices, which must
// follow before the next draw.
bool GLES2VBO::MapVertices(ChannelPointers& out)
{
    m_CurrentBuffer = (m_CurrentBuffer + 1) % 3;
    if (m_Buffers[m_CurrentBuffer] == 0)
    {
        // A usage-mode-0 buffer has one GL buffer: it maps that one.
        m_CurrentBuffer = 0;
    }
    // Cached objects point at one particular buffer, and the current buffer now changes with each
    // map.
    m_VAOUsable = false;
    GL().BindBuffer(GL_ARRAY_BUFFER, m_Buffers[m_CurrentBuffer]);
    if (GetDeviceCaps().hasMapBuffer && GL().MapBufferOES != nullptr && m_Buffers[m_CurrentBuffer] != 0)
    {
        uint8_t* mapped = static_cast<uint8_t*>(GL().MapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES));
        if (mapped == nullptr)
        {
            GL().BindBuffer(GL_ARRAY_BUFFER, 0);
            return false;
        }
        out = RebaseChannels(m_ChannelMask, mapped + kHeadBytes, m_Stride);
        // An empty client copy is also the sign by which UnmapVertices knows that the GL buffer
        // itself was mapped.
        m_Client.clear();
        m_Client.shrink_to_fit();
    }
    else
    {
        if (m_Client.size() < m_ClientSize)
            m_Client.assign(m_ClientSize, 0);
        out = RebaseChannels(m_ChannelMask, m_Client.data() + kHeadBytes, m_Stride);
    }
    m_Mapped = true;
    return true;
}

// Finishes whichever path MapVertices took: an empty client copy means the GL mapping is released,
// a filled one is uploaded to the current buffer in full, head included.
void GLES2VBO::UnmapVertices()
{
    m_Mapped = false;
    unsigned buffer = m_Buffers[m_CurrentBuffer];
    if (buffer != 0)
    {
        GL().BindBuffer(GL_ARRAY_BUFFER, buffer);
        if (m_Client.empty() && GL().UnmapBufferOES != nullptr)
            GL().UnmapBufferOES(GL_ARRAY_BUFFER);
        else if (!m_Client.empty())
            GL().BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(m_ClientSize), m_Client.data());
    }
    GL().BindBuffer(GL_ARRAY_BUFFER, 0);
}

// For use after the context was lost. The old names are zeroed rather than deleted, because in the
// new context they could belong to other objects. Data comes back from the client copies, and all
// buffers get the same content, so starting again at buffer 0 is fine.
void GLES2VBO::Recreate()
{
    for (unsigned& name : m_Buffers)
        name = 0;
    m_IndexBuffer = 0;
    for (auto& cache : m_VertexArrays)
        cache.clear(); // their names died with the context
    if (m_Stride > 0 && m_ClientSize > 0)
    {
        GL().GenBuffers(BufferCount(), m_Buffers);
        if (m_Client.size() < m_ClientSize)
            m_Client.assign(m_ClientSize, 0); // mapped before the loss: undefined until the next map
        UploadAll(true);
        GL().BindBuffer(GL_ARRAY_BUFFER, 0);
    }
    if (m_IndexSize > 0)
    {
        GL().GenBuffers(1, &m_IndexBuffer);
        GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
        GL().BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m_IndexSize), m_Indices.data(), GL_STATIC_DRAW);
        GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        CountUpload(false, m_IndexSize);
    }
    m_CurrentBuffer = 0;
}

// Frees the GL objects but keeps the client copies and sizes, so Recreate can build the buffers
// again. The vertex array objects go first, as they refer to the buffers. Zeroed names make a
// second call harmless.
void GLES2VBO::ReleaseBuffers()
{
    if (GL().DeleteBuffers == nullptr)
        return;
    ClearVertexArrayCaches();
    for (unsigned& name : m_Buffers)
    {
        if (name != 0)
            GL().DeleteBuffers(1, &name);
        name = 0;
    }
    if (m_IndexBuffer != 0)
        GL().DeleteBuffers(1, &m_IndexBuffer);
    m_IndexBuffer = 0;
    GL().BindBuffer(GL_ARRAY_BUFFER, 0);
    GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// ---------------------------------------------------------------------------
// DynamicGLES2VBO

DynamicGLES2VBO::DynamicGLES2VBO()
{
    Grow(m_Vertices, m_VertexCapacity, 8096);
    Grow(m_Indices, m_IndexCapacity, 4096);
}

DynamicGLES2VBO::~DynamicGLES2VBO()
{
    if (m_Vertices != nullptr)
        FreeWithLabel(m_Vertices, kMemVertexData);
    if (m_Indices != nullptr)
        FreeWithLabel(m_Indices, kMemVertexData);
    if (m_QuadBuffer != 0 && GL().DeleteBuffers != nullptr)
        GL().DeleteBuffers(1, &m_QuadBuffer);
}

// Allocates before freeing, so on failure the old array and its capacity stay usable. Contents are
// not carried over, and pointers handed out earlier die when the array is replaced. A need of 0
// always succeeds.
bool DynamicGLES2VBO::Grow(uint8_t*& array, size_t& capacity, size_t needed)
{
    if (needed <= capacity)
        return true;
    void* fresh = MallocAlignedWithLabel(needed, 32, kMemVertexData, kAllocateOptionReturnNullIfOutOfMemory,
                                         __FILE__, __LINE__);
    if (fresh == nullptr)
        return false;
    if (array != nullptr)
        FreeWithLabel(array, kMemVertexData);
    array = static_cast<uint8_t*>(fresh);
    capacity = needed;
    return true;
}

// Lends out the two client arrays, grown as needed; the caller writes vertices interleaved in
// channel order with the stride computed here. The same arrays serve every chunk, so the next call
// reuses the memory of the last one.
bool DynamicGLES2VBO::GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode,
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
    uint64_t needed = ChunkVertexBytes(stride, maxVertices);
    bool indexed = maxIndices != 0 && (renderMode == kDrawIndexedTriangles || renderMode == kDrawIndexedTriangleStrip);
    // Two bytes per index, rounded up to 1024: 1500 indices need 3000 bytes and get 3072. Modes
    // without indices ask for 0, which leaves the array as it is. The 64-bit arithmetic keeps
    // large requests from wrapping before the limit check.
    uint64_t indexNeeded = indexed ? (uint64_t(maxIndices) * 2 + 1023) & ~uint64_t(1023) : 0;
    const uint64_t kLimit = uint64_t(1) << 31;
    if (needed > kLimit || indexNeeded > kLimit || !Grow(m_Vertices, m_VertexCapacity, size_t(needed)) ||
        !Grow(m_Indices, m_IndexCapacity, size_t(indexNeeded)))
    {
        ErrorString("Dynamic vertex buffer: chunk too large for memory");
        m_LendedChunk = false;
        return false;
    }
    if (outVertices != nullptr)
        *outVertices = m_Vertices;
    if (outIndices != nullptr)
        *outIndices = m_Indices;
    return true;
}

// Records how much was really written. An empty chunk, or an indexed one without indices, clears
// the channel mask, which DrawChunk takes as nothing to draw.
void DynamicGLES2VBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    m_LendedChunk = false;
    m_LastChunkVertices = actualVertices;
    m_LastChunkIndices = actualIndices;
    bool indexed = m_RenderMode == kDrawIndexedTriangles || m_RenderMode == kDrawIndexedTriangleStrip;
    if (actualVertices == 0 || (indexed && actualIndices == 0))
        m_LastChunkShaderChannelMask = 0;
}

// Draws the last released chunk from client memory and does not consume it, so the same chunk can
// be drawn again with other bindings.
void DynamicGLES2VBO::DrawChunk(const VertexChannelBindings& channels, int triangleCount)
{
    if (m_LastChunkShaderChannelMask == 0)
        return;
    uint32_t vertexCount = m_LastChunkVertices;
    const void* indices = m_Indices;
    unsigned elementBuffer = 0;
    if (m_RenderMode == kDrawQuads)
    {
        if (vertexCount > kMaxQuadVertices)
        {
            ErrorString("Dynamic vertex buffer: a quad chunk holds at most 65520 vertices; the rest is not drawn");
            vertexCount = kMaxQuadVertices;
        }
        if (m_QuadTable.empty())
        {
            // The table is built once and outlives a context loss; only the GL buffer made from it
            // has to be created again.
            BuildQuadIndicesGLES20(m_QuadTable, kQuadCount);
        }
        if (m_QuadBuffer == 0)
        {
            GL().GenBuffers(1, &m_QuadBuffer);
            GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_QuadBuffer);
            GL().BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m_QuadTable.size() * 2), m_QuadTable.data(),
                            GL_STATIC_DRAW);
        }
        elementBuffer = m_QuadBuffer;
        // With the quad buffer bound, null means offset 0 in it. In the other modes element buffer
        // 0 is bound and indices stays a client address.
        indices = nullptr;
    }
    // With no array buffer bound, GL takes the attribute pointers as client addresses; a buffer
    // left bound would turn them into offsets.
    GL().BindBuffer(GL_ARRAY_BUFFER, 0);
    GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, elementBuffer);
    if (GfxDeviceGLES20* device = GetGLES20DevicePtr())
        device->SetHasVertexColor((m_LastChunkShaderChannelMask & 0x04) != 0);
    BeforeDraw();
    ChannelPointers pointers = RebaseChannels(m_LastChunkShaderChannelMask, m_Vertices, m_LastChunkStride);
    // Sources the binding wants but the chunk does not hold are passed as missing, so their
    // attributes are switched off.
    SetupVertexAttributesGLES20(channels, pointers, channels.GetSourceMap() & ~m_LastChunkShaderChannelMask);
    int64_t start = NowTicks();
    int primitives = 0;
    switch (m_RenderMode)
    {
    case kDrawIndexedTriangles:
        GL().DrawElements(GL_TRIANGLES, GLsizei(m_LastChunkIndices), GL_UNSIGNED_SHORT, indices);
        primitives = int(m_LastChunkIndices) / 3;
        break;
    case kDrawTriangleStrip:
        GL().DrawArrays(GL_TRIANGLE_STRIP, 0, GLsizei(vertexCount));
        primitives = int(vertexCount) - 2;
        break;
    case kDrawQuads:
        // Four vertices make six indices: 8 vertices give 8 / 2 * 3 = 12, and the maximum of 65520
        // gives 98280, exactly the 16380 * 6 entries of the table.
        GL().DrawElements(GL_TRIANGLES, GLsizei((vertexCount / 2) * 3), GL_UNSIGNED_SHORT, nullptr);
        primitives = int(vertexCount / 2);
        break;
    case kDrawIndexedTriangleStrip:
        GL().DrawElements(GL_TRIANGLE_STRIP, GLsizei(m_LastChunkIndices), GL_UNSIGNED_SHORT, indices);
        primitives = int(m_LastChunkIndices) - 2;
        break;
    default:
        break;
    }
    GLES_CHECK_AFTER_DRAW();
    (void)primitives;
    AddDrawStatistics(triangleCount, int(vertexCount), triangleCount, NowTicks() - start);
    GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// Forgets the quad buffer name, which died with the context; the next quad draw makes a new one.
// The client arrays are not affected.
void DynamicGLES2VBO::Recreate()
{
    m_QuadBuffer = 0;
}

// Hands out the same arrays that chunks use, so writing to the scratch, or growing it, replaces
// the contents of a chunk that has not been drawn yet.
void* DynamicGLES2VBO::GetDynamicScratch(unsigned target, size_t bytes)
{
    if (target == GL_ARRAY_BUFFER)
        return Grow(m_Vertices, m_VertexCapacity, bytes) ? m_Vertices : nullptr;
    if (target == GL_ELEMENT_ARRAY_BUFFER)
        return Grow(m_Indices, m_IndexCapacity, bytes) ? m_Indices : nullptr;
    return nullptr;
}
