// The network manager's serialized fields through the player-data builder:
// the prefab map of network-scene.txt reads back in asset identifier order
// with its prefabs, AfterLoad indexes the prefabs, and the type tree
// describes the map as "map" of "pair" {"GUID", "PPtr<GameObject>"}.
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TypeTree.h"
#include "tools/playerdata/PlayerDataClasses.h"
#include "tools/playerdata/TextDescription.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Binary mode keeps line ends as they are, which the search for a header ending in \n relies on. A
// file that can't be opened gives an empty string, and the caller's search then fails the test.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Looks at direct children only and returns the first match or null. The pointer leads into the
// node's own child list, so it lasts only as long as the tree is left unchanged.
const TypeTree* Child(const TypeTree& node, const char* name)
{
    for (const TypeTree& child : node.m_Children)
        if (child.m_Name == name)
            return &child;
    return nullptr;
}
} // namespace

TEST(NetworkManagerFileTest, PrefabMapReadsBackAndIsIndexed)
{
    const char* scene = std::getenv("DUZAD_NETWORK_SCENE");
    ASSERT_NE(scene, nullptr) << "DUZAD_NETWORK_SCENE names network-scene.txt";
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "duzad-network-scene";
    // The folder name is fixed, so files left by an interrupted run are removed first and can't be
    // read back as this run's output.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);

    Object::RecordMainThread();
    RegisterPlayerDataClasses();
    {
        // The writer lives in its own block and is gone before the reader below starts. What the
        // reader finds therefore comes from the files, not from objects the writer still holds.
        PathNamePersistentManager manager(0, 2);
        std::string error;
        // Without the managed runtime the script manager has no fields of
        // its own here; the program's test builds it with them.
        std::string text = ReadText(scene);
        const size_t mono = text.find("object 6 MonoManager\n");
        ASSERT_NE(mono, std::string::npos);
        const size_t next = text.find("object 7", mono);
        // Cuts from the header of object 6 up to that of object 7. If no object 7 follows, next is
        // npos and the erase simply runs to the end of the text.
        text.erase(mono, next - mono);
        ASSERT_TRUE(BuildPlayerDataFromText(text, scene, folder.string(), error)) << error;
    }
    {
        PathNamePersistentManager persistent(0, 2);
        const std::string mainData = (folder / "mainData").string();
        Object* object = persistent.LoadObject(persistent.GetInstanceIDFromPathAndFileID(mainData, 16));
        // dynamic_cast turns a null pointer into null, so the assertion below catches both a
        // failed load and an object of another class.
        NetworkManager* manager = dynamic_cast<NetworkManager*>(object);
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->GetDebugLevel(), 2);
        EXPECT_EQ(manager->GetSendRate(), 15.0f);

        // A prefab reference's file and object in that file.
        auto where = [&](const PPtr<GameObject>& prefab) {
            // Describes a prefab as file and local identifier, such as "sharedassets0.assets:5",
            // because instance IDs are handed out at run time and can't be written into the test
            // as constants.
            int fileIndex = -1, localID = 0;
            if (!persistent.InstanceIDToFileIndexAndLocalID(prefab.GetInstanceID(), fileIndex, localID))
                return std::string("unknown");
            return persistent.GetPathNameOfInstanceID(prefab.GetInstanceID()) + ":" + std::to_string(localID);
        };
        const NetworkManager::AssetToPrefab& prefabs = manager->GetAssetToPrefab();
        ASSERT_EQ(prefabs.size(), 2u);
        auto first = prefabs.begin();
        auto second = std::next(first);
        // Tells unsigned from signed order: 4000000000 read as a signed 32-bit number is
        // -294967296 and would sort before 7.
        EXPECT_EQ(first->first.data[0], 7u) << "ordered by the words as unsigned numbers";
        EXPECT_EQ(first->first.data[3], 1u);
        EXPECT_EQ(where(first->second), "sharedassets0.assets:5");
        EXPECT_EQ(second->first.data[0], 4000000000u);
        EXPECT_EQ(second->first.data[1], 2u);
        EXPECT_EQ(where(second->second), "sharedassets0.assets:3");
        const int puck = first->second.GetInstanceID();
        const int paddle = second->second.GetInstanceID();
        // With equal IDs the reverse lookups below could not tell the two prefabs apart.
        ASSERT_NE(puck, paddle);

        // The loaded map leads from identifier to prefab. AfterLoad builds the opposite direction,
        // from a prefab's instance ID to its identifier, so it has to run before FindAssetGUID is
        // asked.
        manager->AfterLoad();
        ASSERT_NE(manager->FindAssetGUID(paddle), nullptr);
        EXPECT_EQ(*manager->FindAssetGUID(paddle), second->first);
        ASSERT_NE(manager->FindAssetGUID(puck), nullptr);
        EXPECT_EQ(*manager->FindAssetGUID(puck), first->first);
        EXPECT_EQ(manager->FindAssetGUID(puck + 1000), nullptr);

        TypeTree tree;
        BuildObjectTypeTree(*manager, tree);
        // Walks down one level at a time: map, "Array", "data" for the element, then "first" and
        // "second". Each step is asserted because the next one dereferences it.
        const TypeTree* map = Child(tree, "m_AssetToPrefab");
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->m_Type, "map");
        const TypeTree* array = Child(*map, "Array");
        ASSERT_NE(array, nullptr);
        const TypeTree* pair = Child(*array, "data");
        ASSERT_NE(pair, nullptr);
        EXPECT_EQ(pair->m_Type, "pair");
        const TypeTree* guid = Child(*pair, "first");
        const TypeTree* prefab = Child(*pair, "second");
        ASSERT_TRUE(guid != nullptr && prefab != nullptr);
        EXPECT_EQ(guid->m_Type, "GUID");
        EXPECT_NE(Child(*guid, "data[0]"), nullptr);
        EXPECT_NE(Child(*guid, "data[3]"), nullptr);
        EXPECT_EQ(prefab->m_Type, "PPtr<GameObject>");

        // The objects read from the files go with the reader.
        std::vector<Object*> loaded;
        // The pointers are gathered before the first deletion, so nothing is deleted while the
        // objects are being enumerated. After the loop, manager and object point to deleted
        // memory.
        Object::FindAllDerivedObjectPointers(0, loaded);
        for (Object* each : loaded)
            DeleteObjectWithLabel(each);
    }
    // Class data goes last, once the block above has deleted the loaded objects and closed the
    // reader.
    Object::CleanupAllClasses();
    std::filesystem::remove_all(folder);
}
