// Flares over the real physics manager: the ray from the camera to a flare
// meets the box colliders of the scene, except on the flare's ignored
// layers.
#include "tests/support/physics/PhysicsFixture.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/GameCode/GameObjectUtility.h"

class FlarePhysicsTest : public PhysicsTest
{
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        renderManager = static_cast<RenderManager*>(
            Object::Produce(RenderManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kRenderManager, renderManager);
        renderManager->SetWindowRect(Rectf(0, 0, 480, 320));
        GameObject* go = CreateGameObject("Camera", "Transform", "Camera", nullptr);
        camera = go->QueryComponent<Camera>();
        renderManager->SetCurrentCamera(camera);
        GetFlareRegistry().RegisterCamera(*camera);
    }
    void TearDown() override
    {
        GetFlareRegistry().Clear();
        renderManager->SetCurrentCamera(nullptr);
        SetManagerByIndex(kRenderManager, nullptr);
        PhysicsTest::TearDown();
    }
    // A flare source in front of the camera, on layer 0, ignoring layer 2.
    int AddSource(const Vector3f& position)
    {
        FlareRegistry& registry = GetFlareRegistry();
        const int slot = registry.AcquireSlot();
        registry.SetSlot(slot, nullptr, position, false, 1.0f, ColorRGBAf(1, 1, 1, 1), 1u, 1u << 2);
        return slot;
    }
    void MakeWall(const Vector3f& centre, int layer)
    {
        GameObject& go = MakeObject("wall", centre);
        go.SetLayer(layer);
        BoxCollider& box = *static_cast<BoxCollider*>(AddComponent(go, BoxCollider::kClassID));
        box.SetSize(Vector3f(2, 2, 0.5f));
    }
    float Brightness(int slot) { return GetFlareRegistry().GetBrightness(*camera)->at(size_t(slot)); }

    RenderManager* renderManager = nullptr;
    Camera* camera = nullptr;
};

TEST_F(FlarePhysicsTest, ACollidersBoxHidesAFlareUnlessItsLayerIsIgnored)
{
    // The camera at the origin looks down +z; the three flares stand 10
    // units away, side by side, with a wall before the first (layer 0) and
    // the third (layer 2, ignored by the flares).
    const int hidden = AddSource(Vector3f(-3, 0, 10));
    const int free = AddSource(Vector3f(0, 0, 10));
    const int pastIgnored = AddSource(Vector3f(3, 0, 10));
    double now = 0.0;
    auto frames = [&](int count) {
        for (int frame = 0; frame < count; ++frame)
        {
            now += 1.0 / 30.0;
            time->SetTime(now);
            GetFlareRegistry().UpdateBrightness();
        }
    };
    frames(30);
    for (int slot : {hidden, free, pastIgnored})
        ASSERT_EQ(Brightness(slot), 1.0f) << "seen before the walls stand";
    MakeWall(Vector3f(-1.5f, 0, 5), 0);
    MakeWall(Vector3f(1.5f, 0, 5), 2);
    frames(30);
    EXPECT_EQ(Brightness(hidden), 0.0f) << "faded out behind the wall";
    EXPECT_EQ(Brightness(free), 1.0f) << "a free line of sight";
    EXPECT_EQ(Brightness(pastIgnored), 1.0f) << "a wall on an ignored layer hides nothing";
}
