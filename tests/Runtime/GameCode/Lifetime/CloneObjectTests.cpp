/*
 * Builds small object graphs in memory, clones them, and compares names, transforms, references
 * and the order in which clones awake. The fixture makes the sources and records an event for each
 * AfterLoad call, so the tests clear that record just before cloning and then read only what the
 * clone caused. Cloning runs in two stages: CloneAndPlace fills a table of source and clone IDs
 * without awaking anything, and AwakeClonedObjects then works from that table. The remaining tests
 * cover the parts underneath: the sorted remap table and the block writer that holds an object's
 * serialized bytes.
 */
#include "tests/Runtime/GameCode/Lifetime/LifetimeFixture.h"

#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"

#include <algorithm>
#include <cstring>

namespace
{
void ExpectNear(const Vector3f& a, const Vector3f& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

// Both arguments must have unit length. The absolute dot product is then 1 for equal rotations and
// smaller for different ones.
void ExpectNear(const Quaternionf& a, const Quaternionf& b, const char* what)
{
    // q and -q are the same rotation.
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5f) << what;
}

// The axis must have unit length, or the result is not a unit quaternion and the comparison above
// loses its meaning. AxisAngle(0, 1, 0, 0.5f) takes half the angle, 0.25, and gives about (0,
// 0.247, 0, 0.969).
Quaternionf AxisAngle(float x, float y, float z, float radians)
{
    const float s = std::sin(radians / 2);
    return Quaternionf(x * s, y * s, z * s, std::cos(radians / 2));
}
} // namespace

