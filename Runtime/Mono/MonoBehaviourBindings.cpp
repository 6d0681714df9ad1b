/*
 * Connects managed calls on a script component to the native delayed-invoke, coroutine and
 * enabled-state functions. Each wrapper opens an exception guard, resolves the managed receiver to
 * its native object and forwards the call; when that lookup fails, a NullReferenceException is
 * recorded and the wrapper does nothing or returns null or 0. Scripts can reach the wrappers once
 * the registration function near the end has handed them to the runtime by name.
 */
#include "Runtime/Mono/MonoBehaviourBindings.h"

#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/DelayedInvoke.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptingObjectBinding.h"
#include "Runtime/Mono/TextAsset.h"

#include <string>

namespace
{
// Only records the exception: control comes back, so the caller must still return by itself. The
// text is passed as an argument of "%s", so a percent sign in it is not read as a format.
void RecordNullReference(const char* message)
{
    RecordManagedException(MakeManagedException(mono_get_corlib(), "System", "NullReferenceException", "%s", message));
}

// The receiver, or null with a NullReferenceException recorded.
template <class T>
T* Resolve(MonoObject* self)
{
    // The cast also gives null for a live object of another type, so a receiver that is not a T is
    // reported like a destroyed one.
    T* object = dynamic_pptr_cast<T>(ScriptingWrapperToObject(self));
    if (object == nullptr)
        RecordNullReference("");
    return object;
}

// Shares InvokeDelayed with InvokeRepeating; the fixed rate of 0 is what tells the two apart.
void MonoBehaviour_Invoke(MonoObject* self, MonoString* name, float delay)
{
    ManagedExceptionOnExit onExit;
    if (MonoBehaviour* behaviour = Resolve<MonoBehaviour>(self))
        InvokeDelayed(*behaviour, name, delay, 0.0f);
}

void MonoBehaviour_InvokeRepeating(MonoObject* self, MonoString* name, float delay, float rate)
{
    ManagedExceptionOnExit onExit;
    if (MonoBehaviour* behaviour = Resolve<MonoBehaviour>(self))
        InvokeDelayed(*behaviour, name, delay, rate);
}

void MonoBehaviour_CancelInvoke(MonoObject* self, MonoString* name)
{
    ManagedExceptionOnExit onExit;
    if (MonoBehaviour* behaviour = Resolve<MonoBehaviour>(self))
        CancelInvokeByName(*behaviour, name);
}

void MonoBehaviour_Internal_CancelInvokeAll(MonoObject* self)
{
    ManagedExceptionOnExit onExit;
    if (MonoBehaviour* behaviour = Resolve<MonoBehaviour>(self))
        CancelAllInvokes(*behaviour);
}

MonoObject* MonoBehaviour_StartCoroutine(MonoObject* self, MonoString* name, MonoObject* value)
{
    // The guard has to be the first local: C++ destroys locals in reverse order, so the string
    // below is freed before the guard raises a recorded exception.
    ManagedExceptionOnExit onExit;
    const std::string methodName = MonoStringToCpp(name);
    MonoBehaviour* behaviour = Resolve<MonoBehaviour>(self);
    return behaviour != nullptr ? StartCoroutineByNameManaged(*behaviour, methodName.c_str(), value) : nullptr;
}

MonoObject* MonoBehaviour_StartCoroutine_Auto(MonoObject* self, MonoObject* enumerator)
{
    ManagedExceptionOnExit onExit;
    // Tested before the receiver, so when both are null the exception carries "(null)" and not the
    // empty message from Resolve.
    if (enumerator == nullptr)
    {
        RecordNullReference("(null)");
        return nullptr;
    }
    MonoBehaviour* behaviour = Resolve<MonoBehaviour>(self);
    return behaviour != nullptr ? StartCoroutineWithEnumerator(*behaviour, enumerator) : nullptr;
}

void MonoBehaviour_StopCoroutine(MonoObject* self, MonoString* name)
{
    ManagedExceptionOnExit onExit;
    const std::string methodName = MonoStringToCpp(name);
    if (MonoBehaviour* behaviour = Resolve<MonoBehaviour>(self))
        StopCoroutineByName(*behaviour, methodName.c_str());
}

void MonoBehaviour_StopAllCoroutines(MonoObject* self)
{
    ManagedExceptionOnExit onExit;
    if (MonoBehaviour* behaviour = Resolve<MonoBehaviour>(self))
        behaviour->StopAllCoroutines();
}

// Resolves to Behaviour, not MonoBehaviour, so it also serves components that are not scripts.
MonoBoolean Behaviour_get_enabled_Binding(MonoObject* self)
{
    ManagedExceptionOnExit onExit;
    Behaviour* behaviour = Resolve<Behaviour>(self);
    return behaviour != nullptr && behaviour->GetEnabled() ? 1 : 0;
}

void Behaviour_set_enabled_Binding(MonoObject* self, MonoBoolean enabled)
{
    ManagedExceptionOnExit onExit;
    if (Behaviour* behaviour = Resolve<Behaviour>(self))
        behaviour->SetEnabled(enabled != 0);
}

template <class F>
void Add(const char* name, F function)
{
    // The cast drops the function's type, so the compiler cannot check it against the managed
    // declaration; parameters and return type must be kept in step by hand.
    mono_add_internal_call(name, reinterpret_cast<const void*>(function));
}
} // namespace

void RegisterScriptComponentInternalCalls()
{
    Add("DovedArizez.MonoBehaviour::Invoke", &MonoBehaviour_Invoke);
    Add("DovedArizez.MonoBehaviour::InvokeRepeating", &MonoBehaviour_InvokeRepeating);
    Add("DovedArizez.MonoBehaviour::CancelInvoke", &MonoBehaviour_CancelInvoke);
    Add("DovedArizez.MonoBehaviour::Internal_CancelInvokeAll", &MonoBehaviour_Internal_CancelInvokeAll);
    Add("DovedArizez.MonoBehaviour::StartCoroutine", &MonoBehaviour_StartCoroutine);
    Add("DovedArizez.MonoBehaviour::StartCoroutine_Auto", &MonoBehaviour_StartCoroutine_Auto);
    Add("DovedArizez.MonoBehaviour::StopCoroutine", &MonoBehaviour_StopCoroutine);
    Add("DovedArizez.MonoBehaviour::StopAllCoroutines", &MonoBehaviour_StopAllCoroutines);
    Add("DovedArizez.Behaviour::get_enabled", &Behaviour_get_enabled_Binding);
    Add("DovedArizez.Behaviour::set_enabled", &Behaviour_set_enabled_Binding);
    RegisterCoroutineInternalCalls();
}

void RegisterScriptingClasses()
{
    TextAsset::RegisterClass();
    MonoScript::RegisterClass();
    MonoBehaviour::RegisterClass();
    MonoManager::RegisterClass();
}
