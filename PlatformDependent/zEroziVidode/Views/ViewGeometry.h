// Rectangles of the platform views, in view points with the origin at the
// top left, and the view's size for an interface orientation. Pure.
#pragma once

struct ViewRect
{
    float x = 0, y = 0, width = 0, height = 0;
    // Edges included: a touch on the border line still counts.
    bool Contains(float px, float py) const { return px >= x && py >= y && px <= x + width && py <= y + height; }
    bool operator==(const ViewRect& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};

// Interface orientations: 1 portrait, 2 upside down, 3 and 4 landscape.
// Landscape gives (longer, shorter), portrait (shorter, longer), any other
// value the bounds as they are.
void ViewSizeInOrientation(int orientation, float boundsWidth, float boundsHeight, float& r_width, float& r_height);
