/*
 * Keeps the touch table and derives the emulated mouse from it. ProcessTouches first offers
 * changed touches to the interceptors, then writes the rest into slots stamped with the current
 * input frame. AgeTouches brings the remaining live slots up to that frame, advances the counter
 * and runs the mouse emulation. The readers then show the slots stamped with the frame just
 * closed. Everything hangs on that order: events first, AgeTouches next, scripts last. ResetInput
 * has to run before the first touch, since it gives the slots their finger ids.
 */
#include "PlatformDependent/zEroziVidode/iPhoneInputImpl.h"

#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>

namespace
{
// A slot is free when platformTouch is 0. A finished touch keeps its slot until a ProcessTouches
// call in a later frame frees it, so scripts can still read its last phase.
struct TouchSlot
{
    // What scripts see, in this order.
    int fingerId;
    Vector2f position;
    Vector2f deltaPosition;
    float deltaTime;
    int tapCount;
    int phase;
    // Bookkeeping.
    uintptr_t platformTouch; // 0: free
    // Decides visibility: IsVisible compares it with the frame that AgeTouches just closed.
    unsigned frame;          // input frame of the last update
    float timestamp;
    int pendingPhase; // an end or cancel held back one frame; 0 when none
};

struct InputState
{
    TouchSlot slots[kMaxTouchCount];
    unsigned frame = 1;
    Vector3f acceleration;
    int previousActiveCount = 0;
    // Average position of the last frame that had a visible touch; the base for the next mouse
    // delta.
    Vector2f previousAverage;
    // Button states last sent to the GUI, so that SendMouseEvents reports changes only.
    bool reportedButton[2] = {false, false};
    float contentScale = 1.0f;
    int windowWidth = 0;
    int windowHeight = 0;
    bool orientationUpdatesOn = false;
    GUIEventQueueHook guiQueue = nullptr;
};

InputState s_Input;

bool IsFinished(int phase)
{
    return phase == kTouchEnded || phase == kTouchCanceled;
}

float ScreenHeight()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? float(screen->GetHeight()) : 0.0f;
}

// A location in view points to surface pixels with the origin at the bottom.
Vector2f ToSurface(const Vector2f& location)
{
    const float scale = s_Input.contentScale;
    // Flips y as well as scaling: with scale 2 and a screen 960 pixels high, the point (100, 50)
    // becomes (200, 860).
    return Vector2f(location.x * scale, ScreenHeight() - location.y * scale);
}

// Clears what is gathered per frame. Position, timestamp, identity and frame stamp are left for
// the caller.
void ResetSlot(TouchSlot& slot, int phase)
{
    slot.deltaPosition = Vector2f(0.0f, 0.0f);
    slot.deltaTime = 0.0f;
    slot.tapCount = 0;
    slot.phase = phase;
    slot.pendingPhase = 0;
}

// Expects ProcessTouches to have freed the old finished slots already. A slot with a held-back end
// is passed over, so an identity that comes back at once gets a second slot and the first tap
// still shows its end. Returns null when no slot matches and none is free.
TouchSlot* FindSlot(uintptr_t identity)
{
    const unsigned current = s_Input.frame;
    for (TouchSlot& slot : s_Input.slots)
    {
        if (slot.platformTouch != identity || IsFinished(slot.pendingPhase))
            continue;
        // A touch that ended in this frame keeps its slot for the scripts;
        // the same identity arriving again is a new touch.
        if (slot.frame < current || !IsFinished(slot.phase))
            return &slot;
    }
    for (TouchSlot& slot : s_Input.slots)
    {
        if (slot.platformTouch == 0)
        {
            slot.platformTouch = identity;
            return &slot;
        }
    }
    return nullptr;
}

