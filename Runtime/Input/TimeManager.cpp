/*
 * Turns the real clock into a frame time and a fixed time, and publishes one of them as the active
 * time. Update moves the frame time, capped and scaled; StepFixedTime then brings the fixed time
 * after it, one step per call, until it returns false. Whichever clock moves is copied into
 * m_ActiveTime, from which the time and delta getters answer. m_ZeroTime ties the frame time to
 * the real clock, so a jump made through SetTime has to move it too. Sync works from its own
 * m_LastSyncTime, which ResetTime leaves alone.
 */
#include "Runtime/Input/TimeManager.h"

#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformTime.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Threads/Thread.h"

#include <cmath>

namespace
{
// The step the first frames after a reset or a pause advance by.
const float kStartupDeltaTime = 0.02f;
// An update that measured (almost) no real time still moves time on by this
// much, so that deltas never become 0.
const float kMinimumDeltaTime = 0.00001f;
const float kMinimumFixedStep = 0.0001f;
const float kMaximumFixedStep = 10.0f;
// The limiter gives up spinning when the clock has not moved for this many
// reads (a stopped or coarse clock must not hang the main thread).
const int kStallCheckReads = 1000;

void ClearHolder(TimeHolder& holder)
{
    holder.m_CurFrameTime = 0.0;
    holder.m_LastFrameTime = 0.0;
    holder.m_DeltaTime = 0.0f;
    holder.m_SmoothDeltaTime = 0.0f;
    holder.m_InvDeltaTime = 0.0f;
}
} // namespace

TimeManager::TimeManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_FirstFrameAfterReset(true), m_FirstFrameAfterPause(false),
      m_FirstFixedFrameAfterReset(true), m_FrameCount(0), m_RenderFrameCount(0), m_ZeroTime(0.0),
      m_RealtimeStartup(0.0), m_LevelLoadOffset(0.0), m_UseFixedTimeStep(false), m_TimeScale(1.0f),
      m_MaximumTimestep(1.0f / 3.0f), m_LastSyncTime(0.0)
{
    ClearHolder(m_FixedTime);
    ClearHolder(m_DynamicTime);
    ClearHolder(m_ActiveTime);
    // Must be set before ResetTime, which divides by it; ClearHolder has just left it 0.
    m_FixedTime.m_DeltaTime = 0.02f;
    ResetTime();
}

void TimeManager::RegisterClass()
{
    if (!IsClassRegistered(GlobalGameManager::kClassID))
        GlobalGameManager::RegisterClass();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, "TimeManager", sizeof(TimeManager),
                          ProduceObject<TimeManager>, false);
}

IMPLEMENT_OBJECT_SERIALIZE(TimeManager)

void TimeManager::AfterLoad(int mode)
{
    GlobalGameManager::AfterLoad(mode);
    // Loading fills only the step of this holder, so the two values derived from it are rebuilt
    // here.
    m_FixedTime.m_SmoothDeltaTime = m_FixedTime.m_DeltaTime;
    m_FixedTime.m_InvDeltaTime = 1.0f / m_FixedTime.m_DeltaTime;
}

void TimeManager::CheckConsistency()
{
    GlobalGameManager::CheckConsistency();
    float& step = m_FixedTime.m_DeltaTime;
    // Written so that a NaN step also ends up inside the range.
    if (!(step >= kMinimumFixedStep))
        step = kMinimumFixedStep;
    if (step > kMaximumFixedStep)
        step = kMaximumFixedStep;
    // A frame cut to the maximum must still have room for one fixed step at time scale 1. The
    // negated test also replaces a NaN maximum.
    if (!(m_MaximumTimestep >= step))
        m_MaximumTimestep = step;
}

