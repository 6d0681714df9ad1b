// Where the module's views go: the promotion button and the like overlay by
// corner (0 top left, 1 top right, 2 bottom left, 3 and any other value
// bottom right), the screen size for an interface orientation, and the
// product list's row heights and cell layout. All in view points, origin at
// the top left. Pure functions.
#pragma once

#include "PlatformDependent/zEroziVidode/Views/ViewGeometry.h"

#include <string>

// The module's rectangles are the platform views' own.
typedef ViewRect CrossPromoRect;

struct ButtonPlacement
{
    CrossPromoRect frame;
    CrossPromoRect touchableArea; // in the button's own coordinates
};

// Interface orientations: 1 portrait, 2 upside down, 3 and 4 landscape.
// Landscape gives (longer, shorter), portrait (shorter, longer), any other
// value the bounds as they are.
void SizeInOrientation(int orientation, float boundsWidth, float boundsHeight, float& r_width, float& r_height);

ButtonPlacement CalculateButtonLocation(int corner, float screenWidth, float screenHeight, bool tablet);

struct LikePlacement
{
    CrossPromoRect frame;
    float zoom = 0.5f;
    // The two statements the page is given to scale its content.
    std::string headZoom;
    std::string bodyZoom;
};
LikePlacement CalculateLikeLocation(int corner, float screenWidth, float screenHeight, bool tablet);

// The product list.
float ProductRowHeight(bool tablet);
struct ProductCellLayout
{
    CrossPromoRect image;
    CrossPromoRect title;
    CrossPromoRect subtitle;
    int titleLines = 1;
    int subtitleLines = 0; // 0: as many as needed
};
// titleHeight: the title label's height from the standard layout.
ProductCellLayout LayoutProductCell(float cellWidth, float cellHeight, float titleHeight, bool tablet);
