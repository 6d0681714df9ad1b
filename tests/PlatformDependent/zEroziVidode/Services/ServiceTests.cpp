#include "PlatformDependent/zEroziVidode/Services/Ads.h"
#include "PlatformDependent/zEroziVidode/Services/Location.h"
#include "PlatformDependent/zEroziVidode/Services/Notifications.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <vector>

namespace
{
// One payload and the record it must produce. The payload has to be valid JSON, since the test
// parses it before the code under test sees it.
struct RemoteCase
{
    const char* payload;
    const char* body;
    bool hasAction;
    int badge;
    const char* sound;
    const char* userInfo; // JSON of the user information, or null for none
};

TEST(RemoteNotifications, PayloadTable)
{
    // Keys beside "aps" become the user information, so the third row keeps id and who but not aps
    // itself. The action stays on unless "show-view" is a real boolean false: the text "no" leaves
    // it true. A badge of 99999999999 does not fit a 32-bit int and gives 0, like a badge sent as
    // text.
    const RemoteCase cases[] = {
        {R"({"aps":{"alert":"Hi","badge":3,"sound":"ding"}})", "Hi", true, 3, "ding", nullptr},
        {R"({"aps":{"alert":{"body":"B","show-view":false}}})", "B", false, 0, "", nullptr},
        {R"({"aps":{"alert":"x"},"id":7,"who":"me"})", "x", true, 0, "", R"({"id":7,"who":"me"})"},
        // Outside payloads of the wrong shape are skipped entry by entry.
        {R"({"aps":"text","id":1})", "", true, 0, "", R"({"id":1})"},
        {R"({"aps":{"alert":"y","badge":"3","sound":5}})", "y", true, 0, "", nullptr},
        {R"({"aps":{"alert":{"body":7,"show-view":"no"},"badge":99999999999}})", "", true, 0, "", nullptr},
        {R"([1,2])", "", true, 0, "", nullptr},
    };
    for (const RemoteCase& c : cases)
    {
        RemoteNotification record;
        record.badge = 42; // stale values must not survive
        ParseRemoteNotification(nlohmann::json::parse(c.payload), record);
        EXPECT_EQ(record.alertBody, c.body) << c.payload;
        EXPECT_EQ(record.hasAction, c.hasAction) << c.payload;
        EXPECT_EQ(record.badge, c.badge) << c.payload;
        EXPECT_EQ(record.soundName, c.sound) << c.payload;
        // No extra keys must give a null pointer, not an empty object, so the two outcomes are
        // checked separately.
        if (c.userInfo == nullptr)
            EXPECT_FALSE(record.userInfo) << c.payload;
        else
        {
            // Stops the test here on null, because the next check dereferences the pointer.
            ASSERT_TRUE(record.userInfo) << c.payload;
            EXPECT_EQ(*record.userInfo, nlohmann::json::parse(c.userInfo)) << c.payload;
        }
        // Destroying must also reset the pointer, so the record does not keep an address that is
        // no longer valid.
        DestroyRemoteNotification(record);
        EXPECT_FALSE(record.userInfo);
    }
}

TEST(LocalNotifications, TextsFireDateScheduleAndCancel)
{
    SetLocalNotificationPlatform(true);
    // The scheduler is shared by the whole process; assigning a new one drops entries and cancel
    // counts left by other tests.
    GetLocalNotificationScheduler() = LocalNotificationScheduler();
    LocalNotificationWrapper wrapper;
    LocalNotificationCreate(wrapper);
    ASSERT_TRUE(wrapper.notification);
    LocalNotificationSetAlertBody(wrapper, "Come back");
    LocalNotificationSetAlertBody(wrapper, nullptr);
    EXPECT_FALSE(wrapper.notification->alertBody.has_value()) << "null clears the body";
    LocalNotificationSetAlertBody(wrapper, "");
    ASSERT_TRUE(wrapper.notification->alertBody.has_value()) << "empty text sets an empty body";
    EXPECT_EQ(*wrapper.notification->alertBody, "");
    // Zero is a real date, not "no date". The stored value counts from the reference date, so
    // adding the offset gives 978307200 Unix seconds, the start of 2001 in UTC.
    LocalNotificationSetFireDate(wrapper, 0);
    ASSERT_TRUE(wrapper.notification->fireDate.has_value());
    EXPECT_EQ(*wrapper.notification->fireDate + kReferenceDateUnixSeconds, 978307200.0);
    LocalNotificationSetBadgeNumber(wrapper, 5);
    LocalNotificationSetHasAction(wrapper, false);
    // Scheduling and presenting the same wrapper fill two separate lists, one entry each.
    ScheduleLocalNotification(wrapper);
    PresentLocalNotificationNow(wrapper);
    // Held by reference, so the later checks see what the calls in between do to the live
    // scheduler.
    LocalNotificationScheduler& scheduler = GetLocalNotificationScheduler();
    ASSERT_EQ(scheduler.scheduled.size(), 1u);
    EXPECT_EQ(scheduler.scheduled[0].badgeNumber, 5);
    EXPECT_FALSE(scheduler.scheduled[0].hasAction);
    EXPECT_EQ(scheduler.presented.size(), 1u);
    CancelAllLocalNotifications();
    EXPECT_TRUE(scheduler.scheduled.empty());
    EXPECT_EQ(scheduler.cancelAllCount, 1);

    // An application without the scheduled-notifications query cancels nothing.
    SetLocalNotificationPlatform(true, false);
    // The list was emptied above, so this is its one entry, and it has to outlast the cancel call.
    ScheduleLocalNotification(wrapper);
    CancelAllLocalNotifications();
    EXPECT_EQ(scheduler.scheduled.size(), 1u);

    LocalNotificationDestroy(wrapper);
    // The size stays at 1 from the earlier schedule call; a second entry would mean the destroyed
    // wrapper was still used.
    ScheduleLocalNotification(wrapper);
    EXPECT_EQ(scheduler.scheduled.size(), 1u) << "an empty wrapper schedules nothing";
    SetLocalNotificationPlatform(true, true);
}

// Creating leaves the wrapper empty here, so the calls that follow must accept a wrapper without a
// notification.
TEST(LocalNotifications, PlatformWithoutThemDoesNothing)
{
    SetLocalNotificationPlatform(false);
    GetLocalNotificationScheduler() = LocalNotificationScheduler();
    LocalNotificationWrapper wrapper;
    LocalNotificationCreate(wrapper);
    EXPECT_FALSE(wrapper.notification);
    LocalNotificationSetAlertBody(wrapper, "x");
    ScheduleLocalNotification(wrapper);
    PresentLocalNotificationNow(wrapper);
    CancelAllLocalNotifications();
    EXPECT_TRUE(GetLocalNotificationScheduler().scheduled.empty());
    EXPECT_TRUE(GetLocalNotificationScheduler().presented.empty());
    EXPECT_EQ(GetLocalNotificationScheduler().cancelAllCount, 0);
    // Switches the platform back on, since the setting would otherwise carry over into later
    // tests.
    SetLocalNotificationPlatform(true);
}

TEST(PushState, TokenErrorAndCalendars)
{
    StoreDeviceToken({1, 2, 3});
    // A second token replaces the first instead of being appended to it.
    StoreDeviceToken({9});
    EXPECT_EQ(GetDeviceToken(), std::vector<uint8_t>{9});
    // A null message is stored as a fixed text, so a reader of the error gets a string in either
    // case.
    StoreRegistrationError(nullptr);
    EXPECT_EQ(GetRegistrationError(), "unknown error");
    StoreRegistrationError("no network");
    EXPECT_EQ(GetRegistrationError(), "no network");
    const auto& byNumber = GetCalendarIdentifiersByNumber();
    ASSERT_EQ(byNumber.size(), 11u) << "the stand-in system offers all eleven calendars";
    // The two tables must be inverses of each other. The at() call throws for an identifier
    // missing from the second table, which also fails the test.
    for (const auto& [number, identifier] : byNumber)
        EXPECT_EQ(GetCalendarNumbersByIdentifier().at(identifier), number);
}

// Restores the ad platform and the host hooks after a test, even when an assertion ended it early.
class AdTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The hooks capture locals of the test body by reference, so they must not stay installed
        // once that body has returned.
        ResetServiceHost();
        SetAdPlatform(kAdIdentifiersOrientation);
    }
};

