/*
 * Loads the script assemblies listed by name into Mono and keeps the lookups the engine needs from
 * them: native class ID to managed class and vtable, and a fixed record of common classes and
 * methods. A reload runs from AfterLoad in a strict order: unbind every wrapper, check and open
 * the assemblies, load them, then rebuild the class tables and the common record. The tables live
 * in the manager's vectors, but their addresses are also published in process-wide statics, so a
 * change to a vector's storage has to be followed by a new publish. Calls into other engine parts
 * go through a hook table whose entries may be null.
 */
#include "Runtime/Mono/MonoManager.h"

#include "Runtime/Mono/AssemblyManifest.h"

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScriptingBackend.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptingObjectBinding.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <mono/metadata/metadata.h>
#include <mono/metadata/row-indexes.h>

#include <chrono>
#include <cstring>
#include <strings.h>

namespace
{
const int kMonoBehaviourClassID = 114;
const int kMonoScriptClassID = 115;

// Entries are null until SetMonoManagerHooks fills them, so each use in this code tests its hook
// first and has a fallback: no script is found, or the GUI state pointer stays null.
MonoManagerHooks s_Hooks = {};

// Process-wide views of the manager's tables, for the binding's fast path.
MonoClass* const* s_ClassTable = nullptr;
MonoVTable* const* s_VTableTable = nullptr;
// Serves as the length of both tables: the vtable table is built with as many entries as the class
// table, and only the class table's publish updates this number.
int s_ClassTableSize = 0;

// The order here must match the order of the pointers in CommonScriptingClasses, because entry i
// is written to the i-th pointer of that record. Kind E is an engine class whose absence is
// logged, O an engine class that may be missing, C a core library class, M a method whose absence
// is logged, Q a method looked up quietly, G a class sought by its own namespace in the loaded
// assemblies, and S a case InitCommonScriptingClasses handles by hand.
const CommonClassSlot kCommonClassSlots[kCommonScriptingClassSlots] = {
    {'E', "DovedArizez", "MonoBehaviour", nullptr},
    {'E', "DovedArizez", "Component", nullptr},
    {'E', "DovedArizez", "ScriptableObject", nullptr},
    {'E', "DovedArizez", "Vector2", nullptr},
    {'E', "DovedArizez", "Vector3", nullptr},
    {'E', "DovedArizez", "Vector4", nullptr},
    {'E', "DovedArizez", "Rect", nullptr},
    {'E', "DovedArizez", "Quaternion", nullptr},
    {'E', "DovedArizez", "Matrix4x4", nullptr},
    {'E', "DovedArizez", "Bounds", nullptr},
    {'E', "DovedArizez", "Resolution", nullptr},
    {'E', "DovedArizez", "Particle", nullptr},
    {'E', "DovedArizez", "Color", nullptr},
    {'E', "DovedArizez", "Color32", nullptr},
    {'O', "DovedArizez", "RaycastHit", nullptr},
    {'O', "DovedArizez", "AnimationState", nullptr},
    {'O', "DovedArizez", "Collider", nullptr},
    {'E', "DovedArizez", "Camera", nullptr},
    {'E', "DovedArizez", "RenderTexture", nullptr},
    {'E', "DovedArizez", "LayerMask", nullptr},
    {'E', "DovedArizez", "SerializeField", nullptr},
    {'S', "System", "Enum", nullptr},
    {'C', "System.Collections", "IEnumerator", nullptr},
    {'C', "System", "UInt16", nullptr},
    {'C', "System", "UInt32", nullptr},
    {'C', "System", "Int16", nullptr},
    {'C', "System", "Int32", nullptr},
    {'C', "System", "Byte", nullptr},
    {'C', "System", "String", nullptr},
    {'C', "System", "Single", nullptr},
    {'C', "System", "Double", nullptr},
    {'E', "DovedArizez", "WaitForSeconds", nullptr},
    {'E', "DovedArizez", "WaitForFixedUpdate", nullptr},
    {'E', "DovedArizez", "WaitForEndOfFrame", nullptr},
    {'E', "DovedArizez", "AssetBundleCreateRequest", nullptr},
    {'O', "DovedArizez", "WWW", nullptr},
    {'S', nullptr, nullptr, nullptr},
    {'O', "DovedArizez", "Mesh", nullptr},
    {'E', "DovedArizez", "Coroutine", nullptr},
    {'O', "DovedArizez", "Collision", nullptr},
    {'O', "DovedArizez", "ContactPoint", nullptr},
    {'O', "DovedArizez", "ControllerColliderHit", nullptr},
    {'E', "DovedArizez", "Event", nullptr},
    {'E', "DovedArizez", "Object", nullptr},
    {'E', "DovedArizez", "HideInInspector", nullptr},
    {'E', "DovedArizez", "SerializePrivateVariables", nullptr},
    {'O', "DovedArizez", "RPC", nullptr},
    {'O', "DovedArizez", "HostData", nullptr},
    {'O', "DovedArizez", "BitStream", nullptr},
    {'O', "DovedArizez", "NetworkPlayer", nullptr},
    {'O', "DovedArizez", "NetworkViewID", nullptr},
    {'O', "DovedArizez", "NetworkMessageInfo", nullptr},
    {'E', "DovedArizez", "GUIStyle", nullptr},
    {'E', "DovedArizez", "AnimationCurve", nullptr},
    {'E', "DovedArizez", "Keyframe", nullptr},
    {'E', "DovedArizez", "BoneWeight", nullptr},
    {'M', "DovedArizez", "SetupCoroutine", "InvokeMember"},
    {'M', "DovedArizez", "SetupCoroutine", "InvokeStatic"},
    {'M', "DovedArizez", "AttributeHelperEngine", "GetRequiredComponents"},
    {'M', "DovedArizez", "AttributeHelperEngine", "CheckIsEditorScript"},
    {'M', "DovedArizez", "StackTraceUtility", "ExtractStackTrace"},
    {'M', "DovedArizez", "StackTraceUtility", "ExtractStringFromExceptionInternal"},
    {'M', "DovedArizez", "StackTraceUtility", "PostprocessStacktrace"},
    {'M', "DovedArizez", "Application", "CallLogCallback"},
    {'Q', "DovedArizez", "Terrain", "CullAllTerrains"},
    {'Q', "DovedArizez", "Terrain", "CullAllTerrainsShadowCaster"},
    {'O', "DovedArizez", "DetailPrototype", nullptr},
    {'O', "DovedArizez", "TreePrototype", nullptr},
    {'O', "DovedArizez", "TreeInstance", nullptr},
    {'O', "DovedArizez", "SplatPrototype", nullptr},
    {'E', "DovedArizez", "AnimationEvent", nullptr},
    {'E', "DovedArizez", "AssetBundleRequest", nullptr},
    {'E', "DovedArizez", "AsyncOperation", nullptr},
    {'E', "DovedArizez", "CacheIndex", nullptr},
    {'O', "DovedArizez", "CachedFile", nullptr},
    {'E', "DovedArizez", "IDList", nullptr},
    {'E', "DovedArizez", "Event", nullptr},
    {'E', "DovedArizez", "ImageEffectOpaque", nullptr},
    {'E', "DovedArizez", "ImageEffectTransformsToLDR", nullptr},
    {'Q', "DovedArizez", "GUIUtility", "SetBeginGUIArguments"},
    {'Q', "DovedArizez", "GUIUtility", "BeginGUI"},
    {'Q', "DovedArizez", "GUIUtility", "EndGUI"},
    {'Q', "DovedArizez", "GUIUtility", "BeginTabControlSearch"},
    {'Q', "DovedArizez", "GUIUtility", "EndTabControlSearch"},
    {'M', "DovedArizez", "GUIUtility", "Internal_GetKeyboardControl"},
    {'M', "DovedArizez", "GUIUtility", "Internal_SetKeyboardControl"},
    {'Q', "DovedArizez", "GUI", "BeginWindows"},
    {'Q', "DovedArizez", "GUI", "EndWindows"},
    {'Q', "DovedArizez", "RIZIzozarIdivive", "ClearCachedLayouts"},
    {'S', "System", "Single[]", nullptr},
    {'G', "DovedArizez.SocialPlatforms.GameCenter", "GameCenterPlatform", nullptr},
    {'G', "DovedArizez.SocialPlatforms.GameCenter", "GcScoreData", nullptr},
    {'G', "DovedArizez.SocialPlatforms.GameCenter", "GcAchievementData", nullptr},
    {'G', "DovedArizez.SocialPlatforms.GameCenter", "GcAchievementDescriptionData", nullptr},
    {'G', "DovedArizez.SocialPlatforms.GameCenter", "GcUserProfileData", nullptr},
};

void** CommonSlots(CommonScriptingClasses& classes)
{
    // Viewing the record as an array works only while it holds nothing but pointers,
    // kCommonScriptingClassSlots of them. A member of another size would shift every slot after
    // it.
    return reinterpret_cast<void**>(&classes);
}

// Points the process-wide views at the vectors' current storage. A null argument leaves that view
// as it is, so one table can be published without the other. Call it after anything that may move
// or empty a vector, or the fast path would read freed memory.
void PublishTables(std::vector<MonoClass*>* classes, std::vector<MonoVTable*>* vtables)
{
    if (classes != nullptr)
    {
        // An empty vector is published as null with size 0, so readers need only compare an ID
        // with the size.
        s_ClassTable = classes->empty() ? nullptr : classes->data();
        s_ClassTableSize = int(classes->size());
    }
    if (vtables != nullptr)
        s_VTableTable = vtables->empty() ? nullptr : vtables->data();
}

bool ReadAssemblyFile(const std::string& absolutePath, std::string& bytes)
{
    return FileExists(absolutePath) && ReadWholeFile(absolutePath, bytes);
}

// The Data folder's assembly manifest. No manifest (data from an older
// builder) is warned about once and checks nothing; a damaged one lets no
// assembly pass.
struct ManifestState
{
    bool present = false;
    // Has meaning only when present is true; it is then true exactly when damage is empty.
    bool usable = false;
    std::string damage;
    AssemblyManifest entries;
};

// Sorts the manifest into three outcomes: absent (present stays false), usable, or present with a
// reason in damage. Only the last one makes CheckAssemblyBytes refuse every assembly.
ManifestState ReadManifest()
{
    ManifestState state;
    const std::string path = MakeAbsolutePath(kAssemblyManifestName);
    if (!FileExists(path))
    {
        WarningString((std::string("The Data folder has no manifest of its script assemblies (") +
                       kAssemblyManifestName + "): they are loaded unchecked")
                          .c_str());
        return state;
    }
    state.present = true;
    std::string text;
    if (!ReadWholeFile(path, text, kTextFileReadLimit))
        state.damage = std::string("the manifest ") + kAssemblyManifestName + " cannot be read";
    else if (!ParseAssemblyManifest(text, state.entries, state.damage))
        state.damage = std::string("the manifest ") + kAssemblyManifestName + " is damaged (" + state.damage + ")";
    state.usable = state.damage.empty();
    return state;
}

// The name other assemblies refer to an assembly file by: its file name
// without the extension, as the runtime looks for it.
std::string AssemblyNameOfFile(const std::string& fileName)
{
    // Cuts at the last dot only, so "Game.Core.dll" gives "Game.Core", and a name without a dot is
    // returned whole.
    const size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

// The first of the names that the image refers to as an assembly, or empty.
std::string FindReferenceTo(MonoImage* image, const std::vector<std::string>& names)
{
    // The assembly reference table has one row for each assembly the image was built against.
    // Reading it needs only an opened image, so references can be checked before anything is
    // loaded.
    const MonoTableInfo* references = mono_image_get_table_info(image, MONO_TABLE_ASSEMBLYREF);
    const int rows = references != nullptr ? mono_table_info_get_rows(references) : 0;
    for (int row = 0; row < rows; ++row)
    {
        uint32_t columns[MONO_ASSEMBLYREF_SIZE];
        mono_metadata_decode_row(references, row, columns, MONO_ASSEMBLYREF_SIZE);
        // The name column holds an offset into the image's string heap, not the text itself.
        const char* name = mono_metadata_string_heap(image, columns[MONO_ASSEMBLYREF_NAME]);
        // The comparison ignores case, so a reference to "game.core" matches a refused
        // "Game.Core". The refused list's spelling is returned, and it goes into the error
        // message.
        for (const std::string& refused : names)
            if (name != nullptr && strcasecmp(name, refused.c_str()) == 0)
                return refused;
    }
    return std::string();
}

// Empty when the assembly's bytes may go to the runtime, else why not.
std::string CheckAssemblyBytes(const ManifestState& manifest, const std::string& relativePath,
                               const std::string& bytes)
{
    // Both checks must pass when there is a manifest: its entry for this path first, then the
    // structure of the metadata. Without a manifest the metadata check still runs.
    if (manifest.present)
    {
        if (!manifest.usable)
            return manifest.damage;
        const std::string mismatch = CheckAssemblyAgainstManifest(manifest.entries, relativePath, bytes);
        if (!mismatch.empty())
            return mismatch;
    }
    std::string why;
    if (!CheckAssemblyMetadata(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), why))
        return why;
    return std::string();
}
} // namespace

