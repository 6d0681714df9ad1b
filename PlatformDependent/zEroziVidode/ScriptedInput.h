// Scripted input: timed touch, key and acceleration events read from a text
// file, for headless runs and tests (the shell's "--input FILE").
//
// One event per line; blank lines and lines starting with "#" are skipped:
//
//   size <width> <height>
//   <frame> touch begin|move|end|cancel <finger> <x> <y>
//   <frame> key down|up <key>
//   <frame> accel <x> <y> <z>
//   <frame> text <text>
//   <frame> pause
//   <frame> resume
//   <frame> pad attach|detach
//   <frame> pad button <button> down|up
//   <frame> pad axis <axis> <value>
//   <frame> orientation <1-4>
//   <frame> network off|on
//
// frame counts the frames the shell runs from 1 (while the player is paused
// the display ticks count on); the events of a frame are
// applied, in file order, just before that frame ages the touches, as if they
// had arrived from the platform in between. finger is a number naming the
// touch within the file; x and y are view points with the origin at the top
// left. key is an engine key code or key name ("space", "left", "a"); names
// of several words are written with "_" for the spaces ("left_shift").
// text is the rest of the line after one blank, typed as characters (spaces
// included); "\n" in it stands for the Return key, "\b" for Backspace and
// "\\" for a backslash. Typed text goes to the text handler (the shell's
// routes it to the on-screen keyboard and Input.inputString). pause and
// resume, with nothing after them, go to the pause handler: the shell's
// pauses and resumes the player as when the application resigns and becomes
// active, and the frames go on. orientation turns the device to the given
// orientation (1 portrait, 2 portrait upside down, 3 landscape left, 4
// landscape right) and goes to the orientation handler: the shell's turns
// the interface as a device's system does when the game lets it rotate.
// network off takes the device off the network (the internet reachability
// answers 0 and the downloads that check it fail at once), as flight mode
// does; network on puts back the reachability it had before.
//
// pad lines play a virtual game controller (SDL's virtual joystick, see
// SdlGameController.h): attach connects it, detach disconnects it, button and
// axis change its state. Buttons and axes go by SDL's names ("a", "b", "x",
// "y", "back", "start", "leftshoulder", "dpup", "dpleft", ...; "leftx",
// "lefty", "rightx", "righty", "lefttrigger", "righttrigger"); an axis value
// goes from -1 to 1 (a trigger's from 0 to 1, y grows downwards). Each change
// reaches the input through SDL's events in the frame of its line.
//
// The size line, at most one and before the first event, says the file's
// touch points are in a view of that many points: they are scaled to the
// running view (x by the ratio of the widths, y by that of the heights), so
// one file serves every --size. Without it points are taken as they are.
//
// A file with any line that does not parse is refused whole, with the line
// and the reason in the log.
#pragma once

#include "PlatformDependent/zEroziVidode/TouchTracker.h"

#include <string>
#include <vector>

struct ScriptedInputEvent
{
    enum Kind
    {
        kTouchBegin,
        kTouchMove,
        kTouchEnd,
        kTouchCancel,
        kKeyDown,
        kKeyUp,
        kAcceleration,
        kText,
        kPause,
        kResume,
        kPadAttach,
        kPadDetach,
        kPadButton, // keyCode: SDL's button, finger: 1 down, 0 up
        kPadAxis,   // keyCode: SDL's axis, x: the value
        kOrientation,
        kNetwork, // finger: 1 on, 0 off
    };
    int frame;
    int kind;
    int finger;   // touches; the orientation of an orientation event
    int keyCode;  // keys
    float x, y, z; // touch location (x, y) or acceleration
    int line;     // in the file, for messages
    std::string text; // typed text, escapes decoded
};

// The view a file's touch points were written for; 0 x 0 when it names none.
struct ScriptedInputView
{
    int width = 0;
    int height = 0;
};

// Parses a whole script; false with the first bad line's number and reason
// in error (events is then empty). Events are kept in file order; view, when
// given, receives the file's size line.
bool ParseScriptedInput(const std::string& text, std::vector<ScriptedInputEvent>& events, std::string& error,
                        ScriptedInputView* view = nullptr);

class ScriptedInput
{
public:
    // Reads and parses the file; false after an error in the log.
    bool Load(const std::string& path);
    void SetEvents(std::vector<ScriptedInputEvent> events);
    // The file's view (from its size line) and the running view, both in
    // points; touches are scaled from the first to the second. The running
    // view is the screen's at the time of each touch (in points, as the
    // device layer holds it) unless one is set here.
    void SetFileView(const ScriptedInputView& view) { m_FileView = view; }
    void SetRunningView(int width, int height);
    // Applies every event of this frame: touches through ProcessTouches, keys
    // through the input manager, acceleration through AddAcceleration.
    void ApplyFrame(int frame);
    bool IsLoaded() const { return m_Loaded; }
    // The last frame that holds an event (0 when none).
    int GetLastFrame() const;

private:
    std::vector<ScriptedInputEvent> m_Events;
    size_t m_Next = 0;
    TouchTracker m_Touches;
    ScriptedInputView m_FileView;
    ScriptedInputView m_RunningView;
    bool m_Loaded = false;
};

// Receives the typed text of "text" events. Null restores the default,
// which appends the text's characters (without Return and Backspace) to the
// input manager's text of the frame.
typedef void (*ScriptedTextHandler)(const std::string& text);
void SetScriptedTextHandler(ScriptedTextHandler handler);

// Receives the samples of "accel" events, timestamp in seconds. The shell
// sets one that takes them as its accelerometer's samples, as a device's
// would arrive; null restores the default, which hands them to the input
// manager only.
typedef void (*ScriptedAccelerationHandler)(float x, float y, float z, double timestamp);
void SetScriptedAccelerationHandler(ScriptedAccelerationHandler handler);

// Receives "pause" (true) and "resume" (false) events. Null restores the
// default, which only logs them (there is no player to pause).
typedef void (*ScriptedPauseHandler)(bool paused);
void SetScriptedPauseHandler(ScriptedPauseHandler handler);

// Receives "orientation" events (1 to 4). Null restores the default, which
// only logs them (there is no device to turn).
typedef void (*ScriptedOrientationHandler)(int orientation);
void SetScriptedOrientationHandler(ScriptedOrientationHandler handler);

// The process's scripted input: the program's "--input FILE", loaded once;
// false when the file name is empty (no option) or the file was refused.
bool InitializeScriptedInput(const std::string& file);
// Applies the loaded events of frame (nothing when none was loaded).
void ApplyScriptedInputForFrame(int frame);
// A display tick while the player is paused: the events of the file's next
// frame are applied (a resume line among them), and the file's frames stay
// that many ahead of the player's afterwards.
void ApplyScriptedInputWhilePaused();
bool IsScriptedInputActive();

// Receives the "pad" events. Null restores the default, which plays them on
// the virtual game controller and lets SDL's events of each change through
// at once (an error, such as a button with no controller attached, goes to
// the log with the line and the event is skipped).
typedef void (*ScriptedPadHandler)(const ScriptedInputEvent& event);
void SetScriptedPadHandler(ScriptedPadHandler handler);
