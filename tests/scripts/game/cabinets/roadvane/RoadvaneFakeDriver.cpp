// Roadvane's entry points over the scripted board: every call logged; the
// loaders and Initialize answer 1 unless a test scripts another answer
// under their short name; the gear toggles on each rising edge of bit 0x10
// of the control bits, as the driver's does; the lamps are the five bytes
// at kLampAddress and the high-score table the 70 bytes at kTableAddress;
// ReadMemBlock reads the board's memory; RunForOneFrame steps the frame
// script.
#include "tests/scripts/game/cabinets/titles/FakeTitleBoard.h"

#include "RoadvaneFakeDriver.h"

#include <cstdio>

using namespace faketitle;

namespace
{
int g_gear = 0;
int g_previousBits = 0;

int Loader(const char* name, int length)
{
    Call(name, {length});
    return int(Answer(name, 1));
}
}

TITLE_FAKE int Roadvane_Initialize(int width, int height)
{
    Call("Initialize", {width, height});
    g_gear = 0;
    g_previousBits = 0;
    return int(Answer("Initialize", 1));
}

TITLE_FAKE int Roadvane_Dispose()
{
    Call("Dispose");
    return 0;
}

TITLE_FAKE int Roadvane_InitAlpha(const uint8_t*, int length) { return Loader("InitAlpha", length); }
TITLE_FAKE int Roadvane_InitTiles(const uint8_t*, int length) { return Loader("InitTiles", length); }
TITLE_FAKE int Roadvane_InitSprites(const uint8_t*, int length) { return Loader("InitSprites", length); }
TITLE_FAKE int Roadvane_InitProgram(const uint8_t*, int length) { return Loader("InitProgram", length); }
TITLE_FAKE void Roadvane_SkipStartup() { Call("SkipStartup"); }

TITLE_FAKE void Roadvane_RunForOneFrame()
{
    Call("RunForOneFrame");
    StepFrame();
}

TITLE_FAKE void Roadvane_UpdateControls(int port, int value)
{
    Call("UpdateControls", {port, value});
    if ((value & 0x10) && !(g_previousBits & 0x10))
        g_gear ^= 1;
    g_previousBits = value;
}

TITLE_FAKE void Roadvane_UpdatePedal(int player, int pressed) { Call("UpdatePedal", {player, pressed}); }

TITLE_FAKE void Roadvane_UpdateWheel(int player, float value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%d %g", player, double(value));
    CallWithText("UpdateWheel", text);
}

TITLE_FAKE int Roadvane_GetGearShift()
{
    Call("GetGearShift");
    return g_gear;
}

TITLE_FAKE void Roadvane_GetLampState(int32_t* lamps)
{
    Call("GetLampState");
    for (int i = 0; i < 5; ++i)
        lamps[i] = Board().Byte(kLampAddress + uint32_t(i));
}

TITLE_FAKE void Roadvane_AddCoin(int slot) { Call("AddCoin", {slot}); }
TITLE_FAKE void Roadvane_PressStart(int player) { Call("PressStart", {player}); }

TITLE_FAKE void Roadvane_GetHighScoreTable(uint8_t* table)
{
    Call("GetHighScoreTable");
    Board().Read(kTableAddress, table, kTableBytes);
}

TITLE_FAKE void Roadvane_SetHighScoreTable(const uint8_t* table)
{
    Call("SetHighScoreTable");
    Board().Write(kTableAddress, table, kTableBytes);
}

TITLE_FAKE void Roadvane_GetPlayedSounds(int32_t* destination, int maximum)
{
    Call("GetPlayedSounds", {maximum});
    TakePlayedSounds(destination, maximum);
}

TITLE_FAKE void Roadvane_ReadMemBlock(uint8_t* destination, int address, int length)
{
    Call("ReadMemBlock", {address, length});
    Board().Read(uint32_t(address), destination, length);
}

TITLE_FAKE void Roadvane_Render(int, int width, int height) { Call("Render", {width, height}); }
