/*
 * Adapts the handle-based entry points of two titles to functions without a handle argument, by
 * keeping one handle per title in a file-wide variable. Initialize fills the variable, the other
 * calls pass it on and Dispose empties it. Before Initialize, or after a failed one, the handle is
 * null, and the entry points then do nothing or return 0.
 */
#include "Assets/Cabinets/Code/M68000Boards/M68000BoardTitleRun.h"

#include "Assets/Cabinets/Code/M68000Boards/M68000BoardEntryPoints.h"

namespace
{
void* g_hoopstrel = nullptr;
void* g_dunvarra = nullptr;
int g_dunvarraVariant = 0;
} // namespace

namespace HoopstrelRun
{
int Initialize(int width, int height)
{
    // This has to come first: Hoopstrel_Dispose releases the upload buffer that
    // Hoopstrel_Initialize allocates, so the reverse order would leave the new driver without one.
    // On the first call the handle is null and nothing happens.
    Hoopstrel_Dispose(g_hoopstrel);
    g_hoopstrel = Hoopstrel_Initialize(width, height);
    return g_hoopstrel != nullptr ? 1 : 0;
}
int Dispose()
{
    Hoopstrel_Dispose(g_hoopstrel);
    // Without this a second Dispose would delete the same driver twice, and later calls would
    // reach freed memory.
    g_hoopstrel = nullptr;
    return 0;
}
int LoadRom(const uint8_t* data, int length) { return Hoopstrel_InitializeRom(g_hoopstrel, data, length); }
int LoadGfx(const uint8_t* data, int length) { return Hoopstrel_InitializeGfx(g_hoopstrel, data, length); }
void SkipStartup() { Hoopstrel_SkipStartup(g_hoopstrel); }
void UpdateControls(int port, int bits) { Hoopstrel_UpdateControls(g_hoopstrel, port, bits); }
void RunForOneFrame() { Hoopstrel_RunForOneFrame(g_hoopstrel); }
void GetPlayedSounds(int32_t* destination, int maximum) { Hoopstrel_GetPlayedSounds(g_hoopstrel, destination, maximum); }
void RenderBackground(int texture, int width, int height) { Hoopstrel_RenderBackground(g_hoopstrel, texture, width, height); }
void RenderForeground(int texture, int width, int height) { Hoopstrel_RenderForeground(g_hoopstrel, texture, width, height); }
} // namespace HoopstrelRun

namespace DunvarraRun
{
// Only stored here: it takes effect at the next LoadProgram, and it survives Dispose and
// Initialize.
void SetVariant(int variant) { g_dunvarraVariant = variant; }
int Initialize(int width, int height)
{
    // g_dunvarra holds the only copy of the old handle kept here, so the old driver must go before
    // the assignment overwrites it.
    Dunvarra_Dispose(g_dunvarra);
    g_dunvarra = Dunvarra_Initialize(width, height);
    return g_dunvarra != nullptr ? 1 : 0;
}
int Dispose()
{
    Dunvarra_Dispose(g_dunvarra);
    g_dunvarra = nullptr;
    return 0;
}
int LoadMob(const uint8_t* data, int length) { return Dunvarra_InitializeMobRom(g_dunvarra, data, length); }
int LoadAn(const uint8_t* data, int length) { return Dunvarra_InitializeAnRom(g_dunvarra, data, length); }
int LoadEeprom(const uint8_t* data, int length) { return Dunvarra_InitializeEEROM(g_dunvarra, data, length); }
int LoadProgram(const uint8_t* data, int length)
{
    return Dunvarra_InitializeFixedCPU(g_dunvarra, data, length, g_dunvarraVariant);
}
void SkipStartup() { Dunvarra_SkipStartup(g_dunvarra); }
void UpdateControls(int player, int bits) { Dunvarra_UpdateControls(g_dunvarra, player, bits); }
void RunForOneFrame() { Dunvarra_RunForOneFrame(g_dunvarra); }
void GetPlayedSounds(int32_t* destination, int maximum) { Dunvarra_GetPlayedSounds(g_dunvarra, destination, maximum); }
void Render(int texture, int width, int height) { Dunvarra_Render(g_dunvarra, texture, width, height); }
} // namespace DunvarraRun
