/*
 * Messages wait here under a lock until the main thread hands them to scripts. Delivery walks the
 * records by index, resolves each target, converts the argument to a managed object and calls the
 * installed sender. A missing target or receiver is only logged, and the walk goes on. The sender
 * has to be installed before a delivery for its messages to arrive.
 */
#include "PlatformDependent/zEroziVidode/SendMessageQueue.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/Log.h"

#include <atomic>

namespace
{
// The outermost value counts as depth 1. A list at depth 10 still becomes an array, but its
// entries, at depth 11, are all null.
enum { kMaxValueDepth = 10 };

// Atomic because it is read in Deliver without a lock that SetScriptingMessageSender would share.
std::atomic<ScriptingMessageSender> s_Sender{nullptr};

// Mono copies the bytes behind value into the new object, so callers may pass the address of a
// local variable.
MonoObject* BoxValue(MonoClass* klass, void* value)
{
    if (klass == nullptr)
        return nullptr;
    return mono_value_box(mono_domain_get(), klass, value);
}

MonoObject* ConvertValue(const ScriptMessageValue& value, int depth)
{
    if (depth > kMaxValueDepth)
        return nullptr;
    MonoManager* manager = GetMonoManagerIfExists();
    switch (value.kind)
    {
    case ScriptMessageValue::kInteger:
    {
        int integer = value.integer;
        return manager != nullptr ? BoxValue(manager->GetCommonClasses().systemInt32, &integer) : nullptr;
    }
    case ScriptMessageValue::kFloat:
    {
        float real = value.real;
        return manager != nullptr ? BoxValue(manager->GetCommonClasses().floatSingle, &real) : nullptr;
    }
    case ScriptMessageValue::kText:
        return reinterpret_cast<MonoObject*>(MonoStringNew(value.text));
    case ScriptMessageValue::kList:
    {
        MonoClass* objectClass = mono_class_from_name(mono_get_corlib(), "System", "Object");
        // An empty list gives an array of length zero, not null.
        MonoArray* array = mono_array_new(mono_domain_get(), objectClass, value.list.size());
        if (array == nullptr)
            return nullptr;
        // Entries that cannot be converted are stored as null, so positions and length match the
        // native list. The macro stores through the collector's write barrier, which a plain
        // assignment would skip.
        for (size_t i = 0; i < value.list.size(); ++i)
            mono_array_setref(array, i, ConvertValue(value.list[i], depth + 1));
        return reinterpret_cast<MonoObject*>(array);
    }
    default:
        return nullptr;
    }
}
} // namespace

void SendMessageQueue::Queue(ScriptMessageRecord record)
{
    MutexLock lock(m_Mutex);
    m_Records.push_back(std::move(record));
}

void SendMessageQueue::Deliver()
{
    MutexLock lock(m_Mutex);
    // The length is read again after every record: a delivered method may
    // queue more, which then go out in this pass.
    for (size_t i = 0; i < m_Records.size(); ++i)
    {
        // Queuing from inside the call may move the records, so the names
        // the failure line prints are copied first and the argument is
        // converted before the call.
        const std::string objectName = m_Records[i].objectName;
        const std::string methodName = m_Records[i].methodName;

        Transform* transform = FindTransformByAbsolutePath(objectName.c_str());
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
        {
            PrintConsole("SendMessage: object %s not found!\n", objectName.c_str());
            // The record is used up all the same: a message for an object that does not exist yet
            // is not tried again next frame.
            continue;
        }
        MonoObject* argument = ScriptMessageValueToManaged(m_Records[i].argument);
        ScriptingMessageSender sender = s_Sender.load();
        const bool received = sender != nullptr && sender(*gameObject, methodName.c_str(), argument);
        if (!received)
            PrintConsole("SendMessage: object %s does not have receiver for function %s!\n", objectName.c_str(),
                         methodName.c_str());
    }
    // Still under the lock taken at the top, so no other thread can add a record between the last
    // length check and the clearing.
    m_Records.clear();
}

// Records are removed only at the end of a pass, so a call made from inside a delivery also counts
// those already delivered.
size_t SendMessageQueue::GetPendingCount()
{
    MutexLock lock(m_Mutex);
    return m_Records.size();
}

SendMessageQueue& GetSendMessageQueue()
{
    // Never destroyed: services may still queue while the process ends.
    static SendMessageQueue* queue = new SendMessageQueue();
    return *queue;
}

void InitializeSendMessageQueue()
{
    GetSendMessageQueue();
}

void QueueScriptMessage(const char* objectName, const char* methodName, const char* message)
{
    ScriptMessageRecord record;
    record.objectName = objectName != nullptr ? objectName : "";
    record.methodName = methodName != nullptr ? methodName : "";
    record.argument.kind = ScriptMessageValue::kText;
    record.argument.integer = -1;
    record.argument.real = -1.0f;
    record.argument.text = message != nullptr ? message : "";
    GetSendMessageQueue().Queue(std::move(record));
}

MonoObject* ScriptMessageValueToManaged(const ScriptMessageValue& value)
{
    return ConvertValue(value, 1);
}

void SetScriptingMessageSender(ScriptingMessageSender sender)
{
    s_Sender.store(sender);
}
