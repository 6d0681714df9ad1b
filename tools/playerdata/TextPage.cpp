/*
 * Turns page text into PNG bytes in stages: the source is split into a heading and blocks, typeset
 * onto an RGB canvas with a FreeType face, copied into flipped RGBA rows and encoded. The face
 * carries the current pixel size as shared state, so measuring and drawing are right only after
 * the matching SetSize call, and the heading is finished before the body size is set. Typesetting
 * draws while it checks for fit, so a failed page may be partly drawn; that canvas is dropped and
 * the caller's png string stays untouched.
 */
#include "tools/playerdata/TextPage.h"

#include "Runtime/Graphics/Image/ImageBuffer.h"
#include "Runtime/Graphics/Image/PNGWriter.h"
#include "Runtime/Graphics/Image/TextureFormat.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <vector>

namespace
{
// Blank border in pixels at the left, right and top, leaving a text width of 1024 - 2 * 36 = 952.
// At the bottom, Typeset lets lines run into half of it.
const int kMargin = 36;
const int kHeadingPixels = 48;
const int kBodyPixels = 30;
const int kBulletIndent = 30;
const int kParagraphGap = 8;
const uint8_t kGround[3] = {18, 24, 56};
const uint8_t kHeadingColour[3] = {255, 214, 64};
const uint8_t kBodyColour[3] = {240, 240, 240};
const uint8_t kRuleColour[3] = {255, 214, 64};

// One paragraph or bullet item with its source lines already joined by single spaces; Wrap decides
// the line breaks later.
struct Block
{
    bool bullet = false;
    std::string text;
};

// The page's pixels, RGB, rows from the top.
struct Canvas
{
    std::vector<uint8_t> rgb;
    Canvas() : rgb(size_t(kTextPageWidth) * kTextPageHeight * 3)
    {
        for (size_t i = 0; i < rgb.size(); i += 3)
            std::copy(kGround, kGround + 3, &rgb[i]);
    }
    // Mixes colour over the pixel by coverage, 0 to 255, in whole numbers: over a ground channel
    // of 18, a text channel of 240 at coverage 128 gives (18 * 127 + 240 * 128) / 255 = 129.
    // Positions off the page are dropped, so an overhanging glyph writes nothing outside rgb.
    void Blend(int x, int y, const uint8_t colour[3], int coverage)
    {
        if (x < 0 || y < 0 || x >= kTextPageWidth || y >= kTextPageHeight || coverage <= 0)
            return;
        uint8_t* p = &rgb[(size_t(y) * kTextPageWidth + size_t(x)) * 3];
        for (int c = 0; c < 3; ++c)
            p[c] = uint8_t((p[c] * (255 - coverage) + colour[c] * coverage) / 255);
    }
};

// Measures and draws single lines with a borrowed face and canvas, which must outlive it. SetSize
// has to succeed first, as the line metrics are 0 until then.
class Typesetter
{
public:
    Typesetter(FT_Face face, Canvas& canvas) : m_Face(face), m_Canvas(canvas) {}

    bool SetSize(int pixels)
    {
        if (FT_Set_Pixel_Sizes(m_Face, 0, FT_UInt(pixels)) != 0)
            return false;
        // FreeType gives these metrics in 1/64 pixel, so 2240 becomes 35 pixels.
        m_LineHeight = int(m_Face->size->metrics.height / 64);
        m_Ascent = int(m_Face->size->metrics.ascender / 64);
        return true;
    }
    int LineHeight() const { return m_LineHeight; }
    int Ascent() const { return m_Ascent; }

    // The advance width of text in pixels.
    int Width(const std::string& text)
    {
        int width = 0;
        // Each byte is looked up as one character code, and unsigned char keeps bytes above 127
        // from turning negative. A character that does not load adds no width, matching Draw,
        // which skips it without moving x.
        for (unsigned char c : text)
            if (FT_Load_Char(m_Face, c, FT_LOAD_DEFAULT) == 0)
                width += int(m_Face->glyph->advance.x / 64);
        return width;
    }

