// The connection tester, NAT punch-through through the facilitator, the
// internal-address attempt and the proxy, against the in-process fakes on
// 127.0.0.1 with the test's wall clock.
#include "tests/Runtime/Network/NetworkServicesTestSupport.h"

#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/NetworkUtility.h"

#include "tests/support/engine/LogCapture.h"

using namespace NetworkKit;

class ConnectionServicesTest : public NetworkServicesTest
{
};

TEST_F(ConnectionServicesTest, TheTestersNatCodesMapToTheirResults)
{
    struct Case
    {
        int code;
        int status;
    };
    for (const Case& c : {Case{0, 2}, Case{1, 7}, Case{2, 8}, Case{3, 5}, Case{4, 6}, Case{5, -2}})
    {
        FakeConnectionTester tester;
        ASSERT_TRUE(tester.Start());
        tester.SetAnswer(FakeConnectionTester::kAnswerNatCode, c.code);
        NetworkManager& manager = NewManager();
        manager.SetLocalBindAddress("127.0.0.1");
        manager.SetConnectionTesterAddress(tester.GetAddress());
        LogCapture log;
        manager.StartConnectionTest(ConnectionTester::kNatTypeDetectionStage);
        EXPECT_EQ(manager.GetTesterStatus(), -1);
        Watch(manager, "client");
        Watch(tester);
        ASSERT_TRUE(Pump([&] { return manager.GetTesterStatus() != -1; })) << "code " << c.code;
        EXPECT_EQ(manager.GetTesterStatus(), c.status) << "code " << c.code;
        EXPECT_EQ(log.Count("Connection Tester returned invalid NAT type."), c.status == -2 ? 1 : 0);
        EXPECT_FALSE(manager.GetConnectionTester()->GetPeer().IsActive()) << "code " << c.code;
        TearDownWatches();
    }
}

TEST_F(ConnectionServicesTest, ATestWithoutAnAnswerTimesOutAfterSixtySeconds)
{
    FakeConnectionTester tester;
    ASSERT_TRUE(tester.Start());
    tester.SetAnswer(FakeConnectionTester::kAnswerNothing);
    NetworkManager& manager = NewManager();
    manager.SetLocalBindAddress("127.0.0.1");
    manager.SetConnectionTesterAddress(tester.GetAddress());
    manager.StartConnectionTest(ConnectionTester::kNatTypeDetectionStage);
    Watch(manager, "client");
    Watch(tester);
    ASSERT_TRUE(Pump([&] { return tester.GetPacketCount() >= 2; })) << "connected and asked";
    Advance(59.0);
    PumpRounds(3);
    EXPECT_EQ(manager.GetTesterStatus(), -1);
    LogCapture log;
    Advance(2.0);
    manager.PumpNetwork();
    EXPECT_EQ(manager.GetTesterStatus(), -2);
    EXPECT_EQ(log.Count("Timeout during connection test"), 1);
}

TEST_F(ConnectionServicesTest, TheTesterConnectsBackOrReportsDone)
{
    struct Case
    {
        FakeConnectionTester::Answer answer;
        int status;
    };
    for (const Case& c : {Case{FakeConnectionTester::kAnswerConnectBack, 2}, Case{FakeConnectionTester::kAnswerDone, 3}})
    {
        FakeConnectionTester tester;
        ASSERT_TRUE(tester.Start());
        tester.SetAnswer(c.answer);
        NetworkManager& server = NewManager();
        server.SetDebugLevel(1);
        StartServer(server, 4);
        server.SetLocalBindAddress("127.0.0.1");
        server.SetConnectionTesterAddress(tester.GetAddress());
        LogCapture log;
        server.StartConnectionTest(ConnectionTester::kConnectBackStage);
        Watch(server, "server");
        Watch(tester);
        ASSERT_TRUE(Pump([&] { return server.GetTesterStatus() != -1; }));
        EXPECT_EQ(server.GetTesterStatus(), c.status);
        EXPECT_EQ(log.Count("Connection Tester requesting test on external IP and port " +
                            std::to_string(server.GetPeer().GetBoundPort())),
                  1);
        TearDownWatches();
    }
}

