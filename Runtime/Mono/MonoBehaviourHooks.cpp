/*
 * Carries GUI events, camera images and audio samples into script callbacks and brings the results
 * back. The GUI path goes from CallOnGUI to CallGUIMethod, which brackets the script method with
 * the managed begin and end calls and works on a managed copy of the event. The GUI and image
 * paths run a pending Start first and then test the managed instance, since Start may have
 * destroyed the component. Events are copied as raw bytes placed just behind the managed object
 * header, so the native and managed field layouts must agree.
 */
#include "Runtime/Mono/MonoBehaviourHooks.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScriptingBackend.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptingObjectBinding.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Utilities/Log.h"

#include <cstring>

namespace
{
// Refers to the pointer-sized slot directly behind the object header, so the managed IDList must
// keep its native pointer as its first field.
void*& IDListNativePointer(MonoObject* idList)
{
    return *reinterpret_cast<void**>(reinterpret_cast<char*>(idList) + sizeof(MonoObject));
}

// A bytewise copy: a pointer within the copied range is shared with the native event, not
// duplicated.
void CopyEventIn(MonoObject* managedEvent, const InputEvent& event)
{
    std::memcpy(reinterpret_cast<char*>(managedEvent) + sizeof(MonoObject), static_cast<const void*>(&event),
                kInputEventManagedBytes);
}

// The command name is not taken back: the managed copy may come from another
// event, or from a script that built it, and the native event owns its name.
void CopyEventOut(MonoObject* managedEvent, InputEvent& event)
{
    std::memcpy(static_cast<void*>(&event), reinterpret_cast<char*>(managedEvent) + sizeof(MonoObject),
                kInputEventValueBytes);
}

// Reads the managed wrapper alone, so it can be asked after the native component has been deleted.
bool IsAlive(MonoObject* instance)
{
    return instance != nullptr && WrapperNativePointer(instance) != nullptr;
}
} // namespace

InputEvent::InputEvent()
    : type(11), mousePositionX(0.0f), mousePositionY(0.0f), deltaX(0.0f), deltaY(0.0f), button(0), modifiers(0),
      pressure(0.0f), clickCount(0), character(0), keyCode(0), commandName(nullptr)
{
}

// commandName starts as null because SetCommandName frees the previous value; an uninitialised
// pointer would reach delete[].
InputEvent::InputEvent(const InputEvent& other)
    : type(other.type), mousePositionX(other.mousePositionX), mousePositionY(other.mousePositionY),
      deltaX(other.deltaX), deltaY(other.deltaY), button(other.button), modifiers(other.modifiers),
      pressure(other.pressure), clickCount(other.clickCount), character(other.character), keyCode(other.keyCode),
      commandName(nullptr)
{
    SetCommandName(other.commandName);
}

InputEvent& InputEvent::operator=(const InputEvent& other)
{
    // Self-assignment would come out right even without this, as SetCommandName copies before it
    // frees; the early return saves the work.
    if (this == &other)
        return *this;
    type = other.type;
    button = other.button;
    modifiers = other.modifiers;
    clickCount = other.clickCount;
    mousePositionX = other.mousePositionX;
    mousePositionY = other.mousePositionY;
    deltaX = other.deltaX;
    deltaY = other.deltaY;
    character = other.character;
    keyCode = other.keyCode;
    pressure = other.pressure;
    SetCommandName(other.commandName);
    return *this;
}

InputEvent::~InputEvent()
{
    delete[] commandName;
}

// The event owns its name. The new copy is made before the old one is freed, so name may point
// into the current commandName; null clears it.
void InputEvent::SetCommandName(const char* name)
{
    char* copy = nullptr;
    if (name != nullptr)
    {
        // The extra byte holds the terminator: "Copy" has length 4 and takes 5 bytes.
        const size_t length = std::strlen(name);
        copy = new char[length + 1];
        std::memcpy(copy, name, length + 1);
    }
    delete[] commandName;
    commandName = copy;
}

// Gives null when there is no MonoManager or the object could not be created.
MonoObject* CreateManagedEvent(const InputEvent& event)
{
    MonoManager* manager = GetMonoManagerIfExists();
    MonoObject* managedEvent =
        manager != nullptr ? manager->NewManagedObject(manager->GetCommonClasses().event) : nullptr;
    if (managedEvent != nullptr)
        CopyEventIn(managedEvent, event);
    return managedEvent;
}

void CopyManagedEventOut(MonoObject* managedEvent, InputEvent& event)
{
    if (managedEvent != nullptr)
        CopyEventOut(managedEvent, event);
}