    // Draws text with its baseline at y.
    void Draw(const std::string& text, int x, int baseline, const uint8_t colour[3])
    {
        for (unsigned char c : text)
        {
            if (FT_Load_Char(m_Face, c, FT_LOAD_RENDER) != 0)
                continue;
            // bitmap_top counts upward from the baseline while page rows grow downward, so it is
            // subtracted below. Rows of the bitmap are pitch bytes apart, which can be more than
            // its width.
            const FT_GlyphSlot slot = m_Face->glyph;
            for (int row = 0; row < int(slot->bitmap.rows); ++row)
                for (int column = 0; column < int(slot->bitmap.width); ++column)
                    m_Canvas.Blend(x + slot->bitmap_left + column, baseline - slot->bitmap_top + row, colour,
                                   slot->bitmap.buffer[row * slot->bitmap.pitch + column]);
            x += int(slot->advance.x / 64);
        }
    }

private:
    FT_Face m_Face;
    Canvas& m_Canvas;
    int m_LineHeight = 0;
    int m_Ascent = 0;
};

std::string Trim(const std::string& text)
{
    // The carriage return is in the set because getline leaves it at the end of lines that finish
    // with CR LF.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The heading and the paragraphs of a page file.
bool ParsePage(const std::string& source, std::string& heading, std::vector<Block>& blocks)
{
    std::istringstream lines(source);
    std::string line;
    bool open = false; // a paragraph takes more lines
    while (std::getline(lines, line))
    {
        // Tested before trimming, so a '#' after leading spaces is ordinary text. Skipping here
        // leaves open alone: a comment line does not split the paragraph around it.
        if (!line.empty() && line[0] == '#')
            continue;
        const std::string text = Trim(line);
        if (heading.empty())
        {
            heading = text;
            continue;
        }
        if (text.empty())
        {
            open = false;
            continue;
        }
        // A lone dash is plain text, since trimming leaves it with size 1. A bullet starts a block
        // even without a blank line before it, and plain lines that follow join the bullet.
        const bool bullet = text.size() > 2 && text[0] == '-' && text[1] == ' ';
        if (bullet || !open)
        {
            Block block;
            block.bullet = bullet;
            block.text = bullet ? Trim(text.substr(2)) : text;
            blocks.push_back(block);
            open = true;
        }
        else
            blocks.back().text += " " + text;
    }
    return !heading.empty();
}

// The words of text broken into lines no wider than width.
bool Wrap(Typesetter& type, const std::string& text, int width, std::vector<std::string>& lines, std::string& message)
{
    std::istringstream words(text);
    std::string word, current;
    while (words >> word)
    {
        if (type.Width(word) > width)
        {
            message = "the word '" + word + "' is wider than the page";
            return false;
        }
        const std::string longer = current.empty() ? word : current + " " + word;
        if (type.Width(longer) <= width)
            current = longer;
        else
        {
            // current is not empty here: a first word on its own has already passed the width
            // test, so no blank line is pushed.
            lines.push_back(current);
            current = word;
        }
    }
    if (!current.empty())
        lines.push_back(current);
    return true;
}

bool Typeset(FT_Face face, const std::string& heading, const std::vector<Block>& blocks, Canvas& canvas,
             std::string& message)
{
    Typesetter type(face, canvas);
    const int width = kTextPageWidth - 2 * kMargin;
    if (!type.SetSize(kHeadingPixels))
    {
        message = "the font takes no heading size";
        return false;
    }
    if (type.Width(heading) > width)
    {
        message = "the heading '" + heading + "' is wider than the page";
        return false;
    }
    int y = kMargin;
    type.Draw(heading, (kTextPageWidth - type.Width(heading)) / 2, y + type.Ascent(), kHeadingColour);
    y += type.LineHeight() + 4;
    for (int row = y; row < y + 3; ++row)
        for (int x = kMargin; x < kTextPageWidth - kMargin; ++x)
            canvas.Blend(x, row, kRuleColour, 255);
    y += 3 + kParagraphGap * 2;
    // Changes LineHeight and Ascent as well as the glyphs, so the heading and the rule below it
    // must be placed before this call.
    if (!type.SetSize(kBodyPixels))
    {
        message = "the font takes no text size";
        return false;
    }
    for (const Block& block : blocks)
    {
        const int indent = block.bullet ? kBulletIndent : 0;
        std::vector<std::string> lines;
        if (!Wrap(type, block.text, width - indent, lines, message))
            return false;
        for (size_t i = 0; i < lines.size(); ++i)
        {
            // Checked before each line is drawn, against 512 - 18 = 494; a line ending exactly
            // there still fits. The gap after the last block is not tested.
            if (y + type.LineHeight() > kTextPageHeight - kMargin / 2)
            {
                message = "the text does not fit the page (at '" + lines[i] + "')";
                return false;
            }
            // The 8 by 8 square marks the first line only; wrapped lines keep the same indent and
            // so align under the text.
            if (block.bullet && i == 0)
                for (int row = 0; row < 8; ++row)
                    for (int x = 0; x < 8; ++x)
                        canvas.Blend(kMargin + 8 + x, y + type.Ascent() / 2 + 2 + row, kHeadingColour, 255);
            type.Draw(lines[i], kMargin + indent, y + type.Ascent(), kBodyColour);
            y += type.LineHeight();
        }
        y += kParagraphGap;
    }
    return true;
}
} // namespace

bool RenderTextPage(const std::string& source, std::string& png, std::string& message)
{
    std::string heading;
    std::vector<Block> blocks;
    if (!ParsePage(source, heading, blocks))
    {
        message = "the page has no heading";
        return false;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
    {
        message = "FreeType does not start";
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, DUZAD_BUILTIN_FONT_FILE, 0, &face) != 0)
    {
        message = std::string("cannot read the font '") + DUZAD_BUILTIN_FONT_FILE + "'";
        FT_Done_FreeType(library);
        return false;
    }
    Canvas canvas;
    const bool ok = Typeset(face, heading, blocks, canvas, message);
    // The face belongs to the library and is released before it. Both go before ok is tested, so
    // the failing path frees them too.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (!ok)
        return false;
    // The PNG writer takes rows bottom-up.
    std::vector<uint8_t> rgba(size_t(kTextPageWidth) * kTextPageHeight * 4);
    for (int y = 0; y < kTextPageHeight; ++y)
        for (int x = 0; x < kTextPageWidth; ++x)
        {
            const uint8_t* from = &canvas.rgb[(size_t(y) * kTextPageWidth + size_t(x)) * 3];
            // Canvas row 0 lands in row 511 and row 511 in row 0.
            uint8_t* to = &rgba[(size_t(kTextPageHeight - 1 - y) * kTextPageWidth + size_t(x)) * 4];
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            to[3] = 255;
        }
    ImageBuffer image(kTextPageWidth, kTextPageHeight, kTextPageWidth * 4, kTexFormatRGBA32, rgba.data());
    dynamic_array<uint8_t> bytes;
    if (!WritePNGToBuffer(image, bytes) || bytes.size() == 0)
    {
        message = "the page does not encode";
        return false;
    }
    // The length is passed because PNG bytes include zeros, which would end a C string.
    png.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return true;
}
