// Where Cruzell's fakes keep the driver's high-score table in the scripted
// board (above the T-11 RAM addresses the script reads and writes).
#pragma once

#include <cstdint>

constexpr uint32_t kTableAddress = 0x100000;
constexpr int kTableBytes = 175;
