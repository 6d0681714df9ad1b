/*
 * Checks the object model's shared state: the class table, the map from instance ID to object, and
 * the hooks to the persistent manager and the managed runtime. Tests on EngineClassesTest work
 * with the full class list, while those on EmptyRegistryTest register a few classes themselves and
 * then call InitializeAllClasses, which links them, before they query or produce anything. Many
 * expectations are exact IDs, so the order in which a test creates its objects matters. The hooks
 * and the backend are global, and a test that installs one sets it back to null at its end.
 */
#include "tests/support/engine/EngineClassesFixture.h"
#include "tests/support/engine/ConsoleCapture.h"

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/BaseClasses/ScriptingBackend.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace
{
// Instance ID 0 asks Produce for a fresh runtime ID. The result is null for abstract and unknown
// classes, which some tests rely on.
Object* Make(int classID)
{
    return Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
}
} // namespace

// Runtime IDs are negative and even, and the first one is -12. An object created earlier, here or
// in the fixture, would shift all the expected values.
TEST_F(EngineClassesTest, RuntimeInstanceIDsCountDownByTwo)
{
    Object* first = Make(EditorExtension::kClassID);
    Object* second = Make(4);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetInstanceID(), -12);
    EXPECT_EQ(second->GetInstanceID(), -14);
    // The next ID would have been -16; reserving moves it down to -10002 and leaves the IDs
    // between unused.
    Object::ReserveRuntimeIDRange();
    Object* third = Make(4);
    EXPECT_EQ(third->GetInstanceID(), -10002);
    Object::ReserveRuntimeIDRange(); // already below: nothing changes
    Object* fourth = Make(4);
    EXPECT_EQ(fourth->GetInstanceID(), -10004);

    EXPECT_EQ(Object::IDToPointer(-12), first);
    EXPECT_EQ(Object::IDToPointerThreadSafe(-14), second);
    EXPECT_EQ(Object::IDToPointer(0), nullptr);
    // -9998 lies in the range that the reservation skipped.
    EXPECT_EQ(Object::IDToPointer(-9998), nullptr) << "never registered";
    Object::DestroyObject(first);
    EXPECT_EQ(Object::IDToPointer(-12), nullptr) << "destroyed";
    EXPECT_FALSE(IsObjectAvailable(-12));
    EXPECT_TRUE(IsObjectAvailable(-14));
    Object::DestroyObject(second);
    Object::DestroyObject(third);
    Object::DestroyObject(fourth);
    // Null is accepted and ignored.
    Object::DestroyObject(nullptr);
    EXPECT_EQ(Object::GetInstanceIDMapBucketCount(), 131072u);
}