TEST_F(ConnectionServicesTest, NatPunchthroughReachesTheServerThroughTheFacilitator)
{
    FakeFacilitator facilitator;
    ASSERT_TRUE(facilitator.Start());
    Watch(facilitator);
    NetworkManager& server = NewManager();
    StartServer(server, 4);
    server.SetNatEnabled(true);
    server.SetFacilitatorAddress(facilitator.GetAddress());
    ASSERT_TRUE(server.ConnectToFacilitator());
    Watch(server, "server");
    ASSERT_TRUE(Pump([&] { return facilitator.GetPeer().NumberOfConnections() == 1; }));

    NetworkManager& client = NewManager();
    client.SetDebugLevel(1);
    ASSERT_TRUE(client.GetPeer().Startup(2, 0, "127.0.0.1"));
    client.SetFacilitatorAddress(facilitator.GetAddress());
    LogCapture log;
    ASSERT_TRUE(client.ConnectThroughFacilitator(server.GetPeer().GetMyGUID(), ""));
    Watch(client, "client");
    ASSERT_TRUE(Pump([&] { return client.GetRole() == NetworkManager::kClient; }));
    const SystemAddress serverAddress(0x7F000001u, server.GetPeer().GetBoundPort());
    EXPECT_EQ(log.Count("Successfully performed NAT punchthrough to " + serverAddress.ToString() + "\n"), 1);
    EXPECT_EQ(client.GetServerAddress(), serverAddress);
    EXPECT_EQ(facilitator.GetRequestCount(), 1);

    // An unknown target.
    NetworkManager& stray = NewManager();
    ASSERT_TRUE(stray.GetPeer().Startup(2, 0, "127.0.0.1"));
    stray.SetFacilitatorAddress(facilitator.GetAddress());
    ASSERT_TRUE(stray.ConnectThroughFacilitator(RakNetGUID::Generate(), ""));
    Watch(stray, "stray");
    ASSERT_TRUE(Pump([&] { return CountNetworkMessages("stray OnFailedToConnect 69") == 1; }));
    EXPECT_EQ(stray.GetRole(), NetworkManager::kDisconnected);
}

TEST_F(ConnectionServicesTest, TheInternalAddressAttemptConnectsOnAPongOrGivesUp)
{
    NetworkManager& server = NewManager();
    const uint16_t port = StartServer(server, 4);
    NetworkManager& client = NewManager();
    ASSERT_TRUE(client.GetPeer().Startup(1, 0, "127.0.0.1"));
    client.ConnectToInternalAddresses({"127.0.0.1"}, port, "");
    Watch(server, "server");
    Watch(client, "client");
    ASSERT_TRUE(Pump([&] { return client.GetRole() == NetworkManager::kClient; }));

    // Nobody answers at this port: more than 5 whole seconds later, -5.
    FakeFacilitator silent;
    ASSERT_TRUE(silent.Start());
    const uint16_t silentPort = silent.GetPort();
    silent.GetPeer().Shutdown(0);
    NetworkManager& lonely = NewManager();
    ASSERT_TRUE(lonely.GetPeer().Startup(1, 0, "127.0.0.1"));
    lonely.ConnectToInternalAddresses({"127.0.0.1"}, silentPort, "");
    Watch(lonely, "lonely");
    Advance(5.0);
    PumpRounds(5);
    EXPECT_EQ(CountNetworkMessages("lonely OnFailedToConnect -5"), 0);
    Advance(1.0);
    PumpRounds(1);
    EXPECT_EQ(CountNetworkMessages("lonely OnFailedToConnect -5"), 1);
}

