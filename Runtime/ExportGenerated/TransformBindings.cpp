// DovedArizez.Transform: positions, rotations and scales in local and world
// space, conversions, and the hierarchy.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/ExportGenerated/BindingHelpers.h"
#include "Runtime/ExportGenerated/BindingUnits.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

#include <string>
#include <vector>

namespace
{

// Resolves self for each binding below. The callers dereference the result without a test, so the
// lookup has to leave by raising, not by returning null, when there is no native transform behind
// self.
Transform* Receiver(MonoObject* self)
{
    return GetNativeOrRaiseNull<Transform>(self);
}

// The getters share this shape: the native value is computed first and stored afterwards, so a
// raise in Receiver leaves the caller's storage unwritten.
void Transform_get_position(MonoObject* self, Vector3f* out)
{
    *out = Receiver(self)->GetPosition();
}
// Structs cross the managed boundary by pointer. The setters read through value without a null
// test, so the managed side has to pass the address of real storage.
void Transform_set_position(MonoObject* self, const Vector3f* value)
{
    Receiver(self)->SetPosition(*value);
}
void Transform_get_localPosition(MonoObject* self, Vector3f* out)
{
    *out = Receiver(self)->GetLocalPosition();
}
void Transform_set_localPosition(MonoObject* self, const Vector3f* value)
{
    Receiver(self)->SetLocalPosition(*value);
}
void Transform_get_rotation(MonoObject* self, Quaternionf* out)
{
    *out = Receiver(self)->GetRotation();
}
void Transform_set_rotation(MonoObject* self, const Quaternionf* value)
{
    Receiver(self)->SetRotation(*value);
}
void Transform_get_localRotation(MonoObject* self, Quaternionf* out)
{
    *out = Receiver(self)->GetLocalRotation();
}
void Transform_set_localRotation(MonoObject* self, const Quaternionf* value)
{
    // A script can pass a quaternion that is not of unit length. The extreme case is
    // default(Quaternion): its four components are 0, so there is no length to divide by and the
    // identity stands in.
    Receiver(self)->SetLocalRotation(NormalizeOrIdentity(*value));
}
void Transform_get_localEulerAngles(MonoObject* self, Vector3f* out)
{
    *out = Receiver(self)->GetLocalEulerAngles();
}
void Transform_set_localEulerAngles(MonoObject* self, const Vector3f* value)
{
    Receiver(self)->SetLocalEulerAngles(*value);
}
void Transform_get_localScale(MonoObject* self, Vector3f* out)
{
    *out = Receiver(self)->GetLocalScale();
}
void Transform_set_localScale(MonoObject* self, const Vector3f* value)
{
    Receiver(self)->SetLocalScale(*value);
}
// Has no setter counterpart. The scale is lossy because a rotated child under a non-uniformly
// scaled parent can end up sheared, which three scale factors cannot express.
void Transform_get_lossyScale(MonoObject* self, Vector3f* out)
{
    *out = Receiver(self)->GetWorldScaleLossy();
}
void Transform_get_localToWorldMatrix(MonoObject* self, Matrix4x4f* out)
{
    *out = Receiver(self)->GetLocalToWorldMatrix();
}
void Transform_get_worldToLocalMatrix(MonoObject* self, Matrix4x4f* out)
{
    *out = Receiver(self)->GetWorldToLocalMatrix();
}
void Transform_TransformPoint(MonoObject* self, const Vector3f* point, Vector3f* r_result)
{
    *r_result = Receiver(self)->TransformPoint(*point);
}
void Transform_InverseTransformPoint(MonoObject* self, const Vector3f* point, Vector3f* r_result)
{
    *r_result = Receiver(self)->InverseTransformPoint(*point);
}
void Transform_TransformDirection(MonoObject* self, const Vector3f* direction, Vector3f* r_result)
{
    *r_result = Receiver(self)->TransformDirection(*direction);
}
void Transform_InverseTransformDirection(MonoObject* self, const Vector3f* direction, Vector3f* r_result)
{
    *r_result = Receiver(self)->InverseTransformDirection(*direction);
}
// The axis and the angle are forwarded as given: nothing here normalises the one or converts the
// unit of the other.
void Transform_RotateAround(MonoObject* self, const Vector3f* axis, float angle)
{
    Receiver(self)->RotateAround(*axis, angle);
}
void Transform_RotateAroundLocal(MonoObject* self, const Vector3f* axis, float angle)
{
    Receiver(self)->RotateAroundLocal(*axis, angle);
}

// Turns the transform so that its +Z axis points at target, with up settling the roll. Position
// and scale are not set.
void Transform_LookAt(MonoObject* self, const Vector3f* target, const Vector3f* up)
{
    const Vector3f forward = *target - Receiver(self)->GetPosition();
    Quaternionf rotation = Quaternionf::identity();
    // Fails when forward and up give no usable basis. The fallback then ignores up and keeps just
    // the viewing direction.
    if (!LookRotationToQuaternion(forward, *up, &rotation))
    {
        const float length = Magnitude(forward);
        // Written as a negated greater-than so that a NaN length also returns. A target at the
        // transform's own position has length 0 and leaves the rotation as it was.
        if (!(length > 1e-5f))
            return;
        // Shortest turn from +Z to the unit direction. With forward (0, 5, 0) the length is 5 and
        // the direction (0, 1, 0), so +Z is turned onto +Y.
        rotation = FromToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), forward / length);
    }
    Receiver(self)->SetRotation(rotation);
}

