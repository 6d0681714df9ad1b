/*
 * Expands the shared entry-point macro for PlumoraDriver under the name Plumora.
 */
#include "Assets/Cabinets/Code/M6809Boards/M6809BoardEntryPointBodies.h"
#include "Assets/Cabinets/Code/M6809Boards/PlumoraDriver.h"

M6809BOARD_DEFINE_ENTRY_POINTS(Plumora, PlumoraDriver)
