// DovedArizez.GUIStyle: the native style record behind a managed style
// (made by Init, freed by Cleanup, filled by Internal_ApplyToCache) and the
// measuring and drawing calls over it.
//
// The managed style's first field is the record's address. Every call tests
// it: a style whose record is gone (0) raises NullReferenceException, never
// reaches freed memory. Cleanup clears the field; the record itself is freed
// on the main thread (the managed finaliser calls Cleanup on its own
// thread, so there it only queues the release). The release queue keeps
// every record from Init to Cleanup, so the records of styles still alive
// when the runtime shuts down (the skins' and the static styles) are freed
// by the shutdown; a finaliser that runs after it finds its record gone from
// the queue and leaves it alone.
#include "Runtime/ExportGenerated/BindingUnits.h"
#include "Runtime/ExportGenerated/GraphicsBindingHelpers.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Mono/MainThreadReleaseQueue.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Log.h"

namespace
{

intptr_t& StyleHandleField(MonoObject* style)
{
    return *reinterpret_cast<intptr_t*>(reinterpret_cast<char*>(style) + sizeof(MonoObject));
}

// The record of a handle, or the null-reference exception raised now (the
// callers own nothing at that point).
GUIStyle& StyleOrRaise(intptr_t handle)
{
    if (handle == 0)
        RaiseNullException(nullptr);
    return *reinterpret_cast<GUIStyle*>(handle);
}

void FreeStyleRecord(void* record)
{
    delete static_cast<GUIStyle*>(record);
}

// Internal_CalcMinMaxWidth and the others keep the engine string a view of
// the managed characters for the duration of the call.
void GUIStyle_Internal_CalcMinMaxWidth(intptr_t handle, MonoString* text, MonoObject* image, float* outMin,
                                       float* outMax)
{
    GUIStyle& style = StyleOrRaise(handle);
    style.CalcMinMaxWidth(UTF16String(text), GetNative<Texture>(image), *outMin, *outMax);
}

float GUIStyle_Internal_CalcHeight(intptr_t handle, MonoString* text, MonoObject* image, float width)
{
    GUIStyle& style = StyleOrRaise(handle);
    return style.CalcHeight(UTF16String(text), GetNative<Texture>(image), width);
}

void GUIStyle_Internal_CalcSize(intptr_t handle, MonoString* text, MonoObject* image, Vector2f* outSize)
{
    GUIStyle& style = StyleOrRaise(handle);
    *outSize = style.CalcSize(UTF16String(text), GetNative<Texture>(image));
}

int GUIStyle_Internal_GetCursorStringIndex(intptr_t handle, const Rectf* position, MonoString* text,
                                           MonoObject* image, const Vector2f* point)
{
    GUIStyle& style = StyleOrRaise(handle);
    return style.GetCursorStringIndex(*position, UTF16String(text), GetNative<Texture>(image), *point);
}

void GUIStyle_Internal_GetCursorPixelPosition(intptr_t handle, const Rectf* position, MonoString* text,
                                              MonoObject* image, int index, Vector2f* outPosition)
{
    GUIStyle& style = StyleOrRaise(handle);
    *outPosition =
        style.GetCursorPixelPosition(*position, UTF16String(text), GetNative<Texture>(image), index);
}

void GUIStyle_SetDefaultFont(MonoObject* font)
{
    SetGUIDefaultFont(GetNative<Font>(font));
}

void GUIStyle_Internal_DrawWithTextSelection(const void* arguments, MonoString* text, ScriptingBool isHover,
                                             ScriptingBool isActive, ScriptingBool on,
                                             ScriptingBool hasKeyboardFocus, ScriptingBool drawAsComposition)
{
    ManagedRecordLayout& layout = GUIStyleDrawWithTextSelectionArgumentsLayout();
    GUIStyle& style = StyleOrRaise(layout.Read<intptr_t>(arguments, 0));
    Texture* image = GetNative<Texture>(layout.Read<MonoObject*>(arguments, 1));
    const Rectf position = layout.Read<Rectf>(arguments, 2);
    const int first = layout.Read<int32_t>(arguments, 3);
    const int last = layout.Read<int32_t>(arguments, 4);
    const ColorRGBAf cursorColor = layout.Read<ColorRGBAf>(arguments, 5);
    const ColorRGBAf selectionColor = layout.Read<ColorRGBAf>(arguments, 6);
    style.DrawWithTextSelection(position, UTF16String(text), image, ToBool(isHover), ToBool(isActive),
                                ToBool(on), ToBool(hasKeyboardFocus), ToBool(drawAsComposition), first, last,
                                cursorColor, selectionColor);
}

void GUIStyle_Internal_DrawCursor(intptr_t handle, const Rectf* position, MonoString* text, MonoObject* image,
                                  int index, const ColorRGBAf* cursorColor)
{
    GUIStyle& style = StyleOrRaise(handle);
    style.DrawCursor(*position, UTF16String(text), GetNative<Texture>(image), index, *cursorColor);
}

float GUIStyle_Internal_GetCursorFlashOffset()
{
    GUIManager* manager = GetGUIManagerPtr();
    return manager != nullptr ? manager->GetCursorFlashOffset() : 0.0f;
}

ScriptingBool GUIStyle_Internal_AnyTouchesOnScreen()
{
    GUIManager* manager = GetGUIManagerPtr();
    return FromBool(manager != nullptr && manager->AnyTouchesOnScreen());
}

void GUIStyle_Internal_Draw(const void* arguments, MonoString* text, ScriptingBool isHover,
                            ScriptingBool isActive, ScriptingBool on, ScriptingBool hasKeyboardFocus)
{
    ManagedRecordLayout& layout = GUIStyleDrawArgumentsLayout();
    Texture* image = GetNative<Texture>(layout.Read<MonoObject*>(arguments, 0));
    GUIStyle& style = StyleOrRaise(layout.Read<intptr_t>(arguments, 1));
    const Rectf position = layout.Read<Rectf>(arguments, 2);
    style.Draw(position, UTF16String(text), image, ToBool(isHover), ToBool(isActive), ToBool(on),
               ToBool(hasKeyboardFocus));
}

template <class T> T ReadField(MonoObject* object, size_t offset)
{
    T value;
    std::memcpy(&value, reinterpret_cast<const char*>(object) + sizeof(MonoObject) + offset, sizeof(T));
    return value;
}

int InstanceIDOfReference(MonoObject* reference)
{
    return reference != nullptr ? WrapperInstanceID(reference) : 0;
}

// One state object: (background's instance ID, text colour); a missing
// object leaves the record's state as it is.
void ReadState(MonoObject* state, GUIStyleState& out)
{
    if (state == nullptr)
        return;
    const std::vector<size_t>* offsets =
        ManagedGUIStyleStateLayout().OffsetsOfClass(mono_object_get_class(state));
    if (offsets == nullptr)
        return;
    out.background = InstanceIDOfReference(ReadField<MonoObject*>(state, (*offsets)[0]));
    out.textColor = ReadField<ColorRGBAf>(state, (*offsets)[1]);
}

void ReadOffset(MonoObject* offset, GUIRectOffset& out)
{
    if (offset == nullptr)
        return;
    const std::vector<size_t>* offsets =
        ManagedRectOffsetLayout().OffsetsOfClass(mono_object_get_class(offset));
    if (offsets == nullptr)
        return;
    out.left = ReadField<int32_t>(offset, (*offsets)[0]);
    out.right = ReadField<int32_t>(offset, (*offsets)[1]);
    out.top = ReadField<int32_t>(offset, (*offsets)[2]);
    out.bottom = ReadField<int32_t>(offset, (*offsets)[3]);
}

// Copies the managed style into its record. The managed offsets come in
// the order border, padding, margin, overflow; the record holds border,
// margin, padding, overflow.
void GUIStyle_Internal_ApplyToCache(MonoObject* managed)
{
    if (managed == nullptr)
        RaiseNullException(managed);
    const std::vector<size_t>* offsets =
        ManagedGUIStyleLayout().OffsetsOfClass(mono_object_get_class(managed));
    GUIStyle& style = StyleOrRaise(StyleHandleField(managed));
    if (offsets == nullptr)
        return;
    const std::vector<size_t>& at = *offsets;
    GUIStyleState* states[8] = {&style.m_Normal,   &style.m_Hover,   &style.m_Active,   &style.m_Focused,
                                &style.m_OnNormal, &style.m_OnHover, &style.m_OnActive, &style.m_OnFocused};
    for (int i = 0; i < 8; ++i)
        ReadState(ReadField<MonoObject*>(managed, at[1 + i]), *states[i]);
    GUIRectOffset* slots[4] = {&style.m_Border, &style.m_Padding, &style.m_Margin, &style.m_Overflow};
    for (int i = 0; i < 4; ++i)
        ReadOffset(ReadField<MonoObject*>(managed, at[9 + i]), *slots[i]);
    style.m_Font = InstanceIDOfReference(ReadField<MonoObject*>(managed, at[13]));
    style.m_ImagePosition = ReadField<int32_t>(managed, at[14]);
    style.m_Alignment = ReadField<int32_t>(managed, at[15]);
    style.m_WordWrap = ReadField<uint8_t>(managed, at[16]) != 0;
    style.m_TextClipping = ReadField<int32_t>(managed, at[17]);
    style.m_ContentOffset = ReadField<Vector2f>(managed, at[18]);
    style.m_ClipOffset = ReadField<Vector2f>(managed, at[19]);
    style.m_FixedWidth = ReadField<float>(managed, at[20]);
    style.m_FixedHeight = ReadField<float>(managed, at[21]);
    style.m_FontSize = ReadField<int32_t>(managed, at[22]);
    style.m_FontStyle = ReadField<int32_t>(managed, at[23]);
}

float GUIStyle_Internal_GetLineHeight(intptr_t handle)
{
    return StyleOrRaise(handle).GetLineHeight();
}

void GUIStyle_Cleanup(MonoObject* managed)
{
    if (managed == nullptr)
        return;
    intptr_t& handle = StyleHandleField(managed);
    if (handle == 0)
        return;
    void* record = reinterpret_cast<void*>(handle);
    handle = 0;
    if (!GetMainThreadReleaseQueue().Forget(record))
        return;
    if (Thread::CurrentThreadIsMainThread())
        FreeStyleRecord(record);
    else
        GetMainThreadReleaseQueue().Push(kMainThreadReleaseGUIStyle, record, FreeStyleRecord);
}

// A second Init replaces nothing: the record the style has stays.
void GUIStyle_Init(MonoObject* managed)
{
    if (managed == nullptr)
        RaiseNullException(managed);
    intptr_t& handle = StyleHandleField(managed);
    if (handle != 0)
        return;
    GUIStyle* record = new GUIStyle();
    GetMainThreadReleaseQueue().Keep(kMainThreadReleaseGUIStyle, record, FreeStyleRecord);
    handle = reinterpret_cast<intptr_t>(record);
}

} // namespace

