// The catalogue's two steps against the loopback server, the tap and the
// close, the shield's mood, and what a chosen product may open.
#include "crosspromo/CatalogueTransfer.h"
#include "crosspromo/CrossPromoEntryPoints.h"
#include "crosspromo/CrossPromoSettings.h"
#include "crosspromo/CrossPromoView.h"
#include "crosspromo/CrossSellManager.h"
#include "PlatformDependent/zEroziVidode/DeviceInfo.h"
#include "PlatformDependent/zEroziVidode/PlayerPrefs.h"
#include "PlatformDependent/zEroziVidode/Services/PluginStandIns.h"
#include "PlatformDependent/zEroziVidode/Services/ServiceHost.h"
#include "PlatformDependent/zEroziVidode/Services/WebView.h"
#include "PlatformDependent/zEroziVidode/iPhoneInputImpl.h"
#include "Runtime/Export/WWW/iPhoneWWW.h"
#include "tests/crosspromo/FakeShell.h"
#include "tests/crosspromo/MisbehavingServer.h"
#include "tests/crosspromo/PumpTransfers.h"
#include "tests/support/engine/LogCapture.h"
#include "tests/support/http/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace
{
// Reads a whole seed file in binary mode, so its bytes reach the server unchanged. A file that
// cannot be opened yields an empty string here, and the failure shows up in the expectations of
// the calling test.
std::string Seed(const char* name)
{
    std::ifstream file(std::string(DUZAD_TEST_SEEDS) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

struct Call
{
    std::string name;
    std::vector<std::string> arguments;
};

// Stands in for the native plugins and keeps each entry point call in the order it was made, so
// that tests can check alerts and analytics events. Answers are ignored, as these tests look only
// at what the module calls.
class RecordingBackend : public PluginBackend
{
public:
    void EntryPointCalled(const char* name, const std::vector<std::string>& arguments) override
    {
        calls.push_back({name, arguments});
    }
    void Answer(const std::string&, const std::string&, const std::string&) override {}
    // Returns the first argument of each call made under this name, oldest first. A call without
    // arguments adds an empty string, so the size of the result still equals the number of such
    // calls.
    std::vector<std::string> Named(const char* name) const
    {
        std::vector<std::string> found;
        for (const Call& call : calls)
            if (call.name == name)
                found.push_back(call.arguments.empty() ? std::string() : call.arguments[0]);
        return found;
    }
    std::vector<Call> calls;
};

// Fixture that gives each test its own folder, preferences, clock, plugin backend and shell. The
// hooks it installs are global and lead back into this object, so TearDown has to take them out
// before the object is destroyed. Tests serve a catalogue, call an entry point, wait with Loaded
// and then read the manager, the backend or the log.
class Catalogue : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X characters in place, so the template has to be a writable array
        // and not a pointer to a literal.
        char folder[] = "/tmp/crosspromo-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_Folder = folder;
        ResetPlayerPrefsForTests();
        SetPlayerPrefsPath(m_Folder + "/prefs.json");
        SetPluginBackend(&backend);
        InstallFakeShell(pauses, opened);
        // The desktop's handler for the social network's app scheme.
        SetURLSchemeHandlerQuery([this](const std::string& scheme)
                                 { return appInstalled && scheme == "fb"; });
        // The icon cache is placed under this variable's folder, which keeps downloaded icons
        // inside the temporary folder and lets it be checked and deleted with the rest.
        setenv("XDG_CACHE_HOME", m_Folder.c_str(), 1);
        // The clock reads the member at each call, so a test moves time simply by assigning now.
        SetCrossPromoClock([this]() { return now; });
    }
    void TearDown() override
    {
        RemoveFakeShell();
        SetCrossPromoClock(nullptr);
        SetPluginBackend(nullptr);
        ResetPlayerPrefsForTests();
        unsetenv("XDG_CACHE_HOME");
        std::system(("rm -rf '" + m_Folder + "'").c_str());
    }

    // lists serves the product list; feed, the feed host, names it under
    // this build's bundle identifier.
    void Serve(LoopbackHttpServer& lists, LoopbackHttpServer& feed, const HttpRoute& list)
    {
        // The order matters: the list server must be listening before its address, port included,
        // can be written into the feed file, and the feed server must be listening before its own
        // address becomes the feed host.
        lists.Route("/lists/arcade.json", list);
        ASSERT_TRUE(lists.Start());
        // The entry for another app comes first on purpose. A reader that took the first address
        // instead of looking up this build's identifier would ask the wrong server and fail the
        // tests.
        feed.Route("/feeds/apps-tesk.json", Respond(200, "{\"other.app\": \"http://127.0.0.1:1/x\", "
                                                         "\"com.example.arcade\": \"" +
                                                             lists.Url("/lists/arcade.json") + "\"}"));
        ASSERT_TRUE(feed.Start());
        UseFeedHost(feed.Url(""));
    }
    // feed, the feed host, names listAddress as this build's product list.
    void ServeFeedNaming(LoopbackHttpServer& feed, const std::string& listAddress)
    {
        feed.Route("/feeds/apps-tesk.json", Respond(200, "{\"com.example.arcade\": \"" + listAddress + "\"}"));
        ASSERT_TRUE(feed.Start());
        UseFeedHost(feed.Url(""));
    }
    void UseFeedHost(const std::string& host)
    {
        CrossPromoSettings settings;
        settings.feedHost = host;
        settings.socialSite = "https://www.social.example";
        SetCrossPromoSettings(&settings);
    }
    // Pumps until no transfer is running. True means that the transfers have ended, not that they
    // succeeded, so callers still have to check the catalogue, the alert or the log.
    bool Loaded()
    {
        return PumpUntil([] { return GetRunningCrossPromoTransferCount() == 0; });
    }

    std::string m_Folder;
    RecordingBackend backend;
    std::vector<bool> pauses;
    bool appInstalled = false;
    std::vector<std::string> opened;
    double now = 1.0e9;
};
} // namespace

