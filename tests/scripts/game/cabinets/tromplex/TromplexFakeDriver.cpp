// Tromplex's entry points over the scripted board: every call logged; the
// loaders and Initialize answer 1 unless a test scripts another answer
// under their short name; ReadMemBlock reads the board's memory; the
// high-score table is the 21 bytes at kTableAddress; RunForOneFrame steps
// the frame script.
#include "tests/scripts/game/cabinets/titles/FakeTitleBoard.h"

#include "tests/scripts/game/cabinets/tromplex/TromplexFakeDriver.h"

TITLE_FAKE_INITIALIZE(Tromplex)
TITLE_FAKE_DISPOSE(Tromplex, 0)
TITLE_FAKE_LOADER(Tromplex, InitTiles)
TITLE_FAKE_LOADER(Tromplex, InitSprites)
TITLE_FAKE_LOADER(Tromplex, InitProgram)
TITLE_FAKE_CALL(Tromplex, SkipStartup)
TITLE_FAKE_FRAME(Tromplex)
TITLE_FAKE_CALL2(Tromplex, UpdateControls)
TITLE_FAKE_CALL1(Tromplex, PressStart)
TITLE_FAKE_TABLE(Tromplex, kTableAddress, kTableBytes)
TITLE_FAKE_READ_BLOCK(Tromplex)
TITLE_FAKE_RENDER(Tromplex)
