/*
 * Tests the reference count and the coroutine callback of AsyncOperation, using a subclass that
 * does no work. An operation starts with its creator's reference and is deleted by whichever
 * Release drops the last one. The callback functions get a log as user data and note there who was
 * resumed and how many cleanups ran.
 */
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/AsyncOperation.h"
#include "tools/playerdata/PlayerDataClasses.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// The count lives in an int owned by the test, since the operation can't be asked anything once it
// has deleted itself. The int must outlive the operation.
class CountingOperation : public AsyncOperation
{
public:
    explicit CountingOperation(int* destroyed) : m_Destroyed(destroyed) {}
    ~CountingOperation() override { ++*m_Destroyed; }
    bool IsDone() override { return false; }
    float GetProgress() override { return 0.0f; }

private:
    int* m_Destroyed;
};

struct CoroutineLog
{
    std::vector<Object*> resumed;
    int cleanups = 0;
};

void Resume(Object* behaviour, void* userData) { static_cast<CoroutineLog*>(userData)->resumed.push_back(behaviour); }
void Cleanup(void* userData) { ++static_cast<CoroutineLog*>(userData)->cleanups; }

class AsyncOperationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Recorded and registered before a test produces an object; TearDown undoes the class
        // registration for the next test.
        Object::RecordMainThread();
        RegisterPlayerDataClasses();
    }
    void TearDown() override { Object::CleanupAllClasses(); }
};
} // namespace

TEST_F(AsyncOperationTest, LastReleaseDeletesWhicheverSideReleasesLast)
{
    int destroyed = 0;
    CountingOperation* operation = new CountingOperation(&destroyed);
    EXPECT_EQ(operation->GetReferenceCount(), 1);
    operation->Retain(); // a queue's reference
    operation->Release(); // the creator lets go first
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(operation->GetReferenceCount(), 1);
    operation->Release();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(AsyncOperationTest, RetainAndReleaseFromTwoThreadsKeepTheCount)
{
    int destroyed = 0;
    CountingOperation* operation = new CountingOperation(&destroyed);
    auto churn = [operation] {
        for (int i = 0; i < 20000; ++i)
        {
            operation->Retain();
            // The second Retain leaves one extra reference per turn, and the creator's own
            // reference keeps the count above zero throughout.
            operation->Retain();
            operation->Release();
        }
    };
    std::thread other(churn);
    churn();
    other.join();
    // Two threads add 20000 each to the creator's 1. A lost update between the threads would give
    // another number.
    EXPECT_EQ(operation->GetReferenceCount(), 40001);
    for (int i = 0; i < 40000; ++i)
        operation->Release();
    EXPECT_EQ(destroyed, 0);
    operation->Release();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(AsyncOperationTest, CoroutineResumesOnlyALiveBehaviourAndCleansUpOnce)
{
    int destroyed = 0;
    Object* behaviour = Object::Produce(1, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(behaviour, nullptr);

    CoroutineLog live;
    CountingOperation* first = new CountingOperation(&destroyed);
    first->SetCoroutineCallback(Resume, behaviour, &live, Cleanup);
    first->InvokeCoroutineCallback();
    first->InvokeCoroutineCallback(); // cleared after the first
    EXPECT_EQ(live.resumed, std::vector<Object*>{behaviour});
    EXPECT_EQ(live.cleanups, 1);

    CoroutineLog gone;
    CountingOperation* second = new CountingOperation(&destroyed);
    second->SetCoroutineCallback(Resume, behaviour, &gone, Cleanup);
    // Destroyed between setting and invoking the callback: the resume is skipped, but the cleanup
    // still has to free the user data.
    Object::DestroyObject(behaviour);
    second->InvokeCoroutineCallback();
    EXPECT_TRUE(gone.resumed.empty());
    EXPECT_EQ(gone.cleanups, 1);

    CoroutineLog stopped;
    CountingOperation* third = new CountingOperation(&destroyed);
    third->SetCoroutineCallback(Resume, nullptr, &stopped, Cleanup);
    third->CleanupCoroutineCallback();
    // The cleanup above already cleared the callback, so neither this call nor the next one may
    // run it again.
    third->InvokeCoroutineCallback();
    third->CleanupCoroutineCallback();
    EXPECT_TRUE(stopped.resumed.empty());
    EXPECT_EQ(stopped.cleanups, 1);

    // Without a waiting coroutine nothing is called.
    CountingOperation* plain = new CountingOperation(&destroyed);
    plain->InvokeCoroutineCallback();
    plain->CleanupCoroutineCallback();
    plain->SetPriority(4);
    // The plain operation ignores the priority it was given; ordering by priority belongs to the
    // preload operations.
    EXPECT_EQ(plain->GetPriority(), 0);

    for (AsyncOperation* operation : {static_cast<AsyncOperation*>(first), static_cast<AsyncOperation*>(second),
                                      static_cast<AsyncOperation*>(third), static_cast<AsyncOperation*>(plain)})
        operation->Release();
    EXPECT_EQ(destroyed, 4);
}
