/*
 * Runs one end of a multiplayer session on top of a peer object: it takes packets from the peer,
 * sorts them by their first byte, and keeps the player table, role and view ID batches that follow
 * from them. PumpNetwork is the driver; it hands packets to DispatchPacket, which parks the packet
 * in m_CurrentPacket for DispatchMessage and the Handle methods to read. A session grows from an
 * accepted connection through a client hello and a welcome, and ShutdownPeer takes it back to the
 * disconnected state. Remote calls arrive through static functions that find their manager in the
 * call's user data.
 */
#include "Runtime/Network/NetworkManager.h"

#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Network/NetworkView.h"

#include "External/NetworkKit/NatPunchthroughClient.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/MapTransfer.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>

using namespace NetworkKit;

namespace
{
const char* const kLogSource = "NetworkManager";
// Written into the client's hello and the server's welcome, so both ends see the other's number.
const int32_t kProtocolVersion = 1;

// The text is cut at 1023 characters, because vsnprintf keeps the last byte of the buffer for the
// terminator. Longer messages lose their tail but do not overflow.
std::string FormatV(const char* format, va_list arguments)
{
    char buffer[1024];
    std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    return buffer;
}

// The attribute makes the compiler check the arguments against the format: the format is parameter
// 2 and the values start at 3. It sits on a separate declaration because GCC does not accept it
// there on a definition.
void EngineLog(int mode, const char* format, ...) __attribute__((format(printf, 2, 3)));
void EngineLog(int mode, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const std::string text = FormatV(format, arguments);
    va_end(arguments);
    LogMessage(text.c_str(), 0, kLogSource, 0, mode, 0, 0);
}

// The kit passes finished text without a level, so whatever it reports is logged as an error. The
// text is not run through a format again, so percent signs in it do no harm.
void KitLogToEngine(const char* message) { LogMessage(message, 0, kLogSource, 0, kLogModeError, 0, 0); }

// Every live manager, and every script call name registered so far: a
// name reaches the peers of the managers made before and after it.
std::vector<NetworkManager*>& LiveManagers()
{
    // A static inside the function is built on first use, so the list exists even if it is asked
    // for during static initialisation of another source file.
    static std::vector<NetworkManager*> managers;
    return managers;
}

std::vector<std::string>& ScriptCallNames()
{
    static std::vector<std::string> names;
    return names;
}

double RealtimeNow()
{
    // The peer's clock stands in while no time manager exists (tests).
    if (TimeManager* time = GetTimeManager())
        return time->GetRealtimeSinceStartup();
    // Milliseconds become seconds to match the time manager's unit: 2500 gives 2.5.
    return double(GetTimeMS()) / 1000.0;
}
} // namespace

// Registers the remote calls with the new peer, then lets ShutdownPeer put the session fields into
// their disconnected state before the default addresses and proxy settings are filled in.
// ResetNetworkSettings repeats these defaults, so a changed value has to be changed in both
// places.
NetworkManager::NetworkManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Peer(std::make_unique<RakPeerInterface>()),
      m_NatClient(std::make_unique<NatPunchthroughClient>())
{
    m_PingThread.SetName("DuzadPing");
    SetKitLogFunction(KitLogToEngine);
    m_Sendrate = 15.0f;
    m_AcceptingPackets = true;
    // The last argument comes back as userData when the call arrives. The static handlers cast it
    // to NetworkManager without a check, so it must be this object.
    m_Peer->RegisterAsRemoteProcedureCall("__RPCNetworkInstantiate", RPCNetworkInstantiate, this);
    m_Peer->RegisterAsRemoteProcedureCall("__RPCReceiveViewIDBatch", RPCReceiveViewIDBatch, this);
    m_Peer->RegisterAsRemoteProcedureCall("__RPCRequestViewIDBatch", RPCRequestViewIDBatch, this);
    m_Peer->RegisterAsRemoteProcedureCall("__RPCNetworkDestroy", RPCNetworkDestroy, this);
    // Script calls registered before this manager existed are caught up here; later ones reach it
    // through the LiveManagers list it joins below.
    for (const std::string& name : ScriptCallNames())
        m_Peer->RegisterAsRemoteProcedureCall(name.c_str(), NetworkView::OnCallArrived, this);
    LiveManagers().push_back(this);
    m_ViewIDReserve = 100;
    m_TesterStatus = -1;
    m_NatEnabled = false;
    // Depends on m_Peer, which the initialiser list has already made.
    ShutdownPeer(0, true);
    m_FacilitatorAddress = SystemAddress(0, 50005);
    m_ConnectionTesterAddress = SystemAddress(0, 10737);
    m_TesterStatus = -1;
    m_MaxConnections = 0;
    m_ProxyAddress = SystemAddress(0, 10746);
    m_ProxyEnabled = false;
    m_ProxyPassword.clear();
}

// Takes the manager out of the shared list first, so that RegisterScriptCall can no longer reach a
// peer that is going away.
NetworkManager::~NetworkManager()
{
    std::vector<NetworkManager*>& live = LiveManagers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // The ping thread is waited for before the queued records are released, so that the queue is
    // not taken apart while a ping is still running.
    WaitForPingThread();
    for (PingRecord* record : m_PingQueue)
        record->Release();
    m_PingQueue.clear();
    m_ConnectionTester.reset();
    // Quietly: the game objects may be gone already.
    if (m_Peer)
    {
        // The plugin is detached while both objects still exist; otherwise the peer could be left
        // with a pointer to a destroyed NAT client.
        m_Peer->DetachPlugin(m_NatClient.get());
        m_Peer->Shutdown(0);
    }
}

