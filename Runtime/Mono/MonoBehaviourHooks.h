// The script component's side of the hooks that other subsystems call on
// their own schedule: the camera's image filter (OnRenderImage), the
// immediate-mode GUI (OnGUI, once per GUI event) and the audio mixer's script
// filter (OnAudioFilterRead; see MonoBehaviour::CallAudioFilterRead).
//
// A GUI call is framed by the managed GUI: the native input event is copied
// into a managed Event (whose instance fields mirror InputEvent), then
// GUIUtility.SetBeginGUIArguments and BeginGUI run, the method, and EndGUI;
// the event is copied back. An exception that the managed GUI recognises as
// its own control flow (EndGUIFromException answers true) ends the pass
// quietly; any other is logged and the event counts as not used.
//
// Main thread.
#pragma once

#include <cstdint>

typedef struct _MonoMethod MonoMethod;
class MonoBehaviour;
class Object;

// The native input event as the managed Event holds it, field for field.
struct InputEvent
{
    int32_t type;
    int32_t button;
    int32_t modifiers;
    int32_t clickCount;
    float mousePositionX;
    float mousePositionY;
    float deltaX;
    float deltaY;
    int32_t character;
    int32_t keyCode;
};
static_assert(sizeof(InputEvent) == 40, "the managed Event mirrors this layout");

enum { kInputEventUsed = 12 };

// behaviour: null for the engine's own GUI (the global GUI state's IDList and
// instance ID -16789). arguments: null for none. True when the event ended up
// used.
bool CallGUIMethod(MonoBehaviour* behaviour, MonoMethod* method, InputEvent& event, int skinMode, void** arguments,
                   int layoutFlag, int endFlag1, int endFlag2);

// The camera's image filter: OnRenderImage (source, destination).
void RenderImageFilter(Object* behaviour, Object* source, Object* destination);