// Top -> Middle -> (Bottom, Bottom2); Middle's component is cloned.
TEST_F(LifetimeTest, CloningAComponentCopiesTheHierarchyBelowItsGameObject)
{
    TestAsset& asset = MakeAsset("Prefab asset");
    GameObject& top = MakeGameObject("Top");
    // The offset makes Middle's world position differ from its local one, so the later GetPosition
    // check can tell whether the clone really lost its parent.
    TransformOf(top).SetLocalPosition(Vector3f(10, 0, 0));
    GameObject& middle = MakeGameObject("Middle", &TransformOf(top));
    GameObject& bottom = MakeGameObject("Bottom", &TransformOf(middle));
    GameObject& bottom2 = MakeGameObject("Bottom2", &TransformOf(middle));
    const Quaternionf rotation = AxisAngle(0, 1, 0, 0.5f);
    TransformOf(middle).SetLocalTRS(Vector3f(1, 2, 3), rotation, Vector3f(2, 2, 2));

    TestRefComponent& middleComponent = AddRefComponent(middle, 1);
    TestRefComponent& bottomComponent = AddRefComponent(bottom, 2);
    TestRefComponent& bottom2Component = AddRefComponent(bottom2, 3);
    // One reference of each kind that remapping has to tell apart: a component inside the copy, an
    // asset, a game object above the copied part, and a game object inside it.
    middleComponent.m_Refs = {RefTo(&bottomComponent), RefTo(&asset), RefTo(&top), RefTo(&bottom2)};
    // These point back up to the cloned component and sideways to a sibling's Transform. Together
    // with the list above they form a cycle, so remapping can't depend on one clone being finished
    // before another.
    bottomComponent.m_Refs = {RefTo(&middleComponent), RefTo(&TransformOf(bottom2))};
    // Switching the sources off separates two results: the clones must come out active while the
    // sources stay inactive.
    middle.SetActiveRecursively(false);
    AfterLoadEvents().clear();

    Object* result = CloneObject(middleComponent);
    // The result corresponds to the object passed in, here a component, even though its whole game
    // object and the children were copied. The copied root is reached through it.
    TestRefComponent* clone = dynamic_pptr_cast<TestRefComponent>(result);
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone, &middleComponent);
    GameObject& root = clone->GetGameObject();
    EXPECT_STREQ(root.GetName(), "Middle(Clone)");
    EXPECT_STREQ(middle.GetName(), "Middle") << "the source keeps its name";
    EXPECT_FALSE(middle.IsActive()) << "the source keeps its state";

    Transform& rootTransform = TransformOf(root);
    EXPECT_EQ(rootTransform.GetParent(), nullptr);
    ExpectNear(rootTransform.GetLocalPosition(), Vector3f(1, 2, 3), "local position");
    ExpectNear(rootTransform.GetLocalRotation(), rotation, "local rotation");
    ExpectNear(rootTransform.GetLocalScale(), Vector3f(2, 2, 2), "local scale");
    ExpectNear(rootTransform.GetPosition(), Vector3f(1, 2, 3), "local values are now world values");

    // The count has to be fatal, because the lines after it index the children. The order matters
    // too: child 0 must be Bottom's copy, as in the source.
    ASSERT_EQ(rootTransform.GetChildrenCount(), 2);
    GameObject& bottomClone = rootTransform.GetChild(0)->GetGameObject();
    GameObject& bottom2Clone = rootTransform.GetChild(1)->GetGameObject();
    EXPECT_STREQ(bottomClone.GetName(), "Bottom");
    EXPECT_STREQ(bottom2Clone.GetName(), "Bottom2");
    EXPECT_NE(&bottomClone, &bottom);
    EXPECT_EQ(rootTransform.GetChild(0)->GetParent(), &rootTransform);
    EXPECT_EQ(TransformOf(middle).GetChildrenCount(), 2) << "the source hierarchy is unchanged";
    // Two components each, with the Transform first: nothing was added twice and the component
    // order survived the copy.
    for (GameObject* go : {&root, &bottomClone, &bottom2Clone})
    {
        EXPECT_TRUE(go->IsActive()) << go->GetName();
        EXPECT_EQ(go->GetComponentCount(), 2) << go->GetName();
        EXPECT_EQ(go->GetComponentClassIDAtIndex(0), Transform::kClassID) << go->GetName();
    }

    TestRefComponent* bottomCloneComponent = bottomClone.QueryComponent<TestRefComponent>();
    TestRefComponent* bottom2CloneComponent = bottom2Clone.QueryComponent<TestRefComponent>();
    ASSERT_NE(bottomCloneComponent, nullptr);
    ASSERT_NE(bottom2CloneComponent, nullptr);
    EXPECT_EQ(bottomCloneComponent->m_Label, 2) << "fields are copied";
    EXPECT_EQ(bottom2CloneComponent->m_Label, bottom2Component.m_Label);
    ASSERT_EQ(clone->m_Refs.size(), 4u);
    EXPECT_EQ(clone->m_Refs[0].Resolve(), bottomCloneComponent) << "inside the copy: the clone";
    EXPECT_EQ(clone->m_Refs[1].Resolve(), &asset) << "an asset stays";
    EXPECT_EQ(clone->m_Refs[2].Resolve(), &top) << "outside the copied hierarchy: unchanged";
    EXPECT_EQ(clone->m_Refs[3].Resolve(), &bottom2Clone) << "a game object of the copy: its clone";
    ASSERT_EQ(bottomCloneComponent->m_Refs.size(), 2u);
    // This closes the cycle: the child's clone names the cloned component, not the source that was
    // passed to CloneObject.
    EXPECT_EQ(bottomCloneComponent->m_Refs[0].Resolve(), clone);
    EXPECT_EQ(bottomCloneComponent->m_Refs[1].Resolve(), &TransformOf(bottom2Clone));
    EXPECT_EQ(middleComponent.m_Refs[0].Resolve(), &bottomComponent) << "the source's references are untouched";

    // Every clone awoke once as made in code.
    ASSERT_EQ(AfterLoadEvents().size(), 3u);
    // Three events stand for the three TestRefComponents. The creation mode must be the one for
    // objects made in code, not one for loading from a file.
    for (const AfterLoadEvent& event : AfterLoadEvents())
        EXPECT_EQ(event.mode, kInstantiateOrCreateFromCode);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// Rigid bodies before game objects and components, scripts last; each group
