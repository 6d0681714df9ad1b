#include "tests/support/engine/ConsoleCapture.h"

#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformSystem.h"

#include <gtest/gtest.h>

#include <climits>
#include <dirent.h>
#include <mutex>
#include <sched.h>
#include <string>
#include <thread>
#include <vector>

namespace
{
int32_t Square(void* data)
{
    const int32_t n = *static_cast<int32_t*>(data);
    return n * n;
}

// Records the order in which jobs ran.
struct OrderLog
{
    std::mutex lock;
    std::vector<int> order;
    Semaphore done;
};

struct OrderedJob
{
    OrderLog* log;
    int id;
};

int32_t RecordOrder(void* data)
{
    OrderedJob* job = static_cast<OrderedJob*>(data);
    {
        std::lock_guard<std::mutex> guard(job->log->lock);
        job->log->order.push_back(job->id);
    }
    job->log->done.Signal();
    return job->id;
}

int32_t WaitForGate(void* data)
{
    static_cast<Semaphore*>(data)->WaitForSignal();
    return 0;
}
} // namespace

TEST(JobScheduler, GroupResultsAreStoredWhenWaitReturns)
{
    JobScheduler scheduler(2, 4);
    int32_t inputs[10];
    int32_t results[10];
    for (int round = 0; round < 3; ++round)
    {
        const int group = scheduler.BeginGroup(1);
        ASSERT_GE(group, 0);
        for (int i = 0; i < 10; ++i)
        {
            inputs[i] = i + round;
            results[i] = -1;
            ASSERT_TRUE(scheduler.SubmitJob(group, Square, &inputs[i], &results[i]));
        }
        scheduler.WaitForGroup(group);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(results[i], (i + round) * (i + round)) << "round " << round << " job " << i;
    }
}

TEST(JobScheduler, WithoutWorkersJobsRunBeforeSubmitReturns)
{
    ConsoleCapture console;
    JobScheduler scheduler(0, 4);
    const int group = scheduler.BeginGroup(1);
    int32_t input = 9;
    int32_t result = 0;
    EXPECT_TRUE(scheduler.SubmitJob(group, Square, &input, &result));
    EXPECT_EQ(result, 81);
    result = 0;
    EXPECT_TRUE(scheduler.SubmitJob(-1, Square, &input, &result)) << "any group index is accepted";
    EXPECT_EQ(result, 81);
    scheduler.WaitForGroup(group);
    EXPECT_EQ(console.Text(), "");
    EXPECT_EQ(scheduler.BeginGroup(1), group) << "waiting freed the group";
}

