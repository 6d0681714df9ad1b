// The mesh filter and mesh renderer over the recording device: how a mesh
// reaches the renderer, instanced and scaled copies, local bounds, the single
// draw and the batching of runs of renderers.
#include "tests/Runtime/Filters/Mesh/MeshRendererFixture.h"

#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/Serialize/SerializationNameRegistry.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Three channels per vertex. The batching tests below count size in attributes, vertices times
// channels, so 300 vertices with this mask make 900.
const uint32_t kPNU = kChannelMaskVertex | kChannelMaskNormal | kChannelMaskTexCoord0;

// Dereferences the query result unchecked, so the object must have been created with a Transform.
Transform& TransformOf(GameObject& go)
{
    return *go.QueryComponent<Transform>();
}
} // namespace

TEST_F(MeshRendererTest, FilterHandsItsMeshToTheMeshRendererOnly)
{
    Mesh* mesh = MakeMesh(4);
    GameObject& go = MakeMeshObject(mesh);
    // Two separate things are checked: the stored reference, and the resolved pointer the renderer
    // works with. The deletion at the end of this test makes them differ.
    EXPECT_EQ(RendererOf(go).GetSharedMesh(), PPtr<Mesh>(mesh)) << "set at once";
    EXPECT_EQ(RendererOf(go).GetCachedMesh(), mesh);

    // A renderer added after the filter hears "OnDidAddComponent".
    GameObject* late = CreateGameObject("late", "Transform", "MeshFilter", nullptr);
    // The filter holds its mesh before any renderer exists, so the setter has nobody to tell. The
    // mesh can reach the renderer added next only through the add notification.
    FilterOf(*late).SetSharedMesh(mesh);
    auto* added = static_cast<MeshRenderer*>(AddComponent(*late, MeshRenderer::kClassID));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetCachedMesh(), mesh);

    // A skinned renderer is not a MeshRenderer: it keeps its own mesh.
    GameObject* skinned = CreateGameObject("skinned", "Transform", "MeshFilter", "SkinnedMeshRenderer", nullptr);
    FilterOf(*skinned).SetSharedMesh(mesh);
    // Looks up the exact class, so the result can be cast down without a further type test.
    auto* skin = static_cast<SkinnedMeshRenderer*>(skinned->QueryComponentExactClass(SkinnedMeshRenderer::kClassID));
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->GetMesh(), nullptr);

    // A filter without a game object only stores the reference.
    auto* loose = static_cast<MeshFilter*>(Object::Produce(MeshFilter::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    loose->SetSharedMesh(mesh);
    EXPECT_EQ(loose->GetSharedMeshPtr(), mesh);
    // No game object holds this filter, so the test has to delete it itself.
    DeleteObjectWithLabel(loose);

    // The renderer is one of the mesh's users: a deleted mesh leaves it
    // with nothing to draw, the reference kept.
    const int meshID = mesh->GetInstanceID();
    // The ID was read first because mesh dangles after this call. Later checks may use only the ID
    // and the renderer's own state.
    DeleteObjectWithLabel(mesh);
    EXPECT_EQ(RendererOf(go).GetCachedMesh(), nullptr);
    // The reference still answers with the old ID although it no longer resolves. A null cached
    // mesh therefore doesn't mean that no mesh was ever assigned.
    EXPECT_EQ(RendererOf(go).GetSharedMesh().GetInstanceID(), meshID);
    EXPECT_EQ(RendererOf(go).GetMeshUsedForRendering(), nullptr);
}

TEST_F(MeshRendererTest, OldFieldNamesAndBinaryDataLoadIntoTheMesh)
{
    // Field renames are looked up by the current type and field name and give the old names. The
    // type conversion below goes the other way, from the old type name to the new ones.
    const std::set<std::string>* renames = GetFieldRenames("MeshFilter", "m_Mesh");
    ASSERT_NE(renames, nullptr);
    EXPECT_EQ(renames->count("m_LodMesh"), 1u);
    const std::vector<std::string> types = GetTypeNameConversions("PPtr<LodMesh>");
    EXPECT_NE(std::find(types.begin(), types.end(), "PPtr<Mesh>"), types.end());
    const std::set<std::string>* skinned = GetFieldRenames("SkinnedMeshRenderer", "m_Mesh");
    ASSERT_NE(skinned, nullptr);
    EXPECT_EQ(skinned->count("m_LodMesh"), 1u);

    // The filter's data read back (the layout holds the one reference,
    // whatever the old field was named), then pushed into the renderer.
    Mesh* mesh = MakeMesh(4);
    GameObject& source = MakeMeshObject(mesh, "source");
    GameObject* target = CreateGameObject("target", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    dynamic_array<uint8_t> bytes;
    // What is written is the reference, not the mesh data, which is why the filter that reads it
    // back ends up with the very same mesh pointer.
    WriteObjectToBytes(FilterOf(source), bytes, 0);
    MeshFilter& read = FilterOf(*target);
    ReadObjectFromBytes(read, bytes, 0);
    EXPECT_EQ(read.GetSharedMeshPtr(), mesh);
    // Names target as the owner before AfterLoad, because the mesh is handed on through the
    // filter's game object and these bytes were written from another object's filter.
    read.SetGameObjectInternal(target);
    read.AfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(RendererOf(*target).GetCachedMesh(), mesh);
}

TEST_F(MeshRendererTest, InstantiatedMeshIsMadeOnceAndLeavesTheSharedMesh)
{
    Mesh* shared = MakeMesh(4, kPNU, 1, "Crate");
    GameObject& go = MakeMeshObject(shared);
    // Taken by value before anything is edited, so the last comparison is against the old position
    // and not against live vertex data.
    const Vector3f before = shared->GetVertexData().MakeVertexIterator()[0];
    Mesh* first = FilterOf(go).GetInstantiatedMesh();
    // The first call replaced the filter's mesh with the instance. A second call must recognise
    // that instance, or each read would pile up another copy and drop earlier edits.
    Mesh* second = FilterOf(go).GetInstantiatedMesh();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second) << "the second read gives the same instance";
    EXPECT_NE(first, shared);
    EXPECT_STREQ(first->GetName(), "Crate Instance");
    EXPECT_EQ(FilterOf(go).GetSharedMeshPtr(), first);
    EXPECT_EQ(RendererOf(go).GetCachedMesh(), first) << "the renderer follows";
    Vector3f moved[4] = {Vector3f(9, 9, 9), Vector3f(9, 9, 9), Vector3f(9, 9, 9), Vector3f(9, 9, 9)};
    // Writes through the instance only. If the two meshes shared vertex storage, this edit would
    // show up in the shared mesh as well.
    ASSERT_TRUE(first->SetVertices(moved, 4));
    EXPECT_EQ(shared->GetVertexData().MakeVertexIterator()[0], before) << "the shared mesh is untouched";

    // Without a mesh the filter gets a new empty one named after it.
    GameObject* empty = CreateGameObject("Empty", "Transform", "MeshFilter", nullptr);
    // With nothing to copy, the result is a mesh of 0 vertices rather than null, and the filter
    // keeps it like any other instance.
    Mesh* made = FilterOf(*empty).GetInstantiatedMesh();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetVertexCount(), 0u);
    EXPECT_EQ(FilterOf(*empty).GetSharedMeshPtr(), made);
}

