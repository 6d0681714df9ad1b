/*
 * Backs the script-facing object calls: equality, queries by managed type, tag look-up,
 * destruction and script data objects. Managed references are turned into native objects or
 * instance IDs first, and the work is then done on those. What depends on the scene or on script
 * assets goes through s_Hooks, which SetScriptingUtilityHooks fills; a hook left null falls back
 * to a fixed answer. Disabling behaviours can run script code, so the destruction paths hold
 * instance IDs across it and resolve them again afterwards.
 */
#include "Runtime/Mono/ScriptingUtility.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptingBackend.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptingObjectBinding.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstdio>

namespace
{
const int kGameObjectClassID = 1;
const int kComponentClassID = 2;
const int kCubemapClassID = 89;
const int kMonoBehaviourClassID = 114;
const int kScriptDataKind = 1;

// Zero-initialised, so before SetScriptingUtilityHooks runs each hook is null and takes its
// fallback.
ScriptingUtilityHooks s_Hooks = {};

bool IsDead(MonoObject* reference)
{
    return reference == nullptr || ScriptingWrapperToObject(reference) == nullptr;
}

// Filter for kFindActiveSceneObjects. Persistent objects fail first; game objects and components
// are then judged by their hooks, and an object that is neither passes, having no active state to
// ask about.
bool PassesActiveFilter(Object* object)
{
    if (object->IsPersistent())
        return false;
    const int classID = object->GetClassID();
    if (classID == kGameObjectClassID)
        return s_Hooks.isGameObjectActive == nullptr || s_Hooks.isGameObjectActive(object);
    if (!Object::IsDerivedFrom(classID, kComponentClassID))
        return true;
    // Script data objects share class ID 114 with script components, so only the script's kind
    // tells them apart. They pass here, before isComponentActive would ask about a game object.
    if (classID == kMonoBehaviourClassID && s_Hooks.getBehaviourScript != nullptr && s_Hooks.getScriptKind != nullptr)
    {
        Object* script = s_Hooks.getBehaviourScript(object);
        if (script != nullptr && s_Hooks.getScriptKind(script) == kScriptDataKind)
            return true;
    }
    return s_Hooks.isComponentActive == nullptr || s_Hooks.isComponentActive(object);
}
} // namespace

void SetScriptingUtilityHooks(const ScriptingUtilityHooks& hooks)
{
    s_Hooks = hooks;
}

bool CompareBaseObjects(MonoObject* a, MonoObject* b)
{
    // Two dead references are equal even if one is null and the other wraps a destroyed object:
    // deadA and deadB are both true. With one dead and one alive the result is false, and the IDs
    // are not read.
    const bool deadA = IsDead(a);
    const bool deadB = IsDead(b);
    if (deadA || deadB)
        return deadA && deadB;
    return WrapperInstanceID(a) == WrapperInstanceID(b);
}

