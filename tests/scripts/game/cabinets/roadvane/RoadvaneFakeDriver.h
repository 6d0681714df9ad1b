// Where Roadvane's fakes keep what the driver holds outside the board's
// memory map, in the scripted board (above the 64 KB the script reads).
#pragma once

#include <cstdint>

constexpr uint32_t kLampAddress = 0x100000;  // five lamp bytes, 1 = lit
constexpr uint32_t kTableAddress = 0x100100; // the 70-byte high-score table
constexpr int kTableBytes = 70;
