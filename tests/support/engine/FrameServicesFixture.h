// Test fixture for the frame services: the program's classes registered (the
// time, input and delayed-call managers and Behaviour with their real
// classes, ahead of the class list's placeholders), the engine messages, the
// default tags and the behaviour managers set up, a fake clock and sleeper
// installed, and the three managers in their table slots. Every object left
// by a test is deleted afterwards.
#pragma once

#include "Classes/RegisterAllClasses.h"
#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformTime.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <vector>

// A clock that moves only when told to, or by a fixed step per reading (a
// spinning reader then sees time pass as it would on a device).
class FakeClock : public PlatformClock
{
public:
    double NowSeconds() override
    {
        ++reads;
        const double value = now;
        now += stepPerRead;
        return value;
    }
    void Advance(double seconds) { now += seconds; }
    bool AdvancesWhileAsleep() override { return advancesWhileAsleep; }

    double now = 0.0;
    double stepPerRead = 0.0;
    int reads = 0;
    bool advancesWhileAsleep = true;
};

// A sleeper that records each sleep and moves the fake clock by it.
class FakeSleeper : public ThreadSleeper
{
public:
    explicit FakeSleeper(FakeClock& clock) : m_Clock(clock) {}
    void Sleep(const timespec& duration) override
    {
        const double seconds = double(duration.tv_sec) + double(duration.tv_nsec) * 1e-9;
        sleeps.push_back(seconds);
        if (advancesClock)
            m_Clock.Advance(seconds);
    }

    std::vector<double> sleeps;
    bool advancesClock = true;

private:
    FakeClock& m_Clock;
};

class FrameServicesTest : public ::testing::Test
{
protected:
    FrameServicesTest() : sleeper(clock) {}

    void SetUp() override
    {
        SetPlatformClock(&clock);
        Thread::SetSleeper(&sleeper);
        PlatformGetTimeSinceStartup(); // fixes the origin: platform time == clock.now

        Object::CleanupAllClasses();
        TimeManager::RegisterClass();
        InputManager::RegisterClass();
        DelayedCallManager::RegisterClass();
        Behaviour::RegisterClass();
        RegisterTestClasses();
        RegisterAllClasses();
        Object::InitializeAllClasses();
        InitializeManagerContext();
        InitializeEngineMessages();
        Object::CallInitializeClassCallbacks();
        BuildEngineMessageTables();
        RegisterDefaultTagsAndLayers();
        Behaviour::InitializeClass();

        time = static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        input = static_cast<InputManager*>(Object::Produce(InputManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        delayed = static_cast<DelayedCallManager*>(
            Object::Produce(DelayedCallManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kTimeManager, time);
        SetManagerByIndex(kInputManager, input);
        SetManagerByIndex(kDelayedCallManager, delayed);
    }

    void TearDown() override
    {
        std::vector<Object*> objects;
        Object::FindAllDerivedObjectPointers(0, objects);
        for (Object* object : objects)
            DeleteObjectWithLabel(object);
        GameObject::ClearActiveLists();
        Behaviour::CleanupClass();
        Object::CleanupAllClasses();
        Thread::SetSleeper(nullptr);
        SetPlatformClock(nullptr);
    }

    // Classes of a test, registered before the class list.
    virtual void RegisterTestClasses() {}

    // A plain object that delayed calls can belong to.
    Object* MakeObject() { return Object::Produce(49, 0, kMemBaseObject, kCreateObjectDefault); }

    FakeClock clock;
    FakeSleeper sleeper;
    TimeManager* time = nullptr;
    InputManager* input = nullptr;
    DelayedCallManager* delayed = nullptr;
};