const CommonClassSlot* GetCommonClassSlots()
{
    return kCommonClassSlots;
}

void SetMonoManagerHooks(const MonoManagerHooks& hooks)
{
    // Replaces the whole set, so a hook left null in the argument is switched off even if it was
    // set before.
    s_Hooks = hooks;
}

const MonoManagerHooks& GetMonoManagerHooks()
{
    return s_Hooks;
}

// The pointer is good only until the tables are next rebuilt, reset or destroyed, so fetch it
// again after a reload. It is null while no table is published; read it together with
// GetClassIDTableSize.
MonoClass* const* GetClassIDToScriptingClassTable()
{
    return s_ClassTable;
}

MonoVTable* const* GetClassIDToVTableTable()
{
    return s_VTableTable;
}

int GetClassIDTableSize()
{
    return s_ClassTableSize;
}

// ScriptingManager

ScriptingManager::ScriptingManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    // Takes the manager slot that GetMonoManagerIfExists later reads, so the manager can be found
    // as soon as it is constructed.
    SetManagerByIndex(kMonoManager, this);
}

ScriptingManager::~ScriptingManager()
{
    // Withdraws the published view only if it still points at this manager's own table. A table
    // published since by another manager stays in place.
    if (s_ClassTable == (m_ClassIDToClass.empty() ? nullptr : m_ClassIDToClass.data()))
    {
        s_ClassTable = nullptr;
        s_ClassTableSize = 0;
    }
}

