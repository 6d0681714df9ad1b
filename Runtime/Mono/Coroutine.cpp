/*
 * Steps script enumerators and decides, from what each step yields, who wakes them next.
 * CreateCoroutine makes a record and runs its first step at once; RunCoroutineStep calls MoveNext,
 * reads Current and hands the record to the delayed-call manager, a download, an operation or
 * another coroutine, which comes back through ContinueCoroutine. The record lives by its reference
 * count: whoever is to wake it owns one reference, given back through ReleaseCoroutine. When the
 * count reaches zero the coroutine is over, but the memory stays until the managed wrapper, if
 * there is one, is finalised too.
 */
#include "Runtime/Mono/Coroutine.h"

#include "Runtime/Export/WWW/WWW.h"

#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Mono/MainThreadReleaseQueue.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptingBackend.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Serialize/AsyncOperation.h"
#include "Runtime/Utilities/Log.h"

#include <atomic>
#include <cstring>

namespace
{
// Modes are combined bit flags: the next-frame mode 10 is the dynamic-rate flag 2 plus the wait
// flag 8.
enum
{
    kCoroutineNextFrame = DelayedCallManager::kRunDynamicFrameRate | DelayedCallManager::kWaitForNextFrame, // 10
    kCoroutineFixedStep = DelayedCallManager::kRunFixedFrameRate,                                           // 1
    kCoroutineEndOfFrame = DelayedCallManager::kEndOfFrame,                                                 // 32
};

const CommonScriptingClasses* CommonClasses()
{
    MonoManager* manager = GetMonoManagerIfExists();
    return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
}

// The first field of the handle classes (Coroutine, WWW, AsyncOperation) and
// of WaitForSeconds.
template <class T>
T& FirstField(MonoObject* object)
{
    // Managed fields begin right after the MonoObject header. T is not checked, so it must be the
    // field's real type: float for WaitForSeconds, a native pointer for the handle classes. The
    // result refers into the object, so assigning to it changes the managed field.
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(object) + sizeof(MonoObject));
}

bool IsInstance(MonoObject* object, MonoClass* klass)
{
    // A class that was not found matches nothing, so such a yield falls through to the next-frame
    // default. Instances of derived classes match too.
    return klass != nullptr && mono_object_isinst(object, klass) != nullptr;
}

int BehaviourInstanceContext(const MonoBehaviour* behaviour)
{
    MonoObject* instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
    return instance != nullptr ? WrapperInstanceID(instance) : 0;
}

// Calls a parameterless method of the enumerator; exception is set when it threw.
MonoObject* CallEnumerator(MonoObject* enumerator, MonoMethod* method, MonoObject** exception)
{
    *exception = nullptr;
    return mono_runtime_invoke(method, enumerator, nullptr, exception);
}

// The caller must already have added the reference that the scheduled call will own. Without a
// manager nobody would give it back, so it is released here and the coroutine ends.
void Schedule(Coroutine* record, float delay, int mode)
{
    DelayedCallManager* manager = GetDelayedCallManager();
    if (manager == nullptr)
    {
        ReleaseCoroutine(record);
        return;
    }
    manager->CallDelayed(ContinueCoroutine, record->m_Behaviour, delay, record, 0.0f, ReleaseCoroutine, mode);
}

std::atomic<size_t> s_RecordCount(0);

void DeleteRecord(Coroutine* record)
{
    delete record;
    --s_RecordCount;
}

bool MethodNameMatches(void* callUserData, void* matchData)
{
    // The cast holds because the cancel call also filters on ContinueCoroutine, whose user data is
    // a record. Names are compared, not methods, so overloads sharing a name all match.
    Coroutine* record = static_cast<Coroutine*>(callUserData);
    return record->m_CoroutineMethod != nullptr &&
           std::strcmp(mono_method_get_name(record->m_CoroutineMethod), static_cast<const char*>(matchData)) == 0;
}

void CoroutineReleaseInternalCall(MonoObject* self)
{
    if (self == nullptr)
        return;
    Coroutine* record = FirstField<Coroutine*>(self);
    // The field is cleared before the record is queued, so a second call on the same object finds
    // null and cannot release the record twice.
    FirstField<Coroutine*>(self) = nullptr;
    if (record != nullptr)
        ReleaseCoroutineFromScriptThreadSafe(record);
}
} // namespace

