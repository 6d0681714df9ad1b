// Network views: state synchronisation of a Transform over loopback (full
// state first, then only changes beyond maxDelta; the unreliable mode), the
// state messages a client or a server refuses, scene identifiers, view
// look-up and scope indices.
#include "tests/Runtime/Network/NetworkSenders.h"
#include "tests/Runtime/Network/NetworkTestSupport.h"

#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Network/DeltaStatePacker.h"
#include "Runtime/Network/NetworkView.h"
#include "tests/support/engine/LogCapture.h"

#include "External/NetworkKit/BitStream.h"

#include <cmath>
#include <limits>

using namespace NetworkKit;
using namespace nettest;

namespace
{
// A game object with a network view observing its Transform, joined to
// manager.
NetworkView* MakeView(NetworkManager& manager, const char* name, const NetworkViewID& id, int synchronization = 1)
{
    ManagerScope scope(manager);
    GameObject* go = CreateGameObject(name, "Transform", nullptr);
    NetworkView* view = static_cast<NetworkView*>(AddComponent(*go, NetworkView::kClassID));
    // Mode 1 is the reliable, delta-compressed one and mode 2 the unreliable one. It is set after
    // the component was added, so the view has to leave the manager and join again for the mode to
    // count.
    view->SetStateSynchronization(synchronization);
    view->SetViewID(id);
    // Joins the list its mode asks for.
    view->RemoveFromManager();
    view->AddToManager();
    return view;
}

Transform& TransformOf(NetworkView& view) { return *view.GetGameObject().GetTransformPtr(); }

// The state messages (127, 128) the recorder saw for a view.
int CountStateMessages(const MessageRecorder& recorder, int id, const NetworkViewID& view)
{
    int count = 0;
    for (const MessageRecorder::Entry& entry : recorder.entries)
    {
        if (entry.id != id)
            continue;
        BitStream stream(entry.bytes.data(), entry.bytes.size());
        // Recorded messages start with a timestamp header and the message byte; the view
        // identifier follows directly. Messages made by TransformState have no such header, so
        // they would be misread here.
        stream.IgnoreBits(8 * (kTimestampHeaderBytes + 1));
        NetworkViewID read;
        // A message too short for an identifier counts as no match.
        if (read.Read(stream) && read == view)
            ++count;
    }
    return count;
}

// A state message for a Transform: [127 or 128][view][position, rotation,
// scale], delta-compressed against nothing when delta is set.
std::vector<uint8_t> TransformState(int id, const NetworkViewID& view, Vector3f position, bool delta)
{
    BitStream stream;
    stream.WriteUInt8(uint8_t(id));
    view.Write(stream);
    // Stays empty, so the packer has no earlier values to compare with and writes all three in
    // full. Without delta the packer gets no state at all, which gives the plain form an
    // unreliable view expects.
    std::vector<uint8_t> state;
    DeltaStatePacker packer(stream, delta ? &state : nullptr, nullptr, 0, false);
    Quaternionf rotation;
    Vector3f scale(1.0f, 1.0f, 1.0f);
    // Position, rotation, scale is the order in which the receiving Transform reads them; swapping
    // two calls would shift the values after them.
    packer.Pack(position, 0.00001f);
    packer.Pack(rotation, 0.0001f);
    packer.Pack(scale, 0.00001f);
    return Bytes(stream);
}

// These three only mark where a hand-made packet claims to come from; the tests that use them pass
// packets straight to DispatchPacket and need no connection.
const SystemAddress kServerAddress(0x7F000001u, 4000);
const SystemAddress kClientA(0x7F000001u, 5001);
const SystemAddress kClientB(0x7F000001u, 5002);

// A client manager welcomed by the server at kServerAddress (player 5).
void WelcomeClient(NetworkManager& client)
{
    // The accepted connection comes first and the welcome second, both from the same address, as a
    // client would see them from a real server.
    Packet accepted = MakePacket({ID_CONNECTION_REQUEST_ACCEPTED}, kServerAddress);
    client.DispatchPacket(accepted);
    BitStream welcome;
    welcome.WriteUInt8(ID_CLIENT_WELCOME);
    // Seven 32-bit integers follow the message byte; the third is the player number, 5.
    for (int32_t value : {1, 0, 5, 50, 2, 0, 1})
        welcome.WriteInt32(value);
    Packet packet = MakePacket(Bytes(welcome), kServerAddress);
    client.DispatchPacket(packet);
    // A failed ASSERT leaves only this helper, not the test that called it, so the calling test
    // would go on with a client that has no role.
    ASSERT_EQ(client.GetRole(), 2);
}
} // namespace

