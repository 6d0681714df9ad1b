// NotificationManager: lets engine code observe what happens to one
// particular object without that object knowing its observers.
//
// An observer registers a callback and a user word for a notification and a
// target; posting the notification for that target calls the first observer
// registered on it. Notifications are the engine messages with option bit 1
// (kNotification); the manager numbers them by name at construction, so with
// the engine's messages "OnDestroyedComponent" is notification 0. Every
// component posts it for itself from its destructor.
//
// A global game manager (ClassID 52, manager-table slot 12) without
// serialized fields. Main thread only; no locks.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"

#include <map>
#include <vector>

class MessageIdentifier;

class NotificationManager : public GlobalGameManager
{
public:
    enum { kClassID = 52 };
    static const char* GetTypeString() { return "NotificationManager"; }

    // Called with the target the notification was posted for (null for a
    // null target) and the observer's user word.
    typedef void (*ObserverCallback)(Object* target, void* userData);

    NotificationManager(MemoryLabel label, ObjectCreationMode mode);
    int GetClassID() const override { return kClassID; }

    // Adds the observer after any already registered for the same target;
    // a null target is registered under instance ID 0.
    void AddObserver(const MessageIdentifier& notification, ObserverCallback callback, void* userData,
                     Object* target);
    // Removes every observer of the notification with this user word,
    // whatever its target; true when at least one was removed.
    bool RemoveObserver(const MessageIdentifier& notification, void* userData);
    // Calls the first observer registered for target (later ones are not
    // called); nothing when there is none.
    void PostNotification(Object* target, const MessageIdentifier& notification);

    int GetNotificationCount() const { return int(m_Tables.size()); }

    // Registers the class and installs the poster of dying components.
    static void RegisterClass();

private:
    struct Observer
    {
        ObserverCallback callback;
        void* userData;
    };
    // Target instance ID -> observers; equal keys keep registration order.
    typedef std::multimap<int, Observer> ObserverTable;

    ObserverTable* TableOf(const MessageIdentifier& notification);

    std::vector<ObserverTable> m_Tables; // by notification number
};

// The manager of slot 12; null when there is none.
NotificationManager* GetNotificationManagerPtr();
NotificationManager& GetNotificationManager();
