/*
 * Skins meshes on the CPU into a streamed vertex buffer per renderer, and derives the bounds from
 * the bones. Visible, enabled and active renderers sit in a shared list; the per-frame pass walks
 * it, prepares a record for each and then submits the records to the device as jobs. During a
 * submit the device asks the renderer for an output buffer and reports when it is written, and the
 * job's callbacks run the kernel and free the bone matrices. Drawing skins on the spot if the pass
 * has not supplied usable vertices. Mesh changes arrive as messages through a node in the mesh's
 * user list.
 */
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/DrawSubMesh.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Serialize/SerializationNameRegistry.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <limits>

namespace
{
const char* const kBindPoseError = "Number of bind poses doesn't match number of bones in skinned mesh.";
const char* const kNoSkinError = "SkinnedMeshRenderer requires a mesh with skinning information.";
const AABB kZeroBox(Vector3f(0, 0, 0), Vector3f(0, 0, 0));

// Matrix scratch on the stack below 2000 bytes (30 bones for the skinning
// matrices, 31 for the bounds), job records up to 2047 bytes.
typedef SkinScratch<30 * 64, 32> SkinningMatrixScratch;
typedef SkinScratch<31 * 64, 16> MatrixScratch;
typedef SkinScratch<2047, 16> RecordScratch;

// Function-local static, so the list is built on first use and does not depend on the
// initialisation order of other files.
List<SkinnedMeshRenderer>& SkinList()
{
    static List<SkinnedMeshRenderer> list;
    return list;
}

// The renderers of the last pass.
std::vector<SkinnedMeshRenderer*>& ProcessedRenderers()
{
    static std::vector<SkinnedMeshRenderer*> list;
    return list;
}

void BecameVisibleMessage(Object* receiver, int, MessageData&)
{
    static_cast<SkinnedMeshRenderer*>(receiver)->BecameVisible();
}

void BecameInvisibleMessage(Object* receiver, int, MessageData&)
{
    static_cast<SkinnedMeshRenderer*>(receiver)->BecameInvisible();
}

void DidModifyMeshMessage(Object* receiver, int, MessageData&)
{
    static_cast<SkinnedMeshRenderer*>(receiver)->DidModifyMesh();
}

void DidModifyMeshDeleteMessage(Object* receiver, int, MessageData&)
{
    static_cast<SkinnedMeshRenderer*>(receiver)->DidDeleteMesh();
}

// Runs the kernel on the buffer the device put in job.output. A null output, which GetSkinOutput
// gives when there is nothing to write to, skips the skinning.
void RunSkinJob(SkinMeshJob& job)
{
    SkinRecord& record = *static_cast<SkinRecord*>(job.userData);
    record.outVertices = job.output;
    if (record.outVertices != nullptr)
        SkinMeshOnCPU(record);
}

// Counterpart of the allocation in PrepareSkin: a submitted record gives up its bone matrices
// here, a failed prepare frees them itself.
void ReleaseSkinJob(SkinMeshJob& job)
{
    ReleaseBoneMatrices(*static_cast<SkinRecord*>(job.userData));
}

// Bytes before channel in a vertex of the channels of mask.
int ChannelOffset(uint32_t mask, int channel)
{
    // Sums the sizes of the present channels below channel. Passing kShaderChannelCount therefore
    // gives the size of a whole packed vertex.
    int offset = 0;
    for (int c = 0; c < channel; ++c)
        if (mask & (1u << c))
            offset += GetChannelByteSize(c);
    return offset;
}

// Whether the vertex data is one interleaved stream with the positions
// first, as the kernels read it.
bool IsSingleInterleavedStream(const VertexData& data)
{
    const uint32_t mask = data.GetChannelMask();
    if ((mask & kChannelMaskVertex) == 0)
        return false;
    const StreamInfo& stream = data.GetStream(0);
    // Stream 0 has to carry all channels, start at offset 0 and have no padding. Offsets are later
    // computed from the channel mask alone, so a padded stride would make them disagree with the
    // data.
    if (stream.channelMask != mask || stream.offset != 0 ||
        stream.stride != uint32_t(ChannelOffset(mask, kShaderChannelCount)))
        return false;
    for (int s = 1; s < kMaxVertexStreams; ++s)
        if (data.GetStream(s).channelMask != 0)
            return false;
    return true;
}
} // namespace

