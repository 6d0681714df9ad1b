/*
 * Exposes one board and its upload buffer as plain functions, so every call acts on the same game.
 * Initialize comes first, then the three image loaders, then frames and renders; Dispose releases
 * both objects.
 */
#include "Assets/Cabinets/Code/Z80Boards/TromplexDriver.h"
#include "Assets/Cabinets/Code/Drivers/PlayedSounds.h"
#include "Assets/Cabinets/Code/Z80Boards/TileBoardEntryPoints.h"
#include "Assets/Cabinets/Code/Drivers/UploadBuffer.h"

namespace
{
TromplexDriver g_driver;
TitleUploadBuffer g_upload;
}

int Tromplex_Initialize(int width, int height)
{
    // Released before the board is set up, so a failed driver start leaves no buffer from an
    // earlier run.
    g_upload.Release();
    if (g_driver.Initialize() == 0)
        return 0;
    // Cleared, so rows a title never converts upload as black.
    return g_upload.Allocate(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 3, true) ? 1 : 0;
}

int Tromplex_Dispose()
{
    g_driver.Dispose();
    g_upload.Release();
    return 0;
}

int Tromplex_InitTiles(const uint8_t* data, int length) { return g_driver.InitTiles(data, length); }
int Tromplex_InitSprites(const uint8_t* data, int length) { return g_driver.InitSprites(data, length); }
int Tromplex_InitProgram(const uint8_t* data, int length) { return g_driver.InitProgram(data, length); }
void Tromplex_SkipStartup() { g_driver.SkipStartup(); }
void Tromplex_RunForOneFrame() { g_driver.RunForOneFrame(); }
// The cast keeps all 32 bits: -1 arrives as 0xFFFFFFFF, so bit 31 works as an input like the rest.
void Tromplex_UpdateControls(int port, int value) { g_driver.UpdateControls(port, static_cast<uint32_t>(value)); }
void Tromplex_AddCoin(int slot) { g_driver.AddCoin(slot); }
void Tromplex_PressStart(int player) { g_driver.PressStart(player); }
void Tromplex_GetHighScoreTable(uint8_t* table) { g_driver.GetHighScoreTable(table); }
void Tromplex_SetHighScoreTable(const uint8_t* table) { g_driver.SetHighScoreTable(table); }
void Tromplex_GetPlayedSounds(int32_t* destination, int maximum) { CopyPlayedSounds(g_driver.playedSounds, destination, maximum); }
void Tromplex_ReadMemBlock(uint8_t* destination, int address, int length) { g_driver.ReadMemBlock(destination, address, length); }

void Tromplex_Render(int texture, int width, int height)
{
    g_driver.RenderTo(g_upload, static_cast<uint32_t>(texture), width, height, 512);
}
