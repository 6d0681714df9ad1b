// The news feed in the running program: the loopback HTTP server serves the
// fixture documents (tests/data/news) and pictures drawn here, a settings
// file points the feed at it, and build/bin/arcade runs headless as a child
// process over the news fixture's Data (news-scene.txt, built by
// playerdata), with its caches and documents in the test's own folder. The
// checks read the server's request records, the cache folders, the
// preferences file, the plug-in record and the lines of the fixture's probe
// (NewsProbe.cs).
#include "Runtime/Graphics/Image/ImageBuffer.h"
#include "Runtime/Graphics/Image/PNGWriter.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "tests/support/http/LoopbackHttpServer.h"
#include "tests/support/process/ChildProgram.h"
#include "tests/support/process/ProgramFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <cstdio>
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
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A PNG of one colour.
std::string Picture(int width, int height, uint8_t red, uint8_t green, uint8_t blue)
{
    ImageBuffer image;
    EXPECT_TRUE(image.Allocate(width, height, kTexFormatRGB24));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint8_t* p = image.GetRowPtr(y) + size_t(x) * 3;
            p[0] = red;
            p[1] = green;
            p[2] = blue;
        }
    dynamic_array<uint8_t> png;
    EXPECT_TRUE(WritePNGToBuffer(image, png));
    return std::string(reinterpret_cast<const char*>(png.data()), png.size());
}

// The feed's cache file name of an address (16 hex digits of FNV-1a 64).
std::string CacheName(const std::string& address)
{
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : address)
    {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return std::string(digits) + ".png";
}

// The lines of the probe, without their frame numbers: "news-probe frame
// <n> <text>" gives "<text>".
std::vector<std::string> ProbeLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
    {
        const size_t at = line.find("news-probe frame ");
        if (at == std::string::npos)
            continue;
        const size_t text = line.find(' ', at + 17);
        lines.push_back(text != std::string::npos ? line.substr(text + 1) : "");
    }
    return lines;
}

std::string ProbeLine(const std::string& output, const std::string& prefix)
{
    for (const std::string& line : ProbeLines(output))
        if (line.rfind(prefix, 0) == 0)
            return line;
    return "(no line '" + prefix + "')";
}

class NewsProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/news-program-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        work = pattern;
        data = work / "Data";
        const std::string build = std::string(DUZAD_TEST_PLAYERDATA) + " build '" + DUZAD_TEST_NEWS_SCENE + "' '" +
                                  data.string() + "' --managed '" + DUZAD_TEST_PROBE_DIR + "' --managed '" +
                                  DUZAD_TEST_MANAGED_DIR + "' > '" + (work / "build.txt").string() + "' 2>&1";
        ASSERT_EQ(std::system(build.c_str()), 0) << ReadFile(work / "build.txt");
        const std::string builtin = std::string(DUZAD_TEST_PLAYERDATA) + " builtin '" + data.string() + "' > /dev/null 2>&1";
        ASSERT_EQ(std::system(builtin.c_str()), 0);
        hallXml = ReadFile(fs::path(DUZAD_TEST_NEWS_FIXTURES) / "hall.xml");
        newsXml = ReadFile(fs::path(DUZAD_TEST_NEWS_FIXTURES) / "news.xml");
    }

    void TearDown() override
    {
        if (!work.empty() && !HasFailure())
            fs::remove_all(work);
    }

    // Serves the fixture feed (version of the news document) and writes the
    // settings that point at it. The documents name the server's port, known
    // once it listens, so the routes are set after Start: no request comes
    // before the program is started.
    void Serve(LoopbackHttpServer& server, const std::string& version = "3")
    {
        ASSERT_TRUE(server.Start());
        const std::string base = server.Url("");
        const std::string root = base.substr(0, base.size() - (base.back() == '/' ? 1 : 0));
        server.Route("/hall.xml", Respond(200, Replace(hallXml, "@SERVER@", root)));
        server.Route("/news.xml", Respond(200, Replace(Replace(newsXml, "@SERVER@", root), "@VERSION@", version)));
        server.Route("/pictures/shared.png", Respond(200, Picture(8, 4, 200, 40, 40)));
        server.Route("/pictures/notapicture.png", Respond(200, "<html>not a picture</html>"));
        server.Route("/pictures/unregistered.png", Respond(200, Picture(4, 4, 0, 0, 200)));
        server.Route("/pictures/frame1.png", Respond(200, Picture(4, 4, 10, 200, 10)));
        server.Route("/pictures/frame2.png", Respond(200, Picture(4, 4, 10, 10, 200)));
        server.Route("/pictures/p1.png", Respond(200, Picture(6, 9, 250, 250, 0)));
        server.Route("/pictures/l1.png", Respond(200, Picture(9, 6, 0, 250, 250)));
        serverRoot = root;
        nlohmann::json settings;
        settings["editions"]["1"]["feedUrlA"] = root + "/hall.xml";
        settings["editions"]["1"]["feedUrlB"] = root + "/news.xml";
        WriteFile(work / "settings.json", settings.dump());
    }

    // A file the probe acts on once the test's condition holds: `variable`
    // names it to the probe (NEWS_OFFER_FILE, NEWS_STOP_FILE, ...).
    struct Step
    {
        std::string variable;
        std::function<bool()> when;
    };

    // Runs arcade headless; the environment adds to the test's own. The
    // output (standard output and error) is returned. The steps' files are
    // created in order, each once its condition holds (see ChildProgramStep).
    std::string Run(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& env,
                    int* status = nullptr, const std::vector<Step>& waits = {})
    {
        std::vector<std::string> args = {DUZAD_TEST_ARCADE, "--headless", "--data", data.string(), "--prefs",
                                         (work / "prefs.json").string()};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::map<std::string, std::string> variables = {
            {"XDG_CACHE_HOME", (work / "cache").string()},
            {"XDG_DATA_HOME", (work / "share").string()},
            {"ARCADE_SETTINGS", (work / "settings.json").string()},
            {"DUZAD_REACHABILITY", "2"},
            {"SDL_AUDIODRIVER", "dummy"},
        };
        for (const auto& [name, value] : env)
            variables[name] = value;
        const fs::path output = work / "output.txt";
        std::vector<ChildProgramStep> steps;
        for (const Step& wait : waits)
        {
            const fs::path file = work / ("step-" + wait.variable);
            steps.push_back({wait.when, file});
            variables[wait.variable] = file.string();
        }
        const ChildProgramResult run = RunChildProgram(args, variables, output, 120, steps);
        EXPECT_TRUE(run.started) << "cannot start " << args[0];
        if (!run.started)
            return "";
        EXPECT_FALSE(run.timedOut) << "arcade did not end within 120 s";
        const std::string text = ReadFile(output);
        if (status != nullptr)
            *status = run.status;
        else
            EXPECT_TRUE(run.ExitedCleanly()) << "arcade failed:\n" << text;
        return text;
    }

    // Whether the run's output so far holds a line containing text.
    bool Printed(const std::string& text) { return OutputHasLine(work / "output.txt", text); }

    // The feed's downloads take real time: a run that checks what they
    // brought waits for them. It asks for the news once `offer` holds and
    // reports and quits once `done` holds, within a frame limit that no busy
    // machine reaches first.
    std::string FeedRunUntil(const std::function<bool()>& offer, const std::function<bool()>& done)
    {
        std::vector<Step> steps;
        if (offer)
            steps.push_back({"NEWS_OFFER_FILE", offer});
        steps.push_back({"NEWS_STOP_FILE", done});
        return Run({"--frame-time", "0.0166667", "--frames", "6000"}, {{"NEWS_PROBE", "feed"}, {"NEWS_REPORT", "0"}},
                   nullptr, steps);
    }

    std::string FeedRun(const std::map<std::string, std::string>& env, int frames = 200)
    {
        std::map<std::string, std::string> all = {{"NEWS_PROBE", "feed"}, {"NEWS_REPORT", std::to_string(frames - 5)}};
        for (const auto& [name, value] : env)
            all[name] = value;
        return Run({"--frame-time", "0.0166667", "--frames", std::to_string(frames)}, all);
    }

    static int Requests(LoopbackHttpServer& server, const std::string& target)
    {
        int count = 0;
        for (const HttpRequestRecord& request : server.Requests())
            count += request.target == target ? 1 : 0;
        return count;
    }

    // The news item's two pictures are in the news cache.
    bool NewsPicturesCached() { return Files(CacheFolder("newsItems")).size() == 2; }

    // The start's downloads are done: both documents read, the hall's three
    // pictures and the news item's two cached.
    bool FirstRoundCached() { return Files(CacheFolder("newsHall")).size() == 3 && NewsPicturesCached(); }

    // Whether the probe printed the line `first` before the line `then`
    // (both there).
    static bool ProbedBefore(const std::string& out, const std::string& first, const std::string& then)
    {
        const std::vector<std::string> lines = ProbeLines(out);
        const auto a = std::find(lines.begin(), lines.end(), first);
        const auto b = std::find(lines.begin(), lines.end(), then);
        return a != lines.end() && b != lines.end() && a < b;
    }

    // The feed's cache folder of that name, found below XDG_CACHE_HOME.
    fs::path CacheFolder(const std::string& name)
    {
        if (fs::exists(work / "cache"))
            for (const auto& entry : fs::recursive_directory_iterator(work / "cache"))
                if (entry.is_directory() && entry.path().filename() == name)
                    return entry.path();
        return work / "cache" / "missing" / name;
    }

    std::vector<std::string> Files(const fs::path& folder)
    {
        std::vector<std::string> names;
        if (fs::exists(folder))
            for (const auto& entry : fs::directory_iterator(folder))
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The records the run left in the preferences (the quit saves them).
    std::string StoredRecords()
    {
        nlohmann::json values = Prefs()["values"];
        if (!values.contains("newsRecords") || !values["newsRecords"].contains("value"))
            return "(no records)";
        return values["newsRecords"]["value"].get<std::string>();
    }

    // The preferences file of the store: {"format": 1, "values": {...}}.
    void WritePrefs(const nlohmann::json& values)
    {
        nlohmann::json prefs = {{"format", 1}, {"values", values}};
        WriteFile(work / "prefs.json", prefs.dump());
    }

    nlohmann::json Prefs()
    {
        nlohmann::json prefs = nlohmann::json::parse(ReadFile(work / "prefs.json"), nullptr, false);
        return prefs.is_discarded() ? nlohmann::json::object() : prefs;
    }

    fs::path work, data;
    std::string hallXml, newsXml, serverRoot;
};