SkinnedMeshRenderer::SkinnedMeshRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererType), m_Quality(0), m_UpdateWhenOffscreen(false), m_AABB(kZeroBox),
      m_DirtyAABB(true), m_CachedMesh(nullptr), m_MeshNode(this), m_SkinNode(this), m_VBO(nullptr),
      m_SkinMapped(false), m_PendingRecord(nullptr), m_ChannelMask(0), m_MissingChannels(0), m_Visible(false),
      m_SkinNeeded(false), m_MeshDirty(false)
{
}

SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    if (m_VBO != nullptr)
    {
        // The device may already be gone at shutdown; the buffer pointer is then just dropped.
        if (GfxDevice* device = GetGfxDevicePtr())
            device->DeleteVBO(m_VBO);
        m_VBO = nullptr;
    }
    m_MeshNode.RemoveFromList();
    m_SkinNode.RemoveFromList();
    // The list of the last pass holds raw pointers, and UploadReadbackVertices would otherwise
    // reach a destroyed renderer.
    std::vector<SkinnedMeshRenderer*>& processed = ProcessedRenderers();
    processed.erase(std::remove(processed.begin(), processed.end(), this), processed.end());
}

void SkinnedMeshRenderer::RegisterClass()
{
    EnsureBaseRegistered(Renderer::kClassID);
    Object::RegisterClass(kClassID, Renderer::kClassID, "SkinnedMeshRenderer", sizeof(SkinnedMeshRenderer),
                          ProduceObject<SkinnedMeshRenderer>, false);
}

void SkinnedMeshRenderer::InitializeClass()
{
    using namespace EngineMessages;
    RegisterMessageCallback(kClassID, kOnBecameVisible, BecameVisibleMessage, 0);
    RegisterMessageCallback(kClassID, kOnBecameInvisible, BecameInvisibleMessage, 0);
    RegisterMessageCallback(kClassID, kOnDidModifyMeshDelete, DidModifyMeshDeleteMessage, 0);
    RegisterMessageCallback(kClassID, kOnDidModifyMesh, DidModifyMeshMessage, 0);
    RegisterFieldRename("SkinnedMeshRenderer", "m_LodMesh", "m_Mesh");
    // Read and dropped: this version does not transfer the field.
    RegisterFieldRename("SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen");
}

IMPLEMENT_OBJECT_SERIALIZE(SkinnedMeshRenderer)

void SkinnedMeshRenderer::AfterLoad(int mode)
{
    // The base class loads first. The mesh is resolved before the renderer can join the skin list,
    // and the transform notice comes last.
    Renderer::AfterLoad(mode);
    UpdateCachedMesh();
    UpdateSkinListMembership(IsGameObjectActive());
    Renderer::OnTransformChanged();
}

void SkinnedMeshRenderer::Reset()
{
    Renderer::Reset();
    m_Quality = 0;
    m_UpdateWhenOffscreen = false;
    m_AABB = kZeroBox;
}

void SkinnedMeshRenderer::Deactivate(int operation)
{
    Renderer::Deactivate(operation);
    UpdateSkinListMembership(false);
}

void SkinnedMeshRenderer::SetMesh(Mesh* mesh)
{
    m_Mesh = PPtr<Mesh>(mesh);
    UpdateCachedMesh();
}

// Brings the raw m_CachedMesh in line with the m_Mesh reference. The same mesh returns early, so
// repeated calls cause no new upload.
void SkinnedMeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh.Resolve();
    if (mesh == m_CachedMesh)
        return;
    m_CachedMesh = mesh;
    // Makes the next PrepareSkin upload the whole mesh again, even into a buffer that is still
    // valid.
    m_MeshDirty = true;
    BoundsChanged();
    m_TransformDirty = true;
    // The node can sit in one list at a time, so it leaves the old mesh's users before it joins
    // the new one's.
    m_MeshNode.RemoveFromList();
    if (mesh != nullptr)
        mesh->AddObjectUser(m_MeshNode);
}

void SkinnedMeshRenderer::DidDeleteMesh()
{
    // Clears just the raw pointer, which would dangle. Drawing, skinning and bone bounds all test
    // it for null.
    m_CachedMesh = nullptr;
    m_MeshNode.RemoveFromList();
}

