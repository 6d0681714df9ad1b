/*
 * Runs submitted jobs on worker threads, in groups that a caller can wait for. BeginGroup claims a
 * group, SubmitJob queues into it, and WaitForGroup helps with the backlog, waits for the rest and
 * gives the group back. A job moves from its group's pending list to the running list and is
 * deleted after it ran; m_Mutex guards these lists and the job numbers. Without workers, SubmitJob
 * runs the job itself.
 */
#include "Runtime/Threads/JobScheduler.h"

#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformSystem.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Log.h"

#include <new>

struct JobScheduler::Job
{
    // The one node links the job into either pending or running, so adding it to the second list
    // takes it out of the first.
    ListNode<Job> node;
    JobFunction function;
    void* userData;
    int32_t* resultSlot;
    int group;
    int32_t number;

    Job() : node(this) {}
};

struct JobScheduler::Group
{
    bool free = true;
    int16_t priority = 0;
    List<Job> pending; // oldest first
    List<Job> running;
    Semaphore finished; // signalled once per finished job
};

namespace
{
JobScheduler* s_Scheduler = nullptr;
const int kJobGroupCount = 4;
} // namespace

JobScheduler::JobScheduler(int workerCount, int groupCount, int32_t firstJobNumber)
    : m_Groups(new Group[groupCount]), m_GroupCount(groupCount), m_WorkerCount(workerCount < 0 ? 0 : workerCount),
      m_Workers(nullptr), m_NextJobNumber(firstJobNumber), m_Quit(false)
{
    if (m_WorkerCount > 0)
    {
        m_Workers = new Thread[m_WorkerCount];
        for (int i = 0; i < m_WorkerCount; ++i)
        {
            m_Workers[i].SetName("DuzadWorker");
            m_Workers[i].Run(WorkerEntry, this, 0, -1);
        }
    }
}

JobScheduler::~JobScheduler()
{
    if (m_WorkerCount > 0)
    {
        // The flag is set before the signals, so a worker woken by one sees it and leaves. One
        // signal per worker is enough, as each takes at most one before it tests the flag again.
        m_Quit.store(true, std::memory_order_seq_cst);
        for (int i = 0; i < m_WorkerCount; ++i)
            m_Semaphore.Signal();
        for (int i = 0; i < m_WorkerCount; ++i)
            m_Workers[i].WaitForExit(true);
        delete[] m_Workers;
    }
    // Jobs still queued in a group nobody waited for are dropped with it.
    for (int i = 0; i < m_GroupCount; ++i)
    {
        while (!m_Groups[i].pending.empty())
            delete m_Groups[i].pending.front()->GetData();
    }
    delete[] m_Groups;
}

int32_t JobScheduler::WorkerEntry(void* self)
{
    JobScheduler* scheduler = static_cast<JobScheduler*>(self);
    while (!scheduler->m_Quit.load(std::memory_order_acquire))
    {
        scheduler->m_Mutex.Lock();
        // May be null after a wake-up, because WaitForGroup takes jobs without using up their
        // signals.
        Job* job = scheduler->FetchJob();
        scheduler->m_Mutex.Unlock();
        if (job != nullptr)
            scheduler->ExecuteJob(job);
        scheduler->m_Semaphore.WaitForSignal();
    }
    return 0;
}

// The caller must hold m_Mutex. Picks the group with the highest priority and, among equals, the
// one whose front job is oldest.
JobScheduler::Job* JobScheduler::FetchJob()
{
    Group* best = nullptr;
    int32_t bestNumber = 0;
    for (int i = 0; i < m_GroupCount; ++i)
    {
        Group& group = m_Groups[i];
        if (group.pending.empty())
            continue;
        // With bestNumber 2147483647 and oldest -2147483648 the difference is 1, so the wrapped
        // number counts as newer.
        const int32_t oldest = group.pending.front()->GetData()->number;
        // Job numbers may wrap, so "older" is a negative signed difference.
        if (best == nullptr || group.priority > best->priority ||
            (group.priority == best->priority && int32_t(uint32_t(oldest) - uint32_t(bestNumber)) < 0))
        {
            best = &group;
            bestNumber = oldest;
        }
    }
    if (best == nullptr)
        return nullptr;
    Job* job = best->pending.front()->GetData();
    best->running.PushBack(&job->node);
    return job;
}

