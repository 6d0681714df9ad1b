/*
 * Keeps a mesh's vertices in one block and moves them when the count, channels or layout change.
 * Resize places the streams, derives from them where each channel lies, and then either
 * reallocates the block or fills a new one from the old. Reading comes in through Transfer and
 * ReadBlock instead, where the size is taken from the data, so separate checks let the caller test
 * layout and size afterwards. Streams, channel table, mask, count and block describe one another
 * and must change together. A free function transforms one interleaved stream into a packed
 * destination.
 */
#include "Runtime/Filters/Mesh/VertexData.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Math/InterleavedTransformKernels.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
StreamInfo MakeDefaultStream(uint32_t mask)
{
    StreamInfo stream;
    stream.Reset(mask, 16);
    return stream;
}

const StreamInfo kDefaultStreams[kMaxVertexStreams] = {MakeDefaultStream(kChannelMaskAll), MakeDefaultStream(0),
                                                       MakeDefaultStream(0), MakeDefaultStream(0)};

bool IsPowerOfTwo(uint32_t value)
{
    return value != 0 && (value & (value - 1)) == 0;
}
} // namespace

const StreamInfo* DefaultVertexStreams()
{
    return kDefaultStreams;
}

VertexData::VertexData()
    : m_VertexSize(0), m_Data(nullptr), m_CurrentChannels(0), m_VertexCount(0), m_DataSize(0)
{
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        m_Streams[s] = kDefaultStreams[s];
        // Stream 0 already lists all channels here; with strides of 0 the vertex size summed from
        // the streams still comes to 0.
        m_Streams[s].stride = 0;
    }
}

VertexData::~VertexData()
{
    FreeBlock(m_Data);
}

// Even a data size of 0 asks for 16 bytes. The block must be released through FreeBlock, which
// uses the same label.
uint8_t* VertexData::AllocateBlock(uint32_t dataSize)
{
    return static_cast<uint8_t*>(
        MallocAlignedWithLabel(size_t(dataSize) + 16, 32, kMemVertexData, 0, __FILE__, __LINE__));
}

void VertexData::FreeBlock(uint8_t* block)
{
    if (block != nullptr)
        FreeWithLabel(block, kMemVertexData);
}

// Changes only the streams and the vertex size; storing the data size, mask and count is left to
// the caller.
uint32_t VertexData::UpdateStreams(const StreamInfo* layout, uint32_t mask, uint32_t count)
{
    if (layout == nullptr)
        layout = kDefaultStreams;
    // Offsets and strides stay as they stand. The vertex size is summed again if it is 0, as it is
    // after Transfer resets it.
    if (layout == m_Streams && mask == m_CurrentChannels && count == m_VertexCount)
    {
        if (m_VertexSize == 0)
            for (const StreamInfo& stream : m_Streams)
                if (stream.channelMask != 0)
                    m_VertexSize += stream.stride;
        return m_DataSize;
    }
    // The layout may be m_Streams itself, which is then worked on in place.
    if (layout != m_Streams)
        std::copy(layout, layout + kMaxVertexStreams, m_Streams);
    uint32_t end = 0;
    uint32_t vertexSize = 0;
    for (StreamInfo& stream : m_Streams)
    {
        // A stream loses the channels outside mask; a channel that no stream lists gets no place
        // at all.
        stream.Reset(stream.channelMask & mask, stream.align);
        if (stream.channelMask != 0)
        {
            // Rounds up to the alignment, which must be a power of two: an end of 100 with 16
            // gives 115 & ~15 = 112.
            stream.offset = (end + stream.align - 1) & (0u - stream.align);
            end = stream.offset + stream.stride * count;
            vertexSize += stream.stride;
        }
    }
    m_VertexSize = vertexSize;
    return end;
}

bool VertexData::HasPowerOfTwoAlignments() const
{
    for (const StreamInfo& stream : m_Streams)
        if (stream.channelMask != 0 && !IsPowerOfTwo(stream.align))
            return false;
    return true;
}

uint64_t VertexData::ComputeStreamsEnd() const
{
    // Works in 64 bits because 32 can wrap: a stride of 64 times 0x04000000 vertices is 2^32,
    // which would come out as 0.
    uint64_t end = 0;
    for (const StreamInfo& stream : m_Streams)
        if (stream.channelMask != 0)
            end = std::max(end, uint64_t(stream.offset) + uint64_t(stream.stride) * m_VertexCount);
    return end;
}

bool VertexData::ChannelsLieInside() const
{
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if (!HasChannel(c))
            continue;
        const ChannelInfo& info = m_Channels[c];
        // A channel can be in the mask and still have no offset, when no stream lists it.
        if (info.offset < 0)
            return false;
        // Without vertices there is no element to check, and m_VertexCount - 1 would wrap.
        if (m_VertexCount == 0)
            continue;
        // Only the last element has to fit, not a whole stride: offset 12, stride 32, 10 vertices
        // and 12 bytes give 12 + 288 + 12 = 312, not 320.
        const uint64_t last = uint64_t(info.offset) + uint64_t(info.stride) * (m_VertexCount - 1) +
                              uint64_t(GetChannelByteSize(c));
        if (last > m_DataSize)
            return false;
    }
    return true;
}

