// What Dunvarra's fakes hand out and where they keep the driver's table.
#pragma once

#include <cstdint>

// The handle Initialize returns (any non-null pointer will do).
inline void* const kFakeHandle = reinterpret_cast<void*>(0xD0D0);
// The driver's 200-byte high-score table in the scripted board, outside the
// board RAM addresses the script reads.
constexpr uint32_t kTableAddress = 0x100000;
constexpr int kTableBytes = 200;
