// The mesh combiner: strip joins, lists, channel defaults, transforms, skins
// and its refusals.
#include "tests/Runtime/Filters/Mesh/MeshEditFixture.h"

#include "Runtime/Filters/Mesh/MeshCombiner.h"

#include <cmath>

namespace
{
// Runs CombineMeshes over small hand-built meshes and compares the output's index buffer, sub-mesh
// records, vertex channels, skin and bind poses with values worked out by hand. Item and Items
// build the input list, with sub-mesh 0 and the identity transform as defaults. The two flags
// after the output choose whether everything is merged into one sub-mesh and whether the item
// transforms are applied. Vertices are appended in item order, so each mesh's indices are expected
// to be shifted by the vertex count of the meshes before it.
MeshCombineItem Item(Mesh* mesh, int subMesh = 0, const Matrix4x4f& transform = Matrix4x4f(Matrix4x4f::kIdentity))
{
    MeshCombineItem item;
    item.mesh = mesh;
    item.subMeshIndex = subMesh;
    item.transform = transform;
    return item;
}

dynamic_array<MeshCombineItem> Items(std::initializer_list<MeshCombineItem> list)
{
    dynamic_array<MeshCombineItem> items;
    for (const MeshCombineItem& item : list)
        items.push_back(item);
    return items;
}
} // namespace

// Meshes are handed around as raw pointers that the tests don't delete; the base fixture's
// TearDown deletes every object that is left.
class MeshCombinerTest : public MeshEditTest
{
protected:
    // A mesh of n vertices whose one sub-mesh is the strip 0, 1, .., n-1.
    Mesh* StripMesh(uint32_t n)
    {
        Mesh* mesh = NewMesh("strip");
        FillVertices(*mesh, n, kChannelMaskVertex);
        std::vector<uint32_t> strip;
        for (uint32_t i = 0; i < n; ++i)
            strip.push_back(i);
        // The flag marks the indices as one strip, so n of them describe n - 2 triangles.
        SetTriangles(*mesh, strip, 0, Mesh::kIndicesTriangleStrip);
        return mesh;
    }
};

TEST_F(MeshCombinerTest, StripsJoinWithDegenerateTriangles)
{
    // The vertex counts of the two strips and the whole index buffer expected, joint included.
    struct Case
    {
        uint32_t first, second;
        std::vector<uint16_t> indices;
    };
    // Winding alternates along a strip, so the second one must begin at an even position: 4 + 2
    // joining indices = 6, and 5 + 3 = 8.
    const Case cases[] = {
        // Even count so far: the last index and the next first once.
        {4, 5, {0, 1, 2, 3, 3, 4, 4, 5, 6, 7, 8}},
        // Odd: the next first twice, so the next strip keeps its winding.
        {5, 4, {0, 1, 2, 3, 4, 4, 5, 5, 5, 6, 7, 8}},
    };
    for (const Case& c : cases)
    {
        Mesh* a = StripMesh(c.first);
        Mesh* b = StripMesh(c.second);
        Mesh* separate = NewMesh("separate");
        // The null item sits between the strips to show that it adds neither a sub-mesh nor
        // joining indices.
        CombineMeshes(Items({Item(a), Item(nullptr), Item(b)}), *separate, false, false);
        EXPECT_EQ(IndexBuffer(*separate), c.indices) << c.first << "+" << c.second;
        ASSERT_EQ(separate->GetSubMeshCount(), 2) << "the null item is skipped";
        const SubMesh& second = separate->GetSubMesh(1);
        EXPECT_EQ(second.isTriStrip, 1u);
        // Two bytes an index; the second sub-mesh starts after the joint: for 4 + 5 at index 11 -
        // 5 = 6, byte 12.
        EXPECT_EQ(second.firstByte, 2 * (c.indices.size() - c.second));
        EXPECT_EQ(second.indexCount, c.second);
        EXPECT_EQ(second.triangleCount, c.second - 2);
        EXPECT_EQ(second.firstVertex, c.first);
        EXPECT_EQ(second.vertexCount, c.second);

        Mesh* merged = NewMesh("merged");
        CombineMeshes(Items({Item(a), Item(b)}), *merged, true, false);
        EXPECT_EQ(IndexBuffer(*merged), c.indices);
        ASSERT_EQ(merged->GetSubMeshCount(), 1);
        EXPECT_EQ(merged->GetSubMesh(0).isTriStrip, 1u);
        EXPECT_EQ(merged->GetSubMesh(0).indexCount, c.indices.size());
        // The index count takes in the joint but the triangle count doesn't: 4 + 5 gives 11
        // indices, yet 2 + 3 = 5 triangles and not 9.
        EXPECT_EQ(merged->GetSubMesh(0).triangleCount, (c.first - 2) + (c.second - 2));
        EXPECT_EQ(merged->GetSubMesh(0).vertexCount, c.first + c.second);
        EXPECT_EQ(merged->GetVertexCount(), c.first + c.second);
        // The joins draw nothing, and both strips keep their windings.
        std::vector<uint32_t> expected = Triangles(*a, 0);
        for (uint32_t index : Triangles(*b, 0))
            expected.push_back(index + c.first);
        // The canonical form ignores which corner a triangle starts at and the order of the
        // triangles, but a flipped winding still compares as different.
        EXPECT_EQ(CanonicalTriangles(Triangles(*merged, 0)), CanonicalTriangles(expected));
    }
}

