#include "Runtime/GameCode/BehaviourManager.h"

#include "Runtime/GameCode/Behaviour.h"

namespace
{
BaseBehaviourManager* s_BehaviourManager = nullptr;
BaseBehaviourManager* s_FixedBehaviourManager = nullptr;
BaseBehaviourManager* s_LateBehaviourManager = nullptr;
} // namespace

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int executionOrder)
{
    node.RemoveFromList();
    m_Lists[executionOrder].pending.PushBack(&node);
}

void BaseBehaviourManager::IntegrateLists()
{
    for (auto& entry : m_Lists)
        entry.second.active.Append(entry.second.pending);
}

template <void (Behaviour::*Callback)()>
void BaseBehaviourManager::CommonUpdate()
{
    IntegrateLists();
    // An order added by a callback is inserted into the map without
    // disturbing this walk; its active list is empty until the next pass.
    for (auto& entry : m_Lists)
    {
        BehaviourList& active = entry.second.active;
        // Each behaviour goes back to the active list just before it is
        // called, so the ones still waiting are exactly those in remaining:
        // a behaviour removed by an earlier callback is simply no longer there.
        BehaviourList remaining;
        remaining.Swap(active);
        while (!remaining.empty())
        {
            BehaviourListNode* node = remaining.front();
            active.PushBack(node);
            (node->GetData()->*Callback)();
        }
    }
}

void BehaviourManager::Update()
{
    CommonUpdate<&Behaviour::Update>();
}

void FixedBehaviourManager::Update()
{
    CommonUpdate<&Behaviour::FixedUpdate>();
}

void LateBehaviourManager::Update()
{
    CommonUpdate<&Behaviour::LateUpdate>();
}

BaseBehaviourManager* GetBehaviourManager()
{
    return s_BehaviourManager;
}

BaseBehaviourManager* GetFixedBehaviourManager()
{
    return s_FixedBehaviourManager;
}

BaseBehaviourManager* GetLateBehaviourManager()
{
    return s_LateBehaviourManager;
}

void CreateBehaviourManagers()
{
    if (s_BehaviourManager == nullptr)
        s_BehaviourManager = new BehaviourManager();
    if (s_FixedBehaviourManager == nullptr)
        s_FixedBehaviourManager = new FixedBehaviourManager();
    if (s_LateBehaviourManager == nullptr)
        s_LateBehaviourManager = new LateBehaviourManager();
}

void DestroyBehaviourManagers()
{
    delete s_BehaviourManager;
    s_BehaviourManager = nullptr;
    delete s_FixedBehaviourManager;
    s_FixedBehaviourManager = nullptr;
    delete s_LateBehaviourManager;
    s_LateBehaviourManager = nullptr;
}
