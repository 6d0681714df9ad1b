// The platform's alerts: their layout at the view sizes the program runs at,
// one alert on screen with the others waiting, the taps that answer them
// (and the touches they keep from the game and the module's views), and the
// plug-in entry points that show them.
#include "PlatformDependent/zEroziVidode/DeviceInfo.h"
#include "PlatformDependent/zEroziVidode/ScreenManagerIPhone.h"
#include "PlatformDependent/zEroziVidode/Services/PlatformAlerts.h"
#include "PlatformDependent/zEroziVidode/Services/PluginStandIns.h"
#include "PlatformDependent/zEroziVidode/Services/ServiceHost.h"
#include "PlatformDependent/zEroziVidode/iPhoneInputImpl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// Widths here follow from the text and not from a real font, so the exact line breaks expected
// below are repeatable.
const AlertTextMeasure kMeasure = FixedAdvanceTextMeasure(0.5f);

// Edges may touch, and a hundredth of a point is forgiven for float rounding, so a rectangle
// counts as inside itself.
bool Inside(const ViewRect& inner, const ViewRect& outer)
{
    const float e = 0.01f;
    return inner.x >= outer.x - e && inner.y >= outer.y - e &&
           inner.x + inner.width <= outer.x + outer.width + e &&
           inner.y + inner.height <= outer.y + outer.height + e;
}

