// Remote procedure calls into C# scripts through the embedded runtime: calls
// over loopback (to the server, buffered for later players, relayed to one
// player), the choice of the script that runs a call, argument decoding,
// network instantiation and destruction, and the script that packs a view's
// state. The managed network records are checked against the native ones
// first.
#include "tests/Runtime/Network/NetworkSenders.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "tests/support/mono/ScriptComponentEnvironment.h"
#include "Runtime/Network/NetworkView.h"

#include "External/NetworkKit/BitStream.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace NetworkKit;
using namespace nettest;
using namespace scripttest;

namespace
{
// Two peers on the loopback host that differ in port alone, so a lookup or an owner check that
// ignored the port would take one for the other.
const SystemAddress kClientA(0x7F000001u, 5001);
const SystemAddress kClientB(0x7F000001u, 5002);
// Given to objects under different managers, so a call sent by one peer finds the matching view on
// another.
const NetworkViewID kBoxID = NetworkViewID::Scene(3, 0);

// Copies a managed field into a T by name. mono_field_get_value writes the field's raw bytes, so T
// must have the size and layout of the managed type; for the network records, the
// NetworkRecordLayout test checks this. A reference field needs T to be MonoObject*. The script
// must have a live instance, since its class is read from it.
template <class T>
T ReadField(MonoBehaviour& script, const char* name)
{
    T value{};
    MonoObject* instance = script.GetInstance();
    MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(instance), name);
    // EXPECT rather than ASSERT, because ASSERT returns from a void function only. A missing field
    // therefore fails the test and yields a value-initialized T.
    EXPECT_NE(field, nullptr) << name;
    if (field != nullptr)
        mono_field_get_value(instance, field, &value);
    return value;
}

// True if some entry equals the whole line, wherever it stands in the log. Tests use it as a pump
// condition, where entries from other objects may come first.
bool Logged(const std::string& line)
{
    const std::vector<std::string>& log = Log();
    return std::find(log.begin(), log.end(), line) != log.end();
}

// The arguments are read back by the types the script method declares, so the writes must follow
// the parameter order of Foo: the int, then the string.
BitStream FooArguments(int32_t number, const std::string& text)
{
    BitStream arguments;
    arguments.WriteInt32(number);
    arguments.WriteCompressedString(text);
    return arguments;
}

// Fixture in which several managers live in one process, each acting as a separate peer. They
// share one script log, so tests give each object its own name to tell where a call ran.
class NetworkScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The log and the reports outlive a test, so leftovers from the previous one would break
        // the exact counts and comparisons below.
        ClearLog();
        ClearReports();
    }
    void TearDown() override
    {
        // The scene goes first, while the managers that its views joined still exist; the managers
        // follow from the list that NewManager filled.
        DestroyEverything();
        for (NetworkManager* manager : m_Managers)
            DestroyObjectImmediate(manager);
        m_Managers.clear();
    }

    // The list holds pointers, so references returned earlier stay valid when a later call makes
    // the vector grow. The fixture destroys the manager in TearDown; tests must not.
    NetworkManager& NewManager()
    {
        m_Managers.push_back(static_cast<NetworkManager*>(
            Object::Produce(NetworkManager::kClassID, 0, kMemNetwork, kCreateObjectDefault)));
        return *m_Managers.back();
    }

    // A game object with a network view joined to manager, then the scripts
    // in order.
    static GameObject* MakeObject(NetworkManager& manager, const char* name, const NetworkViewID& id,
                                  std::initializer_list<const char*> scripts)
    {
        // Has to last until the object is complete: with several managers alive, the view must be
        // created and given its identifier under this one.
        ManagerScope scope(manager);
        GameObject* go = CreateGameObject(name, "Transform", nullptr);
        NetworkView* view = static_cast<NetworkView*>(AddComponent(*go, NetworkView::kClassID));
        view->SetViewID(id);
        for (const char* script : scripts)
        {
            // The message is filled in by AddComponent and printed if the script could not be
            // added. The build then goes on, and later scripts would sit at a lower index.
            std::string error;
            EXPECT_NE(AddComponent(*go, MonoBehaviour::kClassID, ScriptFor(script), &error), nullptr) << error;
        }
        return go;
    }
    // The index counts all components: the transform is 0, the network view 1 and the first script
    // 2. The cast is unchecked, so an index below 2 would treat another class as a script.
    static MonoBehaviour& ScriptAt(GameObject& go, int index)
    {
        return *static_cast<MonoBehaviour*>(go.GetComponentAtIndex(index));
    }
    static NetworkView& ViewOf(GameObject& go) { return *go.QueryComponent<NetworkView>(); }

    std::vector<NetworkManager*> m_Managers;
};
} // namespace

