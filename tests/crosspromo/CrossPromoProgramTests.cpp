// The cross-promotion module in the running program. The demo's data (with
// its application controller and the module's pictures) is built from a
// copy of data/ whose hall also holds the probe (CrossPromoProbe.cs); the
// loopback HTTP server is the feed host (through
// ARCADE_SETTINGS) and DUZAD_REACHABILITY=2 says the network is there.
// build/bin/arcade runs headless at 480 x 320 on tests/data/crosspromo/
// shield.txt with a recording URL opener, its caches, documents and
// preferences in the test's own folder. The checks read the server's
// request records, the log, the plug-in record, the preferences file, the
// probe's lines and a screenshot.
#include "PlatformDependent/zEroziVidode/Views/ViewText.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture2D.h"
#include "tests/support/http/LoopbackHttpServer.h"
#include "tests/support/screenshots/ScreenshotText.h"
#include "tests/support/process/ChildProgram.h"
#include "tests/support/process/ProgramFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// The probe's texts, without "crosspromo-probe frame <n> ".
std::vector<std::string> ProbeLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    std::string line;
    const std::string mark = "crosspromo-probe frame ";
    while (std::getline(in, line))
    {
        const size_t at = line.find(mark);
        if (at == std::string::npos)
            continue;
        const size_t text = line.find(' ', at + mark.size());
        lines.push_back(text != std::string::npos ? line.substr(text + 1) : "");
    }
    return lines;
}

// The picture's pixel (x, y from the top left) as RGB.
struct Pixel
{
    int r = -1, g = -1, b = -1;
};
Pixel PixelOf(const fs::path& png, int x, int y)
{
    RegisterScreenshotClasses();
    const std::string bytes = ReadFile(png);
    Pixel pixel;
    Texture2D* texture = CreateTexture2DObject(kInstantiateOrCreateFromCode, kMemTexture);
    bool decoded = false;
    LoadImageIntoTexture(*texture, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false, false,
                         &decoded);
    const int width = texture->GetDataWidth(), height = texture->GetDataHeight();
    if (decoded && x < width && y < height)
    {
        const int bpp = GetBytesFromTextureFormat(texture->GetTextureFormat());
        const uint8_t* p = texture->GetRawImageData() + (size_t(height - 1 - y) * size_t(width) + size_t(x)) * size_t(bpp);
        const bool argb = texture->GetTextureFormat() == kTexFormatARGB32;
        pixel = {p[argb ? 1 : 0], p[argb ? 2 : 1], p[argb ? 3 : 2]};
    }
    Object::DestroyObject(texture);
    return pixel;
}

class CrossPromoProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/crosspromo-program-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        work = pattern;
        const fs::path source = DUZAD_TEST_SOURCE;
        fs::create_directories(work / "src");
        fs::copy(source / "data", work / "src" / "data", fs::copy_options::recursive);
        const fs::path description = work / "src" / "data" / "hall" / "demo.txt";
        std::string text = ReadFile(description);
        const std::string assemblies = "\"ArcadeSecondLanguage.dll\"]";
        const size_t at = text.find(assemblies);
        ASSERT_NE(at, std::string::npos) << "the demo's MonoManager does not end with ArcadeSecondLanguage.dll";
        text.replace(at, assemblies.size(), "\"ArcadeSecondLanguage.dll\" \"CrossPromoProbe.dll\"]");
        // The demo's application controller starts the module (its
        // catalogue fetch); the probe watches.
        text += R"(
file sharedassets0.assets
object 11400 MonoScript
    m_Name "CrossPromoProbe"
    m_ClassName "CrossPromoProbe"
    m_AssemblyName "CrossPromoProbe.dll"
file mainData
object 11410 GameObject
    m_Component [ {first 4 second @11411} {first 114 second @11412} ]
    m_Name "CrossPromoProbe"
    m_IsActive true
object 11411 Transform
    m_GameObject @11410
