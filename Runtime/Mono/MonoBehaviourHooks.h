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

#include <cstddef>
#include <cstdint>

typedef struct _MonoMethod MonoMethod;
typedef struct _MonoObject MonoObject;
class MonoBehaviour;
class Object;

// One GUI event. The block from type to keyCode is what the managed Event
// holds, field for field; CallGUIMethod copies exactly that block in and out
// (kInputEventManagedBytes). Pressure and the owned command name follow it.
//
// A fresh event has type 11 (ignore), every other field 0 and no command
// name. Copies own a private copy of the command name; destroying an event
// frees its own.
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
    float pressure;
    char* commandName;

    InputEvent();
    InputEvent(const InputEvent& other);
    InputEvent& operator=(const InputEvent& other);
    ~InputEvent();

    // Replaces the command name by a private copy of name (null: none).
    void SetCommandName(const char* name);
};
enum { kInputEventManagedBytes = 40 };
static_assert(offsetof(InputEvent, keyCode) + sizeof(int32_t) == kInputEventManagedBytes,
              "the managed Event mirrors the first 40 bytes");
static_assert(offsetof(InputEvent, pressure) == kInputEventManagedBytes, "pressure follows the managed block");

enum { kInputEventUsed = 12 };

// behaviour: null for the engine's own GUI (the global GUI state's IDList and
// instance ID -16789). arguments: null for none. True when the event ended up
// used.
bool CallGUIMethod(MonoBehaviour* behaviour, MonoMethod* method, InputEvent& event, int skinMode, void** arguments,
                   int layoutFlag, int endFlag1, int endFlag2);

// A new managed Event holding a copy of the mirrored block of event; null
// without a loaded engine assembly.
MonoObject* CreateManagedEvent(const InputEvent& event);
// Copies the mirrored block back from a managed Event (null: no change).
void CopyManagedEventOut(MonoObject* managedEvent, InputEvent& event);

// The camera's image filter: OnRenderImage (source, destination).
void RenderImageFilter(Object* behaviour, Object* source, Object* destination);
