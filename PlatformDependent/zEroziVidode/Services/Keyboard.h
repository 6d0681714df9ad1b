// The on-screen keyboard: one KeyboardDelegate per process owns a one-line
// text field in a toolbar and a several-line text view above a toolbar, and
// tracks the stand-in system keyboard through its three notifications. The
// stand-in keyboard fills the window's full width and the bottom 216 points.
// Text arrives from SDL text input in a window (HandleKeyboardSdlEvent) or
// from KeyboardInsertText / KeyboardPressReturn (the scripted-input seam).
// Main thread only.
#pragma once

#include "PlatformDependent/zEroziVidode/Services/ServiceHost.h"

#include <string>

union SDL_Event;

struct KeyboardInputStandIn
{
    ServiceRect frame;
    bool hidden = false;
    bool inSuperview = false;
    bool firstResponder = false;
    std::string text;
    std::string placeholder;
    int keyboardType = 0;
    int autocorrectionType = 0;
    bool secureTextEntry = false;
    int keyboardAppearance = 0;
    int returnKeyType = 0;
};

struct KeyboardToolbarStandIn
{
    ServiceRect frame;
    bool hidden = true;
    bool inSuperview = false;
};

struct KeyboardRecord
{
    int keyboardType = 0;
    std::string placeholder;
    bool autocorrection = false;
    bool multiline = false;
    bool secure = false;
    bool alert = false;
};

// Height of the stand-in system keyboard, in points.
const float kStandInKeyboardHeight = 216.0f;

class KeyboardDelegate
{
public:
    KeyboardDelegate();

    std::string text;
    KeyboardInputStandIn textView;
    KeyboardInputStandIn textField;
    KeyboardInputStandIn* inputView = nullptr;
    KeyboardToolbarStandIn viewToolbar;
    KeyboardToolbarStandIn fieldToolbar;
    KeyboardToolbarStandIn* toolbar = nullptr;
    bool multiline = false;
    bool active = false;
    bool done = false;
    bool visible = false;

    // Notifications of the system keyboard: its rectangle in view points.
    void keyboardDidShow(const ServiceRect& keyboard);
    void keyboardWillHide();
    void keyboardDidChangeFrame(const ServiceRect& keyboard);
    void textFieldDone();
    void textViewDone();
    bool textFieldShouldReturn();
    void LayoutKeyboardViews(const ServiceRect& keyboard);
};

void CreateKeyboardDelegate();
// The delegate, or null before the first CreateKeyboardDelegate.
KeyboardDelegate* GetKeyboardDelegate();
// Drops the delegate (tests only; the game keeps it for the process).
void DestroyKeyboardDelegateForTests();

// The keyboard type is clamped to 0 when it is outside 0 to 7.
void TouchScreenKeyboardCreate(KeyboardRecord& r_record, const char* text, int keyboardType, bool autocorrection,
                               bool multiline, bool secure, bool alert, const char* placeholder);
void TouchScreenKeyboardSetActive(const KeyboardRecord& record, bool active);
std::string TouchScreenKeyboardGetText(const KeyboardRecord& record);
void TouchScreenKeyboardSetText(const KeyboardRecord& record, const char* text);
bool TouchScreenKeyboardIsDone();
void TouchScreenKeyboardDestroy(KeyboardRecord& record);

void SetKeyboardAutorotation(int orientation, bool enabled);
bool GetKeyboardAutorotation(int orientation);

void ShowKeyboard(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                  const char* placeholder);
void HideKeyboard();
void HideKeyboardIfPresent();
bool IsKeyboardVisible();
void HideKeyboardInputViews();
void ShowKeyboardInputViews();
// The keyboard's screen area in view points; zero while hidden.
ServiceRect GetKeyboardArea();

// Text entry into the visible input. Return finishes a one-line keyboard
// and adds a line break to a several-line one.
void KeyboardInsertText(const char* utf8);
void KeyboardDeleteBackward();
void KeyboardPressReturn();
// Handles SDL_TEXTINPUT and the Return and Backspace keys while the
// keyboard is visible; answers whether the event was used.
bool HandleKeyboardSdlEvent(const SDL_Event& event);
