// The showcase's animation in the program itself: arcade's start-up (the
// shell's application delegate and run loop, EnginePlayerHost with its hooks,
// the showcase fixture's data built by playerdata, the managed runtime),
// headless on a simulated 60 Hz clock. Cabinet A plays its default clip "ScreenTilt"
// automatically: its "Screen" child turns from the identity to the clip's
// last rotation within the clip's half second and keeps it.
//
// The runtime starts once per process: one program run per test.
#include "Classes/AppController.h"
#include "Classes/EnginePlayerHost.h"
#include "Classes/NativeEntryPoints.h"
#include "Classes/ShellState.h"
#include "Classes/WindowAndView.h"
#include "Classes/WindowBackends.h"
#include "PlatformDependent/zEroziVidode/PlayerPrefs.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "tests/support/player/WatchedHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
Transform* FindTransform(const char* name, const char* parentName)
{
    std::vector<Object*> objects;
    Object::FindAllDerivedObjectPointers(GameObject::kClassID, objects);
    for (Object* object : objects)
    {
        GameObject* go = static_cast<GameObject*>(object);
        Transform* transform = go->GetTransformPtr();
        if (std::string(go->GetName()) != name || transform == nullptr || transform->GetParent() == nullptr)
            continue;
        GameObject* parent = transform->GetParent()->GetGameObjectPtr();
        if (parent != nullptr && std::string(parent->GetName()) == parentName)
            return transform;
    }
    return nullptr;
}

TEST(DemoAnimationProgram, CabinetATiltsItsScreenInAndKeepsTheLastPose)
{
    ASSERT_EQ(GetMonoRuntimeState(), kMonoRuntimeNotStarted);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char pattern[] = "/tmp/arcade-animation-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const std::string command =
        std::string(DUZAD_TEST_SHOWCASE_DATA) + " '" + JoinPath(folder, "Data") + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    SetPlayerPrefsPath(JoinPath(folder, "prefs.json"));

    struct Seen
    {
        bool found = false;
        bool playing = false;
        Quaternionf rotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
        Quaternionf firstKey = Quaternionf(0.0f, 0.0f, 0.0f, 0.0f);
        Quaternionf lastKey = Quaternionf(0.0f, 0.0f, 0.0f, 0.0f);
    };
    Seen early, end, later;
    WatchedHost host;
    host.SetFrameLimit(62);
    host.beforeFrame = [&](int frame)
    {
        Seen* seen = frame == 5 ? &early : frame == 40 ? &end : frame == 61 ? &later : nullptr;
        if (seen == nullptr)
            return;
        Transform* screen = FindTransform("Screen", "Cabinet A");
        if (screen == nullptr)
            return;
        seen->found = true;
        seen->rotation = screen->GetLocalRotation();
        if (Animation* animation = screen->GetParent()->GetGameObject().QueryComponent<Animation>())
        {
            seen->playing = animation->IsPlaying("ScreenTilt");
            AnimationState* state = animation->GetState("ScreenTilt");
            AnimationClip* clip = state != nullptr ? state->GetClip() : nullptr;
            if (clip != nullptr && !clip->m_RotationCurves.empty() &&
                clip->m_RotationCurves[0].curve.GetKeyCount() > 0)
            {
                const AnimationCurveQuat& curve = clip->m_RotationCurves[0].curve;
                seen->firstKey = curve.GetKey(0).value;
                seen->lastKey = curve.GetKey(curve.GetKeyCount() - 1).value;
            }
        }
    };

    UseSimulatedFrameTime(1.0 / 60.0);
    RegisterNativeEntryPoints();
    SetRegisterAllClassesFunction(RegisterPlayerClasses);
    SetPlayerHost(&host);
    SetShellBundlePath(folder);
    ShellScreenInfo& screen = GetShellState().screen;
    screen.width = 640.0f;
    screen.height = 960.0f;
    screen.windowWidth = 960;
    screen.windowHeight = 640;
    screen.scale = 1.0f;
    screen.infoInterfaceOrientation = "UIInterfaceOrientationLandscapeRight";
    screen.infoSupportedOrientations = {"UIInterfaceOrientationLandscapeRight",
                                        "UIInterfaceOrientationLandscapeLeft"};
    // Kept until the process ends (terminating its EGL display unloads
    // Mesa's driver while the driver's own allocations are still counted).
    static WindowBackend* backend = CreateHeadlessWindowBackend().release();
    SetWindowBackend(backend);
    int result = -1;
    testing::internal::CaptureStdout();
    {
        AppController controller;
        controller.DidFinishLaunchingWithOptions(LaunchOptions());
        result = controller.RunMainLoop();
    }
    const std::string out = testing::internal::GetCapturedStdout();
    SetWindowBackend(nullptr);
    SetPlayerHost(nullptr);
    std::system(("rm -rf '" + folder + "'").c_str());

    EXPECT_EQ(result, 0) << out;
    ASSERT_TRUE(early.found && end.found && later.found) << out;
    EXPECT_TRUE(early.playing) << "played automatically";
    EXPECT_GT(early.rotation.x, early.firstKey.x) << "under way";
    EXPECT_LT(early.rotation.x, early.lastKey.x) << "under way";
    // The clip's last key as loaded, and as written in
    // tests/data/showcase/showcase.txt:
    // (0.258819, 0, 0, 0.9659258) stored compressed, 9 or 10 bits a
    // component over [-1, 1].
    for (const Seen* seen : {&end, &later})
    {
        EXPECT_FALSE(seen->playing) << "a clip played once has stopped";
        EXPECT_NEAR(seen->rotation.x, seen->lastKey.x, 1e-5f);
        EXPECT_NEAR(seen->rotation.y, seen->lastKey.y, 1e-5f);
        EXPECT_NEAR(seen->rotation.z, seen->lastKey.z, 1e-5f);
        EXPECT_NEAR(seen->rotation.w, seen->lastKey.w, 1e-5f);
        EXPECT_NEAR(seen->rotation.x, 0.258819f, 4e-3f);
        EXPECT_NEAR(seen->rotation.w, 0.9659258f, 4e-3f);
    }
    EXPECT_EQ(later.rotation.x, end.rotation.x) << "the last pose stays";
}
} // namespace
