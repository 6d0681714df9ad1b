/*
 * Runs the collection of unused objects over small graphs and checks which instance IDs still lead
 * to a live object. One fixture installs player settings with debug output off; a second one
 * builds on it, writes two serialized files to a temporary folder and loads objects from them
 * through a persistent manager. Survival depends on being reached from a scene object, a DontSave
 * object or a wrapper held by managed code. The tests keep IDs for whatever may be destroyed,
 * since a pointer or reference to it would dangle after the collection.
 */
#include "tests/Runtime/GameCode/Lifetime/LifetimeFixture.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/File.h"
#include "tests/support/engine/ConsoleCapture.h"
#include "tools/playerdata/SerializedFileBuilder.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <regex>
#include <utility>

namespace
{
class UnloadTest : public LifetimeTest
{
protected:
    void SetUp() override
    {
        LifetimeTest::SetUp();
        // The settings must be registered as a manager before a collection runs, because the debug
        // mode is looked up there. Mode 0 limits the output to the summary line.
        settings = dynamic_cast<PlayerSettings*>(
            Object::Produce(PlayerSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(settings, nullptr);
        settings->debugUnloadMode = 0;
        SetManagerByIndex(kPlayerSettings, settings);
    }

    PlayerSettings* settings = nullptr;

    // Looks the ID up without loading anything. ResolveInstanceID would bring an unloaded file
    // object back and hide the very result being tested.
    bool IsLive(int id) const { return Object::IDToPointer(id) != nullptr; }
};

// The bytes of a TestAsset in a file: name, label, references as (file ID,
// path ID).
std::vector<uint8_t> AssetBytes(const std::string& name, const std::vector<std::pair<int, int>>& refs)
{
    std::vector<uint8_t> bytes;
    // Appends the four bytes of the value in the byte order of the machine running the test.
    auto put = [&bytes](int32_t value) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + 4);
    };
    put(int32_t(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    // Padding brings the next field to a multiple of 4. "Texture" gives 4 + 7 = 11 bytes and one
    // zero; "Material" gives 12 and needs none.
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
    put(0); // label
    // The count comes before the pairs, so an empty list still takes four bytes. "Texture" with
    // one reference comes to 12 + 4 + 4 + 8 = 28 bytes.
    put(int32_t(refs.size()));
    for (const auto& ref : refs)
    {
        put(ref.first);
        put(ref.second);
    }
    return bytes;
}

// The type ID simply repeats the class ID. The bytes are taken by value and moved, so a temporary
// from AssetBytes isn't copied.
SerializedObjectRecord Record(int64_t pathID, int classID, std::vector<uint8_t> bytes)
{
    SerializedObjectRecord record;
    record.pathID = pathID;
    record.classID = int16_t(classID);
    record.typeID = classID;
    record.bytes = std::move(bytes);
    return record;
}

// Two files in a temporary base directory: "shared.assets" and
// "prefab.assets", whose only object references into the first.
class FileUnloadTest : public UnloadTest
{
protected:
    void SetUp() override
    {
        UnloadTest::SetUp();
        // mkdtemp overwrites the X characters in place, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/lifetime_tests_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        // The old base directory has to be read before it is replaced, or TearDown would have
        // nothing to restore.
        m_OldBase = GetBaseDirectory();
        SetBaseDirectory(m_Folder);

        SerializedFileDescription shared;
        // File ID 0 means the same file. The chain runs from Material (1) to Texture (2) to
        // BehindLeaf (3), with Texture being of the leaf class. Objects 4 and 5 have no reference
        // from inside this file.
        shared.objects = {
            Record(1, TestAsset::kClassID, AssetBytes("Material", {{0, 2}})),
            Record(2, TestLeafAsset::kClassID, AssetBytes("Texture", {{0, 3}})),
            Record(3, TestAsset::kClassID, AssetBytes("BehindLeaf", {})),
            Record(4, TestAsset::kClassID, AssetBytes("OnlyFromPrefab", {})),
            Record(5, TestAsset::kClassID, AssetBytes("Unused", {})),
        };
        Write("shared.assets", BuildSerializedFile(shared));
        SerializedFileDescription prefab;
        FileIdentifier external;
        external.pathName = "shared.assets";
        prefab.externals = {external};
        // File ID 1 is the first entry of the externals list, shared.assets, so {1, 4} names
        // OnlyFromPrefab there.
        prefab.objects = {Record(1, TestAsset::kClassID, AssetBytes("Prefab", {{1, 4}}))};
        Write("prefab.assets", BuildSerializedFile(prefab));

        // Created last, once the base directory is set and both files exist under it.
        manager = std::make_unique<PathNamePersistentManager>(0, 2);
    }

    // The order matters: the objects lose their persistent flag, the base fixture then destroys
    // them while the manager still exists, and only after that do the manager and the folder go.
    void TearDown() override
    {
        std::vector<Object*> objects;
        Object::FindAllDerivedObjectPointers(0, objects);
        for (Object* object : objects)
            object->SetIsPersistent(false); // a teardown, not a deletion from the files
        LifetimeTest::TearDown();
        manager.reset();
        SetBaseDirectory(m_OldBase);
        const std::string command = "rm -rf '" + m_Folder + "'";
        if (std::system(command.c_str()) != 0)
            ADD_FAILURE() << "could not remove " << m_Folder;
    }

    void Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        ASSERT_TRUE(WriteBytesToFile(bytes.data(), int(bytes.size()), m_Folder + "/" + name)) << name;
    }

    // The ID of an object of a file, loaded.
    int Load(const char* file, int pathID)
    {
        // The manager only maps file and path ID to an instance ID; resolving that ID does the
        // loading. The check is non-fatal because a fatal one can't be used in a function that
        // returns a value.
        const int id = manager->GetInstanceIDFromPathAndFileID(file, pathID);
        EXPECT_NE(ResolveInstanceID(id), nullptr) << file << " " << pathID;
        return id;
    }

    std::unique_ptr<PathNamePersistentManager> manager;

private:
    std::string m_Folder;
    std::string m_OldBase;
};
} // namespace

TEST_F(FileUnloadTest, KeepsWhatTheSceneReachesAndReloadsWhatWasUnloaded)
{
    // Everything is loaded up front, so an object missing later was removed by the collection and
    // not merely never read.
    const int material = Load("shared.assets", 1);
    const int texture = Load("shared.assets", 2);
    const int behindLeaf = Load("shared.assets", 3);
    const int onlyFromPrefab = Load("shared.assets", 4);
    const int unused = Load("shared.assets", 5);
    const int prefab = Load("prefab.assets", 1);
    GameObject& scene = MakeGameObject("Scene");
    // The only link from the scene into the files. What else survives must be reached through
    // Material.
    AddRefComponent(scene, 1).m_Refs = {RefTo(Object::IDToPointer(material))};

    GarbageCollectSharedAssets(true);

    EXPECT_TRUE(IsLive(material)) << "referenced by a scene component";
    EXPECT_TRUE(IsLive(texture)) << "a leaf referenced by a kept asset";
    EXPECT_FALSE(IsLive(behindLeaf)) << "a leaf's own references are not followed";
    EXPECT_FALSE(IsLive(prefab)) << "nothing references the prefab file";
    EXPECT_FALSE(IsLive(onlyFromPrefab)) << "reachable only from the unreferenced prefab";
    EXPECT_FALSE(IsLive(unused));
    ASSERT_NE(scene.QueryComponent<TestRefComponent>(), nullptr);
    // One collection clears the scripting layouts once and runs the managed collector once.
    EXPECT_EQ(scripting.layoutClears, 1);
    EXPECT_EQ(scripting.collections, 1);

    // A deleted file object comes back from its file under the same ID.
    TestAsset* again = dynamic_pptr_cast<TestAsset>(ResolveInstanceID(unused));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetInstanceID(), unused);
    EXPECT_STREQ(again->GetName(), "Unused");
    EXPECT_TRUE(again->IsPersistent());
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(UnloadTest, DontSaveRootsAndManagedReferencesKeepObjects)
{
    TestAsset& keeper = MakeAsset("Keeper");
    TestAsset& keptByKeeper = MakeAsset("KeptByKeeper");
    // The reference is followed from keeper, which survives by its hide flag alone; no scene
    // object points to either of them.
    keeper.m_Refs = {RefTo(&keptByKeeper)};
    keeper.SetHideFlags(kHideFlagsDontSave);
    TestAsset& scripted = MakeAsset("Scripted");
    TestAsset& heldByScripted = MakeAsset("HeldByScripted");
    scripted.m_Refs = {RefTo(&heldByScripted)};
    const int garbage = MakeAsset("Garbage").GetInstanceID();
    const int scriptedID = scripted.GetInstanceID();
    const int heldID = heldByScripted.GetInstanceID();
    // Only the address of this variable matters: it identifies the wrapper, and listing it in kept
    // means managed code still holds it.
    int wrapper = 0;
    Object::SetScriptingObjectWeak(&scripted, &wrapper);
    scripting.kept.insert(&wrapper);

    GarbageCollectSharedAssets(true);
    EXPECT_TRUE(IsLive(keeper.GetInstanceID()));
    EXPECT_TRUE(IsLive(keptByKeeper.GetInstanceID())) << "what a DontSave root references";
    EXPECT_EQ(keeper.GetHideFlags(), kHideFlagsDontSave) << "marks leave the hide flags alone";
    // Both mark bits can still be read after the collection. They sit in the temporary flags,
    // apart from the hide flags checked above.
    EXPECT_EQ(keeper.GetTemporaryFlags() & (kUnloadMarkReached | kUnloadMarkDone), 3u);
    EXPECT_TRUE(IsLive(scriptedID)) << "a wrapper managed code keeps";
    EXPECT_TRUE(IsLive(heldID)) << "followed from the managed reference";
    EXPECT_EQ(scripted.GetCachedScriptingObject(), &wrapper) << "the wrapper stays bound";
    EXPECT_FALSE(IsLive(garbage));

    // Once managed code lets go, the next collection frees it: its handle
    // must not keep the wrapper alive through the collection.
    scripting.kept.clear();
    // The wrapper was scripted's only support, so it goes now and heldByScripted follows.
    // KeptByKeeper is the control: its root hasn't changed.
    GarbageCollectSharedAssets(true);
    EXPECT_FALSE(IsLive(scriptedID));
    EXPECT_FALSE(IsLive(heldID));
    EXPECT_TRUE(IsLive(keptByKeeper.GetInstanceID()));
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(UnloadTest, UnreferencedScriptDataObjectsRunTheirDisableHooksFirst)
{
    // Produced directly and never added to a game object, so no scene object leads to these two.
    Object* plain = Object::Produce(TestScript::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    Object* refusing = Object::Produce(TestScript::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    const int plainID = plain->GetInstanceID();
    const int refusingID = refusing->GetInstanceID();
    // The disable hook is set to fail for this object only. It must then stay alive, although
    // nothing references it.
    scripting.failingDisable.insert(refusingID);
    GameObject& scene = MakeGameObject("Scene");
    Component& attached = AddComponentOfClass(scene, TestScript::kClassID);

    GarbageCollectSharedAssets(true);
    EXPECT_FALSE(IsLive(plainID));
    EXPECT_TRUE(IsLive(refusingID)) << "its managed object vanished: kept";
    EXPECT_TRUE(IsLive(attached.GetInstanceID()));
    std::vector<int> disabled = scripting.disabled;
    // The order in which the hooks run is not part of the check, so both lists are sorted.
    // Equality also proves that the script attached to the scene was never disabled.
    std::sort(disabled.begin(), disabled.end());
    std::vector<int> expected = {plainID, refusingID};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(disabled, expected);
}

// What each debugUnloadMode prints, over a scene component that uses one
// asset while another is unused.
TEST_F(UnloadTest, DebugModesChooseWhatIsPrinted)
{
    GameObject& scene = MakeGameObject("Scene");
    AddRefComponent(scene, 1).m_Refs = {RefTo(&MakeAsset("Used"))};
    // The count of unused assets is fixed at 1, while the object count is captured for comparison.
    // The trailing $ requires the summary to be the last thing printed.
    const std::regex summary("\nUnloading 1 unused Assets to reduce memory usage\\. Loaded Objects now: ([0-9]+)\\. "
                             "Operation took [0-9]+\\.[0-9]{6} ms\\.\n$");
    const std::string overview = "\n\n --- Resources.UnloadUnusedAssets overview\n"
                                 "Assets: 0 (In memory because a script or component references it)\n"
                                 "\tReferenced by Managed: 0 C++: 0 Both: 0\n";
    // The scene and Used are shared by all passes. Each pass adds one Garbage and its collection
    // frees exactly that one, so "1 unused" holds every time.
    for (int mode : {0, 1, 2})
    {
        SCOPED_TRACE(mode);
        settings->debugUnloadMode = mode;
        MakeAsset("Garbage");
        std::string text;
        {
            // The inner scope limits the capture to the collection, and the text is copied out
            // before the capture ends.
            ConsoleCapture console;
            GarbageCollectSharedAssets(true);
            text = console.Text();
        }
        std::smatch match;
        ASSERT_TRUE(std::regex_search(text, match, summary)) << text;
        // Counted after the collection, so the printed number must already leave out the freed
        // asset. The match refers into text, which must stay unchanged until here.
        EXPECT_EQ(std::stoi(match[1]), int(Object::FindAllDerivedObjects(0, nullptr, false)));
        const bool dumps = text.find("\n\nDumping class types:\n") != std::string::npos;
        const bool traces = text.find("Root GameObject Scene\n") != std::string::npos;
        if (mode == 0)
        {
            // regex_match has to cover the whole text, unlike the search above, so any additional
            // output in mode 0 fails.
            EXPECT_TRUE(std::regex_match(text, summary)) << "only the summary:\n" << text;
            continue;
        }
        EXPECT_TRUE(dumps) << text;
        EXPECT_NE(text.find("\tClass: GameObject Count: 1\n\tClass: Transform Count: 1\n"), std::string::npos)
            << text;
        // Used and Garbage are both of this class, yet the count is 1: the dump leaves out what is
        // being unloaded.
        EXPECT_NE(text.find("\tClass: TestAsset Count: 1\n\tClass: TestRefComponent Count: 1\n"), std::string::npos)
            << text;
        EXPECT_NE(text.find(overview), std::string::npos) << text;
        EXPECT_NE(text.find("Scene Objects: "), std::string::npos) << text;
        EXPECT_NE(text.find("Builtin resources: 0 (Referenced by scene objects, they are never unloaded by design. "
                            "Maximum 2-3 mb)\nObjects with HideFlags.DontSave: 0\n"),
                  std::string::npos)
            << text;
        EXPECT_LT(text.find("Dumping class types"), text.find("Unloading 1 unused Assets"));
        // Both nonzero modes dump the classes, but only mode 2 traces the roots.
        EXPECT_EQ(traces, mode == 2) << text;
        if (mode == 2)
        {
            // The trace goes from the root Scene through its component to Used. The component is
            // listed under its game object's name.
            EXPECT_NE(text.find("Dependency TestRefComponent Scene\n"), std::string::npos) << text;
            EXPECT_NE(text.find("Dependency TestAsset Used\n"), std::string::npos) << text;
            EXPECT_NE(text.find("Unloading Garbage (TestAsset)\n"), std::string::npos) << text;
            // Only freed objects may have an unloading line, so the referenced asset must not
            // appear in one.
            EXPECT_EQ(text.find("Unloading Used"), std::string::npos) << text;
        }
    }
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// Uses the base fixture on purpose, since UnloadTest would already have installed the settings.
// The first call has to cope with no manager being registered, and the second must pick up the new
// one, so the mode can't be cached from the first call.
TEST_F(LifetimeTest, DebugModeIsZeroWithoutPlayerSettings)
{
    EXPECT_EQ(GetDebugUnloadMode(), 0);
    PlayerSettings* settings = dynamic_cast<PlayerSettings*>(
        Object::Produce(PlayerSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(settings, nullptr);
    settings->debugUnloadMode = 2;
    SetManagerByIndex(kPlayerSettings, settings);
    EXPECT_EQ(GetDebugUnloadMode(), 2);
}
