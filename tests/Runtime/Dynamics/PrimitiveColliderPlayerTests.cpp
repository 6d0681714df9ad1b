// Primitive colliders inside the player: objects made in code get real
// colliders, and a ball made that way comes to rest on a cube floor through
// the player's fixed steps.
#include "PhysicsPlayerFixture.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Export/GameObjectExport.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"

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
    Rigidbody* body = static_cast<Rigidbody*>(AddComponent(*ball, Rigidbody::kClassID));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(sphere->GetAttachedRigidbody(), body) << "the new body took the collider's shape";

    PlayerLoop();
    for (int frame = 0; frame < 200; ++frame)
    {
        clock.now += 0.02;
        PlayerLoop();
    }
    EXPECT_NEAR(ball->GetTransformPtr()->GetPosition().y, 0.5f, 0.03f) << "resting on the cube";
    EXPECT_NEAR(body->GetVelocity().y, 0.0f, 0.05f);
}
