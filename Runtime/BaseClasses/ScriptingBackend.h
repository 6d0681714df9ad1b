// What the object model needs of the managed runtime to keep an object's
// managed wrapper: handles of the runtime's collector and the wrapper's back
// pointer to the native object. The scripting bridge installs the real
// backend; until then a null backend makes no handles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Object;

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

    // What the unloading of unused assets asks of the runtime. Without a
    // runtime there is nothing to collect and every script component counts
    // as intact.
    // A full collection of the managed heap (every generation).
    virtual void CollectGarbage() {}
    // Lets the managed GUI drop the layouts it caches, and with them their
    // references to engine objects.
    virtual void ClearCachedLayouts() {}
    // Whether a script component's managed instance still exists.
    virtual bool HasScriptInstance(Object& /*scriptComponent*/) { return true; }
    // Runs a script component's disable hooks before it is unloaded; false
    // when its managed instance vanished (it is then kept).
    virtual bool DisableScriptComponent(Object& /*scriptComponent*/) { return true; }
    // Builds a script component's managed instance anew.
    virtual void RebuildScriptInstance(Object& /*scriptComponent*/) {}
};

// Null restores the null backend. Main thread, before objects get wrappers.
void SetScriptingBackend(ScriptingBackend* backend);
ScriptingBackend& GetScriptingBackend();

class Component;

// What the component utilities need to know about scripts and script
// components (ClassID 114). Managed classes and type objects travel as opaque
// pointers. The scripting bridge installs the real one; without one no script
// can be added and no component has a managed class.
class ScriptComponentBackend
{
public:
    virtual ~ScriptComponentBackend() = default;

    // A script asset's compile state: 0 usable, -1 still compiling, 4 class
    // and file name differ, 5 abstract class or interface, other values other
    // faults.
    virtual int GetScriptState(Object* script) = 0;
    virtual bool IsEditorScript(Object* script) = 0;
    virtual std::string GetScriptName(Object* script) = 0;
    // The script's managed class, or null.
    virtual void* GetScriptClass(Object* script) = 0;

    virtual bool IsInterfaceClass(void* klass) = 0;
    // A generic type definition or a generic instance.
    virtual bool IsGenericClass(void* klass) = 0;
    virtual std::string GetClassNamespace(void* klass) = 0;
    virtual std::string GetClassName(void* klass) = 0;
    // klass equals base or derives from it.
    virtual bool IsSubclassOf(void* klass, void* base) = 0;
    // The managed class the bridge maps to an engine ClassID, or null.
    virtual void* GetEngineClass(int classID) = 0;
    // The types a script class requires (the managed helper
    // "AttributeHelperEngine.GetRequiredComponents").
    virtual void GetRequiredComponents(void* klass, std::vector<void*>& types) = 0;
    // The scripting manager's script for a class or a class name; null when none.
    virtual Object* FindScriptForClass(void* klass) = 0;
    virtual Object* FindScriptByClassName(const char* name) = 0;

    // Script components.
    virtual Object* GetBehaviourScript(Component& behaviour) = 0;
    virtual void SetBehaviourScript(Component& behaviour, Object* script) = 0;
    // The destroy callbacks of the component are running or have run.
    virtual bool IsDestroyCallbackStarted(Component& behaviour) = 0;
};

// Null removes the backend. Main thread.
void SetScriptComponentBackend(ScriptComponentBackend* backend);
ScriptComponentBackend* GetScriptComponentBackend();
