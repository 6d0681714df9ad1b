// The vertex store of a mesh: one data block holding up to six channels
// (position, normal, colour, first and second texture coordinate, tangent)
// in up to four streams, and the small header that describes the layout.
//
// Inside a stream the channels of its mask follow each other in channel
// order; streams follow each other in index order, each starting at a
// multiple of its alignment. The block is allocated under the vertex-data
// label with 16 bytes more than the data size, 32-byte aligned.
//
// Nothing here reports errors: callers check counts before resizing, and a
// mesh checks what it read (see Mesh).
#pragma once

#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFlags.h"

#include <cstdint>
#include <type_traits>

class BinaryReadTransfer;
class Matrix4x4f;

// A stream header serializes its four fields as UInt32.
template <>
struct SerializeTraits<StreamInfo>
{
    static const char* GetTypeString() { return "StreamInfo"; }
    static constexpr bool kIsBasic = false;
    static constexpr bool kIsPlainMemory = true;
    static constexpr bool kMayHoldReferences = false;
    static constexpr bool kIsCompactValue = false;
    static constexpr unsigned kMinimumSize = sizeof(StreamInfo);
    template <class TransferFunction>
    static void Transfer(StreamInfo& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.channelMask, "channelMask");
        transfer.Transfer(data.offset, "offset");
        transfer.Transfer(data.stride, "stride");
        transfer.Transfer(data.align, "align");
    }
};

enum VertexChannel
{
    kChannelVertex = 0,
    kChannelNormal = 1,
    kChannelColor = 2,
    kChannelTexCoord0 = 3,
    kChannelTexCoord1 = 4,
    kChannelTangent = 5,
};

enum
{
    kChannelMaskVertex = 1 << kChannelVertex,
    kChannelMaskNormal = 1 << kChannelNormal,
    kChannelMaskColor = 1 << kChannelColor,
    kChannelMaskTexCoord0 = 1 << kChannelTexCoord0,
    kChannelMaskTexCoord1 = 1 << kChannelTexCoord1,
    kChannelMaskTangent = 1 << kChannelTangent,
    kChannelMaskAll = 63,
};

// Where a channel's element of vertex 0 lies in the block (-1: absent) and
// the bytes from one vertex's element to the next.
struct ChannelInfo
{
    int32_t offset = -1;
    uint32_t stride = 0;
    bool IsValid() const { return offset >= 0; }
};

typedef StreamInfo VertexStreamsLayout[kMaxVertexStreams];

// Stream 0 holds all six channels; streams 1 to 3 are empty; alignment 16.
const StreamInfo* DefaultVertexStreams();

// A pointer to one vertex's element of a channel and the channel's stride;
// null when the channel is absent.
template <class T>
class StrideIterator
{
public:
    StrideIterator() = default;
    StrideIterator(void* data, uint32_t stride) : m_Data(static_cast<uint8_t*>(data)), m_Stride(stride) {}
    template <class U = T, class = std::enable_if_t<!std::is_void_v<U>>>
    U& operator*() const
    {
        return *reinterpret_cast<U*>(m_Data);
    }
    T* operator->() const { return reinterpret_cast<T*>(m_Data); }
    template <class U = T, class = std::enable_if_t<!std::is_void_v<U>>>
    U& operator[](uint32_t i) const
    {
        return *reinterpret_cast<U*>(m_Data + size_t(i) * m_Stride);
    }
    StrideIterator& operator++()
    {
        m_Data += m_Stride;
        return *this;
    }
    bool operator==(const StrideIterator& other) const { return m_Data == other.m_Data; }
    bool operator!=(const StrideIterator& other) const { return m_Data != other.m_Data; }
    bool IsNull() const { return m_Data == nullptr; }
    void* GetPointer() const { return m_Data; }
    uint32_t GetStride() const { return m_Stride; }

private:
    uint8_t* m_Data = nullptr;
    uint32_t m_Stride = 0;
};

class VertexData
{
public:
    VertexData();
    ~VertexData();
    VertexData(const VertexData&) = delete;
    VertexData& operator=(const VertexData&) = delete;

