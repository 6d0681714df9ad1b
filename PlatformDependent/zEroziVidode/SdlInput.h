// SDL events as device input: touch fingers become touches of their own, the
// left mouse button held down is one touch, keyboard keys go to the input
// manager by the engine's key codes.
//
// The shell feeds every SDL event it polls to HandleSdlInputEvent between
// frames. Locations are window points with the origin at the top left (SDL's
// finger coordinates, 0 to 1, are scaled by the window size).
// Main thread.
#pragma once

union SDL_Event;

// The window's size in points, for the finger coordinates.
void SetSdlInputWindowSize(int width, int height);
// True when the event was input and has been handled.
bool HandleSdlInputEvent(const SDL_Event& event);
// The engine key code of an SDL key code; 0 for keys the engine has no code
// for.
int SdlKeyToKeyCode(int sdlKey);
// Cancels every touch that SDL's fingers or the mouse hold (focus lost).
void CancelSdlTouches(double timestamp);
