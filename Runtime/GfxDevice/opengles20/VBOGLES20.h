// The OpenGL ES 2.0 vertex buffers: GLES2VBO, one mesh's interleaved
// vertices and 16-bit indices in GL buffer objects, and DynamicGLES2VBO,
// the device's streaming buffer, whose chunks stay in client memory (the
// device always asks for client memory on ES 2.0).
//
// Vertices are interleaved in channel order (position, normal, colour, UV0,
// UV1, tangent; each only when present). A GLES2VBO's client copy starts
// with a 32-byte head, so the channel offsets start at 32. Attributes: 0
// position, 1 colour (normalised bytes), 2 normal, 3 + u texture coordinates
// of unit u. Enabled attributes are cached process-wide, so arrays are only
// switched on change; bindings whose sources are the plain channels are kept
// in vertex array objects per (buffer, source mask) where the context has
// them. Main thread only.
#pragma once

#include "Runtime/GfxDevice/VBO.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

// Interleaves every vertex of data into destination (channels in order,
// each read with its own stride, or tightly packed for stride 0) and
// returns the interleaved vertex size.
int InterleaveVertices(const VertexBufferData& data, uint8_t* destination);
// The interleaved vertex size of the channels data holds.
int InterleavedVertexSize(const VertexBufferData& data);

// Channel pointers of an interleaved layout of the channels in mask at base:
// position at base, every following present channel after the previous.
ChannelPointers RebaseChannels(uint32_t channelMask, const uint8_t* base, uint32_t stride);

// Enables and points the attributes the binding feeds (inputs whose source
// channel is missing are left out), disables the others that are enabled,
// and feeds texture-coordinate generation from positions and normals.
void SetupVertexAttributesGLES20(const VertexChannelBindings& bindings, const ChannelPointers& pointers,
                                 uint32_t missingChannels);
// Unbinds any vertex array object and disables every attribute the device
// uses (0-2 and 3 + u below the attribute limit); the cache becomes empty.
void ResetVertexAttributesGLES20();
// The process-wide mask of enabled attributes (bit n: attribute n).
uint32_t GetEnabledVertexAttributesGLES20();
// Fills indices with two triangles per quad (v+1, v+2, v; v+2, v+3, v for the
// quad starting at vertex v), quadCount quads in all.
void BuildQuadIndicesGLES20(std::vector<uint16_t>& indices, int quadCount);

// The draw and upload statistics of the current device.
void AddDrawStatistics(int triangles, int vertices, int primitives, int64_t drawTicks);

class GLES2VBO : public VBO
{
public:
    GLES2VBO();
    ~GLES2VBO() override;

    void Draw(const VertexChannelBindings& channels, uint32_t firstIndexByte, uint32_t indexCount, int topology,
              uint32_t triangleCount, uint32_t firstVertex, uint32_t vertexCount, uint32_t missingChannels,
              uint32_t channelMask) override;
    // Draws caller-owned indices from client memory.
    void DrawWithIndices(const VertexChannelBindings& channels, const uint16_t* indices, uint32_t indexCount,
                         int topology, uint32_t triangleCount, uint32_t rangeBegin, uint32_t rangeEnd,
                         uint32_t vertexCount, uint32_t missingChannels, uint32_t channelMask) override;
    void Recreate() override;
    void UpdateVertexData(const VertexBufferData& data) override;
    void UpdateIndexData(const IndexBufferData& data) override;
    bool IsVertexBufferLost(uint32_t channelMask) const override;

    // Usage mode 1 keeps three GL buffers (GL_DYNAMIC_DRAW); each map moves
    // to the next of them, which turns the vertex array objects off for
    // good. With GL_OES_mapbuffer the GL buffer itself is mapped (the
    // client copy is dropped), else the client copy, uploaded at the unmap;
    // false when the GL mapping fails.
    bool MapVertices(ChannelPointers& out) override;
    void UnmapVertices() override;
    // The client copy with its 32-byte head, and the indices.
    int GetMemorySize() const override { return int(m_ClientSize + m_IndexSize); }
    void ReleaseBuffers() override;

    unsigned GetCurrentBuffer() const { return m_Buffers[m_CurrentBuffer]; }
    int GetCurrentBufferIndex() const { return m_CurrentBuffer; }
    unsigned GetIndexBuffer() const { return m_IndexBuffer; }
    bool VertexArraysUsable() const { return m_VAOUsable; }

    enum
    {
        kHeadBytes = 32,
    };

private:
    void DrawInternal(const VertexChannelBindings& channels, const void* indices, uint32_t indexCount,
                      int topology, uint32_t triangleCount, uint32_t vertexCount, uint32_t missingChannels,
                      int cacheIndex, bool useElementBuffer);
    void ClearVertexArrayCaches();
    void UploadAll(bool sizeChanged);
    int BufferCount() const { return m_UsageMode == 1 ? 3 : 1; }

    uint32_t m_ChannelMask = 0;
    uint32_t m_Stride = 0;
    uint32_t m_VertexCount = 0;
    bool m_EverWritten = false;
    unsigned m_Buffers[3] = {0, 0, 0};
    int m_CurrentBuffer = 0;
    unsigned m_IndexBuffer = 0;
    unsigned m_UsageHint;
    std::vector<uint8_t> m_Client; // head + interleaved vertices
    size_t m_ClientSize = 0;       // including the head
    size_t m_IndexSize = 0;
    uint32_t m_IndexCount = 0;
    // A private copy of the indices, so Recreate can upload them again.
    std::vector<uint16_t> m_Indices;
    std::map<uint32_t, unsigned> m_VertexArrays[3];
    bool m_VAOUsable = true;
};

class DynamicGLES2VBO : public DynamicVBO
{
public:
    DynamicGLES2VBO();
    ~DynamicGLES2VBO() override;

    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode,
                  void** outVertices, void** outIndices) override;
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const VertexChannelBindings& channels, int triangleCount) override;
    void Recreate() override;

    // The client vertex array (GL_ARRAY_BUFFER) or index array
    // (GL_ELEMENT_ARRAY_BUFFER) grown to at least bytes (old contents
    // dropped); null for another target or when memory is short.
    void* GetDynamicScratch(unsigned target, size_t bytes);
    // The GL buffer to bind for the scratch data: 0, client memory.
    unsigned CommitDynamicScratch() { return 0; }

    // The bytes a chunk's vertex array needs: stride x (maxVertices, or 8
    // when 0), rounded up to a multiple of 1024.
    static uint64_t ChunkVertexBytes(uint32_t stride, uint32_t maxVertices)
    {
        return (uint64_t(stride) * (maxVertices != 0 ? maxVertices : 8) + 1023) & ~uint64_t(1023);
    }
    size_t GetVertexCapacity() const { return m_VertexCapacity; }
    size_t GetIndexCapacity() const { return m_IndexCapacity; }
    unsigned GetQuadElementBuffer() const { return m_QuadBuffer; }

    enum
    {
        kQuadCount = 16380,
        kMaxQuadVertices = kQuadCount * 4, // 65,520
    };

private:
    static bool Grow(uint8_t*& array, size_t& capacity, size_t needed);

    uint8_t* m_Vertices = nullptr;
    size_t m_VertexCapacity = 0;
    uint8_t* m_Indices = nullptr;
    size_t m_IndexCapacity = 0;
    int m_RenderMode = 0;
    std::vector<uint16_t> m_QuadTable;
    unsigned m_QuadBuffer = 0;
};
