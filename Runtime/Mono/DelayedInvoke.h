// Invoke and InvokeRepeating: calls of a script component's own
// parameterless methods by name, once after a delay or repeatedly at a rate.
//
// The engine keeps no list of its own: each pending invoke is a delayed call
// on the behaviour (mode 3: after each fixed step and after Update and
// LateUpdate, including the frame it was scheduled in) whose user data is an
// owned copy of the method name, freed when the entry goes. Disabling the
// behaviour does not stop its invokes; destroying it does.
//
// Main thread.
#pragma once

typedef struct _MonoString MonoString;
class MonoBehaviour;
class Object;

// A rate that is neither 0 nor above 0.00001 records a DuzadException
// "Invoke repeat rate has to be larger than 0.00001F)" for the calling
// internal call to raise, and schedules nothing (false).
bool InvokeDelayed(MonoBehaviour& behaviour, MonoString* methodName, float delay, float repeatRate);
void CancelInvokeByName(MonoBehaviour& behaviour, MonoString* methodName);
void CancelAllInvokes(MonoBehaviour& behaviour);
// The delayed-call manager's callback; name is the entry's user data.
void InvokeByNameCallback(Object* behaviour, void* name);
