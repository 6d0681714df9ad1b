// The network kit's peer: one UDP host (ENet) that serves incoming
// connections and makes outgoing ones, with the kit's own handshake, packet
// queue, remote procedure call framing and plug-ins on top.
//
// Connections: ENet's connect is followed by the kit's handshake on a
// control channel. The server sends its identity, a 16-byte random
// challenge, the client's address as the server sees it and its clock; the
// client answers with its identity, HMAC-SHA-256(password, challenge), the
// server's address as it sees it and its clock. The password itself never
// travels; the server compares in constant time and refuses a mismatch
// (ID_INVALID_PASSWORD), and a full server refuses with
// ID_NO_FREE_INCOMING_CONNECTIONS. Only after the handshake do data
// packets pass, and the kit raises ID_CONNECTION_REQUEST_ACCEPTED on the
// client and ID_NEW_INCOMING_CONNECTION on the server. Each side keeps the
// offset between the clocks, and incoming timestamps (ID_TIMESTAMP) are
// turned into local time with it.
//
// Connect makes 12 attempts 500 ms apart, so an attempt fails within 6 s;
// the same bound holds for noticing a lost peer (ID_CONNECTION_LOST).
//
// Half-open peers: an incoming peer that has not finished both handshakes
// (ENet's and the kit's) within kHandshakeTimeoutMs of its first CONNECT is
// reset. At most kMaxHalfOpenPerAddress of them may come from one address
// (IP and port) and at most half the slots from one host (IP), and the last
// kRefusalSlots free slots (kept so that a full server can still refuse)
// take only one per address. A CONNECT beyond these limits is dropped
// before ENet gives it a peer.
//
// Received data that starts with one of the kit's local event identifiers
// (IsLocalEventID) is dropped, and a pong is raised only from an address
// that was pinged and only with the time that ping carried. Dropped input is
// logged through RepeatedLog: the first line of a kind at once, its repeats
// as one line with their count a second later.
//
// Everything runs on the calling (main) thread: ENet has no thread of its
// own, so Service must be called regularly, which Receive also does.
#pragma once

#include "External/NetworkKit/BitStream.h"
#include "External/NetworkKit/NetworkTypes.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;
typedef struct _ENetEvent ENetEvent;

namespace NetworkKit
{
struct Packet
{
    SystemAddress systemAddress;
    RakNetGUID guid;
    uint32_t length = 0;
    size_t bitSize = 0;
    uint8_t* data = nullptr;
    std::vector<uint8_t> storage;
    // Whether it came on the reliable channel (false: unreliable sequenced).
    bool reliable = true;

