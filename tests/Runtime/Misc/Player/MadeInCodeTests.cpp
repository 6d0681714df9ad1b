/*
 * Starts a player with the standard managers, then checks what the script-side creation calls give
 * back: names, component order, null results and log entries. The fixture writes the main data and
 * makes the start-up calls before a test body runs. Two helpers turn results into values that can
 * be compared: the component class names of one object in index order, and the number of live game
 * objects, which shows whether a refused call left something behind.
 */
#include "tests/support/player/PlayerFixture.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/GameObjectExport.h"

#include <string>
#include <vector>

namespace
{
std::vector<std::string> ComponentNames(GameObject& go)
{
    std::vector<std::string> names;
    for (int i = 0; i < go.GetComponentCount(); ++i)
        names.push_back(Object::ClassNameOf(go.GetComponentClassIDAtIndex(i)));
    return names;
}

size_t LiveGameObjects()
{
    std::vector<Object*> objects;
    Object::FindAllDerivedObjectPointers(GameObject::kClassID, objects);
    return objects.size();
}
} // namespace

class MadeInCodeTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        WriteMainData(StandardManagers());
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // half-started player.
        ASSERT_TRUE(StartUp());
    }
};

TEST_F(MadeInCodeTest, EmptyGameObjectsGetTheDefaultNameAndATransform)
{
    GameObject* unnamed = CreateGameObjectFromScript(nullptr);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_STREQ(unnamed->GetName(), "New Game Object");
    EXPECT_EQ(ComponentNames(*unnamed), std::vector<std::string>{"Transform"});
    GameObject* named = CreateGameObjectFromScript("Cabinet");
    ASSERT_NE(named, nullptr);
    EXPECT_STREQ(named->GetName(), "Cabinet");
}

TEST_F(MadeInCodeTest, PrimitivesHaveTheirColliderAndUnknownTypesMakeNothing)
{
    const struct
    {
        int type;
        const char* name;
        const char* collider;
    } cases[] = {{0, "Sphere", "SphereCollider"}, {1, "Capsule", "CapsuleCollider"},
                 {2, "Cylinder", "CapsuleCollider"}, {3, "Cube", "BoxCollider"}, {4, "Plane", "MeshCollider"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* go = CreatePrimitive(c.type);
        ASSERT_NE(go, nullptr);
        EXPECT_STREQ(go->GetName(), c.name);
        // Whole lists are compared, so order counts: type 2 must give Transform, MeshFilter,
        // CapsuleCollider, MeshRenderer, with the collider between the two mesh components.
        EXPECT_EQ(ComponentNames(*go),
                  (std::vector<std::string>{"Transform", "MeshFilter", c.collider, "MeshRenderer"}));
    }
    // 5 is one past the last type and -1 one below the first. The equal count shows that no partly
    // built object stays behind a null result.
    const size_t before = LiveGameObjects();
    EXPECT_EQ(CreatePrimitive(5), nullptr);
    EXPECT_EQ(CreatePrimitive(-1), nullptr);
    EXPECT_EQ(LiveGameObjects(), before);
}

TEST_F(MadeInCodeTest, AFailedAdditionIsLoggedAndGivesNull)
{
    GameObject* go = CreateGameObjectFromScript("Target");
    ASSERT_NE(go, nullptr);
    LogRecorder log;
    EXPECT_EQ(AddComponentFromScript(*go, "NoSuchComponent"), nullptr);
    // Asserted rather than expected, since front() on an empty list is undefined.
    ASSERT_EQ(log.Get().size(), 1u);
    EXPECT_FALSE(log.Get().front().empty());
    // The one component is the Transform made with the object; the failed call added nothing.
    EXPECT_EQ(go->GetComponentCount(), 1);
    EXPECT_NE(AddComponentFromScript(*go, "BoxCollider"), nullptr);
}
