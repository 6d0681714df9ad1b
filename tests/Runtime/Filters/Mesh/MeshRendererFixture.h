// Fixture of the mesh filter, mesh renderer, skinned renderer and bounds
// tests: every class registered, a recording device that also logs the
// batching and skinning operations it inherits (then runs them), the build
// settings with dynamic batching on, and helpers that build meshes and game
// objects.
#pragma once

#include "tests/support/gfx/RecordingGfxDevice.h"
#include "Classes/RegisterAllClasses.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Utilities/Log.h"
#include "tests/support/engine/EngineClassesFixture.h"
#include "tests/support/engine/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

// Each override writes its line to the record first and then calls the base class, so the batching
// and skinning work still happens. If the base records calls of its own while doing it, they come
// after the line that caused them.
class BatchRecordingDevice : public RecordingGfxDevice
{
public:
    void BeginStaticBatching(const VertexChannelBindings& channels, bool strip) override
    {
        // The bool goes through std::to_string, so expected texts have 1 or 0 here, not true or
        // false.
        Record("BeginStaticBatching(" + std::to_string(strip) + ")");
        RecordingGfxDevice::BeginStaticBatching(channels, strip);
    }
    bool StaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount, const uint16_t* indexData,
                         uint32_t firstIndexByte, uint32_t indexCount) override
    {
        // The index pointer is left out of the text, because an address differs from run to run
        // and could not be compared.
        Record("StaticBatchMesh(" + std::to_string(firstVertex) + ", " + std::to_string(vertexCount) + ", " +
               std::to_string(firstIndexByte) + ", " + std::to_string(indexCount) + ")");
        return RecordingGfxDevice::StaticBatchMesh(firstVertex, vertexCount, indexData, firstIndexByte, indexCount);
    }
    void EndStaticBatching(VBO& vbo, const float world[16], int transformType, uint32_t triangleCount,
                           uint32_t missingChannels, uint32_t channelMask) override
    {
        Record("EndStaticBatching(" + std::to_string(transformType) + ", " + std::to_string(triangleCount) + ")");
        RecordingGfxDevice::EndStaticBatching(vbo, world, transformType, triangleCount, missingChannels,
                                              channelMask);
    }
    bool BeginDynamicBatching(const VertexChannelBindings& channels, uint32_t channelMask, uint32_t vertexCapacity,
                              uint32_t indexCapacity, bool strip) override
    {
        Record("BeginDynamicBatching(" + std::to_string(channelMask) + ", " + std::to_string(vertexCapacity) +
               ", " + std::to_string(indexCapacity) + ", " + std::to_string(strip) + ")");
        return RecordingGfxDevice::BeginDynamicBatching(channels, channelMask, vertexCapacity, indexCapacity, strip);
    }
    void EndDynamicBatching(int transformType, int triangleCount) override
    {
        Record("EndDynamicBatching(" + std::to_string(transformType) + ", " + std::to_string(triangleCount) + ")");
        RecordingGfxDevice::EndDynamicBatching(transformType, triangleCount);
    }
    void SetWorldMatrixAndType(const float matrix[16], int transformType) override
    {
        Record("SetWorldMatrixAndType(" + std::to_string(transformType) + ")");
        RecordingGfxDevice::SetWorldMatrixAndType(matrix, transformType);
    }
    bool SkinMesh(const SkinMeshJob& job, SkinTarget* target) override
    {
        Record("SkinMesh()");
        return RecordingGfxDevice::SkinMesh(job, target);
    }
    // The recorded calls starting with prefix, in order.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> out;
        // The prefix has to match from the first character. A call shorter than the prefix does
        // not match, and an empty prefix returns every call.
        for (const std::string& call : Calls())
            if (call.compare(0, prefix.size(), prefix) == 0)
                out.push_back(call);
        return out;
    }
};

// The log callback is a plain function with no way to pass an object, so the messages go to this
// one shared list. It outlives each test, which is why the fixture empties it in both SetUp and
// TearDown.
inline std::vector<std::string>& CapturedErrors()
{
    static std::vector<std::string> errors;
    return errors;
}

class MeshRendererTest : public ::testing::Test
{
protected:
    static void CaptureLog(const char* message, const char*, int)
    {
        CapturedErrors().push_back(message);
    }