TEST_F(EngineClassesTest, CreationModesDecideWhoEntersTheMap)
{
    Object* given = Object::Produce(4, 10002, kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(given->GetInstanceID(), 10002);
    EXPECT_EQ(Object::IDToPointer(10002), given);

    // In this mode the object gets its ID but stays out of the map, so a lookup fails until
    // RegisterInstanceIDNoLock is called for it.
    Object* loaded = Object::Produce(4, 10004, kMemBaseObject, kCreateObjectFromLoadingThread);
    EXPECT_EQ(Object::IDToPointer(10004), nullptr) << "integration enters it later";
    Object* loadedNew = Object::Produce(4, 0, kMemBaseObject, kCreateObjectFromLoadingThread);
    EXPECT_EQ(loadedNew->GetInstanceID(), -12) << "an ID is still taken";
    EXPECT_EQ(Object::IDToPointer(-12), nullptr);
    // One lock section covers both the late registration and a creation. Unlike the loading-thread
    // mode, kCreateObjectLockHeld enters the new object in the map at once.
    LockObjectIDMap();
    Object::RegisterInstanceIDNoLock(loaded);
    Object* underLock = Object::Produce(4, 0, kMemBaseObject, kCreateObjectLockHeld);
    UnlockObjectIDMap();
    EXPECT_EQ(Object::IDToPointer(10004), loaded);
    // -12 went to loadedNew although it never entered the map, so the count goes on at -14.
    EXPECT_EQ(underLock->GetInstanceID(), -14);
    EXPECT_EQ(Object::IDToPointer(-14), underLock);

    // loadedNew was never registered, so destruction must also cope with an object that the map
    // does not know.
    for (Object* o : {given, loaded, loadedNew, underLock})
        Object::DestroyObject(o);
}

TEST_F(EngineClassesTest, ProduceMakesConcreteClassesOnly)
{
    Object* transform = Make(4);
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->GetClassID(), 4);
    EXPECT_STREQ(transform->GetClassName(), "Transform");
    EXPECT_EQ(transform->GetMemoryLabel(), kMemBaseObject);
    // The object's memory comes from the allocator that belongs to its label.
    EXPECT_TRUE(GetMemoryManager().GetAllocator(kMemBaseObject)->Contains(transform));
    EXPECT_EQ(Make(8), nullptr) << "Behaviour is abstract";
    EXPECT_EQ(Make(0), nullptr) << "Object is abstract";
    EXPECT_EQ(Make(300), nullptr) << "unknown ClassID";
    // 300 is above the maximum ClassID, whereas 7 is below it but unused: two different ways for
    // the lookup to find nothing.
    EXPECT_EQ(Make(7), nullptr) << "no class with that ClassID";

    Object* texture = Make(28);
    ASSERT_NE(texture, nullptr);
    texture->SetName("cabinet screen");
    EXPECT_STREQ(texture->GetName(), "cabinet screen");
    // The cast follows the class table: the texture derives from NamedObject, the transform does
    // not.
    EXPECT_NE(dynamic_pptr_cast<NamedObject>(texture), nullptr);
    EXPECT_EQ(dynamic_pptr_cast<NamedObject>(transform), nullptr);
    Object::DestroyObject(transform);
    Object::DestroyObject(texture);
}

TEST_F(EngineClassesTest, DerivationMatrixFollowsTheClassTable)
{
    std::vector<int> behaviours;
    // Passing true leaves abstract classes out. With false the list grows from 12 to 15 and
    // includes the queried class itself, since Behaviour is one of the three added.
    Object::ListDerivedClassIDs(8, behaviours, true);
    EXPECT_EQ(behaviours, (std::vector<int>{20, 75, 81, 82, 92, 108, 111, 114, 124, 131, 132, 148}));
    std::vector<int> withAbstract;
    Object::ListDerivedClassIDs(8, withAbstract, false);
    EXPECT_EQ(withAbstract.size(), behaviours.size() + 3) << "Behaviour, GUIElement and AudioBehaviour";

    Object* transform = Make(4);
    EXPECT_TRUE(Object::DerivesFromClassID(transform, 2));
    EXPECT_FALSE(Object::DerivesFromClassID(transform, 8));
    Object::DestroyObject(transform);

    std::vector<int> all;
    Object::ListDerivedClassIDs(0, all, false);
    EXPECT_EQ(all.size(), 78u) << "every registered class derives from Object";
    for (int id : all)
        EXPECT_TRUE(Object::IsDerivedFrom(id, id)) << id;

    // ClassIDs outside the table, too high or negative, answer false on either side of the
    // question.
    EXPECT_FALSE(Object::IsDerivedFrom(300, 2));
    EXPECT_FALSE(Object::IsDerivedFrom(-1, 2));
    EXPECT_FALSE(Object::IsDerivedFrom(4, -1));
    EXPECT_FALSE(Object::IsDerivedFrom(2, 4)) << "a base does not derive from its subclass";
    EXPECT_TRUE(Object::IsDerivedFrom(135, 56));
    EXPECT_TRUE(Object::IsDerivedFrom(5, 9));
    EXPECT_EQ(Object::GetBaseClassID(131), 133);
    // Object is its own base, so a walk up the base classes has to stop at 0 and cannot wait for
    // an invalid ID.
    EXPECT_EQ(Object::GetBaseClassID(0), 0);
    EXPECT_EQ(Object::ClassIDOfName("AudioSource"), 82);
    // An unknown name gives -1, because 0 is a real ClassID; an unknown ClassID gives an empty
    // string rather than null.
    EXPECT_EQ(Object::ClassIDOfName("NoSuchClass"), -1);
    EXPECT_STREQ(Object::ClassNameOf(999), "");
    EXPECT_EQ(Object::GetMaximumClassID(), 221);
}

