/*
 * Keeps a mesh's vertex, index, sub-mesh and skin arrays together with what is derived from them:
 * the shared device buffer, collision data, bone boxes and bounds. Edits check their input, wait
 * on the device fence, change the arrays and then usually go through SetChannelsDirty, which sets
 * the dirty flags, drops stale derived data and messages the users. Nothing is uploaded at that
 * point; GetSharedVBO uploads what is dirty when a buffer is next asked for. Reading goes through
 * Transfer, which either unpacks the compressed record or validates the plain arrays, and leaves
 * the mesh empty when that fails.
 */
#include "Runtime/Filters/Mesh/LodMesh.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Filters/Mesh/MeshSkinning.h"
#include "Runtime/Filters/Mesh/TriStripper.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

// Both dirty flags start true so that the first GetSharedVBO with indices uploads everything. A
// m_MaxBoneIndex of -1 means that the bone range has not been computed yet.
Mesh::Mesh(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_MeshCompression(0), m_MeshUsageFlags(0), m_IndexBuffer(kMemVertexData),
      m_SubMeshes(kMemGeometry), m_BindPose(kMemGeometry), m_CachedBonesBounds(kMemGeometry), m_Skin(kMemGeometry),
      m_CachedSkin2(kMemGeometry), m_CachedSkin1(kMemGeometry), m_MaxBoneIndex(-1), m_HasNegativeBoneIndex(false),
      m_LocalAABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)), m_DeviceFence(0), m_FencePending(false),
      m_Owner(0), m_VertexBuffer(nullptr), m_VertexBufferChannels(0), m_VertexBufferMissing(0), m_VerticesDirty(true),
      m_IndicesDirty(true), m_ColorsConverted(false)
{
    // Sub-mesh 0 exists from the start, so SetIndices on it passes the range check without a prior
    // SetSubMeshCount.
    m_SubMeshes.push_back(SubMesh());
}

Mesh::~Mesh()
{
    // Pending device work is waited for before any array or buffer goes away. The users are then
    // told while their list and the device buffer still exist; both are taken down only
    // afterwards.
    WaitOnDeviceFence();
    NotifyObjectUsers(EngineMessages::kOnDidModifyMeshDelete);
    // The references are not owned by the mesh. Their back pointers are nulled so that none is
    // left pointing at freed memory, and the nodes stay linked until the walk is over because the
    // loop steps through them.
    for (ListNode<IntermediateMeshReference>* node = m_IntermediateUsers.begin(); node != m_IntermediateUsers.end();
         node = node->GetNext())
        node->GetData()->mesh = nullptr;
    DestroyDeviceState();
    m_ObjectUsers.Clear();
    m_IntermediateUsers.Clear();
    m_CollisionMesh.Cleanup();
}

void Mesh::DestroyDeviceState()
{
    if (m_VertexBuffer != nullptr)
    {
        if (GfxDevice* device = GetGfxDevicePtr())
            device->DeleteVBO(m_VertexBuffer);
        m_VertexBuffer = nullptr;
    }
}

void Mesh::RegisterClass()
{
    EnsureBaseRegistered(NamedObject::kClassID);
    Object::RegisterClass(kClassID, NamedObject::kClassID, "Mesh", sizeof(Mesh), ProduceObject<Mesh>, false);
}

void Mesh::Reset()
{
    NamedObject::Reset();
}

// The order matters: bind runs on a mesh that has been reset but not yet passed through AfterLoad,
// so whatever it sets is in place when the device buffer is created and first filled.
Mesh* Mesh::Internal_Create(ScriptBinder bind, void* context)
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(kClassID, 0, kMemGeometry, kCreateObjectDefault));
    if (mesh == nullptr)
        return nullptr;
    mesh->Reset();
    if (bind != nullptr)
        bind(*mesh, context);
    mesh->AfterLoad(kInstantiateOrCreateFromCode);
    return mesh;
}

void Mesh::AfterLoad(int mode)
{
    NamedObject::AfterLoad(mode);
    // An existing buffer is kept, so a second AfterLoad on the same mesh does not create another
    // one.
    if (m_VertexBuffer == nullptr)
        if (GfxDevice* device = GetGfxDevicePtr())
            m_VertexBuffer = device->CreateVBO();
    // The skin caches judge their freshness by element count alone, so a newly read skin of the
    // same size would go unnoticed without this.
    ClearSkinCache();
    m_CollisionMesh.AfterLoad(mode);
    uint32_t missing = 0;
    // Called for its side effect: it uploads the channels the mesh has. The returned buffer and
    // the missing mask are not needed here, and a mesh without indices uploads nothing.
    GetSharedVBO(m_VertexData.GetChannelMask(), missing);
}

void Mesh::AfterLoadThreaded()
{
    NamedObject::AfterLoadThreaded();
    // Either bit is enough: flags of 2, 4 or 6 prepare the collision data, while flags of 1 do
    // not.
    if ((m_MeshUsageFlags & 6) != 0)
        m_CollisionMesh.PrepareForSave(*this, m_MeshUsageFlags);
}

void Mesh::AddIntermediateUser(IntermediateMeshReference& reference)
{
    // Unlinking first keeps a reference in one list at a time, also when it last drew another mesh
    // or is added to this one twice.
    reference.node.RemoveFromList();
    reference.mesh = this;
    m_IntermediateUsers.PushBack(&reference.node);
}

// Waits once per pending fence; later calls return at once until the flag is set again. The flag
// is cleared even when there is no device left to wait on.
void Mesh::WaitOnDeviceFence()
{
    if (!m_FencePending)
        return;
    if (GfxDevice* device = GetGfxDevicePtr())
        device->WaitOnFence(m_DeviceFence);
    m_FencePending = false;
}

void Mesh::NotifyObjectUsers(const MessageIdentifier& message)
{
    ListNode<Object>* node = m_ObjectUsers.begin();
    while (node != m_ObjectUsers.end())
    {
        // The receiver may leave the list while it handles the message.
        ListNode<Object>* next = node->GetNext();
        MessageData data;
        GetEngineMessageHandler().DeliverMessage(node->GetData(), message, data);
        node = next;
    }
}

// Common end of most edits. Changed positions or indices also make the collision data stale and
// drop the bone boxes; a change of normals, colours or UVs does neither. A mask of 0 without
// indices only sends the message, which SetBoneWeights relies on.
void Mesh::SetChannelsDirty(uint32_t channelMask, bool indices)
{
    if (channelMask != 0)
        m_VerticesDirty = true;
    if (indices)
        m_IndicesDirty = true;
    if ((channelMask & kChannelMaskVertex) != 0 || indices)
    {
        m_CollisionMesh.SetStale();
        m_CachedBonesBounds.clear_dealloc();
    }
    NotifyObjectUsers(EngineMessages::kOnDidModifyMesh);
}

void Mesh::ConvertColorsBack()
{
    // The device order of vertex colours equals ours on this platform: the
    // conversion copies each colour unchanged, so only the flag changes.
    m_ColorsConverted = false;
}

