// Test support for the player: a "mainData" written with the player-data
// writer into a temporary Data folder, the console captured in a file, a
// fake clock, and a recording PlayerHooks that lists every hook call. The
// player's own preload manager is real: its stop and destruction hooks are
// recorded and then run, so no loading thread outlives a test.
#pragma once

#include "Misc/LogRecorder.h"
#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformTime.h"
#include "Runtime/Misc/Player/PlayerHooks.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

class RecordingHooks : public PlayerHooks
{
public:
#define RECORD_VOID_HOOK(name)                                                                                         \
    void name() override                                                                                               \
    {                                                                                                                  \
        calls.push_back(#name);                                                                                        \
        RunReal(#name);                                                                                                \
    }
    PLAYER_VOID_HOOKS(RECORD_VOID_HOOK)
#undef RECORD_VOID_HOOK
    bool IsValidState() override { return valid; }
    int GetRefreshRate() override { return refreshRate; }
    int GetScreenWidth() override { return 100; }
    int GetScreenHeight() override { return 100; }
    void AudioSetPause(bool paused) override { calls.push_back(paused ? "AudioPause" : "AudioResume"); }
    // The preload manager's hooks also do what the program's do.
    static void RunReal(const std::string& hook)
    {
        if (hook == "StopPreloadManager")
            ::StopPreloadManager();
        else if (hook == "DestroyPreloadManager")
            ::DestroyPreloadManager();
    }

    // The calls since the last Take, then forgets them.
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }

    std::vector<std::string> calls;
    bool valid = true;
    int refreshRate = 0;
};

class StepClock : public PlatformClock
{
public:
    double NowSeconds() override { return now; }
    double now = 0.0;
};

class NoSleep : public ThreadSleeper
{
public:
    void Sleep(const timespec&) override {}
};

// One manager of a "mainData": its class and path ID.
struct ManagerEntry
{
    int classID;
    int pathID;
};

class PlayerTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The managers the player needs before graphics plus time, input and
    // delayed calls (the tag manager is left out on purpose).
    static std::vector<ManagerEntry> StandardManagers();
    // Writes <data>/mainData with these managers (and, through extra, more
    // objects), then forgets every object and class again.
    void WriteMainData(const std::vector<ManagerEntry>& managers);
    // Writes <data>/<fileName>: a level with one game object of that name
    // (path IDs 1 and 2, with its Transform) and a RenderSettings (path ID 3).
    void WriteLevelFile(const std::string& fileName, const char* objectName);
    // The two start-up calls; true when both succeed.
    bool StartUp();
    std::string Console();

    std::string dataFolder;
    std::string appFolder;
    RecordingHooks hooks;
    StepClock clock;
    NoSleep sleeper;
    FILE* console = nullptr;
};
