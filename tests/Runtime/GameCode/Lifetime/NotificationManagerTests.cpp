/*
 * Checks how observers are stored and called per notification and target, and that destroying a
 * component posts through the same manager. The fixture creates a manager and puts it in its
 * global slot, which is where the engine's destruction code finds it. The observers append target
 * and user word to one list, and each test compares that list with the calls it expects, in order.
 * The last test uses the plain fixture, where the slot is empty.
 */
#include "tests/Runtime/GameCode/Lifetime/LifetimeFixture.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/NotificationManager.h"

namespace
{
struct Call
{
    Object* target;
    void* userData;
    // Lets whole call lists be compared. Targets are compared by address and never dereferenced,
    // so a call may name an object that has since been destroyed.
    bool operator==(const Call& other) const { return target == other.target && userData == other.userData; }
};
std::vector<Call> s_Calls;

void Observe(Object* target, void* userData)
{
    s_Calls.push_back({target, userData});
}

void ObserveAgain(Object* target, void* userData)
{
    // The added 1000 shows which function ran: a call with Word(2) would be recorded as 1002.
    s_Calls.push_back({target, reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(userData) + 1000)});
}

void* Word(uintptr_t value)
{
    return reinterpret_cast<void*>(value);
}

class NotificationTest : public LifetimeTest
{
protected:
    // The base SetUp has to run first, because Produce needs the registered classes. The manager
    // is not freed by this fixture; the base TearDown deletes it with the other objects.
    void SetUp() override
    {
        LifetimeTest::SetUp();
        s_Calls.clear();
        manager = dynamic_cast<NotificationManager*>(
            Object::Produce(NotificationManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(manager, nullptr);
        SetManagerByIndex(kNotificationManager, manager);
    }
    NotificationManager* manager = nullptr;
    // A reference, so the ID is read when the test runs, after SetUp has initialised the engine
    // messages.
    const MessageIdentifier& destroyed = EngineMessages::kOnDestroyedComponent;
};
} // namespace

TEST_F(NotificationTest, TheDestroyedComponentNotificationIsNumberZero)
{
    EXPECT_EQ(manager->GetNotificationCount(), 1);
    EXPECT_EQ(destroyed.messageID, 0);
    // The global accessor must return the very object placed in the slot.
    EXPECT_EQ(&GetNotificationManager(), manager);
    EXPECT_STREQ(Object::ClassNameOf(NotificationManager::kClassID), "NotificationManager");
    EXPECT_TRUE(Object::IsDerivedFrom(NotificationManager::kClassID, GlobalGameManager::kClassID));
}

TEST_F(NotificationTest, PostCallsOnlyTheFirstObserverOfItsTarget)
{
    TestAsset& a = MakeAsset("a");
    TestAsset& b = MakeAsset("b");
    TestAsset& unobserved = MakeAsset("c");
    manager->AddObserver(destroyed, Observe, Word(1), &a);
    manager->AddObserver(destroyed, ObserveAgain, Word(2), &a);
    manager->AddObserver(destroyed, Observe, Word(3), &b);
    // Null is a target of its own and not a wildcard: this observer stays silent for the
    // unobserved asset and is called only when null is posted.
    manager->AddObserver(destroyed, Observe, Word(4), nullptr);

    manager->PostNotification(&unobserved, destroyed);
    EXPECT_TRUE(s_Calls.empty()) << "a target without observers";
    manager->PostNotification(&a, destroyed);
    manager->PostNotification(&b, destroyed);
    manager->PostNotification(nullptr, destroyed);
    EXPECT_EQ(s_Calls, (std::vector<Call>{{&a, Word(1)}, {&b, Word(3)}, {nullptr, Word(4)}}));
}

TEST_F(NotificationTest, RemoveObserverTakesTheUserWordOffEveryTarget)
{
    TestAsset& a = MakeAsset("a");
    TestAsset& b = MakeAsset("b");
    // Word 7 sits on both a and b, so the single removal has to search every target; a removal
    // that stopped at a would leave b's observer to be called.
    manager->AddObserver(destroyed, Observe, Word(7), &a);
    manager->AddObserver(destroyed, Observe, Word(8), &a);
    manager->AddObserver(destroyed, Observe, Word(7), &b);

    EXPECT_TRUE(manager->RemoveObserver(destroyed, Word(7)));
    EXPECT_FALSE(manager->RemoveObserver(destroyed, Word(7))) << "already gone";
    EXPECT_FALSE(manager->RemoveObserver(destroyed, Word(99))) << "never registered";
    manager->PostNotification(&a, destroyed);
    manager->PostNotification(&b, destroyed);
    EXPECT_EQ(s_Calls, (std::vector<Call>{{&a, Word(8)}})) << "the later observer of a is first now; b has none";
}

TEST_F(NotificationTest, DestroyingAnObservedComponentCallsItsObserverOnce)
{
    GameObject& go = MakeGameObject("Animated");
    TestRefComponent& observed = AddRefComponent(go, 1);
    TestRefComponent& other = AddRefComponent(go, 2);
    manager->AddObserver(destroyed, Observe, Word(5), &observed);
    // Taken while the component is alive; afterwards only the address is compared.
    Object* const address = &observed;

    // A component nobody observes is destroyed first, to show that its neighbour's observer is not
    // called for it.
    DestroyObjectImmediate(&other);
    EXPECT_TRUE(s_Calls.empty());
    DestroyObjectImmediate(&observed);
    EXPECT_EQ(s_Calls, (std::vector<Call>{{address, Word(5)}}));

    // Destroying the game object reports none of its other components.
    DestroyObjectImmediate(&go);
    EXPECT_EQ(s_Calls.size(), 1u);
}

// Uses the base fixture, which installs no manager, so destruction has to cope with an empty slot
// without logging an error.
TEST_F(LifetimeTest, DyingComponentsPostNothingWithoutAManager)
{
    GameObject& go = MakeGameObject("Plain");
    TestRefComponent& component = AddRefComponent(go, 1);
    DestroyObjectImmediate(&component);
    EXPECT_EQ(GetNotificationManagerPtr(), nullptr);
    EXPECT_TRUE(Errors().empty());
}
