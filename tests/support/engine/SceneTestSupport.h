// Clearing up after a scene test: the game objects with their components,
// the managers the test put into their slots and every object still alive,
// so the next test starts from an empty scene.
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"

#include <initializer_list>
#include <vector>

// Deletes every game object with its components.
inline void DeleteAllGameObjects()
{
    std::vector<Object*> objects;
    Object::FindAllDerivedObjectPointers(GameObject::kClassID, objects);
    for (Object* object : objects)
        DeleteGameObjectAndComponents(*static_cast<GameObject*>(object));
}

// Deletes every object still alive and clears the active lists; the
// managers' slots are emptied first.
inline void DeleteAllObjects()
{
    std::vector<Object*> objects;
    Object::FindAllDerivedObjectPointers(0, objects);
    for (Object* object : objects)
        DeleteObjectWithLabel(object);
    GameObject::ClearActiveLists();
}

// Deletes every game object, empties the manager slots and then deletes
// every object left (the managers among them).
inline void DeleteSceneAndManagers(std::initializer_list<int> managerSlots)
{
    DeleteAllGameObjects();
    for (int slot : managerSlots)
        SetManagerByIndex(slot, nullptr);
    DeleteAllObjects();
}
