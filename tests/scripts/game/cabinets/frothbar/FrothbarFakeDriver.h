// Where Frothbar's fakes keep the driver's high-score table in the scripted
// board (outside the board addresses the script reads).
#pragma once

#include <cstdint>

constexpr uint32_t kFrothbarTable = 0x100000;
constexpr int kFrothbarTableBytes = 70;
