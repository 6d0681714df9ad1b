// The hooks other subsystems call on script components: OnGUI framed by the
// managed GUI, the camera's image filter and the audio mixer's script filter.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourHooks.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "tests/support/mono/ScriptComponentEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace scripttest;

namespace
{
// What the hooks report back to the test. The hook lambdas capture nothing, so they reach the
// current fixture's instance through s_Recorded.
struct Recorded
{
    std::vector<MonoBehaviour*> imageFilters;
    ImageFilterFunction filter = nullptr;
    int removedFilters = 0;
    // Links nodes that live inside the behaviours. TearDown destroys the behaviours while this
    // list still exists.
    List<MonoBehaviour> guiList;
};
Recorded* s_Recorded = nullptr;

// The address of unit serves as the unit handle, so a test can recognise it. bypass starts as
// true, which means that finding it false proves SetBypass(false) was called.
class TestAudioFilter : public AudioCustomFilter
{
public:
    void* GetOrCreateUnit() override { return &unit; }
    void* GetUnit() override { return &unit; }
    void SetBypass(bool value) override { bypass = value; }
    int unit = 0;
    bool bypass = true;
};

class ScriptHookTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearLog();
        ClearReports();
        // Set before the hooks are installed, since each recording hook dereferences it without a
        // check.
        s_Recorded = &recorded;
        ScriptComponentHooks hooks = {};
        hooks.addToGUIManager = [](ListNode<MonoBehaviour>& node) { s_Recorded->guiList.PushBack(&node); };
        hooks.addImageFilter = [](Component&, MonoBehaviour& behaviour, ImageFilterFunction filter, bool, bool) {
            s_Recorded->imageFilters.push_back(&behaviour);
            s_Recorded->filter = filter;
        };
        hooks.removeImageFilter = [](Component&, MonoBehaviour&, ImageFilterFunction, bool, bool) {
            ++s_Recorded->removedFilters;
        };
        hooks.createAudioCustomFilter = [](MonoBehaviour&) -> AudioCustomFilter* { return new TestAudioFilter(); };
        SetScriptComponentHooks(hooks);
    }
    void TearDown() override
    {
        // Objects go first, while the hooks and s_Recorded are still in place. A hook called
        // during destruction would otherwise write through a null pointer.
        DestroyEverything();
        SetScriptComponentHooks(ScriptComponentHooks());
        s_Recorded = nullptr;
    }

    // The event is cleared first, so the fields not named here are zero. The type 4 is the number
    // that shows up in the logs, as in "OnGUI 4 key 97".
    InputEvent KeyDown(int key)
    {
        InputEvent event = {};
        event.type = 4;
        event.keyCode = key;
        return event;
    }

    Recorded recorded;
};

TEST_F(ScriptHookTest, OnGUIFramesTheCallAndReportsUse)
{
    GameObject* go = nullptr;
    MonoBehaviour* behaviour = AddScript(go, "GUIScript");
    EXPECT_TRUE(behaviour->GetGUINode().IsInList()) << "joined the GUI manager";
    struct Case
    {
        int mode; // 0 leave, 1 use, 2 use and leave the GUI, 3 use and throw
        bool used;
        int exceptions;
    } cases[] = {{0, false, 0}, {1, true, 0}, {2, true, 0}, {3, false, 1}};
    // Modes 2 and 3 both end OnGUI early, with different results. Leaving the GUI after using the
    // event counts as a normal use: the call returns true and nothing is reported. Another
    // exception gives false and one report, and the caller's event keeps its old type although the
    // script had used it.
    for (const Case& c : cases)
    {
        SetIntField(*behaviour, "mode", c.mode);
        ClearLog();
        ClearReports();
        // A new event for each round, because a used one comes back with its type changed.
        InputEvent event = KeyDown(97);
        EXPECT_EQ(behaviour->CallOnGUI(event, 1, 0, 0, 0), c.used) << c.mode;
        EXPECT_EQ(JoinedLog(), "OnGUI 4 key 97") << c.mode;
        EXPECT_EQ(event.type == kInputEventUsed, c.used) << "copied back unless the pass failed";
        EXPECT_EQ(CountReports("gui failed"), c.exceptions) << c.mode;
        EXPECT_EQ(CountReports("GUIExitException"), 0) << c.mode;
    }
    EXPECT_EQ(CountReports("GUI ID List is invalid"), 0) << "the first IDList is made quietly";
}

