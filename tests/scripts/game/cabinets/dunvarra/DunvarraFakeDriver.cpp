// Dunvarra's entry points over the scripted board: every call logged (a
// handle other than the one Initialize gave logs "BadHandle <name>");
// Initialize hands out kFakeHandle unless a test answers 0 under
// "Initialize"; the loaders answer 1 unless scripted; ReadMemBlock reads the
// board's memory; the high-score table is the 200 bytes at kTableAddress;
// RunForOneFrame steps the board's frame script.
#include "tests/scripts/game/cabinets/titles/FakeTitleBoard.h"

#include "tests/scripts/game/cabinets/dunvarra/DunvarraFakeDriver.h"

using namespace faketitle;

TITLE_FAKE_HANDLED_INITIALIZE(Dunvarra, kFakeHandle)
TITLE_FAKE_HANDLED_CALL(Dunvarra, kFakeHandle, Dispose)
TITLE_FAKE_HANDLED_LOADER(Dunvarra, kFakeHandle, InitializeMobRom)
TITLE_FAKE_HANDLED_LOADER(Dunvarra, kFakeHandle, InitializeAnRom)
TITLE_FAKE_HANDLED_LOADER(Dunvarra, kFakeHandle, InitializeEEROM)

// The program image with the variant it is run as.
TITLE_FAKE int Dunvarra_InitializeFixedCPU(void* handle, const uint8_t*, int length, int variant)
{
    CheckHandle(handle, kFakeHandle, "InitializeFixedCPU");
    return Answered("InitializeFixedCPU", {length, variant});
}

TITLE_FAKE_HANDLED_CALL(Dunvarra, kFakeHandle, SkipStartup)
TITLE_FAKE_HANDLED_FRAME(Dunvarra, kFakeHandle)
TITLE_FAKE_HANDLED_CALL2(Dunvarra, kFakeHandle, UpdateControls)
TITLE_FAKE_HANDLED_CALL1(Dunvarra, kFakeHandle, AddCoin)
TITLE_FAKE_HANDLED_CALL1(Dunvarra, kFakeHandle, PressStart)

TITLE_FAKE void Dunvarra_GetHighScoreTable(void* handle, uint8_t* table)
{
    CheckHandle(handle, kFakeHandle, "GetHighScoreTable");
    GetTable(table, kTableAddress, kTableBytes);
}

TITLE_FAKE void Dunvarra_SetHighScoreTable(void* handle, const uint8_t* table)
{
    CheckHandle(handle, kFakeHandle, "SetHighScoreTable");
    SetTable(table, kTableAddress, kTableBytes);
}

TITLE_FAKE int Dunvarra_ReadMem8(void* handle, int address)
{
    CheckHandle(handle, kFakeHandle, "ReadMem8");
    return ReadByte(address);
}

TITLE_FAKE_HANDLED_READ_BLOCK(Dunvarra, kFakeHandle)
TITLE_FAKE_HANDLED_RENDER(Dunvarra, kFakeHandle, Render)
