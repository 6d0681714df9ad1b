/*
 * Checks the tables that map tag and layer numbers to names and back: their defaults, what a
 * duplicate does to either direction, and how a tag manager read from bytes replaces them. The
 * tests start from the defaults SceneTest::SetUp registers and add to them. TagManagerBytes builds
 * both the input and the expected output with ByteWriter, so reading and writing are held to one
 * layout. Console checks count exact message texts, including the line number the message reports.
 */
#include "tests/Runtime/BaseClasses/SceneFixture.h"
#include "tests/Runtime/BaseClasses/SceneTransfers.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "tests/support/engine/ConsoleCapture.h"

namespace
{
// The binary form of a tag manager: the tag list, then 32 layer names.
std::vector<uint8_t> TagManagerBytes(const std::vector<std::string>& tags, const std::vector<std::string>& layers)
{
    ByteWriter writer;
    // A copy, since Transfer takes a non-const reference.
    std::vector<std::string> tagList = tags;
    writer.Transfer(tagList, "tags");
    for (int i = 0; i < kLayerCount; ++i)
    {
        // A short list is filled up with empty names, so the layer count in the bytes is fixed
        // whatever the caller passes.
        std::string name = i < int(layers.size()) ? layers[size_t(i)] : std::string();
        writer.Transfer(name, "layer");
        writer.Align();
    }
    return writer.bytes;
}
} // namespace

TEST_F(SceneTest, DefaultTagsAndLayers)
{
    struct Row
    {
        int number;
        const char* name;
    };
    for (const Row& row : {Row{0, "Untagged"}, Row{1, "Respawn"}, Row{2, "Finish"}, Row{3, "EditorOnly"},
                           Row{5, "MainCamera"}, Row{6, "Player"}, Row{7, "GameController"}})
    {
        EXPECT_EQ(TagToString(row.number), row.name);
        EXPECT_EQ(StringToTag(row.name), row.number);
    }
    // Number 4 is a gap in the defaults: an unknown number gives an empty name, an unknown name
    // gives -1.
    EXPECT_EQ(TagToString(4), "");
    EXPECT_EQ(StringToTag("untagged"), -1) << "names compare case-sensitively";
    EXPECT_EQ(LayerToString(2), "Ignore Raycast");
    EXPECT_EQ(StringToLayer("Water"), 4);
    EXPECT_EQ(LayerToString(3), "");
    EXPECT_EQ(StringToLayer("nothing"), -1);

    ConsoleCapture console;
    // Layers run from 0 to 31, so 32 and -1 lie just outside. Unlike the unnamed layer 3, they log
    // a message besides returning an empty name.
    EXPECT_EQ(LayerToString(32), "");
    EXPECT_EQ(LayerToString(-1), "");
    EXPECT_EQ(console.Count("Layer index out of bounds"), 2);
    EXPECT_EQ(console.Count("Line: 138)"), 2);
}

TEST_F(SceneTest, DuplicateRegistrationsKeepTheFirst)
{
    ConsoleCapture console;
    RegisterTag(20000, "Enemy");
    // The two directions are checked separately. The name "Enemy" is taken, which logs and keeps
    // 20000; the number 20001 is free, so it still gets its name.
    RegisterTag(20001, "Enemy");
    EXPECT_EQ(console.Count("Default GameObject Tag: Enemy already registered"), 1);
    EXPECT_EQ(console.Count("Line: 55)"), 1);
    EXPECT_EQ(StringToTag("Enemy"), 20000);
    EXPECT_EQ(TagToString(20001), "Enemy") << "the second number still gets the name";
    // The reverse case: the number is taken and the name is new. Afterwards "Friend" leads to
    // 20000, while 20000 still reads "Enemy".
    RegisterTag(20000, "Friend");
    EXPECT_EQ(console.Count("Default GameObject Tag for name: Friend already registered"), 1);
    EXPECT_EQ(TagToString(20000), "Enemy");
    EXPECT_EQ(StringToTag("Friend"), 20000) << "the name map took the new name";

    // "Water" already belongs to layer 4, so the name keeps leading there although layer 9 takes
    // it too. That makes 9 a taken number for the next registration.
    RegisterLayer(9, "Water");
    EXPECT_EQ(console.Count("Default GameObject BitMask: Water already registered"), 1);
    EXPECT_EQ(console.Count("Line: 157)"), 1);
    EXPECT_EQ(LayerToString(9), "Water");
    EXPECT_EQ(StringToLayer("Water"), 4);
    RegisterLayer(9, "Other");
    EXPECT_EQ(console.Count("Default GameObject BitMask for name: Other already registered"), 1);
    EXPECT_EQ(console.Count("Line: 162)"), 1);
    EXPECT_EQ(LayerToString(9), "Water");

    // Empty names: the first is entered, later ones are skipped silently.
    console.Clear();
    RegisterTag(20005, "");
    RegisterTag(20006, "");
    EXPECT_EQ(StringToTag(""), 20005);
    EXPECT_EQ(console.Text(), "");
}