TEST(PlatformAlertLayout, BoxAndButtonsAtEachViewSize)
{
    struct Case
    {
        float width, height;
        std::vector<std::string> buttons;
    };
    const Case cases[] = {
        {240, 160, {"OK"}},
        {240, 160, {"Cancel", "Log Out"}},
        {240, 160, {"Rate It Now", "Remind Me Later", "No, Thanks"}},
        {480, 320, {"OK"}},
        {480, 320, {"Cancel", "Log Out"}},
        {960, 640, {"Cancel", "Log Out"}},
        {320, 480, {"Rate It Now", "Remind Me Later", "No, Thanks"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(int(c.width)) + "x" + std::to_string(int(c.height)) + " with " +
                     std::to_string(c.buttons.size()) + " buttons");
        const PlatformAlert alert{"No Connection", "Please check your internet connection.", c.buttons};
        const PlatformAlertLayout layout = LayOutPlatformAlert(alert, c.width, c.height, kMeasure);
        // The box is 270 points wide unless the view is too narrow: at 240 points it is 240 - 16 =
        // 224, which leaves 8 on either side, while at 320 the full 270 fits.
        const float width = std::min(270.0f, c.width - 16);
        EXPECT_FLOAT_EQ(layout.box.width, width);
        EXPECT_NEAR(layout.box.x + width / 2, c.width / 2, 0.5f) << "centred";
        EXPECT_TRUE(Inside(layout.box, {0, 0, c.width, c.height}));
        ASSERT_EQ(layout.buttons.size(), c.buttons.size());
        const ViewRect& last = layout.buttons.back();
        // The last row is the anchor of the whole layout. In a 160-point view its centre is at
        // 115.2, and with a height of 30 the box ends at 130.2.
        EXPECT_NEAR(last.y + last.height / 2, c.height * 0.72f, 0.5f) << "the last row's centre";
        EXPECT_FLOAT_EQ(last.height, c.height < 320 ? 30.0f : 44.0f);
        EXPECT_FLOAT_EQ(last.y + last.height, layout.box.y + layout.box.height) << "the rows close the box";
        for (size_t i = 0; i < layout.buttons.size(); ++i)
        {
            const ViewRect& button = layout.buttons[i];
            EXPECT_TRUE(Inside(button, layout.box)) << "button " << i;
            // Checked for each button, because in a stack the first row is the one nearest the
            // message.
            EXPECT_GE(button.y, layout.message.y + layout.message.height) << "under the message";
            if (c.buttons.size() == 2)
            {
                EXPECT_FLOAT_EQ(button.width, width / 2) << "side by side";
                // Two buttons share one row: with a 270-point box, button 0 starts at the box's
                // left edge and button 1 starts 135 further on.
                EXPECT_FLOAT_EQ(button.x, layout.box.x + width / 2 * float(i));
                EXPECT_FLOAT_EQ(button.y, last.y);
            }
            else
            {
                EXPECT_FLOAT_EQ(button.width, width) << "full width";
                // Rows are counted upward from the last. With three 30-point rows the first starts
                // 60 above the last, the second 30 above it.
                EXPECT_FLOAT_EQ(button.y, last.y - last.height * float(layout.buttons.size() - 1 - i))
                    << "stacked";
            }
        }
        EXPECT_EQ(layout.titleLines, std::vector<std::string>{"No Connection"});
        // Three stacked rows leave a 160-point view room for the title only.
        EXPECT_EQ(layout.messageLines.empty(), c.height < 320 && c.buttons.size() > 2);
        EXPECT_GE(layout.message.y, layout.title.y + layout.title.height) << "the message under the title";
        EXPECT_TRUE(Inside(layout.title, layout.box));
        EXPECT_TRUE(Inside(layout.message, layout.box));
    }
}

TEST(PlatformAlertLayout, TextsWrapToTheBoxAndALongMessageIsCutToStayInTheView)
{
    // Longer than the view holds at every size.
    std::string message;
    // The words come to 1090 characters with their spaces, far more than the rows above the button
    // can show.
    for (int i = 0; i < 150; ++i)
        message += "word" + std::to_string(i) + " ";
    message += "Averyveryveryverylongwordthatcannotfitononelineofthebox";
    const PlatformAlert alert{"Title", message, {"OK"}};
    for (float height : {160.0f, 320.0f, 640.0f})
    {
        SCOPED_TRACE(height);
        const float width = height * 1.5f;
        const PlatformAlertLayout layout = LayOutPlatformAlert(alert, width, height, kMeasure);
        EXPECT_GE(layout.box.y, 0.0f);
        EXPECT_TRUE(Inside(layout.box, {0, 0, width, height}));
        // Stops here when there are no lines, because the tail check below reads the last one.
        ASSERT_FALSE(layout.messageLines.empty());
        // The last line is measured with its dots, so the ellipsis has to fit the width too.
        for (const std::string& line : layout.messageLines)
            EXPECT_LE(kMeasure.width(line, layout.messageSize, false), layout.message.width) << line;
        EXPECT_FLOAT_EQ(layout.message.height, layout.messageLineHeight * float(layout.messageLines.size()));
        EXPECT_LE(layout.message.y + layout.message.height, layout.buttons[0].y);
        const std::string& tail = layout.messageLines.back();
        EXPECT_EQ(tail.substr(tail.size() - 3), "...") << "the cut message ends with an ellipsis";
    }
    // At 960 x 640 a short message is whole; the long word breaks between
    // characters.
    const PlatformAlert shorter{
        "Title", "One two Averyveryveryverylongwordthatcannotfitononelineofthebox", {"OK"}};
    const PlatformAlertLayout layout = LayOutPlatformAlert(shorter, 960, 640, kMeasure);
    std::string joined;
    for (const std::string& line : layout.messageLines)
    {
        EXPECT_LE(kMeasure.width(line, layout.messageSize, false), layout.message.width) << line;
        joined += line + "|";
    }
    // The long word starts on a line of its own instead of filling up the one after "two". Its 55
    // characters split into 36 and 19, and the space at the first break is dropped.
    EXPECT_EQ(joined, "One two|Averyveryveryverylongwordthatcannotf|itononelineofthebox|");
}

// Alerts live in global state. One left up by an earlier test would push the next test's first
// alert into the waiting line, so the state is reset on both sides.
class PlatformAlerts : public ::testing::Test
{
protected:
    void SetUp() override { ResetPlatformAlerts(); }
    void TearDown() override { ResetPlatformAlerts(); }
};

TEST_F(PlatformAlerts, OneIsUpAtATimeTheOthersWaitAndTheScriptsDismissalTakesOnlyTheirs)
{
    std::vector<std::string> answered;
    // Builds a completion that appends the name and the button number, such as "first1". The name
    // is captured by value because the parameter is gone by the time the alert is answered, and
    // the list by reference because the test reads it.
    auto record = [&](const std::string& name)
    { return [&answered, name](int b) { answered.push_back(name + std::to_string(b)); }; };
    ShowPlatformAlert({"First", "", {"A", "B"}}, record("first"), kAlertOwnerScripts);
    ShowPlatformAlert({"Native", "", {}}, nullptr, kAlertOwnerNative);
    ShowPlatformAlert({"Second", "", {"C"}}, record("second"), kAlertOwnerScripts);
    ASSERT_NE(GetShownPlatformAlert(), nullptr);
    EXPECT_EQ(GetShownPlatformAlert()->title, "First");
    EXPECT_EQ(GetWaitingPlatformAlertCount(), 2);
    EXPECT_TRUE(IsPlatformAlertShowing(kAlertOwnerScripts));
    // The buttons are 0 and 1. An index past the last is refused, the alert stays up and its
    // completion does not run.
    EXPECT_FALSE(AnswerPlatformAlert(2)) << "no third button";
    EXPECT_TRUE(answered.empty());

    EXPECT_TRUE(AnswerPlatformAlert(1));
    EXPECT_EQ(answered, std::vector<std::string>{"first1"});
    ASSERT_NE(GetShownPlatformAlert(), nullptr);
    EXPECT_EQ(GetShownPlatformAlert()->title, "Native");
    EXPECT_EQ(GetShownPlatformAlert()->buttons, std::vector<std::string>{"OK"})
        << "an alert can always be answered";
    // Asks about the alert on screen, not the waiting ones: "Second" belongs to the scripts and is
    // still in line here.
    EXPECT_FALSE(IsPlatformAlertShowing(kAlertOwnerScripts));

    // The scripts' dismissal takes their waiting alert, unanswered, and
    // leaves the native one up.
    DismissPlatformAlerts(kAlertOwnerScripts);
    // "Second" was the one alert left waiting after "Native" came up.
    EXPECT_EQ(GetWaitingPlatformAlertCount(), 0);
    EXPECT_TRUE(AnswerPlatformAlert(0));
    EXPECT_EQ(GetShownPlatformAlert(), nullptr);
    // Still the single entry: neither the dismissal of "Second" nor the answer to "Native" ran a
    // recording completion.
    EXPECT_EQ(answered, std::vector<std::string>{"first1"});

    // A completion that shows another alert puts it behind those waiting.
    ShowPlatformAlert({"Asks", "", {"OK"}},
                      [&](int) {
                          ShowPlatformAlert({"Follow-up", "", {"OK"}}, nullptr);
                      });
    ShowPlatformAlert({"Waiting", "", {"OK"}}, nullptr);
    // The completion of "Asks" runs inside this call and shows "Follow-up" while "Waiting" is
    // already in line, so "Waiting" comes up first.
    AnswerPlatformAlert(0);
    EXPECT_EQ(GetShownPlatformAlert()->title, "Waiting");
    AnswerPlatformAlert(0);
    EXPECT_EQ(GetShownPlatformAlert()->title, "Follow-up");
}

// A 480 x 320 point screen: touches in view points.
std::vector<int> s_ModulePhases;
// Returning true claims the touch for the module. The phases are kept so that a test can tell
// which touches got this far.
bool ModuleTakesAll(const PlatformTouch& touch)
{
    s_ModulePhases.push_back(touch.phase);
    return true;
}

// Puts a real screen size and the input system under the alert fixture, and installs the alert's
// claim function as the modal interceptor, so that touches take the path through ProcessTouches.
class AlertTouches : public PlatformAlerts
{
protected:
    void SetUp() override
    {
        PlatformAlerts::SetUp();
        CreateScreenManager();
        SetScreenManagerSize(480, 320);
        // With a scale of 1, the touch coordinates can be compared directly with the layout's
        // points.
        SetInputContentScale(1.0f);
        ResetInput();
        s_ModulePhases.clear();
        SetModalTouchInterceptor(&PlatformAlertClaimTouch);
    }
    void TearDown() override
    {
        // Both interceptors are removed before input is shut down, and the alert state is reset
        // last, the reverse of SetUp.
        SetModalTouchInterceptor(nullptr);
        SetTouchInterceptor(nullptr);
        ShutdownInput();
        ReleaseScreenManager();
        PlatformAlerts::TearDown();
    }
    static void Touch(uintptr_t id, int phase, float x, float y)
    {
        const PlatformTouch touch{id, phase, 0.0, Vector2f(x, y), Vector2f(x, y), 1};
        // The touch is passed as the one that changed and again as the one still down. Once it has
        // ended or been cancelled, the second list has length 0.
        const bool finished = phase == kTouchEnded || phase == kTouchCanceled;
        ProcessTouches(&touch, 1, &touch, finished ? 0 : 1);
    }
    static void Tap(uintptr_t id, float x, float y, float endX, float endY)
    {
        Touch(id, kTouchBegan, x, y);
        Touch(id, kTouchEnded, endX, endY);
    }
    // Works out the rectangle from the shown alert and the current text measure, so the tests need
    // no fixed button coordinates. It needs an alert on screen and a valid index, so rectangles
    // are fetched before the tap that answers.
    static ViewRect Button(int index)
    {
        return LayOutPlatformAlert(*GetShownPlatformAlert(), 480, 320, GetPlatformAlertTextMeasure())
            .buttons[index];
    }
    static float CenterX(const ViewRect& r) { return r.x + r.width / 2; }
    static float CenterY(const ViewRect& r) { return r.y + r.height / 2; }
};

TEST_F(AlertTouches, OnlyATapThatBeginsAndEndsOnOneButtonAnswersAndTheGameAndModuleGetNoTouch)
{
    // The module claims whatever reaches it, so any touch the alert let through would show up in
    // s_ModulePhases.
    SetTouchInterceptor(&ModuleTakesAll);
    std::vector<int> answers;
    ShowPlatformAlert({"Log Out", "Really?", {"Cancel", "Log Out"}}, [&](int b) { answers.push_back(b); });
    const ViewRect no = Button(0), yes = Button(1);
    // The box starts at (480 - 270) / 2 = 105, so the right button runs from 240 to 375 and its
    // centre is 307.5, which is also 105 + 0.75 * 270.
    EXPECT_FLOAT_EQ(CenterX(yes), 240 + 135 / 2.0f) << "the right button at 75% of the box";
    EXPECT_NEAR(CenterY(yes), 320 * 0.72f, 0.5f);

    struct Case
    {
        const char* what;
        float x, y, endX, endY;
    };
    // The button row is 44 points high around y = 230.4, so a y of 10 or 20 is well above it.
    const Case misses[] = {
        {"outside every button", 10, 10, 10, 10},
        {"begins on one button and ends on the other", CenterX(no), CenterY(no), CenterX(yes), CenterY(yes)},
        {"begins outside and ends on a button", CenterX(yes), 20, CenterX(yes), CenterY(yes)},
        {"begins on a button and ends outside", CenterX(yes), CenterY(yes), CenterX(yes), 20},
    };
    uintptr_t id = 1;
    for (const Case& c : misses)
    {
        SCOPED_TRACE(c.what);
        // A new id for each tap keeps it separate from the touches before it.
        Tap(id++, c.x, c.y, c.endX, c.endY);
        EXPECT_TRUE(answers.empty());
        EXPECT_NE(GetShownPlatformAlert(), nullptr);
    }
    // A touch dragged off its button and back still answers.
    Touch(id, kTouchBegan, CenterX(yes), CenterY(yes));
    // Only where the touch begins and ends decides. The point (5, 5) is outside the box, and the
    // end lies two points inside the button's corner.
    Touch(id, kTouchMoved, 5, 5);
    Touch(id, kTouchEnded, yes.x + 2, yes.y + 2);
    EXPECT_EQ(answers, std::vector<int>{1});
    EXPECT_EQ(GetShownPlatformAlert(), nullptr);
    EXPECT_TRUE(s_ModulePhases.empty()) << "the module's views saw none of the alert's touches";
    // The next test sees an ordinary touch counted after this same call, so the zero here shows
    // that the alert kept its touches.
    AgeTouches();
    EXPECT_EQ(GetTouchCount(), 0) << "nor did the game";

    // With the alert gone, touches reach the module's views again.
    Tap(++id, 10, 10, 10, 10);
    // The extra parentheses are needed because the macro would otherwise split its arguments at
    // the comma inside the braces.
    EXPECT_EQ(s_ModulePhases, (std::vector<int>{kTouchBegan, kTouchEnded}));
}

TEST_F(AlertTouches, TouchesDownBeforeTheAlertStayWithTheirOwnersAndTheGameRunsFreeWithoutOne)
{
    // No alert: the game gets the touch.
    Touch(1, kTouchBegan, 100, 100);
    AgeTouches();
    EXPECT_EQ(GetTouchCount(), 1);
    Touch(1, kTouchEnded, 100, 100);
    AgeTouches();

    // The module holds a touch when an alert comes up: the touch ends with
    // the module, over the alert's button, and answers nothing.
    SetTouchInterceptor(&ModuleTakesAll);
    // Begins where the OK button is about to appear: a single button spans 105 to 375 and is
    // centred at y = 230.4. Position alone would make this a tap, so the test shows that a touch
    // from before the alert does not count.
    Touch(2, kTouchBegan, 240, 230);
    std::vector<int> answers;
    ShowPlatformAlert({"Offline", "", {"OK"}}, [&](int b) { answers.push_back(b); });
    const ViewRect ok = Button(0);
    Touch(2, kTouchEnded, CenterX(ok), CenterY(ok));
    EXPECT_EQ(s_ModulePhases, (std::vector<int>{kTouchBegan, kTouchEnded}));
    EXPECT_TRUE(answers.empty());

    // A second finger while the first is down on the button is taken, and
    // is no tap of its own; the first one's end answers.
    Touch(3, kTouchBegan, CenterX(ok), CenterY(ok));
    // Five points to the side is still well within the 270-point button, so the second finger is
    // ignored because another one is already down, not because it missed.
    Touch(4, kTouchBegan, CenterX(ok) + 5, CenterY(ok));
    Touch(4, kTouchEnded, CenterX(ok) + 5, CenterY(ok));
    EXPECT_TRUE(answers.empty());
    Touch(3, kTouchEnded, CenterX(ok), CenterY(ok));
    EXPECT_EQ(answers, std::vector<int>{0});
    // The two phases are those of touch 2. Touches 3 and 4 added none.
    EXPECT_EQ(s_ModulePhases.size(), 2u);

    // Dismissed while a finger is down: the finger's end is still not the
    // module's.
    ShowPlatformAlert({"Up", "", {"OK"}}, nullptr, kAlertOwnerScripts);
    // Outside the box, yet claimed all the same. The claim lasts until this finger lifts, even
    // though the alert is gone by then.
    Touch(5, kTouchBegan, 10, 10);
    DismissPlatformAlerts(kAlertOwnerScripts);
    Touch(5, kTouchEnded, 10, 10);
    EXPECT_EQ(s_ModulePhases.size(), 2u);
}

struct Answer
{
    std::string object, method, text;
    // EXPECT_EQ on vectors of answers compares their elements with this.
    bool operator==(const Answer& o) const
    {
        return object == o.object && method == o.method && text == o.text;
    }
};

// Stands in for the receiving side of the plug-in. Calls and answers are recorded in order, so a
// test can check that an answer went out, to whom, and that nothing else did.
class CapturingBackend : public PluginBackend
{
public:
    void EntryPointCalled(const char* name, const std::vector<std::string>&) override
    {
        calls.push_back(name);
    }
    void Answer(const std::string& object, const std::string& method, const std::string& text) override
    {
        answers.push_back({object, method, text});
    }
    std::vector<std::string> calls;
    // Inside the class the method Answer hides the struct of the same name, so the struct is
    // reached through the global scope, where names of the unnamed namespace are visible as well.
    std::vector<::Answer> answers;
};

class AlertEntryPoints : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetPluginStandIns();
        SetPluginBackend(&backend);
    }
    // Undoes what any of the tests may have set. The file names are emptied before the settings
    // are read again, so an answers file named by one test does not carry over to the next.
    void TearDown() override
    {
        SetPluginBackend(nullptr);
        SetPluginTestFiles("", "");
        ReadPluginTestSettings();
        ResetPluginStandIns();
        ClearServiceActions();
    }
    // With no alert up it returns a marker, so a comparison fails with readable text instead of
    // reading through a null pointer.
    std::vector<std::string> Buttons() const
    {
        const PlatformAlert* shown = GetShownPlatformAlert();
        return shown != nullptr ? shown->buttons : std::vector<std::string>{"<none>"};
    }
    CapturingBackend backend;
};

