#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformSystem.h"

#include <unistd.h>

int GetProcessorCount()
{
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count < 1 ? 1 : int(count);
}
