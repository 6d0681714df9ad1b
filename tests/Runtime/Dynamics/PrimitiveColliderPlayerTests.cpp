// Primitive colliders inside the player: objects made in code get real
// colliders, and a ball made that way comes to rest on a cube floor through
// the player's fixed steps.
#include "tests/Runtime/Dynamics/PhysicsPlayerFixture.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "External/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Export/GameObjectExport.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"

// Checks primitives and character controllers through full player frames instead of direct physics
// calls. Each test builds a floor from a scaled cube, adds a moving object, then advances the fake
// clock by 0.02 per PlayerLoop. Results are read from the transforms, so the path from the kit
// back to the game objects is covered as well.
class PrimitiveColliderPlayerTest : public PhysicsPlayerFixture
{
};

TEST_F(PrimitiveColliderPlayerTest, PrimitivesGetCollidersAndABallRestsOnACube)
{
    GameObject* floor = CreatePrimitive(3);
    ASSERT_NE(floor, nullptr);
    BoxCollider* box = floor->QueryComponent<BoxCollider>();
    ASSERT_NE(box, nullptr) << "a cube gets a box collider";
    EXPECT_EQ(box->GetSize(), Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_NE(box->GetShape(), nullptr);
    floor->GetTransformPtr()->SetLocalScale(Vector3f(20.0f, 1.0f, 20.0f));
    // Half of the height 1 above -0.5 puts the floor's top at y = 0, so resting heights can be
    // read directly as distances from the floor.
    floor->GetTransformPtr()->SetPosition(Vector3f(0.0f, -0.5f, 0.0f));

    GameObject* capsuleObject = CreatePrimitive(1);
    ASSERT_NE(capsuleObject, nullptr);
    ASSERT_NE(capsuleObject->QueryComponent<CapsuleCollider>(), nullptr);
    EXPECT_NE(capsuleObject->QueryComponent<CapsuleCollider>()->GetShape(), nullptr);

    GameObject* ball = CreatePrimitive(0);
    ASSERT_NE(ball, nullptr);
    SphereCollider* sphere = ball->QueryComponent<SphereCollider>();
    ASSERT_NE(sphere, nullptr) << "a sphere gets a sphere collider";
    ball->GetTransformPtr()->SetPosition(Vector3f(5.0f, 3.0f, 0.0f));
    // The body is added after the collider already has a shape, so the shape has to move over to
    // the new body's actor. The check below covers this order.
    Rigidbody* body = static_cast<Rigidbody*>(AddComponent(*ball, Rigidbody::kClassID));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(sphere->GetAttachedRigidbody(), body) << "the new body took the collider's shape";

    PlayerLoop();
    // 200 frames of 0.02 make 4 seconds. Falling from 3.0 to the resting height of 0.5 takes about
    // 0.7 seconds, which leaves the rest for settling.
    for (int frame = 0; frame < 200; ++frame)
    {
        clock.now += 0.02;
        PlayerLoop();
    }
    EXPECT_NEAR(ball->GetTransformPtr()->GetPosition().y, 0.5f, 0.03f) << "resting on the cube";
    EXPECT_NEAR(body->GetVelocity().y, 0.0f, 0.05f);
}

// The player's frame runs the character controllers' update (after the
// frame's Update): the walker's transform follows its kit controller.
TEST_F(PrimitiveColliderPlayerTest, FramesPlaceControllersAtTheirKitPositions)
{
    GameObject* floor = CreatePrimitive(3);
    ASSERT_NE(floor, nullptr);
    floor->GetTransformPtr()->SetLocalScale(Vector3f(20.0f, 1.0f, 20.0f));
    floor->GetTransformPtr()->SetPosition(Vector3f(0.0f, -0.5f, 0.0f));
    GameObject* walker = CreateGameObject("Walker", "Transform", nullptr);
    walker->GetTransformPtr()->SetPosition(Vector3f(0.0f, 1.08f, 0.0f));
    CharacterController* controller =
        static_cast<CharacterController*>(AddComponent(*walker, CharacterController::kClassID));
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->GetKitController(), nullptr);
    EXPECT_EQ(controller->GetShape()->getGroup(), 0);

    PlayerLoop();
    EXPECT_EQ(controller->Move(Vector3f(0.0f, -0.1f, 0.0f)), 4) << "standing on the cube";
    // Moves the kit's controller alone and leaves the transform at x = 0. The transform can then
    // reach 3 just through the update inside the next frame.
    controller->GetKitController()->setPosition({3.0, 1.08, 0.0});
    clock.now += 0.02;
    PlayerLoop();
    EXPECT_NEAR(walker->GetTransformPtr()->GetPosition().x, 3.0f, 1e-5f);
    // The downward Move touched the floor before the frame, and the grounded state must outlast
    // the frame's update of the position.
    EXPECT_TRUE(controller->IsGrounded());
}
