// Real script components and the GUI manager: a script with OnGUI joins the
// manager's list when enabled and leaves it when disabled, and a queued
// event reaches its OnGUI through the managed GUI frame.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "tests/support/mono/ScriptComponentEnvironment.h"

#include <gtest/gtest.h>

using namespace scripttest;

namespace
{
class GUIScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearLog();
        CreateGUIManager();
        ScriptComponentHooks hooks = {};
        hooks.addToGUIManager = [](ListNode<MonoBehaviour>& node) { GetGUIManager().AddGUIScript(node); };
        SetScriptComponentHooks(hooks);
    }
    void TearDown() override
    {
        DestroyEverything();
        SetScriptComponentHooks(ScriptComponentHooks());
        ReleaseGUIManager();
    }
};

TEST_F(GUIScriptTest, EnabledScriptsJoinTheListAndDisabledOnesLeave)
{
    GameObject* first = nullptr;
    GameObject* second = nullptr;
    MonoBehaviour* a = AddScript(first, "GUIScript", "A");
    MonoBehaviour* b = AddScript(second, "GUIScript", "B");
    List<MonoBehaviour>& list = GetGUIManager().GetGUIScripts();
    ASSERT_EQ(list.front(), &a->GetGUINode());
    ASSERT_EQ(list.back(), &b->GetGUINode()) << "in enabling order";

    a->SetEnabled(false);
    EXPECT_FALSE(a->GetGUINode().IsInList());
    EXPECT_EQ(list.front(), &b->GetGUINode());
    a->SetEnabled(true);
    EXPECT_EQ(list.back(), &a->GetGUINode()) << "re-enabled: appended";

    // A script without OnGUI never joins.
    GameObject* third = nullptr;
    MonoBehaviour* plain = AddScript(third, "GoodSignatures", "C");
    EXPECT_FALSE(plain->GetGUINode().IsInList());
}

TEST_F(GUIScriptTest, QueuedKeyReachesOnGUIThroughTheManagedFrame)
{
    GameObject* go = nullptr;
    AddScript(go, "GUIScript");
    InputEvent key;
    key.type = 4;
    key.keyCode = 97;
    GetGUIManager().QueueEvent(key);
    GetGUIManager().ProcessInputEvents();
    EXPECT_EQ(JoinedLog(), "OnGUI 8 key 97|OnGUI 4 key 97") << "the layout pass, then the key";
    ClearLog();
    GetGUIManager().Repaint();
    EXPECT_EQ(JoinedLog(), "OnGUI 8 key 97|OnGUI 7 key 97");
}
} // namespace
