/*
 * Forwards flat C-style calls to one static driver and owns the buffer its picture is converted
 * into. Input, coin and memory calls go straight to the driver, and each frame's result comes back
 * in two ways: sounds copied out of the driver's list, and pixels through the upload buffer. The
 * state is shared by the whole process, so a second Initialize replaces the first board instead of
 * adding one.
 */
#include "Assets/Cabinets/Code/Z80Boards/MazewickDriver.h"
#include "Assets/Cabinets/Code/Z80Boards/MazewickEntryPoints.h"
#include "Assets/Cabinets/Code/Drivers/PlayedSounds.h"
#include "Assets/Cabinets/Code/Drivers/UploadBuffer.h"

namespace
{
MazewickDriver g_driver;
TitleUploadBuffer g_upload;
}

int Mazewick_Initialize(int width, int height)
{
    // The old buffer goes first, so when the driver fails to initialise no pixels of an earlier
    // size are left behind. The 3 is bytes per pixel, RGB.
    g_upload.Release();
    if (g_driver.Initialize() == 0)
        return 0;
    // Cleared, so pixels outside the picture upload as black.
    return g_upload.Allocate(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 3, true) ? 1 : 0;
}

int Mazewick_Dispose()
{
    g_driver.Dispose();
    g_upload.Release();
    return 0;
}

int Mazewick_InitializeRom(const uint8_t* data, int length) { return g_driver.InitializeRom(data, length); }
int Mazewick_InitializeCPU() { return g_driver.InitializeCPU(); }
void Mazewick_SkipStartup() { g_driver.SkipStartup(); }
void Mazewick_RunForOneFrame() { g_driver.RunForOneFrame(); }
void Mazewick_UpdateControls(int player, int value) { g_driver.UpdateControls(player, static_cast<uint32_t>(value)); }
void Mazewick_AddCoin(int slot) { g_driver.AddCoin(slot); }
void Mazewick_PressStart(int player) { g_driver.PressStart(player); }
void Mazewick_GetPlayedSounds(int32_t* destination, int maximum) { CopyPlayedSounds(g_driver.playedSounds, destination, maximum); }
void Mazewick_ReadMemBlock(uint8_t* destination, int address, int length) { g_driver.ReadMemBlock(destination, address, length); }
void Mazewick_WriteMemBlock(const uint8_t* source, int address, int length) { g_driver.WriteMemBlock(source, address, length); }

void Mazewick_Render(int texture, int width, int height)
{
    g_driver.RenderTo(g_upload, static_cast<uint32_t>(texture), width, height);
}
