// The ordered lists through which the player loop calls the behaviours'
// Update, FixedUpdate and LateUpdate.
//
// Each manager maps execution orders (ascending) to an active and a pending
// list. A behaviour joins the pending list of its order and is first called
// in the next pass, after the pass has moved every pending list to the end of
// its active list. Within one order behaviours are called in the order in
// which they joined. A behaviour removed during a pass before its turn is not
// called; one added during a pass waits for the next pass. Removal is
// unlinking the node; the managers never own behaviours.
//
// The three managers exist between the initialisation and the clean-up of
// class Behaviour. Main thread only.
#pragma once

#include "Runtime/Utilities/LinkedList.h"

#include <map>

class Behaviour;

class BaseBehaviourManager
{
public:
    typedef ListNode<Behaviour> BehaviourListNode;
    typedef List<Behaviour> BehaviourList;

    BaseBehaviourManager() = default;
    virtual ~BaseBehaviourManager() = default;
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;

    // One pass over every active behaviour.
    virtual void Update() = 0;

    // Moves node (out of any list it is in) into the pending list of
    // executionOrder.
    void AddBehaviour(BehaviourListNode& node, int executionOrder);
    // Appends every pending list to the end of its active list.
    void IntegrateLists();

protected:
    template <void (Behaviour::*Callback)()>
    void CommonUpdate();

private:
    struct Lists
    {
        BehaviourList active;
        BehaviourList pending;
    };
    std::map<int, Lists> m_Lists;
};

class BehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class LateBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Null outside the lifetime of class Behaviour.
BaseBehaviourManager* GetBehaviourManager();
BaseBehaviourManager* GetFixedBehaviourManager();
BaseBehaviourManager* GetLateBehaviourManager();

// Create and delete the three managers (class Behaviour's initialise and
// clean-up call these).
void CreateBehaviourManagers();
void DestroyBehaviourManagers();
