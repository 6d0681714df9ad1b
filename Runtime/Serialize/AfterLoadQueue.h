// Runs the AfterLoad hooks of objects that became live together (objects the
// loading thread read, the clones of one instantiation) in an order that lets
// each find what it depends on: assets, then rigid bodies, then game objects
// and ordinary components, then script components.
//
// Objects are held by instance ID and resolved (live, else loaded from their
// file) when their hook runs; an ID that resolves to nothing is skipped.
// Main thread only.
#pragma once

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Object;

class AfterLoadQueue
{
public:
    struct Entry
    {
        int32_t instanceID;
        int32_t classID; // as GetClassID answered when the object was added
    };

    AfterLoadQueue();

    // Room for n entries in each group.
    void Reserve(size_t n);
    void Add(Object* object);
    // The groups in order, each in the order of adding.
    void Run(int mode);
    // The groups in order, each sorted by instance ID first.
    void RunSorted(int mode);

    size_t GetCount() const
    {
        return m_Assets.size() + m_Bodies.size() + m_SceneObjects.size() + m_Scripts.size();
    }

private:
    typedef dynamic_array<Entry> Group;
    static void RunGroup(Group& group, int mode, bool sorted);

    Group m_Assets;
    Group m_Bodies;       // Rigidbody (54)
    Group m_SceneObjects; // GameObject (1) and the other components
    Group m_Scripts;      // MonoBehaviour (114)
};
static_assert(sizeof(AfterLoadQueue::Entry) == 8, "an entry is two 32-bit words");
