/*
 * Takes the player through start-up, loading of the first level, pausing and clean-up, and checks
 * the manager slots, the console text and the hook calls on the way. Start-up has two stages, one
 * before graphics and one with them, and a test that expects failure calls them separately to see
 * which one stops. The global manager slots fill at start-up and the level slots when a level is
 * loaded; clean-up empties both. Because this state belongs to the process, a test that starts up
 * more than once has to reset it in between.
 */
#include "tests/support/player/PlayerFixture.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Serialize/PersistentManager.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace
{
// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
size_t Occurrences(const std::string& text, const std::string& piece)
{
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}
} // namespace

TEST_F(PlayerTest, StartUpFillsTheGlobalSlotsAndMakesAbsentManagersByDefault)
{
    WriteMainData(StandardManagers());
    ASSERT_TRUE(StartUp()) << Console();
    EXPECT_EQ(Occurrences(Console(), "Initialize engine version: 3.5.6f4\n"), 1u);

    // Path ID 3 is absent: a default TagManager, named after its class.
    Object* tags = GetManagerByIndexOrNull(kTagManager);
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(tags->GetClassID(), 78);
    EXPECT_STREQ(tags->GetName(), "TagManager");
    EXPECT_LT(tags->GetInstanceID(), 0) << "made at run time, not read";
    // Read ones carry positive IDs.
    for (int slot : {int(kPlayerSettings), int(kInputManager), int(kBuildSettings), int(kQualitySettings)})
    {
        Object* manager = GetManagerByIndexOrNull(slot);
        ASSERT_NE(manager, nullptr) << slot;
        EXPECT_GT(manager->GetInstanceID(), 0) << slot;
        EXPECT_TRUE(manager->IsPersistent()) << slot;
    }
    // A global slot is filled exactly when the table has a class for it; -1 marks a slot that has
    // to stay empty.
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
        EXPECT_EQ(GetManagerByIndexOrNull(slot) != nullptr, GetManagerTable().classIDs[slot] != -1) << slot;
    for (int slot = kGlobalManagerCount; slot < kManagerCount; ++slot)
        EXPECT_EQ(GetManagerByIndexOrNull(slot), nullptr) << "no level loaded yet: " << slot;

    // Once per process.
    ASSERT_TRUE(InitializeEngineGraphics());
    EXPECT_EQ(Occurrences(Console(), "Initialize engine version"), 1u);
}

