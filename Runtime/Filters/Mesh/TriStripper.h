// Triangle strips: counting a strip's triangles, unrolling a strip into a
// triangle list, and turning a triangle list into one strip.
//
// A strip s0 .. s(n-1) describes for each j in 0..n-3 the triangle
// (s(j), s(j+1), s(j+2)) when j is even and (s(j+1), s(j), s(j+2)) when j is
// odd; a triangle with two equal indices is degenerate and neither drawn,
// counted nor emitted.
#pragma once

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <vector>

template <class T>
int CountStripTriangles(const T* strip, int count)
{
    int triangles = 0;
    for (int j = 0; j + 2 < count; ++j)
    {
        const T a = strip[j], b = strip[j + 1], c = strip[j + 2];
        if (a != b && a != c && b != c)
            ++triangles;
    }
    return triangles;
}

// Writes three indices per non-degenerate triangle of the strip, in strip
// order, with each triangle's winding; returns the indices written.
template <class T, class U>
int Destripify(const T* strip, int count, U* destination)
{
    int written = 0;
    for (int j = 0; j + 2 < count; ++j)
    {
        const T a = strip[j], b = strip[j + 1], c = strip[j + 2];
        if (a == b || a == c || b == c)
            continue;
        if (j & 1)
        {
            destination[written++] = U(b);
            destination[written++] = U(a);
        }
        else
        {
            destination[written++] = U(a);
            destination[written++] = U(b);
        }
        destination[written++] = U(c);
    }
    return written;
}

// Appends the strip's triangles behind the destination's old end.
template <class T, class U>
void Destripify(const T* strip, int count, dynamic_array<U>& destination)
{
    const uint32_t oldSize = destination.size();
    if (!destination.resize_no_init(oldSize + 3 * uint32_t(CountStripTriangles(strip, count))))
        return;
    Destripify(strip, count, destination.data() + oldSize);
}

// An append-only array of 32-bit values in a chain of chunks: the first
// holds 4096 bytes, each further one twice as many as the one before.
class GrowableChunkArray
{
public:
    GrowableChunkArray() = default;
    bool Append(uint32_t value);
    uint32_t Size() const { return m_Size; }
    // All chunks copied in order into one block owned by the array.
    const uint32_t* Collapse();
    int ChunkCount() const { return int(m_Chunks.size()); }

private:
    std::vector<std::vector<uint32_t>> m_Chunks;
    std::vector<uint32_t> m_Collapsed;
    uint32_t m_Size = 0;
};

// A stable ascending sort of 32-bit keys into a permutation, four radix
// passes of 256 buckets (a pass whose byte all keys share is skipped).
// Sorting the same permutation by A, then B, then C orders by C, then B,
// then A.
class StableRadixSort
{
public:
    const std::vector<uint32_t>& Sort(const uint32_t* keys, uint32_t count);
    const std::vector<uint32_t>& GetRanks() const { return m_Ranks; }

private:
    std::vector<uint32_t> m_Ranks;
    std::vector<uint32_t> m_Scratch;
};

// Triangle adjacency: per triangle its indices and, per edge (0: a-b, 1: a-c,
// 2: b-c), the neighbour's number in the low 30 bits and the neighbour's
// edge number in the top 2, or kNoLink at a boundary.
struct StripAdjacency
{
    static constexpr uint32_t kNoLink = 0xFFFFFFFFu;
    struct Triangle
    {
        uint32_t v[3];
        uint32_t link[3];
    };
    std::vector<Triangle> triangles;

    // False when an edge is shared by more than two triangles or a
    // triangle cannot be linked on a shared edge.
    bool Build(const uint32_t* indices, uint32_t triangleCount);
};

// Turns the triangle list into one strip that unrolls to the same triangles
// with the same windings; false (destination untouched) when the adjacency
// cannot be built.
bool Stripify(const uint32_t* indices, uint32_t indexCount, dynamic_array<uint32_t>& destination);
