// Delivery of a clip's events to the scripts of the animated game object.
//
// Handlers run inside the animation update and may deactivate or destroy
// their own component or game object; every object is therefore found again
// by instance ID after each call, and delivery ends when the game object is
// gone.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptingObjectBinding.h"
#include "Runtime/Utilities/Log.h"

#include <cstdio>
#include <vector>

namespace
{
enum
{
    kScriptClassID = 114
};

enum ArgumentKind
{
    kArgumentNone,
    kArgumentInt,
    kArgumentFloat,
    kArgumentString,
    kArgumentEvent,
    kArgumentObject,
    kArgumentInvalid,
};

// Classifies by the signature alone, so FireAnimationEvent can prepare the argument before the
// call. More than one parameter, or one of another type, gives kArgumentInvalid: a handler taking
// (int, string) or (double) is refused.
ArgumentKind ArgumentKindOf(MonoMethod* method, const CommonScriptingClasses& classes)
{
    MonoMethodSignature* signature = mono_method_signature(method);
    const uint32_t count = mono_signature_get_param_count(signature);
    if (count == 0)
        return kArgumentNone;
    if (count > 1)
        return kArgumentInvalid;
    void* iterator = nullptr;
    // A null iterator makes this call return the first parameter's type.
    MonoType* type = mono_signature_get_params(signature, &iterator);
    MonoClass* klass = mono_class_from_mono_type(type);
    switch (mono_type_get_type(type))
    {
    case MONO_TYPE_I4:
        return kArgumentInt;
    case MONO_TYPE_R4:
        return kArgumentFloat;
    case MONO_TYPE_STRING:
        return kArgumentString;
    // An enum arrives here as a value type, not as MONO_TYPE_I4, and is passed like an int. Other
    // structs are refused.
    case MONO_TYPE_VALUETYPE:
        return mono_class_is_enum(klass) ? kArgumentInt : kArgumentInvalid;
    case MONO_TYPE_CLASS:
        // The null test matters when the event class was not found: two null pointers would
        // otherwise match.
        if (klass == classes.animationEvent && klass != nullptr)
            return kArgumentEvent;
        if (classes.engineObject != nullptr &&
            (klass == classes.engineObject || mono_class_is_subclass_of(klass, classes.engineObject, false)))
            return kArgumentObject;
        return kArgumentInvalid;
    default:
        return kArgumentInvalid;
    }
}

// Who owns the record behind a script AnimationEvent (its m_Source field).
enum
{
    kEventRecordOwnedByScript = 0,
    kEventRecordOfClip = 1,
};

// Points a script AnimationEvent at a clip's record (null unbinds it). The
// record belongs to the clip, so the script object never frees it.
void BindScriptEvent(MonoObject* scriptEvent, AnimationEvent* record)
{
    MonoClass* klass = mono_object_get_class(scriptEvent);
    // Mono copies the value of a non-reference field from the address it is given, hence the
    // address of the pointer. A class without the field is left as it is.
    if (MonoClassField* field = mono_class_get_field_from_name(klass, "m_Ptr"))
        mono_field_set_value(scriptEvent, field, &record);
    int source = kEventRecordOfClip;
    if (MonoClassField* field = mono_class_get_field_from_name(klass, "m_Source"))
        mono_field_set_value(scriptEvent, field, &source);
}

GameObject* ResolveGameObject(int instanceID)
{
    return instanceID != 0 ? dynamic_cast<GameObject*>(ResolveInstanceID(instanceID)) : nullptr;
}
} // namespace

