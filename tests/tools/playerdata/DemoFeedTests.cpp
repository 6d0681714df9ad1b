// The demo feed's installation beside a Data folder: documents with the
// feed folder's file address in place of "@FEED@", pictures copied, and
// settings whose every edition names the installed documents; the
// cross-promotion catalogue beside it, the module's feed host its folder.
#include "tools/playerdata/DemoFeed.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// A file that cannot be opened reads as an empty string, so a document that was not installed
// shows up as a failed comparison.
std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Write(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // installer reads it.
    std::ofstream(path, std::ios::binary) << text;
}

TEST(DemoFeed, InstallsTheDocumentsPicturesAndSettingsBesideTheData)
{
    char pattern[] = "/tmp/demo-feed-XXXXXX";
    // mkdtemp replaces the X's in place, which is why pattern is a writable array and work is
    // taken from it only afterwards.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path work = pattern;
    // Two placeholders in one document, so replacing just the first would fail.
    Write(work / "source" / "hall.xml", "<a>@FEED@/p.png @FEED@/q.png</a>");
    // The length is given because of the zero byte: without it the string would end after 4 bytes
    // instead of 6. The two pictures differ in their last byte, so they cannot be mistaken for
    // each other.
    Write(work / "source" / "p.png", std::string("\x89PNG\0\1", 6));
    Write(work / "catalogue" / "feeds" / "apps-tesk.json", "{\"com.example.arcade\": \"@FEED@/lists/a.json\"}");
    Write(work / "catalogue" / "icons" / "i.png", std::string("\x89PNG\0\2", 6));
    // Edition 1 has an address to overwrite and a key to keep, edition 0 has neither and must gain
    // its addresses, and "other" lies outside the editions.
    Write(work / "settings.json",
          "{\"editions\": {\"1\": {\"feedUrlA\": \"https://x/a\", \"analyticsKey\": \"k\"}, \"0\": {}}, \"other\": 3}");
    std::string settings, error;
    ASSERT_TRUE(InstallDemoFeed((work / "demo" / "Data").string(), (work / "source").string(),
                                (work / "catalogue").string(), (work / "settings.json").string(), settings, error))
        << error;
    // The folder's path is absolute and brings its own leading slash, so the address starts with
    // three.
    const std::string feed = "file://" + (work / "demo" / "feed").string();
    EXPECT_EQ(Read(work / "demo" / "feed" / "hall.xml"), "<a>" + feed + "/p.png " + feed + "/q.png</a>");
    EXPECT_EQ(Read(work / "demo" / "feed" / "p.png"), std::string("\x89PNG\0\1", 6));
    EXPECT_EQ(settings, (work / "demo" / "settings.json").string());
    const nlohmann::json written = nlohmann::json::parse(Read(settings));
    for (const char* edition : {"0", "1"})
    {
        EXPECT_EQ(written["editions"][edition]["feedUrlA"], feed + "/hall.xml") << edition;
        // The source folder holds no news.xml here: the address is written whether or not that
        // document exists.
        EXPECT_EQ(written["editions"][edition]["feedUrlB"], feed + "/news.xml") << edition;
    }
    EXPECT_EQ(written["editions"]["1"]["analyticsKey"], "k");
    EXPECT_EQ(written["other"], 3);
    // The catalogue's folders beside the Data folder, its addresses naming
    // them, and the module's feed host the folder.
    const std::string catalogue = "file://" + (work / "demo" / "catalogue").string();
    // The same placeholder stands for the catalogue's folder here, not for the feed's.
    EXPECT_EQ(Read(work / "demo" / "catalogue" / "feeds" / "apps-tesk.json"),
              "{\"com.example.arcade\": \"" + catalogue + "/lists/a.json\"}");
    EXPECT_EQ(Read(work / "demo" / "catalogue" / "icons" / "i.png"), std::string("\x89PNG\0\2", 6));
    EXPECT_EQ(written["crossPromotion"]["feedHost"], catalogue);

    // Well-formed JSON whose editions are a number and not an object, so the refusal comes from
    // the content and not from the parser.
    Write(work / "bad.json", "{\"editions\": 1}");
    EXPECT_FALSE(InstallDemoFeed((work / "demo" / "Data").string(), (work / "source").string(),
                                 (work / "catalogue").string(), (work / "bad.json").string(), settings, error));
    EXPECT_NE(error.find("has no editions"), std::string::npos) << error;
    fs::remove_all(work);
}
} // namespace
