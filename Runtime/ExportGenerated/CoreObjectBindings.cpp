// DovedArizez.Object, Component and GameObject: naming, finding, cloning and
// destroying objects, a component's game object and siblings, and the game
// object's tags, layers, activity, components and messages.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/ExportGenerated/BindingHelpers.h"
#include "Runtime/ExportGenerated/BindingUnits.h"
#include "Runtime/ExportGenerated/DeviceLayerBindings.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Utilities/Log.h"

#include <string>
#include <vector>

// Calls the method of that name on every script component of an active
// game object; a method with a parameter gets the value. True when any
// component had the method.
bool SendScriptingMessage(GameObject& go, const char* name, MonoObject* value)
{
    // An inactive game object takes no messages at all, and the sender sees the same false as when
    // no script has the method.
    if (!go.IsActive())
        return false;
    bool received = false;
    // The count is read again on each pass, because a handler may add or remove components while
    // the loop runs.
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        // The class is tested by index before the component is fetched. This also makes the cast
        // below valid, since only script components get that far.
        if (!Object::IsDerivedFrom(go.GetComponentClassIDAtIndex(i), MonoBehaviour::kClassID))
            continue;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(go.GetComponentAtIndex(i));
        // A script component can exist without a managed instance; there is then no object to call
        // the method on.
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
            continue;
        // Scripts without the method are passed over silently, so one message can reach several
        // scripts on the object and miss others.
        if (MonoMethod* method = behaviour->FindMethod(name))
        {
            // Set before the call: having the method is what counts, and after the call the
            // component may be gone.
            received = true;
            behaviour->CallMethodAllowCoroutine(method, nullptr, value);
        }
        // A script may destroy its own game object while handling the message.
        if (i >= go.GetComponentCount())
            break;
    }
    return received;
}