// Reuses the managed list while the weak handle still finds it with its native pointer set, and
// otherwise builds a new one. As the handle is weak, the caller's own reference is what keeps the
// list from being collected. Null means that no list could be created.
MonoObject* MonoBehaviour::GetGUIIDList()
{
    if (m_GUIState == nullptr)
        m_GUIState = new MonoBehaviourGUIState();
    const bool hadHandle = m_GUIState->idListHandle != 0;
    if (hadHandle)
    {
        MonoObject* existing = mono_gchandle_get_target(m_GUIState->idListHandle);
        if (existing != nullptr && IDListNativePointer(existing) != nullptr)
            return existing;
        // Zeroed at once because creation below may fail and return; the next call must not look
        // up a freed handle.
        mono_gchandle_free(m_GUIState->idListHandle);
        m_GUIState->idListHandle = 0;
        if (dynamic_instanceID_cast<MonoBehaviour>(GetInstanceID()) != this)
            ErrorString("dynamic_instanceID_cast<MonoBehaviour*> (GetInstanceID()) != this");
        char text[1024];
        snprintf(text, sizeof(text), "GUI ID List is invalid. Recreating GUI ID List: %s class: %s", GetName(),
                 GetScriptClassName().c_str());
        ErrorString(text);
    }
    MonoManager* manager = GetMonoManagerIfExists();
    MonoClass* klass = manager != nullptr ? manager->GetCommonClasses().idList : nullptr;
    MonoObject* idList = manager != nullptr ? manager->NewManagedObject(klass) : nullptr;
    if (idList == nullptr)
        return nullptr;
    // The constructor runs before the pointer is stored, so that its field initialisation cannot
    // overwrite it.
    RuntimeObjectInit(idList);
    // The IDList is the first member of the GUI state, so this address serves for both; that
    // member must stay first.
    IDListNativePointer(idList) = m_GUIState;
    // The 1 asks the handle to track resurrection: it can still give the list after the list has
    // become due for finalisation.
    m_GUIState->idListHandle = mono_gchandle_new_weakref(idList, 1);
    return idList;
}

bool MonoBehaviour::CallOnGUI(InputEvent& event, int layoutFlag, int endFlag1, int endFlag2, int skinMode)
{
    MonoObject* instance = GetInstance();
    if (instance == nullptr || GetMethod(kScriptGUI) == nullptr)
        return false;
    // Start may destroy this component, so the next test uses the local instance, and no member is
    // touched until it has passed.
    CallStartIfNeeded();
    if (!IsAlive(instance))
        return false;
    return CallGUIMethod(this, GetMethod(kScriptGUI), event, skinMode, nullptr, layoutFlag, endFlag1, endFlag2);
}

// A null behaviour stands for the engine's own GUI: the method is then invoked without an
// instance, under kEngineGUIInstanceID and with the manager's ID list. The result is true when the
// event ends up used.
bool CallGUIMethod(MonoBehaviour* behaviour, MonoMethod* method, InputEvent& event, int skinMode, void** arguments,
                   int layoutFlag, int endFlag1, int endFlag2)
{
    if (method == nullptr)
        return false;
    // The runtime reads one array element per parameter, so a method with parameters must not be
    // invoked with a null array.
    if (arguments == nullptr && mono_signature_get_param_count(mono_method_signature(method)) != 0)
    {
        ErrorStringObject("Trying to call input method with no parameters but method requires parameters",
                          behaviour != nullptr ? behaviour->GetInstanceID() : 0);
        return false;
    }
    MonoManager* manager = GetMonoManagerIfExists();
    if (manager == nullptr)
        return false;
    const CommonScriptingClasses& classes = manager->GetCommonClasses();

    MonoObject* instance = nullptr;
    MonoObject* idList = nullptr;
    int instanceID = kEngineGUIInstanceID;
    if (behaviour != nullptr)
    {
        instance = behaviour->GetInstance();
        if (instance == nullptr)
            return false;
        idList = behaviour->GetGUIIDList();
        instanceID = behaviour->GetInstanceID();
    }
    else if (manager->GetGUIStateIDListHandle() != 0)
        idList = mono_gchandle_get_target(manager->GetGUIStateIDListHandle());

    MonoObject* managedEvent = manager->NewManagedObject(classes.event);
    if (managedEvent == nullptr)
        return false;
    CopyEventIn(managedEvent, event);
    {
        // Follows the runtime's invoke convention: objects are passed as they are, value types by
        // address. The order must match the managed method's parameters.
        void* begin[] = {managedEvent, &skinMode, &instanceID, &layoutFlag, idList};
        CallStaticManagedMethod(classes.setBeginGUIArguments, begin);
        CallStaticManagedMethod(classes.beginGUI, nullptr);
    }

    MonoObject* exception = nullptr;
    // The script may destroy the behaviour here, so the code below uses only locals and the
    // managed instance.
    mono_runtime_invoke(method, instance, arguments, &exception);
    if (exception == nullptr)
    {
        // A managed bool is one byte, so the int flags are normalised first: 256 becomes 1, while
        // its low byte alone would read as 0.
        MonoBoolean doLayout = endFlag1 != 0, doWindows = endFlag2 != 0;
        void* end[] = {&doLayout, &doWindows, idList};
        CallStaticManagedMethod(classes.endGUI, end);
        // The script changed the managed copy, so the type is compared only after copying back.
        CopyEventOut(managedEvent, event);
        return event.type == kInputEventUsed;
    }

    // When the managed side answers true, the exception counts as handled: it is not logged and
    // the event's changes are kept. Otherwise it is logged and the native event stays as it was.
    void* fromException[] = {exception};
    MonoObject* handled = CallStaticEngineMethodByName("GUIUtility", "EndGUIFromException", fromException);
    if (IsTrueBoolean(handled))
    {
        CopyEventOut(managedEvent, event);
        return event.type == kInputEventUsed;
    }
    LogManagedException(exception, instance != nullptr ? WrapperInstanceID(instance) : instanceID);
    return false;
}

