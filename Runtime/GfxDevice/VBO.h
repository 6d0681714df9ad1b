// The two kinds of geometry buffer behind the device, as far as the device
// itself and the sub-mesh drawing use them: VBO, one mesh's vertex and index
// buffer (an element of the device's list of live buffers, so the device
// reaches every one after a lost context), and DynamicVBO, the device's one
// streaming buffer. The GLES back ends implement both.
//
// VertexChannelBindings says which source channel (0 position, 1 normal,
// 2 colour, 3 first UV, 4 second UV, 5 tangent) feeds each shader input of a
// pass (targets 1 Vertex, 2 Color, 3 Normal, 4 TexCoord, 5..12
// TexCoord0..TexCoord7). Main thread only.
#pragma once

#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>

enum
{
    kShaderChannelCount = 6,
    kVertexTargetCount = 13, // target slots 1..12 are used
};

struct VertexChannelBindings
{
    // Source channel of each target slot, -1 where nothing feeds it.
    int8_t sourceForTarget[kVertexTargetCount];

    VertexChannelBindings()
    {
        for (int8_t& source : sourceForTarget)
            source = -1;
    }
    void Bind(int target, int source) { sourceForTarget[target] = int8_t(source); }
    // Bit n for every source channel n some target reads.
    uint32_t GetSourceMap() const
    {
        uint32_t map = 0;
        for (int8_t source : sourceForTarget)
        {
            if (source >= 0)
                map |= 1u << source;
        }
        return map;
    }
};

enum
{
    kMaxVertexStreams = 4,
};

// One vertex stream of a vertex data block: the channels it holds (in
// channel order, each right after the previous one), where its first vertex
// starts, the bytes per vertex and the alignment of its start.
struct StreamInfo
{
    uint32_t channelMask = 0;
    uint32_t offset = 0;
    uint32_t stride = 0;
    uint32_t align = 16;

    // The stream of the channels of mask, at offset 0.
    void Reset(uint32_t mask, uint32_t alignment);
    bool operator==(const StreamInfo& other) const
    {
        return channelMask == other.channelMask && offset == other.offset && stride == other.stride &&
               align == other.align;
    }
};

enum VertexChannelFormat
{
    kChannelFormatFloat = 0,
    kChannelFormatColor = 7,
};

// What a buffer's vertex-data update is given: per channel a pointer into the
// mesh's data block (null when absent) and a stride, the streams, a format
// per channel and the vertex count.
struct VertexBufferData
{
    struct Channel
    {
        void* data = nullptr;
        uint32_t stride = 0;
        int format = kChannelFormatFloat;
    };
    Channel channels[kShaderChannelCount];
    StreamInfo streams[kMaxVertexStreams];
    uint32_t vertexSize = 0;
    uint32_t vertexCount = 0;
};

// Empties the record's four streams (no channels, offset 0, stride 0,
// alignment 16) before it is filled.
inline void ResetVertexStreams(VertexBufferData& record)
{
    for (StreamInfo& stream : record.streams)
        stream = StreamInfo();
}

// What a buffer's index-data update is given: 16-bit indices.
struct IndexBufferData
{
    const void* indices = nullptr;
    uint32_t bytesPerIndex = 2;
    uint32_t count = 0;
};

// Where each source channel lives for one draw or one mapping: base (a
// client pointer or a buffer offset) plus the channel's offset; null where
// absent.
struct ChannelPointers
{
    const uint8_t* channel[kShaderChannelCount] = {};
    uint32_t stride = 0;
};

class VBO
{
public:
    // Usage modes: static (written once, or seldom), or streamed (rewritten
    // every frame through MapVertices).
    enum
    {
        kUsageStatic = 0,
        kUsageStreamed = 1,
    };

    VBO() : m_ListNode(this) {}
    virtual ~VBO() = default;
    VBO(const VBO&) = delete;
    VBO& operator=(const VBO&) = delete;

