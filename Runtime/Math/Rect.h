// Axis-aligned rectangle (x, y, width, height) with y growing upwards.
#pragma once

struct Rectf
{
    float x, y, width, height;

    constexpr Rectf() : x(0.0f), y(0.0f), width(0.0f), height(0.0f) {}
    constexpr Rectf(float inX, float inY, float inWidth, float inHeight) : x(inX), y(inY), width(inWidth), height(inHeight) {}

    float GetXMax() const { return x + width; }
    float GetYMax() const { return y + height; }

    bool operator==(const Rectf& r) const { return x == r.x && y == r.y && width == r.width && height == r.height; }
    bool operator!=(const Rectf& r) const { return !(*this == r); }

    // In place: the overlap of this and other; width and height clamp to 0 when
    // the rectangles do not overlap.
    void Intersect(const Rectf& other)
    {
        const float xMax = GetXMax() < other.GetXMax() ? GetXMax() : other.GetXMax();
        const float yMax = GetYMax() < other.GetYMax() ? GetYMax() : other.GetYMax();
        x = x > other.x ? x : other.x;
        y = y > other.y ? y : other.y;
        width = xMax - x > 0.0f ? xMax - x : 0.0f;
        height = yMax - y > 0.0f ? yMax - y : 0.0f;
    }
};