void SkinnedMeshRenderer::UpdateSkinListMembership(bool active)
{
    const bool should = m_Visible && GetEnabled() && active;
    // Nothing happens when the state already fits, so this can be called each frame and a renderer
    // is not linked twice.
    if (should == m_SkinNode.IsInList())
        return;
    if (should)
        SkinList().PushBack(&m_SkinNode);
    else
        m_SkinNode.RemoveFromList();
}

void SkinnedMeshRenderer::BecameVisible()
{
    m_Visible = true;
    // With either setting the bounds follow bones that may have moved while the renderer was out
    // of view.
    if (m_UpdateWhenOffscreen || m_RootBone.Resolve() != nullptr)
        m_TransformDirty = true;
    UpdateSkinListMembership(IsGameObjectActive());
    // The renderer may have missed this frame's skinning pass, so Render is told to skin before it
    // draws.
    m_SkinNeeded = true;
}

void SkinnedMeshRenderer::BecameInvisible()
{
    m_Visible = false;
    UpdateSkinListMembership(IsGameObjectActive());
}

void SkinnedMeshRenderer::PerFrameRefresh()
{
    const bool active = IsGameObjectActive();
    if (GetEnabled() && active && (m_UpdateWhenOffscreen || m_RootBone.Resolve() != nullptr))
    {
        // Bones move without the renderer's transform: the bounds are
        // recomputed every frame.
        UpdateManagerState(true);
        Renderer::OnTransformChanged();
    }
    // Also run when nothing was recomputed: it picks up changes of the enabled or active state
    // since the last frame.
    UpdateSkinListMembership(active);
    Renderer::PerFrameRefresh();
}

int SkinnedMeshRenderer::GetQuality() const
{
    // 0 means no choice on the renderer and takes blendWeights of the current quality level;
    // without settings one bone per vertex is used.
    if (m_Quality != 0)
        return m_Quality;
    const QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? settings->GetCurrent().blendWeights : 1;
}

Transform* SkinnedMeshRenderer::GetRootBone()
{
    // Falls back to the renderer's own transform, which can be missing as well, so callers test
    // for null.
    if (Transform* root = m_RootBone.Resolve())
        return root;
    return GetTransformPtr();
}

// Returns how many bones were found. Missing ones get the identity so that indices still match the
// mesh: 4 bones with one missing fill 4 matrices and return 3. Callers treat 0 as failure. count
// must not exceed the size of m_Bones.
int SkinnedMeshRenderer::CalculateBoneWorldMatrices(Matrix4x4f* out, int count)
{
    int resolved = 0;
    for (int i = 0; i < count; ++i)
    {
        Transform* bone = m_Bones[size_t(i)].Resolve();
        if (bone == nullptr)
        {
            out[i].SetIdentity();
            continue;
        }
        bone->ComputeWorldMatrix(out[i]);
        ++resolved;
    }
    return resolved;
}

// Merges the mesh's per-bone boxes after moving each by its bone matrix; out is in whatever space
// the matrices lead to. Two boxes spanning -1 to 1 in x, on bones shifted by 0 and 5, give -1 to
// 6.
bool SkinnedMeshRenderer::CalculateBoneBasedBounds(const Matrix4x4f* boneMatrices, int count,
                                                   const Vector3f& emptyCenter, AABB& out)
{
    if (m_CachedMesh == nullptr)
        return false;
    const dynamic_array<MinMaxBox>& boxes = m_CachedMesh->GetCachedBonesBounds();
    // The highest bone index has to be below count: index 4 with 4 bones is refused.
    if (size_t(count) != boxes.size() || count <= m_CachedMesh->GetMaxBoneIndex() ||
        m_CachedMesh->HasNegativeBoneIndex())
        return false;
    MinMaxBox result;
    result.Init();
    bool any = false;
    for (int i = 0; i < count; ++i)
    {
        const MinMaxBox& box = boxes[size_t(i)];
        // Skips boxes whose minimum exceeds their maximum, which hold no points. The negated form
        // drops NaN corners too.
        if (!(box.m_Min.x <= box.m_Max.x && box.m_Min.y <= box.m_Max.y && box.m_Min.z <= box.m_Max.z))
            continue;
        AABB moved;
        TransformAABB(AABB(box.GetCenter(), box.GetExtent()), boneMatrices[i], moved);
        result.Encapsulate(moved.GetMin());
        result.Encapsulate(moved.GetMax());
        any = true;
    }
    // With no usable box the result is a point at emptyCenter, and still counts as success.
    out = any ? AABB(result.GetCenter(), result.GetExtent()) : AABB(emptyCenter, Vector3f(0, 0, 0));
    return true;
}

