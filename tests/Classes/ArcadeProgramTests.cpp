// The program's frame pump and downloads: arcade's own start-up (the shell's
// application delegate and run loop, EnginePlayerHost, the showcase fixture
// (tests/data/showcase), the demo data or a test level, the managed runtime),
// headless, with a download of the loopback HTTP server started once the
// first level runs. A script's WWW, yielded from its coroutine, is advanced by
// the frame pump and resumes the coroutine inside a frame, on the main
// thread. A streamed archive is done only once the player loop's stream step
// has counted its levels. A level load queued while the program runs is read
// on the loading thread and integrated by the frames' preloading step. The
// game's screen overlay costs the device's frames one draw call while shown.
//
// The level load and the streamed archive's download are started here, from
// native code, as their bindings start them.
//
// The runtime starts once per process: one program run per test.
#include "Classes/AppController.h"
#include "Classes/EnginePlayerHost.h"
#include "Classes/NativeEntryPoints.h"
#include "Classes/ShellState.h"
#include "Classes/WindowAndView.h"
#include "Classes/WindowBackends.h"
#include "PlatformDependent/zEroziVidode/PlayerPrefs.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/DuzadScene.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Classes/PlayerEntryPoints.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "PlatformDependent/CommonWebPlugin/ArchiveWriter.h"
#include "PlatformDependent/CommonWebPlugin/DuzadWebStream.h"
#include "Runtime/Export/WWW/iPhoneWWW.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Serialize/AsyncOperation.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "tests/support/http/LoopbackHttpServer.h"
#include "tests/support/player/WatchedHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
struct Wait
{
    WatchedHost* host = nullptr;
    int resumedInFrame = 0;
    int resumes = 0;
    bool resumedInsideFrame = false;
    bool resumedOnMainThread = false;
    std::string body;
    bool archiveLoadable = false;
    int archiveLevels = 0;
    WWW* www = nullptr;
    int cleanups = 0;
};

void Resume(Object*, void* userData)
{
    Wait* wait = static_cast<Wait*>(userData);
    ++wait->resumes;
    wait->resumedInFrame = wait->host->GetEngineFramesRun() + 1;
    wait->resumedInsideFrame = wait->host->inFrame;
    wait->resumedOnMainThread = Thread::CurrentThreadIsMainThread();
    if (wait->www->GetError() == nullptr)
        wait->body.assign(reinterpret_cast<const char*>(wait->www->GetData()), wait->www->GetSize());
    if (DuzadWebStream* stream = wait->www->GetDuzadWebStream())
    {
        wait->archiveLoadable = stream->CanBeLoaded();
        wait->archiveLevels = stream->GetLevelsComplete();
    }
    // A few frames more, then the program quits as after a script's quit.
    wait->host->SetFrameLimit(wait->resumedInFrame + 2);
}

void Cleanup(void* userData)
{
    ++static_cast<Wait*>(userData)->cleanups;
}

std::vector<GameObject*> FindGameObjects(const char* name)
{
    std::vector<Object*> objects;
    Object::FindAllDerivedObjectPointers(GameObject::kClassID, objects);
    std::vector<GameObject*> found;
    for (Object* object : objects)
        if (std::string(object->GetName()) == name)
            found.push_back(static_cast<GameObject*>(object));
    return found;
}

GameObject* FindGameObject(const char* name)
{
    std::vector<GameObject*> found = FindGameObjects(name);
    return found.empty() ? nullptr : found.front();
}