namespace
{

// The source label for the log entries the two AddComponent bindings write when they fail.
const char kGameObjectExportUnit[] = "Runtime/Export/GameObjectExport";
// Used in two ways: recorded by AttachedGameObjectOrRecord and raised at once by
// Component_Shortcut.
const char kNotAttached[] = "The component is not attached to any game object!";
enum
{
    // The ClassID that ResolveComponentType reports for a script's own class, whichever engine
    // class name ended the search.
    kScriptComponentClassID = 114,
};

// The ClassID and, for scripts, the managed class of a System.Type: script
// classes are script components of that class; engine classes are found by
// their name (the managed classes carry the engine classes' names).
bool ResolveComponentType(MonoReflectionType* type, int& classID, MonoClass*& scriptClass)
{
    // Cleared before the first return, so it is null on failure too. classID is written only on
    // success and must not be used after a false result.
    scriptClass = nullptr;
    if (type == nullptr)
        return false;
    MonoClass* klass = mono_class_from_mono_type(mono_reflection_type_get_type(type));
    // Climbs from the requested class to the first ancestor that is an engine class. For a script
    // class Door deriving from MonoBehaviour, Door itself is passed over, MonoBehaviour matches,
    // and the result is the script ClassID with Door as scriptClass. Camera matches at the first
    // step and leaves scriptClass null.
    for (MonoClass* walk = klass; walk != nullptr; walk = mono_class_get_parent(walk))
    {
        if (std::string(mono_class_get_namespace(walk)) != "DovedArizez")
            continue;
        const int id = Object::ClassIDOfName(mono_class_get_name(walk));
        // A class in the engine's namespace without a ClassID does not end the search; its parent
        // is tried next.
        if (id < 0)
            continue;
        classID = id;
        // Being below the matched class is what marks a script type. Asking for MonoBehaviour
        // itself matches at the first step, so scriptClass stays null and the search is not
        // narrowed to one script class.
        if (walk != klass && Object::IsDerivedFrom(id, kScriptComponentClassID))
        {
            classID = kScriptComponentClassID;
            scriptClass = klass;
        }
        return true;
    }
    // The parents ran out without an engine class, so the type cannot be a component.
    return false;
}

Component* FindComponentOfType(GameObject& go, MonoReflectionType* type)
{
    int classID = 0;
    MonoClass* scriptClass = nullptr;
    // A null or foreign type gives the same null as a component that is not there; no exception is
    // recorded.
    if (!ResolveComponentType(type, classID, scriptClass))
        return nullptr;
    return GetComponentOfType(go, classID, scriptClass);
}

MonoClass* ManagedClassForClassID(int classID)
{
    MonoClass* const* table = GetClassIDToScriptingClassTable();
    // An ID outside the table gives null instead of reading past its end. Callers have to expect
    // null as well for an entry that is not filled in.
    return table != nullptr && classID >= 0 && classID < GetClassIDTableSize() ? table[classID] : nullptr;
}

MonoArray* MakeObjectArray(MonoClass* elementClass, const std::vector<Object*>& objects)
{
    // Without a known class the array becomes a plain object array, so the caller still gets its
    // elements.
    if (elementClass == nullptr)
        elementClass = mono_get_object_class();
    MonoArray* array = mono_array_new(mono_domain_get(), elementClass, objects.size());
    // mono_array_setref is used because storing a reference in a managed array has to go through
    // the collector's write barrier. An empty list gives an array of length 0, not null.
    for (size_t i = 0; i < objects.size(); ++i)
        mono_array_setref(array, i, GetManagedWrapper(objects[i]));
    return array;
}

// Appends the matching components of one game object and, when recursive, of everything below it.
// The order is depth first: if the root has children A and B, and A has a child A1, the components
// come out as root, A, A1, B. out is not cleared, which the recursion depends on.
void CollectComponentsOfType(GameObject& go, MonoReflectionType* type, bool recursive, bool includeInactive,
                             std::vector<Object*>& out)
{
    int classID = 0;
    MonoClass* scriptClass = nullptr;
    if (!ResolveComponentType(type, classID, scriptClass))
        return;
    // Activity is tested for each object separately. An inactive object without includeInactive
    // loses its own components, but its children are still searched below.
    if (includeInactive || go.IsActive())
    {
        for (int i = 0; i < go.GetComponentCount(); ++i)
        {
            if (!Object::IsDerivedFrom(go.GetComponentClassIDAtIndex(i), classID))
                continue;
            Component* component = go.GetComponentAtIndex(i);
            if (component == nullptr)
                continue;
            // For a script type the ClassID only narrows the search to script components; the
            // managed class decides which of them match.
            if (scriptClass != nullptr && !IsComponentOfManagedType(*component, scriptClass))
                continue;
            out.push_back(component);
        }
    }
    if (!recursive)
        return;
    Transform* transform = go.GetTransformPtr();
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Transform* child = transform->GetChild(i);
        // Inactive children are passed on too and tested in their own call. A child transform
        // without a game object is skipped together with everything under it.
        if (child != nullptr && child->GetGameObjectPtr() != nullptr)
            CollectComponentsOfType(*child->GetGameObjectPtr(), type, true, includeInactive, out);
    }
}

// Drops the result, giving this function the same signature as the upwards and broadcast variants;
// GameObject_Message needs that for its template parameter.
void SendScriptMessage(GameObject& go, const char* name, MonoObject* value)
{
    SendScriptingMessage(go, name, value);
}

void SendScriptMessageUpwards(GameObject& go, const char* name, MonoObject* value)
{
    // The ID is taken before any script runs. A handler may destroy this game object, after which
    // the reference must not be touched, while an ID can still be looked up.
    const int id = go.GetInstanceID();
    SendScriptMessage(go, name, value);
    // Null when a handler destroyed the object. No transform is found then, and the ancestors get
    // no message.
    GameObject* current = dynamic_pptr_cast<GameObject>(Object::IDToPointer(id));
    Transform* transform = current != nullptr ? current->GetTransformPtr() : nullptr;
    // Goes from the direct parent up to the root. An inactive ancestor ignores the message, but
    // the walk continues above it.
    for (Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent())
    {
        if (GameObject* ancestor = parent->GetGameObjectPtr())
            SendScriptMessage(*ancestor, name, value);
    }
}

void BroadcastScriptMessage(GameObject& go, const char* name, MonoObject* value)
{
    const int id = go.GetInstanceID();
    SendScriptMessage(go, name, value);
    GameObject* current = dynamic_pptr_cast<GameObject>(Object::IDToPointer(id));
    Transform* transform = current != nullptr ? current->GetTransformPtr() : nullptr;
    if (transform == nullptr)
        return;
    // The children's IDs are copied before any child is called, since a handler may destroy, add
    // or reparent children and upset a walk over the live list. Children added meanwhile are not
    // in the copy.
    std::vector<int> children;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        if (Transform* child = transform->GetChild(i))
            children.push_back(child->GetGameObjectInstanceID());
    // A child destroyed by an earlier handler no longer resolves and is skipped. The call
    // recurses, so each child's own subtree is finished before the next child starts; an inactive
    // child stays silent but its children are still reached.
    for (int childID : children)
        if (GameObject* child = dynamic_pptr_cast<GameObject>(Object::IDToPointer(childID)))
            BroadcastScriptMessage(*child, name, value);
}

