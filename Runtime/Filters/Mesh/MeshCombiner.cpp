/*
 * Builds one mesh out of many in separate passes: validate and count, size the output, copy
 * vertices and skins, then write indices. Every check that can fail runs before the output is
 * cleared. The vertex and index passes walk the items in the same order and advance the same
 * vertex offset, which is what makes each shifted index land on its own item's vertices. The
 * counts from the first passes fix the buffer sizes, so counting and writing must follow identical
 * rules.
 */
#include "Runtime/Filters/Mesh/MeshCombiner.h"

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshSkinning.h"
#include "Runtime/Filters/Mesh/TriStripper.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// firstByte is a byte offset, so it is added before the cast: with 2-byte indices, firstByte 12 is
// the seventh index.
const uint16_t* FirstIndex(const Mesh& mesh, const SubMesh& subMesh)
{
    return reinterpret_cast<const uint16_t*>(mesh.GetIndexBuffer().data() + subMesh.firstByte);
}

// An index outside the mesh is refused here, not clamped, and the combine then stops with an
// error.
bool SubMeshInRange(const Mesh& mesh, int index)
{
    return index >= 0 && index < mesh.GetSubMeshCount();
}

// The item's 3x3 with each column scaled to unit length: directions turn
// with the item but do not take on its scale.
Matrix3x3f DirectionMatrix(const Matrix4x4f& transform)
{
    const Matrix3x3f m(transform);
    // A column such as (0, 3, 0) becomes (0, 1, 0). A column scaled down to nothing stays zero and
    // is not divided by its length.
    return Matrix3x3f(NormalizeOrZero(m.GetColumn(0)), NormalizeOrZero(m.GetColumn(1)),
                      NormalizeOrZero(m.GetColumn(2)));
}

// Writes one item's vertices of every output channel at offset.
void CopyVertices(const Mesh& mesh, const Matrix4x4f& transform, bool applyTransforms, VertexData& out,
                  uint32_t offset)
{
    // The output holds the union of all inputs' channels, so an item may lack a channel that must
    // still be filled. Each block below skips channels the output does not have and writes a fixed
    // default where only the input lacks it.
    const VertexData& in = mesh.GetVertexData();
    const uint32_t count = in.GetVertexCount();
    const Matrix3x3f directions = DirectionMatrix(transform);

    if (const StrideIterator<Vector3f> to = out.MakeVertexIterator(); !to.IsNull())
    {
        const StrideIterator<Vector3f> from = in.MakeVertexIterator();
        for (uint32_t i = 0; i < count; ++i)
        {
            const Vector3f p = from.IsNull() ? Vector3f(0.0f, 0.0f, 0.0f) : from[i];
            to[offset + i] = applyTransforms ? transform.MultiplyPoint3(p) : p;
        }
    }
    if (const StrideIterator<Vector3f> to = out.MakeNormalIterator(); !to.IsNull())
    {
        const StrideIterator<Vector3f> from = in.MakeNormalIterator();
        for (uint32_t i = 0; i < count; ++i)
        {
            // An item without normals gets straight up, unrotated even when transforms are
            // applied.
            if (from.IsNull())
                to[offset + i] = Vector3f(0.0f, 1.0f, 0.0f);
            else
                to[offset + i] = applyTransforms ? directions.MultiplyVector3(from[i]) : from[i];
        }
    }
    if (const StrideIterator<Vector4f> to = out.MakeTangentIterator(); !to.IsNull())
    {
        const StrideIterator<Vector4f> from = in.MakeTangentIterator();
        for (uint32_t i = 0; i < count; ++i)
        {
            if (from.IsNull())
                to[offset + i] = Vector4f(1.0f, 0.0f, 0.0f, 1.0f);
            else if (applyTransforms)
            {
                const Vector4f t = from[i];
                // Only the direction in x, y and z is turned; w is carried over unchanged.
                to[offset + i] = Vector4f(directions.MultiplyVector3(Vector3f(t.x, t.y, t.z)), t.w);
            }
            else
                to[offset + i] = from[i];
        }
    }
    // Texture coordinates do not depend on the item's matrix, so both sets are copied as they are,
    // or zeroed where the item has none.
    for (int set = 0; set < 2; ++set)
    {
        const StrideIterator<Vector2f> to = out.MakeUVIterator(set);
        if (to.IsNull())
            continue;
        const StrideIterator<Vector2f> from = in.MakeUVIterator(set);
        for (uint32_t i = 0; i < count; ++i)
            to[offset + i] = from.IsNull() ? Vector2f(0.0f, 0.0f) : from[i];
    }
    if (const StrideIterator<ColorRGBA> to = out.MakeColorIterator(); !to.IsNull())
    {
        // A mesh whose colours were converted to the device's order would be
        // converted back here; on this platform that order is ours, so the
        // bytes are copied either way.
        const StrideIterator<ColorRGBA> from = in.MakeColorIterator();
        for (uint32_t i = 0; i < count; ++i)
            to[offset + i] = from.IsNull() ? ColorRGBA(255, 255, 255, 255) : from[i];
    }
}

