// The cabinet screen check: a program's screenshot against the pictures a
// title uploaded into its screen texture, through the screen mesh's
// texture-coordinate remap and point sampling.
//
// A screenshot pixel (px, py), counted from the top left, whose centre lies
// inside the screen rectangle [x0, x1) x [y0, y1) (screenshot pixels, origin
// top left) has the screen coordinates u = (px + 0.5 - x0) / (x1 - x0) from
// the left and v = (y1 - py - 0.5) / (y1 - y0) from the bottom. The remap
// gives the texture coordinates s = u x scaleU and t = g(v) x scaleV (g
// mirrors the axis, 1 - v, when asked: the screen's rows counted from its
// top), and the point-filtered
// sample is texel (floor(s x S), floor(t x T)) of the S x T texture. The
// texture holds each picture in its top-left corner: texel row k is the
// picture's row k counted from its top, as the upload writes it. Pictures
// are composed in order, each over the ones before by its alpha (the first
// is the opaque base). A texel outside a picture is black and transparent.
// The picture's first column is always the screen's left one: a screen that
// shows its picture mirrored left to right does not match.
//
// Pixels whose sample lies within 0.1 texel of a texel edge are left out, and
// so are the pixels inside any mask rectangle (screenshot pixels, origin top
// left, the same half-open rule). The pixels outside every mask must be at
// least 80% of the screen rectangle's pixels. A channel matches within 2 of
// the expected colour; at a depth below 8 bits, within 2 of either level of
// that depth bracketing it (a 16-bit display buffer dithers, writing the
// level below or above).
#pragma once

#include "tests/support/gfx/PixelHelpers.h"

#include <string>
#include <vector>

struct ScreenRect
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct ScreenRemap
{
    int textureWidth = 0, textureHeight = 0;
    double scaleU = 1, scaleV = 1;
    bool mirrorV = false;
};

struct ScreenCompareResult
{
    bool passed = false;
    std::string message;  // the reason of a failure, or the counts of a pass
    int compared = 0;     // pixels compared
    RGBAImage expected;   // the screenshot with the screen's pixels replaced
    RGBAImage difference; // red where a compared pixel differs
};

// screenshot and pictures as ReadPNG gives them (rows bottom-up). bits: the
// screenshot's red, green and blue depths (8 8 8, or 5 6 5). dithered: the
// display dithers, so a channel shallower than 8 bits may show either of the
// two levels around the picture's value.
ScreenCompareResult CompareScreen(const RGBAImage& screenshot, const ScreenRect& screen,
                                  const std::vector<RGBAImage>& pictures, const ScreenRemap& remap,
                                  const std::vector<ScreenRect>& masks, const int bits[3], bool dithered = false);
