// References: resolution order, cached references, down-casts, wrappers,
// the remap transfer's meta-flag stack and write back, and collection of
// strongly referenced objects.
#include "tests/Runtime/Serialize/SerializeTestClasses.h"

#include "Runtime/Serialize/CollectReferences.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

namespace
{
// Objects from Make are deleted by the fixture's TearDown. Objects loaded through the fake manager
// are not on that list, so each test that loads some deletes them itself.
class ReferenceTest : public SerializeTest
{
};

TEST_F(ReferenceTest, ResolveTakesTheLiveObjectThenTheFile)
{
    // The constructor installs the manager as the object provider and the destructor removes it,
    // so loading works only within this scope.
    FakePersistentManager manager;
    SmallObject* live = Make<SmallObject>();
    manager.Provide(10004, LinkObject::kClassID);

    EXPECT_EQ(PPtr<Object>().Resolve(), nullptr);
    EXPECT_EQ(PPtr<SmallObject>(live).Resolve(), live);
    EXPECT_TRUE(manager.loads.empty()) << "neither ID 0 nor a live object asks the manager";

    Object* loaded = PPtr<Object>::FromInstanceID(10004).Resolve();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetClassID(), LinkObject::kClassID);
    EXPECT_EQ(PPtr<Object>::FromInstanceID(10004).Resolve(), loaded) << "now live";
    // Two resolves of 10004 but one recorded load: the second one found the object already live.
    EXPECT_EQ(manager.loads, std::vector<int>({10004}));

