// The native entry points of Mazewick, called by the cabinet scripts by name.
// One static driver and one upload buffer.
//
// Order: Initialize(width, height); InitializeRom (the whole image file and
// its length); InitializeCPU; optionally SkipStartup; then per frame
// UpdateControls, RunForOneFrame, GetPlayedSounds, Render; Dispose at the end.
#pragma once

#include "Assets/Cabinets/Code/Z80Boards/TileBoardEntryPoints.h"

#include <cstdint>

TILEBOARD_EXPORT int Mazewick_Initialize(int width, int height);
TILEBOARD_EXPORT int Mazewick_Dispose();
TILEBOARD_EXPORT int Mazewick_InitializeRom(const uint8_t* data, int length); // at least 0x7010 bytes
TILEBOARD_EXPORT int Mazewick_InitializeCPU();
TILEBOARD_EXPORT void Mazewick_SkipStartup();
TILEBOARD_EXPORT void Mazewick_RunForOneFrame();
TILEBOARD_EXPORT void Mazewick_UpdateControls(int player, int value);
TILEBOARD_EXPORT void Mazewick_AddCoin(int slot);
TILEBOARD_EXPORT void Mazewick_PressStart(int player);
TILEBOARD_EXPORT void Mazewick_GetPlayedSounds(int32_t* destination, int maximum);
TILEBOARD_EXPORT void Mazewick_ReadMemBlock(uint8_t* destination, int address, int length);
TILEBOARD_EXPORT void Mazewick_WriteMemBlock(const uint8_t* source, int address, int length);
TILEBOARD_EXPORT void Mazewick_Render(int texture, int width, int height);