TEST_F(NetworkTest, ATransformViewSendsAFullStateThenOnlyChangesBeyondItsDelta)
{
    NetworkManager& server = NewManager();
    NetworkManager& client = NewManager();
    // At this rate the 150 ms waits below span about 15 passes, enough for an update that should
    // not go out to show up.
    server.SetSendRate(100.0f);
    // The views on the two managers are matched by this identifier alone, so both sides must use
    // the same one.
    const NetworkViewID id = NetworkViewID::Scene(7, 0);
    NetworkView* serverView = MakeView(server, "Box", id);
    NetworkView* clientView = MakeView(client, "Box", id);
    MessageRecorder received;
    // Attached before the connection is made, so the first full state cannot slip past the
    // recorder.
    client.GetPeer().AttachPlugin(&received);
    TransformOf(*serverView).SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));

    // The server starts while the argument is worked out, before the client connects. The
    // nettest:: prefix is needed: inside the fixture the bare names would find its own members of
    // the same name.
    nettest::ConnectClient(client, nettest::StartServer(server, 4));
    ASSERT_TRUE(nettest::PumpUntil({&server, &client},
                                   [&] { return TransformOf(*clientView).GetLocalPosition().z == 3.0f; }));
    EXPECT_EQ(CountStateMessages(received, ID_STATE_INITIAL, id), 1);
    EXPECT_TRUE(clientView->HasInitialState());

    // Unchanged, and then drifting below maxDelta: nothing goes out.
    nettest::PumpFor({&server, &client}, 150);
    // The step of 0.000005 is half of the 0.00001 that counts as a change, so the client must keep
    // exactly 1.0.
    TransformOf(*serverView).SetLocalPosition(Vector3f(1.000005f, 2.0f, 3.0f));
    nettest::PumpFor({&server, &client}, 150);
    EXPECT_EQ(CountStateMessages(received, ID_STATE_UPDATE, id), 0);
    EXPECT_EQ(TransformOf(*clientView).GetLocalPosition().x, 1.0f);

    // A real move goes out once, reliably.
    TransformOf(*serverView).SetLocalPosition(Vector3f(4.0f, 2.0f, 3.0f));
    ASSERT_TRUE(nettest::PumpUntil({&server, &client},
                                   [&] { return TransformOf(*clientView).GetLocalPosition().x == 4.0f; }));
    // The extra time would reveal a second update for the same move.
    nettest::PumpFor({&server, &client}, 100);
    EXPECT_EQ(CountStateMessages(received, ID_STATE_UPDATE, id), 1);
    for (const MessageRecorder::Entry& entry : received.entries)
        EXPECT_TRUE(entry.reliable) << entry.id;

    // A player who joins now gets a full state; the first one nothing more.
    NetworkManager& late = NewManager();
    // Created before the connection, so the view is there to be found when the full state arrives.
    NetworkView* lateView = MakeView(late, "Box", id);
    MessageRecorder lateReceived;
    late.GetPeer().AttachPlugin(&lateReceived);
    nettest::ConnectClient(late, server.GetPeer().GetBoundPort());
    ASSERT_TRUE(nettest::PumpUntil({&server, &client, &late},
                                   [&] { return TransformOf(*lateView).GetLocalPosition().x == 4.0f; }));
    nettest::PumpFor({&server, &client, &late}, 100);
    EXPECT_EQ(CountStateMessages(lateReceived, ID_STATE_INITIAL, id), 1);
    EXPECT_EQ(CountStateMessages(lateReceived, ID_STATE_UPDATE, id), 0);
    // The first client's counts have not moved: which full states were sent is kept for each
    // player, and only the newcomer was lacking one.
    EXPECT_EQ(CountStateMessages(received, ID_STATE_INITIAL, id), 1);
    EXPECT_EQ(CountStateMessages(received, ID_STATE_UPDATE, id), 1);
    // The recorders live on the stack but the managers last until TearDown, so each recorder is
    // detached before it goes out of scope.
    client.GetPeer().DetachPlugin(&received);
    late.GetPeer().DetachPlugin(&lateReceived);
}

