// The engine state the device-layer tests share: the program's classes, the
// engine messages, tags and layers and an input manager in its manager slot,
// set up once per process. The scripting runtime starts on first request
// only, so that tests without managed values do not pay for it.
#pragma once

class InputManager;

namespace devicetest
{
InputManager& GetInput();
// Starts the managed runtime with the engine assembly loaded; false (after a
// test failure) when it cannot start.
bool EnsureScriptingRuntime();
// Deletes every game object and component left by a test.
void DestroySceneObjects();
} // namespace devicetest
