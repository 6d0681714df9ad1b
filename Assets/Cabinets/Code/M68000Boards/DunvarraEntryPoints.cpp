/*
 * Exposes the driver as plain functions on an opaque handle. Dunvarra_Initialize makes the driver
 * and the shared upload buffer, the loaders and per-frame calls forward to the driver behind the
 * handle, and Dunvarra_Dispose ends both. A null handle is ignored, and functions that return a
 * value give 0 for it.
 */
#include "Assets/Cabinets/Code/M68000Boards/DunvarraDriver.h"
#include "Assets/Cabinets/Code/M68000Boards/M68000BoardEntryPoints.h"
#include "Assets/Cabinets/Code/Drivers/UploadBuffer.h"

#include <new>

namespace
{
// One buffer serves every handle: each Dunvarra_Initialize allocates it for its own size, and
// disposing of a handle releases it.
TitleUploadBuffer g_upload;

// Nothing checks the type, so the handle must be the pointer Dunvarra_Initialize returned and not
// yet disposed of.
DunvarraDriver* Driver(void* handle) { return static_cast<DunvarraDriver*>(handle); }
} // namespace

void* Dunvarra_Initialize(int width, int height)
{
    auto* driver = new (std::nothrow) DunvarraDriver();
    if (driver == nullptr)
        return nullptr;
    // The buffer is allocated after the driver succeeds, with the 3 bytes a pixel that Render
    // insists on. On failure the delete also frees what the driver had allocated, through its
    // destructor.
    if (driver->Initialize() == 0 ||
        !g_upload.Allocate(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 3, true))
    {
        delete driver;
        return nullptr;
    }
    return driver;
}

void Dunvarra_Dispose(void* handle)
{
    if (handle == nullptr)
        return;
    // The destructor calls Dispose again, which finds null pointers and does nothing.
    Driver(handle)->Dispose();
    delete Driver(handle);
    g_upload.Release();
}

int Dunvarra_InitializeMobRom(void* handle, const uint8_t* data, int length)
{
    return handle != nullptr ? Driver(handle)->InitializeMobRom(data, length) : 0;
}

int Dunvarra_InitializeAnRom(void* handle, const uint8_t* data, int length)
{
    return handle != nullptr ? Driver(handle)->InitializeAnRom(data, length) : 0;
}

int Dunvarra_InitializeFixedCPU(void* handle, const uint8_t* data, int length, int variant)
{
    return handle != nullptr ? Driver(handle)->InitializeFixedCPU(data, length, variant) : 0;
}

int Dunvarra_InitializeEEROM(void* handle, const uint8_t* data, int length)
{
    return handle != nullptr ? Driver(handle)->InitializeEEROM(data, length) : 0;
}

void Dunvarra_SkipStartup(void* handle)
{
    if (handle != nullptr)
        Driver(handle)->SkipStartup();
}

void Dunvarra_RunForOneFrame(void* handle)
{
    if (handle != nullptr)
        Driver(handle)->RunForOneFrame();
}

void Dunvarra_UpdateControls(void* handle, int player, int bits)
{
    // The cast keeps the bit pattern, so a negative value still carries its low eight bits to the
    // input byte.
    if (handle != nullptr)
        Driver(handle)->UpdateControls(player, static_cast<uint32_t>(bits));
}

void Dunvarra_AddCoin(void* handle, int slot)
{
    if (handle != nullptr)
        Driver(handle)->AddCoin(slot);
}

void Dunvarra_PressStart(void* handle, int player)
{
    if (handle != nullptr)
        Driver(handle)->PressStart(player);
}

void Dunvarra_GetPlayedSounds(void* handle, int32_t* destination, int maximum)
{
    if (handle != nullptr)
        Driver(handle)->CopyPlayedSounds(destination, maximum);
}

void Dunvarra_GetHighScoreTable(void* handle, uint8_t* table)
{
    if (handle != nullptr)
        Driver(handle)->GetHighScoreTable(table);
}

void Dunvarra_SetHighScoreTable(void* handle, const uint8_t* table)
{
    if (handle != nullptr)
        Driver(handle)->SetHighScoreTable(table);
}

int Dunvarra_ReadMem8(void* handle, int address)
{
    return handle != nullptr ? Driver(handle)->ReadMem8(address) : 0;
}

void Dunvarra_ReadMemBlock(void* handle, uint8_t* destination, int address, int length)
{
    if (handle != nullptr)
        Driver(handle)->ReadMemBlock(destination, address, length);
}

void Dunvarra_Render(void* handle, int texture, int width, int height)
{
    // Width and height describe the texture and set the row length in the shared buffer.
    if (handle != nullptr)
        Driver(handle)->Render(g_upload, static_cast<uint32_t>(texture), width, height);
}
