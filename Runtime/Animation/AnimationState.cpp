/*
 * Runs the clock of one playing clip: it advances the time, wraps it into the clip's range, fades
 * the weight and fires the events passed on the way. UpdateAnimation drives a step, in which
 * FireEventsForStep splits the movement at loop seams and turning points and FireEvents walks the
 * event list. m_EventIndex and two bits of m_EventFlags remember the next event between steps; a
 * seek or a reversal only requests a new search. Handlers run in the middle of a step and may
 * change time, speed or clip, so these are checked again after each call. InitializeClass connects
 * the states to their clips, whose loads and destruction arrive through ClipChanged.
 */
#include "Runtime/Animation/AnimationState.h"

#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Utilities/Log.h"

#include <cmath>
#include <limits>

namespace
{
enum
{
    kWrapDefault = 0,
    kWrapOnce = 1,
    kWrapLoop = 2,
    kWrapPingPong = 4,
    kWrapClampForever = 8,
};

int Sign(float value)
{
    return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
}

// x - length * floor(x / length) in double precision; a range of zero
// length keeps every time at its start.
double RepeatDouble(double x, double length)
{
    if (!(length > 0.0))
        return 0.0;
    // The floor keeps negative times inside the range, where a truncating remainder would not:
    // -0.5 over length 2 gives 1.5.
    return x - length * std::floor(x / length);
}

double PingPongDouble(double x, double length)
{
    if (!(length > 0.0))
        return 0.0;
    // One full cycle is there and back, so the period is twice the length. With x 2.5 and length
    // 2, r is 2.5 and the result 2 - 0.5 = 1.5, on the way back.
    double r = RepeatDouble(x, length * 2.0);
    return length - std::fabs(r - length);
}

// The half-cycle number of time in a ping-pong over a range.
double HalfCycle(double time, float start, float length)
{
    if (!(length > 0.0f))
        return 0.0;
    // Even numbers run from start to end, odd ones back. Over 0 to 2, time 5 lies in half-cycle 2
    // and time -0.5 in -1, which is why callers take the absolute value before testing for odd.
    return std::floor((time - start) / length);
}
} // namespace

AnimationState::AnimationState()
    : m_Weight(0.0f), m_WrappedTime(0.0f), m_Time(0.0), m_LastGlobalTime(0.0), m_Layer(0), m_Speed(1.0f),
      m_SyncedSpeed(1.0f), m_StopTime(std::numeric_limits<float>::infinity()), m_FadeOutLength(0.0f),
      m_TargetWeight(0.0f), m_Flags(0), m_EventFlags(0), m_EventIndex(-1), m_DirtyMask(3), m_WrapMode(0),
      m_BlendMode(0), m_FadeSpeed(0.0f), m_SavedWrappedTime(0.0f), m_SavedWeight(0.0f),
      m_RestoreWrappedTime(0.0f), m_RestoreWeight(0.0f), m_RestoreTime(0.0), m_Curves(nullptr),
      m_CurveCount(0), m_OwnerDestroyed(false), m_Range(0.0f, 1.0f), m_Clip(nullptr), m_ClipUsersNode(this)
{
    monoObjectHandle = 0;
}

AnimationState::~AnimationState()
{
    // Unlinked first, since the clip's users list must not keep a node of a dead state. Borrowed
    // curves are left to the state that owns them.
    m_ClipUsersNode.RemoveFromList();
    if (OwnsCurves())
        delete[] m_Curves;
    ReleaseTrackedReference(this);
}

void AnimationState::AllocateCurves(int count)
{
    if (OwnsCurves())
        delete[] m_Curves;
    m_CurveCount = count > 0 ? count : 0;
    // The extra entry keeps the array from being empty, and the parentheses null every entry: a
    // count of 3 gives 4 null pointers, a negative count gives 1.
    m_Curves = new const void*[size_t(m_CurveCount) + 1]();
    m_Flags |= kOwnsCurves;
}

// Borrows the source's array without owning it, so the source must keep that array for as long as
// this state uses it.
void AnimationState::ShareCurves(const AnimationState& source)
{
    if (OwnsCurves())
        delete[] m_Curves;
    m_Curves = source.m_Curves;
    m_CurveCount = source.m_CurveCount;
    m_Flags &= ~kOwnsCurves;
}

