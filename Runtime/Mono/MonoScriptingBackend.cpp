#include "Runtime/Mono/MonoScriptingBackend.h"

#include "Runtime/BaseClasses/ScriptingBackend.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"

namespace
{
// The managed Object declares the instance ID and then an IntPtr, right after
// the two-word object header.
const size_t kInstanceIDOffset = sizeof(MonoObject);
const size_t kNativePointerOffset = sizeof(MonoObject) + sizeof(void*);
static_assert(sizeof(MonoObject) == 2 * sizeof(void*), "the object header is two words");

// The object model clears a wrapper's back pointer and then frees the native
// object's handle of it. The wrapper may have been collected meanwhile (the
// handle is weak), so the back pointer is only written once the handle shows
// that its target is still that wrapper: the clear is remembered here and
// carried out by the FreeHandle that follows it on the same thread.
thread_local MonoObject* t_PendingClear = nullptr;

class MonoScriptingBackend : public ScriptingBackend
{
public:
    uint32_t NewWeakHandle(void* wrapper) override
    {
        t_PendingClear = nullptr;
        return wrapper != nullptr ? mono_gchandle_new_weakref(static_cast<MonoObject*>(wrapper), 1) : 0;
    }
    uint32_t NewStrongHandle(void* wrapper) override
    {
        t_PendingClear = nullptr;
        return wrapper != nullptr ? mono_gchandle_new(static_cast<MonoObject*>(wrapper), 1) : 0;
    }
    void* GetTarget(uint32_t handle) override { return handle != 0 ? mono_gchandle_get_target(handle) : nullptr; }
    void FreeHandle(uint32_t handle) override
    {
        if (handle == 0)
            return;
        MonoObject* pending = t_PendingClear;
        t_PendingClear = nullptr;
        if (pending != nullptr && mono_gchandle_get_target(handle) == pending)
            WrapperNativePointer(pending) = nullptr;
        mono_gchandle_free(handle);
    }
    void ClearNativePointer(void* wrapper) override { t_PendingClear = static_cast<MonoObject*>(wrapper); }

    // The unloading of unused assets.
    void CollectGarbage() override { mono_gc_collect(mono_gc_max_generation()); }
    void ClearCachedLayouts() override
    {
        MonoManager* manager = GetMonoManagerIfExists();
        if (manager != nullptr && manager->GetCommonClasses().clearCachedLayouts != nullptr)
            CallStaticManagedMethod(manager->GetCommonClasses().clearCachedLayouts, nullptr);
    }
    bool HasScriptInstance(Object& scriptComponent) override
    {
        MonoBehaviour* behaviour = dynamic_pptr_cast<MonoBehaviour>(&scriptComponent);
        return behaviour != nullptr && behaviour->GetInstance() != nullptr;
    }
    bool DisableScriptComponent(Object& scriptComponent) override
    {
        MonoBehaviour* behaviour = dynamic_pptr_cast<MonoBehaviour>(&scriptComponent);
        return behaviour == nullptr || behaviour->DisableScriptDataObject();
    }
    void RebuildScriptInstance(Object& scriptComponent) override
    {
        if (MonoBehaviour* behaviour = dynamic_pptr_cast<MonoBehaviour>(&scriptComponent))
            behaviour->RebuildMonoInstance(nullptr);
    }
};

MonoScriptingBackend s_Backend;
} // namespace

size_t GetWrapperInstanceIDOffset()
{
    return kInstanceIDOffset;
}

size_t GetWrapperNativePointerOffset()
{
    return kNativePointerOffset;
}

void InstallMonoScriptingBackend()
{
    SetScriptingBackend(&s_Backend);
}

void UninstallMonoScriptingBackend()
{
    SetScriptingBackend(nullptr);
}
