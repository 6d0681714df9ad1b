// Mesh editing: channel setters and getters, vertex counts, triangles and
// sub-meshes, bounds, normals, strips, skin weights; refusals, fence waits
// and what the users hear.
#include "tests/Runtime/Filters/Mesh/MeshEditFixture.h"

#include "Runtime/Filters/Mesh/MeshSkinning.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
// Second UVs and tangents are left out on purpose: a mesh filled with this mask lets a refused
// tangent or uv2 edit also show that no channel was added.
const uint32_t kQuadMask = kChannelMaskVertex | kChannelMaskNormal | kChannelMaskColor | kChannelMaskTexCoord0;

} // namespace

// Every refusal logs exactly its text once and leaves the mesh
// byte-identical.
TEST_F(MeshEditTest, RefusalsChangeNothingAndLogOnce)
{
    // Shared tail of the size-mismatch texts; each case puts the property name in front.
    // SetColors32 reports as Mesh.colors, the same as SetColors.
    const std::string outOfBounds =
        " is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.";
    // The mesh under test has 4 vertices, so sizes 3 and 5 miss it by one on either side. An exact
    // match is required, and both a short and a long array are refused.
    const std::vector<Vector3f> three(3), five(5);
    const std::vector<Vector4f> tangents(3);
    const std::vector<Vector2f> uv(5);
    const std::vector<ColorRGBAf> colors(3);
    const std::vector<ColorRGBA> colors32(5);
    const std::vector<BoneInfluence> weights(3);
    const uint32_t list5[5] = {0, 1, 2, 3, 0};
    const uint32_t far32[3] = {0, 1, 70000};
    // With 4 vertices the valid indices are 0 to 3, so 4 is the first one out of range.
    const uint16_t far16[3] = {0, 1, 4};
    struct Case
    {
        // The edit hands back the setter's own result, where false means refused, and text is the
        // whole message expected, not a part of it.
        const char* what;
        std::function<bool(Mesh&)> edit;
        std::string text;
    };
    const Case cases[] = {
        {"65536 vertices",
         [](Mesh& m) {
             // One more than the 65535 vertices that VertexCountsAndChannels sees accepted, so the
             // two tests pin the limit from both sides.
             std::vector<Vector3f> many(65536);
             return m.SetVertices(many.data(), 65536);
         },
         "Mesh.vertices is too large. A mesh may not have more than 65000 vertices."},
        {"fewer vertices than the triangles use", [&](Mesh& m) { return m.SetVertices(three.data(), 3); },
         "Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the "
         "triangles array."},
        {"normals", [&](Mesh& m) { return m.SetNormals(five.data(), 5); }, "Mesh.normals" + outOfBounds},
        {"tangents", [&](Mesh& m) { return m.SetTangents(tangents.data(), 3); }, "Mesh.tangents" + outOfBounds},
        {"uv", [&](Mesh& m) { return m.SetUv(0, uv.data(), 5); }, "Mesh.uv" + outOfBounds},
        {"uv2", [&](Mesh& m) { return m.SetUv(1, uv.data(), 5); }, "Mesh.uv2" + outOfBounds},
        {"colors", [&](Mesh& m) { return m.SetColors(colors.data(), 3); }, "Mesh.colors" + outOfBounds},
        {"colors32", [&](Mesh& m) { return m.SetColors32(colors32.data(), 5); }, "Mesh.colors" + outOfBounds},
        {"bone weights", [&](Mesh& m) { return m.SetBoneWeights(weights.data(), 3); },
         "Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as the Mesh.vertices "
         "array."},
        // Triangles: the checks in their order (each case also fails the
        // checks after its own).
        {"null triangles on a bad sub-mesh", [](Mesh& m) { return m.SetIndices(nullptr, 3, 5, 0); },
         "failed setting triangles. triangles is NULL"},
        {"sub-mesh past the end with 5 indices", [&](Mesh& m) { return m.SetIndices(list5, 5, 2, 0); },
         "Failed setting triangles. Submesh index is out of bounds."},
        {"sub-mesh -1", [&](Mesh& m) { return m.SetIndices(list5, 3, -1, 0); },
         "Failed setting triangles. Submesh index is out of bounds."},
        {"5 list indices, one past the vertices", [&](Mesh& m) {
             // Five is no multiple of 3 and 9 is past the last vertex. Getting the multiple-of-3
             // text shows that the count is checked before the index values.
             const uint32_t bad[5] = {0, 1, 2, 3, 9};
             return m.SetIndices(bad, 5, 0, 0);
         },
         "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3."},
        {"32-bit index 70000", [&](Mesh& m) { return m.SetIndices(far32, 3, 0, 0); },
         "Failed setting triangles. Some indices are referencing out of bounds vertices."},
        {"16-bit index 4 of 4 vertices", [&](Mesh& m) { return m.SetIndices(far16, 3, 1, 1); },
         "Failed setting triangles. Some indices are referencing out of bounds vertices."},
        {"getting sub-mesh 2",
         [](Mesh& m) {
             dynamic_array<UInt32> out;
             return m.GetTriangles(out, 2);
         },
         "Failed getting triangles. Submesh index is out of bounds."},
        {"getting the strip of sub-mesh -1",
         [](Mesh& m) {
             dynamic_array<UInt32> out;
             return m.GetTriangleStrip(out, -1);
         },
         "Failed getting triangles. Submesh index is out of bounds."},
        {"sub-mesh count -1",
         [](Mesh& m) {
             // The lambda reads the count back to get a bool: a count still at 2 gives false,
             // which the loop takes as refused, and a changed count gives true and fails the case.
             m.SetSubMeshCount(-1);
             return m.GetSubMeshCount() != 2;
         },
         "Failed setting the sub-mesh count. The count may not be negative."},
    };
    for (const Case& c : cases)
    {
        // Each case gets a fresh mesh, so an edit that wrongly went through could not upset the
        // cases after it.
        Mesh* mesh = NewMesh("refusing");
        FillVertices(*mesh, 4, kQuadMask);
        mesh->SetSubMeshCount(2);
        SetTriangles(*mesh, {0, 1, 2}, 0);
        // Index 3 here is what makes cutting the mesh to three vertices a refusal: the triangles
        // need at least 4.
        SetTriangles(*mesh, {1, 3, 2}, 1);
        // The snapshot is taken after the mesh is complete and compared after the edit, so a
        // half-done change, such as a channel added before the size check, would show.
        const std::vector<uint8_t> before = Bytes(*mesh);
        LogCapture log;
        EXPECT_FALSE(c.edit(*mesh)) << c.what;
        // Comparing the whole list catches a missing message, a wrong one and a second one alike.
        EXPECT_EQ(log.Messages(), std::vector<std::string>{c.text}) << c.what;
        EXPECT_EQ(Bytes(*mesh), before) << c.what;
    }
}

