/*
 * Pairs engine objects with managed wrappers in both directions and makes missing wrappers on
 * demand. An instance ID is first turned into an object, from memory or through an installed
 * resolver; the object then yields its bound wrapper, or a new one built from the ClassID table
 * and bound under the instance-ID map lock. Strong binding adds a second garbage-collector handle,
 * kept in a table under that lock, on top of the ordinary weak binding. Tracked records use
 * neither the map nor the lock and carry their own weak handle.
 */
#include "Runtime/Mono/ScriptingObjectBinding.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ScriptingBackend.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptingBackend.h"
#include "Runtime/Mono/MonoUtility.h"

#include <unordered_map>

namespace
{
const int kMonoBehaviourClassID = 114;

ResolveInstanceIDFunction s_Resolve = nullptr;
ResolveInstanceIDFunction s_LoadThreaded = nullptr;

// Strong handles of strongly bound wrappers, by instance ID. Guarded by the
// instance-ID map lock. The object keeps its ordinary weak binding, so its
// destruction clears the wrapper's native pointer as for any wrapper.
std::unordered_map<int, uint32_t>& StrongHandles()
{
    // Allocated on first use and never deleted, so no static destructor frees the table at process
    // exit.
    static std::unordered_map<int, uint32_t>* handles = new std::unordered_map<int, uint32_t>();
    return *handles;
}

void ReleaseStrongHandleLocked(int instanceID)
{
    auto found = StrongHandles().find(instanceID);
    if (found == StrongHandles().end())
        return;
    mono_gchandle_free(found->second);
    StrongHandles().erase(found);
}

Object* FindOrResolve(int instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    if (object == nullptr && s_Resolve != nullptr)
        object = s_Resolve(instanceID);
    return object;
}
} // namespace

ScopedObjectIDMapLock::ScopedObjectIDMapLock()
{
    LockObjectIDMap();
    // Noted once the lock is held and taken back before the unlock, so the bookkeeping changes
    // only inside the locked span.
    NoteBridgeLockTaken();
}

ScopedObjectIDMapLock::~ScopedObjectIDMapLock()
{
    NoteBridgeLockReleased();
    UnlockObjectIDMap();
}

MonoObject* GetBoundManagedWrapper(Object* object)
{
    if (object == nullptr || object->GetScriptingHandle() == 0)
        return nullptr;
    return static_cast<MonoObject*>(GetScriptingBackend().GetTarget(object->GetScriptingHandle()));
}

MonoObject* BindManagedWrapper(MonoObject* wrapper, Object* object)
{
    if (object == nullptr)
        return nullptr;
    ScopedObjectIDMapLock lock;
    // Tested under the lock because two threads can each arrive with a fresh wrapper: the second
    // finds the first one's here and returns it, and its own stays unbound for the collector.
    if (MonoObject* bound = GetBoundManagedWrapper(object))
        return bound;
    if (wrapper == nullptr)
        return nullptr;
    WrapperInstanceID(wrapper) = object->GetInstanceID();
    WrapperNativePointer(wrapper) = object;
    Object::SetScriptingObjectWeak(object, wrapper);
    return wrapper;
}

MonoObject* BindManagedWrapperStrong(MonoObject* wrapper, Object* object)
{
    if (object == nullptr)
        return nullptr;
    ScopedObjectIDMapLock lock;
    // Takes the map lock again on the same thread, so that lock has to be re-entrant. The result
    // may be an earlier wrapper instead of the argument, which is why the handle below is made for
    // the result.
    MonoObject* bound = BindManagedWrapper(wrapper, object);
    if (bound != nullptr)
    {
        // Without this, binding an object a second time would overwrite its old handle in the
        // table and leak it, keeping the target alive.
        ReleaseStrongHandleLocked(object->GetInstanceID());
        StrongHandles()[object->GetInstanceID()] = mono_gchandle_new(bound, 1);
    }
    return bound;
}

void UnbindManagedWrapper(Object* object)
{
    if (object == nullptr)
        return;
    ScopedObjectIDMapLock lock;
    Object::SetScriptingObjectWeak(object, nullptr);
    ReleaseStrongHandleLocked(object->GetInstanceID());
}

