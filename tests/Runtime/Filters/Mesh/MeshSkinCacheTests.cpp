// Skin caches (one-bone, two-bone, maximum bone index, bones bounds) and the
// copy of a mesh under a matrix.
#include "tests/Runtime/Filters/Mesh/MeshEditFixture.h"

#include "Runtime/Math/Quaternion.h"

#include <cmath>
#include <limits>

namespace
{
// The state of a box that nothing has grown: minimum above maximum on each axis, so the first
// point added becomes both corners. A box around the origin would be a different thing, since it
// contains a point.
bool IsEmptyBox(const MinMaxBox& box)
{
    const float inf = std::numeric_limits<float>::infinity();
    return box.m_Min == Vector3f(inf, inf, inf) && box.m_Max == Vector3f(-inf, -inf, -inf);
}
} // namespace

TEST_F(MeshEditTest, SkinInfluenceWidths)
{
    Mesh* mesh = NewMesh("skin");
    EXPECT_EQ(mesh->GetSkinInfluence(4), nullptr) << "no skin";
    EXPECT_EQ(mesh->GetMaxBoneIndex(), 0) << "an empty skin gives 0";
    // The vertices come first, because the skin holds one influence per vertex and three are set
    // below.
    FillVertices(*mesh, 3, kChannelMaskVertex);
    const BoneInfluence skin[3] = {
        {{0.5f, 0.25f, 0.25f, 0}, {0, 1, 2, 0}},
        {{0, 0, 1, 0}, {4, 5, 6, 0}}, // no weight on the first two bones
        {{1, 0, 0, 0}, {2, 0, 0, 9}}, // the highest index has weight 0
    };
    ASSERT_TRUE(mesh->SetBoneWeights(skin, 3));

    const auto* two = static_cast<const TwoBoneInfluence*>(mesh->GetSkinInfluence(2));
    ASSERT_NE(two, nullptr);
    // The first two weights are scaled to sum to 1 after the other two are dropped: 0.5 / 0.75 =
    // 2/3 and 0.25 / 0.75 = 1/3.
    EXPECT_FLOAT_EQ(two[0].weight[0], 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(two[0].weight[1], 1.0f / 3.0f);
    EXPECT_EQ(two[0].boneIndex[0], 0);
    EXPECT_EQ(two[0].boneIndex[1], 1);
    // All of this vertex's weight is on its third bone, so the two that are kept sum to 0 and
    // can't be normalised. It gets full weight on the first bone instead of a division by zero.
    EXPECT_EQ(two[1].weight[0], 1.0f) << "stays on its first bone";
    EXPECT_EQ(two[1].weight[1], 0.0f);
    EXPECT_EQ(two[1].boneIndex[0], 4);
    EXPECT_EQ(two[1].boneIndex[1], 5);

    const auto* one = static_cast<const int32_t*>(mesh->GetSkinInfluence(1));
    ASSERT_NE(one, nullptr);
    // The one-bone form takes the first slot, not the heaviest: bone 4, although the whole weight
    // is on bone 6.
    EXPECT_EQ(one[1], 4);
    EXPECT_EQ(one[2], 2);
    // Width 4 is the stored skin itself, so no cache is built for it. Widths other than 1, 2 and 4
    // give null.
    EXPECT_EQ(mesh->GetSkinInfluence(4), mesh->GetSkin().data());
    for (int width : {0, 3, 5, -1})
        EXPECT_EQ(mesh->GetSkinInfluence(width), nullptr) << width;

    EXPECT_EQ(mesh->GetMaxBoneIndex(), 9) << "weights are not considered";
    EXPECT_FALSE(mesh->HasNegativeBoneIndex());

    // A new skin rebuilds the caches.
    const BoneInfluence negative[3] = {
        {{1, 0, 0, 0}, {-1, 0, 0, 0}}, {{1, 0, 0, 0}, {-3, -2, -2, -2}}, {{1, 0, 0, 0}, {-1, -1, -1, -1}}};
    // The vertex count is unchanged and the caches were already built above, so a check by size
    // alone would hand back the old bones.
    ASSERT_TRUE(mesh->SetBoneWeights(negative, 3));
    EXPECT_EQ(static_cast<const int32_t*>(mesh->GetSkinInfluence(1))[1], -3);
    // The search starts at 0 and negative indices can't lower it, so a result of 0 doesn't prove
    // that the indices are valid. The separate negative check is needed for that.
    EXPECT_EQ(mesh->GetMaxBoneIndex(), 0) << "counted from 0";
    EXPECT_TRUE(mesh->HasNegativeBoneIndex());
}

TEST_F(MeshEditTest, BonesBounds)
{
    Mesh* mesh = NewMesh("bones");
    const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {5, 5, 5}};
    ASSERT_TRUE(mesh->SetVertices(positions, 4));
    Matrix4x4f poses[3] = {Matrix4x4f(Matrix4x4f::kIdentity), Matrix4x4f(Matrix4x4f::kIdentity),
                           Matrix4x4f(Matrix4x4f::kIdentity)};
    poses[1].SetTranslate(Vector3f(10, 0, 0));
    mesh->SetBindposes(poses, 3);
    // Vertex 1 is split evenly between two bones and grows both boxes by its full position, since
    // a weight decides only whether a vertex counts. Vertex 3 has its weight in the second slot,
    // which names bone 0.
    const BoneInfluence skin[4] = {
        {{1, 0, 0, 0}, {0, 0, 0, 0}},
        {{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}},
        {{1, 0, 0, 0}, {1, 0, 0, 0}},
        {{0, 1, 0, 0}, {1, 0, 0, 0}}, // weight 0 on bone 1 grows nothing
    };
    ASSERT_TRUE(mesh->SetBoneWeights(skin, 4));
    const dynamic_array<MinMaxBox>& bounds = mesh->GetCachedBonesBounds();
    ASSERT_EQ(bounds.size(), 3u);
    // Bone 0: vertices 0 and 1 (and vertex 3's weight-1 second slot names
    // bone 0 too).
    EXPECT_EQ(bounds[0].m_Min, Vector3f(0, 0, 0));
    // This corner comes from vertex 3. Had its weightless first slot counted, bone 1 would reach
    // (15, 5, 5) as well.
    EXPECT_EQ(bounds[0].m_Max, Vector3f(5, 5, 5));
    // Bone 1: vertices 1 and 2 moved by its bind pose.
    EXPECT_EQ(bounds[1].m_Min, Vector3f(10, 0, 0));
    // Vertex 1 lands on (11, 0, 0) and vertex 2 on (10, 2, 0), so the corner combines the two.
    EXPECT_EQ(bounds[1].m_Max, Vector3f(11, 2, 0));
    EXPECT_TRUE(IsEmptyBox(bounds[2])) << "a bone no vertex uses";

    // Positions change: the boxes are built again.
    const Vector3f moved[4] = {{0, 0, 0}, {1, 0, 0}, {0, 4, 0}, {5, 5, 5}};
    ASSERT_TRUE(mesh->SetVertices(moved, 4));
    // Vertex 2 is now at (10, 4, 0), which raises only the y of the corner.
    EXPECT_EQ(mesh->GetCachedBonesBounds()[1].m_Max, Vector3f(11, 4, 0));
    // New bind poses of the same count: built again too.
    poses[1].SetTranslate(Vector3f(0, 0, 20));
    mesh->SetBindposes(poses, 3);
    // With the bind pose moving by 20 in z instead of 10 in x, the vertices land on (1, 0, 20) and
    // (0, 4, 20).
    EXPECT_EQ(mesh->GetCachedBonesBounds()[1].m_Max, Vector3f(1, 4, 20));
}

