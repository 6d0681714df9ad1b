/*
 * Ties a native script component to its managed instance and turns engine events into calls on
 * script methods. RebuildMonoInstance binds the instance and borrows the script's method tables,
 * whose filled rows decide which update lists, delayed calls and messages the component takes part
 * in. AfterLoad runs or queues Awake, AddToManager registers and runs OnEnable, and
 * RemoveFromManager undoes that with OnDisable. A script call may destroy the component, so code
 * that goes on afterwards keeps the managed instance in a local and asks IsAlive first.
 * InitializeClass installs the hooks through which other engine code asks about scripts.
 */
#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ScriptingBackend.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviourHooks.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptingBackend.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptingObjectBinding.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/SerializationNameRegistry.h"
#include "Runtime/Utilities/Log.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

namespace
{
// Entries start null and are filled through SetScriptComponentHooks. The code here tests an entry
// before calling it, so a feature that was not hooked up is skipped.
ScriptComponentHooks s_Hooks = {};

// The script components of each script, by the script's instance ID.
// Components take their script on loading threads too, hence the lock. Made
// once and never destroyed: components may still go after static destruction.
struct ScriptUserIndex
{
    // Guards byScript, its lists and the links inside the components' nodes. No script code runs
    // while it is held.
    std::mutex mutex;
    std::unordered_map<int, List<MonoBehaviour>> byScript;
};

ScriptUserIndex& GetScriptUserIndex()
{
    static ScriptUserIndex* index = new ScriptUserIndex();
    return *index;
}

// Moves node from the users of oldScript to those of newScript (0: none).
void RelinkScriptUser(ListNode<MonoBehaviour>& node, int oldScript, int newScript)
{
    if (oldScript == newScript)
        return;
    ScriptUserIndex& index = GetScriptUserIndex();
    std::lock_guard<std::mutex> lock(index.mutex);
    // A component taking its first script is in no list yet. An emptied list is erased with its
    // key: with users A and B of script 40, unlinking A leaves the list and unlinking B drops the
    // entry, so byScript holds only scripts in use.
    if (node.IsInList())
    {
        node.RemoveFromList();
        auto users = index.byScript.find(oldScript);
        if (users != index.byScript.end() && users->second.empty())
            index.byScript.erase(users);
    }
    // The index creates the list for a script's first user. An unordered_map does not move its
    // elements when it grows, so links between nodes and a list's head stay valid.
    if (newScript != 0)
        index.byScript[newScript].PushBack(&node);
}

const int kDelayedScriptMode = DelayedCallManager::kRunFixedFrameRate | DelayedCallManager::kRunDynamicFrameRate |
                               DelayedCallManager::kRunStartupFrame; // 7
// Both delays lie in the past, Awake's much further: asked for at time 5, Awake is due at -995 and
// Start at -5, so by due time a pending Awake comes before a pending Start.
const float kAwakeDelay = -1000.0f;
const float kStartDelay = -10.0f;

// Reads only the managed instance, so it may be asked after a callback that
// destroyed the behaviour.
inline bool IsAlive(MonoObject* instance)
{
    // ReleaseMonoInstance clears the native pointer inside the managed object, and that is what
    // this detects. The caller must have fetched the instance before the script ran, since the
    // behaviour itself may be freed memory afterwards.
    return instance != nullptr && WrapperNativePointer(instance) != nullptr;
}

inline int InstanceContext(MonoObject* instance)
{
    // Used as the log context. A released instance has its stored ID zeroed, so an exception from
    // a script that destroyed itself is logged with context 0.
    return instance != nullptr ? WrapperInstanceID(instance) : 0;
}

const CommonScriptingClasses* CommonClasses()
{
    MonoManager* manager = GetMonoManagerIfExists();
    return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
}

int ParameterCount(MonoMethod* method)
{
    return int(mono_signature_get_param_count(mono_method_signature(method)));
}

MonoType* FirstParameterType(MonoMethod* method)
{
    // A null iterator starts at the first parameter. With no parameters the result is null, so
    // callers check ParameterCount first.
    void* iterator = nullptr;
    return mono_signature_get_params(mono_method_signature(method), &iterator);
}

void DelayedAwake(Object* object, void*)
{
    // The cast is unchecked because AfterLoad queues this with a MonoBehaviour. When the call
    // comes due the behaviour may be awake already or inactive, and CallAwakeIfNeeded then does
    // nothing.
    static_cast<MonoBehaviour*>(object)->CallAwakeIfNeeded();
}

void DelayedStart(Object* object, void*)
{
    static_cast<MonoBehaviour*>(object)->CallStartIfNeeded();
}

void HandleMessageThunk(Object* receiver, int messageIndex, MessageData& data)
{
    // InitializeClass registers this thunk for the MonoBehaviour class ID, which is what makes the
    // unchecked cast valid.
    static_cast<MonoBehaviour*>(receiver)->HandleEngineMessage(messageIndex, data);
}

bool CanHandleMessageThunk(Object* receiver, int messageIndex)
{
    return static_cast<MonoBehaviour*>(receiver)->CanHandleEngineMessage(messageIndex);
}

Component* FindCamera(MonoBehaviour& behaviour)
{
    GameObject* go = behaviour.GetGameObjectPtr();
    return go != nullptr ? go->QueryComponentDerivedFrom(20) : nullptr;
}

// Hooks of the MonoManager and of the scripting utilities.
void ReleaseInstanceHook(Object* behaviour)
{
    // The cast gives null for an object of another class, so this hook and those below can be
    // handed objects of other kinds and still answer.
    if (MonoBehaviour* mono = dynamic_pptr_cast<MonoBehaviour>(behaviour))
        mono->ReleaseMonoInstance();
}

const char* ScriptClassNameHook(Object* script)
{
    MonoScript* mono = dynamic_pptr_cast<MonoScript>(script);
    return mono != nullptr ? mono->GetScriptClassName().c_str() : nullptr;
}

MonoClass* ScriptClassHook(Object* script)
{
    MonoScript* mono = dynamic_pptr_cast<MonoScript>(script);
    return mono != nullptr ? mono->GetScriptClass() : nullptr;
}

bool GameObjectActiveHook(Object* object)
{
    GameObject* go = dynamic_pptr_cast<GameObject>(object);
    return go != nullptr && go->IsActive();
}

bool ComponentActiveHook(Object* object)
{
    Component* component = dynamic_pptr_cast<Component>(object);
    return component != nullptr && component->IsGameObjectActive();
}

int ScriptKindHook(Object* script)
{
    MonoScript* mono = dynamic_pptr_cast<MonoScript>(script);
    // An object that is no MonoScript counts as unresolved, the same kind RebuildMonoInstance
    // assumes for a missing script.
    return mono != nullptr ? mono->GetScriptClassKind() : kScriptKindUnresolved;
}

Object* BehaviourScriptHook(Object* behaviour)
{
    MonoBehaviour* mono = dynamic_pptr_cast<MonoBehaviour>(behaviour);
    return mono != nullptr ? mono->GetScript().Resolve() : nullptr;
}

// What the component utilities ask about scripts.
class MonoScriptComponentBackend : public ScriptComponentBackend
{
public:
    int GetScriptState(Object* script) override { return ScriptKindHook(script); }
    bool IsEditorScript(Object* script) override
    {
        MonoScript* mono = dynamic_pptr_cast<MonoScript>(script);
        return mono != nullptr && mono->IsEditorScript();
    }
    std::string GetScriptName(Object* script) override
    {
        MonoScript* mono = dynamic_pptr_cast<MonoScript>(script);
        // An object of another class answers with its own name and null with an empty string. A
        // script with an empty name falls back to its class name.
        if (mono == nullptr)
            return script != nullptr ? script->GetName() : "";
        return mono->GetName()[0] != '\0' ? std::string(mono->GetName()) : mono->GetScriptClassName();
    }
    void* GetScriptClass(Object* script) override { return ScriptClassHook(script); }
    bool IsInterfaceClass(void* klass) override
    {
        return klass != nullptr &&
               (mono_class_get_flags(static_cast<MonoClass*>(klass)) & 0x20 /* interface */) != 0;
    }
    bool IsGenericClass(void* klass) override
    {
        // Generic definitions carry an arity mark in their name; instances are
        // generic-instance types.
        MonoClass* mono = static_cast<MonoClass*>(klass);
        return klass != nullptr && (std::strchr(mono_class_get_name(mono), '`') != nullptr ||
                                    mono_type_get_type(mono_class_get_type(mono)) == MONO_TYPE_GENERICINST);
    }
    std::string GetClassNamespace(void* klass) override { return GetNamespaceString(static_cast<MonoClass*>(klass)); }
    std::string GetClassName(void* klass) override { return GetClassNameString(static_cast<MonoClass*>(klass)); }
    bool IsSubclassOf(void* klass, void* base) override
    {
        // The last argument makes the runtime count implemented interfaces, so base may be an
        // interface. A class also counts as a subclass of itself here.
        return klass != nullptr && base != nullptr &&
               (klass == base ||
                mono_class_is_subclass_of(static_cast<MonoClass*>(klass), static_cast<MonoClass*>(base), 1));
    }
    void* GetEngineClass(int classID) override { return ClassIDToScriptingClass(classID); }
    void GetRequiredComponents(void* klass, std::vector<void*>& types) override
    {
        const CommonScriptingClasses* classes = CommonClasses();
        if (klass == nullptr || classes == nullptr || classes->getRequiredComponents == nullptr)
            return;
        // The managed helper works on System.Type, so the class goes in as a reflection object and
        // each Type that comes back is turned into a class again. Results are appended to what
        // types already holds; a null array adds nothing.
        void* arguments[] = {mono_type_get_object(mono_domain_get(), mono_class_get_type(static_cast<MonoClass*>(klass)))};
        MonoArray* array = reinterpret_cast<MonoArray*>(CallStaticManagedMethod(classes->getRequiredComponents, arguments));
        if (array == nullptr)
            return;
        for (uintptr_t i = 0; i < mono_array_length(array); ++i)
            if (MonoReflectionType* type = mono_array_get(array, MonoReflectionType*, i))
                types.push_back(TypeToClass(type));
    }
    Object* FindScriptForClass(void* klass) override
    {
        MonoManager* manager = GetMonoManagerIfExists();
        if (manager == nullptr || klass == nullptr)
            return nullptr;
        // A script the manager already has for the class is preferred, and one is created only
        // when the search fails.
        if (Object* script = manager->FindScriptByClass(static_cast<MonoClass*>(klass)))
            return script;
        return CreateScriptForClass(static_cast<MonoClass*>(klass));
    }
    Object* FindScriptByClassName(const char* name) override
    {
        MonoManager* manager = GetMonoManagerIfExists();
        return manager != nullptr && name != nullptr ? manager->FindScriptByClassName(name) : nullptr;
    }
    Object* GetBehaviourScript(Component& behaviour) override { return BehaviourScriptHook(&behaviour); }
    void SetBehaviourScript(Component& behaviour, Object* script) override
    {
        if (MonoBehaviour* mono = dynamic_pptr_cast<MonoBehaviour>(&behaviour))
            mono->SetScript(PPtr<MonoScript>(dynamic_pptr_cast<MonoScript>(script)));
    }
    bool IsDestroyCallbackStarted(Component& behaviour) override
    {
        MonoBehaviour* mono = dynamic_pptr_cast<MonoBehaviour>(&behaviour);
        // WillDestroyComponent sets the flag before it calls OnDestroy, so the answer is already
        // true inside that callback.
        return mono != nullptr && mono->IsDestroying();
    }
};

MonoScriptComponentBackend s_ComponentBackend;
} // namespace

