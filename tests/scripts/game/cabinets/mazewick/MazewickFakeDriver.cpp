// Mazewick's entry points over the scripted board: every call logged;
// Initialize, InitializeRom and InitializeCPU answer 1 unless a test scripts
// another answer under their short name; the memory-block calls read and
// write the board's memory (where the cabinet keeps its high-score table);
// RunForOneFrame steps the board's frame script.
#include "tests/scripts/game/cabinets/titles/FakeTitleBoard.h"

using namespace faketitle;

TITLE_FAKE int Mazewick_Initialize(int width, int height)
{
    Call("Initialize", {width, height});
    return int(Answer("Initialize", 1));
}

TITLE_FAKE int Mazewick_InitializeRom(const uint8_t*, int length)
{
    Call("InitializeRom", {length});
    return int(Answer("InitializeRom", 1));
}

TITLE_FAKE int Mazewick_InitializeCPU()
{
    Call("InitializeCPU");
    return int(Answer("InitializeCPU", 1));
}

TITLE_FAKE void Mazewick_SkipStartup() { Call("SkipStartup"); }

TITLE_FAKE void Mazewick_RunForOneFrame()
{
    Call("RunForOneFrame");
    StepFrame();
}

TITLE_FAKE void Mazewick_UpdateControls(int player, int value) { Call("UpdateControls", {player, value}); }
TITLE_FAKE void Mazewick_AddCoin(int slot) { Call("AddCoin", {slot}); }
TITLE_FAKE void Mazewick_PressStart(int player) { Call("PressStart", {player}); }

TITLE_FAKE void Mazewick_GetPlayedSounds(int32_t* destination, int maximum)
{
    Call("GetPlayedSounds", {maximum});
    TakePlayedSounds(destination, maximum);
}

TITLE_FAKE void Mazewick_ReadMemBlock(uint8_t* destination, int address, int length)
{
    Call("ReadMemBlock", {address, length});
    Board().Read(uint32_t(address), destination, length);
}

TITLE_FAKE void Mazewick_WriteMemBlock(const uint8_t* source, int address, int length)
{
    Call("WriteMemBlock", {address, length});
    Board().Write(uint32_t(address), source, length);
}

TITLE_FAKE void Mazewick_Render(int, int width, int height) { Call("Render", {width, height}); }

TITLE_FAKE int Mazewick_Dispose()
{
    Call("Dispose");
    return 0;
}