// Object ---------------------------------------------------------------

MonoArray* Object_FindObjectsOfType(MonoReflectionType* type)
{
    return FindAllObjectsOfType(type, kFindAnyObject);
}

// A null or destroyed object has instance ID 0 or one no longer in memory:
// nothing happens.
void Object_Destroy(MonoObject* object, float delay)
{
    ScriptingDestroy(object != nullptr ? WrapperInstanceID(object) : 0, delay);
}

// The flag has no effect in the player: loaded assets are destroyed too.
void Object_DestroyImmediate(MonoObject* object, ScriptingBool /*allowDestroyingAssets*/)
{
    ScriptingDestroyImmediate(ScriptingWrapperToObject(object));
}

void Object_DontDestroyOnLoad(MonoObject* object)
{
    // A null or destroyed object is ignored here, while reading its name would raise.
    if (Object* native = ScriptingWrapperToObject(object))
        DontDestroyOnLoad(native);
}

ScriptingBool Object_CompareBaseObjects(MonoObject* a, MonoObject* b)
{
    // Neither reference is resolved or rejected here, so scripts can compare null and destroyed
    // references without an exception from this binding.
    return FromBool(CompareBaseObjects(a, b));
}

MonoString* Object_get_name(MonoObject* self)
{
    Object* object = GetNativeOrRaiseNull<Object>(self);
    return ScriptingStringNew(object->GetName());
}

void Object_set_name(MonoObject* self, MonoString* name)
{
    // Needed because the converted name is a std::string that must be destroyed before an
    // exception unwinds. Reading the name owns nothing and can raise directly.
    ManagedExceptionOnExit raise;
    Object* object = GetNativeOrRecordNull<Object>(self);
    if (object == nullptr)
        return;
    object->SetName(ScriptingStringToCpp(name).c_str());
}

MonoString* Object_ToString(MonoObject* self)
{
    // Class 0 accepts an object of any class. The non-raising lookup is used so that printing a
    // null or destroyed reference yields the text "null".
    Object* object = GetNativeObjectOfClass(self, 0);
    if (object == nullptr)
        return ScriptingStringNew("null");
    std::string className;
    if (object->IsScriptComponent())
        className = static_cast<MonoBehaviour*>(object)->GetScriptFullName();
    else
        className = std::string("DovedArizez.") + object->GetClassName();
    // A game object named Lamp gives "Lamp (DovedArizez.GameObject)". For a script component the
    // brackets hold the script's own full class name, without the engine prefix added here.
    return ScriptingStringNew((std::string(object->GetName()) + " (" + className + ")").c_str());
}

MonoObject* Object_Internal_CloneSingle(MonoObject* source)
{
    Object* object = GetNativeOrRaiseNull<Object>(source);
    return GetManagedWrapper(CloneObject(*object));
}

MonoObject* Object_Internal_InstantiateSingle(MonoObject* source, const Vector3f* position,
                                              const Quaternionf* rotation)
{
    Object* object = GetNativeOrRaiseNull<Object>(source);
    // Position and rotation arrive as pointers to the script's structs and are read without a null
    // test; the managed side has to supply both.
    return GetManagedWrapper(CloneObject(*object, *position, *rotation));
}

// Component ------------------------------------------------------------

// The receiver's game object, or a recorded exception (null receiver, or
// the component is not attached).
GameObject* AttachedGameObjectOrRecord(MonoObject* self)
{
    // Recording does not stop the function, so callers need a ManagedExceptionOnExit already in
    // scope and must do nothing more when this returns null. A null result means that an exception
    // is waiting.
    Component* component = GetNativeOrRecordNull<Component>(self);
    if (component == nullptr)
        return nullptr;
    GameObject* go = component->GetGameObjectPtr();
    if (go == nullptr)
        RecordDuzadException(kNotAttached);
    return go;
}

