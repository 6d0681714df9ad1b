// The project-wide manager that talks to a master server (ClassID 155,
// manager table entry 16): running servers register a row describing
// themselves in the table of their game type, clients ask for the rows of a
// game type. It speaks the network kit's lightweight database: host
// registrations and updates go over the network manager's game peer (so the
// master server sees the address players will use), host-list queries over
// a small peer of its own. Outcomes reach scripts as "OnMasterServerEvent",
// "OnFailedToConnectToMasterServer" and "OnDisconnectedFromMasterServer".
//
// Nothing of it is serialized. Nothing in a game registers or queries, so in
// the program it runs idle: MasterUpdate does nothing without a query peer
// that has been started. Its timers read the networking wall clock
// (GetNetworkTime), which tests replace.
//
// Every reply is outside input: each read is checked, and a short or
// malformed reply is logged and dropped. Main thread only.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"

#include "External/NetworkKit/LightweightDatabaseClient.h"
#include "External/NetworkKit/NetworkTypes.h"
#include "External/NetworkKit/RakPeerInterface.h"

#include <memory>
#include <string>
#include <vector>

class NetworkManager;

// The master server's own messages.
enum MasterServerMessageID
{
    ID_MS_ROW_IDENTIFIER = 200,
    ID_MS_REDIRECT = 201,
    ID_MS_NOTICE = 202,
};

// "OnMasterServerEvent" values.
enum MasterServerEvent
{
    kRegistrationFailedGameType = 0,
    kRegistrationFailedGameName = 1,
    kRegistrationFailedNoServer = 2,
    kRegistrationSucceeded = 3,
    kHostListReceived = 4,
};

// The registration row's cells, in order.
enum MasterServerCell
{
    kCellNAT = 0,
    kCellGameName,
    kCellConnectedPlayers,
    kCellPlayerLimit,
    kCellPasswordProtected,
    kCellIPAddress,
    kCellPort,
    kCellComment,
    kRegistrationCellCount,
};

// A reply row: the master server's own four columns, the eight registration
// cells, then the host's GUID text.
const size_t kReplyFirstRegistrationCell = 4;
const size_t kReplyGUIDCell = 12;
const size_t kReplyCellCount = 13;

struct HostRecord
{
    int natFlag = 0;
    std::string gameType;
    std::string gameName;
    int connectedPlayers = 0;
    int playerLimit = 0;
    std::vector<std::string> addresses;
    int port = 0;
    bool passwordProtected = false;
    std::string comment;
    std::string guid;
};

class MasterServerInterface : public GlobalGameManager
{
public:
    enum
    {
        kClassID = 155
    };
    static const char* GetTypeString() { return "MasterServerInterface"; }

    MasterServerInterface(MemoryLabel label, ObjectCreationMode mode);
    ~MasterServerInterface() override;
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();

    void Reset() override { ResetMasterSettings(); }
    // The player's calls: once a frame, and at quit.
    void NetworkUpdate() { MasterUpdate(); }
    void NetworkShutdown();

    void RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment);
    void SendHostUpdate();
    void UnregisterHost();
    void CloseQueryConnection();
    void QueryHostList(const std::string& gameType);
    void MasterUpdate();
    // A packet of the query peer, or of the game peer from the master server.
    void HandleMessage(NetworkKit::Packet& packet);
    void ResetMasterSettings();
    // Whether the game peer is connected to the master server now (true),
    // or is connecting to it (false; the registration follows).
    bool ConnectForRegistration();

    // The network manager whose game peer registers (default: the manager of
    // entry 15).
    void SetNetworkManager(NetworkManager* manager) { m_NetworkManager = manager; }
    NetworkManager* GetNetworkManager() const;
    // The address the query peer binds (empty: any).
    void SetQueryBindAddress(const std::string& address) { m_QueryBindAddress = address; }
    void SetMasterServerAddress(const NetworkKit::SystemAddress& address) { m_MasterServerAddress = address; }
    const NetworkKit::SystemAddress& GetMasterServerAddress() const { return m_MasterServerAddress; }
    void SetUpdatePeriod(int seconds) { m_UpdatePeriod = seconds; }
    int GetUpdatePeriod() const { return m_UpdatePeriod; }
    void SetDedicatedServer(bool dedicated) { m_DedicatedServer = dedicated; }
    bool IsDedicatedServer() const { return m_DedicatedServer; }

    const std::vector<HostRecord>& GetHostList() const { return m_HostList; }
    int GetRowID() const { return m_RowID; }
    bool IsRegistered() const { return m_Registered; }
    bool IsConnectingForRegistration() const { return m_ConnectingForRegistration; }
    bool IsQueryPending() const { return m_QueryPending; }
    const std::string& GetGameType() const { return m_GameType; }
    const std::vector<NetworkKit::DatabaseCell>& GetCells() const { return m_Cells; }
    const uint8_t* GetTableVersion() const { return m_TableVersion; }
    NetworkKit::RakPeerInterface& GetQueryPeer() { return *m_QueryPeer; }

    // Decodes a host-list reply (the bytes after the identifier) into
    // records, logging every refused row; false when the table itself
    // cannot be decoded.
    static bool DecodeHostList(const uint8_t* data, size_t length, const std::string& gameType,
                               std::vector<HostRecord>& r_hosts, int& r_accepted);

private:
    // True when the cells changed (they are then rewritten).
    bool FillCells();
    bool ResolveMasterServer();
    void ClearConnectionFlags();
    void HandleHostListReply(NetworkKit::Packet& packet);
    void HandleRedirect(NetworkKit::Packet& packet);
    void HandleNotice(NetworkKit::Packet& packet);
    void SendEvent(int value);
    void SendFailure(int value);
    void SendDisconnection(int value);
    bool IsServer() const;

    NetworkManager* m_NetworkManager = nullptr;
    std::unique_ptr<NetworkKit::RakPeerInterface> m_QueryPeer;
    NetworkKit::LightweightDatabaseClient m_QueryClient;
    NetworkKit::LightweightDatabaseClient m_RegistrationClient;
    bool m_ConnectingForRegistration = false;
    bool m_QueryPending = false;
    bool m_UpdatePending = false;
    std::string m_GameType;
    std::string m_GameName;
    std::string m_Comment;
    std::vector<HostRecord> m_HostList;
    int m_RowID = -1;
    bool m_Registered = false;
    double m_LastUpdateTime = 0.0;
    NetworkKit::SystemAddress m_MasterServerAddress{0, 23466};
    uint8_t m_TableVersion[3] = {2, 0, 0};
    int m_UpdatePeriod = 10;
    std::vector<NetworkKit::DatabaseCell> m_Cells;
    bool m_DedicatedServer = false;
    double m_LastQueryTime = 0.0;
    std::string m_QueryBindAddress;
};

// The manager of entry 16, or null.
MasterServerInterface* GetMasterServerInterfacePtr();
