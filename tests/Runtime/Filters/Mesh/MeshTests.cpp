// The mesh asset: its transfer (plain and compressed), the checks after
// reading, the vertex buffer it keeps through a recording device, instances
// and destruction.
#include "Runtime/Filters/Mesh/LodMesh.h"

#include "tests/support/gfx/RecordingGfxDevice.h"
#include "Classes/RegisterAllClasses.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Graphics/DrawSubMesh.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "tests/support/engine/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Messages meshes receive as users of other meshes: (receiver, message).
std::vector<std::pair<int, std::string>> g_Delivered;

// Stores the receiver's instance ID rather than a pointer, so an entry stays valid after the
// receiver is deleted.
void RecordMessage(Object* receiver, int messageID, MessageData&)
{
    g_Delivered.emplace_back(receiver->GetInstanceID(), GetEngineMessageHandler().GetMessage(messageID).name);
}

class MeshTest : public ::testing::Test
{
protected:
    // The device is set before a test creates its first mesh, because a new mesh gets its vertex
    // buffer at creation. The message callbacks are registered before the message tables are
    // built.
    void SetUp() override
    {
        Object::CleanupAllClasses();
        RegisterAllClasses();
        Object::InitializeAllClasses();
        InitializeEngineMessages();
        Object::CallInitializeClassCallbacks();
        for (const MessageIdentifier* message :
             {&EngineMessages::kOnDidModifyMesh, &EngineMessages::kOnDidModifyMeshDelete})
            GetEngineMessageHandler().RegisterMessageCallback(Mesh::kClassID, *message, RecordMessage, 0);
        BuildEngineMessageTables();
        SetGfxDevice(&device);
        g_Delivered.clear();
    }
    // Deletes the remaining objects while the device is still set, because destroying a mesh
    // deletes its vertex buffer through the device. The pointers are collected first, so no object
    // is deleted while the search is running.
    void TearDown() override
    {
        std::vector<Object*> objects;
        Object::FindAllDerivedObjectPointers(0, objects);
        for (Object* object : objects)
            DeleteObjectWithLabel(object);
        SetGfxDevice(nullptr);
        Object::CleanupAllClasses();
    }

    // The caller need not free the mesh; TearDown deletes whatever is still alive.
    Mesh* NewMesh(const char* name)
    {
        Mesh* mesh = Mesh::Internal_Create();
        mesh->SetName(name);
        return mesh;
    }

