// DovedArizez.Physics, Collider, the four collider shapes, Rigidbody and
// CharacterController: scene queries, collider and body settings, and the
// contact record a collision message carries to scripts.
//
// Value types arrive by pointer in the managed layout (RaycastHit is the
// engine's own record, its collider slot pointer-sized); the managed
// references written into them go through the runtime's write barrier.
#include "Runtime/ExportGenerated/PhysicsBindings.h"

#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicsEvents.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/ExportGenerated/BindingHelpers.h"
#include "Runtime/ExportGenerated/BindingUnits.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"

#include <cfloat>
#include <cmath>

// Connects script physics calls to the engine's colliders, bodies and scene queries, and builds
// the managed objects that describe a contact. Accessors resolve the receiver and pass the value
// straight through. A query has the engine fill the caller's hit record, then replaces the native
// collider in its last slot with a managed reference, so the record's layout must suit both sides:
// this check stops the build if it shifts. The two Convert functions work the other way, from
// engine records to new managed objects.
static_assert(offsetof(RaycastHit, collider) == 40 && sizeof(RaycastHit) == 48,
              "the managed hit record: 40 bytes of values, then the collider reference");

namespace
{

// References placed in managed memory must be reported to the garbage collector. A plain
// assignment could leave it unaware that value is in use through this slot, and the object could
// be collected or moved without the slot being updated.
void StoreReference(void* slot, MonoObject* value)
{
    mono_gc_wbarrier_generic_store(slot, value);
}

// The hit's collider slot, which the engine fills with a native collider and
// scripts read as a managed one.
void* HitColliderSlot(RaycastHit* hit)
{
    return &hit->collider;
}

// Physics --------------------------------------------------------------

void Physics_get_gravity(Vector3f* out)
{
    // Without a physics manager the gravity reads as zero, and no exception is raised.
    PhysicsManager* manager = GetPhysicsManager();
    *out = manager != nullptr ? manager->GetGravity() : Vector3f(0.0f, 0.0f, 0.0f);
}

// The managed collider of a native hit; false (collider null) on a miss.
ScriptingBool ManagedHit(bool found, RaycastHit* hit)
{
    // The native pointer has to be read before the next line, which overwrites the same slot with
    // the managed reference. On a miss the slot is not read at all.
    Collider* collider = found ? hit->collider : nullptr;
    StoreReference(HitColliderSlot(hit), collider != nullptr ? GetManagedWrapper(collider) : nullptr);
    // A hit without a collider counts as a miss, so a script that gets true can rely on the
    // collider having been present.
    return FromBool(found && collider != nullptr);
}

ScriptingBool Physics_Internal_Raycast(const Vector3f* origin, const Vector3f* direction, RaycastHit* hit,
                                       float distance, int layerMask)
{
    // Cleared first: a short direction leaves the rest of the hit as it was.
    StoreReference(HitColliderSlot(hit), nullptr);
    // The cast is an argument of ManagedHit and so finishes first. In between, the slot holds a
    // native pointer, which ManagedHit must replace before the script sees the record.
    return ManagedHit(Physics_Raycast(*origin, *direction, *hit, distance, layerMask), hit);
}

// Follows the same three steps as the ray: clear the slot, let the engine fill the record, then
// turn the native collider into a managed one.
ScriptingBool Physics_Internal_CapsuleCast(const Vector3f* point1, const Vector3f* point2, float radius,
                                           const Vector3f* direction, RaycastHit* hit, float distance,
                                           int layerMask)
{
    StoreReference(HitColliderSlot(hit), nullptr);
    return ManagedHit(Physics_CapsuleCast(*point1, *point2, radius, *direction, *hit, distance, layerMask),
                      hit);
}

// Collider -------------------------------------------------------------

ScriptingBool Collider_get_isTrigger(MonoObject* self)
{
    return FromBool(GetNativeOrRaiseNull<Collider>(self)->GetIsTrigger());
}

void Collider_set_isTrigger(MonoObject* self, ScriptingBool trigger)
{
    GetNativeOrRaiseNull<Collider>(self)->SetIsTrigger(ToBool(trigger));
}

MonoObject* Collider_get_attachedRigidbody(MonoObject* self)
{
    Rigidbody* body = GetNativeOrRaiseNull<Collider>(self)->GetAttachedRigidbody();
    // A collider with no body attached gives null to the script; GetManagedWrapper is called for a
    // real body only.
    return body != nullptr ? GetManagedWrapper(body) : nullptr;
}

// Value results are written through a pointer, after the receiver has been resolved, so a raised
// exception leaves the output as it was.
void Collider_get_bounds(MonoObject* self, AABB* out)
{
    *out = GetNativeOrRaiseNull<Collider>(self)->GetBounds();
}

void Collider_ClosestPointOnBounds(MonoObject* self, const Vector3f* position, Vector3f* r_result)
{
    *r_result = GetNativeOrRaiseNull<Collider>(self)->ClosestPointOnBounds(*position);
}

// Tests the ray against this one collider, where Physics_Internal_Raycast asks the whole scene.
// There is no layer mask for that reason.
ScriptingBool Collider_Internal_Raycast(MonoObject* self, const Ray* ray, RaycastHit* hit, float distance)
{
    Collider* collider = GetNativeOrRaiseNull<Collider>(self);
    // Positive infinity, the usual way to say no limit, becomes the largest finite float, so that
    // the collider works with a finite length. Other distances go through unchanged.
    if (std::isinf(distance) && distance > 0.0f)
        distance = FLT_MAX;
    const bool found = collider->Raycast(*ray, distance, *hit);
    // The only collider that can be hit is the receiver, so self is stored directly without
    // looking up a wrapper. This also overwrites whatever the engine left in the slot, and a miss
    // clears it.
    StoreReference(HitColliderSlot(hit), found ? self : nullptr);
    return FromBool(found);
}

// Shapes ---------------------------------------------------------------

template <class T> void GetCenter(MonoObject* self, Vector3f* out)
{
    *out = GetNativeOrRaiseNull<T>(self)->GetCenter();
}
// Shared by the box, sphere and capsule colliders. The type argument also decides which native
// type the receiver is resolved as, so each class needs its own instantiation.
template <class T> void SetCenter(MonoObject* self, const Vector3f* value)
{
    GetNativeOrRaiseNull<T>(self)->SetCenter(*value);
}
// Used for spheres and capsules. A float is returned directly, unlike the vectors, which go
// through an output pointer.
template <class T> float GetRadius(MonoObject* self)
{
    return GetNativeOrRaiseNull<T>(self)->GetRadius();
}
template <class T> void SetRadius(MonoObject* self, float value)
{
    GetNativeOrRaiseNull<T>(self)->SetRadius(value);
}

void BoxCollider_get_size(MonoObject* self, Vector3f* out)
{
    *out = GetNativeOrRaiseNull<BoxCollider>(self)->GetSize();
}
void BoxCollider_set_size(MonoObject* self, const Vector3f* value)
{
    GetNativeOrRaiseNull<BoxCollider>(self)->SetSize(*value);
}

float CapsuleCollider_get_height(MonoObject* self)
{
    return GetNativeOrRaiseNull<CapsuleCollider>(self)->GetHeight();
}
void CapsuleCollider_set_height(MonoObject* self, float value)
{
    GetNativeOrRaiseNull<CapsuleCollider>(self)->SetHeight(value);
}
int CapsuleCollider_get_direction(MonoObject* self)
{
    return GetNativeOrRaiseNull<CapsuleCollider>(self)->GetDirection();
}
// The number is passed on as it comes, with no range check at this level.
void CapsuleCollider_set_direction(MonoObject* self, int value)
{
    GetNativeOrRaiseNull<CapsuleCollider>(self)->SetDirection(value);
}

MonoObject* MeshCollider_get_sharedMesh(MonoObject* self)
{
    Mesh* mesh = GetNativeOrRaiseNull<MeshCollider>(self)->GetSharedMesh();
    // A collider without a mesh gives null instead of a wrapper.
    return mesh != nullptr ? GetManagedWrapper(mesh) : nullptr;
}
void MeshCollider_set_sharedMesh(MonoObject* self, MonoObject* mesh)
{
    MeshCollider* collider = GetNativeOrRaiseNull<MeshCollider>(self);
    // The receiver is resolved first, so a destroyed collider raises before the mesh is looked at.
    // A null mesh is handed on as null and takes the collider's mesh away.
    collider->SetSharedMesh(GetNative<Mesh>(mesh));
}
ScriptingBool MeshCollider_get_convex(MonoObject* self)
{
    return FromBool(GetNativeOrRaiseNull<MeshCollider>(self)->GetConvex());
}
void MeshCollider_set_convex(MonoObject* self, ScriptingBool value)
{
    GetNativeOrRaiseNull<MeshCollider>(self)->SetConvex(ToBool(value));
}
ScriptingBool MeshCollider_get_smoothSphereCollisions(MonoObject* self)
{
    return FromBool(GetNativeOrRaiseNull<MeshCollider>(self)->GetSmoothSphereCollisions());
}
void MeshCollider_set_smoothSphereCollisions(MonoObject* self, ScriptingBool value)
{
    GetNativeOrRaiseNull<MeshCollider>(self)->SetSmoothSphereCollisions(ToBool(value));
}

// Rigidbody ------------------------------------------------------------

void Rigidbody_get_velocity(MonoObject* self, Vector3f* out)
{
    *out = GetNativeOrRaiseNull<Rigidbody>(self)->GetVelocity();
}
void Rigidbody_set_velocity(MonoObject* self, const Vector3f* value)
{
    GetNativeOrRaiseNull<Rigidbody>(self)->SetVelocity(*value);
}
void Rigidbody_get_position(MonoObject* self, Vector3f* out)
{
    *out = GetNativeOrRaiseNull<Rigidbody>(self)->GetPosition();
}
void Rigidbody_set_position(MonoObject* self, const Vector3f* value)
{
    GetNativeOrRaiseNull<Rigidbody>(self)->SetPosition(*value);
}
ScriptingBool Rigidbody_get_useGravity(MonoObject* self)
{
    return FromBool(GetNativeOrRaiseNull<Rigidbody>(self)->GetUseGravity());
}
void Rigidbody_set_useGravity(MonoObject* self, ScriptingBool value)
{
    GetNativeOrRaiseNull<Rigidbody>(self)->SetUseGravity(ToBool(value));
}
void Rigidbody_set_isKinematic(MonoObject* self, ScriptingBool value)
{
    GetNativeOrRaiseNull<Rigidbody>(self)->SetIsKinematic(ToBool(value));
}
// Other bits are dropped silently: 0xFF is applied as 0x7E, and 1 as 0, which freezes nothing. The
// given value replaces the earlier constraints and is not added to them.
void Rigidbody_set_constraints(MonoObject* self, int flags)
{
    // Bits 1 to 6: the three position and the three rotation freezes.
    GetNativeOrRaiseNull<Rigidbody>(self)->SetConstraints(flags & 0x7E);
}
// The mode is the script's number, passed on without a check. AddRelativeTorque treats its own
// mode in the same way.
void Rigidbody_AddForce(MonoObject* self, const Vector3f* force, int mode)
{
    GetNativeOrRaiseNull<Rigidbody>(self)->AddForce(*force, mode);
}
void Rigidbody_AddRelativeTorque(MonoObject* self, const Vector3f* torque, int mode)
{
    GetNativeOrRaiseNull<Rigidbody>(self)->AddRelativeTorque(*torque, mode);
}
void Rigidbody_MovePosition(MonoObject* self, const Vector3f* position)
{
    GetNativeOrRaiseNull<Rigidbody>(self)->MovePosition(*position);
}
void Rigidbody_MoveRotation(MonoObject* self, const Quaternionf* rotation)
{
    GetNativeOrRaiseNull<Rigidbody>(self)->MoveRotation(*rotation);
}

// CharacterController --------------------------------------------------

int CharacterController_Move(MonoObject* self, const Vector3f* motion)
{
    // The integer Move returns goes to the script unchanged.
    return GetNativeOrRaiseNull<CharacterController>(self)->Move(*motion);
}
void CharacterController_get_velocity(MonoObject* self, Vector3f* out)
{
    *out = GetNativeOrRaiseNull<CharacterController>(self)->GetVelocity();
}
ScriptingBool CharacterController_get_isGrounded(MonoObject* self)
{
    return FromBool(GetNativeOrRaiseNull<CharacterController>(self)->IsGrounded());
}

// Takes the base type Object, so colliders, bodies and controllers can all be passed. It keeps
// null away from GetManagedWrapper, as contacts may lack some of these objects.
MonoObject* WrapperOrNull(Object* object)
{
    return object != nullptr ? GetManagedWrapper(object) : nullptr;
}

} // namespace

