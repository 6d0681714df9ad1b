/*
 * Drives the user-authorization manager through requests, replies, resets and its dialog object,
 * on an engine class system set up anew for each test. A test asks for a bit mask of modes,
 * inspects the returned operation and the manager while the request is pending, then replies and
 * checks the granted bits, reference counts and surviving objects. The manager comes from a global
 * accessor and keeps its state between tests, so the fixture resets it on both sides of a test. A
 * test releases the operations it receives, because the caller holds a reference of its own.
 */
#include "tests/support/engine/LogRecorder.h"

#include "Classes/RegisterAllClasses.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ScriptingBackend.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/UserAuthorizationManager.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
// Scripts as the bridge would report them: only "UserAuthorizationDialog"
// exists, as a usable MonoBehaviour class without requirements.
class DialogScriptBackend : public ScriptComponentBackend
{
public:
    // Keeps the pointer without owning it. The script is an engine object, deleted by the
    // fixture's sweep in TearDown.
    explicit DialogScriptBackend(Object* script) : m_Script(script) {}
    int GetScriptState(Object*) override { return 0; }
    bool IsEditorScript(Object*) override { return false; }
    std::string GetScriptName(Object*) override { return "UserAuthorizationDialog"; }
    // The address of m_Class serves as the class handle, and FindScriptForClass maps it back to
    // the script. Another script gets null, meaning it has no class.
    void* GetScriptClass(Object* script) override { return script == m_Script ? &m_Class : nullptr; }
    bool IsInterfaceClass(void*) override { return false; }
    bool IsGenericClass(void*) override { return false; }
    std::string GetClassNamespace(void*) override { return ""; }
    std::string GetClassName(void*) override { return "UserAuthorizationDialog"; }
    // A class counts as derived from itself alone, which is enough for the one class this backend
    // reports.
    bool IsSubclassOf(void* klass, void* base) override { return klass == base; }
    void* GetEngineClass(int) override { return nullptr; }
    void GetRequiredComponents(void*, std::vector<void*>&) override {}
    Object* FindScriptForClass(void* klass) override { return klass == &m_Class ? m_Script : nullptr; }
    Object* FindScriptByClassName(const char* name) override
    {
        return std::string(name) == "UserAuthorizationDialog" ? m_Script : nullptr;
    }
    // Indexing the map inserts a null entry for a behaviour not seen before, so an unknown
    // component yields null.
    Object* GetBehaviourScript(Component& behaviour) override { return m_Scripts[&behaviour]; }
    void SetBehaviourScript(Component& behaviour, Object* script) override { m_Scripts[&behaviour] = script; }
    bool IsDestroyCallbackStarted(Component&) override { return false; }

private:
    Object* m_Script;
    // Its value is never read; the member exists to have an address.
    int m_Class = 0;
    std::map<Component*, Object*> m_Scripts;
};

// Collects what the coroutine callbacks did. It is passed as their userData and must outlive the
// operation's use of it.
struct CoroutineLog
{
    // Instance IDs in call order, so one comparison catches a missing call, a repeated call and a
    // wrong behaviour.
    std::vector<int> resumedWith;
    int cleanups = 0;
};

void Resume(Object* behaviour, void* userData)
{
    static_cast<CoroutineLog*>(userData)->resumedWith.push_back(behaviour->GetInstanceID());
}

void Cleanup(void* userData)
{
    static_cast<CoroutineLog*>(userData)->cleanups++;
}

class UserAuthorizationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cleaning up first makes the setup independent of what ran earlier in the process.
        // Registration precedes initialisation, and the message identifiers are set up before the
        // message tables are built.
        Object::CleanupAllClasses();
        RegisterAllClasses();
        Object::InitializeAllClasses();
        InitializeEngineMessages();
        Object::CallInitializeClassCallbacks();
        BuildEngineMessageTables();
        RegisterDefaultTagsAndLayers();
        manager.Reset();
    }

    void TearDown() override
    {
        // The backend is a local of the test body and is already destroyed here, so the pointer to
        // it has to be dropped before the objects are deleted.
        SetScriptComponentBackend(nullptr);
        // Forget the dialog before its instance ID can be handed out again.
        manager.ReplyToUserAuthorizationRequest(false, false);
        // A refusing reply leaves earlier grants in place; the reset takes the mask back to 3 for
        // the next test.
        manager.Reset();
        std::vector<Object*> objects;
        // The pointers are gathered into a vector first, so the deletions do not disturb the
        // enumeration.
        Object::FindAllDerivedObjectPointers(0, objects);
        for (Object* object : objects)
            DeleteObjectWithLabel(object);
        GameObject::ClearActiveLists();
        Object::CleanupAllClasses();
    }

    int CountGameObjects()
    {
        std::vector<Object*> objects;
        Object::FindAllDerivedObjectPointers(GameObject::kClassID, objects);
        return int(objects.size());
    }

    UserAuthorizationManager& manager = GetUserAuthorizationManager();
};

TEST_F(UserAuthorizationTest, EveryModeOfThePlayerIsGrantedFromTheStart)
{
    // The starting mask is 3, that is bits 1 and 2. A query passes when all its bits are granted:
    // 0 asks for nothing and passes, while 5 is 4 | 1 and fails on the 4 although 1 is granted.
    EXPECT_TRUE(manager.HasUserAuthorization(1));
    EXPECT_TRUE(manager.HasUserAuthorization(2));
    EXPECT_TRUE(manager.HasUserAuthorization(3));
    EXPECT_TRUE(manager.HasUserAuthorization(0));
    EXPECT_FALSE(manager.HasUserAuthorization(4));
    EXPECT_FALSE(manager.HasUserAuthorization(5)) << "all requested bits must be granted";

    // Mode 3 is already covered, so the operation comes back finished and the manager keeps
    // neither a reference nor a request mode. Progress still reads 0, so completion has to be read
    // from IsDone.
    UserAuthorizationAsyncOperation* operation = manager.RequestUserAuthorization(3);
    ASSERT_NE(operation, nullptr);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(operation->GetProgress(), 0.0f);
    EXPECT_EQ(operation->GetReferenceCount(), 1) << "only the caller holds it";
    EXPECT_EQ(manager.GetUserAuthorizationRequestMode(), 0);
    EXPECT_EQ(manager.GetAuthorizationDialog(), nullptr) << "nothing pending";
    EXPECT_EQ(CountGameObjects(), 0);
    operation->Release();
}

TEST_F(UserAuthorizationTest, RequestOutsideTheGrantedModesStaysPendingUntilTheReply)
{
    LogRecorder log;
    UserAuthorizationAsyncOperation* operation = manager.RequestUserAuthorization(4);
    ASSERT_NE(operation, nullptr);
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(operation->GetProgress(), 0.0f);
    EXPECT_EQ(operation->GetReferenceCount(), 2) << "the caller and the manager";
    EXPECT_EQ(manager.GetUserAuthorizationRequestMode(), 4);

    GameObject* behaviourHolder = CreateGameObject("waiter", "Transform", nullptr);
    CoroutineLog coroutine;
    // The waiter is handed to Resume as the behaviour, and the log goes to both callbacks.
    operation->SetCoroutineCallback(Resume, behaviourHolder, &coroutine, Cleanup);

    // A second request is refused and leaves the first as it was.
    UserAuthorizationAsyncOperation* refused = manager.RequestUserAuthorization(1);
    // Mode 1 is already granted, so the refusal comes from the pending request and not from the
    // mode. The caller still gets a finished operation that it must release.
    ASSERT_NE(refused, nullptr);
    EXPECT_TRUE(refused->IsDone());
    EXPECT_EQ(log.Count("A RequestUserAuthorization is already pending."), 1);
    EXPECT_EQ(manager.GetUserAuthorizationRequestMode(), 4);
    EXPECT_FALSE(operation->IsDone());
    refused->Release();

    // Accepting adds the requested bit to the mask: 3 | 4 gives 7, so the query for 7 passes too.
    manager.ReplyToUserAuthorizationRequest(true, false);
    EXPECT_TRUE(manager.HasUserAuthorization(4));
    EXPECT_TRUE(manager.HasUserAuthorization(7));
    EXPECT_EQ(manager.GetUserAuthorizationRequestMode(), 0);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(coroutine.resumedWith, std::vector<int>{behaviourHolder->GetInstanceID()}) << "resumed once";
    EXPECT_EQ(coroutine.cleanups, 1);
    EXPECT_EQ(operation->GetReferenceCount(), 1) << "the manager let go";

    // Nothing is pending any more: a new request can be made, and a granted
    // mode completes at once.
    UserAuthorizationAsyncOperation* again = manager.RequestUserAuthorization(4);
    EXPECT_TRUE(again->IsDone());
    again->Release();
    // The first operation is still held by the test, so a stale callback would show up here as a
    // second entry in the log.
    manager.ReplyToUserAuthorizationRequest(true, false);
    EXPECT_EQ(coroutine.resumedWith.size(), 1u) << "a finished operation is not resumed again";
    operation->Release();
}

