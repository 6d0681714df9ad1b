/*
 * Exposes one Roadvane machine as plain functions, all working on a single static driver and a
 * single static upload buffer. Calls therefore share state and carry no handle. Initialize
 * prepares both objects, the other calls mostly forward to the driver, and Render joins the two by
 * letting the driver fill the buffer and send it to the given texture.
 */
#include "Assets/Cabinets/Code/Drivers/PlayedSounds.h"
#include "Assets/Cabinets/Code/Z80Boards/RoadvaneDriver.h"
#include "Assets/Cabinets/Code/Z80Boards/TileBoardEntryPoints.h"
#include "Assets/Cabinets/Code/Drivers/UploadBuffer.h"

namespace
{
RoadvaneDriver g_driver;
TitleUploadBuffer g_upload;
}

int Roadvane_Initialize(int width, int height)
{
    // Released before the driver is set up, so a failed driver start leaves no buffer from an
    // earlier size.
    g_upload.Release();
    if (g_driver.Initialize() == 0)
        return 0;
    // Cleared, so pixels outside the picture upload as black.
    return g_upload.Allocate(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 3, true) ? 1 : 0;
}

// The 0 returned here is constant and reports no failure, unlike the 0 from Initialize.
int Roadvane_Dispose()
{
    g_driver.Dispose();
    g_upload.Release();
    return 0;
}

int Roadvane_InitAlpha(const uint8_t* data, int length) { return g_driver.InitAlpha(data, length); }
int Roadvane_InitTiles(const uint8_t* data, int length) { return g_driver.InitTiles(data, length); }
int Roadvane_InitSprites(const uint8_t* data, int length) { return g_driver.InitSprites(data, length); }
int Roadvane_InitProgram(const uint8_t* data, int length) { return g_driver.InitProgram(data, length); }
void Roadvane_SkipStartup() { g_driver.SkipStartup(); }
void Roadvane_RunForOneFrame() { g_driver.RunForOneFrame(); }
void Roadvane_UpdateControls(int port, int value) { g_driver.UpdateControls(port, static_cast<uint32_t>(value)); }
// The player argument is ignored, as in UpdateWheel: the machine has one set of analog controls.
void Roadvane_UpdatePedal(int, int pressed) { g_driver.UpdatePedal(pressed != 0); }
void Roadvane_UpdateWheel(int, float value) { g_driver.UpdateWheel(value); }
int Roadvane_GetGearShift() { return g_driver.gear; }
void Roadvane_GetLampState(int32_t* lamps) { g_driver.GetLampState(lamps); }
void Roadvane_AddCoin(int slot) { g_driver.AddCoin(slot); }
void Roadvane_PressStart(int player) { g_driver.PressStart(player); }
void Roadvane_GetHighScoreTable(uint8_t* table) { g_driver.GetHighScoreTable(table); }
void Roadvane_SetHighScoreTable(const uint8_t* table) { g_driver.SetHighScoreTable(table); }
void Roadvane_GetPlayedSounds(int32_t* destination, int maximum) { CopyPlayedSounds(g_driver.playedSounds, destination, maximum); }
void Roadvane_ReadMemBlock(uint8_t* destination, int address, int length) { g_driver.ReadMemBlock(destination, address, length); }

void Roadvane_Render(int texture, int width, int height)
{
    // The size should match the one given to Initialize, which fixed the buffer's capacity.
    g_driver.RenderTo(g_upload, static_cast<uint32_t>(texture), width, height);
}
