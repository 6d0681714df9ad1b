// The native entry points of the Z80 tile-board titles, called by the cabinet
// scripts by name. Each title has one static driver and one upload buffer.
//
// Order: Initialize(width, height); the loaders (tiles, sprites, program, each
// given the whole file and its length); optionally SkipStartup; then per frame
// UpdateControls, RunForOneFrame, GetPlayedSounds, Render; Dispose at the end.
// Loaders return 1, or 0 with nothing changed for null data, a wrong length or
// a board that is not initialised. Render converts the picture only where it
// overlaps the texture and the buffer allocated at Initialize.
#pragma once

#include <cstdint>

#define TILEBOARD_EXPORT extern "C" __attribute__((visibility("default"), used))

TILEBOARD_EXPORT int Tromplex_Initialize(int width, int height);
TILEBOARD_EXPORT int Tromplex_Dispose();
TILEBOARD_EXPORT int Tromplex_InitTiles(const uint8_t* data, int length);   // exactly 0x8000 bytes
TILEBOARD_EXPORT int Tromplex_InitSprites(const uint8_t* data, int length); // exactly 0x40000 bytes
TILEBOARD_EXPORT int Tromplex_InitProgram(const uint8_t* data, int length); // exactly 0x10000 bytes
TILEBOARD_EXPORT void Tromplex_SkipStartup();
TILEBOARD_EXPORT void Tromplex_RunForOneFrame();
TILEBOARD_EXPORT void Tromplex_UpdateControls(int port, int value);
TILEBOARD_EXPORT void Tromplex_AddCoin(int slot);
TILEBOARD_EXPORT void Tromplex_PressStart(int player);
TILEBOARD_EXPORT void Tromplex_GetHighScoreTable(uint8_t* table); // 21 bytes
TILEBOARD_EXPORT void Tromplex_SetHighScoreTable(const uint8_t* table);
TILEBOARD_EXPORT void Tromplex_GetPlayedSounds(int32_t* destination, int maximum);
TILEBOARD_EXPORT void Tromplex_ReadMemBlock(uint8_t* destination, int address, int length);
TILEBOARD_EXPORT void Tromplex_Render(int texture, int width, int height);

TILEBOARD_EXPORT int Frothbar_Initialize(int width, int height);
TILEBOARD_EXPORT int Frothbar_Dispose();
TILEBOARD_EXPORT int Frothbar_InitTiles(const uint8_t* data, int length);   // exactly 0x8000 bytes
TILEBOARD_EXPORT int Frothbar_InitSprites(const uint8_t* data, int length); // exactly 0x20000 bytes
TILEBOARD_EXPORT int Frothbar_InitProgram(const uint8_t* data, int length); // exactly 0xE000 bytes
TILEBOARD_EXPORT void Frothbar_SkipStartup();
TILEBOARD_EXPORT void Frothbar_RunForOneFrame();
TILEBOARD_EXPORT void Frothbar_UpdateControls(int port, int value);
TILEBOARD_EXPORT void Frothbar_AddCoin(int slot);
TILEBOARD_EXPORT void Frothbar_PressStart(int player);
TILEBOARD_EXPORT void Frothbar_GetHighScoreTable(uint8_t* table); // 10 records of 7 bytes
TILEBOARD_EXPORT void Frothbar_SetHighScoreTable(const uint8_t* table);
TILEBOARD_EXPORT void Frothbar_GetPlayedSounds(int32_t* destination, int maximum);
TILEBOARD_EXPORT void Frothbar_ReadMemBlock(uint8_t* destination, int address, int length);
TILEBOARD_EXPORT void Frothbar_Render(int texture, int width, int height);

TILEBOARD_EXPORT int Roadvane_Initialize(int width, int height);
TILEBOARD_EXPORT int Roadvane_Dispose();
TILEBOARD_EXPORT int Roadvane_InitAlpha(const uint8_t* data, int length);   // exactly 4096 bytes
TILEBOARD_EXPORT int Roadvane_InitTiles(const uint8_t* data, int length);   // exactly 0x8000 bytes
TILEBOARD_EXPORT int Roadvane_InitSprites(const uint8_t* data, int length); // exactly 0x20000 bytes
TILEBOARD_EXPORT int Roadvane_InitProgram(const uint8_t* data, int length); // exactly 0xE000 bytes
TILEBOARD_EXPORT void Roadvane_SkipStartup();
TILEBOARD_EXPORT void Roadvane_RunForOneFrame();
TILEBOARD_EXPORT void Roadvane_UpdateControls(int port, int value);
TILEBOARD_EXPORT void Roadvane_UpdatePedal(int player, int pressed);
TILEBOARD_EXPORT void Roadvane_UpdateWheel(int player, float value);
TILEBOARD_EXPORT int Roadvane_GetGearShift();
TILEBOARD_EXPORT void Roadvane_GetLampState(int32_t* lamps); // 5 entries
TILEBOARD_EXPORT void Roadvane_AddCoin(int slot);
TILEBOARD_EXPORT void Roadvane_PressStart(int player);
TILEBOARD_EXPORT void Roadvane_GetHighScoreTable(uint8_t* table); // 10 records of 7 bytes
TILEBOARD_EXPORT void Roadvane_SetHighScoreTable(const uint8_t* table);
TILEBOARD_EXPORT void Roadvane_GetPlayedSounds(int32_t* destination, int maximum);
TILEBOARD_EXPORT void Roadvane_ReadMemBlock(uint8_t* destination, int address, int length);
TILEBOARD_EXPORT void Roadvane_Render(int texture, int width, int height);
