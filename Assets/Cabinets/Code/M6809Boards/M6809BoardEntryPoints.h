// The native entry points of the 6809-board titles, called by the cabinet
// scripts by name. Each title has one static driver and one upload buffer.
//
// Order: Initialize(width, height); InitializeMem; the loaders (base and bank
// image, each given the whole file and its length); InitializeCPU;
// SkipStartup; then per frame UpdateControls, RunForOneFrame, GetPlayedSounds,
// Render; high-score calls between frames; Dispose at the end.
// Loaders return 1, or 0 with nothing changed for null data, a length below 1
// or above the area, or before InitializeMem. SkipStartup returns 1 when the
// program reached its idle loop, 0 when it gave up looking (the rest of the
// start-up is done all the same). Render converts the picture only where it
// overlaps the texture and the buffer allocated at Initialize.
#pragma once

#include <cstdint>

#define M6809BOARD_EXPORT extern "C" __attribute__((visibility("default"), used))

M6809BOARD_EXPORT int Orbalon_Initialize(int width, int height);
M6809BOARD_EXPORT int Orbalon_Dispose();
M6809BOARD_EXPORT int Orbalon_InitializeMem();
M6809BOARD_EXPORT int Orbalon_InitializeBaseRom(const uint8_t* data, int length); // at most 0x3000 bytes
M6809BOARD_EXPORT int Orbalon_InitializeBankRom(const uint8_t* data, int length); // at most 0x10000 bytes
M6809BOARD_EXPORT int Orbalon_InitializeCPU();
M6809BOARD_EXPORT int Orbalon_SkipStartup();
M6809BOARD_EXPORT void Orbalon_RunForOneFrame();
M6809BOARD_EXPORT void Orbalon_UpdateControls(int port, int bits);
M6809BOARD_EXPORT void Orbalon_AddCoin(int slot);
M6809BOARD_EXPORT void Orbalon_PressStart(int player);
M6809BOARD_EXPORT void Orbalon_GetPlayedSounds(int32_t* destination, int maximum);
M6809BOARD_EXPORT void Orbalon_GetHighScoreTable(uint8_t* table); // 96 bytes
M6809BOARD_EXPORT void Orbalon_SetHighScoreTable(const uint8_t* table);
M6809BOARD_EXPORT uint8_t Orbalon_ReadMem8(int address);
M6809BOARD_EXPORT void Orbalon_Render(int texture, int width, int height);

M6809BOARD_EXPORT int Plumora_Initialize(int width, int height);
M6809BOARD_EXPORT int Plumora_Dispose();
M6809BOARD_EXPORT int Plumora_InitializeMem();
M6809BOARD_EXPORT int Plumora_InitializeBaseRom(const uint8_t* data, int length); // at most 0x3000 bytes
M6809BOARD_EXPORT int Plumora_InitializeBankRom(const uint8_t* data, int length); // at most 0x9000 bytes
M6809BOARD_EXPORT int Plumora_InitializeCPU();
M6809BOARD_EXPORT int Plumora_SkipStartup();
M6809BOARD_EXPORT void Plumora_RunForOneFrame();
M6809BOARD_EXPORT void Plumora_UpdateControls(int port, int bits);
M6809BOARD_EXPORT void Plumora_AddCoin(int slot);
M6809BOARD_EXPORT void Plumora_PressStart(int player);
M6809BOARD_EXPORT void Plumora_GetPlayedSounds(int32_t* destination, int maximum);
M6809BOARD_EXPORT void Plumora_GetHighScoreTable(uint8_t* table); // 260 bytes
M6809BOARD_EXPORT void Plumora_SetHighScoreTable(const uint8_t* table);
M6809BOARD_EXPORT uint8_t Plumora_ReadMem8(int address);
M6809BOARD_EXPORT void Plumora_Render(int texture, int width, int height);
