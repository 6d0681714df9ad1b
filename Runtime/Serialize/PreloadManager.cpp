/*
 * Carries background operations from a queue through a loading thread and back to the main thread.
 * The main thread drives this by calling UpdatePreloading, which starts the thread on demand,
 * integrates loaded objects in small slices, takes over the operation handed to it and runs
 * completion callbacks. A level load is split to match: Perform reads objects and notes their IDs,
 * then IntegrateMainThread passes those to a hook or integrates everything. Both sides announce
 * progress through one loading signal, whose count is read before state is checked so that no
 * change is slept through.
 */
#include "Runtime/Serialize/PreloadManager.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PreloadData.h"
#include "Runtime/Threads/WakeSignal.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>

namespace
{
// In bytes: 512 * 1024, passed to Thread::Run as the stack size.
const uint32_t kPreloadThreadStackSize = 524288;
const int kLightmapSettingsClassID = 157;

// Read by the main thread and the loading thread without a lock, hence the rule that it is
// replaced only while nothing loads.
PreloadManagerHooks s_Hooks;
PreloadManager* s_PreloadManager = nullptr;

void PlayerLoadingWait(PreloadManager& manager)
{
    if (s_Hooks.playerLoadingWait != nullptr)
        s_Hooks.playerLoadingWait();
    else
        manager.WaitForLoadingProgress(0.02);
}

void UploadLoadedTextures()
{
    if (s_Hooks.uploadLoadedTextures != nullptr)
        s_Hooks.uploadLoadedTextures();
}
} // namespace

void SetPreloadManagerHooks(const PreloadManagerHooks* hooks)
{
    s_Hooks = hooks != nullptr ? *hooks : PreloadManagerHooks();
}

const PreloadManagerHooks& GetPreloadManagerHooks()
{
    return s_Hooks;
}

// ---------------------------------------------------------------------------
// PreloadLevelOperation

PreloadLevelOperation::PreloadLevelOperation(const std::string& levelPath, const std::string& assetPath,
                                             int levelIndex, int loadMode, bool mustComplete)
    : m_LevelPath(levelPath), m_AssetPath(assetPath), m_LevelIndex(levelIndex), m_LoadMode(loadMode),
      m_MustComplete(mustComplete)
{
}

// Runs on the loading thread. Collects the IDs to preload, picks the level's objects, then reads
// the preload list before the level itself. With an empty level path only the assets are read.
void PreloadLevelOperation::Perform()
{
    PersistentManager& manager = GetPersistentManager();

    if (!m_AssetPath.empty())
    {
        const int id = manager.GetInstanceIDFromPathAndFileID(m_AssetPath, 1);
        // An object already in memory is reused; only a missing one is read from the file.
        Object* object = Object::IDToPointerThreadSafe(id);
        if (object == nullptr)
            object = manager.LoadObjectThreaded(id);
        // The class check guards the cast: if local identifier 1 holds another class, the preload
        // list stays empty.
        if (object != nullptr && Object::DerivesFromClassID(object, PreloadData::kClassID))
            for (const PPtr<Object>& asset : static_cast<PreloadData*>(object)->m_Assets)
                m_PreloadList.push_back(asset.GetInstanceID());
    }

    // The level's objects: never its global managers; of its level managers
    // an additive load keeps only the lightmap settings.
    std::vector<int> selected;
    // Positions in selected rather than path IDs, because the load below returns instance IDs in
    // m_LevelObjects. If selected is {3, 5, 8} and 5 is a manager, position 1 is kept and
    // m_LevelObjects[1] becomes the manager's ID.
    std::vector<size_t> managerPositions;
    if (!m_LevelPath.empty())
    {
        // Held for as long as file is used, not just for the lookup. If the path has no stream,
        // selected stays empty and the load continues with no level objects.
        manager.Lock();
        if (SerializedFile* file = manager.GetStreamOfPath(m_LevelPath))
        {
            std::vector<int32_t> loadable;
            file->ListLoadableObjects(loadable);
            // Ascending path IDs give the same load order whatever order the file lists them in.
            std::sort(loadable.begin(), loadable.end());
            const bool additive = m_LoadMode == kLoadLevelAdditive || m_LoadMode == kLoadLevelAdditiveAlternate;
            for (int32_t pathID : loadable)
            {
                const int classID = file->GetClassID(pathID);
                if (Object::IsDerivedFrom(classID, GlobalGameManager::kClassID))
                    continue;
                if (Object::IsDerivedFrom(classID, LevelGameManager::kClassID))
                {
                    if (additive && classID != kLightmapSettingsClassID)
                        continue;
                    managerPositions.push_back(selected.size());
                }
                selected.push_back(pathID);
            }
        }
        manager.Unlock();
    }

    LoadProgress progress;
    progress.output = &ProgressCell();
    progress.fraction = 0.9f;
    // With 30 level objects and 10 preload entries the total is 40.
    progress.total = float(selected.size() + m_PreloadList.size());

    manager.LoadObjectListThreaded(m_PreloadList.data(), int(m_PreloadList.size()), &progress);

    if (!m_LevelPath.empty())
    {
        if (!m_AssetPath.empty())
        {
            std::vector<int> assetLocalIDs;
            std::vector<int> assetIDs;
            manager.LoadFileObjectsThreaded(m_AssetPath, assetLocalIDs, assetIDs, -1, false, &progress);
        }
        manager.AllowIntegrationAndWait();
        if (manager.LoadFileObjectsThreaded(m_LevelPath, selected, m_LevelObjects, int(selected.size()), true,
                                            &progress) != 0)
            m_LevelObjects.clear();
        // After a failed read m_LevelObjects is empty, so the bounds check leaves m_Managers empty
        // too.
        for (size_t position : managerPositions)
            if (position < m_LevelObjects.size())
                m_Managers.push_back(m_LevelObjects[position]);
        PrintConsole("Level '%s' read on thread %s: %d objects\n", m_LevelPath.c_str(),
                     Thread::GetCurrentThreadName().c_str(), int(m_LevelObjects.size()));
        // The last tenth is left for IntegrateMainThread, which finishes at 1.
        SetProgress(0.9f);
    }
    else
    {
        manager.AllowIntegrationAndWait();
        // Without a level HasIntegrateMainThread is false, so IntegrateMainThread is not run and
        // the operation has to finish here.
        Finish(1.0f);
    }
}

