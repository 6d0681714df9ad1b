/*
 * Drives the update, fixed update and late update managers by hand and checks which behaviours
 * they call and in what order. The test behaviours append their callbacks to one shared log, which
 * the tests compare with an expected list. A behaviour joins the managers through AddToManager
 * once it is enabled on an active game object, and leaves them through RemoveFromManager. Further
 * tests cover the lifetime of the managers, the serialized enabled flag and the search for the
 * main camera.
 */
#include "tests/support/engine/FrameServicesFixture.h"

#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cstring>
#include <functional>
#include <string>

namespace
{
std::vector<std::string> s_Calls;

// A behaviour that records its callbacks. Which managers it joins, under
// which execution order, and what its Update or LateUpdate does are set per
// object.
class TestBehaviour : public Behaviour
{
public:
    enum { kClassID = 201 };
    // Each node carries a pointer back to this object and sits in the list of one manager, so
    // three managers need three nodes.
    TestBehaviour(MemoryLabel label, ObjectCreationMode mode)
        : Behaviour(label, mode), m_UpdateNode(this), m_FixedNode(this), m_LateNode(this)
    {
    }
    int GetClassID() const override { return kClassID; }

    void Update() override
    {
        // Logged before the hook runs, so the entry stands ahead of whatever the hook causes.
        s_Calls.push_back(name + " update");
        if (onUpdate)
            onUpdate();
    }
    void FixedUpdate() override { s_Calls.push_back(name + " fixed"); }
    void LateUpdate() override { s_Calls.push_back(name + " late"); }

    void AddToManager() override
    {
        // Counts the calls, not the lists joined. The flags and the order are read only here, so a
        // change to them has no effect until the behaviour joins again.
        ++adds;
        if (usesUpdate)
            GetBehaviourManager()->AddBehaviour(m_UpdateNode, executionOrder);
        if (usesFixed)
            GetFixedBehaviourManager()->AddBehaviour(m_FixedNode, executionOrder);
        if (usesLate)
            GetLateBehaviourManager()->AddBehaviour(m_LateNode, executionOrder);
    }
    void RemoveFromManager() override
    {
        // Unlinks the three nodes whatever the flags say, so a flag changed since joining can't
        // leave a node behind in a list.
        ++removes;
        m_UpdateNode.RemoveFromList();
        m_FixedNode.RemoveFromList();
        m_LateNode.RemoveFromList();
    }

    bool InUpdateList() const { return m_UpdateNode.IsInList(); }

    static void RegisterClass()
    {
        Object::RegisterClass(kClassID, Behaviour::kClassID, "TestBehaviour", sizeof(TestBehaviour),
                              ProduceObject<TestBehaviour>, false);
    }

    std::string name;
    int executionOrder = 0;
    bool usesUpdate = true, usesFixed = false, usesLate = true;
    int adds = 0, removes = 0;
    std::function<void()> onUpdate;

private:
    BaseBehaviourManager::BehaviourListNode m_UpdateNode, m_FixedNode, m_LateNode;
};

// A camera that is a real behaviour, in place of the class list's placeholder.
class TestCamera : public Behaviour
{
public:
    enum { kClassID = 20 };
    TestCamera(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    int GetClassID() const override { return kClassID; }
    // Left empty so that cameras join no manager; the camera test needs only their enabled flag.
    void AddToManager() override {}
    void RemoveFromManager() override {}
    static void RegisterClass()
    {
        Object::RegisterClass(kClassID, Behaviour::kClassID, "Camera", sizeof(TestCamera), ProduceObject<TestCamera>,
                              false);
    }
};

class BehaviourTest : public FrameServicesTest
{
protected:
    void RegisterTestClasses() override
    {
        // Registration has to come before Object::Produce or CreateGameObject can make these
        // classes by ID or by name.
        TestBehaviour::RegisterClass();
        TestCamera::RegisterClass();
    }
    void SetUp() override
    {
        FrameServicesTest::SetUp();
        // The log is shared by all tests in the file, so entries of the previous one must go
        // first.
        s_Calls.clear();
        go = CreateGameObject("go", "Transform", nullptr);
    }