TEST_F(MeshEditTest, VertexCountsAndChannels)
{
    // Declared before the first edit, because the check at the end covers the whole test: not one
    // of these edits may log.
    LogCapture log;
    // The largest mesh.
    Mesh* big = NewMesh("big");
    std::vector<Vector3f> many(65535, Vector3f(1, 2, 3));
    EXPECT_TRUE(big->SetVertices(many.data(), 65535));
    EXPECT_EQ(big->GetVertexCount(), 65535u);

    // Growing a coloured mesh: the new vertices get white, zero normals and
    // the first UVs (zero) as second UVs.
    Mesh* mesh = NewMesh("grow");
    FillVertices(*mesh, 4, kQuadMask | kChannelMaskTexCoord1);
    std::vector<Vector3f> six(6, Vector3f(5, 5, 5));
    ASSERT_TRUE(mesh->SetVertices(six.data(), 6));
    // The reference is kept across the later SetVertices, SetNormals and SetUv calls, so the
    // checks rely on the mesh changing its vertex data in place.
    const VertexData& data = mesh->GetVertexData();
    EXPECT_EQ(data.GetChannelMask(), kQuadMask | kChannelMaskTexCoord1);
    for (uint32_t i = 0; i < 6; ++i)
    {
        // Going from 4 to 6 vertices adds numbers 4 and 5. Vertex 3 still holds its old red of 10
        // * 3 = 30 and its second UV of (0.5, 0.75).
        const bool added = i >= 4;
        EXPECT_EQ(data.MakeColorIterator()[i],
                  added ? ColorRGBA(255, 255, 255, 255) : ColorRGBA(uint8_t(10 * i), 20, 30, 40))
            << i;
        EXPECT_EQ(data.MakeNormalIterator()[i], added ? Vector3f(0, 0, 0) : Vector3f(0, 0, 1)) << i;
        EXPECT_EQ(data.MakeUVIterator(1)[i], added ? Vector2f(0, 0) : Vector2f(0.5f, float(i) / 4)) << i;
    }
    // Shrinking keeps the first vertices.
    ASSERT_TRUE(mesh->SetVertices(six.data(), 3));
    // Vertex 2 is the last one kept of three, and its red is still 10 * 2 = 20.
    EXPECT_EQ(data.MakeColorIterator()[2], ColorRGBA(20, 20, 30, 40));

    // An empty or null array removes its channel.
    EXPECT_TRUE(mesh->SetNormals(nullptr, 0));
    EXPECT_FALSE(data.HasChannel(kChannelNormal));
    // The pointer is not null here and only the count is 0, so the count alone is enough to remove
    // the channel. The cast merely supplies some address; with no elements nothing has to be read
    // from it.
    EXPECT_TRUE(mesh->SetUv(1, reinterpret_cast<const Vector2f*>(many.data()), 0));
    EXPECT_FALSE(data.HasChannel(kChannelTexCoord1));
    // Setting an absent channel adds it.
    const Vector4f tangents[3] = {{1, 0, 0, 1}, {0, 1, 0, -1}, {0, 0, 1, 1}};
    // Three tangents fit because the mesh was just cut to three vertices. Neither the fill mask
    // nor the growth had given it tangents.
    EXPECT_TRUE(mesh->SetTangents(tangents, 3));
    EXPECT_EQ(data.MakeTangentIterator()[1], tangents[1]);
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(MeshEditTest, ColoursAsFloatsAndBytes)
{
    Mesh* mesh = NewMesh("colours");
    FillVertices(*mesh, 3, kChannelMaskVertex);
    // The first row covers values below, inside, at and above the 0 to 1 range; the second covers
    // rounding; the third covers a value that is not a number.
    const ColorRGBAf floats[3] = {{-1.0f, 0.5f, 1.0f, 2.0f}, {0.2f, 0.999f, 0.0f, 1.0f}, {NAN, 0.0f, 0.0f, 0.0f}};
    ASSERT_TRUE(mesh->SetColors(floats, 3));
    dynamic_array<ColorRGBA> bytes;
    mesh->GetColors32(bytes);
    ASSERT_EQ(bytes.size(), 3u);
    // Clamped, times 255, plus 0.5, truncated.
    EXPECT_EQ(bytes[0], ColorRGBA(0, 128, 255, 255));
    // 0.999 * 255 is 254.745, and adding 0.5 gives 255.245, cut to 255; without the 0.5 it would
    // end at 254. 0.2 gives 51.5, cut to 51.
    EXPECT_EQ(bytes[1], ColorRGBA(51, 255, 0, 255));
    // NAN must come out as 0. Every ordered comparison with it is false, so the outcome depends on
    // how the clamp is written; reordering its comparisons could let the NAN reach the integer
    // conversion.
    EXPECT_EQ(bytes[2], ColorRGBA(0, 0, 0, 0));
    dynamic_array<ColorRGBAf> back;
    mesh->GetColors(back);
    ASSERT_EQ(back.size(), 3u);
    // The colours are held as bytes, so floats do not survive exactly: 0.5 was stored as 128 and
    // comes back as about 0.502.
    EXPECT_FLOAT_EQ(back[0].g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(back[1].r, 51.0f / 255.0f);

    // After an upload has set the colour-order flag the bytes still read back
    // as written.
    SetTriangles(*mesh, {0, 1, 2});
    uint32_t missing = 0;
    // Called for its side effect of preparing the colours for the device; the returned buffer is
    // not used.
    mesh->GetSharedVBO(kChannelMaskVertex | kChannelMaskColor, missing);
    // Without the flag the rest of the test would only repeat the plain write and read, so it
    // stops here if the flag is not set.
    ASSERT_TRUE(mesh->GetColorsConverted());
    const ColorRGBA again[3] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    // The new bytes are written while the flag is on, so setter and getter have to agree on the
    // order; handling it in just one of them would swap channels in the result.
    ASSERT_TRUE(mesh->SetColors32(again, 3));
    mesh->GetColors32(bytes);
    EXPECT_EQ(bytes[2], again[2]);

    Mesh* plain = NewMesh("no colours");
    FillVertices(*plain, 2, kChannelMaskVertex);
    // The array still holds three colours from the mesh above, so the getter has to empty its
    // output when the channel is absent, not merely leave it alone.
    plain->GetColors32(bytes);
    EXPECT_TRUE(bytes.empty());
    plain->GetColors(back);
    EXPECT_TRUE(back.empty());
}

TEST_F(MeshEditTest, TrianglesAndSubMeshRanges)
{
    Mesh* mesh = NewWatchedMesh();
    FillVertices(*mesh, 6, kChannelMaskVertex);
    mesh->SetSubMeshCount(2);
    SetTriangles(*mesh, {0, 1, 2, 2, 1, 3}, 0);
    SetTriangles(*mesh, {3, 4, 5}, 1);
    // Sub-meshes lie one after another in one buffer of 16-bit indices: 6 indices times 2 bytes
    // put the second one at byte 12.
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte, 12u);

    // Sub-mesh 0 from 6 to 3 indices: sub-mesh 1 follows it and keeps its
    // indices.
    g_MeshEvents.clear();
    SetTriangles(*mesh, {5, 4, 2}, 0);
    // Three indices of 2 bytes are left in front of it, so its start moves from 12 to 6.
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte, 6u);
    EXPECT_EQ(IndexBuffer(*mesh), (std::vector<uint16_t>{5, 4, 2, 3, 4, 5}));
    // The order counts: the users hear of the new bounds before they hear of the changed mesh.
    EXPECT_EQ(g_MeshEvents, (std::vector<std::string>{"OnDidModifyMeshBounds", "OnDidModifyMesh"}));
    const SubMesh& first = mesh->GetSubMesh(0);
    // The range runs from the lowest to the highest index used. For 5, 4, 2 that is 2 to 5, four
    // vertices, although vertex 3 is in no triangle.
    EXPECT_EQ(first.firstVertex, 2u);
    EXPECT_EQ(first.vertexCount, 4u);
    EXPECT_EQ(first.triangleCount, 1u);
    // Vertex i is (i, 2i, -i): the box of vertices 2, 4 and 5.
    EXPECT_TRUE(SameBox(first.localAABB, AABB(Vector3f(3.5f, 7, -3.5f), Vector3f(1.5f, 3, 1.5f))));
    // And growing to 9 indices moves it to 18.
    SetTriangles(*mesh, {0, 1, 2, 0, 2, 3, 0, 3, 4}, 0);
    // Nine indices take 18 bytes. The second sub-mesh's data has to move along with its start,
    // which the next check confirms.
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte, 18u);
    EXPECT_EQ(Triangles(*mesh, 1), (std::vector<uint32_t>{3, 4, 5}));

    // Five indices make a strip but not a list.
    LogCapture log;
    // A strip of n indices holds n - 2 triangles, so the multiple-of-3 rule does not apply to it;
    // 5 indices give 3 triangles.
    const uint16_t strip[5] = {0, 1, 2, 3, 4};
    EXPECT_TRUE(mesh->SetIndices(strip, 5, 1, Mesh::kIndicesSource16Bit | Mesh::kIndicesTriangleStrip));
    EXPECT_EQ(mesh->GetSubMesh(1).isTriStrip, 1u);
    EXPECT_EQ(mesh->GetSubMesh(1).triangleCount, 3u);
    // Every second triangle has its first two indices swapped when unrolled: 1, 2, 3 comes out as
    // 2, 1, 3. Without the swap it would face the other way.
    EXPECT_EQ(Triangles(*mesh, 1), (std::vector<uint32_t>{0, 1, 2, 2, 1, 3, 2, 3, 4})) << "unrolled";
    dynamic_array<UInt32> out;
    EXPECT_TRUE(mesh->GetTriangleStrip(out, 1));
    EXPECT_EQ(std::vector<uint32_t>(out.begin(), out.end()), (std::vector<uint32_t>{0, 1, 2, 3, 4}));
    // The strip of a list is empty, and that is no error.
    out.push_back(7);
    EXPECT_TRUE(mesh->GetTriangleStrip(out, 0));
    // The 7 pushed in beforehand has to be gone, so the getter clears its output even when it has
    // nothing to return.
    EXPECT_TRUE(out.empty());
    // The all-sub-mesh form.
    mesh->GetTriangles(out);
    // Nine indices come from the list and nine from the unrolled strip. The 5 raw strip indices
    // would give 14 instead.
    EXPECT_EQ(out.size(), 18u);
    // Entry 9 is the first index of sub-mesh 1, so the sub-meshes are appended in order.
    EXPECT_EQ(out[9], 0u);
    EXPECT_EQ(mesh->GetPrimitiveCount(), 6);
    EXPECT_TRUE(log.Messages().empty());

    // No indices: an empty range and a zero box.
    SetTriangles(*mesh, {}, 1);
    // No index means there is no lowest or highest vertex to find, so the range has to be set to
    // zero and not left at the starting values of such a search.
    EXPECT_EQ(mesh->GetSubMesh(1).vertexCount, 0u);
    EXPECT_EQ(mesh->GetSubMesh(1).firstVertex, 0u);
    EXPECT_TRUE(SameBox(mesh->GetSubMesh(1).localAABB, AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0))));
}