// The argument is untyped but must point to a ContactRecord, as it is cast without a check. The
// contact array is filled first and then attached to a new collision object. The result is null
// when the record, the manager or one of the two classes is missing, so callers must expect that.
MonoObject* ConvertCollisionToManaged(void* contactRecord)
{
    MonoManager* manager = GetMonoManagerIfExists();
    if (contactRecord == nullptr || manager == nullptr)
        return nullptr;
    const CommonScriptingClasses& classes = manager->GetCommonClasses();
    // Both classes are needed: contactPoint for the elements of the array and collision for the
    // object that holds it.
    if (classes.collision == nullptr || classes.contactPoint == nullptr)
        return nullptr;
    const ContactRecord& record = *static_cast<const ContactRecord*>(contactRecord);
    MonoDomain* domain = mono_domain_get();

    // The accessors read the record from the receiver's side: the other
    // body, the other collider and the velocity relative to the receiver.
    MonoArray* contacts = mono_array_new(domain, classes.contactPoint, record.points.size());
    // A record without points skips the loop, and the collision then carries an empty array, not
    // null.
    for (size_t i = 0; i < record.points.size(); ++i)
    {
        const ContactPointRecord& point = record.points[i];
        // The address is worked out from the native struct's size, so ScriptContactPoint must be
        // exactly as large as the managed element. If they differed, every element after the first
        // would be written in the wrong place.
        ScriptContactPoint* target = reinterpret_cast<ScriptContactPoint*>(
            mono_array_addr_with_size(contacts, int(sizeof(ScriptContactPoint)), i));
        target->point = point.point;
        // The position is copied as stored, but the normal is asked of the record, because its
        // direction depends on which side receives the message.
        target->normal = record.GetPointNormal(point);
        // Both colliders are references inside managed memory and therefore go through the write
        // barrier; the two vectors above hold no references and are assigned plainly.
        StoreReference(&target->thisCollider, WrapperOrNull(record.GetPointThisCollider(point)));
        StoreReference(&target->otherCollider, WrapperOrNull(record.GetPointOtherCollider(point)));
    }

    // mono_object_new allocates the object but runs no constructor, so the fields have to be
    // filled in here.
    MonoObject* collision = mono_object_new(domain, classes.collision);
    if (collision == nullptr)
        return nullptr;
    // The fields of a managed object follow its MonoObject header, which is two pointers long: 16
    // bytes on a 64-bit system. The struct must list them in the order and with the sizes the
    // runtime uses.
    ScriptCollisionFields* fields =
        reinterpret_cast<ScriptCollisionFields*>(reinterpret_cast<char*>(collision) + sizeof(MonoObject));
    fields->relativeVelocity = record.GetRelativeVelocity();
    StoreReference(&fields->rigidbody, WrapperOrNull(record.GetOtherBody()));
    StoreReference(&fields->collider, WrapperOrNull(record.GetOtherCollider()));
    // A managed array is itself an object, which makes the cast valid. From here on the collision
    // keeps the contacts alive.
    StoreReference(&fields->contacts, reinterpret_cast<MonoObject*>(contacts));
    return collision;
}

