// The player: the engine's two-step start-up, the first level, pause, quit
// and shutdown, the level bookkeeping, and PlayerLoop, one frame of the
// engine that the application shell calls once per display refresh.
//
// Levels are read on the preload manager's loading thread and integrated on
// the main thread: the first level through the same path, waited for before
// PlayerLoadFirstLevelAndWait returns; later ones (PlayerLoadLevelAsync) a little in
// each frame's PlayerLoop. Main thread only.
#pragma once

#include "Runtime/Misc/SurvivingObjects.h"

#include <string>
#include <vector>

class AsyncOperation;
class Object;

bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& applicationFolder);
bool PlayerInitEngineGraphics();
// The first level ("mainData"), queued on the preload manager and read and
// integrated before it returns. (The shell's run-loop preparation calls it
// through its own entry point, PlayerLoadFirstLevel.)
void PlayerLoadFirstLevelAndWait();

// 2 pauses, 0 resumes; ignored before the build settings are loaded.
void PausePlayer(int state);
int GetPlayerPause();
bool NotifyPlayerQuit();
bool PlayerCleanup();

int GetLoadedLevel();
std::string GetLoadedLevelName();
int GetLevelCount();
bool IsStreamedLevelLoaded(const std::string& name);
// index -1 loads by name.
bool GetLevelPaths(const std::string& name, int index, std::string& levelPath, std::string& assetPath,
                   int& levelIndex);
// True while the preload manager performs or holds an operation.
bool IsLoadingLevel();
// Queues the load of a level by name (index -1) or index: additive adds it to
// the scene, otherwise it replaces the scene once integrated. Null (with the
// build-settings error logged) when the level is unknown; otherwise the
// operation, of which the caller holds the creator's reference.
AsyncOperation* PlayerLoadLevelAsync(const std::string& name, int index, bool additive, bool mustComplete);
void PlayerLevelWasLoaded(int levelIndex, const std::string& levelPath, const std::vector<int>& managers);

bool GetRunInBackground();
void SetRunInBackground(bool run);
int GetTargetFrameRate();
void SetTargetFrameRate(int rate);
void PlayerLoadingWait();

void PlayerLoop();
void RenderAndPresentAgain();
int GetPlayerFrameRateLimit();

// Test support: the player's file-level state as at process start.
void ResetPlayerStateForTests();
