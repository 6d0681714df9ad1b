// The render manager's "OnRenderObject" list with real script components:
// they join it through the script components' hook, each is called once per
// call, and one that disables itself or another during its call leaves the
// list consistent.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "tests/support/mono/ScriptComponentEnvironment.h"

#include <gtest/gtest.h>

using namespace scripttest;

namespace
{
// Drives the render manager's script list from both ends: scripts enter it through a hook that
// SetUp installs, and the tests then call CallOnRenderObject on the manager directly, with no
// camera involved. What ran is read back from the shared script log, and membership from the
// list's size and each script's list node. The manager has to be registered before a script is
// added, because the hook puts scripts on the registered manager's list.
class RenderObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearLog();
        ClearReports();
        // The hooks are read, changed in one field and written back, so the other hooks already
        // installed stay in place.
        ScriptComponentHooks hooks = GetScriptComponentHooks();
        hooks.addToRenderObjectList = &AddToRenderManagerRenderObjectList;
        SetScriptComponentHooks(hooks);
        manager = static_cast<RenderManager*>(
            Object::Produce(RenderManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kRenderManager, manager);
    }
    void TearDown() override
    {
        // Scripts go first, while the manager whose list holds their nodes is still registered and
        // alive; the hook and the manager follow.
        DestroyEverything();
        ScriptComponentHooks hooks = GetScriptComponentHooks();
        hooks.addToRenderObjectList = nullptr;
        SetScriptComponentHooks(hooks);
        SetManagerByIndex(kRenderManager, nullptr);
        Object::DestroyObject(manager);
    }

    MonoBehaviour* Add(int id)
    {
        GameObject* go = nullptr;
        MonoBehaviour* behaviour = AddScript(go, "RenderObjectScript");
        SetIntField(*behaviour, "id", id);
        return behaviour;
    }

    RenderManager* manager = nullptr;
};

TEST_F(RenderObjectTest, ScriptDisablingItselfInTheCallIsCalledOnceAndLeavesTheList)
{
    MonoBehaviour* first = Add(1);
    Add(2);
    Add(3);
    ASSERT_EQ(manager->GetOnRenderObjectScripts().Size(), 3u);
    SetBoolField(*first, "disableSelf", true);
    manager->CallOnRenderObject();
    // The script is unlinked from the list during its own call, yet 2 and 3 still run: the walk
    // survives the removal of the node it is standing on.
    EXPECT_EQ(Log(), (std::vector<std::string>{"OnRenderObject 1", "OnRenderObject 2", "OnRenderObject 3"}));
    EXPECT_EQ(manager->GetOnRenderObjectScripts().Size(), 2u);
    EXPECT_FALSE(first->GetRenderObjectNode().IsInList());
    ClearLog();
    manager->CallOnRenderObject();
    EXPECT_EQ(Log(), (std::vector<std::string>{"OnRenderObject 2", "OnRenderObject 3"}));
    // Enabling adds the script anew instead of restoring its old place, so the order turns from 1,
    // 2, 3 into 2, 3, 1.
    first->SetEnabled(true);
    ClearLog();
    manager->CallOnRenderObject();
    EXPECT_EQ(Log(), (std::vector<std::string>{"OnRenderObject 2", "OnRenderObject 3", "OnRenderObject 1"}))
        << "joined again at the end";
    EXPECT_EQ(CountReports(""), 0);
}

TEST_F(RenderObjectTest, ScriptDisablingALaterOneSkipsItThisTime)
{
    MonoBehaviour* first = Add(1);
    MonoBehaviour* second = Add(2);
    Add(3);
    MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(first->GetInstance()), "disableOther");
    ASSERT_NE(field, nullptr);
    // For a field of reference type Mono takes the object pointer itself as the value, not the
    // address of a variable holding it.
    mono_field_set_value(first->GetInstance(), field, second->GetInstance());
    manager->CallOnRenderObject();
    // Script 2 was on the list when the call began but is removed during script 1's turn, so the
    // walk must not have fetched it as the next node beforehand.
    EXPECT_EQ(Log(), (std::vector<std::string>{"OnRenderObject 1", "OnRenderObject 3"}));
    EXPECT_EQ(manager->GetOnRenderObjectScripts().Size(), 2u);
    EXPECT_FALSE(second->GetRenderObjectNode().IsInList());
}
} // namespace
