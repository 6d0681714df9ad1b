// DovedArizez.Animation, AnimationState, AnimationCurve and AnimationEvent,
// and GameObject.SampleAnimation: playing a component's states, key-framed
// float curves, and the release of script-made animation events.
//
// AnimationState, AnimationCurve and AnimationEvent objects hold a native
// pointer in their first field. A state's pointer is written by the state
// wrapper cache and cleared when the state goes away; a curve's is set by
// Init and cleared by Cleanup. Every call tests it and raises
// NullReferenceException (empty message) when it is 0, so a script never
// reaches a freed state or curve.
//
// Cleanup and Destroy run on the runtime's finaliser thread: they only hand
// the native curve or event to the main-thread release queue.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/ExportGenerated/BindingHelpers.h"
#include "Runtime/ExportGenerated/BindingUnits.h"
#include "Runtime/Mono/MainThreadReleaseQueue.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Serialize/AnimationCurve.h"

#include <cstring>
#include <string>

namespace
{

template <class T> T*& HandleOf(MonoObject* self)
{
    return *reinterpret_cast<T**>(reinterpret_cast<char*>(self) + sizeof(MonoObject));
}

template <class T> T* HandleOrNull(MonoObject* self)
{
    return self != nullptr ? HandleOf<T>(self) : nullptr;
}

template <class T> T& HandleOrRaise(MonoObject* self)
{
    T* native = HandleOrNull<T>(self);
    if (native == nullptr)
        RaiseNullExceptionMessage("%s", "");
    return *native;
}

MonoObject* WrapState(AnimationState* state)
{
    if (state == nullptr)
        return nullptr;
    MonoManager* manager = GetMonoManagerIfExists();
    return state->GetManagedWrapper(manager != nullptr ? manager->GetCommonClasses().animationState
                                                       : nullptr);
}

// AnimationState -------------------------------------------------------

MonoString* AnimationState_get_name(MonoObject* self)
{
    return ScriptingStringNew(HandleOrRaise<AnimationState>(self).GetName().c_str());
}
void AnimationState_set_speed(MonoObject* self, float speed)
{
    HandleOrRaise<AnimationState>(self).SetSpeed(speed);
}
float AnimationState_get_speed(MonoObject* self)
{
    return HandleOrRaise<AnimationState>(self).GetSpeed();
}
void AnimationState_set_normalizedTime(MonoObject* self, float time)
{
    AnimationState& state = HandleOrRaise<AnimationState>(self);
    state.SetTime(double(time) * double(state.GetRange().second));
}
void AnimationState_set_weight(MonoObject* self, float weight)
{
    HandleOrRaise<AnimationState>(self).SetWeight(weight);
}
void AnimationState_set_enabled(MonoObject* self, ScriptingBool enabled)
{
    HandleOrRaise<AnimationState>(self).SetEnabled(ToBool(enabled));
}

// Animation ------------------------------------------------------------

int Animation_GetStateCount(MonoObject* self)
{
    Animation* animation = GetNativeOrRaiseNull<Animation>(self);
    animation->EnsureStatesBuilt();
    return animation->GetStateCount();
}

MonoObject* Animation_GetStateAtIndex(MonoObject* self, int index)
{
    Animation* animation = GetNativeOrRaiseNull<Animation>(self);
    animation->EnsureStatesBuilt();
    if (index < 0 || index >= animation->GetStateCount())
        RaiseDuzadException("%s", "Animation State out of bounds!");
    return WrapState(animation->GetStateAtIndex(index));
}

MonoObject* Animation_GetState(MonoObject* self, MonoString* name)
{
    ManagedExceptionOnExit raise;
    Animation* animation = GetNativeOrRecordNull<Animation>(self);
    if (animation == nullptr)
        return nullptr;
    return WrapState(animation->GetState(ScriptingStringToCpp(name)));
}

void Animation_Blend(MonoObject* self, MonoString* name, float targetWeight, float fadeLength)
{
    ManagedExceptionOnExit raise;
    Animation* animation = GetNativeOrRecordNull<Animation>(self);
    if (animation != nullptr)
        animation->Blend(ScriptingStringToCpp(name), targetWeight, fadeLength);
}

ScriptingBool Animation_Play(MonoObject* self, MonoString* name, int mode)
{
    ManagedExceptionOnExit raise;
    Animation* animation = GetNativeOrRecordNull<Animation>(self);
    if (animation == nullptr)
        return 0;
    animation->Play(ScriptingStringToCpp(name), mode);
    return 1;
}

ScriptingBool Animation_IsPlaying(MonoObject* self, MonoString* name)
{
    ManagedExceptionOnExit raise;
    Animation* animation = GetNativeOrRecordNull<Animation>(self);
    return animation != nullptr ? FromBool(animation->IsPlaying(ScriptingStringToCpp(name))) : 0;
}

ScriptingBool Animation_get_isPlaying(MonoObject* self)
{
    return FromBool(GetNativeOrRaiseNull<Animation>(self)->IsPlaying());
}

void Animation_Sample(MonoObject* self)
{
    GetNativeOrRaiseNull<Animation>(self)->Sample();
}

void Animation_Stop(MonoObject* self)
{
    GetNativeOrRaiseNull<Animation>(self)->Stop();
}

// AnimationCurve -------------------------------------------------------

const Keyframe* KeysOf(MonoArray* keys, int& r_count)
{
    r_count = keys != nullptr ? int(mono_array_length(keys)) : 0;
    return r_count > 0 ? mono_array_addr(keys, Keyframe, 0) : nullptr;
}

void FreeCurveOnMainThread(void* curve)
{
    AnimationCurveCalls::Cleanup(static_cast<AnimationCurve*>(curve));
}

void AnimationCurve_Init(MonoObject* self, MonoArray* keys)
{
    if (self == nullptr)
        return;
    int count = 0;
    const Keyframe* first = KeysOf(keys, count);
    AnimationCurve* curve = AnimationCurveCalls::Init(first, count);
    HandleOf<AnimationCurve>(self) = curve;
    // Kept until Cleanup, so that the curves of wrappers alive at shutdown are
    // freed by it.
    GetMainThreadReleaseQueue().Keep(kMainThreadReleaseAnimationCurve, curve, FreeCurveOnMainThread);
}

void AnimationCurve_set_postWrapMode(MonoObject* self, int mode)
{
    AnimationCurveCalls::set_postWrapMode(HandleOrRaise<AnimationCurve>(self), mode);
}
int AnimationCurve_get_postWrapMode(MonoObject* self)
{
    return AnimationCurveCalls::get_postWrapMode(HandleOrRaise<AnimationCurve>(self));
}
void AnimationCurve_set_preWrapMode(MonoObject* self, int mode)
{
    AnimationCurveCalls::set_preWrapMode(HandleOrRaise<AnimationCurve>(self), mode);
}
int AnimationCurve_get_preWrapMode(MonoObject* self)
{
    return AnimationCurveCalls::get_preWrapMode(HandleOrRaise<AnimationCurve>(self));
}

void AnimationCurve_SmoothTangents(MonoObject* self, int index, float weight)
{
    if (!AnimationCurveCalls::SmoothTangents(HandleOrRaise<AnimationCurve>(self), index, weight))
        RaiseOutOfRangeException("%s", "");
}

MonoArray* AnimationCurve_GetKeys(MonoObject* self)
{
    AnimationCurve& curve = HandleOrRaise<AnimationCurve>(self);
    MonoManager* manager = GetMonoManagerIfExists();
    MonoClass* keyframe = manager != nullptr ? manager->GetCommonClasses().keyframe : nullptr;
    if (keyframe == nullptr)
        return nullptr;
    const int count = AnimationCurveCalls::get_length(curve);
    MonoArray* keys = mono_array_new(mono_domain_get(), keyframe, size_t(count));
    for (int i = 0; i < count; ++i)
        AnimationCurveCalls::GetKey_Internal(curve, i, *mono_array_addr(keys, Keyframe, i));
    return keys;
}

Keyframe AnimationCurve_GetKey_Internal(MonoObject* self, int index)
{
    Keyframe key{};
    if (!AnimationCurveCalls::GetKey_Internal(HandleOrRaise<AnimationCurve>(self), index, key))
        RaiseOutOfRangeException("%s", "");
    return key;
}

void AnimationCurve_SetKeys(MonoObject* self, MonoArray* keys)
{
    AnimationCurve& curve = HandleOrRaise<AnimationCurve>(self);
    int count = 0;
    const Keyframe* first = KeysOf(keys, count);
    AnimationCurveCalls::SetKeys(curve, first, count);
}

int AnimationCurve_get_length(MonoObject* self)
{
    return AnimationCurveCalls::get_length(HandleOrRaise<AnimationCurve>(self));
}

void AnimationCurve_RemoveKey(MonoObject* self, int index)
{
    if (!AnimationCurveCalls::RemoveKey(HandleOrRaise<AnimationCurve>(self), index))
        RaiseOutOfRangeException("%s", "");
}

int AnimationCurve_MoveKey(MonoObject* self, int index, const Keyframe* key)
{
    int newIndex = -1;
    const Keyframe copy = *key;
    if (!AnimationCurveCalls::INTERNAL_CALL_MoveKey(HandleOrRaise<AnimationCurve>(self), index, copy,
                                                    newIndex))
        RaiseOutOfRangeException("%s", "");
    return newIndex;
}

int AnimationCurve_AddKey_Internal(MonoObject* self, const Keyframe* key)
{
    return AnimationCurveCalls::INTERNAL_CALL_AddKey_Internal(HandleOrRaise<AnimationCurve>(self), *key);
}

int AnimationCurve_AddKey(MonoObject* self, float time, float value)
{
    return AnimationCurveCalls::AddKey(HandleOrRaise<AnimationCurve>(self), time, value);
}

float AnimationCurve_Evaluate(MonoObject* self, float time)
{
    return AnimationCurveCalls::Evaluate(HandleOrRaise<AnimationCurve>(self), time);
}

void AnimationCurve_Cleanup(MonoObject* self)
{
    if (self == nullptr)
        return;
    AnimationCurve*& curve = HandleOf<AnimationCurve>(self);
    if (curve == nullptr)
        return;
    // A curve the shutdown released already is left alone.
    if (GetMainThreadReleaseQueue().Forget(curve))
        GetMainThreadReleaseQueue().Push(kMainThreadReleaseAnimationCurve, curve, FreeCurveOnMainThread);
    curve = nullptr;
}

// AnimationEvent -------------------------------------------------------

void FreeEventOnMainThread(void* record)
{
    DeleteScriptAnimationEvent(static_cast<AnimationEvent*>(record));
}

void AnimationEvent_Destroy(MonoObject* self)
{
    // A borrowed clip event is never detached: the engine clears the
    // pointer after lending it, and a clip's record is marked as such.
    if (AnimationEvent* record = DetachScriptAnimationEvent(self))
        GetMainThreadReleaseQueue().Push(kMainThreadReleaseAnimationEvent, record, FreeEventOnMainThread);
}

// GameObject -----------------------------------------------------------

void GameObject_SampleAnimation(MonoObject* self, MonoObject* clip, float time)
{
    GameObject* go = GetNativeOrRaiseNull<GameObject>(self);
    AnimationClip* native = GetNativeOrRaiseNull<AnimationClip>(clip);
    SampleAnimation(*go, *native, time, native->m_WrapMode);
}

} // namespace