    // Draws indexCount 16-bit indices from firstIndexByte of the index data;
    // topology non-zero: a triangle strip, zero: a triangle list. The
    // triangle and vertex counts feed the statistics; missingChannels are
    // the source channels the bindings ask for and the mesh lacks.
    virtual void Draw(const VertexChannelBindings& channels, uint32_t firstIndexByte, uint32_t indexCount,
                      int topology, uint32_t triangleCount, uint32_t firstVertex, uint32_t vertexCount,
                      uint32_t missingChannels, uint32_t channelMask) = 0;
    // Draws indexCount caller-owned 16-bit indices; the vertex range
    // (begin, end) and channel mask are not used by the GLES buffers, the
    // triangle and vertex counts feed the statistics. Base: an error, nothing
    // drawn (for buffers that cannot draw outside indices).
    virtual void DrawWithIndices(const VertexChannelBindings& channels, const uint16_t* indices,
                                 uint32_t indexCount, int topology, uint32_t triangleCount, uint32_t rangeBegin,
                                 uint32_t rangeEnd, uint32_t vertexCount, uint32_t missingChannels,
                                 uint32_t channelMask);
    // Makes the GL objects again after the context was lost. Base: nothing.
    virtual void Recreate() {}
    // Writes the vertex channels of the record into the buffer.
    virtual void UpdateVertexData(const VertexBufferData& data) = 0;
    // Writes the indices of the record into the buffer.
    virtual void UpdateIndexData(const IndexBufferData& data) = 0;
    // True when the vertex data must be written again for the channels of
    // mask: never written, or lost with the GL context.
    virtual bool IsVertexBufferLost(uint32_t channelMask) const = 0;

    // Hands out where the interleaved vertices of the last UpdateVertexData
    // go (the same layout), to be written until UnmapVertices; a streamed
    // buffer moves to the next of its GL buffers first. False when nothing
    // can be mapped (base: never).
    virtual bool MapVertices(ChannelPointers& out)
    {
        out = ChannelPointers();
        return false;
    }
    virtual void UnmapVertices() { m_Mapped = false; }
    virtual bool IsMapped() const { return m_Mapped; }
    // Before the first UpdateVertexData.
    virtual void SetUsageMode(int mode) { m_UsageMode = mode; }
    int GetUsageMode() const { return m_UsageMode; }
    // Marks a buffer its owner streams into; the back ends do not read it.
    virtual void MarkStreamed() { m_Streamed = true; }
    bool IsStreamed() const { return m_Streamed; }
    // Bytes of vertex and index data the buffer keeps (base: 0).
    virtual int GetMemorySize() const { return 0; }
    // Deletes the GL buffers and what the buffer keeps of its data (base:
    // nothing).
    virtual void ReleaseBuffers() {}

    ListNode<VBO>& GetListNode() { return m_ListNode; }

protected:
    int m_UsageMode = kUsageStatic;
    bool m_Mapped = false;
    bool m_Streamed = false;

private:
    ListNode<VBO> m_ListNode;
};

// Render modes of a chunk.
enum DynamicVBORenderMode
{
    kDrawIndexedTriangles = 0,
    kDrawTriangleStrip = 1,
    kDrawQuads = 2,
    kDrawIndexedTriangleStrip = 3,
};

// Calling order: GetChunk, write at most the maximum vertices (interleaved
// in channel order) and indices, ReleaseChunk with the counts written, then
// DrawChunk any number of times until the next GetChunk.
class DynamicVBO
{
public:
    virtual ~DynamicVBO() = default;

    virtual bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode,
                          void** outVertices, void** outIndices) = 0;
    virtual void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) = 0;
    virtual void DrawChunk(const VertexChannelBindings& channels, int triangleCount) = 0;
    // Makes the GL objects again after the context was lost. Base: nothing.
    virtual void Recreate() {}

protected:
    uint32_t m_LastChunkShaderChannelMask = 0;
    uint32_t m_LastChunkStride = 0;
    uint32_t m_LastChunkVertices = 0;
    uint32_t m_LastChunkIndices = 0;
    bool m_LendedChunk = false;
};

// Byte size of one source channel: 12, 12, 4, 8, 8, 16.
inline int GetChannelByteSize(int channel)
{
    static const int kSizes[kShaderChannelCount] = {12, 12, 4, 8, 8, 16};
    return channel >= 0 && channel < kShaderChannelCount ? kSizes[channel] : 0;
}

inline void StreamInfo::Reset(uint32_t mask, uint32_t alignment)
{
    channelMask = mask;
    offset = 0;
    stride = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        if (mask & (1u << channel))
            stride += uint32_t(GetChannelByteSize(channel));
    align = alignment;
}
