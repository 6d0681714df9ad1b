// The physics records that cross to scripts: the managed ContactPoint and
// Collision as the engine writes them, and the conversion of a contact
// record into the Collision a script's collision message carries.
#pragma once

#include "Runtime/Math/Vector3.h"

#include <cstddef>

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