    void SetUp() override
    {
        StartEngineClasses();
        SetGfxDevice(&device);
        // Held by the fixture and registered as a manager below, so TearDown has to unregister it
        // before deleting it.
        buildSettings = static_cast<BuildSettings*>(
            Object::Produce(BuildSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        buildSettings->enableDynamicBatching = true;
        SetManagerByIndex(kBuildSettings, buildSettings);
        // Emptied before the callback is installed, so a test starts with no messages from the
        // set-up steps above.
        CapturedErrors().clear();
        SetLogCallback(CaptureLog, true);
        CreateRendererDefaultTransform();
    }

    void TearDown() override
    {
        // The callback goes first, so messages logged during the clean-up are not collected.
        SetLogCallback(nullptr, true);
        ReleaseRendererDefaultTransform();
        DeleteAllGameObjects();
        GameObject::ClearActiveLists();
        std::vector<Object*> objects;
        // The pointers are gathered into a list of their own before the first one is deleted, so
        // the loop does not walk a collection that the deletions change.
        Object::FindAllDerivedObjectPointers(0, objects);
        // The build settings are skipped because they are still registered; they are deleted
        // further down, once the manager slot is empty. Deleting them here as well would free them
        // twice.
        for (Object* object : objects)
            if (object != buildSettings)
                DeleteObjectWithLabel(object);
        SetManagerByIndex(kBuildSettings, nullptr);
        DeleteObjectWithLabel(buildSettings);
        // The device is unset only after the objects are gone, so they are destroyed while it is
        // still current. It is a member of the fixture and lives on until after TearDown.
        SetGfxDevice(nullptr);
        Object::CleanupAllClasses();
        CapturedErrors().clear();
    }

    // A grid mesh of vertexCount vertices (positions, normals, first UVs)
    // whose triangles fan over consecutive vertices: 3 x (vertexCount - 2)
    // indices in subMeshes equal parts.
    static Mesh* MakeMesh(uint32_t vertexCount, uint32_t channels = kChannelMaskVertex | kChannelMaskNormal |
                                                                    kChannelMaskTexCoord0,
                          int subMeshes = 1, const char* name = "mesh")
    {
        Mesh* mesh = Mesh::Internal_Create();
        mesh->SetName(name);
        std::vector<Vector3f> positions, normals;
        std::vector<Vector2f> uv;
        std::vector<ColorRGBA> colors;
        for (uint32_t i = 0; i < vertexCount; ++i)
        {
            // Ten vertices to a row: vertex 23 lands at (3, 2, 0).
            positions.emplace_back(float(i % 10), float(i / 10), 0.0f);
            normals.emplace_back(0.0f, 0.0f, -1.0f);
            uv.emplace_back(float(i) / float(vertexCount), 0.5f);
            colors.emplace_back(255, 128, 0, 255);
        }
        // Positions come first because they set the vertex count, and the other channels are
        // refused when their size differs from it.
        EXPECT_TRUE(mesh->SetVertices(positions.data(), vertexCount));
        if (channels & kChannelMaskNormal)
            EXPECT_TRUE(mesh->SetNormals(normals.data(), vertexCount));
        if (channels & kChannelMaskTexCoord0)
            EXPECT_TRUE(mesh->SetUv(0, uv.data(), vertexCount));
        if (channels & kChannelMaskColor)
            EXPECT_TRUE(mesh->SetColors32(colors.data(), vertexCount));
        // The test avoids an unsigned wrap: with one vertex, 1 - 2 would become 4294967295
        // triangles.
        const uint32_t triangles = vertexCount >= 3 ? vertexCount - 2 : 0;
        mesh->SetSubMeshCount(subMeshes);
        // Whole division, so leftover triangles are dropped: 10 vertices give 8 triangles, and 3
        // sub-meshes get 2 each. subMeshes must not be 0.
        const uint32_t perSub = triangles / uint32_t(subMeshes);
        for (int s = 0; s < subMeshes; ++s)
        {
            std::vector<uint32_t> indices;
            // The triangles all share vertex 0. With 2 per sub-mesh, sub-mesh 1 takes t = 2 and 3,
            // which gives 0, 3, 4 and 0, 4, 5.
            for (uint32_t t = uint32_t(s) * perSub; t < uint32_t(s + 1) * perSub; ++t)
                indices.insert(indices.end(), {0, t + 1, t + 2});
            EXPECT_TRUE(mesh->SetIndices(indices.data(), uint32_t(indices.size()), s, 0));
        }
        return mesh;
    }

    // A game object with a filter holding mesh and a renderer.
    static GameObject& MakeMeshObject(Mesh* mesh, const char* name = "object")
    {
        // The null pointer ends the list of component names and has to stay last.
        GameObject* go = CreateGameObject(name, "Transform", "MeshFilter", "MeshRenderer", nullptr);
        static_cast<MeshFilter*>(go->QueryComponentExactClass(MeshFilter::kClassID))->SetSharedMesh(mesh);
        return *go;
    }
    static MeshRenderer& RendererOf(GameObject& go)
    {
        // The result is dereferenced without a check, so the object must have this component, as
        // those from MakeMeshObject do.
        return *static_cast<MeshRenderer*>(go.QueryComponentExactClass(MeshRenderer::kClassID));
    }
    static MeshFilter& FilterOf(GameObject& go)
    {
        return *static_cast<MeshFilter*>(go.QueryComponentExactClass(MeshFilter::kClassID));
    }

    // Bindings reading the channels of mask, each to its natural input.
    static VertexChannelBindings Bindings(uint32_t mask)
    {
        // Indexed by mesh channel, giving the input it is bound to: a mask with only bit 1 set
        // binds channel 1 to input 3.
        static const int kTargets[kShaderChannelCount] = {1, 3, 2, 5, 6, 4};
        VertexChannelBindings bindings;
        for (int c = 0; c < kShaderChannelCount; ++c)
            if (mask & (1u << c))
                bindings.Bind(kTargets[c], c);
        return bindings;
    }

    static BatchQueue::Entry Item(GameObject& go, int subset = 0)
    {
        MeshRenderer& renderer = RendererOf(go);
        // The returned bounds are dropped. The call is there to bring the cached geometry up to
        // date before the world matrix and the transform type are read from it.
        renderer.GetWorldBounds();
        BatchQueue::Entry entry;
        entry.world = renderer.GetCachedGeometry().worldMatrix;
        entry.renderer = &renderer;
        // The entry covers one sub-mesh of the renderer, by default the first.
        entry.subset = subset;
        entry.transformType = renderer.GetCachedGeometry().transformType;
        return entry;
    }

    int Count(const std::string& prefix) const { return device.CountCalls(prefix); }

    BatchRecordingDevice device;
    BuildSettings* buildSettings = nullptr;
};
