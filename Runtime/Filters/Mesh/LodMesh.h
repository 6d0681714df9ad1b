// The mesh asset (ClassID 43): vertices in a VertexData, 16-bit indices
// divided into sub-meshes, optional skin and bind poses, local bounds.
//
// Edits wait on the device fence, change the CPU arrays and end with
// SetChannelsDirty, which notifies the mesh's users; the mesh's own vertex
// buffer is refreshed lazily by the next GetSharedVBO. The CPU copy is
// always kept. Read data is checked (stream sizes, alignments, index ranges,
// skin size); a mesh that fails is reported once and left empty.
//
// Main thread only.
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Filters/Mesh/CollisionMeshData.h"
#include "Runtime/Filters/Mesh/CompressedMesh.h"
#include "Runtime/Filters/Mesh/SubMesh.h"
#include "Runtime/Filters/Mesh/VertexData.h"
#include "Runtime/Graphics/DrawSubMesh.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/SkinningKernels.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class MessageIdentifier;

// A matrix serializes row by row (e00, e01, ... e33) though memory holds it
// column by column.
template <>
struct SerializeTraits<Matrix4x4f>
{
    static const char* GetTypeString() { return "Matrix4x4f"; }
    static constexpr bool kIsBasic = false;
    static constexpr bool kIsPlainMemory = false;
    static constexpr bool kMayHoldReferences = false;
    static constexpr bool kIsCompactValue = false;
    static constexpr unsigned kMinimumSize = 64;
    template <class TransferFunction>
    static void Transfer(Matrix4x4f& data, TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                               "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(data.Get(row, column), kNames[row * 4 + column]);
    }
};

template <>
struct SerializeTraits<BoneInfluence>
{
    static const char* GetTypeString() { return "BoneInfluence"; }
    static constexpr bool kIsBasic = false;
    static constexpr bool kIsPlainMemory = true;
    static constexpr bool kMayHoldReferences = false;
    static constexpr bool kIsCompactValue = false;
    static constexpr unsigned kMinimumSize = sizeof(BoneInfluence);
    template <class TransferFunction>
    static void Transfer(BoneInfluence& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.weight[0], "weight[0]");
        transfer.Transfer(data.weight[1], "weight[1]");
        transfer.Transfer(data.weight[2], "weight[2]");
        transfer.Transfer(data.weight[3], "weight[3]");
        transfer.Transfer(data.boneIndex[0], "boneIndex[0]");
        transfer.Transfer(data.boneIndex[1], "boneIndex[1]");
        transfer.Transfer(data.boneIndex[2], "boneIndex[2]");
        transfer.Transfer(data.boneIndex[3], "boneIndex[3]");
    }
};

// A one-off draw of a mesh: the mesh clears the reference when it dies and
// calls boundsChanged (when set) whenever its bounds change: a bounds
// recalculation, SetBounds, or indices set on a sub-mesh.
struct IntermediateMeshReference
{
    IntermediateMeshReference() : node(this) {}
    class Mesh* mesh = nullptr;
    void (*boundsChanged)(IntermediateMeshReference& reference) = nullptr;
    void* userData = nullptr;
    ListNode<IntermediateMeshReference> node;
};

// The list node an object that uses a mesh enrols in the mesh's users.
typedef ListNode<Object> MeshUserNode;

class Mesh : public NamedObject, public DrawableMesh
{
public:
    enum { kClassID = 43 };
    Mesh(MemoryLabel label, ObjectCreationMode mode);
    ~Mesh() override;
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    DECLARE_OBJECT_SERIALIZE(Mesh)

    void AfterLoad(int mode) override;
    // On the loading thread, after the mesh was read: the collision data
    // that m_MeshUsageFlags asks for is cooked (4 a triangle mesh, 2 a
    // convex one) and kept until AfterLoad makes kit meshes of it.
    void AfterLoadThreaded() override;
    void Reset() override;

