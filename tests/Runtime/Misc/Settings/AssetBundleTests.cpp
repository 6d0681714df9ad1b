/*
 * Fills asset bundles in memory, writes them to bytes and reads them back to check that order and
 * values survive, and checks the rules for their lifetime. Entries under one name keep the order
 * of the file, which a comparison of lookups and of the rewritten bytes shows. A bundle refuses
 * the script-side destroy call but can be destroyed through the object system, and it then
 * releases the archive it holds. The last test pins the names, types and order of the serialised
 * fields.
 */
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "tests/support/engine/LogRecorder.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "tests/Runtime/Misc/Settings/SettingsFixture.h"

namespace
{
// Counts the calls instead of deleting itself, so it can live on the stack and be read after the
// bundle is gone.
class CountingArchive : public AssetBundleArchiveReference
{
public:
    void Release() override { ++releases; }
    int releases = 0;
};
} // namespace

TEST_F(SettingsTest, AssetBundleKeepsEqualNamesInFileOrder)
{
    AssetBundle* bundle = Make<AssetBundle>();
    // Bundles stand in as assets here; the test needs no more from them than distinct instance IDs
    // to compare.
    Object* first = Make<AssetBundle>();
    Object* second = Make<AssetBundle>();
    bundle->SetName("bundle");
    bundle->m_PreloadTable = {PPtr<Object>(first), PPtr<Object>(second)};
    AssetInfo one;
    one.preloadIndex = 0;
    one.preloadSize = 1;
    one.asset = PPtr<Object>(first);
    AssetInfo two;
    two.preloadIndex = 1;
    two.preloadSize = 1;
    two.asset = PPtr<Object>(second);
    bundle->m_Container.insert({"same", one});
    bundle->m_Container.insert({"same", two});
    bundle->m_MainAsset = two;
    AssetBundleScriptInfo script;
    script.className = "Mover";
    script.nameSpace = "Game";
    script.assemblyName = "Assembly-CSharp.dll";
    script.hash = 0x12345678u;
    bundle->m_ScriptCompatibility = {script};
    // The keys are out of order on purpose, 4 before 1, so sorting on the way through would show.
    bundle->m_ClassCompatibility = {{4, 0xCAFEu}, {1, 9u}};

    // Read back, so the order is the one of the bytes.
    AssetBundle* read = Make<AssetBundle>();
    dynamic_array<uint8_t> bytes;
    WriteObjectToBytes(*bundle, bytes, 0);
    ReadObjectFromBytes(*read, bytes, 0);
    EXPECT_STREQ(read->GetName(), "bundle");
    auto range = read->m_Container.equal_range("same");
    ASSERT_EQ(std::distance(range.first, range.second), 2);
    EXPECT_EQ(range.first->second.asset.GetInstanceID(), first->GetInstanceID());
    // Both entries share the key "same", so their order is the one thing that tells them apart:
    // the first inserted has to come first.
    EXPECT_EQ(std::next(range.first)->second.asset.GetInstanceID(), second->GetInstanceID());
    EXPECT_EQ(read->m_MainAsset.preloadIndex, 1);
    ASSERT_EQ(read->m_ScriptCompatibility.size(), 1u);
    EXPECT_EQ(read->m_ScriptCompatibility[0].assemblyName, "Assembly-CSharp.dll");
    EXPECT_EQ(read->m_ScriptCompatibility[0].hash, 0x12345678u);
    EXPECT_EQ(read->m_ClassCompatibility, bundle->m_ClassCompatibility) << "kept in file order";
    // Writing the copy again and comparing bytes also covers fields that are not checked one by
    // one above.
    EXPECT_EQ(BytesOf(*read), BytesOf(*bundle));
}

TEST_F(SettingsTest, NewAssetBundleIsDontSaveAndRefusesDirectDestruction)
{
    AssetBundle* bundle = Make<AssetBundle>();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->GetHideFlags(), int(kHideFlagsDontSave));
    EXPECT_TRUE(bundle->IsReferenceLeaf());
    EXPECT_EQ(bundle->GetArchiveReference(), nullptr);
    // Taken before the destroy call, so the lookup afterwards does not need to touch an object
    // that might be gone.
    const int id = bundle->GetInstanceID();
    LogRecorder log;
    DestroyObjectImmediate(bundle);
    EXPECT_EQ(Object::IDToPointer(id), bundle);
    EXPECT_EQ(log.Count("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy "
                        "an asset bundle."),
              1);
}

TEST_F(SettingsTest, AssetBundleDeletionReleasesItsArchive)
{
    CountingArchive archive;
    CountingArchive replaced;
    AssetBundle* bundle = Make<AssetBundle>();
    // Setting a second reference releases the first one straight away. Destroying the bundle then
    // releases the second, and the first stays at 1, so it is not released twice.
    bundle->SetArchiveReference(&replaced);
    bundle->SetArchiveReference(&archive);
    EXPECT_EQ(replaced.releases, 1);
    bundle->SetOwnedStrings(std::make_unique<std::vector<std::string>>(std::vector<std::string>{"a", "b"}));
    ASSERT_NE(bundle->GetOwnedStrings(), nullptr);
    Object::DestroyObject(bundle);
    EXPECT_EQ(archive.releases, 1);
    EXPECT_EQ(replaced.releases, 1);
}

TEST_F(SettingsTest, AssetBundleTypeTree)
{
    AssetBundle* bundle = Make<AssetBundle>();
    TypeTree tree;
    BuildObjectTypeTree(*bundle, tree);
    EXPECT_EQ(tree.m_Version, 2);
    // Filled side by side, so the same index in both lists describes the same field; the order is
    // that of the layout.
    std::vector<std::string> names, types;
    for (const TypeTree& child : tree.m_Children)
    {
        names.push_back(child.m_Name);
        types.push_back(child.m_Type);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"m_Name", "m_PreloadTable", "m_Container", "m_MainAsset",
                                               "m_ScriptCompatibility", "m_ClassCompatibility"}));
    EXPECT_EQ(types, (std::vector<std::string>{"string", "vector", "map", "AssetInfo", "vector", "vector"}));
}
