/*
 * Drives the scene's entry list, its visibility notices, the culler and the level-of-detail table
 * on live engine classes, and checks how renderers and lightmap settings are serialized. The
 * fixtures build on each other: the first starts the classes and installs a scene, the next adds a
 * cull request, the last a camera and group helpers. Renderers join the scene in
 * Renderer::UpdateAllRenderers, so a test has to run that, or a whole Frame, before it looks at
 * entries or handles. What listeners hear goes into one static log, and tests hook code into the
 * middle of a cull through static function pointers; SetUp resets both.
 */
#include "tests/support/engine/LogRecorder.h"
#include "Classes/RegisterAllClasses.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/CullingAnimation.h"
#include "Runtime/Camera/DuzadScene.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/CacheWrap.h"
#include "Runtime/Serialize/TypeTree.h"
#ifdef DUZAD_VISIBILITY_WITH_DEVICE_SERVICES
#include "Runtime/ExportGenerated/DeviceLayerBindings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/SettingsServices.h"
#include "tests/support/engine/EngineClassesFixture.h"
#include "tests/support/engine/SceneTestSupport.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <limits>
#include <string>
#include <vector>

namespace
{
// A renderer with given local bounds that counts its draws.
class TestRenderer : public Renderer
{
public:
    enum
    {
        // Must differ from the listener's 213, because both classes are registered side by side
        // and are produced and searched for by this number.
        kClassID = 212
    };
    TestRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass()
    {
        Object::RegisterClass(kClassID, Renderer::kClassID, "TestRenderer", sizeof(TestRenderer),
                              ProduceObject<TestRenderer>, false);
    }
    void Render(int, const void*) override { ++draws; }
    // Copies the box the test chose into the cached geometry. Writing to the field alone therefore
    // changes nothing until the renderer refreshes, which is why tests go through SetLocalBounds.
    void RefreshLocalBounds() override { m_CachedGeometry.localAABB = local; }
    void SetLocalBounds(const AABB& bounds)
    {
        local = bounds;
        // Comes after the new box is stored, so that a refresh caused by the notice reads the new
        // value and not the old one.
        BoundsChanged();
    }

