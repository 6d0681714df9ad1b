// The network manager over loopback: a server and clients in this process
// on 127.0.0.1, ports chosen by the system. Every wait is a loop of
// PumpNetwork steps bounded at 10 s.
#include "tests/Runtime/Network/NetworkSenders.h"
#include "tests/Runtime/Network/NetworkTestSupport.h"

#include "tests/support/engine/LogCapture.h"

#include <chrono>
#include <thread>

using namespace NetworkKit;

// Follows one connection from start to end: the welcome with its identifier batches, the tables on
// both sides, then the loss of a server that says nothing.
TEST_F(NetworkTest, ClientIsWelcomedAndNoticesTheServerVanish)
{
    NetworkManager& server = NewManager();
    NetworkManager& client = NewManager();
    const uint16_t port = StartServer(server, 4);
    ASSERT_NE(port, 0);
    ConnectClient(client, port);
    // The name paired with a manager prefixes the script messages sent while it is being pumped,
    // which is how one shared record tells server from client. Role 2 is a connected client and
    // role 0 none.
    ASSERT_TRUE(PumpUntil({{&server, "server"}, {&client, "client"}}, [&] { return client.GetRole() == 2; }));
    // The server's message may still be on its way in the same pass.
    ASSERT_TRUE(PumpUntil({{&server, "server"}, {&client, "client"}},
                          [&] { return CountNetworkMessages("server OnPlayerConnected 1") == 1; }));

    EXPECT_EQ(CountNetworkMessages("client OnConnectedToServer"), 1);
    EXPECT_EQ(client.GetOwnNumber(), 1);
    ViewIDBatchAllocator& allocator = client.GetViewIDAllocator();
    EXPECT_EQ(allocator.GetBatchSize(), 50);
    // The client holds two batches of 50, so identifiers 0 to 99 are its own. 99 falls in batch 1
    // and belongs to player 1, while 100 falls in batch 2, which it was not given, and reads as
    // owner 0.
    EXPECT_EQ(allocator.GetOwnBatches(), (std::vector<int>{0, 1}));
    EXPECT_EQ(allocator.OwnerOf(NetworkViewID::Allocated(99)), 1);
    EXPECT_EQ(allocator.OwnerOf(NetworkViewID::Allocated(100)), 0);
    ASSERT_EQ(server.GetPlayers().size(), 1u);
    EXPECT_EQ(server.GetPlayers()[0].number, 1);
    EXPECT_EQ(server.GetPlayers()[0].guidText, client.GetPeer().GetMyGUID().ToString());
    // The list is indexed by batch and holds the owner's number: batches 0 and 1 both belong to
    // player 1.
    EXPECT_EQ(server.GetViewIDAllocator().GetBatchOwners(), (std::vector<int>{1, 1}));
    // A client's table holds just the server, under number 0, and not the client itself.
    ASSERT_EQ(client.GetPlayers().size(), 1u);
    EXPECT_EQ(client.GetPlayers()[0].number, 0);
    EXPECT_EQ(client.GetPeer().GetExternalID(UNASSIGNED_SYSTEM_ADDRESS).port, client.GetPeer().GetBoundPort());

    // The server's host goes away without a word: the client notices within
    // the peer timeout, once.
    server.GetPeer().Shutdown(0);
    // The clock starts after the shutdown, so the limit below covers only the time the client
    // needs to notice.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(PumpUntil({{&client, "client"}}, [&] { return client.GetRole() == 0; }));
    // The kit gives a peer up 5.5 s after the last answer it heard from it,
    // which came at most one ping interval before the host went away.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(6000));
    // Further passes give a repeated notification the chance to appear before the count is
    // checked. The 20 stands for a connection lost in silence; a notice from the other side gives
    // 19.
    for (int i = 0; i < 20; ++i)
        client.PumpNetwork();
    EXPECT_EQ(CountNetworkMessages("client OnDisconnectedFromServer 20"), 1);
    EXPECT_TRUE(client.GetPlayers().empty());
}

