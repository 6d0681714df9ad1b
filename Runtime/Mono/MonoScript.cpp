/*
 * Ties a script asset, known by assembly, namespace and class name, to its managed class and works
 * out which engine callbacks that class implements. Loading reads the names, AfterLoad resolves
 * them through MonoManager, and SetScriptClass classifies the result and gathers its instance
 * methods by name. BuildMethodCache then checks the signatures and fills two parallel tables,
 * methods and compiled entries, with the fixed rows first and one row per engine message after
 * them. Methods with a wrong signature are dropped, in nearly every case with a logged script
 * error. The free functions at the end create scripts from a class and search class hierarchies
 * directly.
 */
#include "Runtime/Mono/MonoScript.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Utilities/Log.h"

#include <cstring>

// Indexed by row number, so the order must match the kScript... row constants. Start and Main
// appear twice on purpose: one pair of rows is for ordinary methods, the other for the coroutine
// form, and CheckFixedRow decides which rows a method may fill.
const char* const ScriptMethodNames[kScriptFixedRowCount] = {
    "Update",       "LateUpdate",    "FixedUpdate",       "Awake",
    "Start",        "Main",          "OnRenderObject",    "OnEnable",
    "OnDisable",    "OnDisableINTERNAL", "Start",         "Main",
    "OnRenderImage", "OnDrawGizmos", "OnGUI",             "OnValidate",
    "OnSerializeNetworkView", "OnNetworkInstantiate", "OnDestroy", "OnAudioFilterRead",
};

namespace
{
// Flags of the runtime's metadata tables.
const uint32_t kMethodAttributeStatic = 0x0010;
const uint32_t kTypeAttributeAbstract = 0x0080;

RPCNameRegistrar s_RPCNameRegistrar = nullptr;

// The result points into the manager, so fetch it again for each use instead of storing it.
// Callers must handle null, and also null members for classes that were not resolved.
const CommonScriptingClasses* CommonClasses()
{
    MonoManager* manager = GetMonoManagerIfExists();
    return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
}

// Passed to LogMessage as its last argument; 0 when there is no manager.
int ManagerInstanceID()
{
    MonoManager* manager = GetMonoManagerIfExists();
    return manager != nullptr ? manager->GetInstanceID() : 0;
}

int ParameterCount(MonoMethod* method)
{
    return int(mono_signature_get_param_count(mono_method_signature(method)));
}

// The declared types of the method's parameters, in order.
std::vector<MonoType*> ParameterTypes(MonoMethod* method)
{
    std::vector<MonoType*> types;
    // The runtime's iteration protocol: the iterator starts as null and the call returns null
    // after the last parameter.
    void* iterator = nullptr;
    MonoMethodSignature* signature = mono_method_signature(method);
    while (MonoType* type = mono_signature_get_params(signature, &iterator))
        types.push_back(type);
    return types;
}

// Only the exact type IEnumerator counts. A method declared to return IEnumerator<T> or a class
// implementing it is treated as an ordinary method, as is every method while the IEnumerator class
// is unresolved.
bool ReturnsEnumerator(MonoMethod* method)
{
    const CommonScriptingClasses* classes = CommonClasses();
    if (classes == nullptr || classes->iEnumerator == nullptr)
        return false;
    MonoType* returned = mono_signature_get_return_type(mono_method_signature(method));
    return returned != nullptr && mono_class_from_mono_type(returned) == classes->iEnumerator;
}

bool IsSystemObject(MonoClass* klass)
{
    return klass != nullptr && klass == mono_get_object_class();
}

// expected is the parameter's class or derives from it (interfaces count).
bool ParameterAccepts(MonoClass* parameter, MonoClass* expected)
{
    // A parameter declared as object takes anything, even when the expected class is null. This
    // test therefore has to come before the null check, which rejects every other parameter type
    // in that case.
    if (IsSystemObject(parameter))
        return true;
    if (parameter == nullptr || expected == nullptr)
        return false;
    return parameter == expected || mono_class_is_subclass_of(expected, parameter, 1);
}

bool IsStatic(MonoMethod* method)
{
    uint32_t implementationFlags = 0;
    return (mono_method_get_flags(method, &implementationFlags) & kMethodAttributeStatic) != 0;
}
} // namespace

