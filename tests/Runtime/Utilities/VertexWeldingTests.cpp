/*
 * Checks WeldVertices, which merges equal vertices in place, rewrites the triangle indices and
 * fills remap with the new index of each old vertex. With skin data, vertices merge only if their
 * bone weights and indices agree as well. A false result means either that nothing was merged or
 * that the input was refused; the console report tells the two apart.
 */
#include "tests/support/engine/ConsoleCapture.h"

#include "Runtime/Utilities/VertexWelding.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Callers name T explicitly, because nested braces such as {0, 0, 0} give the compiler nothing to
// deduce it from.
template <class T>
dynamic_array<T> Array(std::initializer_list<T> values)
{
    dynamic_array<T> array(kMemDefault);
    for (const T& v : values)
        array.push_back(v);
    return array;
}

// Copies into a std::vector, which gtest can compare and print.
template <class T>
std::vector<T> Values(const dynamic_array<T>& array)
{
    return std::vector<T>(array.begin(), array.end());
}

// Fills the first two influences with neighbouring bones and leaves the other two at zero: bone 1
// gives the indices 1, 2, 0, 0.
BoneInfluence Skin(float w0, float w1, int bone)
{
    BoneInfluence b = {{w0, w1, 0.0f, 0.0f}, {bone, bone + 1, 0, 0}};
    return b;
}
} // namespace

TEST(VertexWelding, EqualPositionsMerge)
{
    dynamic_array<Vector3f> positions = Array<Vector3f>({{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 0, 0}});
    dynamic_array<uint32_t> triangles = Array<uint32_t>({2, 3, 0});
    dynamic_array<int> remap(kMemDefault);
    ASSERT_TRUE(WeldVertices(positions, triangles, remap));
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_EQ(positions[0], Vector3f(0, 0, 0));
    EXPECT_EQ(positions[1], Vector3f(1, 0, 0));
    // The first of several equal vertices survives and the order is kept. Vertices 2 and 3 become
    // 0 and 1, so triangle 2, 3, 0 turns into 0, 1, 0.
    EXPECT_EQ(Values(remap), (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ(Values(triangles), (std::vector<uint32_t>{0, 1, 0}));
}

TEST(VertexWelding, DistinctVerticesChangeNothingButRemap)
{
    // Many distinct positions, some colliding in the hash table.
    dynamic_array<Vector3f> positions(kMemDefault);
    // x is i % 7 and y is i / 7, so i = 7 * y + x and no two positions are equal.
    for (int i = 0; i < 300; ++i)
        positions.push_back(Vector3f(float(i % 7), float(i / 7), float(i % 3)));
    dynamic_array<uint32_t> triangles = Array<uint32_t>({0, 299, 150});
    dynamic_array<int> remap(kMemDefault);
    // False is no error here: remap is still filled, with each vertex mapped to itself.
    EXPECT_FALSE(WeldVertices(positions, triangles, remap));
    EXPECT_EQ(positions.size(), 300u);
    ASSERT_EQ(remap.size(), 300u);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(remap[uint32_t(i)], i);
    EXPECT_EQ(Values(triangles), (std::vector<uint32_t>{0, 299, 150}));

    dynamic_array<Vector3f> none(kMemDefault);
    dynamic_array<uint32_t> noTriangles(kMemDefault);
    // remap comes in with 300 entries from the call before and must be emptied.
    EXPECT_FALSE(WeldVertices(none, noTriangles, remap));
    EXPECT_EQ(remap.size(), 0u);
}

TEST(VertexWelding, SkinDataKeepsVerticesApart)
{
    // The first three positions are equal, so skin data alone decides which of them merge.
    dynamic_array<Vector3f> positions = Array<Vector3f>({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {2, 2, 2}});
    dynamic_array<BoneInfluence> skin(kMemDefault);
    skin.push_back(Skin(0.5f, 0.5f, 1));
    skin.push_back(Skin(0.5f, 0.25f, 1)); // second weight differs
    // The sum lies about two float steps above 0.5, so an exact comparison would keep this vertex
    // apart.
    skin.push_back(Skin(0.5f, 0.5f + 1e-7f, 1)); // within the tolerance of the first
    skin.push_back(Skin(1.0f, 0.0f, 3));
    dynamic_array<uint32_t> triangles = Array<uint32_t>({0, 1, 2, 3, 2, 1});
    dynamic_array<int> remap(kMemDefault);
    ASSERT_TRUE(WeldVertices(positions, &skin, triangles, remap));
    // Vertex 2 joins vertex 0, vertex 1 stays and vertex 3 moves up to 2. The skin array is
    // compacted the same way, so skin[2] below is the old entry 3.
    EXPECT_EQ(Values(remap), (std::vector<int>{0, 1, 0, 2}));
    EXPECT_EQ(positions.size(), 3u);
    ASSERT_EQ(skin.size(), 3u);
    EXPECT_EQ(skin[1].weight[1], 0.25f);
    EXPECT_EQ(skin[2].boneIndex[0], 3);
    EXPECT_EQ(Values(triangles), (std::vector<uint32_t>{0, 1, 0, 2, 0, 1}));
}

TEST(VertexWelding, BadInputIsReportedAndLeftAlone)
{
    ConsoleCapture console;
    dynamic_array<Vector3f> positions = Array<Vector3f>({{0, 0, 0}, {0, 0, 0}});
    // Index 7 is out of range for two vertices. The positions are equal and could merge, so their
    // unchanged count shows that the check comes before any change.
    dynamic_array<uint32_t> triangles = Array<uint32_t>({0, 1, 7});
    dynamic_array<int> remap(kMemDefault);
    EXPECT_FALSE(WeldVertices(positions, triangles, remap));
    EXPECT_EQ(positions.size(), 2u);
    EXPECT_EQ(Values(triangles), (std::vector<uint32_t>{0, 1, 7}));

    dynamic_array<BoneInfluence> skin(kMemDefault);
    skin.push_back(Skin(1, 0, 0));
    // Removes the index 7 that the first call refused. The next call has one skin entry for two
    // positions.
    triangles.pop_back();
    EXPECT_FALSE(WeldVertices(positions, &skin, triangles, remap));
    EXPECT_EQ(console.Count("WeldVertices:"), 2);
}