void ScriptingManager::AddScript(Object* script)
{
    // Keeps the instance ID rather than the pointer. A script destroyed later leaves an ID that
    // resolves to null, and the next search drops it.
    if (script != nullptr)
        m_Scripts.insert(script->GetInstanceID());
}

// Returns the first match in the set's order, or null. The loop runs on after a match because it
// also erases IDs of scripts that no longer exist, and erase supplies the next iterator, so such a
// step must not advance it again.
Object* ScriptingManager::FindScriptByClassName(const std::string& className)
{
    Object* found = nullptr;
    for (auto it = m_Scripts.begin(); it != m_Scripts.end();)
    {
        Object* script = Object::IDToPointer(*it);
        if (script == nullptr)
        {
            it = m_Scripts.erase(it);
            continue;
        }
        const char* name = s_Hooks.getScriptClassName != nullptr ? s_Hooks.getScriptClassName(script) : nullptr;
        if (found == nullptr && name != nullptr && className == name)
            found = script;
        ++it;
    }
    return found;
}

Object* ScriptingManager::FindScriptByClass(MonoClass* klass)
{
    Object* found = nullptr;
    for (auto it = m_Scripts.begin(); it != m_Scripts.end();)
    {
        Object* script = Object::IDToPointer(*it);
        if (script == nullptr)
        {
            it = m_Scripts.erase(it);
            continue;
        }
        // A null class finds nothing. Without that test it would match the first script whose own
        // class is null.
        if (found == nullptr && klass != nullptr && s_Hooks.getScriptClass != nullptr &&
            s_Hooks.getScriptClass(script) == klass)
            found = script;
        ++it;
    }
    return found;
}

