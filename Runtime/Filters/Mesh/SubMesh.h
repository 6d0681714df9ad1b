// The sub-mesh record of a mesh: one range of the index buffer, drawn with
// one material. Invariant: sub-mesh i+1 starts where sub-mesh i ends.
#pragma once

#include "Runtime/Math/AABB.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFlags.h"

// One range of the index buffer drawn with one material.
struct SubMesh
{
    UInt32 firstByte = 0;     // byte offset of the first index
    UInt32 indexCount = 0;    // 16-bit indices
    UInt32 isTriStrip = 0;    // non-zero: a triangle strip
    UInt32 triangleCount = 0; // triangles drawn
    UInt32 firstVertex = 0;   // smallest index used
    UInt32 vertexCount = 0;   // largest - smallest + 1 (0 without indices)
    AABB localAABB{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)};

    static const char* GetTypeString() { return "SubMesh"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(firstByte, "firstByte");
        transfer.Transfer(indexCount, "indexCount");
        transfer.Transfer(isTriStrip, "isTriStrip");
        transfer.Transfer(triangleCount, "triangleCount");
        transfer.Transfer(firstVertex, "firstVertex");
        transfer.Transfer(vertexCount, "vertexCount");
        transfer.Transfer(localAABB, "localAABB");
    }
};

