// The program's GUI wiring: the player's steps make, run and free the GUI
// manager and clip state, the device layer's touch-made mouse events reach
// the manager's queue, and script components join its list.
#include "Classes/EnginePlayerHost.h"
#include "tests/Runtime/GUI/GUITestFixture.h"
#include "PlatformDependent/zEroziVidode/DeviceInfo.h"
#include "PlatformDependent/zEroziVidode/ScreenManagerIPhone.h"
#include "PlatformDependent/zEroziVidode/iPhoneInputImpl.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/Mono/MonoManager.h"

namespace
{
class GUIHooksTest : public GUITest
{
protected:
    void SetUp() override
    {
        GUITest::SetUp();
        // The player's start-up makes these.
        ReleaseGUIClipState();
        ReleaseGUIManager();
        host = new EnginePlayerHost();
        input = static_cast<InputManager*>(
            Object::Produce(InputManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kInputManager, input);
        ::CreateScreenManager();
        ::SetScreenManagerSize(320, 480);
        SetInputContentScale(1.0f);
        ::ResetInput();
    }
    void TearDown() override
    {
        ShutdownInput();
        ::ReleaseScreenManager();
        SetManagerByIndex(kInputManager, nullptr);
        delete host;
        GUITest::TearDown();
    }
    void NextFrame()
    {
        input->EndFrame();
        host->AgeTouches();
    }

    EnginePlayerHost* host = nullptr;
    InputManager* input = nullptr;
};

TEST_F(GUIHooksTest, PlayerHooksMakeRunAndFreeTheGUI)
{
    CreateGUIManager();
    CreateGUIClipState();
    ASSERT_NE(GetGUIManagerPtr(), nullptr);
    ASSERT_NE(GetGUIClipStatePtr(), nullptr);
    FakeGUIScript* script = AddFakeScript("A");

    // A tap: the device layer emulates the mouse from it: the mouse drags
    // to the touch as the button goes down, then the press and the release,
    // all queued for the GUI.
    host->ProcessTouches({ShellTouch{1, 10, 20, kTouchBegan}}, {ShellTouch{1, 10, 20, kTouchBegan}});
    NextFrame();
    host->ProcessTouches({ShellTouch{1, 10, 20, kTouchEnded}}, {});
    NextFrame();
    NextFrame();
    ASSERT_EQ(GetGUIManager().GetQueuedEventCount(), 3u);
    EXPECT_EQ(GetGUIManager().GetCurrentEvent().pressure, 1.0f);
    EXPECT_EQ(GetGUIManager().GetCurrentEvent().clickCount, 1);

    GetGUIManager().ProcessInputEvents();
    EXPECT_EQ(GUICalls().Joined(), "windows 8, A 8*, windows 3, A 3*, windows 8, A 8*, windows 0, A 0*, "
                                   "Internal_SetKeyboardControl 0, windows 8, A 8*, windows 1, A 1*")
        << "one dispatch, in order";
    EXPECT_EQ(script->lastMouse.x, 10.0f);
    EXPECT_EQ(script->lastMouse.y, 20.0f) << "y downward from the top";
    EXPECT_EQ(GetGUIManager().GetQueuedEventCount(), 0u);

    GUICalls().calls.clear();
    input->SetTextFieldInput(true);
    GetGUIManager().Repaint();
    EXPECT_EQ(GUICalls().Joined(), "windows 8, A 8*, windows 7, A 7*");
    EXPECT_FALSE(input->GetTextFieldInput()) << "a repaint clears the text-field flag";

    ReleaseGUIManager();
    ReleaseGUIClipState();
    EXPECT_EQ(GetGUIManagerPtr(), nullptr);
    EXPECT_EQ(GetGUIClipStatePtr(), nullptr);
    EXPECT_FALSE(script->GetGUINode().IsInList()) << "the list let go of the script";
}

TEST_F(GUIHooksTest, HostInstallsTheGUIHooksAndKeepsTheOthers)
{
    const ScriptComponentHooks& hooks = GetScriptComponentHooks();
    ASSERT_NE(hooks.addToGUIManager, nullptr);
    EXPECT_NE(hooks.addToRenderObjectList, nullptr) << "kept";
    ASSERT_NE(GetMonoManagerHooks().getGlobalGUIState, nullptr);
    EXPECT_EQ(GetMonoManagerHooks().getGlobalGUIState(), &GetGlobalGUIState());

    // Before the manager exists a script joins nothing; afterwards it is
    // appended.
    FakeGUIScript* early =
        static_cast<FakeGUIScript*>(ProduceObject<FakeGUIScript>(kMemBaseObject, kCreateObjectDefault));
    Object::AllocateInstanceID(early);
    hooks.addToGUIManager(early->GetGUINode());
    EXPECT_FALSE(early->GetGUINode().IsInList());
    CreateGUIManager();
    hooks.addToGUIManager(early->GetGUINode());
    EXPECT_EQ(GetGUIManager().GetGUIScripts().front(), &early->GetGUINode());
    DeleteObjectWithLabel(early);
    EXPECT_TRUE(GetGUIManager().GetGUIScripts().empty()) << "a destroyed script leaves";

    delete host;
    host = nullptr;
    EXPECT_EQ(GetScriptComponentHooks().addToGUIManager, nullptr);
    EXPECT_EQ(GetMonoManagerHooks().getGlobalGUIState, nullptr);
    host = new EnginePlayerHost();
}
} // namespace
