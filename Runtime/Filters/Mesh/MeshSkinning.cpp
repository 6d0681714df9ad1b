#include "Runtime/Filters/Mesh/MeshSkinning.h"

#include "Runtime/Math/MathUtility.h"

float InvSqrtOrZero(float x)
{
    return x == 0.0f ? 0.0f : InvSqrt(x);
}

Vector3f NormalizeOrZero(const Vector3f& v)
{
    return v * InvSqrtOrZero(SqrMagnitude(v));
}

void CalculateSmoothNormals(StrideIterator<Vector3f> positions, const uint32_t* triangles, uint32_t vertexCount,
                            uint32_t triangleCount, StrideIterator<Vector3f> normals)
{
    for (uint32_t i = 0; i < vertexCount; ++i)
        normals[i] = Vector3f(0.0f, 0.0f, 0.0f);
    for (uint32_t t = 0; t < triangleCount; ++t)
    {
        const uint32_t a = triangles[3 * t], b = triangles[3 * t + 1], c = triangles[3 * t + 2];
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount)
            continue;
        const Vector3f p0 = positions[a];
        const Vector3f face = Cross(positions[b] - p0, positions[c] - p0);
        normals[a] = normals[a] + face;
        normals[b] = normals[b] + face;
        normals[c] = normals[c] + face;
    }
    for (uint32_t i = 0; i < vertexCount; ++i)
        normals[i] = NormalizeOrZero(normals[i]);
}