// The counterpart of ConvertCollisionToManaged for a character controller's hit. It takes its
// inputs by reference, so only the manager, the class and the allocation are tested; null is
// returned if one of them is missing.
void* ConvertControllerHitToManaged(CharacterController& controller, const ControllerHitRecord& hit)
{
    MonoManager* manager = GetMonoManagerIfExists();
    if (manager == nullptr || manager->GetCommonClasses().controllerColliderHit == nullptr)
        return nullptr;
    MonoObject* managed = mono_object_new(mono_domain_get(), manager->GetCommonClasses().controllerColliderHit);
    if (managed == nullptr)
        return nullptr;
    // The same step past the object header as for collisions, with this class's own field struct.
    ScriptControllerColliderHitFields* fields =
        reinterpret_cast<ScriptControllerColliderHitFields*>(reinterpret_cast<char*>(managed) + sizeof(MonoObject));
    StoreReference(&fields->controller, WrapperOrNull(&controller));
    // The hit may name no collider, in which case the script finds null in this field.
    StoreReference(&fields->collider, WrapperOrNull(hit.collider));
    fields->point = hit.point;
    fields->normal = hit.normal;
    fields->moveDirection = hit.moveDirection;
    fields->moveLength = hit.moveLength;
    fields->push = 0;
    return managed;
}

