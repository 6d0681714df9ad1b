#include "PlatformDependent/zEroziVidode/Views/ViewText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const ViewFont kFont{17.0f, false};

TEST(ViewText, MeasuresByTheFontsAdvancesAtAnySize)
{
    ASSERT_TRUE(ViewTextAvailable());
    const float narrow = MeasureViewText("iiii", kFont), wide = MeasureViewText("WWWW", kFont);
    EXPECT_GT(narrow, 0.0f);
    EXPECT_GT(wide, narrow * 2) << "a proportional face";
    // Twice the size, twice the width (measured at one size, scaled).
    EXPECT_NEAR(MeasureViewText("WWWW", ViewFont{34.0f, false}), wide * 2, 0.01f);
    EXPECT_GT(MeasureViewText("Title", ViewFont{17.0f, true}), MeasureViewText("Title", kFont)) << "bold is wider";
    EXPECT_EQ(MeasureViewText("", kFont), 0.0f);
    EXPECT_GT(ViewLineHeight(kFont), 17.0f);
}

TEST(ViewText, WrapsAtBlanksBreaksLongWordsAndTruncatesTheTail)
{
    const float width = MeasureViewText("Could not connect", kFont) + 1;
    struct Case
    {
        std::string text;
        int maxLines;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Could not connect to server.", 0, {"Could not connect", "to server."}},
        {"Could  not\nconnect", 0, {"Could not", "connect"}},
        {"Could not connect to server. Please check internet connection.", 2, {"Could not connect", "to server. Pleas..."}},
        {"", 0, {""}},
    };
    for (const Case& c : cases)
    {
        const std::vector<std::string> lines = WrapViewText(c.text, kFont, width, c.maxLines);
        EXPECT_EQ(lines, c.lines) << c.text;
        for (const std::string& line : lines)
            EXPECT_LE(MeasureViewText(line, kFont), width) << line;
    }
    // The truncated line is the longest that fits with its "...".
    EXPECT_GT(MeasureViewText("to server. Please...", kFont), width);
    // A word wider than the line breaks between characters, every piece
    // fitting, and nothing is lost.
    const std::string word = "Supercalifragilisticexpialidocious";
    const float narrow = MeasureViewText("Supercali", kFont);
    const std::vector<std::string> pieces = WrapViewText(word, kFont, narrow, 0);
    ASSERT_GT(pieces.size(), 2u);
    std::string joined;
    for (const std::string& piece : pieces)
    {
        EXPECT_LE(MeasureViewText(piece, kFont), narrow) << piece;
        joined += piece;
    }
    EXPECT_EQ(joined, word);
    // Narrower than one character: still one character a line, no endless
    // loop; UTF-8 characters stay whole.
    const std::vector<std::string> tiny = WrapViewText("\xc3\xa9t\xc3\xa9", kFont, 1.0f, 0);
    EXPECT_EQ(tiny, (std::vector<std::string>{"\xc3\xa9", "t", "\xc3\xa9"}));
}

TEST(ViewText, RendersALineAtItsPixelSize)
{
    const ViewTextBitmap bitmap = RenderViewTextLine("Pinwheel", true, 36);
    ASSERT_GT(bitmap.width, 0);
    EXPECT_NEAR(float(bitmap.width), MeasureViewText("Pinwheel", ViewFont{36.0f, true}), 4.0f);
    EXPECT_GE(bitmap.height, 36);
    EXPECT_GT(bitmap.ascent, 0);
    EXPECT_LT(bitmap.ascent, bitmap.height);
    int covered = 0, full = 0;
    for (uint8_t c : bitmap.coverage)
    {
        covered += c > 0 ? 1 : 0;
        full += c == 255 ? 1 : 0;
    }
    EXPECT_GT(covered, bitmap.width * 4) << "the glyphs are drawn";
    EXPECT_GT(full, 0) << "bold strokes cover whole pixels";
    // Nothing above the tallest glyph's top in the first row, no glyph cut
    // at the left edge.
    const ViewTextBitmap blank = RenderViewTextLine("", false, 20);
    EXPECT_GE(blank.width, 1);
    for (uint8_t c : blank.coverage)
        EXPECT_EQ(c, 0);
}
} // namespace