// Expects streams already cut to mask by UpdateStreams: offsets are packed by mask, while the
// stride is the stream's own.
void VertexData::UpdateChannels(uint32_t mask, ChannelInfo* outChannels) const
{
    for (int c = 0; c < kShaderChannelCount; ++c)
        outChannels[c] = ChannelInfo();
    for (const StreamInfo& stream : m_Streams)
    {
        const uint32_t streamMask = stream.channelMask & mask;
        uint32_t run = 0;
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            if ((streamMask & (1u << c)) == 0)
                continue;
            outChannels[c].offset = int32_t(stream.offset + run);
            outChannels[c].stride = stream.stride;
            // Skipped channels add nothing, so those present lie without gaps: behind 12 bytes of
            // position and 12 of normal a colour starts at 24.
            run += uint32_t(GetChannelByteSize(c));
        }
    }
}

void VertexData::Resize(uint32_t count, uint32_t mask, const StreamInfo* layout)
{
    // Must run while the mask and count are still the old ones, as it compares against them. The
    // new places go into a local table because m_Channels is still needed to find the old data.
    m_DataSize = UpdateStreams(layout, mask, count);
    ChannelInfo channels[kShaderChannelCount];
    UpdateChannels(mask, channels);

    bool allInStreamZero = true;
    for (int s = 1; s < kMaxVertexStreams; ++s)
        if (m_Streams[s].channelMask != 0)
            allInStreamZero = false;
    // A new layout (a mesh read with several streams, resized into the
    // default one) moves the channels even when the set stays the same.
    bool sameOffsets = true;
    for (int c = 0; c < kShaderChannelCount; ++c)
        if ((mask & (1u << c)) != 0 &&
            (channels[c].offset != m_Channels[c].offset || channels[c].stride != m_Channels[c].stride))
            sameOffsets = false;

    // Here only the end of the block moves. Several streams take the copying path, since the later
    // ones shift with the count.
    if (m_Data != nullptr && mask == m_CurrentChannels && allInStreamZero && sameOffsets)
    {
        // The offsets inside stream 0 do not depend on the count: the bytes
        // stay valid where they are.
        m_Data = static_cast<uint8_t*>(
            ReallocWithLabel(m_Data, size_t(m_DataSize) + 16, 32, kMemVertexData, 0, __FILE__, __LINE__));
        std::copy(channels, channels + kShaderChannelCount, m_Channels);
    }
    else
    {
        uint8_t* block = AllocateBlock(m_DataSize);
        if (m_Data != nullptr)
        {
            // Copies what exists both before and after: going from 100 vertices to 60 copies 60,
            // going to 200 copies 100. The old block can be freed only after this.
            CopyChannels(m_Data, m_Channels, block, channels, mask & m_CurrentChannels, std::min(count, m_VertexCount));
            FreeBlock(m_Data);
        }
        std::copy(channels, channels + kShaderChannelCount, m_Channels);
        m_Data = block;
        m_CurrentChannels = mask;
    }
    // Set last, because the copy above needs the old count.
    m_VertexCount = count;
}

// The strides are independent, so this also converts between interleaved and separate streams. The
// blocks must not overlap, and each channel in mask needs a valid offset on both sides.
void VertexData::CopyChannels(const uint8_t* source, const ChannelInfo* sourceChannels, uint8_t* destination,
                              const ChannelInfo* destinationChannels, uint32_t mask, uint32_t count)
{
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((mask & (1u << c)) == 0)
            continue;
        const int size = GetChannelByteSize(c);
        const uint8_t* from = source + sourceChannels[c].offset;
        uint8_t* to = destination + destinationChannels[c].offset;
        const uint32_t fromStride = sourceChannels[c].stride;
        const uint32_t toStride = destinationChannels[c].stride;
        // These sizes fit the three-word buffer; a larger element would overrun it and is copied
        // directly below.
        if (size == 4 || size == 8 || size == 12)
        {
            const int words = size / 4;
            for (uint32_t i = 0; i < count; ++i)
            {
                uint32_t word[3];
                std::memcpy(word, from + size_t(i) * fromStride, size_t(size));
                std::memcpy(to + size_t(i) * toStride, word, size_t(words) * 4);
            }
        }
        else
        {
            for (uint32_t i = 0; i < count; ++i)
                std::memcpy(to + size_t(i) * toStride, from + size_t(i) * fromStride, size_t(size));
        }
    }
}

StrideIterator<void> VertexData::GetChannelIterator(int channel) const
{
    const ChannelInfo& info = m_Channels[channel];
    // A block with 0 vertices still gives a non-null iterator, equal to its end.
    if (!info.IsValid() || m_Data == nullptr || !HasChannel(channel))
        return StrideIterator<void>();
    return StrideIterator<void>(m_Data + info.offset, info.stride);
}

