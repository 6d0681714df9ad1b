// Where Tromplex's fakes keep the driver's high-score table in the scripted
// board (above the 64 KB the script reads).
#pragma once

#include <cstdint>

constexpr uint32_t kTableAddress = 0x100000;
constexpr int kTableBytes = 21;