MonoObject* NewManagedWrapperForClassID(int classID)
{
    // The range test must precede the indexing: with a table size of 200, IDs 0 to 199 are looked
    // up, while -1 and 200 give null.
    MonoVTable* const* table = GetClassIDToVTableTable();
    if (table == nullptr || classID < 0 || classID >= GetClassIDTableSize() || table[classID] == nullptr)
        return nullptr;
    return mono_object_new_alloc_specific(table[classID]);
}

MonoObject* GetManagedWrapper(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (MonoObject* bound = GetBoundManagedWrapper(object))
        return bound;
    const int classID = object->GetClassID();
    // A script component that is already bound has returned above; only an unbound one ends here.
    if (classID == kMonoBehaviourClassID)
        return nullptr;
    MonoObject* wrapper = NewManagedWrapperForClassID(classID);
    if (wrapper == nullptr)
        return nullptr;
    return BindManagedWrapper(wrapper, object);
}

MonoObject* InstanceIDToManagedObject(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    return GetManagedWrapper(FindOrResolve(instanceID));
}

MonoObject* InstanceIDToScriptingObject(int instanceID, bool threaded)
{
    if (!threaded)
        return InstanceIDToManagedObject(instanceID);
    if (instanceID == 0)
        return nullptr;
    {
        // The scope closes before the loader is called, so a load does not run under the lock
        // taken here.
        ScopedObjectIDMapLock lock;
        if (Object* object = Object::IDToPointer(instanceID))
            return GetManagedWrapper(object);
    }
    Object* loaded = s_LoadThreaded != nullptr ? s_LoadThreaded(instanceID) : nullptr;
    return GetManagedWrapper(loaded);
}

Object* ScriptingWrapperToObject(MonoObject* wrapper)
{
    if (wrapper == nullptr)
        return nullptr;
    if (void* native = WrapperNativePointer(wrapper))
        return static_cast<Object*>(native);
    const int instanceID = WrapperInstanceID(wrapper);
    return instanceID != 0 ? Object::IDToPointerThreadSafe(instanceID) : nullptr;
}

MonoObject* GetTrackedReferenceWrapper(TrackedReferenceBase* record, MonoClass* klass)
{
    if (record == nullptr)
        return nullptr;
    if (record->monoObjectHandle != 0)
    {
        if (MonoObject* alive = mono_gchandle_get_target(record->monoObjectHandle))
            return alive;
        // The wrapper was collected, but its handle still occupies a slot. Zeroing the field keeps
        // the record from holding a freed handle if one of the early returns below is taken.
        mono_gchandle_free(record->monoObjectHandle);
        record->monoObjectHandle = 0;
    }
    if (klass == nullptr)
        return nullptr;
    MonoObject* wrapper = mono_object_new(mono_domain_get(), klass);
    if (wrapper == nullptr)
        return nullptr;
    // Weak, so the record does not keep its wrapper alive; the 1 asks the handle to track
    // resurrection.
    record->monoObjectHandle = mono_gchandle_new_weakref(wrapper, 1);
    // Handle classes keep the native record's address in their first field.
    *reinterpret_cast<void**>(reinterpret_cast<char*>(wrapper) + sizeof(MonoObject)) = record;
    return wrapper;
}

void ReleaseTrackedReference(TrackedReferenceBase* record)
{
    if (record == nullptr || record->monoObjectHandle == 0)
        return;
    // A script may still hold the wrapper, so its native address is cleared first, while the
    // handle can still reach it.
    if (MonoObject* alive = mono_gchandle_get_target(record->monoObjectHandle))
        *reinterpret_cast<void**>(reinterpret_cast<char*>(alive) + sizeof(MonoObject)) = nullptr;
    mono_gchandle_free(record->monoObjectHandle);
    record->monoObjectHandle = 0;
}

void SetInstanceIDResolvers(ResolveInstanceIDFunction resolveOnMainThread, ResolveInstanceIDFunction loadThreaded)
{
    s_Resolve = resolveOnMainThread;
    s_LoadThreaded = loadThreaded;
}

void ReleaseAllStrongBindings()
{
    ScopedObjectIDMapLock lock;
    // Frees the strong handles only; the weak pairings are not touched.
    for (auto& entry : StrongHandles())
        mono_gchandle_free(entry.second);
    StrongHandles().clear();
}