// Must be set before scripts resolve their classes: names are reported only while SetScriptClass
// runs, so classes set earlier are not reported afterwards. Null turns the reporting off.
void SetRPCNameRegistrar(RPCNameRegistrar registrar)
{
    s_RPCNameRegistrar = registrar;
}

// The class stays unresolved until AfterLoad or RebuildScriptClass runs; construction never looks
// at the managed side.
MonoScript::MonoScript(MemoryLabel label, ObjectCreationMode mode)
    : TextAsset(label, mode), m_ExecutionOrder(0), m_PropertiesHash(0), m_IsEditorScript(false),
      m_ScriptClass(nullptr), m_ScriptClassKind(kScriptKindUnresolved)
{
}

MonoScript::~MonoScript()
{
    // Script components lose their instance before the tables they view go.
    DelayedCallManager* delayed = GetDelayedCallManager();
    for (MonoBehaviour* behaviour : MonoBehaviour::FindUsersOfScript(GetInstanceID()))
    {
        // Components without an instance have nothing to release. For the others the delayed calls
        // are cancelled first, while the instance they were scheduled for still exists.
        if (behaviour->GetInstance() == nullptr)
            continue;
        if (delayed != nullptr)
            delayed->CancelAllCallDelayed(behaviour);
        behaviour->ReleaseMonoInstance();
    }
}

// The order of the fields is the serialized layout, so adding or moving one changes the format.
// Remapping stops after the named part because the fields below are numbers, strings and a flag,
// with no object references to rewrite.
template <class TransferFunction>
void MonoScript::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(4);
    // The text asset's own fields are not part of a script.
    TransferNamedPart(transfer);
    if (transfer.IsRemapping())
        return;
    transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", 16);
    transfer.Transfer(m_PropertiesHash, "m_PropertiesHash", 16);
    transfer.Transfer(m_ClassName, "m_ClassName", 16);
    transfer.Transfer(m_Namespace, "m_Namespace", 16);
    transfer.Transfer(m_AssemblyName, "m_AssemblyName", 16);
    transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", 1);
    // The flag before this is a single byte; aligning restores the boundary for whatever data
    // follows.
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(MonoScript)

void MonoScript::AfterLoad(int mode)
{
    TextAsset::AfterLoad(mode);
    if ((mode & 2) == 0)
        RebuildScriptClass();
}

void MonoScript::Init(const std::string& className, const std::string& nameSpace, const std::string& assemblyName,
                      bool isEditorScript)
{
    m_ClassName = className;
    m_Namespace = nameSpace;
    m_AssemblyName = assemblyName;
    m_IsEditorScript = isEditorScript;
}

// The stored names are the lasting identity, the class pointer only a result of them. Without a
// manager or a match, null goes to SetScriptClass, which also drops the old tables, so no method
// pointers from an earlier lookup remain in them.
void MonoScript::RebuildScriptClass()
{
    MonoManager* manager = GetMonoManagerIfExists();
    MonoClass* klass = manager != nullptr ? manager->FindScriptClass(m_AssemblyName.c_str(), m_Namespace.c_str(),
                                                                     m_ClassName.c_str())
                                          : nullptr;
    SetScriptClass(klass);
}

