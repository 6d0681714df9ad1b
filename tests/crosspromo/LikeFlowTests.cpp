// The like overlay over its web view against the loopback server: the
// like page's redirect into the login dialog, the dialog's end, the session
// cookie, a failing page, rotation while the dialog shows, the like view
// shown before anything is placed, and the tap that opens the maker's page.
// Also the cookie and redirect rules the web view relies on.
#include "crosspromo/CatalogueTransfer.h"
#include "crosspromo/CookieJar.h"
#include "crosspromo/CrossPromoView.h"
#include "crosspromo/CrossSellManager.h"
#include "crosspromo/LikeWebView.h"
#include "PlatformDependent/zEroziVidode/Services/ServiceHost.h"
#include "PlatformDependent/zEroziVidode/Services/WebView.h"
#include "Runtime/Export/WWW/iPhoneWWW.h"
#include "Runtime/Utilities/Log.h"
#include "tests/crosspromo/FakeShell.h"
#include "tests/crosspromo/PumpTransfers.h"
#include "tests/support/http/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Each LikeFlow test sets routes on a loopback server, makes that server the social site, and
// pumps transfers until the shared manager reaches an awaited state. It then compares what was
// recorded on the way: requests seen by the server, pause changes, opened addresses, queried
// schemes and log lines. The fixture installs the recording hooks before a test and takes its
// cookie folder and log callback away after it, because the manager, hooks and log list live
// outside the test objects. The three plain tests at the end need no server and run mostly as
// tables of inputs and expected results.
std::vector<std::string> s_Logged;

// The callback type carries no context argument, so lines go to a file-level list. A null message
// becomes an empty line, since a std::string must not be built from null.
void RecordLog(const char* message, const char*, int)
{
    s_Logged.push_back(message != nullptr ? message : "");
}

// Header lines are passed whole, name and colon included, and go out beside the Location of a 302.
// The body text only fills the answer.
HttpRoute Redirect(const std::string& location, std::vector<std::string> headerLines = {})
{
    HttpRoute route = Respond(302, "moved");
    route.location = location;
    route.headerLines = std::move(headerLines);
    return route;
}

class LikeFlow : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char folder[] = "/tmp/likeflow-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_Folder = folder;
        // A jar in a fresh folder keeps a session stored by one test from logging in the next.
        SetCrossPromoCookieJarPath(m_Folder + "/cookies.txt");
        InstallFakeShell(pauses, opened);
        // The handler reads appInstalled at the time of each call, so a test can install the app
        // between two taps.
        SetURLSchemeHandlerQuery(
            [this](const std::string& scheme)
            {
                queried.push_back(scheme);
                return appInstalled;
            });
        // The list outlives the fixture object, so lines left by an earlier test would otherwise
        // satisfy Logged().
        s_Logged.clear();
        SetLogCallback(RecordLog, false);
    }
    void TearDown() override
    {
        RemoveFakeShell();
        SetLogCallback(nullptr, false);
        SetCrossPromoCookieJarPath("");
        std::system(("rm -rf '" + m_Folder + "'").c_str());
    }

    // The social site and its login site are the server.
    void UseSite(LoopbackHttpServer& site)
    {
        ASSERT_TRUE(site.Start());
        CrossPromoSettings settings;
        settings.socialSite = site.Url("");
        settings.socialLoginSite = site.Url("");
        settings.makerPage = site.Url("/maker");
        settings.makerPageId = "4242";
        settings.appScheme = "fb://";
        // Feed requests go to a different port from the site's, so they never appear in the
        // request counts that the tests compare.
        settings.feedHost = "http://127.0.0.1:1";
        SetCrossPromoSettings(&settings);
    }
    // Counts by path without the query: "/login.php?next=like" counts for "/login.php". With no
    // '?' find gives npos, and substr then keeps the whole target.
    static int RequestsFor(LoopbackHttpServer& site, const std::string& path)
    {
        int count = 0;
        for (const HttpRequestRecord& request : site.Requests())
            if (request.target.substr(0, request.target.find('?')) == path)
                ++count;
        return count;
    }
    // No dialog counts as idle, so this alone does not tell whether a login is under way; tests
    // that care also ask IsDialogShown(). Being static and without arguments, it can be handed to
    // PumpUntil directly.
    static bool Idle()
    {
        CrossSellManager& manager = CrossSellManager::sharedManager();
        const FBCustomLoginDialog* dialog = manager.fbLikeButtonOverlay().Dialog();
        return !manager.likeWebView().isLoading() && (dialog == nullptr || !dialog->webView().isLoading());
    }
    // rfind with position 0 can match only at the start of the line, which makes this a prefix
    // test.
    bool Logged(const std::string& start) const
    {
        for (const std::string& line : s_Logged)
            if (line.rfind(start, 0) == 0)
                return true;
        return false;
    }

    std::string m_Folder;
    // The order matters: true is a pause of the engine, false a resume.
    std::vector<bool> pauses;
    std::vector<std::string> opened;
    std::vector<std::string> queried;
    bool appInstalled = false;
};

