/*
 * Checks the built-in resource table and the ResourceManager object with its path container and
 * dependency records. The built-in tests write a resource file, map it in under the engine's
 * resource path, call InitializeResources, and then ask for objects by class and name. Their
 * manager is shared by the whole process, so the fixture clears it around each test. The
 * ResourceManager tests fill the members by hand and either pass the object through bytes, where
 * reading sorts the dependency records, or call SortDependencies themselves before preloading.
 */
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "tests/support/engine/LogRecorder.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/Misc/Settings/SettingsFixture.h"
#include "tools/playerdata/BuiltinResources.h"

#include <set>

namespace
{
const int kFontClassID = 128;
const int kMaterialClassID = 21;
const int kShaderClassID = 48;
} // namespace

// Clears the shared manager after the base set-up and before the base tear-down, so both calls run
// while the persistent manager and the settings services are in place. Without this, entries
// registered by one test would still be there in the next, and the lookups before
// InitializeResources would not start from an empty state.
class BuiltinResourceTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        GetBuiltinResourceManager().Clear();
    }
    void TearDown() override
    {
        GetBuiltinResourceManager().Clear();
        SettingsTest::TearDown();
    }

    // The fields of a new object of classID: nothing for classes whose
    // placeholders read nothing, a new object's fields for a material or a
    // font.
    static std::vector<uint8_t> BytesOfEmptyObject(int classID)
    {
        if (classID != kMaterialClassID && classID != kFontClassID)
            return {};
        // The object serves just to obtain its bytes and is destroyed before returning; the vector
        // handed back is a copy and does not depend on it.
        Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
        // A font is given its defaults by Reset before it is written, while a material is written
        // as produced.
        if (classID == kFontClassID)
            object->Reset();
        dynamic_array<uint8_t> bytes;
        WriteObjectToBytes(*object, bytes, 0);
        Object::DestroyObject(object);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }

    // A resource file of objects without content at the given (path ID,
    // ClassID) pairs, mapped in as the engine's resource file.
    void WriteResourceFile(const std::vector<std::pair<int, int>>& objects)
    {
        SerializedFileDescription description;
        for (const auto& [pathID, classID] : objects)
            description.objects.push_back(MakeRecord(pathID, classID, BytesOfEmptyObject(classID)));
        // ASSERT leaves this helper but not the calling test, which goes on and then fails at its
        // own lookups.
        ASSERT_TRUE(CreateDirectoryRecursive(PathOf("Data")));
        WriteFile("Data/duzad default resources", BuildSerializedFile(description));
        // The objects are reached under the engine's path, so the remap has to be set before the
        // first lookup that reads the file. The path IDs in the file must be those of the table,
        // since a name leads to its object through them.
        manager->SetPathRemap(kDefaultResourcesPath, PathOf("Data/duzad default resources"));
    }
};

TEST_F(BuiltinResourceTest, TableHasEveryEntryOnceAndSortsByNameThenClass)
{
    size_t count = 0;
    BuiltinResourceManager::GetTable(count);
    EXPECT_EQ(count, 113u);

    BuiltinResourceManager& builtin = GetBuiltinResourceManager();
    builtin.InitializeResources();
    EXPECT_TRUE(builtin.IsRegistered());
    EXPECT_EQ(builtin.GetResourcePath(), "Library/duzad default resources");
    const std::vector<BuiltinResourceManager::Resource>& resources = builtin.GetResources();
    // The same count as in the static table shows that registration neither drops nor adds an
    // entry.
    ASSERT_EQ(resources.size(), 113u);
    // Sets drop duplicates, so a size of 113 after inserting 113 values proves that they all
    // differ.
    std::set<int> pathIDs;
    std::set<int> instanceIDs;
    for (size_t i = 0; i < resources.size(); ++i)
    {
        EXPECT_GT(resources[i].classID, 0) << resources[i].name;
        pathIDs.insert(resources[i].pathID);
        instanceIDs.insert(resources[i].instanceID);
        if (i > 0)
        {
            const auto& a = resources[i - 1];
            const auto& b = resources[i];
            // The comparison is strict, so two neighbours with the same name and class would fail
            // as well. As the order is total, this rules out a duplicate pair anywhere in the
            // list.
            EXPECT_TRUE(a.name < b.name || (a.name == b.name && a.classID < b.classID)) << a.name << " " << b.name;
        }
    }
    EXPECT_EQ(pathIDs.size(), 113u);
    EXPECT_EQ(instanceIDs.size(), 113u);
    // "Arial.ttf" stands under three classes: Material 21, Texture2D 28, Font 128.
    int arial = 0;
    // The comparison yields a bool, which adds 1 for each match.
    for (const auto& r : resources)
        arial += r.name == "Arial.ttf";
    EXPECT_EQ(arial, 3);
    // Both spellings of the file name are one file.
    EXPECT_EQ(manager->FindOrAddPathName("Library/duzad default resources", false),
              manager->FindOrAddPathName(kDefaultResourcesPath, false));
}

