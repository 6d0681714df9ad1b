// A fake title driver for the cabinet tests: entry points shaped like the
// landed drivers', a call log, a scripted high-score block and a picture of
// its own that changes with every emulated frame, and a fixed schedule of
// sound commands (FakeSoundWord).
#pragma once

#include <cstdint>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_EXPORT int Fake_Initialize(int width, int height);
FAKE_EXPORT int Fake_Dispose();
FAKE_EXPORT int Fake_InitProgram(const uint8_t* data, int length); // 1 to 4096 bytes
FAKE_EXPORT void Fake_RunForOneFrame();
FAKE_EXPORT void Fake_UpdateControls(int port, int value);
FAKE_EXPORT void Fake_AddCoin(int slot);
FAKE_EXPORT void Fake_PressStart(int player);
FAKE_EXPORT void Fake_GetHighScoreTable(uint8_t* table); // 70 bytes
FAKE_EXPORT void Fake_SetHighScoreTable(const uint8_t* table);
FAKE_EXPORT void Fake_GetPlayedSounds(int32_t* destination, int maximum);
FAKE_EXPORT void Fake_Render(int texture, int width, int height);

// For the tests: the calls since the last clear, one line each; the next
// Initialize's answer; a write into the high-score block; the frames run.
FAKE_EXPORT const char* Fake_CallLog();
FAKE_EXPORT void Fake_ClearCallLog();
FAKE_EXPORT void Fake_SetInitializeResult(int result);
FAKE_EXPORT void Fake_WriteHighScoreBytes(int offset, const uint8_t* data, int length);
FAKE_EXPORT int Fake_FramesRun();
FAKE_EXPORT const uint8_t* Fake_ProgramImage(int* length);

// The fake's picture of emulated frame `frame` (RGB, kFakePictureWidth x
// kFakePictureHeight).
constexpr int kFakePictureWidth = 64;
constexpr int kFakePictureHeight = 48;
constexpr int kFakeHighScoreBytes = 70;
void FakePicture(int frame, uint8_t* rgb);

// The fake's sound commands, (kind << 16) | id, reported once in the first
// entry of the played sounds after the emulated frame given: a one-shot of id
// 100 after frame 30, a loop of id 101 after frame 45, its stop (id 102,
// loaded with kind 10) after frame 120; -1 (nothing) after any other frame.
constexpr int kFakeOneShotId = 100;
constexpr int kFakeLoopId = 101;
constexpr int kFakeLoopStopId = 102;
int32_t FakeSoundWord(int frame);
