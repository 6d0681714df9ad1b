/*
 * Checks how a message finds its callback by class. The order of calls matters: the identifiers
 * get their numbers first, callbacks are then registered per class, and Initialize() builds the
 * table in which classes inherit from their bases. Queries and deliveries use that table. The test
 * callbacks append to the shared g_Calls, so a test can see which one ran and with what data.
 */
#include "tests/support/engine/EngineClassesFixture.h"
#include "tests/support/engine/ConsoleCapture.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"

#include <cstdio>
#include <vector>

namespace
{
// One delivered message; "by" points to a string literal naming the callback that ran, so it needs
// no copy or release.
struct Call
{
    Object* receiver;
    int messageID;
    int type;
    intptr_t data;
    const char* by;
};
std::vector<Call> g_Calls;

void TriggerCallback(Object* receiver, int messageID, MessageData& data)
{
    g_Calls.push_back({receiver, messageID, data.type, data.data, "trigger"});
}

void OtherCallback(Object* receiver, int messageID, MessageData& data)
{
    g_Calls.push_back({receiver, messageID, data.type, data.data, "other"});
}

void GenericCallback(Object* receiver, int messageID, MessageData& data)
{
    g_Calls.push_back({receiver, messageID, data.type, data.data, "generic"});
}

// Scripts that have a method for every message but "OnApplicationQuit".
bool GenericCheck(Object* receiver, int messageID)
{
    // The number is read at the time of the call, as it is assigned only when the identifiers are
    // initialised.
    return messageID != EngineMessages::kOnApplicationQuit.messageID;
}

class MessageHandlerTest : public EngineClassesTest
{
protected:
    void SetUp() override
    {
        // The override hides the base's SetUp, so it has to be called by name; without it the
        // classes the tests produce would not be registered.
        EngineClassesTest::SetUp();
        g_Calls.clear();
        handler.InitializeMessageIdentifiers(GetEngineMessageIdentifiers());
    }
    MessageHandler handler;
};
} // namespace

TEST_F(MessageHandlerTest, EngineMessagesAreNumberedByName)
{
    // Numbers run from 0 to 38, so the last name in byte order gets 38.
    EXPECT_EQ(handler.GetMessageCount(), 39);
    EXPECT_EQ(EngineMessages::kForceRecreateCollider.messageID, 0);
    EXPECT_EQ(EngineMessages::kOnApplicationFocus.messageID, 1);
    EXPECT_EQ(EngineMessages::kShiftLightmapIndex.messageID, 38);
    EXPECT_EQ(EngineMessages::kOnDestroyedComponent.messageID, -1) << "a notification has no handler entry";
    EXPECT_EQ(handler.MessageIDOfName("OnDestroyedComponent"), -1);
    // Strictly less also rules out two entries with the same name.
    for (int id = 1; id < handler.GetMessageCount(); ++id)
        EXPECT_LT(handler.GetMessage(id - 1).name, handler.GetMessage(id).name) << "byte order at " << id;
    const MessageRecord& record = handler.GetMessage(EngineMessages::kOnPlayerConnected.messageID);
    EXPECT_STREQ(record.scriptParameterType, "NetworkPlayer");
    EXPECT_EQ(record.parameterClassID, kMessageParameterInt);
}

TEST(MessageIdentifiers, ConflictingDefinitionsKeepTheFirst)
{
    ConsoleCapture console;
    MessageIdentifierList list;
    // Each constructor adds its identifier to the list, so the order of these lines decides which
    // definition counts as the first.
    MessageIdentifier first("OnTest", 1, 100000, nullptr, list);
    MessageIdentifier otherType("OnTest", 1, 100001, nullptr, list);
    MessageIdentifier otherScriptType("OnTest", 1, 100000, "NetworkPlayer", list);
    MessageIdentifier otherOptions("OnOptions", 1, 0, nullptr, list);
    MessageIdentifier otherOptions2("OnOptions", 4, 0, nullptr, list);
    // Option 2 marks a notification, which gets no number. With the repeated names merged, six
    // definitions leave two entries.
    MessageIdentifier note("OnNote", 2, 0, nullptr, list);
    MessageHandler handler;
    handler.InitializeMessageIdentifiers(list);

    EXPECT_EQ(console.Count("There are conflicting definitions of the message: OnTest. The parameter of one message "
                            "has to be the same across all definitions of that message."),
              2);
    // Two parameter conflicts, one for the class ID and one for the script type, are counted
    // above; differing options have their own message.
    EXPECT_EQ(console.Count("There are conflicting options of the message: OnOptions"), 1);
    ASSERT_EQ(handler.GetMessageCount(), 2);
    EXPECT_EQ(handler.GetMessage(handler.MessageIDOfName("OnTest")).parameterClassID, 100000);
    EXPECT_EQ(handler.GetMessage(handler.MessageIDOfName("OnOptions")).options, 1);
    EXPECT_EQ(first.messageID, otherType.messageID) << "every definition gets the number";
    EXPECT_EQ(note.messageID, -1);
}

