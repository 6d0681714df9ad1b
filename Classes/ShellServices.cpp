/*
 * Connects the program to URL opening, the cross-promotion views and typed text. The install
 * functions register callbacks with the engine and the view layer, and the matching uninstall
 * functions take them back. Typed text, from SDL events or from a script, ends in TypeShellText,
 * which feeds both the input manager and the on-screen keyboard.
 */
#include "Classes/ShellServices.h"

#include "Classes/PlayerEntryPoints.h"
#include "Classes/ShellAlerts.h"
#include "Classes/WindowAndView.h"
#include "PlatformDependent/zEroziVidode/Services/Keyboard.h"
#include "PlatformDependent/zEroziVidode/Services/ServiceHost.h"
#include "PlatformDependent/zEroziVidode/iPhoneInputImpl.h"
#include "crosspromo/CrossPromoDraw.h"
#include "crosspromo/CrossPromoView.h"
#include "Classes/EAGLSurface.h"
#include "Classes/PlayerHost.h"
#include "PlatformDependent/zEroziVidode/Services/WebView.h"
#include "PlatformDependent/zEroziVidode/Views/ViewCanvas.h"
#include "Runtime/ExportGenerated/ApplicationBindings.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Utilities/Log.h"

#include <SDL.h>

namespace
{
void LogURL(const char* url)
{
    // A null URL is logged as empty, because building a std::string from null is undefined.
    LogMessageString(std::string("OpenURL (headless, not opened): ") + (url != nullptr ? url : ""), 0, __FILE__,
                     __LINE__, kLogModeLog, 0, 0);
}

void OpenURL(const char* url)
{
    OpenURLInSystem(url);
}
} // namespace

void InstallShellURLOpener(const std::string& program, bool headless)
{
    // Logging needs both conditions: a named program is spawned even in a headless run, and an
    // empty name in a window falls back to xdg-open.
    if (program.empty() && headless)
    {
        SetURLOpener([](const std::string& url) {
            LogURL(url.c_str());
            return true;
        });
        SetOpenURLFunction(&LogURL);
        return;
    }
    const std::string opener = program.empty() ? std::string("xdg-open") : program;
    // The lambda captures the program name by value, since it is called long after this function's
    // local string is gone.
    SetURLOpener([opener](const std::string& url) { return SpawnURLOpener(opener.c_str(), url); });
    SetOpenURLFunction(&OpenURL);
}

namespace
{
int s_CrossPromoObserver = 0;
}

void InstallShellCrossPromotion(bool headless)
{
    GetServiceHost().setApplicationPaused = [](bool paused) { SetApplicationPaused(paused); };
    // The alerts are asked about a touch before the module's views, and
    // drawn over them.
    InstallShellAlerts();
    SetTouchInterceptor(&CrossPromoClaimTouch);
    SetCrossPromoViewLogging(headless);
    InstallCrossPromoDrawing();
    // Without a player host the player counts as running, so the views are still told to draw as
    // in normal play.
    SetPresentOverlay([](int width, int height) {
        PlayerHost* host = GetPlayerHost();
        DrawPlatformViews(width, height, host == nullptr || host->GetPlayerState() == kPlayerRunning);
    });
    // The token guards against a second registration, which would deliver each notification twice.
    if (s_CrossPromoObserver == 0)
        s_CrossPromoObserver = AddShellNotificationObserver(&HandleCrossPromoShellNotification);
}

void UninstallShellCrossPromotion()
{
    // The touch and overlay hooks go first, so neither can call into the views' drawing after it
    // is released below.
    SetTouchInterceptor(nullptr);
    SetPresentOverlay(nullptr);
    UninstallShellAlerts();
    UninstallCrossPromoDrawing();
    ReleasePlatformViewDrawing();
    GetServiceHost().setApplicationPaused = nullptr;
    if (s_CrossPromoObserver != 0)
        RemoveShellNotificationObserver(s_CrossPromoObserver);
    s_CrossPromoObserver = 0;
}

void UninstallShellURLOpener()
{
    SetOpenURLFunction(nullptr);
    SetURLOpener(nullptr);
}

void TypeShellText(const std::string& text)
{
    if (text.empty())
        return;
    // Appending keeps text that arrived earlier in the same frame; setting the new text alone
    // would drop it.
    if (InputManager* input = GetInputManager())
        input->SetInputString(input->GetInputString() + text);
    KeyboardInsertText(text.c_str());
}

void TypeScriptedText(const std::string& text)
{
    // Ordinary characters collect in a run that is flushed before each control character, which
    // keeps the order: "ab\bc" types "ab", deletes backward, then types "c". UTF-8 sequences stay
    // whole, as neither control byte occurs inside one.
    std::string run;
    for (char c : text)
    {
        if (c != '\n' && c != '\b')
        {
            run += c;
            continue;
        }
        TypeShellText(run);
        run.clear();
        if (c == '\n')
            KeyboardPressReturn();
        else
            KeyboardDeleteBackward();
    }
    // Text after the last control character is still in the run; an empty run does nothing.
    TypeShellText(run);
}

bool HandleShellSdlTextEvent(const SDL_Event& event)
{
    if (event.type == SDL_TEXTINPUT)
    {
        TypeShellText(event.text.text);
        return true;
    }
    return HandleKeyboardSdlEvent(event);
}