    // A quad of 4 vertices and 2 triangles with the channels of mask.
    void FillQuad(Mesh& mesh, uint32_t mask)
    {
        VertexData& data = mesh.GetVertexData();
        data.Resize(4, mask);
        const Vector3f corners[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
        for (uint32_t i = 0; i < 4; ++i)
        {
            // Positions are written whatever the mask says, so the mask must contain
            // kChannelMaskVertex.
            data.MakeVertexIterator()[i] = corners[i];
            // A unit vector (0.36 + 0.64 = 1) with negative z on all four vertices, which the
            // compression test relies on for its normal signs.
            if (mask & kChannelMaskNormal)
                data.MakeNormalIterator()[i] = Vector3f(0.6f, 0, -0.8f);
            if (mask & kChannelMaskColor)
                data.MakeColorIterator()[i] = ColorRGBA(uint8_t(10 * i), 20, 30, 40);
            if (mask & kChannelMaskTexCoord0)
                data.MakeUVIterator(0)[i] = Vector2f(corners[i].x, corners[i].y);
            if (mask & kChannelMaskTexCoord1)
                data.MakeUVIterator(1)[i] = Vector2f(corners[i].y, 0.5f);
            if (mask & kChannelMaskTangent)
                data.MakeTangentIterator()[i] = Vector4f(1, 0, 0, i % 2 ? 1.0f : -1.0f);
        }
        const uint16_t indices[6] = {0, 2, 1, 1, 2, 3};
        mesh.GetIndexBuffer().assign(reinterpret_cast<const uint8_t*>(indices),
                                     reinterpret_cast<const uint8_t*>(indices) + 12);
        SubMesh subMesh;
        subMesh.indexCount = 6;
        subMesh.triangleCount = 2;
        subMesh.vertexCount = 4;
        subMesh.localAABB = AABB(Vector3f(0.5f, 0.5f, 0), Vector3f(0.5f, 0.5f, 0));
        mesh.GetSubMeshes().clear();
        mesh.GetSubMeshes().push_back(subMesh);
        mesh.SetLocalAABB(subMesh.localAABB);
        // Has to come last: the edits above go through plain references, which give the mesh no
        // sign of a change. This call marks the channels and indices as changed and leads to the
        // message its users receive.
        mesh.SetChannelsDirty(mask, true);
    }

    std::vector<uint8_t> Bytes(Mesh& mesh)
    {
        dynamic_array<uint8_t> bytes;
        WriteObjectToBytes(mesh, bytes, 0);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
    // Reads into a mesh with an empty name, so a name seen afterwards came from the bytes.
    Mesh* ReadBack(const std::vector<uint8_t>& bytes)
    {
        Mesh* mesh = NewMesh("");
        dynamic_array<uint8_t> data;
        data.assign(bytes.data(), bytes.data() + bytes.size());
        ReadObjectFromBytes(*mesh, data, 0);
        return mesh;
    }

    RecordingGfxDevice device;
};

void ExpectEmpty(Mesh& mesh)
{
    EXPECT_EQ(mesh.GetVertexCount(), 0u);
    EXPECT_EQ(mesh.GetVertexData().GetChannelMask(), 0u);
    EXPECT_TRUE(mesh.GetIndexBuffer().empty());
    // An empty mesh still has one sub-mesh, without indices, rather than none.
    EXPECT_EQ(mesh.GetSubMeshCount(), 1);
    EXPECT_TRUE(mesh.GetSkin().empty());
}

// Offsets of the stored vertex header of a mesh written by FillQuad with no
// skin or bind poses, named "q".
struct QuadOffsets
{
    size_t vertexCount, stream0Align;
};
// Adds up the serialised sizes before the vertex data: 8 + 52 + 4 + 16 + 8 = 88, so vertexCount is
// at 92 and stream0Align at 108. A longer name, a skin, a bind pose or another index count moves
// both, and so does a change to the serialised layout.
QuadOffsets OffsetsOfQuad()
{
    const size_t name = 4 + 4;             // "q" padded
    const size_t subMeshes = 4 + 6 * 4 + 24;
    const size_t compression = 4;          // byte and padding
    const size_t indices = 4 + 12;
    const size_t skinAndPoses = 4 + 4;
    const size_t vertexData = name + subMeshes + compression + indices + skinAndPoses;
    return {vertexData + 4, vertexData + 8 + 12};
}
} // namespace

TEST_F(MeshTest, ConstructedMeshIsEmpty)
{
    Mesh* mesh = NewMesh("m");
    ExpectEmpty(*mesh);
    EXPECT_EQ(mesh->GetOwner(), 0);
    EXPECT_NE(mesh->GetVertexBuffer(), nullptr) << "after-load made the buffer";
    EXPECT_FALSE(mesh->GetColorsConverted());
    EXPECT_EQ(Object::ClassNameOf(43), std::string("Mesh"));
    EXPECT_EQ(mesh->GetSubMesh(0).indexCount, 0u);
}

TEST_F(MeshTest, PlainMeshRewritesByteIdentical)
{
    Mesh* mesh = NewMesh("quad");
    FillQuad(*mesh, kChannelMaskAll);
    mesh->GetBindPoses().push_back(Matrix4x4f());
    mesh->GetBindPoses()[0].Get(0, 3) = 5.0f; // row 0, column 3: the fourth stored float
    BoneInfluence influence = {{1, 0, 0, 0}, {0, 0, 0, 0}};
    for (int i = 0; i < 4; ++i)
        mesh->GetSkin().push_back(influence);
    const std::vector<uint8_t> first = Bytes(*mesh);
    Mesh* copy = ReadBack(first);
    EXPECT_EQ(copy->GetVertexCount(), 4u);
    EXPECT_EQ(copy->GetVertexData().GetChannelMask(), 63u);
    EXPECT_EQ(copy->GetBindPoses()[0].Get(0, 3), 5.0f);
    EXPECT_EQ(Bytes(*copy), first);

    // The bind pose is stored row by row: e03 is the fourth float of the
    // matrix in the stream.
    float stored[16];
    // The name takes 8 bytes, one sub-mesh 4 + 48, the compression 4, the indices 4 + 12 and four
    // skin entries 4 + 4 * 32; the last 4 is the count of poses. The first matrix is therefore at
    // 216.
    const size_t posesAt = 8 + (4 + 48) + 4 + (4 + 12) + (4 + 4 * 32) + 4;
    std::memcpy(stored, first.data() + posesAt, 64);
    EXPECT_EQ(stored[3], 5.0f);

    TypeTree tree;
    BuildObjectTypeTree(*mesh, tree);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name);
    // This is the order of the stored fields, so a reordering would alter the format and
    // invalidate the byte offsets computed in these tests.
    const std::vector<std::string> expected = {"m_Name", "m_SubMeshes", "m_MeshCompression", "m_IndexBuffer",
                                               "m_Skin", "m_BindPose", "m_VertexData", "m_CompressedMesh",
                                               "m_LocalAABB", "m_MeshUsageFlags"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(tree.m_Version, 6);
}

TEST_F(MeshTest, CompressedMeshWritesEmptyPlainArrays)
{
    Mesh* mesh = NewMesh("packed");
    FillQuad(*mesh, kChannelMaskVertex | kChannelMaskNormal | kChannelMaskTexCoord0 | kChannelMaskTexCoord1 |
                        kChannelMaskColor | kChannelMaskTangent);
    BoneInfluence halves = {{0.5f, 0.5f, 0, 0}, {2, 3, 0, 0}};
    BoneInfluence quarters = {{0.25f, 0.25f, 0.25f, 0.25f}, {1, 2, 3, 4}};
    mesh->GetSkin().push_back(halves);
    mesh->GetSkin().push_back(quarters);
    mesh->GetSkin().push_back(halves);
    mesh->GetSkin().push_back(quarters);
    mesh->SetMeshCompression(1);

    CompressedMesh record;
    CompressedMesh::Compress(record, *mesh, 1);
    EXPECT_EQ(record.m_Vertices.m_BitSize, 20);
    EXPECT_EQ(record.m_UV.m_NumItems, 16u) << "two sets: 4n items";
    EXPECT_EQ(record.m_NormalSigns.m_BitSize, 0) << "every normal z negative";
    std::vector<uint32_t> weights(record.m_Weights.m_NumItems);
    PackedBitVector::UnpackInts(record.m_Weights, weights.data());
    // Weights are stored in steps of 1/31, and a vertex ends once its sum reaches 31 or three
    // weights are stored. The halves give 15 + 16 = 31. The quarters give 0.25 * 31 = 7.75, stored
    // as 7 three times, and the fourth is implied as 31 - 21 = 10.
    EXPECT_EQ(weights, (std::vector<uint32_t>{15, 16, 7, 7, 7, 15, 16, 7, 7, 7}));
    // The halves store two indices and the quarters four: 2 + 4 + 2 + 4 = 12, against ten stored
    // weights.
    EXPECT_EQ(record.m_BoneIndices.m_NumItems, 12u) << "the fourth bone of the quarters is stored";

    const std::vector<uint8_t> bytes = Bytes(*mesh);
    Mesh* copy = ReadBack(bytes);
    // The plain index buffer, skin and vertex data were written empty.
    const size_t indexCountAt = 12 + 52 + 4;
    // The name "packed" is padded to 8 bytes after its 4-byte length, so the sub-meshes start at
    // 12 and the index count is at 12 + 52 + 4 = 68.
    uint32_t storedIndices;
    std::memcpy(&storedIndices, bytes.data() + indexCountAt, 4);
    EXPECT_EQ(storedIndices, 0u);

    ASSERT_EQ(copy->GetVertexCount(), 4u);
    EXPECT_EQ(copy->GetVertexData().GetChannelMask(), 63u);
    EXPECT_EQ(copy->GetIndexBuffer().size(), 12u);
    const VertexData& in = mesh->GetVertexData();
    const VertexData& out = copy->GetVertexData();
    for (uint32_t i = 0; i < 4; ++i)
    {
        // Twenty bits over a range of 1 give steps of about 1e-6, well inside this tolerance.
        // Normals are allowed a larger error, while colours and the tangents' w must come back
        // exactly.
        EXPECT_NEAR(out.MakeVertexIterator()[i].x, in.MakeVertexIterator()[i].x, 1e-5f);
        EXPECT_NEAR(out.MakeNormalIterator()[i].x, 0.6f, 0.01f);
        EXPECT_NEAR(out.MakeNormalIterator()[i].z, -0.8f, 0.01f);
        EXPECT_NEAR(out.MakeUVIterator(1)[i].y, 0.5f, 1e-3f);
        EXPECT_EQ(out.MakeColorIterator()[i], in.MakeColorIterator()[i]);
        EXPECT_EQ(out.MakeTangentIterator()[i].w, in.MakeTangentIterator()[i].w);
    }
    ASSERT_EQ(copy->GetSkin().size(), 4u);
    EXPECT_FLOAT_EQ(copy->GetSkin()[0].weight[0], 15.0f / 31);
    EXPECT_FLOAT_EQ(copy->GetSkin()[0].weight[1], 16.0f / 31);
    EXPECT_FLOAT_EQ(copy->GetSkin()[1].weight[3], 10.0f / 31);
    EXPECT_EQ(copy->GetSkin()[1].boneIndex[3], 4);
    EXPECT_EQ(copy->GetSkin()[2].boneIndex[1], 3);
}

TEST_F(MeshTest, CompressionOfASecondUVSetAlone)
{
    LogCapture log;
    Mesh* mesh = NewMesh("uv1");
    FillQuad(*mesh, kChannelMaskVertex | kChannelMaskTexCoord1);
    CompressedMesh record;
    CompressedMesh::Compress(record, *mesh, 2);
    EXPECT_EQ(record.m_UV.m_NumItems, 0u);
    EXPECT_EQ(log.Count("Mesh compression doesn't work on Meshes wich only have a UV1 channel but no UV0 channel. "
                        "UVs will be dropped."),
              1);
    // Dropping the UV set is not a failure: the positions, 4 * 3 = 12 items, are still compressed.
    EXPECT_EQ(record.m_Vertices.m_NumItems, 12u);

    // Refills the same mesh. The resize in FillQuad replaces the channel mask, so the second UV
    // set is gone and one set of 4 * 2 = 8 items remains.
    FillQuad(*mesh, kChannelMaskVertex | kChannelMaskTexCoord0);
    CompressedMesh single;
    CompressedMesh::Compress(single, *mesh, 3);
    EXPECT_EQ(single.m_UV.m_NumItems, 8u);
    Mesh* target = NewMesh("t");
    ASSERT_TRUE(CompressedMesh::Decompress(single, *target));
    EXPECT_EQ(target->GetVertexData().GetChannelMask(), uint32_t(kChannelMaskVertex | kChannelMaskTexCoord0));
}

TEST_F(MeshTest, InconsistentCompressedRecordsAreRefused)
{
    Mesh* source = NewMesh("src");
    FillQuad(*source, kChannelMaskVertex | kChannelMaskNormal | kChannelMaskColor);
    BoneInfluence one = {{1, 0, 0, 0}, {0, 0, 0, 0}};
    for (int i = 0; i < 4; ++i)
        source->GetSkin().push_back(one);
    CompressedMesh good;
    CompressedMesh::Compress(good, *source, 1);

    struct Case
    {
        const char* what;
        void (*spoil)(CompressedMesh&);
    };
    // The good record describes 4 vertices, so it holds 12 position items and a normal sign and a
    // colour for each vertex; 11, 1 and 3 break those counts. Each case changes a single field, so
    // a refusal can be traced to one inconsistency.
    const Case cases[] = {
        {"more triangles than bytes", [](CompressedMesh& r) { r.m_Triangles.m_NumItems = 1000; }},
        {"a bit size above 32", [](CompressedMesh& r) { r.m_Vertices.m_BitSize = 40; }},
        {"normals for fewer vertices", [](CompressedMesh& r) { r.m_NormalSigns.m_NumItems = 1; }},
        {"colours for fewer vertices", [](CompressedMesh& r) { r.m_Colors.m_NumItems = 3; }},
        {"positions not in threes", [](CompressedMesh& r) { r.m_Vertices.m_NumItems = 11; }},
    };
    for (const Case& c : cases)
    {
        CompressedMesh bad = good;
        c.spoil(bad);
        LogCapture log;
        Mesh* target = NewMesh("target");
        EXPECT_FALSE(CompressedMesh::Decompress(bad, *target)) << c.what;
        EXPECT_EQ(log.Messages().size(), 1u) << c.what;
        // A refused record must leave the target an empty mesh, with no part of the record
        // applied.
        ExpectEmpty(*target);
    }
    // Weights that run past the bone indices stop the walk.
    CompressedMesh shortBones = good;
    // One bone index for four skinned vertices. Unlike the cases above this is accepted:
    // Decompress succeeds and the skin still has one entry per vertex.
    const uint32_t bones[] = {0};
    PackedBitVector::PackInts(shortBones.m_BoneIndices, bones, 1);
    Mesh* target = NewMesh("short");
    ASSERT_TRUE(CompressedMesh::Decompress(shortBones, *target));
    EXPECT_EQ(target->GetSkin().size(), 4u);
}

TEST_F(MeshTest, ReadDataIsChecked)
{
    struct Case
    {
        const char* what;
        void (*spoilMesh)(Mesh&);
        void (*spoilBytes)(std::vector<uint8_t>&);
    };
    // The byte edits change the low byte of a stored little-endian integer: the vertex count goes
    // from 4 to 9 while the data still covers 4. An index count of 7 needs 14 bytes, but the
    // buffer has 12. Byte 10 is the low byte of the last index, which goes from 3 to 4 when the
    // valid vertices are 0 to 3.
    const Case cases[] = {
        {"data smaller than the streams", nullptr,
         [](std::vector<uint8_t>& b) { b[OffsetsOfQuad().vertexCount] = 9; }},
        {"alignment not a power of two", nullptr,
         [](std::vector<uint8_t>& b) { b[OffsetsOfQuad().stream0Align] = 3; }},
        {"odd index buffer",
         [](Mesh& m) {
             // Thirteen bytes are no whole number of 16-bit indices. A count of 5 uses 10 bytes,
             // so the sub-mesh range itself stays inside the buffer.
             m.GetIndexBuffer().push_back(0);
             m.GetSubMeshes()[0].indexCount = 5;
         },
         nullptr},
        {"sub-mesh outside the index buffer", [](Mesh& m) { m.GetSubMeshes()[0].indexCount = 7; }, nullptr},
        {"index not below the vertex count", [](Mesh& m) { m.GetIndexBuffer()[10] = 4; }, nullptr},
        {"skin not one per vertex",
         [](Mesh& m) {
             BoneInfluence b = {{1, 0, 0, 0}, {0, 0, 0, 0}};
             m.GetSkin().push_back(b);
         },
         nullptr},
    };
    for (const Case& c : cases)
    {
        // The name has to be "q", because OffsetsOfQuad counts its padded length and the report is
        // searched for it.
        Mesh* mesh = NewMesh("q");
        FillQuad(*mesh, kChannelMaskVertex | kChannelMaskNormal);
        if (c.spoilMesh != nullptr)
            c.spoilMesh(*mesh);
        // Mesh edits go in before writing and byte edits after it. The log capture starts just
        // before the read, so messages from the setup are not counted.
        std::vector<uint8_t> bytes = Bytes(*mesh);
        if (c.spoilBytes != nullptr)
            c.spoilBytes(bytes);
        LogCapture log;
        Mesh* copy = ReadBack(bytes);
        ASSERT_EQ(log.Messages().size(), 1u) << c.what;
        EXPECT_NE(log.Messages()[0].find("Mesh 'q'"), std::string::npos) << log.Messages()[0];
        ExpectEmpty(*copy);
        uint32_t missing = 0;
        EXPECT_EQ(copy->GetSharedVBO(1, missing), nullptr) << c.what;
    }
    // The untouched quad reads without a report.
    Mesh* mesh = NewMesh("q");
    FillQuad(*mesh, kChannelMaskVertex | kChannelMaskNormal);
    LogCapture log;
    Mesh* copy = ReadBack(Bytes(*mesh));
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(copy->GetVertexCount(), 4u);
}

TEST_F(MeshTest, SharedVertexBufferThroughTheRecordingDevice)
{
    Mesh* mesh = NewMesh("vbo");
    mesh->GetVertexData().Resize(3, kChannelMaskVertex);
    device.ClearCalls();
    uint32_t missing = 0;
    EXPECT_EQ(mesh->GetSharedVBO(kChannelMaskVertex, missing), nullptr) << "no indices: nothing uploaded";
    EXPECT_TRUE(device.Calls().empty());

    FillQuad(*mesh, kChannelMaskVertex | kChannelMaskTexCoord0);
    device.ClearCalls();
    // Normals are asked for but absent, so they come back in missing and the positions alone (mask
    // 1) are uploaded. The first UV set is present but was not asked for, so it stays out.
    VBO* vbo = mesh->GetSharedVBO(kChannelMaskVertex | kChannelMaskNormal, missing);
    ASSERT_EQ(vbo, mesh->GetVertexBuffer());
    EXPECT_EQ(missing, uint32_t(kChannelMaskNormal));
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{"VBO::UpdateVertexData(1, 4)", "VBO::UpdateIndexData(6)"}));

    // Asking for colours and the second UV adds them to the mesh.
    device.ClearCalls();
    // The mesh gains white colours and a second UV set, so nothing is missing and the upload mask
    // is 1 + 4 + 16 = 21. The indices have not changed and are not sent again.
    mesh->GetSharedVBO(kChannelMaskVertex | kChannelMaskColor | kChannelMaskTexCoord1, missing);
    EXPECT_EQ(missing, 0u);
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{"VBO::UpdateVertexData(21, 4)"}));
    const VertexData& data = mesh->GetVertexData();
    EXPECT_EQ(data.GetChannelMask(), 1u | 4u | 8u | 16u);
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(data.MakeColorIterator()[i], ColorRGBA(255, 255, 255, 255));
        EXPECT_EQ(data.MakeUVIterator(1)[i].x, data.MakeUVIterator(0)[i].x) << "copied from the first set";
    }
    EXPECT_TRUE(mesh->GetColorsConverted());
    const VertexBufferData& record = static_cast<RecordingVBO*>(vbo)->LastVertexData();
    EXPECT_EQ(record.channels[kChannelColor].format, kChannelFormatColor);
    EXPECT_EQ(record.channels[kChannelVertex].format, kChannelFormatFloat);
    EXPECT_EQ(record.vertexCount, 4u);

    // Fewer channels after more: the buffer keeps the larger set.
    device.ClearCalls();
    mesh->GetSharedVBO(kChannelMaskVertex, missing);
    EXPECT_TRUE(device.Calls().empty());
    // This is a union of the requests, not of what was found: bit 2, the normals, is in it though
    // the mesh has none, while bit 8, the first UV set, is not, because no call asked for it.
    EXPECT_EQ(mesh->GetVertexBufferChannels(), 1u | 2u | 4u | 16u);
    // A lost buffer is written again.
    static_cast<RecordingVBO*>(vbo)->LoseData();
    // Positions alone are asked for, yet the rewrite restores the full mask of 21, so channels
    // from earlier requests are kept.
    mesh->GetSharedVBO(kChannelMaskVertex, missing);
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{"VBO::UpdateVertexData(21, 4)"}));

    // Another buffer: false without indices.
    RecordingVBO other(device);
    device.ClearCalls();
    // Requests made for the mesh's own buffer do not carry over: the mask here is 1 again, and
    // this buffer needs its own copy of the indices.
    EXPECT_TRUE(mesh->UploadToVBO(kChannelMaskVertex | kChannelMaskNormal, missing, other));
    EXPECT_EQ(missing, uint32_t(kChannelMaskNormal));
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{"VBO::UpdateVertexData(1, 4)", "VBO::UpdateIndexData(6)"}));
    Mesh* empty = NewMesh("empty");
    EXPECT_FALSE(empty->UploadToVBO(kChannelMaskVertex, missing, other));
}