TEST_F(LikeFlow, ARedirectToTheLoginPageOpensOneDialogThatRefusesTheLikeViewUntilItEnds)
{
    LoopbackHttpServer site(16, 30.0);
    // The query has to survive the redirect; the dialog's loaded address is compared with it
    // below.
    site.Route("/plugins/like.php", Redirect("/login.php?next=like"));
    site.Route("/login.php", Respond(200, "<html>log in</html>"));
    UseSite(site);
    CrossSellManager& manager = CrossSellManager::sharedManager();
    FBLikeButton& like = manager.fbLikeButtonOverlay();
    // The dialog is shown before its page has arrived, so the wait also needs Idle; otherwise the
    // body and spinner checks would run too early.
    ASSERT_TRUE(PumpUntil([&] { return like.IsDialogShown() && Idle(); }));

    const FBCustomLoginDialog* dialog = like.Dialog();
    EXPECT_EQ(CurrentLoginDialog(), dialog);
    EXPECT_EQ(dialog->webView().loadedAddress(), site.Url("/login.php?next=like"));
    EXPECT_EQ(dialog->webView().loadedBody(), "<html>log in</html>");
    EXPECT_FALSE(dialog->spinnerShown()) << "the page has loaded";
    ASSERT_TRUE(like.HasCloseButton());
    EXPECT_EQ(like.CloseButton()->frame.x, 2.0f);
    EXPECT_EQ(like.CloseButton()->frame.width, 29.0f);
    EXPECT_EQ(pauses, (std::vector<bool>{true}));
    // The like view never loaded the login page itself.
    EXPECT_EQ(RequestsFor(site, "/login.php"), 1);

    // While the dialog shows, the like view loads nothing and no second
    // dialog opens.
    manager.likeWebView().reload();
    manager.likeWebView().loadRequest(site.Url("/login.php?again"));
    EXPECT_FALSE(manager.likeWebView().isLoading());
    EXPECT_EQ(like.Dialog(), dialog);
    // Nothing was pumped since the two refused calls, so isLoading() above is the direct evidence;
    // the count confirms that the first load is still the only one.
    EXPECT_EQ(RequestsFor(site, "/plugins/like.php"), 1);

    // A rotation resumes the engine while it lasts only.
    HandleCrossPromoShellNotification("kDuzadViewWillRotate");
    HandleCrossPromoShellNotification("kDuzadViewDidRotate");
    EXPECT_EQ(pauses, (std::vector<bool>{true, false, true}));

    // The close button cancels: the engine resumes and the like view
    // reloads (here into the login again, which opens a new dialog).
    like.cancelLogin();
    EXPECT_EQ(pauses, (std::vector<bool>{true, false, true, false}));
    // The old pointer is only compared here, not followed, as that login has ended.
    EXPECT_NE(CurrentLoginDialog(), dialog);
    ASSERT_TRUE(PumpUntil([&] { return like.IsDialogShown() && Idle(); }));
    EXPECT_EQ(RequestsFor(site, "/plugins/like.php"), 2);
    HandleCrossPromoShellNotification("kDuzadViewWillRotate");
    // The rotation has already resumed the engine, so this cancel adds no second false to the
    // list.
    like.cancelLogin();
    // Rotation is no longer observed once the login ended.
    HandleCrossPromoShellNotification("kDuzadViewDidRotate");
    // The second login added true when it opened and false when the rotation began. A rotation end
    // that was still observed would add a seventh entry, true.
    EXPECT_EQ(pauses, (std::vector<bool>{true, false, true, false, true, false}));
}

