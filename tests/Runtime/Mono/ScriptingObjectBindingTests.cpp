/*
 * Checks the tie between native engine objects and their managed Mono wrappers, and the scripting
 * helpers built on that tie. A typical test makes a native object by class ID, obtains or binds
 * its wrapper, destroys the object, and then reads the surviving wrapper to see what was cleared.
 * The tests run against one shared Mono runtime with process-wide resolvers and hooks, so a test
 * that installs its own must take them out again before it ends. Objects left alive would also
 * matter, because the search test compares complete lists of live textures.
 */
#include "tests/Runtime/Mono/MonoTestEnvironment.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptingBackend.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptingObjectBinding.h"
#include "Runtime/Mono/ScriptingUtility.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace monotest;

namespace
{
// The caller owns the result: nothing here frees it, so each test ends the object's life itself
// through Object::DestroyObject or ScriptingDestroyImmediate.
Object* Make(int classID)
{
    return Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
}
} // namespace

TEST(ScriptingObjectBinding, OneObjectKeepsOneWrapperUntilItIsDestroyed)
{
    Object* gameObject = Make(1);
    MonoObject* first = GetManagedWrapper(gameObject);
    ASSERT_NE(first, nullptr);
    // A collection of the oldest generation runs between the two lookups, so equality shows that
    // the binding survives the collector, not merely that two calls in a row agree.
    mono_gc_collect(mono_gc_max_generation());
    MonoObject* second = GetManagedWrapper(gameObject);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(mono_class_get_name(mono_object_get_class(first)), "GameObject");
    EXPECT_EQ(WrapperInstanceID(first), gameObject->GetInstanceID());
    EXPECT_EQ(WrapperNativePointer(first), gameObject);
    EXPECT_EQ(ScriptingWrapperToObject(first), gameObject);
    // The object is in memory, so both values of the second argument must lead to the same
    // wrapper.
    EXPECT_EQ(InstanceIDToScriptingObject(gameObject->GetInstanceID(), false), first);
    EXPECT_EQ(InstanceIDToScriptingObject(gameObject->GetInstanceID(), true), first);

    // Copied now because the native object can't be read after DestroyObject, while the wrapper's
    // ID is still to be compared with it.
    const int id = gameObject->GetInstanceID();
    Object::DestroyObject(gameObject);
    EXPECT_EQ(WrapperNativePointer(first), nullptr) << "destruction unbinds";
    EXPECT_EQ(WrapperInstanceID(first), id) << "the instance ID stays readable";
    EXPECT_EQ(ScriptingWrapperToObject(first), nullptr);
}

// An object whose wrapper is held by a strong handle caches no wrapper
// pointer; its destruction still reaches the wrapper through the handle.
TEST(ScriptingObjectBinding, DestructionWithAStrongHandleClearsTheWrappersPointer)
{
    Object* gameObject = Make(1);
    MonoObject* wrapper = GetManagedWrapper(gameObject);
    ASSERT_NE(wrapper, nullptr);
    Object::MakeScriptingHandleStrong(gameObject);
    // These two preconditions make the test meaningful: with no cached pointer and a nonzero
    // handle, destruction can find the wrapper only by way of the handle.
    ASSERT_EQ(gameObject->GetCachedScriptingObject(), nullptr);
    ASSERT_NE(gameObject->GetScriptingHandle(), 0u);
    EXPECT_EQ(ScriptingWrapperToObject(wrapper), gameObject);
    Object::DestroyObject(gameObject);
    EXPECT_EQ(WrapperNativePointer(wrapper), nullptr);
    EXPECT_EQ(ScriptingWrapperToObject(wrapper), nullptr);
    EXPECT_TRUE(CompareBaseObjects(wrapper, nullptr)) << "a destroyed object equals null";
}

TEST(ScriptingObjectBinding, ClassesWithoutTheirOwnWrapper)
{
    Object* behaviour = Make(114);
    EXPECT_EQ(GetManagedWrapper(behaviour), nullptr) << "script components get their instance from their script";
    // Class 205 has no managed class of its own, so its wrapper is made from the closest base that
    // has one, here Component. Class 114 above gets no such fallback and yields null.
    Object* lodGroup = Make(205);
    MonoObject* wrapper = GetManagedWrapper(lodGroup);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_STREQ(mono_class_get_name(mono_object_get_class(wrapper)), "Component") << "the nearest base's class";
    EXPECT_EQ(GetManagedWrapper(nullptr), nullptr);
    EXPECT_EQ(InstanceIDToScriptingObject(0, false), nullptr);
    EXPECT_EQ(InstanceIDToScriptingObject(0, true), nullptr);
    EXPECT_EQ(NewManagedWrapperForClassID(-3), nullptr);
    Object::DestroyObject(behaviour);
    Object::DestroyObject(lodGroup);
}

