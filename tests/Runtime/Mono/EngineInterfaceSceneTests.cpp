// Object, GameObject, Component and MonoBehaviour as scripts use them on
// live game objects, and coroutines waiting on the engine's asynchronous
// operations, through the probe script of ComponentAssets/EngineInterface.cs.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MainThreadReleaseQueue.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "tests/support/mono/ScriptComponentEnvironment.h"
#include "Runtime/Mono/ScriptingObjectBinding.h"
#include "Runtime/Serialize/AsyncOperation.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <sstream>
#include <thread>

using namespace scripttest;

namespace
{
// "a=1;b=2;" as a map.
std::map<std::string, std::string> Entries(const std::string& text)
{
    std::map<std::string, std::string> entries;
    std::stringstream stream(text);
    std::string entry;
    while (std::getline(stream, entry, ';'))
    {
        // Splits at the first '=', so a value may contain more of them. Pieces without '=' are
        // skipped, and a repeated name keeps its last value.
        const size_t equals = entry.find('=');
        if (equals != std::string::npos)
            entries[entry.substr(0, equals)] = entry.substr(equals + 1);
    }
    return entries;
}

struct Expected
{
    const char* name;
    const char* value;
};

// Checks only the names listed; further entries in the text are ignored. A missing or wrong entry
// does not end the loop, so one run reports all the differences.
void ExpectEntries(const std::string& text, std::initializer_list<Expected> expected)
{
    const std::map<std::string, std::string> entries = Entries(text);
    for (const Expected& e : expected)
    {
        auto found = entries.find(e.name);
        if (found == entries.end())
            ADD_FAILURE() << "no entry " << e.name << " in " << text;
        else
            EXPECT_EQ(found->second, e.value) << e.name;
    }
}

// An engine operation a test finishes by hand; its deletion records the
// thread in the test fixture, so every test releases it before it ends.
class HandOperation : public AsyncOperation
{
public:
    // Keeps references to the counter and the flag, so both must outlive the operation.
    explicit HandOperation(std::atomic<int>& deletions, bool& onMainThread)
        : m_Deletions(deletions), m_OnMainThread(onMainThread)
    {
    }
    ~HandOperation() override
    {
        // Written before the atomic count goes up, so whoever sees the new count also sees the
        // right thread flag.
        m_OnMainThread = Thread::CurrentThreadIsMainThread();
        ++m_Deletions;
    }
    bool IsDone() override { return done; }
    float GetProgress() override { return done ? 1.0f : 0.0f; }
    // Setting this resumes nothing by itself; the test must also call InvokeCoroutineCallback.
    bool done = false;

private:
    std::atomic<int>& m_Deletions;
    bool& m_OnMainThread;
};

// The managed AsyncOperation the engine hands a script: its first field
// holds the operation with the reference given.
MonoObject* WrapOperation(AsyncOperation* operation)
{
    // The pointer is stored directly behind the object header, where the first field lies. No
    // reference is added: the caller's reference passes to the managed object, whose Finalize
    // gives it up.
    MonoObject* managed =
        GetMonoManager().NewManagedObject(GetMonoManager().GetCommonClasses().asyncOperation);
    *reinterpret_cast<AsyncOperation**>(reinterpret_cast<char*>(managed) + sizeof(MonoObject)) = operation;
    return managed;
}

// The runtime finalises on its own thread.
void FinalizeOnAnotherThread(MonoObject* managed)
{
    // A failed assertion leaves only this helper, and the calling test goes on.
    MonoMethod* finalize = mono_class_get_method_from_name(mono_object_get_class(managed), "Finalize", 0);
    ASSERT_NE(finalize, nullptr);
    std::thread finaliser(
        [&]
        {
            AttachManagedThread(mono_get_root_domain());
            MonoObject* exception = nullptr;
            mono_runtime_invoke(finalize, managed, nullptr, &exception);
            DetachManagedThread();
        });
    // Once joined, Finalize has run, but the operation is merely queued; it goes away when the
    // main thread drains the queue.
    finaliser.join();
}

// Runs methods of one "InterfaceProbe" component and compares the text they return or the lines
// they log. No frame runs in SetUp, so tests that compare whole frames run one first and clear the
// log. The operation members serve the tests about waiting. A HandOperation writes to deletions
// and onMainThread when it dies, so it must be gone before the fixture is.
class InterfaceSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearLog();
        ClearReports();
        probe = AddScript(go, "InterfaceProbe", "Probe");
        ASSERT_NE(probe, nullptr);
    }
    void TearDown() override { DestroyEverything(); }

    // Calls a script method with one object parameter or with none. A null argument selects the
    // version without parameters, so null cannot be handed to the script this way.
    std::string Text(MonoBehaviour& behaviour, const char* method, MonoObject* argument = nullptr)
    {
        void* arguments[] = {argument};
        return ManagedToString(CallScript(behaviour, method, argument != nullptr ? arguments : nullptr,
                                          argument != nullptr ? 1 : 0));
    }

    // A hand-finished operation in a pinned managed object, as a coroutine
    // receives it; with keepOwn the test holds a reference of its own too.
    void MakeHandOperation(bool keepOwn)
    {
        // A new operation has one reference, which passes to the managed object below. With
        // keepOwn the count is two, and the test may still read the operation after the managed
        // object has let go.
        operation = new HandOperation(deletions, onMainThread);
        if (keepOwn)
            operation->Retain(); // the test's own
        managed = WrapOperation(operation); // owns the creator's reference
        // The handle keeps the collector from finalising the managed object in the middle of a
        // test.
        pin = mono_gchandle_new(managed, 0);
    }

    // Unpins the managed object and lets go of the test's reference: the
    // operation lives on until the managed object is finalised (on the
    // runtime's thread) and the main thread has drained its release queue.
    void ReleaseHandOperation()
    {
        // Needs an operation made with keepOwn; otherwise the Release below would give up the
        // managed object's reference. With it the count goes from 2 to 1 here, and to 0 when the
        // queue is drained.
        mono_gchandle_free(pin);
        operation->Release();
        EXPECT_EQ(deletions.load(), 0) << "the managed object still holds one";
        FinalizeOnAnotherThread(managed);
        DrainMainThreadReleaseQueue();
        EXPECT_EQ(deletions.load(), 1);
    }

    GameObject* go = nullptr;
    MonoBehaviour* probe = nullptr;
    // Atomic because the finaliser's thread runs while the fixture is alive, and a wrong release
    // would delete the operation there.
    std::atomic<int> deletions{0};
    // Starts false, so it is true only after a deletion on the main thread.
    bool onMainThread = false;
    HandOperation* operation = nullptr;
    MonoObject* managed = nullptr;
    uint32_t pin = 0;
};

