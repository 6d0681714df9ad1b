// Fixture of the mesh editing, skin and combiner tests: registered classes, a
// recording graphics device whose fence waits go into the same event list as
// the messages the mesh's users hear, and helpers to build small meshes
// through the editing operations and compare meshes by their binary write.
#pragma once

#include "Runtime/Filters/Mesh/LodMesh.h"

#include "tests/support/gfx/RecordingGfxDevice.h"
#include "Classes/RegisterAllClasses.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "tests/support/engine/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// "WaitOnFence(<fence>)" and the names of messages delivered to mesh users,
// in order.
inline std::vector<std::string> g_MeshEvents;

class FenceRecordingDevice : public RecordingGfxDevice
{
public:
    void WaitOnFence(int fence) override { g_MeshEvents.push_back("WaitOnFence(" + std::to_string(fence) + ")"); }
};

class MeshEditTest : public ::testing::Test
{
protected:
    static void RecordMessage(Object*, int messageID, MessageData&)
    {
        g_MeshEvents.push_back(GetEngineMessageHandler().GetMessage(messageID).name);
    }

    void SetUp() override
    {
        Object::CleanupAllClasses();
        RegisterAllClasses();
        Object::InitializeAllClasses();
        InitializeEngineMessages();
        Object::CallInitializeClassCallbacks();
        for (const MessageIdentifier* message : {&EngineMessages::kOnDidModifyMesh,
                                                 &EngineMessages::kOnDidModifyMeshBounds,
                                                 &EngineMessages::kOnDidModifyMeshDelete})
            GetEngineMessageHandler().RegisterMessageCallback(Mesh::kClassID, *message, RecordMessage, 0);
        BuildEngineMessageTables();
        SetGfxDevice(&device);
        g_MeshEvents.clear();
    }
    void TearDown() override
    {
        // A real user leaves the list when it dies; these nodes go first.
        m_Nodes.clear();
        std::vector<Object*> objects;
        Object::FindAllDerivedObjectPointers(0, objects);
        for (Object* object : objects)
            DeleteObjectWithLabel(object);
        SetGfxDevice(nullptr);
        Object::CleanupAllClasses();
        g_MeshEvents.clear();
    }

    Mesh* NewMesh(const char* name = "m")
    {
        Mesh* mesh = Mesh::Internal_Create();
        mesh->SetName(name);
        return mesh;
    }

    // A mesh whose users' messages are recorded (a second mesh listens).
    Mesh* NewWatchedMesh(const char* name = "watched")
    {
        Mesh* mesh = NewMesh(name);
        Mesh* listener = NewMesh("listener");
        m_Nodes.emplace_back(new MeshUserNode(listener));
        mesh->AddObjectUser(*m_Nodes.back());
        return mesh;
    }

    // n vertices at (i, 2i, -i) with the other channels of mask set through
    // the editing operations; no triangles.
    static void FillVertices(Mesh& mesh, uint32_t n, uint32_t mask)
    {
        std::vector<Vector3f> positions, normals;
        std::vector<Vector4f> tangents;
        std::vector<Vector2f> uv0, uv1;
        std::vector<ColorRGBA> colors;
        for (uint32_t i = 0; i < n; ++i)
        {
            const float f = float(i);
            positions.emplace_back(f, 2 * f, -f);
            normals.emplace_back(0.0f, 0.0f, 1.0f);
            tangents.emplace_back(1.0f, 0.0f, 0.0f, i % 2 ? 1.0f : -1.0f);
            uv0.emplace_back(f / 8, 0.25f);
            uv1.emplace_back(0.5f, f / 4);
            colors.emplace_back(uint8_t(10 * i), 20, 30, 40);
        }
        ASSERT_TRUE(mesh.SetVertices(positions.data(), n));
        if (mask & kChannelMaskNormal)
            ASSERT_TRUE(mesh.SetNormals(normals.data(), n));
        if (mask & kChannelMaskTangent)
            ASSERT_TRUE(mesh.SetTangents(tangents.data(), n));
        if (mask & kChannelMaskTexCoord0)
            ASSERT_TRUE(mesh.SetUv(0, uv0.data(), n));
        if (mask & kChannelMaskTexCoord1)
            ASSERT_TRUE(mesh.SetUv(1, uv1.data(), n));
        if (mask & kChannelMaskColor)
            ASSERT_TRUE(mesh.SetColors32(colors.data(), n));
    }

    static void SetTriangles(Mesh& mesh, const std::vector<uint32_t>& indices, int subMesh = 0, int flags = 0)
    {
        ASSERT_TRUE(mesh.SetIndices(indices.data(), uint32_t(indices.size()), subMesh, flags));
    }

    static std::vector<uint32_t> Triangles(const Mesh& mesh, int subMesh)
    {
        dynamic_array<UInt32> out;
        mesh.GetTriangles(out, subMesh);
        return std::vector<uint32_t>(out.begin(), out.end());
    }
    static std::vector<uint16_t> IndexBuffer(const Mesh& mesh)
    {
        std::vector<uint16_t> out(mesh.GetIndexBuffer().size() / 2);
        if (!out.empty())
            std::memcpy(out.data(), mesh.GetIndexBuffer().data(), out.size() * 2);
        return out;
    }

    static std::vector<uint8_t> Bytes(Mesh& mesh)
    {
        dynamic_array<uint8_t> bytes;
        WriteObjectToBytes(mesh, bytes, 0);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }

    FenceRecordingDevice device;
    std::vector<std::unique_ptr<MeshUserNode>> m_Nodes;
};

// Each triangle rotated to start at its smallest index (winding kept), the
// triangles sorted: lists that draw the same triangles compare equal.
inline std::vector<std::vector<uint32_t>> CanonicalTriangles(const std::vector<uint32_t>& list)
{
    std::vector<std::vector<uint32_t>> out;
    for (size_t t = 0; t + 2 < list.size(); t += 3)
    {
        std::vector<uint32_t> triangle(list.begin() + long(t), list.begin() + long(t) + 3);
        std::rotate(triangle.begin(), std::min_element(triangle.begin(), triangle.end()), triangle.end());
        out.push_back(triangle);
    }
    std::sort(out.begin(), out.end());
    return out;
}

inline bool SameBox(const AABB& a, const AABB& b)
{
    return a.m_Center == b.m_Center && a.m_Extent == b.m_Extent;
}
