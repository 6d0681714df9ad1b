// The master-server interface against the fake master server on 127.0.0.1:
// registration and its refusals, host updates only on change, host lists
// with refused and malformed rows, the redirect, the message table, and the
// query connection's lifetime, all on the test's wall clock.
#include "tests/Runtime/Network/NetworkServicesTestSupport.h"

#include "Runtime/Network/NetworkUtility.h"

#include "tests/support/engine/LogCapture.h"

using namespace NetworkKit;

namespace
{
Packet MakePacket(const SystemAddress& from, const BitStream& stream)
{
    Packet packet;
    packet.systemAddress = from;
    packet.Assign(std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed()));
    return packet;
}

std::vector<DatabaseCell> GoodCells(const std::string& name, const std::vector<uint8_t>& addresses, double port)
{
    return {DatabaseCell::Numeric("NAT", 1),
            DatabaseCell::Text("Game name", name),
            DatabaseCell::Numeric("Connected players", 3),
            DatabaseCell::Numeric("Player limit", 9),
            DatabaseCell::Numeric("Password protected", 1),
            DatabaseCell::Binary("IP address", addresses.data(), addresses.size()),
            DatabaseCell::Numeric("Port", port),
            DatabaseCell::Text("Comment", "come in")};
}

// A 16-byte slot per address, zero-filled.
std::vector<uint8_t> AddressSlots(const std::vector<std::string>& addresses)
{
    std::vector<uint8_t> bytes(addresses.size() * 16, 0);
    for (size_t i = 0; i < addresses.size(); ++i)
        std::copy(addresses[i].begin(), addresses[i].end(), bytes.begin() + long(i * 16));
    return bytes;
}
} // namespace

class MasterServerTest : public NetworkServicesTest
{
protected:
    void SetUp() override
    {
        NetworkServicesTest::SetUp();
        ASSERT_TRUE(m_Fake.Start());
        Watch(m_Fake);
    }

    // A server on 127.0.0.1 with its master-server interface pointed at the
    // fake.
    MasterServerInterface& StartRegisteringServer(NetworkManager& server, int maxConnections = 4)
    {
        StartServer(server, maxConnections);
        server.SetDebugLevel(2);
        MasterServerInterface& master = NewMaster(server);
        master.SetMasterServerAddress(m_Fake.GetAddress());
        Watch(server, "server");
        Watch(master, "server");
        return master;
    }

    FakeMasterServer m_Fake;
};

