/*
 * Finds assets by name and loads what they depend on. ResourceManager looks up project assets by
 * lower-case path and keeps its dependency records sorted by instance ID, so that the preloading
 * walk can find each record by binary search. BuiltinResourceManager turns a fixed table into a
 * list sorted by name and class, adds objects made in memory to the same list, and resolves an
 * entry when it is asked for. Both lists depend on being sorted and searched by the same order, so
 * a change to one comparison must be made in the other.
 */
#include "Runtime/Misc/ResourceManager.h"

#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <set>

ResourceManager::ResourceManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

void ResourceManager::RegisterClass()
{
    // Registers the parent first, and only once however many manager classes ask for it.
    if (!IsClassRegistered(GlobalGameManager::kClassID))
        GlobalGameManager::RegisterClass();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, "ResourceManager", sizeof(ResourceManager),
                          ProduceObject<ResourceManager>, false);
}

void ResourceManager::WriteBinary(BinaryWriteTransfer& transfer)
{
    transfer.Transfer(*this, "Base", 0);
}

// Differs from the other three transfers by the sort that follows the fields, which is why these
// functions are written out here.
void ResourceManager::ReadBinary(BinaryReadTransfer& transfer)
{
    transfer.Transfer(*this, "Base", 0);
    // The order of records in the data need not be the order of instance IDs, and FindDependencies
    // would miss records in an unsorted list.
    SortDependencies();
}

void ResourceManager::RemapReferences(PPtrRemapTransfer& transfer)
{
    transfer.Transfer(*this, "Base", 0);
}

void ResourceManager::BuildTypeTree(TypeTreeTransfer& transfer)
{
    transfer.Transfer(*this, "Base", 0);
}

void ResourceManager::SortDependencies()
{
    // Stable, so records that share an instance ID keep their order in the data, and
    // FindDependencies returns the first of them.
    std::stable_sort(m_DependentAssets.begin(), m_DependentAssets.end(),
                     [](const ResourceManager_Dependency& a, const ResourceManager_Dependency& b) {
                         return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID();
                     });
}

ResourceManager::Range ResourceManager::GetPathRange(const std::string& path) const
{
    // Only the request is lowered, so the container's keys must already be lower case. Several
    // objects may share one path, hence a range; an unknown path gives an empty one, with both
    // ends equal.
    return m_Container.equal_range(ToLowerString(path));
}

// Binary search for the record of one object; null when it has none. The pointer goes into
// m_DependentAssets and is valid only until that vector changes.
const ResourceManager_Dependency* ResourceManager::FindDependencies(int instanceID) const
{
    auto found = std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), instanceID,
                                  [](const ResourceManager_Dependency& record, int id) {
                                      return record.m_Object.GetInstanceID() < id;
                                  });
    // The search returns the first ID that is not smaller, not necessarily the one asked for: with
    // 10, 20 and 30, a request for 15 lands on 20 and must be refused.
    if (found == m_DependentAssets.end() || found->m_Object.GetInstanceID() != instanceID)
        return nullptr;
    return &*found;
}

// Resolves everything the object depends on, directly or through other records. The object itself
// is resolved only if a record on the way names it. If A lists B and C, and B lists D, the order
// is B, D, C.
void ResourceManager::PreloadDependencies(int instanceID)
{
    // Depth-first over the dependency records, in the order a recursive walk
    // visits them, with an explicit stack: chains in the data can be far
    // deeper than the thread's stack.
    struct Frame
    {
        // Points into m_DependentAssets, so that vector must not change during the walk.
        const ResourceManager_Dependency* record;
        // Index of the dependency to handle when this frame is on top again.
        size_t next;
    };
    // Holds only IDs that have a record. An object without one cannot lead further, so it is not
    // noted and may be resolved again when another record names it.
    std::set<int> visited;
    std::vector<Frame> stack;

    const ResourceManager_Dependency* first = FindDependencies(instanceID);
    if (first == nullptr)
        return;
    // Marks the start too: if A lists B and B lists A, A is resolved as B's dependency but its
    // record is not walked a second time.
    visited.insert(instanceID);
    stack.push_back(Frame{first, 0});
    while (!stack.empty())
    {
        Frame& top = stack.back();
        // Every dependency of this record is done; a record with an empty list ends here at once.
        if (top.next >= top.record->m_Dependencies.size())
        {
            // The reference top is dead after this, so the loop must start over and fetch the new
            // top.
            stack.pop_back();
            continue;
        }
        // The index moves on before anything is pushed, so the frame continues with the following
        // dependency when the walk returns to it.
        const int dependency = top.record->m_Dependencies[top.next++].GetInstanceID();
        // Resolving reads the object when it is not in memory.
        PPtr<Object>::FromInstanceID(dependency).Resolve();
        // Checked after resolving: a repeated dependency is still resolved, and only the walk
        // through its record is skipped.
        if (visited.count(dependency) != 0)
            continue;
        const ResourceManager_Dependency* record = FindDependencies(dependency);
        if (record == nullptr)
            continue;
        // Marked when pushed, not when finished, so a cycle cannot push the same record again. The
        // stack therefore never holds more frames than there are records.
        visited.insert(dependency);
        stack.push_back(Frame{record, 0}); // invalidates top; not used again
    }
}