    // A new mesh (the script constructor): made with a run-time instance ID,
    // reset, handed to bind (the script binding attaches its managed object
    // there; may be null), then after-loaded with mode 4.
    typedef void (*ScriptBinder)(Mesh& mesh, void* context);
    static Mesh* Internal_Create(ScriptBinder bind = nullptr, void* context = nullptr);

    // DrawableMesh.
    int GetSubMeshCount() const override { return int(m_SubMeshes.size()); }
    const SubMesh& GetSubMesh(int index) const override { return m_SubMeshes[uint32_t(index)]; }
    uint32_t GetAvailableChannels() const override { return m_VertexData.GetChannelMask(); }
    VBO* GetSharedVBO(uint32_t wantedChannels, uint32_t& outMissing) override;

    void GetVertexBufferData(VertexBufferData& record, uint32_t channels, uint32_t& outMissing);
    void GetIndexBufferData(IndexBufferData& record) const;
    bool UploadToVBO(uint32_t channels, uint32_t& outMissing, VBO& vbo);
    void SetChannelsDirty(uint32_t channelMask, bool indices);
    void NotifyObjectUsers(const MessageIdentifier& message);
    void WaitOnDeviceFence();
    void SetDeviceFence(int fence)
    {
        m_DeviceFence = fence;
        m_FencePending = true;
    }

    // The users' list and the intermediate draws' list.
    void AddObjectUser(MeshUserNode& node) { m_ObjectUsers.PushBack(&node); }
    void AddIntermediateUser(IntermediateMeshReference& reference);

    // Editing. Refusals are logged as errors, change nothing
    // and answer false. Every change waits on the device fence first and,
    // except where noted, ends with SetChannelsDirty.

    // Flags of SetIndices.
    enum
    {
        kIndicesSource16Bit = 1,    // the source holds 16-bit indices (else 32-bit)
        kIndicesTriangleStrip = 2,  // the indices form a triangle strip
        kIndicesCollisionStale = 4, // mark the cooked collision data stale
    };
    // At most this many vertices (16-bit indices).
    static constexpr uint32_t kMaxVertexCount = 65535;