// An interface set on this manager wins over the global one. The result may be null, and callers
// here test for that.
MasterServerInterface* NetworkManager::GetMasterServerInterface() const
{
    return m_MasterServer != nullptr ? m_MasterServer : GetMasterServerInterfacePtr();
}

// Adds a script call name to the shared list and to the peers of the managers alive now. A
// repeated name is stored once, but it is still registered again with those peers. A null name is
// ignored.
void NetworkManager::RegisterScriptCall(const char* name)
{
    if (name == nullptr)
        return;
    std::vector<std::string>& names = ScriptCallNames();
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
    for (NetworkManager* manager : LiveManagers())
        manager->m_Peer->RegisterAsRemoteProcedureCall(name, NetworkView::OnCallArrived, manager);
}

void NetworkManager::RegisterClass()
{
    // The parent class must be known before this one names it as its base, and the test keeps it
    // from being registered twice.
    if (!IsClassRegistered(GlobalGameManager::kClassID))
        GlobalGameManager::RegisterClass();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, "NetworkManager", sizeof(NetworkManager),
                          ProduceObject<NetworkManager>, false);
}

IMPLEMENT_OBJECT_SERIALIZE(NetworkManager)

namespace
{
// The three log helpers: a line of the given mode once the debug level
// reaches the helper's level.
void LogNetworkLine(int debugLevel, int needed, int mode, const char* format, va_list arguments)
{
    // With a debug level of 0, errors (needed 0) pass while info (1) and trace (2) stop here,
    // before any formatting is done.
    if (debugLevel < needed)
        return;
    const std::string text = FormatV(format, arguments);
    LogMessage(text.c_str(), 0, kLogSource, 0, mode, 0, 0);
}
} // namespace

// The wrappers own the argument list: once LogNetworkLine has consumed it, va_end is the one thing
// that may still be done with it.
void NetworkManager::NetLogError(const char* format, ...) const
{
    va_list arguments;
    va_start(arguments, format);
    LogNetworkLine(m_DebugLevel, 0, kLogModeError, format, arguments);
    va_end(arguments);
}

void NetworkManager::NetLogInfo(const char* format, ...) const
{
    va_list arguments;
    va_start(arguments, format);
    LogNetworkLine(m_DebugLevel, 1, kLogModeLog, format, arguments);
    va_end(arguments);
}

void NetworkManager::NetLogTrace(const char* format, ...) const
{
    va_list arguments;
    va_start(arguments, format);
    LogNetworkLine(m_DebugLevel, 2, kLogModeLog, format, arguments);
    va_end(arguments);
}

// Sends the argument along just for messages declared with an int parameter; for others it is
// dropped and empty data goes out, so callers may pass 0 for a message without one.
void NetworkManager::SendToEveryone(const MessageIdentifier& message, int argument)
{
    SendMessageToEveryone(message, message.parameterClassID == kMessageParameterInt
                                       ? MessageData(kMessageParameterInt, argument)
                                       : MessageData());
}

// Sets up the server's own state; opening the peer for connections is not done here. The server
// takes player number 0, which is why HandleNewClient increments before it hands out a number.
void NetworkManager::BeginServer(int maxConnections)
{
    m_Role = kServer;
    m_OwnNumber = 0;
    m_MaxConnections = maxConnections;
    // One bit per group, so all 32 groups are on.
    m_SendGroups = 0xFFFFFFFFu;
    // The last two arguments are the server's number and this system's own number. They are both 0
    // here, whereas a client passes the two numbers from its welcome.
    m_ViewIDAllocator.Configure(m_ViewIDAllocator.GetBatchSize(), m_ViewIDReserve, 0, 0);
}

void NetworkManager::SetNatEnabled(bool enabled)
{
    // Without this return, setting the same value twice would attach or detach the plugin a second
    // time.
    if (enabled == m_NatEnabled)
        return;
    m_NatEnabled = enabled;
    if (enabled)
        m_Peer->AttachPlugin(m_NatClient.get());
    else
        m_Peer->DetachPlugin(m_NatClient.get());
}

// One network step, in this order: service the peer, expire a pending internal attempt, advance
// the connection tester and the pings, handle the waiting packets, then send state if it is due.
void NetworkManager::PumpNetwork()
{
    // ENet is serviced even while packets are not taken, so connections
    // stay alive and the packets wait in the peer's queue.
    m_Peer->Service();
    Packet* packet = m_AcceptingPackets ? m_Peer->Receive() : nullptr;

    // Whole seconds of the wall clock.
    if (m_InternalAttemptPending && int64_t(GetNetworkTime() - m_InternalAttemptStart) > 5)
    {
        // Cleared before the message goes out, so the failure is reported once, and a pong that
        // comes later no longer starts a connection.
        m_InternalAttemptPending = false;
        NetLogError("Unable to connect internally to NAT target(s), no response.");
        SendToEveryone(EngineMessages::kOnFailedToConnect, -5);
    }

    if (m_ConnectionTester)
        m_TesterStatus = m_ConnectionTester->Update();

    StartNextPing();

    MasterServerInterface* master = GetMasterServerInterface();
    while (packet != nullptr)
    {
        // Packets from the master server go to its interface whole and skip the dispatcher, so
        // m_CurrentPacket is not set for them.
        if (master != nullptr && packet->systemAddress == master->GetMasterServerAddress())
            master->HandleMessage(*packet);
        else
            DispatchPacket(*packet);
        m_CurrentPacket = nullptr;
        // The packet's memory goes back to the peer here, so a handler must not keep a pointer
        // into it.
        m_Peer->DeallocatePacket(packet);
        // The flag is read again on each round because a handler may switch it off; the remaining
        // packets then stay in the peer's queue.
        packet = m_AcceptingPackets ? m_Peer->Receive() : nullptr;
    }

    // Tested after the loop because a handler may have shut the peer down.
    if (!m_Peer->IsActive())
        return;

    const double now = RealtimeNow();
    // The rate is in passes per second: at 15 the next pass is due about 0.067 seconds after the
    // last. A rate of 0 turns state sending off, and the test for it also guards the division.
    // ShutdownPeer sets the last time to -1, so at the default rate the first pass of a session
    // does not wait.
    if (m_Sendrate > 0.0f && m_LastStateSend + 1.0 / m_Sendrate < now && !m_Players.empty())
    {
        SendStatePass();
        m_LastStateSend = now;
    }
}

