// The game services on a running runtime: the orientation manager's flags
// on the screen and the on-screen keyboard (the keyboard's are read back
// natively), its stored orientation and the second manager, the catalogue's
// geometry, feed texts and file writes.
#include "PlatformDependent/zEroziVidode/ScreenManagerIPhone.h"
#include "PlatformDependent/zEroziVidode/DeviceInfo.h"
#include "PlatformDependent/zEroziVidode/Services/Keyboard.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "tests/support/mono/ScriptComponentEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace scripttest;

namespace
{
// Only c_str() is handed over, so the managed string ends at the first NUL in the text.
MonoString* Text(const std::string& text)
{
    return mono_string_new(mono_domain_get(), text.c_str());
}

// Each entry is what the runtime's invoke expects: the address of a value type, or the MonoString
// pointer itself. Taking the vector by value lets callers write a braced list.
std::string CallText(MonoBehaviour& behaviour, const char* method, std::vector<void*> arguments = {})
{
    return ManagedToString(CallScript(behaviour, method, arguments.data(), static_cast<int>(arguments.size())));
}

// T must have the size and layout of the method's managed return type, because the boxed bytes are
// read as they lie. A null result reads as T(), so it looks like false or 0.
template <typename T>
T CallValue(MonoBehaviour& behaviour, const char* method, std::vector<void*> arguments = {})
{
    MonoObject* boxed = CallScript(behaviour, method, arguments.data(), static_cast<int>(arguments.size()));
    return boxed != nullptr ? *static_cast<T*>(mono_object_unbox(boxed)) : T();
}

// Character i stands for orientation i + 1, the order SetKeyboardFlags writes: "0101" means that
// orientations 2 and 4 are on.
std::string KeyboardFlags()
{
    std::string flags;
    for (int orientation = 1; orientation <= 4; ++orientation)
        flags += GetKeyboardAutorotation(orientation) ? "1" : "0";
    return flags;
}

class ServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An existing manager is reused, so the size and orientation are set again for each test,
        // before the fixture script is added.
        if (GetScreenManagerPtr() == nullptr)
            CreateScreenManager();
        SetScreenManagerSize(320, 480);
        GetScreenManagerPtr()->SetScreenOrientation(1);
        fixture = AddScript(go, "ServicesFixture", "Fixture");
        ASSERT_NE(fixture, nullptr);
    }

    void TearDown() override
    {
        // The script has to be alive for this call, so it comes before everything is destroyed.
        CallScript(*fixture, "ClearDevice");
        DestroyEverything();
    }

    // The temporary vector lives until the end of the full expression, so data() stays valid for
    // the whole call. The other inline argument lists here rely on the same rule.
    void SetDevice(bool device) { CallScript(*fixture, "SetDevice", std::vector<void*>{&device}.data(), 1); }

    // Expects at least four characters, in the order portrait, upside down, left, right. Anything
    // but '1' switches a flag off.
    void SetScreenFlags(const char* flags)
    {
        bool b[4];
        for (int i = 0; i < 4; ++i)
            b[i] = flags[i] == '1';
        CallScript(*fixture, "SetScreenFlags", std::vector<void*>{&b[0], &b[1], &b[2], &b[3]}.data(), 4);
    }

    void SetKeyboardFlags(const char* flags)
    {
        for (int i = 0; i < 4; ++i)
            SetKeyboardAutorotation(i + 1, flags[i] == '1');
    }

    GameObject* go = nullptr;
    MonoBehaviour* fixture = nullptr;
};

// Screen and keyboard start from opposite patterns, "1010" and "0101", so a side that was left
// alone can be told from one that was set. Mode 2 on the device turns both into "0011"; elsewhere
// the screen becomes "0000" and the keyboard keeps "0101".
TEST_F(ServicesTest, AutorotationModesSetTheScreenThenTheKeyboardOnTheDeviceAndOnlyClearTheScreenElsewhere)
{
    struct Case
    {
        int mode;
        bool device;
        const char* screen;   // portrait, upside down, left, right
        const char* keyboard;
        // How many delayed calls SetMode adds. Mode 7 changes no flag on the device but still adds
        // one.
        size_t deferred;
    } cases[] = {
        {0, true, "1111", "1111", 1},
        {1, true, "0000", "0000", 1},
        {2, true, "0011", "0011", 1},
        {3, true, "1100", "1100", 1},
        {7, true, "1010", "0101", 1}, // no flag changes
        {2, false, "0000", "0101", 0},
        {0, false, "0000", "0101", 0},
    };
    // Let the manager wake (its own mode 0) before the cases.
    CallText(*fixture, "OrientationState");
    for (const Case& c : cases)
    {
        SetDevice(c.device);
        SetScreenFlags("1010");
        SetKeyboardFlags("0101");
        // Counted after the flags are prepared, so the difference below belongs to SetMode alone.
        const size_t before = GetDelayedCallManager()->GetCallCount();
        int mode = c.mode;
        CallScript(*fixture, "SetMode", std::vector<void*>{&mode}.data(), 1);
        EXPECT_EQ(CallText(*fixture, "ScreenFlags"), c.screen) << "mode " << c.mode << " device " << c.device;
        EXPECT_EQ(KeyboardFlags(), c.keyboard) << "mode " << c.mode << " device " << c.device;
        EXPECT_EQ(GetDelayedCallManager()->GetCallCount() - before, c.deferred)
            << "mode " << c.mode << " device " << c.device;
        // The frame runs after the checks, which therefore see what SetMode did by itself.
        RunFrame();
    }
}

