// The internal calls of the managed device classes in "DovedArizez":
// iPhone (1), TouchScreenKeyboard (10), iPhoneKeyboard (1), Gizmos (3),
// NotificationServices (5) and LocalNotification (8). None raises: an empty
// native handle makes a call answer false, "" or nothing.
#pragma once

// Registers the 28 calls with the runtime (before any script calls them).
void RegisterDeviceInternalCalls();
// The registered names, in registration order.
const char* const* GetDeviceInternalCallNames(int& r_count);

// The shell's lists of received notifications, which NotificationServices
// clears. Until the shell installs them, clearing does nothing.
void SetReceivedNotificationClearHooks(void (*clearLocal)(), void (*clearRemote)());
