// Engine-wide and per-scene services, each reached by a fixed index of the
// manager table (23 entries: 0-17 global managers loaded once from "mainData",
// 18-22 the level managers of the current scene).
//
// The player reaches the physics and network managers by their own types
// (GetPhysicsManager, GetNetworkManagerPtr, GetMasterServerInterfacePtr). A
// destroyed manager clears every table entry that points to it.
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"

enum ManagerIndex
{
    kPlayerSettings = 0,
    kInputManager = 1,
    kTagManager = 2,
    kAudioManager = 3,
    kScriptMapper = 4,
    kMonoManager = 5,
    kRenderManager = 6,
    kTimeManager = 7,
    kAnimationManager = 8,
    kDelayedCallManager = 9,
    kPhysicsManager = 10,
    kBuildSettings = 11,
    kNotificationManager = 12,
    kQualitySettings = 13,
    kResourceManager = 14,
    kNetworkManager = 15,
    kMasterServerInterface = 16,
    kNavMeshLayers = 17,
    kGlobalManagerCount = 18,
    kScene = 18,
    kRenderSettings = 19,
    kHaloManager = 20,
    kLightmapSettings = 21,
    kNavMeshSettings = 22,
    kManagerCount = 23,
};

class GameManager : public Object
{
public:
    enum { kClassID = 9 };
    GameManager(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    ~GameManager() override;
    int GetClassID() const override { return kClassID; }

    static void RegisterClass();
};

class GlobalGameManager : public GameManager
{
public:
    enum { kClassID = 6 };
    GlobalGameManager(MemoryLabel label, ObjectCreationMode mode) : GameManager(label, mode) {}
    int GetClassID() const override { return kClassID; }
    const char* GetName() const override { return GetClassName(); }
    static void RegisterClass();
};

class LevelGameManager : public GameManager
{
public:
    enum { kClassID = 3 };
    LevelGameManager(MemoryLabel label, ObjectCreationMode mode) : GameManager(label, mode) {}
    int GetClassID() const override { return kClassID; }
    const char* GetName() const override { return GetClassName(); }
    static void RegisterClass();
};

struct ManagerTable
{
    Object* managers[kManagerCount];
    int32_t classIDs[kManagerCount];
};

ManagerTable& GetManagerTable();
Object* GetManagerByIndex(int index);
Object* GetManagerByIndexOrNull(int index);
GameManager* GetGameManagerByIndex(int index);
void SetManagerByIndex(int index, Object* manager);
// Fills the table's ClassIDs by class name (-1 for unregistered classes).
void InitializeManagerContext();
// The class name stored at a table index.
const char* GetManagerClassName(int index);
bool IsWorldRunning();
