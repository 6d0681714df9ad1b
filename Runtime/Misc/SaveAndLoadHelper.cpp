/*
 * Takes the engine from start-up through level changes to shutdown by filling, checking and
 * emptying the manager table, whose slots hold the live managers. Start-up reads the managers at
 * path ID slot + 1, puts a default where the file records none, and then rebuilds the table from
 * the live objects. A level change destroys the old scene objects and level managers, registers
 * the loaded ones and integrates the rest of the batch. An additive load instead merges the loaded
 * lightmaps into the current ones and shifts the indices that refer to them. Work lists are mostly
 * kept as instance IDs and looked up again before use, because destroying one object can take
 * others with it. Shutdown deletes objects in passes, with managers near the end, before the
 * subsystems they use are released.
 */
#include "Runtime/Misc/SaveAndLoadHelper.h"

#include "External/shaderlab/Library/intshader.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/TextMeshGenerator2.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/ParticleSystem/LegacyParticles.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Misc/Player/PlayerHooks.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace
{
// Set as the last step of InitializeEngineGraphics, which returns at once while it is true.
bool gGraphicsInitialized = false;

// The preloaded slots, in the order they are read.
const int kPreloadedSlots[] = {kPlayerSettings, kInputManager, kBuildSettings, kRenderManager, kQualitySettings};

// The format must take exactly one int. Text beyond 127 characters is cut off.
std::string Format(const char* format, int value)
{
    char text[128];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

// Null covers both a missing persistent manager and a path ID that maps to instance ID 0, so
// callers need one test for either failure.
Object* LoadManagerOfPath(const std::string& path, int pathID)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    if (manager == nullptr)
        return nullptr;
    const int id = manager->GetInstanceIDFromPathAndFileID(path, pathID);
    return id == 0 ? nullptr : ResolveInstanceID(id);
}

// Accepts a class derived from the slot's class as well as the class itself. A null object or a
// slot with class ID -1 fails, so callers can pass a load result without testing it first.
bool IsOfSlotClass(Object* object, int slot)
{
    const int classID = GetManagerTable().classIDs[slot];
    return object != nullptr && classID != -1 && Object::DerivesFromClassID(object, classID);
}

void DestroyIDs(const std::vector<int>& ids)
{
    // Game objects first (they take their components and children along),
    // then whatever of the list is still alive.
    for (int id : ids)
    {
        Object* object = Object::IDToPointer(id);
        if (object != nullptr && Object::DerivesFromClassID(object, GameObject::kClassID))
            DestroyObjectImmediate(object);
    }
    // The IDs are looked up afresh: what the first pass destroyed, directly or along with a
    // parent, comes back null and is skipped, so nothing is destroyed twice.
    for (int id : ids)
    {
        Object* object = Object::IDToPointer(id);
        if (object != nullptr)
            DestroyObjectImmediate(object);
    }
}

bool IsDontSave(const Object& object)
{
    return (object.GetHideFlags() & kHideFlagsDontSave) != 0;
}

// Deletes, without destroy messages, every live object that passes the
// test. Deleting one object may delete others, so each is looked up again.
template <class Test>
void DeleteLiveObjects(Test test)
{
    // IDs are gathered before anything is deleted, so the deletions cannot disturb the search that
    // finds the objects.
    std::vector<int> ids;
    Object::FindAllDerivedObjects(0, &ids, true);
    for (int id : ids)
    {
        Object* object = Object::IDToPointer(id);
        if (object != nullptr && test(*object))
            DeleteObjectWithLabel(object);
    }
}

bool IsScriptAsset(const Object& object)
{
    return object.GetClassID() == MonoScript::kClassID;
}

// Shared last step of a full level load and of the main data level. Both managers are optional,
// and an empty slot skips its step.
void RunAfterLevelLoadSteps()
{
    if (Object* physics = GetManagerByIndexOrNull(kPhysicsManager))
        physics->AfterLoad(0);
    if (Object* delayed = GetManagerByIndexOrNull(kDelayedCallManager))
        static_cast<DelayedCallManager*>(delayed)->Update(16);
}

// The script asset of a script component; null for anything else.
Object* ScriptOf(Object* object)
{
    MonoBehaviour* behaviour = dynamic_pptr_cast<MonoBehaviour>(object);
    return behaviour != nullptr ? static_cast<Object*>(behaviour->GetScript()) : nullptr;
}

} // namespace

