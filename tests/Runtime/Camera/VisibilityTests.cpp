#include "Misc/LogRecorder.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/RegisterAllClasses.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/CullingAnimation.h"
#include "Runtime/Camera/DuzadScene.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Serialize/TypeTree.h"

#include <gtest/gtest.h>

#include <cmath>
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
    void RefreshLocalBounds() override { m_CachedGeometry.localAABB = local; }
    void SetLocalBounds(const AABB& bounds)
    {
        local = bounds;
        BoundsChanged();
    }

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
    static void InitializeClass()
    {
        RegisterMessageCallback(kClassID, EngineMessages::kOnBecameVisible, Heard<true>, 0);
        RegisterMessageCallback(kClassID, EngineMessages::kOnBecameInvisible, Heard<false>, 0);
        RegisterMessageCallback(kClassID, EngineMessages::kOnWillRenderObject, WillRender, 0);
    }
    static void WillRender(Object* receiver, int, MessageData&)
    {
        Component* component = static_cast<Component*>(receiver);
        Log().push_back(std::string(component->GetGameObject().GetName()) + ":WillRender");
        if (onWillRender != nullptr)
            onWillRender(component);
    }
    static inline void (*onWillRender)(Component*) = nullptr;
    template <bool visible>
    static void Heard(Object* receiver, int, MessageData&)
    {
        Component* component = static_cast<Component*>(receiver);
        Log().push_back(std::string(component->GetGameObject().GetName()) + (visible ? ":Visible" : ":Invisible"));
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

class VisibilityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Object::CleanupAllClasses();
        RegisterAllClasses();
        RegisterClassCallbacks(TestRenderer::kClassID, TestRenderer::RegisterClass, nullptr, nullptr);
        RegisterClassCallbacks(VisibilityListener::kClassID, VisibilityListener::RegisterClass,
                               VisibilityListener::InitializeClass, nullptr);
        Object::InitializeAllClasses();
        InitializeEngineMessages();
        Object::CallInitializeClassCallbacks();
        BuildEngineMessageTables();
        RegisterDefaultTagsAndLayers();
        VisibilityListener::Log().clear();
        VisibilityListener::onVisible = nullptr;
        VisibilityListener::onWillRender = nullptr;
        scene = static_cast<Duzad::Scene*>(
            Object::Produce(Duzad::Scene::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kScene, scene);
        // Everything with x >= 0 is in front of the test camera.
        plane = Plane(Vector3f(1, 0, 0), 0.0f);
        params.planes = &plane;
        params.planeCount = 1;
    }

    void TearDown() override
    {
        ReleaseRendererDefaultTransform();
        std::vector<Object*> objects;
        Object::FindAllDerivedObjectPointers(GameObject::kClassID, objects);
        for (Object* object : objects)
            DeleteGameObjectAndComponents(*static_cast<GameObject*>(object));
        SetManagerByIndex(kScene, nullptr);
        objects.clear();
        Object::FindAllDerivedObjectPointers(0, objects);
        for (Object* object : objects)
            DeleteObjectWithLabel(object);
        GameObject::ClearActiveLists();
        Object::CleanupAllClasses();
    }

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
    Frame();
    EXPECT_EQ(VisibilityListener::Log(), std::vector<std::string>{"a:Visible"}) << "not yet in frame 3";
    scene->SendInvisibleNotices(); // start of frame 4
    EXPECT_EQ(VisibilityListener::Log(), (std::vector<std::string>{"a:Visible", "a:Invisible"}));
    EXPECT_FALSE(renderer.IsSeenByCamera());
    scene->SendInvisibleNotices();
    EXPECT_EQ(VisibilityListener::Log().size(), 2u);
}

