/*
 * Tests loading on a second thread followed by integration on the main thread. A loader reads
 * objects, runs their threaded awake and queues them; they can't be found by instance ID until the
 * main thread integrates them in queue order. The probes record an event for each awake step, and
 * TakeEvents hands over the events so far and empties the list. Where a thread waits for
 * integration, the main thread must integrate first and join that thread afterwards, or both would
 * wait forever.
 */
#include "tests/Runtime/Serialize/Threaded/ThreadedFixture.h"

#include "tests/support/engine/LogCapture.h"

using namespace threaded_test;

namespace
{
const char* const kStall = "Stalling Integration because ThreadAwake for object is not completed";
// Logged when one object is asked for directly before its threaded awake has ended, while the
// stall message comes from integrating the queue.
const char* const kNotLoaded = "Internal thread activation error. Activating object that has not been fully thread loaded.";

// Each object: AfterLoadThreaded off the main thread, then on the main thread
// CheckConsistency right before AfterLoad(3).
void ExpectThreadedOrder(const std::vector<Event>& all, int id)
{
    std::vector<Event> events;
    for (const Event& e : all)
        if (e.instanceID == id)
            events.push_back(e);
    // ASSERT, because the lines below index the events. It leaves only this helper, so the calling
    // test goes on with its next object.
    ASSERT_EQ(events.size(), 3u) << id;
    EXPECT_EQ(events[0].kind, 'T') << id;
    EXPECT_FALSE(events[0].onMainThread) << id;
    EXPECT_EQ(events[1].kind, 'C') << id;
    EXPECT_TRUE(events[1].onMainThread) << id;
    EXPECT_EQ(events[2].kind, 'A') << id;
    EXPECT_EQ(events[2].mode, 3) << id;
    EXPECT_TRUE(events[2].onMainThread) << id;
}
} // namespace

using ThreadedLoadTest = ThreadedTest;

TEST_F(ThreadedLoadTest, ReservedBlockGivesFreshIDsThatAreNotPersistent)
{
    WriteFile("level", {{1, kAssetProbe}, {2, kAssetProbe}, {7, kAssetProbe}});
    // Five IDs for another file, in steps of 2, bring the highest to 10010, so the reserved block
    // must begin above IDs already in use.
    for (int pathID = 100; pathID < 105; ++pathID)
        manager->GetInstanceIDFromPathAndFileID("other", pathID);
    ASSERT_EQ(manager->GetRemapper().GetHighestInstanceID(), 10010);

    std::vector<int> localIDs = {1, 2, 7};
    std::vector<int> ids;
    std::thread loader([&] { EXPECT_EQ(manager->LoadFileObjectsThreaded("level", localIDs, ids, 3, true, nullptr), 0); });
    loader.join();
    // An ID is the block's base plus twice the path ID. The base is 10012, so path IDs 1, 2 and 7
    // give 10014, 10016 and 10026, and the gap between 2 and 7 stays unused.
    EXPECT_EQ(ids, (std::vector<int>{10014, 10016, 10026}));
    EXPECT_EQ(manager->GetRemapper().GetHighestInstanceID(), 10026);
    // The reservation ends with the load; a block left open would affect IDs given out later.
    EXPECT_EQ(manager->GetRemapper().GetPreallocatedFileIndex(), -1);
    EXPECT_EQ(Object::IDToPointer(10014), nullptr); // not in the map before integration
    EXPECT_TRUE(manager->HasThreadedObjectsToIntegrate());

    manager->IntegrateAllThreadedObjects();
    EXPECT_FALSE(manager->HasThreadedObjectsToIntegrate());
    const std::vector<Event> events = TakeEvents();
    for (int id : ids)
    {
        Object* object = Object::IDToPointer(id);
        ASSERT_NE(object, nullptr) << id;
        EXPECT_FALSE(object->IsPersistent());
        int fileIndex = -1;
        int localID = 0;
        // The IDs were made only for this load, so they can't be traced back to a file and a path
        // ID.
        EXPECT_FALSE(manager->InstanceIDToFileIndexAndLocalID(id, fileIndex, localID));
        ExpectThreadedOrder(events, id);
    }
}