// Fills the record with pointers into m_VertexData, not with copies, so it holds only until the
// vertex data is next resized. A channel that is asked for but absent keeps a null pointer and
// stride 0, and its bit is set in outMissing.
void Mesh::GetVertexBufferData(VertexBufferData& record, uint32_t channels, uint32_t& outMissing)
{
    // Has to come before any pointer is taken: it may add channels and thereby lay out the vertex
    // data anew.
    EnsureRequiredChannels(channels);

    outMissing = 0;
    ResetVertexStreams(record);
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        VertexBufferData::Channel& channel = record.channels[c];
        channel.format = c == kChannelColor ? kChannelFormatColor : kChannelFormatFloat;
        channel.data = nullptr;
        channel.stride = 0;
        if ((channels & (1u << c)) == 0)
            continue;
        StrideIterator<void> it = m_VertexData.GetChannelIterator(c);
        if (it.IsNull())
        {
            outMissing |= 1u << c;
            continue;
        }
        channel.data = it.GetPointer();
        channel.stride = it.GetStride();
    }
    record.vertexSize = m_VertexData.GetVertexSize();
    for (int s = 0; s < kMaxVertexStreams; ++s)
        record.streams[s] = m_VertexData.GetStream(s);
    record.vertexCount = m_VertexData.GetVertexCount();
}

void Mesh::GetIndexBufferData(IndexBufferData& record) const
{
    record.indices = m_IndexBuffer.data();
    record.bytesPerIndex = 2;
    record.count = m_IndexBuffer.size() / 2;
}

// Returns null, with nothing reported missing, when the mesh has no indices or no device buffer.
// Otherwise the buffer is brought up to date first if it is dirty, lost or lacks a wanted channel.
VBO* Mesh::GetSharedVBO(uint32_t wantedChannels, uint32_t& outMissing)
{
    outMissing = 0;
    if (m_IndexBuffer.empty() || m_VertexBuffer == nullptr)
        return nullptr;
    const uint32_t wanted = wantedChannels == 0 ? uint32_t(kChannelMaskVertex) : wantedChannels;
    // The uploaded channel set only grows, so users with different needs do not force uploads in
    // turn. With mask 1 uploaded and 8 requested, the upload covers 9, and later requests for 1, 8
    // or 9 reuse it while nothing is dirty or lost.
    const uint32_t channels = wanted | m_VertexBufferChannels;
    uint32_t missing = m_VertexBufferMissing;
    if (m_VerticesDirty || m_IndicesDirty || channels != m_VertexBufferChannels ||
        m_VertexBuffer->IsVertexBufferLost(channels))
    {
        VertexBufferData vertices;
        GetVertexBufferData(vertices, channels, missing);
        // Tested again because index changes alone also lead here; in that case the vertex upload
        // is skipped and only the indices are sent.
        if (m_VerticesDirty || channels != m_VertexBufferChannels || m_VertexBuffer->IsVertexBufferLost(channels))
            m_VertexBuffer->UpdateVertexData(vertices);
        IndexBufferData indices;
        GetIndexBufferData(indices);
        if (m_IndicesDirty)
            m_VertexBuffer->UpdateIndexData(indices);
        m_VertexBufferChannels = channels;
        m_VerticesDirty = false;
        m_IndicesDirty = false;
        m_VertexBufferMissing = missing;
    }
    // The stored mask covers every channel uploaded so far; the caller hears only about the ones
    // it asked for.
    outMissing = missing & wanted;
    return m_VertexBuffer;
}

// Fills a buffer that the caller supplies, with vertices and indices each time. The dirty flags
// and the shared buffer's channel set are left alone, so GetSharedVBO still does its own upload
// when it is due.
bool Mesh::UploadToVBO(uint32_t channels, uint32_t& outMissing, VBO& vbo)
{
    outMissing = 0;
    if (m_IndexBuffer.empty())
        return false;
    VertexBufferData vertices;
    GetVertexBufferData(vertices, channels, outMissing);
    vbo.UpdateVertexData(vertices);
    IndexBufferData indices;
    GetIndexBufferData(indices);
    vbo.UpdateIndexData(indices);
    return true;
}

// The destination needs room for one entry per vertex. When the set is absent it is not written
// and the result is false.
bool Mesh::ExtractUV(int set, Vector2f* destination) const
{
    StrideIterator<Vector2f> uv = m_VertexData.MakeUVIterator(set);
    if (uv.IsNull())
        return false;
    for (uint32_t i = 0; i < m_VertexData.GetVertexCount(); ++i)
        destination[i] = uv[i];
    return true;
}

// Puts a mesh whose read failed into a consistent empty state. Unlike Clear it also drops the bind
// poses and zeroes the bounds, and it messages nobody.
void Mesh::ClearToEmpty()
{
    VertexData empty;
    m_VertexData.Swap(empty);
    m_IndexBuffer.clear_dealloc();
    m_SubMeshes.clear();
    m_SubMeshes.push_back(SubMesh());
    m_Skin.clear_dealloc();
    m_BindPose.clear_dealloc();
    ClearSkinCache();
    m_LocalAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    m_ColorsConverted = false;
    m_VerticesDirty = true;
    m_IndicesDirty = true;
}

// Later code indexes the arrays without checking again, so any inconsistency found here empties
// the whole mesh. The first fault found is the one reported, and the more costly index scan runs
// only once the sizes agree.
void Mesh::ValidateAfterRead()
{
    const char* fault = nullptr;
    const uint32_t vertexCount = m_VertexData.GetVertexCount();
    if (!m_VertexData.HasPowerOfTwoAlignments())
        fault = "a vertex stream's alignment is not a power of two";
    else if (m_VertexData.ComputeStreamsEnd() > m_VertexData.GetDataSize() || !m_VertexData.ChannelsLieInside())
        fault = "the vertex data is smaller than its streams";
    else if ((m_IndexBuffer.size() & 1) != 0)
        fault = "the index buffer has an odd size";
    else if (!m_Skin.empty() && m_Skin.size() != vertexCount)
        fault = "the skin does not have one entry per vertex";
    if (fault == nullptr)
    {
        // The sum is taken in 64 bits. A first byte of 4294967280 with 8 indices ends at
        // 4294967296, which would wrap to 0 in 32 bits and pass as lying inside the buffer.
        for (const SubMesh& subMesh : m_SubMeshes)
            if (uint64_t(subMesh.firstByte) + 2 * uint64_t(subMesh.indexCount) > m_IndexBuffer.size())
            {
                fault = "a sub-mesh lies outside the index buffer";
                break;
            }
    }
    if (fault == nullptr)
    {
        // The byte size is known to be even here, so halving loses nothing. The scan covers the
        // entire buffer, including indices that belong to no sub-mesh; on a mesh without vertices,
        // one index is already a fault.
        const uint32_t count = m_IndexBuffer.size() / 2;
        for (uint32_t i = 0; i < count; ++i)
        {
            uint16_t index;
            std::memcpy(&index, m_IndexBuffer.data() + 2 * i, 2);
            if (index >= vertexCount)
            {
                fault = "an index is not below the vertex count";
                break;
            }
        }
    }
    if (fault == nullptr)
        return;
    ErrorStringObject((std::string("Mesh '") + GetName() + "' has inconsistent data (" + fault +
                       "); it is left empty.")
                          .c_str(),
                      GetInstanceID());
    ClearToEmpty();
}

