// The two handle titles in the shape of a static title, for tools that drive
// one title at a time through plain function pointers (titlerun): each
// namespace keeps the one handle it created and passes it to the entry
// points. Initialize returns 1 or 0, Dispose 0, like the static titles.
#pragma once

#include <cstdint>

namespace HoopstrelRun
{
int Initialize(int width, int height);
int Dispose();
int LoadRom(const uint8_t* data, int length);
int LoadGfx(const uint8_t* data, int length);
void SkipStartup();
void UpdateControls(int port, int bits);
void RunForOneFrame();
void GetPlayedSounds(int32_t* destination, int maximum);
void RenderBackground(int texture, int width, int height);
void RenderForeground(int texture, int width, int height);
} // namespace HoopstrelRun

namespace DunvarraRun
{
// The variant LoadProgram passes to Dunvarra_InitializeFixedCPU (0 until set).
void SetVariant(int variant);
int Initialize(int width, int height);
int Dispose();
int LoadMob(const uint8_t* data, int length);
int LoadAn(const uint8_t* data, int length);
int LoadEeprom(const uint8_t* data, int length);
int LoadProgram(const uint8_t* data, int length);
void SkipStartup();
void UpdateControls(int player, int bits);
void RunForOneFrame();
void GetPlayedSounds(int32_t* destination, int maximum);
void Render(int texture, int width, int height);
} // namespace DunvarraRun