class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // ctest runs every case in a process of its own.
        if (GetMonoRuntimeState() != kMonoRuntimeNotStarted)
            GTEST_SKIP() << "the managed runtime starts once per process: run one case per process";
        // The program starts the sound system: SDL's silent driver unless told otherwise.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        char pattern[] = "/tmp/arcade-program-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        const std::string command =
            std::string(DUZAD_TEST_SHOWCASE_DATA) + " '" + JoinPath(folder, "Data") + "' > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        SetPlayerPrefsPath(JoinPath(folder, "prefs.json"));
    }
    void TearDown() override
    {
        if (!folder.empty())
            std::system(("rm -rf '" + folder + "'").c_str());
    }

    // main()'s start-up, headless at 960 x 640, run until the host quits.
    int RunProgram(WatchedHost& host)
    {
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
        screen.infoSupportedOrientations = {"UIInterfaceOrientationPortrait", "UIInterfaceOrientationPortraitUpsideDown",
                                            "UIInterfaceOrientationLandscapeRight",
                                            "UIInterfaceOrientationLandscapeLeft"};
        // One back end for the whole test program, kept until the process
        // ends: terminating its EGL display unloads Mesa's driver while the
        // driver's own allocations are still counted.
        static WindowBackend* backend = CreateHeadlessWindowBackend().release();
        SetWindowBackend(backend);
        int result = -1;
        {
            AppController controller;
            controller.DidFinishLaunchingWithOptions(LaunchOptions());
            result = controller.RunMainLoop();
        }
        SetWindowBackend(nullptr);
        SetPlayerHost(nullptr);
        return result;
    }

    // Runs the program; from its third frame on, downloads path of server and
    // waits for it as a coroutine of the showcase's "Hall" game object would.
    // The run ends two frames after the wait resumes.
    Wait RunWithDownload(LoopbackHttpServer& server, const std::string& path, std::string& out)
    {
        WatchedHost host;
        host.SetFrameLimit(900); // a bound only: the wait ends the run much earlier
        Wait wait;
        wait.host = &host;
        host.beforeFrame = [&](int frame) {
            if (startedInFrame != 0 || frame < 3)
                return;
            GameObject* hall = FindGameObject("Hall");
            ASSERT_NE(hall, nullptr) << "the showcase's first level is loaded";
            wait.www = WWW::Create(server.Url(path).c_str(), nullptr, -1, WWWHeaders());
            wait.www->Retain();
            WWW::CallWhenDone(wait.www, Resume, hall, &wait, Cleanup);
            startedInFrame = frame;
        };
        testing::internal::CaptureStdout();
        status = RunProgram(host);
        out = testing::internal::GetCapturedStdout();
        exitStatus = host.exitStatus;
        wait.host = nullptr;
        return wait;
    }

    std::string folder;
    int startedInFrame = 0;
    int status = -1;
    int exitStatus = -1;
};

// What the DownloadWait script hands the test program, by its entry points.
struct ScriptWait
{
    WatchedHost* host = nullptr;
    int startedInFrame = 0;
    int resumes = 0;
    int resumedInFrame = 0;
    int scriptFrame = 0;
    bool resumedInsideFrame = false;
    bool resumedOnMainThread = false;
    std::string body;
    std::string error;
};
ScriptWait s_ScriptWait;
} // namespace

extern "C" __attribute__((visibility("default"))) void DownloadWaitStarted(int)
{
    s_ScriptWait.startedInFrame = s_ScriptWait.host->GetEngineFramesRun() + 1;
}

extern "C" __attribute__((visibility("default"))) void DownloadWaitResumed(int frame, const char* body,
                                                                           const char* error)
{
    ScriptWait& wait = s_ScriptWait;
    ++wait.resumes;
    wait.scriptFrame = frame;
    wait.resumedInFrame = wait.host->GetEngineFramesRun() + 1;
    wait.resumedInsideFrame = wait.host->inFrame;
    wait.resumedOnMainThread = Thread::CurrentThreadIsMainThread();
    wait.body = body != nullptr ? body : "";
    wait.error = error != nullptr ? error : "";
    // A few frames more, then the program quits as after a script's quit.
    wait.host->SetFrameLimit(wait.resumedInFrame + 2);
}

namespace
{
TEST_F(ProgramTest, ADownloadAdvancesWithTheFramePumpAndResumesItsWaitInAFrame)
{
    LoopbackHttpServer server(4, 60.0);
    server.Route("/hall.txt", Respond(200, "hall listing"));
    ASSERT_TRUE(server.Start());
    const std::string data = JoinPath(folder, "Data");
    std::system(("rm -rf '" + data + "'").c_str());
    const std::string build = std::string(DUZAD_TEST_PLAYERDATA) + " build '" + DUZAD_TEST_DOWNLOAD_SCENE + "' '" +
                              data + "' --managed '" + DUZAD_TEST_INTERFACE_SCRIPTS_DIR + "' --managed '" +
                              DUZAD_TEST_ENGINE_DIR + "' > /dev/null && " + DUZAD_TEST_PLAYERDATA + " builtin '" +
                              data + "' > /dev/null";
    ASSERT_EQ(std::system(build.c_str()), 0);
    setenv("DUZAD_TEST_DOWNLOAD_URL", server.Url("/hall.txt").c_str(), 1);

    WatchedHost host;
    host.SetFrameLimit(900); // a bound only: the wait ends the run much earlier
    s_ScriptWait = ScriptWait();
    s_ScriptWait.host = &host;
    testing::internal::CaptureStdout();
    status = RunProgram(host);
    const std::string out = testing::internal::GetCapturedStdout();
    const ScriptWait wait = s_ScriptWait;
    s_ScriptWait.host = nullptr;

    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(host.exitStatus, 0);
    ASSERT_NE(wait.startedInFrame, 0) << "the script started its download\n" << out;
    EXPECT_EQ(wait.resumes, 1) << out;
    EXPECT_GT(wait.resumedInFrame, wait.startedInFrame) << "the transfer runs between frames";
    EXPECT_TRUE(wait.resumedInsideFrame) << "resumed by the player loop's delayed calls";
    EXPECT_TRUE(wait.resumedOnMainThread);
    EXPECT_EQ(wait.error, "");
    EXPECT_EQ(wait.body, "hall listing");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].method, "GET");
}