MonoObject* AnimationState::GetManagedWrapper(MonoClass* klass)
{
    return GetTrackedReferenceWrapper(this, klass);
}

MonoObject* AnimationState::GetManagedWrapper()
{
    // The class is only needed when no live wrapper exists.
    MonoClass* klass = nullptr;
    if (MonoManager* manager = GetMonoManagerIfExists())
        klass = manager->GetEngineClass("AnimationState", true);
    return GetTrackedReferenceWrapper(this, klass);
}

// Lets a state that has faded out and stopped be sampled once more at the pose it stopped in,
// which UpdateFading saved. RestoreAfterSample must follow before another call, as there is one
// set of restore fields. The flag is set directly, because SetEnabled would also restart the
// clock.
void AnimationState::PrepareStoppedSample(float weight)
{
    m_RestoreWrappedTime = m_WrappedTime;
    m_RestoreWeight = m_Weight;
    m_RestoreTime = m_Time;
    m_Flags |= kEnabled;
    m_Weight = weight;
    m_WrappedTime = m_SavedWrappedTime;
}

void AnimationState::RestoreAfterSample()
{
    m_Flags &= ~kEnabled;
    m_Weight = m_RestoreWeight;
    m_WrappedTime = m_RestoreWrappedTime;
    m_Time = m_RestoreTime;
}

void AnimationState::Init(const std::string& name, AnimationClip* clip, double currentTime, int wrapMode,
                          bool isQueuedCopy)
{
    m_EventFlags = isQueuedCopy ? kEventQueuedCopy : 0;
    m_Clip = clip;
    m_Name = name;
    if (clip != nullptr)
    {
        // Without a clip the range stays as it was, (0, 1) for a new state.
        m_Range = clip->GetRange();
        clip->GetUsers().PushBack(&m_ClipUsersNode);
        if (clip->m_Events.empty())
            m_Flags &= ~kClipHasEvents;
        else
            m_Flags |= kClipHasEvents;
    }
    m_EventIndex = -1;
    m_BlendMode = 0;
    m_EventFlags = uint8_t((m_EventFlags & ~kEventNoneInDirection) | kEventSearchIndex);
    m_Layer = 0;
    m_Time = 0.0;
    m_Weight = 0.0f;
    m_LastGlobalTime = currentTime;
    m_FadeOutLength = 0.0f;
    m_WrappedTime = 0.0f;
    m_Speed = 1.0f;
    m_SyncedSpeed = 1.0f;
    // Drops every other flag. kOwnsCurves has to survive, or the curve array would never be
    // deleted.
    m_Flags &= kClipHasEvents | kOwnsCurves;
    // Comes after range and speed, which the stop time is worked out from. Time 0 need not lie in
    // the range: for a clip running from 1 to 3, a loop starts at 2 and play-once at 1.
    SetWrapMode(wrapMode);
    SetTime(0.0);
    m_DirtyMask = kRebindDirty | kLayersDirty;
}

double AnimationState::WrapTime(double time, std::pair<float, float> range, int wrapMode)
{
    double start = range.first, end = range.second;
    // The end itself is not inside. Over 0 to 2, time 2 becomes 0 in a loop but stays 2 when
    // clamped or in a ping-pong; the default mode leaves every time as it is.
    if (time < end && time >= start)
        return time;
    switch (wrapMode)
    {
    case kWrapLoop:
        return start + RepeatDouble(time - start, end - start);
    case kWrapOnce:
    case kWrapClampForever:
        return time >= end ? end : start;
    case kWrapPingPong:
        return start + PingPongDouble(time - start, end - start);
    default:
        return time;
    }
}

void AnimationState::SetTime(double time)
{
    m_Time = time;
    m_WrappedTime = float(WrapTime(time, m_Range, m_WrapMode));
    // A seek fires nothing it jumps over; the next step looks for its first event from the new
    // wrapped time.
    m_EventFlags = uint8_t((m_EventFlags & ~kEventNoneInDirection) | kEventSearchIndex);
}

// Finds where the automatic fade-out is measured from: the end of the range when playing forward
// or at speed 0, the start when playing backward. Repeating modes get an infinity, which is never
// reached.
void AnimationState::UpdateStopTime()
{
    const float infinity = std::numeric_limits<float>::infinity();
    if (m_WrapMode == kWrapDefault || m_WrapMode == kWrapOnce)
        m_StopTime = m_Speed >= 0.0f ? m_Range.second : m_Range.first;
    else
        m_StopTime = m_Speed >= 0.0f ? infinity : -infinity;
}

