// The module's pure rules: where the button and the like overlay go, the
// like page's address, what the like view and the login dialog may load,
// the login flow's pauses, and the log-in query over the cookie jar.
#include "crosspromo/CookieJar.h"
#include "crosspromo/CrossPromoLayout.h"
#include "crosspromo/CrossSellManager.h"
#include "crosspromo/LikeOverlay.h"
#include "PlatformDependent/zEroziVidode/Services/ServiceHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// The casts to int drop any fraction, so 396.0 and 396.9 both read as 396. Comparing the texts
// checks whole points only, and a failure prints both rectangles in full.
std::string Show(const CrossPromoRect& r)
{
    return "(" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ", " + std::to_string(int(r.width)) +
           ", " + std::to_string(int(r.height)) + ")";
}

TEST(CrossPromoLayout, ButtonAndLikeFramesByDeviceAndCorner)
{
    struct Case
    {
        const char* what;
        // Picks the function under test: true goes to CalculateLikeLocation, false to
        // CalculateButtonLocation.
        bool like;
        bool tablet;
        int corner;
        float width, height;
        CrossPromoRect frame;
        CrossPromoRect touchable; // the button's only
    };
    // Worked from the rows: on the phone, corner 1 ends at 396 + 34 = 430, 50 short of the right
    // edge, and the bottom rows end at 248 + 68 = 316, 4 short of the lower edge. The tablet's
    // button ends 128 from the right and 10 from the bottom. A button's frame is twice as high as
    // its touchable square, which is in the frame's own coordinates; only the bottom left row
    // expects the lower half.
    const Case cases[] = {
        {"phone top right", false, false, 1, 480, 320, {396, 4, 34, 68}, {0, 0, 34, 34}},
        {"phone bottom left", false, false, 2, 480, 320, {50, 248, 34, 68}, {0, 34, 34, 34}},
        {"phone top left", false, false, 0, 480, 320, {50, 4, 34, 68}, {0, 0, 34, 34}},
        {"phone other corner is bottom right", false, false, 7, 480, 320, {396, 248, 34, 68}, {0, 0, 34, 34}},
        {"tablet bottom right", false, true, 3, 1024, 768, {814, 594, 82, 164}, {0, 0, 82, 82}},
        {"like phone bottom right", true, false, 3, 480, 320, {438, 210, 34, 60}, {}},
        {"like tablet top left", true, true, 0, 1024, 768, {20, 128, 72, 120}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.like)
        {
            // A like row leaves its touchable area empty, so it must skip the button checks below.
            EXPECT_EQ(Show(CalculateLikeLocation(c.corner, c.width, c.height, c.tablet).frame), Show(c.frame));
            continue;
        }
        const ButtonPlacement placement = CalculateButtonLocation(c.corner, c.width, c.height, c.tablet);
        EXPECT_EQ(Show(placement.frame), Show(c.frame));
        EXPECT_EQ(Show(placement.touchableArea), Show(c.touchable));
    }
}

TEST(CrossPromoLayout, LikeZoomStatementsAndOrientationSizes)
{
    // The zoom depends on the device, not on the view's size alone: 0.5 for the phone and 1.3 for
    // the tablet. The statements are compared as exact text, down to the closing semicolon.
    const LikePlacement phone = CalculateLikeLocation(1, 480, 320, false);
    EXPECT_EQ(phone.headZoom, "document.head.style.zoom = 0.5;");
    EXPECT_EQ(phone.bodyZoom, "document.body.style.zoom = 0.5;");
    EXPECT_EQ(CalculateLikeLocation(1, 1024, 768, true).bodyZoom, "document.body.style.zoom = 1.3;");

    float w = 0, h = 0;
    // The result comes back through w and h. Orientation 1 turns 480 x 320 upright, 4 turns 320 x
    // 480 on its side, and 0 leaves the size as given.
    SizeInOrientation(1, 480, 320, w, h);
    EXPECT_EQ(Show({0, 0, w, h}), Show({0, 0, 320, 480}));
    SizeInOrientation(4, 320, 480, w, h);
    EXPECT_EQ(Show({0, 0, w, h}), Show({0, 0, 480, 320}));
    SizeInOrientation(0, 320, 480, w, h);
    EXPECT_EQ(Show({0, 0, w, h}), Show({0, 0, 320, 480}));
}

