/*
 * Tests PreloadManager by queueing operations and stepping the main thread's update until they are
 * done, with recording hooks in place of the player's functions. Level loads read their objects on
 * the loading thread; the main thread then calls the hook that fits the load mode, and the hook
 * integrates what was queued. Hooks write to s_Hook, which is reset for each test and for each
 * case of the level test. Each queued operation has a reference held by the queue beside the
 * creator's, so a test may release its own early or keep it to inspect the result.
 */
#include "tests/Runtime/Serialize/Threaded/ThreadedFixture.h"

#include "Runtime/Serialize/PreloadData.h"
#include "Runtime/Serialize/PreloadManager.h"

#include <cstring>

using namespace threaded_test;

namespace
{
struct HookLog
{
    std::string call;
    // Starts at -2 because -1 is itself passed as a level index by one of the tests.
    int levelIndex = -2;
    std::string levelPath;
    std::vector<int> ids;
    float progressAtCall = -1.0f;
    bool onMainThread = false;
    int unloads = 0;
    int uploads = 0;
};
HookLog s_Hook;
// Holds no reference, so a test that sets it must keep its own while hooks may still run.
PreloadManagerOperation* s_Watched = nullptr;

void NoteCall(const char* call, const std::vector<int>& ids)
{
    s_Hook.call = call;
    s_Hook.ids = ids;
    s_Hook.onMainThread = Object::CurrentThreadIsMainThread();
    // Read before the integration below, so the recorded value is the progress at the moment of
    // the call: 0.9, with the last step to 1 coming after the hook.
    s_Hook.progressAtCall = s_Watched != nullptr ? s_Watched->GetProgress() : -1.0f;
    // The level objects are still queued when the hook is called; this makes them live on the main
    // thread.
    GetPersistentManager().IntegrateAllThreadedObjects();
}

PreloadManagerHooks RecordingHooks()
{
    PreloadManagerHooks hooks;
    hooks.uploadLoadedTextures = [] { ++s_Hook.uploads; };
    hooks.playerLevelWasLoaded = [](int index, const std::string& path, const std::vector<int>& managers) {
        s_Hook.levelIndex = index;
        s_Hook.levelPath = path;
        NoteCall("PlayerLevelWasLoaded", managers);
    };
    // An additive load passes every level object it kept, while the other two level hooks pass
    // only the level managers.
    hooks.completeAdditiveLevelLoad = [](const std::string& path, const std::vector<int>& objects) {
        s_Hook.levelPath = path;
        NoteCall("CompleteAdditiveLevelLoad", objects);
    };
    // Gets no path, so levelPath stays as the reset left it in this mode.
    hooks.postLoadMainDataLevel = [](const std::vector<int>& managers) { NoteCall("PostLoadMainDataLevel", managers); };
    hooks.unloadUnusedAssets = [] { ++s_Hook.unloads; };
    // A short sleep gives the loading thread time to run instead of having the main thread spin.
    hooks.playerLoadingWait = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    return hooks;
}

// Runs operations' steps: Perform records its name, then finishes.
std::vector<std::string> s_Performed;
// Guards the list while operations append to it. The tests read it without the lock, but only
// after the operations have completed or the manager has stopped.
std::mutex s_PerformedMutex;
class NamedOperation : public PreloadManagerOperation
{
public:
    NamedOperation(std::string name, int priority, bool mustComplete = false, int* destroyed = nullptr)
        : m_Name(std::move(name)), m_MustComplete(mustComplete), m_Destroyed(destroyed)
    {
        SetPriority(priority);
    }
    ~NamedOperation() override
    {
        if (m_Destroyed != nullptr)
            ++*m_Destroyed;
    }
    void Perform() override
    {
        {
            // The inner block ends the lock before Finish is called, so the mutex is never held
            // while the operation reports its end.
            std::lock_guard<std::mutex> lock(s_PerformedMutex);
            s_Performed.push_back(m_Name);
        }
        // Last, so that the name is already on the list when another thread sees the operation as
        // done.
        Finish(1.0f);
    }
    bool MustCompleteNextFrame() override { return m_MustComplete; }

private:
    std::string m_Name;
    bool m_MustComplete;
    int* m_Destroyed;
};

struct Coroutine
{
    std::vector<Object*> resumed;
    int cleanups = 0;
};
void Resume(Object* behaviour, void* data) { static_cast<Coroutine*>(data)->resumed.push_back(behaviour); }
void Cleanup(void* data) { ++static_cast<Coroutine*>(data)->cleanups; }

void PutInt(std::vector<uint8_t>& bytes, int32_t value)
{
    uint8_t word[4];
    // Copies the value in the host's byte order.
    std::memcpy(word, &value, 4);
    bytes.insert(bytes.end(), word, word + 4);
}

class PreloadTest : public ThreadedTest
{
protected:
    void RegisterMoreClasses() override { PreloadData::RegisterClass(); }

