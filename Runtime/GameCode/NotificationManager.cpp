/*
 * Keeps one multimap per notification, from a target's instance ID to callback and user word, and
 * sends each post through it. The constructor writes the notification numbers into the shared
 * identifier objects themselves, and those numbers index m_Tables. Adding, removing and posting
 * all start in TableOf, which answers an unusable identifier with a logged error and null.
 * RegisterClass connects the component destructor to the posting side.
 */
#include "Runtime/GameCode/NotificationManager.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Utilities/Log.h"

#include <cstring>
#include <map>
#include <string>

namespace
{
Object* ProduceNotificationManager(MemoryLabel label, ObjectCreationMode mode)
{
    return ProduceObject<NotificationManager>(label, mode);
}

// Installed into Component's destructor.
void PostDestroyedComponent(Component* component)
{
    // The manager is looked up for each dying component, and without one the death goes
    // unreported. In Component's destructor the derived parts are already gone, so observers may
    // use the pointer as an identity but not as its former class.
    if (NotificationManager* manager = GetNotificationManagerPtr())
        manager->PostNotification(component, EngineMessages::kOnDestroyedComponent);
}
} // namespace

NotificationManager::NotificationManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    // Number the notifications by name (byte order); every identifier of a
    // name gets that name's number.
    MessageIdentifierList& list = GetEngineMessageIdentifiers();
    std::map<std::string, int> numbers;
    for (MessageIdentifier* m = list.first; m != nullptr; m = m->next)
        if (m->options & kNotification)
            numbers.emplace(m->name, 0);
    // Numbers are given only after all names are collected, because the order is not known before.
    // Identifiers named B, A and B give A number 0 and both B identifiers number 1, with two
    // tables.
    int next = 0;
    for (auto& entry : numbers)
        entry.second = next++;
    for (MessageIdentifier* m = list.first; m != nullptr; m = m->next)
        if (m->options & kNotification)
            m->messageID = numbers[m->name];
    m_Tables.resize(numbers.size());
}

NotificationManager::ObserverTable* NotificationManager::TableOf(const MessageIdentifier& notification)
{
    // An ordinary message is refused even when its messageID would fall inside the table range.
    if ((notification.options & kNotification) == 0 || notification.messageID < 0 ||
        size_t(notification.messageID) >= m_Tables.size())
    {
        LogMessageString(std::string("Unknown notification: ") + (notification.name != nullptr ? notification.name : ""),
                         0, __FILE__, __LINE__, kLogModeError, 0, 0);
        return nullptr;
    }
    return &m_Tables[size_t(notification.messageID)];
}

void NotificationManager::AddObserver(const MessageIdentifier& notification, ObserverCallback callback,
                                      void* userData, Object* target)
{
    ObserverTable* table = TableOf(notification);
    // A null callback is dropped without a message, so PostNotification can call what it finds
    // without testing it.
    if (table == nullptr || callback == nullptr)
        return;
    const int key = target != nullptr ? target->GetInstanceID() : 0;
    // A multimap inserts equal keys after the existing ones.
    table->insert(std::make_pair(key, Observer{callback, userData}));
}

bool NotificationManager::RemoveObserver(const MessageIdentifier& notification, void* userData)
{
    ObserverTable* table = TableOf(notification);
    if (table == nullptr)
        return false;
    bool removed = false;
    for (auto it = table->begin(); it != table->end();)
    {
        // The tables are keyed by target, not by user word, so the whole table has to be walked.
        if (it->second.userData == userData)
        {
            it = table->erase(it);
            removed = true;
        }
        else
            ++it;
    }
    return removed;
}

void NotificationManager::PostNotification(Object* target, const MessageIdentifier& notification)
{
    ObserverTable* table = TableOf(notification);
    if (table == nullptr)
        return;
    auto found = table->find(target != nullptr ? target->GetInstanceID() : 0);
    // Having no observer is normal and, unlike an unknown notification, is not logged.
    if (found == table->end())
        return;
    // Copied first: the callback may add or remove observers.
    const Observer observer = found->second;
    observer.callback(target, observer.userData);
}

void NotificationManager::RegisterClass()
{
    // The base class goes first because its ID is passed as the parent below; another manager
    // class may have registered it already.
    if (!IsClassRegistered(GlobalGameManager::kClassID))
        GlobalGameManager::RegisterClass();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, "NotificationManager", sizeof(NotificationManager),
                          ProduceNotificationManager, false);
    SetComponentDestroyedNotifier(PostDestroyedComponent);
}

NotificationManager* GetNotificationManagerPtr()
{
    // The cast also gives null when the slot holds an object of another class.
    return dynamic_cast<NotificationManager*>(GetManagerByIndexOrNull(kNotificationManager));
}

// Only for callers that know the manager exists; others test GetNotificationManagerPtr.
NotificationManager& GetNotificationManager()
{
    return *GetNotificationManagerPtr();
}