TEST_F(MeshRendererTest, NonUniformScaleDrawsAHiddenCopyKeptWhileTheScaleHolds)
{
    Mesh* mesh = MakeMesh(4);
    GameObject& go = MakeMeshObject(mesh);
    MeshRenderer& renderer = RendererOf(go);
    Transform& transform = TransformOf(go);

    // The test is for equal axes, not for a scale of 1: a factor of 2 on all three needs no copy.
    transform.SetLocalScale(Vector3f(2, 2, 2));
    EXPECT_EQ(renderer.GetMeshUsedForRendering(), mesh) << "uniform scale draws the shared mesh";
    EXPECT_EQ(renderer.GetScaledMesh(), nullptr);

    transform.SetLocalScale(Vector3f(2, 1, 1));
    Mesh* copy = renderer.GetMeshUsedForRendering();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, mesh);
    EXPECT_EQ(copy->GetHideFlags(), 13);
    // A value copy of the last of the four vertices. It keeps the original position even after the
    // mesh is edited further down.
    const Vector3f far = mesh->GetVertexData().MakeVertexIterator()[3];
    EXPECT_EQ(copy->GetVertexData().MakeVertexIterator()[3], Vector3f(far.x * 2, far.y, far.z));

    // Less than 1e-5 per element: the copy is reused as it was.
    transform.SetLocalScale(Vector3f(2.000004f, 1, 1));
    // The x scale moved by 0.000004, which is under the 0.00001 limit, so the cached copy still
    // counts as matching.
    EXPECT_EQ(renderer.GetMeshUsedForRendering(), copy);
    EXPECT_EQ(copy->GetVertexData().MakeVertexIterator()[3].x, far.x * 2) << "not rebuilt";
    // A larger change rebuilds the same copy object.
    transform.SetLocalScale(Vector3f(3, 1, 1));
    // The pointer stays the same through a rebuild, so only the vertices tell whether the copy was
    // refreshed.
    EXPECT_EQ(renderer.GetMeshUsedForRendering(), copy);
    EXPECT_FLOAT_EQ(copy->GetVertexData().MakeVertexIterator()[3].x, far.x * 3);

    // "OnDidModifyMesh" rebuilds it from the edited mesh.
    Vector3f edited[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(5, 1, 0)};
    // The scale stays at 3 here, so comparing scales alone would keep the stale copy. The mesh's
    // change message has to invalidate it.
    ASSERT_TRUE(mesh->SetVertices(edited, 4));
    EXPECT_EQ(renderer.GetMeshUsedForRendering(), copy);
    // The edited x of 5 times the scale of 3.
    EXPECT_FLOAT_EQ(copy->GetVertexData().MakeVertexIterator()[3].x, 15.0f);

    // Uniform again: the copy is destroyed.
    const int copyID = copy->GetInstanceID();
    // The copy's ID was saved beforehand, since the pointer can't be used once the next call for
    // the mesh destroys the copy. The lookup by ID then shows that it is really gone and not just
    // forgotten.
    transform.SetLocalScale(Vector3f(1, 1, 1));
    EXPECT_EQ(renderer.GetMeshUsedForRendering(), mesh);
    EXPECT_EQ(renderer.GetScaledMesh(), nullptr);
    EXPECT_EQ(ResolveInstanceID(copyID), nullptr);

    // A statically batched renderer never gets a copy.
    renderer.SetSubsetIndices({0});
    // The same (2, 1, 1) scale produced a copy earlier in this test, so the subset indices alone
    // make the difference.
    transform.SetLocalScale(Vector3f(2, 1, 1));
    EXPECT_EQ(renderer.GetMeshUsedForRendering(), mesh);
}