TEST_F(NetworkTest, ALargerReserveHandsThreeBatchesAndClosingWithNoticeRemovesThePlayer)
{
    NetworkManager& server = NewManager();
    NetworkManager& client = NewManager();
    // The reserve is rounded up to whole batches: 101 identifiers at 50 a batch need 3. It is set
    // before the client connects because the batches arrive with the welcome.
    server.SetViewIDReserve(101);
    const uint16_t port = StartServer(server, 4);
    ConnectClient(client, port);
    ASSERT_TRUE(PumpUntil({{&server, "server"}, {&client, "client"}}, [&] { return client.GetRole() == 2; }));
    EXPECT_EQ(client.GetViewIDAllocator().GetOwnBatches(), (std::vector<int>{0, 1, 2}));

    // The client asks for one batch more through the internal call.
    BitStream none;
    // The request has no parameters. Batches 0 to 2 are taken, so the server hands out the next
    // free one, 3.
    ASSERT_TRUE(client.GetPeer().RPC("__RPCRequestViewIDBatch", none, HIGH_PRIORITY, RELIABLE_ORDERED, 0,
                                     client.GetServerAddress(), false, nullptr));
    ASSERT_TRUE(PumpUntil({{&server, "server"}, {&client, "client"}},
                          [&] { return client.GetViewIDAllocator().GetOwnBatches().size() == 4; }));
    EXPECT_EQ(client.GetViewIDAllocator().GetOwnBatches().back(), 3);

    client.ShutdownPeer(100, true);
    // The message may be recorded under either label, depending on whether the client is being
    // pumped at that moment. The sum accepts both, but not two messages.
    EXPECT_EQ(CountNetworkMessages("- OnDisconnectedFromServer 19") +
                  CountNetworkMessages("client OnDisconnectedFromServer 19"),
              1);
    // Only the server is pumped, as the client's peer is closed by now. The notice sent on closing
    // is what removes the player.
    ASSERT_TRUE(PumpUntil({{&server, "server"}}, [&] { return server.GetPlayers().empty(); }));
    EXPECT_EQ(CountNetworkMessages("server OnPlayerDisconnected 1"), 1);
}

TEST_F(NetworkTest, AServerPassesOnADestructionOfAViewItLacksOnlyFromItsOwner)
{
    LogCapture log;
    NetworkManager& server = NewManager();
    NetworkManager& a = NewManager();
    NetworkManager& b = NewManager();
    const uint16_t port = StartServer(server, 4);
    ConnectClient(a, port); // player 1: identifiers 0 to 99
    // Waiting for A before B connects fixes the numbering. If both connected at once, either could
    // become player 1, and the identifiers used below would change owner.
    ASSERT_TRUE(PumpUntil({{&server, "server"}, {&a, "a"}}, [&] { return a.GetRole() == 2; }));
    ConnectClient(b, port); // player 2: identifiers 100 to 199
    ASSERT_TRUE(PumpUntil({{&server, "server"}, {&b, "b"}}, [&] { return b.GetRole() == 2; }));
    // All three managers write to the same log, so this counts the reports of the whole group and
    // not those of a single manager.
    auto located = [&](int number) {
        return log.Count("Couldn't perform remote Network.Destroy because the network view 'AllocatedID: " +
                         std::to_string(number) + "' could not be located.");
    };
    // B's identifier from A: refused on the server, so B never hears of it.
    ASSERT_TRUE(nettest::SendCall(a, "__RPCNetworkDestroy", nettest::DestroyParameters(NetworkViewID::Allocated(150)),
                                  a.GetServerAddress()));
    // A's own identifier: passed on although the server lacks the view.
    ASSERT_TRUE(nettest::SendCall(a, "__RPCNetworkDestroy", nettest::DestroyParameters(NetworkViewID::Allocated(5)),
                                  a.GetServerAddress()));
    // View 5 exists nowhere, so each system that handles the call reports it once: the server,
    // then B after the server passes it on. A, which sent it, reports nothing.
    ASSERT_TRUE(PumpUntil({{&server, "server"}, {&a, "a"}, {&b, "b"}}, [&] { return located(5) == 2; }))
        << "the server and B each report the missing view";
    // One report means that only the server handled the call. Had it been passed on, B would have
    // added a second.
    EXPECT_EQ(located(150), 1);
    EXPECT_EQ(log.CountContaining("Refused to pass on a Network.Destroy of view 'AllocatedID: 150'"), 1);
}