TEST_F(ProgramTest, AStreamedArchiveIsDoneOnceTheFramesHaveCountedItsLevels)
{
    ArchiveDescription description;
    description.compressed = false;
    description.levelsNeeded = 2;
    description.files.push_back({"level0", std::vector<uint8_t>(150000, 0x11)});
    description.files.push_back({"sharedassets0.assets", std::vector<uint8_t>(40000, 0x22)});
    description.files.push_back({"level1", std::vector<uint8_t>(90000, 0x33)});
    description.levelEnds = {0, 2};
    std::vector<uint8_t> archive;
    ASSERT_TRUE(WriteStreamedArchive(description, archive, nullptr, nullptr));
    LoopbackHttpServer server(4, 60.0);
    server.Route("/hall.duzad", Respond(200, std::string(archive.begin(), archive.end())));
    ASSERT_TRUE(server.Start());
    std::string out;
    Wait wait = RunWithDownload(server, "/hall.duzad", out);

    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(wait.resumes, 1);
    EXPECT_TRUE(wait.resumedInsideFrame);
    EXPECT_TRUE(wait.archiveLoadable) << "counted by the player loop's stream step";
    EXPECT_EQ(wait.archiveLevels, 2);
    EXPECT_EQ(wait.body.size(), archive.size());
    if (wait.www != nullptr)
        wait.www->Release();
}
TEST_F(ProgramTest, ALevelLoadQueuedWhileRunningIsIntegratedByTheFrames)
{
    WatchedHost host;
    host.SetFrameLimit(900); // a bound only
    AsyncOperation* operation = nullptr;
    int queuedInFrame = 0;
    int doneBeforeFrame = 0;
    size_t halls = 0;
    bool loadedHallsRegistered = false;
    host.beforeFrame = [&](int frame) {
        if (frame == 3)
        {
            // The showcase's one level again, added to the scene.
            operation = PlayerLoadLevelAsync("Hall", -1, true, false);
            ASSERT_NE(operation, nullptr);
            EXPECT_TRUE(IsLoadingLevel());
            queuedInFrame = frame;
        }
        else if (operation != nullptr && doneBeforeFrame == 0 && operation->IsDone())
        {
            doneBeforeFrame = frame;
            EXPECT_FALSE(IsLoadingLevel());
            const std::vector<GameObject*> found = FindGameObjects("Hall");
            halls = found.size();
            loadedHallsRegistered = true;
            for (GameObject* hall : found)
                loadedHallsRegistered = loadedHallsRegistered && Object::IDToPointer(hall->GetInstanceID()) == hall;
            host.SetFrameLimit(frame + 1);
        }
    };
    testing::internal::CaptureStdout();
    status = RunProgram(host);
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(status, 0) << out;
    ASSERT_NE(queuedInFrame, 0) << out;
    EXPECT_GT(doneBeforeFrame, queuedInFrame) << "finished by the frames' preloading steps\n" << out;
    EXPECT_EQ(halls, 2u) << "the level's objects came again, with new instance IDs";
    EXPECT_TRUE(loadedHallsRegistered) << "integrated into the instance-ID map";
    EXPECT_NE(out.find("Integrating level 'mainData' (load mode 1) on the main thread"), std::string::npos) << out;
    size_t reads = 0;
    for (size_t at = out.find("Level 'mainData' read on thread DuzadPreload"); at != std::string::npos;
         at = out.find("Level 'mainData' read on thread DuzadPreload", at + 1))
        ++reads;
    EXPECT_EQ(reads, 2u) << "the first level and the queued one, both on the loading thread";
    if (operation != nullptr)
        operation->Release();
}