namespace
{
MonoObject* EnumeratorOf(const Coroutine* record)
{
    return record->m_CoroutineEnumeratorGCHandle != 0 ? mono_gchandle_get_target(record->m_CoroutineEnumeratorGCHandle)
                                                      : nullptr;
}
} // namespace

Coroutine::Coroutine()
    : m_CoroutineEnumeratorGCHandle(0), m_CoroutineMethod(nullptr),
      m_MoveNext(nullptr), m_Current(nullptr), m_MoveNextEntry(nullptr), m_CurrentEntry(nullptr),
      m_Behaviour(nullptr), m_RefCount(0), m_IsReferencedByMono(false), m_DoneRunning(false),
      m_ContinueWhenFinished(nullptr), m_WaitingFor(nullptr), m_AsyncOperation(nullptr), m_CoroutineListNode(this)
{
}

Coroutine* MonoBehaviour::CreateCoroutine(MonoObject* enumerator, MonoMethod* method)
{
    MonoClass* klass = enumerator != nullptr ? mono_object_get_class(enumerator) : nullptr;
    MonoMethod* moveNext = klass != nullptr ? FindMethodByName(klass, "MoveNext", false) : nullptr;
    // Searched by suffix because C# iterators implement the property explicitly, under a name such
    // as System.Collections.IEnumerator.get_Current.
    MonoMethod* current = klass != nullptr ? FindMethodByNameSuffix(klass, "get_Current") : nullptr;
    if (moveNext == nullptr || current == nullptr)
    {
        char text[1024];
        if (method != nullptr)
            snprintf(text, sizeof(text), "Coroutine '%s' couldn't be started!", mono_method_get_name(method));
        else
            snprintf(text, sizeof(text), "Coroutine couldn't be started!");
        LogMessage(text, 0, __FILE__, __LINE__, kLogModeLog, GetInstanceID(), 0);
        return nullptr;
    }

    Coroutine* record = new Coroutine();
    ++s_RecordCount;
    record->m_CoroutineEnumeratorGCHandle = mono_gchandle_new(enumerator, 0);
    record->m_CoroutineMethod = method;
    record->m_MoveNext = moveNext;
    record->m_Current = current;
    MonoDomain* domain = mono_domain_get();
    record->m_MoveNextEntry = GetCompiledEntry(domain, moveNext);
    record->m_CurrentEntry = GetCompiledEntry(domain, current);
    record->m_Behaviour = this;
    // This first reference belongs to CreateCoroutine itself and keeps the record readable after
    // the first step, even if that step ends the coroutine.
    record->m_RefCount = 1;
    // Linked before the first step, so that a StopAllCoroutines called from inside that step finds
    // this record.
    m_ActiveCoroutines.PushBack(&record->m_CoroutineListNode);

    RunCoroutineStep(record);

    // A first step that found something to wait for leaves 2 references, ours and the waker's, and
    // the record is returned with 1. If the enumerator ended, only ours is left and releasing it
    // finishes the record, so the pointer must not be returned.
    if (record->m_RefCount < 2)
    {
        // Nothing else holds it: it ended or was dropped during its first step.
        ReleaseCoroutine(record);
        return nullptr;
    }
    ReleaseCoroutine(record);
    return record;
}

Coroutine* MonoBehaviour::TryCreateAndRunCoroutine(MonoMethod* method, MonoObject* returned)
{
    const CommonScriptingClasses* classes = CommonClasses();
    if (returned == nullptr || method == nullptr || classes == nullptr || classes->iEnumerator == nullptr)
        return nullptr;
    // The declared return type decides, not the object: a method declared to return object is not
    // started as a coroutine even when it returns an enumerator.
    MonoType* type = mono_signature_get_return_type(mono_method_signature(method));
    if (type == nullptr || mono_class_from_mono_type(type) != classes->iEnumerator)
        return nullptr;
    return CreateCoroutine(returned, method);
}

