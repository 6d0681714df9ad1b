/*
 * Checks how software rasteriser threads are spread over processors, first as a plan and then on a
 * running process. The first test gives PlanRasteriserThreads a made-up thread list and compares
 * the plan as text. The second narrows its own thread to two processors, presents a frame through
 * a headless backend and reads from /proc where each rasteriser thread may run. It puts the
 * affinity back before its final checks, and skips where there is one processor or no such thread.
 */
#include "Classes/RasteriserThreads.h"
#include "Classes/GLView.h"
#include "Classes/WindowBackends.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// Writes a plan as "id:processor" pairs in plan order, so {11, 2}, {12, 3} reads "11:2 12:3". An
// empty plan gives an empty string.
std::string Describe(const std::vector<ThreadPlacement>& plan)
{
    std::string text;
    for (const ThreadPlacement& placement : plan)
        text += (text.empty() ? "" : " ") + std::to_string(placement.id) + ":" + std::to_string(placement.processor);
    return text;
}

TEST(RasteriserThreads, EachRasteriserThreadTakesTheProcessorOfItsNumber)
{
    // Only "llvmpipe-" followed by nothing but digits counts, so 15, 16 and 17 must be left out of
    // each plan. Number 10 shows that the whole number is read: over three processors 10 % 3 is 1,
    // which gives processor 4 in the second case.
    const std::vector<NamedThread> threads = {{10, "arcade"},       {11, "llvmpipe-0"}, {12, "llvmpipe-1"},
                                              {13, "DuzadWorker"},  {14, "llvmpipe-2"}, {15, "llvmpipe-"},
                                              {16, "llvmpipe-1x"},  {17, "xllvmpipe-0"}, {18, "llvmpipe-10"}};
    struct Case
    {
        std::vector<int> processors;
        const char* plan;
    } cases[] = {
        {{2, 3}, "11:2 12:3 14:2 18:2"},
        {{0, 4, 9}, "11:0 12:4 14:9 18:4"},
        {{5}, ""},
        {{}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(PlanRasteriserThreads(threads, c.processors)), c.plan) << c.processors.size();
}

// The threads of this process and the processors each may run on.
std::map<int, std::pair<std::string, std::string>> Threads()
{
    std::map<int, std::pair<std::string, std::string>> threads;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return threads;
    while (const dirent* entry = readdir(tasks))
    {
        // The entries "." and ".." turn into 0 and are skipped.
        const int id = std::atoi(entry->d_name);
        if (id <= 0)
            continue;
        const std::string folder = std::string("/proc/self/task/") + entry->d_name;
        std::string name, line, allowed;
        std::ifstream comm(folder + "/comm");
        // A thread may end between the listing and this read. The reads then fail and its strings
        // stay empty, which matches no rasteriser name.
        std::getline(comm, name);
        std::ifstream status(folder + "/status");
        while (std::getline(status, line))
            if (line.compare(0, 19, "Cpus_allowed_list:\t") == 0)
                allowed = line.substr(19);
        threads[id] = {name, allowed};
    }
    closedir(tasks);
    return threads;
}

// A headless context made on two processors: once it has presented a
// frame, the software rasteriser's threads (started with the first context
// of the process, whichever processors it had) each run on one of the two,
// thread n on processor n modulo 2.
TEST(RasteriserThreads, AHeadlessContextsRasteriserThreadsTakeAProcessorEach)
{
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof(before), &before), 0);
    std::vector<int> two;
    for (int cpu = 0; cpu < CPU_SETSIZE && two.size() < 2; ++cpu)
        if (CPU_ISSET(cpu, &before))
            two.push_back(cpu);
    if (two.size() < 2)
        GTEST_SKIP() << "one processor only";
    cpu_set_t pair;
    CPU_ZERO(&pair);
    CPU_SET(two[0], &pair);
    CPU_SET(two[1], &pair);
    // Applies to the calling thread; threads it starts later inherit the two processors.
    ASSERT_EQ(sched_setaffinity(0, sizeof(pair), &pair), 0);

    std::unique_ptr<WindowBackend> backend = CreateHeadlessWindowBackend();
    void* context = backend != nullptr ? backend->CreateContext(2) : nullptr;
    if (context != nullptr && backend->MakeCurrent(context))
        backend->Drawable()->PresentRenderbuffer(GLLayer());
    std::set<std::string> processors;
    int rasterisers = 0;
    for (const auto& thread : Threads())
    {
        const std::string& name = thread.second.first;
        if (name.size() <= 9 || name.compare(0, 9, "llvmpipe-") != 0 ||
            name.find_first_not_of("0123456789", 9) != std::string::npos)
            continue;
        ++rasterisers;
        processors.insert(thread.second.second);
        // A thread bound to one processor lists just that number, so a range such as "0-1" fails
        // here.
        EXPECT_EQ(thread.second.second, std::to_string(two[size_t(std::atoi(name.c_str() + 9)) % 2])) << name;
    }
    backend.reset();
    // Restored before the ASSERT and the skip below, as either would leave the function early.
    sched_setaffinity(0, sizeof(before), &before);
    ASSERT_NE(context, nullptr);
    if (rasterisers == 0)
        GTEST_SKIP() << "the GL driver has no rasteriser threads";
    // One rasteriser thread can cover one processor; two or more must cover both.
    EXPECT_EQ(processors.size(), std::min<size_t>(size_t(rasterisers), 2));
}
} // namespace
