// In-process stand-ins for the outside services the networking subsystem
// talks to, each a network kit peer on 127.0.0.1 with a port the system
// chooses, pumped by the test (Pump) and stopped when destroyed:
//   FakeMasterServer   the lightweight database: rows per game type, row
//                      identifiers (200), query replies (78) or a canned
//                      reply, unknown tables (79)
//   FakeFacilitator    NAT punch-through: paths to a GUID (67), unknown
//                      targets (69)
//   FakeConnectionTester  NAT codes (108), connecting back to the asked
//                      port or reporting the test done (254)
//   FakeProxy          the relay between clients and a server (132 to 136)
// Each counts every packet it receives, connection events included.
#pragma once

#include "Runtime/Network/MasterServerInterface.h"

#include "External/NetworkKit/LightweightDatabaseClient.h"
#include "External/NetworkKit/RakPeerInterface.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class FakeService
{
public:
    virtual ~FakeService() = default;
    // Binds 127.0.0.1; false when the peer cannot start.
    bool Start(unsigned maxConnections = 8);
    void Pump();
    uint16_t GetPort() const { return m_Peer.GetBoundPort(); }
    NetworkKit::SystemAddress GetAddress() const { return NetworkKit::SystemAddress(0x7F000001u, GetPort()); }
    NetworkKit::RakPeerInterface& GetPeer() { return m_Peer; }
    int GetPacketCount() const { return m_PacketCount; }
    bool Send(const NetworkKit::BitStream& stream, const NetworkKit::SystemAddress& target);

protected:
    virtual void Handle(NetworkKit::Packet& packet) = 0;
    NetworkKit::RakPeerInterface m_Peer;

private:
    int m_PacketCount = 0;
};

// A registered row as the fake keeps it.
struct FakeHostRow
{
    uint32_t rowID = 0;
    std::string table;
    NetworkKit::SystemAddress address;
    std::string guid;
    std::vector<NetworkKit::DatabaseCell> cells;
};

class FakeMasterServer : public FakeService
{
public:
    // Every request received, in order.
    const std::vector<NetworkKit::DatabaseRequest>& GetRequests() const { return m_Requests; }
    int CountRequests(uint8_t id) const;
    const std::map<uint32_t, FakeHostRow>& GetRows() const { return m_Rows; }
    // Answers every query with this table instead of the rows.
    void SetCannedReply(const NetworkKit::DatabaseTable& table) { m_Canned = table; }
    // A reply table of the rows of a game type, as queries get it.
    NetworkKit::DatabaseTable BuildReply(const std::string& table) const;
    // A reply row: the server's four columns, the eight cells, the GUID.
    static NetworkKit::DatabaseRow MakeReplyRow(uint32_t rowID, const NetworkKit::SystemAddress& address,
                                                const std::vector<NetworkKit::DatabaseCell>& cells,
                                                const std::string& guid);
    static NetworkKit::BitStream EncodeReply(const NetworkKit::DatabaseTable& table);
    static NetworkKit::BitStream EncodeRedirect(const NetworkKit::SystemAddress& master,
                                                const NetworkKit::SystemAddress& facilitator);
    static NetworkKit::BitStream EncodeNotice(int32_t length, const std::string& text);

protected:
    void Handle(NetworkKit::Packet& packet) override;

private:
    std::vector<NetworkKit::DatabaseRequest> m_Requests;
    std::map<uint32_t, FakeHostRow> m_Rows;
    std::optional<NetworkKit::DatabaseTable> m_Canned;
    uint32_t m_NextRowID = 1000;
};

class FakeFacilitator : public FakeService
{
public:
    int GetRequestCount() const { return m_Requests; }

protected:
    void Handle(NetworkKit::Packet& packet) override;

private:
    int m_Requests = 0;
};

class FakeConnectionTester : public FakeService
{
public:
    enum Answer
    {
        kAnswerNatCode,
        kAnswerConnectBack,
        kAnswerDone,
        kAnswerNothing,
    };
    void SetAnswer(Answer answer, int natCode = 0)
    {
        m_Answer = answer;
        m_NatCode = natCode;
    }
    static NetworkKit::BitStream EncodeNatType(uint8_t code);

protected:
    void Handle(NetworkKit::Packet& packet) override;

private:
    Answer m_Answer = kAnswerNatCode;
    int m_NatCode = 0;
};

class FakeProxy : public FakeService
{
public:
    // The relay port the proxy grants servers (0: none).
    void SetRelayPort(uint16_t port) { m_RelayPort = port; }
    int GetHelloCount() const { return m_Hellos; }
    // The password the last client hello carried.
    const std::string& GetLastHelloPassword() const { return m_LastPassword; }
    static NetworkKit::BitStream EncodeProxied(const NetworkKit::SystemAddress& client, const uint8_t* message,
                                               size_t length);
    static NetworkKit::BitStream EncodeServerAnswer(int32_t version, uint16_t relayPort);

protected:
    void Handle(NetworkKit::Packet& packet) override;

private:
    uint16_t m_RelayPort = 40000;
    int m_Hellos = 0;
    std::string m_LastPassword;
};
