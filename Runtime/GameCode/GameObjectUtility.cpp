/*
 * Builds, looks up and tears down game objects and their components, using the object registry
 * and, for script components, the script backend. Adding goes through AddComponent, which checks
 * the request, adds missing requirements by way of AddRequiredClass (which calls back into it) and
 * ends in ProduceComponentAndAttach. Removing goes through DestroyObjectImmediate, which consults
 * CanRemoveComponent for a single component and passes a game object to
 * DestroyGameObjectHierarchy. Both directions read one requirement table, built on first use and
 * unchanged afterwards. Where callbacks may destroy a component midway, its instance ID is saved
 * first and looked up again before the pointer is used.
 */
#include "Runtime/GameCode/GameObjectUtility.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ScriptingBackend.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <map>
#include <set>

namespace
{
const char* const kSourceFile = "Runtime/GameCode/GameObjectUtility.cpp";

enum
{
    kMonoBehaviourClassID = 114,
    kCameraClassID = 20,
    kAssetBundleClassID = 142,
    kMainCameraTag = 5,
    kGeneratedPrefabHideFlag = 8,
};

const char* const kEngineNamespacePrefix = "DovedArizez.";
const char* const kEngineNamespace = "DovedArizez";

const char* const kDestroyedMultipleTimes =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";

void LogAt(const std::string& text, int line, int instanceID)
{
    LogMessageString(text, 0, kSourceFile, line, kLogModeError, instanceID, 0);
}

// Takes one or two strings; a format with a single placeholder leaves b unused, which printf-style
// calls allow. Pointers from temporary strings are fine as arguments, since the temporaries live
// until the calling statement ends.
std::string Format(const char* format, const char* a, const char* b = "")
{
    std::string text;
    const int length = std::snprintf(nullptr, 0, format, a, b);
    if (length <= 0)
        return text;
    // The extra byte is room for the terminating zero that snprintf writes. For the result "ab"
    // the length is 2, the buffer becomes 3 bytes, and the resize after printing cuts the zero off
    // again.
    text.resize(size_t(length) + 1);
    std::snprintf(text.data(), text.size(), format, a, b);
    text.resize(size_t(length));
    return text;
}

// Lets callers pass a null error when they do not want the text.
void SetError(std::string* error, const std::string& text)
{
    if (error != nullptr)
        *error = text;
}

// --- Requirement table -------------------------------------------------------

struct RequirementTable
{
    // Class ID to the class IDs it requires, each list ascending and without duplicates because
    // InsertSorted is what fills it.
    std::map<int, std::vector<int>> required;
    // Holds entries only for classes that may occur more than once; a missing entry means no.
    std::map<int, bool> allowMultiple;
};

// The left class, and every class derived from it, needs the right class on the same game object.
// Requirements chain: adding a FlareLayer to an object with neither a Camera nor a Transform adds
// Transform first, then Camera, then FlareLayer. A cycle here would make AddComponent recurse
// without end.
const char* const kRequirementEntries[][2] = {
    {"Renderer", "Transform"},
    {"MeshFilter", "Transform"},
    {"ParticleAnimator", "Transform"},
    {"EllipsoidParticleEmitter", "Transform"},
    {"WorldParticleCollider", "Transform"},
    {"ParticleSystem", "Transform"},
    {"ParticleSystemRenderer", "Transform"},
    {"Camera", "Transform"},
    {"Light", "Transform"},
    {"Rigidbody", "Transform"},
    {"GUIElement", "Transform"},
    {"AudioSource", "Transform"},
    {"AudioListener", "Transform"},
    {"AudioReverbZone", "Transform"},
    {"AudioLowPassFilter", "AudioBehaviour"},
    {"AudioEchoFilter", "AudioBehaviour"},
    {"AudioDistortionFilter", "AudioBehaviour"},
    {"AudioReverbFilter", "AudioBehaviour"},
    {"AudioHighPassFilter", "AudioBehaviour"},
    {"AudioChorusFilter", "AudioBehaviour"},
    {"TextMesh", "Transform"},
    {"Collider", "Transform"},
    {"Joint", "Rigidbody"},
    {"ConstantForce", "Rigidbody"},
    {"FlareLayer", "Camera"},
    {"GUILayer", "Camera"},
    {"Halo", "Transform"},
    {"Cloth", "Transform"},
    {"ClothRenderer", "InteractiveCloth"},
    {"SkinnedCloth", "SkinnedMeshRenderer"},
};

const char* const kAllowMultiple[] = {"HingeJoint",  "FixedJoint", "CharacterJoint", "ConfigurableJoint",
                                      "AudioSource", "Skybox",     "MonoBehaviour",  "NetworkView"};

// Inserting 4 into {2, 8} finds the position of 8 and gives {2, 4, 8}; inserting 4 again finds the
// 4 itself and changes nothing. Duplicates do come up, as a class can receive the same requirement
// from its own entry and from a base class.
void InsertSorted(std::vector<int>& list, int classID)
{
    auto at = std::lower_bound(list.begin(), list.end(), classID);
    if (at == list.end() || *at != classID)
        list.insert(at, classID);
}

void AddRequirement(RequirementTable& table, const char* className, const char* requiredName)
{
    const int classID = Object::ClassIDOfName(className);
    const int requiredID = Object::ClassIDOfName(requiredName);
    // A name the registry does not know drops the whole pair silently, so the table can name
    // classes that a build leaves out.
    if (classID < 0 || requiredID < 0)
        return;
    InsertSorted(table.required[classID], requiredID);
    // The requirement is copied to the derived classes now, so that a later lookup is a single map
    // search with no walk up the class tree.
    std::vector<int> derived;
    Object::ListDerivedClassIDs(classID, derived, false);
    for (int id : derived)
        InsertSorted(table.required[id], requiredID);
}

RequirementTable& GetRequirementTable()
{
    static RequirementTable* table = nullptr;
    // The table is filled once and never rebuilt. Classes must therefore be registered before the
    // first call, or their entries are missing for the rest of the run.
    if (table == nullptr)
    {
        table = new RequirementTable();
        for (const auto& entry : kRequirementEntries)
            AddRequirement(*table, entry[0], entry[1]);
        for (const char* name : kAllowMultiple)
        {
            const int classID = Object::ClassIDOfName(name);
            if (classID >= 0)
                table->allowMultiple[classID] = true;
        }
    }
    return *table;
}

bool IsAbstractClass(int classID)
{
    const ClassRegistration* record = Object::GetClassRegistration(classID);
    return record != nullptr && record->isAbstract;
}

// "'A' or 'B'" over the concrete classes derived from classID, ascending.
std::string ConcreteAlternatives(int classID)
{
    std::vector<int> derived;
    Object::ListDerivedClassIDs(classID, derived, true);
    std::sort(derived.begin(), derived.end());
    std::string text;
    for (int id : derived)
    {
        if (!text.empty())
            text += " or ";
        text += std::string("'") + Object::ClassNameOf(id) + "'";
    }
    return text;
}

// Adds a required class to go: an abstract one cannot be added and yields the
// refusal that names its concrete classes. Returns false with error set.
bool AddRequiredClass(GameObject& go, int classID, Object* script, std::string& error)
{
    // The caller asked for a requirement, not for a particular class, so there is no basis for
    // picking one of several concrete classes. The refusal lists them and leaves the choice to the
    // user.
    if (IsAbstractClass(classID))
    {
        error = Format("Adding component failed. Add required component of type %s to the game object '%s' first.",
                       ConcreteAlternatives(classID).c_str(), go.GetName());
        return false;
    }
    // Goes back into AddComponent, so the required class gets the same checks and has its own
    // requirements added first.
    return AddComponent(go, classID, script, &error) != nullptr;
}

bool IsScriptComponent(const Object& object)
{
    return Object::IsDerivedFrom(object.GetClassID(), kMonoBehaviourClassID);
}

// Null when there is no backend, no script or no class. A result that is not null therefore proves
// that a backend exists, and several callers use the backend on that ground without testing it.
void* ScriptClassOf(Component& component)
{
    ScriptComponentBackend* backend = GetScriptComponentBackend();
    if (backend == nullptr)
        return nullptr;
    Object* script = backend->GetBehaviourScript(component);
    return script != nullptr ? backend->GetScriptClass(script) : nullptr;
}

// The script checks of a script component; an empty result means addable.
std::string CheckScript(Object* script, void*& klass)
{
    // Cleared before any refusal can return. When the result is empty, klass is not null and a
    // backend exists, which AddScriptRequirements relies on.
    klass = nullptr;
    if (script == nullptr)
        return "Can't add script behaviour because the script couldn't be found.";
    ScriptComponentBackend* backend = GetScriptComponentBackend();
    const std::string name = backend != nullptr ? backend->GetScriptName(script) : std::string(script->GetName());
    const char* n = name.c_str();
    // Without a backend the state counts as 0, so the script passes the state checks and is
    // refused further down, where klass comes out null.
    const int state = backend != nullptr ? backend->GetScriptState(script) : 0;
    if (state == 4)
        return Format("Can't add script behaviour %s. The scripts file name does not match the name of the class "
                      "defined in the script!",
                      n);
    // Tested ahead of the other states, so an editor script that is also uncompiled is reported as
    // an editor script; waiting for the compiler would not make it addable.
    if (state != 0 && backend != nullptr && backend->IsEditorScript(script))
        return Format("Can't add script behaviour %s because it is an editor script. To attach a script it needs to "
                      "be outside the 'Editor' folder.",
                      n);
    if (state == -1)
        return Format("Script %s has not finished compilation yet. Please wait until compilation of the script has "
                      "finished and try again.",
                      n);
    // The backend needs no null test here, since a state other than 0 can only have come from one.
    if (state == 5)
    {
        void* scriptClass = backend->GetScriptClass(script);
        if (scriptClass != nullptr && backend->IsInterfaceClass(scriptClass))
            return Format("Can't add script behaviour %s. The script can't be an interface!", n);
        return Format("Can't add script behaviour %s. The script class can't be abstract!", n);
    }
    if (state != 0)
        return Format("Can't add script behaviour %s. The script needs to derive from MonoBehaviour!", n);
    klass = backend != nullptr ? backend->GetScriptClass(script) : nullptr;
    if (klass == nullptr)
        return Format("Can't add script behaviour '%s'. The script needs to derive from MonoBehaviour!", n);
    if (backend->IsGenericClass(klass))
        return Format("Can't add script behaviour '%s'. Generic MonoBehaviours are not supported.", n);
    return std::string();
}

// Compares managed classes, so both engine components and script components can meet a
// requirement.
bool GameObjectSatisfies(GameObject& go, void* type)
{
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        Component* component = go.GetComponentAtIndex(i);
        if (component != nullptr && IsComponentOfManagedType(*component, type))
            return true;
    }
    return false;
}