// A bone index past the bind poses (or below 0) reads and writes nothing
// outside them (run under the sanitizers).
TEST_F(MeshEditTest, BonesBeyondTheBindPosesAreSkipped)
{
    Mesh* mesh = NewMesh("far bones");
    const Vector3f positions[2] = {{1, 1, 1}, {2, 2, 2}};
    ASSERT_TRUE(mesh->SetVertices(positions, 2));
    const Matrix4x4f poses[2] = {Matrix4x4f(Matrix4x4f::kIdentity), Matrix4x4f(Matrix4x4f::kIdentity)};
    mesh->SetBindposes(poses, 2);
    // With two bind poses the valid bones are 0 and 1. Vertex 0 names bone 7 and then bone 1, and
    // vertex 1 gives its whole weight to bone -1.
    const BoneInfluence skin[2] = {{{0.5f, 0.5f, 0, 0}, {7, 1, 0, 0}}, {{1, 0, 0, 0}, {-1, 0, 0, 0}}};
    ASSERT_TRUE(mesh->SetBoneWeights(skin, 2));
    const dynamic_array<MinMaxBox>& bounds = mesh->GetCachedBonesBounds();
    // The number of boxes follows the bind poses, not the highest bone index in the skin.
    ASSERT_EQ(bounds.size(), 2u);
    EXPECT_TRUE(IsEmptyBox(bounds[0]));
    // Vertex 0 still counts for bone 1 although its first slot was skipped, so a bad index drops
    // that slot and not the vertex. Vertex 1 grows no box at all.
    EXPECT_EQ(bounds[1].m_Min, Vector3f(1, 1, 1));
    EXPECT_EQ(bounds[1].m_Max, Vector3f(1, 1, 1));
    // The index is reported as stored and isn't clamped to the bind poses, so a caller can compare
    // the two.
    EXPECT_EQ(mesh->GetMaxBoneIndex(), 7);
    EXPECT_TRUE(mesh->HasNegativeBoneIndex());
}

