/*
 * Turns the kit's reports into records and later into engine messages. The report objects read
 * collider, body and joint components from the kit objects' userData, copy what a message needs
 * and append it to one of three lists shared through Lists(). DispatchPhysicsEvents then empties
 * the lists in turn, each dispatcher first moving its list into a local one so that new records
 * cannot disturb the loop. Contact receivers get a pointer into that local list, valid only during
 * the message.
 */
#include "Runtime/Dynamics/PhysicsEvents.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/HingeJoint.h"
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

// A function-local static, so the lists are constructed on first use, whichever caller comes
// first.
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
        // Compared as whole values, not as bits: whatever is neither enter nor leave is sent as
        // stay.
        const MessageIdentifier& message = record.status == kTriggerEnter   ? kOnTriggerEnter
                                           : record.status == kTriggerLeave ? kOnTriggerExit
                                                                            : kOnTriggerStay;
        // Each side is told about the other one. The trigger's message goes to its own object,
        // while the other collider's goes to its attached body when it has one.
        MessageData toTrigger(Collider::kClassID, reinterpret_cast<intptr_t>(record.other));
        SendToObjectOf(record.trigger, message, toTrigger);
        MessageData toOther(Collider::kClassID, reinterpret_cast<intptr_t>(record.trigger));
        SendToObjectOf(ReceiverOf(record.other), message, toOther);
    }
}

void SendContact(ContactRecord& record, const MessageIdentifier& message)
{
    // Both sends share this one record, and receiverSide is switched between them, so a receiver
    // must read it during the message. If actor 0 moves at (3, 0, 0) and actor 1 rests,
    // GetRelativeVelocity gives (-3, 0, 0) to side 0 and (3, 0, 0) to side 1.
    MessageData data(kMessageParameterCollision, reinterpret_cast<intptr_t>(&record));
    record.receiverSide = 0;
    // The cast gives both branches a common type; a static actor has no body, so its collider
    // receives instead.
    SendToObjectOf(record.body0 != nullptr ? static_cast<Component*>(record.body0) : record.collider0,
                   message, data);
    record.receiverSide = 1;
    SendToObjectOf(record.body1 != nullptr ? static_cast<Component*>(record.body1) : record.collider1,
                   message, data);
}

void DispatchContacts(std::vector<ContactRecord>& contacts)
{
    using namespace EngineMessages;
    std::vector<ContactRecord> pending;
    pending.swap(contacts);
    for (ContactRecord& record : pending)
    {
        // The bits are independent: events of 10 (2 + 8) sends enter to both sides and then stay
        // to both.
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
        // On an inactive object the message is skipped, but the joint is still destroyed below.
        if (joint->IsGameObjectActive())
        {
            MessageData data(kMessageParameterFloat, 0);
            // Copies the float's bits instead of converting its value, so the receiver has to read
            // them back as a float.
            std::memcpy(&data.data, &record.force, sizeof(record.force));
            joint->SendEngineMessage(EngineMessages::kOnJointBreak, data);
        }
        // Looked up again because the message ran receivers' code, and the earlier pointer may no
        // longer be good.
        joint = LiveComponent(record.jointInstanceID);
        if (joint == nullptr || joint->GetGameObjectPtr() == nullptr)
            continue;
        // Dispatch runs with immediate destruction refused, so it is allowed for this one call and
        // the previous setting is then put back.
        const bool disabled = GetDisableImmediateDestruction();
        SetDisableImmediateDestruction(false);
        DestroyObjectImmediate(joint);
        SetDisableImmediateDestruction(disabled);
    }
}
} // namespace

namespace
{
// userData is untyped, so the cast holds only if a Collider pointer was stored there.
Collider* ColliderOf(const PhysicsKit::Shape* shape)
{
    return shape != nullptr ? static_cast<Collider*>(shape->userData) : nullptr;
}

Collider* FirstColliderOf(const PhysicsKit::Actor* actor)
{
    if (actor == nullptr || actor->getNbShapes() == 0)
        return nullptr;
    return ColliderOf(actor->getShapes()[0]);
}

Vector3f VelocityOf(const PhysicsKit::Actor* actor)
{
    // Static and missing actors count as standing still, which keeps the subtraction in
    // onContactNotify valid for them.
    return actor != nullptr && actor->isDynamic() ? FromKit(actor->getLinearVelocity()) : Vector3f(0, 0, 0);
}
} // namespace

void TriggerMessage::onTrigger(PhysicsKit::Shape& triggerShape, PhysicsKit::Shape& otherShape,
                               uint32_t status)
{
    RecordTrigger(ColliderOf(&triggerShape), ColliderOf(&otherShape), int(status));
}

void ContactMessage::onContactNotify(PhysicsKit::ContactPair& pair, uint32_t events)
{
    ContactRecord record;
    record.events = events;
    record.body0 = pair.actors[0] != nullptr ? static_cast<Rigidbody*>(pair.actors[0]->userData) : nullptr;
    record.body1 = pair.actors[1] != nullptr ? static_cast<Rigidbody*>(pair.actors[1]->userData) : nullptr;
    // Stands for the whole actor, whichever of its shapes touched; the colliders that really met
    // are in the points.
    record.collider0 = FirstColliderOf(pair.actors[0]);
    record.collider1 = FirstColliderOf(pair.actors[1]);
    record.normalForce = FromKit(pair.sumNormalForce);
    record.frictionForce = FromKit(pair.sumFrictionForce);
    record.relativeVelocity = VelocityOf(pair.actors[0]) - VelocityOf(pair.actors[1]);
    PhysicsKit::ContactStreamIterator it(pair.stream);
    // Flattens pairs, patches and points into one list. A pair with two patches of 3 and 1 points
    // adds four entries, and the points of a patch share its normal.
    while (it.goNextPair())
    {
        const uint32_t flags = it.getShapeFlags();
        // The deleted flag is tested first, so a shape marked as deleted is not read for its
        // userData.
        Collider* first = (flags & PhysicsKit::kShapeDeleted0) != 0 ? nullptr : ColliderOf(it.getShape(0));
        Collider* second = (flags & PhysicsKit::kShapeDeleted1) != 0 ? nullptr : ColliderOf(it.getShape(1));
        while (it.goNextPatch())
        {
            const Vector3f normal = FromKit(it.getPatchNormal());
            while (it.goNextPoint())
                record.points.push_back({first, second, FromKit(it.getPoint()), normal});
        }
    }
    RecordContact(std::move(record));
}

bool BrokenJointMessage::onJointBreak(float breakingForce, PhysicsKit::Joint& brokenJoint)
{
    Duzad::Joint* joint = static_cast<Duzad::Joint*>(brokenJoint.userData);
    // Without a component there is no one to notify, so nothing is recorded.
    if (joint == nullptr)
        return true;
    joint->ForgetKitJoint();
    RecordBrokenJoint(breakingForce, joint->GetInstanceID());
    return true;
}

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

// Returns the live list, not a copy: recording may move its elements and dispatch empties it, so
// do not hold on to them.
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
    // Each list is taken only when its turn comes. A contact recorded during a trigger message
    // still goes out in this call, while a trigger recorded then waits for the next.
    DispatchTriggers(lists.triggers);
    DispatchContacts(lists.contacts);
    DispatchBrokenJoints(lists.joints);
}
