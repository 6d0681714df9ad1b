// The OpenGL ES 1.1 vertex buffers: GLESVBO, one mesh's interleaved
// vertices (a client copy kept for the buffer's life, uploaded to a GL
// array buffer with GL_STATIC_DRAW) and its 16-bit indices (in client
// memory: ES 1.1 draws them from there), and DynamicGLESVBO, the device's
// streaming buffer, all in client memory.
//
// Arrays are fed through glVertexPointer, glColorPointer, glNormalPointer
// and per unit glClientActiveTexture + glTexCoordPointer; the enabled
// arrays are cached process-wide (bit 0 position, 1 colour, 2 normal, 3 + u
// texture coordinates of unit u), so they are switched only on change.
// Units that generate texture coordinates from positions or normals are fed
// those channels as three-float coordinates. Main thread only.
#pragma once

#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

// Enables and points the arrays the binding feeds (inputs whose source
// channel is missing or not among the present channels are left out),
// disables the others that are enabled, then feeds texture-coordinate
// generation. The pointers may be offsets into a bound GL buffer (the first
// channel then sits at offset 0, a null pointer).
void SetupVertexArraysGLES(const VertexChannelBindings& bindings, const ChannelPointers& pointers,
                           uint32_t missingChannels, uint32_t presentChannels);
// Unbinds any vertex array object and disables every array; the cache
// becomes empty.
void ResetVertexArraysGLES();
uint32_t GetEnabledVertexArraysGLES();

class GLESVBO : public VBO
{
public:
    GLESVBO() = default;
    ~GLESVBO() override;

    void Draw(const VertexChannelBindings& channels, uint32_t firstIndexByte, uint32_t indexCount,
              int topology, uint32_t triangleCount, uint32_t firstVertex, uint32_t vertexCount,
              uint32_t missingChannels, uint32_t channelMask) override;
    void DrawWithIndices(const VertexChannelBindings& channels, const uint16_t* indices, uint32_t indexCount,
                         int topology, uint32_t triangleCount, uint32_t rangeBegin, uint32_t rangeEnd,
                         uint32_t vertexCount, uint32_t missingChannels, uint32_t channelMask) override;
    void Recreate() override;
    void UpdateVertexData(const VertexBufferData& data) override;
    void UpdateIndexData(const IndexBufferData& data) override;
    bool IsVertexBufferLost(uint32_t channelMask) const override;

    // Usage mode 1 keeps the vertices in client memory (no GL buffer): a map
    // hands out the client copy itself. Otherwise the client copy is
    // uploaded again at the unmap.
    bool MapVertices(ChannelPointers& out) override;
    void UnmapVertices() override;
    // True when there is no GL buffer and the usage mode is not 1.
    bool NeedsReupload() const { return m_Buffer == 0 && m_UsageMode != 1; }
    int GetMemorySize() const override { return int(m_Client.size()); }
    void ReleaseBuffers() override;
    unsigned GetBufferName() const { return m_Buffer; }

private:
    void DrawInternal(const VertexChannelBindings& channels, const uint16_t* indices, uint32_t indexCount,
                      int topology, uint32_t triangleCount, uint32_t vertexCount, uint32_t missingChannels);
    void ClearVertexArrayCache();
    void Upload();

    uint32_t m_ChannelMask = 0;
    uint32_t m_Stride = 0;
    uint32_t m_VertexCount = 0;
    bool m_EverWritten = false;
    unsigned m_Buffer = 0;
    std::vector<uint8_t> m_Client;
    // A private copy of the indices: the caller's record need not outlive
    // the update.
    std::vector<uint16_t> m_Indices;
    bool m_HasIndices = false;
    std::map<uint32_t, unsigned> m_VertexArrays;
};

class DynamicGLESVBO : public DynamicVBO
{
public:
    DynamicGLESVBO();
    ~DynamicGLESVBO() override;

    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode,
                  void** outVertices, void** outIndices) override;
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const VertexChannelBindings& channels, int triangleCount) override;

    // The bytes a chunk's vertex array needs: stride x (maxVertices, or 8
    // when 0), plus 4 when that is not a multiple of 8.
    static uint64_t ChunkVertexBytes(uint32_t stride, uint32_t maxVertices)
    {
        uint64_t needed = uint64_t(stride) * (maxVertices != 0 ? maxVertices : 8);
        return needed % 8 != 0 ? needed + 4 : needed;
    }
    size_t GetVertexCapacity() const { return m_VertexCapacity; }
    size_t GetIndexCapacity() const { return m_IndexCapacity; }

    enum
    {
        kInitialVertexBytes = 0x8000,
        kInitialIndexBytes = 8096,
        kQuadCount = 16380,
        kMaxQuadVertices = kQuadCount * 4, // 65,520
    };

private:
    uint8_t* m_Vertices = nullptr;
    size_t m_VertexCapacity = 0;
    uint8_t* m_Indices = nullptr;
    size_t m_IndexCapacity = 0;
    int m_RenderMode = 0;
    std::vector<uint16_t> m_QuadTable;
};
