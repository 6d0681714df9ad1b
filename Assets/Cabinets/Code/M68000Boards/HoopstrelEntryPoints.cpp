/*
 * Turns the C calls of the cabinet scripts into method calls on a heap-allocated driver, which
 * travels as an opaque handle. Every call but the creating one tests the handle for null and then
 * forwards its arguments. The pixels of both pictures go through the single g_upload, so the
 * render calls depend on the buffer that creation allocates and disposal releases.
 */
#include "Assets/Cabinets/Code/M68000Boards/HoopstrelDriver.h"
#include "Assets/Cabinets/Code/M68000Boards/M68000BoardEntryPoints.h"
#include "Assets/Cabinets/Code/Drivers/UploadBuffer.h"

#include <new>

namespace
{
TitleUploadBuffer g_upload;

// The cast back from void* needs a pointer that was a HoopstrelDriver* when it was converted; one
// converted from a CabinetDriver* need not give the same address.
HoopstrelDriver* Driver(void* handle) { return static_cast<HoopstrelDriver*>(handle); }
} // namespace

// Null means that the driver, its Initialize or the buffer failed. When the driver fails, the ||
// skips the allocation and g_upload stays as it was.
void* Hoopstrel_Initialize(int width, int height)
{
    auto* driver = new (std::nothrow) HoopstrelDriver();
    if (driver == nullptr)
        return nullptr;
    // Cleared: the background upload keeps the fourth byte of each pixel.
    if (driver->Initialize() == 0 ||
        !g_upload.Allocate(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 4, true))
    {
        delete driver;
        return nullptr;
    }
    return driver;
}

void Hoopstrel_Dispose(void* handle)
{
    // Returning here also skips the Release below, so a null handle leaves the shared buffer
    // allocated.
    if (handle == nullptr)
        return;
    Driver(handle)->Dispose();
    delete Driver(handle);
    g_upload.Release();
}

int Hoopstrel_InitializeRom(void* handle, const uint8_t* data, int length)
{
    return handle != nullptr ? Driver(handle)->InitializeRom(data, length) : 0;
}

int Hoopstrel_InitializeGfx(void* handle, const uint8_t* data, int length)
{
    return handle != nullptr ? Driver(handle)->InitializeGfx(data, length) : 0;
}

void Hoopstrel_SkipStartup(void* handle)
{
    if (handle != nullptr)
        Driver(handle)->SkipStartup();
}

void Hoopstrel_RunForOneFrame(void* handle)
{
    if (handle != nullptr)
        Driver(handle)->RunForOneFrame();
}

void Hoopstrel_UpdateControls(void* handle, int port, int bits)
{
    // The cast keeps the bit pattern: -1 arrives as 0xFFFFFFFF.
    if (handle != nullptr)
        Driver(handle)->UpdateControls(port, static_cast<uint32_t>(bits));
}

void Hoopstrel_AddCoin(void* handle, int)
{
    if (handle != nullptr)
        Driver(handle)->AddCoin();
}

void Hoopstrel_PressStart(void* handle, int)
{
    if (handle != nullptr)
        Driver(handle)->AddCoin();
}

void Hoopstrel_GetPlayedSounds(void* handle, int32_t* destination, int maximum)
{
    if (handle != nullptr)
        Driver(handle)->CopyPlayedSounds(destination, maximum);
}

void Hoopstrel_ReadMemBlock(void* handle, uint8_t* destination, int address, int length)
{
    // For a null handle the destination is left as it was, not filled with zeros.
    if (handle != nullptr)
        Driver(handle)->ReadMemBlock(destination, address, length);
}

void Hoopstrel_WriteMemBlock(void* handle, const uint8_t* source, int address, int length)
{
    if (handle != nullptr)
        Driver(handle)->WriteMemBlock(source, address, length);
}

void Hoopstrel_RenderBackground(void* handle, int texture, int width, int height)
{
    if (handle != nullptr)
        Driver(handle)->RenderBackground(g_upload, static_cast<uint32_t>(texture), width, height);
}

void Hoopstrel_RenderForeground(void* handle, int texture, int width, int height)
{
    if (handle != nullptr)
        Driver(handle)->RenderForeground(g_upload, static_cast<uint32_t>(texture), width, height);
}
