// Drawing one sub-mesh of a mesh through the mesh's vertex buffer object
// (the mesh and skinned-mesh renderers and text meshes use it).
//
// DrawableMesh is what these helpers need of a mesh: its sub-mesh records
// and the vertex buffer holding its channels. The mesh class implements it.
// Main thread only.
#pragma once

#include "Runtime/Filters/Mesh/SubMesh.h"
#include "Runtime/GfxDevice/VBO.h"

#include <cstdint>

class DrawableMesh
{
public:
    virtual ~DrawableMesh() = default;
    virtual int GetSubMeshCount() const = 0;
    virtual const SubMesh& GetSubMesh(int index) const = 0;
    // The source channels the mesh carries now.
    virtual uint32_t GetAvailableChannels() const = 0;
    // The mesh's buffer for the wanted channels (the mesh uploads changed
    // vertex data first); outMissing gets the wanted channels the mesh
    // lacks. Null when the mesh has no buffer.
    virtual VBO* GetSharedVBO(uint32_t wantedChannels, uint32_t& outMissing) = 0;
};

// The sub-mesh index is clamped to the last sub-mesh (0 for a mesh without
// sub-meshes); a channel mask of -1 means the mesh's own channels.
void DrawSubMeshWithBuffer(VBO& vbo, const DrawableMesh& mesh, const VertexChannelBindings& channels,
                           int subMeshIndex, uint32_t missingChannels, int channelMask);
// Draws nothing when the mesh gives no buffer.
void DrawSubMesh(const VertexChannelBindings& channels, DrawableMesh& mesh, int subMeshIndex);