void JobScheduler::ExecuteJob(Job* job)
{
    // Runs without the mutex, so jobs can overlap. The result is stored before the job leaves the
    // running list, so it is there when WaitForGroup returns.
    const int32_t result = job->function(job->userData);
    if (job->resultSlot != nullptr)
    {
        std::atomic_thread_fence(std::memory_order_seq_cst);
        *job->resultSlot = result;
    }
    MutexLock lock(m_Mutex);
    job->node.RemoveFromList();
    m_Groups[job->group].finished.Signal();
    delete job;
}

int JobScheduler::BeginGroup(int priority)
{
    MutexLock lock(m_Mutex);
    for (int i = 0; i < m_GroupCount; ++i)
    {
        if (m_Groups[i].free)
        {
            m_Groups[i].free = false;
            m_Groups[i].priority = int16_t(priority);
            return i;
        }
    }
    ErrorString("JobScheduler: too many job groups");
    return -1;
}

bool JobScheduler::SubmitJob(int group, JobFunction function, void* userData, int32_t* resultSlot)
{
    if (m_WorkerCount == 0 || group < 0 || group >= m_GroupCount)
    {
        if (m_WorkerCount != 0)
            ErrorString("Invalid job group ID");
        // The work is done even for a bad group, so callers never lose it.
        const int32_t result = function(userData);
        if (resultSlot != nullptr)
            *resultSlot = result;
        return m_WorkerCount == 0;
    }

    // A failed allocation returns false with the job neither run nor queued.
    Job* job = new (std::nothrow) Job;
    if (job == nullptr)
        return false;
    {
        // Numbering and queueing under one lock keep each pending list in number order, which is
        // why FetchJob looks only at the front.
        MutexLock lock(m_Mutex);
        job->function = function;
        job->userData = userData;
        job->resultSlot = resultSlot;
        job->group = group;
        job->number = m_NextJobNumber;
        m_NextJobNumber = int32_t(uint32_t(m_NextJobNumber) + 1u);
        m_Groups[group].pending.PushBack(&job->node);
    }
    m_Semaphore.Signal();
    return true;
}

void JobScheduler::WaitForGroup(int group)
{
    if (group < 0 || group >= m_GroupCount)
    {
        ErrorString("Invalid job group ID");
        return;
    }
    Group& g = m_Groups[group];
    m_Mutex.Lock();
    if (m_WorkerCount > 0)
    {
        // Work through the group's own backlog instead of sleeping.
        while (!g.pending.empty())
        {
            Job* job = g.pending.front()->GetData();
            g.running.PushBack(&job->node);
            m_Mutex.Unlock();
            ExecuteJob(job);
            m_Mutex.Lock();
        }
        while (!g.running.empty())
        {
            m_Mutex.Unlock();
            // Jobs run by the waiting thread signal too, so a leftover signal can end this wait
            // early; the loop therefore tests the list again.
            g.finished.WaitForSignal();
            m_Mutex.Lock();
        }
    }
    g.free = true;
    m_Mutex.Unlock();
}

void CreateJobScheduler()
{
    // One processor gives 0 workers, so jobs run inside SubmitJob; four give 3.
    if (s_Scheduler == nullptr)
        s_Scheduler = new JobScheduler(GetProcessorCount() - 1, kJobGroupCount);
}

void DestroyJobScheduler()
{
    delete s_Scheduler;
    s_Scheduler = nullptr;
}

JobScheduler& GetJobScheduler()
{
    // Valid only between CreateJobScheduler and DestroyJobScheduler.
    return *s_Scheduler;
}