TEST_F(Catalogue, InitFetchesTheFeedFileThenTheProductListAndReadsItsEntries)
{
    LoopbackHttpServer lists(4, 30.0), feed(4, 30.0);
    Serve(lists, feed, Respond(200, Seed("product-list.json")));
    _initCrossSell();
    CrossSellManager& manager = CrossSellManager::sharedManager();
    // The entry point only starts the first step. Until the transfers are pumped the manager
    // reports a download in progress and the table shows its loading row.
    EXPECT_TRUE(manager.isDownloadingAppList());
    EXPECT_EQ(manager.productListViewController().cellForRow(0, 0).title, "Loading...");
    ASSERT_TRUE(Loaded());

    // The sizes are asserted, not just expected, because the next line indexes the vector and
    // would read past its end if no request had arrived.
    ASSERT_EQ(feed.Requests().size(), 1u);
    EXPECT_EQ(feed.Requests()[0].target, "/feeds/apps-tesk.json");
    ASSERT_EQ(lists.Requests().size(), 1u);
    EXPECT_FALSE(manager.isDownloadingAppList());
    // Two categories: the one that is not an object is skipped, the one
    // whose entries are not an array is kept, empty.
    ASSERT_EQ(manager.productCategories(), (std::vector<std::string>{"Games", ""}));
    ASSERT_EQ(manager.productData()[0].size(), 2u) << "the entry 7 contributes nothing";
    EXPECT_TRUE(manager.productData()[1].empty());
    const ProductData& full = manager.productData()[0][0];
    EXPECT_EQ(full.entryTitle, "Pinball");
    EXPECT_EQ(full.entryDescription, "Flippers");
    EXPECT_EQ(full.entryAnalyticTag, "XP_PINBALL");
    EXPECT_EQ(full.entryURL, "https://store.example/pinball");
    // The second entry has only a title in the fields checked here; an absent text is read as an
    // empty string and does not cause the entry to be dropped.
    const ProductData& bare = manager.productData()[0][1];
    EXPECT_EQ(bare.entryTitle, "No icon");
    EXPECT_EQ(bare.entryIconURL, "");
    EXPECT_EQ(bare.entryURL, "");
    // Skipped parts of a list are not a failed download, so the user sees no alert for them.
    EXPECT_TRUE(backend.Named("_alertShowMessage").empty());
}