// Returns true only for a concrete class derived from MonoBehaviour or ScriptableObject. For
// abstract and other classes it returns false although m_ScriptClass is set, and both cache tables
// stay empty instead of holding null rows, so check their size before indexing.
bool MonoScript::SetScriptClass(MonoClass* klass)
{
    m_MethodCache.clear();
    m_CompiledEntries.clear();
    m_ScriptClass = nullptr;
    if (klass == nullptr)
    {
        m_ScriptClassKind = kScriptKindNotFound;
        return false;
    }
    m_ScriptClass = klass;
    const CommonScriptingClasses* classes = CommonClasses();
    MonoClass* monoBehaviour = classes != nullptr ? classes->monoBehaviour : nullptr;
    MonoClass* scriptableObject = classes != nullptr ? classes->scriptableObject : nullptr;
    // In metadata, interfaces and static classes carry the abstract bit too, so they also end
    // here. The test precedes the base class checks, so an abstract MonoBehaviour subclass is
    // reported as abstract.
    if ((mono_class_get_flags(klass) & kTypeAttributeAbstract) != 0)
    {
        m_ScriptClassKind = kScriptKindAbstract;
        return false;
    }
    // If the common classes are not available, both base pointers are null and a concrete class
    // ends up as kScriptKindOther.
    if (monoBehaviour != nullptr && mono_class_is_subclass_of(klass, monoBehaviour, 0))
        m_ScriptClassKind = kScriptKindMonoBehaviour;
    else if (scriptableObject != nullptr && mono_class_is_subclass_of(klass, scriptableObject, 0))
        m_ScriptClassKind = kScriptKindScriptableObject;
    else
    {
        m_ScriptClassKind = kScriptKindOther;
        return false;
    }

    // A derived class's method hides a base's of the same name, and the
    // first of several overloads wins.
    m_Methods.clear();
    // Walks from the derived class towards the root, and emplace keeps an existing key, which
    // gives the hiding described above. For a MonoBehaviour script the walk stops before
    // MonoBehaviour itself. A ScriptableObject script never meets that class, so its map also
    // includes the methods of ScriptableObject and everything above it.
    for (MonoClass* current = klass; current != nullptr && current != monoBehaviour;
         current = mono_class_get_parent(current))
    {
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(current, &iterator))
        {
            if (IsStatic(method))
                continue;
            m_Methods.emplace(mono_method_get_name(method), method);
        }
    }

    // Runs over the finished map, so a base method hidden by a derived one of the same name is not
    // considered. The text passed belongs to the map's key and is gone once the map is cleared by
    // a later SetScriptClass.
    if (s_RPCNameRegistrar != nullptr && classes != nullptr && classes->rpc != nullptr)
        for (const auto& entry : m_Methods)
            if (MethodHasAttribute(entry.second, classes->rpc))
                s_RPCNameRegistrar(entry.first.c_str());

    BuildMethodCache();
    return true;
}

void MonoScript::ReportScriptError(const std::string& message) const
{
    LogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeError, GetInstanceID(), ManagerInstanceID());
}

// Checks the count, then each parameter against the expected class at the same position, and logs
// the first failure. The script only supplies the object the log entry refers to; with null the
// context ID is 0.
bool CheckMethodParameters(MonoMethod* method, MonoClass* const* expected, int count, const MonoScript* script)
{
    const int contextID = script != nullptr ? script->GetInstanceID() : 0;
    const char* name = mono_method_get_name(method);
    char text[2048];
    if (ParameterCount(method) != count)
    {
        snprintf(text, sizeof(text),
                 "Script error: %s.\nThe function must have exactly %i parameters.\nThe function will be ignored.",
                 name, count);
        LogMessage(text, 0, __FILE__, __LINE__, kLogModeError, contextID, ManagerInstanceID());
        return false;
    }
    // The count was checked above, so types has exactly count entries and the indexing below stays
    // in range.
    const std::vector<MonoType*> types = ParameterTypes(method);
    for (int i = 0; i < count; ++i)
    {
        if (ParameterAccepts(mono_class_from_mono_type(types[size_t(i)]), expected[i]))
            continue;
        // The message lists all expected types, not just the failing one, for example
        // "RenderTexture and RenderTexture" for OnRenderImage.
        std::string message = std::string("Script error: ") + name + ".\nThe function parameters have to be of type: ";
        for (int j = 0; j < count; ++j)
        {
            if (j != 0)
                message += " and ";
            message += expected[j] != nullptr ? mono_class_get_name(expected[j]) : "";
        }
        message += ".\nThe function will be ignored.";
        LogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeError, contextID, ManagerInstanceID());
        return false;
    }
    return true;
}

