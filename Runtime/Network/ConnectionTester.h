// A connection test against the connection tester service, owned by the
// network manager while it runs. The tester's own peer connects to the
// service; in the first stage (NAT-type detection) it asks the service to
// classify this program's NAT, otherwise it asks the service to connect
// back to the game peer's external port.
//
// Results (the manager's testerStatus): 2 the service connected back or
// found no NAT (code 0), 3 the service reported the test done, 7, 8, 5, 6
// for the NAT codes 1 to 4, -2 for every failure, refusal, invalid code and
// for a test that runs longer than 60 seconds of the networking wall clock
// (GetNetworkTime); -1 while no result is known.
//
// Main thread only.
#pragma once

#include "External/NetworkKit/NatPunchthroughClient.h"
#include "External/NetworkKit/NetworkTypes.h"
#include "External/NetworkKit/RakPeerInterface.h"

class NetworkManager;

// The connection tester's messages.
enum ConnectionTesterMessageID
{
    ID_TESTER_NAT_TYPE = 108,
    ID_TESTER_REQUEST = 253,
    ID_TESTER_DONE = 254,
};

// A test that has run this long without a result has failed.
const double kConnectionTestTimeout = 60.0;

class ConnectionTester
{
public:
    enum
    {
        kNatTypeDetectionStage = 1,
        kConnectBackStage = 2,
    };
    // The test starts at once: the peer binds bindAddress (empty: any) and
    // connects to testerAddress. A peer that cannot start or connect
    // finishes the test with -2.
    ConnectionTester(NetworkManager& manager, const NetworkKit::SystemAddress& testerAddress, int firstStage,
                     const char* bindAddress);
    ~ConnectionTester();
    ConnectionTester(const ConnectionTester&) = delete;
    ConnectionTester& operator=(const ConnectionTester&) = delete;

    // Called every frame by the manager; returns the status.
    int Update();
    void Finish(int status);
    void RequestTest();

    // The status a NAT code of the tester maps to (-2 for an invalid one).
    static int StatusForNatCode(int code);

    int GetStatus() const { return m_Status; }
    int GetTestState() const { return m_TestState; }
    const NetworkKit::SystemAddress& GetTesterAddress() const { return m_TesterAddress; }
    NetworkKit::RakPeerInterface& GetPeer() { return m_Peer; }
    // A packet of the tester's peer.
    void HandlePacket(NetworkKit::Packet& packet);

private:
    NetworkManager& m_Manager;
    int m_Status = -1;
    int m_TestState = 0;
    NetworkKit::RakPeerInterface m_Peer;
    NetworkKit::NatTypeDetectionClient m_NatTypeDetection;
    NetworkKit::SystemAddress m_TesterAddress;
    double m_StartTime = 0.0;
};