// Adds what a script class requires; failures are logged and skipped.
void AddScriptRequirements(GameObject& go, void* klass)
{
    ScriptComponentBackend* backend = GetScriptComponentBackend();
    std::vector<void*> types;
    backend->GetRequiredComponents(klass, types);
    for (void* type : types)
    {
        // Tested afresh for each type, because a component added earlier in this loop, or one that
        // it pulled in, may already meet the next requirement.
        if (type == nullptr || GameObjectSatisfies(go, type))
            continue;
        int classID = -1;
        Object* script = nullptr;
        const std::string nameSpace = backend->GetClassNamespace(type);
        const std::string name = backend->GetClassName(type);
        const int engineClass = Object::ClassIDOfName(name.c_str());
        // A type counts as an engine class only if its namespace matches and its name is a
        // registered class derived from Component. Otherwise it is looked up as a script, so a
        // user's class named like an engine class in another namespace is not mistaken for it.
        if (CompareCaseInsensitive(nameSpace, kEngineNamespace) == 0 && engineClass >= 0 &&
            Object::IsDerivedFrom(engineClass, Component::kClassID))
            classID = engineClass;
        else
        {
            script = backend->FindScriptForClass(type);
            // A type with neither an engine class nor a script is passed over without a message.
            if (script == nullptr)
                continue;
            classID = kMonoBehaviourClassID;
        }
        std::string error;
        if (!AddRequiredClass(go, classID, script, error))
            LogAt(error, 312, go.GetInstanceID());
    }
}