void TimeManager::ResetTime()
{
    m_DynamicTime.m_CurFrameTime = 0.0;
    m_DynamicTime.m_LastFrameTime = 0.0;
    m_FixedTime.m_CurFrameTime = 0.0;
    m_FixedTime.m_LastFrameTime = 0.0;
    m_FrameCount = 0;
    m_RenderFrameCount = 0;
    m_FixedTime.m_InvDeltaTime = 1.0f / m_FixedTime.m_DeltaTime;

    if (IsWorldRunning())
    {
        // While the world runs, the first frame already reports a usable delta, 0.02 s and its
        // inverse 50; otherwise both stay 0.
        m_DynamicTime.m_DeltaTime = kStartupDeltaTime;
        m_DynamicTime.m_InvDeltaTime = 50.0f;
    }
    else
    {
        m_DynamicTime.m_DeltaTime = 0.0f;
        m_DynamicTime.m_InvDeltaTime = 0.0f;
    }
    // Zero marks the average as empty, so UpdateDerivedDeltas seeds it with the next delta instead
    // of blending.
    m_DynamicTime.m_SmoothDeltaTime = 0.0f;

    m_ActiveTime = m_DynamicTime;
    m_UseFixedTimeStep = false;

    m_FirstFrameAfterReset = true;
    // Both flags are set on purpose: the first Update uses up the reset flag and stays at time 0,
    // the second uses up this one and lands on 0.02 s at time scale 1, however long loading took.
    m_FirstFrameAfterPause = true;
    m_FirstFixedFrameAfterReset = true;

    m_RealtimeStartup = PlatformGetTimeSinceStartup();
    // Frame time is 0 now, so the zero time is the present clock reading. Real time since start-up
    // restarts here as well.
    m_ZeroTime = m_RealtimeStartup;
    m_LevelLoadOffset = 0.0;
}

void TimeManager::UpdateDerivedDeltas(TimeHolder& holder)
{
    holder.m_InvDeltaTime = InverseOf(holder.m_DeltaTime);
    // A running average that gives the new delta one fifth of the weight: 0.02 followed by a delta
    // of 0.07 gives 0.014 + 0.016 = 0.03.
    if (holder.m_SmoothDeltaTime == 0.0f)
        holder.m_SmoothDeltaTime = holder.m_DeltaTime;
    else
        holder.m_SmoothDeltaTime = 0.2f * holder.m_DeltaTime + 0.8f * holder.m_SmoothDeltaTime;
}

void TimeManager::SetTime(double time)
{
    m_DynamicTime.m_LastFrameTime = m_DynamicTime.m_CurFrameTime;
    m_DynamicTime.m_CurFrameTime = time;
    m_DynamicTime.m_DeltaTime = float(time - m_DynamicTime.m_LastFrameTime);
    // Time 0 has no earlier frame to measure from, so it reports the startup step.
    if (time == 0.0)
        m_DynamicTime.m_DeltaTime = kStartupDeltaTime;
    UpdateDerivedDeltas(m_DynamicTime);
    m_ActiveTime = m_DynamicTime;
    // Rebasing makes the next Update measure only real time that passes after this call, whatever
    // jump, cap or scale led to the new time.
    m_ZeroTime = PlatformGetTimeSinceStartup() - m_DynamicTime.m_CurFrameTime;
}

void TimeManager::Update()
{
    ++m_FrameCount;
    ++m_RenderFrameCount;

    if (m_FirstFrameAfterReset)
    {
        m_FirstFrameAfterReset = false;
        return;
    }
    if (m_FirstFrameAfterPause)
    {
        m_FirstFrameAfterPause = false;
        SetTime(m_DynamicTime.m_CurFrameTime + m_TimeScale * kStartupDeltaTime);
        return;
    }

    const double now = PlatformGetTimeSinceStartup();
    // Real seconds since the previous frame, not yet scaled. This holds at any time scale because
    // SetTime rebases the zero time after each scaled step.
    const double elapsed = (now - m_ZeroTime) - m_DynamicTime.m_CurFrameTime;

    // The cap applies to real time, before scaling: with a maximum of 1/3 s and a scale of 0.5, a
    // 2 s hitch advances time by about 0.167 s. The next branch also catches a clock that went
    // backwards.
    if (elapsed > m_MaximumTimestep)
        SetTime(m_DynamicTime.m_CurFrameTime + m_MaximumTimestep * m_TimeScale);
    else if (elapsed < kMinimumDeltaTime)
        SetTime(m_DynamicTime.m_CurFrameTime + double(kMinimumDeltaTime));
    else if (std::fabs(m_TimeScale - 1.0f) < 0.000001f)
    {
        // Unscaled: follow the real clock exactly; the zero time stays.
        m_DynamicTime.m_LastFrameTime = m_DynamicTime.m_CurFrameTime;
        // SetTime is bypassed because it reads the clock again, and the time between the two reads
        // would be lost in every frame.
        m_DynamicTime.m_CurFrameTime = now - m_ZeroTime;
        m_DynamicTime.m_DeltaTime = float(elapsed);
        UpdateDerivedDeltas(m_DynamicTime);
        m_ActiveTime = m_DynamicTime;
    }
    else
        SetTime(m_DynamicTime.m_CurFrameTime + float(elapsed) * m_TimeScale);
}