TEST_F(InterfaceSceneTest, ObjectLivenessEqualityAndItsOperations)
{
    // The script does the checks and returns them as one text of "name=value;" entries, with an
    // exception given by its type. A destroyed object equals null and converts to false, but
    // reading its name or transform raises NullReferenceException.
    ExpectEntries(Text(*probe, "ObjectRules"), {
                                                   {"ids", "True"},
                                                   {"hash", "True"},
                                                   {"deadEqualsNull", "True"},
                                                   {"deadNotUnequalNull", "False"},
                                                   {"deadBool", "False"},
                                                   {"deadEqualsNullArg", "True"},
                                                   {"deadEqualsDead", "True"},
                                                   {"deadEqualsDeadByEquals", "True"},
                                                   {"liveEqualsDead", "False"},
                                                   {"liveEqualsItself", "True"},
                                                   {"liveEqualsString", "False"},
                                                   {"keepsID", "True"},
                                                   {"deadName", "NullReferenceException"},
                                                   {"deadToString", "null"},
                                                   {"deadTransform", "NullReferenceException"},
                                                   {"destroyNull", "none"},
                                                   {"transformText", "Hall (DovedArizez.Transform)"},
                                                   {"gameObjectText", "Hall (DovedArizez.GameObject)"},
                                                   {"defaultName", "New Game Object"},
                                                   {"hasTransform", "True"},
                                                   {"selfGameObject", "True"},
                                                   {"renamed", "Renamed"},
                                                   {"clone", "Coin(Clone)"},
                                                   {"cloneOfClone", "Coin(Clone)(Clone)"},
                                                   {"cloneIsGameObject", "True"},
                                                   {"instantiateNull", "ArgumentException"},
                                                   {"instantiateNullPlaced", "ArgumentException"},
                                                   {"instantiateDead", "NullReferenceException"},
                                                   {"findNull", "True"},
                                                   {"findNotObject", "True"},
                                                   {"findNone", "True"},
                                                   {"findProbe", "True"},
                                                   {"findOfNull", "NullReferenceException"},
                                               });
    EXPECT_EQ(CountReports("FindAllObjectsOfType: Invalid Type"), 2)
        << "FindObjectsOfType(null) and FindObjectOfType(null)";
    EXPECT_EQ(
        CountReports(
            "FindAllObjectsOfType: The type has to be derived from DovedArizez.Object. Type is String."),
        1);
}