TEST_F(MeshEditTest, SubMeshCount)
{
    Mesh* mesh = NewWatchedMesh();
    FillVertices(*mesh, 4, kChannelMaskVertex);
    // Three sub-meshes with three indices each start at bytes 0, 6 and 12, so dropping the last
    // one cuts the buffer at byte 12.
    mesh->SetSubMeshCount(3);
    SetTriangles(*mesh, {0, 1, 2}, 0);
    SetTriangles(*mesh, {1, 2, 3}, 1);
    SetTriangles(*mesh, {0, 2, 3}, 2);

    // Fewer: cut at the first dropped sub-mesh; nothing marked dirty.
    g_MeshEvents.clear();
    mesh->SetSubMeshCount(2);
    EXPECT_EQ(mesh->GetSubMeshCount(), 2);
    EXPECT_EQ(IndexBuffer(*mesh), (std::vector<uint16_t>{0, 1, 2, 1, 2, 3}));
    EXPECT_TRUE(g_MeshEvents.empty());
    // More: empty sub-meshes at the buffer's end, then the bounds.
    mesh->SetSubMeshCount(4);
    // Six indices remain, so the buffer ends at byte 12. Both new sub-meshes start there, as an
    // empty one takes up no room.
    EXPECT_EQ(mesh->GetSubMesh(2).firstByte, 12u);
    EXPECT_EQ(mesh->GetSubMesh(3).firstByte, 12u);
    EXPECT_EQ(mesh->GetSubMesh(3).indexCount, 0u);
    // The list was cleared before the count was lowered, so this single event covers both calls:
    // lowering told nobody and raising reported only the bounds.
    EXPECT_EQ(g_MeshEvents, std::vector<std::string>{"OnDidModifyMeshBounds"});
    // A triangle set into an appended sub-mesh.
    SetTriangles(*mesh, {3, 2, 1}, 3);
    // Sub-mesh 2 in front of it is still empty, so the start stays at 12 although the sub-mesh now
    // has indices.
    EXPECT_EQ(mesh->GetSubMesh(3).firstByte, 12u);
    // 0: no sub-mesh and no index at all.
    mesh->SetSubMeshCount(0);
    // The mesh ends up with no sub-mesh at all, unlike after Clear, which leaves one.
    EXPECT_EQ(mesh->GetSubMeshCount(), 0);
    EXPECT_TRUE(mesh->GetIndexBuffer().empty());
    EXPECT_EQ(mesh->GetPrimitiveCount(), 0);
}