    // One default sub-mesh, no indices, no skin. keepVertexLayout: 0 vertices
    // with the same channels; otherwise no channels at all. Bounds stay.
    void Clear(bool keepVertexLayout);
    // A new count changes the vertex count (other channels of new vertices
    // get their default values, except when growing from 0) and recomputes
    // the bounds; the same count keeps the bounds.
    bool SetVertices(const Vector3f* positions, uint32_t count);
    // A null or empty array removes the channel; otherwise the array needs
    // one element per vertex.
    bool SetNormals(const Vector3f* normals, uint32_t count);
    bool SetTangents(const Vector4f* tangents, uint32_t count);
    bool SetUv(int set, const Vector2f* uv, uint32_t count);
    // Each component clamped to 0..1, times 255, plus 0.5, truncated.
    bool SetColors(const ColorRGBAf* colors, uint32_t count);
    bool SetColors32(const ColorRGBA* colors, uint32_t count);
    // One element per vertex; empty when the mesh has no colours.
    void GetColors(dynamic_array<ColorRGBAf>& out) const;
    void GetColors32(dynamic_array<ColorRGBA>& out) const;
    // New count and channel set (layout null: the default one); the skin,
    // when there is one, follows the count with zero entries. Marks nothing
    // dirty: the caller does. Returns the channels added.
    uint32_t ResizeVertices(uint32_t count, uint32_t channelMask, const StreamInfo* layout = nullptr);
    // Adds and removes channels (added ones unset) and tells the users.
    // Returns the channels added.
    uint32_t FormatVertices(uint32_t channelMask);
    // Adds what a draw asks for and the mesh lacks: white colours, a second
    // UV set copied from the first (or zero).
    void EnsureRequiredChannels(uint32_t channelMask);
    // Zero positions, normals, first UVs and tangents; white colours; second
    // UVs copied from the first (zero without them).
    void FillDefaultChannelValues(uint32_t firstVertex, uint32_t count, uint32_t channelMask);
    // Replaces sub-mesh subMesh's indices (flags above). Later sub-meshes
    // move to follow it; its vertex range and bounds are recomputed and the
    // users hear of the new bounds.
    bool SetIndices(const void* indices, uint32_t count, int subMesh, int flags);
    // Appends sub-mesh subMesh's triangles (a strip unrolled).
    bool GetTriangles(dynamic_array<UInt32>& out, int subMesh) const;
    // Every sub-mesh's triangles, in order, into an emptied out.
    void GetTriangles(dynamic_array<UInt32>& out) const;
    // The indices of a strip sub-mesh; empty for a triangle list.
    bool GetTriangleStrip(dynamic_array<UInt32>& out, int subMesh) const;
    // 0 removes every sub-mesh and index; fewer cuts the index buffer at the
    // first dropped sub-mesh; more appends empty sub-meshes and recomputes
    // the bounds. Marks nothing dirty; a negative count is refused.
    void SetSubMeshCount(int count);
    // The triangles drawn by all sub-meshes.
    int GetPrimitiveCount() const;
    // The box of all positions (a zero box without vertices) and of every
    // sub-mesh; notifyUsers sends "OnDidModifyMeshBounds".
    void RecalculateBounds(bool notifyUsers = true);
    void RecalculateSubmeshBounds(int subMesh);
    void RecalculateSubmeshVertexRange(int subMesh);
    void SetBounds(const AABB& bounds);
    // Smooth normals from all sub-meshes' triangles.
    void RecalculateNormals();
    // Bounds recomputed, every list sub-mesh turned into one strip.
    void Optimize();
    // Empty (null or 0) removes the skin; otherwise one influence per vertex.
    bool SetBoneWeights(const BoneInfluence* influences, uint32_t count);
    // Replaces the bind poses; marks nothing dirty.
    void SetBindposes(const Matrix4x4f* poses, uint32_t count);

    // Skin caches, built from m_Skin on first use and kept until the skin
    // changes (the bones bounds also until positions or indices change).
    //
    // 1: one int32 bone index per vertex; 2: a TwoBoneInfluence per vertex
    // with the first two weights renormalised to sum 1; 4: m_Skin itself.
    // Null without a skin or for any other width.
    const void* GetSkinInfluence(int bonesPerVertex);
    // The largest bone index of the skin, weights ignored, at least 0.
    int GetMaxBoneIndex();
    // Whether any bone index of the skin is negative (GetMaxBoneIndex cannot
    // say so); a renderer refuses such a skin like one with too high an
    // index.
    bool HasNegativeBoneIndex();
    // One box per bind pose of the positions, each transformed by the bind
    // pose of the bone it is weighted to (positive weights only). Influences
    // whose bone has no bind pose are skipped; an unused bone keeps an empty
    // box (minimum +infinity, maximum -infinity).
    const dynamic_array<MinMaxBox>& GetCachedBonesBounds();
    void ClearSkinCache();
    // target = source under matrix: positions by the full matrix, normals and
    // tangents by the inverse transpose of its 3x3, normalised (zero at
    // length 1e-5 or less). Indices, sub-meshes, skin, UVs, colours, the
    // colour-order flag and the bounds are copied as they are; bind poses
    // are not copied.
    static void CopyTransformed(Mesh& target, const Mesh& source, const Matrix4x4f& matrix);