TEST_F(LikeFlow, TheDialogLeavingTheLoginEndsItStoresTheSessionAndLogOutForgetsIt)
{
    LoopbackHttpServer site(16, 30.0);
    site.Route("/plugins/like.php", Respond(200, "<html>like box</html>"));
    // The first two cookies belong to the server's host; the third names a foreign domain and must
    // be dropped. None is marked Secure, because the server speaks plain http and such a cookie
    // would be refused.
    site.Route("/login.php", Redirect("/home.php", {"Set-Cookie: xs=session42; Path=/; HttpOnly",
                                                    "Set-Cookie: c_user=7; Max-Age=3600",
                                                    "Set-Cookie: stolen=1; Domain=other.example"}));
    UseSite(site);
    CrossSellManager& manager = CrossSellManager::sharedManager();
    FBLikeButton& like = manager.fbLikeButtonOverlay();
    ASSERT_TRUE(PumpUntil(Idle));
    EXPECT_FALSE(manager.isFBLoggedIn());
    EXPECT_EQ(manager.likeWebView().loadedBody(), "<html>like box</html>");
    // A baseline, so the later check measures just the one reload that follows the login.
    const int loads = like.LoadCount();

    // A navigation inside the like box to the login page.
    EXPECT_FALSE(like.ShouldStartLoad(site.Url("/login.php")));
    ASSERT_TRUE(like.IsDialogShown());
    // The dialog goes before the like view's reload has finished; without Idle the counts below
    // could miss that request.
    ASSERT_TRUE(PumpUntil([&] { return !like.IsDialogShown() && Idle(); }));

    EXPECT_EQ(RequestsFor(site, "/home.php"), 0) << "the dialog refuses the address that ends the login";
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(like.LoadCount(), loads + 1) << "the like view reloads";
    EXPECT_EQ(RequestsFor(site, "/plugins/like.php"), 2);
    EXPECT_TRUE(manager.isFBLoggedIn());
    EXPECT_TRUE(GetCrossPromoCookieJar().CookiesForSite("https://other.example/").empty());
    // The reload carries the session.
    const std::vector<HttpRequestRecord> requests = site.Requests();
    // The last request is the reload. Attributes such as Path and Max-Age are not sent back, and
    // the cookies keep the order in which they were stored.
    EXPECT_EQ(requests.back().Header("cookie"), "xs=session42; c_user=7");

    manager.FBLogOut();
    EXPECT_FALSE(manager.isFBLoggedIn());
    ASSERT_TRUE(PumpUntil(Idle));
    EXPECT_EQ(RequestsFor(site, "/plugins/like.php"), 3) << "logging out reloads the like box";
    // With no cookies left the header is absent altogether, not sent empty.
    EXPECT_FALSE(site.Requests().back().Has("cookie"));
}