MonoArray* FindAllObjectsOfType(MonoReflectionType* type, int mode)
{
    MonoClass* klass = TypeToClass(type);
    if (klass == nullptr)
    {
        ErrorString("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    // -1 means the managed class has no engine class behind it, so there is nothing to search for.
    const int classID = ScriptingClassToClassID(klass);
    if (classID == -1)
    {
        std::string text = "FindAllObjectsOfType: The type has to be derived from DovedArizez.Object. Type is ";
        text += mono_class_get_name(klass);
        text += ".";
        ErrorString(text.c_str());
        return nullptr;
    }
    std::vector<int> ids;
    Object::FindAllDerivedObjects(classID, &ids, true);
    // Gives the result its increasing instance-ID order.
    std::sort(ids.begin(), ids.end());

    // The engine objects are gathered first and their wrappers stored into
    // the array one by one: a wrapper's address is only good until the next
    // allocation, which may collect and move it.
    std::vector<Object*> kept;
    kept.reserve(ids.size());
    for (int id : ids)
    {
        Object* object = Object::IDToPointer(id);
        // IDs are resolved one at a time, and one that no longer names an object is skipped.
        if (object == nullptr)
            continue;
        // One bit of the mask is enough to hide an object, in kFindAnyObject as well as in
        // kFindActiveSceneObjects.
        if ((object->GetHideFlags() & kHideFlagsDontSave) != 0 && mode != kFindIncludingHidden)
            continue;
        if (mode == kFindActiveSceneObjects && !PassesActiveFilter(object))
            continue;
        MonoObject* wrapper = GetManagedWrapper(object);
        if (wrapper == nullptr)
            continue;
        const int objectClassID = object->GetClassID();
        // For these class IDs the engine class does not settle the managed type: a search for one
        // script class gathers every object with ID 114. The wrapper's own class decides, and must
        // be klass or derive from it; the final 1 makes Mono count interfaces too.
        if (objectClassID == kMonoBehaviourClassID || objectClassID == kCubemapClassID)
        {
            MonoClass* wrapperClass = mono_object_get_class(wrapper);
            if (wrapperClass != klass && !mono_class_is_subclass_of(wrapperClass, klass, 1))
                continue;
        }
        kept.push_back(object);
    }
    // Sized by kept rather than ids, so objects filtered out above leave no empty slots.
    MonoArray* array = mono_array_new(mono_domain_get(), klass, kept.size());
    for (size_t i = 0; i < kept.size(); ++i)
        mono_array_setref(array, i, GetManagedWrapper(kept[i]));
    return array;
}

int TagFromManagedString(MonoString* name)
{
    const std::string text = MonoStringToCpp(name);
    // Without the hook a name gives -1 and takes the same path as an undefined tag.
    const int tag = s_Hooks.stringToTag != nullptr ? s_Hooks.stringToTag(text) : -1;
    // The exception is only recorded here, so control goes on and -1 is still returned to the
    // caller.
    if (tag == -1)
        RecordManagedException(MakeDuzadException("Tag: %s is not defined!", text.c_str()));
    return tag;
}

// The checks run from class to script asset to kind to compiled class, and the first that fails
// logs its own message. Callers can therefore return on null without reporting again.
Object* GetScriptForScriptDataClass(MonoClass* klass)
{
    char text[1024];
    if (klass == nullptr)
    {
        ErrorString("Instance couldn't be created because type was null.");
        return nullptr;
    }
    const char* name = mono_class_get_name(klass);
    MonoManager* manager = GetMonoManagerIfExists();
    Object* script = manager != nullptr ? manager->FindScriptByClass(klass) : nullptr;
    // The name is a fallback for when the manager finds no script by the class pointer itself.
    if (script == nullptr && manager != nullptr)
        script = manager->FindScriptByClassName(name);
    if (script == nullptr)
    {
        snprintf(text, sizeof(text), "Instance of %s couldn't be created because there is no script with that name.",
                 name);
        ErrorString(text);
        return nullptr;
    }
    // A missing hook yields 0, which differs from kScriptDataKind, so no script is accepted
    // without it.
    const int kind = s_Hooks.getScriptKind != nullptr ? s_Hooks.getScriptKind(script) : 0;
    if (kind != kScriptDataKind)
    {
        snprintf(text, sizeof(text),
                 "Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.",
                 name);
        ErrorString(text);
        return nullptr;
    }
    const MonoManagerHooks& managerHooks = GetMonoManagerHooks();
    if (managerHooks.getScriptClass == nullptr || managerHooks.getScriptClass(script) == nullptr)
    {
        snprintf(text, sizeof(text), "Instance of %s couldn't be created. All script needs to successfully compile first!",
                 name);
        ErrorString(text);
        return nullptr;
    }
    return script;
}

void DisableAllBehaviours(GameObject& gameObject)
{
    // OnDisable may change the component list: the behaviours are collected
    // first and looked up again by instance ID.
    std::vector<int> behaviours;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (Object::IsDerivedFrom(gameObject.GetComponentClassIDAtIndex(i), Behaviour::kClassID))
            if (Component* component = gameObject.GetComponentAtIndex(i))
                behaviours.push_back(component->GetInstanceID());
    // An earlier SetEnabled may have destroyed a later behaviour; its ID then resolves to null and
    // is skipped.
    for (int id : behaviours)
        if (Behaviour* behaviour = dynamic_pptr_cast<Behaviour>(Object::IDToPointer(id)))
            behaviour->SetEnabled(false);
}

void ScriptingDestroy(int instanceID, float delay)
{
    Object* object = Object::IDToPointer(instanceID);
    if (object == nullptr)
        return;
    // A delay of 0 or less disables now and still ends in DestroyObjectDelayed. With 2.5 this
    // block is skipped, so the object stays enabled while it waits.
    if (delay <= 0.0f)
    {
        if (Behaviour* behaviour = dynamic_pptr_cast<Behaviour>(object))
        {
            behaviour->SetEnabled(false);
        }
        else if (GameObject* gameObject = dynamic_pptr_cast<GameObject>(object))
        {
            // Child IDs are gathered before any behaviour is disabled, because an OnDisable on the
            // parent may detach or destroy children. Only direct children are taken; grandchildren
            // are not visited.
            std::vector<int> children;
            if (Transform* transform = gameObject->GetTransformPtr())
                for (int i = 0; i < transform->GetChildrenCount(); ++i)
                    if (Transform* child = transform->GetChild(i))
                        children.push_back(child->GetGameObjectInstanceID());
            DisableAllBehaviours(*gameObject);
            for (int childID : children)
                if (GameObject* child = dynamic_pptr_cast<GameObject>(Object::IDToPointer(childID)))
                    DisableAllBehaviours(*child);
        }
        // A script's OnDisable may have destroyed the object already.
        object = Object::IDToPointer(instanceID);
        if (object == nullptr)
            return;
    }
    DestroyObjectDelayed(object, delay);
}

void ScriptingDestroyImmediate(Object* object)
{
    if (object == nullptr)
        return;
    // The player never writes its data files, so a loaded asset destroyed
    // here is only gone from memory; its files keep it.
    DestroyObjectImmediate(object);
}

// Expects a wrapper whose managed constructor is running. It warns, finds the script asset, then
// builds the native component around the existing managed object.
void CheckScriptDataObjectConstruction(MonoObject* object)
{
    // A nonzero ID means a native object is already bound, and going on would give the wrapper a
    // second one.
    if (object == nullptr || WrapperInstanceID(object) != 0)
        return;
    MonoClass* klass = mono_object_get_class(object);
    const char* nameSpace = mono_class_get_namespace(klass);
    const char* name = mono_class_get_name(klass);
    char text[1024];
    // The dot is written only when there is a namespace: class Item in Game gives "Game.Item must
    // be instantiated", while without a namespace it reads "Item must be instantiated".
    snprintf(text, sizeof(text),
             "%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead of new %s.",
             nameSpace, *nameSpace != '\0' ? "." : "", name, name);
    WarningString(text);
    Object* script = GetScriptForScriptDataClass(klass);
    if (script == nullptr)
        return;
    MonoBehaviour* behaviour =
        static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (behaviour == nullptr)
        return;
    // The component needs a nonzero ID before it is bound, since 0 is what marks a wrapper as
    // unbound in the test at the top.
    if (behaviour->GetInstanceID() == 0)
        Object::AllocateInstanceID(behaviour);
    // Passing object ties the component to the instance the script already holds. Reset and
    // AfterLoad follow because they work on a component that has its script.
    behaviour->SetScript(PPtr<MonoScript>(static_cast<MonoScript*>(script)), object);
    behaviour->Reset();
    behaviour->AfterLoad(kInstantiateOrCreateFromCode);
}