TEST_F(UserAuthorizationTest, RefusalEndsTheRequestWithoutGranting)
{
    UserAuthorizationAsyncOperation* operation = manager.RequestUserAuthorization(4 | 1);
    // The whole requested mask is recorded, including bit 1, which was granted already.
    EXPECT_EQ(manager.GetUserAuthorizationRequestMode(), 5);
    manager.ReplyToUserAuthorizationRequest(false, true);
    EXPECT_FALSE(manager.HasUserAuthorization(4)) << "remember has no effect";
    EXPECT_EQ(manager.GetUserAuthorizationRequestMode(), 0);
    // A refused request also ends as done. Whether access was given has to be asked through
    // HasUserAuthorization.
    EXPECT_TRUE(operation->IsDone());
    operation->Release();
}

TEST_F(UserAuthorizationTest, WaitingCoroutineOfADestroyedBehaviourIsCleanedUpButNotResumed)
{
    UserAuthorizationAsyncOperation* operation = manager.RequestUserAuthorization(8);
    GameObject* behaviourHolder = CreateGameObject("waiter", "Transform", nullptr);
    CoroutineLog coroutine;
    operation->SetCoroutineCallback(Resume, behaviourHolder, &coroutine, Cleanup);
    // The operation does not keep its waiter alive. At the reply the behaviour is gone, so Resume
    // is skipped, but Cleanup must still run once to let go of userData.
    DestroyObjectImmediate(behaviourHolder);

    manager.ReplyToUserAuthorizationRequest(true, false);
    EXPECT_TRUE(coroutine.resumedWith.empty());
    EXPECT_EQ(coroutine.cleanups, 1);
    operation->Release();
}

TEST_F(UserAuthorizationTest, ResetReleasesThePendingOperation)
{
    UserAuthorizationAsyncOperation* operation = manager.RequestUserAuthorization(4);
    // Raises the mask to 7, so the reset below has a grant to take back as well as a pending
    // request to end.
    manager.ReplyToUserAuthorizationRequest(true, false);
    UserAuthorizationAsyncOperation* second = manager.RequestUserAuthorization(16);
    EXPECT_EQ(second->GetReferenceCount(), 2);

    manager.Reset();
    EXPECT_FALSE(manager.HasUserAuthorization(4)) << "granted modes go back to 3";
    EXPECT_TRUE(manager.HasUserAuthorization(3));
    EXPECT_EQ(manager.GetUserAuthorizationRequestMode(), 0);
    EXPECT_EQ(second->GetReferenceCount(), 1);
    // The reset finishes the operation although no reply ever came, so a holder does not wait
    // forever.
    EXPECT_TRUE(second->IsDone());
    second->Release();
    operation->Release();
}

