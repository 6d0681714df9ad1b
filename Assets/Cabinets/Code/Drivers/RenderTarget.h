// RenderTarget: where the layers of the driver that is rendering draw.
//
// One process-wide record: a driver sets it immediately before it asks its
// layers to render. Only the main thread renders, one driver at a time.
#pragma once

#include <cstdint>

struct RenderTarget
{
    uint8_t* pixels = nullptr;
    int stride = 0;        // row stride in pixels
    int height = 0;        // lines
    int bytesPerPixel = 1;
};

RenderTarget& ActiveRenderTarget();
void SetRenderTarget(uint8_t* pixels, int stride, int height, int bytesPerPixel);
