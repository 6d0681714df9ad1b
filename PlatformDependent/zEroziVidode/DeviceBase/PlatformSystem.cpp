#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformSystem.h"

#include <sched.h>
#include <unistd.h>

std::vector<int> GetAllowedProcessors()
{
    std::vector<int> processors;
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof mask, &mask) != 0)
        return processors;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &mask))
            processors.push_back(cpu);
    return processors;
}

int GetProcessorCount()
{
    // The processors this process may run on: a run confined to some cores
    // (taskset, a container's cpuset) gets as many threads as it has cores,
    // not as many as the machine has.
    const size_t allowed = GetAllowedProcessors().size();
    if (allowed > 0)
        return int(allowed);
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count < 1 ? 1 : int(count);
}