TEST_F(MeshTest, DrawSubMeshUsesTheMeshRecords)
{
    Mesh* mesh = NewMesh("draw");
    FillQuad(*mesh, kChannelMaskVertex);
    // Three sub-meshes over one index buffer of 3 + 3 + 6 indices.
    const uint16_t indices[12] = {0, 1, 2, 1, 2, 3, 0, 1, 2, 2, 1, 3};
    mesh->GetIndexBuffer().assign(reinterpret_cast<const uint8_t*>(indices),
                                  reinterpret_cast<const uint8_t*>(indices) + 24);
    dynamic_array<SubMesh>& subMeshes = mesh->GetSubMeshes();
    subMeshes.clear();
    // The starts are in bytes, not indices: the second sub-mesh begins after 3 * 2 = 6 bytes, the
    // third after 6 * 2 = 12.
    const uint32_t first[3] = {0, 6, 12}, counts[3] = {3, 3, 6};
    for (int i = 0; i < 3; ++i)
    {
        SubMesh s;
        s.firstByte = first[i];
        s.indexCount = counts[i];
        s.triangleCount = counts[i] / 3;
        s.firstVertex = i == 1 ? 1 : 0;
        s.vertexCount = i == 0 ? 3 : i == 1 ? 3 : 4;
        subMeshes.push_back(s);
    }
    mesh->SetChannelsDirty(0, true);
    VertexChannelBindings bindings;
    bindings.Bind(1, 0);
    device.ClearCalls();
    // Index 7 is beyond the three sub-meshes and is taken as the last one: the expected call
    // carries its first byte 12, 6 indices, 2 triangles and 4 vertices. Uploads may come earlier
    // in the call list, hence back().
    DrawSubMesh(bindings, *mesh, 7);
    ASSERT_FALSE(device.Calls().empty());
    EXPECT_EQ(device.Calls().back(), "VBO::Draw(1, 12, 6, 0, 2, 0, 4, 0, 1)");
}

