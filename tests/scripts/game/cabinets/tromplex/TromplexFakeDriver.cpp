// Tromplex's entry points over the scripted board: every call logged; the
// loaders and Initialize answer 1 unless a test scripts another answer
// under their short name; ReadMemBlock reads the board's memory; the
// high-score table is the 21 bytes at kTableAddress; RunForOneFrame steps
// the frame script.
#include "tests/scripts/game/cabinets/titles/FakeTitleBoard.h"

#include "TromplexFakeDriver.h"

using namespace faketitle;

namespace
{
int Loader(const char* name, int length)
{
    Call(name, {length});
    return int(Answer(name, 1));
}
}

TITLE_FAKE int Tromplex_Initialize(int width, int height)
{
    Call("Initialize", {width, height});
    return int(Answer("Initialize", 1));
}

TITLE_FAKE int Tromplex_Dispose()
{
    Call("Dispose");
    return 0;
}

TITLE_FAKE int Tromplex_InitTiles(const uint8_t*, int length) { return Loader("InitTiles", length); }
TITLE_FAKE int Tromplex_InitSprites(const uint8_t*, int length) { return Loader("InitSprites", length); }
TITLE_FAKE int Tromplex_InitProgram(const uint8_t*, int length) { return Loader("InitProgram", length); }
TITLE_FAKE void Tromplex_SkipStartup() { Call("SkipStartup"); }

TITLE_FAKE void Tromplex_RunForOneFrame()
{
    Call("RunForOneFrame");
    StepFrame();
}

TITLE_FAKE void Tromplex_UpdateControls(int port, int value) { Call("UpdateControls", {port, value}); }
TITLE_FAKE void Tromplex_PressStart(int player) { Call("PressStart", {player}); }

TITLE_FAKE void Tromplex_GetHighScoreTable(uint8_t* table)
{
    Call("GetHighScoreTable");
    Board().Read(kTableAddress, table, kTableBytes);
}

TITLE_FAKE void Tromplex_SetHighScoreTable(const uint8_t* table)
{
    Call("SetHighScoreTable");
    Board().Write(kTableAddress, table, kTableBytes);
}

TITLE_FAKE void Tromplex_GetPlayedSounds(int32_t* destination, int maximum)
{
    Call("GetPlayedSounds", {maximum});
    TakePlayedSounds(destination, maximum);
}

TITLE_FAKE void Tromplex_ReadMemBlock(uint8_t* destination, int address, int length)
{
    Call("ReadMemBlock", {address, length});
    Board().Read(uint32_t(address), destination, length);
}

TITLE_FAKE void Tromplex_Render(int, int width, int height) { Call("Render", {width, height}); }
