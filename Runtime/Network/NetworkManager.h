// The project-wide manager of the multiplayer layer (ClassID 149, manager
// table entry 15). It owns the network kit's peer, knows whether this
// program is a server (role 1), a client (role 2) or neither (role 0),
// keeps the table of connected players and the view identifier allocator,
// and once a frame (NetworkUpdate, after the scripts' Update) drains the
// peer's packets and dispatches each by its message identifier. Network
// events reach game objects as engine messages to every active game object.
//
// Nothing in a game starts a server or a connection, so in the program the
// manager runs idle; the members that set up a role are used by the tests.
// Every packet is outside input: each read is checked, and a short or
// unexpected message is logged and dropped.
//
// Main thread only.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Network/AssetGUID.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Threads/Thread.h"

#include "External/NetworkKit/BitStream.h"
#include "External/NetworkKit/NetworkTypes.h"
#include "External/NetworkKit/RakPeerInterface.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class GameObject;

// Batches a server grants one player on request at most, beyond those of
// its welcome.
const int kMaxRequestedBatchesPerPlayer = 64;

// Message identifiers of the engine's own messages.
enum NetworkMessageID
{
    ID_STATE_UPDATE = 127,
    ID_STATE_INITIAL = 128,
    ID_CLIENT_WELCOME = 129,
    ID_REMOVE_BUFFERED_RPCS = 130,
    ID_CLIENT_HELLO = 131,
    ID_PROXY_CLIENT_HELLO = 132,
    ID_PROXY_TO_SERVER = 133,
    ID_PROXY_RELAY = 134,
    ID_PROXIED_MESSAGE = 135,
    ID_PROXY_SERVER_HELLO = 136,
};

struct NetworkPlayerRecord
{
    int number = -1;
    int scopeIndex = 0;
    NetworkKit::SystemAddress address;
    uint32_t receiveGroups = 0xFFFFFFFFu;
    uint32_t sendGroups = 0xFFFFFFFFu;
    bool leaving = false;
    bool viaProxy = false;
    std::string guidText;
};

// A call the server keeps for players who join later (in arrival order).
struct BufferedCall
{
    std::string name;
    NetworkViewID viewID;
    int player = -1;
    unsigned group = 0;
    // The call's whole parameter stream.
    NetworkKit::BitStream stream;
};

class ConnectionTester;
class MasterServerInterface;
class MessageIdentifier;
class NetworkView;
class PingRecord;
namespace NetworkKit
{
class NatPunchthroughClient;
}

class NetworkManager : public GlobalGameManager
{
public:
    enum
    {
        kClassID = 149
    };
    enum Role
    {
        kDisconnected = 0,
        kServer = 1,
        kClient = 2,
    };
    static const char* GetTypeString() { return "NetworkManager"; }
    typedef std::map<AssetGUID, PPtr<GameObject>> AssetToPrefab;

    NetworkManager(MemoryLabel label, ObjectCreationMode mode);
    ~NetworkManager() override;
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void WriteBinary(BinaryWriteTransfer& transfer) override;
    void ReadBinary(BinaryReadTransfer& transfer) override;
    void RemapReferences(PPtrRemapTransfer& transfer) override;
    void BuildTypeTree(TypeTreeTransfer& transfer) override;

    void Reset() override { ResetNetworkSettings(); }
    void AfterLoad(int mode) override { AfterLoad(); }
    // The player's calls: once a frame, and at quit.
    void NetworkUpdate() { PumpNetwork(); }
    void NetworkShutdown() { ShutdownPeer(100, true); }

    void PumpNetwork();
    // Dispatches the current packet by id.
    void DispatchMessage(int id);
    // Makes packet the current packet and dispatches it by its identifier
    // (the one after a timestamp header when there is one).
    void DispatchPacket(NetworkKit::Packet& packet);
    void ShutdownPeer(unsigned blockDurationMs, bool resetState);
    void ResetNetworkSettings();
    void AfterLoad();

    // The player table.
    int GetPlayerIDByAddress(const NetworkKit::SystemAddress& address) const;
    NetworkKit::SystemAddress GetPlayerAddress(int player) const;
    NetworkPlayerRecord* FindPlayerByID(int player);
    NetworkPlayerRecord* FindPlayerByAddress(const NetworkKit::SystemAddress& address);
    bool IsReceivingGroupEnabled(const NetworkKit::SystemAddress& address, int group) const;
    bool IsSendingGroupEnabled(const NetworkKit::SystemAddress& address, int group) const;
    const std::vector<NetworkPlayerRecord>& GetPlayers() const { return m_Players; }