void AnimationState::SetWrapMode(int mode)
{
    m_WrapMode = mode;
    m_WrappedTime = float(WrapTime(m_Time, m_Range, m_WrapMode));
    UpdateStopTime();
}

void AnimationState::SetSpeed(float speed)
{
    const int bothFlags = kEventSearchIndex | kEventNoneInDirection;
    // The two bits together form a state of their own, parked, which FireEvents sets when a
    // handler stops the clip with speed 0. Search alone asks for a new lookup, and neither bit
    // means that m_EventIndex is valid.
    if ((m_EventFlags & bothFlags) != bothFlags)
    {
        if (Sign(m_Speed) != Sign(speed))
            m_EventFlags = uint8_t((m_EventFlags | kEventSearchIndex) & ~kEventNoneInDirection);
    }
    else
    {
        // Parked on an event that was reached with speed 0.
        int s = Sign(speed);
        if (s != 0)
        {
            float length = m_Range.second - m_Range.first;
            // In an odd half-cycle a positive speed moves backward through the clip, so the event
            // list is walked the other way.
            if (m_WrapMode == kWrapPingPong &&
                std::fmod(std::fabs(HalfCycle(m_Time, m_Range.first, length)), 2.0) == 1.0)
                s = -s;
            // Steps over the event that was already delivered. Parked on index 2 in half-cycle 1,
            // a new speed of 1 continues at index 1.
            m_EventIndex += s > 0 ? 1 : -1;
            m_EventFlags &= ~bothFlags;
        }
    }
    m_Speed = speed;
    m_SyncedSpeed = speed;
    UpdateStopTime();
}

void AnimationState::SetEnabled(bool enabled)
{
    // Restarts the clock, or the time spent disabled would be played as one big step. Enabling a
    // state that is already enabled leaves the clock alone.
    if (enabled && !IsEnabled())
    {
        if (TimeManager* time = GetTimeManager())
            m_LastGlobalTime = time->GetCurTime();
    }
    if (enabled)
        m_Flags |= kEnabled;
    else
        m_Flags &= ~kEnabled;
}

void AnimationState::SetWeightTarget(float target, float length, bool stopWhenFaded)
{
    // Weight change per second: from 1 to 0 in 0.5 seconds is -2. A length of 0.001 or less
    // becomes practically instant and avoids a division by zero.
    float speed = length > 0.001f ? (target - m_Weight) / length : (target - m_Weight) * 100000.0f;
    // Repeating a request must not slow the fade down. Halfway through the fade above, the same
    // call would give only -1, so -2 is kept.
    bool keep = IsFading() && std::fabs(m_TargetWeight - target) < 0.0001f &&
                std::fabs(m_FadeSpeed) > std::fabs(speed);
    if (!keep)
        m_FadeSpeed = speed;
    m_TargetWeight = target;
    m_Flags |= kFading;
    if (stopWhenFaded)
        m_Flags |= kStopWhenFaded;
    else
        m_Flags &= ~kStopWhenFaded;
    m_Flags &= ~kAutoFadeOutStarted;
    // A state already at its target would get speed 0, and UpdateFading would never see the fade
    // end, nor stop the state. A large speed overshoots at once and is snapped back.
    if (std::fabs(m_FadeSpeed) < 0.0001f)
        m_FadeSpeed = 100000.0f;
}

void AnimationState::SetWeightImmediate(float weight, bool stopWhenFaded)
{
    m_Weight = weight;
    if (stopWhenFaded)
        m_Flags |= kStopWhenFaded;
    else
        m_Flags &= ~kStopWhenFaded;
    // Ends a running fade, which would otherwise move the weight away again on the next update.
    m_Flags &= ~(kFading | kAutoFadeOutStarted);
}

void AnimationState::Stop()
{
    // A queued copy is marked for destruction only if it was still enabled; stopping it again does
    // not mark it.
    bool queued = (m_Flags & kIsQueuedCopy) != 0 || (m_EventFlags & kEventQueuedCopy) != 0;
    if (IsEnabled() && queued)
        m_Flags |= kShouldDestroy;
    SetEnabled(false);
    SetTime(0.0);
    m_Flags &= ~(kFading | kStopWhenFaded);
}

