// Fakes of the Plumora driver's entry points for the cabinet's table tests:
// every call goes into the call log; ReadMem8 answers from the scripted
// board, the high-score table lives in the board at kHighScoreTable, the
// played sounds are the frame scripts' and the set-up steps answer 1 unless
// a test scripts another answer.
#include "tests/scripts/game/cabinets/titles/FakeTitleBoard.h"

using namespace faketitle;

namespace
{
// Where the fake keeps the 260-byte high-score block, above the 16-bit
// address space the title reads.
constexpr uint32_t kHighScoreTable = 0x10000;
constexpr int kHighScoreBytes = 260;
}

TITLE_FAKE int Plumora_Initialize(int width, int height)
{
    Call("Initialize", {width, height});
    return int(Answer("Initialize", 1));
}
TITLE_FAKE int Plumora_Dispose()
{
    Call("Dispose");
    return 0;
}
TITLE_FAKE int Plumora_InitializeMem()
{
    Call("InitializeMem");
    return int(Answer("InitializeMem", 1));
}
TITLE_FAKE int Plumora_InitializeBaseRom(const uint8_t* data, int length)
{
    Call("InitializeBaseRom", {length, data != nullptr ? data[0] : -1});
    return int(Answer("InitializeBaseRom", 1));
}
TITLE_FAKE int Plumora_InitializeBankRom(const uint8_t* data, int length)
{
    Call("InitializeBankRom", {length, data != nullptr ? data[0] : -1});
    return int(Answer("InitializeBankRom", 1));
}
TITLE_FAKE int Plumora_InitializeCPU()
{
    Call("InitializeCPU");
    return int(Answer("InitializeCPU", 1));
}
TITLE_FAKE int Plumora_SkipStartup()
{
    Call("SkipStartup");
    return int(Answer("SkipStartup", 1));
}
TITLE_FAKE void Plumora_RunForOneFrame()
{
    Call("RunForOneFrame");
    StepFrame();
}
TITLE_FAKE void Plumora_UpdateControls(int port, int bits)
{
    Call("UpdateControls", {port, bits});
}
TITLE_FAKE void Plumora_AddCoin(int slot)
{
    Call("AddCoin", {slot});
}
TITLE_FAKE void Plumora_PressStart(int player)
{
    Call("PressStart", {player});
}
TITLE_FAKE void Plumora_GetPlayedSounds(int32_t* destination, int maximum)
{
    Call("GetPlayedSounds", {maximum});
    TakePlayedSounds(destination, maximum);
}
TITLE_FAKE void Plumora_GetHighScoreTable(uint8_t* table)
{
    Call("GetHighScoreTable");
    Board().Read(kHighScoreTable, table, kHighScoreBytes);
}
TITLE_FAKE void Plumora_SetHighScoreTable(const uint8_t* table)
{
    Call("SetHighScoreTable");
    Board().Write(kHighScoreTable, table, kHighScoreBytes);
}
TITLE_FAKE uint8_t Plumora_ReadMem8(int address)
{
    Call("ReadMem8", {address});
    return Board().Byte(uint32_t(address));
}
TITLE_FAKE void Plumora_Render(int, int width, int height)
{
    Call("Render", {width, height});
}