TEST_F(BuiltinResourceTest, LookupIsByNameAndClassCaseSensitive)
{
    // 10101 is the table's path ID for "Font.shader". Storing a font there on purpose sets up the
    // mismatch of classes checked at the end.
    WriteResourceFile({{10100, kMaterialClassID}, {10101, kFontClassID}, {10102, kFontClassID}});
    BuiltinResourceManager& builtin = GetBuiltinResourceManager();
    builtin.InitializeResources();
    // Created after the registration, so it records the lookups alone.
    LogRecorder log;

    Object* font = builtin.GetResource(kFontClassID, "Arial.ttf");
    Object* material = builtin.GetResource(kMaterialClassID, "Arial.ttf");
    ASSERT_NE(font, nullptr);
    ASSERT_NE(material, nullptr);
    EXPECT_NE(font, material);
    EXPECT_EQ(font->GetClassID(), kFontClassID);
    EXPECT_EQ(material->GetClassID(), kMaterialClassID);
    EXPECT_EQ(font->GetHideFlags(), 15) << "objects of the resource file";
    // The same pointer comes back because the second request finds the object already loaded.
    EXPECT_EQ(builtin.GetResource(kFontClassID, "Arial.ttf"), font) << "read once";
    EXPECT_EQ(builtin.GetResource(kFontClassID, "arial.ttf"), nullptr);
    EXPECT_EQ(builtin.GetResource(kFontClassID, "Nothing.ttf"), nullptr);
    // Must stay ahead of the next two lookups, which do log. A name or class that the table does
    // not have returns null without a message, whereas a listed entry that cannot be loaded
    // returns null and reports its name.
    EXPECT_TRUE(log.Get().empty()) << "misses are silent";

    // Listed as a shader, stored as a font.
    EXPECT_EQ(builtin.GetResource(kShaderClassID, "Font.shader"), nullptr);
    // Listed but not in the file.
    EXPECT_EQ(builtin.GetResource(kShaderClassID, "Decal.shader"), nullptr);
    EXPECT_EQ(log.Count("The resource Font.shader could not be loaded from the resource file!"), 1);
    EXPECT_EQ(log.Count("The resource Decal.shader could not be loaded from the resource file!"), 1);
}

TEST_F(BuiltinResourceTest, BeforeInitializationOnlyTheEarlyShadersAreSearched)
{
    WriteResourceFile({{105, kShaderClassID}, {10102, kFontClassID}});
    BuiltinResourceManager& builtin = GetBuiltinResourceManager();
    LogRecorder log;
    // The file holds this shader under path ID 105, and the font below as well, yet both requests
    // return null because nothing is registered yet. That is not treated as an error, so the log
    // stays empty.
    EXPECT_EQ(builtin.GetResource(kShaderClassID, "Internal-Halo.shader"), nullptr);
    EXPECT_EQ(builtin.GetResource(kShaderClassID, "Internal-GUITexture.shader"), nullptr);
    EXPECT_EQ(builtin.GetResource(kFontClassID, "Arial.ttf"), nullptr);
    EXPECT_TRUE(log.Get().empty());
    builtin.InitializeResources();
    // The earlier failures are not remembered: the same requests succeed once the table is
    // registered.
    EXPECT_NE(builtin.GetResource(kShaderClassID, "Internal-Halo.shader"), nullptr);
    EXPECT_NE(builtin.GetResource(kFontClassID, "Arial.ttf"), nullptr);
}

