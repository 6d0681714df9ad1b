/*
 * Instantiates one vertex loop eighteen times, so that the channels and the pass-through size are
 * fixed at compile time and cost no branch per vertex. A caller picks a kernel from the table; the
 * kernel derives the vertex count from the byte range, reads its inputs by stride and appends each
 * output channel at a packed cursor.
 */
#include "Runtime/Math/InterleavedTransformKernels.h"

#include <cstddef>

#include "Runtime/Math/Float4.h"
#include "Runtime/Math/Matrix4x4.h"

namespace
{
// The order matters: the kernel tests for normals with >=, and each value is also the number of
// the channel's group in the table.
enum Channels
{
    kPosition = 0,
    kPositionNormal = 1,
    kPositionNormalTangent = 2,
};

template <int kChannels, int kTailBytes>
void TransformInterleaved(const void* source, const void* sourceEnd, const void* tailSource, const Matrix4x4f* matrix,
                          void* destination, int32_t stride, const void* tangentSource)
{
    if (stride <= 0)
        return;
    const unsigned char* position = static_cast<const unsigned char*>(source);
    const unsigned char* tail = static_cast<const unsigned char*>(tailSource);
    const unsigned char* tangent = static_cast<const unsigned char*>(tangentSource);
    unsigned char* out = static_cast<unsigned char*>(destination);

    // The division rounds down, so a partial last vertex is dropped: 100 bytes at stride 24 give 4
    // vertices. An end before the start gives none.
    const ptrdiff_t span = static_cast<const unsigned char*>(sourceEnd) - position;
    // Offsets rather than advancing pointers, so no pointer ever runs past the
    // end of the stream it walks.
    const size_t count = span > 0 ? static_cast<size_t>(span) / static_cast<size_t>(stride) : 0;

    const Columns4 m = LoadColumns(matrix->GetPtr());
    for (size_t k = 0; k < count; ++k)
    {
        const size_t offset = k * static_cast<size_t>(stride);
        TransformPoint3(m, position + offset, out);
        out += 12;
        if constexpr (kChannels >= kPositionNormal)
        {
            TransformDirection3(m, position + offset + 12, out);
            out += 12;
        }
        if constexpr (kTailBytes > 0)
        {
            // Raw bytes: colours and texture coordinates keep any bit pattern.
            std::memcpy(out, tail + offset, kTailBytes);
            out += kTailBytes;
        }
        if constexpr (kChannels == kPositionNormalTangent)
        {
            TransformTangent(m, tangent + offset, out);
            out += 16;
        }
    }
}

// Lists tail sizes in steps of 4 bytes, which makes the table index channels * 6 + tail bytes / 4.
// Positions and normals with a 12-byte tail are entry 1 * 6 + 3 = 9.
#define TRANSFORM_GROUP(channels)                                                                                 \
    &TransformInterleaved<channels, 0>, &TransformInterleaved<channels, 4>, &TransformInterleaved<channels, 8>,   \
        &TransformInterleaved<channels, 12>, &TransformInterleaved<channels, 16>, &TransformInterleaved<channels, 20>
} // namespace

const InterleavedTransformKernel kInterleavedTransformKernels[kInterleavedTransformKernelCount] = {
    TRANSFORM_GROUP(kPosition),
    TRANSFORM_GROUP(kPositionNormal),
    TRANSFORM_GROUP(kPositionNormalTangent),
};

#undef TRANSFORM_GROUP