    void SetUp() override
    {
        ThreadedTest::SetUp();
        // The reset must come before the manager exists, since operations and hooks write to this
        // shared state.
        s_Hook = HookLog();
        s_Watched = nullptr;
        s_Performed.clear();
        const PreloadManagerHooks hooks = RecordingHooks();
        SetPreloadManagerHooks(&hooks);
        preload = std::make_unique<PreloadManager>();
    }
    void TearDown() override
    {
        // The manager goes first, while the hooks and the fixture's persistent manager that its
        // work uses are still there.
        preload.reset();
        SetPreloadManagerHooks(nullptr);
        ThreadedTest::TearDown();
    }

    // The shared assets: a preload list naming objects 2 and 3, and a third
    // asset that only a level load reads.
    void WriteAssets()
    {
        SerializedFileDescription description;
        SerializedObjectRecord list;
        list.pathID = 1;
        list.classID = PreloadData::kClassID;
        list.typeID = PreloadData::kClassID;
        PutInt(list.bytes, 0); // empty name
        // The number of entries, each a file index and a path ID. The whole object is the six
        // words 0, 2, 0, 2, 0, 3, which makes 24 bytes.
        PutInt(list.bytes, 2);
        for (int pathID : {2, 3})
        {
            PutInt(list.bytes, 0); // this file
            PutInt(list.bytes, pathID);
        }
        description.objects.push_back(list);
        for (int pathID : {2, 3, 4})
        {
            SerializedObjectRecord record;
            record.pathID = pathID;
            record.classID = kAssetProbe;
            record.typeID = kAssetProbe;
            description.objects.push_back(record);
        }
        WriteBytes("sharedassets0.assets", BuildSerializedFile(description));
    }
    // Two plain objects, the lightmap settings, another level manager and a
    // global manager (never loaded from a level).
    void WriteLevel()
    {
        WriteFile("level0", {{1, kAssetProbe}, {2, kAssetProbe}, {3, kLightmapProbe}, {4, kRenderSettingsProbe},
                             {5, kGlobalProbe}});
    }

    // Steps frames until the operation is done (bounded).
    bool RunUntilDone(AsyncOperation& operation, std::vector<float>* progress = nullptr)
    {
        return WaitFor([&] {
            // Sampled before the step, so the final 1.0 is never in the list and its last value is
            // at most 0.9.
            if (progress != nullptr)
                progress->push_back(operation.GetProgress());
            preload->UpdatePreloadingSingleStep();
            return operation.IsDone();
        });
    }

    int AssetID(int pathID) { return manager->GetInstanceIDFromPathAndFileID("sharedassets0.assets", pathID); }

    std::unique_ptr<PreloadManager> preload;
};
} // namespace

