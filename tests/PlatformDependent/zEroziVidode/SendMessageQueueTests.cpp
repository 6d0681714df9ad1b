/*
 * Checks how script messages queued from several threads reach scene objects, and how tagged
 * values turn into managed ones. QueueScriptMessage stores a record, and Deliver later finds the
 * object by path and calls the installed sender. Here that sender is RecordingSender, which copies
 * the call into s_Deliveries and answers with s_OnDelivery, where false means that nothing
 * received the message. Both globals are shared by the queue tests, so the fixture resets them
 * around each test. The last test calls the value conversion directly and leaves the queue alone.
 */
#include "tests/PlatformDependent/zEroziVidode/DeviceTestEnvironment.h"
#include "tests/PlatformDependent/zEroziVidode/DeviceTestSupport.h"

#include "PlatformDependent/zEroziVidode/SendMessageQueue.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Owns copies of the strings, because the assertions read them after the delivered call has
// returned.
struct Delivery
{
    std::string object;
    std::string method;
    std::string text; // the managed string argument; "<null>" for null
};

// Needs no lock: the worker threads only queue messages, and the records are written during
// Deliver, after those threads have been joined.
std::vector<Delivery> s_Deliveries;
// Runs inside the delivered call; its answer is the sender's answer.
std::function<bool(const Delivery&)> s_OnDelivery;

bool RecordingSender(GameObject& gameObject, const char* methodName, MonoObject* argument)
{
    Delivery delivery;
    delivery.object = gameObject.GetName();
    delivery.method = methodName;
    // Null is tested first, since asking Mono for the class of an object needs an actual object.
    if (argument == nullptr)
        delivery.text = "<null>";
    else if (mono_object_get_class(argument) == mono_get_string_class())
        delivery.text = MonoStringToCpp(reinterpret_cast<MonoString*>(argument));
    else
        delivery.text = "<not a string>";
    // Recorded before the hook answers, so a refused message still counts as one that reached the
    // sender.
    s_Deliveries.push_back(delivery);
    // An empty std::function tests as false and would throw if called, so without a hook the
    // message counts as received.
    return s_OnDelivery ? s_OnDelivery(delivery) : true;
}

class SendMessageQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(devicetest::EnsureScriptingRuntime());
        s_Deliveries.clear();
        s_OnDelivery = nullptr;
        // The recording sender goes in before the queue is drained, so leftovers land in
        // s_Deliveries, where the second clear removes them. The hook is already empty by then, so
        // no lambda of an earlier test can run.
        SetScriptingMessageSender(RecordingSender);
        GetSendMessageQueue().Deliver(); // nothing left from another test
        s_Deliveries.clear();
    }
    void TearDown() override
    {
        SetScriptingMessageSender(nullptr);
        s_OnDelivery = nullptr;
        devicetest::DestroySceneObjects();
    }

    // The object is created with a Transform because parenting goes through it. The reference must
    // not be used after TearDown has destroyed the scene objects.
    static GameObject& Make(const char* name, GameObject* parent = nullptr)
    {
        GameObject* go = CreateGameObject(name, "Transform", nullptr);
        if (parent != nullptr)
            go->GetTransformPtr()->SetParent(parent->GetTransformPtr(), 0);
        return *go;
    }
};
} // namespace