TEST_F(NetworkTest, AnUnreliableViewSendsItsChangesEveryPassUnreliably)
{
    NetworkManager& server = NewManager();
    NetworkManager& client = NewManager();
    server.SetSendRate(100.0f);
    const NetworkViewID id = NetworkViewID::Scene(9, 0);
    MakeView(server, "Puck", id, 2);
    MakeView(client, "Puck", id, 2);
    MessageRecorder received;
    client.GetPeer().AttachPlugin(&received);
    nettest::ConnectClient(client, nettest::StartServer(server, 4));
    // Nothing in this test moves, yet three updates arrive: an unreliable view cannot know what
    // was lost, so it sends again without waiting for a change.
    ASSERT_TRUE(nettest::PumpUntil({&server, &client},
                                   [&] { return CountStateMessages(received, ID_STATE_UPDATE, id) >= 3; }));
    // The first full state is still sent once and reliably, also in this mode.
    EXPECT_EQ(CountStateMessages(received, ID_STATE_INITIAL, id), 1);
    for (const MessageRecorder::Entry& entry : received.entries)
        if (entry.id == ID_STATE_UPDATE)
            EXPECT_FALSE(entry.reliable);
        else if (entry.id == ID_STATE_INITIAL)
            EXPECT_TRUE(entry.reliable);
    client.GetPeer().DetachPlugin(&received);
}

TEST_F(NetworkTest, AClientSendsOnlyItsOwnViewsAndTheServerPassesThemOnToOthers)
{
    NetworkManager& server = NewManager();
    NetworkManager& owner = NewManager();
    NetworkManager& other = NewManager();
    for (NetworkManager* manager : {&server, &owner, &other})
        manager->SetSendRate(100.0f);
    const uint16_t port = nettest::StartServer(server, 4);
    nettest::ConnectClient(owner, port);
    // The first client is fully joined before the second connects. That order gives it player
    // number 1 and the first batch of identifiers, which the rest of the test builds on.
    ASSERT_TRUE(nettest::PumpUntil({&server, &owner}, [&] { return owner.GetRole() == 2; }));
    nettest::ConnectClient(other, port);
    ASSERT_TRUE(nettest::PumpUntil({&server, &owner, &other}, [&] { return other.GetRole() == 2; }));
    ASSERT_EQ(owner.GetOwnNumber(), 1);

    // Allocated 5 is in the owner's first batch; the scene view is the
    // server's.
    const NetworkViewID allocated = NetworkViewID::Allocated(5);
    const NetworkViewID scene = NetworkViewID::Scene(3, 0);
    // First index: server, owner, other. Second index: 0 for the ship with the allocated
    // identifier, 1 for the door from the scene.
    NetworkView* views[3][2];
    NetworkManager* managers[3] = {&server, &owner, &other};
    for (int i = 0; i < 3; ++i)
    {
        // Joins with an empty identifier and gets the allocated one through AssignViewID; the
        // owner addresses checked below follow from it.
        views[i][0] = MakeView(*managers[i], "Ship", NetworkViewID());
        views[i][0]->AssignViewID(allocated);
        views[i][1] = MakeView(*managers[i], "Door", scene);
    }
    // The same ship seen from three sides: the server gives player 1's address, the owner its own
    // external address, and the other client a zero address for a view that is neither its own nor
    // in its batches.
    EXPECT_EQ(views[0][0]->GetOwnerAddress(), server.GetPlayerAddress(1));
    EXPECT_EQ(views[1][0]->GetOwnerAddress(), owner.GetOwnExternalAddress());
    EXPECT_EQ(views[2][0]->GetOwnerAddress(), SystemAddress(0, 0));

    MessageRecorder ownerReceived;
    // No pump has run since the views were made, so the door's first full state is still to come
    // and is counted below.
    owner.GetPeer().AttachPlugin(&ownerReceived);
    TransformOf(*views[1][0]).SetLocalPosition(Vector3f(5.0f, 0.0f, 0.0f));
    // Moved on the owner's side only, to show that a local change to somebody else's view stays
    // local.
    TransformOf(*views[1][1]).SetLocalPosition(Vector3f(6.0f, 0.0f, 0.0f));
    // The other client has no link to the owner, so a 5 there proves that the server passed the
    // state on.
    ASSERT_TRUE(nettest::PumpUntil({&server, &owner, &other}, [&] {
        return TransformOf(*views[0][0]).GetLocalPosition().x == 5.0f &&
               TransformOf(*views[2][0]).GetLocalPosition().x == 5.0f;
    }));
    nettest::PumpFor({&server, &owner, &other}, 100);
    // The owner's scene view is not its own, so it never went out; the
    // server never sent the owner its own view.
    EXPECT_EQ(TransformOf(*views[0][1]).GetLocalPosition().x, 0.0f);
    EXPECT_EQ(TransformOf(*views[2][1]).GetLocalPosition().x, 0.0f);
    EXPECT_EQ(CountStateMessages(ownerReceived, ID_STATE_INITIAL, allocated) +
                  CountStateMessages(ownerReceived, ID_STATE_UPDATE, allocated),
              0);
    // Shows that the recorder was working: the zero above is not just an empty recording.
    EXPECT_EQ(CountStateMessages(ownerReceived, ID_STATE_INITIAL, scene), 1);
    owner.GetPeer().DetachPlugin(&ownerReceived);
}

