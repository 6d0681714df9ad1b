/*
 * Welds a mesh in one pass over its vertices, compacting them in place while a hash table of
 * chained vertex numbers finds earlier twins. The longer WeldVertices checks its input, then
 * hashes each position, searches that bucket's chain and fills remap; only afterwards are the
 * arrays cut and the triangles rewritten through remap. The shorter overload passes null for the
 * skin, so positions alone decide.
 */
#include "Runtime/Utilities/VertexWelding.h"

#include "Runtime/Utilities/Log.h"

#include <cmath>
#include <cstring>

namespace
{
uint32_t Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

uint32_t PositionHash(const Vector3f& p)
{
    uint32_t h = (Bits(p.y) * 11u + Bits(p.x) - Bits(p.z) * 17u) & 0x7FFFFFFFu;
    // The bucket lookup keeps only the low bits, so higher bits are folded down into them.
    return h ^ (h >> 12) ^ (h >> 22);
}

bool SamePosition(const Vector3f& a, const Vector3f& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool SameSkin(const BoneInfluence& a, const BoneInfluence& b)
{
    // Slots are compared in order, so the same influences listed in another order do not match.
    for (int i = 0; i < 4; ++i)
        if (std::fabs(a.weight[i] - b.weight[i]) >= 1e-6f || a.boneIndex[i] != b.boneIndex[i])
            return false;
    return true;
}
} // namespace

bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<BoneInfluence>* skin,
                  dynamic_array<uint32_t>& triangles, dynamic_array<int>& remap)
{
    const uint32_t n = positions.size();
    if (skin != nullptr && skin->size() != n)
    {
        ErrorString("WeldVertices: the skin data does not match the vertex count");
        return false;
    }
    for (uint32_t t : triangles)
    {
        if (t >= n)
        {
            ErrorString("WeldVertices: a triangle index lies beyond the vertices");
            return false;
        }
    }

    // A power of two lets a mask pick the bucket: 5 vertices give 8 buckets, 0 give 1.
    uint32_t tableSize = 1;
    while (tableSize < n)
        tableSize <<= 1;
    // Bucket heads, then one chain link per kept vertex.
    dynamic_array<int> table(kMemUtilityTemp);
    if (!table.resize_no_init(tableSize + n) || !remap.resize_no_init(n))
        return false;
    for (uint32_t i = 0; i < tableSize; ++i)
        table[i] = -1;
    int* next = table.data() + tableSize;

    uint32_t kept = 0;
    for (uint32_t j = 0; j < n; ++j)
    {
        const Vector3f position = positions[j];
        const uint32_t bucket = PositionHash(position) & (tableSize - 1);
        int match = -1;
        for (int k = table[bucket]; k != -1; k = next[k])
        {
            if (SamePosition(positions[uint32_t(k)], position) &&
                (skin == nullptr || SameSkin((*skin)[uint32_t(k)], (*skin)[j])))
            {
                match = k;
                break;
            }
        }
        if (match != -1)
        {
            remap[j] = match;
            continue;
        }
        remap[j] = int(kept);
        // kept never exceeds j, so this write cannot destroy a vertex still to be read.
        positions[kept] = position;
        if (skin != nullptr)
            (*skin)[kept] = (*skin)[j];
        next[kept] = table[bucket];
        table[bucket] = int(kept);
        ++kept;
    }

    if (kept == n)
        return false;
    positions.resize_no_init(kept);
    if (skin != nullptr)
        skin->resize_no_init(kept);
    // For positions A, B, A, C remap is 0, 1, 0, 2, so triangle index 3 becomes 2.
    for (uint32_t& t : triangles)
        t = uint32_t(remap[t]);
    return true;
}

bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<uint32_t>& triangles, dynamic_array<int>& remap)
{
    return WeldVertices(positions, nullptr, triangles, remap);
}
