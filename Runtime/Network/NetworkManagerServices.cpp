// The network manager's use of the outside services: connecting to a server
// directly or through the proxy, the proxy's relayed messages, NAT
// punch-through through the facilitator and the internal-address attempt,
// the connection test and the ping queue.
#include "Runtime/Network/NetworkManager.h"

#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/NetworkUtility.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Utilities/Log.h"

#include "External/NetworkKit/NatPunchthroughClient.h"

#include <cstdarg>
#include <cstdio>

using namespace NetworkKit;

namespace
{
const char* const kLogSource = "NetworkManager";
const char* const kProxyResolveFailure =
    "Cannot resolve proxy address, make sure you are connected to the internet before connecting to a server.";

void EngineLog(int mode, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Formats into a fixed buffer of 1024 bytes, and vsnprintf cuts longer text off, so a long host
// name shortens the line but cannot overrun it. Unlike the NetLog helpers, it does not look at
// m_DebugLevel.
void EngineLog(int mode, const char* format, ...)
{
    char buffer[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    LogMessage(buffer, 0, kLogSource, 0, mode, 0, 0);
}

// Where the relayed client's own message starts in a proxied message: after
// the identifier and the client's address.
const size_t kProxiedMessageOffset = 7;
} // namespace

int NetworkManager::ConnectToServer(const std::string& host, int port, const std::string& password)
{
    // This comes before the checks, so a call refused with -3 for its port also leaves NAT off.
    SetNatEnabled(false);
    // The range must be checked while port is still an int: the later cast to uint16_t would turn
    // 65537 into 1 and connect to the wrong port.
    if (port <= 0 || port > 65535)
    {
        EngineLog(kLogModeError, "Failed to connect. This is caused by an incorrect parameters, internal error or too "
                                 "many existing connections.");
        return -3;
    }
    std::string dotted;
    SystemAddress server;
    // A name that gives no usable dotted address is not an error yet. The host text is passed on
    // as given, and in the direct case Connect decides whether to accept it.
    if (!ResolveHostName(host, dotted) || !server.FromString(dotted))
        dotted = host;
    server.port = uint16_t(port);
    if (m_ProxyEnabled)
    {
        // The return value is not used here. An address that is still 0 afterwards is caught by
        // the next condition, which then skips Connect and ends in -2.
        ResolveEndpoint(m_ProxyAddress, GetNetworkEndpointSettings().proxy, kProxyResolveFailure);
        const std::string proxyHost = m_ProxyAddress.ToString(false);
        if (m_ProxyAddress.binaryAddress == 0 ||
            !m_Peer->Connect(proxyHost.c_str(), m_ProxyAddress.port, m_ProxyPassword.data(),
                             int(m_ProxyPassword.size())))
        {
            EngineLog(kLogModeError, "Failed to connect to proxy server at %s\n", m_ProxyAddress.ToString().c_str());
            return -2;
        }
        NetLogInfo("Sent connect request to proxy at %s\n", m_ProxyAddress.ToString().c_str());
        // Through the proxy, Connect gets only the proxy's address and password, so the real
        // server's address and password are kept in members for later. They are stored once the
        // request is accepted; a result of -2 leaves the earlier values.
        m_ServerAddress = server;
        if (!password.empty())
            m_ConnectPassword = password;
    }
    else
    {
        // In the direct case the server's own password goes out with the request.
        // m_ConnectPassword is then replaced even by an empty one, while the proxy branch keeps
        // the earlier password when given an empty one.
        if (!m_Peer->Connect(dotted.c_str(), uint16_t(port), password.data(), int(password.size())))
        {
            EngineLog(kLogModeError, "Failed to connect. This is caused by an incorrect parameters, internal error or "
                                     "too many existing connections.");
            return -3;
        }
        m_ConnectPassword = password;
    }
    NetLogInfo("Running as client. No player ID set yet.");
    return 0;
}

// The target and password are stored before the connection starts, because the punch-through
// happens later and has only these members to work from. When the result is false they stay set
// and NAT stays on.
bool NetworkManager::ConnectThroughFacilitator(const RakNetGUID& target, const std::string& password)
{
    SetNatEnabled(true);
    m_NatTargetGUID = target;
    m_ConnectPassword = password;
    return ConnectToFacilitator();
}

bool NetworkManager::ConnectToFacilitator()
{
    if (!ResolveEndpoint(m_FacilitatorAddress, GetNetworkEndpointSettings().facilitator, nullptr))
    {
        EngineLog(kLogModeError, "Cannot resolve the NAT facilitator address");
        return false;
    }
    // Needs m_NatClient to exist, so NAT must be on before this is called;
    // ConnectThroughFacilitator turns it on first.
    m_NatClient->AddFacilitator(m_FacilitatorAddress);
    const std::string host = m_FacilitatorAddress.ToString(false);
    if (!m_Peer->Connect(host.c_str(), m_FacilitatorAddress.port, nullptr, 0))
    {
        EngineLog(kLogModeError, "Failed to connect to NAT facilitator at %s\n", m_FacilitatorAddress.ToString().c_str());
        return false;
    }
    return true;
}

void NetworkManager::ConnectToInternalAddresses(const std::vector<std::string>& addresses, uint16_t port,
                                                const std::string& password)
{
    m_ConnectPassword = password;
    bool sent = false;
    // Ping stands left of the || on purpose: with the operands swapped, the first success would
    // short-circuit the rest and the remaining addresses would never be pinged.
    for (const std::string& address : addresses)
        sent = m_Peer->Ping(address.c_str(), port) || sent;
    // Also taken for an empty address list. The event is sent at once and no attempt is marked
    // pending, so there is no wait for a pong that cannot come.
    if (!sent)
    {
        EngineLog(kLogModeError, "Failed to ping the internal addresses of the NAT target");
        SendToEveryone(EngineMessages::kOnFailedToConnect, -5);
        return;
    }
    m_InternalAttemptPending = true;
    m_InternalAttemptStart = GetNetworkTime();
}

void NetworkManager::RedirectFacilitator(const SystemAddress& facilitator)
{
    // Must be read before CloseConnection, which would otherwise change the answer.
    const bool wasConnected = m_Peer->IsConnected(m_FacilitatorAddress);
    m_Peer->CloseConnection(m_FacilitatorAddress, true, 0, LOW_PRIORITY);
    m_PreviousFacilitatorAddress = m_FacilitatorAddress;
    m_FacilitatorAddress = facilitator;
    // Without an earlier connection only the address moves, and the next ConnectToFacilitator
    // starts from the new one.
    if (!wasConnected)
        return;
    const std::string host = facilitator.ToString(false);
    if (!m_Peer->Connect(host.c_str(), facilitator.port, nullptr, 0))
        EngineLog(kLogModeError, "Internal problem connecting to new facilitator address");
    else
        m_NatClient->AddFacilitator(facilitator);
}

void NetworkManager::StartConnectionTest(int firstStage)
{
    // The old tester is destroyed before anything can fail, so after an unresolved address
    // GetConnectionTester returns null and the status is -2.
    m_ConnectionTester.reset();
    if (!ResolveEndpoint(m_ConnectionTesterAddress, GetNetworkEndpointSettings().connectionTester, nullptr))
    {
        EngineLog(kLogModeError, "Cannot resolve the connection tester address");
        m_TesterStatus = -2;
        return;
    }
    m_ConnectionTester = std::make_unique<ConnectionTester>(*this, m_ConnectionTesterAddress, firstStage,
                                                            m_LocalBindAddress.c_str());
    m_TesterStatus = m_ConnectionTester->GetStatus();
}

void NetworkManager::HandleTesterConnection()
{
    m_TesterStatus = 2;
    m_ConnectionTester->Finish(2);
}

void NetworkManager::QueuePing(PingRecord* record)
{
    if (record == nullptr)
        return;
    // The queue holds raw pointers, so this reference keeps the record alive even if the caller
    // releases its own before the ping starts.
    record->Retain();
    m_PingQueue.push_back(record);
}

// Starts one ping at most and does nothing while one is running. Three queued records therefore
// need three calls, each made after the previous thread has ended.
void NetworkManager::StartNextPing()
{
    if (m_PingQueue.empty() || m_PingThread.IsRunning())
        return;
    // Join the thread of the previous ping first.
    m_PingThread.WaitForExit(false);
    PingRecord* record = m_PingQueue.front();
    m_PingQueue.pop_front();
    m_PingThread.SetPriority(kNormalPriority);
    // The queue's reference goes to the thread, which releases it.
    m_PingThread.Run(PingThreadMain, record, 0, -1);
}

// Waits for the current ping only; records still in the queue stay there.
void NetworkManager::WaitForPingThread() { m_PingThread.WaitForExit(false); }

void NetworkManager::HandleProxiedMessage()
{
    Packet& packet = *m_CurrentPacket;
    const SystemAddress sender = packet.systemAddress;
    // Only the proxy this system uses relays clients; the proxy's address
    // comes from the settings, never from a packet.
    if (!m_ProxyEnabled || sender != m_ProxyAddress)
    {
        EngineLog(kLogModeError, "Dropped a proxied message from %s, which is not the proxy server in use",
                  sender.ToString().c_str());
        return;
    }
    BitStream in(packet.data, packet.length);
    in.IgnoreBits(8);
    SystemAddress client;
    size_t innerAt = kProxiedMessageOffset;
    // The order of the tests keeps the reads in bounds. With 7 bytes there is no inner identifier
    // and the message is dropped; with 8, data[7] can be read. If that byte is ID_TIMESTAMP, at
    // least one byte must follow the timestamp header, since the real identifier is read there.
    if (!client.Read(in) || packet.length <= innerAt ||
        (packet.data[innerAt] == ID_TIMESTAMP && packet.length <= innerAt + kTimestampHeaderBytes))
    {
        EngineLog(kLogModeError, "Dropped a short proxied message from %s", sender.ToString().c_str());
        return;
    }
    if (packet.data[innerAt] == ID_TIMESTAMP)
        innerAt += kTimestampHeaderBytes;
    const int inner = packet.data[innerAt];
    const std::string clientText = client.ToString();
    switch (inner)
    {
    case ID_RPC:
    {
        // Starts at the fixed offset and not at innerAt, so a timestamp header stays part of the
        // call. The client, not the proxy, is passed as the sender.
        const std::string error = m_Peer->HandleRPCPacket(packet.data + kProxiedMessageOffset,
                                                          packet.length - kProxiedMessageOffset, client);
        if (!error.empty())
            NetLogError("Error receiving proxy RPC: %s", error.c_str());
        return;
    }
    case ID_DISCONNECTION_NOTIFICATION:
        // The player number is looked up for the log before the record is removed; afterwards the
        // address would no longer lead to it.
        NetLogInfo("A proxied client has disconnected from this server. Player ID %d, IP %s",
                   GetPlayerIDByAddress(client), clientText.c_str());
        RemovePlayerByAddress(client);
        return;
    case ID_STATE_UPDATE:
    case ID_STATE_INITIAL:
    {
        NetLogTrace("State update from client %s, through proxy", clientText.c_str());
        // HandleStateMessage works on the current packet, so the inner message, with any timestamp
        // header, is repacked as if the client had sent it directly.
        Packet relayed;
        relayed.systemAddress = client;
        relayed.guid = packet.guid;
        relayed.reliable = packet.reliable;
        relayed.Assign(std::vector<uint8_t>(packet.data + kProxiedMessageOffset, packet.data + packet.length));
        m_CurrentPacket = &relayed;
        HandleStateMessage(client);
        // relayed is a local, so the pointer must be put back before the block ends or
        // m_CurrentPacket would dangle.
        m_CurrentPacket = &packet;
        return;
    }
    case ID_CLIENT_HELLO:
    {
        // Skips the inner identifier. The proxy's version comes first and must be consumed here,
        // because HandleNewClient expects the stream at the protocol version.
        BitStream hello(packet.data + innerAt + 1, packet.length - innerAt - 1);
        int32_t proxyVersion = 0;
        if (!hello.ReadInt32(proxyVersion))
        {
            EngineLog(kLogModeError, "Dropped a truncated proxied client hello from %s", clientText.c_str());
            return;
        }
        NetLogTrace("Proxy version %d", int(proxyVersion));
        HandleNewClient(client, hello);
        return;
    }
    default:
        NetLogError("Unhandled relayed message %d from %s", inner, clientText.c_str());
        return;
    }
}

void NetworkManager::HandleProxyServerHello()
{
    Packet& packet = *m_CurrentPacket;
    BitStream in(packet.data, packet.length);
    in.IgnoreBits(8);
    int32_t version = 0;
    uint16_t port = 0;
    if (!in.ReadInt32(version) || !in.ReadUInt16(port))
    {
        EngineLog(kLogModeError, "Dropped a short proxy server answer from %s", packet.systemAddress.ToString().c_str());
        return;
    }
    NetLogTrace("Proxy version %d", int(version));
    // Port 0 is the proxy's way of saying that it has none free. Any other value is kept as the
    // relay port and reported with -2, while 0 gives -1 and leaves m_RelayPort as it was.
    if (port != 0)
    {
        m_RelayPort = port;
        NetLogTrace("Successfully initialized relay service from proxy server. Using port %u.", unsigned(port));
        SendToEveryone(EngineMessages::kOnServerInitialized, -2);
    }
    else
    {
        NetLogTrace("Failed to initialize relay service from proxy server. No available ports reported.");
        SendToEveryone(EngineMessages::kOnServerInitialized, -1);
    }
}