TEST_F(AlertEntryPoints, EachPromptShowsItsButtonsAndAnswersTheTappedOne)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*show)();
        std::vector<std::string> buttons;
        const char* listener;
        const char* method;
        // Indexed like the buttons. The confirmation is called with its yes label first but shows
        // it last, so button 1, "Log Out", answers "1". On the activity sheet the first three
        // buttons answer "1" and Cancel "0".
        std::vector<std::string> answers; // by button
    };
    const Case cases[] = {
        {"message",
         [] { _alertShowMessage("Offline", "No network.", "OK"); },
         {"OK"},
         "NativeAlertsListener",
         "OnAlertButton",
         {"0"}},
        {"confirmation, shown as [no, yes]",
         [] { _alertShowConfirm("Log Out", "Sure?", "Log Out", "Cancel"); },
         {"Cancel", "Log Out"},
         "NativeAlertsListener",
         "OnAlertConfirm",
         {"0", "1"}},
        {"rating prompt",
         [] { _ratePromptShowNow(); },
         {"Rate It Now", "Remind Me Later", "No, Thanks"},
         "RatePromptListener",
         "OnRatePromptAnswer",
         {"rate", "later", "never"}},
        {"activity sheet",
         [] { _activityShareURL("https://example.com", "Look"); },
         {"Copy", "Mail", "Message", "Cancel"},
         "NativeAlertsListener",
         "OnActivityFinished",
         {"1", "1", "1", "0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The prompt is shown anew for each button, since an answer closes it. Clearing the
        // answers first lets the check expect exactly one entry.
        for (size_t button = 0; button < c.buttons.size(); ++button)
        {
            backend.answers.clear();
            c.show();
            EXPECT_EQ(Buttons(), c.buttons);
            EXPECT_TRUE(backend.answers.empty()) << "nothing is answered before the tap";
            ASSERT_TRUE(AnswerPlatformAlert(int(button)));
            EXPECT_EQ(backend.answers, (std::vector<Answer>{{c.listener, c.method, c.answers[button]}}));
            EXPECT_EQ(GetShownPlatformAlert(), nullptr);
        }
    }
}

TEST_F(AlertEntryPoints, ScriptsAskAboutAndDismissTheirAlertsAndTheNativeMessageAnswersNobody)
{
    EXPECT_EQ(_alertIsShowing(), 0);
    // Leaves only the native message's own call to compare below.
    backend.calls.clear();
    ShowNativeAlertMessage("Cannot Connect to Server", "timed out", "OK");
    EXPECT_EQ(backend.calls, std::vector<std::string>{"_alertShowMessage"})
        << "recorded as the plug-in's call";
    EXPECT_EQ(_alertIsShowing(), 0) << "the native alert is not the scripts'";
    _alertSetCallbackObject("Menu");
    _alertShowMessage("Offline", "", "OK");
    // The scripts' alert is queued but not on screen, and the entry point reports on the shown
    // one.
    EXPECT_EQ(_alertIsShowing(), 0) << "waiting behind the native one";
    _alertDismiss();
    EXPECT_EQ(GetShownPlatformAlert()->title, "Cannot Connect to Server")
        << "the scripts' dismissal leaves it";
    EXPECT_EQ(GetWaitingPlatformAlertCount(), 0);
    AnswerPlatformAlert(0);
    // Covers two cases at once: the native alert was tapped but has no listener, and the scripts'
    // alert was dismissed before anyone could tap it.
    EXPECT_TRUE(backend.answers.empty());

    _alertShowConfirm("Log Out", "", "Log Out", "Cancel");
    EXPECT_EQ(_alertIsShowing(), 1);
    _alertDismiss();
    EXPECT_EQ(_alertIsShowing(), 0);
    EXPECT_EQ(GetShownPlatformAlert(), nullptr);
    EXPECT_TRUE(backend.answers.empty()) << "dismissed unanswered";

    // The listener named when the alert was shown receives its answer.
    _alertShowMessage("Offline", "", "OK");
    // The name changes while the alert is up. "Menu", set earlier in this test, still gets the
    // answer, because the listener is fixed when the alert is shown.
    _alertSetCallbackObject("Other");
    AnswerPlatformAlert(0);
    EXPECT_EQ(backend.answers, (std::vector<Answer>{{"Menu", "OnAlertButton", "0"}}));
}

TEST_F(AlertEntryPoints, AnAnswerFromTheTestsAnswersFileGoesOutAtOnceWithoutAnAlert)
{
    // Without the capturing backend an answer becomes a pending service action, which is what the
    // counts below look at.
    SetPluginBackend(nullptr);
    const std::string path = ::testing::TempDir() + "alert-answers.json";
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the settings are read.
    std::ofstream(path) << "{\"OnAlertConfirm\": \"1\"}";
    SetPluginTestFiles("", path);
    ReadPluginTestSettings();
    // Starts the count from zero, so the 1 below can come only from the confirmation.
    ClearServiceActions();
    _alertShowConfirm("Log Out", "", "Log Out", "Cancel");
    EXPECT_EQ(GetShownPlatformAlert(), nullptr);
    EXPECT_EQ(GetPendingServiceActionCount(), 1) << "the scripted answer is on its way";
    _alertShowMessage("Offline", "", "OK");
    EXPECT_NE(GetShownPlatformAlert(), nullptr) << "an answer the file does not name waits for a tap";
    // Still 1: the file names OnAlertConfirm but not OnAlertButton, so the message box added no
    // action and is up on screen instead.
    EXPECT_EQ(GetPendingServiceActionCount(), 1);
    std::remove(path.c_str());
}
} // namespace
