/*
 * Checks how the build settings turn a list of scene paths into level names, indices and file
 * names, and pins their byte layout and type tree. Most tests write a settings object to bytes and
 * load it from a file, so what they check is the state after loading. The last test instead
 * describes three managers as text, builds a mainData from it and loads them by path ID.
 */
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Utilities/Word.h"
#include "tests/Runtime/Misc/Settings/SettingsFixture.h"
#include "tools/playerdata/TextDescription.h"

#include <cstring>

class BuildSettingsTest : public SettingsTest
{
protected:
    // The levels make a round trip through bytes, and the caller gets the loaded object, not the
    // source. The counter gives every call its own file name, level0 and then level1, so two loads
    // in one test do not share a file.
    BuildSettings* LoadWith(const std::vector<std::string>& levels)
    {
        BuildSettings* source = Make<BuildSettings>();
        source->levels = levels;
        return LoadFromBytes<BuildSettings>(BytesOf(*source), "level" + std::to_string(m_Files++));
    }

private:
    int m_Files = 0;
};

TEST_F(BuildSettingsTest, LevelFilesNamesAndIndices)
{
    BuildSettings* b = LoadWith({"Assets/Scenes/Hall.duzad", "Assets/Menu.duzad", "Assets/Extra.duzad"});
    ASSERT_NE(b, nullptr);
    // Asserted first because the checks below rely on 0 to 2 being the valid indices and on -1 and
    // 3 lying just outside them.
    ASSERT_EQ(b->GetLevelCount(), 3);
    EXPECT_EQ(b->GetLevelPathName(0), "mainData");
    // The first scene is stored in mainData, so the numbered files lag one behind the index: level
    // 1 is level0 and level 2 is level1.
    EXPECT_EQ(b->GetLevelPathName(1), "level0");
    EXPECT_EQ(b->GetLevelPathName(2), "level1");
    EXPECT_EQ(b->GetLevelPathName(-1), "");
    EXPECT_EQ(b->GetLevelPathName(3), "");
    EXPECT_EQ(b->GetLevelName(0), "Hall");
    EXPECT_EQ(b->GetLevelName(1), "Menu");
    EXPECT_EQ(b->GetLevelName(3), "");
    // The lookup ignores case and compares names without extension, so "menu" is found while
    // "Menu.duzad" is not.
    EXPECT_EQ(b->GetLevelIndex("menu"), 1);
    EXPECT_EQ(b->GetLevelIndex("HALL"), 0);
    EXPECT_EQ(b->GetLevelIndex("Menu.duzad"), -1);
    EXPECT_EQ(b->GetLevelIndex("Lobby"), -1);
}

TEST_F(BuildSettingsTest, EmptySceneListGivesOneUnnamedLevelInMainData)
{
    BuildSettings* b = LoadWith({});
    ASSERT_NE(b, nullptr);
    // An empty list does not stay empty after loading: it counts as one level whose name is empty.
    ASSERT_EQ(b->GetLevelCount(), 1);
    EXPECT_EQ(b->GetLevelName(0), "");
    EXPECT_EQ(b->GetLevelPathName(0), "mainData");
    EXPECT_EQ(b->GetLevelPathName(1), "");
}

TEST_F(BuildSettingsTest, LevelNameKeepsWholeComponentWithoutExtension)
{
    struct Case
    {
        const char* path;
        const char* name;
    };
    // The folder goes first, then the last extension. The dot in "a.b/c" belongs to the folder and
    // does not cut the name, and "y.z.duzad" loses its last part alone.
    const Case cases[] = {{"a.b/c", "c"}, {"Assets/plain", "plain"}, {"Top.duzad", "Top"},
                          {"x/y.z.duzad", "y.z"}};
    std::vector<std::string> paths;
    for (const Case& c : cases)
        paths.push_back(c.path);
    BuildSettings* b = LoadWith(paths);
    ASSERT_NE(b, nullptr);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(b->GetLevelName(int(i)), cases[i].name) << cases[i].path;
}