TEST_F(PlayerTest, StartUpFailuresPrintTheirLine)
{
    struct Case
    {
        const char* what;
        std::vector<ManagerEntry> managers;
        // Tells which stage has to fail: true for the first call, false for the second after the
        // first has succeeded.
        bool failsBeforeGraphics;
        const char* line;
    };
    std::vector<ManagerEntry> audioAtTags = StandardManagers();
    // Path ID 3 is free in the standard list, so the wrong class is found there instead of
    // nothing. The message counts slots from 0, so path ID 3 is manager #2 and path ID 1 is #0.
    audioAtTags.push_back({11, 3});
    std::vector<ManagerEntry> timeFirst = StandardManagers();
    // Puts class 5 at path ID 1, then drops the fourth entry. Both indices depend on the order in
    // which StandardManagers returns its list, so a change there has to be followed here.
    timeFirst[0] = {5, 1};
    timeFirst.erase(timeFirst.begin() + 3);
    const Case cases[] = {
        {"an AudioManager at the tag manager's path ID", audioAtTags, false,
         "PlayerInitEngineGraphics: Could not load global game manager #2\n\n"},
        {"path ID 1 not a PlayerSettings", timeFirst, true,
         "PlayerInitEngineNoGraphics settings: Could not preload global game manager #0\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteMainData(c.managers);
        const bool first = PlayerInitEngineNoGraphics(dataFolder, appFolder);
        EXPECT_EQ(first, !c.failsBeforeGraphics);
        // The graphics stage builds on the first one, so it is called after a success and not
        // after a failure.
        if (first)
            EXPECT_FALSE(PlayerInitEngineGraphics());
        EXPECT_NE(Console().find(c.line), std::string::npos) << Console();
        // The cases share one process, so the player is cleaned up and its once-only state put
        // back by hand before the next case starts.
        PlayerCleanup();
        ResetPlayerStateForTests();
        ResetEngineGraphicsInitializedForTests();
        std::rewind(console);
    }
}

// The process exits after the clean-up: the sound device is left open and
// silent for the exit to release, rather than closed (which waits for it to
// drain).
TEST_F(PlayerTest, CleanupLeavesTheSoundDeviceToTheProcessExit)
{
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    // The text is copied because setenv may invalidate the pointer that getenv returned.
    const std::string kept = previous != nullptr ? previous : "";
    // Has to come before StartUp, since SDL picks its audio driver when its audio is initialised.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<ManagerEntry> managers = StandardManagers();
    managers.push_back({11, 4}); // AudioManager
    WriteMainData(managers);
    ASSERT_TRUE(StartUp()) << Console();
    ASSERT_NE(GetManagerByIndexOrNull(kAudioManager), nullptr);
    ASSERT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the sound system runs on SDL's dummy device";
    EXPECT_TRUE(PlayerCleanup());
    EXPECT_EQ(GetManagerByIndexOrNull(kAudioManager), nullptr);
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the device keeps its hold on SDL's audio until the exit";
    // Puts the environment back for later tests in this process. The pointer is compared with null
    // rather than the copy with "", because a variable that was set but empty also gives an empty
    // copy.
    if (previous != nullptr)
        setenv("SDL_AUDIODRIVER", kept.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

TEST_F(PlayerTest, NoMainDataStopsBeforeAnythingIsMade)
{
    EXPECT_FALSE(PlayerInitEngineNoGraphics("/nonexistent/Data", "/nonexistent"));
    // The whole console text is compared, so any further output would fail the test as well.
    EXPECT_EQ(Console(), "No mainData file was found, quitting player!\n");
    EXPECT_EQ(GetPersistentManagerPtr(), nullptr);
}

TEST_F(PlayerTest, ValidationReportsDuplicatesAndLeavesTheirSlotEmpty)
{
    WriteMainData(StandardManagers());
    ASSERT_TRUE(StartUp());
    Object* second = CreateDefaultManager(13);
    ASSERT_NE(second, nullptr);
    // Validation does more than report: with two InputManagers it picks neither and clears the
    // slot. Once the second is destroyed, the next call fills the slot again.
    EXPECT_EQ(ValidateGlobalManagers(), " Too many instances of InputManager");
    EXPECT_EQ(GetManagerByIndexOrNull(kInputManager), nullptr);
    Object::DestroyObject(second);
    EXPECT_EQ(ValidateGlobalManagers(), "");
    EXPECT_NE(GetManagerByIndexOrNull(kInputManager), nullptr);

    Object* tags = GetManagerByIndexOrNull(kTagManager);
    Object::DestroyObject(tags);
    // The returned text starts with its own space, which is why two spaces follow the colon in the
    // full line.
    EXPECT_EQ("PlayerLoadGlobalManagers: " + ValidateGlobalManagers() + "\n",
              "PlayerLoadGlobalManagers:  Missing TagManager\n");
}

TEST_F(PlayerTest, FirstLevelFillsTheLevelSlotsAndCleanupLeavesNothing)
{
    WriteMainData(StandardManagers());
    ASSERT_TRUE(StartUp());
    PlayerLoadFirstLevelAndWait();
    EXPECT_EQ(GetLoadedLevel(), 0);
    Object* navMesh = GetManagerByIndexOrNull(kNavMeshSettings);
    ASSERT_NE(navMesh, nullptr);
    EXPECT_EQ(navMesh->GetClassID(), 196);
    for (int slot = kGlobalManagerCount; slot < kManagerCount; ++slot)
        EXPECT_NE(GetManagerByIndexOrNull(slot), nullptr) << slot;

    EXPECT_TRUE(PlayerCleanup());
    EXPECT_EQ(GetPlayerPause(), 2);
    std::vector<Object*> live;
    // Looks past the slots: an object that no manager slot points to would still turn up in this
    // list.
    Object::FindAllDerivedObjectPointers(0, live);
    EXPECT_TRUE(live.empty()) << live.size() << " objects left";
    EXPECT_EQ(GetPersistentManagerPtr(), nullptr);
    for (int slot = 0; slot < kManagerCount; ++slot)
        EXPECT_EQ(GetManagerByIndexOrNull(slot), nullptr) << slot;
}

TEST_F(PlayerTest, PauseSendsOneMessagePerChangeAndNeedsTheBuildSettings)
{
    // No start-up has run yet, so the request is dropped and not kept for later; the state stays
    // 0.
    PausePlayer(2);
    EXPECT_EQ(GetPlayerPause(), 0) << "ignored before the build settings exist";
    WriteMainData(StandardManagers());
    ASSERT_TRUE(StartUp());
    PlayerLoadFirstLevelAndWait();
    // Empties the record so that the counts below come from the pause calls alone.
    hooks.Take();
    PausePlayer(2);
    PausePlayer(2);
    EXPECT_EQ(GetPlayerPause(), 2);
    std::vector<std::string> calls = hooks.Take();
    // The second PausePlayer(2) changes nothing and therefore sends nothing; the same holds for
    // the two calls with 0 below.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "AudioPause"), 1);
    PausePlayer(0);
    PausePlayer(0);
    calls = hooks.Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "AudioResume"), 1);
    EXPECT_EQ(GetPlayerPause(), 0);
}

TEST_F(PlayerTest, UnknownLevelNameLogsTheBuildSettingsError)
{
    WriteMainData(StandardManagers());
    ASSERT_TRUE(StartUp());
    LogRecorder log;
    std::string level, assets;
    // Starts at a value that is neither valid here nor -1, so the check shows that the failing
    // call writes the index.
    int index = 7;
    EXPECT_FALSE(GetLevelPaths("Nowhere", -1, level, assets, index));
    EXPECT_EQ(index, -1);
    EXPECT_TRUE(level.empty() && assets.empty());
    EXPECT_EQ(log.Count("Level 'Nowhere' (-1) couldn't be loaded because it has not been added to the build "
                        "settings.\nTo add a level to the build settings use the menu File->Build Settings..."),
              1);
}
