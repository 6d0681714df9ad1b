/*
 * Checks what a level load keeps, destroys and replaces in a started player. Both fixtures write
 * their data files, start the player and load the first level, so tests begin in level 0.
 * LevelTest calls the final steps of a load directly, while ThreadedLevelTest queues loads and
 * steps the preload manager on the main thread until the objects read on the loading thread are
 * integrated. Tests carry instance IDs across a load and look them up again, because a pointer may
 * refer to an object that the load destroyed.
 */
#include "tests/support/player/PlayerFixture.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/GameObjectExport.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Serialize/PreloadManager.h"

#include <string>
#include <vector>

class LevelTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        // The data file has to be on disk before StartUp and the first load, which read from it.
        WriteMainData(StandardManagers());
        ASSERT_TRUE(StartUp());
        PlayerLoadFirstLevelAndWait();
    }
};

TEST_F(LevelTest, AReplacingLoadKeepsSurvivorsAsTheyWereAndRenewsTheLevelManagers)
{
    GameObject* survivor = CreateGameObjectFromScript("Survivor");
    GameObject* inactive = CreateGameObjectFromScript("Sleeper");
    GameObject* scenery = CreateGameObjectFromScript("Scenery");
    ASSERT_TRUE(survivor && inactive && scenery);
    // Put to sleep before it is marked as a survivor, so the load meets one active and one
    // inactive object.
    inactive->Deactivate(kNormalDeactivate);
    const int survivorID = survivor->GetInstanceID();
    const int inactiveID = inactive->GetInstanceID();
    const int sceneryID = scenery->GetInstanceID();
    // Scenery is left unmarked on purpose: it shows that the load does clear the old scene.
    DontDestroyOnLoad(survivor);
    DontDestroyOnLoad(inactive);
    const int oldNavMesh = GetManagerByIndexOrNull(kNavMeshSettings)->GetInstanceID();

    // The list handed over is empty, yet the nav mesh slot checked below is filled again by a new
    // object.
    PlayerLevelWasLoaded(1, "level0", std::vector<int>());

    EXPECT_EQ(GetLoadedLevel(), 1);
    EXPECT_EQ(Object::IDToPointer(sceneryID), nullptr) << "the old scene is gone";
    GameObject* kept = static_cast<GameObject*>(Object::IDToPointer(survivorID));
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->IsActive()) << "re-activated after the load";
    EXPECT_EQ(kept->GetHideFlags(), 0) << "the load's DontSave mark is removed again";
    GameObject* sleeper = static_cast<GameObject*>(Object::IDToPointer(inactiveID));
    ASSERT_NE(sleeper, nullptr);
    // Re-activation is limited to survivors that were active before the load.
    EXPECT_FALSE(sleeper->IsActive());

    Object* navMesh = GetManagerByIndexOrNull(kNavMeshSettings);
    ASSERT_NE(navMesh, nullptr);
    EXPECT_NE(navMesh->GetInstanceID(), oldNavMesh) << "level managers are replaced";
    EXPECT_STREQ(navMesh->GetName(), "NavMeshSettings");
    EXPECT_EQ(Object::IDToPointer(oldNavMesh), nullptr);
}

TEST_F(LevelTest, RegisteringLevelManagersReportsDuplicatesAndBadEntriesOnce)
{
    // A second RenderSettings object beside the one already in use from the first level.
    Object* extra = CreateDefaultManager(104);
    ASSERT_NE(extra, nullptr);
    GameObject* notAManager = CreateGameObjectFromScript("Not a manager");
    LogRecorder log;
    // The list names only the object that is no manager, which accounts for the bad entry. The
    // duplicate is reported although its ID is not passed.
    RegisterLevelManagers({notAManager->GetInstanceID()});
    EXPECT_EQ(log.Count("Multiple managers are loaded of type: RenderSettings"), 1);
    EXPECT_EQ(log.Count("manager == NULL"), 1);
    Object* chosen = GetManagerByIndexOrNull(kRenderSettings);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->GetClassID(), 104) << "one of the two is used";
    // A slot is filled exactly when the manager table gives it a class ID; -1 marks a slot without
    // one.
    for (int slot = 0; slot < kManagerCount; ++slot)
        EXPECT_EQ(GetManagerByIndexOrNull(slot) != nullptr, GetManagerTable().classIDs[slot] != -1) << slot;
}

namespace
{
// Searches all GameObjects in memory, not one level, and returns the first with this name or null.
// Names used for a lookup should therefore be unique within a test.
GameObject* FindGameObject(const char* name)
{
    std::vector<Object*> objects;
    Object::FindAllDerivedObjectPointers(GameObject::kClassID, objects);
    for (Object* object : objects)
        if (std::string(object->GetName()) == name)
            return static_cast<GameObject*>(object);
    return nullptr;
}

// Main-thread steps of the preload manager until nothing is pending. The
// loading thread may be slow to get the processor on a busy machine, so the
// steps wait a little between tries and give up only after a long while.
int StepUntilLoaded()
{
    // A steady clock keeps the limit right even if the system time is changed meanwhile.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int steps = 0;
    while (IsLoadingLevel() && std::chrono::steady_clock::now() < giveUp)
    {
        GetPreloadManager().UpdatePreloadingSingleStep();
        ++steps;
        // Asked again so that the step that finishes the load is not followed by a pointless wait.
        if (IsLoadingLevel())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return steps;
}
} // namespace

class ThreadedLevelTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        WriteMainData(StandardManagers());
        // Written before start-up along with the main data, so the file is there when a test
        // queues level 1.
        WriteLevelFile("level0", "Second level object");
        ASSERT_TRUE(StartUp());
        PlayerLoadFirstLevelAndWait();
        BuildSettings* build = GetBuildSettingsPtr();
        // Index 0 is the level from the main data file, so the file numbers run one behind: index
        // 1 is "level0".
        build->levels = {"Assets/Hall.unity", "Assets/Second.unity"};
        build->AfterLoad(0); // level 1 is the file "level0"
    }
};