object 11412 MonoBehaviour
    m_GameObject @11410
    m_Enabled true
    m_Script @"sharedassets0.assets":11400
    m_Name ""
)";
        WriteFile(description, text);
        data = work / "app" / "Data";
        const std::string build = std::string(DUZAD_TEST_PLAYERDATA) + " demo '" + data.string() + "' --description '" +
                                  description.string() + "' --managed '" + DUZAD_TEST_PROBE_DIR + "' > '" +
                                  (work / "build.txt").string() + "' 2>&1";
        ASSERT_EQ(std::system(build.c_str()), 0) << ReadFile(work / "build.txt");
        // A session cookie of the login site: the native log-in query says
        // yes, so a false answer off the device comes from the binding.
        WriteFile(work / "cache" / "arcade-collection" / "crosspromo-cookies.txt",
                  "m.social.arcade.example\tFALSE\t/\tTRUE\t0\txs\tsession\n");
        WriteFile(work / "opener.sh", "#!/bin/sh\necho \"$1\" >> '" + (work / "opened.txt").string() + "'\n");
        fs::permissions(work / "opener.sh", fs::perms::owner_all);
    }

    void TearDown() override
    {
        if (!work.empty() && !HasFailure())
            fs::remove_all(work);
    }

    // The feed file names this build's product list, which has one category
    // with an entry whose icon the server has, and a non-object entry.
    void Serve(LoopbackHttpServer& server)
    {
        ASSERT_TRUE(server.Start());
        std::string root = server.Url("");
        if (!root.empty() && root.back() == '/')
            root.pop_back();
        server.Route("/feeds/apps-tesk.json",
                     Respond(200, nlohmann::json{{"com.example.arcade", root + "/lists/arcade.json"}}.dump()));
        nlohmann::json entry = {{"title", "Pinwheel"},
                                {"description", "Spins"},
                                {"analytics_tag", "XPROMO_PINWHEEL"},
                                {"url", "https://store.example/pinwheel"}};
        server.Route("/lists/arcade.json",
                     Respond(200, nlohmann::json::array({{{"title", "Games"}, {"entries", {entry, 7}}}}).dump()));
        nlohmann::json settings = nlohmann::json::parse(ReadFile(data / "settings.json"), nullptr, false);
        ASSERT_TRUE(settings.is_object()) << "the Data folder's settings.json";
        settings["crossPromotion"]["feedHost"] = root;
        // The demo's news feed stays away (the server has no such documents),
        // so no news popup takes the hall's promotion buttons off the screen.
        for (auto& edition : settings["editions"].items())
        {
            edition.value()["feedUrlA"] = root + "/news/none-hall.xml";
            edition.value()["feedUrlB"] = root + "/news/none-news.xml";
        }
        WriteFile(work / "settings.json", settings.dump());
    }

    // The social site and its login site are the server too.
    void ServeSocialSite(LoopbackHttpServer& server)
    {
        std::string root = server.Url("");
        if (!root.empty() && root.back() == '/')
            root.pop_back();
        nlohmann::json settings = nlohmann::json::parse(ReadFile(work / "settings.json"), nullptr, false);
        ASSERT_TRUE(settings.is_object());
        settings["crossPromotion"]["socialSite"] = root;
        settings["crossPromotion"]["socialLoginSite"] = root;
        WriteFile(work / "settings.json", settings.dump());
    }

    // With `paced`, the probe holds every frame for 20 ms until it holds
    // (see CrossPromoProbe.cs).
    std::string Run(int frames, const std::string& input = "shield.txt",
                    const std::map<std::string, std::string>& extra = {}, const std::function<bool()>& paced = nullptr)
    {
        std::vector<std::string> args = {DUZAD_TEST_ARCADE, "--headless", "--frame-time", "0.0166667", "--size",
                                         "480x320", "--data", data.string(), "--prefs", (work / "prefs.json").string(),
                                         "--url-opener", (work / "opener.sh").string(), "--input",
                                         std::string(DUZAD_TEST_SOURCE) + "/tests/data/crosspromo/" + input,
                                         "--frames", std::to_string(frames), "--screenshots", (work / "shots").string()};
        std::map<std::string, std::string> variables = {
            {"XDG_CACHE_HOME", (work / "cache").string()},
            {"XDG_DATA_HOME", (work / "home").string()},
            {"ARCADE_SETTINGS", (work / "settings.json").string()},
            {"DUZAD_REACHABILITY", "2"},
            {"DUZAD_PLUGIN_RECORD", (work / "plugins.jsonl").string()},
            {"SDL_AUDIODRIVER", "dummy"},
        };
        for (const auto& [name, value] : extra)
            variables[name] = value;
        const fs::path output = work / "output.txt";
        std::vector<ChildProgramStep> steps;
        if (paced)
        {
            steps.push_back({paced, work / "pace"});
            variables["CROSSPROMO_PACE_FILE"] = (work / "pace").string();
        }
        const ChildProgramResult run = RunChildProgram(args, variables, output, 300, steps);
        EXPECT_TRUE(run.started) << "cannot start " << args[0];
        if (!run.started)
            return "";
        EXPECT_FALSE(run.timedOut) << "arcade did not end within 300 s";
        const std::string text = ReadFile(output);
        EXPECT_TRUE(run.ExitedCleanly()) << "arcade failed:\n" << text;
        return text;
    }

    static int Requests(LoopbackHttpServer& server, const std::string& target)
    {
        int count = 0;
        for (const HttpRequestRecord& request : server.Requests())
            count += request.target == target ? 1 : 0;
        return count;
    }
    static int RequestsForPath(LoopbackHttpServer& server, const std::string& path)
    {
        int count = 0;
        for (const HttpRequestRecord& request : server.Requests())
            count += request.target.substr(0, request.target.find('?')) == path ? 1 : 0;
        return count;
    }

    // The start's catalogue is read: its line is in the log.
    bool CatalogueRead() { return OutputHasLine(work / "output.txt", "Cross-promotion: 1 categories"); }

    fs::path work, data;
};