// Reading, writing and any other transfer visit the fields in the same order, which is the stored
// layout. Reordering, adding or removing a field here changes the format.
template <class TransferFunction>
void Mesh::Transfer(TransferFunction& transfer)
{
    constexpr bool kReading = std::is_same_v<TransferFunction, BinaryReadTransfer>;
    constexpr bool kWriting = std::is_same_v<TransferFunction, BinaryWriteTransfer>;
    constexpr bool kRemapping = std::is_same_v<TransferFunction, PPtrRemapTransfer>;
    // Done before anything is read or written, so that stored colours are in the mesh's own order
    // and a read does not inherit the flag from the earlier contents.
    if constexpr (kReading || kWriting || kRemapping)
        if (m_ColorsConverted)
            ConvertColorsBack();
    if constexpr (kRemapping)
        return; // a mesh references no objects
    transfer.SetVersion(6);
    transfer.Transfer(m_Name, "m_Name", kMetaHidden);
    transfer.Transfer(m_SubMeshes, "m_SubMeshes", kMetaHidden);
    transfer.Transfer(m_MeshCompression, "m_MeshCompression", kMetaHidden);
    transfer.Align();
    // The index buffer, skin, bind poses and vertex data, in their stored order.
    auto transferArrays = [&](auto& indexBuffer, auto& skin, auto& vertexData) {
        // The index bytes may end off an alignment boundary, for example 6 bytes for a single
        // triangle. Reading and writing must pad at the same place or the skin would be looked for
        // at the wrong position.
        transfer.Transfer(indexBuffer, "m_IndexBuffer", kMetaHidden);
        transfer.Align();
        transfer.Transfer(skin, "m_Skin", kMetaHidden);
        transfer.Transfer(m_BindPose, "m_BindPose", kMetaHidden);
        transfer.Transfer(vertexData, "m_VertexData", kMetaHidden);
    };
    if constexpr (kReading || kWriting)
    {
        // On reading, this value has just come from the stream, which is why it is stored ahead of
        // the arrays it governs. The bind poses go through the member in both branches; only the
        // other three arrays are replaced by scratch ones.
        if (m_MeshCompression != 0)
        {
            // The plain arrays are stored empty; the compressed record holds
            // the mesh.
            dynamic_array<UInt8> indexBuffer(kMemVertexData);
            dynamic_array<BoneInfluence> skin(kMemGeometry);
            VertexData vertexData;
            transferArrays(indexBuffer, skin, vertexData);
        }
        else
        {
            transferArrays(m_IndexBuffer, m_Skin, m_VertexData);
        }
        transfer.Align();
        CompressedMesh compressed;
        // An uncompressed mesh writes the record empty, so the field is present in the layout
        // either way.
        if constexpr (kWriting)
            if (m_MeshCompression != 0)
                CompressedMesh::Compress(compressed, *this, m_MeshCompression);
        transfer.Transfer(compressed, "m_CompressedMesh", kMetaHidden);
        bool decompressed = true;
        // The stored bounds are read after this step, so they are what a successfully unpacked
        // mesh ends up with.
        if constexpr (kReading)
            if (m_MeshCompression != 0)
                decompressed = CompressedMesh::Decompress(compressed, *this);
        transfer.Transfer(m_LocalAABB, "m_LocalAABB", kMetaHidden);
        transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags", kMetaHidden);
        if constexpr (kReading)
        {
            // A failed unpack is acted on only now. The remaining fields had to be read first to
            // keep the stream in step, and bounds read after the clearing would overwrite the
            // zeroed box.
            if (!decompressed)
                ClearToEmpty();
            else
                ValidateAfterRead();
            m_VerticesDirty = true;
            m_IndicesDirty = true;
        }
    }
    else
    {
        // Other transfers see the real members and an empty compressed record, under the same
        // names and in the same order as above.
        transferArrays(m_IndexBuffer, m_Skin, m_VertexData);
        transfer.Align();
        CompressedMesh compressed;
        transfer.Transfer(compressed, "m_CompressedMesh", kMetaHidden);
        transfer.Transfer(m_LocalAABB, "m_LocalAABB", kMetaHidden);
        transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags", kMetaHidden);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Mesh)

Mesh* GetInstantiatedMesh(Mesh* mesh, Object& owner)
{
    // The owner id marks a mesh as this object's private copy, so repeated calls return that copy
    // instead of making a new one each time.
    if (mesh != nullptr && mesh->GetOwner() == owner.GetInstanceID())
        return mesh;
    if (!IsWorldRunning())
        LogMessage("Instantiating mesh due to calling MeshFilter.mesh during edit mode. This will leak meshes. Please "
                   "use MeshFilter.sharedMesh instead.",
                   0, __FILE__, __LINE__, kLogModeWarning, owner.GetInstanceID(), 0);
    Mesh* instance = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemGeometry, kCreateObjectDefault));
    if (instance == nullptr)
        return nullptr;
    instance->Reset();
    if (mesh == nullptr)
    {
        // With nothing to copy, the owner gets an empty mesh under its own name.
        instance->SetName(owner.GetName());
        instance->SetOwner(owner.GetInstanceID());
        instance->AfterLoad(kInstantiateOrCreateFromCode);
        return instance;
    }
    // Name and owner are set after the copy: the name is one of the serialised fields and would be
    // overwritten, while the owner is not serialised and has to be set by hand.
    CopySerializedState(*mesh, *instance);
    instance->SetName((std::string(mesh->GetName()) + " Instance").c_str());
    instance->SetOwner(owner.GetInstanceID());
    return instance;
}

// ---------------------------------------------------------------------------
// Editing

namespace
{
const AABB kZeroBounds(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));

// Here i counts indices, not bytes: index 3 is read from bytes 6 and 7. Copying the bytes avoids
// any demand on the buffer's alignment, and size_t keeps the doubling from wrapping where it is 64
// bits wide.
uint16_t ReadIndex(const UInt8* buffer, uint32_t i)
{
    uint16_t value;
    std::memcpy(&value, buffer + 2 * size_t(i), 2);
    return value;
}

uint8_t ColorComponentToByte(float value)
{
    // NaN and anything below 0 give 0.
    const float clamped = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
    // Adding 0.5 rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. The largest input, 1,
    // gives 255.5, which truncates to 255 and still fits.
    return uint8_t(clamped * 255.0f + 0.5f);
}

void LogArrayOutOfBounds(const char* name)
{
    char message[160];
    std::snprintf(message, sizeof(message),
                  "Mesh.%s is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.",
                  name);
    ErrorString(message);
}
} // namespace