TEST_F(ThreadedLevelTest, TheFirstLevelIsReadOnTheLoadingThreadAndIntegrated)
{
    EXPECT_NE(Console().find("Level 'mainData' read on thread DuzadPreload"), std::string::npos) << Console();
    EXPECT_NE(Console().find("Integrating level 'mainData' (load mode 2) on the main thread"), std::string::npos);
    EXPECT_FALSE(IsLoadingLevel()) << "complete before PlayerLoadFirstLevelAndWait returns";
    ASSERT_NE(GetPreloadManagerPtr(), nullptr);
    // The thread outlives the load and stays ready for the next one.
    EXPECT_TRUE(GetPreloadManagerPtr()->IsThreadRunning());
    EXPECT_EQ(GetLoadedLevel(), 0);
}

TEST_F(ThreadedLevelTest, AReplacingLoadFromTheQueueEntersTheNewObjectsInTheIDMap)
{
    GameObject* old = CreateGameObjectFromScript("Old scene");
    const int oldID = old->GetInstanceID();
    // With -1 the level is looked up by name. "second" finds "Assets/Second.unity", so folder,
    // extension and letter case do not matter.
    AsyncOperation* operation = PlayerLoadLevelAsync("second", -1, false, false);
    ASSERT_NE(operation, nullptr);
    EXPECT_TRUE(IsLoadingLevel());
    // At least one step is needed, since a queued load is finished by main-thread steps and not by
    // the loading thread alone.
    EXPECT_GT(StepUntilLoaded(), 0);
    EXPECT_FALSE(IsLoadingLevel());
    EXPECT_TRUE(operation->IsDone());
    // The returned operation carries a reference that the caller gives back, after the last use of
    // it.
    operation->Release();

    EXPECT_EQ(GetLoadedLevel(), 1);
    EXPECT_EQ(Object::IDToPointer(oldID), nullptr) << "the old scene is gone";
    GameObject* loaded = FindGameObject("Second level object");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Object::IDToPointer(loaded->GetInstanceID()), loaded) << "integrated into the instance-ID map";
    Object* renderSettings = GetManagerByIndexOrNull(kRenderSettings);
    ASSERT_NE(renderSettings, nullptr);
    EXPECT_GT(renderSettings->GetInstanceID(), 0) << "the level's own manager, read from its file";
    EXPECT_EQ(Object::IDToPointer(renderSettings->GetInstanceID()), renderSettings);
    EXPECT_NE(Console().find("Level 'level0' read on thread DuzadPreload: 3 objects"), std::string::npos)
        << Console();
    EXPECT_EQ(Console().find("manager == NULL"), std::string::npos) << "the loaded manager is found";
}

TEST_F(ThreadedLevelTest, AnAdditiveLoadKeepsTheSceneAndIntegratesTheLevel)
{
    GameObject* kept = CreateGameObjectFromScript("Kept");
    const int keptID = kept->GetInstanceID();
    const int renderSettingsID = GetManagerByIndexOrNull(kRenderSettings)->GetInstanceID();
    // The name is empty here, so the index 1 selects the level.
    AsyncOperation* operation = PlayerLoadLevelAsync("", 1, true, true);
    ASSERT_NE(operation, nullptr);
    // Must-complete: the next per-frame step finishes the load at once.
    GetPreloadManager().UpdatePreloadingSingleStep();
    EXPECT_FALSE(IsLoadingLevel());
    operation->Release();
    EXPECT_EQ(Object::IDToPointer(keptID), kept);
    GameObject* loaded = FindGameObject("Second level object");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Object::IDToPointer(loaded->GetInstanceID()), loaded);
    EXPECT_EQ(GetManagerByIndexOrNull(kRenderSettings)->GetInstanceID(), renderSettingsID)
        << "an additive load keeps the scene's level managers";
    // The loaded level number stays that of the scene that was extended.
    EXPECT_EQ(GetLoadedLevel(), 0);
}

TEST_F(ThreadedLevelTest, AnUnknownLevelQueuesNothing)
{
    LogRecorder log;
    // The result is null, so there is no operation to release.
    EXPECT_EQ(PlayerLoadLevelAsync("Nowhere", -1, false, false), nullptr);
    EXPECT_EQ(log.Count("Level 'Nowhere' (-1) couldn't be loaded because it has not been added to the build "
                        "settings.\nTo add a level to the build settings use the menu File->Build Settings..."),
              1);
    EXPECT_FALSE(IsLoadingLevel());
}