TEST_F(MeshRendererTest, LocalBoundsFollowTheSubsetsAndAreClampedLikeTheDraw)
{
    // Three sub-meshes over different parts of a 3 x 10 grid.
    Mesh* mesh = MakeMesh(32, kPNU, 3);
    GameObject& go = MakeMeshObject(mesh);
    MeshRenderer& renderer = RendererOf(go);
    // Recomputes before each read, because the cached geometry holds the bounds of the last update
    // and the cases below keep changing the subsets or the mesh.
    auto localBounds = [&]() {
        renderer.UpdateLocalAABB();
        return renderer.GetCachedGeometry().localAABB;
    };
    auto same = [](const AABB& a, const AABB& b) { return a.m_Center == b.m_Center && a.m_Extent == b.m_Extent; };
    // No subset indices are set yet, so the bounds are those of the whole mesh.
    EXPECT_TRUE(same(localBounds(), mesh->GetLocalAABB()));

    const AABB sub1 = mesh->GetSubMesh(1).localAABB;
    const AABB sub2 = mesh->GetSubMesh(2).localAABB;
    // Guards the clamping checks: with equal boxes for sub-meshes 1 and 2, a wrong index would go
    // unnoticed.
    ASSERT_FALSE(same(sub1, sub2));
    renderer.SetSubsetIndices({1});
    EXPECT_TRUE(same(localBounds(), sub1));
    // An index from data past the last sub-mesh means the last one.
    renderer.SetSubsetIndices({7});
    EXPECT_TRUE(same(localBounds(), sub2));

    renderer.SetMaterialCount(2);
    renderer.SetSubsetIndices({1, 9});
    MinMaxBox both;
    both.Init();
    both.EncapsulateAABB(sub1);
    both.EncapsulateAABB(sub2);
    // Index 9 is clamped to 2, so the box must enclose exactly sub-meshes 1 and 2 and leave out 0.
    EXPECT_TRUE(same(localBounds(), AABB(both)));

    // No sub-meshes: zero bounds, and neither draw path reads a record.
    mesh->SetSubMeshCount(0);
    // The renderer still holds indices 1 and 9, but at a count of 0 there is no last sub-mesh to
    // clamp to. This has to be caught before any record is read.
    EXPECT_TRUE(same(localBounds(), AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0))));
    const VertexChannelBindings bindings = Bindings(kPNU);
    device.ClearCalls();
    renderer.Render(0, &bindings);
    // Two entries, so that the multiple draw gets as far as considering a batch instead of
    // treating a lone item.
    BatchQueue::Entry items[2] = {Item(go), Item(go)};
    MeshRenderer::RenderMultiple(items, 2, bindings);
    EXPECT_EQ(Count("VBO::Draw("), 0);
    // The short prefix covers the static and the dynamic begin call together.
    EXPECT_EQ(Count("Begin"), 0);

    // No mesh at all: zero bounds.
    renderer.SetSharedMesh(PPtr<Mesh>());
    EXPECT_TRUE(same(localBounds(), AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0))));
}