void AppendAnimationBindings(std::vector<InternalCallBinding>& out)
{
    out.push_back(Bind("GameObject", "SampleAnimation", &GameObject_SampleAnimation));

    out.push_back(Bind("Animation", "GetStateCount", &Animation_GetStateCount));
    out.push_back(Bind("Animation", "GetStateAtIndex", &Animation_GetStateAtIndex));
    out.push_back(Bind("Animation", "GetState", &Animation_GetState));
    out.push_back(Bind("Animation", "Blend", &Animation_Blend));
    out.push_back(Bind("Animation", "Play", &Animation_Play));
    out.push_back(Bind("Animation", "IsPlaying", &Animation_IsPlaying));
    out.push_back(Bind("Animation", "get_isPlaying", &Animation_get_isPlaying));
    out.push_back(Bind("Animation", "INTERNAL_CALL_Sample", &Animation_Sample));
    out.push_back(Bind("Animation", "INTERNAL_CALL_Stop", &Animation_Stop));

    out.push_back(Bind("AnimationCurve", "Init", &AnimationCurve_Init));
    out.push_back(Bind("AnimationCurve", "set_postWrapMode", &AnimationCurve_set_postWrapMode));
    out.push_back(Bind("AnimationCurve", "get_postWrapMode", &AnimationCurve_get_postWrapMode));
    out.push_back(Bind("AnimationCurve", "set_preWrapMode", &AnimationCurve_set_preWrapMode));
    out.push_back(Bind("AnimationCurve", "get_preWrapMode", &AnimationCurve_get_preWrapMode));
    out.push_back(Bind("AnimationCurve", "SmoothTangents", &AnimationCurve_SmoothTangents));
    out.push_back(Bind("AnimationCurve", "GetKeys", &AnimationCurve_GetKeys));
    out.push_back(Bind("AnimationCurve", "GetKey_Internal", &AnimationCurve_GetKey_Internal));
    out.push_back(Bind("AnimationCurve", "SetKeys", &AnimationCurve_SetKeys));
    out.push_back(Bind("AnimationCurve", "get_length", &AnimationCurve_get_length));
    out.push_back(Bind("AnimationCurve", "RemoveKey", &AnimationCurve_RemoveKey));
    out.push_back(Bind("AnimationCurve", "INTERNAL_CALL_MoveKey", &AnimationCurve_MoveKey));
    out.push_back(Bind("AnimationCurve", "INTERNAL_CALL_AddKey_Internal", &AnimationCurve_AddKey_Internal));
    out.push_back(Bind("AnimationCurve", "AddKey", &AnimationCurve_AddKey));
    out.push_back(Bind("AnimationCurve", "Evaluate", &AnimationCurve_Evaluate));
    out.push_back(Bind("AnimationCurve", "Cleanup", &AnimationCurve_Cleanup));

    out.push_back(Bind("AnimationEvent", "Destroy", &AnimationEvent_Destroy));

    out.push_back(Bind("AnimationState", "get_name", &AnimationState_get_name));
    out.push_back(Bind("AnimationState", "set_speed", &AnimationState_set_speed));
    out.push_back(Bind("AnimationState", "get_speed", &AnimationState_get_speed));
    out.push_back(Bind("AnimationState", "set_normalizedTime", &AnimationState_set_normalizedTime));
    out.push_back(Bind("AnimationState", "set_weight", &AnimationState_set_weight));
    out.push_back(Bind("AnimationState", "set_enabled", &AnimationState_set_enabled));
}
