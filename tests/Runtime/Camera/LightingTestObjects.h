// Moving and turning test objects from code that also includes the device's
// types (whose transform-type names the transform's header repeats).
#pragma once

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

class GameObject;

void SetObjectPosition(GameObject& object, const Vector3f& position);
void SetObjectRotation(GameObject& object, const Quaternionf& rotation);