TEST(ScriptingObjectBinding, TwoThreadsBindingOneObjectBothGetTheFirst)
{
    // A race shows up only in some interleavings, so the contest is repeated with a fresh texture
    // each round.
    for (int round = 0; round < 20; ++round)
    {
        Object* texture = Make(28);
        std::atomic<int> ready{0};
        MonoObject* made[2] = {};
        MonoObject* got[2] = {};
        auto bind = [&](int i) {
            // A thread created by std::thread is unknown to Mono and has to be attached before it
            // allocates managed objects; it detaches again once its last managed call is done.
            AttachManagedThread(mono_get_root_domain());
            made[i] = NewManagedWrapperForClassID(28);
            // Works as a start barrier: each thread counts itself in after creating its candidate,
            // then spins until the count is 2. Both therefore reach BindManagedWrapper at nearly
            // the same moment, with allocation already out of the way.
            ++ready;
            while (ready.load() < 2)
                std::this_thread::yield();
            got[i] = BindManagedWrapper(made[i], texture);
            DetachManagedThread();
        };
        // Each thread writes only its own index of made and got, and the joins order those writes
        // before the reads below, so the arrays need no lock.
        std::thread a(bind, 0), b(bind, 1);
        a.join();
        b.join();
        ASSERT_NE(got[0], nullptr);
        EXPECT_EQ(got[0], got[1]) << "round " << round;
        // Whichever candidate was not returned is the loser. If both calls returned made[1], then
        // got[0] differs from made[0] and the loser is made[0].
        MonoObject* loser = got[0] == made[0] ? made[1] : made[0];
        EXPECT_EQ(WrapperInstanceID(loser), 0) << "the second managed object stays unbound";
        EXPECT_EQ(WrapperNativePointer(loser), nullptr);
        EXPECT_EQ(GetManagedWrapper(texture), got[0]);
        Object::DestroyObject(texture);
    }
}

TEST(ScriptingObjectBinding, StrongBindingIsReleasedByUnbindAndByDestruction)
{
    Object* a = Make(1);
    MonoObject* wrapper = BindManagedWrapperStrong(NewManagedWrapperForClassID(1), a);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(GetManagedWrapper(a), wrapper);
    UnbindManagedWrapper(a);
    EXPECT_EQ(WrapperNativePointer(wrapper), nullptr);
    // GetManagedWrapper would create a new wrapper on demand; this lookup only reports an existing
    // one, so null proves that the binding is gone.
    EXPECT_EQ(GetBoundManagedWrapper(a), nullptr);

    // After an unbind the same native object accepts a new wrapper. This one is left bound, so
    // that destruction alone has to release it.
    MonoObject* again = BindManagedWrapperStrong(NewManagedWrapperForClassID(1), a);
    Object::DestroyObject(a);
    EXPECT_EQ(WrapperNativePointer(again), nullptr) << "a destroyed object never leaves a dangling pointer";
}

namespace
{
// The resolver is a plain function and can't capture anything, so the test passes the object in
// and reads the requested ID back through these variables.
Object* s_Loaded = nullptr;
int s_LoadedAsked = 0;
Object* LoadForTest(int instanceID)
{
    s_LoadedAsked = instanceID;
    return s_Loaded;
}
} // namespace

TEST(ScriptingObjectBinding, ObjectsNotInMemoryAreLoadedFirst)
{
    s_Loaded = Make(1);
    SetInstanceIDResolvers(LoadForTest, LoadForTest);
    // ID 4242 goes to LoadForTest, which records it and returns s_Loaded; the caller then receives
    // the wrapper of whatever object the resolver supplied.
    EXPECT_EQ(InstanceIDToScriptingObject(4242, true), GetManagedWrapper(s_Loaded));
    EXPECT_EQ(s_LoadedAsked, 4242);
    s_LoadedAsked = 0;
    EXPECT_EQ(InstanceIDToManagedObject(4244), GetManagedWrapper(s_Loaded));
    EXPECT_EQ(s_LoadedAsked, 4244);
    // The resolvers must go before s_Loaded is destroyed, or a later lookup could be handed a
    // pointer to a dead object. With none installed, an ID that isn't in memory yields null.
    SetInstanceIDResolvers(nullptr, nullptr);
    EXPECT_EQ(InstanceIDToManagedObject(4246), nullptr);
    Object::DestroyObject(s_Loaded);
}