bool MonoScript::CheckParameters(MonoMethod* method, MonoClass* const* expected, int count) const
{
    return CheckMethodParameters(method, expected, count, this);
}

// Returns the method if it may fill the row, otherwise null. Rows with parameters have their own
// case; the remaining rows need an empty parameter list and, apart from the coroutine rows, a
// return type other than IEnumerator.
MonoMethod* MonoScript::CheckFixedRow(int row, MonoMethod* method) const
{
    const CommonScriptingClasses* classes = CommonClasses();
    MonoClass* none = nullptr;
    switch (row)
    {
    case kScriptRenderImage:
    {
        MonoClass* expected[] = {classes != nullptr ? classes->renderTexture : none,
                                 classes != nullptr ? classes->renderTexture : none};
        return CheckParameters(method, expected, 2) ? method : nullptr;
    }
    case kScriptSerializeNetworkView:
    {
        MonoClass* expected[] = {classes != nullptr ? classes->bitStream : none,
                                 classes != nullptr ? classes->networkMessageInfo : none};
        // The NetworkMessageInfo parameter is optional. A method with one parameter is checked
        // against BitStream alone; any other count is checked against two, so a method with none
        // or three is reported as needing exactly 2.
        return CheckParameters(method, expected, ParameterCount(method) == 1 ? 1 : 2) ? method : nullptr;
    }
    case kScriptNetworkInstantiate:
    {
        MonoClass* expected[] = {classes != nullptr ? classes->networkMessageInfo : none};
        return CheckParameters(method, expected, 1) ? method : nullptr;
    }
    case kScriptAudioFilterRead:
    {
        MonoClass* expected[] = {classes != nullptr ? classes->floatArray : none,
                                 classes != nullptr ? classes->systemInt32 : none};
        return CheckParameters(method, expected, 2) ? method : nullptr;
    }
    default:
        break;
    }
    const char* name = ScriptMethodNames[row];
    if (ParameterCount(method) != 0)
    {
        ReportScriptError(std::string("Script error: ") + name + "() can not take parameters.");
        return nullptr;
    }
    // A Start returning void passes for both of its rows, while one returning IEnumerator is
    // refused silently for the plain row and kept for the coroutine row. For a callback such as
    // Update, returning IEnumerator is an error.
    if (ReturnsEnumerator(method))
    {
        if (row == kScriptStart || row == kScriptMain)
            return nullptr; // such a Start runs through the coroutine rows
        if (row == kScriptCoroutineStart || row == kScriptCoroutineMain)
            return method;
        ReportScriptError(std::string("Script error: ") + name + "() can not be a coroutine.");
        return nullptr;
    }
    return method;
}