void Mesh::NotifyBoundsChanged()
{
    NotifyObjectUsers(EngineMessages::kOnDidModifyMeshBounds);
    // The intermediate draws' bounds updates; a hook may end its draw, so
    // the next node is taken first.
    for (ListNode<IntermediateMeshReference>* node = m_IntermediateUsers.begin(); node != m_IntermediateUsers.end();)
    {
        ListNode<IntermediateMeshReference>* next = node->GetNext();
        IntermediateMeshReference& reference = *node->GetData();
        if (reference.boundsChanged != nullptr)
            reference.boundsChanged(reference);
        node = next;
    }
}

// Tells whether a mesh cut to count vertices would leave an index dangling. With 7 as the highest
// index, a count of 8 gives false and 7 gives true. All sub-meshes are covered, since they share
// the one buffer.
bool Mesh::IndicesReach(uint32_t count) const
{
    const uint32_t indexCount = m_IndexBuffer.size() / 2;
    for (uint32_t i = 0; i < indexCount; ++i)
        if (ReadIndex(m_IndexBuffer.data(), i) >= count)
            return true;
    return false;
}

// Bind poses and the mesh bounds survive a Clear; vertices, indices and skin go, and a single
// empty sub-mesh remains.
void Mesh::Clear(bool keepVertexLayout)
{
    WaitOnDeviceFence();
    // Taken before the vertices go, because both the kept layout and the final SetChannelsDirty
    // need the channels the mesh had.
    const uint32_t previousChannels = m_VertexData.GetChannelMask();
    m_SubMeshes.clear();
    m_SubMeshes.push_back(SubMesh());
    m_IndexBuffer.clear();
    if (m_VertexData.GetVertexCount() != 0)
    {
        // Resizing to zero vertices keeps the channels and streams, so a following SetVertices
        // builds on the same layout. Swapping with an empty object drops the layout as well.
        if (keepVertexLayout)
            ResizeVertices(0, previousChannels, m_VertexData.GetStreams());
        else
        {
            VertexData empty;
            m_VertexData.Swap(empty);
        }
    }
    m_Skin.clear();
    m_ColorsConverted = false;
    ClearSkinCache();
    SetChannelsDirty(previousChannels, true);
}

// Returns the bits of the channels it added, or 0 when count and channels already match. The
// values of added channels and vertices are for the caller to write or to fill with
// FillDefaultChannelValues.
uint32_t Mesh::ResizeVertices(uint32_t count, uint32_t channelMask, const StreamInfo* layout)
{
    const uint32_t present = m_VertexData.GetChannelMask();
    if (channelMask == present && count == m_VertexData.GetVertexCount())
        return 0;
    WaitOnDeviceFence();
    m_VertexData.Resize(count, channelMask, layout);
    if (!m_Skin.empty())
    {
        // Keeps the skin at one entry per vertex, the rule ValidateAfterRead checks. Entries for
        // added vertices have no weight on any bone.
        const BoneInfluence none = {{0.0f, 0.0f, 0.0f, 0.0f}, {0, 0, 0, 0}};
        m_Skin.resize_initialized(count, none);
    }
    return channelMask & ~present;
}

// Changes the channel set at an unchanged vertex count and returns the bits added. It messages the
// users but leaves the dirty flags to the caller, and channel pointers must be taken after it, not
// before.
uint32_t Mesh::FormatVertices(uint32_t channelMask)
{
    const uint32_t present = m_VertexData.GetChannelMask();
    if (channelMask == present)
        return 0;
    WaitOnDeviceFence();
    m_VertexData.Resize(m_VertexData.GetVertexCount(), channelMask);
    NotifyObjectUsers(EngineMessages::kOnDidModifyMesh);
    return channelMask & ~present;
}

void Mesh::EnsureRequiredChannels(uint32_t channelMask)
{
    const uint32_t present = m_VertexData.GetChannelMask();
    // Only colours and the second UV set are made up on demand. Other absent channels stay absent
    // and reach the caller through the missing mask of GetVertexBufferData.
    const uint32_t missing = channelMask & ~present & (kChannelMaskColor | kChannelMaskTexCoord1);
    if (missing != 0)
    {
        FormatVertices(present | missing);
        FillDefaultChannelValues(0, m_VertexData.GetVertexCount(), missing);
    }
    if (m_VertexData.HasChannel(kChannelColor) && !m_ColorsConverted)
        m_ColorsConverted = true; // the device's order is ours: nothing to convert
}

// Writes white to colours, a copy of the first UV set to the second, and zeros to everything else.
// Channels in the mask that the mesh does not have are ignored.
void Mesh::FillDefaultChannelValues(uint32_t firstVertex, uint32_t count, uint32_t channelMask)
{
    const uint32_t vertexCount = m_VertexData.GetVertexCount();
    if (firstVertex >= vertexCount)
        return;
    // Clamping the count before adding keeps the sum from wrapping. With 300 vertices, a start of
    // 100 and a count of 4294967295, the inner minimum is 200 and the end is 300. The early return
    // above guarantees that the subtraction cannot go below zero.
    const uint32_t end = std::min(vertexCount, firstVertex + std::min(count, vertexCount - firstVertex));
    channelMask &= m_VertexData.GetChannelMask();
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((channelMask & (1u << c)) == 0)
            continue;
        const StrideIterator<void> it = m_VertexData.GetChannelIterator(c);
        uint8_t* base = static_cast<uint8_t*>(it.GetPointer());
        const size_t stride = it.GetStride();
        const size_t size = size_t(GetChannelByteSize(c));
        if (c == kChannelColor)
        {
            const ColorRGBA white(255, 255, 255, 255);
            for (uint32_t i = firstVertex; i < end; ++i)
                std::memcpy(base + i * stride, &white, 4);
        }
        else if (c == kChannelTexCoord1 && m_VertexData.HasChannel(kChannelTexCoord0))
        {
            // Without a first UV set to copy from, the second one takes the zero branch below.
            const StrideIterator<Vector2f> first = m_VertexData.MakeUVIterator(0);
            for (uint32_t i = firstVertex; i < end; ++i)
                std::memcpy(base + i * stride, &first[i], 8);
        }
        else
        {
            for (uint32_t i = firstVertex; i < end; ++i)
                std::memset(base + i * stride, 0, size);
        }
    }
}

// Both checks come before any change, so a rejected call leaves the mesh as it was. A null array
// counts as an empty one.
bool Mesh::SetVertices(const Vector3f* positions, uint32_t count)
{
    if (positions == nullptr)
        count = 0;
    // The limit also keeps every vertex index within the 16 bits the index buffer stores.
    if (count > kMaxVertexCount)
    {
        ErrorString("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.");
        return false;
    }
    const uint32_t previous = m_VertexData.GetVertexCount();
    // Only shrinking can leave indices dangling, so the scan over the index buffer is skipped when
    // the count grows or stays the same.
    if (count < previous && IndicesReach(count))
    {
        ErrorString("Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by "
                    "the triangles array.");
        return false;
    }
    WaitOnDeviceFence();
    const bool countChanged = count != previous;
    if (countChanged || !m_VertexData.HasChannel(kChannelVertex))
    {
        const uint32_t others = m_VertexData.GetChannelMask() & ~uint32_t(kChannelMaskVertex);
        ResizeVertices(count, others | kChannelMaskVertex);
        // The new vertices have positions only, so their other channels get defaults. Growing from
        // 4 to 6 vertices fills vertices 4 and 5 and leaves the first four untouched.
        if (previous != 0 && count > previous && others != 0)
            FillDefaultChannelValues(previous, count - previous, others);
    }
    StrideIterator<Vector3f> out = m_VertexData.MakeVertexIterator();
    for (uint32_t i = 0; i < count; ++i)
        out[i] = positions[i];
    SetChannelsDirty(kChannelMaskVertex, false);
    // Moving vertices at an unchanged count leaves the mesh and sub-mesh boxes as they were until
    // they are recalculated or set.
    if (countChanged)
        RecalculateBounds(true);
    return true;
}

