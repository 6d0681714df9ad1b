// The hall cabinet's mesh: its parts, its size, its faces turned out and
// lit the way they face, one control cap for each button.
#include "tools/playerdata/BuiltinMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The first index of each triangle of sub-mesh part (0 to 3).
std::vector<size_t> Triangles(const MeshSource& s, size_t part)
{
    const size_t begin = part == 0 ? 0 : s.subMeshStarts[part - 1];
    const size_t end = part < s.subMeshStarts.size() ? s.subMeshStarts[part] : s.indices.size();
    std::vector<size_t> out;
    for (size_t t = begin; t + 2 < end; t += 3)
        out.push_back(t);
    return out;
}
} // namespace

TEST(CabinetMesh, PartsSizeAndFacesForEachPanel)
{
    struct Row
    {
        int buttons;
        CabinetControl control;
    };
    for (const Row& row : {Row{0, kCabinetStick}, Row{1, kCabinetStick}, Row{4, kCabinetStick}, Row{3, kCabinetWheel},
                           Row{6, kCabinetWheel}})
    {
        SCOPED_TRACE(row.buttons);
        MeshSource s;
        ASSERT_TRUE(MakeCabinetSource(row.buttons, row.control, s));
        ASSERT_EQ(s.subMeshStarts.size(), 3u) << "body, trim, controls, screen";
        EXPECT_EQ(s.indices.size() % 3, 0u);
        EXPECT_LT(s.indices.size() / 3, 700u) << "a modest count of triangles";
        ASSERT_EQ(s.normals.size(), s.positions.size());
        ASSERT_EQ(s.uv.size(), s.positions.size());
        ASSERT_EQ(s.tangents.size(), s.positions.size());
        // Every triangle is wound to face the way its corners' normals
        // point (the engine's winding, as the cube's), so none is culled
        // from the front or lit from behind.
        for (size_t part = 0; part < 4; ++part)
        {
            const std::vector<size_t> triangles = Triangles(s, part);
            EXPECT_FALSE(triangles.empty()) << "part " << part;
            for (size_t t : triangles)
            {
                const Vector3f& a = s.positions[s.indices[t]];
                const Vector3f face = Cross(s.positions[s.indices[t + 1]] - a, s.positions[s.indices[t + 2]] - a);
                const Vector3f normal =
                    s.normals[s.indices[t]] + s.normals[s.indices[t + 1]] + s.normals[s.indices[t + 2]];
                EXPECT_GT(Dot(face, normal), 0.0f) << "part " << part << " triangle " << t / 3;
            }
        }
        // Each sub-mesh uses a run of vertices of its own, small enough to
        // be batched (the renderer batches sub-meshes of at most 900 vertex
        // attributes: 225 vertices of position, normal, UV and tangent).
        size_t run = 0;
        for (size_t part = 0; part < 4; ++part)
        {
            uint16_t lo = 0xFFFF, hi = 0;
            for (size_t t : Triangles(s, part))
                for (size_t k = 0; k < 3; ++k)
                {
                    lo = std::min(lo, s.indices[t + k]);
                    hi = std::max(hi, s.indices[t + k]);
                }
            EXPECT_EQ(lo, run) << "part " << part << " starts where the one before it ends";
            EXPECT_LE(hi - lo + 1, 225) << "part " << part;
            run = size_t(hi) + 1;
        }
        EXPECT_EQ(run, s.positions.size()) << "no vertex is left unused";
        // 0.8 wide and 1.85 high, its foot on the floor about the origin,
        // nothing behind its back or beyond its deck's lip.
        Vector3f lo = s.positions[0], hi = lo;
        for (const Vector3f& p : s.positions)
        {
            lo = Vector3f(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = Vector3f(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
        EXPECT_FLOAT_EQ(lo.x, -0.4f);
        EXPECT_FLOAT_EQ(hi.x, 0.4f);
        EXPECT_FLOAT_EQ(lo.y, 0.0f);
        EXPECT_FLOAT_EQ(hi.y, 1.85f);
        EXPECT_FLOAT_EQ(lo.z, -0.35f);
        EXPECT_LT(hi.z, 0.6f);
        // The screen faces the player: forwards and a little up.
        for (size_t t : Triangles(s, 3))
        {
            const Vector3f& n = s.normals[s.indices[t]];
            EXPECT_GT(n.z, 0.9f);
            EXPECT_GT(n.y, 0.0f);
        }
        // The marquee's face is the trim's, where the title goes.
        bool marquee = false;
        for (size_t t : Triangles(s, 1))
        {
            const Vector3f& p = s.positions[s.indices[t]];
            marquee = marquee || (std::fabs(p.z - 0.28f) < 1e-5f && s.normals[s.indices[t]].z > 0.99f &&
                                  std::fabs(p.y - kCabinetMarqueeMiddle) < 0.13f);
        }
        EXPECT_TRUE(marquee);
    }
}

// The winding the cabinet's faces are checked against is the built-in
// cube's, which the renderer draws the right way out.
TEST(CabinetMesh, TheCubeWindsAsTheCabinetIsChecked)
{
    MeshSource cube;
    const char* name = nullptr;
    ASSERT_TRUE(MakePrimitiveSource(10202, cube, name));
    for (size_t t : Triangles(cube, 0))
    {
        const Vector3f& a = cube.positions[cube.indices[t]];
        const Vector3f face = Cross(cube.positions[cube.indices[t + 1]] - a, cube.positions[cube.indices[t + 2]] - a);
        EXPECT_GT(Dot(face, cube.normals[cube.indices[t]]), 0.0f) << t / 3;
    }
}

// Each button adds one cap of the same size to the controls; more than six
// are refused and leave the source as it was.
TEST(CabinetMesh, OneCapForEachButton)
{
    size_t caps[kCabinetMostButtons + 1];
    for (int buttons = 0; buttons <= kCabinetMostButtons; ++buttons)
    {
        MeshSource s;
        ASSERT_TRUE(MakeCabinetSource(buttons, kCabinetStick, s));
        caps[buttons] = Triangles(s, 2).size();
    }
    ASSERT_GT(caps[1], caps[0]);
    for (int buttons = 1; buttons <= kCabinetMostButtons; ++buttons)
        EXPECT_EQ(caps[buttons] - caps[buttons - 1], caps[1] - caps[0]) << buttons;
    MeshSource untouched;
    untouched.positions.push_back(Vector3f(1, 2, 3));
    EXPECT_FALSE(MakeCabinetSource(kCabinetMostButtons + 1, kCabinetStick, untouched));
    EXPECT_FALSE(MakeCabinetSource(-1, kCabinetWheel, untouched));
    EXPECT_EQ(untouched.positions.size(), 1u);
}

// On a swatch the body, the trim and the caps are one sub-mesh whose
// vertices sit on their parts' texels (the parts' triangles and places
// unchanged), and the screen the second with its own UVs.
TEST(CabinetMesh, ASwatchJoinsTheColouredPartsIntoOneSubMesh)
{
    const CabinetSwatch swatch{Vector2f(0.125f, 0.375f), Vector2f(0.375f, 0.375f), Vector2f(0.625f, 0.375f)};
    for (CabinetControl control : {kCabinetStick, kCabinetWheel})
    {
        SCOPED_TRACE(int(control));
        MeshSource parts, joined;
        ASSERT_TRUE(MakeCabinetSource(3, control, parts));
        ASSERT_TRUE(MakeCabinetSource(3, control, joined, &swatch));
        ASSERT_EQ(joined.subMeshStarts.size(), 1u) << "the coloured parts, then the screen";
        ASSERT_EQ(joined.indices, parts.indices) << "the same triangles in the same order";
        ASSERT_EQ(joined.positions.size(), parts.positions.size());
        EXPECT_EQ(joined.subMeshStarts[0], parts.subMeshStarts[2]) << "the screen starts where it did";
        EXPECT_LE(joined.positions.size(), 65535u);
        const Vector2f texels[3] = {swatch.body, swatch.trim, swatch.caps};
        for (size_t part = 0; part < 4; ++part)
            for (size_t t : Triangles(parts, part))
                for (size_t k = 0; k < 3; ++k)
                {
                    const uint16_t v = parts.indices[t + k];
                    const Vector2f expected = part < 3 ? texels[part] : parts.uv[v];
                    EXPECT_EQ(joined.uv[v].x, expected.x) << "part " << part;
                    EXPECT_EQ(joined.uv[v].y, expected.y) << "part " << part;
                    EXPECT_EQ(joined.positions[v].x, parts.positions[v].x);
                    EXPECT_EQ(joined.normals[v].y, parts.normals[v].y);
                }
    }
}