// Appends 16-bit indices to a buffer and remembers the last one, which the strip joins have to
// repeat. It does not check the buffer's end: the caller must have sized it for everything that
// will be put.
class IndexWriter
{
public:
    explicit IndexWriter(UInt8* buffer) : m_Buffer(buffer) {}
    void Put(uint32_t value)
    {
        // The narrowing loses nothing while source indices stay below their mesh's vertex count,
        // because the combined vertex count has already been limited.
        const uint16_t index = uint16_t(value);
        std::memcpy(m_Buffer + 2 * size_t(m_Written), &index, 2);
        m_Last = value;
        ++m_Written;
    }
    uint32_t Written() const { return m_Written; }
    uint32_t Last() const { return m_Last; }

private:
    UInt8* m_Buffer;
    uint32_t m_Written = 0;
    uint32_t m_Last = 0;
};
} // namespace

void CombineMeshes(const dynamic_array<MeshCombineItem>& items, Mesh& output, bool mergeAll, bool applyTransforms)
{
    output.ClearSkinCache();

    // Validation and counting.
    uint32_t outputChannels = 0;
    // 64 bits wide, so that the sum cannot wrap around and slip under the limit tested after the
    // loop.
    uint64_t vertexTotal = 0;
    uint32_t bindPoseTotal = 0;
    uint32_t stripTotal = 0;
    uint32_t meshItems = 0;
    bool skinned = false;
    bool allStrips = true;
    for (const MeshCombineItem& item : items)
    {
        const Mesh* mesh = item.mesh;
        if (mesh == nullptr)
            continue;
        // The output is cleared before the inputs are read, so an input that is also the output
        // would lose its data.
        if (mesh == &output)
        {
            ErrorString("Output mesh can't be the same as one of the input meshes!");
            return;
        }
        ++meshItems;
        outputChannels |= mesh->GetAvailableChannels();
        // Poses are counted only for items that have both a skin and bind poses. The copy pass
        // applies the same condition, so the total matches what is written.
        if (!mesh->GetSkin().empty() && !mesh->GetBindPoses().empty())
        {
            skinned = true;
            bindPoseTotal += mesh->GetBindPoses().size();
        }
        vertexTotal += mesh->GetVertexCount();
        // One list is enough to turn the whole result into lists, so strip counting ends there.
        // The sub-mesh indices of the remaining items are checked by the conversion loop below.
        if (!allStrips)
            continue;
        if (!SubMeshInRange(*mesh, item.subMeshIndex))
        {
            char message[64];
            std::snprintf(message, sizeof(message), "Submesh index out of range: %d!", item.subMeshIndex);
            ErrorString(message);
            return;
        }
        const SubMesh& subMesh = mesh->GetSubMesh(item.subMeshIndex);
        if (subMesh.isTriStrip == 0)
            allStrips = false;
        else if (subMesh.indexCount != 0)
            stripTotal += ((stripTotal & 1) != 0 ? 3 : stripTotal != 0 ? 2 : 0) + subMesh.indexCount;
    }
    // Indices are 16 bits: more vertices would wrap into wrong geometry.
    if (vertexTotal > Mesh::kMaxVertexCount)
    {
        char message[128];
        std::snprintf(message, sizeof(message),
                      "Combined mesh would have %llu vertices. A mesh may not have more than 65535 vertices.",
                      static_cast<unsigned long long>(vertexTotal));
        ErrorString(message);
        return;
    }

    // Lists: strips become triangle lists.
    std::vector<dynamic_array<UInt32>> converted(items.size());
    uint32_t indexTotal = 0;
    if (!allStrips)
    {
        for (uint32_t i = 0; i < items.size(); ++i)
        {
            const Mesh* mesh = items[i].mesh;
            if (mesh == nullptr)
                continue;
            if (!SubMeshInRange(*mesh, items[i].subMeshIndex))
            {
                ErrorString("Submesh index out of range!");
                return;
            }
            const SubMesh& subMesh = mesh->GetSubMesh(items[i].subMeshIndex);
            if (subMesh.isTriStrip != 0)
            {
                // Unrolling has to happen before the buffer is sized, because the length changes:
                // a strip of 5 indices holds up to 3 triangles, which is 9 list indices.
                mesh->GetTriangles(converted[i], items[i].subMeshIndex);
                indexTotal += converted[i].size();
            }
            else
                indexTotal += subMesh.indexCount;
        }
    }

    // From here on the old contents are gone, so a new check that can fail belongs above this
    // line.
    output.Clear(true);
    dynamic_array<SubMesh>& subMeshes = output.GetSubMeshes();
    subMeshes.clear();
    // Without merging there is one record for each item that has a mesh, not for each item in the
    // array.
    subMeshes.resize_initialized(mergeAll ? 1 : meshItems, SubMesh());
    output.ResizeVertices(uint32_t(vertexTotal), outputChannels);
    const uint32_t indexCount = allStrips ? stripTotal : indexTotal;
    dynamic_array<UInt8>& indexBuffer = output.GetIndexBuffer();
    // The size is in bytes, two for each index.
    indexBuffer.resize_initialized(2 * indexCount, 0);
    if (mergeAll && !subMeshes.empty())
    {
        subMeshes[0].indexCount = indexCount;
        subMeshes[0].isTriStrip = allStrips ? 1 : 0;
        if (!allStrips)
            subMeshes[0].triangleCount = indexTotal / 3;
    }
    dynamic_array<BoneInfluence>& skin = output.GetSkin();
    dynamic_array<Matrix4x4f>& bindPoses = output.GetBindPoses();
    if (skinned)
    {
        // Vertices of items without a skin keep this entry of zeros in a skinned result, so the
        // skin array still has one entry for every vertex.
        const BoneInfluence none = {{0.0f, 0.0f, 0.0f, 0.0f}, {0, 0, 0, 0}};
        skin.resize_initialized(uint32_t(vertexTotal), none);
        // Left uninitialised because the copy pass writes every slot.
        bindPoses.resize_no_init(bindPoseTotal);
    }

    // Vertices and skins, item by item.
    uint32_t offset = 0;
    uint32_t posesBefore = 0;
    for (const MeshCombineItem& item : items)
    {
        const Mesh* mesh = item.mesh;
        if (mesh == nullptr)
            continue;
        const uint32_t count = mesh->GetVertexCount();
        CopyVertices(*mesh, item.transform, applyTransforms, output.GetVertexData(), offset);
        const dynamic_array<BoneInfluence>& itemSkin = mesh->GetSkin();
        const dynamic_array<Matrix4x4f>& itemPoses = mesh->GetBindPoses();
        if (skinned && !itemSkin.empty())
        {
            // Guards against a skin array that is longer or shorter than the vertex array;
            // vertices beyond a short one keep the default entry.
            const uint32_t influences = std::min(count, itemSkin.size());
            for (uint32_t v = 0; v < influences; ++v)
            {
                BoneInfluence influence = itemSkin[v];
                for (int j = 0; j < 4; ++j)
                    influence.boneIndex[j] += int32_t(posesBefore);
                skin[offset + v] = influence;
            }
            if (!itemPoses.empty())
            {
                std::copy(itemPoses.begin(), itemPoses.end(), bindPoses.begin() + posesBefore);
                // Advanced only after this item's influences were shifted, since they refer to the
                // poses starting at the old value.
                posesBefore += itemPoses.size();
            }
        }
        offset += count;
    }

    // Indices, item by item.
    IndexWriter writer(indexBuffer.data());
    // Starts again at zero to repeat the vertex pass's offsets.
    offset = 0;
    uint32_t record = 0;
    for (uint32_t i = 0; i < items.size(); ++i)
    {
        const Mesh* mesh = items[i].mesh;
        if (mesh == nullptr)
            continue;
        const uint32_t count = mesh->GetVertexCount();
        const SubMesh& subMesh = mesh->GetSubMesh(items[i].subMeshIndex);
        // The record number advances only for items with a mesh, matching how the array was sized.
        SubMesh* target = mergeAll ? nullptr : &subMeshes[record++];
        if (allStrips)
        {
            const uint16_t* strip = FirstIndex(*mesh, subMesh);
            if (subMesh.indexCount != 0)
            {
                if (writer.Written() != 0)
                {
                    // Degenerate triangles join the strips; an odd count
                    // needs one more to keep the next strip's winding.
                    const uint32_t first = strip[0] + offset;
                    const bool odd = (writer.Written() & 1) != 0;
                    // After 0 1 2 a strip starting at 3 is joined as 0 1 2 2 3 3 3 4 5: three
                    // written indices are odd, so three more are added and the new strip starts at
                    // position 6. Every strip thus begins at an even position.
                    writer.Put(writer.Last());
                    writer.Put(first);
                    if (odd)
                        writer.Put(first);
                }
                // Taken after the joining indices, so a separate sub-mesh record covers only its
                // own strip.
                const uint32_t start = writer.Written();
                for (uint32_t j = 0; j < subMesh.indexCount; ++j)
                    writer.Put(strip[j] + offset);
                if (target != nullptr)
                {
                    target->firstByte = 2 * start;
                    target->indexCount = subMesh.indexCount;
                    target->isTriStrip = 1;
                    target->triangleCount = uint32_t(CountStripTriangles(strip, int(subMesh.indexCount)));
                    target->firstVertex = offset;
                    target->vertexCount = count;
                }
            }
            else if (target != nullptr)
            {
                // An empty sub-mesh still starts where the previous one ends.
                target->firstByte = 2 * writer.Written();
            }
        }
        else
        {
            const uint32_t start = writer.Written();
            if (subMesh.isTriStrip != 0)
            {
                // Converted indices are still relative to their own mesh and need the same offset
                // as list indices.
                for (UInt32 index : converted[i])
                    writer.Put(index + offset);
            }
            else
            {
                const uint16_t* list = FirstIndex(*mesh, subMesh);
                for (uint32_t j = 0; j < subMesh.indexCount; ++j)
                    writer.Put(list[j] + offset);
            }
            if (target != nullptr)
            {
                const uint32_t written = writer.Written() - start;
                target->firstByte = 2 * start;
                target->indexCount = written;
                target->isTriStrip = 0;
                target->triangleCount = written / 3;
                target->firstVertex = offset;
                target->vertexCount = count;
            }
        }
        offset += count;
    }
    // The merged record covers all vertices. Its strip triangles are counted in the finished
    // buffer, so this has to follow the index pass.
    if (mergeAll && !subMeshes.empty())
    {
        if (allStrips)
            subMeshes[0].triangleCount = uint32_t(
                CountStripTriangles(reinterpret_cast<const uint16_t*>(indexBuffer.data()), int(indexCount)));
        subMeshes[0].firstVertex = 0;
        subMeshes[0].vertexCount = uint32_t(vertexTotal);
    }

    converted.clear();
    output.ClearSkinCache();
    output.SetChannelsDirty(output.GetAvailableChannels(), true);
    // Runs after the vertices and sub-mesh ranges have been written, so that the bounds describe
    // the new contents.
    output.RecalculateBounds(true);
}