TEST_F(NetworkTest, RefusedConnectionsReportTheirReason)
{
    LogCapture log;
    NetworkManager& server = NewManager();
    // A single place and a password, so that one server can give both refusals: first for the
    // wrong password, then for being full.
    const uint16_t port = StartServer(server, 1, "secret");

    NetworkManager& wrong = NewManager();
    ConnectClient(wrong, port, "guess");
    ASSERT_TRUE(PumpUntil({{&server, "server"}, {&wrong, "wrong"}},
                          [&] { return CountNetworkMessages("wrong OnFailedToConnect 23") == 1; }));
    EXPECT_EQ(log.Count("The remote system is using a password and has refused our connection because we did not "
                        "set the correct password."),
              1);
    EXPECT_EQ(log.CountContaining("secret"), 0) << "the password is never logged";
    // The refused attempt must not take up the only place, or the next client could not connect.
    EXPECT_TRUE(server.GetPlayers().empty());

    NetworkManager& first = NewManager();
    ConnectClient(first, port, "secret");
    ASSERT_TRUE(PumpUntil({{&server, "server"}, {&first, "first"}}, [&] { return first.GetRole() == 2; }));
    NetworkManager& second = NewManager();
    // The password is right this time, which leaves the full server as the only ground for
    // refusal.
    ConnectClient(second, port, "secret");
    // The first client goes on being pumped, so it stays connected and keeps the only place
    // occupied.
    ASSERT_TRUE(PumpUntil({{&server, "server"}, {&first, "first"}, {&second, "second"}},
                          [&] { return CountNetworkMessages("second OnFailedToConnect 18") == 1; }));
    EXPECT_EQ(log.Count("The system we attempted to connect to is not accepting new connections."), 1);
    EXPECT_EQ(server.GetPlayers().size(), 1u);
}

TEST_F(NetworkTest, AClosedPortFailsTheAttempt)
{
    LogCapture log;
    // A port that was bound a moment ago and is closed now.
    uint16_t port = 0;
    {
        // Port 0 lets the system pick a free port. The inner block ends the probe's life, which
        // closes the port before the client tries it, while the number is kept outside.
        RakPeerInterface probe;
        ASSERT_TRUE(probe.Startup(1, 0, "127.0.0.1"));
        port = probe.GetBoundPort();
    }
    NetworkManager& client = NewManager();
    ConnectClient(client, port);
    ASSERT_TRUE(PumpUntil({{&client, "client"}}, [&] { return CountNetworkMessages("client OnFailedToConnect 15") == 1; }));
    EXPECT_EQ(log.Count("The connection request to 127.0.0.1:" + std::to_string(port) +
                        " failed. Are you sure the server can be connected to?"),
              1);
    EXPECT_EQ(client.GetRole(), 0);
}

TEST_F(NetworkTest, UnconnectedPingGetsAPong)
{
    LogCapture log;
    NetworkManager& server = NewManager();
    NetworkManager& pinger = NewManager();
    const uint16_t port = StartServer(server, 2);
    // The pinger starts its peer but never connects, so the pong has to arrive without a
    // connection or a role on its side.
    ASSERT_TRUE(pinger.GetPeer().Startup(1, 0, "127.0.0.1"));
    ASSERT_TRUE(pinger.GetPeer().Ping("127.0.0.1", port));
    // The answer shows up only as a log line here, so the wait polls the log instead of a state of
    // the manager.
    ASSERT_TRUE(PumpUntil({{&server, "server"}, {&pinger, "pinger"}},
                          [&] { return log.Count("Received pong from 127.0.0.1:" + std::to_string(port)) == 1; }));
}