TEST_F(NetworkTest, AChangeBeforeAnyFullStateIsIgnoredOnlyForADeltaCompressedView)
{
    LogCapture log;
    NetworkManager& client = NewManager();
    WelcomeClient(client);
    const NetworkViewID reliableID = NetworkViewID::Scene(1, 0);
    const NetworkViewID unreliableID = NetworkViewID::Scene(2, 0);
    NetworkView* reliable = MakeView(client, "A", reliableID, 1);
    NetworkView* unreliable = MakeView(client, "B", unreliableID, 2);

    // A change to a delta-compressed view means something only against a state received before,
    // and this view has none yet.
    Packet early = MakePacket(TransformState(ID_STATE_UPDATE, reliableID, Vector3f(1, 1, 1), true), kServerAddress);
    client.DispatchPacket(early);
    EXPECT_EQ(log.CountContaining("Received state update for view ID SceneID: 1 Level Prefix: 0 but no initial state "
                                  "has ever been sent. Ignoring message."),
              1);
    EXPECT_EQ(TransformOf(*reliable).GetLocalPosition().x, 0.0f);

    // Mode 2 packs its values plainly and in full, so a message can be applied with no history.
    Packet plain = MakePacket(TransformState(ID_STATE_UPDATE, unreliableID, Vector3f(2, 2, 2), false), kServerAddress);
    client.DispatchPacket(plain);
    EXPECT_EQ(TransformOf(*unreliable).GetLocalPosition().x, 2.0f);

    // Once a full state arrived, changes apply.
    Packet full = MakePacket(TransformState(ID_STATE_INITIAL, reliableID, Vector3f(3, 3, 3), true), kServerAddress);
    client.DispatchPacket(full);
    EXPECT_EQ(TransformOf(*reliable).GetLocalPosition().x, 3.0f);
    // The scale is packed last. Reading it as 1 shows that the reader stayed in step through
    // position and rotation.
    EXPECT_EQ(TransformOf(*reliable).GetLocalScale().y, 1.0f);
}