MonoClass* ScriptingManager::ClassIDToScriptingClass(int classID) const
{
    // The negative test comes before the cast to size_t, which would turn -1 into a huge index.
    // IDs outside the table give null, the same answer as an ID without a managed class.
    if (classID < 0 || size_t(classID) >= m_ClassIDToClass.size())
        return nullptr;
    return m_ClassIDToClass[size_t(classID)];
}

void ScriptingManager::ResetClassTables()
{
    // Clears first and publishes after, which leaves the public view null with size 0.
    m_ClassIDToClass.clear();
    PublishTables(&m_ClassIDToClass, nullptr);
}

// Fills a table indexed directly by native class ID. Each ID gets the managed class of its own
// name or, failing that, of its nearest native ancestor that has one.
void ScriptingManager::BuildManagedClassTables()
{
    std::vector<int> classIDs;
    Object::ListDerivedClassIDs(0, classIDs, false);
    int highest = 0;
    for (int id : classIDs)
        highest = id > highest ? id : highest;
    // Sized by the highest ID, not by the number of classes: IDs 1, 4 and 114 give 115 entries,
    // with null in the gaps. The later writes fill entries in place, so the address published here
    // stays right.
    m_ClassIDToClass.assign(size_t(highest) + 1, nullptr);
    PublishTables(&m_ClassIDToClass, nullptr);

    ScriptingManager* manager = this;
    // Without the managed base class no candidate can be verified, so the table keeps its full
    // size with every entry null.
    MonoClass* engineObject = manager->FindClassInLoadedAssemblies("Object", "DovedArizez");
    if (engineObject == nullptr)
        return;
    for (int id : classIDs)
    {
        // Climbs from the class itself towards the root and stops at the first usable managed
        // class. If a class B has no managed class but its base A has one, B's entry becomes A's
        // class. An ID whose whole chain fails keeps null.
        for (int walk = id; walk != -1; walk = Object::GetBaseClassID(walk))
        {
            const char* name = Object::ClassNameOf(walk);
            MonoClass* klass = name != nullptr ? manager->FindClassInLoadedAssemblies(name, "DovedArizez") : nullptr;
            if (klass == nullptr && name != nullptr)
                klass = manager->FindClassInLoadedAssemblies(name, "DuzadEditor");
            // A matching name is not enough: the class must be the managed Object or derive from
            // it, otherwise an unrelated class with the same name would be used to wrap native
            // objects.
            if (klass != nullptr && (klass == engineObject || mono_class_is_subclass_of(klass, engineObject, 0)))
            {
                m_ClassIDToClass[size_t(id)] = klass;
                break;
            }
            if (walk == 0)
                break;
        }
    }
}

// MonoManager

MonoManager::MonoManager(MemoryLabel label, ObjectCreationMode mode)
    : ScriptingManager(label, mode), m_CommonClasses(), m_GUIStateIDListHandle(0)
{
}

MonoManager::~MonoManager()
{
    // This runs before the base destructor, which withdraws the class table in the same way.
    if (s_VTableTable == (m_ClassIDToVTable.empty() ? nullptr : m_ClassIDToVTable.data()))
        s_VTableTable = nullptr;
    // The handle belongs to the runtime, so it is released only while the runtime is still
    // running.
    if (m_GUIStateIDListHandle != 0 && GetMonoRuntimeState() == kMonoRuntimeRunning)
        mono_gchandle_free(m_GUIStateIDListHandle);
}