// The two sites differ in host, so a test can tell which one a rule looks at. The maker's page
// holds a space, "?", "=" and "&" to make the escaping visible.
CrossPromoSettings Settings()
{
    CrossPromoSettings settings;
    settings.socialSite = "https://www.social.example";
    settings.socialLoginSite = "https://m.social.example";
    settings.makerPage = "https://www.social.example/maker page?x=1&y";
    return settings;
}

TEST(LikeOverlay, PageAddressKeepsTheKeysInOrderAndEscapesTheMakersPage)
{
    // The page's own "&y" has to become "%26y", or it would read as a further parameter of the
    // like page. The font key stays although its value is empty.
    EXPECT_EQ(BuildLikePageAddress(Settings()),
              "https://www.social.example/plugins/like.php?href=https%3A%2F%2Fwww.social.example%2Fmaker%20page%3Fx%"
              "3D1%26y&send=false&layout=box_count&width=450&show_faces=false&action=like&colorscheme=light&font=&"
              "height=90");
}

TEST(LikeOverlay, LoadDecisionsLookAtTheParsedAddress)
{
    const CrossPromoSettings settings = Settings();
    struct Case
    {
        const char* address;
        bool dialogShown;
        LikeLoadDecision like;
    };
    // The scheme and the whole host must match a configured site, so http or a host that merely
    // starts with the site's name is refused. A path or a query value must match whole too:
    // "unlike.php.html" and "popupx" do not count. An open dialog refuses even the like page.
    const Case cases[] = {
        {"https://www.social.example/plugins/like.php?href=x", false, kLikeLoadAllow},
        {"https://www.social.example/dialog/feed?display=popup&app=1", false, kLikeLoadAllow},
        {"https://www.social.example/login.php?next=like", false, kLikeLoadOpenLoginDialog},
        {"https://m.social.example/login.php", false, kLikeLoadOpenLoginDialog},
        {"https://www.social.example/connect/optin/", false, kLikeLoadOpenLoginDialog},
        {"https://www.social.example/plugins/like.php", true, kLikeLoadRefuse},
        {"https://www.social.example/login.php", true, kLikeLoadRefuse},
        // The same words elsewhere never count.
        {"https://evil.example/plugins/like.php", false, kLikeLoadRefuse},
        {"https://evil.example/login.php", false, kLikeLoadRefuse},
        {"https://evil.example/?display=popup", false, kLikeLoadRefuse},
        {"https://evil.example/?u=www.social.example/like.php", false, kLikeLoadRefuse},
        {"https://www.social.example.evil.example/plugins/like.php", false, kLikeLoadRefuse},
        {"https://www.social.example/pages/unlike.php.html", false, kLikeLoadRefuse},
        {"http://www.social.example/plugins/like.php", false, kLikeLoadRefuse},
        {"https://www.social.example/help?q=display=popupx", false, kLikeLoadRefuse},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideLikeViewLoad(c.address, c.dialogShown, settings), c.like) << c.address;

    EXPECT_EQ(DecideLoginDialogLoad("https://m.social.example/login.php?x", settings), kDialogLoadAllow);
    // Leaving the login site counts as the end of the login, even towards the social site itself.
    // An empty address is refused without ending anything.
    EXPECT_EQ(DecideLoginDialogLoad("https://www.social.example/home.php", settings), kDialogLoadEndLogin);
    EXPECT_EQ(DecideLoginDialogLoad("https://evil.example/login", settings), kDialogLoadEndLogin);
    EXPECT_EQ(DecideLoginDialogLoad("", settings), kDialogLoadRefuse);
}

class CrossPromoFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the folder's final name over the X's, so this must be a writable array
        // and not a pointer to a literal.
        char folder[] = "/tmp/crosspromo-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_Folder = folder;
        const CrossPromoSettings settings = Settings();
        SetCrossPromoSettings(&settings);
        SetCrossPromoCookieJarPath(m_Folder + "/cookies.txt");
        GetServiceHost().setApplicationPaused = [this](bool paused) { pauses.push_back(paused); };
        // Comes after the settings, the jar path and the pause hook, so that the test's first
        // sharedManager() call starts afresh with them in place.
        CrossSellManager::resetSharedManager();
    }
    void TearDown() override
    {
        CrossSellManager::resetSharedManager();
        // The pause hook holds this fixture's address and must not outlive it.
        ResetServiceHost();
        SetCrossPromoCookieJarPath("");
        SetCrossPromoSettings(nullptr);
        std::system(("rm -rf '" + m_Folder + "'").c_str());
    }
    void WriteJar(const std::string& text)
    {
        // Opening the stream truncates the file, so each call replaces the whole jar. The
        // temporary closes at the end of the statement, and the text is on disk before the next
        // query.
        std::ofstream(m_Folder + "/cookies.txt") << text;
    }

    std::string m_Folder;
    // The engine's pauses in call order: true for a pause, false for a resume.
    std::vector<bool> pauses;
};

