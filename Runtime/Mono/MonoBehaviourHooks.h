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

// One GUI event. The managed Event mirrors this record field for field, in
// order and width, the command-name pointer included (managed code carries it
// and never reads it). The engine copies the whole record into a managed
// Event; copying back takes the fields before the command name
// (kInputEventValueBytes) only, so the name stays owned by the native event
// it was made for.
//
// A fresh event has type 11 (ignore), every other field 0 and no command
// name. Copies own a private copy of the command name; destroying an event
// frees its own.
struct InputEvent
{
    int32_t type;
    float mousePositionX;
    float mousePositionY;
    float deltaX;
    float deltaY;
    int32_t button;
    int32_t modifiers;
    float pressure;
    int32_t clickCount;
    uint16_t character;
    int16_t keyCode;
    char* commandName;

    InputEvent();
    InputEvent(const InputEvent& other);
    InputEvent& operator=(const InputEvent& other);
    ~InputEvent();

    // Replaces the command name by a private copy of name (null: none).
    void SetCommandName(const char* name);
};
enum
{
    kInputEventValueBytes = 40,
    kInputEventManagedBytes = sizeof(void*) == 8 ? 48 : 44
};
static_assert(offsetof(InputEvent, mousePositionX) == 4 && offsetof(InputEvent, button) == 20 &&
                  offsetof(InputEvent, pressure) == 28 && offsetof(InputEvent, character) == 36 &&
                  offsetof(InputEvent, keyCode) == 38,
              "the managed Event's field offsets");
static_assert(offsetof(InputEvent, commandName) == kInputEventValueBytes,
              "the command name follows the value fields");
static_assert(sizeof(InputEvent) == kInputEventManagedBytes, "the managed Event mirrors the whole record");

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