namespace
{
// Class 7 derives from 12, which comes later in ClassID order.
Object* ProduceSeven(MemoryLabel label, ObjectCreationMode mode);
class Twelve : public EditorExtension
{
public:
    enum { kClassID = 12 };
    using EditorExtension::EditorExtension;
    int GetClassID() const override { return kClassID; }
    static void Register()
    {
        // ClassID 12 comes before its base 18, so the base is asked for here instead of relying on
        // the order of registration.
        EnsureBaseRegistered(EditorExtension::kClassID);
        Object::RegisterClass(12, 18, "Twelve", sizeof(Twelve), ProduceObject<Twelve>, false);
    }
};
class Seven : public Twelve
{
public:
    enum { kClassID = 7 };
    using Twelve::Twelve;
    int GetClassID() const override { return kClassID; }
    static void Register()
    {
        EnsureBaseRegistered(Twelve::kClassID);
        Object::RegisterClass(7, 12, "Seven", sizeof(Seven), ProduceSeven, false);
    }
};
// Defined after Seven because ProduceObject needs the complete class, and declared before it so
// that Seven::Register can name it.
Object* ProduceSeven(MemoryLabel label, ObjectCreationMode mode)
{
    return ProduceObject<Seven>(label, mode);
}
void RegisterEditorExtension()
{
    EditorExtension::RegisterClass();
}
} // namespace

// The chain is 7 to 12 to 18 to 0, with each base at a higher ClassID than its subclass until
// Object. The queries against 18 and 0 hold only if the links are followed all the way.
TEST_F(EmptyRegistryTest, BaseRegisteredLaterIsStillLinked)
{
    RegisterClassCallbacks(7, Seven::Register, nullptr, nullptr);
    RegisterClassCallbacks(12, Twelve::Register, nullptr, nullptr);
    RegisterClassCallbacks(18, RegisterEditorExtension, nullptr, nullptr);
    Object::InitializeAllClasses();
    EXPECT_EQ(Object::GetBaseClassID(7), 12);
    EXPECT_TRUE(Object::IsDerivedFrom(7, 12));
    EXPECT_TRUE(Object::IsDerivedFrom(7, 18));
    EXPECT_TRUE(Object::IsDerivedFrom(7, 0));
    EXPECT_EQ(Object::GetMaximumClassID(), 19) << "unset N becomes the highest ClassID + 1";
}

TEST_F(EmptyRegistryTest, RegistryErrorsAreReported)
{
    ConsoleCapture console;
    RegisterClassCallbacks(18, RegisterEditorExtension, nullptr, nullptr);
    // The duplicate is reported by the registration call itself, before the classes are
    // initialised.
    RegisterClassCallbacks(18, RegisterEditorExtension, nullptr, nullptr);
    EXPECT_EQ(console.Count("ClassID: 18 is already registered. ClassID's have to be unique"), 1);

    RegisterClassCallbacks(12, Twelve::Register, nullptr, nullptr);
    // Both 12 and 18 lie beyond this limit, yet the message is expected once, not once per class.
    RegisterMaximumClassID(10);
    Object::InitializeAllClasses();
    EXPECT_EQ(console.Count("Predefined maximum classID is too low. Please change RegisterMaximumClassID in "
                            "RegisterAllClasses.cpp to the highest possible classID used in a player + 1."),
              1);
    EXPECT_EQ(Object::GetMaximumClassID(), 10) << "N is kept";
    // Derivation queries cover only ClassIDs below N, so even true relations such as 18 to 0
    // answer false here.
    EXPECT_FALSE(Object::IsDerivedFrom(18, 0)) << "beyond N: not derived";
    EXPECT_FALSE(Object::IsDerivedFrom(12, 18));
    std::vector<int> out;
    Object::ListDerivedClassIDs(12, out, false);
    EXPECT_TRUE(out.empty());
    EXPECT_NE(Object::GetClassRegistration(12), nullptr) << "the class itself is still registered";
}

