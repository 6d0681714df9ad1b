/*
 * Runs one network peer on top of an ENet host: it connects and accepts, checks passwords with a
 * challenge, and passes packets, events and remote calls to the program. Everything incoming moves
 * when Receive calls Service, which updates the plug-ins, drains ENet's events through
 * HandleEvent, and then drops silent and unfinished connections. Handshake messages go to
 * HandleControl and program data to HandleData; both end in Queue, where plug-ins may consume a
 * packet before it waits in m_Queue. m_Connections, keyed by ENet peer, holds the handshake state
 * that decides what is accepted, sent or raised. Datagrams are screened by HandleIntercept before
 * ENet parses them.
 */
#include "External/NetworkKit/RakPeerInterface.h"

#include <enet/enet.h>
#include <enet/protocol.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <sys/random.h>

namespace NetworkKit
{
namespace
{
// ENet channels: engine data reliable, engine data unreliable sequenced, the
// kit's handshake.
const enet_uint8 kReliableChannel = 0;
const enet_uint8 kUnreliableChannel = 1;
const enet_uint8 kControlChannel = 2;
const size_t kChannelCount = 3;

// The control messages of the handshake.
const uint8_t kControlChallenge = 1;
const uint8_t kControlResponse = 2;
const uint8_t kControlAccept = 3;
const uint8_t kControlRefuse = 4;

const size_t kChallengeBytes = 16;
const size_t kProofBytes = 32;

// The disconnect data that marks a deliberate close.
const enet_uint32 kNoticeData = 1;

// 12 attempts, 500 ms apart, so peers time out after 6 s. ENet pings an idle
// peer every 500 ms and a live peer acknowledges each ping, so a connected
// peer unheard for 5.5 s went silent at most 6 s ago and is lost. ENet's own
// timeout only fires when a retransmission falls due (on loopback about
// 6.7 s after the peer went silent), so the kit checks the silence itself on
// every service and keeps ENet's timeout as the bound for connection
// attempts and unacknowledged sends.
const enet_uint32 kPingIntervalMs = 500;
const enet_uint32 kPeerTimeoutMinimumMs = 6000;
const enet_uint32 kPeerTimeoutMs = 6000;
const enet_uint32 kSilenceLimitMs = 5500;

// Unconnected ping and pong datagrams: the magic, the kind, the time.
const uint8_t kPingMagic[3] = {'N', 'K', 'P'};
const uint8_t kPingKind = 'I';
const uint8_t kPongKind = 'O';
const size_t kPingBytes = 12;

KitLogFunction g_Log = nullptr;
// ENet's intercept callback gets the host but no user pointer, so this names the object being
// serviced. It is set just before enet_host_service and cleared right after. One variable serves
// all instances, so two of them must not be inside that call at the same time.
RakPeerInterface* g_Servicing = nullptr;

void KitLog(const std::string& message)
{
    if (g_Log != nullptr)
        g_Log(message.c_str());
}

bool InitializeEnet()
{
    // The static makes enet_initialize run once per process, at the first Startup that gets this
    // far. Its outcome is remembered, so a failure is not retried.
    static bool initialized = enet_initialize() == 0;
    return initialized;
}

// ENet keeps the host in network byte order but the port in host order, so only the host is
// swapped, here and in ToEnet.
SystemAddress FromEnet(const ENetAddress& address)
{
    return SystemAddress(ntohl(address.host), address.port);
}

ENetAddress ToEnet(const SystemAddress& address)
{
    ENetAddress result;
    result.host = htonl(address.binaryAddress);
    result.port = address.port;
    return result;
}

bool IsPendingState(ENetPeerState state)
{
    // Incoming: CONNECT answered, its acknowledgement awaited (or arrived and
    // not yet raised as an event).
    return state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT || state == ENET_PEER_STATE_CONNECTION_SUCCEEDED;
}

// The proof is an HMAC-SHA256 of the 16 challenge bytes, keyed with the password. Both sides
// compute it on their own and only the 32-byte result travels. Because the challenge differs per
// connection, so does the proof for the same password.
void ComputeProof(const std::string& password, const uint8_t* challenge, uint8_t* proof)
{
    unsigned int length = kProofBytes;
    static const uint8_t kEmptyKey = 0;
    const void* key = password.empty() ? static_cast<const void*>(&kEmptyKey) : password.data();
    if (HMAC(EVP_sha256(), key, int(password.size()), challenge, kChallengeBytes, proof, &length) == nullptr)
        std::memset(proof, 0, kProofBytes);
}
} // namespace

void SetKitLogFunction(KitLogFunction function) { g_Log = function; }

// The first line for a key is written at once; repeats are only counted until the interval is
// over. Five equal reports in quick succession give one line now and, at a later Flush, the newest
// line with "(4 more times)".
void RepeatedLog::Report(const std::string& key, const std::string& line, uint64_t now)
{
    auto found = m_Entries.find(key);
    // With the table full, a new key is folded into the shared key "*". The test on "*" ends the
    // recursion and lets that entry in beyond the limit, so the table holds at most kMaxKeys + 1
    // entries however many addresses send.
    if (found == m_Entries.end() && m_Entries.size() >= kMaxKeys && key != "*")
    {
        Report("*", "Dropped input from more addresses", now);
        return;
    }
    if (found == m_Entries.end())
    {
        KitLog(line);
        Entry& entry = m_Entries[key];
        entry.line = line;
        entry.written = now;
        return;
    }
    found->second.line = line;
    ++found->second.repeats;
    Flush(now);
}

// Visits all keys, not just the one reported last. A key that keeps repeating yields one line per
// interval, since written restarts with each line. With force, the waiting counts are written
// whatever their age and the table ends up empty.
void RepeatedLog::Flush(uint64_t now, bool force)
{
    for (auto it = m_Entries.begin(); it != m_Entries.end();)
    {
        Entry& entry = it->second;
        if (!force && now - entry.written < kIntervalMs)
        {
            ++it;
            continue;
        }
        if (entry.repeats == 0)
        {
            // Quiet for a whole second: the next one is written at once.
            it = m_Entries.erase(it);
            continue;
        }
        const char* unit = entry.repeats == 1 ? " more time)" : " more times)";
        KitLog(entry.line + " (" + std::to_string(entry.repeats) + unit);
        entry.repeats = 0;
        entry.written = now;
        if (force)
            it = m_Entries.erase(it);
        else
            ++it;
    }
}

// What the kit knows of one ENet peer. An outgoing connection goes kConnecting, kAwaitingAccept,
// kConnected; an incoming one goes kAwaitingResponse, kConnected. Data is exchanged only in
// kConnected. The ENetPeer belongs to the host, so an entry has to leave m_Connections when its
// peer is reset or the host destroyed.
struct RakPeerInterface::Connection
{
    enum State
    {
        kConnecting, // outgoing, waiting for the challenge
        kAwaitingResponse, // incoming, challenge sent
        kAwaitingAccept, // outgoing, proof sent
        kConnected,
        kRefused, // refused either way; its end raises nothing more
        kClosing, // closed by this side; its end raises nothing
    };
    ENetPeer* peer = nullptr;
    // An incoming connection also starts as kConnecting and holds that state until HandleEvent has
    // checked the number of connections.
    State state = kConnecting;
    bool outgoing = false;
    SystemAddress address;
    RakNetGUID guid;
    std::string password;
    uint8_t challenge[kChallengeBytes] = {};
    SystemAddress externalAddress; // this peer as the remote system sees it
    // Taken when the remote time arrives, so the travel time of that message is part of it. Remote
    // 5000 at local 2000 gives 3000, and a remote stamp of 5100 then converts to local 2100.
    int64_t clockOffset = 0; // remote clock minus local clock
    uint16_t index = 0;
    uint64_t since = 0; // incoming: when its first CONNECT was seen
};

// Returning 1 tells ENet that the datagram has been dealt with and must not be parsed; 0 lets ENet
// go on with it.
int InterceptDatagram(ENetHost* host, ENetEvent*)
{
    return g_Servicing != nullptr && g_Servicing->HandleIntercept() ? 1 : 0;
}

// Reads the fields in the order WriteRPCFrame writes them: identifier, name, timestamp flag, time
// if flagged, bit count, parameter bits. On false, frame may be partly filled and must not be
// used. Bits after the parameters are ignored, because sending whole bytes can pad the end.
bool ParseRPCFrame(const uint8_t* data, size_t length, RPCFrame& frame)
{
    if (data == nullptr || length < 1 || data[0] != ID_RPC)
        return false;
    BitStream stream(data, length);
    stream.IgnoreBits(8);
    uint32_t bitCount = 0;
    if (!stream.ReadCompressedString(frame.name) || !stream.Read(frame.hasTimestamp))
        return false;
    if (frame.hasTimestamp && !stream.ReadUInt64(frame.timestamp))
        return false;
    // The count comes from the sender, so it is compared with what is left before any parameters
    // are read. A frame that claims 800 bits but carries 80 is rejected here.
    if (!stream.ReadBits(bitCount, 32) || bitCount > stream.GetNumberOfUnreadBits())
        return false;
    return stream.ReadStream(frame.parameters, bitCount);
}

void WriteRPCFrame(BitStream& out, const std::string& name, const BitStream& parameters, const uint64_t* timestamp)
{
    out.WriteUInt8(ID_RPC);
    out.WriteCompressedString(name);
    out.Write(timestamp != nullptr);
    if (timestamp != nullptr)
        out.WriteUInt64(*timestamp);
    out.WriteUInt32(uint32_t(parameters.GetNumberOfBitsUsed()));
    out.WriteStream(parameters);
}

RakPeerInterface::RakPeerInterface() : m_Guid(RakNetGUID::Generate()) {}

// Plug-ins are detached after the shutdown, so their OnDetach finds a peer without a host and
// cannot send any more. The peer does not own them and does not delete them.
RakPeerInterface::~RakPeerInterface()
{
    Shutdown(0);
    for (PluginInterface* plugin : m_Plugins)
        plugin->OnDetach(*this);
}

// Fails when already started, so a restart needs Shutdown first. An address given in bindAddress
// may carry a port, but the port parameter is the one used.
bool RakPeerInterface::Startup(unsigned maxConnections, uint16_t port, const char* bindAddress)
{
    if (m_Host != nullptr || maxConnections < 1 || maxConnections > 32 || !InitializeEnet())
        return false;
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    address.port = port;
    if (bindAddress != nullptr && bindAddress[0] != '\0')
    {
        SystemAddress parsed;
        if (!parsed.FromString(bindAddress))
            return false;
        address.host = htonl(parsed.binaryAddress);
    }
    // The host gets kRefusalSlots peers more than the program asked for. ENet cannot answer a
    // CONNECT without a free peer, so these let a caller beyond the limit complete the ENet
    // connection and be told why it is turned away.
    m_Host = enet_host_create(&address, maxConnections + kRefusalSlots, kChannelCount, 0, 0);
    if (m_Host == nullptr)
        return false;
    m_Host->intercept = InterceptDatagram;
    m_MaxConnections = maxConnections;
    return true;
}

uint16_t RakPeerInterface::GetBoundPort() const { return m_Host != nullptr ? m_Host->address.port : 0; }

// True means that an attempt has begun or that the answer is already queued, not that a connection
// exists; the outcome arrives as a packet. The host has to be a dotted IPv4 address, as names are
// not resolved, and a port in its text gives way to the port parameter.
bool RakPeerInterface::Connect(const char* host, uint16_t port, const char* password, int passwordLength)
{
    if (m_Host == nullptr || host == nullptr)
        return false;
    SystemAddress target;
    if (!target.FromString(host))
        return false;
    target.port = port;
    if (FindConnected(target) != nullptr)
    {
        QueueSynthesised(target, UNASSIGNED_RAKNET_GUID, ID_ALREADY_CONNECTED);
        return true;
    }
    ENetAddress address = ToEnet(target);
    ENetPeer* peer = enet_host_connect(m_Host, &address, kChannelCount, 0);
    if (peer == nullptr)
        return false;
    enet_peer_timeout(peer, 12, kPeerTimeoutMinimumMs, kPeerTimeoutMs);
    enet_peer_ping_interval(peer, kPingIntervalMs);
    auto connection = std::make_unique<Connection>();
    connection->peer = peer;
    connection->outgoing = true;
    connection->address = target;
    if (password != nullptr && passwordLength > 0)
        connection->password.assign(password, size_t(passwordLength));
    // Registering the peer now is what lets HandleEvent tell this connection from an incoming one,
    // whose peer is not in the map when its connect event arrives.
    m_Connections[peer] = std::move(connection);
    return true;
}

// Ends all connections and returns the object to its state before Startup, except that plug-ins,
// registered calls and the incoming password stay. Packets already handed out by Receive are no
// longer in m_Queue and remain the caller's to deallocate.
void RakPeerInterface::Shutdown(unsigned blockDurationMs)
{
    m_RepeatedLog.Flush(GetTimeMS(), true);
    if (m_Host == nullptr)
        return;
    // Without a block duration nothing is sent: the remote systems notice
    // the loss by their timeout.
    bool notified = false;
    for (auto& [peer, connection] : m_Connections)
    {
        if (connection->state == Connection::kConnected && blockDurationMs > 0)
        {
            // After what is queued: a disconnection that overtook the last
            // messages would make the remote host drop them.
            enet_peer_disconnect_later(peer, kNoticeData);
            notified = true;
        }
        else
            enet_peer_reset(peer);
        connection->state = Connection::kClosing;
    }
    if (notified && blockDurationMs > 0)
    {
        const uint64_t end = GetTimeMS() + blockDurationMs;
        ENetEvent event;
        // Keeps ENet running so that queued messages and the notices can leave, for
        // blockDurationMs at most. Data that still arrives is destroyed unread, and each completed
        // disconnect takes its entry out of the map.
        while (GetTimeMS() < end && !m_Connections.empty())
        {
            g_Servicing = this;
            const int result = enet_host_service(m_Host, &event, 1);
            g_Servicing = nullptr;
            if (result < 0)
                break;
            if (result > 0)
            {
                if (event.type == ENET_EVENT_TYPE_RECEIVE)
                    enet_packet_destroy(event.packet);
                else if (event.type == ENET_EVENT_TYPE_DISCONNECT)
                    m_Connections.erase(event.peer);
            }
        }
    }
    // The entries point to peers inside the host's memory, so they go before the host does.
    m_Connections.clear();
    enet_host_destroy(m_Host);
    m_Host = nullptr;
    m_MaxConnections = 0;
    for (Packet* packet : m_Queue)
        delete packet;
    m_Queue.clear();
    m_QueuedPerSender.clear();
    m_HalfOpen.clear();
    m_Pings.clear();
    m_RepeatedLog.Flush(GetTimeMS(), true);
}

// One round of network work, done by each Receive. Plug-ins are updated only while a host exists.
// Events are then taken without waiting until ENet has no more, and the time limits are checked
// last.
void RakPeerInterface::Service()
{
    if (m_Host == nullptr)
    {
        m_RepeatedLog.Flush(GetTimeMS());
        return;
    }
    for (PluginInterface* plugin : m_Plugins)
        plugin->Update(*this);
    ENetEvent event;
    for (;;)
    {
        g_Servicing = this;
        const int result = enet_host_service(m_Host, &event, 0);
        g_Servicing = nullptr;
        if (result <= 0 || m_Host == nullptr)
            break;
        HandleEvent(event);
    }
    // Comes after the event loop so that acknowledgements already waiting in the socket are taken
    // in before a peer is judged silent.
    DropSilentPeers();
    ExpireHandshakes();
    m_RepeatedLog.Flush(GetTimeMS());
}

// Tells whether a peer holds a slot without having completed the handshake. A refused incoming
// connection still counts, because it keeps its slot until the disconnect is done or
// ExpireHandshakes resets it. Connections this side opened are not counted through their entry.
bool RakPeerInterface::IsHalfOpen(ENetPeer* peer) const
{
    if (IsPendingState(peer->state))
        return true;
    auto found = m_Connections.find(peer);
    if (found == m_Connections.end() || found->second->outgoing)
        return false;
    return found->second->state == Connection::kAwaitingResponse || found->second->state == Connection::kRefused;
}

// Frees slots held by unfinished incoming handshakes, in two passes. The first covers peers that
// ENet has answered but that have no Connection yet; the second covers connections that did not
// answer the challenge or were refused. The program is told nothing, since it never heard of them.
void RakPeerInterface::ExpireHandshakes()
{
    if (m_Host == nullptr)
        return;
    const uint64_t now = GetTimeMS();
    for (ENetPeer* peer = m_Host->peers; peer < m_Host->peers + m_Host->peerCount; ++peer)
    {
        if (!IsPendingState(peer->state) || m_Connections.count(peer) != 0)
        {
            m_HalfOpen.erase(peer);
            continue;
        }
        HalfOpenPeer& pending = m_HalfOpen[peer];
        // ENet reuses its peer slots, so the connectID shows whether the recorded time belongs to
        // this attempt. A new attempt in an old slot starts its own time instead of inheriting one
        // that may already have run out.
        if (pending.since == 0 || pending.connectID != peer->connectID)
        {
            pending.connectID = peer->connectID;
            pending.since = now;
            continue;
        }
        if (now - pending.since < kHandshakeTimeoutMs)
            continue;
        const SystemAddress from = FromEnet(peer->address);
        ReportRepeated("half-open", from,
                       "Dropped a half-open connection from " + from.ToString() + ": no handshake within " +
                           std::to_string(kHandshakeTimeoutMs) + " ms");
        enet_peer_reset(peer);
        m_HalfOpen.erase(peer);
    }
    for (auto it = m_Connections.begin(); it != m_Connections.end();)
    {
        Connection& c = *it->second;
        const bool halfOpen =
            !c.outgoing && (c.state == Connection::kAwaitingResponse || c.state == Connection::kRefused);
        if (!halfOpen || now - c.since < kHandshakeTimeoutMs)
        {
            ++it;
            continue;
        }
        if (c.state == Connection::kAwaitingResponse)
            ReportRepeated("half-open", c.address,
                           "Dropped a half-open connection from " + c.address.ToString() +
                               ": no answer to its challenge within " + std::to_string(kHandshakeTimeoutMs) + " ms");
        enet_peer_reset(it->first);
        it = m_Connections.erase(it);
    }
}

void RakPeerInterface::ReportRepeated(const std::string& key, const SystemAddress& from, const std::string& line)
{
    m_RepeatedLog.Report(key + " " + from.ToString(), line, GetTimeMS());
}

// Raises the loss itself, because enet_peer_reset produces no event. The packet is queued before
// the entry is erased, as c refers into that entry.
void RakPeerInterface::DropSilentPeers()
{
    if (m_Host == nullptr)
        return;
    const enet_uint32 now = enet_time_get();
    for (auto it = m_Connections.begin(); it != m_Connections.end();)
    {
        Connection& c = *it->second;
        ENetPeer* peer = it->first;
        // ENet's millisecond clock wraps: times are compared by difference.
        const enet_uint32 heard = peer->lastReceiveTime;
        // The unsigned difference stays right across the wrap: heard at 4294967000 and now at 200
        // gives 496 ms, well under the limit.
        if (c.state != Connection::kConnected || enet_uint32(now - heard) < kSilenceLimitMs)
        {
            ++it;
            continue;
        }
        QueueSynthesised(c.address, c.guid, ID_CONNECTION_LOST);
        enet_peer_reset(peer);
        it = m_Connections.erase(it);
    }
}

// Each call services the network first and then hands over the oldest packet, or null when none
// waits. The caller owns the packet and gives it back through DeallocatePacket. The sender's count
// drops with it, which makes room under the limit in Queue.
Packet* RakPeerInterface::Receive()
{
    Service();
    if (m_Queue.empty())
        return nullptr;
    Packet* packet = m_Queue.front();
    m_Queue.pop_front();
    auto count = m_QueuedPerSender.find(packet->systemAddress);
    if (count != m_QueuedPerSender.end() && --count->second == 0)
        m_QueuedPerSender.erase(count);
    return packet;
}

void RakPeerInterface::DeallocatePacket(Packet* packet) { delete packet; }

// Translates ENet's events into the kit's handshake and packets. An ENet connect alone is not a
// connection to the program: for an incoming peer it starts the challenge, and for an outgoing one
// it does nothing, since that side waits for the challenge message.
void RakPeerInterface::HandleEvent(ENetEvent& event)
{
    ENetPeer* peer = event.peer;
    auto found = m_Connections.find(peer);
    switch (event.type)
    {
    case ENET_EVENT_TYPE_CONNECT:
    {
        if (found == m_Connections.end())
        {
            // Incoming.
            auto connection = std::make_unique<Connection>();
            connection->peer = peer;
            connection->address = FromEnet(peer->address);
            connection->index = peer->incomingPeerID;
            auto pending = m_HalfOpen.find(peer);
            // The time already spent before ENet's connect event counts too, so both phases of the
            // handshake share one kHandshakeTimeoutMs. The connectID has to match, or the time
            // would be that of an earlier user of the slot.
            connection->since = pending != m_HalfOpen.end() && pending->second.connectID == peer->connectID
                                    ? pending->second.since
                                    : GetTimeMS();
            if (pending != m_HalfOpen.end())
                m_HalfOpen.erase(pending);
            enet_peer_timeout(peer, 12, kPeerTimeoutMinimumMs, kPeerTimeoutMs);
            enet_peer_ping_interval(peer, kPingIntervalMs);
            Connection& c = *connection;
            m_Connections[peer] = std::move(connection);
            unsigned established = 0;
            // Counts the other incoming connections that are accepted or being checked. The new
            // one is in the map but still kConnecting, so it does not count itself: with a limit
            // of 4 and 4 established, the fifth is refused. Connections this side opened use none
            // of the limit.
            for (auto& entry : m_Connections)
                if (!entry.second->outgoing &&
                    (entry.second->state == Connection::kConnected ||
                     entry.second->state == Connection::kAwaitingResponse))
                    ++established;
            if (established >= m_MaxConnections)
            {
                Refuse(c, ID_NO_FREE_INCOMING_CONNECTIONS);
                return;
            }
            // Without a complete random challenge no handshake is started; the caller is told that
            // no connection is free.
            if (getrandom(c.challenge, kChallengeBytes, 0) != ssize_t(kChallengeBytes))
            {
                Refuse(c, ID_NO_FREE_INCOMING_CONNECTIONS);
                return;
            }
            c.state = Connection::kAwaitingResponse;
            // The challenge is 41 bytes: kind 1, identity 10, random bytes 16, the caller's
            // address as seen here 6, local time 8. HandleControl reads the fields in this order,
            // so both ends have to change together.
            BitStream challenge;
            challenge.WriteUInt8(kControlChallenge);
            m_Guid.Write(challenge);
            challenge.WriteBytes(c.challenge, kChallengeBytes);
            c.address.Write(challenge);
            challenge.WriteUInt64(GetTimeMS());
            SendControl(peer, challenge);
        }
        return;
    }
    case ENET_EVENT_TYPE_RECEIVE:
    {
        if (found != m_Connections.end())
        {
            // HandleControl may erase the connection, so found is not used again after this. ENet
            // leaves a received packet to its receiver, so it is destroyed below in each case,
            // even when the peer is unknown.
            if (event.channelID == kControlChannel)
                HandleControl(*found->second, event.packet->data, event.packet->dataLength);
            else
                HandleData(*found->second, event.packet->data, event.packet->dataLength,
                           event.channelID == kReliableChannel);
        }
        enet_packet_destroy(event.packet);
        return;
    }
    case ENET_EVENT_TYPE_DISCONNECT:
    {
        if (found == m_Connections.end())
            return;
        Connection& c = *found->second;
        // What the program hears depends on what it was told before. An unfinished outgoing
        // attempt fails, and an established connection ends as a notice or a loss. An incoming
        // handshake was never announced, and refused or closing connections have had their say, so
        // those end quietly.
        switch (c.state)
        {
        case Connection::kConnecting:
        case Connection::kAwaitingAccept:
            QueueSynthesised(c.address, c.guid, ID_CONNECTION_ATTEMPT_FAILED);
            break;
        case Connection::kConnected:
            // The remote kit sends kNoticeData on a deliberate close. A timeout carries 0, so it
            // is reported as a lost connection.
            QueueSynthesised(c.address, c.guid,
                             event.data == kNoticeData ? ID_DISCONNECTION_NOTIFICATION : ID_CONNECTION_LOST);
            break;
        default:
            break;
        }
        m_Connections.erase(found);
        return;
    }
    default:
        return;
    }
}

// The handshake: challenge, response, then accept or refuse. Each kind is followed only in the
// role and state that expects it, so a response before the challenge or a second accept changes
// nothing and is just logged. An empty message becomes kind 0, which matches no branch.
void RakPeerInterface::HandleControl(Connection& c, const uint8_t* data, size_t length)
{
    BitStream stream(data, length);
    uint8_t kind = 0;
    if (!stream.ReadUInt8(kind))
        kind = 0;
    const std::string from = c.address.ToString();
    if (kind == kControlChallenge && c.outgoing && c.state == Connection::kConnecting)
    {
        RakNetGUID guid;
        uint8_t challenge[kChallengeBytes];
        SystemAddress external;
        uint64_t remoteTime = 0;
        if (!guid.Read(stream) || !stream.ReadBytes(challenge, kChallengeBytes) || !external.Read(stream) ||
            !stream.ReadUInt64(remoteTime))
        {
            KitLog("Malformed connection challenge from " + from);
            enet_peer_reset(c.peer);
            QueueSynthesised(c.address, c.guid, ID_CONNECTION_ATTEMPT_FAILED);
            m_Connections.erase(c.peer);
            return;
        }
        // Until now the remote identity was unassigned; events raised from here on carry it,
        // including a later refusal.
        c.guid = guid;
        c.externalAddress = external;
        c.clockOffset = int64_t(remoteTime - GetTimeMS());
        uint8_t proof[kProofBytes];
        ComputeProof(c.password, challenge, proof);
        // The response has the challenge's layout with the 32-byte proof in place of the random
        // bytes, 57 bytes in all: 1 + 10 + 32 + 6 + 8.
        BitStream response;
        response.WriteUInt8(kControlResponse);
        m_Guid.Write(response);
        response.WriteBytes(proof, kProofBytes);
        c.address.Write(response);
        response.WriteUInt64(GetTimeMS());
        OPENSSL_cleanse(proof, kProofBytes);
        c.state = Connection::kAwaitingAccept;
        SendControl(c.peer, response);
        return;
    }
    if (kind == kControlResponse && !c.outgoing && c.state == Connection::kAwaitingResponse)
    {
        RakNetGUID guid;
        uint8_t proof[kProofBytes];
        SystemAddress external;
        uint64_t remoteTime = 0;
        if (!guid.Read(stream) || !stream.ReadBytes(proof, kProofBytes) || !external.Read(stream) ||
            !stream.ReadUInt64(remoteTime))
        {
            KitLog("Malformed connection response from " + from);
            Refuse(c, ID_INVALID_PASSWORD);
            return;
        }
        uint8_t expected[kProofBytes];
        // The password is read when the response arrives, so a change through SetIncomingPassword
        // also applies to handshakes already under way. Connections made earlier are not checked
        // again.
        ComputeProof(m_IncomingPassword, c.challenge, expected);
        // CRYPTO_memcmp takes the same time wherever the first difference lies, so the delay of a
        // refusal does not tell how much of the proof was right.
        const bool match = CRYPTO_memcmp(expected, proof, kProofBytes) == 0;
        OPENSSL_cleanse(expected, kProofBytes);
        if (!match)
        {
            Refuse(c, ID_INVALID_PASSWORD);
            return;
        }
        c.guid = guid;
        // The identity is the remote system's, but the index is this side's: the number of the
        // ENet slot replaces whatever index was sent.
        c.guid.systemIndex = c.index;
        c.externalAddress = external;
        c.clockOffset = int64_t(remoteTime - GetTimeMS());
        // Set before the event is queued, because plug-ins see that event at once in Queue and
        // Send reaches only connections in kConnected.
        c.state = Connection::kConnected;
        BitStream accept;
        accept.WriteUInt8(kControlAccept);
        SendControl(c.peer, accept);
        QueueSynthesised(c.address, c.guid, ID_NEW_INCOMING_CONNECTION);
        return;
    }
    if (kind == kControlAccept && c.outgoing && c.state == Connection::kAwaitingAccept)
    {
        c.state = Connection::kConnected;
        QueueSynthesised(c.address, c.guid, ID_CONNECTION_REQUEST_ACCEPTED);
        return;
    }
    if (kind == kControlRefuse && c.outgoing && c.state != Connection::kConnected)
    {
        uint8_t reason = 0;
        stream.ReadUInt8(reason);
        // The reason byte is chosen by the remote system and is about to be raised as a local
        // event, so only the three refusal codes pass. Any other value, or a missing one, becomes
        // ID_CONNECTION_ATTEMPT_FAILED.
        if (reason != ID_NO_FREE_INCOMING_CONNECTIONS && reason != ID_CONNECTION_BANNED &&
            reason != ID_INVALID_PASSWORD)
            reason = ID_CONNECTION_ATTEMPT_FAILED;
        // With this state the disconnect event that follows raises nothing, so the program hears
        // of the refusal and not of a failed attempt as well.
        c.state = Connection::kRefused;
        enet_peer_disconnect(c.peer, 0);
        QueueSynthesised(c.address, c.guid, reason);
        return;
    }
    ReportRepeated("handshake", c.address, "Unexpected handshake message " + std::to_string(kind) + " from " + from);
}

// Checks a data message, converts its timestamp to the local clock and queues a copy. The copy is
// needed because HandleEvent destroys ENet's packet on return. Messages for a connection not yet
// accepted or already closing are dropped.
void RakPeerInterface::HandleData(Connection& c, const uint8_t* data, size_t length, bool reliable)
{
    const std::string from = c.address.ToString();
    if (c.state != Connection::kConnected)
    {
        ReportRepeated("early", c.address, "Dropped a packet from " + from + " before its connection was accepted");
        return;
    }
    if (length == 0 || length > kMaxPacketBytes)
    {
        ReportRepeated("size", c.address, "Dropped a packet of " + std::to_string(length) + " bytes from " + from);
        return;
    }
    // The kit's own events never come from a remote system: passed on, they
    // would be taken for a failed connection, a disconnection or a pong.
    const bool stamped = data[0] == ID_TIMESTAMP && length > kTimestampHeaderBytes;
    // Looks behind a timestamp header, so the check cannot be bypassed by one: ID_TIMESTAMP, eight
    // time bytes and then 20 gives id 20, ID_CONNECTION_LOST, and is dropped just like a bare 20.
    const uint8_t id = stamped ? data[kTimestampHeaderBytes] : data[0];
    if (IsLocalEventID(id))
    {
        ReportRepeated("local " + std::to_string(id), c.address,
                       "Dropped a packet from " + from + ": it carries the local event identifier " +
                           std::to_string(id));
        return;
    }
    std::vector<uint8_t> bytes(data, data + length);
    if (bytes[0] == ID_TIMESTAMP && length >= kTimestampHeaderBytes)
    {
        uint64_t remote = 0;
        for (size_t i = 1; i < kTimestampHeaderBytes; ++i)
            remote = (remote << 8) | bytes[i];
        // Unsigned subtraction also works for a negative offset, when the remote clock is behind:
        // an offset of -3000 turns 2100 into 5100. The result goes back big-endian into bytes 1 to
        // 8, so readers find a local time there.
        const uint64_t local = remote - uint64_t(c.clockOffset);
        for (size_t i = 0; i < 8; ++i)
            bytes[kTimestampHeaderBytes - 1 - i] = uint8_t(local >> (8 * i));
    }
    Queue(c.address, c.guid, std::move(bytes), reliable);
}

// Called for each datagram while ENet is being serviced; true means that ENet never sees it. Pings
// and pongs are answered or consumed here without a connection, and everything else goes on to
// AdmitConnectAttempt, whose answer is inverted because it says what to let through.
bool RakPeerInterface::HandleIntercept()
{
    const uint8_t* data = m_Host->receivedData;
    const size_t length = m_Host->receivedDataLength;
    if (length != kPingBytes || std::memcmp(data, kPingMagic, 3) != 0)
        return !AdmitConnectAttempt(data, length);
    if (data[3] == kPingKind)
    {
        uint8_t pong[kPingBytes];
        // The pong is the ping with its kind changed, so the eight time bytes return untouched and
        // HandlePong can match them.
        std::memcpy(pong, data, kPingBytes);
        pong[3] = kPongKind;
        ENetBuffer buffer;
        buffer.data = pong;
        buffer.dataLength = kPingBytes;
        enet_socket_send(m_Host->socket, &m_Host->receivedAddress, &buffer, 1);
        return true;
    }
    if (data[3] == kPongKind)
    {
        HandlePong(data);
        return true;
    }
    return false;
}

// Accepts a pong only when its address and its eight bytes match a ping still on record. The ping
// is then removed, so a duplicate of the same pong is dropped. The program gets nine bytes,
// ID_PONG and the sent time, from which it can work out the round trip.
void RakPeerInterface::HandlePong(const uint8_t* data)
{
    const SystemAddress from = FromEnet(m_Host->receivedAddress);
    uint64_t token = 0;
    for (size_t i = 0; i < 8; ++i)
        token = (token << 8) | data[4 + i];
    const uint64_t now = GetTimeMS();
    // Pings are appended in sending order, so the expired ones are all at the front.
    while (!m_Pings.empty() && now - m_Pings.front().sent >= kPingLifetimeMs)
        m_Pings.pop_front();
    auto ping = std::find_if(m_Pings.begin(), m_Pings.end(),
                             [&](const PendingPing& p) { return p.target == from && p.token == token; });
    if (ping == m_Pings.end())
    {
        ReportRepeated("pong", from, "Dropped a pong from " + from.ToString() + ": it answers no ping sent there");
        return;
    }
    m_Pings.erase(ping);
    std::vector<uint8_t> bytes(9);
    bytes[0] = ID_PONG;
    std::memcpy(bytes.data() + 1, data + 4, 8);
    Queue(from, UNASSIGNED_RAKNET_GUID, std::move(bytes));
}

// Limits how many slots unfinished handshakes can take, before ENet assigns one. True leaves the
// datagram to ENet, which includes anything that is not a CONNECT. False drops it without an
// answer. The counts come from ENet's own peer table, so no separate bookkeeping has to be kept in
// step.
bool RakPeerInterface::AdmitConnectAttempt(const uint8_t* data, size_t length)
{
    // ENet's header: the peer identifier with the flag and session bits (a
    // CONNECT names no peer yet), the send time when flagged, then the
    // command. Anything else is left to ENet, which drops what it cannot
    // read.
    if (length < sizeof(enet_uint16))
        return true;
    enet_uint16 peerID = 0;
    std::memcpy(&peerID, data, sizeof peerID);
    peerID = ntohs(peerID);
    const enet_uint16 flags = peerID & ENET_PROTOCOL_HEADER_FLAG_MASK;
    peerID &= ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    if (peerID != ENET_PROTOCOL_MAXIMUM_PEER_ID || (flags & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) != 0)
        return true;
    // The header is 4 bytes with the send time and 2 without, which decides where the command
    // starts. The length is checked against that before the command byte is read.
    const size_t headerSize = (flags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) != 0 ? sizeof(ENetProtocolHeader)
                                                                                 : sizeof(enet_uint16);
    if (length < headerSize + sizeof(ENetProtocolConnect) ||
        (data[headerSize] & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT)
        return true;
    ENetProtocolConnect connect;
    // Copied out because the command may lie at an address that is not aligned for the structure.
    std::memcpy(&connect, data + headerSize, sizeof connect);

    const ENetAddress& address = m_Host->receivedAddress;
    const SystemAddress from = FromEnet(address);
    size_t free = 0;
    size_t halfOpenFromAddress = 0;
    size_t halfOpenFromHost = 0;
    for (ENetPeer* peer = m_Host->peers; peer < m_Host->peers + m_Host->peerCount; ++peer)
    {
        if (peer->state == ENET_PEER_STATE_DISCONNECTED)
        {
            ++free;
            continue;
        }
        const bool sameHost = peer->address.host == address.host;
        const bool sameAddress = sameHost && peer->address.port == address.port;
        // A repeated CONNECT of a connection ENet already has: ENet knows
        // what to do with it.
        if (sameAddress && peer->state != ENET_PEER_STATE_CONNECTING && peer->connectID == connect.connectID)
            return true;
        if (sameHost && IsHalfOpen(peer))
        {
            ++halfOpenFromHost;
            halfOpenFromAddress += sameAddress ? 1 : 0;
        }
    }
    const std::string text = from.ToString();
    if (halfOpenFromAddress >= kMaxHalfOpenPerAddress)
    {
        ReportRepeated("attempt", from,
                       "Dropped a connection attempt from " + text +
                           ": too many of its connections are in their handshake");
        return false;
    }
    // Many sockets of one host may not take every slot either.
    if (halfOpenFromHost >= std::max(kMaxHalfOpenPerAddress, m_Host->peerCount / 2))
    {
        // Port 0 gives all sockets of the host one key in the repeated log; with the real port,
        // each new socket would start a line of its own.
        const SystemAddress host(from.binaryAddress, 0);
        ReportRepeated("host attempt", host,
                       "Dropped a connection attempt from " + text +
                           ": too many connections from its host are in their handshake");
        return false;
    }
    if (free == 0)
    {
        ReportRepeated("attempt", from,
                       "Dropped a connection attempt from " + text + ": no connection slot is free");
        return false;
    }
    // The last slots serve refusals: a second handshake from one address
    // may not take them.
    if (free <= kRefusalSlots && halfOpenFromAddress > 0)
    {
        ReportRepeated("attempt", from,
                       "Dropped a connection attempt from " + text + ": the slots left are kept for refusals");
        return false;
    }
    return true;
}

// The one entrance to m_Queue. It applies the limit per sender, then shows the packet to the
// plug-ins in the order they were attached; the first that returns true has consumed it and later
// ones do not see it. The limit comes first, so with 256 packets waiting the next is dropped
// before any plug-in sees it, the kit's own events included.
void RakPeerInterface::Queue(const SystemAddress& from, const RakNetGUID& guid, std::vector<uint8_t> bytes,
                             bool reliable, bool throughPlugins)
{
    size_t& queued = m_QueuedPerSender[from];
    if (queued >= kMaxQueuedPacketsPerPeer)
    {
        ReportRepeated("queue", from, "Dropped a packet from " + from.ToString() + ": too many packets waiting");
        return;
    }
    Packet* packet = new Packet;
    packet->systemAddress = from;
    packet->guid = guid;
    packet->storage = std::move(bytes);
    // Set after the move, because data points into the packet's own storage.
    packet->data = packet->storage.data();
    packet->length = uint32_t(packet->storage.size());
    packet->bitSize = packet->storage.size() * 8;
    packet->reliable = reliable;
    if (throughPlugins)
        for (PluginInterface* plugin : m_Plugins)
            if (plugin->OnReceive(*this, *packet))
            {
                delete packet;
                return;
            }
    // Tested after the plug-ins, so one that sets the length to 0 also keeps the packet from the
    // program. The sender's count rises only for packets that really wait.
    if (packet->length == 0)
    {
        delete packet;
        return;
    }
    ++queued;
    m_Queue.push_back(packet);
}

void RakPeerInterface::QueueSynthesised(const SystemAddress& from, const RakNetGUID& guid, uint8_t id)
{
    Queue(from, guid, std::vector<uint8_t>(1, id));
}

// ENet takes over the packet when enet_peer_send succeeds; on failure it stays with the caller and
// has to be destroyed here. Nothing is flushed, so the message leaves with ENet's next service or
// flush.
void RakPeerInterface::SendControl(ENetPeer* peer, const BitStream& stream)
{
    ENetPacket* packet = enet_packet_create(stream.GetData(), stream.GetNumberOfBytesUsed(), ENET_PACKET_FLAG_RELIABLE);
    if (packet != nullptr && enet_peer_send(peer, kControlChannel, packet) != 0)
        enet_packet_destroy(packet);
}

// Disconnects only after the queued messages have gone, since an immediate disconnect would
// discard the refusal and its reason. The state is kRefused from now on, so further messages are
// not followed, and ExpireHandshakes frees the slot if the remote system does not finish the
// disconnect.
void RakPeerInterface::Refuse(Connection& c, uint8_t reason)
{
    BitStream refuse;
    refuse.WriteUInt8(kControlRefuse);
    refuse.WriteUInt8(reason);
    SendControl(c.peer, refuse);
    c.state = Connection::kRefused;
    enet_peer_disconnect_later(c.peer, 0);
}

RakPeerInterface::Connection* RakPeerInterface::FindConnected(const SystemAddress& address) const
{
    for (auto& entry : m_Connections)
        if (entry.second->state == Connection::kConnected && entry.second->address == address)
            return entry.second.get();
    return nullptr;
}

bool RakPeerInterface::Send(const BitStream& stream, int priority, int reliability, int orderingChannel,
                            SystemAddress target, bool broadcast)
{
    // Only whole bytes travel: a stream of 13 bits is sent as 2 bytes and arrives as 16. A message
    // that needs its exact bit count has to carry it, as the RPC frame does.
    return Send(stream.GetData(), stream.GetNumberOfBytesUsed(), priority, reliability, orderingChannel, target,
                broadcast);
}

// Sends to one connection or to many, and returns true when ENet took the message for at least
// one. The priority and the ordering channel have no effect; the reliability only chooses between
// the reliable and the unreliable channel.
bool RakPeerInterface::Send(const uint8_t* data, size_t length, int, int reliability, int, SystemAddress target,
                            bool broadcast)
{
    if (m_Host == nullptr || data == nullptr || length == 0 || length > kMaxPacketBytes)
        return false;
    const bool reliable = reliability != UNRELIABLE && reliability != UNRELIABLE_SEQUENCED;
    const enet_uint8 channel = reliable ? kReliableChannel : kUnreliableChannel;
    const enet_uint32 flags = reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    bool sent = false;
    for (auto& entry : m_Connections)
    {
        Connection& c = *entry.second;
        if (c.state != Connection::kConnected)
            continue;
        // For a broadcast, target is the system to leave out, for example the one a message came
        // from. The unassigned address leaves out nobody. Otherwise target is the only receiver.
        if (broadcast ? c.address == target : c.address != target)
            continue;
        ENetPacket* packet = enet_packet_create(data, length, flags);
        if (packet == nullptr)
            continue;
        if (enet_peer_send(c.peer, channel, packet) != 0)
            enet_packet_destroy(packet);
        else
            sent = true;
        if (!broadcast)
            break;
    }
    // Puts the data on the wire now instead of at the next Service.
    if (sent)
        enet_host_flush(m_Host);
    return sent;
}

// Acts on the first connection with this address, in whatever state. With a notice the entry stays
// as kClosing until ENet reports the end, though IsConnected is false at once. Without one the
// entry is removed immediately and the remote system finds out by its timeout. Neither way raises
// an event on this side.
void RakPeerInterface::CloseConnection(SystemAddress target, bool sendNotification, int, int)
{
    for (auto it = m_Connections.begin(); it != m_Connections.end(); ++it)
    {
        Connection& c = *it->second;
        if (c.address != target)
            continue;
        if (sendNotification && c.state == Connection::kConnected)
        {
            c.state = Connection::kClosing;
            enet_peer_disconnect_later(c.peer, kNoticeData);
            enet_host_flush(m_Host);
        }
        else
        {
            enet_peer_reset(c.peer);
            m_Connections.erase(it);
        }
        return;
    }
}

bool RakPeerInterface::IsConnected(SystemAddress address) const { return FindConnected(address) != nullptr; }

SystemAddress RakPeerInterface::GetExternalID(SystemAddress target) const
{
    for (auto& entry : m_Connections)
    {
        const Connection& c = *entry.second;
        // The unassigned address asks for any connection's view and takes the first one in the
        // map, which is enough when only one server is connected.
        if (c.state == Connection::kConnected && (target.IsUnassigned() || c.address == target))
            return c.externalAddress;
    }
    return UNASSIGNED_SYSTEM_ADDRESS;
}

RakNetGUID RakPeerInterface::GetGuidFromSystemAddress(SystemAddress address) const
{
    const Connection* c = FindConnected(address);
    return c != nullptr ? c->guid : UNASSIGNED_RAKNET_GUID;
}

unsigned RakPeerInterface::NumberOfConnections() const
{
    unsigned count = 0;
    for (auto& entry : m_Connections)
        if (entry.second->state == Connection::kConnected)
            ++count;
    return count;
}

void RakPeerInterface::SetIncomingPassword(const char* password, int length)
{
    if (password == nullptr || length <= 0)
        m_IncomingPassword.clear();
    else
        m_IncomingPassword.assign(password, size_t(length));
}

void RakPeerInterface::RegisterAsRemoteProcedureCall(const char* name, RPCFunction function, void* userData)
{
    // Registering a name again replaces its function and user data.
    if (name != nullptr && function != nullptr)
        m_Calls[name] = RegisteredCall{function, userData};
}

bool RakPeerInterface::RPC(const char* name, const BitStream& parameters, int priority, int reliability,
                           int orderingChannel, SystemAddress target, bool broadcast, const uint64_t* timestamp)
{
    if (name == nullptr || std::strlen(name) > kMaxCompressedStringLength)
        return false;
    BitStream frame;
    WriteRPCFrame(frame, name, parameters, timestamp);
    return Send(frame, priority, reliability, orderingChannel, target, broadcast);
}

// Finds the function registered under the frame's name and runs it before returning. An empty
// string means that it was called; otherwise the text says why not, for the caller to log.
std::string RakPeerInterface::HandleRPCPacket(const uint8_t* data, size_t length, SystemAddress sender)
{
    RPCFrame frame;
    if (!ParseRPCFrame(data, length, frame))
        return "Malformed remote procedure call from " + sender.ToString();
    auto call = m_Calls.find(frame.name);
    if (call == m_Calls.end())
        return "Unknown remote procedure call '" + frame.name + "' from " + sender.ToString();
    RPCParameters parameters;
    parameters.functionName = call->first.c_str();
    // This points into the local frame, so the function must copy whatever it needs after it
    // returns.
    parameters.input = frame.parameters.GetData();
    parameters.numberOfBitsOfData = frame.parameters.GetNumberOfBitsUsed();
    parameters.sender = sender;
    parameters.hasTimestamp = frame.hasTimestamp;
    parameters.remoteTimestamp = frame.timestamp;
    // HandleData converts only packets that begin with ID_TIMESTAMP, so the time inside an RPC
    // frame is still the sender's and is converted here. Without an open connection to the sender
    // there is no offset, and the time is passed on as sent.
    if (frame.hasTimestamp)
        if (const Connection* c = FindConnected(sender))
            parameters.remoteTimestamp = frame.timestamp - uint64_t(c->clockOffset);
    parameters.recipient = this;
    parameters.userData = call->second.userData;
    call->second.function(&parameters);
    return std::string();
}

// Lets a plug-in put a packet into the queue without the plug-ins seeing it, so one that does this
// from OnReceive is not called again for its own packet. It goes to the end of the queue and
// counts towards the sender's limit.
void RakPeerInterface::PushBackPacket(const SystemAddress& from, const RakNetGUID& guid, std::vector<uint8_t> bytes)
{
    if (!bytes.empty())
        Queue(from, guid, std::move(bytes), true, false);
}

SystemAddress RakPeerInterface::GetSystemAddressFromGuid(RakNetGUID guid) const
{
    for (auto& entry : m_Connections)
        if (entry.second->state == Connection::kConnected && entry.second->guid == guid)
            return entry.second->address;
    return UNASSIGNED_SYSTEM_ADDRESS;
}

// Keeps the bare pointer, so the plug-in has to outlive the peer or be detached first. Attaching
// it twice has no effect.
void RakPeerInterface::AttachPlugin(PluginInterface* plugin)
{
    if (plugin == nullptr || std::find(m_Plugins.begin(), m_Plugins.end(), plugin) != m_Plugins.end())
        return;
    m_Plugins.push_back(plugin);
    plugin->OnAttach(*this);
}

void RakPeerInterface::DetachPlugin(PluginInterface* plugin)
{
    auto found = std::find(m_Plugins.begin(), m_Plugins.end(), plugin);
    if (found == m_Plugins.end())
        return;
    // Taken out of the list before OnDetach, so no packet or update reaches the plug-in once it
    // has been told.
    m_Plugins.erase(found);
    plugin->OnDetach(*this);
}

// Sends a 12-byte datagram from the host's own socket, with no connection needed: three magic
// bytes, the kind, and the time in big-endian order. True only says that it was sent; an answer
// arrives later as an ID_PONG packet.
bool RakPeerInterface::Ping(const char* host, uint16_t port)
{
    SystemAddress target;
    if (m_Host == nullptr || host == nullptr || !target.FromString(host))
        return false;
    target.port = port;
    uint8_t ping[kPingBytes];
    std::memcpy(ping, kPingMagic, 3);
    ping[3] = kPingKind;
    const uint64_t now = GetTimeMS();
    for (size_t i = 0; i < 8; ++i)
        ping[4 + i] = uint8_t(now >> (56 - 8 * i));
    ENetAddress address = ToEnet(target);
    ENetBuffer buffer;
    buffer.data = ping;
    buffer.dataLength = kPingBytes;
    if (enet_socket_send(m_Host->socket, &address, &buffer, 1) != int(kPingBytes))
        return false;
    // Its pong counts only from there and with this time.
    if (m_Pings.size() >= kMaxPendingPings)
        m_Pings.pop_front();
    // Recorded only after a successful send. At the limit the oldest ping is forgotten, and a pong
    // to it would then be dropped as unasked.
    m_Pings.push_back(PendingPing{target, now, now});
    return true;
}
} // namespace NetworkKit