// A connected client that sends the kit's local events as data: the server
// keeps the player and its scripts hear nothing of them.
TEST_F(NetworkTest, RemoteDataCannotActAsLocalEvents)
{
    LogCapture log;
    NetworkManager& server = NewManager();
    NetworkManager& client = NewManager();
    const uint16_t port = StartServer(server, 4);
    ConnectClient(client, port);
    ASSERT_TRUE(PumpUntil({{&server, "server"}, {&client, "client"}},
                          [&] { return CountNetworkMessages("server OnPlayerConnected 1") == 1; }));
    const SystemAddress target(0x7F000001u, port);
    // The last entry hides the identifier behind a timestamp: one byte for ID_TIMESTAMP, eight for
    // the time, and then ID_CONNECTION_LOST. A check of the first byte alone would let it through.
    const std::vector<std::vector<uint8_t>> spoofed = {
        {ID_DISCONNECTION_NOTIFICATION},
        {ID_CONNECTION_LOST},
        {ID_CONNECTION_ATTEMPT_FAILED},
        {ID_TIMESTAMP, 0, 0, 0, 0, 0, 0, 0, 1, ID_CONNECTION_LOST},
    };
    for (const std::vector<uint8_t>& bytes : spoofed)
        ASSERT_TRUE(client.GetPeer().Send(bytes.data(), bytes.size(), HIGH_PRIORITY, RELIABLE_ORDERED, 0, target,
                                          false));
    // A call behind them on the same ordered channel marks their arrival.
    BitStream none;
    ASSERT_TRUE(client.GetPeer().RPC("__RPCRequestViewIDBatch", none, HIGH_PRIORITY, RELIABLE_ORDERED, 0, target,
                                     false, nullptr));
    // The client starts with two batches, so a third proves that the server has answered the call
    // and has therefore already handled the messages before it. Without this wait, the checks for
    // absent messages below could pass simply by running too early.
    ASSERT_TRUE(PumpUntil({{&server, "server"}, {&client, "client"}},
                          [&] { return client.GetViewIDAllocator().GetOwnBatches().size() == 3; }));
    EXPECT_EQ(server.GetPlayers().size(), 1u);
    EXPECT_EQ(CountNetworkMessages("server OnPlayerDisconnected 1"), 0);
    EXPECT_EQ(CountNetworkMessages("server OnFailedToConnect 15"), 0);
    // The four messages carry three different identifiers, as ID_CONNECTION_LOST is sent both
    // plain and behind a timestamp, and three lines are expected.
    EXPECT_EQ(log.CountContaining("it carries the local event identifier"), 3);
}

// Packets handed to DispatchMessage directly: each malformed or misplaced
// one is logged and dropped.
class NetworkDispatchTest : public NetworkTest
{
protected:
    static Packet MakePacket(std::vector<uint8_t> bytes, SystemAddress from = SystemAddress(0x7F000001u, 4000))
    {
        Packet packet;
        packet.systemAddress = from;
        packet.storage = std::move(bytes);
        // data points into the packet's own storage, so it is set after the bytes have moved in.
        // Moving a vector keeps its buffer, but a plain copy of the packet would still point at
        // the source's bytes.
        packet.data = packet.storage.data();
        packet.length = uint32_t(packet.storage.size());
        packet.bitSize = packet.storage.size() * 8;
        return packet;
    }
    // The announced count and the number of batches really written are separate, so a test can
    // build a welcome that contradicts itself. The layout is one identifier byte, five 32-bit
    // integers and then the batches; Welcome(2, 2) is 1 + 20 + 8 = 29 bytes.
    static std::vector<uint8_t> Welcome(int32_t batchCount, int32_t batches)
    {
        BitStream stream;
        stream.WriteUInt8(ID_CLIENT_WELCOME);
        // The third value is the player number the client takes on, 5, and the fourth is the batch
        // size, 50. The tests below look for both.
        for (int32_t value : {1, 0, 5, 50, batchCount})
            stream.WriteInt32(value);
        for (int32_t i = 0; i < batches; ++i)
            stream.WriteInt32(i);
        return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    }
};

TEST_F(NetworkDispatchTest, ATimestampWithoutAMessageIsUnhandled)
{
    LogCapture log;
    NetworkManager& manager = NewManager();
    // Identifier 27 and eight bytes of time, ending just where the identifier of the real message
    // should follow.
    Packet packet = MakePacket({27, 0, 0, 0, 0, 0, 0, 0, 1});
    manager.DispatchPacket(packet);
    EXPECT_EQ(log.Count("Unhandled message 27 from 127.0.0.1:4000"), 1);
    // Repeats from that sender are counted into one line.
    for (int i = 0; i < 3; ++i)
        manager.DispatchPacket(packet);
    EXPECT_EQ(log.CountContaining("Unhandled message 27"), 1);
    // The three repeats are only counted until the peer shuts down, which writes them out as one
    // summary line. The check for a single line therefore has to come before this call.
    manager.GetPeer().Shutdown(0);
    EXPECT_EQ(log.Count("Unhandled message 27 from 127.0.0.1:4000 (3 more times)"), 1);
}