// Shared by all per-vertex channels other than positions. An empty or null array removes the
// channel; any other must have one element per vertex. T has to match the channel's stored
// element, because sizeof(T) bytes are copied for each vertex.
template <class T>
bool Mesh::SetChannel(int channel, const char* name, const T* values, uint32_t count)
{
    const uint32_t bit = 1u << channel;
    if (values != nullptr && count != 0 && count != m_VertexData.GetVertexCount())
    {
        LogArrayOutOfBounds(name);
        return false;
    }
    WaitOnDeviceFence();
    if (values == nullptr || count == 0)
    {
        FormatVertices(m_VertexData.GetChannelMask() & ~bit);
        SetChannelsDirty(bit, false);
        return true;
    }
    // A channel added here needs no default values: count equals the vertex count, so the loop
    // below writes every element.
    if (!m_VertexData.HasChannel(channel))
        FormatVertices(m_VertexData.GetChannelMask() | bit);
    // Taken after the formatting above, which may have moved the data.
    const StrideIterator<void> it = m_VertexData.GetChannelIterator(channel);
    uint8_t* base = static_cast<uint8_t*>(it.GetPointer());
    // Stepping by the stride rather than by sizeof(T) lets the channel share a stream with others.
    for (uint32_t i = 0; i < count; ++i)
        std::memcpy(base + size_t(i) * it.GetStride(), &values[i], sizeof(T));
    SetChannelsDirty(bit, false);
    return true;
}

bool Mesh::SetNormals(const Vector3f* normals, uint32_t count)
{
    return SetChannel(kChannelNormal, "normals", normals, count);
}

bool Mesh::SetTangents(const Vector4f* tangents, uint32_t count)
{
    return SetChannel(kChannelTangent, "tangents", tangents, count);
}

// Every set other than 0 addresses the second UV channel.
bool Mesh::SetUv(int set, const Vector2f* uv, uint32_t count)
{
    return set == 0 ? SetChannel(kChannelTexCoord0, "uv", uv, count) : SetChannel(kChannelTexCoord1, "uv2", uv, count);
}

bool Mesh::SetColors32(const ColorRGBA* colors, uint32_t count)
{
    // With colorsConverted the channel holds the device's order, which on
    // this platform is ours: the bytes go in as they are.
    return SetChannel(kChannelColor, "colors", colors, count);
}

bool Mesh::SetColors(const ColorRGBAf* colors, uint32_t count)
{
    // SetChannel makes the same check, but the conversion below reads count elements and allocates
    // for them first, so a wrong size has to be turned away here.
    if (colors != nullptr && count != 0 && count != m_VertexData.GetVertexCount())
    {
        LogArrayOutOfBounds("colors");
        return false;
    }
    if (colors == nullptr || count == 0)
        return SetChannel<ColorRGBA>(kChannelColor, "colors", nullptr, 0);
    dynamic_array<ColorRGBA> bytes(kMemGeometry);
    bytes.resize_no_init(count);
    for (uint32_t i = 0; i < count; ++i)
        bytes[i] = ColorRGBA(ColorComponentToByte(colors[i].r), ColorComponentToByte(colors[i].g),
                             ColorComponentToByte(colors[i].b), ColorComponentToByte(colors[i].a));
    return SetChannel(kChannelColor, "colors", bytes.data(), count);
}

void Mesh::GetColors32(dynamic_array<ColorRGBA>& out) const
{
    out.clear();
    const StrideIterator<ColorRGBA> colors = m_VertexData.MakeColorIterator();
    if (colors.IsNull())
        return;
    // Converted colours are in the device's order, which is ours here.
    const uint32_t count = m_VertexData.GetVertexCount();
    out.resize_no_init(count);
    for (uint32_t i = 0; i < count; ++i)
        out[i] = colors[i];
}

void Mesh::GetColors(dynamic_array<ColorRGBAf>& out) const
{
    out.clear();
    const StrideIterator<ColorRGBA> colors = m_VertexData.MakeColorIterator();
    if (colors.IsNull())
        return;
    const uint32_t count = m_VertexData.GetVertexCount();
    out.resize_no_init(count);
    for (uint32_t i = 0; i < count; ++i)
        out[i] = ColorRGBAf::FromColorRGBA(colors[i]);
}