    void SendToEveryone(const MessageIdentifier& message, int argument);

    // The logging helpers, gated by m_DebugLevel (errors at 0 or more,
    // information at 1 or more, traces at 2 or more).
    void NetLogError(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    void NetLogInfo(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    void NetLogTrace(const char* format, ...) const __attribute__((format(printf, 2, 3)));

    // Starting a role: the peer must be started first. A server has player
    // number 0, all send groups on and a server-side allocator.
    void BeginServer(int maxConnections);
    void SetConnectPassword(const std::string& password) { m_ConnectPassword = password; }
    void SetNatEnabled(bool enabled);
    bool GetNatEnabled() const { return m_NatEnabled; }
    void SetAcceptingPackets(bool accepting) { m_AcceptingPackets = accepting; }
    void SetViewIDReserve(int reserve) { m_ViewIDReserve = reserve > 0 ? reserve : 1; }
    void SetDebugLevel(int level) { m_DebugLevel = level; }
    int GetMaxConnections() const { return m_MaxConnections; }

    // Connects the game peer to a server, or with proxyEnabled to the proxy
    // that relays to it: 0 started, -2 the proxy connection was refused, -3
    // the connection was refused. The hello follows the acceptance.
    int ConnectToServer(const std::string& host, int port, const std::string& password);
    // A client's way to a server known by its GUID: NAT on, the facilitator
    // resolved and connected; the punch-through follows the acceptance.
    // False when the facilitator cannot be resolved or connected.
    bool ConnectThroughFacilitator(const NetworkKit::RakNetGUID& target, const std::string& password);
    // A server's connection to the facilitator (kept while NAT is on).
    bool ConnectToFacilitator();
    // A client's attempt at a server's internal addresses: pings each at
    // port; the first pong connects to its sender, no pong within 5 s gives
    // "OnFailedToConnect" -5.
    void ConnectToInternalAddresses(const std::vector<std::string>& addresses, uint16_t port,
                                    const std::string& password);
    // Starts a connection test (replacing a running one) in the given first
    // stage of ConnectionTester; its result is the tester status.
    void StartConnectionTest(int firstStage);
    ConnectionTester* GetConnectionTester() { return m_ConnectionTester.get(); }
    int GetTesterStatus() const { return m_TesterStatus; }

    // Pings run one at a time on the ping thread, in queue order. The queue
    // holds a reference of each record until its ping starts.
    void QueuePing(PingRecord* record);
    size_t GetPingQueueSize() const { return m_PingQueue.size(); }
    bool IsPingRunning() const { return m_PingThread.IsRunning(); }
    void WaitForPingThread();

    // The master-server interface's redirection: the facilitator moves.
    void RedirectFacilitator(const NetworkKit::SystemAddress& facilitator);
    void SetPreviousMasterServerAddress(const NetworkKit::SystemAddress& address)
    {
        m_PreviousMasterServerAddress = address;
    }
    const NetworkKit::SystemAddress& GetPreviousMasterServerAddress() const { return m_PreviousMasterServerAddress; }
    const NetworkKit::SystemAddress& GetPreviousFacilitatorAddress() const { return m_PreviousFacilitatorAddress; }
    // The master-server interface that handles the master server's packets
    // (default: the manager of entry 16).
    void SetMasterServerInterface(MasterServerInterface* master) { m_MasterServer = master; }
    MasterServerInterface* GetMasterServerInterface() const;

    void SetFacilitatorAddress(const NetworkKit::SystemAddress& address) { m_FacilitatorAddress = address; }
    void SetConnectionTesterAddress(const NetworkKit::SystemAddress& address) { m_ConnectionTesterAddress = address; }
    void SetProxyAddress(const NetworkKit::SystemAddress& address) { m_ProxyAddress = address; }
    void SetProxyPassword(const std::string& password) { m_ProxyPassword = password; }
    uint16_t GetRelayPort() const { return m_RelayPort; }
    const NetworkKit::RakNetGUID& GetNatTargetGUID() const { return m_NatTargetGUID; }
    // The address the connection tester's peer binds (empty: any).
    void SetLocalBindAddress(const std::string& address) { m_LocalBindAddress = address; }
    void SetSendRate(float rate) { m_Sendrate = rate; }

    NetworkKit::RakPeerInterface& GetPeer() { return *m_Peer; }
    int GetRole() const { return m_Role; }
    int GetOwnNumber() const { return m_OwnNumber; }
    int GetDebugLevel() const { return m_DebugLevel; }
    float GetSendRate() const { return m_Sendrate; }
    int GetViewIDReserve() const { return m_ViewIDReserve; }
    uint32_t GetSendGroups() const { return m_SendGroups; }
    uint32_t GetLevelPrefix() const { return m_LevelPrefix; }
    const NetworkKit::SystemAddress& GetServerAddress() const { return m_ServerAddress; }
    const NetworkKit::SystemAddress& GetFacilitatorAddress() const { return m_FacilitatorAddress; }
    const NetworkKit::SystemAddress& GetConnectionTesterAddress() const { return m_ConnectionTesterAddress; }
    const NetworkKit::SystemAddress& GetProxyAddress() const { return m_ProxyAddress; }
    ViewIDBatchAllocator& GetViewIDAllocator() { return m_ViewIDAllocator; }
    const AssetToPrefab& GetAssetToPrefab() const { return m_AssetToPrefab; }
    // Enters a prefab that can be instantiated over the network (as the
    // build's table does) and rebuilds the reverse index.
    void SetNetworkPrefab(const AssetGUID& guid, int prefabInstanceID)
    {
        m_AssetToPrefab[guid].SetInstanceID(prefabInstanceID);
        AfterLoad();
    }
    // The asset identifier of a prefab by its instance ID (rebuilt by
    // AfterLoad); null when it is not a network prefab.
    const AssetGUID* FindAssetGUID(int prefabInstanceID) const;

    // Network views: the list of all views, and the synchronised and other
    // lists of views added to the managers.
    void AddToAllViews(NetworkView& view);
    void RemoveFromAllViews(NetworkView& view);
    void AddToViewList(NetworkView& view, bool synchronised);
    void RemoveFromViewLists(NetworkView& view);
    const std::vector<NetworkView*>& GetSyncViews() const { return m_SyncViews; }
    const std::vector<NetworkView*>& GetNonSyncViews() const { return m_NonSyncViews; }
    const std::vector<NetworkView*>& GetAllViews() const { return m_AllViews; }
    // The synchronised views first, then the others; none (after an error
    // line) when no view has the identifier.
    NetworkView* FindViewByID(const NetworkViewID& id);
    // A view's scene identifier after load: without a running world a
    // missing or duplicated scene identifier is replaced by a new one; data
    // read from a file takes the current level prefix.
    void SetupSceneViewID(NetworkView& view, bool loadedFromFile, bool worldRunning);
    // The scope index of a new player (a freed one is reused).
    int TakeScopeIndex();
    const std::vector<bool>& GetScopeIndicesInUse() const { return m_ScopeIndicesInUse; }
    // A state message (127 or 128) in the current packet.
    void HandleStateMessage(const NetworkKit::SystemAddress& sender);
    // This peer's address as its connections see it.
    NetworkKit::SystemAddress GetOwnExternalAddress() const;
    bool IsProxyEnabled() const { return m_ProxyEnabled; }
    void SetProxyEnabled(bool enabled) { m_ProxyEnabled = enabled; }
    void SetLevelPrefix(uint32_t prefix) { m_LevelPrefix = prefix; }
    void SetPlayerReceiveGroups(int player, uint32_t groups);

    // Remote procedure calls. Timestamps are the kit's local milliseconds,
    // null for none.
    void RelayCall(const char* name, int mode, const NetworkViewID& viewID, unsigned group, const uint64_t* timestamp,
                   const NetworkKit::SystemAddress& caller, const NetworkKit::BitStream& stream);
    void BroadcastCall(const char* name, const NetworkKit::BitStream& stream, const NetworkKit::SystemAddress& excluded,
                       const uint64_t* timestamp, unsigned group);
    void SendCallToPlayer(const char* name, const NetworkKit::BitStream& stream, int player);
    void AddBufferedCall(const char* name, int player, const NetworkViewID& viewID, unsigned group,
                         const NetworkKit::BitStream& stream);
    void SendBufferedCalls(const NetworkPlayerRecord& record);
    // player -1 for any, the all-zero identifier for any; a client asks its
    // server instead.
    void RemoveBufferedCalls(int player, const NetworkViewID& viewID, uint32_t groupMask);
    const std::vector<BufferedCall>& GetBufferedCalls() const { return m_RPCBuffer; }
    // Instantiates the prefab a "__RPCNetworkInstantiate" payload names;
    // false when the call is refused or malformed (then it is not passed
    // on).
    bool SpawnFromMessage(NetworkKit::BitStream& stream, const NetworkKit::SystemAddress& caller,
                          const uint64_t* timestamp);
    // The names of script methods with the RPC attribute: registered with
    // the peer of every manager, now and at construction.
    static void RegisterScriptCall(const char* name);

private:
    void HandleConnectionAccepted();
    // stream is positioned at the protocol version.
    void HandleNewClient(const NetworkKit::SystemAddress& proxiedAddress, NetworkKit::BitStream& stream);
    void HandleProxiedMessage();
    void HandleProxyServerHello();
    void HandleTesterConnection();
    void StartNextPing();
    void HandleClientWelcome();
    // (viewIDReserve - 1) / batch size + 1: the batches of a welcome.
    int WelcomeBatchCount() const;
    void HandleDisconnection(int id);
    void RemovePlayerByAddress(const NetworkKit::SystemAddress& address);
    void HandleNatMessage(int id);
    static void RPCRequestViewIDBatch(NetworkKit::RPCParameters* parameters);
    static void RPCReceiveViewIDBatch(NetworkKit::RPCParameters* parameters);
    static void RPCNetworkInstantiate(NetworkKit::RPCParameters* parameters);
    static void RPCNetworkDestroy(NetworkKit::RPCParameters* parameters);
    void HandleRemoveBufferedCallsMessage();
    void SendStatePass();
    bool SendCallThroughProxy(const char* name, const NetworkKit::BitStream& stream,
                              const NetworkKit::SystemAddress& destination, const uint64_t* timestamp);
    uint32_t NextSceneViewNumber() const;

    // Serialized.
    int m_DebugLevel = 0;
    float m_Sendrate = 15.0f;
    AssetToPrefab m_AssetToPrefab;

    bool m_AcceptingPackets = true;
    double m_LastStateSend = -1.0;
    int m_Role = kDisconnected;
    int m_OwnNumber = -1;
    int m_LastNumberGiven = 0;
    int m_ViewIDReserve = 100;
    std::unique_ptr<NetworkKit::RakPeerInterface> m_Peer;
    NetworkKit::Packet* m_CurrentPacket = nullptr;
    uint32_t m_LevelPrefix = 0;
    NetworkKit::BitStream m_Stream;
    NetworkKit::SystemAddress m_ServerAddress;
    std::string m_ConnectPassword;
    NetworkKit::RakNetGUID m_NatTargetGUID;
    std::vector<NetworkPlayerRecord> m_Players;
    ViewIDBatchAllocator m_ViewIDAllocator;
    uint32_t m_SendGroups = 0;
    bool m_NatEnabled = false;
    NetworkKit::SystemAddress m_FacilitatorAddress{0, 50005};
    bool m_InternalAttemptPending = false;
    double m_InternalAttemptStart = 0.0;
    NetworkKit::SystemAddress m_PreviousMasterServerAddress;
    NetworkKit::SystemAddress m_PreviousFacilitatorAddress;
    std::vector<bool> m_ScopeIndicesInUse;
    int m_TesterStatus = -1;
    NetworkKit::SystemAddress m_ConnectionTesterAddress{0, 10737};
    int m_MaxConnections = 0;
    NetworkKit::SystemAddress m_ProxyAddress{0, 10746};
    bool m_ProxyEnabled = false;
    std::string m_ProxyPassword;
    uint16_t m_RelayPort = 0;
    std::map<int, AssetGUID> m_PrefabAssetIndex;
    std::vector<BufferedCall> m_RPCBuffer;
    std::vector<NetworkView*> m_SyncViews;
    std::vector<NetworkView*> m_NonSyncViews;
    std::vector<NetworkView*> m_AllViews;
    std::unique_ptr<NetworkKit::NatPunchthroughClient> m_NatClient;
    std::unique_ptr<ConnectionTester> m_ConnectionTester;
    MasterServerInterface* m_MasterServer = nullptr;
    std::string m_LocalBindAddress;
    std::deque<PingRecord*> m_PingQueue;
    Thread m_PingThread;
};

template <class TransferFunction>
void NetworkManager::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_DebugLevel, "m_DebugLevel");
    transfer.Transfer(m_Sendrate, "m_Sendrate");
    transfer.Transfer(m_AssetToPrefab, "m_AssetToPrefab");
}

// The manager of entry 15, or null.
NetworkManager* GetNetworkManagerPtr();