// Classes are registered before they are initialized, and both come before the manager context and
// the subsystems made below. CleanupEngine releases these subsystems again.
bool InitializeEngine()
{
    GetMemoryManager().ThreadInitialize(0x40000);
    Object::RecordMainThread();
    CallRegisterAllClasses();
    Object::InitializeAllClasses();
    InitializeEngineMessages();
    InitializeManagerContext();
    RegisterDefaultTagsAndLayers();
    InitializeRenderBufferManager();
    GetPlayerHooks().CreateScreenManager();
    CreateGUIManager();
    CreateGUIClipState();
    return true;
}

// Stops at the first slot that fails and names it in the returned text. Slot 0, for example, is
// read from path ID 1. PlayerLoadGlobalManagers later goes through the whole global range, these
// slots included.
std::string PreloadGlobalManagers(const std::string& path)
{
    for (int slot : kPreloadedSlots)
    {
        Object* object = LoadManagerOfPath(path, slot + 1);
        SetManagerByIndex(slot, object);
        if (!IsOfSlotClass(object, slot))
            return Format("Could not preload global game manager #%i", slot);
    }
    return std::string();
}

bool InitializeEngineGraphics()
{
    if (gGraphicsInitialized)
        return true;
    PrintConsole("Initialize engine version: %s\n", kSerializedFileEngineVersion);
    CreateJobScheduler();
    InitializeShaderGlobals();
    Object::CallInitializeClassCallbacks();
    BuildEngineMessageTables();
    // The records must exist before built-in assets are asked for by name: until then GetResource
    // answers null for nearly all names. That is why the default shader is fetched after this
    // call.
    GetBuiltinResourceManager().InitializeResources();
    Shader::GetDefault();
    gGraphicsInitialized = true;
    return true;
}

// Clears the flag and nothing else; what InitializeEngineGraphics created is released by
// CleanupEngine.
void ResetEngineGraphicsInitializedForTests()
{
    gGraphicsInitialized = false;
}

// Handles each global slot in one of three ways: a slot without a class is emptied, a slot the
// file does not fill with a global manager gets a default, and any other is loaded and must match
// the slot's class. Slot 3, for example, is looked up as path ID 4.
std::string PlayerLoadGlobalManagers(const std::string& path)
{
    PersistentManager* persistent = GetPersistentManagerPtr();
    ManagerTable& table = GetManagerTable();
    for (int i = 0; i < kGlobalManagerCount; ++i)
    {
        // The recorded class is read without loading the object, so an unsuitable entry is
        // replaced by a default instead of being loaded. Without a persistent manager the value is
        // -1 and each slot that has a class gets a default.
        const int recorded = persistent != nullptr ? persistent->GetSerializedClassID(path, i + 1) : -1;
        if (table.classIDs[i] == -1)
        {
            SetManagerByIndex(i, nullptr);
            continue;
        }
        if (recorded == -1 || !Object::IsDerivedFrom(recorded, GlobalGameManager::kClassID))
        {
            SetManagerByIndex(i, CreateDefaultManager(table.classIDs[i]));
            continue;
        }
        Object* object = LoadManagerOfPath(path, i + 1);
        if (!IsOfSlotClass(object, i))
            return Format("Could not load global game manager #%i\n", i);
        SetManagerByIndex(i, object);
    }
    // This rebuilds the table just filled, now from the live objects, and so catches a second
    // manager of a class that the loop above cannot notice.
    const std::string report = ValidateGlobalManagers();
    if (!report.empty())
        return "PlayerLoadGlobalManagers: " + report + "\n";
    // Reached only when all slots loaded and the check passed; the error returns above leave
    // without it.
    if (persistent != nullptr)
        persistent->DoneLoadingManagers();
    return std::string();
}

// Matches by derivation, so a manager of a derived class counts for its base class slot. Exactly
// one match fills a slot. With none or several the slot stays null, and a report is added only for
// the global slots, since level managers may be absent at this point.
std::string ValidateGlobalManagers()
{
    std::vector<Object*> managers;
    Object::FindAllDerivedObjectPointers(GameManager::kClassID, managers);
    ManagerTable& table = GetManagerTable();
    std::string report;
    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        SetManagerByIndex(slot, nullptr);
        const int classID = table.classIDs[slot];
        if (classID == -1)
            continue;
        Object* found = nullptr;
        int count = 0;
        for (Object* manager : managers)
        {
            if (Object::DerivesFromClassID(manager, classID))
            {
                found = manager;
                ++count;
            }
        }
        if (count == 1)
            SetManagerByIndex(slot, found);
        else if (slot < kGlobalManagerCount)
            report += std::string(count > 1 ? " Too many instances of " : " Missing ") + Object::ClassNameOf(classID);
    }
    return report;
}

