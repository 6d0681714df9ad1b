// The native-to-script message queue: the one general channel through which
// native code (plug-in stand-ins, services, the shell) calls a named method
// on a named game object with a text argument.
//
// Native code often runs where scripts must not (another thread, a
// completion callback), so QueueScriptMessage only records the message under
// the queue's lock. Once per frame, on the main thread, the player loop calls
// SendMessageQueue::Deliver, which finds each object by its transform path
// and calls the method on its script components.
//
// The lock is recursive: a script method that is being delivered may queue a
// message itself; that message goes out in the same pass.
#pragma once

#include "Runtime/Threads/Mutex.h"

#include <string>
#include <vector>

typedef struct _MonoObject MonoObject;
class GameObject;

// A message argument. QueueScriptMessage always builds a text; the other
// kinds exist for native senders that want them.
struct ScriptMessageValue
{
    enum Kind
    {
        kNone = 1,
        kInteger = 2,
        kFloat = 3,
        kText = 4,
        kList = 5,
    };
    int kind = kNone;
    int integer = -1;
    float real = -1.0f;
    std::string text;
    std::vector<ScriptMessageValue> list;
};

struct ScriptMessageRecord
{
    std::string objectName; // transform path of the target; a leading "/" is optional
    std::string methodName;
    ScriptMessageValue argument;
};

class SendMessageQueue
{
public:
    // Appends one record. Any thread.
    void Queue(ScriptMessageRecord record);
    // Delivers every record, oldest first, including records queued while
    // delivering, then empties the queue (keeping its storage). Main thread.
    // The lock is held throughout, so other threads that queue meanwhile wait.
    void Deliver();
    size_t GetPendingCount();

private:
    Mutex m_Mutex;
    std::vector<ScriptMessageRecord> m_Records;
};

// The process's queue, made on first use and never destroyed. Creation is
// safe from any thread; start-up calls InitializeSendMessageQueue so the
// queue exists before any service runs.
SendMessageQueue& GetSendMessageQueue();
void InitializeSendMessageQueue();

// Queues (object, method, message) with the message as a text argument. Any
// argument may be null: the name or text is then empty. Any thread.
void QueueScriptMessage(const char* objectName, const char* methodName, const char* message);

// The managed form of an argument: a boxed System.Int32, a boxed
// System.Single, a string (never null for kText), an object[] of the
// converted entries, or null for kNone and unknown kinds. Values nested more
// than ten levels deep convert to null. Main thread, runtime running.
MonoObject* ScriptMessageValueToManaged(const ScriptMessageValue& value);

// Calls the method on the game object's script components with the managed
// argument; true when any component had the method. The scripting bridge
// installs its SendScriptingMessage here. Until one is installed nothing
// receives messages, and each delivery reports the missing receiver.
typedef bool (*ScriptingMessageSender)(GameObject& gameObject, const char* methodName, MonoObject* argument);
void SetScriptingMessageSender(ScriptingMessageSender sender);