// Finds the message's real identifier and makes the packet current for the length of one dispatch.
void NetworkManager::DispatchPacket(Packet& packet)
{
    if (packet.length == 0 || packet.data == nullptr)
    {
        EngineLog(kLogModeError, "Dropped an empty packet from %s", packet.systemAddress.ToString().c_str());
        return;
    }
    int id = packet.data[0];
    // A timestamped packet carries its own identifier right after the timestamp header. The length
    // must exceed the header for that byte to exist; if it does not, the id stays ID_TIMESTAMP.
    if (id == ID_TIMESTAMP && packet.length > kTimestampHeaderBytes)
        id = packet.data[kTimestampHeaderBytes];
    m_CurrentPacket = &packet;
    DispatchMessage(id);
    m_CurrentPacket = nullptr;
}

// Routes one message by its identifier. It relies on m_CurrentPacket, as do the handlers it calls,
// so they can run just while DispatchPacket holds a packet.
void NetworkManager::DispatchMessage(int id)
{
    if (m_CurrentPacket == nullptr)
        return;
    Packet& packet = *m_CurrentPacket;
    const SystemAddress sender = packet.systemAddress;
    const std::string senderText = sender.ToString();
    switch (id)
    {
    case ID_INTERNAL_PING:
        return;
    case ID_RPC:
    {
        const std::string error = m_Peer->HandleRPCPacket(packet.data, packet.length, sender);
        if (!error.empty())
            m_Peer->ReportRepeated("call", sender, error);
        return;
    }
    case ID_CONNECTION_REQUEST_ACCEPTED:
        HandleConnectionAccepted();
        return;
    case ID_CONNECTION_ATTEMPT_FAILED:
        EngineLog(kLogModeError, "The connection request to %s failed. Are you sure the server can be connected to?",
                  senderText.c_str());
        SendToEveryone(EngineMessages::kOnFailedToConnect, ID_CONNECTION_ATTEMPT_FAILED);
        return;
    case ID_ALREADY_CONNECTED:
        NetLogError("Failed to connect to %s because this system is already connected. This can occur when the "
                    "network connection is disconnected too quickly for the remote system to receive the disconnect "
                    "notification, for example when using Network.Disconnect(0).",
                    senderText.c_str());
        SendToEveryone(EngineMessages::kOnFailedToConnect, ID_ALREADY_CONNECTED);
        return;
    case ID_NEW_INCOMING_CONNECTION:
        // The tester's address is checked before the role, since the tester connects in from
        // outside whether or not this system is a server.
        if (sender == m_ConnectionTesterAddress && m_ConnectionTester)
            HandleTesterConnection();
        else if (m_Role == kServer)
            NetLogInfo("New connection established (%s)", senderText.c_str());
        else
        {
            // Without the server role there is no player table to put the newcomer in, so the
            // connection is closed again.
            m_Peer->CloseConnection(sender, true, 0, LOW_PRIORITY);
            NetLogError("New incoming connection but not a server.");
        }
        return;
    case ID_NO_FREE_INCOMING_CONNECTIONS:
        EngineLog(kLogModeError, "The system we attempted to connect to is not accepting new connections.");
        SendToEveryone(EngineMessages::kOnFailedToConnect, ID_NO_FREE_INCOMING_CONNECTIONS);
        return;
    case ID_DISCONNECTION_NOTIFICATION:
    case ID_CONNECTION_LOST:
        HandleDisconnection(id);
        return;
    case ID_CONNECTION_BANNED:
        EngineLog(kLogModeError, "We are banned from the system we attempted to connect to.");
        SendToEveryone(EngineMessages::kOnFailedToConnect, ID_CONNECTION_BANNED);
        return;
    case ID_INVALID_PASSWORD:
        if (sender == m_ProxyAddress)
            EngineLog(kLogModeError, "The proxy server is using a password and has refused our connection because "
                                     "we did not set it correctly.");
        else
            EngineLog(kLogModeError, "The remote system is using a password and has refused our connection because "
                                     "we did not set the correct password.");
        SendToEveryone(EngineMessages::kOnFailedToConnect, ID_INVALID_PASSWORD);
        return;
    case ID_PONG:
        EngineLog(kLogModeLog, "Received pong from %s", senderText.c_str());
        // A pong outside an internal attempt is just logged. During one, it shows which address
        // answers, and that address is connected to.
        if (m_InternalAttemptPending)
        {
            m_InternalAttemptPending = false;
            // A copy, so that the argument stays intact if the call changes m_ConnectPassword, as
            // ShutdownPeer does when it clears the field.
            const std::string password = m_ConnectPassword;
            ConnectToServer(sender.ToString(false), sender.port, password);
        }
        return;
    case 69:
    case 71:
    case 73:
    case 74:
        HandleNatMessage(id);
        return;
    case ID_CLIENT_WELCOME:
        HandleClientWelcome();
        return;
    case ID_CLIENT_HELLO:
    {
        BitStream stream(packet.data, packet.length);
        // Leaves the stream just behind the hello's identifier. A plain hello has one byte to
        // skip; a timestamped one has the header before the identifier, so the header's length is
        // skipped as well.
        stream.IgnoreBits(8);
        if (packet.data[0] == ID_TIMESTAMP)
            stream.IgnoreBits(8 * kTimestampHeaderBytes);
        // An unassigned address tells HandleNewClient that the client is connected directly and
        // not through a proxy.
        HandleNewClient(UNASSIGNED_SYSTEM_ADDRESS, stream);
        return;
    }
    case ID_PROXIED_MESSAGE:
        HandleProxiedMessage();
        return;
    case ID_PROXY_SERVER_HELLO:
        HandleProxyServerHello();
        return;
    case ID_STATE_UPDATE:
    case ID_STATE_INITIAL:
        HandleStateMessage(sender);
        return;
    case ID_REMOVE_BUFFERED_RPCS:
        HandleRemoveBufferedCallsMessage();
        return;
    default:
        m_Peer->ReportRepeated("unhandled " + std::to_string(packet.data[0]), sender,
                               "Unhandled message " + std::to_string(packet.data[0]) + " from " + senderText);
        return;
    }
}

