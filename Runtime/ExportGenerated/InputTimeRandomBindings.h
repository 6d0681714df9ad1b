// The device side of DovedArizez.Input that the platform layer provides:
// the frame's touches, the accelerometer and the device orientation. Until
// the platform installs its source, there are no touches, no acceleration
// and an unknown orientation (0).
#pragma once

#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

// The managed Touch record.
struct ScriptingTouch
{
    int32_t fingerId;
    Vector2f position;
    Vector2f deltaPosition;
    float deltaTime;
    int32_t tapCount;
    int32_t phase;
};

struct InputDeviceSource
{
    int (*touchCount)();
    // Fills the touch with that index; false when there is none.
    bool (*getTouch)(int index, ScriptingTouch& out);
    Vector3f (*acceleration)();
    int (*deviceOrientation)();
};
void SetInputDeviceSource(const InputDeviceSource& source);

// The bindings' random generator's state words (for tests and saving).
void GetScriptingRandomState(uint32_t out[4]);
// Reseeds the bindings' random generator, as a script's Random.seed does.
void SetScriptingRandomSeed(uint32_t seed);