// Returns null when the class cannot be produced. RegisterLevelManagers and
// PlayerLoadGlobalManagers store the result unchecked, so the slot is then empty.
Object* CreateDefaultManager(int classID)
{
    Object* manager = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (manager == nullptr)
        return nullptr;
    manager->Reset();
    manager->AfterLoad(0);
    manager->SetName(Object::ClassNameOf(classID));
    return manager;
}

void CollectSceneGameObjects(std::vector<int>& out)
{
    out.clear();
    std::vector<Object*> objects;
    Object::FindAllDerivedObjectPointers(GameObject::kClassID, objects);
    for (Object* object : objects)
    {
        if (!object->IsPersistent() && !IsDontSave(*object))
            out.push_back(object->GetInstanceID());
    }
    // Ascending IDs make the order of destruction independent of the order in which the search
    // finds the objects.
    std::sort(out.begin(), out.end());
}

// Reads the table, not the live objects, so a level manager that is in no slot is not listed.
void CollectLevelGameManagers(std::vector<int>& out)
{
    out.clear();
    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        Object* manager = GetManagerByIndexOrNull(slot);
        if (manager != nullptr && Object::DerivesFromClassID(manager, LevelGameManager::kClassID))
            out.push_back(manager->GetInstanceID());
    }
}

// Must run before the next level's managers are registered: an old manager left alive would
// compete with the new one of its class and win if its instance ID were lower.
void UnloadCurrentLevel()
{
    Culler::FlushAll();
    std::vector<int> ids;
    CollectSceneGameObjects(ids);
    DestroyIDs(ids);
    // The collector clears the list first, so reusing it does not carry over the game objects.
    CollectLevelGameManagers(ids);
    DestroyIDs(ids);
    if (PhysicsManager* physics = GetPhysicsManager())
        physics->RebuildScene();
}

void RegisterLevelManagers(const std::vector<int>& loadedManagers)
{
    // Each loaded manager is dereferenced like a reference: one the loading
    // thread read and the main thread has not integrated yet is activated
    // here, so it is live for the grouping below.
    for (int id : loadedManagers)
    {
        // A failed entry is reported and the loop goes on; its slot then gets a default manager
        // below if no other live manager has that class.
        Object* object = ResolveInstanceID(id);
        if (object == nullptr || !Object::DerivesFromClassID(object, GameManager::kClassID))
            ErrorString("manager == NULL");
    }
    // Several managers of one class: the one with the lowest instance ID is
    // kept, so the choice does not depend on where objects were allocated.
    std::vector<Object*> managers;
    Object::FindAllDerivedObjectPointers(GameManager::kClassID, managers);
    // Grouped by exact class ID, unlike ValidateGlobalManagers, so a manager of a derived class
    // does not fill a base class slot here.
    std::map<int, std::vector<Object*>> byClass;
    for (Object* manager : managers)
        byClass[manager->GetClassID()].push_back(manager);
    for (auto& group : byClass)
        std::sort(group.second.begin(), group.second.end(),
                  [](Object* a, Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });

    ManagerTable& table = GetManagerTable();
    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        SetManagerByIndex(slot, nullptr);
        const int classID = table.classIDs[slot];
        if (classID == -1)
            continue;
        auto found = byClass.find(classID);
        if (found == byClass.end() || found->second.empty())
        {
            SetManagerByIndex(slot, CreateDefaultManager(classID));
            continue;
        }
        // Duplicates are reported but not destroyed. With instance IDs 40, 7 and 12 in one class,
        // the sort puts 7 first and the slot gets that manager.
        if (found->second.size() > 1)
            ErrorString((std::string("Multiple managers are loaded of type: ") + Object::ClassNameOf(classID)).c_str());
        SetManagerByIndex(slot, found->second.front());
    }
}

