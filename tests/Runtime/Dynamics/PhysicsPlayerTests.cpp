// The physics manager inside the player: the real class list, a "mainData"
// with a PhysicsManager at path ID 11, frames over a fake clock.
#include "tests/Runtime/Dynamics/PhysicsPlayerFixture.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Export/GameObjectExport.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"

#include <algorithm>
#include <cmath>

namespace
{
// Drives the physics manager through whole player frames and compares the scene with hand-computed
// results. The tests make a falling body with MakeBall, move the fake clock and call PlayerLoop,
// or replace or unload the level. The number of fixed steps is read from the recorded hook calls,
// not assumed from the clock. For the level tests, a gravity set straight on the scene acts as a
// marker that tells a kept scene from a rebuilt one.
int CountOf(const std::vector<std::string>& calls, const char* name)
{
    return int(std::count(calls.begin(), calls.end(), name));
}
} // namespace

class PhysicsPlayerTest : public PhysicsPlayerFixture
{
protected:
    Rigidbody& MakeBall(const char* name, float y)
    {
        GameObject* go = CreateGameObject(name, "Transform", "Rigidbody", nullptr);
        go->GetTransformPtr()->SetPosition(Vector3f(0.0f, y, 0.0f));
        Rigidbody* body = go->QueryComponent<Rigidbody>();
        body->AfterLoad(kDefaultAwakeFromLoad);
        return *body;
    }
};

TEST_F(PhysicsPlayerTest, FramesStepTheBodyThroughTheManagerSlots)
{
    ASSERT_NE(GetPhysicsManager(), nullptr) << "the manager of mainData sits in slot 10";
    ASSERT_NE(GetDynamicsScene(), nullptr) << "start-up started the kit";
    PlayerLoop();
    Rigidbody& ball = MakeBall("ball", 100.0f);
    GameObject& go = ball.GetGameObject();
    // Calls recorded before this point are dropped, so steps counts the fixed steps taken with the
    // ball in the scene.
    hooks.Take();

    int steps = 0;
    for (int frame = 0; frame < 50; ++frame)
    {
        clock.now += 0.02;
        PlayerLoop();
        steps += CountOf(hooks.Take(), "AudioFixedUpdate");
    }
    ASSERT_GT(steps, 40);
    const double dt = 0.02, g = -9.81, n = steps;
    // Each step updates the velocity first and then moves by it, so step k falls g * dt * dt * k
    // and n steps sum to n * (n + 1) / 2 of that. With n = 50 the fall is 9.81 * 0.0004 * 1275,
    // about 5.0, which leaves y near 95.
    const double expected = 100.0 + g * dt * dt * n * (n + 1) / 2.0;
    EXPECT_NEAR(go.GetTransformPtr()->GetPosition().y, expected, std::fabs(100.0 - expected) * 0.02)
        << "the body fell by the player's fixed steps";
    EXPECT_NEAR(ball.GetVelocity().y, g * dt * n, std::fabs(g * dt * n) * 0.02);
}

TEST_F(PhysicsPlayerTest, ALevelReplacementRebuildsTheEmptiedScene)
{
    MakeBall("ball", 10.0f);
    // Only the scene itself holds this gravity; a rebuilt scene takes the
    // manager's again.
    GetDynamicsScene()->setGravity({0.0f, -1.0f, 0.0f});
    // The ball has no DontSave flag, so it goes with the old level and leaves the scene without
    // actors.
    PlayerLevelWasLoaded(1, "level0", std::vector<int>());
    EXPECT_EQ(GetDynamicsScene()->getNbActors(), 0);
    EXPECT_FLOAT_EQ(GetDynamicsScene()->getGravity().y, -9.81f) << "re-created through RebuildScene";
}

TEST_F(PhysicsPlayerTest, UnloadingWithBodiesLeftKeepsTheScene)
{
    Rigidbody& survivor = MakeBall("survivor", 10.0f);
    // Objects marked DontSave outlive the unload, as during a level load.
    survivor.GetGameObject().SetHideFlags(kHideFlagsDontSave);
    GetDynamicsScene()->setGravity({0.0f, -1.0f, 0.0f});
    UnloadCurrentLevel();
    EXPECT_FLOAT_EQ(GetDynamicsScene()->getGravity().y, -1.0f) << "a scene with actors is not rebuilt";
    ASSERT_NE(survivor.GetActor(), nullptr);
    EXPECT_EQ(&survivor.GetActor()->getScene(), GetDynamicsScene());
}
