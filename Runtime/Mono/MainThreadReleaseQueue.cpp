/*
 * Collects handles with their release functions from several threads and runs the functions later
 * on the thread that drains. Waiting entries sit in a vector and run in order; kept ones sit in a
 * map by handle and leave singly or all together. One mutex guards both containers. A bulk release
 * swaps a container out under it and calls the functions after unlocking.
 */
#include "Runtime/Mono/MainThreadReleaseQueue.h"

void MainThreadReleaseQueue::Push(MainThreadReleaseKind kind, void* handle, MainThreadReleaseFunction release)
{
    if (handle == nullptr || release == nullptr)
        return;
    MutexLock lock(m_Mutex);
    m_Entries.push_back(Entry{kind, handle, release});
}

size_t MainThreadReleaseQueue::Drain()
{
    std::vector<Entry> entries;
    {
        MutexLock lock(m_Mutex);
        entries.swap(m_Entries);
    }
    // Released outside the lock: a release may push again.
    for (const Entry& entry : entries)
        entry.release(entry.handle);
    return entries.size();
}

size_t MainThreadReleaseQueue::GetPendingCount(MainThreadReleaseKind kind)
{
    MutexLock lock(m_Mutex);
    if (kind == kMainThreadReleaseKindCount)
        return m_Entries.size();
    size_t count = 0;
    for (const Entry& entry : m_Entries)
        if (entry.kind == kind)
            ++count;
    return count;
}

void MainThreadReleaseQueue::Keep(MainThreadReleaseKind kind, void* handle, MainThreadReleaseFunction release)
{
    if (handle == nullptr || release == nullptr)
        return;
    MutexLock lock(m_Mutex);
    m_Kept.emplace(handle, Entry{kind, handle, release});
}

bool MainThreadReleaseQueue::Forget(void* handle)
{
    MutexLock lock(m_Mutex);
    // The erase gives 1 to one caller and 0 to the next, so of two threads forgetting the same
    // handle just one gets true and releases it.
    return m_Kept.erase(handle) != 0;
}

size_t MainThreadReleaseQueue::ReleaseKept()
{
    // m_Kept is empty before the first release runs, so a release function that calls Forget on
    // its handle gets false instead of blocking.
    std::unordered_map<void*, Entry> kept;
    {
        MutexLock lock(m_Mutex);
        kept.swap(m_Kept);
    }
    for (const auto& [handle, entry] : kept)
        entry.release(handle);
    return kept.size();
}

size_t MainThreadReleaseQueue::GetKeptCount(MainThreadReleaseKind kind)
{
    MutexLock lock(m_Mutex);
    if (kind == kMainThreadReleaseKindCount)
        return m_Kept.size();
    size_t count = 0;
    for (const auto& [handle, entry] : m_Kept)
        if (entry.kind == kind)
            ++count;
    return count;
}

MainThreadReleaseQueue& GetMainThreadReleaseQueue()
{
    // Never destroyed: finalisers may still push while the process exits.
    static MainThreadReleaseQueue* queue = new MainThreadReleaseQueue();
    return *queue;
}

void DrainMainThreadReleaseQueue()
{
    GetMainThreadReleaseQueue().Drain();
}