void CompleteLevelFileLoad(const std::string& levelPath)
{
    PersistentManager* persistent = GetPersistentManagerPtr();
    if (persistent == nullptr)
        return;
    // The loading thread waits for this integration, so the batch it read is
    // complete. Closing the file needs the main lock, which is taken first to
    // keep the lock order (main lock, integration mutex, instance-ID map).
    persistent->Lock();
    persistent->LockIntegration();
    if (!persistent->IsStreamLoaded(levelPath))
        persistent->UnloadStream(levelPath);
    // Runs while both locks are held, so the loading thread cannot add to the batch midway. The
    // locks are then released in the reverse order of taking them.
    persistent->IntegrateAllThreadedObjects();
    persistent->UnlockIntegration();
    persistent->Unlock();
}

// Managers are registered first, which works because RegisterLevelManagers resolves the loaded
// ones itself. The shared asset collection waits until the whole batch is integrated, so the new
// level's objects exist when it runs. Renderers and the after-load steps come last, when the level
// is complete.
void IntegrateLoadedLevel(const std::string& levelPath, const std::vector<int>& loadedManagers)
{
    RegisterLevelManagers(loadedManagers);
    CompleteLevelFileLoad(levelPath);
    GarbageCollectSharedAssets(true);
    TextMeshGenerator2::Flush();
    if (GetGfxDevicePtr() != nullptr)
        RenderTexture::DestroyAllSurfaces();
    InvalidateDeviceState();
    GetPlayerHooks().ManagedFullCollect();
    ParticleSystem::UpdateAll();
    ParticleEmitter::UpdateAll();
    Renderer::UpdateAllRenderers();
    RunAfterLevelLoadSteps();
}

void PostLoadMainDataLevel(const std::vector<int>& loadedManagers)
{
    // The level managers now in the table go first; otherwise they would be found as duplicates of
    // the loaded ones. The IDs are copied out before the first is destroyed.
    std::vector<int> ids;
    CollectLevelGameManagers(ids);
    for (int id : ids)
    {
        if (Object* object = Object::IDToPointer(id))
            DestroyObjectImmediate(object);
    }
    RegisterLevelManagers(loadedManagers);
    if (PersistentManager* persistent = GetPersistentManagerPtr())
    {
        persistent->IntegrateAllThreadedObjects();
        if (!persistent->IsStreamLoaded("mainData"))
            persistent->UnloadStream("mainData");
    }
    RunAfterLevelLoadSteps();
}

// Merges the first loaded object of class 157 into the current lightmap settings and then destroys
// it, so the current manager keeps its slot. Without such an object, only the file load is
// completed.
void CompleteAdditiveLevelLoad(const std::string& levelPath, const std::vector<int>& loadedObjects)
{
    CompleteLevelFileLoad(levelPath);
    for (int id : loadedObjects)
    {
        Object* loaded = Object::IDToPointer(id);
        if (loaded == nullptr || loaded->GetClassID() != 157)
            continue;
        Object* current = GetManagerByIndexOrNull(kLightmapSettings);
        if (GetLightmapCount(loaded) > 0)
        {
            // Taken before AppendLightmaps, because the count afterwards would include the new
            // lightmaps. With 0 existing lightmaps the loaded indices are already right and the
            // shift is skipped.
            const int offset = current != nullptr ? GetLightmapCount(current) : 0;
            if (offset > 0)
            {
                Object* terrain = GetBuiltinResourceManager().GetBuiltinScript("Terrain");
                for (int objectID : loadedObjects)
                {
                    Object* object = Object::IDToPointer(objectID);
                    if (object == nullptr)
                        continue;
                    if (Object::DerivesFromClassID(object, 25))
                    {
                        const int index = GetRendererLightmapIndexHook(object);
                        // With 3 lightmaps already present, a loaded index of 1 becomes 4.
                        // Negative values and 254 and 255 are left as they are, since they are not
                        // treated as positions in the list.
                        if (index >= 0 && index != 254 && index != 255)
                            SetRendererLightmapIndexHook(object, offset + index);
                    }
                    else if (object->GetClassID() == 114 && terrain != nullptr &&
                             ScriptOf(object) == terrain)
                    {
                        // Components with the Terrain script keep their own index, so they get the
                        // offset as a message and apply it themselves.
                        MessageData data(100000, offset);
                        GetEngineMessageHandler().DeliverMessage(object, EngineMessages::kShiftLightmapIndex, data);
                    }
                }
            }
            AppendLightmaps(current, loaded);
        }
        DestroyObjectImmediate(loaded);
        break;
    }
}

