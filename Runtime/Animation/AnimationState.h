// The playback state of one clip: time, speed, weight, layer, wrap mode,
// fading and the enabled flag. Not an Object; its owner creates one per clip
// (plus queued copies) and steps the enabled ones every update. While a state
// steps, the events of its clip in the interval just covered are delivered to
// the scripts of the animated game object (AnimationEvents.cpp).
#pragma once

#include "Runtime/Mono/ScriptingObjectBinding.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class AnimationClip;
class GameObject;
struct AnimationEvent;
typedef struct _MonoClass MonoClass;
typedef struct _MonoObject MonoObject;

// The record begins with the weak handle of its script-side object
// (TrackedReferenceBase): scripts reach a state through that object, whose
// native pointer is cleared when the state goes away.
class AnimationState : public TrackedReferenceBase
{
public:
    enum Flags
    {
        kFading = 0x01,
        kEnabled = 0x02,
        kStopWhenFaded = 0x04,
        kIsQueuedCopy = 0x08,
        kOwnsCurves = 0x10,
        kAutoFadeOutStarted = 0x20,
        kShouldDestroy = 0x40,
        kClipHasEvents = 0x80,
    };
    enum EventFlags
    {
        kEventQueuedCopy = 0x01,
        kEventSearchIndex = 0x02,
        kEventNoneInDirection = 0x04,
    };
    enum DirtyMask
    {
        kRebindDirty = 1,
        kLayersDirty = 2,
    };

    AnimationState();
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void Init(const std::string& name, AnimationClip* clip, double currentTime, int wrapMode,
              bool isQueuedCopy);

    void SetTime(double time);
    void SetWrapMode(int mode);
    void SetSpeed(float speed);
    void SetEnabled(bool enabled);
    void SetWeightTarget(float target, float length, bool stopWhenFaded);
    void SetWeightImmediate(float weight, bool stopWhenFaded);
    void Stop();
    // Moves the weight by the fade; true when the fade ended in a stop.
    bool UpdateFading(float dt, bool snap);
    // Steps the state to global time; events go to the scripts of
    // eventTarget (none when null). True when the state stopped.
    bool UpdateAnimation(double globalTime, GameObject* eventTarget);

    // time by the wrap rule over range.
    static double WrapTime(double time, std::pair<float, float> range, int wrapMode);

    // The events of the clip up to upTo in one direction, delivered to the
    // game object of that instance ID (found again for every event, since a
    // handler may destroy it); false when a handler changed the state, or
    // destroyed the game object, and firing stopped.
    bool FireEvents(float upTo, bool forward, int eventTargetID, float rangeStart, double timeOffset,
                    bool negate);

    // The script-side object of this state (of klass), made on the first
    // request and again when the previous one was collected; null without a
    // class or a runtime.
    MonoObject* GetManagedWrapper(MonoClass* klass);
    // The same with the engine's "DovedArizez.AnimationState" class.
    MonoObject* GetManagedWrapper();

    // Per bound curve of the owning component: the curve of this state's
    // clip that drives it (an AnimationCurve, AnimationCurveVec3 or
    // AnimationCurveQuat, by the binding's type), or null.
    // AllocateCurves gives the state a fresh array of count nulls that it
    // owns; ShareCurves points it at another state's array without owning it
    // (a queued copy plays the curves of the state it was copied from).
    void AllocateCurves(int count);
    void ShareCurves(const AnimationState& source);
    void SetCurve(int index, const void* curve) { m_Curves[index] = curve; }
    const void* GetCurve(int index) const { return m_Curves[index]; }
    const void* const* GetCurves() const { return m_Curves; }
    int GetCurveCount() const { return m_CurveCount; }
    bool OwnsCurves() const { return (m_Flags & kOwnsCurves) != 0; }

    void SetBlendMode(int mode) { m_BlendMode = mode; }
    void SetSyncedSpeed(float speed) { m_SyncedSpeed = speed; }
    // Marks the state as a queued copy (a stop while enabled then marks it
    // for destruction) and, with destroy, for destruction now.
    void MarkQueuedCopy(bool destroy)
    {
        m_Flags |= kIsQueuedCopy;
        if (destroy)
            m_Flags |= kShouldDestroy;
    }
    bool IsQueuedCopy() const { return (m_Flags & kIsQueuedCopy) != 0; }
    // The owning component was destroyed by an event handler while this
    // state was being stepped: firing ends, and the state is freed once the
    // update returns.
    void MarkOwnerDestroyed() { m_OwnerDestroyed = true; }
    bool IsOwnerDestroyed() const { return m_OwnerDestroyed; }
    // Re-enables a stopped state for one more sample at its last pose
    // (RestoreAfterSample undoes it).
    void PrepareStoppedSample(float weight);
    void RestoreAfterSample();