TEST(NetworkRecordLayout, ManagedRecordsMatchTheNativeOnes)
{
    const CommonScriptingClasses& classes = GetMonoManager().GetCommonClasses();
    ASSERT_NE(classes.rpc, nullptr);
    ASSERT_NE(classes.bitStream, nullptr);
    struct Field
    {
        MonoClass* klass;
        const char* name;
        long offset;
    };
    // Mono counts field offsets from the start of a boxed object, even for value types.
    // Subtracting the header gives the offset inside the bare record, which is what offsetof
    // yields on the native side.
    const long header = long(sizeof(MonoObject));
    const Field fields[] = {
        {classes.networkMessageInfo, "m_TimeStamp", long(offsetof(NetworkMessageInfo, timestamp))},
        {classes.networkMessageInfo, "m_Sender", long(offsetof(NetworkMessageInfo, sender))},
        {classes.networkMessageInfo, "m_ViewID", long(offsetof(NetworkMessageInfo, viewID))},
        {classes.networkViewID, "a", 0},
        {classes.networkViewID, "b", 4},
        {classes.networkViewID, "c", 8},
        {classes.networkPlayer, "index", 0},
    };
    for (const Field& field : fields)
    {
        // These two checks stop the test at once, because the Mono calls after them would
        // dereference the null class or field.
        ASSERT_NE(field.klass, nullptr) << field.name;
        MonoClassField* managed = mono_class_get_field_from_name(field.klass, field.name);
        ASSERT_NE(managed, nullptr) << field.name;
        EXPECT_EQ(long(mono_field_get_offset(managed)) - header, field.offset) << field.name;
    }
    uint32_t alignment = 0;
    // Equal offsets alone would not reveal an extra trailing field or different padding, so the
    // total sizes are compared as well.
    EXPECT_EQ(mono_class_value_size(classes.networkMessageInfo, &alignment), int(sizeof(NetworkMessageInfo)));
    EXPECT_EQ(mono_class_value_size(classes.networkViewID, &alignment), int(sizeof(NetworkViewID)));
    EXPECT_EQ(mono_class_value_size(classes.networkPlayer, &alignment), 4);
    EXPECT_NE(mono_class_get_field_from_name(classes.bitStream, "m_Ptr"), nullptr);
    // The native view identifier is level prefix, number, kind.
    const NetworkViewID id(7, NetworkViewID::kSceneID, 3);
    // The constructor takes number, kind and prefix, an order unlike that in memory. With number
    // 7, scene kind and prefix 3 the words are 3, 7 and 1; as all three differ, any swap shows up.
    uint32_t words[3];
    std::memcpy(words, &id, sizeof(words));
    EXPECT_EQ(words[0], 3u);
    EXPECT_EQ(words[1], 7u);
    EXPECT_EQ(words[2], 1u);
}

