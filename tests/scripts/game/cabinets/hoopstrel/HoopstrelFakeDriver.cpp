// Hoopstrel's entry points over the scripted board: every call logged (a
// handle other than the one Initialize gave logs "BadHandle <name>");
// Initialize hands out a handle unless a test answers 0 under "Initialize";
// the loaders answer 1 unless scripted; the memory blocks are the board's
// memory; RunForOneFrame steps the board's frame script.
#include "tests/scripts/game/cabinets/titles/FakeTitleBoard.h"

using namespace faketitle;

namespace
{
void* const kHandle = reinterpret_cast<void*>(0xB00B);

void Check(void* handle, const char* name)
{
    if (handle != kHandle)
        CallWithText("BadHandle", name);
}
} // namespace

TITLE_FAKE void* Hoopstrel_Initialize(int width, int height)
{
    Call("Initialize", {width, height});
    return Answer("Initialize", 1) != 0 ? kHandle : nullptr;
}

TITLE_FAKE void Hoopstrel_Dispose(void* handle)
{
    Check(handle, "Dispose");
    Call("Dispose");
}

TITLE_FAKE int Hoopstrel_InitializeRom(void* handle, const uint8_t*, int length)
{
    Check(handle, "InitializeRom");
    Call("InitializeRom", {length});
    return int(Answer("InitializeRom", 1));
}

TITLE_FAKE int Hoopstrel_InitializeGfx(void* handle, const uint8_t*, int length)
{
    Check(handle, "InitializeGfx");
    Call("InitializeGfx", {length});
    return int(Answer("InitializeGfx", 1));
}

TITLE_FAKE void Hoopstrel_SkipStartup(void* handle)
{
    Check(handle, "SkipStartup");
    Call("SkipStartup");
}

TITLE_FAKE void Hoopstrel_RunForOneFrame(void* handle)
{
    Check(handle, "RunForOneFrame");
    Call("RunForOneFrame");
    StepFrame();
}

TITLE_FAKE void Hoopstrel_UpdateControls(void* handle, int port, int bits)
{
    Check(handle, "UpdateControls");
    Call("UpdateControls", {port, bits});
}

TITLE_FAKE void Hoopstrel_AddCoin(void* handle, int slot)
{
    Check(handle, "AddCoin");
    Call("AddCoin", {slot});
}

TITLE_FAKE void Hoopstrel_PressStart(void* handle, int player)
{
    Check(handle, "PressStart");
    Call("PressStart", {player});
}

TITLE_FAKE void Hoopstrel_GetPlayedSounds(void* handle, int32_t* destination, int maximum)
{
    Check(handle, "GetPlayedSounds");
    Call("GetPlayedSounds", {maximum});
    TakePlayedSounds(destination, maximum);
}

TITLE_FAKE void Hoopstrel_ReadMemBlock(void* handle, uint8_t* destination, int address, int length)
{
    Check(handle, "ReadMemBlock");
    Call("ReadMemBlock", {address, length});
    Board().Read(uint32_t(address), destination, length);
}

TITLE_FAKE void Hoopstrel_WriteMemBlock(void* handle, const uint8_t* source, int address, int length)
{
    Check(handle, "WriteMemBlock");
    Call("WriteMemBlock", {address, length});
    Board().Write(uint32_t(address), source, length);
}

TITLE_FAKE void Hoopstrel_RenderBackground(void* handle, int, int width, int height)
{
    Check(handle, "RenderBackground");
    Call("RenderBackground", {width, height});
}

TITLE_FAKE void Hoopstrel_RenderForeground(void* handle, int, int width, int height)
{
    Check(handle, "RenderForeground");
    Call("RenderForeground", {width, height});
}