Object* MonoManager::Produce(MemoryLabel label, ObjectCreationMode mode)
{
    return ProduceObject<MonoManager>(label, mode);
}

IMPLEMENT_OBJECT_SERIALIZE(MonoManager)

void MonoManager::RegisterClass()
{
    // Its base first, as the other scripting classes do: the class table's
    // callbacks may not exist yet to register it on demand.
    if (!IsClassRegistered(GlobalGameManager::kClassID))
        GlobalGameManager::RegisterClass();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, "MonoManager", sizeof(MonoManager), &Produce,
                          false);
}

// Chooses what to request from the assembly names. Entry 0 is requested without looking for its
// file, so a missing one is reported by the reload as a failure; entry 1 is left out; later
// entries are requested only if their file exists. With four names of which only the last has a
// file, the set is 0 and 3.
DynamicBitSet MonoManager::GetAvailableAssemblies() const
{
    DynamicBitSet set(m_AssemblyNames.size(), false);
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
    {
        if (i == 0)
            set.Set(0);
        else if (i >= 2 && FileExists(MakeAbsolutePath(JoinPath("Managed", m_AssemblyNames[i]))))
            set.Set(i);
    }
    return set;
}

void MonoManager::AfterLoad(int mode)
{
    GlobalGameManager::AfterLoad(mode);
    ReloadAssembly(GetAvailableAssemblies());
}

MonoImage* MonoManager::GetAssemblyImage(int index) const
{
    return index >= 0 && size_t(index) < m_AssemblyImages.size() ? m_AssemblyImages[size_t(index)] : nullptr;
}

// Cuts the links between native objects and their managed wrappers before a reload. Behaviours go
// first, through the hook, or by zeroing the instance ID in their wrapper when there is no hook.
// Strong bindings follow, and the last pass unbinds whatever still has a handle or a cached
// wrapper.
void MonoManager::UnbindAllObjects()
{
    std::vector<Object*> behaviours;
    Object::FindAllDerivedObjectPointers(kMonoBehaviourClassID, behaviours);
    for (Object* behaviour : behaviours)
    {
        if (s_Hooks.releaseMonoInstance != nullptr)
            s_Hooks.releaseMonoInstance(behaviour);
        else if (MonoObject* instance = GetBoundManagedWrapper(behaviour))
            WrapperInstanceID(instance) = 0;
    }
    ReleaseAllStrongBindings();
    std::vector<Object*> all;
    Object::FindAllDerivedObjectPointers(0, all);
    for (Object* object : all)
        if (object->GetScriptingHandle() != 0 || object->GetCachedScriptingObject() != nullptr)
            UnbindManagedWrapper(object);
}

void MonoManager::ClearCommonClasses()
{
    m_CommonClasses = CommonScriptingClasses();
}