// Handles four identifiers with three layouts after the first byte: 69 and 71 carry a GUID, 73 a
// flag that tells whether this side initiated the attempt, and 74 a byte with the same meaning. A
// message too short for its layout is logged and dropped.
void NetworkManager::HandleNatMessage(int id)
{
    Packet& packet = *m_CurrentPacket;
    const std::string senderText = packet.systemAddress.ToString();
    BitStream stream(packet.data, packet.length);
    stream.IgnoreBits(8);
    if (id == 69 || id == 71)
    {
        RakNetGUID target;
        if (!target.Read(stream))
        {
            EngineLog(kLogModeError, "Dropped a short NAT message %d from %s", id, senderText.c_str());
            return;
        }
        if (id == 69)
            EngineLog(kLogModeError, "NAT target %s not connected to NAT facilitator %s\n", target.ToString().c_str(),
                      senderText.c_str());
        else
            EngineLog(kLogModeError, "Connection to target %s lost\n", target.ToString().c_str());
        SendToEveryone(EngineMessages::kOnFailedToConnect, id);
        return;
    }
    if (id == 73)
    {
        bool initiated = false;
        if (!stream.Read(initiated))
        {
            EngineLog(kLogModeError, "Dropped a short NAT message %d from %s", id, senderText.c_str());
            return;
        }
        const std::string guid = packet.guid.ToString();
        // Just the initiating side was trying to connect, so just that side tells the game about
        // the failure.
        if (initiated)
        {
            EngineLog(kLogModeError, "Initiating NAT punchthrough attempt to target %s failed\n", guid.c_str());
            SendToEveryone(EngineMessages::kOnFailedToConnect, id);
        }
        else
            EngineLog(kLogModeError, "Receiving NAT punchthrough attempt from target %s failed\n", guid.c_str());
        return;
    }
    // The next test reads data[1], which needs at least two bytes.
    if (packet.length < 2)
    {
        EngineLog(kLogModeError, "Dropped a short NAT message %d from %s", id, senderText.c_str());
        return;
    }
    // A nonzero byte means this side asked for the path, so it now opens the real connection with
    // the stored password. The other side does nothing but log, and waits for that connection to
    // come in.
    if (packet.data[1] != 0)
    {
        NetLogInfo("Successfully performed NAT punchthrough to %s\n", senderText.c_str());
        m_ServerAddress = packet.systemAddress;
        const std::string host = packet.systemAddress.ToString(false);
        if (!m_Peer->Connect(host.c_str(), packet.systemAddress.port, m_ConnectPassword.data(),
                             int(m_ConnectPassword.size())))
            EngineLog(kLogModeError, "Failed to connect. This is caused by an incorrect parameters, internal error or "
                                     "too many existing connections.");
    }
    else
        NetLogInfo("Successfully accepted NAT punchthrough connection from %s\n", senderText.c_str());
}