MonoObject* Component_get_gameObject(MonoObject* self)
{
    Component* component = GetNativeOrRaiseNull<Component>(self);
    // An unattached component raises nothing here; its null game object goes straight to the
    // wrapper call. The other component bindings treat the same state as an error.
    return GetManagedWrapper(component->GetGameObjectPtr());
}

MonoObject* Component_GetComponent(MonoObject* self, MonoReflectionType* type)
{
    Object* found = nullptr;
    {
        // This scope closes before the wrapper is made. A recorded exception is raised at the
        // closing brace, so the return below runs only for an attached receiver.
        ManagedExceptionOnExit raise;
        if (GameObject* go = AttachedGameObjectOrRecord(self))
            found = FindComponentOfType(*go, type);
    }
    return GetManagedWrapper(found);
}

MonoArray* ComponentsArray(MonoObject* self, MonoReflectionType* type, bool requestedElementClass)
{
    ManagedExceptionOnExit raise;
    GameObject* go = AttachedGameObjectOrRecord(self);
    // The script does not see this null: the recorded exception is raised as the function is left.
    if (go == nullptr)
        return nullptr;
    std::vector<Object*> found;
    // Looks at this game object only, not its children, and includes its components even while it
    // is inactive.
    CollectComponentsOfType(*go, type, false, true, found);
    // The element class decides what the script can cast the array to. With the requested class it
    // gets an array of that type; otherwise, or with a null type, an array of Component.
    MonoClass* element = requestedElementClass && type != nullptr
                             ? mono_class_from_mono_type(mono_reflection_type_get_type(type))
                             : ManagedClassForClassID(Component::kClassID);
    return MakeObjectArray(element, found);
}

MonoArray* Component_GetComponents(MonoObject* self, MonoReflectionType* type)
{
    return ComponentsArray(self, type, false);
}

MonoArray* Component_GetComponentsWithCorrectReturnType(MonoObject* self, MonoReflectionType* type)
{
    return ComponentsArray(self, type, true);
}

// The options are ignored, and so is whether anything handled the message: a message without a
// receiver passes silently.
void Component_SendMessage(MonoObject* self, MonoString* name, MonoObject* value, int /*options*/)
{
    ManagedExceptionOnExit raise;
    if (GameObject* go = AttachedGameObjectOrRecord(self))
        SendScriptMessage(*go, ScriptingStringToCpp(name).c_str(), value);
}

void Component_BroadcastMessage(MonoObject* self, MonoString* name, MonoObject* value, int /*options*/)
{
    ManagedExceptionOnExit raise;
    if (GameObject* go = AttachedGameObjectOrRecord(self))
        BroadcastScriptMessage(*go, ScriptingStringToCpp(name).c_str(), value);
}

// Body of the properties that return one well-known component. ClassID and Exact are template
// arguments, so each instance is a plain function the runtime can call with just the receiver.
// Exact accepts that class alone; otherwise a class deriving from it matches too.
template <int ClassID, bool Exact>
MonoObject* Component_Shortcut(MonoObject* self)
{
    Component* component = GetNativeOrRaiseNull<Component>(self);
    GameObject* go = component->GetGameObjectPtr();
    // Raised at once instead of recorded, which is allowed because no local here has a destructor.
    if (go == nullptr)
        RaiseDuzadException("%s", kNotAttached);
    return GetManagedWrapper(Exact ? go->QueryComponentExactClass(ClassID) : go->QueryComponentDerivedFrom(ClassID));
}

// The same lookup with the game object as receiver, so there is no attachment to check.
template <int ClassID, bool Exact>
MonoObject* GameObject_Shortcut(MonoObject* self)
{
    GameObject* go = GetNativeOrRaiseNull<GameObject>(self);
    return GetManagedWrapper(Exact ? go->QueryComponentExactClass(ClassID) : go->QueryComponentDerivedFrom(ClassID));
}

// GameObject -----------------------------------------------------------

void GameObject_Internal_CreateGameObject(MonoObject* self, MonoString* name)
{
    GameObject* go;
    {
        // Only a null name gets the default text; an empty string is used as it is. The inner
        // scope destroys the string before the managed object is bound.
        const std::string text = name != nullptr ? ScriptingStringToCpp(name) : std::string("New Game Object");
        go = CreateGameObject(text, "Transform", nullptr);
    }
    // The script's constructor has already made self, so the new game object is tied to that
    // object instead of getting a second wrapper.
    if (go != nullptr)
        BindManagedWrapper(self, go);
}