TEST_F(ThreadedLoadTest, ObjectLoadedOnDemandIsReadAndCountedOnceInTheBatch)
{
    WriteFile("assets", {{1, kAssetProbe}, {2, kAssetProbe}, {3, kAssetProbe}});
    const int second = manager->GetInstanceIDFromPathAndFileID("assets", 2);
    std::atomic<float> output{0.0f};
    LoadProgress progress;
    progress.output = &output;
    // The output is done divided by total, scaled by this fraction: 3 of 3 objects give 0.9.
    progress.fraction = 0.9f;
    // Left empty, so the load takes the whole file and fills in the path IDs it found.
    std::vector<int> localIDs;
    std::vector<int> ids;
    Object* onDemand = nullptr;
    std::thread loader([&] {
        onDemand = manager->LoadObjectThreaded(second);
        EXPECT_EQ(manager->LoadObjectThreaded(second), onDemand); // the queued object
        EXPECT_EQ(manager->LoadFileObjectsThreaded("assets", localIDs, ids, -1, false, &progress), 0);
    });
    loader.join();
    ASSERT_NE(onDemand, nullptr);
    EXPECT_EQ(localIDs, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ids[1], 0); // queued already: skipped, but counted
    EXPECT_EQ(progress.total, 3.0f);
    EXPECT_EQ(progress.done, 3.0f);
    EXPECT_FLOAT_EQ(output.load(), 0.9f);
    const std::vector<Event> threaded = TakeEvents();
    EXPECT_EQ(EventsOf(threaded, second).size(), 1u);
    // One threaded awake for each object; the two on-demand calls did not add another for the
    // second one.
    EXPECT_EQ(threaded.size(), 3u);

    // The main thread asks for it: activated from the queue, not read again.
    EXPECT_EQ(manager->LoadObject(second), onDemand);
    manager->IntegrateAllThreadedObjects();
    const std::vector<Event> integrated = TakeEvents();
    // The threaded events were taken above, so each of the three objects adds its consistency
    // check and its AfterLoad. The second object's pair comes first, because LoadObject activated
    // it ahead of the rest of the queue.
    ASSERT_EQ(integrated.size(), 6u);
    EXPECT_EQ(integrated[0].instanceID, second);
    EXPECT_EQ(integrated[1].instanceID, second);
    for (int pathID : localIDs)
        EXPECT_NE(Object::IDToPointer(manager->GetInstanceIDFromPathAndFileID("assets", pathID)), nullptr);
}

TEST_F(ThreadedLoadTest, ListLoadSkipsLoadedQueuedAndUnknownIDsButCountsThem)
{
    WriteFile("assets", {{1, kAssetProbe}, {2, kAssetProbe}});
    const int first = manager->GetInstanceIDFromPathAndFileID("assets", 1);
    const int second = manager->GetInstanceIDFromPathAndFileID("assets", 2);
    // The path gets an instance ID although no such file was written, so the ID is known but its
    // object can't be read.
    const int missingFile = manager->GetInstanceIDFromPathAndFileID("gone", 1);
    ASSERT_NE(manager->LoadObject(first), nullptr);
    // Drops the events of the load above, so that only the list load is counted.
    TakeEvents();
    LoadProgress progress;
    progress.total = 5;
    // One already loaded, a zero, one whose file is missing, one that can be loaded, and an ID
    // that was never given out. Only the fourth is read, but all five count as done, or the
    // progress would never reach its total.
    const int list[] = {first, 0, missingFile, second, 424242};
    std::thread loader([&] { manager->LoadObjectListThreaded(list, 5, &progress); });
    loader.join();
    EXPECT_EQ(progress.done, 5.0f);
    const std::vector<Event> events = TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].instanceID, second);
}

TEST_F(ThreadedLoadTest, MissingFileReturnsOneAndKeepsItsIndex)
{
    const int index = manager->FindOrAddPathName("nothing here", true);
    std::vector<int> localIDs = {1};
    std::vector<int> ids;
    EXPECT_EQ(manager->LoadFileObjectsThreaded("nothing here", localIDs, ids, 1, false, nullptr), 1);
    // A failed load neither removes nor renumbers the path, so indices held elsewhere stay valid.
    EXPECT_EQ(manager->FindOrAddPathName("nothing here", false), index);
    EXPECT_FALSE(manager->HasThreadedObjectsToIntegrate());
}

TEST_F(ThreadedLoadTest, BudgetSmallerThanOneAfterLoadStillIntegratesOnePerCall)
{
    WriteFile("assets", {{1, kAssetProbe}, {2, kAssetProbe}, {3, kAssetProbe}});
    s_AfterLoadCost = 1.0; // each AfterLoad "takes" a second
    std::vector<int> localIDs;
    std::vector<int> ids;
    std::atomic<bool> waited{false};
    std::thread loader([&] {
        manager->LoadFileObjectsThreaded("assets", localIDs, ids, -1, false, nullptr);
        // The loader blocks here until its objects are integrated, so the main thread has to work
        // through the queue before it joins.
        manager->AllowIntegrationAndWait();
        waited = true;
    });
    size_t integrated = 0;
    int calls = 0;
    ASSERT_TRUE(WaitFor([&] {
        // The budget is 2 ms and each AfterLoad costs a second. One object per call still goes
        // through; otherwise the queue would never empty.
        manager->IntegrateThreadedObjects(0.002f);
        std::vector<int> found;
        Object::FindAllDerivedObjects(kAssetProbe, &found, false);
        EXPECT_LE(found.size(), integrated + 1) << "more than one object in one call";
        // Calls that integrate nothing, such as those made before the loader allows integration,
        // are not counted.
        if (found.size() > integrated)
            ++calls;
        integrated = found.size();
        return integrated == 3;
    }));
    EXPECT_EQ(calls, 3);
    ASSERT_TRUE(WaitFor([&] { return waited.load(); }));
    loader.join();
    const std::vector<Event> events = TakeEvents();
    for (int id : ids)
        ExpectThreadedOrder(events, id);
}

