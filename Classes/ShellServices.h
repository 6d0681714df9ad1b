// Two device services the shell wires into the program: the opener of the
// URLs scripts open, and the road of typed text.
//
// URLs (Application.OpenURL): the engine's binding passes on http and https
// URLs only; the opener program (xdg-open in a window) is spawned with the
// URL as its one argument, never through a shell, so no character of the URL
// can change the command. A headless run without an opener program logs the
// URL instead.
//
// Typed text: SDL's text input in a window and the "text" lines of a
// scripted-input file reach the input manager's text of the frame
// (Input.inputString) and, while the on-screen keyboard shows, its input.
// Main thread only.
#pragma once

#include <string>

union SDL_Event;

// Empty program: log the URLs when headless, else open them with xdg-open.
void InstallShellURLOpener(const std::string& program, bool headless);
// The cross-promotion module's hooks: pausing the player, the touches its
// views take, the rotation notifications and (headless) its view log.
void InstallShellCrossPromotion(bool headless);
void UninstallShellCrossPromotion();
void UninstallShellURLOpener();

// Text typed as characters: appended to the frame's typed text and inserted
// into the visible on-screen keyboard.
void TypeShellText(const std::string& text);
// The same for scripted text, where '\n' stands for the Return key (it
// finishes a one-line keyboard) and '\b' for Backspace; those two act on the
// on-screen keyboard only.
void TypeScriptedText(const std::string& text);
// SDL_TEXTINPUT, and Return and Backspace while the keyboard shows; answers
// whether the event was used.
bool HandleShellSdlTextEvent(const SDL_Event& event);