TEST(ScriptingObjectBinding, TrackedReferenceKeepsItsWrapperWhileItLives)
{
    TrackedReferenceBase record = {0};
    MonoClass* curve = GetMonoManager().GetCommonClasses().animationCurve;
    MonoObject* first = GetTrackedReferenceWrapper(&record, curve);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetTrackedReferenceWrapper(&record, curve), first);
    // The native pointer is the first field after the MonoObject header, so it is read at offset
    // sizeof(MonoObject).
    EXPECT_EQ(*reinterpret_cast<void**>(reinterpret_cast<char*>(first) + sizeof(MonoObject)), &record);
    EXPECT_EQ(GetTrackedReferenceWrapper(nullptr, curve), nullptr);
    // The record is a local variable, so the release has to clear the managed side too; otherwise
    // the curve object would keep the address of a dead stack slot.
    ReleaseTrackedReference(&record);
    EXPECT_EQ(record.monoObjectHandle, 0u);
    EXPECT_EQ(*reinterpret_cast<void**>(reinterpret_cast<char*>(first) + sizeof(MonoObject)), nullptr);
}

TEST(ScriptingUtility, CompareBaseObjectsTreatsDestroyedAsNull)
{
    Object* a = Make(1);
    Object* b = Make(1);
    MonoObject* wa = GetManagedWrapper(a);
    MonoObject* wb = GetManagedWrapper(b);
    // A second wrapper of a, made by hand: a live wrapper of the same object.
    MonoObject* twin = NewManagedWrapperForClassID(1);
    // WrapperInstanceID returns a reference, so the ID can be written through it. Only the ID is
    // set and no native pointer is bound, which shows that two live wrappers are matched by
    // instance ID.
    WrapperInstanceID(twin) = a->GetInstanceID();
    EXPECT_TRUE(CompareBaseObjects(wa, twin));
    EXPECT_FALSE(CompareBaseObjects(wa, wb));
    EXPECT_FALSE(CompareBaseObjects(wa, nullptr));
    EXPECT_TRUE(CompareBaseObjects(nullptr, nullptr));
    Object::DestroyObject(b);
    EXPECT_TRUE(CompareBaseObjects(nullptr, wb)) << "null and a destroyed object";
    EXPECT_TRUE(CompareBaseObjects(wb, nullptr));
    // Being equal to null does not make a destroyed object's wrapper equal to a live one.
    EXPECT_FALSE(CompareBaseObjects(wa, wb));
    Object::DestroyObject(a);
}

// A script's DestroyImmediate destroys loaded assets as well as scene
// objects, at once and without a complaint; null does nothing.
TEST(ScriptingUtility, DestroyImmediateDestroysStoredAssetsToo)
{
    // Declared outside the loop so that it covers both passes and the null call after them.
    LogCapture log;
    for (bool persistent : {false, true})
    {
        Object* object = Make(28);
        object->SetIsPersistent(persistent);
        const int id = object->GetInstanceID();
        MonoObject* wrapper = GetManagedWrapper(object);
        ScriptingDestroyImmediate(object);
        EXPECT_EQ(Object::IDToPointer(id), nullptr) << "persistent " << persistent;
        EXPECT_TRUE(CompareBaseObjects(wrapper, nullptr)) << "persistent " << persistent;
    }
    ScriptingDestroyImmediate(nullptr);
    EXPECT_TRUE(log.Entries().empty()) << "nothing is refused";
}

TEST(ScriptingUtility, FindAllObjectsOfTypeFiltersByMode)
{
    Object* plain = Make(28);
    Object* hidden = Make(28);
    hidden->SetHideFlags(kHideFlagsDontSave);
    Object* stored = Make(28);
    stored->SetIsPersistent(true);
    MonoClass* texture = mono_class_from_name(GetMonoManager().GetEngineImage(), "DovedArizez", "Texture2D");
    MonoReflectionType* type = mono_type_get_object(mono_domain_get(), mono_class_get_type(texture));

    // Keeps the array's order and turns a null array into an empty list, so a failed search shows
    // up as a mismatch instead of a crash.
    auto ids = [](MonoArray* array) {
        std::vector<int> result;
        for (uintptr_t i = 0; array != nullptr && i < mono_array_length(array); ++i)
            result.push_back(WrapperInstanceID(mono_array_get(array, MonoObject*, i)));
        return result;
    };
    std::vector<int> expectedAny = {plain->GetInstanceID(), stored->GetInstanceID()};
    // Only the expected lists are sorted, so the test also requires the search to return objects
    // in ascending instance ID order.
    std::sort(expectedAny.begin(), expectedAny.end());
    std::vector<int> expectedAll = {plain->GetInstanceID(), hidden->GetInstanceID(), stored->GetInstanceID()};
    std::sort(expectedAll.begin(), expectedAll.end());
    EXPECT_EQ(ids(FindAllObjectsOfType(type, kFindAnyObject)), expectedAny);
    EXPECT_EQ(ids(FindAllObjectsOfType(type, kFindIncludingHidden)), expectedAll);
    // The strictest mode drops both the hidden and the persistent texture; kFindAnyObject drops
    // only the hidden one.
    EXPECT_EQ(ids(FindAllObjectsOfType(type, kFindActiveSceneObjects)), std::vector<int>{plain->GetInstanceID()});
    MonoArray* array = FindAllObjectsOfType(type, kFindAnyObject);
    // The array is typed as the requested class itself, not as an array of a common base.
    EXPECT_EQ(mono_class_get_element_class(mono_object_get_class(reinterpret_cast<MonoObject*>(array))), texture);

    LogCapture log;
    EXPECT_EQ(FindAllObjectsOfType(nullptr, 0), nullptr);
    EXPECT_TRUE(log.Contains("FindAllObjectsOfType: Invalid Type"));
    MonoReflectionType* stringType = mono_type_get_object(mono_domain_get(), mono_class_get_type(mono_get_string_class()));
    EXPECT_EQ(FindAllObjectsOfType(stringType, 0), nullptr);
    EXPECT_TRUE(log.Contains("FindAllObjectsOfType: The type has to be derived from DovedArizez.Object. Type is String."));
    Object::DestroyObject(plain);
    Object::DestroyObject(hidden);
    Object::DestroyObject(stored);
}

