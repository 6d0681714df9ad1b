// The scene's visibility set-up and culling through baked visibility data,
// the global extra list and the culler's flush, over test renderers and a
// level of one wall.
#include "tests/support/engine/LogRecorder.h"
#include "Classes/RegisterAllClasses.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/CullingAnimation.h"
#include "Runtime/Camera/DuzadScene.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "tests/support/engine/EngineClassesFixture.h"
#include "tests/support/engine/SceneTestSupport.h"

#include "External/OcclusionKit/OcclusionKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Draws nothing and has a fixed local box of 0.5 extents around the origin, so a renderer placed
// at x covers x - 0.5 to x + 0.5, the same box BoxAt gives to the bake.
class BoxRenderer : public Renderer
{
public:
    enum
    {
        kClassID = 212
    };
    BoxRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass()
    {
        Object::RegisterClass(kClassID, Renderer::kClassID, "BoxRenderer", sizeof(BoxRenderer),
                              ProduceObject<BoxRenderer>, false);
    }
    void Render(int, const void*) override {}
    void RefreshLocalBounds() override { m_CachedGeometry.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)); }
};

// Like a script with "OnWillRenderObject": records the game object's name.
class WillRenderListener : public Component
{
public:
    enum
    {
        kClassID = 213
    };
    WillRenderListener(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
    int GetSupportedMessages() override { return kSupportsWillRenderObject; }
    static void RegisterClass()
    {
        Object::RegisterClass(kClassID, Component::kClassID, "WillRenderListener", sizeof(WillRenderListener),
                              ProduceObject<WillRenderListener>, false);
    }
    // Runs as the class's initialize callback, handed to RegisterClassCallbacks in SetUp, and
    // routes the will-render message to Heard.
    static void InitializeClass()
    {
        RegisterMessageCallback(kClassID, EngineMessages::kOnWillRenderObject, Heard, 0);
    }
    static void Heard(Object* receiver, int, MessageData&)
    {
        // The cast holds because the callback is registered for this class's ID alone, and the
        // class derives from Component.
        Log().push_back(static_cast<Component*>(receiver)->GetGameObject().GetName());
    }
    // One log shared by all listeners. It is a function static and outlives a single test, so
    // SetUp has to clear it.
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> log;
        return log;
    }
};