TEST_F(InterfaceSceneTest, ComponentQueriesSearchChildrenOfInactiveParents)
{
    // The parent is a plain game object without the probe, so a probe found below it can only be
    // the child's.
    GameObject* parent = CreateGameObject("Parent", "Transform", nullptr);
    GameObject* childGo = nullptr;
    MonoBehaviour* child = AddScript(childGo, "InterfaceProbe", "Child");
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(childGo->GetTransformPtr()->SetParent(parent->GetTransformPtr()));
    // Deactivated after the child is attached, so the child becomes inactive through its parent.
    // The queries must find it all the same.
    parent->Deactivate(kNormalDeactivate);
    // The method runs on the child and receives the parent's managed object. The two components
    // counted fit the child, which has its Transform and the probe.
    ExpectEntries(Text(*child, "ComponentRules", GetManagedWrapper(parent)),
                  {
                      {"inChildren", "Child"},
                      {"typedInChildren", "Child"},
                      {"ownFirst", "True"},
                      {"wrongTyped", "True"},
                      {"byName", "True"},
                      {"byUnknownName", "True"},
                      {"components", "2"},
                      {"typedArray", "InterfaceProbe[]"},
                      {"inChildrenAll", "1"},
                      {"componentTransform", "True"},
                      {"tag", "Untagged"},
                      {"compareTag", "True"},
                  });
}

TEST_F(InterfaceSceneTest, InvokeRepeatingRefusesANegativeRate)
{
    EXPECT_EQ(Text(*probe, "InvokeRepeatingRate"),
              "Invoke repeat rate has to be larger than 0.00001F)|-2147467261");
}

TEST_F(InterfaceSceneTest, MessagesToAnInactiveObjectCallNothing)
{
    GameObject* otherGo = nullptr;
    MonoBehaviour* other = AddScript(otherGo, "InterfaceProbe", "Other");
    ASSERT_NE(other, nullptr);
    otherGo->Deactivate(kNormalDeactivate);
    ClearLog();
    // The target is inactive when the script is called. A message that got through in that state
    // would add a second ping to the log.
    void* arguments[] = {GetManagedWrapper(otherGo)};
    CallScript(*probe, "SendToInactive", arguments, 1);
    EXPECT_EQ(JoinedLog(), "ping Other active");
}

TEST_F(InterfaceSceneTest, StopCoroutineByNameLeavesAnIteratorCoroutineRunning)
{
    // Takes the component through its first frame, so the log compared below holds only the
    // coroutine and the frame markers.
    RunFrame();
    ClearLog();
    CallScript(*probe, "StartTickerAndStopByName");
    RunFrame();
    // "tick 0" is logged inside the start call, before any frame. "tick 1" comes after the stop by
    // name, which shows that the ticker is still running.
    EXPECT_EQ(JoinedLog(), "tick 0|frame|fixed|tick 1|late|render");
    // Unlike the stop by name, this ends the ticker as well.
    probe->StopAllCoroutines();
}

TEST_F(InterfaceSceneTest, DestroyedObjectEqualsNullOnlyAfterTheDelayedDestruction)
{
    RunFrame();
    ClearLog();
    CallScript(*probe, "StartDestroyAcrossFrames");
    RunFrame();
    // Straight after the destroy call the object still compares unequal to null. The resume in the
    // next frame, between fixed and late, is the first to see it gone.
    EXPECT_EQ(JoinedLog(), "right after False|frame|fixed|next frame True|late|render");
}

TEST_F(InterfaceSceneTest, CoroutineWaitsOnAnEngineOperationWhichIsReleasedOnTheMainThread)
{
    // Without a reference of its own the test leaves the managed object as the last owner, so
    // finalising that object leads to the deletion checked below.
    MakeHandOperation(false);
    RunFrame();
    ClearLog();

    StartCoroutineByName(*probe, "WaitOn", managed);
    EXPECT_TRUE(operation->HasCoroutineCallback());
    EXPECT_EQ(operation->GetReferenceCount(), 2) << "the waiting coroutine holds one";
    // Two frames pass while the operation is unfinished, and neither may resume the coroutine.
    RunFrame();
    RunFrame();
    EXPECT_EQ(JoinedLog(), "waiting|frame|fixed|late|render|frame|fixed|late|render");

    // What the loading service does when the operation completes.
    ClearLog();
    operation->done = true;
    // The coroutine resumes inside this call, without a frame, and as it ends its reference goes:
    // 2 back to 1.
    operation->InvokeCoroutineCallback();
    EXPECT_EQ(JoinedLog(), "resumed");
    EXPECT_EQ(operation->GetReferenceCount(), 1) << "the ended coroutine let go of it";

    mono_gchandle_free(pin);
    FinalizeOnAnotherThread(managed);
    EXPECT_EQ(deletions.load(), 0) << "not released off the main thread";
    // The finaliser's thread has queued the release instead of carrying it out.
    EXPECT_EQ(GetMainThreadReleaseQueue().GetPendingCount(kMainThreadReleaseAsyncOperation), 1u);
    RunFrame(); // drains the queue
    EXPECT_EQ(deletions.load(), 1);
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(GetMainThreadReleaseQueue().GetPendingCount(), 0u);
}