// Returns true only when the end of the fade also stopped the state. Overshooting the target
// counts as the end, and snap forces it.
bool AnimationState::UpdateFading(float dt, bool snap)
{
    m_Weight += m_FadeSpeed * dt;
    bool ended = snap || (m_FadeSpeed > 0.0f && m_Weight > m_TargetWeight) ||
                 (m_FadeSpeed <= 0.0f && m_Weight < m_TargetWeight);
    if (!ended)
        return false;
    m_Weight = m_TargetWeight;
    m_Flags &= ~(kFading | kAutoFadeOutStarted);
    if ((m_Flags & kStopWhenFaded) != 0)
    {
        // Saved before Stop, which rewinds the time; PrepareStoppedSample reads the saved time.
        m_SavedWrappedTime = m_WrappedTime;
        m_SavedWeight = m_Weight;
        Stop();
        return true;
    }
    return false;
}

bool AnimationState::UpdateAnimation(double globalTime, GameObject* eventTarget)
{
    // Subtracted in double precision and only then narrowed, so small steps survive a large global
    // time.
    float dt = float(globalTime - m_LastGlobalTime);
    m_LastGlobalTime = globalTime;
    float step = m_SyncedSpeed * dt;
    const float start = m_Range.first, end = m_Range.second;
    if (step != 0.0f)
    {
        double oldTime = m_Time;
        m_Time += step;
        // Kept beside t because it shows whether a loop crossed its seam. Over 0 to 2, wrapped
        // time 1.9 and step 0.3 give 2.2 here, while t becomes 0.2.
        float unwrapped = m_WrappedTime + step;
        float t = unwrapped;
        switch (m_WrapMode)
        {
        case kWrapLoop:
            if (t >= end || t < start)
                t = float(start + RepeatDouble(m_Time - start, double(end) - start));
            break;
        case kWrapOnce:
        case kWrapClampForever:
            t = float(m_Time < start ? start : (m_Time > end ? end : m_Time));
            break;
        case kWrapDefault:
            break;
        case kWrapPingPong:
            t = float(start + PingPongDouble(m_Time - start, double(end) - start));
            break;
        default:
            ErrorString("Unknown wrapMode");
            t = m_WrappedTime;
            break;
        }
        bool changedByHandler = false;
        if ((m_Flags & kClipHasEvents) != 0 && m_Clip != nullptr && eventTarget != nullptr)
        {
            float wrappedBefore = m_WrappedTime;
            double timeBefore = m_Time;
            // Runs while m_WrappedTime still holds the old value, since the search for the first
            // event starts from there.
            FireEventsForStep(t, unwrapped, oldTime, eventTarget->GetInstanceID());
            changedByHandler = m_WrappedTime != wrappedBefore || m_Time != timeBefore;
        }
        // A handler that moved the time wins over this step's result.
        if (!changedByHandler)
            m_WrappedTime = t;
    }

    bool stopped = false;
    if ((m_WrapMode == kWrapDefault || m_WrapMode == kWrapOnce) && (m_Flags & kAutoFadeOutStarted) == 0)
    {
        // How far the time has passed the point where the fade-out begins. With stop time 2, fade
        // length 0.5 and time 1.6 this is 0.1, handed to the fade as time already elapsed. With
        // fade length 0 the weight snaps to 0 and the state stops at once.
        double d =
            m_Speed >= 0.0f ? m_Time - (m_StopTime - m_FadeOutLength) : m_StopTime + m_FadeOutLength - m_Time;
        if (d > 0.0)
        {
            SetWeightTarget(0.0f, m_FadeOutLength, true);
            // Set after SetWeightTarget, which clears it.
            m_Flags |= kAutoFadeOutStarted;
            stopped = UpdateFading(float(d), m_FadeOutLength == 0.0f);
        }
    }
    if (IsFading())
        return UpdateFading(dt, false);
    return stopped;
}

int AnimationState::EventCount() const
{
    return m_Clip != nullptr ? int(m_Clip->m_Events.size()) : 0;
}

// The caller must make sure that there is a clip and that the index is below EventCount.
const AnimationEvent& AnimationState::EventAt(int index) const
{
    return m_Clip->m_Events[size_t(index)];
}

