// SDL game controllers as the arcade controller: every connected controller's
// d-pad, left stick and buttons are turned into the arcade controller's
// twelve inputs (stick up 0, right 1, down 2, left 3, buttons A to H 4 to 11)
// and handed to the input manager as the keys "joystick button 0" to
// "joystick button 11" (codes 330 to 341), which the game's controller reader
// polls beside the letters a paired arcade controller types.
//
// The mapping (several controllers add up; an input is held while any of its
// sources is):
//   d-pad up, right, down, left, or the left stick pushed that way  inputs 0 to 3
//   A 4 (A)   B 5 (B)   X 6 (C)   Y 7 (D)
//   left shoulder or left trigger 8 (E)   right shoulder or right trigger 9 (F)
//   back 10 (G, the cabinets' coin)   start 11 (H, the cabinets' pause)
// The stick counts once pushed past a third of its travel, in eight sectors
// of 45 degrees (the diagonals hold two directions); a trigger counts once
// pressed past half of its travel. The guide button and the right stick are
// not used.
//
// Controllers come and go at any time (SDL's device added and removed
// events); a controller's inputs are released when it goes. Without any
// controller, or when SDL cannot start its game-controller support, nothing
// is held and the program runs on.
//
// A virtual controller (SDL's virtual joystick) serves the scripted input's
// "pad" lines: it is attached, moved and detached as a real one would be, and
// its changes reach the input manager through SDL's own events, whether or
// not the program's window has the focus.
// Main thread.
#pragma once

#include <cstdint>
#include <string>

union SDL_Event;

enum
{
    kArcadeControllerInputs = 12,
    // The key code of input 0: "joystick button 0".
    kArcadeControllerFirstKey = 330,
    kGameControllerAxes = 6, // SDL's left x, left y, right x, right y, left and right trigger
};

// The inputs (bit n for input n) a controller holds with its buttons (bit b
// for SDL's game-controller button b) and axes (SDL's order and range).
int ArcadeInputsOfGameController(uint32_t buttons, const int16_t axes[kGameControllerAxes]);

// Starts SDL's game-controller support (controllers already connected are
// opened by the device events that follow); false after a warning in the
// log when SDL cannot. In a process without SDL's video the process's own
// signal handling is kept. Stop closes every controller and the virtual one.
bool StartSdlGameControllers();
void StopSdlGameControllers();
bool AreSdlGameControllersStarted();

// Takes one polled SDL event; true when it was a game controller's or a
// joystick's (those are consumed here).
bool HandleSdlGameControllerEvent(const SDL_Event& event);
// Lets SDL look at its devices and takes the controller and joystick events
// it queued, leaving every other event to the window. Without SDL's video
// (headless) nobody else reads SDL's queue, so the rest is dropped.
void PumpSdlGameControllerEvents();
// The inputs held by the controllers now (bit n for input n).
int GetSdlGameControllerInputs();

// The virtual controller: false with why in error (none started, one already
// attached, none attached, an unknown button or axis). Axis values go from
// -1 to 1 (triggers from 0, released, to 1, fully pressed).
bool AttachVirtualGameController(std::string& error);
bool DetachVirtualGameController(std::string& error);
bool SetVirtualGameControllerButton(int button, bool down, std::string& error);
bool SetVirtualGameControllerAxis(int axis, float value, std::string& error);
// SDL's names ("a", "dpup", "leftx", "righttrigger"); -1 when unknown.
int GameControllerButtonFromName(const std::string& name);
int GameControllerAxisFromName(const std::string& name);
