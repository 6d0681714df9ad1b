// Engine messages: one part of the engine tells the components of a game
// object that something happened without knowing which classes care.
//
// A message is a static MessageIdentifier. Classes register a callback per
// message (RegisterMessageCallback) from their initialise callbacks; the
// handler then builds a class-by-message bit table, so delivery is one bit
// test and one indirect call. Script components take part through a generic
// callback that only messages with option bit 0 reach. Messages with option
// bit 1 are notifications and stay out of the handler.
//
// Main thread only; the tables are built once at start-up.
#pragma once

#include "Runtime/BaseClasses/DynamicBitSet.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Object;

enum MessageOptions
{
    kSendToScripts = 1,
    kNotification = 2,
    kDontSendToDisabled = 4,
};

// Parameter type codes above the ClassIDs.
enum MessageParameterType
{
    kMessageParameterNone = 0,
    kMessageParameterInt = 100000,
    kMessageParameterBool = 100001,
    kMessageParameterFloat = 100002,
    kMessageParameterManagedObject = 100003,
    kMessageParameterCollision = 100004,
};

struct MessageData
{
    int32_t type; // the parameter ClassID
    intptr_t data; // the object pointer, or the int, bool or float value

    MessageData() : type(0), data(0) {}
    MessageData(int32_t t, intptr_t d) : type(t), data(d) {}
};

class MessageIdentifier;

// The identifiers of one program, in construction order.
struct MessageIdentifierList
{
    MessageIdentifier* first = nullptr;
    MessageIdentifier* last = nullptr;
};
MessageIdentifierList& GetEngineMessageIdentifiers();

class MessageIdentifier
{
public:
    MessageIdentifier(const char* name, int options, int parameterClassID = 0,
                      const char* scriptParameterType = nullptr,
                      MessageIdentifierList& list = GetEngineMessageIdentifiers());

    const char* name;
    const char* scriptParameterType;
    int messageID; // -1 until numbered
    int parameterClassID;
    int options;
    MessageIdentifier* next;
};

// The record of a numbered message.
struct MessageRecord
{
    std::string name;
    const char* scriptParameterType;
    int messageID;
    int parameterClassID;
    int options;
};

typedef void (*MessageCallback)(Object* receiver, int messageID, MessageData& data);
typedef bool (*MessageCheck)(Object* receiver, int messageID);

class MessageHandler
{
public:
    // Numbers the identifiers of list that are not notifications, by name in
    // byte order, and writes the numbers into every identifier of that name.
    void InitializeMessageIdentifiers(MessageIdentifierList& list);

    void RegisterMessageCallback(int classID, const MessageIdentifier& message, MessageCallback callback,
                                 int parameterClassID);
    void RegisterAllMessagesCallback(int classID, MessageCallback callback, MessageCheck check);
    // Merges every class's bases into it (nearest first) and builds the bit
    // table over classes 0..classCount-1; registrations are emptied.
    void Initialize(int classCount);
    // Frees the tables, the registrations, the records and the name map
    // (engine shutdown); every message then reads as unhandled.
    void Cleanup();

    bool HasMessageHandler(int classID, const MessageIdentifier& message) const
    {
        return HasMessageHandler(classID, message.messageID);
    }
    bool HasMessageHandler(int classID, int messageID) const;
    // Switches one class's bit of the built table (a class that registered
    // the message keeps its callback, so the bit can be turned on again).
    // Nothing for a class or message outside the table.
    void SetMessageHandled(int classID, int messageID, bool handled);
    void HandleMessage(Object* receiver, int classID, int messageID, MessageData& data) const;
    void DeliverMessage(Object* receiver, const MessageIdentifier& message, MessageData& data) const;
    bool CanHandleMessage(Object* receiver, int classID, const MessageIdentifier& message) const;

    int GetMessageCount() const { return int(m_Messages.size()); }
    int GetClassCount() const { return int(m_Entries.size()); }
    const MessageRecord& GetMessage(int messageID) const { return m_Messages[size_t(messageID)]; }
    // -1 for a name that is not a handler message.
    int MessageIDOfName(const std::string& name) const;

private:
    struct Entry
    {
        std::vector<MessageCallback> callbacks;
        std::vector<int> parameterClassIDs;
        MessageCallback generic = nullptr;
        MessageCheck genericCheck = nullptr;
    };

    Entry& RegistrationEntry(int classID);

    std::vector<Entry> m_Registrations; // filled by the classes, emptied by Initialize
    std::vector<Entry> m_Entries;       // the built tables
    DynamicBitSet m_Supported;          // bit (classID + messageID x C)
    std::vector<MessageRecord> m_Messages;
    std::map<std::string, int> m_NameToID;
};

MessageHandler& GetEngineMessageHandler();

// Registrations of the engine's classes, from their initialise callbacks.
void RegisterMessageCallback(int classID, const MessageIdentifier& message, MessageCallback callback,
                             int parameterClassID);
void RegisterAllMessagesCallback(int classID, MessageCallback callback, MessageCheck check);