TEST_F(InterfaceSceneTest, StoppedCoroutineLetsGoOfTheOperationItWaitedOn)
{
    // Keeps a reference, so the operation can still be inspected and completed after the coroutine
    // is stopped.
    MakeHandOperation(true);
    StartCoroutineByName(*probe, "WaitOn", managed);
    ASSERT_TRUE(operation->HasCoroutineCallback());
    probe->StopAllCoroutines();
    EXPECT_FALSE(operation->HasCoroutineCallback()) << "a later completion resumes nothing";
    // The managed object's reference and the test's own; the one taken for the wait is gone.
    EXPECT_EQ(operation->GetReferenceCount(), 2);
    operation->done = true;
    // Completes the operation with no coroutine registered. The log must still hold only the line
    // written at the start.
    operation->InvokeCoroutineCallback();
    EXPECT_EQ(JoinedLog(), "waiting");
    ReleaseHandOperation();
}

TEST_F(InterfaceSceneTest, ResumedCoroutineLetsGoOfTheOperationBeforeItWaitsAgain)
{
    MakeHandOperation(true);
    const size_t records = GetCoroutineRecordCount();
    StartCoroutineByName(*probe, "WaitThenIdle", managed);
    // One reference each for the managed object, the test and the waiting coroutine.
    EXPECT_EQ(operation->GetReferenceCount(), 3);
    operation->done = true;
    // The coroutine resumes here and yields a wait for time, so it stays alive but must drop the
    // operation at this point, not at its end.
    operation->InvokeCoroutineCallback();
    EXPECT_EQ(JoinedLog(), "resumed");
    EXPECT_EQ(operation->GetReferenceCount(), 2) << "waiting on time now, not on the operation";
    // A second release here would bring the count down to 1, and the operation would later be
    // deleted while an owner still pointed to it.
    probe->StopAllCoroutines();
    EXPECT_EQ(operation->GetReferenceCount(), 2) << "stopping releases nothing twice";
    EXPECT_EQ(GetCoroutineRecordCount(), records);
    // Gives the stopped wait a frame in which it could wrongly resume.
    RunFrame();
    EXPECT_EQ(JoinedLog().find("idled"), std::string::npos);
    ReleaseHandOperation();
}

TEST_F(InterfaceSceneTest, CoroutineWaitsOnAUserAuthorizationRequest)
{
    UserAuthorizationManager& manager = GetUserAuthorizationManager();
    // An operation made by the engine itself instead of a HandOperation. It completes when the
    // request is answered, not through a flag set by the test.
    AsyncOperation* request = manager.RequestUserAuthorization(4);
    ASSERT_NE(request, nullptr);
    ASSERT_FALSE(request->IsDone());
    // Only the managed object and its handle are kept in the fixture. operation stays null, so
    // this test cleans up by itself and cannot use ReleaseHandOperation.
    managed = WrapOperation(request);
    pin = mono_gchandle_new(managed, 0);
    RunFrame();
    ClearLog();
    StartCoroutineByName(*probe, "WaitOn", managed);
    RunFrame();
    EXPECT_EQ(JoinedLog(), "waiting|frame|fixed|late|render");
    ClearLog();
    // The reply completes the operation, and the coroutine resumes within this call, without
    // another frame.
    manager.ReplyToUserAuthorizationRequest(true, false);
    EXPECT_EQ(JoinedLog(), "resumed");
    EXPECT_TRUE(manager.HasUserAuthorization(4));
    mono_gchandle_free(pin);
    // The manager is shared with other tests, so the authorization granted here must not stay
    // behind.
    manager.Reset();
    FinalizeOnAnotherThread(managed);
    DrainMainThreadReleaseQueue();
}
} // namespace
