// Texts of the platform views in the built-in font: DejaVu Sans (and its
// bold face for bold texts), read by FreeType from the system's font files.
//
// Sizes are in points of the view; measuring and wrapping work at any size,
// rendering at a pixel size (points times the frame's pixels per point), so
// a text is sharp at every window size. Lines break at blanks, a word longer
// than the line breaks between characters, and a text that needs more lines
// than allowed ends its last line with "..." (the tail truncated). Without
// the font files every text measures nothing and draws nothing; that is
// logged once. Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ViewFont
{
    float size = 17.0f; // points
    bool bold = false;
};

// True when the face of the font could be read.
bool ViewTextAvailable(bool bold = false);

// The advance width of the text on one line, in points.
float MeasureViewText(const std::string& text, const ViewFont& font);
// The distance from one line's top to the next one's, in points.
float ViewLineHeight(const ViewFont& font);

// The text broken into lines no wider than width points; maxLines 0 allows
// any number.
std::vector<std::string> WrapViewText(const std::string& text, const ViewFont& font, float width, int maxLines);

// One line rendered at a pixel size: coverage (0-255) per pixel, rows from
// the top, as wide as the line's advances and one line height tall; the
// baseline lies `ascent` pixels below the top.
struct ViewTextBitmap
{
    int width = 0, height = 0, ascent = 0;
    std::vector<uint8_t> coverage;
};
ViewTextBitmap RenderViewTextLine(const std::string& line, bool bold, int pixelSize);

// Lets the faces go (the next use reads them again).
void ReleaseViewText();