void RunCoroutineStep(Coroutine* record)
{
    // MoveNext runs script code that may stop this very coroutine, so the step holds a reference
    // of its own while it runs.
    ++record->m_RefCount;
    MonoObject* exception = nullptr;
    MonoObject* moved = CallEnumerator(EnumeratorOf(record), record->m_MoveNext, &exception);
    const bool keepGoing = exception == nullptr && moved != nullptr && *static_cast<MonoBoolean*>(mono_object_unbox(moved)) != 0;
    // Read before the release, which may free the record. With a holder still there the count is
    // at least 2; exactly 1 means the step's own reference was the last, and the record must not
    // be touched again.
    const int noted = record->m_RefCount;
    ReleaseCoroutine(record);
    if (noted == 1)
        return; // stopped, or its behaviour destroyed, during the step
    // Stepping again: an operation the record waited on has resumed it and
    // holds no callback of it any more, so the record lets go of it.
    if (AsyncOperation* previous = record->m_AsyncOperation)
    {
        record->m_AsyncOperation = nullptr;
        previous->Release();
    }

    MonoBehaviour* behaviour = record->m_Behaviour;
    // A step that throws takes no new reference, so the coroutine ends. Its waiter is not resumed;
    // ReleaseCoroutine drops it when the last reference goes.
    if (exception != nullptr)
    {
        LogManagedException(exception, BehaviourInstanceContext(behaviour));
        return;
    }
    if (!keepGoing)
    {
        if (Coroutine* waiter = record->m_ContinueWhenFinished)
        {
            // Both links are cut before the waiter is stepped, because that step may start a new
            // wait and set m_WaitingFor again. The release afterwards gives back the reference
            // this record held of the waiter.
            waiter->m_WaitingFor = nullptr;
            record->m_ContinueWhenFinished = nullptr;
            if (waiter->m_Behaviour != nullptr)
                RunCoroutineStep(waiter);
            ReleaseCoroutine(waiter);
        }
        return;
    }
    // Script code stopped the coroutine during MoveNext, so Current is not read and nothing is
    // scheduled.
    if (behaviour == nullptr)
        return;

    MonoObject* yielded = CallEnumerator(EnumeratorOf(record), record->m_Current, &exception);
    if (exception != nullptr)
    {
        LogManagedException(exception, BehaviourInstanceContext(behaviour));
        return;
    }

    const CommonScriptingClasses* classes = CommonClasses();
    if (yielded == nullptr || classes == nullptr)
    {
        ++record->m_RefCount;
        Schedule(record, 0.0f, kCoroutineNextFrame);
        return;
    }
    if (IsInstance(yielded, classes->waitForSeconds))
    {
        ++record->m_RefCount;
        // Same mode as a null yield, so WaitForSeconds(0) is scheduled exactly like yielding null.
        Schedule(record, FirstField<float>(yielded), kCoroutineNextFrame);
        return;
    }
    if (IsInstance(yielded, classes->waitForFixedUpdate))
    {
        ++record->m_RefCount;
        Schedule(record, 0.0f, kCoroutineFixedStep);
        return;
    }
    if (IsInstance(yielded, classes->waitForEndOfFrame))
    {
        ++record->m_RefCount;
        Schedule(record, 0.0f, kCoroutineEndOfFrame);
        return;
    }
    if (IsInstance(yielded, classes->coroutine))
    {
        Coroutine* other = FirstField<Coroutine*>(yielded);
        // A finished coroutine can wake nobody, so the record goes on at once, within this call,
        // instead of waiting a frame.
        if (other == nullptr || other->m_DoneRunning)
        {
            ContinueCoroutine(behaviour, record);
            return;
        }
        if (other->m_ContinueWhenFinished == nullptr)
        {
            other->m_ContinueWhenFinished = record;
            record->m_WaitingFor = other;
            ++record->m_RefCount; // held by the coroutine waited for
            return;
        }
        // No reference is taken here, so the second waiter is not resumed and ends once its
        // present holder lets go.
        LogMessage("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can wait "
                   "for another coroutine!",
                   0, __FILE__, __LINE__, kLogModeLog, behaviour->GetInstanceID(), 0);
        return;
    }
    if (IsInstance(yielded, classes->www))
    {
        // The managed WWW's first field is its engine download.
        WWW* download = FirstField<WWW*>(yielded);
        if (download == nullptr)
            return;
        ++record->m_RefCount;
        WWW::CallWhenDone(download, ContinueCoroutine, behaviour, record, ReleaseCoroutine);
        return;
    }
    if (IsInstance(yielded, classes->asyncOperation) && FirstField<AsyncOperation*>(yielded) != nullptr)
    {
        AsyncOperation* operation = FirstField<AsyncOperation*>(yielded);
        // Taken once for all three outcomes below: it passes to the scheduled call when the
        // operation is done or already has a callback, otherwise to the operation.
        ++record->m_RefCount;
        if (operation->IsDone())
        {
            Schedule(record, 0.0f, kCoroutineNextFrame);
            return;
        }
        if (operation->HasCoroutineCallback())
        {
            ErrorStringObject("This asynchronous operation is already being yielded from another coroutine. An "
                              "asynchronous operation can only be yielded once.",
                              behaviour->GetInstanceID());
            Schedule(record, 0.0f, kCoroutineNextFrame);
            return;
        }
        operation->SetCoroutineCallback(ContinueCoroutine, behaviour, record, ReleaseCoroutine);
        record->m_AsyncOperation = operation;
        // Retained so that ReleaseCoroutine can still clear the callback through this pointer,
        // even if the script has dropped the operation.
        operation->Retain();
        return;
    }
    // Any other object, such as a boxed number from yield return 5, waits one frame like null.
    ++record->m_RefCount;
    Schedule(record, 0.0f, kCoroutineNextFrame);
}