MonoObject* GameObject_Find(MonoString* name)
{
    Transform* found;
    {
        // The path string lives only in this inner scope and is gone before the managed wrapper is
        // requested.
        const std::string path = ScriptingStringToCpp(name);
        found = FindTransformByAbsolutePath(path.c_str());
    }
    return found != nullptr ? GetManagedWrapper(found->GetGameObjectPtr()) : nullptr;
}

MonoObject* GameObject_FindGameObjectWithTag(MonoString* tag)
{
    const int index = TagFromManagedString(tag);
    // The tag conversion can leave an exception waiting. It has to be raised before the index is
    // used, or an undefined tag would go into the search.
    RaisePendingManagedException();
    // Objects without a tag are not searched for: the untagged index gives null.
    return GetManagedWrapper(index == kUntaggedTag ? nullptr : FindGameObjectWithTag(index));
}

MonoArray* GameObject_FindGameObjectsWithTag(MonoString* tag)
{
    const int index = TagFromManagedString(tag);
    RaisePendingManagedException();
    // One list, emptied on every call.
    static std::vector<GameObject*>* s_Found = new std::vector<GameObject*>();
    // Emptied at the start, so results of an earlier call cannot leak into this one. The list
    // lives on the heap for good, so an exception that skips destructors does not lose its memory.
    s_Found->clear();
    // Asking for the untagged index leaves the list empty, and the script gets an array of length
    // 0.
    if (index != kUntaggedTag)
        FindGameObjectsWithTag(index, *s_Found);
    MonoClass* element = ManagedClassForClassID(GameObject::kClassID);
    if (element == nullptr)
        element = mono_get_object_class();
    MonoArray* array = mono_array_new(mono_domain_get(), element, s_Found->size());
    for (size_t i = 0; i < s_Found->size(); ++i)
        mono_array_setref(array, i, GetManagedWrapper((*s_Found)[i]));
    return array;
}

MonoString* GameObject_get_tag(MonoObject* self)
{
    GameObject* go = GetNativeOrRaiseNull<GameObject>(self);
    MonoString* result = nullptr;
    {
        // Declared before the name, so the string is destroyed first and the exception raised
        // after it. The receiver was checked outside this scope, where nothing is owned yet.
        ManagedExceptionOnExit raise;
        const std::string name = TagToString(go->GetTag());
        // An index without a text means the object carries a tag that is not defined; the script
        // gets an exception instead of an empty string.
        if (name.empty())
            RecordDuzadException("GameObject has undefined tag!");
        else
            result = ScriptingStringNew(name.c_str());
    }
    return result;
}

void GameObject_set_tag(MonoObject* self, MonoString* tag)
{
    GameObject* go = GetNativeOrRaiseNull<GameObject>(self);
    const int index = TagFromManagedString(tag);
    // An undefined tag raises here, before SetTag, so the object keeps the tag it had.
    RaisePendingManagedException();
    go->SetTag(index);
}

// The tag is converted first: an undefined tag raises even for a null
// receiver.
ScriptingBool GameObject_CompareTag(MonoObject* self, MonoString* tag)
{
    const int index = TagFromManagedString(tag);
    RaisePendingManagedException();
    GameObject* go = GetNativeOrRaiseNull<GameObject>(self);
    // The comparison is between tag indices, so no tag text is built for the object.
    return FromBool(go->GetTag() == index);
}

int GameObject_get_layer(MonoObject* self)
{
    return int(GetNativeOrRaiseNull<GameObject>(self)->GetLayer());
}

void GameObject_set_layer(MonoObject* self, int layer)
{
    GetNativeOrRaiseNull<GameObject>(self)->SetLayer(layer);
}

ScriptingBool GameObject_get_active(MonoObject* self)
{
    return FromBool(GetNativeOrRaiseNull<GameObject>(self)->IsActive());
}

void GameObject_set_active(MonoObject* self, ScriptingBool active)
{
    GameObject* go = GetNativeOrRaiseNull<GameObject>(self);
    // Switches this one game object; passing the change on to its children is the job of
    // SetActiveRecursively.
    if (ToBool(active))
        go->Activate();
    else
        go->Deactivate(kNormalDeactivate);
}

void GameObject_SetActiveRecursively(MonoObject* self, ScriptingBool active)
{
    GetNativeOrRaiseNull<GameObject>(self)->SetActiveRecursively(ToBool(active));
}

