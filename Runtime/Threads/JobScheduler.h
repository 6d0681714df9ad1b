// A pool of worker threads ("DuzadWorker") that run small jobs in groups, so
// that a caller can wait for a whole group.
//
//   JobScheduler& s = GetJobScheduler();
//   int group = s.BeginGroup(1);
//   for (...) s.SubmitJob(group, Work, &piece[i], nullptr);
//   s.WaitForGroup(group);      // runs the group's backlog on this thread too
//
// Workers take the pending job of the group with the highest priority; among
// equal priorities the group whose oldest pending job was submitted first.
// With no workers (one processor) SubmitJob runs the job before returning.
// A group index out of range is reported ("Invalid job group ID"); SubmitJob
// then still runs the job on the calling thread and returns false.
//
// All group and job state is guarded by one mutex; job functions run outside it.
#pragma once

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Utilities/LinkedList.h"

#include <atomic>
#include <cstdint>

class Thread;

typedef int32_t (*JobFunction)(void* userData);

class JobScheduler
{
public:
    // workerCount may be 0. firstJobNumber lets tests start the job numbering
    // near its wrap-around.
    JobScheduler(int workerCount, int groupCount, int32_t firstJobNumber = 0);
    ~JobScheduler();
    JobScheduler(const JobScheduler&) = delete;
    JobScheduler& operator=(const JobScheduler&) = delete;

    // The index of a free group, now taken with that priority; -1 (reported)
    // when every group is taken.
    int BeginGroup(int priority);
    // Queues function(userData); its result goes to resultSlot when given.
    bool SubmitJob(int group, JobFunction function, void* userData, int32_t* resultSlot);
    // Returns when every job of the group has run; the group is free again.
    void WaitForGroup(int group);

    int GetWorkerCount() const { return m_WorkerCount; }
    int GetGroupCount() const { return m_GroupCount; }

private:
    struct Job;
    struct Group;

    static int32_t WorkerEntry(void* self);
    // Under the mutex: the next job to run, moved to its group's running list.
    Job* FetchJob();
    void ExecuteJob(Job* job);

    Group* m_Groups;
    int m_GroupCount;
    int m_WorkerCount;
    Thread* m_Workers;
    int32_t m_NextJobNumber;
    std::atomic<bool> m_Quit;
    Mutex m_Mutex;
    Semaphore m_Semaphore; // signalled once per submitted job
};

// The process's scheduler: processor count - 1 workers and 4 groups. Created
// during graphics start-up and destroyed at player shutdown, on the main thread.
void CreateJobScheduler();
void DestroyJobScheduler();
JobScheduler& GetJobScheduler();