// Both cases fail in the second step: the feed file is served correctly and names a list that is
// then too large or missing. Either way the user gets a single alert and the table changes from
// its loading row to the connection message.
TEST_F(Catalogue, FailedStepsAlertAndLeaveThePlaceholder)
{
    struct Case
    {
        const char* what;
        HttpRoute list;
    };
    const Case cases[] = {
        {"a body past 1 MiB", Respond(200, std::string(kMaxCatalogueBody + 4096, ' '))},
        {"a status that is not a success", Respond(404, "missing")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The backend lives as long as the test, while the expectation below is for exactly one
        // call per case, so the calls of the previous case have to go. The manager is reset for
        // the same reason, or it would carry its state over.
        backend.calls.clear();
        CrossSellManager::resetSharedManager();
        LoopbackHttpServer lists(4, 30.0), feed(4, 30.0);
        Serve(lists, feed, c.list);
        _initCrossSell();
        ASSERT_TRUE(Loaded());
        CrossSellManager& manager = CrossSellManager::sharedManager();
        EXPECT_TRUE(manager.productCategories().empty());
        ASSERT_EQ(backend.calls.size(), 1u);
        EXPECT_EQ(backend.calls[0].name, "_alertShowMessage");
        EXPECT_EQ(backend.calls[0].arguments[0], "Cannot Connect to Server");
        EXPECT_FALSE(backend.calls[0].arguments[1].empty()) << "the error's text";
        EXPECT_EQ(backend.calls[0].arguments[2], "OK");
        EXPECT_EQ(manager.productListViewController().cellForRow(0, 0).title,
                  "Could not connect to server. Please check internet connection.");
    }
}

// Every failed step names itself, the address's host and the reason in the
// log; the product list's address carries a key in its query, which the log
// never shows.
TEST_F(Catalogue, EveryFailedDownloadIsLoggedWithItsHostAndCause)
{
    // Says who answers for the product list: the loopback server with the case's own route, the
    // loopback server redirecting to itself, or a server that breaks the exchange below the level
    // of HTTP responses.
    enum Server
    {
        kRoute,
        kRedirectLoop,
        kMisbehaving,
    };
    struct Case
    {
        const char* what;
        Server server;
        HttpRoute route;                     // kRoute
        MisbehavingServer::Behaviour misbehaviour; // kMisbehaving
        const char* cause;                   // part of the logged reason; empty: any
    };
    // The connection closes after 10 of the 100 bytes, so the client gets a successful status but
    // less body than it was promised. That must count as a failure and not as a list that happens
    // to be damaged.
    HttpRoute shortBody = Respond(200, std::string(100, '['));
    shortBody.closeAfter = 10;
    const Case cases[] = {
        {"a missing list", kRoute, Respond(404, "missing"), MisbehavingServer::kStall, "HTTP/1.1 404 Not Found"},
        {"a server error", kRoute, Respond(500, "broken"), MisbehavingServer::kStall, "HTTP/1.1 500"},
        {"a short body", kRoute, shortBody, MisbehavingServer::kStall, "partial file"},
        {"a redirect loop", kRedirectLoop, HttpRoute(), MisbehavingServer::kStall, "redirects"},
        {"a reset", kMisbehaving, HttpRoute(), MisbehavingServer::kReset, ""},
        {"a 100 MiB body", kMisbehaving, HttpRoute(), MisbehavingServer::kHugeBody, "larger than 1048576 bytes"},
        {"a stalled server", kMisbehaving, HttpRoute(), MisbehavingServer::kStall, kTimedOutError},
    };
    // With this limit the stalled case ends after about half a second. The setting is global and
    // outlives the loop, which is why it is raised again afterwards.
    SetCatalogueStallSeconds(0.5);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CrossSellManager::resetSharedManager();
        LoopbackHttpServer lists(30, 30.0), feed(4, 30.0);
        // The server is built for each case, even those that never use it; their misbehaviour
        // value is only there to fill the field. Its address is put in the feed file for the
        // kMisbehaving cases alone.
        MisbehavingServer misbehaving(c.misbehaviour);
        std::string list;
        if (c.server == kMisbehaving)
        {
            ASSERT_TRUE(misbehaving.Started());
            list = misbehaving.Url("/lists/arcade.json?key=secret");
        }
        else
        {
            if (c.server == kRoute)
                lists.Route("/lists/arcade.json", c.route);
            ASSERT_TRUE(lists.Start());
            list = lists.Url("/lists/arcade.json?key=secret");
            // The loop's address is known once the server listens; nothing
            // is requested before the feed names it.
            HttpRoute loop = Respond(302, "");
            // The redirect leads to the very address that was requested, query included, so
            // following it never reaches a body and the client has to stop by its own limit.
            loop.location = list;
            if (c.server == kRedirectLoop)
                lists.Route("/lists/arcade.json", loop);
        }
        ServeFeedNaming(feed, list);
        const std::string host = list.substr(7, list.find('/', 7) - 7);
        LogCapture log;
        _initCrossSell();
        ASSERT_TRUE(Loaded());
        EXPECT_TRUE(CrossSellManager::sharedManager().productCategories().empty());
        ASSERT_EQ(log.CountContaining("Cross-promotion: cannot load the product list from " + host + ": "), 1)
            << testing::PrintToString(log.Messages());
        for (const std::string& message : log.Messages())
        {
            if (message.find("cannot load the product list") != std::string::npos)
            {
                // The reason starts after the host, a colon and a space, hence the 2. An empty
                // expected cause is found at position 0 of any text, so the reset case requires
                // only that some reason was given.
                const std::string cause = message.substr(message.find(host + ": ") + host.size() + 2);
                EXPECT_FALSE(cause.empty());
                EXPECT_NE(cause.find(c.cause), std::string::npos) << cause;
            }
            // This is checked for each captured message, not just the failure line, since a
            // progress or debug message could reveal the query as well.
            EXPECT_EQ(message.find("secret"), std::string::npos) << "the address's query stays out: " << message;
        }
    }
    SetCatalogueStallSeconds(60.0);

    // The first step names itself.
    LoopbackHttpServer feed(4, 30.0);
    // No route is set, so the request for the feed file itself is answered with 404 and the load
    // ends before any product list is known.
    ASSERT_TRUE(feed.Start());
    UseFeedHost(feed.Url(""));
    CrossSellManager::resetSharedManager();
    LogCapture log;
    _initCrossSell();
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(log.Count("Cross-promotion: cannot load the feed file from 127.0.0.1:" + std::to_string(feed.Port()) +
                        ": HTTP/1.1 404 Not Found"),
              1)
        << testing::PrintToString(log.Messages());
}