TEST_F(NetworkDispatchTest, MisplacedAndTruncatedHandshakesAreDropped)
{
    LogCapture log;
    NetworkManager& manager = NewManager();
    // A hello on a system that is not a server.
    Packet hello = MakePacket({ID_CLIENT_HELLO, 0, 0, 0, 1});
    // The hello itself is complete. The same bytes register a player in the next test, where the
    // manager is a server, so here only the missing role causes the drop.
    manager.DispatchPacket(hello);
    EXPECT_EQ(log.CountContaining("Dropped a client hello from 127.0.0.1:4000"), 1);
    EXPECT_TRUE(manager.GetPlayers().empty());

    // A welcome from an address this system did not connect to.
    Packet stranger = MakePacket(Welcome(2, 2), SystemAddress(0x0A000001u, 9));
    // The welcome is well formed, with two batches announced and two present, so the sender's
    // address is the only reason to drop it.
    manager.DispatchPacket(stranger);
    EXPECT_EQ(log.CountContaining("Dropped a welcome message from 10.0.0.1:9"), 1);
    EXPECT_EQ(manager.GetRole(), 0);
    EXPECT_EQ(CountNetworkMessages("- OnConnectedToServer"), 0);
}

TEST_F(NetworkDispatchTest, ServerHelloAndClientWelcomeCheckEveryRead)
{
    LogCapture log;
    NetworkManager& server = NewManager();
    // Makes the manager a server, without which even a complete hello is dropped.
    server.BeginServer(4);
    // A short hello is dropped; a full one registers player 1.
    Packet shortHello = MakePacket({ID_CLIENT_HELLO, 0, 0});
    // Only two of the four bytes that follow the identifier in a full hello are present.
    server.DispatchPacket(shortHello);
    EXPECT_EQ(log.CountContaining("Dropped a truncated client hello"), 1);
    EXPECT_TRUE(server.GetPlayers().empty());
    Packet hello = MakePacket({ID_CLIENT_HELLO, 0, 0, 0, 1});
    server.DispatchPacket(hello);
    EXPECT_EQ(server.GetPlayers().size(), 1u);
    EXPECT_EQ(CountNetworkMessages("- OnPlayerConnected 1"), 1);

    // A client that connected to 127.0.0.1:4000 (its accepted connection
    // names the server) takes only well-formed welcomes from there.
    NetworkManager& client = NewManager();
    Packet accepted = MakePacket({ID_CONNECTION_REQUEST_ACCEPTED});
    // The sender of the accepted connection is remembered as the server. The role stays 0 until a
    // valid welcome arrives, so each bad welcome below can be judged by it.
    client.DispatchPacket(accepted);
    EXPECT_EQ(client.GetServerAddress(), SystemAddress(0x7F000001u, 4000));
    struct Case
    {
        std::vector<uint8_t> bytes;
        const char* log;
    };
    std::vector<uint8_t> truncated = Welcome(2, 2);
    // Ten bytes are the identifier, two whole integers and one byte of the third, so the cut falls
    // inside a field.
    truncated.resize(10);
    // The announced count has to be checked against the data before it is used: 3 batches where 2
    // are present, 1048576 (1 << 20), which would need 4 MiB of batch numbers, and a negative
    // count that would turn huge as an unsigned size.
    const Case cases[] = {
        {truncated, "Dropped a truncated welcome message"},
        {{ID_CLIENT_WELCOME}, "Dropped a truncated welcome message"},
        {Welcome(3, 2), "with 3 batches of size 50"},
        {Welcome(1 << 20, 2), "with 1048576 batches of size 50"},
        {Welcome(-1, 0), "with -1 batches of size 50"},
    };
    for (const Case& c : cases)
    {
        // Two cases expect the same text, so without clearing the log the second would count 2.
        log.Clear();
        Packet packet = MakePacket(c.bytes);
        client.DispatchPacket(packet);
        EXPECT_EQ(log.CountContaining(c.log), 1) << c.log;
        EXPECT_EQ(client.GetRole(), 0) << c.log;
    }
    // A large reserve's welcome is taken whole.
    Packet good = MakePacket(Welcome(70, 70));
    // The five dropped welcomes must have left the client still waiting, or this one would not be
    // taken. With 70 batches it is 301 bytes long.
    client.DispatchPacket(good);
    EXPECT_EQ(client.GetRole(), 2);
    EXPECT_EQ(client.GetOwnNumber(), 5);
    EXPECT_EQ(client.GetViewIDAllocator().GetOwnBatches().size(), 70u);
    EXPECT_EQ(CountNetworkMessages("- OnConnectedToServer"), 1);

    // Only the server's leaving ends a client's session: a stranger that
    // connected in and left, or any other address, does not.
    for (uint8_t id : {ID_DISCONNECTION_NOTIFICATION, ID_CONNECTION_LOST})
    {
        // Same host as the server but port 4999 instead of 4000, so the comparison has to include
        // the port.
        Packet stranger = MakePacket({id}, SystemAddress(0x7F000001u, 4999));
        client.DispatchPacket(stranger);
        EXPECT_EQ(client.GetRole(), 2) << int(id);
        EXPECT_EQ(client.GetPlayers().size(), 1u) << int(id);
    }
    EXPECT_EQ(CountNetworkMessages("- OnDisconnectedFromServer 19"), 0);
    Packet serverLeft = MakePacket({ID_DISCONNECTION_NOTIFICATION});
    // The same notice as the stranger's, now from the server's own address, ends the session: the
    // role returns to 0 and the player table is emptied.
    client.DispatchPacket(serverLeft);
    EXPECT_EQ(client.GetRole(), 0);
    EXPECT_TRUE(client.GetPlayers().empty());
    EXPECT_EQ(CountNetworkMessages("- OnDisconnectedFromServer 19"), 1);
}