MonoObject* Transform_get_parent(MonoObject* self)
{
    // A transform at the top of its hierarchy has no parent, so the wrapper call has to cope with
    // a null pointer.
    return GetManagedWrapper(Receiver(self)->GetParent());
}
void Transform_set_parent(MonoObject* self, MonoObject* parent)
{
    Transform* transform = Receiver(self);
    // The parent goes through the plain lookup and not the raising one that self uses. A null
    // native parent is what DetachChildren passes to detach a child.
    transform->SetParent(GetNative<Transform>(parent));
}
MonoObject* Transform_get_root(MonoObject* self)
{
    // GetRoot returns a reference, so unlike the parent there is no null case.
    return GetManagedWrapper(&Receiver(self)->GetRoot());
}
int Transform_get_childCount(MonoObject* self)
{
    return Receiver(self)->GetChildrenCount();
}
MonoObject* Transform_GetChild(MonoObject* self, int index)
{
    Transform* transform = Receiver(self);
    // Valid indices run from 0 to the child count minus 1: with 3 children, -1 and 3 both raise.
    // The code after the test relies on the raise not returning.
    if (index < 0 || index >= transform->GetChildrenCount())
        RaiseDuzadException("Transform child out of bounds");
    return GetManagedWrapper(transform->GetChild(index));
}
MonoObject* Transform_Find(MonoObject* self, MonoString* name)
{
    Transform* transform = Receiver(self);
    Transform* found;
    {
        // The inner block ends the string's lifetime before the wrapper is fetched; the found
        // pointer alone leaves it. The characters behind c_str() have to live through the search.
        const std::string path = ScriptingStringToCpp(name);
        found = transform->FindChildByPath(path.c_str());
    }
    return GetManagedWrapper(found);
}
ScriptingBool Transform_IsChildOf(MonoObject* self, MonoObject* ancestor)
{
    Transform* transform = Receiver(self);
    // The ancestor is required too: a null one raises instead of answering false.
    Transform* other = GetNativeOrRaiseNull<Transform>(ancestor);
    return FromBool(transform->HasAncestor(other));
}

