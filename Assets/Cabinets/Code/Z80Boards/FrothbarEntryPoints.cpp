#include "Assets/Cabinets/Code/Z80Boards/FrothbarDriver.h"
#include "Assets/Cabinets/Code/Drivers/PlayedSounds.h"
#include "Assets/Cabinets/Code/Z80Boards/TileBoardEntryPoints.h"
#include "Assets/Cabinets/Code/Drivers/UploadBuffer.h"

namespace
{
FrothbarDriver g_driver;
TitleUploadBuffer g_upload;
}

int Frothbar_Initialize(int width, int height)
{
    g_upload.Release();
    if (g_driver.Initialize() == 0)
        return 0;
    // Cleared, so rows a title never converts upload as black.
    return g_upload.Allocate(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 3, true) ? 1 : 0;
}

int Frothbar_Dispose()
{
    g_driver.Dispose();
    g_upload.Release();
    return 0;
}

int Frothbar_InitTiles(const uint8_t* data, int length) { return g_driver.InitTiles(data, length); }
int Frothbar_InitSprites(const uint8_t* data, int length) { return g_driver.InitSprites(data, length); }
int Frothbar_InitProgram(const uint8_t* data, int length) { return g_driver.InitProgram(data, length); }
void Frothbar_SkipStartup() { g_driver.SkipStartup(); }
void Frothbar_RunForOneFrame() { g_driver.RunForOneFrame(); }
void Frothbar_UpdateControls(int port, int value) { g_driver.UpdateControls(port, static_cast<uint32_t>(value)); }
void Frothbar_AddCoin(int slot) { g_driver.AddCoin(slot); }
void Frothbar_PressStart(int player) { g_driver.PressStart(player); }
void Frothbar_GetHighScoreTable(uint8_t* table) { g_driver.GetHighScoreTable(table); }
void Frothbar_SetHighScoreTable(const uint8_t* table) { g_driver.SetHighScoreTable(table); }
void Frothbar_GetPlayedSounds(int32_t* destination, int maximum) { CopyPlayedSounds(g_driver.playedSounds, destination, maximum); }
void Frothbar_ReadMemBlock(uint8_t* destination, int address, int length) { g_driver.ReadMemBlock(destination, address, length); }

void Frothbar_Render(int texture, int width, int height)
{
    g_driver.RenderTo(g_upload, static_cast<uint32_t>(texture), width, height, 480);
}