// Installed from outside through the setters at the end, which keeps this code free of a direct
// dependency on the delayed call and behaviour code. Each may be null, and its user handles that.
CallDelayedFunction s_CallDelayed = nullptr;
BehaviourEnabledQuery s_BehaviourEnabled = nullptr;

void DestroyDelayedCallback(Object* object, void*)
{
    // The dependency check runs when the delay is over, so it judges the components present then
    // and not those present when the call was scheduled.
    DestroyObjectImmediate(object, false);
}

// Compares the pointer without following it, so it may be called with a pointer to freed memory.
// The ID must have been read while the object was still alive.
bool StillExists(Object* object, int instanceID)
{
    return Object::IDToPointer(instanceID) == object;
}

// Names are read until a null pointer. A name that cannot be added is logged and the following
// ones are still tried.
void AddComponentsFromList(GameObject& go, const char* first, va_list names)
{
    int index = 0;
    for (const char* name = first; name != nullptr; name = va_arg(names, const char*), ++index)
    {
        std::string error;
        if (AddComponentByName(go, name, &error) == nullptr)
            LogAt(error, index == 0 ? 375 : 383, go.GetInstanceID());
    }
}

// The hierarchy below and including go: parents before children, or
// children before parents. Iterative, so deep hierarchies cannot exhaust the
// stack.
void CollectHierarchy(GameObject& go, std::vector<GameObject*>& out, bool childrenFirst)
{
    struct Frame
    {
        GameObject* gameObject;
        Transform* transform;
        int next;
    };
    // For A with children B and C, where B has the child D, parents first gives A, B, D, C and
    // children first gives D, B, C, A. Siblings keep their order in both.
    std::vector<Frame> stack;
    stack.push_back({&go, go.GetTransformPtr(), 0});
    if (!childrenFirst)
        out.push_back(&go);
    while (!stack.empty())
    {
        Frame& top = stack.back();
        // A game object without a transform has no children to visit and contributes only itself.
        if (top.transform != nullptr && top.next < top.transform->GetChildrenCount())
        {
            // The index advances before the child is pushed, so this frame continues with the next
            // sibling once the child's subtree is done. It also moves past a child that is skipped
            // for lack of a game object.
            Transform* child = top.transform->GetChild(top.next++);
            GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr;
            if (childObject == nullptr)
                continue;
            if (!childrenFirst)
                out.push_back(childObject);
            // The push may move the stack's storage and leave top dangling, so the loop starts
            // over without touching top again.
            stack.push_back({childObject, child, 0});
            continue;
        }
        // Reached when the children of this frame are used up, so all its descendants are already
        // in the list.
        if (childrenFirst)
            out.push_back(top.gameObject);
        stack.pop_back();
    }
}
} // namespace

