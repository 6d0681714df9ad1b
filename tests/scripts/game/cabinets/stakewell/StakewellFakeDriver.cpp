// Stakewell's entry points over the scripted board: every call logged; the
// loaders, InitializeCPU and Initialize answer 1 unless a test scripts
// another answer under their short name; ReadMemBlock reads the board's
// memory; the high-score table is the 140 bytes at kTableAddress;
// RunForOneFrame steps the board's frame script.
#include "tests/scripts/game/cabinets/titles/FakeTitleBoard.h"

#include "StakewellFakeDriver.h"

using namespace faketitle;

namespace
{
int Answered(const char* name, std::initializer_list<long long> arguments)
{
    Call(name, arguments);
    return int(Answer(name, 1));
}
} // namespace

TITLE_FAKE int Stakewell_InitializeEerom(const uint8_t*, int length) { return Answered("InitializeEerom", {length}); }
TITLE_FAKE int Stakewell_InitializeRom(const uint8_t*, int length) { return Answered("InitializeRom", {length}); }
TITLE_FAKE int Stakewell_InitializeImageRom(const uint8_t*, int length) { return Answered("InitializeImageRom", {length}); }
TITLE_FAKE int Stakewell_Initialize(int width, int height) { return Answered("Initialize", {width, height}); }
TITLE_FAKE int Stakewell_InitializeCPU() { return Answered("InitializeCPU", {}); }
TITLE_FAKE void Stakewell_SkipStartup() { Call("SkipStartup"); }

TITLE_FAKE void Stakewell_RunForOneFrame()
{
    Call("RunForOneFrame");
    StepFrame();
}

TITLE_FAKE void Stakewell_UpdateControls(int port, int value) { Call("UpdateControls", {port, value}); }
TITLE_FAKE void Stakewell_AddCoin(int slot) { Call("AddCoin", {slot}); }
TITLE_FAKE void Stakewell_PressStart(int player) { Call("PressStart", {player}); }

TITLE_FAKE void Stakewell_GetHighScoreTable(uint8_t* table)
{
    Call("GetHighScoreTable");
    Board().Read(kTableAddress, table, kTableBytes);
}

TITLE_FAKE void Stakewell_SetHighScoreTable(const uint8_t* table)
{
    Call("SetHighScoreTable");
    Board().Write(kTableAddress, table, kTableBytes);
}

TITLE_FAKE void Stakewell_GetPlayedSounds(int32_t* destination, int maximum)
{
    Call("GetPlayedSounds", {maximum});
    TakePlayedSounds(destination, maximum);
}

TITLE_FAKE void Stakewell_ReadMemBlock(uint8_t* destination, int address, int length)
{
    Call("ReadMemBlock", {address, length});
    Board().Read(uint32_t(address), destination, length);
}

TITLE_FAKE void Stakewell_Render(int, int width, int height) { Call("Render", {width, height}); }

TITLE_FAKE int Stakewell_Dispose()
{
    Call("Dispose");
    return 1;
}