void SetScriptComponentHooks(const ScriptComponentHooks& hooks)
{
    s_Hooks = hooks;
}

const ScriptComponentHooks& GetScriptComponentHooks()
{
    return s_Hooks;
}

MonoBehaviour::MonoBehaviour(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_GUIState(nullptr), m_ScriptClass(nullptr), m_HasInstance(false),
      m_MethodCache(nullptr), m_CompiledEntries(nullptr), m_MethodMap(nullptr), m_UpdateNode(this),
      m_FixedUpdateNode(this), m_LateUpdateNode(this), m_GUINode(this), m_RenderObjectNode(this),
      m_ScriptClassKind(kScriptKindUnresolved), m_AwakeCalled(false), m_StartCalled(false), m_UseGUILayout(true),
      m_Destroying(false), m_AudioFilter(nullptr)
{
    // The other nodes get their owner in the initialiser list, this one here. FindUsersOfScript
    // reads it to get from a node back to the component.
    m_ScriptUserNode.SetData(this);
}

MonoBehaviour::~MonoBehaviour()
{
    // Must run while m_Script still names the list that holds the node, since that ID is used to
    // find the list and erase it once empty.
    RelinkScriptUser(m_ScriptUserNode, m_Script.GetInstanceID(), 0);
    {
        ScopedObjectIDMapLock lock;
        // Goes before m_GUIState is deleted, because the release still reads the ID list handle
        // stored there.
        ReleaseMonoInstance();
        StopAllCoroutines();
    }
    delete m_GUIState;
    m_GUIState = nullptr;
    delete m_AudioFilter;
    m_AudioFilter = nullptr;
    // The nodes are members of this object, so a list that still linked one would point into freed
    // memory after the destructor.
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    m_GUINode.RemoveFromList();
    m_RenderObjectNode.RemoveFromList();
}

// The transfer functions are in MonoBehaviourSerialization.cpp.
IMPLEMENT_OBJECT_SERIALIZE(MonoBehaviour)

const char* MonoBehaviour::GetName() const
{
    // The game object's name wins when there is one; m_Name counts only for an object without it.
    // SetName makes the same choice, so renaming an attached component renames its game object.
    const GameObject* go = GetGameObjectPtr();
    return go != nullptr ? go->GetName() : m_Name.c_str();
}

void MonoBehaviour::SetName(const char* name)
{
    if (GameObject* go = GetGameObjectPtr())
        go->SetName(name);
    else
        m_Name = name != nullptr ? name : "";
}

MonoObject* MonoBehaviour::GetInstance() const
{
    // The flag gates the lookup: while no script is bound the answer is null and the wrapper
    // binding is not consulted.
    return m_HasInstance ? GetBoundManagedWrapper(const_cast<MonoBehaviour*>(this)) : nullptr;
}

bool MonoBehaviour::IsInstanceAlive() const
{
    return IsAlive(GetInstance());
}

MonoMethod* MonoBehaviour::GetMethod(int row) const
{
    // A missing table and a row outside it both give null, so callers can ask for a row without
    // knowing whether a script is bound.
    if (m_MethodCache == nullptr || row < 0 || size_t(row) >= m_MethodCache->size())
        return nullptr;
    return (*m_MethodCache)[size_t(row)];
}

int MonoBehaviour::GetExecutionOrder() const
{
    MonoScript* script = m_Script.Resolve();
    return script != nullptr ? script->GetExecutionOrder() : 0;
}

std::string MonoBehaviour::GetScriptClassName() const
{
    MonoScript* script = m_Script.Resolve();
    return script != nullptr ? script->GetScriptClassName() : std::string();
}

std::string MonoBehaviour::GetScriptFullName() const
{
    MonoScript* script = m_Script.Resolve();
    if (script == nullptr)
        return std::string();
    // Without a namespace the class name stands alone, with no leading dot: Player, as against
    // Game.Player for namespace Game.
    if (script->GetNameSpace().empty())
        return script->GetScriptClassName();
    return script->GetNameSpace() + "." + script->GetScriptClassName();
}

// Instances.

void MonoBehaviour::ReleaseGUIIDList()
{
    if (m_GUIState == nullptr || m_GUIState->idListHandle == 0)
        return;
    // The pointer directly after the object header is cleared before the handle goes, so managed
    // code still holding the list object finds null there. A null target leaves nothing to clear.
    if (MonoObject* idList = mono_gchandle_get_target(m_GUIState->idListHandle))
        *reinterpret_cast<void**>(reinterpret_cast<char*>(idList) + sizeof(MonoObject)) = nullptr;
    mono_gchandle_free(m_GUIState->idListHandle);
    // Zero marks that no handle is held, so a second release returns at the top instead of freeing
    // the handle twice.
    m_GUIState->idListHandle = 0;
}

void MonoBehaviour::ReleaseMonoInstance()
{
    // GetInstance answers only while m_HasInstance is set, so the wrapper is fetched and unbound
    // before the flag is cleared. Zeroing its native pointer is what makes IsAlive false for
    // callers further up the stack.
    if (MonoObject* instance = GetInstance())
    {
        UnbindManagedWrapper(this);
        WrapperInstanceID(instance) = 0;
        WrapperNativePointer(instance) = nullptr;
    }
    m_HasInstance = false;
    ReleaseGUIIDList();
    // The tables belong to the MonoScript, so the pointers are dropped and nothing is freed. From
    // here GetMethod gives null for every row, and releasing again changes nothing.
    m_ScriptClass = nullptr;
    m_MethodCache = nullptr;
    m_CompiledEntries = nullptr;
    m_MethodMap = nullptr;
    m_ScriptClassKind = kScriptKindUnresolved;
}

void MonoBehaviour::RebuildMonoInstance(MonoObject* instance)
{
    // The old binding goes first, so each early return below leaves a component with no instance,
    // no method rows and an unresolved kind.
    ReleaseMonoInstance();

    // Scripts are also assigned on loading threads, hence a lookup by ID that works on any thread.
    MonoScript* script = dynamic_pptr_cast<MonoScript>(ResolveInstanceIDAnyThread(m_Script.GetInstanceID()));
    const int kind = script != nullptr ? script->GetScriptClassKind() : kScriptKindUnresolved;
    char text[1024];
    if (script == nullptr)
    {
        LogMessage("The referenced script on this Behaviour is missing!", 0, __FILE__, __LINE__, kLogModeWarning,
                   GetInstanceID(), 0);
        return;
    }
    switch (kind)
    {
    case kScriptKindNotFound:
        snprintf(text, sizeof(text), "The class defined in script file named '%s' does not match the file name!",
                 script->GetName());
        break;
    case kScriptKindOther:
        snprintf(text, sizeof(text),
                 "The class defined in the script file named '%s' is not derived from MonoBehaviour or "
                 "ScriptableObject!",
                 script->GetName());
        break;
    case kScriptKindAbstract:
        snprintf(text, sizeof(text), "The class in script file named '%s' is abstract. Change script to be not abstract!",
                 script->GetScriptClassName().c_str());
        break;
    case kScriptKindMonoBehaviour:
    case kScriptKindScriptableObject:
        // Empty text marks a kind that may be instantiated. The other cases leave a warning there,
        // which is logged below and ends the rebuild.
        text[0] = '\0';
        break;
    default:
        snprintf(text, sizeof(text), "The class in script file named '%s' is not yet initialized!",
                 script->GetScriptClassName().c_str());
        break;
    }
    if (text[0] != '\0')
    {
        LogMessage(text, 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID(), 0);
        return;
    }

    MonoClass* klass = script->GetScriptClass();
    // An instance passed in was made by the caller, so it is only bound; its constructor is not
    // run here.
    if (instance != nullptr)
        m_HasInstance = BindManagedWrapperStrong(instance, this) != nullptr;
    else
    {
        // mono_object_new allocates without running a constructor. That comes last, once the
        // binding and tables are set, so constructor code that reaches for its native object finds
        // it.
        MonoObject* created = mono_object_new(mono_domain_get(), klass);
        if (created == nullptr)
        {
            snprintf(text, sizeof(text), "The script behaviour '%s' could not be instantiated!",
                     script->GetScriptClassName().c_str());
            LogMessage(text, 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID(), 0);
            return;
        }
        m_HasInstance = BindManagedWrapperStrong(created, this) != nullptr;
    }
    m_ScriptClass = klass;
    m_ScriptClassKind = kind;
    // These point into the script's own tables and are valid only as long as the script lives, so
    // the binding has to be released or rebuilt before the script goes.
    m_MethodCache = &script->GetMethodCache();
    m_CompiledEntries = &script->GetCompiledEntries();
    m_MethodMap = &script->GetMethodMap();

    if (instance == nullptr)
    {
        // The parameterless constructor of the class itself.
        MonoMethod* constructor = nullptr;
        void* iterator = nullptr;
        // The iteration lists only methods the class declares itself, so a base class constructor
        // is not picked up by mistake. A class without a parameterless one stays allocated but
        // unconstructed.
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
            if (std::strcmp(mono_method_get_name(method), ".ctor") == 0 && ParameterCount(method) == 0)
            {
                constructor = method;
                break;
            }
        if (constructor != nullptr)
        {
            MonoObject* created = GetInstance();
            MonoObject* exception = nullptr;
            mono_runtime_invoke(constructor, created, nullptr, &exception);
            // An exception from the constructor is only logged: the instance stays bound and the
            // component keeps its rows.
            if (exception != nullptr)
                LogManagedException(exception, InstanceContext(created));
        }
    }
}

void MonoBehaviour::SetScript(const PPtr<MonoScript>& script, MonoObject* instance)
{
    // Assigning the same script again keeps the running instance and ignores the instance
    // argument. Going from no script to no script also reports the missing reference.
    if (script.GetInstanceID() == m_Script.GetInstanceID())
    {
        if (script.GetInstanceID() == 0)
            LogMessage("The referenced script on this Behaviour is missing!", 0, __FILE__, __LINE__, kLogModeWarning,
                       GetInstanceID(), 0);
        return;
    }
    RelinkScriptUser(m_ScriptUserNode, m_Script.GetInstanceID(), script.GetInstanceID());
    m_Script = script;
    // Removal happens while the old instance and tables are still bound, so the old script gets
    // its OnDisable. Registration follows the rebuild and uses the new script's rows and execution
    // order. A component that was not registered is left unregistered.
    const bool registered = IsAddedToManager();
    if (registered)
        RemoveFromManager();
    RebuildMonoInstance(instance);
    if (registered)
        AddToManager();
}

std::vector<MonoBehaviour*> MonoBehaviour::FindUsersOfScript(int scriptInstanceID)
{
    std::vector<MonoBehaviour*> found;
    if (scriptInstanceID == 0)
        return found;
    ScriptUserIndex& index = GetScriptUserIndex();
    // The pointers are copied out so that the caller can walk them without the lock. Giving a
    // component another script takes this same mutex in RelinkScriptUser, and std::mutex cannot be
    // locked twice by one thread. The lock protects the list, not the lifetime of the components
    // returned.
    std::lock_guard<std::mutex> lock(index.mutex);
    auto users = index.byScript.find(scriptInstanceID);
    if (users == index.byScript.end())
        return found;
    for (ListNode<MonoBehaviour>* node = users->second.begin(); node != users->second.end(); node = node->GetNext())
        found.push_back(node->GetData());
    return found;
}

// Calls into the script.

void MonoBehaviour::InvokeScriptMethod(int row)
{
    MonoObject* instance = GetInstance();
    if (instance == nullptr)
        return;
    // Start is brought forward when its delayed call has not come yet, so it precedes the method
    // asked for. It may destroy the behaviour, and the row must then not be looked up, since the
    // table pointer is a member.
    CallStartIfNeeded();
    if (!IsAlive(instance))
        return;
    InvokeCachedMethod(row);
}

void MonoBehaviour::InvokeCachedMethod(int row)
{
    // There is no range check as in GetMethod: the caller must have a bound instance and pass a
    // row inside the table. The call is also skipped on an inactive game object, which is why
    // AfterLoad uses CallMethodLoggingExceptions for scriptable objects.
    MonoMethod* method = (*m_MethodCache)[size_t(row)];
    if (method == nullptr || !IsGameObjectActive())
        return;
    MonoObject* instance = GetInstance();
    MonoObject* exception = nullptr;
    // The call goes through the runtime's invoke even where the row has a
    // compiled entry: the runtime's wrapper catches what the script throws,
    // which called straight from here would unwind through the engine's
    // frames.
    mono_runtime_invoke(method, instance, nullptr, &exception);
    if (exception != nullptr)
        LogManagedException(exception, InstanceContext(instance));
}

void MonoBehaviour::CallAwakeIfNeeded()
{
    if (m_AwakeCalled || !m_HasInstance || !IsGameObjectActive())
        return;
    // Set before the call, so an Awake that leads back here does not run twice. The return above
    // leaves the flag clear on an inactive game object, and a later activation can still run
    // Awake.
    m_AwakeCalled = true;
    InvokeCachedMethod(kScriptAwake);
}

void MonoBehaviour::CallStartIfNeeded()
{
    if (m_StartCalled)
        return;
    // Set before script code runs, so the delayed call and InvokeScriptMethod start the script
    // once between them; whichever comes second returns above.
    m_StartCalled = true;
    MonoObject* instance = GetInstance();
    if (instance == nullptr)
        return;
    // Main runs before Start. If Main destroys the behaviour, the Start row is not read any more.
    if (MonoMethod* main = GetMethod(kScriptCoroutineMain))
    {
        CallMethodAllowCoroutine(main, (*m_CompiledEntries)[kScriptCoroutineMain], nullptr);
        if (!IsAlive(instance))
            return;
    }
    if (MonoMethod* start = GetMethod(kScriptCoroutineStart))
        CallMethodAllowCoroutine(start, (*m_CompiledEntries)[kScriptCoroutineStart], nullptr);
}

void MonoBehaviour::CallMethodLoggingExceptions(MonoMethod* method)
{
    // Unlike InvokeCachedMethod this does not ask whether the game object is active, so OnDisable
    // and OnDestroy still reach an inactive one. A null method is accepted, which lets callers
    // pass a GetMethod result straight in.
    MonoObject* instance = GetInstance();
    if (method == nullptr || instance == nullptr)
        return;
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, instance, nullptr, &exception);
    if (exception != nullptr)
        LogManagedException(exception, InstanceContext(instance));
}

