/*
 * Takes the engine from start-up to exit and runs its frames, reaching the platform through a
 * replaceable PlayerHooks object. PlayerInitEngineNoGraphics must come first, because it creates
 * the persistent manager that the graphics step and the level loads read through.
 * PlayerLoadLevelAsync only resolves a level to file paths and queues it; PlayerLoop steps the
 * preload manager, which calls back into PlayerLevelWasLoaded to swap the levels. The loaded
 * level, pause state, target rate and presentation flag are plain file-level variables without
 * locking. PlayerCleanup ends it all and deletes the persistent manager last.
 */
#include "Runtime/Misc/Player/Player.h"

#include "PlatformDependent/CommonWebPlugin/DuzadWebStream.h"
#include "PlatformDependent/zEroziVidode/GameCenter/GameCenter.h"
#include "PlatformDependent/zEroziVidode/PlayerPrefs.h"
#include "PlatformDependent/zEroziVidode/SendMessageQueue.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/DuzadScene.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/TextMeshGenerator2.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ParticleSystem/LegacyParticles.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/Player/PlayerHooks.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Mono/MainThreadReleaseQueue.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Serialize/CollectReferences.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/EngineRandom.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace
{
PlayerHooks gDefaultHooks;
// Never null: SetPlayerHooks puts the default object back when it is given null, so callers use
// GetPlayerHooks() without a check.
PlayerHooks* gHooks = &gDefaultHooks;

// -1 until the first level is requested. GetLevelPaths also reports -1 for a streamed level, which
// has no index in the build settings.
int gLoadedLevel = -1;
int gPauseState = 0;
// Zero or negative sets no limit of its own; GetPlayerFrameRateLimit then answers 1000.
int gTargetFrameRate = -1;
bool gInPlayerLoop = false;
// True when no rendered image is waiting to be shown. PlayerLoop presents at its start only while
// this is false.
bool gFramePresented = true;

// Reports carry the player's own source position.
const char* const kPlayerSourceFile = "Runtime/Misc/Player.cpp";

// The format must hold exactly one %s. A result longer than 511 characters is cut, not overrun.
std::string FormatName(const char* format, const std::string& name)
{
    char text[512];
    std::snprintf(text, sizeof(text), format, name.c_str());
    return text;
}

std::string FormatIndex(const char* format, int index)
{
    char text[64];
    std::snprintf(text, sizeof(text), format, index);
    return text;
}

void SendToEveryone(const MessageIdentifier& message, MessageData data)
{
    SendMessageToEveryone(message, data);
}

// The level call-outs of the preload manager's main-thread integration, and
// its wait between steps.
void InstallPlayerPreloadHooks()
{
    // Starts from the hooks already installed and replaces four of them, so the others are kept
    // and installing twice changes nothing more.
    PreloadManagerHooks hooks = GetPreloadManagerHooks();
    hooks.playerLevelWasLoaded = &PlayerLevelWasLoaded;
    hooks.completeAdditiveLevelLoad = &CompleteAdditiveLevelLoad;
    hooks.postLoadMainDataLevel = &PostLoadMainDataLevel;
    hooks.playerLoadingWait = &PlayerLoadingWait;
    SetPreloadManagerHooks(&hooks);
}

// The cameras (off-screen ones first; their clear flags define the frame,
// so nothing is cleared for them), then the GUI's repaint.
void RenderCamerasAndGUI()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RenderOffscreenCameras();
    RenderFrameCameras();
    if (GUIManager* gui = GetGUIManagerPtr())
        gui->Repaint();
}
} // namespace

PlayerHooks& GetPlayerHooks()
{
    return *gHooks;
}

// The object is kept by pointer, not copied, so it must stay alive until other hooks or null are
// set.
void SetPlayerHooks(PlayerHooks* hooks)
{
    gHooks = hooks != nullptr ? hooks : &gDefaultHooks;
}

void ResetPlayerStateForTests()
{
    gLoadedLevel = -1;
    ClearSurvivingObjects();
    gPauseState = 0;
    gTargetFrameRate = -1;
    gInPlayerLoop = false;
    gFramePresented = true;
}

bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& applicationFolder)
{
    // Checked before anything is created, so a missing data folder leaves nothing to undo.
    const std::string mainData = JoinPath(dataFolder, "mainData");
    if (!FileExists(mainData))
    {
        PrintConsole("No mainData file was found, quitting player!\n");
        return false;
    }
    // The pointer is not kept here: the following lines reach the manager through
    // GetPersistentManager(), and PlayerCleanup deletes it.
    new PathNamePersistentManager(0, 2);
    SetBaseDirectory(dataFolder);
    // The default resources lie beside the application, not in the data folder, so their name is
    // mapped to a full path before the engine starts and may ask for them.
    GetPersistentManager().SetPathRemap("library/duzad default resources",
                                        JoinPath(applicationFolder, "Data/duzad default resources"));
    if (!InitializeEngine())
    {
        PrintConsole("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }
    // An empty string means success; any other text is the error to print. The name is relative,
    // which works because the base directory was set above.
    const std::string error = PreloadGlobalManagers("mainData");
    if (!error.empty())
    {
        PrintConsole("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool PlayerInitEngineGraphics()
{
    if (!InitializeEngineGraphics())
    {
        PrintConsole("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    const std::string error = PlayerLoadGlobalManagers("mainData");
    if (!error.empty())
    {
        PrintConsole("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    CreateRendererDefaultTransform();
    return true;
}

void PlayerLoadFirstLevelAndWait()
{
    // Set before the load, so code that runs while the level is integrated already reads index 0.
    gLoadedLevel = 0;
    ClearSurvivingObjects();
    RegisterLevelManagers(std::vector<int>());
    // Must precede the load: CompleteAllOperations integrates the level on this thread and needs
    // the level call-outs in place.
    InstallPlayerPreloadHooks();
    PreloadManager& preload = GetPreloadManager();
    AsyncOperation* operation = preload.LoadLevelAsync("mainData", "sharedassets0.assets", 0, kLoadMainData, true);
    preload.CompleteAllOperations();
    // Gives up the creator's reference. The operation is not used for anything else, since the
    // call above has already waited for it.
    operation->Release();
    // Comes after the wait, so the clock is reset once the long load is over rather than before
    // it.
    if (TimeManager* time = GetTimeManager())
        time->ResetTime();
}

void PausePlayer(int state)
{
    if (state == gPauseState)
        return;
    // Returns without storing the state, so the same request made again after the settings are
    // loaded still takes effect.
    if (GetManagerByIndexOrNull(kBuildSettings) == nullptr)
        return;
    if (AudioManager* audio = GetAudioManagerPtr())
        audio->SetPaused(state != 0);
    if (TimeManager* time = GetTimeManager())
        time->SetFirstFrameAfterPause();
    if (state == 2)
    {
        PlayerHooks& hooks = GetPlayerHooks();
        hooks.SetCursorInsideWindow(false);
        hooks.SetAllowCursorLock(false);
    }
    // Stored before the message goes out, so a handler that asks GetPlayerPause() gets the new
    // state, and one that requests the same state again returns at the first test.
    gPauseState = state;
    SendToEveryone(EngineMessages::kOnApplicationPause, MessageData(100001, state == 2 ? 1 : 0));
}

int GetPlayerPause()
{
    return gPauseState;
}

// The result is true on every path. Without player settings nothing has been started that needs
// telling, and the function returns at once.
bool NotifyPlayerQuit()
{
    if (GetManagerByIndexOrNull(kPlayerSettings) == nullptr)
        return true;
    if (InputManager* input = GetInputManager())
        input->SetShouldQuit(true);
    // Sent while the network, the videos and the preload manager are still up, so quit handlers
    // can use them one last time.
    SendToEveryone(EngineMessages::kOnApplicationQuit, MessageData());
    PlayerHooks& hooks = GetPlayerHooks();
    hooks.StopVideoTextures();
    if (NetworkManager* network = GetNetworkManagerPtr())
        network->NetworkShutdown();
    if (MasterServerInterface* master = GetMasterServerInterfacePtr())
        master->NetworkShutdown();
    hooks.SetCursorInsideWindow(false);
    hooks.SetAllowCursorLock(false);
    // Only stops the manager; PlayerCleanup destroys it afterwards.
    StopPreloadManager();
    return true;
}

bool PlayerCleanup()
{
    // Written directly instead of through PausePlayer, so scripts get no pause message ahead of
    // the quit message.
    gPauseState = 2;
    // The scripts' quit and destroy handlers save their preferences one by
    // one; the store writes them all once, after the engine's clean-up has
    // run the last of those handlers.
    PlayerPrefs::HoldWrites();
    NotifyPlayerQuit();
    DestroyPreloadManager();
    // The process exits after this: what the exit releases anyway is left to
    // it rather than waited for.
    if (AudioManager* audio = GetAudioManagerPtr())
        audio->PrepareForProcessExit();
    CleanupEngine(true);
    PlayerPrefs::ReleaseWrites();
    PlayerHooks& hooks = GetPlayerHooks();
    // Has to follow CleanupEngine, whose destroy handlers are still scripts and need the managed
    // runtime.
    hooks.ShutdownManagedRuntime();
    hooks.ShutdownDeviceLayer();
    if (PersistentManager* persistent = GetPersistentManagerPtr())
        delete persistent;
    return true;
}

int GetLoadedLevel()
{
    return gLoadedLevel;
}

std::string GetLoadedLevelName()
{
    BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr ? settings->GetLevelName(gLoadedLevel) : std::string();
}

int GetLevelCount()
{
    BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr ? settings->GetLevelCount() : 0;
}

bool IsStreamedLevelLoaded(const std::string& name)
{
    PersistentManager* persistent = GetPersistentManagerPtr();
    return persistent != nullptr && persistent->IsStreamLoaded(FormatName("BuildPlayer-%s", name));
}

// Fills the outputs and returns true, or logs an error and returns false. By name, a streamed
// level wins over one in the build settings: "Arena" gives "BuildPlayer-Arena" with levelIndex -1.
// By index, streamed levels are not consulted, and index 3 gives the shared file
// "sharedassets3.assets".
bool GetLevelPaths(const std::string& name, int index, std::string& levelPath, std::string& assetPath,
                   int& levelIndex)
{
    levelPath.clear();
    assetPath.clear();
    levelIndex = -1;
    BuildSettings* settings = GetBuildSettingsPtr();
    if (index == -1)
    {
        if (IsStreamedLevelLoaded(name))
        {
            levelPath = FormatName("BuildPlayer-%s", name);
            assetPath = FormatName("BuildPlayer-%s.sharedAssets", name);
            return true;
        }
        index = settings != nullptr ? settings->GetLevelIndex(name) : -1;
    }
    const std::string path = settings != nullptr ? settings->GetLevelPathName(index) : std::string();
    // The build settings may list a level whose file is absent, so both the path and the file are
    // required.
    if (!path.empty() && FileExists(path))
    {
        levelPath = path;
        levelIndex = index;
        assetPath = FormatIndex("sharedassets%d.assets", index);
        return true;
    }
    char text[1024];
    std::snprintf(text, sizeof(text),
                  "Level '%s' (%d) couldn't be loaded because it has not been added to the build settings.\n"
                  "To add a level to the build settings use the menu File->Build Settings...",
                  name.c_str(), index);
    LogMessage(text, 0, kPlayerSourceFile, 262, kLogModeError, 0, 0);
    return false;
}

bool IsLoadingLevel()
{
    PreloadManager* preload = GetPreloadManagerPtr();
    return preload != nullptr && preload->IsLoadingOrQueued();
}

// The hooks are installed before queueing, because the operation calls them when it is integrated
// in a later frame.
AsyncOperation* PlayerLoadLevelAsync(const std::string& name, int index, bool additive, bool mustComplete)
{
    std::string levelPath, assetPath;
    int levelIndex = -1;
    if (!GetLevelPaths(name, index, levelPath, assetPath, levelIndex))
        return nullptr;
    InstallPlayerPreloadHooks();
    return GetPreloadManager().LoadLevelAsync(levelPath, assetPath, levelIndex,
                                              additive ? kLoadLevelAdditive : kLoadLevelReplacing, mustComplete);
}

// Replaces the current level with the one just read. Survivors and all they reference are shielded
// with the DontSave flag and deactivated, the old level is unloaded, the new one integrated, and
// the survivors are then activated again.
void PlayerLevelWasLoaded(int levelIndex, const std::string& levelPath, const std::vector<int>& managers)
{
    PlayerHooks& hooks = GetPlayerHooks();
    hooks.HideOnScreenKeyboard();

    // A set, so an object referenced by several survivors is flagged and deactivated only once.
    std::set<int32_t> keep;
    for (int id : GetSurvivingObjects())
    {
        if (Object* object = Object::IDToPointer(id))
            CollectReferences(*object, keep);
    }
    std::vector<Object*> marked;
    std::vector<int> reactivate;
    for (int32_t id : keep)
    {
        Object* object = Object::IDToPointer(id);
        if (object == nullptr)
            continue;
        // Only objects that lack the flag are remembered, so those that had it already keep it
        // after the unload.
        if ((object->GetHideFlags() & kHideFlagsDontSave) == 0)
        {
            object->SetHideFlags(object->GetHideFlags() | kHideFlagsDontSave);
            marked.push_back(object);
        }
        if (Object::DerivesFromClassID(object, GameObject::kClassID))
        {
            GameObject* go = static_cast<GameObject*>(object);
            // A survivor that was inactive is left out of the list, so the level change does not
            // switch it on.
            if (go->IsActive())
            {
                reactivate.push_back(id);
                go->Deactivate(kWillUnloadSceneDeactivate);
            }
        }
    }
    hooks.PauseVideoTextures();
    UnloadCurrentLevel();
    for (Object* object : marked)
    {
        if (IsObjectAvailable(object->GetInstanceID()) && Object::IDToPointer(object->GetInstanceID()) == object)
            object->SetHideFlags(object->GetHideFlags() & ~kHideFlagsDontSave);
    }
    // Changed between unloading and integration: the old level's clean-up still sees the old
    // index, the new level's start-up the new one.
    gLoadedLevel = levelIndex;
    IntegrateLoadedLevel(levelPath, managers);
    for (int id : reactivate)
    {
        // Looked up again by ID because the unload or the new level's code may have destroyed the
        // object. One that is already active is not activated twice.
        Object* object = Object::IDToPointer(id);
        if (object != nullptr && Object::DerivesFromClassID(object, GameObject::kClassID) &&
            !static_cast<GameObject*>(object)->IsActive())
            static_cast<GameObject*>(object)->Activate();
    }
    // Follows the reactivation, so surviving game objects are active when the message arrives.
    SendToEveryone(EngineMessages::kOnLevelWasLoaded, MessageData(100000, levelIndex));
    ReseedEngineRandomGenerators();
    if (TimeManager* time = GetTimeManager())
        time->DidFinishLoadingLevel();
}

bool GetRunInBackground()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->runInBackground;
}

void SetRunInBackground(bool run)
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings == nullptr || settings->runInBackground == run)
        return;
    // Turning the setting on also resumes a paused player; turning it off pauses nothing by
    // itself.
    settings->runInBackground = run;
    if (run)
        PausePlayer(0);
}

int GetTargetFrameRate()
{
    return gTargetFrameRate;
}

void SetTargetFrameRate(int rate)
{
    gTargetFrameRate = rate;
    // Comes after the store, so the hook can read the new rate through GetTargetFrameRate().
    GetPlayerHooks().RecomputeFrameInterval();
}

// At most the 0.02 s step; the wait ends as soon as the loading moves on.
void PlayerLoadingWait()
{
    GetPreloadManager().WaitForLoadingProgress(double(0.02f));
}

// An active vSync count overrides the target rate: at 60 Hz a count of 2 gives 30, and an unknown
// refresh rate counts as 60. The division is whole, so 75 Hz with a count of 2 gives 37. The
// result is between 1 and 1000.
int GetPlayerFrameRateLimit()
{
    int rate = gTargetFrameRate;
    if (QualitySettings* quality = GetQualitySettingsPtr())
    {
        const int vSync = quality->GetLevelCount() > 0 ? quality->GetCurrent().vSyncCount : 0;
        if (vSync > 0)
        {
            int refresh = GetPlayerHooks().GetRefreshRate();
            if (refresh <= 0)
                refresh = 60;
            rate = refresh / vSync;
        }
    }
    return rate <= 0 ? 1000 : std::min(rate, 1000);
}

// Renders the cameras and the GUI again without updating the world. It does not present the image
// itself; it sets the flag, so the next PlayerLoop skips its opening present.
void RenderAndPresentAgain()
{
    BeginDeviceFrame();
    if (IsDeviceStateValid())
        RenderCamerasAndGUI();
    EndDeviceFrame();
    gFramePresented = true;
}

// Runs one frame in a fixed order: present, time, loading, fixed steps, updates, late updates,
// rendering. Later stages use the results of earlier ones, so moving a call can delay its effect
// by a frame.
void PlayerLoop()
{
    // A script or a nested event loop could call back in; the inner call is refused, since the
    // frame's begin and end calls must not nest.
    if (gInPlayerLoop)
    {
        LogMessage("PlayerLoop called recursively!", 0, kPlayerSourceFile, 1233, kLogModeError, 0, 0);
        return;
    }
    gInPlayerLoop = true;
    PlayerHooks& hooks = GetPlayerHooks();
    InputManager* input = GetInputManager();
    TimeManager* time = GetTimeManager();
    DelayedCallManager* delayed = static_cast<DelayedCallManager*>(GetManagerByIndexOrNull(kDelayedCallManager));
    PhysicsManager* physics = GetPhysicsManager();

    if (input != nullptr)
    {
        const Vector3f& pointer = input->GetMousePosition();
        const bool inside = pointer.x >= 0.0f && pointer.x <= float(hooks.GetScreenWidth()) && pointer.y >= 0.0f &&
                            pointer.y <= float(hooks.GetScreenHeight());
        hooks.SetCursorInsideWindow(inside);
    }
    // Shows the image the previous call rendered. Presenting at the start of the frame keeps the
    // interval between images free of this frame's own work.
    if (!gFramePresented)
    {
        hooks.PresentFrame();
        ResetDeviceFrameStats();
    }
    BeginDeviceFrame();
    // Read once, so a pause or resume during the frame changes these stages from the next frame
    // on.
    const bool running = IsWorldRunning();
    if (time != nullptr)
    {
        // Sync gets the rate limit before Update, so any wait for the limit is over when the new
        // frame time is taken.
        time->Sync(GetPlayerFrameRateLimit());
        time->Update();
    }
    DuzadWebStream::UpdateAllStreams();
    // One step a frame spreads the integration of a level over many frames. The scene is fetched
    // afterwards because this step may change the level.
    GetPreloadManager().UpdatePreloadingSingleStep();
    if (Duzad::Scene* scene = GetScene())
    {
        scene->SendInvisibleNotices();
        scene->ClearExtraList();
    }
    if (RenderBufferManager* buffers = GetRenderBufferManagerPtr())
        buffers->AgeTempBuffers();
    TextMeshGenerator2::GarbageCollect();
    if (delayed != nullptr)
        delayed->Update(4);
    // A time scale within a millionth of zero counts as stopped.
    if (time != nullptr && std::fabs(time->GetTimeScale()) < 1e-6f && physics != nullptr)
        physics->SimulateZeroStep();
    // Runs zero, one or several times, until StepFixedTime says the fixed clock has caught up.
    // While the world is stopped the steps are still taken but do nothing, so none pile up for the
    // resume.
    for (int i = 0; time != nullptr && time->StepFixedTime(); ++i)
    {
        if (!running)
            continue;
        // Once per frame, ahead of the first step only.
        if (i == 0 && physics != nullptr)
            physics->PrepareFixedSteps();
        FixedUpdateAudio();
        if (BaseBehaviourManager* fixed = GetFixedBehaviourManager())
            fixed->Update();
        if (AnimationManager* animation = GetAnimationManagerPtr())
            animation->Update();
        // Physics follows the fixed scripts and animation, so forces and poses they set count in
        // this same step.
        if (physics != nullptr)
            physics->FixedUpdate();
        if (delayed != nullptr)
            delayed->Update(1);
    }
    if (running && physics != nullptr)
        physics->Interpolate();
    // Remembered before the GUI handles its events, so the end of the frame can tell whether a
    // text field gained the input during this frame.
    const bool textFieldBefore = input != nullptr && input->GetTextFieldInput();
    if (GUIManager* gui = GetGUIManagerPtr())
        gui->ProcessInputEvents();
    UpdateNavigationCrowd();
    if (BaseBehaviourManager* update = GetBehaviourManager())
        update->Update();
    if (delayed != nullptr)
        delayed->Update(2);
    if (running)
    {
        if (AnimationManager* animation = GetAnimationManagerPtr())
            animation->Update();
        if (physics != nullptr)
            physics->UpdateCharacterControllers();
        if (NetworkManager* network = GetNetworkManagerPtr())
            network->NetworkUpdate();
        if (MasterServerInterface* master = GetMasterServerInterfacePtr())
            master->NetworkUpdate();
    }
    ParticleSystem::UpdateAll();
    // Late scripts run after animation and character controllers, so a camera that follows a
    // character sees its final position.
    if (BaseBehaviourManager* late = GetLateBehaviourManager())
        late->Update();
    if (delayed != nullptr)
        delayed->Update(2);
    if (AudioManager* audio = GetAudioManagerPtr())
        audio->Update();
    ParticleEmitter::UpdateAll();
    if (running && IsDeviceStateValid() && physics != nullptr)
        physics->UpdateCloth();
    // Comes after every stage that may move an object, so the renderers draw this frame's
    // positions.
    Renderer::UpdateAllRenderers();
    if (IsDeviceStateValid())
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kNormalPass);
    GetSendMessageQueue().Deliver();
    if (IsDeviceStateValid())
        hooks.UpdateVideoTextures();
    if (IsDeviceStateValid())
    {
        RenderCamerasAndGUI();
        // Done only after a rendered frame; with the device lost, these calls and the scene's
        // pending deletions wait for a later one.
        if (delayed != nullptr)
            delayed->Update(32);
        if (Duzad::Scene* scene = GetScene())
            scene->DeletePendingObjects();
    }
    else
    {
        LogMessage("Skipped rendering frame because GfxDevice is in invalid state (device lost)", 0,
                   kPlayerSourceFile, 1608, kLogModeLog, 0, 0);
        HandleDeviceInvalidState();
    }
    // Closes the device frame on both branches, before RenderAndPresentAgain can open another.
    EndDeviceFrame();
    // Primes the one-frame delay. In the first call the flag is true: the image is presented at
    // once and rendered again, and the flag becomes false. The second call presents that copy at
    // its start and leaves its own image for the third.
    if (gFramePresented)
    {
        hooks.PresentFrame();
        RenderAndPresentAgain();
        gFramePresented = false;
    }
    hooks.ApplyPendingScreenChanges();
    // Ends the input frame only after scripts, GUI and rendering have read it.
    if (input != nullptr)
        input->EndFrame();
    AdvanceRenderedFrameCounter();
    // True only in the frame where a text field gains the input, so the reset happens once and not
    // on every frame of typing.
    if (input != nullptr && input->GetTextFieldInput() && !textFieldBefore)
        input->ResetInputs();
    DeliverGameCenterResult();
    // What finalisers released since the last frame (coroutine records,
    // asynchronous operations) is freed here, on the main thread.
    DrainMainThreadReleaseQueue();
    // Must be reached by every path that set the flag; an early return added above would make all
    // later calls fail as recursive.
    gInPlayerLoop = false;
}