// in ascending instance ID of the sources (run-time IDs count down, so the
// source made last comes first).
TEST_F(LifetimeTest, ClonesAwakeByGroupInAscendingSourceID)
{
    // Classes and owners are interleaved so that neither hierarchy order nor creation order gives
    // the expected result. The parent receives labels 1, 3 and 5, the child 2, 4 and 6. With IDs
    // counting down, the rigid bodies awake as 6, 3, the reference components as 4, 2 and the
    // scripts as 5, 1.
    GameObject& parent = MakeGameObject("Parent");
    GameObject& child = MakeGameObject("Child", &TransformOf(parent));
    std::vector<std::pair<int, Component*>> sources;
    const int classes[] = {TestScript::kClassID, TestRefComponent::kClassID, TestRigidbody::kClassID,
                           TestRefComponent::kClassID, TestScript::kClassID, TestRigidbody::kClassID};
    int label = 1;
    for (int i = 0; i < 6; ++i)
    {
        GameObject& go = i % 2 == 0 ? parent : child;
        Component& component = AddComponentOfClass(go, classes[i]);
        // The label lives in a separate field of each class, so the concrete type has to be found
        // first. The final static_cast holds because the array above names only three classes.
        if (TestRefComponent* c = dynamic_pptr_cast<TestRefComponent>(&component))
            c->m_Label = label;
        else if (TestRigidbody* b = dynamic_pptr_cast<TestRigidbody>(&component))
            b->m_Label = label;
        else
            static_cast<TestScript&>(component).m_Label = label;
        sources.push_back({label++, &component});
    }
    std::vector<int> expected;
    // The order of this list is the expected order of the groups.
    for (int group : {int(TestRigidbody::kClassID), int(TestRefComponent::kClassID), int(TestScript::kClassID)})
    {
        // Pairs compare by their first member, so sorting orders each group by source ID and
        // carries the label along. Working from the real IDs keeps the expectation right whichever
        // way IDs are handed out.
        std::vector<std::pair<int, int>> members; // source ID, label
        for (const auto& source : sources)
            if (source.second->GetClassID() == group)
                members.push_back({source.second->GetInstanceID(), source.first});
        std::sort(members.begin(), members.end());
        for (const auto& member : members)
            expected.push_back(member.second);
    }
    AfterLoadEvents().clear();

    CloneObject(parent);
    EXPECT_EQ(AfterLoadLabels(), expected);
}

TEST_F(LifetimeTest, PositionedCloneIsPlacedBeforeItAwakes)
{
    GameObject& parent = MakeGameObject("Spawner");
    // The parent's offset and the source's own position both differ from the requested one, so an
    // offset added by mistake would show in the checks below.
    TransformOf(parent).SetLocalPosition(Vector3f(100, 0, 0));
    GameObject& source = MakeGameObject("Ship", &TransformOf(parent));
    TransformOf(source).SetLocalPosition(Vector3f(1, 1, 1));
    AddRefComponent(source, 7);
    const Vector3f position(5, -2, 9);
    const Quaternionf rotation = AxisAngle(1, 0, 0, 1.25f);

    // The split form: nothing awakes until AwakeClonedObjects.
    AfterLoadEvents().clear();
    // The table links the two halves: CloneAndPlace fills it, and AwakeClonedObjects gets nothing
    // else to tell it which objects to awake. It must therefore live until the second call.
    TempRemapTable table;
    GameObject* placed = dynamic_pptr_cast<GameObject>(CloneAndPlace(source, position, rotation, table));
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(AfterLoadEvents().empty());
    EXPECT_STREQ(placed->GetName(), "Ship(Clone)");
    AwakeClonedObjects(table);
    ASSERT_EQ(AfterLoadEvents().size(), 1u);
    // The position was recorded during AfterLoad itself. Comparing the clone's position afterwards
    // would also pass if it were moved only after awaking.
    ExpectNear(AfterLoadEvents()[0].position, position, "position seen by AfterLoad");

    AfterLoadEvents().clear();
    // The one-call form, started from the component this time: placement still applies to the
    // Transform of its game object, and the suffix shows up in the component's name.
    TestRefComponent* clone =
        dynamic_pptr_cast<TestRefComponent>(CloneObject(*source.QueryComponent<TestRefComponent>(), position, rotation));
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(AfterLoadEvents().size(), 1u);
    ExpectNear(AfterLoadEvents()[0].position, position, "position seen by AfterLoad");
    ExpectNear(clone->GetTransformPtr()->GetRotation(), rotation, "rotation");
    EXPECT_STREQ(clone->GetName(), "Ship(Clone)");
}

