/*
 * Builds the surroundings of a player test and takes them down again: a temporary folder, a fake
 * clock, a sleeper that returns at once and hooks that list the calls. The data writers run before
 * start-up, each under a short-lived persistent manager of its own, and leave a file in the Data
 * folder. StartUp then hands that folder to the player. TearDown takes the fixture's clock,
 * sleeper, hooks and console out of the engine's globals, which would otherwise point into a
 * destroyed fixture.
 */
#include "tests/support/player/PlayerFixture.h"

#include "Classes/RegisterAllClasses.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "tools/playerdata/PlayerDataClasses.h"
#include "tools/playerdata/PlayerDataWriter.h"

#include <cstdlib>
#include <unistd.h>

void InstallRecordingHooks(RecordingHooks* hooks)
{
    SetPlayerHooks(hooks);
    SetFrameStepSink(hooks);
}

void PlayerTest::SetUp()
{
    // mkdtemp fills in the X's in place, so this must be a writable array and not a string
    // literal.
    char pattern[] = "/tmp/player-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    appFolder = pattern;
    dataFolder = JoinPath(appFolder, "Data");
    ASSERT_TRUE(CreateDirectoryRecursive(dataFolder));
    SetPlatformClock(&clock);
    Thread::SetSleeper(&sleeper);
    PlatformGetTimeSinceStartup();
    console = std::tmpfile();
    SetConsoleStream(console);
    InstallRecordingHooks(&hooks);
    ResetPlayerStateForTests();
    ResetEngineGraphicsInitializedForTests();
    SetRegisterAllClassesFunction(RegisterAllClasses);
}

void PlayerTest::TearDown()
{
    if (GetPersistentManagerPtr() != nullptr)
        PlayerCleanup();
    GameObject::ClearActiveLists();
    Behaviour::CleanupClass();
    Object::CleanupAllClasses();
    for (int slot = 0; slot < kManagerCount; ++slot)
        SetManagerByIndex(slot, nullptr);
    // This follows PlayerCleanup, so the steps of the clean-up still reach the recorder.
    InstallRecordingHooks(nullptr);
    SetConsoleStream(nullptr);
    std::fclose(console);
    Thread::SetSleeper(nullptr);
    SetPlatformClock(nullptr);
    std::system(("rm -rf '" + appFolder + "'").c_str());
}

std::vector<ManagerEntry> PlayerTest::StandardManagers()
{
    // Class ID first, then path ID: {13, 2} makes an object of class 13 at path ID 2.
    return {{129, 1}, {13, 2}, {30, 7}, {5, 8}, {98, 10}, {141, 12}, {47, 14}};
}

void PlayerTest::WriteMainData(const std::vector<ManagerEntry>& managers)
{
    Object::RecordMainThread();
    RegisterPlayerDataClasses();
    {
        // The block destroys the writer and then its persistent manager before the classes are
        // cleaned up below.
        PathNamePersistentManager persistent(0, 2);
        PlayerDataWriter writer("mainData");
        for (const ManagerEntry& entry : managers)
            ASSERT_NE(writer.CreateObject(entry.classID, entry.pathID), nullptr) << entry.classID;
        ASSERT_TRUE(writer.WriteTo(JoinPath(dataFolder, "mainData")));
    }
    Object::CleanupAllClasses();
}

void PlayerTest::WriteLevelFile(const std::string& fileName, const char* objectName)
{
    Object::RecordMainThread();
    RegisterPlayerDataClasses();
    {
        PathNamePersistentManager persistent(0, 2);
        PlayerDataWriter writer(fileName);
        GameObject* gameObject = writer.Create<GameObject>(1);
        Transform* transform = writer.Create<Transform>(2);
        ASSERT_TRUE(gameObject != nullptr && transform != nullptr);
        gameObject->SetName(objectName);
        gameObject->AddComponentInternal(transform);
        ASSERT_NE(writer.CreateObject(104, 3), nullptr);
        ASSERT_TRUE(writer.WriteTo(JoinPath(dataFolder, fileName)));
    }
    Object::CleanupAllClasses();
}

bool PlayerTest::StartUp()
{
    // The graphics half is not tried when the first half fails.
    return PlayerInitEngineNoGraphics(dataFolder, appFolder) && PlayerInitEngineGraphics();
}

std::string PlayerTest::Console()
{
    // Reading from the start returns the whole output so far on each call, and stopping at the end
    // of the file lets later output be appended.
    std::fflush(console);
    std::rewind(console);
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), console)) > 0)
        text.append(buffer, n);
    return text;
}