MonoObject* MonoBehaviour::InvokeMethodWithArgument(MonoMethod* method, void* compiledEntry, MonoObject* argument,
                                                    MonoObject** exception)
{
    *exception = nullptr;
    MonoObject* instance = GetInstance();
    const int parameters = ParameterCount(method);
    // An argument handed to a method without parameters is dropped and the method still runs.
    if (parameters == 0)
        return mono_runtime_invoke(method, instance, nullptr, exception);

    // One argument is all that can be supplied. Both failures are logged and return null with the
    // exception left null, so the caller treats them like a method without a result.
    if (argument == nullptr || parameters > 1)
    {
        char text[2048];
        const int used = snprintf(text, sizeof(text), "Failed to call function %s of class %s\n",
                                  mono_method_get_name(method), GetScriptClassName().c_str());
        if (argument == nullptr)
            snprintf(text + used, sizeof(text) - size_t(used),
                     "Calling function %s with no parameters but the function requires %d.",
                     mono_method_get_name(method), parameters);
        else
            snprintf(text + used, sizeof(text) - size_t(used),
                     "Calling function %s with 1 parameter but the function requires %d.", mono_method_get_name(method),
                     parameters);
        ErrorStringObject(text, GetInstanceID());
        return nullptr;
    }

    MonoType* parameterType = FirstParameterType(method);
    const int code = mono_type_get_type(parameterType);
    MonoClass* parameterClass = mono_class_from_mono_type(parameterType);
    MonoClass* argumentClass = mono_object_get_class(argument);
    const int argumentCode = mono_type_get_type(mono_class_get_type(argumentClass));
    // Stays null until a direct fit is found. The runtime's invoke takes a pointer to the raw data
    // for a value type but the object itself for a reference type, so only some branches unbox.
    void* value = nullptr;
    MonoDomain* domain = mono_domain_get();

    if (code >= MONO_TYPE_BOOLEAN && code <= MONO_TYPE_R8)
    {
        // Equal types need no conversion. Otherwise int, float and double convert into one
        // another: 2.7 for an int parameter becomes 2, -2.7 becomes -2, and int 3 for a float
        // parameter becomes 3.0. Other pairs, such as a byte for an int, leave value null and go
        // on to invokeMember.
        if (argumentCode == code)
            value = mono_object_unbox(argument);
        else if (argumentCode >= MONO_TYPE_BOOLEAN && argumentCode <= MONO_TYPE_R8)
        {
            const void* raw = mono_object_unbox(argument);
            double number = 0.0;
            bool numeric = true;
            switch (argumentCode)
            {
            case MONO_TYPE_I4: number = double(*static_cast<const int32_t*>(raw)); break;
            case MONO_TYPE_R4: number = double(*static_cast<const float*>(raw)); break;
            case MONO_TYPE_R8: number = *static_cast<const double*>(raw); break;
            default: numeric = false; break;
            }
            MonoObject* boxed = nullptr;
            if (numeric && code == MONO_TYPE_I4)
            {
                int32_t converted = int32_t(number); // toward zero
                boxed = mono_value_box(domain, mono_get_int32_class(), &converted);
            }
            else if (numeric && code == MONO_TYPE_R4)
            {
                float converted = argumentCode == MONO_TYPE_I4 ? float(*static_cast<const int32_t*>(raw))
                                                               : float(number);
                boxed = mono_value_box(domain, mono_get_single_class(), &converted);
            }
            else if (numeric && code == MONO_TYPE_R8)
            {
                double converted = argumentCode == MONO_TYPE_R4 ? double(*static_cast<const float*>(raw)) : number;
                boxed = mono_value_box(domain, mono_get_double_class(), &converted);
            }
            if (boxed != nullptr)
                value = mono_object_unbox(boxed);
        }
    }
    else if (code == MONO_TYPE_VALUETYPE)
    {
        // Structs are not converted here, so the class has to be exactly the parameter's.
        if (argumentClass == parameterClass)
            value = mono_object_unbox(argument);
    }
    else if (code == MONO_TYPE_CLASS)
    {
        // The 0 leaves interfaces out of the test. An argument that only implements an interface
        // parameter's type is therefore not matched here and goes to invokeMember.
        if (argumentClass == parameterClass || mono_class_is_subclass_of(argumentClass, parameterClass, 0))
            value = argument;
    }
    else if (code == MONO_TYPE_STRING)
    {
        if (argumentClass == mono_get_string_class())
            value = argument;
    }
    else if (code == MONO_TYPE_OBJECT)
        value = argument;

    if (value != nullptr)
    {
        void* arguments[] = {value};
        return mono_runtime_invoke(method, instance, arguments, exception);
    }
    // Let reflection find and convert.
    const CommonScriptingClasses* classes = CommonClasses();
    if (classes == nullptr || classes->invokeMember == nullptr)
        return nullptr;
    // invokeMember is a static managed method, so the invoke target is null and the script
    // instance travels as its first argument, followed by the method name and the argument.
    void* arguments[] = {instance, MonoStringNew(mono_method_get_name(method)), argument};
    return mono_runtime_invoke(classes->invokeMember, nullptr, arguments, exception);
}