TEST_F(NetworkTest, RefusedStateMessagesLeaveTheViewAsItWas)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The role to set up, the sender, the position sent and a part of the one log line that must
    // explain the refusal.
    struct Case
    {
        const char* what;
        bool server;
        SystemAddress from;
        Vector3f position;
        const char* log;
    };
    const Case cases[] = {
        {"a client moving a server view", true, kClientB, Vector3f(1, 0, 0), "which does not own it, was ignored"},
        {"a NaN position", true, kClientA, Vector3f(nan, 0, 0), "not finite"},
        {"an infinite position", true, kClientA, Vector3f(0, 0, std::numeric_limits<float>::infinity()),
         "not finite"},
        {"a third system on a client", false, kClientB, Vector3f(1, 0, 0),
         "Received state update for view 'SceneID: 3 Level Prefix: 0' and ignored it because the channel 0 is "
         "disabled."},
        {"an unknown view", true, kClientA, Vector3f(1, 0, 0), "but the NetworkView doesn't exist"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogCapture log;
        NetworkManager& manager = NewManager();
        manager.SetDebugLevel(1);
        if (c.server)
        {
            manager.BeginServer(4);
            // The order matters: kClientA registers first, becomes player 1 and gets the batch
            // with number 5; kClientB becomes player 2.
            RegisterClientFrom(manager, kClientA);
            RegisterClientFrom(manager, kClientB);
        }
        else
            WelcomeClient(manager);
        // Allocated 5 is in player 1's batch (kClientA), or the server's.
        NetworkView* owned = MakeView(manager, "Ship", NetworkViewID());
        owned->AssignViewID(NetworkViewID::Allocated(5));
        NetworkView* sceneView = MakeView(manager, "Door", NetworkViewID::Scene(3, 0));
        // The target is picked by comparing the case's text, so rewording a case in the table
        // without changing it here silently tests another view.
        const bool unknown = std::string(c.what) == "an unknown view";
        const bool toScene = std::string(c.what) == "a client moving a server view" || !c.server;
        // The two cases with a number that is not finite go to Allocated 5 and come from its
        // owner, which leaves the bad value as the one reason to refuse. The client case names an
        // existing view, so there the sender is the reason.
        const NetworkViewID target = unknown ? NetworkViewID::Scene(99, 0)
                                     : toScene ? NetworkViewID::Scene(3, 0)
                                               : NetworkViewID::Allocated(5);
        // Sent as a full state, so the message cannot be turned away merely because no full state
        // came before it.
        Packet packet = MakePacket(TransformState(ID_STATE_INITIAL, target, c.position, true), c.from);
        manager.DispatchPacket(packet);
        EXPECT_EQ(log.CountContaining(c.log), 1);
        for (NetworkView* view : {owned, sceneView})
        {
            // Both axes are checked because the cases put their value in x or, for infinity, in z.
            // A NaN that got through would fail too, as it equals nothing.
            EXPECT_EQ(TransformOf(*view).GetLocalPosition().x, 0.0f);
            EXPECT_EQ(TransformOf(*view).GetLocalPosition().z, 0.0f);
            // A refused message must not count as the first full state either, or later changes
            // would be applied on top of nothing.
            EXPECT_FALSE(view->HasInitialState());
        }
    }
    // The owner itself moves its view.
    NetworkManager& server = NewManager();
    server.BeginServer(4);
    RegisterClientFrom(server, kClientA);
    NetworkView* owned = MakeView(server, "Ship", NetworkViewID());
    owned->AssignViewID(NetworkViewID::Allocated(5));
    Packet good = MakePacket(TransformState(ID_STATE_INITIAL, NetworkViewID::Allocated(5), Vector3f(8, 0, 0), true),
                             kClientA);
    // The counterpart to the table: the same kind of message with a finite position from the owner
    // goes through, so the refusals above are not caused by the way the messages are built.
    server.DispatchPacket(good);
    EXPECT_EQ(TransformOf(*owned).GetLocalPosition().x, 8.0f);
}

