#include "M6809BoardEntryPoints.h"
#include "OrbalonDriver.h"
#include "PlayedSounds.h"
#include "UploadBuffer.h"

namespace
{
OrbalonDriver g_driver;
TitleUploadBuffer g_upload;
}

int Orbalon_Initialize(int width, int height)
{
    g_upload.Release();
    if (g_driver.Initialize() == 0)
        return 0;
    // Cleared, so the parts of the texture the picture never covers upload
    // as black.
    if (!g_upload.Allocate(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 3, true))
    {
        g_driver.Dispose();
        return 0;
    }
    return 1;
}

int Orbalon_Dispose()
{
    g_driver.Dispose();
    g_upload.Release();
    return 0;
}

int Orbalon_InitializeMem() { return g_driver.InitializeMem(); }
int Orbalon_InitializeBaseRom(const uint8_t* data, int length) { return g_driver.InitializeBaseRom(data, length); }
int Orbalon_InitializeBankRom(const uint8_t* data, int length) { return g_driver.InitializeBankRom(data, length); }
int Orbalon_InitializeCPU() { return g_driver.InitializeCPU(); }
int Orbalon_SkipStartup() { return g_driver.SkipStartup(); }
void Orbalon_RunForOneFrame() { g_driver.RunForOneFrame(); }
void Orbalon_UpdateControls(int port, int bits) { g_driver.UpdateControls(port, static_cast<uint32_t>(bits)); }
void Orbalon_AddCoin(int slot) { g_driver.AddCoin(slot); }
void Orbalon_PressStart(int player) { g_driver.PressStart(player); }
void Orbalon_GetPlayedSounds(int32_t* destination, int maximum) { CopyPlayedSounds(g_driver.board.playedSounds, destination, maximum); }
void Orbalon_GetHighScoreTable(uint8_t* table) { g_driver.GetHighScoreTable(table); }
void Orbalon_SetHighScoreTable(const uint8_t* table) { g_driver.SetHighScoreTable(table); }
uint8_t Orbalon_ReadMem8(int address) { return g_driver.ReadMem8(address); }

void Orbalon_Render(int texture, int width, int height)
{
    g_driver.Render(g_upload, static_cast<uint32_t>(texture), width, height);
}
