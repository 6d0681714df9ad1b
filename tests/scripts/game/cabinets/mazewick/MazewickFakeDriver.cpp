// Mazewick's entry points over the scripted board: every call logged;
// Initialize, InitializeRom and InitializeCPU answer 1 unless a test scripts
// another answer under their short name; the memory-block calls read and
// write the board's memory (where the cabinet keeps its high-score table);
// RunForOneFrame steps the board's frame script.
#include "tests/scripts/game/cabinets/titles/FakeTitleBoard.h"

TITLE_FAKE_INITIALIZE(Mazewick)
TITLE_FAKE_LOADER(Mazewick, InitializeRom)
TITLE_FAKE_ANSWER(Mazewick, InitializeCPU)
TITLE_FAKE_CALL(Mazewick, SkipStartup)
TITLE_FAKE_FRAME(Mazewick)
TITLE_FAKE_CALL2(Mazewick, UpdateControls)
TITLE_FAKE_CALL1(Mazewick, AddCoin)
TITLE_FAKE_CALL1(Mazewick, PressStart)
TITLE_FAKE_READ_BLOCK(Mazewick)
TITLE_FAKE_WRITE_BLOCK(Mazewick)
TITLE_FAKE_RENDER(Mazewick)
TITLE_FAKE_DISPOSE(Mazewick, 0)