TEST_F(CrossPromoFixture, LoginOpensOnceRefusesLoadsAndEndsWithAReloadAndAResume)
{
    FBLikeButton& like = CrossSellManager::sharedManager().fbLikeButtonOverlay();
    const int loads = like.LoadCount();
    EXPECT_EQ(loads, 1) << "the like page loads when the overlay is made";

    // False keeps the address out of the like view; it goes to the dialog instead, which records
    // the first pause.
    EXPECT_FALSE(like.ShouldStartLoad("https://www.social.example/login.php?next=1"));
    EXPECT_TRUE(like.IsDialogShown());
    EXPECT_FALSE(like.ShouldStartLoad("https://www.social.example/login.php?next=2"));
    EXPECT_FALSE(like.ShouldStartLoad("https://www.social.example/plugins/like.php"));
    EXPECT_EQ(like.DialogAddress(), "https://www.social.example/login.php?next=1") << "one dialog, the first";

    // A rotation during the dialog resumes the engine only while it turns.
    like.onRotationStart();
    like.onRotationFinish();
    EXPECT_TRUE(like.DialogShouldStartLoad("https://m.social.example/login.php?step=2"));
    // Ends the login as well as refusing the load: the dialog closes, the engine resumes and the
    // like page loads again.
    EXPECT_FALSE(like.DialogShouldStartLoad("https://www.social.example/home.php"));
    EXPECT_FALSE(like.IsDialogShown());
    // In order: the dialog opens (true), the rotation starts (false) and finishes (true), the
    // login ends (false). The refused second login adds no entry.
    EXPECT_EQ(pauses, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(like.LoadCount(), loads + 1) << "the like box reloads after the login";

    // Cancelling ends it the same way; rotations without a dialog do nothing.
    EXPECT_FALSE(like.ShouldStartLoad("https://www.social.example/login.php"));
    like.cancelLogin();
    like.onRotationStart();
    // The second login adds true and its cancelling false; the rotation start after it adds
    // nothing.
    EXPECT_EQ(pauses, (std::vector<bool>{true, false, true, false, true, false}));
}

TEST_F(CrossPromoFixture, LoggedInIsTheSessionCookieOfTheLoginSiteAndLogOutDeletesItsCookies)
{
    CrossSellManager& manager = CrossSellManager::sharedManager();
    EXPECT_FALSE(manager.isFBLoggedIn()) << "no jar yet";
    // Tab-separated fields: domain, subdomain flag, path, secure flag, expiry, name, value. The
    // "#HttpOnly_" line is a cookie despite its "#", and its domain covers m.social.example. The
    // malformed last line must not stop the reading.
    WriteJar("# Netscape HTTP Cookie File\n"
             ".social.example\tTRUE\t/\tTRUE\t0\tcu\t1\n"
             "#HttpOnly_.social.example\tTRUE\t/\tTRUE\t0\txs\tsecret\n"
             "evil.example\tFALSE\t/\tTRUE\t0\txs\tother\n"
             "broken line\n");
    EXPECT_TRUE(manager.isFBLoggedIn());

    const int loads = manager.fbLikeButtonOverlay().LoadCount();
    manager.FBLogOut();
    EXPECT_FALSE(manager.isFBLoggedIn());
    EXPECT_EQ(manager.fbLikeButtonOverlay().LoadCount(), loads + 1);
    // Other sites keep their cookies.
    EXPECT_EQ(CookieJar(m_Folder + "/cookies.txt").CookiesForSite("https://evil.example/").size(), 1u);

    // Only the exact name counts.
    WriteJar("m.social.example\tFALSE\t/\tTRUE\t0\txs2\t1\nm.social.example\tFALSE\t/\tTRUE\t0\tXS\t1\n");
    // Both cookies belong to the login site, so only their names can rule them out: the match is
    // on the full name and is case-sensitive.
    EXPECT_FALSE(manager.isFBLoggedIn());
}
} // namespace