Coroutine* MonoBehaviour::CallMethodAllowCoroutine(MonoMethod* method, void* compiledEntry, MonoObject* argument)
{
    // Held before the call because the method may destroy this behaviour. An exception, a null
    // result or a destroyed behaviour gives null; otherwise the result goes to
    // TryCreateAndRunCoroutine, whose answer is returned.
    MonoObject* instance = GetInstance();
    MonoObject* exception = nullptr;
    MonoObject* result = InvokeMethodWithArgument(method, compiledEntry, argument, &exception);
    if (exception != nullptr)
    {
        LogManagedException(exception, InstanceContext(instance));
        return nullptr;
    }
    if (result == nullptr || !IsAlive(instance))
        return nullptr;
    return TryCreateAndRunCoroutine(method, result);
}

bool MonoBehaviour::CallMethodByName(const char* name)
{
    if (m_ScriptClass == nullptr || name == nullptr)
        return false;
    // Searches the class itself, not the name map that FindMethod uses. The true below means that
    // the method was found; an exception it throws is logged and does not change the answer.
    MonoMethod* method = FindParameterlessMethod(m_ScriptClass, name);
    if (method == nullptr)
        return false;
    CallMethodLoggingExceptions(method);
    return true;
}

MonoMethod* MonoBehaviour::FindMethod(const char* name) const
{
    if (!m_HasInstance || m_MethodMap == nullptr || name == nullptr)
        return nullptr;
    auto found = m_MethodMap->find(name);
    return found != m_MethodMap->end() ? found->second : nullptr;
}