bool TimeManager::StepFixedTime()
{
    // A step is due once it fits completely within the frame time. With a step of 0.02, fixed time
    // 0.04 and frame time 0.09, calls step to 0.06 and 0.08, then return false because 0.10 is too
    // far. The remainder waits for a later frame.
    if (!m_FirstFixedFrameAfterReset &&
        m_FixedTime.m_CurFrameTime + m_FixedTime.m_DeltaTime > m_DynamicTime.m_CurFrameTime)
    {
        m_UseFixedTimeStep = false;
        m_ActiveTime = m_DynamicTime;
        return false;
    }

    m_FixedTime.m_LastFrameTime = m_FixedTime.m_CurFrameTime;
    // The first step after a reset runs at time 0 without advancing.
    if (!m_FirstFixedFrameAfterReset)
        m_FixedTime.m_CurFrameTime += m_FixedTime.m_DeltaTime;
    m_ActiveTime = m_FixedTime;
    m_FirstFixedFrameAfterReset = false;
    m_UseFixedTimeStep = true;
    return true;
}

void TimeManager::Sync(int targetFrameRate)
{
    const double now = PlatformGetTimeSinceStartup();
    // A clock that stands still while asleep (the simulated clock of a fixed
    // frame time) would only be waited for in real time and then found stalled.
    if (targetFrameRate > 0 && PlatformClockAdvancesWhileAsleep() &&
        std::fabs(float(now) - float(m_LastSyncTime)) >= 0.000001f)
    {
        // At 50 frames per second this is 0.02 - 0.0001 = 0.0199 s.
        const double frameTime = 1.0 / double(targetFrameRate) - 0.0001;
        const double sinceLast = now - m_LastSyncTime;
        if (sinceLast < frameTime)
        {
            // The sleep covers the bulk of the wait; the loop below spins through whatever is left
            // if it wakes early.
            Thread::Sleep(frameTime - sinceLast);

            double reference = PlatformGetTimeSinceStartup();
            int reads = 0;
            for (;;)
            {
                const double clock = PlatformGetTimeSinceStartup();
                if (clock - m_LastSyncTime >= frameTime)
                    break;
                if (++reads == kStallCheckReads)
                {
                    // Compares with the reading taken about 1000 reads ago. If the clock moved,
                    // the count starts over; if not, the wait is abandoned and the next frame is
                    // measured from now.
                    if (clock == reference)
                    {
                        m_LastSyncTime = PlatformGetTimeSinceStartup();
                        return;
                    }
                    reference = clock;
                    reads = 0;
                }
            }
            // Advance by exactly one frame so that the frames keep their
            // spacing and the limiter does not drift.
            m_LastSyncTime += frameTime;
            return;
        }
    }
    // Off, the clock did not move, or the frame is already late: the next
    // frame is measured from now.
    m_LastSyncTime = PlatformGetTimeSinceStartup();
}

void TimeManager::DidFinishLoadingLevel()
{
    // Added to the active time by GetTimeSinceLevelLoad: a level finished at 12.5 s reads 2.5 s at
    // time 15.
    m_LevelLoadOffset = -m_DynamicTime.m_CurFrameTime;
}

double TimeManager::GetRealtimeSinceStartup() const
{
    // Ignores time scale, cap and pauses, since it reads the platform clock directly.
    return PlatformGetTimeSinceStartup() - m_RealtimeStartup;
}

TimeManager* GetTimeManager()
{
    return static_cast<TimeManager*>(GetManagerByIndex(kTimeManager));
}

float Time_get_time()
{
    const TimeManager* time = GetTimeManager();
    // Inside a fixed step this is the fixed time, because GetCurTime reads the active holder.
    return time != nullptr ? float(time->GetCurTime()) : 0.0f;
}

float Time_get_deltaTime()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

float Time_get_smoothDeltaTime()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetSmoothDeltaTime() : 0.0f;
}

float Time_get_fixedDeltaTime()
{
    const TimeManager* time = GetTimeManager();
    // The configured step, whichever clock is active.
    return time != nullptr ? time->GetFixedDeltaTime() : 0.0f;
}

int Time_get_frameCount()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFrameCount() : 0;
}

float Time_get_realtimeSinceStartup()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? float(time->GetRealtimeSinceStartup()) : 0.0f;
}
