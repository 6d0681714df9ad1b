/*
 * Keeps a sorted list of instance IDs; a binary search finds the slot for a new ID, so inserting
 * there preserves the order and an ID already present is skipped.
 */
#include "Runtime/Misc/SurvivingObjects.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"

#include <algorithm>

namespace
{
std::vector<int> gSurvivingObjects;
} // namespace

void DontDestroyOnLoad(Object* object)
{
    // A null object is recorded as ID 0.
    const int id = object != nullptr ? object->GetInstanceID() : 0;
    auto at = std::lower_bound(gSurvivingObjects.begin(), gSurvivingObjects.end(), id);
    if (at == gSurvivingObjects.end() || *at != id)
        gSurvivingObjects.insert(at, id);
}

void DontDestroyOnLoadIfPlaying(Object* object)
{
    if (IsWorldRunning() && object != nullptr)
        DontDestroyOnLoad(object);
}

const std::vector<int>& GetSurvivingObjects()
{
    return gSurvivingObjects;
}

void ClearSurvivingObjects()
{
    gSurvivingObjects.clear();
}