// Decides what an accepted outgoing connection was for, by address and role. The facilitator and
// proxy cases return early, so what reaches the end is a connection over which this system
// introduces itself as a client.
void NetworkManager::HandleConnectionAccepted()
{
    const SystemAddress sender = m_CurrentPacket->systemAddress;
    const std::string senderText = sender.ToString();
    const bool fromFacilitator = sender == m_FacilitatorAddress;
    const bool fromProxy = sender == m_ProxyAddress;
    if (!m_NatEnabled && fromFacilitator && m_Role == kServer)
    {
        NetLogInfo("Connected to facilitator at %s\n", senderText.c_str());
        return;
    }
    if (m_NatEnabled && fromFacilitator)
    {
        NetLogInfo("Connected to facilitator at %s\n", senderText.c_str());
        // A server just stays connected to the facilitator. A client came here to reach a target,
        // so it asks for a path to it; the answer arrives later in HandleNatMessage.
        if (m_Role != kServer)
        {
            NetLogInfo("Doing NAT punch through to %s using %s\n", m_NatTargetGUID.ToString().c_str(),
                       senderText.c_str());
            if (!m_NatClient->OpenNAT(m_NatTargetGUID, sender))
                EngineLog(kLogModeError, "Failed to ask the NAT facilitator at %s for a path to %s",
                          senderText.c_str(), m_NatTargetGUID.ToString().c_str());
        }
        return;
    }
    if (fromProxy && m_Role == kServer)
    {
        if (!m_ProxyEnabled)
            EngineLog(kLogModeError, "Connected to proxy server but proxy support not enabled.");
        else
        {
            m_Stream.Reset();
            m_Stream.WriteUInt8(ID_PROXY_SERVER_HELLO);
            if (!m_Peer->Send(m_Stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_ProxyAddress, false))
                EngineLog(kLogModeError, "Failed to send server init to proxy server.");
            else
                NetLogInfo("Sending init req. to proxy server at %s", senderText.c_str());
        }
        return;
    }
    m_Stream.Reset();
    SystemAddress target = sender;
    if (m_ProxyEnabled)
    {
        m_Stream.WriteUInt8(ID_PROXY_CLIENT_HELLO);
        m_Stream.WriteInt32(1);
        // Tells the proxy which server is meant, so m_ServerAddress must still hold the real
        // server here. HandleClientWelcome replaces it with the proxy's address later.
        m_ServerAddress.Write(m_Stream);
        // The proxy's format carries the server's password as it is.
        m_Stream.Write(!m_ConnectPassword.empty());
        if (!m_ConnectPassword.empty())
        {
            // The length goes ahead of the bytes, and both are left out when the flag written
            // before them is false.
            m_Stream.WriteInt32(int32_t(m_ConnectPassword.size()));
            m_Stream.WriteBytes(m_ConnectPassword.data(), m_ConnectPassword.size());
        }
        m_Stream.Write(m_NatEnabled);
        m_Stream.WriteInt32(1);
        NetLogInfo("Sending init req. to %s, relayed through proxy", m_ServerAddress.ToString().c_str());
        target = m_ProxyAddress;
    }
    else
    {
        m_Stream.WriteUInt8(ID_CLIENT_HELLO);
        m_Stream.WriteInt32(kProtocolVersion);
        // HandleClientWelcome accepts a welcome from this address and no other when no proxy is
        // used, so it has to be set before the reply can come.
        m_ServerAddress = sender;
    }
    if (!m_Peer->Send(m_Stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, target, false))
        EngineLog(kLogModeError, "Failed to send client init to server.");
    NetLogInfo("Connected to %s\n", senderText.c_str());
}

// Admits a client on the server: gives it a number, records it, answers with a welcome that holds
// its first view ID batches, then sends the buffered calls and tells the game. The stream must
// stand just behind the hello's identifier. For a relayed client proxiedAddress is set, and the
// packet's sender is the proxy.
void NetworkManager::HandleNewClient(const SystemAddress& proxiedAddress, BitStream& stream)
{
    Packet& packet = *m_CurrentPacket;
    const SystemAddress sender = packet.systemAddress;
    if (m_Role != kServer)
    {
        EngineLog(kLogModeError, "Dropped a client hello from %s: this system is not a server",
                  sender.ToString().c_str());
        return;
    }
    int32_t version = 0;
    if (!stream.ReadInt32(version))
    {
        EngineLog(kLogModeError, "Dropped a truncated client hello from %s", sender.ToString().c_str());
        return;
    }
    // Incremented first, so the first client after a shutdown gets 1 and 0 stays the server's.
    // Numbers are not reused when a player leaves.
    const int newID = ++m_LastNumberGiven;
    NetLogTrace("Network protocol version %d connected", version);

    NetworkPlayerRecord record;
    record.number = newID;
    // RemovePlayerByAddress gives this index back when the player goes.
    record.scopeIndex = TakeScopeIndex();
    record.guidText = packet.guid.ToString();
    m_Stream.Reset();
    if (!proxiedAddress.IsUnassigned())
    {
        record.address = proxiedAddress;
        record.viaProxy = true;
        NetLogInfo("Registering new proxied client %s", proxiedAddress.ToString().c_str());
        // The relay identifier and the client's address come before the welcome, so the proxy can
        // tell whom to pass it to. The packet itself still goes to the sender, which is the proxy.
        m_Stream.WriteUInt8(ID_PROXY_RELAY);
        proxiedAddress.Write(m_Stream);
    }
    else
        record.address = sender;
    // The table gets a copy, so later changes to the local record do not reach it. The player is
    // added before the game is told, so receivers of the connect message can look the number up.
    m_Players.push_back(record);

    const int batchSize = m_ViewIDAllocator.GetBatchSize();
    const int batchCount = WelcomeBatchCount();
    m_Stream.WriteUInt8(ID_CLIENT_WELCOME);
    m_Stream.WriteInt32(kProtocolVersion);
    m_Stream.WriteInt32(m_OwnNumber);
    m_Stream.WriteInt32(newID);
    m_Stream.WriteInt32(batchSize);
    m_Stream.WriteInt32(batchCount);
    // The client reads exactly as many batch numbers as the count above announces, so the count
    // and this loop must agree.
    for (int i = 0; i < batchCount; ++i)
        m_Stream.WriteInt32(m_ViewIDAllocator.GrantBatch(newID));
    NetLogTrace("Allocated %d batches of size %d for player %d", batchCount, batchSize, newID);

    if (m_Peer->Send(m_Stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, sender, false))
        NetLogInfo("Sent initalization to player %d", newID);
    else
        EngineLog(kLogModeError, "Failed to send initialization message to new client");
    // Buffered calls come after the welcome, which is what gives the client its number and view
    // IDs.
    SendBufferedCalls(record);
    SendToEveryone(EngineMessages::kOnPlayerConnected, newID);
}