// Appends to out without clearing it. In this unit, calls that pass a value type by pointer have
// an INTERNAL_ name, while those with plain numbers, flags or references use the property's own
// name. A new entry must follow the name the script side declares.
void AppendPhysicsBindings(std::vector<InternalCallBinding>& out)
{
    out.push_back(Bind("Physics", "INTERNAL_get_gravity", &Physics_get_gravity));
    out.push_back(Bind("Physics", "INTERNAL_CALL_Internal_Raycast", &Physics_Internal_Raycast));
    out.push_back(Bind("Physics", "INTERNAL_CALL_Internal_CapsuleCast", &Physics_Internal_CapsuleCast));

    out.push_back(Bind("Collider", "get_isTrigger", &Collider_get_isTrigger));
    out.push_back(Bind("Collider", "set_isTrigger", &Collider_set_isTrigger));
    out.push_back(Bind("Collider", "get_attachedRigidbody", &Collider_get_attachedRigidbody));
    out.push_back(Bind("Collider", "INTERNAL_get_bounds", &Collider_get_bounds));
    out.push_back(Bind("Collider", "INTERNAL_CALL_ClosestPointOnBounds", &Collider_ClosestPointOnBounds));
    out.push_back(Bind("Collider", "INTERNAL_CALL_Internal_Raycast", &Collider_Internal_Raycast));

    // The centre accessors of three shapes come from one template pair. The type argument must
    // match the class name in the string, since nothing else ties the two together.
    out.push_back(Bind("BoxCollider", "INTERNAL_get_center", &GetCenter<BoxCollider>));
    out.push_back(Bind("BoxCollider", "INTERNAL_set_center", &SetCenter<BoxCollider>));
    out.push_back(Bind("BoxCollider", "INTERNAL_get_size", &BoxCollider_get_size));
    out.push_back(Bind("BoxCollider", "INTERNAL_set_size", &BoxCollider_set_size));

    out.push_back(Bind("SphereCollider", "INTERNAL_get_center", &GetCenter<SphereCollider>));
    out.push_back(Bind("SphereCollider", "INTERNAL_set_center", &SetCenter<SphereCollider>));
    out.push_back(Bind("SphereCollider", "get_radius", &GetRadius<SphereCollider>));
    out.push_back(Bind("SphereCollider", "set_radius", &SetRadius<SphereCollider>));

    out.push_back(Bind("CapsuleCollider", "INTERNAL_get_center", &GetCenter<CapsuleCollider>));
    out.push_back(Bind("CapsuleCollider", "INTERNAL_set_center", &SetCenter<CapsuleCollider>));
    out.push_back(Bind("CapsuleCollider", "get_radius", &GetRadius<CapsuleCollider>));
    out.push_back(Bind("CapsuleCollider", "set_radius", &SetRadius<CapsuleCollider>));
    out.push_back(Bind("CapsuleCollider", "get_height", &CapsuleCollider_get_height));
    out.push_back(Bind("CapsuleCollider", "set_height", &CapsuleCollider_set_height));
    out.push_back(Bind("CapsuleCollider", "get_direction", &CapsuleCollider_get_direction));
    out.push_back(Bind("CapsuleCollider", "set_direction", &CapsuleCollider_set_direction));

    out.push_back(Bind("MeshCollider", "get_sharedMesh", &MeshCollider_get_sharedMesh));
    out.push_back(Bind("MeshCollider", "set_sharedMesh", &MeshCollider_set_sharedMesh));
    out.push_back(Bind("MeshCollider", "get_convex", &MeshCollider_get_convex));
    out.push_back(Bind("MeshCollider", "set_convex", &MeshCollider_set_convex));
    out.push_back(
        Bind("MeshCollider", "get_smoothSphereCollisions", &MeshCollider_get_smoothSphereCollisions));
    out.push_back(
        Bind("MeshCollider", "set_smoothSphereCollisions", &MeshCollider_set_smoothSphereCollisions));

    out.push_back(Bind("Rigidbody", "INTERNAL_get_velocity", &Rigidbody_get_velocity));
    out.push_back(Bind("Rigidbody", "INTERNAL_set_velocity", &Rigidbody_set_velocity));
    out.push_back(Bind("Rigidbody", "INTERNAL_get_position", &Rigidbody_get_position));
    out.push_back(Bind("Rigidbody", "INTERNAL_set_position", &Rigidbody_set_position));
    out.push_back(Bind("Rigidbody", "get_useGravity", &Rigidbody_get_useGravity));
    out.push_back(Bind("Rigidbody", "set_useGravity", &Rigidbody_set_useGravity));
    out.push_back(Bind("Rigidbody", "set_isKinematic", &Rigidbody_set_isKinematic));
    // Constraints are plain bits in an int, so the name has no prefix, unlike the vector
    // properties above.
    out.push_back(Bind("Rigidbody", "set_constraints", &Rigidbody_set_constraints));
    out.push_back(Bind("Rigidbody", "INTERNAL_CALL_AddForce", &Rigidbody_AddForce));
    out.push_back(Bind("Rigidbody", "INTERNAL_CALL_AddRelativeTorque", &Rigidbody_AddRelativeTorque));
    out.push_back(Bind("Rigidbody", "INTERNAL_CALL_MovePosition", &Rigidbody_MovePosition));
    out.push_back(Bind("Rigidbody", "INTERNAL_CALL_MoveRotation", &Rigidbody_MoveRotation));

    out.push_back(Bind("CharacterController", "INTERNAL_CALL_Move", &CharacterController_Move));
    out.push_back(Bind("CharacterController", "INTERNAL_get_velocity", &CharacterController_get_velocity));
    out.push_back(Bind("CharacterController", "get_isGrounded", &CharacterController_get_isGrounded));
}