TEST_F(NetworkScriptTest, ACallFromAClientRunsOnTheServerWithItsCallerAndView)
{
    NetworkManager& server = NewManager();
    NetworkManager& client = NewManager();
    GameObject* box = MakeObject(server, "ServerBox", kBoxID, {"CallReceiver"});
    // StartServer is evaluated first, as its result is the port to connect to, so the server is
    // already up when the client tries.
    ConnectClient(client, StartServer(server, 4));
    // Connecting takes several exchanges between both peers, so both are pumped until the client
    // reports role 2; only then is the call sent.
    ASSERT_TRUE(PumpUntil({&server, &client}, [&] { return client.GetRole() == 2; }));

    ASSERT_TRUE(SendCall(client, "Foo", CallParameters(kBoxID, 0, FooArguments(7, "hi")), client.GetServerAddress()));
    ASSERT_TRUE(PumpUntil({&server, &client}, [&] { return Logged("Foo 7 hi on ServerBox"); }));
    // Read from the server's script, the only receiver in this test. Sender 1 is the number the
    // server gave its first client.
    const NetworkMessageInfo info = ReadField<NetworkMessageInfo>(ScriptAt(*box, 2), "lastInfo");
    EXPECT_EQ(info.sender, 1);
    EXPECT_EQ(info.viewID, kBoxID);
    EXPECT_GE(info.timestamp, 0.0);
    EXPECT_TRUE(server.GetBufferedCalls().empty());
}

TEST_F(NetworkScriptTest, ABufferedCallReachesALaterClientAfterItsCallerLeft)
{
    NetworkManager& server = NewManager();
    NetworkManager& caller = NewManager();
    MakeObject(server, "ServerBox", kBoxID, {"CallReceiver"});
    const uint16_t port = StartServer(server, 4);
    ConnectClient(caller, port);
    ASSERT_TRUE(PumpUntil({&server, &caller}, [&] { return caller.GetRole() == 2; }));
    // Everybody, buffered.
    ASSERT_TRUE(SendCall(caller, "Foo", CallParameters(kBoxID, 6, FooArguments(9, "kept")), caller.GetServerAddress()));
    // The log is checked right after this without further pumping, so the server must have run the
    // call by the time it shows up as buffered.
    ASSERT_TRUE(PumpUntil({&server, &caller}, [&] { return server.GetBufferedCalls().size() == 1; }));
    EXPECT_TRUE(Logged("Foo 9 kept on ServerBox"));
    EXPECT_EQ(server.GetBufferedCalls()[0].player, 1);
    caller.ShutdownPeer(100, true);
    // Waiting until the server has dropped the caller makes sure that what the late client gets
    // comes from the buffer and not from a caller still connected.
    ASSERT_TRUE(PumpUntil({&server}, [&] { return server.GetPlayers().empty(); }));

    NetworkManager& late = NewManager();
    // Created before connecting, so the view already exists when the buffered call arrives.
    GameObject* lateBox = MakeObject(late, "LateBox", kBoxID, {"CallReceiver"});
    ConnectClient(late, port);
    ASSERT_TRUE(PumpUntil({&server, &late}, [&] { return Logged("Foo 9 kept on LateBox"); }));
    // The replay comes from the server, so the script sees sender 0, although the buffered record
    // names player 1 as the caller.
    EXPECT_EQ(ReadField<NetworkMessageInfo>(ScriptAt(*lateBox, 2), "lastInfo").sender, 0);

    // A client may remove only its own buffered calls, whatever it names.
    late.RemoveBufferedCalls(-1, NetworkViewID(), 0xFFFFFFFFu);
    // The request should change nothing, so there is no condition to wait for. A fixed time lets
    // it reach the server; the same arguments used on the server itself then empty the buffer at
    // once.
    PumpFor({&server, &late}, 200);
    EXPECT_EQ(server.GetBufferedCalls().size(), 1u);
    server.RemoveBufferedCalls(-1, NetworkViewID(), 0xFFFFFFFFu);
    EXPECT_TRUE(server.GetBufferedCalls().empty());
}