bool MonoBehaviour::CanHandleEngineMessage(int messageIndex) const
{
    // Message rows follow the fixed rows in the same table, so message 3 is looked up at
    // kScriptFixedRowCount + 3.
    return m_HasInstance && GetMethod(kScriptFixedRowCount + messageIndex) != nullptr;
}

void MonoBehaviour::HandleEngineMessage(int messageIndex, MessageData& data)
{
    MonoObject* instance = GetInstance();
    MonoMethod* method = instance != nullptr ? GetMethod(kScriptFixedRowCount + messageIndex) : nullptr;
    if (method == nullptr)
        return;
    const MessageRecord& message = GetEngineMessageHandler().GetMessage(messageIndex);
    // A disabled script still receives messages whose options lack kDontSendToDisabled.
    if (!GetEnabled() && (message.options & kDontSendToDisabled) != 0)
        return;

    void* argument = nullptr;
    switch (data.type)
    {
    case kMessageParameterNone:
        break;
    case kMessageParameterInt:
    case kMessageParameterBool:
    case kMessageParameterFloat:
        // Invoke expects the address of a value type's data. This one points into the sender's
        // MessageData, which outlives the call.
        argument = &data.data;
        break;
    case kMessageParameterCollision:
        // With no hook set the handler is still called, with null in place of the collision.
        argument = s_Hooks.convertCollision != nullptr ? s_Hooks.convertCollision(reinterpret_cast<void*>(data.data))
                                                       : nullptr;
        break;
    case kMessageParameterManagedObject:
    {
        MonoObject* object = reinterpret_cast<MonoObject*>(data.data);
        // The runtime's invoke does not check argument types, so an object of the wrong class is
        // stopped here with an error. Null skips the check because it fits a reference parameter,
        // and a method without a parameter never sees the object.
        if (ParameterCount(method) == 1 && object != nullptr)
        {
            MonoClass* parameterClass = mono_class_from_mono_type(FirstParameterType(method));
            if (mono_object_isinst(object, parameterClass) == nullptr)
            {
                char text[1024];
                snprintf(text, sizeof(text), "%s couldn't be called because the expected parameter %s doesn't match %s.",
                         mono_method_get_name(method), mono_class_get_name(mono_object_get_class(object)),
                         mono_class_get_name(parameterClass));
                ErrorStringObject(text, GetInstanceID());
                return;
            }
        }
        argument = object;
        break;
    }
    default:
        // The remaining parameter types carry an engine object, which the script has to receive as
        // its managed wrapper.
        argument = GetManagedWrapper(reinterpret_cast<Object*>(data.data));
        break;
    }

    // The argument is passed only if the method declares exactly one parameter, so both
    // OnCollisionEnter() and OnCollisionEnter(Collision) can serve as the handler.
    void* arguments[] = {argument};
    MonoObject* exception = nullptr;
    MonoObject* result =
        mono_runtime_invoke(method, instance, ParameterCount(method) == 1 ? arguments : nullptr, &exception);
    if (exception != nullptr)
    {
        LogManagedException(exception, InstanceContext(instance));
        return;
    }
    if (result != nullptr && IsAlive(instance))
        TryCreateAndRunCoroutine(method, result);
}