TEST_F(ScriptHookTest, LostIDListIsRecreatedWithAnError)
{
    GameObject* go = nullptr;
    MonoBehaviour* behaviour = AddScript(go, "GUIScript");
    MonoObject* first = behaviour->GetGUIIDList();
    ASSERT_NE(first, nullptr);
    // While the managed list still has its native pointer, asking again returns the same object.
    EXPECT_EQ(behaviour->GetGUIIDList(), first);
    // The managed side lost its native pointer.
    *reinterpret_cast<void**>(reinterpret_cast<char*>(first) + sizeof(MonoObject)) = nullptr;
    // The line above clears the list's first field, which directly follows the MonoObject header.
    // The next request must notice this and make a new managed list.
    MonoObject* second = behaviour->GetGUIIDList();
    EXPECT_NE(second, first);
    EXPECT_EQ(CountReports("GUI ID List is invalid. Recreating GUI ID List: Test class: GUIScript"), 1);
    // The new list is connected to the GUI state that the behaviour holds.
    EXPECT_EQ(*reinterpret_cast<void**>(reinterpret_cast<char*>(second) + sizeof(MonoObject)),
              behaviour->GetGUIState());
}

TEST_F(ScriptHookTest, BehaviourWithoutInstanceAnswersFalse)
{
    GameObject* go = nullptr;
    MonoBehaviour* behaviour = AddScript(go, "GUIScript");
    // The component stays alive but has no managed object. CallOnGUI must answer false before any
    // script code runs, which the empty log confirms.
    behaviour->ReleaseMonoInstance();
    InputEvent event = KeyDown(1);
    EXPECT_FALSE(behaviour->CallOnGUI(event, 1, 0, 0, 0));
    EXPECT_EQ(JoinedLog(), "");
}

TEST_F(ScriptHookTest, EngineGUIUsesTheGlobalIDListAndItsOwnInstanceID)
{
    MonoMethod* method = mono_class_get_method_from_name(ScriptClass("EngineGUI"), "Draw", 0);
    ASSERT_NE(method, nullptr);
    InputEvent event = KeyDown(5);
    // A null behaviour selects the engine's own GUI pass, which has no component to supply an
    // instance ID or an ID list.
    EXPECT_TRUE(CallGUIMethod(nullptr, method, event, 0, nullptr, 1, 0, 0));
    EXPECT_EQ(JoinedLog(), "engine gui 4");
    MonoClass* utility = GetMonoManager().GetEngineClass("GUIUtility", false);
    MonoVTable* vtable = mono_class_vtable(mono_domain_get(), utility);
    // The two static fields end differently: s_ScriptInstanceID still holds the ID of the last
    // pass, while s_IDList has been reset to null.
    int ownerID = 0;
    mono_field_static_get_value(vtable, mono_class_get_field_from_name(utility, "s_ScriptInstanceID"), &ownerID);
    EXPECT_EQ(ownerID, kEngineGUIInstanceID);
    MonoObject* idList = nullptr;
    mono_field_static_get_value(vtable, mono_class_get_field_from_name(utility, "s_IDList"), &idList);
    EXPECT_EQ(idList, nullptr) << "EndGUI cleared the pass";

    ClearReports();
    MonoMethod* withParameters = mono_class_get_method_from_name(ScriptClass("Arguments"), "TakesInt", 1);
    // The parameter count is checked before the call, so TakesInt is refused with a report and not
    // invoked with a missing argument.
    EXPECT_FALSE(CallGUIMethod(nullptr, withParameters, event, 0, nullptr, 1, 0, 0));
    EXPECT_EQ(CountReports("Trying to call input method with no parameters but method requires parameters"), 1);
}

TEST_F(ScriptHookTest, CameraGetsTheImageFilterAndTheFilterCallsOnRenderImage)
{
    GameObject* go = CreateGameObject("Cam", "Transform", nullptr);
    // The camera is added before the script, so it is already there when adding the script
    // registers the image filter.
    ASSERT_NE(AddComponent(*go, 20), nullptr); // Camera
    std::string error;
    MonoBehaviour* behaviour =
        dynamic_pptr_cast<MonoBehaviour>(AddComponent(*go, MonoBehaviour::kClassID, ScriptFor("GoodSignatures"), &error));
    ASSERT_NE(behaviour, nullptr) << error;
    // A fatal check, because the next line indexes the first element.
    ASSERT_EQ(recorded.imageFilters.size(), 1u);
    EXPECT_EQ(recorded.imageFilters[0], behaviour);
    Object* source = Object::Produce(84, 0, kMemBaseObject, kCreateObjectDefault);
    Object* destination = Object::Produce(84, 0, kMemBaseObject, kCreateObjectDefault);
    // Cleared after the script was added, so "Start:first" in the log shows that Start had not run
    // yet and was triggered by the filter call.
    ClearLog();
    recorded.filter(behaviour, source, destination);
    EXPECT_EQ(JoinedLog(), "Start:first|OnRenderImage True True") << "Start runs first";
    behaviour->SetEnabled(false);
    EXPECT_EQ(recorded.removedFilters, 1);
    Object::DestroyObject(source);
    Object::DestroyObject(destination);
}