ResourceManager* GetResourceManagerPtr()
{
    // Null when the slot is empty; GetResourceManager below dereferences without a test.
    return static_cast<ResourceManager*>(GetManagerByIndexOrNull(kResourceManager));
}

ResourceManager& GetResourceManager()
{
    return *static_cast<ResourceManager*>(GetManagerByIndex(kResourceManager));
}

namespace
{
// The file whose objects the table's path IDs refer to.
const char* const kBuiltinResourcePath = "Library/duzad default resources";
// Must equal the ID that ClassIDOfName gives for "MonoScript", or GetBuiltinScript finds none of
// the table's scripts.
const int kMonoScriptClassID = 115;

// Path ID in the resource file, name and class. A name alone is not unique: "Arial.ttf" is a
// Texture2D (10103), a Material (10100) and a Font (10102), so lookups need the class too. Rows
// may stand in any order because InitializeResources sorts its own list.
const BuiltinResourceManager::TableEntry kBuiltinTable[] = {
    {6, "Normal-VertexLit.shader", "Shader"},
    {1, "Normal-DiffuseFast.shader", "Shader"},
    {7, "Normal-Diffuse.shader", "Shader"},
    {2, "Normal-Bumped.shader", "Shader"},
    {3, "Normal-Glossy.shader", "Shader"},
    {4, "Normal-BumpSpec.shader", "Shader"},
    {5, "Normal-DiffuseDetail.shader", "Shader"},
    {14, "Illumin-VertexLit.shader", "Shader"},
    {10, "Illumin-Diffuse.shader", "Shader"},
    {11, "Illumin-Bumped.shader", "Shader"},
    {12, "Illumin-Glossy.shader", "Shader"},
    {13, "Illumin-BumpSpec.shader", "Shader"},
    {24, "Reflect-VertexLit.shader", "Shader"},
    {25, "Reflect-BumpNolight.shader", "Shader"},
    {20, "Reflect-Diffuse.shader", "Shader"},
    {21, "Reflect-Bumped.shader", "Shader"},
    {26, "Reflect-BumpVertexLit.shader", "Shader"},
    {22, "Reflect-Glossy.shader", "Shader"},
    {23, "Reflect-BumpSpec.shader", "Shader"},
    {34, "Alpha-VertexLit.shader", "Shader"},
    {30, "Alpha-Diffuse.shader", "Shader"},
    {31, "Alpha-Bumped.shader", "Shader"},
    {32, "Alpha-Glossy.shader", "Shader"},
    {33, "Alpha-BumpSpec.shader", "Shader"},
    {50, "AlphaTest-VertexLit.shader", "Shader"},
    {51, "AlphaTest-Diffuse.shader", "Shader"},
    {52, "AlphaTest-Bumped.shader", "Shader"},
    {53, "AlphaTest-Glossy.shader", "Shader"},
    {54, "AlphaTest-BumpSpec.shader", "Shader"},
    {8, "Normal-Parallax.shader", "Shader"},
    {9, "Normal-ParallaxSpec.shader", "Shader"},
    {15, "Illumin-Parallax.shader", "Shader"},
    {16, "Illumin-ParallaxSpec.shader", "Shader"},
    {27, "Reflect-Parallax.shader", "Shader"},
    {28, "Reflect-ParallaxSpec.shader", "Shader"},
    {35, "Alpha-Parallax.shader", "Shader"},
    {36, "Alpha-ParallaxSpec.shader", "Shader"},
    {60, "Shadow-ScreenBlur.shader", "Shader"},
    {61, "Camera-DepthTexture.shader", "Shader"},
    {62, "Camera-DepthNormalTexture.shader", "Shader"},
    {63, "Internal-PrePassLighting.shader", "Shader"},
    {64, "Internal-PrePassCollectShadows.shader", "Shader"},
    {65, "Internal-CombineDepthNormals.shader", "Shader"},
    {66, "Internal-BlitCopy.shader", "Shader"},
    {67, "Shadow-ScreenBlurRotated.shader", "Shader"},
    {100, "Decal.shader", "Shader"},
    {101, "Flare.shader", "Shader"},
    {102, "Internal-Flare.shader", "Shader"},
    {103, "skybox cubed.shader", "Shader"},
    {104, "skybox.shader", "Shader"},
    {105, "Internal-Halo.shader", "Shader"},
    {200, "Particle Add.shader", "Shader"},
    {201, "Particle AddMultiply.shader", "Shader"},
    {202, "Particle AddSmooth.shader", "Shader"},
    {203, "Particle Alpha Blend.shader", "Shader"},
    {205, "Particle Multiply.shader", "Shader"},
    {206, "Particle MultiplyDouble.shader", "Shader"},
    {207, "Particle Premultiply Blend.shader", "Shader"},
    {208, "Particle VertexLit Blended.shader", "Shader"},
    {9000, "Internal-GUITextureClip.shader", "Shader"},
    {9001, "Internal-GUITextureClipText.shader", "Shader"},
    {9002, "Internal-GUITexture.shader", "Shader"},
    {9003, "Internal-GUITextureBlit.shader", "Shader"},
    {10101, "Font.shader", "Shader"},

    {10001, "Soft.psd", "Texture2D"},
    {10103, "Arial.ttf", "Texture2D"},
    {10300, "Default-Particle.psd", "Texture2D"},
    {10401, "EscToExit_back.png", "Texture2D"},
    {10402, "EscToExit_text.png", "Texture2D"},
    {10411, "WarningSign.psd", "Texture2D"},
    {11001, "GameSkin/box.png", "Texture2D"},
    {11002, "GameSkin/button active.png", "Texture2D"},
    {11003, "GameSkin/button hover.png", "Texture2D"},
    {11004, "GameSkin/button on hover.png", "Texture2D"},
    {11005, "GameSkin/button on.png", "Texture2D"},
    {11006, "GameSkin/button.png", "Texture2D"},
    {11007, "GameSkin/horizontal scrollbar thumb.png", "Texture2D"},
    {11008, "GameSkin/horizontal scrollbar.png", "Texture2D"},
    {11009, "GameSkin/horizontalslider.png", "Texture2D"},
    {11010, "GameSkin/slider thumb active.png", "Texture2D"},
    {11011, "GameSkin/slider thumb.png", "Texture2D"},
    {11012, "GameSkin/slidert humb hover.png", "Texture2D"},
    {11013, "GameSkin/toggle active.png", "Texture2D"},
    {11014, "GameSkin/toggle hover.png", "Texture2D"},
    {11015, "GameSkin/toggle on hover.png", "Texture2D"},
    {11016, "GameSkin/toggle on.png", "Texture2D"},
    {11017, "GameSkin/toggle on active.png", "Texture2D"},
    {11018, "GameSkin/toggle.png", "Texture2D"},
    {11019, "GameSkin/vertical scrollbar thumb.png", "Texture2D"},
    {11020, "GameSkin/vertical scrollbar.png", "Texture2D"},
    {11021, "GameSkin/verticalslider.png", "Texture2D"},
    {11022, "GameSkin/window on.png", "Texture2D"},
    {11023, "GameSkin/window.png", "Texture2D"},
    {11024, "GameSkin/textfield.png", "Texture2D"},
    {11025, "GameSkin/textfield on.png", "Texture2D"},
    {11026, "GameSkin/textfield hover.png", "Texture2D"},

    {10100, "Arial.ttf", "Material"},
    {10301, "Default-Particle.mat", "Material"},
    {10302, "Default-Diffuse.mat", "Material"},
    {10102, "Arial.ttf", "Font"},
    {10202, "Cube.fbx", "Mesh"},
    {10206, "New-Cylinder.fbx", "Mesh"},
    {10207, "New-Sphere.fbx", "Mesh"},
    {10208, "New-Capsule.fbx", "Mesh"},
    {10209, "New-Plane.fbx", "Mesh"},
    {10200, "Sphere.fbx", "Mesh"},
    {10203, "Cylinder.fbx", "Mesh"},
    {10204, "Plane.fbx", "Mesh"},
    {10205, "Capsule.fbx", "Mesh"},
    {11000, "GameSkin/GameSkin.guiskin", "MonoBehaviour"},
    {11999, "UserAuthorizationDialog", "MonoScript"},
    {12000, "Terrain", "MonoScript"},
    {12001, "GUISkin", "MonoScript"},
};

// Orders by name, then by class ID among equal names. The sort, the lookup and the insertion share
// it; a different order in one of them would break the binary searches.
bool ResourceLess(const BuiltinResourceManager::Resource& a, const BuiltinResourceManager::Resource& b)
{
    const int byName = a.name.compare(b.name);
    if (byName != 0)
        return byName < 0;
    return a.classID < b.classID;
}
} // namespace

