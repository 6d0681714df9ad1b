/*
 * Drives the on-screen keyboard through its native functions, with no managed code. One shared
 * delegate holds the input views and the active state, while each KeyboardRecord holds the
 * settings and stored text of one keyboard; showing a record lays the delegate out for it. Input
 * comes in as SDL events or through direct insert, delete and Return calls, and the tests then
 * read the delegate, the done flag and the keyboard area. The delegate and the host hooks outlive
 * a test, so the fixture removes both.
 */
#include "PlatformDependent/zEroziVidode/Services/Keyboard.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

namespace
{
class KeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetServiceHost().viewBounds = []() { return ServiceRect{0, 0, 320, 480}; };
        // Reads the member at the time of the call, so a test can change the DPI between two
        // keyboards. The hook points into the fixture and must be gone before the fixture is.
        GetServiceHost().screenDPI = [this]() { return m_DPI; };
    }
    void TearDown() override
    {
        DestroyKeyboardDelegateForTests();
        ResetServiceHost();
    }
    float m_DPI = 160;
};

TEST_F(KeyboardTest, ShowWhileActiveHidesFirstThenClearsDone)
{
    KeyboardRecord first;
    TouchScreenKeyboardCreate(first, "abc", 3, true, false, false, false, "Name");
    KeyboardDelegate* delegate = GetKeyboardDelegate();
    ASSERT_NE(delegate, nullptr);
    EXPECT_TRUE(delegate->active);
    EXPECT_TRUE(IsKeyboardVisible());
    EXPECT_FALSE(TouchScreenKeyboardIsDone());
    EXPECT_EQ(delegate->textField.placeholder, "Name");
    EXPECT_EQ(delegate->textField.text, "abc");
    EXPECT_EQ(delegate->textField.autocorrectionType, 0);
    // The stand-in keyboard: full width, the bottom 216 points.
    EXPECT_EQ(GetKeyboardArea(), (ServiceRect{0, 264, 320, 216}));
    // The toolbar is 48 high and sits right on the keyboard, whose top is at 480 - 216 = 264, so
    // it starts at 264 - 48 = 216.
    EXPECT_EQ(delegate->fieldToolbar.frame, (ServiceRect{0, 216, 320, 48}));
    EXPECT_EQ(delegate->textField.frame.width, 320 - 86);

    // Showing a several-line keyboard while this one is active: the layout
    // of the new one reads the DPI after the old one was hidden, so the
    // hook sees the done flag of that moment.
    bool doneDuringShow = false;
    GetServiceHost().screenDPI = [&]() {
        doneDuringShow = TouchScreenKeyboardIsDone();
        return 160.0f;
    };
    KeyboardRecord second;
    // Several-line text uses textView in place of textField, so the test can tell which of the two
    // keyboards has the input.
    second.multiline = true;
    TouchScreenKeyboardSetActive(second, true);
    EXPECT_TRUE(doneDuringShow) << "the active keyboard is hidden first";
    EXPECT_FALSE(TouchScreenKeyboardIsDone()) << "showing again clears done";
    EXPECT_FALSE(delegate->textField.firstResponder) << "the first keyboard was hidden";
    EXPECT_TRUE(delegate->textView.firstResponder);
    EXPECT_FALSE(delegate->fieldToolbar.inSuperview);
}

TEST_F(KeyboardTest, ReturnFinishesOneLineWithTheFieldsText)
{
    KeyboardRecord record;
    TouchScreenKeyboardCreate(record, "", 0, false, false, false, false, nullptr);
    SDL_Event typed;
    // Clears the whole event, so the fields the test does not set hold zero and not stack
    // contents.
    std::memset(&typed, 0, sizeof typed);
    typed.type = SDL_TEXTINPUT;
    std::strcpy(typed.text.text, "AB");
    EXPECT_TRUE(HandleKeyboardSdlEvent(typed));
    // This letter takes two bytes in UTF-8. The delete must remove both, or a stray byte would
    // stay between "AB" and "C".
    KeyboardInsertText("\xC3\xA9");
    KeyboardDeleteBackward();
    KeyboardInsertText("C");
    SDL_Event returnKey;
    std::memset(&returnKey, 0, sizeof returnKey);
    returnKey.type = SDL_KEYDOWN;
    returnKey.key.keysym.sym = SDLK_RETURN;
    EXPECT_TRUE(HandleKeyboardSdlEvent(returnKey));
    EXPECT_TRUE(TouchScreenKeyboardIsDone());
    EXPECT_FALSE(IsKeyboardVisible());
    EXPECT_EQ(TouchScreenKeyboardGetText(record), "ABC");
    EXPECT_EQ(GetKeyboardArea(), ServiceRect()) << "the area is empty after hiding";
    // False tells the caller that the event was not used, so it remains available to others.
    EXPECT_FALSE(HandleKeyboardSdlEvent(returnKey)) << "no keyboard, no key use";
}

