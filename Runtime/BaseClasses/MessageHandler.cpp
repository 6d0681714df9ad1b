/*
 * Routes engine messages to per-class callbacks by message number. Identifiers link themselves
 * into a list as they are constructed, InitializeMessageIdentifiers numbers them, classes then
 * register callbacks under those numbers, and Initialize merges in the bases' callbacks and fills
 * the bit table that delivery tests. The steps must run in that order. Lookups read the built
 * tables, not the registrations, so a callback registered after Initialize has no effect on
 * delivery.
 */
#include "Runtime/BaseClasses/MessageHandler.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Utilities/Log.h"

#include <cstdio>
#include <cstring>

MessageIdentifierList& GetEngineMessageIdentifiers()
{
    // Identifiers are static objects built at program start, in any order of
    // translation units, so the list must exist before the first of them.
    static MessageIdentifierList list;
    return list;
}

// Appends the identifier at the tail, so the list keeps construction order. The name and script
// type pointers are stored without copying the text, so both strings must outlive the identifier.
MessageIdentifier::MessageIdentifier(const char* n, int o, int parameter, const char* scriptType,
                                     MessageIdentifierList& list)
    : name(n), scriptParameterType(scriptType), messageID(-1), parameterClassID(parameter), options(o), next(nullptr)
{
    if (list.last != nullptr)
        list.last->next = this;
    else
        list.first = this;
    list.last = this;
}

MessageHandler& GetEngineMessageHandler()
{
    // Never deleted, so no destructor runs at exit and other static destructors can still reach
    // the handler. Its tables are released by Cleanup instead.
    static MessageHandler* handler = new MessageHandler();
    return *handler;
}

namespace
{
bool SameText(const char* a, const char* b)
{
    // strcmp must not get a null pointer; a missing text matches only another missing text.
    if (a == nullptr || b == nullptr)
        return a == b;
    return std::strcmp(a, b) == 0;
}
} // namespace

// Works in two passes: the first picks one identifier per name, the second writes the numbers
// back. A list of "B", "A", "B" gives A number 0 and both B identifiers number 1. Numbers depend
// on the whole set of names, so callbacks registered before a renumbering may end up under another
// message.
void MessageHandler::InitializeMessageIdentifiers(MessageIdentifierList& list)
{
    std::map<std::string, MessageIdentifier*> ordered;
    for (MessageIdentifier* m = list.first; m != nullptr; m = m->next)
    {
        // A skipped identifier keeps messageID -1, unless an ordinary message has the same name:
        // the write-back loop below goes by name alone.
        if (m->options & kNotification)
            continue;
        auto found = ordered.find(m->name);
        if (found == ordered.end())
        {
            ordered[m->name] = m;
            continue;
        }
        // Later definitions are compared with the first one in the list. A conflict is only
        // logged; the first definition still supplies the parameter type and options of the
        // record.
        const MessageIdentifier* first = found->second;
        if (first->parameterClassID != m->parameterClassID ||
            !SameText(first->scriptParameterType, m->scriptParameterType))
            LogMessageString(std::string("There are conflicting definitions of the message: ") + m->name +
                                 ". The parameter of one message has to be the same across all definitions of that "
                                 "message.",
                             0, __FILE__, __LINE__, kLogModeError, 0, 0);
        else if (first->options != m->options)
            LogMessageString(std::string("There are conflicting options of the message: ") + m->name, 0, __FILE__,
                             __LINE__, kLogModeError, 0, 0);
    }

    m_Messages.clear();
    m_NameToID.clear();
    // The map iterates in name order, and each number is the record's index at the time it is
    // added, which is what lets the other methods use m_Messages[messageID] directly.
    for (const auto& entry : ordered)
    {
        const MessageIdentifier* m = entry.second;
        const int id = int(m_Messages.size());
        m_Messages.push_back({m->name, m->scriptParameterType, id, m->parameterClassID, m->options});
        m_NameToID[entry.first] = id;
    }
    for (MessageIdentifier* m = list.first; m != nullptr; m = m->next)
    {
        auto found = m_NameToID.find(m->name);
        if (found != m_NameToID.end())
            m->messageID = found->second;
    }
}

// Grows the vector on demand, so a returned reference is good only until the next growth. The
// classID must not be negative: for -1 the wanted size wraps to 0, nothing grows and the index is
// out of range. Both callers check this first.
MessageHandler::Entry& MessageHandler::RegistrationEntry(int classID)
{
    if (m_Registrations.size() < size_t(classID) + 1)
        m_Registrations.resize(size_t(classID) + 1);
    return m_Registrations[size_t(classID)];
}

