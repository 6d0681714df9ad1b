/*
 * Places and turns a test object through its Transform, so that callers need only a forward
 * declaration of GameObject.
 */
#include "tests/Runtime/Camera/LightingTestObjects.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"

void SetObjectPosition(GameObject& object, const Vector3f& position)
{
    object.GetTransformPtr()->SetPosition(position);
}

void SetObjectRotation(GameObject& object, const Quaternionf& rotation)
{
    object.GetTransformPtr()->SetRotation(rotation);
}