TEST_F(MeshEditTest, BoundsFollowTheVertexCountOnly)
{
    Mesh* mesh = NewWatchedMesh();
    FillVertices(*mesh, 3, kChannelMaskVertex);
    // (0,0,0) .. (2,4,-2).
    EXPECT_TRUE(SameBox(mesh->GetLocalAABB(), AABB(Vector3f(1, 2, -1), Vector3f(1, 2, 1))));
    // This box spans 8 to 10 on each axis, well away from the vertices, so a kept box cannot be
    // mistaken for a computed one.
    const AABB set(Vector3f(9, 9, 9), Vector3f(1, 1, 1));
    g_MeshEvents.clear();
    mesh->SetBounds(set);
    EXPECT_EQ(g_MeshEvents, std::vector<std::string>{"OnDidModifyMeshBounds"});

    // The same count: the bounds stay.
    const Vector3f moved[3] = {{-5, 0, 0}, {5, 0, 0}, {0, 1, 0}};
    // Moving vertices without changing their number leaves the old box in place, even though it no
    // longer encloses them. A caller who moves vertices has to ask for new bounds.
    ASSERT_TRUE(mesh->SetVertices(moved, 3));
    EXPECT_TRUE(SameBox(mesh->GetLocalAABB(), set));
    // Recomputed on request, with or without telling the users.
    g_MeshEvents.clear();
    mesh->RecalculateBounds(false);
    // The moved vertices span -5 to 5 in x and 0 to 1 in y, which gives the centre (0, 0.5, 0) and
    // the half-sizes (5, 0.5, 0).
    EXPECT_TRUE(SameBox(mesh->GetLocalAABB(), AABB(Vector3f(0, 0.5f, 0), Vector3f(5, 0.5f, 0))));
    EXPECT_TRUE(g_MeshEvents.empty());
    mesh->RecalculateBounds(true);
    EXPECT_EQ(g_MeshEvents, std::vector<std::string>{"OnDidModifyMeshBounds"});
    // Another count recomputes them.
    mesh->SetBounds(set);
    // Three vertices become two, and the change of count alone replaces the box set by hand. The
    // two left lie at x = -5 and x = 5.
    ASSERT_TRUE(mesh->SetVertices(moved, 2));
    EXPECT_TRUE(SameBox(mesh->GetLocalAABB(), AABB(Vector3f(0, 0, 0), Vector3f(5, 0, 0))));
    // No vertices: a zero box.
    ASSERT_TRUE(mesh->SetVertices(nullptr, 0));
    EXPECT_TRUE(SameBox(mesh->GetLocalAABB(), AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0))));
}

