// The engine's loading thread "DuzadPreload" and the queue of operations it
// runs: asynchronous level loads and the unloading of unused assets.
//
// The loading thread takes the queued operation of highest priority (the
// earliest among equals) and performs it, reading objects through the
// persistent manager. An operation that must finish on the main thread is
// published in the awaiting slot, and the loading thread blocks on the
// semaphore until the main thread has run its IntegrateMainThread. Finished
// operations are retired on the main thread: the waiting coroutine resumed,
// the queue's reference released.
//
// A level load writes two console lines: "Level '<path>' read on thread
// <name>: <n> objects" from the loading thread once its objects are read, and
// "Integrating level '<path>' (load mode <m>) on the main thread" when the
// main thread takes them over.
//
// Locks: the queue mutex guards the queue, the completed list and the
// current operation; the perform mutex is held by the loading thread for the
// whole of an operation, which is how the main thread sees it is busy.
#pragma once

#include "Runtime/Serialize/AsyncOperation.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

#include <atomic>
#include <string>
#include <vector>

// What the loading path calls in subsystems outside serialization. The
// player (and the graphics and scripting layers) install theirs; a null
// member does the default named beside it.
struct PreloadManagerHooks
{
    // Uploads textures whose data the loading thread finished. Default: none.
    void (*uploadLoadedTextures)() = nullptr;
    // Level call-outs of IntegrateMainThread, by load mode. Each must
    // integrate the loaded objects; the default integrates them all
    // (PersistentManager::IntegrateAllThreadedObjects) and nothing else.
    void (*playerLevelWasLoaded)(int levelIndex, const std::string& levelPath, const std::vector<int>& managers) =
        nullptr;
    void (*completeAdditiveLevelLoad)(const std::string& levelPath, const std::vector<int>& objects) = nullptr;
    void (*postLoadMainDataLevel)(const std::vector<int>& managers) = nullptr;
    // The managed runtime: the calling (main) thread's domain, and attaching
    // the loading thread to it and detaching it. Default: no runtime.
    void* (*captureScriptingDomain)() = nullptr;
    void (*attachThreadToDomain)(void* domain) = nullptr;
    void (*detachThreadFromDomain)(void* domain) = nullptr;
    // The wait of CompleteAllOperations between steps. Default:
    // WaitForLoadingProgress(0.02).
    void (*playerLoadingWait)() = nullptr;
    // The collection of unused assets. Default: GarbageCollectSharedAssets.
    void (*unloadUnusedAssets)() = nullptr;
};
// Copied; null restores the defaults. Main thread, while nothing loads.
void SetPreloadManagerHooks(const PreloadManagerHooks* hooks);
// The hooks in place, so that one installer can change its members only.
const PreloadManagerHooks& GetPreloadManagerHooks();

enum LevelLoadMode
{
    kLoadLevelReplacing = 0,
    kLoadLevelAdditive = 1,
    kLoadMainData = 2,
    kLoadLevelAdditiveAlternate = 5, // handled as an additive load
};

class PreloadLevelOperation : public PreloadManagerOperation
{
public:
    PreloadLevelOperation(const std::string& levelPath, const std::string& assetPath, int levelIndex, int loadMode,
                          bool mustComplete);

    void Perform() override;
    void IntegrateMainThread() override;
    bool HasIntegrateMainThread() override { return !m_LevelPath.empty(); }
    bool MustCompleteNextFrame() override { return m_MustComplete; }

    const std::vector<int>& GetPreloadList() const { return m_PreloadList; }
    const std::vector<int>& GetLevelObjects() const { return m_LevelObjects; }
    const std::vector<int>& GetManagers() const { return m_Managers; }

private:
    std::string m_LevelPath;
    std::string m_AssetPath;
    int m_LevelIndex;
    int m_LoadMode;
    bool m_MustComplete;
    std::vector<int> m_PreloadList;
    std::vector<int> m_LevelObjects;
    std::vector<int> m_Managers;
};

class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    void Perform() override {}
    void IntegrateMainThread() override;
    bool HasIntegrateMainThread() override { return true; }
};

class PreloadManager
{
public:
    PreloadManager();
    ~PreloadManager();
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    // Queued; the caller holds the creator's reference.
    PreloadLevelOperation* LoadLevelAsync(const std::string& levelPath, const std::string& assetPath, int levelIndex,
                                          int loadMode, bool mustComplete);
    UnloadUnusedAssetsOperation* UnloadUnusedAssetsAsync();
    // Takes a reference of its own.
    void AddToQueue(PreloadManagerOperation* operation);

    // Main thread: one step (start the thread, integrate within the budget,
    // hand over the awaiting operation, retire the completed).
    void UpdatePreloading();
    // Main thread, once per frame.
    void UpdatePreloadingSingleStep();
    void CompleteAllOperations();
    // The wait between CompleteAllOperations' steps: ends when the loading
    // thread or the integration queue moves on since the step began, or after
    // the given seconds at the latest. Main thread.
    void WaitForLoadingProgress(double seconds);
    bool IsLoadingOrQueued();

    // The background-loading priority: 0 low, 1 below normal, 2 normal, 4 high.
    void SetThreadPriority(int priority) { m_Thread.SetPriority(priority); }
    int GetThreadPriority() const { return m_Thread.GetPriority(); }
    // Seconds of integration per step for a priority.
    static float IntegrationBudget(int priority);

    // Stops the thread; operations still queued are cleaned up, never resumed.
    void Stop();
    bool IsThreadRunning() const { return m_Thread.IsRunning(); }

private:
    static int32_t ThreadEntry(void* self);
    void ThreadMain();
    void RetireCompleted();
    // Moves the current operation to the completed list (queue lock taken).
    void FinishCurrent(PreloadManagerOperation* operation);

    Thread m_Thread;
    Semaphore m_Semaphore;
    Mutex m_QueueMutex;
    Mutex m_PerformMutex;
    std::vector<PreloadManagerOperation*> m_Queue;
    std::vector<PreloadManagerOperation*> m_Completed;
    PreloadManagerOperation* m_Current;
    std::atomic<PreloadManagerOperation*> m_AwaitingIntegration;
    // Set by the loading thread as its loop returns.
    std::atomic<bool> m_ThreadMainReturned{false};
    // The loading signal's count at the start of CompleteAllOperations' step.
    uint64_t m_SeenProgress = 0;
    void* m_Domain;
};

// The global manager, made on first use.
PreloadManager& GetPreloadManager();
PreloadManager* GetPreloadManagerPtr();
void StopPreloadManager();
void DestroyPreloadManager();
