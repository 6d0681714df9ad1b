/*
 * Unloads objects that nothing uses any more, by mark and sweep over the live objects. The marks
 * sit in each object's temporary flags: reached once it is found, done once its references have
 * been followed. The collector is also the ID functor of the remap transfer, so an object's
 * RemapReferences hands each reference to RemapInstanceID, which queues the target.
 * GarbageCollectSharedAssets marks from the native roots, then if asked from the managed wrappers
 * that survive a script collection, and finally deletes under the locks what is not done.
 */
#include "Runtime/Misc/GarbageCollectSharedAssets.h"

#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformTime.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScriptingBackend.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/Log.h"

#include <map>
#include <strings.h>

namespace
{
const int kTransformClassID = 4;
const int kAssetBundleClassID = 142;
// The remap transfer of the traversal: every reference, nothing written back.
const uint32_t kCollectorTransferFlags = 0x2002000;

// True when at least one bit of mark is set, so a combined mask does not test for all of its bits.
bool HasMark(const Object& object, uint32_t mark)
{
    return (object.GetTemporaryFlags() & mark) != 0;
}

void AddMark(Object& object, uint32_t mark)
{
    object.SetTemporaryFlags(object.GetTemporaryFlags() | mark);
}

// Done always includes reached.
void MarkDone(Object& object)
{
    AddMark(object, kUnloadMarkReached | kUnloadMarkDone);
}

bool IsDone(const Object& object)
{
    return HasMark(object, kUnloadMarkDone);
}

bool IsDontSave(const Object& object)
{
    return (object.GetHideFlags() & kHideFlagsDontSave) != 0;
}

bool HasWrapper(const Object& object)
{
    // Either one is enough: a scripting handle or a directly cached scripting object.
    return object.GetScriptingHandle() != 0 || object.GetCachedScriptingObject() != nullptr;
}

bool IsBuiltinResourcesPath(const std::string& path)
{
    return strcasecmp(path.c_str(), "library/duzad editor resources") == 0 ||
           strcasecmp(path.c_str(), "library/duzad default resources") == 0;
}

// The game object of a script component, resolved (loaded when needed).
GameObject* ResolveGameObjectOf(Object& scriptComponent)
{
    Component* component = dynamic_pptr_cast<Component>(&scriptComponent);
    return component != nullptr ? component->GetGameObjectPtr() : nullptr;
}

// The main lock of the persistent manager (when there is one), then the
// instance-ID map lock, released in reverse: the documented lock order,
// which the reloads made under it rely on.
class ScopedUnloadLock
{
public:
    // The manager is looked up once and kept, so the destructor unlocks the same one that was
    // locked here.
    ScopedUnloadLock() : m_Manager(GetPersistentManagerPtr())
    {
        if (m_Manager != nullptr)
            m_Manager->Lock();
        LockObjectIDMap();
    }
    ~ScopedUnloadLock()
    {
        UnlockObjectIDMap();
        if (m_Manager != nullptr)
            m_Manager->Unlock();
    }
    ScopedUnloadLock(const ScopedUnloadLock&) = delete;
    ScopedUnloadLock& operator=(const ScopedUnloadLock&) = delete;

private:
    PersistentManager* m_Manager;
};

size_t CountLiveObjects()
{
    return Object::FindAllDerivedObjects(0, nullptr, false);
}
} // namespace

// ---------------------------------------------------------------------------
// GarbageCollector

int32_t GarbageCollector::RemapInstanceID(int32_t instanceID, uint32_t)
{
    if (instanceID == 0)
        return instanceID;
    Object* object = Object::IDToPointer(instanceID); // live objects only, never a load
    // The reached test ends cycles: when A and B refer to each other, following B finds A already
    // reached and queues nothing.
    if (object != nullptr && !HasMark(*object, kUnloadMarkReached))
        MarkObject(*object);
    // Handing back the same ID leaves the visited reference unchanged.
    return instanceID;
}

