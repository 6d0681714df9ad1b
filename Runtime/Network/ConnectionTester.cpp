/*
 * Runs one connection test against a tester host, on a peer separate from the game's. The
 * constructor starts connecting; once the tester accepts, RequestTest begins either NAT detection
 * or a port test, depending on m_TestState. Update has to be called repeatedly, as it is what
 * receives packets and notices a timeout. A positive m_TestState means the test is running; ending
 * it sets the state to 0 and leaves the outcome in m_Status, with -2 for failure.
 */
#include "Runtime/Network/ConnectionTester.h"

#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkUtility.h"

#include "Runtime/Utilities/Log.h"

using namespace NetworkKit;

namespace
{
const char* const kLogSource = "ConnectionTester";
}

ConnectionTester::ConnectionTester(NetworkManager& manager, const SystemAddress& testerAddress, int firstStage,
                                   const char* bindAddress)
    : m_Manager(manager), m_TesterAddress(testerAddress)
{
    m_TestState = firstStage;
    // The clock starts before connecting, so the timeout covers connection and test together.
    m_StartTime = GetNetworkTime();
    const std::string host = testerAddress.ToString(false);
    if (!m_Peer.Startup(1, 0, bindAddress) || !m_Peer.Connect(host.c_str(), testerAddress.port, nullptr, 0))
    {
        m_Manager.NetLogError("Failed to start a connection test with the connection tester at %s",
                              testerAddress.ToString().c_str());
        Finish(-2);
        return;
    }
    m_Peer.AttachPlugin(&m_NatTypeDetection);
}

ConnectionTester::~ConnectionTester()
{
    m_Peer.DetachPlugin(&m_NatTypeDetection);
    m_Peer.Shutdown(0);
}

// Maps the tester's NAT code to the status reported to callers, for example code 1 to 7 and code 3
// to 5. An unknown code becomes -2, the same value as a failed test.
int ConnectionTester::StatusForNatCode(int code)
{
    switch (code)
    {
    case 0:
        return 2;
    case 1:
        return 7;
    case 2:
        return 8;
    case 3:
        return 5;
    case 4:
        return 6;
    default:
        return -2;
    }
}

// Clearing m_TestState is what ends the loop in Update, and later Update calls then just return
// the stored status.
void ConnectionTester::Finish(int status)
{
    m_Status = status;
    m_TestState = 0;
    m_Peer.Shutdown(200);
}

void ConnectionTester::RequestTest()
{
    if (m_TestState == kNatTypeDetectionStage)
    {
        m_Manager.NetLogInfo("Starting NAT connection test.");
        m_NatTypeDetection.DetectNATType(m_TesterAddress);
        return;
    }
    const RakPeerInterface& game = m_Manager.GetPeer();
    const SystemAddress external = game.GetExternalID(UNASSIGNED_SYSTEM_ADDRESS);
    // The game peer's external port is preferred, since address translation can change it: bound
    // to 25000 but seen outside as 61000, the request carries 61000. The bound port serves when no
    // external address is known.
    const int port = external.IsUnassigned() ? int(game.GetBoundPort()) : int(external.port);
    BitStream out;
    out.WriteUInt8(ID_TESTER_REQUEST);
    out.WriteInt32(port);
    m_Peer.Send(out, HIGH_PRIORITY, RELIABLE, 0, m_TesterAddress, false);
    m_Manager.NetLogInfo("Connection Tester requesting test on external IP and port %d", port);
}

int ConnectionTester::Update()
{
    if (m_TestState > 0 && GetNetworkTime() - m_StartTime > kConnectionTestTimeout)
    {
        LogMessage("Timeout during connection test", 0, kLogSource, 0, kLogModeLog, 0, 0);
        m_TestState = 0;
        m_Status = -2;
        return m_Status;
    }
    if (!m_Peer.IsActive() || m_TestState <= 0)
        return m_Status;
    // Both conditions are tested again for each packet because HandlePacket may finish the test
    // and shut the peer down, which leaves any remaining packets unread.
    while (m_TestState > 0 && m_Peer.IsActive())
    {
        Packet* packet = m_Peer.Receive();
        if (packet == nullptr)
            break;
        HandlePacket(*packet);
        m_Peer.DeallocatePacket(packet);
    }
    return m_Status;
}

void ConnectionTester::HandlePacket(Packet& packet)
{
    // The message ID is read from the first byte, so an empty packet has to be dropped here.
    if (packet.length == 0 || packet.data == nullptr)
        return;
    const std::string senderText = packet.systemAddress.ToString();
    const int id = packet.data[0];
    switch (id)
    {
    case ID_CONNECTION_REQUEST_ACCEPTED:
        RequestTest();
        return;
    case ID_CONNECTION_ATTEMPT_FAILED:
        m_Manager.NetLogInfo("Failed to connect to connection tester at %s", senderText.c_str());
        Finish(-2);
        return;
    // An existing connection brings no new acceptance packet, so the test is requested from here.
    case ID_ALREADY_CONNECTED:
        m_Manager.NetLogInfo("Already connected to connection tester, attempting to trigger new test.");
        RequestTest();
        return;
    case ID_NO_FREE_INCOMING_CONNECTIONS:
        m_Manager.NetLogError("The connection tester is not accepting new connections, test finished.");
        Finish(-2);
        return;
    case ID_DISCONNECTION_NOTIFICATION:
        m_Manager.NetLogInfo("Disconnected from connection tester.");
        Finish(-2);
        return;
    case ID_CONNECTION_LOST:
        m_Manager.NetLogError("Lost connection to connection tester.");
        Finish(-2);
        return;
    case ID_CONNECTION_BANNED:
        m_Manager.NetLogInfo("The connection tester has banned this connection.");
        Finish(-2);
        return;
    case ID_TESTER_NAT_TYPE:
    {
        // The NAT code is the second byte; a packet too short to hold it counts as an invalid
        // type.
        const int status = packet.length >= 2 ? StatusForNatCode(packet.data[1]) : -2;
        if (status == -2)
            m_Manager.NetLogError("Connection Tester returned invalid NAT type.");
        m_Status = status;
        m_TestState = 0;
        m_Peer.Shutdown(200);
        return;
    }
    case ID_TESTER_DONE:
        Finish(3);
        return;
    default:
        m_Manager.NetLogInfo("Received invalid message type %d from connection tester at %s", id,
                             senderText.c_str());
        return;
    }
}
