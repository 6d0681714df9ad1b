// The internal calls through which scripts reach their own script component:
// Invoke, InvokeRepeating, CancelInvoke, the coroutine calls, the enabled
// state, and the release of a finalised managed Coroutine.
//
// Receivers are resolved from the managed object; a null or destroyed one
// raises NullReferenceException. Every exception is raised as the call's
// last step, after its native objects are gone.
#pragma once

// Registers the calls with the runtime (after it has started).
void RegisterScriptComponentInternalCalls();

// Registers TextAsset, MonoScript, MonoBehaviour and MonoManager, each after
// its base (call before Object::InitializeAllClasses so that they replace the
// class list's placeholders).
void RegisterScriptingClasses();