// The demo hall's visibility data (on the demo's data, `playerdata demo`):
// from the hall camera's place at stop 8, where the guided tour starts, the
// front wall hides the back room. The walker begins at the hall's centre,
// so frame 59 puts the rig there. Frame 60 culls its objects through the data;
// once the data are dropped (frame 61 on) the cameras cull by their planes
// only and draw them behind the wall, so that frame takes more draw calls.
// The run keeps the simulated clock of --frame-time: on the real clock a slow
// frame moves the hall's camera further than one frame should.
TEST_F(ProgramTest, TheHallsVisibilityDataSaveTheDrawCallsOfWhatTheFrontWallHides)
{
    const std::string data = JoinPath(folder, "Data");
    const std::string build =
        "rm -rf '" + data + "' && '" + std::string(DUZAD_TEST_PLAYERDATA) + "' demo '" + data + "' > /dev/null";
    ASSERT_EQ(std::system(build.c_str()), 0) << build;
    WatchedHost host;
    host.SetFrameLimit(61);
    struct Seen
    {
        int drawCalls = -1;
        bool hadData = false;
        bool boxVisible = false;
        bool barVisible = false;
        bool floorVisible = false;
    } with, without;
    auto look = [](Seen& seen) {
        Duzad::Scene* scene = GetScene();
        ASSERT_NE(scene, nullptr);
        seen.drawCalls = GetGfxDevice().GetFrameStats().drawCalls;
        seen.hadData = scene->HasOcclusionData();
        auto visible = [scene](const char* name) {
            GameObject* go = FindGameObject(name);
            Renderer* renderer = go != nullptr ? go->QueryComponent<Renderer>() : nullptr;
            return renderer != nullptr && scene->IsVisible(renderer->GetSceneHandle());
        };
        seen.boxVisible = visible("Batch Box A");
        seen.barVisible = visible("Bending Bar");
        seen.floorVisible = visible("Hall Floor");
    };
    host.afterFrame = [&](int frame) {
        if (frame == 59)
        {
            // Stop 8 at (2.7362, 0, -7.5175), turned 340 degrees: its camera
            // marker 2.5 in front of it at eye height.
            GameObject* rig = FindGameObject("WalkerRig");
            ASSERT_NE(rig, nullptr);
            rig->GetComponent<Transform>().SetPosition(Vector3f(1.8811f, 1.6f, -5.1683f));
        }
        else if (frame == 60)
        {
            look(with);
            GetScene()->SetPVSData({});
        }
        else if (frame == 61)
            look(without);
    };
    UseSimulatedFrameTime(0.0166667);
    testing::internal::CaptureStdout();
    status = RunProgram(host);
    const std::string out = testing::internal::GetCapturedStdout();
    UseSimulatedFrameTime(0.0);

    EXPECT_EQ(status, 0) << out;
    EXPECT_TRUE(with.hadData) << "the demo's scene carries its baked data\n" << out;
    EXPECT_FALSE(without.hadData);
    EXPECT_TRUE(with.floorVisible && without.floorVisible) << "the floor is in view either way";
    EXPECT_FALSE(with.boxVisible) << "a static box behind the wall is culled through the data";
    EXPECT_FALSE(with.barVisible) << "the moving bar behind the wall fails the box test";
    EXPECT_TRUE(without.boxVisible && without.barVisible) << "the planes alone keep them";
    EXPECT_GT(with.drawCalls, 0);
    EXPECT_LT(with.drawCalls, without.drawCalls);
}

// The game's screen overlay over the UI probe's level (tests/scripts/game/UI):
// from frame 70 the overlay is black, from frame 130 transparent black, from
// frame 190 transparent white. It takes one draw call of the device's frame
// while its colour is anything but transparent black, none while it is.
TEST_F(ProgramTest, TheScreenOverlayDrawsOnceAFrameUnlessTransparentBlack)
{
    const std::string data = JoinPath(folder, "Data");
    const std::string build = "rm -rf '" + data + "' && " + std::string(DUZAD_TEST_PLAYERDATA) + " build '" +
                              DUZAD_TEST_UI_SCENE + "' '" + data + "' --managed '" + DUZAD_TEST_UI_PROBE_DIR +
                              "' --managed '" + DUZAD_TEST_ENGINE_DIR + "' > /dev/null && " + DUZAD_TEST_PLAYERDATA +
                              " builtin '" + data + "' > /dev/null";
    ASSERT_EQ(std::system(build.c_str()), 0) << build;
    setenv("UI_PROBE", "overlay", 1);
    setenv("XDG_DATA_HOME", JoinPath(folder, "home").c_str(), 1);

    WatchedHost host;
    host.SetFrameLimit(230);
    int without = -1, black = -1, clear = -1, clearWhite = -1;
    host.afterFrame = [&](int frame) {
        const int calls = GetGfxDevice().GetFrameStats().drawCalls;
        if (frame == 20)
            without = calls;
        else if (frame == 100)
            black = calls;
        else if (frame == 160)
            clear = calls;
        else if (frame == 230)
            clearWhite = calls;
    };
    testing::internal::CaptureStdout();
    status = RunProgram(host);
    const std::string out = testing::internal::GetCapturedStdout();
    unsetenv("UI_PROBE");

    EXPECT_EQ(status, 0) << out;
    ASSERT_NE(out.find("ui-probe 190 overlay color 1,1,1,0"), std::string::npos) << out;
    EXPECT_GT(without, 0) << "the label is drawn";
    EXPECT_EQ(black, without + 1);
    EXPECT_EQ(clear, without);
    EXPECT_EQ(clearWhite, without + 1) << "a transparent white overlay is drawn";
}

