// The handle of work that finishes later (a level load, the unloading of
// unused assets, a request for the user's authorization). Both the creator
// (or the script's managed wrapper) and the service doing the work hold
// references; whichever releases last deletes it. It is the one native type
// behind the managed DovedArizez.AsyncOperation, whose first field points at
// it, and the one a coroutine waits on when it yields such an object.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Threads/Mutex.h"

class Object;

class AsyncOperation
{
public:
    typedef void (*CoroutineResumeFunction)(Object* behaviour, void* userData);
    typedef void (*CoroutineCleanupFunction)(void* userData);

    // Starts with one reference, held by the creator.
    AsyncOperation();
    virtual ~AsyncOperation();
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    virtual bool IsDone() = 0;
    virtual float GetProgress() = 0;
    virtual int GetPriority() { return 0; }
    // The instance ID of the asset bundle an asset-bundle creation request
    // loaded; 0 for every other operation and before the bundle is there.
    // The operation that loads a bundle stores it once the bundle exists
    // (from any thread); the managed request's assetBundle reads it.
    int GetAssetBundleInstanceID() const { return m_AssetBundleInstanceID.load(std::memory_order_acquire); }
    void SetAssetBundleInstanceID(int instanceID)
    {
        m_AssetBundleInstanceID.store(instanceID, std::memory_order_release);
    }
    virtual void SetPriority(int /*priority*/) {}

    // Safe from any thread.
    void Retain();
    // Deletes the operation when this was the last reference.
    void Release();
    int GetReferenceCount();

    // A coroutine waits for this operation: resume runs with the behaviour
    // (looked up again by instance ID when the operation completes) and the
    // user data; cleanup frees the user data. Main thread only.
    void SetCoroutineCallback(CoroutineResumeFunction resume, Object* behaviour, void* userData,
                              CoroutineCleanupFunction cleanup);
    // Resumes the coroutine when its behaviour still lives, then cleans up.
    void InvokeCoroutineCallback();
    // Cleans up without resuming (the operation will never complete).
    void CleanupCoroutineCallback();
    // Forgets the callback without running either function: the waiting
    // coroutine ended on its own and has already dropped what the cleanup
    // would have released.
    void ClearCoroutineCallback();
    bool HasCoroutineCallback() const { return m_CoroutineResume != nullptr; }

private:
    Mutex m_CountMutex;
    int32_t m_ReferenceCount;
    CoroutineResumeFunction m_CoroutineResume;
    CoroutineCleanupFunction m_CoroutineCleanup;
    void* m_CoroutineUserData;
    int32_t m_BehaviourInstanceID;
    std::atomic<int32_t> m_AssetBundleInstanceID;
};

// The base of the operations the preload manager runs: Perform on the loading
// thread, then (when HasIntegrateMainThread) IntegrateMainThread on the main
// thread. Progress and done are written by one thread and read by others; the
// final progress is stored before done, with a full barrier between them.
class PreloadManagerOperation : public AsyncOperation
{
public:
    PreloadManagerOperation() : m_Priority(0), m_Done(false), m_Progress(0.0f) {}

    bool IsDone() override { return m_Done.load(std::memory_order_acquire); }
    float GetProgress() override { return m_Progress.load(std::memory_order_acquire); }
    int GetPriority() override { return m_Priority.load(std::memory_order_relaxed); }
    void SetPriority(int priority) override { m_Priority.store(priority, std::memory_order_relaxed); }

    virtual void Perform() = 0;
    virtual void IntegrateMainThread() {}
    virtual bool HasIntegrateMainThread() { return false; }
    virtual bool MustCompleteNextFrame() { return false; }

    void SetProgress(float progress) { m_Progress.store(progress, std::memory_order_release); }
    // Stores the final progress, then marks the operation done.
    void Finish(float progress);
    // The progress cell that load-progress counting writes into.
    std::atomic<float>& ProgressCell() { return m_Progress; }

private:
    std::atomic<int> m_Priority;
    std::atomic<bool> m_Done;
    std::atomic<float> m_Progress;
};
