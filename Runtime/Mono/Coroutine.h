// Coroutines of script components.
//
// A coroutine is a managed enumerator stepped by the engine: each step calls
// MoveNext and reads Current, and the yielded object says when the next step
// runs (next frame after Update, after some seconds, after the next fixed
// step, at the end of the frame, when another coroutine ends, when a download
// or an asynchronous operation ends). Waiting coroutines are entries of the
// delayed-call manager, or callbacks held by a download, an operation or the
// coroutine they wait for; each holder owns one reference of the record.
//
// The record holds its enumerator with a strong handle while it runs, so a
// coroutine that no script refers to survives collections. A managed
// Coroutine object may refer to the record; its finaliser (on the runtime's
// finaliser thread) only pushes the record onto the main-thread release
// queue, which the player loop drains once per frame.
//
// A yielded DovedArizez.AsyncOperation is waited on through the engine's
// AsyncOperation its first field points at (level loads, user authorization
// requests, asset unloading).
//
// Main thread only, except ReleaseCoroutineFromScriptThreadSafe.
#pragma once

#include "Runtime/Utilities/LinkedList.h"

#include <cstddef>
#include <cstdint>

typedef struct _MonoMethod MonoMethod;
typedef struct _MonoObject MonoObject;
class MonoBehaviour;
class Object;
struct Coroutine;
class AsyncOperation;

typedef void (*CoroutineContinueFunction)(Object* behaviour, void* record);
typedef void (*CoroutineCleanupFunction)(void* record);

struct Coroutine
{
    // The enumerator, kept through its handle (strong while the record
    // runs): the collector may move it, so its address is fetched per step.
    uint32_t m_CoroutineEnumeratorGCHandle;
    MonoMethod* m_CoroutineMethod;          // null when started with an enumerator
    MonoMethod* m_MoveNext;
    MonoMethod* m_Current;
    void* m_MoveNextEntry;
    void* m_CurrentEntry;
    MonoBehaviour* m_Behaviour; // null once stopped
    int m_RefCount;
    bool m_IsReferencedByMono;
    bool m_DoneRunning;
    Coroutine* m_ContinueWhenFinished; // the one waiter (this record holds a reference of it)
    Coroutine* m_WaitingFor;
    AsyncOperation* m_AsyncOperation; // retained
    ListNode<Coroutine> m_CoroutineListNode;

    Coroutine();
};

// Starts the named method of the behaviour as a coroutine with the argument
// (null for none). The record, or null when it did not start or ended at once.
Coroutine* StartCoroutineByName(MonoBehaviour& behaviour, const char* name, MonoObject* argument);
MonoObject* StartCoroutineByNameManaged(MonoBehaviour& behaviour, const char* name, MonoObject* argument);
// The managed Coroutine, or null.
MonoObject* StartCoroutineWithEnumerator(MonoBehaviour& behaviour, MonoObject* enumerator);
MonoObject* WrapCoroutine(Coroutine* record);
// Stops the behaviour's scheduled coroutines started from a method of that
// name; coroutines started with an enumerator and those waiting for something
// other than time are left alone.
void StopCoroutineByName(MonoBehaviour& behaviour, const char* name);

// The step machinery.
void RunCoroutineStep(Coroutine* record);
void ContinueCoroutine(Object* behaviour, void* record);
void ReleaseCoroutine(void* record);

// Called when the managed Coroutine of record is finalised (main thread).
void ReleaseCoroutineFromScript(Coroutine* record);
// The finaliser's entry: any thread; pushes the record onto the main-thread
// release queue (Runtime/Mono/MainThreadReleaseQueue.h), whose drain calls
// ReleaseCoroutineFromScript.
void ReleaseCoroutineFromScriptThreadSafe(Coroutine* record);

// Records alive now (started and not yet freed), for leak checks.
size_t GetCoroutineRecordCount();

// Registers DovedArizez.Coroutine::ReleaseCoroutine (the finaliser's call).
void RegisterCoroutineInternalCalls();