TEST_F(NetworkTest, SceneIdentifiersAreHandedOutAndRepairedOutsideARunningWorld)
{
    LogCapture log;
    NetworkManager& manager = NewManager();
    // Each view is checked as it loads, as the after-load step does.
    NetworkView* first = MakeView(manager, "A", NetworkViewID::Scene(4, 0));
    // With both flags false the view is treated as outside a running world, where the identifier
    // itself may be replaced.
    manager.SetupSceneViewID(*first, false, false);
    EXPECT_EQ(first->GetViewID(), NetworkViewID::Scene(4, 0));
    NetworkView* fresh = MakeView(manager, "B", NetworkViewID());
    manager.SetupSceneViewID(*fresh, false, false);
    // The new number follows 4, the highest in use so far; the two repairs below go on with 6 and
    // 7.
    EXPECT_EQ(fresh->GetViewID(), NetworkViewID::Scene(5, 0));
    NetworkView* duplicate = MakeView(manager, "C", NetworkViewID::Scene(4, 0));
    manager.SetupSceneViewID(*duplicate, false, false);
    // The view checked first keeps number 4 and the later one gives way, so the order of these
    // calls decides the result.
    EXPECT_EQ(duplicate->GetViewID(), NetworkViewID::Scene(6, 0));
    EXPECT_EQ(log.Count("Fixing invalid scene view ID SceneID: 4 Level Prefix: 0"), 1);
    NetworkView* allocated = MakeView(manager, "D", NetworkViewID::Allocated(12));
    manager.SetupSceneViewID(*allocated, false, false);
    // An allocated identifier has no place in a scene outside a running world, so it is replaced
    // even though nothing else uses it.
    EXPECT_EQ(allocated->GetViewID(), NetworkViewID::Scene(7, 0));

    // In a running world only the level prefix of loaded data changes.
    manager.SetLevelPrefix(3);
    NetworkView* loaded = MakeView(manager, "E", NetworkViewID::Scene(4, 0));
    manager.SetupSceneViewID(*loaded, true, true);
    // Number 4 is kept although the first view has it too: with prefix 3 the two identifiers
    // differ, so there is no clash to repair.
    EXPECT_EQ(loaded->GetViewID(), NetworkViewID::Scene(4, 3));

    EXPECT_EQ(manager.FindViewByID(NetworkViewID::Scene(6, 0)), duplicate);
    // Empties the capture so the next count covers the failed look-up alone.
    log.Clear();
    EXPECT_EQ(manager.FindViewByID(NetworkViewID::Scene(60, 0)), nullptr);
    EXPECT_EQ(log.Count("View ID SceneID: 60 Level Prefix: 0 not found during lookup. Strange behaviour may occur"), 1);

    // A destroyed view is no longer found.
    DestroyObjectImmediate(duplicate->GetGameObjectPtr());
    EXPECT_EQ(manager.FindViewByID(NetworkViewID::Scene(6, 0)), nullptr);
    // Five views were made and one destroyed.
    EXPECT_EQ(manager.GetAllViews().size(), 4u);
}

TEST_F(NetworkTest, AReusedScopeIndexGetsAFullStateAgain)
{
    NetworkManager& server = NewManager();
    server.BeginServer(4);
    NetworkView* view = MakeView(server, "A", NetworkViewID::Scene(1, 0));
    RegisterClientFrom(server, kClientA);
    RegisterClientFrom(server, kClientB);
    ASSERT_EQ(server.GetPlayers().size(), 2u);
    // Scope indices are handed out in order of arrival, 0 for kClientA and 1 for kClientB.
    EXPECT_EQ(server.GetPlayers()[1].scopeIndex, 1);
    // Marked by hand for both indices, as if each player had already received the full state; no
    // packet has to be sent.
    view->MarkFullStateSent(0, true);
    view->MarkFullStateSent(1, true);

    // Frees index 0, while kClientB keeps index 1 although it moves to the front of the player
    // list. Index and list position are therefore not the same thing.
    Packet lost = MakePacket({ID_CONNECTION_LOST}, kClientA);
    server.DispatchPacket(lost);
    RegisterClientFrom(server, SystemAddress(0x7F000001u, 5003));
    // The newcomer is last in the list but takes over the freed index 0.
    EXPECT_EQ(server.GetPlayers().back().scopeIndex, 0);
    // The mark at index 0 belonged to the player who left. If it stayed, the newcomer would get
    // only changes to a state it never received; kClientB's mark at index 1 is kept.
    EXPECT_EQ(view->GetInitialSent(), (std::vector<bool>{false, true}));
    // The reused index starts in scope again.
    EXPECT_EQ(view->GetInScope(), (std::vector<bool>{true, true}));

    // Shutting the peer down forgets every full state and the owner.
    server.ShutdownPeer(0, true);
    // Empty, not filled with false: with no players left there is no index to keep a mark for.
    EXPECT_TRUE(view->GetInitialSent().empty());
}