TEST_F(BuildSettingsTest, DefaultsLayoutAndVersion)
{
    BuildSettings* b = Make<BuildSettings>();
    EXPECT_TRUE(b->enableDynamicBatching);
    EXPECT_TRUE(b->isDebugBuild);
    EXPECT_EQ(b->m_Version, "1.6.0");
    EXPECT_EQ(b->GetNumericVersion(), VersionStringToNumber("1.6.0"));

    b->levels = {"s"};
    // This is the last of the eight reserved flags. Setting it while the neighbouring
    // enableDynamicBatching is off makes a shift by one byte visible below.
    b->m_ReservedFlags[7] = true;
    b->enableDynamicBatching = false;
    b->m_Version = "3.5.6f4";
    b->m_ReservedString = "q";
    // Given with the larger key first, so the bytes show that pairs are written in key order.
    b->runtimeClassHashes = {{141, 0xAABBCCDDu}, {4, 7u}};
    const std::vector<uint8_t> bytes = BytesOf(*b);
    // levels (4 + 4 + 1 -> 12), ten flag bytes and two of padding -> 24,
    // "3.5.6f4" (4 + 7 -> 36), "q" (4 + 1 -> 44), then the pairs in key order.
    ASSERT_EQ(bytes.size(), 44u + 4 + 16);
    // The flags start at byte 12, after the padded levels: reserved flags at 0 to 7, then the two
    // named ones at 8 and 9.
    EXPECT_EQ(bytes[12 + 7], 1);
    EXPECT_EQ(bytes[12 + 8], 0) << "enableDynamicBatching";
    EXPECT_EQ(bytes[12 + 9], 1) << "isDebugBuild";
    int firstKey = 0;
    uint32_t secondHash = 0;
    // The pair count takes bytes 44 to 47. The first key is at 48 and its hash at 52, the second
    // key at 56 and its hash at 60, which belongs to key 141.
    std::memcpy(&firstKey, bytes.data() + 48, 4);
    std::memcpy(&secondHash, bytes.data() + 60, 4);
    EXPECT_EQ(firstKey, 4);
    EXPECT_EQ(secondHash, 0xAABBCCDDu);

    BuildSettings* read = LoadFromBytes<BuildSettings>(bytes);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->runtimeClassHashes, b->runtimeClassHashes);
    EXPECT_EQ(read->m_ReservedString, "q");
    EXPECT_EQ(read->GetNumericVersion(), VersionStringToNumber("3.5.6f4"));

    TypeTree tree;
    BuildObjectTypeTree(*b, tree);
    EXPECT_EQ(tree.m_Version, 2);
    EXPECT_EQ(tree.m_Children.back().m_Name, "runtimeClassHashes");
    EXPECT_EQ(tree.m_Children.back().m_Type, "map");
}

TEST_F(BuildSettingsTest, SettingsManagersWrittenFromATextDescriptionLoadFromMainData)
{
    const char* text = "file mainData\n"
                       "object 1 PlayerSettings\n"
                       "    productName \"Arcade\"\n"
                       "    m_RenderingPath 7\n"
                       "object 12 BuildSettings\n"
                       "    levels [ \"Assets/Hall.duzad\" \"Assets/Menu.duzad\" ]\n"
                       "    m_Version \"3.5.6f4\"\n"
                       "object 14 QualitySettings\n"
                       "    m_CurrentQuality 4\n";
    std::string error;
    ASSERT_TRUE(BuildPlayerDataFromText(text, "settings.txt", folder, error)) << error;
    // Comes between writing and loading, so the objects below are loaded through a restarted
    // manager.
    RestartManager();

    PlayerSettings* player = Load<PlayerSettings>("mainData", 1);
    BuildSettings* build = Load<BuildSettings>("mainData", 12);
    QualitySettings* quality = Load<QualitySettings>("mainData", 14);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(build, nullptr);
    ASSERT_NE(quality, nullptr);
    EXPECT_EQ(player->productName, "Arcade");
    // The text stores 7, but loading brings the value back as 2.
    EXPECT_EQ(player->m_RenderingPath, 2);
    EXPECT_EQ(build->GetLevelIndex("menu"), 1);
    EXPECT_EQ(build->GetLevelPathName(1), "level0");
    EXPECT_EQ(build->GetNumericVersion(), VersionStringToNumber("3.5.6f4"));
    // The six default levels of a new manager, with the stored choice.
    EXPECT_EQ(quality->GetLevelCount(), 6);
    // Levels count from 0, so the stored 4 selects the fifth of the six.
    EXPECT_EQ(quality->GetCurrent().name, "Beautiful");
}