namespace
{
int TagOfName(const std::string& name)
{
    return name == "Player" ? 5 : -1;
}
int s_Kind = 0;
MonoClass* s_ScriptClass = nullptr;
int ScriptKind(Object*)
{
    return s_Kind;
}
MonoClass* ScriptClassOf(Object*)
{
    return s_ScriptClass;
}
const char* ScriptNameOf(Object* script)
{
    return script->GetName();
}
} // namespace

TEST(ScriptingUtility, TagsAndScriptDataClasses)
{
    ScriptingUtilityHooks hooks = {};
    hooks.stringToTag = TagOfName;
    hooks.getScriptKind = ScriptKind;
    SetScriptingUtilityHooks(hooks);
    // Only two entries of the manager's hooks are replaced in a copy, so the rest keep working,
    // and the saved set is put back at the end. The checks in this test are non-fatal EXPECTs, so
    // a failing one still lets that cleanup run.
    const MonoManagerHooks savedManagerHooks = GetMonoManagerHooks();
    MonoManagerHooks managerHooks = savedManagerHooks;
    managerHooks.getScriptClassName = ScriptNameOf;
    managerHooks.getScriptClass = ScriptClassOf;
    SetMonoManagerHooks(managerHooks);

    EXPECT_EQ(TagFromManagedString(MonoStringNew("Player")), 5);
    EXPECT_FALSE(HasPendingManagedException());
    // TagOfName answers -1 for this name, which becomes a pending managed exception rather than a
    // C++ one, so the call returns normally.
    TagFromManagedString(MonoStringNew("Ghost"));
    EXPECT_TRUE(HasPendingManagedException()) << "an unknown tag is raised by the calling internal call";
    RecordManagedException(nullptr);

    Object* script = Make(115);
    // Named before it is registered, because ScriptNameOf reports the object's name as the
    // script's class name.
    script->SetName("Data");
    GetMonoManager().AddScript(script);
    MonoClass* data = ScriptClass("Data");
    // Each row breaks one condition: no class, a class without a registered script, a script of
    // kind 0, and a script with no compiled class. For example, the last row has a known class and
    // kind 1, so only the null compiled class can cause the refusal.
    struct Case
    {
        MonoClass* klass;
        int kind;
        MonoClass* compiled;
        const char* error;
    } cases[] = {
        {nullptr, 1, data, "Instance couldn't be created because type was null."},
        {ScriptClass("Receiver"), 1, data,
         "Instance of Receiver couldn't be created because there is no script with that name."},
        {data, 0, data, "Instance of Data couldn't be created. The the script class needs to derive from ScriptableObject."},
        {data, 1, nullptr, "Instance of Data couldn't be created. All script needs to successfully compile first!"},
    };
    for (const Case& c : cases)
    {
        s_Kind = c.kind;
        s_ScriptClass = c.compiled;
        // A new capture per row keeps a message logged for an earlier row from satisfying a later
        // check.
        LogCapture log;
        EXPECT_EQ(GetScriptForScriptDataClass(c.klass), nullptr) << c.error;
        EXPECT_TRUE(log.Contains(c.error)) << c.error;
    }
    // With kind 1 and the compiled class set, the same lookup that failed in the last row now
    // returns the registered script.
    s_Kind = 1;
    s_ScriptClass = data;
    EXPECT_EQ(GetScriptForScriptDataClass(data), script);

    Object::DestroyObject(script);
    SetMonoManagerHooks(savedManagerHooks);
    SetScriptingUtilityHooks(ScriptingUtilityHooks{});
}