// Has the ImageFilterFunction form, so the component arrives as a plain Object. If it is gone, is
// no script component or has no method, the call returns without writing to the destination.
void RenderImageFilter(Object* object, Object* source, Object* destination)
{
    MonoBehaviour* behaviour = dynamic_pptr_cast<MonoBehaviour>(object);
    MonoObject* instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
    if (instance == nullptr)
        return;
    behaviour->CallStartIfNeeded();
    if (!IsAlive(instance))
        return;
    MonoMethod* method = behaviour->GetMethod(kScriptRenderImage);
    if (method == nullptr)
        return;
    // The wrappers are fetched after Start has run, and in the method's parameter order: source,
    // then destination.
    void* arguments[] = {GetManagedWrapper(source), GetManagedWrapper(destination)};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, instance, arguments, &exception);
    if (exception != nullptr)
        LogManagedException(exception, WrapperInstanceID(instance));
}

// Creates the filter once. The method, an active game object and the hook are needed only for that
// first creation; an existing filter is returned even while the object is inactive. After a
// failure the field is still null, so a later call tries again.
void* MonoBehaviour::SetupAudioCustomFilter()
{
    if (m_AudioFilter != nullptr)
        return m_AudioFilter->GetOrCreateUnit();
    if (GetMethod(kScriptAudioFilterRead) == nullptr || !IsGameObjectActive())
        return nullptr;
    const ScriptComponentHooks& hooks = GetScriptComponentHooks();
    if (hooks.createAudioCustomFilter == nullptr)
        return nullptr;
    m_AudioFilter = hooks.createAudioCustomFilter(*this);
    return m_AudioFilter != nullptr ? m_AudioFilter->GetOrCreateUnit() : nullptr;
}

// Unlike the setup call this creates nothing, so it gives null until a filter exists.
void* MonoBehaviour::GetAudioCustomFilterDSP() const
{
    return m_AudioFilter != nullptr ? m_AudioFilter->GetUnit() : nullptr;
}

bool MonoBehaviour::CallAudioFilterRead(float* data, int sampleCount, int channels)
{
    MonoObject* instance = GetInstance();
    MonoMethod* method = instance != nullptr ? GetMethod(kScriptAudioFilterRead) : nullptr;
    if (method == nullptr || data == nullptr || sampleCount < 0)
        return false;
    MonoDomain* domain = GetMonoRootDomain();
    // The mixer's thread calls in only while attached; when the attachment
    // table is full the buffer passes through untouched.
    const bool attachHere = !CurrentThreadMayCallScripts();
    // An already attached thread skips the attachment; 0 from it means refusal, and the samples
    // are left as they were.
    if (attachHere && AttachManagedThread(domain) == 0)
    {
        char text[1024];
        snprintf(text, sizeof(text),
                 "OnAudioFilterRead of '%s' was skipped: the audio thread could not be attached to the managed "
                 "runtime",
                 GetScriptClassName().c_str());
        ErrorString(text);
        return false;
    }
    // The length counts floats over all channels: 1024 stereo frames give sampleCount 2048 with
    // channels 2. Zero is accepted and passes an empty array.
    MonoArray* array = mono_array_new(domain, mono_get_single_class(), uintptr_t(sampleCount));
    if (array != nullptr)
    {
        std::memcpy(mono_array_addr(array, float, 0), data, size_t(sampleCount) * sizeof(float));
        void* arguments[] = {array, &channels};
        MonoObject* exception = nullptr;
        mono_runtime_invoke(method, instance, arguments, &exception);
        // Samples are copied back only after a normal return, so a script that throws halfway
        // leaves the mixer's buffer unchanged.
        if (exception != nullptr)
            LogManagedException(exception, WrapperInstanceID(instance));
        else
            std::memcpy(data, mono_array_addr(array, float, 0), size_t(sampleCount) * sizeof(float));
    }
    // Undoes only an attachment made by this call; a thread that came in attached stays so.
    if (attachHere)
        DetachManagedThread();
    // Also true when the script threw, since the method did run.
    return array != nullptr;
}
