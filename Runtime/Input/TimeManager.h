// The engine's clocks: the frame time that advances once per frame, the fixed
// time that advances in fixed steps, the frame counters, the time since the
// level was loaded and the real time since start-up; and the frame-rate
// limiter.
//
// Every reader of "the current time" reads the active time: a copy of the
// fixed time while a fixed step runs, of the frame time otherwise. The real
// clock is PlatformGetTimeSinceStartup (tests install a fake one), and the
// limiter sleeps through Thread::Sleep (tests install a fake sleeper).
//
// Global manager, ClassID 5, manager-table slot 7. Main thread only.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"

// One clock state. All times are seconds.
struct TimeHolder
{
    double m_CurFrameTime;
    double m_LastFrameTime;
    float m_DeltaTime;
    float m_SmoothDeltaTime;
    float m_InvDeltaTime;
};

class TimeManager : public GlobalGameManager
{
public:
    enum { kClassID = 5 };

    TimeManager(MemoryLabel label, ObjectCreationMode mode);
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static const char* GetTypeString() { return "TimeManager"; }

    void AfterLoad(int mode) override;
    void CheckConsistency() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void WriteBinary(BinaryWriteTransfer& transfer) override;
    void ReadBinary(BinaryReadTransfer& transfer) override;
    void RemapReferences(PPtrRemapTransfer& transfer) override;
    void BuildTypeTree(TypeTreeTransfer& transfer) override;

    // All clocks back to zero; the next Update keeps time 0.
    void ResetTime();
    // Advances the frame time; once per frame.
    virtual void Update();
    // True when one more fixed step is due (fixed time made active); false,
    // with frame time made active, when not.
    bool StepFixedTime();
    // The frame-rate limiter: lets the frame begin no earlier than
    // 1 / targetFrameRate - 0.0001 s after the previous one. 0 or less: off.
    void Sync(int targetFrameRate);
    // Sets the frame time; the zero time follows so that the real clock keeps
    // measuring from here.
    void SetTime(double time);
    void DidFinishLoadingLevel();
    // The next Update advances by one 0.02 s step times the time scale
    // instead of the time spent paused.
    void SetFirstFrameAfterPause() { m_FirstFrameAfterPause = true; }
    double GetRealtimeSinceStartup() const;

    // The active time.
    double GetCurTime() const { return m_ActiveTime.m_CurFrameTime; }
    float GetDeltaTime() const { return m_ActiveTime.m_DeltaTime; }
    float GetSmoothDeltaTime() const { return m_ActiveTime.m_SmoothDeltaTime; }
    float GetInvDeltaTime() const { return m_ActiveTime.m_InvDeltaTime; }
    double GetTimeSinceLevelLoad() const { return m_ActiveTime.m_CurFrameTime + m_LevelLoadOffset; }
    const TimeHolder& GetActiveTime() const { return m_ActiveTime; }
    const TimeHolder& GetFrameTime() const { return m_DynamicTime; }
    const TimeHolder& GetFixedTime() const { return m_FixedTime; }
    bool IsUsingFixedTimeStep() const { return m_UseFixedTimeStep; }

    int GetFrameCount() const { return m_FrameCount; }
    int GetRenderFrameCount() const { return m_RenderFrameCount; }

    float GetFixedDeltaTime() const { return m_FixedTime.m_DeltaTime; }
    void SetFixedDeltaTime(float step) { m_FixedTime.m_DeltaTime = step; }
    float GetMaximumTimestep() const { return m_MaximumTimestep; }
    void SetMaximumTimestep(float step) { m_MaximumTimestep = step; }
    float GetTimeScale() const { return m_TimeScale; }
    void SetTimeScale(float scale) { m_TimeScale = scale; }
    double GetZeroTime() const { return m_ZeroTime; }
    double GetLastSyncTime() const { return m_LastSyncTime; }

private:
    static float InverseOf(float delta) { return delta > 0.00001f ? 1.0f / delta : 1.0f; }
    // Inverse and smoothed delta after a new delta.
    static void UpdateDerivedDeltas(TimeHolder& holder);

    TimeHolder m_FixedTime;
    TimeHolder m_DynamicTime;
    TimeHolder m_ActiveTime;
    bool m_FirstFrameAfterReset;
    bool m_FirstFrameAfterPause;
    bool m_FirstFixedFrameAfterReset;
    int m_FrameCount;
    int m_RenderFrameCount;
    double m_ZeroTime;
    double m_RealtimeStartup;
    double m_LevelLoadOffset;
    bool m_UseFixedTimeStep;
    float m_TimeScale;
    float m_MaximumTimestep;
    double m_LastSyncTime;
};

template <class TransferFunction>
void TimeManager::Transfer(TransferFunction& transfer)
{
    // The manager bases transfer nothing.
    transfer.Transfer(m_FixedTime.m_DeltaTime, "Fixed Timestep", 2048);
    transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep", 2048);
    transfer.Transfer(m_TimeScale, "m_TimeScale", 2048);
}

// Slot 7 of the manager table; null before the global managers exist.
TimeManager* GetTimeManager();

// What the scripts read as DovedArizez.Time (the scripting bridge registers
// these under the managed names). Without a time manager they answer 0.
float Time_get_time();
float Time_get_deltaTime();
float Time_get_smoothDeltaTime();
float Time_get_fixedDeltaTime();
int Time_get_frameCount();
float Time_get_realtimeSinceStartup();