// The reference stays valid for the rest of the run: it points into the table, which is not
// changed after it is built, or to the shared empty list.
const std::vector<int>& FindRequiredComponents(int classID)
{
    static const std::vector<int> kNone;
    RequirementTable& table = GetRequirementTable();
    auto found = table.required.find(classID);
    return found != table.required.end() ? found->second : kNone;
}

// Looks at the exact class ID. Unlike a requirement, this permission is not handed down to derived
// classes.
bool DoesComponentAllowMultiple(int classID)
{
    RequirementTable& table = GetRequirementTable();
    auto found = table.allowMultiple.find(classID);
    return found != table.allowMultiple.end() && found->second;
}

// Returns null when the component is refused. Requirements are added before the component itself,
// and those already added stay on the game object if a later step refuses. error may be null.
Component* AddComponent(GameObject& go, int classID, Object* script, std::string* error)
{
    const char* className = Object::ClassNameOf(classID);
    if (!Object::IsDerivedFrom(classID, Component::kClassID))
    {
        SetError(error, Format("Can't add component because '%s' is not derived from Component.", className));
        return nullptr;
    }
    if (go.CountDerivedComponents(classID) != 0 && !DoesComponentAllowMultiple(classID))
    {
        SetError(error, Format("Can't add component '%s' to %s because such a component is already added to the "
                               "game object!",
                               className, go.GetName()));
        return nullptr;
    }
    // Both conditions must hold: a copy that carries the flag but is not persistent can still be
    // changed.
    if ((go.GetHideFlags() & kGeneratedPrefabHideFlag) != 0 && go.IsPersistent())
    {
        SetError(error, Format("Can't add component '%s' to %s because the game object is a generated prefab and "
                               "can only be modified through an AssetPostprocessor.",
                               className, go.GetName()));
        return nullptr;
    }

    // Copy: a nested AddComponent may build the table, not change it, but the
    // list must not be read through a reference across calls that log.
    const std::vector<int> required = FindRequiredComponents(classID);
    for (int requiredID : required)
    {
        // Any count above zero will do, so a requirement that is already met adds nothing.
        if (go.CountDerivedComponents(requiredID) != 0)
            continue;
        // A local text is used so that the reason can be logged even when the caller passed no
        // error string.
        std::string text;
        if (!AddRequiredClass(go, requiredID, nullptr, text))
        {
            LogAt(text, 176, go.GetInstanceID());
            SetError(error, text);
            return nullptr;
        }
    }

    if (classID == kMonoBehaviourClassID)
    {
        void* klass = nullptr;
        // The script is checked before its requirements are added, so a refused script leaves no
        // required components behind.
        const std::string refusal = CheckScript(script, klass);
        if (!refusal.empty())
        {
            SetError(error, refusal);
            return nullptr;
        }
        AddScriptRequirements(go, klass);
    }

    // Comes after the requirement steps, so those components are in place even when the class
    // turns out to be abstract.
    if (IsAbstractClass(classID))
    {
        SetError(error, Format("Cannot add component of type '%s' because it is abstract. Add component of type "
                               "that is derived from '%s' instead.",
                               className, className));
        return nullptr;
    }
    return ProduceComponentAndAttach(go, classID, script, error);
}

