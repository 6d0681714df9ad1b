// The cabinet screen check against screenshots drawn by hand: each texel of
// a small picture covers a 4 x 4 block of the screen rectangle, the bottom
// block row showing the picture's first row (the upload's row 0 sits at
// texture coordinate 0, the bottom of the screen mesh).
#include "tests/support/gfx/ScreenCompare.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int kW = 6, kH = 5, kBlock = 4;
constexpr int kX0 = 10, kY0 = 7; // the screen's top-left pixel
const int kBits888[3] = {8, 8, 8};

RGBAImage Picture(int seed)
{
    RGBAImage p(kW, kH);
    for (int row = 0; row < kH; ++row) // row counted from the picture's top
        for (int x = 0; x < kW; ++x)
        {
            uint8_t* c = p.At(x, kH - 1 - row);
            c[0] = uint8_t(40 * x + seed);
            c[1] = uint8_t(50 * row);
            c[2] = uint8_t(200 - 30 * x + seed);
            c[3] = 255;
        }
    return p;
}

// A 40 x 40 screenshot, grey outside the screen, with the picture's texels
// in blocks; mirror flips the columns.
RGBAImage Screenshot(const RGBAImage& picture, bool mirror = false)
{
    RGBAImage shot(40, 40);
    shot.Fill(90, 90, 90, 255);
    for (int py = 0; py < kH * kBlock; ++py)
        for (int px = 0; px < kW * kBlock; ++px)
        {
            const int tx = mirror ? kW - 1 - px / kBlock : px / kBlock;
            const int ty = kH - 1 - py / kBlock; // the top block row shows the picture's last row
            const uint8_t* t = picture.At(tx, kH - 1 - ty);
            uint8_t* s = shot.At(kX0 + px, 40 - 1 - (kY0 + py));
            s[0] = t[0];
            s[1] = t[1];
            s[2] = t[2];
        }
    return shot;
}

const ScreenRect kScreen{kX0, kY0, kX0 + kW * kBlock, kY0 + kH * kBlock};

ScreenRemap Remap()
{
    ScreenRemap r;
    r.textureWidth = 8;
    r.textureHeight = 8;
    r.scaleU = double(kW) / 8;
    r.scaleV = double(kH) / 8;
    return r;
}

// Sets one screenshot pixel (top-left origin).
void Poke(RGBAImage& shot, int x, int y, uint8_t r)
{
    shot.At(x, shot.height - 1 - y)[0] = r;
}
} // namespace

TEST(ScreenCompare, TheRemappedPictureMatchesAndAMirroredScreenFails)
{
    const RGBAImage picture = Picture(0);
    const ScreenCompareResult plain = CompareScreen(Screenshot(picture), kScreen, {picture}, Remap(), {}, kBits888);
    EXPECT_TRUE(plain.passed) << plain.message;
    // Every pixel centre of a 4 x 4 block lies at least 1/8 texel inside it.
    EXPECT_EQ(plain.compared, kW * kH * kBlock * kBlock);

    // A screen showing its picture left to right mirrored fails, and so does
    // one showing it upside down (the screen's rows counted from its top).
    const ScreenCompareResult mirrored =
        CompareScreen(Screenshot(picture, true), kScreen, {picture}, Remap(), {}, kBits888);
    EXPECT_FALSE(mirrored.passed);
    ScreenRemap fromTop = Remap();
    fromTop.mirrorV = true;
    EXPECT_FALSE(CompareScreen(Screenshot(picture), kScreen, {picture}, fromTop, {}, kBits888).passed);
    // The picture of another frame does not match.
    EXPECT_FALSE(CompareScreen(Screenshot(picture), kScreen, {Picture(3)}, Remap(), {}, kBits888).passed);
}

TEST(ScreenCompare, MasksLeaveDifferencesOutButMayNotCoverTooMuch)
{
    const RGBAImage picture = Picture(0);
    RGBAImage shot = Screenshot(picture);
    // A difference in the middle of block (1, 1): pixel (kX0 + 5, kY0 + 5).
    Poke(shot, kX0 + 5, kY0 + 5, 250);
    const ScreenCompareResult unmasked = CompareScreen(shot, kScreen, {picture}, Remap(), {}, kBits888);
    EXPECT_FALSE(unmasked.passed);
    EXPECT_NE(unmasked.message.find("first difference at (15, 12)"), std::string::npos) << unmasked.message;
    const ScreenRect small{kX0 + 4, kY0 + 4, kX0 + 8, kY0 + 8};
    EXPECT_TRUE(CompareScreen(shot, kScreen, {picture}, Remap(), {small}, kBits888).passed);

    // 24 x 20 screen pixels: a mask of 24 x 4 rows is exactly 20% and passes,
    // one more row fails even on an unchanged screenshot, and so do two
    // masks that together cover too much.
    const RGBAImage clean = Screenshot(picture);
    const ScreenRect fifth{kX0, kY0, kX0 + 24, kY0 + 4};
    const ScreenRect more{kX0, kY0, kX0 + 24, kY0 + 5};
    EXPECT_TRUE(CompareScreen(clean, kScreen, {picture}, Remap(), {fifth}, kBits888).passed);
    const ScreenCompareResult tooMuch = CompareScreen(clean, kScreen, {picture}, Remap(), {more}, kBits888);
    EXPECT_FALSE(tooMuch.passed);
    EXPECT_NE(tooMuch.message.find("the mask covers too much"), std::string::npos) << tooMuch.message;
    const ScreenRect left{kX0, kY0, kX0 + 12, kY0 + 9}, right{kX0 + 12, kY0 + 12, kX0 + 24, kY0 + 20};
    EXPECT_FALSE(CompareScreen(clean, kScreen, {picture}, Remap(), {left, right}, kBits888).passed);
}