TEST_F(AdTest, IdentifiersForEachPlatform)
{
    // Kind 1 is portrait and kind 2 landscape; each platform setting has its own pair of
    // identifier texts for them.
    SetAdPlatform(kAdIdentifiersOrientation);
    EXPECT_EQ(GetBannerContentSizeIdentifier(1), "ADBannerContentSizeIdentifierPortrait");
    EXPECT_EQ(GetBannerContentKind("ADBannerContentSizeIdentifierLandscape"), 2);
    SetAdPlatform(kAdIdentifiersFixedSize);
    EXPECT_EQ(GetBannerContentSizeIdentifier(2), "ADBannerContentSizeIdentifier480x32");
    EXPECT_EQ(GetBannerContentKind("ADBannerContentSizeIdentifier320x50"), 1);
    // An identifier from the other family is unknown here and gives kind 0, just as the unknown
    // kind 3 gives an empty text.
    EXPECT_EQ(GetBannerContentKind("ADBannerContentSizeIdentifierPortrait"), 0);
    EXPECT_EQ(GetBannerContentSizeIdentifier(3), "");
    SetAdPlatform(kAdIdentifiersNone);
    EXPECT_EQ(GetBannerContentSizeIdentifier(1), "");
    EXPECT_EQ(GetBannerContentKind(""), 0);
    SetAdPlatform(kAdIdentifiersOrientation, false);
    EXPECT_EQ(GetBannerSize(1).height, 0.0f) << "no banner class, no size";
}