// Keeps every SetVisible call in order rather than the last state, so a repeated or missing notice
// shows up in a comparison. Layer 0 ties it to layerCullDistances[0], and the default bounds at x
// 5 lie 6 units from the camera at x -1.
class CountingAnimation : public CullingAnimation
{
public:
    void RendererVisibilityChanged() override {}
    void RendererDestroyed(Renderer&) override {}
    void SetVisible(bool visible) override { log.push_back(visible ? "visible" : "invisible"); }
    AABB GetCullingBounds() override { return bounds; }
    int GetCullingLayer() const override { return 0; }
    AABB bounds = AABB(Vector3f(5, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    std::vector<std::string> log;
};

// Two triangles sharing the diagonal from (-extent, -extent) to (extent, extent) in y and z, which
// together fill a square in the plane at x.
void AddWallX(std::vector<OcclusionKit::Triangle>& out, float x, float extent)
{
    out.push_back(OcclusionKit::Triangle{{x, -extent, -extent}, {x, extent, -extent}, {x, extent, extent}, -1});
    out.push_back(OcclusionKit::Triangle{{x, -extent, -extent}, {x, extent, extent}, {x, -extent, extent}, -1});
}

// userIndex is the index into the list given to SetPVSObjects. The static index is something else:
// the object's position in BakeInput::objects.
OcclusionKit::BakeObject BoxAt(uint32_t userIndex, float x)
{
    OcclusionKit::BakeObject object;
    object.userIndex = userIndex;
    object.min[0] = x - 0.5f;
    object.max[0] = x + 0.5f;
    object.min[1] = object.min[2] = -0.5f;
    object.max[1] = object.max[2] = 0.5f;
    return object;
}

class OcclusionCullingTest : public ::testing::Test
{
protected:
    // The order matters: the classes are registered before the scene is produced by class ID, and
    // the scene is installed as a manager before a test makes renderers that join it.
    void SetUp() override
    {
        StartEngineClasses(
            []
            {
                RegisterClassCallbacks(BoxRenderer::kClassID, BoxRenderer::RegisterClass, nullptr, nullptr);
                RegisterClassCallbacks(WillRenderListener::kClassID, WillRenderListener::RegisterClass,
                                       WillRenderListener::InitializeClass, nullptr);
            });
        WillRenderListener::Log().clear();
        scene = static_cast<Duzad::Scene*>(
            Object::Produce(Duzad::Scene::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kScene, scene);
        // The camera at (-1, 0, 0); its planes keep everything with
        // x >= -2, and its world-to-clip matrix is so wide that the kit's
        // own planes keep everything too.
        plane = Plane(Vector3f(1, 0, 0), 2.0f);
        // A pointer to the fixture's own member, so it stays valid for the whole test.
        params.planes = &plane;
        params.planeCount = 1;
        params.position = Vector3f(-1, 0, 0);
        Matrix4x4f wide(Matrix4x4f::kIdentity);
        // At this scale x 10 lands at 0.01 in clip space, far inside the -1 to 1 range.
        wide[0] = wide[5] = wide[10] = 0.001f;
        params.worldToClip = wide;
        params.occlusionCulling = true;
    }

    // The game objects go first, while the scene their renderers belong to is still installed. The
    // manager slot is emptied before DeleteAllObjects so that it does not keep a pointer to a
    // deleted scene.
    void TearDown() override
    {
        ReleaseRendererDefaultTransform();
        DeleteAllGameObjects();
        SetManagerByIndex(kScene, nullptr);
        DeleteAllObjects();
        Object::CleanupAllClasses();
    }

    // The name is what both Visible and the listener's log report. A new renderer has no scene
    // entry to check until Renderer::UpdateAllRenderers has run, so tests that look at entries
    // call that first.
    BoxRenderer& MakeRenderer(const char* name, float x)
    {
        GameObject* go = CreateGameObject(name, "Transform", nullptr);
        go->GetTransformPtr()->SetPosition(Vector3f(x, 0, 0));
        ProduceComponentAndAttach(*go, WillRenderListener::kClassID, nullptr, nullptr);
        return *static_cast<BoxRenderer*>(ProduceComponentAndAttach(*go, BoxRenderer::kClassID, nullptr, nullptr));
    }

    // A level whose wall at x 6 stands between the camera's cell and x 10:
    // static object 0 names PVS object 0 (at x 10), object 1 names PVS
    // object 1 (at x 2), object 2 names an index beyond the object array.
    std::vector<uint8_t> BakeLevel() const
    {
        OcclusionKit::BakeInput input;
        for (int axis = 0; axis < 3; ++axis)
        {
            // In y and z the two cells span -4 to 4. Along x the four cells start at -4, 0, 4 and
            // 8: the camera at x -1 is in the first, the wall at x 6 in the third and the far box
            // at x 10 in the last.
            input.origin[axis] = -4.0f;
            input.cellSize[axis] = 4.0f;
            input.cellCount[axis] = 2;
        }
        input.cellCount[0] = 4; // x -4 .. 12
        // User index 5 lies past the two-element list the test sets, which produces the static
        // entry without a renderer.
        input.objects = {BoxAt(0, 10.0f), BoxAt(1, 2.0f), BoxAt(5, 3.0f)};
        // Reaching 20 units each way, the wall extends well beyond the cells' -4 to 4, so no line
        // of sight from the camera's cell passes around it.
        AddWallX(input.occluders, 6.0f, 20.0f);
        return OcclusionKit::BakeDataSet(input);
    }

    std::vector<std::string> Visible()
    {
        // One frame: the notices move every entry's visibility on first.
        std::vector<std::string> names;
        scene->SendInvisibleNotices();
        scene->CullEntries(params, nullptr, nullptr);
        // Names come out in handle order, so expected lists also check the entry order. Empty
        // static slots have a null renderer and are skipped before the name is read.
        for (SceneHandle h = 0; h < scene->GetEntryCount(); ++h)
            if (scene->IsVisible(h) && scene->GetEntry(h).renderer != nullptr)
                names.push_back(scene->GetEntry(h).renderer->GetGameObject().GetName());
        return names;
    }

    Duzad::Scene* scene = nullptr;
    Plane plane;
    SceneCullingParameters params;
};
} // namespace

TEST_F(OcclusionCullingTest, SetUpOrdersTheStaticBlockAndCullsThroughTheData)
{
    // The creation order differs from the static order on purpose: far is made last yet has to end
    // up at handle 0, which shows that the set-up really moves entries.
    BoxRenderer& dynamicFront = MakeRenderer("dynamicFront", 3.0f);
    BoxRenderer& near = MakeRenderer("near", 2.0f);
    BoxRenderer& dynamicBehind = MakeRenderer("dynamicBehind", 10.0f);
    BoxRenderer& far = MakeRenderer("far", 10.0f);
    Renderer::UpdateAllRenderers();
    ASSERT_EQ(scene->GetEntryCount(), 4);
    // The position in this list is the PVS object index, so far answers to user index 0 and near
    // to 1.
    scene->SetPVSObjects({PPtr<Renderer>(&far), PPtr<Renderer>(&near)});
    // Setting the data only marks the set-up as pending; the entries are rearranged in
    // PrepareForCamera.
    scene->SetPVSData(BakeLevel());
    ASSERT_TRUE(scene->HasOcclusionData());
    EXPECT_TRUE(scene->IsPVSSetupPending());
    scene->PrepareForCamera();
    EXPECT_FALSE(scene->IsPVSSetupPending());

    // Entry i holds static object i; an object without renderer gets an
    // empty entry; the dynamic entries follow in their old order.
    ASSERT_EQ(scene->GetEntryCount(), 5);
    // Three static entries, one of them empty, plus two dynamic ones make five entries out of four
    // renderers.
    EXPECT_EQ(scene->GetStaticEntryCount(), 3);
    EXPECT_EQ(far.GetSceneHandle(), 0);
    EXPECT_EQ(near.GetSceneHandle(), 1);
    EXPECT_EQ(scene->GetEntry(2).renderer, nullptr);
    EXPECT_EQ(scene->GetEntry(2).pvsIndex, 2);
    EXPECT_EQ(dynamicFront.GetSceneHandle(), 3);
    EXPECT_EQ(dynamicBehind.GetSceneHandle(), 4);
    for (SceneHandle h = 0; h < 5; ++h)
    {
        // Static entries carry their own handle as PVS index, dynamic ones carry -1.
        EXPECT_EQ(scene->GetEntry(h).pvsIndex, h < 3 ? h : -1) << h;
        if (scene->GetEntry(h).renderer != nullptr)
            EXPECT_FLOAT_EQ(scene->GetBounds(h).m_Center.x,
                            scene->GetEntry(h).renderer->GetTransformPtr()->GetPosition().x)
                << "bounds moved with entry " << h;
    }

    // The wall hides the static and the dynamic renderer behind it.
    EXPECT_EQ(Visible(), (std::vector<std::string>{"near", "dynamicFront"}));
    // With the camera's switch off: the plane test exactly.
    params.occlusionCulling = false;
    // Handles 0, 1, 3 and 4; entry 2 passes no name because it has no renderer.
    EXPECT_EQ(Visible(), (std::vector<std::string>{"far", "near", "dynamicFront", "dynamicBehind"}));
    params.occlusionCulling = true;

    // A static renderer leaving keeps its slot; a dynamic one is swapped out.
    near.SetEnabled(false);
    // Removing a static entry would shift the others away from their PVS indices, so the slot is
    // only emptied.
    EXPECT_EQ(scene->GetEntryCount(), 5);
    EXPECT_EQ(scene->GetEntry(1).renderer, nullptr);
    EXPECT_EQ(scene->GetEntry(1).pvsIndex, 1);
    EXPECT_EQ(far.GetSceneHandle(), 0);
    dynamicFront.SetEnabled(false);
    EXPECT_EQ(scene->GetEntryCount(), 4);
    // The last entry, handle 4, moves into the freed slot 3 and its renderer's handle is updated
    // with it.
    EXPECT_EQ(dynamicBehind.GetSceneHandle(), 3);
    // The renderers left, far and dynamicBehind, are both at x 10 behind the wall.
    EXPECT_TRUE(Visible().empty());
    near.SetEnabled(true);
    Renderer::UpdateAllRenderers();
    // Slot 1 stays empty; near is appended after the four remaining entries.
    EXPECT_EQ(near.GetSceneHandle(), 4) << "it joins again as a dynamic entry";
    EXPECT_EQ(Visible(), (std::vector<std::string>{"near"}));
}

TEST_F(OcclusionCullingTest, DamagedDataIsReportedOnceAndCullingFallsBackToPlanes)
{
    MakeRenderer("far", 10.0f);
    Renderer::UpdateAllRenderers();
    std::vector<uint8_t> bytes = BakeLevel();
    // Flipping a single bit in the middle is enough to make the checksum differ.
    bytes[bytes.size() / 2] ^= 0x40;
    LogRecorder log;
    scene->SetPVSData(bytes);
    EXPECT_EQ(log.Count("The scene's occlusion data is damaged and is not used: occlusion data checksum does not match"),
              1);
    EXPECT_FALSE(scene->HasOcclusionData());
    EXPECT_TRUE(scene->GetPVSData().empty()) << "nothing damaged is written back";
    scene->PrepareForCamera();
    EXPECT_EQ(scene->GetStaticEntryCount(), 0);
    // At x 10 the wall would hide it if the data were in use; the plane alone keeps it.
    EXPECT_EQ(Visible(), std::vector<std::string>{"far"});
}

TEST_F(OcclusionCullingTest, BoundsCulledAnimationsTakeTheLayerDistance)
{
    CountingAnimation near, far;
    near.bounds = AABB(Vector3f(1, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    scene->AddCulledAnimation(&near);
    scene->AddCulledAnimation(&far);
    params.occlusionCulling = false;
    params.layerCullMode = 2; // spherical
    // The near box's centre is 2 units from the camera and the far one's is 6, so a distance of 4
    // separates them.
    params.layerCullDistances[0] = 4.0f;
    scene->CullEntries(params, nullptr, nullptr);
    scene->PrepareForCamera();
    EXPECT_EQ(near.log, std::vector<std::string>{"visible"});
    EXPECT_EQ(far.log, std::vector<std::string>{"invisible"}) << "6 units from the camera, beyond 4";
    params.layerCullDistances[0] = 0.0f; // no distance for the layer
    // No PrepareForCamera follows this time, so the "visible" notice comes from CullEntries
    // itself.
    scene->CullEntries(params, nullptr, nullptr);
    EXPECT_EQ(far.log, (std::vector<std::string>{"invisible", "visible"}));
    // The scene was given pointers to these locals and outlives the test body, so they are taken
    // out before they go out of scope.
    scene->RemoveCulledAnimation(&near);
    scene->RemoveCulledAnimation(&far);
}

TEST_F(OcclusionCullingTest, ExtraListObjectsReachTheCullerWithoutCallbacksWhenFlagged)
{
    BoxRenderer& own = MakeRenderer("extra", 4.0f);
    own.SetEnabled(false); // not in the scene: the extra object carries its own entry
    BoxRenderer& quiet = MakeRenderer("quiet", 4.0f);
    quiet.SetEnabled(false);
    SceneExtraObject extra, flagged, behind;
    extra.entry.renderer = &own;
    extra.entry.wantsRenderCallback = 1;
    extra.bounds = AABB(Vector3f(4, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    // The copy keeps wantsRenderCallback at 1, so cullerFlag alone accounts for the missing
    // callback.
    flagged = extra;
    flagged.entry.renderer = &quiet;
    flagged.entry.cullerFlag = 1; // skips the per-renderer callbacks
    behind = extra;
    // The box reaches x -4.5 at most, short of the plane's limit at x -2. It shares the renderer
    // of the first object, so a callback made for it would log "extra" a second time.
    behind.bounds = AABB(Vector3f(-5, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    scene->AddExtraObject(&extra);
    scene->AddExtraObject(&flagged);
    scene->AddExtraObject(&behind);

    CullRequest request;
    request.planes[0] = plane;
    request.planeCount = 1;
    request.cullPosition = Vector3f(-1, 0, 0);
    std::vector<VisibleItem> items;
    Culler culler;
    culler.Cull(request, items);
    ASSERT_EQ(items.size(), 2u) << "the object behind the camera's plane is dropped";
    EXPECT_EQ(items[0].renderer, static_cast<BaseRenderer*>(&own));
    EXPECT_EQ(items[1].renderer, static_cast<BaseRenderer*>(&quiet));
    EXPECT_EQ(WillRenderListener::Log(), std::vector<std::string>{"extra"});

    // Also drops the scene's pointers to the three local objects before they are destroyed.
    scene->ClearExtraList();
    EXPECT_EQ(scene->GetExtraObjectCount(), 0);
    items.clear();
    culler.Cull(request, items);
    EXPECT_TRUE(items.empty());
}

// The asserts before the flush make sure there is an item and a visible entry to drop; otherwise
// the later checks would pass on an idle scene.
TEST_F(OcclusionCullingTest, FlushAllDropsTheScenesCulling)
{
    BoxRenderer& renderer = MakeRenderer("a", 4.0f);
    Renderer::UpdateAllRenderers();
    CullRequest request;
    request.planes[0] = plane;
    request.planeCount = 1;
    std::vector<VisibleItem> items;
    Culler culler;
    culler.Cull(request, items);
    ASSERT_EQ(items.size(), 1u);
    ASSERT_TRUE(scene->IsVisible(renderer.GetSceneHandle()));
    // The call gets no arguments yet empties items, so a culler still refers to the vector passed
    // to Cull. Declaring items before culler makes the vector outlive it.
    Culler::FlushAll();
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(scene->GetVisibilityFlags(renderer.GetSceneHandle()), 0);
    EXPECT_EQ(scene->GetEntry(renderer.GetSceneHandle()).boundsDirty, 1) << "bounds are fetched again";
}