TEST_F(ThreadedLoadTest, IncompleteHeadStallsEverythingBehindIt)
{
    // The gated object's AfterLoadThreaded loads the asset (queued behind it
    // and completed first), then waits for the test.
    WriteFile("assets", {{1, kGatedProbe}, {2, kAssetProbe}});
    const int gated = manager->GetInstanceIDFromPathAndFileID("assets", 1);
    const int follower = manager->GetInstanceIDFromPathAndFileID("assets", 2);
    std::atomic<bool> reached{false};
    std::atomic<bool> open{false};
    // Runs inside the gated object's threaded awake, when that object is already queued, so the
    // asset loaded here lands behind it.
    s_ThreadedHook = [&](Object&) {
        GetPersistentManager().LoadObjectThreaded(follower);
        reached = true;
        WaitFor([&] { return open.load(); });
    };
    std::thread loader([&] { manager->LoadObjectThreaded(gated); });
    std::thread waiter;
    // From here on the follower has finished its threaded part and only the gated object is
    // incomplete.
    ASSERT_TRUE(WaitFor([&] { return reached.load(); }));
    // A thread of its own gives the permission to integrate, since the loader is stuck in the hook
    // and can't.
    waiter = std::thread([&] { manager->AllowIntegrationAndWait(); });

    {
        LogCapture log;
        // Bounded: allow turns true shortly after the waiter starts.
        ASSERT_TRUE(WaitFor([&] {
            manager->IntegrateThreadedObjects(1.0f);
            return log.Count(kStall) > 0;
        }));
        // The follower is ready but stays out of the map: integration stops at an incomplete head
        // instead of passing it.
        EXPECT_EQ(Object::IDToPointer(follower), nullptr);
        EXPECT_EQ(manager->ActivateQueuedObject(gated), nullptr);
        EXPECT_EQ(log.Count(kNotLoaded), 1);
    }
    // Not IsObjectAvailable: it takes the main lock, which the loader holds.
    EXPECT_TRUE(manager->IsQueuedForIntegration(gated));
    EXPECT_TRUE(manager->IsQueuedForIntegration(follower));

    open = true;
    // The loader does not wait for integration, so it can be joined at once. The waiter does, and
    // is joined after the queue is empty.
    loader.join();
    ASSERT_TRUE(WaitFor([&] {
        manager->IntegrateThreadedObjects(1.0f);
        return !manager->HasThreadedObjectsToIntegrate();
    }));
    waiter.join();
    const std::vector<Event> events = TakeEvents();
    std::vector<int> afterLoads;
    for (const Event& e : events)
        if (e.kind == 'A')
            afterLoads.push_back(e.instanceID);
    // Queue order decides, not the order in which the threaded awakes ended: the follower finished
    // first but wakes second.
    EXPECT_EQ(afterLoads, (std::vector<int>{gated, follower}));
    EXPECT_NE(Object::IDToPointer(follower), nullptr);
}

// A script woken by an integrated object may load another object, which takes
// the main lock: the integration mutex is no longer held by then (the main
// lock comes first), and the object it loads is read from its file.
TEST_F(ThreadedLoadTest, AfterLoadOfAnIntegratedObjectMayLoadAnotherObject)
{
    WriteFile("level", {{1, kAssetProbe}});
    WriteFile("assets", {{5, kAssetProbe}});
    const int asset = manager->GetInstanceIDFromPathAndFileID("assets", 5);
    std::vector<int> localIDs = {1};
    std::vector<int> ids;
    std::thread loader([&] { EXPECT_EQ(manager->LoadFileObjectsThreaded("level", localIDs, ids, -1, false, nullptr), 0); });
    loader.join();
    ASSERT_EQ(ids.size(), 1u);

    Object* loaded = nullptr;
    s_AfterLoadHook = [&](Object& object) {
        // The hook also runs for the asset's own AfterLoad, so the test on the ID keeps it from
        // loading again from there.
        if (object.GetInstanceID() == ids[0])
            loaded = manager->LoadObject(asset);
    };
    LogCapture log;
    manager->IntegrateAllThreadedObjects();
    // The hook refers to locals of this test and must not be left set after they are gone.
    s_AfterLoadHook = nullptr;
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded, Object::IDToPointer(asset));
    EXPECT_EQ(log.CountContaining("lock order"), 0) << "the main lock taken under the integration mutex";
    EXPECT_FALSE(manager->HasThreadedObjectsToIntegrate());
}
