// The device layer behind the bindings' device seams: the frame's touches,
// the acceleration and the device orientation that DovedArizez.Input reads,
// the receiver of the native-to-script message queue, and the integer
// preferences the settings managers read. The player installs them once at
// start-up, before any script runs; tests may install them as well.
#pragma once

typedef struct _MonoObject MonoObject;
class GameObject;

// Calls the method of that name on every script component of an active game
// object (disabled components too) with the value as its argument; true when
// any component had the method. A script exception is logged and the next
// component still receives the message.
bool SendScriptingMessage(GameObject& gameObject, const char* methodName, MonoObject* value);

// Installs the device layer's input as the Input bindings' device source,
// SendScriptingMessage as the message queue's receiver and the preferences
// store as the settings' preference source.
void InstallDeviceLayerBindings();
// Restores the three seams to their defaults (no device, no receiver, no
// stored preferences).
void UninstallDeviceLayerBindings();