TEST_F(MeshEditTest, TransformedCopies)
{
    Mesh* source = NewMesh("source");
    FillVertices(*source, 3, kChannelMaskAll);
    SetTriangles(*source, {0, 1, 2});
    // The middle normal isn't of unit length, so the length checks below can pass only if the copy
    // normalises.
    const Vector3f normals[3] = {{0, 0, 1}, {1, 1, 0}, {0, 0, 1}};
    ASSERT_TRUE(source->SetNormals(normals, 3));
    const BoneInfluence skin[3] = {
        {{1, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 0, 0}, {1, 0, 0, 0}}, {{1, 0, 0, 0}, {0, 0, 0, 0}}};
    ASSERT_TRUE(source->SetBoneWeights(skin, 3));
    const Matrix4x4f pose(Matrix4x4f::kIdentity);
    source->SetBindposes(&pose, 1);
    uint32_t missing = 0;
    // Called for its side effect: it leaves the source's colours converted, and the copy has to
    // carry that state over.
    source->GetSharedVBO(kChannelMaskAll, missing);
    ASSERT_TRUE(source->GetColorsConverted());

    // Uniform scale 2 and a turn: unit normals, the source's bounds.
    Matrix4x4f matrix;
    matrix.SetTRS(Vector3f(1, 0, 0), AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.5f), Vector3f(2, 2, 2));
    Mesh* target = NewWatchedMesh("target");
    // Drops events from the setup, so the list checked below holds only what the copy itself
    // sends.
    g_MeshEvents.clear();
    Mesh::CopyTransformed(*target, *source, matrix);
    const VertexData& in = source->GetVertexData();
    const VertexData& out = target->GetVertexData();
    ASSERT_EQ(out.GetVertexCount(), 3u);
    ASSERT_EQ(out.GetChannelMask(), uint32_t(kChannelMaskAll));
    for (uint32_t i = 0; i < 3; ++i)
    {
        // Positions take the full matrix, translation included, while normals and tangents are
        // directions and end up with unit length.
        const Vector3f expected = matrix.MultiplyPoint3(in.MakeVertexIterator()[i]);
        EXPECT_TRUE(CompareApproximately(out.MakeVertexIterator()[i], expected)) << i;
        EXPECT_NEAR(Magnitude(out.MakeNormalIterator()[i]), 1.0f, 1e-5f) << i;
        const Vector4f t = out.MakeTangentIterator()[i];
        EXPECT_NEAR(Magnitude(Vector3f(t.x, t.y, t.z)), 1.0f, 1e-5f) << i;
        // The tangent's w isn't part of the direction, so it passes through unchanged.
        EXPECT_EQ(t.w, in.MakeTangentIterator()[i].w) << i;
        EXPECT_EQ(out.MakeColorIterator()[i], in.MakeColorIterator()[i]);
        EXPECT_EQ(out.MakeUVIterator(0)[i], in.MakeUVIterator(0)[i]);
        EXPECT_EQ(out.MakeUVIterator(1)[i], in.MakeUVIterator(1)[i]);
    }
    // The positions were scaled, turned and moved, yet the box is still the source's. A caller
    // that needs bounds fitting the copy has to set them afterwards.
    EXPECT_TRUE(SameBox(target->GetLocalAABB(), source->GetLocalAABB())) << "bounds are not transformed";
    // The flag must travel with the colour values, which were copied as they were; without it
    // converted colours would pass for unconverted ones.
    EXPECT_TRUE(target->GetColorsConverted());
    EXPECT_EQ(IndexBuffer(*target), IndexBuffer(*source));
    EXPECT_EQ(target->GetSubMesh(0).triangleCount, 1u);
    ASSERT_EQ(target->GetSkin().size(), 3u);
    EXPECT_EQ(target->GetSkin()[1].boneIndex[0], 1);
    EXPECT_TRUE(target->GetBindPoses().empty()) << "bind poses are not copied";
    EXPECT_EQ(g_MeshEvents, std::vector<std::string>{"OnDidModifyMesh"});

    // Non-uniform scale: normals by the inverse transpose. A normal the
    // matrix flattens to nothing becomes zero.
    Matrix4x4f squash(Matrix4x4f::kIdentity);
    squash.SetScale(Vector3f(1, 2, 0));
    // Copies into a target that is already filled, and out, taken before, is read again afterwards
    // for the new contents.
    Mesh::CopyTransformed(*target, *source, squash);
    // Inverse transpose of diag(1, 2, 0) is singular: the matrix stays
    // transposed, diag(1, 2, 0).
    EXPECT_EQ(out.MakeNormalIterator()[0], Vector3f(0, 0, 0));
    // (1, 1, 0) becomes (1, 2, 0), whose length is the root of 5.
    const Vector3f n1 = out.MakeNormalIterator()[1];
    EXPECT_NEAR(n1.x, 1 / std::sqrt(5.0f), 1e-6f);
    EXPECT_NEAR(n1.y, 2 / std::sqrt(5.0f), 1e-6f);

    Matrix4x4f stretch(Matrix4x4f::kIdentity);
    stretch.SetScale(Vector3f(1, 2, 1));
    Mesh::CopyTransformed(*target, *source, stretch);
    const Vector3f n2 = out.MakeNormalIterator()[1];
    // Here the matrix can be inverted, so y is halved instead of doubled and the two components
    // swap values compared with the singular case.
    EXPECT_NEAR(n2.x, 2 / std::sqrt(5.0f), 1e-6f) << "(1, 1/2, 0) normalised";
    EXPECT_NEAR(n2.y, 1 / std::sqrt(5.0f), 1e-6f);
}
