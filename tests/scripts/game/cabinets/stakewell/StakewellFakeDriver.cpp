// Stakewell's entry points over the scripted board: every call logged; the
// loaders, InitializeCPU and Initialize answer 1 unless a test scripts
// another answer under their short name; ReadMemBlock reads the board's
// memory; the high-score table is the 140 bytes at kTableAddress;
// RunForOneFrame steps the board's frame script.
#include "tests/scripts/game/cabinets/titles/FakeTitleBoard.h"

#include "tests/scripts/game/cabinets/stakewell/StakewellFakeDriver.h"

TITLE_FAKE_LOADER(Stakewell, InitializeEerom)
TITLE_FAKE_LOADER(Stakewell, InitializeRom)
TITLE_FAKE_LOADER(Stakewell, InitializeImageRom)
TITLE_FAKE_INITIALIZE(Stakewell)
TITLE_FAKE_ANSWER(Stakewell, InitializeCPU)
TITLE_FAKE_CALL(Stakewell, SkipStartup)
TITLE_FAKE_FRAME(Stakewell)
TITLE_FAKE_CALL2(Stakewell, UpdateControls)
TITLE_FAKE_CALL1(Stakewell, AddCoin)
TITLE_FAKE_CALL1(Stakewell, PressStart)
TITLE_FAKE_TABLE(Stakewell, kTableAddress, kTableBytes)
TITLE_FAKE_READ_BLOCK(Stakewell)
TITLE_FAKE_RENDER(Stakewell)
TITLE_FAKE_DISPOSE(Stakewell, 1)