TEST_F(NewsProgramTest, StartUpCachesThePanelPicturesOnceUnderHashedNamesAndShowsTheNews)
{
    LoopbackHttpServer server(64, 120.0);
    Serve(server);
    // The news is asked for once its pictures and the hall's are cached, and
    // the run ends once the popup showed.
    const std::string out = FeedRunUntil(
        [&] {
            return NewsPicturesCached() && Files(CacheFolder("newsHall")).size() == 3 &&
                   Requests(server, "/pictures/notapicture.png") == 1;
        },
        [&] { return Printed("news popup: size"); });

    EXPECT_EQ(Requests(server, "/hall.xml"), 1) << out;
    EXPECT_EQ(Requests(server, "/news.xml"), 1);
    EXPECT_EQ(Requests(server, "/pictures/shared.png"), 1) << "two panels of one address download it once";
    EXPECT_EQ(Requests(server, "/pictures/unregistered.png"), 0) << "no panel of that name is registered";
    EXPECT_EQ(Requests(server, "/pictures/notapicture.png"), 1);

    const std::vector<std::string> hall = Files(CacheFolder("newsHall"));
    const std::vector<std::string> expected = [&] {
        std::vector<std::string> names = {CacheName(serverRoot + "/pictures/shared.png"),
                                          CacheName(serverRoot + "/pictures/frame1.png"),
                                          CacheName(serverRoot + "/pictures/frame2.png")};
        std::sort(names.begin(), names.end());
        return names;
    }();
    EXPECT_EQ(hall, expected) << "the pictures under hashed names; the response that is no picture is not cached";
    EXPECT_EQ(Files(CacheFolder("newsItems")).size(), 2u) << "the news item's two pictures";

    const std::string a = ProbeLine(out, "panel PanelA");
    const std::string b = ProbeLine(out, "panel PanelB");
    const std::string picture = a.substr(0, a.find(" link")).substr(std::string("panel PanelA picture ").size());
    EXPECT_NE(picture, "none") << out;
    EXPECT_EQ(a, "panel PanelA picture " + picture + " link https://arcade.example/a");
    EXPECT_EQ(b, "panel PanelB picture " + picture + " link (none)") << "both panels show the one texture";
    EXPECT_EQ(ProbeLine(out, "panel PanelC"), "panel PanelC picture none link javascript:x");
    const std::string frames = ProbeLine(out, "display frames");
    EXPECT_EQ(Count(frames, "placeholder"), 0) << frames;
    EXPECT_NE(frames.find(" fps 1.00"), std::string::npos) << frames;
    EXPECT_EQ(ProbeLine(out, "items"), "items first");
    EXPECT_EQ(ProbeLine(out, "stored"), "stored kept text");
    EXPECT_NE(ProbeLine(out, "records").find("records id=first,hallEntered=1,resumed=0,returned=0,hallEnteredTime="),
              std::string::npos)
        << "the shown item is listed: " << ProbeLine(out, "records");
    EXPECT_EQ(Count(out, "news popup: size"), 1) << out;
}