TEST_F(PreloadTest, LevelLoadReadsOnTheLoadingThreadAndIntegratesOnTheMainThread)
{
    struct Case
    {
        int mode;
        const char* call;
        std::vector<int> kept;         // level path IDs loaded
        std::vector<int> managerPaths; // of those, the level managers
    };
    // Modes 1 and 5 are additive and leave out object 4, the render settings, but keep the
    // lightmap settings, object 3. Object 5, the global manager, is missing from every row because
    // no mode loads it from a level.
    const Case cases[] = {
        {0, "PlayerLevelWasLoaded", {1, 2, 3, 4}, {3, 4}},
        {1, "CompleteAdditiveLevelLoad", {1, 2, 3}, {3}},
        {2, "PostLoadMainDataLevel", {1, 2, 3, 4}, {3, 4}},
        {5, "CompleteAdditiveLevelLoad", {1, 2, 3}, {3}},
    };
    WriteAssets();
    WriteLevel();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        // Clears what the previous case left, since the manager and the written files are shared
        // by all cases.
        TakeEvents();
        s_Hook = HookLog();
        PreloadLevelOperation* operation = preload->LoadLevelAsync("level0", "sharedassets0.assets", 7, c.mode, false);
        s_Watched = operation;
        std::vector<float> progress;
        ASSERT_TRUE(RunUntilDone(*operation, &progress));
        EXPECT_EQ(operation->GetProgress(), 1.0f);
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        EXPECT_LE(progress.back(), 0.9f);
        EXPECT_EQ(s_Hook.call, c.call);
        EXPECT_TRUE(s_Hook.onMainThread);
        EXPECT_FLOAT_EQ(s_Hook.progressAtCall, 0.9f);
        EXPECT_EQ(s_Hook.levelPath, c.mode == 2 ? "" : "level0");
        if (c.mode == 0)
        {
            EXPECT_EQ(s_Hook.levelIndex, 7);
        }

        // Level objects in path-ID order, fresh IDs of one block.
        const std::vector<int>& objects = operation->GetLevelObjects();
        ASSERT_EQ(objects.size(), c.kept.size());
        // IDs are the base plus twice the path ID, as in any reserved block. If the first object,
        // path ID 1, got 10014, the base is 10012 and managers 3 and 4 must be 10018 and 10020.
        const int base = objects[0] - 2 * c.kept[0];
        for (size_t i = 0; i < objects.size(); ++i)
            EXPECT_EQ(objects[i], base + 2 * c.kept[i]);
        std::vector<int> managers;
        for (int pathID : c.managerPaths)
            managers.push_back(base + 2 * pathID);
        EXPECT_EQ(operation->GetManagers(), managers);
        EXPECT_EQ(s_Hook.ids, c.mode == 1 || c.mode == 5 ? objects : managers);

        // The list gives instance IDs, not path IDs, and does not contain asset 4, which is loaded
        // nevertheless, as checked below.
        EXPECT_EQ(operation->GetPreloadList(), (std::vector<int>{AssetID(2), AssetID(3)}));
        const std::vector<Event> events = TakeEvents();
        for (int id : objects)
        {
            const std::vector<Event> mine = EventsOf(events, id);
            ASSERT_EQ(mine.size(), 3u) << id;
            EXPECT_FALSE(mine[0].onMainThread);
            EXPECT_EQ(mine[1].kind, 'C');
            EXPECT_TRUE(mine[1].onMainThread);
            EXPECT_EQ(mine[2].kind, 'A');
            EXPECT_EQ(mine[2].mode, 3);
            EXPECT_TRUE(mine[2].onMainThread);
            EXPECT_NE(Object::IDToPointer(id), nullptr);
        }
        for (int pathID : {2, 3, 4})
            EXPECT_NE(Object::IDToPointer(AssetID(pathID)), nullptr) << pathID;
        std::vector<int> globals;
        Object::FindAllDerivedObjects(kGlobalProbe, &globals, false);
        EXPECT_TRUE(globals.empty());
        EXPECT_FALSE(manager->HasThreadedObjectsToIntegrate());
        // The number of uploads depends on how many steps the load took, so only a lower bound can
        // be tested.
        EXPECT_GE(s_Hook.uploads, 1);
        operation->Release();
    }
    EXPECT_EQ(preload->GetThreadPriority(), 1);
}

