// A texture described by a swatch line: one colour a texel, row by row,
// loaded back with those pixels; bad swatch lines refused with their line.
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture2D.h"
#include "tests/support/engine/LogCapture.h"
#include "tests/support/engine/PersistentFixture.h"
#include "tools/playerdata/PlayerDataWriter.h"
#include "tools/playerdata/TextDescription.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Both tests go through Build, which turns a text description into player data files in the
// fixture's folder.
class SwatchTextureTest : public PersistentTest
{
protected:
    // The name description.txt matters: the refusal test looks for it, followed by a colon, in the
    // error text.
    bool Build(const std::string& text, std::string& error)
    {
        return BuildPlayerDataFromText(text, PathOf("description.txt"), folder, error);
    }
};

TEST_F(SwatchTextureTest, EachColourIsATexelRowByRow)
{
    // The swatch line gives width, height, then three channels from 0 to 1 per texel, so 2 by 2
    // takes twelve numbers: red, green, blue, white.
    const std::string text = "file swatch.assets\nobject 1 Texture2D\n  m_Name \"swatch\"\n  m_TextureFormat 3\n"
                             "  m_MipMap false\n  m_TextureSettings { m_FilterMode 0 m_WrapMode 1 }\n"
                             "  swatch 2 2 1 0 0  0 1 0  0 0 1  1 1 1\n";
    std::string error;
    ASSERT_TRUE(Build(text, error)) << error;
    RestartManager();
    Texture2D* texture = Load<Texture2D>("swatch.assets", 1);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetDataWidth(), 2);
    EXPECT_EQ(texture->GetDataHeight(), 2);
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);
    EXPECT_FALSE(texture->HasMipLevels());
    EXPECT_EQ(texture->GetSettings().m_FilterMode, 0);
    // RGB24 holds three bytes a texel, so 2 * 2 * 3 gives the 12 bytes compared below, with a
    // channel of 1 stored as 255.
    const uint8_t* p = texture->GetRawImageData();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(p, p + 12),
              (std::vector<uint8_t>{255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}))
        << "the first row first (the bottom one, at v 0)";
}

TEST_F(SwatchTextureTest, BadSwatchesAreRefusedWithTheirLine)
{
    // The head is valid by itself, so each refusal comes from the lines appended to it. The first
    // case, for example, declares 2 by 1 texels, needing six numbers, but supplies three.
    const std::string head = "file a.assets\nobject 1 Texture2D\n  m_TextureFormat 3\n";
    const char* const cases[] = {
        "  swatch 2 1 1 0 0\n",            // one colour short
        "  swatch 1 1 1 0 0 1\n",          // one number too many
        "  swatch 1 1 1 0 2\n",            // a channel above 1
        "  swatch 1 1 1 0 red\n",          // not a number
        "  swatch 0 1\n",                  // no texels
        "  swatch 1 1 1 0 0\n  m_TextureFormat 10\n", // a compressed format
    };
    for (const char* line : cases)
    {
        LogCapture log;
        std::string error;
        EXPECT_FALSE(Build(head + line, error)) << line;
        EXPECT_NE(error.find("swatch"), std::string::npos) << line << error;
        EXPECT_NE(error.find("description.txt:"), std::string::npos) << error;
        // Every case reuses the same folder and a.assets name, so the manager is restarted before
        // the next build.
        RestartManager();
    }
}
} // namespace