int MonoBehaviour::GetMessageMask() const
{
    if (!m_HasInstance)
        return 0;
    int mask = 0;
    auto has = [this](const MessageIdentifier& message) {
        // A negative ID must be refused before the lookup: -1 would give kScriptFixedRowCount - 1,
        // which is a fixed row and not a message.
        return message.messageID >= 0 && GetMethod(kScriptFixedRowCount + message.messageID) != nullptr;
    };
    // Enter and exit share one bit, so a script with only OnCollisionExit sets it too.
    if (has(EngineMessages::kOnCollisionEnter) || has(EngineMessages::kOnCollisionExit))
        mask |= kSupportsCollisionEnterExit;
    if (has(EngineMessages::kOnCollisionStay))
        mask |= kSupportsCollisionStay;
    if (has(EngineMessages::kOnWillRenderObject))
        mask |= kSupportsWillRenderObject;
    return mask;
}

// The lifecycle.

void MonoBehaviour::AfterLoad(int mode)
{
    if (GameObject* go = GetGameObjectPtr())
        go->SetSupportedMessagesDirty();
    // Fetched ahead of the base call, which can lead to script code that destroys this behaviour;
    // the check after it then reads only the managed instance.
    MonoObject* instance = GetInstance();
    Behaviour::AfterLoad(mode);
    if (instance == nullptr || !IsAlive(instance))
        return;

    if (!m_AwakeCalled)
    {
        if (IsGameObjectActive())
        {
            // An object created from code or just being activated wakes before this returns.
            // Otherwise Awake is queued, and it is skipped without a delayed-call manager.
            if ((mode & (kInstantiateOrCreateFromCode | kActivateAwakeFromLoad)) != 0)
            {
                CallAwakeIfNeeded();
                if (!IsAlive(instance))
                    return;
            }
            else if (DelayedCallManager* manager = GetDelayedCallManager())
                manager->CallDelayed(DelayedAwake, this, kAwakeDelay, nullptr, 0.0f, nullptr, kDelayedScriptMode);
        }
        else if (m_ScriptClassKind == kScriptKindScriptableObject)
        {
            // A scriptable object without an active game object cannot wake through
            // CallAwakeIfNeeded, so its OnEnable and then Awake are called directly. The flag is
            // set first so that this happens once, and WillDestroyComponent later relies on it.
            m_AwakeCalled = true;
            if (MonoMethod* onEnable = GetMethod(kScriptOnEnable))
            {
                CallMethodLoggingExceptions(onEnable);
                if (!IsAlive(instance))
                    return;
            }
            if (MonoMethod* awake = GetMethod(kScriptAwake))
            {
                CallMethodLoggingExceptions(awake);
                if (!IsAlive(instance))
                    return;
            }
        }
    }

    // The validate method is skipped for objects loaded from disk. A script of the MonoBehaviour
    // kind also needs a game object for it; a scriptable object does not.
    if ((mode & kDidLoadFromDisk) == 0)
    {
        MonoMethod* validate = GetMethod(kScriptValidate);
        if (validate != nullptr && (GetGameObjectPtr() != nullptr || m_ScriptClassKind != kScriptKindMonoBehaviour))
            CallMethodLoggingExceptions(validate);
    }
}