void AppendGUIStyleBindings(std::vector<InternalCallBinding>& out)
{
    out.push_back(Bind("GUIStyle", "Internal_CalcMinMaxWidth", &GUIStyle_Internal_CalcMinMaxWidth));
    out.push_back(Bind("GUIStyle", "Internal_CalcHeight", &GUIStyle_Internal_CalcHeight));
    out.push_back(Bind("GUIStyle", "Internal_CalcSize", &GUIStyle_Internal_CalcSize));
    out.push_back(Bind("GUIStyle", "INTERNAL_CALL_Internal_GetCursorStringIndex",
                       &GUIStyle_Internal_GetCursorStringIndex));
    out.push_back(Bind("GUIStyle", "INTERNAL_CALL_Internal_GetCursorPixelPosition",
                       &GUIStyle_Internal_GetCursorPixelPosition));
    out.push_back(Bind("GUIStyle", "SetDefaultFont", &GUIStyle_SetDefaultFont));
    out.push_back(
        Bind("GUIStyle", "Internal_DrawWithTextSelection", &GUIStyle_Internal_DrawWithTextSelection));
    out.push_back(Bind("GUIStyle", "INTERNAL_CALL_Internal_DrawCursor", &GUIStyle_Internal_DrawCursor));
    out.push_back(Bind("GUIStyle", "Internal_GetCursorFlashOffset", &GUIStyle_Internal_GetCursorFlashOffset));
    out.push_back(Bind("GUIStyle", "Internal_AnyTouchesOnScreen", &GUIStyle_Internal_AnyTouchesOnScreen));
    out.push_back(Bind("GUIStyle", "Internal_Draw", &GUIStyle_Internal_Draw));
    out.push_back(Bind("GUIStyle", "Internal_ApplyToCache", &GUIStyle_Internal_ApplyToCache));
    out.push_back(Bind("GUIStyle", "Internal_GetLineHeight", &GUIStyle_Internal_GetLineHeight));
    out.push_back(Bind("GUIStyle", "Cleanup", &GUIStyle_Cleanup));
    out.push_back(Bind("GUIStyle", "Init", &GUIStyle_Init));
}