void GarbageCollector::MarkObject(Object& object)
{
    // A leaf, such as an AssetBundle, is finished at once. It stays alive itself, but what it
    // refers to survives only when something else reaches it.
    if (object.IsReferenceLeaf())
    {
        MarkDone(object);
        return;
    }
    // Marked before it is queued, not when it is taken out; as callers test this mark first, an
    // object is queued once however many references lead to it.
    AddMark(object, kUnloadMarkReached);
    m_Pending.push_back(&object);
}

void GarbageCollector::MarkFrom(const std::vector<Object*>& roots, bool gameObjectsApart)
{
    const int debugMode = GetDebugUnloadMode();
    for (Object* root : roots)
    {
        if (root == nullptr)
            continue;
        if (debugMode > 1)
            PrintConsole("Root %s %s\n", root->GetClassName(), root->GetName());
        GameObject* go = gameObjectsApart ? dynamic_pptr_cast<GameObject>(root) : nullptr;
        // In the first pass all non-persistent game objects are roots themselves, so a transform
        // is finished without following its references, while the other components are queued to
        // have theirs followed.
        if (go != nullptr && !go->IsPersistent())
        {
            MarkDone(*go);
            for (int i = 0; i < go->GetComponentCount(); ++i)
            {
                Component* component = go->GetComponentAtIndex(i);
                // A component can be reached already, for instance when it is DontSave and came
                // earlier in the list as a root of its own.
                if (component == nullptr || HasMark(*component, kUnloadMarkReached))
                    continue;
                if (component->GetClassID() == kTransformClassID)
                    MarkDone(*component);
                else
                    MarkObject(*component);
            }
            continue;
        }
        // Roots may repeat: a DontSave manager is added by the object scan and again by the
        // manager loop.
        if (!HasMark(*root, kUnloadMarkReached))
            MarkObject(*root);
    }

    PPtrRemapTransfer transfer(kCollectorTransferFlags, false);
    transfer.SetGenerateIDFunctor(this);
    // An explicit stack takes the place of recursion, so a long chain of references cannot exhaust
    // the call stack. RemapReferences pushes new objects while the loop runs, and the loop ends
    // when no unreached object is left.
    while (!m_Pending.empty())
    {
        Object* object = m_Pending.back();
        m_Pending.pop_back();
        if (debugMode > 1)
            PrintConsole("Dependency %s %s\n", object->GetClassName(), object->GetName());
        m_Current = object;
        object->RemapReferences(transfer);
        MarkDone(*object);
    }
    m_Current = nullptr;
}

// ---------------------------------------------------------------------------
// The collection