TEST_F(NetworkScriptTest, ARelayedCallReachesOnlyItsTarget)
{
    NetworkManager& server = NewManager();
    NetworkManager& a = NewManager();
    NetworkManager& b = NewManager();
    MakeObject(server, "ServerBox", kBoxID, {"CallReceiver"});
    MakeObject(a, "ABox", kBoxID, {"CallReceiver"});
    MakeObject(b, "BBox", kBoxID, {"CallReceiver"});
    const uint16_t port = StartServer(server, 4);
    ConnectClient(a, port);
    // Each client is connected fully before the next starts, so the players join in a fixed order.
    ASSERT_TRUE(PumpUntil({&server, &a}, [&] { return a.GetRole() == 2; }));
    ConnectClient(b, port);
    ASSERT_TRUE(PumpUntil({&server, &a, &b}, [&] { return b.GetRole() == 2; }));

    // The caller is connected to the server only, so a call for the other client's number has to
    // pass through it.
    ASSERT_TRUE(SendCall(a, "Foo", CallParameters(kBoxID, 3, FooArguments(5, "only"), b.GetOwnNumber()),
                         a.GetServerAddress()));
    ASSERT_TRUE(PumpUntil({&server, &a, &b}, [&] { return Logged("Foo 5 only on BBox"); }));
    // Pumping on after the call has arrived gives a stray copy time to show up. A single log entry
    // then proves that neither the server nor the caller ran it too.
    PumpFor({&server, &a, &b}, 200);
    EXPECT_EQ(Log().size(), 1u) << JoinedLog();
    EXPECT_TRUE(server.GetBufferedCalls().empty());
}

