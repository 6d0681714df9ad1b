// DovedArizez.GUI, GUIUtility, GUISettings, GUIClip and IDList: the calls the
// managed immediate-mode GUI makes into the GUI back end while a script's
// OnGUI runs: the global GUI state, the clip stack, the control-ID lists and
// the default skin. The style calls are in GUIStyleBindings.cpp.
//
// The clip calls that take the current event copy the managed event's
// record into a local event, work on the copy and copy it back.
#include "Runtime/ExportGenerated/BindingUnits.h"
#include "Runtime/ExportGenerated/GraphicsBindingHelpers.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GUI/IDList.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourHooks.h"
#include "Runtime/Shaders/Material.h"
#include "PlatformDependent/zEroziVidode/ScreenManagerIPhone.h"

#include <cstring>

namespace
{

// The resource path GUIUtility_Internal_LoadSkin passes to the built-in resource manager when it
// has no live skin yet.
const char kDefaultSkinName[] = "GameSkin/GameSkin.guiskin";

// The managed event's value fields, copied in on construction and back out
// on destruction; the local event keeps no command name, and the managed
// one's stays as it was. A null event gives a fresh local event that goes
// nowhere.
class EventCopy
{
public:
    // Copies the managed fields as raw bytes, so the leading kInputEventValueBytes of an
    // InputEvent must have the same order and sizes as the managed event's fields. The managed
    // pointer is kept for the destructor, so the object must outlive this copy.
    explicit EventCopy(MonoObject* managed) : m_Managed(managed)
    {
        if (m_Managed != nullptr)
            std::memcpy(static_cast<void*>(&m_Event), Data(), kInputEventValueBytes);
    }
    ~EventCopy()
    {
        // The write-back happens when the copy goes out of scope, which in the clip calls below is
        // after the clip state has worked on the event. Whatever the call changed in the value
        // fields thus reaches the script's event without a separate step.
        if (m_Managed != nullptr)
            std::memcpy(Data(), static_cast<const void*>(&m_Event), kInputEventValueBytes);
    }
    // Two copies of one event would both write back on destruction, and the later one would
    // overwrite the changes of the first.
    EventCopy(const EventCopy&) = delete;
    EventCopy& operator=(const EventCopy&) = delete;
    InputEvent& Get() { return m_Event; }

private:
    // A managed object's fields start right after its MonoObject header, so the header's size is
    // the distance to the first value field. Call this only with a managed event that is not null.
    char* Data() const { return reinterpret_cast<char*>(m_Managed) + sizeof(MonoObject); }
    MonoObject* m_Managed;
    InputEvent m_Event;
};

// GUI ------------------------------------------------------------------

void GUI_InternalRepaintEditorWindow() {}

ScriptingBool GUI_get_usePageScrollbars()
{
    return 1;
}

MonoObject* GUI_get_blitMaterial()
{
    return GetManagedWrapper(GetGUIBlitMaterial());
}

MonoObject* GUI_get_blendMaterial()
{
    return GetManagedWrapper(GetGUIBlendMaterial());
}

void GUI_InitializeGUIClipTexture()
{
    InitializeGUIClipTexture();
}

void GUI_set_depth(int depth)
{
    // The manager can be absent. The depth is then dropped, and GUI_get_depth answers 0; the other
    // manager calls in this unit follow the same pattern, with setters doing nothing and getters
    // giving 0 or false.
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->SetDepth(depth);
}

int GUI_get_depth()
{
    GUIManager* manager = GetGUIManagerPtr();
    return manager != nullptr ? manager->GetDepth() : 0;
}

void GUI_Internal_SetEnabled(ScriptingBool enabled)
{
    SetGUIEnabled(ToBool(enabled));
}

void GUI_Internal_UpdateColors(const ColorRGBAf* color, const ColorRGBAf* backgroundColor,
                               const ColorRGBAf* contentColor)
{
    // All three colours are replaced together and each pointer is dereferenced here, so the caller
    // must supply all of them even when just one colour has changed.
    SetGUIColors(*color, *backgroundColor, *contentColor);
}

// GUIUtility -----------------------------------------------------------

void GUIUtility_set_textFieldInputBinding(ScriptingBool active)
{
    // Forwards to the engine function of almost the same name. The Binding suffix keeps this
    // wrapper, which takes the managed boolean, apart from that function.
    GUIUtility_set_textFieldInput(ToBool(active));
}

ScriptingBool GUIUtility_get_textFieldInput()
{
    InputManager* input = GetInputManager();
    // Reads the flag from the input manager, not from the GUI manager as the neighbouring calls
    // do. The null test comes first, so a missing input manager reads as false.
    return FromBool(input != nullptr && input->GetTextFieldInput());
}

void GUIUtility_SetKeyboardScriptInstanceID(int instanceID)
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->SetKeyboardScriptInstanceID(instanceID);
}