TEST_F(KeyboardTest, SeveralLinesInputHeightFollowsDPI)
{
    // 300 itself belongs to the lower group: only a DPI above it gives the smaller height of 75.
    for (float dpi : {326.0f, 300.0f, 160.0f})
    {
        m_DPI = dpi;
        KeyboardRecord record;
        TouchScreenKeyboardCreate(record, "x", 0, false, true, false, true, nullptr);
        const KeyboardDelegate& delegate = *GetKeyboardDelegate();
        const float expected = dpi > 300 ? 75 : 100;
        EXPECT_EQ(delegate.textView.frame.height, expected) << dpi << " dpi";
        // The input stands on the toolbar, which stands on the keyboard: 264 - 48 - 75 = 141 for
        // 326 dpi and 116 for the others.
        EXPECT_EQ(delegate.textView.frame.y, 264 - 48 - expected) << dpi << " dpi";
        EXPECT_EQ(delegate.textView.keyboardAppearance, 1);
        KeyboardPressReturn();
        EXPECT_FALSE(TouchScreenKeyboardIsDone()) << "Return adds a line to several-line text";
        EXPECT_EQ(TouchScreenKeyboardGetText(record), "x\n");
        // Return did not close this keyboard, so it is hidden by hand before its record goes out
        // of scope.
        HideKeyboard();
    }
}

TEST_F(KeyboardTest, TextTypeClampAndRotation)
{
    KeyboardRecord record;
    TouchScreenKeyboardCreate(record, "start", 12, false, false, true, false, nullptr);
    EXPECT_EQ(record.keyboardType, 0) << "types outside 0 to 7 become 0";
    EXPECT_TRUE(GetKeyboardDelegate()->textField.secureTextEntry);
    // Empties the input directly, past the record, so the text read next can only come from the
    // record.
    GetKeyboardDelegate()->textField.text.clear();
    EXPECT_EQ(TouchScreenKeyboardGetText(record), "start") << "an empty input keeps the stored text";
    TouchScreenKeyboardSetText(record, "new");
    EXPECT_EQ(GetKeyboardDelegate()->textField.text, "new");
    HideKeyboardInputViews();
    EXPECT_TRUE(GetKeyboardDelegate()->fieldToolbar.hidden);
    ShowKeyboardInputViews();
    EXPECT_FALSE(GetKeyboardDelegate()->fieldToolbar.hidden);
    EXPECT_TRUE(GetKeyboardDelegate()->textField.firstResponder);
    HideKeyboardIfPresent();
    EXPECT_TRUE(TouchScreenKeyboardIsDone());
    SetKeyboardAutorotation(3, true);
    EXPECT_TRUE(GetKeyboardAutorotation(3));
    SetKeyboardAutorotation(3, false);
    EXPECT_FALSE(GetKeyboardAutorotation(3));
    // An index outside the known flags is ignored when set and reads as false.
    SetKeyboardAutorotation(9, true);
    EXPECT_FALSE(GetKeyboardAutorotation(9));
}
TEST_F(KeyboardTest, FrameLeavingTheViewHidesTheToolbar)
{
    KeyboardRecord record;
    TouchScreenKeyboardCreate(record, "", 0, false, false, false, false, nullptr);
    KeyboardDelegate& delegate = *GetKeyboardDelegate();
    // The top edge decides: at 300 the keyboard is still inside the 480-high view, at 480 none of
    // it is.
    delegate.keyboardDidChangeFrame({0, 300, 320, 180});
    EXPECT_TRUE(IsKeyboardVisible());
    EXPECT_EQ(GetKeyboardArea(), (ServiceRect{0, 300, 320, 180}));
    delegate.keyboardDidChangeFrame({0, 480, 320, 216});
    EXPECT_FALSE(IsKeyboardVisible()) << "a frame at the view's bottom has left the screen";
    EXPECT_FALSE(delegate.active);
    EXPECT_TRUE(delegate.fieldToolbar.hidden);
}
} // namespace