TEST_F(LikeFlow, ALoginPageThatFailsEndsTheLoginLikeAnyOtherOutcome)
{
    LoopbackHttpServer site(16, 30.0);
    site.Route("/plugins/like.php", Respond(200, "like"));
    site.Route("/login.php", Respond(503, "busy"));
    UseSite(site);
    CrossSellManager& manager = CrossSellManager::sharedManager();
    FBLikeButton& like = manager.fbLikeButtonOverlay();
    ASSERT_TRUE(PumpUntil(Idle));
    EXPECT_FALSE(like.ShouldStartLoad(site.Url("/login.php")));
    // Checked before any pumping, while the answer cannot have been processed yet.
    ASSERT_TRUE(like.Dialog() != nullptr && like.Dialog()->spinnerShown()) << "the spinner turns while it loads";
    ASSERT_TRUE(PumpUntil([&] { return !like.IsDialogShown() && Idle(); }));
    // The same pause and resume as after a login that succeeds: a failed page must not leave the
    // engine paused.
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(RequestsFor(site, "/plugins/like.php"), 2) << "the like view reloads";
    EXPECT_EQ(CurrentLoginDialog(), nullptr);
}

TEST_F(LikeFlow, AFailingPageIsOnlyLoggedAndRedirectLoopsEnd)
{
    LoopbackHttpServer site(32, 30.0);
    site.Route("/plugins/like.php", Respond(500, "down"));
    // The two routes point at each other, so following them never reaches a page.
    site.Route("/loop", Redirect("/plugins/loop"));
    site.Route("/plugins/loop", Redirect("/loop"));
    UseSite(site);
    CrossSellManager& manager = CrossSellManager::sharedManager();
    manager.createAndAddFBButtonAtCorner(3);
    manager.setFBButtonVisible(true);
    // Taken before the load fails, to show afterwards that the failure did not move the view.
    const CrossPromoRect frame = manager.fbLikeButtonWebView().placement.frame;
    ASSERT_TRUE(PumpUntil(Idle));
    EXPECT_TRUE(Logged("didFailLoadWithError, HTTP/1.1 500")) << (s_Logged.empty() ? "" : s_Logged.back());
    EXPECT_FALSE(manager.fbLikeButtonOverlay().IsDialogShown());
    EXPECT_FALSE(manager.fbLikeButtonWebView().hidden);
    EXPECT_EQ(manager.fbLikeButtonWebView().placement.frame.x, frame.x);
    // No dialog opened, so the engine was never paused.
    EXPECT_TRUE(pauses.empty());

    // A web view that follows every redirect gives up after a while.
    struct Counting : LikeWebViewDelegate
    {
        int asked = 0;
        std::string failure;
        bool webViewShouldStartLoad(const std::string&) override { return ++asked > 0; }
        void webViewDidStartLoad() override {}
        void webViewDidFinishLoad() override {}
        void webViewDidFailLoad(const std::string& text) override { failure = text; }
    } counting;
    LikeWebView view;
    view.setDelegate(&counting);
    view.loadRequest(site.Url("/loop"));
    ASSERT_TRUE(PumpUntil([&] { return !view.isLoading(); }));
    // One question for the first address and one for each redirect allowed; the redirect beyond
    // the limit fails without being asked about.
    EXPECT_EQ(counting.asked, kMaxWebRedirects + 1);
    EXPECT_EQ(counting.failure, "too many HTTP redirects");
}

TEST_F(LikeFlow, TheLikeViewShowsBeforeAnythingIsPlacedAndItsTapPrefersTheApp)
{
    LoopbackHttpServer site(8, 30.0);
    site.Route("/plugins/like.php", Respond(200, "like"));
    UseSite(site);
    CrossSellManager& manager = CrossSellManager::sharedManager();
    // Precondition: without it the next check would not show that the like view works with no
    // promotion button placed.
    ASSERT_FALSE(manager.overlayButton().inView);
    manager.setFBButtonVisible(true);
    EXPECT_FALSE(manager.fbLikeButtonWebView().hidden) << "no promotion button is needed";
    manager.createAndAddFBButtonAtCorner(3);
    manager.setFBButtonVisible(true);
    EXPECT_FALSE(manager.fbLikeButtonWebView().hidden);
    EXPECT_EQ(manager.fbLikeButtonWebView().placement.frame.x, 438.0f);
    manager.setFBButtonVisible(false);
    EXPECT_TRUE(manager.fbLikeButtonWebView().hidden);

    FBLikeButton& like = manager.fbLikeButtonOverlay();
    like.fbLikeButtonPress();
    appInstalled = true;
    like.fbLikeButtonPress();
    EXPECT_EQ(opened, (std::vector<std::string>{site.Url("/maker"), "fb://profile/4242"}));
    // Choosing the target asks once per tap, and opening an app address asks again: one query for
    // the first tap and two for the second.
    EXPECT_EQ(queried, (std::vector<std::string>{"fb", "fb", "fb"}));
}

