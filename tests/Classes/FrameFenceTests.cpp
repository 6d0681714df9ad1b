/*
 * Checks the order in which FrameFences makes, waits on and destroys fences, using fake operations
 * that append each call to a list for comparison. FakeFences hands out its own address as the user
 * pointer, so it must outlive the FrameFences built from it. The tests cover consecutive presents,
 * settling, creation that fails and an object given no operations.
 */
#include "Classes/FrameFences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Fences numbered from 1 in the order they are made; every operation is
// written down. A create that fails answers null.
struct FakeFences
{
    std::vector<std::string> calls;
    int made = 0;
    bool failCreate = false;

    FrameFences::Operations Operations()
    {
        FrameFences::Operations operations;
        operations.user = this;
        operations.create = [](void* user) -> void* {
            FakeFences& fake = *static_cast<FakeFences*>(user);
            if (fake.failCreate)
            {
                fake.calls.push_back("create failed");
                return nullptr;
            }
            ++fake.made;
            fake.calls.push_back("create " + std::to_string(fake.made));
            // The handle is the fence's number cast to a pointer; made is raised first, so the
            // first handle is 1 and a successful create is never null.
            return reinterpret_cast<void*>(intptr_t(fake.made));
        };
        operations.wait = [](void* user, void* fence) {
            static_cast<FakeFences*>(user)->calls.push_back("wait " + std::to_string(intptr_t(fence)));
        };
        operations.destroy = [](void* user, void* fence) {
            static_cast<FakeFences*>(user)->calls.push_back("destroy " + std::to_string(intptr_t(fence)));
        };
        return operations;
    }
};

typedef std::vector<std::string> Calls;

TEST(FrameFences, EachPresentWaitsForTheFrameBeforeItNeverForItself)
{
    FakeFences fake;
    FrameFences fences(fake.Operations());
    fences.FramePresented();
    EXPECT_EQ(fake.calls, (Calls{"create 1"})) << "the first frame has none before it to wait for";
    fences.FramePresented();
    fences.FramePresented();
    EXPECT_EQ(fake.calls, (Calls{"create 1", "create 2", "wait 1", "destroy 1", "create 3", "wait 2", "destroy 2"}));
}

TEST(FrameFences, SettlingWaitsForTheLastFrameOnceAndTheEndSettles)
{
    FakeFences fake;
    {
        // The inner scope destroys fences before the check, so the destructor's "wait 2" and
        // "destroy 2" are already in the list.
        FrameFences fences(fake.Operations());
        fences.FramePresented();
        fences.Settle();
        fences.Settle();
        fences.FramePresented();
    }
    EXPECT_EQ(fake.calls, (Calls{"create 1", "wait 1", "destroy 1", "create 2", "wait 2", "destroy 2"}));
}

TEST(FrameFences, AFenceThatCannotBeMadeLeavesNothingToWaitFor)
{
    FakeFences fake;
    FrameFences fences(fake.Operations());
    fences.FramePresented();
    fake.failCreate = true;
    fences.FramePresented();
    fences.FramePresented();
    fake.failCreate = false;
    fences.FramePresented();
    fences.Settle();
    // A failed create still retires fence 1, the second failure finds nothing to wait for, and the
    // next fence is number 2 because failures do not raise made.
    EXPECT_EQ(fake.calls, (Calls{"create 1", "create failed", "wait 1", "destroy 1", "create failed", "create 2",
                                 "wait 2", "destroy 2"}));
}

TEST(FrameFences, WithoutFenceOperationsPresentingDoesNothing)
{
    FrameFences fences;
    EXPECT_FALSE(fences.Available());
    fences.FramePresented();
    fences.Settle();
}
} // namespace