TEST_F(ConnectionServicesTest, AClientIsRelayedToTheServerThroughTheProxy)
{
    FakeProxy proxy;
    ASSERT_TRUE(proxy.Start());
    Watch(proxy);
    NetworkManager& server = NewManager();
    server.SetDebugLevel(2);
    const uint16_t port = StartServer(server, 4);
    server.SetProxyEnabled(true);
    server.SetProxyAddress(proxy.GetAddress());
    ASSERT_TRUE(server.GetPeer().Connect("127.0.0.1", proxy.GetPort(), nullptr, 0));
    Watch(server, "server");
    ASSERT_TRUE(Pump([&] { return CountNetworkMessages("server OnServerInitialized -2") == 1; }));
    EXPECT_EQ(server.GetRelayPort(), 40000);

    NetworkManager& client = NewManager();
    ASSERT_TRUE(client.GetPeer().Startup(1, 0, "127.0.0.1"));
    client.SetProxyEnabled(true);
    client.SetProxyAddress(proxy.GetAddress());
    LogCapture log;
    EXPECT_EQ(client.ConnectToServer("127.0.0.1", port, "open sesame"), 0);
    Watch(client, "client");
    ASSERT_TRUE(Pump([&] { return client.GetRole() == NetworkManager::kClient; }));
    const SystemAddress clientAddress(0x7F000001u, client.GetPeer().GetBoundPort());
    EXPECT_EQ(log.Count("Registering new proxied client " + clientAddress.ToString()), 1);
    EXPECT_EQ(log.CountContaining("open sesame"), 0) << "passwords are never logged";
    EXPECT_EQ(proxy.GetLastHelloPassword(), "open sesame");
    ASSERT_EQ(server.GetPlayers().size(), 1u);
    EXPECT_TRUE(server.GetPlayers()[0].viaProxy);
    EXPECT_EQ(server.GetPlayers()[0].address, clientAddress);
    EXPECT_EQ(client.GetServerAddress(), proxy.GetAddress());

    // A relayed message from any other address is dropped, and a packet
    // never moves the proxy.
    BitStream hello;
    hello.WriteUInt8(ID_CLIENT_HELLO);
    hello.WriteInt32(1);
    hello.WriteInt32(1);
    BitStream relayed = FakeProxy::EncodeProxied(SystemAddress(0x7F000001u, 999), hello.GetData(),
                                                 hello.GetNumberOfBytesUsed());
    Packet packet;
    packet.systemAddress = SystemAddress(0x7F000001u, 31337);
    packet.Assign(std::vector<uint8_t>(relayed.GetData(), relayed.GetData() + relayed.GetNumberOfBytesUsed()));
    log.Clear();
    SetNetworkMessageSide("server");
    server.DispatchPacket(packet);
    EXPECT_EQ(log.CountContaining("Dropped a proxied message from 127.0.0.1:31337"), 1);
    EXPECT_EQ(server.GetPlayers().size(), 1u);
    EXPECT_EQ(server.GetProxyAddress(), proxy.GetAddress());

    // The proxy's answer without a relay port.
    BitStream answer = FakeProxy::EncodeServerAnswer(1, 0);
    packet.Assign(std::vector<uint8_t>(answer.GetData(), answer.GetData() + answer.GetNumberOfBytesUsed()));
    server.DispatchPacket(packet);
    EXPECT_EQ(CountNetworkMessages("server OnServerInitialized -1"), 1);

    // The proxy relays the client's leaving.
    const uint8_t leaving = ID_DISCONNECTION_NOTIFICATION;
    BitStream left = FakeProxy::EncodeProxied(clientAddress, &leaving, 1);
    packet.systemAddress = proxy.GetAddress();
    packet.Assign(std::vector<uint8_t>(left.GetData(), left.GetData() + left.GetNumberOfBytesUsed()));
    server.DispatchPacket(packet);
    EXPECT_TRUE(server.GetPlayers().empty());
    EXPECT_EQ(CountNetworkMessages("server OnPlayerDisconnected 1"), 1);
}

TEST_F(ConnectionServicesTest, RefusedConnectionsGiveTheirResults)
{
    LogCapture log;
    NetworkManager& manager = NewManager();
    // The peer is not started, so every connect call is refused.
    EXPECT_EQ(manager.ConnectToServer("127.0.0.1", 4000, ""), -3);
    EXPECT_EQ(log.Count("Failed to connect. This is caused by an incorrect parameters, internal error or too many "
                        "existing connections."),
              1);
    manager.SetProxyEnabled(true);
    manager.SetProxyAddress(SystemAddress(0x7F000001u, 4001));
    EXPECT_EQ(manager.ConnectToServer("127.0.0.1", 4000, ""), -2);
    EXPECT_EQ(log.Count("Failed to connect to proxy server at 127.0.0.1:4001\n"), 1);
}