    // A destroyed run-time object is gone for good.
    const int id = live->GetInstanceID();
    EXPECT_LT(id, 0);
    // Made with Produce and not with Make, since Make would put it on the fixture's list and
    // TearDown would delete it a second time.
    SmallObject* doomed = static_cast<SmallObject*>(Object::Produce(SmallObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    const int doomedID = doomed->GetInstanceID();
    Object::DestroyObject(doomed);
    EXPECT_EQ(PPtr<Object>::FromInstanceID(doomedID).Resolve(), nullptr);
    EXPECT_EQ(manager.loads.size(), 1u) << "negative IDs are never loaded";

    // Down-casts check the class.
    EXPECT_EQ(PPtr<SmallObject>::FromInstanceID(10004).Resolve(), nullptr);
    EXPECT_EQ(dynamic_instanceID_cast<LinkObject>(10004), loaded);
    EXPECT_EQ(dynamic_instanceID_cast<SmallObject>(10004), nullptr);
    // The ID from before is still valid, because only the doomed object was destroyed.
    EXPECT_EQ(dynamic_instanceID_cast<SmallObject>(id), live);

    // This has to happen before TearDown clears the class registry.
    DeleteObjectWithLabel(loaded);
}

TEST_F(ReferenceTest, OtherThreadsUseTheLockedMapAndTheThreadedLoad)
{
    FakePersistentManager manager;
    SmallObject* live = Make<SmallObject>();
    manager.Provide(10006, SmallObject::kClassID);
    // On the main thread a live object is found without a load, which the empty loads list at the
    // end confirms.
    EXPECT_EQ(ResolveInstanceIDAnyThread(live->GetInstanceID()), live);

    // Carries the input and both results across the thread. The thread function captures nothing,
    // so this struct is its only way to hand anything back, and all checks stay on the main
    // thread.
    struct Results
    {
        int liveID;
        Object* live;
        Object* loaded;
    } results{live->GetInstanceID(), nullptr, nullptr};
    Thread thread;
    thread.Run(
        [](void* data) -> int32_t {
            Results* r = static_cast<Results*>(data);
            r->live = ResolveInstanceIDAnyThread(r->liveID);
            r->loaded = ResolveInstanceIDAnyThread(10006);
            return 0;
        },
        &results, 0, -1);
    // The results live on this stack frame and are written by the other thread, so nothing may
    // read them before it has ended.
    thread.WaitForExit(false);
    EXPECT_EQ(results.live, live);
    ASSERT_NE(results.loaded, nullptr);
    // Only 10006 shows up: the live object was found in the map from the other thread as well,
    // without asking the manager.
    EXPECT_EQ(manager.threadedLoads, std::vector<int>({10006}));
    EXPECT_TRUE(manager.loads.empty());
    DeleteObjectWithLabel(results.loaded);
}

class FakeWrapperReader : public ScriptingWrapperFieldReader
{
public:
    struct Wrapper
    {
        int instanceID;
        Object* cached;
    };
    // The cast is unchecked, so while this reader is set every non-null wrapper passed in must
    // point to a Wrapper.
    int GetInstanceID(void* wrapper) override { return static_cast<Wrapper*>(wrapper)->instanceID; }
    Object* GetCachedPointer(void* wrapper) override { return static_cast<Wrapper*>(wrapper)->cached; }
};

TEST_F(ReferenceTest, WrappersGiveTheirCachedPointerElseTheirResolvedID)
{
    FakeWrapperReader reader;
    SetScriptingWrapperFieldReader(&reader);
    FakePersistentManager manager;
    manager.Provide(10008, SmallObject::kClassID);
    SmallObject* live = Make<SmallObject>();
    SmallObject* other = Make<SmallObject>();

    // The ID and the pointer name different objects on purpose, so the result tells which of the
    // two was used.
    FakeWrapperReader::Wrapper cached{other->GetInstanceID(), live};
    FakeWrapperReader::Wrapper byID{live->GetInstanceID(), nullptr};
    FakeWrapperReader::Wrapper asset{10008, nullptr};
    // No object has this ID and the manager provides none, so resolving it gives null.
    FakeWrapperReader::Wrapper gone{-9998, nullptr};
    EXPECT_EQ(ScriptingWrapperToObject(nullptr), nullptr);
    EXPECT_EQ(ScriptingWrapperToObject(&cached), live) << "the cached pointer wins, unchecked";
    EXPECT_EQ(ScriptingWrapperToObject(&byID), live);
    Object* loaded = ScriptingWrapperToObject(&asset);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetInstanceID(), 10008);
    EXPECT_EQ(asset.cached, nullptr) << "nothing is stored back";
    EXPECT_EQ(ScriptingWrapperToObject(&gone), nullptr);
    // The reader is a local object, so the global pointer to it is cleared before the test ends.
    SetScriptingWrapperFieldReader(nullptr);
    DeleteObjectWithLabel(loaded);
}

// Records what the remap transfer hands over and maps IDs by a table.
class RecordingFunctor : public GenerateIDFunctor
{
public:
    // Every call is recorded before the lookup. IDs not in the table come back unchanged, so 2
    // becomes 20 while 0 stays 0.
    int32_t RemapInstanceID(int32_t instanceID, uint32_t metaFlags) override
    {
        seen.emplace_back(instanceID, metaFlags);
        const auto found = table.find(instanceID);
        return found != table.end() ? found->second : instanceID;
    }
    std::vector<std::pair<int32_t, uint32_t>> seen;
    std::map<int32_t, int32_t> table;
};

TEST_F(ReferenceTest, RemapPassesTheFlagsInForceAndWritesBackOnlyWhenAsked)
{
    LinkObject* object = Make<LinkObject>();
    object->m_Strong = PPtr<Object>::FromInstanceID(2);
    object->m_Weak = PPtr<Object>::FromInstanceID(4);
    object->m_Children = {PPtr<Object>::FromInstanceID(6), PPtr<Object>::FromInstanceID(0)};
    object->m_Owner.SetInstanceID(8);

    RecordingFunctor functor;
    functor.table = {{2, 20}, {4, 40}, {6, 60}, {8, 80}};
    {
        // The functor still returns new IDs in this pass; with false they are dropped and the
        // fields keep the old ones.
        PPtrRemapTransfer transfer(0, false);
        transfer.SetGenerateIDFunctor(&functor);
        object->RemapReferences(transfer);
        EXPECT_EQ(transfer.GetMetaFlags(), 0u) << "every push was popped";
    }
    const uint32_t children = kMetaHierarchyLink | kMetaStrongReference | kMetaHidden;
    // The order is that of the fields in LinkObject::Transfer. Each element of the list is handed
    // over with the flags of the whole list, null references included, and m_Owner comes with 0
    // because it is transferred without flags.
    const std::vector<std::pair<int32_t, uint32_t>> expected = {
        {2, kMetaStrongReference}, {4, kMetaHierarchyLink | kMetaHidden}, {6, children}, {0, children}, {8, 0}};
    EXPECT_EQ(functor.seen, expected);
    EXPECT_EQ(object->m_Strong.GetInstanceID(), 2) << "no write back";

    PPtrRemapTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&functor);
    object->RemapReferences(transfer);
    EXPECT_EQ(object->m_Strong.GetInstanceID(), 20);
    EXPECT_EQ(object->m_Weak.GetInstanceID(), 40);
    EXPECT_EQ(object->m_Children[0].GetInstanceID(), 60);
    // The cached reference keeps the ID with its lowest bit set, which tells it from a pointer. 80
    // is even, so no part of the ID is lost and the word is 81.
    EXPECT_EQ(object->m_Owner.GetWord(), uintptr_t(80 | 1)) << "a cached reference is stored unresolved";