TEST_F(NewsProgramTest, OfflineTheFeedAsksForNothing)
{
    LoopbackHttpServer server(64, 120.0);
    Serve(server);
    const std::string out = FeedRun({{"DUZAD_REACHABILITY", "0"}, {"NEWS_OFFER", "60"}}, 120);
    EXPECT_TRUE(server.Requests().empty()) << out;
    EXPECT_EQ(ProbeLine(out, "items"), "items") << out;
    EXPECT_EQ(Count(out, "news popup: size"), 0);
}

// Documents that are none: each is named in the log (its address without
// the query, which may carry a key) with the reason, and the feed goes on
// without it.
TEST_F(NewsProgramTest, AFolderAnEmptyFileOrAForeignDocumentIsNamedInTheLogWithTheReason)
{
    fs::create_directories(work / "feeds" / "folder");
    WriteFile(work / "feeds" / "empty.xml", "");
    LoopbackHttpServer server(64, 120.0);
    server.Route("/other.xml", Respond(200, "<html><body>moved</body></html>"));
    server.Route("/broken.xml", Respond(404, "gone"));
    ASSERT_TRUE(server.Start());
    struct Case
    {
        std::string hall, news;
        std::vector<std::string> lines;
    };
    const std::string root = "file://" + (work / "feeds").string();
    const Case cases[] = {
        {root + "/folder", root + "/empty.xml",
         {"news feed: the hall document " + root + "/folder is a folder, not a document",
          "news feed: the news document " + root + "/empty.xml is empty"}},
        {server.Url("/other.xml?key=secret"), server.Url("/broken.xml?key=secret"),
         {"news feed: the hall document " + server.Url("/other.xml") + " has no arcadefeed element",
          "news feed: the news document " + server.Url("/broken.xml") + " cannot be downloaded: "}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hall);
        nlohmann::json settings;
        settings["editions"]["1"]["feedUrlA"] = c.hall;
        settings["editions"]["1"]["feedUrlB"] = c.news;
        WriteFile(work / "settings.json", settings.dump());
        // The server's answers take real time: the run ends once every
        // line is in the log.
        const std::string out = FeedRunUntil(nullptr, [&] {
            for (const std::string& line : c.lines)
                if (!Printed(line))
                    return false;
            return true;
        });
        for (const std::string& line : c.lines)
            EXPECT_EQ(Count(out, line), 1) << line << "\n" << out;
        EXPECT_EQ(Count(out, "secret"), 0) << out;
        EXPECT_EQ(ProbeLine(out, "items"), "items") << out;
    }
}