TEST_F(CrossPromoProgramTest, TheStartFetchesTheCatalogueAndTheBindingKeepsOneReceiver)
{
    LoopbackHttpServer server(64, 300.0);
    Serve(server);
    // The catalogue's download takes real time: the frames are held until
    // it is read.
    const std::string out = Run(560, "shield.txt", {}, [&] { return CatalogueRead(); });
    const std::vector<std::string> probe = ProbeLines(out);
    auto seen = [&](const std::string& text) {
        for (size_t i = 0; i < probe.size(); ++i)
            if (probe[i] == text)
                return int(i);
        return -1;
    };

    // The start fetches the catalogue: the feed file, then the list.
    EXPECT_GE(Requests(server, "/feeds/apps-tesk.json"), 1) << out;
    EXPECT_GE(Requests(server, "/lists/arcade.json"), 1);
    EXPECT_NE(out.find("Cross-promotion: 1 categories\n  category \"Games\"\n    entry \"Pinwheel\" tag "
                       "\"XPROMO_PINWHEEL\" icon \"\" url \"https://store.example/pinwheel\""),
              std::string::npos)
        << "the entry without an icon has an empty one; the non-object entry adds nothing:\n" << out;

    // The binding: the second receiver removes itself; off the device the
    // log-in query is false although the jar holds the session cookie.
    EXPECT_GE(seen("binding logged in on the device True elsewhere False"), 0) << out;
    EXPECT_GE(seen("binding second receiver gone True instance kept True named QuillhoundManager"), 0) << out;
}

