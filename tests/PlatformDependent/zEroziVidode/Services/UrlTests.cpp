/*
 * Checks how addresses are opened outside the program and how the web view shows errors and
 * closes. OpenURLInSystem is tested with a recording opener in place of the real one, then
 * SpawnURLOpener with a script that writes down its arguments. The web view test goes through the
 * hooks of GetServiceHost(). Openers and hooks are global and capture test locals, so they are
 * removed when a test is done.
 */
#include "PlatformDependent/zEroziVidode/Services/WebView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
TEST(OpenURL, OnlyHttpAndHttpsReachTheOpener)
{
    std::vector<std::string> opened;
    SetURLOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // The scheme is matched without regard to case. A single slash, a missing host or a space
    // refuses the address, while a semicolon in the query is allowed.
    const struct
    {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://a.example/x?q=1;ls", true}, {"HTTP://a.example", true}, {"file:///etc/passwd", false},
        {"javascript:x", false},             {"http:/a", false},         {"https://", false},
        {"https://a b", false},              {"feed://a.example", false}, {"", false},
    };
    for (const auto& c : cases)
    {
        opened.clear();
        EXPECT_EQ(OpenURLInSystem(c.url), c.opens) << c.url;
        // The return value alone is not enough: a refused address must not have reached the opener
        // at all.
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.url;
        if (c.opens && !opened.empty())
            EXPECT_EQ(opened[0], c.url);
    }
    EXPECT_FALSE(OpenURLInSystem(nullptr));
    // The opener holds a reference to the local list, so it is dropped before the list goes away.
    SetURLOpener(nullptr);
}

// The real opener runs a program with the URL as its one argument: a fake
// program records its arguments one per line, and a shell would have run
// the command after the semicolon.
TEST(OpenURL, SpawnedOpenerGetsOneArgument)
{
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("urlopener-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path record = folder / "args.txt";
    const fs::path marker = folder / "ran";
    const fs::path program = folder / "fake-opener";
    {
        // The inner scope closes the script before it is started; Linux refuses to run a file that
        // is still open for writing.
        std::ofstream script(program);
        // The quoted "$@" keeps each argument whole, so an address split at its space would show
        // up as two lines.
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << record.string() << "'; done\n";
    }
    fs::permissions(program, fs::perms::owner_all);
    const std::string url = "https://a.example/x?q=1;touch " + marker.string();
    ASSERT_TRUE(SpawnURLOpener(program.c_str(), url));
    // The spawned program runs on its own, so its output is awaited for up to 200 * 10 ms, about
    // two seconds.
    for (int i = 0; i < 200 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The record file exists before its text is complete; the pause lets the write finish and
    // gives a wrongly started command time to leave its marker.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(record);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), url + "\n");
    EXPECT_FALSE(fs::exists(marker)) << "the URL went through a shell";
    // A program that cannot be started must be reported to the caller as false.
    EXPECT_FALSE(SpawnURLOpener((folder / "missing").c_str(), url));
    fs::remove_all(folder);
}

TEST(WebView, ErrorPageIsEscapedAndCloseResumes)
{
    std::vector<int> pauses;
    std::vector<bool> statusBar;
    GetServiceHost().pausePlayer = [&](int state) { pauses.push_back(state); };
    GetServiceHost().setStatusBarHidden = [&](bool hidden) { statusBar.push_back(hidden); };
    WebViewController controller;
    EXPECT_EQ(controller.closeButton().title, "Close");
    EXPECT_EQ(controller.webView().frame, (ServiceRect{0, 16, 320, 432}));
    controller.load("https://a.example");
    EXPECT_TRUE(controller.webView().inWindow);
    // The ampersand is escaped as well, but not the ones the escapes themselves bring in: "<" must
    // give "&lt;", not "&amp;lt;".
    controller.webViewDidFailLoadWithError("<script>x</script> & 'q'");
    EXPECT_EQ(controller.webView().loadedHTML,
              "<html><center><font size=+5 color='red'>An error occurred:<br>"
              "&lt;script&gt;x&lt;/script&gt; &amp; &#39;q&#39;</font></center></html>");
    controller.action();
    EXPECT_FALSE(controller.closeButton().inWindow);
    // Closing calls the pause hook exactly once, with state 0, which resumes the player.
    EXPECT_EQ(pauses, std::vector<int>{0});
    // The list keeps the order of calls: the status bar is shown first and hidden again by the
    // time the view has closed.
    EXPECT_EQ(statusBar, (std::vector<bool>{false, true}));
    ResetServiceHost();
}
} // namespace