TEST_F(MeshRendererTest, SingleDrawClampsTheSubsetAndAppliesThePropertyBlock)
{
    Mesh* mesh = MakeMesh(10, kPNU, 2);
    GameObject& go = MakeMeshObject(mesh);
    MeshRenderer& renderer = RendererOf(go);
    // Colours and second UVs a mesh makes up for a draw; tangents it lacks.
    const VertexChannelBindings bindings = Bindings(kPNU | kChannelMaskTangent);
    // The draw below asks for subset 5 of a mesh with two sub-meshes, so the expected numbers come
    // from sub-mesh 1, the last one.
    const SubMesh& last = mesh->GetSubMesh(1);
    device.ClearCalls();
    renderer.Render(5, &bindings);
    ASSERT_EQ(Count("VBO::Draw("), 1);
    std::ostringstream expected;
    // The first value is the full mask asked for. The last two split it: tangents, which the mesh
    // can't supply, and the three channels it has.
    expected << "VBO::Draw(" << (kPNU | kChannelMaskTangent) << ", " << last.firstByte << ", " << last.indexCount
             << ", 0, " << last.triangleCount << ", " << last.firstVertex << ", " << last.vertexCount << ", "
             << kChannelMaskTangent << ", " << kPNU << ")";
    EXPECT_EQ(device.CallsStartingWith("VBO::Draw(")[0], expected.str()) << "the mesh lacks tangents";
    EXPECT_EQ(Count("SetMaterialProperties()"), 0);

    MaterialPropertyBlock block;
    block.AddVector(FastPropertyName("_Color"), Vector4f(1, 0, 0, 1));
    renderer.SetPropertyBlock(block);
    renderer.Render(0, &bindings);
    // The calls weren't cleared after the first draw, which recorded none of these, so the 1
    // belongs to the draw made with the block.
    EXPECT_EQ(Count("SetMaterialProperties()"), 1);
}

