// The pairing of engine objects with their managed wrappers.
//
// Every engine object has at most one managed object. The native side holds
// a handle of it and a direct pointer; the managed side holds the instance
// ID and the native address (see MonoScriptingBackend.h). Wrappers of engine
// objects are held weakly: one that no script references may be collected
// and is made again on the next request. Objects whose managed side must
// live as long as the native one (script instances, running coroutines'
// enumerators, requests in flight) are bound strongly.
//
// Binding happens under the instance-ID map lock, so the loading thread and
// the main thread may bind one object at the same time: the first binding
// wins and both get the same managed object. Threads that create managed
// objects must be attached to the runtime.
#pragma once

#include <cstdint>

typedef struct _MonoClass MonoClass;
typedef struct _MonoObject MonoObject;
class Object;

// The managed object bound to the native object now: the one already bound
// (the given one is then left untouched), else the given one, which gets the
// instance ID and the native address.
MonoObject* BindManagedWrapper(MonoObject* wrapper, Object* object);
// As BindManagedWrapper, and the managed object is then held by a strong
// handle until UnbindManagedWrapper or the native object's destruction.
MonoObject* BindManagedWrapperStrong(MonoObject* wrapper, Object* object);
// Clears both sides of the pairing (the wrapper keeps its instance ID).
void UnbindManagedWrapper(Object* object);
// Drops every strong hold (before the assemblies are reloaded).
void ReleaseAllStrongBindings();
// The bound managed object, or null (also when a weak wrapper was collected).
MonoObject* GetBoundManagedWrapper(Object* object);

// Null for null; the bound object; null for script components (they get
// their managed object from their script); else a new wrapper of the class
// registered for the object's ClassID (null when there is none).
MonoObject* GetManagedWrapper(Object* object);
// A new object of the ClassID's managed class, no constructor run.
MonoObject* NewManagedWrapperForClassID(int classID);

// Null for 0; otherwise the object (loaded when needed) as a managed object.
MonoObject* InstanceIDToManagedObject(int instanceID);
// threaded: the loading thread's form, which looks the object up under the
// lock and loads it on the calling thread when it is not in memory.
MonoObject* InstanceIDToScriptingObject(int instanceID, bool threaded);

// The native object of a wrapper: its native pointer, else its instance ID
// looked up in the map; null for null and for destroyed objects.
Object* ScriptingWrapperToObject(MonoObject* wrapper);

// Records that are not Objects but give scripts a managed object (animation
// states) begin with this word: the weak handle of their managed object.
struct TrackedReferenceBase
{
    uint32_t monoObjectHandle;
};
MonoObject* GetTrackedReferenceWrapper(TrackedReferenceBase* record, MonoClass* klass);
// Frees the record's handle (when the record goes away).
void ReleaseTrackedReference(TrackedReferenceBase* record);

// How objects missing from memory are found. The persistent manager installs
// these; without them such an object is not found.
typedef Object* (*ResolveInstanceIDFunction)(int instanceID);
void SetInstanceIDResolvers(ResolveInstanceIDFunction resolveOnMainThread, ResolveInstanceIDFunction loadThreaded);

// Holds the instance-ID map lock for a scope; raising managed exceptions is
// refused while it is held.
class ScopedObjectIDMapLock
{
public:
    ScopedObjectIDMapLock();
    ~ScopedObjectIDMapLock();
    ScopedObjectIDMapLock(const ScopedObjectIDMapLock&) = delete;
    ScopedObjectIDMapLock& operator=(const ScopedObjectIDMapLock&) = delete;
};
