// NAT traversal plug-ins of the kit.
//
// NatPunchthroughClient opens a path to a peer known only by its GUID,
// through a facilitator both sides are connected to:
//   1. The initiator sends the facilitator ID_NAT_PUNCHTHROUGH_REQUEST with
//      the target's GUID. A facilitator that has no connection with that
//      GUID answers ID_NAT_TARGET_NOT_CONNECTED (then the GUID), which
//      reaches the program as it is.
//   2. Otherwise the facilitator sends both sides (each must know it as its
//      facilitator, see AddFacilitator) ID_NAT_CONNECT_TO_PEER:
//      the other side's GUID, its address as the facilitator sees it, and a
//      bit set for the initiator.
//   3. Both sides send unconnected pings to the other's address, which
//      opens their routers' mappings. The target raises
//      ID_NAT_PUNCHTHROUGH_SUCCEEDED with byte 1 clear (from the initiator's
//      address) at once; the initiator raises it with byte 1 set (from the
//      target's address) at the first pong from the target, and then
//      connects. Without a pong after kPunchAttempts pings it raises
//      ID_NAT_PUNCHTHROUGH_FAILED with the bit "this side initiated" set.
//
// NatTypeDetectionClient asks a connection tester to classify this side's
// NAT: ID_NAT_TYPE_DETECTION_REQUEST, answered by the tester with
// ID_NAT_TYPE_DETECTION_RESULT whose byte 1 is the NAT code. The answer
// reaches the program as it is.
//
// Both run on the thread that services their peer.
#pragma once

#include "External/NetworkKit/RakPeerInterface.h"

#include <vector>

namespace NetworkKit
{
// Pings the initiator sends before giving up, and the time between them.
const int kPunchAttempts = 10;
const uint64_t kPunchIntervalMs = 250;

class NatPunchthroughClient : public AttachedPlugin
{
public:
    void OnDetach(RakPeerInterface& peer) override;
    void Update(RakPeerInterface& peer) override;
    bool OnReceive(RakPeerInterface& peer, Packet& packet) override;

    // Asks the facilitator (connected) for a path to target; false when not
    // attached or the request could not be sent.
    bool OpenNAT(const RakNetGUID& target, const SystemAddress& facilitator);
    // A facilitator whose ID_NAT_CONNECT_TO_PEER this client follows (OpenNAT
    // adds its own); the message from any other system is dropped.
    void AddFacilitator(const SystemAddress& facilitator);
    // Punches in progress.
    size_t GetPendingCount() const { return m_Pending.size(); }

private:
    struct Punch
    {
        RakNetGUID guid;
        SystemAddress address;
        int attempts = 0;
        uint64_t lastPing = 0;
    };
    void SendPunch(Punch& punch);

    std::vector<SystemAddress> m_Facilitators;
    std::vector<Punch> m_Pending;
};

class NatTypeDetectionClient : public AttachedPlugin
{
public:
    // Sends the request to the tester (connected); false when not attached
    // or nothing could be sent.
    bool DetectNATType(const SystemAddress& tester);

private:
};
} // namespace NetworkKit