TEST_F(MeshRendererTest, SmallMeshesOfOnePassAreDynamicallyBatched)
{
    const uint32_t kPN = kChannelMaskVertex | kChannelMaskNormal;
    const VertexChannelBindings threeChannels = Bindings(kPNU);
    // One row per condition for batching. Each failing row breaks a single condition, so a wrong
    // result points at that condition.
    struct Case
    {
        const char* name;
        uint32_t vertices;
        bool batchingOn;
        VertexChannelBindings bindings;
        // Gives the second object an x scale of -1, which changes its transform type while the
        // mesh stays the same.
        bool mirrorSecond;
        bool batched;
    };
    // The size limit lies between the first two rows: 300 * 3 = 900 attributes still batch, 301 *
    // 3 = 903 don't. The row with the lacking channel uses 200 vertices, well under the limit, so
    // that size can't be the cause.
    const Case cases[] = {
        {"300 x 3 attributes", 300, true, threeChannels, false, true},
        {"301 x 3 attributes", 301, true, threeChannels, false, false},
        {"batching off", 300, false, threeChannels, false, false},
        {"a channel the meshes lack", 200, true, Bindings(kPN | kChannelMaskTangent), false, false},
        {"differing transform types", 300, true, threeChannels, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        buildSettings->enableDynamicBatching = c.batchingOn;
        GameObject& a = MakeMeshObject(MakeMesh(c.vertices), "a");
        GameObject& b = MakeMeshObject(MakeMesh(c.vertices), "b");
        TransformOf(b).SetLocalPosition(Vector3f(5, 0, 0));
        if (c.mirrorSecond)
            TransformOf(b).SetLocalScale(Vector3f(-1, 1, 1));
        // Made after the position and scale are set, since an entry carries the world matrix and
        // the transform type.
        BatchQueue::Entry items[2] = {Item(a), Item(b)};
        device.ClearCalls();
        MeshRenderer::RenderMultiple(items, 2, c.bindings);
        const std::vector<std::string> begins = device.CallsStartingWith("BeginDynamicBatching(");
        if (c.batched)
        {
            ASSERT_EQ(begins.size(), 1u);
            // A test mesh of n vertices has n - 2 triangles: 300 vertices give 298 triangles and
            // 894 indices.
            const uint32_t indices = (c.vertices - 2) * 3;
            // For 300 vertices the request is 600 vertices and 2 * 894 + 4 = 1792 indices.
            EXPECT_EQ(begins[0], "BeginDynamicBatching(" + std::to_string(kPNU) + ", " +
                                     std::to_string(2 * c.vertices) + ", " + std::to_string(2 * indices + 4) +
                                     ", 0)");
            EXPECT_EQ(Count("VBO::Draw("), 0);
            // The end call reports triangles, not indices: 2 * 298 = 596.
            EXPECT_EQ(device.CallsStartingWith("EndDynamicBatching(").at(0),
                      "EndDynamicBatching(" + std::to_string(items[0].transformType) + ", " +
                          std::to_string(2 * (c.vertices - 2)) + ")");
            const RecordedChunk& chunk = device.GetRecordingDynamicVBO()->Chunks().back();
            // The chunk stores raw bytes, hence the stride. This also has to hold before the read
            // below, which goes past the first mesh's vertices.
            ASSERT_EQ(chunk.vertices.size(), size_t(2 * c.vertices) * chunk.stride);
            float x = 0;
            // Skips the first mesh's vertices to reach the start of the second's, where x is
            // stored first. The bytes are copied out because the buffer isn't typed as float.
            std::memcpy(&x, chunk.vertices.data() + size_t(c.vertices) * chunk.stride, 4);
            EXPECT_EQ(x, 5.0f) << "the second mesh's first vertex in world space";
        }
        else
        {
            EXPECT_TRUE(begins.empty());
            EXPECT_EQ(Count("VBO::Draw("), 2) << "drawn one by one";
            // Without a batch the vertices stay in local space, so each object needs its own world
            // matrix set before its draw.
            EXPECT_EQ(Count("SetWorldMatrixAndType("), 2);
        }
        DeleteGameObjectAndComponents(a);
        DeleteGameObjectAndComponents(b);
    }
}

TEST_F(MeshRendererTest, UniformlyScaledBatchesDrawWithTheNonUniformBit)
{
    GameObject& a = MakeMeshObject(MakeMesh(20), "a");
    GameObject& b = MakeMeshObject(MakeMesh(20), "b");
    TransformOf(a).SetLocalScale(Vector3f(2, 2, 2));
    TransformOf(b).SetLocalScale(Vector3f(3, 3, 3));
    BatchQueue::Entry items[2] = {Item(a), Item(b)};
    ASSERT_EQ(items[0].transformType & 6, 2);
    // Scales 2 and 3 differ in size but give the same transform type, which two neighbours need in
    // order to share a batch.
    ASSERT_EQ(items[0].transformType, items[1].transformType);
    device.ClearCalls();
    MeshRenderer::RenderMultiple(items, 2, Bindings(kPNU));
    // Takes out the bit of value 2 and puts in the one of value 4, leaving the others alone. The
    // 36 in the expected call is 2 * (20 - 2) triangles.
    const int expected = (items[0].transformType & ~2) | 4;
    EXPECT_EQ(device.CallsStartingWith("EndDynamicBatching(").at(0),
              "EndDynamicBatching(" + std::to_string(expected) + ", 36)");
}

TEST_F(MeshRendererTest, StaticBatchRunsStopBefore49152Indices)
{
    // One combined mesh of three sub-meshes of 19998 indices each: the
    // first two make 19999 + 20001 indices, the third would pass 49152.
    Mesh* combined = MakeMesh(20000, kPNU, 3);
    // By the count above, two parts reach 40000. A third of at least 19998 would bring nearly
    // 60000, so the run has to close after two.
    std::vector<GameObject*> objects;
    std::vector<BatchQueue::Entry> items;
    for (int i = 0; i < 3; ++i)
    {
        GameObject& go = MakeMeshObject(combined, "part");
        RendererOf(go).SetSubsetIndices({uint32_t(i)});
        // The combined mesh's ID serves as the batch index, so renderers cut from the same mesh
        // share it and can be joined.
        EXPECT_EQ(RendererOf(go).GetStaticBatchIndex(), combined->GetInstanceID());
        items.push_back(Item(go, i));
    }
    device.ClearCalls();
    // All three go in with one call, so it is RenderMultiple itself that splits the run.
    MeshRenderer::RenderMultiple(items.data(), 3, Bindings(kPNU));
    EXPECT_EQ(Count("BeginStaticBatching(0)"), 1);
    const std::vector<std::string> meshes = device.CallsStartingWith("StaticBatchMesh(");
    ASSERT_EQ(meshes.size(), 2u);
    const SubMesh& second = combined->GetSubMesh(1);
    // The recorded values are first vertex, vertex count, first byte and index count, so the
    // second part is drawn from its own range of the combined mesh.
    EXPECT_EQ(meshes[1], "StaticBatchMesh(" + std::to_string(second.firstVertex) + ", " +
                             std::to_string(second.vertexCount) + ", " + std::to_string(second.firstByte) +
                             ", 19998)");
    // One begin and one end enclose both parts; the left-over part opens no static batch of its
    // own.
    EXPECT_EQ(Count("EndStaticBatching("), 1);
    EXPECT_EQ(Count("VBO::Draw("), 1) << "the third is drawn on its own";
    EXPECT_EQ(Count("BeginDynamicBatching("), 0) << "statically batched renderers never batch dynamically";
}

TEST_F(MeshRendererTest, BatchQueueFlushHandsRunsToRenderMultiple)
{
    GameObject& a = MakeMeshObject(MakeMesh(300), "a");
    GameObject& b = MakeMeshObject(MakeMesh(300), "b");
    const VertexChannelBindings bindings = Bindings(kPNU);
    int passIdentity = 0;
    // Both entries are queued with this same pass, and they must agree on it to form one run. It
    // points at locals, which have to live until the flush.
    const BatchPass pass{&passIdentity, &bindings, true};
    BatchQueue queue;
    for (GameObject* go : {&a, &b})
    {
        const BatchQueue::Entry item = Item(*go);
        BatchQueueAdd(queue, RendererOf(*go), 0, pass, item.world, item.transformType);
    }
    device.ClearCalls();
    BatchQueueFlush(queue);
    // A single begin call for two objects shows that the queue passed them on together and not one
    // at a time.
    EXPECT_EQ(device.CallsStartingWith("BeginDynamicBatching(").size(), 1u);
    EXPECT_EQ(Count("VBO::Draw("), 0);

    // One entry draws itself.
    const BatchQueue::Entry item = Item(a);
    BatchQueueAdd(queue, RendererOf(a), 0, pass, item.world, item.transformType);
    device.ClearCalls();
    BatchQueueFlush(queue);
    EXPECT_EQ(Count("BeginDynamicBatching("), 0);
    // Also shows that the first flush emptied the queue: entries left over from it would add to
    // this count or open a batch.
    EXPECT_EQ(Count("VBO::Draw("), 1);
}