void GUIUtility_SetMouseUsed(ScriptingBool used)
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->SetMouseUsed(ToBool(used));
}

ScriptingBool GUIUtility_GetMouseUsed()
{
    GUIManager* manager = GetGUIManagerPtr();
    return FromBool(manager != nullptr && manager->GetMouseUsed());
}

ScriptingBool GUIUtility_CurrentScriptHasKeyboardFocus()
{
    GUIManager* manager = GetGUIManagerPtr();
    return FromBool(manager != nullptr && manager->CurrentScriptHasKeyboardFocus());
}

int GUIUtility_GetKeyboardDirection()
{
    GUIManager* manager = GetGUIManagerPtr();
    return manager != nullptr ? manager->GetKeyboardDirection() : 0;
}

void GUIUtility_SetKeyboardDirection(int direction)
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->SetKeyboardDirection(direction);
}

// Both arguments are ignored: the call only sets the mark.
void GUIUtility_SetHasKeyboardControl(ScriptingBool, int)
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->SetHasKeyboardControl();
}

MonoObject* GUIUtility_GetInGameWindowsIDList()
{
    return GetInGameWindowsIDList();
}

void GUIUtility_Internal_ExitGUI() {}

// Only mode 0 has a skin in the player, the built-in game skin; every other
// mode answers null.
MonoObject* GUIUtility_Internal_LoadSkin(int skinMode)
{
    // Keeps the skin's instance ID between calls instead of a pointer. Each call resolves the ID
    // again, so a skin that no longer resolves is looked up anew and no stale pointer is used. On
    // the first call the ID is 0, which leads to the lookup below.
    static int s_Skins[3] = {0, 0, 0};
    if (skinMode != 0)
        return nullptr;
    Object* skin = PPtr<Object>::FromInstanceID(s_Skins[0]).Resolve();
    if (skin == nullptr)
    {
        skin = GetBuiltinResourceManager().GetResource(MonoBehaviour::kClassID, kDefaultSkinName);
        // A failed lookup stores 0, so the next call tries again and the failure is not
        // remembered.
        s_Skins[0] = skin != nullptr ? skin->GetInstanceID() : 0;
    }
    // The script needs the managed object behind the skin, which only a MonoBehaviour has here. A
    // resource of another type gives null.
    MonoBehaviour* behaviour = dynamic_pptr_cast<MonoBehaviour>(skin);
    return behaviour != nullptr ? behaviour->GetInstance() : nullptr;
}

// The engine's own copy buffer: the text stays inside the process.
void GUIUtility_set_systemCopyBuffer(MonoString* text)
{
    // Null text stores an empty string, so it replaces the earlier contents and is not ignored.
    SetCopyBuffer(text != nullptr ? ScriptingStringToCpp(text) : std::string());
}

MonoString* GUIUtility_get_systemCopyBuffer()
{
    MonoString* result;
    {
        // The managed string is built from this local's characters, so the local must live until
        // ScriptingStringNew returns. The inner block then destroys it before the function hands
        // back the result.
        const std::string text = GetCopyBuffer();
        result = ScriptingStringNew(text.c_str());
    }
    return result;
}

void GUIUtility_SetDidGUIWindowsEatLastEvent(ScriptingBool value)
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->SetDidGUIWindowsEatLastEvent(ToBool(value));
}

void GUIUtility_UpdateUndoName() {}

// GUISettings ----------------------------------------------------------

float GUISettings_Internal_GetCursorFlashSpeed()
{
    return 2.0f;
}

// GUIClip --------------------------------------------------------------

void GUIClip_EndThroughException()
{
    if (GUIClipState* clip = GetGUIClipStatePtr())
        clip->EndThroughException();
}

void GUIClip_End(int eventType)
{
    // Takes no event, unlike Begin and Pop, so there is nothing to copy in or back.
    if (GUIClipState* clip = GetGUIClipStatePtr())
        clip->End(eventType);
}

void GUIClip_INTERNAL_GetAbsoluteMousePosition(Vector2f* position)
{
    GUIClipState* clip = GetGUIClipStatePtr();
    *position = clip != nullptr ? clip->GetAbsoluteMousePosition() : Vector2f(0, 0);
}

void GUIClip_Begin(MonoObject* event, int eventType)
{
    // The clip state is tested before the event is copied. Without a state the managed event is
    // neither read nor written.
    GUIClipState* clip = GetGUIClipStatePtr();
    if (clip == nullptr)
        return;
    EventCopy copy(event);
    clip->Begin(copy.Get(), eventType);
}

Rectf GUIClip_get_visibleRect()
{
    GUIClipState* clip = GetGUIClipStatePtr();
    // An empty rectangle stands for no clip state, so a script sees nothing as visible.
    return clip != nullptr ? clip->GetVisibleRect() : Rectf(0, 0, 0, 0);
}

