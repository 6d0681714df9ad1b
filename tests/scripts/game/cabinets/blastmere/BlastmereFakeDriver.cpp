// Blastmere's entry points over the scripted board: every call logged; the
// loaders, Initialize and InitializeCPU answer 1 unless a test scripts
// another answer under their short name; ReadMemBlock reads the board's
// memory; the high-score table is the 70 bytes at kTableAddress;
// RunForOneFrame steps the board's frame script.
#include "tests/scripts/game/cabinets/titles/FakeTitleBoard.h"

#include "tests/scripts/game/cabinets/blastmere/BlastmereFakeDriver.h"

TITLE_FAKE_LOADER(Blastmere, InitializeEerom)
TITLE_FAKE_LOADER(Blastmere, InitializeRom)
TITLE_FAKE_LOADER(Blastmere, InitializeImageRom)
TITLE_FAKE_INITIALIZE(Blastmere)
TITLE_FAKE_ANSWER(Blastmere, InitializeCPU)
TITLE_FAKE_CALL(Blastmere, SkipStartup)
TITLE_FAKE_FRAME(Blastmere)
TITLE_FAKE_CALL2(Blastmere, UpdateControls)
TITLE_FAKE_CALL1(Blastmere, AddCoin)
TITLE_FAKE_CALL1(Blastmere, PressStart)
TITLE_FAKE_TABLE(Blastmere, kTableAddress, kTableBytes)
TITLE_FAKE_READ_BLOCK(Blastmere)
TITLE_FAKE_RENDER(Blastmere)
TITLE_FAKE_DISPOSE(Blastmere, 1)