// A script may always leave out the parameter of a message. If it declares one, the type is tried
// as the message's named script type first, then as object, Collision or an engine class, and
// finally as a bool, int or float.
MonoMethod* MonoScript::CheckMessageRow(int messageIndex, MonoMethod* method) const
{
    const MessageRecord& message = GetEngineMessageHandler().GetMessage(messageIndex);
    const std::string prefix = "Script error: " + message.name + "\n";
    const std::string suffix = "The message will be ignored.";
    const int parameters = ParameterCount(method);
    if (parameters >= 2)
    {
        ReportScriptError(prefix + "The message must have 0 or 1 parameters.\n" + suffix);
        return nullptr;
    }
    if (parameters == 0)
        return method;
    const int kind = message.parameterClassID;
    if (kind == kMessageParameterNone)
    {
        ReportScriptError(prefix + "The message may not have any parameters.\n" + suffix);
        return nullptr;
    }

    // Exactly one parameter is left at this point, so element 0 exists.
    MonoType* type = ParameterTypes(method)[0];
    MonoClass* parameter = mono_class_from_mono_type(type);
    std::string expectedName = message.scriptParameterType != nullptr ? message.scriptParameterType : "";
    MonoManager* manager = GetMonoManagerIfExists();
    // The optional look-up is used so that a missing engine class is not reported here; the later
    // checks still get their chance.
    if (message.scriptParameterType != nullptr && manager != nullptr &&
        parameter == manager->GetEngineClass(message.scriptParameterType, true))
        return method;
    if (kind != -1)
    {
        if (IsSystemObject(parameter))
            return method;
        if (kind == kMessageParameterCollision)
        {
            const CommonScriptingClasses* classes = CommonClasses();
            if (classes != nullptr && classes->collision != nullptr && parameter == classes->collision)
                return method;
            expectedName = "Collision";
        }
        else
        {
            // Kinds below kMessageParameterInt are engine ClassIDs. The sent class must derive
            // from the declared one: a message that carries a derived class can be received as its
            // base, but a parameter narrower than what is sent is refused.
            if (kind < kMessageParameterInt)
            {
                const int parameterClassID = ScriptingClassToClassID(parameter);
                if (parameterClassID != -1 && Object::IsDerivedFrom(kind, parameterClassID))
                    return method;
                expectedName = Object::ClassNameOf(kind);
            }
            else
                expectedName = "";
            if (kind == kMessageParameterManagedObject)
                return method;
        }
    }
    // Primitive types must match exactly, with no conversion: a float message refuses a double
    // parameter, and an int message refuses a long or an enum.
    const int typeCode = mono_type_get_type(type);
    if ((typeCode == MONO_TYPE_BOOLEAN && kind == kMessageParameterBool) ||
        (typeCode == MONO_TYPE_I4 && kind == kMessageParameterInt) ||
        (typeCode == MONO_TYPE_R4 && kind == kMessageParameterFloat))
        return method;
    ReportScriptError(prefix + "This message parameter has to be of type: " + expectedName + "\n" + suffix);
    return nullptr;
}

// Message n is stored at kScriptFixedRowCount + n; with 20 fixed rows, message 3 is in row 23. The
// size follows the message count at this moment, so a message registered later has no row until
// the class is set again. A null row means the script does not handle that callback.
void MonoScript::BuildMethodCache()
{
    const MessageHandler& handler = GetEngineMessageHandler();
    const size_t rows = size_t(kScriptFixedRowCount + handler.GetMessageCount());
    m_MethodCache.assign(rows, nullptr);
    m_CompiledEntries.assign(rows, nullptr);
    // The compiled entries are fetched for the domain current during the build, and belong to the
    // same row as their method.
    MonoDomain* domain = mono_domain_get();

    for (int row = 0; row < kScriptFixedRowCount; ++row)
    {
        MonoMethod* found = FindMethodInMap(ScriptMethodNames[row]);
        if (found == nullptr)
            continue;
        if (MonoMethod* kept = CheckFixedRow(row, found))
        {
            m_MethodCache[size_t(row)] = kept;
            m_CompiledEntries[size_t(row)] = GetCompiledEntry(domain, kept);
        }
    }
    for (int n = 0; n < handler.GetMessageCount(); ++n)
    {
        const MessageRecord& message = handler.GetMessage(n);
        // Messages not meant for scripts still occupy their row, left null, which keeps the row
        // number computable from the message index alone.
        if ((message.options & kSendToScripts) == 0)
            continue;
        MonoMethod* found = FindMethodInMap(message.name.c_str());
        if (found == nullptr)
            continue;
        if (MonoMethod* kept = CheckMessageRow(n, found))
        {
            m_MethodCache[size_t(kScriptFixedRowCount + n)] = kept;
            m_CompiledEntries[size_t(kScriptFixedRowCount + n)] = GetCompiledEntry(domain, kept);
        }
    }
}