// Fires the events from the cursor up to and including upTo. True means the limit or the end of
// the list was reached and the caller may go on with the next stretch; false means the rest of the
// step is off, because a handler changed the playback or the clip, owner or target is gone.
bool AnimationState::FireEvents(float upTo, bool forward, int eventTargetID, float rangeStart,
                                double timeOffset, bool negate)
{
    const int bothFlags = kEventSearchIndex | kEventNoneInDirection;
    if ((m_EventFlags & bothFlags) == kEventSearchIndex)
    {
        int count = EventCount();
        int found = -1;
        if (forward)
        {
            // Takes the first event at or after the current time, which relies on events sorted by
            // time. One exactly at the current time is included.
            for (int i = 0; i < count && found < 0; ++i)
                if (!(EventAt(i).time < m_WrappedTime))
                    found = i;
        }
        else
        {
            for (int i = count - 1; i >= 0 && found < 0; --i)
                if (!(EventAt(i).time > m_WrappedTime))
                    found = i;
        }
        if (found >= 0)
        {
            m_EventIndex = found;
            m_EventFlags &= ~bothFlags;
        }
        else
        {
            // Puts the cursor outside the list and notes that nothing is left this way, so later
            // steps do not search again.
            m_EventIndex = forward ? count : -1;
            m_EventFlags = uint8_t((m_EventFlags | kEventNoneInDirection) & ~kEventSearchIndex);
        }
    }

    const float rememberedSpeed = m_SyncedSpeed;
    const float entryWrapped = m_WrappedTime;
    while (m_Clip != nullptr && m_EventIndex >= 0 && m_EventIndex < EventCount())
    {
        // The clip may be changed by a handler; copy what is read after it.
        const float e = EventAt(m_EventIndex).time;
        if (forward ? e > upTo : e < upTo)
            return true;
        AnimationEvent& event = m_Clip->m_Events[size_t(m_EventIndex)];
        if (eventTargetID != 0)
        {
            GameObject* target = dynamic_cast<GameObject*>(ResolveInstanceID(eventTargetID));
            if (target == nullptr)
                return false;
            FireAnimationEvent(event, *this, *target);
        }
        if (m_Clip == nullptr || m_OwnerDestroyed ||
            (eventTargetID != 0 && ResolveInstanceID(eventTargetID) == nullptr))
            return false;
        if ((m_EventFlags & bothFlags) == kEventSearchIndex)
        {
            // With the sign unchanged or the time moved, a handler did a seek; the request stays
            // set for the next step.
            if (Sign(m_SyncedSpeed) == Sign(rememberedSpeed) || m_WrappedTime != entryWrapped)
                return false;
            // Only the direction flipped: continue from this event.
            m_WrappedTime = e;
            // Turns the event's clip time back into unwrapped time. In the second half of a
            // ping-pong over 0 to 2 the offset is 4, so an event at 1.5 gives 4 - 1.5 = 2.5.
            m_Time = double(e - rangeStart) * (negate ? -1.0 : 1.0) + timeOffset;
            if (m_SyncedSpeed == 0.0f)
            {
                m_EventFlags |= bothFlags;
            }
            else
            {
                // Heads the other way from the event just fired, so it is not fired twice.
                m_EventIndex += forward ? -1 : 1;
                m_EventFlags &= ~bothFlags;
            }
            return false;
        }
        m_EventIndex += forward ? 1 : -1;
    }
    return true;
}