ScriptingBool GameObject_get_isStatic(MonoObject* self)
{
    // Called only for its exception on a dead receiver; the result is dropped. The answer is 0 for
    // every live object.
    GetNativeOrRaiseNull<GameObject>(self);
    return 0;
}

void GameObject_set_isStatic(MonoObject* self, ScriptingBool)
{
    // The assigned value is ignored; just the receiver check remains.
    GetNativeOrRaiseNull<GameObject>(self);
}

MonoObject* GameObject_AddComponent(MonoObject* self, MonoString* className)
{
    Object* added = nullptr;
    {
        // Has to come before the error text and the converted class name, which both own memory
        // when the scope is left.
        ManagedExceptionOnExit raise;
        GameObject* go = GetNativeOrRecordNull<GameObject>(self);
        if (go == nullptr)
            return nullptr;
        std::string error;
        added = AddComponentByName(*go, ScriptingStringToCpp(className).c_str(), &error);
        // A failed add is logged with the game object's instance ID and returns null to the
        // script; it does not raise.
        if (added == nullptr)
            LogMessage(error.c_str(), 0, kGameObjectExportUnit, 29, kLogModeLog, go->GetInstanceID(), 0);
    }
    return GetManagedWrapper(added);
}

// An engine class adds a component of its ClassID; a script class a script
// component with the class's script asset, or with a script made for the
// class when no asset describes it. A type that is neither (a class outside
// the engine's object tree) fails with an empty error text; no type at all
// gives null without a report.
MonoObject* GameObject_Internal_AddComponentWithType(MonoObject* self, MonoReflectionType* type)
{
    Object* added = nullptr;
    {
        ManagedExceptionOnExit raise;
        GameObject* go = GetNativeOrRecordNull<GameObject>(self);
        // A null receiver has its exception recorded and raises on return. A null type records
        // nothing, so the script simply gets null.
        if (go == nullptr || type == nullptr)
            return nullptr;
        int classID = 0;
        MonoClass* scriptClass = nullptr;
        std::string error;
        if (ResolveComponentType(type, classID, scriptClass))
        {
            Object* script = nullptr;
            if (scriptClass != nullptr)
            {
                // Two managed classes can share the script ClassID, so the script object is what
                // tells AddComponent which one to create.
                script = GetMonoManager().FindScriptByClass(scriptClass);
                if (script == nullptr)
                    script = CreateScriptForClass(scriptClass);
            }
            // Engine classes go ahead with a null script. A script class goes ahead only with one;
            // if none could be made, added stays null and the failure is logged below with an
            // empty text.
            if (scriptClass == nullptr || script != nullptr)
                added = AddComponent(*go, classID, script, &error);
        }
        if (added == nullptr)
            LogMessage(error.c_str(), 0, kGameObjectExportUnit, 69, kLogModeLog, go->GetInstanceID(), 0);
    }
    return GetManagedWrapper(added);
}

MonoObject* GameObject_GetComponent(MonoObject* self, MonoReflectionType* type)
{
    GameObject* go = GetNativeOrRaiseNull<GameObject>(self);
    return GetManagedWrapper(FindComponentOfType(*go, type));
}

MonoObject* GameObject_GetComponentByName(MonoObject* self, MonoString* name)
{
    Object* found = nullptr;
    {
        ManagedExceptionOnExit raise;
        GameObject* go = GetNativeOrRecordNull<GameObject>(self);
        if (go == nullptr)
            return nullptr;
        const std::string wanted = ScriptingStringToCpp(name);
        // Stops at the first match in component order, so of two components with the same class
        // name the earlier one is returned.
        for (int i = 0; i < go->GetComponentCount() && found == nullptr; ++i)
        {
            Component* component = go->GetComponentAtIndex(i);
            if (component == nullptr)
                continue;
            // Scripts are compared by their script class name, engine components by their engine
            // class name. The match is exact and case-sensitive and ignores base classes: the name
            // of a base class does not find a component of a derived one.
            const std::string className = component->IsScriptComponent()
                                              ? static_cast<MonoBehaviour*>(component)->GetScriptClassName()
                                              : std::string(component->GetClassName());
            if (className == wanted)
                found = component;
        }
    }
    return GetManagedWrapper(found);
}