TEST_F(MasterServerTest, RegistrationGetsARowIdentifierAndUpdatesOnlyOnChange)
{
    LogCapture log;
    NetworkManager& server = NewManager();
    MasterServerInterface& master = StartRegisteringServer(server);
    master.RegisterHost("arcade-test", "Hall one", "come in");
    EXPECT_TRUE(master.IsConnectingForRegistration());
    ASSERT_TRUE(Pump([&] { return CountNetworkMessages("server OnMasterServerEvent 3") == 1; }));
    ASSERT_EQ(m_Fake.GetRows().size(), 1u);
    const FakeHostRow& row = m_Fake.GetRows().begin()->second;
    EXPECT_EQ(master.GetRowID(), int(row.rowID));
    EXPECT_EQ(row.table, "arcade-test");
    EXPECT_EQ(row.guid, server.GetPeer().GetMyGUID().ToString());

    // The eight cells, in order, with the values of this server.
    const DatabaseRequest& update = m_Fake.GetRequests().at(0);
    EXPECT_EQ(update.updateMode, 1);
    EXPECT_FALSE(update.hasRowID);
    EXPECT_EQ(std::vector<uint8_t>(update.tableVersion, update.tableVersion + 3), (std::vector<uint8_t>{2, 0, 0}));
    const std::vector<std::string> names = {"NAT",          "Game name",          "Connected players",
                                            "Player limit", "Password protected", "IP address",
                                            "Port",         "Comment"};
    ASSERT_EQ(update.cells.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(update.cells[i].columnName, names[i]) << "cell " << i;
    EXPECT_EQ(update.cells[0].numeric, 0.0);
    EXPECT_EQ(update.cells[1].Text(), "Hall one");
    EXPECT_EQ(update.cells[2].numeric, 1.0) << "no client yet, plus the server itself";
    EXPECT_EQ(update.cells[3].numeric, 5.0) << "four connections plus the server itself";
    EXPECT_EQ(update.cells[4].numeric, 0.0);
    EXPECT_EQ(update.cells[5].bytes.size() % 16, 0u);
    EXPECT_EQ(update.cells[6].numeric, double(server.GetPeer().GetBoundPort()));
    EXPECT_EQ(update.cells[7].Text(), "come in");
    EXPECT_EQ(log.Count("Sent host registration to master server, registering a non-NAT assisted game as\n"
                        " \"Hall one\", 1, 5, not password protected, \"come in\""),
              1);
    EXPECT_EQ(log.Count("Received identifier " + std::to_string(row.rowID) + " from master server"), 1);

    // A second registration within 2 s is ignored; unchanged cells send no
    // update however much time passes.
    Advance(1.0);
    master.RegisterHost("arcade-test", "Hall one", "come in");
    Advance(100.0);
    PumpRounds(20);
    EXPECT_EQ(m_Fake.CountRequests(ID_DATABASE_UPDATE_ROW), 1);

    // A change goes out at the next period, with the row identifier.
    master.SetDedicatedServer(true);
    Advance(11.0);
    master.MasterUpdate();
    ASSERT_TRUE(Pump([&] { return m_Fake.CountRequests(ID_DATABASE_UPDATE_ROW) == 2; }));
    EXPECT_TRUE(m_Fake.GetRequests().back().hasRowID);
    EXPECT_EQ(m_Fake.GetRequests().back().rowID, row.rowID);
    EXPECT_EQ(m_Fake.GetRequests().back().cells[2].numeric, 0.0);

    // Leaving removes the row.
    server.ShutdownPeer(100, true);
    ASSERT_TRUE(Pump([&] { return m_Fake.GetRows().empty(); }));
    EXPECT_EQ(master.GetRowID(), -1);
}

TEST_F(MasterServerTest, ASingleCharacterNameIsRegisteredButNeverUpdated)
{
    NetworkManager& server = NewManager();
    MasterServerInterface& master = StartRegisteringServer(server);
    master.RegisterHost("arcade-test", "X", "");
    ASSERT_TRUE(Pump([&] { return CountNetworkMessages("server OnMasterServerEvent 3") == 1; }));
    master.SetDedicatedServer(true);
    for (int i = 0; i < 5; ++i)
    {
        Advance(30.0);
        master.MasterUpdate();
    }
    PumpRounds(20);
    EXPECT_EQ(m_Fake.CountRequests(ID_DATABASE_UPDATE_ROW), 1);
}

TEST_F(MasterServerTest, RefusedRegistrationsSendTheirEvent)
{
    struct Case
    {
        const char* type;
        const char* name;
        bool running;
        const char* message;
        int event;
    };
    const Case cases[] = {
        {"", "Hall", true, "Empty game type given during host registration, aborting", 0},
        {"arcade-test", "", true, "Empty game name given during host registration, aborting", 1},
        {"arcade-test", "Hall", false, "It's not possible to register a host until it is running.", 2},
    };
    for (const Case& c : cases)
    {
        NetworkManager& manager = NewManager();
        if (c.running)
            StartServer(manager, 2);
        MasterServerInterface& master = NewMaster(manager);
        master.SetMasterServerAddress(m_Fake.GetAddress());
        LogCapture log;
        NetworkMessageLog().clear();
        master.RegisterHost(c.type, c.name, "");
        EXPECT_EQ(log.Count(c.message), 1) << c.message;
        EXPECT_EQ(CountNetworkMessages("- OnMasterServerEvent " + std::to_string(c.event)), 1) << c.message;
        EXPECT_FALSE(master.IsConnectingForRegistration()) << c.message;
    }
    m_Fake.Pump();
    EXPECT_EQ(m_Fake.GetPacketCount(), 0);
}

TEST_F(MasterServerTest, AClientReceivesTheRegisteredHost)
{
    NetworkManager& server = NewManager();
    MasterServerInterface& serverMaster = StartRegisteringServer(server);
    serverMaster.RegisterHost("arcade-test", "Hall one", "come in");
    ASSERT_TRUE(Pump([&] { return CountNetworkMessages("server OnMasterServerEvent 3") == 1; }));

    NetworkManager& client = NewManager();
    MasterServerInterface& master = NewMaster(client);
    master.SetMasterServerAddress(m_Fake.GetAddress());
    Watch(master, "client");
    master.QueryHostList("arcade-test");
    EXPECT_TRUE(master.IsQueryPending());
    ASSERT_TRUE(Pump([&] { return CountNetworkMessages("client OnMasterServerEvent 4") == 1; }));
    ASSERT_EQ(master.GetHostList().size(), 1u);
    const HostRecord& host = master.GetHostList()[0];
    EXPECT_EQ(host.gameType, "arcade-test");
    EXPECT_EQ(host.gameName, "Hall one");
    EXPECT_EQ(host.connectedPlayers, 1);
    EXPECT_EQ(host.playerLimit, 5);
    EXPECT_EQ(host.port, server.GetPeer().GetBoundPort());
    EXPECT_EQ(host.comment, "come in");
    EXPECT_EQ(host.guid, server.GetPeer().GetMyGUID().ToString());
    InternalAddressList own;
    EXPECT_EQ(host.addresses.size(), size_t(GetInternalAddresses(own)));

    // The query connection closes 20 s after the last query.
    EXPECT_TRUE(master.GetQueryPeer().IsActive());
    Advance(19.0);
    master.MasterUpdate();
    EXPECT_TRUE(master.GetQueryPeer().IsActive());
    Advance(2.0);
    master.MasterUpdate();
    EXPECT_FALSE(master.GetQueryPeer().IsActive());
}

TEST_F(MasterServerTest, MalformedRowsAreReportedAndTheGoodOnesKept)
{
    // The first row's address cell is 20 bytes long: kept, without
    // addresses. The second has no game name: refused.
    DatabaseTable table;
    table.columnNames.resize(kReplyCellCount);
    table.rows.push_back(FakeMasterServer::MakeReplyRow(
        7, SystemAddress(0x7F000001u, 5000), GoodCells("First", std::vector<uint8_t>(20, '1'), 5000), "GUID-1"));
    table.rows.push_back(FakeMasterServer::MakeReplyRow(
        8, SystemAddress(0x7F000001u, 5001), GoodCells("", AddressSlots({"10.0.0.2"}), 5001), "GUID-2"));
    m_Fake.SetCannedReply(table);

    LogCapture log;
    NetworkManager& client = NewManager();
    MasterServerInterface& master = NewMaster(client);
    master.SetMasterServerAddress(m_Fake.GetAddress());
    Watch(master, "client");
    master.QueryHostList("arcade-test");
    ASSERT_TRUE(Pump([&] {
        return log.Count("Received malformed data in the host list from the master server\n") == 1;
    }));
    EXPECT_EQ(log.Count("Malformed data inside IP information packet. Size was 20.000000"), 1);
    EXPECT_EQ(CountNetworkMessages("client OnMasterServerEvent 4"), 1);
    ASSERT_EQ(master.GetHostList().size(), 1u);
    EXPECT_EQ(master.GetHostList()[0].gameName, "First");
    EXPECT_TRUE(master.GetHostList()[0].addresses.empty());
    EXPECT_TRUE(master.GetHostList()[0].passwordProtected);
    EXPECT_EQ(master.GetHostList()[0].natFlag, 1);
}

TEST_F(MasterServerTest, AddressSlotsAreReadAsAtMostSixteenBytes)
{
    // A slot filled to its end without a terminator, a normal one, then an
    // empty slot that ends the list before a fourth.
    std::vector<uint8_t> bytes = AddressSlots({"1234567890123456", "10.0.0.7", "", "10.0.0.9"});
    DatabaseTable table;
    table.columnNames.resize(kReplyCellCount);
    table.rows.push_back(
        FakeMasterServer::MakeReplyRow(1, SystemAddress(0x7F000001u, 1), GoodCells("A", bytes, 1), "G"));
    BitStream reply = FakeMasterServer::EncodeReply(table);
    std::vector<HostRecord> hosts;
    int accepted = 0;
    ASSERT_TRUE(MasterServerInterface::DecodeHostList(reply.GetData() + 1, reply.GetNumberOfBytesUsed() - 1, "t",
                                                      hosts, accepted));
    ASSERT_EQ(accepted, 1);
    EXPECT_EQ(hosts[0].addresses, (std::vector<std::string>{"1234567890123456", "10.0.0.7"}));

    // Cut anywhere inside, the reply is refused whole.
    for (size_t cut = 1; cut + 1 < reply.GetNumberOfBytesUsed(); cut += 7)
        EXPECT_FALSE(MasterServerInterface::DecodeHostList(reply.GetData() + 1, cut, "t", hosts, accepted))
            << "cut at " << cut;
}

TEST_F(MasterServerTest, TheMessageTableLogsAndReports)
{
    NetworkManager& manager = NewManager();
    manager.SetDebugLevel(1);
    MasterServerInterface& master = NewMaster(manager);
    const SystemAddress from = m_Fake.GetAddress();
    struct Case
    {
        BitStream stream;
        const char* logged;
        const char* message;
    };
    auto bytes = [](std::initializer_list<uint8_t> list) {
        BitStream s;
        for (uint8_t b : list)
            s.WriteUInt8(b);
        return s;
    };
    std::vector<Case> cases;
    cases.push_back({FakeMasterServer::EncodeNotice(5, "hello"), "Message from master server: hello", nullptr});
    cases.push_back({FakeMasterServer::EncodeNotice(0, ""), "Message from master server: ", nullptr});
    cases.push_back({FakeMasterServer::EncodeNotice(-1, "x"),
                     "Dropped a malformed notice from the master server at 127.0.0.1:", nullptr});
    cases.push_back({FakeMasterServer::EncodeNotice(50, "short"),
                     "Dropped a malformed notice from the master server at 127.0.0.1:", nullptr});
    cases.push_back({bytes({79}), "Unkown game type", nullptr});
    cases.push_back({bytes({80}), "Incorrect master server password", nullptr});
    cases.push_back({bytes({22}), "Temporarily banned from the master server", "- OnFailedToConnectToMasterServer 22"});
    cases.push_back({bytes({15}), "Failed to connect to master server at 127.0.0.1:",
                     "- OnFailedToConnectToMasterServer 15"});
    cases.push_back({bytes({16}), "Already connected to the master server, the server probably hasn't cleaned up",
                     "- OnFailedToConnectToMasterServer 16"});
    cases.push_back({bytes({19}), "Disconnected from master server", "- OnDisconnectedFromMasterServer 19"});
    cases.push_back({bytes({20}), "Connection with master server lost", "- OnDisconnectedFromMasterServer 20"});
    cases.push_back({bytes({200, 0, 0}), "Dropped a short row identifier message", nullptr});
    cases.push_back({bytes({78, 0}), "Dropped a malformed host list from the master server", "- OnMasterServerEvent 4"});
    cases.push_back({bytes({201, 1, 2}), "Dropped a short redirection from the master server", nullptr});
    cases.push_back({bytes({99}), "Unknown message from master server (127.0.0.1:", nullptr});
    for (Case& c : cases)
    {
        LogCapture log;
        NetworkMessageLog().clear();
        Packet packet = MakePacket(from, c.stream);
        master.HandleMessage(packet);
        EXPECT_EQ(log.CountContaining(c.logged), 1) << c.logged;
        if (c.message != nullptr)
            EXPECT_EQ(CountNetworkMessages(c.message), 1) << c.logged;
        else
            EXPECT_TRUE(NetworkMessageLog().empty()) << c.logged;
    }
    EXPECT_EQ(master.GetRowID(), -1);
}

TEST_F(MasterServerTest, ARedirectOnAClientRepeatsTheQueryAtTheNewServer)
{
    FakeMasterServer second;
    ASSERT_TRUE(second.Start());
    Watch(second);
    NetworkManager& client = NewManager();
    client.SetDebugLevel(1);
    MasterServerInterface& master = NewMaster(client);
    master.SetMasterServerAddress(m_Fake.GetAddress());
    Watch(master, "client");
    LogCapture log;
    master.QueryHostList("arcade-test");
    ASSERT_TRUE(Pump([&] { return m_Fake.CountRequests(ID_DATABASE_QUERY_REQUEST) == 1; }));
    const SystemAddress facilitator(0x7F000001u, 50123);
    ASSERT_TRUE(Pump([&] { return m_Fake.GetPeer().NumberOfConnections() == 1; }));
    const SystemAddress queryAddress(0x7F000001u, master.GetQueryPeer().GetBoundPort());
    ASSERT_TRUE(m_Fake.Send(FakeMasterServer::EncodeRedirect(second.GetAddress(), facilitator), queryAddress));

    ASSERT_TRUE(Pump([&] { return second.CountRequests(ID_DATABASE_QUERY_REQUEST) == 1; }));
    EXPECT_EQ(second.GetRequests()[0].tableName, "arcade-test");
    EXPECT_EQ(master.GetMasterServerAddress(), second.GetAddress());
    EXPECT_EQ(client.GetFacilitatorAddress(), facilitator);
    EXPECT_EQ(client.GetPreviousMasterServerAddress(), m_Fake.GetAddress());
    EXPECT_EQ(log.Count("Redirecting master server host list queries to " + second.GetAddress().ToString()), 1);
    EXPECT_EQ(log.Count("Changing facilitator location to 127.0.0.1:50123"), 1);
    // The old connection was closed.
    ASSERT_TRUE(Pump([&] { return m_Fake.GetPeer().NumberOfConnections() == 0; }));
}
