#include "M6809BoardEntryPointBodies.h"
#include "PlumoraDriver.h"

M6809BOARD_DEFINE_ENTRY_POINTS(Plumora, PlumoraDriver)
