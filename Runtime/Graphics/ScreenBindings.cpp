/*
 * Forwards script-facing screen calls to the current screen manager. The pointer is fetched anew
 * on every call, so installing or removing a manager takes effect at once.
 */
#include "Runtime/Graphics/ScreenBindings.h"

#include "Runtime/Graphics/ScreenManager.h"

namespace
{
// Takes a mask value, not a bit index: callers pass 1, 2, 4 or 8. With a mask of 5, values 1 and 4
// answer true.
bool IsAllowed(int bit)
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr && screen->IsOrientationAllowed(bit);
}

// Changes one orientation and leaves the others as they are; without a manager the request is
// dropped, not kept for later.
void SetAllowed(int bit, bool allowed)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetAllowedOrientation(bit, allowed);
}
} // namespace

int Screen_GetWidth()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetWidth() : 0;
}

int Screen_GetHeight()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetHeight() : 0;
}

int Screen_GetOrientation()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetScreenOrientation() : 0;
}

bool Screen_GetAutorotateToPortrait()
{
    return IsAllowed(1);
}

bool Screen_GetAutorotateToPortraitUpsideDown()
{
    return IsAllowed(2);
}

bool Screen_GetAutorotateToLandscapeLeft()
{
    return IsAllowed(4);
}

bool Screen_GetAutorotateToLandscapeRight()
{
    return IsAllowed(8);
}

void Screen_SetAutorotateToPortrait(bool allowed)
{
    SetAllowed(1, allowed);
}

void Screen_SetAutorotateToPortraitUpsideDown(bool allowed)
{
    SetAllowed(2, allowed);
}

void Screen_SetAutorotateToLandscapeLeft(bool allowed)
{
    SetAllowed(4, allowed);
}

void Screen_SetAutorotateToLandscapeRight(bool allowed)
{
    SetAllowed(8, allowed);
}
