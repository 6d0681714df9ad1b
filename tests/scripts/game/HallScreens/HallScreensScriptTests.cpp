// The menu screens' scripts on a bare runtime (the fixture's cases in
// HallScreensFixture.cs): SpriteText's colour codes, the news popup without
// a picture and the news screen's text. The program check (CheckHallScreens)
// walks the screens in the demo.
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Utilities/Log.h"
#include "tests/support/mono/ScriptComponentEnvironment.h"

#include <gtest/gtest.h>

#include <string>

using namespace scripttest;

namespace
{
class HallScreensScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearReports();
        ClearLog();
        fixture = AddScript(go, "HallScreensFixture", "Fixture");
        ASSERT_NE(fixture, nullptr);
    }
    void TearDown() override { DestroyEverything(); }

    std::string Call(const char* method, void** arguments = nullptr, int count = 0)
    {
        return ManagedToString(CallScript(*fixture, method, arguments, count));
    }

    static MonoString* Text(const std::string& text) { return mono_string_new(mono_domain_get(), text.c_str()); }

    GameObject* go = nullptr;
    MonoBehaviour* fixture = nullptr;
};
} // namespace

// A code "[#RRGGBBAA]" of eight hexadecimal digits, or a colour's own text
// form "RGBA(r, g, b, a)", is left out of the text and the first one gives
// the colour; anything else is text.
TEST_F(HallScreensScriptTest, ColourCodesAreNotDrawnAndTheFirstColoursTheText)
{
    struct Row
    {
        const char* text;
        const char* result; // the text laid out | red green blue alpha
    };
    const Row rows[] = {
        {"Plain", "Plain|255 255 255 255"},
        {"[#FF8000FF]Orange", "Orange|255 128 0 255"},
        {"a[#00FF0080]b[#0000FFFF]c\n", "abc\n|0 255 0 128"},
        {"[#FF8000]short", "[#FF8000]short|255 255 255 255"},
        {"[#GG8000FF]not hex", "[#GG8000FF]not hex|255 255 255 255"},
        {"end [#FF", "end [#FF|255 255 255 255"},
        {"", "|255 255 255 255"},
        {"RGBA(1.000, 0.000, 0.500, 1.000)Pink", "Pink|255 0 128 255"},
        {"x RGBA(0, 1, 0, 0.5) y", "x  y|0 255 0 128"},
        {"RGBA(1, 0, 0)three", "RGBA(1, 0, 0)three|255 255 255 255"},
        {"RGBA(1, 0, 0, 1", "RGBA(1, 0, 0, 1|255 255 255 255"},
        {"RGBA(a, 0, 0, 1)x", "RGBA(a, 0, 0, 1)x|255 255 255 255"},
    };
    for (const Row& row : rows)
    {
        void* arguments[] = {Text(row.text)};
        EXPECT_EQ(Call("Strip", arguments, 1), row.result) << row.text;
    }
}

// Without either picture there is nothing to lay out: the popup shows its
// offline text over a hidden picture, or closes when it has none; either
// way the item does not count as shown.
TEST_F(HallScreensScriptTest, ThePopupWithoutPicturesSaysSoOrCloses)
{
    bool withText = true;
    void* arguments[] = {&withText};
    Call("ShowPopupWithoutPictures", arguments, 1);
    RunFrame();
    EXPECT_EQ(Call("PopupState"), "open, picture hidden, text shown The news could not be loaded.|Check your connection "
                                  "and try again., records 0");
    EXPECT_EQ(CountReports("news popup: no picture for news item welcome"), 1);

    withText = false;
    Call("ShowPopupWithoutPictures", arguments, 1);
    RunFrame();
    EXPECT_EQ(Call("PopupState"), "closed, records 0");
}

// The news screen lists the feed's items, or says why it has none: the
// network cannot be reached, or the feed may still bring them (the busy
// indicator turns then); a link's stored target follows.
TEST_F(HallScreensScriptTest, TheNewsScreenListsTheItemsOrSaysWhyThereAreNone)
{
    struct Row
    {
        const char* ids;
        bool online;
        const char* target;
        const char* text;
    };
    const Row rows[] = {
        {"welcome,update", true, "", "News for you:|- welcome|- update"},
        {"welcome", false, "", "News for you:|- welcome"},
        {"", false, "", "No news: the network cannot be reached."},
        {"", true, "", "No news yet. (waiting)"},
        {"", false, "summer", "No news: the network cannot be reached.||From the news: summer"},
    };
    for (const Row& row : rows)
    {
        void* arguments[] = {Text(row.ids), const_cast<bool*>(&row.online), Text(row.target)};
        EXPECT_EQ(Call("Describe", arguments, 3), row.text) << row.ids << " " << row.online;
    }
}
