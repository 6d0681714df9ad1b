// The program tests' reading of screenshots: a PNG decoded by the engine's
// texture loader into its luminance, and a search for a line of text in it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A screenshot's luminance (0-255), rows from the top; empty when the file
// is no picture.
struct ScreenshotPicture
{
    int width = 0, height = 0;
    std::vector<float> luminance;
    float At(int x, int y) const { return luminance[size_t(y) * size_t(width) + size_t(x)]; }
};
ScreenshotPicture LoadScreenshot(const std::filesystem::path& png);

// How well a line of text, rendered by the built-in font alone at its pixel
// size, matches dark text in the picture: the best correlation of the
// glyphs' coverage with the picture's darkness over the offsets in the
// window (left, top, right, bottom: where the line's top-left corner may
// lie); -1 when none fits.
float MatchScreenshotText(const ScreenshotPicture& picture, const std::string& text, bool bold, int pixelSize,
                          int left, int top, int right, int bottom);

// Registers the classes pictures are decoded into (once per process).
void RegisterScreenshotClasses();