MonoArray* GameObject_GetComponentsInternal(MonoObject* self, MonoReflectionType* type, ScriptingBool isGeneric,
                                            ScriptingBool recursive, ScriptingBool includeInactive)
{
    ManagedExceptionOnExit raise;
    GameObject* go = GetNativeOrRecordNull<GameObject>(self);
    if (go == nullptr)
        return nullptr;
    std::vector<Object*> found;
    CollectComponentsOfType(*go, type, ToBool(recursive), ToBool(includeInactive), found);
    // A generic call gets an array of the requested type, so it can be cast to that type's array;
    // other calls get an array of Component.
    MonoClass* element = ToBool(isGeneric) && type != nullptr
                             ? mono_class_from_mono_type(mono_reflection_type_get_type(type))
                             : ManagedClassForClassID(Component::kClassID);
    return MakeObjectArray(element, found);
}

// The sending function is a template argument, not a parameter, so each of the three message
// bindings becomes a separate function with the signature the managed side calls. As with the
// component versions, the options are ignored.
template <void (*Send)(GameObject&, const char*, MonoObject*)>
void GameObject_Message(MonoObject* self, MonoString* name, MonoObject* value, int /*options*/)
{
    ManagedExceptionOnExit raise;
    GameObject* go = GetNativeOrRecordNull<GameObject>(self);
    // The converted name is a temporary that lives until Send returns, so its pointer stays valid
    // through all the handlers.
    if (go != nullptr)
        Send(*go, ScriptingStringToCpp(name).c_str(), value);
}

// The managed ScriptableObject constructor.
void ScriptableObject_ctor(MonoObject* self)
{
    CheckScriptDataObjectConstruction(self);
}

void GameObject_PlayAnimation(MonoObject*, MonoObject*)
{
    // Just reports the call; the receiver is not looked at, so even a null one raises nothing.
    ErrorString("gameObject.PlayAnimation(); is not supported anymore. Use animation.Stop();");
}

void GameObject_StopAnimation(MonoObject*)
{
    ErrorString("gameObject.StopAnimation(); is not supported anymore. Use animation.Stop();");
}

} // namespace