// Does no checking of its own; AddComponent does that beforehand. Null can mean two things: the
// class could not be produced, and error says so, or script code destroyed the component while it
// was starting, and error is left untouched.
Component* ProduceComponentAndAttach(GameObject& go, int classID, Object* script, std::string* error)
{
    Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    Component* component = dynamic_pptr_cast<Component>(object);
    if (component == nullptr)
    {
        // An object was made but is not a Component, so nothing else owns it and it must be
        // destroyed here.
        if (object != nullptr)
            Object::DestroyObject(object);
        SetError(error, Format("Can't add component because the component '%s' can't be produced.",
                               Object::ClassNameOf(classID)));
        return nullptr;
    }
    component->Reset();
    // Attached before the script is set and before AfterLoad, so script code that runs in those
    // steps already finds the component on its game object.
    go.AddComponentInternal(component);
    // Adopting a script and waking the component run script code (Awake),
    // which may destroy the component or its game object; look the component
    // up again after each such step instead of touching freed memory.
    const int componentID = component->GetInstanceID();
    if (classID == kMonoBehaviourClassID)
        if (ScriptComponentBackend* backend = GetScriptComponentBackend())
        {
            backend->SetBehaviourScript(*component, script);
            if (Object::IDToPointer(componentID) != component)
                return nullptr;
        }
    // Reset a second time because the first one ran before the component had an owner or a script.
    component->Reset();
    component->ResetToContext();
    component->AfterLoad(kInstantiateOrCreateFromCode);
    if (Object::IDToPointer(componentID) != component)
        return nullptr;
    return component;
}

// Engine components win over scripts of the same name. An engine name may carry the namespace
// prefix: "DovedArizez.Camera" is looked up as "Camera".
Component* AddComponentByName(GameObject& go, const char* name, std::string* error)
{
    // An empty name keeps the string functions below valid and ends in an ordinary lookup.
    if (name == nullptr)
        name = "";
    const size_t prefixLength = std::strlen(kEngineNamespacePrefix);
    if (std::strncmp(name, kEngineNamespacePrefix, prefixLength) == 0)
        name += prefixLength;
    const int classID = Object::ClassIDOfName(name);
    // A name that resolves to the MonoBehaviour class itself also goes this way and is refused by
    // CheckScript, since no script is passed.
    if (classID >= 0 && Object::IsDerivedFrom(classID, Component::kClassID))
        return AddComponent(go, classID, nullptr, error);
    ScriptComponentBackend* backend = GetScriptComponentBackend();
    if (Object* script = backend != nullptr ? backend->FindScriptByClassName(name) : nullptr)
        return AddComponent(go, kMonoBehaviourClassID, script, error);
    // Two failures are told apart: the name is unknown to the registry, or it is a class that is
    // not a component.
    if (classID < 0)
        SetError(error, Format("Can't add component because class '%s' doesn't exist!", name));
    else
        SetError(error, Format("Can't add component because '%s' is not derived from Component.", name));
    return nullptr;
}

// The names must end with a null pointer of pointer type, since the list carries no count. A null
// first adds nothing.
void AddComponents(GameObject& go, const char* first, ...)
{
    va_list names;
    va_start(names, first);
    AddComponentsFromList(go, first, names);
    va_end(names);
}

