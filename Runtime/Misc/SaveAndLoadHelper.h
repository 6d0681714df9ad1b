// Engine start-up, the global managers of "mainData", scene switching and
// shutdown.
//
// Start-up order: InitializeEngine, PreloadGlobalManagers("mainData") before
// a graphics device exists; InitializeEngineGraphics, then
// PlayerLoadGlobalManagers("mainData"). The global manager of table index i
// is the object with path ID i + 1 of "mainData"; a slot the file does not
// fill gets a default manager.
//
// The level operations finish a level on the main thread once the preload
// manager's loading thread has read it: they integrate the batch it read
// (the thread waits meanwhile) and hand the level to the scene. Start-up,
// level changes and shutdown make, flush and release the subsystems
// directly; only the screen manager and the managed runtime's collection are
// the program's (PlayerHooks). Main thread only.
#pragma once

#include <string>
#include <vector>

class Object;

bool InitializeEngine();
// Empty on success, else "Could not preload global game manager #<index>".
std::string PreloadGlobalManagers(const std::string& path);
// Once per process; prints the engine version.
bool InitializeEngineGraphics();
// Empty on success, else the error text (see the .cpp).
std::string PlayerLoadGlobalManagers(const std::string& path);
// Re-fills every slot from the live managers; reports missing and duplicated
// global managers.
std::string ValidateGlobalManagers();
// A new manager of classID: Reset, AfterLoad(0), named after its class.
Object* CreateDefaultManager(int classID);

// Live game objects that are neither persistent nor DontSave.
void CollectSceneGameObjects(std::vector<int>& out);
// Table entries whose class derives from LevelGameManager.
void CollectLevelGameManagers(std::vector<int>& out);
void UnloadCurrentLevel();
// Fills all 23 slots by exact ClassID from the live managers, making a
// default manager for each empty slot; loadedManagers is only checked.
void RegisterLevelManagers(const std::vector<int>& loadedManagers);
void CompleteLevelFileLoad(const std::string& levelPath);
void IntegrateLoadedLevel(const std::string& levelPath, const std::vector<int>& loadedManagers);
void PostLoadMainDataLevel(const std::vector<int>& loadedManagers);
void CompleteAdditiveLevelLoad(const std::string& levelPath, const std::vector<int>& loadedObjects);

void CleanupAllObjects();
// processExits: the process ends right after (the player's clean-up), so
// the graphics device's queued work is not waited for.
void CleanupEngine(bool processExits = false);

// Test support: forgets that the graphics part ran, so a new process-like
// start-up can run in the same test program.
void ResetEngineGraphicsInitializedForTests();