TEST_F(LifetimeTest, CloningAnAssetCopiesItAlone)
{
    TestAsset& texture = MakeAsset("Texture");
    TestAsset& material = MakeAsset("Material", 4);
    // One reference leaves the copied set and one stays inside it. As only the material is cloned,
    // the texture must be shared and the self-reference must move to the copy.
    material.m_Refs = {RefTo(&texture), RefTo(&material)};
    AfterLoadEvents().clear();

    TestAsset* clone = dynamic_pptr_cast<TestAsset>(CloneObject(material));
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, &material);
    EXPECT_STREQ(clone->GetName(), "Material(Clone)");
    EXPECT_STREQ(material.GetName(), "Material");
    EXPECT_EQ(dynamic_pptr_cast<Component>(static_cast<Object*>(clone)), nullptr);
    ASSERT_EQ(clone->m_Refs.size(), 2u);
    EXPECT_EQ(clone->m_Refs[0].Resolve(), &texture);
    EXPECT_EQ(clone->m_Refs[1].Resolve(), clone) << "a reference to itself names the copy";
    // A single event shows that the referenced texture was not cloned and awoken along with the
    // material.
    ASSERT_EQ(AfterLoadEvents().size(), 1u);
    EXPECT_EQ(AfterLoadEvents()[0].label, 4);

    // The positioned form only renames what has no game object.
    TestAsset* placed = dynamic_pptr_cast<TestAsset>(CloneObject(texture, Vector3f(1, 2, 3), Quaternionf::identity()));
    ASSERT_NE(placed, nullptr);
    EXPECT_STREQ(placed->GetName(), "Texture(Clone)");
}

TEST_F(LifetimeTest, ScriptComponentGetsItsScriptBeforeItsDataIsRead)
{
    TestAsset& script = MakeAsset("Script asset");
    GameObject& go = MakeGameObject("Scripted");
    TestScript& behaviour = static_cast<TestScript&>(AddComponentOfClass(go, TestScript::kClassID));
    behaviour.m_Script = RefTo(&script);
    behaviour.m_Label = 9;
    // Cleared after the source is set up, so that the single entry expected below comes from the
    // clone alone.
    scriptComponents.setBeforeRead.clear();

    TestScript* clone = dynamic_pptr_cast<TestScript>(CloneObject(behaviour));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->m_Script.Resolve(), &script);
    EXPECT_EQ(clone->m_Label, 9);
    EXPECT_EQ(scriptComponents.setBeforeRead, std::vector<int>{1});
}

TEST(TempRemapTableTest, KeepsPairsSortedAndRemapsOnlyItsKeys)
{
    TempRemapTable table;
    // The keys arrive unsorted and with mixed signs, so the sorted sequence checked below has to
    // come from the table.
    for (int source : {-20, 40, -12, 10002, -14})
        EXPECT_TRUE(table.insert(source, source * 100));
    EXPECT_FALSE(table.insert(40, 1)) << "a key is entered once";
    std::vector<int> keys;
    for (const TempRemapTable::Pair& pair : table)
        keys.push_back(pair.first);
    EXPECT_EQ(keys, (std::vector<int>{-20, -14, -12, 40, 10002}));
    ASSERT_NE(table.find(40), table.end());
    // Still 4000, not 1: the rejected insert must leave the existing value alone.
    EXPECT_EQ(table.find(40)->second, 4000);
    // 41 falls between the keys 40 and 10002, so a search that stops at the next larger key must
    // still report a miss.
    EXPECT_EQ(table.find(41), table.end());

    RemapFunctorTempRemapTable functor(table);
    // A known key gives its mapped value. An unknown ID comes back unchanged, which is how
    // references to objects outside a copy survive, and 0 stays 0.
    EXPECT_EQ(functor.RemapInstanceID(-14, 0), -1400);
    EXPECT_EQ(functor.RemapInstanceID(-16, 0x40), -16);
    EXPECT_EQ(functor.RemapInstanceID(0, 0), 0);
}