// Returns false only when go is inactive at entry. True is also the answer when there is no
// manager, when no component has the method or when a handler throws. FireEvents does not use the
// result; it checks the clip, the owner and the target again by itself.
bool FireAnimationEvent(AnimationEvent& event, AnimationState& state, GameObject& go)
{
    if (!go.IsActive())
        return false;
    MonoManager* manager = GetMonoManagerIfExists();
    if (manager == nullptr)
        return true;
    const CommonScriptingClasses& classes = manager->GetCommonClasses();
    const int goID = go.GetInstanceID();

    // The script components as they are now; ones added by a handler wait
    // for the next event.
    std::vector<int> behaviours;
    for (int i = 0; i < go.GetComponentCount(); ++i)
        if (go.GetComponentClassIDAtIndex(i) == kScriptClassID)
            if (Component* component = go.GetComponentAtIndex(i))
                behaviours.push_back(component->GetInstanceID());

    // What the handlers may change of the record is copied first.
    const std::string functionName = event.functionName;
    // The clip at entry is the yardstick: ClipChanged nulls the state's pointer when the clip
    // dies, so a mismatch means that event may no longer exist.
    AnimationClip* const clip = state.GetClip();
    for (int behaviourID : behaviours)
    {
        // A handler destroyed the clip (and with it the record), or the
        // animation that owns the state.
        if (state.GetClip() != clip || state.IsOwnerDestroyed())
            break;
        GameObject* owner = ResolveGameObject(goID);
        if (owner == nullptr || !owner->IsActive())
            break;
        MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(ResolveInstanceID(behaviourID));
        // A component that is gone, sits on another game object or has no live script instance is
        // passed over; the remaining ones still get the event.
        if (behaviour == nullptr || behaviour->GetGameObjectPtr() != owner || !behaviour->IsInstanceAlive())
            continue;
        MonoMethod* method = behaviour->FindMethod(functionName.c_str());
        if (method == nullptr)
            continue;

        ArgumentKind kind = ArgumentKindOf(method, classes);
        if (kind == kArgumentInvalid)
        {
            char text[1024];
            std::snprintf(
                text, sizeof(text),
                "Failed to call AnimationEvent %s of class %s.\nThe function must have either 0 or 1 "
                "parameters and the parameter can only be: string, float, int, enum, Object and "
                "AnimationEvent.",
                functionName.c_str(), behaviour->GetScriptClassName().c_str());
            ErrorStringObject(text, behaviour->GetInstanceID());
            continue;
        }

        // Mono takes a value-type argument as a pointer to the value, so the handler is given
        // these locals, read anew for each component. Strings and objects are passed as the object
        // pointer itself.
        int intValue = event.intParameter;
        float floatValue = event.floatParameter;
        MonoObject* scriptEvent = nullptr;
        void* argument = nullptr;
        switch (kind)
        {
        case kArgumentInt:
            argument = &intValue;
            break;
        case kArgumentFloat:
            argument = &floatValue;
            break;
        case kArgumentString:
            argument = MonoStringNew(event.data);
            break;
        case kArgumentEvent:
            scriptEvent = mono_object_new(mono_domain_get(), classes.animationEvent);
            // The script object points at the clip's own record, not at a copy, so the binding
            // must not outlast the call.
            BindScriptEvent(scriptEvent, &event);
            argument = scriptEvent;
            break;
        case kArgumentObject:
            argument = GetManagedWrapper(event.objectReferenceParameter.Resolve());
            break;
        default:
            break;
        }

        MonoObject* instance = behaviour->GetInstance();
        MonoObject* exception = nullptr;
        event.stateSender = &state;
        MonoObject* result =
            mono_runtime_invoke(method, instance, kind == kArgumentNone ? nullptr : &argument, &exception);
        // Unbinding touches only the script object, so it can come before the clip check. A
        // handler that kept its AnimationEvent is left with a null m_Ptr instead of a pointer into
        // the clip's event list.
        if (scriptEvent != nullptr)
            BindScriptEvent(scriptEvent, nullptr);
        // The event lies inside the clip's m_Events. Once the handler has destroyed the clip, even
        // resetting stateSender would write to freed memory, so this test has to come first.
        if (state.GetClip() != clip)
            break;
        event.stateSender = nullptr;

        // A throwing handler does not end delivery: the next component still gets the event.
        if (exception != nullptr)
        {
            LogManagedException(exception, behaviourID);
            continue;
        }
        // The handler may have destroyed the component.
        behaviour = dynamic_cast<MonoBehaviour*>(ResolveInstanceID(behaviourID));
        // A void handler returns null and starts nothing; another result is offered to the
        // component as a coroutine.
        if (result != nullptr && behaviour != nullptr && behaviour->IsInstanceAlive())
            behaviour->TryCreateAndRunCoroutine(method, result);
    }
    return true;
}

// Hands the record over to the caller, who must delete it, and nulls m_Ptr so that a second call
// returns null and the record is not freed twice. A clip's record gives null and stays bound.
AnimationEvent* DetachScriptAnimationEvent(MonoObject* scriptEvent)
{
    if (scriptEvent == nullptr)
        return nullptr;
    MonoClass* klass = mono_object_get_class(scriptEvent);
    MonoClassField* pointerField = mono_class_get_field_from_name(klass, "m_Ptr");
    MonoClassField* sourceField = mono_class_get_field_from_name(klass, "m_Source");
    if (pointerField == nullptr)
        return nullptr;
    AnimationEvent* record = nullptr;
    mono_field_get_value(scriptEvent, pointerField, &record);
    // Without an m_Source field the record counts as the script's own.
    int source = kEventRecordOwnedByScript;
    if (sourceField != nullptr)
        mono_field_get_value(scriptEvent, sourceField, &source);
    if (record == nullptr || source != kEventRecordOwnedByScript)
        return nullptr;
    AnimationEvent* none = nullptr;
    mono_field_set_value(scriptEvent, pointerField, &none);
    return record;
}

void DeleteScriptAnimationEvent(AnimationEvent* record)
{
    delete record;
}

// A null object or a clip's record is fine here: detaching gives null, and deleting null does
// nothing.
void DestroyScriptAnimationEvent(MonoObject* scriptEvent)
{
    DeleteScriptAnimationEvent(DetachScriptAnimationEvent(scriptEvent));
}
