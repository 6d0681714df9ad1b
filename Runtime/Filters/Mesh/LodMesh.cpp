#include "Runtime/Filters/Mesh/LodMesh.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/Log.h"

#include <cstring>
#include <string>
#include <type_traits>

Mesh::Mesh(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_MeshCompression(0), m_MeshUsageFlags(0), m_IndexBuffer(kMemVertexData),
      m_SubMeshes(kMemGeometry), m_BindPose(kMemGeometry), m_CachedBonesBounds(kMemGeometry), m_Skin(kMemGeometry),
      m_CachedSkin2(kMemGeometry), m_CachedSkin1(kMemGeometry), m_MaxBoneIndex(-1),
      m_LocalAABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)), m_DeviceFence(0), m_FencePending(false),
      m_Owner(0), m_VertexBuffer(nullptr), m_VertexBufferChannels(0), m_VertexBufferMissing(0), m_VerticesDirty(true),
      m_IndicesDirty(true), m_ColorsConverted(false)
{
    m_SubMeshes.push_back(SubMesh());
}

Mesh::~Mesh()
{
    WaitOnDeviceFence();
    NotifyObjectUsers(EngineMessages::kOnDidModifyMeshDelete);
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
    if (m_VertexBuffer == nullptr)
        if (GfxDevice* device = GetGfxDevicePtr())
            m_VertexBuffer = device->CreateVBO();
    ClearSkinCache();
    m_CollisionMesh.AfterLoad(mode);
    uint32_t missing = 0;
    GetSharedVBO(m_VertexData.GetChannelMask(), missing);
}

void Mesh::ClearSkinCache()
{
    m_CachedSkin2.clear_dealloc();
    m_CachedSkin1.clear_dealloc();
    m_CachedBonesBounds.clear_dealloc();
    m_MaxBoneIndex = -1;
}

void Mesh::AddIntermediateUser(IntermediateMeshReference& reference)
{
    reference.node.RemoveFromList();
    reference.mesh = this;
    m_IntermediateUsers.PushBack(&reference.node);
}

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

void Mesh::AddDefaultChannel(int channel)
{
    const uint32_t count = m_VertexData.GetVertexCount();
    m_VertexData.Resize(count, m_VertexData.GetChannelMask() | (1u << channel));
    if (channel == kChannelColor)
    {
        StrideIterator<ColorRGBA> colors = m_VertexData.MakeColorIterator();
        for (uint32_t i = 0; i < count; ++i)
            colors[i] = ColorRGBA(255, 255, 255, 255);
    }
    else if (channel == kChannelTexCoord1)
    {
        StrideIterator<Vector2f> first = m_VertexData.MakeUVIterator(0);
        StrideIterator<Vector2f> second = m_VertexData.MakeUVIterator(1);
        for (uint32_t i = 0; i < count; ++i)
            second[i] = first.IsNull() ? Vector2f(0.0f, 0.0f) : first[i];
    }
}

void Mesh::ConvertColorsBack()
{
    // The device order of vertex colours equals ours on this platform: the
    // conversion copies each colour unchanged, so only the flag changes.
    m_ColorsConverted = false;
}