// The writer keeps length / 256 + 1 blocks after each object and gives the
// bytes back through the block reader.
TEST(BlockMemoryCacheWriterTest, KeepsTheBlocksTheLastWriteNeeded)
{
    // One writer serves all the cases, so the block count has to shrink as well as grow: the
    // 1000-byte case leaves 1000 / 256 + 1 = 4 blocks and the 10-byte case after it only 1. An
    // exact multiple gets an additional block, as 256 bytes leave 2.
    BlockMemoryCacheWriter writer(kMemIOTemp);
    EXPECT_EQ(writer.GetBlockArrayCapacity(), 256u);
    const struct
    {
        size_t bytes;
        size_t blocks;
    } cases[] = {{0, 1}, {1, 1}, {255, 1}, {256, 2}, {511, 2}, {512, 3}, {1000, 4}, {10, 1}};
    for (const auto& c : cases)
    {
        std::vector<uint8_t> data(c.bytes);
        // The pattern depends on the case's length as well as the index. The last case starts with
        // 10 where the 1000-byte case before it started with 232, so stale bytes would be noticed.
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = uint8_t(i * 7 + c.bytes);
        CachedBlockWriter cursor;
        cursor.BeginWrite(writer);
        // Nothing is written for the empty case, yet finishing must still succeed and leave one
        // block.
        if (!data.empty())
            cursor.Write(data.data(), data.size());
        // The length, block count and lock count are checked only after FinishWriting, which has
        // to end the write and release the cursor's lock.
        ASSERT_TRUE(cursor.FinishWriting()) << c.bytes;
        EXPECT_EQ(writer.GetLength(), c.bytes);
        EXPECT_EQ(writer.GetBlockCount(), c.blocks) << c.bytes << " bytes";
        EXPECT_EQ(writer.GetLockCount(), 0);
        for (size_t i = 0; i < writer.GetBlockCount(); ++i)
            EXPECT_EQ(reinterpret_cast<uintptr_t>(writer.GetBlocks()[i]) % 16, 0u);

        MemoryCacherReadBlocks reader(writer.GetBlocks(), writer.GetLength(), writer.GetBlockSize());
        std::vector<uint8_t> back(c.bytes);
        if (!back.empty())
            reader.ReadDirect(back.data(), 0, back.size());
        EXPECT_EQ(back, data) << c.bytes;
    }

    // Locking far ahead grows the array by doubling.
    uint8_t* start = nullptr;
    uint8_t* end = nullptr;
    // Index 300 needs 301 entries. The array holds 256 until now, and one doubling to 512 is
    // enough.
    writer.LockBlock(300, &start, &end);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(end - start, 256);
    EXPECT_EQ(writer.GetBlockCount(), 301u);
    EXPECT_EQ(writer.GetBlockArrayCapacity(), 512u);
    // Each LockBlock needs its UnlockBlock with the same index.
    writer.UnlockBlock(300);
    EXPECT_EQ(writer.GetSourceName(), "MemoryStream");
    // The data is spread over separate blocks, so there is no single address to return.
    EXPECT_EQ(writer.GetAddressOfMemory(), nullptr);
}

TEST_F(LifetimeTest, AnObjectOfExactly512BytesLeavesThreeBlocks)
{
    // Name: 4 + 504 bytes, label 4, empty reference list 4 -> 516; a 500-byte
    // name makes 512.
    TestAsset& asset = MakeAsset(std::string(500, 'n').c_str());
    BlockMemoryCacheWriter writer(kMemIOTemp);
    BinaryWriteTransfer transfer;
    transfer.SetFlags(kTransferCloning);
    transfer.GetCachedWriter().BeginWrite(writer);
    asset.WriteBinary(transfer);
    // Confirms the size worked out above before the block count relies on it: 4 + 500 + 4 + 4 =
    // 512, with no padding because 500 is a multiple of 4.
    ASSERT_EQ(transfer.GetCachedWriter().GetPosition(), 512u);
    ASSERT_TRUE(transfer.GetCachedWriter().FinishWriting());
    EXPECT_EQ(writer.GetLength(), 512u);
    EXPECT_EQ(writer.GetBlockCount(), 3u);
    // 512 / 256 + 1 = 3, so the last block holds no data. A real clone of the same object must
    // also get through this boundary with its long name intact.
    EXPECT_STREQ(CloneObject(asset)->GetName(), (std::string(500, 'n') + "(Clone)").c_str());
}
