// What the object model needs of the managed runtime to keep an object's
// managed wrapper: handles of the runtime's collector and the wrapper's back
// pointer to the native object. The scripting bridge installs the real
// backend; until then a null backend makes no handles.
#pragma once

#include <cstdint>

class ScriptingBackend
{
public:
    virtual ~ScriptingBackend() = default;
    // A weak handle that tracks resurrection; 0 when none could be made.
    virtual uint32_t NewWeakHandle(void* wrapper) = 0;
    // A strong, pinned handle.
    virtual uint32_t NewStrongHandle(void* wrapper) = 0;
    // The handle's target, or null when it was collected.
    virtual void* GetTarget(uint32_t handle) = 0;
    virtual void FreeHandle(uint32_t handle) = 0;
    // Clears the wrapper's pointer back to its native object.
    virtual void ClearNativePointer(void* wrapper) = 0;
};

// Null restores the null backend. Main thread, before objects get wrappers.
void SetScriptingBackend(ScriptingBackend* backend);
ScriptingBackend& GetScriptingBackend();