TEST_F(VisibilityTest, CullingMaskZeroOrInactiveRendererShowsNothing)
{
    MakeRenderer("a", Vector3f(5, 0, 0));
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
    renderer.SetEnabled(false);
    EXPECT_EQ(scene->GetEntryCount(), 0);
    EXPECT_EQ(renderer.GetSceneHandle(), kInvalidSceneHandle);
    EXPECT_EQ(VisibilityListener::Log(), (std::vector<std::string>{"a:Visible", "a:Invisible"}));
    renderer.SetEnabled(true);
    EXPECT_EQ(scene->GetEntryCount(), 0) << "enabling queues it for the next update";
    Renderer::UpdateAllRenderers();
    EXPECT_EQ(renderer.GetSceneHandle(), 0);
}

TEST_F(VisibilityTest, RendererEnabledInsideABecameVisibleCallbackJoinsOnItsNextUpdate)
{
    MakeRenderer("a", Vector3f(5, 0, 0));
    static TestRenderer* late = nullptr;
    static SceneHandle handleDuringCallback = 0;
    late = &MakeRenderer("late", Vector3f(6, 0, 0), false);
    late->SetEnabled(false);
    Renderer::UpdateAllRenderers();
    ASSERT_EQ(late->GetSceneHandle(), kInvalidSceneHandle);
    VisibilityListener::onVisible = [] {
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
    VisibilityListener::onVisible = [] {
        VisibilityListener::onVisible = nullptr;
        DestroyObjectImmediate(victim);
    };
    scene->CullEntries(params, nullptr, nullptr);
    EXPECT_EQ(VisibilityListener::Log(), std::vector<std::string>{"a:Visible"}) << "the destroyed one is not told";
    EXPECT_EQ(scene->GetEntryCount(), 2) << "removal waits for the end of the cull";
    scene->ApplyDeferredRemovals();
    EXPECT_EQ(scene->GetEntryCount(), 1);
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
    EXPECT_EQ(scene->UnregisterRenderer(3), renderers[3]);
    renderers[3]->SetSceneHandleInternal(kInvalidSceneHandle);
    EXPECT_EQ(scene->GetEntryCount(), 9);
    EXPECT_EQ(scene->GetEntry(3).renderer, renderers[9]);
    EXPECT_EQ(renderers[9]->GetSceneHandle(), 3);
    EXPECT_FLOAT_EQ(scene->GetBounds(3).m_Center.x, 9.0f) << "bounds move with the entry";

    scene->LockEntries(true);
    scene->UnregisterRenderer(1);
    scene->UnregisterRenderer(5);
    EXPECT_EQ(scene->GetEntryCount(), 9) << "deferred while locked";
    EXPECT_TRUE(scene->GetEntry(5).pendingRemoval);
    EXPECT_EQ(scene->GetEntry(5).renderer, nullptr) << "a pending entry holds no renderer";
    EXPECT_EQ(scene->RegisterRenderer(renderers[3]), kInvalidSceneHandle);
    scene->LockEntries(false);
    scene->ApplyDeferredRemovals();
    renderers[1]->SetSceneHandleInternal(kInvalidSceneHandle);
    renderers[5]->SetSceneHandleInternal(kInvalidSceneHandle);
    EXPECT_EQ(scene->GetEntryCount(), 7);
    for (int i = 0; i < scene->GetEntryCount(); ++i)
    {
        const Renderer* r = scene->GetEntry(i).renderer;
        EXPECT_NE(r, renderers[1]);
        EXPECT_NE(r, renderers[5]);
        EXPECT_EQ(r->GetSceneHandle(), i);
    }

    LogRecorder log;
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
    scene->SendInvisibleNotices();
    EXPECT_EQ(animation.log, (std::vector<std::string>{"changed", "changed"}));
    // Leaving the scene while unseen still makes the animation look again.
    renderer.SetEnabled(false);
    EXPECT_EQ(animation.log.size(), 3u);
    DestroyObjectImmediate(&renderer, true);
    EXPECT_EQ(animation.log.back(), "destroyed");
}

TEST_F(VisibilityTest, BoundsCulledAnimationsAreSeenOncePerFrameByMaskAndPlanes)
{
    RecordingCullingAnimation seen, behind, otherLayer;
    behind.bounds = AABB(Vector3f(-5, 0, 0), Vector3f(1, 1, 1));
    otherLayer.layer = 3;
    scene->AddCulledAnimation(&seen);
    scene->AddCulledAnimation(&seen);
    scene->AddCulledAnimation(&behind);
    scene->AddCulledAnimation(&otherLayer);
    EXPECT_EQ(scene->GetCulledAnimationCount(), 3) << "added once";
    params.cullingMask = 1u; // layer 0 only
    scene->CullAnimations(params);
    scene->CullAnimations(params); // a second camera in the same frame
    scene->EndAnimationCullingFrame();
    EXPECT_EQ(seen.log, std::vector<std::string>{"visible"});
    EXPECT_EQ(behind.log, std::vector<std::string>{"invisible"});
    EXPECT_EQ(otherLayer.log, std::vector<std::string>{"invisible"});
    // The next frame starts unseen again.
    scene->EndAnimationCullingFrame();
    EXPECT_EQ(seen.log, (std::vector<std::string>{"visible", "invisible"}));
    const size_t heard = behind.log.size();
    scene->RemoveCulledAnimation(&behind);
    scene->EndAnimationCullingFrame();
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
    const Case cases[] = {{300, 255, false}, {-1, 255, false}, {254, 254, false}, {253, 253, true}, {0, 0, true}};
    for (const Case& c : cases)
    {
        renderer.SetLightmapIndex(c.value);
        EXPECT_EQ(renderer.GetLightmapIndexByte(), c.stored) << c.value;
        EXPECT_EQ(renderer.IsLightmapped(), c.lightmapped) << c.value;
    }
    EXPECT_EQ(log.Count("Lightmap index must be less than 256"), 1);
    renderer.SetLightmapIndex(255);
    EXPECT_EQ(renderer.GetLightmapIndex(), -1);
}

TEST_F(VisibilityTest, GeometryTransformsAndSubsets)
{
    CreateRendererDefaultTransform();
    TestRenderer& renderer = MakeRenderer("a", Vector3f(5, 0, 0), false);
    EXPECT_FLOAT_EQ(renderer.GetWorldBounds().m_Center.x, 5.0f);

    // Statically batched without a root: drawn with the hidden identity.
    renderer.SetMaterialCount(2);
    renderer.SetSubsetIndices({0, 1});
    ASSERT_NE(GetRendererDefaultTransform(), nullptr);
    EXPECT_EQ(renderer.GetTransform(), GetRendererDefaultTransform());
    EXPECT_EQ(GetRendererDefaultTransform()->GetHideFlags(), 13);
    EXPECT_FLOAT_EQ(renderer.GetWorldBounds().m_Center.x, 0.0f);

    // A third material on two subset indices: the new entry draws sub-mesh 2.
    renderer.SetMaterial(2, 0);
    EXPECT_EQ(renderer.GetMaterialCount(), 3);
    ASSERT_EQ(renderer.GetSubsetIndices().size(), 3u);
    EXPECT_EQ(renderer.GetSubsetIndices()[2], 2u);
    EXPECT_EQ(renderer.GetSubMeshForMaterial(2), 2);

    // A uniform scale is baked out of the world matrix.
    TestRenderer& scaled = MakeRenderer("s", Vector3f(0, 0, 0), false);
    scaled.GetTransformPtr()->SetLocalScale(Vector3f(2, 2, 2));
    EXPECT_FLOAT_EQ(scaled.GetWorldBounds().m_Extent.x, 1.0f);
    EXPECT_FLOAT_EQ(scaled.GetCachedGeometry().invScale, 0.5f);

    // Infinite bounds and no anchor: the origin.
    const float inf = std::numeric_limits<float>::infinity();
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
        flags.push_back(field.m_MetaFlag & 1);
    }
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
    EXPECT_EQ(settings->GetLightmapIDTable()[0], texture->GetTextureID());
    EXPECT_EQ(settings->GetLightmapIDTable()[1], 0) << "empty indirect lightmap";

    LogRecorder log;
    settings->AddLightmapEntries(std::vector<LightmapData>(10, data));
    EXPECT_EQ(log.Count("Can't append 10 lightmaps, since that would exceed the 254 lightmaps limit. Appending only 4 "
                        "lightmaps. Objects that use lightmaps past that limit won't get proper lightmaps."),
              1);
    ASSERT_EQ(settings->GetLightmaps().size(), 260u);
    for (int i = 250; i < 260; ++i)
        EXPECT_EQ(settings->GetLightmaps()[size_t(i)].m_Lightmap.GetInstanceID(),
                  i < 254 ? texture->GetInstanceID() : 0)
            << i;
    EXPECT_EQ(settings->GetLightmapTableCount(), 260);
    EXPECT_EQ(settings->GetLightmapIDTable()[259 * 3], 0);
}