TEST_F(MeshEditTest, ClearKeepsOrDropsTheLayout)
{
    Mesh* mesh = NewMesh("clear");
    FillVertices(*mesh, 4, kQuadMask);
    SetTriangles(*mesh, {0, 1, 2});
    // Weights come first and bone indices second: each vertex hangs fully on bone 0.
    const BoneInfluence one = {{1, 0, 0, 0}, {0, 0, 0, 0}};
    const std::vector<BoneInfluence> skin(4, one);
    ASSERT_TRUE(mesh->SetBoneWeights(skin.data(), 4));
    // Kept for comparison, since Clear empties the mesh but leaves this box as it was.
    const AABB bounds = mesh->GetLocalAABB();

    mesh->Clear(true);
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
    // The channels stay declared with no vertex in them, so the layout outlives the data.
    EXPECT_EQ(mesh->GetVertexData().GetChannelMask(), kQuadMask);
    EXPECT_TRUE(mesh->GetIndexBuffer().empty());
    EXPECT_EQ(mesh->GetSubMeshCount(), 1);
    EXPECT_TRUE(mesh->GetSkin().empty());
    EXPECT_TRUE(SameBox(mesh->GetLocalAABB(), bounds)) << "bounds are not reset";
    const Vector3f two[2] = {{0, 0, 0}, {1, 1, 1}};
    ASSERT_TRUE(mesh->SetVertices(two, 2));
    // Only positions were supplied, yet normals, colours and first UVs are back for both vertices,
    // because Clear(true) had kept their channels.
    EXPECT_EQ(mesh->GetVertexData().GetChannelMask(), kQuadMask);

    mesh->Clear(false);
    EXPECT_EQ(mesh->GetVertexData().GetChannelMask(), 0u);
    ASSERT_TRUE(mesh->SetVertices(two, 2));
    // After Clear(false) no layout is remembered, so the mesh gets just the channel it was given.
    EXPECT_EQ(mesh->GetVertexData().GetChannelMask(), uint32_t(kChannelMaskVertex));
}