void GarbageCollectSharedAssets(bool managedReferences)
{
    const double start = PlatformGetTimeSinceStartup();
    const size_t countBefore = CountLiveObjects();
    const int debugMode = GetDebugUnloadMode();
    ScriptingBackend& scripting = GetScriptingBackend();

    if (managedReferences)
        scripting.ClearCachedLayouts();

    // Roots, the objects with managed wrappers, the game objects.
    std::vector<Object*> roots;
    std::vector<Object*> scripted;
    std::vector<GameObject*> gameObjects;
    {
        std::vector<Object*> all;
        Object::FindAllDerivedObjectPointers(0, all);
        for (Object* object : all)
        {
            if (object == nullptr)
                continue;
            // Wipes the marks of an earlier run; a leftover done bit would keep an unused object
            // alive.
            object->SetTemporaryFlags(0);
            // Noted before the managed collection runs, because afterwards each of these objects
            // is asked whether its wrapper is still there.
            if (HasWrapper(*object))
                scripted.push_back(object);
            if (GameObject* go = dynamic_pptr_cast<GameObject>(object))
            {
                gameObjects.push_back(go);
                // A persistent game object is no root unless it is DontSave; otherwise it must be
                // reached through a reference to survive.
                if (!go->IsPersistent() || IsDontSave(*go))
                    roots.push_back(go);
            }
            else if (Object::DerivesFromClassID(object, kAssetBundleClassID) || IsDontSave(*object))
                roots.push_back(object);
        }
    }
    for (int i = 0; i < kManagerCount; ++i)
        if (Object* manager = GetManagerByIndex(i))
            roots.push_back(manager);

    GarbageCollector collector;
    collector.MarkFrom(roots, true);

    // When this phase is skipped, an asset kept only by its managed wrapper counts as unused and
    // is deleted below.
    if (managedReferences)
    {
        // The wrappers keep their weak handles through the collection: a
        // wrapper that survives it is referenced by managed code. (Pinning
        // them first would keep every wrapper alive, and nothing a script
        // ever touched could be unloaded.)
        scripting.CollectGarbage();
        for (Object* object : scripted)
        {
            const bool script = object->IsScriptComponent();
            // Only script components are skipped when done. Other objects go on even then, since
            // their handle still has to be made weak.
            if (script && IsDone(*object))
                continue;
            if (Object::MakeScriptingHandleWeak(object))
            {
                if (debugMode > 1)
                    PrintConsole("Mono references %s (%s)", object->GetName(), object->GetClassName());
                // Tested before MarkObject, which can finish a leaf on the spot and so hide that
                // only managed code held it. The statistics use this mark to tell managed-only
                // assets from those referenced by both sides.
                if (debugMode > 0 && !IsDone(*object))
                    AddMark(*object, kUnloadMarkManagedReference);
                if (!HasMark(*object, kUnloadMarkReached))
                    collector.MarkObject(*object);
            }
            if (script && !scripting.HasScriptInstance(*object))
                AddMark(*object, kUnloadMarkScriptWithoutInstance);
        }
        // With no roots given, this call only drains what the loop above has queued.
        collector.MarkFrom(std::vector<Object*>(), false);
    }

    {
        ScopedUnloadLock lock;

        // Non-persistent game objects were all marked done as roots, so only persistent ones can
        // be deleted here. They go before the scan below, which therefore treats an unmarked game
        // object as an error.
        for (GameObject* go : gameObjects)
            if (!IsDone(*go))
                DeleteGameObjectAndComponents(*go);

        // The lists hold instance IDs, not pointers: deleting or reloading one object may destroy
        // another that is still listed, and its lookup then gives null instead of a dangling
        // pointer.
        std::vector<int> scriptsToUnload;
        std::vector<int> scriptsToReload;
        std::vector<int> assetsToUnload;
        {
            std::vector<Object*> all;
            // Scanned afresh, because the deletions above have made the first list of pointers
            // stale.
            Object::FindAllDerivedObjectPointers(0, all);
            for (Object* object : all)
            {
                if (object == nullptr)
                    continue;
                if (object->IsScriptComponent())
                {
                    GameObject* go = ResolveGameObjectOf(*object);
                    if (go == nullptr && !IsDone(*object))
                    {
                        scriptsToUnload.push_back(object->GetInstanceID());
                        continue;
                    }
                    // The instance is rebuilt during the scan, but the reload from disk waits
                    // until the unused scripts are gone. The continue keeps the object out of
                    // assetsToUnload, so an object lands in one list at most.
                    if (HasMark(*object, kUnloadMarkScriptWithoutInstance))
                    {
                        if (go != nullptr)
                            scripting.RebuildScriptInstance(*object);
                        scriptsToReload.push_back(object->GetInstanceID());
                        continue;
                    }
                }
                if (IsDone(*object))
                    continue;
                if (dynamic_pptr_cast<GameObject>(object) != nullptr)
                    ErrorStringObject("Marking game object for unloading BUG", object->GetInstanceID());
                else
                    assetsToUnload.push_back(object->GetInstanceID());
            }
        }

        for (int id : scriptsToUnload)
        {
            Object* object = Object::IDToPointer(id);
            if (object == nullptr)
                continue;
            if (debugMode > 1)
                PrintConsole("Unloading %s (%s)\n", object->GetName(), object->GetClassName());
            // A false result leaves the object alive in this run.
            if (scripting.DisableScriptComponent(*object))
                DeleteObjectWithLabel(object);
        }

        for (int id : scriptsToReload)
        {
            Object* object = ResolveInstanceID(id);
            if (object == nullptr)
                continue;
            if (ResolveGameObjectOf(*object) != nullptr)
            {
                if (PersistentManager* manager = GetPersistentManagerPtr())
                    manager->ReloadFromDisk(object);
            }
            else
                DeleteObjectWithLabel(object);
        }

        for (int id : assetsToUnload)
        {
            Object* object = Object::IDToPointer(id);
            // Checked again because the steps since the scan may have destroyed the object, marked
            // it done or made it DontSave.
            if (object == nullptr || IsDone(*object) || IsDontSave(*object))
                continue;
            if (debugMode > 1)
                PrintConsole("Unloading %s (%s)\n", object->GetName(), object->GetClassName());
            DeleteObjectWithLabel(object);
        }

        // Runs after the deletions but while the marks are still set, so it describes the
        // survivors.
        if (debugMode > 0)
            DumpUnloadStatistics();
        if (PersistentManager* manager = GetPersistentManagerPtr())
            manager->UnloadUnusedStreams();
    }

    // The printed figure is a net change: 1000 objects before and 940 after give 60, and objects
    // loaded during the run lower it.
    const size_t countAfter = CountLiveObjects();
    const double elapsed = (PlatformGetTimeSinceStartup() - start) * 1000.0;
    PrintConsole("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d. Operation took %f ms.\n",
                 int(countBefore) - int(countAfter), int(countAfter), elapsed);
}