TEST_F(VisibilityTest, DeletePendingObjectsDestroysTheQueuedObjects)
{
    GameObject* go = CreateGameObject("doomed", "Transform", nullptr);
    const int id = go->GetInstanceID();
    scene->QueueObjectForDeletion(go);
    EXPECT_NE(ResolveInstanceID(id), nullptr);
    scene->DeletePendingObjects();
    EXPECT_EQ(ResolveInstanceID(id), nullptr);
    scene->DeletePendingObjects();
}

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
    culler.Cull(request, items);
    scene->EndAnimationCullingFrame();
    EXPECT_EQ(front.log, std::vector<std::string>{"visible"});
    EXPECT_EQ(behind.log, std::vector<std::string>{"invisible"});
    // A camera that draws no layer sees none of them.
    request.cullingMask = 0;
    culler.Cull(request, items);
    scene->EndAnimationCullingFrame();
    EXPECT_EQ(front.log, (std::vector<std::string>{"visible", "invisible"}));
    scene->RemoveCulledAnimation(&front);
    scene->RemoveCulledAnimation(&behind);
}

TEST_F(CullerTest, VisibleItemsCarryFreshGeometryAndTheWillRenderCallback)
{
    TestRenderer& renderer = MakeRenderer("a", Vector3f(5, 0, 0));
    MakeRenderer("behind", Vector3f(-5, 0, 0));
    Renderer::UpdateAllRenderers();
    Culler culler;
    culler.Cull(request, items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].renderer, static_cast<BaseRenderer*>(&renderer));
    EXPECT_FLOAT_EQ(items[0].geometry.worldMatrix.GetPosition().x, 5.0f);
    EXPECT_FLOAT_EQ(items[0].lodFade, 0.999f);
    EXPECT_EQ(VisibilityListener::Log(), (std::vector<std::string>{"a:Visible", "a:WillRender"}));
    EXPECT_EQ(Culler::GetRenderingDepth(), 0);

    // Moved since: the item gets a fresh world matrix.
    renderer.GetTransformPtr()->SetPosition(Vector3f(7, 0, 0));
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
    Culler::EnterRendering();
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
    VisibilityListener::onWillRender = [](Component* listener) {
        if (std::string(listener->GetGameObject().GetName()) != "doomed")
            return;
        std::vector<Object*> renderers;
        Object::FindAllDerivedObjectPointers(TestRenderer::kClassID, renderers);
        for (Object* r : renderers)
            if (static_cast<Component*>(r)->GetGameObjectPtr() == listener->GetGameObjectPtr())
                DestroyObjectImmediate(r);
    };
    Culler culler;
    culler.Cull(request, items);
    ASSERT_EQ(items.size(), 2u);
    int drawn = 0;
    for (const VisibleItem& item : items)
        if (item.renderer != nullptr)
            ++drawn;
    EXPECT_EQ(drawn, 1) << "the destroyed renderer's item has no renderer";
    scene->ApplyDeferredRemovals();
    EXPECT_EQ(scene->GetEntryCount(), 1);
}
} // namespace
