// Where Stakewell's fakes keep the driver's high-score table in the scripted
// board (outside the board RAM offsets the script reads).
#pragma once

#include <cstdint>

constexpr uint32_t kTableAddress = 0x100000;
constexpr int kTableBytes = 140;