TEST(JobScheduler, FifthGroupAndInvalidIndicesAreReported)
{
    ConsoleCapture console;
    JobScheduler scheduler(1, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(scheduler.BeginGroup(1), i);
    EXPECT_EQ(scheduler.BeginGroup(1), -1);
    EXPECT_EQ(console.Count("JobScheduler: too many job groups"), 1);

    const int badGroups[] = {-1, 4, 1000};
    for (int bad : badGroups)
    {
        console.Clear();
        int32_t input = 3;
        int32_t result = 0;
        EXPECT_FALSE(scheduler.SubmitJob(bad, Square, &input, &result)) << "group " << bad;
        EXPECT_EQ(result, 9) << "the job still runs for group " << bad;
        scheduler.WaitForGroup(bad);
        EXPECT_EQ(console.Count("Invalid job group ID"), 2) << "group " << bad;
    }

    scheduler.WaitForGroup(2);
    EXPECT_EQ(scheduler.BeginGroup(1), 2);
    for (int i = 0; i < 4; ++i)
        scheduler.WaitForGroup(i);
}

// One worker, blocked by a gate job while the queue fills, then released: it
// must take jobs by group priority, then by the oldest pending job number.
class JobOrderTest : public ::testing::TestWithParam<int32_t>
{
};

TEST_P(JobOrderTest, FetchesByPriorityThenOldestJob)
{
    JobScheduler scheduler(1, 4, GetParam());
    Semaphore gate;
    OrderLog log;

    const int gateGroup = scheduler.BeginGroup(9);
    ASSERT_TRUE(scheduler.SubmitJob(gateGroup, WaitForGate, &gate, nullptr));
    // The gate group has the highest priority, so the worker takes the gate
    // job first however the submissions below interleave with it.

    const int a = scheduler.BeginGroup(1);
    const int b = scheduler.BeginGroup(1);
    const int high = scheduler.BeginGroup(5);
    // Submitted in this order: a:10, b:20, b:21, high:30, a:11.
    OrderedJob jobs[] = {{&log, 10}, {&log, 20}, {&log, 21}, {&log, 30}, {&log, 11}};
    const int groups[] = {a, b, b, high, a};
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(scheduler.SubmitJob(groups[i], RecordOrder, &jobs[i], nullptr));

    gate.Signal();
    for (int i = 0; i < 5; ++i)
        log.done.WaitForSignal();

    const std::vector<int> expected = {30, 10, 20, 21, 11};
    EXPECT_EQ(log.order, expected) << "first job number " << GetParam();
    scheduler.WaitForGroup(gateGroup);
    scheduler.WaitForGroup(a);
    scheduler.WaitForGroup(b);
    scheduler.WaitForGroup(high);
}

// The second value makes the numbering wrap from INT_MAX to INT_MIN mid-queue.
INSTANTIATE_TEST_SUITE_P(Numbering, JobOrderTest, ::testing::Values(0, INT_MAX - 1));

TEST(JobScheduler, ProcessSchedulerHasOneWorkerFewerThanProcessors)
{
    CreateJobScheduler();
    JobScheduler& scheduler = GetJobScheduler();
    EXPECT_EQ(scheduler.GetWorkerCount(), GetProcessorCount() - 1);
    EXPECT_EQ(scheduler.GetGroupCount(), 4);
    const int group = scheduler.BeginGroup(1);
    int32_t input = 5;
    int32_t result = 0;
    scheduler.SubmitJob(group, Square, &input, &result);
    scheduler.WaitForGroup(group);
    EXPECT_EQ(result, 25);
    DestroyJobScheduler();
}

namespace
{
// The threads of this process, read from /proc.
int CountThreads()
{
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return -1;
    while (dirent* entry = readdir(tasks))
        if (entry->d_name[0] != '.')
            ++count;
    closedir(tasks);
    return count;
}
} // namespace

// A process confined to two processors starts one worker, however many the
// machine has: the scheduler is made on a thread whose affinity mask holds
// two processors (the workers inherit the mask), and /proc shows the threads
// it really started (the workers exist once the scheduler is made; they name
// themselves later).
TEST(JobScheduler, ProcessSchedulerFollowsTheAffinityMask)
{
    cpu_set_t mask;
    ASSERT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
    if (CPU_COUNT(&mask) < 2)
        GTEST_SKIP() << "needs two processors to confine the scheduler to";
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0, taken = 0; taken < 2; ++cpu)
        if (CPU_ISSET(cpu, &mask))
        {
            CPU_SET(cpu, &two);
            ++taken;
        }
    // A thread started and joined first: a sanitizer starts a thread of its
    // own with the process's second thread, which must not count here.
    std::thread([] {}).join();
    const int before = CountThreads();
    ASSERT_GE(before, 0);

    int processors = 0, workers = 0, threads = 0, result = 0;
    std::thread([&] {
        if (sched_setaffinity(0, sizeof two, &two) != 0)
            return;
        processors = GetProcessorCount();
        CreateJobScheduler();
        JobScheduler& scheduler = GetJobScheduler();
        workers = scheduler.GetWorkerCount();
        threads = CountThreads() - 1; // less the confined thread itself
        const int group = scheduler.BeginGroup(1);
        int32_t input = 7;
        int32_t square = 0;
        scheduler.SubmitJob(group, Square, &input, &square);
        scheduler.WaitForGroup(group);
        result = square;
        DestroyJobScheduler();
    }).join();
    EXPECT_EQ(processors, 2);
    EXPECT_EQ(workers, 1);
    EXPECT_EQ(threads - before, 1);
    EXPECT_EQ(result, 49);
    EXPECT_EQ(CountThreads(), before);
}
