// Blastmere's entry points over the scripted board: every call logged; the
// loaders, Initialize and InitializeCPU answer 1 unless a test scripts
// another answer under their short name; ReadMemBlock reads the board's
// memory; the high-score table is the 70 bytes at kTableAddress;
// RunForOneFrame steps the board's frame script.
#include "tests/scripts/game/cabinets/titles/FakeTitleBoard.h"

#include "BlastmereFakeDriver.h"

using namespace faketitle;

TITLE_FAKE int Blastmere_InitializeEerom(const uint8_t*, int length)
{
    Call("InitializeEerom", {length});
    return int(Answer("InitializeEerom", 1));
}

TITLE_FAKE int Blastmere_InitializeRom(const uint8_t*, int length)
{
    Call("InitializeRom", {length});
    return int(Answer("InitializeRom", 1));
}

TITLE_FAKE int Blastmere_InitializeImageRom(const uint8_t*, int length)
{
    Call("InitializeImageRom", {length});
    return int(Answer("InitializeImageRom", 1));
}

TITLE_FAKE int Blastmere_Initialize(int width, int height)
{
    Call("Initialize", {width, height});
    return int(Answer("Initialize", 1));
}

TITLE_FAKE int Blastmere_InitializeCPU()
{
    Call("InitializeCPU");
    return int(Answer("InitializeCPU", 1));
}

TITLE_FAKE void Blastmere_SkipStartup() { Call("SkipStartup"); }

TITLE_FAKE void Blastmere_RunForOneFrame()
{
    Call("RunForOneFrame");
    StepFrame();
}

TITLE_FAKE void Blastmere_UpdateControls(int port, int value) { Call("UpdateControls", {port, value}); }
TITLE_FAKE void Blastmere_AddCoin(int slot) { Call("AddCoin", {slot}); }
TITLE_FAKE void Blastmere_PressStart(int player) { Call("PressStart", {player}); }

TITLE_FAKE void Blastmere_GetHighScoreTable(uint8_t* table)
{
    Call("GetHighScoreTable");
    Board().Read(kTableAddress, table, kTableBytes);
}

TITLE_FAKE void Blastmere_SetHighScoreTable(const uint8_t* table)
{
    Call("SetHighScoreTable");
    Board().Write(kTableAddress, table, kTableBytes);
}

TITLE_FAKE void Blastmere_GetPlayedSounds(int32_t* destination, int maximum)
{
    Call("GetPlayedSounds", {maximum});
    TakePlayedSounds(destination, maximum);
}

TITLE_FAKE void Blastmere_ReadMemBlock(uint8_t* destination, int address, int length)
{
    Call("ReadMemBlock", {address, length});
    Board().Read(uint32_t(address), destination, length);
}

TITLE_FAKE void Blastmere_Render(int, int width, int height) { Call("Render", {width, height}); }

TITLE_FAKE int Blastmere_Dispose()
{
    Call("Dispose");
    return 1;
}
