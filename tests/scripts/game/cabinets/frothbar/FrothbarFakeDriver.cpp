// Frothbar's entry points over the scripted board: every call logged; the
// loaders and Initialize answer 1 unless a test scripts another answer under
// their short name; ReadMemBlock reads the board's memory; the high-score
// table is the 70 bytes at kFrothbarTable; RunForOneFrame steps the board's
// frame script.
#include "tests/scripts/game/cabinets/titles/FakeTitleBoard.h"

#include "FrothbarFakeDriver.h"

using namespace faketitle;

TITLE_FAKE int Frothbar_Initialize(int width, int height)
{
    Call("Initialize", {width, height});
    return int(Answer("Initialize", 1));
}

TITLE_FAKE int Frothbar_InitTiles(const uint8_t*, int length)
{
    Call("InitTiles", {length});
    return int(Answer("InitTiles", 1));
}

TITLE_FAKE int Frothbar_InitSprites(const uint8_t*, int length)
{
    Call("InitSprites", {length});
    return int(Answer("InitSprites", 1));
}

TITLE_FAKE int Frothbar_InitProgram(const uint8_t*, int length)
{
    Call("InitProgram", {length});
    return int(Answer("InitProgram", 1));
}

TITLE_FAKE void Frothbar_SkipStartup() { Call("SkipStartup"); }

TITLE_FAKE void Frothbar_RunForOneFrame()
{
    Call("RunForOneFrame");
    StepFrame();
}

TITLE_FAKE void Frothbar_UpdateControls(int port, int value) { Call("UpdateControls", {port, value}); }
TITLE_FAKE void Frothbar_AddCoin(int slot) { Call("AddCoin", {slot}); }
TITLE_FAKE void Frothbar_PressStart(int player) { Call("PressStart", {player}); }

TITLE_FAKE void Frothbar_GetHighScoreTable(uint8_t* table)
{
    Call("GetHighScoreTable");
    Board().Read(kFrothbarTable, table, kFrothbarTableBytes);
}

TITLE_FAKE void Frothbar_SetHighScoreTable(const uint8_t* table)
{
    Call("SetHighScoreTable");
    Board().Write(kFrothbarTable, table, kFrothbarTableBytes);
}

TITLE_FAKE void Frothbar_GetPlayedSounds(int32_t* destination, int maximum)
{
    Call("GetPlayedSounds", {maximum});
    TakePlayedSounds(destination, maximum);
}

TITLE_FAKE void Frothbar_ReadMemBlock(uint8_t* destination, int address, int length)
{
    Call("ReadMemBlock", {address, length});
    Board().Read(uint32_t(address), destination, length);
}

TITLE_FAKE void Frothbar_Render(int, int width, int height) { Call("Render", {width, height}); }

TITLE_FAKE int Frothbar_Dispose()
{
    Call("Dispose");
    return 0;
}