TEST_F(EngineClassesTest, FindAndClearLoadedIDs)
{
    Object* a = Make(4);
    Object* b = Make(20);
    Object* c = Make(4);
    std::vector<int> ids;
    // The objects a, b and c hold -12, -14 and -16. Ascending ID order therefore lists the newest
    // object first.
    EXPECT_EQ(Object::FindAllDerivedObjects(2, &ids, true), 3u);
    EXPECT_EQ(ids, (std::vector<int>{-16, -14, -12}));
    // A null list is allowed when only the count is wanted.
    EXPECT_EQ(Object::FindAllDerivedObjects(8, nullptr, false), 1u);
    std::vector<Object*> pointers;
    Object::FindAllDerivedObjectPointers(4, pointers);
    EXPECT_EQ(pointers, (std::vector<Object*>{c, a}));

    // IDs whose object is in memory are overwritten with 0 in place, so the array keeps its length
    // and positions. Here -12 is a and -16 is c.
    int loaded[] = {-12, 5000, -16, 0};
    Object::ClearLoadedInstanceIDs(loaded, 4);
    EXPECT_EQ(loaded[0], 0);
    EXPECT_EQ(loaded[1], 5000) << "not in memory: kept";
    EXPECT_EQ(loaded[2], 0);
    for (Object* o : {a, b, c})
        Object::DestroyObject(o);
}

namespace
{
// These pointers outlive their objects, so they may be compared but not dereferenced.
std::vector<Object*> g_Forgotten;
void Forget(Object* object)
{
    // The forgetter runs before anything is freed.
    EXPECT_EQ(Object::IDToPointer(object->GetInstanceID()), object);
    g_Forgotten.push_back(object);
}
// Plays the part of a file that holds object 20000, which makes that ID available although no such
// object is in memory.
bool AvailableFromFile(int id)
{
    return id == 20000;
}
} // namespace

TEST_F(EngineClassesTest, PersistentObjectsAreForgottenFirst)
{
    SetPersistentManagerHooks(Forget, AvailableFromFile);
    Object* object = Object::Produce(43, 10002, kMemBaseObject, kCreateObjectDefault);
    // This flag alone decides whether the forgetter is called: the plain object below is destroyed
    // without it.
    object->SetIsPersistent(true);
    Object* plain = Make(43);
    g_Forgotten.clear();
    Object::DestroyObject(object);
    Object::DestroyObject(plain);
    ASSERT_EQ(g_Forgotten.size(), 1u);
    EXPECT_EQ(g_Forgotten[0], object);
    EXPECT_TRUE(IsObjectAvailable(20000));
    // 10002 was destroyed above and the file hook does not know it either.
    EXPECT_FALSE(IsObjectAvailable(10002));
    SetPersistentManagerHooks(nullptr, nullptr);
}