// Reads the marks left by the collection. The managed-reference mark is set only with a debug mode
// above 0; without it, assets that have a wrapper are counted under Both.
void DumpUnloadStatistics()
{
    std::map<int, int> classCounts;
    int builtin = 0;
    int dontSave = 0;
    int assets = 0;
    int managed = 0;
    int native = 0;
    int both = 0;
    int sceneObjects = 0;
    PersistentManager* manager = GetPersistentManagerPtr();

    std::vector<Object*> all;
    Object::FindAllDerivedObjectPointers(0, all);
    for (Object* object : all)
    {
        if (object == nullptr)
            continue;
        // Builtin resources are left out of the class counts as well as the groups below.
        if (manager != nullptr && IsBuiltinResourcesPath(manager->GetPathNameOfInstanceID(object->GetInstanceID())))
        {
            ++builtin;
            continue;
        }
        ++classCounts[object->GetClassID()];
        // The order of the tests decides the group: a persistent object that is also DontSave
        // counts as DontSave, not as an asset.
        if (IsDontSave(*object))
            ++dontSave;
        else if (object->IsPersistent())
        {
            ++assets;
            if (!HasWrapper(*object))
                ++native;
            else if (HasMark(*object, kUnloadMarkManagedReference))
                ++managed;
            else
                ++both;
        }
        else
            ++sceneObjects;
    }

    PrintConsole("\n\nDumping class types:\n");
    for (const auto& entry : classCounts)
        PrintConsole("\tClass: %s Count: %d\n", Object::ClassNameOf(entry.first), entry.second);
    PrintConsole("\n\n --- Resources.UnloadUnusedAssets overview\n");
    PrintConsole("Assets: %d (In memory because a script or component references it)\n", assets);
    PrintConsole("\tReferenced by Managed: %d C++: %d Both: %d\n", managed, native, both);
    PrintConsole("Scene Objects: %d (Does it increase? User probably called DontDestroyOnLoad) \n", sceneObjects);
    PrintConsole("Builtin resources: %d (Referenced by scene objects, they are never unloaded by design. Maximum 2-3 "
                 "mb)\n",
                 builtin);
    PrintConsole("Objects with HideFlags.DontSave: %d\n", dontSave);
}

// ---------------------------------------------------------------------------
// debugUnloadMode

int GetDebugUnloadMode()
{
    // The cast gives null for a missing manager too, so the mode is then 0. Above 0 the collection
    // prints statistics, above 1 also each root, dependency and unloaded object.
    PlayerSettings* settings = dynamic_cast<PlayerSettings*>(GetManagerByIndexOrNull(kPlayerSettings));
    return settings != nullptr ? settings->debugUnloadMode : 0;
}
