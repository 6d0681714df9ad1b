/*
 * Holds the single target record; setting it overwrites the fields in place, so references
 * obtained earlier see the new values.
 */
#include "Assets/Cabinets/Code/Drivers/RenderTarget.h"

namespace
{
RenderTarget g_target;
}

RenderTarget& ActiveRenderTarget()
{
    return g_target;
}

void SetRenderTarget(uint8_t* pixels, int stride, int height, int bytesPerPixel)
{
    g_target.pixels = pixels;
    g_target.stride = stride;
    g_target.height = height;
    g_target.bytesPerPixel = bytesPerPixel;
}