// Merges one event into the slot. Several events in one frame add up their movement and time but
// leave a single phase for scripts to see.
void ApplyTouch(TouchSlot& slot, const PlatformTouch& touch)
{
    const unsigned current = s_Input.frame;
    const int phase = touch.phase;
    if (phase == kTouchBegan)
    {
        // Taken over first so that the time difference below is 0 for a begin.
        slot.timestamp = float(touch.timestamp);
        ResetSlot(slot, kTouchBegan);
    }
    else if (slot.frame < current)
    {
        // The touch's first event in this frame.
        ResetSlot(slot, phase);
    }
    else if (IsFinished(phase))
    {
        // A touch that began in this frame shows its begin first.
        if (slot.phase == kTouchBegan)
            slot.pendingPhase = phase;
        else
            slot.phase = phase;
    }
    else if (phase == kTouchMoved && slot.phase == kTouchStationary)
    {
        slot.phase = kTouchMoved;
    }

    const Vector2f position = ToSurface(touch.location);
    const Vector2f previous = ToSurface(touch.previousLocation);
    slot.position = position;
    // Moves from x 10 to 14 and on to 20 within one frame give a delta of 10. The screen height
    // cancels out, leaving y with its sign flipped.
    slot.deltaPosition = slot.deltaPosition + (position - previous);

    slot.tapCount = touch.tapCount;
    const float timestamp = float(touch.timestamp);
    // A timestamp that runs backwards adds nothing instead of shortening the time.
    slot.deltaTime += std::max(0.0f, timestamp - slot.timestamp);
    // Stamping the slot makes it visible after the next AgeTouches and keeps that call from
    // turning it stationary.
    slot.frame = current;
    slot.timestamp = timestamp;
    if (slot.deltaTime < 0.0f)
        slot.deltaTime = 0.0f;
    if (slot.timestamp < 0.0f)
        slot.timestamp = 0.0f;
}

// The counter has already moved on when scripts run, hence the minus one. The identity test
// matters in frame 1, where free slots carry frame 0 and would match.
bool IsVisible(const TouchSlot& slot)
{
    return slot.platformTouch != 0 && slot.frame == s_Input.frame - 1;
}

void QueueGUIEvent(const InputMouseEvent& event)
{
    if (s_Input.guiQueue != nullptr)
        s_Input.guiQueue(event);
}

InputMouseEvent MakeMouseEvent(const InputManager& input, int type, int button)
{
    InputMouseEvent event;
    event.type = type;
    event.button = button;
    const Vector3f& mouse = input.GetMousePosition();
    // The mouse position has its origin at the bottom, GUI events have theirs at the top.
    event.mousePosition = Vector2f(mouse.x, ScreenHeight() - mouse.y);
    event.pressure = 1.0f;
    event.clickCount = 1;
    const int active = GetActiveTouchCount();
    Touch touch;
    // The click count is the highest tap count among the touches read, and at least 1. GetTouch
    // ends the loop early when fewer touches are visible than active.
    for (int i = 0; i < active && GetTouch(i, touch); ++i)
        event.clickCount = std::max(event.clickCount, touch.tapCount);
    return event;
}
} // namespace

void ResetTouchTable()
{
    for (int i = 0; i < kMaxTouchCount; ++i)
    {
        TouchSlot& slot = s_Input.slots[i];
        slot = TouchSlot();
        slot.fingerId = i;
        slot.platformTouch = 0;
        // Frame 0 lies before any current frame, so the first event in a slot counts as new.
        slot.frame = 0;
        slot.phase = kTouchCanceled;
        slot.pendingPhase = 0;
    }
}

// The content scale, window size, orientation flag, GUI hook and interceptors survive the reset.
void ResetInput()
{
    s_Input.frame = 1;
    ResetTouchTable();
    s_Input.acceleration = Vector3f(0.0f, 0.0f, 0.0f);
    // The mouse emulation starts over too: no buttons reported, no average.
    s_Input.previousActiveCount = 0;
    s_Input.previousAverage = Vector2f(0.0f, 0.0f);
    s_Input.reportedButton[0] = s_Input.reportedButton[1] = false;
}

void ShutdownInput()
{
    ResetTouchTable();
    s_Input.acceleration = Vector3f(0.0f, 0.0f, 0.0f);
    s_Input.orientationUpdatesOn = false;
}

