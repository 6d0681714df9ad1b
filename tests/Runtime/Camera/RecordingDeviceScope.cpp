/*
 * Keeps one recording device for the process, created on the first install, reused by repeated
 * installs and deleted on removal.
 */
#include "tests/Runtime/Camera/RecordingDeviceScope.h"

#include "tests/support/gfx/RecordingGfxDevice.h"

namespace
{
RecordingGfxDevice* g_Device = nullptr;
}

void InstallRecordingDevice()
{
    if (g_Device == nullptr)
        g_Device = new RecordingGfxDevice();
    SetGfxDevice(g_Device);
}

void RemoveRecordingDevice()
{
    // Unset before the delete so that the current device is not a deleted one.
    SetGfxDevice(nullptr);
    delete g_Device;
    g_Device = nullptr;
}