void ContinueCoroutine(Object* behaviour, void* userData)
{
    Coroutine* record = static_cast<Coroutine*>(userData);
    // StopAllCoroutines clears m_Behaviour, so a wake-up that arrives after a stop is reported and
    // not run.
    if (record->m_Behaviour != nullptr && static_cast<Object*>(record->m_Behaviour) == behaviour)
        RunCoroutineStep(record);
    else
        ErrorString("Coroutine continue failure");
}

void ReleaseCoroutine(void* userData)
{
    Coroutine* record = static_cast<Coroutine*>(userData);
    --record->m_RefCount;
    if (record->m_RefCount > 0)
        return;
    record->m_DoneRunning = true;
    if (Coroutine* waiter = record->m_ContinueWhenFinished)
    {
        record->m_ContinueWhenFinished = nullptr;
        waiter->m_WaitingFor = nullptr;
        ReleaseCoroutine(waiter);
    }
    if (Coroutine* waitedFor = record->m_WaitingFor)
    {
        // The other coroutine would otherwise step this record after it was freed.
        waitedFor->m_ContinueWhenFinished = nullptr;
        record->m_WaitingFor = nullptr;
    }
    record->m_CoroutineListNode.RemoveFromList();
    if (AsyncOperation* operation = record->m_AsyncOperation)
    {
        record->m_AsyncOperation = nullptr;
        // The operation may outlive this record, so its callback must go before our reference to
        // it does.
        operation->ClearCoroutineCallback();
        operation->Release();
    }
    // Freed even when a script still holds the Coroutine object, so the enumerator can be
    // collected while the small record stays to answer m_DoneRunning.
    if (record->m_CoroutineEnumeratorGCHandle != 0)
    {
        mono_gchandle_free(record->m_CoroutineEnumeratorGCHandle);
        record->m_CoroutineEnumeratorGCHandle = 0;
    }
    if (!record->m_IsReferencedByMono)
        DeleteRecord(record);
}

MonoObject* WrapCoroutine(Coroutine* record)
{
    if (record == nullptr)
        return nullptr;
    const CommonScriptingClasses* classes = CommonClasses();
    MonoManager* manager = GetMonoManagerIfExists();
    // classes is non-null whenever manager is, since both come from the same lookup; the order of
    // the tests matters. On failure the flag stays false and the record frees itself when it ends.
    MonoObject* wrapper =
        manager != nullptr && classes->coroutine != nullptr ? manager->NewManagedObject(classes->coroutine) : nullptr;
    if (wrapper == nullptr)
        return nullptr;
    record->m_IsReferencedByMono = true;
    FirstField<Coroutine*>(wrapper) = record;
    return wrapper;
}

