#include "PlayerFixture.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/GameObjectExport.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"

#include <vector>

class LevelTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        WriteMainData(StandardManagers());
        ASSERT_TRUE(StartUp());
        PlayerLoadFirstLevelSynchronously();
    }
};

TEST_F(LevelTest, AReplacingLoadKeepsSurvivorsAsTheyWereAndRenewsTheLevelManagers)
{
    GameObject* survivor = CreateGameObjectFromScript("Survivor");
    GameObject* inactive = CreateGameObjectFromScript("Sleeper");
    GameObject* scenery = CreateGameObjectFromScript("Scenery");
    ASSERT_TRUE(survivor && inactive && scenery);
    inactive->Deactivate(kNormalDeactivate);
    const int survivorID = survivor->GetInstanceID();
    const int inactiveID = inactive->GetInstanceID();
    const int sceneryID = scenery->GetInstanceID();
    DontDestroyOnLoad(survivor);
    DontDestroyOnLoad(inactive);
    const int oldNavMesh = GetManagerByIndexOrNull(kNavMeshSettings)->GetInstanceID();

    PlayerLevelWasLoaded(1, "level0", std::vector<int>());

    EXPECT_EQ(GetLoadedLevel(), 1);
    EXPECT_EQ(Object::IDToPointer(sceneryID), nullptr) << "the old scene is gone";
    GameObject* kept = static_cast<GameObject*>(Object::IDToPointer(survivorID));
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->IsActive()) << "re-activated after the load";
    EXPECT_EQ(kept->GetHideFlags(), 0) << "the load's DontSave mark is removed again";
    GameObject* sleeper = static_cast<GameObject*>(Object::IDToPointer(inactiveID));
    ASSERT_NE(sleeper, nullptr);
    EXPECT_FALSE(sleeper->IsActive());

    Object* navMesh = GetManagerByIndexOrNull(kNavMeshSettings);
    ASSERT_NE(navMesh, nullptr);
    EXPECT_NE(navMesh->GetInstanceID(), oldNavMesh) << "level managers are replaced";
    EXPECT_STREQ(navMesh->GetName(), "NavMeshSettings");
    EXPECT_EQ(Object::IDToPointer(oldNavMesh), nullptr);
}

TEST_F(LevelTest, RegisteringLevelManagersReportsDuplicatesAndBadEntriesOnce)
{
    Object* extra = CreateDefaultManager(104);
    ASSERT_NE(extra, nullptr);
    GameObject* notAManager = CreateGameObjectFromScript("Not a manager");
    LogRecorder log;
    RegisterLevelManagers({notAManager->GetInstanceID()});
    EXPECT_EQ(log.Count("Multiple managers are loaded of type: RenderSettings"), 1);
    EXPECT_EQ(log.Count("manager == NULL"), 1);
    Object* chosen = GetManagerByIndexOrNull(kRenderSettings);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->GetClassID(), 104) << "one of the two is used";
    for (int slot = 0; slot < kManagerCount; ++slot)
        EXPECT_EQ(GetManagerByIndexOrNull(slot) != nullptr, GetManagerTable().classIDs[slot] != -1) << slot;
}