TEST_F(EngineClassesTest, FlagsAndNames)
{
    Object* mesh = Make(43);
    // 0x1D is binary 11101; keeping the low four bits leaves 1101, which is 0xD.
    mesh->SetHideFlags(0x1D);
    EXPECT_EQ(mesh->GetHideFlags(), 0xD) << "four bits are kept";
    mesh->ClearAfterCopy();
    EXPECT_EQ(mesh->GetHideFlags(), 0);
    // Temporary flags keep eight bits, so 0x1FF becomes 0xFF.
    mesh->SetTemporaryFlags(0x1FF);
    EXPECT_EQ(mesh->GetTemporaryFlags(), 0xFFu);
    EXPECT_FALSE(mesh->IsReferenceLeaf());
    EXPECT_FALSE(mesh->IsScriptComponent());
    // An object without a name returns an empty string, not null, so callers can use the result
    // directly.
    EXPECT_EQ(std::string(mesh->GetName()), "");
    mesh->SetName("hall");
    // Setting the same name again must leave it intact.
    mesh->SetName("hall");
    EXPECT_STREQ(mesh->GetName(), "hall");
    EXPECT_FALSE(static_cast<EditorExtension*>(mesh)->IsPrefab());
    Object::DestroyObject(mesh);

    SetDisableImmediateDestruction(true);
    EXPECT_TRUE(GetDisableImmediateDestruction());
    SetDisableImmediateDestruction(false);
    EXPECT_FALSE(GetDisableImmediateDestruction());
}

namespace
{
// Records what the object model asks of the managed runtime.
class RecordingBackend : public ScriptingBackend
{
public:
    // Freed entries are marked, not erased. Every handle thus keeps its index, and a second free
    // of the same handle can be noticed.
    struct Handle
    {
        void* target;
        bool strong;
        bool live;
    };
    uint32_t NewWeakHandle(void* wrapper) override { return Add(wrapper, false); }
    uint32_t NewStrongHandle(void* wrapper) override { return Add(wrapper, true); }
    void* GetTarget(uint32_t handle) override { return handles[handle - 1].live ? handles[handle - 1].target : nullptr; }
    void FreeHandle(uint32_t handle) override
    {
        EXPECT_TRUE(handles[handle - 1].live) << "handle " << handle << " freed twice";
        handles[handle - 1].live = false;
    }
    void ClearNativePointer(void* wrapper) override { cleared.push_back(wrapper); }

    int LiveHandles() const
    {
        return int(std::count_if(handles.begin(), handles.end(), [](const Handle& h) { return h.live; }));
    }

    std::vector<Handle> handles;
    std::vector<void*> cleared;

private:
    uint32_t Add(void* target, bool strong)
    {
        handles.push_back({target, strong, true});
        // The size after the insertion is the handle, so the first is 1 and its entry sits at
        // index 0. Handle 0 is never given out, which leaves it free to mean "no handle".
        return uint32_t(handles.size());
    }
};
} // namespace