void ReleaseCoroutineFromScript(Coroutine* record)
{
    if (record == nullptr || !record->m_IsReferencedByMono)
        return;
    // Whichever comes last frees the record: if the coroutine has ended, it is deleted here; if it
    // still runs, clearing the flag leaves that to ReleaseCoroutine.
    if (record->m_DoneRunning)
    {
        if (record->m_CoroutineListNode.IsInList())
        {
            ErrorString("coroutine->m_Node.is_attached()");
            record->m_CoroutineListNode.RemoveFromList();
        }
        DeleteRecord(record);
        return;
    }
    record->m_IsReferencedByMono = false;
}

void ReleaseCoroutineFromScriptThreadSafe(Coroutine* record)
{
    // The queued pointer stays valid because m_IsReferencedByMono keeps ReleaseCoroutine from
    // deleting the record until the drain runs.
    GetMainThreadReleaseQueue().Push(kMainThreadReleaseCoroutine, record, [](void* handle) {
        ReleaseCoroutineFromScript(static_cast<Coroutine*>(handle));
    });
}

Coroutine* StartCoroutineByName(MonoBehaviour& behaviour, const char* name, MonoObject* argument)
{
    char text[2048];
    if (!behaviour.IsGameObjectActive())
    {
        snprintf(text, sizeof(text), "Coroutine '%s' couldn't be started because the the game object '%s' is inactive!",
                 name, behaviour.GetName());
        ErrorStringObject(text, behaviour.GetInstanceID());
        return nullptr;
    }
    MonoMethod* method = behaviour.FindMethod(name);
    if (method == nullptr)
    {
        snprintf(text, sizeof(text), "Coroutine '%s' couldn't be started!", name);
        ErrorStringObject(text, behaviour.GetInstanceID());
        return nullptr;
    }
    return behaviour.CallMethodAllowCoroutine(method, nullptr, argument);
}

MonoObject* StartCoroutineByNameManaged(MonoBehaviour& behaviour, const char* name, MonoObject* argument)
{
    return WrapCoroutine(StartCoroutineByName(behaviour, name, argument));
}

MonoObject* StartCoroutineWithEnumerator(MonoBehaviour& behaviour, MonoObject* enumerator)
{
    if (!behaviour.IsGameObjectActive())
    {
        char text[1024];
        snprintf(text, sizeof(text), "Coroutine couldn't be started because the the game object '%s' is inactive!",
                 behaviour.GetName());
        ErrorStringObject(text, behaviour.GetInstanceID());
        return nullptr;
    }
    // With a null method the record has no name, so StopCoroutineByName cannot match it. A null
    // enumerator is logged by CreateCoroutine and gives null here.
    return WrapCoroutine(behaviour.CreateCoroutine(enumerator, nullptr));
}

void StopCoroutineByName(MonoBehaviour& behaviour, const char* name)
{
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelCallDelayed(&behaviour, ContinueCoroutine, MethodNameMatches, const_cast<char*>(name));
}

void MonoBehaviour::StopAllCoroutines()
{
    if (m_ActiveCoroutines.empty())
        return;
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelCallDelayed(this, ContinueCoroutine, nullptr, nullptr);
    while (!m_ActiveCoroutines.empty())
    {
        // Records still listed wait for something other than time or are in the middle of a step.
        // Unlinking first guarantees that the loop advances even when the record is not freed.
        Coroutine* record = m_ActiveCoroutines.front()->GetData();
        record->m_CoroutineListNode.RemoveFromList();
        record->m_Behaviour = nullptr;
        if (Coroutine* waitedFor = record->m_WaitingFor)
        {
            waitedFor->m_ContinueWhenFinished = nullptr;
            record->m_WaitingFor = nullptr;
            // The coroutine waited for can no longer wake this one, so the reference it held is
            // given back on its behalf.
            ReleaseCoroutine(record);
        }
        else if (record->m_AsyncOperation != nullptr)
            ReleaseCoroutine(record);
    }
}

size_t GetCoroutineRecordCount()
{
    // Includes ended coroutines whose managed object has not been finalised yet.
    return s_RecordCount.load();
}

void RegisterCoroutineInternalCalls()
{
    mono_add_internal_call("DovedArizez.Coroutine::ReleaseCoroutine",
                           reinterpret_cast<const void*>(&CoroutineReleaseInternalCall));
}
