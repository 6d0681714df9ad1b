// Text pages drawn into pictures when the data is written: a fitting page
// becomes a PNG of the page's size; a page without a heading, with a word
// wider than the page or with more text than its height holds is refused,
// so that no picture in the data is cut off.
#include "tools/playerdata/TextPage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
uint32_t BigEndian(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = (value << 8) | uint8_t(bytes[at + i]);
    return value;
}

TEST(TextPage, AFittingPageBecomesAPngOfThePageSize)
{
    std::string png, message;
    ASSERT_TRUE(RenderTextPage("# a comment line\nHEADING\nA paragraph that goes on\nover two lines.\n\n"
                               "- a bullet item\n- another one\n",
                               png, message))
        << message;
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(BigEndian(png, 16), uint32_t(kTextPageWidth));
    EXPECT_EQ(BigEndian(png, 20), uint32_t(kTextPageHeight));
}

TEST(TextPage, RefusesPagesThatWouldBeCutOff)
{
    std::string many = "HEADING\n";
    for (int i = 0; i < 40; ++i)
        many += "- line " + std::to_string(i) + "\n";
    const struct
    {
        const char* what;
        std::string text;
        const char* error;
    } cases[] = {
        {"no heading", "# only a comment\n\n", "no heading"},
        {"a word wider than the page", "HEADING\n" + std::string(200, 'W') + "\n", "wider than the page"},
        {"a heading wider than the page", std::string(80, 'M') + "\n", "wider than the page"},
        {"more lines than the height holds", many, "does not fit"},
    };
    for (const auto& c : cases)
    {
        std::string png, message;
        EXPECT_FALSE(RenderTextPage(c.text, png, message)) << c.what;
        EXPECT_NE(message.find(c.error), std::string::npos) << c.what << ": " << message;
    }
}
} // namespace