void AppendCoreObjectBindings(std::vector<InternalCallBinding>& out)
{
    out.push_back(Bind("Object", "FindObjectsOfType", &Object_FindObjectsOfType));
    out.push_back(Bind("Object", "Destroy", &Object_Destroy));
    out.push_back(Bind("Object", "DestroyImmediate", &Object_DestroyImmediate));
    out.push_back(Bind("Object", "DontDestroyOnLoad", &Object_DontDestroyOnLoad));
    out.push_back(Bind("Object", "CompareBaseObjects", &Object_CompareBaseObjects));
    out.push_back(Bind("Object", "get_name", &Object_get_name));
    out.push_back(Bind("Object", "set_name", &Object_set_name));
    out.push_back(Bind("Object", "ToString", &Object_ToString));
    out.push_back(Bind("Object", "Internal_CloneSingle", &Object_Internal_CloneSingle));
    out.push_back(Bind("Object", "INTERNAL_CALL_Internal_InstantiateSingle", &Object_Internal_InstantiateSingle));

    out.push_back(Bind("Component", "get_gameObject", &Component_get_gameObject));
    out.push_back(Bind("Component", "GetComponent", &Component_GetComponent));
    out.push_back(Bind("Component", "GetComponents", &Component_GetComponents));
    out.push_back(Bind("Component", "GetComponentsWithCorrectReturnType", &Component_GetComponentsWithCorrectReturnType));
    out.push_back(Bind("Component", "SendMessage", &Component_SendMessage));
    out.push_back(Bind("Component", "BroadcastMessage", &Component_BroadcastMessage));

    // One row per property, holding the name and the functions for the two classes that offer it.
    // A null onComponent means the property is bound for GameObject alone.
    struct Shortcut
    {
        const char* name;
        MonoObject* (*onComponent)(MonoObject*);
        MonoObject* (*onGameObject)(MonoObject*);
    };
    // The same ClassID and Exact flag appear in both columns of a row, so a component and its game
    // object give the same answer. Transform and light ask for the exact class; the other rows
    // also accept derived classes, so get_collider finds a component of a class deriving from 56.
    const Shortcut shortcuts[] = {
        {"get_transform", &Component_Shortcut<4, true>, &GameObject_Shortcut<4, true>},
        {"get_rigidbody", &Component_Shortcut<54, false>, &GameObject_Shortcut<54, false>},
        {"get_camera", &Component_Shortcut<20, false>, &GameObject_Shortcut<20, false>},
        {"get_light", &Component_Shortcut<108, true>, &GameObject_Shortcut<108, true>},
        {"get_animation", &Component_Shortcut<111, false>, &GameObject_Shortcut<111, false>},
        {"get_audio", &Component_Shortcut<82, false>, &GameObject_Shortcut<82, false>},
        {"get_renderer", &Component_Shortcut<25, false>, &GameObject_Shortcut<25, false>},
        {"get_collider", &Component_Shortcut<56, false>, &GameObject_Shortcut<56, false>},
        {"get_guiText", &Component_Shortcut<132, false>, &GameObject_Shortcut<132, false>},
        {"get_guiTexture", &Component_Shortcut<131, false>, &GameObject_Shortcut<131, false>},
        {"get_constantForce", nullptr, &GameObject_Shortcut<75, false>},
        {"get_networkView", nullptr, &GameObject_Shortcut<148, false>},
        {"get_guiElement", nullptr, &GameObject_Shortcut<133, false>},
        {"get_hingeJoint", nullptr, &GameObject_Shortcut<59, false>},
        {"get_particleEmitter", nullptr, &GameObject_Shortcut<88, false>},
    };
    for (const Shortcut& shortcut : shortcuts)
    {
        // Without this test a null function would be registered for Component; the last five rows
        // depend on it.
        if (shortcut.onComponent != nullptr)
            out.push_back(Bind("Component", shortcut.name, shortcut.onComponent));
        out.push_back(Bind("GameObject", shortcut.name, shortcut.onGameObject));
    }

    out.push_back(Bind("GameObject", "Internal_CreateGameObject", &GameObject_Internal_CreateGameObject));
    out.push_back(Bind("GameObject", "Find", &GameObject_Find));
    out.push_back(Bind("GameObject", "FindGameObjectWithTag", &GameObject_FindGameObjectWithTag));
    out.push_back(Bind("GameObject", "FindGameObjectsWithTag", &GameObject_FindGameObjectsWithTag));
    out.push_back(Bind("GameObject", "get_tag", &GameObject_get_tag));
    out.push_back(Bind("GameObject", "set_tag", &GameObject_set_tag));
    out.push_back(Bind("GameObject", "CompareTag", &GameObject_CompareTag));
    out.push_back(Bind("GameObject", "get_layer", &GameObject_get_layer));
    out.push_back(Bind("GameObject", "set_layer", &GameObject_set_layer));
    out.push_back(Bind("GameObject", "get_active", &GameObject_get_active));
    out.push_back(Bind("GameObject", "set_active", &GameObject_set_active));
    out.push_back(Bind("GameObject", "SetActiveRecursively", &GameObject_SetActiveRecursively));
    out.push_back(Bind("GameObject", "get_isStatic", &GameObject_get_isStatic));
    // Shares the function of get_isStatic, so a change to that one changes both properties.
    out.push_back(Bind("GameObject", "get_isStaticBatchable", &GameObject_get_isStatic));
    out.push_back(Bind("GameObject", "set_isStatic", &GameObject_set_isStatic));
    out.push_back(Bind("GameObject", "AddComponent", &GameObject_AddComponent));
    out.push_back(Bind("GameObject", "Internal_AddComponentWithType", &GameObject_Internal_AddComponentWithType));
    out.push_back(Bind("GameObject", "GetComponent", &GameObject_GetComponent));
    out.push_back(Bind("GameObject", "GetComponentByName", &GameObject_GetComponentByName));
    out.push_back(Bind("GameObject", "GetComponentsInternal", &GameObject_GetComponentsInternal));
    // The three entries differ in the sender alone: the object itself, the object and then its
    // ancestors, or the object and then its whole subtree.
    out.push_back(Bind("GameObject", "SendMessage", &GameObject_Message<&SendScriptMessage>));
    out.push_back(Bind("GameObject", "SendMessageUpwards", &GameObject_Message<&SendScriptMessageUpwards>));
    out.push_back(Bind("GameObject", "BroadcastMessage", &GameObject_Message<&BroadcastScriptMessage>));
    out.push_back(Bind("GameObject", "PlayAnimation", &GameObject_PlayAnimation));
    out.push_back(Bind("GameObject", "StopAnimation", &GameObject_StopAnimation));
    out.push_back(Bind("ScriptableObject", ".ctor", &ScriptableObject_ctor));
}
