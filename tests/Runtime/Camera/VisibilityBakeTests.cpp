// The visibility data the player-data builder bakes for a scene whose
// description asks for it: a room whose wall hides one of two boxes from the
// cells in front of it, read back from the written file.
#include "External/OcclusionKit/OcclusionKit.h"
#include "Runtime/Camera/DuzadScene.h"
#include "tests/support/engine/PersistentFixture.h"
#include "tools/playerdata/TextDescription.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// A game object at (x, y, z) with scale (sx, sy, sz) drawing the built-in
// cube: path IDs first (game object), first+1 (transform), first+2 (mesh
// filter), first+3 (renderer).
std::string Cube(int first, const char* name, float x, float y, float z, float sx, float sy, float sz)
{
    const std::string go = std::to_string(first), t = std::to_string(first + 1), f = std::to_string(first + 2),
                      r = std::to_string(first + 3);
    auto n = [](float v) { return std::to_string(v); };
    return "object " + go + " GameObject\n  m_Component [ {first 4 second @" + t + "} {first 33 second @" + f +
           "} {first 23 second @" + r + "} ]\n  m_Name \"" + name + "\"\n  m_IsActive true\n" + "object " + t +
           " Transform\n  m_GameObject @" + go + "\n  m_LocalPosition {x " + n(x) + " y " + n(y) + " z " + n(z) +
           "}\n  m_LocalScale {x " + n(sx) + " y " + n(sy) + " z " + n(sz) + "}\n" + "object " + f +
           " MeshFilter\n  m_GameObject @" + go + "\n  m_Mesh @\"library/duzad default resources\":10202\n" +
           "object " + r + " MeshRenderer\n  m_GameObject @" + go + "\n  m_Enabled true\n";
}

// The room: a wall at z = 0 (10 wide, 4 high), a box in front of it and one
// behind it.
std::string Room(const std::string& visibilityLine)
{
    return "file level\n" + Cube(10, "Wall", 0, 2, 0, 10, 4, 0.5f) + Cube(20, "Front", 0, 1, -3, 1, 1, 1) +
           Cube(30, "Behind", 0, 1, 3, 1, 1, 1) + "object 40 Scene\n" + visibilityLine;
}

class VisibilityBakeTest : public PersistentTest
{
protected:
    // The static objects visible from a point, by their user indices.
    static std::vector<int> SeenFrom(const std::vector<uint8_t>& bytes, float x, float y, float z)
    {
        std::vector<int> seen;
        OcclusionKit::DataSet* data = OcclusionKit::LoadDataSet(bytes.data(), bytes.size(), nullptr);
        if (data == nullptr)
            return seen;
        OcclusionKit::Query* query = OcclusionKit::CreateQuery(data);
        alignas(16) static unsigned char memory[OcclusionKit::kWorkingMemorySize];
        OcclusionKit::AttachWorkingMemory(query, OcclusionKit::InitWorkingMemory(memory, sizeof memory));
        // A camera whose planes keep everything within 1000 units.
        OcclusionKit::QueryCamera camera = {};
        for (int i = 0; i < 3; ++i)
            camera.worldToClip[i * 5] = 0.001f;
        camera.worldToClip[15] = 1.0f;
        camera.position[0] = x;
        camera.position[1] = y;
        camera.position[2] = z;
        int32_t indices[16];
        OcclusionKit::IndexList list = {indices, 16, 0};
        const int count = OcclusionKit::QueryPortalVisibility(query, 1, list, camera);
        for (int i = 0; i < count; ++i)
            seen.push_back(OcclusionKit::GetStaticObjectUserIndex(data, indices[i]));
        std::sort(seen.begin(), seen.end());
        OcclusionKit::DestroyQuery(query);
        OcclusionKit::ReleaseDataSet(data);
        return seen;
    }
};

TEST_F(VisibilityBakeTest, TheWallHidesTheBoxBehindItFromTheCellsInFront)
{
    const std::string description =
        Room("  visibility static [@13 @23 @33] occluders [@13] cells 1 1 4\n");
    std::string error;
    ASSERT_TRUE(BuildPlayerDataFromText(description, PathOf("level.txt"), folder, error)) << error;
    RestartManager();

    Duzad::Scene* scene = Load<Duzad::Scene>("level", 40);
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->HasOcclusionData());
    const std::vector<uint8_t> bytes = scene->GetPVSData();
    ASSERT_FALSE(bytes.empty());
    // The level's bounds run from z = -3.5 to 3.5: four cells of 1.75.
    EXPECT_EQ(SeenFrom(bytes, 0, 1, -3), (std::vector<int>{0, 1})) << "the wall and the front box";
    EXPECT_EQ(SeenFrom(bytes, 0, 1, 3), (std::vector<int>{0, 2})) << "the wall and the box behind";

    // The same description bakes the same bytes.
    RestartManager();
    ASSERT_TRUE(BuildPlayerDataFromText(description, PathOf("level.txt"), folder, error)) << error;
    RestartManager();
    scene = Load<Duzad::Scene>("level", 40);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetPVSData(), bytes);
}

TEST_F(VisibilityBakeTest, WithoutBakingTheSceneIsWrittenWithoutData)
{
    std::string error;
    ASSERT_TRUE(BuildPlayerDataFromText(Room("  visibility static [@13 @23 @33] occluders [@13]\n"),
                                        PathOf("level.txt"), folder, error, nullptr, false))
        << error;
    RestartManager();
    Duzad::Scene* scene = Load<Duzad::Scene>("level", 40);
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->HasOcclusionData());
    EXPECT_TRUE(scene->GetPVSData().empty());
}

TEST_F(VisibilityBakeTest, FaultsNameTheLine)
{
    struct Case
    {
        const char* line;
        const char* error;
    };
    // The visibility line is line 45 of the room.
    const Case cases[] = {
        {"  visibility occluders [@13]\n", "level.txt:45: 'visibility' needs 'static [...]'"},
        {"  visibility static [@13] walls [@13]\n", "level.txt:45: 'visibility' has no part 'walls'"},
        {"  visibility static [@13] cells 1 0 1\n", "level.txt:45: 'cells' takes three counts of 1 to 1024"},
        {"  visibility static [12]\n", "level.txt:45: 'static' takes an array of references"},
        {"  visibility static [@10]\n", "level.txt:45: visibility: static object 0 names no renderer of a game object"},
        {"  visibility static [@13] occluders [@12]\n",
         "level.txt:45: visibility: occluder 0 names no renderer of a game object"},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_FALSE(BuildPlayerDataFromText(Room(c.line), PathOf("level.txt"), folder, error)) << c.line;
        EXPECT_EQ(error, folder + "/" + c.error);
        RestartManager();
    }
}
} // namespace
