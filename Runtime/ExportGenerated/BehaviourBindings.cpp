// DovedArizez.MonoBehaviour's constructor, DovedArizez.Camera and the
// light's colour. The other script component calls live with the script
// components (ScriptingMono).
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/ExportGenerated/BindingHelpers.h"
#include "Runtime/ExportGenerated/BindingUnits.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Math/Matrix4x4.h"

namespace
{

// The managed object is bound when its script component is created.
void MonoBehaviour_ctor(MonoObject*)
{
}

// A static property, so there is no receiver to check. The result of the search goes straight to
// GetManagedWrapper, also when no camera was found.
MonoObject* Camera_get_main()
{
    return GetManagedWrapper(FindMainCamera());
}

// Shared by the camera bindings that take a receiver. A null or destroyed camera raises
// NullReferenceException, which unwinds into the script, so callers use the result without a test
// of their own. They must not own strings or lists at that point, since the unwinding runs no
// destructors.
Camera* Receiver(MonoObject* self)
{
    return GetNativeOrRaiseNull<Camera>(self);
}

// A Ray as the managed side lays it out: origin, then direction.
struct ScriptRay
{
    // Camera_ScreenPointToRay writes this struct straight into the memory of the managed Ray, so
    // the order and the types of the two fields are a fixed layout. Swapping or adding fields
    // would corrupt what the script reads.
    Vector3f origin;
    Vector3f direction;
};

float Camera_get_nearClipPlane(MonoObject* self)
{
    return Receiver(self)->GetNear();
}
void Camera_set_nearClipPlane(MonoObject* self, float value)
{
    // The distance is passed on as given; no check against the far plane is made here.
    Receiver(self)->SetNear(value);
}
float Camera_get_farClipPlane(MonoObject* self)
{
    return Receiver(self)->GetFar();
}
void Camera_set_farClipPlane(MonoObject* self, float value)
{
    Receiver(self)->SetFar(value);
}
float Camera_get_orthographicSize(MonoObject* self)
{
    return Receiver(self)->GetOrthographicSize();
}
void Camera_set_orthographicSize(MonoObject* self, float value)
{
    Receiver(self)->SetOrthographicSize(value);
}
void Camera_set_orthographic(MonoObject* self, ScriptingBool value)
{
    Receiver(self)->SetOrthographic(ToBool(value));
}
float Camera_get_pixelWidth(MonoObject* self)
{
    // Width and height both come from the camera's pixel rectangle and are read afresh on each
    // call, so nothing is cached on this side.
    return Receiver(self)->GetPixelRect().width;
}
float Camera_get_pixelHeight(MonoObject* self)
{
    return Receiver(self)->GetPixelRect().height;
}
// Matrices and vectors cross the boundary through pointers, with the managed side supplying the
// storage. The store comes after the receiver is resolved, so a dead camera leaves the script's
// variable untouched.
void Camera_get_projectionMatrix(MonoObject* self, Matrix4x4f* out)
{
    *out = Receiver(self)->GetProjectionMatrix();
}
void Camera_set_projectionMatrix(MonoObject* self, const Matrix4x4f* value)
{
    // The pointer is dereferenced without a test: the managed side has to pass the address of a
    // real matrix.
    Receiver(self)->SetProjectionMatrix(*value);
}
void Camera_ResetProjectionMatrix(MonoObject* self)
{
    Receiver(self)->ResetProjectionMatrix();
}
void Camera_get_worldToCameraMatrix(MonoObject* self, Matrix4x4f* out)
{
    *out = Receiver(self)->GetWorldToCameraMatrix();
}
void Camera_ResetWorldToCameraMatrix(MonoObject* self)
{
    Receiver(self)->ResetWorldToCameraMatrix();
}
void Camera_ResetAspect(MonoObject* self)
{
    Receiver(self)->ResetAspect();
}
// This and the three conversions below share one shape: read the script's point, let the camera
// convert it, write the answer to the script's result. They differ only in the camera method
// called.
void Camera_WorldToScreenPoint(MonoObject* self, const Vector3f* position, Vector3f* r_result)
{
    *r_result = Receiver(self)->WorldToScreenPoint(*position);
}
void Camera_WorldToViewportPoint(MonoObject* self, const Vector3f* position, Vector3f* r_result)
{
    *r_result = Receiver(self)->WorldToViewportPoint(*position);
}
void Camera_ScreenToWorldPoint(MonoObject* self, const Vector3f* position, Vector3f* r_result)
{
    *r_result = Receiver(self)->ScreenToWorldPoint(*position);
}
void Camera_ViewportToWorldPoint(MonoObject* self, const Vector3f* position, Vector3f* r_result)
{
    *r_result = Receiver(self)->ViewportToWorldPoint(*position);
}
// The point's z is not used: the ray starts on the near plane.
void Camera_ScreenPointToRay(MonoObject* self, const Vector3f* position, ScriptRay* r_result)
{
    // Only x and y are copied into the 2D point, so (100, 50, 0) and (100, 50, 7) give the same
    // ray.
    const Ray ray = Receiver(self)->ScreenPointToRay(Vector2f(position->x, position->y));
    *r_result = ScriptRay{ray.origin, ray.direction};
}

// The colour as the script set it (before colour space and intensity).
void Light_get_color(MonoObject* self, ColorRGBAf* out)
{
    // Resolved directly, since Receiver handles cameras only; a dead light raises in the same way.
    Light* light = GetNativeOrRaiseNull<Light>(self);
    *out = light->GetColor();
}

void Light_set_color(MonoObject* self, const ColorRGBAf* value)
{
    Light* light = GetNativeOrRaiseNull<Light>(self);
    // The light is known to be alive here, so the colour is read from the script's memory only
    // when it will be used.
    light->SetColor(*value);
}

} // namespace