TEST_F(UserAuthorizationTest, DialogWithoutItsScriptIsAHiddenObjectAndGivesNoComponent)
{
    // No backend is installed here, so the dialog's script class cannot be found. The object is
    // created all the same, with a Transform as its single component.
    LogRecorder log;
    UserAuthorizationAsyncOperation* operation = manager.RequestUserAuthorization(4);

    EXPECT_EQ(manager.GetAuthorizationDialog(), nullptr);
    EXPECT_EQ(log.Count("Can't add component because class 'UserAuthorizationDialog' doesn't exist!"), 1);
    // The getter returned null, so the object has to be reached through its instance ID.
    GameObject* dialog = dynamic_pptr_cast<GameObject>(Object::IDToPointer(manager.GetDialogInstanceID()));
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(dialog->GetName(), "");
    EXPECT_EQ(dialog->GetHideFlags(), 1);
    EXPECT_EQ(dialog->GetComponentCount(), 1);
    EXPECT_NE(dialog->QueryComponentDerivedFrom(Transform::kClassID), nullptr);

    EXPECT_EQ(manager.GetAuthorizationDialog(), nullptr);
    EXPECT_EQ(CountGameObjects(), 1) << "made once per request";

    manager.ReplyToUserAuthorizationRequest(true, false);
    EXPECT_EQ(Object::IDToPointer(manager.GetDialogInstanceID()), nullptr);
    EXPECT_EQ(CountGameObjects(), 0) << "the reply destroys the dialog";
    operation->Release();
}

TEST_F(UserAuthorizationTest, DialogScriptComponentReceivesTheEventsWhileARequestIsPending)
{
    Object* script = Object::Produce(115, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(script, nullptr);
    DialogScriptBackend backend(script);
    SetScriptComponentBackend(&backend);

    UserAuthorizationAsyncOperation* operation = manager.RequestUserAuthorization(4);
    Component* component = manager.GetAuthorizationDialog();
    ASSERT_NE(component, nullptr);
    EXPECT_TRUE(Object::IsDerivedFrom(component->GetClassID(), 114));
    // The manager's component was bound to the script through SetBehaviourScript, which this
    // lookup reads back.
    EXPECT_EQ(backend.GetBehaviourScript(*component), script);
    GameObject& dialog = component->GetGameObject();
    EXPECT_EQ(dialog.GetInstanceID(), manager.GetDialogInstanceID());
    EXPECT_EQ(dialog.GetHideFlags(), 1);
    EXPECT_EQ(manager.GetAuthorizationDialog(), component) << "the same dialog while pending";

    manager.ReplyToUserAuthorizationRequest(false, false);
    EXPECT_EQ(CountGameObjects(), 0);
    // The backend could still supply the script; the getter gives null because no request is
    // pending.
    EXPECT_EQ(manager.GetAuthorizationDialog(), nullptr);
    operation->Release();
}

TEST_F(UserAuthorizationTest, ReplyWithNothingPendingOnlyClearsAndDestroysALeftoverDialog)
{
    UserAuthorizationAsyncOperation* operation = manager.RequestUserAuthorization(4);
    manager.GetAuthorizationDialog();
    ASSERT_EQ(CountGameObjects(), 1);
    manager.Reset(); // the request is gone, the dialog is left behind
    EXPECT_EQ(CountGameObjects(), 1);

    manager.ReplyToUserAuthorizationRequest(true, false);
    EXPECT_EQ(CountGameObjects(), 0);
    EXPECT_EQ(manager.GetUserAuthorizationRequestMode(), 0);
    EXPECT_FALSE(manager.HasUserAuthorization(4)) << "nothing was requested, so nothing is granted";
    // Reset already gave up the manager's reference, so the late reply must not release the
    // operation again.
    EXPECT_EQ(operation->GetReferenceCount(), 1);
    operation->Release();
}
} // namespace