TEST_F(MeshTest, InstancesAndDestruction)
{
    Mesh* shared = NewMesh("Shared");
    FillQuad(*shared, kChannelMaskVertex);
    Mesh* owner = NewMesh("Owner"); // any object serves as the owner
    LogCapture log;
    // The shared mesh has no owner, so a copy is made that records this owner's instance ID. The
    // second call gets a mesh already owned by the same object and returns it, so repeated calls
    // do not pile up copies.
    Mesh* first = GetInstantiatedMesh(shared, *owner);
    Mesh* second = GetInstantiatedMesh(first, *owner);
    EXPECT_NE(first, shared);
    EXPECT_EQ(first, second) << "the owner's own mesh is returned unchanged";
    EXPECT_EQ(std::string(first->GetName()), "Shared Instance");
    EXPECT_EQ(first->GetOwner(), owner->GetInstanceID());
    EXPECT_EQ(first->GetVertexCount(), 4u);
    // The player's world is always running: the edit-mode warning stays quiet.
    ASSERT_TRUE(IsWorldRunning());
    EXPECT_EQ(log.CountContaining("Instantiating mesh"), 0);
    // Without a source mesh the result is a new, empty mesh with the owner's name.
    Mesh* fresh = GetInstantiatedMesh(nullptr, *owner);
    EXPECT_EQ(std::string(fresh->GetName()), "Owner");
    EXPECT_EQ(fresh->GetVertexCount(), 0u);

    IntermediateMeshReference reference;
    first->AddIntermediateUser(reference);
    EXPECT_EQ(reference.mesh, first);
    const size_t liveBefore = device.GetLiveVBOs().Size();
    device.ClearCalls();
    // Destruction clears the reference's mesh pointer and unlinks its node, so the holder can tell
    // that the mesh is gone.
    DeleteObjectWithLabel(first);
    EXPECT_EQ(reference.mesh, nullptr);
    EXPECT_FALSE(reference.node.IsInList());
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{"DeleteVBO()"}));
    EXPECT_EQ(device.GetLiveVBOs().Size(), liveBefore - 1);
}

