/*
 * Polled SDL events become touches and key states here. Finger and left-button events turn into
 * Begin, Move and End calls on one shared touch tracker, keyed by a 64-bit number per contact,
 * while key events are translated to engine codes and written to the input manager. The window
 * size has to be set before finger events arrive, since finger positions are scaled by it. An
 * event of a handled type is reported as consumed even when it is then ignored.
 */
#include "PlatformDependent/zEroziVidode/SdlInput.h"

#include "PlatformDependent/zEroziVidode/TouchTracker.h"
#include "Runtime/Input/InputManager.h"

#include <SDL.h>

namespace
{
// The mouse's key can never be a finger's: fingers use the low 63 bits.
const uint64_t kMouseTouchKey = 1ull << 63;

TouchTracker& Tracker()
{
    static TouchTracker tracker;
    return tracker;
}

// Both stay zero until SetSdlInputWindowSize runs; until then every finger would land at (0, 0).
// Mouse positions do not use them.
int s_WindowWidth = 0;
int s_WindowHeight = 0;

// The same device and finger give the same key on down, motion and up, which ties the three to one
// touch. The multiplier is odd, so distinct device ids keep distinct products modulo 2^64, and the
// mask keeps the top bit free for the mouse.
uint64_t FingerKey(SDL_TouchID device, SDL_FingerID finger)
{
    // Finger ids are per device; mix the device in.
    return (uint64_t(finger) ^ (uint64_t(device) * 0x9E3779B97F4A7C15ull)) & ~kMouseTouchKey;
}

// In a window of 1024 by 768 points, a finger at (0.5, 0.25) gives (512, 192).
Vector2f FingerLocation(float x, float y)
{
    return Vector2f(x * float(s_WindowWidth), y * float(s_WindowHeight));
}

double Seconds(Uint32 milliseconds)
{
    return double(milliseconds) / 1000.0;
}

struct KeyRow
{
    SDL_Keycode sdl;
    int code;
};

// Searched from the top, so the first matching row wins. Two SDL keys may share an engine code:
// SDLK_APPLICATION and SDLK_MENU both give 319.
const KeyRow kKeyRows[] = {
    {SDLK_CLEAR, 12},         {SDLK_PAUSE, 19},         {SDLK_KP_0, 256},        {SDLK_KP_1, 257},
    {SDLK_KP_2, 258},         {SDLK_KP_3, 259},         {SDLK_KP_4, 260},        {SDLK_KP_5, 261},
    {SDLK_KP_6, 262},         {SDLK_KP_7, 263},         {SDLK_KP_8, 264},        {SDLK_KP_9, 265},
    {SDLK_KP_PERIOD, 266},    {SDLK_KP_DIVIDE, 267},    {SDLK_KP_MULTIPLY, 268}, {SDLK_KP_MINUS, 269},
    {SDLK_KP_PLUS, 270},      {SDLK_KP_ENTER, 271},     {SDLK_KP_EQUALS, 272},   {SDLK_UP, 273},
    {SDLK_DOWN, 274},         {SDLK_RIGHT, 275},        {SDLK_LEFT, 276},        {SDLK_INSERT, 277},
    {SDLK_HOME, 278},         {SDLK_END, 279},          {SDLK_PAGEUP, 280},      {SDLK_PAGEDOWN, 281},
    {SDLK_F1, 282},           {SDLK_F2, 283},           {SDLK_F3, 284},          {SDLK_F4, 285},
    {SDLK_F5, 286},           {SDLK_F6, 287},           {SDLK_F7, 288},          {SDLK_F8, 289},
    {SDLK_F9, 290},           {SDLK_F10, 291},          {SDLK_F11, 292},         {SDLK_F12, 293},
    {SDLK_F13, 294},          {SDLK_F14, 295},          {SDLK_F15, 296},         {SDLK_NUMLOCKCLEAR, 300},
    {SDLK_CAPSLOCK, 301},     {SDLK_SCROLLLOCK, 302},   {SDLK_RSHIFT, 303},      {SDLK_LSHIFT, 304},
    {SDLK_RCTRL, 305},        {SDLK_LCTRL, 306},        {SDLK_RALT, 307},        {SDLK_LALT, 308},
    {SDLK_RGUI, 309},         {SDLK_LGUI, 310},         {SDLK_MODE, 313},        {SDLK_APPLICATION, 319},
    {SDLK_HELP, 315},         {SDLK_PRINTSCREEN, 316},  {SDLK_SYSREQ, 317},      {SDLK_MENU, 319},
    {SDLK_POWER, 320},        {SDLK_UNDO, 322},
};
} // namespace

