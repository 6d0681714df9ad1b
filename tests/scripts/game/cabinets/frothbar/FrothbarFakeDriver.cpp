// Frothbar's entry points over the scripted board: every call logged; the
// loaders and Initialize answer 1 unless a test scripts another answer under
// their short name; ReadMemBlock reads the board's memory; the high-score
// table is the 70 bytes at kFrothbarTable; RunForOneFrame steps the board's
// frame script.
#include "tests/scripts/game/cabinets/titles/FakeTitleBoard.h"

#include "tests/scripts/game/cabinets/frothbar/FrothbarFakeDriver.h"

TITLE_FAKE_INITIALIZE(Frothbar)
TITLE_FAKE_LOADER(Frothbar, InitTiles)
TITLE_FAKE_LOADER(Frothbar, InitSprites)
TITLE_FAKE_LOADER(Frothbar, InitProgram)
TITLE_FAKE_CALL(Frothbar, SkipStartup)
TITLE_FAKE_FRAME(Frothbar)
TITLE_FAKE_CALL2(Frothbar, UpdateControls)
TITLE_FAKE_CALL1(Frothbar, AddCoin)
TITLE_FAKE_CALL1(Frothbar, PressStart)
TITLE_FAKE_TABLE(Frothbar, kFrothbarTable, kFrothbarTableBytes)
TITLE_FAKE_READ_BLOCK(Frothbar)
TITLE_FAKE_RENDER(Frothbar)
TITLE_FAKE_DISPOSE(Frothbar, 0)
