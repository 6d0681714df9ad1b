/*
 * Instantiates the shared entry-point bodies under the Orbalon prefix for OrbalonDriver.
 */
#include "M6809BoardEntryPointBodies.h"
#include "OrbalonDriver.h"

M6809BOARD_DEFINE_ENTRY_POINTS(Orbalon, OrbalonDriver)
