#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformSystem.h"

#include <sched.h>
#include <unistd.h>

int GetProcessorCount()
{
    // The processors this process may run on: a run confined to some cores
    // (taskset, a container's cpuset) gets as many threads as it has cores,
    // not as many as the machine has.
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof mask, &mask) == 0)
    {
        const int count = CPU_COUNT(&mask);
        if (count > 0)
            return count;
    }
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count < 1 ? 1 : int(count);
}
