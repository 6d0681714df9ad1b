/*
 * Sorts freshly loaded objects into four groups by class ID and later calls AfterLoad on them
 * group by group. Both run methods share RunGroup and differ only in sorting. Neither empties the
 * queue, so a second run calls the hooks again.
 */
#include "Runtime/Serialize/AfterLoadQueue.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/PPtr.h"

#include <algorithm>

namespace
{
const int kGameObjectClassID = 1;
const int kComponentClassID = 2;
const int kRigidbodyClassID = 54;
const int kMonoBehaviourClassID = 114;
} // namespace

AfterLoadQueue::AfterLoadQueue()
    : m_Assets(kMemSerialization), m_Bodies(kMemSerialization), m_SceneObjects(kMemSerialization),
      m_Scripts(kMemSerialization)
{
}

void AfterLoadQueue::Reserve(size_t n)
{
    m_Assets.reserve(uint32_t(n));
    m_Bodies.reserve(uint32_t(n));
    m_SceneObjects.reserve(uint32_t(n));
    m_Scripts.reserve(uint32_t(n));
}

void AfterLoadQueue::Add(Object* object)
{
    Entry entry;
    entry.instanceID = object != nullptr ? object->GetInstanceID() : 0;
    entry.classID = object != nullptr ? object->GetClassID() : 0;
    // The script and rigid body tests come first because the component test below would also
    // accept both.
    if (entry.classID == kMonoBehaviourClassID)
        m_Scripts.push_back(entry);
    else if (entry.classID == kRigidbodyClassID)
        m_Bodies.push_back(entry);
    else if (entry.classID == kGameObjectClassID || Object::IsDerivedFrom(entry.classID, kComponentClassID))
        m_SceneObjects.push_back(entry);
    else
        m_Assets.push_back(entry);
}

void AfterLoadQueue::RunGroup(Group& group, int mode, bool sorted)
{
    if (sorted)
        std::sort(group.begin(), group.end(),
                  [](const Entry& a, const Entry& b) { return a.instanceID < b.instanceID; });
    // Each ID is resolved just before its hook, since an earlier hook may have destroyed the
    // object. A hook must not Add to this queue: push_back could move the group during the loop.
    for (const Entry& entry : group)
        if (Object* object = ResolveInstanceID(entry.instanceID))
            object->AfterLoad(mode);
}

void AfterLoadQueue::Run(int mode)
{
    RunGroup(m_Assets, mode, false);
    RunGroup(m_Bodies, mode, false);
    RunGroup(m_SceneObjects, mode, false);
    RunGroup(m_Scripts, mode, false);
}

void AfterLoadQueue::RunSorted(int mode)
{
    RunGroup(m_Assets, mode, true);
    RunGroup(m_Bodies, mode, true);
    RunGroup(m_SceneObjects, mode, true);
    RunGroup(m_Scripts, mode, true);
}