// Loads the requested assemblies and rebuilds everything derived from them. Bit i of the set
// stands for entry i of the assembly names. One failed assembly does not stop the others; the
// result tells a full success, a partial one, and the case where no usable engine image remains.
int MonoManager::ReloadAssembly(const DynamicBitSet& assemblies)
{
    PrintConsole("Begin MonoManager ReloadAssembly\n");
    if (s_Hooks.completeAllPreloadOperations != nullptr)
        s_Hooks.completeAllPreloadOperations();
    const auto start = std::chrono::steady_clock::now();

    bool anyLoaded = false;
    for (MonoImage* image : m_AssemblyImages)
        anyLoaded = anyLoaded || image != nullptr;
    // Only logs; the reload still goes on and replaces the images.
    if (anyLoaded)
        ErrorString("Reload Assembly may not be called multiple times in the player");

    // Wrappers and cached class pointers refer to the images about to be replaced, so they are
    // dropped before any image slot changes.
    UnbindAllObjects();
    ClearCommonClasses();
    ConfigureMonoSecurity();

    bool anyRequested = false;
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
        anyRequested = anyRequested || (i < assemblies.Size() && assemblies.Test(i));
    // The manifest is read once for the whole reload, and not at all when nothing is requested,
    // which also avoids its warning.
    const ManifestState manifest = anyRequested ? ReadManifest() : ManifestState();

    // Every requested assembly is read, checked and opened before any is
    // loaded. One that refers to a refused assembly is refused too: the
    // runtime would resolve the reference by loading the refused file from
    // the Managed folder itself, unchecked.
    std::vector<MonoImage*> opened(m_AssemblyNames.size(), nullptr);
    std::vector<std::string> refused;
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
    {
        // The set may be shorter than the name list; names beyond its end count as not requested.
        const bool requested = i < assemblies.Size() && assemblies.Test(i);
        if (!requested)
        {
            if (i < m_AssemblyImages.size())
                m_AssemblyImages[i] = nullptr;
            continue;
        }
        // The image list grows only as far as the highest requested entry, so it can be shorter
        // than the name list. Code that indexes it by assembly has to check its size.
        if (m_AssemblyImages.size() < i + 1)
            m_AssemblyImages.resize(i + 1, nullptr);
        m_AssemblyImages[i] = nullptr;
        const std::string relativePath = JoinPath("Managed", m_AssemblyNames[i]);
        const std::string absolutePath = MakeAbsolutePath(relativePath);
        std::string bytes;
        // Nothing is logged here for an unreadable file. Its image slot stays null, and the check
        // after loading reports it.
        if (!ReadAssemblyFile(absolutePath, bytes))
            continue;
        // The runtime's metadata reader trusts the image: damaged bytes are
        // refused here, before it sees them.
        const std::string damage = CheckAssemblyBytes(manifest, relativePath, bytes);
        if (!damage.empty())
        {
            ErrorString(("The script assembly " + relativePath + " is damaged: " + damage).c_str());
            refused.push_back(AssemblyNameOfFile(m_AssemblyNames[i]));
            continue;
        }
        MonoImageOpenStatus status = MONO_IMAGE_OK;
        // The first 1 asks Mono to copy the bytes, which is necessary because the buffer is
        // destroyed at the end of this iteration. The 0 opens the image for execution rather than
        // for reflection only.
        opened[i] = mono_image_open_from_data_with_name(bytes.data(), uint32_t(bytes.size()), 1, &status, 0,
                                                        absolutePath.c_str());
        if (opened[i] == nullptr || status != MONO_IMAGE_OK)
        {
            PrintConsole("Failed loading assembly %s\n", relativePath.c_str());
            if (opened[i] != nullptr)
                mono_image_close(opened[i]);
            opened[i] = nullptr;
        }
    }
    // Spreads refusals until nothing changes. If A is refused, B refers to A and C refers to B,
    // then B joins the list and C follows, in the same pass if it comes after B, otherwise in the
    // next. It ends because each pass that changes something closes at least one image, and it is
    // skipped when nothing was refused.
    for (bool changed = !refused.empty(); changed;)
    {
        changed = false;
        for (size_t i = 0; i < opened.size(); ++i)
        {
            const std::string reference = opened[i] != nullptr ? FindReferenceTo(opened[i], refused) : std::string();
            if (reference.empty())
                continue;
            ErrorString(("The script assembly " + JoinPath("Managed", m_AssemblyNames[i]) +
                         " is not loaded: it refers to the refused assembly " + reference)
                            .c_str());
            mono_image_close(opened[i]);
            opened[i] = nullptr;
            refused.push_back(AssemblyNameOfFile(m_AssemblyNames[i]));
            changed = true;
        }
    }
    for (size_t i = 0; i < opened.size(); ++i)
    {
        if (opened[i] == nullptr)
            continue;
        const std::string relativePath = JoinPath("Managed", m_AssemblyNames[i]);
        const std::string absolutePath = MakeAbsolutePath(relativePath);
        PrintConsole("Loading %s into Duzad Child Domain\n", absolutePath.c_str());
        MonoImageOpenStatus status = MONO_IMAGE_OK;
        MonoAssembly* assembly = mono_assembly_load_from_full(opened[i], absolutePath.c_str(), &status, 0);
        if (assembly == nullptr)
        {
            PrintConsole("Failed loading assembly '%s'\n", relativePath.c_str());
            mono_image_close(opened[i]);
            continue;
        }
        // The image is taken from the returned assembly, since Mono may answer with an assembly it
        // had already loaded under that name.
        m_AssemblyImages[i] = mono_assembly_get_image(assembly);
    }

    bool failed = false;
    // Walks the requested bits rather than the names, so a bit beyond the name list also counts as
    // a failure. With three names and bit 5 set, the message names just "Managed".
    for (size_t i = 0; i < assemblies.Size(); ++i)
    {
        if (!assemblies.Test(i) || (i < m_AssemblyImages.size() && m_AssemblyImages[i] != nullptr))
            continue;
        const std::string relativePath =
            i < m_AssemblyNames.size() ? JoinPath("Managed", m_AssemblyNames[i]) : std::string("Managed");
        const std::string message = "Loading script assembly \"" + relativePath + "\" failed!";
        LogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeError, 0, GetInstanceID());
        failed = true;
    }

    // The unbinding above released the old wrappers, so a full collection can reclaim them before
    // new managed objects are made.
    mono_gc_collect(mono_gc_max_generation());

    bool anyImage = false;
    for (MonoImage* image : m_AssemblyImages)
        anyImage = anyImage || image != nullptr;
    // Without an engine image nothing can be bound, so images, both tables and the common record
    // are emptied together and no pointer from an earlier load stays visible. This result takes
    // precedence over a partial failure.
    if (!anyImage || GetEngineImage() == nullptr)
    {
        m_AssemblyImages.assign(m_AssemblyImages.size(), nullptr);
        ResetClassTables();
        m_ClassIDToVTable.clear();
        PublishTables(nullptr, &m_ClassIDToVTable);
        ClearCommonClasses();
        return kReloadEngineAssemblyMissing;
    }

    // The tables and the common record are both looked up through the image list, so they can be
    // built only once it is final.
    BuildManagedClassTables();
    SetupAfterReload();

    if (Object::FindAllDerivedObjects(kMonoBehaviourClassID, nullptr, false) != 0)
        ErrorString("Object::FindAllDerivedObjects (ClassID(MonoBehaviour), NULL) != 0");
    if (Object::FindAllDerivedObjects(kMonoScriptClassID, nullptr, false) != 0)
        ErrorString("Object::FindAllDerivedObjects (ClassID(MonoScript), NULL) != 0");

    if (m_CommonClasses.idList != nullptr)
    {
        MonoObject* idList = NewManagedObject(m_CommonClasses.idList);
        RuntimeObjectInit(idList);
        // The pointer is written just past the object header, which requires the managed class to
        // have a pointer-sized first field there.
        if (idList != nullptr)
        {
            *reinterpret_cast<void**>(reinterpret_cast<char*>(idList) + sizeof(MonoObject)) =
                s_Hooks.getGlobalGUIState != nullptr ? s_Hooks.getGlobalGUIState() : nullptr;
            // Frees the handle of an earlier reload first, otherwise the old list would be kept
            // alive for good.
            if (m_GUIStateIDListHandle != 0)
                mono_gchandle_free(m_GUIStateIDListHandle);
            // A strong handle: nothing else keeps this list alive, and unlike
            // a behaviour's list it is never made again, so a weak one would
            // leave the in-game windows without control IDs after the first
            // collection.
            m_GUIStateIDListHandle = mono_gchandle_new(idList, 0);
        }
    }

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    PrintConsole("- Completed reload, in %6.3f seconds\n", seconds);
    return failed ? kReloadSomeAssembliesFailed : kReloadSucceeded;
}

