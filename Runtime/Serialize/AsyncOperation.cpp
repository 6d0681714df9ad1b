/*
 * Keeps an operation alive by a mutex-guarded count, holds one coroutine callback, and publishes
 * completion to other threads. A callback is set, then invoked, cleaned up or merely cleared. The
 * callback fields take no lock, so they rely on staying on one thread.
 */
#include "Runtime/Serialize/AsyncOperation.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/PPtr.h"

AsyncOperation::AsyncOperation()
    : m_ReferenceCount(0),
      m_CoroutineResume(nullptr),
      m_CoroutineCleanup(nullptr),
      m_CoroutineUserData(nullptr),
      m_BehaviourInstanceID(0),
      m_AssetBundleInstanceID(0)
{
    Retain();
}

AsyncOperation::~AsyncOperation() = default;

void AsyncOperation::Retain()
{
    MutexLock lock(m_CountMutex);
    ++m_ReferenceCount;
}

void AsyncOperation::Release()
{
    bool last;
    {
        MutexLock lock(m_CountMutex);
        // Decided under the lock: when two threads release at count 2, one reads 2 and the other
        // reads 1, so exactly one deletes.
        last = m_ReferenceCount == 1;
        --m_ReferenceCount;
    }
    // The mutex lives inside the operation, so it is released before delete.
    if (last)
        delete this;
}

int AsyncOperation::GetReferenceCount()
{
    MutexLock lock(m_CountMutex);
    return m_ReferenceCount;
}

void AsyncOperation::SetCoroutineCallback(CoroutineResumeFunction resume, Object* behaviour, void* userData,
                                          CoroutineCleanupFunction cleanup)
{
    m_CoroutineResume = resume;
    // The ID is kept instead of the pointer because the behaviour may be destroyed while the
    // coroutine waits.
    m_BehaviourInstanceID = behaviour != nullptr ? behaviour->GetInstanceID() : 0;
    m_CoroutineUserData = userData;
    m_CoroutineCleanup = cleanup;
}

void AsyncOperation::InvokeCoroutineCallback()
{
    if (m_CoroutineResume == nullptr)
        return;
    // Taken first: the resumed coroutine may wait on another operation, or
    // yield this one again.
    CoroutineResumeFunction resume = m_CoroutineResume;
    CoroutineCleanupFunction cleanup = m_CoroutineCleanup;
    void* userData = m_CoroutineUserData;
    m_CoroutineResume = nullptr;
    m_CoroutineCleanup = nullptr;
    m_CoroutineUserData = nullptr;
    Object* behaviour = ResolveInstanceID(m_BehaviourInstanceID);
    if (behaviour != nullptr)
        resume(behaviour, userData);
    // Runs even when the behaviour is gone, so the user data is still released. Only locals are
    // used from the resume call on.
    if (cleanup != nullptr)
        cleanup(userData);
}

void AsyncOperation::CleanupCoroutineCallback()
{
    if (m_CoroutineResume == nullptr)
        return;
    CoroutineCleanupFunction cleanup = m_CoroutineCleanup;
    void* userData = m_CoroutineUserData;
    // Cleared before the cleanup runs, so a second call returns early and the user data is not
    // released twice.
    ClearCoroutineCallback();
    if (cleanup != nullptr)
        cleanup(userData);
}

void AsyncOperation::ClearCoroutineCallback()
{
    m_CoroutineResume = nullptr;
    m_CoroutineCleanup = nullptr;
    m_CoroutineUserData = nullptr;
    m_BehaviourInstanceID = 0;
}

void PreloadManagerOperation::Finish(float progress)
{
    // Relaxed is enough here: a reader that first sees done as true then also sees this final
    // progress.
    m_Progress.store(progress, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    m_Done.store(true, std::memory_order_release);
}