TEST_F(NetworkDispatchTest, ConnectionFailuresAndTheirTexts)
{
    LogCapture log;
    NetworkManager& manager = NewManager();
    struct Case
    {
        uint8_t id;
        const char* text;
    };
    const Case cases[] = {
        {ID_CONNECTION_BANNED, "We are banned from the system we attempted to connect to."},
        {ID_NO_FREE_INCOMING_CONNECTIONS, "The system we attempted to connect to is not accepting new connections."},
        {ID_ALREADY_CONNECTED, "Failed to connect to 127.0.0.1:4000 because this system is already connected."},
    };
    for (const Case& c : cases)
    {
        log.Clear();
        Packet packet = MakePacket({c.id});
        manager.DispatchPacket(packet);
        EXPECT_EQ(log.CountContaining(c.text), 1) << int(c.id);
        // The number passed to the scripts is the packet's identifier itself, printed in decimal.
        // A full server therefore gives 18, as in the loopback test of refused connections.
        EXPECT_EQ(CountNetworkMessages("- OnFailedToConnect " + std::to_string(c.id)), 1) << int(c.id);
    }
    // A disconnection from a client that is not in the table.
    manager.BeginServer(2);
    log.Clear();
    Packet lost = MakePacket({ID_CONNECTION_LOST});
    manager.DispatchPacket(lost);
    EXPECT_EQ(log.Count("A client which was not in the connected player list disconnected. ???"), 1);
}

TEST_F(NetworkDispatchTest, LogHelpersFollowTheDebugLevel)
{
    LogCapture log;
    NetworkManager& manager = NewManager();
    for (int level : {0, 1, 2})
    {
        manager.SetDebugLevel(level);
        log.Clear();
        manager.NetLogError("e");
        manager.NetLogInfo("i");
        manager.NetLogTrace("t");
        // Errors are logged at every level tested, information from level 1 and traces from level
        // 2. Three calls therefore leave 1, 2 and 3 messages at levels 0, 1 and 2.
        EXPECT_EQ(log.Messages().size(), size_t(level + 1)) << level;
    }
}