    // Centre and half size: a unit cube about the transform's position. At x = 5 it spans 4.5 to
    // 5.5, wholly in front of the test plane.
    AABB local = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    int draws = 0;
};

// Records the visibility messages its game object hears ("name:Visible").
class VisibilityListener : public Component
{
public:
    enum
    {
        kClassID = 213
    };
    VisibilityListener(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
    // Like a script with an "OnWillRenderObject" method.
    int GetSupportedMessages() override { return kSupportsWillRenderObject; }
    static void RegisterClass()
    {
        Object::RegisterClass(kClassID, Component::kClassID, "VisibilityListener", sizeof(VisibilityListener),
                              ProduceObject<VisibilityListener>, false);
    }
    // Passed as the initialise callback when the class is registered. Without these three
    // registrations the listener would stay silent and every log would be empty.
    static void InitializeClass()
    {
        RegisterMessageCallback(kClassID, EngineMessages::kOnBecameVisible, Heard<true>, 0);
        RegisterMessageCallback(kClassID, EngineMessages::kOnBecameInvisible, Heard<false>, 0);
        RegisterMessageCallback(kClassID, EngineMessages::kOnWillRenderObject, WillRender, 0);
    }
    static void WillRender(Object* receiver, int, MessageData&)
    {
        Component* component = static_cast<Component*>(receiver);
        // Logged before the hook runs, so the entry is there even when the hook destroys a
        // renderer or starts another cull.
        Log().push_back(std::string(component->GetGameObject().GetName()) + ":WillRender");
        if (onWillRender != nullptr)
            onWillRender(component);
    }
    // A plain function pointer, so a hook can't capture anything: tests hand it their state
    // through static locals. It is called for every listener that is about to render, so a hook
    // meant to act once has to set this back to null itself.
    static inline void (*onWillRender)(Component*) = nullptr;
    // The direction is a template argument because the message table takes plain functions; each
    // instance is registered for one of the two messages.
    template <bool visible>
    static void Heard(Object* receiver, int, MessageData&)
    {
        Component* component = static_cast<Component*>(receiver);
        Log().push_back(std::string(component->GetGameObject().GetName()) + (visible ? ":Visible" : ":Invisible"));
        // Runs in the middle of the scene's cull, while the entries are locked. Tests use that
        // moment to enable or destroy renderers.
        if (visible && onVisible != nullptr)
            onVisible();
    }
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> log;
        return log;
    }
    static inline void (*onVisible)() = nullptr;
};

// Holds a scene and a one-plane camera for each test. The engine classes are started and cleaned
// up around every single test, so objects, handles and table indices begin afresh.
class VisibilityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartEngineClasses(
            []
            {
                RegisterClassCallbacks(TestRenderer::kClassID, TestRenderer::RegisterClass, nullptr, nullptr);
                RegisterClassCallbacks(VisibilityListener::kClassID, VisibilityListener::RegisterClass,
                                       VisibilityListener::InitializeClass, nullptr);
            });
        // The log and both hooks are static and outlive a test, so a hook left over from one test
        // would fire in the next if it were not cleared here.
        VisibilityListener::Log().clear();
        VisibilityListener::onVisible = nullptr;
        VisibilityListener::onWillRender = nullptr;
        scene = static_cast<Duzad::Scene*>(
            Object::Produce(Duzad::Scene::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // UpdateAllRenderers is given no scene, yet its renderers turn up in this one: the manager
        // slot is what makes it the current scene.
        SetManagerByIndex(kScene, scene);
        // Everything with x >= 0 is in front of the test camera.
        plane = Plane(Vector3f(1, 0, 0), 0.0f);
        // The parameters hold a pointer, not a copy, so the plane is a fixture member that lives
        // as long as they do. With normal (1, 0, 0) and distance 0, a point at x = 5 measures +5
        // and is in front; one at x = -5 measures -5 and is behind.
        params.planes = &plane;
        params.planeCount = 1;
    }

    // Game objects go first, while the scene is still installed for their renderers to leave. The
    // slot is then cleared before DeleteAllObjects destroys the scene, so it never points at a
    // dead object, and the classes are cleaned up last, once no instance is left.
    void TearDown() override
    {
        ReleaseRendererDefaultTransform();
        DeleteAllGameObjects();
        SetManagerByIndex(kScene, nullptr);
        DeleteAllObjects();
        Object::CleanupAllClasses();
    }

    // Makes the renderer on a game object of its own, by default with a listener beside it. The
    // renderer is not in the scene yet when this returns. Pass false for listen where messages
    // would only clutter the log.
    TestRenderer& MakeRenderer(const char* name, const Vector3f& position, bool listen = true)
    {
        GameObject* go = CreateGameObject(name, "Transform", nullptr);
        go->GetTransformPtr()->SetPosition(position);
        TestRenderer* renderer =
            static_cast<TestRenderer*>(ProduceComponentAndAttach(*go, TestRenderer::kClassID, nullptr, nullptr));
        if (listen)
            ProduceComponentAndAttach(*go, VisibilityListener::kClassID, nullptr, nullptr);
        return *renderer;
    }

    // One frame as the player runs it: invisible notices, renderer updates,
    // one camera.
    void Frame()
    {
        // The order matters. The notices report what the previous frame's cull missed, so they
        // must run before this frame's cull; the update lets new renderers join in time to be
        // culled; and removals asked for during the cull are carried out once it is over.
        scene->SendInvisibleNotices();
        Renderer::UpdateAllRenderers();
        scene->CullEntries(params, nullptr, nullptr);
        scene->ApplyDeferredRemovals();
    }

    Duzad::Scene* scene = nullptr;
    Plane plane;
    SceneCullingParameters params;
};

TEST_F(VisibilityTest, BecameVisibleOnceAndInvisibleAtTheStartOfTheFrameAfterItWasLastSeen)
{
    TestRenderer& renderer = MakeRenderer("a", Vector3f(5, 0, 0));
    EXPECT_EQ(renderer.GetSceneHandle(), kInvalidSceneHandle) << "joins only through its per-frame update";
    Frame();
    Frame();
    EXPECT_EQ(VisibilityListener::Log(), std::vector<std::string>{"a:Visible"});
    EXPECT_TRUE(renderer.IsSeenByCamera());
    // Frame 3: moved behind the camera (the transform message dirties the
    // scene entry's bounds).
    renderer.GetTransformPtr()->SetPosition(Vector3f(-5, 0, 0));
    // The notices at the start of this frame still go by the sighting in frame 2, and the cull
    // after them misses the renderer. The message is therefore due one call later, at the start of
    // frame 4.
    Frame();
    EXPECT_EQ(VisibilityListener::Log(), std::vector<std::string>{"a:Visible"}) << "not yet in frame 3";
    scene->SendInvisibleNotices(); // start of frame 4
    EXPECT_EQ(VisibilityListener::Log(), (std::vector<std::string>{"a:Visible", "a:Invisible"}));
    EXPECT_FALSE(renderer.IsSeenByCamera());
    // A second call finds nothing that has newly gone out of sight, so the log stays at two
    // entries.
    scene->SendInvisibleNotices();
    EXPECT_EQ(VisibilityListener::Log().size(), 2u);
}

TEST_F(VisibilityTest, CullingMaskZeroOrInactiveRendererShowsNothing)
{
    MakeRenderer("a", Vector3f(5, 0, 0));
    // The renderer stands at x = 5, in front of the plane, so nothing but the mask can hide it. As
    // the sole renderer it holds entry 0, the one asked about below.
    params.cullingMask = 0;
    Frame();
    EXPECT_TRUE(VisibilityListener::Log().empty());
    EXPECT_FALSE(scene->IsVisible(0));
}

TEST_F(VisibilityTest, RendererDisabledWhileVisibleHearsInvisibleWhenItLeaves)
{
    TestRenderer& renderer = MakeRenderer("a", Vector3f(5, 0, 0));
    Frame();
    ASSERT_EQ(scene->GetEntryCount(), 1);
    // Nothing is locked here, so the entry goes at once, and the invisible message comes with it
    // instead of waiting for the next frame's notices.
    renderer.SetEnabled(false);
    EXPECT_EQ(scene->GetEntryCount(), 0);
    EXPECT_EQ(renderer.GetSceneHandle(), kInvalidSceneHandle);
    EXPECT_EQ(VisibilityListener::Log(), (std::vector<std::string>{"a:Visible", "a:Invisible"}));
    renderer.SetEnabled(true);
    EXPECT_EQ(scene->GetEntryCount(), 0) << "enabling queues it for the next update";
    Renderer::UpdateAllRenderers();
    // The entry list was empty, so the renderer comes back at handle 0.
    EXPECT_EQ(renderer.GetSceneHandle(), 0);
}

TEST_F(VisibilityTest, RendererEnabledInsideABecameVisibleCallbackJoinsOnItsNextUpdate)
{
    MakeRenderer("a", Vector3f(5, 0, 0));
    static TestRenderer* late = nullptr;
    // Starts at 0, which is a valid handle, so the check for the invalid one below can't pass
    // unless the callback really ran and wrote to it.
    static SceneHandle handleDuringCallback = 0;
    late = &MakeRenderer("late", Vector3f(6, 0, 0), false);
    late->SetEnabled(false);
    // Lets "a" join while "late" stays out because it is disabled. Its first enabling thus happens
    // inside the callback.
    Renderer::UpdateAllRenderers();
    ASSERT_EQ(late->GetSceneHandle(), kInvalidSceneHandle);
    VisibilityListener::onVisible = [] {
        // Enabling queues the renderer and the update tries to register it, but the scene refuses
        // new entries during the cull. The request must not be lost: the update after the frame
        // gives it handle 1, behind "a".
        late->SetEnabled(true);
        Renderer::UpdateAllRenderers();
        handleDuringCallback = late->GetSceneHandle();
        VisibilityListener::onVisible = nullptr;
    };
    Frame();
    EXPECT_EQ(handleDuringCallback, kInvalidSceneHandle) << "the scene is locked while it notifies";
    EXPECT_EQ(scene->GetEntryCount(), 1);
    Renderer::UpdateAllRenderers();
    EXPECT_EQ(late->GetSceneHandle(), 1);
}

TEST_F(VisibilityTest, RendererDestroyedInsideABecameVisibleCallbackLeavesAfterTheCull)
{
    static GameObject* victim = nullptr;
    MakeRenderer("a", Vector3f(5, 0, 0));
    TestRenderer& second = MakeRenderer("b", Vector3f(6, 0, 0));
    victim = &second.GetGameObject();
    Renderer::UpdateAllRenderers();
    ASSERT_EQ(scene->GetEntryCount(), 2);
    // Entry 0, "a", is notified first, so its callback runs before the cull tells "b" anything.
    // Destroying "b" there marks its entry as pending, and the rest of the cull has to pass over
    // it. The hook clears itself first so that it acts once.
    VisibilityListener::onVisible = [] {
        VisibilityListener::onVisible = nullptr;
        DestroyObjectImmediate(victim);
    };
    scene->CullEntries(params, nullptr, nullptr);
    EXPECT_EQ(VisibilityListener::Log(), std::vector<std::string>{"a:Visible"}) << "the destroyed one is not told";
    EXPECT_EQ(scene->GetEntryCount(), 2) << "removal waits for the end of the cull";
    scene->ApplyDeferredRemovals();
    EXPECT_EQ(scene->GetEntryCount(), 1);
    // Runs another round after the removal: "a" was seen and is still in view, so neither call
    // adds to the log, and nothing is sent on behalf of the destroyed renderer.
    scene->SendInvisibleNotices();
    scene->CullEntries(params, nullptr, nullptr);
    EXPECT_EQ(VisibilityListener::Log().size(), 1u);
}

TEST_F(VisibilityTest, RemovalSwapsTheLastEntryInAndIsDeferredWhileLocked)
{
    std::vector<TestRenderer*> renderers;
    for (int i = 0; i < 10; ++i)
        renderers.push_back(&MakeRenderer(("r" + std::to_string(i)).c_str(), Vector3f(float(i), 0, 0), false));
    Renderer::UpdateAllRenderers();
    ASSERT_EQ(scene->GetEntryCount(), 10);
    // Ten entries, 0 to 9: taking out 3 moves the last one, 9, into its slot. The moved renderer's
    // own handle has to change from 9 to 3 as well, or its later calls would address a slot that
    // no longer exists.
    EXPECT_EQ(scene->UnregisterRenderer(3), renderers[3]);
    // The test calls the scene directly, not through the renderer, so it resets the renderer's own
    // handle by hand. The same is done for renderers 1 and 5 below.
    renderers[3]->SetSceneHandleInternal(kInvalidSceneHandle);
    EXPECT_EQ(scene->GetEntryCount(), 9);
    EXPECT_EQ(scene->GetEntry(3).renderer, renderers[9]);
    EXPECT_EQ(renderers[9]->GetSceneHandle(), 3);
    EXPECT_FLOAT_EQ(scene->GetBounds(3).m_Center.x, 9.0f) << "bounds move with the entry";

    scene->LockEntries(true);
    // While locked, an entry is marked and loses its renderer but keeps its slot, so the indices a
    // running cull works with stay valid. The count stays at 9 until the removals are applied.
    scene->UnregisterRenderer(1);
    scene->UnregisterRenderer(5);
    EXPECT_EQ(scene->GetEntryCount(), 9) << "deferred while locked";
    EXPECT_TRUE(scene->GetEntry(5).pendingRemoval);
    EXPECT_EQ(scene->GetEntry(5).renderer, nullptr) << "a pending entry holds no renderer";
    // Joining is refused while locked too; the caller gets the invalid handle and has to try again
    // later.
    EXPECT_EQ(scene->RegisterRenderer(renderers[3]), kInvalidSceneHandle);
    scene->LockEntries(false);
    scene->ApplyDeferredRemovals();
    renderers[1]->SetSceneHandleInternal(kInvalidSceneHandle);
    renderers[5]->SetSceneHandleInternal(kInvalidSceneHandle);
    EXPECT_EQ(scene->GetEntryCount(), 7);
    // Nine entries less two leaves handles 0 to 6. The loop doesn't depend on which entry filled
    // which gap; it checks the rule that matters, that each renderer's handle equals its index.
    for (int i = 0; i < scene->GetEntryCount(); ++i)
    {
        const Renderer* r = scene->GetEntry(i).renderer;
        EXPECT_NE(r, renderers[1]);
        EXPECT_NE(r, renderers[5]);
        EXPECT_EQ(r->GetSceneHandle(), i);
    }

    LogRecorder log;
    // With seven entries left, 7 is the first index past the end and -1 lies below the start. Each
    // is refused with null and one logged message.
    EXPECT_EQ(scene->UnregisterRenderer(7), nullptr);
    EXPECT_EQ(scene->UnregisterRenderer(-1), nullptr);
    EXPECT_EQ(log.Count("Invalid SceneHandle"), 2);
}

// Stands in for an animation component that culls by visibility.
class RecordingCullingAnimation : public CullingAnimation
{
public:
    void RendererVisibilityChanged() override { log.push_back("changed"); }
    void RendererDestroyed(Renderer&) override { log.push_back("destroyed"); }
    void SetVisible(bool visible) override { log.push_back(visible ? "visible" : "invisible"); }
    AABB GetCullingBounds() override { return bounds; }
    int GetCullingLayer() const override { return layer; }

