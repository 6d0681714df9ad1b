/*
 * Exposes the driver as plain functions that forward to one global driver object, so a process
 * runs a single instance of this title. The upload buffer beside it is allocated by
 * Blastmere_Initialize, used by Blastmere_Render and released by Blastmere_Dispose, so rendering
 * belongs between those two calls.
 */
#include "Assets/Cabinets/Code/TMS34010Boards/BlastmereDriver.h"
#include "Assets/Cabinets/Code/TMS34010Boards/TmsBoardEntryPoints.h"
#include "Assets/Cabinets/Code/Drivers/UploadBuffer.h"

namespace
{
BlastmereDriver g_driver;
TitleUploadBuffer g_upload;
}

int Blastmere_InitializeEerom(const uint8_t* data, int length) { return g_driver.LoadCmos(data, length); }
int Blastmere_InitializeRom(const uint8_t* data, int length) { return g_driver.LoadProgram(data, length); }
int Blastmere_InitializeImageRom(const uint8_t* data, int length) { return g_driver.LoadImage(data, length); }

// Returns 1 only when both the driver and the buffer are ready. The width and height fix the
// buffer's size here, while Blastmere_Render receives its own pair on each call.
int Blastmere_Initialize(int width, int height)
{
    // Released first, so a repeated call does not keep the earlier buffer, even when the driver
    // then fails to initialise.
    g_upload.Release();
    if (g_driver.Initialize() == 0)
        return 0;
    // Cleared, so texture rows the picture does not cover upload as black.
    return g_upload.Allocate(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 3, true) ? 1 : 0;
}

int Blastmere_InitializeCPU() { return g_driver.InitializeCPU(); }
void Blastmere_SkipStartup() { g_driver.SkipStartup(); }
void Blastmere_RunForOneFrame() { g_driver.RunForOneFrame(); }
// The cast keeps the bit pattern, so -1 arrives as 0xFFFFFFFF.
void Blastmere_UpdateControls(int port, int value) { g_driver.UpdateControls(port, static_cast<uint32_t>(value)); }
void Blastmere_AddCoin(int slot) { g_driver.AddCoin(slot); }
void Blastmere_PressStart(int player) { g_driver.PressStart(player); }
void Blastmere_GetHighScoreTable(uint8_t* table) { g_driver.GetHighScoreTable(table); }
void Blastmere_SetHighScoreTable(const uint8_t* table) { g_driver.SetHighScoreTable(table); }
void Blastmere_GetPlayedSounds(int32_t* destination, int maximum) { g_driver.GetPlayedSounds(destination, maximum); }
void Blastmere_ReadMemBlock(uint8_t* destination, int address, int length) { g_driver.ReadMemBlock(destination, address, length); }
void Blastmere_Render(int texture, int width, int height) { g_driver.Render(g_upload, static_cast<uint32_t>(texture), width, height); }

int Blastmere_Dispose()
{
    g_driver.Dispose();
    g_upload.Release();
    return 0;
}