TEST_F(MeshCombinerTest, AListMakesEverythingLists)
{
    Mesh* list = NewMesh("list");
    FillVertices(*list, 3, kChannelMaskVertex);
    SetTriangles(*list, {0, 1, 2});
    Mesh* strip = StripMesh(4);
    Mesh* output = NewMesh("out");
    CombineMeshes(Items({Item(list), Item(strip)}), *output, false, false);
    ASSERT_EQ(output->GetSubMeshCount(), 2);
    for (int s = 0; s < 2; ++s)
        EXPECT_EQ(output->GetSubMesh(s).isTriStrip, 0u) << s;
    // The strip becomes 3, 4, 5, 6 after the shift by 3. Its second triangle has its first two
    // indices swapped, 5, 4, 6, to undo the alternating winding.
    EXPECT_EQ(IndexBuffer(*output), (std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 5, 4, 6}));
    EXPECT_EQ(output->GetSubMesh(1).firstByte, 6u);
    EXPECT_EQ(output->GetSubMesh(1).triangleCount, 2u);
    EXPECT_EQ(output->GetSubMesh(1).firstVertex, 3u);

    // The other order: the strip comes first and is turned into a list although the list is only
    // met later.
    CombineMeshes(Items({Item(strip), Item(list)}), *output, true, false);
    ASSERT_EQ(output->GetSubMeshCount(), 1);
    EXPECT_EQ(output->GetSubMesh(0).isTriStrip, 0u);
    EXPECT_EQ(output->GetSubMesh(0).triangleCount, 3u);
    EXPECT_EQ(IndexBuffer(*output), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3, 4, 5, 6}));
}

TEST_F(MeshCombinerTest, MissingChannelsGetDefaults)
{
    Mesh* full = NewMesh("full");
    FillVertices(*full, 3, kChannelMaskAll);
    SetTriangles(*full, {0, 1, 2});
    Mesh* bare = NewMesh("bare");
    FillVertices(*bare, 2, kChannelMaskVertex);
    // With two vertices, an index must repeat to fill one triangle.
    SetTriangles(*bare, {0, 1, 1});
    Mesh* output = NewMesh("out");
    // One input with a channel is enough for the output to have it, so the bare mesh's two
    // vertices need values for all of them.
    CombineMeshes(Items({Item(full), Item(bare)}), *output, false, false);
    const VertexData& out = output->GetVertexData();
    ASSERT_EQ(out.GetChannelMask(), uint32_t(kChannelMaskAll));
    // Vertices 0 to 2 come from the full mesh, 3 and 4 from the bare one.
    for (uint32_t i = 3; i < 5; ++i)
    {
        EXPECT_EQ(out.MakeNormalIterator()[i], Vector3f(0, 1, 0));
        EXPECT_EQ(out.MakeTangentIterator()[i], Vector4f(1, 0, 0, 1));
        EXPECT_EQ(out.MakeUVIterator(0)[i], Vector2f(0, 0));
        EXPECT_EQ(out.MakeUVIterator(1)[i], Vector2f(0, 0));
        EXPECT_EQ(out.MakeColorIterator()[i], ColorRGBA(255, 255, 255, 255));
    }
    // The full mesh's own values must survive next to the defaults.
    EXPECT_EQ(out.MakeColorIterator()[2], full->GetVertexData().MakeColorIterator()[2]);
    EXPECT_EQ(out.MakeUVIterator(1)[1], full->GetVertexData().MakeUVIterator(1)[1]);
    // Bounds over all vertices: (0,0,0) .. (2,4,-2).
    EXPECT_TRUE(SameBox(output->GetLocalAABB(), AABB(Vector3f(1, 2, -1), Vector3f(1, 2, 1))));
}