TEST_F(SendMessageQueueTest, EightThreadsQueueAndEveryMessageArrivesInOrder)
{
    Make("Root");
    enum { kThreads = 8, kPerThread = 1000 };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        // The thread number is captured by value, because the loop variable goes on changing while
        // the thread runs. The text is a temporary that dies at the end of its statement, so the
        // test also depends on the queue keeping its own copy.
        threads.emplace_back([t] {
            for (int n = 0; n < kPerThread; ++n)
                QueueScriptMessage("Root", "OnNative", (std::to_string(t) + ":" + std::to_string(n)).c_str());
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Exact only because the threads are joined first: 8 * 1000 = 8000 records, none yet
    // delivered.
    EXPECT_EQ(GetSendMessageQueue().GetPendingCount(), size_t(kThreads * kPerThread));

    GetSendMessageQueue().Deliver();
    ASSERT_EQ(s_Deliveries.size(), size_t(kThreads * kPerThread));
    // Holds the number expected next from each thread. Threads may interleave freely: "3:0",
    // "5:0", "3:1" passes, while "3:1" ahead of "3:0" fails.
    int next[kThreads] = {};
    for (const Delivery& delivery : s_Deliveries)
    {
        const size_t colon = delivery.text.find(':');
        ASSERT_NE(colon, std::string::npos) << delivery.text;
        const int thread = std::stoi(delivery.text.substr(0, colon));
        const int number = std::stoi(delivery.text.substr(colon + 1));
        // These two checks stop the test before a bad thread number can index next[].
        ASSERT_GE(thread, 0);
        ASSERT_LT(thread, kThreads);
        EXPECT_EQ(number, next[thread]) << "in queue order per thread";
        // Taken from the number received rather than counted up, so one gap gives one failure:
        // after 0, 1, 3, 4 only the 3 is reported.
        next[thread] = number + 1;
    }
    EXPECT_EQ(GetSendMessageQueue().GetPendingCount(), 0u);
}

TEST_F(SendMessageQueueTest, PathsNullTextsAndFailureLines)
{
    GameObject& root = Make("Root");
    Make("Child", &root);
    ConsoleText console;
    QueueScriptMessage("/Root", "A", "first");
    QueueScriptMessage("Root", "B", nullptr);
    QueueScriptMessage("Root/Child", "C", "x");
    QueueScriptMessage("Nobody", "D", "x");
    QueueScriptMessage(nullptr, nullptr, nullptr);
    QueueScriptMessage("Root", "Unheard", "x");
    s_OnDelivery = [](const Delivery& delivery) { return delivery.method != "Unheard"; };
    GetSendMessageQueue().Deliver();

    // Six were queued. "Nobody" and the null name match no object and never reach the sender,
    // while "Unheard" reaches it and is then refused, which leaves four.
    ASSERT_EQ(s_Deliveries.size(), 4u);
    EXPECT_EQ(s_Deliveries[0].object, "Root") << "a leading slash is optional";
    EXPECT_EQ(s_Deliveries[0].text, "first");
    EXPECT_EQ(s_Deliveries[1].object, "Root");
    EXPECT_EQ(s_Deliveries[1].text, "") << "a null text arrives as the empty string";
    EXPECT_EQ(s_Deliveries[2].object, "Child");
    EXPECT_EQ(s_Deliveries[3].method, "Unheard");
    const std::string text = console.Text();
    EXPECT_NE(text.find("SendMessage: object Nobody not found!\n"), std::string::npos) << text;
    // A null object name is printed as an empty one, hence the two spaces in a row.
    EXPECT_NE(text.find("SendMessage: object  not found!\n"), std::string::npos) << text;
    EXPECT_NE(text.find("SendMessage: object Root does not have receiver for function Unheard!\n"), std::string::npos)
        << text;

    // Without the scripting bridge's sender nothing receives anything.
    SetScriptingMessageSender(nullptr);
    QueueScriptMessage("Root", "Lost", "x");
    GetSendMessageQueue().Deliver();
    EXPECT_EQ(console.Count("SendMessage: object Root does not have receiver for function Lost!\n"), 1);
}

TEST_F(SendMessageQueueTest, MessagesQueuedWhileDeliveringGoOutInTheSamePass)
{
    Make("Root");
    ConsoleText console;
    // The first delivery queues enough messages to move the queue's storage
    // and then reports no receiver, so the failure line prints the names of
    // a record whose storage was replaced during its own call.
    s_OnDelivery = [](const Delivery& delivery) {
        if (delivery.method == "Outer")
        {
            // Two hundred nested messages are queued while "After" is still waiting, so the order
            // of old and new records shows as well.
            for (int i = 0; i < 200; ++i)
                QueueScriptMessage("Root", "Inner", std::to_string(i).c_str());
            return false;
        }
        return true;
    };
    QueueScriptMessage("Root", "Outer", "go");
    QueueScriptMessage("Root", "After", "queued before");
    GetSendMessageQueue().Deliver();

    // 202 is Outer, After and the 200 Inner messages. They sit at indexes 0, 1 and 2 to 201, so
    // Inner text "0" is at 2 and "199" at 201.
    ASSERT_EQ(s_Deliveries.size(), 202u);
    EXPECT_EQ(s_Deliveries[1].method, "After") << "older records first";
    EXPECT_EQ(s_Deliveries[2].method, "Inner");
    EXPECT_EQ(s_Deliveries[2].text, "0");
    EXPECT_EQ(s_Deliveries[201].text, "199");
    EXPECT_EQ(console.Count("SendMessage: object Root does not have receiver for function Outer!\n"), 1)
        << console.Text();
    EXPECT_EQ(GetSendMessageQueue().GetPendingCount(), 0u);
}

TEST_F(SendMessageQueueTest, TaggedValuesBecomeManagedValues)
{
    const CommonScriptingClasses& classes = GetMonoManager().GetCommonClasses();
    ScriptMessageValue integer;
    integer.kind = ScriptMessageValue::kInteger;
    integer.integer = -42;
    MonoObject* boxed = ScriptMessageValueToManaged(integer);
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(mono_object_get_class(boxed), classes.systemInt32);
    EXPECT_EQ(*static_cast<int*>(mono_object_unbox(boxed)), -42);

    ScriptMessageValue real;
    real.kind = ScriptMessageValue::kFloat;
    real.real = 2.5f;
    boxed = ScriptMessageValueToManaged(real);
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(mono_object_get_class(boxed), classes.floatSingle);
    EXPECT_EQ(*static_cast<float*>(mono_object_unbox(boxed)), 2.5f);

    // A value whose kind was never set converts to null, and so does a kind the conversion does
    // not know.
    ScriptMessageValue none;
    EXPECT_EQ(ScriptMessageValueToManaged(none), nullptr);
    ScriptMessageValue unknown;
    unknown.kind = 9;
    EXPECT_EQ(ScriptMessageValueToManaged(unknown), nullptr);

    // A list of (text, list of (list of ...)) twelve levels deep.
    ScriptMessageValue top;
    top.kind = ScriptMessageValue::kList;
    ScriptMessageValue* level = &top;
    // Eleven rounds add eleven nested lists to the top one. Lists 1 to 11 hold a text and the next
    // list, and the twelfth stays empty.
    for (int depth = 1; depth < 12; ++depth)
    {
        ScriptMessageValue text;
        text.kind = ScriptMessageValue::kText;
        text.text = "level " + std::to_string(depth);
        ScriptMessageValue inner;
        inner.kind = ScriptMessageValue::kList;
        level->list.push_back(text);
        level->list.push_back(inner);
        // The pointer is taken after both entries are in, because a push_back may move the
        // vector's elements. Later rounds grow the inner list only, so the element pointed to
        // stays where it is.
        level = &level->list.back();
    }
    MonoObject* converted = ScriptMessageValueToManaged(top);
    int depth = 1;
    // Follows entry 1 down from array to array. The tenth array still has length 2, but both its
    // entries are null, so the walk ends there and the last increment leaves depth at 11.
    for (MonoObject* node = converted; node != nullptr; ++depth)
    {
        MonoArray* array = reinterpret_cast<MonoArray*>(node);
        ASSERT_EQ(mono_array_length(array), 2u) << depth;
        MonoObject* text = mono_array_get(array, MonoObject*, 0);
        if (depth < 10)
            EXPECT_EQ(MonoStringToCpp(reinterpret_cast<MonoString*>(text)), "level " + std::to_string(depth));
        else
            EXPECT_EQ(text, nullptr) << "the entries of the tenth level are the eleventh level";
        node = mono_array_get(array, MonoObject*, 1);
    }
    EXPECT_EQ(depth, 11) << "ten levels convert; deeper ones are null";
}