void MonoBehaviour::AddToManager()
{
    MonoObject* instance = GetInstance();
    if (instance == nullptr)
        return;
    const int order = GetExecutionOrder();

    // This is queued on each registration, even if Start ran long ago, because CallStartIfNeeded
    // returns at once the second time.
    if (GetMethod(kScriptCoroutineStart) != nullptr || GetMethod(kScriptCoroutineMain) != nullptr)
        if (DelayedCallManager* manager = GetDelayedCallManager())
            manager->CallDelayed(DelayedStart, this, kStartDelay, nullptr, 0.0f, nullptr, kDelayedScriptMode);

    // Only methods the script has cost a place in a list, and order sorts the component among the
    // others by its script's execution order.
    if (GetMethod(kScriptUpdate) != nullptr && GetBehaviourManager() != nullptr)
        GetBehaviourManager()->AddBehaviour(m_UpdateNode, order);
    if (GetMethod(kScriptFixedUpdate) != nullptr && GetFixedBehaviourManager() != nullptr)
        GetFixedBehaviourManager()->AddBehaviour(m_FixedUpdateNode, order);
    if (GetMethod(kScriptLateUpdate) != nullptr && GetLateBehaviourManager() != nullptr)
        GetLateBehaviourManager()->AddBehaviour(m_LateUpdateNode, order);
    if (GetMethod(kScriptRenderObject) != nullptr && s_Hooks.addToRenderObjectList != nullptr)
        s_Hooks.addToRenderObjectList(m_RenderObjectNode);

    if (GetMethod(kScriptOnEnable) != nullptr)
    {
        // Awake has to come before OnEnable, and its delayed call may still be waiting. Awake may
        // destroy the behaviour or disable it, and in both cases OnEnable and the registrations
        // below are skipped.
        CallAwakeIfNeeded();
        if (!IsAlive(instance) || !GetEnabled())
            return;
        InvokeCachedMethod(kScriptOnEnable);
        if (!IsAlive(instance))
            return;
    }

    // The image filter needs a camera on the same game object; without one the method is ignored.
    // The two attributes are read from the method here and handed over with the filter.
    if (MonoMethod* renderImage = GetMethod(kScriptRenderImage))
        if (Component* camera = FindCamera(*this))
            if (s_Hooks.addImageFilter != nullptr)
            {
                const CommonScriptingClasses* classes = CommonClasses();
                const bool opaque = classes != nullptr && MethodHasAttribute(renderImage, classes->imageEffectOpaque);
                const bool toLDR =
                    classes != nullptr && MethodHasAttribute(renderImage, classes->imageEffectTransformsToLDR);
                s_Hooks.addImageFilter(*camera, *this, RenderImageFilter, opaque, toLDR);
                if (!IsAlive(instance))
                    return;
            }

    // Follows OnEnable, so a script destroyed by its own OnEnable does not enter the GUI list.
    if (GetMethod(kScriptGUI) != nullptr && s_Hooks.addToGUIManager != nullptr)
        s_Hooks.addToGUIManager(m_GUINode);

    // A non-null unit goes with an existing m_AudioFilter. RemoveFromManager only bypasses the
    // filter, so enabling the script again lifts the bypass here.
    if (void* unit = SetupAudioCustomFilter())
    {
        (void)unit;
        m_AudioFilter->SetBypass(false);
    }
}

