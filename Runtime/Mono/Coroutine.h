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
// finaliser thread) only queues the record, which the main thread frees in
// ProcessCoroutinesReleasedByScripts, once per frame.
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

typedef void (*CoroutineContinueFunction)(Object* behaviour, void* record);
typedef void (*CoroutineCleanupFunction)(void* record);

// What a native asynchronous operation offers a coroutine that waits for it
// (the managed AsyncOperation's first field points at one).
class CoroutineAsyncOperation
{
public:
    virtual ~CoroutineAsyncOperation() = default;
    virtual bool IsDone() const = 0;
    virtual bool HasCoroutineCallback() const = 0;
    // Once done the operation calls continueFunction (behaviour, record) and
    // then cleanup (record), once each.
    virtual void SetCoroutineCallback(CoroutineContinueFunction continueFunction, MonoBehaviour* behaviour,
                                      Coroutine* record, CoroutineCleanupFunction cleanup) = 0;
    virtual void ClearCoroutineCallback() = 0;
    virtual void Retain() = 0;
    virtual void Release() = 0;
};

// What a native download offers (the managed WWW's first field points at one).
class CoroutineDownload
{
public:
    virtual ~CoroutineDownload() = default;
    // As CoroutineAsyncOperation::SetCoroutineCallback.
    virtual void CallWhenDone(CoroutineContinueFunction continueFunction, MonoBehaviour* behaviour, Coroutine* record,
                              CoroutineCleanupFunction cleanup) = 0;
};

struct Coroutine
{
    MonoObject* m_CoroutineEnumerator;
    uint32_t m_CoroutineEnumeratorGCHandle; // strong while the record runs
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
    CoroutineAsyncOperation* m_AsyncOperation; // retained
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
// The finaliser's entry: any thread; the record waits for the main thread.
void ReleaseCoroutineFromScriptThreadSafe(Coroutine* record);
// Frees the records queued by finalisers (main thread, once per frame).
void ProcessCoroutinesReleasedByScripts();

// Records alive now (started and not yet freed), for leak checks.
size_t GetCoroutineRecordCount();

// Registers DovedArizez.Coroutine::ReleaseCoroutine (the finaliser's call).
void RegisterCoroutineInternalCalls();
