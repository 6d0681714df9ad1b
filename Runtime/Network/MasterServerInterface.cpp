#include "Runtime/Network/MasterServerInterface.h"

#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkUtility.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

using namespace NetworkKit;

namespace
{
const char* const kLogSource = "MasterServerInterface";
const char* const kResolveFailure = "Cannot resolve master server address, you must be connected to the internet "
                                    "before using it or set the address to something accessible to you.";
// Registrations closer together than this are ignored.
const double kRegistrationGuardSeconds = 2.0;
// The query connection closes this long after the last query.
const double kQueryConnectionLifetime = 20.0;

void EngineLog(int mode, const char* format, ...) __attribute__((format(printf, 2, 3)));
void EngineLog(int mode, const char* format, ...)
{
    char buffer[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    LogMessage(buffer, 0, kLogSource, 0, mode, 0, 0);
}

const char* const kCellNames[kRegistrationCellCount] = {"NAT",      "Game name",  "Connected players",
                                                        "Player limit", "Password protected", "IP address",
                                                        "Port",     "Comment"};
const DatabaseCellKind kCellKinds[kRegistrationCellCount] = {
    kDatabaseCellNumeric, kDatabaseCellText,   kDatabaseCellNumeric, kDatabaseCellNumeric,
    kDatabaseCellNumeric, kDatabaseCellBinary, kDatabaseCellNumeric, kDatabaseCellText};

// A numeric cell as an int; anything else (or a value no int holds) is 0.
int CellInt(const DatabaseCell& cell)
{
    if (cell.kind != kDatabaseCellNumeric || !std::isfinite(cell.numeric) || cell.numeric < -2147483648.0 ||
        cell.numeric > 2147483647.0)
        return 0;
    return int(cell.numeric);
}

// A text cell up to its first zero byte; anything else is empty.
std::string CellText(const DatabaseCell& cell)
{
    if (cell.kind != kDatabaseCellText)
        return std::string();
    const auto end = std::find(cell.bytes.begin(), cell.bytes.end(), uint8_t(0));
    return std::string(cell.bytes.begin(), end);
}
} // namespace

MasterServerInterface::MasterServerInterface(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_QueryPeer(std::make_unique<RakPeerInterface>())
{
    m_Cells.resize(kRegistrationCellCount);
    for (int i = 0; i < kRegistrationCellCount; ++i)
    {
        m_Cells[size_t(i)].columnName = kCellNames[i];
        m_Cells[size_t(i)].kind = kCellKinds[i];
    }
    m_LastQueryTime = GetNetworkTime();
}

MasterServerInterface::~MasterServerInterface()
{
    if (RakPeerInterface* peer = m_RegistrationClient.GetPeer())
        peer->DetachPlugin(&m_RegistrationClient);
    m_QueryPeer->DetachPlugin(&m_QueryClient);
    m_QueryPeer.reset();
}

void MasterServerInterface::RegisterClass()
{
    if (!IsClassRegistered(GlobalGameManager::kClassID))
        GlobalGameManager::RegisterClass();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, "MasterServerInterface",
                          sizeof(MasterServerInterface), ProduceObject<MasterServerInterface>, false);
}

NetworkManager* MasterServerInterface::GetNetworkManager() const
{
    return m_NetworkManager != nullptr ? m_NetworkManager : GetNetworkManagerPtr();
}

bool MasterServerInterface::IsServer() const
{
    NetworkManager* manager = GetNetworkManager();
    return manager != nullptr && manager->GetRole() == NetworkManager::kServer;
}

void MasterServerInterface::NetworkShutdown() { CloseQueryConnection(); }

void MasterServerInterface::SendEvent(int value)
{
    SendMessageToEveryone(EngineMessages::kOnMasterServerEvent, MessageData(kMessageParameterInt, value));
}

void MasterServerInterface::SendFailure(int value)
{
    SendMessageToEveryone(EngineMessages::kOnFailedToConnectToMasterServer, MessageData(kMessageParameterInt, value));
}

void MasterServerInterface::SendDisconnection(int value)
{
    SendMessageToEveryone(EngineMessages::kOnDisconnectedFromMasterServer, MessageData(kMessageParameterInt, value));
}

bool MasterServerInterface::ResolveMasterServer()
{
    return ResolveEndpoint(m_MasterServerAddress, GetNetworkEndpointSettings().masterServer, kResolveFailure);
}

void MasterServerInterface::ClearConnectionFlags()
{
    m_ConnectingForRegistration = false;
    m_UpdatePending = false;
    m_Registered = false;
}

bool MasterServerInterface::ConnectForRegistration()
{
    NetworkManager* manager = GetNetworkManager();
    if (manager == nullptr || !ResolveMasterServer())
        return false;
    RakPeerInterface& peer = manager->GetPeer();
    if (peer.IsActive() && peer.IsConnected(m_MasterServerAddress))
        return true;
    // One attempt at a time: its acceptance repeats the registration.
    if (m_ConnectingForRegistration)
        return false;
    const std::string host = m_MasterServerAddress.ToString(false);
    if (!peer.Connect(host.c_str(), m_MasterServerAddress.port, nullptr, 0))
    {
        EngineLog(kLogModeError, "Internal error while attempting to connect to master server\n");
        SendFailure(-5);
        return false;
    }
    manager->NetLogInfo("Attempting to connect to master server at %s:%d", host.c_str(),
                        int(m_MasterServerAddress.port));
    m_ConnectingForRegistration = true;
    return false;
}

bool MasterServerInterface::FillCells()
{
    NetworkManager* manager = GetNetworkManager();
    if (manager == nullptr)
        return false;
    RakPeerInterface& peer = manager->GetPeer();
    InternalAddressList addresses;
    const int count = GetInternalAddresses(addresses);
    if (count == 0)
        EngineLog(kLogModeError, "Could not retrieve internal IP address. Host registration failed.");
    const int own = m_DedicatedServer ? 0 : 1;
    SystemAddress external = peer.GetExternalID(m_MasterServerAddress);
    const int port = external.IsUnassigned() ? int(peer.GetBoundPort()) : int(external.port);

    std::vector<DatabaseCell> cells = m_Cells;
    cells[kCellNAT] = DatabaseCell::Numeric(kCellNames[kCellNAT], manager->GetNatEnabled() ? 1.0 : 0.0);
    cells[kCellGameName] = DatabaseCell::Text(kCellNames[kCellGameName], m_GameName);
    cells[kCellConnectedPlayers] =
        DatabaseCell::Numeric(kCellNames[kCellConnectedPlayers], double(manager->GetPlayers().size()) + own);
    cells[kCellPlayerLimit] =
        DatabaseCell::Numeric(kCellNames[kCellPlayerLimit], double(manager->GetMaxConnections()) + own);
    cells[kCellPasswordProtected] =
        DatabaseCell::Numeric(kCellNames[kCellPasswordProtected], peer.GetIncomingPassword().empty() ? 0.0 : 1.0);
    cells[kCellIPAddress] = DatabaseCell::Binary(kCellNames[kCellIPAddress], reinterpret_cast<uint8_t*>(addresses),
                                                 size_t(count) * kInternalAddressSlot);
    cells[kCellPort] = DatabaseCell::Numeric(kCellNames[kCellPort], double(port));
    cells[kCellComment] = DatabaseCell::Text(kCellNames[kCellComment], m_Comment);
    if (cells == m_Cells)
        return false;
    m_Cells = cells;
    return true;
}

void MasterServerInterface::RegisterHost(const std::string& gameType, const std::string& gameName,
                                         const std::string& comment)
{
    const double now = GetNetworkTime();
    if (m_ConnectingForRegistration || now - m_LastUpdateTime < kRegistrationGuardSeconds)
        return;
    if (gameType.empty())
    {
        EngineLog(kLogModeError, "Empty game type given during host registration, aborting");
        SendEvent(kRegistrationFailedGameType);
        return;
    }
    if (gameName.empty())
    {
        EngineLog(kLogModeError, "Empty game name given during host registration, aborting");
        SendEvent(kRegistrationFailedGameName);
        return;
    }
    NetworkManager* manager = GetNetworkManager();
    if (manager == nullptr || !manager->GetPeer().IsActive())
    {
        EngineLog(kLogModeError, "It's not possible to register a host until it is running.");
        SendEvent(kRegistrationFailedNoServer);
        return;
    }
    // The arguments may be the stored values themselves.
    const std::string type = gameType, name = gameName, text = comment;
    m_GameType = type;
    m_GameName = name;
    m_Comment = text;
    RakPeerInterface& peer = manager->GetPeer();
    peer.AttachPlugin(&m_RegistrationClient);
    if (!ConnectForRegistration())
        return;

    FillCells();
    m_LastUpdateTime = now;
    m_RegistrationClient.UpdateRow(m_GameType, m_TableVersion, std::string(), 1, false, 0, m_Cells, HIGH_PRIORITY,
                                   RELIABLE_ORDERED, 0, m_MasterServerAddress, false);
    m_Registered = true;
    manager->NetLogTrace("Sent host registration to master server, registering a %sNAT assisted game as\n \"%s\", "
                         "%d, %d, %s, \"%s\"",
                         manager->GetNatEnabled() ? "" : "non-", m_GameName.c_str(),
                         CellInt(m_Cells[kCellConnectedPlayers]), CellInt(m_Cells[kCellPlayerLimit]),
                         CellInt(m_Cells[kCellPasswordProtected]) != 0 ? "password protected"
                                                                        : "not password protected",
                         m_Comment.c_str());
}

void MasterServerInterface::SendHostUpdate()
{
    NetworkManager* manager = GetNetworkManager();
    if (manager == nullptr)
        return;
    if (m_UpdatePending)
    {
        manager->NetLogInfo(
            "Still waiting for a master server reponse to another host update, ignoring this update.");
        return;
    }
    if (!ConnectForRegistration())
    {
        // The update follows when the connection is accepted.
        if (m_ConnectingForRegistration)
            m_UpdatePending = true;
        return;
    }
    if (!FillCells())
        return;
    m_LastUpdateTime = GetNetworkTime();
    manager->GetPeer().AttachPlugin(&m_RegistrationClient);
    if (m_RowID == -1)
    {
        m_RegistrationClient.UpdateRow(m_GameType, m_TableVersion, std::string(), 1, false, 0, m_Cells,
                                       HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_MasterServerAddress, false);
        manager->NetLogInfo("Sent new host update to master server");
    }
    else
    {
        m_RegistrationClient.UpdateRow(m_GameType, m_TableVersion, std::string(), 1, true, uint32_t(m_RowID),
                                       m_Cells, HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_MasterServerAddress, false);
        manager->NetLogInfo("Sent host update to master server with identifier %d", m_RowID);
    }
    m_Registered = true;
}

void MasterServerInterface::UnregisterHost()
{
    NetworkManager* manager = GetNetworkManager();
    if (manager != nullptr)
    {
        RakPeerInterface& peer = manager->GetPeer();
        if (peer.IsActive() && peer.IsConnected(m_MasterServerAddress) && m_RegistrationClient.GetPeer() == &peer)
            m_RegistrationClient.RemoveRow(m_GameType, m_TableVersion, std::string(), uint32_t(m_RowID),
                                           HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_MasterServerAddress, false);
        if (manager->GetRole() == NetworkManager::kServer)
            peer.DetachPlugin(&m_RegistrationClient);
    }
    m_RowID = -1;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Registered = false;
}

void MasterServerInterface::CloseQueryConnection()
{
    m_QueryPeer->Shutdown(200);
    m_QueryPeer->DetachPlugin(&m_QueryClient);
}

void MasterServerInterface::QueryHostList(const std::string& gameType)
{
    m_LastQueryTime = GetNetworkTime();
    if (m_QueryPending)
        return;
    if (gameType.empty())
    {
        EngineLog(kLogModeError, "Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    const std::string type = gameType;
    m_GameType = type;
    if (!ResolveMasterServer())
        return;
    RakPeerInterface& peer = *m_QueryPeer;
    if (peer.IsActive() && peer.IsConnected(m_MasterServerAddress))
    {
        m_QueryClient.QueryTable(m_GameType, m_TableVersion, std::string(), HIGH_PRIORITY, RELIABLE_ORDERED, 0,
                                 m_MasterServerAddress, false);
        return;
    }
    if (!peer.IsActive() && !peer.Startup(1, 0, m_QueryBindAddress.c_str()))
    {
        SendFailure(-2);
        return;
    }
    peer.AttachPlugin(&m_QueryClient);
    const std::string host = m_MasterServerAddress.ToString(false);
    if (!peer.Connect(host.c_str(), m_MasterServerAddress.port, nullptr, 0))
    {
        if (peer.NumberOfConnections() >= peer.GetMaximumNumberOfPeers())
            EngineLog(kLogModeError, "Internal error while connecting to master server. Too many connected peers.");
        else
        {
            EngineLog(kLogModeError, "Internal error while attempting to connect to master server.");
            SendFailure(-3);
        }
        return;
    }
    m_QueryPending = true;
}

void MasterServerInterface::MasterUpdate()
{
    if (!m_QueryPeer)
        return;
    const double now = GetNetworkTime();
    if (m_UpdatePeriod > 0 && m_Registered && now - m_LastUpdateTime > double(m_UpdatePeriod) &&
        m_GameName.size() > 1 && !m_ConnectingForRegistration)
        SendHostUpdate();
    if (!m_QueryPeer->IsActive())
        return;
    if (!m_Registered && !m_ConnectingForRegistration && now - m_LastQueryTime > kQueryConnectionLifetime)
        m_QueryPeer->Shutdown(50);
    while (Packet* packet = m_QueryPeer->Receive())
    {
        HandleMessage(*packet);
        m_QueryPeer->DeallocatePacket(packet);
    }
}

void MasterServerInterface::HandleMessage(Packet& packet)
{
    if (packet.length == 0 || packet.data == nullptr)
        return;
    NetworkManager* manager = GetNetworkManager();
    if (manager == nullptr)
        return;
    const std::string senderText = packet.systemAddress.ToString();
    const int id = packet.data[0];
    switch (id)
    {
    case ID_CONNECTION_REQUEST_ACCEPTED:
        manager->NetLogInfo("Connected to master server at %s", senderText.c_str());
        if (m_ConnectingForRegistration)
        {
            m_ConnectingForRegistration = false;
            RegisterHost(m_GameType, m_GameName, m_Comment);
        }
        if (m_QueryPending)
        {
            m_QueryPending = false;
            QueryHostList(m_GameType);
        }
        if (m_UpdatePending)
        {
            m_UpdatePending = false;
            SendHostUpdate();
        }
        return;
    case ID_CONNECTION_ATTEMPT_FAILED:
        EngineLog(kLogModeError, "Failed to connect to master server at %s", senderText.c_str());
        SendFailure(ID_CONNECTION_ATTEMPT_FAILED);
        ClearConnectionFlags();
        // A query that could not connect is over; the next one starts anew.
        m_QueryPending = false;
        return;
    case ID_ALREADY_CONNECTED:
        manager->NetLogError("Already connected to the master server, the server probably hasn't cleaned up because "
                             "of an abrupt disconnection.");
        SendFailure(ID_ALREADY_CONNECTED);
        m_QueryPending = false;
        return;
    case ID_DISCONNECTION_NOTIFICATION:
        manager->NetLogInfo("Disconnected from master server");
        SendDisconnection(ID_DISCONNECTION_NOTIFICATION);
        m_QueryPending = false;
        return;
    case ID_CONNECTION_LOST:
        if (IsServer())
        {
            manager->NetLogInfo("Lost connection to master server, reconnecting and resending host info");
            ClearConnectionFlags();
            SendHostUpdate();
        }
        else
        {
            EngineLog(kLogModeError, "Connection with master server lost");
            SendDisconnection(ID_CONNECTION_LOST);
            m_QueryPending = false;
        }
        return;
    case ID_CONNECTION_BANNED:
        EngineLog(kLogModeError, "Temporarily banned from the master server");
        SendFailure(ID_CONNECTION_BANNED);
        return;
    case ID_DATABASE_QUERY_REPLY:
        HandleHostListReply(packet);
        return;
    case ID_DATABASE_UNKNOWN_TABLE:
        EngineLog(kLogModeError, "Unkown game type");
        return;
    case ID_DATABASE_INCORRECT_PASSWORD:
        EngineLog(kLogModeError, "Incorrect master server password");
        return;
    case ID_MS_ROW_IDENTIFIER:
    {
        BitStream in(packet.data, packet.length);
        in.IgnoreBits(8);
        uint32_t rowID = 0;
        if (!in.ReadUInt32(rowID))
        {
            EngineLog(kLogModeError, "Dropped a short row identifier message from the master server at %s",
                      senderText.c_str());
            return;
        }
        manager->NetLogInfo("Received identifier %u from master server", rowID);
        SendEvent(kRegistrationSucceeded);
        m_RowID = int(rowID);
        return;
    }
    case ID_MS_REDIRECT:
        HandleRedirect(packet);
        return;
    case ID_MS_NOTICE:
        HandleNotice(packet);
        return;
    default:
        manager->NetLogError("Unknown message from master server (%s) %d", senderText.c_str(), id);
        return;
    }
}

bool MasterServerInterface::DecodeHostList(const uint8_t* data, size_t length, const std::string& gameType,
                                           std::vector<HostRecord>& hosts, int& accepted)
{
    hosts.clear();
    accepted = 0;
    DatabaseTable table;
    BitStream in(data, length);
    if (data == nullptr || !ReadDatabaseTable(in, table))
        return false;
    for (const DatabaseRow& row : table.rows)
    {
        const std::vector<DatabaseCell>& cells = row.cells;
        const bool complete = cells.size() >= kReplyCellCount;
        if (!complete || CellText(cells[5]).empty() || cells[9].kind == kDatabaseCellEmpty || cells[9].bytes.empty() ||
            CellInt(cells[10]) == 0 || CellText(cells[kReplyGUIDCell]).empty())
        {
            EngineLog(kLogModeError, "Received malformed data in the host list from the master server\n");
            continue;
        }
        HostRecord host;
        host.natFlag = CellInt(cells[4]);
        host.gameType = gameType;
        host.gameName = CellText(cells[5]);
        host.connectedPlayers = CellInt(cells[6]);
        host.playerLimit = CellInt(cells[7]);
        host.passwordProtected = CellInt(cells[8]) != 0;
        host.port = CellInt(cells[10]);
        host.comment = CellText(cells[11]);
        host.guid = CellText(cells[kReplyGUIDCell]);
        const std::vector<uint8_t>& bytes = cells[9].bytes;
        if (bytes.size() % kInternalAddressSlot != 0)
            EngineLog(kLogModeError, "Malformed data inside IP information packet. Size was %f", double(bytes.size()));
        else
        {
            // Each slot holds at most 16 bytes of text, terminated or not.
            for (size_t at = 0; at < bytes.size(); at += kInternalAddressSlot)
            {
                const char* slot = reinterpret_cast<const char*>(bytes.data() + at);
                const size_t textLength = strnlen(slot, kInternalAddressSlot);
                if (textLength == 0)
                    break;
                host.addresses.emplace_back(slot, textLength);
            }
        }
        hosts.push_back(host);
        ++accepted;
    }
    return true;
}

void MasterServerInterface::HandleHostListReply(Packet& packet)
{
    NetworkManager* manager = GetNetworkManager();
    manager->NetLogInfo("Incoming host list query response from master server.");
    int accepted = 0;
    if (!DecodeHostList(packet.data + 1, packet.length - 1, m_GameType, m_HostList, accepted))
    {
        EngineLog(kLogModeError, "Dropped a malformed host list from the master server at %s",
                  packet.systemAddress.ToString().c_str());
        m_HostList.clear();
        SendEvent(kHostListReceived);
        return;
    }
    for (int i = 0; i < accepted; ++i)
        SendEvent(kHostListReceived);
}

void MasterServerInterface::HandleRedirect(Packet& packet)
{
    NetworkManager* manager = GetNetworkManager();
    BitStream in(packet.data, packet.length);
    in.IgnoreBits(8);
    SystemAddress master, facilitator;
    if (!master.Read(in) || !facilitator.Read(in))
    {
        EngineLog(kLogModeError, "Dropped a short redirection from the master server at %s",
                  packet.systemAddress.ToString().c_str());
        return;
    }
    manager->RedirectFacilitator(facilitator);
    const SystemAddress previous = m_MasterServerAddress;
    manager->SetPreviousMasterServerAddress(previous);
    m_MasterServerAddress = master;
    ClearConnectionFlags();
    const std::string masterText = master.ToString();
    const std::string facilitatorText = facilitator.ToString();
    if (IsServer())
    {
        manager->GetPeer().CloseConnection(previous, true, 0, LOW_PRIORITY);
        manager->NetLogInfo("Redirecting master server host updates to %s", masterText.c_str());
        manager->NetLogInfo("Changing facilitator location to %s", facilitatorText.c_str());
        SendHostUpdate();
    }
    else
    {
        manager->NetLogInfo("Redirecting master server host list queries to %s", masterText.c_str());
        manager->NetLogInfo("Changing facilitator location to %s", facilitatorText.c_str());
        CloseQueryConnection();
        QueryHostList(m_GameType);
    }
}

void MasterServerInterface::HandleNotice(Packet& packet)
{
    BitStream in(packet.data, packet.length);
    in.IgnoreBits(8);
    int32_t length = 0;
    if (!in.ReadInt32(length) || length < 0 || size_t(length) * 8 > in.GetNumberOfUnreadBits())
    {
        EngineLog(kLogModeError, "Dropped a malformed notice from the master server at %s (length %d)",
                  packet.systemAddress.ToString().c_str(), int(length));
        return;
    }
    std::string text(size_t(length), '\0');
    if (length > 0)
        in.ReadBytes(text.data(), size_t(length));
    EngineLog(kLogModeLog, "Message from master server: %s", text.c_str());
}

void MasterServerInterface::ResetMasterSettings()
{
    m_QueryPeer->Shutdown(100);
    m_HostList.clear();
    m_MasterServerAddress = SystemAddress(0, kMasterServerPort);
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_RowID = -1;
    m_ConnectingForRegistration = false;
    m_QueryPending = false;
    m_UpdatePending = false;
    m_Registered = false;
    m_UpdatePeriod = 10;
    m_DedicatedServer = false;
}

MasterServerInterface* GetMasterServerInterfacePtr()
{
    return dynamic_cast<MasterServerInterface*>(GetManagerByIndexOrNull(kMasterServerInterface));
}