TEST_F(BuiltinResourceTest, WrittenResourceFileOpensAsTheEngineResourceFile)
{
    ASSERT_TRUE(WriteBuiltinResources(PathOf("Data")));
    // The file is to be read by a manager that did not see it being written. The remap follows the
    // restart so that it applies to the manager used from here on.
    RestartManager();
    manager->SetPathRemap(kDefaultResourcesPath, PathOf("Data/duzad default resources"));
    SerializedFile* file = manager->GetStreamOfPath("Library/duzad default resources");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetVersion(), 9);
    size_t count = 0;
    GetBuiltinAssets(count);
    // One object per built-in asset, so the writer adds nothing beyond its list.
    EXPECT_EQ(file->GetObjects().size(), count);
    // The lookup of the path ignores case, and the index leads back to the capitalised spelling
    // rather than to the one asked for.
    EXPECT_EQ(manager->PathNameOfIndex(manager->FindOrAddPathName("library/duzad default resources", false)),
              "Library/duzad default resources");

    // The primitives resolve by their table names.
    BuiltinResourceManager& builtin = GetBuiltinResourceManager();
    builtin.InitializeResources();
    Mesh* cube = dynamic_pptr_cast<Mesh>(builtin.GetResource(Mesh::kClassID, "Cube.fbx"));
    ASSERT_NE(cube, nullptr);
    // Six faces with four vertices each make 24, as corners are not shared between faces. Six
    // faces of two triangles need 36 indices, which at two bytes each fill 72 bytes.
    EXPECT_EQ(cube->GetVertexCount(), 24u);
    EXPECT_EQ(cube->GetIndexBuffer().size(), 72u);
    for (const char* name : {"Sphere.fbx", "Cylinder.fbx", "Plane.fbx", "Capsule.fbx", "New-Cylinder.fbx",
                             "New-Sphere.fbx", "New-Capsule.fbx", "New-Plane.fbx"})
        EXPECT_NE(builtin.GetResource(Mesh::kClassID, name), nullptr) << name;

    // The built-in shaders, and the font's material on "Font.shader".
    for (const char* name : {"Internal-BlitCopy.shader", "Internal-GUITexture.shader", "Internal-Halo.shader",
                             "Internal-Flare.shader", "Internal-GUITextureClip.shader",
                             "Internal-GUITextureClipText.shader", "Internal-GUITextureBlit.shader", "Font.shader"})
    {
        Shader* shader = dynamic_pptr_cast<Shader>(builtin.GetResource(kShaderClassID, name));
        ASSERT_NE(shader, nullptr) << name;
        // Finding the opening keyword shows that the source text came through the file, not merely
        // an object of the right class.
        EXPECT_NE(shader->GetScriptText().find("Shader \""), std::string::npos) << name;
    }
    Duzad::Material* font = dynamic_pptr_cast<Duzad::Material>(builtin.GetResource(kMaterialClassID, "Arial.ttf"));
    ASSERT_NE(font, nullptr);
    // Following the material's pointer must give the very object that the lookup by name returns,
    // so the reference inside the file and the table entry agree on one path ID.
    EXPECT_EQ(static_cast<Shader*>(font->GetShaderPPtr()), builtin.GetResource(kShaderClassID, "Font.shader"));
    // at() throws when the property is missing, so an absent colour fails the test just as a wrong
    // one does.
    EXPECT_EQ(font->GetSavedProperties().m_Colors.at(FastPropertyName("_Color")), ColorRGBAf(1, 1, 1, 1));
}

// Adds nothing to the base fixture; it gives these tests a suite name of their own, without the
// clearing of the built-in manager.
class ResourceManagerTest : public SettingsTest
{
};

TEST_F(ResourceManagerTest, PathLookupLowerCasesTheRequestAndKeepsOrder)
{
    ResourceManager* resources = Make<ResourceManager>();
    // These two serve just as targets to point at; their class does not matter here.
    Object* first = Make<ResourceManager>();
    Object* second = Make<ResourceManager>();
    // The key "a/b" is inserted twice with another key in between. The container keeps both
    // entries, and the lookup has to return them side by side in the order they were inserted.
    resources->m_Container.insert({"a/b", PPtr<Object>(first)});
    resources->m_Container.insert({"a/c", PPtr<Object>(first)});
    resources->m_Container.insert({"a/b", PPtr<Object>(second)});
    resources->m_Container.insert({"Caps/X", PPtr<Object>(second)});

    // Read back, so the order is the one of the bytes.
    ResourceManager* read = Make<ResourceManager>();
    dynamic_array<uint8_t> bytes;
    WriteObjectToBytes(*resources, bytes, 0);
    ReadObjectFromBytes(*read, bytes, 0);
    // The request is lower-cased to "a/b" before the search, so it matches the stored key.
    ResourceManager::Range range = read->GetPathRange("A/B");
    std::vector<int> found;
    for (auto it = range.first; it != range.second; ++it)
        found.push_back(it->second.GetInstanceID());
    EXPECT_EQ(found, (std::vector<int>{first->GetInstanceID(), second->GetInstanceID()}));
    // The request turns into "caps/x", which differs from the stored "Caps/X". Keys therefore have
    // to be stored in lower case to be reachable.
    range = read->GetPathRange("Caps/X");
    EXPECT_EQ(range.first, range.second) << "a stored key with capitals is never found";
    // A leading part of a path is not a match: "a" finds neither "a/b" nor "a/c".
    range = read->GetPathRange("a");
    EXPECT_EQ(range.first, range.second);
    EXPECT_TRUE(read->IsReferenceLeaf());
}