// Fills the cached matrix and both boxes in one of three ways: live from the bones, from the
// stored m_AABB by position and rotation, or from it by the full matrix.
void SkinnedMeshRenderer::RefreshGeometry()
{
    CachedGeometry& geometry = m_CachedGeometry;
    Transform* root = GetRootBone();
    if (root == nullptr)
    {
        geometry.worldMatrix.SetIdentity();
        geometry.transformType = 0;
        geometry.invScale = 1.0f;
        geometry.localAABB = geometry.worldAABB = kZeroBox;
        return;
    }
    Vector3f p;
    Quaternionf r;
    const int bits = root->GetPositionAndRotationWithType(p, r);
    // Holds no scale. PrepareSkin uses the matching scale-free inverse as its base, so skinned
    // vertices and localAABB both live in the space this matrix maps to the world.
    geometry.worldMatrix.SetTR(p, r);
    // Bones per vertex other than 1 blend matrices: the device renormalises
    // the normals.
    geometry.transformType = (bits & 8) | (GetQuality() != 1 ? 4 : 0);
    geometry.invScale = 1.0f;

    const int count = int(m_Bones.size());
    // Live bounds for the current pose. On success m_AABB and its dirty mark stay as they were; on
    // failure the stored box below is used.
    if (m_UpdateWhenOffscreen && count > 0)
    {
        MatrixScratch scratch(size_t(count) * sizeof(Matrix4x4f));
        Matrix4x4f* bones = static_cast<Matrix4x4f*>(scratch.Get());
        AABB world;
        if (bones != nullptr && CalculateBoneWorldMatrices(bones, count) > 0 &&
            CalculateBoneBasedBounds(bones, count, p, world))
        {
            geometry.worldAABB = world;
            InverseTransformAABB(world, p, r, geometry.localAABB);
            return;
        }
    }
    // Builds the stored box in the root's own space, scale included, from the pose at this moment.
    // A failure leaves a zero box and keeps the dirty mark, so the next refresh tries again.
    if (m_DirtyAABB)
    {
        bool done = false;
        if (count > 0)
        {
            MatrixScratch scratch(size_t(count) * sizeof(Matrix4x4f));
            Matrix4x4f* bones = static_cast<Matrix4x4f*>(scratch.Get());
            if (bones != nullptr && CalculateBoneWorldMatrices(bones, count) > 0)
            {
                // Moves the bone matrices from world to root space in place; the merged box is
                // then relative to the root.
                const Matrix4x4f toRoot = root->GetWorldToLocalMatrix();
                for (int i = 0; i < count; ++i)
                    MultiplyMatrices4x4Affine(toRoot, bones[i], bones[i]);
                AABB box;
                if (CalculateBoneBasedBounds(bones, count, Vector3f(0, 0, 0), box))
                {
                    m_AABB = box;
                    m_DirtyAABB = false;
                    done = true;
                }
            }
        }
        if (!done)
            m_AABB = kZeroBox;
    }
    // With both of these bits clear, position and rotation are enough to carry the box to the
    // world.
    if ((bits & 6) == 0)
    {
        geometry.localAABB = m_AABB;
        TransformAABB(m_AABB, p, r, geometry.worldAABB);
        return;
    }
    const Matrix4x4f full = root->GetLocalToWorldMatrix();
    TransformAABB(m_AABB, full, geometry.worldAABB);
    Matrix4x4f inverseTR, toLocal;
    inverseTR.SetTRInverse(p, r);
    // Leaves what the full matrix adds to position and rotation. For a root at x = 10 scaled by 2,
    // a stored box from -1 to 1 becomes -2 to 2 locally and 8 to 12 in the world.
    MultiplyMatrices4x4Affine(inverseTR, full, toLocal);
    TransformAABB(m_AABB, toLocal, geometry.localAABB);
}

