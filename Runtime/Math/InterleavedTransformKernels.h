// Vertex-transform kernels: transform the vertices of one interleaved mesh by
// one matrix into a packed destination (dynamic batching merges small meshes
// this way).
//
// Source vertex k, all channels in one stream with one stride:
//   position    3 floats at source + k * stride
//   normal      3 floats right after the position (members with normals)
//   pass-through 0..20 bytes at tailSource + k * stride, copied as raw bytes
//                (colour 4, first UV 8, second UV 8, those present, in order)
//   tangent     4 floats at tangentSource + k * stride (members with tangents)
// Destination vertex k, packed back to back: position (12), normal (12),
// pass-through block, tangent (16), those present.
//
// Points become (M * (x, y, z, 1)).xyz without division by w; normals and the
// xyz of tangents go through the upper-left 3x3; tangent w is copied. Nothing is
// renormalised. Each member writes exactly count * destination stride bytes.
// The kernels hold no state, allocate nothing and cannot fail.
#pragma once

#include <cstdint>

class Matrix4x4f;

// Arguments: source (first position), source end (source + count * stride; the
// kernel stops when its source pointer reaches it), tail source (first
// pass-through block; unread by members without one), matrix, destination,
// source stride in bytes, tangent source (read by members with tangents only).
typedef void (*InterleavedTransformKernel)(const void* source, const void* sourceEnd, const void* tailSource,
                                           const Matrix4x4f* matrix, void* destination, int32_t stride,
                                           const void* tangentSource);

enum
{
    kInterleavedTransformKernelCount = 18,
    kInterleavedTransformGroupSize = 6,
};

// Three groups of six: entries 0-5 transform positions, 6-11 positions and
// normals, 12-17 positions, normals and tangents. Within a group the entry is
// the pass-through size in bytes / 4 (0, 4, 8, 12, 16, 20 bytes).
extern const InterleavedTransformKernel kInterleavedTransformKernels[kInterleavedTransformKernelCount];