MonoMethod* MonoScript::FindMethodInMap(const char* name) const
{
    // After a failed class look-up the map can still hold the previous class's methods; the null
    // class keeps them from being found.
    if (m_ScriptClass == nullptr || name == nullptr)
        return nullptr;
    auto found = m_Methods.find(name);
    return found != m_Methods.end() ? found->second : nullptr;
}

Object* MonoScript::Produce(MemoryLabel label, ObjectCreationMode mode)
{
    return ProduceObject<MonoScript>(label, mode);
}

void MonoScript::RegisterClass()
{
    // The base class has to be known before a derived class names it as parent; the test avoids
    // registering it twice.
    if (!IsClassRegistered(TextAsset::kClassID))
        TextAsset::RegisterClass();
    Object::RegisterClass(kClassID, TextAsset::kClassID, "MonoScript", sizeof(MonoScript), &MonoScript::Produce,
                          false);
}

// Builds a script asset at run time for a class that has none. The class is not stored directly:
// AfterLoad finds it again from the names, so Init must come before it. The script is returned
// even if that look-up fails, so callers should check its kind.
MonoScript* CreateScriptForClass(MonoClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    MonoScript* script =
        static_cast<MonoScript*>(Object::Produce(MonoScript::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (script == nullptr)
        return nullptr;
    script->Reset();
    std::string assemblyName;
    if (MonoImage* image = mono_class_get_image(klass))
        if (MonoAssembly* assembly = mono_image_get_assembly(image))
            if (char* text = mono_stringify_assembly_name(mono_assembly_get_name(assembly)))
            {
                // The runtime allocates this text, so it is copied and then released with
                // mono_free.
                assemblyName = text;
                mono_free(text);
            }
    script->Init(mono_class_get_name(klass), mono_class_get_namespace(klass), assemblyName, false);
    if (MonoManager* manager = GetMonoManagerIfExists())
        manager->AddScript(script);
    script->AfterLoad(kInstantiateOrCreateFromCode);
    return script;
}

// Searches the class itself first and then its bases, so the most derived match wins. Parameters
// are not compared, so among overloads in one class the first one listed is returned. A null class
// gives null.
MonoMethod* FindMethodByName(MonoClass* klass, const char* name, bool isStatic)
{
    for (MonoClass* current = klass; current != nullptr; current = mono_class_get_parent(current))
    {
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(current, &iterator))
            if (std::strcmp(mono_method_get_name(method), name) == 0 && IsStatic(method) == isStatic)
                return method;
    }
    return nullptr;
}

// Unlike FindMethodByName, this skips overloads that take parameters and goes on, so a base's
// parameterless method can be returned when the derived class only has one with arguments.
MonoMethod* FindParameterlessMethod(MonoClass* klass, const char* name)
{
    for (MonoClass* current = klass; current != nullptr; current = mono_class_get_parent(current))
    {
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(current, &iterator))
            if (!IsStatic(method) && ParameterCount(method) == 0 && std::strcmp(mono_method_get_name(method), name) == 0)
                return method;
    }
    return nullptr;
}

// Finds explicit interface implementations, whose metadata names carry the interface in front.
// With the suffix "Dispose" (7 characters), "System.IDisposable.Dispose" (26) is compared from
// offset 19 and matches. A plain "Dispose" matches too, as does any longer name with that ending,
// so include the leading dot or interface name when that matters.
MonoMethod* FindMethodByNameSuffix(MonoClass* klass, const char* suffix)
{
    const size_t suffixLength = std::strlen(suffix);
    for (MonoClass* current = klass; current != nullptr; current = mono_class_get_parent(current))
    {
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(current, &iterator))
        {
            if (IsStatic(method))
                continue;
            const char* name = mono_method_get_name(method);
            const size_t length = std::strlen(name);
            // The length test comes first because a shorter name would make the offset point
            // before the start of the string.
            if (length >= suffixLength && std::strcmp(name + length - suffixLength, suffix) == 0)
                return method;
        }
    }
    return nullptr;
}