bool SkinnedMeshRenderer::CalculateSkinningMatrices(const Matrix4x4f& base, Matrix4x4f* out, int count)
{
    // The product below reads count bind poses, so a shorter array has to be refused here.
    if (m_CachedMesh == nullptr || count <= 0 || int(m_CachedMesh->GetBindPoses().size()) < count)
        return false;
    SkinningMatrixScratch scratch(size_t(count) * sizeof(Matrix4x4f));
    Matrix4x4f* world = static_cast<Matrix4x4f*>(scratch.Get());
    if (world == nullptr || CalculateBoneWorldMatrices(world, count) == 0)
        return false;
    // Each result chains bind pose, bone world matrix and base: from mesh space to the bone, to
    // the world, then to the space of base.
    MatrixTripleProductArray(&base, world, m_CachedMesh->GetBindPoses().data(), out, count);
    return true;
}

// Fills record and readies the vertex buffer. On true the caller must submit the record, whose job
// frees the bone matrices; on false nothing is left to free.
bool SkinnedMeshRenderer::PrepareSkin(SkinRecord& record, uint32_t channelMask, int)
{
    m_SkinNeeded = false;
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr || mesh->GetSkin().empty())
        return false;
    const int boneCount = int(m_Bones.size());
    // The kernel indexes the bone matrices by the mesh's bone indices, so each must lie from 0 to
    // boneCount - 1.
    if (size_t(boneCount) != mesh->GetBindPoses().size() || mesh->GetMaxBoneIndex() >= boneCount ||
        mesh->HasNegativeBoneIndex())
    {
        ErrorStringObject(kBindPoseError, GetInstanceID());
        return false;
    }
    VertexData& vertices = mesh->GetVertexData();
    // Comes before the layout test, which has to see the data with the requested channels in
    // place.
    mesh->EnsureRequiredChannels(channelMask);
    if (!IsSingleInterleavedStream(vertices))
    {
        ErrorStringObject("Skinned mesh vertices must be one interleaved stream starting with the positions.",
                          GetInstanceID());
        return false;
    }
    Transform* root = GetRootBone();
    if (root == nullptr)
        return false;
    const Matrix4x4f base = root->GetWorldToLocalMatrixNoScale();

    record.flag = 0;
    record.boneCount = boneCount;
    record.bonesPerVertex = GetQuality();
    record.vertexCount = int(vertices.GetVertexCount());
    record.skinData = mesh->GetSkinInfluence(record.bonesPerVertex);
    // Other bones-per-vertex values have no influence table: the renderer
    // keeps its last vertices.
    if (record.skinData == nullptr || !AllocateBoneMatrices(record, boneCount))
        return false;
    if (!CalculateSkinningMatrices(base, record.boneMatrices, boneCount))
    {
        ReleaseBoneMatrices(record);
        return false;
    }

    GfxDevice& device = GetGfxDevice();
    // Skins stream into their buffer: one without the streamed mark is
    // replaced.
    if (m_VBO != nullptr && !m_VBO->IsStreamed())
    {
        device.DeleteVBO(m_VBO);
        m_VBO = nullptr;
    }
    bool refill = false;
    if (m_VBO == nullptr)
    {
        m_VBO = device.CreateVBO();
        if (m_VBO != nullptr)
        {
            m_VBO->SetUsageMode(VBO::kUsageStreamed);
            m_VBO->MarkStreamed();
        }
        refill = true;
    }
    if (m_VBO == nullptr)
    {
        ReleaseBoneMatrices(record);
        return false;
    }

    m_ChannelMask = vertices.GetChannelMask();
    const int stride = int(vertices.GetStream(0).stride);
    record.vertexData = &vertices;
    record.inVertices = vertices.GetDataPtr();
    record.inStride = stride;
    record.outStride = stride;
    // Uploads the full mesh for a new or lost buffer or a changed mesh. Otherwise the skin just
    // rewrites the vertices.
    if (refill || m_MeshDirty || m_VBO->IsVertexBufferLost(m_ChannelMask))
    {
        uint32_t missing = 0;
        mesh->UploadToVBO(m_ChannelMask | channelMask, missing, *m_VBO);
        m_MeshDirty = false;
    }
    // Channels asked for that the mesh lacks: a request of binary 1011 on a mesh with 0011 leaves
    // 1000.
    m_MissingChannels = channelMask & ~m_ChannelMask;

    const int normalOffset = ChannelOffset(m_ChannelMask, kChannelNormal);
    record.normalOffset = normalOffset;
    record.tangentOffset = ChannelOffset(m_ChannelMask, kChannelTangent);
    // The copied block is what the kernel does not compute, between normal and tangent. Positions,
    // normals and tangents of 12, 12 and 16 bytes around 8 others give a stride of 48, a
    // copyOffset of 24 and a copySize of 48 - 12 - 12 - 16 = 8.
    record.copyOffset = normalOffset;
    record.copySize = stride - normalOffset;
    record.skinNormals = (m_ChannelMask & kChannelMaskNormal) != 0;
    record.skinTangents = (m_ChannelMask & kChannelMaskTangent) != 0;
    if (record.skinNormals)
    {
        record.copyOffset += 12;
        record.copySize -= 12;
    }
    if (record.skinTangents)
        record.copySize -= 16;
    return true;
}