void GUIClip_INTERNAL_CALL_SetMatrix(MonoObject* event, int eventType, const Matrix4x4f* matrix)
{
    // Same order as GUIClip_Begin: test the state, copy the event, work on the copy. The matrix is
    // passed beside the event because the clip state may have to change both.
    GUIClipState* clip = GetGUIClipStatePtr();
    if (clip == nullptr)
        return;
    EventCopy copy(event);
    clip->SetMatrix(copy.Get(), eventType, *matrix);
}

Matrix4x4f GUIClip_GetMatrix()
{
    GUIClipState* clip = GetGUIClipStatePtr();
    // With no clip state the answer is the identity matrix and not a zero one, so points
    // multiplied by it keep their place.
    return clip != nullptr ? clip->GetMatrix() : Matrix4x4f(Matrix4x4f::kIdentity);
}

void GUIClip_Clip_Vector2(Vector2f* point)
{
    // The point is both input and output. With no clip state it is overwritten with (0, 0), so
    // (40, 25) comes back as (0, 0) and not unchanged. The two Unclip calls below follow the same
    // rule.
    GUIClipState* clip = GetGUIClipStatePtr();
    *point = clip != nullptr ? clip->Clip(*point) : Vector2f(0, 0);
}

void GUIClip_Unclip_Rect(Rectf* rect)
{
    GUIClipState* clip = GetGUIClipStatePtr();
    *rect = clip != nullptr ? clip->Unclip(*rect) : Rectf(0, 0, 0, 0);
}

void GUIClip_Unclip_Vector2(Vector2f* point)
{
    GUIClipState* clip = GetGUIClipStatePtr();
    *point = clip != nullptr ? clip->Unclip(*point) : Vector2f(0, 0);
}

ScriptingBool GUIClip_get_enabled()
{
    GUIClipState* clip = GetGUIClipStatePtr();
    return FromBool(clip != nullptr && clip->GetEnabled());
}

void GUIClip_Pop(MonoObject* event, int eventType)
{
    GUIClipState* clip = GetGUIClipStatePtr();
    if (clip == nullptr)
        return;
    // Begin, SetMatrix, Push and Pop each make their own copy. Changes one call makes to the event
    // are therefore written back before the next call reads it.
    EventCopy copy(event);
    clip->Pop(copy.Get(), eventType);
}

void GUIClip_INTERNAL_CALL_Push(MonoObject* event, int eventType, const Rectf* screenRect,
                                const Vector2f* scrollOffset, const Vector2f* renderOffset,
                                ScriptingBool resetOffset)
{
    GUIClipState* clip = GetGUIClipStatePtr();
    if (clip == nullptr)
        return;
    EventCopy copy(event);
    // The rectangle and both offsets arrive by pointer and are dereferenced only once a clip state
    // is known to exist. The managed boolean is turned into a native one at this boundary.
    clip->Push(copy.Get(), eventType, *screenRect, *scrollOffset, *renderOffset, ToBool(resetOffset));
}

// IDList ---------------------------------------------------------------

MonoBehaviourGUIState* GUIStateOf(intptr_t handle)
{
    // The managed side carries the address of the GUI state as a plain integer. The cast takes no
    // ownership, and a handle of 0 becomes a null pointer that goes on to the IDList function as
    // it is.
    return reinterpret_cast<MonoBehaviourGUIState*>(handle);
}

void IDList_ResetIdxBinding(intptr_t handle)
{
    IDList_ResetIdx(GUIStateOf(handle));
}

int IDList_CalculateNextFromHintListBinding(intptr_t handle, int hint)
{
    return IDList_CalculateNextFromHintList(GUIStateOf(handle), hint);
}

void IDList_Internal_SkipToControlID(intptr_t handle, int id)
{
    IDList_SkipToControlID(GUIStateOf(handle), id);
}

} // namespace

