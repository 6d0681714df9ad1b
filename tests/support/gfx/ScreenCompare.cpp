/*
 * Walks the screenshot pixel by pixel, maps each centre inside the screen rectangle back to a
 * texel, composes the pictures there and checks the three colour channels against the result.
 * Inside and Texel handle geometry and lookup, while Quantise and ChannelShows allow for shallow
 * display channels. The verdict comes after the loop, and passed is set only at the very end, so
 * every early return is a failure with its own message.
 */
#include "tests/support/gfx/ScreenCompare.h"

#include <cmath>
#include <cstdlib>

namespace
{
// The value a channel of the given depth holds for an 8-bit colour, read
// back at 8 bits.
int Quantise(int value, int bits)
{
    if (bits >= 8)
        return value;
    // At 5 bits, 100 becomes level (100 * 31 + 127) / 255 = 12, which reads back as (12 * 255 +
    // 15) / 31 = 99.
    const int levels = (1 << bits) - 1;
    const int q = (value * levels + 127) / 255;
    return (q * 255 + levels / 2) / levels;
}

// Whether a channel of the given depth shows value: its level, or with
// dithering also the level on the value's other side.
bool ChannelShows(int actual, int value, int bits, bool dithered)
{
    if (std::abs(actual - Quantise(value, bits)) <= 2)
        return true;
    if (!dithered || bits >= 8)
        return false;
    const int levels = (1 << bits) - 1;
    // Rounds down and up: at 5 bits, 100 lies between levels 12 and 13, read back as 99 and 107,
    // so 97 to 101 and 105 to 109 are accepted. An exact level gives the same number twice.
    const int below = value * levels / 255;
    const int above = (value * levels + 254) / 255;
    for (int level : {below, above})
        if (std::abs(actual - (level * 255 + levels / 2) / levels) <= 2)
            return true;
    return false;
}

bool Inside(const ScreenRect& r, double x, double y)
{
    return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
}

// Texel (tx, ty) of a picture, ty counted from its top; transparent black
// outside it.
void Texel(const RGBAImage& picture, int tx, int ty, double out[4])
{
    if (tx < 0 || ty < 0 || tx >= picture.width || ty >= picture.height)
    {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    // Rows are stored bottom-up, so ty 0, the picture's top, is the last stored row.
    const uint8_t* p = picture.At(tx, picture.height - 1 - ty);
    for (int c = 0; c < 4; ++c)
        out[c] = p[c];
}
} // namespace

ScreenCompareResult CompareScreen(const RGBAImage& screenshot, const ScreenRect& screen,
                                  const std::vector<RGBAImage>& pictures, const ScreenRemap& remap,
                                  const std::vector<ScreenRect>& masks, const int bits[3], bool dithered)
{
    ScreenCompareResult result;
    // Starting from a copy means that pixels skipped below look the same in the actual and
    // expected images.
    result.expected = screenshot;
    result.difference = RGBAImage(screenshot.width, screenshot.height);
    if (pictures.empty() || remap.textureWidth <= 0 || remap.textureHeight <= 0 || screen.x1 <= screen.x0 ||
        screen.y1 <= screen.y0)
    {
        result.message = "no pictures, no texture size or an empty screen rectangle";
        return result;
    }
    int inScreen = 0, unmasked = 0, differing = 0;
    for (int py = 0; py < screenshot.height; ++py)
        for (int px = 0; px < screenshot.width; ++px)
        {
            const double cx = px + 0.5, cy = py + 0.5;
            const int row = screenshot.height - 1 - py; // the image's rows are bottom-up
            uint8_t* d = result.difference.At(px, row);
            d[3] = 255;
            if (!Inside(screen, cx, cy))
                continue;
            ++inScreen;
            bool masked = false;
            for (const ScreenRect& mask : masks)
                masked |= Inside(mask, cx, cy);
            if (masked)
            {
                // Half blue marks masked pixels in the difference image.
                d[2] = 128;
                continue;
            }
            ++unmasked;
            const double u = (cx - screen.x0) / (screen.x1 - screen.x0);
            double v = (screen.y1 - cy) / (screen.y1 - screen.y0);
            if (remap.mirrorV)
                v = 1 - v;
            const double s = u * remap.scaleU * remap.textureWidth;
            const double t = v * remap.scaleV * remap.textureHeight;
            // Near a texel edge a tiny rounding difference would select the neighbouring texel. s
            // = 12.95 is skipped, s = 12.5 is compared. Skipped pixels still count as unmasked.
            const double fs = s - std::floor(s), ft = t - std::floor(t);
            if (fs < 0.1 || fs > 0.9 || ft < 0.1 || ft > 0.9)
                continue;
            // floor before the cast matters for negative coordinates: -0.5 must give texel -1,
            // outside the picture, where a plain cast gives 0.
            const int tx = int(std::floor(s)), ty = int(std::floor(t));
            double colour[4];
            // The first picture's alpha is ignored.
            Texel(pictures[0], tx, ty, colour);
            for (size_t layer = 1; layer < pictures.size(); ++layer)
            {
                double over[4];
                Texel(pictures[layer], tx, ty, over);
                const double a = over[3] / 255.0;
                for (int c = 0; c < 3; ++c)
                    colour[c] = colour[c] * (1 - a) + over[c] * a;
            }
            const uint8_t* actual = screenshot.At(px, row);
            uint8_t* expected = result.expected.At(px, row);
            bool same = true;
            for (int c = 0; c < 3; ++c)
            {
                const int value = int(std::lround(colour[c]));
                // Holds the nearest level even when dithering would also accept the other one.
                expected[c] = uint8_t(Quantise(value, bits[c]));
                same &= ChannelShows(actual[c], value, bits[c], dithered);
            }
            expected[3] = 255;
            ++result.compared;
            if (same)
                continue;
            d[0] = 255;
            // The post-increment lets only the first difference write the message; the total is
            // appended after the loop.
            if (differing++ == 0)
                result.message = "first difference at (" + std::to_string(px) + ", " + std::to_string(py) +
                                 ") (texel " + std::to_string(tx) + ", " + std::to_string(ty) + "): (" +
                                 std::to_string(actual[0]) + ", " + std::to_string(actual[1]) + ", " +
                                 std::to_string(actual[2]) + ") against (" + std::to_string(expected[0]) + ", " +
                                 std::to_string(expected[1]) + ", " + std::to_string(expected[2]) + ")";
        }
    if (inScreen == 0)
    {
        result.message = "the screen rectangle holds no pixel of the screenshot";
        return result;
    }
    // The 80% rule in integers: of 100 screen pixels, 80 unmasked pass (400 < 400 is false) and 79
    // fail. Tested before the differences, so this message replaces theirs.
    if (unmasked * 5 < inScreen * 4)
    {
        result.message = "the mask covers too much: " + std::to_string(inScreen - unmasked) + " of the screen's " +
                         std::to_string(inScreen) + " pixels";
        return result;
    }
    if (differing > 0)
    {
        result.message += " (" + std::to_string(differing) + " of " + std::to_string(result.compared) +
                          " compared pixels differ)";
        return result;
    }
    // Reached when every unmasked pixel fell near a texel edge; without this check, comparing
    // nothing would pass.
    if (result.compared == 0)
    {
        result.message = "no pixel was compared";
        return result;
    }
    result.passed = true;
    result.message = std::to_string(result.compared) + " pixels compared";
    return result;
}
