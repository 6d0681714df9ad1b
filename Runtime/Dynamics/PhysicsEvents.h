// Trigger, contact and joint-break events. The kit's report callbacks only
// record (RecordTrigger, RecordContact, RecordBrokenJoint) while it steps;
// after the fixed step's poses are written back, DispatchPhysicsEvents sends
// the messages in recording order: triggers, then contacts, then broken
// joints, and destroys the broken joint components. Records made during a
// zero step stay until the next fixed step dispatches them.
//
// Records keep Collider and Rigidbody pointers: while dispatch runs,
// immediate destruction is refused and delayed destruction runs later, so
// they stay valid. Joints travel by instance ID and are looked up live.
//
// Main thread only.
#pragma once

#include "External/PhysicsKit/PhysicsKit.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <vector>

class Collider;
class Rigidbody;

enum TriggerStatus
{
    kTriggerEnter = 1,
    kTriggerLeave = 2,
    kTriggerStay = 4
};

enum ContactEvent : uint32_t
{
    kContactStartTouch = 2,
    kContactEndTouch = 4,
    kContactTouch = 8
};

struct TriggerRecord
{
    int status;
    Collider* trigger;
    Collider* other;
};

struct ContactPointRecord
{
    Collider* collider0; // null when the kit marks the point's shape 0 deleted
    Collider* collider1;
    Vector3f point;
    Vector3f normal;
};

// One per reported actor pair. The receiver side says which actor's object
// a message is going to; the accessors read the record from that side.
struct ContactRecord
{
    uint32_t events = 0;
    uint8_t receiverSide = 0;
    Rigidbody* body0 = nullptr; // null for a static actor
    Rigidbody* body1 = nullptr;
    Collider* collider0 = nullptr; // the collider of the actor's first shape
    Collider* collider1 = nullptr;
    Vector3f normalForce{0.0f, 0.0f, 0.0f};
    Vector3f frictionForce{0.0f, 0.0f, 0.0f};
    Vector3f relativeVelocity{0.0f, 0.0f, 0.0f}; // actor 0's velocity minus actor 1's
    std::vector<ContactPointRecord> points;

    Rigidbody* GetOtherBody() const { return receiverSide == 0 ? body1 : body0; }
    Collider* GetOtherCollider() const { return receiverSide == 0 ? collider1 : collider0; }
    // The other actor's velocity relative to the receiver's.
    Vector3f GetRelativeVelocity() const { return receiverSide == 0 ? -relativeVelocity : relativeVelocity; }
    Collider* GetPointThisCollider(const ContactPointRecord& p) const
    {
        return receiverSide == 0 ? p.collider0 : p.collider1;
    }
    Collider* GetPointOtherCollider(const ContactPointRecord& p) const
    {
        return receiverSide == 0 ? p.collider1 : p.collider0;
    }
    Vector3f GetPointNormal(const ContactPointRecord& p) const
    {
        return receiverSide == 0 ? p.normal : -p.normal;
    }
};

struct BrokenJointRecord
{
    float force;
    int jointInstanceID;
};

// What the kit's reports append.
void RecordTrigger(Collider* trigger, Collider* other, int status);
void RecordContact(ContactRecord record);
void RecordBrokenJoint(float force, int jointInstanceID);

// The report objects the physics manager installs on its main scene
// (PhysicsManager::InstallReports): they turn the kit's reports into records.
class TriggerMessage : public PhysicsKit::UserTriggerReport
{
public:
    void onTrigger(PhysicsKit::Shape& triggerShape, PhysicsKit::Shape& otherShape, uint32_t status) override;
};

class ContactMessage : public PhysicsKit::UserContactReport
{
public:
    void onContactNotify(PhysicsKit::ContactPair& pair, uint32_t events) override;
};

// Clears the broken joint component's kit joint (the kit releases it) and
// records the component by instance ID.
class BrokenJointMessage : public PhysicsKit::UserNotify
{
public:
    bool onJointBreak(float breakingForce, PhysicsKit::Joint& brokenJoint) override;
    void onWake(PhysicsKit::Actor**, uint32_t) override {}
    void onSleep(PhysicsKit::Actor**, uint32_t) override {}
};

// The records not yet dispatched.
const std::vector<TriggerRecord>& GetPendingTriggerRecords();
const std::vector<ContactRecord>& GetPendingContactRecords();
const std::vector<BrokenJointRecord>& GetPendingBrokenJointRecords();

// Sends every pending record's messages and empties the lists. The physics
// manager calls it (through its dispatcher hook) with immediate destruction
// disabled.
void DispatchPhysicsEvents();