// The state text reads: number of announcements, last announced orientation (-1 before the first),
// current orientation, a flag that is True for landscape 3, and the size.
TEST_F(ServicesTest, ARotationTheModeRefusesIsIgnoredUntilTheModeAllowsIt)
{
    SetDevice(true);
    // Portrait answers the engine's width and height, landscape swaps them.
    const std::string size = CallText(*fixture, "ScreenSize");
    EXPECT_EQ(CallText(*fixture, "OrientationState"), "0 -1 1 False " + size) << "woken in portrait, unannounced";
    int portraitOnly = 3, all = 0;
    // Mode 3 leaves only the two portrait flags on, so the landscape orientation 3 set next has to
    // be refused.
    CallScript(*fixture, "SetMode", std::vector<void*>{&portraitOnly}.data(), 1);
    GetScreenManagerPtr()->SetScreenOrientation(3);
    RunFrame();
    RunFrame();
    EXPECT_EQ(CallText(*fixture, "OrientationState"), "0 -1 1 False " + CallText(*fixture, "ScreenSize"));
    // The screen's orientation is not set again: it still is 3, and the next frame accepts it once
    // mode 0 allows all four.
    CallScript(*fixture, "SetMode", std::vector<void*>{&all}.data(), 1);
    RunFrame();
    const std::string now = CallText(*fixture, "ScreenSize");
    // Turns a text such as "320x480" into "480x320" by exchanging the parts around the 'x'.
    const std::string nowSwapped = now.substr(now.find('x') + 1) + "x" + now.substr(0, now.find('x'));
    EXPECT_EQ(CallText(*fixture, "OrientationState"), "1 3 3 True " + nowSwapped) << "accepted and announced once";
}

TEST_F(ServicesTest, OrientationsThatAreNeitherPortraitNorLandscapeHaveNoSizeAndEverySetAnnounces)
{
    for (int o : {0, 5})
    {
        CallScript(*fixture, "SetOrientation", std::vector<void*>{&o}.data(), 1);
        const std::string state = CallText(*fixture, "OrientationState");
        // The leading space ties the number to a whole field, so the match covers the current
        // orientation, the flag and the size together.
        EXPECT_NE(state.find(" " + std::to_string(o) + " False 0x0"), std::string::npos) << state;
    }
    int five = 5;
    CallScript(*fixture, "SetOrientation", std::vector<void*>{&five}.data(), 1);
    // The loop announced 0 and 5, and the repeated 5 makes three. The first four characters hold
    // just that count and the last value.
    EXPECT_EQ(CallText(*fixture, "OrientationState").substr(0, 4), "3 5 ") << "the same value announces again";
}

TEST_F(ServicesTest, ASecondManagerRemovesItsOwnObjectAndTheFirstStays)
{
    EXPECT_EQ(CallText(*fixture, "SecondManager"), "True True");
    // The removal is checked only after a frame, apart from the two answers given at once.
    RunFrame();
    EXPECT_TRUE(CallValue<bool>(*fixture, "SecondManagerGone"));
}