namespace
{
// The interceptors in the order they are asked about a touch's begin: the
// modal one (the platform's alerts) before the module's.
enum InterceptorLevel
{
    kInterceptModal,
    kInterceptModule,
    kInterceptLevelCount,
};
TouchInterceptor s_Interceptors[kInterceptLevelCount] = {};

// A touch an interceptor took with its begin, and which one took it.
struct InterceptedTouch
{
    uintptr_t identity = 0;
    int level = 0;
};
// Both levels share this table; identity 0 marks a free entry.
InterceptedTouch s_Intercepted[kMaxTouchCount] = {};

bool AnyInterceptor()
{
    for (TouchInterceptor interceptor : s_Interceptors)
        if (interceptor != nullptr)
            return true;
    return false;
}

InterceptedTouch* FindIntercepted(uintptr_t identity)
{
    for (InterceptedTouch& taken : s_Intercepted)
        if (taken.identity != 0 && taken.identity == identity)
            return &taken;
    return nullptr;
}

bool IsIntercepted(uintptr_t identity)
{
    return FindIntercepted(identity) != nullptr;
}

// Whether an interceptor keeps this changed touch from the engine. A taken
// touch goes to the interceptor that took it, whatever it answers, until it
// ends.
bool Intercept(const PlatformTouch& touch)
{
    if (touch.identity == 0)
        return false;
    const bool finished = touch.phase == kTouchEnded || touch.phase == kTouchCanceled;
    if (InterceptedTouch* taken = FindIntercepted(touch.identity))
    {
        // The interceptor hears the end as well, and only then is the entry released, so the
        // identity can be offered anew with its next begin.
        if (TouchInterceptor interceptor = s_Interceptors[taken->level])
            interceptor(touch);
        if (finished)
            *taken = InterceptedTouch();
        return true;
    }
    // A touch that the engine has already seen begin cannot be taken over halfway.
    if (touch.phase != kTouchBegan)
        return false;
    for (int level = 0; level < kInterceptLevelCount; ++level)
    {
        TouchInterceptor interceptor = s_Interceptors[level];
        if (interceptor == nullptr || !interceptor(touch))
            continue;
        for (InterceptedTouch& slot : s_Intercepted)
        {
            if (slot.identity == 0 && !finished)
            {
                slot.identity = touch.identity;
                slot.level = level;
                break;
            }
        }
        return true;
    }
    return false;
}

// Changing an interceptor also drops the touches its level held. A finger still down then reaches
// the engine with its next event, without a begin.
void SetInterceptor(int level, TouchInterceptor interceptor)
{
    s_Interceptors[level] = interceptor;
    for (InterceptedTouch& slot : s_Intercepted)
        if (slot.identity != 0 && slot.level == level)
            slot = InterceptedTouch();
}
} // namespace

void SetTouchInterceptor(TouchInterceptor interceptor)
{
    SetInterceptor(kInterceptModule, interceptor);
}

void SetModalTouchInterceptor(TouchInterceptor interceptor)
{
    SetInterceptor(kInterceptModal, interceptor);
}

void ProcessTouches(const PlatformTouch* touches, size_t touchCount, const PlatformTouch* allTouches,
                    size_t allTouchCount)
{
    if (AnyInterceptor())
    {
        // The touches the engine still sees, without those the interceptor
        // holds; at most as many as the table has slots, on the stack.
        PlatformTouch changed[kMaxTouchCount];
        PlatformTouch all[kMaxTouchCount];
        size_t changedCount = 0, allCount = 0;
        for (size_t i = 0; i < touchCount; ++i)
            if (!Intercept(touches[i]) && changedCount < kMaxTouchCount)
                changed[changedCount++] = touches[i];
        for (size_t i = 0; i < allTouchCount; ++i)
            if (!IsIntercepted(allTouches[i].identity) && allCount < kMaxTouchCount)
                all[allCount++] = allTouches[i];
        // The interceptors are set aside so that the nested call finds none and goes straight to
        // the slots; otherwise it would ask them about the same touches again. When every changed
        // touch was taken, the slots are not visited at all.
        TouchInterceptor held[kInterceptLevelCount];
        for (int level = 0; level < kInterceptLevelCount; ++level)
        {
            held[level] = s_Interceptors[level];
            s_Interceptors[level] = nullptr;
        }
        if (changedCount > 0)
            ProcessTouches(changed, changedCount, all, allCount);
        for (int level = 0; level < kInterceptLevelCount; ++level)
            s_Interceptors[level] = held[level];
        return;
    }
    const unsigned current = s_Input.frame;
    // Slots that finished in the current frame are kept, because scripts have not seen that phase
    // yet.
    for (TouchSlot& slot : s_Input.slots)
        if (slot.frame < current && (slot.platformTouch == 0 || IsFinished(slot.phase)))
            slot.platformTouch = 0;

    for (size_t i = 0; i < touchCount; ++i)
    {
        const PlatformTouch& touch = touches[i];
        if (touch.identity == 0)
            continue;
        if (TouchSlot* slot = FindSlot(touch.identity))
            ApplyTouch(*slot, touch);
        // else: all 16 slots are taken and the touch is ignored.
    }

    for (TouchSlot& slot : s_Input.slots)
    {
        // Touches that have ended, or whose end is held back, are rightly absent from allTouches
        // and must not count as stale.
        if (slot.platformTouch == 0 || IsFinished(slot.phase) || IsFinished(slot.pendingPhase))
            continue;
        bool reported = false;
        for (size_t i = 0; i < allTouchCount && !reported; ++i)
            reported = allTouches[i].identity == slot.platformTouch;
        if (!reported)
        {
            // The platform lost the touch without ending it. The slot's frame
            // is kept, so the canceled touch is not shown again.
            slot.phase = kTouchCanceled;
            LogMessage("Stale touch detected!", 0, "PlatformDependent/zEroziVidode/iPhoneInputImpl", 238,
                       kLogModeError, 0, 0);
        }
    }
}