    // Spans x = 4 to 6, in front of the test plane, and sits on layer 0. Tests override one of the
    // two fields to make an animation that should not be seen.
    AABB bounds = AABB(Vector3f(5, 0, 0), Vector3f(1, 1, 1));
    int layer = 0;
    std::vector<std::string> log;
};

TEST_F(VisibilityTest, LinkedAnimationHearsEveryVisibilityChangeAndTheDestruction)
{
    RecordingCullingAnimation animation;
    TestRenderer& renderer = MakeRenderer("a", Vector3f(5, 0, 0), false);
    renderer.SetCullingAnimation(&animation);
    Frame();
    EXPECT_EQ(animation.log, std::vector<std::string>{"changed"});
    renderer.GetTransformPtr()->SetPosition(Vector3f(-5, 0, 0));
    Frame();
    // The renderer moved behind the plane before this second frame, so its cull missed it. This
    // call delivers the second "changed"; the first came when the renderer appeared.
    scene->SendInvisibleNotices();
    EXPECT_EQ(animation.log, (std::vector<std::string>{"changed", "changed"}));
    // Leaving the scene while unseen still makes the animation look again.
    renderer.SetEnabled(false);
    EXPECT_EQ(animation.log.size(), 3u);
    // Destroyed inside the test body, while the local animation it is linked to still exists to
    // hear of it.
    DestroyObjectImmediate(&renderer, true);
    EXPECT_EQ(animation.log.back(), "destroyed");
}

TEST_F(VisibilityTest, LinkedAnimationHearsBeforeTheBecameVisibleMessageAndAfterTheInvisibleOne)
{
    // Writes into the listener's log, so the order of the two is seen.
    struct SharedLogAnimation : RecordingCullingAnimation
    {
        // Replaces the base's private log with the listeners' shared one. With two separate logs
        // the contents could be checked, but not which of the two was told first.
        void RendererVisibilityChanged() override { VisibilityListener::Log().push_back("animation"); }
    } animation;
    TestRenderer& renderer = MakeRenderer("a", Vector3f(5, 0, 0));
    renderer.SetCullingAnimation(&animation);
    Frame();
    EXPECT_EQ(VisibilityListener::Log(), (std::vector<std::string>{"animation", "a:Visible"}));
    renderer.GetTransformPtr()->SetPosition(Vector3f(-5, 0, 0));
    Frame();
    scene->SendInvisibleNotices();
    // The order mirrors itself: on appearing the animation is told before the listeners, on
    // disappearing after them. Scripts that hear either message therefore run while the animation
    // still counts as visible.
    EXPECT_EQ(VisibilityListener::Log(),
              (std::vector<std::string>{"animation", "a:Visible", "a:Invisible", "animation"}));
    // The animation is a local and dies with this function, while the renderer lives until
    // TearDown. Without unlinking, the renderer's destruction would call into a dead object.
    renderer.SetCullingAnimation(nullptr);
}

TEST_F(VisibilityTest, BoundsCulledAnimationsAreSeenOncePerFrameByMaskAndPlanes)
{
    RecordingCullingAnimation seen, behind, otherLayer;
    behind.bounds = AABB(Vector3f(-5, 0, 0), Vector3f(1, 1, 1));
    otherLayer.layer = 3;
    scene->AddCulledAnimation(&seen);
    // Added a second time on purpose: a duplicate has to be ignored, or the animation would be
    // told twice per camera.
    scene->AddCulledAnimation(&seen);
    scene->AddCulledAnimation(&behind);
    scene->AddCulledAnimation(&otherLayer);
    EXPECT_EQ(scene->GetCulledAnimationCount(), 3) << "added once";
    // Bit n of the mask stands for layer n. The third animation is on layer 3, bit value 8, and 8
    // & 1 is 0, so it is masked out although its bounds are in front.
    params.cullingMask = 1u; // layer 0 only
    scene->CullEntries(params, nullptr, nullptr);
    scene->CullEntries(params, nullptr, nullptr); // culled again before the next camera's preparation
    // Culling merely marks animations as seen; this call tells each one the result and clears the
    // marks. Two culls before it thus give one "visible", and a call with no cull in between, as
    // below, gives "invisible".
    scene->PrepareForCamera();
    EXPECT_EQ(seen.log, std::vector<std::string>{"visible"});
    EXPECT_EQ(behind.log, std::vector<std::string>{"invisible"});
    EXPECT_EQ(otherLayer.log, std::vector<std::string>{"invisible"});
    // The next camera starts unseen again.
    scene->PrepareForCamera();
    EXPECT_EQ(seen.log, (std::vector<std::string>{"visible", "invisible"}));
    const size_t heard = behind.log.size();
    scene->RemoveCulledAnimation(&behind);
    scene->PrepareForCamera();
    EXPECT_EQ(behind.log.size(), heard) << "a removed animation hears nothing more";
}

TEST_F(VisibilityTest, LightmapIndexRangeAndMeaning)
{
    TestRenderer& renderer = MakeRenderer("a", Vector3f(0, 0, 0), false);
    LogRecorder log;
    struct Case
    {
        int value;
        int stored;
        bool lightmapped;
    };
    // The index is kept in one byte. 253 is the highest value that names a lightmap; 254 and 255
    // are stored but mean none. 300 doesn't fit and becomes 255 with an error, while -1 becomes
    // 255 without one, hence the single report below.
    const Case cases[] = {{300, 255, false}, {-1, 255, false}, {254, 254, false}, {253, 253, true}, {0, 0, true}};
    for (const Case& c : cases)
    {
        renderer.SetLightmapIndex(c.value);
        EXPECT_EQ(renderer.GetLightmapIndexByte(), c.stored) << c.value;
        EXPECT_EQ(renderer.IsLightmapped(), c.lightmapped) << c.value;
    }
    EXPECT_EQ(log.Count("Lightmap index must be less than 256"), 1);
    renderer.SetLightmapIndex(255);
    // The stored 255 reads back as -1 here, so the signed getter and the byte getter differ for a
    // renderer without a lightmap.
    EXPECT_EQ(renderer.GetLightmapIndex(), -1);
}

TEST_F(VisibilityTest, GeometryTransformsAndSubsets)
{
    CreateRendererDefaultTransform();
    TestRenderer& renderer = MakeRenderer("a", Vector3f(5, 0, 0), false);
    EXPECT_FLOAT_EQ(renderer.GetWorldBounds().m_Center.x, 5.0f);

    // Statically batched without a root: drawn with the hidden identity.
    renderer.SetMaterialCount(2);
    // Having subset indices is what makes the renderer count as batched. Its own transform at x =
    // 5 is then ignored and the bounds are centred at 0, since batched geometry is placed by the
    // identity.
    renderer.SetSubsetIndices({0, 1});
    ASSERT_NE(GetRendererDefaultTransform(), nullptr);
    EXPECT_EQ(renderer.GetTransform(), GetRendererDefaultTransform());
    EXPECT_EQ(GetRendererDefaultTransform()->GetHideFlags(), 13);
    EXPECT_FLOAT_EQ(renderer.GetWorldBounds().m_Center.x, 0.0f);

    // A third material on two subset indices: the new entry draws sub-mesh 2.
    renderer.SetMaterial(2, 0);
    // Index 2 was one past the end of the two materials, so setting it grew the list to three. The
    // subset indices must grow along with it, from {0, 1} to {0, 1, 2}, or the new material would
    // have no sub-mesh to draw.
    EXPECT_EQ(renderer.GetMaterialCount(), 3);
    ASSERT_EQ(renderer.GetSubsetIndices().size(), 3u);
    EXPECT_EQ(renderer.GetSubsetIndices()[2], 2u);
    EXPECT_EQ(renderer.GetSubMeshForMaterial(2), 2);

    // A uniform scale is baked out of the world matrix.
    TestRenderer& scaled = MakeRenderer("s", Vector3f(0, 0, 0), false);
    scaled.GetTransformPtr()->SetLocalScale(Vector3f(2, 2, 2));
    // The default half size of 0.5 times the scale of 2 gives 1. The inverse scale is 1 / 2 = 0.5.
    EXPECT_FLOAT_EQ(scaled.GetWorldBounds().m_Extent.x, 1.0f);
    EXPECT_FLOAT_EQ(scaled.GetCachedGeometry().invScale, 0.5f);

    // Infinite bounds and no anchor: the origin.
    const float inf = std::numeric_limits<float>::infinity();
    // Placed at x = 3 so that the two results can be told apart: 0 is the fallback for infinite
    // bounds, and 3 is the centre once the bounds are finite again.
    TestRenderer& huge = MakeRenderer("h", Vector3f(3, 0, 0), false);
    huge.SetLocalBounds(AABB(Vector3f(0, 0, 0), Vector3f(inf, inf, inf)));
    const Vector3f probe = huge.LightProbeSamplePosition(nullptr);
    EXPECT_EQ(probe.x, 0.0f);
    EXPECT_EQ(probe.y, 0.0f);
    EXPECT_EQ(probe.z, 0.0f);
    huge.SetLocalBounds(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    EXPECT_FLOAT_EQ(huge.LightProbeSamplePosition(nullptr).x, 3.0f);
}

TEST_F(VisibilityTest, RendererPlaceholdersAreRenderers)
{
    for (int classID : {23, 120, 137})
    {
        // The objects belong to no game object and are not deleted here; TearDown's
        // DeleteAllObjects destroys them.
        Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
        ASSERT_NE(object, nullptr) << classID;
        EXPECT_EQ(object->GetClassID(), classID);
        EXPECT_NE(dynamic_pptr_cast<Renderer>(object), nullptr) << classID;
    }
}

TEST_F(VisibilityTest, SerializedFieldsInOrder)
{
    TestRenderer& renderer = MakeRenderer("a", Vector3f(0, 0, 0), false);
    TypeTree tree;
    BuildObjectTypeTree(renderer, tree);
    std::vector<std::string> names;
    std::vector<uint32_t> flags;
    for (const TypeTree& field : tree.m_Children)
    {
        names.push_back(field.m_Name);
        // Keeps the lowest flag bit alone, so other flags on a field don't affect the comparison.
        flags.push_back(field.m_MetaFlag & 1);
    }
    // The binary form has no field names, so this order is the file layout: moving a field would
    // make existing data read wrongly. The resource image test for subset indices also relies on
    // the last three fields standing where they do.
    EXPECT_EQ(names, (std::vector<std::string>{"m_GameObject", "m_Enabled", "m_CastShadows", "m_ReceiveShadows",
                                               "m_LightmapIndex", "m_LightmapTilingOffset", "m_Materials",
                                               "m_SubsetIndices", "m_StaticBatchRoot", "m_UseLightProbes",
                                               "m_LightProbeAnchor"}));
    EXPECT_EQ(flags, (std::vector<uint32_t>{1, 1, 0, 0, 1, 1, 0, 1, 1, 0, 0}));

    LightmapSettings* settings = static_cast<LightmapSettings*>(
        Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    TypeTree lightmapTree;
    BuildObjectTypeTree(*settings, lightmapTree);
    names.clear();
    // For these settings the type is compared along with the name, because a changed type shifts
    // the fields after it just as a changed order does.
    for (const TypeTree& field : lightmapTree.m_Children)
        names.push_back(field.m_Name + ":" + field.m_Type);
    EXPECT_EQ(names, (std::vector<std::string>{"m_LightProbes:PPtr<LightProbes>", "m_Lightmaps:vector",
                                               "m_LightmapsMode:int", "m_BakedColorSpace:int",
                                               "m_UseDualLightmapsInForward:bool"}));
    EXPECT_EQ(settings->m_LightmapsMode, 1);

    TypeTree sceneTree;
    BuildObjectTypeTree(*scene, sceneTree);
    names.clear();
    for (const TypeTree& field : sceneTree.m_Children)
        names.push_back(field.m_Name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"m_PVSData", "m_QueryMode", "m_PVSObjectsArray", "m_PVSPortalsArray"}));
}

TEST_F(VisibilityTest, AppendingLightmapsStopsAtTheLimitButKeepsIndicesInTheTable)
{
    LightmapSettings* settings = static_cast<LightmapSettings*>(
        Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    Texture2D* texture =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    LightmapData data;
    data.m_Lightmap = PPtr<Texture2D>(texture);
    settings->SetLightmaps(std::vector<LightmapData>(250, data));
    ASSERT_EQ(settings->GetLightmapTableCount(), 250);
    // The ID table has three slots per lightmap, so 0 to 2 belong to the first: its lightmap comes
    // first, then its indirect one, for which no texture was set.
    EXPECT_EQ(settings->GetLightmapIDTable()[0], texture->GetTextureID());
    EXPECT_EQ(settings->GetLightmapIDTable()[1], 0) << "empty indirect lightmap";

    LogRecorder log;
    // The 250 present plus 10 make 260, above the limit of 254, so 4 are taken with their
    // textures. The other 6 are still added, but empty: renderers loaded with them have indices
    // counted past 250, and those must not run off the table.
    settings->AddLightmapEntries(std::vector<LightmapData>(10, data));
    EXPECT_EQ(log.Count("Can't append 10 lightmaps, since that would exceed the 254 lightmaps limit. Appending only 4 "
                        "lightmaps. Objects that use lightmaps past that limit won't get proper lightmaps."),
              1);
    ASSERT_EQ(settings->GetLightmaps().size(), 260u);
    // Entries 250 to 253 keep the texture, 254 to 259 refer to nothing.
    for (int i = 250; i < 260; ++i)
        EXPECT_EQ(settings->GetLightmaps()[size_t(i)].m_Lightmap.GetInstanceID(),
                  i < 254 ? texture->GetInstanceID() : 0)
            << i;
    EXPECT_EQ(settings->GetLightmapTableCount(), 260);
    // Row 259 is the last one and starts at slot 777. Reading 0 there shows that the table covers
    // the empty entries too.
    EXPECT_EQ(settings->GetLightmapIDTable()[259 * 3], 0);
}

TEST_F(VisibilityTest, DeletePendingObjectsDestroysTheQueuedObjects)
{
    GameObject* go = CreateGameObject("doomed", "Transform", nullptr);
    const int id = go->GetInstanceID();
    scene->QueueObjectForDeletion(go);
    // Queuing alone destroys nothing, so the object still resolves until the pending ones are
    // deleted.
    EXPECT_NE(ResolveInstanceID(id), nullptr);
    scene->DeletePendingObjects();
    EXPECT_EQ(ResolveInstanceID(id), nullptr);
    // The queue has to be empty by now; if it still held the object, this call would destroy it a
    // second time.
    scene->DeletePendingObjects();
}

// Adds a request for Culler with the same half-space as the scene's parameters. The request holds
// its planes in an array of its own, so changing the fixture's plane doesn't affect it.
class CullerTest : public VisibilityTest
{
protected:
    void SetUp() override
    {
        VisibilityTest::SetUp();
        request.planes[0] = Plane(Vector3f(1, 0, 0), 0.0f);
        request.planeCount = 1;
    }
    CullRequest request;
    std::vector<VisibleItem> items;
};

TEST_F(CullerTest, ACameraCullSeesBoundsCulledAnimationsInFrontOfIt)
{
    RecordingCullingAnimation front, behind;
    behind.bounds = AABB(Vector3f(-5, 0, 0), Vector3f(1, 1, 1));
    scene->AddCulledAnimation(&front);
    scene->AddCulledAnimation(&behind);
    Culler culler;
    // Cull works on the installed scene without being given it, and marks the bounds-culled
    // animations on the way. They hear of it in the PrepareForCamera call that follows.
    culler.Cull(request, items);
    scene->PrepareForCamera();
    EXPECT_EQ(front.log, std::vector<std::string>{"visible"});
    EXPECT_EQ(behind.log, std::vector<std::string>{"invisible"});
    // A camera that draws no layer sees none of them.
    request.cullingMask = 0;
    culler.Cull(request, items);
    scene->PrepareForCamera();
    EXPECT_EQ(front.log, (std::vector<std::string>{"visible", "invisible"}));
    // Both animations are locals and the scene lives until TearDown, so they are taken out before
    // they go away.
    scene->RemoveCulledAnimation(&front);
    scene->RemoveCulledAnimation(&behind);
}

TEST_F(CullerTest, VisibleItemsCarryFreshGeometryAndTheWillRenderCallback)
{
    TestRenderer& renderer = MakeRenderer("a", Vector3f(5, 0, 0));
    MakeRenderer("behind", Vector3f(-5, 0, 0));
    // Culling works on the entries there are, so the renderers have to join before it.
    Renderer::UpdateAllRenderers();
    Culler culler;
    culler.Cull(request, items);
    ASSERT_EQ(items.size(), 1u);
    // An item points at the BaseRenderer part of the renderer, and the cast compares like with
    // like.
    EXPECT_EQ(items[0].renderer, static_cast<BaseRenderer*>(&renderer));
    EXPECT_FLOAT_EQ(items[0].geometry.worldMatrix.GetPosition().x, 5.0f);
    // 0.999 is the value for "no fade"; it is what the level-of-detail table also gives for
    // renderers that aren't in transition.
    EXPECT_FLOAT_EQ(items[0].lodFade, 0.999f);
    // Becoming visible is told during the scene's cull and the will-render call comes after it.
    // The renderer at x = -5 gets neither message.
    EXPECT_EQ(VisibilityListener::Log(), (std::vector<std::string>{"a:Visible", "a:WillRender"}));
    EXPECT_EQ(Culler::GetRenderingDepth(), 0);

    // Moved since: the item gets a fresh world matrix.
    renderer.GetTransformPtr()->SetPosition(Vector3f(7, 0, 0));
    // The list is emptied before each further cull, so the size checked next counts that cull's
    // items alone.
    items.clear();
    culler.Cull(request, items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_FLOAT_EQ(items[0].geometry.worldMatrix.GetPosition().x, 7.0f);

    request.cullingMask = 0;
    items.clear();
    culler.Cull(request, items);
    EXPECT_TRUE(items.empty());
}

TEST_F(CullerTest, RecursiveCullIsRefusedAndFlushWhileRenderingIsReported)
{
    MakeRenderer("a", Vector3f(5, 0, 0));
    Renderer::UpdateAllRenderers();
    static Culler* culler = nullptr;
    static std::vector<VisibleItem>* list = nullptr;
    static CullRequest* inner = nullptr;
    static int depthBefore = -1;
    static int depthAfter = -1;
    static size_t sizeAfter = 0;
    Culler c;
    culler = &c;
    list = &items;
    inner = &request;
    // Runs within the outer cull, at depth 1. It asks the same culler to cull into the same list,
    // which must be refused without changing the depth or the list's one item. The hook clears
    // itself first, so that an accepted inner cull could not recurse without end.
    VisibilityListener::onWillRender = [](Component*) {
        VisibilityListener::onWillRender = nullptr;
        depthBefore = Culler::GetRenderingDepth();
        culler->Cull(*inner, *list);
        depthAfter = Culler::GetRenderingDepth();
        sizeAfter = list->size();
    };
    LogRecorder log;
    c.Cull(request, items);
    EXPECT_EQ(log.Count("Recursive culling with the same camera is not possible"), 1);
    EXPECT_EQ(depthBefore, 1);
    EXPECT_EQ(depthAfter, 1);
    EXPECT_EQ(sizeAfter, 1u);
    ASSERT_EQ(items.size(), 1u);

    const std::string flushMessage =
        "Flushing Culler but we havent completed rendering. Are you setting material.shader inside of a Render call?";
    // Enter and Leave have to be paired: the depth is shared by all cullers, and a missing Leave
    // would make the FlushAll below report as well.
    Culler::EnterRendering();
    // Flush is given no list and yet empties the fixture's: the culler remembers the list of its
    // last cull. The list must therefore outlive the culler, as a fixture member does for this
    // local.
    c.Flush();
    Culler::LeaveRendering();
    EXPECT_EQ(log.Count(flushMessage), 1);
    EXPECT_TRUE(items.empty()) << "emptied all the same";
    Culler::FlushAll();
    EXPECT_EQ(log.Count(flushMessage), 1) << "not rendering now";
}

TEST_F(CullerTest, RendererDestroyedInItsWillRenderCallbackLeavesItsItemEmpty)
{
    TestRenderer& doomed = MakeRenderer("doomed", Vector3f(5, 0, 0));
    MakeRenderer("kept", Vector3f(6, 0, 0));
    Renderer::UpdateAllRenderers();
    (void)doomed;
    // Stays installed for the whole cull, so it is called for both renderers and picks its victim
    // by name. It destroys the renderer component and not the game object, since the listener
    // being called sits on that same object.
    VisibilityListener::onWillRender = [](Component* listener) {
        if (std::string(listener->GetGameObject().GetName()) != "doomed")
            return;
        std::vector<Object*> renderers;
        // The search returns every test renderer, including "kept"; comparing game objects narrows
        // it down to the one beside the listener.
        Object::FindAllDerivedObjectPointers(TestRenderer::kClassID, renderers);
        for (Object* r : renderers)
            if (static_cast<Component*>(r)->GetGameObjectPtr() == listener->GetGameObjectPtr())
                DestroyObjectImmediate(r);
    };
    Culler culler;
    culler.Cull(request, items);
    // The destroyed renderer's item stays in the list with a null renderer, so the other items
    // keep their places. Code that walks the items has to check for null before it draws.
    ASSERT_EQ(items.size(), 2u);
    int drawn = 0;
    for (const VisibleItem& item : items)
        if (item.renderer != nullptr)
            ++drawn;
    EXPECT_EQ(drawn, 1) << "the destroyed renderer's item has no renderer";
    scene->ApplyDeferredRemovals();
    EXPECT_EQ(scene->GetEntryCount(), 1);
}

// Lightmap entries of a file with a resource image: the count and offset
// stand where the array would, each entry 12 bytes in the image.
TEST_F(VisibilityTest, LightmapEntriesAreReadFromTheResourceImage)
{
    LightmapSettings* source = static_cast<LightmapSettings*>(
        Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Differs from the default of 1, so finding 7 after a read proves that the value came from the
    // stream.
    source->m_LightmapsMode = 7;
    source->m_UseDualLightmapsInForward = true;
    dynamic_array<uint8_t> written;
    {
        MemoryCacheWriter writer(written);
        BinaryWriteTransfer transfer;
        transfer.GetCachedWriter().BeginWrite(writer);
        source->WriteBinary(transfer);
        ASSERT_TRUE(transfer.GetCachedWriter().FinishWriting());
    }
    // The empty array's count sits before the mode, the colour space and the
    // padded bool.
    ASSERT_GE(written.size(), 16u);
    // The last 16 bytes are four fields of 4 bytes: the empty array's count, the mode, the colour
    // space and the padded bool. Cutting them off, adding size and offset and putting back the
    // last 12 gives a stream 4 bytes longer than the written one.
    std::vector<uint8_t> stream(written.begin(), written.end() - 16);
    auto append = [&stream](int32_t value) {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
        stream.insert(stream.end(), bytes, bytes + 4);
    };
    append(2); // ri_size
    append(4); // ri_offset
    stream.insert(stream.end(), written.end() - 12, written.end());

    // Offset 4 skips the first number. Entry 0 is then 101, 102, 103 and entry 1 is 201, 0, 0. Two
    // entries need 4 + 2 * 12 = 28 bytes, exactly the size of this image.
    const int32_t image[] = {0, 101, 102, 103, 201, 0, 0};
    // A writable array and not a string constant, because mkstemp replaces the six X characters
    // with the name it picked.
    char path[] = "/tmp/lightmap_imageXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, image, sizeof(image)), ssize_t(sizeof(image)));
    close(fd);

    auto read = [&](const std::vector<uint8_t>& bytes, ResourceImage* normal, LightmapSettings& into) {
        dynamic_array<uint8_t> input;
        input.assign(bytes.data(), bytes.data() + bytes.size());
        MemoryCacheReader reader(input);
        BinaryReadTransfer transfer;
        // The image under test goes into the middle of the three places. With null there, as in
        // the last part of the test, the reader expects the plain array form.
        transfer.SetResourceImages(nullptr, normal, nullptr);
        transfer.GetCachedReader().BeginRead(reader, 0, input.size());
        into.ReadBinary(transfer);
        return transfer.GetCachedReader().EndRead();
    };
    {
        ResourceImage normal(path, false);
        LightmapSettings* target = static_cast<LightmapSettings*>(
            Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The position at the end equals the stream's size, so size and offset were consumed in
        // place of the array and the later fields were read from the right bytes.
        EXPECT_EQ(read(stream, &normal, *target), stream.size());
        ASSERT_EQ(target->GetLightmaps().size(), 2u);
        EXPECT_EQ(target->GetLightmaps()[0].m_Lightmap.GetInstanceID(), 101);
        EXPECT_EQ(target->GetLightmaps()[0].m_IndirectLightmap.GetInstanceID(), 102);
        EXPECT_EQ(target->GetLightmaps()[0].m_ThirdLightmap.GetInstanceID(), 0) << "never filled";
        EXPECT_EQ(target->GetLightmaps()[1].m_Lightmap.GetInstanceID(), 201);
        EXPECT_EQ(target->m_LightmapsMode, 7);
        EXPECT_TRUE(target->m_UseDualLightmapsInForward);

        // Entries that reach past the image are refused with a report.
        std::vector<uint8_t> past = stream;
        const int32_t tooMany = 3;
        // Written where ri_size stands, right after the part kept from the original stream. Three
        // entries would need 4 + 3 * 12 = 40 bytes, but the image has 28.
        std::memcpy(past.data() + (written.size() - 16), &tooMany, 4);
        LogRecorder log;
        EXPECT_EQ(read(past, &normal, *target), past.size());
        // The target still held two entries from the first read, so an empty list shows that a
        // refused read clears the old ones and doesn't keep them.
        EXPECT_TRUE(target->GetLightmaps().empty());
        const std::vector<std::string> reports = log.Get();
        EXPECT_EQ(std::count_if(reports.begin(), reports.end(),
                                [](const std::string& m) { return m.find("couldn't be loaded!") != std::string::npos; }),
                  1);
        EXPECT_EQ(target->m_LightmapsMode, 7) << "the fields after it are still read";
    }
    std::remove(path);

    // Without an image the plain array form is read.
    std::vector<uint8_t> plain(written.begin(), written.end());
    LightmapSettings* target = static_cast<LightmapSettings*>(
        Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(read(plain, nullptr, *target), plain.size());
    EXPECT_TRUE(target->GetLightmaps().empty());
    EXPECT_EQ(target->m_LightmapsMode, 7);
}

// A renderer's subset indices in a file with a resource image: the count
// and offset stand where the array would.
TEST_F(VisibilityTest, SubsetIndicesAreReadFromTheResourceImage)
{
    TestRenderer& source = MakeRenderer("source", Vector3f(0, 0, 0), false);
    source.SetMaterialCount(0);
    dynamic_array<uint8_t> written;
    {
        MemoryCacheWriter writer(written);
        BinaryWriteTransfer transfer;
        transfer.GetCachedWriter().BeginWrite(writer);
        source.WriteBinary(transfer);
        ASSERT_TRUE(transfer.GetCachedWriter().FinishWriting());
    }
    // After the empty array: the batch root, the probe switch with its
    // padding and the probe anchor (references are 8 bytes).
    const size_t tail = 8 + 4 + 8;
    ASSERT_GE(written.size(), tail + 4);
    std::vector<uint8_t> stream(written.begin(), written.end() - (tail + 4));
    // The size counts elements while the offset counts bytes: 8 bytes skip two numbers, and the
    // three after them are 4, 5 and 6. They end at byte 8 + 12 = 20, the end of the image.
    const int32_t pair[2] = {3, 8}; // ri_size, ri_offset
    const uint8_t* pairBytes = reinterpret_cast<const uint8_t*>(pair);
    stream.insert(stream.end(), pairBytes, pairBytes + 8);
    stream.insert(stream.end(), written.end() - tail, written.end());

    const uint32_t image[] = {0, 0, 4, 5, 6};
    char path[] = "/tmp/subset_imageXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, image, sizeof(image)), ssize_t(sizeof(image)));
    close(fd);
    {
        ResourceImage normal(path, false);
        TestRenderer& target = MakeRenderer("target", Vector3f(0, 0, 0), false);
        dynamic_array<uint8_t> input;
        input.assign(stream.data(), stream.data() + stream.size());
        MemoryCacheReader reader(input);
        BinaryReadTransfer transfer;
        transfer.SetResourceImages(nullptr, &normal, nullptr);
        transfer.GetCachedReader().BeginRead(reader, 0, input.size());
        target.ReadBinary(transfer);
        // Reaching the end exactly shows that the batch root, the probe switch and the anchor were
        // read from their proper places after the pair.
        EXPECT_EQ(transfer.GetCachedReader().EndRead(), stream.size());
        EXPECT_EQ(target.GetSubsetIndices(), std::vector<uint32_t>({4, 5, 6}));
    }
    std::remove(path);
}

// Level-of-detail groups: one group at the origin with the default levels
// (heights 0.6, 0.3, 0.1, size 1: distances 1.667, 3.333, 10 in screen
// units). A field of view of 2 atan(0.5) makes the screen factor 1, so a
// camera at distance d measures d.
class LODTest : public CullerTest
{
protected:
    void SetUp() override
    {
        CullerTest::SetUp();
        ASSERT_NE(GetLODGroupTablePtr(), nullptr) << "the table is made when the class is initialised";
        // The camera takes degrees. Half of this angle has a tangent of 0.5, and twice that is the
        // factor of 1 that lets the tests write plain distances.
        camera.fieldOfView = 2.0f * std::atan(0.5f) * 180.0f / float(M_PI);
    }
    // Uses AddComponent because that also gives the group its default levels and its place in the
    // table, which the first test below checks.
    LODGroup& MakeGroup(const char* name)
    {
        GameObject* go = CreateGameObject(name, "Transform", nullptr);
        LODGroup* group = static_cast<LODGroup*>(AddComponent(*go, LODGroup::kClassID));
        return *group;
    }
    // Changes the group's level data and nothing else. Neither the renderer nor the table knows of
    // it until the group is registered again.
    static void List(LODGroup& group, int level, Renderer& renderer)
    {
        LODRenderer listed;
        listed.renderer = PPtr<Renderer>(&renderer);
        group.GetLODs()[size_t(level)].renderers.push_back(listed);
    }
    // Takes edited levels, heights or renderers into the table by leaving it and joining again.
    // The table index may change in the process, so tests ask for it afterwards.
    static void Reregister(LODGroup& group)
    {
        group.Unregister();
        group.Register();
    }
    // Returns one bit per level, bit 0 being the finest. The camera moves along -z, so its
    // distance from a group at the origin is the number given. The selection also updates the fade
    // values the table hands out, so those belong to the latest call.
    uint8_t MaskAt(const LODGroup& group, float distance)
    {
        camera.position = Vector3f(0, 0, -distance);
        return GetLODGroupTablePtr()->SelectLODLevels(camera)[group.GetTableIndex()];
    }
    LODSelectionCamera camera;
};

TEST_F(LODTest, LevelsByDistanceWithMaximumLevelAndOrthographicCameras)
{
    LODGroup& group = MakeGroup("group");
    ASSERT_EQ(group.GetLODs().size(), 3u) << "a group added to a game object starts with the default levels";
    EXPECT_EQ(group.GetLODs()[1].screenRelativeHeight, 0.3f);
    // Index 0 is the dummy entry that disabled groups point to, so a registered group starts at 1.
    ASSERT_GE(group.GetTableIndex(), 1) << "registered when added";
    Reregister(group);
    const LODGroupEntry& entry = GetLODGroupTablePtr()->GetEntry(group.GetTableIndex());
    // With size 1 a level reaches as far as 1 / height: 1 / 0.6 = 1.667, 1 / 0.3 = 3.333 and 1 /
    // 0.1 = 10.
    EXPECT_NEAR(entry.distances[0], 1.6667f, 1e-3f);
    EXPECT_NEAR(entry.distances[1], 3.3333f, 1e-3f);
    EXPECT_NEAR(entry.distances[2], 10.0f, 1e-3f);
    EXPECT_EQ(entry.fadeDistance, 0.0f) << "no transition height";

    struct Case
    {
        float distance;
        int maximumLevel;
        uint8_t mask;
    };
    // Distance 2 lies between 1.667 and 3.333 and picks level 1; 11 is past 10 and picks none. The
    // maximum acts as the finest level allowed: at distance 1 a maximum of 1 gives level 1 in
    // place of level 0, while distance 5 is on level 2 anyway. A maximum of 8 leaves no level to
    // show.
    const Case cases[] = {{1.0f, 0, 0b001}, {2.0f, 0, 0b010}, {5.0f, 0, 0b100}, {11.0f, 0, 0},
                          {1.0f, 1, 0b010}, {5.0f, 1, 0b100}, {1.0f, 2, 0b100}, {1.0f, 8, 0}};
    for (const Case& c : cases)
    {
        GetLODGroupTablePtr()->maximumLODLevel = uint8_t(c.maximumLevel);
        EXPECT_EQ(MaskAt(group, c.distance), c.mask) << "distance " << c.distance << ", maximum " << c.maximumLevel;
    }
    // Set back so that the orthographic checks can reach every level again.
    GetLODGroupTablePtr()->maximumLODLevel = 0;

    // Orthographic: the screen factor 2 x size decides, wherever the camera is.
    camera.isOrthographic = true;
    // 2 x 1 = 2 falls between 1.667 and 3.333, so level 1 is chosen even with the camera 100 units
    // away.
    camera.orthoSize = 1.0f; // factor 2: beyond LOD 0, inside LOD 1
    EXPECT_EQ(MaskAt(group, 100.0f), 0b010);
    camera.orthoSize = 6.0f;
    EXPECT_EQ(MaskAt(group, 0.0f), 0) << "factor 12 is beyond the last level";
}

TEST_F(LODTest, TransitionFadesBetweenTheFinerAndTheCoarserLevel)
{
    LODGroup& group = MakeGroup("group");
    // Read when the group registers, so it has to be set before the next line.
    group.m_ScreenRelativeTransitionHeight = 0.05f;
    Reregister(group);
    const LODGroupTable& table = *GetLODGroupTablePtr();
    const float fadeDistance = table.GetEntry(group.GetTableIndex()).fadeDistance;
    // The fade is as long as the step from height 0.6 to 0.6 - 0.05 = 0.55: 1.8182 - 1.6667 =
    // 0.1515. It lies before the end of level 0, from about 1.515 to 1.667.
    EXPECT_NEAR(fadeDistance, 1.0f / 0.55f - 1.0f / 0.6f, 1e-4f);
    EXPECT_NEAR(fadeDistance, 0.1515f, 1e-4f);

    EXPECT_EQ(MaskAt(group, 1.6f), 0b011) << "inside the fade both levels show";
    // What is left of the fade at 1.6: 0.0667 / 0.1515 = 0.44. The finer level is drawn at 0.44
    // and the coarser at 0.56, so the two add up to 1.
    const float fade = (1.0f / 0.6f - 1.6f) / fadeDistance;
    EXPECT_NEAR(table.GetFade(group.GetTableIndex()), fade, 1e-4f);
    EXPECT_NEAR(table.LODFadeFor(group.GetTableIndex(), 0b001), fade, 1e-4f) << "the finer level";
    EXPECT_NEAR(table.LODFadeFor(group.GetTableIndex(), 0b010), 1.0f - fade, 1e-4f) << "the coarser level";
    // A renderer listed in both levels is shown throughout the change, so fading it would make it
    // flicker for no reason; it gets the "no fade" value, as does a renderer in no level.
    EXPECT_FLOAT_EQ(table.LODFadeFor(group.GetTableIndex(), 0b011), 0.999f) << "in both levels: no fade";
    EXPECT_FLOAT_EQ(table.LODFadeFor(group.GetTableIndex(), 0), 0.999f);

    EXPECT_EQ(MaskAt(group, 1.0f), 0b001) << "before the fade";
    EXPECT_FLOAT_EQ(table.LODFadeFor(group.GetTableIndex(), 0b001), 0.999f);
}

TEST_F(LODTest, MembershipClaimsAndDisabledGroups)
{
    TestRenderer& near = MakeRenderer("near", Vector3f(1, 0, 0), false);
    TestRenderer& far = MakeRenderer("far", Vector3f(2, 0, 0), false);
    // The renderers join the scene before any group claims them, so registering the group has to
    // update entries that already exist. The test of removing a group covers the opposite order.
    Frame();
    LODGroup& group = MakeGroup("group");
    List(group, 0, near);
    List(group, 2, near);
    List(group, 1, far);
    Reregister(group);
    EXPECT_EQ(near.GetLODGroup(), &group);
    // Listed in levels 0 and 2, the renderer gets bits 1 + 4 = 0b101. It counts as shown when this
    // mask shares a bit with the one the table selects.
    EXPECT_EQ(scene->GetEntry(near.GetSceneHandle()).lodMask, 0b101u);
    EXPECT_EQ(scene->GetEntry(far.GetSceneHandle()).lodMask, 0b010u);
    EXPECT_EQ(scene->GetEntry(far.GetSceneHandle()).lodGroupIndex, group.GetTableIndex());

    // A second group may not take them.
    LODGroup& other = MakeGroup("other");
    List(other, 0, near);
    LogRecorder log;
    // The first claim wins: the second group reports the conflict and the renderer stays where it
    // is until its group lets go of it.
    Reregister(other);
    EXPECT_EQ(log.Count("Renderer 'near' is registered with more than one LODGroup ('other' and 'group')."), 1);
    EXPECT_EQ(near.GetLODGroup(), &group);

    // A culling camera close to the group sees only the finest level.
    request.lodOrigin = Vector3f(0, 0, -1);
    // At distance 1 the selected mask is 0b001. It meets 0b101 but not 0b010, so "near" is kept
    // and "far" is dropped, although both are in front of the plane.
    request.fieldOfView = camera.fieldOfView;
    Culler culler;
    culler.Cull(request, items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].renderer, static_cast<BaseRenderer*>(&near));

    // Disabled: the renderers point at the dummy entry and are never shown.
    group.SetEnabled(false);
    EXPECT_EQ(group.GetTableIndex(), 0);
    // The renderers still belong to the disabled group. If they were released instead, they would
    // count as having no level of detail and would show at every distance.
    EXPECT_EQ(scene->GetEntry(near.GetSceneHandle()).lodGroupIndex, 0);
    // One distance inside each of the three levels, so every bit of the renderers' masks would get
    // its turn if the group were still active.
    for (float distance : {1.0f, 2.0f, 5.0f})
    {
        request.lodOrigin = Vector3f(0, 0, -distance);
        items.clear();
        culler.Cull(request, items);
        EXPECT_TRUE(items.empty()) << distance;
    }

    // Leaving the group frees the renderers; a renderer that goes away
    // leaves the group's list.
    group.Unregister();
    EXPECT_EQ(near.GetLODGroup(), nullptr);
    // An empty mask marks an entry without a group, unlike the disabled case above, where the
    // group kept its claim.
    EXPECT_EQ(scene->GetEntry(near.GetSceneHandle()).lodMask, 0u);
    // "near" is free now, so the claim that was refused before succeeds.
    Reregister(other);
    EXPECT_EQ(near.GetLODGroup(), &other);
    DestroyObjectImmediate(&near.GetGameObject());
    // Destroying the game object has to remove the renderer from the group's list, or the group
    // would keep a pointer to a dead object.
    EXPECT_TRUE(other.GetRegisteredRenderers().empty());
}

TEST_F(LODTest, RemovingAGroupMovesTheLastRecordIntoItsPlace)
{
    LODGroup& first = MakeGroup("first");
    LODGroup& second = MakeGroup("second");
    TestRenderer& renderer = MakeRenderer("r", Vector3f(1, 0, 0), false);
    List(second, 1, renderer);
    // Each of these calls moves records as well. If the groups start at 1 and 2, the first call
    // leaves them at 2 and 1 and the second puts them back at 1 and 2, so "second" is the last
    // record when "first" leaves.
    Reregister(first);
    Reregister(second);
    // The group is registered before the renderer joins here, so the new entry has to fetch its
    // membership from the group.
    Frame();
    const int firstIndex = first.GetTableIndex();
    ASSERT_GT(second.GetTableIndex(), firstIndex);
    EXPECT_EQ(scene->GetEntry(renderer.GetSceneHandle()).lodGroupIndex, second.GetTableIndex())
        << "a renderer joining the scene takes its group's membership";
    first.Unregister();
    // A move has to be followed in three places: the group's own index, the index in the scene
    // entries of its renderers, and the table record. The three checks cover one each.
    EXPECT_EQ(second.GetTableIndex(), firstIndex);
    EXPECT_EQ(scene->GetEntry(renderer.GetSceneHandle()).lodGroupIndex, firstIndex);
    EXPECT_EQ(GetLODGroupTablePtr()->GetEntry(firstIndex).group, &second);
}

TEST_F(LODTest, ConsistencyCutsANinthLevelAndScaleChangesRefreshTheRecord)
{
    LODGroup& group = MakeGroup("group");
    group.GetLODs().resize(9);
    group.CheckConsistency();
    // The selection is a mask of 8 bits with one bit per level, so a ninth level could not be
    // represented.
    EXPECT_EQ(group.GetLODs().size(), 8u);

    group.GetLODs().resize(3);
    Reregister(group);
    Transform& transform = *group.GetGameObject().GetTransformPtr();
    // No new registration follows: moving or scaling the transform has to refresh the table's
    // record by itself.
    transform.SetPosition(Vector3f(0, 0, 4));
    EXPECT_EQ(GetLODGroupTablePtr()->GetEntry(group.GetTableIndex()).worldReferencePoint, Vector3f(0, 0, 4));
    transform.SetLocalScale(Vector3f(1, -3, 2));
    // The largest absolute scale is |-3| = 3, so level 0 now reaches 3 / 0.6 = 5. A signed maximum
    // would have picked 2.
    EXPECT_NEAR(GetLODGroupTablePtr()->GetEntry(group.GetTableIndex()).distances[0], 3.0f / 0.6f, 1e-4f)
        << "world size is the size times the largest absolute scale";
}

#ifdef DUZAD_VISIBILITY_WITH_DEVICE_SERVICES
TEST_F(LODTest, QualityLevelsReachTheTableThroughTheInstalledServices)
{
    QualitySettings::RegisterClass();
    QualitySettings* quality = static_cast<QualitySettings*>(
        Object::Produce(QualitySettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // ApplySettings reaches the table through the installed bindings, so it has to run before they
    // are uninstalled. The values it set stay in the table afterwards.
    InstallDeviceLayerBindings();
    EXPECT_TRUE(GetSettingsServices().HasLODManager());
    QualitySetting level = QualitySettings::DefaultLevel(3);
    level.lodBias = 2.0f;
    level.maximumLODLevel = 1;
    quality->m_QualitySettings = {level};
    quality->m_CurrentQuality = 0;
    quality->ApplySettings(-1, false);
    UninstallDeviceLayerBindings();
    EXPECT_FLOAT_EQ(GetLODGroupTablePtr()->lodBias, 2.0f);
    EXPECT_EQ(GetLODGroupTablePtr()->maximumLODLevel, 1);

    // The quality level has just raised this to 1, which would rule out level 0 in the checks
    // below.
    GetLODGroupTablePtr()->maximumLODLevel = 0;
    LODGroup& group = MakeGroup("group");
    Reregister(group);
    // The screen factor is halved: at distance 3 the group measures 1.5.
    EXPECT_EQ(MaskAt(group, 3.0f), 0b001);
    // 4 / 2 = 2 is past 1.667, hence level 1. With the bias back at 1, distance 3 measures 3 and
    // gives level 1 as well, where a bias of 2 gave level 0.
    EXPECT_EQ(MaskAt(group, 4.0f), 0b010);
    GetLODGroupTablePtr()->lodBias = 1.0f;
    EXPECT_EQ(MaskAt(group, 3.0f), 0b010);
}
#endif
} // namespace