TEST_F(AdTest, BannerLayoutAroundRotation)
{
    // The hooks read this variable by reference, so assigning to it is what rotates the screen.
    int orientation = 1;
    GetServiceHost().screenOrientation = [&]() { return orientation; };
    GetServiceHost().screenHeight = []() { return 960; };
    GetServiceHost().contentScale = []() { return 2.0f; };
    GetServiceHost().statusBarFrame = [&]() {
        // In landscape the bar's rectangle is 20 wide and 480 high, so its thickness is the width
        // there and the height in portrait.
        return orientation >= 3 ? ServiceRect{0, 0, 20, 480} : ServiceRect{0, 0, 320, 20};
    };
    AdBannerViewStandIn view;
    iPhoneADBannerView banner;
    banner.view = &view;
    banner.autoSize = true;
    // Layout 2 puts the banner at the bottom, layout 1 at the top.
    banner.layout = 2;
    ADBannerViewObserver observer(&banner);
    // The two calls work as a pair: the first hides the banner for the rotation, the second lays
    // it out and brings back the visibility it had before.
    observer.orientationWillChange();
    EXPECT_TRUE(view.hidden);
    observer.orientationDidChange();
    // The screen height is in pixels and the frame in points: 960 / 2 = 480, less the banner's 50
    // gives 430.
    EXPECT_EQ(view.frame.y, 430.0f) << "960 pixels at scale 2, a 50-point banner";
    EXPECT_EQ(GetBannerCurrentContentKind(banner), 1);
    EXPECT_FALSE(view.hidden) << "a banner shown before the rotation is shown again";

    orientation = 3;
    banner.layout = 1;
    observer.orientationWillChange();
    observer.orientationDidChange();
    EXPECT_EQ(GetBannerCurrentContentKind(banner), 2);
    // Taking the height of the landscape rectangle instead of its width would put the banner at
    // 480.
    EXPECT_EQ(view.frame.y, 20.0f) << "top banners sit below the status bar's landscape thickness";

    // A hidden banner stays hidden.
    view.hidden = true;
    observer.orientationWillChange();
    observer.orientationDidChange();
    EXPECT_TRUE(view.hidden);
}

