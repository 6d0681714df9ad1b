/*
 * Reads a component's unscaled world-to-local matrix and position, leaving both outputs untouched
 * when it has no transform.
 */
#include "Runtime/Camera/Light.h"
#include "Runtime/Graphics/Transform.h"

bool ReadLightTransform(Component& component, Matrix4x4f& worldToLocal, Vector3f& position)
{
    Transform* transform = component.GetTransformPtr();
    if (transform == nullptr)
        return false;
    worldToLocal = transform->GetWorldToLocalMatrixNoScale();
    position = transform->GetPosition();
    return true;
}