TEST_F(MessageHandlerTest, ClassesInheritTheirBasesHandlers)
{
    using namespace EngineMessages;
    handler.RegisterMessageCallback(56, kOnTriggerEnter, TriggerCallback, 56);          // Collider
    handler.RegisterMessageCallback(135, kOnCollisionEnter, OtherCallback, 100004);     // SphereCollider
    // The base's callback is registered after the sphere's own, which shows that the closer class
    // wins whatever the order of registration.
    handler.RegisterMessageCallback(56, kOnCollisionEnter, TriggerCallback, 100004);    // overridden below
    handler.RegisterMessageCallback(2, kOnLayersChanged, OtherCallback, 0);             // Component
    // Builds the table: each class takes over its base's callbacks where it has none of its own.
    handler.Initialize(221);

    EXPECT_TRUE(handler.HasMessageHandler(56, kOnTriggerEnter));
    EXPECT_TRUE(handler.HasMessageHandler(135, kOnTriggerEnter)) << "from the base";
    EXPECT_TRUE(handler.HasMessageHandler(64, kOnTriggerEnter)) << "MeshCollider registers nothing itself";
    EXPECT_TRUE(handler.HasMessageHandler(135, kOnLayersChanged)) << "from two levels up";
    EXPECT_FALSE(handler.HasMessageHandler(54, kOnTriggerEnter)) << "Rigidbody is no collider";
    EXPECT_FALSE(handler.HasMessageHandler(1, kOnLayersChanged)) << "GameObject is no component";

    Object* sphere = Object::Produce(135, 0, kMemBaseObject, kCreateObjectDefault);
    MessageData data(kMessageParameterCollision, 1234);
    handler.DeliverMessage(sphere, kOnCollisionEnter, data);
    handler.DeliverMessage(sphere, kOnTriggerEnter, data);
    MessageData none;
    handler.DeliverMessage(sphere, kOnApplicationPause, none); // handled by nothing: no call
    // Three messages were delivered but two calls recorded; one without a handler is dropped
    // without an error.
    ASSERT_EQ(g_Calls.size(), 2u);
    EXPECT_STREQ(g_Calls[0].by, "other") << "the class's own handler wins over the base's";
    EXPECT_EQ(g_Calls[0].receiver, sphere);
    EXPECT_EQ(g_Calls[0].messageID, kOnCollisionEnter.messageID);
    EXPECT_EQ(g_Calls[0].data, 1234);
    EXPECT_STREQ(g_Calls[1].by, "trigger");
    Object::DestroyObject(sphere);

    // Registrations after the build have no effect.
    handler.RegisterMessageCallback(54, kOnTriggerEnter, TriggerCallback, 56);
    EXPECT_FALSE(handler.HasMessageHandler(54, kOnTriggerEnter));
}