void AppendBehaviourBindings(std::vector<InternalCallBinding>& out)
{
    // The constructor is bound although its body is empty, so that the managed declaration has an
    // implementation to call.
    out.push_back(Bind("MonoBehaviour", ".ctor", &MonoBehaviour_ctor));
    out.push_back(Bind("Camera", "get_main", &Camera_get_main));
    // Plain numbers and booleans travel by value under the property's own name.
    out.push_back(Bind("Camera", "get_nearClipPlane", &Camera_get_nearClipPlane));
    out.push_back(Bind("Camera", "set_nearClipPlane", &Camera_set_nearClipPlane));
    out.push_back(Bind("Camera", "get_farClipPlane", &Camera_get_farClipPlane));
    out.push_back(Bind("Camera", "set_farClipPlane", &Camera_set_farClipPlane));
    out.push_back(Bind("Camera", "get_orthographicSize", &Camera_get_orthographicSize));
    out.push_back(Bind("Camera", "set_orthographicSize", &Camera_set_orthographicSize));
    out.push_back(Bind("Camera", "set_orthographic", &Camera_set_orthographic));
    out.push_back(Bind("Camera", "get_pixelWidth", &Camera_get_pixelWidth));
    out.push_back(Bind("Camera", "get_pixelHeight", &Camera_get_pixelHeight));
    // The matrix and colour properties are bound as INTERNAL_get_ and INTERNAL_set_ and return
    // nothing, because their value goes through a pointer. Methods, such as the resets and point
    // conversions, use INTERNAL_CALL_. A new entry has to repeat the managed declaration's name
    // exactly.
    out.push_back(Bind("Camera", "INTERNAL_get_projectionMatrix", &Camera_get_projectionMatrix));
    out.push_back(Bind("Camera", "INTERNAL_set_projectionMatrix", &Camera_set_projectionMatrix));
    out.push_back(Bind("Camera", "INTERNAL_CALL_ResetProjectionMatrix", &Camera_ResetProjectionMatrix));
    out.push_back(Bind("Camera", "INTERNAL_get_worldToCameraMatrix", &Camera_get_worldToCameraMatrix));
    out.push_back(Bind("Camera", "INTERNAL_CALL_ResetWorldToCameraMatrix", &Camera_ResetWorldToCameraMatrix));
    out.push_back(Bind("Camera", "INTERNAL_CALL_ResetAspect", &Camera_ResetAspect));
    out.push_back(Bind("Camera", "INTERNAL_CALL_WorldToScreenPoint", &Camera_WorldToScreenPoint));
    out.push_back(Bind("Camera", "INTERNAL_CALL_WorldToViewportPoint", &Camera_WorldToViewportPoint));
    out.push_back(Bind("Camera", "INTERNAL_CALL_ScreenToWorldPoint", &Camera_ScreenToWorldPoint));
    out.push_back(Bind("Camera", "INTERNAL_CALL_ViewportToWorldPoint", &Camera_ViewportToWorldPoint));
    out.push_back(Bind("Camera", "INTERNAL_CALL_ScreenPointToRay", &Camera_ScreenPointToRay));
    out.push_back(Bind("Light", "INTERNAL_get_color", &Light_get_color));
    out.push_back(Bind("Light", "INTERNAL_set_color", &Light_set_color));
}