// A feed file or product list that does not fit its format is logged with
// what is wrong; the parts that fit are kept.
TEST_F(Catalogue, DamagedCatalogueDocumentsAreLoggedWithWhatIsWrong)
{
    struct Case
    {
        const char* what;
        std::string list;
        std::string problem;
        size_t kept;
    };
    // The messages count categories and entries from 1. In the seed, category 2 is dropped but
    // category 3 stays with no entries, so 2 are kept. In the last case seven categories are bad:
    // five are spelled out, the other two become "and 2 more", and the eighth is kept. This cap
    // keeps the log line short however long the list is.
    const Case cases[] = {
        {"an empty body", "", "it is empty", 0},
        {"cut short", "[{\"title\": \"Ga", "it is not valid JSON", 0},
        {"an object", "{\"title\": \"Games\"}", "it is not a JSON array", 0},
        {"the seed's skipped parts", Seed("product-list.json"),
         "entry 3 of category 1 is not an object; category 2 is not an object; the entries of category 3 are not "
         "an array",
         2},
        {"many bad categories", "[1, 2, 3, 4, 5, 6, 7, {\"title\": \"ok\"}]",
         "category 1 is not an object; category 2 is not an object; category 3 is not an object; category 4 is not "
         "an object; category 5 is not an object; and 2 more",
         1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CrossSellManager::resetSharedManager();
        LoopbackHttpServer lists(4, 30.0), feed(4, 30.0);
        Serve(lists, feed, Respond(200, c.list));
        LogCapture log;
        _initCrossSell();
        ASSERT_TRUE(Loaded());
        EXPECT_EQ(CrossSellManager::sharedManager().productCategories().size(), c.kept);
        // The kept count is part of the expected line, so the log has to agree with what the
        // manager holds, which is checked just above.
        EXPECT_EQ(log.Count("Cross-promotion: the product list from 127.0.0.1:" + std::to_string(lists.Port()) +
                            " is damaged (" + c.problem + "); " + std::to_string(c.kept) + " categories kept"),
                  1)
            << testing::PrintToString(log.Messages());
        EXPECT_EQ(log.CountContaining("Cross-promotion: 0 categories"), 0) << "nothing is reported as loaded";
    }

    struct FeedCase
    {
        const char* body;
        const char* problem;
    };
    // Each body arrives with status 200 but gives no usable address, so the load stops at the
    // first step and no list server is needed. The third body is well formed and fails only
    // because this build's identifier is absent.
    const FeedCase feeds[] = {
        {"", "it is empty"},
        {"[\"com.example.arcade\"]", "it is not a JSON object"},
        {"{\"other.app\": \"http://127.0.0.1:1/x\"}", "it names no product list for com.example.arcade"},
        {"{\"com.example.arcade\": 7}", "its value for com.example.arcade is not a text"},
    };
    for (const FeedCase& c : feeds)
    {
        SCOPED_TRACE(c.body);
        CrossSellManager::resetSharedManager();
        LoopbackHttpServer feed(4, 30.0);
        feed.Route("/feeds/apps-tesk.json", Respond(200, c.body));
        ASSERT_TRUE(feed.Start());
        UseFeedHost(feed.Url(""));
        LogCapture log;
        _initCrossSell();
        ASSERT_TRUE(Loaded());
        EXPECT_EQ(log.Count("Cross-promotion: the feed file from 127.0.0.1:" + std::to_string(feed.Port()) +
                            " is unusable: " + c.problem),
                  1)
            << testing::PrintToString(log.Messages());
    }
}

// The certificate is refused during the TLS handshake, before any HTTP request is sent. The server
// therefore records no request, and the user sees the same alert as for other connection failures.
TEST_F(Catalogue, AFeedHostWithAnUntrustedCertificateFailsTheFirstStep)
{
    LoopbackHttpServer feed(4, 30.0);
    feed.Route("/feeds/apps-tesk.json", Respond(200, "{}"));
    ASSERT_TRUE(feed.StartTls());
    UseFeedHost(feed.Url(""));
    _initCrossSell();
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(backend.Named("_alertShowMessage"), (std::vector<std::string>{"Cannot Connect to Server"}));
    EXPECT_TRUE(feed.Requests().empty());
    EXPECT_FALSE(CrossSellManager::sharedManager().isDownloadingAppList());
}

TEST_F(Catalogue, OnlyWebAddressesAndTheFilesOfAFeedFolderAreRequested)
{
    // A feed host that is a folder (the demo's): its files are the
    // catalogue.
    const std::string folder = "file://" + m_Folder + "/feed";
    // Creates the parent folders first, because an output stream does not create them. The stream
    // is a temporary, so the file is flushed and closed by the end of the statement and is
    // complete before the module reads it.
    auto write = [&](const std::string& name, const std::string& text) {
        std::system(("mkdir -p \"$(dirname '" + m_Folder + "/feed/" + name + "')\"").c_str());
        std::ofstream(m_Folder + "/feed/" + name) << text;
    };
    write("feeds/apps-tesk.json", "{\"com.example.arcade\": \"" + folder + "/lists/a.json\"}");
    write("lists/a.json", "[{\"title\": \"Local\", \"entries\": [{\"title\": \"One\"}]}]");
    UseFeedHost(folder);
    _initCrossSell();
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(CrossSellManager::sharedManager().productCategories(), (std::vector<std::string>{"Local"}));
    EXPECT_TRUE(backend.Named("_alertShowMessage").empty());

    // Nothing outside the folder, however the address is written.
    struct Case
    {
        std::string address;
        bool inside;
    };
    // An address is inside when the folder is followed by one slash and a plain relative name.
    // Parent steps are refused both as written and percent-encoded, and so are a doubled slash, a
    // query, the bare folder and a neighbour that merely shares the prefix. The icon in the second
    // row was never written, so the answer depends on the address and not on whether the file
    // exists.
    const Case cases[] = {
        {folder + "/lists/a.json", true},
        {folder + "/icons/one.png", true},
        {folder + "/../prefs.json", false},
        {folder + "/lists/..", false},
        {folder + "/%2e%2e/prefs.json", false},
        {folder + "//etc/passwd", false},
        {folder + "x/lists/a.json", false},
        {folder + "/lists/a.json?x=1", false},
        {folder, false},
        {"file:///etc/passwd", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsFeedFolderAddress(c.address), c.inside) << c.address;

    // A web feed host: a file address, even one the feed file names, is
    // never requested.
    LoopbackHttpServer feed(4, 30.0);
    // The list named here is the one that loaded above, so the file does exist and is valid. An
    // empty catalogue therefore shows that the address was refused, not that reading it failed.
    feed.Route("/feeds/apps-tesk.json", Respond(200, "{\"com.example.arcade\": \"" + folder + "/lists/a.json\"}"));
    ASSERT_TRUE(feed.Start());
    UseFeedHost(feed.Url(""));
    CrossSellManager::resetSharedManager();
    _initCrossSell();
    ASSERT_TRUE(Loaded());
    EXPECT_TRUE(CrossSellManager::sharedManager().productCategories().empty());
    EXPECT_EQ(feed.Requests().size(), 1u);
    EXPECT_EQ(GetRunningCrossPromoTransferCount(), 0);
}

TEST_F(Catalogue, WithoutANetworkEveryStepFailsAtOnceAndTheServerIsNotAsked)
{
    LoopbackHttpServer lists(4, 30.0), feed(4, 30.0);
    Serve(lists, feed, Respond(200, Seed("product-list.json")));
    SetReachabilitySetting("0");
    _initCrossSell();
    // The failure is delivered while pumping, never from inside the entry point. A caller sees the
    // same order of states offline as online: first loading, then the result.
    EXPECT_TRUE(CrossSellManager::sharedManager().isDownloadingAppList()) << "told by the next poll, not at once";
    ASSERT_TRUE(Loaded());
    SetReachabilitySetting("");
    EXPECT_TRUE(feed.Requests().empty());
    EXPECT_FALSE(CrossSellManager::sharedManager().isDownloadingAppList());
    ASSERT_EQ(backend.calls.size(), 1u);
    EXPECT_EQ(backend.calls[0].arguments[0], "Cannot Connect to Server");
    // The alert carries the offline reason, which sets this case apart from a server that could
    // not be reached.
    EXPECT_EQ(backend.calls[0].arguments[1], kOfflineError);
    EXPECT_EQ(CrossSellManager::sharedManager().productListViewController().cellForRow(0, 0).title,
              "Could not connect to server. Please check internet connection.");
}

TEST_F(Catalogue, TapAndCloseRecordPausePrefsAndTheShieldsMood)
{
    LoopbackHttpServer lists(4, 30.0), feed(6, 30.0);
    Serve(lists, feed, Respond(200, Seed("product-list.json")));
    CrossSellManager& manager = CrossSellManager::sharedManager();

    _showButton(1);
    EXPECT_EQ(manager.emotionalState(), 1) << "never tapped: sad";
    EXPECT_FALSE(manager.overlayButton().hidden);
    EXPECT_EQ(manager.overlayButton().images, (std::vector<std::string>{"QH_ASSETS.bundle/Resources/Tesk_Shield_GetMore.png"}));
    EXPECT_EQ(manager.overlayButton().placement.frame, (CrossPromoRect{396, 4, 34, 68}));

    // A touch on the shield's square is the module's and taps it.
    PlatformTouch touch{7, kTouchBegan, 0.0, Vector2f(413, 38), Vector2f(413, 38), 1};
    EXPECT_TRUE(CrossPromoClaimTouch(touch));
    // The same finger goes from began to ended at one spot, which makes it a tap. The effects are
    // checked after the end: the event is logged, the game is paused, the shield hides and the
    // list is presented.
    touch.phase = kTouchEnded;
    EXPECT_TRUE(CrossPromoClaimTouch(touch));
    EXPECT_EQ(backend.Named("_analyticsLogEvent"), (std::vector<std::string>{"XPROMO_OPENED"}));
    EXPECT_EQ(pauses, (std::vector<bool>{true}));
    EXPECT_TRUE(manager.overlayButton().hidden);
    EXPECT_TRUE(manager.productListViewController().IsPresented());
    EXPECT_EQ(manager.emotionalState(), 0);
    // The time is stored as the text std::to_string gives for a double, here "1000000000.000000".
    // The mood is worked out from this value later, so the format must remain readable as a
    // number.
    EXPECT_EQ(PlayerPrefs::GetString("dateOfLastTap"), std::to_string(now));

    // Below the shield's square the ribbon takes no touch.
    manager.productListViewController().doneButtonPressed();
    PlatformTouch ribbon{8, kTouchBegan, 0.0, Vector2f(413, 60), Vector2f(413, 60), 1};
    // The point at y 60 still lies within the shield's frame, which runs from y 4 to 72. The area
    // that takes touches is thus smaller than the frame, and the game gets the rest.
    EXPECT_FALSE(CrossPromoClaimTouch(ribbon));
    EXPECT_EQ(backend.Named("_analyticsLogEvent"), (std::vector<std::string>{"XPROMO_OPENED", "XPROMO_CLOSED"}));
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    EXPECT_FALSE(manager.overlayButton().hidden);
    ASSERT_TRUE(Loaded());

    // Placed again within a day: happy; more than a day later: sad.
    struct Case
    {
        double later;
        int mood;
    };
    // The two cases sit on either side of the limit: exactly 86400 seconds still counts as within
    // the day, one second more does not. The manager is reset each time, so the mood has to come
    // from the stored date of the tap and not from memory.
    for (const Case& c : {Case{86400.0, 0}, Case{86401.0, 1}})
    {
        const double tapped = now;
        CrossSellManager::resetSharedManager();
        now = tapped + c.later;
        _showButton(2);
        EXPECT_EQ(CrossSellManager::sharedManager().emotionalState(), c.mood) << c.later;
        now = tapped;
    }
}

// The shell starts upright and turns its view to landscape a frame later,
// after the start has placed the shield: the next frame lays both views out
// at their corner of the turned view, where the shield then takes its tap.
TEST_F(Catalogue, TheShieldAndTheLikeViewFollowTheViewsTurn)
{
    // The host's callbacks below read these locals by reference, so assigning new values is all it
    // takes to turn the view.
    ServiceRect view{0, 0, 320, 480};
    int orientation = 1;
    GetServiceHost().viewBounds = [&]() { return view; };
    GetServiceHost().screenBounds = [&]() { return view; };
    GetServiceHost().screenOrientation = [&]() { return orientation; };
    CrossSellManager& manager = CrossSellManager::sharedManager();
    _showButton(1);
    _showFBLikeButton(1);
    CrossPromoFrame();
    // The frames keep their distance from the right edge. On the 320 wide view the shield ends at
    // 236 + 34 = 270 and the like view at 278 + 34 = 312, leaving 50 and 8. On the 480 wide view
    // they end at 430 and 472, leaving the same 50 and 8.
    EXPECT_EQ(manager.overlayButton().placement.frame, (CrossPromoRect{236, 4, 34, 68}));
    EXPECT_EQ(manager.fbLikeButtonWebView().placement.frame, (CrossPromoRect{278, 50, 34, 60}));

    view = {0, 0, 480, 320};
    orientation = 3;
    CrossPromoFrame();
    EXPECT_EQ(manager.overlayButton().placement.frame, (CrossPromoRect{396, 4, 34, 68}));
    EXPECT_EQ(manager.fbLikeButtonWebView().placement.frame, (CrossPromoRect{438, 50, 34, 60}));
    PlatformTouch touch{7, kTouchBegan, 0.0, Vector2f(413, 38), Vector2f(413, 38), 1};
    EXPECT_TRUE(CrossPromoClaimTouch(touch)) << "the shield's square at the turned view's top right";

    // Hidden views are laid out too, so they come back at the right place;
    // turned back upright, both return to the upright corner.
    _hideButton();
    _hideFBLikeButton();
    view = {0, 0, 320, 480};
    orientation = 1;
    CrossPromoFrame();
    EXPECT_EQ(manager.overlayButton().placement.frame, (CrossPromoRect{236, 4, 34, 68}));
    EXPECT_EQ(manager.fbLikeButtonWebView().placement.frame, (CrossPromoRect{278, 50, 34, 60}));
}

TEST_F(Catalogue, TwoTapsInARowLoadOneCatalogue)
{
    LoopbackHttpServer lists(4, 30.0), feed(6, 30.0);
    Serve(lists, feed, Respond(200, Seed("product-list.json")));
    _openCrossPromo();
    _openCrossPromo();
    ASSERT_TRUE(Loaded());
    CrossSellManager& manager = CrossSellManager::sharedManager();
    EXPECT_EQ(lists.Requests().size(), 1u) << "the first tap's feed file was cancelled";
    EXPECT_EQ(manager.productCategories().size(), 2u);
    // The table reloads for the finished catalogue only. A cancelled load must neither refresh it
    // nor raise an alert, or a quick second tap would show an error for a download that was simply
    // replaced.
    EXPECT_EQ(manager.productListViewController().ReloadCount(), 1);
    EXPECT_TRUE(backend.Named("_alertShowMessage").empty());
}

TEST_F(Catalogue, AChosenProductOpensOnlyWebAddresses)
{
    const std::string list = "[{\"title\":\"T\",\"entries\":["
                             "{\"url\":\"javascript:x\",\"analytics_tag\":\"A\"},"
                             "{\"url\":\"file:///etc/passwd\",\"analytics_tag\":\"B\"},"
                             "{\"url\":\"https://store.example/app\",\"analytics_tag\":\"C\"},"
                             "{\"url\":\"fb://profile/12345\",\"analytics_tag\":\"D\"}]}]";
    LoopbackHttpServer lists(4, 30.0), feed(4, 30.0);
    Serve(lists, feed, Respond(200, list));
    _initCrossSell();
    ASSERT_TRUE(Loaded());
    ProductListViewController& view = CrossSellManager::sharedManager().productListViewController();
    for (int row = 0; row < 4; ++row)
        view.didSelectRow(0, row);
    // The rows with the javascript and file addresses open nothing, and the social profile falls
    // back to its web page because the app is not installed. The tags are logged for all four
    // rows, so an event records the choice and not a successful opening.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example/app", "https://www.social.example/12345"}));
    EXPECT_EQ(backend.Named("_analyticsLogEvent"), (std::vector<std::string>{"A", "B", "C", "D"}));
    // With the app installed its address opens in the app.
    appInstalled = true;
    opened.clear();
    view.didSelectRow(0, 3);
    // An installed app widens the rule for its own scheme only; the javascript address in row 0 is
    // still refused.
    view.didSelectRow(0, 0);
    EXPECT_EQ(opened, (std::vector<std::string>{"fb://profile/12345"}));
}

// A drag on the presented list scrolls it with the finger, no further than
// its last row's bottom at the view's bottom, and chooses nothing; a touch
// that stays within the slop is a tap on the row under it, the offset
// counted.
TEST_F(Catalogue, ADragScrollsTheListWithinItsRowsAndATapChoosesTheRowUnderIt)
{
    std::string list = "[{\"title\":\"T\",\"entries\":[";
    for (int row = 0; row < 4; ++row)
        list += std::string(row ? "," : "") + "{\"url\":\"https://store.example/" + std::to_string(row) + "\"}";
    list += "]}]";
    LoopbackHttpServer lists(4, 30.0), feed(4, 30.0);
    Serve(lists, feed, Respond(200, list));
    _openCrossPromo();
    ASSERT_TRUE(Loaded());
    CrossPromoFrame();
    ASSERT_TRUE(CrossSellManager::sharedManager().productListViewController().IsPresented());
    EXPECT_EQ(ProductListScrollOffset(), 0.0f);
    // The table: a 22-point header and four 150-point rows under the
    // 44-point bar of a 320-point view.
    EXPECT_EQ(ProductListContentHeight(), 622.0f);
    // Plays one finger's stroke: the first point begins it, the last ends it and those between are
    // moves. Callers repeat the last point so that the end adds no movement of its own.
    auto stroke = [](uintptr_t finger, std::vector<std::pair<float, float>> points) {
        for (size_t i = 0; i < points.size(); ++i)
        {
            const int phase = i == 0 ? kTouchBegan : i + 1 == points.size() ? kTouchEnded : kTouchMoved;
            const Vector2f at(points[i].first, points[i].second);
            PlatformTouch touch{finger, phase, 0.0, at, at, 1};
            EXPECT_TRUE(CrossPromoClaimTouch(touch)) << "the presented list takes every touch";
        }
    };
    // The finger travels from 280 up to 180, and the offset grows by the same 100 points.
    stroke(1, {{240, 280}, {240, 230}, {240, 180}, {240, 180}});
    EXPECT_EQ(ProductListScrollOffset(), 100.0f);
    // This drag of 800 points would bring the offset to 900. It stops at 622 - 276 = 346, where
    // the last row's bottom meets the view's bottom.
    stroke(2, {{240, 300}, {240, -500}, {240, -500}});
    EXPECT_EQ(ProductListScrollOffset(), 346.0f) << "622 of rows less the 276 points the view shows";
    EXPECT_TRUE(opened.empty()) << "a drag chooses nothing";
    // A tap 6 points off where it began, at y 100: the table's point 402,
    // 380 below the header, in the third row.
    stroke(3, {{240, 100}, {244, 106}, {244, 106}});
    EXPECT_EQ(ProductListScrollOffset(), 346.0f);
    // 380 / 150 rounds down to row index 2, whose address ends in 2. Without the offset the tap
    // would fall 34 points below the header and choose row 0.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example/2"}));
}

TEST_F(Catalogue, IconsLandInTheCacheUnderTheirHashAndAFailedRowIsNotAskedAgain)
{
    LoopbackHttpServer icons(4, 30.0);
    icons.Route("/good.png", Respond(200, "PNGDATA"));
    icons.Route("/bad.png", Respond(500, "no"));
    ASSERT_TRUE(icons.Start());
    const std::string list = "[{\"title\":\"T\",\"entries\":[{\"icon_url\":\"" + icons.Url("/good.png") +
                             "\"},{\"icon_url\":\"" + icons.Url("/bad.png") + "\"}]}]";
    LoopbackHttpServer lists(4, 30.0), feed(4, 30.0);
    Serve(lists, feed, Respond(200, list));
    _initCrossSell();
    ASSERT_TRUE(Loaded());
    ProductListViewController& view = CrossSellManager::sharedManager().productListViewController();
    // Asking for a cell is what starts its icon's download, so the first call has no icon to
    // return. The path appears when the cell is asked for again after the transfers have ended.
    view.cellForRow(0, 0);
    view.cellForRow(0, 1);
    ASSERT_TRUE(Loaded());
    const std::string icon = view.cellForRow(0, 0).icon;
    EXPECT_EQ(icon, IconCacheFolder() + "/" + IconCacheName(icons.Url("/good.png")));
    EXPECT_EQ(IconCacheFolder().rfind(m_Folder + "/", 0), 0u) << "under the caches folder";
    // The name is a 64-bit hash written as 16 hexadecimal digits, so nothing from the icon's
    // address, such as a slash, can end up in the file name.
    EXPECT_EQ(IconCacheName(icons.Url("/good.png")).size(), 16u);
    std::ifstream file(icon, std::ios::binary);
    std::string body((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(body, "PNGDATA");
    EXPECT_TRUE(view.cellForRow(0, 1).icon.empty());
    // The downloader stays registered after its failure. Asking for the cell again just above
    // therefore started nothing, and the wait that follows would have let a repeated request reach
    // the server.
    EXPECT_TRUE(view.HasDownloaderFor({0, 1}));
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(icons.Requests().size(), 2u) << "the failed row is not asked again";
}

TEST_F(Catalogue, FNVNamesAreTheKnownHashes)
{
    EXPECT_EQ(IconCacheName(""), "cbf29ce484222325");
    // This value fits FNV-1a, which applies the exclusive or before the multiplication; the FNV-1
    // order gives a different result for the same letter. Changing the hash would also leave icons
    // already on disk unfound, as their names come from it.
    EXPECT_EQ(IconCacheName("a"), "af63dc4c8601ec8c");
}

// A settings file that gives no settings leaves the defaults, with one
// warning that names the file and the reason.
TEST_F(Catalogue, ASettingsFileThatGivesNoSettingsIsNamedWithTheReason)
{
    std::system(("mkdir -p '" + m_Folder + "/a-folder'").c_str());
    std::ofstream(m_Folder + "/empty.json") << "";
    std::ofstream(m_Folder + "/array.json") << "[\"crossPromotion\"]";
    // The host sits inside the crossPromotion object. The array file next to it holds the same
    // word as a plain element, which must not pass for settings.
    std::ofstream(m_Folder + "/good.json") << "{\"crossPromotion\": {\"feedHost\": \"https://feeds.elsewhere.example\"}}";
    struct Case
    {
        const char* name;
        const char* reason; // empty: read
        const char* feedHost;
    };
    const Case cases[] = {
        {"a-folder", "it is a folder, not a file", "https://feeds.arcade.example"},
        {"empty.json", "it is empty", "https://feeds.arcade.example"},
        {"missing.json", "there is no such file", "https://feeds.arcade.example"},
        {"array.json", "it is not a JSON object", "https://feeds.arcade.example"},
        {"good.json", "", "https://feeds.elsewhere.example"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = m_Folder + "/" + c.name;
        // Setting the path has to make the next read use the new file, as otherwise each case
        // would see the settings left by the one before.
        SetCrossPromoSettingsPath(path);
        LogCapture log;
        EXPECT_EQ(GetCrossPromoSettings().feedHost, c.feedHost);
        const std::string line = "Cross-promotion: no settings: the settings file " + path + " is not used, " +
                                 c.reason + "; the defaults are used";
        EXPECT_EQ(log.Count(line), c.reason[0] != 0 ? 1 : 0) << testing::PrintToString(log.Messages());
        // The total is checked too, so a file that is read properly logs nothing at all and a
        // rejected one causes no second message besides the expected line.
        EXPECT_EQ(log.Messages().size(), c.reason[0] != 0 ? 1u : 0u);
    }
    SetCrossPromoSettingsPath("");
}