// One stride past the last vertex, for comparison only. An absent channel gives null for both
// begin and end, so a loop between them runs zero times.
StrideIterator<void> VertexData::GetChannelEnd(int channel) const
{
    StrideIterator<void> begin = GetChannelIterator(channel);
    if (begin.IsNull())
        return begin;
    return StrideIterator<void>(static_cast<uint8_t*>(begin.GetPointer()) + size_t(begin.GetStride()) * m_VertexCount,
                                begin.GetStride());
}

// Exchanges the block pointers along with everything that describes them. No vertex is copied, and
// iterators taken earlier keep pointing into the same block, now owned by the other object.
void VertexData::Swap(VertexData& other)
{
    std::swap(m_Streams, other.m_Streams);
    std::swap(m_Channels, other.m_Channels);
    std::swap(m_VertexSize, other.m_VertexSize);
    std::swap(m_Data, other.m_Data);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
}

void VertexData::ReadBlock(int32_t byteCount, BinaryReadTransfer& transfer)
{
    // A negative count is taken as 0. The size is the one read, not the one computed from the
    // streams, so the two can differ until the caller checks. Old contents are dropped without
    // copying.
    m_DataSize = byteCount > 0 ? uint32_t(byteCount) : 0;
    FreeBlock(m_Data);
    m_Data = AllocateBlock(m_DataSize);
    transfer.TransferTypelessData(SInt32(m_DataSize), m_Data, kMetaHidden);
}

void TransformVerticesStrided(StrideIterator<Vector3f> positions, StrideIterator<Vector3f> normals,
                              StrideIterator<ColorRGBA> colors, StrideIterator<Vector2f> texCoords0,
                              StrideIterator<Vector2f> texCoords1, StrideIterator<Vector4f> tangents,
                              uint8_t* destination, const Matrix4x4f& matrix, uint32_t vertexCount)
{
    const uint32_t stride = positions.GetStride();
    const bool hasNormals = !normals.IsNull();
    const bool hasTangents = !tangents.IsNull();
    const bool hasColors = !colors.IsNull();
    const bool hasUV0 = !texCoords0.IsNull();
    const bool hasUV1 = !texCoords1.IsNull();

    // The kernels copy the pass-through channels as one run; colour and
    // second UV without the first are not adjacent in the source, and the
    // kernels have no member for tangents without normals.
    const bool plainLoop = (hasColors && hasUV1 && !hasUV0) || (hasTangents && !hasNormals);
    if (!plainLoop)
    {
        // Counts the 4-byte words copied unchanged: colour 1, each UV set 2. With the excluded mix
        // gone, 3 can only mean colour and first UV, and 5 means all three.
        const int words = (hasColors ? 1 : 0) + (hasUV0 ? 2 : 0) + (hasUV1 ? 2 : 0);
        // The run starts at the first channel present, in channel order.
        const void* tail = hasColors ? colors.GetPointer() : hasUV0 ? texCoords0.GetPointer()
                                                          : hasUV1 ? texCoords1.GetPointer()
                                                                   : nullptr;
        // The table is grouped by what is transformed besides the position. Normals with colour
        // and first UV pick entry 3 of group 1.
        const int group = hasTangents ? 2 : hasNormals ? 1 : 0;
        const InterleavedTransformKernel kernel =
            kInterleavedTransformKernels[group * kInterleavedTransformGroupSize + words];
        const uint8_t* source = static_cast<const uint8_t*>(positions.GetPointer());
        kernel(source, source + size_t(stride) * vertexCount, tail, &matrix, destination, int32_t(stride),
               hasTangents ? tangents.GetPointer() : nullptr);
        return;
    }
    // Each channel is read through its own iterator, so none has to be adjacent. The output stays
    // packed in channel order: position, colour and second UV take 12 + 4 + 8 = 24 bytes a vertex.
    uint8_t* out = destination;
    for (uint32_t i = 0; i < vertexCount; ++i)
    {
        const Vector3f p = matrix.MultiplyPoint3(positions[i]);
        std::memcpy(out, &p, 12);
        out += 12;
        if (hasNormals)
        {
            const Vector3f n = matrix.MultiplyVector3(normals[i]);
            std::memcpy(out, &n, 12);
            out += 12;
        }
        if (hasColors)
        {
            std::memcpy(out, &colors[i], 4);
            out += 4;
        }
        if (hasUV0)
        {
            std::memcpy(out, &texCoords0[i], 8);
            out += 8;
        }
        if (hasUV1)
        {
            std::memcpy(out, &texCoords1[i], 8);
            out += 8;
        }
        if (hasTangents)
        {
            const Vector4f& t = tangents[i];
            const Vector3f xyz = matrix.MultiplyVector3(Vector3f(t.x, t.y, t.z));
            // Only xyz goes through the matrix; w is carried over unchanged.
            const float packed[4] = {xyz.x, xyz.y, xyz.z, t.w};
            std::memcpy(out, packed, 16);
            out += 16;
        }
    }
}