TEST(ScreenCompare, LayersComposeByAlphaAndDepthQuantises)
{
    const RGBAImage base = Picture(0);
    RGBAImage top(kW, kH); // transparent but for a half-covering white texel at (2, 1)
    uint8_t* white = top.At(2, kH - 1 - 1);
    white[0] = white[1] = white[2] = 255;
    white[3] = 128;
    RGBAImage shot = Screenshot(base);
    const double a = 128.0 / 255.0;
    for (int y = 0; y < kBlock; ++y)
        for (int x = 0; x < kBlock; ++x)
        {
            // Texel row 1 shows in the second block row from the bottom.
            uint8_t* s = shot.At(kX0 + 2 * kBlock + x, 40 - 1 - (kY0 + (kH - 2) * kBlock + y));
            for (int c = 0; c < 3; ++c)
                s[c] = uint8_t(std::lround(s[c] * (1 - a) + 255 * a));
        }
    EXPECT_TRUE(CompareScreen(shot, kScreen, {base, top}, Remap(), {}, kBits888).passed);
    EXPECT_FALSE(CompareScreen(shot, kScreen, {base}, Remap(), {}, kBits888).passed);

    // A 5-6-5 screenshot holds the picture's colours at its depth.
    RGBAImage shallow = Screenshot(base);
    for (size_t i = 0; i < shallow.pixels.size(); i += 4)
    {
        const int levels[3] = {31, 63, 31};
        for (int c = 0; c < 3; ++c)
        {
            const int q = (shallow.pixels[i + c] * levels[c] + 127) / 255;
            shallow.pixels[i + c] = uint8_t((q * 255 + levels[c] / 2) / levels[c]);
        }
    }
    const int bits565[3] = {5, 6, 5};
    EXPECT_TRUE(CompareScreen(shallow, kScreen, {base}, Remap(), {}, bits565).passed);
    EXPECT_FALSE(CompareScreen(shallow, kScreen, {base}, Remap(), {}, kBits888).passed);

    // A dithered 5-6-5 screenshot holds, pixel by pixel, the level below or
    // the level above each colour; a pixel two levels off is a difference.
    RGBAImage dithered = Screenshot(base);
    for (size_t i = 0; i < dithered.pixels.size(); i += 4)
    {
        const int levels[3] = {31, 63, 31};
        const bool up = (i / 4) % 2 == 1;
        for (int c = 0; c < 3; ++c)
        {
            const int v = dithered.pixels[i + c];
            const int q = up ? (v * levels[c] + 254) / 255 : v * levels[c] / 255;
            dithered.pixels[i + c] = uint8_t((q * 255 + levels[c] / 2) / levels[c]);
        }
    }
    EXPECT_TRUE(CompareScreen(dithered, kScreen, {base}, Remap(), {}, bits565, true).passed);
    uint8_t* off = dithered.At(kX0 + kBlock / 2, 40 - 1 - (kY0 + kBlock / 2));
    off[0] = uint8_t(off[0] >= 128 ? off[0] - 17 : off[0] + 17);
    EXPECT_FALSE(CompareScreen(dithered, kScreen, {base}, Remap(), {}, bits565, true).passed);
}

TEST(ScreenCompare, ADitheringDisplayMayShowTheLevelOnTheOtherSide)
{
    // Red 100 lies between the 5-bit levels 12 (99) and 13 (107); it rounds
    // to 12. A dithering display shows some pixels at 13, none at 14 (115).
    RGBAImage picture(kW, kH);
    for (size_t i = 0; i < picture.pixels.size(); i += 4)
    {
        picture.pixels[i] = 100;
        picture.pixels[i + 3] = 255;
    }
    const int bits565[3] = {5, 6, 5};
    struct Case
    {
        uint8_t shown;
        bool plain, dithered;
    };
    const Case cases[] = {{99, true, true}, {107, false, true}, {115, false, false}, {90, false, false}};
    for (const Case& row : cases)
    {
        RGBAImage shot = Screenshot(picture);
        uint8_t* p = shot.At(kX0 + kBlock / 2, 40 - 1 - (kY0 + kBlock / 2));
        p[0] = row.shown;
        EXPECT_EQ(CompareScreen(shot, kScreen, {picture}, Remap(), {}, bits565).passed, row.plain) << int(row.shown);
        EXPECT_EQ(CompareScreen(shot, kScreen, {picture}, Remap(), {}, bits565, true).passed, row.dithered)
            << int(row.shown);
    }
}