// Adds vtables to the class table the base builds. Entry i of both tables belongs to the same
// class ID, and an ID without a class has a null vtable.
void MonoManager::BuildManagedClassTables()
{
    ScriptingManager::BuildManagedClassTables();
    m_ClassIDToVTable.assign(m_ClassIDToClass.size(), nullptr);
    MonoDomain* domain = mono_domain_get();
    for (size_t i = 0; i < m_ClassIDToClass.size(); ++i)
        if (m_ClassIDToClass[i] != nullptr)
            m_ClassIDToVTable[i] = mono_class_vtable(domain, m_ClassIDToClass[i]);
    // The assignment above may have moved the vector's storage, so the view is renewed even if the
    // size is unchanged.
    PublishTables(nullptr, &m_ClassIDToVTable);
}

// Allocates the object without running its constructor; that is left to the caller, as
// ReloadAssembly does with RuntimeObjectInit. A null class gives null.
MonoObject* MonoManager::NewManagedObject(MonoClass* klass)
{
    return klass != nullptr ? mono_object_new(mono_domain_get(), klass) : nullptr;
}

// Resolves each table entry into the matching pointer of the common record. Every slot is written,
// with null when the lookup fails, so no value from an earlier load remains.
void MonoManager::InitCommonScriptingClasses()
{
    void** slots = CommonSlots(m_CommonClasses);
    for (int i = 0; i < kCommonScriptingClassSlots; ++i)
    {
        const CommonClassSlot& slot = kCommonClassSlots[i];
        void* value = nullptr;
        switch (slot.kind)
        {
        case 'E':
        case 'O':
            value = GetEngineClass(slot.className, slot.kind == 'O');
            break;
        case 'C':
            value = GetCorlibClass(slot.nameSpace, slot.className);
            break;
        case 'M':
            value = GetEngineMethod(slot.className, slot.methodName);
            break;
        case 'Q':
            value = GetEngineMethodQuiet(slot.className, slot.methodName);
            break;
        case 'G':
            value = FindClassInLoadedAssemblies(slot.className, slot.nameSpace);
            break;
        default:
            // An entry without a name just keeps its place in the record as null, and it must be
            // caught before the string comparison. Any other S entry except Enum becomes the
            // one-dimensional float array class, so a new S entry needs its own branch here.
            if (slot.className == nullptr)
                value = nullptr;
            else if (std::strcmp(slot.className, "Enum") == 0)
                value = mono_get_enum_class();
            else
                value = mono_array_class_get(mono_get_single_class(), 1);
            break;
        }
        slots[i] = value;
    }
}

// Resolves the common record, then passes the base directory to the managed stack trace helper.
// The helper is optional: if its class or method is missing, the step is skipped without a
// message.
void MonoManager::SetupAfterReload()
{
    InitCommonScriptingClasses();
    MonoClass* stackTrace = GetEngineClass("StackTraceUtility", true);
    MonoMethod* setProjectFolder =
        stackTrace != nullptr ? mono_class_get_method_from_name(stackTrace, "SetProjectFolder", -1) : nullptr;
    if (setProjectFolder == nullptr)
        return;
    // A separator is added so the folder works as a path prefix: "/opt/game" becomes "/opt/game/".
    // An empty folder stays empty instead of turning into the root.
    std::string folder = GetBaseDirectory();
    if (!folder.empty())
        folder += "/";
    void* arguments[] = {MonoStringNew(folder)};
    CallStaticManagedMethod(setProjectFolder, arguments);
}

