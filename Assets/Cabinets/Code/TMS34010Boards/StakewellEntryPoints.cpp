/*
 * Exposes the driver as plain functions that all act on one driver and one upload buffer, so a
 * process runs a single instance of this title. The three image loaders come first, then
 * Stakewell_Initialize, which checks the images and allocates the buffer, then
 * Stakewell_InitializeCPU, which builds the core that the frame, score and memory calls use.
 */
#include "Assets/Cabinets/Code/TMS34010Boards/StakewellDriver.h"
#include "Assets/Cabinets/Code/TMS34010Boards/TmsBoardEntryPoints.h"
#include "Assets/Cabinets/Code/Drivers/UploadBuffer.h"

namespace
{
StakewellDriver g_driver;
TitleUploadBuffer g_upload;
}

int Stakewell_InitializeEerom(const uint8_t* data, int length) { return g_driver.LoadCmos(data, length); }
int Stakewell_InitializeRom(const uint8_t* data, int length) { return g_driver.LoadProgram(data, length); }
int Stakewell_InitializeImageRom(const uint8_t* data, int length) { return g_driver.LoadImage(data, length); }

int Stakewell_Initialize(int width, int height)
{
    // The old buffer goes first, so a failed call leaves no buffer of the previous size in use.
    g_upload.Release();
    if (g_driver.Initialize() == 0)
        return 0;
    // Cleared, so texture rows the picture does not cover upload as black.
    return g_upload.Allocate(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 3, true) ? 1 : 0;
}

int Stakewell_InitializeCPU() { return g_driver.InitializeCPU(); }
void Stakewell_SkipStartup() { g_driver.SkipStartup(); }
void Stakewell_RunForOneFrame() { g_driver.RunForOneFrame(); }
// The cast keeps the bit pattern, so a negative int still delivers an input word with its top bit
// set.
void Stakewell_UpdateControls(int port, int value) { g_driver.UpdateControls(port, static_cast<uint32_t>(value)); }
void Stakewell_AddCoin(int slot) { g_driver.AddCoin(slot); }
void Stakewell_PressStart(int player) { g_driver.PressStart(player); }
void Stakewell_GetHighScoreTable(uint8_t* table) { g_driver.GetHighScoreTable(table); }
void Stakewell_SetHighScoreTable(const uint8_t* table) { g_driver.SetHighScoreTable(table); }
void Stakewell_GetPlayedSounds(int32_t* destination, int maximum) { g_driver.GetPlayedSounds(destination, maximum); }
void Stakewell_ReadMemBlock(uint8_t* destination, int address, int length) { g_driver.ReadMemBlock(destination, address, length); }
void Stakewell_Render(int texture, int width, int height) { g_driver.Render(g_upload, static_cast<uint32_t>(texture), width, height); }

int Stakewell_Dispose()
{
    // The driver keeps its image copies here, so they need not be loaded again before the next
    // Stakewell_Initialize.
    g_driver.Dispose();
    g_upload.Release();
    return 0;
}