// Replaces one sub-mesh's indices inside the buffer that all sub-meshes share. All checks run
// before the first change, so a false result means an untouched mesh. A count of 0 is allowed,
// even with a null pointer, and empties the sub-mesh.
bool Mesh::SetIndices(const void* indices, uint32_t count, int subMesh, int flags)
{
    if (count != 0 && indices == nullptr)
    {
        ErrorString("failed setting triangles. triangles is NULL");
        return false;
    }
    if (subMesh < 0 || subMesh >= GetSubMeshCount())
    {
        ErrorString("Failed setting triangles. Submesh index is out of bounds.");
        return false;
    }
    const bool strip = (flags & kIndicesTriangleStrip) != 0;
    if (!strip && count % 3 != 0)
    {
        ErrorString("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.");
        return false;
    }
    const bool source16 = (flags & kIndicesSource16Bit) != 0;
    const uint16_t* from16 = static_cast<const uint16_t*>(indices);
    const uint32_t* from32 = static_cast<const uint32_t*>(indices);
    const uint32_t vertexCount = m_VertexData.GetVertexCount();
    // The test is made at the source's full width, before the values are narrowed to 16 bits. A
    // 32-bit index of 65537 would otherwise be stored as 1 and silently point at a wrong vertex.
    for (uint32_t i = 0; i < count; ++i)
        if ((source16 ? uint32_t(from16[i]) : from32[i]) >= vertexCount)
        {
            ErrorString("Failed setting triangles. Some indices are referencing out of bounds vertices.");
            return false;
        }

    WaitOnDeviceFence();
    SubMesh& target = m_SubMeshes[uint32_t(subMesh)];
    const uint32_t start = target.firstByte;
    const uint32_t oldBytes = 2 * target.indexCount;
    const uint32_t newBytes = 2 * count;
    const uint32_t size = m_IndexBuffer.size();
    if (newBytes > oldBytes)
    {
        // Zero bytes inserted at the range's end.
        const uint32_t grow = newBytes - oldBytes;
        // With a range of 12 bytes at 12 in a buffer of 36, growing to 24 bytes makes the buffer
        // 48 long, moves the 12 tail bytes from 24 to 36 and zeroes bytes 24 to 35. The data
        // pointer is fetched after the resize, which may move the buffer.
        m_IndexBuffer.resize_no_init(size + grow);
        UInt8* data = m_IndexBuffer.data();
        std::memmove(data + start + oldBytes + grow, data + start + oldBytes, size - start - oldBytes);
        std::memset(data + start + oldBytes, 0, grow);
    }
    else if (newBytes < oldBytes)
    {
        // Bytes removed at the range's start.
        const uint32_t shrink = oldBytes - newBytes;
        UInt8* data = m_IndexBuffer.data();
        // Must run before the buffer is cut, or the tail would be lost. With a range of 24 bytes
        // at 12 in a buffer of 48, shrinking to 12 moves bytes 24 to 47 down to 12, so the tail
        // from 36 lands at 24, right behind the new range.
        std::memmove(data + start, data + start + shrink, size - start - shrink);
        m_IndexBuffer.resize_no_init(size - shrink);
    }
    target.indexCount = count;
    // Sub-meshes lie back to back, so each start follows from its predecessor. Index counts of 6,
    // 3 and 3 from byte 0 give starts of 0, 12 and 18. The walk goes forward because each step
    // uses the start just corrected, and it needs the new count already stored.
    for (uint32_t s = uint32_t(subMesh) + 1; s < m_SubMeshes.size(); ++s)
        m_SubMeshes[s].firstByte = m_SubMeshes[s - 1].firstByte + 2 * m_SubMeshes[s - 1].indexCount;
    target.isTriStrip = strip ? 1 : 0;
    UInt8* destination = m_IndexBuffer.data() + start;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint16_t value = uint16_t(source16 ? from16[i] : from32[i]);
        std::memcpy(destination + 2 * size_t(i), &value, 2);
    }
    // Strip triangles are counted from the indices just written, so this has to follow the copy. A
    // list has exactly one triangle for three indices, as checked above.
    target.triangleCount =
        strip ? uint32_t(CountStripTriangles(reinterpret_cast<const uint16_t*>(destination), int(count))) : count / 3;
    // The vertex range and the box are read from the new indices and the new count, so both are
    // refreshed before any user is told.
    RecalculateSubmeshVertexRange(subMesh);
    RecalculateSubmeshBounds(subMesh);
    NotifyBoundsChanged();
    if ((flags & kIndicesCollisionStale) != 0)
        m_CollisionMesh.SetStale();
    SetChannelsDirty(0, true);
    return true;
}

bool Mesh::GetTriangles(dynamic_array<UInt32>& out, int subMesh) const
{
    if (subMesh < 0 || subMesh >= GetSubMeshCount())
    {
        ErrorString("Failed getting triangles. Submesh index is out of bounds.");
        return false;
    }
    const SubMesh& record = m_SubMeshes[uint32_t(subMesh)];
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(m_IndexBuffer.data() + record.firstByte);
    if (record.isTriStrip != 0)
    {
        Destripify(indices, int(record.indexCount), out);
        return true;
    }
    const uint32_t oldSize = out.size();
    // Appends behind what the array already holds instead of clearing it. The overload below
    // depends on this to join all sub-meshes into one list.
    out.resize_no_init(oldSize + record.indexCount);
    for (uint32_t i = 0; i < record.indexCount; ++i)
        out[oldSize + i] = indices[i];
    return true;
}

void Mesh::GetTriangles(dynamic_array<UInt32>& out) const
{
    out.clear();
    for (int s = 0; s < GetSubMeshCount(); ++s)
        GetTriangles(out, s);
}

bool Mesh::GetTriangleStrip(dynamic_array<UInt32>& out, int subMesh) const
{
    out.clear();
    if (subMesh < 0 || subMesh >= GetSubMeshCount())
    {
        ErrorString("Failed getting triangles. Submesh index is out of bounds.");
        return false;
    }
    const SubMesh& record = m_SubMeshes[uint32_t(subMesh)];
    // A sub-mesh stored as a list is not an error: the result is true and the output stays empty.
    if (record.isTriStrip == 0)
        return true;
    out.resize_no_init(record.indexCount);
    for (uint32_t i = 0; i < record.indexCount; ++i)
        out[i] = ReadIndex(m_IndexBuffer.data() + record.firstByte, i);
    return true;
}

void Mesh::SetSubMeshCount(int count)
{
    if (count < 0)
    {
        ErrorString("Failed setting the sub-mesh count. The count may not be negative.");
        return;
    }
    WaitOnDeviceFence();
    const uint32_t wanted = uint32_t(count);
    const uint32_t present = m_SubMeshes.size();
    // A count of 0 leaves no sub-mesh at all, not even an empty one, so SetIndices refuses every
    // sub-mesh until the count is raised again.
    if (wanted == 0)
    {
        m_IndexBuffer.clear();
        m_SubMeshes.clear();
    }
    else if (wanted < present)
    {
        // Since sub-meshes lie in order, everything from the first dropped one onwards can be cut.
        // With starts of 0, 12 and 18, going down to one sub-mesh keeps 12 bytes. The minimum
        // makes sure that this step never lengthens the buffer.
        m_IndexBuffer.resize_no_init(std::min(m_SubMeshes[wanted].firstByte, m_IndexBuffer.size()));
        m_SubMeshes.resize_no_init(wanted);
    }
    else if (wanted > present)
    {
        SubMesh appended;
        // Each added sub-mesh is an empty range at the buffer's end, which is where SetIndices
        // will later insert its indices.
        appended.firstByte = m_IndexBuffer.size();
        for (uint32_t s = present; s < wanted; ++s)
            m_SubMeshes.push_back(appended);
        RecalculateBounds(true);
    }
}

int Mesh::GetPrimitiveCount() const
{
    int triangles = 0;
    for (const SubMesh& record : m_SubMeshes)
        triangles += int(record.triangleCount);
    return triangles;
}

// The mesh box covers every vertex, referenced or not, whereas a sub-mesh box covers only the
// vertices its indices name. The two can therefore differ even with a single sub-mesh.
void Mesh::RecalculateBounds(bool notifyUsers)
{
    const StrideIterator<Vector3f> positions = m_VertexData.MakeVertexIterator();
    const uint32_t count = m_VertexData.GetVertexCount();
    if (count != 0 && !positions.IsNull())
    {
        // Starting from the first vertex rather than a zero box keeps the origin out of the bounds
        // of a mesh that lies away from it.
        MinMaxBox box(positions[0], positions[0]);
        for (uint32_t i = 1; i < count; ++i)
            box.Encapsulate(positions[i]);
        m_LocalAABB = AABB(box);
    }
    else
        m_LocalAABB = kZeroBounds;
    for (int s = 0; s < GetSubMeshCount(); ++s)
        RecalculateSubmeshBounds(s);
    if (notifyUsers)
        NotifyBoundsChanged();
}