    // Replaces the content (plug-ins rewrite packets they turn into the
    // kit's own messages).
    void Assign(std::vector<uint8_t> bytes)
    {
        storage = std::move(bytes);
        data = storage.data();
        length = uint32_t(storage.size());
        bitSize = storage.size() * 8;
    }
};

enum PacketPriority
{
    SYSTEM_PRIORITY = 0,
    HIGH_PRIORITY = 1,
    MEDIUM_PRIORITY = 2,
    LOW_PRIORITY = 3,
};

enum PacketReliability
{
    UNRELIABLE = 0,
    UNRELIABLE_SEQUENCED = 1,
    RELIABLE = 2,
    RELIABLE_ORDERED = 3,
};

class RakPeerInterface;

// What a remote procedure call's handler is given. input/numberOfBitsOfData
// are the call's parameter bits; remoteTimestamp is in local time.
struct RPCParameters
{
    const char* functionName = nullptr;
    const uint8_t* input = nullptr;
    size_t numberOfBitsOfData = 0;
    SystemAddress sender;
    bool hasTimestamp = false;
    uint64_t remoteTimestamp = 0;
    RakPeerInterface* recipient = nullptr;
    void* userData = nullptr;
};
typedef void (*RPCFunction)(RPCParameters* parameters);

// Parses the framing of a remote procedure call packet: ID_RPC, the name
// (compressed string), a timestamp flag and the 64-bit time when set, the
// parameters' bit count (32 bits), the bits. False for anything else.
struct RPCFrame
{
    std::string name;
    bool hasTimestamp = false;
    uint64_t timestamp = 0;
    BitStream parameters;
};
bool ParseRPCFrame(const uint8_t* data, size_t length, RPCFrame& frame);
void WriteRPCFrame(BitStream& out, const std::string& name, const BitStream& parameters, const uint64_t* timestamp);

// A plug-in sees every packet before it is queued (true: consumed) and is
// updated on every service.
class PluginInterface
{
public:
    virtual ~PluginInterface() = default;
    virtual void OnAttach(RakPeerInterface&) {}
    virtual void OnDetach(RakPeerInterface&) {}
    virtual void Update(RakPeerInterface&) {}
    virtual bool OnReceive(RakPeerInterface&, Packet&) { return false; }
};

// A plug-in that remembers the peer it is attached to, and forgets it when
// detached from that peer.
class AttachedPlugin : public PluginInterface
{
public:
    void OnAttach(RakPeerInterface& peer) override { m_Peer = &peer; }
    void OnDetach(RakPeerInterface& peer) override
    {
        if (m_Peer == &peer)
            m_Peer = nullptr;
    }
    bool IsAttached() const { return m_Peer != nullptr; }

protected:
    RakPeerInterface* m_Peer = nullptr;
};

// Where the kit reports dropped input (a bad handshake, an oversized or
// unframed packet, a full queue). The network manager routes it to the
// engine log; null keeps the kit silent.
typedef void (*KitLogFunction)(const char* message);
void SetKitLogFunction(KitLogFunction function);

// Rate-limited log lines, by key (a kind of drop and the peer it came
// from): the first line of a key is written at once; repeats within a
// second are counted and written as one line with the count ("... (N more
// times)") by Flush once the second is over. At most kMaxKeys keys are
// tracked; lines for further keys share one.
class RepeatedLog
{
public:
    static const uint64_t kIntervalMs = 1000;
    static const size_t kMaxKeys = 128;
    void Report(const std::string& key, const std::string& line, uint64_t now);
    // Writes the counts of the keys whose second is over (all with force).
    void Flush(uint64_t now, bool force = false);

private:
    struct Entry
    {
        std::string line;
        uint64_t written = 0;
        size_t repeats = 0;
    };
    std::map<std::string, Entry> m_Entries;
};

// A handshake that has not finished this long after the first CONNECT ends.
const uint64_t kHandshakeTimeoutMs = 3000;
// Incoming peers still in their handshake from one address (IP and port).
const size_t kMaxHalfOpenPerAddress = 2;
// Connection slots beyond the limit, so a full server can still tell
// callers why they are refused.
const size_t kRefusalSlots = 4;
// How long an unconnected ping waits for its pong, and how many may wait.
const uint64_t kPingLifetimeMs = 10000;
const size_t kMaxPendingPings = 256;

class RakPeerInterface
{
public:
    RakPeerInterface();
    ~RakPeerInterface();
    RakPeerInterface(const RakPeerInterface&) = delete;
    RakPeerInterface& operator=(const RakPeerInterface&) = delete;

    // Binds bindAddress:port (port 0: the system chooses; null address: any)
    // for at most maxConnections connections (1 to 32). False when already
    // started, on a bad argument or when the socket cannot be bound.
    bool Startup(unsigned maxConnections, uint16_t port, const char* bindAddress);
    // The port the socket is bound to (0 while inactive).
    uint16_t GetBoundPort() const;
    bool IsActive() const { return m_Host != nullptr; }
    // Starts a connection to host:port (dotted IPv4 text). False when
    // inactive, on a bad host or when no connection slot is free. A second
    // call for a connected address raises ID_ALREADY_CONNECTED.
    bool Connect(const char* host, uint16_t port, const char* password, int passwordLength);
    // With a block duration, notifies every connected system (after what is
    // queued for it) and waits up to
    // blockDurationMs for the notices to leave; without one sends nothing.
    // Then closes the socket and drops every queued packet.
    void Shutdown(unsigned blockDurationMs);

    // Services the host: sends what is due and queues what arrived.
    void Service();
    // Services, then hands out the oldest queued packet (null when none).
    // The caller gives it back with DeallocatePacket.
    Packet* Receive();
    void DeallocatePacket(Packet* packet);

    // Sends to target, or with broadcast to every connected system except
    // target. Reliability UNRELIABLE and UNRELIABLE_SEQUENCED go on ENet's
    // unreliable sequenced channel, the others on its reliable one. False
    // when nothing could be sent (inactive, not connected, over 64 KiB).
    bool Send(const BitStream& stream, int priority, int reliability, int orderingChannel, SystemAddress target,
              bool broadcast);
    bool Send(const uint8_t* data, size_t length, int priority, int reliability, int orderingChannel,
              SystemAddress target, bool broadcast);
    // Ends a connection: with notification the remote system gets
    // ID_DISCONNECTION_NOTIFICATION, without it only notices the loss.
    void CloseConnection(SystemAddress target, bool sendNotification, int orderingChannel = 0, int priority = 3);
    bool IsConnected(SystemAddress address) const;
    // This peer's address as target sees it (with an unassigned target: as
    // the first connected system sees it); unassigned when not known.
    SystemAddress GetExternalID(SystemAddress target) const;
    RakNetGUID GetMyGUID() const { return m_Guid; }
    RakNetGUID GetGuidFromSystemAddress(SystemAddress address) const;
    // The address of the connected system with that identity; unassigned
    // when none.
    SystemAddress GetSystemAddressFromGuid(RakNetGUID guid) const;
    unsigned NumberOfConnections() const;
    unsigned GetMaximumNumberOfPeers() const { return m_MaxConnections; }