TEST(WebViewOpening, CanOpenAndOpenOnlyTheSettingsAppScheme)
{
    std::vector<std::string> opened;
    SetURLOpener(
        [&](const std::string& url)
        {
            opened.push_back(url);
            return true;
        });
    // mailto has a handler too, so its row separates "can be opened" from "may be opened by this
    // program".
    SetURLSchemeHandlerQuery([](const std::string& scheme) { return scheme == "fb" || scheme == "mailto"; });
    struct Case
    {
        const char* url;
        bool canOpen;
        bool opens; // with "fb://" the app scheme
    };
    const Case cases[] = {
        {"https://www.social.example/x", true, true},
        {"fb://profile/1", true, true},
        {"FB://profile/1", true, true},
        {"mailto:a@b.example", true, false},
        {"fb://profile/1 --help", false, false},
        {"-fb://x", false, false},
        {"file:///etc/passwd", false, false},
        {"fb:", false, false},
    };
    SetAppURLScheme("fb://");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        opened.clear();
        EXPECT_EQ(CanOpenURL(c.url), c.canOpen);
        EXPECT_EQ(OpenURLInSystem(c.url), c.opens);
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
    }
    // Without a handler the app scheme is not opened either.
    SetURLSchemeHandlerQuery([](const std::string&) { return false; });
    EXPECT_FALSE(OpenURLInSystem("fb://profile/1"));
    SetAppURLScheme("");
    SetURLSchemeHandlerQuery(nullptr);
    // The opener holds a reference to the local list, so it has to be cleared before the test
    // returns.
    SetURLOpener(nullptr);
}