void Mesh::RecalculateSubmeshBounds(int subMesh)
{
    if (subMesh < 0 || subMesh >= GetSubMeshCount())
        return;
    SubMesh& record = m_SubMeshes[uint32_t(subMesh)];
    const StrideIterator<Vector3f> positions = m_VertexData.MakeVertexIterator();
    const uint32_t vertexCount = m_VertexData.GetVertexCount();
    const UInt8* indices = m_IndexBuffer.data() + record.firstByte;
    bool any = false;
    MinMaxBox box;
    for (uint32_t i = 0; i < record.indexCount && !positions.IsNull(); ++i)
    {
        const uint16_t index = ReadIndex(indices, i);
        // Indices beyond the vertices are passed over instead of read. If none is usable, or there
        // are no positions, the box becomes the zero box.
        if (index >= vertexCount)
            continue;
        if (!any)
            box = MinMaxBox(positions[index], positions[index]);
        else
            box.Encapsulate(positions[index]);
        any = true;
    }
    record.localAABB = any ? AABB(box) : kZeroBounds;
}

void Mesh::RecalculateSubmeshVertexRange(int subMesh)
{
    if (subMesh < 0 || subMesh >= GetSubMeshCount())
        return;
    SubMesh& record = m_SubMeshes[uint32_t(subMesh)];
    // Handled apart because the formula below has no meaning without indices: the lowest would
    // stay 65535 and the highest 0.
    if (record.indexCount == 0)
    {
        record.firstVertex = 0;
        record.vertexCount = 0;
        return;
    }
    const UInt8* indices = m_IndexBuffer.data() + record.firstByte;
    uint32_t lowest = 0xFFFFu, highest = 0;
    for (uint32_t i = 0; i < record.indexCount; ++i)
    {
        const uint32_t index = ReadIndex(indices, i);
        lowest = std::min(lowest, index);
        highest = std::max(highest, index);
    }
    // The range spans lowest to highest, including vertices in between that no index names.
    // Indices 5, 9 and 7 give a first vertex of 5 and a count of 5.
    record.firstVertex = lowest;
    record.vertexCount = highest - lowest + 1;
}

// Replaces the mesh box only; the sub-mesh boxes stay. The given box holds until the next
// RecalculateBounds, which SetVertices also triggers when the vertex count changes.
void Mesh::SetBounds(const AABB& bounds)
{
    m_LocalAABB = bounds;
    NotifyBoundsChanged();
}

void Mesh::RecalculateNormals()
{
    WaitOnDeviceFence();
    const uint32_t count = m_VertexData.GetVertexCount();
    if (count != 0 && m_VertexData.HasChannel(kChannelVertex))
    {
        // The channel has to exist before the normal iterator is made below, and the position
        // iterator must be taken after this call as well.
        if (!m_VertexData.HasChannel(kChannelNormal))
            FormatVertices(m_VertexData.GetChannelMask() | kChannelMaskNormal);
        dynamic_array<UInt32> triangles(kMemGeometry);
        // Strips come out as lists here, so the normals are computed from one plain triangle list
        // over all sub-meshes.
        GetTriangles(triangles);
        CalculateSmoothNormals(m_VertexData.MakeVertexIterator(), triangles.data(), count, triangles.size() / 3,
                               m_VertexData.MakeNormalIterator());
    }
    SetChannelsDirty(kChannelMaskNormal, false);
}

// Turns triangle lists into strips where Stripify succeeds; the other sub-meshes keep their list.
// Sub-meshes that are strips already are skipped, so a second call does not convert them again.
void Mesh::Optimize()
{
    WaitOnDeviceFence();
    RecalculateBounds(true);
    for (int s = 0; s < GetSubMeshCount(); ++s)
    {
        const SubMesh& record = m_SubMeshes[uint32_t(s)];
        if (record.isTriStrip != 0 || record.indexCount == 0)
            continue;
        dynamic_array<UInt32> list(kMemGeometry);
        dynamic_array<UInt32> strip(kMemGeometry);
        GetTriangles(list, s);
        // The strip is held in 32-bit values, so the 16-bit source flag must not be passed; with
        // it SetIndices would read the array at the wrong width.
        if (Stripify(list.data(), list.size(), strip))
            SetIndices(strip.data(), strip.size(), s, kIndicesTriangleStrip | kIndicesCollisionStale);
    }
    SetChannelsDirty(0, true);
}

bool Mesh::SetBoneWeights(const BoneInfluence* influences, uint32_t count)
{
    if (influences == nullptr)
        count = 0;
    if (count != 0 && count != m_VertexData.GetVertexCount())
    {
        ErrorString("Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as the "
                    "Mesh.vertices array.");
        return false;
    }
    WaitOnDeviceFence();
    // A new skin of the same length would look current to the caches, which compare sizes only, so
    // they are dropped explicitly.
    ClearSkinCache();
    if (count == 0)
        m_Skin.clear_dealloc();
    else
        m_Skin.assign(influences, influences + count);
    // No vertex channel or index changed, so this sets no dirty flag and only messages the users.
    SetChannelsDirty(0, false);
    return true;
}

void Mesh::SetBindposes(const Matrix4x4f* poses, uint32_t count)
{
    if (poses == nullptr)
        count = 0;
    m_BindPose.assign(poses, poses + count);
    // The bone boxes were built under the old poses.
    m_CachedBonesBounds.clear_dealloc();
}

// ---------------------------------------------------------------------------
// Skin caches and transformed copies

void Mesh::ClearSkinCache()
{
    m_CachedSkin2.clear_dealloc();
    m_CachedSkin1.clear_dealloc();
    m_CachedBonesBounds.clear_dealloc();
    // Marks both the highest bone index and the negative flag as not computed;
    // ComputeBoneIndexRange fills the two together.
    m_MaxBoneIndex = -1;
    m_HasNegativeBoneIndex = false;
}

// The element type behind the pointer depends on the argument: a single bone index for 1, a
// TwoBoneInfluence for 2 and the full BoneInfluence for 4. Any other number gives null, as does a
// mesh without a skin. The pointer is into the mesh's own arrays and lasts until the skin or its
// caches change.
const void* Mesh::GetSkinInfluence(int bonesPerVertex)
{
    if (m_Skin.empty())
        return nullptr;
    const uint32_t count = m_Skin.size();
    switch (bonesPerVertex)
    {
    case 1:
        // The one-bone form takes the first bone whatever its weight. It is built on first use,
        // and a size equal to the skin's counts as up to date, which is why every change of the
        // skin has to clear the caches.
        if (m_CachedSkin1.size() != count)
        {
            m_CachedSkin1.resize_no_init(count);
            for (uint32_t i = 0; i < count; ++i)
                m_CachedSkin1[i] = m_Skin[i].boneIndex[0];
        }
        return m_CachedSkin1.data();
    case 2:
        if (m_CachedSkin2.size() != count)
        {
            m_CachedSkin2.resize_no_init(count);
            for (uint32_t i = 0; i < count; ++i)
            {
                const BoneInfluence& in = m_Skin[i];
                TwoBoneInfluence& out = m_CachedSkin2[i];
                // Dropping the last two bones can leave a sum below 1, so the remaining pair is
                // scaled back up. Weights of 0.6 and 0.2 become 0.75 and 0.25.
                const float sum = in.weight[0] + in.weight[1];
                // Without weight on either bone the vertex stays on its
                // first bone.
                out.weight[0] = sum != 0.0f ? in.weight[0] / sum : 1.0f;
                out.weight[1] = sum != 0.0f ? in.weight[1] / sum : 0.0f;
                out.boneIndex[0] = in.boneIndex[0];
                out.boneIndex[1] = in.boneIndex[1];
            }
        }
        return m_CachedSkin2.data();
    case 4:
        return m_Skin.data();
    default:
        return nullptr;
    }
}

