/*
 * Computes frames from a corner, a size and a tablet flag, keeping no state between calls.
 * CornerFrame does the placing for both the button and the like view, which differ only in the
 * sizes and margins they pass.
 */
#include "crosspromo/CrossPromoLayout.h"

#include <algorithm>

namespace
{
// m is the margin from the left or right edge, v the one from the top or bottom. A tablet button
// at corner 1 of a 1024-point wide screen gets x = 1024 - 82 - 128 = 814.
CrossPromoRect CornerFrame(int corner, float screenWidth, float screenHeight, float w, float h, float m, float v)
{
    switch (corner)
    {
    case 0:
        return {m, v, w, h};
    case 1:
        return {screenWidth - w - m, v, w, h};
    case 2:
        return {m, screenHeight - h - v, w, h};
    default:
        return {screenWidth - w - m, screenHeight - h - v, w, h};
    }
}
} // namespace

void SizeInOrientation(int orientation, float boundsWidth, float boundsHeight, float& r_width, float& r_height)
{
    ViewSizeInOrientation(orientation, boundsWidth, boundsHeight, r_width, r_height);
}

ButtonPlacement CalculateButtonLocation(int corner, float screenWidth, float screenHeight, bool tablet)
{
    const float w = tablet ? 82.0f : 34.0f;
    const float h = tablet ? 164.0f : 68.0f;
    const float m = tablet ? 128.0f : 50.0f;
    const float v = tablet ? 10.0f : 4.0f;
    ButtonPlacement placement;
    placement.frame = CornerFrame(corner, screenWidth, screenHeight, w, h, m, v);
    // The button is twice as tall as wide and only a square of it takes touches: for corner 2 the
    // lower half, {0, 82, 82, 82} on a tablet, otherwise the upper half.
    placement.touchableArea = corner == 2 ? CrossPromoRect{0, h - w, w, w} : CrossPromoRect{0, 0, w, w};
    return placement;
}

LikePlacement CalculateLikeLocation(int corner, float screenWidth, float screenHeight, bool tablet)
{
    LikePlacement placement;
    placement.zoom = tablet ? 1.3f : 0.5f;
    // The same number as text for the page's statements; change both together.
    const char* zoom = tablet ? "1.3" : "0.5";
    placement.headZoom = std::string("document.head.style.zoom = ") + zoom + ";";
    placement.bodyZoom = std::string("document.body.style.zoom = ") + zoom + ";";
    placement.frame = tablet ? CornerFrame(corner, screenWidth, screenHeight, 72, 120, 20, 128)
                             : CornerFrame(corner, screenWidth, screenHeight, 34, 60, 8, 50);
    return placement;
}

float ProductRowHeight(bool tablet)
{
    return tablet ? 125.0f : 150.0f;
}

ProductCellLayout LayoutProductCell(float cellWidth, float cellHeight, float titleHeight, bool tablet)
{
    ProductCellLayout layout;
    if (tablet)
    {
        layout.image = {12.5f, 12.5f, 100, 100};
        layout.title = {125, 10, cellWidth - 150, titleHeight};
        // With a 125-point row and a 20-point title the subtitle starts at 30 and is 85 high,
        // leaving 10 points below it.
        layout.subtitle = {125, 10 + titleHeight, cellWidth - 150, cellHeight - titleHeight - 20};
        layout.subtitleLines = 5;
    }
    else
    {
        layout.image = {10, 35, 80, 80};
        layout.title = {100, 10, cellWidth - 120, titleHeight};
        layout.subtitle = {100, 10 + titleHeight, cellWidth - 120, cellHeight - titleHeight - 20};
        layout.subtitleLines = 0;
    }
    return layout;
}