TEST_F(ServicesTest, LineIntersectionAndSegmentDistance)
{
    // Four points as x, y pairs: the line from (0,0) to (1,1) crosses the one from (0,1) to (1,0)
    // at (0.5,0.5). The second set ends at (1,2) instead, which makes the lines parallel and the
    // answer NaN.
    float a[] = {0, 0, 1, 1, 0, 1, 1, 0};
    std::vector<void*> crossing;
    for (float& v : a)
        crossing.push_back(&v);
    EXPECT_EQ(CallText(*fixture, "Intersection", crossing), "0.5,0.5");
    float b[] = {0, 0, 1, 1, 0, 1, 1, 2};
    std::vector<void*> parallel;
    for (float& v : b)
        parallel.push_back(&v);
    EXPECT_EQ(CallText(*fixture, "Intersection", parallel), "NaN,NaN");

    // The segment runs from (0,0) to (10,0). The outer points lie 3 past an end and 4 above, so
    // the distance is 5; measuring to the endless line would give 4 in all three cases.
    struct Case
    {
        float px, py, expected;
        const char* where;
    } cases[] = {
        {-3, 4, 5.0f, "before a: the distance to a"},
        {13, 4, 5.0f, "beyond b: the distance to b"},
        {5, 4, 4.0f, "beside the segment: the distance to the line"},
    };
    for (Case c : cases)
    {
        float ax = 0, ay = 0, bx = 10, by = 0;
        EXPECT_NEAR(CallValue<float>(*fixture, "SegmentDistance", {&c.px, &c.py, &ax, &ay, &bx, &by}), c.expected, 1e-5f)
            << c.where;
    }
}

TEST_F(ServicesTest, FeedTextsReplaceOnlyWithTextsThatAreThereAndFormat)
{
    const std::string id = CallText(*fixture, "FirstGameId");
    const std::string before = CallText(*fixture, "FeedTexts");
    auto store = [&](const std::string& key, const std::string& text) {
        CallScript(*fixture, "StoreFeedText", std::vector<void*>{Text(key), Text(text)}.data(), 2);
    };
    store(id + "_notification_text", "");
    store(id + "_notification_action", "");
    CallScript(*fixture, "ApplyFeed");
    EXPECT_EQ(CallText(*fixture, "FeedTexts"), before) << "empty texts change nothing";

    // The stored text holds a backslash and an 'n' as two characters; applying the feed turns them
    // into a real line feed.
    store(id + "_notification_text", "{0}:\\n{1}");
    store(id + "_notification_action", "Go\\nnow");
    store("day_phrase_dayphrase1", "Yesterday");
    CallScript(*fixture, "ApplyFeed");
    const std::string applied = CallText(*fixture, "FeedTexts");
    // The texts are joined with '|'. The inner find gives the first bar and the outer one the
    // second, so the part compared is the first two texts.
    EXPECT_EQ(applied.substr(0, applied.find('|', applied.find('|') + 1)), "{0}:\n{1}|Go\nnow");
    EXPECT_EQ(applied.substr(applied.rfind('|') + 1), "Yesterday");

    ClearReports();
    // One text has a lone brace, the other asks for a value with index 1 that its format call does
    // not supply. Each is reported once, which makes the two reports counted below.
    store(id + "_notification_text", "{0} unmatched { brace");
    store("arcade_notification_text", "{1} needs a second value");
    CallScript(*fixture, "ApplyFeed");
    EXPECT_EQ(CallText(*fixture, "FeedTexts"), applied) << "texts that do not format keep the previous ones";
    EXPECT_EQ(CountReports("does not format"), 2);
}

TEST_F(ServicesTest, WritingAShorterFileLeavesNoOldTailAndLookupsReportNotFound)
{
    // The process id keeps test runs that share a temporary directory from using the same file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("services-write-" + std::to_string(::getpid()) + ".bin")).string();
    int oldLength = 100, newLength = 10;
    // 100 bytes are overwritten by 10. The answer must be 10, not 100 with the old bytes still
    // behind the new ones.
    EXPECT_EQ(CallValue<int64_t>(*fixture, "WriteOver", {Text(path), &oldLength, &newLength}), 10);
    std::filesystem::remove(path);
    EXPECT_EQ(CallText(*fixture, "Lookups"), "False False 8");
}
// A purchase message is "item|value": anything else reports nothing, a value
// that is no number is worth 0. The identifier comes from the engine's
// generator seeded with the frame count, so every report of one frame
// carries the same one.
TEST_F(ServicesTest, TransactionMessagesReportItemAndValueUnderTheFramesIdentifier)
{
    // "|0.5" has its one separator, so it is reported with an empty item. The line without a bar,
    // the one with two and the null entry add nothing.
    const std::string messages = "gems|1.99\ncoins|abc\nno separator\na|b|c\n|0.5\n<null>";
    EXPECT_EQ(CallText(*fixture, "Transactions", {Text(messages)}),
              "TransactionReporter gems=1.99x1 coins=0x1 =0.5x1 same");
}
} // namespace