// Adds this unit's calls to the end of the shared list and leaves earlier entries in place. Each
// entry joins a managed class name, a managed method name and a native function, so a renamed
// native function needs no change in the strings, while a renamed managed method does.
void AppendGUIBindings(std::vector<InternalCallBinding>& out)
{
    // The native body is empty, as it is for Internal_ExitGUI and UpdateUndoName. The entry still
    // gives the managed method something to call.
    out.push_back(Bind("GUI", "InternalRepaintEditorWindow", &GUI_InternalRepaintEditorWindow));
    out.push_back(Bind("GUI", "get_usePageScrollbars", &GUI_get_usePageScrollbars));
    out.push_back(Bind("GUI", "get_blitMaterial", &GUI_get_blitMaterial));
    out.push_back(Bind("GUI", "get_blendMaterial", &GUI_get_blendMaterial));
    out.push_back(Bind("GUI", "InitializeGUIClipTexture", &GUI_InitializeGUIClipTexture));
    out.push_back(Bind("GUI", "set_depth", &GUI_set_depth));
    out.push_back(Bind("GUI", "get_depth", &GUI_get_depth));
    out.push_back(Bind("GUI", "Internal_SetEnabled", &GUI_Internal_SetEnabled));
    // The bound name carries a prefix that the native function's name lacks. The string is what
    // the managed side is matched by, so the two need not agree.
    out.push_back(Bind("GUI", "INTERNAL_CALL_Internal_UpdateColors", &GUI_Internal_UpdateColors));

    out.push_back(Bind("GUIUtility", "set_textFieldInput", &GUIUtility_set_textFieldInputBinding));
    out.push_back(Bind("GUIUtility", "get_textFieldInput", &GUIUtility_get_textFieldInput));
    out.push_back(Bind("GUIUtility", "SetKeyboardScriptInstanceID", &GUIUtility_SetKeyboardScriptInstanceID));
    out.push_back(Bind("GUIUtility", "SetMouseUsed", &GUIUtility_SetMouseUsed));
    out.push_back(Bind("GUIUtility", "GetMouseUsed", &GUIUtility_GetMouseUsed));
    out.push_back(
        Bind("GUIUtility", "CurrentScriptHasKeyboardFocus", &GUIUtility_CurrentScriptHasKeyboardFocus));
    out.push_back(Bind("GUIUtility", "GetKeyboardDirection", &GUIUtility_GetKeyboardDirection));
    out.push_back(Bind("GUIUtility", "SetKeyboardDirection", &GUIUtility_SetKeyboardDirection));
    out.push_back(Bind("GUIUtility", "SetHasKeyboardControl", &GUIUtility_SetHasKeyboardControl));
    out.push_back(Bind("GUIUtility", "GetInGameWindowsIDList", &GUIUtility_GetInGameWindowsIDList));
    out.push_back(Bind("GUIUtility", "Internal_ExitGUI", &GUIUtility_Internal_ExitGUI));
    out.push_back(Bind("GUIUtility", "Internal_LoadSkin", &GUIUtility_Internal_LoadSkin));
    out.push_back(Bind("GUIUtility", "set_systemCopyBuffer", &GUIUtility_set_systemCopyBuffer));
    out.push_back(Bind("GUIUtility", "get_systemCopyBuffer", &GUIUtility_get_systemCopyBuffer));
    out.push_back(
        Bind("GUIUtility", "SetDidGUIWindowsEatLastEvent", &GUIUtility_SetDidGUIWindowsEatLastEvent));
    out.push_back(Bind("GUIUtility", "UpdateUndoName", &GUIUtility_UpdateUndoName));

    out.push_back(
        Bind("GUISettings", "Internal_GetCursorFlashSpeed", &GUISettings_Internal_GetCursorFlashSpeed));

    out.push_back(Bind("GUIClip", "EndThroughException", &GUIClip_EndThroughException));
    out.push_back(Bind("GUIClip", "End", &GUIClip_End));
    out.push_back(
        Bind("GUIClip", "INTERNAL_GetAbsoluteMousePosition", &GUIClip_INTERNAL_GetAbsoluteMousePosition));
    out.push_back(Bind("GUIClip", "Begin", &GUIClip_Begin));
    out.push_back(Bind("GUIClip", "get_visibleRect", &GUIClip_get_visibleRect));
    out.push_back(Bind("GUIClip", "INTERNAL_CALL_SetMatrix", &GUIClip_INTERNAL_CALL_SetMatrix));
    out.push_back(Bind("GUIClip", "GetMatrix", &GUIClip_GetMatrix));
    // The three entries with the _icall ending take one pointer and change the value in place,
    // which is why their native functions return nothing.
    out.push_back(Bind("GUIClip", "INTERNAL_CALL_Clip_Vector2_icall", &GUIClip_Clip_Vector2));
    out.push_back(Bind("GUIClip", "INTERNAL_CALL_Unclip_Rect_icall", &GUIClip_Unclip_Rect));
    out.push_back(Bind("GUIClip", "INTERNAL_CALL_Unclip_Vector2_icall", &GUIClip_Unclip_Vector2));
    out.push_back(Bind("GUIClip", "get_enabled", &GUIClip_get_enabled));
    out.push_back(Bind("GUIClip", "Pop", &GUIClip_Pop));
    out.push_back(Bind("GUIClip", "INTERNAL_CALL_Push", &GUIClip_INTERNAL_CALL_Push));

    out.push_back(Bind("IDList", "ResetIdx", &IDList_ResetIdxBinding));
    out.push_back(Bind("IDList", "CalculateNextFromHintList", &IDList_CalculateNextFromHintListBinding));
    out.push_back(Bind("IDList", "Internal_SkipToControlID", &IDList_Internal_SkipToControlID));
}
