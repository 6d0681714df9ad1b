// The cross-promotion module's entry points, which scripts call by name
// through platform invoke. A corner is 0 top left, 1 top right, 2 bottom
// left, 3 bottom right; booleans are 32-bit integers. Main thread.
#pragma once

#include <cstdint>

#define DUZAD_CROSSPROMO extern "C" __attribute__((visibility("default"), used))

DUZAD_CROSSPROMO void _showButton(int32_t corner);
DUZAD_CROSSPROMO void _hideButton();
DUZAD_CROSSPROMO void _initCrossSell();
DUZAD_CROSSPROMO void _openCrossPromo();
DUZAD_CROSSPROMO void _showFBLikeButton(int32_t corner);
DUZAD_CROSSPROMO void _hideFBLikeButton();
DUZAD_CROSSPROMO int32_t _isFBLoggedIn();
DUZAD_CROSSPROMO void _FBLogOut();