TEST_F(NewsProgramTest, TheSameVersionKeepsTheCountsAndANewOneResetsThemAndEmptiesTheNewsCache)
{
    {
        LoopbackHttpServer server(64, 120.0);
        Serve(server, "3");
        FeedRunUntil([&] { return NewsPicturesCached(); },
                     [&] { return Printed("news popup: size"); });
    }
    const fs::path marker = CacheFolder("newsItems") / "marker.png";
    WriteFile(marker, "kept");
    {
        LoopbackHttpServer server(64, 120.0);
        Serve(server, "3");
        // The run ends once the news document has been read (the cache
        // already holds its pictures, so nothing more is downloaded).
        FeedRunUntil(nullptr, [&] { return Printed("news read"); });
        EXPECT_NE(StoredRecords().find("id=first\thallEntered=1\t"), std::string::npos) << StoredRecords();
        EXPECT_TRUE(fs::exists(marker)) << "the same version keeps the news cache";
    }
    {
        LoopbackHttpServer server(64, 120.0);
        Serve(server, "4");
        // The run ends once the emptied cache holds the pictures again.
        FeedRunUntil(nullptr, [&] { return !fs::exists(marker) && NewsPicturesCached(); });
        EXPECT_NE(StoredRecords().find("id=first\thallEntered=0\t"), std::string::npos) << StoredRecords();
        EXPECT_FALSE(fs::exists(marker)) << "a new version empties the news cache";
    }
}

TEST_F(NewsProgramTest, TheNewsSwitchAtZeroPreventsEveryPopup)
{
    LoopbackHttpServer server(64, 120.0);
    Serve(server);
    WritePrefs({{"newsEnabled", {{"type", "int"}, {"value", 0}}}});
    const std::string out = FeedRunUntil([&] { return NewsPicturesCached(); },
                                         [&] { return Printed(" offered"); });
    EXPECT_EQ(Count(out, "news popup: size"), 0) << out;
    EXPECT_NE(StoredRecords().find("id=first\thallEntered=0\t"), std::string::npos) << StoredRecords();
}

// The headless player keeps its screen upright (768 x 1024 for --size
// 1024x768) until a script turns it, so the program run checks the portrait
// case; the script tests check the landscape sizes of the same arithmetic.
TEST_F(NewsProgramTest, ThePopupKeepsAPictureThatFitsAtOnePixelPerPixel)
{
    const std::string out = Run({"--size", "768x1024", "--frame-time", "0.0166667", "--frames", "8"},
                                {{"NEWS_PROBE", "layout"}, {"NEWS_PORTRAIT", "640x960"}, {"NEWS_LANDSCAPE", "2048x512"},
                                 {"DUZAD_REACHABILITY", "0"}});
    EXPECT_EQ(ProbeLine(out, "landscape"), "landscape False screen 768x1024") << out;
    EXPECT_EQ(Count(out, "news popup: size 640.00 x 960.00"), 1) << out;
}

// The plug-in record's calls, "name(arg|arg...)", in order.
std::vector<std::string> RecordedCalls(const fs::path& record)
{
    std::vector<std::string> calls;
    std::istringstream in(ReadFile(record));
    std::string line;
    while (std::getline(in, line))
    {
        nlohmann::json call = nlohmann::json::parse(line, nullptr, false);
        if (call.is_discarded() || !call.contains("name"))
            continue;
        std::string text = call["name"].get<std::string>() + "(";
        if (call.contains("arguments"))
            for (size_t i = 0; i < call["arguments"].size(); ++i)
            {
                const nlohmann::json& argument = call["arguments"][i];
                text += (i > 0 ? "|" : "") + (argument.is_string() ? argument.get<std::string>() : argument.dump());
            }
        calls.push_back(text + ")");
    }
    return calls;
}