TEST_F(EngineClassesTest, ManagedWrapperGoesWeakToStrongAndBack)
{
    RecordingBackend backend;
    SetScriptingBackend(&backend);
    // Only the address of this variable matters; it stands for the managed wrapper and its value
    // is not read.
    int wrapper = 0;
    Object* object = Make(114);
    Object::SetScriptingObjectWeak(object, &wrapper);
    EXPECT_EQ(object->GetCachedScriptingObject(), &wrapper);
    ASSERT_EQ(backend.handles.size(), 1u);
    EXPECT_FALSE(backend.handles[0].strong);

    // The switch makes a second handle to the same wrapper and frees the first: two entries
    // recorded, one live. While the handle is strong the cached pointer is null, and the wrapper
    // is found through the handle.
    Object::MakeScriptingHandleStrong(object);
    EXPECT_EQ(object->GetCachedScriptingObject(), nullptr);
    ASSERT_EQ(backend.handles.size(), 2u);
    EXPECT_TRUE(backend.handles[1].strong);
    EXPECT_EQ(backend.handles[1].target, &wrapper);
    EXPECT_EQ(backend.LiveHandles(), 1) << "the weak handle was released";

    // Going back makes another weak handle and restores the cached pointer. The result is true
    // because the wrapper still exists.
    EXPECT_TRUE(Object::MakeScriptingHandleWeak(object));
    EXPECT_EQ(object->GetCachedScriptingObject(), &wrapper);
    EXPECT_FALSE(backend.handles.back().strong);
    EXPECT_EQ(backend.LiveHandles(), 1);
    EXPECT_TRUE(backend.cleared.empty());

    // Destruction does two things to the managed side: it clears the wrapper's native pointer and
    // frees the last handle.
    Object::DestroyObject(object);
    ASSERT_EQ(backend.cleared.size(), 1u);
    EXPECT_EQ(backend.cleared[0], &wrapper) << "the wrapper forgets its native object";
    EXPECT_EQ(backend.LiveHandles(), 0);

    // A collected wrapper: making the handle weak again reports it gone.
    Object* other = Make(114);
    Object::SetScriptingObjectWeak(other, &wrapper);
    // A null target on a handle that is still live imitates a wrapper taken by the garbage
    // collector. The call then returns false and leaves the object with handle 0.
    backend.handles.back().target = nullptr;
    EXPECT_FALSE(Object::MakeScriptingHandleWeak(other));
    EXPECT_EQ(other->GetScriptingHandle(), 0u);
    Object::DestroyObject(other);
    EXPECT_EQ(backend.LiveHandles(), 0);
    // The backend is a local variable, so the global pointer to it must be dropped before the test
    // returns.
    SetScriptingBackend(nullptr);
}

TEST_F(EngineClassesTest, InstallsTheClassListThroughAFunction)
{
    // The fixture has the classes registered already. They are removed first, since registering a
    // ClassID twice is an error.
    Object::CleanupAllClasses();
    // With no function installed the call registers nothing and says so by returning false.
    EXPECT_FALSE(CallRegisterAllClasses());
    SetRegisterAllClassesFunction(RegisterAllClasses);
    EXPECT_TRUE(CallRegisterAllClasses());
    Object::InitializeAllClasses();
    EXPECT_EQ(Object::ClassIDOfName("LODGroup"), 205);
    SetRegisterAllClassesFunction(nullptr);
}

namespace
{
// Initialisers add their ClassID and cleanups add its negative, so one list shows the order of
// both phases.
std::vector<int> g_Order;
void InitFive() { g_Order.push_back(5); }
void InitTwenty() { g_Order.push_back(20); }
void CleanupFive() { g_Order.push_back(-5); }
void CleanupTwenty() { g_Order.push_back(-20); }
} // namespace

TEST_F(EmptyRegistryTest, InitialiseAndCleanupRunInClassIDOrder)
{
    g_Order.clear();
    // 20 is registered before 5, yet 5 runs first. Cleanup uses the same ascending order, not the
    // reverse. The callback's ClassID need not match the class that its function registers, here
    // 18, and the registration function may be null.
    RegisterClassCallbacks(20, RegisterEditorExtension, InitTwenty, CleanupTwenty);
    RegisterClassCallbacks(5, nullptr, InitFive, CleanupFive);
    Object::InitializeAllClasses();
    Object::CallInitializeClassCallbacks();
    Object* object = Object::Produce(18, 0, kMemBaseObject, kCreateObjectDefault);
    // The ID is read while the map still exists, to be looked up after the cleanup.
    const int id = object->GetInstanceID();
    Object::CallCleanupClassCallbacks();
    EXPECT_EQ(g_Order, (std::vector<int>{5, 20, -5, -20}));
    EXPECT_EQ(Object::IDToPointer(id), nullptr) << "the instance-ID map is gone";
    // The object outlives the instance-ID map, so it is deleted directly and not through
    // DestroyObject.
    DeleteObjectWithLabel(object);
    Object::CallInitializeClassCallbacks(); // no table any more: nothing runs
    EXPECT_EQ(g_Order.size(), 4u);
}