    static const char* GetTypeString() { return "VertexData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Recomputes the streams for the channels of mask and count vertices
    // from layout (null: the default layout); returns the data size, the end
    // of the last non-empty stream, not rounded up.
    uint32_t UpdateStreams(const StreamInfo* layout, uint32_t mask, uint32_t count);
    // The channel table of mask over the current streams; a channel listed
    // in two streams takes the later stream's place.
    void UpdateChannels(uint32_t mask, ChannelInfo* outChannels) const;
    // New count and channel set; kept channels keep their values for the
    // vertices that stay, new ones are left unset.
    void Resize(uint32_t count, uint32_t mask, const StreamInfo* layout = nullptr);
    void Swap(VertexData& other);

    // Copies the channels of mask for count vertices between two blocks.
    static void CopyChannels(const uint8_t* source, const ChannelInfo* sourceChannels, uint8_t* destination,
                             const ChannelInfo* destinationChannels, uint32_t mask, uint32_t count);

    StrideIterator<void> GetChannelIterator(int channel) const;
    StrideIterator<void> GetChannelEnd(int channel) const;
    StrideIterator<Vector3f> MakeVertexIterator() const { return Typed<Vector3f>(kChannelVertex); }
    StrideIterator<Vector3f> MakeNormalIterator() const { return Typed<Vector3f>(kChannelNormal); }
    StrideIterator<ColorRGBA> MakeColorIterator() const { return Typed<ColorRGBA>(kChannelColor); }
    StrideIterator<Vector2f> MakeUVIterator(int set) const
    {
        return Typed<Vector2f>(set == 0 ? kChannelTexCoord0 : kChannelTexCoord1);
    }
    StrideIterator<Vector4f> MakeTangentIterator() const { return Typed<Vector4f>(kChannelTangent); }

    uint32_t GetChannelMask() const { return m_CurrentChannels; }
    bool HasChannel(int channel) const { return (m_CurrentChannels >> channel) & 1u; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetDataSize() const { return m_DataSize; }
    uint32_t GetVertexSize() const { return m_VertexSize; }
    const StreamInfo& GetStream(int index) const { return m_Streams[index]; }
    const StreamInfo* GetStreams() const { return m_Streams; }
    const ChannelInfo& GetChannel(int channel) const { return m_Channels[channel]; }
    const ChannelInfo* GetChannels() const { return m_Channels; }
    uint8_t* GetDataPtr() const { return m_Data; }
    // Read data is checked with these: whether every non-empty stream's
    // alignment is a power of two; the furthest end of the non-empty streams
    // (offset + stride x count, in 64 bits); whether every present channel's
    // elements lie inside the data size.
    bool HasPowerOfTwoAlignments() const;
    uint64_t ComputeStreamsEnd() const;
    bool ChannelsLieInside() const;

private:
    template <class T>
    StrideIterator<T> Typed(int channel) const
    {
        StrideIterator<void> it = GetChannelIterator(channel);
        return StrideIterator<T>(it.GetPointer(), it.GetStride());
    }
    static uint8_t* AllocateBlock(uint32_t dataSize);
    static void FreeBlock(uint8_t* block);
    void ReadBlock(int32_t byteCount, BinaryReadTransfer& transfer);

    StreamInfo m_Streams[kMaxVertexStreams];
    ChannelInfo m_Channels[kShaderChannelCount];
    uint32_t m_VertexSize;
    uint8_t* m_Data;
    uint32_t m_CurrentChannels;
    uint32_t m_VertexCount;
    uint32_t m_DataSize;
};

// Writes count vertices of one interleaved source stream into a packed
// destination transformed by matrix: position as a point, normal and the
// tangent's xyz by the upper 3x3 (not renormalised), colour and texture
// coordinates copied. Any pointer but positions may be null.
void TransformVerticesStrided(StrideIterator<Vector3f> positions, StrideIterator<Vector3f> normals,
                              StrideIterator<ColorRGBA> colors, StrideIterator<Vector2f> texCoords0,
                              StrideIterator<Vector2f> texCoords1, StrideIterator<Vector4f> tangents,
                              uint8_t* destination, const Matrix4x4f& matrix, uint32_t vertexCount);

template <class TransferFunction>
void VertexData::Transfer(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
    {
        uint32_t mask = 0;
        transfer.Transfer(mask, "m_CurrentChannels", kMetaHidden);
        transfer.Transfer(m_VertexCount, "m_VertexCount", kMetaHidden);
        for (int s = 0; s < kMaxVertexStreams; ++s)
            transfer.Transfer(m_Streams[s], s == 0 ? "m_Streams[0]" : s == 1 ? "m_Streams[1]"
                                                              : s == 2 ? "m_Streams[2]"
                                                                       : "m_Streams[3]");
        if (m_VertexCount != 0 && mask == 0)
            for (const StreamInfo& stream : m_Streams)
                mask |= stream.channelMask;
        m_VertexSize = 0; // a cache of the streams just read
        UpdateStreams(m_Streams, mask, m_VertexCount);
        UpdateChannels(mask, m_Channels);
        m_CurrentChannels = mask;
        SInt32 byteCount = 0;
        transfer.TransferTypelessDataHeader(byteCount, "m_DataSize", kMetaHidden);
        ReadBlock(byteCount, transfer);
    }
    else
    {
        transfer.Transfer(m_CurrentChannels, "m_CurrentChannels", kMetaHidden);
        transfer.Transfer(m_VertexCount, "m_VertexCount", kMetaHidden);
        for (int s = 0; s < kMaxVertexStreams; ++s)
            transfer.Transfer(m_Streams[s], s == 0 ? "m_Streams[0]" : s == 1 ? "m_Streams[1]"
                                                              : s == 2 ? "m_Streams[2]"
                                                                       : "m_Streams[3]");
        SInt32 byteCount = SInt32(m_DataSize);
        transfer.TransferTypelessDataHeader(byteCount, "m_DataSize", kMetaHidden);
        transfer.TransferTypelessData(byteCount, m_Data, kMetaHidden);
    }
}
