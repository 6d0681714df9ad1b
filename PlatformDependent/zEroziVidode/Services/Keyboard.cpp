#include "PlatformDependent/zEroziVidode/Services/Keyboard.h"

#include "PlatformDependent/zEroziVidode/iPhoneInputImpl.h"

#include <SDL.h>

#include <memory>

namespace
{
std::unique_ptr<KeyboardDelegate> s_Delegate;
ServiceRect s_KeyboardArea;
bool s_Autorotation[5] = {};

// The stand-in system keyboard: full window width, the bottom 216 points.
ServiceRect StandInKeyboardRect()
{
    const ServiceRect view = ServiceViewBounds();
    return {0, view.height - kStandInKeyboardHeight, view.width, kStandInKeyboardHeight};
}

// Text input stays on once started: the window's typed text also reaches
// Input.inputString while no keyboard shows.
void StartTextInput(bool start)
{
    if (start && SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_StartTextInput();
}

// Becoming first responder brings the stand-in keyboard up: it posts its
// did-show and did-change-frame notifications at once.
void BecomeFirstResponder(KeyboardDelegate& delegate, KeyboardInputStandIn& input)
{
    input.firstResponder = true;
    StartTextInput(true);
    const ServiceRect keyboard = StandInKeyboardRect();
    delegate.keyboardDidShow(keyboard);
    delegate.keyboardDidChangeFrame(keyboard);
}

void ResignFirstResponder(KeyboardInputStandIn& input)
{
    if (!input.firstResponder)
        return;
    input.firstResponder = false;
    StartTextInput(false);
}

int ClampKeyboardType(int type)
{
    return type >= 0 && type <= 7 ? type : 0;
}

void RemoveUtf8Character(std::string& text)
{
    if (text.empty())
        return;
    size_t at = text.size() - 1;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        --at;
    text.erase(at);
}
} // namespace

KeyboardDelegate::KeyboardDelegate()
{
    textView.frame = {0, 480, 480, 30};
    textView.hidden = true;
    viewToolbar.frame = {0, 160, 320, 64};
    viewToolbar.hidden = true;
    textField.frame = {0, 0, 480, 30};
    fieldToolbar.frame = {0, 160, 320, 64};
    fieldToolbar.hidden = true;
}

void KeyboardDelegate::LayoutKeyboardViews(const ServiceRect& keyboard)
{
    float top = keyboard.y - 48.0f;
    if (multiline)
    {
        const float height = ServiceScreenDPI() > 300.0f ? 75.0f : 100.0f;
        viewToolbar.frame = {0, top, keyboard.width, 48};
        textView.frame = {0, top - height, keyboard.width, height};
        textView.hidden = false;
    }
    else
    {
        const int orientation = GetDeviceOrientation();
        const ServiceRect application = ServiceApplicationFrame();
        const ServiceRect screen = ServiceScreenBounds();
        if (orientation == 1 || orientation == 2)
            top -= application.width - screen.width;
        else
            top -= application.height - screen.height;
        fieldToolbar.frame = {0, top, keyboard.width, 48};
        textField.frame.width = keyboard.width - 86.0f;
    }
    s_KeyboardArea = keyboard;
}

void KeyboardDelegate::keyboardDidShow(const ServiceRect& keyboard)
{
    if (inputView == nullptr)
        return;
    LayoutKeyboardViews(keyboard);
    if (toolbar != nullptr)
        toolbar->hidden = false;
    active = visible = true;
}

void KeyboardDelegate::keyboardDidChangeFrame(const ServiceRect& keyboard)
{
    if (toolbar != nullptr)
        toolbar->hidden = false;
    active = visible = true;
    if (keyboard.y >= ServiceViewBounds().height)
    {
        active = visible = false;
        if (toolbar != nullptr)
            toolbar->hidden = true;
        return;
    }
    LayoutKeyboardViews(keyboard);
}

void KeyboardDelegate::keyboardWillHide()
{
    s_KeyboardArea = ServiceRect();
    if (inputView == nullptr)
        return;
    if (toolbar != nullptr)
        toolbar->hidden = true;
    active = visible = false;
}

void KeyboardDelegate::textFieldDone()
{
    text = textField.text;
    HideKeyboard();
}

void KeyboardDelegate::textViewDone()
{
    text = textView.text;
    HideKeyboard();
}

bool KeyboardDelegate::textFieldShouldReturn()
{
    text = textField.text;
    HideKeyboard();
    return true;
}

void CreateKeyboardDelegate()
{
    if (!s_Delegate)
        s_Delegate = std::make_unique<KeyboardDelegate>();
}

KeyboardDelegate* GetKeyboardDelegate()
{
    return s_Delegate.get();
}

void DestroyKeyboardDelegateForTests()
{
    s_Delegate.reset();
    s_KeyboardArea = ServiceRect();
}

void ShowKeyboard(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                  const char* placeholder)
{
    CreateKeyboardDelegate();
    KeyboardDelegate& delegate = *s_Delegate;
    if (delegate.active)
        HideKeyboard();
    delegate.multiline = multiline;
    KeyboardInputStandIn& input = multiline ? delegate.textView : delegate.textField;
    input.keyboardType = ClampKeyboardType(keyboardType);
    input.autocorrectionType = autocorrection ? 0 : 1;
    input.secureTextEntry = secure;
    input.keyboardAppearance = alert ? 1 : 0;
    input.text = delegate.text;
    if (!multiline)
    {
        input.placeholder = placeholder != nullptr ? placeholder : "";
        input.returnKeyType = 0;
        delegate.inputView = &delegate.textField;
        delegate.toolbar = &delegate.fieldToolbar;
    }
    else
    {
        delegate.inputView = &delegate.textView;
        delegate.toolbar = &delegate.viewToolbar;
        delegate.textView.inSuperview = true;
    }
    delegate.toolbar->inSuperview = true;
    BecomeFirstResponder(delegate, input);
    delegate.done = false;
    delegate.active = true;
}

void HideKeyboard()
{
    if (!s_Delegate)
        return;
    KeyboardDelegate& delegate = *s_Delegate;
    delegate.keyboardWillHide();
    if (delegate.inputView != nullptr)
        ResignFirstResponder(*delegate.inputView);
    if (delegate.multiline)
        delegate.textView.inSuperview = false;
    if (delegate.toolbar != nullptr)
        delegate.toolbar->inSuperview = false;
    delegate.done = true;
}

void HideKeyboardIfPresent()
{
    if (s_Delegate)
        HideKeyboard();
}

bool IsKeyboardVisible()
{
    return s_Delegate && s_Delegate->visible;
}

void HideKeyboardInputViews()
{
    if (!IsKeyboardVisible())
        return;
    if (s_Delegate->multiline)
        s_Delegate->textView.hidden = true;
    if (s_Delegate->toolbar != nullptr)
        s_Delegate->toolbar->hidden = true;
}

void ShowKeyboardInputViews()
{
    if (!IsKeyboardVisible())
        return;
    KeyboardDelegate& delegate = *s_Delegate;
    if (delegate.multiline)
        delegate.textView.hidden = false;
    if (delegate.toolbar != nullptr)
        delegate.toolbar->hidden = false;
    if (delegate.inputView != nullptr)
    {
        ResignFirstResponder(*delegate.inputView);
        BecomeFirstResponder(delegate, *delegate.inputView);
    }
}

ServiceRect GetKeyboardArea()
{
    return s_KeyboardArea;
}

void TouchScreenKeyboardCreate(KeyboardRecord& r_record, const char* text, int keyboardType, bool autocorrection,
                               bool multiline, bool secure, bool alert, const char* placeholder)
{
    r_record.keyboardType = ClampKeyboardType(keyboardType);
    r_record.placeholder = placeholder != nullptr ? placeholder : "";
    r_record.autocorrection = autocorrection;
    r_record.multiline = multiline;
    r_record.secure = secure;
    r_record.alert = alert;
    CreateKeyboardDelegate();
    s_Delegate->text = text != nullptr ? text : "";
    ShowKeyboard(r_record.keyboardType, autocorrection, multiline, secure, alert, r_record.placeholder.c_str());
}

void TouchScreenKeyboardSetActive(const KeyboardRecord& record, bool active)
{
    if (active)
        ShowKeyboard(record.keyboardType, record.autocorrection, record.multiline, record.secure, record.alert,
                     record.placeholder.c_str());
    else
        HideKeyboard();
}

std::string TouchScreenKeyboardGetText(const KeyboardRecord& record)
{
    if (!s_Delegate)
        return std::string();
    KeyboardDelegate& delegate = *s_Delegate;
    const KeyboardInputStandIn& input = record.multiline ? delegate.textView : delegate.textField;
    // An input that was never shown does not exist yet.
    if (delegate.inputView != nullptr && !input.text.empty())
        delegate.text = input.text;
    return delegate.text;
}

void TouchScreenKeyboardSetText(const KeyboardRecord& record, const char* text)
{
    CreateKeyboardDelegate();
    KeyboardDelegate& delegate = *s_Delegate;
    const std::string value = text != nullptr ? text : "";
    if (delegate.inputView != nullptr)
        (record.multiline ? delegate.textView : delegate.textField).text = value;
    delegate.text = value;
}

bool TouchScreenKeyboardIsDone()
{
    return s_Delegate && s_Delegate->done;
}

void TouchScreenKeyboardDestroy(KeyboardRecord& record)
{
    record.placeholder.clear();
    record.placeholder.shrink_to_fit();
}

void SetKeyboardAutorotation(int orientation, bool enabled)
{
    if (orientation >= 1 && orientation <= 4)
        s_Autorotation[orientation] = enabled;
}

bool GetKeyboardAutorotation(int orientation)
{
    return orientation >= 1 && orientation <= 4 && s_Autorotation[orientation];
}

void KeyboardInsertText(const char* utf8)
{
    if (!IsKeyboardVisible() || s_Delegate->inputView == nullptr || utf8 == nullptr)
        return;
    s_Delegate->inputView->text += utf8;
}

void KeyboardDeleteBackward()
{
    if (IsKeyboardVisible() && s_Delegate->inputView != nullptr)
        RemoveUtf8Character(s_Delegate->inputView->text);
}

void KeyboardPressReturn()
{
    if (!IsKeyboardVisible() || s_Delegate->inputView == nullptr)
        return;
    if (s_Delegate->multiline)
        s_Delegate->textView.text += "\n";
    else
        s_Delegate->textFieldShouldReturn();
}

bool HandleKeyboardSdlEvent(const SDL_Event& event)
{
    if (!IsKeyboardVisible())
        return false;
    if (event.type == SDL_TEXTINPUT)
    {
        KeyboardInsertText(event.text.text);
        return true;
    }
    if (event.type == SDL_KEYDOWN)
    {
        const SDL_Keycode key = event.key.keysym.sym;
        if (key == SDLK_RETURN || key == SDLK_KP_ENTER)
        {
            KeyboardPressReturn();
            return true;
        }
        if (key == SDLK_BACKSPACE)
        {
            KeyboardDeleteBackward();
            return true;
        }
    }
    return false;
}
