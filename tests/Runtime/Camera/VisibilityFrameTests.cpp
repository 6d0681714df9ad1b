// Visibility and lightmaps through the player: frames run by PlayerLoop with
// EnginePlayerHost's hooks (the camera's cull stands between
// the frames, where the cameras will render; the device is the recording
// one), and the additive level load's
// lightmap merge through CompleteAdditiveLevelLoad.
#include "tests/Runtime/Camera/RecordingDeviceScope.h"

#include "Classes/EnginePlayerHost.h"
#include "Classes/RegisterAllClasses.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/DuzadScene.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Misc/Player/PlayerHooks.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "tests/support/engine/EngineClassesFixture.h"
#include "tests/support/engine/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Records the visibility messages its game object hears, with the frame.
class FrameListener : public Component
{
public:
    enum
    {
        kClassID = 214
    };
    FrameListener(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass()
    {
        Object::RegisterClass(kClassID, Component::kClassID, "FrameListener", sizeof(FrameListener),
                              ProduceObject<FrameListener>, false);
    }
    static void InitializeClass()
    {
        RegisterMessageCallback(kClassID, EngineMessages::kOnBecameVisible, Heard<true>, 0);
        RegisterMessageCallback(kClassID, EngineMessages::kOnBecameInvisible, Heard<false>, 0);
    }
    template <bool visible> static void Heard(Object*, int, MessageData&)
    {
        Log().push_back(std::string(visible ? "Visible" : "Invisible") + "@" + std::to_string(frame) +
                        (inPlayerLoop ? " in the loop" : " in the cull"));
    }
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> log;
        return log;
    }
    static inline int frame = 0;
    static inline bool inPlayerLoop = false;
};

class VisibilityFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetPlayerStateForTests();
        StartEngineClasses(
            []
            {
                RegisterClassCallbacks(FrameListener::kClassID, FrameListener::RegisterClass,
                                       FrameListener::InitializeClass, nullptr);
            });
        FrameListener::Log().clear();
        FrameListener::frame = 0;
        host = new EnginePlayerHost();
        // The frame presents and clears through the current device: a
        // recording one, as no window exists.
        InstallRecordingDevice();
        scene = static_cast<Duzad::Scene*>(
            Object::Produce(Duzad::Scene::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kScene, scene);
    }
    void TearDown() override
    {
        DeleteAllGameObjects();
        SetManagerByIndex(kScene, nullptr);
        SetManagerByIndex(kLightmapSettings, nullptr);
        DeleteAllObjects();
        delete host;
        RemoveRecordingDevice();
        Object::CleanupAllClasses();
        ResetPlayerStateForTests();
    }

    // A renderer of the program's renderer classes (23, MeshRenderer), with
    // a mesh so that it has something to draw.
    Renderer* MakeRenderer(const char* name, const Vector3f& position, bool listen)
    {
        GameObject* go = CreateGameObject(name, "Transform", nullptr);
        go->GetTransformPtr()->SetPosition(position);
        MeshRenderer* renderer = dynamic_pptr_cast<MeshRenderer>(AddComponent(*go, 23));
        if (renderer != nullptr)
            renderer->SetSharedMesh(Mesh::Internal_Create());
        if (listen)
            AddComponent(*go, FrameListener::kClassID);
        return renderer;
    }

    // One frame of the player; a camera that sees x >= 0 culls after it when
    // seen is true (the place where the cameras render).
    void Frame(bool seen)
    {
        ++FrameListener::frame;
        FrameListener::inPlayerLoop = true;
        PlayerLoop();
        FrameListener::inPlayerLoop = false;
        if (!seen)
            return;
        Plane plane(Vector3f(1, 0, 0), 0.0f);
        SceneCullingParameters params;
        params.planes = &plane;
        params.planeCount = 1;
        scene->CullEntries(params, nullptr, nullptr);
        scene->ApplyDeferredRemovals();
    }

    EnginePlayerHost* host = nullptr;
    Duzad::Scene* scene = nullptr;
};

TEST_F(VisibilityFrameTest, PlayerLoopSendsBecameInvisibleAtTheStartOfTheFrameAfterTheLastSighting)
{
    Renderer* renderer = MakeRenderer("watched", Vector3f(5, 0, 0), true);
    ASSERT_NE(renderer, nullptr);
    Frame(true);
    Frame(true);
    Frame(false);
    EXPECT_EQ(FrameListener::Log(), std::vector<std::string>({"Visible@1 in the cull"}))
        << "the loop's renderer update registered it in frame 1; frame 3 saw it not";
    Frame(false);
    EXPECT_EQ(FrameListener::Log(),
              std::vector<std::string>({"Visible@1 in the cull", "Invisible@4 in the loop"}));
    Frame(false);
    EXPECT_EQ(FrameListener::Log().size(), 2u) << "told once";

    // Disabled while visible: told when it leaves, by the next loop's update.
    Frame(true);
    ASSERT_EQ(FrameListener::Log().back(), "Visible@6 in the cull");
    renderer->SetEnabled(false);
    EXPECT_EQ(FrameListener::Log().back(), "Invisible@6 in the cull") << "leaving the scene tells it at once";
    EXPECT_EQ(renderer->GetSceneHandle(), kInvalidSceneHandle);
    renderer->SetEnabled(true);
    Frame(true);
    EXPECT_EQ(FrameListener::Log().back(), "Visible@7 in the cull");
}

TEST_F(VisibilityFrameTest, AdditiveLoadAppendsLightmapsAndShiftsTheLoadedRenderersIndices)
{
    LightmapSettings* current = static_cast<LightmapSettings*>(
        Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    current->SetLightmaps(std::vector<LightmapData>(2));
    SetManagerByIndex(kLightmapSettings, current);
    Renderer* resident = MakeRenderer("resident", Vector3f(0, 0, 0), false);
    resident->SetLightmapIndex(1);

    // The loaded level: its own lightmap settings with three lightmaps and
    // renderers on them, one not lightmapped (254) and one without (255).
    LightmapSettings* loaded = static_cast<LightmapSettings*>(
        Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    loaded->SetLightmaps(std::vector<LightmapData>(3));
    const int loadedID = loaded->GetInstanceID();
    std::vector<int> loadedObjects;
    std::vector<Renderer*> renderers;
    for (int index : {0, 1, 2, 254, -1})
    {
        Renderer* renderer = MakeRenderer("loaded", Vector3f(0, 0, 0), false);
        renderer->SetLightmapIndex(index);
        renderers.push_back(renderer);
        loadedObjects.push_back(renderer->GetGameObject().GetInstanceID());
        loadedObjects.push_back(renderer->GetInstanceID());
    }
    loadedObjects.push_back(loadedID);

    CompleteAdditiveLevelLoad("level1", loadedObjects);

    EXPECT_EQ(GetLightmapSettings(), current);
    EXPECT_EQ(current->GetLightmaps().size(), 5u);
    EXPECT_EQ(current->GetLightmapTableCount(), 5);
    const int expected[] = {2, 3, 4, 254, 255};
    for (size_t i = 0; i < renderers.size(); ++i)
        EXPECT_EQ(renderers[i]->GetLightmapIndexByte(), expected[i]) << i;
    EXPECT_EQ(resident->GetLightmapIndexByte(), 1) << "the scene's own renderers keep theirs";
    EXPECT_EQ(ResolveInstanceID(loadedID), nullptr) << "the loaded settings are merged and destroyed";
}
} // namespace