// Intermediate draws of a mesh hear of every bounds change: a bounds
// recalculation, bounds set by hand and indices set on a sub-mesh; other
// edits and references without a hook are left alone.
TEST_F(MeshTest, BoundsChangesReachTheIntermediateDraws)
{
    Mesh* mesh = NewMesh("drawn once");
    FillQuad(*mesh, kChannelMaskVertex);
    struct Heard
    {
        int calls = 0;
        AABB bounds;
    } heard;
    // The silent reference has no hook, so a notification has to pass over it.
    IntermediateMeshReference reference, silent;
    reference.userData = &heard;
    // Reads the bounds from the mesh inside the hook, which shows whether they were set before or
    // after the notification.
    reference.boundsChanged = [](IntermediateMeshReference& r) {
        Heard& h = *static_cast<Heard*>(r.userData);
        ++h.calls;
        h.bounds = r.mesh->GetLocalAABB();
    };
    mesh->AddIntermediateUser(reference);
    mesh->AddIntermediateUser(silent);

    mesh->RecalculateBounds(true);
    EXPECT_EQ(heard.calls, 1);
    mesh->RecalculateBounds(false);
    EXPECT_EQ(heard.calls, 1) << "the quiet recalculation tells no one";
    const AABB box(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    mesh->SetBounds(box);
    EXPECT_EQ(heard.calls, 2);
    EXPECT_EQ(heard.bounds.m_Center, box.m_Center) << "the new bounds are in place when it hears";
    const uint16_t triangle[3] = {0, 1, 2};
    // New indices change which vertices sub-mesh 0 covers, so its bounds have to be worked out
    // again and the hook is called.
    ASSERT_TRUE(mesh->SetIndices(triangle, 3, 0, Mesh::kIndicesSource16Bit));
    EXPECT_EQ(heard.calls, 3);
    const Vector2f uv[4] = {};
    ASSERT_TRUE(mesh->SetUv(0, uv, 4));
    EXPECT_EQ(heard.calls, 3) << "texture coordinates leave the bounds";
    DeleteObjectWithLabel(mesh);
    EXPECT_EQ(reference.mesh, nullptr);
    EXPECT_EQ(silent.mesh, nullptr);
}

TEST_F(MeshTest, UsersHearOfChangesAndDestruction)
{
    Mesh* mesh = NewMesh("used");
    Mesh* first = NewMesh("first user");
    Mesh* second = NewMesh("second user");
    MeshUserNode firstNode(first), secondNode(second);
    mesh->AddObjectUser(firstNode);
    mesh->AddObjectUser(secondNode);
    // FillQuad makes several edits but ends in one SetChannelsDirty call, so one message per user
    // arrives.
    FillQuad(*mesh, kChannelMaskVertex);
    const std::vector<std::pair<int, std::string>> changed = {{first->GetInstanceID(), "OnDidModifyMesh"},
                                                              {second->GetInstanceID(), "OnDidModifyMesh"}};
    EXPECT_EQ(g_Delivered, changed) << "in list order";
    g_Delivered.clear();
    DeleteObjectWithLabel(mesh);
    const std::vector<std::pair<int, std::string>> deleted = {{first->GetInstanceID(), "OnDidModifyMeshDelete"},
                                                              {second->GetInstanceID(), "OnDidModifyMeshDelete"}};
    EXPECT_EQ(g_Delivered, deleted);
    EXPECT_FALSE(firstNode.IsInList()) << "the lists are unlinked";
}