TEST_F(MessageHandlerTest, GenericCallbackTakesScriptMessagesOnly)
{
    using namespace EngineMessages;
    handler.RegisterAllMessagesCallback(114, GenericCallback, GenericCheck); // MonoBehaviour
    // A callback for one message takes precedence over the generic one, so this message ends up in
    // OtherCallback while others go to GenericCallback.
    handler.RegisterMessageCallback(114, kOnLevelWasLoaded, OtherCallback, 100000);
    handler.Initialize(221);

    EXPECT_TRUE(handler.HasMessageHandler(114, kOnApplicationPause)) << "option bit 0";
    EXPECT_FALSE(handler.HasMessageHandler(114, kOnTransformChanged)) << "not for scripts";
    EXPECT_FALSE(handler.HasMessageHandler(8, kOnApplicationPause)) << "the base does not inherit upwards";

    Object* script = Object::Produce(114, 0, kMemBaseObject, kCreateObjectDefault);
    MessageData paused(kMessageParameterBool, 1);
    handler.DeliverMessage(script, kOnApplicationPause, paused);
    MessageData level(kMessageParameterInt, 3);
    handler.DeliverMessage(script, kOnLevelWasLoaded, level);
    ASSERT_EQ(g_Calls.size(), 2u);
    EXPECT_STREQ(g_Calls[0].by, "generic");
    EXPECT_EQ(g_Calls[0].messageID, kOnApplicationPause.messageID);
    EXPECT_STREQ(g_Calls[1].by, "other");

    EXPECT_TRUE(handler.CanHandleMessage(script, 114, kOnLevelWasLoaded)) << "own callback";
    EXPECT_TRUE(handler.CanHandleMessage(script, 114, kOnApplicationPause)) << "the script has the method";
    // GenericCheck refuses just this message, so the answer comes from the script and not from the
    // message's options.
    EXPECT_FALSE(handler.CanHandleMessage(script, 114, kOnApplicationQuit)) << "the script lacks the method";
    // GenericCheck would accept this one; the answer is no because the message is not meant for
    // scripts and so has no handler here.
    EXPECT_FALSE(handler.CanHandleMessage(script, 114, kOnTransformChanged));
    Object::DestroyObject(script);
}

TEST_F(MessageHandlerTest, MismatchedParameterTypeLeavesTheClassOut)
{
    ConsoleCapture console;
    using namespace EngineMessages;
    handler.RegisterMessageCallback(65, kOnTriggerEnter, TriggerCallback, 100000); // expects int, message has 56
    // A type of 0 switches the comparison off, so this registration passes although the message
    // carries 56.
    handler.RegisterMessageCallback(135, kOnTriggerEnter, TriggerCallback, 0);     // no type: accepted
    handler.Initialize(221);
    // On a mismatch the callback is left out of the table altogether, so it can never receive data
    // of a type it does not expect.
    EXPECT_FALSE(handler.HasMessageHandler(65, kOnTriggerEnter));
    EXPECT_TRUE(handler.HasMessageHandler(135, kOnTriggerEnter));
    char expected[256];
    std::snprintf(expected, sizeof expected,
                  "The message: OnTriggerEnter in the class with classID: 65 uses a parameter type that is "
                  "different from the message's parameter type: 100000 != 56.");
    EXPECT_EQ(console.Count(expected), 1);
    // This shorter text would also match a complaint about class 135, so a count of one shows that
    // there was none.
    EXPECT_EQ(console.Count("uses a parameter type"), 1) << "once per class";
}

namespace
{
void RegisterSphereMessages()
{
    // The free function registers with the engine's own handler, not with a handler object made by
    // a test.
    RegisterMessageCallback(135, EngineMessages::kOnTriggerStay, TriggerCallback, 56);
}
} // namespace

TEST_F(EngineClassesTest, EngineHandlerIsBuiltFromInitialiseCallbacks)
{
    // The callbacks have to be registered between this call and the building of the tables,
    // because the table takes in only what is registered by then.
    InitializeEngineMessages();
    RegisterClassCallbacks(135, nullptr, RegisterSphereMessages, nullptr);
    Object::CallInitializeClassCallbacks();
    BuildEngineMessageTables();
    const MessageHandler& handler = GetEngineMessageHandler();
    // The table is indexed by ClassID from 0, so a largest ID of 205 needs 206 entries.
    EXPECT_EQ(handler.GetClassCount(), 206) << "up to the largest concrete ClassID (LODGroup)";
    EXPECT_TRUE(handler.HasMessageHandler(135, EngineMessages::kOnTriggerStay));
    EXPECT_FALSE(handler.HasMessageHandler(136, EngineMessages::kOnTriggerStay));
}
