/*
 * Feeds four stored vectors to the Rigidbody on the same game object at each FixedUpdate, two
 * through the plain force and torque calls and two through the relative ones. AddToManager links
 * the component's own list node into the fixed behaviour manager, and RemoveFromManager takes it
 * out.
 */
#include "Runtime/Dynamics/ConstantForce.h"

#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/GameCode/BehaviourManager.h"

ConstantForce::ConstantForce(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Force(0.0f, 0.0f, 0.0f), m_RelativeForce(0.0f, 0.0f, 0.0f),
      m_Torque(0.0f, 0.0f, 0.0f), m_RelativeTorque(0.0f, 0.0f, 0.0f), m_FixedUpdateNode(this)
{
}

ConstantForce::~ConstantForce()
{
    // The node is a member of this object, so it must leave the list before its memory goes.
    m_FixedUpdateNode.RemoveFromList();
}

void ConstantForce::RegisterClass()
{
    EnsureBaseRegistered(Behaviour::kClassID);
    Object::RegisterClass(kClassID, Behaviour::kClassID, "ConstantForce", sizeof(ConstantForce),
                          ProduceObject<ConstantForce>, false);
}

IMPLEMENT_OBJECT_SERIALIZE(ConstantForce)

void ConstantForce::Reset()
{
    Behaviour::Reset();
    m_Force = m_RelativeForce = m_Torque = m_RelativeTorque = Vector3f(0.0f, 0.0f, 0.0f);
}

void ConstantForce::FixedUpdate()
{
    GameObject* go = GetGameObjectPtr();
    // The lookup runs on each step, so no body pointer is kept between steps.
    Rigidbody* body = go != nullptr ? go->QueryComponent<Rigidbody>() : nullptr;
    if (body == nullptr)
        return;
    body->AddForce(m_Force, 0);
    body->AddRelativeForce(m_RelativeForce, 0);
    body->AddTorque(m_Torque, 0);
    body->AddRelativeTorque(m_RelativeTorque, 0);
}

void ConstantForce::AddToManager()
{
    if (BaseBehaviourManager* manager = GetFixedBehaviourManager())
        manager->AddBehaviour(m_FixedUpdateNode, kExecutionOrder);
}

void ConstantForce::RemoveFromManager()
{
    m_FixedUpdateNode.RemoveFromList();
}