void Mesh::GetVertexBufferData(VertexBufferData& record, uint32_t channels, uint32_t& outMissing)
{
    if ((channels & kChannelMaskColor) != 0 && !m_VertexData.HasChannel(kChannelColor))
        AddDefaultChannel(kChannelColor);
    if ((channels & kChannelMaskTexCoord1) != 0 && !m_VertexData.HasChannel(kChannelTexCoord1))
        AddDefaultChannel(kChannelTexCoord1);
    if (m_VertexData.HasChannel(kChannelColor) && !m_ColorsConverted)
        m_ColorsConverted = true; // the device's order is ours: nothing to convert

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

VBO* Mesh::GetSharedVBO(uint32_t wantedChannels, uint32_t& outMissing)
{
    outMissing = 0;
    if (m_IndexBuffer.empty() || m_VertexBuffer == nullptr)
        return nullptr;
    const uint32_t wanted = wantedChannels == 0 ? uint32_t(kChannelMaskVertex) : wantedChannels;
    const uint32_t channels = wanted | m_VertexBufferChannels;
    uint32_t missing = m_VertexBufferMissing;
    if (m_VerticesDirty || m_IndicesDirty || channels != m_VertexBufferChannels ||
        m_VertexBuffer->IsVertexBufferLost(channels))
    {
        VertexBufferData vertices;
        GetVertexBufferData(vertices, channels, missing);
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
    outMissing = missing & wanted;
    return m_VertexBuffer;
}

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

bool Mesh::ExtractUV(int set, Vector2f* destination) const
{
    StrideIterator<Vector2f> uv = m_VertexData.MakeUVIterator(set);
    if (uv.IsNull())
        return false;
    for (uint32_t i = 0; i < m_VertexData.GetVertexCount(); ++i)
        destination[i] = uv[i];
    return true;
}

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
        for (const SubMesh& subMesh : m_SubMeshes)
            if (uint64_t(subMesh.firstByte) + 2 * uint64_t(subMesh.indexCount) > m_IndexBuffer.size())
            {
                fault = "a sub-mesh lies outside the index buffer";
                break;
            }
    }
    if (fault == nullptr)
    {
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

template <class TransferFunction>
void Mesh::Transfer(TransferFunction& transfer)
{
    constexpr bool kReading = std::is_same_v<TransferFunction, BinaryReadTransfer>;
    constexpr bool kWriting = std::is_same_v<TransferFunction, BinaryWriteTransfer>;
    constexpr bool kRemapping = std::is_same_v<TransferFunction, PPtrRemapTransfer>;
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
    if constexpr (kReading || kWriting)
    {
        if (m_MeshCompression != 0)
        {
            // The plain arrays are stored empty; the compressed record holds
            // the mesh.
            dynamic_array<UInt8> indexBuffer(kMemVertexData);
            dynamic_array<BoneInfluence> skin(kMemGeometry);
            VertexData vertexData;
            transfer.Transfer(indexBuffer, "m_IndexBuffer", kMetaHidden);
            transfer.Align();
            transfer.Transfer(skin, "m_Skin", kMetaHidden);
            transfer.Transfer(m_BindPose, "m_BindPose", kMetaHidden);
            transfer.Transfer(vertexData, "m_VertexData", kMetaHidden);
        }
        else
        {
            transfer.Transfer(m_IndexBuffer, "m_IndexBuffer", kMetaHidden);
            transfer.Align();
            transfer.Transfer(m_Skin, "m_Skin", kMetaHidden);
            transfer.Transfer(m_BindPose, "m_BindPose", kMetaHidden);
            transfer.Transfer(m_VertexData, "m_VertexData", kMetaHidden);
        }
        transfer.Align();
        CompressedMesh compressed;
        if constexpr (kWriting)
            if (m_MeshCompression != 0)
                CompressedMesh::Compress(compressed, *this, m_MeshCompression);
        transfer.Transfer(compressed, "m_CompressedMesh", kMetaHidden);
        bool decompressed = true;
        if constexpr (kReading)
            if (m_MeshCompression != 0)
                decompressed = CompressedMesh::Decompress(compressed, *this);
        transfer.Transfer(m_LocalAABB, "m_LocalAABB", kMetaHidden);
        transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags", kMetaHidden);
        if constexpr (kReading)
        {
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
        transfer.Transfer(m_IndexBuffer, "m_IndexBuffer", kMetaHidden);
        transfer.Align();
        transfer.Transfer(m_Skin, "m_Skin", kMetaHidden);
        transfer.Transfer(m_BindPose, "m_BindPose", kMetaHidden);
        transfer.Transfer(m_VertexData, "m_VertexData", kMetaHidden);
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
        instance->SetName(owner.GetName());
        instance->SetOwner(owner.GetInstanceID());
        instance->AfterLoad(kInstantiateOrCreateFromCode);
        return instance;
    }
    CopySerializedState(*mesh, *instance);
    instance->SetName((std::string(mesh->GetName()) + " Instance").c_str());
    instance->SetOwner(owner.GetInstanceID());
    return instance;
}