void SetSdlInputWindowSize(int width, int height)
{
    s_WindowWidth = width;
    s_WindowHeight = height;
}

// Codes 1 to 127 are answered without the table, with 'A' (65) folded to 'a' (97). Anything else
// is looked up row by row, so a row for a key below 128 would never be reached.
int SdlKeyToKeyCode(int sdlKey)
{
    // Printable keys, backspace, tab, return, escape and delete share their
    // ASCII codes; SDL reports letters in lower case, as the engine names them.
    if (sdlKey > 0 && sdlKey < 128)
        return (sdlKey >= 'A' && sdlKey <= 'Z') ? sdlKey - 'A' + 'a' : sdlKey;
    for (const KeyRow& row : kKeyRows)
        if (row.sdl == sdlKey)
            return row.code;
    return 0;
}

bool HandleSdlInputEvent(const SDL_Event& event)
{
    TouchTracker& tracker = Tracker();
    switch (event.type)
    {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    {
        const SDL_TouchFingerEvent& finger = event.tfinger;
        if (finger.touchId == SDL_MOUSE_TOUCHID)
            return true; // the mouse is handled as itself
        const uint64_t key = FingerKey(finger.touchId, finger.fingerId);
        const Vector2f location = FingerLocation(finger.x, finger.y);
        const double time = Seconds(finger.timestamp);
        if (event.type == SDL_FINGERDOWN)
            tracker.Begin(key, location, time, 1);
        else if (event.type == SDL_FINGERMOTION)
            tracker.Move(key, location, time);
        else
            tracker.End(key, location, time, kTouchEnded);
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        const SDL_MouseButtonEvent& button = event.button;
        // The release of another button is swallowed like its press, so only the left button can
        // begin or end the mouse's touch.
        if (button.which == SDL_TOUCH_MOUSEID || button.button != SDL_BUTTON_LEFT)
            return true; // touches synthesised as mouse clicks come as fingers too
        const Vector2f location(float(button.x), float(button.y));
        if (event.type == SDL_MOUSEBUTTONDOWN)
            tracker.Begin(kMouseTouchKey, location, Seconds(button.timestamp), button.clicks);
        else
            tracker.End(kMouseTouchKey, location, Seconds(button.timestamp), kTouchEnded);
        return true;
    }
    case SDL_MOUSEMOTION:
    {
        const SDL_MouseMotionEvent& motion = event.motion;
        // Motion is passed on whether or not the button is down; telling a drag from a hover is
        // left to the tracker.
        if (motion.which != SDL_TOUCH_MOUSEID)
            tracker.Move(kMouseTouchKey, Vector2f(float(motion.x), float(motion.y)), Seconds(motion.timestamp));
        return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        // A held key makes SDL send repeated down events; only the first press and the release
        // change the key's state.
        if (event.key.repeat != 0)
            return true;
        const int code = SdlKeyToKeyCode(event.key.keysym.sym);
        InputManager* input = GetInputManager();
        if (code != 0 && input != nullptr)
            input->SetKeyState(code, event.type == SDL_KEYDOWN);
        return true;
    }
    default:
        return false;
    }
}

// The timestamp belongs on the same scale as the event times, which are SDL's milliseconds divided
// by 1000.
void CancelSdlTouches(double timestamp)
{
    Tracker().CancelAll(timestamp);
}