// Works from the most dependent objects to the least: scene game objects, then DontSave ones, then
// other objects, script assets, and managers. The first two steps use DestroyObjectImmediate; the
// later ones delete without destroy messages.
void CleanupAllObjects()
{
    std::vector<Object*> objects;
    Object::FindAllDerivedObjectPointers(GameObject::kClassID, objects);
    std::vector<int> first, second;
    for (Object* object : objects)
    {
        if (!object->IsPersistent() && !IsDontSave(*object))
            first.push_back(object->GetInstanceID());
    }
    for (int id : first)
    {
        if (Object* object = Object::IDToPointer(id))
            DestroyObjectImmediate(object);
    }
    // The search appends; the first list holds pointers destroyed above.
    objects.clear();
    // The second search also takes DontSave game objects, which the first left out. Persistent
    // ones are left to the passes below.
    Object::FindAllDerivedObjectPointers(GameObject::kClassID, objects);
    for (Object* object : objects)
    {
        if (!object->IsPersistent())
            second.push_back(object->GetInstanceID());
    }
    for (int id : second)
    {
        if (Object* object = Object::IDToPointer(id))
            DestroyObjectImmediate(object);
    }

    ReleaseRendererDefaultTransform();
    LockObjectIDMap();
    TextMeshGenerator2::Flush();
    if (RenderBufferManager* buffers = GetRenderBufferManagerPtr())
        buffers->DestroyAll();
    ShaderLab::ClearGlobalShaderState();

    // Script assets go after every other object that is not a manager: each
    // one's destructor releases the instances of the components that still
    // use it, and by then there are none left.
    DeleteLiveObjects([](Object& object) {
        // Three passes with a widening test: first what is neither DontSave nor a script asset,
        // then DontSave objects too, then script assets. Managers are held back from all three
        // because other objects may still use them while being deleted.
        return !Object::DerivesFromClassID(&object, GameManager::kClassID) && !IsDontSave(object) &&
               !IsScriptAsset(object);
    });
    DeleteLiveObjects([](Object& object) {
        return !Object::DerivesFromClassID(&object, GameManager::kClassID) && !IsScriptAsset(object);
    });
    DeleteLiveObjects([](Object& object) { return !Object::DerivesFromClassID(&object, GameManager::kClassID); });
    PersistentManager* persistent = GetPersistentManagerPtr();
    // Goes from the highest slot down to 1, so later slots are deleted before earlier ones. Slot 0
    // is left to the final pass, which accepts any object.
    for (int slot = kManagerCount - 1; slot >= 1; --slot)
    {
        Object* manager = GetManagerByIndexOrNull(slot);
        if (manager == nullptr)
            continue;
        if (persistent != nullptr)
            persistent->MakeObjectUnpersistent(manager->GetInstanceID(), 0);
        // The slot is emptied before the delete, so a lookup made during it finds null and not a
        // half-destroyed manager.
        SetManagerByIndex(slot, nullptr);
        DeleteObjectWithLabel(manager);
    }
    SetManagerByIndex(kPlayerSettings, nullptr);
    DeleteLiveObjects([](Object&) { return true; });

    std::vector<Object*> materials;
    Object::FindAllDerivedObjectPointers(Duzad::Material::kClassID, materials);
    for (Object* material : materials)
        static_cast<Duzad::Material*>(material)->ReleaseCachedProperties();
    WaitForScreenshotWriter();
    UnlockObjectIDMap();
    GetMemoryManager().ThreadCleanup();
}

// Objects are deleted while the subsystems still exist: CleanupAllObjects empties the render
// buffer manager and the shader state, which are released further down. Releasing them earlier
// would take them away from destructors that may need them.
void CleanupEngine(bool processExits)
{
    // The device's queued work is waited for unless the process exits next:
    // then its last frame has been presented already (or, headless, is read
    // by no one), GL keeps what queued work uses alive past its deletion,
    // and the exit drops the work instead of the wait.
    if (!processExits)
        FinishDeviceRendering();
    TextMeshGenerator2::Flush();
    CleanupAllObjects();
    GetBuiltinResourceManager().Clear();
    CleanupEngineMessages();
    Object::CallCleanupClassCallbacks();
    CleanupShaderGlobals();
    CleanupRenderBufferManager();
    ReleaseGUIManager();
    DestroyJobScheduler();
    ReleaseGUIClipState();
    GetPlayerHooks().ReleaseScreenManager();
    CleanupLogCallbacks();
}
