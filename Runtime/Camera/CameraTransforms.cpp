// The camera's reads of its transform. Kept apart from the rendering code:
// the transform's header and the graphics device's both define the
// transform-type bits.
#include "Runtime/Camera/Camera.h"

#include "Runtime/Graphics/Transform.h"

Vector3f Camera::GetPosition()
{
    Transform* transform = GetTransformPtr();
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

Matrix4x4f Camera::GetTransformWorldToLocalNoScale()
{
    Transform* transform = GetTransformPtr();
    return transform != nullptr ? transform->GetWorldToLocalMatrixNoScale() : Matrix4x4f(Matrix4x4f::kIdentity);
}

Matrix4x4f Camera::GetTransformLocalToWorldNoScale()
{
    Transform* transform = GetTransformPtr();
    return transform != nullptr ? transform->GetLocalToWorldMatrixNoScale() : Matrix4x4f(Matrix4x4f::kIdentity);
}