TEST_F(ScriptHookTest, AudioFilterRunsOnAForeignThreadAndIsBypassedWhenDisabled)
{
    GameObject* go = nullptr;
    MonoBehaviour* behaviour = AddScript(go, "GoodSignatures");
    // The unchecked cast holds because the fixture's createAudioCustomFilter hook makes nothing
    // but TestAudioFilter objects.
    TestAudioFilter* filter = static_cast<TestAudioFilter*>(behaviour->GetAudioCustomFilter());
    ASSERT_NE(filter, nullptr);
    EXPECT_FALSE(filter->bypass);
    EXPECT_EQ(behaviour->GetAudioCustomFilterDSP(), &filter->unit);

    std::vector<float> samples = {0.5f, -1.0f, 0.25f, 2.0f};
    bool ran = false;
    // A std::thread is unknown to the managed runtime, so the call has to attach it, run the
    // script and detach it again. Joining before ran and samples are read makes the thread's
    // writes visible here. The script doubles each sample: 0.5 becomes 1.0 and -1.0 becomes -2.0.
    std::thread mixer([&] { ran = behaviour->CallAudioFilterRead(samples.data(), int(samples.size()), 2); });
    mixer.join();
    EXPECT_TRUE(ran);
    EXPECT_EQ(samples, (std::vector<float>{1.0f, -2.0f, 0.5f, 4.0f}));
    EXPECT_EQ(GetManagedThreadSlotsInUse(), 0) << "the thread is detached after the call";

    behaviour->SetEnabled(false);
    EXPECT_TRUE(filter->bypass);

    // With every attachment slot taken the call is skipped with an error.
    std::atomic<int> attached(0);
    std::atomic<bool> release(false);
    std::vector<std::thread> holders;
    // The number of holders must equal the number of attachment slots. With more slots the refused
    // call would run; with fewer, the wait for attached to reach 4 would never end.
    for (int i = 0; i < 4; ++i)
        holders.emplace_back([&] {
            if (AttachManagedThread(mono_get_root_domain()) != 0)
                ++attached;
            while (!release)
                std::this_thread::yield();
            DetachManagedThread();
        });
    while (attached < 4)
        std::this_thread::yield();
    ClearReports();
    std::thread refused([&] { ran = behaviour->CallAudioFilterRead(samples.data(), int(samples.size()), 2); });
    refused.join();
    // Released only after the refused thread has finished, so every slot stays taken for the whole
    // of its call. The holders are then joined, because destroying a joinable std::thread ends the
    // process.
    release = true;
    for (std::thread& holder : holders)
        holder.join();
    EXPECT_FALSE(ran);
    // Had the script run a second time, the samples would be 2, -4, 1 and 8.
    EXPECT_EQ(samples, (std::vector<float>{1.0f, -2.0f, 0.5f, 4.0f})) << "left untouched";
    EXPECT_EQ(CountReports("OnAudioFilterRead of 'GoodSignatures' was skipped"), 1);
}

TEST_F(ScriptHookTest, InactiveGameObjectGetsNoAudioFilterUntilRegisteredWhileActive)
{
    GameObject* go = CreateGameObject("Quiet", "Transform", nullptr);
    // Deactivated before the script is added, so the script never sees an active game object until
    // Activate.
    go->Deactivate(kNormalDeactivate);
    MonoBehaviour* behaviour = dynamic_pptr_cast<MonoBehaviour>(
        AddComponent(*go, MonoBehaviour::kClassID, ScriptFor("GoodSignatures")));
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(behaviour->SetupAudioCustomFilter(), nullptr);
    EXPECT_EQ(behaviour->GetAudioCustomFilter(), nullptr);
    // Activation alone creates the filter; the test does not call SetupAudioCustomFilter again.
    go->Activate();
    EXPECT_NE(behaviour->GetAudioCustomFilter(), nullptr);
}
} // namespace
