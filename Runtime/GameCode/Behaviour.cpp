/*
 * Keeps a behaviour's membership in its manager in step with two conditions: its game object is
 * active and its own enabled flag is set. Loading, deactivation and SetEnabled all go through
 * UpdateEnabledState, which alone changes m_IsAdded and calls the manager hooks.
 */
#include "Runtime/GameCode/Behaviour.h"

#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Serialize/SerializeObject.h"

namespace
{
// How the game-object utilities (the main-camera search) see whether a
// component is an enabled behaviour.
bool IsEnabledBehaviour(Component* component)
{
    Behaviour* behaviour = dynamic_pptr_cast<Behaviour>(component);
    return behaviour != nullptr && behaviour->GetEnabled();
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(Behaviour)

Behaviour::Behaviour(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode), m_Enabled(1), m_IsAdded(false)
{
}

void Behaviour::AfterLoad(int mode)
{
    Component::AfterLoad(mode);
    UpdateEnabledState(IsGameObjectActive());
}

void Behaviour::Deactivate(int operation)
{
    Component::Deactivate(operation);
    // Passing false removes the behaviour whatever its flag says. m_Enabled itself is untouched,
    // so a later update with an active object can add it again.
    UpdateEnabledState(false);
}

void Behaviour::SetEnabled(bool enabled)
{
    const uint8_t value = enabled ? 1 : 0;
    if (value == m_Enabled)
        return;
    m_Enabled = value;
    UpdateEnabledState(IsGameObjectActive());
}

void Behaviour::UpdateEnabledState(bool active)
{
    const bool shouldBeAdded = active && m_Enabled != 0;
    // Acting only on a change keeps adds and removes strictly paired, however often this is
    // called.
    if (shouldBeAdded == m_IsAdded)
        return;
    if (shouldBeAdded)
    {
        // Set before the call, so a nested update made from AddToManager sees the new state and
        // does not add twice.
        m_IsAdded = true;
        AddToManager();
    }
    else
    {
        m_IsAdded = false;
        RemoveFromManager();
    }
}

void Behaviour::RegisterClass()
{
    // The base class is registered first, and only if nobody has done so yet.
    if (!IsClassRegistered(Component::kClassID))
        Component::RegisterClass();
    Object::RegisterClass(kClassID, Component::kClassID, "Behaviour", sizeof(Behaviour), nullptr, true);
}

void Behaviour::InitializeClass()
{
    CreateBehaviourManagers();
    SetBehaviourEnabledQuery(IsEnabledBehaviour);
}

void Behaviour::CleanupClass()
{
    // Undoes InitializeClass in reverse order.
    SetBehaviourEnabledQuery(nullptr);
    DestroyBehaviourManagers();
}

bool Behaviour_get_enabled(Behaviour& behaviour)
{
    return behaviour.GetEnabled();
}

void Behaviour_set_enabled(Behaviour& behaviour, bool enabled)
{
    behaviour.SetEnabled(enabled);
}
