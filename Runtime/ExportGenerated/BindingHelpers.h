// What every binding shares: resolving a managed receiver to its native
// object, the null-receiver exception, booleans, strings and the entry of a
// binding in its unit's list.
//
// Exceptions: raising unwinds straight into the script and runs no native
// destructor, so a binding that owns anything (an engine string, a list)
// declares a ManagedExceptionOnExit first and records its exception; the
// exception is raised when every other local is gone.
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/ExportGenerated/InternalCallTable.h"
#include "Runtime/Mono/MonoScriptingBackend.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptingObjectBinding.h"

#include <cstdint>
#include <string>

typedef uint8_t ScriptingBool; // the runtime's 8-bit boolean: true when nonzero

inline bool ToBool(ScriptingBool value)
{
    return value != 0;
}
inline ScriptingBool FromBool(bool value)
{
    return value ? 1 : 0;
}

// The native object of a managed reference when it is of the class (or
// derives from it): the cached native pointer first, else the instance ID
// looked up (and loaded when needed). Null for null, destroyed objects and
// objects of another class.
inline Object* GetNativeObjectOfClass(MonoObject* reference, int classID)
{
    if (reference == nullptr)
        return nullptr;
    if (void* cached = WrapperNativePointer(reference))
        return static_cast<Object*>(cached);
    Object* object = ScriptingWrapperToObject(reference);
    if (object == nullptr || (classID != 0 && !Object::DerivesFromClassID(object, classID)))
        return nullptr;
    return object;
}

template <class T>
T* GetNative(MonoObject* reference)
{
    return static_cast<T*>(GetNativeObjectOfClass(reference, T::kClassID));
}
template <>
inline Object* GetNative<Object>(MonoObject* reference)
{
    return GetNativeObjectOfClass(reference, 0);
}

// For the common case: the receiver, or a recorded NullReferenceException
// (the caller returns at once; the exception is raised on its way out).
template <class T>
T* GetNativeOrRecordNull(MonoObject* reference)
{
    T* object = GetNative<T>(reference);
    if (object == nullptr)
        RecordManagedException(MakeManagedException(nullptr, "System", "NullReferenceException", "%s", ""));
    return object;
}

// For bindings that own nothing: the receiver, or the exception raised now.
template <class T>
T* GetNativeOrRaiseNull(MonoObject* reference)
{
    T* object = GetNative<T>(reference);
    if (object == nullptr)
        RaiseNullException(reference);
    return object;
}

inline void RecordDuzadException(const char* message)
{
    RecordManagedException(MakeDuzadException("%s", message));
}

template <class Function>
InternalCallBinding Bind(const char* className, const char* method, Function function)
{
    return InternalCallBinding{className, method, reinterpret_cast<const void*>(function)};
}
