/*
 * Converts colors between float channels and bytes, with 255 standing for 1.0, and keeps the
 * active color space in one global that starts uninitialized.
 */
#include "Runtime/Math/Color.h"

#include "Runtime/Math/MathUtility.h"

namespace
{
int32_t gActiveColorSpace = kUninitializedColorSpace;

uint8_t ToByte(float value)
{
    // NaN counts as 0, so the conversion below always sees 0.5..255.5.
    if (!(value > 0.0f))
        return 0;
    // Adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
    return static_cast<uint8_t>(static_cast<unsigned>(Clamp01(value) * 255.0f + 0.5f));
}
} // namespace

ColorRGBAf ColorRGBAf::FromColorRGBA(const ColorRGBA& c)
{
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

ColorRGBA ColorRGBA::FromColorRGBAf(const ColorRGBAf& c)
{
    return ColorRGBA(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
}

int32_t GetActiveColorSpace()
{
    return gActiveColorSpace;
}

void SetActiveColorSpace(int32_t colorSpace)
{
    gActiveColorSpace = colorSpace;
}