    // Registers the clip-changed hook with the clip class and installs the
    // binder's access to real materials (at the clip class's
    // initialisation); the cleanup undoes both and frees the binder's
    // type-tree cache.
    static void InitializeClass();
    static void CleanupClass();

    double GetTime() const { return m_Time; }
    float GetWrappedTime() const { return m_WrappedTime; }
    float GetSpeed() const { return m_Speed; }
    float GetSyncedSpeed() const { return m_SyncedSpeed; }
    float GetWeight() const { return m_Weight; }
    void SetWeight(float weight) { m_Weight = weight; }
    float GetTargetWeight() const { return m_TargetWeight; }
    float GetFadeSpeed() const { return m_FadeSpeed; }
    float GetStopTime() const { return m_StopTime; }
    float GetFadeOutLength() const { return m_FadeOutLength; }
    void SetFadeOutLength(float length) { m_FadeOutLength = length; }
    int GetLayer() const { return m_Layer; }
    void SetLayer(int layer) { m_Layer = layer; }
    int GetWrapMode() const { return m_WrapMode; }
    int GetBlendMode() const { return m_BlendMode; }
    int GetFlags() const { return m_Flags; }
    int GetEventFlags() const { return m_EventFlags; }
    int GetEventIndex() const { return m_EventIndex; }
    int GetDirtyMask() const { return m_DirtyMask; }
    void ClearDirtyMask() { m_DirtyMask = 0; }
    bool IsEnabled() const { return (m_Flags & kEnabled) != 0; }
    bool IsFading() const { return (m_Flags & kFading) != 0; }
    bool ShouldDestroy() const { return (m_Flags & kShouldDestroy) != 0; }
    double GetLastGlobalTime() const { return m_LastGlobalTime; }
    float GetSavedWrappedTime() const { return m_SavedWrappedTime; }
    float GetSavedWeight() const { return m_SavedWeight; }
    std::pair<float, float> GetRange() const { return m_Range; }
    AnimationClip* GetClip() const { return m_Clip; }
    const std::string& GetName() const { return m_Name; }
    const std::string& GetParentName() const { return m_ParentName; }
    void SetParentName(const std::string& name) { m_ParentName = name; }
    ListNode<AnimationState>& GetClipUsersNode() { return m_ClipUsersNode; }

    // Normalised views over the range end.
    float GetNormalizedSpeed() const { return m_Speed / m_Range.second; }
    void SetNormalizedSpeed(float speed) { SetSpeed(speed * m_Range.second); }
    double GetNormalizedTime() const { return m_Time / m_Range.second; }
    void SetNormalizedTime(double time) { SetTime(time * m_Range.second); }

private:
    static void ClipChanged(AnimationClip* clip, List<AnimationState>& users);
    void UpdateStopTime();
    bool FireEventsForStep(float newWrapped, float unwrapped, double oldTime, int eventTargetID);
    int EventCount() const;
    const AnimationEvent& EventAt(int index) const;

    float m_Weight;
    float m_WrappedTime;
    double m_Time;
    double m_LastGlobalTime;
    int m_Layer;
    float m_Speed;
    float m_SyncedSpeed;
    float m_StopTime;
    float m_FadeOutLength;
    float m_TargetWeight;
    uint8_t m_Flags;
    uint8_t m_EventFlags;
    int m_EventIndex;
    int m_DirtyMask;
    int m_WrapMode;
    int m_BlendMode;
    float m_FadeSpeed;
    float m_SavedWrappedTime;
    float m_SavedWeight;
    // What PrepareStoppedSample replaced.
    float m_RestoreWrappedTime;
    float m_RestoreWeight;
    double m_RestoreTime;
    const void** m_Curves;
    int m_CurveCount;
    bool m_OwnerDestroyed;
    std::pair<float, float> m_Range;
    AnimationClip* m_Clip;
    ListNode<AnimationState> m_ClipUsersNode;
    std::string m_Name;
    std::string m_ParentName;
};

// Delivers one event to every script component of go with a method of the
// event's name; false when go is inactive.
bool FireAnimationEvent(AnimationEvent& event, AnimationState& state, GameObject& go);

// What DovedArizez.AnimationEvent::Destroy does: frees the native record of
// a script-made AnimationEvent (its strings and the record) and clears the
// object's pointer; nothing for an object without a record or one bound to a
// clip's record.
void DestroyScriptAnimationEvent(MonoObject* scriptEvent);
// Its two halves, for a release that frees the record later: the record of a
// script-made event taken off its object (whose pointer is cleared), null
// when it has none or its record is a clip's; and freeing such a record.
AnimationEvent* DetachScriptAnimationEvent(MonoObject* scriptEvent);
void DeleteScriptAnimationEvent(AnimationEvent* record);