TEST_F(NetworkScriptTest, TheFirstScriptThatTakesACallRunsIt)
{
    NetworkManager& server = NewManager();
    // No peer connects here: ArriveCall hands each call to the server as if it came from the
    // registered client, so the results can be checked without pumping.
    server.BeginServer(4);
    RegisterClientFrom(server, kClientA);
    // The order of the names is the order of the components, and it decides which script is tried
    // first.
    GameObject* pair = MakeObject(server, "Pair", NetworkViewID::Scene(1, 0), {"FirstHandler", "SecondHandler"});
    MakeObject(server, "Solo", NetworkViewID::Scene(2, 0), {"FirstHandler"});
    MakeObject(server, "Plainly", NetworkViewID::Scene(4, 0), {"CallReceiver", "PlainDeclarer"});
    BitStream one;
    one.WriteInt32(1);
    // 28 bits: too few for the first handler's int, a string for the
    // second's.
    BitStream hi;
    hi.WriteCompressedString("hi");

    // One arriving call and its outcome. The log must match exactly; the report is looked for as
    // part of a message, and null leaves the reports unchecked.
    struct Case
    {
        const char* what;
        const char* name;
        NetworkViewID view;
        BitStream arguments;
        bool firstFails;
        std::vector<std::string> log;
        const char* report;
    };
    // When the first handler throws, the log reads "first 1" and then "second 1": the second
    // script gets the same argument, so decoding must start again from the beginning for each
    // script tried.
    const Case cases[] = {
        {"the first of two", "Shared", NetworkViewID::Scene(1, 0), one, false, {"first 1"}, nullptr},
        {"the second after the first threw", "Shared", NetworkViewID::Scene(1, 0), one, true,
         {"first 1", "second 1"}, "the first handler fails"},
        {"the second after the first's parameters mismatched", "Typed", NetworkViewID::Scene(1, 0),
         hi, false, {"second typed hi"},
         "Failed to invoke arriving RPC method because the parameters didn't match the function declaration. "
         "'Typed' of 'FirstHandler'."},
        {"a method no script has", "Bytes", NetworkViewID::Scene(2, 0), one, false, {},
         "RPC call failed because the function 'Bytes' does not exist in any script attached to'Solo'"},
        {"a method without the attribute", "Plain", NetworkViewID::Scene(4, 0), one, false, {},
         "RPC call failed because the function 'Plain' in 'CallReceiver' does not have the RPC attribute. You need "
         "to add the RPC attribute in front of the function declaration"},
        {"a view that does not exist", "Foo", NetworkViewID::Scene(77, 0), one, false, {},
         "Could't invoke RPC function 'Foo' because the networkView 'SceneID: 77 Level Prefix: 0' doesn't exist"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ClearLog();
        ClearReports();
        // Set in every pass, since all cases share the same object; otherwise the failure switched
        // on for the second case would carry over into the third.
        SetBoolField(ScriptAt(*pair, 2), "fail", c.firstFails);
        const std::string error = ArriveCall(server, c.name, CallParameters(c.view, 0, c.arguments), kClientA);
        EXPECT_EQ(error, "");
        EXPECT_EQ(Log(), c.log);
        if (c.report != nullptr)
        {
            // Counted rather than merely found, so a failure reported twice also fails the test.
            int found = 0;
            for (const Report& report : Reports())
                found += report.message.find(c.report) != std::string::npos ? 1 : 0;
            EXPECT_EQ(found, 1) << c.report;
        }
    }
}

TEST_F(NetworkScriptTest, ArgumentsDecodeByTheDeclaredTypes)
{
    NetworkManager& server = NewManager();
    server.BeginServer(4);
    RegisterClientFrom(server, kClientA);
    GameObject* box = MakeObject(server, "Box", kBoxID, {"CallReceiver"});
    MonoBehaviour& receiver = ScriptAt(*box, 2);

    BitStream values;
    values.Write(true);
    values.WriteFloat(0.5f);
    // The first three floats are the vector and the last four the rotation, which has unit length.
    // Hence y of the vector is 2 and w of the rotation 0.8 below.
    for (float f : {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.6f, 0.8f})
        values.WriteFloat(f);
    values.WriteInt32(4);
    NetworkViewID::Allocated(77).Write(values);
    ArriveCall(server, "Values", CallParameters(kBoxID, 0, values), kClientA);
    EXPECT_EQ(JoinedLog(), "Values True 0.5");
    // The log line shows only the first two arguments. The others are read from the script's
    // fields, and a value of the wrong width would shift all that follow it.
    EXPECT_EQ(ReadField<Vector3f>(receiver, "lastVector").y, 2.0f);
    EXPECT_EQ(ReadField<Quaternionf>(receiver, "lastRotation").w, 0.8f);
    EXPECT_EQ(ReadField<int32_t>(receiver, "lastPlayer"), 4);
    EXPECT_EQ(ReadField<NetworkViewID>(receiver, "lastID"), NetworkViewID::Allocated(77));

    // Builds a byte array argument whose announced length may differ from the number of bytes that
    // follow. The bytes count up from 1, so bytes(3, 3) ends in 3, while bytes(4, 3) announces one
    // byte more than it holds.
    auto bytes = [](int32_t length, size_t present) {
        BitStream stream;
        stream.WriteInt32(length);
        for (size_t i = 0; i < present; ++i)
            stream.WriteUInt8(uint8_t(i + 1));
        return stream;
    };
    struct Case
    {
        const char* name;
        BitStream arguments;
        const char* log; // null: the parameters mismatch
    };
    BitStream truncatedFoo;
    truncatedFoo.WriteInt32(3);
    // The 65537 case carries all the bytes it announces, so it must be refused for its length and
    // not for missing data. The truncated Foo has its int but no string.
    const Case cases[] = {
        {"Bytes", bytes(0, 0), "Bytes 0"},
        {"Bytes", bytes(3, 3), "Bytes 3 last 3"},
        {"Bytes", bytes(4, 3), nullptr},
        {"Bytes", bytes(-1, 0), nullptr},
        {"Bytes", bytes(65537, 65537), nullptr},
        {"Numbers", bytes(1, 1), nullptr},
        {"Foo", truncatedFoo, nullptr},
    };
    for (const Case& c : cases)
    {
        // Several cases call the same method, so the bit count is added to tell them apart in a
        // failure message.
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.arguments.GetNumberOfBitsUsed()));
        ClearLog();
        ClearReports();
        ArriveCall(server, c.name, CallParameters(kBoxID, 0, c.arguments), kClientA);
        if (c.log != nullptr)
            EXPECT_EQ(JoinedLog(), c.log);
        else
        {
            // On a mismatch the method must not be entered at all, not even with the arguments
            // that could be decoded.
            EXPECT_EQ(JoinedLog(), "");
            EXPECT_EQ(CountReports("Failed to invoke arriving RPC method because the parameters didn't match the "
                                   "function declaration. '" +
                                   std::string(c.name) + "' of 'CallReceiver'."),
                      1);
        }
    }
}