void MonoBehaviour::RemoveFromManager()
{
    // The nodes leave their lists before script code runs and before the instance check, so a
    // component without an instance is unlinked as well.
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    m_GUINode.RemoveFromList();
    m_RenderObjectNode.RemoveFromList();

    MonoObject* instance = GetInstance();
    if (instance == nullptr)
        return;

    if (GetMethod(kScriptRenderImage) != nullptr && s_Hooks.removeImageFilter != nullptr)
        if (Component* camera = FindCamera(*this))
        {
            // The same callback pointer as in AddToManager is passed along with the camera and
            // this behaviour. The attribute flags are plain false here.
            s_Hooks.removeImageFilter(*camera, *this, RenderImageFilter, false, false);
            if (!IsAlive(instance))
                return;
        }

    // A component whose Awake never ran gets no OnDisable. When both rows exist the script's
    // OnDisable goes first and the internal one second, unless the first destroyed the behaviour.
    if (IsAlive(instance) && m_AwakeCalled)
    {
        if (MonoMethod* onDisable = GetMethod(kScriptOnDisable))
        {
            CallMethodLoggingExceptions(onDisable);
            if (!IsAlive(instance))
                return;
        }
        if (MonoMethod* onDisableInternal = GetMethod(kScriptOnDisableInternal))
        {
            CallMethodLoggingExceptions(onDisableInternal);
            if (!IsAlive(instance))
                return;
        }
    }
    if (!IsAlive(instance))
        return;

    // Withdraws a Start that is still waiting, so a behaviour disabled before its first frame is
    // not started while disabled. AddToManager queues it again.
    if (GetMethod(kScriptCoroutineStart) != nullptr || GetMethod(kScriptCoroutineMain) != nullptr)
        if (DelayedCallManager* manager = GetDelayedCallManager())
            manager->CancelCallDelayed(this, DelayedStart, nullptr, nullptr);

    if (m_AudioFilter != nullptr)
        m_AudioFilter->SetBypass(true);
}

void MonoBehaviour::WillDestroyComponent()
{
    Behaviour::WillDestroyComponent();
    // OnDestroy may itself ask for the destruction of this object. The flag turns that second
    // entry into an error instead of running the callbacks again.
    if (m_Destroying)
    {
        ErrorStringObject("DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour",
                          GetInstanceID());
        return;
    }
    m_Destroying = true;
    MonoObject* instance = GetInstance();
    // OnDestroy is reserved for scripts whose Awake ran, so one that was never active goes without
    // a callback.
    if (instance == nullptr || !m_AwakeCalled)
        return;
    if (m_ScriptClassKind == kScriptKindScriptableObject)
    {
        // A scriptable object gets its OnDisable here, since AfterLoad called its OnEnable
        // directly. The rows may be null, which CallMethodLoggingExceptions accepts.
        CallMethodLoggingExceptions(GetMethod(kScriptOnDisable));
        if (!IsAlive(instance))
            return;
        CallMethodLoggingExceptions(GetMethod(kScriptOnDisableInternal));
    }
    if (IsAlive(instance))
        CallMethodLoggingExceptions(GetMethod(kScriptOnDestroy));
}

bool MonoBehaviour::DisableScriptDataObject()
{
    MonoObject* instance = GetInstance();
    // With no script or no instance there is nothing to call, and that counts as success. False
    // comes back only when OnDisable or the internal one destroyed the object.
    if (m_Script.GetInstanceID() == 0 || instance == nullptr)
        return true;
    if (m_ScriptClassKind == kScriptKindScriptableObject)
    {
        CallMethodLoggingExceptions(GetMethod(kScriptOnDisable));
        if (IsAlive(instance))
            CallMethodLoggingExceptions(GetMethod(kScriptOnDisableInternal));
    }
    return IsAlive(instance);
}

void MonoBehaviour::Deactivate(int operation)
{
    // When the scene is being unloaded the coroutines are left alone here; the destructor stops
    // them.
    if (operation != kWillUnloadSceneDeactivate)
        StopAllCoroutines();
    Behaviour::Deactivate(operation);
}

// Registration.

Object* MonoBehaviour::Produce(MemoryLabel label, ObjectCreationMode mode)
{
    return ProduceObject<MonoBehaviour>(label, mode);
}

void MonoBehaviour::RegisterClass()
{
    // The base class has to be known before a class that names it as parent, so it is registered
    // first if nobody has done so.
    if (!IsClassRegistered(Behaviour::kClassID))
        Behaviour::RegisterClass();
    Object::RegisterClass(kClassID, Behaviour::kClassID, "MonoBehaviour", sizeof(MonoBehaviour),
                          &MonoBehaviour::Produce, false);
}

void MonoBehaviour::InitializeClass()
{
    RegisterAllMessagesCallback(kClassID, HandleMessageThunk, CanHandleMessageThunk);
    RegisterFieldRename("GUISkin", "customStyles", "m_CustomStyles");

    // Reads the current hooks, changes three and writes them back, so hooks set by others survive.
    // The utility hooks below are replaced as a whole, which clears entries not named here.
    MonoManagerHooks managerHooks = GetMonoManagerHooks();
    managerHooks.releaseMonoInstance = ReleaseInstanceHook;
    managerHooks.getScriptClassName = ScriptClassNameHook;
    managerHooks.getScriptClass = ScriptClassHook;
    SetMonoManagerHooks(managerHooks);

    ScriptingUtilityHooks utilityHooks = {};
    utilityHooks.isGameObjectActive = GameObjectActiveHook;
    utilityHooks.isComponentActive = ComponentActiveHook;
    utilityHooks.stringToTag = StringToTag;
    utilityHooks.getScriptKind = ScriptKindHook;
    utilityHooks.getBehaviourScript = BehaviourScriptHook;
    SetScriptingUtilityHooks(utilityHooks);

    SetScriptComponentBackend(&s_ComponentBackend);
}

void MonoBehaviour::CleanupClass()
{
    // The backend is cleared only while it is still this one, so a replacement installed since
    // then stays in place.
    if (GetScriptComponentBackend() == &s_ComponentBackend)
        SetScriptComponentBackend(nullptr);
    SetScriptingUtilityHooks(ScriptingUtilityHooks());
    // Clears just the three entries InitializeClass set and leaves the manager's other hooks as
    // they are.
    MonoManagerHooks managerHooks = GetMonoManagerHooks();
    managerHooks.releaseMonoInstance = nullptr;
    managerHooks.getScriptClassName = nullptr;
    managerHooks.getScriptClass = nullptr;
    SetMonoManagerHooks(managerHooks);
}
