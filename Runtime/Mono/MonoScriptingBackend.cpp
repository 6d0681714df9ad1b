/*
 * Lets the object model handle managed wrappers without knowing Mono: one static backend turns its
 * requests into collector-handle calls, garbage collections or calls on the MonoBehaviour behind a
 * component. Installing hands over that object's address, and uninstalling hands over null. The
 * two offsets tell the header's accessors where a wrapper keeps its instance ID and native
 * pointer, so they must follow the managed class's field order.
 */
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
// The 4-byte ID is padded to pointer size: with 8-byte pointers the header ends at 16, the ID sits
// there and the pointer at 24.
const size_t kNativePointerOffset = sizeof(MonoObject) + sizeof(void*);
static_assert(sizeof(MonoObject) == 2 * sizeof(void*), "the object header is two words");

class MonoScriptingBackend : public ScriptingBackend
{
public:
    uint32_t NewWeakHandle(void* wrapper) override
    {
        // The 1 asks Mono to track resurrection, so the handle still finds the wrapper while its
        // finalizer runs.
        return wrapper != nullptr ? mono_gchandle_new_weakref(static_cast<MonoObject*>(wrapper), 1) : 0;
    }
    uint32_t NewStrongHandle(void* wrapper) override
    {
        // Here the 1 pins the wrapper, so its address stays valid as long as the handle lives.
        return wrapper != nullptr ? mono_gchandle_new(static_cast<MonoObject*>(wrapper), 1) : 0;
    }
    void* GetTarget(uint32_t handle) override { return handle != 0 ? mono_gchandle_get_target(handle) : nullptr; }
    void FreeHandle(uint32_t handle) override
    {
        if (handle != 0)
            mono_gchandle_free(handle);
    }
    // The object model passes a wrapper it has just fetched from its handle.
    void ClearNativePointer(void* wrapper) override
    {
        if (wrapper != nullptr)
            WrapperNativePointer(static_cast<MonoObject*>(wrapper)) = nullptr;
    }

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
        // A component that is no MonoBehaviour counts as disabled.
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