TEST_F(NetworkScriptTest, InstantiationHandsOutTheCallersIdentifiersAndDestructionNeedsTheOwner)
{
    NetworkManager& server = NewManager();
    server.BeginServer(4);
    RegisterClientFrom(server, kClientA); // player 1: identifiers 0 to 99
    RegisterClientFrom(server, kClientB); // player 2: identifiers 100 to 199
    // The root view has no identifier of its own, while the turret's view has scene identifier 42.
    // Once parented, they make a prefab with two views, the root's being filled first.
    GameObject* prefab = MakeObject(server, "Ship", NetworkViewID(), {"SpawnProbe"});
    GameObject* turret = MakeObject(server, "Turret", NetworkViewID::Scene(42, 0), {});
    turret->GetTransformPtr()->SetParent(prefab->GetTransformPtr());
    AssetGUID guid;
    guid.data[0] = 11;
    // Ties the identifier sent in the call to the prefab object; the instantiate calls below name
    // the prefab by this guid alone.
    server.SetNetworkPrefab(guid, prefab->GetInstanceID());
    const Vector3f at(1.0f, 2.0f, 3.0f);
    const Quaternionf facing;
    // Sends one instantiate call with a fresh log and fresh reports, so counts after it concern
    // that call alone. The server's views and buffered calls are kept, and they add up over the
    // three calls.
    auto instantiate = [&](std::vector<NetworkViewID> ids, const SystemAddress& from) {
        ClearLog();
        ClearReports();
        ArriveCall(server, "__RPCNetworkInstantiate", InstantiateParameters(0, guid, 255, at, facing, ids), from);
    };
    const std::string mismatch =
        "Network.Instantiate received non-matching number of view id's as contained in prefab";

    // More identifiers than views.
    instantiate({NetworkViewID::Allocated(10), NetworkViewID::Allocated(11), NetworkViewID::Allocated(12)}, kClientA);
    EXPECT_EQ(CountReports(mismatch), 1);
    NetworkView* root = server.FindViewByID(NetworkViewID::Allocated(10));
    ASSERT_NE(root, nullptr);
    GameObject& clone = root->GetGameObject();
    EXPECT_NE(&clone, prefab);
    EXPECT_EQ(clone.GetTransformPtr()->GetPosition().z, 3.0f);
    // The owner is the caller, whose batch of 0 to 99 contains identifier 10.
    EXPECT_EQ(root->GetOwnerAddress(), kClientA);
    ASSERT_EQ(clone.GetTransformPtr()->GetChildrenCount(), 1);
    EXPECT_EQ(ViewOf(*clone.GetTransformPtr()->GetChild(0)->GetGameObjectPtr()).GetViewID(),
              NetworkViewID::Allocated(11));
    EXPECT_EQ(Log(), (std::vector<std::string>{"instantiated " + std::string(clone.GetName())}));
    EXPECT_EQ(ReadField<NetworkMessageInfo>(ScriptAt(clone, 2), "lastInfo").sender, 1);
    ASSERT_EQ(server.GetBufferedCalls().size(), 1u);
    EXPECT_EQ(server.GetBufferedCalls()[0].name, "__RPCNetworkInstantiate");

    // Fewer: the later views keep the prefab's identifiers.
    instantiate({NetworkViewID::Allocated(20)}, kClientA);
    EXPECT_EQ(CountReports(mismatch), 1);
    NetworkView* second = server.FindViewByID(NetworkViewID::Allocated(20));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ViewOf(*second->GetGameObject().GetTransformPtr()->GetChild(0)->GetGameObjectPtr()).GetViewID(),
              NetworkViewID::Scene(42, 0));

    // Identifiers of another player's batch: refused, passed on to no one.
    const size_t objects = server.GetAllViews().size();
    instantiate({NetworkViewID::Allocated(150), NetworkViewID::Allocated(151)}, kClientA);
    EXPECT_EQ(server.GetAllViews().size(), objects);
    // Still the two accepted calls from above; a refused one must not be replayed to later
    // players.
    EXPECT_EQ(server.GetBufferedCalls().size(), 2u);
    EXPECT_EQ(Log().size(), 0u);

    // Only the owner destroys; an unknown view is reported.
    const int cloneID = clone.GetInstanceID();
    ClearReports();
    ArriveCall(server, "__RPCNetworkDestroy", DestroyParameters(NetworkViewID::Allocated(10)), kClientB);
    EXPECT_NE(Object::IDToPointer(cloneID), nullptr);
    // Identifier 99 lies in the caller's own batch but belongs to no view, so the report is about
    // the missing view and not about ownership.
    ArriveCall(server, "__RPCNetworkDestroy", DestroyParameters(NetworkViewID::Allocated(99)), kClientA);
    EXPECT_EQ(CountReports("Couldn't perform remote Network.Destroy because the network view 'AllocatedID: 99' could "
                           "not be located."),
              1);
    ArriveCall(server, "__RPCNetworkDestroy", DestroyParameters(NetworkViewID::Allocated(10)), kClientA);
    EXPECT_EQ(Object::IDToPointer(cloneID), nullptr);
}