const BuiltinResourceManager::TableEntry* BuiltinResourceManager::GetTable(size_t& count)
{
    // Taken from the array, so a new row needs no change here.
    count = sizeof kBuiltinTable / sizeof kBuiltinTable[0];
    return kBuiltinTable;
}

// Builds the searchable list from the table. Only instance IDs are gathered; the objects are
// resolved one at a time in GetResource.
void BuiltinResourceManager::InitializeResources()
{
    m_ResourcePath = kBuiltinResourcePath;
    m_Registered = true;
    // A repeated call rebuilds the list instead of doubling it. Entries placed by
    // AddMemoryResource go as well, so those must be added after this call.
    m_Resources.clear();
    PersistentManager& persistent = GetPersistentManager();
    for (const TableEntry& entry : kBuiltinTable)
    {
        Resource resource;
        resource.name = entry.name;
        // Requests come with a class ID, so the table's class name is converted once here.
        resource.classID = Object::ClassIDOfName(entry.className);
        resource.pathID = entry.pathID;
        resource.instanceID = persistent.GetInstanceIDFromPathAndFileID(m_ResourcePath, entry.pathID);
        m_Resources.push_back(resource);
    }
    // Sorted once, after the last entry; GetResource must not search before this.
    std::sort(m_Resources.begin(), m_Resources.end(), ResourceLess);
}

