#include "Runtime/Dynamics/PhysicsEvents.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/GameCode/GameObjectUtility.h"

#include <cstring>
#include <utility>

namespace
{
struct EventLists
{
    std::vector<TriggerRecord> triggers;
    std::vector<ContactRecord> contacts;
    std::vector<BrokenJointRecord> joints;
};

EventLists& Lists()
{
    static EventLists lists;
    return lists;
}

void SendToObjectOf(Component* component, const MessageIdentifier& message, MessageData& data)
{
    if (component != nullptr)
        component->SendEngineMessage(message, data);
}

// The component whose game object receives a message for a collider: the
// collider's attached body when it has one, else the collider.
Component* ReceiverOf(Collider* collider)
{
    if (collider == nullptr)
        return nullptr;
    if (Rigidbody* body = collider->GetAttachedRigidbody())
        return body;
    return collider;
}

void DispatchTriggers(std::vector<TriggerRecord>& triggers)
{
    using namespace EngineMessages;
    // Messages may record nothing new here (no step runs), but take the list
    // so that a receiver's calls cannot disturb the walk.
    std::vector<TriggerRecord> pending;
    pending.swap(triggers);
    for (const TriggerRecord& record : pending)
    {
        const MessageIdentifier& message = record.status == kTriggerEnter   ? kOnTriggerEnter
                                           : record.status == kTriggerLeave ? kOnTriggerExit
                                                                            : kOnTriggerStay;
        MessageData toTrigger(Collider::kClassID, reinterpret_cast<intptr_t>(record.other));
        SendToObjectOf(record.trigger, message, toTrigger);
        MessageData toOther(Collider::kClassID, reinterpret_cast<intptr_t>(record.trigger));
        SendToObjectOf(ReceiverOf(record.other), message, toOther);
    }
}

void SendContact(ContactRecord& record, const MessageIdentifier& message)
{
    MessageData data(kMessageParameterCollision, reinterpret_cast<intptr_t>(&record));
    record.receiverSide = 0;
    SendToObjectOf(record.body0 != nullptr ? static_cast<Component*>(record.body0) : record.collider0, message,
                   data);
    record.receiverSide = 1;
    SendToObjectOf(record.body1 != nullptr ? static_cast<Component*>(record.body1) : record.collider1, message,
                   data);
}

void DispatchContacts(std::vector<ContactRecord>& contacts)
{
    using namespace EngineMessages;
    std::vector<ContactRecord> pending;
    pending.swap(contacts);
    for (ContactRecord& record : pending)
    {
        if ((record.events & kContactStartTouch) != 0)
            SendContact(record, kOnCollisionEnter);
        if ((record.events & kContactEndTouch) != 0)
            SendContact(record, kOnCollisionExit);
        if ((record.events & kContactTouch) != 0)
            SendContact(record, kOnCollisionStay);
    }
}

Component* LiveComponent(int instanceID)
{
    return dynamic_pptr_cast<Component>(Object::IDToPointer(instanceID));
}

void DispatchBrokenJoints(std::vector<BrokenJointRecord>& joints)
{
    std::vector<BrokenJointRecord> pending;
    pending.swap(joints);
    for (const BrokenJointRecord& record : pending)
    {
        // Looked up live only: a joint destroyed since the step is skipped
        // rather than loaded again just to be destroyed.
        Component* joint = LiveComponent(record.jointInstanceID);
        if (joint == nullptr)
            continue;
        if (joint->IsGameObjectActive())
        {
            MessageData data(kMessageParameterFloat, 0);
            std::memcpy(&data.data, &record.force, sizeof(record.force));
            joint->SendEngineMessage(EngineMessages::kOnJointBreak, data);
        }
        joint = LiveComponent(record.jointInstanceID);
        if (joint == nullptr || joint->GetGameObjectPtr() == nullptr)
            continue;
        const bool disabled = GetDisableImmediateDestruction();
        SetDisableImmediateDestruction(false);
        DestroyObjectImmediate(joint);
        SetDisableImmediateDestruction(disabled);
    }
}
} // namespace

void RecordTrigger(Collider* trigger, Collider* other, int status)
{
    Lists().triggers.push_back({status, trigger, other});
}

void RecordContact(ContactRecord record)
{
    Lists().contacts.push_back(std::move(record));
}

void RecordBrokenJoint(float force, int jointInstanceID)
{
    Lists().joints.push_back({force, jointInstanceID});
}

const std::vector<TriggerRecord>& GetPendingTriggerRecords()
{
    return Lists().triggers;
}

const std::vector<ContactRecord>& GetPendingContactRecords()
{
    return Lists().contacts;
}

const std::vector<BrokenJointRecord>& GetPendingBrokenJointRecords()
{
    return Lists().joints;
}

void DispatchPhysicsEvents()
{
    EventLists& lists = Lists();
    DispatchTriggers(lists.triggers);
    DispatchContacts(lists.contacts);
    DispatchBrokenJoints(lists.joints);
}