// The argument list follows the rules of AddComponents. A component that fails is logged and the
// game object is returned without it; null means the game object itself could not be made.
GameObject* CreateGameObject(const std::string& name, const char* firstComponent, ...)
{
    GameObject* go = dynamic_pptr_cast<GameObject>(
        Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (go == nullptr)
        return nullptr;
    // The game object is set up and activated before its components are added, so they start on an
    // object that is already active.
    InitializeNewGameObject(*go, name);
    va_list names;
    va_start(names, firstComponent);
    AddComponentsFromList(*go, firstComponent, names);
    va_end(names);
    return go;
}

void InitializeNewGameObject(GameObject& go, const std::string& name)
{
    go.Reset();
    go.SetName(name.c_str());
    go.AfterLoad(kInstantiateOrCreateFromCode);
    go.Activate();
}

// For an object that already exists: it is woken with the default load mode, not the created from
// code mode used for new objects.
void ResetAndAwake(Object& object)
{
    object.Reset();
    object.ResetToContext();
    object.AfterLoad(kDefaultAwakeFromLoad);
}

// Returns false with error untouched when the component has no game object or is not in its list;
// the other refusals fill error.
bool CanRemoveComponent(Component& component, std::string& error)
{
    GameObject* go = component.GetGameObjectPtr();
    if (go == nullptr || go->GetComponentIndex(&component) == -1)
        return false;
    if (component.GetClassID() == Transform::kClassID)
    {
        error = "Can't destroy Transform component. If you want to destroy the game object please call 'Destroy' on "
                "the game object instead. Destroying the transform component is not allowed.";
        return false;
    }

    const int k = component.GetClassID();
    void* s = IsScriptComponent(component) ? ScriptClassOf(component) : nullptr;
    ScriptComponentBackend* backend = GetScriptComponentBackend();
    std::string dependents;
    // Counts components of the same kind, including the one to be removed: same class ID for
    // engine components, same script class for scripts. Above 1 means a twin stays behind and
    // still serves the dependents.
    int n = 0;
    auto addDependent = [&dependents](const std::string& name) {
        if (!dependents.empty())
            dependents += ", ";
        dependents += name;
    };
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        Component* scanned = go->GetComponentAtIndex(i);
        if (scanned == nullptr)
            continue;
        // Engine requirements come from the table by class ID; requirements declared by a script
        // class are asked of the backend further down.
        const std::vector<int>& required = FindRequiredComponents(scanned->GetClassID());
        if (std::find(required.begin(), required.end(), k) != required.end())
            addDependent(scanned->GetClassName());
        if (!IsScriptComponent(*scanned))
        {
            if (scanned->GetClassID() == k)
                ++n;
            continue;
        }
        void* scriptClass = ScriptClassOf(*scanned);
        if (scriptClass == nullptr)
            continue;
        std::vector<void*> types;
        // The backend was found by ScriptClassOf, which returned a class, so it cannot be null
        // here.
        backend->GetRequiredComponents(scriptClass, types);
        for (void* type : types)
            if (type != nullptr && IsComponentOfManagedType(component, type))
                addDependent(backend->GetClassName(scriptClass) + " (Script)");
        // s is null when the component to be removed is no script; scriptClass is not null at this
        // point, so the two cannot match by accident.
        if (scriptClass == s)
            ++n;
    }
    // Two AudioSource components and a script requiring one: removing either gives n = 2 and is
    // allowed. With a single one n is 1 and the script is named in the refusal.
    if (dependents.empty() || n > 1)
    {
        error.clear();
        return true;
    }
    error = Format("Can't remove %s because %s depends on it", GetComponentDisplayName(component).c_str(),
                   dependents.c_str());
    return false;
}

// Each refusal is logged and leaves the object alive; a null object is ignored. Skipping the
// dependency check also skips the refusal to remove a Transform, since both are in
// CanRemoveComponent.
void DestroyObjectImmediate(Object* object, bool skipDependencyCheck)
{
    // Checked before the null test, so during such a callback even a null object is reported, with
    // instance ID 0.
    if (GetDisableImmediateDestruction())
    {
        LogAt("Destroying object immediately is not permitted during physics trigger and contact callbacks. You "
              "must use Destroy instead.",
              940, object != nullptr ? object->GetInstanceID() : 0);
        return;
    }
    if (object == nullptr)
        return;

    if (Component* component = dynamic_pptr_cast<Component>(object))
    {
        // Read now because the component may be gone after the callbacks below, when asking it for
        // its ID would touch freed memory.
        const int id = component->GetInstanceID();
        ScriptComponentBackend* backend = GetScriptComponentBackend();
        // Catches a script that destroys itself again from within its own destroy callback, which
        // would otherwise start the whole sequence over.
        if (IsScriptComponent(*component) && backend != nullptr && backend->IsDestroyCallbackStarted(*component))
        {
            LogAt(kDestroyedMultipleTimes, 955, 0);
            return;
        }
        GameObject* go = component->GetGameObjectPtr();
        // Without a game object there are no siblings to depend on it and no list to remove it
        // from.
        if (go == nullptr)
        {
            component->WillDestroyComponent();
            Object::DestroyObject(component);
            return;
        }
        // The hierarchy deletion already under way will delete this component; doing it here as
        // well would delete it twice.
        if (go->IsDestroying())
        {
            LogAt(kDestroyedMultipleTimes, 965, 0);
            return;
        }
        if (!skipDependencyCheck)
        {
            std::string text;
            if (!CanRemoveComponent(*component, text))
            {
                LogAt(text, 972, id);
                return;
            }
        }
        if (go->IsActive())
        {
            component->Deactivate(kWillDestroySingleComponentDeactivate);
            // Deactivation can run script code. If that destroyed the game object through
            // DestroyGameObjectHierarchy, this component went with it, so the test also guards the
            // later use of go.
            if (!StillExists(component, id))
                return;
        }
        component->WillDestroyComponent();
        if (!StillExists(component, id))
            return;
        // Looked up only now, since the callbacks may have added or removed components and shifted
        // the positions.
        const int index = go->GetComponentIndex(component);
        if (index == -1)
            LogAt("Component Removing internal failure", 1010, 0);
        else
            go->RemoveComponentAtIndex(index);
        // Deleted after leaving the list, so the game object does not hold a pointer to a dead
        // component.
        Object::DestroyObject(component);
        return;
    }

    if (GameObject* go = dynamic_pptr_cast<GameObject>(object))
    {
        if (go->IsDestroying())
        {
            LogAt(kDestroyedMultipleTimes, 1029, 0);
            return;
        }
        DestroyGameObjectHierarchy(*go);
        return;
    }

    if (Object::DerivesFromClassID(object, kAssetBundleClassID))
    {
        LogAt("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy an asset "
              "bundle.",
              1041, object->GetInstanceID());
        return;
    }
    Object::DestroyObject(object);
}