TEST_F(AdTest, DelegatesKeepErrorsAndPauseInsideTheGame)
{
    std::vector<bool> pauses;
    GetServiceHost().setApplicationPaused = [&](bool paused) { pauses.push_back(paused); };
    AdBannerViewStandIn view;
    iPhoneADBannerViewDelegate delegate;
    EXPECT_EQ(delegate.error(), nullptr);
    // The null failure reason must come back as an empty text, not as a null string.
    delegate.bannerViewDidFailToReceiveAdWithError(view, {7, "no fill", nullptr});
    ASSERT_NE(delegate.error(), nullptr);
    EXPECT_EQ(delegate.error()->code, 7);
    EXPECT_EQ(delegate.error()->description, "no fill");
    EXPECT_EQ(delegate.error()->failureReason, "");
    delegate.bannerViewDidLoadAd(view);
    EXPECT_EQ(delegate.error(), nullptr) << "a successful load clears the error";
    EXPECT_TRUE(view.inGLView);

    // The second argument says whether the ad leaves the application. Only an ad shown inside it
    // pauses the game, and the finish call resumes it.
    EXPECT_TRUE(delegate.bannerViewActionShouldBegin(view, true));
    EXPECT_TRUE(pauses.empty()) << "leaving the application does not pause here";
    EXPECT_TRUE(delegate.bannerViewActionShouldBegin(view, false));
    delegate.bannerViewActionDidFinish(view);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));

    // The interstitial delegate keeps its error the same way: a failure stores it and a load
    // clears it.
    iPhoneADInterstitialAdDelegate interstitial;
    interstitial.interstitialAdDidFailWithError({1, "a", "b"});
    ASSERT_NE(interstitial.error(), nullptr);
    EXPECT_EQ(interstitial.error()->failureReason, "b");
    interstitial.interstitialAdDidLoad();
    EXPECT_EQ(interstitial.error(), nullptr);
    interstitial.interstitialAdDidUnload();
    EXPECT_EQ(pauses.back(), false);
}

TEST(Location, HeadingCorrectionAndFailure)
{
    // The record is process-wide, so the expected first values need a reset.
    ResetLocationRecord();
    // Orientation 2 adds 180 degrees, 3 adds 90 and 4 takes 90 away, with the result brought back
    // into one turn: 10 - 90 = -80, stored as 280.
    const struct
    {
        float heading;
        int orientation;
        float stored;
    } cases[] = {{10, 4, 280}, {10, 1, 10}, {10, 2, 190}, {10, 3, 100}, {350, 1, 350}, {0, 0, 0}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(CorrectHeadingForOrientation(c.heading, c.orientation), c.stored)
            << c.heading << " in orientation " << c.orientation;

    int orientation = 4;
    GetServiceHost().screenOrientation = [&]() { return orientation; };
    LocationServiceDelegate delegate;
    EXPECT_EQ(GetLocationRecord().distanceFilter, 500.0f);
    LocationFix fix;
    fix.latitude = 51.5;
    fix.longitude = -0.1;
    fix.timestamp = 1000;
    delegate.didUpdateToLocation(fix, LocationFix());
    HeadingReading heading;
    // Both readings get the same correction: in orientation 4, 10 becomes 280 and 12 becomes 282.
    heading.magneticHeading = 10;
    heading.trueHeading = 12;
    delegate.didUpdateHeading(heading);
    EXPECT_EQ(GetLocationRecord().locationStatus, 2);
    EXPECT_FLOAT_EQ(GetLocationRecord().magneticHeading, 280);
    EXPECT_FLOAT_EQ(GetLocationRecord().trueHeading, 282);
    // One failure call moves both the location and the heading status to 3.
    delegate.didFailWithError();
    EXPECT_EQ(GetLocationRecord().locationStatus, 3);
    EXPECT_EQ(GetLocationRecord().headingStatus, 3);
    EXPECT_FLOAT_EQ(GetLocationRecord().latitude, 51.5f) << "a failure keeps the last values";
    EXPECT_EQ(GetLocationRecord().locationTimestamp, 1000);
    EXPECT_FALSE(delegate.shouldDisplayHeadingCalibration());
    // The orientation hook refers to a local of this test, and there is no fixture here to remove
    // it.
    ResetServiceHost();
}
} // namespace
