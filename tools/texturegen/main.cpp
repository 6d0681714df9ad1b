// texturegen: draws the demo's home-made textures into a folder as PNG.
//
//   texturegen <folder>
//   texturegen --feed <folder>     the demo news feed's pictures only
//   texturegen --crosspromo <folder>
//                                  the cross-promotion module's pictures only
//
// checker.png   64 x 64 RGB, 8-pixel squares of two blues (a floor tile)
// stripes.png   128 x 32 RGB, diagonal marquee stripes in red and yellow
// glow.png      64 x 64 RGBA, a white glow fading to transparent at the rim
// panel.png     32 x 32 RGBA, a dark blue panel in an 8-pixel orange frame
//               with white 4-pixel corner marks (a bordered GUI texture)
// badge-bronze.png, badge-silver.png, badge-gold.png
//               64 x 64 RGBA, a round medal in its metal with a darker rim
//               and a five-pointed star, transparent outside (the rank
//               badges: ranks 1-6 bronze, 7-12 silver, 13-17 gold)
// stick-thumb.png  32 x 32 RGBA, a light grey disc with a darker rim (an
//               on-screen joystick's thumb)
// stick-ring.png   64 x 64 RGBA, a white ring 4 pixels wide, clear inside
//               and out (the ring drawn around the thumb)
// sign-font.png  64 x 8 RGBA, the letters A C D E N O P R as 5 x 7 white
//               blocks on clear, one 8-pixel cell each from the left, top
//               row first (the hall signs' font; data/hall/walker-glyphs.txt
//               maps them)
// news-placeholder.png  64 x 32 RGB, a grey panel with a darker centre line
//               (what news panels and displays show until the feed's come)
// With --feed, the demo feed's pictures (data/feed/):
// panel-left.png, panel-right.png   128 x 64 RGB, a news panel's picture: a
//               wide band of its colour (teal, violet) over a dark ground,
//               with four bright bars standing for a headline
// frame-1.png, frame-2.png          64 x 64 RGB, two frames of an image
//               display: a yellow disc on blue, left and right of centre
// news-portrait.png   160 x 240 RGB, news-landscape.png   240 x 160 RGB:
//               the news popup's picture, an orange frame around a dark
//               field with a white band across
// With --crosspromo, the cross-promotion module's pictures
// (data/crosspromo/QH_ASSETS.bundle/Resources/, which the module reads from
// the Data folder's "QH_ASSETS.bundle/Resources/"):
// Tesk_Shield.png          82 x 164 RGBA, the promotion button: a gold shield
//               on a blue ribbon, a white star in the shield (happy)
// Tesk_Shield_GetMore.png  82 x 164 RGBA, the same shield in grey with a red
//               "+" badge (sad: not tapped for a day)
// bg_repeat.png            32 x 32 RGB, the product list's background tile,
//               dark blue with a lighter diagonal weave
// row_bg-ipad.png          256 x 64 RGB, a product row: light grey fading
//               down to a darker rule at its foot
// list_bar.png             256 x 44 RGB, the product list's top bar: dark
//               blue with the done button, a green rounded box with a white
//               tick, at its right end (the last 70 of 480 columns' share)
// like_box.png             68 x 120 RGBA, the like overlay's still image: a
//               white box with a blue frame, a blue "thumb" block and a grey
//               count bubble above it
// The pictures are fixed: running it again writes the same files.
#include "Runtime/Graphics/Image/ImageBuffer.h"
#include "Runtime/Graphics/Image/PNGWriter.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace
{
// fill(x, y, pixel) with y from the top row; the image is stored bottom-up
// like a texture, so the PNG comes out as drawn.
bool Draw(const std::string& path, int width, int height, int format,
          const std::function<void(int, int, uint8_t*)>& fill)
{
    ImageBuffer image;
    if (!image.Allocate(width, height, format))
        return false;
    const int bpp = GetBytesFromTextureFormat(format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            fill(x, y, image.GetRowPtr(height - 1 - y) + size_t(x) * size_t(bpp));
    return WritePNGToFile(image, path);
}
} // namespace

// A news panel's picture in its colour.
bool DrawPanel(const std::string& path, uint8_t r, uint8_t g, uint8_t b)
{
    return Draw(path, 128, 64, kTexFormatRGB24, [=](int x, int y, uint8_t* p) {
        const bool band = y >= 8 && y < 40;
        const bool bar = y >= 46 && y < 54 && x >= 8 && x < 120 && (x / 28) % 2 == 0;
        p[0] = band ? r : bar ? 240 : 20;
        p[1] = band ? g : bar ? 240 : 22;
        p[2] = band ? b : bar ? 240 : 30;
    });
}

bool DrawPopup(const std::string& path, int width, int height)
{
    return Draw(path, width, height, kTexFormatRGB24, [=](int x, int y, uint8_t* p) {
        const bool frame = x < 8 || y < 8 || x >= width - 8 || y >= height - 8;
        const bool band = y >= height / 2 - 10 && y < height / 2 + 10;
        p[0] = frame ? 240 : band ? 250 : 30;
        p[1] = frame ? 140 : band ? 250 : 30;
        p[2] = frame ? 20 : band ? 250 : 50;
    });
}

bool DrawFeed(const std::string& folder)
{
    bool ok = DrawPanel(JoinPath(folder, "panel-left.png"), 20, 170, 160);
    ok = ok && DrawPanel(JoinPath(folder, "panel-right.png"), 150, 60, 200);
    for (int i = 0; i < 2 && ok; ++i)
        ok = Draw(JoinPath(folder, i == 0 ? "frame-1.png" : "frame-2.png"), 64, 64, kTexFormatRGB24,
                  [i](int x, int y, uint8_t* p) {
                      const float dx = float(x) + 0.5f - (i == 0 ? 20.0f : 44.0f), dy = float(y) + 0.5f - 32.0f;
                      const bool disc = dx * dx + dy * dy < 144.0f;
                      p[0] = disc ? 250 : 20;
                      p[1] = disc ? 220 : 40;
                      p[2] = disc ? 30 : 140;
                  });
    ok = ok && DrawPopup(JoinPath(folder, "news-portrait.png"), 160, 240);
    return ok && DrawPopup(JoinPath(folder, "news-landscape.png"), 240, 160);
}

// The promotion button's shield; sad draws it grey with the "+" badge.
bool DrawShield(const std::string& path, bool sad)
{
    return Draw(path, 82, 164, kTexFormatRGBA32, [sad](int x, int y, uint8_t* p) {
        // The shield fills the top square (the touchable part); the ribbon
        // hangs below it.
        const float cx = float(x) + 0.5f - 41.0f;
        const float fy = float(y) + 0.5f;
        const float halfWidth = fy < 48.0f ? 36.0f : 36.0f * (1.0f - (fy - 48.0f) / 32.0f);
        const bool shield = fy >= 4.0f && fy < 80.0f && std::fabs(cx) < halfWidth;
        const bool rim = shield && (std::fabs(cx) > halfWidth - 4.0f || fy < 8.0f);
        const bool ribbon = !shield && fy >= 70.0f && fy < 160.0f && std::fabs(cx) < 14.0f - (fy > 140.0f ? (fy - 140.0f) * 0.5f : 0.0f);
        // A five-pointed star, by the angle round the shield's centre.
        const float sy = fy - 36.0f;
        const float angle = std::atan2(sy, cx), radius = std::sqrt(cx * cx + sy * sy);
        const float spike = 0.5f + 0.5f * std::cos(5.0f * (angle + 1.5707964f));
        const bool star = shield && !rim && radius < 8.0f + 12.0f * spike;
        const bool badge = sad && (float(x) - 66.0f) * (float(x) - 66.0f) + (fy - 16.0f) * (fy - 16.0f) < 196.0f;
        const bool plus = badge && ((std::fabs(float(x) + 0.5f - 66.0f) < 2.0f && std::fabs(fy - 16.0f) < 9.0f) ||
                                    (std::fabs(fy - 16.0f) < 2.0f && std::fabs(float(x) + 0.5f - 66.0f) < 9.0f));
        uint8_t r = 0, g = 0, b = 0, a = 0;
        if (plus)
            r = g = b = 255, a = 255;
        else if (badge)
            r = 220, g = 30, b = 40, a = 255;
        else if (star)
            r = g = b = 255, a = 255;
        else if (rim)
            r = sad ? 90 : 150, g = sad ? 90 : 100, b = sad ? 90 : 20, a = 255;
        else if (shield)
            r = sad ? 150 : 240, g = sad ? 150 : 190, b = sad ? 150 : 40, a = 255;
        else if (ribbon)
            r = sad ? 110 : 30, g = sad ? 110 : 70, b = sad ? 120 : 190, a = 255;
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = a;
    });
}

bool DrawCrossPromotion(const std::string& folder)
{
    bool ok = DrawShield(JoinPath(folder, "Tesk_Shield.png"), false);
    ok = ok && DrawShield(JoinPath(folder, "Tesk_Shield_GetMore.png"), true);
    ok = ok && Draw(JoinPath(folder, "bg_repeat.png"), 32, 32, kTexFormatRGB24, [](int x, int y, uint8_t* p) {
        const bool weave = (x + y) % 16 < 2 || (x - y + 32) % 16 < 2;
        p[0] = weave ? 40 : 16;
        p[1] = weave ? 60 : 28;
        p[2] = weave ? 110 : 70;
    });
    ok = ok && Draw(JoinPath(folder, "row_bg-ipad.png"), 256, 64, kTexFormatRGB24, [](int x, int y, uint8_t* p) {
        (void)x;
        const uint8_t shade = y >= 62 ? 90 : uint8_t(235 - y);
        p[0] = p[1] = shade;
        p[2] = uint8_t(shade + (y >= 62 ? 10 : 5));
    });
    ok = ok && Draw(JoinPath(folder, "list_bar.png"), 256, 44, kTexFormatRGB24, [](int x, int y, uint8_t* p) {
        // The done button: the last 70 / 480 of the width, inset by 6.
        const int left = 256 - 37;
        const bool button = x >= left + 3 && x < 253 && y >= 7 && y < 37;
        const float tx = float(x - left) - 16.0f, ty = float(y) - 22.0f;
        const bool tick = button && ((tx > -8.0f && tx < -1.0f && std::fabs(ty - (tx + 8.0f) * 0.8f) < 2.0f) ||
                                     (tx >= -1.0f && tx < 9.0f && std::fabs(ty - (5.6f - (tx + 1.0f) * 1.2f)) < 2.0f));
        const bool rule = y >= 42;
        p[0] = tick ? 255 : button ? 40 : rule ? 10 : 30;
        p[1] = tick ? 255 : button ? 160 : rule ? 20 : 50;
        p[2] = tick ? 255 : button ? 60 : rule ? 40 : 120;
    });
    return ok && Draw(JoinPath(folder, "like_box.png"), 68, 120, kTexFormatRGBA32, [](int x, int y, uint8_t* p) {
        const bool frame = x < 3 || y < 3 || x >= 65 || y >= 117;
        const bool bubble = x >= 10 && x < 58 && y >= 12 && y < 52;
        const bool thumb = x >= 14 && x < 54 && y >= 64 && y < 104;
        const bool mark = thumb && ((x >= 22 && x < 28 && y >= 80) || (x >= 28 && x < 46 && y >= 74 && y < 98 && (y - 74) % 6 < 4));
        p[0] = mark ? 255 : thumb ? 60 : bubble ? 210 : frame ? 60 : 255;
        p[1] = mark ? 255 : thumb ? 90 : bubble ? 210 : frame ? 90 : 255;
        p[2] = mark ? 255 : thumb ? 160 : bubble ? 215 : frame ? 160 : 255;
        p[3] = 255;
    });
}

const char kUsage[] = "usage: texturegen [--feed | --crosspromo] <folder>\n";

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const bool feed = argc == 3 && std::string(argv[1]) == "--feed";
    const bool crossPromotion = argc == 3 && std::string(argv[1]) == "--crosspromo";
    if (argc != 2 && !feed && !crossPromotion)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string folder = argv[argc - 1];
    if (!CreateDirectoryRecursive(folder))
    {
        std::fprintf(stderr, "texturegen: cannot make %s\n", folder.c_str());
        return 1;
    }
    if (crossPromotion)
    {
        if (DrawCrossPromotion(folder))
            return 0;
        std::fprintf(stderr, "texturegen: cannot write the cross-promotion pictures into %s\n", folder.c_str());
        return 1;
    }
    if (feed)
    {
        if (DrawFeed(folder))
            return 0;
        std::fprintf(stderr, "texturegen: cannot write the feed pictures into %s\n", folder.c_str());
        return 1;
    }
    bool ok = Draw(JoinPath(folder, "checker.png"), 64, 64, kTexFormatRGB24, [](int x, int y, uint8_t* p) {
        const bool dark = ((x / 8) + (y / 8)) % 2 != 0;
        p[0] = dark ? 20 : 40;
        p[1] = dark ? 40 : 90;
        p[2] = dark ? 110 : 190;
    });
    ok = ok && Draw(JoinPath(folder, "stripes.png"), 128, 32, kTexFormatRGB24, [](int x, int y, uint8_t* p) {
        const bool red = ((x + y) / 8) % 2 == 0;
        p[0] = red ? 220 : 250;
        p[1] = red ? 30 : 210;
        p[2] = red ? 40 : 40;
    });
    ok = ok && Draw(JoinPath(folder, "glow.png"), 64, 64, kTexFormatRGBA32, [](int x, int y, uint8_t* p) {
        const float dx = (float(x) + 0.5f - 32.0f) / 32.0f;
        const float dy = (float(y) + 0.5f - 32.0f) / 32.0f;
        const float r = std::sqrt(dx * dx + dy * dy);
        const float a = r >= 1.0f ? 0.0f : (1.0f - r) * (1.0f - r);
        p[0] = p[1] = p[2] = 255;
        p[3] = uint8_t(a * 255.0f + 0.5f);
    });
    ok = ok && Draw(JoinPath(folder, "panel.png"), 32, 32, kTexFormatRGBA32, [](int x, int y, uint8_t* p) {
        const bool corner = (x < 4 || x >= 28) && (y < 4 || y >= 28);
        const bool frame = x < 8 || x >= 24 || y < 8 || y >= 24;
        p[0] = corner ? 255 : frame ? 230 : 30;
        p[1] = corner ? 255 : frame ? 140 : 40;
        p[2] = corner ? 255 : frame ? 30 : 80;
        p[3] = 255;
    });
    struct Metal
    {
        const char* name;
        uint8_t r, g, b;
    };
    for (const Metal& metal : {Metal{"badge-bronze.png", 205, 127, 50}, Metal{"badge-silver.png", 200, 204, 214},
                               Metal{"badge-gold.png", 240, 196, 40}})
    {
        ok = ok && Draw(JoinPath(folder, metal.name), 64, 64, kTexFormatRGBA32, [&metal](int x, int y, uint8_t* p) {
            const float dx = float(x) + 0.5f - 32.0f;
            const float dy = 32.0f - (float(y) + 0.5f);
            const float r = std::sqrt(dx * dx + dy * dy);
            // The star: inside when the radius is below the star's outline
            // at this angle (five points, inner radius 40 % of the outer).
            const float pi = 3.14159265f;
            float a = std::atan2(dx, dy);
            if (a < 0.0f)
                a += 2.0f * pi;
            const float sector = 2.0f * pi / 5.0f;
            const float t = std::fabs(std::fmod(a, sector) / sector - 0.5f) * 2.0f;
            const bool star = r < 8.0f + 12.0f * t;
            const bool rim = r >= 26.0f;
            float shade = rim ? 0.6f : star ? 1.15f : 0.9f;
            p[0] = uint8_t(std::fmin(255.0f, metal.r * shade));
            p[1] = uint8_t(std::fmin(255.0f, metal.g * shade));
            p[2] = uint8_t(std::fmin(255.0f, metal.b * shade));
            p[3] = r < 31.0f ? 255 : 0;
        });
    }
    ok = ok && Draw(JoinPath(folder, "stick-thumb.png"), 32, 32, kTexFormatRGBA32, [](int x, int y, uint8_t* p) {
        const float dx = float(x) + 0.5f - 16.0f, dy = float(y) + 0.5f - 16.0f;
        const float r = std::sqrt(dx * dx + dy * dy);
        const bool inside = r < 15.0f, rim = r >= 12.0f;
        p[0] = p[1] = p[2] = uint8_t(rim ? 150 : 220);
        p[3] = uint8_t(inside ? 255 : 0);
    });
    ok = ok && Draw(JoinPath(folder, "stick-ring.png"), 64, 64, kTexFormatRGBA32, [](int x, int y, uint8_t* p) {
        const float dx = float(x) + 0.5f - 32.0f, dy = float(y) + 0.5f - 32.0f;
        const float r = std::sqrt(dx * dx + dy * dy);
        p[0] = p[1] = p[2] = 255;
        p[3] = uint8_t(r >= 27.0f && r < 31.0f ? 255 : 0);
    });
    ok = ok && Draw(JoinPath(folder, "sign-font.png"), 64, 8, kTexFormatRGBA32, [](int x, int y, uint8_t* p) {
        // Five bits a row, the leftmost the highest, seven rows a letter.
        static const uint8_t kLetters[8][7] = {
            {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}, // A
            {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}, // C
            {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}, // D
            {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}, // E
            {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}, // N
            {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}, // O
            {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}, // P
            {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}, // R
        };
        const int cell = x / 8, column = x % 8 - 1;
        const bool on = y < 7 && column >= 0 && column < 5 && (kLetters[cell][y] >> (4 - column)) & 1;
        p[0] = p[1] = p[2] = 255;
        p[3] = on ? 255 : 0;
    });
    ok = ok && Draw(JoinPath(folder, "news-placeholder.png"), 64, 32, kTexFormatRGB24, [](int x, int y, uint8_t* p) {
        (void)x;
        const bool line = y >= 14 && y < 18;
        p[0] = p[1] = p[2] = line ? 70 : 120;
    });
    if (!ok)
    {
        std::fprintf(stderr, "texturegen: cannot write the pictures into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
