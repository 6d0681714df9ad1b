// Test support for the player: a "mainData" written with the player-data
// writer into a temporary Data folder, the console captured in a file, a
// fake clock, and a recording PlayerHooks that lists every hook call and,
// through the step recorder, every engine step the player calls (each step
// then runs). The player's own preload manager is real, so its stop and
// destruction run too and no loading thread outlives a test.
#pragma once

#include "tests/support/player/FrameStepRecorder.h"
#include "tests/support/engine/LogRecorder.h"
#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformTime.h"
#include "Runtime/Misc/Player/PlayerHooks.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

class RecordingHooks : public PlayerHooks, public FrameStepSink
{
public:
#define RECORD_VOID_HOOK(name)                                                                                         \
    void name() override { calls.push_back(#name); }
    PLAYER_VOID_HOOKS(RECORD_VOID_HOOK)
#undef RECORD_VOID_HOOK
    int GetRefreshRate() override { return refreshRate; }
    int GetScreenWidth() override { return 100; }
    int GetScreenHeight() override { return 100; }
    // The engine steps the player calls, in the same list.
    void Record(const char* step) override { calls.push_back(step); }
    bool IsDeviceValid() override { return valid; }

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

// Installs these hooks as the player's hooks and as the recorder's sink;
// null restores the defaults and removes the sink.
void InstallRecordingHooks(RecordingHooks* hooks);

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
