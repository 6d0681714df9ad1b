// Fakes of the Plumora driver's entry points for the cabinet's table tests:
// the banked driver's (FakeBankedDriver.h) with its 260-byte high-score
// block.
#include "tests/scripts/game/cabinets/titles/FakeBankedDriver.h"

TITLE_FAKE_BANKED_DRIVER(Plumora, 260)