TEST_F(ResourceManagerTest, DependencyRecordsAreSortedAfterReading)
{
    ResourceManager* resources = Make<ResourceManager>();
    // Neither ascending nor descending, so the order expected below cannot come from keeping or
    // reversing the input. No objects with these IDs are needed, as the pointers carry just the
    // ID. Each record depends on its own ID plus 2.
    for (int id : {40, 8, 22})
    {
        ResourceManager_Dependency record;
        record.m_Object = PPtr<Object>::FromInstanceID(id);
        record.m_Dependencies.push_back(PPtr<Object>::FromInstanceID(id + 2));
        resources->m_DependentAssets.push_back(record);
    }
    ResourceManager* read = Make<ResourceManager>();
    dynamic_array<uint8_t> bytes;
    WriteObjectToBytes(*resources, bytes, 0);
    ReadObjectFromBytes(*read, bytes, 0);
    ASSERT_EQ(read->m_DependentAssets.size(), 3u);
    EXPECT_EQ(read->m_DependentAssets[0].m_Object.GetInstanceID(), 8);
    EXPECT_EQ(read->m_DependentAssets[1].m_Object.GetInstanceID(), 22);
    EXPECT_EQ(read->m_DependentAssets[2].m_Object.GetInstanceID(), 40);
    // 42 belongs to 40, which shows that whole records are moved and not the object IDs alone.
    EXPECT_EQ(read->m_DependentAssets[2].m_Dependencies[0].GetInstanceID(), 42);
}

TEST_F(ResourceManagerTest, PreloadDependenciesLoadsThroughCyclesOnce)
{
    // Three objects of a file, none in memory yet: A needs B, B needs A and C.
    SerializedFileDescription description;
    for (int pathID : {1, 2, 3})
        description.objects.push_back(MakeRecord(pathID, kFontClassID, {}));
    WriteFile("sharedassets0.assets", BuildSerializedFile(description));
    // Asking for the ID does not load the object, so all three can be put into records while still
    // absent from memory.
    const int a = manager->GetInstanceIDFromPathAndFileID("sharedassets0.assets", 1);
    const int b = manager->GetInstanceIDFromPathAndFileID("sharedassets0.assets", 2);
    const int c = manager->GetInstanceIDFromPathAndFileID("sharedassets0.assets", 3);

    ResourceManager* resources = Make<ResourceManager>();
    ResourceManager_Dependency recordA;
    recordA.m_Object = PPtr<Object>::FromInstanceID(a);
    recordA.m_Dependencies = {PPtr<Object>::FromInstanceID(b)};
    ResourceManager_Dependency recordB;
    recordB.m_Object = PPtr<Object>::FromInstanceID(b);
    recordB.m_Dependencies = {PPtr<Object>::FromInstanceID(a), PPtr<Object>::FromInstanceID(c)};
    resources->m_DependentAssets = {recordB, recordA};
    // Records filled in by hand have to be sorted before preloading; reading from bytes does this
    // by itself.
    resources->SortDependencies();

    // IDToPointer just looks in memory, so this confirms the starting state without causing a
    // load.
    EXPECT_EQ(Object::IDToPointer(b), nullptr);
    // A's record leads to B, B's record leads to A and C, and A has been visited by then, so the
    // walk ends. A is loaded because B lists it, not because it was the ID passed in.
    resources->PreloadDependencies(a);
    Object* loadedB = Object::IDToPointer(b);
    Object* loadedA = Object::IDToPointer(a);
    EXPECT_NE(loadedA, nullptr) << "A is B's dependency";
    EXPECT_NE(loadedB, nullptr);
    EXPECT_NE(Object::IDToPointer(c), nullptr);
    resources->PreloadDependencies(a);
    EXPECT_EQ(Object::IDToPointer(a), loadedA) << "objects in memory are not read again";
    EXPECT_EQ(Object::IDToPointer(b), loadedB);
    // An object without a record has nothing to load.
    resources->PreloadDependencies(c);
}

TEST_F(ResourceManagerTest, LongDependencyChainCompletes)
{
    // Records for IDs 2, 4, ..., each needing the next: far deeper than a
    // recursive walk could go on the thread's stack.
    const int kChain = 100000;
    ResourceManager* resources = Make<ResourceManager>();
    // Sized once up front, so the references taken in the loop stay valid.
    resources->m_DependentAssets.resize(kChain);
    for (int i = 0; i < kChain; ++i)
    {
        ResourceManager_Dependency& record = resources->m_DependentAssets[size_t(i)];
        record.m_Object = PPtr<Object>::FromInstanceID(1000000 + 2 * i);
        // The last record needs ID 1200000, which has no record, and there the chain ends. None of
        // the IDs belongs to an object made here, so the walk must go on from the records even
        // where nothing can be loaded.
        record.m_Dependencies = {PPtr<Object>::FromInstanceID(1000000 + 2 * (i + 1))};
    }
    resources->SortDependencies();
    resources->PreloadDependencies(1000000);
    // Reaching this line is the result; a walk that used one stack frame per record would not get
    // here.
    SUCCEED();
}