// Rounds the reserve up to whole batches. With a reserve of 100 and batches of 50 it is 99 / 50 +
// 1 = 2; with a reserve of 101 it is 100 / 50 + 1 = 3.
int NetworkManager::WelcomeBatchCount() const
{
    // The reserve is at least 1 (its setter sees to it), so this is too.
    return (m_ViewIDReserve - 1) / m_ViewIDAllocator.GetBatchSize() + 1;
}

// The client's half of the handshake. Sender, length and counts are checked before any member is
// changed, so a refused welcome leaves the session as it was.
void NetworkManager::HandleClientWelcome()
{
    Packet& packet = *m_CurrentPacket;
    const SystemAddress sender = packet.systemAddress;
    const std::string senderText = sender.ToString();
    // Through a proxy the welcome arrives from the proxy's address, not from the server's.
    const bool fromServer = m_ProxyEnabled ? sender == m_ProxyAddress : sender == m_ServerAddress;
    if (m_Role == kServer || !fromServer)
    {
        EngineLog(kLogModeError, "Dropped a welcome message from %s, which is not the server this system connected to",
                  senderText.c_str());
        return;
    }
    BitStream stream(packet.data, packet.length);
    uint8_t identifier = 0;
    stream.ReadUInt8(identifier);
    if (identifier == ID_TIMESTAMP)
        stream.IgnoreBits(8 * kTimestampHeaderBytes);
    int32_t version = 0, serverNumber = 0, ownNumber = 0, batchSize = 0, batchCount = 0;
    if (!stream.ReadInt32(version) || !stream.ReadInt32(serverNumber) || !stream.ReadInt32(ownNumber) ||
        !stream.ReadInt32(batchSize) || !stream.ReadInt32(batchCount))
    {
        EngineLog(kLogModeError, "Dropped a truncated welcome message from %s", senderText.c_str());
        return;
    }
    // The count is bounded by the message itself: every batch number it
    // announces must be there.
    if (batchSize <= 0 || batchCount < 0 || size_t(batchCount) * 32 > stream.GetNumberOfUnreadBits())
    {
        EngineLog(kLogModeError, "Dropped a welcome message from %s with %d batches of size %d", senderText.c_str(),
                  int(batchCount), int(batchSize));
        return;
    }
    // The allocator gets the batch size and the two player numbers before it is given the batches
    // they apply to.
    m_ViewIDAllocator.Configure(batchSize, m_ViewIDReserve, serverNumber, ownNumber);
    for (int32_t i = 0; i < batchCount; ++i)
    {
        int32_t batch = 0;
        stream.ReadInt32(batch);
        m_ViewIDAllocator.AcceptBatch(batch);
    }
    m_OwnNumber = ownNumber;
    NetworkPlayerRecord server;
    server.number = serverNumber;
    // The server is the one system recorded here, so it gets a fixed index instead of one from
    // TakeScopeIndex.
    server.scopeIndex = 0;
    server.address = sender;
    m_Players.push_back(server);
    m_Role = kClient;
    m_SendGroups = 0xFFFFFFFFu;
    // From here on the proxy stands for the server: RPCReceiveViewIDBatch compares senders with
    // this address.
    if (m_ProxyEnabled)
        m_ServerAddress = m_ProxyAddress;
    // Sent after role, number and player table are in place, so receivers already find a connected
    // client.
    SendToEveryone(EngineMessages::kOnConnectedToServer, 0);
    NetLogInfo("Set player ID to %d\n", int(ownNumber));
}

