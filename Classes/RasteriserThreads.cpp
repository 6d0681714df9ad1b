/*
 * Reads the names of this process's threads from /proc, picks those named llvmpipe-<n> and pins
 * each to one processor. PlanRasteriserThreads works on the two lists it is given and touches no
 * system state; SpreadRasteriserThreads feeds it the live lists and applies the plan with
 * sched_setaffinity.
 */
#include "Classes/RasteriserThreads.h"

#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformSystem.h"

#include <cstdlib>
#include <fstream>

#include <dirent.h>
#include <sched.h>

namespace
{
const char kRasteriserPrefix[] = "llvmpipe-";

// The n of "llvmpipe-<n>", or -1 for any other name.
int RasteriserIndex(const std::string& name)
{
    const size_t prefix = sizeof(kRasteriserPrefix) - 1;
    if (name.size() <= prefix || name.compare(0, prefix, kRasteriserPrefix) != 0)
        return -1;
    int index = 0;
    for (size_t i = prefix; i < name.size(); ++i)
    {
        // The limit is tested before the next digit is added, so index never passes 100000 * 10 +
        // 9 = 1000009 and cannot overflow an int.
        if (name[i] < '0' || name[i] > '9' || index > 100000)
            return -1;
        index = index * 10 + (name[i] - '0');
    }
    return index;
}

std::vector<NamedThread> ThisProcessThreads()
{
    std::vector<NamedThread> threads;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return threads;
    while (const dirent* entry = readdir(tasks))
    {
        char* end = nullptr;
        const long id = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || id <= 0)
            continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        // A thread may end between the directory read and this one; its name then cannot be read
        // and it is left out.
        if (std::getline(comm, name))
            threads.push_back({int(id), name});
    }
    closedir(tasks);
    return threads;
}

} // namespace

std::vector<ThreadPlacement> PlanRasteriserThreads(const std::vector<NamedThread>& threads,
                                                   const std::vector<int>& processors)
{
    std::vector<ThreadPlacement> plan;
    if (processors.size() < 2)
        return plan;
    for (const NamedThread& thread : threads)
    {
        const int index = RasteriserIndex(thread.name);
        // With processors {0, 2, 4}, llvmpipe-5 takes entry 5 % 3 = 2, processor 4.
        if (index >= 0)
            plan.push_back({thread.id, processors[size_t(index) % processors.size()]});
    }
    return plan;
}

int SpreadRasteriserThreads()
{
    int placed = 0;
    for (const ThreadPlacement& placement : PlanRasteriserThreads(ThisProcessThreads(), GetAllowedProcessors()))
    {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(placement.processor, &set);
        if (sched_setaffinity(placement.id, sizeof(set), &set) == 0)
            ++placed;
    }
    return placed;
}