    // The stack itself: pushes OR onto the top, pops restore it.
    PPtrRemapTransfer stack(0, false);
    // 0 | 0x40 gives 0x40, and the next push gives 0x40 | 0x1 = 0x41.
    stack.PushMetaFlag(0x40);
    stack.PushMetaFlag(0x1);
    EXPECT_EQ(stack.GetMetaFlags(), 0x41u);
    stack.PopMetaFlag();
    EXPECT_EQ(stack.GetMetaFlags(), 0x40u);
    stack.PopMetaFlag();
    // One pop more than there were pushes: the earlier pops went from 0x41 to 0x40 and then to 0,
    // and this one must leave that 0 in place.
    stack.PopMetaFlag();
    EXPECT_EQ(stack.GetMetaFlags(), 0u) << "the bottom 0 stays";
}

TEST_F(ReferenceTest, CollectFollowsStrongReferencesOnceEach)
{
    FakePersistentManager manager;
    LinkObject* a = Make<LinkObject>();
    LinkObject* b = Make<LinkObject>();
    LinkObject* weakTarget = Make<LinkObject>();
    LinkObject* child = Make<LinkObject>();
    LinkObject* owner = Make<LinkObject>();
    a->m_Strong = PPtr<Object>(b);
    b->m_Strong = PPtr<Object>(a);               // a cycle
    a->m_Weak = PPtr<Object>(weakTarget);        // weak: not followed
    a->m_Owner = owner;                          // no meta flags: weak
    // One live child, one negative ID with no object behind it, and one ID the manager is asked
    // for but cannot load.
    b->m_Children = {PPtr<Object>(child), PPtr<Object>::FromInstanceID(-7776), PPtr<Object>::FromInstanceID(10010)};
    manager.Provide(10012, LinkObject::kClassID); // reachable only through the loaded one
    child->m_Strong = PPtr<Object>::FromInstanceID(10012);

    std::set<int32_t> ids;
    CollectReferences(*a, ids);
    // The starting object is part of the result. Neither the weak target nor the owner is, since
    // their fields lack the strong flag.
    EXPECT_EQ(ids, (std::set<int32_t>{a->GetInstanceID(), b->GetInstanceID(), child->GetInstanceID(), 10012}));
    // -7776 is absent because negative IDs are not requested, while 10010 is listed because the
    // request is recorded even when it fails.
    EXPECT_EQ(manager.loads, std::vector<int>({10012, 10010}))
        << "depth first: the child's reference is loaded before the next sibling; missing objects are not collected";

    for (Object* loaded : manager.loaded)
        DeleteObjectWithLabel(loaded);
}

TEST_F(ReferenceTest, CollectWalksLongChainsWithoutDeepRecursion)
{
    // Each object strongly references the next. A recursive walk would nest
    // one transfer per link; this one must not depend on the stack depth.
    const int kLength = 100000;
    std::vector<LinkObject*> chain;
    chain.reserve(kLength);
    for (int i = 0; i < kLength; ++i)
        chain.push_back(Make<LinkObject>());
    for (int i = 0; i + 1 < kLength; ++i)
        chain[i]->m_Strong = PPtr<Object>(chain[i + 1]);
    // The last object points back to the first, so the walk ends only if it recognises objects it
    // has already collected.
    chain.back()->m_Strong = PPtr<Object>(chain.front());

    std::set<int32_t> ids;
    CollectReferences(*chain.front(), ids);
    // The set holds each ID once, so this size means that every link was reached.
    EXPECT_EQ(ids.size(), size_t(kLength));
    EXPECT_EQ(ids.count(chain.back()->GetInstanceID()), 1u);
}
} // namespace