TEST_F(NetworkScriptTest, AScriptPacksTheStateOfTheViewThatObservesIt)
{
    NetworkManager& server = NewManager();
    server.BeginServer(4);
    RegisterClientFrom(server, kClientA);
    GameObject* go = MakeObject(server, "Probe", kBoxID, {"StateProbe"});
    MonoBehaviour& probe = ScriptAt(*go, 2);
    NetworkView& view = ViewOf(*go);
    // PushState packs whatever component the view observes, so this must be set first.
    view.SetObserved(&probe);
    view.PushState(SystemAddress(0, 0), true);
    EXPECT_EQ(JoinedLog(), "serialize True");
    // The script's BitStream stood for the packer during the call only.
    MonoObject* stream = ReadField<MonoObject*>(probe, "lastStream");
    ASSERT_NE(stream, nullptr);
    // Starts as a non-null value, so the null found afterwards must have come from the field and
    // not from a read that did nothing.
    void* pointer = reinterpret_cast<void*>(1);
    mono_field_get_value(stream, mono_class_get_field_from_name(mono_object_get_class(stream), "m_Ptr"), &pointer);
    EXPECT_EQ(pointer, nullptr);
    const NetworkMessageInfo info = ReadField<NetworkMessageInfo>(probe, "lastInfo");
    // While packing there is no arriving message, so sender and timestamp are both -1 and only the
    // view is filled in.
    EXPECT_EQ(info.sender, -1);
    EXPECT_EQ(info.timestamp, -1.0);
    EXPECT_EQ(info.viewID, kBoxID);
    EXPECT_EQ(view.GetInitialSent(), (std::vector<bool>{true}));

    // Another observed class is not packed.
    ClearReports();
    // Component 1 is the network view itself, a class that is neither a script nor one the view
    // can pack.
    view.SetObserved(go->GetComponentAtIndex(1));
    view.PushState(SystemAddress(0, 0), true);
    EXPECT_EQ(CountReports("Network View synchronization of  NetworkView is not supported. Pack the state manually "
                           "from a script."),
              1);
}