// Works out whose connection ended, and the order matters: the service addresses are tested before
// the server's general case, which treats the sender as a player.
void NetworkManager::HandleDisconnection(int id)
{
    const SystemAddress sender = m_CurrentPacket->systemAddress;
    const std::string senderText = sender.ToString();
    // The end of a connection to a former master server or facilitator is no client leaving.
    // Without this return, a server would go on to look for a player at that address and log an
    // error.
    if (m_Role == kServer && (sender == m_PreviousMasterServerAddress || sender == m_PreviousFacilitatorAddress))
        return;
    if (sender == m_ConnectionTesterAddress)
        return;
    if (sender == m_FacilitatorAddress && m_Role == kServer)
    {
        const std::string host = m_FacilitatorAddress.ToString(false);
        // A server keeps its facilitator connection up so that clients can still ask for a path to
        // it, hence the immediate reconnect.
        if (m_Peer->Connect(host.c_str(), m_FacilitatorAddress.port, nullptr, 0))
            EngineLog(kLogModeLog, "Connection lost to NAT facilitator, reconnecting.\n");
        else
            EngineLog(kLogModeError, "Failed to reconnect to NAT facilitator at %s\n", senderText.c_str());
        return;
    }
    if (sender == m_ProxyAddress)
    {
        NetLogTrace("Lost connection to proxy server at %s", senderText.c_str());
        if (m_Role == kClient)
            SendToEveryone(EngineMessages::kOnDisconnectedFromServer, id);
        return;
    }
    if (m_Role == kServer)
    {
        NetLogInfo("A client has disconnected from this server. Player ID %d, IP %s", GetPlayerIDByAddress(sender),
                   senderText.c_str());
        RemovePlayerByAddress(sender);
        return;
    }
    if (m_Role == kClient && sender == m_ServerAddress)
    {
        EngineLog(kLogModeLog, "The server has disconnected from the client. Most likely the server has shut down.");
        // Sent before the table and role are cleared, so receivers can still see the session that
        // is ending.
        SendToEveryone(EngineMessages::kOnDisconnectedFromServer, id);
        m_Players.clear();
        m_Role = kDisconnected;
        return;
    }
    // Not a connection of a role (a connection that ended before its
    // welcome, the facilitator, or a stray address that connected in and
    // left): a client's session ends only with its server's connection, so
    // no other system can end it.
    NetLogInfo("Connection to %s ended", senderText.c_str());
}

// Marks the player as leaving, tells the game, then frees the scope index and erases the record.
// The record is still in the table while the message is handled.
void NetworkManager::RemovePlayerByAddress(const SystemAddress& address)
{
    const int id = GetPlayerIDByAddress(address);
    if (id == -1)
    {
        EngineLog(kLogModeError, "A client which was not in the connected player list disconnected. ???");
        return;
    }
    for (size_t i = 0; i < m_Players.size(); ++i)
    {
        // Records are matched by number, because that still names the same player after the table
        // has shifted.
        if (m_Players[i].number != id)
            continue;
        m_Players[i].leaving = true;
        SendToEveryone(EngineMessages::kOnPlayerDisconnected, id);
        // The message's receivers may have changed the table.
        for (size_t j = 0; j < m_Players.size(); ++j)
            if (m_Players[j].number == id)
            {
                const int scope = m_Players[j].scopeIndex;
                if (scope >= 0 && size_t(scope) < m_ScopeIndicesInUse.size())
                    m_ScopeIndicesInUse[size_t(scope)] = false;
                m_Players.erase(m_Players.begin() + long(j));
                break;
            }
        // Leaves the outer loop at once, since index i may no longer mean the same record after
        // the erase.
        return;
    }
}

// Ends the session and returns the fields to their disconnected values. resetState decides just
// whether security and the incoming password are dropped as well; the rest is reset either way.
// The constructor uses it too, so it must cope with a manager that has had no session.
void NetworkManager::ShutdownPeer(unsigned blockDurationMs, bool resetState)
{
    if (MasterServerInterface* master = GetMasterServerInterface())
    {
        master->UnregisterHost();
        master->CloseQueryConnection();
    }
    m_Peer->Shutdown(blockDurationMs);
    // The role still has its old value here, which is how a running session is told from none.
    // Moving the reset of m_Role above this would silence the message.
    if (m_Role == kServer || m_Role == kClient)
        SendToEveryone(EngineMessages::kOnDisconnectedFromServer, ID_DISCONNECTION_NOTIFICATION);
    if (resetState)
    {
        m_Peer->DisableSecurity();
        m_Peer->SetIncomingPassword(nullptr, 0);
    }
    m_Players.clear();
    m_Role = kDisconnected;
    m_AcceptingPackets = true;
    m_SendGroups = 0;
    m_LevelPrefix = 0;
    m_ServerAddress = UNASSIGNED_SYSTEM_ADDRESS;
    m_ConnectPassword.clear();
    // No player has the number -1, and GetPlayerIDByAddress returns the same value for an unknown
    // address.
    m_OwnNumber = -1;
    m_LastNumberGiven = 0;
    m_InternalAttemptPending = false;
    m_LastStateSend = -1.0;
    m_ScopeIndicesInUse.clear();
    m_RPCBuffer.clear();
    for (NetworkView* view : m_AllViews)
        view->ClearConnectionState();
}

// Shuts the peer down and restores the constructor's defaults for addresses, proxy, view ID
// reserve and tester. Outside a running world it does nothing. The send rate is left as it is.
void NetworkManager::ResetNetworkSettings()
{
    if (!IsWorldRunning())
        return;
    ShutdownPeer(100, true);
    m_ViewIDReserve = 100;
    // Goes through the setter so that an attached NAT plugin is detached from the peer, which
    // setting the field alone would not do.
    SetNatEnabled(false);
    m_FacilitatorAddress = SystemAddress(0, 50005);
    m_ConnectionTesterAddress = SystemAddress(0, 10737);
    m_ConnectionTester.reset();
    m_TesterStatus = -1;
    m_MaxConnections = 0;
    WaitForPingThread();
    m_ProxyAddress = SystemAddress(0, 10746);
    m_ProxyEnabled = false;
    m_ProxyPassword.clear();
}

// Rebuilds the reverse of m_AssetToPrefab, from prefab instance ID to GUID. The index is cleared
// first so that entries from an earlier load do not remain.
void NetworkManager::AfterLoad()
{
    m_PrefabAssetIndex.clear();
    for (const auto& [guid, prefab] : m_AssetToPrefab)
        m_PrefabAssetIndex.emplace(prefab.GetInstanceID(), guid);
}

