// Touch and motion input: the platform's touches, acceleration samples and
// device orientation turned into the engine's input state.
//
// Touches live in a fixed table of 16 slots. The shell hands every touch
// event to ProcessTouches between frames; once per frame, before the player
// loop, AgeTouches makes each touch show one phase per frame (a touch that
// begins and ends between two frames shows its begin in one frame and its
// end in the next), then the active touches drive mouse buttons 0 to 2
// (key codes 323 to 325) and the average visible position drives the mouse
// position and the GUI's mouse events.
//
// Touch phases: 0 began, 1 moved, 2 stationary, 3 ended, 4 canceled.
// Positions are pixels of the surface with the origin at the bottom left.
//
// Main thread only. No allocation happens per touch or per frame.
#pragma once

#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <cstddef>
#include <cstdint>

enum TouchPhase
{
    kTouchBegan = 0,
    kTouchMoved = 1,
    kTouchStationary = 2,
    kTouchEnded = 3,
    kTouchCanceled = 4,
};

enum { kMaxTouchCount = 16 };

// One platform touch as the shell reports it. identity stays the same for
// the whole life of one finger (or of one press of the mouse button) and is
// never 0. Locations are in view points with the origin at the top left.
struct PlatformTouch
{
    uintptr_t identity;
    int phase;
    double timestamp; // seconds
    Vector2f location;
    Vector2f previousLocation;
    int tapCount;
};

// What scripts read of one touch.
struct Touch
{
    int id; // the slot index, the touch's finger id
    Vector2f pos;
    Vector2f deltaPos;
    float deltaTime;
    int tapCount;
    int phase;
};

// Frame counter 1, every slot reset, acceleration (0, 0, 0). Called at start-up.
void ResetInput();
// Every slot reset, acceleration (0, 0, 0), orientation updates stopped.
void ShutdownInput();
// Every slot free with finger id = its index, phase canceled.
void ResetTouchTable();

// One touch event: touches are the touches that changed, allTouches every
// touch the platform still reports. A touch in use that allTouches no longer
// holds is canceled as stale, with an error in the log.
void ProcessTouches(const PlatformTouch* touches, size_t touchCount, const PlatformTouch* allTouches,
                    size_t allTouchCount);

// A view drawn over the engine's (the cross-promotion module's) may take
// touches before the engine sees them: the interceptor is asked about every
// changed touch; once it answers true for a touch's begin, that touch (its
// moves and its end included) is the interceptor's and never reaches a slot.
// Null removes it.
typedef bool (*TouchInterceptor)(const PlatformTouch& touch);
void SetTouchInterceptor(TouchInterceptor interceptor);
// A modal view (the platform's alerts) is asked before that interceptor:
// what it takes with a begin the module's views never see. A taken touch
// stays with the interceptor that took it until it ends, whatever either
// answers later.
void SetModalTouchInterceptor(TouchInterceptor interceptor);

// Once per frame before the player loop.
void AgeTouches();
// Parts of AgeTouches, callable on their own.
void EmulateMouse();
void SendMouseEvents();

// Visible touches: in use and updated in the frame that just ended.
int GetTouchCount();
// The index-th visible touch in slot order; false when there is none.
bool GetTouch(int index, Touch& touch);
// Slots in use whose phase is neither ended nor canceled.
int GetActiveTouchCount();
// The input frame counter (1 after ResetInput, one more after each AgeTouches).
unsigned GetInputFrame();

void AddAcceleration(float x, float y, float z, double timestamp);
Vector3f GetAcceleration();

// The device's physical orientation: 0 unknown, 1 portrait, 3 landscape.
// A desktop window stands in for the device: 1 when it is at least as tall
// as wide, 3 otherwise; headless (no window size) it is 0.
int GetDeviceOrientation();
// The shell reports its window's size in pixels here (0, 0: no window).
void SetDeviceWindowSize(int width, int height);
// Whether GetDeviceOrientation has started orientation updates.
bool AreOrientationUpdatesOn();

// The view's content scale (pixels per point); 1 until the shell sets it.
void SetInputContentScale(float scale);
// The screen's size in view points (its pixels over the content scale);
// false while there is no screen.
bool GetInputViewSize(float& width, float& height);

// Engine hooks that have nothing to do on this platform.
void InputOnLevelLoadStart();
void InputOnPlayerPause(bool paused);

// A mouse event for the immediate-mode GUI.
enum InputMouseEventType
{
    kMouseDownEvent = 0,
    kMouseUpEvent = 1,
    kMouseMoveEvent = 2,
    kMouseDragEvent = 3,
};
struct InputMouseEvent
{
    int type;
    int button;
    Vector2f mousePosition; // x, screen height - y
    float pressure;
    int clickCount;
};
// Receives the mouse events; the GUI manager installs its queue here. Null:
// the events go nowhere.
typedef void (*GUIEventQueueHook)(const InputMouseEvent& event);
void SetGUIEventQueueHook(GUIEventQueueHook hook);
