// The native entry points of the TMS34010 titles, called by the cabinet
// scripts by name. Each title has one static driver and one upload buffer.
//
// Order: the three loaders (CMOS "eerom", program "rom", graphics "image",
// any order, each given the whole file), then Initialize(width, height), then
// InitializeCPU; optionally SkipStartup; then per frame UpdateControls,
// RunForOneFrame, GetPlayedSounds, Render; Dispose at the end.
// Loaders return 1, or 0 with nothing changed for null data or a refused
// length. Each keeps the start of a longer image: CMOS at least 16,384 bytes
// (16,384 kept), program 1 byte or more (up to 0x80000 kept), image 1 byte or
// more with up to 0x800000 kept (Stakewell) or at least 0x300000 bytes with
// 0x300000 kept (Blastmere).
// Initialize returns 0, allocating nothing, until all three are loaded.
#pragma once

#include <cstdint>

#define TMSBOARD_EXPORT extern "C" __attribute__((visibility("default"), used))

TMSBOARD_EXPORT int Stakewell_InitializeEerom(const uint8_t* data, int length);
TMSBOARD_EXPORT int Stakewell_InitializeRom(const uint8_t* data, int length);
TMSBOARD_EXPORT int Stakewell_InitializeImageRom(const uint8_t* data, int length);
TMSBOARD_EXPORT int Stakewell_Initialize(int width, int height);
TMSBOARD_EXPORT int Stakewell_InitializeCPU();
TMSBOARD_EXPORT void Stakewell_SkipStartup();
TMSBOARD_EXPORT void Stakewell_RunForOneFrame();
TMSBOARD_EXPORT void Stakewell_UpdateControls(int port, int value);
TMSBOARD_EXPORT void Stakewell_AddCoin(int slot);
TMSBOARD_EXPORT void Stakewell_PressStart(int player);
TMSBOARD_EXPORT void Stakewell_GetHighScoreTable(uint8_t* table); // 20 records of 7 bytes
TMSBOARD_EXPORT void Stakewell_SetHighScoreTable(const uint8_t* table);
TMSBOARD_EXPORT void Stakewell_GetPlayedSounds(int32_t* destination, int maximum);
TMSBOARD_EXPORT void Stakewell_ReadMemBlock(uint8_t* destination, int address, int length);
TMSBOARD_EXPORT void Stakewell_Render(int texture, int width, int height);
TMSBOARD_EXPORT int Stakewell_Dispose();

TMSBOARD_EXPORT int Blastmere_InitializeEerom(const uint8_t* data, int length);
TMSBOARD_EXPORT int Blastmere_InitializeRom(const uint8_t* data, int length);
TMSBOARD_EXPORT int Blastmere_InitializeImageRom(const uint8_t* data, int length);
TMSBOARD_EXPORT int Blastmere_Initialize(int width, int height);
TMSBOARD_EXPORT int Blastmere_InitializeCPU();
TMSBOARD_EXPORT void Blastmere_SkipStartup();
TMSBOARD_EXPORT void Blastmere_RunForOneFrame();
TMSBOARD_EXPORT void Blastmere_UpdateControls(int port, int value);
TMSBOARD_EXPORT void Blastmere_AddCoin(int slot);
TMSBOARD_EXPORT void Blastmere_PressStart(int player);
TMSBOARD_EXPORT void Blastmere_GetHighScoreTable(uint8_t* table); // 10 records of 7 bytes
TMSBOARD_EXPORT void Blastmere_SetHighScoreTable(const uint8_t* table);
TMSBOARD_EXPORT void Blastmere_GetPlayedSounds(int32_t* destination, int maximum);
TMSBOARD_EXPORT void Blastmere_ReadMemBlock(uint8_t* destination, int address, int length);
TMSBOARD_EXPORT void Blastmere_Render(int texture, int width, int height);
TMSBOARD_EXPORT int Blastmere_Dispose();