// An installed level hook replaces the default integration entirely, so it receives the IDs that
// Perform collected and must integrate the objects itself.
void PreloadLevelOperation::IntegrateMainThread()
{
    UploadLoadedTextures();
    if (!m_LevelPath.empty())
    {
        PrintConsole("Integrating level '%s' (load mode %d) on the main thread\n", m_LevelPath.c_str(), m_LoadMode);
        PersistentManager& manager = GetPersistentManager();
        switch (m_LoadMode)
        {
            case kLoadLevelReplacing:
                if (s_Hooks.playerLevelWasLoaded != nullptr)
                    s_Hooks.playerLevelWasLoaded(m_LevelIndex, m_LevelPath, m_Managers);
                else
                    manager.IntegrateAllThreadedObjects();
                break;
            case kLoadLevelAdditive:
            case kLoadLevelAdditiveAlternate:
                if (s_Hooks.completeAdditiveLevelLoad != nullptr)
                    s_Hooks.completeAdditiveLevelLoad(m_LevelPath, m_LevelObjects);
                else
                    manager.IntegrateAllThreadedObjects();
                break;
            case kLoadMainData:
                if (s_Hooks.postLoadMainDataLevel != nullptr)
                    s_Hooks.postLoadMainDataLevel(m_Managers);
                else
                    manager.IntegrateAllThreadedObjects();
                break;
            default:
                // Nothing else makes other modes; leave no object unintegrated.
                manager.IntegrateAllThreadedObjects();
                break;
        }
    }
    else
    {
        GetPersistentManager().IntegrateAllThreadedObjects();
    }
    Finish(1.0f);
}

// The loading thread is blocked on the semaphore while this runs, so it performs no load during
// the collection.
void UnloadUnusedAssetsOperation::IntegrateMainThread()
{
    if (s_Hooks.unloadUnusedAssets != nullptr)
        s_Hooks.unloadUnusedAssets();
    else
        GarbageCollectSharedAssets(true);
    Finish(1.0f);
}

// ---------------------------------------------------------------------------
// PreloadManager

PreloadManager::PreloadManager() : m_Current(nullptr), m_AwaitingIntegration(nullptr), m_Domain(nullptr)
{
    m_Thread.SetName("DuzadPreload");
}

PreloadManager::~PreloadManager()
{
    // The thread uses this object's mutexes and lists, so it has to end before they are destroyed.
    Stop();
}

PreloadLevelOperation* PreloadManager::LoadLevelAsync(const std::string& levelPath, const std::string& assetPath,
                                                      int levelIndex, int loadMode, bool mustComplete)
{
    PreloadLevelOperation* operation =
        new PreloadLevelOperation(levelPath, assetPath, levelIndex, loadMode, mustComplete);
    AddToQueue(operation);
    return operation;
}

UnloadUnusedAssetsOperation* PreloadManager::UnloadUnusedAssetsAsync()
{
    UnloadUnusedAssetsOperation* operation = new UnloadUnusedAssetsOperation();
    AddToQueue(operation);
    return operation;
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    {
        MutexLock lock(m_QueueMutex);
        // Taken before the operation becomes visible in the queue, since the loading thread may
        // pick it up as soon as the lock is released. RetireCompleted or Stop gives this reference
        // back.
        operation->Retain();
        m_Queue.push_back(operation);
    }
    GetLoadingSignal().Notify();
}