TEST(CookieRules, SetCookieIsCheckedAgainstTheRequestAndSentOnlyWhereItBelongs)
{
    // A fixed time makes the expiry exact: Max-Age=60 gives 1700000060.
    const int64_t now = 1700000000;
    struct Case
    {
        const char* header;
        const char* request;
        bool stored;
        const char* domain;
        bool subdomains;
        const char* path;
        // 0 is a cookie without an expiry, -1 one that has already expired, and anything else a
        // time in seconds.
        int64_t expires;
        bool secure;
    };
    // Without a Path the request's folder is used: "/a/login.php" gives "/a". Domain must match at
    // a dot, so "ial.example" fails although "social.example" ends with it. Max-Age wins over
    // Expires when both are given. Rows that are not stored leave the remaining columns unread.
    const Case cases[] = {
        {"xs=1", "https://m.social.example/a/login.php", true, "m.social.example", false, "/a", 0, false},
        {"xs=1; Domain=.social.example; Path=/; Secure", "https://m.social.example/", true, "social.example",
         true, "/", 0, true},
        {"xs=1; Secure", "http://m.social.example/", false, "", false, "", 0, false},
        {"xs=1; Domain=evil.example", "https://m.social.example/", false, "", false, "", 0, false},
        {"xs=1; Domain=example", "https://m.social.example/", false, "", false, "", 0, false},
        {"xs=1; Domain=ial.example", "https://m.social.example/", false, "", false, "", 0, false},
        {"xs=1; Max-Age=60; Expires=Wed, 01 Jan 2020 00:00:00 GMT", "https://m.social.example/", true,
         "m.social.example", false, "/", now + 60, false},
        {"xs=1; Expires=Wed, 01 Jan 2020 00:00:00 GMT", "https://m.social.example/", true, "m.social.example",
         false, "/", -1, false},
        {"xs=1; Max-Age=0", "https://m.social.example/", true, "m.social.example", false, "/", -1, false},
        {"noequals", "https://m.social.example/", false, "", false, "", 0, false},
        {"a\tb=1", "https://m.social.example/", false, "", false, "", 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.header);
        const std::optional<StoredCookie> cookie = ParseSetCookie(c.header, c.request, now);
        // Ends the test on a mismatch, so past the next check the cookie is known to hold a value.
        ASSERT_EQ(cookie.has_value(), c.stored);
        if (!cookie)
            continue;
        EXPECT_EQ(cookie->domain, c.domain);
        EXPECT_EQ(cookie->includeSubdomains, c.subdomains);
        EXPECT_EQ(cookie->path, c.path);
        EXPECT_EQ(cookie->expires, c.expires);
        EXPECT_EQ(cookie->secure, c.secure);
    }

    char folder[] = "/tmp/cookierules-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    CookieJar jar(std::string(folder) + "/jar.txt");
    const int64_t wall = int64_t(time(nullptr));
    // Covers a lower-case header name, a cookie with no Path, one shared with subdomains, and one
    // that expires on arrival and so must not be kept.
    jar.StoreResponseCookies(
        "HTTP/1.1 200 OK\r\nSet-Cookie: a=1; Path=/app\r\nset-cookie: b=2; Secure\r\n"
        "Set-Cookie: c=3; Domain=social.example; Path=/\r\nSet-Cookie: old=4; Max-Age=0\r\n\r\n",
        "https://www.social.example/app/page", wall);
    EXPECT_EQ(jar.CookieHeaderFor("https://www.social.example/app/x", wall), "a=1; b=2; c=3");
    // b's path is the request's folder, "/app"; "/apple" is not inside it.
    EXPECT_EQ(jar.CookieHeaderFor("https://www.social.example/apple", wall), "c=3");
    // Plain http leaves out b, which is Secure; a's path "/app" matches the request path exactly.
    EXPECT_EQ(jar.CookieHeaderFor("http://www.social.example/app", wall), "a=1; c=3");
    // a and b were set without a Domain, so they stay with the www host; c reaches every host
    // under social.example.
    EXPECT_EQ(jar.CookieHeaderFor("https://m.social.example/", wall), "c=3");
    // A later Max-Age=0 deletes the cookie.
    jar.StoreResponseCookies("Set-Cookie: c=; Domain=social.example; Path=/; Max-Age=0\r\n",
                             "https://m.social.example/", wall);
    // The deletion came from another host than the one that set c. It still hits, because name,
    // domain and path are the same.
    EXPECT_EQ(jar.CookieHeaderFor("https://m.social.example/", wall), "");
    std::system(("rm -rf '" + std::string(folder) + "'").c_str());
}

TEST(CookieRules, RedirectLocationsResolveAgainstTheAnsweredAddress)
{
    const char* from = "https://www.social.example/plugins/like.php?x=1";
    struct Case
    {
        const char* location;
        const char* to;
    };
    // "//" keeps just the scheme, "/" keeps the host, a bare name replaces the last path segment,
    // and "?" replaces the query alone. An empty location gives an empty result, not the address
    // itself.
    const Case cases[] = {
        {"https://m.social.example/login.php", "https://m.social.example/login.php"},
        {"//m.social.example/login.php", "https://m.social.example/login.php"},
        {"/login.php?next=1", "https://www.social.example/login.php?next=1"},
        {"login.php", "https://www.social.example/plugins/login.php"},
        {"?y=2", "https://www.social.example/plugins/like.php?y=2"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveRedirect(from, c.location), c.to) << c.location;
    // The header name matches in any case, and blanks around the value are trimmed.
    EXPECT_EQ(FindLocationHeader("HTTP/1.1 302 Found\r\nlocation:  /a \r\n\r\n"), "/a");
}
} // namespace