// For a tap that begins and ends in frame 5, the first call skips the slot and scripts see the
// begin. The call in frame 6 turns the held-back end into the phase and stamps the slot 6. In
// frame 7 it is left alone and is no longer visible.
void AgeTouches()
{
    const unsigned current = s_Input.frame;
    for (TouchSlot& slot : s_Input.slots)
    {
        if (slot.platformTouch == 0 || slot.frame >= current || IsFinished(slot.phase))
            continue;
        if (IsFinished(slot.pendingPhase))
        {
            slot.phase = slot.pendingPhase;
            slot.pendingPhase = 0;
            // The new stamp also makes the loop below pass over this slot, which would otherwise
            // turn the end into stationary.
            slot.frame = current;
            slot.deltaPosition = Vector2f(0.0f, 0.0f);
        }
    }
    for (TouchSlot& slot : s_Input.slots)
    {
        if (slot.platformTouch == 0 || slot.frame >= current || IsFinished(slot.phase))
            continue;
        slot.frame = current;
        slot.phase = kTouchStationary;
        slot.deltaPosition = Vector2f(0.0f, 0.0f);
    }
    // Has to come before EmulateMouse, which reads visible touches and so depends on the advanced
    // counter.
    s_Input.frame = current + 1;
    EmulateMouse();
}

void EmulateMouse()
{
    InputManager* input = GetInputManager();
    const int active = GetActiveTouchCount();
    if (input != nullptr)
    {
        // The number of active touches is the number of buttons held: going from three touches to
        // one keeps button 0 down and releases 1 and 2. Buttons beyond both counts are not
        // written.
        for (int button = 0; button < 3; ++button)
        {
            if (button < active)
                input->SetKeyState(kMouseButton0 + button, true);
            else if (button < s_Input.previousActiveCount)
                input->SetKeyState(kMouseButton0 + button, false);
        }
    }
    s_Input.previousActiveCount = active;

    int visible = 0;
    Vector2f sum(0.0f, 0.0f);
    // Touches that just ended are still visible, so a release is reported at the finger's last
    // position.
    for (const TouchSlot& slot : s_Input.slots)
    {
        if (IsVisible(slot))
        {
            sum = sum + slot.position;
            ++visible;
        }
    }
    if (visible != 0)
    {
        const Vector2f average = sum / float(visible);
        if (input != nullptr)
        {
            input->SetMousePosition(Vector3f(average.x, average.y, 0.0f));
            // The average jumps when fingers come or go: with one at x 100, a second landing at
            // 300 gives 200 and a delta of 100. With no visible touch, position, delta and average
            // stay as they were.
            const Vector2f delta = average - s_Input.previousAverage;
            input->SetMouseDelta(Vector3f(delta.x, delta.y, 0.0f));
        }
        s_Input.previousAverage = average;
    }
    SendMouseEvents();
}

