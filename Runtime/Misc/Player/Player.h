// The player: the engine's two-step start-up, the first level, pause, quit
// and shutdown, the level bookkeeping, and PlayerLoop, one frame of the
// engine that the application shell calls once per display refresh.
//
// Levels are read synchronously through the persistent manager: the preload
// manager and its loading thread are not part of this program yet, so
// PlayerLoadFirstLevelSynchronously reads every object of "mainData" before it returns.
// Main thread only.
#pragma once

#include <string>
#include <vector>

class Object;

bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& applicationFolder);
bool PlayerInitEngineGraphics();
// The first level ("mainData"), read and integrated before it returns. (The
// shell's run-loop preparation of the same purpose is PlayerLoadFirstLevel.)
void PlayerLoadFirstLevelSynchronously();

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
// Reads every object of levelPath and replaces the current level with it.
bool LoadLevelSynchronously(const std::string& levelPath, int levelIndex);
void PlayerLevelWasLoaded(int levelIndex, const std::string& levelPath, const std::vector<int>& managers);

void DontDestroyOnLoad(Object* object);
void DontDestroyOnLoadIfPlaying(Object* object);
const std::vector<int>& GetSurvivingObjects();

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