// The calls whose names start with one of the prefixes.
std::vector<std::string> Only(const std::vector<std::string>& calls, const std::vector<std::string>& prefixes)
{
    std::vector<std::string> kept;
    for (const std::string& call : calls)
        for (const std::string& prefix : prefixes)
            if (call.rfind(prefix, 0) == 0)
            {
                kept.push_back(call);
                break;
            }
    return kept;
}

std::string Joined(const std::vector<std::string>& calls)
{
    std::string text;
    for (const std::string& call : calls)
        text += call + "\n";
    return text;
}

TEST_F(NewsProgramTest, TheControllerStartsTheServicesInItsOrder)
{
    LoopbackHttpServer server(64, 120.0);
    Serve(server);
    const fs::path record = work / "record.jsonl";
    // The feed's first request takes real time: the run ends once the server
    // has seen it, within a frame limit no busy machine reaches first.
    const std::string out = Run({"--frame-time", "0.0166667", "--frames", "6000"},
                                {{"DUZAD_PLUGIN_RECORD", record.string()}}, nullptr,
                                {{"NEWS_STOP_FILE", [&] { return Requests(server, "/hall.xml") >= 1; }}});
    // The plug-in stand-ins record the session, the rating prompt's launch
    // notice and the controller switch (the settings give no session key);
    // the quit turns the switch off again.
    const std::vector<std::string> start =
        Only(RecordedCalls(record), {"_analyticsStartSession", "_ratePrompt", "_arcadeController"});
    const std::vector<std::string> expected = {
        "_analyticsStartSession()", "_ratePromptLogUse()", "_arcadeControllerSetActive(1)", "_arcadeControllerSetActive(0)",
    };
    EXPECT_EQ(Joined(start), Joined(expected));
    // The second analytics package's three calls close the start.
    const size_t session = out.find("analytics package: session ");
    const size_t user = out.find("analytics package: user information [||]");
    const size_t copy = out.find("analytics package: log copy on");
    EXPECT_NE(session, std::string::npos) << out;
    EXPECT_LT(session, user);
    EXPECT_LT(user, copy);
    EXPECT_TRUE(fs::exists(CacheFolder("newsHall"))) << "the feed started";
    EXPECT_GE(Requests(server, "/hall.xml"), 1);
}

TEST_F(NewsProgramTest, AResumeAtTheHallWithTheResetKeyDeletesEveryPreferenceAndRefreshesTheFeed)
{
    LoopbackHttpServer server(64, 120.0);
    Serve(server);
    WritePrefs({{"resetAllPreferences", {{"type", "int"}, {"value", 1}}},
                {"probeMarker", {{"type", "string"}, {"value", "old"}}}});
    WriteFile(work / "input.txt", "300 pause\n304 resume\n");
    // The downloads take real time, and the pause has a frame of its own:
    // the probe holds every frame for 20 ms until the start's downloads are
    // done (6 s before the pause at the least), and the run ends once the
    // server has answered the refresh, within a frame limit no busy machine
    // reaches first.
    const std::string out =
        Run({"--frame-time", "0.0166667", "--frames", "20000", "--input", (work / "input.txt").string()},
            {{"NEWS_PROBE", "feed"}, {"NEWS_REPORT", "0"}}, nullptr,
            {{"NEWS_PACE_FILE", [&] { return FirstRoundCached(); }},
             {"NEWS_STOP_FILE", [&] {
                  return Requests(server, "/hall.xml") >= 2 && Requests(server, "/pictures/shared.png") >= 2 &&
                         Requests(server, "/news.xml") >= 2;
              }}});
    ASSERT_TRUE(ProbedBefore(out, "paced until here", "pause True")) << "the start's downloads were not done at the pause:\n"
                                                                       << out;
    const nlohmann::json values = Prefs()["values"];
    EXPECT_FALSE(values.contains("probeMarker")) << values.dump();
    EXPECT_FALSE(values.contains("resetAllPreferences")) << values.dump();
    std::vector<std::string> pauses;
    for (const std::string& line : ProbeLines(out))
        if (line.rfind("pause ", 0) == 0)
            pauses.push_back(line);
    EXPECT_EQ(Joined(pauses), "pause True\npause False\n") << out;
    EXPECT_EQ(Requests(server, "/hall.xml"), 2) << "the resume at the hall refreshes the feed";
    EXPECT_EQ(Requests(server, "/pictures/shared.png"), 2)
        << "an unchanged hall document empties the hall cache, so its pictures come anew";
    EXPECT_EQ(Requests(server, "/news.xml"), 2);
}