TEST_F(MeshCombinerTest, Transforms)
{
    Mesh* mesh = NewMesh("m");
    FillVertices(*mesh, 3, kChannelMaskVertex | kChannelMaskNormal | kChannelMaskTangent);
    SetTriangles(*mesh, {0, 1, 2});
    Matrix4x4f matrix(Matrix4x4f::kIdentity);
    matrix.SetScale(Vector3f(3, 1, 2));
    // The matrix now maps (x, y, z) to (3x + 10, y, 2z).
    matrix.Get(0, 3) = 10.0f;
    Mesh* output = NewMesh("out");

    // Without applyTransforms everything is copied bit for bit.
    CombineMeshes(Items({Item(mesh, 0, matrix)}), *output, true, false);
    const VertexData& in = mesh->GetVertexData();
    // Held across the later combines into the same output; the iterators are made anew at each
    // read, since a combine may replace the storage.
    const VertexData& out = output->GetVertexData();
    for (uint32_t i = 0; i < 3; ++i)
    {
        // Comparing the 12 bytes is stricter than ==: vertex 0 has z = -0.0, which == would accept
        // as 0.0.
        EXPECT_EQ(std::memcmp(&out.MakeVertexIterator()[i], &in.MakeVertexIterator()[i], 12), 0) << i;
        EXPECT_EQ(out.MakeNormalIterator()[i], in.MakeNormalIterator()[i]) << i;
    }

    // With them: positions by the full matrix, directions by the 3x3 with
    // unit columns (the scale drops out), not renormalised.
    CombineMeshes(Items({Item(mesh, 0, matrix)}), *output, true, true);
    // Vertex 2 is (2, 4, -2): 3 * 2 + 10 = 16, 4, and 2 * -2 = -4.
    EXPECT_EQ(out.MakeVertexIterator()[2], Vector3f(16, 4, -4));
    EXPECT_EQ(out.MakeNormalIterator()[1], Vector3f(0, 0, 1));
    EXPECT_EQ(out.MakeTangentIterator()[1], Vector4f(1, 0, 0, 1));
    Matrix4x4f turn(Matrix4x4f::kIdentity);
    turn.Get(0, 0) = 0;
    turn.Get(1, 0) = 2; // x maps to 2y
    turn.Get(0, 1) = -1;
    turn.Get(1, 1) = 0; // y maps to -x
    const Vector3f slanted[3] = {{1, 1, 0}, {1, 0, 0}, {0, 0, 1}};
    ASSERT_TRUE(mesh->SetNormals(slanted, 3));
    CombineMeshes(Items({Item(mesh, 0, turn)}), *output, true, true);
    EXPECT_EQ(out.MakeNormalIterator()[0], Vector3f(-1, 1, 0)) << "length sqrt 2 stays";
    // The direction (1, 0, 0) turns to y, with the column's length 2 dropped; w is a sign and is
    // copied, -1 for even vertices.
    EXPECT_EQ(out.MakeTangentIterator()[0], Vector4f(0, 1, 0, -1));
}