// Finds a built-in object by exact name and class, and returns null when there is none. The name
// is case-sensitive, unlike a path given to ResourceManager.
Object* BuiltinResourceManager::GetResource(int classID, const std::string& name)
{
    // The graphics start-up asks for these two before the table is filled;
    // every other early request is answered at once.
    if (!m_Registered && !m_HasMemoryResources && name != "Internal-Halo.shader" &&
        name != "Internal-GUITexture.shader")
        return nullptr;
    // Only the name and the class take part in the comparison, so the other members need no value.
    Resource key;
    key.name = name;
    key.classID = classID;
    auto found = std::lower_bound(m_Resources.begin(), m_Resources.end(), key, ResourceLess);
    // The search may stop at a neighbour: asking for a Mesh named "Arial.ttf" can land on an entry
    // with that name but another class.
    if (found == m_Resources.end() || found->name != name || found->classID != classID)
        return nullptr;
    Object* object = PPtr<Object>::FromInstanceID(found->instanceID).Resolve();
    // The resolved object may also be of a class derived from the one asked for.
    if (object != nullptr && Object::DerivesFromClassID(object, classID))
        return object;
    // Reached only when the name is listed but its object is missing or of the wrong class; an
    // unknown name returns null above without a message.
    ErrorString(("The resource " + name + " could not be loaded from the resource file!").c_str());
    return nullptr;
}

// Makes an object created in memory findable by name. The list keeps its instance ID, not a
// pointer, and takes no ownership.
void BuiltinResourceManager::AddMemoryResource(const std::string& name, Object& object)
{
    Resource key;
    key.name = name;
    key.classID = object.GetClassID();
    // The object does not come from the resource file; no table row uses 0.
    key.pathID = 0;
    key.instanceID = object.GetInstanceID();
    // Gives either the existing entry or the place where a new one keeps the list sorted, so no
    // new sort is needed.
    auto found = std::lower_bound(m_Resources.begin(), m_Resources.end(), key, ResourceLess);
    if (found != m_Resources.end() && found->name == name && found->classID == key.classID)
        *found = key;
    else
        m_Resources.insert(found, key);
    // From now on GetResource searches the list even if InitializeResources has not run.
    m_HasMemoryResources = true;
}

Object* BuiltinResourceManager::GetBuiltinScript(const std::string& name)
{
    // Takes the table's script name, such as "GUISkin"; the class ID keeps out assets of other
    // kinds with the same name.
    return GetResource(kMonoScriptClassID, name);
}

// Returns to the state before InitializeResources. The flags are reset with the list, so later
// requests count as early ones again.
void BuiltinResourceManager::Clear()
{
    m_Resources.clear();
    m_ResourcePath.clear();
    m_Registered = false;
    m_HasMemoryResources = false;
}

BuiltinResourceManager& GetBuiltinResourceManager()
{
    // Created on the first call and kept until the program ends. The language guards its creation
    // against several threads, but not the use of its list.
    static BuiltinResourceManager manager;
    return manager;
}
