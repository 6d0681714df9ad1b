/*
 * Turns a mesh and a sub-mesh index into one draw call. DrawSubMesh gets the buffer and the
 * missing channels from the mesh and passes both to DrawSubMeshWithBuffer, which also serves
 * callers that already hold a buffer.
 */
#include "Runtime/Graphics/DrawSubMesh.h"

#include <algorithm>

void DrawSubMeshWithBuffer(VBO& vbo, const DrawableMesh& mesh, const VertexChannelBindings& channels,
                           int subMeshIndex, uint32_t missingChannels, int channelMask)
{
    const int count = mesh.GetSubMeshCount();
    if (count <= 0)
        return; // no record to draw
    // In a mesh of 3, index 5 draws sub-mesh 2 and -1 draws sub-mesh 0.
    const int index = std::clamp(subMeshIndex, 0, count - 1);
    const SubMesh& subMesh = mesh.GetSubMesh(index);
    const uint32_t mask = channelMask == -1 ? mesh.GetAvailableChannels() : uint32_t(channelMask);
    vbo.Draw(channels, subMesh.firstByte, subMesh.indexCount, int(subMesh.isTriStrip), subMesh.triangleCount,
             subMesh.firstVertex, subMesh.vertexCount, missingChannels, mask);
}

void DrawSubMesh(const VertexChannelBindings& channels, DrawableMesh& mesh, int subMeshIndex)
{
    uint32_t missing = 0;
    VBO* vbo = mesh.GetSharedVBO(channels.GetSourceMap(), missing);
    if (vbo == nullptr)
        return;
    DrawSubMeshWithBuffer(*vbo, mesh, channels, subMeshIndex, missing, -1);
}
