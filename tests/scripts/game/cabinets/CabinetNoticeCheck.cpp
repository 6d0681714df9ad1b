// cabinet_notice_check SHOT X0 Y0 X1 Y1 LINE...: reads the notice a cabinet
// whose board did not start shows on its screen, inside the screen's
// rectangle [X0, X1) x [Y0, Y1) of the screenshot SHOT (pixels from the top
// left, as the cabinet logs its screen), and compares it texel by texel with
// the notice the lines give: the cabinet draws them yellow on dark blue in a
// 5 x 7 pixel font, centred in a texture 168 texels wide of the screen's
// proportions laid upright over the screen. Prints the share of the inked
// texels (those the lines ink or the screenshot shows inked) that differ and
// the share of all texels hidden by something else; exit 0 when at most 1 %
// differ and at most 10 % are hidden, 1 otherwise, 2 for bad arguments or an
// unreadable file. A notice upside down, mirrored or of another word differs
// in far more.
#include "tests/support/gfx/PixelHelpers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
const char kUsage[] = "usage: cabinet_notice_check SHOT X0 Y0 X1 Y1 LINE...\n";
const int kWidth = 168;
const int kGlyphWidth = 5, kGlyphHeight = 7, kCellWidth = 6, kLineHeight = 10;
const char kGlyphChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .-_:/?()";
// Seven rows of five bits (bit 4 the leftmost pixel) for each character of
// kGlyphChars, as the cabinet's font has them.
const char* const kGlyphRows[] = {
    "0E11111F111111", "1E11111E11111E", "0E11101010110E", "1C12111111121C", "1F10101E10101F",
    "1F10101E101010", "0E11101711110F", "1111111F111111", "0E04040404040E", "0702020202120C",
    "11121418141211", "1010101010101F", "111B1515111111", "11111915131111", "0E11111111110E",
    "1E11111E101010", "0E11111115120D", "1E11111E141211", "0F10100E01011E", "1F040404040404",
    "1111111111110E", "11111111110A04", "1111111515150A", "11110A040A1111", "1111110A040404",
    "1F01020408101F", "0E11131519110E", "040C040404040E", "0E11010204081F", "1F02040201110E",
    "02060A121F0202", "1F101E0101110E", "0608101E11110E", "1F010204080808", "0E11110E11110E",
    "0E11110F01020C", "00000000000000", "00000000000C0C", "0000001F000000", "0000000000001F",
    "000C0C000C0C00", "00010204081000", "0E110102040004", "02040808080402", "08040202020408",
};

// The notice's ink, row 0 at the bottom, as the cabinet draws it.
std::vector<bool> DrawNotice(const std::vector<std::string>& lines, int width, int height)
{
    std::vector<bool> ink(static_cast<size_t>(width) * height, false);
    const int columns = width / kCellWidth;
    const int top = (height + static_cast<int>(lines.size()) * kLineHeight) / 2 - 1;
    for (size_t n = 0; n < lines.size(); ++n)
    {
        const std::string line = lines[n].substr(0, static_cast<size_t>(columns));
        const int left = (width - static_cast<int>(line.size()) * kCellWidth + 1) / 2;
        const int row0 = top - static_cast<int>(n) * kLineHeight;
        for (size_t c = 0; c < line.size(); ++c)
        {
            const char* at = std::strchr(kGlyphChars, line[c]);
            const char* rows = kGlyphRows[at != nullptr && *at != '\0' ? at - kGlyphChars : 42];
            for (int y = 0; y < kGlyphHeight; ++y)
            {
                const int bits = static_cast<int>(std::strtol(std::string(rows + 2 * y, 2).c_str(), nullptr, 16));
                const int ty = row0 - y;
                for (int x = 0; x < kGlyphWidth; ++x)
                {
                    const int tx = left + static_cast<int>(c) * kCellWidth + x;
                    if ((bits & (0x10 >> x)) != 0 && tx >= 0 && tx < width && ty >= 0 && ty < height)
                        ink[static_cast<size_t>(ty) * width + tx] = true;
                }
            }
        }
    }
    return ink;
}

struct Result
{
    double differing = 1.0;
    double hidden = 1.0;
};

Result Compare(const RGBAImage& shot, double x0, double y0, double x1, double y1,
               const std::vector<std::string>& lines, int height)
{
    const std::vector<bool> ink = DrawNotice(lines, kWidth, height);
    long differ = 0, hidden = 0, total = 0, inked = 0;
    for (int ty = 0; ty < height; ++ty)
        for (int tx = 0; tx < kWidth; ++tx)
        {
            const int px = static_cast<int>(x0 + (tx + 0.5) * (x1 - x0) / kWidth);
            const int py = static_cast<int>(y1 - (ty + 0.5) * (y1 - y0) / height);
            ++total;
            if (px < 0 || py < 0 || px >= shot.width || py >= shot.height)
            {
                ++hidden;
                continue;
            }
            const uint8_t* p = shot.At(px, shot.height - 1 - py);
            const bool yellow = p[0] > 200 && p[1] > 200 && p[2] < 60;
            const bool blue = p[0] < 60 && p[1] < 60 && p[2] > 80;
            const bool expected = ink[static_cast<size_t>(ty) * kWidth + tx];
            if (!yellow && !blue)
                ++hidden;
            else if (yellow != expected)
                ++differ;
            if (yellow || expected)
                ++inked;
        }
    Result r;
    r.differing = inked > 0 ? static_cast<double>(differ) / inked : 1.0;
    r.hidden = static_cast<double>(hidden) / total;
    return r;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc < 7)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    RGBAImage shot;
    if (!ReadPNG(argv[1], shot))
    {
        std::fprintf(stderr, "cabinet_notice_check: cannot read %s\n", argv[1]);
        return 2;
    }
    const double x0 = std::atof(argv[2]), y0 = std::atof(argv[3]), x1 = std::atof(argv[4]), y1 = std::atof(argv[5]);
    if (!(x1 > x0) || !(y1 > y0))
    {
        std::fprintf(stderr, "cabinet_notice_check: an empty rectangle\n");
        return 2;
    }
    std::vector<std::string> lines(argv + 6, argv + argc);
    // The cabinet rounds the texture's height from the screen's proportions;
    // the neighbouring heights are tried as well.
    const int height = static_cast<int>(std::lround(kWidth * (y1 - y0) / (x1 - x0)));
    Result best;
    for (int h = height - 1; h <= height + 1; ++h)
    {
        if (h < 4 * kLineHeight)
            continue;
        const Result r = Compare(shot, x0, y0, x1, y1, lines, h);
        if (r.differing < best.differing)
            best = r;
    }
    std::printf("%.4f of the notice's inked texels differ, %.4f of its texels are hidden\n", best.differing,
                best.hidden);
    return best.differing <= 0.01 && best.hidden <= 0.10 ? 0 : 1;
}