    void SetIncomingPassword(const char* password, int length);
    std::string GetIncomingPassword() const { return m_IncomingPassword; }
    // The kit keeps no security keys; nothing to disable.
    void DisableSecurity() {}

    void RegisterAsRemoteProcedureCall(const char* name, RPCFunction function, void* userData);
    // Frames and sends a call (see ParseRPCFrame); timestamp null for none.
    bool RPC(const char* name, const BitStream& parameters, int priority, int reliability, int orderingChannel,
             SystemAddress target, bool broadcast, const uint64_t* timestamp);
    // Runs the handler of a received call; returns an error text, or empty.
    std::string HandleRPCPacket(const uint8_t* data, size_t length, SystemAddress sender);

    // Logs a line about input from a remote system through the peer's
    // RepeatedLog, under kind and the address (Service writes the counts).
    void ReportRepeated(const std::string& kind, const SystemAddress& from, const std::string& line);

    // Queues a packet as if it had arrived from the address, past the
    // plug-ins (a plug-in reports its outcomes this way).
    void PushBackPacket(const SystemAddress& from, const RakNetGUID& guid, std::vector<uint8_t> bytes);

    void AttachPlugin(PluginInterface* plugin);
    void DetachPlugin(PluginInterface* plugin);

    // An unconnected ping to host:port; an active peer there answers with a
    // pong, raised here as ID_PONG (then the 64-bit time of the ping). A pong
    // counts once, from host:port with that time, within kPingLifetimeMs.
    bool Ping(const char* host, uint16_t port);

    struct Connection;

private:
    void HandleEvent(ENetEvent& event);
    // Connected peers silent for longer than the loss limit count as lost.
    void DropSilentPeers();
    void HandleControl(Connection& connection, const uint8_t* data, size_t length);
    void HandleData(Connection& connection, const uint8_t* data, size_t length, bool reliable);
    bool HandleIntercept();
    // A CONNECT datagram (ENet's connection command): false drops it.
    bool AdmitConnectAttempt(const uint8_t* data, size_t length);
    // Whether the ENet peer is incoming and has not finished the handshakes.
    bool IsHalfOpen(ENetPeer* peer) const;
    // Resets the half-open peers whose handshake time is over.
    void ExpireHandshakes();
    void HandlePong(const uint8_t* data);
    void Queue(const SystemAddress& from, const RakNetGUID& guid, std::vector<uint8_t> bytes, bool reliable = true,
               bool throughPlugins = true);
    void QueueSynthesised(const SystemAddress& from, const RakNetGUID& guid, uint8_t id);
    void SendControl(ENetPeer* peer, const BitStream& stream);
    void Refuse(Connection& connection, uint8_t reason);
    Connection* FindConnected(const SystemAddress& address) const;
    friend int InterceptDatagram(ENetHost* host, ENetEvent* event);

    ENetHost* m_Host = nullptr;
    unsigned m_MaxConnections = 0;
    RakNetGUID m_Guid;
    std::string m_IncomingPassword;
    std::map<ENetPeer*, std::unique_ptr<Connection>> m_Connections;
    std::deque<Packet*> m_Queue;
    std::map<SystemAddress, size_t> m_QueuedPerSender;
    struct RegisteredCall
    {
        RPCFunction function;
        void* userData;
    };
    std::map<std::string, RegisteredCall> m_Calls;
    std::vector<PluginInterface*> m_Plugins;
    // Incoming peers in ENet's handshake, before the kit sees them: the
    // connection's identifier and when the kit first saw it.
    struct HalfOpenPeer
    {
        uint32_t connectID = 0;
        uint64_t since = 0;
    };
    std::map<ENetPeer*, HalfOpenPeer> m_HalfOpen;
    struct PendingPing
    {
        SystemAddress target;
        uint64_t token = 0;
        uint64_t sent = 0;
    };
    std::deque<PendingPing> m_Pings;
    RepeatedLog m_RepeatedLog;
};
} // namespace NetworkKit