// The record is passed by address, so it has to outlive the job; both callers keep it until after
// EndSkinning.
void SkinnedMeshRenderer::SubmitSkin(SkinRecord& record, int fence)
{
    if (m_CachedMesh != nullptr)
        m_CachedMesh->SetDeviceFence(fence);
    SkinMeshJob job;
    job.userData = &record;
    job.run = RunSkinJob;
    job.release = ReleaseSkinJob;
    // Set just for the duration of SkinMesh: GetSkinOutput and SkinOutputWritten find the record
    // through it and do nothing useful outside that call.
    m_PendingRecord = &record;
    GetGfxDevice().SkinMesh(job, this);
    m_PendingRecord = nullptr;
}

void* SkinnedMeshRenderer::GetSkinOutput(const SkinMeshJob&)
{
    m_SkinMapped = false;
    if (m_PendingRecord == nullptr || m_VBO == nullptr || m_PendingRecord->vertexCount <= 0)
        return nullptr;
    // The buffer holds the mesh's channels interleaved as the skin writes
    // them: the skin goes straight into the mapped buffer.
    ChannelPointers mapped;
    if (m_VBO->MapVertices(mapped))
    {
        // A mapping with another stride would scatter the vertices, so it is given back and the
        // member buffer is used.
        if (mapped.channel[0] != nullptr && mapped.stride == uint32_t(m_PendingRecord->outStride))
        {
            m_SkinMapped = true;
            return const_cast<uint8_t*>(mapped.channel[0]);
        }
        m_VBO->UnmapVertices();
    }
    m_SkinOutput.resize(size_t(m_PendingRecord->vertexCount) * size_t(m_PendingRecord->outStride));
    return m_SkinOutput.data();
}

void SkinnedMeshRenderer::SkinOutputWritten()
{
    if (m_PendingRecord == nullptr)
        return;
    // A mapped buffer already holds the vertices and just needs unmapping; the member buffer still
    // has to be uploaded.
    if (m_SkinMapped)
    {
        m_SkinMapped = false;
        m_VBO->UnmapVertices();
        return;
    }
    UploadVertices(m_SkinOutput.data(), uint32_t(m_PendingRecord->vertexCount),
                   uint32_t(m_PendingRecord->outStride));
}

void SkinnedMeshRenderer::UploadVertices(const uint8_t* data, uint32_t vertexCount, uint32_t stride)
{
    if (m_VBO == nullptr)
        return;
    VertexBufferData record;
    // Describes one interleaved stream. Each channel gets a format, but absent ones get no data
    // pointer or stride.
    ResetVertexStreams(record);
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        VertexBufferData::Channel& channel = record.channels[c];
        channel.format = c == kChannelColor ? kChannelFormatColor : kChannelFormatFloat;
        if ((m_ChannelMask & (1u << c)) == 0)
            continue;
        channel.data = const_cast<uint8_t*>(data) + ChannelOffset(m_ChannelMask, c);
        channel.stride = stride;
    }
    record.streams[0].channelMask = m_ChannelMask;
    record.streams[0].stride = stride;
    record.vertexSize = stride;
    record.vertexCount = vertexCount;
    m_VBO->UpdateVertexData(record);
}