void SendMouseEvents()
{
    InputManager* input = GetInputManager();
    if (input == nullptr)
        return;
    const Vector3f& delta = input->GetMouseDelta();
    // The squared length is compared, so movement of about a thousandth of a pixel or less sends
    // no event.
    if (delta.x * delta.x + delta.y * delta.y > 1e-6f)
    {
        int type = kMouseMoveEvent;
        int button = 0;
        if (input->GetKey(kMouseButton0))
            type = kMouseDragEvent;
        // Checked last, so button 1 names the drag when both are held.
        if (input->GetKey(kMouseButton0 + 1))
        {
            type = kMouseDragEvent;
            button = 1;
        }
        QueueGUIEvent(MakeMouseEvent(*input, type, button));
    }
    // Button 2 never reaches the GUI.
    for (int button = 0; button < 2; ++button)
    {
        const bool down = input->GetKey(kMouseButton0 + button);
        if (down != s_Input.reportedButton[button])
        {
            QueueGUIEvent(MakeMouseEvent(*input, down ? kMouseDownEvent : kMouseUpEvent, button));
            s_Input.reportedButton[button] = down;
        }
    }
}

int GetTouchCount()
{
    int count = 0;
    for (const TouchSlot& slot : s_Input.slots)
        if (IsVisible(slot))
            ++count;
    return count;
}

// The index counts visible touches only, so a finger's index can shift when a lower slot empties;
// its id does not. On false the output is left unwritten.
bool GetTouch(int index, Touch& touch)
{
    if (index < 0)
        return false;
    int seen = 0;
    for (const TouchSlot& slot : s_Input.slots)
    {
        if (!IsVisible(slot))
            continue;
        if (seen++ == index)
        {
            touch.id = slot.fingerId;
            touch.pos = slot.position;
            touch.deltaPos = slot.deltaPosition;
            touch.deltaTime = slot.deltaTime;
            touch.tapCount = slot.tapCount;
            touch.phase = slot.phase;
            return true;
        }
    }
    return false;
}

// Ignores frame stamps, unlike GetTouchCount: a touch showing its end is visible but not active,
// while one whose end is held back still counts.
int GetActiveTouchCount()
{
    int count = 0;
    for (const TouchSlot& slot : s_Input.slots)
        if (slot.platformTouch != 0 && !IsFinished(slot.phase))
            ++count;
    return count;
}

unsigned GetInputFrame()
{
    return s_Input.frame;
}

// Only the latest sample is kept, unfiltered, and its timestamp is ignored.
void AddAcceleration(float x, float y, float z, double)
{
    s_Input.acceleration = Vector3f(x, y, z);
}

Vector3f GetAcceleration()
{
    return s_Input.acceleration;
}

int GetDeviceOrientation()
{
    // Asking is what switches the updates on, even when the answer is 0.
    s_Input.orientationUpdatesOn = true;
    if (s_Input.windowWidth <= 0 || s_Input.windowHeight <= 0)
        return 0;
    return s_Input.windowHeight >= s_Input.windowWidth ? 1 : 3;
}

void SetDeviceWindowSize(int width, int height)
{
    s_Input.windowWidth = width;
    s_Input.windowHeight = height;
}

bool AreOrientationUpdatesOn()
{
    return s_Input.orientationUpdatesOn;
}

bool GetInputViewSize(float& width, float& height)
{
    ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr || screen->GetWidth() <= 0 || screen->GetHeight() <= 0)
        return false;
    // A screen 640 pixels wide at scale 2 is 320 points. The divisor is above zero because
    // SetInputContentScale stores nothing else. On false both outputs stay unwritten.
    width = float(screen->GetWidth()) / s_Input.contentScale;
    height = float(screen->GetHeight()) / s_Input.contentScale;
    return true;
}

void SetInputContentScale(float scale)
{
    // Zero, negative and NaN scales all fail the comparison and become 1.
    s_Input.contentScale = scale > 0.0f ? scale : 1.0f;
}

void InputOnLevelLoadStart()
{
}

void InputOnPlayerPause(bool)
{
}

// The hook stays installed through ResetInput and ShutdownInput; only another call here replaces
// or removes it.
void SetGUIEventQueueHook(GUIEventQueueHook hook)
{
    s_Input.guiQueue = hook;
}