// A larger budget loads faster but takes more of each frame: normal priority allows 10 ms per
// step. Values without a case, such as 3, get the 4 ms of below normal.
float PreloadManager::IntegrationBudget(int priority)
{
    switch (priority)
    {
        case kLowPriority: return 0.002f;
        case kBelowNormalPriority: return 0.004f;
        case kNormalPriority: return 0.010f;
        case kHighPriority: return 0.050f;
        default: return 0.004f;
    }
}

int32_t PreloadManager::ThreadEntry(void* self)
{
    static_cast<PreloadManager*>(self)->ThreadMain();
    return 0;
}

void PreloadManager::ThreadMain()
{
    // Written by UpdatePreloading before the thread starts. The local copy ensures that attach and
    // detach get the same domain.
    void* domain = m_Domain;
    if (s_Hooks.attachThreadToDomain != nullptr)
        s_Hooks.attachThreadToDomain(domain);

    while (!m_Thread.IsQuitSignaled())
    {
        // Read before the queue is looked at, so an operation queued (or a
        // stop asked for) after the look ends the idle wait at once.
        const uint64_t seen = GetLoadingSignal().Count();
        PreloadManagerOperation* operation = nullptr;
        {
            MutexLock lock(m_QueueMutex);
            if (!m_Queue.empty())
            {
                size_t best = 0;
                // The strict comparison keeps the earliest among equals: priorities {1, 4, 4}
                // select index 1, and the second 4 waits for a later round.
                for (size_t i = 1; i < m_Queue.size(); ++i)
                    if (m_Queue[i]->GetPriority() > m_Queue[best]->GetPriority())
                        best = i;
                operation = m_Queue[best];
                m_Queue.erase(m_Queue.begin() + std::ptrdiff_t(best));
                m_Current = operation;
            }
        }
        if (operation == nullptr)
        {
            if (!m_Thread.IsQuitSignaled())
                GetLoadingSignal().WaitFor(seen, 0.1);
            continue;
        }

        // Stays locked through the semaphore wait below, so nothing reached from
        // IntegrateMainThread may lock it, or both threads would wait for each other.
        m_PerformMutex.Lock();
        operation->Perform();
        if (operation->HasIntegrateMainThread())
        {
            // The main thread integrates the operation and retires it from
            // the current slot itself before it wakes this thread, so the
            // player never sees a finished level as still loading.
            m_AwaitingIntegration.store(operation, std::memory_order_release);
            std::atomic_thread_fence(std::memory_order_seq_cst);
            GetLoadingSignal().Notify();
            m_Semaphore.WaitForSignal();
        }
        else
        {
            FinishCurrent(operation);
        }
        m_PerformMutex.Unlock();
    }

    if (s_Hooks.detachThreadFromDomain != nullptr)
        s_Hooks.detachThreadFromDomain(domain);
    // Set after the detach, because Stop ceases integrating once it sees this flag; nothing after
    // it may need the main thread. The notification ends Stop's wait early.
    m_ThreadMainReturned.store(true, std::memory_order_release);
    GetLoadingSignal().Notify();
}

// An operation queued while the thread is not running waits for this call to start it.
void PreloadManager::UpdatePreloading()
{
    if (!m_Thread.IsRunning())
    {
        bool queued;
        {
            MutexLock lock(m_QueueMutex);
            queued = !m_Queue.empty();
        }
        if (queued)
        {
            m_Domain = s_Hooks.captureScriptingDomain != nullptr ? s_Hooks.captureScriptingDomain() : nullptr;
            // Also selects the integration budget, 4 ms per step until SetThreadPriority changes
            // it.
            m_Thread.SetPriority(kBelowNormalPriority);
            // Cleared before the start; a value left from an earlier run would make Stop give up
            // integrating while the new thread still needs it.
            m_ThreadMainReturned.store(false, std::memory_order_release);
            m_Thread.Run(&PreloadManager::ThreadEntry, this, kPreloadThreadStackSize, -1);
        }
    }

    UploadLoadedTextures();
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->IntegrateThreadedObjects(IntegrationBudget(GetThreadPriority()));

    // The exchange empties the slot, so an operation is integrated once even if this function is
    // entered again during its integration.
    if (PreloadManagerOperation* awaiting = m_AwaitingIntegration.exchange(nullptr, std::memory_order_acq_rel))
    {
        awaiting->IntegrateMainThread();
        // Must come before the semaphore is signalled. A thread woken earlier could already have
        // made the next operation current, and FinishCurrent would then clear that one.
        FinishCurrent(awaiting);
        std::atomic_thread_fence(std::memory_order_seq_cst);
        m_Semaphore.Signal();
    }

    // Comes last so that an operation integrated in this step also has its callback run in this
    // step.
    RetireCompleted();
}