// The application controller places the shield while the view is still
// upright (320 x 480) and hides it; the view turns to 480 x 320 a frame
// later, and the hall's stop pop-up shows the shield at the turned view's
// top right.
TEST_F(CrossPromoProgramTest, TheHallsShieldTakesItsTapOpensTheListPausesAndItsCloseResumes)
{
    LoopbackHttpServer server(64, 300.0);
    Serve(server);
    const std::string out = Run(560);
    const std::vector<std::string> probe = ProbeLines(out);
    auto seen = [&](const std::string& text) {
        for (size_t i = 0; i < probe.size(); ++i)
            if (probe[i] == text)
                return int(i);
        return -1;
    };
    // The hall's stop pop-up shows the sad shield at corner 1.
    const size_t shown = out.find("Cross-promotion view: button shown, sad, frame (396, 4, 34, 68)");
    ASSERT_NE(shown, std::string::npos) << out;
    // The engine saw the title's and the menu's taps, never the shield's.
    int engineTouches = 0;
    for (const std::string& line : probe)
    {
        if (line.rfind("touch began ", 0) != 0)
            continue;
        ++engineTouches;
        EXPECT_NE(line, "touch began 413 282") << "the shield's tap reached the engine";
    }
    EXPECT_GE(engineTouches, 2) << out;

    // The tap: paused, recorded, dated; the list comes and goes.
    const size_t presented = out.find("list presented", shown);
    ASSERT_NE(presented, std::string::npos) << out;
    EXPECT_NE(out.find("list closed", presented), std::string::npos) << out;
    const int paused = seen("pause True"), resumed = seen("pause False");
    EXPECT_GE(paused, 0) << out;
    EXPECT_GT(resumed, paused) << out;
    const std::string record = ReadFile(work / "plugins.jsonl");
    const size_t opened = record.find("\"XPROMO_OPENED\"");
    EXPECT_NE(opened, std::string::npos) << record;
    EXPECT_NE(record.find("\"XPROMO_CLOSED\"", opened == std::string::npos ? 0 : opened), std::string::npos) << record;
    nlohmann::json prefs = nlohmann::json::parse(ReadFile(work / "prefs.json"), nullptr, false);
    ASSERT_TRUE(prefs.is_object());
    EXPECT_TRUE(prefs["values"].contains("dateOfLastTap")) << prefs.dump();
    EXPECT_FALSE(fs::exists(work / "opened.txt")) << "nothing was chosen, nothing opened";

    // The sad shield is drawn over the frame: its red badge at the top
    // right of the shield's square (beside the badge's white cross). After
    // the tap the shield is happy: no badge.
    const Pixel badge = PixelOf(work / "shots" / "frame-000420.png", 426, 8);
    EXPECT_GT(badge.r, 180) << "frame-000420.png at the badge: " << badge.r << " " << badge.g << " " << badge.b;
    EXPECT_LT(badge.g, 80);
    EXPECT_LT(badge.b, 90);
    const Pixel happy = PixelOf(work / "shots" / "frame-000540.png", 426, 8);
    EXPECT_FALSE(happy.r > 180 && happy.g < 80 && happy.b < 90)
        << "frame-000540.png at the badge: " << happy.r << " " << happy.g << " " << happy.b;
    EXPECT_NE(out.find("button shown, happy, frame (396, 4, 34, 68)", presented), std::string::npos) << out;
}
// The main menu's more-games button opens the product list: its section
// header, the entry's title and description are drawn in the built-in
// font (the title's glyphs found in the screenshot where its cell puts
// them, as the font alone draws them); a drag scrolls the table, and the
// done button closes it.
TEST_F(CrossPromoProgramTest, TheMenusButtonOpensTheListWhoseTextsAreDrawnAndADragScrollsIt)
{
    LoopbackHttpServer server(64, 300.0);
    Serve(server);
    // Three entries: the table is taller than the view and scrolls.
    nlohmann::json entries = nlohmann::json::array();
    for (const char* title : {"Pinwheel", "Zeppelin", "Lighthouse"})
        entries.push_back({{"title", title}, {"description", "Spins"}, {"url", "https://store.example/x"}});
    server.Route("/lists/arcade.json",
                 Respond(200, nlohmann::json::array({{{"title", "Games"}, {"entries", entries}}}).dump()));
    // The catalogue's download takes real time: the frames are held until
    // it is read, so the list shows its entries when the tap opens it.
    const std::string out = Run(560, "list.txt", {}, [&] { return CatalogueRead(); });
    const size_t presented = out.find("list presented");
    ASSERT_NE(presented, std::string::npos) << out;
    ASSERT_LT(out.find("paced until here"), presented) << "the catalogue was not read before the tap:\n" << out;
    EXPECT_NE(out.find("list presented, scrolled 160", presented), std::string::npos) << out;
    EXPECT_NE(out.find("list closed", presented), std::string::npos) << out;
    const std::string record = ReadFile(work / "plugins.jsonl");
    EXPECT_NE(record.find("\"XPROMO_OPENED\""), std::string::npos) << record;

    // At the top: the bar (44), the header "Games" (22), then the cell whose
    // title lies at (100, 10) in it, bold at 18 points (one pixel a point at
    // 480 x 320).
    const ScreenshotPicture top = LoadScreenshot(work / "shots" / "frame-000420.png");
    ASSERT_EQ(top.width, 480) << "frame-000420.png";
    EXPECT_GT(MatchScreenshotText(top, "Pinwheel", true, 18, 97, 73, 103, 79), 0.9f) << "the title";
    EXPECT_LT(MatchScreenshotText(top, "Quagmire", true, 18, 97, 73, 103, 79), 0.7f) << "another word is not found there";
    EXPECT_GT(MatchScreenshotText(top, "Spins", false, 14, 97, 93, 103, 105), 0.85f) << "the description";
    // Scrolled by 160 points, the cell's title has gone under the bar.
    const ScreenshotPicture scrolled = LoadScreenshot(work / "shots" / "frame-000480.png");
    ASSERT_EQ(scrolled.width, 480) << "frame-000480.png";
    EXPECT_LT(MatchScreenshotText(scrolled, "Pinwheel", true, 18, 97, 73, 103, 79), 0.7f);
}

