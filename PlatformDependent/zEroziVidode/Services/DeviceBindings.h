// The internal calls of the managed device classes in "DovedArizez":
// iPhone (1), TouchScreenKeyboard (10), iPhoneKeyboard (1), Gizmos (3),
// NotificationServices (5) and LocalNotification (8). None raises: an empty
// native handle makes a call answer false, "" or nothing.
#pragma once

#include <cstddef>

// Registers the 28 calls with the runtime (before any script calls them).
void RegisterDeviceInternalCalls();
// The registered names, in registration order.
const char* const* GetDeviceInternalCallNames(int& r_count);

// The fields of the keyboard's managed constructor record
// (TouchScreenKeyboard_InternalConstructorHelperArguments) by name, with the
// offsets at which the native side reads them.
struct DeviceRecordField
{
    const char* name;
    size_t offset;
};
const DeviceRecordField* GetKeyboardArgumentFields(int& r_count);

// Destroy of a keyboard or a notification off the main thread clears the
// handle and leaves the record to the main-thread release queue
// (Runtime/Mono/MainThreadReleaseQueue.h); on the main thread it frees at once.

// The shell's lists of received notifications, which NotificationServices
// clears. Until the shell installs them, clearing does nothing.
void SetReceivedNotificationClearHooks(void (*clearLocal)(), void (*clearRemote)());
