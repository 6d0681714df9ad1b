// The native entry points of the two 68000-board titles, called by the
// cabinet scripts by name. Both titles are held through a handle: Initialize
// creates a driver on the heap and returns it (null on failure), every other
// entry point takes it first and does nothing (returns 0) for a null handle,
// Dispose deletes it. Each title has one process-wide upload buffer, shared by
// all its handles and (re)allocated by Initialize with the texture's size.
//
// Order: Initialize(width, height); the loaders, each given the whole file
// and its length (Dunvarra: EEPROM before the program, so the EEPROM survives
// the memory clear); SkipStartup; then per frame UpdateControls,
// RunForOneFrame, GetPlayedSounds (which also clears the list, so read it once
// a frame) and the render calls; Dispose at the end. Loaders return 1, or 0
// with nothing changed for a null image or a wrong length.
#pragma once

#include <cstdint>

#define M68000BOARD_EXPORT extern "C" __attribute__((visibility("default"), used))

M68000BOARD_EXPORT void* Hoopstrel_Initialize(int width, int height);
M68000BOARD_EXPORT void Hoopstrel_Dispose(void* handle);
M68000BOARD_EXPORT int Hoopstrel_InitializeRom(void* handle, const uint8_t* data, int length); // at most 0x60000
M68000BOARD_EXPORT int Hoopstrel_InitializeGfx(void* handle, const uint8_t* data, int length); // at most 0x140000
M68000BOARD_EXPORT void Hoopstrel_SkipStartup(void* handle);
M68000BOARD_EXPORT void Hoopstrel_RunForOneFrame(void* handle);
M68000BOARD_EXPORT void Hoopstrel_UpdateControls(void* handle, int port, int bits);
M68000BOARD_EXPORT void Hoopstrel_AddCoin(void* handle, int slot);
M68000BOARD_EXPORT void Hoopstrel_PressStart(void* handle, int player);
M68000BOARD_EXPORT void Hoopstrel_GetPlayedSounds(void* handle, int32_t* destination, int maximum);
M68000BOARD_EXPORT void Hoopstrel_ReadMemBlock(void* handle, uint8_t* destination, int address, int length);
M68000BOARD_EXPORT void Hoopstrel_WriteMemBlock(void* handle, const uint8_t* source, int address, int length);
M68000BOARD_EXPORT void Hoopstrel_RenderBackground(void* handle, int texture, int width, int height);
M68000BOARD_EXPORT void Hoopstrel_RenderForeground(void* handle, int texture, int width, int height);

M68000BOARD_EXPORT void* Dunvarra_Initialize(int width, int height);
M68000BOARD_EXPORT void Dunvarra_Dispose(void* handle);
M68000BOARD_EXPORT int Dunvarra_InitializeMobRom(void* handle, const uint8_t* data, int length); // at most 0xC0000
M68000BOARD_EXPORT int Dunvarra_InitializeAnRom(void* handle, const uint8_t* data, int length);  // at most 0x8000
// The program image, exactly 0x60000 bytes; variant 0-2 selects the title variant.
M68000BOARD_EXPORT int Dunvarra_InitializeFixedCPU(void* handle, const uint8_t* data, int length, int variant);
M68000BOARD_EXPORT int Dunvarra_InitializeEEROM(void* handle, const uint8_t* data, int length); // exactly 4096
M68000BOARD_EXPORT void Dunvarra_SkipStartup(void* handle);
M68000BOARD_EXPORT void Dunvarra_RunForOneFrame(void* handle);
M68000BOARD_EXPORT void Dunvarra_UpdateControls(void* handle, int player, int bits);
M68000BOARD_EXPORT void Dunvarra_AddCoin(void* handle, int slot);
M68000BOARD_EXPORT void Dunvarra_PressStart(void* handle, int player);
M68000BOARD_EXPORT void Dunvarra_GetPlayedSounds(void* handle, int32_t* destination, int maximum);
M68000BOARD_EXPORT void Dunvarra_GetHighScoreTable(void* handle, uint8_t* table); // 200 bytes
M68000BOARD_EXPORT void Dunvarra_SetHighScoreTable(void* handle, const uint8_t* table);
M68000BOARD_EXPORT int Dunvarra_ReadMem8(void* handle, int address);
M68000BOARD_EXPORT void Dunvarra_ReadMemBlock(void* handle, uint8_t* destination, int address, int length);
M68000BOARD_EXPORT void Dunvarra_Render(void* handle, int texture, int width, int height);
