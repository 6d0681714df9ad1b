// The physics records that cross to scripts: the managed ContactPoint,
// Collision and ControllerColliderHit as the engine writes them, and their
// conversions from the records the physics engine reports.
#pragma once

#include "Runtime/Math/Vector3.h"

#include <cstddef>
#include <cstdint>

class CharacterController;
struct ControllerHitRecord;
typedef struct _MonoArray MonoArray;
typedef struct _MonoObject MonoObject;

// DovedArizez.ContactPoint, a value type.
struct ScriptContactPoint
{
    Vector3f point;
    Vector3f normal;
    MonoObject* thisCollider;
    MonoObject* otherCollider;
};
static_assert(offsetof(ScriptContactPoint, thisCollider) == 24 && sizeof(ScriptContactPoint) == 40,
              "two vectors, then two pointer-sized references");

// The instance fields of DovedArizez.Collision, after the object header.
struct ScriptCollisionFields
{
    Vector3f relativeVelocity;
    MonoObject* rigidbody;
    MonoObject* collider;
    MonoArray* contacts;
};
static_assert(offsetof(ScriptCollisionFields, rigidbody) == 16 && sizeof(ScriptCollisionFields) == 40,
              "a vector, then three pointer-sized references");

// A new managed Collision for a contact record (a ContactRecord, read from
// its receiver's side), made without a constructor; null when the runtime
// has no Collision or ContactPoint class. The program installs it as the
// script components' convertCollision hook.
MonoObject* ConvertCollisionToManaged(void* contactRecord);

// The instance fields of DovedArizez.ControllerColliderHit, after the object
// header: the controller, the collider it touched, where, the surface normal
// there, the move's direction and length, and a word the engine keeps 0.
struct ScriptControllerColliderHitFields
{
    MonoObject* controller;
    MonoObject* collider;
    Vector3f point;
    Vector3f normal;
    Vector3f moveDirection;
    float moveLength;
    int32_t push;
};
static_assert(offsetof(ScriptControllerColliderHitFields, point) == 16 &&
                  offsetof(ScriptControllerColliderHitFields, moveLength) == 52 &&
                  offsetof(ScriptControllerColliderHitFields, push) == 56,
              "two pointer-sized references, three vectors, a float and a word");

// A new managed ControllerColliderHit for one touched shape of a controller's
// move, made without a constructor and filled with the managed objects of the
// controller and the collider; null when the runtime has no such class. The
// program installs it with SetManagedControllerHitFunction.
void* ConvertControllerHitToManaged(CharacterController& controller, const ControllerHitRecord& hit);