TEST_F(MeshEditTest, ResizeFormatAndDefaults)
{
    Mesh* mesh = NewWatchedMesh();
    FillVertices(*mesh, 3, kChannelMaskVertex | kChannelMaskTexCoord0);
    const BoneInfluence two = {{0.5f, 0.5f, 0, 0}, {1, 2, 0, 0}};
    const std::vector<BoneInfluence> skin(3, two);
    ASSERT_TRUE(mesh->SetBoneWeights(skin.data(), 3));

    // Resizing grows the skin with zero entries and tells nobody.
    g_MeshEvents.clear();
    // The return value is the mask of channels that were added. Positions and first UVs were there
    // before, which leaves colour.
    EXPECT_EQ(mesh->ResizeVertices(5, kChannelMaskVertex | kChannelMaskTexCoord0 | kChannelMaskColor),
              uint32_t(kChannelMaskColor));
    EXPECT_TRUE(g_MeshEvents.empty());
    ASSERT_EQ(mesh->GetSkin().size(), 5u);
    // The old entries keep their weights and bones; the checks below look at an added entry.
    EXPECT_EQ(mesh->GetSkin()[2].boneIndex[1], 2);
    EXPECT_EQ(mesh->GetSkin()[4].weight[0], 0.0f);
    EXPECT_EQ(mesh->GetSkin()[4].boneIndex[0], 0);
    // With the same count and the same channels there is nothing to add, hence 0.
    EXPECT_EQ(mesh->ResizeVertices(5, mesh->GetAvailableChannels()), 0u);

    // Formatting adds and drops channels and tells the users.
    EXPECT_EQ(mesh->FormatVertices(kChannelMaskVertex | kChannelMaskTexCoord0 | kChannelMaskTexCoord1 |
                                   kChannelMaskNormal | kChannelMaskTangent),
              uint32_t(kChannelMaskTexCoord1 | kChannelMaskNormal | kChannelMaskTangent));
    // Colour was left out of the new mask and so dropped, but the returned mask does not mention
    // it: it names added channels only.
    EXPECT_EQ(g_MeshEvents, std::vector<std::string>{"OnDidModifyMesh"});
    EXPECT_EQ(mesh->FormatVertices(mesh->GetAvailableChannels()), 0u);
    // The events were not cleared after the first format, so a size still at 1 shows that
    // formatting to the same channels tells nobody.
    EXPECT_EQ(g_MeshEvents.size(), 1u);
    EXPECT_EQ(mesh->GetVertexData().MakeUVIterator(0)[2], Vector2f(0.25f, 0.25f)) << "kept";

    // Defaults over a range, only for the channels asked for.
    const VertexData& data = mesh->GetVertexData();
    // The sevens are markers that no default produces, so each check can tell an untouched value
    // from a filled one.
    data.MakeNormalIterator()[0] = Vector3f(7, 7, 7);
    data.MakeTangentIterator()[1] = Vector4f(7, 7, 7, 7);
    data.MakeUVIterator(1)[1] = Vector2f(7, 7);
    // The range is a first vertex and a count: vertices 1 and 2. Colour is in the mask although
    // formatting has removed it, so the fill has to skip channels the mesh lacks.
    mesh->FillDefaultChannelValues(1, 2, kChannelMaskTexCoord1 | kChannelMaskTangent | kChannelMaskColor);
    EXPECT_EQ(data.MakeNormalIterator()[0], Vector3f(7, 7, 7)) << "not asked for";
    EXPECT_EQ(data.MakeTangentIterator()[1], Vector4f(0, 0, 0, 0));
    EXPECT_EQ(data.MakeUVIterator(1)[1], Vector2f(0.125f, 0.25f)) << "copied from the first set";
    EXPECT_EQ(data.MakeUVIterator(1)[2], Vector2f(0.25f, 0.25f));
    // A range past the end writes nothing beyond the vertices.
    mesh->FillDefaultChannelValues(4, 10, kChannelMaskAll);
    // Of the ten vertices asked for from 4 on, only number 4 exists in a mesh of five. It gets the
    // zero default, and the count has to be cut to fit.
    EXPECT_EQ(data.MakeVertexIterator()[4], Vector3f(0, 0, 0));

    // A mesh read with two streams resized in the default layout keeps its
    // values (they move into stream 0).
    StreamInfo layout[4];
    // Positions sit alone in stream 0 and first UVs alone in stream 1; the two other entries are
    // set as well, with no channels.
    layout[0].Reset(kChannelMaskVertex, 16);
    layout[1].Reset(kChannelMaskTexCoord0, 16);
    layout[2].Reset(0, 16);
    layout[3].Reset(0, 16);
    Mesh* split = NewMesh("split");
    split->ResizeVertices(3, kChannelMaskVertex | kChannelMaskTexCoord0, layout);
    for (uint32_t i = 0; i < 3; ++i)
    {
        // The values go in through the iterators, which write into the existing streams, so the
        // two-stream layout is still there when SetVertices is called.
        split->GetVertexData().MakeVertexIterator()[i] = Vector3f(float(i), 0, 0);
        split->GetVertexData().MakeUVIterator(0)[i] = Vector2f(float(i), 1);
    }
    const Vector3f four[4] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    // Going from 3 to 4 vertices makes the mesh lay out its data anew, and the UVs have to be
    // copied across from their old stream.
    ASSERT_TRUE(split->SetVertices(four, 4));
    EXPECT_EQ(split->GetVertexData().GetStream(1).channelMask, 0u);
    // Vertex 2 keeps its UV after the move, while the added vertex 3 gets zero.
    EXPECT_EQ(split->GetVertexData().MakeUVIterator(0)[2], Vector2f(2, 1));
    EXPECT_EQ(split->GetVertexData().MakeUVIterator(0)[3], Vector2f(0, 0));
}