// Off the network, every fetch of the catalogue fails: the alert "Cannot
// Connect to Server" with the platform's offline text comes up at the start
// and again over the list, each taken away by its button, and the empty
// list shows its placeholder's words where its only row puts them.
TEST_F(CrossPromoProgramTest, OffTheNetworkTheListShowsWhyItIsEmptyUnderTheFailuresAlert)
{
    LoopbackHttpServer server(64, 300.0);
    Serve(server);
    const std::string out = Run(520, "offline.txt", {{"DUZAD_REACHABILITY", "0"}});
    EXPECT_TRUE(server.Requests().empty()) << "nothing is asked of the server off the network";
    const size_t presented = out.find("list presented");
    ASSERT_NE(presented, std::string::npos) << out;
    EXPECT_NE(out.find("list closed", presented), std::string::npos) << "the done button closes the list:\n" << out;
    EXPECT_EQ(out.find(" categories\n"), std::string::npos) << "no catalogue was read:\n" << out;
    // Each failed fetch is in the log with the feed host and the reason: at
    // the start and at the tap.
    const std::string failed = "Cross-promotion: cannot load the feed file from 127.0.0.1:" +
                               std::to_string(server.Port()) + ": The Internet connection appears to be offline.";
    size_t failures = 0;
    for (size_t at = out.find(failed); at != std::string::npos; at = out.find(failed, at + 1))
        ++failures;
    EXPECT_EQ(failures, 2u) << out;

    // Frame 360: the alert over the list: its title in bold 17 points (the
    // platform's alert title, on two lines at this width) in the view's
    // middle band.
    const ScreenshotPicture alert = LoadScreenshot(work / "shots" / "frame-000360.png");
    ASSERT_EQ(alert.width, 480) << "frame-000360.png";
    const float title = MatchScreenshotText(alert, "Cannot Connect to", true, 17, 100, 60, 220, 200);
    EXPECT_GT(title, 0.85f) << "the alert's title";
    // Frame 420: the alert gone, the placeholder's first line centred in
    // the row's width (10 to 470) and in its height (66 to 216).
    const ScreenshotPicture empty = LoadScreenshot(work / "shots" / "frame-000420.png");
    ASSERT_EQ(empty.width, 480) << "frame-000420.png";
    const ViewFont font{18.0f, true};
    const std::vector<std::string> lines =
        WrapViewText("Could not connect to server. Please check internet connection.", font, 460, 0);
    ASSERT_FALSE(lines.empty());
    const int left = int(10 + (460 - MeasureViewText(lines[0], font)) / 2);
    const int top = int(66 + (150 - ViewLineHeight(font) * float(lines.size())) / 2);
    EXPECT_GT(MatchScreenshotText(empty, lines[0], true, 18, left - 3, top - 3, left + 3, top + 3), 0.9f) << lines[0];
    EXPECT_LT(MatchScreenshotText(empty, "Cannot Connect to", true, 17, 100, 60, 220, 200), 0.7f)
        << "the alert is gone";
}