// Does nothing while no delay function is installed or its manager does not exist, so the object
// then stays alive.
void DestroyObjectDelayed(Object* object, float delay)
{
    if (s_CallDelayed == nullptr || GetManagerByIndexOrNull(kDelayedCallManager) == nullptr)
        return;
    s_CallDelayed(object, DestroyDelayedCallback, delay, nullptr, 0.0f, nullptr, 3);
}

void DestroyGameObjectHierarchy(GameObject& go)
{
    // 1. Everyone hears first, parents before children.
    std::vector<GameObject*> parentsFirst;
    CollectHierarchy(go, parentsFirst, false);
    for (GameObject* gameObject : parentsFirst)
        gameObject->WillDestroyGameObject();

    // 2. Out of the parent's children.
    if (Transform* transform = go.GetTransformPtr())
        transform->RemoveFromParent();

    // 3. Deletion, children before parents, each game object's components
    // in list order and then the game object.
    std::vector<GameObject*> childrenFirst;
    // Walked again instead of reversing the first list: the callbacks may have changed the
    // hierarchy, and a reversal would also turn the siblings around.
    CollectHierarchy(go, childrenFirst, true);
    for (GameObject* gameObject : childrenFirst)
    {
        // The pointers are copied out and the container emptied before anything is deleted, so
        // destructors cannot reach half deleted siblings through the game object's list.
        std::vector<Component*> components;
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
            if (Component* component = gameObject->GetComponentAtIndex(i))
                components.push_back(component);
        gameObject->GetComponentContainer().clear();
        for (Component* component : components)
            Object::DestroyObject(component);
        Object::DestroyObject(gameObject);
    }
}

// Deletes the game object and its own components without any of the destroy callbacks or
// dependency checks used above, and does not touch child objects. The ID map stays locked from the
// first lookup to the last deletion. go is invalid on return.
void DeleteGameObjectAndComponents(GameObject& go)
{
    LockObjectIDMap();
    GameObject::Container& components = go.GetComponentContainer();
    for (GameObject::ComponentPair& pair : components)
    {
        // An entry holds either a direct pointer or an instance ID that must be looked up. An ID
        // with no live object gives null and is skipped.
        Object* component = pair.component.IsResolved() ? reinterpret_cast<Object*>(pair.component.GetWord())
                                                         : Object::IDToPointer(pair.component.GetInstanceID());
        if (component != nullptr)
            DeleteObjectWithLabel(component);
    }
    components.clear();
    DeleteObjectWithLabel(&go);
    UnlockObjectIDMap();
}

// Returns the first match in list order, or null. Objects that are not in the active tagged list
// are not found.
GameObject* FindGameObjectWithTag(int tag)
{
    GameObject::ActiveList& list = GameObject::GetActiveTaggedGameObjects();
    for (ListNode<GameObject>* node = list.begin(); node != list.end(); node = node->GetNext())
        if (node->GetData()->GetTag() == tag)
            return node->GetData();
    return nullptr;
}

// Appends to out without clearing it, so the caller decides whether results accumulate.
void FindGameObjectsWithTag(int tag, std::vector<GameObject*>& out)
{
    GameObject::ActiveList& list = GameObject::GetActiveTaggedGameObjects();
    for (ListNode<GameObject>* node = list.begin(); node != list.end(); node = node->GetNext())
        if (node->GetData()->GetTag() == tag)
            out.push_back(node->GetData());
}