void Mesh::ComputeBoneIndexRange()
{
    // Starting at 0 keeps the result from ever being -1, the mark for not computed. A skin with
    // only negative indices, or no skin, yields 0. All four indices count, even those with zero
    // weight.
    int highest = 0;
    bool negative = false;
    for (const BoneInfluence& influence : m_Skin)
        for (int j = 0; j < 4; ++j)
        {
            highest = std::max(highest, int(influence.boneIndex[j]));
            negative = negative || influence.boneIndex[j] < 0;
        }
    m_MaxBoneIndex = highest;
    m_HasNegativeBoneIndex = negative;
}

int Mesh::GetMaxBoneIndex()
{
    if (m_MaxBoneIndex == -1)
        ComputeBoneIndexRange();
    return m_MaxBoneIndex;
}

bool Mesh::HasNegativeBoneIndex()
{
    // The highest index serves as the marker for the flag too, since the flag's own value cannot
    // tell whether it was computed.
    if (m_MaxBoneIndex == -1)
        ComputeBoneIndexRange();
    return m_HasNegativeBoneIndex;
}

const dynamic_array<MinMaxBox>& Mesh::GetCachedBonesBounds()
{
    const uint32_t poses = m_BindPose.size();
    // A box count equal to the pose count is taken as current, so edits that change positions,
    // skin or poses have to empty this cache. A mesh without bind poses returns here with an empty
    // array.
    if (m_CachedBonesBounds.size() == poses)
        return m_CachedBonesBounds;
    const float inf = std::numeric_limits<float>::infinity();
    m_CachedBonesBounds.clear();
    // Each box starts inside out, so the first point added becomes both its minimum and its
    // maximum. A bone that no vertex weighs on keeps the inverted box.
    m_CachedBonesBounds.resize_initialized(poses, MinMaxBox(Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf)));
    const StrideIterator<Vector3f> positions = m_VertexData.MakeVertexIterator();
    const uint32_t count = positions.IsNull() ? 0 : std::min(m_VertexData.GetVertexCount(), m_Skin.size());
    for (uint32_t v = 0; v < count; ++v)
    {
        const BoneInfluence& influence = m_Skin[v];
        for (int j = 0; j < 4; ++j)
        {
            // The weight test below is written as a negation so that a NaN weight is skipped along
            // with zero and negative ones.
            const int bone = influence.boneIndex[j];
            // A bone without a bind pose has no box to grow.
            if (!(influence.weight[j] > 0.0f) || bone < 0 || uint32_t(bone) >= poses)
                continue;
            // The bind pose takes the mesh-space position into the bone's own space, so each box
            // can later be moved with its bone without visiting the vertices again.
            m_CachedBonesBounds[uint32_t(bone)].Encapsulate(m_BindPose[uint32_t(bone)].MultiplyPoint3(positions[v]));
        }
    }
    return m_CachedBonesBounds;
}

// Overwrites target with source's geometry, giving it the same channels and stream layout.
// Positions, normals and tangents are transformed; other channels, indices, sub-meshes and skin
// are copied as they are.
void Mesh::CopyTransformed(Mesh& target, const Mesh& source, const Matrix4x4f& matrix)
{
    target.WaitOnDeviceFence();
    const VertexData& from = source.m_VertexData;
    const uint32_t count = from.GetVertexCount();
    const uint32_t channels = from.GetChannelMask();
    target.ResizeVertices(count, channels, from.GetStreams());
    VertexData& to = target.m_VertexData;

    Matrix3x3f normalMatrix(matrix);
    // The inverse transpose keeps normals perpendicular under uneven scale. Scaling x by 2 turns
    // the surface direction (1, -1, 0) into (2, -1, 0) and the normal (1, 1, 0) into (0.5, 1, 0),
    // whose dot product is still 0.
    normalMatrix.InvertTranspose();
    const auto transformNormal = [&normalMatrix](const Vector3f& v) {
        const Vector3f n = normalMatrix.MultiplyVector3(v);
        const float length = Magnitude(n);
        // A vector too short to normalise reliably becomes zero instead of being divided by a
        // length near zero.
        return length > 1e-5f ? n * (1.0f / length) : Vector3f(0.0f, 0.0f, 0.0f);
    };
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((channels & (1u << c)) == 0)
            continue;
        const StrideIterator<void> in = from.GetChannelIterator(c);
        const StrideIterator<void> out = to.GetChannelIterator(c);
        const uint8_t* inBase = static_cast<const uint8_t*>(in.GetPointer());
        uint8_t* outBase = static_cast<uint8_t*>(out.GetPointer());
        // Elements go through local copies byte by byte, so neither mesh's stride has to suit the
        // vector types' alignment.
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint8_t* element = inBase + size_t(i) * in.GetStride();
            uint8_t* result = outBase + size_t(i) * out.GetStride();
            if (c == kChannelVertex || c == kChannelNormal)
            {
                Vector3f v;
                std::memcpy(&v, element, 12);
                v = c == kChannelVertex ? matrix.MultiplyPoint3(v) : transformNormal(v);
                std::memcpy(result, &v, 12);
            }
            else if (c == kChannelTangent)
            {
                Vector4f t;
                std::memcpy(&t, element, 16);
                const Vector3f xyz = transformNormal(Vector3f(t.x, t.y, t.z));
                // Only the direction is transformed; w, which conventionally holds the sign of the
                // bitangent, is carried over unchanged.
                const Vector4f packed(xyz.x, xyz.y, xyz.z, t.w);
                std::memcpy(result, &packed, 16);
            }
            else
                std::memmove(result, element, size_t(GetChannelByteSize(c)));
        }
    }
    target.m_IndexBuffer.assign(source.m_IndexBuffer.begin(), source.m_IndexBuffer.end());
    target.m_SubMeshes.assign(source.m_SubMeshes.begin(), source.m_SubMeshes.end());
    target.m_Skin.assign(source.m_Skin.begin(), source.m_Skin.end());
    target.m_ColorsConverted = source.m_ColorsConverted;
    target.m_LocalAABB = source.m_LocalAABB;
    target.SetChannelsDirty(channels, true);
    // The target may have held a skin of the same length, which its caches could not tell from the
    // one just copied.
    target.ClearSkinCache();
}
