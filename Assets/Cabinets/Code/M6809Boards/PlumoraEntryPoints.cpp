#include "M6809BoardEntryPoints.h"
#include "PlumoraDriver.h"
#include "PlayedSounds.h"
#include "UploadBuffer.h"

namespace
{
PlumoraDriver g_driver;
TitleUploadBuffer g_upload;
}

int Plumora_Initialize(int width, int height)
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

int Plumora_Dispose()
{
    g_driver.Dispose();
    g_upload.Release();
    return 0;
}

int Plumora_InitializeMem() { return g_driver.InitializeMem(); }
int Plumora_InitializeBaseRom(const uint8_t* data, int length) { return g_driver.InitializeBaseRom(data, length); }
int Plumora_InitializeBankRom(const uint8_t* data, int length) { return g_driver.InitializeBankRom(data, length); }
int Plumora_InitializeCPU() { return g_driver.InitializeCPU(); }
int Plumora_SkipStartup() { return g_driver.SkipStartup(); }
void Plumora_RunForOneFrame() { g_driver.RunForOneFrame(); }
void Plumora_UpdateControls(int port, int bits) { g_driver.UpdateControls(port, static_cast<uint32_t>(bits)); }
void Plumora_AddCoin(int slot) { g_driver.AddCoin(slot); }
void Plumora_PressStart(int player) { g_driver.PressStart(player); }
void Plumora_GetPlayedSounds(int32_t* destination, int maximum) { CopyPlayedSounds(g_driver.board.playedSounds, destination, maximum); }
void Plumora_GetHighScoreTable(uint8_t* table) { g_driver.GetHighScoreTable(table); }
void Plumora_SetHighScoreTable(const uint8_t* table) { g_driver.SetHighScoreTable(table); }
uint8_t Plumora_ReadMem8(int address) { return g_driver.ReadMem8(address); }

void Plumora_Render(int texture, int width, int height)
{
    g_driver.Render(g_upload, static_cast<uint32_t>(texture), width, height);
}
