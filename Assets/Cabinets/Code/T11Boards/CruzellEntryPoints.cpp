/*
 * Forwards plain C calls to one static driver and keeps the upload buffer that its renders share.
 * Initialize and Dispose manage the two together; the rest pass straight through, so the driver's
 * own checks decide what happens when a call comes too early.
 */
#include "Assets/Cabinets/Code/T11Boards/CruzellEntryPoints.h"

#include "Assets/Cabinets/Code/T11Boards/CruzellDriver.h"
#include "Assets/Cabinets/Code/Drivers/PlayedSounds.h"
#include "Assets/Cabinets/Code/Drivers/UploadBuffer.h"

namespace
{
CruzellDriver g_driver;
TitleUploadBuffer g_upload;
}

CruzellDriver& CruzellInstance() { return g_driver; }

int Cruzell_Initialize(int width, int height)
{
    // Released first, so a failed start does not keep a buffer of the previous size.
    g_upload.Release();
    if (g_driver.Initialize() == 0)
        return 0;
    // If only this allocation fails, the result is 0 but the driver stays initialised until
    // Dispose or another Initialize.
    return g_upload.Allocate(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 4, true) ? 1 : 0;
}

int Cruzell_Dispose()
{
    g_driver.Dispose();
    g_upload.Release();
    return 0;
}

int Cruzell_LoadAlphaRom(const uint8_t* data, int length) { return g_driver.LoadAlphaRom(data, length); }
int Cruzell_LoadPlayfieldRom(const uint8_t* data, int length) { return g_driver.LoadPlayfieldRom(data, length); }
int Cruzell_LoadMobRom(const uint8_t* data, int length) { return g_driver.LoadMobRom(data, length); }
int Cruzell_LoadFixedCPU(const uint8_t* data, int length) { return g_driver.LoadFixedCpu(data, length); }
int Cruzell_LoadPagedRom(const uint8_t* data, int length) { return g_driver.LoadPagedRom(data, length); }
int Cruzell_InitializeCPU() { return g_driver.InitializeCpu(); }
void Cruzell_SkipStartup() { g_driver.SkipStartup(); }
void Cruzell_RunForOneFrame() { g_driver.RunForOneFrame(); }
void Cruzell_UpdateControls(int port, int bits) { g_driver.UpdateControls(port, static_cast<uint32_t>(bits)); }
void Cruzell_UpdatePedal(int, float amount) { g_driver.UpdatePedal(amount); }
void Cruzell_UpdateWheel(int, int value) { g_driver.UpdateWheel(value); }
void Cruzell_AddCoin(int) { g_driver.AddCoin(); }
void Cruzell_PressStart(int) {}

// Call it after RunForOneFrame and before the next one, which clears the list. Without an I/O
// board the destination is left untouched, so the caller must not read it as filled.
void Cruzell_GetPlayedSounds(int32_t* destination, int maximum)
{
    if (g_driver.io != nullptr)
        CopyPlayedSounds(g_driver.io->playedSounds, destination, maximum);
}

void Cruzell_GetHighScoreTable(uint8_t* table) { g_driver.GetHighScoreTable(table); }
void Cruzell_SetHighScoreTable(const uint8_t* table) { g_driver.SetHighScoreTable(table); }
void Cruzell_ReadMemBlock(uint8_t* destination, int address, int length) { g_driver.ReadMemBlock(destination, address, length); }
void Cruzell_WriteMem8(int value, int address) { g_driver.WriteMem8(value, address); }

void Cruzell_Render(int texture, int layer, int width, int height)
{
    g_driver.RenderTo(g_upload, static_cast<uint32_t>(texture), layer, width, height);
}
