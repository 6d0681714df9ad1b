// The mesh source files of the player-data writer.
#include "tools/playerdata/MeshSourceFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(MeshSourceTest, FacesShareCornersAndFansSplit)
{
    // Vertices are numbered by first use: the quad's corners 1, 3, 4, 2 become 0, 1, 2, 3, and the
    // fan from its first corner gives 0 1 2 and 0 2 3. In the second face -4, -2 and -1 count back
    // from the end of the four entries to 1, 3 and 4, and so reuse 0, 1 and 2.
    const std::string text = "# a quad and a triangle sharing two corners\n"
                             "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n"
                             "vt 0 0\nvt 1 0\nvt 0 1\nvt 1 1\n"
                             "vn 0 0 -1\n"
                             "o quad\ns off\n"
                             "f 1/1/1 3/3/1 4/4/1 2/2/1\n"
                             "f -4/-4/-1 -2/-2/-1 -1/-1/-1   # relative indices\n";
    MeshSource source;
    std::string error;
    ASSERT_TRUE(ParseMeshSource(text, "quad.obj", source, error)) << error;
    EXPECT_EQ(source.positions.size(), 4u) << "equal corners are one vertex";
    EXPECT_EQ(source.indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 0, 1, 2}));
    ASSERT_EQ(source.tangents.size(), 4u) << "UVs and normals give tangents";
    // In this quad u grows with x, so the tangent points along +x.
    EXPECT_NEAR(source.tangents[0].x, 1.0f, 1e-5f);

    MeshSource bare;
    ASSERT_TRUE(ParseMeshSource("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "bare.obj", bare, error)) << error;
    EXPECT_TRUE(bare.normals.empty());
    EXPECT_TRUE(bare.uv.empty());
    EXPECT_TRUE(bare.tangents.empty());
}

TEST(MeshSourceTest, FaultsNameTheLine)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    // Lines are counted from 1; a text without faces has no line to blame and reports 0. In the
    // second case index 1 exists, so the message names 2, the first that fails.
    const Case cases[] = {
        {"v 0 0\n", "m.obj:1: 'v' needs three numbers"},
        {"v 0 0 0\nf 1 2 3\n", "m.obj:2: '2' refers to nothing"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2\n", "m.obj:4: a face needs three corners"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2 3\n", "m.obj:5: every face corner must give the same parts"},
        {"curv 1 2\n", "m.obj:1: unknown line 'curv'"},
        {"v 0 0 0\n", "m.obj:0: no faces"},
    };
    for (const Case& c : cases)
    {
        MeshSource source;
        std::string error;
        EXPECT_FALSE(ParseMeshSource(c.text, "m.obj", source, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(MeshSourceTest, GroupsAfterFacesStartSubMeshes)
{
    const std::string text = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 5 5 5\n"
                             "g first\nf 1 2 3\nf 1 3 2\n"
                             "g second\ng again   # an empty group starts nothing\n"
                             "f 2 3 4\n";
    MeshSource source;
    std::string error;
    ASSERT_TRUE(ParseMeshSource(text, "groups.obj", source, error)) << error;
    // The start of the first sub-mesh, 0, is not listed. Two triangles of three indices come
    // before the second group's face, so its start is 6.
    EXPECT_EQ(source.subMeshStarts, (std::vector<uint32_t>{6}));
    // Parses into the source used above, so the earlier start of 6 has to be cleared.
    ASSERT_TRUE(ParseMeshSource("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "one.obj", source, error)) << error;
    EXPECT_TRUE(source.subMeshStarts.empty());
}