Component* FindMainCamera()
{
    GameObject::ActiveList& list = GameObject::GetActiveTaggedGameObjects();
    for (ListNode<GameObject>* node = list.begin(); node != list.end(); node = node->GetNext())
    {
        GameObject* go = node->GetData();
        if (go->GetTag() != kMainCameraTag)
            continue;
        Component* camera = go->QueryComponentDerivedFrom(kCameraClassID);
        // Without an installed query every camera counts as enabled. A main camera that is
        // disabled does not end the search; the next tagged object is tried.
        if (camera != nullptr && (s_BehaviourEnabled == nullptr || s_BehaviourEnabled(camera)))
            return camera;
    }
    return nullptr;
}

// Works in two passes over instance IDs because message handlers may create, destroy or deactivate
// game objects. Objects created during the sending are not reached.
void SendMessageToEveryone(const MessageIdentifier& message, MessageData data)
{
    std::vector<int> ids;
    Object::FindAllDerivedObjects(GameObject::kClassID, &ids, false);
    // The set puts the IDs in ascending order, so 30, 12 and 7 are served as 7, 12, 30 whatever
    // order the search gave.
    std::set<int> active;
    for (int id : ids)
    {
        GameObject* go = static_cast<GameObject*>(Object::IDToPointer(id));
        if (go != nullptr && go->IsActive())
            active.insert(id);
    }
    for (int id : active)
    {
        // Looked up and tested again just before sending, since an earlier handler may have
        // destroyed or deactivated this one.
        GameObject* go = dynamic_pptr_cast<GameObject>(Object::IDToPointer(id));
        if (go != nullptr && go->IsActive())
            go->SendMessageToAllComponents(message, data);
    }
}

// Engine classes are found by class ID. All scripts share one class ID, so they are told apart by
// managed class; without a class to compare, the answer is null.
Component* GetComponentOfType(GameObject& go, int classID, void* managedClass)
{
    if (classID != kMonoBehaviourClassID)
        return go.QueryComponentDerivedFrom(classID);
    ScriptComponentBackend* backend = GetScriptComponentBackend();
    if (managedClass == nullptr || backend == nullptr)
        return nullptr;
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        if (!Object::IsDerivedFrom(go.GetComponentClassIDAtIndex(i), kMonoBehaviourClassID))
            continue;
        Component* component = go.GetComponentAtIndex(i);
        void* klass = component != nullptr ? ScriptClassOf(*component) : nullptr;
        if (klass != nullptr && backend->IsSubclassOf(klass, managedClass))
            return component;
    }
    return nullptr;
}

bool IsComponentOfManagedType(Component& component, void* managedClass)
{
    ScriptComponentBackend* backend = GetScriptComponentBackend();
    if (backend == nullptr || managedClass == nullptr)
        return false;
    // Scripts are compared by their own class, engine components by the managed class that the
    // backend gives for their class ID.
    void* klass = IsScriptComponent(component) ? ScriptClassOf(component) : backend->GetEngineClass(component.GetClassID());
    return klass != nullptr && backend->IsSubclassOf(klass, managedClass);
}

std::string GetComponentDisplayName(Object& object)
{
    if (IsScriptComponent(object))
    {
        ScriptComponentBackend* backend = GetScriptComponentBackend();
        Object* script = backend != nullptr ? backend->GetBehaviourScript(static_cast<Component&>(object)) : nullptr;
        if (script != nullptr)
            return backend->GetScriptName(script) + " (Script)";
    }
    // Also serves script components whose script cannot be found.
    return object.GetClassName();
}

// An engine object named Lamp of class Light gives "Lamp (DovedArizez.Light)"; a script class Door
// in namespace Game gives "Lamp (Game.Door)". If the script's class cannot be found, the
// parentheses stay empty.
std::string DescribeObject(Object* object)
{
    if (object == nullptr)
        return "null";
    std::string typeName;
    if (IsScriptComponent(*object))
    {
        void* klass = ScriptClassOf(static_cast<Component&>(*object));
        if (klass != nullptr)
        {
            ScriptComponentBackend* backend = GetScriptComponentBackend();
            const std::string nameSpace = backend->GetClassNamespace(klass);
            typeName = nameSpace.empty() ? backend->GetClassName(klass)
                                         : nameSpace + "." + backend->GetClassName(klass);
        }
    }
    else
        typeName = std::string(kEngineNamespacePrefix) + object->GetClassName();
    return std::string(object->GetName()) + " (" + typeName + ")";
}

// Passing null turns delayed destruction off again.
void SetCallDelayedFunction(CallDelayedFunction function)
{
    s_CallDelayed = function;
}

// Passing null makes FindMainCamera ignore the enabled state.
void SetBehaviourEnabledQuery(BehaviourEnabledQuery query)
{
    s_BehaviourEnabled = query;
}