// One pass over the children present at the call; a child the engine
// refuses to detach stays.
void Transform_DetachChildren(MonoObject* self)
{
    Transform* transform = Receiver(self);
    // Detaching shrinks the child list, so removing while walking it by index would skip children.
    // The instance IDs are collected first.
    std::vector<int> children;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        if (Transform* child = transform->GetChild(i))
            children.push_back(child->GetInstanceID());
    // Each ID is looked up again just before use. A child destroyed by an earlier detach then
    // resolves to null and is skipped, where a stored pointer would dangle.
    for (int id : children)
        if (Transform* child = dynamic_pptr_cast<Transform>(Object::IDToPointer(id)))
            child->SetParent(nullptr);
}

} // namespace

// Appends to out without clearing it, so several binding units can fill one table. Each name must
// stay paired with a function whose parameters match the managed declaration.
void AppendTransformBindings(std::vector<InternalCallBinding>& out)
{
    out.push_back(Bind("Transform", "INTERNAL_get_position", &Transform_get_position));
    out.push_back(Bind("Transform", "INTERNAL_set_position", &Transform_set_position));
    out.push_back(Bind("Transform", "INTERNAL_get_localPosition", &Transform_get_localPosition));
    out.push_back(Bind("Transform", "INTERNAL_set_localPosition", &Transform_set_localPosition));
    out.push_back(Bind("Transform", "INTERNAL_get_rotation", &Transform_get_rotation));
    out.push_back(Bind("Transform", "INTERNAL_set_rotation", &Transform_set_rotation));
    out.push_back(Bind("Transform", "INTERNAL_get_localRotation", &Transform_get_localRotation));
    out.push_back(Bind("Transform", "INTERNAL_set_localRotation", &Transform_set_localRotation));
    out.push_back(Bind("Transform", "INTERNAL_get_localEulerAngles", &Transform_get_localEulerAngles));
    out.push_back(Bind("Transform", "INTERNAL_set_localEulerAngles", &Transform_set_localEulerAngles));
    out.push_back(Bind("Transform", "INTERNAL_get_localScale", &Transform_get_localScale));
    out.push_back(Bind("Transform", "INTERNAL_set_localScale", &Transform_set_localScale));
    out.push_back(Bind("Transform", "INTERNAL_get_lossyScale", &Transform_get_lossyScale));
    out.push_back(Bind("Transform", "INTERNAL_get_localToWorldMatrix", &Transform_get_localToWorldMatrix));
    out.push_back(Bind("Transform", "INTERNAL_get_worldToLocalMatrix", &Transform_get_worldToLocalMatrix));
    out.push_back(Bind("Transform", "INTERNAL_CALL_TransformPoint", &Transform_TransformPoint));
    out.push_back(Bind("Transform", "INTERNAL_CALL_InverseTransformPoint", &Transform_InverseTransformPoint));
    out.push_back(Bind("Transform", "INTERNAL_CALL_TransformDirection", &Transform_TransformDirection));
    out.push_back(Bind("Transform", "INTERNAL_CALL_InverseTransformDirection", &Transform_InverseTransformDirection));
    out.push_back(Bind("Transform", "INTERNAL_CALL_RotateAround", &Transform_RotateAround));
    out.push_back(Bind("Transform", "INTERNAL_CALL_RotateAroundLocal", &Transform_RotateAroundLocal));
    out.push_back(Bind("Transform", "INTERNAL_CALL_LookAt", &Transform_LookAt));
    out.push_back(Bind("Transform", "get_parent", &Transform_get_parent));
    out.push_back(Bind("Transform", "set_parent", &Transform_set_parent));
    out.push_back(Bind("Transform", "get_root", &Transform_get_root));
    out.push_back(Bind("Transform", "get_childCount", &Transform_get_childCount));
    // Second name for the function registered as get_childCount.
    out.push_back(Bind("Transform", "GetChildCount", &Transform_get_childCount));
    out.push_back(Bind("Transform", "GetChild", &Transform_GetChild));
    out.push_back(Bind("Transform", "Find", &Transform_Find));
    out.push_back(Bind("Transform", "IsChildOf", &Transform_IsChildOf));
    out.push_back(Bind("Transform", "DetachChildren", &Transform_DetachChildren));
}
