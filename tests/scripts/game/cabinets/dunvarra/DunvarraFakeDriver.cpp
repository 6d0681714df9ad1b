// Dunvarra's entry points over the scripted board: every call logged (a
// handle other than the one Initialize gave logs "BadHandle <name>");
// Initialize hands out kFakeHandle unless a test answers 0 under
// "Initialize"; the loaders answer 1 unless scripted; ReadMemBlock reads the
// board's memory; the high-score table is the 200 bytes at kTableAddress;
// RunForOneFrame steps the board's frame script.
#include "tests/scripts/game/cabinets/titles/FakeTitleBoard.h"

#include "DunvarraFakeDriver.h"

using namespace faketitle;

namespace
{
void Check(void* handle, const char* name)
{
    if (handle != kFakeHandle)
        CallWithText("BadHandle", name);
}
} // namespace

TITLE_FAKE void* Dunvarra_Initialize(int width, int height)
{
    Call("Initialize", {width, height});
    return Answer("Initialize", 1) != 0 ? kFakeHandle : nullptr;
}

TITLE_FAKE void Dunvarra_Dispose(void* handle)
{
    Check(handle, "Dispose");
    Call("Dispose");
}

TITLE_FAKE int Dunvarra_InitializeMobRom(void* handle, const uint8_t*, int length)
{
    Check(handle, "InitializeMobRom");
    Call("InitializeMobRom", {length});
    return int(Answer("InitializeMobRom", 1));
}

TITLE_FAKE int Dunvarra_InitializeAnRom(void* handle, const uint8_t*, int length)
{
    Check(handle, "InitializeAnRom");
    Call("InitializeAnRom", {length});
    return int(Answer("InitializeAnRom", 1));
}

TITLE_FAKE int Dunvarra_InitializeEEROM(void* handle, const uint8_t*, int length)
{
    Check(handle, "InitializeEEROM");
    Call("InitializeEEROM", {length});
    return int(Answer("InitializeEEROM", 1));
}

TITLE_FAKE int Dunvarra_InitializeFixedCPU(void* handle, const uint8_t*, int length, int variant)
{
    Check(handle, "InitializeFixedCPU");
    Call("InitializeFixedCPU", {length, variant});
    return int(Answer("InitializeFixedCPU", 1));
}

TITLE_FAKE void Dunvarra_SkipStartup(void* handle)
{
    Check(handle, "SkipStartup");
    Call("SkipStartup");
}

TITLE_FAKE void Dunvarra_RunForOneFrame(void* handle)
{
    Check(handle, "RunForOneFrame");
    Call("RunForOneFrame");
    StepFrame();
}

TITLE_FAKE void Dunvarra_UpdateControls(void* handle, int player, int bits)
{
    Check(handle, "UpdateControls");
    Call("UpdateControls", {player, bits});
}

TITLE_FAKE void Dunvarra_AddCoin(void* handle, int slot)
{
    Check(handle, "AddCoin");
    Call("AddCoin", {slot});
}

TITLE_FAKE void Dunvarra_PressStart(void* handle, int player)
{
    Check(handle, "PressStart");
    Call("PressStart", {player});
}

TITLE_FAKE void Dunvarra_GetPlayedSounds(void* handle, int32_t* destination, int maximum)
{
    Check(handle, "GetPlayedSounds");
    Call("GetPlayedSounds", {maximum});
    TakePlayedSounds(destination, maximum);
}

TITLE_FAKE void Dunvarra_GetHighScoreTable(void* handle, uint8_t* table)
{
    Check(handle, "GetHighScoreTable");
    Call("GetHighScoreTable");
    Board().Read(kTableAddress, table, kTableBytes);
}

TITLE_FAKE void Dunvarra_SetHighScoreTable(void* handle, const uint8_t* table)
{
    Check(handle, "SetHighScoreTable");
    Call("SetHighScoreTable");
    Board().Write(kTableAddress, table, kTableBytes);
}

TITLE_FAKE int Dunvarra_ReadMem8(void* handle, int address)
{
    Check(handle, "ReadMem8");
    Call("ReadMem8", {address});
    return Board().Byte(uint32_t(address));
}

TITLE_FAKE void Dunvarra_ReadMemBlock(void* handle, uint8_t* destination, int address, int length)
{
    Check(handle, "ReadMemBlock");
    Call("ReadMemBlock", {address, length});
    Board().Read(uint32_t(address), destination, length);
}

TITLE_FAKE void Dunvarra_Render(void* handle, int, int width, int height)
{
    Check(handle, "Render");
    Call("Render", {width, height});
}