// The like page redirects to the login page: the login dialog shows from
// the start with the engine paused under it, drawn over the last picture;
// a touch beside its close button is swallowed, the close button's tap ends
// the login, the engine resumes and the like view reloads (the page then
// answers without a redirect).
TEST_F(CrossPromoProgramTest, TheLikePagesLoginRunsInTheDrawnDialogUntilItsCloseButtonIsTapped)
{
    LoopbackHttpServer server(64, 300.0);
    HttpRoute toLogin = Respond(302, "moved");
    toLogin.location = "/login.php?next=like";
    server.RouteInTurn("/plugins/like.php", {toLogin, Respond(200, "<html>like box</html>")});
    server.Route("/login.php", Respond(200, "<html>log in</html>"));
    Serve(server);
    ServeSocialSite(server);
    // The pages come from the server in real time: the probe holds the
    // engine's frames (those before the dialog pauses it and those after
    // its close) until the like page was asked for again.
    const std::string out =
        Run(300, "login.txt", {}, [&] { return RequestsForPath(server, "/plugins/like.php") >= 2; });
    const std::vector<std::string> probe = ProbeLines(out);

    const size_t shown = out.find("; login dialog shown");
    ASSERT_NE(shown, std::string::npos) << out;
    EXPECT_EQ(RequestsForPath(server, "/login.php"), 1) << out;
    EXPECT_EQ(RequestsForPath(server, "/plugins/like.php"), 2) << "the like view reloads after the login:\n"
                                                               << out;
    EXPECT_EQ(out.find("didFailLoadWithError"), std::string::npos) << out;

    // The engine was paused while the dialog showed: it saw no touch, and it
    // heard of the resume.
    for (const std::string& line : probe)
        EXPECT_NE(line.rfind("touch began", 0), 0u) << "a touch reached the engine: " << line;
    EXPECT_GE(std::count(probe.begin(), probe.end(), std::string("pause False")), 1) << out;
    // After the tap the views' note no longer names the dialog.
    const size_t last = out.rfind("Cross-promotion view: ");
    ASSERT_NE(last, std::string::npos);
    EXPECT_EQ(out.find("login dialog", last), std::string::npos) << out.substr(last, 200);

    // Frame 60, while paused: the dialog drawn over the kept picture, its
    // close button in its title colour at its frame (12, 12, 29, 29) (away
    // from its cross), the title bar's blue, the page's picture below it.
    // After the resume, at frame 300: gone. The frame's 5-6-5 bits round a
    // channel by up to 8.
    const fs::path paused = work / "shots" / "frame-000060.png";
    ASSERT_TRUE(fs::exists(paused)) << out;
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{14, 14}, {39, 14}, {14, 39}})
    {
        const Pixel close = PixelOf(paused, x, y);
        EXPECT_NEAR(close.r, 167, 8) << x << "," << y;
        EXPECT_NEAR(close.g, 184, 8) << x << "," << y;
        EXPECT_NEAR(close.b, 216, 8) << x << "," << y;
    }
    const Pixel bar = PixelOf(paused, 300, 26);
    EXPECT_NEAR(bar.r, 59, 8);
    EXPECT_NEAR(bar.b, 152, 8);
    // The page's picture: its "Log In" button's blue (66, 103, 178) in the
    // middle of the panel's page.
    const Pixel button = PixelOf(paused, 150, 232);
    EXPECT_NEAR(button.r, 66, 8);
    EXPECT_NEAR(button.g, 103, 8);
    EXPECT_NEAR(button.b, 178, 8);
    const Pixel after = PixelOf(work / "shots" / "frame-000300.png", 14, 14);
    EXPECT_FALSE(std::abs(after.r - 167) <= 8 && std::abs(after.g - 184) <= 8 && std::abs(after.b - 216) <= 8)
        << "the dialog is still drawn after the login";
}
} // namespace
