// Coroutine waits on downloads through the engine's delayed-call manager.
#include "tests/support/engine/FrameServicesFixture.h"

#include "tests/support/http/LoopbackHttpServer.h"
#include "Runtime/Export/WWW/iPhoneWWW.h"

#include <chrono>

namespace
{
// A download whose completion the test decides.
class FakeWWW : public WWW
{
public:
    explicit FakeWWW(bool* deleted) : m_Deleted(deleted) {}
    ~FakeWWW() override { *m_Deleted = true; }
    void Retain() override { ++count; }
    void Release() override
    {
        if (--count <= 0)
            delete this;
    }
    const uint8_t* GetData() override { return nullptr; }
    const uint8_t* GetPartialData() override { return nullptr; }
    size_t GetSize() override { return 0; }
    size_t GetPartialSize() override { return 0; }
    double GetETA() override { return 0; }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override {}
    bool IsDone() override { return done; }
    float GetProgress() override { return 0; }
    float GetUploadProgress() override { return 0; }
    const char* GetError() override { return nullptr; }
    const char* GetUrl() override { return ""; }
    bool IsDownloadComplete() override { return done; }
    void WaitForStream() override {}
    int GetType() override { return 1; }
    size_t GetExpectedSize() override { return 0; }

    bool done = false;
    int count = 0;

private:
    bool* m_Deleted;
};

struct Waiter
{
    int resumed = 0;
    int cleaned = 0;
    Object* resumedWith = nullptr;
};

void Resume(Object* behaviour, void* userData)
{
    Waiter* waiter = static_cast<Waiter*>(userData);
    ++waiter->resumed;
    waiter->resumedWith = behaviour;
}

void Cleanup(void* userData)
{
    ++static_cast<Waiter*>(userData)->cleaned;
}

class CallWhenDoneTest : public FrameServicesTest
{
protected:
    void SetUp() override
    {
        FrameServicesTest::SetUp();
        time->ResetTime();
        time->Update();
    }
    void TearDown() override
    {
        delayed->ClearAll();
        FrameServicesTest::TearDown();
    }
    // One frame's after-Update pass.
    void RunFrame()
    {
        time->SetTime(time->GetFrameTime().m_CurFrameTime + 0.02);
        time->Update();
        delayed->Update(DelayedCallManager::kRunDynamicFrameRate);
    }
};

TEST_F(CallWhenDoneTest, ResumesOnceWhenDoneAndReleasesTheDownload)
{
    bool deleted = false;
    FakeWWW* www = new FakeWWW(&deleted);
    www->Retain(); // the script's reference
    Object* behaviour = MakeObject();
    Waiter waiter;
    WWW::CallWhenDone(www, Resume, behaviour, &waiter, Cleanup);
    EXPECT_EQ(www->count, 2);
    www->Release();
    for (int i = 0; i < 3; ++i)
        RunFrame();
    EXPECT_EQ(waiter.resumed, 0);
    EXPECT_FALSE(deleted);
    www->done = true;
    RunFrame();
    RunFrame();
    EXPECT_EQ(waiter.resumed, 1);
    EXPECT_EQ(waiter.resumedWith, behaviour);
    EXPECT_EQ(waiter.cleaned, 1);
    EXPECT_TRUE(deleted) << "the wait held the last reference";
    EXPECT_EQ(delayed->GetCallCount(), 0u);
}

TEST_F(CallWhenDoneTest, DestroyedBehaviourIsNotResumedButCleanedUp)
{
    bool deleted = false;
    FakeWWW* www = new FakeWWW(&deleted);
    Object* behaviour = MakeObject();
    Waiter waiter;
    WWW::CallWhenDone(www, Resume, behaviour, &waiter, Cleanup);
    RunFrame();
    Object::DestroyObject(behaviour);
    RunFrame();
    EXPECT_EQ(waiter.resumed, 0);
    EXPECT_EQ(waiter.cleaned, 1);
    EXPECT_TRUE(deleted);
}

TEST_F(CallWhenDoneTest, RealDownloadResumesTheWaitingCoroutine)
{
    LoopbackHttpServer server;
    server.Route("/data", Respond(200, "payload"));
    ASSERT_TRUE(server.Start());
    WWW* www = WWW::Create(server.Url("/data").c_str(), nullptr, -1, WWWHeaders());
    www->Retain();
    Waiter waiter;
    WWW::CallWhenDone(www, Resume, MakeObject(), &waiter, Cleanup);
    www->Release(); // the wait keeps it alive
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (waiter.resumed == 0 && std::chrono::steady_clock::now() < deadline)
    {
        PumpWebDownloads(); // the shell's frame entry, before the player loop
        RunFrame();
        WaitForWebDownloads(5);
    }
    EXPECT_EQ(waiter.resumed, 1);
    EXPECT_EQ(waiter.cleaned, 1);
    EXPECT_EQ(delayed->GetCallCount(), 0u);
    EXPECT_EQ(GetWebConnectionCount(), 0u);
}
} // namespace