// The program's hooks reach the audio manager loaded from "mainData": the
// player's pause switches it, and the shell's hand-back of the audio device
// restarts the sound system and makes a clip's sound again.
TEST_F(ProgramTest, PauseAndTheAudioHandBackReachTheAudioManager)
{
    WatchedHost host;
    host.SetFrameLimit(900); // a bound only
    bool ran = false;
    bool startedAtFirstFrame = false, pausedByPlayer = false, resumedByPlayer = false;
    bool closedByShell = false, clipSoundGone = false, restarted = false, clipSoundBack = false;
    host.beforeFrame = [&](int frame) {
        AudioManager* audio = GetAudioManagerPtr();
        if (frame == 1)
            startedAtFirstFrame = audio != nullptr && audio->IsSoundSystemRunning();
        if (frame != 3 || audio == nullptr)
            return;
        PausePlayer(2);
        pausedByPlayer = audio->IsPaused();
        PausePlayer(0);
        resumedByPlayer = !audio->IsPaused();

        // A WAV sample of silence. Of unknown type and kept in memory, the clip
        // streams from its bytes and keeps them, so the restart can make it again.
        std::vector<UInt8> bytes;
        const uint32_t frames = 4410, dataBytes = frames * 2;
        auto text = [&](const char* chars) { bytes.insert(bytes.end(), chars, chars + 4); };
        auto put = [&](uint32_t value, int count) {
            for (int i = 0; i < count; ++i)
                bytes.push_back(UInt8(value >> (8 * i)));
        };
        text("RIFF");
        put(36 + dataBytes, 4);
        text("WAVE");
        text("fmt ");
        put(16, 4);
        put(1, 2);
        put(1, 2);
        put(44100, 4);
        put(88200, 4);
        put(2, 2);
        put(16, 2);
        text("data");
        put(dataBytes, 4);
        bytes.resize(bytes.size() + dataBytes, 0);
        AudioClip* clip =
            static_cast<AudioClip*>(Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        clip->m_Stream = AudioClip::kCompressedInMemory;
        clip->SetAudioData(bytes);
        if (!clip->LoadSound())
            return;
        ShareAudioWithEngine(false);
        closedByShell = !audio->IsSoundSystemRunning();
        clipSoundGone = clip->GetSound() == nullptr;
        ShareAudioWithEngine(true);
        restarted = audio->IsSoundSystemRunning();
        clipSoundBack = clip->GetSound() != nullptr;
        DeleteObjectWithLabel(clip);
        ran = true;
        host.SetFrameLimit(frame + 1);
    };
    testing::internal::CaptureStdout();
    status = RunProgram(host);
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(status, 0) << out;
    ASSERT_TRUE(ran) << "the audio manager is loaded from mainData\n" << out;
    EXPECT_TRUE(startedAtFirstFrame);
    EXPECT_TRUE(pausedByPlayer);
    EXPECT_TRUE(resumedByPlayer);
    EXPECT_TRUE(closedByShell);
    EXPECT_TRUE(clipSoundGone);
    EXPECT_TRUE(restarted);
    EXPECT_TRUE(clipSoundBack);
    EXPECT_EQ(out.find("FMOD failed"), std::string::npos) << out;
}

// The showcase's textures are read with the first level's shared assets on
// the loading thread; the integration's upload hook takes them off the queue
// on the main thread and uploads them to the program's OpenGL ES 2.0 device.
TEST_F(ProgramTest, TexturesOfTheFirstLevelAreTakenOffTheUploadQueueWhenIntegrated)
{
    WatchedHost host;
    host.SetFrameLimit(3);
    std::vector<std::string> names;
    size_t queuedAtFrame2 = 99;
    bool uploaded = true;
    host.beforeFrame = [&](int frame) {
        if (frame != 2)
            return;
        queuedAtFrame2 = Texture2D::PendingUploadCount();
        std::vector<Object*> textures;
        Object::FindAllDerivedObjectPointers(Texture2D::kClassID, textures);
        for (Object* object : textures)
        {
            names.push_back(object->GetName());
            uploaded = uploaded && static_cast<Texture2D*>(object)->IsUploaded();
        }
    };
    testing::internal::CaptureStdout();
    status = RunProgram(host);
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(queuedAtFrame2, 0u);
    for (const char* name : {"Floor", "Marquee", "Glow"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name << "\n" << out;
    EXPECT_TRUE(uploaded);
    EXPECT_NE(out.find("Creating OpenGLES2.0 graphics device"), std::string::npos) << out;
    EXPECT_EQ(out.find("invalid image data"), std::string::npos) << out;
}

// The coroutines a script starts and drops are freed by the program itself:
// their managed objects' finalisers hand the records back, and the frames
// release them on the main thread.
TEST_F(ProgramTest, CoroutinesAScriptDroppedLeaveNoRecordAfterACollectionAndTwoFrames)
{
    const std::string data = JoinPath(folder, "Data");
    std::system(("rm -rf '" + data + "'").c_str());
    const std::string build = std::string(DUZAD_TEST_PLAYERDATA) + " build '" + DUZAD_TEST_INTERFACE_SCENE + "' '" +
                              data + "' --managed '" + DUZAD_TEST_INTERFACE_SCRIPTS_DIR + "' --managed '" +
                              DUZAD_TEST_ENGINE_DIR + "' > /dev/null && " + DUZAD_TEST_PLAYERDATA + " builtin '" +
                              data + "' > /dev/null";
    ASSERT_EQ(std::system(build.c_str()), 0);

    WatchedHost host;
    host.SetFrameLimit(7);
    size_t beforeCollection = 0;
    size_t afterTwoFrames = 0;
    host.beforeFrame = [&](int frame) {
        if (frame == 4)
            beforeCollection = GetCoroutineRecordCount(); // the coroutines ended in frame 2
        if (frame == 7)
            afterTwoFrames = GetCoroutineRecordCount(); // collected in frame 4, then frames 5 and 6
    };
    testing::internal::CaptureStdout();
    status = RunProgram(host);
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(status, 0) << out;
    ASSERT_NE(out.find("coroutine-dropper collected"), std::string::npos) << out;
    EXPECT_GE(beforeCollection, 8u) << "the ended coroutines' records wait for their managed objects";
    EXPECT_EQ(afterTwoFrames, 0u) << out;
}

// The program ends before the script's collection: its shutdown collects the
// dropped managed objects itself, and their finalisers free the records
// before the runtime stops.
TEST_F(ProgramTest, CoroutineRecordsLeftAtQuitAreFreedByTheShutdown)
{
    const std::string data = JoinPath(folder, "Data");
    std::system(("rm -rf '" + data + "'").c_str());
    const std::string build = std::string(DUZAD_TEST_PLAYERDATA) + " build '" + DUZAD_TEST_INTERFACE_SCENE + "' '" +
                              data + "' --managed '" + DUZAD_TEST_INTERFACE_SCRIPTS_DIR + "' --managed '" +
                              DUZAD_TEST_ENGINE_DIR + "' > /dev/null && " + DUZAD_TEST_PLAYERDATA + " builtin '" +
                              data + "' > /dev/null";
    ASSERT_EQ(std::system(build.c_str()), 0);

    WatchedHost host;
    host.SetFrameLimit(3);
    size_t atLastFrame = 0;
    host.beforeFrame = [&](int frame) {
        if (frame == 3)
            atLastFrame = GetCoroutineRecordCount(); // the coroutines ended in frame 2
    };
    testing::internal::CaptureStdout();
    status = RunProgram(host);
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("coroutine-dropper collected"), std::string::npos) << "the run ends before frame 4\n" << out;
    EXPECT_GE(atLastFrame, 8u) << "the ended coroutines' records wait for their managed objects";
    EXPECT_EQ(GetCoroutineRecordCount(), 0u) << "the shutdown's collection freed them";
}
} // namespace
