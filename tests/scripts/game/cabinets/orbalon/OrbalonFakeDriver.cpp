// Fakes of the Orbalon driver's entry points for the cabinet's table tests:
// the banked driver's (FakeBankedDriver.h) with its 96-byte high-score
// block.
#include "tests/scripts/game/cabinets/titles/FakeBankedDriver.h"

TITLE_FAKE_BANKED_DRIVER(Orbalon, 96)