TEST_F(MeshEditTest, RecalculatedNormalsAndStrips)
{
    // A unit quad in z = 0 wound counter-clockwise seen from +z.
    Mesh* mesh = NewMesh("quad");
    const Vector3f corners[5] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {3, 3, 3}};
    ASSERT_TRUE(mesh->SetVertices(corners, 5));
    // Both triangles have the same winding. For the first, the edges (1, 0, 0) and (0, 1, 0) have
    // the cross product (0, 0, 1), so the normals point to +z.
    SetTriangles(*mesh, {0, 1, 2, 2, 1, 3});
    mesh->RecalculateNormals();
    ASSERT_TRUE(mesh->GetVertexData().HasChannel(kChannelNormal));
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(mesh->GetVertexData().MakeNormalIterator()[i], Vector3f(0, 0, 1)) << i;
    // No triangle adds to its sum, so the normal must stay zero; dividing by its zero length would
    // give NaN.
    EXPECT_EQ(mesh->GetVertexData().MakeNormalIterator()[4], Vector3f(0, 0, 0)) << "used by no triangle";

    // A strip's triangles count the same; the winding flips the normals.
    const uint32_t strip[4] = {1, 0, 3, 2};
    // The strip's first triangle 1, 0, 3 has edges (-1, 0, 0) and (0, 1, 0), whose cross product
    // is (0, 0, -1). The second has to be read with its order swapped, or its normal would cancel
    // the first at the shared vertices.
    ASSERT_TRUE(mesh->SetIndices(strip, 4, 0, Mesh::kIndicesTriangleStrip));
    mesh->RecalculateNormals();
    EXPECT_EQ(mesh->GetVertexData().MakeNormalIterator()[3], Vector3f(0, 0, -1));

    // Optimize turns a list sub-mesh into a strip of the same triangles.
    Mesh* list = NewMesh("list");
    FillVertices(*list, 5, kChannelMaskVertex);
    list->SetSubMeshCount(2);
    SetTriangles(*list, {0, 1, 2, 2, 1, 3}, 0);
    // Three triangles on one edge cannot be stripped: that list stays.
    SetTriangles(*list, {0, 1, 2, 1, 0, 3, 0, 1, 4}, 1);
    list->Optimize();
    const SubMesh& first = list->GetSubMesh(0);
    EXPECT_EQ(first.isTriStrip, 1u);
    // Two triangles joined on an edge need 4 strip indices where the list had 6.
    EXPECT_EQ(first.indexCount, 4u);
    EXPECT_EQ(first.triangleCount, 2u);
    // The strip may start at another corner or give the triangles in another order, so both sides
    // are brought to a common form before they are compared.
    EXPECT_EQ(CanonicalTriangles(Triangles(*list, 0)), CanonicalTriangles({0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(list->GetSubMesh(1).isTriStrip, 0u);
    // The shorter strip takes 4 * 2 = 8 bytes where the list took 12, so the untouched second
    // sub-mesh moves forward.
    EXPECT_EQ(list->GetSubMesh(1).firstByte, 8u);
    EXPECT_EQ(Triangles(*list, 1), (std::vector<uint32_t>{0, 1, 2, 1, 0, 3, 0, 1, 4}));
}

TEST(MeshSkinningTest, SmoothNormalsAndGuardedNormalisation)
{
    // One over the square root of 0 would be infinite; the guard returns 0, which keeps a zero
    // vector zero when it is normalised.
    EXPECT_EQ(InvSqrtOrZero(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(InvSqrtOrZero(4.0f), 0.5f);
    EXPECT_EQ(NormalizeOrZero(Vector3f(0, 0, 0)), Vector3f(0, 0, 0));
    EXPECT_EQ(NormalizeOrZero(Vector3f(0, 3, 0)), Vector3f(0, 1, 0));

    // Two triangles of different size meeting at vertex 0: the larger one
    // weighs more.
    Vector3f positions[5] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 1}, {0, 1, 0}};
    Vector3f normals[5];
    const uint32_t triangles[6] = {0, 1, 2, 0, 3, 4};
    // The stride of 12 bytes is three packed floats; 5 is the number of vertices and 2 the number
    // of triangles.
    CalculateSmoothNormals(StrideIterator<Vector3f>(positions, 12), triangles, 5, 2,
                           StrideIterator<Vector3f>(normals, 12));
    // (0,0,4) and (-1,0,0) summed, normalised.
    const float length = std::sqrt(17.0f);
    // The cross products are added without normalising them first, so area acts as the weight: the
    // sum is (-1, 0, 4), of length sqrt(17). Normalising each one beforehand would give x and z
    // equal size.
    EXPECT_FLOAT_EQ(normals[0].x, -1 / length);
    EXPECT_FLOAT_EQ(normals[0].z, 4 / length);
    EXPECT_EQ(normals[1], Vector3f(0, 0, 1));
    // Vertices 1 and 3 belong to one triangle each and get its unit normal, whatever its size.
    EXPECT_EQ(normals[3], Vector3f(-1, 0, 0));
}

TEST_F(MeshEditTest, BoneWeightsAndBindPoses)
{
    Mesh* mesh = NewWatchedMesh();
    FillVertices(*mesh, 2, kChannelMaskVertex);
    const BoneInfluence weights[2] = {{{1, 0, 0, 0}, {3, 0, 0, 0}}, {{0.5f, 0.5f, 0, 0}, {1, 2, 0, 0}}};
    g_MeshEvents.clear();
    ASSERT_TRUE(mesh->SetBoneWeights(weights, 2));
    EXPECT_EQ(g_MeshEvents, std::vector<std::string>{"OnDidModifyMesh"});
    EXPECT_EQ(mesh->GetSkin()[1].boneIndex[1], 2);
    // A null array with count 0 is a request to remove the skin and succeeds; it is not treated as
    // a size mismatch against the two vertices.
    EXPECT_TRUE(mesh->SetBoneWeights(nullptr, 0));
    EXPECT_TRUE(mesh->GetSkin().empty());

    Matrix4x4f poses[2] = {Matrix4x4f(Matrix4x4f::kIdentity), Matrix4x4f(Matrix4x4f::kIdentity)};
    poses[1].SetTranslate(Vector3f(1, 2, 3));
    g_MeshEvents.clear();
    mesh->SetBindposes(poses, 2);
    EXPECT_TRUE(g_MeshEvents.empty()) << "nothing marked";
    ASSERT_EQ(mesh->GetBindPoses().size(), 2u);
    // Row 2, column 3 holds the z part of the translation, so the second pose arrived whole and
    // the translation sits in the last column.
    EXPECT_EQ(mesh->GetBindPoses()[1].Get(2, 3), 3.0f);
}

// Every change waits on the device fence before anything else happens and
// ends by telling the users.
TEST_F(MeshEditTest, EditsWaitOnTheFenceFirst)
{
    // Five positions, so that one array serves both the edit that keeps the count at 4 and the
    // edit that changes it.
    const Vector3f positions[5] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 2, 0}};
    const BoneInfluence weights[4] = {};
    const uint32_t triangles[3] = {0, 1, 2};
    struct Case
    {
        const char* what;
        std::function<void(Mesh&)> edit;
        // False only skips the check of the last event, as for a new vertex count or a new
        // sub-mesh count; the fence checks apply to every case.
        bool endsWithChange;
    };
    const Case cases[] = {
        {"SetVertices", [&](Mesh& m) { m.SetVertices(positions, 4); }, true},
        {"SetVertices to a new count", [&](Mesh& m) { m.SetVertices(positions, 5); }, false},
        {"SetNormals", [&](Mesh& m) { m.SetNormals(positions, 4); }, true},
        {"SetIndices", [&](Mesh& m) { m.SetIndices(triangles, 3, 0, 0); }, true},
        {"Clear", [](Mesh& m) { m.Clear(true); }, true},
        {"RecalculateNormals", [](Mesh& m) { m.RecalculateNormals(); }, true},
        {"Optimize", [](Mesh& m) { m.Optimize(); }, true},
        {"SetBoneWeights", [&](Mesh& m) { m.SetBoneWeights(weights, 4); }, true},
        {"SetSubMeshCount", [](Mesh& m) { m.SetSubMeshCount(1); }, false},
    };
    for (const Case& c : cases)
    {
        Mesh* mesh = NewWatchedMesh();
        ASSERT_TRUE(mesh->SetVertices(positions, 4));
        SetTriangles(*mesh, {0, 1, 2, 2, 1, 3});
        // The fence is set after the mesh is built. Set earlier, it would be waited on and used up
        // by the building itself.
        mesh->SetDeviceFence(7);
        g_MeshEvents.clear();
        c.edit(*mesh);
        ASSERT_FALSE(g_MeshEvents.empty()) << c.what;
        // The wait has to be the very first event: changing the data while the device may still be
        // reading it would corrupt what it draws.
        EXPECT_EQ(g_MeshEvents.front(), "WaitOnFence(7)") << c.what;
        // Edits made up of several steps must also wait just once.
        EXPECT_EQ(std::count(g_MeshEvents.begin(), g_MeshEvents.end(), "WaitOnFence(7)"), 1) << c.what;
        if (c.endsWithChange)
            EXPECT_EQ(g_MeshEvents.back(), "OnDidModifyMesh") << c.what;
        // The wait is done: a second edit does not wait again.
        g_MeshEvents.clear();
        c.edit(*mesh);
        EXPECT_EQ(std::count(g_MeshEvents.begin(), g_MeshEvents.end(), "WaitOnFence(7)"), 0) << c.what;
    }
    // Bind poses are no vertex change: no wait.
    Mesh* mesh = NewMesh();
    // The fence is still pending here, so an empty event list shows that setting bind poses
    // neither waits nor tells the users.
    mesh->SetDeviceFence(3);
    g_MeshEvents.clear();
    const Matrix4x4f pose(Matrix4x4f::kIdentity);
    mesh->SetBindposes(&pose, 1);
    EXPECT_TRUE(g_MeshEvents.empty());
}