TEST_F(PreloadTest, EmptyLevelPathLoadsOnlyThePreloadList)
{
    WriteAssets();
    PreloadLevelOperation* operation = preload->LoadLevelAsync("", "sharedassets0.assets", -1, 0, false);
    // With no level to integrate there is no main-thread part, and so none of the level hooks is
    // called.
    EXPECT_FALSE(operation->HasIntegrateMainThread());
    ASSERT_TRUE(RunUntilDone(*operation));
    EXPECT_EQ(operation->GetProgress(), 1.0f);
    EXPECT_EQ(s_Hook.call, "");
    EXPECT_EQ(operation->GetPreloadList(), (std::vector<int>{AssetID(2), AssetID(3)}));
    EXPECT_NE(Object::IDToPointer(AssetID(2)), nullptr);
    EXPECT_NE(Object::IDToPointer(AssetID(3)), nullptr);
    // Asset 4 is in the same file but not on the list. The level loads above did read it, so this
    // is what tells the two kinds of load apart.
    EXPECT_EQ(Object::IDToPointer(AssetID(4)), nullptr);
    // Being done is not the end: the manager may still hold the operation until a later update
    // retires it, so the test steps until nothing is queued.
    ASSERT_TRUE(WaitFor([&] {
        preload->UpdatePreloading();
        return !preload->IsLoadingOrQueued();
    }));
    operation->Release();
}

TEST_F(PreloadTest, AssetFileWithoutPreloadDataAndMissingLevelStillComplete)
{
    // Object 1 is an ordinary asset here instead of a preload list, and the level file is never
    // written. Both lists stay empty, yet the operation must finish and call its hook, or a caller
    // would wait forever.
    WriteFile("sharedassets0.assets", {{1, kAssetProbe}});
    PreloadLevelOperation* operation = preload->LoadLevelAsync("no such level", "sharedassets0.assets", 1, 0, false);
    ASSERT_TRUE(RunUntilDone(*operation));
    EXPECT_TRUE(operation->GetPreloadList().empty());
    EXPECT_TRUE(operation->GetLevelObjects().empty());
    EXPECT_EQ(s_Hook.call, "PlayerLevelWasLoaded");
    operation->Release();
}

TEST_F(PreloadTest, HigherPriorityRunsFirstAndEqualPrioritiesInQueueOrder)
{
    std::vector<NamedOperation*> operations = {new NamedOperation("a0", 0), new NamedOperation("b4", 4),
                                               new NamedOperation("c0", 0), new NamedOperation("d4", 4)};
    // All four are queued before the first update. The digit in each name is its priority, so 4
    // goes before 0, and within a priority b comes before d and a before c.
    for (NamedOperation* operation : operations)
        preload->AddToQueue(operation);
    UnloadUnusedAssetsOperation* unload = preload->UnloadUnusedAssetsAsync();
    EXPECT_TRUE(preload->IsLoadingOrQueued());
    preload->CompleteAllOperations();
    EXPECT_EQ(s_Performed, (std::vector<std::string>{"b4", "d4", "a0", "c0"}));
    EXPECT_TRUE(unload->IsDone());
    EXPECT_EQ(s_Hook.unloads, 1);
    EXPECT_FALSE(preload->IsLoadingOrQueued());
    for (NamedOperation* operation : operations)
        operation->Release();
    unload->Release();
}

TEST_F(PreloadTest, MustCompleteNextFrameFinishesAllLoadingInOneStep)
{
    NamedOperation* first = new NamedOperation("plain", 0);
    NamedOperation* urgent = new NamedOperation("urgent", 0, true);
    preload->AddToQueue(first);
    preload->AddToQueue(urgent);
    // Only the second operation asks to be completed at once, but the one queued before it has the
    // same priority and is finished in the same step.
    preload->UpdatePreloadingSingleStep();
    EXPECT_TRUE(first->IsDone());
    EXPECT_TRUE(urgent->IsDone());
    EXPECT_FALSE(preload->IsLoadingOrQueued());
    first->Release();
    urgent->Release();
}