TEST_F(MeshCombinerTest, SkinsKeepTheirVerticesAndShiftTheirBones)
{
    Mesh* plain = NewMesh("plain");
    FillVertices(*plain, 2, kChannelMaskVertex);
    SetTriangles(*plain, {0, 1, 1});
    // Builds a three-vertex mesh with two bones. The translation in its second bind pose marks
    // which mesh a pose in the output came from.
    auto skinned = [&](const char* name, float translate) {
        Mesh* mesh = NewMesh(name);
        FillVertices(*mesh, 3, kChannelMaskVertex);
        SetTriangles(*mesh, {0, 1, 2});
        // Four weights, then four bone indices. The third vertex names bone 1 before bone 0, so a
        // shift that treats the slots differently would show.
        const BoneInfluence skin[3] = {{{1, 0, 0, 0}, {0, 0, 0, 0}},
                                       {{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}},
                                       {{0.25f, 0.75f, 0, 0}, {1, 0, 0, 0}}};
        mesh->SetBoneWeights(skin, 3);
        Matrix4x4f poses[2] = {Matrix4x4f(Matrix4x4f::kIdentity), Matrix4x4f(Matrix4x4f::kIdentity)};
        poses[1].SetTranslate(Vector3f(translate, 0, 0));
        mesh->SetBindposes(poses, 2);
        return mesh;
    };
    Mesh* first = skinned("first", 1);
    Mesh* second = skinned("second", 2);
    Mesh* output = NewMesh("out");
    CombineMeshes(Items({Item(plain), Item(first), Item(second)}), *output, false, false);
    const dynamic_array<BoneInfluence>& skin = output->GetSkin();
    // 2 plain + 3 + 3 vertices: the first skin covers 2 to 4, the second 5 to 7.
    ASSERT_EQ(skin.size(), 8u);
    for (uint32_t v = 0; v < 2; ++v)
    {
        EXPECT_EQ(skin[v].weight[0], 0.0f) << "the unskinned mesh keeps zero influences";
        EXPECT_EQ(skin[v].boneIndex[0], 0);
    }
    EXPECT_EQ(skin[2].weight[0], 1.0f);
    // The plain mesh brings no bind poses, so the first skin's bone indices stay as they were.
    EXPECT_EQ(skin[3].boneIndex[1], 1);
    EXPECT_EQ(skin[4].weight[1], 0.75f);
    // The second skinned mesh's bones come after the first's two bind poses.
    EXPECT_EQ(skin[5].boneIndex[0], 2);
    // Vertex 1 of the second mesh: its bone 1 plus the two poses before it gives 3.
    EXPECT_EQ(skin[6].boneIndex[1], 3);
    EXPECT_EQ(skin[7].boneIndex[0], 3);
    EXPECT_EQ(skin[7].weight[1], 0.75f);
    ASSERT_EQ(output->GetBindPoses().size(), 4u);
    EXPECT_EQ(output->GetBindPoses()[1].Get(0, 3), 1.0f);
    EXPECT_EQ(output->GetBindPoses()[3].Get(0, 3), 2.0f);
    EXPECT_EQ(output->GetMaxBoneIndex(), 3);
}

TEST_F(MeshCombinerTest, RefusalsLeaveTheOutputAlone)
{
    Mesh* list = NewMesh("list");
    FillVertices(*list, 3, kChannelMaskVertex);
    SetTriangles(*list, {0, 1, 2});
    Mesh* strip = StripMesh(4);
    Mesh* output = NewMesh("out");
    // The output starts with its own vertices, colours and triangles, so that any partial write by
    // a refused combine changes its bytes.
    FillVertices(*output, 3, kChannelMaskVertex | kChannelMaskColor);
    SetTriangles(*output, {2, 1, 0});
    // Two meshes of 40000 vertices.
    Mesh* big = NewMesh("big");
    std::vector<Vector3f> many(40000);
    ASSERT_TRUE(big->SetVertices(many.data(), 40000));
    Mesh* big2 = NewMesh("big2");
    ASSERT_TRUE(big2->SetVertices(many.data(), 40000));

    struct Case
    {
        const char* what;
        dynamic_array<MeshCombineItem> items;
        std::string text;
    };
    // The wording depends on the path: a list of strips names the bad index, while one found after
    // a triangle list is reported without it.
    const Case cases[] = {
        {"the output as an input", Items({Item(list), Item(output)}),
         "Output mesh can't be the same as one of the input meshes!"},
        {"a bad strip sub-mesh", Items({Item(strip), Item(strip, 3)}), "Submesh index out of range: 3!"},
        {"sub-mesh -1 first", Items({Item(strip, -1)}), "Submesh index out of range: -1!"},
        {"a bad sub-mesh after a list", Items({Item(list), Item(strip, 1)}), "Submesh index out of range!"},
        {"80000 vertices", Items({Item(big), Item(big2)}),
         "Combined mesh would have 80000 vertices. A mesh may not have more than 65535 vertices."},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> before = Bytes(*output);
        LogCapture log;
        CombineMeshes(c.items, *output, false, true);
        // Comparing the whole list also demands that exactly one message was logged.
        EXPECT_EQ(log.Messages(), std::vector<std::string>{c.text}) << c.what;
        EXPECT_EQ(Bytes(*output), before) << c.what;
    }
    // 65535 in all is combined.
    Mesh* rest = NewMesh("rest");
    // 40000 + 25535 = 65535, the largest total that is accepted.
    ASSERT_TRUE(rest->SetVertices(many.data(), 25535));
    LogCapture log;
    CombineMeshes(Items({Item(big), Item(rest)}), *output, true, false);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(output->GetVertexCount(), 65535u);
}