void MessageHandler::RegisterMessageCallback(int classID, const MessageIdentifier& message, MessageCallback callback,
                                             int parameterClassID)
{
    // Notifications and identifiers not yet numbered carry -1, so registering for them is silently
    // ignored.
    if (classID < 0 || message.messageID < 0)
        return;
    Entry& entry = RegistrationEntry(classID);
    const size_t size = size_t(message.messageID) + 1;
    // Both vectors grow together because Initialize uses one index for the two. Registering
    // message 5 first makes six slots, with 0 to 4 null, meaning no callback. A second
    // registration for the same message replaces the first.
    if (entry.callbacks.size() < size)
    {
        entry.callbacks.resize(size, nullptr);
        entry.parameterClassIDs.resize(size, 0);
    }
    entry.callbacks[size_t(message.messageID)] = callback;
    entry.parameterClassIDs[size_t(message.messageID)] = parameterClassID;
}

void MessageHandler::RegisterAllMessagesCallback(int classID, MessageCallback callback, MessageCheck check)
{
    if (classID < 0)
        return;
    Entry& entry = RegistrationEntry(classID);
    entry.generic = callback;
    entry.genericCheck = check;
}

void MessageHandler::Cleanup()
{
    // Swapping with an empty temporary releases the memory, which clear() would keep as capacity.
    std::vector<Entry>().swap(m_Registrations);
    std::vector<Entry>().swap(m_Entries);
    m_Supported.Resize(0);
    std::vector<MessageRecord>().swap(m_Messages);
    m_NameToID.clear();
}

void MessageHandler::Initialize(int classCount)
{
    if (classCount < 0)
        classCount = 0;
    // Pads classes that registered nothing, and drops registrations at or above classCount, so
    // every ID below it can be indexed.
    m_Registrations.resize(size_t(classCount));

    // Inherit the bases' handlers, nearest base first; own handlers win.
    std::vector<Entry> merged = m_Registrations;
    for (int classID = 0; classID < classCount; ++classID)
    {
        if (!Object::IsClassRegistered(classID))
            continue;
        Entry& target = merged[size_t(classID)];
        const ClassRegistration* record = Object::GetClassRegistration(classID);
        // The walk stops at class 0, whose own registrations are therefore not inherited.
        for (const ClassRegistration* base = record->base; base != nullptr && base->classID != 0; base = base->base)
        {
            // Skips only this base; the bases above it are still visited.
            if (base->classID < 0 || base->classID >= classCount)
                continue;
            // Read from the registrations, not from merged, so the order in which classes are
            // processed does not matter. If a class has base B, whose base is A, and both handle a
            // message, B's callback fills the empty slot first and A's is ignored.
            const Entry& source = m_Registrations[size_t(base->classID)];
            if (target.callbacks.size() < source.callbacks.size())
            {
                target.callbacks.resize(source.callbacks.size(), nullptr);
                target.parameterClassIDs.resize(source.callbacks.size(), 0);
            }
            for (size_t m = 0; m < source.callbacks.size(); ++m)
            {
                if (target.callbacks[m] == nullptr && source.callbacks[m] != nullptr)
                {
                    target.callbacks[m] = source.callbacks[m];
                    target.parameterClassIDs[m] = source.parameterClassIDs[m];
                }
            }
            // Callback and check are taken as a pair, so the check comes from the same
            // registration as the callback.
            if (target.generic == nullptr)
            {
                target.generic = source.generic;
                target.genericCheck = source.genericCheck;
            }
        }
    }

    m_Entries = merged;
    const size_t c = m_Entries.size();
    const size_t m = m_Messages.size();
    // A bit's position depends on the class count, so bits of an earlier build would stand for
    // other pairs.
    m_Supported.Resize(0);
    m_Supported.Resize(c * m, false);
    for (size_t classID = 0; classID < c; ++classID)
    {
        const Entry& entry = m_Entries[classID];
        for (size_t id = 0; id < m; ++id)
        {
            const bool own = id < entry.callbacks.size() && entry.callbacks[id] != nullptr;
            // With only a generic callback, a message with options 5 is supported (5 & 1 is set),
            // one with options 0 is not.
            bool supported = own || (entry.generic != nullptr && (m_Messages[id].options & kSendToScripts));
            if (supported && own)
            {
                const int classType = entry.parameterClassIDs[id];
                // A registered type of 0 is accepted for any message. Any other mismatch switches
                // the pair off even if the class has a generic callback, since HandleMessage would
                // prefer the mismatched one.
                if (classType != 0 && classType != m_Messages[id].parameterClassID)
                {
                    char text[512];
                    std::snprintf(text, sizeof text,
                                  "The message: %s in the class with classID: %d uses a parameter type that is "
                                  "different from the message's parameter type: %d != %d.",
                                  m_Messages[id].name.c_str(), int(classID), classType,
                                  m_Messages[id].parameterClassID);
                    ErrorString(text);
                    supported = false;
                }
            }
            // With 200 classes, class 4 and message 3 use bit 4 + 3 x 200 = 604.
            if (supported)
                m_Supported.Set(classID + id * c);
        }
    }
    // Another Initialize starts without callbacks, so classes must register again before it.
    m_Registrations.clear();
}

