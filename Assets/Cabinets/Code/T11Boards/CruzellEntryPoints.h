// The native entry points of the Cruzell cabinet, called by the cabinet
// script by name. One static driver and one RGBA upload buffer.
//
// Order: Initialize(width, height); LoadAlphaRom, LoadPlayfieldRom,
// LoadMobRom, LoadFixedCPU, LoadPagedRom (each given the whole file and its
// length); InitializeCPU; SkipStartup; then per frame UpdateControls,
// RunForOneFrame, GetPlayedSounds and Render for layers 0, 1 and 2; Dispose
// at the end. Loaders refuse a wrong length with 0 and change nothing.
#pragma once

#include <cstdint>

#define CRUZELL_EXPORT extern "C" __attribute__((visibility("default"), used))

CRUZELL_EXPORT int Cruzell_Initialize(int width, int height);
CRUZELL_EXPORT int Cruzell_Dispose();
CRUZELL_EXPORT int Cruzell_LoadAlphaRom(const uint8_t* data, int length);     // exactly 16,384 bytes
CRUZELL_EXPORT int Cruzell_LoadPlayfieldRom(const uint8_t* data, int length); // exactly 524,288 bytes
CRUZELL_EXPORT int Cruzell_LoadMobRom(const uint8_t* data, int length);       // exactly 1,048,576 bytes
CRUZELL_EXPORT int Cruzell_LoadFixedCPU(const uint8_t* data, int length);     // 1 to 32,768 bytes
CRUZELL_EXPORT int Cruzell_LoadPagedRom(const uint8_t* data, int length);     // exactly 393,216 bytes
CRUZELL_EXPORT int Cruzell_InitializeCPU();
CRUZELL_EXPORT void Cruzell_SkipStartup();
CRUZELL_EXPORT void Cruzell_RunForOneFrame();
CRUZELL_EXPORT void Cruzell_UpdateControls(int port, int bits);
CRUZELL_EXPORT void Cruzell_UpdatePedal(int player, float amount); // 0.0 released to 1.0 full
CRUZELL_EXPORT void Cruzell_UpdateWheel(int player, int value);    // signed 16-bit
CRUZELL_EXPORT void Cruzell_AddCoin(int slot);
CRUZELL_EXPORT void Cruzell_PressStart(int player);
CRUZELL_EXPORT void Cruzell_GetPlayedSounds(int32_t* destination, int maximum);
CRUZELL_EXPORT void Cruzell_GetHighScoreTable(uint8_t* table); // 175 bytes
CRUZELL_EXPORT void Cruzell_SetHighScoreTable(const uint8_t* table);
CRUZELL_EXPORT void Cruzell_ReadMemBlock(uint8_t* destination, int address, int length); // T-11 RAM 0x0000-0x1FFF
CRUZELL_EXPORT void Cruzell_WriteMem8(int value, int address);
CRUZELL_EXPORT void Cruzell_Render(int texture, int layer, int width, int height);

class CruzellDriver;
// The driver behind the entry points, for tests and tools that look inside.
CruzellDriver& CruzellInstance();
