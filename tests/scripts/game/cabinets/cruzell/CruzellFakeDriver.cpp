// Cruzell's entry points over the scripted board: every call logged (the
// pedal with its float as "%g"); Initialize, the loaders and InitializeCPU
// answer 1 unless a test scripts another answer under their short name;
// ReadMemBlock and WriteMem8 read and write the board's memory; the
// high-score table is the 175 bytes at kTableAddress; RunForOneFrame steps
// the board's frame script.
#include "tests/scripts/game/cabinets/titles/FakeTitleBoard.h"

#include "CruzellFakeDriver.h"

#include <cstdio>

using namespace faketitle;

namespace
{
int Loader(const char* name, int length)
{
    Call(name, {length});
    return int(Answer(name, 1));
}
} // namespace

TITLE_FAKE int Cruzell_Initialize(int width, int height)
{
    Call("Initialize", {width, height});
    return int(Answer("Initialize", 1));
}

TITLE_FAKE int Cruzell_Dispose()
{
    Call("Dispose");
    return 1;
}

TITLE_FAKE int Cruzell_LoadAlphaRom(const uint8_t*, int length) { return Loader("LoadAlphaRom", length); }
TITLE_FAKE int Cruzell_LoadPlayfieldRom(const uint8_t*, int length) { return Loader("LoadPlayfieldRom", length); }
TITLE_FAKE int Cruzell_LoadMobRom(const uint8_t*, int length) { return Loader("LoadMobRom", length); }
TITLE_FAKE int Cruzell_LoadFixedCPU(const uint8_t*, int length) { return Loader("LoadFixedCPU", length); }
TITLE_FAKE int Cruzell_LoadPagedRom(const uint8_t*, int length) { return Loader("LoadPagedRom", length); }

TITLE_FAKE int Cruzell_InitializeCPU()
{
    Call("InitializeCPU");
    return int(Answer("InitializeCPU", 1));
}

TITLE_FAKE void Cruzell_SkipStartup() { Call("SkipStartup"); }

TITLE_FAKE void Cruzell_RunForOneFrame()
{
    Call("RunForOneFrame");
    StepFrame();
}

TITLE_FAKE void Cruzell_UpdateControls(int port, int bits) { Call("UpdateControls", {port, bits}); }

TITLE_FAKE void Cruzell_UpdatePedal(int player, float amount)
{
    char text[64];
    std::snprintf(text, sizeof text, "%d %g", player, static_cast<double>(amount));
    CallWithText("UpdatePedal", text);
}

TITLE_FAKE void Cruzell_UpdateWheel(int player, int value) { Call("UpdateWheel", {player, value}); }
TITLE_FAKE void Cruzell_AddCoin(int slot) { Call("AddCoin", {slot}); }
TITLE_FAKE void Cruzell_PressStart(int player) { Call("PressStart", {player}); }

TITLE_FAKE void Cruzell_GetPlayedSounds(int32_t* destination, int maximum)
{
    Call("GetPlayedSounds", {maximum});
    TakePlayedSounds(destination, maximum);
}

TITLE_FAKE void Cruzell_GetHighScoreTable(uint8_t* table)
{
    Call("GetHighScoreTable");
    Board().Read(kTableAddress, table, kTableBytes);
}

TITLE_FAKE void Cruzell_SetHighScoreTable(const uint8_t* table)
{
    Call("SetHighScoreTable");
    Board().Write(kTableAddress, table, kTableBytes);
}

TITLE_FAKE void Cruzell_ReadMemBlock(uint8_t* destination, int address, int length)
{
    Call("ReadMemBlock", {address, length});
    Board().Read(uint32_t(address), destination, length);
}

TITLE_FAKE void Cruzell_WriteMem8(int value, int address)
{
    Call("WriteMem8", {value, address});
    Board().SetByte(uint32_t(address), uint8_t(value));
}

TITLE_FAKE void Cruzell_Render(int, int layer, int width, int height) { Call("Render", {layer, width, height}); }