TEST_F(NewsProgramTest, AResumeInACabinetLevelRefreshesNothingButStillNotifiesTheServices)
{
    LoopbackHttpServer server(64, 120.0);
    Serve(server);
    const fs::path record = work / "record.jsonl";
    WriteFile(work / "input.txt", "60 pause\n64 resume\n");
    // The feed's first request takes real time: the probe holds every frame
    // for 20 ms until the server has seen it, so it comes before the resume
    // and the 56 frames after the resume are left for a refresh to show.
    const std::string out = Run({"--frame-time", "0.0166667", "--frames", "120", "--input", (work / "input.txt").string()},
                                {{"NEWS_PROBE", "level"}, {"NEWS_LOAD", "20"}, {"DUZAD_PLUGIN_RECORD", record.string()}},
                                nullptr, {{"NEWS_PACE_FILE", [&] { return Requests(server, "/hall.xml") >= 1; }}});
    ASSERT_TRUE(ProbedBefore(out, "paced until here", "pause False")) << "no request before the resume:\n" << out;
    EXPECT_NE(out.find("AppMain: level 1 loaded"), std::string::npos) << out;
    EXPECT_EQ(Requests(server, "/hall.xml"), 1) << "no refresh away from the hall";
    const std::vector<std::string> calls = RecordedCalls(record);
    EXPECT_EQ(Only(calls, {"_ratePromptLogUse"}).size(), 2u) << "the rating prompt hears of the resume:\n" << Joined(calls);
    EXPECT_EQ(Joined(Only(calls, {"_arcadeControllerSetActive"})),
              "_arcadeControllerSetActive(1)\n_arcadeControllerSetActive(0)\n_arcadeControllerSetActive(1)\n"
              "_arcadeControllerSetActive(0)\n")
        << "start, pause, resume and quit";
}

TEST_F(NewsProgramTest, TheHallLoadedAgainOffersTheReturnedNewsBeforeTheRefresh)
{
    LoopbackHttpServer server(64, 120.0);
    Serve(server);
    // The downloads take real time: level 1 is loaded once the start's
    // downloads are done (no panel is registered here, so the news item's
    // pictures are the last), the hall again once level 1 is there, and the run
    // ends once the server has answered the refresh and the popup showed,
    // within a frame limit no busy machine reaches first.
    const std::string out = Run({"--frame-time", "0.0166667", "--frames", "6000"},
                                {{"NEWS_PROBE", "level"}, {"NEWS_LOAD", "0"}}, nullptr,
                                {{"NEWS_LOAD_FILE", [&] { return NewsPicturesCached(); }},
                                 {"NEWS_BACK_FILE", [&] { return Printed("AppMain: level 1 loaded"); }},
                                 {"NEWS_STOP_FILE", [&] {
                                      return Requests(server, "/hall.xml") >= 2 && Printed("news popup: size");
                                  }}});
    const size_t back = out.find("AppMain: level 0 loaded");
    const size_t offer = out.find("AppMain: offering first for ReturnedToHall");
    ASSERT_NE(back, std::string::npos) << out;
    EXPECT_NE(offer, std::string::npos) << "the items held before the refresh are offered:\n" << out;
    EXPECT_LT(back, offer);
    EXPECT_EQ(Requests(server, "/hall.xml"), 2) << "the hall's load refreshes the feed";
    EXPECT_EQ(Count(out, "news popup: size"), 1);
    EXPECT_NE(StoredRecords().find("id=first\thallEntered=0\tresumed=0\treturned=1\t"), std::string::npos)
        << StoredRecords();
}