// Skins this one renderer outside the pass. EndSkinning also follows a failed prepare, as the
// batch was already begun.
bool SkinnedMeshRenderer::SkinImmediately(uint32_t channelMask)
{
    GfxDevice& device = GetGfxDevice();
    const int fence = device.GetCurrentFence();
    device.BeginSkinning(1);
    SkinRecord record;
    ClearSkinRecord(record);
    const bool prepared = PrepareSkin(record, channelMask, kNormalPass);
    if (prepared)
        SubmitSkin(record, fence);
    device.EndSkinning();
    device.GetFenceAfterSubmit();
    return prepared;
}

void SkinnedMeshRenderer::Render(int subsetIndex, const void* channels)
{
    if (channels == nullptr)
        return;
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return;
    if (mesh->GetSkin().empty())
    {
        ErrorStringObject(kNoSkinError, GetInstanceID());
        return;
    }
    const VertexChannelBindings& bindings = *static_cast<const VertexChannelBindings*>(channels);
    const uint32_t mask = bindings.GetSourceMap();
    // A failed skin ends the draw.
    if (m_SkinNeeded || m_MeshDirty || m_VBO == nullptr || m_VBO->IsVertexBufferLost(mask))
        if (!SkinImmediately(mask))
            return;
    if (m_VBO == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    if (const MaterialPropertyBlock* block = GetPropertyBlock())
        device.SetMaterialProperties(*block);
    DrawSubMeshWithBuffer(*m_VBO, *mesh, bindings, subsetIndex, m_MissingChannels,
                          int(m_ChannelMask & ~m_MissingChannels));
}

void SkinnedMeshRenderer::UpdateAllSkinnedMeshes(int pass)
{
    std::vector<SkinnedMeshRenderer*>& processed = ProcessedRenderers();
    processed.clear();
    processed.reserve(8);
    if (pass != kNormalPass)
        return; // no renderer feeds a cloth simulation
    List<SkinnedMeshRenderer>& list = SkinList();
    // Counted first because the scratch block has to hold a record for each listed renderer, as
    // jobs point into it.
    size_t n = 0;
    for (ListNode<SkinnedMeshRenderer>* node = list.begin(); node != list.end(); node = node->GetNext())
        ++n;
    if (n == 0)
        return;
    RecordScratch scratch(n * sizeof(SkinRecord));
    SkinRecord* records = static_cast<SkinRecord*>(scratch.Get());
    if (records == nullptr)
        return;
    size_t prepared = 0;
    for (ListNode<SkinnedMeshRenderer>* node = list.begin(); node != list.end() && prepared < n;
         node = node->GetNext())
    {
        SkinnedMeshRenderer* renderer = node->GetData();
        // prepared advances on success alone, so a failed renderer's slot is cleared and reused
        // and records[i] stays paired with processed[i].
        ClearSkinRecord(records[prepared]);
        if (renderer->PrepareSkin(records[prepared], renderer->m_ChannelMask, kNormalPass))
        {
            processed.push_back(renderer);
            ++prepared;
        }
    }
    if (prepared == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    const int fence = device.GetCurrentFence();
    // Opened after the prepares, when the number of jobs is known.
    device.BeginSkinning(int(prepared));
    for (size_t i = 0; i < prepared; ++i)
        processed[i]->SubmitSkin(records[i], fence);
    device.EndSkinning();
    device.GetFenceAfterSubmit();
}

void SkinnedMeshRenderer::UploadReadbackVertices()
{
    for (SkinnedMeshRenderer* renderer : ProcessedRenderers())
    {
        if (renderer->m_ReadbackVertices.empty() || renderer->m_CachedMesh == nullptr)
            continue;
        const uint32_t count = renderer->m_CachedMesh->GetVertexCount();
        if (count == 0)
            continue;
        // The stride follows from the size: 4800 bytes for 100 vertices give 48.
        renderer->UploadVertices(renderer->m_ReadbackVertices.data(), count,
                                 uint32_t(renderer->m_ReadbackVertices.size() / count));
    }
}