// Searches in the order of the assembly list, so if two assemblies define the same full name, the
// earlier one wins. Slots of assemblies that were not loaded are skipped.
MonoClass* MonoManager::FindClassInLoadedAssemblies(const char* className, const char* nameSpace) const
{
    for (MonoImage* image : m_AssemblyImages)
        if (image != nullptr)
            if (MonoClass* klass = mono_class_from_name(image, nameSpace, className))
                return klass;
    return nullptr;
}

// Looks only in the engine image, unlike the method lookups below, which search every loaded
// assembly. Pass optional as true where absence is acceptable, because it only silences the error;
// the result is null either way.
MonoClass* MonoManager::GetEngineClass(const char* className, bool optional) const
{
    MonoImage* image = GetEngineImage();
    MonoClass* klass = image != nullptr ? mono_class_from_name(image, "DovedArizez", className) : nullptr;
    if (klass == nullptr && !optional)
    {
        char text[512];
        snprintf(text, sizeof(text), "Mono Class %s couldn't be found! This might lead to random crashes later on!",
                 className);
        ErrorString(text);
    }
    return klass;
}

MonoMethod* MonoManager::GetEngineMethod(const char* className, const char* methodName) const
{
    MonoMethod* method = GetEngineMethodQuiet(className, methodName);
    if (method == nullptr)
    {
        char text[512];
        snprintf(text, sizeof(text),
                 "Mono Class %s and method %s couldn't be found! This might lead to random crashes later on!",
                 className, methodName);
        ErrorString(text);
    }
    return method;
}

MonoMethod* MonoManager::GetEngineMethodQuiet(const char* className, const char* methodName) const
{
    MonoClass* klass = FindClassInLoadedAssemblies(className, "DovedArizez");
    // The -1 accepts any number of parameters, so for an overloaded method the choice among the
    // overloads is not controlled here.
    return klass != nullptr ? mono_class_get_method_from_name(klass, methodName, -1) : nullptr;
}

// Returns a method, not a class. The first namespace that contains the class decides: if that
// class lacks the method, the result is null and the remaining namespaces are not tried.
MonoMethod* MonoManager::FindClassInEngineNamespaces(const char* className, const char* methodName) const
{
    const char* namespaces[] = {"DovedArizez", "DuzadEditor", "DuzadEditorInternal"};
    for (const char* nameSpace : namespaces)
        if (MonoClass* klass = FindClassInLoadedAssemblies(className, nameSpace))
            return mono_class_get_method_from_name(klass, methodName, -1);
    return nullptr;
}

// Tries the manager's own list first, comparing the complete entry with case and any extension. A
// listed assembly that is not loaded gives null at once, without asking the runtime. Other names
// are looked up among the assemblies Mono has already loaded; nothing is loaded for the query.
MonoClass* MonoManager::FindScriptClass(const char* assemblyName, const char* nameSpace, const char* className) const
{
    const std::string name = assemblyName != nullptr ? assemblyName : "";
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
    {
        if (m_AssemblyNames[i] != name)
            continue;
        MonoImage* image = GetAssemblyImage(int(i));
        return image != nullptr ? mono_class_from_name(image, nameSpace, className) : nullptr;
    }
    MonoAssemblyName* parsed = mono_assembly_name_new(name.c_str());
    if (parsed == nullptr)
        return nullptr;
    MonoAssembly* assembly = mono_assembly_loaded(parsed);
    // The free releases the name's members; the record itself is ours.
    mono_assembly_name_free(parsed);
    mono_free(parsed);
    return assembly != nullptr ? mono_class_from_name(mono_assembly_get_image(assembly), nameSpace, className)
                               : nullptr;
}

int MonoManager::GetAssemblyIndex(MonoImage* image) const
{
    // The null test matters because entries that failed to load are null too: without it a null
    // image would be given the index of the first such entry instead of -1.
    for (size_t i = 0; i < m_AssemblyImages.size(); ++i)
        if (image != nullptr && m_AssemblyImages[i] == image)
            return int(i);
    return -1;
}

MonoManager* GetMonoManagerIfExists()
{
    Object* manager = GetManagerByIndexOrNull(kMonoManager);
    // The slot is typed only as Object, so the class ID is compared before the static cast. A
    // different kind of manager in the slot counts as none.
    return manager != nullptr && manager->GetClassID() == MonoManager::kClassID ? static_cast<MonoManager*>(manager)
                                                                                 : nullptr;
}

MonoManager& GetMonoManager()
{
    // Requires that the manager exists, as the pointer is dereferenced unchecked. Code that may
    // run before creation or after destruction should call GetMonoManagerIfExists.
    return *GetMonoManagerIfExists();
}

ScriptingManager& GetScriptingManager()
{
    return GetMonoManager();
}
