/*
 * Holds the process-wide manager table and the lookups into it by fixed index.
 * InitializeManagerContext fills the ClassID column from the name list, while SetManagerByIndex
 * fills the object column. The destructor empties slots again, so a later lookup yields null
 * instead of a dead manager. The RegisterClass methods register a missing base class before the
 * class itself.
 */
#include "Runtime/BaseClasses/GameManager.h"

namespace
{
ManagerTable s_ManagerTable = {};

// The position is the table index, so the order must match ManagerIndex: "Scene" at position 18
// belongs to kScene.
const char* const kManagerClassNames[kManagerCount] = {
    "PlayerSettings",  "InputManager",     "TagManager",       "AudioManager",        "ScriptMapper",
    "MonoManager",     "RenderManager",    "TimeManager",      "AnimationManager",    "DelayedCallManager",
    "PhysicsManager",  "BuildSettings",    "NotificationManager", "QualitySettings",  "ResourceManager",
    "NetworkManager",  "MasterServerInterface", "NavMeshLayers", "Scene",             "RenderSettings",
    "HaloManager",     "LightmapSettings", "NavMeshSettings"};

bool s_WorldRunning = true;
} // namespace

GameManager::~GameManager()
{
    // The scan goes on after a match, since one object may be stored under several indexes.
    for (Object*& entry : s_ManagerTable.managers)
        if (entry == this)
            entry = nullptr;
}

void GameManager::RegisterClass()
{
    EnsureBaseRegistered(0);
    Object::RegisterClass(kClassID, 0, "GameManager", sizeof(GameManager), nullptr, true);
}

void GlobalGameManager::RegisterClass()
{
    if (!IsClassRegistered(GameManager::kClassID))
        GameManager::RegisterClass();
    Object::RegisterClass(kClassID, GameManager::kClassID, "GlobalGameManager", sizeof(GlobalGameManager), nullptr,
                          true);
}

void LevelGameManager::RegisterClass()
{
    if (!IsClassRegistered(GameManager::kClassID))
        GameManager::RegisterClass();
    Object::RegisterClass(kClassID, GameManager::kClassID, "LevelGameManager", sizeof(LevelGameManager), nullptr,
                          true);
}

ManagerTable& GetManagerTable()
{
    return s_ManagerTable;
}

Object* GetManagerByIndex(int index)
{
    if (index < 0 || index >= kManagerCount)
        return nullptr;
    return s_ManagerTable.managers[index];
}

Object* GetManagerByIndexOrNull(int index)
{
    return GetManagerByIndex(index);
}

GameManager* GetGameManagerByIndex(int index)
{
    // The cast is unchecked: the slot must hold a GameManager or null.
    return static_cast<GameManager*>(GetManagerByIndex(index));
}

void SetManagerByIndex(int index, Object* manager)
{
    // An index out of range is ignored silently; passing null empties a slot.
    if (index >= 0 && index < kManagerCount)
        s_ManagerTable.managers[index] = manager;
}

void InitializeManagerContext()
{
    for (int i = 0; i < kManagerCount; ++i)
        s_ManagerTable.classIDs[i] = -1;
    // A class registered after this call keeps -1 until the next call.
    for (int i = 0; i < kManagerCount; ++i)
        s_ManagerTable.classIDs[i] = Object::ClassIDOfName(kManagerClassNames[i]);
}

const char* GetManagerClassName(int index)
{
    return index >= 0 && index < kManagerCount ? kManagerClassNames[index] : "";
}

bool IsWorldRunning()
{
    return s_WorldRunning;
}