    // A behaviour made in code on go: configured, attached, then awakened.
    TestBehaviour& Add(const char* name, int order = 0, bool enabled = true, GameObject* on = nullptr)
    {
        TestBehaviour* b = static_cast<TestBehaviour*>(
            Object::Produce(TestBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The name and order are set before attaching and awakening, because AddToManager reads
        // the order at the moment of joining.
        b->name = name;
        b->executionOrder = order;
        if (!enabled)
            b->SetEnabled(false); // not attached yet: joins nothing
        (on != nullptr ? on : go)->AddComponentInternal(b);
        b->AfterLoad(kInstantiateOrCreateFromCode);
        return *b;
    }

    // Update then LateUpdate of one frame.
    void Frame()
    {
        // "|" closes the update pass and "||" the frame, so a callback that lands in the wrong
        // pass shows up in the comparison.
        GetBehaviourManager()->Update();
        s_Calls.push_back("|");
        GetLateBehaviourManager()->Update();
        s_Calls.push_back("||");
    }

    static std::vector<std::string> Calls(std::initializer_list<const char*> calls)
    {
        return std::vector<std::string>(calls.begin(), calls.end());
    }

    GameObject* go = nullptr;
};

TEST_F(BehaviourTest, LowerExecutionOrdersRunFirstWhateverTheEnablingOrder)
{
    Add("a0", 0);
    Add("b5", 5);
    Add("c-5", -5);
    Add("d0", 0);
    Frame();
    // Orders run from -5 over 0 to 5. "a0" and "d0" share order 0 and keep the order in which they
    // were enabled.
    EXPECT_EQ(s_Calls, Calls({"c-5 update", "a0 update", "d0 update", "b5 update", "|", "c-5 late", "a0 late",
                              "d0 late", "b5 late", "||"}));
}

TEST_F(BehaviourTest, DisablingInsideUpdateStopsTheLaterCallbacksOfThatFrame)
{
    TestBehaviour& a = Add("a");
    Add("b");
    Add("c");
    // a leaves the lists while its own Update is running. The pass must still reach b and c, and a
    // loses the LateUpdate of the same frame because its late node is unlinked too.
    a.onUpdate = [&] { a.SetEnabled(false); };
    Frame();
    Frame();
    EXPECT_EQ(s_Calls, Calls({"a update", "b update", "c update", "|", "b late", "c late", "||", "b update",
                              "c update", "|", "b late", "c late", "||"}));
}

TEST_F(BehaviourTest, BehavioursRemovedBeforeTheirTurnAreSkipped)
{
    TestBehaviour& a = Add("a");
    TestBehaviour& b = Add("b");
    TestBehaviour& c = Add("c");
    Add("d");
    // a disables the next one; b (re-enabled, so pending again) then waits
    // for the next pass; c is destroyed by a as well.
    a.onUpdate = [&] {
        b.SetEnabled(false);
        b.SetEnabled(true);
        // c is deleted while the pass still has it ahead; its node must leave the list with it, or
        // the pass would reach freed memory.
        DestroyObjectImmediate(&c);
        a.onUpdate = nullptr;
    };
    GetBehaviourManager()->Update();
    EXPECT_EQ(s_Calls, Calls({"a update", "d update"}));
    s_Calls.clear();
    GetBehaviourManager()->Update();
    // Enabling b again put it at the end of its order, so it now runs after d.
    EXPECT_EQ(s_Calls, Calls({"a update", "d update", "b update"}));
}

TEST_F(BehaviourTest, EnablingDuringUpdateGivesLateUpdateNowAndUpdateNextFrame)
{
    TestBehaviour& a = Add("a");
    TestBehaviour& late = Add("late", 0, false);
    TestBehaviour& newOrder = Add("n10", 10, false);
    a.onUpdate = [&] {
        // The update pass is already running, so a new member waits for the next one. The late
        // pass has not started and picks it up in the same frame.
        late.SetEnabled(true);
        newOrder.SetEnabled(true); // an order first used during the pass
        a.onUpdate = nullptr;
    };
    Frame();
    Frame();
    EXPECT_EQ(s_Calls, Calls({"a update", "|", "a late", "late late", "n10 late", "||", "a update", "late update",
                              "n10 update", "|", "a late", "late late", "n10 late", "||"}));
}

TEST_F(BehaviourTest, MembershipFollowsEnabledAndActive)
{
    TestBehaviour& b = Add("b");
    EXPECT_TRUE(b.IsAddedToManager());
    EXPECT_EQ(b.adds, 1);

    // The steps build on each other: each starts from the state the one before left, and adds and
    // removes are running totals. Moving or dropping a row changes the expected numbers after it.
    // For example, "enable while inactive" only stores the flag, so the next "activate" is what
    // raises adds from 1 to 2.
    struct Step
    {
        const char* what;
        std::function<void()> action;
        bool added;
        int adds, removes;
    };
    const Step steps[] = {
        {"enable again", [&] { b.SetEnabled(true); }, true, 1, 0},
        {"disable", [&] { b.SetEnabled(false); }, false, 1, 1},
        {"disable again", [&] { b.SetEnabled(false); }, false, 1, 1},
        {"deactivate while disabled", [&] { go->Deactivate(kNormalDeactivate); }, false, 1, 1},
        {"enable while inactive", [&] { b.SetEnabled(true); }, false, 1, 1},
        {"activate", [&] { go->Activate(); }, true, 2, 1},
        {"deactivate", [&] { go->Deactivate(kNormalDeactivate); }, false, 2, 2},
        {"update state while inactive", [&] { b.UpdateEnabledState(false); }, false, 2, 2},
        {"activate", [&] { go->Activate(); }, true, 3, 2},
    };
    for (const Step& step : steps)
    {
        step.action();
        EXPECT_EQ(b.IsAddedToManager(), step.added) << step.what;
        // Compares the behaviour's own record with the actual list node, so the two can't drift
        // apart unnoticed.
        EXPECT_EQ(b.InUpdateList(), step.added) << step.what;
        EXPECT_EQ(b.adds, step.adds) << step.what;
        EXPECT_EQ(b.removes, step.removes) << step.what;
    }
    EXPECT_TRUE(Behaviour_get_enabled(b));
    Behaviour_set_enabled(b, false);
    EXPECT_FALSE(b.GetEnabled());
    EXPECT_FALSE(b.IsAddedToManager());
}

TEST_F(BehaviourTest, FixedManagerCallsFixedUpdate)
{
    TestBehaviour& a = Add("a");
    a.usesFixed = true;
    // Add joined the managers while usesFixed was still false. Leaving and joining again makes
    // AddToManager read the new value.
    a.SetEnabled(false);
    a.SetEnabled(true);
    Add("b"); // not in the fixed manager
    GetFixedBehaviourManager()->Update();
    GetFixedBehaviourManager()->Update();
    EXPECT_EQ(s_Calls, Calls({"a fixed", "a fixed"}));
}

TEST_F(BehaviourTest, ManagersLiveWithTheBehaviourClass)
{
    TestBehaviour& b = Add("b");
    ASSERT_NE(GetBehaviourManager(), nullptr);
    EXPECT_NE(GetBehaviourManager(), GetFixedBehaviourManager());
    EXPECT_NE(GetBehaviourManager(), GetLateBehaviourManager());
    // Deletes the managers while b is still a member, so its nodes must come out of the lists
    // before the lists go.
    Behaviour::CleanupClass();
    EXPECT_EQ(GetBehaviourManager(), nullptr);
    EXPECT_EQ(GetFixedBehaviourManager(), nullptr);
    EXPECT_EQ(GetLateBehaviourManager(), nullptr);
    EXPECT_FALSE(b.InUpdateList()) << "deleting a manager unlinks its nodes";
    Behaviour::InitializeClass();
    // The new managers start without b. Its flag is still true, and enabling an enabled behaviour
    // does nothing, so it has to be disabled first to join again.
    b.SetEnabled(false);
    b.SetEnabled(true);
    GetBehaviourManager()->Update();
    EXPECT_EQ(s_Calls, Calls({"b update"}));
}

TEST_F(BehaviourTest, EnabledFlagRoundTripsThroughTheBinaryTransfers)
{
    TestBehaviour& source = Add("source");
    source.SetEnabled(false);
    dynamic_array<uint8_t> bytes;
    WriteObjectToBytes(source, bytes, 0);
    // The game-object reference (instance ID, 0), then the flag and its padding.
    ASSERT_EQ(bytes.size(), 12u);
    int32_t fileID = 0;
    std::memcpy(&fileID, bytes.data(), 4);
    EXPECT_EQ(fileID, go->GetInstanceID());
    // The ID fills bytes 0 to 3 and the 0 after it bytes 4 to 7, so the flag is byte 8; three
    // bytes of padding bring the total to 12.
    EXPECT_EQ(bytes.data()[8], 0);

    TestBehaviour* copy = static_cast<TestBehaviour*>(
        Object::Produce(TestBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // A new behaviour starts enabled, so the false found after reading can only come from the
    // bytes.
    ASSERT_TRUE(copy->GetEnabled());
    ReadObjectFromBytes(*copy, bytes, 0);
    EXPECT_FALSE(copy->GetEnabled());
    EXPECT_EQ(copy->GetGameObjectInstanceID(), go->GetInstanceID());

    TypeTree tree;
    BuildObjectTypeTree(*copy, tree);
    const TypeTree* enabled = FindTypeTreeChild(tree, "m_Enabled");
    ASSERT_NE(enabled, nullptr);
    EXPECT_EQ(enabled->m_Type, "UInt8");
    // 257 is 256 + 1. The mask requires both bits and lets others be set as well.
    EXPECT_EQ(enabled->m_MetaFlag & 257u, 257u);
    EXPECT_EQ(tree.m_Children.front().m_Name, "m_GameObject");
}

TEST_F(BehaviourTest, FindMainCameraTakesTheFirstTaggedGameObjectWithAnEnabledCamera)
{
    GameObject* untagged = CreateGameObject("untagged", "Transform", "Camera", nullptr);
    GameObject* disabled = CreateGameObject("disabled", "Transform", "Camera", nullptr);
    GameObject* enabled = CreateGameObject("enabled", "Transform", "Camera", nullptr);
    GameObject* later = CreateGameObject("later", "Transform", "Camera", nullptr);
    disabled->SetTag(5);
    enabled->SetTag(5);
    later->SetTag(5);
    (void)untagged;
    // Disabled but tagged, and made before "enabled", so the search has to go past it rather than
    // stop at the first tag match.
    static_cast<Behaviour*>(disabled->QueryComponentDerivedFrom(TestCamera::kClassID))->SetEnabled(false);

    Component* camera = FindMainCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_STREQ(camera->GetGameObject().GetName(), "enabled");

    // With the first match disabled the search must move on to "later", so the result has to
    // follow the current flags and not an earlier answer.
    static_cast<Behaviour*>(camera)->SetEnabled(false);
    camera = FindMainCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_STREQ(camera->GetGameObject().GetName(), "later");
}
} // namespace