bool MessageHandler::HasMessageHandler(int classID, int messageID) const
{
    const size_t c = m_Entries.size();
    // Both ranges must be checked, because a class ID past the end would land on another message's
    // bit: with 200 classes, class 204 and message 2 also give 604.
    if (classID < 0 || size_t(classID) >= c || messageID < 0 || size_t(messageID) >= m_Messages.size())
        return false;
    return m_Supported.Test(size_t(classID) + size_t(messageID) * c);
}

void MessageHandler::SetMessageHandled(int classID, int messageID, bool handled)
{
    const size_t c = m_Entries.size();
    if (classID < 0 || size_t(classID) >= c || messageID < 0 || size_t(messageID) >= m_Messages.size())
        return;
    // Setting a bit installs no callback; without an own or generic one, HandleMessage simply does
    // nothing.
    const size_t bit = size_t(classID) + size_t(messageID) * c;
    if (handled)
        m_Supported.Set(bit);
    else
        m_Supported.Clear(bit);
}

// Tests neither the bit table, the message options nor genericCheck; DeliverMessage tests the bit
// before calling. An own callback takes precedence over the generic one.
void MessageHandler::HandleMessage(Object* receiver, int classID, int messageID, MessageData& data) const
{
    if (classID < 0 || size_t(classID) >= m_Entries.size())
        return;
    const Entry& entry = m_Entries[size_t(classID)];
    if (messageID >= 0 && size_t(messageID) < entry.callbacks.size() && entry.callbacks[size_t(messageID)] != nullptr)
        entry.callbacks[size_t(messageID)](receiver, messageID, data);
    else if (entry.generic != nullptr)
        entry.generic(receiver, messageID, data);
}

void MessageHandler::DeliverMessage(Object* receiver, const MessageIdentifier& message, MessageData& data) const
{
    if (receiver == nullptr)
        return;
    const int classID = receiver->GetClassID();
    if (HasMessageHandler(classID, message.messageID))
        HandleMessage(receiver, classID, message.messageID, data);
}

// Answers from the callbacks, not the bits, so SetMessageHandled does not change the result.
// Unlike HasMessageHandler, it can ask about the particular receiver, through genericCheck.
bool MessageHandler::CanHandleMessage(Object* receiver, int classID, const MessageIdentifier& message) const
{
    if (classID < 0 || size_t(classID) >= m_Entries.size() || message.messageID < 0)
        return false;
    const Entry& entry = m_Entries[size_t(classID)];
    const size_t id = size_t(message.messageID);
    if (id < entry.callbacks.size() && entry.callbacks[id] != nullptr)
        return true;
    // Without a check, the generic callback counts as accepting every message sent to scripts.
    if (entry.generic != nullptr && (message.options & kSendToScripts))
        return entry.genericCheck == nullptr || entry.genericCheck(receiver, message.messageID);
    return false;
}

int MessageHandler::MessageIDOfName(const std::string& name) const
{
    auto found = m_NameToID.find(name);
    return found != m_NameToID.end() ? found->second : -1;
}

// The identifier must have been numbered by the engine's handler; a number given by another
// handler would select the wrong slot here.
void RegisterMessageCallback(int classID, const MessageIdentifier& message, MessageCallback callback,
                             int parameterClassID)
{
    GetEngineMessageHandler().RegisterMessageCallback(classID, message, callback, parameterClassID);
}

void RegisterAllMessagesCallback(int classID, MessageCallback callback, MessageCheck check)
{
    GetEngineMessageHandler().RegisterAllMessagesCallback(classID, callback, check);
}
