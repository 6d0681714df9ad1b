// Roadvane's entry points over the scripted board: every call logged; the
// loaders and Initialize answer 1 unless a test scripts another answer
// under their short name; the gear toggles on each rising edge of bit 0x10
// of the control bits, as the driver's does; the lamps are the five bytes
// at kLampAddress and the high-score table the 70 bytes at kTableAddress;
// ReadMemBlock reads the board's memory; RunForOneFrame steps the frame
// script.
#include "tests/scripts/game/cabinets/titles/FakeTitleBoard.h"

#include "tests/scripts/game/cabinets/roadvane/RoadvaneFakeDriver.h"

using namespace faketitle;

namespace
{
int g_gear = 0;
int g_previousBits = 0;
} // namespace

TITLE_FAKE int Roadvane_Initialize(int width, int height)
{
    Call("Initialize", {width, height});
    g_gear = 0;
    g_previousBits = 0;
    return int(Answer("Initialize", 1));
}

TITLE_FAKE_DISPOSE(Roadvane, 0)
TITLE_FAKE_LOADER(Roadvane, InitAlpha)
TITLE_FAKE_LOADER(Roadvane, InitTiles)
TITLE_FAKE_LOADER(Roadvane, InitSprites)
TITLE_FAKE_LOADER(Roadvane, InitProgram)
TITLE_FAKE_CALL(Roadvane, SkipStartup)
TITLE_FAKE_FRAME(Roadvane)

TITLE_FAKE void Roadvane_UpdateControls(int port, int value)
{
    Call("UpdateControls", {port, value});
    if ((value & 0x10) && !(g_previousBits & 0x10))
        g_gear ^= 1;
    g_previousBits = value;
}

TITLE_FAKE_CALL2(Roadvane, UpdatePedal)
TITLE_FAKE_CALL_FLOAT(Roadvane, UpdateWheel)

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

TITLE_FAKE_CALL1(Roadvane, AddCoin)
TITLE_FAKE_CALL1(Roadvane, PressStart)
TITLE_FAKE_TABLE(Roadvane, kTableAddress, kTableBytes)
TITLE_FAKE_READ_BLOCK(Roadvane)
TITLE_FAKE_RENDER(Roadvane)