// The pointer leads into the index, so it must not be kept across AfterLoad, which clears it. Null
// means the prefab is not listed.
const AssetGUID* NetworkManager::FindAssetGUID(int prefabInstanceID) const
{
    auto found = m_PrefabAssetIndex.find(prefabInstanceID);
    return found != m_PrefabAssetIndex.end() ? &found->second : nullptr;
}

// For a proxied client the table holds the address the proxy reported, so looking up the proxy's
// own address does not find that client.
int NetworkManager::GetPlayerIDByAddress(const SystemAddress& address) const
{
    for (const NetworkPlayerRecord& record : m_Players)
        if (record.address == address)
            return record.number;
    return -1;
}

SystemAddress NetworkManager::GetPlayerAddress(int player) const
{
    for (const NetworkPlayerRecord& record : m_Players)
        if (record.number == player)
            return record.address;
    return UNASSIGNED_SYSTEM_ADDRESS;
}

// The pointer leads into m_Players and may go stale as soon as a player is added or removed, so
// look the player up again after sending a message to the game.
NetworkPlayerRecord* NetworkManager::FindPlayerByID(int player)
{
    for (NetworkPlayerRecord& record : m_Players)
        if (record.number == player)
            return &record;
    return nullptr;
}

NetworkPlayerRecord* NetworkManager::FindPlayerByAddress(const SystemAddress& address)
{
    for (NetworkPlayerRecord& record : m_Players)
        if (record.address == address)
            return &record;
    return nullptr;
}

bool NetworkManager::IsReceivingGroupEnabled(const SystemAddress& address, int group) const
{
    // Shifting a 32-bit value by 32 or more, or by a negative amount, is undefined, so the range
    // is checked before the mask is used. With a mask of 8, group 3 is on, since 8 >> 3 is 1.
    if (group < 0 || group >= 32)
        return false;
    for (const NetworkPlayerRecord& record : m_Players)
        if (record.address == address)
            return (record.receiveGroups >> group) & 1;
    return false;
}

// The player is looked up before the group is checked, so an unknown address is logged whatever
// the group, while a known player with a group outside 0 to 31 just gets false.
bool NetworkManager::IsSendingGroupEnabled(const SystemAddress& address, int group) const
{
    for (const NetworkPlayerRecord& record : m_Players)
        if (record.address == address)
            return group >= 0 && group < 32 && ((record.sendGroups >> group) & 1);
    NetLogInfo("NetworkPlayer instance not found for address %s, probably not connected", address.ToString().c_str());
    return false;
}

// Server side of a client's request for more view IDs. It grants one batch and sends its number
// back through __RPCReceiveViewIDBatch. The sender must be in the player table, because the batch
// is booked under the player's number.
void NetworkManager::RPCRequestViewIDBatch(RPCParameters* parameters)
{
    NetworkManager& manager = *static_cast<NetworkManager*>(parameters->userData);
    if (manager.m_Role != kServer)
    {
        manager.NetLogError("Refused a view ID batch request from %s: this system is not a server",
                            parameters->sender.ToString().c_str());
        return;
    }
    const int player = manager.GetPlayerIDByAddress(parameters->sender);
    if (player == -1)
    {
        manager.NetLogError("Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    // Requests beyond the welcome's batches are bounded, so that a player
    // cannot make the server's table grow without end.
    const int most = manager.WelcomeBatchCount() + kMaxRequestedBatchesPerPlayer;
    if (manager.m_ViewIDAllocator.CountBatchesOf(player) >= most)
    {
        manager.NetLogError("Refused a view ID batch request of player %d, who holds %d batches already", player,
                            most);
        return;
    }
    const int batch = manager.m_ViewIDAllocator.GrantBatch(player);
    BitStream reply;
    reply.WriteInt32(batch);
    if (manager.m_Peer->RPC("__RPCReceiveViewIDBatch", reply, HIGH_PRIORITY, RELIABLE_ORDERED, 0, parameters->sender,
                            false, nullptr))
        manager.NetLogTrace("Sent batch %d of size %d to %d\n", batch, manager.m_ViewIDAllocator.GetBatchSize(),
                            player);
    else
        manager.NetLogError("Failed to send RPC batch to client!");
}

// Client side of the exchange. A batch is taken just from the server's address, while connected as
// a client, and if its number is not negative.
void NetworkManager::RPCReceiveViewIDBatch(RPCParameters* parameters)
{
    NetworkManager& manager = *static_cast<NetworkManager*>(parameters->userData);
    BitStream stream;
    stream.SetDataBits(parameters->input, parameters->numberOfBitsOfData);
    int32_t batch = 0;
    // The read comes before the test of batch, which holds no received value until then.
    if (manager.m_Role == kClient && stream.ReadInt32(batch) && batch >= 0 &&
        parameters->sender == manager.m_ServerAddress)
    {
        // The batch is stored first, so that the waiting request can be answered from it.
        manager.m_ViewIDAllocator.AcceptBatch(batch);
        manager.m_ViewIDAllocator.AnswerPendingRequest();
        return;
    }
    manager.NetLogError("Failed receiving RPC batch index");
}

// Gives null both when the manager slot is empty and when it holds an object of another type,
// since dynamic_cast covers both cases.
NetworkManager* GetNetworkManagerPtr()
{
    return dynamic_cast<NetworkManager*>(GetManagerByIndexOrNull(kNetworkManager));
}