TEST_F(PreloadTest, IntegrationBudgetByPriority)
{
    // Priorities 0, 2 and 4 have budgets of their own: 2, 10 and 50 ms. The others listed, 1, 3
    // and the out-of-range 7, share 4 ms.
    const std::pair<int, float> budgets[] = {{0, 0.002f}, {1, 0.004f}, {2, 0.010f}, {3, 0.004f}, {4, 0.050f},
                                             {7, 0.004f}};
    for (const auto& [priority, seconds] : budgets)
        EXPECT_FLOAT_EQ(PreloadManager::IntegrationBudget(priority), seconds) << priority;
}

TEST_F(PreloadTest, RetiringResumesLiveCoroutinesAndDropsTheLastReference)
{
    Object* behaviour = Object::Produce(kAssetProbe, 0, kMemBaseObject, kCreateObjectDefault);
    Object* doomed = Object::Produce(kAssetProbe, 0, kMemBaseObject, kCreateObjectDefault);
    int destroyed = 0;
    Coroutine live;
    Coroutine gone;
    NamedOperation* first = new NamedOperation("first", 0, false, &destroyed);
    NamedOperation* second = new NamedOperation("second", 0, false, &destroyed);
    first->SetCoroutineCallback(Resume, behaviour, &live, Cleanup);
    second->SetCoroutineCallback(Resume, doomed, &gone, Cleanup);
    preload->AddToQueue(first);
    preload->AddToQueue(second);
    // From here on the manager's reference alone keeps the operation alive, so the pointers must
    // not be used once updates begin.
    first->Release(); // the creator lets go while queued
    second->Release();
    EXPECT_EQ(destroyed, 0);
    // Destroyed while its operation is still queued: the coroutine can't be resumed any more, but
    // its data must still be cleaned up.
    Object::DestroyObject(doomed);
    ASSERT_TRUE(WaitFor([&] {
        preload->UpdatePreloading();
        // Waits on the counter rather than on IsDone, because an operation may already be deleted
        // when the update returns.
        return destroyed == 2;
    }));
    EXPECT_EQ(live.resumed, std::vector<Object*>{behaviour});
    EXPECT_EQ(live.cleanups, 1);
    EXPECT_TRUE(gone.resumed.empty());
    EXPECT_EQ(gone.cleanups, 1);
}

TEST_F(PreloadTest, StopCleansUpQueuedOperationsWithoutResuming)
{
    Object* behaviour = Object::Produce(kAssetProbe, 0, kMemBaseObject, kCreateObjectDefault);
    int destroyed = 0;
    Coroutine waiting[2];
    for (Coroutine& coroutine : waiting)
    {
        NamedOperation* operation = new NamedOperation("never", 0, false, &destroyed);
        operation->SetCoroutineCallback(Resume, behaviour, &coroutine, Cleanup);
        preload->AddToQueue(operation);
        // Leaves the queue as the only owner, so both operations are destroyed only if Stop drops
        // the queue's references.
        operation->Release();
    }
    // No update has run, so neither operation was performed. The behaviour is still alive and
    // could be resumed, but stopping only cleans up.
    preload->Stop();
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(s_Performed.empty());
    for (const Coroutine& coroutine : waiting)
    {
        EXPECT_TRUE(coroutine.resumed.empty());
        EXPECT_EQ(coroutine.cleanups, 1);
    }
    EXPECT_FALSE(preload->IsLoadingOrQueued());
}

TEST_F(PreloadTest, StopWithTheThreadRunningJoinsIt)
{
    NamedOperation* operation = new NamedOperation("one", 0);
    preload->AddToQueue(operation);
    // The update gets the loading thread running, so that Stop has a thread to end.
    preload->UpdatePreloading();
    EXPECT_TRUE(preload->IsThreadRunning());
    preload->Stop();
    EXPECT_FALSE(preload->IsThreadRunning());
    // The test still owns a reference, so the operation is valid after Stop whether or not it was
    // performed.
    operation->Release();
}