    VertexData& GetVertexData() { return m_VertexData; }
    const VertexData& GetVertexData() const { return m_VertexData; }
    uint32_t GetVertexCount() const { return m_VertexData.GetVertexCount(); }
    dynamic_array<UInt8>& GetIndexBuffer() { return m_IndexBuffer; }
    const dynamic_array<UInt8>& GetIndexBuffer() const { return m_IndexBuffer; }
    dynamic_array<SubMesh>& GetSubMeshes() { return m_SubMeshes; }
    const dynamic_array<SubMesh>& GetSubMeshes() const { return m_SubMeshes; }
    dynamic_array<Matrix4x4f>& GetBindPoses() { return m_BindPose; }
    const dynamic_array<Matrix4x4f>& GetBindPoses() const { return m_BindPose; }
    dynamic_array<BoneInfluence>& GetSkin() { return m_Skin; }
    const dynamic_array<BoneInfluence>& GetSkin() const { return m_Skin; }
    const AABB& GetLocalAABB() const { return m_LocalAABB; }
    void SetLocalAABB(const AABB& bounds) { m_LocalAABB = bounds; }
    int GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(int level) { m_MeshCompression = UInt8(level); }
    int GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    void SetMeshUsageFlags(int flags) { m_MeshUsageFlags = flags; }
    // The collision side: the shared kit meshes cooked on first use.
    CollisionMeshData& GetCollisionMeshData() { return m_CollisionMesh; }
    PhysicsKit::ConvexMesh* GetSharedConvexMesh() { return m_CollisionMesh.GetSharedConvexMesh(*this); }
    PhysicsKit::TriangleMesh* GetSharedTriangleMesh() { return m_CollisionMesh.GetSharedTriangleMesh(*this); }
    int GetOwner() const { return m_Owner; }
    void SetOwner(int instanceID) { m_Owner = instanceID; }
    VBO* GetVertexBuffer() const { return m_VertexBuffer; }
    uint32_t GetVertexBufferChannels() const { return m_VertexBufferChannels; }
    bool GetColorsConverted() const { return m_ColorsConverted; }

    // One UV set as contiguous pairs (false when the mesh lacks it).
    bool ExtractUV(int set, Vector2f* destination) const;
    // Empties vertices, indices, sub-meshes (one default one stays), skin
    // and bind poses.
    void ClearToEmpty();

private:
    template <class TransferFunction>
    void TransferCompressed(TransferFunction& transfer);
    void ConvertColorsBack();
    // "OnDidModifyMeshBounds" to the users.
    void NotifyBoundsChanged();
    // Whether any index of the index buffer is not below count.
    bool IndicesReach(uint32_t count) const;
    template <class T>
    bool SetChannel(int channel, const char* name, const T* values, uint32_t count);
    void ComputeBoneIndexRange();
    // Checks what reading gave; empties the mesh with one error when it is
    // inconsistent.
    void ValidateAfterRead();
    void DestroyDeviceState();

    VertexData m_VertexData;
    UInt8 m_MeshCompression;
    int m_MeshUsageFlags;
    dynamic_array<UInt8> m_IndexBuffer;
    dynamic_array<SubMesh> m_SubMeshes;
    dynamic_array<Matrix4x4f> m_BindPose;
    dynamic_array<MinMaxBox> m_CachedBonesBounds;
    dynamic_array<BoneInfluence> m_Skin;
    dynamic_array<TwoBoneInfluence> m_CachedSkin2;
    dynamic_array<int> m_CachedSkin1;
    int m_MaxBoneIndex;
    bool m_HasNegativeBoneIndex;
    AABB m_LocalAABB;
    CollisionMeshData m_CollisionMesh;
    List<Object> m_ObjectUsers;
    List<IntermediateMeshReference> m_IntermediateUsers;
    int m_DeviceFence;
    bool m_FencePending;
    int m_Owner;
    VBO* m_VertexBuffer;
    uint32_t m_VertexBufferChannels;
    uint32_t m_VertexBufferMissing;
    bool m_VerticesDirty;
    bool m_IndicesDirty;
    bool m_ColorsConverted;
};

// The mesh the owner draws: mesh itself when the owner owns it, else a new
// copy named "<name> Instance" (or, without a mesh, a new empty one) that
// the owner owns.
Mesh* GetInstantiatedMesh(Mesh* mesh, Object& owner);