// The controller's target of 60 sets the display link's interval to 1: a
// frame then advances half the frame time. The first two frames take the
// engine's first step and the third was scheduled at the start-up interval
// before the controller woke.
TEST_F(NewsProgramTest, TheControllersFrameRateHalvesTheFrameTime)
{
    const std::string out = Run({"--frame-time", "0.0333333", "--frames", "12"},
                                {{"NEWS_DT", "1"}, {"DUZAD_REACHABILITY", "0"}});
    std::vector<std::string> times;
    for (const std::string& line : ProbeLines(out))
        if (line.rfind("dt ", 0) == 0)
            times.push_back(line);
    ASSERT_EQ(times.size(), 12u) << out;
    for (size_t i = 3; i < times.size(); ++i)
        EXPECT_EQ(times[i], "dt 0.0166667") << "frame " << i + 1;
}

TEST_F(NewsProgramTest, MoviesPlayOnlyFromWebAddressesAndLinksOpenOnlyWebAddresses)
{
    {
        const std::string out = Run({"--frame-time", "0.0166667", "--frames", "10"},
                                    {{"NEWS_PROBE", "movie"}, {"NEWS_MOVIES", "https://movies.arcade.example/1.mp4"}});
        EXPECT_EQ(Count(out, "-> _PlayMovie("), 1) << out;
        EXPECT_EQ(Count(out, "-> _PlayMovie(https://movies.arcade.example/1.mp4)"), 1);
        std::vector<std::string> pauses;
        for (const std::string& line : ProbeLines(out))
            if (line.rfind("pause ", 0) == 0)
                pauses.push_back(line);
        EXPECT_EQ(Joined(pauses), "pause True\npause False\n") << out;
        EXPECT_EQ(ProbeLine(out, "movie index"), "movie index 0") << "one entry: the next press plays it again";
    }
    {
        const std::string out = Run({"--frame-time", "0.0166667", "--frames", "10"},
                                    {{"NEWS_PROBE", "movie"}, {"NEWS_MOVIES", "file:///etc/passwd javascript:x"},
                                     {"NEWS_PLAYS", "2"}});
        EXPECT_EQ(Count(out, "-> _PlayMovie("), 0) << out;
        EXPECT_EQ(Count(out, "only http and https addresses are played"), 2);
    }
    {
        const fs::path opened = work / "opened.txt";
        WriteFile(work / "opener.sh", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened.string() + "'\n");
        fs::permissions(work / "opener.sh", fs::perms::owner_all);
        WriteFile(work / "answers.json", "{\"OnAlertConfirm\": \"1\"}");
        const std::string out =
            Run({"--frame-time", "0.0166667", "--frames", "12", "--url-opener", (work / "opener.sh").string()},
                {{"NEWS_PROBE", "link"}, {"NEWS_LINK", "javascript:x"},
                 {"DUZAD_PLUGIN_ANSWERS", (work / "answers.json").string()}});
        EXPECT_NE(out.find("not opening 'javascript:x'"), std::string::npos) << out;
        EXPECT_FALSE(fs::exists(opened)) << ReadFile(opened);
    }
}

TEST_F(NewsProgramTest, APanelsSecondPictureReleasesTheFirstAndTheMovieListWraps)
{
    const std::string out = Run({"--frame-time", "0.0166667", "--frames", "8"}, {{"NEWS_PROBE", "media"}});
    EXPECT_EQ(ProbeLine(out, "media first"), "media first texture released second kept has picture True") << out;
    EXPECT_EQ(ProbeLine(out, "media wrapped"), "media wrapped to 0");
    EXPECT_EQ(ProbeLine(out, "media empty"), "media empty entry stays at 0");
    EXPECT_EQ(Count(out, "-> _PlayMovie(https://m/2.mp4)"), 1) << "the last entry played, then the list wrapped";
}
} // namespace