bool AnimationState::FireEventsForStep(float newWrapped, float unwrapped, double oldTime, int eventTarget)
{
    const float s = m_Range.first, E = m_Range.second;
    const float length = E - s;
    const bool forward = m_SyncedSpeed >= 0.0f;
    const int count = EventCount();
    const int bothFlags = kEventSearchIndex | kEventNoneInDirection;

    switch (m_WrapMode)
    {
    case kWrapLoop:
    {
        // The unwrapped time at which the current pass began: over 0 to 2, an old time of 5 gives
        // 4.
        double base = s + (length > 0.0f ? length * std::floor((oldTime - s) / length) : 0.0);
        if (unwrapped >= E)
        {
            if (FireEvents(E, true, eventTarget, s, base, false))
            {
                // The cursor is set by hand, as a search would still start from the old wrapped
                // time near the end.
                m_EventIndex = 0;
                m_EventFlags &= ~bothFlags;
                return FireEvents(newWrapped, true, eventTarget, s, base + length, false);
            }
            return false;
        }
        if (unwrapped < s)
        {
            if (FireEvents(s, false, eventTarget, s, base, false))
            {
                m_EventIndex = count - 1;
                m_EventFlags &= ~bothFlags;
                return FireEvents(newWrapped, false, eventTarget, s, base - length, false);
            }
            return false;
        }
        return FireEvents(newWrapped, forward, eventTarget, s, base, false);
    }
    case kWrapOnce:
    case kWrapClampForever:
        return FireEvents(float(m_Time), forward, eventTarget, s, s, false);
    case kWrapDefault:
        return FireEvents(newWrapped, forward, eventTarget, s, s, false);
    case kWrapPingPong:
    {
        double J = HalfCycle(oldTime, s, length);
        double L = HalfCycle(m_Time, s, length);
        auto offsetOf = [&](double half, double& offset, bool& negate)
        {
            bool odd = std::fmod(std::fabs(half), 2.0) == 1.0;
            offset = s + (odd ? half + 1.0 : half) * length;
            negate = odd;
        };
        double offset;
        bool negate;
        bool lOdd = std::fmod(std::fabs(L), 2.0) == 1.0;
        if (J == L)
        {
            offsetOf(L, offset, negate);
            // In an odd half-cycle, positive speed walks the events backward.
            return FireEvents(newWrapped, forward != lOdd, eventTarget, s, offset, negate);
        }
        double jOffset, lOffset;
        bool jNegate, lNegate;
        offsetOf(J, jOffset, jNegate);
        offsetOf(L, lOffset, lNegate);
        // Going forward into an even half, or backward into an odd one, the time has just turned
        // at the start.
        if ((lOdd && !forward) || (!lOdd && forward))
        {
            // Turned at the start.
            if (!FireEvents(s, false, eventTarget, s, jOffset, jNegate))
                return false;
            // The first leg includes its limit, so an event exactly at the start has already fired
            // and is skipped on the way out.
            m_EventIndex = (count > 0 && EventAt(0).time == s) ? 1 : 0;
            m_EventFlags &= ~bothFlags;
            return FireEvents(newWrapped, true, eventTarget, s, lOffset, lNegate);
        }
        // Turned at the end.
        if (!FireEvents(E, true, eventTarget, s, jOffset, jNegate))
            return false;
        // The same at the far end: of three events with the last one at E, the walk back begins at
        // index 1. An empty list gives -1 and fires nothing.
        m_EventIndex = count - 1 - ((count > 0 && EventAt(count - 1).time == E) ? 1 : 0);
        m_EventFlags &= ~bothFlags;
        return FireEvents(newWrapped, false, eventTarget, s, lOffset, lNegate);
    }
    default:
        return true;
    }
}

void AnimationState::ClipChanged(AnimationClip* clip, List<AnimationState>& users)
{
    for (ListNode<AnimationState>* node = users.begin(); node != users.end(); node = node->GetNext())
    {
        AnimationState& state = *node->GetData();
        if (clip != nullptr)
        {
            state.m_Range = clip->GetRange();
            if (clip->m_Events.empty())
                state.m_Flags &= ~kClipHasEvents;
            else
                state.m_Flags |= kClipHasEvents;
        }
        else
        {
            // This is also how FireAnimationEvent and FireEvents learn, right after a handler
            // returns, that the clip is gone.
            state.m_Clip = nullptr;
            state.m_Flags &= ~kClipHasEvents;
        }
        state.m_DirtyMask |= kRebindDirty;
    }
    // Emptied only after the walk, which still needs the links between the nodes.
    if (clip == nullptr)
        users.Clear();
}

void AnimationState::InitializeClass()
{
    AnimationClip::SetClipChangedFunction(ClipChanged);
    SetAnimationMaterialAccess(&RendererMaterialAccess());
}

void AnimationState::CleanupClass()
{
    // Once the hook is gone, loads and destruction of clips no longer reach the states.
    AnimationClip::SetClipChangedFunction(nullptr);
    SetAnimationMaterialAccess(nullptr);
    AnimationBinder::CleanupTypeTreeCache();
}