TEST_F(SceneTest, ReadingTheTagManagerReplacesTheTables)
{
    // Present before the read to show that reading drops earlier user tags.
    RegisterTag(20007, "Stale");
    std::vector<std::string> layers(kLayerCount);
    // Layers 0 and 3 are built in and must not take these names; 8 and 31 are user layers and
    // must.
    layers[0] = "Renamed default";
    layers[3] = "Ignored";
    layers[8] = "Enemies";
    layers[31] = "Last";
    const std::vector<uint8_t> bytes = TagManagerBytes({"A", "B"}, layers);

    // Not deleted here: TearDown deletes the objects a test leaves.
    TagManager* manager = static_cast<TagManager*>(
        Object::Produce(TagManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    dynamic_array<uint8_t> data;
    data.assign(bytes.data(), bytes.data() + bytes.size());
    ReadObjectFromBytes(*manager, data, 0);

    // User tags are numbered from 20000 by their place in the list, so "A" is 20000 and "B" 20001.
    EXPECT_EQ(StringToTag("B"), 20001);
    EXPECT_EQ(TagToString(20000), "A");
    EXPECT_EQ(StringToTag("Stale"), -1);
    EXPECT_EQ(StringToTag("Player"), 6) << "defaults come back";
    EXPECT_EQ(LayerToString(3), "") << "names of built-in layers in the data are ignored";
    EXPECT_EQ(LayerToString(0), "Default");
    EXPECT_EQ(LayerToString(8), "Enemies");
    EXPECT_EQ(StringToLayer("Last"), 31);

    // Writing lists the user tags with one empty name after them.
    dynamic_array<uint8_t> written;
    WriteObjectToBytes(*manager, written, 0);
    std::vector<std::string> expectedLayers(kLayerCount);
    // The expected names come from the live tables and not from the input, because the names given
    // for layers 0 and 3 were dropped on reading.
    for (int i = 0; i < kLayerCount; ++i)
        expectedLayers[size_t(i)] = LayerToString(i);
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), TagManagerBytes({"A", "B", ""}, expectedLayers));

    FieldVisitor visitor;
    manager->Transfer(visitor);
    // One field for the tags and 32 for the layers, so layer n sits at index n + 1: index 9 is
    // "User Layer 8".
    ASSERT_EQ(visitor.fields.size(), 33u);
    EXPECT_EQ(visitor.fields[0].name, "tags");
    EXPECT_EQ(visitor.fields[0].metaFlags, 2048u);
    EXPECT_EQ(visitor.fields[1].name, "Builtin Layer 0");
    EXPECT_EQ(visitor.fields[1].metaFlags, 16u);
    EXPECT_EQ(visitor.fields[9].name, "User Layer 8");
    EXPECT_EQ(visitor.fields[9].metaFlags, 0u);

    TypeTree tree;
    BuildObjectTypeTree(*manager, tree);
    EXPECT_EQ(tree.m_Type, "TagManager");
    ASSERT_NE(FindTypeTreeChild(tree, "tags"), nullptr);
    EXPECT_EQ(FindTypeTreeChild(tree, "tags")->m_Type, "vector");
    ASSERT_NE(FindTypeTreeChild(tree, "User Layer 31"), nullptr);
    EXPECT_EQ(FindTypeTreeChild(tree, "User Layer 31")->m_Type, "string");
    EXPECT_EQ(LayerToString(31), "Last") << "describing the manager changes no name";
}