// Called from either thread. The move happens under one lock, so an operation is never both
// current and completed to another holder of the lock.
void PreloadManager::FinishCurrent(PreloadManagerOperation* operation)
{
    {
        MutexLock lock(m_QueueMutex);
        m_Completed.push_back(operation);
        m_Current = nullptr;
    }
    GetLoadingSignal().Notify();
}

void PreloadManager::RetireCompleted()
{
    std::vector<PreloadManagerOperation*> completed;
    {
        MutexLock lock(m_QueueMutex);
        // Swapped out so the callbacks run without the lock: a callback may queue another
        // operation, which takes the same mutex.
        completed.swap(m_Completed);
    }
    for (PreloadManagerOperation* operation : completed)
    {
        operation->InvokeCoroutineCallback();
        // May drop the last reference, so the operation must not be touched afterwards.
        operation->Release();
    }
}

// One operation that must complete makes the whole queue complete: a single such level among three
// queued operations finishes all three in this call.
void PreloadManager::UpdatePreloadingSingleStep()
{
    bool mustComplete = false;
    {
        MutexLock lock(m_QueueMutex);
        for (PreloadManagerOperation* operation : m_Queue)
            mustComplete = mustComplete || operation->MustCompleteNextFrame();
        if (m_Current != nullptr)
            mustComplete = mustComplete || m_Current->MustCompleteNextFrame();
    }
    if (mustComplete)
        CompleteAllOperations();
    else
        UpdatePreloading();
}

// Operations queued by callbacks during a step prolong the loop, because the queue is looked at
// again each time round.
void PreloadManager::CompleteAllOperations()
{
    while (IsLoadingOrQueued())
    {
        // Read before the step, so progress made during the step ends the following wait at once.
        m_SeenProgress = GetLoadingSignal().Count();
        UpdatePreloading();
        // Objects the loading thread has queued but not yet let go of give
        // this step nothing to do either: wait for the loading to move on
        // rather than spin against the loading thread.
        PersistentManager* manager = GetPersistentManagerPtr();
        if (manager == nullptr || !manager->CanIntegrateThreadedObjects())
            PlayerLoadingWait(*this);
    }
}

void PreloadManager::WaitForLoadingProgress(double seconds)
{
    GetLoadingSignal().WaitFor(m_SeenProgress, seconds);
}

bool PreloadManager::IsLoadingOrQueued()
{
    // An operation is current from the moment the loading thread takes it
    // off the queue until it is finished (both under the queue lock).
    MutexLock lock(m_QueueMutex);
    return m_Current != nullptr || !m_Queue.empty();
}

void PreloadManager::Stop()
{
    // Quit is set before the notification, so a thread woken from its idle wait finds it and
    // leaves the loop. An operation already taken is still carried through; no further one is
    // taken from the queue.
    m_Thread.SignalQuit();
    GetLoadingSignal().Notify();
    // The thread may wait for the main thread to integrate its operation, so
    // this thread keeps integrating until the thread's loop has returned.
    while (m_Thread.IsRunning() && !m_ThreadMainReturned.load(std::memory_order_acquire))
    {
        const uint64_t seen = GetLoadingSignal().Count();
        UpdatePreloading();
        if (!m_ThreadMainReturned.load(std::memory_order_acquire))
            GetLoadingSignal().WaitFor(seen, 0.01);
    }
    m_Thread.WaitForExit(false);
    // Runs the callbacks of operations completed after the last step, before the unperformed ones
    // are dropped.
    RetireCompleted();
    std::vector<PreloadManagerOperation*> queued;
    {
        MutexLock lock(m_QueueMutex);
        queued.swap(m_Queue);
        m_Completed.clear();
    }
    for (PreloadManagerOperation* operation : queued)
    {
        // These were never performed, so their callback is cleaned up instead of invoked before
        // the queue's reference goes.
        operation->CleanupCoroutineCallback();
        operation->Release();
    }
    m_Domain = nullptr;
}

// Creation takes no lock, so the first call must not coincide with one from another thread.
PreloadManager& GetPreloadManager()
{
    if (s_PreloadManager == nullptr)
        s_PreloadManager = new PreloadManager();
    return *s_PreloadManager;
}

// Null until GetPreloadManager has been called and again after DestroyPreloadManager; it never
// creates the manager.
PreloadManager* GetPreloadManagerPtr()
{
    return s_PreloadManager;
}

// Keeps the object, so pointers to the manager stay valid until DestroyPreloadManager.
void StopPreloadManager()
{
    if (s_PreloadManager != nullptr)
        s_PreloadManager->Stop();
}

void DestroyPreloadManager()
{
    // The destructor stops the thread first; deleting null does nothing.
    delete s_PreloadManager;
    s_PreloadManager = nullptr;
}
